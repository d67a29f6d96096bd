// Pointer and keys in the Win32 model: virtual keys, input fed in with SendInput, key states, the
// US keyboard layout's characters, mouse tracking, capture, focus and activation, the window under a
// point, and the input method calls (no input method is present).
//
// Input goes to the UI thread. A mouse event becomes its message when the thread takes it from its
// queue: WM_NCHITTEST to find the window and the part (not while a window holds the capture), the
// WH_MOUSE hooks, WM_PARENTNOTIFY and WM_MOUSEACTIVATE for a button pressed over a child or an
// inactive window, WM_SETCURSOR, then the client message (client coordinates, MK_ flags) or the
// non-client one (the hit code, screen coordinates). A second press of a button within 500 ms and
// 1 pixel becomes a double click for a class with CS_DBLCLKS and on any frame. WM_MOUSEWHEEL goes to
// the focus window (the delta in the high word of wParam, the screen point in lParam). Keys go to the
// focus window (with no focus: the active window, as WM_SYSKEYDOWN and WM_SYSKEYUP); with Alt held
// (and not Ctrl) they are WM_SYSKEYDOWN and WM_SYSKEYUP. lParam has the repeat count 1, the scan code
// (bits 16..23), the extended bit 24, the Alt bit 29, the previous state (bit 30) and the transition
// (bit 31).
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

using SHORT = int16_t;

// Virtual keys ('0'..'9' and 'A'..'Z' are their characters).
enum : UINT {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_CANCEL = 0x03,
    VK_MBUTTON = 0x04,
    VK_XBUTTON1 = 0x05,
    VK_XBUTTON2 = 0x06,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_KANA = 0x15,
    VK_KANJI = 0x19,
    VK_ESCAPE = 0x1B,
    VK_CONVERT = 0x1C,
    VK_NONCONVERT = 0x1D,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_PRINT = 0x2A,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_HELP = 0x2F,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_SLEEP = 0x5F,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD1 = 0x61,
    VK_NUMPAD2 = 0x62,
    VK_NUMPAD3 = 0x63,
    VK_NUMPAD4 = 0x64,
    VK_NUMPAD5 = 0x65,
    VK_NUMPAD6 = 0x66,
    VK_NUMPAD7 = 0x67,
    VK_NUMPAD8 = 0x68,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SEPARATOR = 0x6C,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F2 = 0x71,
    VK_F3 = 0x72,
    VK_F4 = 0x73,
    VK_F5 = 0x74,
    VK_F6 = 0x75,
    VK_F7 = 0x76,
    VK_F8 = 0x77,
    VK_F9 = 0x78,
    VK_F10 = 0x79,
    VK_F11 = 0x7A,
    VK_F12 = 0x7B,
    VK_F24 = 0x87,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,      // ;:
    VK_OEM_PLUS = 0xBB,   // =+
    VK_OEM_COMMA = 0xBC,  // ,<
    VK_OEM_MINUS = 0xBD,  // -_
    VK_OEM_PERIOD = 0xBE, // .>
    VK_OEM_2 = 0xBF,      // /?
    VK_OEM_3 = 0xC0,      // `~
    VK_OEM_4 = 0xDB,      // [{
    VK_OEM_5 = 0xDC,      // \|
    VK_OEM_6 = 0xDD,      // ]}
    VK_OEM_7 = 0xDE,      // '"
    VK_OEM_102 = 0xE2,
    VK_PROCESSKEY = 0xE5,
    // A character fed in as a key (KEYEVENTF_UNICODE): WM_KEYDOWN and WM_KEYUP carry VK_PACKET in the
    // low word of wParam and the UTF-16 unit in the high word; TranslateMessage makes it WM_CHAR.
    VK_PACKET = 0xE7,
};

// Key and button states in mouse messages.
enum : UINT {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
    MK_XBUTTON1 = 0x0020,
    MK_XBUTTON2 = 0x0040,
};
enum : UINT { XBUTTON1 = 1, XBUTTON2 = 2 };
constexpr int WHEEL_DELTA = 120;
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return static_cast<short>(HIWORD(wParam));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wParam) {
    return LOWORD(wParam);
}

// WM_MOUSEACTIVATE answers.
enum : LRESULT { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };

// ---- Input fed in ----

enum : DWORD { INPUT_MOUSE = 0, INPUT_KEYBOARD = 1, INPUT_HARDWARE = 2 };
enum : DWORD {
    MOUSEEVENTF_MOVE = 0x0001,
    MOUSEEVENTF_LEFTDOWN = 0x0002,
    MOUSEEVENTF_LEFTUP = 0x0004,
    MOUSEEVENTF_RIGHTDOWN = 0x0008,
    MOUSEEVENTF_RIGHTUP = 0x0010,
    MOUSEEVENTF_MIDDLEDOWN = 0x0020,
    MOUSEEVENTF_MIDDLEUP = 0x0040,
    MOUSEEVENTF_XDOWN = 0x0080,
    MOUSEEVENTF_XUP = 0x0100,
    MOUSEEVENTF_WHEEL = 0x0800,
    MOUSEEVENTF_HWHEEL = 0x1000,
    MOUSEEVENTF_MOVE_NOCOALESCE = 0x2000,
    MOUSEEVENTF_VIRTUALDESK = 0x4000,
    MOUSEEVENTF_ABSOLUTE = 0x8000, // dx, dy in 0..65535 across the primary screen
};
enum : DWORD {
    KEYEVENTF_EXTENDEDKEY = 0x0001,
    KEYEVENTF_KEYUP = 0x0002,
    KEYEVENTF_UNICODE = 0x0004, // wScan is a UTF-16 unit; wVk must be 0
    KEYEVENTF_SCANCODE = 0x0008,
};

struct MOUSEINPUT {
    LONG dx;
    LONG dy;
    DWORD mouseData; // the wheel delta (a signed multiple of 120) or the X button
    DWORD dwFlags;
    DWORD time; // 0: now
    ULONG_PTR dwExtraInfo;
};
struct KEYBDINPUT {
    WORD wVk;
    WORD wScan;
    DWORD dwFlags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
struct HARDWAREINPUT {
    DWORD uMsg;
    WORD wParamL;
    WORD wParamH;
};
struct INPUT {
    DWORD type;
    union {
        MOUSEINPUT mi;
        KEYBDINPUT ki;
        HARDWAREINPUT hi;
    };
};

// Feeds pointer and key events to the UI thread (any thread may call); answers how many it took:
// 0 with ERROR_ACCESS_DENIED before the runtime starts, ERROR_INVALID_PARAMETER for a wrong size.
UIRUNTIME_API UINT SendInput(UINT count, const INPUT* inputs, int size);
// The cursor's screen position; SetCursorPos moves it as a pointer move would.
UIRUNTIME_API BOOL GetCursorPos(POINT* point);
UIRUNTIME_API BOOL SetCursorPos(int x, int y);
UIRUNTIME_API UINT GetDoubleClickTime();

// ---- Key states ----

// The calling thread's state of a key as of the last input message it took: bit 15 down, bit 0
// toggled (Caps Lock, Num Lock, Scroll Lock).
UIRUNTIME_API SHORT GetKeyState(int key);
// The state now, as the input fed in left it: bit 15 down.
UIRUNTIME_API SHORT GetAsyncKeyState(int key);
// 256 bytes of the calling thread's states (bit 7 down, bit 0 toggled).
UIRUNTIME_API BOOL GetKeyboardState(BYTE* states);
UIRUNTIME_API BOOL SetKeyboardState(const BYTE* states);

// ---- The keyboard layout (US) ----

enum : UINT { MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1, MAPVK_VK_TO_CHAR = 2, MAPVK_VSC_TO_VK_EX = 3 };
UIRUNTIME_API UINT MapVirtualKeyW(UINT code, UINT mapType);
// The characters of a key with the given key states: the count written, 0 for none.
UIRUNTIME_API int ToUnicode(UINT key, UINT scanCode, const BYTE* states, char16_t* buffer, int size,
                            UINT flags);
// The key of a character: virtual key in the low byte, 1 Shift / 2 Ctrl / 4 Alt in the high byte; -1
// for a character the layout has no key for.
UIRUNTIME_API SHORT VkKeyScanW(char16_t character);

// ---- Mouse tracking, capture ----

enum : DWORD {
    TME_HOVER = 0x00000001,
    TME_LEAVE = 0x00000002,
    TME_NONCLIENT = 0x00000010,
    TME_QUERY = 0x40000000,
    TME_CANCEL = 0x80000000,
};
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
// WM_MOUSELEAVE (WM_NCMOUSELEAVE with TME_NONCLIENT) once the pointer leaves the window's client
// area (its frame), posted once; WM_MOUSEHOVER once it rests for the hover time.
UIRUNTIME_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// Runs a loop with the mouse captured until the pointer leaves the drag rectangle around `point`
// (screen coordinates): TRUE; the button released or Esc first: FALSE.
UIRUNTIME_API BOOL DragDetect(HWND window, POINT point);

// The calling thread's capture. Taking it tells the old holder WM_CAPTURECHANGED (lParam: the new
// holder); releasing tells the holder (lParam 0).
UIRUNTIME_API HWND SetCapture(HWND window);
UIRUNTIME_API BOOL ReleaseCapture();
UIRUNTIME_API HWND GetCapture();

// ---- Focus and activation ----

// WM_KILLFOCUS to the old focus (wParam: the new one), then WM_SETFOCUS (wParam: the old one); the
// new focus's top-level window is activated first. Answers the old focus.
UIRUNTIME_API HWND SetFocus(HWND window);
UIRUNTIME_API HWND GetFocus();
// Activation of a top-level window of the calling thread: WM_NCACTIVATE and WM_ACTIVATE to the window
// that loses it, WM_ACTIVATEAPP when the program gains or loses activation, WM_NCACTIVATE and
// WM_ACTIVATE to the window that gains it (DefWindowProcW then gives it the focus).
UIRUNTIME_API HWND SetActiveWindow(HWND window);
UIRUNTIME_API HWND GetActiveWindow();
UIRUNTIME_API BOOL SetForegroundWindow(HWND window);
UIRUNTIME_API HWND GetForegroundWindow();
// Each thread keeps its own focus, activation and key states: the call is accepted (TRUE for two
// different threads, this process's or another's) and changes nothing.
UIRUNTIME_API BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach);

// ---- Windows at a point ----

enum : UINT { CWP_ALL = 0, CWP_SKIPINVISIBLE = 1, CWP_SKIPDISABLED = 2, CWP_SKIPTRANSPARENT = 4 };
// The deepest visible, enabled window at a screen point, as the pointer would find it (WM_NCHITTEST
// answering HTTRANSPARENT passes the point on to the window below).
UIRUNTIME_API HWND WindowFromPoint(POINT point);
// The child of `parent` at a point of its client area (the parent itself when no child is there; null
// outside).
UIRUNTIME_API HWND ChildWindowFromPoint(HWND parent, POINT point);
UIRUNTIME_API HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

UIRUNTIME_API BOOL MessageBeep(UINT type);

// ---- Input method: none is present ----

// Null: no window has an input context. The others do nothing and answer FALSE or 0.
UIRUNTIME_API HIMC ImmGetContext(HWND window);
UIRUNTIME_API BOOL ImmReleaseContext(HWND window, HIMC context);
UIRUNTIME_API HIMC ImmAssociateContext(HWND window, HIMC context);
UIRUNTIME_API BOOL ImmGetOpenStatus(HIMC context);
UIRUNTIME_API BOOL ImmSetOpenStatus(HIMC context, BOOL open);
UIRUNTIME_API BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
UIRUNTIME_API BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
UIRUNTIME_API BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
UIRUNTIME_API LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD size);

} // namespace Velmora
