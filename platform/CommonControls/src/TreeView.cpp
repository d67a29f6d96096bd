// The tree view ("SysTreeView32"): items under parents in order (TVI_SORT among their siblings in
// any case), children asked of the parent when an item says I_CHILDRENCALLBACK, expanding and
// selecting with their vetoes, deleting with a notification for each item, buttons and lines; the
// indent, hit tests, sorting (by text or the parent's comparison), a drag's start, the label under the
// pointer drawn hot (TVS_TRACKSELECT) and one branch open at a time (TVS_SINGLEEXPAND).
#include "ControlsInternal.h"

#include "CommonControls/ImageList.h"

#include "UiRuntime/Window.h"

#include "CommonControls/Dialogs.h"
#include "CommonControls/ScrollBars.h"
#include "ListBoxModel.h"

#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Velmora::Controls {

namespace {

// Pixels per level until TVM_SETINDENT changes it. At level 2, the picture or label begins at 2 *
// 19 + 3 = 41 before any scrolling.
constexpr int kIndent = 19;
// The least indent TVM_SETINDENT takes.
constexpr int kLeastIndent = 5;

// One item's record. Items refer to each other by handle, never by pointer, and the order of
// `children` is the order the rows are shown in. A top-level item has parent 0.
struct TreeItem {
    HTREEITEM parent = 0;
    std::vector<HTREEITEM> children;
    std::u16string text;
    bool textCallback = false;
    int childrenCount = 0; // cChildren: 0, 1 or I_CHILDRENCALLBACK
    UINT state = 0;
    LPARAM data = 0;
    // Both picture fields may hold I_IMAGECALLBACK instead of an index; ImageOf then asks the
    // parent at paint time.
    int image = 0;
    int selectedImage = 0;
};

// Everything one tree window keeps, attached at WM_NCCREATE and freed at WM_NCDESTROY. The font
// and image lists are only borrowed here; nothing in the tree destroys them.
struct TreeState {
    // A std::map keeps references to an entry valid while other entries come and go, so a held
    // TreeItem& fails only when that same item is erased. The entry at key 0 is a bare record
    // without text or parent, and walks up the tree stop on reaching 0.
    std::map<HTREEITEM, TreeItem> items; // the root's children sit under key 0
    // Set while a label is being edited. It also guards against a second edit, since
    // BeginLabelEdit refuses while it is non-null.
    HWND edit{};
    HTREEITEM editing = 0;
    // Handles are dealt out by counting up from 1, which leaves 0 free to mean both "no item" and
    // the root. A deleted item's number is not dealt again, so a stale handle fails the lookup
    // instead of naming a newer item.
    HTREEITEM next = 1;
    HTREEITEM caret = 0;
    HFONT font{};
    // Zero means not measured yet. Whatever affects the height (font, image list) must set it back
    // to 0 so that RowHeight measures again.
    int rowHeight = 0;
    int top = 0;  // the first row shown
    int left = 0; // the pixels scrolled right
    // True while UpdateBars runs. Showing or hiding a bar resizes the client area, and the WM_SIZE
    // that follows calls UpdateBars again; this flag makes that inner call return.
    bool fitting = false;
    HIMAGELIST images = nullptr; // TVSIL_NORMAL, the program's
    HIMAGELIST stateImages = nullptr;
    COLORREF background = CLR_NONE; // TVM_SETBKCOLOR's; CLR_NONE: the window colour
    COLORREF text = CLR_NONE;       // TVM_SETTEXTCOLOR's; CLR_NONE: the window text colour
    int indent = kIndent;
    HTREEITEM hot = 0;     // TVS_TRACKSELECT: the item whose label or icon is under the pointer
    HTREEITEM pressed = 0; // the item a left press began on, until the release or a drag
    POINT pressedAt{};
};

// The system colour is looked up at each use, not stored, so CLR_NONE keeps following the system's
// current setting.
COLORREF Paper(const TreeState& state) {
    return state.background == CLR_NONE ? GetSysColor(COLOR_WINDOW) : state.background;
}
COLORREF Ink(const TreeState& state) {
    return state.text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : state.text;
}

// Turns the public TVI_ROOT into key 0, under which the top-level items are kept. Parent handles
// from messages must pass through here before they are looked up.
HTREEITEM Parent(HTREEITEM given) {
    return given == TVI_ROOT ? 0 : given;
}

// The map's operator[] makes an entry for an unknown handle, which would also upset TVM_GETCOUNT.
// Callers therefore check the handle with count() first.
std::vector<HTREEITEM>& ChildrenOf(TreeState& state, HTREEITEM parent) {
    return state.items[parent].children;
}

// The text an item shows, asked of the parent for a callback.
std::u16string TextOf(HWND tree, TreeState& state, HTREEITEM handle) {
    TreeItem& item = state.items[handle];
    if (!item.textCallback) {
        return item.text;
    }
    // The parent may either write into this buffer or point pszText at a string of its own. Both
    // are covered by reading back through pszText and returning a copy before the buffer goes out
    // of scope.
    char16_t buffer[260] = {};
    NMTVDISPINFOW info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = handle;
    info.item.lParam = item.data;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    NotifyParent(tree, TVN_GETDISPINFOW, &info);
    if (!info.item.pszText) {
        return {};
    }
    // Ends the string even if the parent filled all 260 places, so at most 259 characters come
    // from the buffer.
    buffer[259] = u'\0';
    return std::u16string(info.item.pszText);
}

// Whether an item has children to show a button for, asking the parent for I_CHILDRENCALLBACK.
bool HasChildren(HWND tree, TreeState& state, HTREEITEM handle) {
    TreeItem& item = state.items[handle];
    // Real children outrank what the item claims in cChildren, so the parent is not asked once
    // something has been inserted.
    if (!item.children.empty()) {
        return true;
    }
    if (item.childrenCount != I_CHILDRENCALLBACK) {
        // An item may claim a child before it has one. It then gets a button, and the parent can
        // insert the children when TVN_ITEMEXPANDING arrives.
        return item.childrenCount > 0;
    }
    NMTVDISPINFOW info{};
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = handle;
    info.item.state = item.state;
    info.item.lParam = item.data;
    NotifyParent(tree, TVN_GETDISPINFOW, &info);
    // The structure starts zeroed, so a parent that leaves the question unanswered gives "no
    // children".
    return info.item.cChildren > 0;
}

// Takes the snapshot that notifications carry. Handle 0 or an unknown one gives a zeroed item,
// which is how "no old item" or "no new item" reaches the parent, and the count() test keeps the
// lookup from creating an entry.
TVITEMW Describe(TreeState& state, HTREEITEM handle) {
    TVITEMW item{};
    if (handle && state.items.count(handle)) {
        const TreeItem& held = state.items[handle];
        item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        item.hItem = handle;
        item.state = held.state;
        item.lParam = held.data;
    }
    return item;
}

// The items shown, in order, with their depths.
void Visible(TreeState& state, HTREEITEM parent, int depth, std::vector<std::pair<HTREEITEM, int>>& rows) {
    // Goes depth first, a parent before its children. With A open over B and C, followed by D, the
    // rows are (A,0), (B,1), (C,1), (D,0). Nothing under a closed item is entered, yet its
    // descendants keep their own expanded bits and reappear as they were when it opens.
    for (HTREEITEM child : state.items[parent].children) {
        rows.emplace_back(child, depth);
        if (state.items[child].state & TVIS_EXPANDED) {
            Visible(state, child, depth + 1, rows);
        }
    }
}

// Measures once and keeps the result: the largest of 16, the font's line height plus 3, and the
// icon height plus 1. A line height of 13 with 16-pixel icons gives max(16, 16, 17) = 17. The
// floor of 16 also means callers can divide by it.
int RowHeight(HWND tree, TreeState& state) {
    if (state.rowHeight <= 0) {
        int cx = 0;
        int cy = 0;
        if (state.images) {
            ImageList_GetIconSize(state.images, &cx, &cy);
        }
        state.rowHeight = std::max({16, LineHeight(tree, state.font) + 3, cy + 1});
    }
    return state.rowHeight;
}

// Stores a new item and places it among its siblings, returning its handle, or 0 if the parent is
// unknown. The caller has to run UpdateBars afterwards, because only a repaint is asked for here.
HTREEITEM Insert(HWND tree, TreeState& state, const TVINSERTSTRUCTW& insert) {
    const HTREEITEM parent = Parent(insert.hParent);
    if (parent && !state.items.count(parent)) {
        return 0;
    }
    TreeItem item;
    item.parent = parent;
    const TVITEMW& given = insert.item;
    if (given.mask & TVIF_TEXT) {
        // LPSTR_TEXTCALLBACKW is a marker value and not a string, so it has to be compared before
        // the pointer is read.
        if (given.pszText == LPSTR_TEXTCALLBACKW) {
            item.textCallback = true;
        } else if (given.pszText) {
            item.text = given.pszText;
        }
    }
    if (given.mask & TVIF_CHILDREN) {
        item.childrenCount = given.cChildren;
    }
    if (given.mask & TVIF_PARAM) {
        item.data = given.lParam;
    }
    if (given.mask & TVIF_STATE) {
        // Only the bits named in stateMask are taken; the rest start clear.
        item.state = given.state & given.stateMask;
    }
    if (given.mask & TVIF_IMAGE) {
        item.image = given.iImage;
    }
    if (given.mask & TVIF_SELECTEDIMAGE) {
        item.selectedImage = given.iSelectedImage;
    }
    const HTREEITEM handle = state.next++;
    // The item must be in the map before its place is sought, because TextOf looks it up by
    // handle, and a callback text is asked of the parent under that handle.
    state.items[handle] = item;
    std::vector<HTREEITEM>& siblings = ChildrenOf(state, parent);
    auto at = siblings.end();
    if (insert.hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (insert.hInsertAfter == TVI_SORT) {
        const std::u16string text = TextOf(tree, state, handle);
        // Stops at the first sibling that compares greater, so equal texts go after those already
        // there: "pear" inserted into "Apple", "Pear", "Plum" lands between "Pear" and "Plum".
        // This gives sorted order only if the siblings are sorted already.
        at = std::find_if(siblings.begin(), siblings.end(), [&](HTREEITEM other) {
            return CompareNoCase(TextOf(tree, state, other), text) > 0;
        });
    } else if (insert.hInsertAfter != TVI_LAST) {
        // A handle that is not among these siblings, even if it exists elsewhere in the tree, puts
        // the item at the end.
        auto after = std::find(siblings.begin(), siblings.end(), insert.hInsertAfter);
        at = after == siblings.end() ? siblings.end() : std::next(after);
    }
    siblings.insert(at, handle);
    InvalidateRect(tree, nullptr, TRUE);
    return handle;
}

// Declared early because Expand moves the caret through it when closing a branch.
void SelectItem(HWND tree, TreeState& state, HTREEITEM handle, UINT action);

// Deletes an item and what is under it, the parent told of each (the item first).
void Delete(HWND tree, TreeState& state, HTREEITEM handle) {
    // The notification goes out while the item is still stored, with its lParam, so the parent can
    // release what it attached to the item.
    NMTREEVIEWW deleted{};
    deleted.itemOld = Describe(state, handle);
    NotifyParent(tree, TVN_DELETEITEMW, &deleted);
    // Works on a copy, since each nested Delete removes its item from this very list.
    const std::vector<HTREEITEM> children = state.items[handle].children;
    for (HTREEITEM child : children) {
        Delete(tree, state, child);
    }
    // The caret, hot and pressed handles must not outlive the item. The caret is simply cleared,
    // with no TVN_SELCHANGED. An open label edit is left alone, as EndLabelEdit checks that its
    // item still exists.
    if (state.caret == handle) {
        state.caret = 0;
    }
    if (state.hot == handle) {
        state.hot = 0;
    }
    if (state.pressed == handle) {
        state.pressed = 0;
    }
    // The parent handle is read from the record, so unlinking from the siblings has to come before
    // the erase.
    std::vector<HTREEITEM>& siblings = ChildrenOf(state, state.items[handle].parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    state.items.erase(handle);
}

// Opens, closes or toggles an item, and returns TRUE only when its state changed. VK_LEFT relies
// on the FALSE for an item already closed to move on to the parent item.
BOOL Expand(HWND tree, TreeState& state, HTREEITEM handle, UINT how) {
    if (!handle || !state.items.count(handle)) {
        return FALSE;
    }
    const bool expanded = (state.items[handle].state & TVIS_EXPANDED) != 0;
    // TVE_TOGGLE is the two bits of TVE_COLLAPSE and TVE_EXPAND together, so the mask drops
    // further flags and leaves the bare action.
    UINT action = how & TVE_TOGGLE;
    if (action == TVE_TOGGLE) {
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    }
    // True when there is nothing to do: expand on an open item compares true with true, collapse
    // on a closed one false with false. No notification is sent in either case.
    if ((action == TVE_EXPAND) == expanded) {
        return FALSE;
    }
    if (action == TVE_EXPAND && !HasChildren(tree, state, handle)) {
        return FALSE;
    }
    NMTREEVIEWW change{};
    change.action = action;
    change.itemNew = Describe(state, handle);
    // A nonzero answer vetoes the change. This is also the parent's chance to fill in the children
    // before the rows are shown.
    if (NotifyParent(tree, TVN_ITEMEXPANDINGW, &change) != 0) {
        return FALSE;
    }
    // The handler may have deleted the item, and operator[] below would then bring back an empty
    // one.
    if (!state.items.count(handle)) {
        return FALSE;
    }
    TreeItem& item = state.items[handle];
    if (action == TVE_EXPAND) {
        // TVIS_EXPANDEDONCE stays set after a later collapse, which clears TVIS_EXPANDED alone.
        item.state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item.state &= ~TVIS_EXPANDED;
        // A collapsed item cannot hold the caret hidden under it.
        for (HTREEITEM up = state.caret; up; up = state.items.count(up) ? state.items[up].parent : 0) {
            // Climbs from the caret looking for a step whose parent is the closing item. With the
            // caret on C, under B, under A, closing A passes C (parent B) and stops at B (parent
            // A), and A is selected. A caret on the closing item itself finds no match and stays.
            if (state.items[up].parent == handle) {
                SelectItem(tree, state, handle, TVC_UNKNOWN);
                break;
            }
        }
    }
    // Described afresh so that TVN_ITEMEXPANDED carries the state after the change.
    change.itemNew = Describe(state, handle);
    NotifyParent(tree, TVN_ITEMEXPANDEDW, &change);
    InvalidateRect(tree, nullptr, TRUE);
    return TRUE;
}

// Moves the caret, with handle 0 meaning no selection. The parent may refuse, so callers that
// depend on the move compare state.caret with the handle afterwards.
void SelectItem(HWND tree, TreeState& state, HTREEITEM handle, UINT action) {
    // Choosing the current item again sends no notifications and repaints nothing.
    if (handle == state.caret) {
        return;
    }
    NMTREEVIEWW change{};
    change.action = action;
    change.itemOld = Describe(state, state.caret);
    change.itemNew = Describe(state, handle);
    // The new item is reported as selected in both notifications, although its stored state
    // changes only after the parent has agreed.
    change.itemNew.state |= TVIS_SELECTED;
    if (NotifyParent(tree, TVN_SELCHANGINGW, &change) != 0) {
        return;
    }
    // Looked up again because the TVN_SELCHANGING handler may have deleted the old item.
    if (state.caret && state.items.count(state.caret)) {
        state.items[state.caret].state &= ~TVIS_SELECTED;
    }
    // The caret moves before TVN_SELCHANGED goes out, so a handler that asks for TVGN_CARET gets
    // the new item.
    state.caret = handle;
    if (handle && state.items.count(handle)) {
        state.items[handle].state |= TVIS_SELECTED;
    }
    change.itemOld.state &= ~TVIS_SELECTED;
    NotifyParent(tree, TVN_SELCHANGEDW, &change);
    InvalidateRect(tree, nullptr, TRUE);
}

// The label's row rectangle, for the edit.
RECT LabelRect(HWND tree, TreeState& state, HTREEITEM handle);

// Opens the edit over a label and returns it, or a null window if the item is unknown, another
// edit is open or the parent answers nonzero.
HWND BeginLabelEdit(HWND tree, TreeState& state, HTREEITEM handle) {
    if (!handle || !state.items.count(handle) || state.edit) {
        return HWND();
    }
    NMTVDISPINFOW info{};
    info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    info.item.hItem = handle;
    info.item.state = state.items[handle].state;
    info.item.lParam = state.items[handle].data;
    // A local copy that must live through the notification, since pszText points into it. The
    // length passed on counts the terminator, hence the +1.
    std::u16string text = TextOf(tree, state, handle);
    info.item.pszText = text.data();
    info.item.cchTextMax = static_cast<int>(text.size() + 1);
    if (NotifyParent(tree, TVN_BEGINLABELEDITW, &info) != 0 || !state.items.count(handle)) {
        return HWND();
    }
    state.edit = CreateLabelEdit(tree, text, LabelRect(tree, state, handle), state.font);
    // The item is recorded only once the edit exists, so `edit` and `editing` are set and cleared
    // as a pair.
    if (state.edit) {
        state.editing = handle;
    }
    return state.edit;
}

// Closes the edit and offers its text to the parent. `keep` false is a cancel: the parent is still
// told, but with a null text, and the item stays as it was.
void EndLabelEdit(HWND tree, TreeState& state, bool keep) {
    if (!state.edit) {
        return;
    }
    const HWND edit = state.edit;
    const HTREEITEM handle = state.editing;
    // Cleared before anything else can run. The notification, the focus change and the destroy
    // below can lead back here, and the inner call then returns at the first test instead of
    // ending the edit twice.
    state.edit = HWND();
    state.editing = 0;
    // The text has to be fetched while the edit window still exists.
    std::u16string text = WindowText(edit);
    if (state.items.count(handle)) {
        NMTVDISPINFOW info{};
        info.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT;
        info.item.hItem = handle;
        info.item.lParam = state.items[handle].data;
        info.item.pszText = keep ? text.data() : nullptr;
        info.item.cchTextMax = keep ? static_cast<int>(text.size() + 1) : 0;
        // The parent answers TRUE to take the new text.
        if (NotifyParent(tree, TVN_ENDLABELEDITW, &info) != 0 && keep && state.items.count(handle)) {
            // Typed text replaces a callback text for good: with the flag cleared, TextOf returns
            // this string and stops asking the parent.
            state.items[handle].text = text;
            state.items[handle].textCallback = false;
        }
    }
    // Focus comes back to the tree only if the edit still had it; if the user has gone to another
    // window, it stays there. The check must come before the edit is destroyed.
    if (GetFocus() == edit) {
        SetFocus(tree);
    }
    DestroyWindow(edit);
    InvalidateRect(tree, nullptr, TRUE);
}

// Draws one-pixel dots on every second pixel, both ends included: from 10 to 15 they fall on 10,
// 12 and 14. Equal x values make it vertical, otherwise it runs to the right. The ends must be in
// ascending order, or nothing is drawn.
void DottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    for (int x = x1, y = y1; x <= x2 && y <= y2; x1 == x2 ? y += 2 : x += 2) {
        RECT dot{x, y, x + 1, y + 1};
        FillSolid(dc, dot, colour);
    }
}

// The picture an item shows (its selected one while it holds the caret), asked of the parent for
// I_IMAGECALLBACK.
int ImageOf(HWND tree, TreeState& state, HTREEITEM handle, bool selected) {
    const TreeItem& item = state.items[handle];
    const int image = selected ? item.selectedImage : item.image;
    if (image != I_IMAGECALLBACK) {
        return image;
    }
    NMTVDISPINFOW info{};
    info.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
    info.item.hItem = handle;
    info.item.state = item.state;
    info.item.lParam = item.data;
    NotifyParent(tree, TVN_GETDISPINFOW, &info);
    // With the structure zeroed beforehand, a parent that does not answer yields picture 0.
    return selected ? info.item.iSelectedImage : info.item.iImage;
}

// The room an item's picture takes before its label (none without an image list).
int ImageRoom(const TreeState& state) {
    // Icons 16 wide take 18 pixels, the extra 2 being the gap before the label. Painting, hit
    // tests, label rectangles and the content width all add this same amount, so a change here
    // moves them together.
    int cx = 0;
    int cy = 0;
    if (!state.images || !ImageList_GetIconSize(state.images, &cx, &cy)) {
        return 0;
    }
    return cx + 2;
}

// NM_CUSTOMDRAW at `stage`; the parent's answer, `draw` holding the colours it chose.
LRESULT CustomDraw(HWND tree, const TreeState& state, HDC dc, DWORD stage, const RECT& rect, HTREEITEM handle,
                   UINT itemState, LPARAM data, int level, NMTVCUSTOMDRAW& draw) {
    // Starts from a blank structure on each call, so colours the parent chose for one row do not
    // carry over to the next.
    draw = NMTVCUSTOMDRAW{};
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = rect;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(handle);
    draw.nmcd.uItemState = itemState;
    draw.nmcd.lItemlParam = data;
    // The normal colours are filled in first, so a parent that changes just one of them keeps the
    // other.
    draw.clrText = (itemState & CDIS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Ink(state);
    draw.clrTextBk = (itemState & CDIS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHT) : Paper(state);
    draw.iLevel = level;
    return NotifyParent(tree, NM_CUSTOMDRAW, &draw);
}

// Paints the whole client area: background, then row by row the lines, button, picture and label.
// Its offsets have to match those in LabelRect, HitTest and RowAt, or clicks and the edit box
// would miss what is drawn.
void PaintTree(HWND tree, TreeState& state, HDC dc) {
    RECT client{};
    GetClientRect(tree, &client);
    FillSolid(dc, client, Paper(state));
    NMTVCUSTOMDRAW draw{};
    // The answer given here for the whole tree decides what follows: skip the painting, ask about
    // each row, or report once more at the end.
    const LRESULT whole = CustomDraw(tree, state, dc, CDDS_PREPAINT, client, 0, 0, 0, 0, draw);
    if (whole & CDRF_SKIPDEFAULT) {
        return;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE));
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    const int height = RowHeight(tree, state);
    // TVS_LINESATROOT pushes every row one level to the right, making a column for the top-level
    // items' lines and buttons. Without it those items are at level 0, and the `level > 0` tests
    // leave both out.
    const int rootShift = (style & TVS_LINESATROOT) ? 1 : 0;
    const int dx = -state.left;
    const int imageRoom = ImageRoom(state);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF lines = GetSysColor(COLOR_GRAYTEXT);
    for (size_t row = static_cast<size_t>(std::max(0, state.top)); row < rows.size(); ++row) {
        const auto [handle, depth] = rows[row];
        const int top = (static_cast<int>(row) - state.top) * height;
        // The rows below would fall outside the window. A row that is only partly in view is still
        // painted.
        if (top >= client.bottom) {
            break;
        }
        const int level = depth + rootShift;
        const int middle = top + height / 2;
        // The x on which this level's vertical line and button are centred, in the column left of
        // the picture. At level 1 with an indent of 19 and no scrolling it is 0 + 9 + 2 = 11.
        const int centre = dx + (level - 1) * state.indent + state.indent / 2 + 2;
        TreeItem& item = state.items[handle];
        // Without the focus the selection is hidden, unless TVS_SHOWSELALWAYS is set. The item
        // stays selected in its state either way.
        const bool selected =
            (item.state & TVIS_SELECTED) && (GetFocus() == tree || (style & TVS_SHOWSELALWAYS));
        const UINT drawState = (selected ? CDIS_SELECTED : 0u) | (handle == state.caret ? CDIS_FOCUS : 0u);
        const RECT rowRect{0, top, client.right, top + height};
        LRESULT answer = CDRF_DODEFAULT;
        COLORREF ink = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : Ink(state);
        COLORREF paper = selected ? GetSysColor(COLOR_HIGHLIGHT) : Paper(state);
        if (whole & CDRF_NOTIFYITEMDRAW) {
            answer = CustomDraw(tree, state, dc, CDDS_ITEMPREPAINT, rowRect, handle, drawState, item.data,
                                depth, draw);
            // The parent has drawn this row itself, so the item's post-paint notification is left
            // out as well.
            if (answer & CDRF_SKIPDEFAULT) {
                continue;
            }
            // Takes back the colours the parent may have changed in `draw`.
            ink = draw.clrText;
            paper = draw.clrTextBk;
        }
        if ((style & TVS_HASLINES) && level > 0) {
            DottedLine(dc, centre, middle, centre + state.indent / 2, middle, lines);
            // For a top-level item the parent is 0, and the lookup gives the root's list.
            const auto& siblings = state.items[item.parent].children;
            const bool last = siblings.back() == handle;
            const bool first = siblings.front() == handle && item.parent == 0;
            // The vertical line begins at mid-row for the very first top-level item and ends at
            // mid-row for a last sibling, so it neither starts above the tree nor hangs below a
            // branch.
            DottedLine(dc, centre, first ? middle : top, centre, last ? middle : top + height, lines);
            // The lines of the ancestors that have siblings below.
            int ancestorLevel = level - 1;
            // Goes up one ancestor and one column at a time. An ancestor that is the last of its
            // siblings leaves its column empty, as its own line already ended higher up.
            for (HTREEITEM up = item.parent; up && ancestorLevel > 0;
                 up = state.items[up].parent, --ancestorLevel) {
                const auto& upSiblings = state.items[state.items[up].parent].children;
                if (upSiblings.back() != up) {
                    const int x = dx + (ancestorLevel - 1) * state.indent + state.indent / 2 + 2;
                    DottedLine(dc, x, top, x, top + height, lines);
                }
            }
        }
        if ((style & TVS_HASBUTTONS) && level > 0 && HasChildren(tree, state, handle)) {
            // A box 9 pixels square, drawn after the lines so that its fill hides where they
            // cross. The bar alone makes a minus; the upright added for a closed item makes it a
            // plus.
            RECT box{centre - 4, middle - 4, centre + 5, middle + 5};
            FillSolid(dc, box, Paper(state));
            Frame(dc, box, lines);
            RECT bar{centre - 2, middle, centre + 3, middle + 1};
            FillSolid(dc, bar, Ink(state));
            if (!(item.state & TVIS_EXPANDED)) {
                RECT upright{centre, middle - 2, centre + 1, middle + 3};
                FillSolid(dc, upright, Ink(state));
            }
        }
        const int imageLeft = dx + level * state.indent + 3;
        if (imageRoom > 0) {
            // The selected picture while the item holds the caret; an overlay in its state.
            const int image = ImageOf(tree, state, handle, handle == state.caret);
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(state.images, &cx, &cy);
            // The picture is centred in the row. The overlay bits of the item's state are in the
            // same position as ILD_ flags expect them, so they are passed on without a shift.
            ImageList_Draw(state.images, image, dc, imageLeft, top + (height - cy) / 2,
                           ILD_TRANSPARENT | (item.state & TVIS_OVERLAYMASK));
        }
        const std::u16string text = TextOf(tree, state, handle);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        const int labelLeft = imageLeft + imageRoom;
        // The box is 4 pixels wider than the text, 2 on each side: text 50 wide with labelLeft at
        // 41 gives a box from 41 to 95, with the text starting at 43.
        RECT label{labelLeft, top + 1, labelLeft + size.cx + 4, top + height - 1};
        // The label needs its own fill only when its colour differs from the background already
        // painted.
        if (selected || paper != Paper(state)) {
            FillSolid(dc, label, paper);
        }
        // The hot label (TVS_TRACKSELECT) in the hot-tracking colour, underlined.
        const bool hot = handle == state.hot && (style & TVS_TRACKSELECT) && !selected;
        SetTextColor(dc, hot ? GetSysColor(COLOR_HOTLIGHT) : ink);
        RECT textRect = label;
        textRect.left += 2;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (hot) {
            // Placed half the text's height below the middle, because the label is centred
            // vertically in its row.
            const RECT underline{textRect.left, middle + size.cy / 2, textRect.left + size.cx,
                                 middle + size.cy / 2 + 1};
            FillSolid(dc, underline, GetSysColor(COLOR_HOTLIGHT));
        }
        if (handle == state.caret && GetFocus() == tree) {
            DrawFocusRect(dc, &label);
        }
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            CustomDraw(tree, state, dc, CDDS_ITEMPOSTPAINT, rowRect, handle, drawState, item.data, depth,
                       draw);
        }
    }
    // The earlier font goes back into the device context before the last notification and before
    // the caller ends the paint.
    Select(dc, old);
    if (whole & CDRF_NOTIFYPOSTPAINT) {
        CustomDraw(tree, state, dc, CDDS_POSTPAINT, client, 0, 0, 0, 0, draw);
    }
}

// The shown rows, the index of `handle` among them (-1 when hidden) and its depth.
int RowOf(TreeState& state, HTREEITEM handle, int* depth = nullptr) {
    // Builds the whole row list on each call, so the cost grows with the number of shown items.
    // `depth` is left untouched if the item is hidden.
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].first == handle) {
            if (depth) {
                *depth = rows[row].second;
            }
            return static_cast<int>(row);
        }
    }
    return -1;
}

// The width is a fixed 100 pixels; TVM_GETITEMRECT replaces it with a measured one. A top-level
// item with TVS_LINESATROOT, an indent of 19 and 16-pixel icons starts at 19 + 3 + 18 = 40, less
// the horizontal scroll.
RECT LabelRect(HWND tree, TreeState& state, HTREEITEM handle) {
    const int height = RowHeight(tree, state);
    const int rootShift = (GetWindowLongW(tree, GWL_STYLE) & TVS_LINESATROOT) ? 1 : 0;
    int depth = 0;
    const int row = RowOf(state, handle, &depth);
    // An item under a closed parent has no row, and gets a box at the top left corner instead.
    if (row < 0) {
        return RECT{0, 0, 100, height};
    }
    const int left = (depth + rootShift) * state.indent + 3 + ImageRoom(state) - state.left;
    const int top = (row - state.top) * height;
    return RECT{left, top, left + 100, top + height};
}

// The right edge of the widest row in view, for the horizontal bar (the rows out of view are not
// measured, so a callback text is asked for no sooner than it is drawn).
int ContentWidth(HWND tree, TreeState& state) {
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    RECT client{};
    GetClientRect(tree, &client);
    // After deletions state.top can lie past the last row, so it is clamped before it is used as
    // an index.
    const size_t first = static_cast<size_t>(std::clamp(state.top, 0, static_cast<int>(rows.size())));
    // The extra row covers the one cut off at the bottom: a client height of 100 with rows of 17
    // gives 5 whole rows and 1 partial one.
    const size_t last =
        std::min(rows.size(), first + static_cast<size_t>(client.bottom / RowHeight(tree, state) + 1));
    const int rootShift = (GetWindowLongW(tree, GWL_STYLE) & TVS_LINESATROOT) ? 1 : 0;
    HDC dc = GetDC(tree);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    int widest = 0;
    for (size_t row = first; row < last; ++row) {
        const auto& [handle, depth] = rows[row];
        const std::u16string text = TextOf(tree, state, handle);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, (depth + rootShift) * state.indent + 3 + ImageRoom(state) + size.cx + 6);
    }
    SelectObject(dc, old);
    ReleaseDC(tree, dc);
    return widest;
}

// Shows the bars the rows need and keeps the position within them.
void UpdateBars(HWND tree, TreeState& state) {
    // The inner call made through WM_SIZE stops here; the loop below looks at the new client size
    // itself.
    if (state.fitting) {
        return;
    }
    state.fitting = true;
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    const int width = ContentWidth(tree, state);
    // One bar can make the other necessary, because it takes room from the client area. The passes
    // repeat until the WS_VSCROLL and WS_HSCROLL bits stay the same, three at most, so the loop
    // ends even if they keep changing.
    for (int pass = 0; pass < 3; ++pass) {
        const LONG before = GetWindowLongW(tree, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL | WS_HSCROLL);
        RECT client{};
        GetClientRect(tree, &client);
        const int page = std::max(1, static_cast<int>(client.bottom) / RowHeight(tree, state));
        // The position that comes back replaces the old one, so top and left follow the range when
        // rows disappear or the window grows.
        state.top = FitScrollBar(tree, SB_VERT, static_cast<int>(rows.size()), page, state.top);
        state.left = FitScrollBar(tree, SB_HORZ, width, client.right, state.left);
        if ((GetWindowLongW(tree, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL | WS_HSCROLL)) == before) {
            break;
        }
    }
    state.fitting = false;
}

// Callers may pass positions outside the range, such as a negative top from the wheel; UpdateBars
// fits them. The comparison is made afterwards, so a scroll that ends up where it began causes no
// repaint.
void ScrollTo(HWND tree, TreeState& state, int top, int left) {
    const int oldTop = state.top;
    const int oldLeft = state.left;
    state.top = top;
    state.left = left;
    UpdateBars(tree, state);
    if (state.top != oldTop || state.left != oldLeft) {
        InvalidateRect(tree, nullptr, TRUE);
    }
}

int RowsPerPage(HWND tree, TreeState& state) {
    RECT client{};
    GetClientRect(tree, &client);
    // Counts whole rows only, and at least one even in a window lower than a row: 100 / 17 gives
    // 5.
    return std::max(1, static_cast<int>(client.bottom) / RowHeight(tree, state));
}

// Expands the item's ancestors (each with its notifications) and scrolls the least that shows it;
// FALSE when an ancestor's expansion was refused.
BOOL EnsureVisible(HWND tree, TreeState& state, HTREEITEM handle) {
    if (!handle || !state.items.count(handle)) {
        return FALSE;
    }
    std::vector<HTREEITEM> ancestors;
    // Collected from the nearest ancestor outwards and then expanded in reverse, so the outermost
    // opens first and the parent is told from the top down.
    for (HTREEITEM up = state.items[handle].parent; up; up = state.items[up].parent) {
        ancestors.push_back(up);
    }
    for (auto at = ancestors.rbegin(); at != ancestors.rend(); ++at) {
        if (!(state.items[*at].state & TVIS_EXPANDED)) {
            Expand(tree, state, *at, TVE_EXPAND);
        }
        // The notifications can delete the item or refuse the expansion. The item is tested first,
        // so that an ancestor removed along with it is not looked up.
        if (!state.items.count(handle) || !(state.items[*at].state & TVIS_EXPANDED)) {
            return FALSE;
        }
    }
    UpdateBars(tree, state);
    // A scroll can bring a wider row into view, and with it the horizontal bar that shortens the
    // page: a second pass settles it.
    const int row = RowOf(state, handle);
    for (int pass = 0; pass < 2; ++pass) {
        const int page = RowsPerPage(tree, state);
        // Moves just far enough. With 5 rows per page and top at 0, row 7 gives 7 - 5 + 1 = 3, so
        // rows 3 to 7 are in view; a row above the top becomes the top one.
        if (row < state.top) {
            ScrollTo(tree, state, row, state.left);
        } else if (row >= state.top + page) {
            ScrollTo(tree, state, row - page + 1, state.left);
        } else {
            break;
        }
    }
    return TRUE;
}

// The row under a client point and whether the point is on its button.
HTREEITEM RowAt(HWND tree, TreeState& state, int x, int y, bool* onButton) {
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    const int height = RowHeight(tree, state);
    // Moves the point from the client area into the full list of rows. Below the last row the
    // answer is 0, and `onButton` keeps the caller's value.
    y += state.top * height;
    if (y < 0 || y / height >= static_cast<int>(rows.size())) {
        return 0;
    }
    // The button zone is the full indent column left of the item, from 0 to 18 at level 1 with an
    // indent of 19. Style and children are not considered here; for a childless item Expand
    // declines to open it.
    const auto [handle, depth] = rows[static_cast<size_t>(y / height)];
    const int level = depth + ((GetWindowLongW(tree, GWL_STYLE) & TVS_LINESATROOT) ? 1 : 0);
    x += state.left;
    *onButton = level > 0 && x >= (level - 1) * state.indent && x < level * state.indent;
    return handle;
}

// The width of an item's label box (its text and 4 pixels).
int LabelWidth(HWND tree, TreeState& state, HTREEITEM handle) {
    HDC dc = GetDC(tree);
    HGDIOBJ old = Select(dc, FontOr(state.font));
    const std::u16string text = TextOf(tree, state, handle);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(tree, dc);
    return size.cx + 4;
}

// TVM_HITTEST: the item of the row under `point` and where on it the point is (TVHT_ flags), or 0
// with where the point lies around the client area.
HTREEITEM HitTest(HWND tree, TreeState& state, POINT point, UINT* flags) {
    RECT client{};
    GetClientRect(tree, &client);
    // Vertical and horizontal flags combine, so a point above and left of the window gives
    // TVHT_ABOVE | TVHT_TOLEFT.
    UINT around = 0;
    around |= point.y < 0 ? TVHT_ABOVE : point.y >= client.bottom ? TVHT_BELOW : 0u;
    around |= point.x < 0 ? TVHT_TOLEFT : point.x >= client.right ? TVHT_TORIGHT : 0u;
    if (around != 0) {
        *flags = around;
        return 0;
    }
    std::vector<std::pair<HTREEITEM, int>> rows;
    Visible(state, 0, 0, rows);
    const int row = point.y / RowHeight(tree, state) + state.top;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        *flags = TVHT_NOWHERE;
        return 0;
    }
    const auto [handle, depth] = rows[static_cast<size_t>(row)];
    const DWORD style = static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE));
    const int level = depth + ((style & TVS_LINESATROOT) ? 1 : 0);
    const int x = point.x + state.left;
    const int imageLeft = level * state.indent + 3;
    const int labelLeft = imageLeft + ImageRoom(state);
    // The zones are tested from left to right, so each test needs only its right-hand limit. The
    // text is measured last, and only if the point is past the picture.
    if (x < imageLeft) {
        const bool button = level > 0 && x >= (level - 1) * state.indent && x < level * state.indent &&
                            (style & TVS_HASBUTTONS) && HasChildren(tree, state, handle);
        *flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (x < labelLeft) {
        *flags = TVHT_ONITEMICON;
    } else if (x < labelLeft + LabelWidth(tree, state, handle)) {
        *flags = TVHT_ONITEMLABEL;
    } else {
        *flags = TVHT_ONITEMRIGHT;
    }
    return handle;
}

// Orders the children of `parent` by text (without case) or by `compare` over their data, each level
// below too with `recurse`; equal ones keep their order.
void SortChildren(HWND tree, TreeState& state, HTREEITEM parent, bool recurse, PFNTVCOMPARE compare,
                  LPARAM sort) {
    // A copy is sorted, since comparing may call the parent for texts or run its own function
    // while the stored list is still in use.
    std::vector<HTREEITEM> children = state.items[parent].children;
    std::stable_sort(children.begin(), children.end(), [&](HTREEITEM first, HTREEITEM second) {
        if (compare) {
            // The parent's function sees the items' lParam values and not their handles. A
            // negative result puts the first before the second.
            return compare(state.items[first].data, state.items[second].data, sort) < 0;
        }
        return CompareNoCase(TextOf(tree, state, first), TextOf(tree, state, second)) < 0;
    });
    // Checked again because the parent may have deleted items during the comparisons, and
    // operator[] would recreate the entry.
    if (state.items.count(parent)) {
        state.items[parent].children = children;
    }
    if (recurse) {
        for (HTREEITEM child : children) {
            if (state.items.count(child)) {
                SortChildren(tree, state, child, true, compare, sort);
            }
        }
    }
    InvalidateRect(tree, nullptr, TRUE);
}

// TVS_SINGLEEXPAND after a click chose `chosen` (the caret was `before`): the chosen item opens and
// the branch the last one was in closes up to where the two meet, unless Ctrl is held.
void SingleExpand(HWND tree, TreeState& state, HTREEITEM before, HTREEITEM chosen) {
    // Nothing closes when there was no earlier caret, when the same item was clicked or while Ctrl
    // is held. The chosen item still opens below in each case.
    if (before && before != chosen && state.items.count(before) && (GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        // The chosen item with all its ancestors. The climb from the old caret stops at the first
        // item found here, so a branch that holds both stays open.
        std::vector<HTREEITEM> above;
        for (HTREEITEM up = chosen; up; up = state.items.count(up) ? state.items[up].parent : 0) {
            above.push_back(up);
        }
        for (HTREEITEM up = before; up && state.items.count(up); up = state.items[up].parent) {
            if (std::find(above.begin(), above.end(), up) != above.end()) {
                break;
            }
            // With the old caret on A1 under A and a click on B, this closes A1 and then A. For
            // items already closed Expand does nothing. If the chosen item lies under the old
            // caret, the climb stops at once and nothing closes.
            Expand(tree, state, up, TVE_COLLAPSE);
        }
    }
    if (state.items.count(chosen) && !(state.items[chosen].state & TVIS_EXPANDED)) {
        Expand(tree, state, chosen, TVE_EXPAND);
    }
}

HTREEITEM NextItem(TreeState& state, HTREEITEM handle, UINT relation) {
    // These three relations need no item. The others require a known handle, except that
    // TVGN_CHILD of 0 or TVI_ROOT is answered with the first top-level item.
    if (relation != TVGN_ROOT && relation != TVGN_CARET && relation != TVGN_FIRSTVISIBLE &&
        (!handle || !state.items.count(handle))) {
        return relation == TVGN_CHILD && (handle == 0 || handle == TVI_ROOT) ? NextItem(state, 0, TVGN_ROOT)
                                                                             : 0;
    }
    switch (relation) {
    case TVGN_ROOT:
        return state.items[0].children.empty() ? 0 : state.items[0].children.front();
    case TVGN_CARET:
        return state.caret;
    case TVGN_FIRSTVISIBLE:
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        std::vector<std::pair<HTREEITEM, int>> rows;
        Visible(state, 0, 0, rows);
        const int row = relation == TVGN_FIRSTVISIBLE  ? state.top
                        : relation == TVGN_NEXTVISIBLE ? RowOf(state, handle) + 1
                                                       : RowOf(state, handle) - 1;
        // RowOf gives -1 for a hidden item, and adding 1 would then wrongly name row 0 as its
        // successor.
        if (relation != TVGN_FIRSTVISIBLE && RowOf(state, handle) < 0) {
            return 0;
        }
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].first : 0;
    }
    case TVGN_PARENT:
        return state.items[handle].parent;
    case TVGN_CHILD:
        return state.items[handle].children.empty() ? 0 : state.items[handle].children.front();
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        // Top-level items find their siblings under key 0, so they need no case of their own. The
        // first and last sibling answer 0 for what lies beyond them.
        const auto& siblings = state.items[state.items[handle].parent].children;
        auto at = std::find(siblings.begin(), siblings.end(), handle);
        if (relation == TVGN_NEXT) {
            return at + 1 < siblings.end() ? *(at + 1) : 0;
        }
        return at == siblings.begin() ? 0 : *(at - 1);
    }
    default:
        return 0;
    }
}

LRESULT TreeProcedure(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<TreeState>(tree);
    // Some messages arrive before WM_NCCREATE has attached the state or after WM_NCDESTROY has
    // freed it; these get the default handling.
    if (!state && message != WM_NCCREATE) {
        return DefWindowProcW(tree, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCCREATE:
        // The root's record must exist from the start, because TVM_GETCOUNT subtracts it and
        // top-level items hang under it.
        AttachState<TreeState>(tree)->items[0] = TreeItem{};
        return DefWindowProcW(tree, message, wParam, lParam);
    case WM_DESTROY: {
        // The handle is dropped without ending the edit, so the parent gets no TVN_ENDLABELEDIT
        // and a late kEndLabelEdit finds nothing to do.
        state->edit = HWND();
        // Copied because Delete shortens the root's list. The items go now, while the window can
        // still notify its parent of each.
        const std::vector<HTREEITEM> roots = state->items[0].children;
        for (HTREEITEM root : roots) {
            Delete(tree, *state, root);
        }
        return 0;
    }
    case WM_NCDESTROY:
        FreeState<TreeState>(tree);
        return DefWindowProcW(tree, message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        state->font = HFONT(static_cast<uint32_t>(wParam));
        // The old height was measured with the previous font, so it is discarded before UpdateBars
        // needs it.
        state->rowHeight = 0;
        UpdateBars(tree, *state);
        if (lParam) {
            InvalidateRect(tree, nullptr, TRUE);
        }
        return 0;
    case WM_SIZE:
        UpdateBars(tree, *state);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        RECT client{};
        GetClientRect(tree, &client);
        const bool vertical = message == WM_VSCROLL;
        // A line step is one row vertically and one indent horizontally; a page is the whole rows
        // in view or the client width.
        const int to = ScrollRequest(tree, vertical ? SB_VERT : SB_HORZ, wParam, vertical ? 1 : state->indent,
                                     vertical ? RowsPerPage(tree, *state) : client.right);
        // A negative target counts as 0 for a step up or left, and is ignored for other requests.
        // The SB_ values for up and left are equal, so one test serves both bars.
        if (to >= 0 || LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_PAGEUP) {
            ScrollTo(tree, *state, vertical ? std::max(0, to) : state->top,
                     vertical ? state->left : std::max(0, to));
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch is 120 and moves three rows. Multiplying before dividing lets a partial turn
        // count: 40 gives 3 * 40 / 120 = 1 row.
        ScrollTo(tree, *state, state->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / 120, state->left);
        return 0;
    case TVM_ENSUREVISIBLE:
        return EnsureVisible(tree, *state, static_cast<HTREEITEM>(lParam));
    case TVM_GETVISIBLECOUNT:
        return RowsPerPage(tree, *state);
    case TVM_GETINDENT:
        return state->indent;
    case TVM_SETINDENT:
        state->indent = std::max(kLeastIndent, static_cast<int>(wParam));
        UpdateBars(tree, *state);
        InvalidateRect(tree, nullptr, TRUE);
        return 0;
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info) {
            return 0;
        }
        info->hItem = HitTest(tree, *state, info->pt, &info->flags);
        return static_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        // In the callback form lParam is a TVSORTCB that holds the parent; in the text form lParam
        // is the parent's handle itself.
        const TVSORTCB* order =
            message == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(lParam) : nullptr;
        if (message == TVM_SORTCHILDRENCB && (!order || !order->lpfnCompare)) {
            return FALSE;
        }
        const HTREEITEM parent = Parent(order ? order->hParent : static_cast<HTREEITEM>(lParam));
        if (parent && !state->items.count(parent)) {
            return FALSE;
        }
        // The callback form sorts one level, as the system's does.
        SortChildren(tree, *state, parent, message == TVM_SORTCHILDREN && wParam != 0,
                     order ? order->lpfnCompare : nullptr, order ? order->lParam : 0);
        return TRUE;
    }
    case TVM_SETIMAGELIST:
    case TVM_GETIMAGELIST: {
        // The tree draws from the lists; they stay the program's to destroy.
        HIMAGELIST* slot = wParam == TVSIL_NORMAL  ? &state->images
                           : wParam == TVSIL_STATE ? &state->stateImages
                                                   : nullptr;
        if (!slot) {
            return 0;
        }
        const HIMAGELIST previous = *slot;
        if (message == TVM_SETIMAGELIST) {
            *slot = reinterpret_cast<HIMAGELIST>(lParam);
            // Row height depends on the icon height, so it is measured again with the new list.
            state->rowHeight = 0;
            UpdateBars(tree, *state);
            InvalidateRect(tree, nullptr, TRUE);
        }
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETITEMRECT: {
        // The item's handle comes in the rectangle; wParam TRUE asks for the label's bounds only.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect) {
            return FALSE;
        }
        HTREEITEM handle = 0;
        // The handle occupies the first bytes of the caller's RECT. Copying the bytes avoids
        // reading one type through a pointer to another, and it must happen before the result
        // overwrites them.
        std::memcpy(&handle, rect, sizeof handle);
        // Key 0 is in the map as the root's record, so it has to be refused separately. An item
        // hidden under a closed parent has no rectangle either.
        if (!state->items.count(handle) || handle == 0 || RowOf(*state, handle) < 0) {
            return FALSE;
        }
        RECT label = LabelRect(tree, *state, handle);
        if (wParam) {
            HDC dc = GetDC(tree);
            HGDIOBJ old = Select(dc, FontOr(state->font));
            const std::u16string text = TextOf(tree, *state, handle);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            ReleaseDC(tree, dc);
            label.right = label.left + size.cx + 4;
        } else {
            RECT client{};
            GetClientRect(tree, &client);
            label.left = 0;
            label.right = client.right;
        }
        *rect = label;
        return TRUE;
    }
    case WM_GETFONT:
        return static_cast<LRESULT>(state->font.Value());
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selection colours and the focus rectangle both depend on who has the focus.
        InvalidateRect(tree, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // PaintTree fills the whole background itself, so erasing first would only add flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(tree, &paint);
        PaintTree(tree, *state, dc);
        EndPaint(tree, &paint);
        return 0;
    }
    case TVM_EDITLABELW:
        return static_cast<LRESULT>(BeginLabelEdit(tree, *state, static_cast<HTREEITEM>(lParam)).Value());
    case TVM_ENDEDITLABELNOW:
        // The two end messages read wParam in opposite ways: here TRUE cancels the edit, while for
        // kEndLabelEdit a nonzero value keeps the text.
        EndLabelEdit(tree, *state, wParam == FALSE);
        return TRUE;
    case TVM_GETEDITCONTROL:
        return static_cast<LRESULT>(state->edit.Value());
    case kEndLabelEdit:
        EndLabelEdit(tree, *state, wParam != FALSE);
        return 0;
    case TVM_INSERTITEMW: {
        const HTREEITEM made =
            lParam ? Insert(tree, *state, *reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)) : 0;
        UpdateBars(tree, *state);
        return static_cast<LRESULT>(made);
    }
    case TVM_DELETEITEM: {
        const HTREEITEM handle = static_cast<HTREEITEM>(lParam);
        // Both 0 and TVI_ROOT empty the tree. The root's record itself stays, as later inserts
        // need it.
        if (handle == TVI_ROOT || handle == 0) {
            const std::vector<HTREEITEM> roots = state->items[0].children;
            for (HTREEITEM root : roots) {
                Delete(tree, *state, root);
            }
        } else if (state->items.count(handle)) {
            Delete(tree, *state, handle);
        } else {
            return FALSE;
        }
        UpdateBars(tree, *state);
        InvalidateRect(tree, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND: {
        const BOOL done = Expand(tree, *state, static_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam));
        // Done even after a refusal, because the parent may have inserted or deleted items while
        // it was being asked.
        UpdateBars(tree, *state);
        return done;
    }
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
        // The previous colour, -1 for the system's; -1 given goes back to it.
        COLORREF& colour = message == TVM_SETBKCOLOR ? state->background : state->text;
        const COLORREF previous = colour;
        // CLR_NONE is kept as it is, since Paper and Ink test for it; from other values the top
        // byte is cleared.
        colour =
            static_cast<COLORREF>(lParam) == CLR_NONE ? CLR_NONE : static_cast<COLORREF>(lParam) & 0xFFFFFF;
        InvalidateRect(tree, nullptr, TRUE);
        return previous == CLR_NONE ? -1 : static_cast<LRESULT>(previous);
    }
    case TVM_GETBKCOLOR:
        return state->background == CLR_NONE ? -1 : static_cast<LRESULT>(state->background);
    case TVM_GETTEXTCOLOR:
        return state->text == CLR_NONE ? -1 : static_cast<LRESULT>(state->text);
    case TVM_GETITEMSTATE: {
        const auto handle = static_cast<HTREEITEM>(wParam);
        return handle && state->items.count(handle) ? state->items[handle].state & static_cast<UINT>(lParam)
                                                    : 0;
    }
    case TVM_GETCOUNT:
        // One less than the map holds, for the root's record.
        return static_cast<LRESULT>(state->items.size() - 1);
    case TVM_GETNEXTITEM:
        return static_cast<LRESULT>(
            NextItem(*state, static_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: {
        const HTREEITEM handle = static_cast<HTREEITEM>(lParam);
        if (wParam != TVGN_CARET || (handle && !state->items.count(handle))) {
            return FALSE;
        }
        SelectItem(tree, *state, handle, TVC_UNKNOWN);
        // The parent may have refused the change; the tree then does not scroll, and the answer is
        // FALSE.
        if (state->caret == handle && handle) {
            EnsureVisible(tree, *state, handle);
        }
        return state->caret == handle;
    }
    case TVM_GETITEMW:
    case TVM_SETITEMW: {
        auto* item = reinterpret_cast<TVITEMW*>(lParam);
        if (!item || !state->items.count(item->hItem) || item->hItem == 0) {
            return FALSE;
        }
        TreeItem& held = state->items[item->hItem];
        if (message == TVM_SETITEMW) {
            if (item->mask & TVIF_TEXT) {
                // The marker is recognised before the pointer is read as text. A null pointer
                // leaves the item with an empty label.
                held.textCallback = item->pszText == LPSTR_TEXTCALLBACKW;
                held.text = held.textCallback || !item->pszText ? u"" : item->pszText;
            }
            if (item->mask & TVIF_STATE) {
                // Bits outside stateMask survive: state 0x22 with mask 0x20 and new state 0
                // becomes 0x02. The bits are written directly, without the expanding or selection
                // notifications.
                held.state = (held.state & ~item->stateMask) | (item->state & item->stateMask);
            }
            if (item->mask & TVIF_PARAM) {
                held.data = item->lParam;
            }
            if (item->mask & TVIF_CHILDREN) {
                held.childrenCount = item->cChildren;
            }
            if (item->mask & TVIF_IMAGE) {
                held.image = item->iImage;
            }
            if (item->mask & TVIF_SELECTEDIMAGE) {
                held.selectedImage = item->iSelectedImage;
            }
            // A new text can change the content width, and a new expanded bit the number of rows.
            UpdateBars(tree, *state);
            InvalidateRect(tree, nullptr, TRUE);
            return TRUE;
        }
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const std::u16string text = TextOf(tree, *state, item->hItem);
            // cchTextMax includes the terminator, so a longer text is cut: "Folder" with room for
            // 5 comes back as "Fold".
            const size_t count = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(text.begin(), count, item->pszText);
            item->pszText[count] = u'\0';
        }
        if (item->mask & TVIF_STATE) {
            // An empty stateMask is taken as a request for all the bits.
            item->state = held.state & (item->stateMask ? item->stateMask : 0xFFFFFFFFu);
        }
        if (item->mask & TVIF_PARAM) {
            item->lParam = held.data;
        }
        if (item->mask & TVIF_IMAGE) {
            item->iImage = held.image;
        }
        if (item->mask & TVIF_SELECTEDIMAGE) {
            item->iSelectedImage = held.selectedImage;
        }
        if (item->mask & TVIF_CHILDREN) {
            // The callback marker is handed back as it is, without asking the parent. Otherwise an
            // item that has children reports 1, whatever was stored.
            item->cChildren = held.childrenCount == I_CHILDRENCALLBACK
                                  ? I_CHILDRENCALLBACK
                                  : (held.children.empty() ? held.childrenCount : 1);
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The focus is taken even if the press hits no row.
        SetFocus(tree);
        bool onButton = false;
        const HTREEITEM handle = RowAt(tree, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), &onButton);
        if (!handle) {
            return 0;
        }
        NMHDR click{};
        const DWORD style = static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE));
        // A press in the button column toggles the item and leaves the caret alone, and the answer
        // to NM_CLICK is not used. A quick second press arrives as a double click and toggles
        // further down, after NM_DBLCLK.
        if (onButton && message == WM_LBUTTONDOWN) {
            Expand(tree, *state, handle, TVE_TOGGLE);
            UpdateBars(tree, *state);
            NotifyParent(tree, NM_CLICK, &click);
            return 0;
        }
        // The parent hears of the click first, the caret still where it was; a nonzero answer
        // keeps the tree from choosing the item (or, for a double click, from opening it).
        if (NotifyParent(tree, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_CLICK, &click) != 0 ||
            !state->items.count(handle)) {
            return 0;
        }
        if (message == WM_LBUTTONDBLCLK) {
            Expand(tree, *state, handle, TVE_TOGGLE);
        } else if (handle == state->caret && (style & TVS_EDITLABELS)) {
            BeginLabelEdit(tree, *state, handle);
        } else {
            // Kept because SelectItem overwrites the caret, and SingleExpand needs to know which
            // branch to close.
            const HTREEITEM before = state->caret;
            SelectItem(tree, *state, handle, TVC_BYMOUSE);
            // If the parent refused the selection, the caret is elsewhere and no branch opens or
            // closes.
            if ((style & TVS_SINGLEEXPAND) && state->caret == handle) {
                SingleExpand(tree, *state, before, handle);
            }
        }
        // A press on an item may become a drag (TVN_BEGINDRAGW once it moves past the drag distance).
        if (message == WM_LBUTTONDOWN && state->items.count(handle)) {
            // The item may be gone after the notifications above, hence the check. The capture
            // brings the moves and the release here even when the pointer leaves the window.
            state->pressed = handle;
            state->pressedAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetCapture(tree);
        }
        UpdateBars(tree, *state);
        return 0;
    }
    case WM_LBUTTONUP:
        if (state->pressed) {
            // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED
            // back to this procedure.
            state->pressed = 0;
            if (GetCapture() == tree) {
                ReleaseCapture();
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window also ends the press, so a later move cannot start a
        // drag from it.
        state->pressed = 0;
        return 0;
    case WM_MOUSEMOVE: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const DWORD style = static_cast<DWORD>(GetWindowLongW(tree, GWL_STYLE));
        if (style & TVS_TRACKSELECT) {
            UINT where = 0;
            const HTREEITEM under = HitTest(tree, *state, at, &where);
            // TVHT_ONITEM covers the picture and the label; over the indent, the button or the
            // space to the right, no item is hot.
            const HTREEITEM hot = (where & TVHT_ONITEM) ? under : 0;
            if (hot != state->hot) {
                state->hot = hot;
                InvalidateRect(tree, nullptr, TRUE);
            }
        }
        if (state->pressed && (wParam & MK_LBUTTON)) {
            const int dx = at.x - state->pressedAt.x;
            const int dy = at.y - state->pressedAt.y;
            // Going past the limit on one axis is enough. With a limit of 4, a move of 5 starts
            // the drag and a move of 4 does not.
            if (std::abs(dx) > GetSystemMetrics(SM_CXDRAG) || std::abs(dy) > GetSystemMetrics(SM_CYDRAG)) {
                // Both values are copied first, because releasing the capture comes back as
                // WM_CAPTURECHANGED. Clearing `pressed` also limits one press to one
                // TVN_BEGINDRAG.
                const HTREEITEM dragged = state->pressed;
                const POINT from = state->pressedAt;
                state->pressed = 0;
                if (GetCapture() == tree) {
                    ReleaseCapture();
                }
                if (!(style & TVS_DISABLEDRAGDROP) && state->items.count(dragged)) {
                    NMTREEVIEWW drag{};
                    drag.itemNew = Describe(*state, dragged);
                    // The point where the button went down, not where the pointer is now.
                    drag.ptDrag = from;
                    NotifyParent(tree, TVN_BEGINDRAGW, &drag);
                }
            }
        }
        return 0;
    }
    case WM_RBUTTONDOWN: {
        // The caret stays where it was; the parent can send TVM_HITTEST to find the item under the
        // pointer.
        NMHDR click{};
        NotifyParent(tree, NM_RCLICK, &click);
        return 0;
    }
    case WM_KEYDOWN: {
        std::vector<std::pair<HTREEITEM, int>> rows;
        Visible(*state, 0, 0, rows);
        // Gives the end of the list when there is no caret or its row is hidden, and the cases
        // below treat both alike.
        auto at = std::find_if(rows.begin(), rows.end(),
                               [&](const auto& row) { return row.first == state->caret; });
        switch (wParam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            if (!rows.empty()) {
                const int page = RowsPerPage(tree, *state);
                // Without a caret among the rows, paging counts from the first row.
                const int now = at == rows.end() ? 0 : static_cast<int>(at - rows.begin());
                const int last = static_cast<int>(rows.size()) - 1;
                // A page step is one row less than the page, so one row stays in common: from row
                // 10 with 5 rows per page, Page Down goes to 14, or to 12 if that is the last.
                const int to = wParam == VK_HOME ? 0
                               : wParam == VK_END
                                   ? last
                                   : std::clamp(now + (wParam == VK_NEXT ? page - 1 : 1 - page), 0, last);
                SelectItem(tree, *state, rows[static_cast<size_t>(to)].first, TVC_BYKEYBOARD);
            }
            break;
        case VK_DOWN:
            // Stops at the last row instead of wrapping. With no caret among the rows, the first
            // row is chosen.
            if (at != rows.end() && at + 1 != rows.end()) {
                SelectItem(tree, *state, (at + 1)->first, TVC_BYKEYBOARD);
            } else if (at == rows.end() && !rows.empty()) {
                SelectItem(tree, *state, rows.front().first, TVC_BYKEYBOARD);
            }
            break;
        case VK_UP:
            if (at != rows.end() && at != rows.begin()) {
                SelectItem(tree, *state, (at - 1)->first, TVC_BYKEYBOARD);
            }
            break;
        case VK_RIGHT:
            if (state->caret) {
                Expand(tree, *state, state->caret, TVE_EXPAND);
            }
            break;
        case VK_LEFT:
            // The first press closes an open item. When Expand changes nothing, as on a leaf or a
            // closed item, the caret goes to the parent item, and at the top level it stays.
            if (state->caret && !Expand(tree, *state, state->caret, TVE_COLLAPSE) &&
                state->items[state->caret].parent) {
                SelectItem(tree, *state, state->items[state->caret].parent, TVC_BYKEYBOARD);
            }
            break;
        default:
            return DefWindowProcW(tree, message, wParam, lParam);
        }
        // The keys above may have opened or closed rows, so the bars are fitted before the caret
        // is scrolled into view.
        UpdateBars(tree, *state);
        if (state->caret) {
            EnsureVisible(tree, *state, state->caret);
        }
        return 0;
    }
    default:
        return DefWindowProcW(tree, message, wParam, lParam);
    }
}

} // namespace

bool RegisterTreeView() {
    // CS_DBLCLKS is required: without it Windows sends no WM_LBUTTONDBLCLK, and a double click
    // would arrive as two plain presses.
    return RegisterControlClass(WC_TREEVIEWW, TreeProcedure, CS_DBLCLKS);
}

} // namespace Velmora::Controls
