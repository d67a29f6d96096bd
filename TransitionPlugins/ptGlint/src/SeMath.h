// The fixed-point numbers of the 2.5-D kernels: 16.16 values (65536 = 1.0) and angles of 65536 units
// per quarter turn (periodic with 262144). Integer arithmetic only; the tables are constants built on
// first use.
#pragma once

#include <cstdint>

namespace Velmora::Glint {

constexpr int32_t kOne = 65536;
constexpr int32_t kQuarterTurn = 65536;
constexpr int32_t kFullTurn = 262144;
// Degrees to angle units, applied to the double before truncation.
constexpr double kUnitsPerDegree = 728.1777777777778;

// The 16.16 product: the 64-bit product shifted right by 16, truncated to 32 bits.
inline int32_t SeMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b) >> 16);
}
// A double parameter as 16.16, truncated toward zero.
inline int32_t SeFixed(double value) {
    return static_cast<int32_t>(value * 65536.0);
}

// Sine and cosine of an angle: exact at multiples of a quarter turn, within 0.5 unit elsewhere.
int32_t SeSin(int32_t angle);
int32_t SeCos(int32_t angle);
// r cos a and r sin a: the factor t multiplied as (r >> 16) t + ((r & 0xFFFF) t >> 16).
int32_t SeRCos(int32_t r, int32_t angle);
int32_t SeRSin(int32_t r, int32_t angle);
// The direction of (x, y) from +x towards +y in [0, 262144), within one unit; (0, 0) gives 0.
int32_t SeAtan2(int32_t y, int32_t x);
// The square root rounded to the nearest unit; 0 for a <= 0.
int32_t SeSqrt(int32_t a);
// The length of (x, y) at 1/16 resolution (each shifted right by 12 first): 0 when both become 0,
// valid while the result is below 4096.0; the root is truncated from just below the sum of squares, so
// a whole length comes out one unit short.
int32_t SeHypot(int32_t x, int32_t y);

} // namespace Velmora::Glint
