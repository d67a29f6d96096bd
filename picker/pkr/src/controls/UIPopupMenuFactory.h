// The factory every pop-up menu of the picker is made through: one look for all (black on white, a
// slate-blue highlight and border, the system menu font), menus of pkrRes turned into drawn menus and
// kept until released; and the contents pane's context menu, chosen, marked and greyed by the pane's
// view type, sort order and selection.
#pragma once

#include "browser/PKRViewSource.h"
#include "controls/UIPopupMenu.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class PKRViewItemArray;

class UIPopupMenuFactory {
public:
    static constexpr COLORREF kHighlight = RGB(60, 78, 98);

    static UIPopupMenuFactory* GetInstance();

    // An empty menu in the factory's look; the caller deletes it.
    std::unique_ptr<UIPopupMenu> CreateEmpty();
    // The first pop-up of the menu resource as a drawn menu, kept until Release (null when the
    // resource cannot be loaded).
    UIPopupMenu* LoadMenu(const char16_t* name, int minimumSize);
    UIPopupMenu* LoadMenuById(UINT id, int minimumSize);
    UIPopupMenu* CreateFromHandle(HMENU menu, int minimumSize);
    // Deletes a menu the factory made; false (the caller deletes it) for any other.
    bool Release(UIPopupMenu* root);
    void ApplyTemplate(UIPopupMenu* menu, int minimumSize);

private:
    UIPopupMenuFactory();
    std::map<UIPopupMenu*, std::vector<std::unique_ptr<UIPopupMenu>>> m_menus;
    UIPopupMenu::Colours m_colours{};
    LOGFONTW m_font{};
};

class UIPaneContextMenu {
public:
    virtual ~UIPaneContextMenu() = default;
    virtual bool ShowContextMenu(HWND owner, POINT screen, PKRViewSource* source, PKRViewItemArray* selection,
                                 UINT* command) = 0;
};

class UIPaneCallback : public UIPaneContextMenu {
public:
    static constexpr UINT kNoSelectionMenu = 300;
    static constexpr UINT kSelectionMenu = 301;
    static constexpr UINT kSpecialItemMenu = 302;
    static constexpr int32_t kSpecialItemProperty = static_cast<int32_t>(0x8F000032);

    bool ShowContextMenu(HWND owner, POINT screen, PKRViewSource* source, PKRViewItemArray* selection,
                         UINT* command) override;
    int SetViewType(int type) {
        m_viewType = type;
        return 1;
    }
    int SetSortColumn(uint32_t column) {
        m_sortColumn = column;
        return 1;
    }
    int SetSortDirection(uint32_t direction) {
        m_sortDirection = direction;
        return 1;
    }
    // Builds the menu the pane would show now (null when its resource cannot be loaded); the caller
    // releases it through the factory. ShowContextMenu tracks it.
    UIPopupMenu* BuildMenu(PKRViewSource* source, PKRViewItemArray* selection);

private:
    int m_viewType = 0;
    uint32_t m_sortColumn = 0;
    uint32_t m_sortDirection = 0;
};

} // namespace Velmora
