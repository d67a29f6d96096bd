// What lets something drive the UI thread from outside its windows (a scripted test, a recorder of
// sessions): named modal loops, the moments a loop of the UI thread is idle, and the message boxes
// that announce themselves.
//
// A loop is idle when it is about to wait for its queue (GetMessageW, WaitMessage,
// MsgWaitForMultipleObjects(Ex) with a time-out) with nothing to handle. A loop that polls must wait
// so, not sleep, for a driver to see it idle.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Types.h"

#include <functional>
#include <string>
#include <vector>

namespace Velmora {

// Names a modal loop while it runs (a dialog's, a message box's, a move or size loop), so a driver
// or a diagnostic can tell where the UI thread waits.
class UIRUNTIME_API UiLoopScope {
public:
    explicit UiLoopScope(std::u16string name);
    ~UiLoopScope();
    UiLoopScope(const UiLoopScope&) = delete;
    UiLoopScope& operator=(const UiLoopScope&) = delete;
};
// The calling thread's named loops, outermost first.
UIRUNTIME_API std::vector<std::u16string> CurrentUiLoops();

// What a box shows.
struct UiBoxInfo {
    HWND window;
    std::u16string kind; // which box: "MessageBox", "AfxMessageBox", ...
    std::u16string text;
    std::u16string caption;
    UINT style = 0; // the MB_ style
};

class UiDriver {
public:
    virtual ~UiDriver() = default;
    // A loop of the UI thread has nothing to do. `again` is false the first time since the loop last
    // had work, true while it still has none (the loop asks again at least every 50 ms of wall time).
    // True when the driver gave the loop something to do (input, a call, a move of the clock): the
    // loop looks at its queue again before it waits.
    virtual bool OnLoopIdle(bool again) = 0;
    // A box announced itself; `end` ends it with an answer, as the box's own code may.
    virtual void OnBoxAnnounced(const UiBoxInfo& box, std::function<void(int answer)> end) = 0;
};

// Installs the driver of the calling thread's loops (null: none); answers the previous one. The
// driver must outlive its installation.
UIRUNTIME_API UiDriver* SetUiDriver(UiDriver* driver);
// A box calls this once it shows, before its loop runs; without a driver it does nothing.
UIRUNTIME_API void AnnounceBox(const UiBoxInfo& box, std::function<void(int answer)> end);

} // namespace Velmora
