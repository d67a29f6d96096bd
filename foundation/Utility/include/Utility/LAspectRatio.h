// LAspectRatio: the display aspect ratio of a picture format.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

// A plain value: two parts compared exactly (8:6 is not 4:3).
class UTILITY_API LAspectRatio {
public:
    static const LAspectRatio Normal; // 4:3
    static const LAspectRatio Wide;   // 16:9

    constexpr LAspectRatio(int horizontal, int vertical) : m_horizontal(horizontal), m_vertical(vertical) {}
    constexpr LAspectRatio(const LAspectRatio& other) = default;
    LAspectRatio& operator=(const LAspectRatio& other) = default;

    int GetHorizontal() const { return m_horizontal; }
    int GetVertical() const { return m_vertical; }
    bool operator==(const LAspectRatio& other) const {
        return m_horizontal == other.m_horizontal && m_vertical == other.m_vertical;
    }
    bool operator!=(const LAspectRatio& other) const { return !(*this == other); }
    bool IsNormal() const { return *this == Normal; }
    bool IsWide() const { return *this == Wide; }

private:
    int m_horizontal;
    int m_vertical;
};

} // namespace Velmora
