// The fixed-point scalar functions of the 2.5-D kernels.
#include "SeMath.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace Velmora::Glint {

namespace {

// sin over the quarter turn, one entry per angle unit, rounded.
const std::array<int32_t, 65537>& SineTable() {
    static const std::array<int32_t, 65537> table = [] {
        std::array<int32_t, 65537> values{};
        for (int i = 0; i <= 65536; ++i) {
            values[static_cast<size_t>(i)] =
                static_cast<int32_t>(std::lround(std::sin(i * (M_PI / 2.0) / 65536.0) * 65536.0));
        }
        return values;
    }();
    return table;
}

// atan(k / 4096) in angle units times 256, k = 0 .. 4096: one eighth of a turn.
constexpr int kAtanSteps = 4096;
const std::array<int32_t, kAtanSteps + 1>& AtanTable() {
    static const std::array<int32_t, kAtanSteps + 1> table = [] {
        std::array<int32_t, kAtanSteps + 1> values{};
        for (int k = 0; k <= kAtanSteps; ++k) {
            values[static_cast<size_t>(k)] = static_cast<int32_t>(std::lround(
                std::atan(static_cast<double>(k) / kAtanSteps) * (65536.0 * 256.0) / (M_PI / 2.0)));
        }
        return values;
    }();
    return table;
}

// The largest r with r * r <= n, for n below 2^62 (every root the kernels take): the root in double
// precision, corrected to the exact integer one, at a few cycles a pixel.
uint64_t FloorRoot(uint64_t n) {
    uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n) {
        --root;
    }
    while ((root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

// The angle of y / x for 0 <= y <= x, x > 0: 0 .. 32768.
int32_t OctantAngle(int64_t y, int64_t x) {
    // (y << 30) / x, 0 .. 2^30: the quotient in double precision corrected to the exact integer one,
    // well faster than a 64-bit division per pixel.
    const int64_t n = y << 30;
    int64_t ratio = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(x));
    while (ratio * x > n) {
        --ratio;
    }
    while ((ratio + 1) * x <= n) {
        ++ratio;
    }
    const int64_t index = ratio >> 18;   // 0 .. 4096
    const int64_t fraction = ratio & ((1 << 18) - 1);
    const auto& table = AtanTable();
    const int64_t low = table[static_cast<size_t>(index)];
    const int64_t high = index < kAtanSteps ? table[static_cast<size_t>(index + 1)] : low;
    const int64_t scaled = low + (((high - low) * fraction) >> 18);
    return static_cast<int32_t>((scaled + 128) >> 8);
}

} // namespace

int32_t SeSin(int32_t angle) {
    const int32_t b = angle & 0xFFFF;
    const int quadrant = (angle >> 16) & 3;
    const auto& table = SineTable();
    const int32_t magnitude = table[static_cast<size_t>((quadrant & 1) != 0 ? 65536 - b : b)];
    return quadrant < 2 ? magnitude : -magnitude;
}

int32_t SeCos(int32_t angle) {
    const int32_t b = angle & 0xFFFF;
    const int quadrant = (angle >> 16) & 3;
    const auto& table = SineTable();
    const int32_t magnitude = table[static_cast<size_t>((quadrant & 1) == 0 ? 65536 - b : b)];
    return quadrant == 0 || quadrant == 3 ? magnitude : -magnitude;
}

namespace {
int32_t ScaleBy(int32_t r, int32_t t) {
    return static_cast<int32_t>(static_cast<int64_t>(r >> 16) * t +
                                ((static_cast<int64_t>(r & 0xFFFF) * t) >> 16));
}
} // namespace

int32_t SeRCos(int32_t r, int32_t angle) {
    return ScaleBy(r, SeCos(angle));
}

int32_t SeRSin(int32_t r, int32_t angle) {
    return ScaleBy(r, SeSin(angle));
}

int32_t SeAtan2(int32_t y, int32_t x) {
    const int64_t ax = std::llabs(static_cast<int64_t>(x));
    const int64_t ay = std::llabs(static_cast<int64_t>(y));
    if (ax == 0 && ay == 0) {
        return 0;
    }
    const int32_t base = ax >= ay ? OctantAngle(ay, ax) : kQuarterTurn - OctantAngle(ax, ay);
    int32_t angle = 0;
    if (x >= 0 && y >= 0) {
        angle = base;
    } else if (x < 0 && y >= 0) {
        angle = 2 * kQuarterTurn - base;
    } else if (x < 0) {
        angle = 2 * kQuarterTurn + base;
    } else {
        angle = kFullTurn - base;
    }
    return angle & (kFullTurn - 1);
}

int32_t SeSqrt(int32_t a) {
    if (a <= 0) {
        return 0;
    }
    const uint64_t n = static_cast<uint64_t>(a) << 16;
    const uint64_t root = FloorRoot(n);
    return static_cast<int32_t>(n - root * root > root ? root + 1 : root);
}

int32_t SeHypot(int32_t x, int32_t y) {
    const int64_t sx = x >> 12;
    const int64_t sy = y >> 12;
    const uint32_t sum = static_cast<uint32_t>(sx * sx + sy * sy);
    if (sum == 0) {
        return 0;
    }
    return static_cast<int32_t>(FloorRoot((static_cast<uint64_t>(sum) << 24) - 1));
}

} // namespace Velmora::Glint
