// What the engine's tests read from the media fixtures: the bytes of a stream, and FFmpeg's decode of
// its intra pictures reduced to what a DC picture shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace AvCueTest {

std::vector<uint8_t> ReadBytes(const std::string& path);

// The intra pictures of an MPEG video elementary stream as FFmpeg decodes them, in stream order, each
// as the 90 x 60 RGB picture a DC picture gives: every 8 x 8 luma block and its chroma blocks
// averaged, converted like the parser converts, resampled from (2 x macroblock columns) x (2 x
// macroblock rows) by taking pixel (x W / 90, y H / 60).
std::vector<std::vector<uint8_t>> DecodedIntraPictures(const std::string& path);

// The offset of the n-th (0-based) start code with `value` in `bytes`, or -1.
long FindStartCode(const std::vector<uint8_t>& bytes, uint8_t value, int n = 0);

} // namespace AvCueTest
