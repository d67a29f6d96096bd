/*
 * Turns Windows menu resources into drawn pop-up menus with one shared look, and builds and shows
 * the contents pane's context menu from them. A menu goes from resource to HMENU to UIPopupMenu,
 * gets its colours, font and item sizes from ApplyTemplate, and stays in m_menus under its root
 * pointer until Release. UIPaneCallback picks a resource by view type and selection, adjusts its
 * items, tracks it and then releases it. CreateEmpty stands apart: its menu is not entered in
 * m_menus and belongs to the caller.
 */
#include "controls/UIPopupMenuFactory.h"

#include "browser/PKRViewItem.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "sources/PKRPropertySet.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Menus.h"
#include "UiRuntime/Metrics.h"

#include <algorithm>

namespace Velmora {

namespace {

// The application's resource module is asked before the picker's own, so a menu of the same name
// there wins. The first module that has the resource decides: if its load fails, the second is not
// tried.
HMENU LoadFactoryMenu(const char16_t* name) {
    for (HINSTANCE module : {AfxGetResourceHandle(), PKRGetResourceModule()}) {
        if (module && FindResourceW(module, name, RT_MENU)) {
            return LoadMenuW(module, name);
        }
    }
    return HMENU();
}

// A module without the string makes LoadStringW answer 0, which moves on to the next one. Text is
// cut at 255 characters plus the terminator; an empty result means that neither module has it.
std::u16string FactoryString(UINT id) {
    char16_t text[256] = {};
    for (HINSTANCE module : {AfxGetResourceHandle(), PKRGetResourceModule()}) {
        if (module && LoadStringW(module, id, text, 256) > 0) {
            return text;
        }
    }
    return {};
}

} // namespace

UIPopupMenuFactory* UIPopupMenuFactory::GetInstance() {
    static UIPopupMenuFactory factory;
    return &factory;
}

UIPopupMenuFactory::UIPopupMenuFactory() {
    const PKRColorScheme* scheme = PKRColorScheme::GetInstance();
    const COLORREF black = scheme->GetColor(u"CR_BASIC_BLACK");
    const COLORREF white = scheme->GetColor(u"CR_BASIC_WHITE");
    m_colours = UIPopupMenu::Colours{
        kHighlight, white, black, GetSysColor(COLOR_GRAYTEXT), white, kHighlight, 0, 0, 0, 0, 0};
    // Font and grey text colour are read once, when the singleton is made, so a later change of
    // the system settings does not reach m_font or m_colours. cbSize must be set before the call.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    m_font = metrics.lfMenuFont;
}

void UIPopupMenuFactory::ApplyTemplate(UIPopupMenu* menu, int minimumSize) {
    UIPopupMenu::Colours& colours = menu->GetColours();
    // Eight of the menu's colours; the icon transparency and the two shadows stay the scheme's.
    colours.text = m_colours.text;
    colours.highlightText = m_colours.highlightText;
    colours.greyText = m_colours.greyText;
    colours.background = m_colours.background;
    colours.highlight = m_colours.highlight;
    colours.border = m_colours.border;
    colours.band = 0;
    colours.bandSelected = 0;
    menu->GetFontDescription() = m_font;
    // The minimum size can raise these floors but not lower them: 0 gives a 16 wide icon column
    // and 15 high items, 16 gives 16 and 16, 24 gives 24 and 24.
    menu->SetItemMetrics(std::max(16, minimumSize), std::max(15, minimumSize));
    for (size_t index = 0; index < menu->GetItemCount(); ++index) {
        if (UIPopupMenu* child = menu->GetItem(index).subMenu.get()) {
            ApplyTemplate(child, minimumSize);
        }
    }
}

std::unique_ptr<UIPopupMenu> UIPopupMenuFactory::CreateEmpty() {
    auto menu = std::make_unique<UIPopupMenu>();
    menu->RegisterClass(AfxGetResourceHandle());
    ApplyTemplate(menu.get(), 0);
    return menu;
}

UIPopupMenu* UIPopupMenuFactory::CreateFromHandle(HMENU menu, int minimumSize) {
    auto made = std::make_unique<UIPopupMenu>();
    made->GetFontDescription() = m_font;
    if (!made->BuildFromMenu(AfxGetResourceHandle(), menu)) {
        return nullptr;
    }
    ApplyTemplate(made.get(), minimumSize);
    // The raw pointer is taken before the move, which leaves `made` empty; it is both the map key
    // and the handle that callers pass to Release.
    UIPopupMenu* root = made.get();
    m_menus[root].push_back(std::move(made));
    return root;
}

UIPopupMenu* UIPopupMenuFactory::LoadMenu(const char16_t* name, int minimumSize) {
    HMENU bar = LoadFactoryMenu(name);
    if (!bar) {
        return nullptr;
    }
    HMENU popup = GetSubMenu(bar, 0);
    if (!popup) {
        DestroyMenu(bar);
        return nullptr;
    }
    // DestroyMenu also destroys attached sub-menus, so the pop-up is detached first and outlives
    // the bar until CreateFromHandle has read it.
    RemoveMenu(bar, 0, MF_BYPOSITION);
    DestroyMenu(bar);
    UIPopupMenu* root = CreateFromHandle(popup, minimumSize);
    DestroyMenu(popup);
    return root;
}

UIPopupMenu* UIPopupMenuFactory::LoadMenuById(UINT id, int minimumSize) {
    // The id travels inside the pointer value, so `name` in LoadMenu may be handed to the resource
    // functions but must not be read as text.
    return LoadMenu(MAKEINTRESOURCEW(id), minimumSize);
}

bool UIPopupMenuFactory::Release(UIPopupMenu* root) {
    const auto found = m_menus.find(root);
    if (found == m_menus.end()) {
        return false;
    }
    // The menus are moved out and the entry erased before they are destroyed, so the map no longer
    // holds this root while the destructors run.
    auto menus = std::move(found->second);
    m_menus.erase(found);
    menus.clear();
    return true;
}

UIPopupMenu* UIPaneCallback::BuildMenu(PKRViewSource* source, PKRViewItemArray* selection) {
    UIPopupMenuFactory* factory = UIPopupMenuFactory::GetInstance();
    const size_t selected = selection ? selection->GetCount() : 0;
    if (m_viewType == 6) {
        UIPopupMenu* menu = factory->LoadMenuById(kNoSelectionMenu, 16);
        // View type 6 ignores the selection. Removing position 0 three times drops the first three
        // items, since the rest move up after each removal.
        for (int i = 0; menu && i < 3; ++i) {
            menu->RemoveItem(0, true);
        }
        return menu;
    }
    if (selected == 0) {
        UIPopupMenu* menu = factory->LoadMenuById(kNoSelectionMenu, 16);
        if (!menu) {
            return nullptr;
        }
        // View types without a case of their own, 0 for example, mark 32822; type 4 marks 32825.
        const UINT view = m_viewType == 3 ? 32823 : m_viewType == 4 ? 32825 : m_viewType == 5 ? 32824 : 32822;
        menu->SetItemChecked(view, true);
        const UINT sort = m_sortColumn == 0x8F0003E8u   ? 32835
                          : m_sortColumn == 0x8F0003EDu ? 32833
                          : m_sortColumn == 0x8F0003EEu ? 32834
                                                        : 32832;
        menu->SetItemChecked(sort, true);
        if (!source || !source->QueryCapability()) {
            menu->SetItemGreyed(32848, false);
        }
        // The sort commands may sit in a sub-menu, so the separator and the direction item are
        // appended to whichever menu holds the marked one.
        if (UIPopupMenu* holder = menu->FindMenuHolding(sort)) {
            holder->AppendItem(UIPopupMenuItem::kSeparator, u"", 10);
            const UINT direction = m_sortDirection != 0 ? 10028 : 10029;
            holder->AppendItem(0, FactoryString(direction).c_str(), direction);
        }
        return menu;
    }
    PKRViewItem* only = selected == 1 ? selection->At(0) : nullptr;
    if (only && only->GetProperties() && only->GetProperties()->GetInt(kSpecialItemProperty) != 0) {
        return factory->LoadMenuById(kSpecialItemMenu, 16);
    }
    UIPopupMenu* menu = factory->LoadMenuById(kSelectionMenu, 16);
    if (menu && selected != 1) {
        const std::u16string many = FactoryString(10039);
        // Without the string for several items, 32851 keeps the text from the resource.
        if (!many.empty()) {
            menu->SetItemText(32851, many.c_str(), false);
        }
        menu->SetItemGreyed(32831, false);
    }
    return menu;
}

bool UIPaneCallback::ShowContextMenu(HWND owner, POINT screen, PKRViewSource* source,
                                     PKRViewItemArray* selection, UINT* command) {
    if (!source || !selection || !command || !owner) {
        return false;
    }
    UIPopupMenu* menu = BuildMenu(source, selection);
    if (!menu) {
        return false;
    }
    *command = menu->TrackPopupMenu(screen.x, screen.y, owner, true, false, false, true);
    if (!UIPopupMenuFactory::GetInstance()->Release(menu)) {
        delete menu;
    }
    // True means that the menu was shown, not that something was chosen; that is read from
    // `command`.
    return true;
}

} // namespace Velmora
