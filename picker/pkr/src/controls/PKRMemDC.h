// A double-buffered device context: drawing goes to an off-screen surface over the target's clip
// box, copied to the target in one block when the object ends.
#pragma once

#include "Mfc/AfxGdi.h"

#include <functional>

namespace Velmora {

class PKRMemDC : public CDC {
public:
    // With `copy`, the surface starts with the target's pixels.
    explicit PKRMemDC(HDC target, bool copy = false);
    ~PKRMemDC() override;
    PKRMemDC(const PKRMemDC&) = delete;
    PKRMemDC& operator=(const PKRMemDC&) = delete;

    bool IsBuffering() const { return m_buffering; }
    const RECT& SurfaceRect() const { return m_rect; }

private:
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
    HDC m_target;
    RECT m_rect{};
    bool m_buffering = false;
};

// Answers WM_PAINT: `paint` draws on the window's paint context between BeginPaint and EndPaint.
void PKRPaintWindow(HWND window, const std::function<void(HDC)>& paint);

} // namespace Velmora
