/*
 * Extends the stock items with variants that a scene configures: buttons with a face per mode,
 * list views with margins, a text box with hint and caret, a hosted menu bar, and items with mouse
 * handling of their own. Constructors register handlers by XML tag; during loading these fill
 * fields or create child items, which the later layout, drawing and input overrides use. Some
 * handlers keep the address of a node, which must stay valid as long as it is used. A child whose
 * Create fails is deleted by hand; a created one leaves through Destroy or Release.
 */
#include "ReelcraftShell/ExtendedItems.h"

#include "ReelcraftShell/FlatMenuBar.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cwchar>

namespace Velmora {

namespace {

// The value of CLEARTYPE_QUALITY for the lfQuality field of a GDI font description.
constexpr BYTE kItemClearTypeQuality = 5;

// The comparison is exact in case. A null name gives false, so the callers go on to ask their base
// class.
bool ItemNamedOneOf(LPCTSTR className, std::initializer_list<const char16_t*> names) {
    if (!className) {
        return false;
    }
    for (const char16_t* name : names) {
        if (CString(className) == name) {
            return true;
        }
    }
    return false;
}

// The blank holds four edge widths, not a rectangle. With (4, 0, 4, 0) a rectangle from 0 to 100
// shrinks to 4 to 96.
CRect ItemShrunkByBlank(CRect rect, const CRect& blank) {
    rect.left += blank.left;
    rect.top += blank.top;
    rect.right -= blank.right;
    rect.bottom -= blank.bottom;
    return rect;
}

} // namespace

// Reads exactly count whole numbers separated by commas, with blanks allowed around each. For
// count 2, "10, -5" gives 10 and -5, while "10" and "1,2,3" fail. On failure the first entries of
// values may already be overwritten, so callers use them only after true.
bool ReadNodeNumbers(const CNodeData& node, int* values, int count) {
    const std::u16string text = node.GetText().Str();
    size_t at = 0;
    for (int index = 0; index < count; ++index) {
        const size_t end = text.find(u',', at);
        // The comma must be missing at the last number and nowhere else. This one test catches
        // both too few and too many numbers.
        if ((end == std::u16string::npos) != (index == count - 1)) {
            return false;
        }
        std::u16string part = text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
        const auto first = part.find_first_not_of(u" \t");
        const auto last = part.find_last_not_of(u" \t");
        if (first == std::u16string::npos) {
            return false;
        }
        part = part.substr(first, last - first + 1);
        // Skips a sign; a sign with no digit after it is refused below.
        size_t digit = part[0] == u'-' || part[0] == u'+' ? 1 : 0;
        if (digit >= part.size()) {
            return false;
        }
        long value = 0;
        for (; digit < part.size(); ++digit) {
            // The limit is tested before the multiplication, so the largest possible value is
            // 1000000009, which still fits a 32-bit long.
            if (part[digit] < u'0' || part[digit] > u'9' || value > 100000000) {
                return false;
            }
            value = value * 10 + (part[digit] - u'0');
        }
        values[index] = static_cast<int>(part[0] == u'-' ? -value : value);
        at = end == std::u16string::npos ? text.size() : end + 1;
    }
    return true;
}

// ---- button with faces ----

RlqUxItemButtonEx::RlqUxItemButtonEx() {
    AddFormat(
        XMLFORMAT{u"ButtonIcon", [this](CNodeData& node) { ReadButtonIcon(node); }, XMLNODE_ELEMENT, {}});
}

void RlqUxItemButtonEx::GetClassNames(std::vector<CString>& names) {
    CUxItemButton::GetClassNames(names);
    names.emplace_back(u"RlqUxItemButtonEx");
}

BOOL RlqUxItemButtonEx::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxItemButtonEx"}) || CUxItemButton::ExistClassName(className);
}

// Gives null for a mode without a face. A null mode is looked up as the empty name, which
// ReadButtonIcon never stores.
CItem* RlqUxItemButtonEx::GetModeFace(LPCTSTR mode) const {
    const auto found = m_modeFaces.find(CString(mode ? mode : u""));
    return found == m_modeFaces.end() ? nullptr : found->second;
}

// A node without a name describes the default face and may come again, which reloads the same
// item. A named node adds the face for that mode; the first one wins and later duplicates are
// ignored.
void RlqUxItemButtonEx::ReadButtonIcon(CNodeData& node) {
    const CString name = node.GetAttributeString(u"name");
    if (name.IsEmpty()) {
        if (!m_default) {
            m_default = new CUxItemPlain();
            if (!m_default->Create(this)) {
                delete m_default;
                // Must be reset, since a later node tests this pointer to decide whether to create
                // the face.
                m_default = nullptr;
                return;
            }
        }
        m_default->XMLLoad(&node);
        // Faces let the pointer through, so that the button itself gets the mouse.
        m_default->SetAcceptMouseEvent(FALSE);
        // The default face sets the place for all faces, even when a named face was read before
        // it.
        m_faceRect = m_default->GetRect();
        m_default->SetVisible(TRUE);
        m_current = m_default;
        return;
    }
    if (m_modeFaces.count(name) != 0) {
        return;
    }
    auto* face = new CUxItemPlain();
    if (!face->Create(this)) {
        delete face;
        return;
    }
    face->XMLLoad(&node);
    face->SetAcceptMouseEvent(FALSE);
    // Named faces stay hidden until SwitchFace picks one.
    face->SetVisible(FALSE);
    // A named face supplies the shared place only while none is known.
    if (m_faceRect.IsRectEmpty()) {
        m_faceRect = face->GetRect();
    }
    m_modeFaces.emplace(name, face);
}

// The base handles the message first, so the new mode is in place when the face is chosen.
void RlqUxItemButtonEx::OnNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CUxItemButton::OnNotifyMessage(message, wParam, lParam);
    if (message == CUxAttachModeManager::GetMSGID_ModeChanged()) {
        SwitchFace();
    }
}

// A state change keeps the face and only moves or dims it.
void RlqUxItemButtonEx::OnChangeState() {
    CUxItemButton::OnChangeState();
    PlaceFace();
}

void RlqUxItemButtonEx::OnXMLLoadEnd() {}

// Shows the face of the current mode, or the default when the mode has none. Without either, no
// face is visible and m_current becomes null.
void RlqUxItemButtonEx::SwitchFace() {
    CItem* face = GetModeFace(GetItemMode());
    if (!face) {
        face = m_default;
    }
    if (face == m_current) {
        return;
    }
    if (m_current) {
        m_current->SetVisible(FALSE);
    }
    if (face) {
        face->SetVisible(TRUE);
    }
    m_current = face;
    // The new face has not followed earlier state changes, so it is placed for the present state
    // now.
    PlaceFace();
}

void RlqUxItemButtonEx::PlaceFace() {
    if (!m_current) {
        return;
    }
    const int state = GetItemState();
    // Works on a copy, so the pressed offset is not added again at each press. With an offset of
    // (1, 1) the face moves by one pixel and returns to m_faceRect on release.
    CRect place = m_faceRect;
    if (state == ITEMSTATE_PRESSED) {
        // The face moves together with the button's text, and stays put when there is no text
        // hook.
        if (CUxHookTextDraw* text = CUxHookTextDraw::GetModule(this)) {
            place.OffsetRect(text->GetOffset());
        }
    }
    m_current->SetRect(place);
    m_current->SetColorDepth(state == ITEMSTATE_DISABLED ? 30 : ITEM_COLORDEPTH_FULL);
}

// ---- list view with a margin ----

RlqUxItemListViewEx::RlqUxItemListViewEx() {
    AddFormat(XMLFORMAT{u"NewElement",
                        [this](CNodeData& node) {
                            // Only the address is kept, so the node must live as long as the list
                            // uses it.
                            m_elementNode = &node;
                            if (!node.IsCompiledXML()) {
                                // Loaded once here so that its problems are reported while the scene is read.
                                auto* check = new CUxItemPlain();
                                if (check->Create(this)) {
                                    check->XMLLoad(&node);
                                    check->Destroy();
                                } else {
                                    delete check;
                                }
                            }
                        },
                        XMLNODE_ELEMENT,
                        {}});
    AddFormat(XMLFORMAT{u"ListViewExTopLeftMargin",
                        [this](CNodeData& node) {
                            int values[2] = {0, 0};
                            if (ReadNodeNumbers(node, values, 2)) {
                                SetTopLeftMargin(values[0], values[1]);
                            } else {
                                // A malformed value is reported and the former margin stays.
                                node.Report(u"two numbers expected");
                            }
                        },
                        XMLNODE_VALUE,
                        {}});
    AddFormat(XMLFORMAT{u"ListElementsPerRow",
                        [this](CNodeData& node) {
                            int mode = 0;
                            int count = 0;
                            if (node.GetNumber(u"mode", mode) && node.GetNumber(u"count", count)) {
                                SetElementsPerRow(mode, count);
                            }
                        },
                        XMLNODE_ELEMENT,
                        {u"mode", u"count"}});
}

void RlqUxItemListViewEx::GetClassNames(std::vector<CString>& names) {
    CUxItemListView::GetClassNames(names);
    names.emplace_back(u"RlqUxItemListViewEx");
}

BOOL RlqUxItemListViewEx::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxItemListViewEx"}) || CUxItemListView::ExistClassName(className);
}

// The margin enters both the map size and the element places, so the items are refreshed at once.
void RlqUxItemListViewEx::SetTopLeftMargin(int x, int y) {
    m_marginX = x;
    m_marginY = y;
    RefreshItems();
}

// The mode indexes a two-entry array, so other values are ignored. The count is also kept here
// because CalcElementArrange reads it.
void RlqUxItemListViewEx::SetElementsPerRow(int mode, int count) {
    if (mode == 0 || mode == 1) {
        m_perRow[mode] = count;
        SetElementRowX(mode, count);
    }
}

CItemListViewElement* RlqUxItemListViewEx::NewListElement() {
    return new CUxItemListViewElement();
}

// Grows the map by the same margin that shifts the elements in CalcElementArrange. Without it the
// last row and column would reach past the map.
CSize RlqUxItemListViewEx::CalcNeedMapSize() {
    const CSize size = CUxItemListView::CalcNeedMapSize();
    return CSize(size.cx + m_marginX, size.cy + m_marginY);
}

// Places rects.size() elements starting with number first. In mode 1 with width 330, margin 10 and
// pitch 100 by 80 there are (330 - 10) / 100 = 3 columns. Element 4 is then in row 1, column 1;
// with an element margin of 10 its left edge is 100 + 10 + 5 = 115.
void RlqUxItemListViewEx::CalcElementArrange(int first, std::vector<CRect>& rects) {
    const CSize pitch = GetElementRectSizeAddMarign();
    const CSize size = GetElementRectSize();
    const CSize margin = GetElementRectMargin();
    int columns = 1;
    if (GetViewMode() == 1) {
        // A count set by the scene goes before one worked out from the width. Modes other than 1
        // keep a single column.
        if (m_perRow[1] > 0) {
            columns = m_perRow[1];
        } else if (pitch.cx > 0) {
            // A list narrower than one element still gets one column, since columns is a divisor
            // below.
            columns = std::max(1, (GetRect().Width() - m_marginX) / static_cast<int>(pitch.cx));
        }
    }
    for (size_t index = 0; index < rects.size(); ++index) {
        // Counts from the start of the list, so arranging a part gives the same places as
        // arranging the whole.
        const int n = first + static_cast<int>(index);
        const int left = (n % columns) * pitch.cx + m_marginX + margin.cx / 2;
        const int top = (n / columns) * pitch.cy + m_marginY + margin.cy / 2;
        // Elements without a width of their own take the full width of the list.
        const int width = size.cx > 0 ? size.cx : GetRect().Width();
        rects[index] = CRect(left, top, left + width, top + size.cy);
    }
}

// ---- opening-movie selection ----

void RlqUxGreatMenuOpeningSelectListViewElement::GetClassNames(std::vector<CString>& names) {
    CUxItemListViewElement::GetClassNames(names);
    names.emplace_back(u"RlqUxGreatMenuOpeningSelectListViewElement");
}

BOOL RlqUxGreatMenuOpeningSelectListViewElement::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxGreatMenuOpeningSelectListViewElement"}) ||
           CUxItemListViewElement::ExistClassName(className);
}

// Builds the new button completely before the old one is destroyed. If that fails, the previous
// button is returned untouched, so the caller can assign the result in every case.
RlqUxItemButtonEx* ReplaceTitlerIcon(CUxItemListViewElement& element, CNodeData* node,
                                     RlqUxItemButtonEx* previous) {
    auto* button = new (std::nothrow) RlqUxItemButtonEx();
    if (!button) {
        return previous;
    }
    if (!button->Create(&element)) {
        delete button;
        return previous;
    }
    button->AttachToStage(element.GetUxStage());
    // A start position of 16 by 16 pixels, set before XMLLoad so that the node can override it.
    button->SetRect(CRect(70, 50, 86, 66));
    if (node) {
        button->XMLLoad(node);
    }
    button->SetVisible(TRUE);
    // The old button may already have been destroyed elsewhere, hence the live check.
    if (previous && CItem::IsLiveItem(previous)) {
        previous->Destroy();
    }
    return button;
}

// Loads the node once on a throwaway button so that its problems show while the scene is read.
// Compiled XML is not tried. The flag picks the class, because only the extended button knows the
// "ButtonIcon" tag.
void CheckButtonTemplate(CItem* holder, CNodeData& node, bool extended) {
    if (node.IsCompiledXML() || holder == nullptr) {
        return;
    }
    CItem* check = extended ? static_cast<CItem*>(new RlqUxItemButtonEx()) : new CUxItemButton();
    if (check->Create(holder)) {
        check->XMLLoad(&node);
        check->Destroy();
    } else {
        delete check;
    }
}

void RlqUxGreatMenuOpeningSelectListViewElement::CreateChildButton(CNodeData* node) {
    m_childButton = ReplaceTitlerIcon(*this, node, m_childButton);
}

RlqUxGreatMenuOpeningSelectListView::RlqUxGreatMenuOpeningSelectListView() {
    AddFormat(XMLFORMAT{u"TitlerIcon",
                        [this](CNodeData& node) {
                            m_titlerIconNode = &node;
                            // The list itself holds the trial button when the element area does
                            // not exist yet.
                            CheckButtonTemplate(GetElementArea() ? GetElementArea() : this, node, false);
                        },
                        XMLNODE_ELEMENT,
                        {}});
    AddFormat(XMLFORMAT{
        u"TitlerIconVisible",
        [this](CNodeData& node) { m_titlerIconVisible = CString(node.GetText()).CompareNoCase(u"1") == 0; },
        XMLNODE_VALUE,
        {}});
}

// Adds the name RlqUxItemListViewEx as well, because the call above goes straight to
// CUxItemListView and would not report it. ExistClassName accepts the same two names.
void RlqUxGreatMenuOpeningSelectListView::GetClassNames(std::vector<CString>& names) {
    CUxItemListView::GetClassNames(names);
    names.emplace_back(u"RlqUxItemListViewEx");
    names.emplace_back(u"RlqUxGreatMenuOpeningSelectListView");
}

BOOL RlqUxGreatMenuOpeningSelectListView::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxItemListViewEx", u"RlqUxGreatMenuOpeningSelectListView"}) ||
           CUxItemListView::ExistClassName(className);
}

CItemListViewElement* RlqUxGreatMenuOpeningSelectListView::NewListElement() {
    return new RlqUxGreatMenuOpeningSelectListViewElement();
}

// ---- text box with a hint ----

RlqUxItemTextBoxEx::RlqUxItemTextBoxEx() {
    AddFormat(
        XMLFORMAT{u"ToUrgeString", [this](CNodeData& node) { m_hint = node.GetText(); }, XMLNODE_VALUE, {}});
    // Makes a handler that writes into the given member. It holds a reference, so it must not
    // outlive this item. A malformed value is reported and leaves the colour as it was.
    const auto colour = [](COLORREF& into) {
        return [&into](CNodeData& node) {
            int values[3] = {0, 0, 0};
            if (ReadNodeNumbers(node, values, 3)) {
                // The casts keep the low byte only, so 256 becomes 0.
                into = RGB(static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                           static_cast<uint8_t>(values[2]));
            } else {
                node.Report(u"three numbers expected");
            }
        };
    };
    AddFormat(XMLFORMAT{u"ToUrgeStringColor", colour(m_hintColor), XMLNODE_VALUE, {}});
    AddFormat(XMLFORMAT{u"ToUrgeStringDisableColor", colour(m_hintDisabledColor), XMLNODE_VALUE, {}});
    // The typed text keeps off the box's edges.
    SetTextDrawBlank(CRect(4, 0, 4, 0));
}

void RlqUxItemTextBoxEx::GetClassNames(std::vector<CString>& names) {
    CUxItemTextBox::GetClassNames(names);
    names.emplace_back(u"RlqUxItemTextBoxEx");
}

BOOL RlqUxItemTextBoxEx::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxItemTextBoxEx"}) || CUxItemTextBox::ExistClassName(className);
}

// Paints in three layers: the base's box and text, then the caret while the item has the keyboard,
// then the hint while there is no text. Focus does not remove the hint; the first typed character
// does.
void RlqUxItemTextBoxEx::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CUxItemTextBox::OnDraw(dib, item, clip);
    if (dib && HasKeyFocus()) {
        // The caret: a line after the text before it, as high as the font.
        HDC dc = dib->GetDC();
        const int saved = SaveDC(dc);
        CFontSelectObject font(dc, GetLogfont());
        const CString text = GetText();
        SIZE before{0, 0};
        SIZE line{0, 0};
        // Measures the text left of the caret. The limit covers text that was shortened from
        // outside since the last key.
        GetTextExtentPoint32W(dc, text.GetString(), std::min(m_caret, text.GetLength()), &before);
        // A fixed sample with a tall and a hanging letter gives the line height even when the box
        // is empty.
        GetTextExtentPoint32W(dc, u"Ag", 2, &line);
        RestoreDC(dc, saved);
        const CRect place = ItemShrunkByBlank(item, GetTextDrawBlank());
        // Long text would push the caret out of the box, so it is held at the last pixel column:
        // with an inner area from 4 to 96 and 200 pixels of text it stands at 95.
        const int x = std::min<int>(place.left + before.cx, place.right - 1);
        const int height = std::min<int>(line.cy, place.Height());
        const int top = place.top + (place.Height() - height) / 2;
        CRect caret(x, top, x + 1, top + height);
        // FillRect is given only the part inside the repaint area; without an overlap nothing is
        // drawn.
        if (caret.IntersectRect(caret, clip)) {
            dib->FillRect(caret, GetTextColor());
        }
    }
    // The hint is also left out while the item is drawn at less than full colour depth.
    if (!GetText().IsEmpty() || m_hint.IsEmpty() || GetColorDepth() != ITEM_COLORDEPTH_FULL || !dib) {
        return;
    }
    HDC dc = dib->GetDC();
    const int saved = SaveDC(dc);
    // Keeps the hint inside the area being repainted.
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    CFontSelectObject font(dc, GetLogfont());
    CRect place = ItemShrunkByBlank(item, GetTextDrawBlank());
    CRSketchTools::DrawTextW(dc, m_hint.GetString(), -1, &place, GetTextDrawFormat(),
                             IsEnable() ? m_hintColor : m_hintDisabledColor);
    RestoreDC(dc, saved);
}

void RlqUxItemTextBoxEx::OnLButtonDown(CPoint point) {
    CUxItemTextBox::OnLButtonDown(point);
    if (!IsEnable() || !IsVisibleResult()) {
        return;
    }
    // A click puts the caret at the end of the text, wherever it lands.
    m_caret = GetText().GetLength();
    TakeKeyFocus();
    UpdateItem();
}

// Common path for each edit by key or character. The caret and text are stored before the event is
// fired, so a handler sees the new state.
void RlqUxItemTextBoxEx::Changed(const CString& text, int caret) {
    m_caret = caret;
    SetText(text);
    UpdateItem();
    FireEvent(u"TextChanged", CPoint(0, 0));
    // A command may have asked a question in a box of its own: the typing goes on here.
    if (IsLiveItem(this) && HasKeyFocus()) {
        // The focus is fetched back only when another window holds it.
        CItemsWnd* window = GetItemsWnd();
        if (window != nullptr && GetFocus() != window->m_hWnd) {
            window->SetFocus();
        }
    }
}

// Handles moving, deleting and leaving; TRUE means that the key was used. Other keys return FALSE.
BOOL RlqUxItemTextBoxEx::OnKeyDown(UINT key) {
    const CString text = GetText();
    // The text may have been replaced since the last key, so the caret is first brought back into
    // range.
    m_caret = std::clamp(m_caret, 0, text.GetLength());
    switch (key) {
    case VK_LEFT:
        m_caret = std::max(0, m_caret - 1);
        break;
    case VK_RIGHT:
        m_caret = std::min(text.GetLength(), m_caret + 1);
        break;
    case VK_HOME:
        m_caret = 0;
        break;
    case VK_END:
        m_caret = text.GetLength();
        break;
    case VK_DELETE:
        if (m_caret < text.GetLength()) {
            CString rest = text;
            rest.Delete(m_caret, 1);
            Changed(rest, m_caret);
        }
        // Leaves at once: Changed has already repainted, and an event handler may have destroyed
        // this item.
        return TRUE;
    // Both keys only give up the keyboard. Escape does not bring back the earlier text.
    case VK_RETURN:
    case VK_ESCAPE:
        if (CItemsWnd* window = GetItemsWnd()) {
            window->SetKeyFocusItem(nullptr);
        }
        return TRUE;
    default:
        return FALSE;
    }
    UpdateItem();
    return TRUE;
}

// Inserts one character at the caret, or removes the one before it. For "ac" with the caret at 1,
// typing b gives "abc" with the caret at 2.
BOOL RlqUxItemTextBoxEx::OnChar(char16_t unit) {
    const CString text = GetText();
    m_caret = std::clamp(m_caret, 0, text.GetLength());
    if (unit == u'\b') {
        // At the start of the text there is nothing to remove, but the key still counts as used.
        if (m_caret > 0) {
            CString rest = text;
            rest.Delete(m_caret - 1, 1);
            Changed(rest, m_caret - 1);
        }
        return TRUE;
    }
    // Enter and Escape come as keys; other control characters are not text.
    if (unit < 0x20 || unit == 0x7F) {
        // Enter and Escape are reported as used because OnKeyDown acts on them; the remaining
        // control characters are not.
        return unit == u'\r' || unit == 0x1B;
    }
    CString longer = text;
    longer.Insert(m_caret, CString(std::u16string(1, unit).c_str()));
    Changed(longer, m_caret + 1);
    return TRUE;
}

void RlqUxItemTextBoxEx::OnKillKeyFocus() {
    CUxItemTextBox::OnKillKeyFocus();
    // Repaints so that the caret disappears.
    UpdateItem();
}

// ---- ClearType text ----

void RlqUxItemTextBoxWithClearFont::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxItemTextBoxWithClearFont");
}

BOOL RlqUxItemTextBoxWithClearFont::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxItemTextBoxWithClearFont"}) ||
           CUxItemPlain::ExistClassName(className);
}

// Takes the text from the attached CIITextBox module and draws it over the base's picture. Without
// a module or text the base's drawing is all there is.
void RlqUxItemTextBoxWithClearFont::OnDraw(CRDib* dib, const CRect& item, const CRect& clip) {
    CUxItemPlain::OnDraw(dib, item, clip);
    CIITextBox* module = CIITextBox::GetModule(this);
    if (!module || module->GetText().IsEmpty() || !dib) {
        return;
    }
    const CString text = module->GetText();
    HDC dc = dib->GetDC();
    LOGFONTW description = GetLogfont();
    // Changes a local copy, so the item's own font description stays as it was.
    description.lfQuality = kItemClearTypeQuality;
    CFontSelectObject font(dc, description);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The full qualification is needed because the item's own SetTextColor would otherwise be
    // found first.
    const COLORREF oldColour = ::Velmora::SetTextColor(dc, GetTextColor());
    // The text area is worked out in the item's own coordinates and then moved to where the item
    // lies in the bitmap.
    CRect place = ItemShrunkByBlank(GetRectMyScale(), GetTextDrawBlank());
    place.OffsetRect(item.left, item.top);
    ::Velmora::DrawTextW(dc, text.GetString(), text.GetLength(), &place, GetTextDrawFormat());
    ::Velmora::SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// ---- the scene's menu bar ----

RlqUxMenuBar::RlqUxMenuBar() {
    AddFormat(XMLFORMAT{u"MenuID",
                        [this](CNodeData& node) {
                            const int id = MenuIdOfText(node.GetText());
                            // An unknown menu name leaves the former id in place.
                            if (id >= 0) {
                                m_menuId = id;
                            }
                        },
                        XMLNODE_VALUE,
                        {}});
}

// The menu window is separate from the item, so it has to be let go by hand.
RlqUxMenuBar::~RlqUxMenuBar() {
    RemoveMenuWindow();
}

// Maps the names used in scenes to menu resource ids, in any case; -1 means unknown. The numbers
// must match the resources that LoadMenu reads.
int RlqUxMenuBar::MenuIdOfText(const CString& text) {
    static const struct {
        const char16_t* text;
        int id;
    } kMenus[] = {
        {u"IDR_MENU_TOPPAGE", 129},   {u"IDR_MENU_MOVIECAPTURE", 130}, {u"IDR_MENU_MOVIEEDIT", 131},
        {u"IDR_MENU_STILLEDIT", 132}, {u"IDR_MENU_MENUTHEME", 133},    {u"IDR_MENU_MENUEDIT", 136},
        {u"IDR_MENU_BURN", 134},      {u"IDR_MENU_HDVPROJECT", 249},
    };
    for (const auto& menu : kMenus) {
        if (text.CompareNoCase(menu.text) == 0) {
            return menu.id;
        }
    }
    return -1;
}

void RlqUxMenuBar::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxMenuBar");
}

BOOL RlqUxMenuBar::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxMenuBar"}) || CUxItemPlain::ExistClassName(className);
}

// The window is made here or in OnDrawableChanged, whichever first finds the item drawable with a
// menu id. CreateMenuWindow refuses a second one, so both may call it.
void RlqUxMenuBar::OnXMLLoadEnd() {
    CUxItemPlain::OnXMLLoadEnd();
    if (IsDrawable()) {
        CreateMenuWindow();
    }
}

void RlqUxMenuBar::OnDrawableChanged() {
    CUxItemPlain::OnDrawableChanged();
    if (IsDrawable()) {
        CreateMenuWindow();
    } else {
        RemoveMenuWindow();
    }
}

// Needs a menu id, a stage and an existing host window. When one is missing it returns quietly,
// and a later change to drawable tries again.
void RlqUxMenuBar::CreateMenuWindow() {
    if (m_menuId == -1 || m_menuWindow || !GetUxStage()) {
        return;
    }
    CItemsWnd* items = GetUxStage()->GetItemsWnd(0);
    if (!items || !items->GetSafeHwnd()) {
        return;
    }
    auto* bar = new UIFlatToolbarMenu();
    if (!bar->Create(CRect(0, 0, 100, 20), items, kBarId)) {
        // Only a bar that was never created is deleted directly; a created one goes through
        // Release in RemoveMenuWindow.
        delete bar;
        return;
    }
    const COLORREF text[4] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    const COLORREF back[4] = {RGB(0, 0, 0), RGB(60, 78, 98), RGB(60, 78, 98), RGB(0, 0, 0)};
    const COLORREF other[3] = {RGB(60, 78, 98), RGB(60, 78, 98), RGB(60, 78, 98)};
    bar->SetColors(text, back, other, RGB(60, 78, 98));
    bar->SetBackgroundColor(RGB(0, 0, 0));
    bar->LoadMenu(static_cast<UINT>(m_menuId));
    m_menuWindow = bar;
    if (CIIWindow* window = CIIWindow::CreateModule(this)) {
        window->SetWindow(bar->GetSafeHwnd());
        window->RefreshWindow();
    }
}

// Undoes CreateMenuWindow and does nothing when no window exists. The hook gives up the window
// first, so it does not hold a handle to one that is going away.
void RlqUxMenuBar::RemoveMenuWindow() {
    if (auto* window = static_cast<CIIWindow*>(GetHookModule(CIIWindow::GetModuleName()))) {
        window->ReleaseWindow();
    }
    if (m_menuWindow) {
        UIFlatToolbarMenu* bar = m_menuWindow;
        // Cleared before Release, so a call that comes back here during it finds nothing left to
        // release.
        m_menuWindow = nullptr;
        bar->Release();
    }
}

// ---- polled mouse-out ----

void RlqUxMouseCheckItem::GetClassNames(std::vector<CString>& names) {
    CUxItemPlain::GetClassNames(names);
    names.emplace_back(u"RlqUxMouseCheckItem");
}

BOOL RlqUxMouseCheckItem::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxMouseCheckItem"}) || CUxItemPlain::ExistClassName(className);
}

void RlqUxMouseCheckItem::OnMouseIn(CItem* from) {
    CUxItemPlain::OnMouseIn(from);
    // Entering again while the poll is running keeps the same timer.
    if (m_timer == 0) {
        m_timer = AddTimer(100);
    }
}

// The pointer is polled instead (OnTimer).
void RlqUxMouseCheckItem::OnMouseOut(CItem* /*to*/) {}

// Delivers the mouse-out that OnMouseOut holds back, once the cursor is found outside the item's
// screen rectangle. It therefore comes with a delay of about one 100 ms tick.
void RlqUxMouseCheckItem::OnTimer(UINT id) {
    CUxItemPlain::OnTimer(id);
    // An idle item has m_timer at 0, so an id of 0 must not count as a match.
    if (id == 0 || id != m_timer) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!GetRectScreenScale().PtInRect(cursor)) {
        const UINT timer = m_timer;
        // Cleared before the base is told, so that a new mouse-in can start a fresh timer.
        m_timer = 0;
        ReleaseTimer(timer);
        // Calls the base directly because this class's own OnMouseOut does nothing. The poll does
        // not know which item the pointer went to, hence the null.
        CUxItemPlain::OnMouseOut(nullptr);
    }
}

// ---- hand-cursor button ----

void RlqUxTaskButton::GetClassNames(std::vector<CString>& names) {
    CUxItemButton::GetClassNames(names);
    names.emplace_back(u"RlqUxTaskButton");
}

BOOL RlqUxTaskButton::ExistClassName(LPCTSTR className) {
    return ItemNamedOneOf(className, {u"RlqUxTaskButton"}) || CUxItemButton::ExistClassName(className);
}

void RlqUxTaskButton::OnMouseIn(CItem* from) {
    CUxItemButton::OnMouseIn(from);
    // The null instance selects the system's hand cursor. It is set after the base call, so it
    // replaces a cursor the base may have chosen.
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void RlqUxTaskButton::OnMouseOut(CItem* to) {
    CUxItemButton::OnMouseOut(to);
    // Ends what OnMouseIn set, after the base has handled the leave.
    ReleaseCursor();
}

} // namespace Velmora
