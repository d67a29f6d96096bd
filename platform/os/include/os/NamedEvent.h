// Named events (Win32's CreateEvent with a name) in the per-user namespace, shared between processes.
#pragma once

#include "os/Event.h"
#include "os/OsExport.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Velmora::Os {

class SharedSegment;

// An event that the user's processes find by name: a process-shared robust mutex and condition
// variable in named shared memory. It exists while any handle is open anywhere. Named objects of
// other kinds live in their own namespaces. Any thread may set, reset or wait on an open event.
class OS_API NamedEvent {
public:
    NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    ~NamedEvent();

    // CreateEvent: opens the event, making it with `reset` and `signalled` when none is open
    // (`existed` false); an existing event keeps its own mode and state.
    bool Create(std::u16string_view name, EventReset reset, bool signalled, bool& existed);
    // OpenEvent: false when no handle to `name` is open anywhere.
    bool Open(std::u16string_view name);
    void Close();
    bool IsOpen() const;

    bool Set();
    bool Reset();
    // Waits until set; an automatic event is consumed by the wait that returns Signalled.
    WaitStatus Wait(uint32_t timeoutMs);

private:
    std::unique_ptr<SharedSegment> segment_;
};

} // namespace Velmora::Os
