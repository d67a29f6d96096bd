// Process functions: start and stop, the log file, alerts, errors, languages, devices, projects.
#include "Engine.h"
#include "SlidePlugins.h"
#include "ProjectFile.h"
#include "SdkDrives.h"

#include "CoreKit/LString.h"
#include "os/File.h"
#include "os/Text.h"

#include <cstdlib>

using namespace Velmora;
using namespace Velmora::AsEngine;

namespace {

// One entry pairs a display name with the two letters that AS_GetLanguageCode packs into a number.
struct Language {
    const char16_t* name;
    char first, second;
};
// The position in this table is the index callers pass to AS_GetLanguageName and
// AS_GetLanguageCode, so reordering entries changes what an index means to them. New entries
// belong at the end; kLanguageCount follows by itself.
constexpr Language kLanguages[] = {
    {u"English", 'e', 'n'}, {u"French", 'f', 'r'}, {u"German", 'd', 'e'},   {u"Spanish", 'e', 's'},
    {u"Italian", 'i', 't'}, {u"Dutch", 'n', 'l'},  {u"Japanese", 'j', 'a'}, {u"Chinese", 'z', 'h'},
};
constexpr uint32_t kLanguageCount = sizeof kLanguages / sizeof kLanguages[0];
constexpr const char16_t* kErrorLanguages[] = {u"English"};

// An empty path counts as no folder and is never looked up. GetFileInfo reports success as 0, so a
// path that cannot be read also gives false.
bool IsFolder(const std::u16string& path) {
    Os::FileInfo info;
    return !path.empty() && Os::GetFileInfo(path, info) == 0 && info.isFolder;
}

// Works on the text alone, without touching the disk: "a.log" gives ".", "/a.log" gives "/", and
// "/tmp/a.log" gives "/tmp". The root case is separate because cutting at position 0 would leave
// an empty string, which IsFolder rejects.
std::u16string ParentOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? u"." : slash == 0 ? u"/" : path.substr(0, slash);
}

// Picks the back end from an environment variable; unset, empty and "real" all mean the real one.
// The comparison is exact, so "Real" is refused. Only the real branch fills slidePlugins and
// pluginTransitions; the model branch leaves a list set by AS_Host_SetPluginTransitions in place.
std::unique_ptr<IBuildBackend> ChooseBackend(Engine& engine) {
    std::string name;
    if (const char* value = std::getenv("VELMORA_AUTHORING_BACKEND")) {
        name = value;
    }
    if (name.empty() || name == "real") {
        // The real back end draws a slide show's group-0 transitions with the effect plug-ins, whose
        // parameter sets fill the group.
        const std::u16string folder = SlidePlugins::DefaultFolder();
        // The plug-ins are shared between the engine and the back end, so neither depends on the
        // other being released first. The callback holds the engine by reference and prefixes each
        // line for the log.
        auto plugins = std::make_shared<const SlidePlugins>(
            folder, [&engine](const std::u16string& line) { engine.LogLine(u"AS_Init: " + line); });
        engine.slidePlugins = plugins;
        engine.pluginTransitions = plugins->Names();
        return CreateRealBackend(plugins);
    }
    if (name == "model") {
        return CreateModelBackend();
    }
    // Any other name is a mistake: the engine refuses to start rather than build something else
    // than was asked.
    engine.LogLine(u"AS_Init: build back end \"" + Os::Utf8ToUtf16(name) + u"\" is not available");
    // Fail has to leave the function by itself, as no back end is returned after it.
    Fail(AS_ERR_BACKEND);
}

} // namespace

extern "C" {

AS_Error AS_Init(const AS_String* applicationName) {
    return Run(
        "AS_Init",
        [&](Call& c) {
            const std::u16string name = ReadString(applicationName);
            // A repeated call succeeds without effect: the first application name and back end
            // stay until AS_Quit.
            if (c.engine.initialized) {
                return;
            }
            // The back end is chosen before any other field is set, so when ChooseBackend fails,
            // initialized stays false and a later AS_Init tries again.
            c.engine.backend = ChooseBackend(c.engine);
            c.engine.applicationName = name;
            c.engine.initialized = true;
            c.engine.LogLine(u"AS_Init: " + name + u", back end " +
                             Os::Utf8ToUtf16(c.engine.backend->Name()));
        },
        false);
}

AS_Error AS_Quit(void) {
    return Run("AS_Quit", [&](Call& c) {
        // All projects are checked before anything is released, so one that is still building
        // makes the call fail with the whole engine state intact.
        for (const auto& [id, project] : c.engine.projects) {
            FailIf(project.building, AS_ERR_BUSY);
        }
        c.engine.projects.clear();
        c.engine.selections.clear();
        CloseDriveTable(c.engine);
        c.engine.backend.reset();
        c.engine.slidePlugins.reset();
        c.engine.pluginTransitions.clear();
        c.engine.alertProc = nullptr;
        c.engine.alertUserData = nullptr;
        // The project and selection counters are not reset here, so ids handed out after a new
        // AS_Init do not repeat those of earlier handles. The log path is kept as well, which lets
        // the line below still be logged.
        c.engine.initialized = false;
        c.engine.LogLine(u"AS_Quit");
    });
}

AS_Error AS_SetLogFile(const AS_String* path) {
    return Run(
        "AS_SetLogFile",
        [&](Call& c) {
            const std::u16string file = ReadString(path);
            FailIf(file.empty(), AS_ERR_INVALID_ARGUMENT);
            // Only the parent folder has to exist; the log file itself may be new. A bare file
            // name is checked against the current folder.
            FailIf(!IsFolder(ParentOf(file)), AS_ERR_FOLDER_NOT_FOUND);
            c.engine.logPath = file;
            c.engine.LogLine(u"Log opened");
        },
        false);
}

AS_Error AS_SetAlertProc(AS_AlertProc proc, void* userData) {
    return Run("AS_SetAlertProc", [&](Call& c) {
        // The pair is stored unchecked. A null proc puts the engine back in the state that AS_Quit
        // leaves.
        c.engine.alertProc = proc;
        c.engine.alertUserData = userData;
    });
}

// The stored error is itself the return value, so this function takes the engine lock and asks the
// gate directly instead of going through Run. When the gate steps in, its injected code is
// returned in place of lastError.
AS_Error AS_GetError(void) {
    Engine& engine = Engine::Get();
    std::lock_guard<std::recursive_mutex> lock(engine.mutex);
    AS_Error injected = AS_OK;
    if (PassGate("AS_GetError", injected)) {
        return injected;
    }
    return engine.lastError;
}

AS_Error AS_GetErrorMessage(AS_String* message) {
    return Run(
        "AS_GetErrorMessage",
        [&](Call& c) { WriteString(message, ErrorMessage(c.engine.lastError, c.engine.lastErrorDetail)); },
        false, false);
}

AS_Error AS_GetErrorLanguageCount(uint32_t* count) {
    // This 1 must match the length of kErrorLanguages and the bounds in the next two functions; a
    // second language means changing all of them together.
    return Run(
        "AS_GetErrorLanguageCount", [&](Call&) { Out(count) = 1; }, false);
}

AS_Error AS_GetErrorLanguageName(uint32_t index, AS_String* name) {
    return Run(
        "AS_GetErrorLanguageName",
        [&](Call&) {
            FailIf(index >= 1, AS_ERR_INDEX_OUT_OF_RANGE);
            WriteString(name, kErrorLanguages[index]);
        },
        false);
}

AS_Error AS_SetErrorLanguage(uint32_t index) {
    return Run(
        "AS_SetErrorLanguage",
        [&](Call& c) {
            FailIf(index >= 1, AS_ERR_INDEX_OUT_OF_RANGE);
            c.engine.errorLanguage = index;
        },
        false);
}

AS_Error AS_GetLanguageCount(uint32_t* count) {
    return Run(
        "AS_GetLanguageCount", [&](Call&) { Out(count) = kLanguageCount; }, false);
}

AS_Error AS_GetLanguageName(uint32_t index, AS_String* name) {
    return Run(
        "AS_GetLanguageName",
        [&](Call&) {
            FailIf(index >= kLanguageCount, AS_ERR_INDEX_OUT_OF_RANGE);
            WriteString(name, kLanguages[index].name);
        },
        false);
}

AS_Error AS_GetLanguageCode(uint32_t index, uint16_t* code) {
    return Run(
        "AS_GetLanguageCode",
        [&](Call&) {
            FailIf(index >= kLanguageCount, AS_ERR_INDEX_OUT_OF_RANGE);
            // The first letter goes in the high byte and the second in the low byte: 'e' is 0x65
            // and 'n' is 0x6E, so English gives 0x656E.
            Out(code) = static_cast<uint16_t>((kLanguages[index].first << 8) | kLanguages[index].second);
        },
        false);
}

AS_Error AS_GetVersion(uint16_t* major, uint16_t* minor) {
    return Run(
        "AS_GetVersion",
        [&](Call&) {
            Out(major) = 1;
            Out(minor) = 0;
        },
        false);
}

AS_Error AS_GetDeviceCount(uint32_t* count) {
    return Run("AS_GetDeviceCount", [&](Call& c) {
        Out(count);
        // The device table is rebuilt here, so the count is current and indexes for
        // AS_SelectDevice should be taken from the latest call.
        RefreshDriveTable(c.engine);
        *count = static_cast<uint32_t>(c.engine.devices.size());
    });
}

AS_Error AS_SelectDevice(uint32_t index, AS_Device* device) {
    return Run("AS_SelectDevice", [&](Call& c) {
        Out(device);
        // The index is checked against the table as it stands; nothing is refreshed here, so
        // AS_GetDeviceCount has to come first.
        FailIf(index >= c.engine.devices.size(), AS_ERR_INDEX_OUT_OF_RANGE);
        const uint32_t id = c.engine.nextSelection++;
        // The handle carries a fresh id that maps to the table position. Selecting the same device
        // twice gives two separate ids.
        c.engine.selections[id] = index;
        std::memcpy(device->opaque, &id, sizeof id);
    });
}

AS_Error AS_CreateProject(const AS_String* workFolder, int32_t kind, int32_t tv, AS_Project* project) {
    return Run("AS_CreateProject", [&](Call& c) {
        Out(project);
        std::u16string folder = ReadString(workFolder);
        // Trailing slashes are dropped, so "/media/dvd//" becomes "/media/dvd". The size test
        // keeps "/" from turning into an empty path.
        while (folder.size() > 1 && folder.back() == u'/') {
            folder.pop_back();
        }
        FailIf(!IsFolder(folder), AS_ERR_FOLDER_NOT_FOUND);
        FailIf(kind < 1 || kind > 3 || (tv != 1 && tv != 2), AS_ERR_INVALID_ARGUMENT);
        auto model = std::make_unique<ProjectModel>();
        // The id is taken only after the checks above, so a rejected call uses up no number.
        model->id = c.engine.nextProjectId++;
        model->workFolder = folder;
        model->kind = kind;
        model->tv = tv;
        // Every new project starts with a null program and a remote of its own, and the model
        // keeps the references to both.
        auto null = std::make_unique<NullProgram>();
        null->programType = kProgramNull;
        model->nullProgram = model->Add(std::move(null));
        model->remote = model->Add(std::make_unique<Remote>());
        // The id is copied out first because the move on the next line leaves model empty.
        const uint32_t id = model->id;
        c.engine.projects[id].model = std::move(model);
        std::memcpy(project->opaque, &id, sizeof id);
        c.engine.LogLine(u"AS_CreateProject: " + folder);
    });
}

// Opens a project that AS_Project_Save wrote: its media are imported and its style folders loaded
// again, its DVD-ROM files looked up again; a work folder that is gone becomes the project file's.
AS_Error AS_OpenProject(const AS_String* first, const AS_String* second, AS_Project* project) {
    // The callbacks give the project reader access to folders, media and file sizes. They are
    // lambdas over this call, and the one for media holds c by reference, so the environment must
    // not outlive the call.
    return Run("AS_OpenProject", [&](Call& c) {
        const std::u16string folder = ReadString(first);
        const std::u16string name = ReadString(second);
        Out(project);
        const std::u16string path = ProjectFilePath(folder, name);
        ProjectFileEnvironment environment;
        environment.loadStyleFolder = [](ProjectModel& model, const std::u16string& styles) {
            FailIf(!IsFolder(styles), AS_ERR_FOLDER_NOT_FOUND); // an opened project makes no folders
            LoadStyleFolder(model, styles);
        };
        environment.importMedia = [&c](ProjectModel& model, const std::u16string& media) {
            return ImportSession(c.engine, model, media);
        };
        // A missing file or a folder gives false and leaves bytes untouched.
        environment.romFileSize = [](const std::u16string& source, uint64_t& bytes) {
            Os::FileInfo info;
            if (Os::GetFileInfo(source, info) != 0 || info.isFolder) {
                return false;
            }
            bytes = info.sizeBytes;
            return true;
        };
        // The reader gets the list as it is now, so a host that supplies its own names has to do
        // so before opening the project.
        environment.pluginTransitions = c.engine.pluginTransitions;
        // Reading comes before an id is taken and the project is registered, so a file that fails
        // to load adds nothing to the engine.
        std::unique_ptr<ProjectModel> model = ReadProjectFile(path, environment);
        if (!IsFolder(model->workFolder)) {
            model->workFolder = folder;
        }
        model->id = c.engine.nextProjectId++;
        const uint32_t id = model->id;
        c.engine.projects[id].model = std::move(model);
        std::memcpy(project->opaque, &id, sizeof id);
        c.engine.LogLine(u"AS_OpenProject: " + path);
    });
}

AS_Error AS_Host_SetPluginTransitions(const char16_t* const* names, uint32_t count) {
    return Run(
        "AS_Host_SetPluginTransitions",
        [&](Call& c) {
            // A null array is accepted only with a count of 0, which empties the list.
            FailIf(names == nullptr && count != 0, AS_ERR_INVALID_ARGUMENT);
            // The names are gathered in a local list and moved in at the end, so a null entry
            // halfway through leaves the previous list unchanged. A later AS_Init that picks the
            // real back end replaces the list with the plug-ins' names.
            std::vector<std::u16string> list;
            for (uint32_t i = 0; i < count; ++i) {
                FailIf(names[i] == nullptr, AS_ERR_INVALID_ARGUMENT);
                list.emplace_back(names[i]);
            }
            c.engine.pluginTransitions = std::move(list);
        },
        false);
}

} // extern "C"
