// Duration and bit rate of a transport-stream file from its clock references.
#include "PcrEstimate.h"

#include <algorithm>
#include <vector>

namespace Velmora::TsDemux {

namespace {

constexpr int64_t kBlock = 188000;
constexpr int kMaxBlocks = 10;

struct PcrHit {
    bool found = false;
    int64_t value = 0;    // the largest in the window (the first, for the first block)
    int64_t position = 0; // of the last packet carrying one (the first, for the first block)
};

// The clock references of one block; `firstOnly` stops at the first.
PcrHit ScanBlock(const std::vector<uint8_t>& block, size_t length, int64_t blockStart, bool firstOnly) {
    PcrHit hit;
    for (size_t at = 0; at + 11 <= length;) {
        const uint8_t* k = block.data() + at;
        if (k[0] != 0x47) {
            ++at;
            continue;
        }
        if ((k[3] & 0x20) != 0 && k[4] != 0 && (k[5] & 0x10) != 0) {
            const int64_t pcr = int64_t{k[6]} << 25 | int64_t{k[7]} << 17 | int64_t{k[8]} << 9 |
                                int64_t{k[9]} << 1 | k[10] >> 7;
            if (!hit.found || pcr > hit.value) {
                hit.value = pcr;
            }
            hit.position = blockStart + static_cast<int64_t>(at);
            hit.found = true;
            if (firstOnly) {
                return hit;
            }
        }
        at += 188;
    }
    return hit;
}

bool ReadAt(ISplitterByteSource& source, int64_t position, std::vector<uint8_t>& block, size_t length) {
    return source.SetPosition(position) == S_OK && source.Read(block.data(), length) == S_OK;
}

} // namespace

PcrEstimate EstimateFromPcrs(ISplitterByteSource& source) {
    PcrEstimate estimate;
    int64_t length = 0;
    if (source.Length(&length) != S_OK || length <= 0) {
        return estimate;
    }
    const int64_t blockLength = std::min(length, kBlock);
    std::vector<uint8_t> block(static_cast<size_t>(blockLength));
    PcrHit first;
    for (int n = 0; n < kMaxBlocks && !first.found; ++n) {
        const int64_t start = n * blockLength;
        if (start >= length) {
            return estimate;
        }
        const size_t take = static_cast<size_t>(std::min(blockLength, length - start));
        if (!ReadAt(source, start, block, take)) {
            return estimate;
        }
        first = ScanBlock(block, take, start, true);
    }
    if (!first.found) {
        return estimate;
    }
    PcrHit last;
    for (int n = 0; n < kMaxBlocks && !last.found; ++n) {
        const int64_t end = length - n * blockLength;
        const int64_t start = std::max(end - blockLength, first.position);
        if (end <= start) {
            return estimate;
        }
        const size_t take = static_cast<size_t>(end - start);
        if (!ReadAt(source, start, block, take)) {
            return estimate;
        }
        last = ScanBlock(block, take, start, false);
        if (start == first.position) {
            break;
        }
    }
    if (!last.found) {
        return estimate;
    }
    int64_t ticks = last.value - first.value;
    if (ticks < 0) {
        ticks += int64_t{1} << 33;
    }
    const double seconds = static_cast<double>(ticks) / 90000.0;
    estimate.found = true;
    estimate.duration = static_cast<int64_t>(seconds) * 10000000;
    // A file whose clock does not move has no rate (seeks then land at its start); a damaged clock
    // that moves a few ticks over many bytes gives at most the largest rate the field holds.
    const double rate = seconds > 0 ? static_cast<double>(last.position - first.position) * 8 / seconds : 0;
    estimate.bitRate = rate <= 0                                    ? 0
                       : rate >= static_cast<double>(UINT32_MAX) ? UINT32_MAX
                                                                 : static_cast<uint32_t>(rate);
    return estimate;
}

int64_t BytePositionOf(int64_t time, uint32_t bitRate, int64_t fileLength) {
    const int64_t bytesPerSecond = bitRate / 8;
    const int64_t position = time / 10000000 * bytesPerSecond;
    return position >= fileLength ? fileLength - bytesPerSecond : position;
}

} // namespace Velmora::TsDemux
