// The menu edit page: the menu tree, the menu shown and the page's dialogs.
#include "ReelcraftPages/RlqUxMenuEditPanel.h"

#include "ReelcraftPages/DlgDetailSettings.h"
#include "ReelcraftPages/DlgMenuFolderThumbnailChange.h"
#include "ReelcraftPages/DlgMenuFontSettings.h"
#include "ReelcraftPages/DlgMenuSettingsBgm.h"
#include "ReelcraftPages/DlgOpeningMovieGreatMenu.h"
#include "ReelcraftPages/DlgOpeningMovieNormalMenu.h"
#include "ReelcraftPages/DlgSuperChapterChange.h"
#include "ReelcraftPages/DlgSuperChapterSelect.h"
#include "ReelcraftPages/MenuEditWnd.h"

#include "PlainBox.h"

#include "ReelcraftShell/DVDMenuTree.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/Exceptions.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PageKeeper/LPageKeeperCommandResult.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "StyleKeeper/LStyleKeeperCommandResult.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TBaseU/TRect.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoTime.h"
#include "Ux/UxControls.h"

#include <algorithm>
#include <exception>

namespace Velmora {
namespace {

// Runs the menu editing page: a tree of the disc's menus, a canvas window that shows the selected
// menu, and the dialogs that change them. EnterPage posts a message, on which OnPageStart attaches
// the observers, makes the canvas and builds the tree. A click on a row comes through OnCommand to
// a selection handler, which finds the menu by the indexes in the row's data and passes it to
// ShowMenu. Core results come to update, which posts messages for OnPanelMessage to work off
// later. Rows hold indexes into the core's menu groups, so handlers that regenerate the menus
// rebuild the tree afterwards. LeavePage detaches the observers before it drops the canvas and the
// tree.
constexpr const char16_t* kMenuEditNextStep = u"MenuEdit_NaviNextStepExplanation";
constexpr const char16_t* kMenuEditPreviousStep = u"MenuEdit_NaviPrevStepExplanation";
constexpr const char16_t* kMenuEditPreviewBase = u"MenuEdit_VideoCaptureBase";
constexpr const char16_t* kMenuEditPreviewWindow = u"MenuEdit_VideoCaptureWindow";
constexpr const char16_t* kMenuEditPreviewFrame = u"MenuEdit_VideoCaptureWindowBase";
constexpr const char16_t* kMenuEditShake = u"MenuEdit_Shake";
constexpr const char16_t* kMenuEditShakeInfo = u"MenuEdit_MenuShakeSettingsInfoText";
constexpr const char16_t* kMenuEditAddDigest = u"MenuEdit_OpAddDigest";
constexpr const char16_t* kMenuEditFontButton = u"MenuEdit_FontSettingsButton";
constexpr const char16_t* kMenuEditMusicButton = u"MenuEdit_BgmSettingsButton";
constexpr const char16_t* kMenuEditChapterButton = u"MenuEdit_ChapterSettingsButton";
constexpr const char16_t* kMenuEditTitleText = u"MenuEdit_MenuTitleText";
constexpr const char16_t* kMenuEditTree = u"MenuEdit_MenuTree";
constexpr const char16_t* kMenuEditMenuBar = u"MenuEdit_Menu";

// The comparison ignores case, so a command named "bgm" runs the same branch of OnCommand as
// "BGM".
bool MenuEditNameIs(const CString& a, const char16_t* b) {
    return a.CompareNoCase(b) == 0;
}

// Line breaks are dropped with nothing put in their place: "My\r\nTrip" becomes "MyTrip". The tree
// uses this for names that have to fit on one row.
CString MenuEditWithoutLineBreaks(const CString& text) {
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') {
            result += text[i];
        }
    }
    return result;
}

// A null menu or group gives an empty name, so the tree building code can pass on what the core
// returned without a check of its own.
CString MenuEditNameOf(ILStructMenu* menu) {
    return menu ? CString(menu->GetName().GetString()) : CString();
}

CString MenuEditNameOf(ILStructMenuGroup* group) {
    return group ? CString(group->GetHeadingText().GetString()) : CString();
}

// Finds the position by comparing pointers. The root and a null element have no siblings and give
// -1.
int MenuEditIndexAmongSiblings(const CUxTreeListElement* element) {
    const CUxTreeListElement* parent = element ? element->GetParent() : nullptr;
    if (parent == nullptr) {
        return -1;
    }
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (parent->GetChild(i) == element) {
            return i;
        }
    }
    return -1;
}

// The element and its depth (the root 0) for every element of depths 1 to 3, depth first.
template <class Visit> void MenuEditForEachUpperElement(CUxTreeListElement* element, int depth, Visit visit) {
    // Called with the root at depth 0, the recursion runs at depths 0, 1 and 2 and so visits
    // children at depths 1, 2 and 3. Below folders the single menus sit at depth 4 and are left
    // out; they have no children, so there is no expansion to save for them. A null element ends
    // the loop at once.
    for (int i = 0; element != nullptr && i < element->GetChildCount(); ++i) {
        CUxTreeListElement* child = element->GetChild(i);
        visit(child);
        if (depth + 1 < 3) {
            MenuEditForEachUpperElement(child, depth + 1, visit);
        }
    }
}

// Packs two indexes into the data of a tree row: the menu in the low 16 bits, its group in the
// high 16. Menu 2 of group 3 becomes 2 + 3 * 65536 = 0x30002, which OnMenuSelected takes apart
// again. A menu index must stay below 65536, or it would run into the group.
DWORD MenuEditMenuValue(unsigned menu, unsigned group) {
    return static_cast<DWORD>(menu + group * 65536u);
}

// Clears the page's ready flag while a dialog whose results come through the core runs.
class MenuEditNotReady {
public:
    explicit MenuEditNotReady(RlqUxMainPanel& panel) : m_panel(panel) { m_panel.pageReady = 0; }
    // Sets the flag to 1 whatever it was before, so guards must not be nested: the end of the
    // inner one would make the page ready while the outer dialog still runs.
    ~MenuEditNotReady() { m_panel.pageReady = 1; }
    MenuEditNotReady(const MenuEditNotReady&) = delete;
    MenuEditNotReady& operator=(const MenuEditNotReady&) = delete;

private:
    RlqUxMainPanel& m_panel;
};

} // namespace

RlqUxMenuEditPanel::RlqUxMenuEditPanel() = default;

RlqUxMenuEditPanel::~RlqUxMenuEditPanel() = default;

// The base class adds its names first, so the list runs from the general class to this one.
void RlqUxMenuEditPanel::GetClassNames(std::vector<CString>& names) {
    RlqUxMainPanel::GetClassNames(names);
    names.emplace_back(u"RlqUxMenuEditPanel");
}

// Accepts this class's name and whatever names the base class accepts, so a search by a base class
// name finds the panel too.
BOOL RlqUxMenuEditPanel::ExistClassName(LPCTSTR className) {
    return CString(className) == CString(u"RlqUxMenuEditPanel") || RlqUxMainPanel::ExistClassName(className);
}

CWnd* RlqUxMenuEditPanel::GetMenuBarWindow() {
    auto* bar = dynamic_cast<RlqUxMenuBar*>(SearchChildCItem(kMenuEditMenuBar, u"RlqUxMenuBar"));
    return bar ? bar->GetMenuWindow() : nullptr;
}

// Turns a failing lookup into a null pointer. Callers thus test one value for both a missing core
// and a core that throws because it has no page keeper.
ILPageKeeper* RlqUxMenuEditPanel::PageKeeper() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return nullptr;
    }
    try {
        return &facade->GetPageKeeper();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Builds the key under which an element's open state is stored: its place among its siblings, with
// one flag bit for its level. An element of level 1 and sibling index 2 gets 0x20000 | 2 =
// 0x20002. The root gets 0, which no other element can have, because those carry a flag bit.
// Levels above 2 share the last flag. The key holds no pointer, so it stays usable after the tree
// has been thrown away and built anew.
int RlqUxMenuEditPanel::ExpansionKey(const CUxTreeListElement* element) {
    if (element == nullptr || element->GetParent() == nullptr) {
        return 0;
    }
    static const int flags[] = {0x10000, 0x20000, 0x40000};
    const int level = std::clamp(element->GetLevel(), 0, 2);
    return MenuEditIndexAmongSiblings(element) | flags[level];
}

// ---- entering and leaving ----

bool RlqUxMenuEditPanel::EnterPage() {
    const bool created = EnterPanel();
    if (created) {
        if (CWnd* window = GetPanelWindow()) {
            // Posted rather than called, so EnterPage returns before OnPageStart does its work
            // from the message loop.
            window->PostMessage(Reelcraft::WM_PAGE_ENTERED, 0, 0);
        }
    }
    return created;
}

// Takes the page down in the reverse sense of OnPageStart and returns false if there is no window
// to take down. The selection path and the stored expansion are left as they are, so a later
// OnPageStart on the same object can build its tree with them.
bool RlqUxMenuEditPanel::LeavePage() {
    if (!HasPanelWindow()) {
        return false;
    }
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper()) {
        // The observers go first, so that results of the core no longer reach update while the
        // canvas and the tree are being removed.
        facade->RemoveObserver(this);
        if (ILPageKeeper* pages = PageKeeper()) {
            pages->RemoveObserver(this);
        }
        try {
            facade->GetStyleKeeper().RemoveObserver(this);
        } catch (const std::exception&) {
            // Never observed.
        }
    }
    if (CItem* item = SearchChildCItem(kMenuEditPreviewWindow, u"CUxItemPlain")) {
        if (auto* module = dynamic_cast<CIIWindow*>(item->GetHookModule(CIIWindow::GetModuleName()))) {
            // The item's module lets go of the canvas window before that window is destroyed
            // below; otherwise it would keep a handle to a window that no longer exists.
            module->ReleaseWindow();
        }
    }
    if (m_canvas) {
        if (m_canvas->m_hWnd) {
            m_canvas->DestroyWindow();
        }
        m_canvas.reset();
    }
    if (auto* tree =
            dynamic_cast<CUxItemTreeScrollView*>(SearchChildCItem(kMenuEditTree, u"CUxItemTreeScrollView"))) {
        if (CUxItemTreeView* view = tree->GetContent()) {
            // The view was given a raw pointer to the tree in LayoutTree, so it has to be detached
            // before m_menuTree is released.
            view->Initialize(nullptr);
        }
    }
    m_menuTree.reset();
    // Both pointers refer to objects owned elsewhere: the element belongs to the tree just
    // released, the menu to the core.
    m_defaultElement = nullptr;
    m_firstMenu = nullptr;
    return DestroyPanelWindow();
}

// Fades the two step explanations when the mouse enters or leaves the task bar. A text that is
// already fading the way the test asks for is left alone, so repeated mouse commands do not
// restart its fade.
void RlqUxMenuEditPanel::Dim(bool brighter) {
    for (const char16_t* name : {kMenuEditNextStep, kMenuEditPreviousStep}) {
        CItem* text = SearchChildCItem(name, u"CUxItemTextBox");
        if (text == nullptr) {
            continue;
        }
        // The name is compared by pointer, which works because the loop takes its names from the
        // very constants it is compared with.
        if (brighter ? (name == kMenuEditNextStep ? !text->IsFadingIn() : !text->IsFadingOut())
                     : !text->IsFadingOut()) {
            text->Fade(TRUE, 200, brighter ? 80 : 30, text->GetColorDepth(), 0.5, FALSE);
        }
    }
}

// Sets the page up once its window exists. The order matters: observe the core, let it regenerate
// the menus, make the canvas, then build the tree, since building the tree already shows a menu on
// the canvas.
void RlqUxMenuEditPanel::OnPageStart() {
    auto* stage = dynamic_cast<CUxStageCustom*>(GetUxStage());
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (stage == nullptr || facade == nullptr) {
        return;
    }
    stage->menuTabShowsTheme = false;
    Dim(false);
    // Registered before StartEditingMenu, so that results the core reports during that call reach
    // update.
    facade->AddObserver(this);
    // The core regenerates the menus of the selected theme and moves on to menu editing.
    facade->StartEditingMenu();
    try {
        facade->GetStyleKeeper().AddObserver(this);
    } catch (const std::exception&) {
        // A core without a theme manager is not observed.
    }
    ILPageKeeper* pages = PageKeeper();
    if (pages == nullptr) {
        return;
    }
    // The canvas object and its window are made separately, and each is made just when it is
    // missing, so running this method again reuses what is there.
    if (!m_canvas) {
        m_canvas =
            std::make_unique<MenuEditWnd>(&facade->GetEffectKeeper(), pages, &facade->GetStyleKeeper());
    }
    if (!m_canvas->m_hWnd) {
        // The window starts with an empty rectangle; its place comes from the preview item, whose
        // rectangle OnChangedRect sets and to which the window is tied below.
        m_canvas->CreateChild(CRect(), GetItemsWnd(), 0xFFFF);
    }
    if (CWnd* window = GetPanelWindow()) {
        m_canvas->SetOwnerWindow(window->m_hWnd);
    }
    if (CItem* item = SearchChildCItem(kMenuEditPreviewWindow, u"CUxItemPlain")) {
        if (CIIWindow* module = CIIWindow::CreateModule(item)) {
            module->SetWindow(m_canvas->m_hWnd);
            module->RefreshWindow();
        }
    }
    pages->AddObserver(this);
    // Without a disc structure the page counts as having a normal menu.
    bool great = false;
    if (ILStructDvd* root = pages->GetDvdRoot()) {
        great = root->GetThemeMenuType() == GREAT_MENU;
    }
    for (const char16_t* name : {kMenuEditShakeInfo, kMenuEditShake}) {
        const char16_t* className = name == kMenuEditShake ? u"CUxItemButton" : u"CUxItemTextBox";
        if (auto* item = dynamic_cast<CUxItem*>(SearchChildCItem(name, className))) {
            // The mode is more than a look: OnOpeningMovie reads it back from the button to choose
            // between the normal and the great dialog.
            item->SetItemMode(great ? u"Great" : u"Normal");
        }
    }
    if (CItem* digest = SearchChildCItem(kMenuEditAddDigest, u"CUxItemButton")) {
        digest->SetVisible(great ? FALSE : TRUE);
    }
    RebuildMenuTree();
    const bool content = facade->HasPendingContent();
    // Without content the four buttons are disabled. IsCommandEnabled asks the same items, so the
    // matching menu commands are switched off along with them and no second flag has to be kept in
    // step.
    static const char16_t* const buttons[][2] = {{kMenuEditFontButton, u"RlqUxItemButtonEx"},
                                                 {kMenuEditMusicButton, u"RlqUxItemButtonEx"},
                                                 {kMenuEditChapterButton, u"RlqUxItemButtonEx"},
                                                 {kMenuEditShake, u"CUxItemButton"}};
    for (const auto& button : buttons) {
        if (CItem* item = SearchChildCItem(button[0], button[1])) {
            item->SetEnable(content ? TRUE : FALSE);
        }
    }
    if (content) {
        m_canvas->ClearMessage();
    } else {
        CString message;
        message.LoadString(IDS_NO_CONTENT);
        m_canvas->SetMessage(message);
    }
}

// ---- the tree ----

void RlqUxMenuEditPanel::RememberSelection() {
    // The path is cleared first, so that a selection from an earlier call cannot remain in front
    // of or behind the new one.
    m_selectionPath.clear();
    const CUxTreeListElement* element = m_menuTree ? m_menuTree->GetElementSelected() : nullptr;
    while (element != nullptr && element->GetParent() != nullptr) {
        m_selectionPath.insert(m_selectionPath.begin(), MenuEditIndexAmongSiblings(element));
        element = element->GetParent();
    }
}

// Records which upper rows are open, to be read by RestoreExpansion once the new tree exists. It
// must run while the old tree is still alive.
void RlqUxMenuEditPanel::SaveExpansion() {
    m_expansionState.clear();
    CUxTreeListElement* root = m_menuTree ? m_menuTree->GetElementRoot() : nullptr;
    if (root == nullptr) {
        return;
    }
    // The root is opened and recorded as open whatever its state was, since the menus below it
    // would otherwise be out of reach after a rebuild.
    root->Expand(TRUE);
    m_expansionState[0] = true;
    MenuEditForEachUpperElement(root, 0, [this](CUxTreeListElement* element) {
        m_expansionState.emplace(ExpansionKey(element), element->IsExpanded() != FALSE);
    });
}

void RlqUxMenuEditPanel::RestoreExpansion() {
    CUxTreeListElement* root = m_menuTree ? m_menuTree->GetElementRoot() : nullptr;
    if (root == nullptr) {
        return;
    }
    // An element with no stored state counts as open. On the first visit the map is empty, so the
    // whole tree starts expanded, and groups that appear later are visible at once.
    const auto stored = [this](const CUxTreeListElement* element) {
        const auto found = m_expansionState.find(ExpansionKey(element));
        return found == m_expansionState.end() || found->second;
    };
    root->Expand(stored(root) ? TRUE : FALSE);
    MenuEditForEachUpperElement(
        root, 0, [&](CUxTreeListElement* element) { element->Expand(stored(element) ? TRUE : FALSE); });
}

// Hands the finished tree to the view. The connectors are laid out last, after the view has taken
// over the new rows. With no tree the view is given null and shows none.
void RlqUxMenuEditPanel::LayoutTree() {
    if (auto* scroll =
            dynamic_cast<CUxItemTreeScrollView*>(SearchChildCItem(kMenuEditTree, u"CUxItemTreeScrollView"))) {
        if (CUxItemTreeView* view = scroll->GetContent()) {
            // The root is the top menu: a row of its own that a click chooses, its children below it.
            if (m_menuTree) {
                m_menuTree->GetElementRoot()->Expand(TRUE);
            }
            view->SetShowRoot(TRUE);
            view->Initialize(m_menuTree.get());
            if (auto* menuTree = dynamic_cast<RlqUxDVDMenuTreeView*>(view)) {
                menuTree->LayoutConnectors();
            }
        }
    }
}

// Replaces the tree with one built from the core's current menus, while keeping the selection and
// the open rows as far as they still exist. Call it after the core has regenerated its menus; the
// old rows' indexes and m_firstMenu cannot be relied on from then on.
void RlqUxMenuEditPanel::RebuildMenuTree() {
    ILPageKeeper* pages = PageKeeper();
    if (GetUxStage() == nullptr || pages == nullptr) {
        return;
    }
    if (m_menuTree) {
        // Both read the old tree and so come before its release. On the first build after entering
        // there is no old tree, and whatever the two stores hold from before stays in force.
        RememberSelection();
        SaveExpansion();
        if (auto* scroll = dynamic_cast<CUxItemTreeScrollView*>(
                SearchChildCItem(kMenuEditTree, u"CUxItemTreeScrollView"))) {
            if (CUxItemTreeView* view = scroll->GetContent()) {
                // The view is detached before the tree it points to is destroyed.
                view->Initialize(nullptr);
            }
        }
        m_menuTree.reset();
    }
    m_menuTree = std::make_unique<CUxTreeList>();
    m_menuTree->Initialize(kTop);
    CUxTreeListElement* root = m_menuTree->GetElementRoot();
    m_firstMenu = nullptr;
    m_defaultElement = nullptr;
    // Both helpers keep the first value they are offered. Since the tree is filled in the order
    // top menu, movies, stills, that order decides what is shown and selected when nothing better
    // is known.
    const auto firstMenu = [this](ILStructMenu* menu) {
        if (m_firstMenu == nullptr) {
            m_firstMenu = menu;
        }
    };
    const auto defaultElement = [this](CUxTreeListElement* element) {
        if (m_defaultElement == nullptr) {
            m_defaultElement = element;
        }
    };

    // The top menu.
    if (ILStructMenuGroup* top = pages->GetTopMenuGroup()) {
        const unsigned count = top->GetMenuCount();
        // The root row stands for a menu just when there is exactly one top menu. In the other
        // cases it gets no text here and is not offered as the default element.
        if (count <= 1) {
            if (auto* scroll = dynamic_cast<RlqUxDVDMenuTreeScrollView*>(
                    SearchChildCItem(kMenuEditTree, u"RlqUxDVDMenuTreeScrollView"))) {
                scroll->SetTreeViewParam(count != 0 ? TRUE : FALSE);
            }
        }
        if (count == 1) {
            ILStructMenu* menu = top->GetStructMenu(0);
            if (!menu->GetName().IsEmpty()) {
                root->SetText(menu->GetName().GetString());
            } else {
                CString name;
                name.LoadString(IDS_TOP_MENU_NAME);
                // The substitute name is written into the menu as well as the row, so the core's
                // menu is no longer nameless and ShowMenu finds the name there for the title.
                menu->SetName(LString(name.GetString()));
                // The root's row is named at once: a row without a name says nothing.
                root->SetText(name);
            }
            firstMenu(menu);
            defaultElement(root);
        }
    }

    // A group of chapter or still menus with one element per menu below it.
    const auto addMenus = [&](CUxTreeListElement* parent, ILStructMenuGroup* group, unsigned k, int type,
                              bool strip, bool asDefault) {
        const unsigned menus = group ? group->GetMenuCount() : 0;
        for (unsigned i = 0; i < menus; ++i) {
            ILStructMenu* menu = group->GetStructMenu(i);
            const CString name =
                strip ? MenuEditWithoutLineBreaks(MenuEditNameOf(menu)) : MenuEditNameOf(menu);
            CUxTreeListElement* element =
                m_menuTree->AddChildElement(parent, type, name, MenuEditMenuValue(i, k));
            if (asDefault) {
                firstMenu(menu);
                defaultElement(element);
            }
        }
    };

    // Movies.
    ILStructMenuGroup* movieFolders = pages->GetChapterFolderMenuGroup();
    const unsigned movieFolderCount = movieFolders ? movieFolders->GetMenuCount() : 0;
    if (movieFolderCount > 0) {
        CUxTreeListElement* group = m_menuTree->AddChildElement(
            root, kMovieFolderGroup, MenuEditWithoutLineBreaks(MenuEditNameOf(movieFolders)), 0);
        // The core numbers the chapter groups straight through all folders, so o keeps the first
        // group of the current folder. With folders of 2 and 3 groups, the first takes 0 and 1 and
        // the second 2, 3 and 4.
        unsigned o = 0;
        const unsigned groups = pages->GetChapterMenuGroupCount();
        for (unsigned j = 0; j < movieFolderCount; ++j) {
            ILStructMenu* folderMenu = movieFolders->GetStructMenu(j);
            firstMenu(folderMenu);
            CUxTreeListElement* folder =
                m_menuTree->AddChildElement(group, kMovieFolder, MenuEditNameOf(folderMenu), j);
            defaultElement(folder);
            const unsigned v = pages->GetChapterFolderMenuItemCount(j);
            // The upper bound is cut to the number of groups there are. If the folders promise 5
            // groups and 4 exist, the second folder of the example ends with group 3 instead of
            // asking for group 4.
            for (unsigned k = o; k < std::min(o + v, groups); ++k) {
                ILStructMenuGroup* chapters = pages->GetChapterMenuGroup(k);
                CUxTreeListElement* chapterGroup = m_menuTree->AddChildElement(
                    folder, kChapterGroup, MenuEditWithoutLineBreaks(MenuEditNameOf(chapters)), k);
                addMenus(chapterGroup, chapters, k, kChapter, false, false);
            }
            // Advances by the promised count, even if the loop stopped earlier, so a following
            // folder does not take groups that belong to this one.
            o += v;
        }
    } else {
        // Without movie folders the chapter groups hang directly below the root. Their menus may
        // then supply the first menu and the default element, as there are no folder rows to do
        // so.
        for (unsigned k = 0; k < pages->GetChapterMenuGroupCount(); ++k) {
            ILStructMenuGroup* chapters = pages->GetChapterMenuGroup(k);
            CUxTreeListElement* chapterGroup =
                m_menuTree->AddChildElement(root, kChapterGroup, MenuEditNameOf(chapters), k);
            addMenus(chapterGroup, chapters, k, kChapter, false, true);
        }
    }

    // Stills.
    ILStructMenuGroup* stillFolders = pages->GetStillFolderMenuGroup();
    const unsigned stillFolderCount = stillFolders ? stillFolders->GetMenuCount() : 0;
    if (stillFolderCount > 0) {
        CUxTreeListElement* group = m_menuTree->AddChildElement(
            root, kStillFolderGroup, MenuEditWithoutLineBreaks(MenuEditNameOf(stillFolders)), 0);
        unsigned o = 0;
        const unsigned groups = pages->GetStillMenuGroupCount();
        for (unsigned j = 0; j < stillFolderCount; ++j) {
            ILStructMenu* folderMenu = stillFolders->GetStructMenu(j);
            firstMenu(folderMenu);
            CUxTreeListElement* folder = m_menuTree->AddChildElement(
                group, kStillFolder, MenuEditWithoutLineBreaks(MenuEditNameOf(folderMenu)), j);
            defaultElement(folder);
            const unsigned v = pages->GetStillFolderMenuItemCount(j);
            for (unsigned k = o; k < std::min(o + v, groups); ++k) {
                ILStructMenuGroup* stills = pages->GetStillMenuGroup(k);
                CUxTreeListElement* stillGroup = m_menuTree->AddChildElement(
                    folder, kStillMenuGroup, MenuEditWithoutLineBreaks(MenuEditNameOf(stills)), k);
                addMenus(stillGroup, stills, k, kStillMenu, true, false);
            }
            o += v;
        }
    } else {
        for (unsigned k = 0; k < pages->GetStillMenuGroupCount(); ++k) {
            ILStructMenuGroup* stills = pages->GetStillMenuGroup(k);
            CUxTreeListElement* stillGroup = m_menuTree->AddChildElement(
                root, kStillMenuGroup, MenuEditWithoutLineBreaks(MenuEditNameOf(stills)), k);
            addMenus(stillGroup, stills, k, kStillMenu, true, true);
        }
    }

    // The rows are opened or closed before the view receives the tree, so that it lays out the
    // final state.
    RestoreExpansion();
    LayoutTree();

    // The selection: the remembered path as far as it goes, else the default element.
    CUxTreeListElement* selected = nullptr;
    // Follows the stored indexes down the new tree. If one is out of range, the last child at that
    // level is taken and the walk ends: path {0, 3} with two children left under the first row
    // selects the child at index 1. If that level has no children at all, the result is null and
    // the default element is used.
    if (!m_selectionPath.empty()) {
        CUxTreeListElement* element = root;
        for (int index : m_selectionPath) {
            if (index >= 0 && index < element->GetChildCount()) {
                element = element->GetChild(index);
                continue;
            }
            element =
                element->GetChildCount() > 0 ? element->GetChild(element->GetChildCount() - 1) : nullptr;
            break;
        }
        selected = element;
    }
    if (selected == nullptr) {
        selected = m_defaultElement;
    }
    if (selected != nullptr) {
        // The element must be selected before the handler runs, since the handlers take no
        // argument and ask the tree for its selection.
        m_menuTree->SelectElement(selected);
        RunSelectionHandler(selected);
    }
    if (m_firstMenu == nullptr) {
        return;
    }
    // Shows what the core now has selected, normally the menu the handler has just chosen. This
    // also covers rows without a handler, such as chapter groups: the core's earlier choice is
    // shown, or the first menu if there is none. If the tree holds no menu, the method has already
    // returned.
    ILStructMenu* menu = nullptr;
    try {
        menu = pages->GetSelectedMenu();
    } catch (const NoSuchElementException&) {
        menu = nullptr;
    }
    ShowMenu(menu != nullptr ? menu : m_firstMenu);
}

// Dispatches by row type and not by command name, for selections made by code. Group rows fall to
// the default branch, because they stand for a heading and have no menu of their own.
void RlqUxMenuEditPanel::RunSelectionHandler(const CUxTreeListElement* element) {
    switch (element ? element->GetType() : 0) {
    case kTop:
        OnTopSelected();
        break;
    case kMovieFolder:
    case kStillFolder:
        OnFolderSelected();
        break;
    case kChapter:
    case kStillMenu:
        OnMenuSelected();
        break;
    default:
        break;
    }
}

// Hiding the button also disables its menu command, as IsItemUsable asks for a visible item.
void RlqUxMenuEditPanel::ShowChapterSettingsButton(bool show) {
    if (CItem* button = SearchChildCItem(kMenuEditChapterButton, u"CUxItemButton")) {
        button->SetVisible(show ? TRUE : FALSE);
    }
}

void RlqUxMenuEditPanel::OnTopSelected() {
    ILPageKeeper* pages = PageKeeper();
    CUxTreeListElement* element = m_menuTree ? m_menuTree->GetElementSelected() : nullptr;
    if (pages == nullptr || element == nullptr) {
        return;
    }
    ILStructMenuGroup* top = pages->GetTopMenuGroup();
    // The index is checked against the core's present count, because the core may hold fewer menus
    // than when the row was made. With no match the shown menu stays, yet the selection is still
    // remembered.
    if (top != nullptr && element->GetData() < top->GetMenuCount()) {
        ShowMenu(top->GetStructMenu(element->GetData()));
        ShowChapterSettingsButton(false);
    }
    RememberSelection();
}

void RlqUxMenuEditPanel::OnFolderSelected() {
    ILPageKeeper* pages = PageKeeper();
    CUxTreeListElement* element = m_menuTree ? m_menuTree->GetElementSelected() : nullptr;
    if (pages == nullptr || element == nullptr) {
        return;
    }
    // The row's data is an index within its own kind of folder, so the type decides which list it
    // is looked up in. Anything but a movie folder is looked up among the still folders.
    ILStructMenuGroup* folders = element->GetType() == kMovieFolder ? pages->GetChapterFolderMenuGroup()
                                                                    : pages->GetStillFolderMenuGroup();
    if (folders != nullptr && element->GetData() < folders->GetMenuCount()) {
        ShowMenu(folders->GetStructMenu(element->GetData()));
        ShowChapterSettingsButton(false);
    }
    RememberSelection();
}

void RlqUxMenuEditPanel::OnMenuSelected() {
    ILPageKeeper* pages = PageKeeper();
    CUxTreeListElement* element = m_menuTree ? m_menuTree->GetElementSelected() : nullptr;
    if (pages == nullptr || element == nullptr) {
        return;
    }
    // Undoes MenuEditMenuValue: 0x30002 gives menu 2 and group 3.
    const unsigned menuIndex = element->GetData() & 0xFFFFu;
    const unsigned groupIndex = element->GetData() >> 16;
    const bool chapter = element->GetType() == kChapter;
    if (chapter || element->GetType() == kStillMenu) {
        const unsigned groups = chapter ? pages->GetChapterMenuGroupCount() : pages->GetStillMenuGroupCount();
        ILStructMenuGroup* group = nullptr;
        // The group index is checked before the group is fetched, and the menu index before the
        // menu is, so a row that no longer matches the core changes nothing on the page.
        if (groupIndex < groups) {
            group = chapter ? pages->GetChapterMenuGroup(groupIndex) : pages->GetStillMenuGroup(groupIndex);
        }
        if (group != nullptr && menuIndex < group->GetMenuCount()) {
            ShowMenu(group->GetStructMenu(menuIndex));
            // Chapter settings apply to chapter menus, so a still menu hides the button that an
            // earlier chapter menu may have shown.
            ShowChapterSettingsButton(chapter);
        }
    }
    RememberSelection();
}

void RlqUxMenuEditPanel::ShowMenu(ILStructMenu* menu) {
    ILPageKeeper* pages = PageKeeper();
    if (pages == nullptr || menu == nullptr) {
        return;
    }
    // The core's selection is set first because later steps read it from there: OnRefreshCanvas,
    // OnChapterSettings and OnCanvasButtonClicked all ask for the selected menu and do not keep
    // one of their own.
    pages->SelectMenu(menu);
    if (m_canvas && m_canvas->m_hWnd) {
        m_canvas->SetMenu(menu);
        m_canvas->Refresh();
    }
    if (CItem* title = SearchChildCItem(kMenuEditTitleText, u"CUxItemTextBox")) {
        CString text = MenuEditNameOf(menu);
        // A top menu without a name borrows the text of the root row, so the title is not left
        // empty while the tree shows a name.
        if (text.IsEmpty() && menu->GetMenuGroupType() == MENU_GROUP_TOP && m_menuTree) {
            text = m_menuTree->GetElementRoot()->GetText();
        }
        title->SetText(text);
    }
}

// ---- commands ----

bool RlqUxMenuEditPanel::IsItemUsable(const char16_t* name, const char16_t* className) {
    CItem* item = SearchChildCItem(name, className);
    return item != nullptr && item->IsVisible() && item->IsEnable();
}

bool RlqUxMenuEditPanel::IsCommandEnabled(UINT id) {
    switch (id) {
    case ID_FONT:
        return IsItemUsable(kMenuEditFontButton, u"RlqUxItemButtonEx");
    case ID_MUSIC:
        return IsItemUsable(kMenuEditMusicButton, u"RlqUxItemButtonEx");
    case ID_CHAPTER_SETTINGS:
        return IsItemUsable(kMenuEditChapterButton, u"RlqUxItemButtonEx");
    case ID_OPENING_MOVIE:
        return IsItemUsable(kMenuEditShake, u"CUxItemButton");
    default:
        return false;
    }
}

// Sorts commands by sender first and then by name; both are compared without regard to case, and
// unknown ones are ignored.
void RlqUxMenuEditPanel::OnCommand(const CUxCommand& command) {
    const CString& group = command.GetSender();
    const CString& name = command.GetName();
    if (MenuEditNameIs(group, u"MenuEdit")) {
        if (MenuEditNameIs(name, u"Font")) {
            OnFontSettings();
        } else if (MenuEditNameIs(name, u"BGM")) {
            OnMusicSettings();
        } else if (MenuEditNameIs(name, u"Chapter")) {
            OnChapterSettings();
        } else if (MenuEditNameIs(name, u"Shake")) {
            OnNormalOpeningMovie();
        } else if (MenuEditNameIs(name, u"GreatShake")) {
            OnGreatOpeningMovie();
            if (CWnd* window = GetPanelWindow()) {
                // The refresh is posted after the dialog has closed and is done by OnRefreshCanvas
                // once this command has been finished.
                window->PostMessage(WM_REFRESH_CANVAS, 0, 0);
            }
        } else if (MenuEditNameIs(name, u"TreeElementClicked_Top")) {
            OnTopSelected();
        } else if (MenuEditNameIs(name, u"TreeElementClicked_Folder")) {
            OnFolderSelected();
        } else if (MenuEditNameIs(name, u"TreeElementClicked_Chapter")) {
            OnMenuSelected();
        } else if (MenuEditNameIs(name, u"TreeViewSelectChanged")) {
            if (auto* scroll = dynamic_cast<CUxItemTreeScrollView*>(
                    SearchChildCItem(kMenuEditTree, u"CUxItemTreeScrollView"))) {
                if (auto* view = dynamic_cast<RlqUxDVDMenuTreeView*>(scroll->GetContent())) {
                    view->LayoutConnectors();
                }
            }
        }
    } else if (MenuEditNameIs(group, u"TaskCommand")) {
        if (MenuEditNameIs(name, u"FirstPlaySetting")) {
            OnFirstPlaySettings();
        }
    } else if (MenuEditNameIs(group, u"TaskBar")) {
        if (MenuEditNameIs(name, u"MouseInToTaskBar")) {
            Dim(true);
        } else if (MenuEditNameIs(name, u"MouseOutToTaskBar")) {
            Dim(false);
        }
    }
}

void RlqUxMenuEditPanel::OnFirstPlaySettings() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    DlgDetailSettings dialog(facade, GetItemsWnd());
    dialog.SelectMenuPage();
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The note is shown when the disc is not set to start with the top menu while the selected
    // theme has a great menu. It informs only; the settings stay as confirmed.
    if (!LFirstPlaySetting::IsFirstPlayTopMenu()) {
        try {
            ILThemeCategory* category = facade->GetStyleKeeper().GetSelectedThemeCategory();
            ILDvdTheme* theme = category ? category->GetSelectedTheme() : nullptr;
            if (theme != nullptr && theme->GetMenuType() == GREAT_MENU) {
                ShowPlainBox(GetItemsWnd(), IDS_GREAT_FIRST_PLAY, MB_OK);
            }
        } catch (const NoSuchElementException&) {
            // No theme is selected: nothing to warn about.
        }
    }
    if (auto* stage = dynamic_cast<CUxStageCustom*>(GetUxStage())) {
        if (auto* current = dynamic_cast<RlqUxMainPanel*>(stage->GetCurrentPanel())) {
            // The stage is asked for its current panel, so the panel on display takes up the new
            // settings.
            current->OnSettingsChanged();
        }
    }
}

void RlqUxMenuEditPanel::OnFontSettings() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILPageKeeper* pages = PageKeeper();
    if (facade == nullptr || pages == nullptr) {
        return;
    }
    DlgMenuFontSettings dialog(&facade->GetStyleKeeper(), pages, GetItemsWnd());
    dialog.DoModal();
}

// Only the first half of the music command. The core is asked to switch to choosing media; its
// result reaches update, which posts the message that runs OnChoosingMedia, and that opens the
// dialog. As the message is posted, it is handled after the wait cursor below has been set, even
// if the core answers at once.
void RlqUxMenuEditPanel::OnMusicSettings() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    facade->StartChoosingMedia();
    if (CWnd* window = GetPanelWindow()) {
        window->BeginWaitCursor();
    }
}

void RlqUxMenuEditPanel::OnChoosingMedia() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILPageKeeper* pages = PageKeeper();
    // The wait cursor begun in OnMusicSettings is ended before the checks below, so an early
    // return cannot leave it on.
    if (CWnd* window = GetPanelWindow()) {
        window->RestoreWaitCursor();
        window->EndWaitCursor();
    }
    if (facade == nullptr || pages == nullptr) {
        return;
    }
    {
        // The inner block ends the guard as soon as the dialog is done, so the page is ready again
        // before the core is switched back and the tree rebuilt.
        const MenuEditNotReady busy(*this);
        CString musicPath;
        DlgMenuSettingsBgm dialog(&m_firstMusicPick, &facade->GetStyleKeeper(), pages, &musicPath,
                                  GetItemsWnd());
        dialog.DoModal();
    }
    // Leaves the choosing state before menu editing is started again. That start regenerates the
    // menus, which is why the tree is rebuilt last.
    facade->EndChoosingMedia();
    facade->StartEditingMenu();
    RebuildMenuTree();
}

void RlqUxMenuEditPanel::OnChapterSettings() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    ILPageKeeper* pages = PageKeeper();
    if (facade == nullptr || pages == nullptr) {
        return;
    }
    ILStructMenu* menu = nullptr;
    try {
        menu = pages->GetSelectedMenu();
    } catch (const NoSuchElementException&) {
        return; // the command is offered only while a chapter menu is shown
    }
    if (menu == nullptr) {
        return;
    }
    // The chapters a page of the menu holds make one group of the choice.
    DlgSuperChapterSelect dialog(pages->GetSelectedMenuCutList(), menu->GetMenuLayout(), GetItemsWnd());
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The core's structure is regenerated first, since RebuildMenuTree reads its groups. A
    // cancelled dialog has returned above and leaves both alone.
    facade->GetStyleKeeper().GenerateDvdStructTree();
    RebuildMenuTree();
}

// Serves the menu command, which unlike the button's own command does not say which kind of menu
// is meant. The button's mode, set in OnPageStart, answers that.
void RlqUxMenuEditPanel::OnOpeningMovie() {
    auto* shake = dynamic_cast<CUxItem*>(SearchChildCItem(kMenuEditShake, u"CUxItemButton"));
    if (shake != nullptr && shake->GetItemMode().CompareNoCase(u"Normal") == 0) {
        OnNormalOpeningMovie();
    } else {
        OnGreatOpeningMovie();
    }
}

void RlqUxMenuEditPanel::OnNormalOpeningMovie() {
    if (ILDiscFlowKeeper* facade = GetDiscFlowKeeper()) {
        DlgOpeningMovieNormalMenu dialog(*facade, GetItemsWnd());
        dialog.DoModal();
    }
}

void RlqUxMenuEditPanel::OnGreatOpeningMovie() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    // Holds the ready flag down until the method returns; declared before the dialog, it is also
    // destroyed after it.
    const MenuEditNotReady busy(*this);
    DlgOpeningMovieGreatMenu dialog(*facade, GetItemsWnd());
    dialog.DoModal();
}

void RlqUxMenuEditPanel::OnRefreshCanvas() {
    ILPageKeeper* pages = PageKeeper();
    if (!m_canvas || !m_canvas->m_hWnd || pages == nullptr) {
        return;
    }
    try {
        // GetSelectedMenu is evaluated before SetMenu is entered, so if it throws, the canvas has
        // not been touched.
        m_canvas->SetMenu(pages->GetSelectedMenu());
        m_canvas->Refresh();
    } catch (const NoSuchElementException&) {
        // No menu is selected: the canvas keeps what it shows.
    }
}

void RlqUxMenuEditPanel::OnCanvasButtonClicked(WPARAM button) {
    ILPageKeeper* pages = PageKeeper();
    // The message carries the button as a pointer, which must still be valid when the message is
    // handled. The button comes from the core and is not released here.
    auto* clicked = reinterpret_cast<ILGlyphButton*>(button);
    if (GetUxStage() == nullptr || pages == nullptr || clicked == nullptr) {
        return;
    }
    // The button has to be selected first: the calls below that read and set thumbnails name no
    // button and work on the selection.
    pages->SelectButton(clicked);
    // What the button links to decides the dialog: a cut gets the frame choice, a cut list or a
    // slide show in a still list the folder picture choice. Other targets just leave the button
    // selected.
    ILStructBase* target = clicked->GetLinkedStruct();
    if (auto* cut = dynamic_cast<ILStructCut*>(target)) {
        // A chapter: the frame its button shows.
        try {
            const long long frame = pages->GetButtonThumbnailInformation().GetFrameIndex();
            DlgSuperChapterChange dialog(cut, frame, GetItemsWnd());
            if (dialog.DoModal() == IDOK) {
                LVideoTime time;
                // The dialog returns a frame number, while the page keeper takes a time, so the
                // number is wrapped in an LVideoTime. Nothing is written back after a cancel.
                time.SetFrameIndex(dialog.GetSelection());
                pages->SetButtonThumbnailInformation(time);
            }
        } catch (const NoSuchElementException&) {
            // The button keeps no picture of its own.
        }
        return;
    }
    try {
        if (auto* title = dynamic_cast<ILStructCutList*>(target)) {
            // A title's button on the top menu keeps the title's first picture.
            ILStructMenu* menu = pages->GetSelectedMenu();
            if (menu == nullptr || menu->GetMenuGroupType() == MENU_GROUP_TOP) {
                return;
            }
            DlgMenuFolderThumbnailChange dialog(title, pages->GetFolderIndexButtonThumbnail(), GetItemsWnd());
            if (dialog.DoModal() == IDOK) {
                pages->SetFolderIndexButtonThumbnail(dialog.selectedIndex);
            }
            return;
        }
        auto* show = dynamic_cast<ILStructSlideShow*>(target);
        // The pictures to choose from belong to the list that contains the slide show, so the
        // parent is used; a slide show with another kind of parent opens no dialog.
        auto* album = show != nullptr ? dynamic_cast<ILStructStillList*>(show->GetParent()) : nullptr;
        if (album != nullptr) {
            DlgMenuFolderThumbnailChangeStill dialog(album, pages->GetFolderIndexButtonThumbnail(),
                                                     GetItemsWnd());
            if (dialog.DoModal() == IDOK) {
                pages->SetFolderIndexButtonThumbnail(dialog.selectedIndex);
            }
        }
    } catch (const NoSuchElementException&) {
        // No menu or button is selected any more: nothing to change.
    }
}

void RlqUxMenuEditPanel::OnMenuTextChanged() {
    ILDiscFlowKeeper* facade = GetDiscFlowKeeper();
    if (facade == nullptr) {
        return;
    }
    // The structure is regenerated from the changed text before the tree takes its names from it.
    facade->GetStyleKeeper().GenerateDvdStructTree();
    RebuildMenuTree();
}

// Marks the message as handled up front, so each case can simply return 0. What falls out of the
// switch is unmarked and passed to the base class, which then decides on the flag itself.
LRESULT RlqUxMenuEditPanel::OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
    case Reelcraft::WM_PAGE_ENTERED:
        OnPageStart();
        return 0;
    case WM_MENU_TEXT_CHANGED:
        OnMenuTextChanged();
        return 0;
    case WM_CHOOSING_MEDIA:
        OnChoosingMedia();
        return 0;
    case WM_REFRESH_CANVAS:
        OnRefreshCanvas();
        return 0;
    case WM_CANVAS_BUTTON:
        OnCanvasButtonClicked(wParam);
        return 0;
    case WM_COMMAND:
        // The state is asked again here, so a command that arrives while its button is hidden or
        // disabled does not run and goes on to the base class.
        if (LOWORD(wParam) == ID_FONT && IsCommandEnabled(ID_FONT)) {
            OnFontSettings();
            return 0;
        }
        if (LOWORD(wParam) == ID_MUSIC && IsCommandEnabled(ID_MUSIC)) {
            OnMusicSettings();
            return 0;
        }
        if (LOWORD(wParam) == ID_CHAPTER_SETTINGS && IsCommandEnabled(ID_CHAPTER_SETTINGS)) {
            OnChapterSettings();
            return 0;
        }
        if (LOWORD(wParam) == ID_OPENING_MOVIE && IsCommandEnabled(ID_OPENING_MOVIE)) {
            OnOpeningMovie();
            return 0;
        }
        break;
    default:
        break;
    }
    handled = false;
    return RlqUxMainPanel::OnPanelMessage(message, wParam, lParam, handled);
}

BOOL RlqUxMenuEditPanel::OnPanelCommand(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // Takes part in MFC's update of menu and toolbar entries and nothing else; running a command
    // is left to WM_COMMAND in OnPanelMessage. For this code MFC passes a CCmdUI in extra, which
    // makes the casts below valid. A non-null handlerInfo is MFC asking for a handler, and this
    // method reports none.
    if (handlerInfo != nullptr || extra == nullptr || code != static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        return FALSE;
    }
    if (id == ID_GO_MENU_EDITING) {
        // The entry that leads to this page is greyed while the page itself answers.
        static_cast<CCmdUI*>(extra)->Enable(FALSE);
        return TRUE;
    }
    // Relies on the page's command ids lying between ID_FONT and ID_OPENING_MOVIE. An id in that
    // range which IsCommandEnabled does not know is shown disabled.
    if (id < ID_FONT || id > ID_OPENING_MOVIE) {
        return FALSE;
    }
    static_cast<CCmdUI*>(extra)->Enable(IsCommandEnabled(id) ? TRUE : FALSE);
    return TRUE;
}

// ---- core results ----

void RlqUxMenuEditPanel::update(QelObservable& observable, void* record) {
    RlqUxMainPanel::update(observable, record);
    CWnd* window = GetPanelWindow();
    // The observer interface passes a plain pointer, so the record must really be an
    // LCommandResult; the dynamic casts below depend on it.
    auto* result = static_cast<LCommandResult*>(record);
    if (window == nullptr || result == nullptr) {
        return;
    }
    if (const auto* burning = dynamic_cast<const LBurningCommandResult*>(result)) {
        // This result completes the switch that OnMusicSettings asked for and leads to the music
        // dialog.
        if (burning->GetCommandId() == LCommandId(0) && burning->GetEventId() == 801) {
            window->PostMessage(WM_CHOOSING_MEDIA, 0, 0);
        }
        return;
    }
    if (dynamic_cast<const LStyleKeeperCommandResult*>(result) != nullptr) {
        if (static_cast<int>(result->GetCommandId()) == 4005) {
            window->PostMessage(WM_REFRESH_CANVAS, 0, 0);
        }
        return;
    }
    if (dynamic_cast<const LPageKeeperCommandResult*>(result) != nullptr) {
        static const int refreshing[] = {5001, 5002, 5003, 5004, 5007, 5008, 5010, 5014, 5015};
        const int id = static_cast<int>(result->GetCommandId());
        // Page keeper results in the list redraw the canvas; others are ignored. A new command
        // that alters the shown menu needs its id here to become visible.
        if (std::find(std::begin(refreshing), std::end(refreshing), id) != std::end(refreshing)) {
            window->PostMessage(WM_REFRESH_CANVAS, 0, 0);
        }
    }
}

// ---- layout ----

CRect RlqUxMenuEditPanel::PreviewFrame(int width, int height) {
    int fittedWidth = 0;
    int fittedHeight = 0;
    TRect::GetFitRect(1600, 1200, width - 10, height - 55, &fittedWidth, &fittedHeight);
    const int right = (width - 5) - 2 * ((width - 10 - fittedWidth) / 2);
    const int bottom = (height - 50) - 2 * ((height - 55 - fittedHeight) / 2);
    return CRect(0, 0, right + 5, bottom + 50);
}

// The base class lays out first, because the size of the base item is read here and everything
// else follows from it.
void RlqUxMenuEditPanel::OnChangedRect() {
    RlqUxMainPanel::OnChangedRect();
    CItem* base = SearchChildCItem(kMenuEditPreviewBase, u"CUxItemPlain");
    if (base == nullptr || SearchChildCItem(kMenuEditPreviewWindow, u"CUxItemPlain") == nullptr) {
        return;
    }
    const CRect frame = PreviewFrame(base->GetRect().Width(), base->GetRect().Height());
    if (CItem* frameItem = SearchChildCItem(kMenuEditPreviewFrame, u"CUxItemPlain")) {
        frameItem->SetRect(frame);
    }
    // The canvas fills the frame's inside and no more: it would draw over the frame's edge.
    if (CItem* window = SearchChildCItem(kMenuEditPreviewWindow, u"CUxItemPlain")) {
        // Takes the borders of PreviewFrame off again: a frame of 810 by 655 gives an inside from
        // 5, 5 to 805, 605, which is 800 by 600.
        const CRect inside(5, 5, frame.right - 5, frame.bottom - 50);
        // The rectangle is set just when it differs, which spares the canvas window needless
        // moves.
        if (window->GetRect() != inside) {
            window->SetRect(inside);
        }
    }
    if (CItem* shake = SearchChildCItem(kMenuEditShake, u"CUxItemButton")) {
        // The button hangs 6 below the frame's lower edge, 177 wide and 22 high, so it follows the
        // frame and not the base item.
        shake->SetRect(CRect(frame.left, frame.bottom + 6, frame.left + 177, frame.bottom + 28));
    }
}

void RegisterMenuEditPageClasses() {
    // The name must match the one GetClassNames reports. The factory returns a new panel at every
    // call and keeps no pointer to it here.
    CUxClassFactoryCustom::RegisterItemClass(u"RlqUxMenuEditPanel",
                                             [] { return static_cast<CUxItem*>(new RlqUxMenuEditPanel()); });
}

} // namespace Velmora
