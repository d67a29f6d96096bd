// The authoring workflow inside the control window against a fake client: the start and its
// readiness poll, the set-up's drives and themes, the drive buttons and the disc-change hook, the
// burn checks' messages and their answers, the progress view and the end of a job with its eject.
#include "reelcraftui/ReelcraftuiCtrl.h"

#include "DiscViews.h"
#include "FakeBuildHost.h"
#include "JobFile.h"
#include "ProgramList.h"
#include "Screens.h"
#include "Workflow.h"

#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/SystemEvents.h"
#include "UiRuntime/Window.h"
#include "os/Path.h"
#include "os/Win32Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace Velmora {
// The module's hook procedures.
extern "C" LRESULT GetMsgProc(int code, WPARAM wParam, LPARAM lParam);

namespace {

class FlowApp : public CWinApp {
public:
    FlowApp() : CWinApp(u"Reelcraftui Flow Test") {}
};

constexpr GUID kFirstTheme{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
constexpr GUID kSecondTheme{0xa1b2c3d4, 0x0e0f, 0x1a2b, {0x3c, 0x4d, 0x5e, 0x6f, 0x70, 0x81, 0x92, 0xa3}};

// The page, the control over a fake client with two drives and two themes, and nine recordings.
class ControlFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        client.drives = {{u"VELMORA IMAGE-FILE", 4}, {u"SECOND WRITER", 5}};
        client.themes = {{u"Plain", kFirstTheme}, {u"Stars", kSecondTheme}};
        client.type = 5;
        client.estimate = 1000000000;
        ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0), u"page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 450, HWND(),
                                  HMENU()));
    }
    void TearDown() override {
        ctrl.DestroyWindow();
        page.DestroyWindow();
        std::u16string job;
        if (JobFilePath(job)) {
            std::remove(Os::ToNativePath(job).c_str()); // the private folder lives as long as the process
        }
    }

    // The control with nine recordings in its list (the machine's watched folders hold none).
    void Create() {
        ASSERT_TRUE(ctrl.Create(&page, CRect(0, 0, 800, 450), 1));
        for (int i = 0; i < 9; ++i) {
            const std::u16string t = u"Garden hour " + std::u16string(1, static_cast<char16_t>(u'A' + i));
            ctrl.Programs().AddItem(u"/rec/" + t, t, {}, {}, u"4", {}, 1000000000 + i * 86400, 1000001800 + i * 86400,
                                    700000000, 1800);
        }
    }
    // Started, then ready at the next poll.
    void MakeReady() {
        Create();
        ASSERT_NE(client.listener, nullptr);
        client.listener->OnCompleted();
        Advance(500);
        ASSERT_TRUE(ctrl.IsReady());
    }
    void Advance(uint64_t ms) {
        session.Advance(ms);
        UiTestSession::Pump();
    }
    void Press(int key) {
        ctrl.KeyDown(static_cast<short>(key));
        ctrl.KeyUp(static_cast<short>(key));
        UiTestSession::Pump();
    }
    void Click(Child child) {
        const HWND window = ctrl.ChildWindow(static_cast<int>(child))->m_hWnd;
        SendMessageW(window, WM_LBUTTONDOWN, 1, 0x00050005);
        SendMessageW(window, WM_LBUTTONUP, 0, 0x00050005);
        UiTestSession::Pump();
    }
    void TickRows(int count) {
        CWnd* panel = ctrl.ChildWindow(static_cast<int>(Child::ProgramList));
        for (int row = 0; row < count; ++row) {
            const HWND window = panel->GetDlgItem(100 + static_cast<int>(Child::ProgramList) * 16 + row + 1)->m_hWnd;
            SendMessageW(window, WM_LBUTTONDOWN, 1, 0x00050005);
            SendMessageW(window, WM_LBUTTONUP, 0, 0x00050005);
        }
        UiTestSession::Pump();
    }
    std::u16string Text(Child child) {
        CWnd* window = ctrl.ChildWindow(static_cast<int>(child));
        char16_t text[256] = {};
        GetWindowTextW(window->m_hWnd, text, 256);
        return text;
    }
    bool Shown(Child child) {
        CWnd* window = ctrl.ChildWindow(static_cast<int>(child));
        return window && IsWindowVisible(window->m_hWnd);
    }
    // The buttons of the message shown, in OK, OK2, Cancel order.
    std::vector<std::u16string> Buttons() {
        std::vector<std::u16string> shown;
        for (Child button : {Child::Ok, Child::Ok2, Child::Cancel}) {
            if (Shown(button)) {
                shown.push_back(Text(button));
            }
        }
        return shown;
    }
    CProgressStatic& Progress() { return *static_cast<CProgressStatic*>(ctrl.ChildWindow(static_cast<int>(Child::Progress))); }
    void DeviceChange(WPARAM event, WORD flags) {
        DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, 1u << 4, flags};
        SendMessageW(page.m_hWnd, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
        UiTestSession::Pump();
    }
    size_t Count(const std::string& call) const { return static_cast<size_t>(std::count(client.calls.begin(), client.calls.end(), call)); }

    UiTestSession session;
    FlowApp app;
    FakeBuildHost client;
    CWnd page;
    CReelcraftuiCtrl ctrl{[this]() -> IBuildHost* { return &client; }};
};

TEST_F(ControlFlow, StartPollSetUpDrivesThemesAndTheDiscChangeHook) {
    // The theme stored earlier, in its own form (no fourth hyphen), is the one selected.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Kovo Corporation\\Reelcraft 2\\2.4\\ReelcraftUI", 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              0);
    const std::u16string stored = u"a1b2c3d4-0e0f-1a2b-3c4d5e6f708192a3";
    RegSetValueExW(key, u"ThemeGUID", 0, Os::REG_SZ, reinterpret_cast<const BYTE*>(stored.c_str()),
                   static_cast<DWORD>((stored.size() + 1) * 2));
    RegCloseKey(key);

    Create();
    EXPECT_TRUE(Shown(Child::Initialize));
    ASSERT_NE(client.listener, nullptr);
    // Polls without readiness change nothing; the completion before ready is the readiness.
    Advance(500);
    EXPECT_FALSE(ctrl.IsReady());
    client.listener->OnCompleted();
    Advance(499);
    EXPECT_FALSE(ctrl.IsReady());
    Advance(1);
    ASSERT_TRUE(ctrl.IsReady());
    EXPECT_FALSE(Shown(Child::Initialize));
    EXPECT_TRUE(Shown(Child::Gauge));
    EXPECT_EQ(ctrl.Screen(), 0);

    // -1 as the current drive: the last one; its disc in the gauge without waiting for the drive.
    EXPECT_EQ(ctrl.SelectedDrive(), 1);
    EXPECT_EQ(client.selected, 1);
    EXPECT_EQ(Count("UpdateDeviceChange"), 0u);
    const auto& usage = static_cast<CDVDInfoStatic*>(ctrl.ChildWindow(static_cast<int>(Child::Gauge)))->Usage();
    EXPECT_EQ(usage.mediaType, 5);
    EXPECT_EQ(usage.capacity, 4700000000u);
    TickRows(1);
    std::u16string path;
    ASSERT_TRUE(JobFilePath(path));
    const std::string job = TestSupport::ReadFileBytes(Os::ToNativePath(path));
    EXPECT_NE(job.find("ThemeID=\"{A1B2C3D4-0E0F-1A2B-3C4D-5E6F708192A3}\""), std::string::npos) << job;
    EXPECT_EQ(usage.count, 1);
    EXPECT_EQ(usage.estimate, 1000000000u);

    // The system settings: the drive's text; drive + on the last drive does nothing, drive - selects
    // the first without waiting for it.
    Click(Child::Option);
    Click(Child::Configuration);
    EXPECT_EQ(Text(Child::DriveName), u"SECOND WRITER (F:)");
    client.selected = -1;
    Click(Child::DrivePlus);
    EXPECT_EQ(client.selected, -1);
    Click(Child::DriveMinus);
    EXPECT_EQ(ctrl.SelectedDrive(), 0);
    EXPECT_EQ(client.selected, 0);
    EXPECT_EQ(Text(Child::DriveName), u"VELMORA IMAGE-FILE (E:)");
    EXPECT_EQ(Count("UpdateDeviceChange"), 0u);

    // The hook: a disc in or out of a drive refreshes once, waiting for the drive; a volume without
    // the media flag does not.
    DeviceChange(DBT_DEVICEARRIVAL, DBTF_MEDIA);
    EXPECT_EQ(Count("UpdateDeviceChange"), 1u);
    DeviceChange(DBT_DEVICEREMOVECOMPLETE, DBTF_MEDIA);
    EXPECT_EQ(Count("UpdateDeviceChange"), 2u);
    DeviceChange(DBT_DEVICEARRIVAL, 0);
    DeviceChange(DBT_DEVICEQUERYREMOVE, DBTF_MEDIA);
    EXPECT_EQ(Count("UpdateDeviceChange"), 2u);

    // The machine stays awake while the control exists.
    EXPECT_EQ(SendMessageW(ctrl.m_hWnd, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(SendMessageW(ctrl.m_hWnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);

    // Unload releases the client once; the destruction after it does not again.
    ctrl.Unload();
    EXPECT_EQ(client.releases, 1);
    DeviceChange(DBT_DEVICEARRIVAL, DBTF_MEDIA);
    EXPECT_EQ(Count("UpdateDeviceChange"), 2u) << "the hook went with the client";
}

TEST(ControlHooks, TheGetMessageHookHidesDeviceChanges) {
    MSG message{HWND(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0, 0, {}};
    EXPECT_EQ(GetMsgProc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&message)), 0);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_NULL));
    message.message = WM_TIMER;
    GetMsgProc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&message));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
}

TEST_F(ControlFlow, StartRefusedWhileTheMainProgramRuns) {
    client.mainProgram = 1;
    Create();
    EXPECT_EQ(ctrl.MessageText().substr(0, 40), u"More than one DVD writing program cannot");
    EXPECT_TRUE(Buttons().empty());
    EXPECT_FALSE(Shown(Child::Initialize));
    Press(kVkReturn);
    EXPECT_FALSE(ctrl.IsReady());
}

TEST_F(ControlFlow, BurnChecksAnswersProgressAndTheEject) {
    MakeReady();
    // Nothing ticked.
    Click(Child::Burn);
    EXPECT_EQ(Buttons(), std::vector<std::u16string>{u"OK"});
    EXPECT_EQ(ctrl.MessageText().substr(0, 22), u"No program is selected");
    Press(kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 0);

    // No disc: Cancel only, and after ten seconds the disc is looked at again; a blank one whose
    // estimate is exactly the free space then starts the job.
    TickRows(2);
    client.type = 0;
    client.status = 4;
    Click(Child::Burn);
    EXPECT_EQ(Buttons(), std::vector<std::u16string>{u"Cancel"});
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Message));
    client.type = 5;
    client.status = 0;
    client.estimate = client.capacity;
    const size_t waited = Count("UpdateDeviceChange");
    Advance(10000);
    EXPECT_EQ(Count("UpdateDeviceChange"), waited + 1);
    EXPECT_EQ(Count("StartAuthoring"), 1u);
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Progress));
    EXPECT_TRUE(Shown(Child::ProgressCancel));
    EXPECT_TRUE(Shown(Child::Progress));

    // Progress: clamped, the step's text, the animation restarted by the new step; 267 is ignored
    // here and 256 never comes.
    client.listener->OnConvertingProgress(150, 30);
    Advance(500);
    EXPECT_EQ(Progress().Percent(), 100);
    EXPECT_EQ(Progress().Frame(), 1);
    EXPECT_EQ(Text(Child::Progress), u"Converting...");
    client.listener->OnWritingProgress(-5, 20);
    UiTestSession::Pump();
    EXPECT_EQ(Progress().Percent(), 0);
    EXPECT_EQ(Progress().Frame(), 0);
    EXPECT_EQ(Text(Child::Progress), u"Writing...");
    client.listener->OnWritingProgress(40, 10);
    client.listener->OnFailed(267);
    client.listener->OnFailed(256);
    UiTestSession::Pump();
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Progress));
    EXPECT_EQ(Progress().Percent(), 40);
    // A disc put in while the job runs refreshes nothing.
    const size_t refreshes = Count("UpdateDeviceChange");
    DeviceChange(DBT_DEVICEARRIVAL, DBTF_MEDIA);
    EXPECT_EQ(Count("UpdateDeviceChange"), refreshes);
    RedrawWindow(ctrl.m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(session.Snapshot(ctrl.m_hWnd, u"reelcraftui-progress-screen").empty());
    // Cancel while writing asks the writing question; No goes back to the progress.
    Press(kVkReturn);
    EXPECT_EQ(Buttons(), (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_NE(ctrl.MessageText().find(u"DVD-R disc"), std::u16string::npos);
    Press(kVkRight);
    Press(kVkReturn);
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Progress));
    EXPECT_EQ(Count("CancelAuthoring"), 0u);

    // Completed: message 30 with OK over the main screen; OK ejects, ends the job, looks at the drive.
    client.listener->OnCompleted();
    UiTestSession::Pump();
    EXPECT_EQ(ctrl.MessageText().substr(0, 33), u"The DVD was created successfully!");
    EXPECT_EQ(Buttons(), std::vector<std::u16string>{u"OK"});
    EXPECT_FALSE(Progress().Animating());
    RedrawWindow(ctrl.m_hWnd, nullptr, HRGN{}, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_FALSE(session.Snapshot(ctrl.m_hWnd, u"reelcraftui-completed").empty());
    client.calls.clear();
    Press(kVkReturn);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"EjectDisc", "CancelAuthoring", "UpdateDeviceChange"}));
    EXPECT_EQ(ctrl.Screen(), 0);
    EXPECT_TRUE(Shown(Child::SortByDate));

    // A written DVD+RW: Yes and No; Yes formats it and starts the job, which fails with 263.
    client.status = 2;
    client.estimate = 1000;
    Click(Child::Burn);
    EXPECT_EQ(Buttons(), (std::vector<std::u16string>{u"Yes", u"No"}));
    Press(kVkReturn);
    EXPECT_EQ(ctrl.Screen(), static_cast<int>(ScreenState::Progress));
    std::u16string path;
    ASSERT_TRUE(JobFilePath(path));
    EXPECT_NE(TestSupport::ReadFileBytes(Os::ToNativePath(path)).find("MediaFormat=\"Format\""), std::string::npos);
    client.listener->OnFailed(263);
    UiTestSession::Pump();
    EXPECT_EQ(Buttons(), std::vector<std::u16string>{u"OK"});
    EXPECT_EQ(ctrl.MessageText().substr(0, 13), u"More than one");
    Press(kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 0);

    // An appendable disc that may be added to: three answers; Cancel goes back.
    client.status = 1;
    Click(Child::Burn);
    EXPECT_EQ(Buttons(), (std::vector<std::u16string>{u"(x)Overwrite$", u"(x)Add$", u"Cancel"}));
    Press(kVkLeft);
    Press(kVkReturn);
    EXPECT_EQ(ctrl.Screen(), 0);
    EXPECT_EQ(Count("StartAuthoring"), 1u) << "only the formatted disc's job since the eject";
}

} // namespace
} // namespace Velmora
