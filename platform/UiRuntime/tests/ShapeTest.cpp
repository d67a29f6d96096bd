// Shapes, edges, focus rectangles, binary raster operations, hatches and the drawing observer.
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/GdiObserver.h"
#include "UiRuntime/Metrics.h"

#include "MemoryBitmap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;

namespace {

// A white memory bitmap, top-down.
struct ShapeMemory : UiTest::MemoryBitmap {
    // A negative height means top-down rows, as in a DIB header. Starting from white lets the
    // tests tell untouched pixels from drawn ones.
    ShapeMemory(int width, int height) : MemoryBitmap(width, -height) { White(); }
};

// An edge is made of two rings, each one pixel wide. BF_MIDDLE fills what they enclose, and
// BF_ADJUST shrinks the rectangle by both rings, from (0, 0, 10, 10) to (2, 2, 8, 8).
TEST(ShapeTest, DrawEdgeDrawsTheClassicRingsAndAdjusts) {
    ShapeMemory memory(10, 10);
    RECT rect{0, 0, 10, 10};
    ASSERT_TRUE(DrawEdge(memory.dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(memory.dc, 9, 9), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(memory.dc, 9, 0), GetSysColor(COLOR_3DDKSHADOW))
        << "the top-right corner is the dark side's";
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(GetPixel(memory.dc, 8, 8), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(memory.dc, 5, 5), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, 8);
    // A new rectangle is needed because the first one was shrunk. The bitmap is not whitened in
    // between, so this edge is drawn over the raised one.
    RECT sunken{0, 0, 10, 10};
    DrawEdge(memory.dc, &sunken, EDGE_SUNKEN, BF_RECT);
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    RECT etched{0, 0, 10, 10};
    DrawEdge(memory.dc, &etched, EDGE_ETCHED, BF_TOP);
    EXPECT_EQ(GetPixel(memory.dc, 3, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(memory.dc, 3, 1), GetSysColor(COLOR_3DHILIGHT));
    // The pixel still holds the outer highlight of the sunken edge drawn before. BF_TOP alone must
    // not touch it.
    EXPECT_EQ(GetPixel(memory.dc, 9, 5), GetSysColor(COLOR_3DHILIGHT)) << "the right side is left alone";
}

// Both parts rest on exclusive-or: drawing the same thing a second time restores what was there.
TEST(ShapeTest, FocusRectanglesAndXorLinesGoAwayWhenDrawnTwice) {
    ShapeMemory memory(8, 6);
    RECT rect{1, 1, 7, 5};
    DrawFocusRect(memory.dc, &rect);
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 2, 1), RGB(255, 255, 255)) << "every other pixel";
    EXPECT_EQ(GetPixel(memory.dc, 3, 1), RGB(0, 0, 0));
    DrawFocusRect(memory.dc, &rect);
    // All the pixels are looked at, so a dot that the second call missed or added anywhere would
    // be found.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(GetPixel(memory.dc, x, y), RGB(255, 255, 255));
        }
    }
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(memory.dc, HGDIOBJ(pen));
    // White xor red is (255 ^ 255, 255 ^ 0, 255 ^ 0), which is the cyan expected below.
    SetROP2(memory.dc, R2_XORPEN);
    MoveToEx(memory.dc, 0, 2, nullptr);
    LineTo(memory.dc, 8, 2);
    EXPECT_EQ(GetPixel(memory.dc, 4, 2), RGB(0, 255, 255));
    POINT at{};
    GetCurrentPositionEx(memory.dc, &at);
    // The current position moves to the end point although LineTo leaves that pixel undrawn; x = 8
    // is already outside the 8-pixel bitmap. The second line therefore needs its own MoveToEx.
    EXPECT_EQ(at.x, 8);
    MoveToEx(memory.dc, 0, 2, nullptr);
    LineTo(memory.dc, 8, 2);
    EXPECT_EQ(GetPixel(memory.dc, 4, 2), RGB(255, 255, 255));
    // The pen must be out of the context before it can be deleted.
    SelectObject(memory.dc, old);
    DeleteObject(HGDIOBJ(pen));
}

TEST(ShapeTest, HatchesAndPatternsRepeatFromTheBrushOrigin) {
    ShapeMemory memory(16, 8);
    // A hatch repeats every 8 pixels and the vertical one has its line in column 7, so with the
    // origin at 0 the lines fall on x = 7 and x = 15.
    HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 255));
    RECT all{0, 0, 16, 8};
    SetBkMode(memory.dc, TRANSPARENT);
    FillRect(memory.dc, &all, hatch);
    EXPECT_EQ(GetPixel(memory.dc, 7, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 15, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 6, 3), RGB(255, 255, 255)) << "transparent gaps";
    // Moving the origin by one shifts the line from 7 to 8, and column 7 becomes a gap. With
    // OPAQUE the gaps take the background colour instead of keeping what was there.
    SetBrushOrgEx(memory.dc, 1, 0, nullptr);
    SetBkMode(memory.dc, OPAQUE);
    SetBkColor(memory.dc, RGB(0, 255, 0));
    FillRect(memory.dc, &all, hatch);
    EXPECT_EQ(GetPixel(memory.dc, 8, 3), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 7, 3), RGB(0, 255, 0));
    LOGBRUSH record{};
    GetObjectW(HGDIOBJ(hatch), sizeof record, &record);
    EXPECT_EQ(record.lbStyle, static_cast<uint32_t>(BS_HATCHED));
    DeleteObject(HGDIOBJ(hatch));

    const uint8_t checks[] = {0xAA, 0, 0x55, 0}; // 8 x 2: alternate pixels
    // Rows of a bitmap made by CreateBitmap are padded to 16 bits, so each 8-pixel row takes two
    // bytes and the second is filler.
    HBITMAP pattern = CreateBitmap(8, 2, 1, 1, checks);
    HBRUSH brush = CreatePatternBrush(pattern);
    // The origin goes back to 0 so that the pattern's first pixel falls on (0, 0) again.
    SetBrushOrgEx(memory.dc, 0, 0, nullptr);
    // A monochrome pattern has no colours of its own: clear bits take the text colour and set bits
    // the background colour.
    SetTextColor(memory.dc, RGB(0, 0, 0));
    SetBkColor(memory.dc, RGB(255, 255, 255));
    FillRect(memory.dc, &all, brush);
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 0, 1), RGB(0, 0, 0));
    DeleteObject(HGDIOBJ(brush));
    DeleteObject(HGDIOBJ(pattern));
}

TEST(ShapeTest, FilledShapesKeepThePenOnTheirEdge) {
    ShapeMemory memory(12, 12);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(memory.dc, HGDIOBJ(blue));
    // The right and bottom limits are exclusive, so the outline ends on 10 and pixel (11, 11)
    // stays white. The outline comes from the context's default black pen, as only a brush was
    // selected.
    Rectangle(memory.dc, 1, 1, 11, 11);
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 10, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 11, 11), RGB(255, 255, 255));
    // WHITENESS ignores the selected brush, so the bitmap is wiped between shapes without
    // selecting anything else.
    PatBlt(memory.dc, 0, 0, 12, 12, WHITENESS);
    Ellipse(memory.dc, 0, 0, 12, 12);
    EXPECT_EQ(GetPixel(memory.dc, 6, 0), RGB(0, 0, 0)) << "the outline";
    EXPECT_EQ(GetPixel(memory.dc, 6, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), RGB(255, 255, 255));
    PatBlt(memory.dc, 0, 0, 12, 12, WHITENESS);
    const POINT diamond[] = {{6, 0}, {12, 6}, {6, 12}, {0, 6}};
    Polygon(memory.dc, diamond, 4);
    EXPECT_EQ(GetPixel(memory.dc, 6, 6), RGB(0, 0, 255));
    // The upper left side of the diamond runs along x + y = 6, so (1, 1), with a sum of 2, lies
    // outside it.
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), RGB(255, 255, 255));
    PatBlt(memory.dc, 0, 0, 12, 12, WHITENESS);
    // The corner ellipses are 6 wide and 6 high, so rounding takes only the first 3 pixels of a
    // side: (0, 0) is cut off while (6, 0) is on the straight part.
    RoundRect(memory.dc, 0, 0, 12, 12, 6, 6);
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory.dc, 6, 0), RGB(0, 0, 0));
    SelectObject(memory.dc, oldBrush);
    DeleteObject(HGDIOBJ(blue));
}

TEST(ShapeTest, IconsAndCursorsDrawTheirMaskAndColour) {
    // 2 x 1: the left pixel opaque blue, the right one showing the screen through.
    const uint8_t maskBits[] = {0x40, 0x00};
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    const uint8_t colourBits[] = {255, 0, 0, 0, 0, 0, 0, 0}; // 32 bits, blue then black
    HBITMAP colour = CreateBitmap(2, 1, 1, 32, colourBits);
    // FALSE makes this a cursor, which keeps the hotspot given here, (1, 0).
    ICONINFO info{FALSE, 1, 0, mask, colour};
    HCURSOR cursor = CreateIconIndirect(&info);
    ASSERT_TRUE(cursor);
    // The cursor is drawn after its source bitmaps are gone, so it has to hold copies of its own.
    DeleteObject(HGDIOBJ(mask));
    DeleteObject(HGDIOBJ(colour));
    ICONINFO read{};
    ASSERT_TRUE(GetIconInfo(cursor, &read));
    EXPECT_FALSE(read.fIcon);
    EXPECT_EQ(read.xHotspot, 1u);
    // GetIconInfo makes new bitmaps for the caller, who has to delete them.
    DeleteObject(HGDIOBJ(read.hbmMask));
    DeleteObject(HGDIOBJ(read.hbmColor));

    ShapeMemory memory(4, 2);
    // The green pixel lies under the masked-out half of the cursor, so it must survive the
    // drawing.
    SetPixelV(memory.dc, 1, 0, RGB(0, 255, 0));
    // Zero for width and height, without DI_DEFAULTSIZE, means the image's own size, here 2 x 1.
    ASSERT_TRUE(DrawIconEx(memory.dc, 0, 0, cursor, 0, 0, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(memory.dc, 1, 0), RGB(0, 255, 0)) << "the mask lets the screen show";
    // At twice the width the opaque left pixel covers x = 0 and x = 1, so (1, 1) turns blue
    // although the cursor's second pixel is see-through.
    ASSERT_TRUE(DrawIconEx(memory.dc, 0, 1, cursor, 4, 1, 0, HBRUSH(), DI_NORMAL));
    EXPECT_EQ(GetPixel(memory.dc, 1, 1), RGB(0, 0, 255)) << "scaled to 4 x 1";
    // SetCursor answers the cursor that was set before, and here there was none.
    EXPECT_EQ(SetCursor(cursor), HCURSOR());
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_TRUE(DestroyIcon(cursor));
    // The handle is no longer valid after the first call, so destroying it again reports failure.
    EXPECT_FALSE(DestroyIcon(cursor));

    HICON error = LoadIconW(nullptr, IDI_ERROR);
    ASSERT_TRUE(error);
    // Both names stand for the same system icon, and system icons are shared: loading one again
    // gives the same handle.
    EXPECT_EQ(LoadIconW(nullptr, IDI_HAND), error);
    ShapeMemory big(32, 32);
    ASSERT_TRUE(DrawIcon(big.dc, 0, 0, error));
    COLORREF middle = GetPixel(big.dc, 8, 16);
    EXPECT_GT(GetRValue(middle), 150) << "a red disc";
    EXPECT_EQ(GetPixel(big.dc, 0, 0), RGB(255, 255, 255)) << "clear corners";
    EXPECT_TRUE(DestroyIcon(error));
    EXPECT_TRUE(DrawIcon(big.dc, 0, 0, error)) << "a system icon stays";
}

// Keeps a copy of each reported call in order, so the calls can be checked after the drawing is
// done.
class Recorder : public GdiObserver {
public:
    void OnGdiCall(const GdiCall& call) override { calls.push_back(call); }
    std::vector<GdiCall> calls;
};

TEST(ShapeTest, AnObserverSeesTheCallsInLogicalCoordinates) {
    ShapeMemory memory(20, 20);
    Recorder recorder;
    // Like SelectObject, setting an observer answers the one it replaces, which is none on a new
    // context.
    EXPECT_EQ(SetGdiObserver(memory.dc, &recorder), nullptr);
    // Moves the output by (5, 5) on the device. The recorded numbers must stay as the caller
    // passed them, while the pixels land at the shifted place.
    SetViewportOrgEx(memory.dc, 5, 5, nullptr);
    RECT rect{1, 2, 3, 4};
    FillRect(memory.dc, &rect, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // MoveToEx is not reported itself. Its position appears as the first two numbers of the LineTo
    // record: 0, 0, then 7, 8.
    MoveToEx(memory.dc, 0, 0, nullptr);
    LineTo(memory.dc, 7, 8);
    BitBlt(memory.dc, 0, 0, 2, 2, memory.dc, 4, 4, SRCCOPY);
    EXPECT_EQ(GetPixel(memory.dc, 1, 2), RGB(0, 0, 0)) << "(6, 7) on the device";
    EXPECT_EQ(SetGdiObserver(memory.dc, nullptr), &recorder);
    // Drawn after the observer was removed, so it must not appear: the count below stays at three.
    Ellipse(memory.dc, 0, 0, 4, 4);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].name, u"FillRect");
    EXPECT_EQ(recorder.calls[0].numbers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(recorder.calls[1].name, u"LineTo");
    EXPECT_EQ(recorder.calls[1].numbers, (std::vector<int>{0, 0, 7, 8}));
    EXPECT_EQ(recorder.calls[2].name, u"BitBlt");
}

} // namespace

namespace {

TEST(ShapeTest, APathOfBezierCurvesFillsWithoutSmoothing) {
    ShapeMemory memory(40, 40);
    // A round shape of four curves through the middles of the sides of (0, 0, 40, 40).
    const POINT points[13] = {{0, 20},  {0, 9},   {9, 0},   {20, 0},  {31, 0},  {40, 9},  {40, 20},
                              {40, 31}, {31, 40}, {20, 40}, {9, 40},  {0, 31},  {0, 20}};
    // Filling needs a finished path and EndPath an open one, so both fail before BeginPath.
    EXPECT_FALSE(FillPath(memory.dc)) << "no path yet";
    EXPECT_FALSE(EndPath(memory.dc));
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(memory.dc, HGDIOBJ(black));
    ASSERT_TRUE(BeginPath(memory.dc));
    ASSERT_TRUE(PolyBezier(memory.dc, points, 13));
    // After the start point each curve takes three points: 13 = 1 + 3 * 4 fits, but 12 leaves 11,
    // which is no multiple of three. The call must fail without spoiling the path already
    // recorded.
    EXPECT_FALSE(PolyBezier(memory.dc, points, 12)) << "1 + 3n points";
    ASSERT_TRUE(EndPath(memory.dc));
    EXPECT_EQ(GetPixel(memory.dc, 20, 20), RGB(255, 255, 255)) << "nothing drawn before FillPath";
    ASSERT_TRUE(FillPath(memory.dc));
    // Filling consumes the path, so another fill needs a new BeginPath and EndPath.
    EXPECT_FALSE(FillPath(memory.dc)) << "the path is used up";
    EXPECT_EQ(GetPixel(memory.dc, 20, 20), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 1, 20), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 0, 0), RGB(255, 255, 255)) << "the corners stay outside";
    EXPECT_EQ(GetPixel(memory.dc, 39, 39), RGB(255, 255, 255));
    // The curves come close to a circle of radius 20 around (20, 20). The middle of pixel (4, 4)
    // is about 21.9 away, outside; that of (8, 8) about 16.3, inside.
    EXPECT_EQ(GetPixel(memory.dc, 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory.dc, 8, 8), RGB(0, 0, 0));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = GetPixel(memory.dc, x, y);
            // Any grey would mean that an edge pixel was blended. ASSERT stops at the first, so a
            // smoothed edge does not report hundreds of failures.
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << "no smoothing at " << x << "," << y;
        }
    }
    SelectObject(memory.dc, old);
    DeleteObject(HGDIOBJ(black));
}

} // namespace
