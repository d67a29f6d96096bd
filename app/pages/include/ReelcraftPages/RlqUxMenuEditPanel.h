// The panel of the scene "MenuEditPage": the disc's menus as a tree (the top menu, the movie folder
// menus with their chapter menu groups and chapter menus, the still folder menus with their still
// menu groups and still menus), the selected menu shown, its dialogs (font, music, chapter settings,
// the opening, a button's picture and the first-play settings). The tree is
// rebuilt from the menu manager after every change that can alter it; the selection and the folding
// come back as they were.
#pragma once

#include "ReelcraftPages/RlqUxMainPanel.h"

#include <map>
#include <memory>
#include <vector>

namespace Velmora {

class CUxTreeList;
class CUxTreeListElement;
class ILPageKeeper;
class ILStructMenu;
class MenuEditWnd;

class RLQPAGES_API RlqUxMenuEditPanel : public RlqUxMainPanel {
public:
    static constexpr const char16_t* kSceneName = u"MenuEditPage";

    // The page window's private messages.
    enum : UINT {
        WM_CANVAS_BUTTON = 1532, // wParam: the button clicked on the canvas
        WM_MENU_TEXT_CHANGED = 1533,
        WM_CHOOSING_MEDIA = 2148,
        WM_REFRESH_CANVAS = 2524,
    };
    // Menu commands.
    enum : UINT {
        ID_FONT = 32932,
        ID_MUSIC = 32933,
        ID_CHAPTER_SETTINGS = 32934,
        ID_OPENING_MOVIE = 32935,
        ID_GO_MENU_EDITING = 32888,
    };
    // The tree's element types (the scene's tree-view settings are named by them).
    enum ElementType : int {
        kTop = 1,
        kMovieFolderGroup = 2,
        kMovieFolder = 3,
        kChapterGroup = 4,
        kChapter = 5,
        kStillFolderGroup = 6,
        kStillFolder = 7,
        kStillMenuGroup = 8,
        kStillMenu = 9,
    };
    static constexpr UINT IDS_TOP_MENU_NAME = 33001;
    static constexpr UINT IDS_NO_CONTENT = 45000;
    static constexpr UINT IDS_GREAT_FIRST_PLAY = 51014;

    RlqUxMenuEditPanel();
    ~RlqUxMenuEditPanel() override;

    bool EnterPage() override;
    bool LeavePage() override;
    CString GetSceneName() override { return kSceneName; }
    CWnd* GetMenuBarWindow() override;
    void OnCommand(const CUxCommand& command) override;
    void update(QelObservable& observable, void* record) override;
    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnChangedRect() override;

    // The tree again from the menu manager, with the last selection and the folding restored, and the
    // selected menu shown.
    void RebuildMenuTree();
    // Selects the menu in the menu manager and shows its title.
    void ShowMenu(ILStructMenu* menu);
    // Whether the menu command is enabled now; false for one the page does not know.
    bool IsCommandEnabled(UINT id);

    CUxTreeList* GetMenuTree() const { return m_menuTree.get(); }
    MenuEditWnd* GetCanvas() const { return m_canvas.get(); }
    const std::vector<int>& GetSelectionPath() const { return m_selectionPath; }
    // The key of an element's remembered expanded state: its index among its parent's children with
    // 0x10000, 0x20000 or 0x40000 for the first, second and third level; 0 for the root.
    static int ExpansionKey(const CUxTreeListElement* element);
    // The frame around the preview for a preview base of `width` x `height`, from its origin.
    static CRect PreviewFrame(int width, int height);

protected:
    LRESULT OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    BOOL OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

private:
    ILPageKeeper* PageKeeper();
    void OnPageStart();
    void Dim(bool brighter);
    void OnTopSelected();
    void OnFolderSelected();
    void OnMenuSelected();
    void RunSelectionHandler(const CUxTreeListElement* element);
    void RememberSelection();
    void SaveExpansion();
    void RestoreExpansion();
    void ShowChapterSettingsButton(bool show);
    void LayoutTree();
    void OnFirstPlaySettings();
    void OnFontSettings();
    void OnMusicSettings();
    void OnChoosingMedia();
    void OnMenuTextChanged();
    void OnRefreshCanvas();
    void OnCanvasButtonClicked(WPARAM button);
    void OnChapterSettings();
    void OnOpeningMovie();
    void OnNormalOpeningMovie();
    void OnGreatOpeningMovie();
    bool IsItemUsable(const char16_t* name, const char16_t* className);

    std::unique_ptr<CUxTreeList> m_menuTree;
    std::unique_ptr<MenuEditWnd> m_canvas;
    std::vector<int> m_selectionPath;
    std::map<int, bool> m_expansionState;
    bool m_firstMusicPick = true;
    ILStructMenu* m_firstMenu = nullptr;
    CUxTreeListElement* m_defaultElement = nullptr;
};

// Gives the program's item factory the menu edit page's classes.
RLQPAGES_API void RegisterMenuEditPageClasses();

} // namespace Velmora
