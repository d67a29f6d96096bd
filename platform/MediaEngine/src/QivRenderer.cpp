// QivRenderer: checks requests, opens a render's clips and output, and runs it on its own thread.
#include "MediaEngine/QivRenderer.h"

#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaEngine/IQivBasebandObject.h"
#include "RenderClipSource.h"
#include "RenderError.h"
#include "RenderOutput.h"
#include "RenderPlan.h"
#include "RenderPullSource.h"
#include "RenderRemux.h"
#include "RenderSegments.h"
#include "RenderSoundSource.h"

#include "os/Path.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace Velmora {

// What a render needs between Start and the end of Run. Start fills it before the thread exists,
// then Run works with it and empties it through Release. Three ways of rendering exclude each
// other: `remux` alone, `output` with `segmented`, or `output` with `sources`; Run tests for them
// in that order.
struct QivRenderer::State {
    QivTimeline* timeline = nullptr;
    // Empty until SetRequest has accepted a request. Release leaves it alone, so the same request
    // can be rendered again.
    std::optional<RenderPlan> plan;
    std::thread thread;
    // Set by Stop on whichever thread calls it and looked at by Run after each step; Start clears
    // it.
    std::atomic<bool> stop{false};
    // True from just before the thread starts until Run has released everything. SetRequest and
    // Start refuse to work meanwhile, which keeps the plan unchanged under Run.
    std::atomic<bool> rendering{false};
    IQivRenderNotify* notify = nullptr;
    // In milliseconds; 0 means no limit.
    uint32_t timeLimitMs = 0;
    std::unique_ptr<RenderOutput> output;
    std::vector<std::unique_ptr<RenderSource>> sources;
    std::unique_ptr<RenderRemux> remux; // instead of output and sources when packets are copied
    std::optional<RenderSegmentedInput> segmented; // instead of sources when segments are encoded
    std::mutex warnMutex; // segments' threads ask about damaged packets one at a time
    // The whole that progress is measured against; at 0 the progress stays at 0.
    int64_t frameTotal = 0;

    // Whatever was opened with the output's help goes before the output itself. Does nothing for
    // parts that were not opened, so a Start that failed halfway can call it too.
    void Release() {
        segmented.reset();
        sources.clear();
        output.reset();
        remux.reset();
    }
};

namespace {

constexpr int kProgressBeforeEnd = 9999; // 100 % is said by the end notification alone

// Returns the notifier's answer, or 0 without a notifier.
int ReportError(IQivRenderNotify* notify, int64_t code, int notifyType, int errorType, int ffmpegError,
                const std::string& file) {
    if (!notify) {
        return 0;
    }
    // Has to live until Error returns, because errorFile points into it; the receiver can use that
    // pointer during the call only.
    const std::u16string file16 = Os::FromNativePath(file);
    QivRenderErrorInfo info;
    info.notifyType = notifyType;
    info.errorType = errorType;
    info.errorCode = ffmpegError;
    info.errorFile = file.empty() ? nullptr : file16.c_str();
    return notify->Error(code, info);
}

int ReportError(IQivRenderNotify* notify, const RenderError& error, int notifyType) {
    return ReportError(notify, error.Code(), notifyType, error.Type(), error.FfmpegError(), error.File());
}

// A clip of a file, pictures and sound.
class FileClipSource : public RenderSource {
public:
    FileClipSource(const RenderClipSpec& spec, const RenderStreamFormat& format) : m_clip(spec, format) {}
    int64_t FrameCount() const override { return m_clip.FrameCount(); }
    bool Step(RenderOutput& output, const std::function<bool(int)>& warn) override {
        return m_clip.Step(output, warn);
    }
    // Lets Start offer the opened clip as a candidate for rendering in segments.
    const RenderClipSource& Clip() const { return m_clip; }

private:
    RenderClipSource m_clip;
};

// Whether a sound-only render takes its clips from a sound group: their frames then count samples
// for baseband objects.
bool PlaysSoundGroup(const QivTimeline& timeline) {
    for (const std::shared_ptr<QivGroup>& group : timeline.GetGroups()) {
        // The same test by which QivTimeline::GetSoundClips picks its group, so the answer fits
        // the clips that Start gets from there. The two have to change together.
        if (group->GetKind() == QIV_GROUP_AUDIO && !group->GetTracks().empty() &&
            !group->GetTracks().front()->GetClips().empty()) {
            return true;
        }
    }
    return false;
}

// The source that plays `clip` into an output of `format`.
std::unique_ptr<RenderSource> MakeSource(const QivClip& clip, const RenderClipSpec& spec,
                                         const RenderPlan& plan, const RenderStreamFormat& format,
                                         bool soundGroup) {
    IQivMediaObject* media = clip.GetMediaObject();
    RenderChannelTake take;
    media->GetChannelSelection(take.count, take.mask);
    take.toEveryOutput = media->GetChannelSelectionMode() == QIV_CHANNELS_TO_EVERY_OUTPUT;
    // Tested before soundOnly, so a baseband object is pulled from in both kinds of render and is
    // never opened as a file.
    if (media->GetKind() == QIV_MEDIA_BASEBAND) {
        auto* baseband = dynamic_cast<IQivBasebandObject*>(media);
        // The kind is only what the object says of itself; if it lacks the interface, Start
        // catches this error and refuses the render.
        if (!baseband) {
            throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, 0, "");
        }
        return std::make_unique<RenderPullSource>(baseband, spec.mediaIn, spec.mediaOut, soundGroup, take,
                                                  format);
    }
    if (plan.soundOnly) {
        return std::make_unique<RenderSoundSource>(spec, take, format);
    }
    return std::make_unique<FileClipSource>(spec, format);
}

} // namespace

QivRenderer::QivRenderer(QivTimeline& timeline) : m_state(std::make_unique<State>()) {
    m_state->timeline = &timeline;
}

// Stop only raises the flag, so the join may wait until the step in hand is done and the end has
// been notified.
QivRenderer::~QivRenderer() {
    Stop();
    if (!m_state->thread.joinable()) {
        return;
    }
    // A notifier that lets the last reference go from its end notification runs on the thread itself.
    if (m_state->thread.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself. The end notification is the last statement of Run, so the
        // thread uses no state after it.
        m_state->thread.detach();
    } else {
        m_state->thread.join();
    }
}

// Called by the timeline's destructor. Later Starts then return QIV_E_INVALIDARG; Run itself does
// not read the timeline.
void QivRenderer::DetachTimeline() {
    m_state->timeline = nullptr;
}

uint32_t QivRenderer::GetCapabilities() const {
    return QIV_RENDER_CAN_DV_AVI;
}

bool QivRenderer::IsRendering() const {
    return m_state->rendering.load();
}

// A refused request leaves the plan accepted before it in place.
int32_t QivRenderer::SetRequest(const QivRenderRequest& request) {
    if (IsRendering()) {
        return QIV_E_UNSUPPORTED;
    }
    RenderPlanResult result = MakeRenderPlan(request);
    if (!result.plan) {
        return result.refusal;
    }
    m_state->plan = std::move(result.plan);
    return QIV_S_OK;
}

// Asks for the end and returns at once. The render stops after its current step, and the notifier
// then hears QIV_RENDER_END_ABORTED.
int32_t QivRenderer::Stop() {
    m_state->stop.store(true);
    return QIV_S_OK;
}

// Opens the clips and the output on the caller's thread, so that a failure there comes back as the
// return value, and leaves only the rendering to Run. A Start that fails sends no end
// notification.
int32_t QivRenderer::Start(IQivRenderNotify* notify, uint32_t timeLimitMs) {
    State& s = *m_state;
    if (IsRendering()) {
        return QIV_E_UNSUPPORTED;
    }
    if (!notify || !s.timeline || !s.plan) {
        return QIV_E_INVALIDARG;
    }
    // A finished render leaves its thread joinable, and assigning a new thread over a joinable one
    // would end the program.
    if (s.thread.joinable()) {
        s.thread.join();
    }
    std::vector<RenderClipSpec> specs;
    std::vector<std::shared_ptr<QivClip>> clips;
    for (const std::shared_ptr<QivClip>& clip :
         s.plan->soundOnly ? s.timeline->GetSoundClips() : s.timeline->GetRenderedClips()) {
        // Clips without media or frames are left out here, before both lists are filled, so
        // specs[i] and clips[i] stay the same clip.
        if (clip->GetMediaObject() && clip->GetFrameCount() > 0) {
            specs.push_back(RenderClipSpec{Os::ToNativePath(clip->GetMediaPath()), clip->GetMediaIn(),
                                           clip->GetMediaOut(), clip->IsSoundEnabled(), s.plan->threadCount,
                                           clip->GetSoundStream()});
            clips.push_back(clip);
        }
    }
    if (specs.empty()) {
        ReportError(notify, QIV_RENDER_ERROR_NOTHING_TO_RENDER, QIV_NOTIFY_RENDER_STARTED,
                    QIV_ERROR_IN_SOURCE, 0, "");
        return QIV_E_UNSUPPORTED;
    }
    try {
        // Copied packets need neither an output nor sources; the remux does both.
        if (s.plan->copyStreams) {
            s.remux = RenderRemux::Open(*s.plan, specs);
            s.frameTotal = s.remux->FrameCount();
        } else {
            s.output = RenderOutput::Open(*s.plan);
            s.frameTotal = 0;
            const bool soundGroup = s.plan->soundOnly && PlaysSoundGroup(*s.timeline);
            for (size_t i = 0; i < clips.size(); ++i) {
                s.sources.push_back(MakeSource(*clips[i], specs[i], *s.plan, s.output->Format(), soundGroup));
                // Each source counts its own frames, so the total fits what is really played.
                s.frameTotal += s.sources.back()->FrameCount();
            }
            std::vector<RenderSegmentCandidate> candidates;
            for (size_t i = 0; i < clips.size(); ++i) {
                // Null for baseband and sound-only sources. The candidates point into s.sources,
                // which therefore may be cleared only after PrepareSegmentedRender has returned.
                const auto* file = dynamic_cast<const FileClipSource*>(s.sources[i].get());
                candidates.push_back(RenderSegmentCandidate{file ? &file->Clip() : nullptr, specs[i],
                                                            clips[i]->GetMediaObject()->GetVideoInfo().frameCount});
            }
            // Left empty when the render is not to be cut into segments; Run then plays the
            // sources one after another.
            s.segmented = PrepareSegmentedRender(*s.plan, *s.output, candidates);
            if (s.segmented) {
                s.sources.clear(); // each segment opens its own
                s.segmented->heldSlots = HeldProcessorSlots();
            }
        }
    } catch (const RenderError& error) {
        // Closes what was opened before the notifier hears of the failure.
        s.Release();
        ReportError(notify, error, QIV_NOTIFY_RENDER_STARTED);
        return error.Code() == QIV_RENDER_ERROR_OUT_OF_MEMORY ? QIV_E_OUTOFMEMORY : QIV_E_UNSUPPORTED;
    } catch (const std::bad_alloc&) {
        // Here the return value alone tells of the failure; the notifier is not called.
        s.Release();
        return QIV_E_OUTOFMEMORY;
    }
    s.notify = notify;
    s.timeLimitMs = timeLimitMs;
    s.stop.store(false);
    // Set before the thread exists: a very short render could otherwise clear the flag first, and
    // setting it afterwards would leave the renderer busy for good.
    s.rendering.store(true);
    s.thread = std::thread([this] { Run(); });
    return QIV_S_OK;
}

// Notifies the start, steps through the render, and notifies the end last. A RenderError is
// reported before that end; other standard exceptions show only in the end code.
void QivRenderer::Run() {
    State& s = *m_state;
    s.notify->Notify(QIV_NOTIFY_RENDER_STARTED, 0);
    const auto started = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(s.timeLimitMs);
    int end = QIV_RENDER_END_COMPLETED;
    // No real progress value, so the first step is reported even at 0.
    int reported = -1;
    // Any answer but 0 from the notifier comes back as true to the step that asked.
    const auto warn = [&s](int ffmpegError) {
        std::lock_guard lock(s.warnMutex);
        return ReportError(s.notify, QIV_RENDER_ERROR_WARNING, QIV_NOTIFY_RENDER_PROGRESS,
                           QIV_ERROR_IN_SOURCE, ffmpegError, "") != 0;
    };
    // After each step: a stop or the time limit ends the render; progress is said when it moved.
    const auto stepped = [&](int64_t done) {
        const bool late = s.timeLimitMs != 0 && std::chrono::steady_clock::now() - started > limit;
        if (s.stop.load() || late) {
            end = QIV_RENDER_END_ABORTED;
        }
        // In hundredths of a percent: 150 of 600 gives 2500. At 600 of 600 the result would be
        // 10000, which the limit holds at 9999.
        const int progress = static_cast<int>(
            std::min<int64_t>(s.frameTotal > 0 ? done * 10000 / s.frameTotal : 0, kProgressBeforeEnd));
        if (progress != reported) {
            reported = progress;
            std::lock_guard lock(s.warnMutex); // not while a segment's thread reports a damaged packet
            s.notify->Notify(QIV_NOTIFY_RENDER_PROGRESS, progress);
        }
    };
    try {
        if (s.remux) {
            // `end` is tested first, so no further step is begun once `stepped` has seen a stop or
            // the time limit.
            while (end == QIV_RENDER_END_COMPLETED && s.remux->Step(warn)) {
                stepped(s.remux->PicturesWritten());
            }
            if (end == QIV_RENDER_END_COMPLETED) {
                s.remux->Finish();
            }
        } else if (s.segmented) {
            // The lambda is wrapped once here, not again at each call.
            const std::function<bool(int)> warnings = warn;
            const std::function<bool(int64_t)> onward = [&](int64_t done) {
                stepped(done);
                // The answer false carries a stop or the time limit into the segmented render.
                return end == QIV_RENDER_END_COMPLETED;
            };
            if (!RunSegmentedRender(*s.plan, *s.output, *s.segmented, warnings, onward).completed) {
                end = QIV_RENDER_END_ABORTED;
            }
            if (end == QIV_RENDER_END_COMPLETED) {
                s.output->Finish();
            }
        } else {
            const bool soundOnly = s.plan->soundOnly;
            const std::function<bool(int)> warnings = warn;
            // The sources write into the same output in clip order. After an abort the remaining
            // ones are passed over, as their loops end at once.
            for (const std::unique_ptr<RenderSource>& source : s.sources) {
                while (end == QIV_RENDER_END_COMPLETED && source->Step(*s.output, warnings)) {
                    // A sound-only render writes no pictures, so its progress has to be counted by
                    // the sound.
                    stepped(soundOnly ? s.output->SoundWritten() : s.output->PicturesWritten());
                }
            }
            if (end == QIV_RENDER_END_COMPLETED) {
                s.output->Finish();
            }
        }
    } catch (const RenderError& error) {
        ReportError(s.notify, error, QIV_NOTIFY_RENDER_PROGRESS);
        end = QIV_RENDER_END_FAILED;
    } catch (const std::exception&) {
        end = QIV_RENDER_END_FAILED;
    }
    // Aborted and failed renders alike give up what they have written; Finish is called for
    // completed ones only.
    if (end != QIV_RENDER_END_COMPLETED) {
        if (s.remux) {
            s.remux->Discard();
        } else {
            s.output->Discard();
        }
    }
    // Has to come before the flag is cleared: a new Start may then fill the state, and a later
    // release would take away what it opened. The notifier also learns of the end only when the
    // output is closed.
    s.Release();
    s.rendering.store(false);
    s.notify->Notify(QIV_NOTIFY_RENDER_ENDED, end);
}

} // namespace Velmora
