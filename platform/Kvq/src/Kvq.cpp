// The Tolvane look: painters, the dialog bases, the painted buttons and progress bar, the size grip
// and the message box.
#include "Kvq/Kvq.h"

#include "CommonControls/MessageBox.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/NonClientScrollBars.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

namespace {

// Draws the look by taking over the paint messages of the controls, while state, keys and
// notifications mostly stay with the system through Default. A paint handler gathers the control's
// state and hands it to a painter object or a virtual DrawItem; some controls first let the parent
// dialog's painter draw beneath them. Borders belong to the non-client pass, and frame scroll bars
// go through one shared provider that finds the hook by window. The message box builds an empty
// template in memory and lays itself out in WM_INITDIALOG. Painters are held by plain pointer and
// must outlive the painting.
void Frame(CDC* dc, const CRect& rect, COLORREF colour) {
    dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, colour);
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, colour);
    dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), colour);
    dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), colour);
}

} // namespace

// ---- dialogs ----

namespace {

// Paints under a control what the dialog of the look it stands on shows there: the dialog's painter
// drawing through the control's context, so a control on a band of the background stands on that
// band. On any other window the look's grey.
void PaintUnderControl(CWnd* control, CDC* dc, const CRect& client) {
    // Only a parent with a permanent CWnd of the look's dialog type is found. No wrapper at all
    // and a wrapper of another type both end as null and take the grey fill.
    auto* dialog =
        dynamic_cast<AbstractDialog*>(CWnd::FromHandlePermanent(::Velmora::GetParent(control->m_hWnd)));
    if (dialog == nullptr || dialog->GetPainter() == nullptr) {
        dc->FillSolidRect(&client, Tolvane::kDisabledBack);
        return;
    }
    CPoint origin(0, 0);
    control->ClientToScreen(&origin);
    dialog->ScreenToClient(&origin);
    CRect whole;
    dialog->GetClientRect(&whole);
    POINT previous{};
    // Shifts the drawing so that dialog coordinates land in the control. For a control at (30, 50)
    // the viewport moves by (-30, -50), and the dialog's point (30, 50) falls on the control's (0,
    // 0). The painter can therefore draw the whole dialog unchanged; the control's context clips
    // the rest.
    OffsetViewportOrgEx(dc->m_hDC, -origin.x, -origin.y, &previous);
    dialog->GetPainter()->DrawClient(dc, whole);
    // The caller goes on drawing in its own client coordinates with this context, so the old
    // origin has to come back.
    SetViewportOrgEx(dc->m_hDC, previous.x, previous.y, nullptr);
}

bool IsEdit(HWND window) {
    // A class name longer than the buffer is cut to 15 characters and cannot equal the short name
    // of the edit class.
    char16_t name[16] = {};
    return GetClassNameW(window, name, 16) > 0 && std::u16string_view(name) == WC_EDITW;
}

} // namespace

void TolvaneDialogPainter::DrawClient(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, Tolvane::kDisabledBack);
}

// The grey goes first because it covers everything. With the client's top at 0, rows 0 to 39
// become white, row 40 the line, and the grey shows from row 41 on.
void TolvaneDialogPainter2::DrawClient(CDC* dc, const CRect& client) {
    TolvaneDialogPainter::DrawClient(dc, client);
    constexpr int kBand = 40;
    dc->FillSolidRect(client.left, client.top, client.Width(), kBand, Tolvane::kWhite);
    dc->FillSolidRect(client.left, client.top + kBand, client.Width(), 1, Tolvane::kBandLine);
}

BEGIN_MESSAGE_MAP(AbstractDialog, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

AbstractDialog::AbstractDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_painter(&m_ownPainter) {}

// The dialog's SetPainter stores null as it is, so null is replaced by the built-in painter here,
// at the point of use. TRUE tells the system that the background is done; otherwise it would be
// erased again.
BOOL AbstractDialog::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    (m_painter ? m_painter : &m_ownPainter)->DrawClient(dc, client);
    return TRUE;
}

HBRUSH AbstractDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    // statics and buttons show the painted background through them
    constexpr UINT kButton = WM_CTLCOLORBTN - WM_CTLCOLORMSGBOX;
    // The kind arrives as the message's distance from WM_CTLCOLORMSGBOX: 0x0136 - 0x0132 makes a
    // dialog 4, and 0x0138 - 0x0132 makes a static 6.
    constexpr UINT kDialog = WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX;
    constexpr UINT kStatic = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;
    if (kind == kStatic || kind == kButton || kind == kDialog) {
        dc->SetBkMode(TRANSPARENT);
        // Read-only and disabled edits ask with the static's message too, so the class name has to
        // tell them apart before the null brush is handed out.
        if (kind != kDialog && control != nullptr && control->m_hWnd != m_hWnd && !IsEdit(control->m_hWnd)) {
            // what the painter shows where the control stands; the control's own fill then does nothing
            CRect client;
            control->GetClientRect(&client);
            PaintUnderControl(control, dc, client);
            return HBRUSH(GetStockObject(NULL_BRUSH).Value());
        }
        // a read-only edit redraws its text on a solid ground
        dc->SetBkColor(Tolvane::kDisabledBack);
        // The system does not delete a brush returned from this message. One brush is therefore
        // kept for all later requests and deleted by the destructor.
        if (!m_back) {
            m_back = CreateSolidBrush(Tolvane::kDisabledBack);
        }
        return m_back;
    }
    // The remaining kinds, such as editable edits and list boxes, keep the default brush, which
    // travels in the message result.
    return HBRUSH(static_cast<uint32_t>(Default()));
}

AbstractDialog::~AbstractDialog() {
    if (m_back) {
        DeleteObject(HGDIOBJ(m_back));
    }
}

// The painter is a member of this class and does not exist yet while the base constructor runs, so
// it is set in the body.
TolvaneDialog2::TolvaneDialog2(UINT templateId, CWnd* parent) : AbstractDialog(templateId, parent) {
    SetPainter(&m_painter2);
}

// ---- buttons ----

void TolvaneButtonPainter::DrawFace(CDC* dc, const CRect& client, const CString& caption, COLORREF back,
                                    COLORREF frame, COLORREF text, int offset) {
    dc->FillSolidRect(&client, back);
    Frame(dc, client, frame);
    if (caption.GetLength() > 0) {
        CRect place = client;
        // Only the caption's place moves, not the frame. DrawDown passes 1, so the text drops by
        // one pixel while the button is held.
        place.OffsetRect(0, offset);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(text);
        dc->DrawText(caption, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void TolvaneButtonPainter::DrawNormal(CDC* dc, const CRect& client, const CString& caption) {
    DrawFace(dc, client, caption, Tolvane::kWhite, Tolvane::kLine, RGB(0, 0, 0), 0);
}

void TolvaneButtonPainter::DrawDown(CDC* dc, const CRect& client, const CString& caption) {
    DrawFace(dc, client, caption, Tolvane::kPressed, Tolvane::kShade, Tolvane::kWhite, 1);
}

void TolvaneButtonPainter::DrawHot(CDC* dc, const CRect& client, const CString& caption) {
    DrawFace(dc, client, caption, Tolvane::kHot, Tolvane::kLine, RGB(0, 0, 0), 0);
}

void TolvaneButtonPainter::DrawDisable(CDC* dc, const CRect& client, const CString& caption) {
    DrawFace(dc, client, caption, Tolvane::kDisabledBack, Tolvane::kDisabledText, Tolvane::kDisabledText, 0);
}

// Two pixels in, the focus leaves the button's own frame visible: a face of 100 x 24 gets a focus
// frame of 96 x 20.
void TolvaneButtonPainter::DrawFocus(CDC* dc, const CRect& client) {
    CRect inner = client;
    inner.DeflateRect(2, 2);
    Frame(dc, inner, Tolvane::kBandLine);
}

BEGIN_MESSAGE_MAP(AbstractButton, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, &AbstractButton::OnMouseLeave)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
ON_MESSAGE(BM_SETSTATE, &AbstractButton::OnSetState)
END_MESSAGE_MAP()

AbstractButton::AbstractButton() : m_painter(&m_ownPainter) {}

// Null brings back the built-in painter, so m_painter is never null and OnPaint uses it without a
// test. A painter may be set before the window exists; then there is nothing to repaint.
void AbstractButton::SetPainter(TolvaneButtonPainter* painter) {
    m_painter = painter ? painter : &m_ownPainter;
    if (m_hWnd) {
        Invalidate();
    }
}

void AbstractButton::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CString caption;
    GetWindowText(caption);
    // WM_GETFONT answers null while a control uses the system font. Nothing is selected in that
    // case, and nothing is put back at the end.
    const HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
    const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
    const UINT state = GetState();
    const UINT kind = GetButtonStyle() & BS_TYPEMASK;
    // The button types are numbers, not flags, so they are compared whole. BS_AUTOCHECKBOX is 3,
    // which contains the bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2).
    const bool mark = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON ||
                      kind == BS_AUTORADIOBUTTON || kind == BS_3STATE || kind == BS_AUTO3STATE;
    // The order of the tests is the rank of the states: disabled beats pushed, and pushed beats
    // hot, so a button held under the pointer shows as down. Check boxes and radio buttons skip
    // the painter's state pictures and use it for the focus alone.
    if (mark) {
        // a check box or radio button stands on the dialog's background with its mark and text
        PaintUnderControl(this, &dc, client);
        DrawMark(&dc, client);
    } else if (!IsWindowEnabled()) {
        m_painter->DrawDisable(&dc, client, caption);
    } else if (state & BST_PUSHED) {
        m_painter->DrawDown(&dc, client, caption);
    } else if (m_hot) {
        m_painter->DrawHot(&dc, client, caption);
    } else {
        m_painter->DrawNormal(&dc, client, caption);
    }
    if (GetFocus() == this) {
        m_painter->DrawFocus(&dc, client);
    }
    // The font belongs to whoever set it on the window, so it is taken out of the context before
    // the context goes away.
    if (old) {
        dc.SelectObject(old);
    }
}

void AbstractButton::DrawMark(CDC* dc, const CRect& client) {
    const UINT kind = GetButtonStyle() & BS_TYPEMASK;
    const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    const int size = 12;
    // Centres the mark vertically. In a client 20 high, top is (20 - 12) / 2 = 4, the box spans 4
    // to 16 both ways, and the caption starts at 21.
    const int top = client.top + (client.Height() - size) / 2;
    const CRect box(client.left + 4, top, client.left + 4 + size, top + size);
    const COLORREF face = IsWindowEnabled() ? Tolvane::kWhite : Tolvane::kDisabledBack;
    const bool checked = GetCheck() == BST_CHECKED;
    if (radio) {
        // a ring in the line colour around the face, with a dot when chosen, pixel by pixel
        const double centre = size / 2.0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Measured from the pixel's middle to the centre at 6. Pixel (0, 5) is about 5.5
                // away, at least 4.8, and joins the ring; pixel (5, 5) is about 0.7 away and
                // belongs to the dot when checked; corner (0, 0) is about 7.8 away and keeps the
                // background.
                const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
                if (distance >= centre) {
                    continue;
                }
                const COLORREF colour = distance >= centre - 1.2    ? Tolvane::kLine
                                        : checked && distance < 2.6 ? Tolvane::kShade
                                                                    : face;
                dc->FillSolidRect(box.left + x, box.top + y, 1, 1, colour);
            }
        }
    } else {
        dc->FillSolidRect(&box, face);
        Frame(dc, box, Tolvane::kLine);
        if (checked) {
            CRect dot = box;
            // Three pixels off each side of the 12-pixel box leave a square mark of 6 x 6.
            dot.DeflateRect(3, 3);
            dc->FillSolidRect(&dot, Tolvane::kShade);
        }
    }
    CString caption;
    GetWindowText(caption);
    CRect text(box.right + 5, client.top, client.right, client.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : Tolvane::kDisabledText);
    dc->DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

BOOL AbstractButton::OnEraseBkgnd(CDC*) {
    return TRUE; // the painter covers the whole face
}

void AbstractButton::OnMouseMove(UINT, CPoint) {
    // TrackMouseEvent delivers a single WM_MOUSELEAVE per request, so it is asked for on the first
    // move after the pointer entered. OnMouseLeave clears the flag, and the next entry asks again.
    if (!m_hot) {
        m_hot = true;
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        TrackMouseEvent(&track);
        Invalidate(FALSE);
    }
    Default();
}

LRESULT AbstractButton::OnMouseLeave(WPARAM, LPARAM) {
    m_hot = false;
    Invalidate(FALSE);
    return Default();
}

void AbstractButton::OnLButtonDown(UINT, CPoint) {
    // Default comes before the repaint request in these handlers, so that the state read by
    // OnPaint is the one after the message.
    Default();
    Invalidate(FALSE);
}

void AbstractButton::OnLButtonUp(UINT, CPoint) {
    Default();
    // The click is reported to the parent during Default, and the parent may destroy the button in
    // answer. Without a window there is nothing left to invalidate.
    if (m_hWnd) {
        Invalidate(FALSE);
    }
}

void AbstractButton::OnSetFocus(CWnd*) {
    Default();
    Invalidate(FALSE);
}

void AbstractButton::OnKillFocus(CWnd*) {
    Default();
    Invalidate(FALSE);
}

void AbstractButton::OnEnable(BOOL) {
    Default();
    Invalidate(FALSE);
}

// The pushed state can also be set by message, without the mouse; this handler makes that visible
// as well. The system's result is passed on unchanged.
LRESULT AbstractButton::OnSetState(WPARAM, LPARAM) {
    const LRESULT result = Default();
    Invalidate(FALSE);
    return result;
}

// ---- statics and group boxes ----

BEGIN_MESSAGE_MAP(TolvaneEdge, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void TolvaneEdge::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The whole client area is the line, so the size given to the control decides its thickness
    // and direction.
    dc.FillSolidRect(&client, IsWindowEnabled() ? Tolvane::kLine : Tolvane::kDisabledText);
}

BOOL TolvaneEdge::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void AbstractGroupBoxPainter::DrawBackground(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, Tolvane::kDisabledBack);
}

void AbstractGroupBoxPainter::DrawFrame(CDC* dc, const CRect& frame) {
    Frame(dc, frame, Tolvane::kLine);
}

void AbstractGroupBoxPainter::DrawCaption(CDC* dc, const CString& caption, const CRect& place, UINT format) {
    CRect rect = place;
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(caption, &rect, format);
}

BEGIN_MESSAGE_MAP(AbstractGroupBox, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

AbstractGroupBox::AbstractGroupBox() : m_painter(&m_ownPainter) {}

BOOL AbstractGroupBox::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void AbstractGroupBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CString caption;
    GetWindowText(caption);
    const HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
    const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
    CRect measure(0, 0, client.Width(), 0);
    // DT_CALCRECT draws nothing and only writes the size into the rectangle. An empty caption is
    // measured as one letter, so the frame still starts half a line down.
    dc.DrawText(caption.GetLength() ? caption : CString(u"X"), &measure, DT_CALCRECT | DT_SINGLELINE);
    const int lineHeight = measure.Height();
    m_painter->DrawBackground(&dc, client);
    const CRect frame(client.left, client.top + lineHeight / 2, client.right, client.bottom);
    m_painter->DrawFrame(&dc, frame);
    if (caption.GetLength() > 0) {
        // A caption 50 wide in a client from 0 to 200 gets the place 8 to 62. The text starts at
        // 10 and ends at 60, which leaves two pixels of gap before the frame on either side. A
        // long caption is cut 8 pixels before the right edge.
        const CRect place(client.left + 8, client.top,
                          std::min<int>(client.right - 8, client.left + 12 + measure.Width()),
                          client.top + lineHeight);
        // the caption interrupts the frame's top line
        dc.FillSolidRect(place.left, place.top, place.Width(), place.Height(), Tolvane::kDisabledBack);
        // The colour is set in the context before the painter is called, so a replaced DrawCaption
        // gets the enabled or disabled colour without knowing the control.
        dc.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : Tolvane::kDisabledText);
        m_painter->DrawCaption(&dc, caption, CRect(place.left + 2, place.top, place.right, place.bottom),
                               DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    if (old) {
        dc.SelectObject(old);
    }
}

// ---- edits and lists ----

namespace {

// Paints a framed control's one-pixel border in the look, over the frame the system drew.
void PaintTolvaneBorder(CWnd* control) {
    // Without this style no pixel is reserved for a border, and the frame would cover the
    // control's content.
    if (!(control->GetStyle() & WS_BORDER)) {
        return;
    }
    CRect window;
    control->GetWindowRect(&window);
    HDC handle = GetWindowDC(control->m_hWnd);
    if (!handle) {
        return;
    }
    CDC* dc = CDC::FromHandle(handle);
    // A window context starts at the window's own corner, not at the client area, so the frame
    // runs from (0, 0) and needs only the window's size.
    Frame(dc, CRect(0, 0, window.Width(), window.Height()),
          control->IsWindowEnabled() ? Tolvane::kLine : Tolvane::kDisabledText);
    // The context is on loan from the system; the CDC from FromHandle is a mere wrapper and does
    // not give it back.
    ReleaseDC(control->m_hWnd, handle);
}

// A three-dimensional edge becomes the look's one-pixel border.
void GiveTolvaneBorder(CWnd* control) {
    // Needs an existing window. Changing the styles alone keeps the old frame size;
    // SWP_FRAMECHANGED on the second call makes the system work out the client area again with
    // both changes in place. The redraw includes the frame, which brings WM_NCPAINT and with it
    // the look's border.
    control->ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE, 0);
    control->ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
    RedrawWindow(control->m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

} // namespace

BEGIN_MESSAGE_MAP(TolvaneEdit, CEdit)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

void TolvaneEdit::Tolvane() {
    GiveTolvaneBorder(this);
}

void TolvaneEdit::OnNcPaint() {
    // The system draws its non-client parts first, and the border is then painted over the
    // outermost pixel. In the other order the system's frame would win. The list, tree and
    // date-time controls follow the same order.
    Default();
    PaintTolvaneBorder(this);
}

namespace {

// The look's drop-down arrow box at the right end of `field`: the line colour's square with a white
// arrow pointing down. Answers the box.
CRect PaintTolvaneArrowBox(CDC* dc, const CRect& field, bool enabled) {
    // The box is as wide as the field is high, but no wider than a vertical scroll bar: a field 20
    // high with scroll bars 17 wide gets a box 17 wide over the full height.
    const int box = std::min<int>(field.Height(), GetSystemMetrics(SM_CXVSCROLL));
    const CRect arrow(field.right - box, field.top, field.right, field.bottom);
    dc->FillSolidRect(&arrow, enabled ? Tolvane::kLine : Tolvane::kDisabledText);
    const int middle = arrow.left + arrow.Width() / 2;
    const int top = arrow.top + arrow.Height() / 2 - 2;
    for (int row = 0; row < 4; ++row) {
        // The rows are 7, 5, 3 and 1 pixels wide, each starting one pixel further right. Row 0
        // covers middle - 3 to middle + 3, and row 3 is the tip at middle.
        dc->FillSolidRect(middle - 3 + row, top + row, 7 - 2 * row, 1, Tolvane::kWhite);
    }
    return arrow;
}

} // namespace

BEGIN_MESSAGE_MAP(TolvaneComboBox, CComboBox)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, &TolvaneComboBox::OnDrawItemReflect)
ON_MESSAGE(WM_REFLECT_BASE + WM_MEASUREITEM, &TolvaneComboBox::OnMeasureItemReflect)
ON_MESSAGE(WM_REFLECT_BASE + WM_COMPAREITEM, &TolvaneComboBox::OnCompareItemReflect)
END_MESSAGE_MAP()

BOOL TolvaneComboBox::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void TolvaneComboBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled();
    // While the list is dropped down the field is not shown as selected, even though the combo box
    // still has the focus.
    const bool focused = CWnd::GetFocus() == this && !GetDroppedState();
    dc.FillSolidRect(&client, enabled ? Tolvane::kWhite : Tolvane::kDisabledBack);
    Frame(&dc, client, enabled ? Tolvane::kLine : Tolvane::kDisabledText);
    const CRect arrow = PaintTolvaneArrowBox(&dc, client, enabled);
    const int current = GetCurSel();
    // No selection is reported as -1. The frame and arrow are already painted and the field stays
    // blank; the font has not been selected yet, so there is nothing to undo.
    if (current < 0) {
        return;
    }
    const HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
    const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
    // The structure is filled as the system fills it for an owner-drawn item. A derived class
    // therefore draws the closed field and the dropped rows with the same DrawItem, whoever calls
    // it.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID());
    item.itemID = static_cast<UINT>(current);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState =
        ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    item.hwndItem = m_hWnd;
    item.hDC = dc.m_hDC;
    // One pixel inside the frame and ending at the arrow box, so DrawItem can fill its whole
    // rectangle without touching either.
    item.rcItem = CRect(client.left + 1, client.top + 1, arrow.left, client.bottom - 1);
    item.itemData = GetItemData(current);
    DrawItem(&item);
    if (old) {
        dc.SelectObject(old);
    }
}

void TolvaneComboBox::DrawItem(DRAWITEMSTRUCT* item) {
    // An owner-drawn field with nothing selected is asked for with the index 0xFFFFFFFF, which is
    // -1 as an int.
    if (static_cast<int>(item->itemID) < 0) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect row(item->rcItem);
    COLORREF back = Tolvane::kWhite;
    COLORREF text = RGB(0, 0, 0);
    // Disabled comes before selected, so the current item of a disabled control stays grey.
    if (item->itemState & ODS_DISABLED) {
        back = Tolvane::kDisabledBack;
        text = Tolvane::kDisabledText;
    } else if (item->itemState & ODS_SELECTED) {
        back = Tolvane::kSelectedRow;
    }
    dc->FillSolidRect(&row, back);
    // For such a control the system hands out the item's data value in place of characters, so the
    // text part below must not be reached. The background is already filled for a derived DrawItem
    // to draw on.
    if ((GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(GetStyle() & CBS_HASSTRINGS)) {
        return; // an item without a string is the data the program draws
    }
    CString caption;
    GetLBText(static_cast<int>(item->itemID), caption);
    CRect place(row.left + 2, row.top, row.right - 2, row.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->DrawText(caption, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TolvaneComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}

// The system sends WM_DRAWITEM to the parent, and it comes back to the control with
// WM_REFLECT_BASE added. The structure belongs to the sender and is to be used only during the
// call. TRUE reports the message as handled.
LRESULT TolvaneComboBox::OnDrawItemReflect(WPARAM, LPARAM lParam) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}

LRESULT TolvaneComboBox::OnMeasureItemReflect(WPARAM, LPARAM lParam) {
    // MeasureItem writes its size into the sender's structure; the empty default leaves the values
    // that were already there.
    MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
}

int TolvaneComboBox::CompareItem(COMPAREITEMSTRUCT*) {
    return 0;
}

LRESULT TolvaneComboBox::OnCompareItemReflect(WPARAM, LPARAM lParam) {
    // The comparison itself is the message's result here, so no TRUE is returned as in the other
    // two handlers.
    return CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
}

BEGIN_MESSAGE_MAP(TolvaneListCtrl, CListCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

void TolvaneListCtrl::Tolvane() {
    GiveTolvaneBorder(this);
}

void TolvaneListCtrl::OnNcPaint() {
    Default();
    PaintTolvaneBorder(this);
}

BOOL TolvaneListCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void TolvaneListCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled();
    // Erasing is switched off, so this fill is what covers the area below the last row.
    dc.FillSolidRect(&client, enabled ? Tolvane::kWhite : Tolvane::kDisabledBack);
    const HFONT font(static_cast<uint32_t>(SendMessage(WM_GETFONT)));
    const HGDIOBJ old = font ? dc.SelectObject(HGDIOBJ(font)) : HGDIOBJ();
    const int count = GetItemCount();
    // Starting at the first visible row keeps the work bound to the height of the window instead
    // of the number of items.
    const int top = std::max(0, static_cast<int>(SendMessage(LVM_GETTOPINDEX)));
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    for (int index = top; index < count; ++index) {
        CRect bounds;
        if (!GetItemRect(index, &bounds, 0) /* the whole row */) {
            break;
        }
        // Rows are taken from top to bottom, so the first one below the client ends the loop. With
        // a client 100 high and rows of 18 from 20 on, the tops 20, 38, 56, 74 and 92 are drawn,
        // the last one cut, and 110 stops it.
        if (bounds.top >= client.bottom) {
            break;
        }
        if (bounds.bottom <= client.top) {
            continue;
        }
        DRAWITEMSTRUCT item{};
        item.CtlType = kDrawType;
        item.CtlID = id;
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        const UINT state = GetItemState(index, LVIS_SELECTED | LVIS_FOCUSED);
        // The focus is reported only while the list itself has the keyboard focus; the item keeps
        // its own focused state in the meantime.
        item.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                         ((state & LVIS_FOCUSED) && CWnd::GetFocus() == this ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = m_hWnd;
        item.hDC = dc.m_hDC;
        item.rcItem = bounds;
        item.itemData = GetItemData(index);
        DrawItem(&item);
    }
    if (old) {
        dc.SelectObject(old);
    }
}

void TolvaneListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect client;
    GetClientRect(&client);
    CRect row = item->rcItem;
    // The fill reaches the client's right edge, so the stripe and the selection also cover the
    // space beyond the last column.
    row.right = std::max<LONG>(row.right, client.right);
    // The stripe follows the item's index, not its place on the screen, so a row keeps its colour
    // while scrolling: even indexes are grey, odd ones white.
    COLORREF back = (item->itemID % 2) ? Tolvane::kWhite : Tolvane::kEvenRow;
    COLORREF text = RGB(0, 0, 0);
    if (item->itemState & ODS_DISABLED) {
        back = Tolvane::kDisabledBack;
        text = Tolvane::kDisabledText;
    } else if (item->itemState & ODS_SELECTED) {
        back = Tolvane::kSelectedRow;
    }
    dc->FillSolidRect(&row, back);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    int columns = 1;
    // A list without a header, or with no columns in it, is drawn as a single column.
    if (HWND header(static_cast<uint32_t>(SendMessage(LVM_GETHEADER))); header) {
        columns = std::max(1, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)));
    }
    // The row's own left edge turns negative when the list is scrolled sideways, and the cells
    // move along with it.
    int left = item->rcItem.left;
    const int index = static_cast<int>(item->itemID);
    for (int column = 0; column < columns; ++column) {
        int width = static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
        // A lone column without a width takes the rest of the row. With several columns a width of
        // 0 is kept, and the test below skips the cell.
        if (columns == 1 && width <= 0) {
            width = row.right - left;
        }
        CRect cell(left + 2, row.top, left + width - 2, row.bottom);
        // The next column's start is moved on before a narrow cell is skipped, so later columns
        // stay in place. With widths 100 and 4 the first cell is 2 to 98, the second 102 to 102
        // and skipped, and the third column starts at 104.
        left += width;
        if (cell.right <= cell.left) {
            continue;
        }
        dc->DrawText(GetItemText(index, column), &cell,
                     DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The focus frame comes last, since the row's fill would cover it.
    if (item->itemState & ODS_FOCUS) {
        Frame(dc, row, Tolvane::kBandLine);
    }
}

BEGIN_MESSAGE_MAP(TolvaneTreeCtrl, CTreeCtrl)
ON_WM_NCPAINT()
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &TolvaneTreeCtrl::OnCustomDraw)
END_MESSAGE_MAP()

void TolvaneTreeCtrl::Tolvane() {
    GiveTolvaneBorder(this);
}

void TolvaneTreeCtrl::OnNcPaint() {
    Default();
    PaintTolvaneBorder(this);
}

void TolvaneTreeCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // The tree sends the stage for single items only when the first stage asks for it, so without
    // this answer the colours below would never be set. The colours are then written into the
    // system's own structure and used for that one item.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (draw->nmcd.uItemState & CDIS_SELECTED)) {
        draw->clrText = RGB(0, 0, 0);
        draw->clrTextBk = Tolvane::kSelectedRow;
    }
}

BEGIN_MESSAGE_MAP(TolvaneDateTimeCtrl, CDateTimeCtrl)
ON_WM_PAINT()
ON_WM_NCPAINT()
END_MESSAGE_MAP()

void TolvaneDateTimeCtrl::Tolvane() {
    GiveTolvaneBorder(this);
}

void TolvaneDateTimeCtrl::OnNcPaint() {
    Default();
    PaintTolvaneBorder(this);
}

void TolvaneDateTimeCtrl::OnPaint() {
    // The system paints the whole control first, and the look's arrow box then covers the
    // drop-down button.
    Default();
    if (GetStyle() & DTS_UPDOWN) {
        return;
    }
    // Default has already done the paint cycle and validated the area, so a second CPaintDC would
    // have an empty clip; a client context can still draw.
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintTolvaneArrowBox(&dc, client, IsWindowEnabled() != FALSE);
}

// ---- sliders and spin buttons ----

namespace {

// A small solid triangle pointing up (0), down (1), left (2) or right (3), centred in `box`.
void TolvaneArrow(CDC* dc, const CRect& box, int direction, COLORREF colour) {
    const int cx = box.left + box.Width() / 2;
    const int cy = box.top + box.Height() / 2;
    constexpr int kRows = 3;
    for (int row = 0; row < kRows; ++row) {
        // The rows are 1, 3 and 5 pixels long. Pointing up around centre (10, 10), the tip is at x
        // 10, y 9, and the base covers x 8 to 12 at y 11; pointing down, the tip is at y 11 and
        // the base at y 9.
        const int span = 2 * row + 1;
        switch (direction) {
        case 0:
            dc->FillSolidRect(cx - row, cy - 1 + row, span, 1, colour);
            break;
        case 1:
            dc->FillSolidRect(cx - row, cy + 1 - row, span, 1, colour);
            break;
        case 2:
            dc->FillSolidRect(cx - 1 + row, cy - row, 1, span, colour);
            break;
        default:
            dc->FillSolidRect(cx + 1 - row, cy - row, 1, span, colour);
            break;
        }
    }
}

} // namespace

BEGIN_MESSAGE_MAP(TolvaneSliderCtrl, CSliderCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL TolvaneSliderCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void TolvaneSliderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled();
    // Erasing is switched off, so the dialog's background has to be drawn before the channel and
    // thumb.
    PaintUnderControl(this, &dc, client);
    CRect channel;
    CRect thumb;
    SendMessage(TBM_GETCHANNELRECT, 0, AfxLParam(static_cast<RECT*>(&channel)));
    SendMessage(TBM_GETTHUMBRECT, 0, AfxLParam(static_cast<RECT*>(&thumb)));
    dc.FillSolidRect(&channel, Tolvane::kWhite);
    const bool vertical = (GetStyle() & TBS_VERT) != 0;
    // The filled part stays inside the channel's frame and ends at the thumb's middle. A channel
    // from 10 to 110 leaves 11 to 109, and a thumb from 50 to 60 ends the fill at 55. The clamp
    // holds it there when the thumb reaches past the channel.
    CRect passed = channel;
    passed.DeflateRect(1, 1);
    if (vertical) {
        passed.bottom = std::clamp<LONG>(thumb.top + thumb.Height() / 2, passed.top, passed.bottom);
    } else {
        passed.right = std::clamp<LONG>(thumb.left + thumb.Width() / 2, passed.left, passed.right);
    }
    if (enabled) {
        dc.FillSolidRect(&passed, Tolvane::kBar);
    }
    Frame(&dc, channel, enabled ? Tolvane::kLine : Tolvane::kDisabledText);
    // The thumb is painted after the channel because the two overlap and it has to hide the end of
    // the filled part.
    dc.FillSolidRect(&thumb, enabled ? Tolvane::kWhite : Tolvane::kDisabledBack);
    Frame(&dc, thumb, enabled ? Tolvane::kShade : Tolvane::kDisabledText);
    if (CWnd::GetFocus() == this) {
        Frame(&dc, client, Tolvane::kBandLine);
    }
}

BEGIN_MESSAGE_MAP(TolvaneSpinButtonCtrl, CSpinButtonCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_CAPTURECHANGED, &TolvaneSpinButtonCtrl::OnCaptureChanged)
END_MESSAGE_MAP()

BOOL TolvaneSpinButtonCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void TolvaneSpinButtonCtrl::OnLButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
    // Split by the same division as in OnPaint, so the half that reacts is the half that was
    // drawn. At a height of 21 the first half is y 0 to 9 and the second starts at 10.
    const bool first = horizontal ? point.x < client.Width() / 2 : point.y < client.Height() / 2;
    Default();
    // Set after Default: should the capture change while the system handles the press,
    // OnCaptureChanged clears the value, and setting it earlier would lose it.
    m_pressed = IsWindowEnabled() ? (first ? -1 : 1) : 0;
    Invalidate();
}

void TolvaneSpinButtonCtrl::OnLButtonUp(UINT, CPoint) {
    Default();
    m_pressed = 0;
    Invalidate();
}

// The capture can be lost without the button being released, for instance when another window
// takes it. Without this handler the half would go on showing as held.
LRESULT TolvaneSpinButtonCtrl::OnCaptureChanged(WPARAM, LPARAM) {
    const LRESULT result = Default();
    m_pressed = 0;
    Invalidate();
    return result;
}

void TolvaneSpinButtonCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled();
    const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
    CRect first = client;
    CRect second = client;
    if (horizontal) {
        // Both halves share this edge, so no unpainted column is left between them.
        first.right = second.left = client.left + client.Width() / 2;
    } else {
        first.bottom = second.top = client.top + client.Height() / 2;
    }
    const int halves[] = {-1, 1};
    const CRect* places[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const bool held = enabled && m_pressed == halves[i];
        const COLORREF face = !enabled ? Tolvane::kDisabledBack : held ? Tolvane::kPressed : Tolvane::kWhite;
        const COLORREF ink = !enabled ? Tolvane::kDisabledText : held ? Tolvane::kWhite : Tolvane::kShade;
        dc.FillSolidRect(places[i], face);
        Frame(&dc, *places[i], enabled ? Tolvane::kLine : Tolvane::kDisabledText);
        // The arrow codes come in pairs: i gives 0 for up and 1 for down, and 2 + i gives 2 for
        // left and 3 for right.
        TolvaneArrow(&dc, *places[i], horizontal ? 2 + i : i, ink);
    }
}

// ---- progress ----

void TolvaneProgressPainter::DrawBackGround(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, Tolvane::kWhite);
    Frame(dc, client, Tolvane::kLine);
}

void TolvaneProgressPainter::DrawHorizontalSmoothBar(CDC* dc, const CRect& bar) {
    dc->FillSolidRect(&bar, Tolvane::kBar);
    // the running highlight: a lighter stripe that moves one step per Animation
    if (bar.Width() > 0) {
        constexpr int kStripe = 12;
        // The stripe wraps around at the bar's own width. In a bar 100 wide, step 24 puts it at 96
        // and cuts it to 4 pixels, and step 25 brings it back to the left end.
        const int x = bar.left + (m_step * 4) % std::max(1, bar.Width());
        const int right = std::min<int>(bar.right, x + kStripe);
        dc->FillSolidRect(x, bar.top, right - x, bar.Height(), RGB(120, 196, 240));
    }
}

void TolvaneProgressPainter::Animation() {
    // Only the count changes here. The stripe is seen in its new place when the control is next
    // painted.
    ++m_step;
}

BEGIN_MESSAGE_MAP(AbstractProgressCtrl, CProgressCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

AbstractProgressCtrl::AbstractProgressCtrl() : m_painter(&m_ownPainter) {}

BOOL AbstractProgressCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void AbstractProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    m_painter->DrawBackGround(&dc, client);
    // TRUE asks the system bar for the low limit, FALSE for the high one.
    const int low = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
    const int high = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
    const int pos = GetPos();
    // An empty range would divide by zero below; it shows the background alone.
    if (high <= low) {
        return;
    }
    // in 64 bits: a 32-bit range can be wider than an int holds
    const long long width = client.Width();
    // With a range of 0 to 200, a position of 50 and a width of 120, the bar is 50 * 120 / 200 =
    // 30 pixels long. The clamp keeps a position outside the range within the control.
    const int filled = static_cast<int>(std::clamp<long long>(
        (static_cast<long long>(pos) - low) * width / (static_cast<long long>(high) - low), 0, width));
    const CRect bar(client.left, client.top, client.left + filled, client.bottom);
    m_painter->DrawHorizontalSmoothBar(&dc, bar);
}

// ---- size grip ----

BEGIN_MESSAGE_MAP(TolvaneResizeBox, CWnd)
ON_WM_NCHITTEST()
ON_WM_PAINT()
ON_WM_NCLBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL TolvaneResizeBox::Create(CWnd* parent, UINT id) {
    CRect client;
    parent->GetClientRect(&client);
    const CRect place(client.right - kSize, client.bottom - kSize, client.right, client.bottom);
    // The window class has no background brush; OnPaint draws what lies under the grip. The parent
    // must already have its window and its client size.
    return CWnd::Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, place, parent, id);
}

void TolvaneResizeBox::Reposition() {
    CRect client;
    GetParent()->GetClientRect(&client);
    SetWindowPos(nullptr, client.right - kSize, client.bottom - kSize, kSize, kSize,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TolvaneResizeBox::OnNcHitTest(CPoint) {
    // The answer is the same for every point of the grip. The system then treats it as a sizing
    // corner, and a press arrives as WM_NCLBUTTONDOWN with screen coordinates.
    return HTBOTTOMRIGHT;
}

void TolvaneResizeBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintUnderControl(this, &dc, client);
    // three rows of dots along the diagonal
    for (int row = 0; row < 3; ++row) {
        // In a client of 14 x 14 the dots fall at (10, 10), then (10, 6) and (6, 10), then (10,
        // 2), (6, 6) and (2, 10): a triangle filling the lower right corner.
        for (int column = 0; column <= row; ++column) {
            const int x = client.right - 4 - 4 * column;
            const int y = client.bottom - 4 - 4 * (row - column);
            dc.FillSolidRect(x, y, 2, 2, Tolvane::kLine);
        }
    }
}

void TolvaneResizeBox::OnNcLButtonDown(UINT, CPoint point) {
    // the point is on the screen
    m_dragging = true;
    // The drag remembers the starting point and the parent's starting size, and each move is
    // worked out from these two, so rounding or clamping does not add up. Default is not called,
    // which keeps the system's own sizing loop from starting.
    m_start = point;
    CRect frame;
    GetParent()->GetWindowRect(&frame);
    m_startSize = CSize(frame.Width(), frame.Height());
    // With the capture, moves and the release also arrive from outside the small grip. They come
    // as client messages, which is why the drag goes on in OnMouseMove and ends in OnLButtonUp.
    SetCapture();
}

void TolvaneResizeBox::OnLButtonDown(UINT, CPoint point) {
    // A press that arrives as a client message is brought to screen coordinates and starts the
    // same drag.
    ClientToScreen(&point);
    OnNcLButtonDown(HTBOTTOMRIGHT, point);
}

void TolvaneResizeBox::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) {
        return;
    }
    // The grip moves with the corner while dragging, so its client coordinates shift under the
    // pointer. Only screen coordinates can be compared with m_start.
    ClientToScreen(&point);
    // A parent 300 wide, gripped at x 500 and dragged to 520, becomes 320 wide. Neither side goes
    // below 28, twice the grip.
    const int width = std::max(2 * kSize, m_startSize.cx + point.x - m_start.x);
    const int height = std::max(2 * kSize, m_startSize.cy + point.y - m_start.y);
    GetParent()->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Reposition();
}

void TolvaneResizeBox::OnLButtonUp(UINT, CPoint point) {
    if (m_dragging) {
        // The release point is applied before the flag is cleared, because OnMouseMove does
        // nothing once the drag is over.
        OnMouseMove(0, point);
        m_dragging = false;
        ReleaseCapture();
    }
}

// ---- scroll bars ----

namespace {

// Stands in front of the system bars' provider: hooked windows are painted by their hook, all
// tracking and every other window go to the provider it replaced.
class HookedScrollBars : public NonClientScrollBars {
public:
    static HookedScrollBars& Instance() {
        static HookedScrollBars instance;
        return instance;
    }
    void Add(HWND window, AbstractScrollBarPaintHook* hook) {
        // The provider puts itself in front on the first hook and stays there; with no hooks left
        // it passes everything on. Installing once matters: a second time m_previous could become
        // this object, and Paint would call itself. A later hook for the same window replaces the
        // earlier one.
        if (!m_installed) {
            m_previous = SetNonClientScrollBars(this);
            m_installed = true;
        }
        m_hooks[window.Value()] = hook;
    }
    void Remove(HWND window) { m_hooks.erase(window.Value()); }
    void Paint(HWND window, HDC dc, int bar, const RECT& area) override {
        const auto found = m_hooks.find(window.Value());
        if (found == m_hooks.end()) {
            if (m_previous) {
                m_previous->Paint(window, dc, bar, area);
            }
            return;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // The range, page and position are read afresh for each painting, so a hook needs no copy
        // of them.
        GetScrollInfo(window, bar, &info);
        found->second->DrawScrollBar(CDC::FromHandle(dc), bar, CRect(area), info);
    }
    void Track(HWND window, WPARAM command, LPARAM lParam) override {
        if (m_previous) {
            m_previous->Track(window, command, lParam);
        }
    }

private:
    bool m_installed = false;
    NonClientScrollBars* m_previous = nullptr;
    std::map<uint32_t, AbstractScrollBarPaintHook*> m_hooks;
};

} // namespace

AbstractScrollBarPaintHook::AbstractScrollBarPaintHook() = default;

AbstractScrollBarPaintHook::~AbstractScrollBarPaintHook() {
    // The provider keeps a plain pointer to the hook, so the entry has to be gone before the
    // object is.
    UnhookWindow();
}

void AbstractScrollBarPaintHook::HookWindow(CWnd* window) {
    // A hook serves one window at a time. The former window is let go first, even when the new one
    // turns out to be null or not yet created.
    UnhookWindow();
    if (!window || !window->m_hWnd) {
        return;
    }
    m_window = window->m_hWnd;
    HookedScrollBars::Instance().Add(m_window, this);
    // Moves and sizes nothing; the frame change makes the system go through the window's frame
    // again with the hook in place.
    SetWindowPos(m_window, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void AbstractScrollBarPaintHook::UnhookWindow() {
    // Clearing the handle makes a second call harmless, as when the destructor follows an explicit
    // unhook. The window is not repainted here.
    if (m_window) {
        HookedScrollBars::Instance().Remove(m_window);
        m_window = HWND();
    }
}

void TolvaneScrollBarPaintHook::DrawScrollBar(CDC* dc, int bar, const CRect& area, const SCROLLINFO& info) {
    const bool vertical = bar == SB_VERT;
    const int length = vertical ? area.Height() : area.Width();
    const int across = vertical ? area.Width() : area.Height();
    // The arrow boxes are square unless the bar is too short for two of them: a bar 20 long and 17
    // across gets two boxes of 10 and no track.
    const int arrow = std::min(across, length / 2);
    dc->FillSolidRect(&area, Tolvane::kEvenRow);
    // the arrows: squares at both ends with a small triangle of lines
    for (int end = 0; end < 2; ++end) {
        CRect box = vertical ? CRect(area.left, end ? area.bottom - arrow : area.top, area.right,
                                     end ? area.bottom : area.top + arrow)
                             : CRect(end ? area.right - arrow : area.left, area.top,
                                     end ? area.right : area.left + arrow, area.bottom);
        dc->FillSolidRect(&box, Tolvane::kDisabledBack);
        Frame(dc, box, Tolvane::kLine);
        const CPoint centre = box.CenterPoint();
        for (int row = 0; row < 4; ++row) {
            // The first end is drawn 1, 3, 5 and 7 pixels wide from its tip, the other end in the
            // reverse order.
            const int step = end ? 3 - row : row; // pointing away from the shaft
            const int offset = row - 2;
            if (vertical) {
                dc->FillSolidRect(centre.x - step, centre.y + offset, 2 * step + 1, 1, Tolvane::kShade);
            } else {
                dc->FillSolidRect(centre.x + offset, centre.y - step, 1, 2 * step + 1, Tolvane::kShade);
            }
        }
    }
    // the thumb
    const int track = length - 2 * arrow;
    const int span = info.nMax - info.nMin + 1;
    // A page as large as the whole range leaves nothing to scroll, so there is no thumb. The test
    // also keeps the divisions below away from an empty range.
    if (track <= 0 || span <= 0 || static_cast<int>(info.nPage) >= span) {
        return;
    }
    // The thumb takes the page's share of the track, at least 8 pixels, and a page of 0 counts as
    // 1. The product is formed in 64 bits because large ranges would overflow an int.
    const int thumb =
        std::max(8, static_cast<int>(static_cast<long long>(track) * std::max<UINT>(info.nPage, 1) / span));
    const int room = std::max(1, span - static_cast<int>(std::max<UINT>(info.nPage, 1)));
    // With a range of 0 to 99, a page of 20 and a track of 100, the thumb is 20 long and room is
    // 80. Position 40 puts it 80 * 40 / 80 = 40 pixels past the arrow; the last position, 80, ends
    // it exactly at the end of the track.
    const int start =
        arrow + static_cast<int>(static_cast<long long>(track - thumb) * (info.nPos - info.nMin) / room);
    CRect knob = vertical
                     ? CRect(area.left + 2, area.top + start, area.right - 2, area.top + start + thumb)
                     : CRect(area.left + start, area.top + 2, area.left + start + thumb, area.bottom - 2);
    dc->FillSolidRect(&knob, Tolvane::kBandLine);
    Frame(dc, knob, Tolvane::kLine);
}

// ---- message box ----

namespace {

using BoxButton = MessageBoxButton;

// The buttons of a style: the system box's, and OK and Cancel answering 1 and 2 for type 9.
std::vector<BoxButton> ButtonsOf(UINT style) {
    // The mask leaves the type alone: style 0x29, type 9 with the question icon, is still the
    // two-button box.
    if ((style & MB_TYPEMASK) == MB_TOLVANE_TWOBUTTONS) {
        return {{1, u"OK"}, {2, u"Cancel"}};
    }
    return MessageBoxButtonsOf(style);
}

// What Escape answers: Cancel's answer when there is one (2 for the two-button type), OK's for a
// lone OK, nothing otherwise.
int EscapeAnswer(const std::vector<BoxButton>& buttons) {
    for (const BoxButton& button : buttons) {
        if (button.id == IDCANCEL) {
            return IDCANCEL;
        }
    }
    // Zero is the sign for no answer: BoxProcedure then leaves the box open, as for several
    // buttons without a Cancel.
    return buttons.size() == 1 ? buttons[0].id : 0;
}

// The box's background: the look's grey below a white band that holds the icon and the text.
class BoxPainter final : public TolvaneDialogPainter {
public:
    void DrawClient(CDC* dc, const CRect& client) override {
        TolvaneDialogPainter::DrawClient(dc, client);
        dc->FillSolidRect(client.left, client.top, client.Width(), band, Tolvane::kWhite);
        dc->FillSolidRect(client.left, client.top + band, client.Width(), 1, Tolvane::kBandLine);
    }
    // The band's height in pixels, set by Lay once the text is measured and before the sized box
    // is painted.
    int band = 0;
};

constexpr int kMargin = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;

// The open box: what it shows and the controls it made. It runs under the dialog manager's own
// modal loop, so EndDialog on its window from anywhere ends it.
struct TolvaneBox {
    std::u16string text;
    std::u16string title;
    UINT style = 0;
    HWND* out = nullptr;
    std::vector<BoxButton> buttons;
    HFONT font;
    BoxPainter painter;
    CStatic icon;
    CStatic label;
    std::vector<std::unique_ptr<TolvaneButton>> controls;

    ~TolvaneBox() {
        // The label and buttons only refer to this font. It is deleted with the box, which
        // outlives the modal loop and therefore the windows using it.
        if (font) {
            DeleteObject(HGDIOBJ(font));
        }
    }

    // Runs during WM_INITDIALOG, when the window exists but is empty. The text is measured first,
    // as the band, the window size and the places of all controls follow from it.
    void Lay(HWND dialog) {
        CWnd* self = CWnd::FromHandle(dialog);
        self->SetWindowText(title.c_str());
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        font = CreateFontIndirectW(&metrics.lfMessageFont);

        const char16_t* iconName = MessageBoxIconOf(style);
        const HICON picture = iconName ? LoadIconW(nullptr, iconName) : HICON();
        const int iconSize = picture ? GetSystemMetrics(SM_CXICON) : 0;
        const int textLeft = kMargin + (picture ? iconSize + kMargin : 0);
        HDC screen = ::Velmora::GetDC(HWND());
        // Measured with the font the label will use; with another one the label would wrap
        // differently from the room made for it.
        const HGDIOBJ old = ::Velmora::SelectObject(screen, HGDIOBJ(font));
        // Text wraps at 480 pixels. DT_CALCRECT then replaces the rectangle with the real size, so
        // a short text makes a narrow box.
        RECT measure{0, 0, 480, 0};
        DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &measure,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ::Velmora::SelectObject(screen, old);
        ::Velmora::ReleaseDC(HWND(), screen);
        const int textWidth = measure.right - measure.left;
        const int textHeight = measure.bottom - measure.top;
        const int count = static_cast<int>(buttons.size());
        // The last button has no gap after it: two buttons take 2 * 88 - 8 = 168 pixels.
        const int buttonsWidth = count * (kButtonWidth + kButtonGap) - kButtonGap;
        const int band = std::max(iconSize, textHeight) + 2 * kMargin;
        painter.band = band;
        // The wider of the text and the button row decides. With an icon of 32, a text of 100 x 16
        // and two buttons, the text needs 60 + 100 + 14 = 174 and the buttons 168 + 28 = 196, so
        // the client is 196 wide. The band is 60 and the height 112.
        const int width = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
        const int height = band + kMargin + kButtonHeight + kMargin;

        CRect frame(0, 0, width, height);
        // The sizes so far are those of the client area; this adds the caption and borders.
        // Centring has to wait until the window has its final size.
        AdjustWindowRectEx(&frame, self->GetStyle(), FALSE, self->GetExStyle());
        self->SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER);
        self->CenterWindow();

        if (picture) {
            icon.Create(u"", WS_CHILD | WS_VISIBLE | SS_ICON,
                        CRect(kMargin, kMargin, kMargin + iconSize, kMargin + iconSize), self, 20);
            icon.SetIcon(picture);
        }
        const int textTop = (band - textHeight) / 2;
        // SS_NOPREFIX matches DT_NOPREFIX in the measuring, so an ampersand is shown as it is and
        // takes up the same room in both.
        label.Create(text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                     CRect(textLeft, textTop, textLeft + textWidth + 1, textTop + textHeight), self);
        label.SendMessage(WM_SETFONT, font.Value(), FALSE);
        int x = (width - buttonsWidth) / 2;
        const int top = band + kMargin;
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Each button is held by pointer because its window stays tied to the object's
            // address, which must not change when the vector grows.
            auto& button = controls.emplace_back(std::make_unique<TolvaneButton>());
            // The control's id is the answer itself, so BoxProcedure can end the box with the id
            // it receives. Only the first button opens a group, which lets the arrow keys move
            // among all of them.
            button->Create(
                buttons[i].text,
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? DWORD(WS_GROUP) : DWORD(0)),
                CRect(x, top, x + kButtonWidth, top + kButtonHeight), self, static_cast<UINT>(buttons[i].id));
            button->SendMessage(WM_SETFONT, font.Value(), FALSE);
            x += kButtonWidth + kButtonGap;
        }
        // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the end falls back to the last
        // button: MB_DEFBUTTON4 on two buttons gives min(3, 1) = 1. The list must hold at least
        // one button.
        const size_t chosen = std::min<size_t>((style & MB_DEFMASK) >> 8, buttons.size() - 1);
        SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons[chosen].id), 0);
        controls[chosen]->SetFocus();
    }
};

INT_PTR BoxProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer. Messages can arrive before that, which is
    // why the cases below test it.
    auto* box = reinterpret_cast<TolvaneBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        box = reinterpret_cast<TolvaneBox*>(lParam);
        // Stored before Lay, whose sizing and focus calls can send messages back into this
        // procedure.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        box->Lay(dialog);
        if (box->out) {
            *box->out = dialog;
        }
        // The answer can come after the box was closed in another way, so the function holds the
        // handle alone and checks that the window still exists.
        AnnounceBox(UiBoxInfo{dialog, u"TolvaneMessageBox", box->text, box->title, box->style},
                    [dialog](int answer) {
                        if (IsWindow(dialog)) {
                            EndDialog(dialog, answer);
                        }
                    });
        return FALSE; // the focus is set
    }
    case WM_ERASEBKGND: {
        if (!box) {
            return FALSE;
        }
        CRect client;
        GetClientRect(dialog, &client);
        box->painter.DrawClient(CDC::FromHandle(HDC(static_cast<uint32_t>(wParam))), client);
        // A dialog procedure's TRUE only means that the message was handled. The message's own
        // result, 1 for an erased background, has to be stored separately.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        SetBkMode(HDC(static_cast<uint32_t>(wParam)), TRANSPARENT);
        // For the colour messages the returned value is the brush itself. The null brush lets the
        // white band show behind the icon and the text.
        return static_cast<INT_PTR>(GetStockObject(NULL_BRUSH).Value());
    }
    case WM_COMMAND: {
        if (!box) {
            return FALSE;
        }
        const int id = LOWORD(wParam);
        // lParam carries the control's handle when a control sent the command and is 0 otherwise.
        // A cancel command without a handle is not matched with the buttons; it goes on to
        // EscapeAnswer, which can turn it into the answer 1 of a lone OK.
        const bool fromButton = lParam != 0 && HIWORD(wParam) == BN_CLICKED;
        for (const BoxButton& button : box->buttons) {
            if (button.id == id && (fromButton || id != IDCANCEL)) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
        if (id == IDCANCEL) {
            // Escape or the close button
            if (const int answer = EscapeAnswer(box->buttons)) {
                EndDialog(dialog, answer);
            }
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

int TolvaneMessageBox(const char16_t* text, const char16_t* title, UINT style, HWND* window, CWnd* owner) {
    // Cleared first, so the early return below also leaves the caller with null.
    if (window) {
        *window = HWND();
    }
    // No box is shown off the UI thread or without the common controls. The 0 returned then
    // differs from the answers 1 and 2.
    if (!IsUiRuntimeThread() || !InitCommonControls()) {
        return 0;
    }
    // The dialog keeps only a pointer to this local. That holds because the modal call returns
    // after the window is gone.
    TolvaneBox box;
    box.text = text ? text : u"";
    box.title = title ? title : u"";
    box.style = style;
    box.out = window;
    box.buttons = ButtonsOf(style);
    // an empty pop-up; WM_INITDIALOG lays it out in pixels
    std::vector<uint8_t> bytes;
    // Writes the low byte first, as the template is laid out in memory: put(0x1234, 2) appends
    // 0x34 and 0x12.
    auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : uint8_t{0});
        }
    };
    // The fields follow the fixed order of DLGTEMPLATE without padding: 4 + 4 + 2 bytes and seven
    // words of 2, 24 bytes in all. The style has no DS_SETFONT, so no font data may follow the
    // title.
    put(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 4);
    put(0, 4); // extended style
    put(0, 2); // no items
    for (int i = 0; i < 4 + 3; ++i) {
        put(0, 2); // place and size; no menu, the dialog class, no title
    }
    // Without an owner the application's main window takes that part and is disabled while the box
    // is open.
    CWnd* parent = owner ? owner : AfxGetMainWnd();
    const INT_PTR answer = DialogBoxIndirectParamW(
        nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), parent ? parent->m_hWnd : HWND(),
        BoxProcedure, reinterpret_cast<LPARAM>(&box));
    if (window) {
        *window = HWND();
    }
    // A dialog that could not be created gives -1, which callers see as 0, like the other
    // failures.
    return answer < 0 ? 0 : static_cast<int>(answer);
}

int TolvaneMessageBox(UINT textId, UINT titleId, UINT style, HWND* window, CWnd* owner) {
    CString text;
    text.LoadString(textId);
    CString title;
    // A title id of 0 means an empty title and is not looked up, while the text is loaded in
    // either case.
    if (titleId) {
        title.LoadString(titleId);
    }
    return TolvaneMessageBox(text, title, style, window, owner);
}

} // namespace Velmora
