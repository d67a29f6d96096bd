// The per-thread last error and the thread and process ids.
#include "os/Win32Types.h"

#include "os/Clock.h"

#include <unistd.h>

namespace Velmora {

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

DWORD GetCurrentThreadId() {
    return Os::CurrentThreadId();
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetTickCount() {
    return Os::GetTickCount();
}

} // namespace Velmora
