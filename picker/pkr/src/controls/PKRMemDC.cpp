/*
 * Picks, at construction, between buffering in a memory bitmap and drawing straight on the
 * borrowed target, and sets m_hDC to the choice, so callers draw the same way in both cases.
 * m_buffering records which was picked, and the destructor copies and frees only when it is set.
 */
#include "controls/PKRMemDC.h"

#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Painting.h"

namespace Velmora {

namespace {
constexpr int kRasterPrinter = 2;
}

PKRMemDC::PKRMemDC(HDC target, bool copy) : m_target(target) {
    m_hDC = nullptr;
    if (!target) {
        return;
    }
    if (::Velmora::GetDeviceCaps(target, TECHNOLOGY) == kRasterPrinter) {
        // A printer is drawn on directly.
        m_hDC = target;
        return;
    }
    ::Velmora::GetClipBox(target, &m_rect);
    const int width = m_rect.right - m_rect.left;
    const int height = m_rect.bottom - m_rect.top;
    HDC memory = ::Velmora::CreateCompatibleDC(target);
    m_bitmap = memory && width > 0 && height > 0 ? ::Velmora::CreateCompatibleBitmap(target, width, height)
                                                 : nullptr;
    // A failed memory DC, a failed bitmap and an empty clip box all end in direct drawing.
    // m_buffering stays false, so the destructor does not delete the caller's DC.
    if (!m_bitmap) {
        if (memory) {
            ::Velmora::DeleteDC(memory);
        }
        m_hDC = target;
        return;
    }
    m_hDC = memory;
    m_buffering = true;
    // The old bitmap is kept because the destructor must select it back before it deletes ours.
    // The origin set next lets callers keep the target's coordinates: with a clip box starting at
    // (100, 50), drawing at (100, 50) lands on bitmap pixel (0, 0).
    m_previousBitmap = ::Velmora::SelectObject(memory, HGDIOBJ(m_bitmap));
    ::Velmora::SetWindowOrgEx(memory, m_rect.left, m_rect.top, nullptr);
    if (copy) {
        ::Velmora::BitBlt(memory, m_rect.left, m_rect.top, width, height, target, m_rect.left, m_rect.top,
                          SRCCOPY);
    }
}

PKRMemDC::~PKRMemDC() {
    if (m_buffering) {
        ::Velmora::BitBlt(m_target, m_rect.left, m_rect.top, m_rect.right - m_rect.left,
                          m_rect.bottom - m_rect.top, m_hDC, m_rect.left, m_rect.top, SRCCOPY);
        ::Velmora::SelectObject(m_hDC, m_previousBitmap);
        ::Velmora::DeleteObject(HGDIOBJ(m_bitmap));
        ::Velmora::DeleteDC(m_hDC);
    }
    // The target is only borrowed.
    m_hDC = nullptr;
}

void PKRPaintWindow(HWND window, const std::function<void(HDC)>& paint) {
    PAINTSTRUCT record{};
    HDC dc = BeginPaint(window, &record);
    paint(dc);
    EndPaint(window, &record);
}

} // namespace Velmora
