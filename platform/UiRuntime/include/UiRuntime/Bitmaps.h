// Bitmaps and memory contexts: device bitmaps (CreateBitmap, CreateCompatibleBitmap), DIB sections
// whose bits the caller reads and writes (24 or 32 bits, rows bottom-up or top-down), memory contexts
// that draw into the bitmap selected into them, and DIB transfers.
//
// A monochrome bitmap holds 0 (black) and 1 (white) bits. A memory context starts with a 1 x 1
// monochrome bitmap selected, so a bitmap "compatible" with it is monochrome too, as in Win32.
// Device bitmaps are 32 bits a pixel. A bitmap is selected into one memory context at a time.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstdint>

namespace Velmora {

struct BITMAP {
    LONG bmType; // 0
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes; // the bytes of a row: a multiple of 2 for device bitmaps, of 4 for DIB sections
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits; // a DIB section's bits, else null
};

enum : DWORD { BI_RGB = 0, BI_BITFIELDS = 3 };
struct BITMAPINFOHEADER {
    DWORD biSize; // sizeof(BITMAPINFOHEADER)
    LONG biWidth;
    LONG biHeight; // positive: rows bottom-up; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER keeps the Win32 record size");
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    void* dshSection;
    DWORD dsOffset;
};
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

// A device bitmap of `bitsPerPixel` 1 or 32 (24 is kept as 32 with 24 reported), one plane, from
// `bits` in Win32's device layout (rows top-down, each a multiple of 2 bytes) or zeros.
UIRUNTIME_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap of the context's kind: monochrome for a memory context with a monochrome bitmap, else a
// 32-bit device bitmap. Its pixels start black.
UIRUNTIME_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A DIB section of 24 or 32 bits (BI_RGB) whose zeroed bits `bits` receives: rows of
// width x bytes-per-pixel rounded up to 4 bytes, the last row first for a positive height. The
// section handle must be null. Null for other formats.
UIRUNTIME_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                                       DWORD offset);

// A memory context (its stock 1 x 1 monochrome bitmap selected), for any context or null. Ended with
// DeleteDC, which lets its bitmap go.
UIRUNTIME_API HDC CreateCompatibleDC(HDC dc);

// Copies rows of the bitmap into `bits` in the layout `info` asks for (24 or 32 bits, BI_RGB; the
// height's sign picks the row order), `start` and `lines` counting from the bottom row for a
// bottom-up layout. With null `bits` it only fills in the header (size, bit count, image size).
// Answers the rows copied, 0 on failure. The bitmap must not be selected into a context.
UIRUNTIME_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                            UINT usage);
// Draws a DIB of 24 or 32 bits (BI_RGB) onto the context, scaled by its stretching mode, by a
// raster operation. `sourceY` counts from the DIB's bottom row for a bottom-up DIB, as in Win32.
// Answers the rows drawn, 0 on failure.
UIRUNTIME_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                                int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                                UINT usage, uint32_t rop);

} // namespace Velmora
