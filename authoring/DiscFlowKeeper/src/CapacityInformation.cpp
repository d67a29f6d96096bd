/*
 * Answers the user interface's capacity questions by passing them to the core calculation. Folder
 * and disc figures go straight through, while the three figures that depend on the contents are
 * kept in members guarded by one mutex. Those are measured again only while the current main state
 * permits it; otherwise the kept value is returned.
 */
#include "CapacityInformation.h"

#include "StageCorvanne.h"
#include "StateMachine.h"

namespace Velmora {

ILCapacityInformation::~ILCapacityInformation() = default;

CapacityInformation::CapacityInformation(ControllerManager& controllers, StateMachine& machine)
    : m_core(controllers), m_machine(machine) {}

bool CapacityInformation::MayMeasure() {
    // Without a current state nothing is measured, and callers return what they kept.
    LState* current = m_machine.GetRootStage().GetCurrentState();
    return current != nullptr && current->AllowsContentsMeasuring();
}

uint64_t CapacityInformation::GetFreeSpace() {
    return m_core.GetWorkFolderFreeSpace();
}

uint64_t CapacityInformation::GetTotalSpace() {
    return m_core.GetWorkFolderTotalSpace();
}

uint64_t CapacityInformation::GetContentsSize() {
    // The lock covers the measurement too, so concurrent callers measure one after another.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (MayMeasure()) {
        try {
            m_contentsSize = m_core.GetContentsSize();
        } catch (...) {
            // The last value stays.
        }
    }
    return m_contentsSize;
}

uint64_t CapacityInformation::GetDiscCapacity() {
    return m_core.GetDiscCapacity();
}

bool CapacityInformation::IsBitRateSufficient() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (MayMeasure()) {
        try {
            // An exception leaves the previous answer, which is true until a first measurement
            // succeeds.
            m_bitRateSufficient = m_core.IsBitRateSufficient();
        } catch (...) {
        }
    }
    return m_bitRateSufficient;
}

int32_t CapacityInformation::GetMovieBitRate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (MayMeasure()) {
        try {
            m_movieBitRate = static_cast<int32_t>(m_core.GetMovieBitRate());
        } catch (...) {
        }
    }
    return m_movieBitRate;
}

bool CapacityInformation::IsLargeDisc() {
    return m_core.IsLargeDisc();
}

} // namespace Velmora
