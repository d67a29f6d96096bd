// The capture page on the scripted driver, headless, with the page's own scene fragment, over the
// workflow core (CreateDiscFlowKeeper) with the real movie manager: without a camcorder, and with the
// simulated DV camcorder in VCR mode holding a tape of recordings. The folders and chapters, the
// page's states by device and event, the transport, a manual capture read back by ffprobe, the
// automatic capture's folder limit, a TV recording divided at its commercial and shown on the movie
// edit page, and the page's pictures.
#include "ReelcraftPages/CaptureMonitorWnd.h"
#include "ReelcraftPages/RlqUxMovieCapturePanel.h"
#include "ReelcraftPages/DlgVideoTrashCan.h"
#include "ReelcraftPages/DlgFileTranscode.h"
#include "ReelcraftPages/DlgProgressForQave.h"
#include "ReelcraftPages/QavePropRegistryUtils.h"
#include "pkr/PKRContentsSelection.h"
#include "ReelcraftPages/RlqUxMovieEditChapterListView.h"
#include "ReelcraftPages/RlqUxMovieEditPanel.h"

#include "PagesTesting.h"
#include "ScriptedPicks.h"
#include "EditDialogsTesting.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/FlatPopupMenu.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscFlowKeeper/ILCamcorderIntake.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILLineInIntake.h"
#include "CoreKit/LStringArray.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "ReelcraftPages/DlgProgress.h"
#include "DiscLayout/ILStructCut.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "os/DriveMap.h"
#include "OsDoubles/TestDriveTable.h"
#include "DiscLayout/ILStructCutList.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "MediaFixtures/FixturePath.h"
#include "BookmarkFixture/BookmarkFile.h"
#include "MediaProbe/Ffprobe.h"
#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "SimCamScript/SimCamUnit.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTimeSpan.h"
#include "Utility/LVideoSystemSetting.h"
#include "Ux/UxControls.h"
#include "os/Registry.h"
#include "os/Text.h"
#include "Shell/Shell.h"
#include "Mfc/AfxOle.h"

#include <gtest/gtest.h>

#include <functional>

#include <chrono>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace Velmora {
namespace {

std::string U8(const CString& text) {
    return Os::Utf16ToUtf8(text.GetString());
}

std::string CopyText(const std::u16string& text) {
    return Os::Utf16ToUtf8(text);
}

CString Res(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The suite's log as UTF-8.
std::string LogText() {
    const LString path = GetLogFilePath();
    std::ifstream file(Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text = Os::Utf16ToUtf8(TestSupport::FromUtf16Le(bytes));
    std::erase(text, '\r');
    return text;
}

class CaptureCore : public QelObservable {};

// The page with the drive choice answered by the test and its entries counted.
class LoadTestPage : public RlqUxMovieCapturePanel {
public:
    bool EnterPage() override {
        ++entries;
        return RlqUxMovieCapturePanel::EnterPage();
    }
    int ChooseLoadDrive() override { return drive; }
    INT_PTR RunLoadProgress(DlgProgress& dialog) override {
        message = dialog.GetMessage();
        return RlqUxMovieCapturePanel::RunLoadProgress(dialog);
    }
    static inline int drive = -1;
    static inline int entries = 0;
    static inline CString message;
};

// The page with the picker's window answered by the test: its chosen items are scripted.
class PickerTestPage : public RlqUxMovieCapturePanel {
public:
    bool RunPickerWindow(PKRContentsSelectionDialog& picker) override {
        ++windows;
        title = picker.GetTitle() ? CString(picker.GetTitle()->c_str()) : CString();
        return ok;
    }
    std::unique_ptr<QaveCopyItems> PickedItems(PKRContentsSelectionComponent&) override {
        std::vector<size_t> all(chosen->Count());
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = i;
        }
        return std::make_unique<QaveCopySubset>(*chosen, all);
    }
    INT_PTR RunServerCopy(DlgProgressForQavePlusAllProgress& dialog) override {
        ++copies;
        return RlqUxMovieCapturePanel::RunServerCopy(dialog);
    }
    static inline bool ok = false;
    static inline int windows = 0;
    static inline CString title;
    static inline int copies = 0;
    static inline ScriptedItems* chosen = nullptr;
};

class MovieCapturePageTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
            .DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey);
        ASSERT_TRUE(m_resources.Loaded());
        m_folder = TestSupport::MakeScratchFolder("movie-capture");
    }
    void TearDown() override {
        m_platform = {};
        if (m_stage) {
            m_stage->GetSceneChanger()->ChangeScene(u"Other");
            // The stage stops the core and releases it.
            m_stage.reset();
        }
        Os::SetTestDriveTable(nullptr);
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
        m_unit.reset();
    }

    // A camcorder unit the core finds when it starts.
    void WithCamcorder(const SimCamScript::SimCamUnit& unit) {
        m_unit.emplace(unit.Install(std::filesystem::path(m_folder) / "simcam.txt"));
    }

    // The TV platform with the simulated tuner's channels `channels` (the TV device plug-in's inputs),
    // its stream the DVD stream fixture, recording at 8000000 or 7000000 bit/s; the tuner's calls
    // logged to `log` when given.
    void WithTuner(const std::vector<SimTvPlatform::Channel>& channels, const std::string& log = {}) {
        SimTvPlatform::SimTvPlatform platform;
        platform.Channels(channels).BitRates("8000000, 7000000");
        if (!log.empty()) {
            platform.Log(log);
        }
        m_platform = platform.Install(std::filesystem::path(m_folder) / "wyra");
    }
    // The analog device opened as the core opens it after media were chosen, and the editing of movies
    // on again, as the import button's round does. Once the page took the first device, its analog
    // choice is hidden until the page is told of the device opened again (and selects its input
    // there), so a wait for the choice waits for that.
    void OpenAnalogDevice() {
        ASSERT_TRUE(PumpUntil([&] { return Visible(u"MovieCapture_InputAnalogRadio"); }));
        Item(u"MovieCapture_InputAnalogRadio")->SetVisible(FALSE);
        // The core's answer to the choice of media opens the picker's window, which the user closes.
        CancelThePickerAfter([&] { m_facade->StartChoosingMedia(); });
        m_facade->EndChoosingMedia();
        m_facade->StartEditingMovie();
        ASSERT_TRUE(PumpUntil([&] { return m_facade->GetLineInIntake()->IsReady(); }));
    }

    // The bytes of the tuner recordings in the test's folders so far.
    static uintmax_t RecordedBytes() {
        uintmax_t bytes = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSupport::ScratchRoot(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("Rlq", 0) == 0 && entry.path().extension() == ".mpg" && entry.is_regular_file(error)) {
                bytes += entry.file_size(error);
            }
        }
        return bytes;
    }
    // A manual recording of the tuner's analog input started from the page, its stop button shown.
    void StartManualTunerRecording() {
        OpenAnalogDevice();
        ASSERT_TRUE(PumpUntil([&] { return Visible(u"MovieCapture_InputAnalogRadio"); }));
        ChooseAnalog();
        dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_AutoCapturingRadio"))->SetCheck(FALSE);
        m_page->OnCaptureMethodChanged();
        // The tuner's bit rates are known once its open result came.
        ASSERT_TRUE(PumpUntil([&] {
            m_page->UpdateCaptureControls();
            return m_page->GetBitRateList().size() == 2;
        }));
        Command(u"StartCapturing");
        ASSERT_TRUE(m_page->IsCapturing());
        ASSERT_TRUE(PumpUntil([&] { return Mode(u"MovieCapture_Start_Capturing") == CString(u"Stop"); }));
    }
    // Runs `action` and closes the picker's window by its caption's close button once it shows.
    void CancelThePickerAfter(const std::function<void()>& action) {
        const CString title = Res(1310);
        UiScript script(m_session);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool closed = false;
        std::function<void()> round = [&] {
            if (const HWND dialog = FindWindowW(nullptr, title.GetString())) {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
                closed = true;
            } else if (std::chrono::steady_clock::now() < end) {
                script.Advance(100).Call(round);
            }
        };
        script.Call(round);
        script.Run(action);
        ASSERT_TRUE(closed) << "the picker's window opened";
        Pump();
    }
    // The page in its own stage over a new workflow core.
    // With `editPage`, the movie edit page follows it in the stage.
    void Start(bool loadTestPage = false, bool pickerTestPage = false, bool editPage = false) {
        const std::string scenes = std::string(VELMORA_PAGES_SCENES);
        const std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\" "
            "fill=\"#16212B\">\n" +
            PagesTesting::ReadText(scenes + "/MovieCapturePage.xml") +
            (editPage ? PagesTesting::ReadText(scenes + "/MovieEditPage.xml") : std::string()) +
            "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = m_folder + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        RegisterPageClasses();
        if (loadTestPage) {
            CUxClassFactoryCustom::RegisterItemClass(
                u"RlqUxMovieCapturePanel", [] { return static_cast<CUxItem*>(new LoadTestPage()); });
        }
        if (pickerTestPage) {
            CUxClassFactoryCustom::RegisterItemClass(
                u"RlqUxMovieCapturePanel", [] { return static_cast<CUxItem*>(new PickerTestPage()); });
        }
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(),
                                    HMENU()));
        m_stage = std::make_unique<CUxStageCustom>();
        m_stage->SetFacadeMaker([] { return CreateDiscFlowKeeper(); });
        // The edit page's play-state icons are pictures of the build's data folder.
        const std::string pictures = editPage ? scenes + "/../share/velmora/Data/Image" : std::string();
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), Os::Utf8ToUtf16(pictures).c_str(),
                                    FALSE));
        m_page = dynamic_cast<RlqUxMovieCapturePanel*>(
            m_stage->SearchItem(u"MovieCapturePagePanel", u"RlqUxMovieCapturePanel"));
        ASSERT_NE(m_page, nullptr);
        m_facade = m_stage->GetDiscFlowKeeper();
        ASSERT_NE(m_facade, nullptr);
    }
    // The page entered once the core has started (it takes the page's commands only from then on,
    // as the program's top page waits for it before the way to the editing pages opens).
    void Enter() {
        ASSERT_TRUE(PumpUntil([this] { return m_facade->GetStateFlag(); })) << "the core started";
        UiScript script(m_session);
        script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"MovieCapturePage"); }).Run();
        ASSERT_TRUE(m_page->HasPanelWindow());
    }
    CItem* Item(const char16_t* name) { return m_stage->SearchItem(name, nullptr); }
    CString Mode(const char16_t* name) {
        auto* item = dynamic_cast<CUxItem*>(Item(name));
        return item ? item->GetItemMode() : CString(u"(none)");
    }
    bool Enabled(const char16_t* name) { return Item(name) != nullptr && Item(name)->IsEnable(); }
    bool Visible(const char16_t* name) { return Item(name) != nullptr && Item(name)->IsVisible(); }
    bool Checked(const char16_t* name) {
        auto* box = dynamic_cast<CItemCheckBox*>(Item(name));
        return box != nullptr && box->GetCheck();
    }
    CUxItemListView* List(const char16_t* name) { return dynamic_cast<CUxItemListView*>(Item(name)); }
    ILClipKeeper& Clips() { return m_facade->GetClipKeeper(); }
    void Command(const char16_t* name) { m_page->OnCommand(CUxCommand(u"MovieCapture", name, u"", u"", 0)); }
    // A workflow result delivered from a thread of its own, as the core's thread does, then the posts
    // handled.
    void Report(int command, int event, int error = 0, LCommandResultId kind = COMMAND_RESULT_COMPLETED) {
        LBurningCommandResult result{LCommandId(command)};
        result.SetEventId(event);
        result.SetResult(kind);
        result.SetError(static_cast<ERROR_CODE>(error));
        std::thread notifier([&] { m_page->update(m_core, &result); });
        notifier.join();
        Pump();
    }
    static void Pump() {
        for (int i = 0; i < 5; ++i) {
            UiTestSession::Pump();
        }
    }
    bool PumpUntil(const std::function<bool()>& done) { return PagesTesting::PumpUntil(done); }
    CString SelectedFolderName() {
        ILStructCutList* folder = Clips().GetSelectedMovieFolder();
        return folder ? CString(folder->GetCutListName().Text().c_str()) : CString();
    }
    unsigned SelectedCuts() {
        ILStructCutList* folder = Clips().GetSelectedMovieFolder();
        return folder ? folder->GetCutCount() : 0;
    }

    // `count` copies of the media fixture `name` made chapters of the selected folder through the movie
    // manager, and the page's chapter list showing them.
    void AddChapters(const std::string& name, int count) {
        const unsigned before = SelectedCuts();
        LVideoSourceList movies;
        for (int i = 0; i < count; ++i) {
            movies.AddVideoSource(LVideoSource(LFile(LString(MediaFixtures::FixturePath16(name)), 0), false));
        }
        Clips().MakeCuts(movies);
        ASSERT_TRUE(PumpUntil([&] {
            return SelectedCuts() == before + static_cast<unsigned>(count) &&
                   List(u"MovieCapture_MovieChapterListView")->GetElementCount() ==
                       static_cast<int>(before) + count;
        }));
    }
    // The flat pop-up menu shown now: whether each row is greyed, by command id; its picture as `name`.
    std::map<UINT, bool> ShownMenuRows(const std::string& name) {
        std::map<UINT, bool> rows;
        const HWND window = FindWindowW(FlatPopupMenu::kClassName, nullptr);
        auto* menu = dynamic_cast<FlatPopupMenu*>(CWnd::FromHandlePermanent(window));
        EXPECT_NE(menu, nullptr);
        for (size_t i = 0; menu && i < menu->GetItemCount(); ++i) {
            if (menu->GetItem(i).id != 0) {
                rows[menu->GetItem(i).id] = (menu->GetItem(i).flags & FlatPopupMenu::kDisabledFlags) != 0;
            }
        }
        if (window) {
            PagesTesting::WriteSnapshot(m_session, window, name);
        }
        return rows;
    }
    // The analog input chosen as a click on it chooses it (the box checked, its command sent): the
    // camcorder's is cleared by the page.
    void ChooseAnalog() {
        dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_InputAnalogRadio"))->SetCheck(TRUE);
        Command(u"AnalogRadio");
        EXPECT_FALSE(dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_InputQWireRadio"))->GetCheck());
    }
    // Selects exactly the chapters `indexes` in the list, as clicks do, and tells the page.
    void SelectChapters(std::initializer_list<int> indexes) {
        CUxItemListView* chapters = List(u"MovieCapture_MovieChapterListView");
        for (int i = 0; i < chapters->GetElementCount(); ++i) {
            chapters->GetElement(i)->SetSelect(std::find(indexes.begin(), indexes.end(), i) != indexes.end());
        }
        Command(u"MovieChapterSelectChanged");
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    std::string m_folder;
    std::optional<SimCamScript::SimCamUnit::Installed> m_unit;
    SimTvPlatform::SimTvPlatform::Installed m_platform;
    CWnd m_host;
    std::unique_ptr<CUxStageCustom> m_stage;
    RlqUxMovieCapturePanel* m_page = nullptr;
    ILDiscFlowKeeper* m_facade = nullptr;
    CaptureCore m_core;
};

TEST_F(MovieCapturePageTest, EntryMakesAFolderAndTheFolderItemsFollowTheCount) {
    Start();
    EXPECT_EQ(Clips().GetMovieFolderCount(), 0);
    Enter();
    ASSERT_EQ(Clips().GetMovieFolderCount(), 1) << "a project without folders gets one";
    EXPECT_EQ(Mode(u"MovieCapture_NewFolder1"), CString(u"Active"));
    for (const char16_t* name :
         {u"MovieCapture_NewFolder2", u"MovieCapture_DeleteFolder", u"MovieCapture_MovieFolderListView",
          u"MovieCapture_MovieFolderListViewFrame", u"MovieCapture_MovieFolderListViewFrame2"}) {
        EXPECT_EQ(Mode(name), CString(u"InActive")) << Os::Utf16ToUtf8(name);
    }
    for (const char16_t* name :
         {u"MovieCapture_MovieChapterListView", u"MovieCapture_TotalTime", u"MovieEdit_ClipList"}) {
        EXPECT_EQ(Mode(name), CString(u"Full")) << Os::Utf16ToUtf8(name);
    }
    EXPECT_EQ(List(u"MovieCapture_MovieFolderListView")->GetElementCount(), 1);
    EXPECT_EQ(Mode(u"MovieCapture_TrashCan"), CString(u"Empty"));
    EXPECT_NE(m_page->GetPageTimer(), 0u);

    Command(u"CreateMovieFolder");
    EXPECT_EQ(Clips().GetMovieFolderCount(), 2);
    EXPECT_EQ(Mode(u"MovieCapture_NewFolder1"), CString(u"InActive"));
    EXPECT_EQ(Mode(u"MovieCapture_DeleteFolder"), CString(u"Active"));
    EXPECT_EQ(Mode(u"MovieCapture_MovieChapterListView"), CString(u"Short"));
    EXPECT_EQ(Mode(u"MovieCapture_TotalTime"), CString(u"Short"));
    EXPECT_TRUE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_NEW_FOLDER));

    // A name with line breaks is shown without them.
    Clips().SetMovieFolderName(1, LString(u"Day\r\nOne"));
    m_page->RefreshFolderList();
    EXPECT_EQ(List(u"MovieCapture_MovieFolderListView")->GetElement(1)->GetText(u"Name"), CString(u"DayOne"));

    // An empty folder goes; the last one does not.
    Command(u"DeleteMovieFolder");
    Pump();
    EXPECT_EQ(Clips().GetMovieFolderCount(), 1);
    EXPECT_EQ(List(u"MovieCapture_MovieFolderListView")->GetElementCount(), 1);

    while (Clips().GetMovieFolderCount() < 16) {
        ASSERT_TRUE(m_page->RunCommand(RlqUxMovieCapturePanel::ID_NEW_FOLDER));
    }
    EXPECT_EQ(List(u"MovieCapture_MovieFolderListView")->GetElementCount(), 16);
    EXPECT_FALSE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_NEW_FOLDER))
        << "the 17th cannot be made";
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-idle");
}

TEST_F(MovieCapturePageTest, ANewProjectsListsAreRebuiltOnThePagesThread) {
    Start();
    Enter();
    Command(u"CreateMovieFolder");
    ASSERT_EQ(Clips().GetMovieFolderCount(), 2);
    m_page->RefreshFolderList();
    ASSERT_EQ(m_page->GetFolderRefreshThread(), std::this_thread::get_id());
    // The result 9001 arrives on the notifying thread: the refresh waits for the page's loop.
    std::thread::id notifier;
    {
        LBurningCommandResult result{LCommandId(9001)};
        result.SetResult(COMMAND_RESULT_COMPLETED);
        std::thread thread([&] {
            notifier = std::this_thread::get_id();
            m_page->update(m_core, &result);
        });
        thread.join();
    }
    EXPECT_NE(m_page->GetFolderRefreshThread(), notifier);
    // The refresh the result posted runs before the core replaces the project: a refresh that came
    // while the core frees the old project's folders would read them.
    UiTestSession::Pump();
    EXPECT_EQ(m_page->GetFolderRefreshThread(), std::this_thread::get_id());
    // A new project of the core: the page's lists follow on its own loop.
    m_facade->GetProjectManagement()->NewProjectEmpty();
    ASSERT_TRUE(PumpUntil([&] { return List(u"MovieCapture_MovieFolderListView")->GetElementCount() != 2; }));
    EXPECT_EQ(m_page->GetFolderRefreshThread(), std::this_thread::get_id());
}

TEST_F(MovieCapturePageTest, WithoutACamcorderTheStartAndTheTransportAreOff) {
    Start();
    Enter();
    EXPECT_FALSE(Enabled(u"MovieCapture_Start_Capturing"));
    EXPECT_FALSE(Enabled(u"MovieCapture_RemoteControllerBase"));
    EXPECT_FALSE(Enabled(u"MovieCapture_RewindTapeCheck"));
    EXPECT_FALSE(Enabled(u"MovieCapture_SelectMovieQualityCombo"));
    EXPECT_FALSE(Visible(u"MovieCapture_CamIcon"));
    EXPECT_FALSE(Visible(u"MovieCapture_TimeCode"));
    ASSERT_NE(m_page->GetCamcorderMonitor(), nullptr);
    EXPECT_EQ(m_page->GetCamcorderMonitor()->GetStatusText(), Res(30011));
    auto* quality = dynamic_cast<CItemComboBox*>(Item(u"MovieCapture_SelectMovieQualityCombo"));
    ASSERT_NE(quality, nullptr);
    ASSERT_EQ(quality->GetStringNumber(), 4);
    const int rates[] = {9, 8, 6, 4};
    const int minutes[] = {50, 60, 90, 120};
    CString format = Res(30020);
    format.Replace(u"%s", u"%d");
    for (int i = 0; i < 4; ++i) {
        CString expected;
        expected.Format(format.GetString(), rates[i], minutes[i]);
        EXPECT_EQ(quality->GetString(i), expected) << i;
    }
    EXPECT_EQ(quality->GetSelectedIndex(), 1);
    EXPECT_EQ(m_page->GetBitRateList(), (std::vector<uint32_t>{9000000, 8000000, 6000000, 4000000}));
    EXPECT_FALSE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_START_CAPTURING));
    EXPECT_FALSE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_PLAY));
}

TEST_F(MovieCapturePageTest, CamcorderEventsSetThePagesStates) {
    Start();
    Enter();
    // 409: a camcorder of kind 0 is offered as one without transport control, until 410.
    Report(3, 409);
    EXPECT_TRUE(m_page->IsReadyWithoutKind());
    EXPECT_TRUE(Enabled(u"MovieCapture_Start_Capturing"));
    EXPECT_FALSE(Visible(u"MovieCapture_ImportMethodRadio"));
    EXPECT_TRUE(Checked(u"MovieCapture_InputAutoCapturingRadio"));
    Report(3, 410);
    EXPECT_FALSE(m_page->IsReadyWithoutKind());
    EXPECT_TRUE(Visible(u"MovieCapture_ImportMethodRadio"));
    EXPECT_FALSE(Enabled(u"MovieCapture_Start_Capturing"));

    Report(3, 409);
    Command(u"StartCapturing");
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Stop"));
    EXPECT_TRUE(m_page->IsCapturing());
    EXPECT_TRUE(Visible(u"MovieCaptureStopCaptureArea"));
    EXPECT_FALSE(Enabled(u"MovieCapturePage_SimpleMainArea"));
    EXPECT_TRUE(Visible(u"MovieCapture_RecordStateIcon"));
    EXPECT_FALSE(Visible(u"MovieCapture_StateIcon"));
    EXPECT_FALSE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_NEW_FOLDER)) << "idle commands are off";
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-capturing");

    // A fatal error is logged and ends capturing.
    const size_t before = LogText().size();
    Report(3, 107, 411006, COMMAND_RESULT_FAILED);
    EXPECT_NE(LogText().substr(before).find("Fatal error from DFK/COMMAND_VIDEO_CAPTURING\nErrorID=411006\n"),
              std::string::npos)
        << LogText().substr(before);
    EXPECT_FALSE(m_page->IsCapturing());
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Start"));
    EXPECT_FALSE(Visible(u"MovieCaptureStopCaptureArea"));

    Command(u"StartCapturing");
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Stop"));
    Report(3, 406);
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Start"));
    EXPECT_FALSE(m_page->IsCapturing());
    EXPECT_FALSE(m_page->IsReadyWithoutKind()) << "406 clears the flag";
}

TEST_F(MovieCapturePageTest, TheSimulatedTapeCamcorderPlaysAndAManualCaptureBecomesAChapter) {
    // A PAL unit, whose 3-second recording is 75 whole frames.
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(false);
    WithCamcorder(
        SimCamScript::SimCamUnit(SimCamScript::Persona::Dv).Pal().Mode(3).Blank(1).Recording(3).Blank(8));
    Start();
    Enter();
    ILCamcorderIntake* camcorder = m_facade->GetCamcorderIntake();
    ASSERT_NE(camcorder, nullptr);
    ASSERT_TRUE(
        PumpUntil([&] { return camcorder->HasDevice() && Enabled(u"MovieCapture_Start_Capturing"); }));
    EXPECT_EQ(camcorder->GetDeviceKind(), 1);
    EXPECT_EQ(camcorder->GetDeviceMode(), 2);
    EXPECT_EQ(m_page->GetCamcorderMonitor()->GetStatusText(), CString());
    EXPECT_TRUE(Visible(u"MovieCapture_TapeIcon"));
    // The page's timer shows the camcorder's time code as it reads it: none on the blank the tape
    // starts with.
    const auto timeCodeShown = [&](const std::string& expected) {
        return PumpUntil([&] {
            m_session.Advance(RlqUxMovieCapturePanel::kPageTimerMs);
            const std::string shown = U8(Item(u"MovieCapture_TimeCode")->GetText());
            return Visible(u"MovieCapture_TimeCode") && shown.substr(0, expected.size()) == expected;
        });
    };
    ASSERT_TRUE(timeCodeShown("--:--:--"));
    EXPECT_TRUE(Enabled(u"MovieCapture_RewindTapeCheck"));
    EXPECT_FALSE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_PLAY)) << "the automatic method";

    // Manual capture: the tape plays, the capture runs while it does and the page stops it.
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-playable");
    Command(u"ManualCapturing");
    dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_AutoCapturingRadio"))->SetCheck(FALSE);
    m_page->OnCaptureMethodChanged();
    EXPECT_TRUE(m_page->IsCommandEnabled(RlqUxMovieCapturePanel::ID_PLAY));
    EXPECT_TRUE(Visible(u"MovieCapture_RemoteControllerBase"));
    // A manual capture from the stopped tape plays it: a second of blank, the recording of 3 s, then
    // blank again, when the page stops the capture.
    Command(u"StartCapturing");
    EXPECT_EQ(Mode(u"MovieCapture_RemoteController_Play"), CString(u"Select"));
    EXPECT_TRUE(m_page->IsCapturing());
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Stop"));
    // In the recording the tape's own time code shows; after it, none again.
    ASSERT_TRUE(timeCodeShown(" 00:00:0"));
    ASSERT_TRUE(timeCodeShown("--:--:--"));
    Command(u"StopCapturing");
    ASSERT_TRUE(PumpUntil([&] { return !m_page->IsCapturing() && SelectedCuts() == 1; }));
    ASSERT_TRUE(
        PumpUntil([&] { return List(u"MovieCapture_MovieChapterListView")->GetElementCount() == 1; }));
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Start"));
    CItemListViewElement* chapter = List(u"MovieCapture_MovieChapterListView")->GetElement(0);
    EXPECT_EQ(U8(chapter->GetText(u"Name")), "00:00:03:00");
    CString total;
    total.Format(Res(30001).GetString(), 0, 0, 3, 0);
    EXPECT_EQ(U8(Item(u"MovieCapture_TotalTime")->GetText()), U8(total));
    ILStructCut* cut = Clips().GetSelectedMovieFolder()->GetStructCut(0);
    ASSERT_NE(cut, nullptr);
    ASSERT_GT(cut->GetMediaUnitCount(), 0u);
    ASSERT_NE(cut->GetMediaUnit(0)->GetMediaItem(), nullptr);
    const std::string file = Os::Utf16ToUtf8(cut->GetMediaUnit(0)->GetMediaItem()->GetPathName().Text());
    EXPECT_NE(MediaProbe::FirstVideo(file), std::string()) << file;
    ASSERT_TRUE(PumpUntil([&] { return m_page->GetPendingObservers().Size() == 0; })) << "the thumbnail came";

    // The transport: the tape plays on from the page.
    Command(u"RemoCon_Play");
    ASSERT_TRUE(PumpUntil([&] {
        m_session.Advance(RlqUxMovieCapturePanel::kPageTimerMs);
        m_page->UpdateCaptureControls();
        return Mode(u"MovieCapture_StateIcon") == CString(u"Play");
    }));
    EXPECT_EQ(Mode(u"MovieCapture_RemoteController_Play"), CString(u"Select"));
}

// Right after it was opened a unit may not know its transport state yet: a capture started then would
// play nothing, so the start stays off until the unit tells its state.
TEST_F(MovieCapturePageTest, TheStartWaitsForTheCamcordersFirstTransportState) {
    WithCamcorder(SimCamScript::SimCamUnit(SimCamScript::Persona::Dv).Mode(3).StateDelay(3000).Recording(3));
    Start();
    Enter();
    ILCamcorderIntake* camcorder = m_facade->GetCamcorderIntake();
    ASSERT_NE(camcorder, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return camcorder->HasDevice() && Visible(u"MovieCapture_TapeIcon"); }));
    ASSERT_EQ(camcorder->GetTransportState(), 0) << "the unit still knows no state";
    EXPECT_FALSE(Enabled(u"MovieCapture_Start_Capturing"));
    EXPECT_FALSE(Enabled(u"MovieCapture_RewindTapeCheck"));
    EXPECT_TRUE(Enabled(u"MovieCapture_RemoteControllerBase"));
    ASSERT_TRUE(PumpUntil([&] { return Enabled(u"MovieCapture_Start_Capturing"); }));
    EXPECT_EQ(camcorder->GetTransportState(), 3) << "stopped";
    EXPECT_TRUE(Enabled(u"MovieCapture_RewindTapeCheck"));
}

TEST_F(MovieCapturePageTest, TheChapterCommandsFollowTheSelectionAndRemovedChaptersFillTheTrash) {
    Start();
    Enter();
    // Three chapters of 45 NTSC frames (1.5015 s) each, 135 in all.
    AddChapters("dv_ntsc.avi", 3);
    CUxItemListView* chapters = List(u"MovieCapture_MovieChapterListView");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(U8(chapters->GetElement(i)->GetText(u"Name")), "00:00:01:16") << i;
    }
    CString total;
    total.Format(Res(30001).GetString(), 0, 0, 4, 16);
    EXPECT_EQ(U8(Item(u"MovieCapture_TotalTime")->GetText()), U8(total));
    ASSERT_TRUE(PumpUntil([&] { return m_page->GetPendingObservers().Size() == 0; }))
        << "the thumbnails came";

    using Page = RlqUxMovieCapturePanel;
    struct Case {
        std::initializer_list<int> selected;
        bool earlier, later, remove;
    };
    for (const Case& each :
         {Case{{0}, false, true, true}, Case{{1}, true, true, true}, Case{{2}, true, false, true},
          Case{{0, 1}, false, false, true}, Case{{}, false, false, false}}) {
        SelectChapters(each.selected);
        const std::string what = "selected " + std::to_string(each.selected.size());
        EXPECT_EQ(m_page->IsCommandEnabled(Page::ID_CHAPTER_EARLIER), each.earlier) << what;
        EXPECT_EQ(m_page->IsCommandEnabled(Page::ID_CHAPTER_LATER), each.later) << what;
        EXPECT_EQ(m_page->IsCommandEnabled(Page::ID_REMOVE_CHAPTERS), each.remove) << what;
        unsigned marked = 0;
        for (unsigned i = 0; i < SelectedCuts(); ++i) {
            marked += Clips().GetSelectedMovieFolder()->GetStructCut(i)->IsSelected() ? 1 : 0;
        }
        EXPECT_EQ(marked, each.selected.size()) << what << ": the model follows the list";
    }

    // The chapter menu: on the first of one selected chapter, with three folders.
    SelectChapters({0});
    m_page->CreateFolder();
    m_page->CreateFolder();
    Clips().SelectMovieFolder(0);
    m_page->RefreshFolderList();
    m_page->RefreshChapterList();
    std::vector<int32_t> others;
    std::set<UINT> greyed =
        m_page->ChapterMenuGreyed(List(u"MovieCapture_MovieChapterListView")->GetElement(0), others);
    EXPECT_EQ(greyed, (std::set<UINT>{Page::ID_CHAPTER_EARLIER}));
    EXPECT_EQ(others, (std::vector<int32_t>{1, 2})) << "the folders a chapter can move to";
    greyed = m_page->ChapterMenuGreyed(nullptr, others);
    EXPECT_EQ(greyed,
              (std::set<UINT>{Page::ID_GO_TO_EDITING, Page::ID_CHAPTER_EARLIER, Page::ID_CHAPTER_LATER,
                              Page::ID_MOVE_TO_FOLDER, Page::ID_REMOVE_CHAPTERS}))
        << "on empty space; select-all stays while the folder has chapters";
    // The menu as shown on the first chapter: its rows' greying, the folders' sub-menu; Escape closes it.
    std::map<UINT, bool> rows;
    {
        UiScript script(m_session);
        script
            .Call([&] {
                m_page->ShowChapterContextMenu(List(u"MovieCapture_MovieChapterListView")->GetElement(0));
            })
            .Call([&] { rows = ShownMenuRows("MovieCapturePage-chapter-menu"); })
            .Key(VK_ESCAPE)
            .Call([] {});
        script.Run();
    }
    EXPECT_TRUE(rows.at(Page::ID_CHAPTER_EARLIER)) << "greyed";
    for (UINT id : {Page::ID_CHAPTER_LATER, Page::ID_REMOVE_CHAPTERS, Page::ID_GO_TO_EDITING,
                    Page::ID_SELECT_ALL_CHAPTERS}) {
        EXPECT_FALSE(rows.at(id)) << id;
    }
    EXPECT_EQ(rows.count(Page::ID_MOVE_TO_FOLDER), 0u) << "the row became the folders' sub-menu";

    // Moving the first chapter later, then removing the middle one: the trash fills.
    const ILStructCut* first = Clips().GetSelectedMovieFolder()->GetStructCut(0);
    ASSERT_TRUE(m_page->RunCommand(Page::ID_CHAPTER_LATER));
    EXPECT_EQ(Clips().GetSelectedMovieFolder()->GetStructCut(1), first);
    EXPECT_EQ(Mode(u"MovieCapture_TrashCan"), CString(u"Empty"));
    SelectChapters({1});
    ASSERT_TRUE(m_page->RunCommand(Page::ID_REMOVE_CHAPTERS));
    EXPECT_EQ(SelectedCuts(), 2u);
    EXPECT_EQ(List(u"MovieCapture_MovieChapterListView")->GetElementCount(), 2);
    ASSERT_TRUE(PumpUntil([&] { return Mode(u"MovieCapture_TrashCan") == CString(u"Full"); }));
    total.Format(Res(30001).GetString(), 0, 0, 3, 1);
    EXPECT_EQ(U8(Item(u"MovieCapture_TotalTime")->GetText()), U8(total));
    ASSERT_TRUE(PumpUntil([&] { return m_page->GetPendingObservers().Size() == 0; }));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-chapters");
    // The trash-can menu: emptying is offered now that the trash holds a chapter.
    {
        UiScript script(m_session);
        script
            .Call(
                [&] { m_page->OnCommand(CUxCommand(u"MovieCapture", u"TrashCanContextMenu", u"", u"", 0)); })
            .Call([&] { rows = ShownMenuRows("MovieCapturePage-trash-menu"); })
            .Key(VK_ESCAPE)
            .Call([] {});
        script.Run();
    }
    EXPECT_FALSE(rows.at(Page::ID_EMPTY_MOVIE_TRASH));
    EXPECT_FALSE(rows.at(Page::ID_SHOW_TRASH));
}

TEST_F(MovieCapturePageTest, TheTrashCanOpensItsDialogAndARestoredChapterComesBack) {
    Start();
    Enter();
    AddChapters("dv_ntsc.avi", 2);
    SelectChapters({0});
    ASSERT_TRUE(m_page->RunCommand(RlqUxMovieCapturePanel::ID_REMOVE_CHAPTERS));
    ASSERT_TRUE(PumpUntil([&] { return Mode(u"MovieCapture_TrashCan") == CString(u"Full"); }));
    CUxItemListView* chapters = List(u"MovieCapture_MovieChapterListView");
    ASSERT_EQ(chapters->GetElementCount(), 1);
    CItemListViewElement* shown = chapters->GetElement(0);

    // Closed without a change: the chapter list is not rebuilt.
    {
        UiScript script(m_session);
        script.Call([&] { Command(u"TrashCanClicked"); })
            .Call([&] {
                auto* dialog = dynamic_cast<DlgVideoTrashCan*>(CWnd::FromHandlePermanent(GetActiveWindow()));
                ASSERT_NE(dialog, nullptr) << "the chapter trash is open";
                ASSERT_EQ(dialog->FindListView()->GetElementCount(), 1);
                dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
            })
            .Call([] {})
            .Run();
    }
    EXPECT_EQ(chapters->GetElement(0), shown) << "the same elements";

    // From the trash-can menu's row, the chapter is restored: the list shows both, the can is empty.
    {
        UiScript script(m_session);
        script.Call([&] { m_page->RunCommand(RlqUxMovieCapturePanel::ID_SHOW_TRASH); })
            .Call([&] {
                auto* dialog = dynamic_cast<DlgVideoTrashCan*>(CWnd::FromHandlePermanent(GetActiveWindow()));
                ASSERT_NE(dialog, nullptr);
                ASSERT_TRUE(PumpUntil([&] { return dialog->GetPendingCount() == 0; }));
                dialog->FindListView()->SetElementSelect(0, TRUE);
                dialog->SendMessage(DlgTrashCanBase::WM_SELECTION_CHANGED, 0, 0);
                PagesTesting::WriteSnapshot(m_session, dialog->m_hWnd, "MovieCapturePage-trash-dialog");
                dialog->PostMessage(WM_COMMAND, DlgTrashCanBase::IDC_RESTORE, 0);
            })
            .AnswerBox(IDYES)
            .Call([] {})
            .Run();
    }
    ASSERT_TRUE(PumpUntil([&] { return chapters->GetElementCount() == 2; }));
    EXPECT_EQ(SelectedCuts(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return Mode(u"MovieCapture_TrashCan") == CString(u"Empty"); }));
}

TEST_F(MovieCapturePageTest, FilesDroppedOnTheChapterListBecomeChaptersAndCapsulesGoToTheImport) {
    ASSERT_TRUE(AfxOleInit());
    Start();
    Enter();
    RlqUxMovieEditChapterListView* chapters =
        dynamic_cast<RlqUxMovieEditChapterListView*>(List(u"MovieCapture_MovieChapterListView"));
    ASSERT_NE(chapters, nullptr) << "the page's chapter list is the movie pages' own";
    EXPECT_FALSE(chapters->IsCombineVisible()) << "nothing is combined on this page";
    // A movie with a text file: the movie becomes a chapter, the text file nothing.
    const std::string text = m_folder + "/notes.txt";
    TestSupport::WriteFileBytes(text, "not a movie");
    {
        COleDataSource source;
        source.CacheGlobalData(
            CLIPFORMAT(CF_HDROP),
            CreateDropFiles(
                {Os::FromNativePath(text), Os::FromNativePath(MediaFixtures::FixturePath("dv_ntsc.avi"))}));
        COleDataObject data;
        data.Attach(static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)), FALSE);
        ASSERT_EQ(chapters->OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 40)), 1);
    }
    // The list's scene command reaches the page, which posts 1536 to its window.
    ASSERT_TRUE(PumpUntil([&] { return SelectedCuts() == 1 && chapters->GetElementCount() == 1; }));
    EXPECT_EQ(U8(chapters->GetElement(0)->GetText(u"Name")), "00:00:01:16");

    // Capsules dropped (1537) go to the recorder's import under its progress dialog.
    std::vector<UiBoxInfo> boxes;
    {
        UiScript script(m_session);
        script
            .Call([&] {
                COleDataSource source;
                const uint32_t words[] = {2, 0, 7, 0, 8, 0};
                HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(words));
                std::memcpy(GlobalLock(block), words, sizeof(words));
                GlobalUnlock(block);
                source.CacheGlobalData(chapters->GetCapsuleFormat(CapsuleDropKind::Multi), block);
                COleDataObject data;
                data.Attach(static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject)), FALSE);
                EXPECT_EQ(chapters->OnDrop(&data, DROPEFFECT_COPY, CPoint(5, 40)), 1);
            })
            // No recorder holds them: the import under its progress dialog reports each one's failure.
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .Call([] {})
            .Run();
    }
    EXPECT_EQ(chapters->GetDroppedCapsules(), (std::vector<uint32_t>{7, 8}));
    ASSERT_FALSE(boxes.empty());
    for (const UiBoxInfo& box : boxes) {
        EXPECT_EQ(box.text, Res(45082).Str()) << "the recorder's import ran and failed";
    }
    EXPECT_EQ(SelectedCuts(), 1u);
}

TEST_F(MovieCapturePageTest, PickedItemsFillTheFreeFoldersAndTheRefusedAreNamed) {
    Start(false, true);
    Enter();
    AddChapters("dv_ntsc.avi", 1);
    while (Clips().GetMovieFolderCount() < Clips().GetMaxMovieFolderCount()) {
        m_page->CreateFolder();
    }
    const int32_t maximum = Clips().GetMaxMovieFolderCount();
    ASSERT_EQ(maximum, 16);
    Clips().SelectMovieFolder(maximum - 1);
    m_page->RefreshFolderList();
    ASSERT_EQ(SelectedCuts(), 0u);
    EXPECT_EQ(m_page->FreeMovieFolders(), 1) << "only the selected empty folder";

    // A local movie, a network recorder's file without its companion, and six recorder capsules.
    ScriptedItems items;
    ScriptedItems::Item local;
    local.treePath = u"expl:///C:/Movies/clip.avi";
    local.needsDownload = false;
    local.properties[-3] = {u"clip"};
    local.properties[500] = {MediaFixtures::FixturePath16("dv_ntsc.avi")};
    items.items.push_back(local);
    ScriptedItems::Item recorder = local;
    recorder.treePath = u"nvrc://recorder//1";
    recorder.properties[516] = {u""};
    items.items.push_back(recorder);
    for (int i = 1; i <= 6; ++i) {
        ScriptedItems::Item capsule;
        capsule.treePath = u"hb:///capsules/" + Os::Utf8ToUtf16(std::to_string(i));
        capsule.needsDownload = false;
        capsule.properties[-3] = {u"Show " + Os::Utf8ToUtf16(std::to_string(i))};
        capsule.properties[-1] = {Os::Utf8ToUtf16(std::to_string(40 + i))};
        items.items.push_back(capsule);
    }
    PickerTestPage::chosen = &items;
    PickerTestPage::ok = true;
    std::vector<UiBoxInfo> boxes;
    {
        UiScript script(m_session);
        script.Call([&] { m_page->ImportPickedMedia(); })
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            // The one capsule taken goes to the recorder's import, which finds no recorder.
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .Call([] {})
            .Run();
    }
    ASSERT_EQ(boxes.size(), 2u);
    CString expected;
    expected.Format(Res(46000).GetString(), 16);
    CString more;
    more.Format(Res(46001).GetString(), 2);
    expected += u"\n\n\"Show 2\"\n\"Show 3\"\n\"Show 4\"\n";
    expected += more;
    EXPECT_EQ(CopyText(boxes[0].text), U8(expected)) << "five refused: three named, two counted";
    EXPECT_EQ(boxes[1].text, Res(45082).Str());
    // The local movie needs no free folder: it is a chapter of the selected one.
    ASSERT_TRUE(PumpUntil([&] { return SelectedCuts() == 1; }));
    EXPECT_EQ(Clips().GetMovieFolderCount(), maximum);
    EXPECT_EQ(PickerTestPage::windows, 1);
    EXPECT_EQ(PickerTestPage::title, Res(1310)) << "the movie picker";

    // Cancel in the picker: the choice of media still ends and the editing goes on. The core's start
    // of the choice (its event 801) is what opens the picker.
    PickerTestPage::ok = false;
    m_facade->StartChoosingMedia();
    ASSERT_TRUE(PumpUntil([] { return PickerTestPage::windows == 2; }));
    Pump();
    EXPECT_EQ(PickerTestPage::windows, 2);
    EXPECT_TRUE(Enabled(u"MovieCapture_ImportFromFileButton"));
    PickerTestPage::chosen = nullptr;
}

TEST_F(MovieCapturePageTest, TheImportButtonsMoviePickedInThePickersWindowReachesTheImport) {
    // C: holds a folder with one movie and a text file; the picker opens there (its last path).
    const std::string drive = TestSupport::MakeScratchFolder("capture-picker-c");
    std::filesystem::create_directories(drive + "/Movies");
    std::filesystem::copy_file(MediaFixtures::FixturePath("dv_ntsc.avi"), drive + "/Movies/clip.avi");
    TestSupport::WriteFileBytes(drive + "/Movies/notes.txt", "not a movie");
    std::vector<Os::DriveEntry> drives = {Os::DriveEntry(
        u'C', Os::Utf8ToUtf16(drive), Os::DriveEntry::Kind::Fixed, u"/dev/sda1", 0x1234, u"SYSTEM")};
    Os::SetTestDriveTable(&drives);
    QavePropRegistryUtils().SaveLastPath(QavePropRegistryUtils::Movie, CString(u"file:///C:/Movies/"));
    Start();
    Enter();
    const CString title = Res(1310);
    // The user chooses everything the picker offers there (Ctrl+A) and opens the choice (Enter), a
    // round each time the picker's loop is idle until the folder has been read and the picker ends;
    // the picked movie then becomes a chapter. (A question to convert it would say the import did not
    // read the file the picker named: the user declines it.)
    UiScript script(m_session);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool shown = false;
    std::vector<std::string> offered;
    std::function<void()> round = [&] {
        if (std::chrono::steady_clock::now() > end) {
            return;
        }
        const HWND dialog = FindWindowW(nullptr, title.GetString());
        if (!dialog) {
            if (shown && SelectedCuts() == 1) {
                return;
            }
            const HWND active = GetActiveWindow();
            const HWND files = active ? GetDlgItem(active, DlgFileTranscode::kFileList) : HWND();
            if (files) {
                const int count = static_cast<int>(SendMessageW(files, LB_GETCOUNT, 0, 0));
                for (int i = 0; i < count; ++i) {
                    char16_t text[260] = {};
                    SendMessageW(files, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                    offered.push_back(Os::Utf16ToUtf8(text));
                }
                PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            script.Advance(100).Call(round);
            return;
        }
        shown = true;
        HWND list{};
        EnumChildWindows(
            dialog,
            [](HWND child, LPARAM data) -> BOOL {
                char16_t text[64] = {};
                GetWindowTextW(child, text, 63);
                if (std::u16string(text) == u"Image Render Window") {
                    *reinterpret_cast<HWND*>(data) = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&list));
        if (list) {
            SetFocus(list);
            INPUT keys[6] = {};
            const WORD codes[6] = {VK_CONTROL, 'A', 'A', VK_CONTROL, VK_RETURN, VK_RETURN};
            for (int i = 0; i < 6; ++i) {
                keys[i].type = INPUT_KEYBOARD;
                keys[i].ki.wVk = codes[i];
                keys[i].ki.dwFlags = (i == 2 || i == 3 || i == 5) ? DWORD{KEYEVENTF_KEYUP} : DWORD{0};
            }
            SendInput(6, keys, sizeof(INPUT));
        }
        script.Advance(100).Call(round);
    };
    script.Call(round);
    script.Run([&] { m_page->ImportPickedMedia(); });
    EXPECT_TRUE(shown) << "the picker's own window opened over the page";
    EXPECT_EQ(offered, std::vector<std::string>()) << "no conversion asked of the movie picked";
    ASSERT_TRUE(PumpUntil([&] { return SelectedCuts() == 1; })) << "the movie picked, not the text file";
    ILStructCut* chapter = Clips().GetSelectedMovieFolder()->GetStructCut(0);
    ASSERT_NE(chapter, nullptr);
    ASSERT_GT(chapter->GetMediaUnitCount(), 0u);
    ASSERT_NE(chapter->GetMediaUnit(0)->GetMediaItem(), nullptr);
    EXPECT_EQ(Os::Utf16ToUtf8(chapter->GetMediaUnit(0)->GetMediaItem()->GetPathName().Text()),
              drive + "/Movies/clip.avi")
        << "the chapter's movie is the file on disk the picker named";
    CString last;
    EXPECT_TRUE(QavePropRegistryUtils().LoadLastPath(QavePropRegistryUtils::Movie, last));
    EXPECT_EQ(U8(last), "expl:///sn:Computer/C:/Movies/");
    EXPECT_TRUE(Enabled(u"MovieCapture_ImportFromFileButton")) << "the choice of media has ended";
}

TEST_F(MovieCapturePageTest, AMediaServerItemsPasswordReachesNoLogOrFile) {
    Start(false, true);
    Enter();
    ScriptedItems items;
    ScriptedItems::Item locked;
    locked.treePath = u"qs://server//locked";
    locked.properties[-3] = {u"Locked movie"};
    locked.properties[-1] = {u"obj/7"};
    locked.properties[500] = {u"http://127.0.0.1:9/locked.mpg"};
    locked.properties[3201] = {u"pa55-Wyrm"};
    locked.properties[297] = {u"video/x-mp2t"};
    locked.properties[401] = {u"0:01:02.500"};
    items.items.push_back(locked);
    PickerTestPage::chosen = &items;
    PickerTestPage::ok = true;
    std::vector<UiBoxInfo> boxes;
    {
        UiScript script(m_session);
        script
            .Call([&] { m_page->ImportPickedMedia(); })
            // The server is not there: the download under its progress dialog fails.
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .Call([] {})
            .Run();
    }
    PickerTestPage::chosen = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text == Res(45082).Str() || boxes[0].text == Res(45081).Str())
        << CopyText(boxes[0].text);
    EXPECT_EQ(LogText().find("pa55-Wyrm"), std::string::npos);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::getenv("VELMORA_REGISTRY_DIR"))) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(PagesTesting::ReadText(entry.path().string()).find("pa55-Wyrm"), std::string::npos)
                << entry.path();
        }
    }
}

TEST_F(MovieCapturePageTest, MediaServerMoviesOfAGroupAreCopiedIntoOneFolderAtTheirChapterTimes) {
    Start(false, true);
    Enter();
    const std::string bytes = PagesTesting::ReadText(MediaFixtures::FixturePath("dv_ntsc.avi"));
    ScriptedItems items;
    for (int i = 1; i <= 3; ++i) {
        ScriptedItems::Item movie;
        movie.treePath = u"qs://server//movie" + Os::Utf8ToUtf16(std::to_string(i));
        movie.properties[-3] = {u"Trip part " + Os::Utf8ToUtf16(std::to_string(i))};
        movie.properties[297] = {u"video/mpeg"};
        movie.properties[131] = {i < 3 ? u"Trip" : u"TRIP"};
        movie.properties[501] = {u"Trip " + Os::Utf8ToUtf16(std::to_string(i))};
        movie.bytes = bytes;
        items.items.push_back(movie);
    }
    // The first movie is five seconds long with a chapter from 2.5 s on.
    items.items[0].bytes = PagesTesting::ReadText(DvClip(150));
    items.items[0].properties[11222] = {u"0", u"2500"};
    // Another group, when no folder is free but the selected one.
    ScriptedItems::Item other = items.items[2];
    other.properties[-3] = {u"Birthday"};
    other.properties[131] = {u"Birthday"};
    items.items.push_back(other);
    PickerTestPage::chosen = &items;
    PickerTestPage::ok = true;
    while (Clips().GetMovieFolderCount() < Clips().GetMaxMovieFolderCount()) {
        m_page->CreateFolder();
    }
    Clips().SelectMovieFolder(0);
    m_page->RefreshFolderList();
    ASSERT_EQ(m_page->FreeMovieFolders(), 1);
    std::vector<UiBoxInfo> boxes;
    {
        UiScript script(m_session);
        script.Call([&] { m_page->RunCommand(RlqUxMovieCapturePanel::ID_IMPORT_FROM_MEDIA_SERVER); })
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .Call([] {})
            .Run();
    }
    items.Join();
    ASSERT_EQ(boxes.size(), 1u);
    CString refused = RlqUxMovieCapturePanel::RefusedText(16, {CString(u"Birthday")});
    EXPECT_EQ(boxes[0].text, refused.Str());
    EXPECT_EQ(PickerTestPage::copies, 1);
    EXPECT_EQ(PickerTestPage::title, Res(1318)) << "the media-server picker";
    ASSERT_EQ(items.targets.size(), 3u) << "the group's three movies";
    for (const std::string& target : items.targets) {
        EXPECT_EQ(std::filesystem::path(target).filename().string().substr(0, 3), "Rlq") << target;
        EXPECT_EQ(std::filesystem::path(target).extension().string(), ".mpg") << target;
    }
    // The first movie became two chapters at its chapter time, the others one each.
    ASSERT_TRUE(PumpUntil([&] { return SelectedCuts() == 4; })) << SelectedCuts();
    EXPECT_EQ(Clips().GetMovieFolderCount(), 16) << "one folder for the group";
    ILStructCutList* folder = Clips().GetSelectedMovieFolder();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(CopyText(folder->GetCutListName().Text()), "Trip 1");
    EXPECT_NEAR(folder->GetStructCut(0)->GetDuration().GetMilliSec(), 2500, 40);
    EXPECT_NEAR(folder->GetStructCut(1)->GetDuration().GetMilliSec(), 2500, 40);
    ASSERT_TRUE(PumpUntil([&] {
        return List(u"MovieCapture_MovieChapterListView")->GetElementCount() == 4 &&
               m_page->GetPendingObservers().Size() == 0;
    }));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-server-import");
    EXPECT_EQ(m_page->gaugeSuspended, 0);
    PickerTestPage::chosen = nullptr;
}

TEST_F(MovieCapturePageTest, AnAutomaticCaptureAtTheFolderLimitShowsItsMessageAndStartsNothing) {
    WithCamcorder(SimCamScript::SimCamUnit(SimCamScript::Persona::Dv).Mode(3).Recording(3));
    Start();
    Enter();
    ILCamcorderIntake* camcorder = m_facade->GetCamcorderIntake();
    ASSERT_TRUE(
        PumpUntil([&] { return camcorder->HasDevice() && Enabled(u"MovieCapture_Start_Capturing"); }));
    AddChapters("dv_ntsc.avi", 1);
    while (Clips().GetMovieFolderCount() < 12) {
        m_page->CreateFolder();
    }
    Clips().SelectMovieFolder(0);
    m_page->RefreshFolderList();
    ASSERT_TRUE(Checked(u"MovieCapture_AutoCapturingRadio"));
    std::vector<UiBoxInfo> boxes;
    UiScript script(m_session);
    script.Call([&] { Command(u"StartCapturing"); })
        .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
        .Run();
    ASSERT_EQ(boxes.size(), 1u);
    CString limit;
    limit.Format(Res(45027).GetString(), static_cast<int>(Clips().GetMaxMovieFolderCount()));
    EXPECT_EQ(boxes[0].text, std::u16string(limit.GetString()));
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Start"));
    EXPECT_FALSE(m_page->IsCapturing());
    EXPECT_NE(camcorder->GetTransportState(), 1) << "the tape does not play";
}

TEST_F(MovieCapturePageTest, OneAnalogDeviceHidesItsListAndTheRecordingLengthFitsTheDisc) {
    WithTuner({{"TV 1", 0x21, 1}});
    Start();
    Enter();
    OpenAnalogDevice();
    ASSERT_TRUE(PumpUntil([&] { return Visible(u"MovieCapture_InputAnalogRadio"); }));
    EXPECT_TRUE(Visible(u"MovieCapture_Analog_Illust"));
    ChooseAnalog();
    EXPECT_FALSE(Visible(u"MovieCapture_AnalogDeviceCombo")) << "one device: nothing to choose";
    EXPECT_TRUE(Visible(u"MovieCapture_VideoCaptureWindowForAnalog"));
    EXPECT_FALSE(Visible(u"MovieCapture_VideoCaptureWindow"));
    EXPECT_FALSE(Visible(u"MovieCapture_TimeCode"));
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"StartAnalogAuto"));
    EXPECT_TRUE(Enabled(u"MovieCapture_Start_Capturing"));
    EXPECT_TRUE(Visible(u"MovieCapture_TapeLengthSpin")) << "the automatic method records a set length";
    // The tuner's bit rates with the minutes that fit, once its open result came.
    ASSERT_TRUE(PumpUntil([&] {
        m_page->UpdateCaptureControls();
        return !m_page->GetBitRateList().empty();
    }));
    EXPECT_EQ(m_page->GetBitRateList(), (std::vector<uint32_t>{8000000, 7000000}));
    auto* quality = dynamic_cast<CItemComboBox*>(Item(u"MovieCapture_SelectMovieQualityCombo"));
    ASSERT_EQ(quality->GetStringNumber(), 2);
    CString format = Res(30020);
    format.Replace(u"%s", u"%d");
    CString entry;
    entry.Format(format.GetString(), 7, 60);
    EXPECT_EQ(quality->GetString(1), entry);

    // The best fit of the tuner's rates is 60 minutes (7 Mbit/s): a spin of 90 comes down to it.
    auto* spin = dynamic_cast<CUxItemSpinBox*>(Item(u"MovieCapture_TapeLengthSpin"));
    spin->SetRange(1, 120);
    spin->SetValue(90);
    m_page->UpdateRecordingLength();
    EXPECT_EQ(spin->GetValue(), 60);
    // The range is 1 to 60.
    spin->SetValue(200);
    EXPECT_EQ(spin->GetValue(), 60);
    spin->SetValue(0);
    EXPECT_EQ(spin->GetValue(), 1);
    CString minutes;
    minutes.Format(Res(50214).GetString(), 60);
    ASSERT_FALSE(minutes.IsEmpty());
    EXPECT_EQ(Item(u"MovieCapture_TapeLengthMinText")->GetText(), minutes);

    Command(u"ManualCapturing");
    dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_AutoCapturingRadio"))->SetCheck(FALSE);
    m_page->OnCaptureMethodChanged();
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"StartAnalogManual"));
    EXPECT_FALSE(Visible(u"MovieCapture_TapeLengthSpin"));
}

TEST_F(MovieCapturePageTest, TheThirdOfThreeDevicesStaysChosenWhenTheListIsRefilled) {
    const std::string log = m_folder + "/simtv-calls.log";
    WithTuner({{"TV 1", 0x21, 1}, {"VIDEO 1", 0x22}, {"VIDEO 2", 0x24}}, log);
    Start();
    Enter();
    OpenAnalogDevice();
    ASSERT_TRUE(PumpUntil([&] { return Visible(u"MovieCapture_InputAnalogRadio"); }));
    ChooseAnalog();
    EXPECT_TRUE(Visible(u"MovieCapture_AnalogDeviceCombo")) << "more than one device: a list to choose from";
    auto* devices = dynamic_cast<CItemComboBox*>(Item(u"MovieCapture_AnalogDeviceCombo"));
    ASSERT_EQ(devices->GetStringNumber(), 3);
    ASSERT_TRUE(PumpUntil([&] { return !Item(u"MovieCapture_TapeLengthMinText")->GetText().IsEmpty(); }));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-analog");
    EXPECT_EQ(U8(devices->GetString(2)), "VIDEO 2");
    devices->SelectString(2);
    Command(u"AnalogDeviceComboSelectChanged");
    EXPECT_TRUE(m_page->IsSecondAnalogDeviceChosen());
    const auto opened = [&] {
        const std::string calls = PagesTesting::ReadText(log);
        size_t count = 0;
        for (size_t at = calls.find("OpenObject"); at != std::string::npos;
             at = calls.find("OpenObject", at + 1)) {
            ++count;
        }
        return count;
    };
    const size_t before = opened();
    // The devices change: the list is filled again, entry 1 chosen, and no device selected anew.
    Report(4, 425);
    EXPECT_EQ(devices->GetSelectedIndex(), 1);
    EXPECT_EQ(opened(), before) << PagesTesting::ReadText(log);
}

TEST_F(MovieCapturePageTest, AnalogEventsShowTheRecordingsTimeAndLogTheFatalErrors) {
    Start();
    Enter();
    ChooseAnalog();
    // 2137: the device is getting ready; 2135: the recording runs.
    Report(4, 431);
    EXPECT_FALSE(Enabled(u"MovieCapture_Start_Capturing"));
    Report(4, 430);
    EXPECT_EQ(Mode(u"MovieCapture_Start_Capturing"), CString(u"Stop"));
    EXPECT_TRUE(Enabled(u"MovieCapture_Start_Capturing"));
    EXPECT_TRUE(Visible(u"MovieCapture_TimeCode"));
    EXPECT_EQ(U8(Item(u"MovieCapture_TimeCode")->GetText()), "00:00:00");
    m_session.Advance(3725000);
    ASSERT_TRUE(PumpUntil([&] { return U8(Item(u"MovieCapture_TimeCode")->GetText()) == "01:02:05"; }))
        << U8(Item(u"MovieCapture_TimeCode")->GetText());
    EXPECT_EQ(U8(RlqUxMovieCapturePanel::ElapsedText(59999)), "00:00:59");

    // The platform's codes 413001 and 413002 end the recording without a log line; others are logged.
    struct Case {
        int error;
        bool logged;
    };
    for (const Case& each : {Case{413001, false}, Case{413002, false}, Case{413006, true}}) {
        SCOPED_TRACE(each.error);
        m_page->SetCapturingMode(true);
        const size_t before = LogText().size();
        Report(4, 107, each.error, COMMAND_RESULT_FAILED);
        const std::string line =
            "Fatal error from DFK/COMMAND_ANALOG_CAPTURING\nErrorID=" + std::to_string(each.error);
        EXPECT_EQ(LogText().substr(before).find(line) != std::string::npos, each.logged)
            << LogText().substr(before);
        EXPECT_FALSE(m_page->IsCapturing());
        EXPECT_FALSE(Visible(u"MovieCapture_TimeCode"));
    }
}

TEST_F(MovieCapturePageTest, AFiveSecondTunerRecordingBecomesAChapterOfMpeg2) {
    WithTuner({{"TV 1", 0x21, 1}});
    Start();
    Enter();
    ASSERT_NO_FATAL_FAILURE(StartManualTunerRecording());
    // A later state update keeps the elapsed time in view.
    m_page->UpdateCaptureControls();
    EXPECT_TRUE(Visible(u"MovieCapture_TimeCode"));
    EXPECT_TRUE(Visible(u"MovieCapture_RecordStateIcon"));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-recording");
    // Five seconds of the process clock, each waited for on the page's time.
    for (int second = 1; second <= 5; ++second) {
        m_session.Advance(1000);
        const std::string expected = "00:00:0" + std::to_string(second);
        ASSERT_TRUE(PumpUntil([&] { return U8(Item(u"MovieCapture_TimeCode")->GetText()) == expected; }));
    }
    // The tuner delivers on the os clock: the recording holds a second of the stream before it stops.
    ASSERT_TRUE(PumpUntil([&] { return RecordedBytes() >= 1000000; })) << RecordedBytes();
    // Meanwhile the tuner's renderer draws the stream's picture (its colour bars) into the page's
    // analog monitor on the page's thread, and again after the page painted itself whole: most of the
    // monitor's middle row is in strong colours.
    CaptureMonitorWnd* monitor = m_page->GetAnalogMonitor();
    ASSERT_NE(monitor, nullptr);
    const auto showsThePicture = [&] {
        RECT client{};
        ::Velmora::GetClientRect(monitor->m_hWnd, &client);
        HDC dc = ::Velmora::GetDC(monitor->m_hWnd);
        int samples = 0;
        int coloured = 0;
        for (LONG x = client.left + 4; x < client.right; x += 8, ++samples) {
            const COLORREF c = ::Velmora::GetPixel(dc, x, (client.top + client.bottom) / 2);
            const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
            const int low = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
            coloured += high - low > 150 ? 1 : 0;
        }
        ::Velmora::ReleaseDC(monitor->m_hWnd, dc);
        return samples > 0 && coloured * 2 > samples;
    };
    ASSERT_TRUE(PumpUntil(showsThePicture)) << "the stream's picture in the monitor";
    PagesTesting::PaintNow(m_host.m_hWnd);
    ASSERT_TRUE(PumpUntil(showsThePicture)) << "the picture again after the page painted itself";
    PagesTesting::WriteShownSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-tuner-preview");
    Command(u"StopCapturing");
    ASSERT_TRUE(PumpUntil([&] {
        m_session.Advance(100);
        return !m_page->IsCapturing() && SelectedCuts() == 1 &&
               List(u"MovieCapture_MovieChapterListView")->GetElementCount() == 1;
    }));
    ILStructCut* cut = Clips().GetSelectedMovieFolder()->GetStructCut(0);
    ASSERT_NE(cut, nullptr);
    ASSERT_GT(cut->GetMediaUnitCount(), 0u);
    const std::string file = Os::Utf16ToUtf8(cut->GetMediaUnit(0)->GetMediaItem()->GetPathName().Text());
    EXPECT_NE(MediaProbe::FirstVideo(file).find("mpeg2video 720x480"), std::string::npos)
        << file << ": " << MediaProbe::FirstVideo(file);
}

TEST_F(MovieCapturePageTest, ANetworkRecordingPickedBecomesAMovieWithItsChaptersAndTheBilingualMark) {
    // The network recorder's recording: the 50-s TV stream and its bookmark side file, two segments
    // around the commercial and dual-mono sound from the middle on.
    const std::string movie = m_folder + "/show.mpg";
    std::filesystem::copy_file(MediaFixtures::FixturePath("cue_tv_50s.mpg"), movie);
    const std::string bookmarks = m_folder + "/show.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmarks, 50050, {{0, 20020}, {35020, 50050}},
                                                   {{0, 0x02}, {25025, 0x08}}));
    Start(false, true, true);
    Enter();
    ScriptedItems items;
    ScriptedItems::Item recording;
    recording.treePath = u"nvrc://recorder//1";
    recording.needsDownload = false;
    recording.properties[-3] = {u"Evening show"};
    recording.properties[500] = {Os::Utf8ToUtf16(movie)};
    recording.properties[516] = {Os::Utf8ToUtf16(bookmarks)};
    items.items.push_back(recording);
    PickerTestPage::chosen = &items;
    PickerTestPage::ok = true;
    // The page's empty folder takes it (a new folder is made only when the last one holds movies).
    ILStructCutList* made = nullptr;
    const auto imported = [&] {
        made = Clips().GetMovieFolder(Clips().GetMovieFolderCount() - 1);
        return made != nullptr && made->GetCutCount() > 0;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    {
        UiScript script(m_session);
        script.Call([&] { m_page->ImportPickedMedia(); })
            .CallWhen(
                [&] {
                    if (CurrentUiLoops().size() > 1) {
                        return true;
                    }
                    m_session.Advance(100);
                    return imported() || std::chrono::steady_clock::now() > end;
                },
                [&] {
                    if (CurrentUiLoops().size() > 1) {
                        script.AnswerBox(IDOK, [](const UiBoxInfo& box) {
                            ADD_FAILURE() << "a box: " << Os::Utf16ToUtf8(box.text);
                        });
                    }
                })
            .Run();
    }
    PickerTestPage::chosen = nullptr;
    ASSERT_TRUE(imported()) << "the recording became a movie";
    EXPECT_EQ(U8(CString(made->GetCutListName().Text().c_str())), "Evening show");
    // The chapters start at 0 and at the segment boundaries; half the movie in dual mono marks it
    // bilingual.
    const long long expected[] = {0, 20020, 35020};
    ASSERT_EQ(made->GetCutCount(), std::size(expected));
    for (unsigned i = 0; i < made->GetCutCount(); ++i) {
        ILStructCut* cut = made->GetStructCut(i);
        ASSERT_GT(cut->GetMediaUnitCount(), 0u);
        // On the picture there (a frame is 33 ms).
        EXPECT_NEAR(cut->GetMediaUnit(0)->GetMediaItem()->GetSpan().GetInPoint().GetMilliSec(), expected[i], 34) << i;
    }
    EXPECT_TRUE(made->IsBilingual());

    // The movie edit page shows the movie's chapters, their pictures made.
    UiScript script(m_session);
    script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"MovieEditPage"); }).Run();
    auto* edit = dynamic_cast<RlqUxMovieEditPanel*>(m_stage->SearchItem(u"MovieEditPanel", u"RlqUxMovieEditPanel"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return edit->GetMonitor() != nullptr && edit->ChapterList() != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return edit->GetPendingThumbnails() == 0; }));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieEditPage-network-recording");
}

TEST_F(MovieCapturePageTest, TheTvSchedulesAnswersRefuseOrWarnAndAManualStartAsksTwoHours) {
    WithTuner({{"TV 1", 0x21, 1}});
    Start();
    Enter();
    OpenAnalogDevice();
    ASSERT_TRUE(PumpUntil([&] { return Visible(u"MovieCapture_InputAnalogRadio"); }));
    ChooseAnalog();
    ASSERT_TRUE(PumpUntil([&] {
        m_page->UpdateCaptureControls();
        return m_page->GetBitRateList().size() == 2;
    }));
    dynamic_cast<CUxItemSpinBox*>(Item(u"MovieCapture_TapeLengthSpin"))->SetValue(30);
    const std::u16string schedule = u"Software\\Velmora\\KestleRecScheduleChecker";
    // The TV application's schedule: 2 another conflict (413004), 3 a recording starts soon (413011).
    struct Case {
        uint32_t answer;
        bool manual;
        UINT text;
        bool recording;
    };
    for (const Case& each :
         {Case{2, false, 45087, false}, Case{3, true, 45088, false}, Case{2, true, 45059, true}}) {
        SCOPED_TRACE(std::to_string(each.answer) + (each.manual ? " manual" : " automatic"));
        Os::RegistryKey key;
        ASSERT_EQ(Os::RegistryKey::Create(Os::RegistryHive::CurrentUser, schedule, key),
                  Os::RegistryStatus::Success);
        key.SetDword(u"Answer", each.answer);
        dynamic_cast<CItemCheckBox*>(Item(u"MovieCapture_AutoCapturingRadio"))
            ->SetCheck(each.manual ? FALSE : TRUE);
        m_page->OnCaptureMethodChanged();
        std::vector<UiBoxInfo> boxes;
        {
            UiScript script(m_session);
            script.Call([&] { Command(u"StartCapturing"); })
                .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
                .Call([] {})
                .Run();
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Res(each.text).Str());
        EXPECT_EQ(m_page->IsCapturing(), each.recording);
        // The length the schedule was asked for (a running recording's watch asks again on its own).
        uint32_t minutes = 0;
        key.QueryDword(u"LastMinutes", minutes);
        if (!each.recording) {
            EXPECT_EQ(minutes, each.manual ? 120u : 30u);
        }
        if (each.recording) {
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "MovieCapturePage-recording-warned");
            ASSERT_TRUE(PumpUntil([&] { return Mode(u"MovieCapture_Start_Capturing") == CString(u"Stop"); }));
            ASSERT_TRUE(PumpUntil([&] { return RecordedBytes() >= 1000000; })) << "a recording to import";
            Command(u"StopCapturing");
            ASSERT_TRUE(PumpUntil([&] {
                m_session.Advance(100);
                return !m_page->IsCapturing();
            }));
        }
    }
}

TEST_F(MovieCapturePageTest, AnHdDiscsProjectLoadsUnderTheProgressDialogAndThePageShowsItsMovies) {
    Start(true);
    Enter();
    AddChapters("dv_ntsc.avi", 2);
    // The project as an HD data disc holds it: the project file and the disc's information file.
    const std::string root = TestSupport::MakeScratchFolder("hd-disc");
    std::filesystem::create_directories(root + "/PROJECT");
    ILProjectManagement& projects = *m_facade->GetProjectManagement();
    projects.SaveProjectAs(LString(u"Trip"), LString());
    ASSERT_TRUE(PumpUntil([&] {
        return projects.HasProjectPath() &&
               std::filesystem::exists(Os::Utf16ToUtf8(projects.GetProjectPath().Text()));
    }));
    const std::filesystem::path saved = Os::Utf16ToUtf8(projects.GetProjectPath().Text());
    std::filesystem::copy_file(saved, root + "/PROJECT/" + saved.filename().string());
    std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry(u'E', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
    Os::SetTestDriveTable(&drives);
    // The page's list follows the new project on the page's own loop, once the core has made it (the
    // model itself is the core's to change meanwhile).
    projects.NewProjectEmpty();
    ASSERT_TRUE(PumpUntil([&] { return List(u"MovieCapture_MovieChapterListView")->GetElementCount() == 0; }));
    EXPECT_EQ(SelectedCuts(), 0u);
    using Page = RlqUxMovieCapturePanel;

    // The drive choice cancelled: nothing happens.
    LoadTestPage::drive = -1;
    LoadTestPage::entries = 0;
    ASSERT_TRUE(m_page->RunCommand(Page::ID_LOAD_FROM_DISC));
    EXPECT_EQ(LoadTestPage::entries, 0);
    EXPECT_EQ(LoadTestPage::message, CString());

    // No information file on the disc: its warning, no progress and no re-entry.
    LoadTestPage::drive = 4;
    std::vector<UiBoxInfo> boxes;
    {
        UiScript script(m_session);
        script.Call([&] { m_page->RunCommand(Page::ID_LOAD_FROM_DISC); })
            .AnswerBox(IDOK, [&](const UiBoxInfo& box) { boxes.push_back(box); })
            .Run();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::u16string(Res(46003).GetString()));
    EXPECT_EQ(LoadTestPage::entries, 0);
    EXPECT_EQ(LoadTestPage::message, CString());

    // The disc's project loads under the dialog; the page is entered again and shows its movies.
    LHdDiscInfoAccess info;
    info.SetProjectTitle(LString(u"Trip"));
    info.SetProjectFileName(LString(Os::Utf8ToUtf16("PROJECT/" + saved.filename().string()).c_str()));
    info.SetDiscNo(1);
    ASSERT_TRUE(info.WriteDiscInfo(LString(Os::Utf8ToUtf16(root + "/DiscInfo.ini").c_str())));
    {
        UiScript script(m_session);
        script.Call([&] { m_page->RunCommand(Page::ID_LOAD_FROM_DISC); }).Run();
    }
    EXPECT_EQ(LoadTestPage::message, Res(53015));
    EXPECT_EQ(LoadTestPage::entries, 1) << "entered again";
    ASSERT_TRUE(PumpUntil([&] {
        return SelectedCuts() == 2 && List(u"MovieCapture_MovieChapterListView")->GetElementCount() == 2;
    }));
    EXPECT_EQ(U8(List(u"MovieCapture_MovieChapterListView")->GetElement(0)->GetText(u"Name")), "00:00:01:16");

    // Cancel asks the core to stop and keeps the dialog open until the core reports the end.
    RlqUxMovieCapturePanel::IDlgProgressCallbackLoadFromDisc callback(m_page, m_facade);
    EXPECT_FALSE(callback.OnCancel(nullptr));
}

TEST_F(MovieCapturePageTest, TheImportButtonsRoundEndsTheChoiceOfMediaAndTheAnalogDeviceOpensAgain) {
    WithTuner({{"TV 1", 0x21, 1}});
    Start();
    Enter();
    OpenAnalogDevice();
    // The core's answer (801) brings the picker's round; closed with nothing picked, the editing goes
    // on with the analog device opened again.
    CancelThePickerAfter([&] {
        Command(u"ImportMovieFromFile");
        EXPECT_FALSE(Enabled(u"MovieCapture_ImportFromFileButton"));
    });
    ASSERT_TRUE(PumpUntil([&] { return Enabled(u"MovieCapture_ImportFromFileButton"); }));
    ASSERT_TRUE(PumpUntil([&] { return m_facade->GetLineInIntake()->IsReady(); }));
    EXPECT_EQ(m_page->gaugeSuspended, 0);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The "Movie files" filter lists every container the media engine opens, each once and in lower case
// (the picker compares extensions without regard to case), with no setting of the machine needed.
TEST(MovieFileFilterTest, ListsEveryContainerTheMediaEngineOpens) {
    const std::list<const char16_t*> listed = RlqUxMovieCapturePanel::MovieFileExtensions();
    std::set<std::u16string> names;
    for (const char16_t* name : listed) {
        const std::u16string text = name;
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; }))
            << Os::Utf16ToUtf8(text);
        EXPECT_TRUE(names.insert(text).second) << "twice: " << Os::Utf16ToUtf8(text);
    }
    for (const char16_t* wanted :
         {u"mp4", u"m4v", u"mov", u"mkv", u"webm", u"avi", u"mpg", u"mpeg", u"vob",    u"ts",  u"m2ts",
          u"mts", u"3gp", u"3g2", u"dv",  u"flv",  u"wmv", u"asf", u"ogv",  u"dvr-ms", u"m2t", u"mmv"}) {
        EXPECT_EQ(names.count(wanted), 1u) << Os::Utf16ToUtf8(wanted);
    }
}

} // namespace
} // namespace Velmora
