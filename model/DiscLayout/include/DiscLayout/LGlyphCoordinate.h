// LGlyphCoordinate: the rectangle and angle from which a glyph of a menu page is placed.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"

#include <cstdint>

namespace Velmora {

// A plain copyable value: left edge, top edge, width, height and an angle in tenths of a degree that
// SetAngle keeps in 0..3599. Sizes are stored as given (negative ones too). One thread at a time.
class DISCLAYOUT_API LGlyphCoordinate {
public:
    LGlyphCoordinate() = default;
    LGlyphCoordinate(const LGlyphCoordinate& other) = default;
    LGlyphCoordinate& operator=(const LGlyphCoordinate& other) = default;

    void SetPositionX(int x) { m_x = x; }
    void SetPositionY(int y) { m_y = y; }
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }
    // `angle` modulo 3600, made positive: -1 becomes 3599, 3600 becomes 0.
    void SetAngle(int angle);
    int GetPositionX() const { return m_x; }
    int GetPositionY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetAngle() const { return m_angle; }
    // The edge plus half the size, the division truncating toward zero.
    int GetCenterPositionX() const;
    int GetCenterPositionY() const;

    // The angle `angle` reduced into 0..3599 as SetAngle reduces it.
    static int NormalizeAngle(int angle);

private:
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_angle = 0;
};

} // namespace Velmora
