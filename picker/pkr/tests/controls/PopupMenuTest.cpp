// The drawn pop-up menus on the scripted driver: the factory's layout and look, placement at the
// screen's edge and of sub-menus, the keys (mnemonics, arrows, Enter, Escape, Left) and what the
// owner hears, the fade on the clock, and the pane's context menu by view type, sort order and
// selection; a highlighted menu compared exactly with tests/snapshots.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIPopupMenu.h"
#include "controls/UIPopupMenuFactory.h"

#include "browser/PKRViewItem.h"
#include "sources/PKRPropertySet.h"

#include "MessageLogWindow.h"
#include "ScrollTestSupport.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using PkrControlsTest::MessageLog;

// The window listens for the menu's own messages and for WM_COMMAND, and making it also clears the
// log. It is borderless and starts at the screen's origin, so client and screen coordinates are
// the same in these tests.
HWND MakeMenuOwner() {
    return PkrControlsTest::MakeMessageLogWindow({UIPopupMenu::kClosedMessage, UIPopupMenu::kLeftOutMessage,
                                                  UIPopupMenu::kRightOutMessage,
                                                  UIPopupMenu::kNeighbourMessage, WM_COMMAND},
                                                 RECT{0, 0, 1280, 800});
}

// The menu posts its messages, so they are in the queue and not yet in the log when tracking
// returns. Pumping first delivers them. The log itself is not cleared; a test that goes on must do
// that.
std::vector<UINT> OwnerMessages() {
    UiTestSession::Pump();
    std::vector<UINT> messages;
    for (const auto& note : MessageLog()) {
        messages.push_back(note.message);
    }
    return messages;
}

// Gives a null handle when no menu window exists, which the tests use as proof that a menu has
// closed or was never shown.
HWND MenuWindowOnScreen() {
    return FindWindowW(UIPopupMenu::kClassName, nullptr);
}

// The session is built before the resource scope and outlives it, so a menu's resources are in
// place only while the scripted screen exists.
class PkrPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(PKRGetResourceModule(), nullptr); }
    UiTestSession m_session;
    PKRResourceScope m_scope;
};

// A file menu of the test's: Open, Print, Preview, a separator, a greyed Close, a sub-menu.
std::unique_ptr<UIPopupMenu> MakeFileMenu(bool withSubMenu) {
    // Many numbers below depend on this order: Open is index 0, Print 1, Preview 2, the separator
    // 3, Close 4 and Recent 5. Print and Preview share the mnemonic P while O belongs to one item,
    // which the key tests need.
    auto menu = UIPopupMenuFactory::GetInstance()->CreateEmpty();
    menu->SetItemMetrics(16, 16);
    menu->AppendItem(0, u"&Open", 101);
    menu->AppendItem(0, u"&Print", 102);
    menu->AppendItem(0, u"&Preview\tCtrl+F2", 103);
    menu->AppendItem(UIPopupMenuItem::kSeparator, u"", UIPopupMenu::kSeparatorId);
    menu->AppendItem(UIPopupMenuItem::kGreyedFlags, u"&Close", 104);
    if (withSubMenu) {
        auto sub = UIPopupMenuFactory::GetInstance()->CreateEmpty();
        sub->SetItemMetrics(16, 16);
        sub->AppendItem(0, u"&First", 201);
        sub->AppendItem(0, u"&Second", 202);
        // The parent takes ownership of the sub-menu, so afterwards it is reached only through the
        // parent.
        menu->AppendSubMenu(0, u"&Recent", std::move(sub));
    }
    return menu;
}

// Measures widths first, then shows the same menu twice: once with room to its right and once near
// the screen's edge, where the menu and its sub-menu must both turn to the left.
TEST_F(PkrPopupMenuTest, LayoutWidthAndPlacementFollowTheItems) {
    HWND owner = MakeMenuOwner();
    ASSERT_TRUE(owner);
    // An accelerator widens the window by its width and 8.
    auto plain = UIPopupMenuFactory::GetInstance()->CreateEmpty();
    plain->SetItemMetrics(16, 16);
    plain->AppendItem(0, u"Preview", 1);
    const int widthWithout = plain->GetWindowWidth();
    auto keyed = UIPopupMenuFactory::GetInstance()->CreateEmpty();
    keyed->SetItemMetrics(16, 16);
    keyed->AppendItem(0, u"Preview\tCtrl+F2", 1);
    HDC dc = CreateCompatibleDC(nullptr);
    // The accelerator has to be measured in the menu's own font; any other would give a different
    // width and break the comparison below.
    LOGFONTW font = keyed->GetFontDescription();
    HFONT made = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(made));
    RECT extent{};
    // DT_CALCRECT draws nothing and only fills in the extent. The 7 is the number of characters in
    // "Ctrl+F2".
    DrawTextW(dc, u"Ctrl+F2", 7, &extent, DT_SINGLELINE | DT_CALCRECT);
    // The old font goes back into the context before the made one is deleted, since a font must
    // not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(made));
    DeleteDC(dc);
    // Guards the next line: a failed measurement would leave 0 and let the sum shrink to the fixed
    // 8.
    EXPECT_GT(extent.right, 0);
    EXPECT_EQ(keyed->GetWindowWidth(), widthWithout + extent.right + 8);
    EXPECT_EQ(keyed->GetItem(0).accelerator, u"Ctrl+F2");

    auto menu = MakeFileMenu(true);
    const int width = menu->GetWindowWidth();
    RECT shown{};
    RECT flipped{};
    RECT subShown{};
    UIPopupMenu* sub = nullptr;
    UiScript script(m_session);
    script
        .Call([&] {
            GetWindowRect(menu->GetWindow(), &shown);
            // 18 high from y 2, separators 5, the window 2 below the last item.
            const int tops[] = {2, 20, 38, 56, 61, 79};
            // The tops add up from the heights: 2, then 18 each to 20, 38 and 56, then 5 for the
            // separator to 61, and 18 more to 79 for the sub-menu.
            for (size_t i = 0; i < 6; ++i) {
                EXPECT_EQ(menu->GetItem(i).top, tops[i]) << i;
                EXPECT_EQ(menu->GetItem(i).height, i == 3 ? 5 : 18) << i;
            }
            EXPECT_EQ(shown.bottom - shown.top, 79 + 18 + 2);
            EXPECT_EQ(shown.right - shown.left, width);
        })
        .Key(VK_UP) // wraps to the last item, the sub-menu
        .Key(VK_RIGHT)
        .Call([&] {
            // The sub-menu has a window only while it is open, so its rectangle is read here and
            // compared after tracking has ended.
            sub = menu->GetOpenSubMenu();
            ASSERT_NE(sub, nullptr);
            GetWindowRect(sub->GetWindow(), &subShown);
            EXPECT_EQ(sub->GetSelectedIndex(), 0) << "opened by the keyboard with its first item";
        })
        .Key(VK_ESCAPE)
        .Call([&] { EXPECT_EQ(menu->GetOpenSubMenu(), nullptr) << "Escape in a sub-menu goes back"; })
        .Key(VK_ESCAPE);
    // Starts at 1 so that the 0 expected after Escape must come from the menu. It takes two
    // Escapes, one for the sub-menu and one for the root.
    UINT first = 1;
    script.Run([&] { first = menu->TrackPopupMenu(100, 100, owner, true, false, false, false); });
    EXPECT_EQ(first, 0u) << "Escape answers 0";
    EXPECT_EQ(shown.left, 100);
    EXPECT_EQ(shown.top, 100);
    // The sub-menu overlaps its parent by 5 px and starts 3 px above its item: the item's top is
    // 79, so the window's top is 100 + 79 - 3 = 176.
    EXPECT_EQ(subShown.left, 100 + width - 5);
    EXPECT_EQ(subShown.top, 100 + 79 - 3);

    // The same menu object is shown a second time, so nothing from the first showing may affect
    // the new position.
    UiScript edge(m_session);
    RECT subFlipped{};
    int subSlide = 0;
    edge.Call([&] { GetWindowRect(menu->GetWindow(), &flipped); })
        .Key(VK_UP)
        .Key(VK_RIGHT)
        .Call([&] {
            ASSERT_NE(menu->GetOpenSubMenu(), nullptr);
            GetWindowRect(menu->GetOpenSubMenu()->GetWindow(), &subFlipped);
            // The slide direction is read while the sub-menu is open, because the pointer to it
            // comes from the parent's open sub-menu.
            subSlide = menu->GetOpenSubMenu()->GetHorizontalSlide();
        })
        .Key(VK_ESCAPE)
        .Key(VK_ESCAPE);
    edge.Run([&] { menu->TrackPopupMenu(1270, 100, owner, true, false, false, false); });
    // The owner is 1280 wide, and from x 1270 only 10 px are left. The menu's right edge goes to
    // the point instead, and the sub-menu repeats the 5 px overlap on the other side.
    EXPECT_EQ(flipped.left, 1270 - width) << "at x 1270 the menu opens left of the point";
    EXPECT_EQ(menu->GetHorizontalSlide(), -1);
    EXPECT_EQ(subFlipped.right, flipped.left + 5) << "its sub-menu opens on its left";
    EXPECT_EQ(subSlide, -1) << "and slides leftwards";
    EXPECT_EQ(MenuWindowOnScreen(), HWND()) << "the window goes with the menu's close";

    auto empty = UIPopupMenuFactory::GetInstance()->CreateEmpty();
    // Called without a script, so it has to return by itself; waiting for input here would hang
    // the test.
    EXPECT_EQ(empty->TrackPopupMenu(10, 10, owner, true, false, false, false), 0u);
    EXPECT_EQ(MenuWindowOnScreen(), HWND()) << "a menu without items shows nothing";
    DestroyWindow(owner);
}

// Runs a table of key sequences, each on a new menu, and compares the answer, the selection after
// each key and the messages the owner gets. A last part shows the menu without its own loop, where
// the choice arrives as a message.
TEST_F(PkrPopupMenuTest, KeysChooseSkipAndTellTheOwner) {
    HWND owner = MakeMenuOwner();
    ASSERT_TRUE(owner);
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        UINT chosen;
        std::vector<UINT> heard; // after the close's 32771
    };
    // P moves through Print, Preview and back to Print, so three presses and Enter choose 102 and
    // two choose 103. O has a single match and needs no Enter. C matches only the greyed item, so
    // the menu stays open until Escape.
    const Case cases[] = {
        {"P twice then Enter: Print, Preview, Print", {'P', 'P', 'P', VK_RETURN}, 102, {}},
        {"P, P, Enter: Preview", {'P', 'P', VK_RETURN}, 103, {}},
        {"O of one item chooses at once", {'O'}, 101, {}},
        {"Down skips the separator onto the greyed item, which Enter does not choose",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN},
         101,
         {}},
        {"C of the greyed item is no choice", {'C', VK_ESCAPE}, 0, {}},
        {"Left leaves the root sideways",
         {VK_LEFT, VK_ESCAPE},
         0,
         {UIPopupMenu::kLeftOutMessage, UIPopupMenu::kNeighbourMessage}},
        {"Escape", {VK_ESCAPE}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = MakeFileMenu(false);
        MessageLog().clear();
        std::vector<int> selections;
        UiScript script(m_session);
        for (const UINT key : c.keys) {
            // The selection is read after each key, including the one that closes the menu, so the
            // last entry shows that the index is still there after the close.
            script.Key(key).Call([&] { selections.push_back(menu->GetSelectedIndex()); });
        }
        // 99 is no item's id, so an answer of 0 or of a command must come from the menu.
        UINT chosen = 99;
        script.Run([&] { chosen = menu->TrackPopupMenu(200, 200, owner, true, false, false, false); });
        EXPECT_EQ(chosen, c.chosen);
        std::vector<UINT> expected = c.heard;
        // The case's own messages are expected first and the close message last. Most cases list
        // none and so expect only the close.
        expected.push_back(UIPopupMenu::kClosedMessage);
        EXPECT_EQ(OwnerMessages(), expected) << "every close posts 32771";
        // Only the case with Left lists two messages. The second one tells the owner in wParam
        // which key asked for the neighbour.
        if (c.heard.size() == 2) {
            EXPECT_EQ(MessageLog()[1].wParam, static_cast<WPARAM>(VK_LEFT));
        }
        if (c.chosen == 102) {
            EXPECT_EQ(selections, (std::vector<int>{1, 2, 1, 1}));
        }
        // Picks out the one case with seven keys. Four times Down goes 0, 1, 2, 4; Enter changes
        // nothing there, and the next Down comes round to 0, where Enter chooses 101.
        if (c.keys.size() == 7) {
            EXPECT_EQ(selections[2], 2);
            EXPECT_EQ(selections[3], 4) << "the separator is skipped";
            EXPECT_EQ(selections[4], 4) << "Enter on the greyed item leaves the menu open";
            EXPECT_EQ(selections[5], 0) << "Down wraps to the first item";
        }
    }
    // Without its own loop the command reaches the owner as WM_COMMAND.
    auto menu = MakeFileMenu(false);
    MessageLog().clear();
    UiScript script(m_session);
    // The target is looked up when the click is due, because the menu has no window until the step
    // before it has run.
    const UiTarget shown(std::function<HWND()>([&] { return menu->GetWindow(); }));
    // With the fourth argument false the call returns 0 at once and leaves the menu open. The
    // click at y 10 falls on Open, which covers 2 to 20.
    script.Call([&] { EXPECT_EQ(menu->TrackPopupMenu(50, 50, owner, false, false, false, false), 0u); })
        .Click(shown, 30, 10);
    script.Run([&] {
        MSG message{};
        // This loop stands in for the owner's message loop, which the menu depends on in this
        // mode.
        while (GetMessageW(&message, HWND(), 0, 0) && MessageLog().size() < 2) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            // GetMessageW comes before the size test in the loop's condition, so it would wait for
            // one more message after the close. Leaving here avoids that wait.
            if (!MessageLog().empty() && MessageLog().back().message == UIPopupMenu::kClosedMessage) {
                break;
            }
        }
    });
    // The command must come before the close message, so an owner may clean up on the close
    // without losing the choice.
    ASSERT_EQ(OwnerMessages(), (std::vector<UINT>{WM_COMMAND, UIPopupMenu::kClosedMessage}));
    EXPECT_EQ(MessageLog()[0].wParam, 101u);
    DestroyWindow(owner);
}

// Three ways of leaving or keeping the menu, all on one menu object: a click outside it, the
// release of the right button that opened it, and the loss of the focus.
TEST_F(PkrPopupMenuTest, ClicksOutsideCloseTheMenuAndReachTheWindowBeneath) {
    // This owner listens for button presses as well, which the shared helper does not, so that the
    // press passed on by the menu can be seen.
    HWND owner = PkrControlsTest::MakeMessageLogWindow(
        {UIPopupMenu::kClosedMessage, WM_COMMAND, WM_LBUTTONDOWN, WM_RBUTTONDOWN}, RECT{0, 0, 1280, 800});
    ASSERT_TRUE(owner);
    auto menu = MakeFileMenu(false);
    UiScript script(m_session);
    script.Click(owner, 600, 400);
    UINT chosen = 99;
    script.Run([&] { chosen = menu->TrackPopupMenu(100, 100, owner, true, false, false, false); });
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(MenuWindowOnScreen(), HWND());
    UiTestSession::Pump();
    ASSERT_EQ(MessageLog().size(), 2u);
    EXPECT_EQ(MessageLog()[0].message, UIPopupMenu::kClosedMessage);
    // The owner lies at the screen's origin, so the click at 600, 400 must arrive with those same
    // client coordinates.
    EXPECT_EQ(MessageLog()[1],
              (PkrControlsTest::LoggedMessage{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 400)}))
        << "the press goes on to the window under it";

    // The release of the right click that opened the menu chooses nothing; the next click does.
    MessageLog().clear();
    const UiTarget shown(std::function<HWND()>([&] { return menu->GetWindow(); }));
    // The menu is opened from within a step, so the steps after it run inside the menu's own loop.
    // The right button goes down on the owner and comes up over Open, which must not count as a
    // choice. The click at y 30 then falls on Print, which covers 20 to 38.
    UiScript context(m_session);
    context.Press(owner, 150, 150, UiButton::Right)
        .Call([&] { chosen = menu->TrackPopupMenu(150, 150, owner, true, false, false, false); })
        .MoveTo(shown, 30, 10)
        .MoveTo(shown, 30, 11)
        .MoveTo(shown, 30, 12)
        .Release(shown, 30, 12, UiButton::Right)
        .Call([&] { EXPECT_NE(menu->GetWindow(), HWND()) << "still open after the opening click's release"; })
        .Click(shown, 30, 30);
    context.Run();
    EXPECT_EQ(chosen, 102u) << "Print, clicked";

    // A menu that had the focus and lost it closes, window and all.
    MessageLog().clear();
    UiScript focus(m_session);
    // The focus is given to the menu first because the close follows from losing it. No key or
    // click ends this script, so tracking returns only if the loss of focus closes the menu.
    focus.Call([&] { SetFocus(menu->GetWindow()); }).Call([&] { SetFocus(owner); });
    chosen = 99;
    focus.Run([&] { chosen = menu->TrackPopupMenu(100, 100, owner, true, false, false, false); });
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(MenuWindowOnScreen(), HWND());
    UiTestSession::Pump();
    ASSERT_FALSE(MessageLog().empty());
    EXPECT_EQ(MessageLog().back().message, UIPopupMenu::kClosedMessage);
    DestroyWindow(owner);
}

// Opens the sub-menu with the pointer alone. Both the delay and the choice are checked on the
// driver's clock, so the result does not depend on how fast the test runs.
TEST_F(PkrPopupMenuTest, ThePointerOpensASubMenuAfterItsDelayAndChoosesInIt) {
    HWND owner = MakeMenuOwner();
    ASSERT_TRUE(owner);
    auto menu = MakeFileMenu(true);
    const UiTarget root(std::function<HWND()>([&] { return menu->GetWindow(); }));
    // The sub-menu's window comes and goes, so the target asks for it each time and gives a null
    // handle while none is open.
    const UiTarget sub(std::function<HWND()>([&] {
        UIPopupMenu* open = menu->GetOpenSubMenu();
        return open ? open->GetWindow() : HWND();
    }));
    UiScript script(m_session);
    // Recent covers 79 to 97, so all three moves stay on it. Several are needed because a menu
    // ignores the first two moves it sees. The clock then stops 1 ms short of the delay before the
    // last millisecond is added.
    script.MoveTo(root, 30, 85)
        .MoveTo(root, 30, 86)
        .MoveTo(root, 30, 87)
        .Advance(399)
        .Call([&] { EXPECT_EQ(menu->GetOpenSubMenu(), nullptr) << "not before the 400 ms delay"; })
        .Advance(1)
        .Call([&] { ASSERT_NE(menu->GetOpenSubMenu(), nullptr); })
        .MoveTo(sub, 30, 28)
        .MoveTo(sub, 30, 29)
        .MoveTo(sub, 30, 30)
        .MoveTo(sub, 30, 31)
        .Call(
            [&] { EXPECT_EQ(menu->GetOpenSubMenu()->GetSelectedIndex(), 1) << "Second, under the pointer"; })
        .Click(sub, 30, 31);
    UINT chosen = 0;
    script.Run([&] { chosen = menu->TrackPopupMenu(100, 100, owner, true, false, false, false); });
    EXPECT_EQ(chosen, 202u);
    EXPECT_EQ(MenuWindowOnScreen(), HWND()) << "the whole chain closes";
    DestroyWindow(owner);
}

// Samples the opacity at 0, 100 and 200 ms, then highlights an item and reads single pixels before
// comparing the whole picture.
TEST_F(PkrPopupMenuTest, EmptyMenusWearTheFactoryLookAndFadeInOnTheClock) {
    HWND owner = MakeMenuOwner();
    ASSERT_TRUE(owner);
    auto menu = MakeFileMenu(true);
    // The colour scheme's highlight must differ from the factory's. If they were equal, the pixel
    // checks below could not tell which of the two the menu used.
    EXPECT_NE(PKRColorScheme::GetInstance()->GetColor(u"CR_CONTEXTMENU_HIGHLIGHT"), RGB(60, 78, 98));
    BYTE alphaAtStart = 0;
    BYTE alphaLater = 0;
    BYTE alphaAtEnd = 0;
    // Reads the opacity from the window itself, so it can only be called in steps that run while
    // the menu is open.
    const auto alpha = [&] {
        COLORREF key = 0;
        BYTE value = 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(menu->GetWindow(), &key, &value, &flags);
        return value;
    };
    const UiTarget menuWindow(std::function<HWND()>([&] { return menu->GetWindow(); }));
    UiScript script(m_session);
    // An even fade would reach 255 * 100 / 200 = 127 at the half-way point. The bounds of 100 and
    // 155 leave room around that without accepting a jump to either end.
    script.Call([&] { alphaAtStart = alpha(); })
        .Advance(100)
        .Call([&] { alphaLater = alpha(); })
        .Advance(100)
        .Call([&] { alphaAtEnd = alpha(); })
        .MoveTo(menuWindow, 30, 25)
        .MoveTo(menuWindow, 30, 26)
        .MoveTo(menuWindow, 30, 27)
        .Call([&] {
            EXPECT_EQ(menu->GetSelectedIndex(), 1)
                << "the item under the pointer after the two ignored moves";
            // The points follow from the layout: x 0 is the border, y 6 lies in Open (2 to 20) and
            // y 24 in Print (20 to 38), the selected item.
            HDC dc = GetDC(menu->GetWindow());
            EXPECT_EQ(GetPixel(dc, 0, 30), RGB(60, 78, 98)) << "the border";
            EXPECT_EQ(GetPixel(dc, 1, 5), RGB(255, 255, 255)) << "CR_BASIC_WHITE";
            EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 255, 255)) << "an item not highlighted";
            EXPECT_EQ(GetPixel(dc, 5, 24), RGB(60, 78, 98)) << "the highlight";
            ReleaseDC(menu->GetWindow(), dc);
            PkrScrollTest::CompareSnapshot(m_session, menu->GetWindow(), u"pkr_popup_menu.png");
        })
        .Key(VK_ESCAPE);
    // The last argument turns the fade on. The other tests pass false there, so they need no
    // waiting before the first step.
    script.Run([&] { menu->TrackPopupMenu(100, 100, owner, true, false, false, true); });
    EXPECT_EQ(alphaAtStart, 0);
    EXPECT_GT(alphaLater, 100);
    EXPECT_LT(alphaLater, 155);
    EXPECT_EQ(alphaAtEnd, 255) << "faded in after 200 ms";
    DestroyWindow(owner);
}

// The menu windows on the screen.
std::vector<HWND> MenuWindowsShown() {
    std::vector<HWND> windows;
    for (HWND window = FindWindowExW(HWND(), HWND(), UIPopupMenu::kClassName, nullptr); window;
         window = FindWindowExW(HWND(), window, UIPopupMenu::kClassName, nullptr)) {
        windows.push_back(window);
    }
    return windows;
}

// Gives the capability a fixed answer, so the same menu can be built for both cases.
class StubPaneSource : public PKRViewSource {
public:
    explicit StubPaneSource(bool capable) : m_capable(capable) {}
    bool QueryCapability() override { return m_capable; }

private:
    bool m_capable;
};

// The least an item needs to be counted as selected. It makes no image, and all that differs
// between the items here is the property set they are given.
class PaneTestItem : public PKRViewItem {
public:
    explicit PaneTestItem(PKRPropertySet* properties)
        : PKRViewItem(u"C:\\a.jpg", properties, HWND(), nullptr) {}
    uint32_t GetKind() const override { return 4097; }
    bool MakeImage() override { return false; }
};

// Builds the pane's menu without showing it and checks flags, texts and counts for several
// settings, then shows it twice for real. Each built menu is released before the next one is
// built.
TEST_F(PkrPopupMenuTest, ThePaneMenuFollowsViewSortAndSelection) {
    UIPopupMenuFactory* factory = UIPopupMenuFactory::GetInstance();
    StubPaneSource capable(true);
    StubPaneSource notCapable(false);
    PKRViewItemArray none;
    UIPaneCallback pane;
    pane.SetViewType(4);
    pane.SetSortColumn(0x8F0003ED);
    pane.SetSortDirection(0);
    // The factory keeps the built menu, so the test holds a plain pointer and hands it back with
    // Release. The sub-menu pointers taken from it are valid only until then.
    UIPopupMenu* menu = pane.BuildMenu(&notCapable, &none);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 5u);
    UIPopupMenu* view = menu->GetItem(0).subMenu.get();
    UIPopupMenu* sort = menu->GetItem(1).subMenu.get();
    ASSERT_TRUE(view && sort);
    EXPECT_EQ(view->FindItem(32825, false)->flags, UIPopupMenuItem::kChecked);
    EXPECT_EQ(view->FindItem(32822, false)->flags, 0u);
    EXPECT_EQ(sort->FindItem(32833, false)->flags, UIPopupMenuItem::kChecked);
    // The direction item changes with the setting: direction 0 appends 10029, and direction 1
    // further down appends 10028 at the same index 5.
    ASSERT_EQ(sort->GetItemCount(), 6u) << "a separator and 10029 after the four sort items";
    EXPECT_EQ(sort->GetItem(4).flags, UIPopupMenuItem::kSeparator);
    EXPECT_EQ(sort->GetItem(4).id, 10u);
    EXPECT_EQ(sort->GetItem(5).id, 10029u);
    EXPECT_EQ(sort->GetItem(5).text, u"Sort &Descending");
    EXPECT_EQ(menu->FindItem(32848, false)->flags, UIPopupMenuItem::kGreyedFlags) << "not capable";
    EXPECT_EQ(menu->GetItem(0).height, 0) << "laid out when shown";
    EXPECT_EQ(view->GetIconColumnWidth(), 16);
    EXPECT_EQ(view->GetMinimumItemHeight(), 16) << "the template reaches the sub-menus";
    EXPECT_TRUE(factory->Release(menu));

    // Changes all three settings at once, so the checks must move in both sub-menus. The pane
    // object is the same, which shows that each build reads the current settings.
    pane.SetSortDirection(1);
    pane.SetSortColumn(0x8F0003E8);
    pane.SetViewType(3);
    menu = pane.BuildMenu(&capable, &none);
    ASSERT_NE(menu, nullptr);
    sort = menu->GetItem(1).subMenu.get();
    EXPECT_EQ(menu->GetItem(0).subMenu->FindItem(32823, false)->flags, UIPopupMenuItem::kChecked);
    EXPECT_EQ(sort->FindItem(32835, false)->flags, UIPopupMenuItem::kChecked);
    EXPECT_EQ(sort->GetItem(5).id, 10028u);
    EXPECT_EQ(menu->FindItem(32848, false)->flags, 0u) << "capable";
    EXPECT_TRUE(factory->Release(menu));

    pane.SetViewType(6);
    menu = pane.BuildMenu(&capable, &none);
    ASSERT_NE(menu, nullptr);
    // Five items less the first three leave two, and 32848 moves from index 3 to the front.
    ASSERT_EQ(menu->GetItemCount(), 2u) << "view type 6 drops the first three items";
    EXPECT_EQ(menu->GetItem(0).id, 32848u);
    EXPECT_TRUE(factory->Release(menu));

    PKRViewItemArray two;
    // Two selected items grey out 32831 and turn the text of 32851 into the form for several.
    two.Add(new PaneTestItem(new PKRPropertySet()));
    two.Add(new PaneTestItem(new PKRPropertySet()));
    pane.SetViewType(4);
    menu = pane.BuildMenu(&capable, &two);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindItem(32831, false)->flags, UIPopupMenuItem::kGreyedFlags);
    EXPECT_EQ(menu->FindItem(32851, false)->text, u"&Open All");
    EXPECT_TRUE(factory->Release(menu));

    auto* properties = new PKRPropertySet();
    // This one property on a single selected item switches to another template, where the same
    // command id 32848 carries a different text.
    properties->SetInt(UIPaneCallback::kSpecialItemProperty, 1);
    PKRViewItemArray special;
    special.Add(new PaneTestItem(properties));
    menu = pane.BuildMenu(&capable, &special);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindItem(32848, false)->text, u"&Play") << "menu 302";
    EXPECT_TRUE(factory->Release(menu));

    auto own = factory->CreateEmpty();
    // Release answers false and must leave the menu alone, since the unique_ptr still owns it and
    // deletes it at the end of the test.
    EXPECT_FALSE(factory->Release(own.get())) << "the caller deletes a menu the factory does not keep";

    // Shown for real: the chosen command comes back, and missing arguments show nothing.
    HWND owner = MakeMenuOwner();
    UINT command = 99;
    // A missing source and a missing owner are both refused before anything is shown, and the
    // output stays at 99, so a caller must look at the return value first.
    EXPECT_FALSE(pane.ShowContextMenu(owner, POINT{10, 10}, nullptr, &none, &command));
    EXPECT_FALSE(pane.ShowContextMenu(HWND(), POINT{10, 10}, &capable, &none, &command));
    EXPECT_EQ(command, 99u);
    UiScript script(m_session);
    // The clock moves 200 ms before the first key, the time in which the fade test reaches full
    // opacity.
    script.Advance(200).Key('R').Key(VK_ESCAPE);
    bool shown = false;
    script.Run([&] { shown = pane.ShowContextMenu(owner, POINT{300, 300}, &capable, &two, &command); });
    // True means only that the menu was shown. Whether anything was chosen is told by the command,
    // where 0 stands for no choice.
    EXPECT_TRUE(shown);
    EXPECT_EQ(command, 0u) << "R of the greyed Properties chooses nothing; the menu closes with Escape";

    // The empty pane's menu with its sort sub-menu open: the checks, the appended direction item.
    pane.SetSortDirection(0);
    pane.SetSortColumn(0x8F0003ED);
    // The root and its sub-menu are separate windows, so they are copied into one picture and
    // compared together after both have closed.
    PkrScrollTest::Album album(360, 200);
    UiScript sorted(m_session);
    // The first Down selects the view item and the second the sort item. Right opens its sub-menu
    // with the first entry selected, which the final Enter then chooses.
    sorted.Advance(200)
        .Key(VK_DOWN)
        .Key(VK_DOWN)
        .Key(VK_RIGHT)
        .Advance(200)
        .Call([&] {
            const std::vector<HWND> shownMenus = MenuWindowsShown();
            ASSERT_EQ(shownMenus.size(), 2u) << "the sort sub-menu is open";
            RECT rootRect{};
            RECT subRect{};
            GetWindowRect(shownMenus[0], &rootRect);
            GetWindowRect(shownMenus[1], &subRect);
            // The window list does not say which menu is the root. It opens at x 300 with its
            // sub-menu to the right, so the rectangle further left belongs to it.
            if (subRect.left < rootRect.left) {
                std::swap(rootRect, subRect);
            }
            EXPECT_EQ(rootRect.left, 300);
            EXPECT_EQ(subRect.left, rootRect.right - 5);
            EXPECT_EQ(subRect.top, rootRect.top + 20 - 3) << "beside the second item";
            // Only the rectangles were swapped, not the handles, so each window is found again
            // from a point just inside its own corner.
            album.Take(WindowFromPoint(POINT{rootRect.left + 1, rootRect.top + 1}), 10, 10);
            HWND sub = WindowFromPoint(POINT{subRect.left + 1, subRect.top + 1});
            // The root stands at 10, 10 in the picture and the sub-menu is shifted by its real
            // distance from it, so the 5 px overlap is part of the comparison.
            album.Take(sub, 10 + subRect.left - rootRect.left, 10 + subRect.top - rootRect.top);
        })
        .Key(VK_RETURN);
    sorted.Run([&] { shown = pane.ShowContextMenu(owner, POINT{300, 300}, &capable, &none, &command); });
    EXPECT_EQ(command, 32832u) << "Enter on the sub-menu's first item, Name";
    PkrScrollTest::CompareAlbum(m_session, album, u"pkr_pane_menu.png");
    DestroyWindow(owner);
}

} // namespace
