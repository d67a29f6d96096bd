// What lets something watch a device context's drawing calls: a recorder that checks the geometry
// drawing code asks for (the rectangles, points and raster operations it passes) without comparing
// pixels.
#pragma once

#include "UiRuntime/Handles.h"
#include "UiRuntime/UiRuntimeExport.h"

#include <string>
#include <vector>

namespace Velmora {

// One drawing call as it was made: its Win32 name ("FillRect", "LineTo", "BitBlt", ...), its numbers
// in logical coordinates in the order of its parameters (rectangles as left, top, right, bottom;
// LineTo from the current position: x0, y0, x1, y1), and its text for text calls.
struct GdiCall {
    std::u16string name;
    std::vector<int> numbers;
    std::u16string text;
};

class GdiObserver {
public:
    virtual ~GdiObserver() = default;
    // Called before the call draws, on the thread that draws.
    virtual void OnGdiCall(const GdiCall& call) = 0;
};

// Installs the observer of the context's calls (null: none); answers the previous one. The observer
// must outlive its installation or the context.
UIRUNTIME_API GdiObserver* SetGdiObserver(HDC dc, GdiObserver* observer);

} // namespace Velmora
