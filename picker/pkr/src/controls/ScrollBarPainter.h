// The picker's look on the scroll bars of standard controls (tree view, list view, list box, the
// combo box's list, edit): a hook on the control paints the frame's scroll-bar areas with the widget
// painter after the system has drawn them, and keeps the system's own bars from showing, also while
// the system's tracking loop runs (a WH_GETMESSAGE hook installed for that loop alone). The control
// keeps its normal scrolling; only the look changes.
#pragma once

#include "controls/CSubclassWnd.h"

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"

namespace Velmora {

class ScrollBarPainter;

// Hooked on the parent of a tree or list view: the control's custom-draw notifications repaint its
// bars after the parent has answered them.
class ScrollBarParent : public CSubclassWnd {
    DECLARE_DYNAMIC(ScrollBarParent)
public:
    explicit ScrollBarParent(ScrollBarPainter* painter) : m_painter(painter) {}
    void HookParentOf(HWND control);
    void Unhook();
    HWND Control() const { return m_control; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ScrollBarPainter* m_painter;
    HWND m_control{};
};

class ScrollBarPainter : public CSubclassWnd {
    DECLARE_DYNAMIC(ScrollBarPainter)
public:
    // The pressed part: the non-client part the left button went down on.
    enum Part : int {
        kNone = 0,
        kVerticalThumb = 4097,
        kUpArrow = 273,
        kDownArrow = 289,
        kHorizontalThumb = 4098,
        kLeftArrow = 274,
        kRightArrow = 290,
    };
    // The class handler chosen by the window's class name.
    enum class Handler { Base, TreeView, ListView, ListBox, Edit };

    ScrollBarPainter();
    ~ScrollBarPainter() override;
    ScrollBarPainter(const ScrollBarPainter&) = delete;
    ScrollBarPainter& operator=(const ScrollBarPainter&) = delete;

    // Hooks the window (null: removes the window hook). Answers whether the hook was made.
    BOOL Attach(CWnd* window);
    HWND Window() const { return m_window; }
    Handler GetHandler() const { return m_handler; }
    int PressedPart() const { return m_pressed; }
    int ClipCount() const { return m_clipCount; }
    const ScrollBarParent& Parent() const { return *m_parent; }

    // The bars' areas in screen coordinates (empty for a bar the style leaves out).
    void BarRects(RECT* vertical, RECT* horizontal, RECT* corner) const;
    // The thumb of bar SB_VERT or SB_HORZ within `area` (screen coordinates); false when none.
    bool ThumbRect(int bar, const RECT& area, RECT* thumb) const;
    // Paints the bars over the system's; `tracking` applies the rule of the tracking hook (a pressed
    // part of one bar skips the other).
    void RepaintBars(bool tracking = false);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The tracking loop's hook calls these.
    void ClipOn();
    void ClipOff();

private:
    LRESULT PassOn(UINT message, WPARAM wParam, LPARAM lParam) {
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT PassOnClipped(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ClassHandler(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintBar(HDC windowDc, int bar, const RECT& area);
    int HitPart(POINT screen) const;
    bool AtEnd(int bar, WORD code) const;

    int m_pressed = kNone;
    int m_clipCount = 0;
    Handler m_handler = Handler::Base;
    ScrollBarParent* m_parent;
    HWND m_window{};
    RECT m_lastVertical{};
    RECT m_lastHorizontal{};
};

} // namespace Velmora
