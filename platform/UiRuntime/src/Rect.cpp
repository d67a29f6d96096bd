// The Win32 rectangle helpers.
#include "UiRuntime/Rect.h"

#include <algorithm>

namespace Velmora {

// Does the edge arithmetic on rectangles whose right and bottom edges lie outside them. Null
// pointers are accepted throughout: the functions return false for them, except IsRectEmpty, which
// counts null as empty. IntersectRect and UnionRect build on IsRectEmpty and write a zero
// rectangle when nothing is left.
bool SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) {
        return false;
    }
    *rect = RECT{left, top, right, bottom};
    return true;
}

bool SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

bool CopyRect(RECT* destination, const RECT* source) {
    if (!destination || !source) {
        return false;
    }
    *destination = *source;
    return true;
}

bool IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

bool EqualRect(const RECT* first, const RECT* second) {
    return first && second && first->left == second->left && first->top == second->top &&
           first->right == second->right && first->bottom == second->bottom;
}

// In {0, 0, 10, 10} the point (0, 0) is inside and (10, 5) is not, so rectangles that share an
// edge never both claim a point.
bool PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

bool OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) {
        return false;
    }
    *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return true;
}

// Negative amounts shrink and may cross the edges: {0, 0, 10, 10} by -6 gives {6, 6, 4, 4}, which
// IsRectEmpty treats as empty.
bool InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) {
        return false;
    }
    *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return true;
}

bool IntersectRect(RECT* destination, const RECT* first, const RECT* second) {
    if (!destination || !first || !second) {
        return false;
    }
    // Built in a local, so `destination` may be one of the sources. Neighbours {0, 0, 10, 10} and
    // {10, 0, 20, 10} give left 10 and right 10, which is empty.
    RECT common{std::max(first->left, second->left), std::max(first->top, second->top),
                std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    if (IsRectEmpty(&common)) {
        *destination = RECT{0, 0, 0, 0};
        return false;
    }
    *destination = common;
    return true;
}

bool UnionRect(RECT* destination, const RECT* first, const RECT* second) {
    if (!destination || !first || !second) {
        return false;
    }
    bool firstEmpty = IsRectEmpty(first);
    bool secondEmpty = IsRectEmpty(second);
    if (firstEmpty && secondEmpty) {
        *destination = RECT{0, 0, 0, 0};
        return false;
    }
    // An empty rectangle must not stretch the result: {0, 0, 0, 0} with {50, 50, 60, 60} would
    // otherwise give {0, 0, 60, 60}.
    if (firstEmpty || secondEmpty) {
        *destination = firstEmpty ? *second : *first;
        return true;
    }
    *destination = RECT{std::min(first->left, second->left), std::min(first->top, second->top),
                        std::max(first->right, second->right), std::max(first->bottom, second->bottom)};
    return true;
}

} // namespace Velmora
