// LRect: a rectangle in the layout of the Win32 RECT record, so that it can be handed out as one.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// The Win32 RECT layout: right and bottom are exclusive edges.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(RECT) == 16, "RECT keeps the Win32 record size");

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
