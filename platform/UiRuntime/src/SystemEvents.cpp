// The system's events for the windows: the drive map watched each second of the clock, display size
// changes, power events, file drops, and the UI thread's look at the system while it pumps.
#include "UiRuntime/SystemEvents.h"

#include "Runtime.h"
#include "WindowTree.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include "os/Clock.h"
#include "os/DriveMap.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

namespace {

// What the watcher saw of each drive last time: present, and with a medium.
struct DriveState {
    // True when the drive had a mount point. A letter in the map with false here is a drive that
    // is present but empty; an absent drive has no entry.
    bool medium = false;
};

// `lock` guards the other fields. Window messages and the drop handler run after it is released,
// because they may call back into functions that take it, and std::mutex is not recursive.
struct Watcher {
    std::mutex lock;
    bool started = false;
    uint64_t second = 0; // the clock second of the last look
    std::map<char16_t, DriveState> drives;
    UiFileDropHandler dropHandler;
};

Watcher& TheWatcher() {
    // Never deleted, so it can still be used while static objects are being destroyed at exit.
    static Watcher* watcher = new Watcher;
    return *watcher;
}

std::map<char16_t, DriveState> CurrentDrives() {
    std::map<char16_t, DriveState> drives;
    for (const Os::DriveEntry& drive : Os::GetDrives()) {
        // Keeps the shift in UnitBit between 0 and 25; entries with other letters are not watched.
        if (drive.letter >= u'A' && drive.letter <= u'Z') {
            drives[drive.letter] = DriveState{!drive.mountPoint.empty()};
        }
    }
    return drives;
}

DWORD UnitBit(char16_t letter) {
    // A is bit 0, so C gives 4.
    return DWORD{1} << (letter - u'A');
}

void SendVolumeChange(WPARAM event, DWORD units, WORD flags) {
    // Lets LookAtDrives make its four calls without testing each mask.
    if (units == 0) {
        return;
    }
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, units, flags};
    for (HWND window : Ui::UiTopLevelWindows()) {
        SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
    }
}

// Compares the drive map with what was seen and tells the windows: removals first, then arrivals;
// media changes (DBTF_MEDIA) apart from drives coming and going.
void LookAtDrives(Watcher& watcher) {
    // The drives are read before the lock is taken, so a slow look does not hold up other users of
    // the watcher.
    std::map<char16_t, DriveState> now = CurrentDrives();
    DWORD gone = 0;
    DWORD mediaGone = 0;
    DWORD come = 0;
    DWORD mediaCome = 0;
    {
        std::lock_guard<std::mutex> guard(watcher.lock);
        for (const auto& [letter, before] : watcher.drives) {
            auto after = now.find(letter);
            // A drive that vanished is reported as gone only, not also as a lost medium. If C and
            // D had media and E had none, and now C has one, D is empty and F is new, then
            // mediaGone is 8 (D), gone is 16 (E) and come is 32 (F).
            if (after == now.end()) {
                gone |= UnitBit(letter);
            } else if (before.medium && !after->second.medium) {
                mediaGone |= UnitBit(letter);
            }
        }
        for (const auto& [letter, after] : now) {
            auto before = watcher.drives.find(letter);
            if (before == watcher.drives.end()) {
                come |= UnitBit(letter);
            } else if (!before->second.medium && after.medium) {
                mediaCome |= UnitBit(letter);
            }
        }
        // The new state is stored before anything is sent, so a change is reported once even if a
        // window's handler pumps messages.
        watcher.drives = std::move(now);
    }
    SendVolumeChange(DBT_DEVICEREMOVECOMPLETE, mediaGone, DBTF_MEDIA);
    SendVolumeChange(DBT_DEVICEREMOVECOMPLETE, gone, 0);
    SendVolumeChange(DBT_DEVICEARRIVAL, come, 0);
    SendVolumeChange(DBT_DEVICEARRIVAL, mediaCome, DBTF_MEDIA);
}

uint64_t ClockSecond() {
    return Os::MonotonicMilliseconds() / 1000;
}

thread_local bool t_looking = false;

} // namespace

namespace Ui {

// Returns a copy of the handles, so callers can send messages without holding the window system's
// lock. Windows of other threads are left out.
std::vector<HWND> UiTopLevelWindows() {
    std::vector<HWND> windows;
    WindowSystem& system = Windows();
    std::lock_guard<std::mutex> guard(system.lock);
    for (const auto& window : system.desktop->children) {
        if (IsOwnThread(*window)) {
            windows.push_back(HandleOf(*window));
        }
    }
    return windows;
}

void StartSystemSources() {
    Watcher& watcher = TheWatcher();
    std::map<char16_t, DriveState> drives = CurrentDrives();
    std::lock_guard<std::mutex> guard(watcher.lock);
    // The drives found at the start are the baseline and cause no arrival events.
    watcher.drives = std::move(drives);
    watcher.second = ClockSecond();
    watcher.started = true;
}

void StopSystemSources() {
    Watcher& watcher = TheWatcher();
    std::lock_guard<std::mutex> guard(watcher.lock);
    watcher.started = false;
    watcher.drives.clear();
}

void LookAtSystem() {
    if (t_looking || !IsUiThread()) {
        return; // a window's answer to an event pumps again: the look goes on where it was
    }
    t_looking = true;
    PollBackend();
    Watcher& watcher = TheWatcher();
    bool drives = false;
    {
        std::lock_guard<std::mutex> guard(watcher.lock);
        uint64_t second = ClockSecond();
        // Any change of the second leads to one look, however many seconds have passed; the
        // backend above is polled on each call that gets this far.
        if (watcher.started && second != watcher.second) {
            watcher.second = second;
            drives = true;
        }
    }
    if (drives) {
        LookAtDrives(watcher);
    }
    t_looking = false;
}

DWORD SystemWaitBound() {
    if (!IsUiThread()) {
        return INFINITE;
    }
    DWORD backend = BackendWaitBound();
    if (Os::IsClockSourceInstalled()) {
        return std::min<DWORD>(backend, 50); // the clock source moves only as its owner moves it
    }
    uint64_t now = Os::MonotonicMilliseconds();
    // Wakes the wait at the next whole second, when the drives are due: at 12345 ms this gives
    // 655. The result lies between 1 and 1000, so it does not turn the wait into a busy loop.
    return std::min<DWORD>(backend, static_cast<DWORD>(1000 - now % 1000));
}

void DropFiles(POINT point, const std::vector<std::u16string>& paths) {
    // Called from a copy outside the lock, so the handler may itself call SetUiFileDropHandler.
    UiFileDropHandler handler;
    {
        Watcher& watcher = TheWatcher();
        std::lock_guard<std::mutex> guard(watcher.lock);
        handler = watcher.dropHandler;
    }
    if (!handler) {
        return;
    }
    HWND window = WindowFromPoint(point);
    // The handler gets the top-level window under the point, not the child that was hit, or a null
    // handle when there is none.
    handler(window ? GetAncestor(window, GA_ROOT) : HWND(), point, paths);
}

} // namespace Ui

// Asks the windows in turn. The first to deny a suspend query ends the round: if the third denies,
// the first two are told PBT_APMQUERYSUSPENDFAILED and the later ones hear nothing. Answers to
// other events are ignored.
BOOL BroadcastPowerEvent(WPARAM event, LPARAM data) {
    if (!Ui::IsUiThread()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<HWND> windows = Ui::UiTopLevelWindows();
    for (size_t i = 0; i < windows.size(); ++i) {
        LRESULT answer = SendMessageW(windows[i], WM_POWERBROADCAST, event, data);
        if (event == PBT_APMQUERYSUSPEND && answer == BROADCAST_QUERY_DENY) {
            for (size_t j = 0; j < i; ++j) {
                SendMessageW(windows[j], WM_POWERBROADCAST, PBT_APMQUERYSUSPENDFAILED, 0);
            }
            return FALSE;
        }
    }
    return TRUE;
}

UiFileDropHandler SetUiFileDropHandler(UiFileDropHandler handler) {
    Watcher& watcher = TheWatcher();
    std::lock_guard<std::mutex> guard(watcher.lock);
    // The previous handler goes back to the caller, who can restore it later.
    return std::exchange(watcher.dropHandler, std::move(handler));
}

} // namespace Velmora
