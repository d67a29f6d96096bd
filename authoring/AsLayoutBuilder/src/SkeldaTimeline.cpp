// SkeldaTimeline: laying the units on the media engine's timeline, the render settings, and the
// render's reports turned into results.
#include "SkeldaTimeline.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Text.h"

#include <bit>
#include <cstring>

namespace Velmora {

namespace {

// The cast is needed because the value does not fit a positive int32_t, so the result is negative.
// GetPicture and FillBuffer return it when they get no memory to write to, and FillBuffer also
// when no timeline is set.
constexpr int32_t kNoBuffer = static_cast<int32_t>(0x80000002u);
// Used as both the average and the maximum rate of an MPEG-1 render, which makes it a constant
// rate. The bit rate in the output format is not read for that codec.
constexpr uint32_t kMpeg1BitRate = 1151929;

// Gives the nominal picture size for silent objects and for the sound render. The picture render
// takes its size from its output format instead.
const LResolutionSet& DiscPicture(bool ntsc) {
    return ntsc ? LResolutionSet::MPEG2_NTSC_FULL_NORMAL : LResolutionSet::MPEG2_PAL_FULL_NORMAL;
}

void RatePair(bool ntsc, uint32_t& rate, uint32_t& scale) {
    rate = ntsc ? 30000 : 25000;
    scale = ntsc ? 1001 : 1000;
}

// Frames at rate/scale (the clip's frame unit) in which `ms` falls.
int64_t FramesAt(long long ms, uint32_t rate, uint32_t scale) {
    // Multiplies before dividing and rounds down. At 30000/1001, 1001 ms gives frame 30, while
    // 1000 ms gives 29 because the 30th picture period has not quite ended. At 25000/1000, 1000 ms
    // gives 25.
    return ms * static_cast<int64_t>(rate) / (static_cast<int64_t>(scale) * 1000);
}

// Null covers three cases alike: no item, no source info, or a format of another type. The sound
// timeline relies on this to tell a unit without sound from one with it. The pointer is not owned,
// so callers hold the item while they use it.
template <class Format>
const Format* SourceFormatOf(const std::shared_ptr<ILAssetItem>& item) {
    const std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    return info ? dynamic_cast<const Format*>(info->GetFormat()) : nullptr;
}

// The media object of a file, released with the holder.
struct MediaHolder {
    // Owns one reference, given back on every way out of a loop pass, early failures included.
    // Pass the holder by reference: a copy would release the same object twice.
    IQivMediaObject* media = nullptr;
    ~MediaHolder() {
        if (media != nullptr) {
            media->Release();
        }
    }
};

// The holder must be empty on entry, since its pointer is overwritten without a release. On
// failure it stays null and the engine's result code goes to the log.
bool OpenMedia(const LString& path, MediaHolder& holder) {
    int32_t result = QIV_S_OK;
    holder.media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.GetString(), &result);
    if (holder.media == nullptr) {
        LFILE_LOG(u"\tFailed to open %s (0x%x)\n", path, static_cast<unsigned>(result));
        return false;
    }
    return true;
}

// A group of `kind` with one empty track, added to `timeline`.
std::shared_ptr<QivTrack> AddGroup(QivTimeline& timeline, int kind) {
    // The group goes after those already there, so the order of the calls sets the order of the
    // groups. Both conversions add the pictures group first and the audio group second. The
    // returned track is where the caller puts its clips.
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    group->SetKind(kind);
    group->AddTrack(track, 0);
    timeline.AddGroup(group, static_cast<int>(timeline.GetGroups().size()));
    return track;
}

// Both media points are inclusive, and so is the timeline end. Media 10..39 placed at 100 ends at
// 129 and covers 30 frames, so the next clip starts at 130. The unit of the points depends on the
// media: frames for files, samples for silence.
void AddClip(QivTrack& track, IQivMediaObject* media, const LString& path, int64_t start, int64_t mediaIn,
             int64_t mediaOut, bool regulated = false) {
    auto clip = std::make_shared<QivClip>();
    clip->SetTimelineStart(start);
    clip->SetTimelineEnd(start + mediaOut - mediaIn);
    clip->SetMediaIn(mediaIn);
    clip->SetMediaOut(mediaOut);
    clip->SetMediaObject(media, path.Text());
    clip->SetRegulated(regulated);
    track.AddClip(clip, static_cast<int>(track.GetClips().size()));
}

bool SameFile(const std::shared_ptr<ILAssetItem>& a, const std::shared_ptr<ILAssetItem>& b) {
    // Compares path names, not item objects, so two separate items cut from one file count as the
    // same. A missing item matches nothing, not even another missing one.
    return a && b && a->GetPathName() == b->GetPathName();
}

} // namespace

// ----- base -----

SkeldaTimeline::SkeldaTimeline() = default;

// Rendering is ended before the unit list is released. A derived destructor has normally done the
// first step already, and the second call then finds both pointers empty.
SkeldaTimeline::~SkeldaTimeline() {
    ReleaseTimelineObjects();
    if (m_units != nullptr) {
        m_units->Release();
    }
}

// Takes over the caller's reference and drops the one held before. The caller must not release
// `units` afterwards.
void SkeldaTimeline::AdoptUnitList(ILStructMediaUnitList* units) {
    if (m_units != nullptr) {
        m_units->Release();
    }
    m_units = units;
}

// Replaces any earlier list with a new one holding the same units in the same order. The result is
// the number of units really in the new list, so a caller can compare it with what it passed in.
unsigned SkeldaTimeline::SetInputMediaUnitList(ILStructMediaUnitList& units) {
    ILStructMediaUnitList* copy = ILStructMediaUnitList::Create();
    if (copy == nullptr) {
        throw OutOfMemoryException("SkeldaTimeline::SetInputMediaUnitList");
    }
    AdoptUnitList(copy);
    for (unsigned i = 0; i < units.GetMediaUnitCount(); ++i) {
        copy->AddMediaUnit(*units.GetMediaUnit(i));
    }
    return copy->GetMediaUnitCount();
}

void SkeldaTimeline::SetOutputFormat(const LMediaFormat& format) {
    // Keeps a clone, so later changes to the caller's object do not reach a render. Each
    // conversion casts the clone to the format type it needs and refuses to start if that fails.
    m_outputFormat.reset(format.Clone());
}

bool SkeldaTimeline::Abort() {
    // The flag is set before the lock is taken. A StartRender running at the same time then either
    // sees the flag in its own locked check or has already stored the renderer, which is stopped
    // here. A second call finds the flag set and returns false.
    if (m_aborted.exchange(true)) {
        return false;
    }
    std::lock_guard lock(m_engineMutex);
    if (m_renderer) {
        m_renderer->Stop();
    }
    return true;
}

void SkeldaTimeline::NotifyObservers(LQivTimelineCommandResult& result) {
    // The lock makes marking the change and telling the observers one step, since results may come
    // from the render thread and from others. Observers are called while it is held, so they
    // should not report through this object themselves.
    std::lock_guard lock(m_notifyMutex);
    setChanged();
    notifyObservers(static_cast<LCommandResult*>(&result));
}

// Ends a render and lets go of its engine objects. It may be called repeatedly, and once it has
// run CanStart no longer sees a timeline in place.
void SkeldaTimeline::ReleaseTimelineObjects() {
    std::shared_ptr<QivRenderer> renderer;
    std::shared_ptr<QivTimeline> timeline;
    {
        std::lock_guard lock(m_engineMutex);
        // The pointers are moved out under the lock but destroyed after it. The render thread
        // takes the same mutex in GetOutputPath and FillBuffer, so waiting for that thread with
        // the mutex held would deadlock.
        renderer = std::move(m_renderer);
        timeline = std::move(m_timeline);
    }
    // The renderer's end waits for its thread, which may still be reporting to this object.
    renderer.reset();
    // The timeline goes after the renderer, when no thread is reading its tracks any more.
    timeline.reset();
}

// The common gate of both conversions. It refuses after an abort, while an earlier timeline is
// still held, without an output format, and with an empty unit list. It also clears the finished
// flag, so that WaitForFinish waits for the new render and not for the last one.
bool SkeldaTimeline::CanStart() {
    if (m_aborted.load()) {
        return false;
    }
    {
        std::lock_guard lock(m_eventMutex);
        m_finished = false;
        m_second = false;
    }
    std::lock_guard lock(m_engineMutex);
    return !m_timeline && m_outputFormat && m_units != nullptr && m_units->GetMediaUnitCount() > 0;
}

// Picks the temporary file the render writes to and stores its path for GetOutputPath. Exceptions
// become a plain false, so a conversion can simply return without starting.
bool SkeldaTimeline::ReserveOutput(const char16_t* prefix, const char16_t* extension) {
    try {
        LString path;
        if (!LTemporaryNameCreator::CreateTempFileName(LUnique::GetInstance()->GetTempFolder().GetPath(), prefix,
                                                       extension, path)) {
            return false;
        }
        std::lock_guard lock(m_engineMutex);
        m_outputPath = path;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

LString SkeldaTimeline::GetOutputPath() const {
    // Returns a copy taken under the lock, because the render thread asks for the path in Notify
    // when the render ends.
    std::lock_guard lock(m_engineMutex);
    return m_outputPath;
}

// Hands the finished timeline to the engine in a fixed order: store the timeline, set the request,
// store the renderer, start. True means the render is running; its outcome comes later through
// Notify.
bool SkeldaTimeline::StartRender(std::shared_ptr<QivTimeline> timeline, const QivRenderRequest& request) {
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    {
        std::lock_guard lock(m_engineMutex);
        // Must come before the start, because FillBuffer refuses to deliver silence while no
        // timeline is stored.
        m_timeline = timeline;
    }
    if (renderer->SetRequest(request) != QIV_S_OK) {
        // No end report will come from a renderer that never started, so anyone in WaitForFinish
        // is released here.
        setFinished();
        return false;
    }
    {
        std::lock_guard lock(m_engineMutex);
        // Check and store happen under one lock, the same one Abort takes to stop the renderer.
        // Without that, an abort falling between the two would find no renderer and be lost.
        if (m_aborted.load()) {
            return false;
        }
        m_renderer = renderer;
    }
    if (renderer->Start(this, 0) != QIV_S_OK) {
        std::lock_guard lock(m_engineMutex);
        // The local `renderer` still holds a reference, so this reset does not destroy the
        // renderer while the mutex is held.
        m_renderer.reset();
        setFinished();
        return false;
    }
    if (m_aborted.load()) {
        // Abort came between the check and the start: the render ends as aborted.
        renderer->Stop();
    }
    return true;
}

// Builds a source without a file: the engine asks this object for its data, and GetPicture and
// FillBuffer answer with zeros. The caller owns the returned reference and releases it after
// adding the clip. Null means the object could not be created.
IQivBasebandObject* SkeldaTimeline::CreateSilence(bool ntsc, uint32_t samplingRate, uint32_t channels,
                                                  uint32_t channelMask) {
    IQivBasebandObject* object = QivCreateBasebandObject();
    if (object == nullptr) {
        return nullptr;
    }
    uint32_t rate = 0;
    uint32_t scale = 1;
    RatePair(ntsc, rate, scale);
    object->SetFrameRate(rate, scale);
    object->SetPictureSize(DiscPicture(ntsc).GetWidth(), DiscPicture(ntsc).GetHeight());
    object->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    object->SetPictureSetting(0);
    object->SetAspect(4, 3);
    // The 16 is bits per sample, the same depth the picture render asks for in its sound settings.
    object->SetSound(samplingRate, 16, channels, channelMask);
    // The engine calls back into this object while rendering, so this object must outlive the
    // render. The destructors see to that by calling ReleaseTimelineObjects.
    object->SetDecodeRequest(this);
    return object;
}

// Used while the timeline is still being built. It records the same code as a source error during
// rendering and wakes waiters, but sends no result to observers; the caller learns of it from the
// false.
bool SkeldaTimeline::FailSource() {
    m_errorCode.store(4);
    setFinished();
    return false;
}

void SkeldaTimeline::setFinished() {
    // Says that nothing more will happen, not that the render succeeded. The flag changes under
    // the mutex WaitForFinish checks it with, so a wake-up cannot be missed.
    std::lock_guard lock(m_eventMutex);
    m_finished = true;
    m_eventChanged.notify_all();
}

bool SkeldaTimeline::WaitForFinish(uint32_t milliseconds) {
    std::unique_lock lock(m_eventMutex);
    // The condition is checked before waiting too, so a render that has already ended returns true
    // at once. False means the time ran out with the render still unfinished.
    return m_eventChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; });
}

void SkeldaTimeline::send(int kind, int progress, int error, std::shared_ptr<ILAssetItem> item) {
    LQivTimelineCommandResult result;
    result.SetResult(static_cast<LCommandResultId>(kind));
    result.SetProgress(static_cast<uint32_t>(progress));
    result.SetError(static_cast<ERROR_CODE>(error));
    result.SetMediaItem(std::move(item));
    NotifyObservers(result);
}

// Turns the engine's reports into results for the observers. A render that ends gives exactly one
// closing result, failed or completed, and then the finished flag.
int SkeldaTimeline::Notify(int type, int value) {
    switch (type) {
    case QIV_NOTIFY_RENDER_STARTED:
        send(COMMAND_RESULT_STARTED, 0, 0, nullptr);
        break;
    case QIV_NOTIFY_RENDER_PROGRESS:
        // The engine counts in hundredths of a percent: 4250 is sent as 42.
        send(COMMAND_RESULT_PROGRESS, value / 100, 0, nullptr);
        break;
    case QIV_NOTIFY_RENDER_ENDED: {
        // A code stored earlier by Error is more precise and is kept. After a full disk, for
        // example, the end report finds 6 here and passes that on instead of 1.
        if (value != QIV_RENDER_END_COMPLETED && m_errorCode.load() == 0) {
            // Stopped by Abort, or failed without a code of its own.
            m_errorCode.store(1);
            if (value == QIV_RENDER_END_ABORTED) {
                LFILE_LOG(u"SkeldaTimeline::OnNotifyError() - RENDER_ERROR_ABORT\n");
            }
        }
        std::shared_ptr<ILAssetItem> item;
        // The output becomes an asset item only if no error was recorded, even when the engine
        // says it completed. A failed or throwing registration turns the completed render into a
        // failed one with code 1.
        if (m_errorCode.load() == 0) {
            try {
                LFile file(GetOutputPath(), 0);
                file.SetFileRemovedAfterDestroy(true);
                item = RegisterOutput(file);
            } catch (const std::exception&) {
                item.reset();
            }
            if (!item) {
                m_errorCode.store(1);
            }
        }
        if (m_errorCode.load() != 0) {
            send(COMMAND_RESULT_FAILED, 0, m_errorCode.load(), nullptr);
        } else {
            send(COMMAND_RESULT_COMPLETED, 100, 0, std::move(item));
        }
        // Comes after the result is sent, so a thread woken from WaitForFinish can count on the
        // observers having been told already.
        setFinished();
        break;
    }
    default:
        break;
    }
    return 0;
}

// Returning 1 tells the engine to go on, 0 to give up. The stored code is not reported here;
// Notify sends it when the render ends.
int SkeldaTimeline::Error(int64_t code, const QivRenderErrorInfo& info) {
    if (info.errorFile != nullptr) {
        LFILE_LOG(u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d, error_file = %s\n",
                  info.notifyType, info.errorType, info.errorCode, LString(info.errorFile));
    } else {
        LFILE_LOG(u"Skelda Render error!  notify_type = %d, error_type = %d, error_code = %d\n", info.notifyType,
                  info.errorType, info.errorCode);
    }
    if (code < 0) {
        // A damaged packet: go on past the first one.
        return ++m_retryCount < 2 ? 1 : 0;
    }
    switch (code) {
    case QIV_RENDER_ERROR_OUT_OF_MEMORY:
        m_errorCode.store(7);
        LFILE_LOG(u"SkeldaTimeline::OnNotifyError() - RENDER_ERROR_MEMORY\n");
        break;
    case QIV_RENDER_ERROR_SOURCE:
        m_errorCode.store(4);
        LFILE_LOG(u"SkeldaTimeline::OnNotifyError() - RENDER_ERROR_READFILE\n");
        break;
    case QIV_RENDER_ERROR_OUTPUT:
        m_errorCode.store(5);
        LFILE_LOG(u"SkeldaTimeline::OnNotifyError() - RENDER_ERROR_WRITEFILE\n");
        break;
    case QIV_RENDER_ERROR_DISK_FULL:
        m_errorCode.store(6);
        LFILE_LOG(u"SkeldaTimeline::OnNotifyError() - RENDER_ERROR_DISKFULL\n");
        break;
    default:
        m_errorCode.store(1);
        break;
    }
    return 0;
}

int32_t SkeldaTimeline::GetPicture(uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t length,
                                   QivDecodeResult* result) {
    if (buffer == nullptr) {
        return kNoBuffer;
    }
    // The silent object is set up as BGR24, where all zero bytes make a black picture.
    std::memset(buffer, 0, length);
    if (result != nullptr) {
        result->filled = 1;
    }
    return QIV_S_OK;
}

int32_t SkeldaTimeline::FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t* length) {
    {
        std::lock_guard lock(m_engineMutex);
        // Once ReleaseTimelineObjects has taken the timeline away, requests still under way are
        // refused instead of served.
        if (!m_timeline) {
            return kNoBuffer;
        }
    }
    if (buffer == nullptr || length == nullptr) {
        return kNoBuffer;
    }
    // Zero is silence in 16-bit samples. `length` is read as the size of the buffer and left as it
    // is, so the whole buffer counts as delivered.
    std::memset(buffer, 0, *length);
    return QIV_S_OK;
}

// ----- sound -----

SkeldaAudioTimeline::~SkeldaAudioTimeline() {
    // Has to run here and not just in the base destructor: the render thread may still call
    // overrides such as RegisterOutput, and those are gone once this part of the object is
    // destroyed.
    ReleaseTimelineObjects();
}

unsigned SkeldaAudioTimeline::SetInputMediaUnitList(ILStructMediaUnitList& units) {
    ILStructMediaUnitList* copy = ILStructMediaUnitList::Create();
    if (copy == nullptr) {
        throw OutOfMemoryException("SkeldaAudioTimeline::SetInputMediaUnitList");
    }
    AdoptUnitList(copy);
    for (unsigned i = 0; i < units.GetMediaUnitCount(); ++i) {
        ILStructMediaUnit& unit = *units.GetMediaUnit(i);
        ILStructMediaUnit* pending = copy->GetMediaUnitCount() > 0 ? copy->GetMediaUnit(copy->GetMediaUnitCount() - 1)
                                                                   : nullptr;
        const std::shared_ptr<ILAssetItem> next = unit.GetAudioItem();
        const std::shared_ptr<ILAssetItem> previous = pending != nullptr ? pending->GetAudioItem() : nullptr;
        if (SameFile(previous, next) && previous->GetSpan().GetOutPoint() == next->GetSpan().GetInPoint()) {
            // The next unit goes on where this one ends in the same file: one source for both.
            const std::shared_ptr<ILAssetItem> joined = previous->Clone();
            if (!joined) {
                throw OutOfMemoryException("SkeldaAudioTimeline::SetInputMediaUnitList");
            }
            // The longer span is set on a clone, because the original item may be in use elsewhere
            // and must keep its own span.
            joined->SetSpan(LVideoTimeSpan(previous->GetSpan().GetInPoint(), next->GetSpan().GetOutPoint()));
            pending->SetAudioItem(joined);
            continue;
        }
        const unsigned before = copy->GetMediaUnitCount();
        copy->AddMediaUnit(unit);
        // AddMediaUnit's outcome is judged by the list's length: if it did not grow, the unit was
        // not taken.
        if (copy->GetMediaUnitCount() == before) {
            throw OutOfMemoryException("SkeldaAudioTimeline::SetInputMediaUnitList");
        }
    }
    return copy->GetMediaUnitCount();
}

bool SkeldaAudioTimeline::SelectChannels(IQivMediaObject& media, const LAudioFormat* source) const {
    if (source == nullptr || source->selectedChannelMask == 0) {
        return true; // every channel
    }
    // The test for 32 channels avoids a shift by the full width of the type, which is undefined.
    // Two channels give 0x3 for `all`; a selection of 0x3 then needs no call, while 0x1 goes on to
    // the engine.
    const unsigned count = source->GetSelectedChannelCount();
    const uint32_t all = source->channels >= 32 ? ~0u : (1u << source->channels) - 1;
    // Taking every channel the file has is what no selection does too (and keeps a single channel,
    // which the file may name as its centre, where it is).
    if (count == 0 || (source->selectedChannelMask & 0x3F) == (all & 0x3F)) {
        return true;
    }
    return media.SelectChannels(count, source->selectedChannelMask, QIV_CHANNELS_BY_NAME) == QIV_S_OK;
}

// Lays the sound of every unit on one audio track and renders it to an AC-3 stream. Any unit that
// cannot be opened or measured stops the whole conversion before the engine is started.
bool SkeldaAudioTimeline::StartConversion(bool ntsc) {
    if (!CanStart()) {
        return false;
    }
    const auto* output = dynamic_cast<const LAudioFormat*>(GetOutputFormat());
    if (output == nullptr) {
        return false;
    }
    LFILE_LOG(u"%s:StartConversion -- start\n", LString(Os::Utf8ToUtf16(Name())));
    if (!ReserveOutput(u"AUD", u"ac3")) {
        return false;
    }
    auto timeline = std::make_shared<QivTimeline>();
    AddGroup(*timeline, QIV_GROUP_PICTURES);
    const std::shared_ptr<QivTrack> track = AddGroup(*timeline, QIV_GROUP_AUDIO);
    uint32_t renderRate = 0;
    uint32_t renderScale = 1;
    RatePair(ntsc, renderRate, renderScale);
    int64_t position = 0;
    ILStructMediaUnitList& units = *GetUnitList();
    for (unsigned i = 0; i < units.GetMediaUnitCount(); ++i) {
        ILStructMediaUnit& unit = *units.GetMediaUnit(i);
        const std::shared_ptr<ILAssetItem> item = unit.GetAudioItem();
        const LAudioFormat* source = item ? SourceFormatOf<LAudioFormat>(item) : nullptr;
        if (source == nullptr) {
            // A movie without sound (its sound item found none in the file) sounds silence as long
            // as its pictures, so the title still has its sound stream and later units stay in step.
            if (!AddSilence(*track, unit, *output, ntsc, static_cast<int>(i))) {
                return FailSource();
            }
            continue;
        }
        const LVideoTimeSpan& span = item->GetSpan();
        LFILE_LOG(u"\t       SourceFile[%d] = %s\n", static_cast<int>(i), item->GetPathName());
        LFILE_LOG(u"\t           SourceSpan = [%I64d..%I64d] frames [%I64d..%I64d]\n", span.GetInMilliSec(),
                  span.GetOutMilliSec(), span.GetInFrame(), span.GetOutFrame());
        MediaHolder media;
        // The order matters: the holder is filled by OpenMedia, and the later tests use it only if
        // that worked.
        if (!OpenMedia(item->GetPathName(), media) || !media.media->HasAudio() || !SelectChannels(*media.media, source)) {
            return FailSource();
        }
        // A clip's frames are the file's pictures, or the render's in a sound file.
        uint32_t rate = renderRate;
        uint32_t scale = renderScale;
        // A file that reports a rate of 0 keeps the render's rate, since FramesAt would otherwise
        // put every point at frame 0.
        if (media.media->HasVideo() && media.media->GetVideoInfo().rate != 0) {
            rate = media.media->GetVideoInfo().rate;
            scale = media.media->GetVideoInfo().scale;
        }
        const int64_t in = FramesAt(span.GetInMilliSec(), rate, scale);
        // The end of a span is exclusive and a clip's last frame inclusive, hence the minus one. A
        // span of 0..1000 ms at 25 pictures a second gives 0..24.
        const int64_t out = FramesAt(span.GetOutMilliSec(), rate, scale) - 1;
        // Catches spans shorter than one frame: 0..20 ms at 25 pictures a second gives `in` 0 and
        // `out` -1.
        if (out < in) {
            return FailSource();
        }
        if (source != nullptr) {
            LFILE_LOG(u"\t        SourceChannel = %d\n", static_cast<int>(source->channels));
            LFILE_LOG(u"\t    SourceChannelMask = 0x%x\n", source->selectedChannelMask);
        }
        LFILE_LOG(u"\t           MediaPoint = [%I64d..%I64d]\n", in, out);
        AddClip(*track, media.media, item->GetPathName(), position, in, out);
        position += out - in + 1;
    }

    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    QivMpegRenderSettings& block = request.mpeg;
    block.outputPath = GetOutputPath().Text();
    // Picture settings are filled in for a sound stream as well, with the same frame rate the
    // clips of plain sound files were measured in.
    block.video.width = DiscPicture(ntsc).GetWidth();
    block.video.height = DiscPicture(ntsc).GetHeight();
    block.video.aspectX = 4;
    block.video.aspectY = 3;
    block.video.rateNumerator = renderRate;
    block.video.rateDenominator = renderScale;
    block.mpegVideo.bitRate = 4000000;
    block.mpegVideo.maxBitRate = 4000000;
    block.audio.kind = QIV_RENDER_AUDIO_AC3;
    block.audio.samplingRate = output->samplingRate;
    // The count of channels named by the format comes first; the plain channel number is used when
    // that count is 0. AddSilence chooses in the same way, so silence and output agree.
    block.audio.channels = output->GetChannelCount() != 0 ? output->GetChannelCount() : output->channels;
    block.audio.bitsPerSample = output->bitsPerSample;
    block.audio.channelMask = output->channelMask;
    block.audio.ac3.bitRate = output->bitRate;
    LFILE_LOG(u"Output Format\n");
    LFILE_LOG(u"\tFileName     = %s\n", GetOutputPath());
    LFILE_LOG(u"\t       Codec = AC3\n");
    LFILE_LOG(u"\t ChannelMask = 0x%x, Channels = %d, SamplingRate = %dkHz, BitsPerSample = %d\n",
              output->channelMask, static_cast<int>(block.audio.channels), static_cast<int>(output->samplingRate / 1000),
              static_cast<int>(output->bitsPerSample));
    LFILE_LOG(u"\t     Bitrate = %d (max %d) %s\n", static_cast<int>(output->bitRate), output->auxiliary2,
              output->auxiliary1 == 1 ? u"CBR" : u"VBR");
    const bool started = StartRender(std::move(timeline), request);
    LFILE_LOG(u"%s:StartConversion -- end\n", LString(Os::Utf8ToUtf16(Name())));
    return started;
}

bool SkeldaAudioTimeline::AddSilence(QivTrack& track, ILStructMediaUnit& unit, const LAudioFormat& output,
                                     bool ntsc, int index) {
    // The length of the silence comes from the unit's picture item, so a unit with neither sound
    // nor a picture format has no length to use and fails.
    const std::shared_ptr<ILAssetItem> video = unit.GetMediaItem();
    if (!video || SourceFormatOf<LVideoFormat>(video) == nullptr) {
        LFILE_LOG(u"\t       SourceFile[%d] has no sound and no pictures\n", index);
        return false;
    }
    const LVideoTimeSpan& span = video->GetSpan();
    const uint32_t channels = output.GetChannelCount() != 0 ? output.GetChannelCount() : output.channels;
    // Silence is measured in samples, not frames: 2000 ms at 48000 Hz are 96000 samples, laid as
    // 0..95999.
    const int64_t samples = (span.GetOutMilliSec() - span.GetInMilliSec()) * output.samplingRate / 1000;
    LFILE_LOG(u"\t       SourceFile[%d] = %s has no sound: %I64d ms of silence\n", index,
              video->GetPathName(), span.GetOutMilliSec() - span.GetInMilliSec());
    if (samples <= 0 || channels == 0) {
        return false;
    }
    IQivBasebandObject* silence = CreateSilence(ntsc, output.samplingRate, channels, output.channelMask);
    if (silence == nullptr) {
        return false;
    }
    AddClip(track, silence, LString(), 0, 0, samples - 1);
    silence->Release();
    return true;
}

std::shared_ptr<ILAssetItem> SkeldaAudioTimeline::RegisterOutput(const LFile& file) {
    // Called from Notify after a completed render. A null item makes that render count as failed.
    return GetAssetItemManager()->RegisterAudio(file);
}

SkeldaAudioTimeline1ch::~SkeldaAudioTimeline1ch() {
    // Ends the render while this class's overrides still exist; the base destructors then find
    // nothing left to end.
    ReleaseTimelineObjects();
}

unsigned SkeldaAudioTimeline1ch::SetInputMediaUnitList(ILStructMediaUnitList& units) {
    // Goes past the joining of the direct base class on purpose of the call's qualifier: every
    // unit keeps its own clip, even where two play on in one file.
    return SkeldaTimeline::SetInputMediaUnitList(units);
}

// Takes the selection from the output format and ignores the source's. An empty selection fails,
// which makes the conversion stop with a source error. The number of channels passed is the number
// of bits set: a mask of 0x5 asks for two.
bool SkeldaAudioTimeline1ch::SelectChannels(IQivMediaObject& media, const LAudioFormat*) const {
    const auto* output = dynamic_cast<const LAudioFormat*>(GetOutputFormat());
    const uint32_t mask = output != nullptr ? output->selectedChannelMask : 0;
    if (mask == 0) {
        return false;
    }
    return media.SelectChannels(static_cast<uint32_t>(std::popcount(mask)), mask, QIV_CHANNELS_TO_EVERY_OUTPUT) ==
           QIV_S_OK;
}

// ----- pictures -----

SkeldaVideoTimeline::~SkeldaVideoTimeline() {
    // As with sound, the render thread has to be finished before this class's RegisterOutput goes
    // away.
    ReleaseTimelineObjects();
}

// Lays the pictures of all units end to end on one track, puts silence of the same length under
// them and renders a bare video stream, through one of two encoders.
bool SkeldaVideoTimeline::StartConversion(bool ntsc) {
    if (!CanStart()) {
        return false;
    }
    const auto* output = dynamic_cast<const LVideoFormat*>(GetOutputFormat());
    if (output == nullptr) {
        return false;
    }
    LFILE_LOG(u"SkedlaVidieTimeline:StartConversion -- start\n");
    const char16_t* extension = nullptr;
    const char16_t* codecName = nullptr;
    // The codec is settled before ReserveOutput, so an unknown one leaves no temporary file
    // behind.
    if (output->codec == LVideoFormat::VC_MPEG1_ES) {
        extension = u"m1v";
        codecName = u"MPEG1 ES";
    } else if (output->codec == LVideoFormat::VC_MPEG2_ES) {
        extension = u"m2v";
        codecName = u"MPEG2 ES";
    } else {
        LFILE_LOG(u"\tInvalid output codec!!\n");
        LFILE_LOG(u"SkedlaVidieTimeline:StartConversion -- end\n");
        return false;
    }
    if (!ReserveOutput(u"VID", extension)) {
        return false;
    }
    auto timeline = std::make_shared<QivTimeline>();
    const std::shared_ptr<QivTrack> pictures = AddGroup(*timeline, QIV_GROUP_PICTURES);
    int64_t position = 0;
    ILStructMediaUnitList& units = *GetUnitList();
    for (unsigned i = 0; i < units.GetMediaUnitCount(); ++i) {
        ILStructMediaUnit& unit = *units.GetMediaUnit(i);
        const std::shared_ptr<ILAssetItem> item = unit.GetMediaItem();
        if (!item) {
            return FailSource();
        }
        const LVideoTimeSpan& span = item->GetSpan();
        LFILE_LOG(u"\t       SourceFile[%d] = %s\n", static_cast<int>(i), item->GetPathName());
        // The source format is read just for the log. A unit without one is still rendered, as the
        // frame rate comes from the opened media.
        if (const LVideoFormat* source = SourceFormatOf<LVideoFormat>(item)) {
            LFILE_LOG(u"\t         Duration = %I64dms, System = %s, Size = %dx%d, Bitrate = %d, Aspect = %d:%d, "
                      u"FrameRate = %d\n",
                      span.GetOutMilliSec() - span.GetInMilliSec(), source->videoSystem == 1 ? u"NTSC" : u"PAL",
                      static_cast<int>(source->width), static_cast<int>(source->height), static_cast<int>(source->bitRate),
                      static_cast<int>(source->aspectX), static_cast<int>(source->aspectY),
                      static_cast<int>(source->frameRate));
        }
        MediaHolder media;
        if (!OpenMedia(item->GetPathName(), media) || !media.media->HasVideo()) {
            return FailSource();
        }
        const QivVideoInfo& video = media.media->GetVideoInfo();
        const int64_t in = FramesAt(span.GetInMilliSec(), video.rate, video.scale);
        const int64_t out = FramesAt(span.GetOutMilliSec(), video.rate, video.scale) - 1;
        if (out < in) {
            return FailSource();
        }
        // Works on a copy, so the unit keeps its own state. The clip is marked regulated when the
        // state after the change is CONVERSION_STRONG_NEEDED.
        LMpegConversionState state = unit.GetMpegConversionState();
        state.ChangeStateIfPossible(LMpegConversionState::GetDefaultMpegState());
        AddClip(*pictures, media.media, item->GetPathName(), position, in, out,
                state.GetState() == LMpegConversionState::CONVERSION_STRONG_NEEDED);
        // Both ends are inclusive, so 0..24 moves the position on by 25. After the loop it is the
        // total number of frames, from which the length of the silence follows.
        position += out - in + 1;
    }
    // Silent sound under the pictures.
    const bool pal = output->frameRate == 2500;
    uint32_t rate = 0;
    uint32_t scale = 1;
    RatePair(!pal, rate, scale);
    // Multiplying first keeps the precision, in 64 bits because the product soon outgrows 32: 300
    // frames at 30000/1001 give 300 * 1001 * 48000 / 30000 = 480480 samples.
    const int64_t samples = position * scale * 48000 / rate;
    IQivBasebandObject* silence = CreateSilence(ntsc, 48000, 2, 3);
    if (silence == nullptr || samples <= 0) {
        if (silence != nullptr) {
            // The object may exist even though the length is unusable, so its reference is given
            // back before leaving.
            silence->Release();
        }
        return false;
    }
    const std::shared_ptr<QivTrack> sound = AddGroup(*timeline, QIV_GROUP_AUDIO);
    AddClip(*sound, silence, LString(), 0, 0, samples - 1);
    silence->Release();

    QivRenderRequest request;
    const bool outside = output->reencode == 1;
    request.mode = outside ? QIV_RENDER_MODE_MPEG_EXTERNAL : QIV_RENDER_MODE_MPEG;
    // The casts are needed because the two stream constants come from different enumerations,
    // which a conditional expression should not mix.
    request.streamType = outside ? static_cast<int>(QIV_EXTERNAL_STREAM_VIDEO_ES) : static_cast<int>(QIV_RENDER_STREAM_VIDEO_ES);
    // Everything below is written through this reference, so just the block belonging to the
    // chosen mode is filled.
    QivMpegRenderSettings& block = outside ? request.external : request.mpeg;
    block.outputPath = GetOutputPath().Text();
    block.video.width = output->width;
    block.video.height = output->height;
    block.video.aspectX = output->aspectX;
    block.video.aspectY = output->aspectY;
    block.video.rateNumerator = rate;
    block.video.rateDenominator = scale;
    block.video.closedCaptions = output->closedCaptions;
    QivMpegVideoSettings& mpeg = block.mpegVideo;
    if (output->codec == LVideoFormat::VC_MPEG1_ES) {
        mpeg.version = QIV_MPEG_VIDEO_1;
        mpeg.variableBitRate = false;
        mpeg.bitRate = kMpeg1BitRate;
        mpeg.maxBitRate = kMpeg1BitRate;
        mpeg.intraMatrix = QivDefaultIntraMatrix();
        mpeg.nonIntraMatrix = QivDiscNonIntraMatrix();
        mpeg.progressive = true;
    } else {
        mpeg.version = QIV_MPEG_VIDEO_2;
        // The rate is constant only when bitRateMode is 1 and the engine's own encoder is used;
        // the external mode gets a variable rate whatever the format says.
        mpeg.variableBitRate = outside || output->bitRateMode != 1;
        mpeg.bitRate = output->bitRate;
        mpeg.maxBitRate = output->maxBitRate;
        // Progressive follows from the scan code or from the quarter-size pictures 352x240 and
        // 352x288. A 352x480 picture is judged by its scan code alone.
        mpeg.progressive = output->scanCode == 3 || (output->width == 352 && (output->height == 240 || output->height == 288));
        mpeg.topFieldFirst = output->scanCode == 1;
    }
    // Rate, channels, depth and mask repeat those of the silent object created above; change them
    // together.
    block.audio.samplingRate = 48000;
    block.audio.channels = 2;
    block.audio.bitsPerSample = 16;
    block.audio.channelMask = 3;
    block.audio.kind = QIV_RENDER_AUDIO_MPEG;
    block.audio.mpeg.layer = 0;
    block.audio.mpeg.bitRate = 256000;
    LFILE_LOG(u"Output Format\n");
    LFILE_LOG(u"\tFileName     = %s\n", GetOutputPath());
    LFILE_LOG(u"\t       Codec = %s\n", LString(codecName));
    LFILE_LOG(u"\t        Size = %dx%d, Bitrate = %d (max %d), Aspect = %d:%d\n", static_cast<int>(output->width),
              static_cast<int>(output->height), static_cast<int>(mpeg.bitRate), static_cast<int>(mpeg.maxBitRate),
              static_cast<int>(output->aspectX), static_cast<int>(output->aspectY));
    LFILE_LOG(outside ? u"\t Encode Engine = TMpgEnc\n" : u"\t Encode Engine = KovoMpeg\n");
    const bool started = StartRender(std::move(timeline), request);
    LFILE_LOG(u"SkedlaVidieTimeline:StartConversion -- end\n");
    return started;
}

std::shared_ptr<ILAssetItem> SkeldaVideoTimeline::RegisterOutput(const LFile& file) {
    return GetAssetItemManager()->RegisterVideo(file);
}

} // namespace Velmora
