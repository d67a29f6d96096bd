// The program's drawn pop-up menus: the context menus of the pages and the pull-down menus of the
// flat menu bar. A `FlatPopupMenu` is a window of class "fpmMenuClass" (the framework's window
// procedure) that draws its rows from two pictures made when it is shown (plain and highlighted),
// follows the pointer and the keys itself, opens sub-menus beside itself, and answers the chosen
// command (or posts it as WM_COMMAND when it runs no loop of its own). Its owner hears 0x8003 whenever
// the top menu closes, and 0x8004 or 0x8005 followed by 0x83E8 (the key) when Right or Left leaves it
// sideways. `FlatMenuRegistry` builds menus from menu resources and menu handles and deletes them.
//
// Fixed colours: black text on white, white text on the (60, 78, 98) highlight, the same colour for
// the one-pixel frame, separators a (128, 128, 128) line over a white one. An item's icon is the PNG
// named by the string resource of its command id ("%s.png"): a 32-bit picture with alpha, or a strip
// of three frames stacked (plain, highlighted, greyed).
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Menus.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class FlatMenuRegistry;

class RLQSHELL_API FlatPopupMenu : public CWnd {
public:
    // An item's flag byte.
    enum : BYTE {
        kSeparator = 0x01,
        kNotSelectable = 0x02,
        kBold = 0x04,
        kGreyed = 0x08,
        kChecked = 0x10,
        kRadio = 0x20,
        kDisabledFlags = kNotSelectable | kGreyed,
    };
    // What the menu posts to its owner.
    static constexpr UINT kClosedMessage = 0x8003;
    static constexpr UINT kRightOutMessage = 0x8004;
    static constexpr UINT kLeftOutMessage = 0x8005;
    static constexpr UINT kSideKeyMessage = 0x83E8;
    static constexpr const char16_t* kClassName = u"fpmMenuClass";
    static constexpr UINT kSubMenuDelay = 400;

    struct Item {
        int top = 0;
        int height = 0;
        BYTE flags = 0;
        CString label;
        CString shortcut;
        UINT id = 0;
        std::unique_ptr<TImage> icon;
        // The menu handle's position the item was built from (-1: added by a call).
        int sourcePosition = -1;
        std::unique_ptr<FlatPopupMenu> subMenu;
    };

    ~FlatPopupMenu() override;

    // A new, empty menu with the registry's colours, font and metrics; not registered: its creator
    // owns it until it is inserted into another menu.
    static FlatPopupMenu* CloneTemplate();

    // Clears (enable) or sets (disable) flags 0x02 and 0x08 of every item without a sub-menu that has
    // the command id, in sub-menus too.
    static void EnableItem(FlatPopupMenu* menu, UINT id, BOOL enable);
    void EnableItem(UINT id, BOOL enable) { EnableItem(this, id, enable); }
    // Label and shortcut split at the first tab; the icon loaded; TRUE.
    BOOL AppendItem(UINT flags, const char16_t* text, UINT id);
    // A sub-menu entry before `position` (at the end past the last item); the menu takes `subMenu`.
    // FALSE (nothing taken) for separator flags or no sub-menu.
    BOOL InsertItem(UINT position, UINT flags, const char16_t* text, FlatPopupMenu* subMenu);
    // The label's length plus one, 0 when there is no such item.
    int GetItemTextLength(UINT key, BOOL byPosition) const;
    // FALSE when the item is missing or `size` is shorter than the length plus one.
    BOOL GetItemText(UINT key, char16_t* buffer, int size, BOOL byPosition) const;
    BOOL DeleteItem(UINT key, BOOL byPosition);

    // Shows the menu at a screen point. Modal: runs until it closes and answers the chosen command (0
    // when dismissed, or when the owner went away meanwhile). Not modal: answers 0 at once; the choice
    // reaches the owner as WM_COMMAND (lParam 0) when the menu closes. 0 at once without items.
    UINT TrackPopupMenu(int x, int y, HWND owner, BOOL modal, BOOL subMenu, BOOL selectFirst, BOOL animate);
    // The same, first sending the owner (of the top menu of the chain) WM_INITMENUPOPUP with the menu
    // handle and reading the items' states back from it (also for each sub-menu opened from it).
    UINT TrackPopupMenuUpdated(int x, int y, HWND owner, BOOL modal, BOOL subMenu, BOOL selectFirst,
                               BOOL animate);
    // Closes the whole chain this menu is shown in (nothing is chosen).
    void CloseChain();

    // What the menu holds and shows.
    size_t GetItemCount() const { return m_items.size(); }
    const Item& GetItem(size_t index) const { return m_items[index]; }
    FlatPopupMenu* GetParentMenu() const { return m_parent; }
    HMENU GetSourceMenu() const { return m_sourceMenu; }
    CSize GetIconCell() const { return m_iconCell; }
    int GetMenuWidth() const;
    int GetLabelColumnWidth() const { return m_labelWidth; }
    int GetSelectedIndex() const { return m_selected; }
    // The open sub-menu of the selected row, or null.
    FlatPopupMenu* GetOpenSubMenu() const;
    // Whether this menu, or a menu of its tree, is running its loop now.
    bool IsTracking() const;
    // Whether the last showing ended with Escape at its top level.
    bool WasClosedByEscape() const { return m_escaped; }
    const LOGFONTW& GetFontDescription() const { return m_font; }

    // Keys as the loop hands them over (reaching the deepest open menu).
    void OnKey(UINT key);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class FlatMenuRegistry;
    FlatPopupMenu();

    static bool RegisterMenuClass();
    void BuildFromHandle(HMENU menu);
    void TakeIcon(Item& item);
    void Measure();
    void Layout();
    void RenderImages();
    void FreeImages();
    void PaintRows(HDC dc);
    void CopyRow(HDC dc, size_t index);
    void RedrawRow(int index);
    void Select(int index);
    void MoveSelection(int step);
    void SelectByMnemonic(char16_t letter);
    void OpenSubMenu(bool byKeyboard);
    void CloseOpenSubMenus();
    void Choose(UINT id);
    void ReadStatesBack();
    void RunLoop();
    void OnPointerMove(CPoint point);
    void OnButton(UINT message, WPARAM wParam, CPoint point);
    bool CloseOnOutsidePress(CPoint point, UINT message, WPARAM wParam);
    void OnClosed();
    void AnimationStep();
    int RowAt(CPoint point) const;
    FlatPopupMenu* ChainTop();
    FlatPopupMenu* TreeRoot();
    Item* Find(UINT key, BOOL byPosition);
    const Item* Find(UINT key, BOOL byPosition) const;

    std::vector<Item> m_items;
    HMENU m_sourceMenu{};
    // The menu resource loaded for this menu (destroyed with it).
    HMENU m_loadedMenu{};
    FlatPopupMenu* m_parent = nullptr;
    LOGFONTW m_font{};
    HFONT m_normalFont{};
    HFONT m_boldFont{};
    CSize m_iconCell{16, 15};
    int m_labelWidth = 0;
    int m_height = 0;
    int m_rowHeight = 17;
    HDC m_plainDC{};
    HDC m_highlightDC{};
    HBITMAP m_plainBitmap{};
    HBITMAP m_highlightBitmap{};
    HGDIOBJ m_plainOld{};
    HGDIOBJ m_highlightOld{};
    HWND m_owner{};
    int m_selected = -1;
    UINT m_chosen = 0;
    bool m_modal = false;
    bool m_escaped = false;
    bool m_isSubMenu = false;
    bool m_updated = false;
    bool m_animate = false;
    bool m_fading = false;
    bool m_ignoreLeftUp = false;
    bool m_ignoreRightUp = false;
    int m_skipMoves = 0;
    uint64_t m_animationStart = 0;
    UINT m_animationLength = 0;
    // Loops running in this tree (kept on the tree's root), and whether the root is to be deleted
    // once the last of them returns.
    int m_loopDepth = 0;
    bool m_deleteWhenIdle = false;
};

// The process-wide registry of built menus.
class RLQSHELL_API FlatMenuRegistry {
public:
    static FlatMenuRegistry* GetInstance();
    ~FlatMenuRegistry();
    FlatMenuRegistry(const FlatMenuRegistry&) = delete;
    FlatMenuRegistry& operator=(const FlatMenuRegistry&) = delete;

    // The first sub-menu of the resource module's menu `resourceId` as a new registered menu with an
    // icon cell of at least `minimumCell`; null when the resource cannot be loaded.
    FlatPopupMenu* GetMenu(UINT resourceId, int minimumCell);
    // A new registered menu built from `menu` (which stays the caller's).
    FlatPopupMenu* BuildFromHandle(HMENU menu, int minimumCell);
    // Deletes the menu and its sub-menus (a menu whose loop runs is deleted once the loop returns);
    // 0 when the menu is not registered, else 1.
    int DestroyMenu(FlatPopupMenu* menu);
    bool IsRegistered(const FlatPopupMenu* menu) const;

private:
    FlatMenuRegistry() = default;
    FlatPopupMenu* Build(HMENU menu, int minimumCell);

    std::vector<FlatPopupMenu*> m_menus;
};

} // namespace Velmora
