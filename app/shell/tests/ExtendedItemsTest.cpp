// The extended scene items and the disc menu tree on a stage of the program's factory, with
// ReelcraftRes the resource module: the scene's menu bar while it may be drawn, faces by mode, the
// margined grid, the opening-movie list's switches and icon button, the hint of an empty text box,
// the hand cursor, polled mouse-out, and the tree's connectors and click switches.
#include "ReelcraftShell/DVDMenuTree.h"
#include "ReelcraftShell/ExtendedItems.h"
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "ShellControlsTesting.h"

#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Velmora {
namespace {

using ShellTesting::ReelcraftResControlsTest;

// Builds a real stage from one XML scene and checks how the extended items read their child
// elements and how they behave afterwards. The fixture writes kItemsScene to a scratch file,
// creates the stage over a host window and changes to the scene Items before the test body runs. A
// test then looks items up by name, casts them to the class it expects, and drives them by direct
// calls or by a script of pointer moves. Results are read back as rectangles, flags and colours,
// or as pixels of the items window after a forced repaint. The names, sizes and colours in the XML
// are therefore repeated as expected values in the tests, and a change here has to be carried over
// there.
const char kItemsScene[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Stage width="640" height="400" scene="Items">
  <Window kind="0" rect="0,0,640,400" fill="#202830">
    <Scene name="Items">
      <Item name="Bar" class="RlqUxMenuBar" rect="0,0,640,20">
        <MenuID>idr_menu_burn</MenuID>
      </Item>
      <Item name="NoBar" class="RlqUxMenuBar" rect="0,24,640,44">
        <MenuID>IDR_MENU_SOMETHING</MenuID>
      </Item>
      <Item name="Faces" class="RlqUxItemButtonEx" rect="10,50,110,100" text="" fill="#33475A">
        <Mode name="On" fill="#33475A"/>
        <Mode name="Off" fill="#33475A"/>
        <Mode name="Other" fill="#33475A"/>
        <ButtonIcon rect="4,4,36,36" fill="#D2483E"/>
        <ButtonIcon name="On" rect="6,6,38,38" fill="#40A040"/>
        <ButtonIcon name="On" rect="0,0,10,10" fill="#0000FF"/>
        <ButtonIcon name="Off" rect="8,8,40,40" fill="#E0A030"/>
      </Item>
      <Item name="Grid" class="RlqUxItemListViewEx" rect="120,50,440,230" viewmode="1" fill="#FFFFFF">
        <ListElementSize mode="1" size="60,40" margin="8,6"/>
        <ListViewExTopLeftMargin>12,8</ListViewExTopLeftMargin>
      </Item>
      <Item name="Opening1" class="RlqUxGreatMenuOpeningSelectListView" rect="450,50,630,120" viewmode="1">
        <ListElementSize mode="1" size="90,70" margin="0,0"/>
        <TitlerIconVisible>1</TitlerIconVisible>
        <TitlerIcon fill="#FF00FF"/>
      </Item>
      <Item name="Opening2" class="RlqUxGreatMenuOpeningSelectListView" rect="450,130,630,140">
        <TitlerIconVisible>0</TitlerIconVisible>
      </Item>
      <Item name="Opening3" class="RlqUxGreatMenuOpeningSelectListView" rect="450,150,630,160">
        <TitlerIconVisible>true</TitlerIconVisible>
      </Item>
      <Item name="Opening4" class="RlqUxGreatMenuOpeningSelectListView" rect="450,170,630,180">
        <TitlerIconVisible>yes</TitlerIconVisible>
      </Item>
      <Item name="Hint" class="RlqUxItemTextBoxEx" rect="10,240,310,280" font="Tahoma,16,bold" fill="#FFFFFF">
        <ToUrgeString>Type a title</ToUrgeString>
        <ToUrgeStringColor>200,30,30</ToUrgeStringColor>
        <ToUrgeStringDisableColor>30,30,200</ToUrgeStringDisableColor>
      </Item>
      <Item name="Clear" class="RlqUxItemTextBoxWithClearFont" rect="320,240,630,280" font="Tahoma,14,bold" color="#F2F6FA"/>
      <Item name="Task" class="RlqUxTaskButton" rect="10,290,150,330" text="Task" fill="#3C7FC0" color="#FFFFFF"/>
      <Item name="Check" class="RlqUxMouseCheckItem" rect="160,290,300,330" fill="#46607A"/>
      <Item name="Tree" class="RlqUxDVDMenuTreeScrollView" rect="320,290,630,395" fill="#FFFFFF" font="Tahoma,9">
        <TreeViewElementSettings name="1" indent="12">
          <TreeViewElementExpandedMotif fill="#3C7FC0"/>
        </TreeViewElementSettings>
        <TreeViewElementSettings name="2">
          <TreeViewElementToggleExpandable>0</TreeViewElementToggleExpandable>
          <TreeViewElementEnableSelection>0</TreeViewElementEnableSelection>
        </TreeViewElementSettings>
        <TreeViewElementSettings indent="40"/>
      </Item>
    </Scene>
    <Scene name="Empty"/>
  </Window>
</Stage>
)";

// Runs every test with its own host window and stage. The order of creation matters: the resource
// handle is switched first, then the host is made, then the stage that is given a pointer to that
// host. TearDown undoes this in the opposite order.
class ExtendedItemsTest : public ReelcraftResControlsTest {
protected:
    // The base set-up has to come first because m_module is inherited from it. A failed ASSERT
    // here leaves the function early and the test body is skipped, yet TearDown still runs, so
    // m_stage may be null by then.
    void SetUp() override {
        ReelcraftResControlsTest::SetUp();
        // The handle is shared state that outlives the test, so the former value is kept and put
        // back in TearDown. Without that, the next test would look for its resources in this one's
        // module.
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"Stage host", WS_POPUP | WS_VISIBLE, 20, 20, 640, 400,
                                    HWND(), HMENU()));
        // The stage is created from a file path, so the scene text goes to disk first. The path is
        // kept as UTF-8 for writing and converted to UTF-16 for Create.
        const std::string path = TestSupport::MakeScratchFolder("items") + "/App.xml";
        TestSupport::WriteFileBytes(path, kItemsScene);
        m_stage = std::make_unique<CUxStageCustom>();
        ASSERT_TRUE(m_stage->Create(&m_host, Os::Utf8ToUtf16(path).c_str(), u"", FALSE));
        ASSERT_TRUE(m_stage->GetSceneChanger()->ChangeScene(u"Items"));
    }
    void TearDown() override {
        // The stage was created with a pointer to m_host, so it goes while the host window still
        // exists. The explicit reset is needed because m_stage would otherwise live on until the
        // fixture itself is destroyed.
        m_stage.reset();
        m_host.DestroyWindow();
        AfxSetResourceHandle(m_previous);
        ReelcraftResControlsTest::TearDown();
    }
    void Snapshot(const std::string& name) {
        const HWND items = m_stage->GetItemsWnd(0)->m_hWnd;
        // RDW_UPDATENOW paints before the call returns. With a plain invalidation the comparison
        // could see the picture from before the last change, as the paint message would still be
        // waiting.
        RedrawWindow(items, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_session.CompareSnapshot(items, VELMORA_SHELL_SNAPSHOTS, name);
    }
    // Gives null both for an item of another class and for a name that finds nothing, so the
    // ASSERT_NE after each lookup covers the two cases at once. The item stays the stage's
    // property.
    template <class Item> Item* Find(const char16_t* name) {
        return dynamic_cast<Item*>(m_stage->SearchItem(name, nullptr));
    }
    // How many pixels of the items window inside `area` are near `colour`.
    int CountNear(const CRect& area, COLORREF colour) {
        CItemsWnd* items = m_stage->GetItemsWnd(0);
        // Callers change an item and count at once, so the window is repainted here synchronously
        // and no test has to do it.
        RedrawWindow(items->m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(items->m_hWnd);
        int count = 0;
        // Right and bottom are exclusive, as usual for rectangles: an area from 10 to 310 is read
        // for x = 10 to 309.
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                const COLORREF pixel = GetPixel(dc, x, y);
                // Each channel must differ by less than 40, which lets in the softened edges of
                // drawn text. For RGB(200, 30, 30) a pixel of (170, 45, 50) counts, with
                // differences of 30, 15 and 20, while (240, 30, 30) does not, as its red is off by
                // exactly 40. The channel values are promoted to int before the subtraction, so a
                // negative difference does not wrap round.
                count += std::abs(GetRValue(pixel) - GetRValue(colour)) < 40 &&
                                 std::abs(GetGValue(pixel) - GetGValue(colour)) < 40 &&
                                 std::abs(GetBValue(pixel) - GetBValue(colour)) < 40
                             ? 1
                             : 0;
            }
        }
        ReleaseDC(items->m_hWnd, dc);
        return count;
    }

    // Declared before m_stage, so member destruction in reverse order would also let the stage go
    // before its host.
    CWnd m_host;
    std::unique_ptr<CUxStageCustom> m_stage;
    HINSTANCE m_previous = nullptr;
};

TEST_F(ExtendedItemsTest, TheScenesMenuBarLivesWhileItMayBeDrawn) {
    auto* bar = Find<RlqUxMenuBar>(u"Bar");
    ASSERT_NE(bar, nullptr);
    // The scene spells the name in lower case and still gets its number, so names are matched
    // without regard to case.
    EXPECT_EQ(bar->GetMenuId(), 134);
    UIFlatToolbarMenu* window = bar->GetMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetDlgCtrlID(), 124);
    EXPECT_EQ(::Velmora::GetParent(window->m_hWnd), m_stage->GetItemsWnd(0)->m_hWnd);
    CRect place;
    window->GetWindowRect(&place);
    // GetWindowRect answers in screen coordinates. They are converted to the items window's client
    // area before being compared with the item's rectangle, which starts at 0,0 in the scene.
    m_stage->GetItemsWnd(0)->ScreenToClient(&place);
    EXPECT_EQ(place.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(window->GetEntryCount(), 4u); // File, Preview, Go, Help
    auto* none = Find<RlqUxMenuBar>(u"NoBar");
    ASSERT_NE(none, nullptr);
    // A name that is not known gives -1, and an item without a menu makes no window at all.
    EXPECT_EQ(none->GetMenuId(), -1);
    EXPECT_EQ(none->GetMenuWindow(), nullptr);
    // The bare prefix IDR_MENU gives -1, so the beginning of a known name is not enough for a
    // match.
    const struct {
        const char16_t* text;
        int id;
    } ids[] = {{u"IDR_MENU_TOPPAGE", 129},  {u"idr_menu_moviecapture", 130},
               {u"IDR_MENU_MENUEDIT", 136}, {u"IDR_MENU_HDVPROJECT", 249},
               {u"IDR_MENU", -1},           {u"", -1}};
    for (const auto& c : ids) {
        EXPECT_EQ(RlqUxMenuBar::MenuIdOfText(c.text), c.id) << Os::Utf16ToUtf8(c.text);
    }

    // The item outlives the change of scene and can still be asked, but its window is gone. The
    // pointer window must not be used from here on.
    ASSERT_TRUE(m_stage->GetSceneChanger()->ChangeScene(u"Empty"));
    EXPECT_EQ(bar->GetMenuWindow(), nullptr);
    EXPECT_EQ(FindWindowW(UIFlatToolbarMenu::kClassName, nullptr), HWND());
    ASSERT_TRUE(m_stage->GetSceneChanger()->ChangeScene(u"Items"));
    EXPECT_NE(bar->GetMenuWindow(), nullptr);
}

// The scene gives the button one icon without a name, which is the default face, and named icons
// that belong to modes. Other is a declared mode without an icon, there to show the fall-back to
// the default face.
TEST_F(ExtendedItemsTest, FacesFollowTheModeAndTheButtonsState) {
    auto* button = Find<RlqUxItemButtonEx>(u"Faces");
    ASSERT_NE(button, nullptr);
    CItem* plain = button->GetDefaultFace();
    CItem* on = button->GetModeFace(u"On");
    CItem* off = button->GetModeFace(u"Off");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(button->GetCurrentFace(), plain);
    EXPECT_EQ(on->GetRect(), CRect(6, 6, 38, 38)); // the second "On" was passed over
    EXPECT_EQ(on->GetFillColor(), RGB(0x40, 0xA0, 0x40));
    // A mode's face is made along with the button but stays hidden until its mode is set. Up to
    // then it also keeps the rectangle from its own element.
    EXPECT_FALSE(on->IsVisible());
    EXPECT_FALSE(on->IsAcceptMouseEvent());
    // The face rectangle is that of the icon without a name, 4,4,36,36, and every face checked
    // below is placed on it once it is current.
    EXPECT_EQ(button->GetFaceRect(), CRect(4, 4, 36, 36));

    ASSERT_TRUE(button->SetItemMode(u"On"));
    EXPECT_EQ(button->GetCurrentFace(), on);
    EXPECT_TRUE(on->IsVisible());
    EXPECT_FALSE(plain->IsVisible());
    EXPECT_EQ(on->GetRect(), CRect(4, 4, 36, 36)); // placed on the face rectangle
    ASSERT_TRUE(button->SetItemMode(u"Other"));    // a mode without a face of its own
    EXPECT_EQ(button->GetCurrentFace(), plain);
    EXPECT_FALSE(on->IsVisible());

    // The test calls OnChangeState itself after each change of state and reads the face only
    // afterwards. Pressing moves the face by one pixel both ways: 4,4,36,36 becomes 5,5,37,37, so
    // its size of 32 by 32 is kept.
    button->SetPressed(true);
    button->OnChangeState();
    EXPECT_EQ(plain->GetRect(), CRect(5, 5, 37, 37)); // moved by the caption offset
    // The press is taken back before the button is disabled, so the lower colour depth is checked
    // on its own and the face is expected at its unshifted place again.
    button->SetPressed(false);
    button->SetEnable(FALSE);
    button->OnChangeState();
    EXPECT_EQ(plain->GetColorDepth(), 30);
    EXPECT_EQ(plain->GetRect(), CRect(4, 4, 36, 36));
    button->SetEnable(TRUE);
    button->OnChangeState();
    EXPECT_EQ(plain->GetColorDepth(), ITEM_COLORDEPTH_FULL);
}

TEST_F(ExtendedItemsTest, TheMarginShiftsTheGridAndTheOpeningListsSwitches) {
    auto* grid = Find<RlqUxItemListViewEx>(u"Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetTopLeftMargin(), CPoint(12, 8));
    ASSERT_TRUE(grid->CreateElements(6, nullptr));
    grid->RefreshItems();
    // Pitch 68 x 46; (320 - 12) / 68 = 4 to a row; each element half its blank in.
    const struct {
        // Element 0 starts at 12 + 8 / 2 = 16 and 8 + 6 / 2 = 11. Element 3 is three pitches
        // further right, 16 + 3 * 68 = 220. Element 4 no longer fits the row, so it returns to 16
        // and goes down one pitch, 11 + 46 = 57.
        int index;
        CRect rect;
    } cells[] = {{0, CRect(16, 11, 76, 51)},
                 {1, CRect(84, 11, 144, 51)},
                 {3, CRect(220, 11, 280, 51)},
                 {4, CRect(16, 57, 76, 97)}};
    for (const auto& c : cells) {
        EXPECT_EQ(grid->GetElement(c.index)->GetRect(), c.rect) << c.index;
    }
    // Two to a row in place of the computed four puts element 2 at the start of the second row,
    // exactly where element 4 stood before. The new positions are read after RefreshItems.
    grid->SetElementsPerRow(1, 2);
    grid->RefreshItems();
    EXPECT_EQ(grid->GetElement(2)->GetRect(), CRect(16, 57, 76, 97));

    // Of the texts 1, 0, true and yes in the scene, only 1 turns the icon on. The words count as
    // off, which is easy to get wrong when writing a scene by hand.
    const struct {
        const char16_t* name;
        bool visible;
    } switches[] = {{u"Opening1", true}, {u"Opening2", false}, {u"Opening3", false}, {u"Opening4", false}};
    for (const auto& c : switches) {
        auto* list = Find<RlqUxGreatMenuOpeningSelectListView>(c.name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->IsTitlerIconVisible(), c.visible) << Os::Utf16ToUtf8(c.name);
        EXPECT_TRUE(list->ExistClassName(u"RlqUxItemListViewEx"));
    }
    auto* opening = Find<RlqUxGreatMenuOpeningSelectListView>(u"Opening1");
    ASSERT_NE(opening->GetTitlerIconNode(), nullptr);
    ASSERT_TRUE(opening->CreateElements(1, nullptr));
    auto* element = dynamic_cast<RlqUxGreatMenuOpeningSelectListViewElement*>(opening->GetElement(0));
    ASSERT_NE(element, nullptr);
    element->CreateChildButton(opening->GetTitlerIconNode());
    RlqUxItemButtonEx* first = element->GetChildButton();
    ASSERT_NE(first, nullptr);
    // The element is 90 by 70 without a margin. The 16 by 16 button sits 4 pixels from its right
    // and bottom edges: 90 - 4 - 16 = 70 and 70 - 4 - 16 = 50.
    EXPECT_EQ(first->GetRect(), CRect(70, 50, 86, 66));
    EXPECT_EQ(first->GetFillColor(), RGB(0xFF, 0x00, 0xFF));
    EXPECT_TRUE(first->IsVisible());
    // A second call replaces the button instead of adding one. After it, first is used as an
    // address only, to be compared and looked up, and must not be followed.
    element->CreateChildButton(opening->GetTitlerIconNode());
    EXPECT_NE(element->GetChildButton(), first);
    EXPECT_FALSE(CItem::IsLiveItem(first)); // the former button is gone
}

TEST_F(ExtendedItemsTest, TheHintShowsOnlyWhileTheBoxIsEmptyAndFullyShown) {
    auto* hint = Find<RlqUxItemTextBoxEx>(u"Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetHint(), CString(u"Type a title"));
    EXPECT_EQ(hint->GetHintColor(), RGB(200, 30, 30));
    const CRect area = hint->GetRectResult();
    // The threshold of 20 tells drawn text from a few stray pixels without depending on the exact
    // glyphs. The white fill cannot count by mistake, since its red alone is 55 away from the
    // hint's colour.
    EXPECT_GT(CountNear(area, RGB(200, 30, 30)), 20);
    CIITextBox::CreateModule(m_stage->SearchItem(u"Clear", nullptr))->SetText(u"Clear text");
    Snapshot("extended_items");
    // The disabled box draws the hint in its second colour. Red and blue differ by 170 between the
    // two colours, so one can't be counted as the other.
    hint->SetEnable(FALSE);
    hint->UpdateItem();
    EXPECT_EQ(CountNear(area, RGB(200, 30, 30)), 0);
    EXPECT_GT(CountNear(area, RGB(30, 30, 200)), 20);
    hint->SetEnable(TRUE);
    // Any value below the full depth would mean a partly shown box; at 64 the hint is left out
    // altogether, not drawn fainter.
    hint->SetColorDepth(64);
    EXPECT_EQ(CountNear(area, RGB(200, 30, 30)), 0);
    hint->SetColorDepth(ITEM_COLORDEPTH_FULL);
    hint->SetText(u"A title");
    EXPECT_EQ(CountNear(area, RGB(200, 30, 30)), 0);
    // The clear text draws its module's text in the item's colour.
    EXPECT_GT(CountNear(m_stage->SearchItem(u"Clear", nullptr)->GetRectResult(), RGB(0xF2, 0xF6, 0xFA)), 20);
}

TEST_F(ExtendedItemsTest, ATaskButtonShowsTheHandAndMouseOutIsPolled) {
    auto* task = Find<RlqUxTaskButton>(u"Task");
    ASSERT_NE(task, nullptr);
    // The handlers are called directly, so this part depends neither on where the pointer is nor
    // on the script.
    task->OnMouseIn(nullptr);
    EXPECT_EQ(task->GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    task->OnMouseOut(nullptr);
    EXPECT_EQ(task->GetCursor(), HCURSOR());

    auto* check = Find<RlqUxMouseCheckItem>(u"Check");
    ASSERT_NE(check, nullptr);
    const HWND items = m_stage->GetItemsWnd(0)->m_hWnd;
    const CRect inside = check->GetRectResult();
    UiScript script(m_session);
    // The item finds out by a timer that the pointer has left. Entering starts it, a poll after
    // 100 ms inside keeps it running, and leaving changes nothing until the next poll ends it. The
    // point 20,380 lies outside all items of the scene.
    script.MoveTo(items, inside.CenterPoint().x, inside.CenterPoint().y)
        .Call([&] { EXPECT_NE(check->GetCheckTimer(), 0u); })
        .Advance(100)
        .Call([&] { EXPECT_NE(check->GetCheckTimer(), 0u); }) // still inside
        .MoveTo(items, 20, 380)
        .Call([&] { EXPECT_NE(check->GetCheckTimer(), 0u); }) // the library's mouse-out is not taken
        .Advance(100)
        .Call([&] { EXPECT_EQ(check->GetCheckTimer(), 0u); })
        .Run();
}

TEST_F(ExtendedItemsTest, TreeConnectorsFollowTheEntriesAndClicksHonourTheSwitches) {
    auto* scroll = Find<RlqUxDVDMenuTreeScrollView>(u"Tree");
    ASSERT_NE(scroll, nullptr);
    auto* view = dynamic_cast<RlqUxDVDMenuTreeView*>(scroll->GetContent());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetScrollView(), scroll);
    // The names 1 and 2 correspond to the second argument of AddChildElement below. Kind 1 has a
    // motif and so gets a connector; kind 2 has none and has both click switches off.
    EXPECT_EQ(view->GetElementSettings().size(), 2u); // the settings without a name changed nothing
    CUxTreeList list;
    list.Initialize(0);
    CUxTreeListElement* top = list.AddChildElement(nullptr, 1, u"Top menu");
    CUxTreeListElement* sub1 = list.AddChildElement(top, 1, u"Chapters");
    CUxTreeListElement* title = list.AddChildElement(sub1, 2, u"Birthday");
    CUxTreeListElement* sub2 = list.AddChildElement(top, 1, u"Stills");
    CUxTreeListElement* other = list.AddChildElement(nullptr, 2, u"Holiday");
    scroll->SetTreeViewParam(FALSE);
    EXPECT_FALSE(view->GetTreeViewParam());
    view->Initialize(&list);
    // Called by hand for the first layout only. After the clicks below the connectors are expected
    // to have followed by themselves.
    view->LayoutConnectors();
    const auto element = [view](CUxTreeListElement* entry) {
        return dynamic_cast<RlqUxDVDMenuTreeView::CElement*>(view->GetElement(entry));
    };
    ASSERT_NE(element(top), nullptr);
    ASSERT_NE(element(top)->GetConnector(), nullptr);
    EXPECT_EQ(element(other)->GetConnector(), nullptr);
    EXPECT_FALSE(element(other)->IsToggleExpandable());
    EXPECT_FALSE(element(other)->IsSelectionEnabled());
    // Row height and gap are taken from the first element, since the height may depend on the
    // font; all expected rectangles are built from these two.
    const int row = element(top)->GetRect().Height();
    const int blank = element(top)->GetMargin().cy;
    EXPECT_EQ(element(top)->GetConnector()->GetRect(), CRect(0, 0, 2, row)); // collapsed: its own height
    EXPECT_TRUE(element(sub1)->GetConnector()->GetRect().IsRectEmpty());     // hidden

    element(top)->OnLButtonDown(CPoint(4, 4)); // expands and selects
    EXPECT_TRUE(top->IsExpanded());
    EXPECT_EQ(list.GetElementSelected(), top);
    EXPECT_EQ(list.GetElementFocused(), top);
    // Down to the bottom of the last shown descendant.
    EXPECT_EQ(element(top)->GetConnector()->GetRect(), CRect(0, 0, 2, 3 * row + 2 * blank));
    EXPECT_EQ(element(sub1)->GetConnector()->GetRect(), CRect(0, row + blank, 2, 2 * row + blank));
    EXPECT_EQ(element(sub2)->GetRect().bottom, 3 * row + 2 * blank);
    element(sub1)->OnLButtonDown(CPoint(4, 4));
    // Birthday adds a fourth row and a third gap to the top connector. The connector of Chapters
    // starts at its own row and ends below Birthday, one row and one gap short of the top one's
    // end.
    EXPECT_EQ(element(top)->GetConnector()->GetRect(), CRect(0, 0, 2, 4 * row + 3 * blank));
    EXPECT_EQ(element(sub1)->GetConnector()->GetRect(), CRect(0, row + blank, 2, 3 * row + 2 * blank));
    Snapshot("dvd_menu_tree");

    // Both switches off: a click changes nothing.
    element(other)->OnLButtonDown(CPoint(4, 4));
    EXPECT_EQ(list.GetElementSelected(), sub1);
    element(title)->OnLButtonDown(CPoint(4, 4));
    EXPECT_EQ(list.GetElementSelected(), sub1);
    EXPECT_FALSE(title->IsExpanded());
    // The list is a local of this test while the view lives until TearDown, so the view has to let
    // go of it before the list is destroyed.
    view->Initialize(nullptr);
}

} // namespace
} // namespace Velmora
