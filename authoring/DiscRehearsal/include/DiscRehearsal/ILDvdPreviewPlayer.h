// ILDvdPreviewPlayer: the remote control of the disc preview.
#pragma once

#include "DiscRehearsal/DiscRehearsalExport.h"

#include "UiRuntime/Handles.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

// Plays the preview project in the preview window. Observers get LPreviewPlayerCommandResult
// records (as void*); a result 4 reports an error. The buttons act once the first Play has loaded
// the preview. The remote-control operations may be called from any thread; MouseMove, MouseClick,
// RefreshWindow and Idle come from the window's thread.
class DISCREHEARSAL_API ILDvdPreviewPlayer {
public:
    // The player lives as long as its owner; Release does nothing.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // The preview window, or none when it is destroyed.
    virtual void SetWindowHandle(HWND window) = 0;
    // Loads the preview the first time, then resumes; sends nothing.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void TopMenu() = 0;
    virtual void Menu() = 0;
    virtual void Up() = 0;
    virtual void Down() = 0;
    virtual void Left() = 0;
    virtual void Right() = 0;
    virtual void Enter() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    // Shown tracks in turn, then hidden.
    virtual void SwitchSubtitle() = 0;
    // Audio tracks in turn (not while stopped).
    virtual void SwitchAudio() = 0;
    // Client coordinates of the window.
    virtual void MouseMove(uint32_t x, uint32_t y) = 0;
    virtual void MouseClick(uint32_t x, uint32_t y) = 0;
    // After the window was resized.
    virtual void RefreshWindow() = 0;
    // Every 100 ms from the window's timer.
    virtual void Idle() = 0;

protected:
    ILDvdPreviewPlayer() = default;
    ILDvdPreviewPlayer(const ILDvdPreviewPlayer&) {}
    ILDvdPreviewPlayer& operator=(const ILDvdPreviewPlayer&) { return *this; }
    virtual ~ILDvdPreviewPlayer();
};

} // namespace Velmora
