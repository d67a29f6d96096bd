// A visible white top-level window for the controls' tests that keeps the messages it is told to
// listen for (with their parameters) and hands every other one to the default handling: the owner
// of a menu, the parent of a header.
#pragma once

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <algorithm>
#include <vector>

namespace Velmora::PkrControlsTest {

struct LoggedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const LoggedMessage&) const = default;
};

// The messages listened for, and those heard since the log was last cleared (one window at a time).
inline std::vector<UINT>& LoggedKinds() {
    static std::vector<UINT> kinds;
    return kinds;
}
inline std::vector<LoggedMessage>& MessageLog() {
    static std::vector<LoggedMessage> log;
    return log;
}

inline LRESULT MessageLogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::vector<UINT>& kinds = LoggedKinds();
    if (std::find(kinds.begin(), kinds.end(), message) != kinds.end()) {
        MessageLog().push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Made active and focused, listening for `kinds`; the log starts empty.
inline HWND MakeMessageLogWindow(std::vector<UINT> kinds, RECT place) {
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &MessageLogProcedure;
        windowClass.lpszClassName = u"PkrMessageLog";
        windowClass.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH).Value());
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered) {
        return HWND();
    }
    LoggedKinds() = std::move(kinds);
    MessageLog().clear();
    HWND window = CreateWindowExW(0, u"PkrMessageLog", u"Log", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  place.left, place.top, place.right - place.left, place.bottom - place.top,
                                  nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(window);
    SetFocus(window);
    return window;
}

} // namespace Velmora::PkrControlsTest
