// Engine: the authoring engine's process state and the frame every AS_ function runs in.
#pragma once

#include "AuthoringEngine/AsDeviceSource.h"
#include "AuthoringEngine/AsEngine.h"
#include "CallGate.h"
#include "EngineModel.h"
#include "IBuildBackend.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TImage;

namespace Velmora::AsEngine {

class SlidePlugins;

constexpr AS_Error AS_ERR_INTERNAL = 22;

// Thrown inside the engine to end a call with a code; never leaves an AS_ function.
struct AsFailure {
    AS_Error code;
};
[[noreturn]] inline void Fail(AS_Error code) {
    throw AsFailure{code};
}
inline void FailIf(bool condition, AS_Error code) {
    if (condition) {
        Fail(code);
    }
}

struct ProjectRuntime {
    std::unique_ptr<ProjectModel> model;
    AS_ProgressProc progress = nullptr;
    void* progressUserData = nullptr;
    AS_Error lastError = AS_OK;
    std::u16string lastErrorDetail; // what the last failure said beyond its code ("" for nothing)
    bool building = false;
};

struct DeviceRuntime {
    DeviceInfo device;
    uint32_t copyCount = 1, speed = 0;
    int32_t edit = 1;
    bool eject = false, erase = false, testMode = false, building = false;
    AS_Error lastError = AS_OK;
    // A drive of the burning SDK's table (0: a device of an installed device source) and its address.
    char driveLetter = 0;
    std::string driveAddress;
};

class Engine {
public:
    static Engine& Get();

    std::recursive_mutex mutex;
    bool initialized = false;
    std::u16string applicationName;
    std::u16string logPath;
    AS_AlertProc alertProc = nullptr;
    void* alertUserData = nullptr;
    AS_Error lastError = AS_OK;
    std::u16string lastErrorDetail;
    std::u16string pendingErrorDetail; // the detail of the failure the current call ends with
    uint32_t errorLanguage = 0;
    std::unique_ptr<IBuildBackend> backend;
    std::map<uint32_t, ProjectRuntime> projects;
    uint32_t nextProjectId = 1;
    std::vector<DeviceRuntime> devices;
    std::map<uint32_t, size_t> selections; // selection record -> device index
    uint32_t nextSelection = 1;
    std::vector<std::u16string> pluginTransitions;
    // The slide-show effect plug-ins the real back end loaded at AS_Init (null for the model one).
    std::shared_ptr<const SlidePlugins> slidePlugins;
    // The devices are the burning SDK's drive table until a device source is installed.
    bool driveTable = true;
    uint32_t sdkHandle = 0;          // the engine's SDK handle, 0 when it has none
    bool sdkOpenedHere = false;      // the engine opened the SDK and ends it when it quits
    std::vector<char> ejectedDrives; // pseudo-drives whose disc was ejected since the SDK opened

    // Writes one line to the engine's log file (when one is set).
    void LogLine(const std::u16string& line);
};

// The message text of an engine code.
const char16_t* ErrorMessage(AS_Error code);
// The message of a code with its detail: "<message> <detail>", or the message alone.
std::u16string ErrorMessage(AS_Error code, const std::u16string& detail);

// Reads an input string (kinds 1, 2 and 3, at most `length` units); a null record fails.
std::u16string ReadString(const AS_String* text);
// Writes an output string within the record's capacity (see AsEngine.h).
void WriteString(AS_String* out, std::u16string_view text);

// One AS_ call in progress: the engine under its lock, and the project the call is about.
class Call {
public:
    Call(Engine& owner, std::unique_lock<std::recursive_mutex>& lock) : engine(owner), lock_(lock) {}
    Engine& engine;
    ProjectRuntime* project = nullptr;

    ProjectRuntime& Project(const void* record);
    ProjectModel& Model(const void* record) { return *Project(record).model; }
    Object* Resolve(const void* record, size_t size);
    template <class T, class R> T& Get(const R* record) {
        FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
        T* object = dynamic_cast<T*>(Resolve(record, sizeof(R)));
        FailIf(object == nullptr, AS_ERR_WRONG_KIND);
        return *object;
    }
    // The reference a record names (checked live), for links between objects.
    template <class R> ObjectRef RefOf(const R* record) { return RefOf(record, sizeof(R)); }
    ObjectRef RefOf(const void* record, size_t size);
    // Writes the record of `ref` in the current project.
    template <class R> void Put(R* out, ObjectRef ref) { Put(out, sizeof(R), ref); }
    void Put(void* out, size_t size, ObjectRef ref);
    DeviceRuntime& Device(const AS_Device* record);
    // The reference of another object named by a record of the current project, checked to be a T.
    template <class T, class R> ObjectRef Link(const R* record) {
        FailIf(record == nullptr || project == nullptr, AS_ERR_INVALID_ARGUMENT);
        uint32_t id = 0;
        std::memcpy(&id, record, sizeof id);
        FailIf(id != project->model->id, AS_ERR_INVALID_ARGUMENT);
        const ObjectRef ref = RefOf(record, sizeof(R));
        FailIf(project->model->Find<T>(ref) == nullptr, AS_ERR_WRONG_KIND);
        return ref;
    }

    void Unlock() { lock_.unlock(); }
    void Relock() { lock_.lock(); }

private:
    std::unique_lock<std::recursive_mutex>& lock_;
};

template <class T> T& Out(T* pointer) {
    FailIf(pointer == nullptr, AS_ERR_INVALID_ARGUMENT);
    return *pointer;
}

inline double TimeOf(const AS_Time* time) {
    FailIf(time == nullptr, AS_ERR_INVALID_ARGUMENT);
    return time->value;
}
inline void PutTime(AS_Time* out, double seconds) {
    AS_Time& t = Out(out);
    t.unit = 1;
    t.reserved = 0;
    t.value = seconds;
}

namespace Detail {
AS_Error Finish(Engine& engine, const char* name, AS_Error code, ProjectRuntime* project,
                bool recordsError = true);
} // namespace Detail

// Runs `body` as the AS_ function `name`: under the engine's lock, past the call gate, with the
// initialisation check, and every failure turned into a code. A call that does not record its error
// (the message queries) leaves the last errors as they were.
template <class F> AS_Error Run(const char* name, F&& body, bool needsInit = true, bool recordsError = true) {
    Engine& engine = Engine::Get();
    std::unique_lock<std::recursive_mutex> lock(engine.mutex);
    AS_Error code = AS_OK;
    if (PassGate(name, code)) {
        return Detail::Finish(engine, name, code, nullptr);
    }
    Call call(engine, lock);
    try {
        FailIf(needsInit && !engine.initialized, AS_ERR_NOT_INITIALIZED);
        body(call);
    } catch (const AsFailure& failure) {
        code = failure.code;
    } catch (const std::bad_alloc&) {
        code = AS_ERR_OUT_OF_MEMORY;
    } catch (...) {
        code = AS_ERR_INTERNAL;
    }
    if (!lock.owns_lock()) {
        lock.lock();
    }
    return Detail::Finish(engine, name, code, call.project, recordsError);
}

// Times are compared with a tolerance of a millisecond: callers compute lengths from durations.
constexpr double kTimeTolerance = 0.001;

// The rules of the values the AS_ functions take, which a saved project is held to as well.
// A button or thumbnail rectangle inside the picture.
bool ValidButtonRect(const AS_Rect& rect);
// An audio setting: format 1 to 3, 1 to 8 channels.
bool ValidAudioSetting(const AS_Audio& audio);
// A video setting: quality code 0 to 63, at most 9.8 Mbit/s.
bool ValidVideoSetting(const AS_Video& video);
// The names of a transition group's transitions: 0 the host's plug-ins, 1 the crossfade; any other
// group fails with AS_ERR_INDEX_OUT_OF_RANGE.
std::vector<std::u16string> TransitionsOf(const std::vector<std::u16string>& plugins, uint32_t group);
// A path on the disc: relative, '/' separated ('\' is taken as '/'), no empty, "." or ".." parts;
// fails with AS_ERR_INVALID_ARGUMENT.
std::u16string DiscPath(const std::u16string& text, bool allowEmpty);

// Functions of the families implemented elsewhere in the engine.
// Imports a medium as a new session of `model` with its streams; a null reference when the file is
// no medium the engine knows. Fails with AS_ERR_FILE_NOT_FOUND for a missing file or a folder.
ObjectRef ImportSession(Engine& engine, ProjectModel& model, const std::u16string& path);
AS_Error ImportInto(Call& call, ProjectModel& model, const std::u16string& path, AS_Session* out);
// The audio and video settings a stream has when it is imported.
AS_Audio InitialAudio(const MediaFacts& facts);
AS_Video InitialVideo(const MediaFacts& facts);
uint64_t EstimateProgramBytes(const ProjectModel& model, ObjectRef program);
uint64_t EstimateProjectBytes(const ProjectModel& model);
void DeleteProgramObject(ProjectModel& model, ObjectRef ref);
// The style set of `folder` (made, and the folder too, when the project has none for it yet).
void LoadStyleFolder(ProjectModel& model, const std::u16string& folder);
double MovieDuration(const ProjectModel& model, const Program& program);
// The program's live tracks of one engine track type, in program order.
std::vector<ObjectRef> TracksOfType(const ProjectModel& model, const Program& program, int32_t type);
double SlideshowDuration(const ProjectModel& model, const Slideshow& show);
// The still picture at `path` opened by the picture library (not yet decoded); null when it is no
// picture the library knows.
std::unique_ptr<TImage> OpenStillPicture(const std::u16string& path);
AS_Error EraseDeviceVolume(const std::u16string& folder);
// The page (0 the first) of every link of a style menu: a page holds the style's capacity of content
// links, and a link with a page break ends its page; a navigation link is on the page where it is
// first shown (top and previous the first, next the last).
std::vector<uint32_t> StyleMenuPages(const ProjectModel& model, const StyleMenu& menu);

// One page of a style menu as a player shows it: the content links on the style's button places, in
// place order, then its navigation buttons in button order (previous, next, top). A navigation button
// shows a link of the style menu (`link`), or steps to the style menu's own page `toPage`.
struct StylePageStep {
    int32_t kind = AS_NAVIGATION_NONE;
    std::optional<size_t> link;
    uint32_t toPage = 0;
};
struct StylePage {
    std::vector<size_t> links;
    std::vector<StylePageStep> navigation;
};
struct StyleMenuLayout {
    std::vector<StylePage> pages; // at least one
    // Navigation links the style has no place for (or a second one of a kind), by link index.
    std::vector<size_t> unplaced;
};
StyleMenuLayout LayOutStyleMenu(const ProjectModel& model, const StyleMenu& menu);
// The word of a navigation kind: "top", "previous" or "next" (the style file's and the page's name of
// its button); null for AS_NAVIGATION_NONE.
const char16_t* NavigationKindName(int32_t kind);
// The navigation place of `kind` in `style` ("previous", "next", "top"), or null.
const StyleNavigation* NavigationPlace(const StyleDefinition& style, int32_t kind);

} // namespace Velmora::AsEngine
