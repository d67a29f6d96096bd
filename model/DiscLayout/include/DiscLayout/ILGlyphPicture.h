// ILGlyphPicture: a picture on a menu page (a background, a button thumbnail or frame).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayout/ILGlyph.h"

#include <memory>

namespace Velmora {

class ILAssetItem;

class DISCLAYOUT_API ILGlyphPicture : public virtual ILGlyph {
public:
    // The glyph's own picture; a button's thumbnail linked to a still shows that still's picture, one
    // linked to a slide show the thumbnail still of its album (empty without stills).
    virtual void GetPicture(std::shared_ptr<ILAssetItem>& picture) = 0;
    virtual void GetMaskPicture(std::shared_ptr<ILAssetItem>& mask) = 0;
    // Tenths of a degree, stored as given; the setter marks the glyph modified.
    virtual int GetPictureRotation() = 0;
    virtual void SetPictureRotation(int rotation) = 0;
    ~ILGlyphPicture() override;
};

} // namespace Velmora
