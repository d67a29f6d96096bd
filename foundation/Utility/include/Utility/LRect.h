// LRect: a rectangle in the layout of the Win32 RECT record, so that it can be handed out as one.
#pragma once

#include "Utility/UtilityExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

// A plain value. No operation checks its values.
class UTILITY_API LRect {
public:
    LRect() : m_rect{0, 0, 0, 0} {}
    LRect(int x, int y, int width, int height) { SetRect(x, y, width, height); }
    LRect(const RECT& rect) : m_rect(rect) {}
    LRect(const LRect& other) = default;
    LRect& operator=(const LRect& other) = default;

    // Left = x, top = y, right = x + width, bottom = y + height.
    void SetRect(int x, int y, int width, int height);
    void SetRect(const RECT& rect) { m_rect = rect; }
    const RECT& GetRect() const { return m_rect; }
    // Swaps top and bottom when bottom < top, then left and right when right < left.
    void NormalizeRect();

private:
    RECT m_rect;
};

} // namespace Velmora
