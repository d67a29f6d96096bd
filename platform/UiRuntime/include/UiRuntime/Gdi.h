// Device contexts and drawing: pens, brushes, fills, lines, pixels, blits and clipping, in the Win32
// model. A device context draws into a window's surface (GetDC of a window, Window.h) or into a pixel
// buffer it is lent (CreateBufferDC). Pixels are bytes blue, green, red (24 bits) or blue, green,
// red, alpha (32 bits, straight alpha); every pixel the drawing calls touch in a 32-bit buffer gets
// alpha 0, as GDI leaves it, except that a blit from a 32-bit source copies the source's alpha.
//
// Threads: a context over a lent buffer may be used on any thread, by one thread at a time; window
// contexts belong to the window's thread. Drawing objects may be shared between threads once made.
// Bad handles (null, released, of another kind) are refused with the call's failure value.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

// Stock objects (GetStockObject).
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};
// Pen styles.
enum : int { PS_SOLID = 0, PS_NULL = 5 };
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Clip region kinds (GetClipBox, ExcludeClipRect).
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Brush styles (LOGBRUSH).
enum : uint32_t { BS_SOLID = 0, BS_NULL = 1 };
// The only raster operation offered.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct LOGBRUSH {
    uint32_t lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};
struct LOGPEN {
    uint32_t lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// A pixel buffer lent to a context: `bits` is the first byte of the top row, rows `stride` bytes
// apart, `bitCount` 24 or 32. The buffer must outlive the context and keep its place.
struct PixelBuffer {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bitCount = 0;
};

// A context over `buffer`; null when the buffer is unusable (no bits, size below 1, a bit count
// other than 24 or 32, a stride too short). Ended with DeleteDC.
UIRUNTIME_API HDC CreateBufferDC(const PixelBuffer& buffer);
// Ends a context made by CreateBufferDC. Window contexts end with ReleaseDC instead (refused here).
UIRUNTIME_API bool DeleteDC(HDC dc);

UIRUNTIME_API HBRUSH CreateSolidBrush(COLORREF colour);
// A solid pen of `width` pixels (0 counts as 1), or the null pen for PS_NULL; other styles draw solid.
UIRUNTIME_API HPEN CreatePen(int style, int width, COLORREF colour);
UIRUNTIME_API HGDIOBJ GetStockObject(int index);
// Selects a brush, pen or font; returns the one it replaces, null on failure.
UIRUNTIME_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a brush, pen or font. Stock objects stay (true). A context keeps what it has selected
// until another object replaces it.
UIRUNTIME_API bool DeleteObject(HGDIOBJ object);
// Copies the object's record (LOGBRUSH, LOGPEN or LOGFONTW) into `out` when `size` is large
// enough; returns the bytes written, or the record size when `out` is null; 0 on failure.
UIRUNTIME_API int GetObjectW(HGDIOBJ object, int size, void* out);

UIRUNTIME_API COLORREF SetTextColor(HDC dc, COLORREF colour);
UIRUNTIME_API COLORREF GetTextColor(HDC dc);
UIRUNTIME_API COLORREF SetBkColor(HDC dc, COLORREF colour);
UIRUNTIME_API COLORREF GetBkColor(HDC dc);
// Returns the previous mode, 0 on failure or for a mode other than TRANSPARENT and OPAQUE.
UIRUNTIME_API int SetBkMode(HDC dc, int mode);
UIRUNTIME_API int GetBkMode(HDC dc);

// Fills the rectangle (right and bottom exclusive) with the brush; nonzero on success.
UIRUNTIME_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outlines with the selected pen and fills the inside with the selected brush.
UIRUNTIME_API bool Rectangle(HDC dc, int left, int top, int right, int bottom);
// Joins the points with the selected pen; the last point itself is not drawn.
UIRUNTIME_API bool Polyline(HDC dc, const POINT* points, int count);
UIRUNTIME_API bool SetPixelV(HDC dc, int x, int y, COLORREF colour);
// The colour at (x, y); CLR_INVALID outside the target or the clip region.
UIRUNTIME_API COLORREF GetPixel(HDC dc, int x, int y);
// Copies source pixels (SRCCOPY only). The source rectangle is read from the source's target as it
// is; parts outside either target are skipped. The same context may be source and destination.
UIRUNTIME_API bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                          int sourceY, uint32_t rop);
// Scales by nearest pixel (SRCCOPY only); negative sizes mirror as Win32 does.
UIRUNTIME_API bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, uint32_t rop);
// The same from a lent buffer without a context of its own (StretchDIBits).
UIRUNTIME_API bool StretchPixels(HDC destination, int x, int y, int width, int height, const PixelBuffer& source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop);

// The bounding box of the clip region; returns its kind.
UIRUNTIME_API int GetClipBox(HDC dc, RECT* rect);
// Removes the rectangle from the clip region; returns the region's new kind.
UIRUNTIME_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);

} // namespace Velmora
