// IBuildBackend: what turns a project snapshot into a disc image (folder or simulated drive volume).
#pragma once

#include "AuthoringEngine/AsEngine.h"
#include "EngineModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

struct BuildTarget {
    std::u16string folder; // the image folder, or the device's volume folder
    std::u16string volumeName;
    bool toDevice = false;
    bool eraseFirst = false; // device builds: the medium is erased first
    std::u16string logPath;  // the engine's log file (empty: none), for what child programs say
};

// The progress path of a build. Report answers true when the caller asked the build to stop.
class IBuildProgress {
public:
    virtual ~IBuildProgress() = default;
    virtual bool Report(double progress, const char16_t* stateText) = 0;
    // What a failing build says about its failure beyond the code (the file it could not read, ...).
    virtual void SetFailureDetail(const std::u16string& detail) { (void)detail; }
};

// A build back end. Build runs on the caller's thread without the engine's lock, over a snapshot of
// the project that nobody else changes. It answers AS_OK, AS_ERR_CANCELLED when a report answered
// true, or another code; on anything but AS_OK it leaves nothing of what it wrote.
class IBuildBackend {
public:
    virtual ~IBuildBackend() = default;
    virtual const char* Name() const = 0;
    virtual AS_Error Build(const ProjectModel& project, const BuildTarget& target,
                           IBuildProgress& progress) = 0;
};

// The state texts of a build of `project` to `target`, in build order.
std::vector<const char16_t*> StateTexts(const ProjectModel& project, const BuildTarget& target);

// The model back end: a manifest of the project and the DVD-ROM files.
std::unique_ptr<IBuildBackend> CreateModelBackend();
class SlidePlugins;
// The real back end: a DVD-Video folder (VIDEO_TS, AUDIO_TS) made with dvdauthor, and the DVD-ROM files.
// A slide show's transition of group 0, index i, is drawn by set i of `slidePlugins` (when given and
// it has one), any other as a crossfade.
std::unique_ptr<IBuildBackend> CreateRealBackend(std::shared_ptr<const SlidePlugins> slidePlugins = nullptr);

// Where the programs of `project` are on the disc the real back end builds of it: its titles by
// number (1 the first, across the title sets as the disc numbers them) and the style menu pages of
// the first title set's menus by their program chain (1 the first).
struct DiscMap {
    std::vector<ObjectRef> titles;
    std::map<uint32_t, ObjectRef> menuChains;
};
DiscMap MapBuiltDisc(const ProjectModel& project);

} // namespace Velmora::AsEngine
