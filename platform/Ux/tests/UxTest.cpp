// The stage on the scripted driver: building from a scene file through the factories, item lookup,
// scene changes through the view scene changer, a button's command through the stage to its
// observers, class names and modes, fades and timers on the clock, bad input, and the picture of a
// sample stage.
#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include "Mfc/AfxGdi.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"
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

// The application object the tests run under. The fixture holds it as a member declared after the
// UI session, so it is constructed once the session exists and destroyed before the session ends.
class UxTestApp : public CWinApp {
public:
    UxTestApp() : CWinApp(u"Ux Test") {}
};

// What observers and the stage were given, in order.
struct Received {
    // Who wrote the record: the word "stage" for TestStage, otherwise the item name of the
    // observer that heard the command. Stage and observers share one log, so this field is what
    // lets a test check the order among them.
    std::u16string who;
    std::u16string sender;
    std::u16string name;
    std::u16string text1;
    std::u16string text2;
    int number = 0;
    // The item the command came from, kept as a bare address. The tests compare it with a pointer
    // they already hold and do not read through it, since the item may have been destroyed
    // meanwhile.
    CItem* item = nullptr;
};

// An item that observes the stage's commands and counts its timer ticks.
class TestObserver : public CUxItemPlain, public CUxCommandObserver {
public:
    // The log is borrowed and must outlive the item. The factory hands the same pointer to every
    // observer it makes, so their entries land in one sequence together with the stage's own.
    explicit TestObserver(std::vector<Received>* log) : m_log(log) {}
    // The base call comes first so that the list runs from the base class to the derived one; the
    // class name test compares the whole vector and expects "CUxItemPlain" before "TestObserver".
    void GetClassNames(std::vector<CString>& names) override {
        CUxItemPlain::GetClassNames(names);
        names.emplace_back(u"TestObserver");
    }
    // Forwards to the plain item's check, which is still expected to answer yes for the name added
    // in GetClassNames: tests look this item up as "TestObserver" and ask it for that name.
    BOOL ExistClassName(LPCTSTR className) override { return CUxItemPlain::ExistClassName(className); }
    void OnCommand(const CUxCommand& command) override {
        // The texts are stored as strings of the record's own, so an entry stays readable after
        // the command it describes has gone.
        m_log->push_back(Received{GetName().Str(), command.GetSender().Str(), command.GetName().Str(),
                                  command.GetText1().Str(), command.GetText2().Str(), command.GetNumber(),
                                  command.GetItem()});
    }
    // Keeps the id, not just a count, so a test can match the tick with the id AddTimer answered.
    void OnTimer(UINT id) override { ticks.push_back(id); }
    // Keeps the message number alone; the mode test compares this list with the id of the
    // mode-changed message to see that an accepted change is told once and a refused one not at
    // all.
    void OnNotifyMessage(UINT message, WPARAM, LPARAM) override { notified.push_back(message); }
    std::vector<UINT> ticks;
    std::vector<UINT> notified;

private:
    std::vector<Received>* m_log;
};

// An item with a custom node of its own (<Column title>), read before its load ends.
class TestColumns : public CUxItemPlain {
public:
    // The handler is registered in the constructor so that it is in place before the loader
    // reaches the item's nodes. It captures this, so it may be called only while the item lives.
    TestColumns() {
        AddFormat(XMLFORMAT{u"Column",
                            [this](CNodeData& node) {
                                // Runs once for each Column node, in file order; with the titles
                                // "Name" and "Size" the vector ends as those two.
                                columns.push_back(node.GetAttributeString(u"title").Str());
                                lastColumn = &node;
                            },
                            XMLNODE_VALUE,
                            {u"title"}});
    }
    std::vector<std::u16string> columns;
    // How many columns had arrived when OnXMLLoadEnd ran. It would stay 0 if the loader ended the
    // item before handing over its nodes; the test expects 2.
    size_t columnsAtEnd = 0;
    CNodeData* lastColumn = nullptr; // kept, as items keep nodes to build from later

protected:
    void OnXMLLoadEnd() override { columnsAtEnd = columns.size(); }
};

// A drop place: takes a move of the items' own drags and writes down what it hears.
class TestTrash : public CUxItemButton {
public:
    // An item has to be made a drop target before the drag callbacks below can reach it.
    TestTrash() { SetDropTarget(TRUE); }
    // Accepts a drag by answering the move effect, but only if the data carries a dragged item;
    // data from elsewhere gets the none effect. The counter goes up in both cases, so it counts
    // calls, not acceptances.
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint) override {
        ++overs;
        return CItem::GetDraggedItem(data) != nullptr ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) override {
        // The dragged item is taken from the data object again here, since the earlier callback
        // kept nothing but a count.
        dropped = CItem::GetDraggedItem(data);
        dropEffect = effect;
        return 1;
    }
    void OnDragLeave() override { ++leaves; }
    int overs = 0;
    int leaves = 0;
    CItem* dropped = nullptr;
    // Starts at a value that none of the effects in these tests has. DROPEFFECT_NONE is 0, so
    // starting at 0 would make a drop with no effect look the same as no drop.
    DROPEFFECT dropEffect = 0xFF;
};

// A list element that writes down how its drags ended.
class TestDragElement : public CUxItemListViewElement {
public:
    // The elements report into a vector owned by the list, so it must outlive them. The size of 3
    // by 3 is how far the pointer may stray before a press turns into a drag: in the drag test a
    // shift of 2 across and 1 down stays a click, while 10 down starts a drag.
    explicit TestDragElement(std::vector<DROPEFFECT>* ends) : m_ends(ends) {
        AddDragProp(CRect(), CSize(3, 3));
    }
    // Called at the end of a drag whether or not something took it; a drag released over a place
    // that takes nothing is written down as DROPEFFECT_NONE.
    void OnDragDropEnd(DROPEFFECT effect) override { m_ends->push_back(effect); }

private:
    std::vector<DROPEFFECT>* m_ends;
};

// A list whose elements are TestDragElement objects. The results of their drags are gathered here
// rather than in the elements, so one vector shows the endings in the order they happened,
// whichever element was dragged.
class TestDragList : public CUxItemListView {
public:
    std::vector<DROPEFFECT> ends;
    // The answer given by OnIsOrderReplaceable. It is public so that a test can lock the order
    // halfway through and repeat a drag that worked before.
    bool replaceable = true;
    bool OnIsOrderReplaceable() override { return replaceable; }

protected:
    // The hook through which the list makes its elements, so CreateElements yields the recording
    // type without the test doing more. The element gets the list's stage before it is handed
    // over.
    CItemListViewElement* NewListElement() override {
        auto* element = new TestDragElement(&ends);
        element->AttachToStage(GetUxStage());
        return element;
    }
};

// Makes the items a scene file asks for by class name. The library's classes are tried first and
// the test classes after them, and a name that neither knows ends in null, which the loader
// reports as an unknown class.
class TestFactory : public CUxClassFactory {
public:
    TestFactory(CUxStage* stage, std::vector<Received>* log) : CUxClassFactory(stage), m_log(log) {}
    CUxItem* NewItem(LPCTSTR className) override {
        // Written down before the lookup, so a name that turns out to be unknown is in the list as
        // well. The order of entries is the order in which the loader meets the items.
        asked.emplace_back(className);
        // The base has to come first: the test classes below are a fallback for names it answers
        // with null, so a library class is not replaced by accident.
        if (CUxItem* item = CUxClassFactory::NewItem(className)) {
            return item;
        }
        // Class names are matched without regard to case here, unlike ExistClassName, which wants
        // the exact spelling.
        if (CString(className).CompareNoCase(u"TestObserver") == 0) {
            return new TestObserver(m_log);
        }
        if (CString(className).CompareNoCase(u"TestColumns") == 0) {
            return new TestColumns;
        }
        if (CString(className).CompareNoCase(u"TestTrash") == 0) {
            return new TestTrash;
        }
        if (CString(className).CompareNoCase(u"TestDragList") == 0) {
            return new TestDragList;
        }
        // With null the loader drops the item together with its contents. The bad input test
        // relies on this: the child of the unknown item cannot be found either, and just the outer
        // item is reported.
        return nullptr;
    }
    std::vector<std::u16string> asked;

private:
    std::vector<Received>* m_log;
};

// A stage that supplies TestFactory and logs the commands it is given before the library's
// handling sees them. The counters show when and how often the factories were installed.
class TestStage : public CUxStage {
public:
    explicit TestStage(std::vector<Received>* log) : m_log(log) {}
    // Runs while the stage is being created, after the scene file has been read and its scene
    // changer set up, but before an item exists. A new factory is returned for the stage to use.
    CUxClassFactory* InstallFactories() override {
        ++installs;
        // Caught at this moment because a look after Create could not tell whether the changer was
        // there before the factory or came later.
        sceneChangerAtInstall = GetSceneChanger() != nullptr;
        return new TestFactory(this, m_log);
    }
    // The record is written before the base is called, so the stage's entry stands ahead of
    // whatever the base handling leads to. Dropping the base call would also stop the
    // "ChangeScene" command from working.
    void OnCommand(const CUxCommand& command) override {
        m_log->push_back(Received{u"stage", command.GetSender().Str(), command.GetName().Str(),
                                  command.GetText1().Str(), command.GetText2().Str(), command.GetNumber(),
                                  command.GetItem()});
        CUxStage::OnCommand(command);
    }
    // The static cast holds because InstallFactories above supplies a TestFactory. It is meant for
    // use after Create has succeeded.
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
    // Names of the items offered for an update, in order. The root item of a window has no name,
    // so the first entry is an empty string.
    std::vector<std::u16string> offered;

protected:
    // Called for one item at a time while a window handles WM_IDLEUPDATECMDUI; the stage qualifies
    // for these calls by also being a CCommandUIUpdate.
    void OnUpdateItemUI(CItem* item) override { offered.push_back(item->GetName().Str()); }
};

// Stands in for a page that wants a say in scene changes: it can refuse to leave, and it notes
// both what it was asked and how the panels looked when the new scene was entered.
class TestView : public CUxViewSceneChanger {
public:
    explicit TestView(CUxStage& stage) : m_stage(stage) {}
    // Gets the name of the scene being left, not of the one wanted. Answering false stops the
    // change, and OnEnterScene is then not called.
    bool OnLeaveScene(LPCTSTR name) override {
        calls.push_back(u"leave:" + std::u16string(name));
        return allowLeave;
    }
    void OnEnterScene(LPCTSTR name) override {
        calls.push_back(u"enter:" + std::u16string(name));
        // Entered once the new scene's items show and the old one's are gone.
        CItem* a = m_stage.SearchItem(u"PanelA", u"CUxItemPlain");
        // SearchItem finds hidden items too, so both panels are found whichever scene shows, and
        // their visibility has to be asked for separately.
        CItem* b = m_stage.SearchItem(u"PanelB", u"CUxItemPlain");
        // Fails on purpose if either panel is missing, so a lookup that finds nothing cannot pass
        // for a correct change.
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
    // Puts itself in as the receiver of debugger output. The destructor sets no receiver instead
    // of restoring an earlier one, so two of these must not overlap. To catch what a stage reports
    // while opening, make it before the stage is opened.
    DebugLines() { Os::SetDebugOutputSink(this); }
    ~DebugLines() override { Os::SetDebugOutputSink(nullptr); }
    // Stored as UTF-8 so that the tests can search with plain strings. The line end is kept, and
    // comparing whole lines means cutting it off first.
    void Write(std::u16string_view line) override { lines.push_back(Os::Utf16ToUtf8(line)); }
    std::vector<std::string> lines;
};

// The stage most tests share: an upper window of 400 by 260 with scenes A and B, and a lower one
// of 400 by 40. Rectangles are relative to the parent, so GoButton at 20,20 in PanelA at 10,40
// lies at 30,60 in the window. The three observers sit before the scenes, inside scene A and in
// the other window, which makes the tree order visible. Class lists, click points and committed
// pictures depend on this text, so a change here reaches many expectations.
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

// Gives each test a running UI session, a host window and an empty command log. Tests make their
// stage inside the test body, so it is gone again before TearDown destroys the host.
class UxTest : public testing::Test {
protected:
    // The session has to be up before a window can be made. A failed assertion here keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // A popup without a border, so its client area is the full 400 by 300, the size the sample
        // scene is written for.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                    HWND(), HMENU()));
    }
    // Runs before the fixture's members are destroyed. In UxControlsTest the stage is such a
    // member, so there the host window goes while the stage object still exists.
    void TearDown() override {
        m_host.DestroyWindow();
        // Drops the temporary window objects MFC makes for handles; an application does this in
        // its idle time, which a test does not reach by itself.
        CWnd::DeleteTempMap();
    }
    // Writes a scene file into the scratch folder; answers its path.
    std::u16string WriteScene(const std::string& name, const std::string& text) {
        // The path uses forward slashes; Open relies on that when it looks for the last one to get
        // the folder.
        const std::string path = TestSupport::MakeScratchFolder("ux") + "/" + name;
        TestSupport::WriteFileBytes(path, text);
        return Os::Utf8ToUtf16(path);
    }
    // The scene file of `text` in a folder of its own with "Image/Illust/badge.png" beside it: a disc
    // that fades out from its centre.
    bool Open(TestStage& stage, const std::string& text = kSampleScene) {
        // The scene file is written first because the picture folder is derived from its path:
        // everything before the last slash, plus "/Image".
        const std::u16string scene = WriteScene("App.xml", text);
        const std::u16string folder = scene.substr(0, scene.rfind(u'/')) + u"/Image";
        const std::string illust = Os::Utf16ToUtf8(folder) + "/Illust";
        std::filesystem::create_directories(illust);
        TImage badge;
        // EXPECT is used in this function since it returns a value, and the ASSERT macros of
        // GoogleTest need a function that returns void.
        EXPECT_TRUE(badge.Create(32, 32, 32));
        for (int y = 0; y < 32; ++y) {
            uint8_t* row = badge.GetLine(y);
            for (int x = 0; x < 32; ++x) {
                // Squared distance from the point 16,16, which avoids a square root.
                const int d2 = (x - 16) * (x - 16) + (y - 16) * (y - 16);
                // The bytes of a pixel run blue, green, red, alpha, so this is the yellow RGB(240,
                // 200, 40).
                row[x * 4 + 0] = 40;
                row[x * 4 + 1] = 200;
                row[x * 4 + 2] = 240;
                // Opaque in the centre and fading with the squared distance: at 0 pixels alpha is
                // 255, at 15 pixels it is 255 - 225 = 30, from 16 pixels on it is 0. Without the
                // test for 256 the difference would become negative and wrap around to a high
                // alpha in the narrowing cast.
                row[x * 4 + 3] = d2 >= 256 ? 0 : static_cast<uint8_t>(255 - d2);
            }
        }
        // The picture must be on disk before Create reads the scene that names it. SetImage
        // answers 0 for success.
        EXPECT_EQ(badge.SetImage(TImagePNG(), Os::Utf8ToUtf16(illust + "/badge.png").c_str(), 1), 0);
        return stage.Create(&m_host, scene.c_str(), folder.c_str(), FALSE) != FALSE;
    }

    // Takes the host's snapshot and compares it with the committed one of the same name.
    void Compare(CUxStage& stage, const std::string& name) {
        SCOPED_TRACE(name);
        // Windows paint late, so pending paints are carried out first, for the host and then for
        // its item windows; otherwise the snapshot could show an earlier state.
        m_host.UpdateWindow();
        for (int kind = 0; kind <= 1; ++kind) {
            // A scene file need not have both windows: the controls scene has kind 0 alone, and
            // the other lookup then gives null.
            if (CItemsWnd* window = stage.GetItemsWnd(kind)) {
                window->UpdateWindow();
            }
        }
        const std::u16string taken = m_session.Snapshot(m_host.m_hWnd, Os::Utf8ToUtf16(name + ".png"));
        ASSERT_FALSE(taken.empty());
        const std::string reference = std::string(VELMORA_UX_SNAPSHOTS) + "/" + name + ".png";
        const std::vector<uint8_t> now = TestSupport::ReadFileData(Os::Utf16ToUtf8(taken));
        // Checked before the update branch, so an empty snapshot cannot replace a committed
        // picture.
        ASSERT_FALSE(now.empty());
        // The variable counts as set with whatever value it has, even "0". In this mode the
        // reference is rewritten and nothing is compared, so the test passes whatever the picture
        // shows.
        if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
            TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
            return;
        }
        const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
        ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
        // The files are compared byte by byte, not pixel by pixel. A change in how the PNG is
        // encoded therefore fails as well, even if the image looks the same.
        EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as "
                                 << Os::Utf16ToUtf8(taken);
    }

    // Declaration order matters: the session is made first and destroyed last, because the
    // application and the host window need it.
    UiTestSession m_session;
    UxTestApp m_app;
    CWnd m_host;
    // Stages, factories and observers hold pointers to this vector. It outlives them, since a
    // stage is either local to a test or a member of a derived fixture, and both go before the
    // members here.
    std::vector<Received> m_log;
};

TEST_F(UxTest, CreateInstallsTheFactoriesOnceAndAsksThemForEachItemsClass) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    EXPECT_EQ(stage.installs, 1);
    EXPECT_TRUE(stage.sceneChangerAtInstall); // the scene file has scenes: the changer is there first
    // The names follow the file from top to bottom, parents before their children, twelve in all.
    // PanelB and LabelB are among them, which shows that the items of a scene that is not showing
    // are built at opening too.
    EXPECT_EQ(stage.Factory()->asked,
              (std::vector<std::u16string>{u"CUxItemTextBox", u"TestObserver", u"CUxItemPlain",
                                           u"CUxItemButton", u"CUxItemButton", u"TestObserver",
                                           u"CUxItemTextBox", u"CUxItemPlain", u"CUxItemPlain",
                                           u"CUxItemTextBox", u"CUxItemTextBox", u"TestObserver"}));
    EXPECT_FALSE(stage.Create(&m_host, u"/nowhere.xml", u"", FALSE)); // once only

    // The last argument is the kind of the window to search: 1 is the lower window, 0 the upper
    // one, and -1 stands for both, as the lookups below show.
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
    // The sum of the panel's corner 10,40 and the button's own rectangle 20,20,140,56.
    EXPECT_EQ(button->GetRectResult(), CRect(30, 60, 150, 96)); // in the items window
    EXPECT_EQ(stage.GetSceneChanger()->GetCurrentScene(), u"A");

    // An item class's own nodes reach it before its load ends.
    const std::string columns =
        R"(<Stage><Window kind="0"><Item name="List" class="TestColumns" rect="0,0,50,50">
<Column title="Name"/><Column title="Size"/></Item></Window></Stage>)";
    UpdatingStage second(&m_log);
    ASSERT_TRUE(Open(second, columns));
    // TestColumns adds no class name of its own, so it is looked up as the plain item it derives
    // from and then cast.
    auto* list = dynamic_cast<TestColumns*>(second.SearchItem(u"List", u"CUxItemPlain"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columns, (std::vector<std::u16string>{u"Name", u"Size"}));
    EXPECT_EQ(list->columnsAtEnd, 2u);
    ASSERT_NE(list->lastColumn, nullptr); // the stage keeps its file's nodes
    EXPECT_EQ(list->lastColumn->GetAttributeString(u"title"), u"Size");
    EXPECT_EQ(second.GetSceneChanger(), nullptr); // no scenes, no changer
    // The stage that is a CCommandUIUpdate gets the framework's idle updates of its windows.
    second.GetItemsWnd(0)->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(second.offered, (std::vector<std::u16string>{u"", u"List"}));

    // The windows follow the parent's size by their anchors, the items by theirs.
    stage.SetAutoResize(TRUE, CRect());
    // The host grows by 100 across and 50 down. The stage is told the new size in a call of its
    // own on the next line.
    m_host.MoveWindow(40, 40, 500, 350);
    stage.SetSize(500, 350);
    CRect rect;
    // GetWindowRect answers screen coordinates, so they are turned into the host's client
    // coordinates before comparing.
    stage.GetItemsWnd(1)->GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    // Anchored left, bottom and right, the lower window keeps its height of 40, moves down by 50
    // and becomes 100 wider.
    EXPECT_EQ(rect, CRect(0, 310, 500, 350));
    EXPECT_EQ(title->GetRectResult(), CRect(10, 8, 490, 32));
    // The panel is anchored on four sides in a window that grew from 400 by 260 to 500 by 310, so
    // its right edge goes from 390 to 490 and its bottom from 250 to 300.
    EXPECT_EQ(stage.SearchItem(u"PanelA", nullptr, 0)->GetRectResult(), CRect(10, 40, 490, 300));
    // The button names no anchors, so it keeps its place and size although its panel grew.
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

    // First the refusal: the view is asked to leave A, says no, and neither the current scene nor
    // the visible panels may change.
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
    // Emptied so that the check below shows the view was not even asked; the name is looked up
    // before OnLeaveScene would be called.
    view.calls.clear();
    EXPECT_FALSE(changer->ChangeScene(u"Nowhere"));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(changer->GetCurrentScene(), u"B");
    ASSERT_EQ(debug.lines.size(), 1u);
    EXPECT_NE(debug.lines[0].find("unknown scene \"Nowhere\""), std::string::npos) << debug.lines[0];

    // The base command handling changes scenes too.
    stage.OnCommand(CUxCommand(u"Test", u"changescene", u"A", u"", 0));
    // The command name was given in lower case, so it is matched without regard to case. The
    // scene's name travels in the first text.
    EXPECT_EQ(changer->GetCurrentScene(), u"A");
    // The view was made after the stage and is destroyed before it. Taking it out here keeps the
    // changer from holding a pointer to it while the stage is torn down.
    changer->SetViewSceneChanger(nullptr);
}

TEST_F(UxTest, AClickSendsTheButtonsCommandToTheStageThenToEachObserverInTreeOrder) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    CItemsWnd* window = stage.GetItemsWnd(0);
    ASSERT_NE(window, nullptr);
    CItem* button = stage.SearchItem(u"GoButton", u"CUxItemButton");
    ASSERT_NE(button, nullptr);
    // Starts at -1 so that a callback that did not run cannot look like a valid item state.
    int pressedState = -1;
    UiScript script(m_session);
    // Points are in the window's client area. GoButton covers 30,60 to 150,96, so 60,70 hits it
    // and 300,200 misses it; the disabled button covers 170,60 to 290,96, so 200,70 hits that one.
    // The calls queue steps and Run carries them out, so the callback sees the button between
    // press and release.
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
    // One click gives four entries, one from the stage and three from the observers. The release
    // outside the button and the click on the disabled one must add none.
    ASSERT_EQ(m_log.size(), 4u);
    const std::vector<std::u16string> order{u"stage", u"FirstObserver", u"Observer2", u"ThirdObserver"};
    for (size_t i = 0; i < m_log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_log[i].who, order[i]);
        // The sender is the text of the Command element, here "PanelA", and not the name of the
        // button; the button itself is in the item field.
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
    // A well-formed number that belongs to no item, followed by a text that is no number: both
    // give null instead of a pointer.
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(u"0x10"), nullptr);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(u"button"), nullptr);
    // The same text found the button a moment ago. After Destroy it gives null, so code that keeps
    // a reference as text has to resolve it anew at each use and check the result.
    button->Destroy();
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(reference), nullptr);
}

// The array form binds its commands in their order; a text given becomes each one's first text.
TEST_F(UxTest, AnEventBoundToACommandArraySendsEachCommandInItsOrder) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    CItem* button = stage.SearchItem(u"GoButton", u"CUxItemButton");
    ASSERT_NE(button, nullptr);
    // A cross cast: the lookup answers the item base, while the sender module is made for the
    // CUxItem side of the same object.
    CUxHookCommandSender* sender = CUxHookCommandSender::CreateModule(dynamic_cast<CUxItem*>(button));
    ASSERT_NE(sender, nullptr);
    const std::vector<CUxCommand> commands{CUxCommand(u"FolderListView", u"ShowContextMenu", u"a", u"b", 3),
                                           CUxCommand(u"FolderListView", u"Second", u"c", u"", 4)};
    // The same two commands are bound to two events, once with an empty text, which leaves "a" and
    // "c" as they are, and once with "given", which takes the place of both. The second text and
    // the number are untouched in either case.
    sender->SetCommand(u"RButtonUp", u"", commands);
    sender->SetCommand(u"Other", u"given", commands);
    m_log.clear();
    sender->SendCommands(button, u"RButtonUp");
    // Spelled differently from the binding above on purpose: event names are matched without
    // regard to case.
    sender->SendCommands(button, u"OTHER");
    std::vector<std::u16string> sent;
    for (const Received& each : m_log) {
        // Observers log each command again, so just the stage's entries are kept to have one line
        // per command sent.
        if (each.who == u"stage") {
            // Writes an entry as sender.name(text1,text2,number). The number is turned into a
            // single digit, which is enough for the 3 and 4 used here but would not do for 10 or
            // more.
            sent.push_back(each.sender + u"." + each.name + u"(" + each.text1 + u"," + each.text2 + u"," +
                           std::u16string(1, static_cast<char16_t>(u'0' + each.number)) + u")");
            EXPECT_EQ(each.item, button);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::u16string>{u"FolderListView.ShowContextMenu(a,b,3)",
                                                  u"FolderListView.Second(c,,4)",
                                                  u"FolderListView.ShowContextMenu(given,b,3)",
                                                  u"FolderListView.Second(given,,4)"}));
}

TEST_F(UxTest, ClassNamesListTheBaseFirstAndModesAreFoundIgnoringCase) {
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage));
    struct Case {
        const char16_t* item;
        std::vector<CString> names;
    };
    // One item without a derived class, one button, one text box and one item class defined by the
    // tests. The text box is no plain item, so its list has a single name.
    for (const Case& c :
         {Case{u"PanelA", {u"CUxItemPlain"}}, Case{u"GoButton", {u"CUxItemPlain", u"CUxItemButton"}},
          Case{u"Header", {u"CUxItemTextBox"}}, Case{u"Observer2", {u"CUxItemPlain", u"TestObserver"}}}) {
        SCOPED_TRACE(Os::Utf16ToUtf8(c.item));
        // A null class name matches an item of whatever class.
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
    // An item with Mode elements starts in none of them; the empty name says so.
    EXPECT_EQ(button->GetItemMode(), u"");
    EXPECT_TRUE(button->SetItemMode(u"on"));
    // The mode was asked for as "on", yet the name answered is the one spelled in the scene file.
    EXPECT_EQ(button->GetItemMode(), u"On");
    auto* observer = dynamic_cast<TestObserver*>(stage.SearchItem(u"Observer2", u"TestObserver"));
    EXPECT_TRUE(observer->notified.empty());
    // The mode's attributes are applied to the item at the change: the fill goes to #c04040 now
    // and back to #3c8d4f with "Off" further down.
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
    // Exactly one message: "busy" was accepted, whereas "On" is not a mode of this item and led to
    // none.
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

    // The arguments as the checks show them: the direction flag, the time in milliseconds, the
    // level to reach, the level to start from, a curve value, and whether the item is hidden at
    // the end.
    panel->Fade(TRUE, 200, ITEM_COLORDEPTH_FULL, 0, 0.5, FALSE);
    EXPECT_TRUE(panel->IsFadingIn());
    EXPECT_FALSE(panel->IsFadingOut());
    // The starting level applies at once, before the clock has moved.
    EXPECT_EQ(panel->GetColorDepth(), 0);
    std::vector<int> depths;
    for (int step = 0; step < 10; ++step) {
        // The clock is moved by hand and the waiting messages are then handled, so each look at
        // the item comes after both calls. Ten steps of 20 ms add up to the 200 ms of the fade.
        m_session.Advance(20);
        UiTestSession::Pump();
        // -1 marks a step at which the fade is over, so the final level cannot be mistaken for one
        // more frame of it.
        depths.push_back(panel->IsFadingIn() ? panel->GetColorDepth() : -1);
    }
    // Fading until 180 ms, brighter at every frame; ended at 200 ms at full depth.
    for (size_t i = 1; i + 1 < depths.size(); ++i) {
        EXPECT_GT(depths[i], depths[i - 1]) << i;
        EXPECT_LT(depths[i], ITEM_COLORDEPTH_FULL) << i;
    }
    // The tenth entry belongs to 200 ms, the end of the fade; the loop above leaves it out and
    // checks the entries for 40 to 180 ms against their predecessors.
    EXPECT_EQ(depths.back(), -1);
    EXPECT_EQ(panel->GetColorDepth(), ITEM_COLORDEPTH_FULL);

    // Pages dim and brighten with `in` set: the direction is the levels', so a dim that runs is a
    // fade out and a brighten started in its middle is not taken for one already running.
    panel->Fade(TRUE, 200, 30, panel->GetColorDepth(), 0.5, FALSE);
    EXPECT_TRUE(panel->IsFadingOut());
    EXPECT_FALSE(panel->IsFadingIn());
    m_session.Advance(100);
    UiTestSession::Pump();
    // Taken in the middle of the dim. It has to be below 80 for the next call, from this level to
    // 80, to count as a brighten.
    const int halfway = panel->GetColorDepth();
    EXPECT_GT(halfway, 30);
    EXPECT_LT(halfway, ITEM_COLORDEPTH_FULL);
    panel->Fade(TRUE, 200, 80, panel->GetColorDepth(), 0.5, FALSE);
    EXPECT_TRUE(panel->IsFadingIn());
    EXPECT_FALSE(panel->IsFadingOut());
    m_session.Advance(200);
    UiTestSession::Pump();
    EXPECT_FALSE(panel->IsFadingIn());
    EXPECT_EQ(panel->GetColorDepth(), 80);
    // The last argument was FALSE in the calls so far, so reaching a level below full does not
    // hide the panel.
    EXPECT_TRUE(panel->IsVisible());

    // A fade out with the flag ends hidden.
    panel->Fade(FALSE, 100, 0, panel->GetColorDepth(), 0, TRUE);
    EXPECT_TRUE(panel->IsFadingOut());
    m_session.Advance(100);
    UiTestSession::Pump();
    EXPECT_FALSE(panel->IsFadingOut());
    EXPECT_EQ(panel->GetColorDepth(), 0);
    EXPECT_FALSE(panel->IsVisible());

    // The observer lies inside the panel that was just hidden, so the ticks below also show that
    // an item's timer does not depend on its being visible.
    const UINT id = observer->AddTimer(50);
    ASSERT_NE(id, 0u);
    // One millisecond short of the interval, then the missing one: the tick comes at 50 ms and not
    // earlier.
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
    // Four intervals pass after the release, and the count must stay at 2.
    m_session.Advance(200);
    UiTestSession::Pump();
    EXPECT_EQ(observer->ticks.size(), 2u);

    // A move ends at its rectangle after its time.
    CItem* caption = stage.SearchItem(u"Caption", u"CUxItemTextBox");
    // The target is in the parent's coordinates, like the rect in the scene file and the value
    // GetRect answers; GetRectResult would include the panel's offset. The caption goes down by 40
    // and keeps its size.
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
    // In place before the stage opens, because the reports compared below are written during
    // opening.
    DebugLines debug;
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage, scene)); // the stage opens
    EXPECT_NE(stage.SearchItem(u"Good", u"CUxItemPlain"), nullptr);
    EXPECT_NE(stage.SearchItem(u"Child", u"CUxItemTextBox"), nullptr);
    EXPECT_EQ(stage.SearchItem(u"Unknown", nullptr), nullptr);
    EXPECT_EQ(stage.SearchItem(u"InsideUnknown", nullptr), nullptr);
    // The scene changer exists, as the file has a scene called "Only", but the starting scene
    // named by the stage is unknown, so none is current.
    EXPECT_EQ(stage.GetSceneChanger()->GetCurrentScene(), u"");
    CItem* good = stage.SearchItem(u"Good", nullptr);
    // The button's single command names a scene the file does not have. It is dropped as a whole,
    // so no sender module is left on the item.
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
        // rfind with position 0 tests whether the line begins with the prefix; the four characters
        // are cut off afterwards.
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
    // The Window element is not closed before the end of Stage, so the text is not well-formed.
    EXPECT_FALSE(Open(broken, "<Stage><Window kind=\"0\">\n</Stage>"));
    TestStage missing(&m_log);
    EXPECT_FALSE(missing.Create(&m_host, u"/no/such/App.xml", u"", FALSE));
    EXPECT_EQ(missing.GetItemsWnd(0), nullptr);
    // The file is read before the factories are installed, so a stage whose file is missing asks
    // for none and has no windows.
    EXPECT_EQ(missing.installs, 0);
    // One report per attempt, in the order of the attempts.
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
    // Gives the button the fill of its "On" mode, so the picture covers a mode change as well as
    // the plain look.
    button->SetItemMode(u"On");
    stage.SearchItem(u"Caption", u"CUxItemTextBox")->SetColorDepth(64); // half faded
    Compare(stage, "ux_stage");
    // Pressed, the button darkens and its text moves down a pixel.
    CItemsWnd* window = stage.GetItemsWnd(0);
    UiScript script(m_session);
    // The picture is taken inside the script while the button is held down. The release happens
    // away from the button, so this is not a click.
    script.Press(window->m_hWnd, 60, 70)
        .Call([&] { Compare(stage, "ux_stage_pressed"); })
        .Release(window->m_hWnd, 300, 200)
        .Run();
}

// A page of the library's controls: a clip list, a folder tree in its scroll view, a canvas that
// hosts a child window, and the typed items.
const char kControlsScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300" fill="#1e2a36">
    <Item name="Clips" class="CUxItemListView" rect="10,10,390,140" fill="#ffffff" border="#747980" font="DejaVu Sans,9">
      <ListColumn name="Name" mode="0" rect="4,0,200,20"/>
      <ListColumn name="Length" mode="0" rect="210,0,290,20"/>
      <ListColumn name="Thumb" mode="1" rect="4,4,84,49"/>
      <ListColumn name="Name" mode="1" rect="2,50,86,68"/>
      <ListElementSize mode="1" size="88,70" margin="6,6"/>
      <Command event="SelectChanged" sender="ClipList" name="ClipSelected" text1="unused" number="3"/>
      <Command event="TextChanged" sender="ClipList" name="ClipRenamed"/>
      <Command event="DoubleClick" sender="ClipList" name="ClipOpened"/>
    </Item>
    <Item name="Folders" class="CUxItemTreeScrollView" rect="10,150,200,290" fill="#ffffff" border="#747980" font="DejaVu Sans,9"/>
    <Item name="Canvas" class="CUxItemPlain" rect="210,150,290,200" fill="#000000"/>
    <Item name="Subtitles" class="CUxItemCheckBox" rect="210,210,390,228" text="Subtitles" color="#ffffff" font="DejaVu Sans,9">
      <Command event="CheckChanged" sender="Options" name="SubtitlesChanged"/>
    </Item>
    <Item name="Aspect" class="CUxItemComboBox" rect="300,150,390,170" font="DejaVu Sans,9">
      <Command event="SelectChanged" sender="Options" name="AspectChanged"/>
    </Item>
    <Item name="Volume" class="CUxItemSlider" rect="210,236,390,254"/>
    <Item name="Copies" class="CUxItemSpinBox" rect="210,262,290,282" font="DejaVu Sans,9">
      <Command event="ValueChanged" sender="Options" name="CopiesChanged"/>
    </Item>
  </Window>
</Stage>
)";

// A tree view whose elements know their parent element and hear their entry's expansion.
class TestTreeView : public CUxItemTreeView {
public:
    // The element type this view makes. It remembers the parent element it was made with and
    // writes its expansions into the view's list.
    class Element : public CElement {
    public:
        Element(TestTreeView* view, CElement* parent) : parentElement(parent), m_view(view) {}
        // The base goes first. Each entry reads as text, sign, number of child elements and top of
        // the first one: "Top + 1 22" is an entry expanded with one child whose row starts at 22.
        void OnElementExpanded(BOOL expanded) override {
            CElement::OnElementExpanded(expanded);
            // Heard once the rows are laid out again.
            std::vector<CElement*> children;
            GetChildElements(children);
            // -1 stands for an element without children, which no real row position in the test
            // equals.
            const int top = children.empty() ? -1 : children[0]->GetRect().top;
            m_view->heard.push_back(
                GetTreeListElement()->GetText().Str() + (expanded ? u" +" : u" -") +
                Os::Utf8ToUtf16(" " + std::to_string(children.size()) + " " + std::to_string(top)));
        }
        CElement* parentElement;

    private:
        TestTreeView* m_view;
    };
    std::vector<std::u16string> heard;

protected:
    // The parent is null for an entry at the top level. The entry itself is not needed here: the
    // element can be asked for it by the time OnElementCreated runs.
    CElement* NewTreeElement(CElement* parent, CUxTreeListElement*) override {
        return new Element(this, parent);
    }
    void OnElementCreated(CElement* element) override {
        CUxItemTreeView::OnElementCreated(element);
        heard.push_back(u"made " + element->GetTreeListElement()->GetText().Str());
    }
};

// Adds the page of controls to the base fixture. Its stage is a member, and tests call
// OpenControls themselves before they use the window or the list.
class UxControlsTest : public UxTest {
protected:
    // Sets m_window and m_list, which are null until then.
    void OpenControls() {
        ASSERT_TRUE(Open(m_stage, kControlsScene));
        m_window = m_stage.GetItemsWnd(0);
        m_list = dynamic_cast<CUxItemListView*>(m_stage.SearchItem(u"Clips", u"CUxItemListView"));
        ASSERT_NE(m_window, nullptr);
        ASSERT_NE(m_list, nullptr);
    }
    // Three clips with a name and a length each.
    void FillClips() {
        // CreateElements fills this array with the new elements in index order, so the texts can
        // be set without looking each element up again.
        CItemListViewElement* out[3] = {};
        ASSERT_TRUE(m_list->CreateElements(3, out));
        const char16_t* names[] = {u"Holiday", u"Birthday", u"Garden"};
        const char16_t* lengths[] = {u"0:42", u"1:07", u"3:15"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(out[i], nullptr);
            // Texts are addressed by column name. The scene has a "Name" column for both view
            // modes, so the text set here shows in either.
            out[i]->SetText(u"Name", names[i]);
            out[i]->SetText(u"Length", lengths[i]);
        }
    }
    // The commands the stage got, by name.
    std::vector<Received> Commands(const std::u16string& name) const {
        std::vector<Received> found;
        for (const Received& each : m_log) {
            // Filtering on the stage's own entries counts a command once, however many observers
            // repeat it.
            if (each.who == u"stage" && each.name == name) {
                found.push_back(each);
            }
        }
        return found;
    }

    // Takes the address of the base fixture's log, which is already constructed at this point and
    // is destroyed after this stage.
    TestStage m_stage{&m_log};
    CItemsWnd* m_window = nullptr;
    CUxItemListView* m_list = nullptr;
};

TEST_F(UxControlsTest, ElementsAreMadeSelectedAndDeleted) {
    OpenControls();
    EXPECT_TRUE(m_list->ExistClassName(u"CUxItemListView"));
    EXPECT_EQ(m_list->GetSelectedElementIndex(), -1);
    CItemListViewElement* out[3] = {};
    ASSERT_TRUE(m_list->CreateElements(3, out));
    EXPECT_EQ(m_list->GetElementCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_list->GetElement(i), out[i]);
        EXPECT_EQ(out[i]->GetElementIndex(), i);
        EXPECT_TRUE(out[i]->ExistClassName(u"CUxItemListViewElement"));
    }
    EXPECT_TRUE(m_list->SetElementSelect(1, TRUE));
    EXPECT_EQ(m_list->GetSelectedElementIndex(), 1);
    EXPECT_TRUE(out[1]->IsSelected());
    out[2]->SetSelect(TRUE);
    std::vector<int> selected;
    m_list->GetSelectedElementIndices(selected);
    EXPECT_EQ(selected, (std::vector<int>{1, 2}));
    // Three elements have the indices 0 to 2, so 3 is refused.
    EXPECT_FALSE(m_list->SetElementSelect(3, TRUE));
    m_list->SetSelectAll(FALSE);
    EXPECT_EQ(m_list->GetSelectedElementIndex(), -1);
    m_list->SetSelectAll(TRUE);
    m_list->GetSelectedElementIndices(selected);
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2}));
    // Rows in detail mode, a grid in thumbnail mode.
    EXPECT_EQ(out[1]->GetRect(), CRect(0, 20, 380, 40));
    // In this mode each element takes a cell of 88 + 6 by 70 + 6, with half the margin on either
    // side. Element 1 therefore starts at 94 + 3 = 97 and ends at 97 + 88 = 185.
    m_list->SetViewMode(1);
    int perRow = 0;
    int rows = 0;
    m_list->GetElementRow(perRow, rows);
    EXPECT_EQ(perRow, 4); // 380 / (88 + 6)
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(out[1]->GetRect(), CRect(97, 3, 185, 73));
    // The index before which a dragged element would be put. Element 1 spans 97 to 185 with its
    // middle at 141, so 150 lies behind it and gives 2; 370 is past the last element and gives the
    // count, 3.
    EXPECT_EQ(m_list->GetReplaceInsertIndex(CPoint(150, 30)), 2);
    EXPECT_EQ(m_list->GetReplaceInsertIndex(CPoint(370, 30)), 3);
    m_list->SetViewMode(0);
    // The view scrolls to show an element below it, and no further than the map.
    ASSERT_TRUE(m_list->CreateElements(5, nullptr));
    // Eight rows of 20 make a map 160 high, while the list shows 130. The lowest view position is
    // therefore 160 - 130 = 30, the top expected below for the last element and also for the
    // request to scroll to 500.
    EXPECT_EQ(m_list->GetElementCount(), 8);
    m_list->MoveViewForElement(7);
    EXPECT_EQ(m_list->GetViewofMap(), CRect(0, 30, 380, 160));
    m_list->SetViewPosition(CPoint(0, 500));
    EXPECT_EQ(m_list->GetViewofMap().top, 30);

    // An element ended by itself, even while it is renamed, leaves the list.
    ASSERT_TRUE(m_list->DoTextEditMode(1, u"Name"));
    CItemListViewElement* third = m_list->GetElement(2);
    // Ending the element closes its text box, takes it out of the list and moves the later ones
    // up, so the former third element becomes number 1 and takes the row from 20 to 40.
    m_list->GetElement(1)->Destroy();
    EXPECT_EQ(m_list->GetElementCount(), 7);
    EXPECT_FALSE(m_list->IsTextEditMode());
    EXPECT_EQ(m_list->GetElement(1), third);
    EXPECT_EQ(third->GetRect(), CRect(0, 20, 380, 40));

    m_list->DeleteElementAll();
    EXPECT_EQ(m_list->GetSelectedElementIndex(), -1);
    EXPECT_EQ(m_list->GetElementCount(), 0);
    EXPECT_EQ(m_list->GetElement(0), nullptr);
    // The pointer is used merely as an address to look up; the element behind it is gone.
    EXPECT_FALSE(CItem::IsLiveItem(out[0]));
    EXPECT_EQ(m_list->GetViewofMap().top, 0);
}

TEST_F(UxControlsTest, AClickOnAnElementSendsTheListsSelectCommandWithTheElementsReference) {
    OpenControls();
    FillClips();
    // Without this the click below the rows is not expected to clear anything.
    m_list->SetRemoveSelectionOnClickExceptElement(TRUE);
    UiScript script(m_session);
    // The list begins at 10 and a row is 20 high, so the middle of element 2 is at 10 + 40 + 10 =
    // 60. The three rows end at 70, which leaves 120 inside the list but on no element. The pause
    // of a second keeps the last click from pairing with the one before it.
    script
        .Click(m_window->m_hWnd, 60, 10 + 2 * 20 + 10) // element 2
        .Click(m_window->m_hWnd, 60, 10 + 2 * 20 + 10) // again: nothing changes
        .Click(m_window->m_hWnd, 60, 10 + 20 + 10)     // element 1
        .Advance(1000)                                 // no double click
        .Click(m_window->m_hWnd, 60, 120)              // below the elements: cleared
        .Run();
    const std::vector<Received> selects = Commands(u"ClipSelected");
    // Four clicks, three commands: the repeated click on element 2 changes nothing and sends
    // nothing.
    ASSERT_EQ(selects.size(), 3u);
    // The list puts the element's reference text in place of the first text, so the "unused" of
    // the scene file does not arrive; the sender and the number do.
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(selects[0].text1.c_str()), m_list->GetElement(2));
    EXPECT_EQ(selects[0].sender, u"ClipList");
    EXPECT_EQ(selects[0].number, 3);
    EXPECT_EQ(selects[0].item, m_list);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(selects[1].text1.c_str()), m_list->GetElement(1));
    EXPECT_EQ(selects[2].text1, u""); // the selection was removed
    EXPECT_EQ(m_list->GetSelectedElementIndex(), -1);

    // A double click opens; a Ctrl click adds to the selection.
    m_log.clear();
    UiScript second(m_session);
    // Two clicks on element 0 without a pause make the double click. After the pause, y = 50 is
    // (50 - 10) / 20 = 2, so the Ctrl click adds element 2.
    second.Click(m_window->m_hWnd, 60, 20)
        .Click(m_window->m_hWnd, 60, 20)
        .Advance(1000)
        .KeyDown(VK_CONTROL)
        .Click(m_window->m_hWnd, 60, 50)
        .KeyUp(VK_CONTROL)
        .Run();
    const std::vector<Received> opened = Commands(u"ClipOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(opened[0].text1.c_str()), m_list->GetElement(0));
    std::vector<int> selected;
    m_list->GetSelectedElementIndices(selected);
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
}

TEST_F(UxControlsTest, RenamingInPlaceSendsTheNewTextOnEnterAndNothingOnEscape) {
    OpenControls();
    FillClips();
    UiScript script(m_session);
    // Entering the edit mode selects the whole text, so typing "Clip" replaces "Holiday" instead
    // of adding to it.
    script.Call([&] { ASSERT_TRUE(m_list->DoTextEditMode(0, u"Name")); })
        .Text(u"Clip")
        .Call([&] { Compare(m_stage, "ux_list_renaming"); })
        .Key(VK_RETURN)
        .Call([&] { ASSERT_TRUE(m_list->DoTextEditMode(1, u"Name")); })
        .Text(u"Lost")
        .Key(VK_ESCAPE)
        // Backspace clears the selected text, then takes characters off (one beyond the basic plane
        // whole).
        .Call([&] { ASSERT_TRUE(m_list->DoTextEditMode(2, u"Name")); })
        .Key(VK_BACK)
        .Text(u"Pond\U0001F3AC")
        .Key(VK_BACK)
        .Key(VK_BACK)
        .Key(VK_BACK)
        .Text(u"ol")
        // A press elsewhere keeps what was typed.
        .Click(m_window->m_hWnd, 250, 175)
        .Run();
    const std::vector<Received> renamed = Commands(u"ClipRenamed");
    // Return and the press outside each send one command; Escape discards "Lost" and sends none.
    ASSERT_EQ(renamed.size(), 2u);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(renamed[0].text1.c_str()), m_list->GetElement(0));
    EXPECT_EQ(renamed[0].text2, u"Clip");
    EXPECT_EQ(renamed[0].sender, u"ClipList");
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(renamed[1].text1.c_str()), m_list->GetElement(2));
    // "Garden" is cleared, "Pond" and a symbol are typed, three Backspaces take off the symbol,
    // the d and the n, and "ol" completes the word. The symbol takes two UTF-16 units, so removing
    // one unit per key would leave a different text.
    EXPECT_EQ(renamed[1].text2, u"Pool");
    EXPECT_EQ(m_list->GetElement(0)->GetText(u"Name"), u"Clip");
    EXPECT_EQ(m_list->GetElement(1)->GetText(u"Name"), u"Birthday");
    EXPECT_EQ(m_list->GetElement(2)->GetText(u"Name"), u"Pool");
    EXPECT_FALSE(m_list->IsTextEditMode());
    EXPECT_FALSE(m_list->DoTextEditMode(5, u"Name"));
}

// A child window as a page hosts one (a player, a canvas): a filled face with its name.
class PreviewWindow : public CWnd {
protected:
    // Paints the window itself and passes other messages on. The CPaintDC has to be made for
    // WM_PAINT, because it marks the area as painted; without it the message would keep coming.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, RGB(70, 40, 120));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(255, 255, 255));
            dc.DrawText(CString(u"Preview"), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(UxControlsTest, AHostedWindowFollowsItsItemUntilReleased) {
    OpenControls();
    CItem* canvas = m_stage.SearchItem(u"Canvas", u"CUxItemPlain");
    ASSERT_NE(canvas, nullptr);
    PreviewWindow child;
    // The small size at the corner differs from the places checked below, so a match there can
    // come only from the module.
    ASSERT_TRUE(child.CreateEx(0, nullptr, u"Canvas window", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                               m_window->m_hWnd, HMENU()));
    // Where the child is now, in the coordinates of the items window, which are also those of a
    // top-level item's rectangle.
    auto placed = [&] {
        CRect rect;
        child.GetWindowRect(&rect);
        m_window->ScreenToClient(&rect);
        return rect;
    };
    CIIWindow* module = CIIWindow::CreateModule(canvas);
    ASSERT_NE(module, nullptr);
    // A second call for the same item answers the existing module, so an item does not collect
    // several of them.
    EXPECT_EQ(CIIWindow::CreateModule(canvas), module);
    EXPECT_EQ(canvas->GetHookModule(CIIWindow::GetModuleName()), module);
    // The window takes the item's place at once, without waiting for the next change of the item.
    module->SetWindow(child.m_hWnd);
    EXPECT_EQ(placed(), CRect(210, 150, 290, 200));
    canvas->SetRect(CRect(20, 30, 120, 90));
    EXPECT_EQ(placed(), CRect(20, 30, 120, 90));
    FillClips();
    Compare(m_stage, "ux_hosted_window"); // the window over the list, where its item now is
    canvas->SetVisible(FALSE);
    EXPECT_FALSE(child.IsWindowVisible());
    canvas->SetVisible(TRUE);
    EXPECT_TRUE(child.IsWindowVisible());
    // It follows its item's parents too.
    m_window->GetRootItem()->SetVisible(FALSE);
    EXPECT_FALSE(child.IsWindowVisible());
    m_window->GetRootItem()->SetVisible(TRUE);
    EXPECT_TRUE(child.IsWindowVisible());
    // After this the item may move and hide as it likes: the window keeps the last place it was
    // given and stays visible.
    module->ReleaseWindow();
    canvas->SetRect(CRect(0, 0, 40, 40));
    canvas->SetVisible(FALSE);
    EXPECT_EQ(placed(), CRect(20, 30, 120, 90));
    EXPECT_TRUE(child.IsWindowVisible());
    child.DestroyWindow();

    // The anchoring module reads and changes the item's anchors.
    CIIAutoRearrange::SetSetting(canvas, ITEMANCHOR_RIGHT | ITEMANCHOR_BOTTOM);
    // The cast gives both sides of the comparison the same unsigned type.
    EXPECT_EQ(CIIAutoRearrange::GetSetting(canvas), unsigned(ITEMANCHOR_RIGHT | ITEMANCHOR_BOTTOM));
    CIITextBox* text = CIITextBox::CreateModule(canvas);
    text->SetText(u"Preview");
    EXPECT_EQ(canvas->GetText(), u"Preview");
    EXPECT_EQ(CIITextBox::GetModule(canvas)->GetText(), u"Preview");
}

TEST_F(UxControlsTest, TypedItemsChangeByTheirClicksAndSendTheirCommands) {
    OpenControls();
    auto* check = dynamic_cast<CUxItemCheckBox*>(m_stage.SearchItem(u"Subtitles", u"CUxItemCheckBox"));
    auto* combo = dynamic_cast<CUxItemComboBox*>(m_stage.SearchItem(u"Aspect", u"CUxItemComboBox"));
    auto* slider = dynamic_cast<CUxItemSlider*>(m_stage.SearchItem(u"Volume", u"CUxItemSlider"));
    auto* spin = dynamic_cast<CUxItemSpinBox*>(m_stage.SearchItem(u"Copies", u"CUxItemSpinBox"));
    ASSERT_TRUE(check && combo && slider && spin);
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->AddString(u"4:3", 43), 0);
    EXPECT_EQ(combo->AddString(u"16:9", 169), 1);
    EXPECT_EQ(combo->AddString(u"Auto", 0), 2);
    EXPECT_EQ(combo->GetStringNumber(), 3);
    EXPECT_TRUE(combo->SelectString(0));
    // Valid indices run from 0 to 2; a refused selection leaves the earlier one in place.
    EXPECT_FALSE(combo->SelectString(3));
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_EQ(combo->GetStringData(1), 169u);
    slider->SetRange(0, 10);
    slider->SetPos(20);
    // A position above the range is brought down to its upper end.
    EXPECT_EQ(slider->GetPos(), 10);
    spin->SetRange(1, 99);
    EXPECT_EQ(spin->GetValue(), 1);
    // Set from code, this must not send the command: the single "CopiesChanged" counted at the end
    // comes from the click. The same goes for the selection made in the combo box above.
    spin->SetValue(2);

    UiScript script(m_session);
    // The drop-down starts one pixel below the box, at 171, with rows of 20, so the second row has
    // its middle at 201. The slider covers 210 to 390, so dragging to 300 puts it in the middle,
    // which is 5 in a range of 0 to 10. The spin box covers 262 to 282, so 265 is in its upper
    // half and raises 2 to 3.
    script
        .Click(m_window->m_hWnd, 215, 219) // the check box
        .Click(m_window->m_hWnd, 340, 160) // opens the drop-down below the combo box
        .Call([&] { EXPECT_TRUE(combo->IsDroppedDown()); })
        .Click(m_window->m_hWnd, 340, 170 + 1 + 20 + 10) // its second row
        .Click(m_window->m_hWnd, 340, 160)               // opens it again
        .Click(m_window->m_hWnd, 100, 200)               // a press elsewhere closes it
        .Click(m_window->m_hWnd, 340, 160)               // and Escape
        .Call([&] { EXPECT_TRUE(combo->IsDroppedDown()); })
        .Key(VK_ESCAPE)
        .Call([&] { EXPECT_FALSE(combo->IsDroppedDown()); })
        .Click(m_window->m_hWnd, 340, 160) // a click on the open box closes it
        .Click(m_window->m_hWnd, 340, 160)
        .Call([&] { EXPECT_FALSE(combo->IsDroppedDown()); })
        .Advance(1000)
        .Press(m_window->m_hWnd, 214, 245) // the slider's start, dragged to its middle
        .MoveTo(m_window->m_hWnd, 300, 245)
        .Release(m_window->m_hWnd, 300, 245)
        .Click(m_window->m_hWnd, 285, 265) // the spin box's upper half
        .Run();
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(Commands(u"SubtitlesChanged").size(), 1u);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_FALSE(combo->IsDroppedDown());
    // The box was opened four times but a row was picked once; closing it by a press elsewhere, by
    // Escape or by the box itself sends nothing.
    EXPECT_EQ(Commands(u"AspectChanged").size(), 1u);
    EXPECT_EQ(slider->GetPos(), 5);
    EXPECT_EQ(spin->GetValue(), 3);
    EXPECT_EQ(Commands(u"CopiesChanged").size(), 1u);
    combo->DeleteStringAll();
    EXPECT_EQ(combo->GetStringNumber(), 0);
    EXPECT_LT(combo->GetSelectedIndex(), 0);
}

TEST_F(UxControlsTest, ATreeListShowsItsExpandedEntriesAndAClickTogglesAndSelects) {
    OpenControls();
    auto* scroll =
        dynamic_cast<CUxItemTreeScrollView*>(m_stage.SearchItem(u"Folders", u"CUxItemTreeScrollView"));
    ASSERT_NE(scroll, nullptr);
    CUxItemTreeView* view = scroll->GetContent();
    ASSERT_NE(view, nullptr);
    // The tree view is made by its scroll view and has no element in the scene file, so its
    // command is bound in code.
    CUxHookCommandSender::CreateModule(view)->SetCommand(u"SelectChanged", u"FolderTree", u"FolderSelected",
                                                         u"", u"", 0);
    CUxTreeList tree;
    EXPECT_EQ(tree.AddChildElement(nullptr, 1, u"before"), nullptr); // not initialised
    tree.Initialize(0);
    // A null parent puts the entry under the root. The other arguments are the type, the text and
    // a number the caller can read back with GetData.
    CUxTreeListElement* disc = tree.AddChildElement(nullptr, 1, u"Disc", 100);
    CUxTreeListElement* menu = tree.AddChildElement(disc, 2, u"Top menu", 101);
    tree.AddChildElement(menu, 3, u"Title 1", 102);
    tree.AddChildElement(menu, 3, u"Title 2", 103);
    CUxTreeListElement* extras = tree.AddChildElement(disc, 2, u"Extras", 104);
    view->Initialize(&tree);
    EXPECT_EQ(tree.GetView(), view);
    EXPECT_EQ(disc->GetLevel(), 0);
    EXPECT_EQ(menu->GetData(), 101u);
    EXPECT_TRUE(menu->IsHiden()); // below the collapsed disc
    EXPECT_FALSE(view->GetElement(menu)->IsVisible());
    disc->Expand(TRUE);
    EXPECT_FALSE(menu->IsHiden());
    // Rows are 20 high and follow each other at a distance of 22, so the third row starts at 44.
    // Three rows give the content height of 66, and the collapsed "Top menu" adds nothing for its
    // children.
    EXPECT_EQ(view->GetElement(extras)->GetRect(), CRect(0, 44, 190, 64));
    EXPECT_EQ(view->GetContentHeight(), 66);

    UiScript script(m_session);
    // A click on "Top menu" (the second row) expands and selects it.
    script.Click(m_window->m_hWnd, 60, 150 + 22 + 10).Run();
    EXPECT_TRUE(menu->IsExpanded());
    EXPECT_EQ(tree.GetElementSelected(), menu);
    EXPECT_EQ(tree.GetElementFocused(), menu);
    const std::vector<Received> selects = Commands(u"FolderSelected");
    ASSERT_EQ(selects.size(), 1u);
    auto* element = dynamic_cast<CUxItemTreeView::CElement*>(
        CUxHookCommandSender::String2ItemPtr(selects[0].text1.c_str()));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetTreeListElement(), menu);
    // The two titles now stand between "Top menu" and "Extras", which moves the latter from 44 to
    // 88.
    EXPECT_EQ(view->GetElement(extras)->GetRect().top, 88);
    // Removing entries drops their elements and a selection among them.
    tree.SelectElement(tree.GetElementRoot()->GetChild(0)->GetChild(0)->GetChild(1));
    // The entry selected just before, "Title 2", is among those removed, so the selection has to
    // become null instead of pointing at a deleted entry.
    tree.RemoveChildElements(menu);
    EXPECT_EQ(tree.GetElementSelected(), nullptr);
    EXPECT_EQ(view->GetContentHeight(), 66);
    // An element ended by itself is made again at the next change.
    view->GetElement(extras)->Destroy();
    EXPECT_EQ(view->GetElement(extras), nullptr);
    // A change of text is enough to make the view create the missing element again.
    extras->SetText(u"Bonus");
    ASSERT_NE(view->GetElement(extras), nullptr);
    // Elements of a type with settings take their look and indent; the boxes can be left out.
    const std::unique_ptr<CNodeData> settings = CNodeData::Parse(
        R"(<TreeViewElementSettings name="3" indent="30" fill="#ff0000"/>)", u"settings.xml");
    ASSERT_NE(settings, nullptr);
    // The map holds a bare pointer to the parsed node and is keyed by the entry type written as
    // text. The node belongs to this test, so the map is cleared again before the node goes.
    view->GetElementSettings()[u"3"] = settings.get();
    CUxTreeListElement* title = tree.AddChildElement(menu, 3, u"Title 3");
    EXPECT_EQ(view->GetElement(title)->GetFillColor(), RGB(255, 0, 0));
    // The indent is multiplied by the level: "Title 3" is at level 2 with the 30 from its
    // settings, giving 60. "Top menu" is at level 1 without settings and gets 16.
    EXPECT_EQ(view->GetIndentOf(title), 60);
    EXPECT_EQ(view->GetIndentOf(menu), 16);
    view->SetTreeViewParam(FALSE);
    EXPECT_FALSE(view->GetTreeViewParam());
    view->GetElementSettings().clear();
    CUxTreeList other;
    other.Initialize(0);
    // An entry is accepted only by the tree it belongs to, both for selecting it and as a parent
    // for a new one.
    EXPECT_FALSE(tree.SelectElement(other.GetElementRoot()));
    EXPECT_EQ(tree.AddChildElement(other.GetElementRoot(), 1, u"stranger"), nullptr);

    // A derived view makes its own elements with their parent elements and hears each one made and
    // each expansion of an entry.
    auto* derived = new TestTreeView;
    derived->SetRect(CRect(0, 0, 100, 100));
    ASSERT_TRUE(derived->Create(m_window->GetRootItem()));
    // Hidden, the view still makes its elements and lays out its rows, which the entries below
    // depend on.
    derived->SetVisible(FALSE);
    other.Initialize(0);
    CUxTreeListElement* top = other.AddChildElement(nullptr, 1, u"Top");
    derived->Initialize(&other);
    CUxTreeListElement* sub = other.AddChildElement(top, 2, u"Sub");
    // "Top" is made when the view receives the tree, "Sub" when it is added. It gets an element
    // although its parent is still collapsed.
    EXPECT_EQ(derived->heard, (std::vector<std::u16string>{u"made Top", u"made Sub"}));
    auto* topElement = dynamic_cast<TestTreeView::Element*>(derived->GetElement(top));
    auto* subElement = dynamic_cast<TestTreeView::Element*>(derived->GetElement(sub));
    ASSERT_TRUE(topElement && subElement);
    EXPECT_EQ(topElement->parentElement, nullptr);
    EXPECT_EQ(subElement->parentElement, topElement);
    derived->heard.clear();
    top->Expand(TRUE);
    top->Expand(TRUE); // no change: not heard
    top->Expand(FALSE);
    // Collapsing keeps the child's element and its last position, so both entries name one child
    // at 22.
    EXPECT_EQ(derived->heard, (std::vector<std::u16string>{u"Top + 1 22", u"Top - 1 22"}));
    // Takes the tree away from the view: the tree is local to this test, while the view hangs on
    // the stage's root item and lives on until the fixture is destroyed.
    derived->Initialize(nullptr);
}

// A thumbnail of `size`: a 24-bit bottom-up picture, a gradient of `colour` with a light frame.
std::vector<uint8_t> ThumbnailBits(CSize size, COLORREF colour, BITMAPINFOHEADER& header) {
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof header;
    header.biWidth = size.cx;
    // A positive height means that the rows are stored from the bottom up.
    header.biHeight = size.cy;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Rows of such a bitmap are padded to a multiple of four bytes. For 5 pixels, 15 bytes become
    // 16; for the 160 pixels used here, 480 stays 480.
    const size_t stride = (static_cast<size_t>(size.cx) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> bits(stride * static_cast<size_t>(size.cy));
    for (int y = 0; y < size.cy; ++y) {
        // Row y of the picture counts from the top, so it is written at height - 1 - y in the
        // buffer.
        uint8_t* row = bits.data() + stride * static_cast<size_t>(size.cy - 1 - y);
        for (int x = 0; x < size.cx; ++x) {
            const bool edge = x == 0 || y == 0 || x == size.cx - 1 || y == size.cy - 1;
            // Runs from 128 at the left edge to 254 at the right for a width of 160, so the colour
            // grows from about half to nearly full strength.
            const int shade = 128 + 127 * x / size.cx;
            row[x * 3 + 0] = edge ? 230 : static_cast<uint8_t>(GetBValue(colour) * shade / 255);
            row[x * 3 + 1] = edge ? 230 : static_cast<uint8_t>(GetGValue(colour) * shade / 255);
            row[x * 3 + 2] = edge ? 230 : static_cast<uint8_t>(GetRValue(colour) * shade / 255);
        }
    }
    return bits;
}

TEST_F(UxControlsTest, TheListTreeAndTypedItemsLookAsDrawn) {
    OpenControls();
    FillClips();
    const COLORREF colours[] = {RGB(40, 120, 200), RGB(200, 80, 60), RGB(60, 160, 80)};
    for (int i = 0; i < 3; ++i) {
        BITMAPINFOHEADER header;
        // Twice the size of the 80 by 45 box asked for below, so the picture has to be scaled
        // down.
        const std::vector<uint8_t> bits = ThumbnailBits(CSize(160, 90), colours[i], header);
        EXPECT_TRUE(
            m_list->GetElement(i)->SetDIB(u"Thumb", &header, bits.data(), CSize(80, 45), ITEMDIB_CENTER));
    }
    BITMAPINFOHEADER bad{};
    bad.biWidth = 4;
    bad.biHeight = 4;
    // A header with 8 bits per pixel must be refused. The array passed with it serves as a pointer
    // that is not null.
    bad.biBitCount = 8;
    EXPECT_FALSE(m_list->GetElement(0)->SetDIB(u"Thumb", &bad, colours, CSize(), ITEMDIB_CENTER));
    m_list->SetElementSelect(1, TRUE);

    CUxTreeList tree;
    tree.Initialize(0);
    CUxTreeListElement* disc = tree.AddChildElement(nullptr, 1, u"Disc");
    CUxTreeListElement* menu = tree.AddChildElement(disc, 2, u"Top menu");
    tree.AddChildElement(menu, 3, u"Title 1");
    tree.AddChildElement(menu, 3, u"Title 2");
    // The inner call adds "Extras" and the outer one puts an entry below it. "Extras" is not
    // expanded, so "Hidden" must not appear in the picture.
    tree.AddChildElement(tree.AddChildElement(disc, 2, u"Extras"), 3, u"Hidden");
    disc->Expand(TRUE);
    menu->Expand(TRUE);
    tree.SelectElement(menu);
    tree.FocusElement(menu);
    auto* scroll =
        dynamic_cast<CUxItemTreeScrollView*>(m_stage.SearchItem(u"Folders", u"CUxItemTreeScrollView"));
    ASSERT_NE(scroll, nullptr);
    // The tree is given to the view after it was filled, expanded and selected, so the view has to
    // take over a state it did not see arise.
    scroll->GetContent()->Initialize(&tree);

    auto* check = dynamic_cast<CUxItemCheckBox*>(m_stage.SearchItem(u"Subtitles", u"CUxItemCheckBox"));
    auto* combo = dynamic_cast<CUxItemComboBox*>(m_stage.SearchItem(u"Aspect", u"CUxItemComboBox"));
    auto* slider = dynamic_cast<CUxItemSlider*>(m_stage.SearchItem(u"Volume", u"CUxItemSlider"));
    auto* spin = dynamic_cast<CUxItemSpinBox*>(m_stage.SearchItem(u"Copies", u"CUxItemSpinBox"));
    ASSERT_TRUE(check && combo && slider && spin);
    check->SetCheck(TRUE);
    combo->AddString(u"16:9");
    combo->SelectString(0);
    slider->SetPos(30);
    spin->SetRange(1, 99);
    spin->SetValue(12);
    Compare(m_stage, "ux_list_detail");
    // The same elements are drawn again as a grid, now with the thumbnails, whose column belongs
    // to mode 1.
    m_list->SetViewMode(1);
    Compare(m_stage, "ux_list_thumbnail");
    // The combo box's list drops down below it, over the items there.
    combo->AddString(u"4:3");
    combo->AddString(u"Automatic");
    combo->ShowDropDown(TRUE);
    Compare(m_stage, "ux_combo_dropped");
}

// A ripple hook that counts what it hears.
class CountingRipple : public CUxExHookEventRippleTransition {
public:
    // The count of destroyed hooks lives outside, in the test, because the hook itself cannot be
    // asked once its item has ended it.
    explicit CountingRipple(int* destroyed) : m_destroyed(destroyed) {}
    int releases = 0;

protected:
    void OnLButtonUp(CItem*, CPoint) override { ++releases; }
    void OnDestroy() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST_F(UxTest, AnimationPicturesPlayTheirFramesOnTheClockAndButtonsKeepTheirCaptionOffset) {
    const std::string scene = R"(<Stage width="200" height="100">
  <AnimeDIB name="Ripple_Left" picture="Illust/strip.png" frames="3" interval="50"/>
  <AnimeDIB name="Spinner" picture="Illust/strip.png" frames="3" interval="50" loop="1"/>
  <AnimeDIB name="Broken" picture="Illust/strip.png" frames="0"/>
  <Window kind="0" rect="0,0,200,100">
    <Item name="Pad" class="CUxItemButton" rect="10,10,60,60" text="Go">
      <TextDraw offset="3,2"/>
    </Item>
    <Item name="Ripple" class="CUxItemPlain" rect="100,10,120,30"/>
  </Window>
</Stage>)";
    DebugLines lines;
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage, scene));
    // The strip: three 20 x 20 frames, red, green and blue.
    const std::string illust = Os::Utf16ToUtf8(stage.GetPictureFolder().Str()) + "/Illust";
    // The strip is written after the stage has opened, which works because the picture is read
    // when the animation is first asked for and not during loading.
    TImage strip;
    ASSERT_TRUE(strip.Create(60, 20, 32));
    for (int y = 0; y < 20; ++y) {
        uint8_t* row = strip.GetLine(y);
        for (int x = 0; x < 60; ++x) {
            // Twenty columns per frame: x = 19 is still frame 0 and x = 20 begins frame 1.
            const int frame = x / 20;
            row[x * 4 + 0] = frame == 2 ? 255 : 0;
            row[x * 4 + 1] = frame == 1 ? 255 : 0;
            row[x * 4 + 2] = frame == 0 ? 255 : 0;
            row[x * 4 + 3] = 255;
        }
    }
    ASSERT_EQ(strip.SetImage(TImagePNG(), Os::Utf8ToUtf16(illust + "/strip.png").c_str(), 1), 0);
    EXPECT_EQ(CUxHookChangerDrawDIB::GetAnimeDIB(&stage, u"Broken"), nullptr);
    EXPECT_EQ(CUxHookChangerDrawDIB::GetAnimeDIB(&stage, u"Missing"), nullptr);
    bool reported = false;
    for (const std::string& line : lines.lines) {
        reported =
            reported || line.find("App.xml:4: <AnimeDIB>: an animation picture needs") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    // Found although the file writes "Ripple_Left", so animation names ignore case.
    const CUxHookChangerDrawDIB::CAnimeDIB* anime =
        CUxHookChangerDrawDIB::GetAnimeDIB(&stage, u"ripple_left");
    ASSERT_NE(anime, nullptr);
    EXPECT_EQ(anime->GetFrameCount(), 3);
    CItem* ripple = stage.SearchItem(u"Ripple", u"CUxItemPlain");
    ASSERT_NE(ripple, nullptr);
    ASSERT_TRUE(anime->SetToItem(ripple));
    auto* hook =
        dynamic_cast<CUxHookChangerDrawDIB*>(ripple->GetHookModule(CUxHookChangerDrawDIB::GetModuleName()));
    ASSERT_NE(hook, nullptr);
    CItemsWnd* window = stage.GetItemsWnd(0);
    // Draws the window's items into a fresh picture and reads the point 110,20, the middle of the
    // "Ripple" item, so the colour tells which frame is showing.
    auto shown = [&] {
        CRDib dib;
        EXPECT_TRUE(dib.Create(200, 100));
        window->DrawItems(dib, CRect(0, 0, 200, 100));
        return dib.GetPixel(110, 20);
    };
    // The first values are taken before the clock moves, so the lists hold four entries for three
    // steps of 50 ms.
    std::vector<int> frames{hook->GetFrame()};
    std::vector<COLORREF> colours{shown()};
    for (int step = 0; step < 3; ++step) {
        m_session.Advance(50);
        UiTestSession::Pump();
        frames.push_back(hook->GetFrame());
        colours.push_back(shown());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, -1})); // played once
    EXPECT_EQ(colours[0], RGB(255, 0, 0));
    EXPECT_EQ(colours[1], RGB(0, 255, 0));
    EXPECT_EQ(colours[2], RGB(0, 0, 255));
    EXPECT_NE(colours[3], RGB(0, 0, 255));
    // A looping picture set in its place starts again from its first frame and keeps going.
    ASSERT_TRUE(CUxHookChangerDrawDIB::GetAnimeDIB(&stage, u"Spinner")->SetToItem(ripple));
    // The hook is reused and not added a second time, so the pointer taken earlier stays valid.
    EXPECT_EQ(ripple->GetHookModule(CUxHookChangerDrawDIB::GetModuleName()), hook);
    for (int step = 0; step < 3; ++step) {
        m_session.Advance(50);
        UiTestSession::Pump();
    }
    // After three steps the frames went 1, 2 and back to 0. An animation that plays once would
    // answer -1 here.
    EXPECT_EQ(hook->GetFrame(), 0);

    CItem* pad = stage.SearchItem(u"Pad", u"CUxItemButton");
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(CUxHookTextDraw::GetModule(pad)->GetOffset(), CPoint(3, 2));
    // An item without a TextDraw element gets the default offset.
    EXPECT_EQ(CUxHookTextDraw::GetModule(ripple)->GetOffset(), CPoint(1, 1));
    // The ripple hook base hears the release and the end of its item.
    int destroyed = 0;
    // Ownership goes to the item; the pointer kept here may be used until the item is destroyed,
    // which is why the releases are read first.
    auto* counting =
        static_cast<CountingRipple*>(pad->AddHookModule(std::make_unique<CountingRipple>(&destroyed)));
    UiScript script(m_session);
    script.Click(window->m_hWnd, 30, 30).Run();
    EXPECT_EQ(counting->releases, 1);
    pad->Destroy();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(UxTest, ItemsDragTheirElementsOntoDropTargetsAndListsReorderTheirOwn) {
    const std::string scene = R"(<Stage width="400" height="300">
  <Window kind="0" rect="0,0,400,300">
    <Item name="Chapters" class="TestDragList" rect="10,10,210,110" font="DejaVu Sans,9">
      <ListColumn name="Name" mode="0" rect="4,0,200,20"/>
      <Command event="OrderChanged" sender="ChapterList" name="ChapterOrderChanged"/>
    </Item>
    <Item name="Trash" class="TestTrash" rect="250,10,330,90" text="Trash"/>
    <Item name="Plain" class="CUxItemPlain" rect="250,150,330,200"/>
  </Window>
</Stage>)";
    TestStage stage(&m_log);
    ASSERT_TRUE(Open(stage, scene));
    CItemsWnd* window = stage.GetItemsWnd(0);
    // The test types add no class names, so they are found under the names of their bases and then
    // cast.
    auto* list = dynamic_cast<TestDragList*>(stage.SearchItem(u"Chapters", u"CUxItemListView"));
    auto* trash = dynamic_cast<TestTrash*>(stage.SearchItem(u"Trash", u"CUxItemButton"));
    ASSERT_TRUE(list && trash);
    CItemListViewElement* out[3] = {};
    ASSERT_TRUE(list->CreateElements(3, out));
    const char16_t* names[] = {u"Opening", u"Cake", u"Garden"};
    for (int i = 0; i < 3; ++i) {
        out[i]->SetText(u"Name", names[i]);
    }
    // Reads the names by index, so the result shows the present order of the list and not the
    // order of creation.
    auto order = [&] {
        std::vector<std::u16string> now;
        for (int i = 0; i < list->GetElementCount(); ++i) {
            now.push_back(list->GetElement(i)->GetText(u"Name").Str());
        }
        return now;
    };

    // The list starts at 10 with rows of 20, so the rows have their middles at 20, 40 and 60 and
    // end at 70. Releasing at 70 therefore puts "Opening" behind the last element.
    UiScript script(m_session);
    // "Opening" dragged below "Garden": a move within the list.
    script.Press(window->m_hWnd, 50, 20)
        .MoveTo(window->m_hWnd, 50, 30)
        .MoveTo(window->m_hWnd, 50, 70)
        .Release(window->m_hWnd, 50, 70)
        // "Cake" (now first) dragged onto the trash, which takes the move.
        .Press(window->m_hWnd, 50, 20)
        .MoveTo(window->m_hWnd, 60, 30)
        .MoveTo(window->m_hWnd, 280, 50)
        .Release(window->m_hWnd, 280, 50)
        // "Garden" over the trash and away to a place that takes nothing: no drop.
        .Press(window->m_hWnd, 50, 40)
        .MoveTo(window->m_hWnd, 60, 50)
        .MoveTo(window->m_hWnd, 280, 50)
        .MoveTo(window->m_hWnd, 280, 170)
        .Release(window->m_hWnd, 280, 170)
        // A press that does not move far enough is a click, not a drag.
        .Press(window->m_hWnd, 50, 20)
        .MoveTo(window->m_hWnd, 52, 21)
        .Release(window->m_hWnd, 52, 21)
        .Run();
    // Only the first drag changes the order. The trash records what it was given and leaves the
    // element in the list, so "Cake" is still there.
    EXPECT_EQ(order(), (std::vector<std::u16string>{u"Cake", u"Garden", u"Opening"}));
    const std::vector<Received> changed = [&] {
        std::vector<Received> found;
        for (const Received& each : m_log) {
            if (each.who == u"stage" && each.name == u"ChapterOrderChanged") {
                found.push_back(each);
            }
        }
        return found;
    }();
    // Just the reordering sends the command; the drop on the trash and the abandoned drag do not.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(CUxHookCommandSender::String2ItemPtr(changed[0].text1.c_str()), out[0]); // "Opening", now last
    EXPECT_EQ(trash->dropped, out[1]);
    EXPECT_EQ(trash->dropEffect, DROPEFFECT_MOVE);
    // The second and the third drag both pass over the trash at least once; how often a callback
    // repeats is not fixed here.
    EXPECT_GE(trash->overs, 2);
    EXPECT_EQ(trash->leaves, 1); // the third drag left it; the dropped one did not
    // One entry per drag, in order: moved within the list, taken by the trash, taken by nothing.
    // The final short press adds none, as no drag began.
    EXPECT_EQ(list->ends, (std::vector<DROPEFFECT>{DROPEFFECT_MOVE, DROPEFFECT_MOVE, DROPEFFECT_NONE}));
    EXPECT_EQ(list->GetSelectedElementIndex(), 0); // the last press only selected

    // A list whose order is fixed takes no drop of its elements.
    list->replaceable = false;
    UiScript fixed(m_session);
    // The same gesture as the first drag above, so the only difference is the answer of
    // OnIsOrderReplaceable.
    fixed.Press(window->m_hWnd, 50, 20)
        .MoveTo(window->m_hWnd, 50, 30)
        .MoveTo(window->m_hWnd, 50, 70)
        .Release(window->m_hWnd, 50, 70)
        .Run();
    EXPECT_EQ(order(), (std::vector<std::u16string>{u"Cake", u"Garden", u"Opening"}));
    EXPECT_EQ(list->ends.back(), DROPEFFECT_NONE);

    // An item's cursor is the one set over it.
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    trash->SetCursor(hand);
    EXPECT_EQ(trash->GetCursor(), hand);
    // Afterwards the item has no cursor of its own and answers a null handle.
    trash->ReleaseCursor();
    EXPECT_EQ(trash->GetCursor(), HCURSOR());
}

} // namespace
