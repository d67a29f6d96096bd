// A named mutex whose handles in one process share one ownership, as Win32's handles to one mutex do:
// the owning thread may take it again through any handle of the process (recursively), other threads
// and other processes wait. Across processes it is the NamedMutex of the same name (one flock).
#pragma once

#include "os/Event.h"
#include "os/OsExport.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora::Os {

class OS_API RecursiveNamedMutex {
public:
    RecursiveNamedMutex();
    RecursiveNamedMutex(const RecursiveNamedMutex&) = delete;
    RecursiveNamedMutex& operator=(const RecursiveNamedMutex&) = delete;
    ~RecursiveNamedMutex();

    // CreateMutex: opens the mutex (`existed` true when a handle to it was open anywhere);
    // `initialOwner` gives the calling thread ownership only when the mutex is new. False on an empty
    // or overlong name or when the per-user folder cannot be had.
    bool Create(std::u16string_view name, bool initialOwner, bool& existed);
    // Closes the handle, giving back every ownership taken through it (whatever the thread).
    void Close();
    bool IsOpen() const;

    // WaitForSingleObject: takes ownership for the calling thread, once more when it owns it already.
    WaitStatus Wait(uint32_t timeoutMs);
    // ReleaseMutex: false when the calling thread does not own it through this handle.
    bool Release();

    struct Shared; // one per name open in the process

private:
    std::shared_ptr<Shared> shared_;
    unsigned taken_ = 0; // ownerships taken through this handle and not given back
};

} // namespace Velmora::Os
