// VideoElementaryWriter: the one-clip timeline, the request, the render and its end.
#include "VideoElementaryWriter.h"
#include "MovieRenderRequest.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <memory>
#include <utility>

namespace Velmora {

namespace {

// Renders one movie to an MPEG-2 video elementary stream through a timeline of one group, one
// track and one clip. Write stays on the caller's thread for the whole render, while the renderer
// reports through Notify. The two meet in m_done and m_end, guarded by m_mutex, with m_doneChanged
// waking the waiter. Write resets that pair before Start and leaves its loop once Notify has seen
// the end. Steps that fail go through Fail, which logs the code with its text from the table.
constexpr uint32_t kRenderingFailed = 0x80002005u;
constexpr long kAbortPoll = 50;

struct EngineText {
    uint32_t code;
    const char* text;
};

constexpr EngineText kEngineTexts[] = {
    {0, "Normal termination."},
    {0x80000002u, "Memory cannot be allocated."},
    {0x80000003u, "An invalid parameter was specified."},
    {0x80000010u, "A filter for the preview is not found."},
    {0x80002000u, "MediaObject has been specified already."},
    {0x80002001u, "A group no entry in the time line."},
    {0x80002002u, "A source no entry in the time line."},
    {0x80002003u, "Can't be added."},
    {0x80002004u, "Creation of output file failed."},
    {0x80002005u, "Rendering failed."},
    {0x80002006u, "Rendering has been already started."},
    {0x80002007u, "Failed in the construction of FilterGraph"},
};

} // namespace

// Never returns null, so Fail can build a std::string from the result unchecked; the text is a
// literal and must not be freed.
const char* EngineCodeText(uint32_t code) {
    for (const EngineText& entry : kEngineTexts) {
        if (entry.code == code) return entry.text;
    }
    return "\xE6\x9C\xAA\xE5\xAE\x9A\xE7\xBE\xA9\xE3\x81\xAE\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC"; // 未定義のエラー
}

// Both callables must be set: they are called without a check, and an empty std::function throws.
VideoElementaryWriter::VideoElementaryWriter(std::function<void(int32_t, uint32_t)> report,
                                             std::function<bool(long)> waitAbort)
    : m_report(std::move(report)), m_waitAbort(std::move(waitAbort)) {}

VideoElementaryWriter::~VideoElementaryWriter() = default;

void VideoElementaryWriter::Fail(const std::u16string& input, const std::u16string& output, uint32_t code) {
    const std::string text = EngineCodeText(code);
    LFILE_LOG(u"Failed! %s -> %s reason: %u(%s)\n", input, output, code, Os::Utf8ToUtf16(text));
}

VideoElementaryWriter::Outcome VideoElementaryWriter::Write(const std::u16string& input,
                                                            const std::u16string& output) {
    int32_t opened = QIV_S_OK;
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(input.c_str(), &opened);
    if (!media) {
        Fail(input, output, static_cast<uint32_t>(opened));
        return OUTCOME_FAILED;
    }
    const QivVideoInfo video = media->GetVideoInfo();
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    group->SetKind(QIV_GROUP_VIDEO);
    clip->SetTimelineStart(0);
    // Start and end are inclusive frame indexes, so a movie of 300 frames runs from 0 to 299 on
    // the timeline and in the media.
    clip->SetTimelineEnd(video.frameCount - 1);
    clip->SetMediaIn(0);
    clip->SetMediaOut(video.frameCount - 1);
    clip->SetMediaObject(media, input);
    clip->SetSoundEnabled(true);
    clip->SetRegulated(false);
    // Write's own reference ends here, so nothing below touches media; the request reads the copy
    // held in video.
    media->Release();
    if (!track->AddClip(clip, 0) || !group->AddTrack(track, 0) || !timeline->AddGroup(group, 0)) {
        Fail(input, output, 0x80002003u);
        return OUTCOME_FAILED;
    }

    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_VIDEO_ES;
    QivMpegRenderSettings& block = request.mpeg;
    // The whole path: a name alone would be written wherever the process happens to stand.
    block.outputPath = output;
    block.video.width = video.width;
    block.video.height = video.height;
    block.video.aspectX = video.aspectX;
    block.video.aspectY = video.aspectY;
    block.video.rateNumerator = video.rate;
    block.video.rateDenominator = video.scale;
    block.video.closedCaptions = video.closedCaptions;
    block.mpegVideo.version = QIV_MPEG_VIDEO_2;
    block.mpegVideo.variableBitRate = false;
    block.mpegVideo.bitRate = video.bitRate;
    block.mpegVideo.maxBitRate = video.bitRate;
    block.mpegVideo.minBitRate = 0;
    block.mpegVideo.progressive = false;
    block.mpegVideo.topFieldFirst = true;
    SetStereoMpegSound(block.audio, 128000);

    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    const int32_t accepted = renderer->SetRequest(request);
    if (accepted != QIV_S_OK) {
        Fail(input, output, static_cast<uint32_t>(accepted));
        return OUTCOME_FAILED;
    }
    // An abort that is already set ends here as OUTCOME_FAILED; OUTCOME_ABORTED comes only from
    // the render's own end value.
    if (m_waitAbort(0)) {
        Fail(input, output, kRenderingFailed);
        return OUTCOME_FAILED;
    }
    {
        // Must precede Start: the end may be notified at once from the render thread, and a later
        // reset would wipe m_done and leave the loop waiting for good.
        std::lock_guard lock(m_mutex);
        m_done = false;
        m_end = OUTCOME_FAILED;
    }
    const int32_t started = renderer->Start(this, 0);
    if (started != QIV_S_OK) {
        Fail(input, output, static_cast<uint32_t>(started));
        return OUTCOME_FAILED;
    }
    bool stopped = false;
    for (;;) {
        {
            // The lock covers just the wait, so Notify can take the mutex while the abort check or
            // Stop runs.
            std::unique_lock lock(m_mutex);
            if (m_doneChanged.wait_for(lock, std::chrono::milliseconds(kAbortPoll), [this] { return m_done; })) break;
        }
        // Stop is called once, and the loop goes on waiting because m_done is set only by the end
        // notification.
        if (!stopped && m_waitAbort(0)) {
            renderer->Stop();
            stopped = true;
        }
    }
    renderer.reset();
    timeline.reset();
    std::lock_guard lock(m_mutex);
    // The engine's end value is compared directly with the Outcome numbers: 0 and 1 pass through
    // the cast, anything else becomes a logged failure.
    if (m_end != OUTCOME_COMPLETED && m_end != OUTCOME_ABORTED) {
        Fail(input, output, kRenderingFailed);
        return OUTCOME_FAILED;
    }
    return static_cast<Outcome>(m_end);
}

int VideoElementaryWriter::Notify(int type, int value) {
    switch (type) {
    case QIV_NOTIFY_RENDER_STARTED:
        // No real percentage equals -1, so even a first progress of 0 is reported.
        m_lastPercent = -1;
        m_report(1, 0);
        break;
    case QIV_NOTIFY_RENDER_PROGRESS:
        // One report per whole per cent.
        if (value / 100 != m_lastPercent) {
            // Progress arrives in hundredths of a per cent: 4200 to 4299 all give 42, and just the
            // first of them is reported.
            m_lastPercent = value / 100;
            m_report(2, static_cast<uint32_t>(m_lastPercent));
        }
        break;
    case QIV_NOTIFY_RENDER_ENDED: {
        {
            // Both fields change under one lock, so a waiter that sees m_done also sees the
            // matching m_end.
            std::lock_guard lock(m_mutex);
            m_end = value;
            m_done = true;
        }
        m_doneChanged.notify_all();
        break;
    }
    default:
        break;
    }
    return 0;
}

// Errors are neither logged nor kept here; the outcome of Write rests on the end value given to
// Notify.
int VideoElementaryWriter::Error(int64_t, const QivRenderErrorInfo&) { return 0; }

} // namespace Velmora
