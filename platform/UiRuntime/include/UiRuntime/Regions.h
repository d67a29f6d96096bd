// Regions: sets of whole pixels made of rectangles, ellipses, rounded rectangles and polygons,
// combined, moved, compared and painted; the clip regions of device contexts; the update regions and
// shapes of windows take them too (Painting.h, Layered.h).
//
// A pixel belongs to a shape when its centre lies inside it, so a region and the filled shape of
// the same name cover the same pixels. Regions may be shared between threads once made.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

// CombineRgn's operations.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

UIRUNTIME_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
UIRUNTIME_API HRGN CreateRectRgnIndirect(const RECT* rect);
UIRUNTIME_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
UIRUNTIME_API HRGN CreateEllipticRgnIndirect(const RECT* rect);
UIRUNTIME_API HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
// ALTERNATE or WINDING (Gdi.h).
UIRUNTIME_API HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);

// Sets `destination` (an existing region) to first OP second (second unused for RGN_COPY); answers
// the result's kind, ERROR for a bad handle.
UIRUNTIME_API int CombineRgn(HRGN destination, HRGN first, HRGN second, int operation);
UIRUNTIME_API bool SetRectRgn(HRGN region, int left, int top, int right, int bottom);
UIRUNTIME_API int OffsetRgn(HRGN region, int dx, int dy);
// The bounding box; answers the kind.
UIRUNTIME_API int GetRgnBox(HRGN region, RECT* box);
UIRUNTIME_API bool PtInRegion(HRGN region, int x, int y);
UIRUNTIME_API bool RectInRegion(HRGN region, const RECT* rect);
UIRUNTIME_API bool EqualRgn(HRGN first, HRGN second);

// The region's rectangles, as GetRegionData gives them: a header and then `nCount` RECTs in rows
// top to bottom, left to right.
enum : DWORD { RDH_RECTANGLES = 1 };
struct RGNDATAHEADER {
    DWORD dwSize; // sizeof(RGNDATAHEADER)
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
// Bytes needed when `data` is null or `size` too small (then nothing is written), else the bytes
// written; 0 for a bad handle.
UIRUNTIME_API DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
// A region of the rectangles of `data` (the transform must be null).
UIRUNTIME_API HRGN ExtCreateRegion(const void* transform, DWORD size, const RGNDATA* data);

// Painting a region (logical coordinates): filled with a brush, framed `width` x `height` wide,
// filled with the selected brush, inverted.
UIRUNTIME_API bool FillRgn(HDC dc, HRGN region, HBRUSH brush);
UIRUNTIME_API bool FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
UIRUNTIME_API bool PaintRgn(HDC dc, HRGN region);
UIRUNTIME_API bool InvertRgn(HDC dc, HRGN region);

// The context's own clip region (device pixels), on top of what the context may draw at all (the
// window's update region inside BeginPaint, its target's bounds). Null removes it. The region is
// copied. Answers the kind of the clip now.
UIRUNTIME_API int SelectClipRgn(HDC dc, HRGN region);
UIRUNTIME_API int ExtSelectClipRgn(HDC dc, HRGN region, int operation);
UIRUNTIME_API int OffsetClipRgn(HDC dc, int dx, int dy);
// Copies the context's own clip region into `region`: 1, or 0 when it has none.
UIRUNTIME_API int GetClipRgn(HDC dc, HRGN region);

} // namespace Velmora
