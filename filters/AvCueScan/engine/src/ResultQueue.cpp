// The detector's result queue: a ring of nine-integer records handed out oldest first.
#include "ResultQueue.h"

#include <cstdlib>
#include <cstring>

namespace AvCue {

// Keeps fixed-size records in a ring whose positions count up from the first push and are masked
// down to a slot. Push and insert advance `written`, pop advances `read`, and the gap between the
// two is what still waits to be handed out. Init makes the capacity a power of two, which the
// masking depends on; until it has allocated the ring, push, insert and pop answer an error.
const int32_t* ResultQueueAt(const ResultQueue* queue, int32_t position) {
    // A popped record stays readable here until its slot is reused: with capacity 128 and
    // `written` 130, positions 2 to 129 are still held.
    if (queue == nullptr || queue->records == nullptr || position < 0 || position >= queue->written ||
        queue->written - position > queue->capacity) {
        return nullptr;
    }
    return queue->records[position & (queue->capacity - 1)];
}

int32_t ResultQueueInsert(ResultQueue* queue, int32_t position, const int32_t record[9]) {
    if (queue == nullptr || queue->records == nullptr || record == nullptr) {
        return AVCUE_MISSING;
    }
    if (queue->written - queue->read >= queue->capacity) {
        return AVCUE_NOTHING_MORE;
    }
    if (position < queue->read) {
        position = queue->read; // a record already handed out cannot be preceded any more
    }
    if (position > queue->written) {
        position = queue->written;
    }
    const int32_t mask = queue->capacity - 1;
    // Copies from the newest record down so that none is overwritten before it has moved: with
    // `written` 5 and `position` 3, record 4 goes to 5, then 3 to 4.
    for (int32_t i = queue->written; i > position; --i) {
        std::memcpy(queue->records[i & mask], queue->records[(i - 1) & mask], sizeof(int32_t[9]));
    }
    std::memcpy(queue->records[position & mask], record, sizeof(int32_t[9]));
    ++queue->written;
    return 0;
}

} // namespace AvCue

extern "C" {

int32_t ResultQueueCreate(ResultQueue** queue) {
    if (queue == nullptr) {
        return AVCUE_MISSING;
    }
    *queue = static_cast<ResultQueue*>(std::calloc(1, sizeof(ResultQueue)));
    return *queue ? 0 : AVCUE_NO_MEMORY;
}

int32_t ResultQueueInit(ResultQueue* queue, int32_t capacity) {
    if (queue == nullptr) {
        return AVCUE_MISSING;
    }
    int32_t size = 128;
    if (capacity > 0) {
        // Rounds up to a power of two, so 100 gives 128, and stops at 2^24.
        size = 1;
        while (size < capacity && size < (1 << 24)) {
            size <<= 1;
        }
    }
    // A repeated Init drops the queued records and starts counting positions from 0 again.
    std::free(queue->records);
    queue->records = static_cast<int32_t(*)[9]>(std::calloc(static_cast<size_t>(size), sizeof(int32_t[9])));
    queue->capacity = queue->records ? size : 0;
    queue->written = queue->read = 0;
    return queue->records ? 0 : AVCUE_NO_MEMORY;
}

// A full queue refuses the record (-5) rather than overwrite one not yet read.
int32_t ResultQueuePush(ResultQueue* queue, const int32_t record[9]) {
    if (queue == nullptr || queue->records == nullptr || record == nullptr) {
        return AVCUE_MISSING;
    }
    if (queue->written - queue->read >= queue->capacity) {
        return AVCUE_NOTHING_MORE;
    }
    std::memcpy(queue->records[queue->written & (queue->capacity - 1)], record, sizeof(int32_t[9]));
    ++queue->written;
    return 0;
}

int32_t ResultQueuePop(ResultQueue* queue, int32_t record[9]) {
    if (record == nullptr) {
        return AVCUE_MISSING;
    }
    // Cleared before the remaining checks, so a pop from an empty queue leaves zeros rather than
    // the caller's old values.
    std::memset(record, 0, sizeof(int32_t[9]));
    if (queue == nullptr || queue->records == nullptr) {
        return AVCUE_MISSING;
    }
    if (queue->read >= queue->written) {
        return AVCUE_QUEUE_EMPTY;
    }
    std::memcpy(record, queue->records[queue->read & (queue->capacity - 1)], sizeof(int32_t[9]));
    ++queue->read;
    return 0;
}

int32_t ResultQueueDestroy(ResultQueue** queue) {
    if (queue == nullptr || *queue == nullptr) {
        return AVCUE_MISSING;
    }
    std::free((*queue)->records);
    std::free(*queue);
    *queue = nullptr;
    return 0;
}

} // extern "C"
