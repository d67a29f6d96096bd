// The typed items (check box, combo box with its drop-down list, slider) and the hook modules that
// keep a child window at an item's place, hold an item's text and change its anchoring.
#include "Items/ItemControls.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"

#include <algorithm>

namespace Velmora {

namespace {

// The text stays on one line, centred vertically, with a long text cut by an ellipsis. DT_NOPREFIX
// keeps an ampersand in a caption or string as a plain character instead of an underline mark.
constexpr UINT kTypedTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
// Drawing the rows, finding the row under the pointer and sizing the list all use this height, so
// the three agree only as long as each takes it from here.
constexpr int kComboRowHeight = 20;

// A one-pixel frame of `colour` round `rect`, inside `clip`.
void FrameTypedRect(CRDib* dib, const CRect& rect, const CRect& clip, COLORREF colour) {
    // Right and bottom lie outside a rectangle, so the last painted column and row are right - 1
    // and bottom - 1. The corners belong to two edges and are filled twice with the same colour.
    const CRect edges[] = {CRect(rect.left, rect.top, rect.right, rect.top + 1),
                           CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom),
                           CRect(rect.left, rect.top, rect.left + 1, rect.bottom),
                           CRect(rect.right - 1, rect.top, rect.right, rect.bottom)};
    for (const CRect& edge : edges) {
        CRect inside;
        if (inside.IntersectRect(edge, clip)) {
            dib->FillRect(inside, colour);
        }
    }
}

// The drop-down list of a combo box: its strings in rows, over every other item of the window.
class CComboDropDown : public CItem {
public:
    // The list keeps no strings of its own and reads them from the combo box at each draw, so it
    // needs the combo box alive. The combo box closes the list in its destructor for that reason.
    explicit CComboDropDown(CItemComboBox* combo) : m_combo(combo) {}
    void OnDraw(CRDib* dib, const CRect& item, const CRect& clip) override {
        dib->FillRect(clip, RGB(255, 255, 255));
        for (int i = 0; i < m_combo->GetStringNumber(); ++i) {
            // One pixel on each side is left for the frame. With item.top at 100, row 0 covers 101
            // to 121 and row 1 covers 121 to 141.
            CRect row(item.left + 1, item.top + 1 + i * kComboRowHeight, item.right - 1,
                      item.top + 1 + (i + 1) * kComboRowHeight);
            CRect inside;
            if (!inside.IntersectRect(row, clip)) {
                continue;
            }
            if (i == m_combo->GetSelectedIndex()) {
                dib->FillRect(inside, ITEMLIST_SELECTED);
            }
            // The inset comes after `inside` was taken, so the selection colour fills the full row
            // width while the text starts four pixels in.
            row.DeflateRect(4, 0);
            CItemTextBox::DrawItemText(*this, dib, row, inside, kTypedTextFormat, m_combo->GetString(i));
        }
        FrameTypedRect(dib, item, clip, ITEMLIST_LINE);
    }
    void OnLButtonUp(CPoint point) override {
        // The point is relative to the list, and the 1 taken off is the frame. y = 20 gives 19 /
        // 20 = row 0, and y = 21 gives row 1. With three strings the list is 62 high, so y = 61 on
        // the bottom frame gives 3, which is no row, and the list closes without a choice.
        const int index = (point.y - 1) / kComboRowHeight;
        // The combo box ends this list.
        m_combo->OnDropDownChosen(index >= 0 && index < m_combo->GetStringNumber() ? index : -2);
    }
    // A press anywhere else closes the list (it holds the key focus while it is open).
    void OnKillKeyFocus() override { m_combo->OnDropDownChosen(-3); }
    // Escape closes it too.
    BOOL OnKeyDown(UINT key) override {
        if (key != VK_ESCAPE) {
            return FALSE;
        }
        // The code -2 closes without a choice and, unlike -3, leaves no mark that a press closed
        // the list. The call ends this list, so nothing of it is used afterwards.
        m_combo->OnDropDownChosen(-2);
        return TRUE;
    }

private:
    CItemComboBox* m_combo;
};

} // namespace

// Redraws on a real change but fires no event; CheckChanged comes from a click alone. Code that
// sets the check therefore does not hear itself.
void CItemCheckBox::SetCheck(BOOL check) {
    // Any nonzero value becomes TRUE first, so SetCheck(2) on a checked box compares equal and
    // does nothing.
    check = check ? TRUE : FALSE;
    if (check != m_check) {
        m_check = check;
        UpdateItem();
    }
}

void CItemCheckBox::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CItem::OnDraw(dib, item, clip);
    const bool disabled = GetItemState() == ITEMSTATE_DISABLED;
    // The box is a square of at most 13 pixels, centred vertically. In an item 20 high it starts
    // (20 - 13) / 2 = 3 pixels down; in an item lower than 13 it shrinks to the item's height.
    const int side = std::min<int>(13, item.Height());
    CRect box(item.left, item.top + (item.Height() - side) / 2, item.left + side,
              item.top + (item.Height() - side) / 2 + side);
    CRect inside;
    if (inside.IntersectRect(box, clip)) {
        dib->FillRect(inside, disabled ? ITEMLIST_DISABLED_BACK : RGB(255, 255, 255));
    }
    FrameTypedRect(dib, box, clip, ITEMLIST_LINE);
    if (m_check) {
        // A tick of two strokes, two pixels thick.
        const COLORREF tick = disabled ? ITEMLIST_DISABLED_TEXT : RGB(32, 32, 32);
        const int x0 = box.left + 3;
        const int y0 = box.top + side / 2;
        // With side 13 there are seven columns. The offsets from y0 run 0, 1, 2 on the short
        // stroke and then 1, 0, -1, -2 on the long one, so the third column is the lowest point. A
        // box of six pixels or less gets no tick.
        for (int i = 0; i < side - 6; ++i) {
            const int x = x0 + i;
            const int y = i < 3 ? y0 + i : y0 + 2 - (i - 2);
            CRect dot(x, y - 1, x + 1, y + 1);
            if (inside.IntersectRect(dot, clip)) {
                dib->FillRect(inside, tick);
            }
        }
    }
    CRect text = item;
    text.left = box.right + 5;
    CItemTextBox::DrawItemText(*this, dib, text, clip, kTypedTextFormat);
}

// The state changes before the event goes out, so a listener that asks for the check gets the new
// value. Firing comes last because a listener may end the item.
void CItemCheckBox::OnLButtonUp(CPoint point) {
    SetCheck(!m_check);
    FireEvent(u"CheckChanged", point);
}

// The list is a child of the root item, not of the combo box, so it would not end along with it
// and would be left pointing at a combo box that is gone.
CItemComboBox::~CItemComboBox() {
    ShowDropDown(FALSE);
}

// The open list draws from these strings, so it closes before they are cleared. The selection
// falls back to -1, meaning none, without a SelectChanged event.
void CItemComboBox::DeleteStringAll() {
    ShowDropDown(FALSE);
    m_strings.clear();
    m_selected = -1;
    UpdateItem();
}

// Returns the new string's index. A null text is stored as an empty string, and equal texts are
// kept as separate entries.
int CItemComboBox::AddString(LPCTSTR text, DWORD_PTR data) {
    m_strings.push_back(Entry{CString(text ? text : u""), data});
    return GetStringNumber() - 1;
}

// -1 is accepted and clears the selection. Any other index outside the strings is refused and the
// old selection stays. No event is fired here, so selecting from code is silent.
BOOL CItemComboBox::SelectString(int index) {
    if (index < -1 || index >= GetStringNumber()) {
        return FALSE;
    }
    m_selected = index;
    UpdateItem();
    return TRUE;
}

// An index outside the strings gives an empty text, which lets OnDraw pass m_selected even while
// it is -1.
CString CItemComboBox::GetString(int index) const {
    return index >= 0 && index < GetStringNumber() ? m_strings[static_cast<size_t>(index)].text : CString();
}

// The 0 for an index outside the strings looks the same as a string stored with data 0, so check
// the index where that matters.
DWORD_PTR CItemComboBox::GetStringData(int index) const {
    return index >= 0 && index < GetStringNumber() ? m_strings[static_cast<size_t>(index)].data : 0;
}

// The list can end by other ways than ShowDropDown, for example together with the root item. The
// pointer is therefore checked against the live items before it is followed.
BOOL CItemComboBox::IsDroppedDown() const {
    return m_dropDown != nullptr && CItem::IsLiveItem(m_dropDown);
}

void CItemComboBox::ShowDropDown(BOOL show) {
    if (!show) {
        if (IsDroppedDown()) {
            m_dropDown->Destroy();
        }
        m_dropDown = nullptr;
        return;
    }
    CItemsWnd* window = GetItemsWnd();
    // Opening an open list does nothing, and a combo box without strings or outside a window does
    // not open at all.
    if (IsDroppedDown() || window == nullptr || m_strings.empty()) {
        return;
    }
    // Below the box (above it when there is no room below), over every other item of the window.
    const CRect box = GetRectResult();
    // The 2 is the frame above and below the rows: three strings give 3 * 20 + 2 = 62.
    const int height = GetStringNumber() * kComboRowHeight + 2;
    CRect list(box.left, box.bottom, box.right, box.bottom + height);
    const CRect area = window->GetRootItem()->GetRect();
    // In a root 200 high, a box from 150 to 170 with a 62-pixel list would reach 232, so the list
    // goes above, from 88 to 150. When it fits neither below nor above, it stays below and runs
    // past the edge.
    if (list.bottom > area.bottom && box.top - height >= 0) {
        list = CRect(box.left, box.top - height, box.right, box.top);
    }
    auto* dropDown = new CComboDropDown(this);
    dropDown->SetLogfont(GetLogfont());
    dropDown->SetZOrderLevel(0x7FFF);
    dropDown->SetRect(list);
    dropDown->Create(window->GetRootItem());
    // The pointer is stored before the key focus moves, so a focus loss that comes back through
    // OnDropDownChosen finds the list and can close it.
    m_dropDown = dropDown;
    dropDown->TakeKeyFocus();
}

// Takes the list's outcome: a string's index, -2 for closing without a choice, or -3 for a lost
// key focus.
void CItemComboBox::OnDropDownChosen(int index) {
    // -3: closed by a press elsewhere; a press on the box itself must not open it again at once.
    m_closedByPress = index == -3 && IsMouseInRect();
    // The list closes before the event goes out, so a SelectChanged listener finds it gone.
    // Choosing the string that is already selected closes the list and fires nothing.
    ShowDropDown(FALSE);
    if (index >= 0 && index != m_selected) {
        SelectString(index);
        FireEvent(u"SelectChanged", CPoint(0, 0));
    }
}

// The list hangs under the root item and would stay on screen when the combo box is hidden, so it
// is closed here.
void CItemComboBox::OnChangedVisible() {
    CItem::OnChangedVisible();
    if (!IsVisible()) {
        ShowDropDown(FALSE);
    }
}

// A press on the box while the list is open first takes the key focus, which closes the list with
// -3 and sets m_closedByPress. This press then leaves m_openOnRelease false, so its release does
// not open the list again. The mark is used up here, and the next click opens as usual.
void CItemComboBox::OnLButtonDown(CPoint) {
    m_openOnRelease = !m_closedByPress;
    m_closedByPress = false;
}

void CItemComboBox::OnLButtonDblClk(CPoint point) {
    // Quick clicks on the box open and close it as single ones do.
    OnLButtonDown(point);
}

void CItemComboBox::OnLButtonUp(CPoint) {
    if (m_openOnRelease) {
        ShowDropDown(!IsDroppedDown());
    }
    // Each press allows one release to act; a release without a press on this box before it does
    // nothing.
    m_openOnRelease = false;
}

void CItemComboBox::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    const bool disabled = GetItemState() == ITEMSTATE_DISABLED;
    // An item without a fill colour of its own gets a white field.
    const COLORREF fill = GetFillColor() == ITEM_NOCOLOR ? RGB(255, 255, 255) : GetFillColor();
    dib->FillRect(clip, disabled ? ITEMLIST_DISABLED_BACK : fill);
    FrameTypedRect(dib, item, clip, ITEMLIST_LINE);
    // The arrow box at the right: a downward triangle.
    const int side = std::min<int>(item.Height(), 18);
    CRect arrow(item.right - side, item.top, item.right, item.bottom);
    FrameTypedRect(dib, arrow, clip, ITEMLIST_LINE);
    const COLORREF mark = disabled ? ITEMLIST_DISABLED_TEXT : RGB(48, 48, 48);
    const int cx = arrow.left + arrow.Width() / 2;
    const int cy = arrow.top + arrow.Height() / 2 - 2;
    // The four lines are 7, 5, 3 and 1 pixels wide, each one pixel shorter at both ends than the
    // line above.
    for (int row = 0; row < 4; ++row) {
        CRect line(cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1);
        CRect inside;
        if (inside.IntersectRect(line, clip)) {
            dib->FillRect(inside, mark);
        }
    }
    CRect text(item.left + 4, item.top, arrow.left - 2, item.bottom);
    CItemTextBox::DrawItemText(*this, dib, text, clip, kTypedTextFormat, GetString(m_selected));
}

// The ends may come in either order: SetRange(10, 0) gives 0 to 10. SetPos then pulls the present
// position into the new range, without an event.
void CItemSlider::SetRange(int minimum, int maximum) {
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
    SetPos(m_pos);
}

void CItemSlider::GetRange(int& minimum, int& maximum) const {
    minimum = m_min;
    maximum = m_max;
}

// The clamp relies on m_min not being above m_max, which SetRange keeps. PositionChanged is fired
// by PosFromPoint, not here, so setting the position from code is silent.
void CItemSlider::SetPos(int position) {
    position = std::max(m_min, std::min(m_max, position));
    if (position != m_pos) {
        m_pos = position;
        UpdateItem();
    }
}

void CItemSlider::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CItem::OnDraw(dib, item, clip);
    const bool disabled = GetItemState() == ITEMSTATE_DISABLED;
    // PosFromPoint uses the same thumb width; change both together, or the knob will no longer
    // land under the pointer.
    const int thumb = 8;
    const int cy = item.top + item.Height() / 2;
    // Half a thumb is left free at each end, so the knob stays within the item at both the lowest
    // and the highest position.
    const CRect channel(item.left + thumb / 2, cy - 2, item.right - thumb / 2, cy + 2);
    CRect inside;
    if (inside.IntersectRect(channel, clip)) {
        dib->FillRect(inside, disabled ? ITEMLIST_DISABLED_BACK : RGB(200, 204, 208));
    }
    // A range with equal ends would divide by zero; with a span of 1 the knob rests at the left.
    // In a 100-pixel channel with a range of 0 to 50, position 20 puts it 20 * 100 / 50 = 40
    // pixels in. The product is taken in 64 bits so a large range does not overflow it.
    const int span = std::max(1, m_max - m_min);
    const int x =
        channel.left + static_cast<int>(static_cast<long long>(m_pos - m_min) * channel.Width() / span);
    CRect filled(channel.left, channel.top, x, channel.bottom);
    if (inside.IntersectRect(filled, clip)) {
        dib->FillRect(inside, disabled ? ITEMLIST_DISABLED_TEXT : RGB(60, 130, 200));
    }
    CRect knob(x - thumb / 2, item.top + 2, x + thumb / 2, item.bottom - 2);
    if (inside.IntersectRect(knob, clip)) {
        dib->FillRect(inside, disabled ? ITEMLIST_DISABLED_BACK : RGB(245, 245, 245));
    }
    FrameTypedRect(dib, knob, clip, ITEMLIST_LINE);
}

// The reverse of the drawing, rounded to the nearest position. In an item 108 wide with a range of
// 0 to 50, x = 43 gives offset 39, and (39 * 50 + 50) / 100 = 20. Points past either end count as
// that end, and an item narrower than the thumb still gets a width of 1 to divide by.
void CItemSlider::PosFromPoint(CPoint point) {
    const int thumb = 8;
    const int width = std::max(1, static_cast<int>(GetSize().cx) - thumb);
    const int offset = std::max(0, std::min(width, static_cast<int>(point.x) - thumb / 2));
    const int before = m_pos;
    SetPos(m_min + static_cast<int>((static_cast<long long>(offset) * (m_max - m_min) + width / 2) / width));
    // Compared after the clamp, so dragging within one position or beyond an end fires nothing.
    if (m_pos != before) {
        FireEvent(u"PositionChanged", point);
    }
}

void CItemSlider::OnLButtonDown(CPoint point) {
    PosFromPoint(point);
}

void CItemSlider::OnMouseMove(CPoint point) {
    // The knob follows the pointer only while the item is pressed; a pointer merely passing over
    // leaves it alone.
    if (GetItemState() == ITEMSTATE_PRESSED) {
        PosFromPoint(point);
    }
}

CIIWindow::CIIWindow() : CItemHookModule(GetModuleName()) {}
CIIWindow::~CIIWindow() = default;

// An item gets one such module: a second call returns the first, with the window it already holds.
// A null item gives null.
CIIWindow* CIIWindow::CreateModule(CItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<CIIWindow*>(item->GetHookModule(GetModuleName()))) {
        return existing;
    }
    auto* module = static_cast<CIIWindow*>(item->AddHookModule(std::make_unique<CIIWindow>()));
    // The constructor takes no item, so until this line the module has none and RefreshWindow
    // would return early.
    module->m_item = item;
    return module;
}

void CIIWindow::SetWindow(HWND window) {
    m_window = window;
    RefreshWindow();
}

void CIIWindow::RefreshWindow() {
    // The window belongs to someone else and may have been destroyed meanwhile, so its handle is
    // tested at each refresh.
    if (m_window == HWND() || !IsWindow(m_window) || m_item == nullptr) {
        return;
    }
    CItemsWnd* items = m_item->GetItemsWnd();
    if (items == nullptr || items->GetSafeHwnd() == HWND()) {
        return;
    }
    // The item's rectangle in the items window, in the coordinates of the window's own parent.
    CRect rect = m_item->GetRectResult();
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    // MoveWindow wants a child's place in its parent's coordinates, and the parent need not be the
    // items window. With a null parent MapWindowPoints gives screen coordinates, as a top-level
    // window needs.
    const HWND parent = GetParent(m_window);
    MapWindowPoints(items->GetSafeHwnd(), parent, corners, 2);
    MoveWindow(m_window, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y,
               TRUE);
    // SW_SHOWNA shows the window without activating it, so moving or showing an item does not take
    // the focus from where the user is typing.
    ShowWindow(m_window, m_item->IsVisibleResult() ? SW_SHOWNA : SW_HIDE);
}

// Lets go of the handle only: the window is neither hidden nor destroyed and stays where the last
// refresh put it.
void CIIWindow::ReleaseWindow() {
    m_window = HWND();
}

void CIIWindow::OnItemPlaceChanged(CItem*) {
    RefreshWindow();
}

CIITextBox::CIITextBox() : CItemHookModule(GetModuleName()) {}

// The module stores no text; SetText and GetText pass through to the item, so text set on the item
// directly is seen here too. As with CIIWindow, a second call returns the module already there.
CIITextBox* CIITextBox::CreateModule(CItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    if (CIITextBox* existing = GetModule(item)) {
        return existing;
    }
    auto* module = static_cast<CIITextBox*>(item->AddHookModule(std::make_unique<CIITextBox>()));
    module->m_item = item;
    return module;
}

CIITextBox* CIITextBox::GetModule(CItem* item) {
    return item != nullptr ? dynamic_cast<CIITextBox*>(item->GetHookModule(GetModuleName())) : nullptr;
}

void CIITextBox::SetText(LPCTSTR text) {
    if (m_item != nullptr) {
        m_item->SetText(text);
    }
}

CString CIITextBox::GetText() const {
    return m_item != nullptr ? m_item->GetText() : CString();
}

// The setting is the item's own anchor and nothing is kept beside it. A null item gives 0, the
// same as an item with no anchor bits.
unsigned CIIAutoRearrange::GetSetting(const CItem* item) {
    return item != nullptr ? item->GetAnchor() : 0;
}

void CIIAutoRearrange::SetSetting(CItem* item, unsigned anchor) {
    if (item != nullptr) {
        // Bits other than the four sides are dropped, so a caller may pass a value that carries
        // further flags.
        item->SetAnchor(anchor & (ITEMANCHOR_LEFT | ITEMANCHOR_TOP | ITEMANCHOR_RIGHT | ITEMANCHOR_BOTTOM));
    }
}

} // namespace Velmora
