// QivRenderShifter: timeline, request, render, wait, register.
#include "QivRenderShifter.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "AssetItem/ILAssetItem.h"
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

namespace Velmora {

namespace {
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

void QivRenderShifter::ReleaseEngine() {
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
    const LVideoTimeSpan& span = item->GetSpan();
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(span.GetTotalFrameCount() - 1);
    clip->SetMediaIn(span.GetInFrame());
    clip->SetMediaOut(span.GetOutFrame() - 1);
    clip->SetMediaObject(media, path.GetString());
    clip->SetSoundEnabled(true);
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
    return LTemporaryNameCreator::CreateTempFileName(folder.GetPath(), u"MOV", target.extension.c_str(),
                                                     path);
}

bool QivRenderShifter::Prepare() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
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
        std::lock_guard lock(m_engineMutex);
        m_media = media;
    }
    MovieRenderTarget target;
    LString output;
    if (!BuildTimeline(media, path) || !MakeRequest(*media, target) || !OutputName(target, output)) {
        ReleaseEngine();
        return false;
    }
    SetRenderOutputPath(target.request, output.GetString());
    std::shared_ptr<QivRenderer> renderer = m_timeline->GetRenderer();
    if (renderer->SetRequest(target.request) != QIV_S_OK) {
        ReleaseEngine();
        RemoveOutput(output);
        return false;
    }
    std::lock_guard lock(m_engineMutex);
    m_renderer = std::move(renderer);
    m_outputPath = output;
    return true;
}

bool QivRenderShifter::Fail(LConvertCommandResult& result, ERROR_CODE error) {
    result.SetResult(COMMAND_RESULT_FAILED);
    result.SetError(error);
    return false;
}

bool QivRenderShifter::Execute(LConvertCommandResult& result) {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    std::shared_ptr<QivRenderer> renderer;
    {
        std::lock_guard lock(m_engineMutex);
        renderer = m_renderer;
    }
    if (!m_media || !GetTargetFormat() || !renderer || !item) {
        return Fail(result, kErrorRender);
    }
    m_notify.SetResult(&result);
    result.SetAssetItemID(static_cast<uint32_t>(item->GetID()));
    result.SetResult(COMMAND_RESULT_STARTED);
    Notify(result);
    const bool started = !m_abortRequested.load() && renderer->Start(&m_notify, 0) == QIV_S_OK;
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
    if (started) {
        m_notify.WaitForEnd();
    }
    if (started && m_notify.IsCompleted()) {
        RegisterConvertedFile(m_outputPath, result);
        return true;
    }
    if (!started || m_notify.IsAborted()) {
        RemoveOutput(m_outputPath);
        result.SetResult(COMMAND_RESULT_ABORTED);
        LConvertCommandResult aborted(result);
        Notify(aborted);
        return false;
    }
    return Fail(result, kErrorRender);
}

bool QivRenderShifter::Finish() {
    ReleaseEngine();
    return true;
}

void QivRenderShifter::Abort() {
    m_abortRequested.store(true);
    std::lock_guard lock(m_engineMutex);
    if (m_renderer) {
        m_renderer->Stop();
    }
}

} // namespace Velmora
