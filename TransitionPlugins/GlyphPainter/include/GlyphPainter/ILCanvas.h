// ILCanvas: the off-screen picture a menu of the disc structure is drawn onto, with the mapping from
// menu units to its pixels and the pending invalid rectangle.
#pragma once

#include "GlyphPainter/GlyphPainterExport.h"

#include "QelThread/QelObserver.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

#include <memory>

class TImage;

namespace Velmora {

class ILAssetItemManager;
class ILAssetItemPicture;
class ILCanvas;
class ILStructMenu;
class LString;
class LVideoTime;

// The canvas's own observer: a host registers it with an observable; every notification invalidates
// and redraws the whole canvas on the notifying thread. Owned by its canvas.
class GLYPHPAINTER_API CanvasObserver : public QelObserver {
public:
    explicit CanvasObserver(ILCanvas* canvas) : m_canvas(canvas) {}
    ~CanvasObserver() override;
    void update(QelObservable& observable, void* record) override;

private:
    ILCanvas* m_canvas;
};

// Logical units are the menu's (a glyph's centre, width and height); device units are the picture's
// pixels. At most one invalid rectangle is pending: everything invalidated since the last redraw,
// united. A canvas and the visitors made on it are used by one thread at a time; the menu and the
// media registry must outlive it.
class GLYPHPAINTER_API ILCanvas {
public:
    ILCanvas();
    ILCanvas(const ILCanvas& other);
    // Copies nothing.
    ILCanvas& operator=(const ILCanvas& other);

    // Deletes the canvas.
    virtual void Release() = 0;
    // SetScale's check and mapping, then a picture of pictureWidth x pictureHeight (-1: the scaled
    // size) at bitCount bits filled with the background and wholly invalid. False for a size outside
    // 1..100000 (nothing changed) or a picture that cannot be made (the new mapping stays).
    virtual bool SetSize(int logicalWidth, int logicalHeight, float scaleX, float scaleY, int pictureWidth,
                         int pictureHeight, int bitCount) = 0;
    // Only the mapping: device size = logical size x scale, rounded; both sizes in 1..100000.
    virtual bool SetScale(int logicalWidth, int logicalHeight, float scaleX, float scaleY) = 0;
    virtual CanvasObserver* GetObserver() = 0;
    virtual void SetMenu(ILStructMenu* menu) = 0;
    virtual ILStructMenu* GetMenu() = 0;
    // Fills the pending rectangle with the background and draws the menu's glyphs (a menu made with a
    // menu plug-in, creation type 2, is left as background). Always false.
    virtual bool Redraw() = 0;
    // The same with the glyphs at `time`, for every kind of menu.
    virtual bool RedrawAt(const LVideoTime& time) = 0;
    // Merges `rect` (logical units, grown by the margin and clipped to the picture; null: the whole
    // picture) into the pending rectangle. A rectangle that clips to nothing is dropped.
    virtual void Invalidate(const RECT* rect) = 0;
    // The pending rectangle in logical units; false when none is pending.
    virtual bool GetInvalidRect(RECT& rect) = 0;
    // Copies the picture, within the context's clip box, to the same place of `dc`.
    virtual void Paint(HDC dc) = 0;
    // Owned by the canvas; null before a picture was made.
    virtual TImage* GetPicture() = 0;
    // Writes the picture as a BMP file at `path` and registers it as a picture item; empty when the
    // file cannot be written or the registry gives no picture item.
    virtual std::shared_ptr<ILAssetItemPicture> SaveAsPicture(const LString& path) = 0;
    virtual ~ILCanvas();
};

// A new canvas on the media registry `registry` (borrowed); null when memory runs out. The caller
// ends it with Release.
GLYPHPAINTER_API ILCanvas* CreateCanvas(ILAssetItemManager& registry);

} // namespace Velmora
