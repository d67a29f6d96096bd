// FormatShifterTask: one queued conversion of a media item by its converter.
#pragma once

#include "FormatShifterTaskBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

// Priority 0 unless urgent. Reports an LConvertCommandResult (command id 12000, this task's
// conversion id) through its converter: ABORTED when run after Cancel; COMPLETED, or FAILED with the
// converter's error (1 when there is no converter or Prepare fails), at the end of a run, unless it
// was cancelled while its work ran (its converter then answers the abort).
class FormatShifterTask : public FormatShifterTaskBase {
public:
    FormatShifterTask(uint32_t conversionId, bool urgent, std::shared_ptr<IFormatShifter> shifter);
    ~FormatShifterTask() override;

    void Run() override;
    uint32_t GetConversionId() const { return m_conversionId; }

private:
    const uint32_t m_conversionId;
};

} // namespace Velmora
