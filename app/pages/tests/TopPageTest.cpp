// The top page on the scripted driver, headless, with the page's own scene fragment, over the workflow
// core (CreateDiscFlowKeeper) with a "stdio:" writer drive (or none) and a drive table whose folders
// stand for the memory cards: the disc kinds and their tabs, the processor tests for DVD-VR, the card
// folders and the information area that decides whether the one-touch run may start.
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"
#include "ReelcraftPages/RlqUxMenuThemePanel.h"
#include "ReelcraftPages/RlqUxThemeListView.h"
#include "ReelcraftPages/ThemePreviewMonitor.h"
#include "ReelcraftPages/TopPageProcessorFacts.h"

#include "ImagePlaces.h"
#include "PagesTesting.h"

#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/ShellNames.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILCapacityInformation.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "Mfc/AfxWin.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "TBaseU/TClipPreviewerAX.h"
#include "UiRuntime/Hooks.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "TestSupport/ScratchFolder.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoSystemSetting.h"
#include "Ux/UxControls.h"
#include "OsDoubles/AmpleWorkSpace.h"
#include "OsDoubles/TestDiskSpace.h"
#include "os/DriveMap.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// What an update handler set.
class RecordedCmdUI final : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetRadio(BOOL on) override { radio = on != FALSE; }
    bool enabled = true;
    bool radio = false;
};

// Drive letters over scratch folders: C: and the others given.
class FolderDrives final : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override { return drives; }
    std::vector<Os::DriveEntry> drives;
};

// The top page with the run's dialogs recorded in place of the program's.
class RecordingTopPage final : public RlqUxMainTopPagePanel {
public:
    INT_PTR RunEasyrunDialog(const EasyrunDialogArgs& args) override {
        if (realDialogs) {
            return RlqUxMainTopPagePanel::RunEasyrunDialog(args);
        }
        runs.push_back(args);
        titles.push_back(args.facade->GetEasyrun()->GetSettings()->GetMenuTitle());
        return IDOK;
    }
    INT_PTR RunSeveralDiscsDialog(const EasyrunDialogArgs& args) override {
        severalDiscs.push_back(args);
        return IDCANCEL;
    }
    INT_PTR RunSlideShowSettingsDialog(bool* firstBrowse, ILPhotoKeeper& photos, ILAssetItemManager&,
                                       CWnd* parent) override {
        slideShows.push_back({firstBrowse, parent, reportFailures.load(), photos.GetSelectedStillListIndex(),
                              photos.GetStillListCount(), GetThemeMusic() && GetThemeMusic()->IsPlaying()});
        return IDCANCEL;
    }
    struct SlideShow {
        bool* firstBrowse;
        CWnd* parent;
        uint8_t reportFailures;
        unsigned folder, folders;
        bool musicPlaying;
    };
    bool realDialogs = false;
    std::vector<SlideShow> slideShows;
    std::vector<EasyrunDialogArgs> runs;
    std::vector<EasyrunDialogArgs> severalDiscs;
    std::vector<LString> titles;
};

std::string TopPageSceneText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

class TopPageTest : public testing::Test {
protected:
    // The start asks for the work folder's room before a disc: the machine's own free space is not
    // what these tests are about. Installed before the members of a derived fixture are made, so a
    // probe of theirs (a full disk below the home folder) takes its place.
    TopPageTest() { Os::UseAmpleWorkSpace(); }

    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
            .DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey);
        m_folder = TestSupport::MakeScratchFolder("top-page");
        // The cards: C: and G: hold a DCIM folder, H: has none, Z: has one but is never offered.
        for (const char* card : {"c/DCIM", "g/DCIM", "h", "z/DCIM", "f/DCIM"}) {
            std::filesystem::create_directories(m_folder + "/" + card);
        }
        for (const auto& [letter, folder] : std::vector<std::pair<char16_t, const char*>>{
                 {u'C', "c"}, {u'F', "f"}, {u'G', "g"}, {u'H', "h"}, {u'Z', "z"}}) {
            m_drives.drives.emplace_back(letter, Os::Utf8ToUtf16(m_folder + "/" + folder),
                                         Os::DriveEntry::Kind::Removable);
        }
        Os::SetDriveTableSource(&m_drives);
        SetTopPageProcessorFacts(3, 3000, false);
        // The fixture themes as the installed ones.
        const std::string themes = m_folder + "/themes";
        ThemeFixtures::InstallThemes(themes);
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + ThemeFixtures::MachineRegistrySection(themes));
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    }
    void TearDown() override {
        if (m_stage) {
            m_stage->GetSceneChanger()->ChangeScene(u"Other");
        }
        m_stage.reset();
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
        for (const char16_t* name : {u"RlqUxMainTopPagePanel", u"RlqUxMenuThemePanel", u"RlqUxThemeListView",
                                     u"RlqUxThemeListViewElement"}) {
            CUxClassFactoryCustom::RegisterItemClass(name, {});
        }
        Os::SetDriveTableSource(nullptr);
        SetTopPageProcessorFacts(-1, 0, false);
        unsetenv("VELMORA_BURN_DRIVES");
    }
    // The writer drive F: on a blank DVD-R image, or no writer at all.
    void UseWriter(bool writer) { UseDrive(writer ? "dvd-r 4700000000" : nullptr); }
    // The DVD-R writer F: with no disc in it.
    void UseEmptyWriter() { UseDrive("dvd-r empty"); }
    // The drive table: F: with `disc` (its medium and what it holds), or no drive at all.
    void UseDrive(const char* disc) {
        const std::string table = m_folder + "/drives.txt";
        TestSupport::WriteFileBytes(
            table, disc ? "F stdio:" + m_folder + "/disc.iso " + std::string(disc) + "\n" : std::string());
        setenv("VELMORA_BURN_DRIVES", table.c_str(), 1);
    }
    // The stage with the page's own fragment over the workflow core; entered, and the core ready.
    void Enter() {
        const std::string scene =
            "<Stage width=\"1024\" height=\"708\">\n<Window kind=\"0\" rect=\"0,0,1024,708\" "
            "fill=\"#16212B\">\n" +
            TopPageSceneText(std::string(VELMORA_PAGES_SCENES) + "/TopPage.xml") +
            "<Scene name=\"Other\"/>\n</Window>\n</Stage>\n";
        const std::string path = m_folder + "/App.xml";
        TestSupport::WriteFileBytes(path, scene);
        CUxClassFactoryCustom::RegisterItemClass(
            u"RlqUxMainTopPagePanel", [] { return static_cast<CUxItem*>(new RecordingTopPage()); });
        RegisterMenuPageClasses();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 708, HWND(),
                                    HMENU()));
        m_stage = std::make_unique<CUxStageCustom>();
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        m_panel =
            dynamic_cast<RecordingTopPage*>(m_stage->SearchItem(u"TopPagePanel", u"RlqUxMainTopPagePanel"));
        ASSERT_NE(m_panel, nullptr);
        UiScript script(m_session);
        script.Call([this] { m_stage->GetSceneChanger()->ChangeScene(u"TopPage"); }).Run();
        ASSERT_TRUE(PagesTesting::PumpUntil([this] { return m_panel->GetPageEnteredCount() == 1; }));
        ASSERT_TRUE(PagesTesting::PumpUntil([this] { return m_panel->IsCoreReady(); }));
    }
    template <class T = CItem> T* Item(const char16_t* name) {
        return dynamic_cast<T*>(m_stage->SearchItem(name, nullptr));
    }
    CString Mode(const char16_t* name) {
        auto* item = Item<CUxItem>(name);
        return item ? item->GetItemMode() : CString(u"(missing)");
    }
    bool Shown(const char16_t* name) {
        CItem* item = Item(name);
        return item != nullptr && item->IsVisible();
    }
    void Command(UINT id) {
        ASSERT_TRUE(m_panel->GetPanelWindow()->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr));
    }
    RecordedCmdUI UpdateUI(UINT id) {
        RecordedCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(
            m_panel->GetPanelWindow()->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr));
        return ui;
    }
    void Check(const char16_t* name, bool on, const char16_t* command) {
        Item<CItemCheckBox>(name)->SetCheck(on ? TRUE : FALSE);
        m_panel->OnCommand(CUxCommand(u"TopPage", command, u"", u"", 0));
    }
    // The first category's first theme, chosen as a user chooses it; false without one.
    bool ChooseFirstTheme() {
        Item<CItemComboBox>(u"TopPage_SelectThemeCategoryCombo")->SelectString(0);
        m_panel->OnCommand(CUxCommand(u"TopPage", u"CategoryComboSelectChanged", u"", u"", 0));
        auto* themes = Item<RlqUxThemeListView>(u"TopPage_SelectThemeListView");
        if (themes == nullptr || themes->GetElementCount() < 1) {
            return false;
        }
        themes->SetSelectAll(FALSE);
        themes->SetElementSelect(0, TRUE);
        m_panel->OnCommand(CUxCommand(u"TopPage", u"ThemeListSelectChanged", u"", u"", 0));
        return true;
    }
    std::vector<CString> InfoTexts() {
        std::vector<CString> texts;
        if (!Shown(u"TopPage_InfoArea")) {
            return texts;
        }
        texts.push_back(Item(u"TopPage_Info1_Text")->GetText());
        for (const auto& [row, text] : {std::pair{u"TopPage_Info2", u"TopPage_Info2_Text"},
                                        std::pair{u"TopPage_Info3", u"TopPage_Info3_Text"}}) {
            if (Shown(row)) {
                texts.push_back(Item(text)->GetText());
            }
        }
        return texts;
    }
    static std::optional<unsigned long> General(const char16_t* name) {
        unsigned long value = 0;
        if (!LRegistry(LString(Reelcraft::kGeneralKey)).Load(LString(name), value)) {
            return std::nullopt;
        }
        return value;
    }
    static void DashVR(const char16_t* name, unsigned long value) {
        LRegistry(LString((std::u16string(Reelcraft::kProductKey) + u"\\DashVR").c_str()))
            .Save(LString(name), value);
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    std::string m_folder;
    FolderDrives m_drives;
    CWnd m_host;
    std::unique_ptr<CUxStageCustom> m_stage;
    RecordingTopPage* m_panel = nullptr;
};

TEST_F(TopPageTest, EachDiscKindArrangesThePageAndIsKeptForTheNextStart) {
    UseWriter(true);
    Enter();
    // Nothing stored: DVD-Video, and that is written.
    EXPECT_EQ(General(u"BurningMode"), 1ul);
    EXPECT_TRUE(UpdateUI(RlqUxMainTopPagePanel::ID_VIDEO_MODE).radio);
    // No camcorder on the bus.
    EXPECT_EQ(InfoTexts(), std::vector<CString>{Text(30011)});
    EXPECT_FALSE(Text(30011).IsEmpty());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_DVDVideo");

    struct Kind {
        UINT command;
        unsigned long mode;
        const char16_t *videoTab, *vrTab, *hdTab, *caption, *title, *snapshot;
        bool stillsShown, vrExplained, hdExplained;
    };
    const Kind kinds[] = {
        {RlqUxMainTopPagePanel::ID_DASH_VR_MODE, 2, u"Normal", u"Selected", u"Normal", u"VR", u"DVD-VR",
         u"TopPage_DVDVR", false, true, false},
        {RlqUxMainTopPagePanel::ID_HD_DATA_MODE, 3, u"Normal", u"Normal", u"Selected", u"HD", u"DVD-VR",
         u"TopPage_HDData", false, false, true},
        {RlqUxMainTopPagePanel::ID_VIDEO_MODE, 1, u"Selected", u"Normal", u"Normal", u"Video", u"DVD-Video",
         nullptr, true, false, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.mode);
        Command(kind.command);
        EXPECT_EQ(General(u"BurningMode"), kind.mode);
        EXPECT_EQ(m_stage->PeekDiscFlowKeeper()->GetEasyrun()->GetSettings()->GetBurningMode(),
                  static_cast<int32_t>(kind.mode));
        EXPECT_EQ(Mode(u"TopPage_DVD_VideoModeTabButton"), CString(kind.videoTab));
        EXPECT_EQ(Mode(u"TopPage_DVD_VRModeTabButton"), CString(kind.vrTab));
        EXPECT_EQ(Mode(u"TopPage_DVD_HDVModeTabButton"), CString(kind.hdTab));
        EXPECT_EQ(Mode(u"TopPage_EasyrunText"), CString(kind.caption));
        EXPECT_EQ(Mode(u"TopPage_DVDTitleEditText"), CString(kind.title));
        EXPECT_EQ(Mode(u"TopPage_MovieDeviceSelectionBase"),
                  CString(kind.mode == 1 ? u"DVD-Video" : u"DVD-VR"));
        EXPECT_EQ(Shown(u"TopPage_StillDeviceBase"), kind.stillsShown);
        EXPECT_EQ(Shown(u"TopPage_DVD_MenuBase"), kind.stillsShown);
        EXPECT_EQ(Shown(u"TopPage_MovieDeviceCheck"), kind.mode == 1);
        EXPECT_EQ(Shown(u"TopPage_VRTitleHeader"), kind.mode != 1);
        EXPECT_TRUE(Item<CItemCheckBox>(u"TopPage_MovieDeviceCheck")->GetCheck()) << "movies always taken in";
        EXPECT_EQ(Shown(u"TopPage_DVD_VR_Explanation"), kind.vrExplained);
        EXPECT_FALSE(Shown(u"TopPage_DVD_VR_NO_INPUT_Explanation"));
        EXPECT_EQ(Shown(u"TopPage_DVD_HDV_DATA_Explanation"), kind.hdExplained);
        EXPECT_TRUE(Shown(u"TopPage_DVD_VRModeTabButton"));
        const RecordedCmdUI video = UpdateUI(RlqUxMainTopPagePanel::ID_VIDEO_MODE);
        const RecordedCmdUI vr = UpdateUI(RlqUxMainTopPagePanel::ID_DASH_VR_MODE);
        const RecordedCmdUI hd = UpdateUI(RlqUxMainTopPagePanel::ID_HD_DATA_MODE);
        EXPECT_EQ(video.radio, kind.mode == 1);
        EXPECT_EQ(vr.radio, kind.mode == 2);
        EXPECT_EQ(hd.radio, kind.mode == 3);
        EXPECT_TRUE(vr.enabled);
        if (kind.snapshot != nullptr) {
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, Os::Utf16ToUtf8(kind.snapshot));
        }
    }
}

TEST_F(TopPageTest, TheStoredDiscKindIsTheOneEnteredWith) {
    UseWriter(true);
    LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(u"BurningMode"), 3ul);
    Enter();
    EXPECT_EQ(m_stage->PeekDiscFlowKeeper()->GetEasyrun()->GetSettings()->GetBurningMode(), 3);
    EXPECT_EQ(Mode(u"TopPage_DVD_HDVModeTabButton"), CString(u"Selected"));
    EXPECT_EQ(Mode(u"TopPage_EasyrunText"), CString(u"HD"));
}

TEST_F(TopPageTest, DvdVrFromTheCamcorderFollowsTheProcessorAndTheStoredThresholds) {
    UseWriter(true);
    Enter();
    struct Case {
        int family;
        unsigned long mhz;
        bool mobile;
        unsigned long threshold, pentiumM; // 0: not stored
        bool capable;
    };
    const Case cases[] = {
        {4, 9000, false, 0, 0, false},    // Celeron: never
        {7, 9000, false, 0, 0, false},    // Crusoe: never
        {9, 1650, true, 0, 0, true},      // Pentium M from 1650 MHz
        {9, 1649, false, 0, 0, false},    //
        {3, 2350, false, 0, 0, true},     // Pentium 4 from 2350 MHz
        {3, 9000, true, 0, 0, false},     // unless mobile
        {3, 2349, false, 0, 0, false},    //
        {15, 2350, true, 0, 0, true},     // any other from 2350 MHz, mobile or not
        {15, 2349, false, 0, 0, false},   //
        {15, 2000, false, 2000, 0, true}, // the stored thresholds win
        {9, 1600, false, 0, 1500, true},  //
        {9, 1600, false, 0, 1700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << " " << c.mhz << (c.mobile ? " mobile" : ""));
        Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser)
            .DeleteTree(std::u16string(u"Software\\") + Reelcraft::kProductKey + u"\\DashVR");
        if (c.threshold != 0) {
            DashVR(u"DashVRQWireThreshold", c.threshold);
        }
        if (c.pentiumM != 0) {
            DashVR(u"DashVRQWireThresholdForPentiumM", c.pentiumM);
        }
        SetTopPageProcessorFacts(c.family, c.mhz, c.mobile);
        EXPECT_EQ(m_panel->IsQWireDashVRCapable(), c.capable);
    }

    // A Celeron with an analog input that does not qualify either: no DVD-VR tab, the HD tab drawn
    // without it, and the DVD-VR command off.
    SetTopPageProcessorFacts(4, 3000, false);
    DashVR(u"DashVRAnalogThreshold", 3001);
    EXPECT_FALSE(m_panel->IsAnalogDashVRCapable());
    m_panel->UpdateDiscTypeTabs();
    EXPECT_FALSE(Shown(u"TopPage_DVD_VRModeTabButton"));
    EXPECT_EQ(Mode(u"TopPage_DVD_HDVModeTabButton"), CString(u"NormalWithoutVR"));
    EXPECT_FALSE(UpdateUI(RlqUxMainTopPagePanel::ID_DASH_VR_MODE).enabled);
    Command(RlqUxMainTopPagePanel::ID_HD_DATA_MODE);
    EXPECT_EQ(Mode(u"TopPage_DVD_HDVModeTabButton"), CString(u"SelectedWithoutVR"));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_HDDataWithoutVR");
    // Nor does the default analog threshold of 0 without an analog device (see the tuner's tests).
    DashVR(u"DashVRAnalogThreshold", 0);
    EXPECT_FALSE(m_panel->IsAnalogDashVRCapable());
}

TEST_F(TopPageTest, CardFoldersAreOfferedFromCToYWithoutTheWritersAndAnOpenListIsKept) {
    UseWriter(true);
    Enter();
    auto* cards = Item<CItemComboBox>(u"TopPage_SelectStillImportDriveCombo");
    ASSERT_NE(cards, nullptr);
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    EXPECT_NE(m_panel->GetStillDriveTimer(), 0u);
    // The writer's F: is left out, H: has no DCIM folder, Z: is never looked at.
    std::vector<CString> offered;
    for (int i = 0; i < cards->GetStringNumber(); ++i) {
        offered.push_back(cards->GetString(i));
    }
    EXPECT_EQ(offered, (std::vector<CString>{u"C:\\DCIM\\", u"G:\\DCIM\\"}));
    EXPECT_GE(cards->GetSelectedIndex(), 0);
    EXPECT_TRUE(Item(u"TopPage_StillDetailSettings")->IsEnable());

    // The user picks G:, and the list is open while a card goes away: the rescan leaves it alone.
    cards->SelectString(1);
    cards->ShowDropDown(TRUE);
    std::filesystem::remove_all(m_folder + "/c/DCIM");
    UiScript script(m_session);
    script.Advance(RlqUxMainTopPagePanel::kStillDriveMs + 100).Run();
    EXPECT_EQ(cards->GetStringNumber(), 2);
    // Closed: the next rescan drops C: and keeps the user's G:.
    cards->ShowDropDown(FALSE);
    UiScript again(m_session);
    again.Advance(RlqUxMainTopPagePanel::kStillDriveMs + 100).Run();
    ASSERT_EQ(cards->GetStringNumber(), 1);
    EXPECT_EQ(cards->GetString(cards->GetSelectedIndex()), CString(u"G:\\DCIM\\"));

    Check(u"TopPage_StillDeviceCheck", false, u"StillDeviceCheck");
    EXPECT_EQ(m_panel->GetStillDriveTimer(), 0u);
    EXPECT_FALSE(Item(u"TopPage_StillDetailSettings")->IsEnable());
}

TEST_F(TopPageTest, TheInformationAreaRefusesTheStartUntilEverythingIsThere) {
    UseWriter(false);
    Enter();
    for (const UINT id : {30011u, 30015u, 30017u, 30018u}) {
        ASSERT_FALSE(Text(id).IsEmpty()) << id;
    }
    // What to do about no writer: choose one of the burn page's targets, named as its list names them.
    EXPECT_NE(std::u16string(Text(30015).GetString()).find(Text(45140).GetString()), std::u16string::npos);
    // No camcorder and no writer: two rows, the writer's problem noted, the start refused.
    EXPECT_EQ(InfoTexts(), (std::vector<CString>{Text(30011), Text(30015)}));
    EXPECT_TRUE(m_panel->IsWriterProblemShown());
    EXPECT_FALSE(UpdateUI(RlqUxMainTopPagePanel::ID_START_EASYRUN).enabled);
    EXPECT_TRUE(Shown(u"TopPage_Info1_Icon_Warning"));
    EXPECT_FALSE(Shown(u"TopPage_Info1_Icon_Info"));

    // Stills chosen from no card at all: three rows.
    for (const char* card : {"c", "f", "g", "z"}) {
        std::filesystem::remove_all(m_folder + "/" + card + "/DCIM");
    }
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    EXPECT_EQ(InfoTexts(), (std::vector<CString>{Text(30011), Text(30017), Text(30015)}));
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_Refused");

    // Nothing to take in.
    Check(u"TopPage_StillDeviceCheck", false, u"StillDeviceCheck");
    Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
    EXPECT_EQ(InfoTexts(), (std::vector<CString>{Text(30018), Text(30015)}));

    // Devices changing: the area waits, retrying every second, until the core's new drive list.
    m_panel->GetPanelWindow()->SendMessage(WM_DEVICECHANGE, 0x8000, 0);
    EXPECT_TRUE(m_panel->AreDevicesChanging());
    EXPECT_FALSE(m_panel->UpdateInfoArea());
    EXPECT_NE(m_panel->GetInfoRetryTimer(), 0u);
    m_panel->GetPanelWindow()->SendMessage(RlqUxMainTopPagePanel::WM_DRIVES_CHANGED, 0, 0);
    EXPECT_FALSE(m_panel->AreDevicesChanging());
    EXPECT_EQ(m_panel->GetInfoRetryTimer(), 0u);
}

TEST_F(TopPageTest, AWriterWithoutADiscIsNamedAndRefusesTheStart) {
    UseEmptyWriter();
    Enter();
    ASSERT_FALSE(Text(30016).IsEmpty());
    Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    // Everything else is there: the one row is the writer's, which still counts as a writer.
    EXPECT_EQ(InfoTexts(), std::vector<CString>{Text(30016)});
    EXPECT_TRUE(m_panel->IsWriterProblemShown());
    EXPECT_FALSE(m_panel->UpdateInfoArea());
    EXPECT_FALSE(UpdateUI(RlqUxMainTopPagePanel::ID_START_EASYRUN).enabled);
    EXPECT_TRUE(Shown(u"TopPage_Info1_Icon_Warning"));
}

TEST_F(TopPageTest, WithAWriterAndStillsFromACardNothingIsShownAndTheStartIsAllowed) {
    UseWriter(true);
    Enter();
    Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    EXPECT_TRUE(InfoTexts().empty());
    EXPECT_FALSE(Shown(u"TopPage_InfoArea"));
    EXPECT_FALSE(m_panel->IsWriterProblemShown());
    EXPECT_TRUE(m_panel->UpdateInfoArea());
    EXPECT_TRUE(UpdateUI(RlqUxMainTopPagePanel::ID_START_EASYRUN).enabled);
    EXPECT_TRUE(Item(u"TopPage_StartWritingButton")->IsEnable());
    EXPECT_TRUE(Item(u"TopPage_GoToEditModeButton")->IsEnable());
    // The check states are kept for the next start.
    m_stage->GetSceneChanger()->ChangeScene(u"Other");
    EXPECT_EQ(General(u"FirstDeviceCheckStateMovie"), 0ul);
    EXPECT_EQ(General(u"FirstDeviceCheckStateStill"), 1ul);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

TEST(TopPageStartRulesTest, TheCamcorderConditionRefusesByDiscKind) {
    struct Case {
        int32_t condition, mode;
        bool qWire;
        uint32_t capabilities;
        int32_t refusal;
    };
    const Case cases[] = {
        {0, 1, true, 0, 0},     {0, 2, true, 0, 0},     {0, 3, true, 0, 45110}, {0, 3, true, 0x40, 45111},
        {1, 1, true, 0, 45102}, {1, 2, true, 0, 45103}, {1, 3, true, 0, 45104}, {1, 0, true, 0, -1},
        {2, 1, true, 0, 0},     {2, 3, true, 0, 45107}, {3, 2, true, 0, 45105}, {3, 2, false, 0, 0},
        {3, 3, true, 0, 0},     {4, 3, true, 0, 45108}, {5, 3, true, 0, 45106}, {6, 3, true, 0, 45109},
        {6, 1, true, 0, 0},     {7, 3, true, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RlqUxMainTopPagePanel::CamcorderRefusal(c.condition, c.mode, c.qWire, c.capabilities),
                  c.refusal)
            << "condition " << c.condition << " mode " << c.mode << (c.qWire ? " camcorder" : " analog");
    }
}

TEST(TopPageStartRulesTest, SixGiBOfWorkSpaceAreEnoughAndTwelveForALargeDisc) {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    EXPECT_TRUE(RlqUxMainTopPagePanel::HasWorkSpace(6 * kGiB, false));
    EXPECT_FALSE(RlqUxMainTopPagePanel::HasWorkSpace(6 * kGiB - 1, false));
    EXPECT_FALSE(RlqUxMainTopPagePanel::HasWorkSpace(6 * kGiB, true));
    EXPECT_TRUE(RlqUxMainTopPagePanel::HasWorkSpace(12 * kGiB, true));
    EXPECT_FALSE(RlqUxMainTopPagePanel::HasWorkSpace(0, false));
}

TEST_F(TopPageTest, TheStartHandsTheStillsCardToTheRunAndIsRefusedWhenItCannotGoOn) {
    UseWriter(true);
    Enter();
    RecordingTopPage& dialogs = *m_panel;
    ILEasyrunSettings* settings = m_stage->PeekDiscFlowKeeper()->GetEasyrun()->GetSettings();

    // Nothing to take in: nothing visible happens.
    Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
    m_panel->StartEasyrun();
    EXPECT_TRUE(dialogs.runs.empty());
    EXPECT_EQ(m_panel->pageBusy, 0);

    // Stills from G:; the title goes to the menus, and the run gets the card's stills only.
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    auto* cards = Item<CItemComboBox>(u"TopPage_SelectStillImportDriveCombo");
    ASSERT_EQ(cards->GetString(1), CString(u"G:\\DCIM\\"));
    cards->SelectString(1);
    Item(u"TopPage_DVDTitleEditText")->SetText(u"Garden");
    m_panel->OnCommand(CUxCommand(u"TopPage", u"StartBurning", u"", u"", 0));
    ASSERT_EQ(dialogs.runs.size(), 1u);
    EXPECT_EQ(dialogs.runs[0].camcorder, 0);
    EXPECT_EQ(dialogs.runs[0].stillsOnly, 1);
    EXPECT_EQ(dialogs.runs[0].tapeMinutes, 60);
    EXPECT_EQ(dialogs.runs[0].stage, m_stage.get());
    EXPECT_EQ(dialogs.runs[0].facade, m_stage->PeekDiscFlowKeeper());
    EXPECT_EQ(settings->GetStillDriveLetter(), LString(u"G:"));
    EXPECT_TRUE(settings->GetCreatingStillContents());
    EXPECT_FALSE(settings->GetCreatingVideoContents());
    EXPECT_EQ(dialogs.titles.at(0), LString(u"Garden")) << "the title reaches the menus before the run";
    EXPECT_FALSE(m_panel->IsAutomaticRunBusy());
    EXPECT_EQ(m_panel->reportFailures.load(), 1);
    EXPECT_NE(m_panel->GetStillDriveTimer(), 0u) << "the rescan runs again";

    // The card went away after the list was made: 45073, and no run.
    std::filesystem::remove_all(m_folder + "/g/DCIM");
    UiScript gone(m_session);
    gone.Call([&] { m_panel->StartEasyrun(); }).AnswerBox(IDOK, [](const UiBoxInfo& box) {
        EXPECT_EQ(box.text, std::u16string(Text(45073).GetString()));
    });
    gone.Run();
    EXPECT_EQ(dialogs.runs.size(), 1u);

    // An HD data disc takes movies from the camcorder, and there is none: the area refuses first.
    Command(RlqUxMainTopPagePanel::ID_HD_DATA_MODE);
    UiScript hd(m_session);
    hd.Call([&] { m_panel->StartEasyrun(); }).AnswerBox(IDOK, [](const UiBoxInfo& box) {
        EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
        EXPECT_EQ(box.text, std::u16string(Text(45071).GetString()));
    });
    hd.Run();
    EXPECT_TRUE(dialogs.severalDiscs.empty());
}

TEST_F(TopPageTest, AStartTheInformationAreaRefusesSays45071) {
    UseWriter(false);
    Enter();
    RecordingTopPage& dialogs = *m_panel;
    UiScript script(m_session);
    // The menu command is not even routed while its update handler disables it; the button's is.
    m_panel->GetPanelWindow()->SendMessage(WM_COMMAND, RlqUxMainTopPagePanel::ID_START_EASYRUN, 0);
    script.Call([&] { m_panel->OnCommand(CUxCommand(u"TopPage", u"StartBurning", u"", u"", 0)); })
        .AnswerBox(IDOK, [](const UiBoxInfo& box) {
            EXPECT_EQ(box.style & MB_ICONMASK, UINT(MB_ICONWARNING));
            EXPECT_EQ(box.text, std::u16string(Text(45071).GetString()));
        });
    script.Run();
    EXPECT_TRUE(dialogs.runs.empty());
    EXPECT_EQ(m_panel->gaugeSuspended, 0);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// Counts the music players' end reports (11024) as the UI thread takes them from its queue, while it
// lives.
class MusicEnds {
public:
    MusicEnds() {
        s_count = 0;
        m_hook = SetWindowsHookExW(WH_GETMESSAGE, &MusicEnds::Seen, HINSTANCE(), GetCurrentThreadId());
    }
    ~MusicEnds() { UnhookWindowsHookEx(m_hook); }
    MusicEnds(const MusicEnds&) = delete;
    MusicEnds& operator=(const MusicEnds&) = delete;
    int Count() const { return s_count; }

private:
    static LRESULT Seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && message != nullptr &&
            message->message == TClipPreviewerAX::kNotifyMessage) {
            ++s_count;
        }
        return CallNextHookEx(HHOOK(), code, wParam, lParam);
    }
    static inline int s_count = 0;
    HHOOK m_hook;
};

TEST_F(TopPageTest, TheThemeAreaListsTheCategoriesPreviewsTheThemeAndLoopsItsMusicUntilMuted) {
    UseWriter(true);
    Enter();
    auto* categories = Item<CItemComboBox>(u"TopPage_SelectThemeCategoryCombo");
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->GetStringNumber(), static_cast<int>(ThemeFixtures::Categories().size()));
    ILStyleKeeper& style = m_stage->PeekDiscFlowKeeper()->GetStyleKeeper();
    EXPECT_EQ(categories->GetSelectedIndex(), static_cast<int>(style.GetSelectedThemeCategoryIndex()));
    auto* mute = Item<CUxItem>(u"TopPage_MuteButton");
    EXPECT_EQ(mute->GetItemMode(), CString(u"Off")) << "nothing stored: not muted";
    ASSERT_NE(m_panel->GetPreviewMonitor(), nullptr);

    // The first category's themes, the first one chosen: its picture, and its music playing.
    ASSERT_TRUE(ChooseFirstTheme());
    EXPECT_TRUE(m_panel->GetPreviewMonitor()->HasPicture());
    ASSERT_NE(m_panel->GetThemeMusic(), nullptr);
    EXPECT_TRUE(m_panel->GetThemeMusic()->IsPlaying());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_Theme");

    // At its end the music starts over: the test's clock moves on until the player's end report
    // (11024) has reached the page, however long the player's thread takes to see the clock.
    {
        MusicEnds ends;
        ASSERT_TRUE(PagesTesting::PumpUntil([&] {
            if (ends.Count() == 0) {
                m_session.Advance(50);
            }
            return ends.Count() > 0;
        }));
    }
    ASSERT_NE(m_panel->GetThemeMusic(), nullptr);
    EXPECT_TRUE(PagesTesting::PumpUntil([&] { return m_panel->GetThemeMusic()->IsPlaying(); }));

    // DVD-VR pauses it and hides the preview; DVD-Video brings both back.
    Command(RlqUxMainTopPagePanel::ID_DASH_VR_MODE);
    EXPECT_FALSE(m_panel->GetThemeMusic()->IsPlaying());
    EXPECT_FALSE(m_panel->GetPreviewMonitor()->IsWindowVisible());
    Command(RlqUxMainTopPagePanel::ID_VIDEO_MODE);
    EXPECT_TRUE(m_panel->GetThemeMusic()->IsPlaying());
    EXPECT_TRUE(m_panel->GetPreviewMonitor()->IsWindowVisible());

    // Muting lets the player go and is stored.
    m_panel->OnCommand(CUxCommand(u"TopPage", u"MuteButtonClicked", u"", u"", 0));
    EXPECT_EQ(mute->GetItemMode(), CString(u"On"));
    EXPECT_EQ(m_panel->GetThemeMusic(), nullptr);
    EXPECT_EQ(General(u"ThemePreviewMute"), 1ul);
    m_panel->OnCommand(CUxCommand(u"TopPage", u"MuteButtonClicked", u"", u"", 0));
    ASSERT_NE(m_panel->GetThemeMusic(), nullptr);
    EXPECT_EQ(General(u"ThemePreviewMute"), 0ul);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The core reports on a thread of its own: a fatal capture error is logged and only posts the
// information area's rebuild, which then runs on the page's thread.
TEST_F(TopPageTest, AFatalCaptureErrorRebuildsTheAreaOnThePagesThread) {
    UseWriter(true);
    Enter();
    CItem* first = Item(u"TopPage_Info1_Text");
    first->SetText(u"stale");
    QelObservable source;
    std::thread notifier([&] {
        LBurningCommandResult result{LCommandId(3)};
        result.SetEventId(107);
        result.SetError(ERROR_CODE(411999));
        m_panel->update(source, &result);
    });
    notifier.join();
    EXPECT_EQ(first->GetText(), CString(u"stale")) << "the notifier touched no item";
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return first->GetText() == Text(30011); }));
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The media platform's simulated TV tuner with the inputs `inputs` ("name, flags" each); the TV
// application it needs is installed beside the fixture themes.
class TopPageAnalogTest : public TopPageTest {
protected:
    void TearDown() override {
        TopPageTest::TearDown();
        m_platform = {};
    }
    // The TV platform with the simulated tuner's channels `channels` (its inputs), recording at
    // 8000000 or 7000000 bit/s, beside the themes' machine settings.
    void WithTuner(const std::vector<SimTvPlatform::Channel>& channels) {
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n" + ThemeFixtures::MachineRegistrySection(m_folder + "/themes"));
        m_platform = SimTvPlatform::SimTvPlatform().Channels(channels).BitRates("8000000, 7000000").Install(
            std::filesystem::path(m_folder) / "wyra");
    }
    SimTvPlatform::SimTvPlatform::Installed m_platform;
    CString Minutes(int minutes) {
        CString text;
        text.Format(Text(50214).GetString(), minutes);
        return text;
    }
};

TEST_F(TopPageAnalogTest, TheTunersInputsAreOfferedWithTheRecordingLengthThatFitsTheDisc) {
    WithTuner({{"TV 1", 0x21, 1}, {"VIDEO 1", 0x22}});
    UseWriter(true);
    Enter();
    // The core opens the tuner once it runs the one-touch mode; its open result offers the input.
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return m_panel->IsAnalogDeviceAvailable(); }));
    EXPECT_TRUE(Shown(u"TopPage_InputAnalogRadio"));
    EXPECT_TRUE(Shown(u"TopPage_Analog_Illust"));
    auto* devices = Item<CItemComboBox>(u"TopPage_SelectAnalogImportDeviceCombo");
    ASSERT_EQ(devices->GetStringNumber(), 2);
    EXPECT_EQ(devices->GetString(1), CString(u"VIDEO 1"));
    EXPECT_EQ(devices->GetSelectedIndex(), 0);
    EXPECT_TRUE(m_panel->IsAnalogDashVRPossible()) << "the media platform's tuner records DVD-VR";
    // A tuner whose state records DVD-VR qualifies at the default analog threshold of 0 whatever the
    // processor; a stored threshold wins.
    SetTopPageProcessorFacts(4, 1000, false);
    EXPECT_TRUE(m_panel->IsAnalogDashVRCapable());
    DashVR(u"DashVRAnalogThreshold", 1001);
    EXPECT_FALSE(m_panel->IsAnalogDashVRCapable());
    DashVR(u"DashVRAnalogThreshold", 0);
    SetTopPageProcessorFacts(3, 3000, false);
    EXPECT_FALSE(Shown(u"TopPage_TapeLengthSpin")) << "the camcorder is still the input";

    // The analog input chosen (as a click checks it and sends its command): the camcorder's box
    // cleared, the device list, the recording length in place of the rewind choice, and no camcorder
    // needed.
    Check(u"TopPage_InputAnalogRadio", true, u"InputAnalogCheck");
    EXPECT_FALSE(Item<CItemCheckBox>(u"TopPage_InputQWireRadio")->GetCheck());
    EXPECT_TRUE(Shown(u"TopPage_SelectAnalogImportDeviceCombo"));
    EXPECT_TRUE(Shown(u"TopPage_SelectInputMovieDeviceText"));
    EXPECT_TRUE(Shown(u"TopPage_TapeLengthSpin"));
    EXPECT_TRUE(Shown(u"TopPage_TapeLengthMinText"));
    EXPECT_FALSE(Shown(u"TopPage_RewindTapeCheck"));
    EXPECT_TRUE(InfoTexts().empty());
    // The tuner's best fit is 60 minutes (7 Mbit/s) once its bit rates came with its open result.
    auto* spin = Item<CUxItemSpinBox>(u"TopPage_TapeLengthSpin");
    ASSERT_TRUE(PagesTesting::PumpUntil([&] {
        m_panel->UpdateTapeLengthRange();
        return Item(u"TopPage_TapeLengthMinText")->GetText() == Minutes(60);
    }));
    EXPECT_EQ(spin->GetValue(), 60);
    spin->SetValue(200);
    EXPECT_EQ(spin->GetValue(), 60);
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_Analog");

    // Another device: the start waits until the core has selected it.
    devices->SelectString(1);
    m_panel->OnCommand(CUxCommand(u"TopPage", u"AnalogDeviceComboSelectChanged", u"", u"", 0));
    EXPECT_FALSE(Item(u"TopPage_StartWritingButton")->IsEnable());
    ASSERT_TRUE(PagesTesting::PumpUntil([&] { return Item(u"TopPage_StartWritingButton")->IsEnable(); }));

    // DVD-VR keeps the analog input (its state records DVD-VR); the HD data disc takes none.
    Command(RlqUxMainTopPagePanel::ID_DASH_VR_MODE);
    EXPECT_TRUE(Shown(u"TopPage_InputAnalogRadio"));
    EXPECT_TRUE(Shown(u"TopPage_DVD_VR_Explanation"));
    Command(RlqUxMainTopPagePanel::ID_HD_DATA_MODE);
    EXPECT_FALSE(Shown(u"TopPage_InputAnalogRadio"));
    EXPECT_FALSE(Shown(u"TopPage_Analog_Illust"));
    EXPECT_TRUE(Item<CItemCheckBox>(u"TopPage_InputQWireRadio")->GetCheck());
    // The devices reported again: the list is filled anew.
    m_panel->GetPanelWindow()->SendMessage(RlqUxMainTopPagePanel::WM_ANALOG_DEVICES_CHANGED, 0, 0);
    EXPECT_EQ(devices->GetStringNumber(), 2);
    EXPECT_FALSE(Shown(u"TopPage_InputAnalogRadio")) << "still no analog input for an HD data disc";
}

TEST_F(TopPageAnalogTest, WithoutAnAnalogDeviceDvdVrNeedsTheCamcorderAndFallsBackToDvdVideo) {
    // A Celeron never records DVD-VR from the camcorder; the stored DVD-VR then has no input.
    SetTopPageProcessorFacts(4, 3000, false);
    LRegistry(LString(Reelcraft::kGeneralKey)).Save(LString(u"BurningMode"), 2ul);
    UseWriter(true);
    Enter();
    m_panel->GetPanelWindow()->SendMessage(RlqUxMainTopPagePanel::WM_ANALOG_DEVICE_LOST, 0, 0);
    EXPECT_FALSE(m_panel->IsAnalogDeviceAvailable());
    EXPECT_FALSE(m_panel->IsAnalogDashVRPossible());
    EXPECT_EQ(m_stage->PeekDiscFlowKeeper()->GetEasyrun()->GetSettings()->GetBurningMode(), 1);
    EXPECT_EQ(General(u"BurningMode"), 1ul);
    EXPECT_FALSE(Shown(u"TopPage_DVD_VRModeTabButton"));
    EXPECT_EQ(Mode(u"TopPage_DVD_HDVModeTabButton"), CString(u"NormalWithoutVR"));
    EXPECT_FALSE(Shown(u"TopPage_InputAnalogRadio"));
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

TEST_F(TopPageTest, TheTitleReachesTheMenusAndTheSlideShowSettingsOpenOnTheFirstStillFolder) {
    UseWriter(true);
    Enter();
    // The title typed goes to the disc and to every menu at once.
    Item(u"TopPage_DVDTitleEditText")->SetText(u"Summer 2026");
    m_panel->OnCommand(CUxCommand(u"TopPage", u"TopPageDVDTitleEditTextChangeText", u"", u"", 0));
    ILDiscFlowKeeper& core = *m_stage->PeekDiscFlowKeeper();
    EXPECT_EQ(core.GetPageKeeper().GetDvdTitle(), LString(u"Summer 2026"));
    EXPECT_EQ(core.GetEasyrun()->GetSettings()->GetMenuTitle(), LString(u"Summer 2026"));

    // The slide-show settings: a still folder made when there is none, the first one chosen, the
    // failures not reported and the theme music paused while the dialog is open.
    ASSERT_TRUE(ChooseFirstTheme());
    ASSERT_NE(m_panel->GetThemeMusic(), nullptr);
    ASSERT_TRUE(m_panel->GetThemeMusic()->IsPlaying());
    ILPhotoKeeper& photos = core.GetPhotoKeeper();
    for (int left = 16; photos.GetStillListCount() > 0 && left > 0; --left) {
        photos.DeleteStillList(0);
    }
    ASSERT_EQ(photos.GetStillListCount(), 0u);
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    m_panel->OnCommand(CUxCommand(u"TopPage", u"StillDetailSettings", u"", u"", 0));
    ASSERT_EQ(m_panel->slideShows.size(), 1u);
    const RecordingTopPage::SlideShow& shown = m_panel->slideShows[0];
    EXPECT_EQ(shown.firstBrowse, m_stage->GetSlideShowOptionFlag());
    EXPECT_EQ(shown.parent, m_stage->GetItemsWnd(0));
    EXPECT_EQ(shown.reportFailures, 0);
    EXPECT_EQ(shown.folders, 1u);
    EXPECT_EQ(shown.folder, 0u);
    EXPECT_FALSE(shown.musicPlaying);
    EXPECT_EQ(m_panel->reportFailures.load(), 1);
    EXPECT_TRUE(m_panel->GetThemeMusic()->IsPlaying()) << "the music goes on after the dialog";
}

TEST_F(TopPageTest, TheWayToTheEditingPagesFadesItsExplanationInAndOut) {
    UseWriter(true);
    Enter();
    CItem* explanation = Item(u"TopPage_GoToEditModeExplanation");
    ASSERT_NE(explanation, nullptr);
    // Entered: faded out to 30.
    EXPECT_TRUE(explanation->IsFadingOut());
    UiScript settle(m_session);
    settle.Advance(400).Run();
    EXPECT_FALSE(explanation->IsFadingOut());
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_EditExplanationOut");
    m_panel->OnCommand(CUxCommand(u"TopPage", u"GoToEditTextMouseIn", u"", u"", 0));
    EXPECT_TRUE(explanation->IsFadingIn());
    UiScript in(m_session);
    in.Advance(400).Run();
    PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, "TopPage_EditExplanationIn");
    m_panel->OnCommand(CUxCommand(u"TopPage", u"GoToEditTextMouseOut", u"", u"", 0));
    EXPECT_TRUE(explanation->IsFadingOut());
}

// The work folder's disk as a probe reports it.
class FixedDiskSpace final : public Os::DiskSpaceProbe {
public:
    int Query(const std::u16string&, Os::DiskSpace& space) override {
        space.freeBytes = freeBytes.load();
        space.totalBytes = uint64_t{100} << 30;
        return 0;
    }
    std::atomic<uint64_t> freeBytes{0};
};

TEST_F(TopPageTest, SixGiBOfWorkSpaceLetTheRunGoAndAByteLessIsRefusedWith45023) {
    FixedDiskSpace disk;
    disk.freeBytes = uint64_t{6} << 30;
    Os::SetTestDiskSpaceProbe(&disk);
    struct Restore {
        ~Restore() { Os::SetTestDiskSpaceProbe(nullptr); }
    } restore;
    UseWriter(true);
    Enter();
    ASSERT_TRUE(ChooseFirstTheme());
    Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
    Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
    m_panel->StartEasyrun();
    EXPECT_EQ(m_panel->runs.size(), 1u) << "6 GiB exactly is enough for a DVD";

    disk.freeBytes = (uint64_t{6} << 30) - 1;
    CString refusal;
    refusal.Format(Text(45023).GetString(), 6);
    ASSERT_FALSE(Text(45023).IsEmpty());
    UiScript script(m_session);
    script.Call([&] { m_panel->StartEasyrun(); }).AnswerBox(IDOK, [&](const UiBoxInfo& box) {
        EXPECT_EQ(box.text, std::u16string(refusal.GetString()));
    });
    script.Run();
    EXPECT_EQ(m_panel->runs.size(), 1u);
    // The theme's preview and music come back after the refusal.
    ASSERT_NE(m_panel->GetThemeMusic(), nullptr);
    EXPECT_TRUE(m_panel->GetThemeMusic()->IsPlaying());
    EXPECT_TRUE(m_panel->GetPreviewMonitor()->HasPicture());
    EXPECT_EQ(m_panel->pageBusy, 0);
}

TEST_F(TopPageTest, AClickOnATabSwitchesTheDiscKind) {
    UseWriter(true);
    Enter();
    ILEasyrunSettings* settings = m_stage->PeekDiscFlowKeeper()->GetEasyrun()->GetSettings();
    const HWND items = m_stage->GetItemsWnd(0)->m_hWnd;
    struct Tab {
        const char16_t* item;
        int32_t mode;
        const char* snapshot;
    };
    const Tab tabs[] = {{u"TopPage_DVD_VRModeTabButton", 2, "TopPage_TabClickedDVDVR"},
                        {u"TopPage_DVD_HDVModeTabButton", 3, nullptr},
                        {u"TopPage_DVD_VideoModeTabButton", 1, nullptr}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.mode);
        CItem* button = Item(tab.item);
        ASSERT_NE(button, nullptr);
        const CRect place = button->GetRectResult();
        UiScript script(m_session);
        script.Click(items, place.CenterPoint().x, place.CenterPoint().y).Run();
        ASSERT_TRUE(PagesTesting::PumpUntil([&] { return settings->GetBurningMode() == tab.mode; }));
        EXPECT_EQ(General(u"BurningMode"), static_cast<unsigned long>(tab.mode));
        EXPECT_EQ(Mode(tab.item), CString(u"Selected"));
        if (tab.snapshot != nullptr) {
            PagesTesting::WriteSnapshot(m_session, m_host.m_hWnd, tab.snapshot);
        }
    }
}

TEST_F(TopPageTest, ACamcorderArrivalRebuildsTheArea) {
    UseWriter(true);
    Enter();
    CItem* first = Item(u"TopPage_Info1_Text");
    first->SetText(u"stale");
    // No camcorder answers: the area says so and no notice comes up.
    m_panel->GetPanelWindow()->SendMessage(RlqUxMainTopPagePanel::WM_CAMCORDER_ARRIVED, 0, 0);
    EXPECT_EQ(first->GetText(), Text(30011));
    EXPECT_FALSE(m_panel->IsCamcorderNoticeOpen());
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

// The one-touch start onto the "Disc image file" (the only writer, no optical drive): the image's
// default place, ~/Videos/<title>.iso, is checked and an earlier image's replacing asked before the run.
class TopPageImageTest : public TopPageTest {
protected:
    // Starts with the stills of the first card; the boxes it brings up, answered in turn.
    std::vector<UiBoxInfo> Start(const std::vector<int>& answers) {
        std::vector<UiBoxInfo> seen;
        UiScript script(m_session);
        script.Call([this] { m_panel->OnCommand(CUxCommand(u"TopPage", u"StartBurning", u"", u"", 0)); });
        for (int answer : answers) {
            script.AnswerBox(answer, [&](const UiBoxInfo& box) { seen.push_back(box); });
        }
        script.Run();
        return seen;
    }
    void EnterOntoTheImageFile() {
        UseDrive(nullptr);
        Enter();
        Check(u"TopPage_MovieDeviceCheck", false, u"MovieDeviceCheck");
        Check(u"TopPage_StillDeviceCheck", true, u"StillDeviceCheck");
        Item(u"TopPage_DVDTitleEditText")->SetText(u"Garden");
    }
    std::vector<std::u16string> Texts(const std::vector<UiBoxInfo>& boxes) {
        std::vector<std::u16string> texts;
        for (const UiBoxInfo& box : boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    ImagePlaces::ScratchHome m_home;
};

TEST_F(TopPageImageTest, TheRunGoesOntoTheTitlesImageAndAnEarlierOneIsReplacedOnlyWhenTheUserSaysSo) {
    EnterOntoTheImageFile();
    EXPECT_TRUE(InfoTexts().empty()) << "the image file is a writer with a blank disc";
    const std::string image = m_home.path + "/Videos/Garden.iso";
    const std::u16string path = Os::Utf8ToUtf16(image);

    // No image yet: ~/Videos is made and the run writes there.
    EXPECT_TRUE(Start({}).empty());
    ASSERT_EQ(m_panel->runs.size(), 1u);
    EXPECT_EQ(m_panel->runs[0].imagePath, path);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), image);
    EXPECT_TRUE(std::filesystem::is_directory(m_home.path + "/Videos"));

    // An earlier image: Cancel at the question says so, starts nothing and leaves the image.
    TestSupport::WriteFileBytes(image, "the earlier image");
    BurningSdk::SetDiscImageFilePath("");
    std::vector<UiBoxInfo> boxes = Start({IDCANCEL, IDOK});
    EXPECT_EQ(Texts(boxes), (std::vector<std::u16string>{ImagePlaces::Filled(45141, path),
                                                         ImagePlaces::Filled(45142, path)}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(m_panel->runs.size(), 1u);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), "");
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");
    EXPECT_EQ(m_panel->pageBusy, 0);

    // OK: the run goes onto it.
    EXPECT_EQ(Texts(Start({IDOK})), std::vector<std::u16string>{ImagePlaces::Filled(45141, path)});
    ASSERT_EQ(m_panel->runs.size(), 2u);
    EXPECT_EQ(m_panel->runs[1].imagePath, path);
    EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), image);
}

TEST_F(TopPageImageTest, APlaceTheImageCannotGoToRefusesTheRunBeforeItTakesAnythingIn) {
    EnterOntoTheImageFile();
    const uint64_t needed = m_stage->PeekDiscFlowKeeper()->GetCapacityInformation()->GetDiscCapacity();
    ASSERT_GT(needed, 0u);
    for (const ImagePlaces::BadPlace& place : ImagePlaces::BadPlaces(m_home, needed)) {
        SCOPED_TRACE(place.name);
        const std::u16string message = place.arrange();
        const std::vector<UiBoxInfo> boxes = Start({IDOK});
        EXPECT_EQ(Texts(boxes), std::vector<std::u16string>{message});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_TRUE(m_panel->runs.empty());
        EXPECT_EQ(BurningSdk::GetDiscImageFilePath(), "");
        EXPECT_FALSE(std::filesystem::exists(m_home.path + "/Videos/Garden.iso"));
    }
}

} // namespace
} // namespace Velmora
