// TRegion: a rectangular region of a picture, in pixels.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TRect.h"

// The pixels x in [left, right) and y in [top, bottom); empty when right <= left or bottom <= top.
class TBASEU_API TRegion {
public:
    TRegion() = default;
    TRegion(int left, int top, int right, int bottom) { SetRect(left, top, right, bottom); }

    void SetRect(int left, int top, int right, int bottom) { m_rect = TRect{left, top, right, bottom}; }
    const TRect& GetRect() const { return m_rect; }
    bool IsEmpty() const { return m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top; }

private:
    TRect m_rect;
};
