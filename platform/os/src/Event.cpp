// Events on eventfd: the counter is non-zero while the event is set.
#include "os/Event.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace Velmora::Os {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until `deadline` for poll: -1 for ever, never negative otherwise.
int PollTimeout(uint32_t timeoutMs, SteadyClock::time_point deadline) {
    if (timeoutMs == kWaitForever) {
        return -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    // poll takes an int, so a longer wait is cut: 3,000,000,000 ms becomes 2,147,483,647, and the
    // loop in WaitForAnyEvent polls again for the rest.
    return left <= 0 ? 0 : static_cast<int>(left > 0x7FFFFFFF ? 0x7FFFFFFF : left);
}

} // namespace

Event::Event(EventReset reset, bool signalled) : reset_(reset) {
    // Non-blocking is needed by Take and Reset: reading an unset event must fail at once instead
    // of hanging.
    fd_ = eventfd(signalled ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Event::~Event() {
    // A waiter may destroy the event as soon as it wakes, so the descriptor is closed only after a
    // setter still inside Set or Release has left.
    JoinSetters();
    if (fd_ >= 0) {
        close(fd_);
    }
}

Event::Event(uint32_t initialCount, uint32_t maximumCount)
    : reset_(EventReset::Automatic), semaphore_(true), maximum_(maximumCount), count_(initialCount) {
    if (maximumCount != 0 && initialCount <= maximumCount) {
        // EFD_SEMAPHORE makes each read take one from the counter instead of emptying it, so a
        // count of 3 lets three waits through.
        fd_ = eventfd(initialCount, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    }
}

bool Event::Set() {
    if (semaphore_) {
        // Fails when the count is already at its maximum.
        return Release(1, nullptr);
    }
    const std::lock_guard<std::mutex> hold(setting_);
    // Repeated sets add up in the counter, but one read empties it, so two sets before a wait
    // release only one waiter of an automatic event.
    return fd_ >= 0 && eventfd_write(fd_, 1) == 0;
}

bool Event::Release(uint32_t count, uint32_t* previous) {
    const std::lock_guard<std::mutex> hold(setting_);
    const uint32_t before = count_.load();
    // Comparing with the room left avoids an overflowing sum. With a maximum of 5 and a count of
    // 3, a release of 3 exceeds the room of 2 and is refused whole.
    if (!semaphore_ || fd_ < 0 || count == 0 || count > maximum_ - std::min(before, maximum_)) {
        return false;
    }
    // Raised before the write: a waiter can wake and lower the count at once, and must not lower
    // it below zero.
    count_ += count;
    if (eventfd_write(fd_, count) != 0) {
        count_ -= count;
        return false;
    }
    if (previous != nullptr) {
        *previous = before;
    }
    return true;
}

bool Event::Take() {
    if (fd_ < 0) {
        return false;
    }
    // A manual event keeps its counter, so it stays set for every waiter until Reset. Nothing is
    // tested here; WaitForAnyEvent calls this after poll reported the event readable.
    if (reset_ == EventReset::Manual) {
        return true;
    }
    eventfd_t value = 0;
    // Fails when another waiter emptied the counter between poll and this read; the caller then
    // goes on waiting.
    if (eventfd_read(fd_, &value) != 0) {
        return false;
    }
    if (semaphore_) {
        --count_;
    }
    return true;
}

void Event::JoinSetters() const {
    // Taking and dropping the lock is the whole effect: it returns once a setter that was holding
    // it has finished with the members.
    const std::lock_guard<std::mutex> hold(setting_);
}

bool Event::Reset() {
    if (fd_ < 0) {
        return false;
    }
    if (semaphore_) {
        return false; // a semaphore's count goes down only by its waits
    }
    // Reading zeroes the counter; EAGAIN only means it was not set.
    eventfd_t value = 0;
    return eventfd_read(fd_, &value) == 0 || errno == EAGAIN;
}

WaitStatus Event::Wait(uint32_t timeoutMs) {
    Event* self = this;
    size_t index = 0;
    return WaitForAnyEvent(&self, 1, timeoutMs, index);
}

WaitStatus WaitForAnyEvent(Event* const* events, size_t count, uint32_t timeoutMs, size_t& index) {
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        // One null or invalid event fails the whole wait before anything is taken from the others.
        if (!events[i] || !events[i]->IsValid()) {
            return WaitStatus::Failed;
        }
        fds[i] = pollfd{events[i]->NativeHandle(), POLLIN, 0};
    }
    // A fixed end time keeps interruptions and lost races from prolonging the wait. When waiting
    // for ever, PollTimeout ignores it.
    SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(timeoutMs == kWaitForever ? 0 : timeoutMs);
    for (;;) {
        int ready = poll(fds.data(), fds.size(), PollTimeout(timeoutMs, deadline));
        if (ready < 0 && errno != EINTR) {
            return WaitStatus::Failed;
        }
        // The lowest index wins when several are ready, and only that event is taken; the others
        // stay set.
        for (size_t i = 0; ready > 0 && i < count; ++i) {
            if ((fds[i].revents & POLLIN) == 0) {
                continue;
            }
            if (events[i]->Take()) {
                events[i]->JoinSetters();
                index = i;
                return WaitStatus::Signalled;
            }
        }
        // Nothing ready (or an automatic event taken by another waiter): time left decides.
        if (ready >= 0 && PollTimeout(timeoutMs, deadline) == 0) {
            return WaitStatus::TimedOut;
        }
    }
}

} // namespace Velmora::Os
