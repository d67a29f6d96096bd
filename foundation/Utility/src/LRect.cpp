// LRect: a rectangle from position and size, and its normal form.
#include "Utility/LRect.h"

#include <utility>

namespace Velmora {

void LRect::SetRect(int x, int y, int width, int height) {
    // Wrapping 32-bit sums: a huge size gives a wrapped edge rather than undefined behaviour.
    m_rect.left = x;
    m_rect.top = y;
    m_rect.right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(width));
    m_rect.bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(height));
}

void LRect::NormalizeRect() {
    if (m_rect.bottom < m_rect.top) {
        std::swap(m_rect.top, m_rect.bottom);
    }
    if (m_rect.right < m_rect.left) {
        std::swap(m_rect.left, m_rect.right);
    }
}

} // namespace Velmora
