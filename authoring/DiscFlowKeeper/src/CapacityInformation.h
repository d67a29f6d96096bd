// The capacity sub-facade: the capacity figures for the user interface, with the contents figures
// kept from the last state in which the structure could be walked.
#pragma once

#include "CapacityInformationCore.h"

#include "DiscFlowKeeper/ILCapacityInformation.h"

#include <mutex>

namespace Velmora {

class StateMachine;

class CapacityInformation final : public ILCapacityInformation {
public:
    CapacityInformation(ControllerManager& controllers, StateMachine& machine);

    uint64_t GetFreeSpace() override;
    uint64_t GetTotalSpace() override;
    uint64_t GetContentsSize() override;
    uint64_t GetDiscCapacity() override;
    bool IsBitRateSufficient() override;
    int32_t GetMovieBitRate() override;
    bool IsLargeDisc() override;

private:
    // Whether the current main state lets the structure be walked.
    bool MayMeasure();

    CapacityInformationCore m_core;
    StateMachine& m_machine;
    std::mutex m_mutex;
    uint64_t m_contentsSize = 0;
    int32_t m_movieBitRate = 0;
    bool m_bitRateSufficient = true;
};

} // namespace Velmora
