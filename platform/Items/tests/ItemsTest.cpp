// Scene-file nodes (lines, attributes, numbers), objects read through formats, and the item tree in
// its window: geometry and anchors, lookup, the pointer with states, hooks and z-order, idle updates.
#include "Items/Items.h"

#include "UiDriver/TestDriver.h"
#include "os/DebugOutput.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora;

namespace {

class ItemsTestApp : public CWinApp {
public:
    ItemsTestApp() : CWinApp(u"Items Test") {}
};

// Collects debug output for as long as it lives. The destructor sets the sink to null and does not
// restore an earlier one, so two of these must not overlap.
class ItemsDebugLines : public Os::DebugOutputSink {
public:
    ItemsDebugLines() { Os::SetDebugOutputSink(this); }
    ~ItemsDebugLines() override { Os::SetDebugOutputSink(nullptr); }
    void Write(std::u16string_view line) override { lines.push_back(Os::Utf16ToUtf8(line)); }
    std::vector<std::string> lines;
};

// An item with class names of its own and a record of its events.
class NamedItem : public CItem {
public:
    // Without a list of events the item records nothing, which suits the tests that look at
    // geometry and lookup.
    explicit NamedItem(std::vector<std::string>* events = nullptr) : m_events(events) {}
    // The base's names come first and this one is added, so a search by class finds the item under
    // either.
    void GetClassNames(std::vector<CString>& names) override {
        CItem::GetClassNames(names);
        names.emplace_back(u"NamedItem");
    }
    void OnMouseIn(CItem* from) override {
        // The base tells the hooks, which is why "hook MouseEnter" stands before "enter" in the
        // expected lists.
        CItem::OnMouseIn(from);
        if (IsLiveItem(this)) { // its hooks may have ended it
            Note("enter");
        }
    }
    void OnMouseOut(CItem* to) override {
        CItem::OnMouseOut(to);
        if (IsLiveItem(this)) {
            Note("leave");
        }
    }
    // The point is relative to the item: a press at 80,30 in the window on an item placed at 10,10
    // is noted as 70,20.
    void OnLButtonDown(CPoint point) override {
        Note("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void OnLButtonUp(CPoint) override { Note("up"); }

private:
    void Note(const std::string& what) {
        if (m_events) {
            m_events->push_back(Os::Utf16ToUtf8(GetName().Str()) + " " + what);
        }
    }
    std::vector<std::string>* m_events;
};

class RecordingHook : public CItemHookModule {
public:
    // The events go into the same list the items write to, so a test can check the order between
    // an item and its hooks.
    explicit RecordingHook(std::vector<std::string>* events)
        : CItemHookModule(u"RecordingHook"), m_events(events) {}
    void OnItemEvent(CItem* item, LPCTSTR event, CPoint) override {
        m_events->push_back(Os::Utf16ToUtf8(item->GetName().Str()) + " hook " + Os::Utf16ToUtf8(event));
    }

private:
    std::vector<std::string>* m_events;
};

// A hook that ends its item when it hears `event`.
class EndingHook : public CItemHookModule {
public:
    explicit EndingHook(const char16_t* event) : CItemHookModule(u"EndingHook"), m_event(event) {}
    void OnItemEvent(CItem* item, LPCTSTR event, CPoint) override {
        if (m_event == event) {
            // This ends the item while its own hooks are being called, the hard case for the code
            // that calls them.
            item->Destroy();
        }
    }

private:
    std::u16string m_event;
};

// Keeps the names in the order the items are offered, so the list shows the order of the walk as
// well as its extent.
class CountingUpdate : public CCommandUIUpdate {
public:
    std::vector<std::string> offered;

protected:
    void OnUpdateItemUI(CItem* item) override { offered.push_back(Os::Utf16ToUtf8(item->GetName().Str())); }
};

// Create puts the item into the tree, and a test does not delete it. The returned pointer is good
// until the item or one of its parents is destroyed.
NamedItem* AddItem(CItem* parent, const char16_t* name, const CRect& rect,
                   std::vector<std::string>* events = nullptr) {
    auto* item = new NamedItem(events);
    item->SetName(name);
    item->SetRect(rect);
    EXPECT_TRUE(item->Create(parent));
    return item;
}

TEST(ItemsNodesTest, NodesKeepTheirLinesAttributesAndNumbers) {
    ItemsDebugLines debug;
    // The element Item starts on the second line, which the line checks below rely on. Its "rect"
    // has spaces before and after commas, and its text has line breaks round it that trimming must
    // remove.
    const std::string text =
        "<Stage a=\"1\">\n  <Item rect=\"1, 2,3 ,4\" pair=\"-5,6\" three=\"7,8,9\" bad=\"1,x\">\n"
        "    caption &amp; more\n  </Item>\n</Stage>\n";
    std::unique_ptr<CNodeData> root = CNodeData::Parse(text, u"scene.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), u"Stage");
    EXPECT_EQ(root->GetLine(), 1);
    EXPECT_FALSE(root->IsCompiledXML());
    ASSERT_EQ(root->GetChildren().size(), 1u);
    CNodeData& item = *root->GetChildren()[0];
    EXPECT_EQ(item.GetLine(), 2);
    EXPECT_EQ(item.GetParent(), root.get());
    EXPECT_EQ(item.GetText(), u"caption & more");
    int r[4];
    ASSERT_TRUE(item.GetNumbers(u"rect", r, 4));
    EXPECT_EQ(CRect(r[0], r[1], r[2], r[3]), CRect(1, 2, 3, 4));
    int a = 0, b = 0, c = 0;
    ASSERT_TRUE(item.GetNumber(u"pair", a, b));
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(-5, 6));
    ASSERT_TRUE(item.GetNumber(u"three", a, b, c));
    EXPECT_EQ(c, 9);
    // The first of two failures that are reported: the numbers parse, but their count is wrong.
    EXPECT_FALSE(item.GetNumber(u"pair", a)); // two numbers where one is asked
    EXPECT_FALSE(item.GetNumber(u"bad", a, b));
    EXPECT_FALSE(item.GetNumber(u"absent", a)); // absent: not reported
    EXPECT_FALSE(item.HasAttribute(u"absent"));
    EXPECT_EQ(item.GetAttributeString(u"absent"), u"");
    // Two lines for three failed reads: the wrong count and the malformed number are reported, the
    // absent attribute is not.
    ASSERT_EQ(debug.lines.size(), 2u);
    EXPECT_EQ(debug.lines[0],
              "Ux: scene.xml:2: <Item>: attribute \"pair\" wants 1 integer(s), not \"-5,6\"\n");

    // The end tag closes the wrong element. The message must carry the name given to Parse, not
    // the fixed one that is handed to libxml2.
    EXPECT_FALSE(CNodeData::Parse("<Stage><Open></Stage>", u"broken.xml"));
    EXPECT_NE(debug.lines.back().find("broken.xml:1: not well-formed XML"), std::string::npos)
        << debug.lines.back();
}

TEST(ItemsNodesTest, FormatsTakeTheirChildrenAndReportTheRest) {
    ItemsDebugLines debug;
    const std::string text = "<Item known=\"1\" stray=\"2\">\n<Column width=\"10\" height=\"3\"/>\n"
                             "<Value><Inner/></Value>\n<Other/>\n<Column width=\"20\"/>\n</Item>";
    std::unique_ptr<CNodeData> node = CNodeData::Parse(text, u"f.xml");
    ASSERT_TRUE(node);
    std::vector<std::string> order;
    CXMLLoad loader;
    loader.AddAttributes({u"known"});
    // The entry with the empty name ends the table. "Other" comes after it and must therefore be
    // treated as unknown, which both the order and the reports confirm.
    const XMLFORMAT formats[] = {
        {u"Column",
         [&](CNodeData& n) {
             order.push_back("column " + Os::Utf16ToUtf8(n.GetAttributeString(u"width").Str()));
         },
         XMLNODE_ELEMENT,
         {u"width"}},
        {u"Value", [&](CNodeData&) { order.push_back("value"); }, XMLNODE_VALUE, {u"x"}},
        {u"", {}, XMLNODE_ELEMENT, {}},
        {u"Other", [&](CNodeData&) { order.push_back("never: after the end"); }, XMLNODE_ELEMENT, {}},
    };
    loader.AddFormat(formats);
    EXPECT_TRUE(loader.XMLLoad(node.get()));
    EXPECT_EQ(order, (std::vector<std::string>{"column 10", "value", "column 20"}));
    // The stray attribute of Item comes first because a node's own attributes are checked before
    // its children. The unlisted "height" is reported, yet its Column is still handled.
    EXPECT_EQ(debug.lines, (std::vector<std::string>{
                               "Ux: f.xml:1: <Item>: unknown attribute \"stray\" skipped\n",
                               "Ux: f.xml:2: <Column>: unknown attribute \"height\" skipped\n",
                               "Ux: f.xml:3: <Inner>: element inside a value skipped\n",
                               "Ux: f.xml:4: <Other>: unknown element skipped\n",
                           }));
}

// Gives each test a fresh items window of 300 by 200 inside a host window. The session and the
// application object are declared before the windows, so they are built first and destroyed last.
class ItemsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        // A popup without a border has a client area as large as itself, so the items window fills
        // it and scripted points need no correction.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Items host", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200,
                                    HWND(), HMENU()));
        ASSERT_TRUE(m_window.Create(&m_host, 0, CRect(0, 0, 300, 200)));
    }
    void TearDown() override {
        // The child window goes before its host, and the temporary window objects are dropped
        // last, so one test leaves none to the next.
        m_window.DestroyWindow();
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    UiTestSession m_session;
    ItemsTestApp m_app;
    CWnd m_host;
    CItemsWnd m_window;
};

TEST_F(ItemsTest, ItemsFollowTheirAnchorsAndAreFoundByNameAndClass) {
    CItem* root = m_window.GetRootItem();
    EXPECT_EQ(root->GetRect(), CRect(0, 0, 300, 200));
    NamedItem* panel = AddItem(root, u"Panel", CRect(10, 10, 290, 190));
    panel->SetAnchor(ITEMANCHOR_LEFT | ITEMANCHOR_TOP | ITEMANCHOR_RIGHT | ITEMANCHOR_BOTTOM);
    NamedItem* fixed = AddItem(panel, u"Fixed", CRect(5, 5, 25, 25));
    NamedItem* corner = AddItem(panel, u"Corner", CRect(250, 160, 270, 170));
    corner->SetAnchor(ITEMANCHOR_RIGHT | ITEMANCHOR_BOTTOM);
    NamedItem* wide = AddItem(panel, u"Wide", CRect(5, 30, 275, 40));
    wide->SetAnchor(ITEMANCHOR_LEFT | ITEMANCHOR_RIGHT | ITEMANCHOR_TOP);
    NamedItem* deep = AddItem(fixed, u"Deep", CRect(2, 3, 4, 5));
    // Each parent's corner is added in turn: 10 + 5 + 2 = 17 across and 10 + 5 + 3 = 18 down, with
    // the size of 2 by 2 unchanged.
    EXPECT_EQ(deep->GetRectResult(), CRect(17, 18, 19, 20));
    EXPECT_EQ(deep->GetItemsWnd(), &m_window);

    m_window.MoveWindow(0, 0, 340, 220); // the root follows the window, the items their anchors
    // The window grew by 40 and 20. Anchored on all four sides, the panel keeps its left and top
    // and moves its right and bottom: 290 + 40 and 190 + 20.
    EXPECT_EQ(panel->GetRect(), CRect(10, 10, 330, 210));
    EXPECT_EQ(fixed->GetRect(), CRect(5, 5, 25, 25));
    // Anchored right and bottom alone, the item moves by the full growth and keeps its size: 250 +
    // 40 = 290, 160 + 20 = 180.
    EXPECT_EQ(corner->GetRect(), CRect(290, 180, 310, 190));
    // Anchored left and right, it stretches from 275 to 315; the top anchor keeps its height.
    EXPECT_EQ(wide->GetRect(), CRect(5, 30, 315, 40));

    EXPECT_EQ(root->SearchChildCItem(u"Deep", u"NamedItem"), deep);
    EXPECT_EQ(root->SearchChildCItem(u"Deep", nullptr), deep);
    EXPECT_EQ(root->SearchChildCItem(u"Deep", u"NamedItem", FALSE), nullptr); // not a direct child
    EXPECT_EQ(root->SearchChildCItem(u"Deep", u"OtherItem"), nullptr);
    EXPECT_EQ(root->SearchChildCItem(u"Nobody", nullptr), nullptr);
    // Destroying an item ends its children too. `deep` is now a stale pointer and is only compared
    // against the live items, not followed. Corner and Wide are the two children left.
    fixed->Destroy();
    EXPECT_EQ(root->SearchChildCItem(u"Deep", nullptr), nullptr);
    EXPECT_FALSE(CItem::IsLiveItem(deep));
    EXPECT_EQ(panel->GetChildCount(), 2);
}

TEST_F(ItemsTest, ThePointerReachesTheTopmostItemWithStatesAndHooks) {
    std::vector<std::string> events;
    CItem* root = m_window.GetRootItem();
    NamedItem* below = AddItem(root, u"Below", CRect(10, 10, 110, 60), &events);
    NamedItem* above = AddItem(root, u"Above", CRect(60, 10, 160, 60), &events);
    NamedItem* hidden = AddItem(root, u"Hidden", CRect(60, 10, 160, 60), &events);
    // Hidden is the last sibling and covers the same place as Above, so a hit test that forgot
    // visibility would find it.
    hidden->SetVisible(FALSE);
    below->SetZOrderLevel(5); // drawn and hit above the later sibling
    above->AddHookModule(std::make_unique<RecordingHook>(&events));
    below->AddHookModule(std::make_unique<RecordingHook>(&events));
    EXPECT_NE(below->GetHookModule(u"RecordingHook"), nullptr);
    EXPECT_EQ(below->GetHookModule(u"Other"), nullptr);
    // 80,30 lies within all three rectangles. Below wins by its level although it was added first.
    EXPECT_EQ(m_window.HitTest(CPoint(80, 30)), below);
    EXPECT_EQ(m_window.HitTest(CPoint(150, 30)), above);
    EXPECT_EQ(m_window.HitTest(CPoint(5, 5)), root);

    // Read in the middle of the script, because the later steps take the pointer away and disable
    // the item.
    int hotState = -1;
    UiScript script(m_session);
    script.MoveTo(m_window.m_hWnd, 150, 30)
        .Call([&] { hotState = above->GetItemState(); })
        .Click(m_window.m_hWnd, 80, 30)
        .Call([&] { above->SetEnable(FALSE); })
        .Click(m_window.m_hWnd, 150, 30)
        .Run();
    EXPECT_EQ(hotState, ITEMSTATE_HOT);
    EXPECT_EQ(above->GetItemState(), ITEMSTATE_DISABLED);
    // Hooks hear the pointer entering or leaving before the item notes it, but hear a button after
    // the item has handled it. The last click lands on the disabled item and leaves no trace
    // except Below losing the pointer.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Above hook MouseEnter", "Above enter", "Above hook MouseLeave",
                                        "Above leave", "Below hook MouseEnter", "Below enter",
                                        "Below down 70,20", "Below hook LButtonDown", "Below up",
                                        "Below hook LButtonUp", "Below hook MouseLeave", "Below leave"}));
}

// A panel that decides itself when the pointer has left it: the window's mouse-out is ignored (the
// pointer moving onto one of its children is still over it) until the panel calls the base.
class PollingPanel : public CItem {
public:
    void OnMouseIn(CItem* from) override {
        CItem::OnMouseIn(from);
        cameFrom.push_back(from);
    }
    // Writes down the target and leaves out the base call, so the panel stays hot and its hooks
    // hear nothing.
    void OnMouseOut(CItem* to) override { wentTo.push_back(to); }
    // The panel's own way of saying that the pointer is gone; the base then does what the override
    // held back.
    void PointerLeft() { CItem::OnMouseOut(nullptr); }
    std::vector<CItem*> cameFrom;
    std::vector<CItem*> wentTo;
};

TEST_F(ItemsTest, AnItemHearsWhereThePointerCameFromAndMayKeepItsMouseOutForItself) {
    std::vector<std::string> events;
    CItem* root = m_window.GetRootItem();
    auto* panel = new PollingPanel;
    panel->SetName(u"Panel");
    panel->SetRect(CRect(10, 10, 150, 100));
    ASSERT_TRUE(panel->Create(root));
    panel->AddHookModule(std::make_unique<RecordingHook>(&events));
    // Relative to the panel, so in the window the child covers 20,20 to 70,50. The script's 30,30
    // is over it and 100,80 is over the panel alone.
    NamedItem* child = AddItem(panel, u"Child", CRect(10, 10, 60, 40), &events);
    int stateOverChild = -1;
    UiScript script(m_session);
    script
        .MoveTo(m_window.m_hWnd, 100, 80) // over the panel
        .MoveTo(m_window.m_hWnd, 30, 30)  // over its child
        .Call([&] { stateOverChild = panel->GetItemState(); })
        .MoveTo(m_window.m_hWnd, 100, 80) // back over the panel
        .Run();
    // The first entry is null because the pointer came from no item; the second time it came back
    // from the child.
    EXPECT_EQ(panel->cameFrom, (std::vector<CItem*>{nullptr, child}));
    EXPECT_EQ(panel->wentTo, (std::vector<CItem*>{child}));
    EXPECT_EQ(stateOverChild, ITEMSTATE_HOT); // its mouse-out was its own business
    // The panel's hook hears MouseEnter twice with no MouseLeave between them, which is the price
    // of keeping the mouse-out to itself.
    EXPECT_EQ(events, (std::vector<std::string>{"Panel hook MouseEnter", "Child enter", "Child leave",
                                                "Panel hook MouseEnter"}));
    events.clear();
    panel->PointerLeft(); // the base ends the hot state and tells the hooks
    EXPECT_EQ(panel->GetItemState(), ITEMSTATE_NORMAL);
    EXPECT_EQ(events, (std::vector<std::string>{"Panel hook MouseLeave"}));
}

TEST_F(ItemsTest, AHookMayEndItsItemWhileTheItemsEventsAreHandled) {
    std::vector<std::string> events;
    CItem* root = m_window.GetRootItem();
    NamedItem* ended = AddItem(root, u"Ended", CRect(10, 10, 110, 60), &events);
    ended->AddHookModule(std::make_unique<EndingHook>(u"LButtonUp"));
    ended->AddHookModule(std::make_unique<RecordingHook>(&events)); // not reached after the end
    NamedItem* left = AddItem(root, u"Left", CRect(120, 10, 220, 60), &events);
    // This item ends as soon as the pointer enters it. No "Left enter" may appear, because
    // NamedItem checks that it is still live before it notes anything.
    left->AddHookModule(std::make_unique<EndingHook>(u"MouseEnter"));
    UiScript script(m_session);
    script.Click(m_window.m_hWnd, 50, 30)
        .MoveTo(m_window.m_hWnd, 150, 30)
        .MoveTo(m_window.m_hWnd, 160, 30)
        .Run();
    EXPECT_EQ(root->GetChildCount(), 0);
    // The recorder hears the enter and the press, but not LButtonUp: the hook before it ended the
    // item on that event. "Ended up" is there because the item handles the release before its
    // hooks do.
    EXPECT_EQ(events, (std::vector<std::string>{"Ended hook MouseEnter", "Ended enter", "Ended down 40,20",
                                                "Ended hook LButtonDown", "Ended up"}));
    EXPECT_EQ(m_window.HitTest(CPoint(150, 30)), root);
}

TEST_F(ItemsTest, TheFrameworksIdleUpdateOffersEveryItemInTreeOrder) {
    CItem* root = m_window.GetRootItem();
    NamedItem* a = AddItem(root, u"A", CRect(0, 0, 10, 10));
    AddItem(a, u"A1", CRect(0, 0, 5, 5));
    AddItem(root, u"B", CRect(10, 0, 20, 10));
    CountingUpdate update;
    m_window.SetCommandUIUpdate(&update);
    // SendMessage returns after the message has been handled, so the result can be checked at once
    // without running a message loop.
    m_window.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // The empty name is the root item, which is offered first. A1 comes before B: an item's
    // children follow it before its next sibling.
    EXPECT_EQ(update.offered, (std::vector<std::string>{"", "A", "A1", "B"}));
    // `update` is a local object and ends before TearDown destroys the window, so the window must
    // let go of it here.
    m_window.SetCommandUIUpdate(nullptr);
}

TEST_F(ItemsTest, RectanglesInEachFrameAndAnItemBroughtToTheFrontOfItsLevel) {
    CItem* root = m_window.GetRootItem();
    NamedItem* panel = AddItem(root, u"Panel", CRect(10, 20, 200, 150));
    NamedItem* first = AddItem(panel, u"First", CRect(5, 5, 45, 25));
    NamedItem* second = AddItem(panel, u"Second", CRect(30, 10, 70, 30));
    // In its own frame an item starts at 0,0 and keeps its size: 45 - 5 = 40 by 25 - 5 = 20. In
    // the window's frame the panel's corner is added, giving 15,25 to 55,45.
    EXPECT_EQ(first->GetRectMyScale(), CRect(0, 0, 40, 20));
    EXPECT_EQ(first->GetRectResultBaseScale(), CRect(15, 25, 55, 45));
    CRect screen = first->GetRectResult();
    m_window.ClientToScreen(&screen);
    EXPECT_EQ(first->GetRectScreenScale(), screen);
    // Where the two overlap the later one is on top, until the first comes to the front.
    EXPECT_EQ(m_window.HitTest(CPoint(50, 35)), second);
    // The level stays 0; the TRUE moves the item in front of the siblings on that level. The hit
    // test and the draw order must both follow, the front item being drawn last.
    first->SetZOrderLevel(0, TRUE);
    EXPECT_EQ(m_window.HitTest(CPoint(50, 35)), first);
    EXPECT_EQ(panel->ChildrenInDrawOrder(), (std::vector<CItem*>{second, first}));
    // The text blank and format of a text item.
    EXPECT_EQ(first->GetTextDrawFormat(),
              UINT(DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS));
    first->SetTextDrawBlank(CRect(4, 2, 4, 2));
    EXPECT_EQ(first->GetTextDrawBlank(), CRect(4, 2, 4, 2));
}

// Writes down when it may be drawn or not.
class DrawableItem : public CItem {
public:
    // Records the state as it is during the call, so the list shows both how often the item was
    // told and what it could read at that moment.
    void OnDrawableChanged() override { changes.push_back(IsDrawable() != FALSE); }
    std::vector<bool> changes;
};

TEST_F(ItemsTest, ItemsHearWhenTheyMayBeDrawnOrNot) {
    CItem* root = m_window.GetRootItem();
    NamedItem* panel = AddItem(root, u"Panel", CRect(0, 0, 100, 100));
    auto* shown = new DrawableItem;
    ASSERT_TRUE(shown->Create(panel));
    auto* hidden = new DrawableItem;
    ASSERT_TRUE(hidden->Create(panel));
    hidden->SetVisible(FALSE);
    // A single entry: being created under a visible parent was not announced, while hiding the
    // item was.
    EXPECT_EQ(hidden->changes, (std::vector<bool>{false}));
    panel->SetVisible(FALSE);
    panel->SetVisible(TRUE);
    // Hiding and showing the parent reaches a child that was not touched itself, once for each
    // change.
    EXPECT_EQ(shown->changes, (std::vector<bool>{false, true}));
    EXPECT_EQ(hidden->changes, (std::vector<bool>{false})); // hidden itself all along
    panel->SetVisible(FALSE);
    hidden->SetVisible(TRUE); // under a hidden parent: still not drawable, nothing to tell
    EXPECT_EQ(hidden->changes, (std::vector<bool>{false}));
    // Now the item and its parent are both visible, so the change held back above is announced for
    // the first time.
    panel->SetVisible(TRUE);
    EXPECT_EQ(hidden->changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(hidden->IsDrawable());
}

} // namespace
