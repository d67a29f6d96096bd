// The frame's project commands over a fake core: a project given on the command line opens under
// its progress dialog on the page it recorded (or the capture page, or the HD page), with its name in
// the title; a missing file tells so and shows the top page; the save question of a new project, the
// return to the top page, the idle page command, save while saving and save without a file; core
// errors reaching the frame as 1541.
#include "ReelcraftFrame/CorvanneApp.h"
#include "ReelcraftFrame/MainFrame.h"

#include "EmptyProjectKeepers.h"
#include "FrameStubs.h"

#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftShell/HtmlHelpLauncher.h"
#include "ReelcraftShell/ScenePanel.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CommonControls/CommonControlsEx.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "QelThread/QelObservable.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

using namespace Reelcraft;

// What the project tests' core was asked and is to answer.
struct ProjectCoreState {
    std::vector<std::string> calls;
    std::u16string projectPath;
    bool needsSaving = false;
    int burningMode = 1;
    std::u16string recordedPage = u"StillEditPage";
    int loadError = 0;
    bool hasImporter = false;
    // Seen when the load's result arrived: the dialog's title and message line.
    std::u16string dialogTitle;
    std::u16string dialogMessage;
};

class RoomyCapacity final : public ILCapacityInformation {
public:
    uint64_t GetFreeSpace() override { return 100ull << 30; }
    uint64_t GetTotalSpace() override { return 200ull << 30; }
    uint64_t GetContentsSize() override { return 0; }
    uint64_t GetDiscCapacity() override { return 4700000000ull; }
    bool IsBitRateSufficient() override { return true; }
    int32_t GetMovieBitRate() override { return 8000000; }
    bool IsLargeDisc() override { return false; }
};

using FrameTesting::EmptyProject;

class ProjectCore;

// The capsule importer of the project tests' core: it writes the ids down and reports the import's
// end once the dialog runs.
class CapsuleImporter final : public Stubs::StubILContentsImporter {
public:
    CapsuleImporter(ProjectCoreState& state, HWND reporter) : m_state(state), m_reporter(reporter) {}
    int32_t ImportVideoCapsules(const LVideoCapsuleIdList& ids) override {
        std::string line = "capsules";
        for (unsigned i = 0; i < ids.GetCount(); ++i) {
            line += " " + std::to_string(ids.GetVideoCapsuleId(i));
        }
        m_state.calls.push_back(line);
        PostMessageW(m_reporter, WM_APP + 8, 0, 0);
        return 0;
    }

private:
    ProjectCoreState& m_state;
    HWND m_reporter;
};

// Hands the core's load result to the dialog once its modal loop runs (a posted message).
class LoadReporter : public CWnd {
public:
    ProjectCore* core = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ProjectCore final : public Stubs::StubILDiscFlowKeeper,
                          public Stubs::StubILProjectManagement,
                          public Stubs::StubILEasyrun,
                          public Stubs::StubILEasyrunSettings,
                          public QelObservable {
public:
    ProjectCore(ProjectCoreState& state, LoadReporter& reporter) : m_state(state), m_reporter(reporter) {}
    ~ProjectCore() override = default;

    // the facade
    void Release() override { delete this; }
    void RemoveObserver(QelObserver* observer) override { removeObserver(observer); }
    void AddObserver(QelObserver* observer) override { addObserver(observer); }
    void StartEasyrun() override { m_state.calls.push_back("return to top"); }
    // The menu theme page asks for the menu tree as it opens.
    void StartEditingMenu() override {}
    // The HDV project page asks for its estimate, the disc's title and the writers as it opens.
    void EndHdDataDisc() override {}
    const LString& GetMenuTitle() override { return m_title; }
    ILDiscScribe* GetDiscScribe() override { return nullptr; }
    ILEasyrun* GetEasyrun() override { return this; }
    ILProjectManagement* GetProjectManagement() override { return this; }
    ILContentsImporter* GetContentsImporter() override { return m_state.hasImporter ? &m_importer : nullptr; }
    ILCapacityInformation* GetCapacityInformation() override { return &m_capacity; }
    ILStyleKeeper& GetStyleKeeper() override { return m_project.themes; }
    // The movie edit page asks for the movie manager as it opens.
    void StartEditingMovie() override {}
    ILClipKeeper& GetClipKeeper() override { return m_project.clips; }
    // The still edit page asks for the still manager, the structure and the catalogue as it opens.
    void StartEditingStill() override {}
    ILPhotoKeeper& GetPhotoKeeper() override { return m_project.photos; }
    ILDvdStructManager& GetDvdStructManager() override { return m_project.structure; }
    ILAssetItemManager& GetAssetItemManager() override { return m_project.assets; }
    // The capture page asks for the analog capture, which this core has not.
    ILLineInIntake* GetLineInIntake() override { return nullptr; }
    bool GetStateFlag() override { return true; }
    bool NeedsSaving() override { return m_state.needsSaving; }
    void RequestStop() override {}
    bool CanFinish() override { return true; }

    // the project management
    int NewProject(const LString& name) override {
        m_state.calls.push_back("new " + Os::Utf16ToUtf8(name.GetUnicodeString()));
        return 0;
    }
    void LoadProject(const LString& path) override {
        m_state.calls.push_back("load " + Os::Utf16ToUtf8(path.GetUnicodeString()));
        PostMessageW(m_reporter.m_hWnd, WM_APP + 7, 0, 0);
    }
    int SaveProject(const LString& scene) override {
        m_state.calls.push_back("save " + Os::Utf16ToUtf8(scene.GetUnicodeString()));
        return 0;
    }
    const LString& GetProjectPath() override {
        m_path = LString(m_state.projectPath.c_str());
        return m_path;
    }

    // the automatic mode's settings
    ILEasyrunSettings* GetSettings() override { return this; }
    int32_t GetBurningMode() override { return m_state.burningMode; }
    bool SetBurningMode(int32_t mode) override {
        m_state.calls.push_back("mode " + std::to_string(mode));
        return mode == 2;
    }
    // What the top page reads as it is entered.
    bool GetRewindTape() override { return true; }
    void SetRewindTape(bool) override {}
    const LString& GetStillDriveLetter() override { return m_stillDrive; }
    ILCamcorderIntake* GetCamcorderIntake() override { return nullptr; }
    int32_t SendCamcorderError() override { return 0; }

    void FinishCapsules() {
        LBurningCommandResult result{LCommandId(7)};
        result.SetResult(COMMAND_RESULT_COMPLETED);
        setChanged();
        notifyObservers(&result);
    }

    // The load's end as the core reports it: the recorded page, or a failure.
    void FinishLoad() {
        if (HWND dialog = FindWindowW(u"#32770", nullptr)) {
            CString text;
            CWnd::FromHandle(dialog)->GetWindowText(text);
            m_state.dialogTitle = text.GetString();
            CWnd::FromHandle(dialog)->GetDlgItemText(1044, text);
            m_state.dialogMessage = text.GetString();
        }
        LBurningCommandResult result{LCommandId(9002)};
        if (m_state.loadError != 0) {
            result.SetResult(COMMAND_RESULT_FAILED);
            result.SetError(ERROR_CODE(m_state.loadError));
        } else {
            result.SetResult(COMMAND_RESULT_COMPLETED);
            result.SetEventId(519);
            result.SetText(LString(m_state.recordedPage.c_str()));
        }
        setChanged();
        notifyObservers(&result);
    }

private:
    ProjectCoreState& m_state;
    LoadReporter& m_reporter;
    RoomyCapacity m_capacity;

public:
    EmptyProject m_project;
    LString m_path;
    LString m_stillDrive{u"M"};
    LString m_title;
    CapsuleImporter m_importer{m_state, m_reporter.m_hWnd};
};

LRESULT LoadReporter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 7 && core) {
        core->FinishLoad();
        return 0;
    }
    if (message == WM_APP + 8 && core) {
        core->FinishCapsules();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The program's scene with the pages the project commands go to.
std::string ProjectScene() {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string exe(self, static_cast<size_t>(length > 0 ? length : 0));
    const std::string builtScene = exe.substr(0, exe.rfind('/')) + "/../share/velmora/Data/App.xml";
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(builtScene);
    std::string scene(bytes.begin(), bytes.end());
    std::string pages;
    for (const char* name : {"MovieCapturePage", "MovieEditPage", "StillEditPage", "MenuThemePage",
                             "MenuEditPage", "BurnDVDPage", "HDVProject"}) {
        pages += std::string("    <Scene name=\"") + name + "\"/>\n";
    }
    const size_t end = scene.find("  </Window>");
    if (end != std::string::npos) {
        scene.insert(end, pages);
    }
    return scene;
}

class ProjectCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        const std::string folder = TestSupport::MakeScratchFolder("projects");
        std::filesystem::create_directories(folder + "/Data");
        TestSupport::WriteFileBytes(folder + "/Data/App.xml", ProjectScene());
        m_projectFile = folder + "/Trip.rlq";
        TestSupport::WriteFileBytes(m_projectFile, "project");
        CMainFrame::SetProgramFolder(Os::Utf8ToUtf16(folder));
        ASSERT_TRUE(
            m_reporter.CreateEx(0, nullptr, u"Load reporter", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU()));
        CMainFrame::SetStageMaker([this] {
            auto* stage = new CUxStageCustom();
            stage->SetFacadeMaker([this] {
                m_core = new ProjectCore(m_state, m_reporter);
                m_reporter.core = m_core;
                return static_cast<ILDiscFlowKeeper*>(m_core);
            });
            return stage;
        });
        ProjectDialogs dialogs;
        dialogs.saveAs = [this](CMainFrame&, const CString& scene) {
            m_state.calls.push_back("save as dialog on " + Os::Utf16ToUtf8(scene.GetString()));
            return IDCANCEL;
        };
        CMainFrame::SetProjectDialogs(dialogs);
    }
    void TearDown() override {
        if (HWND frame = FindWindowW(kFrameClassName, nullptr)) {
            DestroyWindow(frame);
        }
        m_app.ExitInstance();
        m_reporter.core = nullptr;
        m_reporter.DestroyWindow();
        CMainFrame::SetStageMaker({});
        CMainFrame::SetProgramFolder({});
        CMainFrame::SetProjectDialogs({});
        CCorvanneApp::SetArguments({});
        CWnd::DeleteTempMap();
    }
    CMainFrame* Frame() { return GetMainWindow(); }
    CString Scene() { return Frame()->GetStage()->GetSceneChanger()->GetCurrentScene(); }
    CString Title() {
        CItem* title = Frame()->GetStage()->SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", 1);
        return title ? title->GetText() : CString(u"(no title item)");
    }
    void Command(UINT id, UiScript& script) {
        script.Call([this, id] { Frame()->PostMessage(WM_COMMAND, id, 0); });
    }

    UiTestSession m_session;
    CCorvanneApp m_app;
    LoadReporter m_reporter;
    ProjectCoreState m_state;
    ProjectCore* m_core = nullptr;
    std::string m_projectFile;
    BOOL m_started = FALSE;
};

struct RecordedPageCase {
    const char* name;
    int mode;
    const char16_t* recorded;
    const char16_t* shown;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const RecordedPageCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordedPageTest : public ProjectCommandsTest, public testing::WithParamInterface<RecordedPageCase> {};

// The program starts once a process, so each case is a test of its own.
TEST_P(RecordedPageTest, ACommandLineProjectOpensOnItsRecordedPage) {
    const RecordedPageCase& c = GetParam();
    m_state.burningMode = c.mode;
    m_state.recordedPage = c.recorded;
    CCorvanneApp::SetArguments({Os::Utf8ToUtf16(m_projectFile)});
    UiScript script(m_session);
    script.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    EXPECT_EQ(Scene(), CString(c.shown));
    EXPECT_EQ(Title(), CString(u"- Trip"));
    EXPECT_EQ(m_state.dialogTitle, u"Opening the project");
    EXPECT_EQ(m_state.dialogMessage, u"Reading the project. Please wait.");
    EXPECT_EQ(m_state.calls,
              (std::vector<std::string>{"load " + m_projectFile, "mode " + std::to_string(c.mode)}));
    EXPECT_EQ(Frame()->returnSceneName, CString(c.mode == 1 ? c.shown : c.recorded));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RecordedPageTest,
    testing::Values(RecordedPageCase{"Recorded", 1, u"StillEditPage", u"StillEditPage"},
                    RecordedPageCase{"TopPageRecorded", 1, u"TopPage", u"MovieCapturePage"},
                    RecordedPageCase{"HdProject", 3, u"MenuEditPage", u"HDVProject"}),
    [](const testing::TestParamInfo<RecordedPageCase>& info) { return info.param.name; });

TEST_F(ProjectCommandsTest, AMissingProjectFileTellsSoAndShowsTheTopPage) {
    CCorvanneApp::SetArguments({u"/nowhere/Lost.rlq"});
    std::string shown;
    UiScript script(m_session);
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); });
    script.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    EXPECT_EQ(shown, "The project could not be opened.");
    EXPECT_EQ(Scene(), CString(u"TopPage"));
    EXPECT_TRUE(m_state.calls.empty());
}

TEST_F(ProjectCommandsTest, ALoadErrorOfTheStartReachesTheFrameAsItsMessage) {
    m_state.loadError = 999999;
    CCorvanneApp::SetArguments({Os::Utf8ToUtf16(m_projectFile)});
    std::string shown;
    UiScript script(m_session);
    script.AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); });
    script.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    EXPECT_EQ(shown, "An error occurred (code 999999).");
}

TEST_F(ProjectCommandsTest, MenuCommandsAskWhatTheyMustAndStopOnCancel) {
    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    ASSERT_EQ(Scene(), CString(u"TopPage"));

    // A new project from the capture page with changes: Yes, No, Cancel; Cancel stops.
    Frame()->ShowScene(u"MovieCapturePage");
    m_state.needsSaving = true;
    m_state.projectPath = u"/home/user/Trip.rlq";
    std::string question;
    UINT style = 0;
    UiScript newProject(m_session);
    Command(32890, newProject);
    newProject
        .AnswerBox(IDCANCEL,
                   [&](const UiBoxInfo& box) {
                       question = Os::Utf16ToUtf8(box.text);
                       style = box.style;
                   })
        .Run();
    EXPECT_EQ(question, "Save the changes to \"Trip\"?");
    EXPECT_EQ(style, UINT(MB_ICONWARNING | MB_YESNOCANCEL));
    EXPECT_TRUE(m_state.calls.empty());
    EXPECT_TRUE(Frame()->GetStage()->busy);

    // No: the untitled project on the capture page.
    UiScript newAnyway(m_session);
    Command(32890, newAnyway);
    newAnyway.AnswerBox(IDNO).Run();
    EXPECT_EQ(m_state.calls, (std::vector<std::string>{"new Untitled project "}));
    EXPECT_EQ(Title(), CString(u"- Untitled project "));

    // The idle page command changes nothing; the others go to their page.
    m_state.calls.clear();
    UiScript pages(m_session);
    Command(32886, pages);
    pages.Call([&] { EXPECT_EQ(Scene(), CString(u"MovieCapturePage")); });
    Command(32887, pages);
    pages.Run();
    EXPECT_EQ(Scene(), CString(u"MenuThemePage"));

    // Back to the top: 51006, Yes or No, then the core's return and the top page.
    std::string back;
    UiScript top(m_session);
    Command(32882, top);
    top.AnswerBox(IDNO,
                  [&](const UiBoxInfo& box) {
                      back = Os::Utf16ToUtf8(box.text);
                      style = box.style;
                  })
        .Run();
    EXPECT_EQ(back, "Save the project before going back to the top page?");
    EXPECT_EQ(style, UINT(MB_ICONWARNING | MB_YESNO));
    EXPECT_EQ(Scene(), CString(u"TopPage"));
    EXPECT_EQ(m_state.calls, (std::vector<std::string>{"return to top"}));
}

TEST_F(ProjectCommandsTest, ClosingWithChangesAsksAndCancelKeepsTheProgram) {
    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    Frame()->ShowScene(u"MovieEditPage");
    m_state.needsSaving = true;
    int questions = 0;
    UiScript cancel(m_session);
    cancel.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); })
        .AnswerBox(IDCANCEL,
                   [&](const UiBoxInfo& box) {
                       ++questions;
                       EXPECT_EQ(Os::Utf16ToUtf8(box.text), "Save the changes to \"Untitled project \"?");
                   })
        .Run();
    EXPECT_TRUE(IsWindow(frame));
    UiScript no(m_session);
    no.Call([frame] { PostMessageW(frame, WM_CLOSE, 0, 0); })
        .AnswerBox(IDNO, [&](const UiBoxInfo&) { ++questions; })
        .Run();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(questions, 2);
}

TEST_F(ProjectCommandsTest, HandedOverCapsulesAreImportedUnderTheirDialogOnTheCapturePage) {
    m_state.hasImporter = true;
    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    const UINT message = RegisterWindowMessageW(u"WM_VELMORA_SEND_VIDEO_CAPSULE");
    UiScript send(m_session);
    send.Call([&] {
            PostMessageOwned(frame, message, 0, std::make_unique<VideoCapsuleIdsPayload>(u"12  34 7"));
        })
        .Run();
    EXPECT_EQ(m_state.calls, (std::vector<std::string>{"capsules 12 34 7"}));
    EXPECT_EQ(Scene(), CString(u"MovieCapturePage"));
    EXPECT_EQ(Title(), CString(u"- Untitled project "));
}

TEST_F(ProjectCommandsTest, PreferencesWarnOfAThemeThatCannotStartWithTheMovies) {
    int details = 0;
    int deletes = 0;
    ProjectDialogs dialogs;
    dialogs.details = [&](CMainFrame&) { return ++details == 1 ? IDOK : IDCANCEL; };
    dialogs.deleteProjects = [&](CMainFrame&) {
        ++deletes;
        return IDOK;
    };
    CMainFrame::SetProjectDialogs(dialogs);
    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    m_core->m_project.themes.category.theme.menuType = 2;
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(false);
    std::string shown;
    UiScript preferences(m_session);
    Command(32844, preferences);
    preferences.AnswerBox(IDOK, [&](const UiBoxInfo& box) { shown = Os::Utf16ToUtf8(box.text); });
    Command(32844, preferences); // cancelled: no warning
    Command(32895, preferences);
    preferences.Run();
    EXPECT_EQ(shown, "The first menu is not shown first with this theme.");
    EXPECT_EQ(details, 2);
    EXPECT_EQ(deletes, 1);
}

TEST_F(ProjectCommandsTest, SaveWaitsForTheSaveUnderWayAndAskForAFileWithoutOne) {
    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    auto* page = dynamic_cast<RlqUxMainPanel*>(Frame()->GetStage()->GetCurrentPanel());
    ASSERT_NE(page, nullptr);

    page->SetSaving(1); // a save is under way
    UiScript busy(m_session);
    Command(32892, busy);
    busy.Run();
    EXPECT_TRUE(m_state.calls.empty());

    page->SetSaving(0);
    UiScript untitled(m_session);
    Command(32892, untitled);
    untitled.Run();
    EXPECT_EQ(m_state.calls, (std::vector<std::string>{"save as dialog on TopPage"}));
    EXPECT_EQ(page->IsSaving(), 1); // the page clears it when the core reports the save

    page->SetSaving(0);
    m_state.calls.clear();
    m_state.projectPath = u"/home/user/Trip.rlq";
    UiScript saved(m_session);
    Command(32892, saved);
    saved.Run();
    EXPECT_EQ(m_state.calls, (std::vector<std::string>{"save TopPage"}));
}

// The lines the test's help opener wrote so far.
std::string OpenerRecord(const std::string& path) {
    const std::vector<uint8_t> bytes =
        std::filesystem::exists(path) ? TestSupport::ReadFileData(path) : std::vector<uint8_t>{};
    return std::string(bytes.begin(), bytes.end());
}

// Pumps until `done` holds or 15 s pass.
bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        UiTestSession::Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// The folder of this test program, where the build puts the help host too.
std::string ProgramFolder() {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string exe(self, static_cast<size_t>(std::max<ssize_t>(length, 0)));
    return exe.substr(0, exe.rfind('/'));
}

// A help opener script in `folder` that notes its arguments in `record`, named by the setting the
// help host reads.
void UseRecordingOpener(const std::string& folder, const std::string& record) {
    const std::string opener = folder + "/opener.sh";
    TestSupport::WriteFileBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record + "'\n");
    chmod(opener.c_str(), 0700);
    setenv("VELMORA_HELP_OPENER", opener.c_str(), 1);
}

// A host that takes longer than the first second to publish its window (a loaded machine) still gets
// the request it was started for.
TEST(HelpHostStartTest, AHostSlowToStartStillOpensTheHelp) {
    UiTestSession session;
    ASSERT_TRUE(session.Started());
    const std::string folder = TestSupport::MakeScratchFolder("slowhost");
    const std::string record = folder + "/opened.txt";
    UseRecordingOpener(folder, record);
    const std::string host = folder + "/RlqHelpStarter";
    TestSupport::WriteFileBytes(host, "#!/bin/sh\nsleep 1.5\nexec '" + ProgramFolder() + "/RlqHelpStarter'\n");
    chmod(host.c_str(), 0700);
    const std::string helpFile = "/usr/share/doc/reelcraft/Reelcraft.chm";
    LRegistry{LString(kGeneralKey)}.Save(LString(u"HelpFilePath"), LString(Os::Utf8ToUtf16(helpFile).c_str()));
    HtmlHelpLauncher::SetProgramFolder(Os::Utf8ToUtf16(folder));

    HtmlHelpLauncher().Launch(0, 0);
    EXPECT_TRUE(HtmlHelpLauncher::FindHost());
    EXPECT_TRUE(PumpUntil([&] { return OpenerRecord(record) == helpFile + "\n"; })) << OpenerRecord(record);
    HtmlHelpLauncher().CloseHost();
    EXPECT_TRUE(PumpUntil([] { return !HtmlHelpLauncher::FindHost(); }));
    unsetenv("VELMORA_HELP_OPENER");
    HtmlHelpLauncher::SetProgramFolder({});
}

TEST_F(ProjectCommandsTest, HelpStartsTheHostOnceAndClosingTheFrameEndsIt) {
    const std::string folder = TestSupport::MakeScratchFolder("help");
    const std::string record = folder + "/opened.txt";
    UseRecordingOpener(folder, record);
    HtmlHelpLauncher::SetProgramFolder(Os::Utf8ToUtf16(ProgramFolder()));
    const std::string helpFile = "/usr/share/doc/reelcraft/Reelcraft.chm";
    LRegistry{LString(kGeneralKey)}.Save(LString(u"HelpFilePath"),
                                         LString(Os::Utf8ToUtf16(helpFile).c_str()));

    UiScript start(m_session);
    start.Run([this] { m_started = m_app.InitInstance(); });
    ASSERT_TRUE(m_started);
    const HWND frame = Frame()->m_hWnd;
    ASSERT_FALSE(HtmlHelpLauncher::FindHost());

    // F1 from the keyboard (WM_HELP up to the frame): the host starts from the program's folder and
    // opens the help file.
    UiScript keys(m_session);
    keys.Key(VK_F1).Run();
    EXPECT_EQ(HtmlHelpLauncher::StartedHostCount(), 1);
    EXPECT_TRUE(PumpUntil([&] { return OpenerRecord(record) == helpFile + "\n"; })) << OpenerRecord(record);

    // With the host running none more starts; context help adds its id.
    ContextHelpViewer().ShowContextHelp(4242);
    EXPECT_TRUE(PumpUntil([&] { return OpenerRecord(record) == helpFile + "\n" + helpFile + "\n4242\n"; }))
        << OpenerRecord(record);
    EXPECT_EQ(HtmlHelpLauncher::StartedHostCount(), 1);

    // Without a help file context help asks nothing.
    ContextHelpViewer::SetHelpFilePath(u"");
    ContextHelpViewer().ShowContextHelp(7);

    // Closing the frame ends the host.
    DestroyWindow(frame);
    EXPECT_TRUE(PumpUntil([] { return !HtmlHelpLauncher::FindHost(); }));
    EXPECT_EQ(OpenerRecord(record).find("\n7\n"), std::string::npos);
    EXPECT_EQ(HtmlHelpLauncher::StartedHostCount(), 1);
    unsetenv("VELMORA_HELP_OPENER");
    HtmlHelpLauncher::SetProgramFolder({});
}

} // namespace
} // namespace Velmora
