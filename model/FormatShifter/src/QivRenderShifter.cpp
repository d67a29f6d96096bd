// QivRenderShifter: timeline, request, render, wait, register.
#include "QivRenderShifter.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>
#include <cmath>

namespace Velmora {

namespace {
// Runs one conversion from an opened source to a registered file. Prepare builds the timeline,
// obtains the request and output name from the derived converter's settings, and publishes the
// renderer; Execute starts it, sleeps until the notifier signals the end, and then registers or
// reports; Finish drops the engine objects. Abort can cut in from another thread, so the renderer
// pointer is exchanged under m_engineMutex and an atomic flag covers the time before the render
// starts.
constexpr ERROR_CODE kErrorRender = static_cast<ERROR_CODE>(4);
constexpr int kQuickDone = 2; // LMpegConversionState::CONVERSION_QUICK_DONE

// Removes what a render that did not complete left of its output (the reserved name, at least).
void RemoveOutput(const LString& path) {
    if (!path.IsEmpty() && LFileUtility::IsFileExist(path)) {
        LFileUtility::DeleteFileW(path);
    }
}
} // namespace

QivRenderShifter::QivRenderShifter() {
    m_notify.SetOwner(this);
}

// Only the base part is copied. The clone starts with its own notifier, no engine objects, an
// empty output path and a cleared abort flag, and its notifier must report to the clone, not to
// the prototype.
QivRenderShifter::QivRenderShifter(const QivRenderShifter& prototype) : FormatShifterBase(prototype) {
    m_notify.SetOwner(this);
}

QivRenderShifter::~QivRenderShifter() {
    ReleaseEngine();
}

void QivRenderShifter::SetSource(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    FormatShifterBase::SetSource(item, target);
    m_notify.SetItem(item);
}

void QivRenderShifter::ReleaseSource() {
    // No render is left to report once the engine is gone.
    ReleaseEngine();
    m_notify.SetItem(nullptr);
    FormatShifterBase::ReleaseSource();
}

void QivRenderShifter::ReleaseEngine() {
    // The renderer is moved into a local so that its possibly long shutdown does not hold
    // m_engineMutex, which Abort needs. Repeated calls are harmless, as the pointers are empty
    // after the first.
    std::shared_ptr<QivRenderer> renderer;
    {
        std::lock_guard lock(m_engineMutex);
        renderer = std::move(m_renderer);
        m_clip.reset();
        m_track.reset();
        m_group.reset();
        m_timeline.reset();
        if (m_media) {
            m_media->Release();
            m_media = nullptr;
        }
    }
    // Outside the lock: a running render is stopped and waited for as the renderer goes.
    renderer.reset();
}

namespace {

// The source pictures [in, out) that a span of the process's video system covers.
struct SourceSpan {
    long long in = 0;
    long long out = 0;
};

// A span counts frames of the process's video system; the clip counts the source's own. Where the
// two rates differ (an NTSC movie in a PAL process, a 25 fps phone clip in an NTSC one) the span's
// times are turned into source pictures: from the one showing at its start to the last one it
// touches, never past the source's end.
SourceSpan SourceFrames(const LVideoTimeSpan& span, const QivVideoInfo& video) {
    // Without a usable source rate the span's own frame numbers are returned, with no limit to the
    // source's length.
    SourceSpan result{span.GetInFrame(), span.GetOutFrame()};
    const bool pal = LVideoTime::GetVideoSystem() == VS_PAL;
    const long double gridRate = pal ? 25.0L : 30000.0L / 1001.0L;
    if (video.rate == 0 || video.scale == 0) {
        return result;
    }
    const long double sourceRate = static_cast<long double>(video.rate) / video.scale;
    const long double ratio = sourceRate / gridRate;
    if (std::fabs(ratio - 1.0L) > 1e-12L) {
        // In a PAL process, span 25 to 50 of a 30000/1001 movie has a ratio of about 1.1988: 29.97
        // rounds down to 29 and 59.94 up to 60. The small offsets absorb rounding noise, so a
        // product that should be exactly 1200 does not become 1199 at the start or 1201 at the
        // end.
        result.in = static_cast<long long>(std::floor(result.in * ratio + 1e-6L));
        result.out = static_cast<long long>(std::ceil(result.out * ratio - 1e-6L));
    }
    // A frame count of 0 sets no limit. Otherwise an end of 305 in a 300-picture source becomes
    // 300, and the start is held at or below the end.
    if (video.frameCount > 0) {
        result.out = std::min<long long>(result.out, video.frameCount);
        result.in = std::min(result.in, result.out);
    }
    return result;
}

} // namespace

// Needs a source item, which Prepare has checked. The objects are kept in locals until all are
// linked, so a failure leaves the members as they were.
bool QivRenderShifter::BuildTimeline(IQivMediaObject* media, const LString& path) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LVideoFormat*>(GetTargetFormat());
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    group->SetKind(QIV_GROUP_VIDEO);
    if (!timeline->AddGroup(group, 0) || !group->AddTrack(track, 0) || !track->AddClip(clip, 0)) {
        return false;
    }
    const SourceSpan source = SourceFrames(item->GetSpan(), media->GetVideoInfo());
    clip->SetTimelineStart(0);
    // SourceSpan's end is exclusive, but the clip's ends are inclusive. For pictures 29 to 60 the
    // timeline runs 0 to 30 and the media 29 to 59, 31 pictures each.
    clip->SetTimelineEnd(source.out - source.in - 1);
    clip->SetMediaIn(source.in);
    clip->SetMediaOut(source.out - 1);
    clip->SetMediaObject(media, path.GetString());
    clip->SetSoundEnabled(true);
    // For a target that is not video the cast gives null, and the clip is not regulated.
    clip->SetRegulated(target && target->conversionState == kQuickDone);
    std::lock_guard lock(m_engineMutex);
    m_timeline = std::move(timeline);
    m_group = std::move(group);
    m_track = std::move(track);
    m_clip = std::move(clip);
    return true;
}

bool QivRenderShifter::OutputName(const MovieRenderTarget& target, LString& path) const {
    LUnique* unique = LUnique::GetInstance();
    const LFolder& folder =
        target.inTemporaryFolder ? unique->GetTempFolder() : unique->GetWorkAndCaptureFolder();
    return LTemporaryNameCreator::CreateTempFileName(folder.GetPath(), target.prefix.c_str(),
                                                     target.extension.c_str(), path);
}

bool QivRenderShifter::Prepare() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    // A running render refuses a new Prepare, since the ReleaseEngine below would stop it.
    if (!item || !GetTargetFormat() || m_notify.IsRendering()) {
        return false;
    }
    ReleaseEngine();
    const LString path = item->GetPathName();
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.GetString(), nullptr);
    if (!media) {
        return false;
    }
    {
        // Stored before any later step can fail, so that ReleaseEngine gives the media object back
        // on each failure path.
        std::lock_guard lock(m_engineMutex);
        m_media = media;
    }
    MovieRenderTarget target;
    LString output;
    // The order matters: OutputName needs the prefix and extension that MakeRequest fills in, and
    // coming last it reserves no name when an earlier step fails. From here on, a failure must
    // also remove the output.
    if (!BuildTimeline(media, path) || !MakeRequest(*media, target) || !OutputName(target, output)) {
        ReleaseEngine();
        return false;
    }
    if (!TakeChannels(*media)) {
        ReleaseEngine();
        RemoveOutput(output);
        return false;
    }
    SetRenderOutputPath(target.request, output.GetString());
    std::shared_ptr<QivRenderer> renderer = m_timeline->GetRenderer();
    if (renderer->SetRequest(target.request) != QIV_S_OK) {
        ReleaseEngine();
        RemoveOutput(output);
        return false;
    }
    // Published last, once the request is accepted. Until then Abort finds no renderer and only
    // sets its flag.
    std::lock_guard lock(m_engineMutex);
    m_renderer = std::move(renderer);
    m_outputPath = output;
    return true;
}

bool QivRenderShifter::Execute(LConvertCommandResult& result) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    std::shared_ptr<QivRenderer> renderer;
    {
        std::lock_guard lock(m_engineMutex);
        // The local copy keeps the renderer alive through Execute, even when ReleaseEngine drops
        // the member.
        renderer = m_renderer;
    }
    if (!GetTargetFormat() || !renderer || !item) {
        return Fail(result, kErrorRender);
    }
    // Must come before Start, because the notifier drops progress reports while it has no result
    // record.
    m_notify.SetResult(&result);
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    result.SetResult(COMMAND_RESULT_STARTED);
    Notify(result);
    const bool started = !m_abortRequested.load() && renderer->Start(&m_notify, 0) == QIV_S_OK;
    // The start was refused without an abort. A stored engine code is mapped, so 2 is reported as
    // 7; with no stored code the error is 4. ReleaseEngine leaves m_outputPath in place, so the
    // file can still be removed after it.
    if (!started && !m_abortRequested.load()) {
        ReleaseEngine();
        RemoveOutput(m_outputPath);
        const int64_t code = m_notify.GetErrorCode();
        return Fail(result, code != 0 ? QivMpegRenderNotify::MapError(code) : kErrorRender);
    }
    // An abort that came before the start, or while it was being made, stops the render here.
    if (m_abortRequested.load()) {
        renderer->Stop();
    }
    // Waiting without a started render would block for good, as no end notification would come.
    if (started) {
        m_notify.WaitForEnd();
    }
    // Completion is tested before abort, so a render that finished just ahead of the Stop is still
    // registered.
    if (started && m_notify.IsCompleted()) {
        RegisterOutput(m_outputPath, result);
        return true;
    }
    // A render not started can only mean an abort at this point, as the other refusal has returned
    // above.
    if (!started || m_notify.IsAborted()) {
        RemoveOutput(m_outputPath);
        result.SetResult(COMMAND_RESULT_ABORTED);
        LConvertCommandResult aborted(result);
        Notify(aborted);
        return false;
    }
    return Fail(result, kErrorRender);
}

void QivRenderShifter::RegisterOutput(const LString& path, LConvertCommandResult& result) {
    RegisterConvertedFile(path, result);
}

// Execute and Abort then treat this renderer like one made by Prepare. The media, group, track and
// clip members are not touched.
void QivRenderShifter::AdoptRender(std::shared_ptr<QivTimeline> timeline, std::shared_ptr<QivRenderer> renderer,
                                   const LString& output) {
    std::lock_guard lock(m_engineMutex);
    m_timeline = std::move(timeline);
    m_renderer = std::move(renderer);
    m_outputPath = output;
}

// The output path is kept, so GetOutputPath still names the file afterwards.
bool QivRenderShifter::Finish() {
    ReleaseEngine();
    return true;
}

void QivRenderShifter::Abort() {
    m_abortRequested.store(true);
    // The lock keeps ReleaseEngine from taking the renderer away between the test and the Stop.
    std::lock_guard lock(m_engineMutex);
    if (m_renderer) {
        m_renderer->Stop();
    }
}

} // namespace Velmora
