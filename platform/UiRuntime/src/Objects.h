// The objects behind the handles: drawing objects and device contexts (windows: WindowTree.h).
#pragma once

#include "HandleTable.h"
#include "WindowTree.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"

#include <cairo.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Ui {

struct Brush : UiObject {
    Brush(COLORREF brushColour, bool isNull, bool isStock)
        : UiObject(ObjectKind::Brush), colour(brushColour), null(isNull), stock(isStock) {}
    const COLORREF colour;
    const bool null;
    const bool stock;
};

struct Pen : UiObject {
    Pen(int penWidth, COLORREF penColour, bool isNull, bool isStock)
        : UiObject(ObjectKind::Pen), width(penWidth), colour(penColour), null(isNull), stock(isStock) {}
    const int width;
    const COLORREF colour;
    const bool null;
    const bool stock;
};

struct Font : UiObject {
    Font(const LOGFONTW& record, bool isStock) : UiObject(ObjectKind::Font), logFont(record), stock(isStock) {}
    const LOGFONTW logFont;
    const bool stock;
};

enum class DcOwner { Buffer, Window, Screen, Information };

// A device context: its target pixels, selected objects, colours and clip region (device pixels).
struct Dc : UiObject {
    Dc() : UiObject(ObjectKind::Dc) {}
    ~Dc() override {
        if (clip) {
            cairo_region_destroy(clip);
        }
    }
    // False when the target went away (its window was destroyed).
    bool TargetAlive() const { return !window || !window->destroyed; }
    // A window context whose window got a new surface (it was resized) draws on the new one.
    void FollowWindowSurface();
    // Marks the target changed for Cairo's readers.
    void TargetChanged() const;

    DcOwner owner = DcOwner::Buffer;
    PixelBuffer target;
    bool targetHasAlpha = false;             // a lent 32-bit buffer: the fourth byte is alpha
    std::shared_ptr<Window> window;          // a window context's window
    WindowArea area = WindowArea::Client;    // what of the window it draws on
    std::shared_ptr<cairo_surface_t> surface; // the window's or the screen's surface it draws on
    std::vector<uint8_t> ownPixels;          // an information context's 1 x 1 target
    uint32_t windowHandle = 0;

    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    uint32_t brushHandle = 0;
    uint32_t penHandle = 0;
    uint32_t fontHandle = 0;
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    cairo_region_t* clip = nullptr;
};

// The context of a handle, or null when it is stale or its target is gone.
std::shared_ptr<Dc> FindDc(HDC dc);
// A new context over `target` with the stock objects selected and the whole target as clip; its
// handle is stored in `handle` (0 when the table is full).
std::shared_ptr<Dc> MakeDc(const PixelBuffer& target, DcOwner owner, uint32_t& handle);
// The stock object of a Win32 index, or null.
std::shared_ptr<UiObject> StockObject(int index, uint32_t& handle);
// True for a usable lent buffer.
bool IsUsableBuffer(const PixelBuffer& buffer);

} // namespace Velmora::Ui
