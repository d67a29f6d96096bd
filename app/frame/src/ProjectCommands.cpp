// The main frame's project operations: opening a project under its progress dialog and entering the
// page it recorded, the save question, save and save as, new, open, delete, preferences, the page
// commands and the return to the top page; the capsule import of the start-up hand-over.
#include "ReelcraftFrame/MainFrame.h"

#include "ReelcraftPages/DlgDetailSettings.h"
#include "ReelcraftPages/DlgProjectDelete.h"
#include "ReelcraftPages/DlgProjectOpen.h"
#include "ReelcraftPages/DlgProjectSave.h"
#include "ReelcraftPages/ImportProgressCallbacks.h"
#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "RGround/CRFile.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoCapsuleIdList.h"

#include <chrono>
#include <thread>

namespace Velmora {
namespace {

// The progress dialog is told to watch this command in Start, and of its results only the
// kRecordedPageEvent one is read for a page name.
constexpr int kProjectLoadCommand = 9002;
constexpr int kRecordedPageEvent = 519;
constexpr int kBurningModeDvdVideo = 1;
constexpr int kBurningModeHdData = 3;
constexpr int kThemeKindWithoutFirstPlay = 2;

// Starts with every entry empty, so users test an entry before calling it; a frame without
// installed dialogs still runs, and its save-as then counts as cancelled.
ProjectDialogs& InstalledProjectDialogs() {
    static ProjectDialogs dialogs;
    return dialogs;
}

// The pages a loaded project may open on; any other recorded name opens the capture page.
bool IsProjectPage(const CString& scene) {
    for (const char16_t* page : {u"MovieCapturePage", u"MovieEditPage", u"StillEditPage", u"MenuThemePage",
                                 u"MenuEditPage", u"BurnDVDPage"}) {
        if (scene.CompareNoCase(page) == 0) {
            return true;
        }
    }
    return false;
}

// Gives null both for no panel and for a panel of another kind, so one test covers the two cases.
RlqUxMainPanel* MainPanel(CUxPagePanel* panel) {
    return dynamic_cast<RlqUxMainPanel*>(panel);
}

// The resource text carries a number placeholder that is not used here: "Name%d" becomes "Name".
CString UntitledProjectName() {
    CString name;
    name.LoadString(33000);
    name.Replace(u"%d", u"");
    return name;
}

// Every message waiting for this thread, handled now.
void DispatchWaitingMessages() {
    MSG message{};
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool SceneIs(CUxPagePanel* panel, const char16_t* scene) {
    return panel && panel->GetSceneName().CompareNoCase(scene) == 0;
}

} // namespace

void CMainFrame::SetProjectDialogs(ProjectDialogs dialogs) {
    InstalledProjectDialogs() = std::move(dialogs);
}

void InstallProgramProjectDialogs() {
    // Looks the core up each time a dialog opens, because the stage may not have one yet when the
    // dialogs are installed. Each function below keeps its own copy of this helper, as they
    // outlive this call.
    const auto core = [](CMainFrame& frame) {
        return frame.GetStage() ? frame.GetStage()->GetDiscFlowKeeper() : nullptr;
    };
    ProjectDialogs dialogs;
    dialogs.open = [core](CMainFrame& frame, CString& chosenPath) {
        DlgProjectOpen dialog(core(frame), &frame);
        const int answer = static_cast<int>(dialog.DoModal());
        // The path is handed back only on OK, so a cancelled dialog leaves the caller's string as
        // it was.
        if (answer == IDOK) {
            chosenPath = dialog.GetSelectedPath();
        }
        return answer;
    };
    dialogs.saveAs = [core](CMainFrame& frame, const CString& sceneName) {
        DlgProjectSave dialog(core(frame), sceneName, &frame);
        return static_cast<int>(dialog.DoModal());
    };
    dialogs.deleteProjects = [core](CMainFrame& frame) {
        DlgProjectDelete dialog(core(frame), &frame);
        return static_cast<int>(dialog.DoModal());
    };
    dialogs.details = [core](CMainFrame& frame) {
        DlgDetailSettings dialog(core(frame), &frame);
        return static_cast<int>(dialog.DoModal());
    };
    CMainFrame::SetProjectDialogs(std::move(dialogs));
}

// ---- the load's callback ----

void CMainFrame::IDlgProgressCallbackLoadProject::Start(DlgProgress* dialog) {
    dialog->WatchCommand(kProjectLoadCommand);
}

void CMainFrame::IDlgProgressCallbackLoadProject::OnProgress(LCommandResult*, DlgProgress*) {}

// Picks the recorded page's name out of the load's results and leaves it in returnSceneName, which
// OpenProject reads after its dialog has closed. Results of other kinds or events are passed over.
void CMainFrame::IDlgProgressCallbackLoadProject::OnCompleted(LCommandResult* result, DlgProgress*) {
    const auto* record = dynamic_cast<LBurningCommandResult*>(result);
    if (record && record->GetEventId() == kRecordedPageEvent) {
        m_frame->returnSceneName = CString(record->GetText().GetUnicodeString());
    }
}

void CMainFrame::IDlgProgressCallbackLoadProject::OnFailed(LCommandResult* result, DlgProgress*) {
    // A missing result counts as error 0, which is not reported. Other errors are posted to
    // OnShowCoreError, and only while OnStartupHandover has m_reportLoadErrors raised.
    const int error = result ? static_cast<int>(result->GetError()) : 0;
    if (error != 0 && m_frame->m_reportLoadErrors) {
        ::Velmora::PostMessageW(m_frame->m_hWnd, WM_SHOW_CORE_ERROR, static_cast<WPARAM>(error), 0);
    }
}

// ---- opening ----

CString CMainFrame::ProjectTitleOf(const CString& path) const {
    // The title is the file name without folder and extension: "D:\Films\Trip.abc" gives "Trip".
    std::u16string name;
    CRFile::SplitPath(path.GetString(), nullptr, nullptr, &name, nullptr);
    return CString(name);
}

// Loads the project under a modal progress dialog, then enters the page that fits its burning
// mode. True means that a page was entered, not merely that the file was read; the start-up
// hand-over shows the top page on false.
bool CMainFrame::OpenProject(const CString& path) {
    m_lastOpenedProject = path;
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    ILProjectManagement* projects = core ? core->GetProjectManagement() : nullptr;
    if (!projects) {
        LFILE_LOG(u"CMainFrame::OpenProject: the core has no project management\n");
        return false;
    }
    CString title;
    title.LoadString(53014);
    CString message;
    message.LoadString(53015);
    IDlgProgressCallbackLoadProject callback(this);
    DlgProgress dialog(false, this);
    dialog.SetTitle(title);
    dialog.SetMessage(message);
    // The dialog observes the core before the load begins, so no early result is missed. It is a
    // local object and must be removed again on every way out after this line.
    core->AddObserver(&dialog);
    dialog.callback = &callback;
    // Emptied so that a page recorded by an earlier project cannot be mistaken for this one's.
    returnSceneName.Empty();

    RlqUxMainPanel* panel = MainPanel(CurrentPanel());
    // The page is marked busy for the whole load, message boxes included, and released on success
    // and failure alike.
    if (panel) {
        panel->pageBusy = 1;
    }
    bool loaded = true;
    // Everything thrown is caught here because the busy mark and the observer still have to be
    // taken back below.
    try {
        // A path that names no file cannot be loaded: the core would only report it later, if at all.
        if (path.IsEmpty() || !CRFile::IsPathExist(path.GetString())) {
            throw FileOpenErrorException("CMainFrame::OpenProject");
        }
        projects->LoadProject(LString(path.GetString()));
        dialog.DoModal();
    } catch (...) {
        LFILE_LOG(u"CMainFrame::OpenProject: the project could not be loaded\n");
        loaded = false;
    }
    if (!loaded) {
        AfxMessageBox(45005, MB_OK);
    }
    if (panel) {
        panel->pageBusy = 0;
    }
    core->RemoveObserver(&dialog);
    if (!loaded) {
        return false;
    }

    bool entered = false;
    ILEasyrun* easyrun = core->GetEasyrun();
    ILEasyrunSettings* settings = easyrun ? easyrun->GetSettings() : nullptr;
    // Without settings the mode is 0, which matches neither branch: no page is entered and the
    // result is false, though the title is still set.
    const int mode = settings ? settings->GetBurningMode() : 0;
    if (mode == kBurningModeDvdVideo) {
        settings->SetBurningMode(mode);
        ILStyleKeeper& themes = core->GetStyleKeeper();
        LGuid category;
        LGuid theme;
        themes.GetAppliedThemeGuids(category, theme);
        // Only when neither a category nor a theme is applied does the first category step in,
        // with its selected theme if it has one. With one of the two set, both are kept as they
        // are.
        if (category.IsNullGuid() && theme.IsNullGuid()) {
            if (themes.GetThemeCategoryCount() == 0) {
                return false;
            }
            if (ILThemeCategory* first = themes.GetThemeCategory(0)) {
                category = first->GetGuid();
                if (ILDvdTheme* selected = first->GetSelectedTheme()) {
                    theme = selected->GetGuid();
                }
            }
        }
        // The choice is stored as text in the settings before the page is entered, so a page that
        // reads them finds this project's theme.
        LDvdThemeSetting setting;
        setting.SaveSelectedThemeCategoryGuidString(category.GetGuidString());
        setting.SaveSelectedThemeGuidString(theme.GetGuidString());
        if (m_stage->GetSceneChanger()) {
            // An empty name, or one that is not among the project pages, opens the capture page
            // instead.
            if (!IsProjectPage(returnSceneName)) {
                returnSceneName = u"MovieCapturePage";
            }
            ShowScene(returnSceneName);
            entered = true;
        }
    } else if (mode == kBurningModeHdData) {
        settings->SetBurningMode(mode);
        // This mode has a single scene, so the recorded page name plays no part.
        if (CUxSceneChanger* changer = m_stage->GetSceneChanger()) {
            changer->ChangeScene(u"HDVProject");
        }
        entered = true;
    }
    m_stage->SetProjectTitle(ProjectTitleOf(path));
    return entered;
}

// ---- saving ----

int CMainFrame::AskSaveChanges() {
    // Returns the message box's answer, except that Yes is replaced by the result of the save
    // dialog. Callers need to test for IDCANCEL only: backing out of the save dialog stops them
    // just as Cancel does, while No lets them go on.
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    ILProjectManagement* projects = core ? core->GetProjectManagement() : nullptr;
    const CString path = projects ? CString(projects->GetProjectPath().GetUnicodeString()) : CString();
    // A project that has never been saved has no path, so the question uses the untitled name.
    const CString name = path.IsEmpty() ? UntitledProjectName() : ProjectTitleOf(path);
    CString format;
    format.LoadString(51021);
    CString text;
    text.Format(format, name.GetString());
    int answer = AfxMessageBox(text, MB_ICONWARNING | MB_YESNOCANCEL);
    if (answer == IDYES) {
        answer = SaveProjectAs();
    }
    return answer;
}

// Returns the dialog's answer. Without a stage or scene changer it is IDNO, which lets a caller
// such as OnClose continue; without an installed dialog it is IDCANCEL, which stops it.
int CMainFrame::SaveProjectAs() {
    if (!m_stage) {
        return IDNO;
    }
    ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper();
    if (core) {
        // The menu tree is rebuilt before saving. A failure is logged and the save goes on.
        try {
            core->GetStyleKeeper().GenerateDvdStructTree();
        } catch (const std::exception&) {
            LFILE_LOG(u"CMainFrame::SaveProjectAs: the menu tree could not be made\n");
        }
    }
    CUxSceneChanger* changer = m_stage->GetSceneChanger();
    if (!changer) {
        return IDNO;
    }
    RlqUxMainPanel* panel = MainPanel(CurrentPanel());
    // Live updates pause while the dialog is open and resume whatever the answer was.
    if (panel) {
        panel->liveUpdate = 0;
    }
    if (SceneIs(CurrentPanel(), u"MenuEditPage")) {
        CurrentPanel()->ReenterPage();
    }
    const ProjectDialogs& dialogs = InstalledProjectDialogs();
    const int answer = dialogs.saveAs ? dialogs.saveAs(*this, changer->GetCurrentScene()) : IDCANCEL;
    // The title comes from the path the core now holds, since the dialog returns only its answer.
    if (answer == IDOK && core && core->GetProjectManagement()) {
        m_stage->SetProjectTitle(
            ProjectTitleOf(CString(core->GetProjectManagement()->GetProjectPath().GetUnicodeString())));
    }
    if (panel) {
        panel->liveUpdate = 1;
    }
    return answer;
}

// Saves under the known path, or passes on to SaveProjectAs when the project has none.
void CMainFrame::SaveProject() {
    if (!m_stage) {
        return;
    }
    if (RlqUxMainPanel* panel = MainPanel(CurrentPanel())) {
        std::this_thread::yield();
        // A second save command during a running save is dropped, so the core does not get two at
        // once.
        if (panel->IsSaving()) {
            return;
        }
        // The page clears it when the core reports the save as finished.
        panel->SetSaving(1);
        std::this_thread::yield();
    }
    ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper();
    if (!core) {
        return;
    }
    try {
        core->GetStyleKeeper().GenerateDvdStructTree();
    } catch (const std::exception&) {
        LFILE_LOG(u"CMainFrame::SaveProject: the menu tree could not be made\n");
    }
    ILProjectManagement* projects = core->GetProjectManagement();
    if (!projects || projects->GetProjectPath().GetUnicodeString()[0] == u'\0') {
        SaveProjectAs();
        return;
    }
    CUxSceneChanger* changer = m_stage->GetSceneChanger();
    // The scene now shown is handed over with the save. The temporary string behind the pointer
    // lives until the whole statement ends, so it is still valid when LString is built from it.
    projects->SaveProject(LString(changer ? changer->GetCurrentScene().GetString() : u""));
    if (SceneIs(CurrentPanel(), u"MenuEditPage")) {
        CurrentPanel()->ReenterPage();
    }
}

// Returns the name it set so that OnNewProject can give the core the same one.
CString CMainFrame::ResetProjectTitle() {
    const CString name = UntitledProjectName();
    if (m_stage) {
        m_stage->SetProjectTitle(name);
    }
    return name;
}

LRESULT CMainFrame::OnResetTitle(WPARAM, LPARAM) {
    ResetProjectTitle();
    return 0;
}

// ---- the commands ----

void CMainFrame::OnNewProject() {
    if (!m_stage) {
        return;
    }
    ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper();
    ILProjectManagement* projects = core ? core->GetProjectManagement() : nullptr;
    m_stage->busy = true; // stays set when the user cancels below
    // Running conversions are cancelled before the save question, so they are stopped even if the
    // user then cancels. Having no catalogue is no obstacle.
    if (core) {
        try {
            core->GetAssetItemManager().CancelConversions();
        } catch (const std::exception&) {
            LFILE_LOG(u"CMainFrame: no media catalogue to stop\n");
        }
    }
    // The tests run from left to right, so the question appears only with unsaved changes away
    // from the top page.
    if (core && core->NeedsSaving() && !SceneIs(CurrentPanel(), u"TopPage") && AskSaveChanges() == IDCANCEL) {
        return;
    }
    CUxSceneChanger* changer = m_stage->GetSceneChanger();
    // A capture page already on view is re-entered so that it starts afresh; from any other scene
    // it is shown.
    if (changer && changer->GetCurrentScene().CompareNoCase(u"MovieCapturePage") != 0) {
        ShowScene(u"MovieCapturePage");
    } else if (CUxPagePanel* panel = CurrentPanel()) {
        panel->ReenterPage();
    }
    const CString untitled = ResetProjectTitle();
    // The short pause and the emptied queue let messages set off by the page change be handled
    // while the old project still exists; NewProject replaces it right after.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DispatchWaitingMessages();
    if (projects) {
        projects->NewProject(LString(untitled.GetString()));
    }
}

// Unsaved changes are settled before the dialog opens. An OK without a chosen path opens nothing.
void CMainFrame::OnOpenProjectCommand() {
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    if (core && core->NeedsSaving() && !SceneIs(CurrentPanel(), u"TopPage") && AskSaveChanges() == IDCANCEL) {
        return;
    }
    if (!m_stage) {
        return;
    }
    CString chosen;
    const ProjectDialogs& dialogs = InstalledProjectDialogs();
    if (dialogs.open && dialogs.open(*this, chosen) == IDOK && !chosen.IsEmpty()) {
        OpenProject(chosen);
    }
}

void CMainFrame::OnDeleteProjects() {
    if (m_stage && InstalledProjectDialogs().deleteProjects) {
        InstalledProjectDialogs().deleteProjects(*this);
    }
}

// Everything after the dialog happens on OK only: first a possible warning about the theme, then
// the page is told of the new settings.
void CMainFrame::OnPreferences() {
    if (!m_stage || !InstalledProjectDialogs().details) {
        return;
    }
    if (InstalledProjectDialogs().details(*this) != IDOK) {
        return;
    }
    // The warning concerns one combination: first play is not set to the top menu, and the first
    // category's selected theme has menu type 2. It informs only, and the settings stay as chosen.
    if (!LFirstPlaySetting::IsFirstPlayTopMenu()) {
        try {
            ILDiscFlowKeeper* core = m_stage->GetDiscFlowKeeper();
            ILThemeCategory* first = core ? core->GetStyleKeeper().GetThemeCategory(0) : nullptr;
            ILDvdTheme* theme = first ? first->GetSelectedTheme() : nullptr;
            if (theme && theme->GetMenuType() == kThemeKindWithoutFirstPlay) {
                AfxMessageBox(51014, MB_OK);
            }
        } catch (const NoSuchElementException&) {
        }
    }
    if (RlqUxMainPanel* panel = MainPanel(CurrentPanel())) {
        panel->OnSettingsChanged();
    }
}

void CMainFrame::OnSaveCommand() {
    SaveProject();
}

void CMainFrame::OnSaveAsCommand() {
    SaveProjectAs();
}

// Translates a command id into its scene, for example 32887 into MenuThemePage. An id of the range
// that the table does not list, such as 32886, does nothing.
void CMainFrame::OnShowPage(UINT id) {
    static const struct {
        UINT id;
        const char16_t* scene;
    } kPages[] = {{32883, u"MovieCapturePage"}, {32884, u"MovieEditPage"}, {32885, u"StillEditPage"},
                  {32887, u"MenuThemePage"},    {32888, u"MenuEditPage"},  {32889, u"BurnDVDPage"}};
    for (const auto& page : kPages) {
        if (page.id == id) {
            ShowScene(page.scene);
        }
    }
}

void CMainFrame::OnReturnToTop() {
    // No skips only the saving; the return to the top page takes place with either answer.
    if (AfxMessageBox(51006, MB_ICONWARNING | MB_YESNO) == IDYES) {
        SaveProject();
    }
    // The core's easy run is started before the scene changes, so the top page is entered after
    // that call.
    if (ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr) {
        core->StartEasyrun();
    }
    ShowScene(u"TopPage");
}

// ---- the start-up hand-over's capsules ----

void CMainFrame::ImportVideoCapsules(const std::vector<uint32_t>& ids) {
    // Hands the ids to the core under a modal progress dialog and returns when that closes.
    // Without an importer it is logged, and OnStartupHandover carries on with its page change.
    ILDiscFlowKeeper* core = m_stage ? m_stage->GetDiscFlowKeeper() : nullptr;
    if (!core || !core->GetContentsImporter()) {
        LFILE_LOG(u"CMainFrame: no contents importer for the handed-over capsules\n");
        return;
    }
    LVideoCapsuleIdList list;
    for (uint32_t id : ids) {
        list.AddVideoCapsuleId(id);
    }
    // The callback keeps the address of the list, and the dialog that of the callback. All three
    // are locals, which works because DoModal returns before they go out of scope.
    IDlgProgressCallbackForHarbora callback(core, &list);
    DlgProgress dialog(true, m_stage->GetItemsWnd(0));
    core->AddObserver(&dialog);
    dialog.callback = &callback;
    dialog.DoModal();
    // Has to happen before the dialog is destroyed at the end of the method, or the core would
    // keep notifying an object that is gone.
    core->RemoveObserver(&dialog);
}

} // namespace Velmora
