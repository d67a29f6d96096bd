// The detector's result queue: a ring of nine-integer records handed out oldest first.
#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstdlib>
#include <cstring>

struct ResultQueue {
    int32_t (*records)[9];
    int32_t capacity;
    int32_t written;
    int32_t read;
};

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
        size = 1;
        while (size < capacity && size < (1 << 24)) {
            size <<= 1;
        }
    }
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
