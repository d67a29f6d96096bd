// Events on eventfd, as Win32's unnamed events: manual or automatic reset, waits on one or several.
#pragma once

#include "os/OsExport.h"

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <mutex>

namespace Velmora::Os {

// Manual: a set event stays set until reset, releasing every waiter. Automatic: one wait consumes it.
enum class EventReset { Manual, Automatic };

enum class WaitStatus { Signalled, TimedOut, Failed };

// A time-out that never ends (Win32's INFINITE).
inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

// One eventfd. Owned by the object (not copied); any thread may set, reset or wait on it. What a
// thread did before it set the event is seen by a thread whose wait the event ends, and a waiter may
// destroy the event as soon as its wait returns, even while the setting thread is still inside Set.
class OS_API Event {
public:
    Event(EventReset reset, bool signalled);
    // A counting semaphore (as Win32's): set while its count is above 0, each wait that it ends takes
    // one; the count never passes `maximumCount`.
    Event(uint32_t initialCount, uint32_t maximumCount);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    // False when the kernel gave no eventfd; every other call then fails.
    bool IsValid() const { return fd_ >= 0; }
    EventReset ResetMode() const { return reset_; }

    // A semaphore's Set is Release(1).
    bool Set();
    bool Reset();
    bool IsSemaphore() const { return semaphore_; }
    // Adds `count` to a semaphore's count; false (nothing added) for an event, a count of 0, or one
    // that would pass the maximum. `previous` (may be null) gets the count before.
    bool Release(uint32_t count, uint32_t* previous);
    // Takes a set event (an automatic one is reset; a semaphore's count goes down by one); false when
    // it was not set (another waiter took it first). A manual event stays set.
    bool Take();
    // Waits until the event is set; an automatic event is consumed by the wait that returns Signalled.
    // A time-out of 0 only tests.
    WaitStatus Wait(uint32_t timeoutMs);

    // The eventfd, readable while the event is set, for poll loops of the caller's own.
    int NativeHandle() const { return fd_; }

private:
    friend WaitStatus WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs, size_t& index);
    // Waits until no Set that signalled this event is still inside its call.
    void JoinSetters() const;

    int fd_ = -1;
    EventReset reset_;
    bool semaphore_ = false;
    uint32_t maximum_ = 0;
    // A semaphore's count as the releases and takes left it (under `setting_` for the releases).
    std::atomic<uint32_t> count_{0};
    // Held by Set across its write: a waiter that the write woke takes it once before it returns, and
    // the destructor before it closes the eventfd (the kernel's wake-up alone orders nothing in
    // memory that the compiler or a race checker can see).
    mutable std::mutex setting_;
};

// Waits until one of `events` is set (WaitForMultipleObjects without wait-all). On Signalled,
// `index` is the lowest index of a set event; only that event is consumed when it is automatic.
OS_API WaitStatus WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs, size_t& index);

} // namespace Velmora::Os
