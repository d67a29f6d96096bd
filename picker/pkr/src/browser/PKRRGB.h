// A colour as three signed components, for arithmetic that may leave 0..255 on the way (fades, the
// stronger stripe of a sort column); ToColorRef clamps each component.
#pragma once

#include "os/Win32Records.h"

#include <algorithm>
#include <cstdint>

namespace Velmora {

struct PKRRGB {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;

    PKRRGB() = default;
    PKRRGB(int32_t red, int32_t green, int32_t blue) : r(red), g(green), b(blue) {}
    explicit PKRRGB(COLORREF colour)
        : r(static_cast<int32_t>(colour & 0xFF)), g(static_cast<int32_t>((colour >> 8) & 0xFF)),
          b(static_cast<int32_t>((colour >> 16) & 0xFF)) {}

    COLORREF ToColorRef() const {
        const auto clamp = [](int32_t value) { return static_cast<COLORREF>(std::clamp(value, 0, 255)); };
        return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
    }
    PKRRGB operator-(const PKRRGB& other) const { return PKRRGB(r - other.r, g - other.g, b - other.b); }
    PKRRGB operator+(const PKRRGB& other) const { return PKRRGB(r + other.r, g + other.g, b + other.b); }
    PKRRGB operator*(double factor) const {
        return PKRRGB(static_cast<int32_t>(r * factor), static_cast<int32_t>(g * factor),
                      static_cast<int32_t>(b * factor));
    }
    bool operator==(const PKRRGB&) const = default;
};

} // namespace Velmora
