// ILGlyph: what every glyph of a menu page answers: its centre, size and angle.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

namespace Velmora {

class LGlyphCoordinate;

// Moving, resizing or turning a glyph marks nothing modified. No operation locks (see ILStructBase).
class DISCLAYOUT_API ILGlyph : public virtual ILStructBase {
public:
    virtual void SetCenterPositionX(int x) = 0;
    virtual void SetCenterPositionY(int y) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // Reduced into 0..3599 as LGlyphCoordinate::SetAngle does.
    virtual void SetAngle(int angle) = 0;
    // The centre of `coordinate`, its size and angle.
    virtual void SetCoordinate(const LGlyphCoordinate& coordinate) = 0;
    virtual int GetCenterPositionX() = 0;
    virtual int GetCenterPositionY() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetAngle() = 0;
    ~ILGlyph() override;
};

} // namespace Velmora
