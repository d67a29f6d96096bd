// Parsers of the few stream bytes the engine reads itself: DV packs, MPEG video and audio headers.
#pragma once

#include "MediaEngine/IQivMediaObject.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Velmora {

// The recording date (pack 0x62) and time (pack 0x63) of a DV frame, taken from its VAUX blocks and,
// where they hold none, its subcode blocks. Empty when the frame carries no valid pair.
std::optional<QivRecordingTime> ReadDvRecordingTime(const uint8_t* frame, size_t size);

// The 18-bit bit-rate value of the first MPEG video sequence header in the bytes (0x3FFFF marks a
// variable rate), or empty when there is no whole header.
std::optional<uint32_t> ReadMpegSequenceRateValue(const uint8_t* data, size_t size);

// True when the bytes hold MPEG video user data that carries closed captions (ATSC "GA94" caption
// data or the DVD caption block).
bool HasCaptionUserData(const uint8_t* data, size_t size);

// The channel mode of the first MPEG audio frame header in the bytes (0 stereo, 1 joint stereo,
// 2 dual channel, 3 mono), or empty.
std::optional<int> ReadMpegAudioChannelMode(const uint8_t* data, size_t size);

} // namespace Velmora
