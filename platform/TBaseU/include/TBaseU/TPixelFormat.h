// Pixel formats of TImage pictures. The low byte of each value is its bit count.
#pragma once

#include <cstdint>

// Pixels are stored in rows of 4-byte aligned length; multi-byte pixels are little-endian words,
// byte pixels are blue, green, red (, alpha) in memory order.
enum TPixelFormat : uint32_t {
    TPixelFormatNone = 0,
    // 8 bits: an index into the picture's palette of 256 blue-green-red-reserved entries.
    TPixelFormatIndex8 = 0x01000008,
    // 8 bits: grey level 0 (black) to 255 (white).
    TPixelFormatGray8 = 0x04000008,
    // 16 bits: blue bits 0-4, green bits 5-9, red bits 10-14; bit 15 unused.
    TPixelFormatRGB555 = 0x14A510,
    // 16 bits: blue bits 0-4, green bits 5-10, red bits 11-15.
    TPixelFormatRGB565 = 0x14C510,
    // 24 bits: bytes blue, green, red.
    TPixelFormatRGB24 = 0x210818,
    // 32 bits: bytes blue, green, red, alpha (255 opaque).
    TPixelFormatARGB32 = 0x4210820,
};

// The bit count of a format (its low byte); 0 for TPixelFormatNone.
inline int TPixelFormatBitCount(TPixelFormat format) {
    return static_cast<int>(format & 0xFFu);
}
