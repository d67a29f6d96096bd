// Device contexts over lent buffers: exact bytes of fills, pixels, blits, rectangles, lines and clips.
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Rect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Velmora;

namespace {

// Draws into memory supplied by the test and compares that memory byte by byte, so a write outside
// the expected area is noticed as well as a wrong colour. A Picture owns the bytes, all preset to
// this value, and a Context puts a device context over them; the Picture has to outlive it. After
// drawing, OnlyInsideChanged looks for altered bytes outside a rectangle. Colours used with it
// must not contain 0xAB, since such a byte would pass as unwritten. The DepthTest cases run once
// with 24 and once with 32 bits per pixel.
constexpr uint8_t kUntouched = 0xAB;

// A lent buffer with padded rows, every byte kUntouched.
struct Picture {
    Picture(int w, int h, int bits) : width(w), height(h), bitCount(bits) {
        // Rounds the row up to a multiple of 4 and adds 4 more bytes. For 7 pixels at 24 bits that
        // is 21, then 24, then 28.
        stride = (w * bits / 8 + 3) / 4 * 4 + 4; // padding beyond the pixels is never written
        bytes.assign(static_cast<size_t>(stride) * h, kUntouched);
    }
    // Hands out a pointer into the vector, so bytes must not be resized while a context uses it.
    PixelBuffer Buffer() { return PixelBuffer{bytes.data(), width, height, stride, bitCount}; }
    // Row 0 is the top row. There is no range check, so x and y must lie inside the picture.
    const uint8_t* At(int x, int y) const { return bytes.data() + y * stride + x * (bitCount / 8); }
    int width;
    int height;
    int bitCount;
    int stride = 0;
    std::vector<uint8_t> bytes;
};

// The context over a picture, deleted at the end of the test.
struct Context {
    // The context draws straight into the picture's bytes; nothing has to be copied back before
    // they are checked.
    explicit Context(Picture& picture) : dc(CreateBufferDC(picture.Buffer())) {}
    ~Context() { DeleteDC(dc); }
    HDC dc;
};

// True when every byte of the rows outside `inside` (and all row padding) is still kUntouched.
bool OnlyInsideChanged(const Picture& picture, const RECT& inside) {
    int bytes = picture.bitCount / 8;
    for (int y = 0; y < picture.height; ++y) {
        for (int i = 0; i < picture.stride; ++i) {
            int x = i / bytes;
            // Padding counts as outside even where the rectangle reaches past the right edge,
            // because the byte index must also fall within the pixels of the row.
            bool pixelInside = i < picture.width * bytes && PtInRect(&inside, POINT{x, y});
            if (!pixelInside && picture.bytes[static_cast<size_t>(y * picture.stride + i)] != kUntouched) {
                return false;
            }
        }
    }
    return true;
}

// The parameter is the number of bits per pixel of the picture drawn into.
class DepthTest : public testing::TestWithParam<int> {};

} // namespace

TEST_P(DepthTest, FillRectWritesTheColourInsideOnly) {
    Picture picture(7, 5, GetParam());
    Context context(picture);
    ASSERT_TRUE(context.dc);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // Right and bottom are excluded: x runs from 2 to 4 and y from 1 to 2.
    RECT rect{2, 1, 5, 3};
    EXPECT_NE(FillRect(context.dc, &rect, brush), 0);
    for (int y = 1; y < 3; ++y) {
        for (int x = 2; x < 5; ++x) {
            const uint8_t* p = picture.At(x, y);
            EXPECT_EQ(p[0], 30);
            EXPECT_EQ(p[1], 20);
            EXPECT_EQ(p[2], 10);
            if (GetParam() == 32) {
                EXPECT_EQ(p[3], 0); // GDI leaves alpha 0 where it draws
            }
        }
    }
    EXPECT_TRUE(OnlyInsideChanged(picture, rect));
    DeleteObject(HGDIOBJ(brush));
}

TEST_P(DepthTest, SetPixelVAndGetPixelAreExact) {
    Picture picture(4, 4, GetParam());
    Context context(picture);
    EXPECT_TRUE(SetPixelV(context.dc, 1, 2, RGB(200, 100, 50)));
    EXPECT_TRUE(SetPixelV(context.dc, 9, 9, RGB(1, 1, 1))); // outside: nothing happens
    EXPECT_EQ(GetPixel(context.dc, 1, 2), RGB(200, 100, 50));
    // Columns run from 0 to 3, so x = 4 is the first one outside. Reading there gives CLR_INVALID,
    // while the write outside above still reports success.
    EXPECT_EQ(GetPixel(context.dc, 4, 0), CLR_INVALID);
    EXPECT_TRUE(OnlyInsideChanged(picture, RECT{1, 2, 2, 3}));
}

TEST_P(DepthTest, BitBltCopiesPixelsExactly) {
    Picture source(3, 2, 32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The bytes are written directly because SetPixelV would leave alpha 0, and the test
            // needs a known alpha in each column.
            uint8_t* p = source.bytes.data() + y * source.stride + x * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(10 * x + y);
            p[3] = static_cast<uint8_t>(100 + x);
        }
    }
    Picture target(6, 5, GetParam());
    Context from(source);
    Context to(target);
    ASSERT_TRUE(BitBlt(to.dc, 2, 1, 3, 2, from.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = target.At(2 + x, 1 + y);
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], 10 * x + y);
            if (GetParam() == 32) {
                EXPECT_EQ(p[3], 100 + x); // a 32-bit source keeps its alpha
            }
        }
    }
    EXPECT_TRUE(OnlyInsideChanged(target, RECT{2, 1, 5, 3}));
    // A source rectangle reaching past the source's edges copies only what lies inside them.
    ASSERT_TRUE(BitBlt(to.dc, 0, 3, 3, 2, from.dc, 1, 1, SRCCOPY));
    // The request is 3 x 2 pixels from (1, 1), but the source has only x = 1 and 2 and y = 1
    // there, so two pixels arrive, at (0, 3) and (1, 3).
    for (int x = 0; x < 2; ++x) {
        const uint8_t* q = target.At(x, 3);
        EXPECT_EQ(q[0], x + 1);
        EXPECT_EQ(q[2], 10 * (x + 1) + 1);
    }
    // This rectangle encloses the results of both copies so far.
    EXPECT_TRUE(OnlyInsideChanged(target, RECT{0, 1, 5, 4}));
    // Its source pixel would be x = 3, beyond the last column, so nothing is written.
    EXPECT_EQ(target.At(2, 3)[0], kUntouched);
    // Other raster operations combine: SRCPAINT ORs the source into what is there.
    ASSERT_TRUE(BitBlt(to.dc, 2, 1, 3, 2, from.dc, 1, 0, SRCPAINT));
    // The first copy put source pixel (0, 0) here, all colour bytes 0. ORing in source pixel (1,
    // 0) gives blue 1 and red 10.
    const uint8_t* p = target.At(2, 1);
    EXPECT_EQ(p[0], 0 | 1);
    EXPECT_EQ(p[2], 0 | 10);
}

TEST_P(DepthTest, StretchBltFillsTheDestinationRectangle) {
    Picture source(2, 2, 24);
    const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};
    Context from(source);
    for (int i = 0; i < 4; ++i) {
        SetPixelV(from.dc, i % 2, i / 2, colours[i]);
    }
    Picture target(8, 8, GetParam());
    Context to(target);
    ASSERT_TRUE(StretchBlt(to.dc, 1, 2, 4, 6, from.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 2; y < 8; ++y) {
        for (int x = 1; x < 5; ++x) {
            // Two pixels stretched to 4 x 6 cover blocks of 2 x 3. Target (3, 5) gives sx = 1 and
            // sy = 1, hence colours[3].
            int sx = (x - 1) / 2;
            int sy = (y - 2) / 3;
            EXPECT_EQ(GetPixel(to.dc, x, y), colours[sy * 2 + sx]) << x << "," << y;
        }
    }
    EXPECT_TRUE(OnlyInsideChanged(target, RECT{1, 2, 5, 8}));
}

TEST_P(DepthTest, ExcludedRectanglesStayUntouched) {
    Picture picture(10, 10, GetParam());
    Context context(picture);
    // A clip with a hole needs more than one rectangle, which is what COMPLEXREGION reports.
    EXPECT_EQ(ExcludeClipRect(context.dc, 3, 3, 6, 6), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(context.dc, &box), COMPLEXREGION);
    // The hole touches no edge, so the bounding box is still the whole picture. The temporary
    // array provides an address for the expected rectangle and lasts until the comparison is done.
    EXPECT_TRUE(EqualRect(&box, std::array<RECT, 1>{RECT{0, 0, 10, 10}}.data()));
    RECT all{0, 0, 10, 10};
    FillRect(context.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(picture.At(4, 4)[0], kUntouched);
    EXPECT_EQ(picture.At(2, 4)[0], 0);
    // The hole ends before x = 6, so this is the first column painted to its right.
    EXPECT_EQ(picture.At(6, 4)[0], 0);
    // Excluding the whole area leaves nothing to draw on.
    EXPECT_EQ(ExcludeClipRect(context.dc, 0, 0, 10, 10), NULLREGION);
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTest, testing::Values(24, 32));

TEST(DeviceContextTest, RectangleDrawsPenFrameAndBrushInside) {
    Picture picture(8, 8, 24);
    Context context(picture);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    SelectObject(context.dc, HGDIOBJ(brush));
    SelectObject(context.dc, HGDIOBJ(pen));
    ASSERT_TRUE(Rectangle(context.dc, 1, 1, 6, 5));
    EXPECT_EQ(GetPixel(context.dc, 1, 1), RGB(200, 0, 0));
    // The corner (6, 5) is excluded, so the frame's last pixel is (5, 4).
    EXPECT_EQ(GetPixel(context.dc, 5, 4), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(context.dc, 3, 2), RGB(0, 0, 200));
    EXPECT_TRUE(OnlyInsideChanged(picture, RECT{1, 1, 6, 5}));

    // Without a pen the fill is one pixel smaller to the right and below.
    Picture second(8, 8, 24);
    Context other(second);
    SelectObject(other.dc, GetStockObject(NULL_PEN));
    SelectObject(other.dc, HGDIOBJ(brush));
    Rectangle(other.dc, 1, 1, 6, 5);
    // Compared with the pen case, column 5 and row 4 stay unwritten, so the fill ends at (4, 3).
    EXPECT_TRUE(OnlyInsideChanged(second, RECT{1, 1, 5, 4}));
    EXPECT_EQ(GetPixel(other.dc, 4, 3), RGB(0, 0, 200));
    SelectObject(context.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(context.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(HGDIOBJ(brush)));
    EXPECT_TRUE(DeleteObject(HGDIOBJ(pen)));
}

TEST(DeviceContextTest, PolylineLeavesTheLastPointOut) {
    Picture picture(6, 6, 32);
    Context context(picture);
    POINT points[] = {{1, 1}, {4, 1}, {4, 4}};
    ASSERT_TRUE(Polyline(context.dc, points, 3));
    for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(GetPixel(context.dc, x, 1), RGB(0, 0, 0));
    }
    // The second segment runs down from (4, 1) and stops before its end, so (4, 3) is its last
    // pixel and the final point (4, 4) stays untouched.
    EXPECT_EQ(GetPixel(context.dc, 4, 3), RGB(0, 0, 0));
    EXPECT_EQ(picture.At(4, 4)[0], kUntouched);
    EXPECT_TRUE(OnlyInsideChanged(picture, RECT{1, 1, 5, 4}));
}

TEST(DeviceContextTest, GetObjectReadsTheBrushColour) {
    // A COLORREF holds red in its lowest byte: here red 0xBC, green 0xBE, blue 0xC8.
    HBRUSH brush = CreateSolidBrush(0x00C8BEBC);
    LOGBRUSH record{};
    EXPECT_EQ(GetObjectW(HGDIOBJ(brush), sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.lbColor, 0x00C8BEBCu);
    // Two bytes cannot hold the record, so the call returns 0.
    EXPECT_EQ(GetObjectW(HGDIOBJ(brush), 2, &record), 0);
    DeleteObject(HGDIOBJ(brush));
}

TEST(DeviceContextTest, BadInputIsRefused) {
    Picture picture(4, 4, 24);
    PixelBuffer noBits = picture.Buffer();
    noBits.bits = nullptr;
    PixelBuffer sixteen = picture.Buffer();
    sixteen.bitCount = 16;
    PixelBuffer shortRows = picture.Buffer();
    // Four pixels of 3 bytes need 12 bytes per row, one more than this stride offers.
    shortRows.stride = 11;
    PixelBuffer empty = picture.Buffer();
    empty.width = 0;
    for (const PixelBuffer& bad : {noBits, sixteen, shortRows, empty}) {
        EXPECT_FALSE(CreateBufferDC(bad));
    }
    HDC dc = CreateBufferDC(picture.Buffer());
    ASSERT_TRUE(dc);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // The handle variable is kept on purpose: the calls below must recognise that its object no
    // longer exists.
    ASSERT_TRUE(DeleteObject(HGDIOBJ(brush)));
    RECT rect{0, 0, 4, 4};
    EXPECT_EQ(FillRect(dc, &rect, brush), 0); // a freed brush
    EXPECT_EQ(FillRect(dc, nullptr, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(DeleteObject(HGDIOBJ(brush)));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc)); // a released context
    EXPECT_EQ(FillRect(dc, &rect, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
    // Once released, the context's handle is refused for drawing and selecting alike, just as a
    // null or made-up handle is.
    EXPECT_FALSE(SetPixelV(dc, 0, 0, 0));
    EXPECT_FALSE(SelectObject(dc, GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(SelectObject(nullptr, GetStockObject(BLACK_PEN)));
    EXPECT_FALSE(SelectObject(HDC(0x12345678u), GetStockObject(BLACK_PEN)));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock objects stay
    // None of the refused calls may have drawn anything, so the whole buffer is compared, padding
    // included.
    for (uint8_t byte : picture.bytes) {
        ASSERT_EQ(byte, kUntouched);
    }
}

TEST(DeviceContextTest, RectangleHelpersFollowWin32) {
    RECT r{10, 20, 30, 40};
    // The left and top edges belong to the rectangle; the right and bottom edges do not.
    EXPECT_TRUE(PtInRect(&r, POINT{10, 20}));
    EXPECT_FALSE(PtInRect(&r, POINT{30, 25}));
    EXPECT_FALSE(PtInRect(&r, POINT{15, 40}));
    RECT other{25, 35, 50, 60};
    RECT out{};
    EXPECT_TRUE(IntersectRect(&out, &r, &other));
    // The overlap takes the larger left and top and the smaller right and bottom: 25, 35, 30, 40.
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{25, 35, 30, 40}}.data()));
    RECT apart{100, 100, 110, 110};
    EXPECT_FALSE(IntersectRect(&out, &r, &apart));
    // Without an overlap the output is overwritten with an empty rectangle, so the earlier result
    // does not linger.
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(UnionRect(&out, &r, &apart));
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{10, 20, 110, 110}}.data()));
    RECT empty{5, 5, 5, 9};
    // A rectangle of zero width counts as empty and is ignored, although its height is 4.
    // Otherwise the union would begin at (5, 5).
    EXPECT_TRUE(UnionRect(&out, &empty, &r));
    EXPECT_TRUE(EqualRect(&out, &r));
    EXPECT_TRUE(InflateRect(&out, 2, 3));
    // Each side moves outward: 10 - 2, 20 - 3, 30 + 2, 40 + 3.
    EXPECT_TRUE(EqualRect(&out, std::array<RECT, 1>{RECT{8, 17, 32, 43}}.data()));
}

TEST(DeviceContextTest, ExtremeCoordinatesAreCutToTheTarget) {
    Picture picture(4, 3, 32);
    Context context(picture);
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // The width kMax - kMin does not fit an int, so drawing may not depend on computing it as one.
    RECT everything{kMin, kMin, kMax, kMax};
    EXPECT_NE(FillRect(context.dc, &everything, HBRUSH(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_EQ(GetPixel(context.dc, 3, 2), RGB(255, 255, 255));
    EXPECT_TRUE(Rectangle(context.dc, kMin, kMin, kMax, kMax));
    POINT far[] = {{kMin, kMin}, {kMax, kMax}, {kMin, kMax}};
    EXPECT_TRUE(Polyline(context.dc, far, 3));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(1, 1, 1));
    SelectObject(context.dc, HGDIOBJ(wide));
    // A pen 5 pixels wide reaches beyond the end points, which already lie at the limits of int.
    EXPECT_TRUE(Polyline(context.dc, far, 3));
    SelectObject(context.dc, GetStockObject(BLACK_PEN));
    DeleteObject(HGDIOBJ(wide));
    // Negative extents mirror the copy, and -kMin has no int value, so turning them positive needs
    // a wider type. Source and target are also the same context.
    EXPECT_TRUE(StretchBlt(context.dc, kMax, kMin, kMin, kMax, context.dc, kMin, kMax, kMax, kMin, SRCCOPY));
    EXPECT_TRUE(BitBlt(context.dc, kMin, kMin, kMax, kMax, context.dc, 0, 0, SRCCOPY));
    // Even at the limits, the excluded rectangle covers the whole target and leaves an empty clip.
    EXPECT_EQ(ExcludeClipRect(context.dc, kMin, kMin, kMax, kMax), NULLREGION);
}
