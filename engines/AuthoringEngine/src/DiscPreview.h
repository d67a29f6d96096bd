// DiscPreview: the real back end's player. The project is built as a build would into a private
// folder on a thread of the player's own, which then plays the disc with libdvdnav and decodes its
// pictures and sub-pictures with libavcodec ahead of the player's clock (the sound is decoded and
// dropped). Each Present, one per AS_Preview_Idle on the window's thread, moves the clock 100 ms on
// and draws the picture due with its sub-picture and a menu's highlight composed over it, converted
// and scaled by libswscale into the window's area.
#pragma once

#include "AuthoringEngine/AsEngine.h"
#include "EngineModel.h"
#include "IBuildBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::AsEngine {

// What the player shows now.
struct DiscPlace {
    int32_t state = 2;    // the player states of AS_Preview_GetState: 2 playing, 3 paused, 4 stopped
    bool ready = false;   // the disc is built and open
    ObjectRef program;    // the title's or menu page's program, none while nothing is shown
    uint32_t chapter = 0; // the title's chapter (1 the first), 0 in a menu
    int64_t positionMilliseconds = 0; // of the picture shown, into its program
    AS_Error failure = AS_OK;         // why the player stopped for good
};

class DiscPreview {
public:
    // Starts building `snapshot` with `backend` into `folder` (the private folder's disc folder,
    // whose parent the player made and removes when it goes) and then playing it.
    DiscPreview(const ProjectModel& snapshot, std::unique_ptr<IBuildBackend> backend, std::u16string folder,
                std::u16string logPath);
    // Stops the thread (a build running is cancelled) and removes the private folder.
    ~DiscPreview();
    DiscPreview(const DiscPreview&) = delete;
    DiscPreview& operator=(const DiscPreview&) = delete;

    // A remote-control button (the numbers of AS_Preview_Button), carried out by the player's thread
    // before this returns; nothing before the disc is ready.
    void Press(int32_t button);
    // The pointer at window pixel (x, y) of `area`, moved or clicked.
    void Pointer(bool click, uint32_t x, uint32_t y, const AS_Rect& area);
    // Which sub-picture stream titles show (none when `shown` is false).
    void SetSubpicture(bool shown, uint8_t track);
    // Moves the clock 100 ms on (unless paused or stopped) and draws the picture due into `area` of
    // `window`. Answers the failure that stopped the player, else AS_OK.
    AS_Error Present(uint32_t window, const AS_Rect& area);
    DiscPlace Place() const;

    // What the player's thread and the window's thread share (DiscPreview.cpp).
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace Velmora::AsEngine
