// LGlyphCoordinate: the angle reduction and the centre of the rectangle.
#include "DiscLayout/LGlyphCoordinate.h"

namespace Velmora {

int LGlyphCoordinate::NormalizeAngle(int angle) {
    const int remainder = angle % 3600;
    return remainder < 0 ? remainder + 3600 : remainder;
}

void LGlyphCoordinate::SetAngle(int angle) {
    m_angle = NormalizeAngle(angle);
}

int LGlyphCoordinate::GetCenterPositionX() const {
    return m_x + m_width / 2;
}

int LGlyphCoordinate::GetCenterPositionY() const {
    return m_y + m_height / 2;
}

} // namespace Velmora
