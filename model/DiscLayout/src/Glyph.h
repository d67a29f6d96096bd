// Glyph: the node base of everything drawn on a menu page: centre, size and angle.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILGlyph.h"

namespace Velmora {

// Stores the centre of the rectangle it is built from, not its corner. A plain glyph visits nothing.
class Glyph : public StructBase, public virtual ILGlyph {
public:
    Glyph(StructBase* parent, const LGlyphCoordinate& coordinate);
    // The node base's copy rules plus the five fields.
    Glyph(const Glyph& other);
    // The node base's assignment plus the five fields.
    Glyph& operator=(const Glyph& other);
    ~Glyph() override;

    void SetCenterPositionX(int x) override { m_centerX = x; }
    void SetCenterPositionY(int y) override { m_centerY = y; }
    void SetWidth(int width) override { m_width = width; }
    void SetHeight(int height) override { m_height = height; }
    void SetAngle(int angle) override;
    void SetCoordinate(const LGlyphCoordinate& coordinate) override;
    int GetCenterPositionX() override { return m_centerX; }
    int GetCenterPositionY() override { return m_centerY; }
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    int GetAngle() override { return m_angle; }

private:
    int m_centerX = 0;
    int m_centerY = 0;
    int m_width = 0;
    int m_height = 0;
    int m_angle = 0;
};

} // namespace Velmora
