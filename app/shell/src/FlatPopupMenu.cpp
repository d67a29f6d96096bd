/*
 * Shows popup menus in windows of the program's own: rows come from an HMENU or are added singly,
 * are measured, drawn once into a plain and a highlighted bitmap, and copied to the window row by
 * row. A modal menu runs its own message loop and returns the chosen id; a modeless one gets its
 * keys from a thread hook and posts WM_COMMAND to its owner. Submenus belong to their parent's
 * rows and open in nested modal loops, while a choice is stored in the topmost open menu before
 * the whole chain closes. The root counts the running loops, so a menu destroyed while it runs is
 * deleted after the last loop returns. The registry owns the menus it builds.
 */
#include "ReelcraftShell/FlatPopupMenu.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TAlphaBlend.h"
#include "TBaseU/TImagePNG.h"
#include "TBaseU/TSystemInfo.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"

#include <algorithm>
#include <cwctype>

namespace Velmora {

namespace {

constexpr COLORREF kMenuText = RGB(0, 0, 0);
constexpr COLORREF kMenuHighlightText = RGB(255, 255, 255);
constexpr COLORREF kMenuBackground = RGB(255, 255, 255);
constexpr COLORREF kMenuHighlight = RGB(60, 78, 98);
constexpr COLORREF kMenuFrame = RGB(60, 78, 98);
constexpr COLORREF kMenuSeparator = RGB(128, 128, 128);
// Both timers run on the menu's own window, so WM_TIMER tells them apart by these ids.
constexpr UINT_PTR kFlatSubMenuTimer = 1;
constexpr UINT_PTR kFlatAnimationTimer = 2;
constexpr UINT kFlatFadeMs = 200;
constexpr UINT kFlatSlideMs = 150;
// A child of the owner with this class makes the open menu report the pointer to the owner, see
// OnPointerMove.
constexpr const char16_t* kFlatBarButtonClass = u"FlatToolBarChildMenuClass";

// The keys of a menu that runs no loop of its own: its window never has the focus, so a thread hook
// hands it the keys while it is open (one such menu per thread at a time).
thread_local FlatPopupMenu* g_keyMenu = nullptr;
// Set and cleared together with g_keyMenu: either both are filled or neither is.
thread_local HHOOK g_keyHook{};

// Returning 1 swallows the key, so the focused window does not see what the menu has handled.
LRESULT FlatMenuKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    FlatPopupMenu* menu = g_keyMenu;
    // Calls with HC_NOREMOVE come from a mere peek at the queue; they pass on, or one key press
    // could act twice.
    if (code == HC_ACTION && menu != nullptr && menu->m_hWnd) {
        // Bit 31: the key goes up. Both halves belong to the menu while it is open.
        if ((static_cast<uint64_t>(lParam) & 0x80000000u) == 0) {
            // The key may close the menu, and OnClosed then removes this hook during the call, so
            // nothing of the menu is touched afterwards.
            menu->OnKey(static_cast<UINT>(wParam));
        }
        return 1;
    }
    return CallNextHookEx(g_keyHook, code, wParam, lParam);
}

// Each closing menu calls this, submenus too. The comparison keeps the hook of a modeless menu in
// place when one of its submenus closes.
void ReleaseFlatMenuKeys(FlatPopupMenu* menu) {
    if (g_keyMenu == menu && g_keyHook) {
        UnhookWindowsHookEx(g_keyHook);
        g_keyHook = HHOOK();
        g_keyMenu = nullptr;
    }
}

// The menu that held the keys before loses them even if its window stays open.
void TakeFlatMenuKeys(FlatPopupMenu* menu) {
    if (g_keyMenu != nullptr) {
        ReleaseFlatMenuKeys(g_keyMenu);
    }
    g_keyHook = SetWindowsHookExW(WH_KEYBOARD, &FlatMenuKeyHook, nullptr, GetCurrentThreadId());
    // If the hook could not be set, no menu is recorded, and the menu works by pointer alone.
    g_keyMenu = g_keyHook ? menu : nullptr;
}

// A null window gives false. GetClassNameW cuts the name to 63 characters here, so longer class
// names cannot match.
bool FlatWindowHasClass(HWND window, const char16_t* name) {
    char16_t found[64] = {};
    return window && GetClassNameW(window, found, 64) > 0 && CString(found) == name;
}

// If the system call fails, the result is an all-zero LOGFONTW.
LOGFONTW FlatSystemMenuFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics.lfMenuFont;
}

int FlatTextWidth(HDC dc, const CString& text) {
    if (text.IsEmpty()) {
        return 0;
    }
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing. The mnemonic ampersand is not counted, just as it is
    // not drawn later: "&Open" is as wide as "Open".
    DrawTextW(dc, text.GetString(), text.GetLength(), &rect, DT_SINGLELINE | DT_CALCRECT);
    return rect.right - rect.left;
}

// FillRect leaves out the right and bottom edge, so a rectangle from y to y + 1 is one pixel high.
void FlatFill(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(HGDIOBJ(brush));
}

// A check mark or a radio dot, 7 pixels square, at (x, y).
void FlatDrawMark(HDC dc, int x, int y, bool radio, COLORREF colour) {
    if (radio) {
        // Each pair is the first column and the end column of one pixel row: {2, 5} fills columns
        // 2, 3 and 4.
        static constexpr int rows[7][2] = {{2, 5}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {2, 5}};
        for (int row = 0; row < 7; ++row) {
            FlatFill(dc, RECT{x + rows[row][0], y + row, x + rows[row][1], y + row + 1}, colour);
        }
        return;
    }
    // Each entry is the top of a stroke three pixels high: column 0 fills y + 3 to y + 5, the low
    // point in column 2 fills y + 5 to y + 7, and column 6 ends at y + 1 to y + 3.
    static constexpr int columns[7] = {3, 4, 5, 4, 3, 2, 1};
    for (int column = 0; column < 7; ++column) {
        const int top = y + columns[column];
        FlatFill(dc, RECT{x + column, top, x + column + 1, top + 3}, colour);
    }
}

// A 32-bit picture is drawn whole by its alpha, unless it is three frames stacked (plain, highlighted,
// greyed), as every picture of another depth is.
bool FlatIconIsStrip(const TImage& icon) {
    // A 32-bit picture of 16 by 48 is a strip and one of 16 by 16 is not; with 24 bits both count
    // as strips.
    return icon.GetBitCount() != 32 || icon.GetHeight() == 3 * icon.GetWidth();
}

// A picture's block as a TImage, for blending into a context.
bool FlatBlendIcon(HDC dc, int x, int y, const TImage& icon, int sourceY, int height, int opacity) {
    // What is already painted at the place is copied out first, the icon is blended over that
    // copy, and the result goes back. The icon therefore mixes with the white or the highlighted
    // row, whichever the context holds.
    TImage under;
    // On failure the context is left untouched and the row simply has no icon.
    if (!under.Create(icon.GetWidth(), height, 24) || under.GetDC() == HDC{}) {
        return false;
    }
    BitBlt(under.GetDC(), 0, 0, icon.GetWidth(), height, dc, x, y, SRCCOPY);
    TAlphaBlend::BltAlpha(&under, 0, 0, icon.GetWidth(), height, &icon, 0, sourceY, opacity);
    return under.Blt(dc, x, y, SRCCOPY);
}

// A setting that cannot be read counts as off. The fade answer is filled in even when animation as
// a whole is off.
bool FlatMenuAnimationOn(bool& fade) {
    BOOL on = FALSE;
    SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &on, 0);
    BOOL fading = FALSE;
    SystemParametersInfoW(SPI_GETMENUFADE, 0, &fading, 0);
    fade = fading != FALSE;
    return on != FALSE;
}

} // namespace

// ---- the menu ----

FlatPopupMenu::FlatPopupMenu() : m_font(FlatSystemMenuFont()) {}

// The window must go first: WM_DESTROY leads to OnClosed, which still walks the items to close
// open submenus. It is also destroyed here rather than in the base class, whose destructor would
// no longer reach this class's WindowProc.
FlatPopupMenu::~FlatPopupMenu() {
    ReleaseFlatMenuKeys(this);
    if (m_hWnd) {
        DestroyWindow();
    }
    FreeImages();
    // Deletes the submenus as well, since the rows own them.
    m_items.clear();
    // Set just for menus loaded from a resource. A handle passed in by a caller is held in
    // m_sourceMenu and is not destroyed here.
    if (m_loadedMenu) {
        ::Velmora::DestroyMenu(m_loadedMenu);
    }
}

// Success is remembered for the process; after a failure the next call tries again.
bool FlatPopupMenu::RegisterMenuClass() {
    static bool registered = false;
    if (registered) {
        return true;
    }
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(nullptr, kClassName, &existing)) {
        // Registered by another menu of the process: the framework subclasses our windows of it.
        registered = true;
        return true;
    }
    WNDCLASSW windowClass{};
    // With CS_SAVEBITS the system keeps the pixels under the menu, so closing it seldom makes the
    // windows below repaint.
    windowClass.style = CS_SAVEBITS;
    const TOSInfo system;
    // Version 5.1 is Windows XP; the class asks for a drop shadow on that system alone.
    if (system.IsNT() && system.GetMajorVersion() == 5 && system.GetMinorVersion() == 1) {
        windowClass.style |= CS_DROPSHADOW;
    }
    windowClass.lpfnWndProc = &AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // A failed registration still counts as success if the class exists by now, for example
    // because another thread has just registered it.
    registered = RegisterClassW(&windowClass) != 0 || GetClassInfoExW(nullptr, kClassName, &existing);
    return registered;
}

// The new menu is empty and is not entered in the registry, so the caller owns it.
FlatPopupMenu* FlatPopupMenu::CloneTemplate() {
    RegisterMenuClass();
    return new FlatPopupMenu();
}

// Copies the structure and texts, calling itself for submenus. Enabled and checked states are not
// taken here: ReadStatesBack fetches them when the menu is tracked with updating on. The handle is
// kept but not owned.
void FlatPopupMenu::BuildFromHandle(HMENU menu) {
    m_sourceMenu = menu;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char16_t text[1025] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // The size counts the terminator, so up to 1024 characters of text arrive. The structure
        // is set up anew for each item because the call writes the text length back into it.
        info.cch = 1025;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
            continue;
        }
        Item item;
        // Skipped items make the row index differ from the source position: if position 1 is
        // skipped, position 2 becomes row 1. ReadStatesBack needs the source position.
        item.sourcePosition = position;
        if ((info.fType & MFT_SEPARATOR) != 0) {
            item.flags = kSeparator;
        } else if (info.hSubMenu) {
            auto child = std::unique_ptr<FlatPopupMenu>(new FlatPopupMenu());
            // Font and icon cell must be set before the child is built, because building it
            // measures its texts and may enlarge its cell.
            child->m_font = m_font;
            child->m_iconCell = m_iconCell;
            child->m_parent = this;
            child->BuildFromHandle(info.hSubMenu);
            item.label = text;
            item.subMenu = std::move(child);
        } else if (text[0] != 0) {
            // The part after the tab is the shortcut: "&Open\tCtrl+O" gives the label "&Open" and
            // the shortcut "Ctrl+O". The label of a submenu is kept whole.
            const CString whole(text);
            const int tab = whole.Find(u'\t');
            item.label = tab < 0 ? whole : whole.Left(tab);
            item.shortcut = tab < 0 ? CString() : whole.Mid(tab + 1);
            item.id = info.wID;
            TakeIcon(item);
        } else {
            // An item with neither text nor submenu, such as one that is a bare bitmap, gets no
            // row.
            continue;
        }
        m_items.push_back(std::move(item));
    }
    Measure();
}

// The string resource with the command's own id gives the picture's file name without its
// extension. If the string or the picture is absent, the row just stays without an icon.
void FlatPopupMenu::TakeIcon(Item& item) {
    if (item.id == 0 || (item.flags & kSeparator) != 0) {
        return;
    }
    char16_t name[256] = {};
    if (LoadStringW(AfxGetResourceHandle(), item.id, name, 256) <= 0) {
        return;
    }
    CString file;
    file.Format(u"%s.png", name);
    TImagePNG source;
    if (source.Open(file.GetString(), 2, -1, 0) < 0 || source.GetImage(0) < 0 || !source.IsValid()) {
        return;
    }
    item.icon = std::make_unique<TImage>(source);
    source.Close();
    // The cell grows to fit the largest icon and does not shrink. The height counts one frame of
    // three: a strip of 16 by 48 needs a cell of 16 by 16.
    m_iconCell.cx = std::max<LONG>(m_iconCell.cx, item.icon->GetWidth());
    m_iconCell.cy = std::max<LONG>(m_iconCell.cy, item.icon->GetHeight() / 3);
}

// Searches the submenus too and changes every command row with the id, not just the first. An open
// menu refuses or accepts the command at once, but its look changes only at the next opening, when
// the bitmaps are drawn again.
void FlatPopupMenu::EnableItem(FlatPopupMenu* menu, UINT id, BOOL enable) {
    if (!menu) {
        return;
    }
    for (auto& item : menu->m_items) {
        if (item.subMenu) {
            EnableItem(item.subMenu.get(), id, enable);
        } else if (item.id == id) {
            item.flags = enable ? static_cast<BYTE>(item.flags & ~kDisabledFlags)
                                : static_cast<BYTE>(item.flags | kDisabledFlags);
        }
    }
}

BOOL FlatPopupMenu::AppendItem(UINT flags, const char16_t* text, UINT id) {
    Item item;
    // Only the low byte of the flags is kept, so 0x0801 is stored as 0x01.
    item.flags = static_cast<BYTE>(flags & 0xFF);
    const CString whole(text ? text : u"");
    const int tab = whole.Find(u'\t');
    item.label = tab < 0 ? whole : whole.Left(tab);
    item.shortcut = tab < 0 ? CString() : whole.Mid(tab + 1);
    // A separator gets id 0, which the choosing code treats as no command.
    item.id = (item.flags & kSeparator) != 0 ? 0 : id;
    TakeIcon(item);
    m_items.push_back(std::move(item));
    Measure();
    return TRUE;
}

// Adds rows with a submenu and nothing else. On TRUE the row owns the submenu and will delete it,
// so no other owner may do so; on FALSE it stays with the caller.
BOOL FlatPopupMenu::InsertItem(UINT position, UINT flags, const char16_t* text, FlatPopupMenu* subMenu) {
    // A menu placed under itself would own itself and send TreeRoot round forever.
    if ((flags & kSeparator) != 0 || !subMenu || subMenu == this) {
        return FALSE;
    }
    Item item;
    item.flags = static_cast<BYTE>(flags & 0xFF);
    item.label = text ? text : u"";
    subMenu->m_parent = this;
    item.subMenu.reset(subMenu);
    // A position past the end appends the row.
    const size_t at = std::min<size_t>(position, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    Measure();
    return TRUE;
}

FlatPopupMenu::Item* FlatPopupMenu::Find(UINT key, BOOL byPosition) {
    return const_cast<Item*>(static_cast<const FlatPopupMenu*>(this)->Find(key, byPosition));
}

// A position may name any row, while an id finds command rows alone, the first one if several
// share it. The pointer holds until m_items changes.
const FlatPopupMenu::Item* FlatPopupMenu::Find(UINT key, BOOL byPosition) const {
    if (byPosition) {
        return key < m_items.size() ? &m_items[key] : nullptr;
    }
    for (const auto& item : m_items) {
        if (!item.subMenu && (item.flags & kSeparator) == 0 && item.id == key) {
            return &item;
        }
    }
    return nullptr;
}

// The terminator is counted, so an empty label gives 1 and 0 means that there is no such item. The
// shortcut is not included.
int FlatPopupMenu::GetItemTextLength(UINT key, BOOL byPosition) const {
    const Item* item = Find(key, byPosition);
    return item ? item->label.GetLength() + 1 : 0;
}

BOOL FlatPopupMenu::GetItemText(UINT key, char16_t* buffer, int size, BOOL byPosition) const {
    const Item* item = Find(key, byPosition);
    // The text is never cut: "Open" needs a size of at least 5, and with less the buffer stays as
    // it was.
    if (!item || !buffer || size < item->label.GetLength() + 1) {
        return FALSE;
    }
    std::copy_n(item->label.GetString(), item->label.GetLength(), buffer);
    buffer[item->label.GetLength()] = 0;
    return TRUE;
}

BOOL FlatPopupMenu::DeleteItem(UINT key, BOOL byPosition) {
    Item* item = Find(key, byPosition);
    if (!item) {
        return FALSE;
    }
    // Taken before the erase, after which the pointer no longer refers to this row.
    const auto index = static_cast<int>(item - m_items.data());
    if (item->subMenu && item->subMenu->m_hWnd) {
        item->subMenu->DestroyWindow();
    }
    m_items.erase(m_items.begin() + index);
    // The selection stays with its row: if row 3 is selected and row 1 is deleted, the selection
    // becomes 2.
    if (m_selected == index) {
        m_selected = -1;
    } else if (m_selected > index) {
        --m_selected;
    }
    Measure();
    return TRUE;
}

int FlatPopupMenu::GetMenuWidth() const {
    // A cell 16 wide and a text column of 100 give 142. The text then runs from 23 to 123, and the
    // submenu mark stands at 132 to 135.
    return m_iconCell.cx + m_labelWidth + 26;
}

FlatPopupMenu* FlatPopupMenu::GetOpenSubMenu() const {
    for (const auto& item : m_items) {
        if (item.subMenu && item.subMenu->m_hWnd) {
            return item.subMenu.get();
        }
    }
    return nullptr;
}

// Follows ownership up to the top, whether or not the windows are open. Loop depth and pending
// deletion are kept on this root.
FlatPopupMenu* FlatPopupMenu::TreeRoot() {
    FlatPopupMenu* menu = this;
    while (menu->m_parent) {
        menu = menu->m_parent;
    }
    return menu;
}

// Answers for the whole tree: a submenu reports true while any loop of its tree runs. A modeless
// menu runs no loop and so does not count by itself.
bool FlatPopupMenu::IsTracking() const {
    return const_cast<FlatPopupMenu*>(this)->TreeRoot()->m_loopDepth > 0;
}

// Unlike TreeRoot, this climbs only while the parents have windows. A menu tracked on its own is
// its own top even if it has a parent. The owner window and the choice are kept on this top.
FlatPopupMenu* FlatPopupMenu::ChainTop() {
    FlatPopupMenu* menu = this;
    while (menu->m_isSubMenu && menu->m_parent && menu->m_parent->m_hWnd) {
        menu = menu->m_parent;
    }
    return menu;
}

void FlatPopupMenu::Measure() {
    HDC screen = ::Velmora::GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    ::Velmora::ReleaseDC(HWND(), screen);
    HFONT font = CreateFontIndirectW(&m_font);
    // The old font is put back before the new one is deleted, as GDI does not delete an object
    // that is selected into a context.
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(font));
    int widest = 0;
    int widestShortcut = 0;
    for (const auto& item : m_items) {
        if ((item.flags & kSeparator) != 0) {
            continue;
        }
        widest = std::max(widest, FlatTextWidth(dc, item.label));
        widestShortcut = std::max(widestShortcut, FlatTextWidth(dc, item.shortcut));
    }
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(font));
    DeleteDC(dc);
    // The widest label and the widest shortcut are added even if they stand in different rows, so
    // the two columns cannot overlap: 80 and 40 give 80 + 40 + 8 = 128. Without shortcuts it is
    // just 80.
    m_labelWidth = widestShortcut > 0 ? widest + widestShortcut + 8 : widest;
}

// Starts at 2 to leave room for the frame. With rows 17 high, a command, a separator and a command
// get the tops 2, 19 and 24, and the menu is 43 high. Drawing and pointer tests rely on these
// numbers.
void FlatPopupMenu::Layout() {
    // The row leaves the icon one pixel above and below: a cell 24 high gives 26, one 15 high
    // gives 17.
    m_rowHeight = std::max<int>(m_iconCell.cy + 2, 17);
    int y = 2;
    for (auto& item : m_items) {
        item.top = y;
        item.height = (item.flags & kSeparator) != 0 ? 5 : m_rowHeight;
        y += item.height;
    }
    m_height = y + 2;
}

// May be called repeatedly, since each handle is cleared once it is freed. The bitmaps are
// selected out of their contexts first, or they could not be deleted.
void FlatPopupMenu::FreeImages() {
    if (m_plainDC) {
        SelectObject(m_plainDC, m_plainOld);
        DeleteObject(HGDIOBJ(m_plainBitmap));
        DeleteDC(m_plainDC);
        m_plainDC = HDC();
    }
    if (m_highlightDC) {
        SelectObject(m_highlightDC, m_highlightOld);
        DeleteObject(HGDIOBJ(m_highlightBitmap));
        DeleteDC(m_highlightDC);
        m_highlightDC = HDC();
    }
    if (m_normalFont) {
        DeleteObject(HGDIOBJ(m_normalFont));
        m_normalFont = HFONT();
    }
    if (m_boldFont) {
        DeleteObject(HGDIOBJ(m_boldFont));
        m_boldFont = HFONT();
    }
}

// Draws every row in both states ahead of time, so that a change of selection is a mere copy.
// Measure and Layout must have run, as the bitmap size and row places come from them.
void FlatPopupMenu::RenderImages() {
    FreeImages();
    m_normalFont = CreateFontIndirectW(&m_font);
    LOGFONTW bold = m_font;
    bold.lfWeight = FW_BOLD;
    m_boldFont = CreateFontIndirectW(&bold);
    const int width = GetMenuWidth();
    const int height = m_height;
    HDC screen = ::Velmora::GetDC(HWND());
    m_plainDC = CreateCompatibleDC(screen);
    m_highlightDC = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and bitmaps
    // compatible with it would have no colour.
    m_plainBitmap = CreateCompatibleBitmap(screen, width, height);
    m_highlightBitmap = CreateCompatibleBitmap(screen, width, height);
    ::Velmora::ReleaseDC(HWND(), screen);
    m_plainOld = SelectObject(m_plainDC, HGDIOBJ(m_plainBitmap));
    m_highlightOld = SelectObject(m_highlightDC, HGDIOBJ(m_highlightBitmap));
    const int labelLeft = m_iconCell.cx + 7;
    for (const bool highlighted : {false, true}) {
        HDC dc = highlighted ? m_highlightDC : m_plainDC;
        const RECT all{0, 0, width, height};
        FlatFill(dc, all, kMenuBackground);
        SetBkMode(dc, TRANSPARENT);
        for (const auto& item : m_items) {
            if ((item.flags & kSeparator) != 0) {
                // Separators look the same in both bitmaps, so selecting one changes nothing on
                // screen.
                FlatFill(dc, RECT{2, item.top + 2, width - 2, item.top + 3}, kMenuSeparator);
                FlatFill(dc, RECT{2, item.top + 3, width - 2, item.top + 4}, kMenuBackground);
                continue;
            }
            if (highlighted) {
                FlatFill(dc, RECT{2, item.top, width - 2, item.top + item.height}, kMenuHighlight);
            }
            const bool greyed = (item.flags & kGreyed) != 0;
            // Grey text wins over the highlight colour, so a disabled row still looks disabled
            // while it is selected.
            const COLORREF text =
                greyed ? GetSysColor(COLOR_GRAYTEXT) : (highlighted ? kMenuHighlightText : kMenuText);
            // The icon and the mark share one place, and the icon comes first: a checked row with
            // an icon shows no mark.
            if (item.icon) {
                TImage& icon = *item.icon;
                if (!FlatIconIsStrip(icon)) {
                    const int y = item.top + (item.height - icon.GetHeight()) / 2;
                    FlatBlendIcon(dc, 4, y, icon, 0, icon.GetHeight(), greyed ? 128 : 255);
                } else if (icon.GetDC() != HDC{}) {
                    // The strip's frame is copied as it is.
                    const int frame = icon.GetHeight() / 3;
                    const int shown = highlighted ? 1 : (greyed ? 2 : 0);
                    const int y = item.top + (item.height - frame) / 2;
                    BitBlt(dc, 4, y, icon.GetWidth(), frame, icon.GetDC(), 0, shown * frame, SRCCOPY);
                }
            } else if ((item.flags & (kChecked | kRadio)) != 0) {
                // The mark takes the row's text colour: it shows on the white rows as on the highlight.
                FlatDrawMark(dc, 4 + (m_iconCell.cx - 7) / 2, item.top + (item.height - 7) / 2,
                             (item.flags & kRadio) != 0, text);
            }
            HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ((item.flags & kBold) != 0 ? m_boldFont : m_normalFont));
            SetTextColor(dc, text);
            RECT label{labelLeft, item.top, labelLeft + m_labelWidth, item.top + item.height};
            DrawTextW(dc, item.label.GetString(), item.label.GetLength(), &label,
                      DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOCLIP);
            if (!item.shortcut.IsEmpty()) {
                // The same rectangle as the label's, but aligned right; Measure has made it wide
                // enough for both.
                RECT shortcut{labelLeft, item.top, labelLeft + m_labelWidth, item.top + item.height};
                DrawTextW(dc, item.shortcut.GetString(), item.shortcut.GetLength(), &shortcut,
                          DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
            }
            SelectObject(dc, oldFont);
            if (item.subMenu) {
                const int middle = item.top + item.height / 2;
                for (int stroke = 0; stroke < 4; ++stroke) {
                    FlatFill(dc, RECT{width - 7 - stroke, middle - (3 - stroke), width - 6 - stroke,
                                      middle + (3 - stroke) + 1},
                             text);
                }
            }
        }
        // The frame comes last, on the outermost pixel; the rows keep two pixels away from the
        // left and right edges.
        HBRUSH frame = CreateSolidBrush(kMenuFrame);
        FrameRect(dc, &all, frame);
        DeleteObject(HGDIOBJ(frame));
    }
}

void FlatPopupMenu::CopyRow(HDC dc, size_t index) {
    const auto& item = m_items[index];
    HDC source = static_cast<int>(index) == m_selected ? m_highlightDC : m_plainDC;
    const int top = index == 0 ? 0 : item.top;
    const int bottom = index + 1 == m_items.size() ? m_height : item.top + item.height;
    BitBlt(dc, 0, top, GetMenuWidth(), bottom - top, source, 0, top, SRCCOPY);
}

void FlatPopupMenu::PaintRows(HDC dc) {
    if (!m_plainDC) {
        return;
    }
    for (size_t index = 0; index < m_items.size(); ++index) {
        CopyRow(dc, index);
    }
}

// Paints straight to the window without waiting for WM_PAINT. A closed menu or an index out of
// range is ignored.
void FlatPopupMenu::RedrawRow(int index) {
    if (!m_hWnd || index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    HDC dc = ::Velmora::GetDC(m_hWnd);
    CopyRow(dc, static_cast<size_t>(index));
    ::Velmora::ReleaseDC(m_hWnd, dc);
}

void FlatPopupMenu::ReadStatesBack() {
    // The source menu belongs to others in some cases and may be gone; the rows then keep their
    // states.
    if (!m_sourceMenu || !IsMenu(m_sourceMenu)) {
        return;
    }
    for (auto& item : m_items) {
        if (item.sourcePosition < 0 || (item.flags & kSeparator) != 0) {
            continue;
        }
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_CHECKMARKS;
        if (!GetMenuItemInfoW(m_sourceMenu, static_cast<UINT>(item.sourcePosition), TRUE, &info)) {
            continue;
        }
        // The flags are built anew, so states set before by EnableItem or AppendItem do not
        // survive this on rows that come from the source menu.
        BYTE flags = (info.fState & MFS_DISABLED) != 0 ? BYTE{kDisabledFlags} : BYTE{0};
        if ((info.fState & MFS_CHECKED) != 0) {
            // An item with its own check bitmap is shown with the radio dot, as is one of the
            // radio type.
            flags |= (info.fType & MFT_RADIOCHECK) != 0 || info.hbmpChecked ? BYTE{kRadio} : BYTE{kChecked};
        }
        item.flags = flags;
    }
}

UINT FlatPopupMenu::TrackPopupMenuUpdated(int x, int y, HWND owner, BOOL modal, BOOL subMenu, BOOL selectFirst,
                                          BOOL animate) {
    // The mark stays set, so a later TrackPopupMenu on the same menu refreshes the states too.
    m_updated = true;
    return TrackPopupMenu(x, y, owner, modal, subMenu, selectFirst, animate);
}

// Takes screen coordinates. Modal, it returns the chosen id, or 0 if nothing was chosen. Modeless,
// it returns 0 at once and the choice arrives later as WM_COMMAND. An empty menu, one already open
// and a failed window creation also give 0.
UINT FlatPopupMenu::TrackPopupMenu(int x, int y, HWND owner, BOOL modal, BOOL subMenu, BOOL selectFirst,
                                   BOOL animate) {
    if (m_items.empty() || m_hWnd) {
        return 0;
    }
    RegisterMenuClass();
    m_isSubMenu = subMenu != FALSE;
    // A submenu keeps no owner of its own; it finds the owner through ChainTop.
    m_owner = m_isSubMenu ? HWND() : owner;
    m_chosen = 0;
    m_selected = -1;
    m_escaped = false;
    m_animate = animate != FALSE;
    // The owner is told first and may adjust the source menu while the message is handled. Only
    // after that are the states read, or the menu would show old ones.
    if (m_updated && m_sourceMenu) {
        HWND told = m_isSubMenu && m_parent ? m_parent->ChainTop()->m_owner : m_owner;
        if (told && IsWindow(told)) {
            ::Velmora::SendMessageW(told, WM_INITMENUPOPUP, m_sourceMenu.Value(), 0);
        }
        ReadStatesBack();
    }
    Measure();
    Layout();
    const int width = GetMenuWidth();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    // Flips to the left of the point: at x = 1900 with a width of 142 and a work area ending at
    // 1920, the menu moves to 1758.
    if (x + width > work.right) {
        x -= width;
    }
    if (y + m_height > work.bottom) {
        y -= m_height;
        if (m_isSubMenu) {
            // A submenu that flips up is lowered again until its last row lies about level with
            // the parent row that opened it: y = 1000, height 43 and rows of 17 give 979.
            y += m_rowHeight + 5;
        } else if (y < work.top) {
            y = work.bottom - m_height;
        }
    }
    // Done last, so a menu larger than the work area keeps its top left corner in view.
    x = std::max<int>(x, work.left);
    y = std::max<int>(y, work.top);
    RenderImages();
    // Set directly rather than through Select, as there is no window yet; the first paint shows
    // it. Separators are passed over.
    if (selectFirst) {
        for (size_t index = 0; index < m_items.size(); ++index) {
            if ((m_items[index].flags & kSeparator) == 0) {
                m_selected = static_cast<int>(index);
                break;
            }
        }
    }
    bool fade = false;
    // The layered style is needed for the animation alone, so without one the window is an
    // ordinary popup.
    const bool animating = m_animate && FlatMenuAnimationOn(fade);
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | (animating ? DWORD{WS_EX_LAYERED} : DWORD{0});
    if (!CreateEx(exStyle, kClassName, u"", WS_POPUP, x, y, width, m_height, HWND(), HMENU(), nullptr)) {
        FreeImages();
        return 0;
    }
    if (animating) {
        m_fading = fade;
        m_animationLength = fade ? kFlatFadeMs : kFlatSlideMs;
        m_animationStart = Os::MonotonicMilliseconds();
        // The first step runs before the window is shown, or the full menu would flash up before
        // the animation begins.
        AnimationStep();
        SetTimer(kFlatAnimationTimer, 10, nullptr);
    }
    ::Velmora::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    // Showing a window under a resting pointer brings mouse moves although nobody moved it. Two
    // are dropped so that they do not change the selection.
    m_skipMoves = 2;
    // Only the top menu takes the mouse here; a submenu gets it when the pointer moves onto it.
    if (!m_isSubMenu) {
        ::Velmora::SetCapture(m_hWnd);
        // A button still held is the one that opened the menu, and its release must not choose a
        // row.
        m_ignoreLeftUp = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
        m_ignoreRightUp = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
    }
    if (!modal) {
        if (!m_isSubMenu) {
            TakeFlatMenuKeys(this);
        }
        return 0;
    }
    FlatPopupMenu* root = TreeRoot();
    // Submenus count on the same root: a modal menu with one submenu open has a depth of 2.
    ++root->m_loopDepth;
    // Tells OnClosed to leave the choice in m_chosen for the lines below and not to post it.
    m_modal = true;
    RunLoop();
    m_modal = false;
    const UINT chosen = m_chosen;
    m_chosen = 0;
    if (--root->m_loopDepth == 0 && root->m_deleteWhenIdle) {
        // Destroyed while it ran: deleted now that its last loop has returned.
        delete root;
        return 0;
    }
    // An outer loop still runs and will do the deleting; the choice is dropped.
    if (root->m_deleteWhenIdle) {
        return 0;
    }
    return chosen;
}

// Progress follows the clock and not the number of timer ticks, so late ticks do not lengthen it.
// A fade of 200 ms has a share of 0.25 after 50 ms and an opacity of 63.
void FlatPopupMenu::AnimationStep() {
    if (!m_hWnd) {
        return;
    }
    const uint64_t elapsed = Os::MonotonicMilliseconds() - m_animationStart;
    const bool done = elapsed >= m_animationLength;
    const double share = done ? 1.0 : static_cast<double>(elapsed) / m_animationLength;
    if (m_fading) {
        SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(share * 255.0), LWA_ALPHA);
    } else {
        // A layered window does not appear until its attributes are set, so the slide needs full
        // opacity set as well.
        SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
        const int width = GetMenuWidth();
        // The top menu unrolls to the right and downwards, a submenu to the right at full height.
        const int height = m_isSubMenu ? m_height : std::max(1, static_cast<int>(m_height * share));
        const int shown = std::max(1, static_cast<int>(width * share));
        // The system owns the region after this call, so it is not deleted here. A null region
        // shows the whole window.
        SetWindowRgn(m_hWnd, done ? HRGN() : CreateRectRgn(0, 0, shown, height), TRUE);
    }
    if (done) {
        KillTimer(kFlatAnimationTimer);
        m_animationLength = 0;
    }
}

void FlatPopupMenu::RunLoop() {
    UiLoopScope scope(u"FlatPopupMenu");
    // Kept because m_hWnd is cleared on closing and could belong to a new window later; the loop
    // serves this one window alone.
    const HWND window = m_hWnd;
    HIMC context = ImmGetContext(window);
    DWORD conversion = 0;
    DWORD sentence = 0;
    bool wasOpen = false;
    // The input method is switched off while the menu runs, so that letters arrive as plain keys
    // for the mnemonics. Its state is put back after the loop.
    if (context) {
        ImmGetConversionStatus(context, &conversion, &sentence);
        ImmSetConversionStatus(context, 0, sentence);
        wasOpen = ImmGetOpenStatus(context) != FALSE;
        if (wasOpen) {
            ImmSetOpenStatus(context, FALSE);
        }
    }
    FlatPopupMenu* top = ChainTop();
    const HWND owner = top->m_owner;
    while (m_hWnd == window && IsWindow(window)) {
        if ((owner && !IsWindow(owner)) || TreeRoot()->m_deleteWhenIdle) {
            // The owner went away (or the menu was destroyed) while the menu ran: nothing is chosen.
            top->m_chosen = 0;
            top->CloseChain();
            break;
        }
        MSG message{};
        // When the queue is empty the loop sleeps and then starts over, so the owner and the
        // pending deletion are checked again before the next message is taken.
        if (!PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT) {
            // The message has been taken from the queue, so it is posted again for the loop
            // outside this one.
            PostQuitMessage(static_cast<int>(message.wParam));
            top->m_chosen = 0;
            top->CloseChain();
            break;
        }
        // Keys go to the menu whatever window they were meant for, because the menu itself does
        // not take the focus.
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            OnKey(static_cast<UINT>(message.wParam));
            continue;
        }
        if (message.message == WM_CHAR || message.message == WM_SYSCHAR || message.message == WM_KEYUP ||
            message.message == WM_SYSKEYUP) {
            // Dropped, so that the focused window does not get the rest of a key press whose
            // beginning the menu took.
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (context) {
        if (wasOpen) {
            ImmSetOpenStatus(context, TRUE);
        }
        ImmSetConversionStatus(context, conversion, sentence);
        ImmReleaseContext(window, context);
    }
}

// Destroying the top window is enough: its OnClosed closes the open submenus below it.
void FlatPopupMenu::CloseChain() {
    FlatPopupMenu* top = ChainTop();
    if (top->m_hWnd) {
        top->DestroyWindow();
    }
}

void FlatPopupMenu::Choose(UINT id) {
    // Stored before closing, since OnClosed of a modeless menu posts the choice while its window
    // is being destroyed.
    ChainTop()->m_chosen = id;
    CloseChain();
}

// Takes client coordinates and gives -1 on the border: in a menu 142 wide, x counts from 3 to 140.
// A separator is a row like the others here.
int FlatPopupMenu::RowAt(CPoint point) const {
    if (point.x <= 2 || point.y <= 2 || point.x >= GetMenuWidth() - 1 || point.y >= m_height - 1) {
        return -1;
    }
    for (size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        if (point.y >= item.top && point.y < item.top + item.height) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void FlatPopupMenu::CloseOpenSubMenus() {
    for (auto& item : m_items) {
        if (item.subMenu && item.subMenu->m_hWnd) {
            item.subMenu->DestroyWindow();
        }
    }
}

void FlatPopupMenu::Select(int index) {
    if (index == m_selected) {
        return;
    }
    const int previous = m_selected;
    // Set before redrawing, because CopyRow picks the plain or the highlighted bitmap by it.
    m_selected = index;
    if (previous >= 0) {
        RedrawRow(previous);
        // The submenu belonged to the row just left, and so did the timer that may be waiting to
        // open it.
        CloseOpenSubMenus();
        if (m_hWnd) {
            KillTimer(kFlatSubMenuTimer);
        }
    }
    if (index >= 0) {
        RedrawRow(index);
    }
}

// Does not return until the submenu has closed, as the submenu is tracked modally.
void FlatPopupMenu::OpenSubMenu(bool byKeyboard) {
    if (m_hWnd) {
        // Window timers repeat until they are stopped; without this the submenu would be opened
        // again and again.
        KillTimer(kFlatSubMenuTimer);
    }
    if (m_selected < 0) {
        return;
    }
    Item& item = m_items[static_cast<size_t>(m_selected)];
    if (!item.subMenu || (item.flags & kGreyed) != 0 || item.subMenu->m_hWnd) {
        return;
    }
    CRect window;
    GetWindowRect(&window);
    FlatPopupMenu* child = item.subMenu.get();
    child->m_updated = m_updated;
    child->m_font = m_font;
    // The submenu overlaps this menu by 5 pixels and starts 2 higher, which cancels the 2 pixels
    // above its first row, so that row is level with the one selected here.
    POINT at{window.left + GetMenuWidth() - 5, window.top + item.top - 2};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    // The width is needed now to choose the side, and the font may just have changed.
    child->Measure();
    if (at.x + child->GetMenuWidth() > monitor.rcWork.right) {
        at.x = window.left + 5 - child->GetMenuWidth();
    }
    const HWND self = m_hWnd;
    const UINT chosen = child->TrackPopupMenu(at.x, at.y, HWND(), TRUE, TRUE, byKeyboard, m_animate);
    // If this menu was closed or opened anew while the submenu ran, the result no longer concerns
    // it.
    if (TreeRoot()->m_deleteWhenIdle || m_hWnd != self) {
        return;
    }
    if (chosen != 0) {
        Choose(chosen);
    } else if (!m_isSubMenu && m_hWnd && ::Velmora::GetCapture() != m_hWnd) {
        ::Velmora::SetCapture(m_hWnd);
    }
}

// Selects the row whose letter after the first ampersand matches, ignoring case. With matches in
// rows 1 and 4, repeated keys go to 1, then 4, then back to 1.
void FlatPopupMenu::SelectByMnemonic(char16_t letter) {
    std::vector<int> matches;
    const auto lower = static_cast<char16_t>(std::towlower(letter));
    for (size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        if ((item.flags & kSeparator) != 0) {
            continue;
        }
        const int amp = item.label.Find(u'&');
        if (amp >= 0 && amp + 1 < item.label.GetLength() &&
            static_cast<char16_t>(std::towlower(item.label[amp + 1])) == lower) {
            matches.push_back(static_cast<int>(index));
        }
    }
    if (matches.empty()) {
        return;
    }
    int target = matches.front();
    for (const int match : matches) {
        if (match > m_selected) {
            target = match;
            break;
        }
    }
    Select(target);
    const Item& item = m_items[static_cast<size_t>(target)];
    if (item.subMenu) {
        m_skipMoves = 2;
        OpenSubMenu(true);
        return;
    }
    // A command runs at once only if no other row shares the letter; otherwise the key merely
    // selects and Enter confirms.
    if (matches.size() == 1 && (item.flags & kNotSelectable) == 0 && item.id != 0) {
        Choose(item.id);
    }
}

void FlatPopupMenu::MoveSelection(int step) {
    const int count = static_cast<int>(m_items.size());
    int start = m_selected;
    if (start < 0) {
        // Starting at the far end lets the first step land on an end row: down gives row 0, and up
        // in a menu of five gives (0 - 1 + 5) % 5 = 4.
        start = step > 0 ? count - 1 : 0;
    }
    int index = start;
    for (;;) {
        index = (index + step + count) % count;
        if ((m_items[static_cast<size_t>(index)].flags & kSeparator) == 0) {
            Select(index);
            return;
        }
        // A full round found nothing but separators. Disabled rows can be selected, so they stop
        // the search too.
        if (index == start) {
            Select(-1);
            return;
        }
    }
}

void FlatPopupMenu::OnKey(UINT key) {
    // The deepest open submenu gets the key, since each menu passes it on to its own open submenu.
    if (FlatPopupMenu* open = GetOpenSubMenu()) {
        open->OnKey(key);
        return;
    }
    // For letters and digits the virtual key code equals the character, with letters in upper
    // case.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        SelectByMnemonic(static_cast<char16_t>(key));
        return;
    }
    FlatPopupMenu* top = ChainTop();
    switch (key) {
    case VK_ESCAPE:
        if (!m_isSubMenu) {
            m_escaped = true;
            CloseChain();
        } else {
            // A submenu closes alone, and the mouse goes back to its parent if that is the top
            // menu.
            FlatPopupMenu* parent = m_parent;
            DestroyWindow();
            if (parent && parent->m_hWnd && !parent->m_isSubMenu) {
                ::Velmora::SetCapture(parent->m_hWnd);
            }
        }
        break;
    case VK_LEFT:
        if (!m_isSubMenu) {
            // At the top there is nothing to go back to, so the owner is told and decides what
            // happens next.
            if (m_owner) {
                ::Velmora::PostMessageW(m_owner, kLeftOutMessage, 0, 0);
                ::Velmora::PostMessageW(m_owner, kSideKeyMessage, key, 0);
            }
        } else {
            OnKey(VK_ESCAPE);
        }
        break;
    case VK_UP:
        MoveSelection(-1);
        break;
    case VK_DOWN:
        MoveSelection(1);
        break;
    case VK_RIGHT:
        if (m_selected >= 0 && m_items[static_cast<size_t>(m_selected)].subMenu) {
            m_skipMoves = 2;
            OpenSubMenu(true);
        } else if (top->m_owner) {
            ::Velmora::PostMessageW(top->m_owner, kRightOutMessage, 0, 0);
            ::Velmora::PostMessageW(top->m_owner, kSideKeyMessage, key, 0);
        }
        break;
    case VK_RETURN:
        if (m_selected >= 0) {
            const Item& item = m_items[static_cast<size_t>(m_selected)];
            if (item.subMenu) {
                OpenSubMenu(true);
            } else if (item.id != 0 && (item.flags & kNotSelectable) == 0) {
                Choose(item.id);
            }
        }
        break;
    default:
        break;
    }
}

void FlatPopupMenu::OnPointerMove(CPoint point) {
    if (m_skipMoves > 0) {
        --m_skipMoves;
        return;
    }
    POINT screen = point;
    ::Velmora::ClientToScreen(m_hWnd, &screen);
    // The captured mouse sends its moves here wherever the pointer is, so the window really under
    // it is looked up.
    HWND under = WindowFromPoint(screen);
    if (under && under != m_hWnd && FlatWindowHasClass(under, kClassName)) {
        // Another menu of the chain takes the pointer while it is over it.
        CWnd* other = CWnd::FromHandlePermanent(under);
        // Only the holder of the capture may hand it over. The cast below relies on windows of
        // this class being FlatPopupMenu objects.
        if (other && ::Velmora::GetCapture() == m_hWnd) {
            ::Velmora::SetCapture(under);
            static_cast<FlatPopupMenu*>(other)->m_skipMoves = 2;
        }
        return;
    }
    FlatPopupMenu* top = ChainTop();
    if (under && top->m_owner && ::Velmora::IsChild(top->m_owner, under) && FlatWindowHasClass(under, kFlatBarButtonClass)) {
        POINT there = screen;
        ::Velmora::ScreenToClient(top->m_owner, &there);
        ::Velmora::PostMessageW(top->m_owner, kClosedMessage, 0, MAKELPARAM(there.x, there.y));
    }
    if (m_isSubMenu && m_parent && m_parent->m_hWnd && ::Velmora::GetCapture() == m_hWnd &&
        RowAt(point) < 0) {
        // Back over the parent: it takes the pointer again.
        CRect parentRect;
        m_parent->GetWindowRect(&parentRect);
        if (parentRect.PtInRect(screen)) {
            ::Velmora::SetCapture(m_parent->m_hWnd);
            return;
        }
    }
    const int index = RowAt(point);
    // Off the rows the selection stays as it is, which keeps an open submenu from closing when the
    // pointer leaves the menu.
    if (index < 0 || index == m_selected) {
        return;
    }
    Select(index);
    const Item& item = m_items[static_cast<size_t>(index)];
    if (item.subMenu && (item.flags & kGreyed) == 0) {
        // The submenu opens after a delay, so passing over rows does not open one after another;
        // Select has already stopped the timer of the row before.
        SetTimer(kFlatSubMenuTimer, kSubMenuDelay, nullptr);
    }
}

// Returns true when the message has been dealt with and false when the point lies inside this
// menu.
bool FlatPopupMenu::CloseOnOutsidePress(CPoint point, UINT message, WPARAM wParam) {
    if (point.x >= 0 && point.y >= 0 && point.x < GetMenuWidth() && point.y < m_height) {
        return false;
    }
    POINT screen = point;
    ::Velmora::ClientToScreen(m_hWnd, &screen);
    HWND under = WindowFromPoint(screen);
    if (under && under != m_hWnd && FlatWindowHasClass(under, kClassName)) {
        POINT there = screen;
        ::Velmora::ScreenToClient(under, &there);
        ::Velmora::SendMessageW(under, message, wParam, MAKELPARAM(there.x, there.y));
        return true;
    }
    // A release outside the menus is ignored; only a press closes them.
    if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) {
        return true;
    }
    // Cleared before closing, so that OnClosed has nothing to post.
    ChainTop()->m_chosen = 0;
    CloseChain();
    if (under) {
        // The press goes on to the window under the pointer.
        POINT there = screen;
        ::Velmora::ScreenToClient(under, &there);
        ::Velmora::PostMessageW(under, message, wParam, MAKELPARAM(there.x, there.y));
    }
    return true;
}

void FlatPopupMenu::OnButton(UINT message, WPARAM wParam, CPoint point) {
    // A new press: the release that follows is its own, whatever became of the one that opened the menu.
    if (message == WM_LBUTTONDOWN) {
        m_ignoreLeftUp = false;
    } else if (message == WM_RBUTTONDOWN) {
        m_ignoreRightUp = false;
    }
    if (CloseOnOutsidePress(point, message, wParam)) {
        return;
    }
    const int index = RowAt(point);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        if (index >= 0) {
            Select(index);
            if (m_items[static_cast<size_t>(index)].subMenu) {
                // Runs the submenu's loop before it returns, so the menu may be closed by then and
                // nothing more is done with it.
                OpenSubMenu(false);
            }
        }
        return;
    }
    bool& ignore = message == WM_LBUTTONUP ? m_ignoreLeftUp : m_ignoreRightUp;
    // Skips one release, the one belonging to the press that opened the menu.
    if (ignore) {
        ignore = false;
        return;
    }
    // Choosing happens on release and only on the selected row. Rows with a submenu opened on the
    // press already.
    if (index >= 0 && index == m_selected) {
        const Item& item = m_items[static_cast<size_t>(index)];
        if ((item.flags & kNotSelectable) == 0 && item.id != 0 && !item.subMenu) {
            Choose(item.id);
        }
    }
}

// Runs on WM_DESTROY, while the window handle is still valid for the timers and the capture.
void FlatPopupMenu::OnClosed() {
    ReleaseFlatMenuKeys(this);
    KillTimer(kFlatSubMenuTimer);
    KillTimer(kFlatAnimationTimer);
    CloseOpenSubMenus();
    if (::Velmora::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    if (!m_isSubMenu && m_owner && IsWindow(m_owner)) {
        // A modeless menu posts its choice before the closing message, so the owner gets the
        // command first.
        if (!m_modal && m_chosen != 0) {
            ::Velmora::PostMessageW(m_owner, WM_COMMAND, m_chosen, 0);
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        ::Velmora::ScreenToClient(m_owner, &cursor);
        ::Velmora::PostMessageW(m_owner, kClosedMessage, 0, MAKELPARAM(cursor.x, cursor.y));
    }
    // A modal choice must stay: TrackPopupMenu reads it after the loop ends.
    if (!m_modal) {
        m_chosen = 0;
    }
}

LRESULT FlatPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(m_hWnd, &paint);
        PaintRows(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // The rows cover the whole window, so erasing it first would only cause flicker.
        return 1;
    case WM_MOUSEMOVE:
        OnPointerMove(point);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButton(message, wParam, point);
        return 0;
    case WM_TIMER:
        if (wParam == kFlatSubMenuTimer) {
            OpenSubMenu(false);
        } else if (wParam == kFlatAnimationTimer) {
            AnimationStep();
        }
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_SETCURSOR:
        ::Velmora::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_MOUSEACTIVATE:
        // A click does not activate the menu, so the window in use keeps the focus.
        return MA_NOACTIVATE;
    case WM_ACTIVATEAPP:
        // Another application has come to the front, and a topmost menu would stay above it.
        if (wParam == 0) {
            CloseChain();
        }
        return 0;
    case WM_CANCELMODE:
        CloseChain();
        return 0;
    case WM_DESTROY:
        OnClosed();
        // Goes on to the base class, as the framework has its own work to do on these messages.
        break;
    case WM_NCDESTROY:
        FreeImages();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the registry ----

FlatMenuRegistry* FlatMenuRegistry::GetInstance() {
    // Built on first use and destroyed at program exit, which deletes the menus still registered.
    static FlatMenuRegistry registry;
    return &registry;
}

FlatMenuRegistry::~FlatMenuRegistry() {
    for (FlatPopupMenu* menu : m_menus) {
        delete menu;
    }
    m_menus.clear();
}

FlatPopupMenu* FlatMenuRegistry::Build(HMENU menu, int minimumCell) {
    FlatPopupMenu::RegisterMenuClass();
    auto* made = new FlatPopupMenu();
    // At least 16 by 15: a minimum of 0 gives just that, and 24 gives 24 by 24. It must be set
    // before building, because submenus copy the cell while they are built.
    made->m_iconCell = CSize(std::max(16, minimumCell), std::max(15, minimumCell));
    made->BuildFromHandle(menu);
    m_menus.push_back(made);
    return made;
}

// Uses the first popup of the resource and returns null if there is none.
FlatPopupMenu* FlatMenuRegistry::GetMenu(UINT resourceId, int minimumCell) {
    HMENU loaded = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(resourceId)));
    if (!loaded) {
        return nullptr;
    }
    HMENU first = GetSubMenu(loaded, 0);
    if (!first) {
        ::Velmora::DestroyMenu(loaded);
        return nullptr;
    }
    FlatPopupMenu* made = Build(first, minimumCell);
    // The popup is part of the loaded menu, so the new object keeps the whole and destroys it in
    // its destructor.
    made->m_loadedMenu = loaded;
    return made;
}

// The handle stays with the caller; the menu refers to it again when it reads the states back.
FlatPopupMenu* FlatMenuRegistry::BuildFromHandle(HMENU menu, int minimumCell) {
    if (!IsMenu(menu)) {
        return nullptr;
    }
    return Build(menu, minimumCell);
}

// Compares addresses without looking into the object, so it can also be asked about a menu that is
// already deleted.
bool FlatMenuRegistry::IsRegistered(const FlatPopupMenu* menu) const {
    return menu && std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end();
}

// Returns 0 for a null or unregistered menu, and 1 even if the deletion has to wait.
int FlatMenuRegistry::DestroyMenu(FlatPopupMenu* menu) {
    const auto found = std::find(m_menus.begin(), m_menus.end(), menu);
    if (!menu || found == m_menus.end()) {
        return 0;
    }
    // Taken off the list first, so the registry's destructor will not delete it a second time.
    m_menus.erase(found);
    if (menu->m_loopDepth > 0) {
        // Its loop still runs: the menu closes now and is deleted once the loop has returned.
        menu->m_deleteWhenIdle = true;
        menu->CloseChain();
        if (menu->m_hWnd) {
            menu->DestroyWindow();
        }
        return 1;
    }
    delete menu;
    return 1;
}

} // namespace Velmora
