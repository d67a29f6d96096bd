// The arithmetic of the raw DV file writer's frame screening: track numbers and frame counts by the
// audio-mode code, timecode distances with drop-frame counting, the recording date and time of the
// packs, the bytes a frame adds to a file of each output mode and the sectors of a raw write.
#pragma once

#include "dvaudio/DvPacks.h"

#include <cstdint>
#include <ctime>

namespace Velmora {

// The video system of a frame: 0 for 525/60, 1 for 625/50.
constexpr int kSystem525 = 0;
constexpr int kSystem625 = 1;

// Track numbers from this value on are not usable.
constexpr uint32_t kAtnLimit = 0x7F0000;

// The track numbers of `n` frames: mode code 1 10 or 12 a frame (525/60, 625/50), 2 20/3 or 8, 3 15 or
// 18; other codes 0.
uint32_t FramesToAtn(uint32_t n, int system, int modeCode);
// The frames of a track-number difference.
uint32_t AtnToFrames(uint32_t d, int system, int modeCode);
// The frames between two track numbers (a later than b); 0 when either is unknown.
uint32_t AtnFrameDistance(uint32_t a, uint32_t b, int system, int modeCode);
// The frames from timecode b to timecode a at `fps` (25 or 30); 0 when either pack is missing. Two
// frames less across a minute that drop-frame counting skips.
int TimecodeFrameDistance(uint32_t a, uint32_t b, int fps);

// The recording date and time of a record's REC DATE and REC TIME (year 95-99: 1995-1999, 00-94:
// 2000-2094), the other fields 0.
std::tm RecordedDateTime(const DvSystemData& record);
// 2 when cur is more than 2 seconds after prev, 1 when 0 to 2 seconds after, 0 when equal, -1 when
// earlier.
int RecDateTimeDiff(const DvSystemData& cur, const DvSystemData& prev);
// 1 when cur's date, time and REC TIME frames are later than prev's, -1 earlier, 0 equal.
int CompareRecDateTime(const DvSystemData& cur, const DvSystemData& prev);
// The file's date of a frame: RecordedDateTime with the week day of REC DATE (normalised when it
// is not 0 to 6) and the daylight flag.
std::tm FileDate(const DvSystemData& record);

// The bytes one frame adds to a file of `mode` (1 to 5): the frame; the bit rate's bytes a frame
// (modes 2 to 4); the frame, 64 and its sound (mode 5).
uint64_t FrameBytes(const DvSystemData& record, const DvWaveInfo& wave, int mode, int bitRate);

// The bytes of a raw write of `bytes` buffered bytes on sectors of `sectorSize` (0: no sectors): the
// whole sectors in them, the rest waiting for the next write; the closing write rounds up (and is cut
// back after), unless that passes `limit`, the buffer's end, when it writes `bytes` as they are.
uint64_t SectorWriteBytes(uint64_t bytes, bool closing, uint64_t sectorSize, uint64_t limit);

// The fields of the packs the screening reads.
inline int PackField(uint32_t word, int pc, int shift, int mask) {
    return (DvPackByte(word, pc) >> shift) & mask;
}
inline bool VauxIs625(const DvSystemData& r) {
    return PackField(r.vauxSource, 3, 5, 1) != 0;
}

} // namespace Velmora
