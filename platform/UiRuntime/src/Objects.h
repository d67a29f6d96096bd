// The objects behind the handles: drawing objects and device contexts (windows: WindowTree.h).
#pragma once

#include "HandleTable.h"
#include "Runtime.h"
#include "WindowTree.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/GdiObserver.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Text.h"

#include <cairo.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Ui {

// A brush: solid, null, or a pattern of pixels repeated from the brush origin (hatches are
// patterns whose 0 pixels are the gaps).
struct Brush : UiObject {
    Brush(COLORREF brushColour, bool isNull, bool isStock)
        : UiObject(ObjectKind::Brush), colour(brushColour), null(isNull), stock(isStock),
          style(isNull ? BS_NULL : BS_SOLID) {}
    const COLORREF colour; // a solid brush's, a hatch's lines'
    const bool null;
    const bool stock;
    uint32_t style; // BS_SOLID, BS_NULL, BS_HATCHED or BS_PATTERN
    int hatch = 0;
    // A pattern: its pixels (0x00RRGGBB) row by row; a monochrome one (and a hatch) holds 0 for a
    // bit that paints in the text colour (a hatch's colour) and 1 for one in the background colour.
    int patternWidth = 0;
    int patternHeight = 0;
    bool monochrome = false;
    std::vector<uint32_t> pattern;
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

// A region: whole pixels, in whatever coordinates its user gives it.
struct Region : UiObject {
    Region() : UiObject(ObjectKind::Region), region(cairo_region_create()) {}
    explicit Region(cairo_region_t* adopted) : UiObject(ObjectKind::Region), region(adopted) {}
    ~Region() override { cairo_region_destroy(region); }
    cairo_region_t* region;
};

// A bitmap: a device bitmap (32-bit pixels it owns; monochrome ones hold black and white), or a DIB
// section whose memory the caller writes in its own row order.
struct Bitmap : UiObject {
    Bitmap() : UiObject(ObjectKind::Bitmap) {}
    // The pixels top row first (the stride is negative for a bottom-up DIB section).
    PixelBuffer View() const {
        PixelBuffer view{memory, width, height, memoryStride, storedBits};
        if (bottomUp) {
            view.bits = memory + static_cast<ptrdiff_t>(height - 1) * memoryStride;
            view.stride = -memoryStride;
        }
        return view;
    }
    int width = 0;
    int height = 0;
    int bitCount = 32;   // as reported: 1, 24 or 32
    int storedBits = 32; // the layout of `memory`: 24 or 32
    bool monochrome = false;
    bool dib = false;
    bool bottomUp = false;
    bool stock = false;
    uint8_t* memory = nullptr; // the first byte in memory order (what a DIB section's bits point at)
    int memoryStride = 0;      // positive
    std::vector<uint8_t> own;
    uint32_t selectedIn = 0; // the memory context's handle, 0 when none
};

enum class DcOwner { Buffer, Window, Screen, Information, Memory };

struct SavedDc;

// A device context: its target pixels, selected objects, colours, modes, origins and clip region
// (device pixels).
struct Dc : UiObject {
    Dc() : UiObject(ObjectKind::Dc) {}
    ~Dc() override;
    // False when the target went away (its window was destroyed).
    bool TargetAlive() const { return !window || !window->destroyed; }
    // A window context whose window got a new surface (it was resized) draws on the new one.
    void FollowWindowSurface();
    // Marks the target changed for Cairo's readers and the screen.
    void TargetChanged() const;
    // Makes `clip` the system region cut by the context's own clip region.
    void UpdateClip();
    // Sets the system region: the whole target (`whole`) or nothing.
    void ResetSystemRegion(bool whole);
    // Logical coordinates to device pixels.
    int DeviceX(int x) const { return x - windowOrg.x + viewportOrg.x; }
    int DeviceY(int y) const { return y - windowOrg.y + viewportOrg.y; }
    POINT Device(POINT point) const { return POINT{DeviceX(point.x), DeviceY(point.y)}; }
    RECT Device(const RECT& rect) const {
        return RECT{DeviceX(rect.left), DeviceY(rect.top), DeviceX(rect.right), DeviceY(rect.bottom)};
    }

    DcOwner owner = DcOwner::Buffer;
    uint32_t self = 0; // the context's own handle
    PixelBuffer target;
    bool targetHasAlpha = false;             // a lent 32-bit buffer or 32-bit DIB: the fourth byte is alpha
    bool targetMonochrome = false;           // a monochrome bitmap: every pixel black or white
    std::shared_ptr<Window> window;          // a window context's window
    WindowArea area = WindowArea::Client;    // what of the window it draws on
    std::shared_ptr<cairo_surface_t> surface; // the window's or the screen's surface it draws on
    std::vector<uint8_t> ownPixels;          // an information context's 1 x 1 target
    uint32_t windowHandle = 0;

    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap; // a memory context's
    uint32_t brushHandle = 0;
    uint32_t penHandle = 0;
    uint32_t fontHandle = 0;
    uint32_t bitmapHandle = 0;
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    cairo_region_t* system = nullptr; // where the context may draw at all
    cairo_region_t* user = nullptr;   // the context's own clip region; null: none
    cairo_region_t* clip = nullptr;   // system cut by user: what drawing touches
    std::vector<std::shared_ptr<SavedDc>> saved;
    GdiObserver* observer = nullptr;
    // The path bracket: figures in device pixels; open between BeginPath and EndPath.
    std::vector<std::vector<POINT>> path;
    bool pathOpen = false;
    bool pathClosed = false;
};

// What SaveDC keeps.
struct SavedDc {
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;
    uint32_t brushHandle = 0;
    uint32_t penHandle = 0;
    uint32_t fontHandle = 0;
    uint32_t bitmapHandle = 0;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    int bkMode = 0;
    int rop2 = 0;
    int stretchMode = 0;
    int polyFillMode = 0;
    POINT viewportOrg{};
    POINT windowOrg{};
    POINT brushOrg{};
    POINT position{};
    std::shared_ptr<Region> user; // null: none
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
// The region of a handle, or null.
std::shared_ptr<Region> FindRegion(HRGN region);
std::shared_ptr<Bitmap> FindBitmap(HBITMAP bitmap);
// The kind of a region: NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const cairo_region_t* region);
// Points a memory context at a bitmap's pixels (and its clip at the whole of them).
void TargetBitmap(Dc& dc, const std::shared_ptr<Bitmap>& bitmap, uint32_t handle);
// The BITMAP and DIBSECTION records of a bitmap.
DIBSECTION BitmapRecord(const Bitmap& bitmap);
// Tells the context's observer of a drawing call (logical coordinates as given).
void Observe(const Dc& dc, const char16_t* name, std::initializer_list<int> numbers,
             const std::u16string& text = {});

} // namespace Velmora::Ui
