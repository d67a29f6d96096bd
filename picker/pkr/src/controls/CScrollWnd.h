// The scrolling window the picker's big views derive from: a logical content size, a scroll
// position, page and line sizes, and two scroll-bar objects that live beside the view as sibling
// windows in its parent (drawn bars by default). `ScrollMsgRouter`, hooked on the parent, hands the
// bars' scroll messages to the view.
#pragma once

#include "controls/CSubclassWnd.h"
#include "controls/DrawnScrollBar.h"

#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"

namespace Velmora {

// The mapping mode of the view's logical units (only MM_TEXT, device pixels, is drawn here).
inline constexpr int MM_TEXT = 1;

class CScrollWnd;

class ScrollMsgRouter : public CSubclassWnd {
    DECLARE_DYNAMIC(ScrollMsgRouter)
public:
    explicit ScrollMsgRouter(CScrollWnd* view) : m_view(view) {}
    void SetBars(HWND vertical, HWND horizontal) {
        m_vertical = vertical;
        m_horizontal = horizontal;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CScrollWnd* m_view;
    HWND m_vertical{};
    HWND m_horizontal{};
};

class CScrollWnd : public CWnd {
    DECLARE_DYNCREATE(CScrollWnd)
public:
    // Posted to itself on show; the bars are laid out when it arrives.
    static constexpr UINT kShowUpdateMessage = 1324;
    static constexpr int kDefaultBarThickness = 30;

    CScrollWnd();
    ~CScrollWnd() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetScrollSizes(int mapMode, SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
    void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT position);
    // 0 the horizontal, 1 the vertical object, else null.
    ScrollBarObject* GetScrollBarObject(int bar) const;
    // The window rectangle with the shown bars (screen coordinates).
    void GetOuterRect(RECT* rect) const;
    // With the automatic full size off: `rect` is the full size, shrunk to the view's part.
    void CalcViewRect(RECT* rect);
    void SetAutoFullSize(bool on) { m_autoFullSize = on; }
    void SetNotifyOnScroll(bool on) { m_notify = on; }
    SIZE GetFullSize() const { return m_fullSize; }

    virtual BOOL OnScroll(UINT code, UINT position, BOOL doScroll = TRUE);
    virtual BOOL OnScrollBy(SIZE delta, BOOL doScroll = TRUE);
    virtual void CreateScrollBars();
    virtual BOOL OnScrollNotify(int x, int y, int dx, int dy);
    virtual void OnDraw(CDC* dc);
    virtual void OnPrepareDC(CDC* dc, void* printInfo = nullptr);

    // The bars given (either may be null), the vertical one `verticalWidth` wide, the horizontal one
    // `horizontalHeight` high; earlier bars are destroyed first.
    void CreateScrollBars(ScrollBarObject* horizontal, ScrollBarObject* vertical, int verticalWidth,
                          int horizontalHeight);

    // The wheel's lines per notch, read once per process.
    static int WheelScrollLines();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void UpdateBars();
    void PlaceBars();

private:
    struct Needs {
        bool horizontal = false;
        bool vertical = false;
        SIZE view{};
    };
    Needs DecideBars(SIZE full) const;
    int BarThickness(int bar) const;
    bool AxisUsable(int bar) const;
    void ScrollToDevicePosition(POINT position, bool redraw);
    void DestroyBars();
    void DestroyStandardBars();
    void OnSizeMessage(int width, int height);
    bool OnKey(UINT key);
    bool OnWheel(UINT keys, short delta);
    void OnPaintMessage();

    int m_mapMode = MM_TEXT;
    SIZE m_totalLog{};
    SIZE m_totalDev{};
    SIZE m_pageDev{};
    SIZE m_lineDev{};
    SIZE m_fullSize{};
    SIZE m_lastClient{};
    ScrollBarObject* m_horizontal = nullptr;
    ScrollBarObject* m_vertical = nullptr;
    ScrollMsgRouter* m_router;
    CWnd* m_standardHorizontal = nullptr;
    CWnd* m_standardVertical = nullptr;
    bool m_insideUpdate = false;
    bool m_autoFullSize = true;
    bool m_notify = false;
};

} // namespace Velmora
