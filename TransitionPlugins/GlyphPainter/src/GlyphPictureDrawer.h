// GlyphPictureDrawer and GlyphVideoDrawer: paint pictures and video frames of a menu onto the canvas.
#pragma once

#include "GlyphMask.h"

#include <map>
#include <memory>

class TImage;

namespace Velmora {

class Canvas;
class ILAssetItem;
class ILGlyphPicture;
class ILGlyphVideo;
class LVideoTime;

// Pictures come from the media registry's frame extraction, turned by the glyph's rotation in quarter
// turns; a thumbnail in a button at the glyph's size, any other picture at the item's own size. A mask
// of 8-bit grey or 32-bit alpha gives the glyph its alpha. Extracted pictures are kept per item for the
// drawer's life.
class GlyphPictureDrawer {
public:
    // The extraction flags: fitted into the given size, or the item's own size.
    static constexpr int kFitToSize = 1;
    static constexpr int kOwnSize = 4;
    static constexpr int kRotationQuantum = 900;

    explicit GlyphPictureDrawer(Canvas& canvas);
    GlyphPictureDrawer(const GlyphPictureDrawer&) = delete;
    GlyphPictureDrawer& operator=(const GlyphPictureDrawer&) = delete;
    virtual ~GlyphPictureDrawer();

    // Paints the glyph while a rectangle is pending on the canvas.
    void Draw(ILGlyphPicture& glyph);
    // The picture to paint (owned by the drawer), or null.
    TImage* GetPicture(ILGlyphPicture& glyph);

private:
    Canvas& m_canvas;
    ItemPictureCache m_pictures;
    ItemPictureCache m_masks;
    std::unique_ptr<TImage> m_work;
};

// Frames come from a frame object of the image library per movie item, opened once and moved to each
// new time; the frame object is kept for the drawer's life. With a mask the frame covers the glyph with
// its aspect kept (the overflow cut off).
class GlyphVideoDrawer {
public:
    explicit GlyphVideoDrawer(Canvas& canvas);
    GlyphVideoDrawer(const GlyphVideoDrawer&) = delete;
    GlyphVideoDrawer& operator=(const GlyphVideoDrawer&) = delete;
    virtual ~GlyphVideoDrawer();

    // Paints the glyph's frame at `time` (whether or not a rectangle is pending).
    void Draw(ILGlyphVideo& glyph, const LVideoTime& time);
    // The frame to paint (owned by the drawer), or null.
    TImage* GetFrame(ILGlyphVideo& glyph, const LVideoTime& time);
    // How many frame objects were opened (one per movie item).
    int GetOpenCount() const { return m_opened; }

private:
    // A frame object over the item's movie at `position`, or null when none can be opened.
    std::unique_ptr<TImage> OpenFrameSource(ILAssetItem& item, ILGlyphVideo& glyph, const LVideoTime& position);

    Canvas& m_canvas;
    ItemPictureCache m_frames;
    ItemPictureCache m_masks;
    std::unique_ptr<TImage> m_work;
    int m_opened = 0;
};

} // namespace Velmora
