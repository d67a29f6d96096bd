// Pointer and key input: the events fed in (SendInput), the messages they become when the UI thread
// takes them, key states, double clicks, mouse tracking, translation to characters, DragDetect.
#include "UiRuntime/Input.h"

#include "InputQueue.h"
#include "KeyboardLayout.h"
#include "Runtime.h"
#include "ThreadQueue.h"
#include "WindowTree.h"

#include "UiRuntime/Driver.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Window.h"
#include "os/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Velmora {

namespace Ui {

namespace {

// Serves both GetDoubleClickTime and the test in PointerCandidate, where the limit is exclusive:
// 499 ms still counts, 500 does not.
constexpr UINT kDoubleClickTime = 500;
// A client message and its non-client one differ by this much (WM_MOUSEMOVE and WM_NCMOUSEMOVE, ...).
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

// The state of keys and buttons as the input fed in left it: bit 7 down, bit 0 toggled.
struct AsyncKeys {
    std::mutex lock;
    BYTE keys[256] = {};
};

AsyncKeys& Async() {
    static AsyncKeys* keys = new AsyncKeys;
    return *keys;
}

DWORD Tick() {
    return Os::GetTickCount();
}

bool IsDown(const BYTE* keys, UINT key) {
    return (keys[key & 0xFF] & 0x80) != 0;
}

// From 0x00 a press gives 0x81, a repeated press leaves 0x81, the release gives 0x01 and the next
// press 0x80.
void SetKey(BYTE* keys, UINT key, bool down) {
    BYTE& state = keys[key & 0xFF];
    if (down && !(state & 0x80)) {
        state ^= 0x01; // each press flips the toggle
    }
    state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
}

// A sided key moves its generic key too: that one is down while either side is.
void SetSidedKey(BYTE* keys, UINT sided, UINT generic, bool down) {
    SetKey(keys, sided, down);
    if (generic == sided) {
        return;
    }
    bool either = false;
    switch (generic) {
    case VK_SHIFT:
        either = IsDown(keys, VK_LSHIFT) || IsDown(keys, VK_RSHIFT);
        break;
    case VK_CONTROL:
        either = IsDown(keys, VK_LCONTROL) || IsDown(keys, VK_RCONTROL);
        break;
    case VK_MENU:
        either = IsDown(keys, VK_LMENU) || IsDown(keys, VK_RMENU);
        break;
    default:
        break;
    }
    SetKey(keys, generic, either);
}

WORD MouseKeys(const BYTE* keys) {
    WORD flags = 0;
    flags |= IsDown(keys, VK_LBUTTON) ? UINT{MK_LBUTTON} : 0u;
    flags |= IsDown(keys, VK_RBUTTON) ? UINT{MK_RBUTTON} : 0u;
    flags |= IsDown(keys, VK_MBUTTON) ? UINT{MK_MBUTTON} : 0u;
    flags |= IsDown(keys, VK_XBUTTON1) ? UINT{MK_XBUTTON1} : 0u;
    flags |= IsDown(keys, VK_XBUTTON2) ? UINT{MK_XBUTTON2} : 0u;
    flags |= IsDown(keys, VK_SHIFT) ? UINT{MK_SHIFT} : 0u;
    flags |= IsDown(keys, VK_CONTROL) ? UINT{MK_CONTROL} : 0u;
    return static_cast<WORD>(flags);
}

// Expects a client button message. Whatever is not left, right or middle counts as an X button,
// and `xButton` then decides which.
UINT ButtonKey(UINT message, WORD xButton) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return VK_MBUTTON;
    default:
        return xButton == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1;
    }
}

// Each coordinate is cut to 16 bits with its sign: -10 becomes the word 0xFFF6, which a receiver
// must read back as signed. Points left of or above the main screen depend on this.
LPARAM PointParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
}

RECT VirtualScreenRect() {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Puts the events into the UI thread's queue; a move right after a move replaces it.
void Push(ThreadQueue& queue, const std::vector<RawInput>& events) {
    std::lock_guard<std::mutex> guard(queue.lock);
    UINT bits = 0;
    for (const RawInput& event : events) {
        if (event.kind == RawInput::Kind::Move && !queue.raw.empty() &&
            queue.raw.back().kind == RawInput::Kind::Move) {
            queue.raw.back() = event;
        } else {
            queue.raw.push_back(event);
        }
        // Wheel events wake the queue as mouse buttons, having no bit of their own here.
        bits |= event.kind == RawInput::Kind::Key    ? QS_KEY
                : event.kind == RawInput::Kind::Move ? QS_MOUSEMOVE
                                                     : QS_MOUSEBUTTON;
    }
    if (bits) {
        queue.Notify(bits);
    }
}

// One MOUSEINPUT can hold a move, several buttons and a wheel turn. They are added in that order,
// so presses and turns carry the position after the move.
void AddMouse(const MOUSEINPUT& input, std::vector<RawInput>& events) {
    AsyncKeys& async = Async();
    std::lock_guard<std::mutex> guard(async.lock);
    DWORD time = input.time ? input.time : Tick();
    RawInput base;
    base.time = time;
    base.extra = input.dwExtraInfo;
    if (input.dwFlags & MOUSEEVENTF_MOVE) {
        POINT at = CursorPosition();
        RECT screen = VirtualScreenRect();
        if (input.dwFlags & MOUSEEVENTF_ABSOLUTE) {
            RECT area = (input.dwFlags & MOUSEEVENTF_VIRTUALDESK)
                            ? screen
                            : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            // Absolute coordinates run over 65536 steps: 32768 on a 1920 wide area gives 960. The
            // product is made in 64 bits so that large inputs don't overflow.
            at.x = area.left +
                   static_cast<LONG>(static_cast<long long>(input.dx) * (area.right - area.left) / 65536);
            at.y = area.top +
                   static_cast<LONG>(static_cast<long long>(input.dy) * (area.bottom - area.top) / 65536);
        } else {
            at.x += input.dx;
            at.y += input.dy;
        }
        // std::clamp needs a lower bound that is not above the upper one; the inner max ensures
        // that even for a screen of size 0.
        at.x = std::clamp(at.x, screen.left, std::max(screen.left, screen.right - 1));
        at.y = std::clamp(at.y, screen.top, std::max(screen.top, screen.bottom - 1));
        SetCursorPosition(at);
        RawInput move = base;
        move.kind = RawInput::Kind::Move;
        move.point = at;
        move.keys = MouseKeys(async.keys);
        events.push_back(move);
    }
    struct ButtonFlag {
        DWORD flag;
        UINT message;
        bool down;
    };
    static constexpr ButtonFlag kButtons[] = {
        {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, true},   {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, false},
        {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, true},  {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, false},
        {MOUSEEVENTF_MIDDLEDOWN, WM_MBUTTONDOWN, true}, {MOUSEEVENTF_MIDDLEUP, WM_MBUTTONUP, false},
        {MOUSEEVENTF_XDOWN, WM_XBUTTONDOWN, true},      {MOUSEEVENTF_XUP, WM_XBUTTONUP, false},
    };
    for (const ButtonFlag& button : kButtons) {
        if (!(input.dwFlags & button.flag)) {
            continue;
        }
        RawInput event = base;
        event.kind = RawInput::Kind::Button;
        event.point = CursorPosition();
        event.button = button.message;
        event.down = button.down;
        event.xButton = (button.message == WM_XBUTTONDOWN || button.message == WM_XBUTTONUP)
                            ? static_cast<WORD>(input.mouseData == XBUTTON2 ? XBUTTON2 : XBUTTON1)
                            : 0;
        // The state changes before `keys` is read, so a press message shows its own button as down
        // and a release shows it as up.
        SetKey(async.keys, ButtonKey(button.message, event.xButton), button.down);
        event.keys = MouseKeys(async.keys);
        events.push_back(event);
    }
    for (DWORD flag : {MOUSEEVENTF_WHEEL, MOUSEEVENTF_HWHEEL}) {
        if (!(input.dwFlags & flag)) {
            continue;
        }
        RawInput event = base;
        event.kind = flag == MOUSEEVENTF_WHEEL ? RawInput::Kind::Wheel : RawInput::Kind::HorizontalWheel;
        event.point = CursorPosition();
        // The wheel amount is signed though mouseData is not: a turn of -120 arrives as 0xFFFFFF88
        // and becomes -120 again.
        event.delta = static_cast<int32_t>(input.mouseData);
        event.keys = MouseKeys(async.keys);
        events.push_back(event);
    }
}

void AddKey(const KEYBDINPUT& input, std::vector<RawInput>& events) {
    AsyncKeys& async = Async();
    std::lock_guard<std::mutex> guard(async.lock);
    RawInput event;
    event.kind = RawInput::Kind::Key;
    event.time = input.time ? input.time : Tick();
    event.extra = input.dwExtraInfo;
    event.down = !(input.dwFlags & KEYEVENTF_KEYUP);
    // A release sets bit 30, the key was down before, and bit 31, it is going up.
    LPARAM transition = event.down ? 0 : (LPARAM(1) << 30) | (LPARAM(1) << 31);
    // A character sent directly is no physical key: it travels as VK_PACKET with its UTF-16 unit
    // and leaves the key states alone.
    if (input.dwFlags & KEYEVENTF_UNICODE) {
        event.key = VK_PACKET;
        event.unit = static_cast<char16_t>(input.wScan);
        event.keyData = 1 | transition;
        events.push_back(event);
        return;
    }
    bool extended = (input.dwFlags & KEYEVENTF_EXTENDEDKEY) != 0;
    UINT key = (input.dwFlags & KEYEVENTF_SCANCODE) ? 0 : input.wVk;
    KeyFacts facts = KeyFactsOf(key, input.wScan, extended);
    // A key that KeyFactsOf can't place makes no event, yet SendInput still counts it as taken.
    if (facts.sided == 0) {
        return;
    }
    // Read before the state changes; it tells a repeat, which sets bit 30, from a first press.
    bool wasDown = IsDown(async.keys, facts.sided);
    SetSidedKey(async.keys, facts.sided, facts.generic, event.down);
    bool alt = IsDown(async.keys, VK_MENU);
    bool control = IsDown(async.keys, VK_CONTROL);
    event.key = facts.generic;
    event.sidedKey = facts.sided;
    // Alt makes a system key unless Control is down too, and F10 is one regardless. When Alt
    // itself is released, `alt` is already false, so the test for VK_MENU keeps that release a
    // system key as well.
    event.system = (!control && (alt || facts.generic == VK_MENU)) || facts.generic == VK_F10;
    // Pressing a key with scan code 0x1E gives 0x001E0001, its release 0xC01E0001, and with Alt
    // held bit 29 is added.
    event.keyData = 1 | (static_cast<LPARAM>(facts.scan & 0xFF) << 16) |
                    (facts.extended ? LPARAM(1) << 24 : 0) | (alt ? LPARAM(1) << 29 : 0) |
                    ((event.down && wasDown) ? LPARAM(1) << 30 : 0) | transition;
    events.push_back(event);
}

// A message a fed-in event would be, for its window.
struct Candidate {
    std::shared_ptr<Window> window;
    MSG msg{};
    LRESULT hit = HTCLIENT;
    UINT clientMessage = 0; // the client message of a pointer event, also on the frame
    bool doubleClick = false;
    bool captured = false;
};

// Null for handle 0, for a window that is gone and for one of another thread, so stale handles in
// the input state simply count as unset.
std::shared_ptr<Window> LiveOwn(uint32_t handle) {
    std::shared_ptr<Window> window = handle ? FindLiveWindow(handle) : nullptr;
    return window && IsOwnThread(*window) ? window : nullptr;
}

std::shared_ptr<Window> KeyTarget(const InputState& state) {
    std::shared_ptr<Window> focus = LiveOwn(state.focus);
    return focus ? focus : LiveOwn(state.active);
}

// Finds the window for a pointer event and the message it would be; false when there is no window.
// The message may be 0, which means that the window gets WM_SETCURSOR but no mouse message.
bool PointerCandidate(ThreadQueue& queue, const RawInput& event, Candidate& c) {
    InputState& state = queue.input;
    POINT point = event.point;
    if (event.kind == RawInput::Kind::Wheel || event.kind == RawInput::Kind::HorizontalWheel) {
        // The wheel goes to the focus or else the active window, not to the one under the pointer,
        // and its point stays in screen coordinates.
        c.window = KeyTarget(state);
        if (!c.window) {
            return false;
        }
        c.clientMessage = event.kind == RawInput::Kind::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        c.msg = MSG{HandleOf(*c.window),
                    c.clientMessage,
                    MAKEWPARAM(event.keys, static_cast<WORD>(static_cast<int16_t>(event.delta))),
                    PointParam(point.x, point.y),
                    event.time,
                    point};
        return true;
    }
    c.clientMessage = event.kind == RawInput::Kind::Move ? static_cast<UINT>(WM_MOUSEMOVE) : event.button;
    std::shared_ptr<Window> capture = LiveOwn(state.capture);
    // With capture there is no hit test: the window gets client messages even for points outside
    // it, with coordinates that can be negative.
    if (capture) {
        c.window = capture;
        c.hit = HTCLIENT;
        c.captured = true;
    } else {
        PointerTarget target = FindPointerTarget(point);
        if (!target.window) {
            return false;
        }
        c.window = target.window;
        c.hit = target.hit;
    }
    HWND handle = HandleOf(*c.window);
    UINT message = c.clientMessage;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    if (c.hit == HTERROR) {
        message = 0; // a disabled window: only WM_SETCURSOR
    } else if (c.hit == HTCLIENT) {
        POINT client = point;
        ScreenToClient(handle, &client);
        wParam = event.keys;
        lParam = PointParam(client.x, client.y);
    } else {
        // WM_LBUTTONDOWN 0x201 less 0x160 is 0xA1, WM_NCLBUTTONDOWN. Frame messages carry the hit
        // code in wParam and screen coordinates in lParam.
        message -= kNonClientOffset;
        wParam = static_cast<WPARAM>(c.hit);
        lParam = PointParam(point.x, point.y);
    }
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP || message == WM_NCXBUTTONDOWN ||
        message == WM_NCXBUTTONUP) {
        // The low word stays as set above, key flags or hit code; which X button it was goes into
        // the high word.
        wParam = MAKEWPARAM(LOWORD(wParam), event.xButton);
    }
    if (message != 0 && event.kind == RawInput::Kind::Button && event.down) {
        UINT classStyle = c.window->windowClass ? c.window->windowClass->style : 0;
        int halfWidth = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        int halfHeight = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The frame gives double clicks to any class, the client area just with CS_DBLCLKS. The
        // unsigned difference of times also holds when the tick count wraps round. With a double
        // click width of 4 the second press must be less than 2 pixels away.
        c.doubleClick = (c.hit != HTCLIENT || (classStyle & CS_DBLCLKS)) && state.clickMessage == message &&
                        state.clickWindow == c.window->handle &&
                        event.time - state.clickTime < kDoubleClickTime &&
                        std::abs(point.x - state.clickPoint.x) < halfWidth &&
                        std::abs(point.y - state.clickPoint.y) < halfHeight;
        if (c.doubleClick) {
            // The step from press to double click is 2 for each button, on the client area and on
            // the frame: 0x201 to 0x203, 0xA1 to 0xA3.
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        }
    }
    c.msg = MSG{handle, message, wParam, lParam, event.time, point};
    return true;
}

// The cursor position is the one at the time of taking, as key events store none.
bool KeyCandidate(ThreadQueue& queue, const RawInput& event, Candidate& c) {
    c.window = LiveOwn(queue.input.focus);
    bool system = event.system;
    if (!c.window) {
        c.window = LiveOwn(queue.input.active);
        system = true; // with no focus the active window gets system keys
    }
    if (!c.window) {
        return false;
    }
    UINT message = event.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    WPARAM wParam = event.key == VK_PACKET ? MAKEWPARAM(VK_PACKET, event.unit) : event.key;
    c.msg = MSG{HandleOf(*c.window), message, wParam, event.keyData, event.time, CursorPosition()};
    return true;
}

// WH_MOUSE or WH_KEYBOARD: true when a hook swallowed the message.
bool Swallowed(const RawInput& event, const Candidate& c, bool remove) {
    int code = remove ? HC_ACTION : HC_NOREMOVE;
    if (event.kind == RawInput::Kind::Key) {
        if (!HasHooks(WH_KEYBOARD)) {
            return false;
        }
        WPARAM key = event.key == VK_PACKET ? MAKEWPARAM(VK_PACKET, event.unit) : event.key;
        return CallHooks(WH_KEYBOARD, code, key, event.keyData) != 0;
    }
    if (!HasHooks(WH_MOUSE)) {
        return false;
    }
    MOUSEHOOKSTRUCT hook{c.msg.pt, c.msg.hwnd, static_cast<UINT>(c.hit), event.extra};
    return CallHooks(WH_MOUSE, code, c.msg.message, reinterpret_cast<LPARAM>(&hook)) != 0;
}

// The queue was unlocked since the event was copied, and hooks or window procedures may have run,
// so the index is checked again.
void Drop(ThreadQueue& queue, size_t index) {
    std::lock_guard<std::mutex> guard(queue.lock);
    if (index < queue.raw.size()) {
        queue.raw.erase(queue.raw.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// WM_PARENTNOTIFY for a press in a child's client area, up the chain of parents.
void NotifyParentsOfPress(const std::shared_ptr<Window>& window, UINT message, WORD xButton, POINT screen) {
    for (std::shared_ptr<Window> at = window; at;) {
        if (!(at->style & WS_CHILD) || (at->exStyle & WS_EX_NOPARENTNOTIFY)) {
            return;
        }
        std::shared_ptr<Window> parent;
        {
            // The lock covers just the look at the parent. It must be free before SendMessageW,
            // whose receiver may itself use the window tree.
            std::lock_guard<std::mutex> guard(Windows().lock);
            parent = at->parent && !at->parent->root ? FindLiveWindow(at->parent->handle) : nullptr;
        }
        if (!parent) {
            return;
        }
        // The screen point is converted anew for every parent, as each expects its own client
        // coordinates.
        POINT client = screen;
        ScreenToClient(HandleOf(*parent), &client);
        SendMessageW(HandleOf(*parent), WM_PARENTNOTIFY, MAKEWPARAM(message, xButton),
                     PointParam(client.x, client.y));
        at = parent;
    }
}

// Mouse leave and hover for a pointer message about to be handed out.
void Track(ThreadQueue& queue, const Candidate& c) {
    InputState& state = queue.input;
    if (!state.tracked) {
        return;
    }
    bool nonClient = (state.trackFlags & TME_NONCLIENT) != 0;
    bool inside =
        c.window && c.window->handle == state.tracked && (nonClient ? c.hit != HTCLIENT : c.hit == HTCLIENT);
    if (!inside) {
        uint32_t left = state.tracked;
        bool leave = (state.trackFlags & TME_LEAVE) != 0;
        // The request is cleared before the message is posted: a leave ends the tracking, and the
        // window must ask again.
        state.tracked = 0;
        state.trackFlags = 0;
        state.hoverDue = UINT64_MAX;
        if (leave) {
            PostMessageW(HWND(left), nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        }
        return;
    }
    if (state.trackFlags & TME_HOVER) {
        UINT width = 4;
        UINT height = 4;
        SystemParametersInfoW(SPI_GETMOUSEHOVERWIDTH, 0, &width, 0);
        SystemParametersInfoW(SPI_GETMOUSEHOVERHEIGHT, 0, &height, 0);
        // Small movements don't restart the hover time. With a width of 4, moving 2 pixels from
        // the hover point is tolerated and 3 sets a new point and a new deadline.
        if (std::abs(c.msg.pt.x - state.hoverPoint.x) > static_cast<int>(width / 2) ||
            std::abs(c.msg.pt.y - state.hoverPoint.y) > static_cast<int>(height / 2)) {
            state.hoverPoint = c.msg.pt;
            state.hoverDue = Os::MonotonicMilliseconds() + state.hoverTime;
        }
    }
}

// What taking a pointer message does before it is handed out; false when it is eaten.
bool AcceptPointer(ThreadQueue& queue, const RawInput& event, Candidate& c) {
    InputState& state = queue.input;
    bool press = event.kind == RawInput::Kind::Button && event.down;
    bool wheel = event.kind == RawInput::Kind::Wheel || event.kind == RawInput::Kind::HorizontalWheel;
    if (press && c.msg.message != 0) {
        if (c.doubleClick) {
            // Forgetting the click after a double click makes the third press of a quick series a
            // plain press again.
            state.clickMessage = 0;
        } else {
            state.clickMessage = c.msg.message;
            state.clickWindow = c.window->handle;
            state.clickTime = event.time;
            state.clickPoint = event.point;
        }
    }
    if (event.kind == RawInput::Kind::Button) {
        // Set before any message is sent, so GetKeyState in the handlers below already shows the
        // button's new state.
        SetKey(state.keys, ButtonKey(event.button, event.xButton), event.down);
        if (event.down) {
            // A button press cancels the pending menu key, as another key does in AcceptKey.
            state.menuKey = 0;
        }
    }
    // Wheel messages skip activation, the cursor and mouse tracking.
    if (wheel) {
        return true;
    }
    if (press && c.hit == HTCLIENT && !c.captured) {
        NotifyParentsOfPress(c.window, event.button, event.xButton, event.point);
    }
    // A disabled window's event has message 0. It goes through the steps below, so the cursor is
    // set, but is not handed out.
    bool eat = c.msg.message == 0;
    if (press && !c.captured && c.hit != HTERROR && IsWindow(c.msg.hwnd)) {
        HWND top = GetAncestor(c.msg.hwnd, GA_ROOT);
        // A window whose top window is already active is not asked. Otherwise its answer to
        // WM_MOUSEACTIVATE decides two things apart: whether to activate and whether the press is
        // eaten. An answer of 0 activates and does not eat.
        if (top && top.Value() != state.active) {
            LRESULT answer = SendMessageW(c.msg.hwnd, WM_MOUSEACTIVATE, top.Value(),
                                          MAKELPARAM(static_cast<WORD>(c.hit), c.clientMessage));
            eat = eat || answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
            // Looked up after the message, because its handler may have destroyed the top window.
            std::shared_ptr<Window> topWindow = LiveOwn(top.Value());
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT || answer == 0) && topWindow &&
                CanActivate(*topWindow)) {
                Activate(topWindow, WA_CLICKACTIVE);
            }
        }
    }
    if (!c.captured && IsWindow(c.msg.hwnd)) {
        SendMessageW(c.msg.hwnd, WM_SETCURSOR, c.msg.hwnd.Value(),
                     MAKELPARAM(static_cast<WORD>(c.hit), c.clientMessage));
    }
    Track(queue, c);
    return !eat && IsWindow(c.msg.hwnd);
}

bool AcceptKey(ThreadQueue& queue, const RawInput& event, const Candidate& c) {
    if (event.down && event.key != queue.input.menuKey) {
        queue.input.menuKey = 0; // another key between the menu key's press and its release
    }
    if (event.key != VK_PACKET) {
        // This is the state that GetKeyState reports. It changes now, as the message is taken, and
        // not when the key was fed in.
        SetSidedKey(queue.input.keys, event.sidedKey, event.key, event.down);
    }
    return IsWindow(c.msg.hwnd) != FALSE;
}

struct SearchResult {
    std::shared_ptr<Window> window;
    LRESULT hit = HTNOWHERE;
    bool parentWanted = false; // the point is on a disabled child: its parent takes it
};

// A copy of what Search needs, taken under one lock. Search can then send WM_NCHITTEST without
// holding it, and the copied child list keeps the windows alive meanwhile.
struct Facts {
    bool visible = false;
    bool disabled = false;
    bool minimised = false;
    RECT rect{};
    RECT client{};
    std::vector<std::shared_ptr<Window>> children;
};

Facts FactsOf(const Window& window) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    Facts facts;
    facts.visible = (window.style & WS_VISIBLE) && !window.destroyed;
    facts.disabled = (window.style & WS_DISABLED) != 0;
    facts.minimised = (window.style & WS_MINIMIZE) != 0;
    POINT origin = ScreenOrigin(window);
    facts.rect = RECT{origin.x, origin.y, origin.x + window.Width(), origin.y + window.Height()};
    facts.client = RECT{origin.x + window.client.left, origin.y + window.client.top,
                        origin.x + window.client.right, origin.y + window.client.bottom};
    facts.children = window.children;
    return facts;
}

// Right and bottom are outside, so windows side by side share no point.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Takes the first match, so siblings must come topmost first. Children are asked before their
// parent, and a window has its say through WM_NCHITTEST when no child took the point.
SearchResult Search(const std::vector<std::shared_ptr<Window>>& siblings, POINT point, bool topLevel) {
    for (const auto& window : siblings) {
        if (!IsOwnThread(*window)) {
            continue;
        }
        Facts facts = FactsOf(*window);
        if (!facts.visible || !Contains(facts.rect, point) ||
            PointerGoesThrough(*window, POINT{point.x - facts.rect.left, point.y - facts.rect.top})) {
            continue;
        }
        if (facts.disabled) {
            if (topLevel) {
                return SearchResult{window, HTERROR, false};
            }
            // Ends the search among the siblings with no window, so the parent is asked itself. A
            // sibling beneath the disabled child does not get the point.
            return SearchResult{nullptr, HTNOWHERE, true};
        }
        if (!facts.minimised && Contains(facts.client, point)) {
            SearchResult inner = Search(facts.children, point, false);
            if (inner.window) {
                return inner;
            }
        }
        LRESULT hit = SendMessageW(HandleOf(*window), WM_NCHITTEST, 0, PointParam(point.x, point.y));
        // A transparent window, or one destroyed while answering, passes the point on to the next
        // sibling beneath it.
        if (hit == HTTRANSPARENT || window->destroyed) {
            continue;
        }
        return SearchResult{window, hit, false};
    }
    return SearchResult{};
}

void FeedEvents(const std::vector<RawInput>& events) {
    std::shared_ptr<ThreadQueue> queue = UiQueue();
    if (queue && !events.empty()) {
        Push(*queue, events);
    }
}

} // namespace

PointerTarget FindPointerTarget(POINT point) {
    std::vector<std::shared_ptr<Window>> tops;
    {
        std::lock_guard<std::mutex> guard(Windows().lock);
        // Copied so that the lock is free while Search sends messages.
        tops = Windows().desktop->children;
    }
    SearchResult found = Search(tops, point, true);
    return PointerTarget{found.window, found.hit};
}

// Walks the waiting events until one makes a message that passes the filter. Events the filter
// rejects stay in their place for a later call, while unusable ones are dropped when `remove` is
// set.
bool TakeInput(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& out) {
    for (size_t index = 0;; ++index) {
        RawInput event;
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (index >= queue.raw.size()) {
                return false;
            }
            event = queue.raw[index];
        }
        Candidate c;
        bool usable = event.kind == RawInput::Kind::Key ? KeyCandidate(queue, event, c)
                                                        : PointerCandidate(queue, event, c);
        if (!usable) {
            if (remove) {
                // The loop's ++index undoes the decrement, so the event that moved up into this
                // place is looked at next. At index 0 the unsigned value wraps round and comes
                // back to 0.
                Drop(queue, index--); // nobody takes it
            }
            continue;
        }
        if (c.msg.message != 0 && !filter.Matches(c.msg.hwnd, c.msg.message)) {
            continue;
        }
        if (c.msg.message != 0 && Swallowed(event, c, remove)) {
            // A swallowed event is dropped even on a peek; otherwise it would be offered to the
            // hook again and again.
            Drop(queue, index--);
            continue;
        }
        if (!remove && c.msg.message != 0) {
            out = c.msg;
            return true;
        }
        if (!remove) {
            continue;
        }
        // Dropped before it is accepted: accepting runs window procedures, and one that takes
        // messages itself must not meet this event a second time.
        Drop(queue, index--);
        bool accepted =
            event.kind == RawInput::Kind::Key ? AcceptKey(queue, event, c) : AcceptPointer(queue, event, c);
        if (accepted) {
            out = c.msg;
            return true;
        }
    }
}

void CheckHover(ThreadQueue& queue) {
    InputState& state = queue.input;
    if (!state.tracked || !(state.trackFlags & TME_HOVER) || Os::MonotonicMilliseconds() < state.hoverDue) {
        return;
    }
    bool nonClient = (state.trackFlags & TME_NONCLIENT) != 0;
    // Hover fires once. When leave was asked for too, the window stays tracked for that; otherwise
    // the whole request ends.
    state.trackFlags &= ~TME_HOVER;
    state.hoverDue = UINT64_MAX;
    HWND window(state.tracked);
    if (!(state.trackFlags & TME_LEAVE)) {
        state.tracked = 0;
        state.trackFlags = 0;
    }
    POINT point = CursorPosition();
    if (nonClient) {
        PostMessageW(window, WM_NCMOUSEHOVER, static_cast<WPARAM>(HTCLIENT), PointParam(point.x, point.y));
        return;
    }
    ScreenToClient(window, &point);
    PostMessageW(window, WM_MOUSEHOVER, MouseKeys(state.keys), PointParam(point.x, point.y));
}

void FeedPointerMove(POINT point) {
    RawInput move;
    move.kind = RawInput::Kind::Move;
    move.time = Tick();
    {
        AsyncKeys& async = Async();
        std::lock_guard<std::mutex> guard(async.lock);
        RECT screen = VirtualScreenRect();
        point.x = std::clamp(point.x, screen.left, std::max(screen.left, screen.right - 1));
        point.y = std::clamp(point.y, screen.top, std::max(screen.top, screen.bottom - 1));
        SetCursorPosition(point);
        move.point = point;
        move.keys = MouseKeys(async.keys);
    }
    FeedEvents({move});
}

void ResetInput() {
    {
        AsyncKeys& async = Async();
        std::lock_guard<std::mutex> guard(async.lock);
        std::memset(async.keys, 0, sizeof async.keys);
    }
    std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    {
        std::lock_guard<std::mutex> guard(queue->lock);
        queue->raw.clear();
    }
    // Resetting replaces the whole input state, but `loops` is carried over into the new one.
    std::vector<std::u16string> loops = std::move(queue->input.loops);
    queue->input = InputState{};
    queue->input.loops = std::move(loops);
    SetCursorPosition(POINT{0, 0});
}

} // namespace Ui

UINT SendInput(UINT count, const INPUT* inputs, int size) {
    if (size != static_cast<int>(sizeof(INPUT)) || (count > 0 && !inputs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<Ui::ThreadQueue> queue = Ui::UiQueue();
    if (!queue) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::vector<Ui::RawInput> events;
    UINT taken = 0;
    for (UINT i = 0; i < count; ++i) {
        if (inputs[i].type == INPUT_MOUSE) {
            Ui::AddMouse(inputs[i].mi, events);
        } else if (inputs[i].type == INPUT_KEYBOARD) {
            Ui::AddKey(inputs[i].ki, events);
        }
        ++taken;
    }
    // The whole batch is queued under one lock, after all key states are updated, so events from
    // another thread can't come between its parts.
    Ui::Push(*queue, events);
    return taken;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = Ui::CursorPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Without a UI queue nobody could take a move event, so the position is stored as given.
    // Otherwise it becomes a move like any other and is limited to the screen.
    if (!Ui::UiQueue()) {
        Ui::SetCursorPosition(POINT{x, y});
        return TRUE;
    }
    Ui::FeedPointerMove(POINT{x, y});
    return TRUE;
}

UINT GetDoubleClickTime() {
    return Ui::kDoubleClickTime;
}

SHORT GetKeyState(int key) {
    BYTE state = Ui::CurrentQueue()->input.keys[key & 0xFF];
    // The down bit becomes the sign bit of the SHORT, so a held key reads as negative; a state of
    // 0x81 returns 0x8001. Bit 0 is the toggle.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int key) {
    Ui::AsyncKeys& async = Ui::Async();
    std::lock_guard<std::mutex> guard(async.lock);
    // Reads the state as fed in, ahead of messages still waiting in the queue, and reports no
    // toggle bit.
    return static_cast<SHORT>((async.keys[key & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* states) {
    if (!states) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(states, Ui::CurrentQueue()->input.keys, 256);
    return TRUE;
}

// Changes what GetKeyState and TranslateMessage see on this thread; GetAsyncKeyState is
// unaffected.
BOOL SetKeyboardState(const BYTE* states) {
    if (!states) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memcpy(Ui::CurrentQueue()->input.keys, states, 256);
    return TRUE;
}

// The characters are posted, not sent, so they arrive through the queue after the key message.
// TRUE means that it was a key message, even if no character came of it.
BOOL TranslateMessage(const MSG* message) {
    if (!message) {
        return FALSE;
    }
    switch (message->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
        UINT key = LOWORD(message->wParam);
        if (key == VK_PACKET) {
            PostMessageW(message->hwnd, charMessage, HIWORD(message->wParam), message->lParam);
            return TRUE;
        }
        char16_t characters[4];
        UINT scan = static_cast<UINT>((message->lParam >> 16) & 0xFF);
        int count = ToUnicode(key, scan, Ui::CurrentQueue()->input.keys, characters, 4, 0);
        // ToUnicode gives 0 for a key without a character and a negative count for a dead key; the
        // loop then posts nothing.
        for (int i = 0; i < count; ++i) {
            PostMessageW(message->hwnd, charMessage, characters[i], message->lParam);
        }
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Ui::InputState& state = Ui::CurrentQueue()->input;
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = state.tracked ? (state.trackFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT)) : 0;
        track->hwndTrack = HWND(state.tracked);
        track->dwHoverTime = state.hoverTime;
        return TRUE;
    }
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(track->hwndTrack, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    DWORD wanted = track->dwFlags & (TME_HOVER | TME_LEAVE);
    // Cancelling affects just the window now tracked. Taking back one of hover and leave keeps the
    // other; tracking ends when neither is left.
    if (track->dwFlags & TME_CANCEL) {
        if (state.tracked == window->handle) {
            state.trackFlags &= ~wanted;
            if (!(state.trackFlags & TME_HOVER)) {
                state.hoverDue = UINT64_MAX;
            }
            if (!(state.trackFlags & (TME_HOVER | TME_LEAVE))) {
                state.tracked = 0;
                state.trackFlags = 0;
            }
        }
        return TRUE;
    }
    bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
    POINT point = Ui::CursorPosition();
    Ui::PointerTarget under = Ui::FindPointerTarget(point);
    bool inside = under.window == window && (nonClient ? under.hit != HTCLIENT : under.hit == HTCLIENT);
    // With the pointer already elsewhere no later message would show it leaving, so the leave is
    // posted at once and no tracking starts.
    if (!inside) {
        if (wanted & TME_LEAVE) {
            PostMessageW(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        }
        return TRUE;
    }
    // A new window or the other area starts afresh. The same target adds to its request: leave
    // first and hover later makes both.
    if (state.tracked != window->handle ||
        (state.trackFlags & TME_NONCLIENT) != (track->dwFlags & TME_NONCLIENT)) {
        state.trackFlags = 0;
        state.hoverDue = UINT64_MAX;
    }
    state.tracked = window->handle;
    state.trackFlags |= wanted | (track->dwFlags & TME_NONCLIENT);
    if (wanted & TME_HOVER) {
        state.hoverTime = track->dwHoverTime;
        if (state.hoverTime == HOVER_DEFAULT || state.hoverTime == 0) {
            SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &state.hoverTime, 0);
        }
        state.hoverPoint = point;
        state.hoverDue = Os::MonotonicMilliseconds() + state.hoverTime;
    }
    return TRUE;
}

BOOL DragDetect(HWND handle, POINT point) {
    std::shared_ptr<Ui::Window> window = Ui::LookUpWindow(handle, Ui::Access::OwnThread);
    if (!window) {
        return FALSE;
    }
    int dx = GetSystemMetrics(SM_CXDRAG);
    int dy = GetSystemMetrics(SM_CYDRAG);
    // Contains leaves out the right and bottom edges, hence the + 1: with a drag width of 4 around
    // x = 100, 96 to 104 is still inside and 105 is a drag.
    RECT area{point.x - dx, point.y - dy, point.x + dx + 1, point.y + dy + 1};
    UiLoopScope loop(u"DragDetect");
    // Capture brings in the moves outside the window as well; losing it to someone else ends the
    // wait below.
    SetCapture(handle);
    BOOL dragged = FALSE;
    for (bool done = false; !done;) {
        MSG message;
        // Mouse messages taken here are not dispatched, so the button release that ends the wait
        // does not reach the window.
        while (!done && PeekMessageW(&message, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP ||
                message.message == WM_MBUTTONUP) {
                done = true;
            } else if (message.message == WM_MOUSEMOVE && !Ui::Contains(area, message.pt)) {
                dragged = TRUE;
                done = true;
            }
        }
        // Other key presses are taken out and discarded here too; Escape ends the wait without a
        // drag.
        if (!done && PeekMessageW(&message, HWND(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) &&
            message.wParam == VK_ESCAPE) {
            done = true;
        }
        if (!done && GetCapture() != handle) {
            done = true;
        }
        if (!done) {
            WaitMessage();
        }
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    return dragged;
}

HWND WindowFromPoint(POINT point) {
    Ui::PointerTarget target = Ui::FindPointerTarget(point);
    // A disabled top window is found with HTERROR and reported as no window.
    return target.window && target.hit != HTERROR ? Ui::HandleOf(*target.window) : HWND();
}

HWND ChildWindowFromPointEx(HWND parentHandle, POINT point, UINT flags) {
    std::shared_ptr<Ui::Window> parent = Ui::LookUpWindow(parentHandle, Ui::Access::AnyThread);
    if (!parent) {
        return HWND();
    }
    std::lock_guard<std::mutex> guard(Ui::Windows().lock);
    // The point is in the parent's client coordinates, so the whole window is too: a frame of 4
    // makes the left edge -4. A point on the frame returns the parent, one beyond it null.
    RECT whole{-parent->client.left, -parent->client.top, parent->Width() - parent->client.left,
               parent->Height() - parent->client.top};
    if (!Ui::Contains(whole, point)) {
        return HWND();
    }
    // Looks at direct children alone and returns the first that holds the point and is not skipped
    // by the flags.
    for (const auto& child : parent->children) {
        if (!Ui::Contains(child->rect, point)) {
            continue;
        }
        if (((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE)) ||
            ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED)) ||
            ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))) {
            continue;
        }
        return Ui::HandleOf(*child);
    }
    return parentHandle;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

BOOL MessageBeep(UINT) {
    return TRUE;
}

// There is no input method: this and the calls below report no context, a closed state and no
// composition text.
HIMC ImmGetContext(HWND) {
    return HIMC();
}
BOOL ImmReleaseContext(HWND, HIMC) {
    return TRUE;
}
HIMC ImmAssociateContext(HWND, HIMC) {
    return HIMC();
}
BOOL ImmGetOpenStatus(HIMC) {
    return FALSE;
}
BOOL ImmSetOpenStatus(HIMC, BOOL) {
    return FALSE;
}
BOOL ImmGetConversionStatus(HIMC, DWORD* conversion, DWORD* sentence) {
    if (conversion) {
        *conversion = 0;
    }
    if (sentence) {
        *sentence = 0;
    }
    return FALSE;
}
BOOL ImmSetConversionStatus(HIMC, DWORD, DWORD) {
    return FALSE;
}
BOOL ImmNotifyIME(HIMC, DWORD, DWORD, DWORD) {
    return FALSE;
}
LONG ImmGetCompositionStringW(HIMC, DWORD, void*, DWORD) {
    return 0;
}

} // namespace Velmora
