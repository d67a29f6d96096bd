// Preview functions: players of a project or a program. With the model back end each is a navigator
// over the live project; with the real back end it plays the disc built of the project (DiscPreview),
// and its navigator follows what that player shows, for the program and track queries.
#include "CallGate.h"
#include "DiscPreview.h"
#include "Engine.h"
#include "NavigationCheck.h"
#include "Navigator.h"

#include "os/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

using namespace Velmora::AsEngine;

namespace {

// Keeps a process-wide table of players and serves the preview calls by finding one from the
// number in the caller's record. Calls on a player, except deletion, also make its project the
// call's project and work on the live model. Loading starts the navigator and, with the real back
// end, builds a disc player from a copy of the project. Once that exists, buttons, pointer and
// idle calls go to it, while queries for program, position and audio format first copy its place
// into the navigator. A host creates a player, loads it, calls idle regularly and deletes it at
// the end.
struct PreviewRuntime {
    // The project is held by number, not by pointer, so a project closed in the meantime is
    // noticed at the next lookup.
    uint32_t projectId = 0;
    void* window = nullptr;
    Navigator navigator;
    // A second copy of the navigator's area, because the disc player is handed it with each call
    // that draws or points.
    AS_Rect area{};
    // Empty before a load and with the model back end; the functions below choose their player by
    // testing it.
    std::unique_ptr<DiscPreview> disc; // the real back end's player, from its load
};

// The players by record number. Read and changed only inside AS_ calls, under the engine's lock.
// Numbers are never reused, so a deleted player's record stays refused.
struct PreviewTable {
    // Map nodes stay put, so a reference to one player survives adding or erasing others.
    std::map<uint32_t, PreviewRuntime> players;
    // Counting starts at 1, so a zero-filled record names no player.
    uint32_t next = 1;
};

PreviewTable& Table() {
    static PreviewTable* table = new PreviewTable(); // outlives calls made during exit
    return *table;
}

// The number is in the record's first bytes; memcpy reads it without assuming the record's
// alignment or type. A null record is an invalid argument, whereas a number not in the table is an
// invalid handle.
uint32_t NumberOf(const AS_Preview* record) {
    FailIf(record == nullptr, AS_ERR_INVALID_ARGUMENT);
    uint32_t number = 0;
    std::memcpy(&number, record, sizeof number);
    return number;
}

// The player of a record with its project made the call's project; a player whose project was
// closed is refused.
PreviewRuntime& PlayerOf(Call& call, const AS_Preview* record) {
    PreviewTable& table = Table();
    auto found = table.players.find(NumberOf(record));
    FailIf(found == table.players.end(), AS_ERR_INVALID_HANDLE);
    // Sets call.project, which the callers read straight after, so no model may be touched before
    // this line.
    call.Project(&found->second.projectId);
    return found->second;
}

// The caller must have set the call's project already. `start` is where the player begins; an
// empty one means the project's first play.
void Create(Call& call, ObjectRef start, AS_Preview* out) {
    Out(out);
    PreviewTable& table = Table();
    // Players of closed projects can never be used again.
    for (auto it = table.players.begin(); it != table.players.end();) {
        // Erasing a record also destroys its disc player. As this sweep runs only here, players of
        // closed projects stay in the table until the next creation or their own deletion.
        it = call.engine.projects.count(it->second.projectId) == 0 ? table.players.erase(it) : std::next(it);
    }
    const ProjectModel& model = *call.project->model;
    const uint32_t number = table.next++;
    table.players.emplace(number,
                          PreviewRuntime{model.id, nullptr, Navigator(start, model.languageCode), {}, {}});
    std::memcpy(out, &number, sizeof number);
}

// Runs `body` (PreviewRuntime&, ProjectModel&) on the player of `v`.
template <class F> AS_Error OnPlayer(const char* name, const AS_Preview* v, F&& body) {
    return Run(name, [&](Call& c) {
        PreviewRuntime& player = PlayerOf(c, v);
        body(player, *c.project->model);
    });
}

// The navigator told what the disc's player shows, when there is one.
Navigator& Followed(PreviewRuntime& player) {
    if (player.disc) {
        const DiscPlace place = player.disc->Place();
        player.navigator.Follow(place.state, place.program, place.positionMilliseconds);
    }
    return player.navigator;
}

template <class F> AS_Error OnLoaded(const char* name, const AS_Preview* v, F&& body) {
    return OnPlayer(name, v, [&](PreviewRuntime& player, const ProjectModel& model) {
        // The disc counts as loaded by itself, because Follow may have copied a not-loaded state
        // from it into the navigator.
        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
        body(Followed(player), model);
    });
}

// The private folder a preview disc is built in: below the project's work folder (the system's
// temporary folder when that is missing), readable by this user only. Answers its disc folder.
std::u16string MakePreviewFolder(const ProjectModel& model) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path parent = fs::path(Os::Utf16ToUtf8(model.workFolder));
    // The error_code forms keep a missing or unreadable folder from throwing, so it leads to the
    // temporary folder instead.
    if (model.workFolder.empty() || !fs::is_directory(parent, error)) {
        parent = fs::temp_directory_path(error);
    }
    std::string pattern = (parent / ".preview-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, so `pattern` must be writable and holds the
    // real path afterwards.
    FailIf(mkdtemp(pattern.data()) == nullptr,
           errno == ENOENT ? AS_ERR_FOLDER_NOT_FOUND : AS_ERR_WRITE_FAILED);
    // The inner folder is only named here, not created.
    return Os::Utf8ToUtf16((fs::path(pattern) / "disc").string());
}

// The buttons of AS_Preview_Button.
bool KnownButton(int32_t button) {
    switch (button) {
    case kButtonDown:
    case kButtonEnter:
    case kButtonLeft:
    case kButtonMenu:
    case kButtonNext:
    case kButtonPause:
    case kButtonPlay:
    case kButtonPrevious:
    case kButtonRight:
    case kButtonStop:
    case kButtonTopMenu:
    case kButtonUp:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

AS_Error AS_Project_CreatePreview(const AS_Project* p, AS_Preview* preview) {
    return Run("AS_Project_CreatePreview", [&](Call& c) {
        c.Project(p);
        // The empty reference selects the project's first play as the start.
        Create(c, ObjectRef{}, preview);
    });
}

AS_Error AS_Program_CreatePreview(const AS_Program* a, AS_Preview* preview) {
    return Run("AS_Program_CreatePreview", [&](Call& c) {
        // Called for its check and for setting the call's project, which Create relies on; the
        // program itself is not needed.
        c.Get<Program>(a);
        Create(c, c.RefOf(a), preview);
    });
}

AS_Error AS_Preview_SetWindow(const AS_Preview* v, void* window, const AS_Rect* area) {
    // Arguments are reported before the player is looked up, so they are reported for a refused
    // record too. The test only protects the reads below; a null area is refused further down.
    if (area != nullptr) {
        ReportArguments("AS_Preview_SetWindow",
                        {static_cast<double>(area->top), static_cast<double>(area->left),
                         static_cast<double>(area->bottom), static_cast<double>(area->right)});
    }
    return OnPlayer("AS_Preview_SetWindow", v, [&](PreviewRuntime& player, const ProjectModel&) {
        // Comes before any assignment, so a refused call keeps the earlier window and area.
        FailIf(area == nullptr, AS_ERR_INVALID_ARGUMENT);
        player.navigator.SetArea(*area);
        player.area = *area;
        player.window = window; // the model back end's player is headless
    });
}

AS_Error AS_Preview_Load(const AS_Preview* v) {
    return Run("AS_Preview_Load", [&](Call& c) {
        PreviewRuntime& player = PlayerOf(c, v);
        const ProjectModel& model = *c.project->model;
        // The navigator is loaded with either back end: it is the player itself for the model one,
        // and keeps the track choices for the real one.
        player.navigator.Load(model);
        FailIf(!c.engine.backend, AS_ERR_BACKEND);
        // The string_view makes this a comparison of text rather than of pointers.
        if (std::string_view(c.engine.backend->Name()) != "real") {
            return;
        }
        // The disc is built as a build would: a disc a person cannot play through is refused.
        const ProjectModel snapshot(model);
        if (const std::u16string fault = FindNavigationFault(snapshot); !fault.empty()) {
            // The detail must be stored first, since Fail leaves the function by throwing.
            c.engine.pendingErrorDetail = fault;
            Fail(AS_ERR_NAVIGATION);
        }
        // The old disc player is gone before the new one is made, so the two never exist together.
        // A project refused by the check above does not get this far and keeps its earlier disc.
        player.disc.reset(); // a load again starts from the first play
        const std::u16string folder = MakePreviewFolder(snapshot);
        c.engine.LogLine(u"Preview build started: " + folder);
        // The disc player gets a back end of its own, not the engine's.
        player.disc = std::make_unique<DiscPreview>(snapshot, CreateRealBackend(c.engine.slidePlugins), folder, c.engine.logPath);
        // A new disc player knows nothing of the navigator's subpicture choice, so it is handed
        // over at once.
        player.disc->SetSubpicture(player.navigator.SubpictureShown(), player.navigator.SubpictureTrack());
        ReportPreviewFolder(folder);
    });
}

AS_Error AS_Preview_Idle(const AS_Preview* v) {
    return OnPlayer("AS_Preview_Idle", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        if (!player.disc) {
            // The navigator has no other clock: ten calls make one second of playing, however far
            // apart they come.
            player.navigator.Advance(model, kIdleStepMilliseconds);
            return;
        }
        // The window is passed on as a 32-bit number, so the host must supply a handle that fits
        // in 32 bits.
        const AS_Error code = player.disc->Present(
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(player.window)), player.area);
        FailIf(code != AS_OK, code);
    });
}

AS_Error AS_Preview_Button(const AS_Preview* v, int32_t button) {
    ReportArguments("AS_Preview_Button", {static_cast<double>(button)});
    return OnPlayer("AS_Preview_Button", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        // Tested before the button number, so an unknown button on a player not yet loaded answers
        // not loaded.
        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
        if (!player.disc) {
            player.navigator.PressButton(model, button);
            return;
        }
        FailIf(!KnownButton(button), AS_ERR_NOT_SUPPORTED);
        player.disc->Press(button);
    });
}

AS_Error AS_Preview_MouseMove(const AS_Preview* v, uint32_t x, uint32_t y) {
    return OnPlayer("AS_Preview_MouseMove", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
        if (player.disc) {
            // The flag tells a move (false) from a click (true); the two functions otherwise send
            // the disc player the same things.
            player.disc->Pointer(false, x, y, player.area);
        } else {
            player.navigator.MouseMove(model, x, y);
        }
    });
}

AS_Error AS_Preview_MouseClick(const AS_Preview* v, uint32_t x, uint32_t y) {
    return OnPlayer("AS_Preview_MouseClick", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
        if (player.disc) {
            player.disc->Pointer(true, x, y, player.area);
        } else {
            player.navigator.MouseClick(model, x, y);
        }
    });
}

AS_Error AS_Preview_GetState(const AS_Preview* v, int32_t* state) {
    return OnPlayer("AS_Preview_GetState", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        // There is no loaded test, so the state can be asked for at any time, also before the
        // first load.
        Out(state) = player.disc ? player.disc->Place().state : player.navigator.State(model);
    });
}

AS_Error AS_Preview_GetPosition(const AS_Preview* v, AS_Time* position) {
    return OnPlayer("AS_Preview_GetPosition", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(position);
        double seconds = 0.0;
        // Fails when no program is current, as after a stop, instead of answering zero, which
        // would look like a start.
        FailIf(!Followed(player).Position(model, seconds), AS_ERR_NO_POSITION);
        PutTime(position, seconds);
    });
}

AS_Error AS_Preview_GetProgram(const AS_Preview* v, AS_Program* program) {
    // Uses Run directly because writing the program's record needs the call object, which OnPlayer
    // does not pass on.
    return Run("AS_Preview_GetProgram", [&](Call& c) {
        PreviewRuntime& player = PlayerOf(c, v);
        Out(program);
        const ObjectRef current = Followed(player).Current(*c.project->model);
        FailIf(!current, AS_ERR_NOT_FOUND);
        c.Put(program, current);
    });
}

AS_Error AS_Preview_GetChapter(const AS_Preview* v, uint32_t* chapter) {
    return OnPlayer("AS_Preview_GetChapter", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(chapter);
        if (player.disc) {
            // The disc's player knows the chapter of a title; a menu has none.
            const DiscPlace place = player.disc->Place();
            // Refuses both a place without a program and a program deleted from the project since
            // the disc was built. After that, a chapter of 0 is raised to 1.
            FailIf(!place.program || model.FindObject(place.program) == nullptr, AS_ERR_NOT_FOUND);
            *chapter = std::max<uint32_t>(place.chapter, 1);
            return;
        }
        *chapter = player.navigator.ChapterNumber(model);
    });
}

AS_Error AS_Preview_GetAudioFormat(const AS_Preview* v, int32_t* format) {
    return OnPlayer("AS_Preview_GetAudioFormat", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(format);
        *format = Followed(player).AudioFormat(model);
    });
}

AS_Error AS_Preview_GetAudioTrack(const AS_Preview* v, uint8_t* track) {
    return OnPlayer("AS_Preview_GetAudioTrack", v, [&](PreviewRuntime& player, const ProjectModel&) {
        // Read without following the disc, since Follow never changes the chosen track.
        Out(track) = player.navigator.AudioTrack();
    });
}

AS_Error AS_Preview_SetAudioTrack(const AS_Preview* v, uint8_t track) {
    // OnLoaded brings the navigator up to the disc's program before the track is set.
    return OnLoaded("AS_Preview_SetAudioTrack", v, [&](Navigator& navigator, const ProjectModel& model) {
        navigator.SetAudioTrack(model, track);
    });
}

AS_Error AS_Preview_GetSubpictureEnable(const AS_Preview* v, int32_t* enable) {
    return OnPlayer("AS_Preview_GetSubpictureEnable", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(enable) = player.navigator.SubpictureShown() ? 1 : 0;
    });
}

AS_Error AS_Preview_SetSubpictureEnable(const AS_Preview* v, int32_t enable) {
    return OnPlayer("AS_Preview_SetSubpictureEnable", v, [&](PreviewRuntime& player, const ProjectModel&) {
        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
        // Any non-zero value switches the subpicture on and is read back as 1.
        player.navigator.SetSubpictureShown(enable != 0);
        if (player.disc) {
            // The disc takes the switch and the track together, so the unchanged track is sent
            // along.
            player.disc->SetSubpicture(player.navigator.SubpictureShown(),
                                       player.navigator.SubpictureTrack());
        }
    });
}

AS_Error AS_Preview_GetSubpictureTrack(const AS_Preview* v, uint8_t* track) {
    return OnPlayer("AS_Preview_GetSubpictureTrack", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(track) = player.navigator.SubpictureTrack();
    });
}

AS_Error AS_Preview_SetSubpictureTrack(const AS_Preview* v, uint8_t track) {
    return OnPlayer("AS_Preview_SetSubpictureTrack", v,
                    [&](PreviewRuntime& player, const ProjectModel& model) {
                        FailIf(!player.navigator.Loaded() && !player.disc, AS_ERR_NOT_LOADED);
                        Followed(player).SetSubpictureTrack(model, track);
                        if (player.disc) {
                            // The track is read back from the navigator, so the disc gets what was
                            // accepted; if setting it throws, the disc is not told.
                            player.disc->SetSubpicture(player.navigator.SubpictureShown(),
                                                       player.navigator.SubpictureTrack());
                        }
                    });
}

AS_Error AS_Preview_GetMenuLanguage(const AS_Preview* v, uint16_t* language) {
    return OnPlayer("AS_Preview_GetMenuLanguage", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(language) = player.navigator.MenuLanguage();
    });
}

AS_Error AS_Preview_SetMenuLanguage(const AS_Preview* v, uint16_t language) {
    return OnPlayer("AS_Preview_SetMenuLanguage", v, [&](PreviewRuntime& player, const ProjectModel&) {
        // Needs no load, so a host can choose the language before playing starts.
        player.navigator.SetMenuLanguage(language);
    });
}

// Skips PlayerOf, which would refuse a closed project. Erasing destroys the navigator and disc
// player together, and deleting the same record twice fails because its number is not given out
// again.
AS_Error AS_Preview_Delete(const AS_Preview* v) {
    return Run("AS_Preview_Delete", [&](Call&) {
        // Also the player of a closed project goes.
        FailIf(Table().players.erase(NumberOf(v)) == 0, AS_ERR_INVALID_HANDLE);
    });
}

} // extern "C"
