// AsProjectImpl: the one implementation of LAsProject.
#pragma once

#include "AsBridge/LAsProject.h"
#include "CoreKit/LSignalEvent.h"

#include <memory>

// Declares the project object that callers reach through the LAsProject interface, with the engine
// record, the progress callback, the stop event and the watcher thread gathered under one owner.
// The methods hand the record from Handle() to the engine, while the watcher delivers reports to
// the caller's function on its own thread. The two helper classes are only named here, which keeps
// their headers out of this one. An object is made with new and ended by Close, which deletes it.
class AsQueueWatcher;
class ProjectProgressCallback;

// Holds the engine's 4-byte project record, the progress callback with its queue, the stop event and
// the project's watcher thread, which runs from construction to destruction (it ends within 500 ms of
// the stop event).
class AsProjectImpl final : public LAsProject {
public:
    // Throws OutOfMemoryException "AsProjectImpl::AsProjectImpl" when the record or the thread
    // cannot be made.
    AsProjectImpl();
    // Must be defined in the .cpp, where the helper classes are complete: unique_ptr cannot delete
    // an incomplete type.
    ~AsProjectImpl() override;

    // Deletes the object whatever code it returns; use neither the pointer nor a reference from
    // Progress() afterwards.
    LAsError Close(bool cleanUp) override;
    LAsError BuildToDevice(const LAsDevice& device, const Velmora::LString& volumeName) override;
    LAsError BuildToFolder(const Velmora::LString& folder, const Velmora::LString& volumeName) override;
    LAsError SetProgressCallback(ProgressFunction function, void* userData) override;
    // Removes the function and drops the queued reports without calling the engine.
    LAsError ResetProgressCallback() override;
    LAsError CreateStyleMenu(const LAsStyle& style, LAsStyleMenu*& menu) override;
    // The overload below makes the movie; this one then adds the stream to its video track.
    LAsError CreateMovie(const LAsStream& stream, LAsMovie*& movie) override;
    LAsError CreateMovie(LAsMovie*& movie) override;
    LAsError CreatePreview(LAsPreview*& preview) override;
    LAsError CreateSlideshow(LAsSlideshow*& slideshow) override;
    LAsError EstimateSize(unsigned long long& bytes) override;
    LAsError GetAudio(LAsAudio& audio, unsigned long number) override;
    LAsError GetDDP(LAsDDP*& ddp) override;
    LAsError GetFirstPlay(LAsProgram*& program) override;
    LAsError GetMenu(unsigned long index, LAsMenu*& menu) override;
    LAsError GetMenuCount(unsigned long& count) override;
    LAsError GetStyleMenu(unsigned long index, LAsStyleMenu*& menu) override;
    LAsError GetStyleMenuCount(unsigned long& count) override;
    LAsError GetMovie(unsigned long index, LAsMovie*& movie) override;
    LAsError GetMovieCount(unsigned long& count) override;
    LAsError GetNullProgram(LAsProgram*& program) override;
    LAsError GetRemote(LAsRemote*& remote) override;
    LAsError GetRom(LAsRom*& rom) override;
    LAsError GetSlideshow(unsigned long index, LAsSlideshow*& slideshow) override;
    LAsError GetSlideshowCount(unsigned long& count) override;
    LAsError GetStyleSet(unsigned long index, LAsStyleSet*& set) override;
    LAsError GetStyleSetCount(unsigned long& count) override;
    LAsError GetTV(TV& tv) override;
    LAsError GetType(Type& type) override;
    // Reports failures by code only, exceptions included.
    LAsError ImportMedia(const Velmora::LString& path, LAsSession*& session) override;
    LAsError LoadStyleSets(const Velmora::LString& folder) override;
    LAsError Save(const Velmora::LString& first, const Velmora::LString& second, unsigned long third) override;
    LAsError SetAudio(const LAsAudio& audio, unsigned long number) override;
    LAsError SetFirstPlay(const LAsProgram& program) override;
    LAsError SetJacketPicture(const LAsStream& picture) override;
    LAsError SetLanguageCode(unsigned short code) override;
    LAsError GetVideo(LAsBase::TranscodeQuality& quality, unsigned long& value, unsigned long which) override;
    // The engine gets the value as 32 bits, so larger values do not survive.
    LAsError SetVideo(LAsBase::TranscodeQuality quality, unsigned long value) override;
    LAsError GetError() override;
    LAsError GetErrorMessage(Velmora::LString& message) override;

    // The record set through SetImpl, zeroed by the constructor. The destructor clears it before
    // the watcher stops, so the watcher thread must not use it.
    const AS_Project* Handle() const { return static_cast<const AS_Project*>(GetCImpl()); }
    ProjectProgressCallback& Progress() { return *progress_; }

private:
    // Registered with the engine by address, so it has to stay in place for as long as the engine
    // project can report.
    std::unique_ptr<ProjectProgressCallback> progress_;
    std::unique_ptr<Velmora::LSignalEvent> stop_;
    // Declared last so that it is destroyed first if the constructor throws: it refers to the two
    // members above.
    std::unique_ptr<AsQueueWatcher> watcher_;
};
