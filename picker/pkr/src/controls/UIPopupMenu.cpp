/*
 * Draws and runs popup menus in a window class of its own, with nested sub-menus, checks, greying,
 * accelerators and an opening animation. Item changes re-measure the text; TrackPopupMenu then
 * builds the fonts, lays out the rows, draws two complete pictures (plain and highlighted) and
 * creates the window, after which painting just copies bands from those pictures. Each sub-menu is
 * owned by its item, points back at its parent and runs a nested modal loop. A pick is stored on
 * the topmost open menu, whose window is then destroyed, and its WM_DESTROY handling closes the
 * children in turn. That destruction ends the loops, so m_window must be cleared whenever a window
 * goes.
 */
#include "controls/UIPopupMenu.h"

#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Menus.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Clock.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <set>

namespace Velmora {

namespace {

constexpr UINT kMenuFadeMs = 200;
constexpr UINT kMenuSlideMs = 150;
constexpr UINT kMenuAnimationStepMs = 10;

// Module instances for which the window class is already registered, shared by all menus in the
// process.
std::set<HINSTANCE>& MenuRegisteredInstances() {
    static std::set<HINSTANCE> instances;
    return instances;
}

constexpr const char16_t* kMenuBarChildClass = u"FlatToolBarChildMenuClass";

bool HasMenuClass(HWND window, const char16_t* className) {
    char16_t name[64] = {};
    return window && GetClassNameW(window, name, 64) > 0 && std::u16string(name) == className;
}

bool IsMenuWindow(HWND window) {
    return HasMenuClass(window, UIPopupMenu::kClassName);
}

// An 8 x 8 coverage mask (0..255) reduced from a 24 x 24 white-on-black drawing.
using MenuMarkMask = std::array<uint8_t, 64>;

// Draws the mark at three times its size and averages each 3 x 3 block into one coverage value,
// which gives smooth edges that plain GDI drawing lacks.
MenuMarkMask ReduceMenuMark(bool tick) {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap has to be made from the screen DC: a new memory DC holds a monochrome bitmap, and
    // one compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 24, 24);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(bitmap));
    RECT all{0, 0, 24, 24};
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH).Value()));
    if (tick) {
        HPEN pen = CreatePen(PS_SOLID, 6, RGB(255, 255, 255));
        HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));
        const POINT points[] = {{4, 12}, {12, 20}, {20, 6}};
        Polyline(dc, points, 3);
        SelectObject(dc, oldPen);
        DeleteObject(HGDIOBJ(pen));
    } else {
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        // With the default black pen the outline would eat into the white disc, so the ellipse is
        // drawn without one.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 0, 0, 24, 24);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    MenuMarkMask mask{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 3; ++dy) {
                for (int dx = 0; dx < 3; ++dx) {
                    // The drawing is black and white, so the red channel alone gives the coverage.
                    // A block with 5 white pixels out of 9 sums to 1275 and yields 141.
                    sum += GetRValue(GetPixel(dc, x * 3 + dx, y * 3 + dy));
                }
            }
            mask[static_cast<size_t>(y * 8 + x)] = static_cast<uint8_t>(sum / 9);
        }
    }
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(dc);
    return mask;
}

// The mask is built on the first call and kept for the life of the process; it holds coverage
// only, so one mask serves every text colour.
const MenuMarkMask& MenuTickMask() {
    static const MenuMarkMask mask = ReduceMenuMark(true);
    return mask;
}
const MenuMarkMask& MenuDotMask() {
    static const MenuMarkMask mask = ReduceMenuMark(false);
    return mask;
}

// Lays the mask in `colour` over the picture at (x, y).
void BlendMenuMark(HDC dc, int x, int y, const MenuMarkMask& mask, COLORREF colour) {
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int alpha = mask[static_cast<size_t>(row * 8 + column)];
            if (alpha == 0) {
                continue;
            }
            const COLORREF under = GetPixel(dc, x + column, y + row);
            // Weighted mean of the mark and what lies under it. With alpha 141, a mark value of 0
            // over 255 gives 255 * 114 / 255 = 114.
            const auto mix = [alpha](int top, int bottom) {
                return (top * alpha + bottom * (255 - alpha)) / 255;
            };
            SetPixel(dc, x + column, y + row,
                     RGB(mix(GetRValue(colour), GetRValue(under)), mix(GetGValue(colour), GetGValue(under)),
                         mix(GetBValue(colour), GetBValue(under))));
        }
    }
}

LOGFONTW SystemMenuFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics.lfMenuFont;
}

int MenuTextWidth(HDC dc, const std::u16string& text) {
    if (text.empty()) {
        return 0;
    }
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT only measures and draws nothing. Without DT_NOPREFIX an '&' marker adds no
    // width, which matches how RenderImages draws the item text.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
    return rect.right - rect.left;
}

COLORREF MenuSchemeColour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

} // namespace

UIPopupMenu::UIPopupMenu() : m_fontDescription(std::make_unique<LOGFONTW>()) {
    // The values must stay in the order of the members of Colours. The greyed text colour comes
    // from the system and the others from the colour scheme; they are read once here, so a later
    // scheme change does not reach an existing menu.
    m_colours = Colours{MenuSchemeColour(u"CR_CONTEXTMENU_BORDER"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_BK"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_TEXT"),
                        GetSysColor(COLOR_GRAYTEXT),
                        MenuSchemeColour(u"CR_CONTEXTMENU_HIGHLIGHTTEXT"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_HIGHLIGHT"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_ICONTRANSPARENT"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_LIGHTSHADOW"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_DARKSHADOW"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_BAND"),
                        MenuSchemeColour(u"CR_CONTEXTMENU_BANDSELECTED")};
    char16_t face[64] = {};
    // If the string resource cannot be loaded, m_fontFace keeps the value it already has.
    if (LoadStringW(AfxGetResourceHandle(), 50002, face, 64) > 0) {
        m_fontFace = face;
    }
}

// Tears the window down without running OnClose, so the owner gets no kClosedMessage and the
// capture has to be released by hand first.
UIPopupMenu::~UIPopupMenu() {
    if (m_captureState == 2 && GetCapture() == m_window) {
        ReleaseCapture();
    }
    // Clearing the items destroys the sub-menus they own, and with them any sub-menu windows still
    // open, before this menu's own window goes.
    m_items.clear();
    if (m_window && IsWindow(m_window)) {
        HWND window = m_window;
        // Both links between window and object are cut before DestroyWindow, so the messages it
        // sends fall through to DefWindowProcW instead of entering an object that is being
        // destroyed.
        m_window = HWND();
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    FreeResources();
}

// Registers the window class once per instance. It also empties m_items, so it has to run before
// the first item is added.
bool UIPopupMenu::RegisterClass(HINSTANCE instance) {
    m_instance = instance;
    m_items.clear();
    if (MenuRegisteredInstances().count(instance) != 0) {
        return true;
    }
    WNDCLASSW windowClass{};
    windowClass.style = CS_SAVEBITS | CS_DROPSHADOW;
    windowClass.lpfnWndProc = &UIPopupMenu::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (RegisterClassW(&windowClass) == 0) {
        // Registration also fails when the class already exists for this instance; that case
        // counts as success, and only a class that is really absent is an error.
        WNDCLASSEXW existing{};
        existing.cbSize = sizeof(existing);
        if (!GetClassInfoExW(instance, kClassName, &existing)) {
            return false;
        }
    }
    MenuRegisteredInstances().insert(instance);
    return true;
}

// Never returns null: if building fails, the caller gets a menu without items, which
// TrackPopupMenu refuses to open.
std::unique_ptr<UIPopupMenu> UIPopupMenu::CreateFromMenu(HMENU menu) {
    auto made = std::make_unique<UIPopupMenu>();
    made->BuildFromMenu(AfxGetResourceHandle(), menu);
    return made;
}

// Copies a Windows menu, sub-menus included, into items of this class. Check and grey states are
// not read from the source: every copied item starts with no such flags, and SetItemChecked or
// SetItemGreyed sets them afterwards. An invalid menu handle gives a count of -1, so the loop is
// skipped.
bool UIPopupMenu::BuildFromMenu(HINSTANCE instance, HMENU menu) {
    if (!RegisterClass(instance)) {
        return false;
    }
    m_sourceMenu = menu;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        char16_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // The buffer length includes the terminator, so texts are cut at 255 characters.
        info.cch = 256;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
            continue;
        }
        if ((info.fType & MFT_SEPARATOR) != 0) {
            AppendItem(UIPopupMenuItem::kSeparator, u"", kSeparatorId);
        } else if (info.hSubMenu) {
            // The child takes over this menu's font description before it is built, because adding
            // its items measures them at once with that font.
            auto child = std::make_unique<UIPopupMenu>();
            *child->m_fontDescription = *m_fontDescription;
            child->BuildFromMenu(instance, info.hSubMenu);
            AppendSubMenu(0, text, std::move(child));
        } else if (text[0] != 0) {
            AppendItem(0, text, info.wID);
        }
    }
    return true;
}

// Splits the text at the first tab: "Open\tCtrl+O" becomes the text "Open" and the accelerator
// "Ctrl+O". A position past the end appends. Inserting may move the item array, so pointers
// obtained from FindItem do not survive this call.
bool UIPopupMenu::InsertItem(size_t position, UINT flags, const char16_t* text, UINT id) {
    UIPopupMenuItem item;
    item.flags = flags & 0xFF;
    item.id = id;
    const std::u16string whole = text ? text : u"";
    const size_t tab = whole.find(u'\t');
    item.text = whole.substr(0, tab);
    if (tab != std::u16string::npos) {
        item.accelerator = whole.substr(tab + 1);
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_items.size())),
                   std::move(item));
    MeasureItems();
    return true;
}

bool UIPopupMenu::AppendItem(UINT flags, const char16_t* text, UINT id) {
    return InsertItem(m_items.size(), flags, text, id);
}

// Takes ownership of the sub-menu and links it back to this menu. The pointer in m_parent is raw,
// so this object must stay at its address while the child exists. Unlike InsertItem, it does not
// split the text at a tab, and the item's id stays unset.
bool UIPopupMenu::AppendSubMenu(UINT flags, const char16_t* text, std::unique_ptr<UIPopupMenu> subMenu) {
    if ((flags & UIPopupMenuItem::kSeparator) != 0 || !subMenu) {
        return false;
    }
    UIPopupMenuItem item;
    item.flags = flags & 0xFF;
    item.text = text ? text : u"";
    subMenu->m_isSubMenu = true;
    subMenu->m_parent = this;
    item.subMenu = std::move(subMenu);
    m_items.push_back(std::move(item));
    MeasureItems();
    return true;
}

// Looks at this level only, not into sub-menus. By id, items that open a sub-menu are passed over
// and the first match wins. The pointer is valid until items are next added or removed.
UIPopupMenuItem* UIPopupMenu::FindItem(UINT positionOrId, bool byPosition) {
    if (byPosition) {
        return positionOrId < m_items.size() ? &m_items[positionOrId] : nullptr;
    }
    for (auto& item : m_items) {
        if (item.id == positionOrId && !item.subMenu) {
            return &item;
        }
    }
    return nullptr;
}

bool UIPopupMenu::RemoveItem(UINT positionOrId, bool byPosition) {
    UIPopupMenuItem* item = FindItem(positionOrId, byPosition);
    if (!item) {
        return false;
    }
    const auto index = static_cast<size_t>(item - m_items.data());
    // An open sub-menu is closed through its window first, so that its OnClose runs while the
    // object still exists; erasing the item then deletes it.
    if (item->subMenu && item->subMenu->m_window) {
        DestroyWindow(item->subMenu->m_window);
    }
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    // The selection is dropped only when its index no longer exists; otherwise the same index now
    // refers to whatever item has moved into that place.
    if (m_selected >= static_cast<int>(m_items.size())) {
        m_selected = -1;
    }
    return true;
}

bool UIPopupMenu::SetItemText(UINT positionOrId, const char16_t* text, bool byPosition) {
    UIPopupMenuItem* item = FindItem(positionOrId, byPosition);
    if (!item) {
        return false;
    }
    item->text = text ? text : u"";
    MeasureItems();
    return true;
}

// Despite the name, true makes the item usable and false greys it. Every item with this id
// changes, at any depth. The pictures are drawn in TrackPopupMenu, so an open menu shows the
// change the next time it opens.
void UIPopupMenu::SetItemGreyed(UINT id, bool enable) {
    for (auto& item : m_items) {
        if (item.subMenu) {
            item.subMenu->SetItemGreyed(id, enable);
        } else if (item.id == id) {
            item.flags = enable ? (item.flags & ~uint32_t{UIPopupMenuItem::kGreyedFlags})
                                : (item.flags | UIPopupMenuItem::kGreyedFlags);
        }
    }
}

// Sets or clears the check on every item with this id, at any depth; as with greying, the new
// state is drawn at the next opening.
void UIPopupMenu::SetItemChecked(UINT id, bool check) {
    for (auto& item : m_items) {
        if (item.subMenu) {
            item.subMenu->SetItemChecked(id, check);
        } else if (item.id == id) {
            item.flags = check ? (item.flags | UIPopupMenuItem::kChecked)
                               : (item.flags & ~uint32_t{UIPopupMenuItem::kChecked});
        }
    }
}

// Adds the new item at the end of each menu that holds the id, not directly behind it: with ids
// 10, 11, 12, a call for 10 adding 20 gives 10, 11, 12, 20.
bool UIPopupMenu::AppendNextTo(UINT id, UINT flags, const char16_t* text, UINT newId) {
    bool found = false;
    bool here = false;
    for (auto& item : m_items) {
        if (item.subMenu) {
            // The recursive call stands before the "|| found", so a match in an earlier sub-menu
            // does not keep later ones from being searched.
            found = item.subMenu->AppendNextTo(id, flags, text, newId) || found;
        } else if (item.id == id) {
            here = true;
        }
    }
    // Appending waits until the loop is over, because growing m_items inside it would invalidate
    // the iteration. It also means one new item per menu, even if the id occurs twice there.
    if (here) {
        AppendItem(flags, text, newId);
    }
    return found || here;
}

// Depth-first search in item order. It returns the menu that directly holds the id, not the top
// menu, and null when no level has it.
UIPopupMenu* UIPopupMenu::FindMenuHolding(UINT id) {
    for (auto& item : m_items) {
        if (item.subMenu) {
            if (UIPopupMenu* found = item.subMenu->FindMenuHolding(id)) {
                return found;
            }
        } else if (item.id == id) {
            return this;
        }
    }
    return nullptr;
}

void UIPopupMenu::SetItemMetrics(int iconColumn, int minimumHeight) {
    m_iconColumn = m_iconColumnCopy = iconColumn;
    m_minimumHeight = m_minimumHeightCopy = minimumHeight;
    MeasureItems();
}

// These offsets count only when TrackPopupMenu has to flip the menu to the other side of its
// point; OpenSubMenu resets them to 0 for children.
void UIPopupMenu::SetPlacementOffset(int x, int y) {
    m_offsetX = x;
    m_offsetY = y;
}

UIPopupMenu* UIPopupMenu::GetOpenSubMenu() const {
    for (const auto& item : m_items) {
        if (item.subMenu && item.subMenu->m_window) {
            return item.subMenu.get();
        }
    }
    return nullptr;
}

// Recomputes the column and window widths from the texts. It runs on item changes, often before
// the menu has ever been opened, so it makes a temporary font when m_font does not exist yet.
void UIPopupMenu::MeasureItems() {
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    HFONT font = m_font;
    HFONT made{};
    if (!font) {
        // A description without a face name is filled with the system menu font and stays filled,
        // so PrepareResources later creates the same font that was measured here.
        if (m_fontDescription->lfFaceName[0] == 0) {
            *m_fontDescription = SystemMenuFont();
        }
        made = CreateFontIndirectW(m_fontDescription.get());
        font = made;
    }
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(font));
    int widest = 0;
    int widestAccelerator = 0;
    for (const auto& item : m_items) {
        if ((item.flags & UIPopupMenuItem::kSeparator) != 0) {
            continue;
        }
        widest = std::max(widest, MenuTextWidth(dc, item.text));
        widestAccelerator = std::max(widestAccelerator, MenuTextWidth(dc, item.accelerator));
    }
    // The font must be out of the DC before it is deleted, since GDI does not delete a selected
    // object.
    SelectObject(dc, old);
    if (made) {
        DeleteObject(HGDIOBJ(made));
    }
    DeleteDC(dc);
    // Longer texts are capped at m_maxTextWidth and end in an ellipsis when drawn. With no text at
    // all the full maximum is taken.
    m_mainTextWidth = widest == 0 ? m_maxTextWidth : std::min(widest, m_maxTextWidth);
    // With an icon column of 20, text 100 wide and accelerators 40 wide, the text column is 40 +
    // 100 + 8 = 148 and the window 20 + 148 + 26 = 194, unless the minimum width is larger.
    m_textColumnWidth = widestAccelerator > 0 ? widestAccelerator + m_mainTextWidth + 8 : m_mainTextWidth;
    m_windowWidth = std::max(m_iconColumn + m_textColumnWidth + 26, m_minimumWindowWidth);
}

// Puts the original bitmaps back before deleting ours, as GDI requires. Each handle is cleared
// once freed, so a second call does nothing.
void UIPopupMenu::FreeResources() {
    if (m_normalDC) {
        SelectObject(m_normalDC, m_normalOld);
        DeleteObject(HGDIOBJ(m_normalBitmap));
        DeleteDC(m_normalDC);
        m_normalDC = HDC();
    }
    if (m_highlightDC) {
        SelectObject(m_highlightDC, m_highlightOld);
        DeleteObject(HGDIOBJ(m_highlightBitmap));
        DeleteDC(m_highlightDC);
        m_highlightDC = HDC();
    }
    if (m_font) {
        DeleteObject(HGDIOBJ(m_font));
        m_font = HFONT();
    }
    if (m_boldFont) {
        DeleteObject(HGDIOBJ(m_boldFont));
        m_boldFont = HFONT();
    }
}

void UIPopupMenu::PrepareResources() {
    // The menu can be opened repeatedly, so the fonts and pictures of the previous opening are
    // released before new ones replace their handles.
    FreeResources();
    LOGFONTW description = *m_fontDescription;
    if (description.lfFaceName[0] == 0) {
        description = LOGFONTW{};
        // Converts points to pixels at 96 dpi; the negative sign asks for character height rather
        // than cell height. A size of 9 gives -9 * 96 / 72 = -12.
        description.lfHeight = -m_fontSize * 96 / 72;
        description.lfWeight = 400;
        // lfFaceName holds 32 characters; copying at most 31 leaves the zero from the cleared
        // structure as terminator.
        const size_t length = std::min<size_t>(m_fontFace.size(), 31);
        std::copy_n(m_fontFace.begin(), length, description.lfFaceName);
    }
    m_font = CreateFontIndirectW(&description);
    description.lfWeight = 700;
    m_boldFont = CreateFontIndirectW(&description);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    SIZE size{};
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(m_font));
    GetTextExtentPoint32W(dc, u"Ag", 2, &size);
    m_normalTextHeight = size.cy;
    SelectObject(dc, HGDIOBJ(m_boldFont));
    GetTextExtentPoint32W(dc, u"Ag", 2, &size);
    m_boldTextHeight = size.cy;
    SelectObject(dc, old);
    DeleteDC(dc);
    // Builds both marks ahead of drawing, so RenderImages only has to read them.
    MenuTickMask();
    MenuDotMask();
}

// Stacks the rows from top to bottom with 2 pixels of edge above and below. With m_minimumHeight
// 20 a row is 22 high, so an item, a separator and an item start at 2, 24 and 29, and the menu is
// 53 high.
void UIPopupMenu::Layout() {
    const int itemHeight = std::max(m_minimumHeight + 2, 17);
    int y = 2;
    for (auto& item : m_items) {
        item.top = y;
        item.height = (item.flags & UIPopupMenuItem::kSeparator) != 0 ? 5 : itemHeight;
        y += item.height;
    }
    m_height = y + 2;
}

// Draws the whole menu twice, once with every row plain and once with every row highlighted, so a
// selection change is just a copy of two bands. Layout and PrepareResources must have run: the
// first sets the row positions, the second frees the old pictures and makes the fonts.
void UIPopupMenu::RenderImages(int width, int height) {
    HDC screen = GetDC(HWND());
    m_normalDC = CreateCompatibleDC(screen);
    m_highlightDC = CreateCompatibleDC(screen);
    m_normalBitmap = CreateCompatibleBitmap(screen, width, height);
    m_highlightBitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(HWND(), screen);
    m_normalOld = SelectObject(m_normalDC, HGDIOBJ(m_normalBitmap));
    m_highlightOld = SelectObject(m_highlightDC, HGDIOBJ(m_highlightBitmap));
    const COLORREF grey = MenuSchemeColour(u"CR_BASIC_GRAY");
    for (const bool highlighted : {false, true}) {
        HDC dc = highlighted ? m_highlightDC : m_normalDC;
        RECT all{0, 0, width, height};
        HBRUSH background = CreateSolidBrush(m_colours.background);
        FillRect(dc, &all, background);
        DeleteObject(HGDIOBJ(background));
        SetBkMode(dc, TRANSPARENT);
        for (const auto& item : m_items) {
            if ((item.flags & UIPopupMenuItem::kSeparator) != 0) {
                // Two one-pixel lines, grey above white, make an engraved rule. In a separator at
                // top 24 they lie on rows 26 and 27. Both pictures get the same lines, so a
                // separator never looks highlighted.
                RECT line{2, item.top + 2, width - 2, item.top + 3};
                HBRUSH brush = CreateSolidBrush(grey);
                FillRect(dc, &line, brush);
                DeleteObject(HGDIOBJ(brush));
                RECT white{2, item.top + 3, width - 2, item.top + 4};
                FillRect(dc, &white, HBRUSH(GetStockObject(WHITE_BRUSH).Value()));
                continue;
            }
            if (highlighted) {
                RECT band{2, item.top, width - 2, item.top + item.height};
                HBRUSH brush = CreateSolidBrush(m_colours.highlight);
                FillRect(dc, &band, brush);
                DeleteObject(HGDIOBJ(brush));
            }
            const bool greyed = (item.flags & UIPopupMenuItem::kGreyed) != 0;
            const COLORREF textColour =
                greyed ? m_colours.greyText : (highlighted ? m_colours.highlightText : m_colours.text);
            if ((item.flags & (UIPopupMenuItem::kChecked | UIPopupMenuItem::kRadio)) != 0) {
                const bool radio = (item.flags & UIPopupMenuItem::kRadio) != 0;
                // Centres the 8-pixel mark in the icon column, moved right by 3: with a column of
                // 20 and a row of 22 it starts at x = 9, 7 pixels below the row's top.
                BlendMenuMark(dc, (m_iconColumn - 8) / 2 + 3, item.top + (item.height - 8) / 2,
                              radio ? MenuDotMask() : MenuTickMask(), textColour);
            }
            const bool bold = (item.flags & UIPopupMenuItem::kDefault) != 0;
            HGDIOBJ oldFont = SelectObject(dc, HGDIOBJ(bold ? m_boldFont : m_font));
            SetTextColor(dc, textColour);
            const int textHeight = bold ? m_boldTextHeight : m_normalTextHeight;
            const int textTop = item.top + (item.height - textHeight) / 2;
            RECT textRect{m_iconColumn + 7, textTop, m_iconColumn + m_textColumnWidth + 17,
                          textTop + textHeight};
            DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &textRect,
                      DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS);
            if (!item.accelerator.empty()) {
                // Right-aligned behind the main text. In the example of MeasureItems this runs
                // from 20 + 7 + 100 = 127 to 194 - 19 = 175, which is the 40 of the accelerator
                // plus the gap of 8.
                RECT right{m_iconColumn + 7 + m_mainTextWidth, textTop, width - 19, textTop + textHeight};
                DrawTextW(dc, item.accelerator.c_str(), static_cast<int>(item.accelerator.size()), &right,
                          DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
            }
            SelectObject(dc, oldFont);
            if (item.subMenu) {
                HBRUSH arrow = CreateSolidBrush(textColour);
                const int middle = item.top + item.height / 2;
                // Builds a right-pointing triangle from columns 1, 3, 5 and 7 pixels high,
                // starting with the tip at the right.
                for (int stroke = 0; stroke < 4; ++stroke) {
                    const int half = stroke;
                    RECT column{width - 7 - stroke, middle - half, width - 6 - stroke, middle + half + 1};
                    FillRect(dc, &column, arrow);
                }
                DeleteObject(HGDIOBJ(arrow));
            }
        }
        HBRUSH border = CreateSolidBrush(m_colours.border);
        FrameRect(dc, &all, border);
        DeleteObject(HGDIOBJ(border));
    }
}

// Copies one row from the picture that fits its state, so m_selected has to be up to date before
// the call.
void UIPopupMenu::CopyBand(HDC dc, size_t index) {
    const auto& item = m_items[index];
    HDC source = static_cast<int>(index) == m_selected ? m_highlightDC : m_normalDC;
    int top = item.top;
    int bottom = item.top + item.height;
    // The first and last rows also carry the menu's edges, so painting all rows covers the whole
    // window, border included. The last band is capped at m_height, which lies 2 pixels below the
    // last row.
    if (index == 0) {
        top = 0;
    }
    if (index + 1 == m_items.size()) {
        bottom = std::min(bottom + 4, m_height);
    }
    BitBlt(dc, 0, top, m_windowWidth, bottom - top, source, 0, top, SRCCOPY);
}

void UIPopupMenu::PaintItems(HDC dc) {
    if (!m_normalDC) {
        return;
    }
    for (size_t index = 0; index < m_items.size(); ++index) {
        CopyBand(dc, index);
    }
}

// Paints straight into the window without waiting for WM_PAINT, so the highlight follows the
// pointer at once. Out-of-range indexes, including -1 for no selection, are ignored.
void UIPopupMenu::RedrawItem(int index) {
    if (!m_window || index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    HDC dc = GetDC(m_window);
    CopyBand(dc, static_cast<size_t>(index));
    ReleaseDC(m_window, dc);
}

// Opens the menu at a screen position. When modal, it returns after the menu has closed, with the
// chosen id or 0 for none. Otherwise it returns 0 at once and OnClose posts the pick to the owner.
// An empty menu or a failed window creation also gives 0.
UINT UIPopupMenu::TrackPopupMenu(int x, int y, HWND owner, bool modal, bool subMenu, bool selectFirst,
                                 bool animate) {
    if (m_items.empty()) {
        return 0;
    }
    if (!m_instance) {
        RegisterClass(AfxGetResourceHandle());
    }
    m_chosen = 0;
    m_cancelled = false;
    m_isSubMenu = subMenu;
    // A sub-menu has no owner of its own; messages meant for the owner go through the root.
    m_owner = subMenu ? HWND() : owner;
    m_animate = animate;
    m_selected = -1;
    PrepareResources();
    Layout();
    const int width = m_windowWidth;
    const int height = m_height;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    // The parent sets m_opensLeftward when it has already placed this menu on its left; the flag
    // serves one opening and is then reset.
    m_slideX = m_opensLeftward ? -1 : 1;
    m_opensLeftward = false;
    m_slideY = 1;
    if (x + width > work.right) {
        // No room on the right: the menu ends at the point instead of starting there.
        x += m_offsetX - width;
        m_slideX = -1;
    }
    if (y + height > work.bottom) {
        y -= m_offsetY + height;
        if (subMenu) {
            // Lines a flipped sub-menu up with the bottom of its parent's row. With rows of 22, a
            // row at screen y 700 asks for y = 697; a child 200 high then moves to 697 - 200 + 27
            // = 524 and ends at 724, just below the row's end at 722.
            y += std::max(m_minimumHeight + 2, 17) + 5;
        } else if (y < work.top) {
            y = work.bottom - height;
        }
        m_slideY = -1;
    }
    // The pictures must exist before the window does, since it may be asked to paint as soon as it
    // is created.
    RenderImages(width, height);
    if (selectFirst) {
        for (size_t index = 0; index < m_items.size(); ++index) {
            if ((m_items[index].flags & UIPopupMenuItem::kSeparator) == 0) {
                m_selected = static_cast<int>(index);
                break;
            }
        }
    }
    const bool animating = animate && [] {
        BOOL on = FALSE;
        SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &on, 0);
        return on != FALSE;
    }();
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | (animating ? DWORD{WS_EX_LAYERED} : DWORD{0});
    // Passing this as the creation parameter lets WindowProc tie the window to the object, and set
    // m_window, while this call is still running.
    m_window = CreateWindowExW(exStyle, kClassName, u"", WS_POPUP, x, y, width, height, HWND(), HMENU(),
                               m_instance, this);
    if (!m_window) {
        return 0;
    }
    if (animating) {
        BOOL fade = FALSE;
        SystemParametersInfoW(SPI_GETMENUFADE, 0, &fade, 0);
        m_fading = fade != FALSE;
        m_animationLength = m_fading ? kMenuFadeMs : kMenuSlideMs;
        m_animationStart = Os::MonotonicMilliseconds();
        // Applies the first step before the window is shown; otherwise the full menu would flash
        // up for a moment.
        AnimationStep();
        SetTimer(m_window, kAnimationTimer, kMenuAnimationStepMs, nullptr);
    }
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    // The first two mouse moves after opening are ignored, so a pointer that happens to rest on
    // the menu does not change the selection.
    m_skipMoves = 2;
    if (!subMenu) {
        SetCapture(m_window);
        // m_captureState is 2 for the menu meant to hold the mouse capture, 1 for another open
        // menu and 0 once closed.
        m_captureState = 2;
        // If a button is still down from the press that opened the menu, its release must not
        // count as a choice.
        m_ignoreLeftUp = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
        m_ignoreRightUp = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
    } else {
        m_captureState = 1;
    }
    if (!modal) {
        return 0;
    }
    RunModalLoop();
    const UINT chosen = m_chosen;
    m_chosen = 0;
    return chosen;
}

// Shows the share of the animation due by the clock rather than by counting ticks, so late timer
// messages do not stretch it.
void UIPopupMenu::AnimationStep() {
    if (!m_window) {
        return;
    }
    const uint64_t elapsed = Os::MonotonicMilliseconds() - m_animationStart;
    const bool done = elapsed >= m_animationLength;
    const double share = done ? 1.0 : static_cast<double>(elapsed) / m_animationLength;
    if (m_fading) {
        SetLayeredWindowAttributes(m_window, 0, static_cast<BYTE>(share * 255.0), LWA_ALPHA);
    } else {
        // Slides in: the shown part grows from the side the menu opens towards.
        SetLayeredWindowAttributes(m_window, 0, 255, LWA_ALPHA);
        const int width = std::max(1, static_cast<int>(m_windowWidth * share));
        const int height = m_isSubMenu ? m_height : std::max(1, static_cast<int>(m_height * share));
        // A menu that opens leftwards grows from its right edge: at half time a width of 200 shows
        // the region from 100 to 200. Sub-menus slide sideways only, at full height.
        const int left = m_slideX > 0 ? 0 : m_windowWidth - width;
        const int top = m_slideY > 0 || m_isSubMenu ? 0 : m_height - height;
        // The system owns a region once it is set, so it is not deleted here. The null region at
        // the end removes the clipping.
        SetWindowRgn(m_window, done ? HRGN() : CreateRectRgn(left, top, left + width, top + height), TRUE);
    }
    if (done) {
        KillTimer(m_window, kAnimationTimer);
        m_animationLength = 0;
    }
}

// Pumps the messages of the whole thread until this menu's window is gone. Keys are taken here
// because the menu is shown without being activated, so they are addressed to some other window.
void UIPopupMenu::RunModalLoop() {
    m_modal = true;
    UiLoopScope scope(u"UIPopupMenu");
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    HIMC context = ImmGetContext(m_window);
    DWORD conversion = 0;
    DWORD sentence = 0;
    bool wasOpen = false;
    if (context) {
        ImmGetConversionStatus(context, &conversion, &sentence);
        // An open input method would turn letter presses into its own key code and the mnemonics
        // would not match, so it is switched off and its state restored after the loop.
        ImmSetConversionStatus(context, 0, sentence);
        wasOpen = ImmGetOpenStatus(context) != FALSE;
        if (wasOpen) {
            ImmSetOpenStatus(context, FALSE);
        }
    }
    // OnClose clears m_window while a message is being dispatched, so the handle is kept for the
    // test below and for releasing the input context.
    HWND window = m_window;
    while (m_window && IsWindow(window)) {
        MSG message{};
        if (!PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT) {
            // The quit message is posted again so that the loops outside this one, including those
            // of parent menus, see it too.
            PostQuitMessage(static_cast<int>(message.wParam));
            CloseChain();
            break;
        }
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            OnKey(static_cast<UINT>(message.wParam));
            continue;
        }
        // Character messages are dropped so that they do not reach the window that has the focus
        // behind the menu.
        if (message.message == WM_CHAR || message.message == WM_SYSCHAR) {
            continue;
        }
        m_currentMessage = message.message;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        m_currentMessage = 0;
    }
    if (context) {
        if (wasOpen) {
            ImmSetOpenStatus(context, TRUE);
        }
        ImmSetConversionStatus(context, conversion, sentence);
        ImmReleaseContext(window, context);
    }
    m_modal = false;
}

// Climbs only through parents that have a window, so a menu whose parent is closed counts as its
// own root.
UIPopupMenu* UIPopupMenu::Root() {
    UIPopupMenu* menu = this;
    while (menu->m_parent && menu->m_parent->m_window) {
        menu = menu->m_parent;
    }
    return menu;
}

// Destroying the root window is enough: its OnClose closes the open sub-menus, and each of those
// does the same for its own.
void UIPopupMenu::CloseChain() {
    UIPopupMenu* root = Root();
    if (root->m_window) {
        DestroyWindow(root->m_window);
    }
}

void UIPopupMenu::Choose(UINT id) {
    // The id must be stored before the chain closes, because OnClose reads it to post the command
    // for a non-modal menu.
    Root()->m_chosen = id;
    CloseChain();
}

// Returns the row under a client position, or -1. The tests are strict, so a row's top pixel
// belongs to no item: with rows at 2 and 24, y = 24 gives -1.
int UIPopupMenu::ItemAt(POINT client) const {
    RECT rect{};
    GetClientRect(m_window, &rect);
    if (client.x <= 2 || client.y <= 2 || client.x >= rect.right || client.y >= rect.bottom) {
        return -1;
    }
    for (size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        if (client.y > item.top && client.y < item.top + item.height) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

void UIPopupMenu::CloseOpenSubMenus() {
    for (auto& item : m_items) {
        if (item.subMenu && item.subMenu->m_window) {
            DestroyWindow(item.subMenu->m_window);
        }
    }
}

// The new index is set before anything is redrawn, because CopyBand picks its picture by
// m_selected. Leaving an item also closes its sub-menu and cancels one still waiting to open.
void UIPopupMenu::Select(int index) {
    if (index == m_selected) {
        return;
    }
    const int previous = m_selected;
    m_selected = index;
    if (previous >= 0) {
        RedrawItem(previous);
        CloseOpenSubMenus();
        KillTimer(m_window, kSubMenuTimer);
    }
    if (index >= 0) {
        RedrawItem(index);
    }
}

void UIPopupMenu::OpenSubMenu(bool byKeyboard) {
    // Windows timers repeat until killed. Without this the timer would fire again inside the
    // child's loop and reopen the sub-menu.
    KillTimer(m_window, kSubMenuTimer);
    if (m_selected < 0) {
        return;
    }
    UIPopupMenuItem& item = m_items[static_cast<size_t>(m_selected)];
    if (!item.subMenu || (item.flags & UIPopupMenuItem::kGreyed) != 0) {
        return;
    }
    RECT window{};
    GetWindowRect(m_window, &window);
    UIPopupMenu* child = item.subMenu.get();
    child->m_offsetX = 0;
    child->m_offsetY = 0;
    // The child overlaps this menu by 5 pixels. With this menu at 1700, 200 wide, a child 180 wide
    // would run from 1895 to 2075; on a work area ending at 1920 it goes to 1705 - 180 = 1525
    // instead.
    POINT at{window.left + m_windowWidth - 5, window.top + item.top - 3};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor);
    if (at.x + child->m_windowWidth > monitor.rcWork.right) {
        // Left of this menu, sliding leftwards; the sub-menu's placement adds nothing more.
        at.x = window.left + 5 - child->m_windowWidth;
        child->m_opensLeftward = true;
    }
    CloseOpenSubMenus();
    child->m_refreshFromSource = m_refreshFromSource;
    child->m_parent = this;
    // The child runs its own modal loop inside this call, even if this menu is not modal. By the
    // time it returns, this menu may be closed as well, which is why m_window is tested before the
    // capture is taken back.
    const UINT chosen = child->TrackPopupMenu(at.x, at.y, HWND(), true, true, byKeyboard, m_animate);
    if (chosen != 0) {
        Choose(chosen);
    } else if (m_window && GetCapture() != m_window && m_captureState == 2) {
        SetCapture(m_window);
    }
}

// Selects the item whose letter after '&' matches, ignoring case. A single match is also opened or
// chosen; with several, repeated presses step through them and choose nothing.
void UIPopupMenu::SelectByMnemonic(char16_t letter) {
    std::vector<int> candidates;
    const char16_t lower = static_cast<char16_t>(std::towlower(letter));
    for (size_t index = 0; index < m_items.size(); ++index) {
        const auto& item = m_items[index];
        if ((item.flags & UIPopupMenuItem::kSeparator) != 0) {
            continue;
        }
        const size_t amp = item.text.find(u'&');
        if (amp != std::u16string::npos && amp + 1 < item.text.size() &&
            static_cast<char16_t>(std::towlower(item.text[amp + 1])) == lower) {
            candidates.push_back(static_cast<int>(index));
        }
    }
    if (candidates.empty()) {
        return;
    }
    int target = candidates.front();
    if (candidates.size() > 1) {
        // Takes the next match below the selection, else the first one: with matches at 1, 4 and
        // 6, a selection at 4 moves to 6 and one at 6 goes back to 1.
        for (const int candidate : candidates) {
            if (candidate > m_selected) {
                target = candidate;
                break;
            }
        }
    }
    Select(target);
    UIPopupMenuItem& item = m_items[static_cast<size_t>(target)];
    if (item.subMenu) {
        if (!item.subMenu->m_window) {
            m_skipMoves = 2;
            OpenSubMenu(false);
        }
        return;
    }
    // A greyed or disabled item is still selected by its letter, but not chosen.
    if (candidates.size() == 1 && (item.flags & (UIPopupMenuItem::kSeparator | UIPopupMenuItem::kDisabled |
                                                 UIPopupMenuItem::kGreyed)) == 0) {
        Choose(item.id);
    }
}

// Steps to the next item that is not a separator, wrapping at the ends. At least one item is
// needed, because the count is the divisor.
void UIPopupMenu::MoveSelection(int step) {
    const int count = static_cast<int>(m_items.size());
    int start = m_selected;
    if (start < 0) {
        // Without a selection the start lies one step before the wanted end: of 5 items, down
        // starts at 4 and reaches 0, up starts at 0 and reaches 4.
        start = step > 0 ? count - 1 : 0;
    }
    int index = start;
    for (;;) {
        index = (index + step + count) % count;
        if ((m_items[static_cast<size_t>(index)].flags & UIPopupMenuItem::kSeparator) == 0) {
            Select(index);
            return;
        }
        // A full round that comes back to a separator means there is nothing to select, so the
        // loop ends with no selection.
        if (index == start) {
            Select(-1);
            return;
        }
    }
}

void UIPopupMenu::OnKey(UINT key) {
    // Keys reach the deepest open menu.
    if (UIPopupMenu* open = GetOpenSubMenu()) {
        open->OnKey(key);
        return;
    }
    if (key >= 'A' && key <= 'Z') {
        SelectByMnemonic(static_cast<char16_t>(key));
        return;
    }
    UIPopupMenu* root = Root();
    switch (key) {
    case VK_ESCAPE:
        if (!m_isSubMenu) {
            m_cancelled = true;
            CloseChain();
        } else {
            // The parent is read before the window goes, and takes the capture so that the mouse
            // keeps working in the menu that stays open.
            UIPopupMenu* parent = m_parent;
            DestroyWindow(m_window);
            if (parent && parent->m_window) {
                SetCapture(parent->m_window);
            }
        }
        break;
    case VK_LEFT:
        if (!m_isSubMenu) {
            // Left in a top menu is reported to the owner, which can react to it; in a sub-menu it
            // closes that level, like Escape.
            PostMessageW(m_owner, kLeftOutMessage, 0, 0);
            PostMessageW(m_owner, kNeighbourMessage, key, 0);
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
        } else {
            // Sent through the root, since a sub-menu's own m_owner is null.
            PostMessageW(root->m_owner, kRightOutMessage, 0, 0);
            PostMessageW(root->m_owner, kNeighbourMessage, key, 0);
        }
        break;
    case VK_RETURN:
        if (m_selected >= 0) {
            const auto& item = m_items[static_cast<size_t>(m_selected)];
            // Id 0 cannot be chosen, because TrackPopupMenu returns 0 to mean that nothing was
            // picked.
            if (item.id != 0 && !item.subMenu && (item.flags & UIPopupMenuItem::kDisabled) == 0) {
                Choose(item.id);
            }
        }
        break;
    default:
        break;
    }
}

void UIPopupMenu::OnMouseMove(POINT client) {
    if (m_skipMoves > 0) {
        --m_skipMoves;
        return;
    }
    POINT screen = client;
    ClientToScreen(m_window, &screen);
    // With the capture held, moves arrive here wherever the pointer is, so the window really under
    // it has to be looked up.
    HWND under = WindowFromPoint(screen);
    if (under && under != m_window && IsMenuWindow(under)) {
        auto* other = reinterpret_cast<UIPopupMenu*>(GetWindowLongPtrW(under, GWLP_USERDATA));
        // The capture follows the pointer between the menus of the chain; only the menu in state 2
        // may hand it on, and it drops to 1 as it does.
        if (other && m_captureState == 2) {
            m_captureState = 1;
            other->m_captureState = 2;
            other->m_skipMoves = 2; // the moves right after a change of capture are ignored
            SetCapture(under);
        }
        return;
    }
    UIPopupMenu* root = Root();
    if (under && root->m_owner && IsChild(root->m_owner, under) && HasMenuClass(under, kMenuBarChildClass)) {
        // Over a menu bar's child of the owner: the owner may move to the menu there.
        POINT there = screen;
        ScreenToClient(root->m_owner, &there);
        PostMessageW(root->m_owner, kClosedMessage, 0, MAKELPARAM(there.x, there.y));
    }
    const int index = ItemAt(client);
    // Between rows or outside the items the selection stays as it is, so it does not flicker while
    // the pointer crosses from one row to the next.
    if (index < 0 || index == m_selected) {
        return;
    }
    Select(index);
    const auto& item = m_items[static_cast<size_t>(index)];
    if (item.subMenu && (item.flags & UIPopupMenuItem::kGreyed) == 0) {
        // The delay lets the pointer pass over an item without opening its sub-menu; Select
        // cancels the timer when another item is selected.
        SetTimer(m_window, kSubMenuTimer, m_subMenuDelay, nullptr);
    }
}

// Returns true when the button message was outside this menu and has been dealt with here, false
// when the caller should handle it.
bool UIPopupMenu::CloseOnOutsideClick(POINT client, UINT message, WPARAM wParam) {
    RECT rect{};
    GetClientRect(m_window, &rect);
    if (client.x > 2 && client.y > 2 && client.x < rect.right && client.y < rect.bottom) {
        return false;
    }
    POINT screen = client;
    ClientToScreen(m_window, &screen);
    // A press on another menu of the chain goes to that menu.
    HWND under = WindowFromPoint(screen);
    if (under && under != m_window && IsMenuWindow(under)) {
        POINT there = screen;
        ScreenToClient(under, &there);
        SendMessageW(under, message, wParam, MAKELPARAM(there.x, there.y));
        return true;
    }
    Select(-1);
    // The pick is cleared before closing, so a non-modal menu posts no command to its owner.
    Root()->m_chosen = 0;
    CloseChain();
    // Only a press is passed on to the window underneath; a release outside just closes the menu.
    // The window was looked up before the menus disappeared.
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && under) {
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (hit != HTCLIENT && hit != HTNOWHERE) {
            // Title bars, borders and the like expect the non-client message, with the hit code
            // and screen coordinates; client areas get the plain message in their own coordinates.
            PostMessageW(under, message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN,
                         static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
        } else {
            // Outside the application's main window the press goes to the top-level window there;
            // a right press inside it is posted twice.
            HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : HWND();
            const bool insideMain = main && (under == main || IsChild(main, under));
            if (!insideMain) {
                under = GetAncestor(under, GA_ROOT);
            }
            POINT there = screen;
            ScreenToClient(under, &there);
            PostMessageW(under, message, wParam, MAKELPARAM(there.x, there.y));
            if (insideMain && message == WM_RBUTTONDOWN) {
                PostMessageW(under, message, wParam, MAKELPARAM(there.x, there.y));
            }
        }
    }
    return true;
}

void UIPopupMenu::OnButton(UINT message, WPARAM wParam, POINT client) {
    if (CloseOnOutsideClick(client, message, wParam)) {
        return;
    }
    const int index = ItemAt(client);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        if (index >= 0) {
            Select(index);
            const auto& item = m_items[static_cast<size_t>(index)];
            if (item.subMenu && !item.subMenu->m_window) {
                // Opens at once on a press instead of waiting for the hover delay.
                OpenSubMenu(false);
            }
        }
        return;
    }
    // A reference, so the flag is used up by the first release of that button, and later ones
    // count.
    bool& ignore = message == WM_LBUTTONUP ? m_ignoreLeftUp : m_ignoreRightUp;
    if (ignore) {
        ignore = false;
        return;
    }
    // The release must be on the selected item, so letting go over a row that was never
    // highlighted chooses nothing.
    if (index >= 0 && index == m_selected) {
        const auto& item = m_items[static_cast<size_t>(index)];
        if ((item.flags & UIPopupMenuItem::kDisabled) == 0 && item.id != 0 && !item.subMenu) {
            Choose(item.id);
        }
    }
}

// Runs on WM_DESTROY, however the window came to be closed, and brings the object back to its
// closed state so it can be opened again.
void UIPopupMenu::OnClose() {
    if (!m_window) {
        return;
    }
    HWND window = m_window;
    KillTimer(window, kSubMenuTimer);
    CloseOpenSubMenus();
    if (GetCapture() == window) {
        ReleaseCapture();
    }
    m_captureState = 0;
    // Clearing m_window ends the modal loop and makes WindowProc pass the window's remaining
    // messages to the default handler.
    m_window = HWND();
    if (!m_isSubMenu && m_owner) {
        // A modal menu hands its pick back as the return value, so only a non-modal one posts
        // WM_COMMAND. It goes out before kClosedMessage, so the owner sees the command first.
        if (!m_modal && m_chosen != 0) {
            PostMessageW(m_owner, WM_COMMAND, m_chosen, 0);
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(m_owner, &cursor);
        PostMessageW(m_owner, kClosedMessage, 0, MAKELPARAM(cursor.x, cursor.y));
    }
}

LRESULT UIPopupMenu::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        PKRPaintWindow(m_window, [this](HDC dc) { PaintItems(dc); });
        return 0;
    // Erasing paints the finished rows, and the result 1 tells Windows that no background is
    // needed, which avoids a blank flash.
    case WM_ERASEBKGND:
        PaintItems(HDC(static_cast<uint32_t>(wParam)));
        return 1;
    case WM_PRINTCLIENT:
        // Printing copies the plain picture, so the selected row appears without its highlight.
        BitBlt(HDC(static_cast<uint32_t>(wParam)), 0, 0, m_windowWidth, m_height, m_normalDC, 0, 0, SRCCOPY);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        OnButton(message, wParam, point);
        return 0;
    case WM_TIMER:
        if (wParam == kSubMenuTimer) {
            OpenSubMenu(false);
        } else if (wParam == kAnimationTimer) {
            AnimationStep();
        }
        return 0;
    case WM_KEYDOWN:
        OnKey(static_cast<UINT>(wParam));
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_ACTIVATEAPP:
        // wParam is 0 when another application becomes active; the menu is topmost and would
        // otherwise stay above it.
        if (wParam == 0) {
            CloseChain();
        }
        return 0;
    case WM_CANCELMODE:
        CloseChain();
        return 0;
    case WM_KILLFOCUS:
        // Closing on the loss of the focus takes the window too, so none is left on the screen
        // without its menu (WM_DESTROY then closes as ever).
        if (m_window) {
            DestroyWindow(m_window);
        }
        return 0;
    case WM_DESTROY:
        OnClose();
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

LRESULT UIPopupMenu::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE comes before WM_CREATE, so the object is tied to its window early enough to
    // handle the later messages of creation itself.
    if (message == WM_CREATE || message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* menu = static_cast<UIPopupMenu*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(menu));
        if (menu) {
            menu->m_window = window;
        }
        return message == WM_NCCREATE ? TRUE : 0;
    }
    auto* menu = reinterpret_cast<UIPopupMenu*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Covers messages that arrive before the object is attached, after OnClose has cleared
    // m_window, and while the destructor is destroying the window.
    if (!menu || menu->m_window != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return menu->HandleMessage(message, wParam, lParam);
}

} // namespace Velmora
