// Preview functions: players of a project or a program, each a navigator over the live project.
#include "Engine.h"
#include "Navigator.h"
#include "CallGate.h"

#include <cstring>
#include <map>

using namespace Velmora::AsEngine;

namespace {

struct PreviewRuntime {
    uint32_t projectId = 0;
    void* window = nullptr;
    Navigator navigator;
};

// The players by record number. Read and changed only inside AS_ calls, under the engine's lock.
// Numbers are never reused, so a deleted player's record stays refused.
struct PreviewTable {
    std::map<uint32_t, PreviewRuntime> players;
    uint32_t next = 1;
};

PreviewTable& Table() {
    static PreviewTable* table = new PreviewTable(); // outlives calls made during exit
    return *table;
}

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
    call.Project(&found->second.projectId);
    return found->second;
}

void Create(Call& call, ObjectRef start, AS_Preview* out) {
    Out(out);
    PreviewTable& table = Table();
    // Players of closed projects can never be used again.
    for (auto it = table.players.begin(); it != table.players.end();) {
        it = call.engine.projects.count(it->second.projectId) == 0 ? table.players.erase(it) : std::next(it);
    }
    const ProjectModel& model = *call.project->model;
    const uint32_t number = table.next++;
    table.players.emplace(number, PreviewRuntime{model.id, nullptr, Navigator(start, model.languageCode)});
    std::memcpy(out, &number, sizeof number);
}

// Runs `body` (PreviewRuntime&, ProjectModel&) on the player of `v`.
template <class F> AS_Error OnPlayer(const char* name, const AS_Preview* v, F&& body) {
    return Run(name, [&](Call& c) {
        PreviewRuntime& player = PlayerOf(c, v);
        body(player, *c.project->model);
    });
}

template <class F> AS_Error OnLoaded(const char* name, const AS_Preview* v, F&& body) {
    return OnPlayer(name, v, [&](PreviewRuntime& player, const ProjectModel& model) {
        FailIf(!player.navigator.Loaded(), AS_ERR_NOT_LOADED);
        body(player.navigator, model);
    });
}

} // namespace

extern "C" {

AS_Error AS_Project_CreatePreview(const AS_Project* p, AS_Preview* preview) {
    return Run("AS_Project_CreatePreview", [&](Call& c) {
        c.Project(p);
        Create(c, ObjectRef{}, preview);
    });
}

AS_Error AS_Program_CreatePreview(const AS_Program* a, AS_Preview* preview) {
    return Run("AS_Program_CreatePreview", [&](Call& c) {
        c.Get<Program>(a);
        Create(c, c.RefOf(a), preview);
    });
}

AS_Error AS_Preview_SetWindow(const AS_Preview* v, void* window, const AS_Rect* area) {
    if (area != nullptr) {
        ReportArguments("AS_Preview_SetWindow",
                        {static_cast<double>(area->top), static_cast<double>(area->left),
                         static_cast<double>(area->bottom), static_cast<double>(area->right)});
    }
    return OnPlayer("AS_Preview_SetWindow", v, [&](PreviewRuntime& player, const ProjectModel&) {
        FailIf(area == nullptr, AS_ERR_INVALID_ARGUMENT);
        player.navigator.SetArea(*area);
        player.window = window; // the picture goes nowhere: this engine's player is headless
    });
}

AS_Error AS_Preview_Load(const AS_Preview* v) {
    return OnPlayer("AS_Preview_Load", v,
                    [&](PreviewRuntime& player, const ProjectModel& model) { player.navigator.Load(model); });
}

AS_Error AS_Preview_Idle(const AS_Preview* v) {
    return OnPlayer("AS_Preview_Idle", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        player.navigator.Advance(model, kIdleStepMilliseconds);
    });
}

AS_Error AS_Preview_Button(const AS_Preview* v, int32_t button) {
    ReportArguments("AS_Preview_Button", {static_cast<double>(button)});
    return OnLoaded("AS_Preview_Button", v, [&](Navigator& navigator, const ProjectModel& model) {
        navigator.PressButton(model, button);
    });
}

AS_Error AS_Preview_MouseMove(const AS_Preview* v, uint32_t x, uint32_t y) {
    return OnLoaded("AS_Preview_MouseMove", v, [&](Navigator& navigator, const ProjectModel& model) {
        navigator.MouseMove(model, x, y);
    });
}

AS_Error AS_Preview_MouseClick(const AS_Preview* v, uint32_t x, uint32_t y) {
    return OnLoaded("AS_Preview_MouseClick", v, [&](Navigator& navigator, const ProjectModel& model) {
        navigator.MouseClick(model, x, y);
    });
}

AS_Error AS_Preview_GetState(const AS_Preview* v, int32_t* state) {
    return OnPlayer("AS_Preview_GetState", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(state) = player.navigator.State(model);
    });
}

AS_Error AS_Preview_GetPosition(const AS_Preview* v, AS_Time* position) {
    return OnPlayer("AS_Preview_GetPosition", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(position);
        double seconds = 0.0;
        FailIf(!player.navigator.Position(model, seconds), AS_ERR_NO_POSITION);
        PutTime(position, seconds);
    });
}

AS_Error AS_Preview_GetProgram(const AS_Preview* v, AS_Program* program) {
    return Run("AS_Preview_GetProgram", [&](Call& c) {
        PreviewRuntime& player = PlayerOf(c, v);
        Out(program);
        const ObjectRef current = player.navigator.Current(*c.project->model);
        FailIf(!current, AS_ERR_NOT_FOUND);
        c.Put(program, current);
    });
}

AS_Error AS_Preview_GetChapter(const AS_Preview* v, uint32_t* chapter) {
    return OnPlayer("AS_Preview_GetChapter", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(chapter);
        *chapter = player.navigator.ChapterNumber(model);
    });
}

AS_Error AS_Preview_GetAudioFormat(const AS_Preview* v, int32_t* format) {
    return OnPlayer("AS_Preview_GetAudioFormat", v, [&](PreviewRuntime& player, const ProjectModel& model) {
        Out(format);
        *format = player.navigator.AudioFormat(model);
    });
}

AS_Error AS_Preview_GetAudioTrack(const AS_Preview* v, uint8_t* track) {
    return OnPlayer("AS_Preview_GetAudioTrack", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(track) = player.navigator.AudioTrack();
    });
}

AS_Error AS_Preview_SetAudioTrack(const AS_Preview* v, uint8_t track) {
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
    return OnLoaded("AS_Preview_SetSubpictureEnable", v, [&](Navigator& navigator, const ProjectModel&) {
        navigator.SetSubpictureShown(enable != 0);
    });
}

AS_Error AS_Preview_GetSubpictureTrack(const AS_Preview* v, uint8_t* track) {
    return OnPlayer("AS_Preview_GetSubpictureTrack", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(track) = player.navigator.SubpictureTrack();
    });
}

AS_Error AS_Preview_SetSubpictureTrack(const AS_Preview* v, uint8_t track) {
    return OnLoaded("AS_Preview_SetSubpictureTrack", v, [&](Navigator& navigator, const ProjectModel& model) {
        navigator.SetSubpictureTrack(model, track);
    });
}

AS_Error AS_Preview_GetMenuLanguage(const AS_Preview* v, uint16_t* language) {
    return OnPlayer("AS_Preview_GetMenuLanguage", v, [&](PreviewRuntime& player, const ProjectModel&) {
        Out(language) = player.navigator.MenuLanguage();
    });
}

AS_Error AS_Preview_SetMenuLanguage(const AS_Preview* v, uint16_t language) {
    return OnPlayer("AS_Preview_SetMenuLanguage", v, [&](PreviewRuntime& player, const ProjectModel&) {
        player.navigator.SetMenuLanguage(language);
    });
}

AS_Error AS_Preview_Delete(const AS_Preview* v) {
    return Run("AS_Preview_Delete", [&](Call&) {
        // Also the player of a closed project goes.
        FailIf(Table().players.erase(NumberOf(v)) == 0, AS_ERR_INVALID_HANDLE);
    });
}

} // extern "C"
