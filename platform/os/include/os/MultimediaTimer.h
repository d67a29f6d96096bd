// The multimedia timer in the Win32 model: the millisecond clock timeGetTime, timer periods, and
// timer events (timeSetEvent) whose callbacks run on the timer thread.
//
// Times read the installed clock source while there is one (Os::SetClockSource), so a timer event
// fires when that clock reaches it.
#pragma once

#include "os/OsExport.h"
#include "os/Win32Types.h"

namespace Velmora {

using MMRESULT = UINT;
// Called on the timer thread with the event's id and user value; the message and the last two
// values are 0.
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

constexpr UINT TIME_ONESHOT = 0x0;
constexpr UINT TIME_PERIODIC = 0x1;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0;
// The callback argument is an event HANDLE, set (or set and reset at once) in place of a call.
constexpr UINT TIME_CALLBACK_EVENT_SET = 0x10;
constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x20;
// timeKillEvent returns only when no callback of the event runs any more.
constexpr UINT TIME_KILL_SYNCHRONOUS = 0x100;

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};

// Milliseconds as GetTickCount counts them, modulo 2^32.
OS_API DWORD timeGetTime();
// The resolution is always 1 ms: both accept periods of 1..1000000 ms and change nothing.
OS_API MMRESULT timeBeginPeriod(UINT periodMs);
OS_API MMRESULT timeEndPeriod(UINT periodMs);
OS_API MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// Starts a timer event of `delayMs` (1..1000000), once or periodically; returns its id (never 0), or
// 0 for a bad delay or callback. Periodic events keep their rhythm; a late one fires once.
OS_API MMRESULT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags);
// Ends the event; MMSYSERR_INVALPARAM for an unknown id, which a one-shot event is once it fired (a
// kill waits for its callback still running all the same). Called from the event's own callback it
// never waits.
OS_API MMRESULT timeKillEvent(UINT timerId);

} // namespace Velmora
