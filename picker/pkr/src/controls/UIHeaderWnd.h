// Three small windows the picker's larger ones embed: the strip above a selection window's contents
// that names where the user is (UIHeaderWnd), the picture area of the property dialog, which shows a
// picture scaled to fit (UIImageWnd), and the drop target of the trees and list views, which passes
// every drag notification to a handler of the window that owns it (UIDropTarget).
#pragma once

#include "Mfc/AfxOle.h"
#include "Mfc/AfxWin.h"
#include "UiRuntime/Bitmaps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class UIHeaderWnd : public CWnd {
    DECLARE_DYNAMIC(UIHeaderWnd)
public:
    static constexpr const char16_t* kWindowName = u"PKR_HeaderWnd";
    static constexpr int kTitleMargin = 10;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetTitle(const char16_t* title);
    const std::u16string& GetTitle() const { return m_title; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    std::u16string m_title;
};

class UIImageWnd : public CWnd {
public:
    static constexpr const char16_t* kWindowName = u"Image Render Window";

    UIImageWnd();
    ~UIImageWnd() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Keeps a copy of a packed device-independent bitmap (a 40-byte header, then the pixels) as a
    // new frame; with `show` it becomes the shown picture. A block too short for the pixels its
    // header declares is refused (false).
    bool AddFrame(const void* packed, int size, bool show);
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBackgroundColor() const { return m_background; }
    size_t GetFrameCount() const { return m_frames.size(); }
    // Where the shown picture is drawn in the client area (empty without one).
    RECT PictureRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Show(size_t frame);
    void Paint(HDC dc);

    BITMAPINFOHEADER m_header{};
    const uint8_t* m_pixels = nullptr;
    std::vector<std::vector<uint8_t>> m_frames;
    int m_currentFrame = 0;
    COLORREF m_background;
};

// What a drop target hands the drag notifications to, in this order.
class IUIDropSink {
public:
    virtual ~IUIDropSink() = default;
    virtual DROPEFFECT OnDragEnter(COleDataObject* dataObject, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT OnDragOver(COleDataObject* dataObject, DWORD keyState, CPoint point) = 0;
    virtual BOOL OnDrop(COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point) = 0;
    virtual DROPEFFECT OnDropEx(COleDataObject* dataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point) = 0;
    virtual void OnDragLeave() = 0;
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point) = 0;
};

class UIDropTarget : public COleDropTarget {
public:
    // Not owned; null refuses every drag.
    void SetHandler(IUIDropSink* handler) { m_handler = handler; }
    IUIDropSink* GetHandler() const { return m_handler; }

    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* dataObject, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* dataObject, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* window, COleDataObject* dataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* window) override;
    DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point) override;

private:
    IUIDropSink* m_handler = nullptr;
};

} // namespace Velmora
