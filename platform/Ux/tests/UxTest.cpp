// The stage on the scripted driver: building from a scene file through the factories, item lookup,
// scene changes through the view scene changer, a button's command through the stage to its
// observers, class names and modes, fades and timers on the clock, bad input, and the picture of a
// sample stage.
#include "Ux/Ux.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "os/DebugOutput.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

class UxTestApp : public CWinApp {
public:
    UxTestApp() : CWinApp(u"Ux Test") {}
};

// What observers and the stage were given, in order.
struct Received {
    std::u16string who;
    std::u16string sender;
    std::u16string name;
    std::u16string text1;
    std::u16string text2;
    int number = 0;
    CItem* item = nullptr;
};

// An item that observes the stage's commands and counts its timer ticks.
class TestObserver : public CUxItemPlain, public CUxCommandObserver {
public:
    explicit TestObserver(std::vector<Received>* log) : m_log(log) {}
    void GetClassNames(std::vector<CString>& names) override {
        CUxItemPlain::GetClassNames(names);
        names.emplace_back(u"TestObserver");
    }
    BOOL ExistClassName(LPCTSTR className) override { return CUxItemPlain::ExistClassName(className); }
    void OnCommand(const CUxCommand& command) override {
        m_log->push_back(Received{GetName().Str(), command.GetSender().Str(), command.GetName().Str(),
                                  command.GetText1().Str(), command.GetText2().Str(), command.GetNumber(),
                                  command.GetItem()});
    }
    void OnTimer(UINT id) override { ticks.push_back(id); }
    void OnNotifyMessage(UINT message, WPARAM, LPARAM) override { notified.push_back(message); }
    std::vector<UINT> ticks;
    std::vector<UINT> notified;

private:
    std::vector<Received>* m_log;
};

// An item with a custom node of its own (<Column title>), read before its load ends.
class TestColumns : public CUxItemPlain {
public:
    TestColumns() {
        AddFormat(
            XMLFORMAT{u"Column",
                      [this](CNodeData& node) { columns.push_back(node.GetAttributeString(u"title").Str()); },
                      XMLNODE_VALUE,
                      {u"title"}});
    }
    std::vector<std::u16string> columns;
    size_t columnsAtEnd = 0;

protected:
    void OnXMLLoadEnd() override { columnsAtEnd = columns.size(); }
};

class TestFactory : public CUxClassFactory {
public:
    TestFactory(CUxStage* stage, std::vector<Received>* log) : CUxClassFactory(stage), m_log(log) {}
    CUxItem* NewItem(LPCTSTR className) override {
        asked.emplace_back(className);
        if (CUxItem* item = CUxClassFactory::NewItem(className)) {
            return item;
        }
        if (CString(className).CompareNoCase(u"TestObserver") == 0) {
            return new TestObserver(m_log);
        }
        if (CString(className).CompareNoCase(u"TestColumns") == 0) {
            return new TestColumns;
        }
        return nullptr;
    }
    std::vector<std::u16string> asked;

private:
    std::vector<Received>* m_log;
};

class TestStage : public CUxStage {
public:
    explicit TestStage(std::vector<Received>* log) : m_log(log) {}
    CUxClassFactory* InstallFactories() override {
        ++installs;
        sceneChangerAtInstall = GetSceneChanger() != nullptr;
        return new TestFactory(this, m_log);
    }
    void OnCommand(const CUxCommand& command) override {
        m_log->push_back(Received{u"stage", command.GetSender().Str(), command.GetName().Str(),
                                  command.GetText1().Str(), command.GetText2().Str(), command.GetNumber(),
                                  command.GetItem()});
        CUxStage::OnCommand(command);
    }
    TestFactory* Factory() const { return static_cast<TestFactory*>(GetClassFactory()); }
    int installs = 0;
    bool sceneChangerAtInstall = false;

private:
    std::vector<Received>* m_log;
};

// A stage that takes its windows' idle updates.
class UpdatingStage : public TestStage, public CCommandUIUpdate {
public:
    using TestStage::TestStage;
    std::vector<std::u16string> offered;

protected:
    void OnUpdateItemUI(CItem* item) override { offered.push_back(item->GetName().Str()); }
};

class TestView : public CUxViewSceneChanger {
public:
    explicit TestView(CUxStage& stage) : m_stage(stage) {}
    bool OnLeaveScene(LPCTSTR name) override {
        calls.push_back(u"leave:" + std::u16string(name));
        return allowLeave;
    }
    void OnEnterScene(LPCTSTR name) override {
        calls.push_back(u"enter:" + std::u16string(name));
        // Entered once the new scene's items show and the old one's are gone.
        CItem* a = m_stage.SearchItem(u"PanelA", u"CUxItemPlain");
        CItem* b = m_stage.SearchItem(u"PanelB", u"CUxItemPlain");
        shownAtEnter = (b && b->IsVisible() && a && !a->IsVisible());
    }
    std::vector<std::u16string> calls;
    bool allowLeave = true;
    bool shownAtEnter = false;

private:
    CUxStage& m_stage;
};

// Keeps the debugger lines written while it exists.
class DebugLines : public Os::DebugOutputSink {
public:
    DebugLines() { Os::SetDebugOutputSink(this); }
    ~DebugLines() override { Os::SetDebugOutputSink(nullptr); }
    void Write(std::u16string_view line) override { lines.push_back(Os::Utf16ToUtf8(line)); }
    std::vector<std::string> lines;
};

const char kSampleScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Stage width="400" height="300" scene="A">
  <Window kind="0" rect="0,0,400,260" anchor="left,top,right,bottom" fill="#1e2a36">
    <Item name="Header" class="CUxItemTextBox" rect="10,8,390,32" text="Velmora stage" font="DejaVu Sans,12,bold" color="#ffffff"/>
    <Item name="FirstObserver" class="TestObserver" rect="0,0,1,1"/>
    <Scene name="A">
      <Item name="PanelA" class="CUxItemPlain" rect="10,40,390,250" anchor="left,top,right,bottom" fill="#2d5f8a" border="#9fc4e0">
        <Item name="GoButton" class="CUxItemButton" rect="20,20,140,56" text="Go to B" fill="#3c8d4f" color="#ffffff">
          <Mode name="On" fill="#c04040"/>
          <Mode name="Off" fill="#3c8d4f"/>
          <Command event="LButtonUp" sender="PanelA" name="Pressed" text1="first" text2="second" number="7"/>
        </Item>
        <Item name="Dimmed" class="CUxItemButton" rect="160,20,280,56" text="Disabled" enable="0"/>
        <Item name="Observer2" class="TestObserver" rect="300,20,310,30">
          <Mode name="Busy" border="#ffffff"/>
        </Item>
        <Item name="Caption" class="CUxItemTextBox" rect="20,80,360,104" text="Items of scene A" color="#e8f0f8"/>
        <Item name="Badge" class="CUxItemPlain" rect="320,150,352,182" picture="Illust/badge.png"/>
      </Item>
    </Scene>
    <Scene name="B">
      <Item name="PanelB" class="CUxItemPlain" rect="10,40,390,250" fill="#8a5f2d">
        <Item name="LabelB" class="CUxItemTextBox" rect="10,10,300,30" text="Scene B" color="#ffffff"/>
      </Item>
    </Scene>
  </Window>
  <Window kind="1" rect="0,260,400,300" anchor="left,bottom,right" fill="#0a1623">
    <Item name="TitleBarProjectName" class="CUxItemTextBox" rect="10,8,390,32" anchor="left,top,right" text="- Holiday" color="#d0d8e0"/>
    <Item name="ThirdObserver" class="TestObserver" rect="0,0,1,1"/>
  </Window>
</Stage>
)";

class UxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                    HWND(), HMENU()));
    }
    void TearDown() override {
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Writes a scene file into the scratch folder; answers its path.
    std::u16string WriteScene(const std::string& name, const std::string& text) {
        const std::string path = TestSupport::MakeScratchFolder("ux") + "/" + name;
        TestSupport::WriteFileBytes(path, text);
        return Os::Utf8ToUtf16(path);
    }
    // The scene file of `text` in a folder of its own with "Image/Illust/badge.png" beside it: a disc
    // that fades out from its centre.
    bool Open(TestStage& stage, const std::string& text = kSampleScene) {
        const std::u16string scene = WriteScene("App.xml", text);
        const std::u16string folder = scene.substr(0, scene.rfind(u'/')) + u"/Image";
        const std::string illust = Os::Utf16ToUtf8(folder) + "/Illust";
        std::filesystem::create_directories(illust);
        TImage badge;
        EXPECT_TRUE(badge.Create(32, 32, 32));
        for (int y = 0; y < 32; ++y) {
            uint8_t* row = badge.GetLine(y);
            for (int x = 0; x < 32; ++x) {
                const int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                row[x * 4 + 0] = 40;
                row[x * 4 + 1] = 200;
                row[x * 4 + 2] = 240;
                row[x * 4 + 3] = d2 >= 256 ? 0 : static_cast<uint8_t>(255 - d2);
            }
        }
        EXPECT_EQ(badge.SetImage(TImagePNG(), Os::Utf8ToUtf16(illust + "/badge.png").c_str(), 1), 0);
        return stage.Create(&m_host, scene.c_str(), folder.c_str(), FALSE) != FALSE;
    }

    // Takes the host's snapshot and compares it with the committed one of the same name.
    void Compare(CUxStage& stage, const std::string& name) {
        SCOPED_TRACE(name);
        m_host.UpdateWindow();
        stage.GetItemsWnd(0)->UpdateWindow();
        stage.GetItemsWnd(1)->UpdateWindow();
        const std::u16string taken = m_session.Snapshot(m_host.m_hWnd, Os::Utf8ToUtf16(name + ".png"));
        ASSERT_FALSE(taken.empty());
        const std::string reference = std::string(VELMORA_UX_SNAPSHOTS) + "/" + name + ".png";
        const std::vector<uint8_t> now = TestSupport::ReadFileData(Os::Utf16ToUtf8(taken));
        ASSERT_FALSE(now.empty());
        if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
            TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
            return;
        }
        const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
        ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
        EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as "
                                 << Os::Utf16ToUtf8(taken);
    }

    UiTestSession m_session;
    UxTestApp m_app;
    CWnd m_host;
    std::vector<Received> m_log;
};

TEST_F(UxTest, CreateInstallsTheFactoriesOnceAndAsksThemForEachItemsClass) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    EXPECT_EQ(stage.installs, 1);
    EXPECT_TRUE(stage.sceneChangerAtInstall); // the scene file has scenes: the changer is there first
    EXPECT_EQ(stage.Factory()->asked,
              (std::vector<std::u16string>{u"CUxItemTextBox", u"TestObserver", u"CUxItemPlain",
                                           u"CUxItemButton", u"CUxItemButton", u"TestObserver",
                                           u"CUxItemTextBox", u"CUxItemPlain", u"CUxItemPlain",
                                           u"CUxItemTextBox", u"CUxItemTextBox", u"TestObserver"}));
    EXPECT_FALSE(stage.Create(&m_host, u"/nowhere.xml", u"", FALSE)); // once only

    CItem* title = stage.SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", 1);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(dynamic_cast<CItemTextBox*>(title), nullptr);
    EXPECT_EQ(title->GetText(), u"- Holiday");
    EXPECT_EQ(stage.SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", 0), nullptr); // other window
    EXPECT_EQ(stage.SearchItem(u"TitleBarProjectName", u"CUxItemTextBox", -1), title);
    EXPECT_EQ(stage.SearchItem(u"Missing", u"CUxItemPlain", -1), nullptr);
    EXPECT_EQ(stage.SearchItem(u"TitleBarProjectName", u"CUxItemButton", -1), nullptr); // wrong class
    EXPECT_EQ(stage.SearchItem(u"Header", u"CUxItemPlain", 0), nullptr); // a text box is no plain item
    CItem* button = stage.SearchItem(u"GoButton", u"CUxItemPlain", 0);   // a button is one
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetRectResult(), CRect(30, 60, 150, 96)); // in the items window
    EXPECT_EQ(stage.GetSceneChanger()->GetCurrentScene(), u"A");

    // An item class's own nodes reach it before its load ends.
    const std::string columns =
        R"(<Stage><Window kind="0"><Item name="List" class="TestColumns" rect="0,0,50,50">
<Column title="Name"/><Column title="Size"/></Item></Window></Stage>)";
    UpdatingStage second(&m_log);
    ASSERT_TRUE(Open(second, columns));
    auto* list = dynamic_cast<TestColumns*>(second.SearchItem(u"List", u"CUxItemPlain"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columns, (std::vector<std::u16string>{u"Name", u"Size"}));
    EXPECT_EQ(list->columnsAtEnd, 2u);
    EXPECT_EQ(second.GetSceneChanger(), nullptr); // no scenes, no changer
    // The stage that is a CCommandUIUpdate gets the framework's idle updates of its windows.
    second.GetItemsWnd(0)->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(second.offered, (std::vector<std::u16string>{u"", u"List"}));

    // The windows follow the parent's size by their anchors, the items by theirs.
    stage.SetAutoResize(TRUE, CRect());
    m_host.MoveWindow(40, 40, 500, 350);
    stage.SetSize(500, 350);
    CRect rect;
    stage.GetItemsWnd(1)->GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(0, 310, 500, 350));
    EXPECT_EQ(title->GetRectResult(), CRect(10, 8, 490, 32));
    EXPECT_EQ(stage.SearchItem(u"PanelA", nullptr, 0)->GetRectResult(), CRect(10, 40, 490, 300));
    EXPECT_EQ(button->GetRectResult(), CRect(30, 60, 150, 96));
}

TEST_F(UxTest, ChangeSceneAsksTheViewToLeaveAndEntersTheNewSceneAfterShowingIt) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    CUxSceneChanger* changer = stage.GetSceneChanger();
    ASSERT_NE(changer, nullptr);
    TestView view(stage);
    changer->SetViewSceneChanger(&view);
    EXPECT_EQ(changer->GetViewSceneChanger(), &view);

    view.allowLeave = false;
    EXPECT_FALSE(changer->ChangeScene(u"B"));
    EXPECT_EQ(view.calls, (std::vector<std::u16string>{u"leave:A"}));
    EXPECT_EQ(changer->GetCurrentScene(), u"A");
    EXPECT_TRUE(stage.SearchItem(u"PanelA", u"CUxItemPlain")->IsVisible());
    EXPECT_FALSE(stage.SearchItem(u"PanelB", u"CUxItemPlain")->IsVisible());

    view.allowLeave = true;
    view.calls.clear();
    EXPECT_TRUE(changer->ChangeScene(u"B"));
    EXPECT_EQ(view.calls, (std::vector<std::u16string>{u"leave:A", u"enter:B"}));
    EXPECT_TRUE(view.shownAtEnter);
    EXPECT_EQ(changer->GetCurrentScene(), u"B");

    // A scene the file has not: reported, nothing asked, the scene kept.
    DebugLines debug;
    view.calls.clear();
    EXPECT_FALSE(changer->ChangeScene(u"Nowhere"));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(changer->GetCurrentScene(), u"B");
    ASSERT_EQ(debug.lines.size(), 1u);
    EXPECT_NE(debug.lines[0].find("unknown scene \"Nowhere\""), std::string::npos) << debug.lines[0];

    // The base command handling changes scenes too.
    stage.OnCommand(CUxCommand(u"Test", u"changescene", u"A", u"", 0));
    EXPECT_EQ(changer->GetCurrentScene(), u"A");
    changer->SetViewSceneChanger(nullptr);
}

TEST_F(UxTest, AClickSendsTheButtonsCommandToTheStageThenToEachObserverInTreeOrder) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    CItemsWnd* window = stage.GetItemsWnd(0);
    ASSERT_NE(window, nullptr);
    CItem* button = stage.SearchItem(u"GoButton", u"CUxItemButton");
    ASSERT_NE(button, nullptr);
    int pressedState = -1;
    UiScript script(m_session);
    script.MoveTo(window->m_hWnd, 60, 70)
        .Press(window->m_hWnd, 60, 70)
        .Call([&] { pressedState = button->GetItemState(); })
        .Release(window->m_hWnd, 60, 70)
        // Pressed on the button, released away from it: no click.
        .Press(window->m_hWnd, 60, 70)
        .Release(window->m_hWnd, 300, 200)
        // The disabled button sends nothing.
        .Click(window->m_hWnd, 200, 70)
        .Run();
    EXPECT_EQ(pressedState, ITEMSTATE_PRESSED);
    ASSERT_EQ(m_log.size(), 4u);
    const std::vector<std::u16string> order{u"stage", u"FirstObserver", u"Observer2", u"ThirdObserver"};
    for (size_t i = 0; i < m_log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_log[i].who, order[i]);
        EXPECT_EQ(m_log[i].sender, u"PanelA");
        EXPECT_EQ(m_log[i].name, u"Pressed");
        EXPECT_EQ(m_log[i].text1, u"first");
        EXPECT_EQ(m_log[i].text2, u"second");
        EXPECT_EQ(m_log[i].number, 7);
        EXPECT_EQ(m_log[i].item, button);
    }
    EXPECT_EQ(stage.SearchItem(u"Dimmed", u"CUxItemButton")->GetItemState(), ITEMSTATE_DISABLED);

    // The sender's reference text leads back to the item only while it exists.
    const CString reference = CUxHookCommandSender::ItemPtr2String(button);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(reference), button);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(u"0x10"), nullptr);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(u"button"), nullptr);
    button->Destroy();
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(reference), nullptr);
}

TEST_F(UxTest, ClassNamesListTheBaseFirstAndModesAreFoundIgnoringCase) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    struct Case {
        const char16_t* item;
        std::vector<CString> names;
    };
    for (const Case& c :
         {Case{u"PanelA", {u"CUxItemPlain"}}, Case{u"GoButton", {u"CUxItemPlain", u"CUxItemButton"}},
          Case{u"Header", {u"CUxItemTextBox"}}, Case{u"Observer2", {u"CUxItemPlain", u"TestObserver"}}}) {
        SCOPED_TRACE(Os::Utf16ToUtf8(c.item));
        auto* item = dynamic_cast<CUxItem*>(stage.SearchItem(c.item, nullptr, 0));
        ASSERT_NE(item, nullptr);
        std::vector<CString> names;
        item->GetClassNames(names);
        EXPECT_EQ(names, c.names);
        for (const CString& name : c.names) {
            EXPECT_TRUE(item->ExistClassName(name));
        }
        EXPECT_FALSE(item->ExistClassName(u"cuxitemplain")); // exactly
        EXPECT_FALSE(item->ExistClassName(u"CUxItem"));
    }
    auto* button = dynamic_cast<CUxItem*>(stage.SearchItem(u"GoButton", u"CUxItemButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetItemMode(), u"");
    EXPECT_TRUE(button->SetItemMode(u"on"));
    EXPECT_EQ(button->GetItemMode(), u"On");
    auto* observer = dynamic_cast<TestObserver*>(stage.SearchItem(u"Observer2", u"TestObserver"));
    EXPECT_TRUE(observer->notified.empty());
    EXPECT_EQ(button->GetItem()->GetFillColor(), RGB(0xc0, 0x40, 0x40));
    EXPECT_FALSE(button->SetItemMode(u"Great")); // no such mode: kept
    EXPECT_EQ(button->GetItemMode(), u"On");
    EXPECT_TRUE(button->SetItemMode(u"OFF"));
    EXPECT_EQ(button->GetItemMode(), u"Off");
    EXPECT_EQ(button->GetItem()->GetFillColor(), RGB(0x3c, 0x8d, 0x4f));
    EXPECT_EQ(button->GetUxStage(), &stage);
    // The item is told of a mode change, not of a refused one.
    EXPECT_FALSE(observer->SetItemMode(u"On"));
    EXPECT_TRUE(observer->SetItemMode(u"busy"));
    EXPECT_NE(CUxAttachModeManager::GetMSGID_ModeChanged(), 0u);
    EXPECT_EQ(observer->notified, (std::vector<UINT>{CUxAttachModeManager::GetMSGID_ModeChanged()}));
    EXPECT_EQ(observer->GetBorderColor(), RGB(255, 255, 255));
}

TEST_F(UxTest, FadesAndTimersRunOnTheClock) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    CItem* panel = stage.SearchItem(u"PanelA", u"CUxItemPlain");
    auto* observer = dynamic_cast<TestObserver*>(stage.SearchItem(u"Observer2", u"TestObserver"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(observer, nullptr);

    panel->Fade(TRUE, 200, ITEM_COLORDEPTH_FULL, 0, 0.5, FALSE);
    EXPECT_TRUE(panel->IsFadingIn());
    EXPECT_FALSE(panel->IsFadingOut());
    EXPECT_EQ(panel->GetColorDepth(), 0);
    std::vector<int> depths;
    for (int step = 0; step < 10; ++step) {
        m_session.Advance(20);
        UiTestSession::Pump();
        depths.push_back(panel->IsFadingIn() ? panel->GetColorDepth() : -1);
    }
    // Fading until 180 ms, brighter at every frame; ended at 200 ms at full depth.
    for (size_t i = 1; i + 1 < depths.size(); ++i) {
        EXPECT_GT(depths[i], depths[i - 1]) << i;
        EXPECT_LT(depths[i], ITEM_COLORDEPTH_FULL) << i;
    }
    EXPECT_EQ(depths.back(), -1);
    EXPECT_EQ(panel->GetColorDepth(), ITEM_COLORDEPTH_FULL);

    // A fade out with the flag ends hidden.
    panel->Fade(FALSE, 100, 0, panel->GetColorDepth(), 0, TRUE);
    EXPECT_TRUE(panel->IsFadingOut());
    m_session.Advance(100);
    UiTestSession::Pump();
    EXPECT_FALSE(panel->IsFadingOut());
    EXPECT_EQ(panel->GetColorDepth(), 0);
    EXPECT_FALSE(panel->IsVisible());

    const UINT id = observer->AddTimer(50);
    ASSERT_NE(id, 0u);
    m_session.Advance(49);
    UiTestSession::Pump();
    EXPECT_TRUE(observer->ticks.empty());
    m_session.Advance(1);
    UiTestSession::Pump();
    EXPECT_EQ(observer->ticks, (std::vector<UINT>{id}));
    m_session.Advance(50);
    UiTestSession::Pump();
    EXPECT_EQ(observer->ticks.size(), 2u);
    observer->ReleaseTimer(id);
    m_session.Advance(200);
    UiTestSession::Pump();
    EXPECT_EQ(observer->ticks.size(), 2u);

    // A move ends at its rectangle after its time.
    CItem* caption = stage.SearchItem(u"Caption", u"CUxItemTextBox");
    caption->Move(100, CRect(20, 120, 360, 144), 0.5);
    EXPECT_TRUE(caption->IsMoving());
    m_session.Advance(100);
    UiTestSession::Pump();
    EXPECT_FALSE(caption->IsMoving());
    EXPECT_EQ(caption->GetRect(), CRect(20, 120, 360, 144));
}

TEST_F(UxTest, BadInputIsReportedWithFileAndLineAndSkipped) {
    const std::string scene = R"(<Stage width="400" height="300" scene="Missing">
  <Window kind="0">
    <Item name="Unknown" class="NoSuchItem" rect="0,0,10,10">
      <Item name="InsideUnknown" class="CUxItemPlain" rect="0,0,5,5"/>
    </Item>
    <Item name="Good" class="CUxItemPlain" rect="0,0,100,100" colour="#ffffff" rect2="1">
      <Command event="LButtonUp" name="ChangeScene" text1="Elsewhere"/>
      <Hook name="NoSuchHook"/>
      <Gadget/>
      <Item name="Child" class="CUxItemTextBox" rect="1,2,3" font="Tahoma" picture="missing.png"/>
    </Item>
    <Scene name="Only"/>
  </Window>
  <Window kind="7"/>
</Stage>
)";
    DebugLines debug;
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage, scene)); // the stage opens
    EXPECT_NE(stage.SearchItem(u"Good", u"CUxItemPlain"), nullptr);
    EXPECT_NE(stage.SearchItem(u"Child", u"CUxItemTextBox"), nullptr);
    EXPECT_EQ(stage.SearchItem(u"Unknown", nullptr), nullptr);
    EXPECT_EQ(stage.SearchItem(u"InsideUnknown", nullptr), nullptr);
    EXPECT_EQ(stage.GetSceneChanger()->GetCurrentScene(), u"");
    CItem* good = stage.SearchItem(u"Good", nullptr);
    EXPECT_EQ(good->GetHookModule(CUxHookCommandSender::GetModuleName()), nullptr); // the command was skipped

    const std::string file = Os::Utf16ToUtf8(stage.GetSceneFile().Str());
    const std::vector<std::string> expected{
        file + ":1: <Stage>: unknown scene \"Missing\" skipped",
        file + ":3: <Item>: unknown class \"NoSuchItem\" skipped",
        file + ":6: <Item>: unknown attribute \"colour\" skipped",
        file + ":6: <Item>: unknown attribute \"rect2\" skipped",
        file + ":7: <Command>: unknown scene \"Elsewhere\" skipped",
        file + ":8: <Hook>: unknown hook \"NoSuchHook\" skipped",
        file + ":9: <Gadget>: unknown element skipped",
        file + ":10: <Item>: attribute \"rect\" wants 4 integer(s), not \"1,2,3\"",
        file + ":10: <Item>: font \"Tahoma\" skipped",
        file + ":10: <Item>: picture \"missing.png\" cannot be read",
        file + ":14: <Window>: a window of a kind other than 0 or 1 skipped",
    };
    std::vector<std::string> reported;
    for (const std::string& line : debug.lines) {
        reported.push_back(line.substr(0, line.size() - 1)); // without the line end
        EXPECT_EQ(line.rfind("Ux: ", 0), 0u) << line;
    }
    for (std::string& line : reported) {
        line = line.substr(4);
    }
    EXPECT_EQ(reported, expected);
}

TEST_F(UxTest, ASceneFileThatIsNoXmlOrMissingOpensNoStage) {
    DebugLines debug;
    TestStage broken(&m_log);
    EXPECT_FALSE(Open(broken, "<Stage><Window kind=\"0\">\n</Stage>"));
    TestStage missing(&m_log);
    EXPECT_FALSE(missing.Create(&m_host, u"/no/such/App.xml", u"", FALSE));
    EXPECT_EQ(missing.GetItemsWnd(0), nullptr);
    EXPECT_EQ(missing.installs, 0);
    ASSERT_EQ(debug.lines.size(), 2u);
    EXPECT_NE(debug.lines[0].find("not well-formed XML"), std::string::npos) << debug.lines[0];
    EXPECT_NE(debug.lines[1].find("/no/such/App.xml: the scene file cannot be read"), std::string::npos)
        << debug.lines[1];
}

TEST_F(UxTest, TheSampleStageLooksAsDrawn) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    auto* button = dynamic_cast<CUxItem*>(stage.SearchItem(u"GoButton", u"CUxItemButton"));
    ASSERT_NE(button, nullptr);
    button->SetItemMode(u"On");
    stage.SearchItem(u"Caption", u"CUxItemTextBox")->SetColorDepth(64); // half faded
    Compare(stage, "ux_stage");
    // Pressed, the button darkens and its text moves down a pixel.
    CItemsWnd* window = stage.GetItemsWnd(0);
    UiScript script(m_session);
    script.Press(window->m_hWnd, 60, 70)
        .Call([&] { Compare(stage, "ux_stage_pressed"); })
        .Release(window->m_hWnd, 300, 200)
        .Run();
}

} // namespace
