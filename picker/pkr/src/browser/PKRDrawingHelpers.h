// Small drawing services of the picker's windows and controls: the rectangle setter, the factory of
// the list view's item arrays, the visual-style switch, size fitting, colour triples, the white canvas,
// the caption band, the strip of state images, the dragged files' contents and the scrolling while a
// drag is held near a window's edge.
#pragma once

#include "Mfc/AfxOle.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TImage;

namespace Velmora {

class PKRViewItemArray;

struct PKRRect : RECT {
    PKRRect() : RECT{} {}
    PKRRect(const RECT& rect) : RECT(rect) {}
    // (left, top, left + width, top + height).
    void SetXYWH(int x, int y, int width, int height) {
        left = x;
        top = y;
        right = x + width;
        bottom = y + height;
    }
};

// What the list view makes its item arrays with.
class PKRViewItemArrayFactory {
public:
    virtual ~PKRViewItemArrayFactory() = default;
    // A new empty array, the caller's.
    virtual PKRViewItemArray* Create();
};

// Turns visual styles off for one window. This system draws no themes, so there is no theme library:
// false, and nothing happens.
bool PKRDisableWindowTheme(HWND window);

// `width` x `height` fitted into the box keeping its aspect (each side at least 1, rounded to the
// nearest pixel); false with 0 x 0 for a zero height.
bool PKRFitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight);

// A colour as three ints that may leave 0..255 during arithmetic.
struct PKRRGB {
    PKRRGB() = default;
    PKRRGB(int red, int green, int blue) : r(red), g(green), b(blue) {}
    explicit PKRRGB(COLORREF colour)
        : r(static_cast<int>(colour & 0xFF)), g(static_cast<int>((colour >> 8) & 0xFF)),
          b(static_cast<int>((colour >> 16) & 0xFF)) {}
    // Each component clamped to 0..255.
    COLORREF ToColorRef() const;
    bool operator==(const PKRRGB& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(COLORREF colour) const { return ToColorRef() != colour; }
    PKRRGB operator-(const PKRRGB& other) const { return PKRRGB(r - other.r, g - other.g, b - other.b); }
    // Each component multiplied and truncated toward zero.
    PKRRGB operator*(double factor) const;

    int r = 0;
    int g = 0;
    int b = 0;
};

// The process's white canvas; PKRPrepareWhiteCanvas makes it (24 bits) when it has no pixels and fills
// every byte with 0xFF, whatever size it had.
TImage& PKRGetWhiteCanvas();
void PKRPrepareWhiteCanvas(int width, int height);

// Copies (stretches) the part (`sx`, `sy`, `sw`, `sh`) of a 24- or 32-bit picture to (`x`, `y`, `w`, `h`)
// of `dc`; false for another depth or no pixels.
bool PKRDrawPicturePart(HDC dc, int x, int y, int w, int h, const TImage& picture, int sx, int sy, int sw,
                        int sh);

// The caption images of pkrRes (143 active, 142 inactive), loaded once; null when missing.
const TImage* PKRGetCaptionImage(bool active);
// Paints the caption band of `window`'s frame into `dc` (moved by `x`, `y`): the image repeated across
// the window's width, its first and last rows stretched over the frame above and below it.
void PKRPaintCaptionBar(HWND window, HDC dc, int x, int y, bool active);

// The images of a button's seven states cut from one bitmap of pkrRes, 24 bits, bottom row first.
class PKRStateImageStrip {
public:
    virtual ~PKRStateImageStrip() = default;
    // `order[i]`: the 1-based place from the top of state i's image, 0 for none. False (the strip as it
    // was) for no images, a place past their count or a bitmap that cannot be read.
    bool Load(UINT bitmapId, const int order[7]);
    // The first (bottom) pixel row of state `state`'s image; null for none.
    const uint8_t* Row(int state) const;
    // The header's size with its palette entries and bit-field masks.
    size_t HeaderSize() const;
    const BITMAPINFOHEADER& Header() const { return header_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    BITMAPINFOHEADER header_{};
    const uint8_t* rows_[7] = {};
    std::vector<uint8_t> bits_;
    int width_ = 0;
    int height_ = 0;
};

// The data source of a drag out of the list view: it holds the dragged items and gives a drop target
// asking for "FileContents" the bytes of the item's file. (The framework's data source renders only
// what was cached on it; RenderFileData is the rendering a delayed "FileContents" request calls.)
class PKRFileDataSource : public COleDataSource {
public:
    // Takes the array.
    explicit PKRFileDataSource(std::unique_ptr<PKRViewItemArray> items);
    ~PKRFileDataSource() override;
    // For "FileContents" of item `index`: the whole file of its path (property 500) into `out`. False for
    // another format, an index outside the items or a file that cannot be read.
    virtual bool RenderFileData(uint16_t format, int index, std::vector<uint8_t>& out) const;
    PKRViewItemArray& Items() { return *items_; }

private:
    std::unique_ptr<PKRViewItemArray> items_;
};

// Scrolls a window one line at a time while a drag is held within 15 pixels of its edges.
class PKRAutoScroller {
public:
    static constexpr UINT_PTR kTimer = 111;
    // The timer's next period for the larger offset `m` beyond the inner edge.
    static UINT IntervalFor(int m) { return m < 50 ? 100 : m >= 100 ? 20 : 60; }

    // Only when none is set.
    void SetTarget(HWND window);
    HWND Target() const { return target_; }
    bool IsRunning() const { return running_; }
    // The offsets of `point` (client coordinates) beyond the inner rectangle: positive left of or
    // above it, negative right of or below it; scrolls once toward them.
    void Track(POINT point);
    POINT OffsetsOf(POINT point) const;
    // One line in each direction whose offset is not 0.
    void ScrollOnce(int dx, int dy);
    // Runs timer 111 while an offset is not 0 (60 ms first), stopping when both are 0.
    void Start(int dx, int dy);
    // The cursor of a drag held in the window (client coordinates): beyond the inner edges the timer
    // starts; inside them nothing changes (a running timer stops at its next tick).
    void Update(POINT point);
    void Stop();

private:
    static void OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

    HWND target_{};
    bool running_ = false;
    uint32_t dragWord_ = 0;
};

} // namespace Velmora
