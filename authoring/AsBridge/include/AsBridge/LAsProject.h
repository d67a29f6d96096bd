// LAsProject: one authoring-engine project as the suite sees it (made by LAsBasicFunction).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "AsBridge/LAsStep.h"
#include "CoreKit/LString.h"

class LAsAudio;
class LAsDDP;
class LAsDevice;
class LAsMenu;
class LAsMovie;
class LAsPreview;
class LAsProgram;
class LAsRemote;
class LAsRom;
class LAsSession;
class LAsSlideshow;
class LAsStream;
class LAsStyle;
class LAsStyleMenu;
class LAsStyleSet;

// The caller's build progress function: (progress 0.0 to 1.0, user data, the step as LAsStepID).
// Answering true asks the build to stop. Runs on the project's own watcher thread.
using ProgressFunction = bool (*)(double progress, const void* userData, unsigned long step);

// An engine project. Made by LAsBasicFunction::CreateProject or OpenProject; ended by Close (which
// deletes it) or by deleting it directly, which also clears the current-project record whichever
// project it names. Outputs are written only on success; every object handed out is a new wrapper
// the caller deletes. Failures are logged except those of the builds, SetVideo and
// SetProgressCallback. One thread at a time, apart from the progress path.
class ASBRIDGE_API LAsProject : public LAsBase {
public:
    enum Type : int { TYPE_DEFAULT = 0, TYPE_1 = 1, TYPE_2 = 2, TYPE_3 = 3 };
    enum TV : int { TV_NTSC = 0, TV_PAL = 1 };

    // Cleans up first when asked (that error wins), closes the engine project, then deletes this
    // object whatever the results.
    virtual LAsError Close(bool cleanUp) = 0;
    virtual LAsError BuildToDevice(const LAsDevice& device, const Velmora::LString& volumeName) = 0;
    virtual LAsError BuildToFolder(const Velmora::LString& folder, const Velmora::LString& volumeName) = 0;
    // Registers the progress path with the engine and keeps `function`; queued reports are dropped.
    virtual LAsError SetProgressCallback(ProgressFunction function, void* userData) = 0;
    // Forgets the function and drops queued reports; later reports of the engine are dropped too.
    virtual LAsError ResetProgressCallback() = 0;
    virtual LAsError CreateStyleMenu(const LAsStyle& style, LAsStyleMenu*& menu) = 0;
    // A new movie with `stream` appended untrimmed to its first video track. The movie is handed out
    // also when appending fails (that error is returned).
    virtual LAsError CreateMovie(const LAsStream& stream, LAsMovie*& movie) = 0;
    virtual LAsError CreateMovie(LAsMovie*& movie) = 0;
    virtual LAsError CreatePreview(LAsPreview*& preview) = 0;
    virtual LAsError CreateSlideshow(LAsSlideshow*& slideshow) = 0;
    virtual LAsError EstimateSize(unsigned long long& bytes) = 0;
    virtual LAsError GetAudio(LAsAudio& audio, unsigned long number) = 0;
    virtual LAsError GetDDP(LAsDDP*& ddp) = 0;
    virtual LAsError GetFirstPlay(LAsProgram*& program) = 0;
    virtual LAsError GetMenu(unsigned long index, LAsMenu*& menu) = 0;
    virtual LAsError GetMenuCount(unsigned long& count) = 0;
    virtual LAsError GetStyleMenu(unsigned long index, LAsStyleMenu*& menu) = 0;
    virtual LAsError GetStyleMenuCount(unsigned long& count) = 0;
    virtual LAsError GetMovie(unsigned long index, LAsMovie*& movie) = 0;
    virtual LAsError GetMovieCount(unsigned long& count) = 0;
    virtual LAsError GetNullProgram(LAsProgram*& program) = 0;
    virtual LAsError GetRemote(LAsRemote*& remote) = 0;
    virtual LAsError GetRom(LAsRom*& rom) = 0;
    virtual LAsError GetSlideshow(unsigned long index, LAsSlideshow*& slideshow) = 0;
    virtual LAsError GetSlideshowCount(unsigned long& count) = 0;
    virtual LAsError GetStyleSet(unsigned long index, LAsStyleSet*& set) = 0;
    virtual LAsError GetStyleSetCount(unsigned long& count) = 0;
    // Engine 2 gives PAL, anything else NTSC.
    virtual LAsError GetTV(TV& tv) = 0;
    // Engine 2 and 3 give 2 and 3, anything else TYPE_DEFAULT.
    virtual LAsError GetType(Type& type) = 0;
    // Imports a file; a fault inside the engine gives code 7 and the "Failed to import" line.
    virtual LAsError ImportMedia(const Velmora::LString& path, LAsSession*& session) = 0;
    virtual LAsError LoadStyleSets(const Velmora::LString& folder) = 0;
    virtual LAsError Save(const Velmora::LString& first, const Velmora::LString& second, unsigned long third) = 0;
    virtual LAsError SetAudio(const LAsAudio& audio, unsigned long number) = 0;
    virtual LAsError SetFirstPlay(const LAsProgram& program) = 0;
    virtual LAsError SetJacketPicture(const LAsStream& picture) = 0;
    virtual LAsError SetLanguageCode(unsigned short code) = 0;
    // Engine quality code 0 gives low, 63 high, any other middle.
    virtual LAsError GetVideo(LAsBase::TranscodeQuality& quality, unsigned long& value, unsigned long which) = 0;
    // Quality low, middle, high go as 0, 32, 63.
    virtual LAsError SetVideo(LAsBase::TranscodeQuality quality, unsigned long value) = 0;
    virtual LAsError GetError() = 0;
    virtual LAsError GetErrorMessage(Velmora::LString& message) = 0;

protected:
    ~LAsProject() override;
};
