// Waitable kernel handles: a table of events behind generation-checked handle values.
#include "os/Win32Handles.h"

#include "os/Event.h"
#include "os/NamedEvent.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <vector>

namespace Velmora {

namespace {

// Values are (index << 10 | generation) << 2: never 0, never INVALID_HANDLE_VALUE, multiples of 4
// as Win32's are.
constexpr uintptr_t kGenerationBits = 10;
// 1023, the ten low bits of a value once its shift by 2 is undone.
constexpr uintptr_t kGenerationMask = (uintptr_t{1} << kGenerationBits) - 1;
constexpr size_t kMaxHandles = 1u << 20;

// Maps handle values to shared objects, with one mutex over the slots and the free list. Lookups
// return shared pointers, so an object found for a wait stays alive even when another thread
// closes its handle meanwhile. Closed slots are reused, and the generation tells an old handle
// from the new owner of the same slot.
class HandleTable {
public:
    static HandleTable& Instance() {
        static HandleTable* table = new HandleTable; // handles may be closed by statics at exit
        return *table;
    }

    // Both public forms fill one pointer and leave the other null, so an occupied slot holds
    // exactly one kind of object.
    HANDLE Add(std::shared_ptr<Os::Event> event) { return Add(std::move(event), nullptr); }
    HANDLE Add(std::shared_ptr<Os::NamedEvent> named) { return Add(nullptr, std::move(named)); }

    std::shared_ptr<Os::Event> Find(HANDLE handle) const {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t index = 0;
        return Decode(handle, index) ? m_entries[index].event : nullptr;
    }

    std::shared_ptr<Os::NamedEvent> FindNamed(HANDLE handle) const {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t index = 0;
        return Decode(handle, index) ? m_entries[index].named : nullptr;
    }

    bool Remove(HANDLE handle) {
        std::shared_ptr<Os::Event> dropped; // freed outside the lock
        std::shared_ptr<Os::NamedEvent> droppedNamed;
        // Taken after the two locals above are declared, so it is released before they are
        // destroyed, and an object's destructor does not run under the table's mutex.
        std::lock_guard<std::mutex> guard(m_lock);
        size_t index = 0;
        if (!Decode(handle, index)) {
            return false;
        }
        Entry& entry = m_entries[index];
        dropped = std::move(entry.event);
        droppedNamed = std::move(entry.named);
        // Steps through 1 to 1023 and back to 1, never 0: 1 % 1023 + 1 is 2, and 1023 % 1023 + 1
        // is 1. The change makes the handle just closed fail in Decode.
        entry.generation = entry.generation % kGenerationMask + 1;
        m_free.push_back(index);
        return true;
    }

private:
    HANDLE Add(std::shared_ptr<Os::Event> event, std::shared_ptr<Os::NamedEvent> named) {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t index;
        // Freed slots are used before the table grows, the latest one first. Null is returned only
        // when all kMaxHandles slots are occupied.
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_entries.size() >= kMaxHandles) {
                return nullptr;
            }
            m_entries.emplace_back();
            index = m_entries.size() - 1;
        }
        m_entries[index].event = std::move(event);
        m_entries[index].named = std::move(named);
        return Encode(index, m_entries[index].generation);
    }

    // An unnamed event or semaphore, or a named event.
    struct Entry {
        std::shared_ptr<Os::Event> event;
        std::shared_ptr<Os::NamedEvent> named;
        uintptr_t generation = 1;
    };

    static HANDLE Encode(size_t index, uintptr_t generation) {
        // Slot 0 with generation 1 gives 4; slot 3 with generation 2 gives (3072 | 2) << 2, which
        // is 12296.
        return reinterpret_cast<HANDLE>(((static_cast<uintptr_t>(index) << kGenerationBits) | generation)
                                        << 2);
    }

    // Reads m_entries, so the caller has to hold m_lock. The bounds test comes before the slot is
    // touched, and an empty slot is refused because both its pointers are null. A null handle
    // decodes to slot 0 with generation 0, which no slot ever has, and INVALID_HANDLE_VALUE fails
    // on its low two bits.
    bool Decode(HANDLE handle, size_t& index) const {
        uintptr_t value = reinterpret_cast<uintptr_t>(handle);
        if ((value & 3) != 0) {
            return false;
        }
        value >>= 2;
        index = static_cast<size_t>(value >> kGenerationBits);
        return index < m_entries.size() && (m_entries[index].event || m_entries[index].named) &&
               m_entries[index].generation == (value & kGenerationMask);
    }

    mutable std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::vector<size_t> m_free;
};

// What a wait waits on: an unnamed event (or semaphore) or a named one.
struct Waitable {
    std::shared_ptr<Os::Event> event;
    std::shared_ptr<Os::NamedEvent> named;
};

// The objects of `handles`, held while a wait runs; false (and ERROR_INVALID_HANDLE) for a bad one.
// `anyNamed` tells whether a named event is among them.
bool Resolve(DWORD count, const HANDLE* handles, std::vector<Waitable>& objects, bool& anyNamed) {
    objects.clear();
    anyNamed = false;
    for (DWORD i = 0; i < count; ++i) {
        // A handle is of one kind, so one of the two lookups gives null; both null means the
        // handle is not valid.
        Waitable object{HandleTable::Instance().Find(handles[i]), HandleTable::Instance().FindNamed(handles[i])};
        if (!object.event && !object.named) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        anyNamed = anyNamed || object.named;
        objects.push_back(std::move(object));
    }
    return true;
}

// The index is added to WAIT_OBJECT_0, so the third object signalled gives WAIT_OBJECT_0 + 2. It
// is used only for Signalled.
DWORD FromStatus(Os::WaitStatus status, size_t index) {
    switch (status) {
    case Os::WaitStatus::Signalled:
        return WAIT_OBJECT_0 + static_cast<DWORD>(index);
    case Os::WaitStatus::TimedOut:
        return WAIT_TIMEOUT;
    default:
        return WAIT_FAILED;
    }
}

bool IsSet(const Os::Event& event) {
    // A poll with timeout 0 only looks and takes nothing, so an automatic event stays set for
    // ConsumeAll.
    pollfd fd{event.NativeHandle(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

// Takes every automatic event of a set that was all set; when another waiter took one first, the
// ones already taken are given back and the caller waits again.
bool ConsumeAll(const std::vector<std::shared_ptr<Os::Event>>& events) {
    std::vector<Os::Event*> taken;
    for (const auto& event : events) {
        // A manual-reset event stays set for all its waiters, so there is nothing to take or give
        // back.
        if (event->ResetMode() == Os::EventReset::Manual) {
            continue;
        }
        if (!event->Take()) {
            for (Os::Event* back : taken) {
                back->Set();
            }
            return false;
        }
        taken.push_back(event.get());
    }
    return true;
}

DWORD WaitForAll(const std::vector<std::shared_ptr<Os::Event>>& events, DWORD timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps changes to the system time from stretching or cutting the wait. For
    // INFINITE the deadline is computed but not consulted.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<pollfd> waiting;
        for (const auto& event : events) {
            if (!IsSet(*event)) {
                waiting.push_back(pollfd{event->NativeHandle(), POLLIN, 0});
            }
        }
        // Nothing is taken until all the events have been seen set, so a wait that times out early
        // holds none of them. This test comes before the timeout check, so a timeout of 0 still
        // gets one try.
        if (waiting.empty() && ConsumeAll(events)) {
            return WAIT_OBJECT_0;
        }
        int left = -1;
        if (timeoutMs != INFINITE) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (ms <= 0) {
                return WAIT_TIMEOUT;
            }
            // poll takes an int, while a DWORD timeout can be larger. A clamped slice that runs
            // out just starts another round with the time then left.
            left = static_cast<int>(ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms);
        }
        // Wait for one of those not yet set; a set one taken meanwhile shows on the next round. A
        // short slice keeps that round from waiting on the others alone.
        if (waiting.empty()) {
            // Here every event was set but one was taken by someone else. With no descriptors poll
            // merely sleeps, for at most 1 ms, before the events are looked at again.
            left = left < 0 ? 1 : std::min(left, 1);
        }
        if (poll(waiting.data(), waiting.size(), left) < 0 && errno != EINTR) {
            return WAIT_FAILED;
        }
    }
}

// An unnamed event that is set now, taken (a manual-reset one stays set).
bool TakeIfSet(Os::Event& event) {
    pollfd fd{event.NativeHandle(), POLLIN, 0};
    // Another waiter may take the event between the poll and Take; Take then fails and the event
    // counts as not ready.
    return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0 && event.Take();
}

// A wait on unnamed and named events together (without wait-all). The named events of other
// processes cannot be polled: for each round a thread per named event blocks on it and sets a local
// event that the round polls with the unnamed ones; the first object in index order that is ready
// ends the wait.
DWORD WaitForAnyMixed(const std::vector<Waitable>& objects, DWORD timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // One value per object, filled by BeginWait and handed to the later TakeIfReady and
    // WaitForChange calls for the same named event. Entries of unnamed events stay 0 and are not
    // used.
    std::vector<uint64_t> since(objects.size(), 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].named && !objects[i].named->BeginWait(since[i])) {
            // Only the named events before i have begun a wait, so only those are ended; this
            // keeps BeginWait and EndWait in pairs.
            for (size_t j = 0; j < i; ++j) {
                if (objects[j].named) {
                    objects[j].named->EndWait();
                }
            }
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    // Manual reset keeps the descriptor readable from the first Set until the Reset at the end of
    // the round, however many watchers call Set.
    Os::Event changed(Os::EventReset::Manual, false);
    DWORD result = WAIT_TIMEOUT;
    for (bool done = false; !done;) {
        // The scan stops at the first ready object, so one wait takes no more than one. It runs
        // before the time is checked, so a timeout of 0 tests each object once and starts no
        // threads.
        for (size_t i = 0; i < objects.size() && !done; ++i) {
            const bool ready = objects[i].named ? objects[i].named->TakeIfReady(since[i]) : TakeIfSet(*objects[i].event);
            if (ready) {
                result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
                done = true;
            }
        }
        int left = -1;
        if (!done && timeoutMs != INFINITE) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // A deadline already past gives a negative count, which is clamped to 0 and ends the
            // wait; poll would take a negative number as no limit.
            left = static_cast<int>(std::clamp<long long>(ms, 0, 0x7FFFFFFF));
            done = left == 0;
        }
        if (done || !changed.IsValid()) {
            // A finished wait keeps its result, either an object's index or WAIT_TIMEOUT.
            // Otherwise `changed` is unusable, and without it the watchers could not wake the
            // poll.
            result = done ? result : WAIT_FAILED;
            break;
        }
        std::atomic<bool> cancel{false};
        std::vector<std::thread> watchers;
        std::vector<pollfd> fds{pollfd{changed.NativeHandle(), POLLIN, 0}};
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].named) {
                // `i` is captured by value because the loop goes on changing it while the thread
                // runs. The rest is captured by reference, which holds only because every watcher
                // is joined before the round ends and `cancel` goes away.
                watchers.emplace_back([&, i] {
                    objects[i].named->WaitForChange(since[i], cancel);
                    changed.Set();
                });
            } else {
                fds.push_back(pollfd{objects[i].event->NativeHandle(), POLLIN, 0});
            }
        }
        const int polled = poll(fds.data(), fds.size(), left);
        // Set before the wake-up, so that a watcher woken by WakeWaiters finds the request to
        // stop. The watchers have to leave even when an unnamed event or the timeout ended the
        // poll, or the joins below would block.
        cancel = true;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].named) {
                objects[i].named->WakeWaiters();
            }
        }
        for (std::thread& watcher : watchers) {
            watcher.join();
        }
        // Each watcher calls Set on its way out, so the reset has to follow the joins. Done
        // earlier, it could leave `changed` set and make the next poll return at once.
        changed.Reset();
        if (polled < 0 && errno != EINTR) {
            result = WAIT_FAILED;
            break;
        }
    }
    // Every way out of the loop comes through here, so each successful BeginWait is matched by one
    // EndWait.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].named) {
            objects[i].named->EndWait();
        }
    }
    return result;
}

} // namespace

HANDLE CreateEventW(const SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const char16_t* name) {
    // An empty name counts as no name and gives an unnamed event.
    if (name && *name) {
        auto named = std::make_shared<Os::NamedEvent>();
        bool existed = false;
        if (!named->Create(name, manualReset ? Os::EventReset::Manual : Os::EventReset::Automatic,
                           initialState != FALSE, existed)) {
            SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        HANDLE handle = HandleTable::Instance().Add(std::move(named));
        // A named event that already existed still gives a usable handle; only
        // ERROR_ALREADY_EXISTS tells the caller that it was opened and not made.
        SetLastError(handle == nullptr ? ERROR_NOT_ENOUGH_MEMORY : existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return handle;
    }
    auto event = std::make_shared<Os::Event>(manualReset ? Os::EventReset::Manual : Os::EventReset::Automatic,
                                             initialState != FALSE);
    if (!event->IsValid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE handle = HandleTable::Instance().Add(std::move(event));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return handle;
}

// The access mask and the inherit flag are ignored, and any failure to open is reported as
// ERROR_FILE_NOT_FOUND.
HANDLE OpenEventW(DWORD, BOOL, const char16_t* name) {
    if (name == nullptr || *name == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto named = std::make_shared<Os::NamedEvent>();
    if (!named->Open(name)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE handle = HandleTable::Instance().Add(std::move(named));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return handle;
}

HANDLE CreateSemaphoreW(const SECURITY_ATTRIBUTES*, LONG initialCount, LONG maximumCount,
                        const char16_t* name) {
    if (name && *name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Once this has passed, both counts are non-negative, so the casts to uint32_t below keep
    // their values. An initial count of 0 is allowed, a maximum of 0 is not.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto semaphore =
        std::make_shared<Os::Event>(static_cast<uint32_t>(initialCount), static_cast<uint32_t>(maximumCount));
    if (!semaphore->IsValid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HANDLE handle = HandleTable::Instance().Add(std::move(semaphore));
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return handle;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LONG* previousCount) {
    std::shared_ptr<Os::Event> semaphore = HandleTable::Instance().Find(handle);
    // Find gives null for a named event's handle, so named events, like plain events, are refused
    // as invalid here.
    if (!semaphore || !semaphore->IsSemaphore()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uint32_t previous = 0;
    // `previous` reaches the caller only after success; when the release is refused,
    // *previousCount is left untouched.
    if (!semaphore->Release(static_cast<uint32_t>(releaseCount), &previous)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (previousCount != nullptr) {
        *previousCount = static_cast<LONG>(previous);
    }
    return TRUE;
}

BOOL SetEvent(HANDLE handle) {
    if (std::shared_ptr<Os::NamedEvent> named = HandleTable::Instance().FindNamed(handle)) {
        return named->Set() ? TRUE : FALSE;
    }
    std::shared_ptr<Os::Event> event = HandleTable::Instance().Find(handle);
    // A semaphore shares the Os::Event type, so it has to be ruled out explicitly; its count
    // changes through ReleaseSemaphore.
    if (!event || event->IsSemaphore()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return event->Set() ? TRUE : FALSE;
}

BOOL ResetEvent(HANDLE handle) {
    if (std::shared_ptr<Os::NamedEvent> named = HandleTable::Instance().FindNamed(handle)) {
        return named->Reset() ? TRUE : FALSE;
    }
    std::shared_ptr<Os::Event> event = HandleTable::Instance().Find(handle);
    if (!event || event->IsSemaphore()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return event->Reset() ? TRUE : FALSE;
}

BOOL PulseEvent(HANDLE handle) {
    if (std::shared_ptr<Os::NamedEvent> named = HandleTable::Instance().FindNamed(handle)) {
        return named->Pulse() ? TRUE : FALSE;
    }
    // Pulsing works for named events only. A valid unnamed event or semaphore gives
    // ERROR_NOT_SUPPORTED, and an unknown handle ERROR_INVALID_HANDLE.
    SetLastError(HandleTable::Instance().Find(handle) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<Waitable> objects;
    bool anyNamed = false;
    // `objects` holds a reference to each object until the function returns, so a CloseHandle on
    // another thread cannot destroy one during the wait.
    if (!Resolve(count, handles, objects, anyNamed)) {
        return WAIT_FAILED;
    }
    // WaitForAnyMixed ends on a single ready object and WaitForAll handles only unnamed ones, so
    // this combination is refused before anything is taken.
    if (anyNamed && waitAll) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    if (anyNamed) {
        return WaitForAnyMixed(objects, timeoutMs);
    }
    std::vector<std::shared_ptr<Os::Event>> events;
    std::vector<Os::Event*> pointers;
    for (const Waitable& object : objects) {
        events.push_back(object.event);
        pointers.push_back(object.event.get());
    }
    if (waitAll) {
        return WaitForAll(events, timeoutMs);
    }
    size_t index = 0;
    // The wait sets `index`, so it runs before the index is read (argument order is unspecified).
    const Os::WaitStatus status = Os::WaitForAnyEvent(pointers.data(), pointers.size(), timeoutMs, index);
    return FromStatus(status, index);
}

// Closing invalidates the handle value at once, but the object lives on while a running wait still
// shares it.
BOOL CloseHandle(HANDLE handle) {
    if (!HandleTable::Instance().Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace Os {

// Waits like WaitForMultipleObjects without wait-all, with one more event that needs no handle.
// `extra` comes last, so with two handles its signal returns WAIT_OBJECT_0 + 2, and a handle ready
// at the same time wins in the mixed wait. The caller has to keep `extra` alive until the call
// returns.
DWORD WaitForHandlesOrEvent(DWORD count, const HANDLE* handles, Event* extra, DWORD timeoutMs) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<Waitable> objects;
    bool anyNamed = false;
    if (!Resolve(count, handles, objects, anyNamed)) {
        return WAIT_FAILED;
    }
    if (anyNamed) {
        // The extra event is the last object; it is not owned by the wait.
        if (extra) {
            objects.push_back(Waitable{std::shared_ptr<Event>(extra, [](Event*) {}), nullptr});
        }
        return WaitForAnyMixed(objects, timeoutMs);
    }
    std::vector<Event*> pointers;
    for (const Waitable& object : objects) {
        pointers.push_back(object.event.get());
    }
    if (extra) {
        pointers.push_back(extra);
    }
    // Reached with no handles and no extra event: there is nothing that could end the wait.
    if (pointers.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    size_t index = 0;
    const WaitStatus status = WaitForAnyEvent(pointers.data(), pointers.size(), timeoutMs, index);
    return FromStatus(status, index);
}

} // namespace Os

} // namespace Velmora
