// The Win32 rectangle helpers over RECT and POINT: right and bottom are exclusive edges.
#pragma once

#include "UiRuntime/UiRuntimeExport.h"
#include "os/Win32Records.h"

namespace Velmora {

// Each returns false (and, where it writes a result, writes an empty rectangle) as Win32 does.
// Null pointers are refused with false.
UIRUNTIME_API bool SetRect(RECT* rect, int left, int top, int right, int bottom);
UIRUNTIME_API bool SetRectEmpty(RECT* rect);
UIRUNTIME_API bool CopyRect(RECT* destination, const RECT* source);
// True when the rectangle has no area (right <= left or bottom <= top) or is null.
UIRUNTIME_API bool IsRectEmpty(const RECT* rect);
UIRUNTIME_API bool EqualRect(const RECT* first, const RECT* second);
// Left and top inclusive, right and bottom exclusive.
UIRUNTIME_API bool PtInRect(const RECT* rect, POINT point);
UIRUNTIME_API bool OffsetRect(RECT* rect, int dx, int dy);
UIRUNTIME_API bool InflateRect(RECT* rect, int dx, int dy);
// The common part; false and an empty result when there is none.
UIRUNTIME_API bool IntersectRect(RECT* destination, const RECT* first, const RECT* second);
// The smallest rectangle holding both; an empty operand is ignored; false when both are empty.
UIRUNTIME_API bool UnionRect(RECT* destination, const RECT* first, const RECT* second);

} // namespace Velmora
