// The program's stage, its item factory, its view scene changer and the dialogs' stages.
#include "ReelcraftShell/UxStageCustom.h"

#include "ReelcraftShell/DVDPreviewNavigatorButton.h"
#include "ReelcraftShell/ScenePanel.h"

#include "ShellItemMakers.h"

#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "UiRuntime/Messages.h"
#include <chrono>
#include <thread>

#include <atomic>
#include <mutex>
#include <new>

namespace Velmora {
namespace {

// The program's class names, in the order the factory tries them.
const std::vector<const char16_t*> kRlqClassTable = {
    u"RlqUxMenuBar",
    u"RlqUxMainTopPagePanel",
    u"RlqUxMainHDVProjectPanel",
    u"RlqUxMovieCapturePanel",
    u"RlqUxMovieEditPanel",
    u"RlqUxStillEditPanel",
    u"RlqUxMenuThemePanel",
    u"RlqUxMenuEditPanel",
    u"RlqUxBurnDVDPanel",
    u"RlqUxMovieEditChapterListView",
    u"RlqUxDndTargetButton",
    u"RlqUxDnDListView",
    u"RlqUxFolderListView",
    u"RlqUxDVDPreviewNavigatorButton",
    u"RlqUxDVDMenuTreeView",
    u"RlqUxDVDMenuTreeScrollView",
    u"RlqUxItemTextBoxEx",
    u"RlqUxItemButtonEx",
    u"RlqUxItemListViewEx",
    u"RlqUxSuperChapterSelectListView",
    u"RlqUxSuperChapterSelectListViewElement",
    u"RlqUxMouseCheckItem",
    u"RlqUxThemeListView",
    u"RlqUxThemeListViewElement",
    u"RlqUxStillImageListView",
    u"RlqUxTaskButton",
    u"RlqUxItemTextBoxWithClearFont",
    u"RlqUxGreatMenuOpeningSelectListView",
    u"RlqUxGreatMenuOpeningSelectListViewElement",
};

// Declared ahead of its definition because the RlqMakers constructor looks names up with it.
int RlqClassIndex(LPCTSTR className);

// The makers by the table's index; the shell's own items have theirs from the start.
struct RlqMakers {
    RlqMakers() {
        for (auto& [name, maker] : ShellItemMakers()) {
            const int index = RlqClassIndex(name);
            // A shell maker whose name is not in the class table is skipped.
            if (index >= 0) {
                makers[static_cast<size_t>(index)] = std::move(maker);
            }
        }
    }
    std::mutex lock;
    // One slot for each of the 29 names in kRlqClassTable. An index from RlqClassIndex is used
    // here without a further range check, so a name added to the table needs a slot added here
    // too.
    std::vector<CUxClassFactoryCustom::ItemMaker> makers = std::vector<CUxClassFactoryCustom::ItemMaker>(29);
};

RlqMakers& TheRlqMakers() {
    // Built on the first call, with the shell's makers already in place, so a later
    // RegisterItemClass for the same name replaces the shell's maker.
    static RlqMakers makers;
    return makers;
}

// The index of the name in the table (ignoring case), or -1.
int RlqClassIndex(LPCTSTR className) {
    if (!className) {
        return -1;
    }
    const CString name(className);
    for (size_t i = 0; i < kRlqClassTable.size(); ++i) {
        if (name.CompareNoCase(kRlqClassTable[i]) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Kept outside the stage so that it can still be read after the stage is destroyed.
std::atomic<bool> g_lastTeardownGaveUp{false};

// The scene a "SceneChange" parameter enters (empty: none).
CString SceneOfParameter(const CString& parameter, const CUxStageCustom& stage) {
    struct Entry {
        const char16_t* parameter;
        const char16_t* scene;
    };
    static const Entry entries[] = {
        {u"GoToMovieCapture", u"MovieCapturePage"},
        {u"GoToMovieEdit", u"MovieEditPage"},
        {u"GoToStillEdit", u"StillEditPage"},
        {u"GoToMenuTheme", u"MenuThemePage"},
        {u"GoToMenuEdit", u"MenuEditPage"},
        {u"GoToBurnDVD", u"BurnDVDPage"},
        {u"HDVProject", u"HDVProject"},
    };
    // The two tab parameters depend on the stage's flags, so they are settled before the fixed
    // table. With menuTabShowsTheme set, "GoToMenuTab" gives "MenuThemePage"; with it clear,
    // "MenuEditPage".
    if (parameter.CompareNoCase(u"GoToMovieTab") == 0) {
        return stage.movieTabShowsCapture ? u"MovieCapturePage" : u"MovieEditPage";
    }
    if (parameter.CompareNoCase(u"GoToMenuTab") == 0) {
        return stage.menuTabShowsTheme ? u"MenuThemePage" : u"MenuEditPage";
    }
    for (const Entry& entry : entries) {
        if (parameter.CompareNoCase(entry.parameter) == 0) {
            return entry.scene;
        }
    }
    return CString();
}

} // namespace

// ---- page panels ----

CUxPagePanel::~CUxPagePanel() = default;

// Leaves first and then enters the same page again; the result is that of EnterPage alone.
bool CUxPagePanel::ReenterPage() {
    LeavePage();
    return EnterPage();
}

BOOL MsgWnd::CreateMessageWindow() {
    // HWND_MESSAGE as the parent makes a message-only window: it is never shown and gets no
    // broadcasts, only messages addressed to it.
    return CreateEx(0, AfxRegisterWndClass(0), u"MsgWnd", 0, 0, 0, 0, 0, HWND_MESSAGE, HMENU(0xFFFF));
}

// ---- view scene changer ----

bool RlqUxViewSceneChanger::NameOrder::operator()(const CString& a, const CString& b) const {
    // Compares UTF-16 code units without folding case, so "Menu" and "menu" count as different
    // scenes here, although class names and command names are matched ignoring case.
    return std::u16string_view(a.GetString()) < std::u16string_view(b.GetString());
}

RlqUxViewSceneChanger::~RlqUxViewSceneChanger() {
    // Every registered panel is told to leave, whether or not its scene is the current one. The
    // panels are not deleted here, so each pointer must still be valid at this point.
    for (auto& [name, panel] : m_panels) {
        panel->LeavePage();
    }
}

bool RlqUxViewSceneChanger::OnLeaveScene(LPCTSTR name) {
    // A null or empty name, or a scene without a panel, is passed over. Leaving is never refused:
    // the answer is true in each case.
    if (CUxPagePanel* panel = name && *name ? FindPanel(name) : nullptr) {
        panel->LeavePage();
    }
    return true;
}

void RlqUxViewSceneChanger::OnEnterScene(LPCTSTR name) {
    if (CUxPagePanel* panel = name && *name ? FindPanel(name) : nullptr) {
        panel->EnterPage();
    }
}

bool RlqUxViewSceneChanger::AddPanel(const CString& name, CUxPagePanel* panel) {
    // The first panel of a name stays. A second one under the same name is not stored and gives
    // false, as does a null panel.
    return panel && m_panels.emplace(name, panel).second;
}

CUxPagePanel* RlqUxViewSceneChanger::FindPanel(const CString& name) const {
    const auto found = m_panels.find(name);
    return found == m_panels.end() ? nullptr : found->second;
}

std::vector<CString> RlqUxViewSceneChanger::GetSceneNames() const {
    std::vector<CString> names;
    for (const auto& entry : m_panels) {
        names.push_back(entry.first);
    }
    return names;
}

// ---- factory ----

CUxClassFactoryCustom::~CUxClassFactoryCustom() = default;

const std::vector<const char16_t*>& CUxClassFactoryCustom::GetClassTable() {
    return kRlqClassTable;
}

// Sets or replaces the maker of a class in the table; a name outside the table is refused, because
// it has no slot to go to.
bool CUxClassFactoryCustom::RegisterItemClass(LPCTSTR className, ItemMaker maker) {
    const int index = RlqClassIndex(className);
    if (index < 0) {
        return false;
    }
    RlqMakers& makers = TheRlqMakers();
    std::lock_guard<std::mutex> hold(makers.lock);
    makers.makers[static_cast<size_t>(index)] = std::move(maker);
    return true;
}

CUxItem* CUxClassFactoryCustom::NewItem(LPCTSTR className) {
    // The base factory goes first, so a maker registered here is reached only for names the base
    // makes nothing for.
    if (CUxItem* item = CUxClassFactory::NewItem(className)) {
        return item;
    }
    const int index = RlqClassIndex(className);
    if (index < 0) {
        return nullptr;
    }
    // The maker is copied under the lock and called after the lock is released. The mutex is not
    // recursive, so a maker that itself creates items or registers a class would otherwise lock up
    // on it.
    ItemMaker maker;
    {
        RlqMakers& makers = TheRlqMakers();
        std::lock_guard<std::mutex> hold(makers.lock);
        maker = makers.makers[static_cast<size_t>(index)];
    }
    if (!maker) {
        return nullptr;
    }
    CUxItem* item = nullptr;
    // Running out of memory becomes a null item, like an unknown class; other exceptions pass on
    // to the caller.
    try {
        item = maker();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // A page panel is registered as it is made, which is how the view scene changer later finds it
    // by scene name. The result is not used: a panel that could not be registered is still
    // returned.
    if (auto* panel = dynamic_cast<CUxPagePanel*>(item)) {
        RegisterPanel(panel);
    }
    return item;
}

CItemHookModule* CUxClassFactoryCustom::CreateHook(LPCTSTR name, CUxItem* item) {
    // The program's one hook of its own: the ripple of the preview navigator.
    if (item != nullptr && name != nullptr &&
        CString(name).CompareNoCase(RlqUxExHookEventRippleTransition::GetModuleName()) == 0) {
        // The unique_ptr hands the hook over to the item. Other names, and a null item or name, go
        // to the base factory.
        return item->GetItem()->AddHookModule(std::make_unique<RlqUxExHookEventRippleTransition>());
    }
    return CUxClassFactory::CreateHook(name, item);
}

bool CUxClassFactoryCustom::RegisterPanel(CUxPagePanel* panel) {
    CUxStage* stage = GetUxStage();
    if (!panel || !stage || !stage->GetSceneChanger()) {
        return false;
    }
    // The cast gives null when the stage has another kind of view scene changer or none; the panel
    // is then left unregistered and the answer is false.
    auto* view = dynamic_cast<RlqUxViewSceneChanger*>(stage->GetSceneChanger()->GetViewSceneChanger());
    return view && view->AddPanel(panel->GetSceneName(), panel);
}

// ---- the program's stage ----

CUxStageCustom::CUxStageCustom() = default;

CUxStageCustom::~CUxStageCustom() {
    // The order matters. The scene changer holds a plain pointer to the view scene changer, so
    // that is cleared before the object goes. Destroying it makes the panels leave their pages,
    // and only then is the core stopped.
    if (CUxSceneChanger* changer = GetSceneChanger()) {
        changer->SetViewSceneChanger(nullptr);
    }
    m_viewSceneChanger.reset();
    StopCore();
}

bool CUxStageCustom::LastTeardownGaveUp() {
    return g_lastTeardownGaveUp.load();
}

void CUxStageCustom::StopCore() {
    // Cleared before the early return, so the flag speaks of the latest teardown only, even one
    // without a core.
    g_lastTeardownGaveUp = false;
    if (!m_discFlowKeeper) {
        return;
    }
    m_discFlowKeeper->RequestStop();
    // The core's event thread ends on its own; a core that never says so must not keep the program
    // from ending, so the wait is bounded and the facade is then left as it is. It is asked at once and
    // then every 10 ms, so the program ends within moments of the core.
    constexpr uint32_t kFinishPollMs = 10;
    uint32_t waited = 0;
    // The core is asked before the limit is tested, so one that finishes during the last sleep is
    // still released. With m_finishWaitMs at 25 it is asked at 0, 10, 20 and 30 ms, and the fourth
    // refusal gives up; with 0 it is asked once. The count adds up the sleeps asked for, not
    // measured time.
    while (!m_discFlowKeeper->CanFinish()) {
        if (waited >= m_finishWaitMs) {
            LFILE_LOG(u"CUxStageCustom: the core did not finish within %u ms; left unreleased\n", waited);
            g_lastTeardownGaveUp = true;
            // Dropped without Release, since the core's thread may still be using the object.
            m_discFlowKeeper = nullptr;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kFinishPollMs));
        waited += kFinishPollMs;
    }
    m_discFlowKeeper->Release();
    m_discFlowKeeper = nullptr;
}

ILDiscFlowKeeper* CUxStageCustom::GetDiscFlowKeeper() {
    if (!m_discFlowKeeper) {
        // Made on first use, so m_facadeMaker has to be set before the first call to have an
        // effect. A null result is not remembered as a failure: the next call tries again.
        m_discFlowKeeper = m_facadeMaker ? m_facadeMaker() : CreateDiscFlowKeeper();
    }
    return m_discFlowKeeper;
}

CUxPagePanel* CUxStageCustom::GetCurrentPanel() const {
    CUxSceneChanger* changer = GetSceneChanger();
    if (!changer || !m_viewSceneChanger) {
        return nullptr;
    }
    // Null as well when the current scene has no registered panel.
    return m_viewSceneChanger->FindPanel(changer->GetCurrentScene());
}

void CUxStageCustom::SetProjectTitle(LPCTSTR title) {
    CItem* item = SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", 1);
    if (!item) {
        return;
    }
    // Stays empty for a null or empty title, which clears the box; a title "Holiday" shows as "-
    // Holiday".
    CString text;
    if (title && *title) {
        text.Format(u"- %s", title);
    }
    item->SetText(text);
}

CUxClassFactory* CUxStageCustom::InstallFactories() {
    // Done once, and before the factory is returned, so that the panels the factory makes find a
    // view scene changer to register with. The stage owns it; the scene changer gets only the
    // pointer.
    if (CUxSceneChanger* changer = GetSceneChanger(); changer && !m_viewSceneChanger) {
        m_viewSceneChanger = std::make_unique<RlqUxViewSceneChanger>();
        changer->SetViewSceneChanger(m_viewSceneChanger.get());
    }
    return new CUxClassFactoryCustom(this);
}

void CUxStageCustom::OnCommand(const CUxCommand& command) {
    CUxStage::OnCommand(command);
    if (command.GetName().CompareNoCase(u"SceneChange") != 0) {
        return;
    }
    // For example, a "SceneChange" command with the text "GoToStillEdit" enters "StillEditPage". A
    // text that names no scene gives an empty string and changes nothing here.
    const CString scene = SceneOfParameter(command.GetText1(), *this);
    if (scene.IsEmpty()) {
        // "Help" shows the context help of the command's number through the help host.
        return;
    }
    if (CUxSceneChanger* changer = GetSceneChanger()) {
        changer->ChangeScene(scene);
    }
}

// ---- the dialogs' stages ----

CUxClassFactory* CUxStageForDialogItems::InstallFactories() {
    // Unlike CUxStageCustom, this puts no view scene changer of its own in place; the factory
    // serves only to make the program's item classes.
    return new CUxClassFactoryCustom(this);
}

void CUxStageForDialogItems::OnCommand(const CUxCommand& command) {
    CUxStage::OnCommand(command);
    if (!notifyWindow) {
        return;
    }
    // Either the command "ThumbnailViewer" with the event as its text and the element's reference as
    // its sender, or — as a scene list view sends its bound commands — the event as the command of
    // sender "ThumbnailViewer" with the element's reference as its text.
    CString event;
    CString element;
    if (command.GetName().CompareNoCase(u"ThumbnailViewer") == 0) {
        event = command.GetText1();
        element = command.GetSender();
    } else if (command.GetSender().CompareNoCase(u"ThumbnailViewer") == 0) {
        event = command.GetName();
        element = command.GetText1();
    } else {
        return;
    }
    if (event.CompareNoCase(u"ContentsSelectChanged") == 0) {
        // Posted rather than sent, so the command handler returns before the dialog acts on it.
        // The message carries no data about the selection.
        PostMessageW(notifyWindow, 1529, 0, 0);
    } else if (event.CompareNoCase(u"ContentsDoubleClicked") == 0) {
        // The element's reference is turned back into an item pointer. It travels in a queued
        // message, so the item has to exist until the dialog has handled it.
        CItem* item = CUxHookCommandSender::String2ItemPtr(element);
        PostMessageW(notifyWindow, 1534, reinterpret_cast<WPARAM>(item), 0);
    }
}

CUxClassFactory* CUxStageForGreatMenuOpeningSelectListView::InstallFactories() {
    return new CUxClassFactoryCustom(this);
}

CUxClassFactory* CUxStageForSuperChapterSelectListView::InstallFactories() {
    return new CUxClassFactoryCustom(this);
}

void CUxStageForSuperChapterSelectListView::OnCommand(const CUxCommand& command) {
    CUxStage::OnCommand(command);
    if (command.GetName().CompareNoCase(u"SuperChapterSelect_ListView") != 0) {
        return;
    }
    // Only this one form is read here: the list view's name as the command and the event as its
    // text.
    if (notifyWindow && command.GetText1().CompareNoCase(u"ContentsSelectChanged") == 0) {
        PostMessageW(notifyWindow, 1529, 0, 0);
    }
    // "SuperChapterStateChanged" lays the separators of the super-chapter list view out again; that
    // list view comes with the edit pages.
}

} // namespace Velmora
