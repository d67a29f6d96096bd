// FormatShifterTask: running a conversion and reporting its end.
#include "FormatShifterTask.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/IFormatShifter.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "AssetItemInterface/ILAssetItem.h"

namespace Velmora {

namespace {
constexpr uint32_t kConversionExclusiveBit = 1;
constexpr ERROR_CODE kErrorNotPrepared = static_cast<ERROR_CODE>(1);
} // namespace

FormatShifterTask::FormatShifterTask(uint32_t conversionId, bool urgent,
                                     std::shared_ptr<IFormatShifter> shifter)
    : FormatShifterTaskBase(std::move(shifter), 0, urgent, kConversionExclusiveBit),
      m_conversionId(conversionId) {}

FormatShifterTask::~FormatShifterTask() = default;

void FormatShifterTask::Run() {
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    result.SetMediaConvertInfoID(m_conversionId);
    result.SetResult(COMMAND_RESULT_FAILED);
    if (!BeginRun(result)) {
        return;
    }
    if (const std::shared_ptr<IFormatShifter>& shifter = GetShifter()) {
        if (std::shared_ptr<ILAssetItem> item = shifter->GetSource()) {
            result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
        }
        try {
            if (!shifter->Prepare()) {
                result.SetError(kErrorNotPrepared);
            } else if (shifter->Execute(result)) {
                shifter->Finish();
                SetFinished(true);
                result.SetResult(COMMAND_RESULT_COMPLETED);
            }
        } catch (...) {
            // A converter that throws has failed; its request still gets its one end report, which a
            // synchronous caller waits for.
            result.SetResult(COMMAND_RESULT_FAILED);
        }
    }
    LConvertCommandResult aborted(FORMAT_SHIFTER_COMMAND_ID);
    aborted.SetMediaConvertInfoID(m_conversionId);
    aborted.SetAssetItemID(result.GetAssetItemID());
    aborted.SetResult(COMMAND_RESULT_ABORTED);
    ReportFinal(result, aborted);
    EndRun();
}

} // namespace Velmora
