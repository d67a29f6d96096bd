// The result queue's ring, as the detector's parts see it: they compare with queued records and insert
// boundary silences between them.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstdint>

struct ResultQueue {
    int32_t (*records)[9];
    int32_t capacity;
    int32_t written;
    int32_t read;
};

namespace AvCue {

// The record at queue position `position` (counted from the first record ever pushed), or null when it
// is not (or no longer) held.
const int32_t* ResultQueueAt(const ResultQueue* queue, int32_t position);

// Inserts `record` at `position` (not before the read count), moving the later records up by one;
// -5 when the queue is full.
int32_t ResultQueueInsert(ResultQueue* queue, int32_t position, const int32_t record[9]);

} // namespace AvCue
