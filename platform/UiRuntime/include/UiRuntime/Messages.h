// Message queues in the Win32 model: one queue per thread, posting from any thread, sending across
// threads, the pump (GetMessageW, PeekMessageW) in Win32's order, owned payloads, timers on the test
// clock, queue states and message waits, registered messages.
//
// Order of a pump: messages sent from other threads are handled inside the pump call (InSendMessage
// is then true), then posted messages in their order, WM_QUIT, input, WM_PAINT for a window with an
// update region, WM_TIMER (one pending per timer). A thread's queue exists from its first call
// here or its first window; it ends with the thread, which destroys its windows, answers 0 to sends
// still waiting and drops its posted messages.
//
// Times: timers, GetTickCount and message times read the installed Os::ClockSource while there is one. Send
// time-outs and waits on handles are wall time.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Win32Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <memory>

namespace Velmora {

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

// PeekMessageW flags.
enum : UINT {
    PM_NOREMOVE = 0x0000,
    PM_REMOVE = 0x0001,
    PM_NOYIELD = 0x0002,
};
// Queue states (GetQueueStatus, MsgWaitForMultipleObjectsEx).
enum : UINT {
    QS_KEY = 0x0001,
    QS_MOUSEMOVE = 0x0002,
    QS_MOUSEBUTTON = 0x0004,
    QS_POSTMESSAGE = 0x0008,
    QS_TIMER = 0x0010,
    QS_PAINT = 0x0020,
    QS_SENDMESSAGE = 0x0040,
    QS_HOTKEY = 0x0080,
    QS_ALLPOSTMESSAGE = 0x0100,
    QS_RAWINPUT = 0x0400,
    QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON,
    QS_INPUT = QS_MOUSE | QS_KEY | QS_RAWINPUT,
    QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY,
    QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE,
};
// PeekMessageW's kinds of messages to look at (none given: all).
enum : UINT {
    PM_QS_INPUT = QS_INPUT << 16,
    PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16,
    PM_QS_PAINT = QS_PAINT << 16,
    PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16,
};
// MsgWaitForMultipleObjectsEx flags.
enum : DWORD { MWMO_WAITALL = 0x1, MWMO_ALERTABLE = 0x2, MWMO_INPUTAVAILABLE = 0x4 };
// SendMessageTimeoutW flags.
enum : UINT {
    SMTO_NORMAL = 0x0,
    SMTO_BLOCK = 0x1,
    SMTO_ABORTIFHUNG = 0x2,
    SMTO_NOTIMEOUTIFNOTHUNG = 0x8,
    SMTO_ERRORONEXIT = 0x20,
};
// InSendMessageEx answers.
enum : DWORD {
    ISMEX_NOSEND = 0x0,
    ISMEX_SEND = 0x1,
    ISMEX_NOTIFY = 0x2,
    ISMEX_CALLBACK = 0x4,
    ISMEX_REPLIED = 0x8
};
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// Puts a message at the end of the window's thread's queue (null window: the calling thread's, as
// PostThreadMessageW; HWND_BROADCAST: every top-level window). Any thread. FALSE with
// ERROR_INVALID_WINDOW_HANDLE, or ERROR_NOT_ENOUGH_QUOTA when 10000 messages wait already.
UIRUNTIME_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue.
UIRUNTIME_API BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure now on its own thread; from another thread, waits until the window's
// thread handles it in one of its pump calls, handling messages sent to this thread meanwhile.
// 0 when the window is gone or its thread ends first.
UIRUNTIME_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW waiting at most `timeoutMs` (wall time); SMTO_BLOCK handles nothing meanwhile. On time-out
// returns 0 with ERROR_TIMEOUT (1460), and a message not yet started is withdrawn. Nonzero on success,
// with the answer in `result` (when given). HWND_BROADCAST sends to each top-level window in turn.
UIRUNTIME_API LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                          UINT timeoutMs, DWORD_PTR* result);
// Sends without waiting for the answer when the window is another thread's.
UIRUNTIME_API BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True while the calling thread handles a message sent from another thread.
UIRUNTIME_API BOOL InSendMessage();
UIRUNTIME_API DWORD InSendMessageEx(void* reserved);
// Answers the message sent from another thread now (the sender goes on); later answers are ignored.
UIRUNTIME_API BOOL ReplyMessage(LRESULT result);

// Waits for a message of the calling thread's queue, for `filter` (and its children; (HWND)-1: thread
// messages only) within first..last (both 0: all). 0 for WM_QUIT, -1 with
// ERROR_INVALID_WINDOW_HANDLE for a bad filter, else 1.
UIRUNTIME_API BOOL GetMessageW(MSG* message, HWND filter, UINT first, UINT last);
// The same without waiting; FALSE when no message is there.
UIRUNTIME_API BOOL PeekMessageW(MSG* message, HWND filter, UINT first, UINT last, UINT flags);
// Posts WM_CHAR (WM_SYSCHAR for WM_SYSKEYDOWN) for a key that gives a character on the US layout,
// with the key message's lParam; nonzero for every key message (UiRuntime/Input.h).
UIRUNTIME_API BOOL TranslateMessage(const MSG* message);
// Calls the window's procedure (or a WM_TIMER's TIMERPROC); the procedure's answer. A message for a
// window of another thread, or for none, is not dispatched (0).
UIRUNTIME_API LRESULT DispatchMessageW(const MSG* message);
// Waits until a new message arrives in the calling thread's queue.
UIRUNTIME_API BOOL WaitMessage();
// Asks the calling thread's loop to end: WM_QUIT with `exitCode` comes after the posted messages.
UIRUNTIME_API void PostQuitMessage(int exitCode);
// High word: the kinds of `flags` in the queue now; low word: those of them added since the last
// GetQueueStatus, GetMessageW or PeekMessageW (which forget them).
UIRUNTIME_API DWORD GetQueueStatus(UINT flags);
// Waits for one of `handles` (WAIT_OBJECT_0 + index) or for queue input of the `wakeMask` kinds
// (WAIT_OBJECT_0 + count): input new since the last look, or any with MWMO_INPUTAVAILABLE.
// MWMO_WAITALL is not offered (WAIT_FAILED, ERROR_INVALID_PARAMETER).
UIRUNTIME_API DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs,
                                                DWORD wakeMask, DWORD flags);
UIRUNTIME_API DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                              DWORD timeoutMs, DWORD wakeMask);
// The time and cursor position of the message last taken from the queue.
UIRUNTIME_API LONG GetMessageTime();
UIRUNTIME_API DWORD GetMessagePos();

// ---- Owned payloads ----

// A heap record that travels with a posted message. Whoever handles the message takes it with
// AdoptMessagePayload; one that nobody takes is freed when its dispatch ends, when its message is
// dropped (its window destroyed, its thread ended) or when the queue moves past it undispatched.
class UIRUNTIME_API UiPayload {
public:
    virtual ~UiPayload();
};

// Posts with lParam naming `payload` (null: lParam 0). FALSE as PostMessageW, the payload then freed.
UIRUNTIME_API BOOL PostMessageOwned(HWND window, UINT message, WPARAM wParam,
                                    std::unique_ptr<UiPayload> payload);
// The payload that lParam names when `isWanted` accepts it, on the thread it was posted to; else null
// and the payload stays.
UIRUNTIME_API std::unique_ptr<UiPayload> TakeMessagePayload(LPARAM lParam,
                                                            bool (*isWanted)(const UiPayload&));

// The payload of a message as a T: null for a payload of another type (which stays where it is), for
// one taken already, or for a plain lParam.
template <typename T> std::unique_ptr<T> AdoptMessagePayload(LPARAM lParam) {
    std::unique_ptr<UiPayload> taken = TakeMessagePayload(
        lParam, [](const UiPayload& payload) { return dynamic_cast<const T*>(&payload) != nullptr; });
    return std::unique_ptr<T>(static_cast<T*>(taken.release()));
}

// ---- Timers ----

// A timer of a window of the calling thread (WM_TIMER with wParam `id`) or of the thread (null
// window: a new id is made unless `id` names an existing thread timer). A `procedure` is called by
// DispatchMessageW in place of the window. The elapse is kept within USER_TIMER_MINIMUM (10) and
// USER_TIMER_MAXIMUM; it runs from now, on the installed clock source while there is one; after a WM_TIMER is
// taken the next comes an elapse later. Setting an existing (window, id) again restarts it. Returns
// the id (1 for a window timer of id 0), 0 on failure.
UIRUNTIME_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
UIRUNTIME_API BOOL KillTimer(HWND window, UINT_PTR id);

// ---- Registered names ----

// The number of a message name, from 0xC000, shared with clipboard format names in one per-user table:
// equal names (ignoring case) have one number in every process of the user. 0 for a bad name.
UIRUNTIME_API UINT RegisterWindowMessageW(const char16_t* name);
UIRUNTIME_API UINT RegisterClipboardFormatW(const char16_t* name);
// The name of a registered number; copies at most count - 1 units and a NUL; the units copied, 0 when
// the number names nothing registered.
UIRUNTIME_API int GetClipboardFormatNameW(UINT format, char16_t* name, int count);

} // namespace Velmora
