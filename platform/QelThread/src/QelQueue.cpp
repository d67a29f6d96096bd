// QelQueue: a bounded blocking queue of fixed-size entries.
#include "QelThread/QelQueue.h"

#include "WaitLimits.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// Entries are copied as itemSize_ raw bytes into a ring that is allocated once; head_ is the
// oldest slot and count_ the number of filled ones, both guarded by mutex_. put and take wait
// through waitFor, each on its own condition, and wake one waiter of the other side after moving
// an entry. Once close has run, put refuses even if there is room, while take still hands out what
// is left and refuses only when the ring is empty.
QelQueue::QelQueue(size_t capacity, size_t itemSize) : capacity_(capacity), itemSize_(itemSize) {
    // Dividing keeps capacity * itemSize from wrapping: with capacity 4, an itemSize above
    // SIZE_MAX / 4 is refused. The test for zero comes first because capacity is the divisor.
    if (capacity == 0 || itemSize == 0 || itemSize > SIZE_MAX / capacity) {
        throw std::invalid_argument("QelQueue::QelQueue");
    }
    ring_.resize(capacity * itemSize);
}

QelQueue::~QelQueue() {
    close();
}

template <typename Ready>
bool QelQueue::waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, long milliseconds,
                       Ready ready) {
    if (milliseconds < 0 || milliseconds > QelDetail::kLongestTimedWaitMs) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

bool QelQueue::put(const void* item, long milliseconds) {
    if (item == nullptr) {
        throw std::invalid_argument("QelQueue::put");
    }
    std::unique_lock lock(mutex_);
    // The result of the wait is not needed: the state is tested again under the same lock, which
    // covers a time-out and a close alike.
    waitFor(lock, notFull_, milliseconds, [this] { return closed_ || count_ < capacity_; });
    if (closed_ || count_ == capacity_) {
        return false;
    }
    // The first free slot follows the filled ones round the end: with capacity 3, head_ 2 and
    // count_ 2 it is 4 % 3 = 1.
    size_t slot = (head_ + count_) % capacity_;
    std::memcpy(ring_.data() + slot * itemSize_, item, itemSize_);
    ++count_;
    notEmpty_.notify_one();
    return true;
}

bool QelQueue::take(void* item, long milliseconds) {
    if (item == nullptr) {
        throw std::invalid_argument("QelQueue::take");
    }
    std::unique_lock lock(mutex_);
    waitFor(lock, notEmpty_, milliseconds, [this] { return closed_ || count_ > 0; });
    if (count_ == 0) {
        return false;
    }
    std::memcpy(item, ring_.data() + head_ * itemSize_, itemSize_);
    head_ = (head_ + 1) % capacity_;
    --count_;
    notFull_.notify_one();
    return true;
}

void QelQueue::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notFull_.notify_all();
    notEmpty_.notify_all();
}

// With other threads at work the number may be outdated as soon as it is returned.
size_t QelQueue::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}
