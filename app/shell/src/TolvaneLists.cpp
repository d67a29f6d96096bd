// The framed list boxes, the check-box list control and the segmented progress bar.
#include "ReelcraftShell/TolvaneLists.h"

#include "ShellDrawing.h"

#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"

#include <algorithm>

namespace Velmora {
namespace {

constexpr int kCheckFrames = 4;
constexpr UINT kListItemBounds = 0;    // LVIR_BOUNDS
constexpr UINT kTextExpandTabs = 0x40; // kTextExpandTabs

// A position of the painter's range on a bar `width` wide (in floating point, toward zero).
int ScaleToBar(int position, int width, int span) {
    return static_cast<int>(static_cast<double>(position) * width / span);
}

} // namespace

// ---- framed list boxes ----

BEGIN_MESSAGE_MAP(TolvaneFramedListBox, CListBox)
ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, &TolvaneFramedListBox::OnDrawItemReflect)
ON_MESSAGE(WM_REFLECT_BASE + WM_MEASUREITEM, &TolvaneFramedListBox::OnMeasureItemReflect)
ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, &TolvaneFramedListBox::OnCtlColorReflect)
END_MESSAGE_MAP()

TolvaneFramedListBox::TolvaneFramedListBox() = default;
TolvaneFramedListBox::~TolvaneFramedListBox() = default;

void TolvaneFramedListBox::CreateBorder() {
    CWnd* parent = GetParent();
    if (!parent) {
        return;
    }
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const CRect places[4] = {CRect(l - 1, t - 1, l, b + 1), CRect(l - 1, t - 1, r + 1, t),
                             CRect(r, t - 1, r + 1, b + 1), CRect(l - 1, b, r + 1, b + 1)};
    for (int side = 0; side < 4; ++side) {
        if (!m_edges[side].m_hWnd) {
            m_edges[side].Create(u"", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, places[side], parent,
                                 static_cast<UINT>(100 + side));
        }
    }
    m_scrollHook.HookWindow(this);
}

LRESULT TolvaneFramedListBox::OnDrawItemReflect(WPARAM, LPARAM lParam) {
    DrawListItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}

LRESULT TolvaneFramedListBox::OnMeasureItemReflect(WPARAM, LPARAM lParam) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(ItemHeight());
    return TRUE;
}

// The system list box fills its face with its colour brush when it paints; a hollow one leaves the face
// to WM_ERASEBKGND, as the look wants it.
LRESULT TolvaneFramedListBox::OnCtlColorReflect(WPARAM, LPARAM) {
    return static_cast<LRESULT>(GetStockObject(NULL_BRUSH).Value());
}

CString TolvaneFramedListBox::ItemText(int index) const {
    CString text;
    GetText(index, text);
    return text;
}

BEGIN_MESSAGE_MAP(TolvaneListBoxEx, TolvaneFramedListBox)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void TolvaneListBoxEx::CreateBorder() {
    TolvaneFramedListBox::CreateBorder();
    SendMessage(LB_SETITEMHEIGHT, 0, kItemHeight);
}

BOOL TolvaneListBoxEx::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, (GetStyle() & WS_DISABLED) ? Tolvane::kDisabledBack : Tolvane::kWhite);
    return TRUE;
}

void TolvaneListBoxEx::DrawListItem(DRAWITEMSTRUCT* item) {
    if (static_cast<int>(item->itemID) < 0) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect row = item->rcItem;
    const CString text = ItemText(static_cast<int>(item->itemID));
    CRect place(18, row.top, row.right - 1, row.bottom);
    dc->DrawText(text, &place, DT_CALCRECT | kTextExpandTabs | DT_WORDBREAK);
    const int height = place.Height();
    place = CRect(18, row.top + (row.Height() - height) / 2, row.right - 1,
                  row.top + (row.Height() - height) / 2 + height);
    COLORREF back = Tolvane::kWhite;
    COLORREF ink = RGB(0, 0, 0);
    if (item->itemState & ODS_DISABLED) {
        back = Tolvane::kDisabledBack;
        ink = Tolvane::kDisabledText;
    } else if (item->itemState & ODS_SELECTED) {
        back = Tolvane::kSelectedRow;
    }
    dc->FillSolidRect(&row, back);
    dc->FillSolidRect(5, row.top + 14, 7, 7, Tolvane::kLine);
    DrawShellText(dc, text, place, kTextExpandTabs | DT_WORDBREAK, ink);
}

BEGIN_MESSAGE_MAP(TolvaneListBoxHasString, TolvaneFramedListBox)
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

BOOL TolvaneListBoxHasString::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (GetStyle() & WS_DISABLED) {
        dc->FillSolidRect(&client, Tolvane::kDisabledBack);
        return TRUE;
    }
    const int height = std::max(1, static_cast<int>(SendMessage(LB_GETITEMHEIGHT)));
    bool white = (SendMessage(LB_GETTOPINDEX) % 2) != 0;
    for (int top = client.top; top < client.bottom; top += height) {
        dc->FillSolidRect(client.left, top, client.Width(), std::min<int>(height, client.bottom - top),
                          white ? Tolvane::kWhite : Tolvane::kEvenRow);
        white = !white;
    }
    return TRUE;
}

void TolvaneListBoxHasString::DrawListItem(DRAWITEMSTRUCT* item) {
    if (static_cast<int>(item->itemID) < 0) {
        return;
    }
    CDC* dc = CDC::FromHandle(item->hDC);
    const CRect row = item->rcItem;
    COLORREF back = (item->itemID % 2) ? Tolvane::kWhite : Tolvane::kEvenRow;
    COLORREF ink = RGB(0, 0, 0);
    if (item->itemState & ODS_DISABLED) {
        back = Tolvane::kDisabledBack;
        ink = Tolvane::kDisabledText;
    } else if ((item->itemState & ODS_SELECTED) && !(GetStyle() & LBS_NOSEL)) {
        back = Tolvane::kSelectedRow;
    }
    dc->FillSolidRect(&row, back);
    CRect place = row;
    place.left += 2;
    DrawShellText(dc, ItemText(static_cast<int>(item->itemID)), place,
                  DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER, ink);
}

void TolvaneListBoxHasString::OnEnable(BOOL enable) {
    Default();
    for (TolvaneEdge& edge : m_edges) {
        if (edge.m_hWnd) {
            edge.EnableWindow(enable);
        }
    }
    Invalidate();
}

void TolvaneListBoxHasString::OnShowWindow(BOOL show, UINT) {
    Default();
    for (TolvaneEdge& edge : m_edges) {
        if (edge.m_hWnd) {
            edge.ShowWindow(show ? SW_SHOW : SW_HIDE);
        }
    }
}

// ---- check-box list control ----

BEGIN_MESSAGE_MAP(TolvaneListCtrlEx, TolvaneListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

TolvaneListCtrlEx::TolvaneListCtrlEx() : m_check(LoadShellPicture<TImagePNG>(kCheckPictureId)) {}

TolvaneListCtrlEx::~TolvaneListCtrlEx() = default;

CRect TolvaneListCtrlEx::CheckSquare(int index) const {
    CRect bounds;
    if (index < 0 || !GetItemRect(index, &bounds, kListItemBounds)) {
        return CRect();
    }
    CRect square(bounds.left, bounds.top, bounds.left + bounds.Height(), bounds.bottom);
    square.DeflateRect(1, 1);
    return square;
}

bool TolvaneListCtrlEx::ToggleAt(CPoint point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int index = static_cast<int>(SendMessage(LVM_HITTEST, 0, AfxLParam(&hit)));
    if (index < 0 || !(GetExtendedStyle() & LVS_EX_CHECKBOXES) || !CheckSquare(index).PtInRect(point)) {
        return false;
    }
    const BOOL checked = !GetCheck(index);
    SetCheck(index, checked);
    if (CWnd* parent = GetParent()) {
        parent->PostMessage(Reelcraft::WM_LIST_CHECK_CHANGED, static_cast<WPARAM>(index), checked ? 1 : 0);
    }
    return true;
}

// The click reaches the system list (selection, NM_CLICK to the parent) unless it toggled a check box.
// The system list toggles a box of its own under the pointer; only the square decides here, so its
// change is undone.
void TolvaneListCtrlEx::OnLButtonDown(UINT flags, CPoint point) {
    if (ToggleAt(point)) {
        return;
    }
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int index = static_cast<int>(SendMessage(LVM_HITTEST, 0, AfxLParam(&hit)));
    const BOOL before = index >= 0 ? GetCheck(index) : FALSE;
    TolvaneListCtrl::OnLButtonDown(flags, point);
    if (index >= 0 && GetCheck(index) != before) {
        SetCheck(index, before);
    }
}

void TolvaneListCtrlEx::OnLButtonDblClk(UINT flags, CPoint point) {
    if (!ToggleAt(point)) {
        TolvaneListCtrl::OnLButtonDblClk(flags, point);
    }
}

void TolvaneListCtrlEx::DrawItem(DRAWITEMSTRUCT* item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect client;
    GetClientRect(&client);
    CRect row = item->rcItem;
    row.right = std::max<LONG>(row.right, client.right);
    const int index = static_cast<int>(item->itemID);
    COLORREF back = (index % 2) ? Tolvane::kWhite : Tolvane::kEvenRow;
    COLORREF ink = RGB(0, 0, 0);
    if (GetStyle() & WS_DISABLED) {
        back = Tolvane::kDisabledBack;
        ink = Tolvane::kDisabledText;
    } else if (item->itemState & ODS_SELECTED) {
        back = Tolvane::kSelectedRow;
    }
    dc->FillSolidRect(&row, back);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldInk = dc->SetTextColor(ink);
    int columns = 1;
    if (HWND header(static_cast<uint32_t>(SendMessage(LVM_GETHEADER))); header) {
        columns = std::max(1, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)));
    }
    const bool checks = (GetExtendedStyle() & LVS_EX_CHECKBOXES) && m_check && m_check->IsValid();
    int left = item->rcItem.left;
    for (int column = 0; column < columns; ++column) {
        int width = static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
        if (columns == 1 && width <= 0) {
            width = row.right - left;
        }
        CRect cell(left, row.top, left + width, row.bottom);
        left += width;
        if (column == 0 && checks) {
            const int frameHeight = m_check->GetHeight() / kCheckFrames;
            TImage box;
            if (box.Create(m_check->GetWidth(), frameHeight, 24) && box.GetDC() != HDC{}) {
                const RECT all{0, 0, box.GetWidth(), frameHeight};
                CDC::FromHandle(box.GetDC())->FillSolidRect(&all, back);
                const int frame = GetCheck(index) ? 2 : 0;
                TAlphaBlend::BltAlpha(&box, 0, 0, box.GetWidth(), frameHeight, m_check.get(), 0,
                                      frame * frameHeight);
                box.Blt(dc->m_hDC, item->rcItem.left + 1,
                        item->rcItem.top +
                            (static_cast<int>(item->rcItem.bottom - item->rcItem.top) - frameHeight) / 2,
                        SRCCOPY);
            }
            cell.left = item->rcItem.left + m_check->GetWidth() + 2;
        }
        if (cell.right <= cell.left) {
            continue;
        }
        dc->DrawText(GetItemText(index, column), &cell, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    dc->SetTextColor(oldInk);
    dc->SetBkMode(oldMode);
}

// ---- segmented progress bar ----

TolvaneProgressPainterEx::TolvaneProgressPainterEx() : m_band(LoadShellPicture<TImageBMP>(kBandPictureId)) {
    if (m_band) {
        m_band->SetNoHandleMode(1);
    }
}

TolvaneProgressPainterEx::~TolvaneProgressPainterEx() = default;

void TolvaneProgressPainterEx::DrawBackGround(CDC* dc, const CRect& client) {
    TolvaneProgressPainter::DrawBackGround(dc, client);
    m_barWidth = client.Width();
}

void TolvaneProgressPainterEx::DrawHorizontalSmoothBar(CDC* dc, const CRect& bar) {
    m_lastBar = bar;
    const int width = m_barWidth;
    const int span = m_high - m_low;
    int shade = span > 0 ? ScaleToBar(m_shadePos, width, span) : 0;
    shade = std::max(0, std::min<int>(shade, width - bar.left));
    if (shade > 0) {
        CBrush brush(Tolvane::kShade);
        CBrush* oldBrush = dc->SelectObject(&brush);
        const HGDIOBJ oldPen = dc->SelectStockObject(NULL_PEN);
        dc->Rectangle(bar.left, bar.top, bar.left + shade, bar.bottom);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    TolvaneProgressPainter::DrawHorizontalSmoothBar(dc, bar);
    int band = span > 0 ? ScaleToBar(m_imagePos, width, span) : 0;
    band = std::max(0, std::min<int>(band, width - bar.left));
    if (m_band && m_band->IsValid() && band > 0) {
        m_band->Stretch(dc->m_hDC, bar.left, bar.top, band, bar.Height(), SRCCOPY);
    }
    if (span > 0) {
        for (const int mark : m_marks) {
            const int x = ScaleToBar(mark, width, span) + 1;
            dc->FillSolidRect(x, bar.top, 1, bar.Height(), RGB(0, 0, 0));
        }
    }
}

void TolvaneProgressPainterEx::SetMarkCount(int count) {
    m_marks.resize(static_cast<size_t>(std::max(0, count)), 0);
}

void TolvaneProgressPainterEx::SetMark(int index, int position) {
    if (index >= 0 && index < GetMarkCount()) {
        m_marks[static_cast<size_t>(index)] = position;
    }
}

int TolvaneProgressPainterEx::GetMark(int index) const {
    return index >= 0 && index < GetMarkCount() ? m_marks[static_cast<size_t>(index)] : 0;
}

void TolvaneProgressPainterEx::SetRange(int low, int high) {
    m_low = low;
    m_high = high;
}

void TolvaneProgressPainterEx::Reset() {
    m_lastBar = CRect();
    m_shadePos = 0;
    m_imagePos = 0;
    m_barWidth = 0;
    m_marks.clear();
}

TolvaneProgressCtrlEx::TolvaneProgressCtrlEx() {
    AbstractProgressCtrl::SetPainter(&m_painter);
}

void TolvaneProgressCtrlEx::SetRange(int low, int high) {
    if (m_hWnd) {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(low, high));
    }
    m_painter.SetRange(low, high);
}

} // namespace Velmora
