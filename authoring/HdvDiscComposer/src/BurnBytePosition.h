// The byte-position service: bytes of a constant-bit-rate clip file up to a frame, or between frames.
#pragma once


#include <cstdint>
#include <limits>

namespace Velmora {

class ILStructMediaUnit;

// Both answer 0 without a unit. They require a picture item (std::bad_cast when the first item is
// missing or not a movie), a sound item of the same file, the media information of both, constant
// bit rate on both and one file name in both records; otherwise std::invalid_argument with a text
// that names the operation. Frames are clamped to 0 and the file's frame count; the position is the
// file size times the frame over the frame count (the whole size at the last frame).
uint64_t GetByteOffset(ILStructMediaUnit* unit, int64_t frame);
// Bytes from `from` to `to` (swapped when from > to; 0 when equal). From 0 to the largest value is
// the whole file.
uint64_t GetFileSize(ILStructMediaUnit* unit, int64_t from, int64_t to);
uint64_t GetFileSize(ILStructMediaUnit* unit);

constexpr int64_t kWholeFileEnd = std::numeric_limits<int64_t>::max();

} // namespace Velmora
