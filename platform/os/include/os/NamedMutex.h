// Named mutexes (Win32's CreateMutex with a name) in the per-user namespace, on flock lock files.
#pragma once

#include "os/Event.h"
#include "os/OsExport.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora::Os {

// A mutex that the user's processes find by name. It exists while any handle is open anywhere, so a
// second process sees that the first one is there (the single-instance check). Ownership is an
// flock on a lock file, which the kernel releases when the owning process dies. As a Win32 mutex it
// is owned by a thread and recursive for that thread. Any thread may use an open handle.
class OS_API NamedMutex {
public:
    NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex();

    // CreateMutex: opens the mutex, making it when no handle is open anywhere (`existed` false).
    // `initialOwner` gives the calling thread ownership only when the mutex is new. False on an empty
    // or overlong name or when the per-user folder cannot be had.
    bool Create(std::u16string_view name, bool initialOwner, bool& existed);
    // OpenMutex: false when no handle to `name` is open anywhere.
    bool Open(std::u16string_view name);
    // Closes the handle, releasing ownership if held.
    void Close();
    bool IsOpen() const;

    // WaitForSingleObject: takes ownership for the calling thread.
    WaitStatus Wait(uint32_t timeoutMs);
    // ReleaseMutex: false when the calling thread does not own it.
    bool Release();

private:
    bool Join(std::u16string_view name, bool mustExist, bool initialOwner, bool& existed);

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Velmora::Os
