// What the picture and video drawers share: masks, the picture cache and placing a picture in a box.
#pragma once

#include <map>
#include <memory>

class TImage;

namespace Velmora {

class BaseCanvas;
class ILAssetItem;
class ILGlyph;

// Pictures made from media items, kept under the item for the drawer's life.
class ItemPictureCache {
public:
    // The picture kept for `item`, or null.
    TImage* Find(const ILAssetItem* item) const;
    // Keeps `picture` (null is not kept) and returns it.
    TImage* Keep(const ILAssetItem* item, std::unique_ptr<TImage> picture);
    // The picture kept for `item`, else the one `make()` gives (kept when not null); null for no item.
    template <class Make>
    TImage* FindOrMake(const ILAssetItem* item, Make make) {
        if (item == nullptr) {
            return nullptr;
        }
        TImage* found = Find(item);
        return found != nullptr ? found : Keep(item, make());
    }

private:
    std::map<const ILAssetItem*, std::unique_ptr<TImage>> m_pictures;
};

// True for the mask formats the drawers use: 8-bit grey and 32-bit with alpha.
bool IsMaskFormat(const TImage& mask);

// Sets the alpha of every pixel of 32-bit `work` from `mask` resized to the work picture's size: the
// grey byte of an 8-bit mask, the alpha of a 32-bit one.
void ApplyMask(TImage& work, const TImage& mask);

// The glyph's picture with a mask: `source` stretched to the 32-bit `work` picture of the glyph's
// device size (covering it with its aspect kept when `cover`, the overflow cut off) with its alpha
// from `mask`. `source` itself without a mask of a mask format or when the glyph has no device size.
TImage* ComposeMasked(std::unique_ptr<TImage>& work, const BaseCanvas& canvas, ILGlyph& glyph, TImage* source,
                      const TImage* mask, bool cover);

// Paints `picture` into the box at (left, top) of width x height of `canvas` (resized first when it
// has another size): blended by its alpha when it has 32 bits, else copied.
void PlacePicture(TImage& canvas, const TImage& picture, int left, int top, int width, int height);

// The glyph's box on the canvas: left = ToDeviceX(centre x - width / 2), top likewise, W and H the
// converted size.
struct GlyphBox {
    int left;
    int top;
    int width;
    int height;
};
GlyphBox PictureGlyphBox(const BaseCanvas& canvas, ILGlyph& glyph);

} // namespace Velmora
