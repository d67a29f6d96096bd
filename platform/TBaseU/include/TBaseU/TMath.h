// TMath: the fixed-point sine and cosine the effect libraries turn and wave pictures with.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

// All static; exact table values, the same on every machine and thread.
class TMath {
public:
    static constexpr int kTurn = 4096; // angle units in a whole turn

    // The sine of `angle` (1/4096 turns, any integer) as 16.16: 65536 = 1.0.
    static int32_t sinfx(int angle) { return Table()[static_cast<uint32_t>(angle) & (kTurn - 1)]; }
    // The cosine, a quarter turn on.
    static int32_t cosfx(int angle) { return sinfx(angle + kTurn / 4); }

private:
    static const std::array<int32_t, kTurn>& Table() {
        static const std::array<int32_t, kTurn> table = [] {
            std::array<int32_t, kTurn> values{};
            // One quarter computed, the rest by symmetry, so the axes are exact.
            for (int i = 0; i <= kTurn / 4; ++i) {
                const double radians = 2.0 * 3.14159265358979323846 * i / kTurn;
                const auto value = static_cast<int32_t>(std::lround(std::sin(radians) * 65536.0));
                values[static_cast<size_t>(i)] = value;
                values[static_cast<size_t>(kTurn / 2 - i)] = value;
                values[static_cast<size_t>((kTurn / 2 + i) % kTurn)] = -value;
                values[static_cast<size_t>((kTurn - i) % kTurn)] = -value;
            }
            return values;
        }();
        return table;
    }
};
