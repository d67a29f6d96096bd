// QivMpegRenderNotify: progress in whole per cents, the end of the render, engine errors.
#include "QivMpegRenderNotify.h"

#include "FormatShifter/IFormatShifter.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "AssetItemInterface/ILAssetItem.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"

namespace Velmora {

// Carries a render's events from the engine's threads to the converter waiting in Execute. Start,
// progress and end arrive through one callback, which updates the flags, sends reports through the
// owner and finally wakes the waiter. Engine errors come by a separate callback and are only
// stored, to be mapped later to the result's codes.
QivMpegRenderNotify::QivMpegRenderNotify() = default;

QivMpegRenderNotify::~QivMpegRenderNotify() = default;

int QivMpegRenderNotify::Notify(int type, int value) {
    switch (type) {
    case QIV_NOTIFY_RENDER_STARTED:
        m_rendering.store(true);
        // With -1 as the last value, even 0 per cent counts as a change and is reported.
        m_lastPercent = -1;
        return 0;
    case QIV_NOTIFY_RENDER_PROGRESS: {
        // Progress comes in hundredths of a per cent: 4567 and 4599 both give 45, so the second
        // sends no report.
        const int percent = value / 100;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            Report(static_cast<uint32_t>(percent));
        }
        return 0;
    }
    case QIV_NOTIFY_RENDER_ENDED:
        m_rendering.store(false);
        // The outcome flags and the last report come before m_ended is set, because the woken
        // Execute reads the flags and goes on using the same result record. An end value that is
        // neither completed nor aborted leaves both flags false, which Execute treats as a failed
        // render.
        if (value == QIV_RENDER_END_COMPLETED) {
            m_completed.store(true);
            Report(100);
        } else if (value == QIV_RENDER_END_ABORTED) {
            m_aborted.store(true);
        }
        {
            // Setting the flag under the mutex keeps the wake-up from falling between the waiter's
            // check and its sleep.
            std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_endedCondition.notify_all();
        return 0;
    default:
        return 1;
    }
}

void QivMpegRenderNotify::Report(uint32_t percent) {
    if (!m_result || !m_owner) {
        return;
    }
    if (m_item) {
        m_result->SetAssetItemID(static_cast<uint32_t>(m_item->GetID()));
    }
    m_result->SetResult(COMMAND_RESULT_PROGRESS);
    m_result->SetProgress(percent);
    m_owner->Notify(*m_result);
}

int QivMpegRenderNotify::Error(int64_t code, const QivRenderErrorInfo& info) {
    if (info.errorFile) {
        LFILE_LOG(
            u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d, error_file = %s\n",
            info.notifyType, info.errorType, info.errorCode, LString(info.errorFile));
    } else {
        LFILE_LOG(u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d\n",
                  info.notifyType, info.errorType, info.errorCode);
    }
    // Negative codes are logged but not stored. A later stored code replaces an earlier one.
    if (code < 0) {
        return 1;
    }
    m_errorCode.store(code);
    return 0;
}

void QivMpegRenderNotify::WaitForEnd() {
    std::unique_lock lock(m_mutex);
    m_endedCondition.wait(lock, [this] { return m_ended; });
}

ERROR_CODE QivMpegRenderNotify::MapError(int64_t engineCode) {
    switch (engineCode) {
    case 2:
        return static_cast<ERROR_CODE>(7);
    case 3:
        return static_cast<ERROR_CODE>(4);
    case 4:
        return static_cast<ERROR_CODE>(5);
    case 5:
        return static_cast<ERROR_CODE>(6);
    // As a 64-bit value this is positive, 2147483655, so it gets past the negative check in Error.
    case 0x80000007:
        return static_cast<ERROR_CODE>(10005);
    case 0x80000008:
        return static_cast<ERROR_CODE>(10004);
    default:
        return static_cast<ERROR_CODE>(engineCode == 0 ? 0 : 1);
    }
}

} // namespace Velmora
