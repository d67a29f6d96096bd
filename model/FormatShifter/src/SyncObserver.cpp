// SyncObserver: reading end reports of conversions, extractions and the DV format shifter.
#include "SyncObserver.h"

#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "Utility/LCommandResult.h"

namespace Velmora {

// Manual reset keeps the event set after the end report, so a Wait that starts late still returns
// at once.
SyncObserver::SyncObserver() : m_ended(Os::EventReset::Manual, false) {}

SyncObserver::~SyncObserver() = default;

namespace {

// What one report says about the end of the task.
struct EndMark {
    bool ended = false;
    bool aborted = false;
    bool failed = false;
};

// An error outweighs the result: completed with an error gives {true, true, true}, so the task
// counts as ended, aborted and failed. A report with no end state and no error leaves `ended`
// false.
EndMark ReadEnd(bool completed, bool aborted, bool failed, bool error) {
    EndMark mark{completed || aborted || failed, aborted, failed};
    if (error) {
        mark = EndMark{true, true, true};
    }
    return mark;
}

// The shifter's results are compared with their own constants, the other two kinds with the
// general command ones. A result of any other type gives an empty mark, which `update` ignores.
EndMark ReadEnd(const LCommandResult& result) {
    if (const auto* dv = dynamic_cast<const LDvFormatShifterResult*>(&result)) {
        return ReadEnd(dv->GetResult() == LDvFormatShifterResult::NOTIFY_COMPLETED,
                       dv->GetResult() == LDvFormatShifterResult::NOTIFY_ABORTED,
                       dv->GetResult() == LDvFormatShifterResult::NOTIFY_FAILED,
                       dv->GetError() != LDvFormatShifterResult::ERROR_NONE);
    }
    if (dynamic_cast<const LConvertCommandResult*>(&result) == nullptr &&
        dynamic_cast<const LExtractCommandResult*>(&result) == nullptr) {
        return {};
    }
    return ReadEnd(result.GetResult() == COMMAND_RESULT_COMPLETED,
                   result.GetResult() == COMMAND_RESULT_ABORTED, result.GetResult() == COMMAND_RESULT_FAILED,
                   result.GetError() != ERROR_CODE{});
}

} // namespace

// `record` must point to an LCommandResult, since a cast from void* can't check it. The flags are
// set and never cleared, so an observer used for a second task would keep the first one's outcome.
void SyncObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    const EndMark mark = ReadEnd(*static_cast<const LCommandResult*>(record));
    if (!mark.ended) {
        return;
    }
    // The flags first: the waiter reads them as soon as the event is set.
    if (mark.aborted) {
        m_aborted.store(true);
    }
    if (mark.failed) {
        m_failed.store(true);
    }
    m_ended.Set();
}

// There is no timeout: without an end report the caller blocks forever. Read HasFailed and
// HasAborted after this returns.
void SyncObserver::Wait() {
    m_ended.Wait(Os::kWaitForever);
}

} // namespace Velmora
