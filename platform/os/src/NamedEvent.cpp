// Named events: a robust process-shared mutex and a condition variable in a named shared segment.
#include "os/NamedEvent.h"

#include "SharedSegment.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>

namespace Velmora::Os {
namespace {

struct EventBlock {
    pthread_mutex_t mutex;
    pthread_cond_t changed;
    uint32_t manualReset;
    uint32_t signalled;
    // Counts the pulses; a waiter that saw another count at its start was pulsed.
    uint64_t pulses;
    // The waiters of this moment, and how many of them the last pulse of an automatic event still
    // releases (one, taken by the first that sees it).
    uint32_t waiters;
    uint32_t pulseReleases;
};

bool InitialiseBlock(void* data, size_t sizeBytes, EventReset reset, bool signalled) {
    if (sizeBytes < sizeof(EventBlock)) {
        return false;
    }
    auto* block = new (data) EventBlock{};
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    // Robust: a process that dies holding the lock does not leave the others hanging.
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    int mutexResult = pthread_mutex_init(&block->mutex, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    pthread_condattr_t condAttributes;
    pthread_condattr_init(&condAttributes);
    pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setclock(&condAttributes, CLOCK_MONOTONIC);
    int condResult = pthread_cond_init(&block->changed, &condAttributes);
    pthread_condattr_destroy(&condAttributes);
    block->manualReset = reset == EventReset::Manual ? 1 : 0;
    block->signalled = signalled ? 1 : 0;
    return mutexResult == 0 && condResult == 0;
}

// Makes the lock usable again after its holder died, as the robust protocol asks.
bool Recovered(EventBlock& block, int result) {
    if (result == EOWNERDEAD) {
        pthread_mutex_consistent(&block.mutex);
        return true;
    }
    return result == 0;
}

bool Lock(EventBlock& block) {
    return Recovered(block, pthread_mutex_lock(&block.mutex));
}

timespec DeadlineAfter(uint32_t timeoutMs) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    now.tv_sec += static_cast<time_t>(timeoutMs / 1000);
    now.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (now.tv_nsec >= 1000000000L) {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}

// Under the lock: whether a waiter that started at pulse count `since` may go; an automatic event is
// consumed, a pulse that another waiter took moves `since` on.
bool ReadyLocked(EventBlock& block, uint64_t& since) {
    if (block.signalled != 0) {
        if (block.manualReset == 0) {
            block.signalled = 0;
        }
        return true;
    }
    if (block.pulses == since) {
        return false;
    }
    if (block.manualReset != 0) {
        return true;
    }
    if (block.pulseReleases > 0) {
        --block.pulseReleases;
        return true;
    }
    since = block.pulses;
    return false;
}

} // namespace

NamedEvent::NamedEvent() : segment_(std::make_unique<SharedSegment>()) {}

NamedEvent::~NamedEvent() = default;

bool NamedEvent::Create(std::u16string_view name, EventReset reset, bool signalled, bool& existed) {
    auto initialise = [&](void* data, size_t sizeBytes) {
        return InitialiseBlock(data, sizeBytes, reset, signalled);
    };
    return segment_->Create(name, "event", sizeof(EventBlock), initialise, existed) &&
           segment_->Size() >= sizeof(EventBlock);
}

bool NamedEvent::Open(std::u16string_view name) {
    if (segment_->Open(name, "event") && segment_->Size() >= sizeof(EventBlock)) {
        return true;
    }
    segment_->Close();
    return false;
}

void NamedEvent::Close() {
    segment_->Close();
}

bool NamedEvent::IsOpen() const {
    return segment_->IsOpen();
}

bool NamedEvent::Set() {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return false;
    }
    block->signalled = 1;
    // A manual event releases every waiter of this moment, also one that looks only after another
    // handle reset it again (several watchers that each reset it once woken): the pulse count
    // tells them it was set while they waited.
    if (block->manualReset != 0 && block->waiters > 0) {
        ++block->pulses;
    }
    // Every waiter looks again (one of an automatic event takes it): a waiter of a wait on several
    // events may be on its way out and must not swallow the only wake-up.
    pthread_cond_broadcast(&block->changed);
    pthread_mutex_unlock(&block->mutex);
    return true;
}

bool NamedEvent::Pulse() {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return false;
    }
    block->signalled = 0;
    if (block->waiters > 0) {
        ++block->pulses;
        block->pulseReleases = block->manualReset != 0 ? block->waiters : 1;
        pthread_cond_broadcast(&block->changed);
    }
    pthread_mutex_unlock(&block->mutex);
    return true;
}

bool NamedEvent::BeginWait(uint64_t& since) {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return false;
    }
    ++block->waiters;
    since = block->pulses;
    pthread_mutex_unlock(&block->mutex);
    return true;
}

bool NamedEvent::TakeIfReady(uint64_t& since) {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return false;
    }
    const bool ready = ReadyLocked(*block, since);
    pthread_mutex_unlock(&block->mutex);
    return ready;
}

void NamedEvent::WaitForChange(uint64_t since, const std::atomic<bool>& cancel) {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return;
    }
    while (block->signalled == 0 && block->pulses == since && !cancel.load()) {
        if (!Recovered(*block, pthread_cond_wait(&block->changed, &block->mutex))) {
            break;
        }
    }
    pthread_mutex_unlock(&block->mutex);
}

void NamedEvent::WakeWaiters() {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (block && Lock(*block)) {
        pthread_cond_broadcast(&block->changed);
        pthread_mutex_unlock(&block->mutex);
    }
}

void NamedEvent::EndWait() {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (block && Lock(*block)) {
        block->waiters -= block->waiters > 0 ? 1 : 0;
        pthread_mutex_unlock(&block->mutex);
    }
}

bool NamedEvent::Reset() {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return false;
    }
    block->signalled = 0;
    pthread_mutex_unlock(&block->mutex);
    return true;
}

WaitStatus NamedEvent::Wait(uint32_t timeoutMs) {
    auto* block = static_cast<EventBlock*>(segment_->Data());
    if (!block || !Lock(*block)) {
        return WaitStatus::Failed;
    }
    ++block->waiters;
    uint64_t since = block->pulses;
    const timespec deadline = DeadlineAfter(timeoutMs == kWaitForever ? 0 : timeoutMs);
    WaitStatus status = WaitStatus::Signalled;
    while (!ReadyLocked(*block, since)) {
        if (timeoutMs == 0) {
            status = WaitStatus::TimedOut;
            break;
        }
        const int result = timeoutMs == kWaitForever
                               ? pthread_cond_wait(&block->changed, &block->mutex)
                               : pthread_cond_timedwait(&block->changed, &block->mutex, &deadline);
        if (result == ETIMEDOUT) {
            status = ReadyLocked(*block, since) ? WaitStatus::Signalled : WaitStatus::TimedOut;
            break;
        }
        if (!Recovered(*block, result)) {
            status = WaitStatus::Failed;
            break;
        }
    }
    block->waiters -= block->waiters > 0 ? 1 : 0;
    pthread_mutex_unlock(&block->mutex);
    return status;
}

} // namespace Velmora::Os
