// Device contexts and drawing: pens, brushes, fills, shapes, lines, edges, pixels, blits with raster
// operations, origins, saved states and clipping, in the Win32 model. A device context draws into a
// window's surface (GetDC of a window, Window.h), a pixel buffer it is lent (CreateBufferDC) or the
// bitmap selected into a memory context (Bitmaps.h); regions are in Regions.h. Pixels are bytes blue, green,
// red (24 bits) or blue, green, red, alpha (32 bits, straight alpha); every pixel the drawing calls touch in
// a 32-bit buffer gets alpha 0, as GDI leaves it, except that a blit from a 32-bit source copies the source's
// alpha.
//
// Threads: a context over a lent buffer may be used on any thread, by one thread at a time; window
// contexts belong to the window's thread. Drawing objects may be shared between threads once made.
// Bad handles (null, released, of another kind) are refused with the call's failure value.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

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
    HOLLOW_BRUSH = NULL_BRUSH,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};
// Pen styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6
};
// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Region kinds (GetClipBox, CombineRgn, ...).
enum : int { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Brush styles (LOGBRUSH).
enum : uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3 };
// Hatch styles (CreateHatchBrush).
enum : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5
};

// Ternary raster operations (BitBlt, StretchBlt, PatBlt): the low byte of the high word is the truth
// table of pattern, source and destination; every one of the 256 works.
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;
constexpr uint32_t CLR_INVALID = 0xFFFFFFFF;

// Binary raster operations of pens and brushes (SetROP2).
enum : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};
// Stretching modes (SetStretchBltMode). HALFTONE averages the source pixels each destination pixel
// covers; the others take the nearest pixel.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };
// GetCurrentObject kinds.
enum : UINT {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_DC = 3,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
    OBJ_REGION = 8,
    OBJ_MEMDC = 10
};
// GetDeviceCaps indexes.
enum : int {
    TECHNOLOGY = 2,
    HORZSIZE = 4,
    VERTSIZE = 6,
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
    COLORRES = 108,
};
enum : int { DT_RASDISPLAY = 1 };
enum : int {
    RC_BITBLT = 1,
    RC_BITMAP64 = 8,
    RC_DI_BITMAP = 0x80,
    RC_DIBTODEV = 0x200,
    RC_STRETCHBLT = 0x800,
    RC_STRETCHDIB = 0x2000
};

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
// A brush of an 8 x 8 hatch in `colour` (the gaps in the background colour when OPAQUE).
UIRUNTIME_API HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
// A brush that repeats the bitmap's pixels (copied now; a monochrome one paints its 0 bits in the
// text colour and its 1 bits in the background colour), aligned to the brush origin.
UIRUNTIME_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
UIRUNTIME_API HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
UIRUNTIME_API HPEN CreatePenIndirect(const LOGPEN* pen);
// Frees a brush, pen, font, region or bitmap. Stock objects stay (true). A bitmap selected into a
// context is not freed (false). A context keeps what it has selected until another object replaces it.
UIRUNTIME_API bool DeleteObject(HGDIOBJ object);
// Copies the object's record (LOGBRUSH, LOGPEN, LOGFONTW, BITMAP or, for a DIB section with room
// for it, DIBSECTION) into `out` when `size` is large enough; returns the bytes written, or the
// record size when `out` is null; 0 on failure.
UIRUNTIME_API int GetObjectW(HGDIOBJ object, int size, void* out);
// The object of `kind` (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP) selected into the context.
UIRUNTIME_API HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// Screen facts: 96 DPI, 32 bits a pixel, the screen's size, the raster capabilities.
UIRUNTIME_API int GetDeviceCaps(HDC dc, int index);

UIRUNTIME_API COLORREF SetTextColor(HDC dc, COLORREF colour);
UIRUNTIME_API COLORREF GetTextColor(HDC dc);
UIRUNTIME_API COLORREF SetBkColor(HDC dc, COLORREF colour);
UIRUNTIME_API COLORREF GetBkColor(HDC dc);
// Returns the previous mode, 0 on failure or for a mode other than TRANSPARENT and OPAQUE.
UIRUNTIME_API int SetBkMode(HDC dc, int mode);
UIRUNTIME_API int GetBkMode(HDC dc);

// Coordinates: every drawing call takes logical coordinates, which become device pixels as
// x - window origin + viewport origin (the text mapping mode, one logical unit a pixel). Clip
// regions (SelectClipRgn, GetClipRgn) are in device pixels, as in Win32.
UIRUNTIME_API bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
UIRUNTIME_API bool GetViewportOrgEx(HDC dc, POINT* origin);
UIRUNTIME_API bool OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
UIRUNTIME_API bool SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
UIRUNTIME_API bool GetWindowOrgEx(HDC dc, POINT* origin);
UIRUNTIME_API bool OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
// Where a pattern or hatch brush starts, in device pixels.
UIRUNTIME_API bool SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
UIRUNTIME_API bool GetBrushOrgEx(HDC dc, POINT* origin);
UIRUNTIME_API bool LPtoDP(HDC dc, POINT* points, int count);
UIRUNTIME_API bool DPtoLP(HDC dc, POINT* points, int count);

// Saves the context's objects, colours, modes, origins, position and clip region; answers the new
// depth (0 on failure). RestoreDC goes back to a depth (negative: that many steps back).
UIRUNTIME_API int SaveDC(HDC dc);
UIRUNTIME_API bool RestoreDC(HDC dc, int saved);

// The binary raster operation of pens and brush fills (shapes and lines; FillRect copies the brush).
UIRUNTIME_API int SetROP2(HDC dc, int mode);
UIRUNTIME_API int GetROP2(HDC dc);
UIRUNTIME_API int SetStretchBltMode(HDC dc, int mode);
UIRUNTIME_API int GetStretchBltMode(HDC dc);
UIRUNTIME_API int SetPolyFillMode(HDC dc, int mode);
UIRUNTIME_API int GetPolyFillMode(HDC dc);

// Fills the rectangle (right and bottom exclusive) with the brush; nonzero on success.
UIRUNTIME_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// A one-pixel frame of the rectangle in the brush.
UIRUNTIME_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts the rectangle's pixels.
UIRUNTIME_API bool InvertRect(HDC dc, const RECT* rect);
// Outlines with the selected pen and fills the inside with the selected brush.
UIRUNTIME_API bool Rectangle(HDC dc, int left, int top, int right, int bottom);
// The ellipse that fits the rectangle (right and bottom exclusive), outlined and filled.
UIRUNTIME_API bool Ellipse(HDC dc, int left, int top, int right, int bottom);
// A rectangle whose corners are quarters of an ellipse `width` x `height`.
UIRUNTIME_API bool RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
// A closed polygon filled by the fill mode, then outlined.
UIRUNTIME_API bool Polygon(HDC dc, const POINT* points, int count);
// Joins the points with the selected pen; the last point itself is not drawn.
UIRUNTIME_API bool Polyline(HDC dc, const POINT* points, int count);
// Cubic Bezier curves: the start point, then three points a curve (count = 1 + 3n). Inside a path
// bracket the curves, flattened to short straight lines, are added to the path's figure; outside one
// they are drawn with the selected pen as those lines.
UIRUNTIME_API bool PolyBezier(HDC dc, const POINT* points, uint32_t count);
// A path bracket: BeginPath drops any path and starts collecting figures, EndPath closes the bracket,
// FillPath fills the path's figures (each closed) with the selected brush by the fill mode, without
// smoothing (a pixel belongs when its centre is inside, as Polygon's), and drops the path. False
// for a bad context, FillPath without a closed bracket, EndPath without an open one.
UIRUNTIME_API bool BeginPath(HDC dc);
UIRUNTIME_API bool EndPath(HDC dc);
UIRUNTIME_API bool FillPath(HDC dc);
// The current position, and a line from it to a point (the point itself not drawn), which becomes
// the current position.
UIRUNTIME_API bool MoveToEx(HDC dc, int x, int y, POINT* previous);
UIRUNTIME_API bool LineTo(HDC dc, int x, int y);
UIRUNTIME_API bool GetCurrentPositionEx(HDC dc, POINT* position);
UIRUNTIME_API bool SetPixelV(HDC dc, int x, int y, COLORREF colour);
UIRUNTIME_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// The colour at (x, y); CLR_INVALID outside the target or the clip region.
UIRUNTIME_API COLORREF GetPixel(HDC dc, int x, int y);

// Copies or combines source pixels by a ternary raster operation. The source rectangle is read from
// the source's target as it is; parts outside either target are skipped. The same context may be
// source and destination. The source may be null for operations that do not read it. A monochrome
// source paints its 0 bits in the destination's text colour and its 1 bits in its background
// colour; a colour source drawn into a monochrome bitmap is 1 where it has the source's background
// colour. In a 32-bit target the operation runs on the alpha byte too, the pattern's alpha 0, a
// 24-bit source's alpha 0: so a copy keeps a 32-bit source's alpha and drawing leaves alpha 0.
UIRUNTIME_API bool BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                          int sourceY, uint32_t rop);
// Scales by the stretching mode; negative sizes mirror as Win32 does.
UIRUNTIME_API bool StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, uint32_t rop);
// The brush, combined with the destination by a raster operation that reads no source.
UIRUNTIME_API bool PatBlt(HDC dc, int x, int y, int width, int height, uint32_t rop);
// The same from a lent buffer without a context of its own.
UIRUNTIME_API bool StretchPixels(HDC destination, int x, int y, int width, int height, const PixelBuffer& source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight, uint32_t rop);
// Copies the source's pixels except those of `transparent` colour (nearest pixel when scaling).
UIRUNTIME_API bool TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                  int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                  UINT transparent);

// AlphaBlend's blend: AC_SRC_OVER with a constant alpha and, with AC_SRC_ALPHA, the source's own
// premultiplied alpha.
enum : uint8_t { AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01 };
struct BLENDFUNCTION {
    uint8_t BlendOp;
    uint8_t BlendFlags;
    uint8_t SourceConstantAlpha;
    uint8_t AlphaFormat;
};
// Blends the source over the destination: each channel d = s * a + d * (1 - a') where a is the
// constant alpha and a' it times the source alpha (AC_SRC_ALPHA), or a (without); 32-bit targets get
// the alpha so blended too.
UIRUNTIME_API bool AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

// The bounding box of the clip region, in logical coordinates; returns its kind.
UIRUNTIME_API int GetClipBox(HDC dc, RECT* rect);
// Removes the rectangle (logical coordinates) from the clip region; returns the region's new kind.
UIRUNTIME_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// Cuts the clip region to the rectangle (logical coordinates); returns the region's new kind.
UIRUNTIME_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
UIRUNTIME_API bool PtVisible(HDC dc, int x, int y);
UIRUNTIME_API bool RectVisible(HDC dc, const RECT* rect);

// ---- Edges and focus rectangles ----

enum : UINT {
    BDR_RAISEDOUTER = 0x0001,
    BDR_SUNKENOUTER = 0x0002,
    BDR_RAISEDINNER = 0x0004,
    BDR_SUNKENINNER = 0x0008,
    BDR_OUTER = 0x0003,
    BDR_INNER = 0x000C,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};
enum : UINT {
    BF_LEFT = 0x0001,
    BF_TOP = 0x0002,
    BF_RIGHT = 0x0004,
    BF_BOTTOM = 0x0008,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_TOPRIGHT = BF_TOP | BF_RIGHT,
    BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_MIDDLE = 0x0800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};
// The classic 3D edge: each border a one-pixel ring, top and left in its light colour, bottom and
// right in its dark one (outer raised: 3D light and dark shadow; inner raised: highlight and
// shadow; sunken the other way round). BF_FLAT draws the shadow and face, BF_MONO the frame and
// window colours, BF_MIDDLE fills the inside with the face colour, BF_ADJUST shrinks `rect` by the
// borders drawn.
UIRUNTIME_API bool DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// Inverts every other pixel of the rectangle's one-pixel frame (drawn twice, it is gone).
UIRUNTIME_API bool DrawFocusRect(HDC dc, const RECT* rect);

} // namespace Velmora
