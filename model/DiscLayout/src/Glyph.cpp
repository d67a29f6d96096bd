// Glyph: placing a glyph from a rectangle.
#include "Glyph.h"

#include "DiscLayout/LGlyphCoordinate.h"

namespace Velmora {

Glyph::Glyph(StructBase* parent, const LGlyphCoordinate& coordinate) : StructBase(parent) {
    SetCoordinate(coordinate);
}

Glyph::Glyph(const Glyph& other)
    : ILStructBase(other), ILGlyph(other), StructBase(other), m_centerX(other.m_centerX),
      m_centerY(other.m_centerY), m_width(other.m_width), m_height(other.m_height), m_angle(other.m_angle) {}

Glyph& Glyph::operator=(const Glyph& other) {
    StructBase::operator=(other);
    m_centerX = other.m_centerX;
    m_centerY = other.m_centerY;
    m_width = other.m_width;
    m_height = other.m_height;
    m_angle = other.m_angle;
    return *this;
}

Glyph::~Glyph() = default;

void Glyph::SetAngle(int angle) {
    m_angle = LGlyphCoordinate::NormalizeAngle(angle);
}

void Glyph::SetCoordinate(const LGlyphCoordinate& coordinate) {
    m_centerX = coordinate.GetCenterPositionX();
    m_centerY = coordinate.GetCenterPositionY();
    m_width = coordinate.GetWidth();
    m_height = coordinate.GetHeight();
    m_angle = coordinate.GetAngle();
}

} // namespace Velmora
