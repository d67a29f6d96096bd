// Named mutexes: presence and ownership as flock lock files in the per-user namespace.
#include "os/NamedMutex.h"

#include "FileLock.h"
#include "NamedObjectSpace.h"
#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Velmora::Os {

struct NamedMutex::State {
    Presence presence;
    FileLock ownership;
    bool open = false;
    // Ownership between the threads of this process: the flock belongs to the handle, the mutex to
    // one thread, as on Win32.
    std::mutex mutex;
    std::condition_variable released;
    uint32_t owner = 0;
    unsigned count = 0;

    // Takes the ownership flock, waiting until `deadline` (or for ever).
    bool AcquireLock(bool forever, std::chrono::steady_clock::time_point deadline) {
        if (forever) {
            return ownership.LockExclusive();
        }
        for (;;) {
            if (ownership.TryLockExclusive()) {
                return true;
            }
            auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return false;
            }
            // flock has no time-out: poll in short steps.
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(2), deadline - now));
        }
    }
};

NamedMutex::NamedMutex() : state_(std::make_unique<State>()) {}

NamedMutex::~NamedMutex() {
    Close();
}

bool NamedMutex::Create(std::u16string_view name, bool initialOwner, bool& existed) {
    return Join(name, false, initialOwner, existed);
}

bool NamedMutex::Open(std::u16string_view name) {
    bool existed = false;
    return Join(name, true, false, existed);
}

bool NamedMutex::Join(std::u16string_view name, bool mustExist, bool initialOwner, bool& existed) {
    Close();
    std::string base;
    bool first = false;
    if (!NamedObjectBase(name, "mutex", base) || !state_->presence.BeginJoin(base, mustExist, first)) {
        return false;
    }
    state_->open = state_->ownership.Open(base + ".lock");
    // Ownership on creation goes only to the maker of a new mutex, as CreateMutex gives it.
    if (state_->open && first && initialOwner && state_->ownership.TryLockExclusive()) {
        state_->owner = CurrentThreadId();
        state_->count = 1;
    }
    state_->presence.EndJoin();
    if (!state_->open) {
        Close();
        return false;
    }
    existed = !first;
    return true;
}

void NamedMutex::Close() {
    state_->ownership.Close();
    state_->presence.BeginLeave();
    state_->presence.EndLeave();
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->open = false;
    state_->owner = 0;
    state_->count = 0;
    state_->released.notify_all();
}

bool NamedMutex::IsOpen() const {
    return state_->open;
}

WaitStatus NamedMutex::Wait(uint32_t timeoutMs) {
    if (!state_->open) {
        return WaitStatus::Failed;
    }
    bool forever = timeoutMs == kWaitForever;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    uint32_t me = CurrentThreadId();
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->owner == me) {
        ++state_->count;
        return WaitStatus::Signalled;
    }
    auto free = [this] { return state_->owner == 0; };
    if (forever) {
        state_->released.wait(lock, free);
    } else if (!state_->released.wait_until(lock, deadline, free)) {
        return WaitStatus::TimedOut;
    }
    // Reserve the mutex in this process while the flock is fought for with other processes.
    state_->owner = me;
    lock.unlock();
    bool acquired = state_->AcquireLock(forever, deadline);
    lock.lock();
    if (!acquired) {
        state_->owner = 0;
        state_->released.notify_one();
        return forever ? WaitStatus::Failed : WaitStatus::TimedOut;
    }
    state_->count = 1;
    return WaitStatus::Signalled;
}

bool NamedMutex::Release() {
    std::lock_guard<std::mutex> guard(state_->mutex);
    if (state_->owner != CurrentThreadId() || state_->count == 0) {
        return false;
    }
    if (--state_->count == 0) {
        state_->ownership.Unlock();
        state_->owner = 0;
        state_->released.notify_one();
    }
    return true;
}

} // namespace Velmora::Os
