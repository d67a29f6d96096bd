// MpegEncoder: the MPEG encoder over a baseband object of the media engine, its pictures asked of the
// caller's callback and its sound silent.
#pragma once

#include "FormatShifter/ILMpegEncoder.h"
#include "MovieRenderRequest.h"

#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "QelThread/QelObservable.h"
#include "Utility/LCommandResult.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Velmora {

class QivRenderer;
class QivTimeline;

// The observable of the encoder's reports.
class MpegEncoderObservable : public QelObservable {
public:
    // Marks the observable changed and hands `record` to every observer.
    void Report(void* record);
};

// Fills `request` for encoding pictures of `target` (the output path left empty). The stream type by
// codec: below 3 and 5, 7 or above give the MPEG-2 program stream, 3 and 4 the MPEG-1 system stream,
// 6 a transport stream by its kind (1 the camcorder kind, 4 the plain one, others the camcorder kind).
void BuildEncoderRenderRequest(const LVideoFormat& target, QivRenderRequest& request);

class MpegEncoder final : public ILMpegEncoder, public IQivRenderNotify, public IQivDecodeRequest {
public:
    MpegEncoder();
    ~MpegEncoder() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void RemoveObservers() override;
    bool EncodeAndWait(const LString& path, const LVideoFormat& target, int64_t frameCount,
                       MpegEncoderFrameCallback callback, void* userValue) override;
    bool Encode(const LString& path, const LVideoFormat& target, int64_t frameCount,
                MpegEncoderFrameCallback callback, void* userValue) override;
    void Abort() override;
    void SetThreadCount(int threads) override { m_threadCount.store(threads < 0 ? 0 : threads); }
    void SetFrameLender(MpegEncoderLendCallback lend, MpegEncoderReturnCallback giveBack) override;

    int Notify(int type, int value) override;
    int Error(int64_t code, const QivRenderErrorInfo& info) override;

    int32_t GetPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer,
                       uint32_t length, QivDecodeResult* result) override;
    int32_t LendPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint32_t length,
                        const uint8_t** bytes) override;
    void ReturnPicture(const uint8_t* bytes) override;
    int32_t FillBuffer(uint32_t stream, uint32_t first, uint32_t second, uint32_t sampleFrames,
                       uint8_t* buffer, uint32_t* length) override;

private:
    void Report(LCommandResultId result, uint32_t progress, ERROR_CODE error);
    void SetEvent(bool& event);
    void ReleaseEngine();

    MpegEncoderObservable m_observable;
    std::mutex m_engineMutex; // the timeline and renderer, against Abort on other threads
    std::shared_ptr<QivTimeline> m_timeline;
    std::shared_ptr<QivRenderer> m_renderer;
    std::atomic<MpegEncoderFrameCallback> m_callback{nullptr};
    std::atomic<void*> m_userValue{nullptr};
    std::atomic<MpegEncoderLendCallback> m_lend{nullptr};
    std::atomic<MpegEncoderReturnCallback> m_giveBack{nullptr};
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_threadCount{0};
    std::atomic<bool> m_completed{false};
    // The manual-reset input-stopped and render-ended events.
    std::mutex m_eventMutex;
    std::condition_variable m_eventCondition;
    bool m_inputStopped = false;
    bool m_renderEnded = false;
    std::atomic<int64_t> m_errorCode{0}; // the mapped code of the last engine error; 0 for none
    std::atomic<int> m_negativeErrors{0};
    int m_lastPercent = -1;
};

} // namespace Velmora
