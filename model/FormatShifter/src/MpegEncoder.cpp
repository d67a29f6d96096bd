// MpegEncoder: timeline of one baseband clip, the render request by target codec, the pull source
// and the engine's notifications turned into reports.
#include "MpegEncoder.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "QivMpegRenderNotify.h"

#include "CoreKit/LString.h"
#include "FfmpegOnDemand/FfmpegOnDemand.h"
#include "CoreKit/Log.h"
#include "Utility/LVideoFormat.h"

#include <cstring>
#include <new>
#include <utility>

namespace Velmora {

namespace {

// Encodes pictures supplied by a caller's callback into an MPEG file. Encode wraps the encoder
// itself as the decode source of a single clip, builds the request from the target format and
// starts the renderer, which then pulls frames through GetPicture or LendPicture and reports
// through Notify and Error. Those reports become result records for the observers and two latched
// events, m_inputStopped and m_renderEnded, on which EncodeAndWait sleeps. m_engineMutex guards
// the timeline and renderer, m_eventMutex the events; values shared with the engine's calls, such
// as the callback and the error code, are atomic.
constexpr uint32_t kMpeg1BitRate = 1151929;
constexpr uint32_t kMpeg1MaxBitRate = 9000000;
constexpr uint32_t kPalFrameRate = 2500; // hundredths of a frame per second
constexpr int kScanProgressive = 3;
constexpr int kScanNoFieldFlag = 2;
constexpr ERROR_CODE kNoError = static_cast<ERROR_CODE>(0);

void SetMatrices(QivMpegVideoSettings& video) {
    video.intraMatrix = QivDefaultIntraMatrix();
    video.nonIntraMatrix = MovieNonIntraMatrix();
}

} // namespace

void MpegEncoderObservable::Report(void* record) {
    setChanged();
    notifyObservers(record);
}

// Fills everything except the output path and thread count, which Encode adds. The request is
// built in a local and moved out at the end, so nothing set in `out` before survives.
void BuildEncoderRenderRequest(const LVideoFormat& target, QivRenderRequest& out) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    QivMpegRenderSettings& block = request.mpeg;
    QivMpegVideoSettings& video = block.mpegVideo;
    const int codec = target.codec;
    if (codec == LVideoFormat::VC_MPEG1_PS || codec == LVideoFormat::VC_MPEG1_ES) {
        request.streamType = QIV_RENDER_STREAM_MPEG1_SYSTEM;
        video.version = QIV_MPEG_VIDEO_1;
        video.variableBitRate = false;
        // MPEG-1 targets use fixed rates; the target's own bitRate is read only in the MPEG-2
        // branch.
        video.bitRate = kMpeg1BitRate;
        video.maxBitRate = kMpeg1MaxBitRate;
    } else {
        if (codec == LVideoFormat::VC_MPEG2_TS) {
            // Only kind 4 gives a plain transport stream; the other kinds get the camcorder form.
            // Codecs that are neither MPEG-1 nor transport stream fall to the program stream
            // below.
            request.streamType = target.transportStreamKind == 4 ? QIV_RENDER_STREAM_TRANSPORT
                                                                 : QIV_RENDER_STREAM_CAMCORDER_TS;
        } else {
            request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
        }
        video.version = QIV_MPEG_VIDEO_2;
        video.variableBitRate = false;
        video.bitRate = target.bitRate;
        // The maximum equals the bit rate, in keeping with the variable rate switched off above.
        video.maxBitRate = target.bitRate;
        video.progressive = target.scanCode == kScanProgressive;
        // Scan code 2 alone clears the flag; a progressive target (3) still has it set.
        video.topFieldFirst = target.scanCode != kScanNoFieldFlag;
        // The pictures are drawn, each at one instant.
        video.frameMotionOnly = true;
    }
    video.minBitRate = 0;
    SetMatrices(video);
    block.video.width = target.width;
    block.video.height = target.height;
    block.video.closedCaptions = target.closedCaptions;
    block.video.aspectX = target.aspectX;
    block.video.aspectY = target.aspectY;
    // Only exactly 2500 counts as 25 frames per second; any other rate is rendered at 30000/1001.
    // Encode makes the same choice for its source object, and the two must agree.
    const bool pal = target.frameRate == kPalFrameRate;
    block.video.rateNumerator = pal ? 25000 : 30000;
    block.video.rateDenominator = pal ? 1000 : 1001;
    SetStereoMpegSound(block.audio, 256000);
    out = std::move(request);
}

MpegEncoder::MpegEncoder() = default;

MpegEncoder::~MpegEncoder() {
    // A running render is stopped (the next frame request refuses) and waited for while the encoder
    // can still take its last calls.
    m_aborted.store(true);
    ReleaseEngine();
}

void MpegEncoder::ReleaseEngine() {
    std::shared_ptr<QivRenderer> renderer;
    std::shared_ptr<QivTimeline> timeline;
    {
        // The pointers are moved out under the lock and the stop happens after it is released, so
        // a call that needs the lock is not held up by the stop. A second call finds both empty
        // and does nothing.
        std::lock_guard lock(m_engineMutex);
        renderer = std::move(m_renderer);
        timeline = std::move(m_timeline);
    }
    if (renderer) {
        renderer->Stop();
    }
    timeline.reset();
    renderer.reset();
}

void MpegEncoder::Release() {
    // There is no reference count: the pointer is dead after this call, and the destructor first
    // ends a running render.
    delete this;
}

void MpegEncoder::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void MpegEncoder::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

void MpegEncoder::RemoveObservers() {
    m_observable.removeObservers();
}

void MpegEncoder::SetEvent(bool& event) {
    {
        // The flag changes under the mutex the waiter tests it with; otherwise a wake-up could
        // fall between its test and its sleep and be lost.
        std::lock_guard lock(m_eventMutex);
        event = true;
    }
    m_eventCondition.notify_all();
}

bool MpegEncoder::Encode(const LString& path, const LVideoFormat& target, int64_t frameCount,
                         MpegEncoderFrameCallback callback, void* userValue) {
    if (!callback) {
        return false;
    }
    // Held until the start returns, so an Abort from another thread stops either no renderer or
    // one that is fully set up.
    std::unique_lock engine(m_engineMutex);
    // Each encoder encodes once; a second request leaves the first encode's callback and events.
    if (m_timeline) {
        return false;
    }
    {
        std::lock_guard lock(m_eventMutex);
        m_inputStopped = false;
        m_renderEnded = false;
    }
    m_callback.store(callback);
    m_userValue.store(userValue);
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    IQivBasebandObject* source = QivCreateBasebandObject();
    if (!source) {
        return false;
    }
    const bool pal = target.frameRate == kPalFrameRate;
    source->SetPictureSize(target.width, target.height);
    source->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    source->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
    source->SetAspect(target.aspectX, target.aspectY);
    source->SetPictureSetting(0);
    source->SetSound(48000, 16, 2, 3);
    source->SetDecodeRequest(this);
    clip->SetTimelineStart(0);
    // Inclusive end: 300 frames run from 0 to 299.
    clip->SetTimelineEnd(frameCount - 1);
    clip->SetMediaIn(0);
    clip->SetMediaOut(frameCount - 1);
    clip->SetMediaObject(source, u"");
    // Gives up the creation reference; the clip was handed the object just before.
    source->Release();
    group->SetKind(QIV_GROUP_VIDEO);
    track->AddClip(clip, 0);
    group->AddTrack(track, 0);
    timeline->AddGroup(group, 0);
    // From here the encoder counts as used: even if the request is refused below, a later Encode
    // returns false.
    m_timeline = timeline;

    QivRenderRequest request;
    BuildEncoderRenderRequest(target, request);
    request.mpeg.outputPath = path.GetString();
    request.threadCount = m_threadCount.load();
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    if (renderer->SetRequest(request) != QIV_S_OK) {
        return false;
    }
    m_renderer = renderer;
    // Cleared before the start, since notifications may arrive on another thread as soon as the
    // render runs.
    m_completed.store(false);
    // The start reports what refuses it through Error, on this thread, with the engine lock held.
    return renderer->Start(this, 0) == QIV_S_OK;
}

bool MpegEncoder::EncodeAndWait(const LString& path, const LVideoFormat& target, int64_t frameCount,
                                MpegEncoderFrameCallback callback, void* userValue) {
    if (!Encode(path, target, frameCount, callback, userValue)) {
        return false;
    }
    std::unique_lock lock(m_eventMutex);
    // Both events stay set once raised, so a render that ends before this wait begins is still
    // noticed.
    m_eventCondition.wait(lock, [this] { return m_inputStopped || m_renderEnded; });
    // The input's stop comes first: the render that follows it cannot have completed.
    return !m_inputStopped && m_completed.load();
}

void MpegEncoder::Abort() {
    // Set before the lock is taken, so the next frame request is refused even while Encode still
    // holds the engine lock.
    m_aborted.store(true);
    std::lock_guard lock(m_engineMutex);
    if (m_renderer) {
        m_renderer->Stop();
    }
}

void MpegEncoder::Report(LCommandResultId result, uint32_t progress, ERROR_CODE error) {
    // The record lives on this stack frame; observers must copy what they need during the call.
    LEncodeCommandResult record(FORMAT_SHIFTER_COMMAND_ID);
    record.SetResult(result);
    record.SetProgress(progress);
    record.SetError(error);
    m_observable.Report(&record);
}

int MpegEncoder::Notify(int type, int value) {
    switch (type) {
    case QIV_NOTIFY_RENDER_STARTED:
        // No real percentage is -1, so the first progress value is reported even when it is 0.
        m_lastPercent = -1;
        Report(COMMAND_RESULT_STARTED, 0, kNoError);
        return 0;
    case QIV_NOTIFY_RENDER_PROGRESS: {
        // Progress comes in hundredths of a percent: 4250 and 4299 both give 42, and only the
        // first of them is reported.
        const int percent = value / 100;
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            Report(COMMAND_RESULT_PROGRESS, static_cast<uint32_t>(percent), kNoError);
        }
        return 0;
    }
    case QIV_NOTIFY_RENDER_ENDED: {
        // A recorded error wins over the engine's end value, so a render that ends as aborted
        // after an error is still reported as failed.
        const int64_t error = m_errorCode.load();
        if (error != 0) {
            Report(COMMAND_RESULT_FAILED, 0, static_cast<ERROR_CODE>(error));
        } else if (value == QIV_RENDER_END_COMPLETED) {
            // Set before the event is raised below, because EncodeAndWait reads it as soon as it
            // wakes.
            m_completed.store(true);
            Report(COMMAND_RESULT_COMPLETED, 100, kNoError);
        } else if (value == QIV_RENDER_END_ABORTED) {
            Report(COMMAND_RESULT_ABORTED, 0, kNoError);
        } else {
            Report(COMMAND_RESULT_FAILED, 0, static_cast<ERROR_CODE>(1));
        }
        // Raised after the report, so observers have the final result before a waiter woken by
        // this event goes on.
        SetEvent(m_renderEnded);
        return 0;
    }
    default:
        return 0;
    }
}

int MpegEncoder::Error(int64_t code, const QivRenderErrorInfo& info) {
    if (info.errorFile) {
        LFILE_LOG(
            u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d, error_file = %s\n",
            info.notifyType, info.errorType, info.errorCode, LString(info.errorFile));
    } else {
        LFILE_LOG(u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d\n",
                  info.notifyType, info.errorType, info.errorCode);
    }
    // The first negative code is answered with 1 and neither recorded nor treated as a stop. From
    // the second on, negative codes fall through and are recorded as error 1. Positive codes do
    // not advance the counter.
    if (code < 0 && m_negativeErrors.fetch_add(1) == 0) {
        return 1;
    }
    // Translates engine codes into the reported ones: 3 becomes 4, 5 becomes 6, and a code outside
    // 2 to 5 becomes 1. The result is never 0, which Notify reads as no error.
    m_errorCode.store(static_cast<int64_t>(code == 2   ? 7
                                           : code == 3 ? 4
                                           : code == 4 ? 5
                                           : code == 5 ? 6
                                                       : 1));
    // Lets EncodeAndWait fail at once; the observers get their failure record later, when the
    // render's end is notified.
    SetEvent(m_inputStopped);
    return 0;
}

int32_t MpegEncoder::GetPicture(uint32_t, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer,
                                uint32_t length, QivDecodeResult* result) {
    if (!buffer || length == 0) {
        return QIV_E_OUTOFMEMORY;
    }
    const MpegEncoderFrameCallback callback = m_callback.load();
    // The abort flag is tested for each frame, which is how Abort and the destructor take effect
    // between pictures.
    if (!m_aborted.load() && callback) {
        const int answer = callback(frameLow, frameHigh, buffer, m_userValue.load());
        // Answers 0 and 1 both accept the picture; any other ends the input, just as an abort
        // does.
        if (answer == 0 || answer == 1) {
            if (result) {
                result->filled = 1;
                result->status = 0;
            }
            return QIV_S_OK;
        }
    } else if (!callback) {
        return QIV_E_INVALIDARG;
    }
    SetEvent(m_inputStopped);
    return QIV_E_INPUT_STOPPED;
}

void MpegEncoder::SetFrameLender(MpegEncoderLendCallback lend, MpegEncoderReturnCallback giveBack) {
    // Lending works only as a pair: with either callback missing both are cleared, so no picture
    // is lent that could not be given back.
    const bool both = lend && giveBack;
    m_lend.store(both ? lend : nullptr);
    m_giveBack.store(both ? giveBack : nullptr);
}

int32_t MpegEncoder::LendPicture(uint32_t stream, uint32_t frameLow, uint32_t frameHigh, uint32_t length,
                                 const uint8_t** bytes) {
    const MpegEncoderLendCallback lend = m_lend.load();
    if (!lend || !bytes) {
        // Without a lender the base class answers in its default way.
        return IQivDecodeRequest::LendPicture(stream, frameLow, frameHigh, length, bytes);
    }
    *bytes = nullptr;
    if (!m_aborted.load() && m_callback.load()) {
        const int answer = lend(frameLow, frameHigh, bytes, m_userValue.load());
        // An accepting answer counts only if a picture was really lent; a null pointer ends the
        // input.
        if ((answer == 0 || answer == 1) && *bytes) {
            return QIV_S_OK;
        }
        if (*bytes) {
            // The lender refused but still set a pointer, so the picture goes back here, since the
            // engine never sees it.
            ReturnPicture(*bytes);
            *bytes = nullptr;
        }
    } else if (!m_callback.load()) {
        return QIV_E_INVALIDARG;
    }
    SetEvent(m_inputStopped);
    return QIV_E_INPUT_STOPPED;
}

void MpegEncoder::ReturnPicture(const uint8_t* bytes) {
    const MpegEncoderReturnCallback giveBack = m_giveBack.load();
    if (giveBack && bytes) {
        giveBack(bytes, m_userValue.load());
    }
}

// Supplies silence: the timeline holds only a video group, so there is no sound of the caller's to
// deliver. The length is read as the buffer's size and left unchanged.
int32_t MpegEncoder::FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t* length) {
    if (!buffer || !length) {
        return QIV_E_OUTOFMEMORY;
    }
    std::memset(buffer, 0, *length);
    return QIV_S_OK;
}

ILMpegEncoder* CreateMpegEncoder() {
    // An encoder made is an encode to come: FFmpeg's libraries load beside what its caller does first
    // (a transition's renderers draw their first frames) instead of inside the encode's opening.
    FfmpegOnDemand::LoadSoon();
    // Gives null when memory runs out; the caller ends the encoder's life with Release.
    return new (std::nothrow) MpegEncoder();
}

} // namespace Velmora
