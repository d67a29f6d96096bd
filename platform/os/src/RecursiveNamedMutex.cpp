// Named mutexes whose handles in one process share one ownership: a process-wide table of the open
// names, each with its presence, its ownership flock and the owning thread's count.
#include "os/RecursiveNamedMutex.h"

#include "FileLock.h"
#include "NamedObjectSpace.h"
#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace Velmora::Os {

// Gives all handles of one name in this process a single shared record, so a thread that owns the
// mutex through one handle can take it again through another. A wait first wins the record among
// the threads here, then takes the file lock against other processes. The record counts all holds
// together, while each handle counts its own share in `taken_`, so closing a handle gives back
// just that share. The first handle of a name joins the presence files and the last one leaves
// them.
struct RecursiveNamedMutex::Shared {
    std::string base;
    Presence presence;
    FileLock ownership;
    unsigned handles = 0;
    std::mutex mutex;
    std::condition_variable released;
    uint32_t owner = 0;
    unsigned count = 0;
};

namespace {

// Guards the table and every record's `handles`. It is held through the whole first join and last
// leave, so a Create here never meets a half-made record.
std::mutex g_tableLock;
std::map<std::string, std::shared_ptr<RecursiveNamedMutex::Shared>>& OpenNames() {
    // Allocated once and never destroyed, so handles closed during static destruction still find
    // the table.
    static auto* table = new std::map<std::string, std::shared_ptr<RecursiveNamedMutex::Shared>>;
    return *table;
}

} // namespace

RecursiveNamedMutex::RecursiveNamedMutex() = default;

RecursiveNamedMutex::~RecursiveNamedMutex() {
    Close();
}

bool RecursiveNamedMutex::Create(std::u16string_view name, bool initialOwner, bool& existed) {
    Close();
    std::string base;
    if (!NamedObjectBase(name, "mutex", base)) {
        return false;
    }
    std::lock_guard<std::mutex> table(g_tableLock);
    auto& names = OpenNames();
    auto found = names.find(base);
    if (found != names.end()) {
        // A name already open here is not new, so `initialOwner` has no effect and no file is
        // touched.
        shared_ = found->second;
        ++shared_->handles;
        existed = true;
        return true;
    }
    auto shared = std::make_shared<Shared>();
    shared->base = base;
    bool first = false;
    if (!shared->presence.BeginJoin(base, false, first)) {
        return false;
    }
    const bool opened = shared->ownership.Open(base + ".lock");
    // Ownership on creation goes only to the maker of a new mutex, as CreateMutex gives it.
    if (opened && first && initialOwner && shared->ownership.TryLockExclusive()) {
        shared->owner = CurrentThreadId();
        shared->count = 1;
        taken_ = 1;
    }
    // The guard is let go only after the first ownership is taken, so a process that joins next
    // finds the file lock already held.
    shared->presence.EndJoin();
    if (!opened) {
        shared->presence.BeginLeave();
        shared->presence.EndLeave();
        return false;
    }
    shared->handles = 1;
    names[base] = shared;
    shared_ = std::move(shared);
    existed = !first;
    return true;
}

void RecursiveNamedMutex::Close() {
    if (!shared_) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(shared_->mutex);
        if (taken_ > 0) {
            // Two waits by one thread through handles A and B give a count of 2; closing A leaves
            // 1 and the mutex stays owned. The minimum keeps the unsigned count from wrapping
            // below zero.
            shared_->count -= std::min(taken_, shared_->count);
            taken_ = 0;
            if (shared_->count == 0) {
                shared_->ownership.Unlock();
                shared_->owner = 0;
                shared_->released.notify_all();
            }
        }
    }
    std::lock_guard<std::mutex> table(g_tableLock);
    if (--shared_->handles == 0) {
        // The table's reference goes here, but `shared_` keeps the record alive for the steps
        // below.
        OpenNames().erase(shared_->base);
        shared_->ownership.Close();
        shared_->presence.BeginLeave();
        shared_->presence.EndLeave();
    }
    shared_.reset();
}

bool RecursiveNamedMutex::IsOpen() const {
    return shared_ != nullptr;
}

WaitStatus RecursiveNamedMutex::Wait(uint32_t timeoutMs) {
    if (!shared_) {
        return WaitStatus::Failed;
    }
    Shared& shared = *shared_;
    const bool forever = timeoutMs == kWaitForever;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    const uint32_t me = CurrentThreadId();
    std::unique_lock<std::mutex> lock(shared.mutex);
    // The owning thread gets in through any handle without touching the file lock, which the
    // process already holds.
    if (shared.owner == me) {
        ++shared.count;
        ++taken_;
        return WaitStatus::Signalled;
    }
    auto free = [&shared] { return shared.owner == 0; };
    if (forever) {
        shared.released.wait(lock, free);
    } else if (!shared.released.wait_until(lock, deadline, free)) {
        return WaitStatus::TimedOut;
    }
    // Reserved in this process while the flock is fought for with the other processes.
    shared.owner = me;
    // The file lock is fought for without the record's lock, so that other threads can still time
    // out meanwhile.
    lock.unlock();
    bool acquired = false;
    if (forever) {
        acquired = shared.ownership.LockExclusive();
    } else {
        // A time-out of 0 makes one attempt and then stops, as the deadline has already passed.
        for (;;) {
            if (shared.ownership.TryLockExclusive()) {
                acquired = true;
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                break;
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(2), deadline - now));
        }
    }
    lock.lock();
    if (!acquired) {
        // Gives back the reservation and wakes one thread, which may now try for itself.
        shared.owner = 0;
        shared.released.notify_one();
        return forever ? WaitStatus::Failed : WaitStatus::TimedOut;
    }
    shared.count = 1;
    ++taken_;
    return WaitStatus::Signalled;
}

bool RecursiveNamedMutex::Release() {
    if (!shared_) {
        return false;
    }
    Shared& shared = *shared_;
    std::lock_guard<std::mutex> guard(shared.mutex);
    // Owning the mutex is not enough: a hold taken through handle A cannot be released through
    // handle B, whose `taken_` is 0.
    if (shared.owner != CurrentThreadId() || taken_ == 0 || shared.count == 0) {
        return false;
    }
    --taken_;
    if (--shared.count == 0) {
        shared.ownership.Unlock();
        shared.owner = 0;
        shared.released.notify_one();
    }
    return true;
}

} // namespace Velmora::Os
