// Owner-drawn list and progress controls of the Tolvane look: two list boxes framed by one-pixel edge
// controls, a list control with image check boxes, and a progress bar whose painter adds a shaded
// band, an image band and tick marks to the look's bar.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Kvq/Kvq.h"
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"

#include <memory>
#include <vector>

class TImage;

namespace Velmora {

namespace Reelcraft {
// Posted by TolvaneListCtrlEx to its parent when a click toggles a check box: wParam the item,
// lParam the new state (1 checked, 0 not).
inline constexpr UINT WM_LIST_CHECK_CHANGED = WM_USER + 2001; // 3025
} // namespace Reelcraft

// What both framed list boxes share: four edge controls in the parent one pixel outside the list box
// (ids 100 left, 101 top, 102 right, 103 bottom) and the look's scroll bars.
class RLQSHELL_API TolvaneFramedListBox : public CListBox {
    DECLARE_MESSAGE_MAP()
public:
    TolvaneFramedListBox();
    ~TolvaneFramedListBox() override;
    // Makes the edges around the list box where it stands now and hooks its scroll bars.
    virtual void CreateBorder();
    TolvaneEdge& Edge(int side) { return m_edges[side]; }

protected:
    virtual void DrawListItem(DRAWITEMSTRUCT* item) = 0;
    virtual int ItemHeight() const = 0;
    LRESULT OnDrawItemReflect(WPARAM, LPARAM lParam);
    LRESULT OnMeasureItemReflect(WPARAM, LPARAM lParam);
    LRESULT OnCtlColorReflect(WPARAM, LPARAM);
    CString ItemText(int index) const;

    TolvaneEdge m_edges[4];
    TolvaneScrollBarPaintHook m_scrollHook;
};

// 36-pixel rows with a bullet and word-wrapped text centred in the row.
class RLQSHELL_API TolvaneListBoxEx : public TolvaneFramedListBox {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kItemHeight = 36;
    // The edges, the scroll bars, and the item height of 36.
    void CreateBorder() override;

protected:
    void DrawListItem(DRAWITEMSTRUCT* item) override;
    int ItemHeight() const override { return kItemHeight; }
    BOOL OnEraseBkgnd(CDC* dc);
};

// 18-pixel rows striped white and light grey by their index (the empty part below striped on), whose
// edges follow the list box's enabling and showing.
class RLQSHELL_API TolvaneListBoxHasString : public TolvaneFramedListBox {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kItemHeight = 18;

protected:
    void DrawListItem(DRAWITEMSTRUCT* item) override;
    int ItemHeight() const override { return kItemHeight; }
    BOOL OnEraseBkgnd(CDC* dc);
    void OnEnable(BOOL enable);
    void OnShowWindow(BOOL show, UINT status);
};

// The look's list control whose first column shows a check box picture (PNG 175 of the resource
// module: frame 0 unchecked, frame 2 checked) with LVS_EX_CHECKBOXES. A click on the check square
// toggles the item, posts WM_LIST_CHECK_CHANGED to the parent and goes no further; other clicks are
// the list's.
class RLQSHELL_API TolvaneListCtrlEx : public TolvaneListCtrl {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kCheckPictureId = 175;
    TolvaneListCtrlEx();
    ~TolvaneListCtrlEx() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    // The check square of the item: its bounds' left end as wide as the item is high, less a pixel
    // on each side; empty when the item has no bounds.
    CRect CheckSquare(int index) const;

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);

private:
    // True when the click toggled a check box.
    bool ToggleAt(CPoint point);

    std::unique_ptr<TImage> m_check;
};

// The look's bar, then: a shaded band to the shade position, the band picture (bitmap 255) stretched
// to the image position, and a black line at each mark; positions scaled from the painter's range to
// the width of the last background drawn.
class RLQSHELL_API TolvaneProgressPainterEx : public TolvaneProgressPainter {
public:
    static constexpr UINT kBandPictureId = 255;
    TolvaneProgressPainterEx();
    ~TolvaneProgressPainterEx() override;

    void DrawBackGround(CDC* dc, const CRect& client) override;
    void DrawHorizontalSmoothBar(CDC* dc, const CRect& bar) override;

    int GetShadePos() const { return m_shadePos; }
    void SetShadePos(int position) { m_shadePos = position; }
    int GetImagePos() const { return m_imagePos; }
    void SetImagePos(int position) { m_imagePos = position; }
    int GetMarkCount() const { return static_cast<int>(m_marks.size()); }
    // New marks are 0.
    void SetMarkCount(int count);
    // Ignored unless 0 <= index < the mark count.
    void SetMark(int index, int position);
    int GetMark(int index) const;
    void SetRange(int low, int high);
    int GetRangeLow() const { return m_low; }
    int GetRangeHigh() const { return m_high; }
    // Forgets the bar, both positions and the marks; the range stays.
    void Reset();
    const CRect& GetLastBar() const { return m_lastBar; }

private:
    int m_shadePos = 0;
    int m_imagePos = 0;
    CRect m_lastBar;
    std::vector<int> m_marks;
    std::unique_ptr<TImage> m_band;
    int m_barWidth = 0;
    int m_low = 0;
    int m_high = 0;
};

// The segmented progress bar of the progress dialogs, painted by its own TolvaneProgressPainterEx.
class RLQSHELL_API TolvaneProgressCtrlEx : public TolvaneProgressCtrl {
public:
    TolvaneProgressCtrlEx();
    virtual int GetShadePos() const { return m_painter.GetShadePos(); }
    virtual void SetShadePos(int position) { m_painter.SetShadePos(position); }
    virtual int GetImagePos() const { return m_painter.GetImagePos(); }
    virtual void SetImagePos(int position) { m_painter.SetImagePos(position); }
    virtual int GetMarkCount() const { return m_painter.GetMarkCount(); }
    virtual void SetMarkCount(int count) { m_painter.SetMarkCount(count); }
    virtual void SetMark(int index, int position) { m_painter.SetMark(index, position); }
    // PBM_SETRANGE (16-bit low and high) to the bar itself, and the painter's range.
    virtual void SetRange(int low, int high);
    virtual void Reset() { m_painter.Reset(); }
    void Animate() { m_painter.Animation(); }
    TolvaneProgressPainterEx& Painter() { return m_painter; }

private:
    TolvaneProgressPainterEx m_painter;
};

} // namespace Velmora
