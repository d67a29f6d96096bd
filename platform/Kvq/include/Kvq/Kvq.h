// The Tolvane look for dialogs and controls: dialog bases with a painted background, buttons whose
// state pictures come from replaceable painters, a painted progress bar, a size grip, and the
// library's message box. Painters are never owned by the controls they are set on.
#pragma once

#include "Kvq/KvqExport.h"
#include "Mfc/AfxCtrls.h"
#include "Mfc/AfxGdi.h"
#include "Mfc/AfxWin.h"
#include "CommonControls/ScrollBars.h"

namespace Velmora {

// The colours of the look.
namespace Tolvane {
inline constexpr COLORREF kDisabledText = RGB(172, 177, 179);
inline constexpr COLORREF kDisabledBack = RGB(215, 221, 224);
inline constexpr COLORREF kSelectedRow = RGB(142, 223, 255);
inline constexpr COLORREF kEvenRow = RGB(238, 239, 241);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kLine = RGB(116, 121, 128);
inline constexpr COLORREF kBandLine = RGB(129, 157, 160);
inline constexpr COLORREF kShade = RGB(42, 53, 65);
inline constexpr COLORREF kPressed = RGB(214, 48, 49); // a held button's face
inline constexpr COLORREF kHot = RGB(200, 236, 250);
inline constexpr COLORREF kBar = RGB(60, 160, 220);
} // namespace Tolvane

// ---- dialogs ----

class KVQ_API TolvaneDialogPainter {
public:
    virtual ~TolvaneDialogPainter() = default;
    // Paints the dialog's client area.
    virtual void DrawClient(CDC* dc, const CRect& client);
};

// The same background with a white band along the top.
class KVQ_API TolvaneDialogPainter2 : public TolvaneDialogPainter {
public:
    void DrawClient(CDC* dc, const CRect& client) override;
};

class KVQ_API AbstractDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    AbstractDialog(UINT templateId, CWnd* parent);
    ~AbstractDialog() override;
    void SetPainter(TolvaneDialogPainter* painter) { m_painter = painter; }
    TolvaneDialogPainter* GetPainter() const { return m_painter; }

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

private:
    TolvaneDialogPainter m_ownPainter;
    TolvaneDialogPainter* m_painter;
    HBRUSH m_back; // the controls' background, made when first asked
};

class KVQ_API TolvaneDialog : public AbstractDialog {
public:
    TolvaneDialog(UINT templateId, CWnd* parent = nullptr) : AbstractDialog(templateId, parent) {}
};

class KVQ_API TolvaneDialog2 : public AbstractDialog {
public:
    TolvaneDialog2(UINT templateId, CWnd* parent = nullptr);

private:
    TolvaneDialogPainter2 m_painter2;
};

// ---- buttons ----

class KVQ_API TolvaneButtonPainter {
public:
    virtual ~TolvaneButtonPainter() = default;
    virtual void DrawNormal(CDC* dc, const CRect& client, const CString& caption);
    virtual void DrawDown(CDC* dc, const CRect& client, const CString& caption);
    virtual void DrawHot(CDC* dc, const CRect& client, const CString& caption);
    virtual void DrawDisable(CDC* dc, const CRect& client, const CString& caption);
    virtual void DrawFocus(CDC* dc, const CRect& client);

protected:
    // A face of `back` with a one-pixel frame and the caption centred in `text`.
    static void DrawFace(CDC* dc, const CRect& client, const CString& caption, COLORREF back, COLORREF frame,
                         COLORREF text, int offset);
};

// A push button painted by its painter: hot under the pointer, down while held, disabled, with the
// focus drawn after the state.
class KVQ_API AbstractButton : public CButton {
    DECLARE_MESSAGE_MAP()
public:
    AbstractButton();
    void SetPainter(TolvaneButtonPainter* painter);
    TolvaneButtonPainter* GetPainter() const { return m_painter; }
    bool IsHot() const { return m_hot; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnEnable(BOOL enable);
    LRESULT OnSetState(WPARAM, LPARAM);
    // Check boxes and radio buttons add their mark after the state picture.
    virtual void DrawMark(CDC* dc, const CRect& client);

private:
    TolvaneButtonPainter m_ownPainter;
    TolvaneButtonPainter* m_painter;
    bool m_hot = false;
};

class KVQ_API TolvaneButton : public AbstractButton {};
class KVQ_API TolvaneButton2 : public AbstractButton {};
// Made with BS_AUTOCHECKBOX (or BS_AUTORADIOBUTTON): the mark and caption on the dialog's background,
// the focus through the painter.
class KVQ_API TolvaneCheckBox : public AbstractButton {};
class KVQ_API TolvaneRadioButton : public AbstractButton {};

// ---- statics and group boxes ----

// A static whose text stands on the dialog's painted background.
class KVQ_API TolvaneStatic : public CStatic {};

// A one-pixel line or frame piece (an SS_OWNERDRAW static) in the look's line colour.
class KVQ_API TolvaneEdge : public CStatic {
    DECLARE_MESSAGE_MAP()
protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
};

class KVQ_API AbstractGroupBoxPainter {
public:
    virtual ~AbstractGroupBoxPainter() = default;
    virtual void DrawBackground(CDC* dc, const CRect& client);
    // `frame` runs through the middle of the caption's line.
    virtual void DrawFrame(CDC* dc, const CRect& frame);
    virtual void DrawCaption(CDC* dc, const CString& caption, const CRect& place, UINT format);
};

// A group box (BS_GROUPBOX) painted by its painter: background, frame, then the caption.
class KVQ_API AbstractGroupBox : public CButton {
    DECLARE_MESSAGE_MAP()
public:
    AbstractGroupBox();
    void SetPainter(AbstractGroupBoxPainter* painter) { m_painter = painter ? painter : &m_ownPainter; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

private:
    AbstractGroupBoxPainter m_ownPainter;
    AbstractGroupBoxPainter* m_painter;
};

class KVQ_API TolvaneGroupBox : public AbstractGroupBox {};

// ---- edits and lists ----

// Framed controls of the look wear a one-pixel border in the line colour (the disabled text colour
// while disabled); `Tolvane()` trades a plain control's three-dimensional edge for that border.

// An edit in the look: its border painted so; the text, messages and notifications are the system
// edit's. Read-only and disabled, it stands on the dialog's background.
class KVQ_API TolvaneEdit : public CEdit {
    DECLARE_MESSAGE_MAP()
public:
    void Tolvane();

protected:
    void OnNcPaint();
};

// A drop-down list combo box in the look: a white field framed in the line colour with the look's
// arrow box. Made with CBS_OWNERDRAWFIXED (and CBS_HASSTRINGS), its items — the dropped list's rows
// and the field's current one (ODS_COMBOBOXEDIT) — are drawn by the virtual `DrawItem` (the look's
// rows by default, with the item's string) and sized by `MeasureItem` (by default the height stays the
// control's). Made with CBS_SORT and without CBS_HASSTRINGS, each item is its data (`AddString` of the
// data), and an item added goes where the virtual `CompareItem` puts it against the others (-1 before,
// 0 either, 1 after; by default 0: in the order added). The messages and notifications are the system
// combo box's.
class KVQ_API TolvaneComboBox : public CComboBox {
    DECLARE_MESSAGE_MAP()
public:
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual int CompareItem(COMPAREITEMSTRUCT* item);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnDrawItemReflect(WPARAM, LPARAM);
    LRESULT OnMeasureItemReflect(WPARAM, LPARAM);
    LRESULT OnCompareItemReflect(WPARAM, LPARAM);
};

// A list control whose rows are drawn by the virtual `DrawItem`, one call per visible row (the
// structure's type ODT_LISTVIEW, the row's index, its bounds, ODS_SELECTED, ODS_FOCUS, ODS_DISABLED).
// The default rows are the look's: white and light grey in turn, the selection in the selected-row
// blue, each column's text in its cell. Selection, scrolling, the header and notifications stay the
// system list's.
class KVQ_API TolvaneListCtrl : public CListCtrl {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kDrawType = 102; // DRAWITEMSTRUCT::CtlType of a list control's row
    void Tolvane();
    virtual void DrawItem(DRAWITEMSTRUCT* item);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnNcPaint();
};

// A tree control in the look: the selected item in the selected-row blue with black text, the rest
// as the system tree draws it; `Tolvane()` gives it the one-pixel border.
class KVQ_API TolvaneTreeCtrl : public CTreeCtrl {
    DECLARE_MESSAGE_MAP()
public:
    void Tolvane();

protected:
    void OnNcPaint();
    void OnCustomDraw(NMHDR* header, LRESULT* result);
};

// A date-time control in the look: the drop-down's arrow box painted as the combo box's (none with
// DTS_UPDOWN); `Tolvane()` gives it the one-pixel border. Fields, keys, the calendar and the
// notifications are the system control's.
class KVQ_API TolvaneDateTimeCtrl : public CDateTimeCtrl {
    DECLARE_MESSAGE_MAP()
public:
    void Tolvane();

protected:
    void OnPaint();
    void OnNcPaint();
};

// ---- sliders and spin buttons ----

// A slider in the look: a white channel framed in the line colour, filled in the bar blue up to the
// thumb, and a white thumb framed in the shade (the disabled colours while disabled). The range,
// position, keys, dragging and scroll notifications are the system slider's.
class KVQ_API TolvaneSliderCtrl : public CSliderCtrl {
    DECLARE_MESSAGE_MAP()
protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
};

// An up-down control in the look: two white halves framed in the line colour with the shade's arrows;
// the half held down shows the pressed red. Its range, position, buddy and notifications are the system
// control's.
class KVQ_API TolvaneSpinButtonCtrl : public CSpinButtonCtrl {
    DECLARE_MESSAGE_MAP()
public:
    // The half held down: -1 the first (up or left), 1 the second, 0 none.
    int PressedHalf() const { return m_pressed; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);

private:
    int m_pressed = 0;
};

// ---- progress ----

class KVQ_API TolvaneProgressPainter {
public:
    virtual ~TolvaneProgressPainter() = default;
    virtual void DrawBackGround(CDC* dc, const CRect& client);
    virtual void DrawHorizontalSmoothBar(CDC* dc, const CRect& bar);
    // Moves the bar's running highlight on by one step.
    virtual void Animation();
    int AnimationStep() const { return m_step; }

private:
    int m_step = 0;
};

// A progress bar answering the system bar's messages, painted as the background and then the bar
// from the left edge to left + (pos - low) * width / (high - low).
class KVQ_API AbstractProgressCtrl : public CProgressCtrl {
    DECLARE_MESSAGE_MAP()
public:
    AbstractProgressCtrl();
    void SetPainter(TolvaneProgressPainter* painter) { m_painter = painter ? painter : &m_ownPainter; }
    TolvaneProgressPainter* GetPainter() const { return m_painter; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);

private:
    TolvaneProgressPainter m_ownPainter;
    TolvaneProgressPainter* m_painter;
};

class KVQ_API TolvaneProgressCtrl : public AbstractProgressCtrl {
public:
    void Animation() { GetPainter()->Animation(); }
};

// ---- size grip ----

// A 14 x 14 grip in its parent's bottom right corner; dragging it sizes the parent.
class KVQ_API TolvaneResizeBox : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kSize = 14;
    BOOL Create(CWnd* parent, UINT id = 0xFFFF);
    // Puts the grip back in the corner (after the parent was sized).
    void Reposition();

protected:
    LRESULT OnNcHitTest(CPoint point);
    void OnPaint();
    void OnNcLButtonDown(UINT hit, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

private:
    bool m_dragging = false;
    CPoint m_start;
    CSize m_startSize;
};

// ---- scroll bars ----

// Draws the frame scroll bars (WS_VSCROLL, WS_HSCROLL) of the windows it hooks in the look; their
// tracking (arrows, shaft, thumb) stays the system bars'. The hook must outlive the hooked windows'
// painting; destroying it unhooks them.
class KVQ_API AbstractScrollBarPaintHook {
public:
    AbstractScrollBarPaintHook();
    virtual ~AbstractScrollBarPaintHook();
    AbstractScrollBarPaintHook(const AbstractScrollBarPaintHook&) = delete;
    AbstractScrollBarPaintHook& operator=(const AbstractScrollBarPaintHook&) = delete;
    void HookWindow(CWnd* window);
    void UnhookWindow();
    HWND GetHookedWindow() const { return m_window; }
    // Paints bar `bar` (SB_HORZ, SB_VERT) in `area` of the window's context.
    virtual void DrawScrollBar(CDC* dc, int bar, const CRect& area, const SCROLLINFO& info) = 0;

private:
    HWND m_window{};
};

class KVQ_API TolvaneScrollBarPaintHook : public AbstractScrollBarPaintHook {
public:
    void DrawScrollBar(CDC* dc, int bar, const CRect& area, const SCROLLINFO& info) override;
};

// ---- message box ----

// Type 9 of the box: two buttons answering 1 and 2.
inline constexpr UINT MB_TOLVANE_TWOBUTTONS = 0x9;

// A modal box in the look, announced to a UI driver as kind "TolvaneMessageBox". `window`, when
// given, receives the box while it is open (and null after); EndDialog(box, answer) ends it.
KVQ_API int TolvaneMessageBox(const char16_t* text, const char16_t* title, UINT style, HWND* window = nullptr,
                              CWnd* owner = nullptr);
KVQ_API int TolvaneMessageBox(UINT textId, UINT titleId, UINT style, HWND* window = nullptr,
                              CWnd* owner = nullptr);

} // namespace Velmora
