// The drawn pop-up menus and the menu bar over a resource module of the test's own: building,
// measuring and drawing, the keys and the pointer in a menu's loop, the states read back from the
// menu handle, the bar's layout and its keys, and menus and bars that go away while they run.
#include "ReelcraftShell/FlatMenuBar.h"
#include "ReelcraftShell/FlatPopupMenu.h"

#include "ShellControlsTesting.h"

#include "Resources/ResourceModule.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Menus.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using ShellTesting::ControlsTest;
using ShellTesting::PixelOf;

// Writes a small resource folder for each test, loads it as a module, and drives the menus built
// from it with scripted keys and clicks. FlatMenusTest prepares the module and its pictures, and
// FlatMenuBarTest adds a bar over menu 901. MenuOwner windows record the messages they are sent,
// so a test can check the order as well as the result. A menu tracked with its own loop runs
// inside the callback given to Run and returns the chosen id; without that loop the call returns 0
// at once and the choice arrives later as WM_COMMAND. The colours below are distinct so that a
// single pixel tells which picture or frame was drawn.
constexpr COLORREF kStripPlain = RGB(200, 0, 0);
constexpr COLORREF kStripHighlighted = RGB(0, 200, 0);
constexpr COLORREF kStripGreyed = RGB(0, 0, 200);
constexpr COLORREF kAlphaIcon = RGB(255, 128, 0);
constexpr COLORREF kMenuBlue = RGB(60, 78, 98);

// Menu 900 wraps its rows in one popup, and the registry's menu consists of those six rows: Alpha
// is 0, the separator 1, Beta 2, Print 3, Gamma 4 and More 5. The tests use these positions
// throughout, so a row added in the middle shifts them. The character after an ampersand is the
// row's key, and the tab in Alpha divides the label from the shortcut. In menu 901 the popups are
// the titles of a bar.
const char kMenus[] = R"(<menus>
  <menu id="900">
    <popup text="Pick">
      <item id="32890" text="&amp;Alpha&#9;Ctrl+Q"/>
      <item type="0x800"/>
      <item id="5001" text="&amp;Beta"/>
      <item id="5002" text="&amp;Print"/>
      <item id="5003" text="Gamma"/>
      <popup text="&amp;More">
        <item id="5004" text="&amp;Delta"/>
      </popup>
    </popup>
  </menu>
  <menu id="901">
    <popup text="&amp;File">
      <item id="5101" text="&amp;New"/>
      <item id="5102" text="&amp;Quit"/>
    </popup>
    <popup text="">
      <item id="5150" text="Hidden"/>
    </popup>
    <popup text="&amp;Edit">
      <item id="5201" text="&amp;Copy"/>
      <item id="5202" text="&amp;Paste"/>
    </popup>
    <popup text="&amp;View">
      <item id="5301" text="&amp;Zoom"/>
    </popup>
  </menu>
</menus>
)";

// A picture of `frames` solid squares stacked, written as a PNG.
void WriteSquares(const std::string& path, const std::vector<COLORREF>& frames, int alpha) {
    TImage picture;
    // A failed ASSERT leaves this helper only, not the set-up that called it.
    ASSERT_TRUE(picture.Create(16, 16 * static_cast<int>(frames.size()), 32));
    for (int row = 0; row < picture.GetHeight(); ++row) {
        uint8_t* line = picture.GetLine(row);
        // Sixteen rows belong to one frame: rows 0 to 15 take the first colour, 16 to 31 the
        // second. Three colours make a picture of 16 by 48.
        const COLORREF colour = frames[static_cast<size_t>(row / 16)];
        for (int x = 0; x < 16; ++x) {
            // A 32-bit line holds blue, green, red and alpha in this order, whereas a COLORREF is
            // read channel by channel, so the bytes are set singly.
            line[x * 4 + 0] = GetBValue(colour);
            line[x * 4 + 1] = GetGValue(colour);
            line[x * 4 + 2] = GetRValue(colour);
            line[x * 4 + 3] = static_cast<uint8_t>(alpha);
        }
    }
    TImagePNG writer;
    ASSERT_EQ(picture.SetImage(writer, Os::Utf8ToUtf16(path).c_str(), 1), 0);
}

// Records what a window is told: the menus' and the bar's messages, commands, and WM_INITMENUPOPUP
// (which `onInit` may answer by changing the menu).
class MenuOwner : public CWnd {
public:
    struct Heard {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // The window has to be shown and take the focus, because scripted keys go to the focused
    // window.
    BOOL Make() {
        if (!CreateEx(0, AfxRegisterWndClass(0), u"Owner", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, HWND(),
                      HMENU())) {
            return FALSE;
        }
        SetFocus();
        return TRUE;
    }
    // Drops the parameters so that a whole sequence of messages can be compared with one vector.
    std::vector<UINT> Messages() const {
        std::vector<UINT> messages;
        for (const Heard& h : heard) {
            messages.push_back(h.message);
        }
        return messages;
    }
    std::vector<Heard> heard;
    // May stay empty, in which case WM_INITMENUPOPUP is only recorded.
    std::function<void(HMENU)> onInit;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The range from 0x8000 up holds application-defined messages, among them those the menus
        // send to their owner. What is recorded is answered with 0 here and does not reach CWnd.
        if (message >= 0x8000 || message == WM_COMMAND || message == WM_INITMENUPOPUP) {
            // Recorded before onInit runs, so the entry is there even if the callback looks at the
            // list.
            heard.push_back({message, wParam, lParam});
            if (message == WM_INITMENUPOPUP && onInit) {
                // The message carries the menu's handle in wParam, and the handle is rebuilt from
                // its 32-bit value so that the callback can change the menu's states.
                onInit(HMENU(static_cast<uint32_t>(wParam)));
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class FlatMenusTest : public ControlsTest {
protected:
    // All files must be written before AfxLoadLibrary is given the folder. The module is then made
    // known in two places, as the resource handle and on TResource's stack, and TearDown has to
    // undo both.
    void SetUp() override {
        ControlsTest::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("MenusRes");
        TestSupport::WriteFileBytes(folder + "/menus.xml", kMenus);
        // Pairs a command id with the name of its picture. The four cases are covered on purpose
        // by the rows: 32890 has a strip of three frames, 5001 names a picture that does not
        // exist, 5002 has no line at all, and 5003 has a single picture.
        TestSupport::WriteFileBytes(folder + "/strings.txt",
                                    "32890\tTEST_STRIP\n5001\tNO_SUCH_PICTURE\n5003\tTEST_ALPHA\n");
        std::filesystem::create_directories(folder + "/pictures/png");
        // The order of the frames carries the meaning: the first is for a plain row, the second
        // for the highlighted one, the third for a greyed one.
        WriteSquares(folder + "/pictures/png/TEST_STRIP.png.png",
                     {kStripPlain, kStripHighlighted, kStripGreyed}, 255);
        WriteSquares(folder + "/pictures/png/TEST_ALPHA.png.png", {kAlphaIcon}, 255);
        m_module = AfxLoadLibrary(Os::Utf8ToUtf16(folder).c_str());
        ASSERT_NE(m_module, nullptr);
        m_previous = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        TResource::PushResource(m_module);
    }
    void TearDown() override {
        // Both references to the module are withdrawn before it is freed, so nothing is left to
        // look up resources in a module that is gone.
        TResource::PopResource();
        AfxSetResourceHandle(m_previous);
        AfxFreeLibrary(m_module);
        ControlsTest::TearDown();
    }
    // The width of `text` in the menus' font.
    static int MenuTextWidth(const FlatPopupMenu& menu, const char16_t* text) {
        // Measures with the same font description and text routine on a memory DC, so the expected
        // widths follow the font instead of being fixed numbers. DT_CALCRECT only fills in the
        // rectangle and draws nothing.
        HDC dc = CreateCompatibleDC(HDC());
        HFONT font = CreateFontIndirectW(&menu.GetFontDescription());
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(font));
        RECT rect{0, 0, 0, 0};
        DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_CALCRECT);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a DC.
        SelectObject(dc, old);
        DeleteObject(HGDIOBJ(font));
        DeleteDC(dc);
        return rect.right - rect.left;
    }
    // How many pixels of `window`'s rectangle `area` are exactly `colour`.
    static int CountPixels(HWND window, const CRect& area, COLORREF colour) {
        HDC dc = GetDC(window);
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // Compares exactly, so softened edges of text are not counted. A test may
                // therefore ask for more than zero black pixels, or for none at all.
                count += GetPixel(dc, x, y) == colour ? 1 : 0;
            }
        }
        ReleaseDC(window, dc);
        return count;
    }
    // The test module's menu 900, registered.
    static FlatPopupMenu* TestMenu() { return FlatMenuRegistry::GetInstance()->GetMenu(900, 16); }
    // Answers in the menu window's client coordinates. The tests ask for it once the menu is
    // shown, because the rows' tops and heights are needed.
    static CPoint RowCentre(const FlatPopupMenu& menu, size_t index) {
        const auto& item = menu.GetItem(index);
        return CPoint(menu.GetMenuWidth() / 2, item.top + item.height / 2);
    }

    HINSTANCE m_module = nullptr;
    HINSTANCE m_previous = nullptr;
};

TEST_F(FlatMenusTest, MenusAreBuiltFromTheirResourceWithIconsTextsAndOwnership) {
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    EXPECT_EQ(registry->GetMenu(999, 16), nullptr);
    FlatPopupMenu* menu = registry->GetMenu(900, 16);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 6u);
    const auto& alpha = menu->GetItem(0);
    EXPECT_EQ(alpha.label, CString(u"&Alpha"));
    EXPECT_EQ(alpha.shortcut, CString(u"Ctrl+Q"));
    EXPECT_EQ(alpha.id, 32890u);
    ASSERT_NE(alpha.icon, nullptr); // a 16 x 48 strip
    // The cell is the size of one frame; the 48 rows of the strip do not make it taller.
    EXPECT_EQ(menu->GetIconCell(), CSize(16, 16));
    EXPECT_EQ(menu->GetItem(1).flags, FlatPopupMenu::kSeparator);
    EXPECT_EQ(menu->GetItem(1).id, 0u);
    EXPECT_EQ(menu->GetItem(1).icon, nullptr);
    EXPECT_EQ(menu->GetItem(2).icon, nullptr); // its string names no picture
    EXPECT_EQ(menu->GetItem(3).icon, nullptr); // no string
    EXPECT_NE(menu->GetItem(4).icon, nullptr);
    FlatPopupMenu* more = menu->GetItem(5).subMenu.get();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetParentMenu(), menu);
    ASSERT_EQ(more->GetItemCount(), 1u);

    // Texts: the length counts the terminator, and a buffer of that length takes the label and its end.
    EXPECT_EQ(menu->GetItemTextLength(32890, FALSE), 7);
    // With TRUE the number is a position, with FALSE a command id. Position 5 is "&More", five
    // characters and the terminator.
    EXPECT_EQ(menu->GetItemTextLength(5, TRUE), 6);
    EXPECT_EQ(menu->GetItemTextLength(77, FALSE), 0);
    char16_t text[16] = {};
    // "&Alpha" needs seven characters with its end, so a length of 6 is refused outright instead
    // of giving a shortened text.
    EXPECT_FALSE(menu->GetItemText(32890, text, 6, FALSE));
    EXPECT_TRUE(menu->GetItemText(32890, text, 7, FALSE));
    EXPECT_EQ(std::u16string(text), u"&Alpha");

    // Enabling reaches the sub-menus; both flags change together.
    FlatPopupMenu::EnableItem(menu, 5004, FALSE);
    // The id 5004 exists only inside More, yet the call is made on the outer menu.
    EXPECT_EQ(more->GetItem(0).flags, FlatPopupMenu::kNotSelectable | FlatPopupMenu::kGreyed);
    FlatPopupMenu::EnableItem(menu, 5004, TRUE);
    EXPECT_EQ(more->GetItem(0).flags, 0);

    // A separator is no sub-menu entry; a sub-menu past the end goes last and belongs to the menu.
    std::unique_ptr<FlatPopupMenu> refused(FlatPopupMenu::CloneTemplate());
    // A refused sub-menu stays with the caller, so the unique_ptr keeps it and deletes it at the
    // end of the test.
    EXPECT_FALSE(menu->InsertItem(0, FlatPopupMenu::kSeparator, u"x", refused.get()));
    EXPECT_EQ(registry->DestroyMenu(refused.get()), 0); // not registered: nothing deleted
    // A plain pointer on purpose: once InsertItem has accepted it, the entry owns it, and a second
    // owner here would delete it twice.
    FlatPopupMenu* extra = FlatPopupMenu::CloneTemplate();
    extra->AppendItem(0, u"&Epsilon", 5005);
    EXPECT_TRUE(menu->InsertItem(99, 0, u"E&xtra", extra));
    ASSERT_EQ(menu->GetItemCount(), 7u);
    EXPECT_EQ(menu->GetItem(6).subMenu.get(), extra);
    EXPECT_EQ(extra->GetParentMenu(), menu);
    // The first call removes Gamma, the second finds nothing with that id and says so.
    EXPECT_TRUE(menu->DeleteItem(5003, FALSE));
    EXPECT_FALSE(menu->DeleteItem(5003, FALSE));
    // Removing Gamma moved the later rows up by one: More is now at 4 and the inserted entry at 5.
    // After this deletion five of the seven rows are left, and extra must not be used again.
    EXPECT_TRUE(menu->DeleteItem(5, TRUE)); // the inserted sub-menu, deleted with its entry
    EXPECT_EQ(menu->GetItemCount(), 5u);

    EXPECT_EQ(registry->DestroyMenu(menu), 1);
    // The pointer is stale by now and serves only as a value to look up; the answer is 0 because
    // the registry no longer lists it.
    EXPECT_EQ(registry->DestroyMenu(menu), 0);
}

// These menus are made from the template and not registered, so the test owns them through
// unique_ptr and no DestroyMenu is needed.
TEST_F(FlatMenusTest, ShortcutsAndLongLabelsWidenTheMenu) {
    std::unique_ptr<FlatPopupMenu> plain(FlatPopupMenu::CloneTemplate());
    std::unique_ptr<FlatPopupMenu> withKey(FlatPopupMenu::CloneTemplate());
    plain->AppendItem(0, u"Alpha", 7001);
    withKey->AppendItem(0, u"Alpha\tCtrl+Q", 7001);
    EXPECT_EQ(plain->GetIconCell(), CSize(16, 15));
    // The width is made up of the icon cell's 16, the measured label and a fixed 26. A shortcut
    // adds its own text and 8 more, which the next check gets as the difference of the two menus.
    EXPECT_EQ(plain->GetMenuWidth(), 16 + MenuTextWidth(*plain, u"Alpha") + 26);
    EXPECT_EQ(withKey->GetMenuWidth() - plain->GetMenuWidth(), MenuTextWidth(*plain, u"Ctrl+Q") + 8);
    const std::u16string wide(90, u'W');
    plain->AppendItem(0, wide.c_str(), 7002);
    // Makes sure that the label really is wider than 500 pixels in the font at hand. The column
    // must then have its full width, with no upper limit applied.
    EXPECT_GT(MenuTextWidth(*plain, wide.c_str()), 500);
    EXPECT_EQ(plain->GetLabelColumnWidth(), MenuTextWidth(*plain, wide.c_str()));
}

TEST_F(FlatMenusTest, RowsAreDrawnInTheFixedColoursWithTheStripsFrames) {
    MenuOwner owner;
    ASSERT_TRUE(owner.Make());
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = TestMenu();
    ASSERT_NE(menu, nullptr);
    FlatPopupMenu::EnableItem(menu, 5001, FALSE);
    // The first of the four flags is FALSE, so the menu is shown without a loop of its own and the
    // call returns 0 at once. That leaves the test free to read pixels while the menu is up.
    EXPECT_EQ(menu->TrackPopupMenu(300, 200, owner.m_hWnd, FALSE, FALSE, FALSE, FALSE), 0u);
    const HWND window = menu->GetSafeHwnd();
    ASSERT_TRUE(window);
    char16_t className[32] = {};
    GetClassNameW(window, className, 32);
    EXPECT_EQ(std::u16string(className), u"fpmMenuClass");
    const auto& alpha = menu->GetItem(0);
    // A point inside the icon column. The pictures are solid squares, so one inner pixel is enough
    // to tell the frame.
    const int iconX = 4 + 8;
    const int alphaMiddle = alpha.top + alpha.height / 2;
    UiScript script(m_session);
    script
        .Call([&] {
            EXPECT_EQ(PixelOf(window, 0, 0), kMenuBlue);
            EXPECT_EQ(PixelOf(window, menu->GetMenuWidth() - 1, 5), kMenuBlue);
            const auto& separator = menu->GetItem(1);
            // The separator is two lines, a grey one with a white one right below it.
            EXPECT_EQ(PixelOf(window, 20, separator.top + 2), RGB(128, 128, 128));
            EXPECT_EQ(PixelOf(window, 20, separator.top + 3), RGB(255, 255, 255));
            EXPECT_EQ(PixelOf(window, iconX, alphaMiddle), kStripPlain);
            EXPECT_EQ(PixelOf(window, iconX, menu->GetItem(4).top + menu->GetItem(4).height / 2), kAlphaIcon);
            // The area starts right of the icon column and ends before the border, so the pixels
            // counted come from the label and its background.
            const CRect label(23, alpha.top, menu->GetMenuWidth() - 4, alpha.top + alpha.height);
            EXPECT_GT(CountPixels(window, label, RGB(0, 0, 0)), 0);
        })
        // The first moves after the menu shows are passed over (those the showing itself causes).
        .MoveTo(window, RowCentre(*menu, 0).x - 2, RowCentre(*menu, 0).y)
        .MoveTo(window, RowCentre(*menu, 0).x - 1, RowCentre(*menu, 0).y)
        .MoveTo(window, RowCentre(*menu, 0).x, RowCentre(*menu, 0).y)
        .Call([&] {
            EXPECT_EQ(menu->GetSelectedIndex(), 0);
            EXPECT_EQ(PixelOf(window, menu->GetMenuWidth() - 4, alphaMiddle), kMenuBlue);
            // The highlighted row takes the strip's second frame. Its text is expected to be
            // white, and no black pixel may remain from the plain state.
            EXPECT_EQ(PixelOf(window, iconX, alphaMiddle), kStripHighlighted);
            const CRect label(23, alpha.top, menu->GetMenuWidth() - 4, alpha.top + alpha.height);
            EXPECT_GT(CountPixels(window, label, RGB(255, 255, 255)), 0);
            EXPECT_EQ(CountPixels(window, label, RGB(0, 0, 0)), 0);
            Compare(window, "flat_menu");
            menu->CloseChain();
        })
        .Run();
    EXPECT_FALSE(menu->GetSafeHwnd());
    // A greyed row shows the strip's third frame.
    FlatPopupMenu::EnableItem(menu, 32890, FALSE);
    menu->TrackPopupMenu(300, 200, owner.m_hWnd, FALSE, FALSE, FALSE, FALSE);
    // No script is running here to deliver the paint message, so the menu is made to paint before
    // its pixel is read.
    UpdateWindow(menu->GetSafeHwnd());
    EXPECT_EQ(PixelOf(menu->GetSafeHwnd(), iconX, alphaMiddle), kStripGreyed);
    menu->CloseChain();
    EXPECT_EQ(registry->DestroyMenu(menu), 1);
    owner.DestroyWindow();
}

TEST_F(FlatMenusTest, KeysMoveChooseAndLeaveTheMenuSideways) {
    MenuOwner owner;
    ASSERT_TRUE(owner.Make());
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = TestMenu();
    ASSERT_NE(menu, nullptr);
    FlatPopupMenu::EnableItem(menu, 5001, FALSE);
    // Starts at a value that is neither 0 nor a command id, so a result of 0 proves that the call
    // returned and set it.
    UINT chosen = 1;
    UiScript picking(m_session);
    // With no row selected at first, the first Down goes to row 0 and the second to row 2. Beta is
    // disabled but can still be selected; Enter on it leaves the menu open. P then chooses Print
    // by its underlined letter, without any further move.
    picking.Key(VK_DOWN)
        .Key(VK_DOWN)
        .Call([&] { EXPECT_EQ(menu->GetSelectedIndex(), 2); }) // the separator passed over
        .Key(VK_RETURN)
        .Call([&] { EXPECT_TRUE(menu->GetSafeHwnd()); }) // a disabled row chooses nothing
        .Key('P')
        .Run([&] { chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, FALSE, FALSE); });
    EXPECT_EQ(chosen, 5002u);
    EXPECT_EQ(owner.Messages(), std::vector<UINT>{FlatPopupMenu::kClosedMessage}); // modal: no WM_COMMAND

    owner.heard.clear();
    UiScript escaping(m_session);
    // The third flag is TRUE here, which opens the menu with its first row selected. Escape ends
    // the loop with 0, and WasClosedByEscape tells this apart from other ways of choosing nothing.
    escaping.Key(VK_ESCAPE).Run(
        [&] { chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, TRUE, FALSE); });
    EXPECT_EQ(chosen, 0u);
    EXPECT_TRUE(menu->WasClosedByEscape());

    owner.heard.clear();
    UiScript sideways(m_session);
    sideways.Key(VK_RIGHT).Key(VK_LEFT).Key(VK_ESCAPE).Run(
        [&] { chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, TRUE, FALSE); });
    EXPECT_EQ(chosen, 0u);
    // Alpha has no sub-menu, so each side key is passed to the owner as two messages: first the
    // one for leaving to that side, then the one carrying the key. The menu stays open in between,
    // and the fifth message comes from Escape.
    ASSERT_EQ(owner.heard.size(), 5u);
    EXPECT_EQ(owner.heard[0].message, FlatPopupMenu::kRightOutMessage);
    EXPECT_EQ(owner.heard[1].message, FlatPopupMenu::kSideKeyMessage);
    EXPECT_EQ(owner.heard[1].wParam, WPARAM{VK_RIGHT});
    EXPECT_EQ(owner.heard[2].message, FlatPopupMenu::kLeftOutMessage);
    EXPECT_EQ(owner.heard[3].wParam, WPARAM{VK_LEFT});
    EXPECT_EQ(owner.heard[4].message, FlatPopupMenu::kClosedMessage);

    // Right on a row with a sub-menu opens it; its first row is chosen with Enter.
    owner.heard.clear();
    UiScript deeper(m_session);
    // With nothing selected, Up goes to the last row, which is More. Right then opens it instead
    // of telling the owner.
    deeper.Key(VK_UP)
        .Key(VK_RIGHT)
        .Call([&] {
            ASSERT_NE(menu->GetOpenSubMenu(), nullptr);
            EXPECT_EQ(menu->GetOpenSubMenu()->GetSelectedIndex(), 0);
        })
        .Key(VK_RETURN)
        .Run([&] { chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, FALSE, FALSE); });
    // The id of the nested row comes back from the call on the outer menu, so the caller need not
    // know which level was chosen from.
    EXPECT_EQ(chosen, 5004u);
    EXPECT_EQ(registry->DestroyMenu(menu), 1);
    owner.DestroyWindow();
}

TEST_F(FlatMenusTest, WithoutItsOwnLoopTheChoiceArrivesAsACommand) {
    MenuOwner owner;
    ASSERT_TRUE(owner.Make());
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = TestMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->TrackPopupMenu(300, 200, owner.m_hWnd, FALSE, FALSE, FALSE, FALSE), 0u);
    // Taken after the call above, when the menu is shown and its rows have their places.
    const CPoint gamma = RowCentre(*menu, 4);
    UiScript script(m_session);
    script.Click(menu->GetSafeHwnd(), gamma.x, gamma.y).Run();
    EXPECT_FALSE(menu->GetSafeHwnd());
    // The command comes before the closing message. Its wParam holds the bare id and lParam is 0,
    // as for a command from an ordinary menu.
    ASSERT_EQ(owner.heard.size(), 2u);
    EXPECT_EQ(owner.heard[0].message, UINT{WM_COMMAND});
    EXPECT_EQ(owner.heard[0].wParam, WPARAM{5003});
    EXPECT_EQ(owner.heard[0].lParam, LPARAM{0});
    EXPECT_EQ(owner.heard[1].message, FlatPopupMenu::kClosedMessage);
    EXPECT_EQ(registry->DestroyMenu(menu), 1);
    owner.DestroyWindow();
}

// An owner that hears the keys as well.
class KeyOwner : public MenuOwner {
protected:
    // Keys are recorded and go no further; all else takes the path of the base class. Any key
    // listed in heard has therefore missed the menu.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_KEYUP) {
            heard.push_back({message, wParam, lParam});
            return 0;
        }
        return MenuOwner::WindowProc(message, wParam, lParam);
    }
};

TEST_F(FlatMenusTest, WithoutItsOwnLoopTheKeysReachTheMenuAndEnterChoosesTheSelectedRow) {
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    struct Case {
        std::vector<UINT> keys;
        WPARAM chosen;
    };
    // Opened with its first row selected: Enter chooses it; Down skips the separator to Beta.
    const Case cases[] = {{{VK_RETURN}, 32890}, {{VK_DOWN, VK_RETURN}, 5001}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.chosen);
        // Made anew for each case, so the recorded messages start empty and the focus is on a
        // fresh window.
        KeyOwner owner;
        ASSERT_TRUE(owner.Make());
        FlatPopupMenu* menu = TestMenu();
        ASSERT_NE(menu, nullptr);
        // The row selected at the start is what makes Enter alone a valid choice. After Down the
        // selection is at Beta, as the separator is skipped.
        EXPECT_EQ(menu->TrackPopupMenu(300, 200, owner.m_hWnd, FALSE, FALSE, TRUE, FALSE), 0u);
        EXPECT_EQ(menu->GetSelectedIndex(), 0);
        UiScript script(m_session);
        for (const UINT key : one.keys) {
            script.Key(key);
        }
        script.Run();
        EXPECT_FALSE(menu->GetSafeHwnd());
        // The keys were the menu's: the owner heard none of them but the closing key's release.
        std::vector<MenuOwner::Heard> heard;
        for (const MenuOwner::Heard& one_heard : owner.heard) {
            // The menu closes on the key's press, so its release goes to the owner. Releases are
            // filtered out here, while a press would still show up and fail the count below.
            if (one_heard.message != WM_KEYUP) {
                heard.push_back(one_heard);
            }
        }
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].message, UINT{WM_COMMAND});
        EXPECT_EQ(heard[0].wParam, one.chosen);
        EXPECT_EQ(heard[1].message, FlatPopupMenu::kClosedMessage);
        EXPECT_EQ(registry->DestroyMenu(menu), 1);
        owner.DestroyWindow();
    }
    // Once the menu is gone the keys go where they did before.
    KeyOwner owner;
    ASSERT_TRUE(owner.Make());
    UiScript script(m_session);
    script.Key(VK_RETURN).Run();
    // Both halves of the keystroke reach the owner, which shows that the keys are no longer taken
    // by a menu that has closed.
    EXPECT_EQ(owner.Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    owner.DestroyWindow();
}

TEST_F(FlatMenusTest, TheUpdatedRunTakesTheStatesTheOwnerSets) {
    MenuOwner owner;
    ASSERT_TRUE(owner.Make());
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = TestMenu();
    ASSERT_NE(menu, nullptr);
    // Changes the states on the menu handle and not on the drawn menu. The updated run asks the
    // owner first and then carries the states over into its own rows.
    owner.onInit = [](HMENU handle) {
        EnableMenuItem(handle, 5002, MF_GRAYED);
        CheckMenuItem(handle, 5003, MF_CHECKED);
    };
    UINT chosen = 1;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_FALSE(owner.heard.empty());
            EXPECT_EQ(owner.heard[0].message, UINT{WM_INITMENUPOPUP});
            // The handle the owner is given is the menu's source menu, so the changes land where
            // the states are read back from.
            EXPECT_EQ(owner.heard[0].wParam, WPARAM{menu->GetSourceMenu().Value()});
            // Greyed on the handle becomes both flags on the row, one for its look and one that
            // keeps it from being chosen. Row 0 was left alone and must come out with no flags.
            EXPECT_EQ(menu->GetItem(3).flags, FlatPopupMenu::kNotSelectable | FlatPopupMenu::kGreyed);
            EXPECT_EQ(menu->GetItem(4).flags, FlatPopupMenu::kChecked);
            EXPECT_EQ(menu->GetItem(0).flags, 0);
        })
        .Key('P') // greyed now: not chosen
        .Call([&] { EXPECT_TRUE(menu->GetSafeHwnd()); })
        .Key(VK_ESCAPE)
        .Run(
            [&] { chosen = menu->TrackPopupMenuUpdated(300, 200, owner.m_hWnd, TRUE, FALSE, FALSE, FALSE); });
    EXPECT_EQ(chosen, 0u);
    EXPECT_EQ(registry->DestroyMenu(menu), 1);
    owner.DestroyWindow();
}

TEST_F(FlatMenusTest, AMenuWhoseOwnerOrSelfGoesWhileItRunsEndsWithNothingChosen) {
    FlatMenuRegistry* registry = FlatMenuRegistry::GetInstance();
    FlatPopupMenu* menu = registry->GetMenu(900, 16);
    ASSERT_NE(menu, nullptr);
    UINT chosen = 1;
    {
        MenuOwner owner;
        ASSERT_TRUE(owner.Make());
        UiScript script(m_session);
        // The owner goes while the loop runs. The loop has to end by itself, since no key that
        // closes the menu follows.
        script.Key(VK_DOWN).Call([&] { owner.DestroyWindow(); }).Run([&] {
            chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, FALSE, FALSE);
        });
        EXPECT_EQ(chosen, 0u);
        // Only the window is gone. The menu is still registered and is tracked a second time
        // below.
        EXPECT_FALSE(menu->GetSafeHwnd());
    }
    // Destroyed from inside its own loop: closed at once, deleted once the loop has returned.
    MenuOwner owner;
    ASSERT_TRUE(owner.Make());
    chosen = 1;
    UiScript script(m_session);
    script.Key(VK_DOWN)
        .Call([&] {
            EXPECT_TRUE(menu->IsTracking());
            // Answers 1 and takes the menu off the list at once, although the object itself has to
            // last until its loop is done with it.
            EXPECT_EQ(registry->DestroyMenu(menu), 1);
            EXPECT_FALSE(registry->IsRegistered(menu));
        })
        .Run([&] { chosen = menu->TrackPopupMenu(300, 200, owner.m_hWnd, TRUE, FALSE, FALSE, FALSE); });
    EXPECT_EQ(chosen, 0u);
    // The loop has returned, so the menu may be deleted already; the pointer is used for the
    // lookup only.
    EXPECT_EQ(registry->DestroyMenu(menu), 0);
    owner.DestroyWindow();
}

// ---- the menu bar ----

class FlatMenuBarTest : public FlatMenusTest {
protected:
    // Creates a bar 20 pixels high with the titles of menu 901. The caller ends it with Release
    // and not with delete, before the parent window goes. EXPECT is used in here because the
    // ASSERT macros can't be used in a function that returns a value.
    UIFlatToolbarMenu* MakeBar(CWnd* parent) {
        auto* bar = new UIFlatToolbarMenu();
        EXPECT_TRUE(bar->Create(CRect(0, 0, 100, 20), parent, 124));
        const COLORREF text[4] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255)};
        const COLORREF back[4] = {RGB(0, 0, 0), kMenuBlue, kMenuBlue, RGB(0, 0, 0)};
        const COLORREF other[3] = {kMenuBlue, kMenuBlue, kMenuBlue};
        bar->SetColors(text, back, other, RGB(90, 90, 200));
        EXPECT_EQ(bar->LoadMenu(901), 0);
        return bar;
    }
};

TEST_F(FlatMenuBarTest, TitlesBecomeButtonsLaidOutFromTheLeft) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(320, 40));
    UIFlatToolbarMenu* bar = MakeBar(&panel);
    ASSERT_EQ(bar->GetEntryCount(), 3u); // the title without a text has no button
    HDC dc = GetDC(bar->m_hWnd);
    // Titles are measured in the bar's own font, otherwise the expected widths would not match the
    // buttons.
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(bar->GetBarFont()));
    // The first button starts 2 pixels in, and each next one 2 pixels after the right edge of the
    // one before. A title 30 wide gives a button of 38 from 2 to 40, and the next starts at 42.
    int x = 2;
    const char16_t* titles[] = {u"&File", u"&Edit", u"&View"};
    for (int index = 0; index < 3; ++index) {
        UIFlatToolbarChildMenu* button = bar->GetButton(index);
        ASSERT_NE(button, nullptr);
        char16_t className[40] = {};
        GetClassNameW(button->m_hWnd, className, 40);
        EXPECT_EQ(std::u16string(className), u"FlatToolBarChildMenuClass");
        RECT extent{0, 0, 0, 0};
        DrawTextW(dc, titles[index], -1, &extent, DT_SINGLELINE | DT_CALCRECT);
        CRect place;
        button->GetWindowRect(&place);
        bar->ScreenToClient(&place);
        EXPECT_EQ(place.Width(), extent.right + 8) << index;
        EXPECT_EQ(place.Height(), extent.bottom + 4) << index;
        EXPECT_EQ(place.left, x) << index;
        // Centred in the bar's 20 pixels: a button 17 high starts at (20 - 17) / 2 = 1, with the
        // odd pixel left below.
        EXPECT_EQ(place.top, (20 - place.Height()) / 2) << index;
        EXPECT_NE(bar->GetEntry(static_cast<size_t>(index)).menu, nullptr);
        x = place.right + 2;
    }
    SelectObject(dc, old);
    ReleaseDC(bar->m_hWnd, dc);
    CRect strip;
    bar->GetWindowRect(&strip);
    panel.ScreenToClient(&strip);
    EXPECT_EQ(strip.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(strip.Height(), 20);
    UpdateWindow(bar->m_hWnd);
    // The point lies at the lower edge, where the separate line colour is expected; ten rows
    // higher the plain background shows.
    EXPECT_EQ(PixelOf(bar->m_hWnd, 98, 19), RGB(90, 90, 200)); // the last row: the bottom line
    EXPECT_EQ(PixelOf(bar->m_hWnd, 98, 10), RGB(0, 0, 0));
    EXPECT_EQ(bar->HandleMenuKey('Q', TRUE), false); // no title has it
    bar->SelectTitle(1, FALSE);
    Compare(panel.m_hWnd, "flat_menu_bar");
    bar->Release();
    panel.DestroyWindow();
}

TEST_F(FlatMenuBarTest, KeysOpenMenusBelowTheirTitlesAndWalkAcrossThem) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(320, 40));
    UIFlatToolbarMenu* bar = MakeBar(&panel);
    MenuOwner commands;
    ASSERT_TRUE(commands.Make());
    // Commands go to a window apart from the bar's parent, so what is recorded there can be
    // checked without the panel's own messages.
    bar->SetCommandWindow(commands.m_hWnd);
    bar->SetFocus();
    const auto selected = [bar](int index) {
        return (bar->GetButton(index)->GetFlags() & UIFlatToolbarChild::kFlagSelected) != 0;
    };
    UiScript script(m_session);
    script.Call([&] { EXPECT_TRUE(bar->HandleMenuKey('e', TRUE)); })
        .Call([&] {
            EXPECT_TRUE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 1);
            // The steps of the script go on while the menu is open, so its window can be examined
            // from inside a call.
            FlatPopupMenu* edit = bar->GetEntry(1).menu;
            ASSERT_TRUE(edit->GetSafeHwnd());
            CRect menu;
            edit->GetWindowRect(&menu);
            CRect title;
            bar->GetButton(1)->GetWindowRect(&title);
            // The menu hangs from its title: its top left corner is the title's bottom left, both
            // in screen coordinates.
            EXPECT_EQ(menu.TopLeft(), CPoint(title.left, title.bottom));
            EXPECT_EQ(edit->GetSelectedIndex(), 0);
        })
        .Key(VK_RIGHT)
        .Call([&] {
            // Right on a row without a sub-menu moves on to the next title. The former menu must
            // be closed by then, so that one menu is open at a time.
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
            EXPECT_TRUE(bar->GetEntry(2).menu->GetSafeHwnd());
            EXPECT_FALSE(bar->GetEntry(1).menu->GetSafeHwnd());
        })
        .Key(VK_RIGHT)
        .Call([&] {
            EXPECT_EQ(bar->GetCurrentIndex(), 0); // wrapped round to the first
            EXPECT_TRUE(bar->GetEntry(0).menu->GetSafeHwnd());
        })
        .Key(VK_ESCAPE)
        .Call([&] {
            // Leaving takes two steps. The first Escape closes the menu but keeps the title
            // selected; the second, given to the bar, clears the selection and sets the index to
            // -1.
            EXPECT_FALSE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 0);
            EXPECT_TRUE(selected(0));
            bar->HandleMenuKey(VK_ESCAPE, TRUE);
            EXPECT_EQ(bar->GetCurrentIndex(), -1);
            EXPECT_FALSE(selected(0));
        })
        .Call([&] { EXPECT_TRUE(bar->HandleMenuKey('E', TRUE)); })
        .Key(VK_DOWN)
        .Key(VK_RETURN) // Paste
        .Run();
    EXPECT_FALSE(bar->IsMenuOpen());
    EXPECT_EQ(bar->GetCurrentIndex(), -1);
    ASSERT_FALSE(commands.heard.empty());
    EXPECT_EQ(commands.heard.back().message, UINT{WM_COMMAND});
    EXPECT_EQ(commands.heard.back().wParam, WPARAM{5202});
    EXPECT_EQ(commands.heard.back().lParam, LPARAM{0});
    bar->Release();
    commands.DestroyWindow();
    panel.DestroyWindow();
}

TEST_F(FlatMenuBarTest, APressOnATitleOpensItsMenuAndABarReleasedMeanwhileGoesAfterTheLoop) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(320, 40));
    UIFlatToolbarMenu* bar = MakeBar(&panel);
    CRect view;
    // The script clicks at client coordinates, so the centre is taken from the button's client
    // rectangle.
    bar->GetButton(2)->GetClientRect(&view);
    UiScript script(m_session);
    script.Click(bar->GetButton(2)->m_hWnd, view.CenterPoint().x, view.CenterPoint().y)
        .Call([&] {
            EXPECT_TRUE(bar->IsMenuOpen());
            EXPECT_EQ(bar->GetCurrentIndex(), 2);
            EXPECT_TRUE(bar->GetEntry(2).menu->GetSafeHwnd());
            // The pointer must not be used after this call, which is why the rest of the test
            // looks for the bar by its window class.
            bar->Release(); // its menu's loop still runs: the bar goes once that loop has returned
        })
        .Run();
    EXPECT_EQ(FindWindowW(UIFlatToolbarMenu::kClassName, nullptr), HWND());
    panel.DestroyWindow();
}

TEST_F(FlatMenuBarTest, AClickOnARowOfTheOpenMenuActsAtOnce) {
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(320, 40));
    UIFlatToolbarMenu* bar = MakeBar(&panel);
    MenuOwner target;
    ASSERT_TRUE(target.Make());
    target.MoveWindow(600, 500, 100, 50); // off the bar
    bar->SetCommandWindow(target.m_hWnd);
    CRect title;
    bar->GetButton(0)->GetClientRect(&title);
    // Belongs to the bar's entry and exists before it is opened, so it can be fetched ahead of the
    // script and used while the bar lives.
    FlatPopupMenu* menu = bar->GetEntry(0).menu;
    ASSERT_NE(menu, nullptr);
    UiScript script(m_session);
    // The menu opens with the title's press; its rows are placed then, and the click follows.
    script.Click(bar->GetButton(0)->m_hWnd, title.CenterPoint().x, title.CenterPoint().y).Call([&] {
        ASSERT_TRUE(menu->GetSafeHwnd());
        const CPoint quit = RowCentre(*menu, 1);
        // Further steps are added to the script while it runs, since the menu's window and row
        // positions are known only once the menu has opened.
        script.MoveTo(menu->GetSafeHwnd(), quit.x, quit.y).Click(menu->GetSafeHwnd(), quit.x, quit.y);
    });
    script.Run();
    EXPECT_FALSE(bar->IsMenuOpen());
    const std::vector<UINT> heard = target.Messages();
    // Exactly one command must arrive; a click handled by both the menu and the bar would show up
    // as two. Other messages are let through, so the command is looked for and not expected at a
    // fixed place.
    ASSERT_EQ(std::count(heard.begin(), heard.end(), UINT{WM_COMMAND}), 1);
    for (const MenuOwner::Heard& one : target.heard) {
        if (one.message == WM_COMMAND) {
            EXPECT_EQ(one.wParam, WPARAM{5102}); // Quit, the second row of File
        }
    }
    bar->Release();
    target.DestroyWindow();
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
