// Navigator: the engine's player, a virtual DVD navigator that walks the project graph the way a
// disc player walks the built disc: first play, titles and chapters, slides, post links, menu
// buttons and the remote's title and root links, on a clock of its own.
#pragma once

#include "EngineModel.h"

#include <cstdint>

namespace Velmora::AsEngine {

// Player states (AS_Preview_GetState).
enum : int32_t { kPlayerNotLoaded = 1, kPlayerPlaying = 2, kPlayerPaused = 3, kPlayerStopped = 4 };

// The remote-control buttons of AS_Preview_Button. The numbers between them have no action.
enum : int32_t {
    kButtonDown = 2,
    kButtonEnter = 4,
    kButtonLeft = 5,
    kButtonMenu = 6,
    kButtonNext = 7,
    kButtonPause = 8,
    kButtonPlay = 9,
    kButtonPrevious = 10,
    kButtonRight = 12,
    kButtonStop = 13,
    kButtonTopMenu = 15,
    kButtonUp = 16
};

// How far one AS_Preview_Idle moves the clock: the host's window timer fires every 100 ms.
constexpr int64_t kIdleStepMilliseconds = 100;

// One player over one project. Every operation reads the project as it is now, so objects deleted
// while playing stop the player instead of being used. Failures throw AsFailure. Not thread-safe:
// the engine's lock serialises the calls.
class Navigator {
public:
    // `start` is the program the player starts with; none for the project's first play.
    explicit Navigator(ObjectRef start, uint16_t menuLanguage) : start_(start), menuLanguage_(menuLanguage) {}

    void SetArea(const AS_Rect& area) { area_ = area; }
    // Starts playing the start program (again, when loaded before).
    void Load(const ProjectModel& model);
    bool Loaded() const { return state_ != kPlayerNotLoaded; }
    // Moves the clock on by `milliseconds` while playing.
    void Advance(const ProjectModel& model, int64_t milliseconds);
    void PressButton(const ProjectModel& model, int32_t button);
    void MouseMove(const ProjectModel& model, uint32_t x, uint32_t y);
    void MouseClick(const ProjectModel& model, uint32_t x, uint32_t y);

    // Takes what a player of the built disc shows (the real back end's preview): its state, the program
    // and how far into it, so that the program and track queries answer for that program.
    void Follow(int32_t state, ObjectRef current, int64_t positionMilliseconds) {
        state_ = state;
        current_ = current;
        position_ = positionMilliseconds;
    }

    int32_t State(const ProjectModel& model);
    // What plays: a movie, slide show, menu or style menu; none while stopped or not loaded.
    ObjectRef Current(const ProjectModel& model);
    // Seconds into the current program; false when there is none.
    bool Position(const ProjectModel& model, double& seconds);
    // The chapter of a movie or the slide of a slide show, 1 the first.
    uint32_t ChapterNumber(const ProjectModel& model);
    // The selected button of a menu (1 the first; 0 none).
    uint32_t SelectedButton(const ProjectModel& model);

    uint8_t AudioTrack() const { return audio_; }
    void SetAudioTrack(const ProjectModel& model, uint8_t track);
    // The engine audio format (1 AC-3, 2 MPEG, 3 PCM) of the selected audio track.
    int32_t AudioFormat(const ProjectModel& model);
    bool SubpictureShown() const { return subpictureShown_; }
    void SetSubpictureShown(bool shown) { subpictureShown_ = shown; }
    uint8_t SubpictureTrack() const { return subpicture_; }
    void SetSubpictureTrack(const ProjectModel& model, uint8_t track);
    uint16_t MenuLanguage() const { return menuLanguage_; }
    void SetMenuLanguage(uint16_t language) { menuLanguage_ = language; }

private:
    const Program* Playing(const ProjectModel& model);
    void Jump(const ProjectModel& model, ObjectRef target);
    void StopPlaying();
    void EndOfProgram(const ProjectModel& model, const Program& program);
    void Activate(const ProjectModel& model, uint32_t button);
    void Move(const ProjectModel& model, int direction);
    void Skip(const ProjectModel& model, bool forward);
    ObjectRef RemoteLink(const ProjectModel& model, const Program* program, int key) const;
    uint32_t ButtonAt(const ProjectModel& model, uint32_t x, uint32_t y);
    void KeepTracksInRange(const ProjectModel& model, const Program& program);

    ObjectRef start_;
    ObjectRef current_;
    int32_t state_ = kPlayerNotLoaded;
    int64_t position_ = 0; // milliseconds into the current program
    uint32_t selected_ = 0;
    uint8_t audio_ = 0, subpicture_ = 0;
    bool subpictureShown_ = false;
    uint16_t menuLanguage_ = 0xFFFF;
    AS_Rect area_{};
};

} // namespace Velmora::AsEngine
