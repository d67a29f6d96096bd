// Big-endian integers of the engine's files.
#pragma once

#include <cstdint>

namespace AvCue {

// Stores and loads 32-bit and 16-bit integers with the high byte first, using shifts on single
// bytes, so neither the host's byte order nor the alignment of the address matters.
inline void Put32(uint8_t* at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    at[0] = static_cast<uint8_t>(u >> 24);
    at[1] = static_cast<uint8_t>(u >> 16);
    at[2] = static_cast<uint8_t>(u >> 8);
    at[3] = static_cast<uint8_t>(u);
}

inline int32_t Get32(const uint8_t* at) {
    return static_cast<int32_t>((uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) |
                                uint32_t{at[3]});
}

// Only the low 16 bits are kept: 70000 is stored as 4464.
inline void Put16(uint8_t* at, int32_t v) {
    at[0] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    at[1] = static_cast<uint8_t>(v);
}

inline int16_t Get16(const uint8_t* at) {
    return static_cast<int16_t>((uint32_t{at[0]} << 8) | uint32_t{at[1]});
}

} // namespace AvCue
