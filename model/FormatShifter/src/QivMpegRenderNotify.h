// QivMpegRenderNotify: the movie converters' listener on the media engine's renderer, turning its
// notifications into progress reports and an end event.
#pragma once

#include "MediaEngine/IQivRenderNotify.h"
#include "Utility/LCommandId.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Velmora {

class IFormatShifter;
class ILAssetItem;
class LConvertCommandResult;

// Called on the renderer's threads; Wait and the getters on the converter's worker. The item, owner
// and result record are set before a render starts and not changed while it runs; the result record
// belongs to the converter's Execute, which waits on this notifier while the renderer fills it.
class QivMpegRenderNotify : public IQivRenderNotify {
public:
    QivMpegRenderNotify();
    ~QivMpegRenderNotify() override;

    int Notify(int type, int value) override;
    int Error(int64_t code, const QivRenderErrorInfo& info) override;

    void SetItem(const std::shared_ptr<ILAssetItem>& item) { m_item = item; }
    void SetOwner(IFormatShifter* owner) { m_owner = owner; }
    void SetResult(LConvertCommandResult* result) { m_result = result; }

    // Blocks until the render-ended notification (no time limit).
    void WaitForEnd();
    bool IsRendering() const { return m_rendering.load(); }
    bool IsCompleted() const { return m_completed.load(); }
    bool IsAborted() const { return m_aborted.load(); }
    int64_t GetErrorCode() const { return m_errorCode.load(); }
    // The result's error code for a stored engine error.
    static ERROR_CODE MapError(int64_t engineCode);

private:
    void Report(uint32_t percent);

    std::atomic<bool> m_rendering{false};
    std::atomic<bool> m_completed{false};
    std::atomic<bool> m_aborted{false};
    std::shared_ptr<ILAssetItem> m_item;
    IFormatShifter* m_owner = nullptr;
    int m_lastPercent = -1;
    LConvertCommandResult* m_result = nullptr;
    std::atomic<int64_t> m_errorCode{0};
    // The manual-reset render-ended event.
    std::mutex m_mutex;
    std::condition_variable m_endedCondition;
    bool m_ended = false;
};

} // namespace Velmora
