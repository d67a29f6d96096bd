// Named events (Win32's CreateEvent with a name) in the per-user namespace, shared between processes.
#pragma once

#include "os/Event.h"
#include "os/OsExport.h"

#include <atomic>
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

    // Set: every waiter of this moment of a manual event goes, even when the event is reset before
    // it looks; one waiter takes an automatic event.
    bool Set();
    bool Reset();
    // PulseEvent: releases the waiters of this moment (every one of a manual event, one of an
    // automatic event) and leaves the event not set; nobody waiting, nothing happens.
    bool Pulse();
    // Waits until set or pulsed; an automatic event is consumed by the wait that returns Signalled.
    WaitStatus Wait(uint32_t timeoutMs);

    // The parts of a wait, for waits on this event together with others (Win32Handles). BeginWait
    // counts the caller as a waiter and answers the event's pulse count of this moment; TakeIfReady
    // ends the wait when the event is set (consuming an automatic one) or pulsed since `since` (which
    // it moves on when a pulse released another waiter); WaitForChange blocks until the event is set,
    // pulsed since `since`, or `cancel` is true after a WakeWaiters; EndWait ends the count.
    bool BeginWait(uint64_t& since);
    bool TakeIfReady(uint64_t& since);
    void WaitForChange(uint64_t since, const std::atomic<bool>& cancel);
    void WakeWaiters();
    void EndWait();

private:
    std::unique_ptr<SharedSegment> segment_;
};

} // namespace Velmora::Os
