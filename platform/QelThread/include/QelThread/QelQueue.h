// QelQueue: a bounded blocking queue of fixed-size entries.
#pragma once

#include "QelThread/QelThreadExport.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// Holds at most `capacity` entries of `itemSize` bytes each, copied in and out; first in, first
// out. Any number of threads may put and take. Not copied.
class QELTHREAD_API QelQueue {
public:
    // Throws std::invalid_argument "QelQueue::QelQueue" when capacity or item size is 0.
    QelQueue(size_t capacity, size_t itemSize);
    // Closes the queue; no thread may still wait in it when it goes.
    ~QelQueue();
    QelQueue(const QelQueue&) = delete;
    QelQueue& operator=(const QelQueue&) = delete;

    // Copies `itemSize` bytes from `item` in, waiting while the queue is full: at most
    // `milliseconds`, -1 without limit. False on time-out or when the queue is (or gets) closed.
    // Throws std::invalid_argument "QelQueue::put" for a null item.
    bool put(const void* item, long milliseconds = -1);
    // Copies the oldest entry out to `item` (`itemSize` bytes), waiting while the queue is empty:
    // at most `milliseconds`, -1 without limit. False on time-out, or when the queue is closed and
    // empty (entries put before the close are still handed out). Throws std::invalid_argument
    // "QelQueue::take" for a null item.
    bool take(void* item, long milliseconds = -1);
    // Refuses further puts and wakes every waiting thread.
    void close();

    size_t count() const;
    size_t capacity() const { return capacity_; }
    size_t itemSize() const { return itemSize_; }

private:
    template <typename Ready>
    bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, long milliseconds,
                 Ready ready);

    const size_t capacity_;
    const size_t itemSize_;
    mutable std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::vector<unsigned char> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
    bool closed_ = false;
};
