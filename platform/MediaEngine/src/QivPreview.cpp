/*
 * Plays the first filled video track of a timeline frame by frame on a thread of its own and hands
 * each decoded picture to a window sink or a headless one. The playing commands change the shared
 * State under its mutex, raise its generation and wake the thread; State::Run does the decoding,
 * the pacing and the notifying. The timeline itself is read on the caller's thread, at Run and
 * Seek, and passed on as a finished clip list. The thread lets the mutex go while it decodes,
 * shows or notifies, so after decoding and waiting it compares the generation and drops a picture
 * that a command has overtaken.
 */
#include "MediaEngine/QivPreview.h"

#include "MediaEngine/IQivPreviewNotify.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "PreviewDecoder.h"
#include "PreviewSinks.h"

#include "UiRuntime/Window.h"
#include "os/Clock.h"
#include "os/Path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Velmora {

IQivPreviewNotify::~IQivPreviewNotify() = default;

namespace {

// One clip as plain numbers, so the preview's thread can decode without touching the timeline's
// own objects. It covers the frames from timelineStart up to, but not including, timelineStart +
// frameCount.
struct PreviewClip {
    std::string path;
    int64_t timelineStart = 0;
    int64_t mediaIn = 0;
    int64_t frameCount = 0;
};

using ClipList = std::vector<PreviewClip>;

// The longest real wait between two looks at the clock, so that a test clock's advance is seen.
constexpr auto kClockSlice = std::chrono::milliseconds(5);

// The exact comparisons hold because each of these values has an exact binary form. Zero and NaN
// fail them, so the pacing in State::Run never divides by a zero speed; -1.0 is refused as well.
bool IsPreviewRate(double rate) {
    return rate == 0.5 || rate == 1.0 || rate == 2.0 || rate == -0.5 || rate == -2.0;
}

} // namespace

// Everything the callers and the preview's thread share. It lives on the heap behind m_state, so
// the pointer that the thread captured stays good until the destructor has joined it.
struct QivPreview::State {
    QivTimeline* timeline = nullptr;

    mutable std::mutex mutex;
    std::condition_variable wake;
    HWND window;
    int32_t setting = 0;
    QivPreviewSettingRecord record;
    // Keyed by the clip's address alone; an entry does not keep its clip alive.
    std::map<const QivClip*, QivPreviewClipOptions> clipOptions;
    // The place is kept here as well as in the sink, so that SetWindow can give it to a new sink.
    int placeX = 0;
    int placeY = 0;
    int placeWidth = 1;
    int placeHeight = 1;
    IQivPreviewNotify* notify = nullptr;
    // The sign gives the direction, the magnitude the speed.
    double rate = 1.0;
    bool running = false;
    int64_t current = 0;
    bool currentShown = false; // the current frame was shown by playing (the next one comes next)
    int64_t pendingShow = -1;  // a frame to show while held
    uint64_t generation = 0;   // counts the commands, so the thread drops work they overtook
    bool quit = false;
    // Replaced as a whole and never changed in place: the thread copies the pointer and goes on
    // decoding from its own list while ReadTimeline puts in a new one.
    std::shared_ptr<const ClipList> clips = std::make_shared<ClipList>();
    // One past the last video frame: a last clip that starts at 100 and has 50 frames gives 150,
    // so frames 0 to 149 can be played.
    int64_t length = 0;

    std::shared_ptr<PreviewHeadlessSink> headless = std::make_shared<PreviewHeadlessSink>();
    std::shared_ptr<PreviewWindowSink> windowSink;
    // Is either windowSink or headless, and so is never null.
    std::shared_ptr<PreviewSink> sink = headless;
    // Kept for SetWindow, which has to pass the sound to a newly chosen sink.
    std::vector<PreviewSoundClip> sound;

    // The preview's thread only.
    std::map<std::string, std::unique_ptr<PreviewVideoDecoder>> decoders;
    std::thread thread;

    void ReadTimeline();
    void Run();
    void Notify(long type, long low, long high);
    void Error(long code);
    PreviewFrame Decode(const ClipList& list, int64_t frame, bool backward, PreviewShowInfo& info);
};

// Builds the new lists without the mutex and takes it only to put them in place. As it locks by
// itself, and std::mutex is not recursive, callers must not hold the mutex.
void QivPreview::State::ReadTimeline() {
    auto list = std::make_shared<ClipList>();
    std::vector<PreviewSoundClip> soundClips;
    int64_t end = 0;
    for (const auto& group : timeline->GetGroups()) {
        if (!group || group->GetTracks().empty() || !group->GetTracks().front()) {
            continue;
        }
        const auto& trackClips = group->GetTracks().front()->GetClips();
        // Only the first track of a group counts, and the first video group with clips wins; later
        // ones are passed over because the list is no longer empty. The audio branch chooses in
        // the same way.
        if (group->GetKind() == QIV_GROUP_VIDEO && list->empty()) {
            for (const auto& clip : trackClips) {
                PreviewClip entry;
                entry.path = Os::ToNativePath(clip->GetMediaPath());
                entry.timelineStart = clip->GetTimelineStart();
                entry.mediaIn = clip->GetMediaIn();
                entry.frameCount = clip->GetFrameCount();
                // Only pictures set the length; sound that runs on past the last picture does not
                // make the preview longer.
                end = std::max(end, entry.timelineStart + entry.frameCount);
                list->push_back(std::move(entry));
            }
        } else if (group->GetKind() == QIV_GROUP_AUDIO && soundClips.empty()) {
            for (const auto& clip : trackClips) {
                soundClips.push_back(
                    PreviewSoundClip{Os::ToNativePath(clip->GetMediaPath()), clip->GetMediaIn(), clip->GetMediaOut()});
            }
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    clips = std::move(list);
    length = end;
    sound = soundClips;
    sink->SetSound(std::move(soundClips));
}

// Copies the pointer under the mutex but calls without it, so the receiver may call Pause, Seek or
// a getter from the event without locking itself out. Error does the same.
void QivPreview::State::Notify(long type, long low, long high) {
    IQivPreviewNotify* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        target = notify;
    }
    if (target != nullptr) {
        target->OnEvent(type, low, high);
    }
}

void QivPreview::State::Error(long code) {
    IQivPreviewNotify* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        target = notify;
    }
    if (target != nullptr) {
        target->OnError(code);
    }
}

// Finds the clip that covers a timeline frame and decodes the matching frame of its file, filling
// `info` on the way. Returns null for a gap between clips, a file that does not open or a frame
// that the decoder cannot give; Run reports them all as a source error. Called without the mutex,
// as decoding may take long.
PreviewFrame QivPreview::State::Decode(const ClipList& list, int64_t frame, bool backward, PreviewShowInfo& info) {
    for (size_t i = 0; i < list.size(); ++i) {
        const PreviewClip& clip = list[i];
        // The end is exclusive, so of two clips that touch, the later one owns the border frame.
        // Where clips overlap, the earlier one in the list wins.
        if (frame < clip.timelineStart || frame >= clip.timelineStart + clip.frameCount) {
            continue;
        }
        // One decoder for each path, shared by the clips cut from the same file and kept open
        // between frames. The lookup makes an empty entry for a new path, which is erased again if
        // the open fails.
        auto& decoder = decoders[clip.path];
        if (!decoder) {
            decoder = PreviewVideoDecoder::Open(clip.path);
            if (!decoder) {
                decoders.erase(clip.path);
                return nullptr;
            }
        }
        info.timelineFrame = frame;
        info.clip = static_cast<int>(i);
        info.clipOffset = frame - clip.timelineStart;
        // For a clip with timelineStart 100 and mediaIn 20, timeline frame 130 has offset 30 and
        // is media frame 50.
        info.mediaFrame = clip.mediaIn + info.clipOffset;
        info.rateNumerator = decoder->RateNumerator();
        // Run multiplies the frame time by this, and a zero would make every frame due at once.
        info.rateDenominator = std::max(decoder->RateDenominator(), 1);
        return decoder->Frame(info.mediaFrame, backward);
    }
    return nullptr;
}

// The thread's loop, which holds the mutex except around decoding, sink calls and notifications.
// Each round does one thing and starts over, looking at the state afresh: show a held frame,
// sleep, end the playing, or play one frame.
void QivPreview::State::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    // Differs from the first generation, so that the first played frame sets the clock.
    uint64_t clockGeneration = ~uint64_t{0};
    uint64_t anchorMs = 0;
    int64_t anchorCount = 0;
    while (!quit) {
        if (pendingShow >= 0) {
            const int64_t frame = pendingShow;
            // Cleared before the mutex is let go, so that a Seek arriving during the decoding can
            // leave a new frame to show. Of several quick seeks only the newest waiting frame is
            // decoded.
            pendingShow = -1;
            const auto list = clips;
            const auto target = sink;
            lock.unlock();
            PreviewShowInfo info;
            PreviewFrame picture = Decode(*list, frame, false, info);
            target->Halt();
            // Stays true when there is no picture, so that one failure is not reported both as a
            // source and as an output error.
            bool shown = true;
            if (!picture) {
                Error(QIV_PREVIEW_ERROR_SOURCE);
            } else {
                shown = target->Show(std::move(picture), info);
            }
            if (!shown) {
                Error(QIV_PREVIEW_ERROR_OUTPUT);
            }
            lock.lock();
            continue;
        }
        if (!running) {
            wake.wait(lock);
            continue;
        }
        const int step = rate < 0 ? -1 : 1;
        // After a Seek to 10 frame 10 itself comes first; once it has been played, the next is 11,
        // or 9 at a negative rate.
        const int64_t next = currentShown ? current + step : current;
        const auto target = sink;
        if (next < 0 || next >= length) {
            // The state is put back before the event goes out, so a receiver that asks finds the
            // preview held at frame 0. The next Run then begins with that frame.
            running = false;
            current = 0;
            currentShown = false;
            lock.unlock();
            target->Halt();
            Notify(QIV_PREVIEW_EVENT_END, 0, 0);
            lock.lock();
            continue;
        }
        const uint64_t seen = generation;
        // Each command starts the clock anew from the frame that follows it. If a change from rate
        // 1 to 2 kept the old anchor after 100 frames of 40 ms, the next frame would be due at
        // 2000 ms while the clock stood at 4000, and frames would rush out to catch up.
        if (clockGeneration != seen) {
            clockGeneration = seen;
            anchorMs = Os::MonotonicMilliseconds();
            anchorCount = 0;
        }
        const double speed = std::fabs(rate);
        const bool normal = rate == 1.0;
        const auto list = clips;
        lock.unlock();
        PreviewShowInfo info;
        PreviewFrame picture = Decode(*list, next, step < 0, info);
        info.playingAtNormalRate = normal;
        lock.lock();
        // Nothing has been stored yet, so `current` still holds what the command set, and the next
        // round works out its frame from there.
        if (generation != seen) {
            continue; // a command came meanwhile
        }
        if (!picture) {
            running = false;
            lock.unlock();
            Error(QIV_PREVIEW_ERROR_SOURCE);
            lock.lock();
            continue;
        }
        if (!target->IsUnthrottled()) {
            // At 25/1 frames a second and rate 2 this is 1000 * 1 / 25 / 2 = 20 ms.
            const double frameMs = 1000.0 * info.rateDenominator / info.rateNumerator / speed;
            // Counted from the anchor, not from the previous frame, so rounding does not add up:
            // at 30000/1001 frame 30 is due after 1001 ms, while 30 steps of 33 ms would make 990.
            // A late frame is shown at once; none is skipped.
            const uint64_t due = anchorMs + static_cast<uint64_t>(std::llround(frameMs * static_cast<double>(anchorCount)));
            // The conditions are tested again after each slice, so a command or the end of the
            // preview cuts the wait short.
            while (!quit && generation == seen && Os::MonotonicMilliseconds() < due) {
                const uint64_t left = due - Os::MonotonicMilliseconds();
                wake.wait_for(lock, std::min<std::chrono::milliseconds>(std::chrono::milliseconds(left), kClockSlice));
            }
            if (quit || generation != seen) {
                continue;
            }
        }
        // The position moves only now, when no command can take the frame back, and before it is
        // shown, so a receiver of the position event reads the same frame from GetCurrentFrame
        // unless a command has come since.
        current = next;
        currentShown = true;
        ++anchorCount;
        lock.unlock();
        // A failed output is reported but does not stop the playing, unlike a missing picture.
        if (!target->Show(std::move(picture), info)) {
            Error(QIV_PREVIEW_ERROR_OUTPUT);
        }
        // The frame number is split over the two arguments, the lower 32 bits first: frame
        // 4294967301 goes out as 5 and 1.
        Notify(QIV_PREVIEW_EVENT_POSITION, static_cast<long>(static_cast<uint32_t>(next)),
               static_cast<long>(static_cast<uint64_t>(next) >> 32));
        lock.lock();
    }
}

// The thread starts last, when the state it reads is complete, and sleeps at once because nothing
// runs or waits to be shown.
QivPreview::QivPreview(QivTimeline& timeline) : m_state(std::make_unique<State>()) {
    m_state->timeline = &timeline;
    m_state->thread = std::thread([state = m_state.get()] { state->Run(); });
}

std::unique_ptr<QivPreview> QivPreview::Create(QivTimeline& timeline) {
    return std::unique_ptr<QivPreview>(new QivPreview(timeline));
}

// The raised generation makes the thread drop a picture in work, and the join keeps the state
// alive until Run has returned. As it joins, it must not be called on the preview's own thread.
QivPreview::~QivPreview() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->quit = true;
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    m_state->thread.join();
}

int32_t QivPreview::SetWindow(HWND window) {
    // The sink is chosen while nothing plays.
    Pause();
    // Without a live window or the SDL backend the headless sink takes over. The call still
    // returns QIV_S_OK, and GetWindow gives back the handle as it was passed.
    const bool shown = window && IsWindow(window) && UiRuntimeOptionsFromEnvironment().backend == UiBackend::Sdl;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->window = window;
    if (shown) {
        m_state->windowSink = std::make_shared<PreviewWindowSink>(window);
        m_state->sink = m_state->windowSink;
    } else {
        m_state->windowSink.reset();
        m_state->sink = m_state->headless;
    }
    // A sink starts without sound or place, so both are handed over from the state.
    m_state->sink->SetSound(m_state->sound);
    m_state->sink->SetPlace(m_state->placeX, m_state->placeY, m_state->placeWidth, m_state->placeHeight);
    return QIV_S_OK;
}

HWND QivPreview::GetWindow() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->window;
}

int32_t QivPreview::SetPlace(int x, int y, int width, int height) {
    if (width < 1 || height < 1) {
        return QIV_E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->placeX = x;
    m_state->placeY = y;
    m_state->placeWidth = width;
    m_state->placeHeight = height;
    m_state->sink->SetPlace(x, y, width, height);
    return QIV_S_OK;
}

int32_t QivPreview::SetSetting(int32_t value) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->setting = value;
    return QIV_S_OK;
}

int32_t QivPreview::GetSetting() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->setting;
}

int32_t QivPreview::SetSettingRecord(const QivPreviewSettingRecord& record) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->record = record;
    return QIV_S_OK;
}

QivPreviewSettingRecord QivPreview::GetSettingRecord() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->record;
}

int32_t QivPreview::SetClipOptions(const QivClip* clip, const QivPreviewClipOptions& options) {
    if (clip == nullptr) {
        return QIV_E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->clipOptions[clip] = options;
    return QIV_S_OK;
}

bool QivPreview::GetClipOptions(const QivClip* clip, QivPreviewClipOptions& options) const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const auto found = m_state->clipOptions.find(clip);
    if (found == m_state->clipOptions.end()) {
        return false;
    }
    options = found->second;
    return true;
}

int32_t QivPreview::SetNotify(IQivPreviewNotify* notify) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->notify = notify;
    return QIV_S_OK;
}

// The raised generation makes the thread set its clock anew and decode again in the new direction;
// playing goes on from the current frame.
int32_t QivPreview::SetRate(double rate) {
    if (!IsPreviewRate(rate)) {
        return QIV_E_INVALIDARG;
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->rate = rate;
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    return QIV_S_OK;
}

double QivPreview::GetRate() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->rate;
}

// Reads the timeline again only when held, so edits made while playing are picked up by the next
// Seek or the next Run after a pause. Returns QIV_E_UNSUPPORTED when there are no pictures to
// play.
int32_t QivPreview::Run() {
    bool wasRunning = false;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        wasRunning = m_state->running;
    }
    if (!wasRunning) {
        m_state->ReadTimeline();
    }
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->length <= 0) {
            return QIV_E_UNSUPPORTED;
        }
        // A second Run while playing changes nothing, and so does not disturb the clock.
        if (!m_state->running) {
            m_state->running = true;
            ++m_state->generation;
        }
    }
    m_state->wake.notify_all();
    return QIV_S_OK;
}

// Keeps the position and the shown mark: paused after frame 10 was played, Run goes on with 11.
int32_t QivPreview::Pause() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->running = false;
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    return QIV_S_OK;
}

int32_t QivPreview::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->running = false;
        m_state->current = 0;
        m_state->currentShown = false;
        // The first frame is shown again only if a timeline has been read; pendingShow must not
        // name a frame that does not exist.
        if (m_state->length > 0) {
            m_state->pendingShow = 0;
        }
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    return QIV_S_OK;
}

int32_t QivPreview::Seek(int64_t frame) {
    m_state->ReadTimeline();
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // With length 150 a Seek to 500 lands on 149 and one to -3 on 0. The lower bound of 0 also
        // keeps the clamp's limits in order when the length is 0.
        const int64_t last = std::max<int64_t>(m_state->length - 1, 0);
        m_state->current = std::clamp<int64_t>(frame, 0, last);
        // Playing goes on from the frame; held, the frame is shown, and playing starts with it.
        m_state->currentShown = false;
        if (!m_state->running && m_state->length > 0) {
            m_state->pendingShow = m_state->current;
        }
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    return QIV_S_OK;
}

bool QivPreview::IsRunning() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

int64_t QivPreview::GetCurrentFrame() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->current;
}

int64_t QivPreview::GetLength() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->length;
}

// Null while a window sink is in use. The state owns the sink, so the pointer must not be used
// after the preview is gone.
QivPreviewHeadlessSink* QivPreview::GetHeadlessSink() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->sink == m_state->headless ? m_state->headless.get() : nullptr;
}

bool QivPreview::PresentPendingFrame() {
    std::shared_ptr<PreviewWindowSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // The copied pointer keeps the sink alive if SetWindow replaces it meanwhile, and
        // presenting without the mutex does not hold up the preview's thread.
        sink = m_state->windowSink;
    }
    return sink && sink->PresentPending();
}

} // namespace Velmora
