// Regions: shapes as pixel sets, combining, comparing, their rectangles, painting them, and the clip
// regions of contexts.
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Regions.h"

#include "MemoryBitmap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;

namespace {

// A white memory bitmap, top-down.
struct Memory : UiTest::MemoryBitmap {
    // The negative height asks for top-down rows, so y = 0 is the first row in memory.
    Memory(int width, int height) : MemoryBitmap(width, -height) { White(); }
};

TEST(RegionTest, TwoDisjointRectanglesCombineIntoAComplexRegion) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(20, 0, 30, 10);
    // CombineRgn needs an existing region as its destination and replaces what it holds, so an
    // empty one will do.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(both, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 30);
    EXPECT_TRUE(PtInRegion(both, 25, 5));
    EXPECT_FALSE(PtInRegion(both, 15, 5));
    EXPECT_FALSE(PtInRegion(both, 10, 5)) << "right edges are outside";
    EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), NULLREGION);
    // RGN_COPY uses only the first source, so the second may be null; RGN_OR needs both and fails
    // further down.
    EXPECT_EQ(CombineRgn(both, a, HRGN(), RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(both, a));
    EXPECT_EQ(CombineRgn(both, a, b, RGN_XOR), COMPLEXREGION);
    HRGN cut = CreateRectRgn(5, 0, 25, 10);
    // The destination may also be a source. Taking 5 to 25 out of 0 to 10 and 20 to 30 leaves 0 to
    // 5 and 25 to 30.
    EXPECT_EQ(CombineRgn(both, both, cut, RGN_DIFF), COMPLEXREGION);
    RECT inside{6, 1, 8, 2};
    EXPECT_FALSE(RectInRegion(both, &inside));
    EXPECT_EQ(OffsetRgn(both, 100, 0), COMPLEXREGION);
    // The shift by 100 moved the first piece to 100 to 105.
    EXPECT_TRUE(PtInRegion(both, 102, 5));
    // The failed call leaves the region as it was; the two rectangles counted below rely on that.
    EXPECT_EQ(CombineRgn(both, a, HRGN(), RGN_OR), ERROR);

    // With no buffer the call returns the size needed: a header and one RECT for each of the two
    // pieces.
    DWORD size = GetRegionData(both, 0, nullptr);
    ASSERT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
    std::vector<uint8_t> data(size);
    auto* record = reinterpret_cast<RGNDATA*>(data.data());
    EXPECT_EQ(GetRegionData(both, size, record), size);
    EXPECT_EQ(record->rdh.nCount, 2u);
    HRGN copy = ExtCreateRegion(nullptr, size, record);
    EXPECT_TRUE(EqualRgn(copy, both));
    for (HRGN region : {a, b, both, cut, copy}) {
        EXPECT_TRUE(DeleteObject(HGDIOBJ(region)));
    }
    // The loop above deleted the region, but the variable still holds the old handle value.
    EXPECT_FALSE(PtInRegion(a, 1, 1)) << "a freed region is refused";
}

TEST(RegionTest, ShapesHoldThePixelsWhoseCentresLieInside) {
    HRGN ellipse = CreateEllipticRgn(0, 0, 10, 6);
    RECT box{};
    GetRgnBox(ellipse, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 6);
    EXPECT_TRUE(PtInRegion(ellipse, 5, 3));
    // Pixel (0, 0) has its centre at (0.5, 0.5): (4.5 / 5)² + (2.5 / 3)² is about 1.5, over 1, so
    // it is outside. For (0, 3) the sum is about 0.84, so it is inside.
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    EXPECT_TRUE(PtInRegion(ellipse, 0, 3));
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN polygon = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(polygon, 1, 1));
    // The slanted side is x + y = 10. The centre (1.5, 1.5) adds up to 3, inside; (8.5, 8.5) adds
    // up to 17, outside.
    EXPECT_FALSE(PtInRegion(polygon, 8, 8));
    HRGN round = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
    // The corners are quarter circles of radius 4 around (4, 4). The centre (0.5, 0.5) is about
    // 4.9 away, so it is cut off, while (10, 0) lies on the straight part of the edge.
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    EXPECT_TRUE(PtInRegion(round, 10, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 10));

    // Ellipse() with a null pen fills just what the region of a box one smaller holds.
    Memory memory(12, 8);
    HRGN smaller = CreateEllipticRgn(1, 1, 10, 6);
    SelectObject(memory.dc, GetStockObject(NULL_PEN));
    SelectObject(memory.dc, GetStockObject(BLACK_BRUSH));
    // The box is one larger to the right and below than the region's, 11 and 7 against 10 and 6;
    // with equal boxes the comparison would not hold.
    Ellipse(memory.dc, 1, 1, 11, 7);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            bool black = GetPixel(memory.dc, x, y) == RGB(0, 0, 0);
            // Checks the pixels outside the shape too, so painting too much fails as well as
            // painting too little.
            EXPECT_EQ(black, PtInRegion(smaller, x, y) != FALSE) << x << ", " << y;
        }
    }
    for (HRGN region : {ellipse, polygon, round, smaller}) {
        DeleteObject(HGDIOBJ(region));
    }
}

TEST(RegionTest, ClipRegionsKeepDrawingInside) {
    Memory memory(10, 10);
    HRGN left = CreateRectRgn(0, 0, 5, 10);
    // The context takes a copy, so the test still owns the region, compares with it and deletes it
    // at the end.
    EXPECT_EQ(SelectClipRgn(memory.dc, left), SIMPLEREGION);
    PatBlt(memory.dc, 0, 0, 10, 10, BLACKNESS);
    EXPECT_EQ(GetPixel(memory.dc, 4, 4), RGB(0, 0, 0));
    // GetPixel refuses points outside the clip region, so whether this pixel stayed white can only
    // be read once the clip is gone.
    EXPECT_EQ(GetPixel(memory.dc, 5, 4), CLR_INVALID) << "outside the clip region";
    HRGN read = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(memory.dc, read), 1);
    EXPECT_TRUE(EqualRgn(read, left));
    // Taking columns 0 and 1 off the clip of 0 to 5 leaves 2 to 5, still a single rectangle.
    EXPECT_EQ(ExcludeClipRect(memory.dc, 0, 0, 2, 10), SIMPLEREGION);
    EXPECT_FALSE(PtVisible(memory.dc, 1, 1));
    EXPECT_TRUE(PtVisible(memory.dc, 3, 1));
    EXPECT_EQ(SelectClipRgn(memory.dc, HRGN()), SIMPLEREGION);
    // 0 means the context has no clip region, where 1 above meant that one was copied into the
    // given region.
    EXPECT_EQ(GetClipRgn(memory.dc, read), 0);
    EXPECT_EQ(GetPixel(memory.dc, 5, 4), RGB(255, 255, 255));

    // Painting regions: filled, framed, inverted.
    HRGN square = CreateRectRgn(2, 2, 8, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    PatBlt(memory.dc, 0, 0, 10, 10, WHITENESS);
    EXPECT_TRUE(FrameRgn(memory.dc, square, red, 1, 1));
    EXPECT_EQ(GetPixel(memory.dc, 2, 2), RGB(255, 0, 0));
    // The region ends before 8, so 7 is its last row and column and carries the frame; (3, 3) is
    // already inside a frame one pixel wide.
    EXPECT_EQ(GetPixel(memory.dc, 7, 7), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_TRUE(InvertRgn(memory.dc, square));
    EXPECT_EQ(GetPixel(memory.dc, 3, 3), RGB(0, 0, 0));
    EXPECT_TRUE(FillRgn(memory.dc, square, red));
    EXPECT_EQ(GetPixel(memory.dc, 3, 3), RGB(255, 0, 0));
    for (HRGN region : {left, read, square}) {
        DeleteObject(HGDIOBJ(region));
    }
    DeleteObject(HGDIOBJ(red));
}

} // namespace
