// Thread hooks: WH_MOUSE and WH_KEYBOARD (before a pointer or key message is taken from the queue;
// nonzero swallows it), WH_GETMESSAGE (each message GetMessageW or PeekMessageW hands out, which the
// hook may change) and WH_MSGFILTER (the messages of a modal loop, through CallMsgFilterW; nonzero
// tells the loop to skip the message) and WH_CALLWNDPROC (each message sent to one of the thread's
// windows, before its procedure sees it; it cannot change the message). The newest hook of a kind is called first and calls the next
// with CallNextHookEx. Hooks belong to one thread of this process; no global hooks.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

enum : int {
    WH_MSGFILTER = -1,
    WH_KEYBOARD = 2,
    WH_GETMESSAGE = 3,
    WH_CALLWNDPROC = 4,
    WH_CBT = 5,
    WH_SYSMSGFILTER = 6,
    WH_MOUSE = 7,
    WH_KEYBOARD_LL = 13,
    WH_MOUSE_LL = 14,
};
// Hook codes.
enum : int { HC_ACTION = 0, HC_NOREMOVE = 3 };
// The loops that call CallMsgFilterW.
enum : int {
    MSGF_DIALOGBOX = 0,
    MSGF_MESSAGEBOX = 1,
    MSGF_MENU = 2,
    MSGF_MOVE = 3,
    MSGF_SIZE = 4,
    MSGF_SCROLLBAR = 5,
    MSGF_NEXTWINDOW = 6,
    MSGF_USER = 4096,
};

// A WH_MOUSE hook's lParam (wParam: the message).
struct MOUSEHOOKSTRUCT {
    POINT pt; // screen coordinates
    HWND hwnd;
    UINT wHitTestCode;
    ULONG_PTR dwExtraInfo;
};

// A WH_CALLWNDPROC hook's lParam (wParam: nonzero when the current thread sent the message).
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// A hook of `threadId`'s (a thread of this process; 0 is refused with ERROR_NOT_SUPPORTED), called on
// that thread. WH_MOUSE: wParam the message, lParam a MOUSEHOOKSTRUCT*. WH_KEYBOARD: wParam the
// virtual key, lParam the key message's lParam. WH_GETMESSAGE: wParam PM_REMOVE or PM_NOREMOVE,
// lParam the MSG*. WH_MSGFILTER: code the MSGF_ loop, lParam the MSG*. WH_CALLWNDPROC: code HC_ACTION,
// wParam nonzero when the sender is the thread itself, lParam a CWPSTRUCT*. Other kinds:
// ERROR_INVALID_HOOK_FILTER.
UIRUNTIME_API HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
UIRUNTIME_API BOOL UnhookWindowsHookEx(HHOOK hook);
// From inside a hook: calls the next older hook of the kind being called, or answers 0.
UIRUNTIME_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// A modal loop's look at a message: TRUE when a WH_MSGFILTER hook swallowed it.
UIRUNTIME_API BOOL CallMsgFilterW(MSG* message, int code);

} // namespace Velmora
