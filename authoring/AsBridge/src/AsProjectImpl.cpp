// AsProjectImpl: the engine project, its objects, its builds and its progress path.
#include "AsProjectImpl.h"

#include "AsBridge/LAsAudio.h"
#include "AsBridge/LAsDDP.h"
#include "AsBridge/LAsDevice.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsPreview.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsStringRecord.h"
#include "AsBridgeState.h"
#include "AsProgress.h"
#include "AsTranslate.h"
#include "AsWrap.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelMonitor.h"
#include "QelThread/QelTransaction.h"

using AsWrap::Logged;
using AsWrap::Rec;
using Velmora::LString;

// Implements the project as a thin layer over the engine's AS_Project_ calls: a method passes the
// record from Handle(), converts strings and objects to engine records, and returns the engine's
// code as an LAsError. Calls that yield an object go through AsWrap::Object and counts go through
// AsWrap::Value. Beside these calls the object runs a watcher thread that delivers build progress,
// started by the constructor and joined by the destructor. Close ends the engine project and then
// deletes the object, so it must be the last call on it.
LAsProject::~LAsProject() = default;

// The callback and the stop event are made before the watcher, which keeps references to both. The
// thread starts last, when everything run() uses exists. A failed allocation and a failed thread
// start both reach the caller as the same OutOfMemoryException.
AsProjectImpl::AsProjectImpl() {
    try {
        progress_ = std::make_unique<ProjectProgressCallback>();
        stop_ = std::make_unique<Velmora::LSignalEvent>();
        stop_->SetEventInActive();
        const AS_Project empty{};
        SetImpl(&empty, sizeof empty);
        watcher_ = std::make_unique<AsQueueWatcher>(*stop_, *progress_);
    } catch (const std::bad_alloc&) {
        throw Velmora::OutOfMemoryException("AsProjectImpl::AsProjectImpl");
    }
    if (!watcher_->start()) {
        throw Velmora::OutOfMemoryException("AsProjectImpl::AsProjectImpl");
    }
}

// The order matters. Reset drops the caller's function first, so reports still arriving reach
// nobody. The stop is signalled before the watcher is destroyed, since its destructor waits for
// the thread. The event and the callback go last because the thread uses them until it has been
// joined.
AsProjectImpl::~AsProjectImpl() {
    progress_->Reset();
    SetImpl(nullptr, 0);
    stop_->SetEventActive();
    watcher_.reset(); // joins
    {
        // Taken only for this block, after the join, so the lock is not held while waiting for the
        // thread.
        QelTransaction transaction(&AsBridgeDetail::CurrentProjectLock(), QelLockExclusive);
        AsBridgeDetail::CurrentProject() = nullptr;
    }
    stop_.reset();
    progress_.reset();
}

// Closes the engine project and deletes this object, also when the engine reports an error, so the
// pointer is invalid afterwards in every case. The object must therefore have been made with new.
LAsError AsProjectImpl::Close(bool cleanUp) {
    LAsError cleaned;
    if (cleanUp) {
        // Cleanup needs the project still open, so it comes before the close. Its failure does not
        // stop the close.
        cleaned = AS_Project_Cleanup(Handle());
    }
    LAsError closed;
    closed = AS_Project_Close(Handle(), cleanUp ? 1 : 0);
    // The cleanup error wins: if both calls fail, the caller gets the cleanup code and not the
    // close code. The result is a local, so it outlives the deletion below.
    const LAsError result(cleaned.IsError() ? cleaned : closed); // copied: logged once already
    delete this;
    return result;
}

// While the engine builds, its reports go to ProjectProgressCallback::Procedure if
// SetProgressCallback registered it, and a true answer from the caller's function is passed back
// there as 1.
LAsError AsProjectImpl::BuildToDevice(const LAsDevice& device, const LString& volumeName) {
    LAsStringIn volume(volumeName);
    return LAsError(AS_Project_BuildToDevice(Handle(), Rec<AS_Device>(device), volume.Get()));
}

LAsError AsProjectImpl::BuildToFolder(const LString& folder, const LString& volumeName) {
    LAsStringIn path(folder);
    // Both string objects are named locals because the engine receives pointers into them, which
    // must stay valid until the call returns.
    LAsStringIn volume(volumeName);
    return LAsError(AS_Project_BuildToFolder(Handle(), path.Get(), volume.Get()));
}

// The engine is given Procedure and the callback object, not the caller's function, so the
// function can later be replaced or removed without the engine. The function is stored even when
// the registration fails; the returned code tells the caller.
LAsError AsProjectImpl::SetProgressCallback(ProgressFunction function, void* userData) {
    // Held over both steps, so no report is dispatched between the registration and the new
    // function. SetFunction enters the same monitor again on this thread, so it has to be
    // re-entrant.
    QelMonitor monitor(progress_.get());
    const LAsError result(
        AS_Project_SetProgressProc(Handle(), &ProjectProgressCallback::Procedure, progress_.get()));
    progress_->SetFunction(function, userData);
    return result;
}

// Leaves Procedure registered with the engine. Later reports are still queued and taken by the
// watcher, but Dispatch finds no function and answers false. There is no engine call, so no engine
// error can come back.
LAsError AsProjectImpl::ResetProgressCallback() {
    progress_->Reset();
    return LAsError();
}

// The pattern for calls that yield an object: the lambda has the engine fill the typed record `r`,
// and AsWrap::Object delivers the result through the reference parameter.
LAsError AsProjectImpl::CreateStyleMenu(const LAsStyle& style, LAsStyleMenu*& menu) {
    return AsWrap::Object<LAsStyleMenu, AS_Stylemenu>(
        [&](AS_Stylemenu* r) { return AS_Project_CreateStylemenu(Handle(), Rec<AS_Style>(style), r); }, menu);
}

// Makes an empty movie and appends the whole stream to its first video track; both trims are 0.0,
// so nothing is cut. If a step after the creation fails, `movie` is already set while the error is
// returned.
LAsError AsProjectImpl::CreateMovie(const LAsStream& stream, LAsMovie*& movie) {
    LAsError result = CreateMovie(movie);
    if (result.IsError()) {
        return result;
    }
    LAsTrack* track = nullptr;
    result = movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, track);
    if (!result.IsError()) {
        result = track->AppendStream(stream, 0.0, 0.0);
        // Frees the bridge object only; removing the track from the movie would be
        // LAsTrack::Delete.
        delete track;
    }
    return LAsError(result.GetErrorNum()); // logged where it arose
}

LAsError AsProjectImpl::CreateMovie(LAsMovie*& movie) {
    return AsWrap::Object<LAsMovie, AS_Movie>([&](AS_Movie* r) { return AS_Project_CreateMovie(Handle(), r); }, movie);
}

LAsError AsProjectImpl::CreatePreview(LAsPreview*& preview) {
    return AsWrap::Object<LAsPreview, AS_Preview>([&](AS_Preview* r) { return AS_Project_CreatePreview(Handle(), r); },
                                                  preview);
}

LAsError AsProjectImpl::CreateSlideshow(LAsSlideshow*& slideshow) {
    return AsWrap::Object<LAsSlideshow, AS_Slideshow>(
        [&](AS_Slideshow* r) { return AS_Project_CreateSlideshow(Handle(), r); }, slideshow);
}

LAsError AsProjectImpl::EstimateSize(unsigned long long& bytes) {
    // The cast is needed where uint64_t is unsigned long, a different type of the same size. The
    // engine writes straight into the caller's variable.
    return Logged(AS_Project_EstimateSize(Handle(), reinterpret_cast<uint64_t*>(&bytes)));
}

LAsError AsProjectImpl::GetAudio(LAsAudio& audio, unsigned long number) {
    // Filled locally and copied on success, so `audio` keeps its old contents when the call fails.
    AS_Audio record{};
    const LAsError result = Logged(AS_Project_GetAudio(Handle(), static_cast<uint32_t>(number), &record));
    if (!result.IsError()) {
        audio.GetAudio() = record;
    }
    return result;
}

LAsError AsProjectImpl::GetDDP(LAsDDP*& ddp) {
    return AsWrap::Object<LAsDDP, AS_DDP>([&](AS_DDP* r) { return AS_Project_GetDDP(Handle(), r); }, ddp);
}

LAsError AsProjectImpl::GetFirstPlay(LAsProgram*& program) {
    return AsWrap::Object<LAsProgram, AS_Program>([&](AS_Program* r) { return AS_Project_GetFirstPlay(Handle(), r); },
                                                  program);
}

// The index is narrowed to the engine's 32 bits, here and in the other indexed getters. Where
// unsigned long has 64 bits, 4294967296 would arrive as 0, so callers must stay within the 32-bit
// range.
LAsError AsProjectImpl::GetMenu(unsigned long index, LAsMenu*& menu) {
    return AsWrap::Object<LAsMenu, AS_Menu>(
        [&](AS_Menu* r) { return AS_Project_GetMenu(Handle(), static_cast<uint32_t>(index), r); }, menu);
}

LAsError AsProjectImpl::GetMenuCount(unsigned long& count) {
    // The engine writes a uint32_t, while unsigned long may be wider, so the count goes through a
    // value of the engine's type and not through a cast pointer.
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Project_GetMenuCount(Handle(), v); }, count);
}

LAsError AsProjectImpl::GetStyleMenu(unsigned long index, LAsStyleMenu*& menu) {
    return AsWrap::Object<LAsStyleMenu, AS_Stylemenu>(
        [&](AS_Stylemenu* r) { return AS_Project_GetStylemenu(Handle(), static_cast<uint32_t>(index), r); }, menu);
}

LAsError AsProjectImpl::GetStyleMenuCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Project_GetStylemenuCount(Handle(), v); }, count);
}

LAsError AsProjectImpl::GetMovie(unsigned long index, LAsMovie*& movie) {
    return AsWrap::Object<LAsMovie, AS_Movie>(
        [&](AS_Movie* r) { return AS_Project_GetMovie(Handle(), static_cast<uint32_t>(index), r); }, movie);
}

LAsError AsProjectImpl::GetMovieCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Project_GetMovieCount(Handle(), v); }, count);
}

LAsError AsProjectImpl::GetNullProgram(LAsProgram*& program) {
    return AsWrap::Object<LAsProgram, AS_Program>(
        [&](AS_Program* r) { return AS_Project_GetNullProgram(Handle(), r); }, program);
}

LAsError AsProjectImpl::GetRemote(LAsRemote*& remote) {
    return AsWrap::Object<LAsRemote, AS_Remote>([&](AS_Remote* r) { return AS_Project_GetRemote(Handle(), r); },
                                                remote);
}

LAsError AsProjectImpl::GetRom(LAsRom*& rom) {
    return AsWrap::Object<LAsRom, AS_ROM>([&](AS_ROM* r) { return AS_Project_GetROM(Handle(), r); }, rom);
}

LAsError AsProjectImpl::GetSlideshow(unsigned long index, LAsSlideshow*& slideshow) {
    return AsWrap::Object<LAsSlideshow, AS_Slideshow>(
        [&](AS_Slideshow* r) { return AS_Project_GetSlideshow(Handle(), static_cast<uint32_t>(index), r); },
        slideshow);
}

LAsError AsProjectImpl::GetSlideshowCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Project_GetSlideshowCount(Handle(), v); }, count);
}

LAsError AsProjectImpl::GetStyleSet(unsigned long index, LAsStyleSet*& set) {
    return AsWrap::Object<LAsStyleSet, AS_Styleset>(
        [&](AS_Styleset* r) { return AS_Project_GetStyleset(Handle(), static_cast<uint32_t>(index), r); }, set);
}

LAsError AsProjectImpl::GetStyleSetCount(unsigned long& count) {
    return AsWrap::Value<uint32_t>([&](uint32_t* v) { return AS_Project_GetStylesetCount(Handle(), v); }, count);
}

LAsError AsProjectImpl::GetTV(TV& tv) {
    int32_t value = 0;
    const LAsError result = Logged(AS_Project_GetTV(Handle(), &value));
    if (!result.IsError()) {
        // Only 2 reads as PAL; any other value, 0 included, gives NTSC. `tv` is untouched on
        // failure.
        tv = value == 2 ? TV_PAL : TV_NTSC;
    }
    return result;
}

LAsError AsProjectImpl::GetType(Type& type) {
    int32_t value = 0;
    const LAsError result = Logged(AS_Project_GetType(Handle(), &value));
    if (!result.IsError()) {
        // 2 and 3 have types of their own; any other value falls back to TYPE_DEFAULT.
        type = value == 2 ? TYPE_2 : value == 3 ? TYPE_3 : TYPE_DEFAULT;
    }
    return result;
}

// The session folder keeps the permissions it was made with: the engine runs as the user.
LAsError AsProjectImpl::ImportMedia(const LString& path, LAsSession*& session) {
    LAsError result;
    try {
        LAsStringIn file(path);
        AS_Session record{};
        result = AS_Project_ImportMedia(Handle(), file.Get(), &record);
        if (!result.IsError()) {
            session = AsWrap::Make<LAsSession>(record);
        }
    } catch (...) {
        Velmora::LFILE_LOG(u"%s - Failed to import %s.\n", u"AsProjectImpl::ImportMedia", path.GetString());
        result = AS_ERR_IMPORT_FAILED;
    }
    return result;
}

LAsError AsProjectImpl::LoadStyleSets(const LString& folder) {
    LAsStringIn path(folder);
    return Logged(AS_Project_LoadStylesets(Handle(), path.Get()));
}

LAsError AsProjectImpl::Save(const LString& first, const LString& second, unsigned long third) {
    LAsStringIn a(first), b(second);
    return Logged(AS_Project_Save(Handle(), a.Get(), b.Get(), static_cast<uint32_t>(third)));
}

LAsError AsProjectImpl::SetAudio(const LAsAudio& audio, unsigned long number) {
    return Logged(AS_Project_SetAudio(Handle(), &audio.GetAudioConst(), static_cast<uint32_t>(number)));
}

LAsError AsProjectImpl::SetFirstPlay(const LAsProgram& program) {
    return Logged(AS_Project_SetFirstPlay(Handle(), Rec<AS_Program>(program)));
}

LAsError AsProjectImpl::SetJacketPicture(const LAsStream& picture) {
    return Logged(AS_Project_SetJacketPicture(Handle(), Rec<AS_Stream>(picture)));
}

LAsError AsProjectImpl::SetLanguageCode(unsigned short code) {
    return Logged(AS_Project_SetLanguageCode(Handle(), code));
}

// Both outputs are written only on success, with the engine's quality code translated back to the
// bridge's enum.
LAsError AsProjectImpl::GetVideo(LAsBase::TranscodeQuality& quality, unsigned long& value, unsigned long which) {
    AS_Video video{};
    const LAsError result = Logged(AS_Project_GetVideo(Handle(), static_cast<uint32_t>(which), &video));
    if (!result.IsError()) {
        value = video.value;
        quality = AsTranslate::QualityFromEngine(video.quality);
    }
    return result;
}

// The quality codes of the project's setting: low 0, middle 32, high 63 (the engine's third
// argument is always 1).
LAsError AsProjectImpl::SetVideo(LAsBase::TranscodeQuality quality, unsigned long value) {
    // Filled by position: the value comes first and the quality code second, so the order of the
    // AS_Video fields matters here.
    const AS_Video video{static_cast<uint32_t>(value), AsTranslate::QualityToEngine(quality)};
    return LAsError(AS_Project_SetVideo(Handle(), &video, 1));
}

// The call has no output: the engine's return code is itself the answer.
LAsError AsProjectImpl::GetError() { return Logged(AS_Project_GetError(Handle())); }

LAsError AsProjectImpl::GetErrorMessage(LString& message) {
    LAsStringOut text(kAsMessageLength);
    const LAsError result = Logged(AS_Project_GetErrorMessage(Handle(), text.Get()));
    if (!result.IsError()) {
        // Convert reads the text by the kind the engine left in the record, so it must run after
        // the call. On failure `message` stays as it was.
        message = text.Convert();
    }
    return result;
}
