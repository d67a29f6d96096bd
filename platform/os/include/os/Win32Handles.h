// Waitable kernel handles in the Win32 model: unnamed events over Os::Event, named events over
// Os::NamedEvent (the user's processes share them), waits on one or several, CloseHandle. A handle value names a table entry with a generation, so a closed handle is refused.
//
// Threads: any thread may set, reset, wait on or close any handle; a handle closed while another
// thread waits on it keeps its event until that wait ends.
#pragma once

#include "os/OsExport.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// Access rights of OpenEventW (accepted, not checked: a named event is its user's alone).
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

// The one security record of the system's calls. `permissionBits` is what a security descriptor's
// access list becomes on this system: the permission bits given to the folders and files made or
// opened up with it (files never get the execute bits from it); the Win32 fields are kept for the
// calls that take them and are otherwise ignored.
struct SECURITY_ATTRIBUTES {
    uint32_t permissionBits = 0777;
    DWORD nLength = 0;
    void* lpSecurityDescriptor = nullptr;
    BOOL bInheritHandle = 0;
};

// An event, manual or automatic reset, set or not. With a name it is the named event of the user's
// namespace ("Global\" and "Local\" name the same one; only this user's processes can open it, the
// security record cannot widen that): an existing one is opened, keeps its mode and state and leaves
// ERROR_ALREADY_EXISTS as the last error; ERROR_INVALID_NAME for a name the namespace refuses.
OS_API HANDLE CreateEventW(const SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState,
                           const char16_t* name);
// The named event `name` of the user's namespace; null with ERROR_FILE_NOT_FOUND when no process has
// it open. The access mask and inheritance are not used.
OS_API HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, const char16_t* name);
// Of a named event: releases the waiters of this moment (all of a manual event, one of an automatic
// one) and leaves it not set. ERROR_NOT_SUPPORTED for an unnamed event.
OS_API BOOL PulseEvent(HANDLE event);
// An unnamed counting semaphore: set while its count is above 0; each wait it ends takes one.
// ERROR_INVALID_PARAMETER unless 0 <= initial <= maximum and maximum > 0; a name fails with
// ERROR_NOT_SUPPORTED.
OS_API HANDLE CreateSemaphoreW(const SECURITY_ATTRIBUTES* attributes, LONG initialCount, LONG maximumCount,
                               const char16_t* name);
// Adds `releaseCount` (> 0, else ERROR_INVALID_PARAMETER) to the count; ERROR_TOO_MANY_POSTS (nothing
// added) when it would pass the maximum, ERROR_INVALID_HANDLE for what is not a semaphore.
// `previousCount` (may be null) gets the count before.
OS_API BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);
// SetEvent and ResetEvent refuse a semaphore (ERROR_INVALID_HANDLE).
OS_API BOOL SetEvent(HANDLE event);
OS_API BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when set (an automatic event is consumed), WAIT_TIMEOUT, or WAIT_FAILED with
// ERROR_INVALID_HANDLE for a closed or unknown handle. A time-out of 0 only tests.
OS_API DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// 1..MAXIMUM_WAIT_OBJECTS handles. Without `waitAll`: WAIT_OBJECT_0 + the lowest index of a set (or,
// named, pulsed) handle, only that one consumed; named events of other processes end it as well.
// With it: WAIT_OBJECT_0 once all are set at one moment, every automatic one consumed (not for named
// events: ERROR_NOT_SUPPORTED). WAIT_FAILED with ERROR_INVALID_PARAMETER for a bad count.
OS_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);
// Frees the handle; the value names nothing from then on.
OS_API BOOL CloseHandle(HANDLE handle);

namespace Os {

class Event;

// The message wait of the UI runtime: waits until one of `handles` is set (WAIT_OBJECT_0 + index) or
// `extra` is (WAIT_OBJECT_0 + count); WAIT_TIMEOUT or WAIT_FAILED otherwise. `extra` may be null.
OS_API DWORD WaitForHandlesOrEvent(DWORD count, const HANDLE* handles, Event* extra, DWORD timeoutMs);

} // namespace Os

} // namespace Velmora
