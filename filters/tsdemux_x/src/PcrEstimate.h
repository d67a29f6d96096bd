// A transport-stream file's duration and mean bit rate from its first and its last program clock
// reference, and the byte offset that a seek time comes to at that rate.
#pragma once

#include "TsParser.h"

#include <cstdint>

namespace Velmora::TsDemux {

struct PcrEstimate {
    bool found = false;
    int64_t duration = 0; // 100-ns units, whole seconds
    uint32_t bitRate = 0; // bits per second
};

// Reads at most ten blocks of 188,000 bytes from the start and ten from the end of `source`.
PcrEstimate EstimateFromPcrs(ISplitterByteSource& source);
// The byte offset of `time` (100-ns units) at `bitRate`; at or past the end, a second before it.
int64_t BytePositionOf(int64_t time, uint32_t bitRate, int64_t fileLength);

} // namespace Velmora::TsDemux
