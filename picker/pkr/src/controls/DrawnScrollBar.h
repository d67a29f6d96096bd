// The picker's replacement scroll bars: the interface a scrolling view talks to (`ScrollBarObject`),
// a standard scroll bar control behind it (`SystemScrollBar`), and the owner-drawn bar window
// (`DrawnScrollBarWnd`, driven through `DrawnScrollBar`) painted with the widget painter. A drawn
// bar posts WM_VSCROLL or WM_HSCROLL to its parent with its window as lParam, in Win32's codes and
// repeat timing (at once, after 500 ms, then every 100 ms on timer 93); thumb positions of 32768 and
// more travel in the extended encoding of `EncodeScrollWParam`.
#pragma once

#include "controls/UIWidgetPainter.h"

#include "CommonControls/ScrollBars.h"
#include "Mfc/AfxWin.h"

#include <cstdint>
#include <memory>

namespace Velmora {

// The scroll-message wParam for `code` at `position`: a thumb position of 32768 or more carries
// 0x4000 (track) or 0x6000 (position) with bits 15..27 in the low word and bits 0..14 in the high
// word, positions above 2^28 - 1 sent as 2^28 - 1.
WPARAM EncodeScrollWParam(WORD code, int position);
// The code and position of a scroll-message wParam, reading the extended encoding.
void DecodeScrollWParam(WPARAM wParam, UINT* code, int* position);

class ScrollBarObject {
public:
    virtual ~ScrollBarObject() = default;
    virtual int GetScrollPos() = 0;
    // Answers the previous position.
    virtual int SetScrollPos(int position, BOOL redraw = TRUE) = 0;
    virtual void GetScrollRange(int* minimum, int* maximum) = 0;
    virtual void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) = 0;
    virtual void ShowScrollBar(BOOL show = TRUE) = 0;
    virtual BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) = 0;
    virtual BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) = 0;
    virtual BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) = 0;
    virtual int GetScrollLimit() = 0;
    virtual CWnd* GetWindow() = 0;
};

// A standard "ScrollBar" control: every operation is the system's for SB_CTL.
class SystemScrollBar : public ScrollBarObject {
public:
    SystemScrollBar() = default;
    ~SystemScrollBar() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetScrollPos() override;
    int SetScrollPos(int position, BOOL redraw = TRUE) override;
    void GetScrollRange(int* minimum, int* maximum) override;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) override;
    void ShowScrollBar(BOOL show = TRUE) override;
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) override;
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) override;
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) override;
    int GetScrollLimit() override;
    CWnd* GetWindow() override { return &m_window; }

private:
    CWnd m_window;
};

class DrawnScrollBarWnd;

// The press in progress on a drawn bar; an idle one when nothing is pressed.
class ScrollBarTracker {
public:
    enum Kind { Idle = 0, Thumb = 1, FirstArrow = 2, SecondArrow = 3, FirstPage = 4, SecondPage = 5 };
    explicit ScrollBarTracker(DrawnScrollBarWnd* bar) : m_bar(bar) {}
    virtual ~ScrollBarTracker() = default;
    virtual int GetKind() const { return Idle; }
    virtual void Press(UINT /*flags*/, int /*x*/, int /*y*/) {}
    virtual void Release(UINT /*flags*/, int /*x*/, int /*y*/) {}
    virtual void Move(UINT /*flags*/, int /*x*/, int /*y*/) {}
    virtual void Timer(UINT_PTR /*id*/, int /*x*/, int /*y*/) {}
    // Whether the part should look pressed (the pointer over it).
    virtual bool LooksPressed() const { return false; }

protected:
    DrawnScrollBarWnd* m_bar;
};

class DrawnScrollBarWnd : public CWnd {
public:
    static constexpr UINT_PTR kRepeatTimer = 93;
    static constexpr UINT kFirstRepeatMs = 500;
    static constexpr UINT kRepeatMs = 100;
    // Flags of Create: bit 0 vertical, bit 1 proportional thumb, bit 2 fixed thumb; the other bits
    // (with WS_CHILD) are the window's style.
    static constexpr DWORD kVertical = 0x1;
    static constexpr DWORD kProportionalThumb = 0x2;
    static constexpr DWORD kFixedThumb = 0x4;

    DrawnScrollBarWnd();
    ~DrawnScrollBarWnd() override;

    BOOL Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, SIZE arrow, SIZE thumb);

    bool IsVertical() const { return m_orientation == 1; }
    int Minimum() const { return m_minimum; }
    int MaximumPosition() const { return m_maximum; }
    int Page() const { return m_page; }
    int Position() const { return m_position; }
    int TrackPosition() const { return m_trackPosition; }
    bool FirstArrowEnabled() const { return m_firstEnabled != 0; }
    bool SecondArrowEnabled() const { return m_secondEnabled != 0; }
    const ScrollBarTracker& Tracker() const { return *m_tracker; }

    // Fields as the bar's operations set them.
    void StorePage(int page) { m_page = page; }
    void StoreRange(int minimum, int maximumPosition);
    int StorePosition(int position);
    void StoreTrackPosition(int position) { m_trackPosition = position; }
    void EnableArrows(UINT arrows);

    // Geometry in client coordinates.
    RECT FirstArrowRect() const;
    RECT SecondArrowRect() const;
    RECT TrackRect() const;
    int TrackLength() const;
    int ThumbLength() const;
    // Empty when there is no thumb.
    RECT ThumbRect() const;
    RECT FirstPageRect() const;
    RECT SecondPageRect() const;
    // 1 thumb, 2 first arrow, 3 second arrow, 4 first page area, 5 second page area, else 0.
    int HitTest(POINT point) const;

    // Posts WM_VSCROLL or WM_HSCROLL with `code` to the parent.
    void PostScroll(WORD code, int position = 0);
    POINT CursorInClient() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnButtonDown(UINT flags, POINT point);
    void OnButtonUp(UINT flags, POINT point);
    void Paint();

    int m_orientation = -1;
    int m_thumbMode = kProportionalThumb;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_page = 0;
    int m_position = 0;
    int m_trackPosition = 0;
    SIZE m_arrow{};
    SIZE m_thumb{};
    uint8_t m_firstEnabled = 1;
    uint8_t m_secondEnabled = 1;
    UIWidgetPainter m_painter{0};
    std::unique_ptr<ScrollBarTracker> m_tracker;
    bool m_leaveTracked = false;
};

// A `ScrollBarObject` over one owned `DrawnScrollBarWnd`.
class DrawnScrollBar : public ScrollBarObject {
public:
    DrawnScrollBar() = default;
    ~DrawnScrollBar() override;

    BOOL Create(DWORD flags, const RECT& rect, CWnd* parent, UINT id, SIZE arrow, SIZE thumb);

    int GetScrollPos() override;
    int SetScrollPos(int position, BOOL redraw = TRUE) override;
    void GetScrollRange(int* minimum, int* maximum) override;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) override;
    void ShowScrollBar(BOOL show = TRUE) override;
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) override;
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE) override;
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) override;
    int GetScrollLimit() override;
    CWnd* GetWindow() override { return &m_window; }
    DrawnScrollBarWnd& Window() { return m_window; }

private:
    DrawnScrollBarWnd m_window;
};

} // namespace Velmora
