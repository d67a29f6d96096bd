// Bitmaps and blits: DIB sections in both row orders, memory contexts, the raster operations,
// monochrome conversions, halftone, transparent and alpha-blended copies, reading rows out.
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"

#include "MemoryBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace Velmora;

namespace {

// Checks bitmap contents from two sides: drawing goes through a memory context, and the result is
// read back through the context or straight from the section's bytes. Most tests build one or two
// small sections, positive height for bottom-up rows and negative for top-down, draw a few known
// pixels, run one copy and compare exact colours. The comparisons rest on the byte order blue,
// green, red and, at 32 bits, alpha. Objects that a test selects into a context are swapped out
// again before they are deleted. The last test leaves blits aside and follows origins and saved
// states through a context.
BITMAPINFO Info(int width, int height, int bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

using Section = UiTest::MemoryBitmap;

// The brush lives only for this call. It is passed to FillRect as an argument and not selected, so
// the context's own brush stays as it was.
void Fill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

TEST(BitmapTest, ABottomUpDibSectionKeepsItsTopLeftPixelInItsLastRow) {
    Section section(4, 3, 24);
    ASSERT_TRUE(section.bitmap);
    ASSERT_TRUE(section.memory);
    EXPECT_TRUE(SetPixelV(section.dc, 0, 0, RGB(1, 2, 3)));
    // Picture row y lies in memory row height - 1 - y, so y = 0 of 3 rows is memory row 2.
    const uint8_t* last = section.Row(2);
    // Bytes run blue, green, red, so RGB(1, 2, 3) reads back as 3, 2, 1.
    EXPECT_EQ(last[0], 3);
    EXPECT_EQ(last[1], 2);
    EXPECT_EQ(last[2], 1);
    EXPECT_EQ(section.Row(0)[0], 0) << "the first row in memory is the bottom row";
    // Writing memory shows through the context.
    section.Row(0)[3 * 3 + 2] = 200; // bottom row, x = 3, red
    // Memory row 0 is picture row 3 - 1 - 0 = 2, and byte 3 * 3 + 2 = 11 is the red byte of x = 3.
    EXPECT_EQ(GetPixel(section.dc, 3, 2), RGB(200, 0, 0));

    Section topDown(4, -3, 32);
    SetPixelV(topDown.dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(topDown.Row(0)[2], 1) << "a top-down section starts with its top row";
    EXPECT_EQ(topDown.Row(0)[3], 0) << "drawing leaves alpha 0";

    DIBSECTION record{};
    // The size passed in selects the record: room for a DIBSECTION yields the whole of it, while
    // the call below with room for a BITMAP yields just that leading part.
    ASSERT_EQ(GetObjectW(HGDIOBJ(section.bitmap), sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.dsBm.bmWidth, 4);
    EXPECT_EQ(record.dsBm.bmHeight, 3);
    // 4 pixels of 3 bytes make 12, already a multiple of 4, so the rows carry no padding.
    EXPECT_EQ(record.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(record.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(record.dsBm.bmBits, section.memory);
    EXPECT_EQ(record.dsBmih.biHeight, 3);
    BITMAP plain{};
    EXPECT_EQ(GetObjectW(HGDIOBJ(section.bitmap), sizeof plain, &plain), static_cast<int>(sizeof plain));
}

TEST(BitmapTest, RasterOperationsGiveBitwiseResults) {
    Section a(2, -1, 32);
    Section b(2, -1, 32);
    SetPixelV(a.dc, 0, 0, RGB(0xF0, 0x0F, 0xAA));
    SetPixelV(b.dc, 0, 0, RGB(0x3C, 0xFF, 0x55));
    // SRCAND keeps the bits set on both sides: 0xF0 & 0x3C = 0x30, 0x0F & 0xFF = 0x0F, 0xAA & 0x55
    // = 0.
    ASSERT_TRUE(BitBlt(a.dc, 0, 0, 1, 1, b.dc, 0, 0, SRCAND));
    EXPECT_EQ(GetPixel(a.dc, 0, 0), RGB(0xF0 & 0x3C, 0x0F & 0xFF, 0xAA & 0x55));

    SetPixelV(a.dc, 1, 0, RGB(0x12, 0x34, 0x56));
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0x0F, 0x00));
    HGDIOBJ old = SelectObject(a.dc, HGDIOBJ(brush));
    // PATINVERT XORs the selected brush into the pixel: 0x12 becomes 0xED, 0x34 becomes 0x3B, and
    // 0x56 stays because the brush has no blue.
    ASSERT_TRUE(PatBlt(a.dc, 1, 0, 1, 1, PATINVERT));
    EXPECT_EQ(GetPixel(a.dc, 1, 0), RGB(0x12 ^ 0xFF, 0x34 ^ 0x0F, 0x56 ^ 0x00));
    ASSERT_TRUE(PatBlt(a.dc, 1, 0, 1, 1, PATINVERT));
    EXPECT_EQ(GetPixel(a.dc, 1, 0), RGB(0x12, 0x34, 0x56)) << "twice is nothing";
    // The earlier brush goes back first, so that the new one is no longer selected when it is
    // deleted. The PATCOPY at the end of the test then paints with the restored brush.
    SelectObject(a.dc, old);
    DeleteObject(HGDIOBJ(brush));

    struct Case {
        uint32_t rop;
        COLORREF want;
    };
    // 0xCC and 0xAA together hold all four pairings of a source bit with a destination bit, so one
    // result byte shows the whole truth table of an operation. That byte equals bits 16 to 23 of
    // the raster code: SRCERASE is 0xCC & ~0xAA = 0x44, and 0x00990066 gives ~(0xAA ^ 0xCC) =
    // 0x99.
    const COLORREF s = RGB(0xCC, 0xCC, 0xCC);
    const COLORREF d = RGB(0xAA, 0xAA, 0xAA);
    const Case cases[] = {
        {SRCCOPY, RGB(0xCC, 0xCC, 0xCC)},
        {SRCPAINT, RGB(0xEE, 0xEE, 0xEE)},
        {SRCINVERT, RGB(0x66, 0x66, 0x66)},
        {SRCERASE, RGB(0x44, 0x44, 0x44)},
        {NOTSRCCOPY, RGB(0x33, 0x33, 0x33)},
        {DSTINVERT, RGB(0x55, 0x55, 0x55)},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
        {NOTSRCERASE, RGB(0x11, 0x11, 0x11)},
        {0x00990066 /* DSxn */, RGB(0x99, 0x99, 0x99)},
    };
    for (const Case& c : cases) {
        SetPixelV(b.dc, 1, 0, s);
        // The destination is set anew in each round because the previous operation has overwritten
        // it.
        SetPixelV(a.dc, 0, 0, d);
        ASSERT_TRUE(BitBlt(a.dc, 0, 0, 1, 1, b.dc, 1, 0, c.rop));
        EXPECT_EQ(GetPixel(a.dc, 0, 0), c.want) << std::hex << c.rop;
    }
    // A copy keeps a 32-bit source's alpha; an operation that reads no source gives alpha 0.
    static_cast<uint8_t*>(b.memory)[4 + 3] = 77;
    // The source pixel is x = 1, whose alpha is byte 4 + 3 = 7 of the row; it must arrive in byte
    // 3, the alpha of target pixel 0.
    BitBlt(a.dc, 0, 0, 1, 1, b.dc, 1, 0, SRCCOPY);
    EXPECT_EQ(static_cast<uint8_t*>(a.memory)[3], 77);
    PatBlt(a.dc, 0, 0, 1, 1, WHITENESS);
    EXPECT_EQ(static_cast<uint8_t*>(a.memory)[3], 255) << "WHITENESS sets every bit";
    // The alpha byte is 255 from the step before, so a 0 afterwards shows that PATCOPY really
    // writes it.
    PatBlt(a.dc, 0, 0, 1, 1, PATCOPY);
    EXPECT_EQ(static_cast<uint8_t*>(a.memory)[3], 0);
}

TEST(BitmapTest, MonochromeBitmapsPaintInTheTextAndBackgroundColours) {
    // A 2 x 1 monochrome bitmap: 0 then 1 (rows of 16 bits).
    const uint8_t bits[] = {0x40, 0x00};
    // The leftmost pixel is the highest bit. 0x40 is 01000000, so x = 0 is 0 and x = 1 is 1; the
    // second byte only fills the row up to 16 bits.
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, bits);
    ASSERT_TRUE(mask);
    HDC maskDc = CreateCompatibleDC(HDC());
    HGDIOBJ oldMask = SelectObject(maskDc, HGDIOBJ(mask));
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(255, 255, 255));
    BITMAP record{};
    GetObjectW(HGDIOBJ(mask), sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_EQ(record.bmWidthBytes, 2);

    Section colour(2, 1, 24);
    // The colours are set on the destination context, because a copy from monochrome to colour
    // takes them from there and not from the mask's context.
    SetTextColor(colour.dc, RGB(255, 0, 0));
    SetBkColor(colour.dc, RGB(0, 0, 255));
    BitBlt(colour.dc, 0, 0, 2, 1, maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(255, 0, 0)) << "0 bits: text colour";
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(0, 0, 255)) << "1 bits: background colour";

    // Colour to monochrome: the source's background colour becomes 1.
    SetPixelV(colour.dc, 0, 0, RGB(9, 9, 9));
    SetPixelV(colour.dc, 1, 0, RGB(40, 50, 60));
    // In this direction the source context's background colour decides: pixel 1 equals RGB(40, 50,
    // 60) and becomes 1, while RGB(9, 9, 9) becomes 0.
    SetBkColor(colour.dc, RGB(40, 50, 60));
    BitBlt(maskDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(255, 255, 255));

    // A bitmap compatible with a memory context that holds a monochrome bitmap is monochrome.
    HDC memory = CreateCompatibleDC(HDC());
    // A new memory context starts with a monochrome bitmap of one pixel selected, and nothing else
    // has been selected here, so the 4 x 4 bitmap also gets 1 bit per pixel.
    HBITMAP compatible = CreateCompatibleBitmap(memory, 4, 4);
    GetObjectW(HGDIOBJ(compatible), sizeof record, &record);
    EXPECT_EQ(record.bmBitsPixel, 1);
    EXPECT_FALSE(DeleteObject(HGDIOBJ(mask))) << "a selected bitmap stays";
    // Deletion succeeds only once the context holds its first bitmap again.
    SelectObject(maskDc, oldMask);
    EXPECT_TRUE(DeleteObject(HGDIOBJ(mask)));
    DeleteObject(HGDIOBJ(compatible));
    DeleteDC(memory);
    DeleteDC(maskDc);
}

TEST(BitmapTest, HalftoneAveragesWhatEachPixelCovers) {
    Section source(2, -2, 24);
    SetPixelV(source.dc, 0, 0, RGB(0, 0, 0));
    SetPixelV(source.dc, 1, 0, RGB(200, 100, 40));
    SetPixelV(source.dc, 0, 1, RGB(100, 100, 100));
    SetPixelV(source.dc, 1, 1, RGB(100, 0, 20));
    Section target(1, -1, 24);
    EXPECT_EQ(GetStretchBltMode(target.dc), BLACKONWHITE);
    // Without averaging, one source pixel is picked: the centre of the single target pixel maps to
    // 0.5 * 2 = 1 on both axes, hence source pixel (1, 1).
    StretchBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(100, 0, 20)) << "the pixel nearest the centre";
    // The return value is the mode that was set before, not the new one.
    EXPECT_EQ(SetStretchBltMode(target.dc, HALFTONE), BLACKONWHITE);
    StretchBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, 2, 2, SRCCOPY);
    // Each channel is the mean of four pixels: red (0 + 200 + 100 + 100) / 4 = 100, green (0 + 100
    // + 100 + 0) / 4 = 50, blue (0 + 40 + 100 + 20) / 4 = 40.
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(100, 50, 40));
}

TEST(BitmapTest, TransparentAndAlphaBlendedCopies) {
    Section source(2, -1, 32);
    SetPixelV(source.dc, 0, 0, RGB(255, 0, 255));
    SetPixelV(source.dc, 1, 0, RGB(10, 20, 30));
    Section target(2, -1, 24);
    PatBlt(target.dc, 0, 0, 2, 1, WHITENESS);
    // Source pixels equal to the key colour are skipped, so pixel 0 keeps the white painted just
    // before, while pixel 1 is copied.
    ASSERT_TRUE(TransparentBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(10, 20, 30));

    // Red at alpha 128 (premultiplied: 128, 0, 0) over white.
    auto* pixel = static_cast<uint8_t*>(source.memory);
    pixel[0] = 0;
    pixel[1] = 0;
    pixel[2] = 128;
    pixel[3] = 128;
    PatBlt(target.dc, 0, 0, 2, 1, WHITENESS);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // With premultiplied colour the result is source + target * (255 - alpha) / 255: red 128 + 127
    // = 255, green and blue 0 + 127. The checks on green and blue allow a rounding difference of
    // 1.
    ASSERT_TRUE(AlphaBlend(target.dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, blend));
    COLORREF blended = GetPixel(target.dc, 0, 0);
    EXPECT_EQ(GetRValue(blended), 255);
    EXPECT_NEAR(GetGValue(blended), 127, 1);
    EXPECT_NEAR(GetBValue(blended), 127, 1);
    // A constant alpha alone: half of the source over the destination.
    SetPixelV(source.dc, 1, 0, RGB(0, 0, 0));
    // A last field of 0 means the source's own alpha is ignored. That matters here: the black
    // pixel was drawn with alpha 0 and would otherwise leave the white at 255, whereas the
    // constant 128 gives 255 * 127 / 255 = 127.
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(target.dc, 1, 0, 1, 1, source.dc, 1, 0, 1, 1, half);
    EXPECT_NEAR(GetRValue(GetPixel(target.dc, 1, 0)), 127, 1);
}

TEST(BitmapTest, DibBitsGoInAndOutInEitherRowOrder) {
    // A 2 x 2 bottom-up DIB: its memory's first row is the picture's bottom row.
    std::vector<uint8_t> bits(2 * 8, 0);
    // A row is 2 * 3 = 6 bytes padded to 8, so the second row starts at byte 8.
    bits[0 * 8 + 2] = 255;     // bottom-left red
    bits[1 * 8 + 3 + 1] = 255; // top-right green
    BITMAPINFO info = Info(2, 2, 24);
    Section target(2, -2, 24);
    // The return value counts the scan lines copied.
    EXPECT_EQ(StretchDIBits(target.dc, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY),
              2);
    // The target is top-down, yet the picture is not flipped: the bottom-left red pixel still
    // lands in the lower row, y = 1.
    EXPECT_EQ(GetPixel(target.dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 1, 0), RGB(0, 255, 0));
    // Only the bottom row: source y 0 from the bottom.
    PatBlt(target.dc, 0, 0, 2, 2, BLACKNESS);
    // For a bottom-up DIB, source y counts from the bottom, so height 1 at y 0 takes the red row
    // and places it at the top of the target.
    StretchDIBits(target.dc, 0, 0, 2, 1, 0, 0, 2, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(255, 0, 0));

    HBITMAP device = CreateCompatibleBitmap(target.dc, 2, 2);
    HDC memory = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(memory, HGDIOBJ(device));
    SetPixelV(memory, 0, 1, RGB(7, 8, 9));
    // GetDIBits requires that the bitmap is not selected into a context while it is read.
    SelectObject(memory, old);
    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A null buffer with a bit count of 0 asks for the header only, so just biSize has to be
    // filled in beforehand.
    EXPECT_EQ(GetDIBits(memory, device, 0, 2, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biWidth, 2);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
    BITMAPINFO out = Info(2, 2, 32);
    // The 0xEE filling shows up if a byte is not written. Rows of 2 * 4 = 8 bytes need no padding.
    std::vector<uint8_t> read(2 * 2 * 4, 0xEE);
    EXPECT_EQ(GetDIBits(memory, device, 0, 2, read.data(), &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(read[0], 9) << "bottom-up: the first row out is the bottom row";
    EXPECT_EQ(read[2], 7);
    DeleteDC(memory);
    DeleteObject(HGDIOBJ(device));
}

TEST(BitmapTest, OriginsMoveDrawingAndSavedStatesComeBack) {
    Section section(8, -8, 24);
    SetViewportOrgEx(section.dc, 2, 3, nullptr);
    SetWindowOrgEx(section.dc, 1, 1, nullptr);
    // Device position is logical - window origin + viewport origin: x = 1 - 1 + 2 = 2 and y = 1 -
    // 1 + 3 = 3. With both origins back at 0, the pixel is found at (2, 3).
    Fill(section.dc, RECT{1, 1, 2, 2}, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(section.dc, 1, 1), RGB(255, 0, 0)) << "GetPixel takes logical coordinates too";
    SetViewportOrgEx(section.dc, 0, 0, nullptr);
    SetWindowOrgEx(section.dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(section.dc, 2, 3), RGB(255, 0, 0));
    POINT point{5, 5};
    SetViewportOrgEx(section.dc, 1, 0, nullptr);
    LPtoDP(section.dc, &point, 1);
    EXPECT_EQ(point.x, 6);

    // State 1 holds viewport origin (1, 0), black text, R2_COPYPEN and the whole clip, which are
    // the values checked after the last restore.
    int depth = SaveDC(section.dc);
    EXPECT_EQ(depth, 1);
    SetTextColor(section.dc, RGB(1, 2, 3));
    SetROP2(section.dc, R2_XORPEN);
    IntersectClipRect(section.dc, 0, 0, 2, 2);
    SetViewportOrgEx(section.dc, 4, 4, nullptr);
    EXPECT_EQ(SaveDC(section.dc), 2);
    // A negative number counts back from the newest save, so -1 takes state 2. The origin was
    // already (4, 4) when that was saved and stays so.
    EXPECT_TRUE(RestoreDC(section.dc, -1));
    POINT origin{};
    GetViewportOrgEx(section.dc, &origin);
    EXPECT_EQ(origin.x, 4);
    // A positive number names a saved state directly. Restoring state 1 also removes it, so the
    // same call fails further down.
    EXPECT_TRUE(RestoreDC(section.dc, 1));
    GetViewportOrgEx(section.dc, &origin);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(GetTextColor(section.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetROP2(section.dc), R2_COPYPEN);
    RECT box{};
    EXPECT_EQ(GetClipBox(section.dc, &box), SIMPLEREGION);
    // The box comes in logical coordinates, so the viewport origin shifts both edges; the width
    // does not depend on it.
    EXPECT_EQ(box.right - box.left, 8) << "the clip is whole again";
    EXPECT_FALSE(RestoreDC(section.dc, 1)) << "nothing saved any more";
    EXPECT_EQ(GetDeviceCaps(section.dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(section.dc, LOGPIXELSX), 96);
}

} // namespace
