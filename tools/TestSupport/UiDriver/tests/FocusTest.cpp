// Focus and activation in Win32's order, activation by a click, what hiding, disabling and destroying
// do to them, key states, cursors.
#include "DriverTest.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"

using namespace Velmora;
using UiTest::Log;
using UiTest::Logged;

namespace {

// Checks which window has the focus, which is active and what the windows are told on the way,
// through direct calls and through scripted clicks and keys. A test builds its logging windows,
// empties the log with Clear or Settle, acts, and compares the getters and the logged messages
// with exact values. Emptying the log just before the action matters, as creating and showing
// windows logs activation messages of its own.
class FocusTest : public UiTest::DriverTest {
protected:
    // The activation and focus messages in order, as (window, message, wParam).
    static std::vector<std::tuple<HWND, UINT, WPARAM>> Changes() {
        // The messages of all windows go into one sequence, so a test can check the order between
        // the window that loses and the one that gains. lParam is left out.
        std::vector<std::tuple<HWND, UINT, WPARAM>> changes;
        for (const Logged& entry : Log().Entries()) {
            if (entry.message == WM_NCACTIVATE || entry.message == WM_ACTIVATE ||
                entry.message == WM_KILLFOCUS || entry.message == WM_SETFOCUS ||
                entry.message == WM_ACTIVATEAPP) {
                changes.emplace_back(entry.window, entry.message, entry.wParam);
            }
        }
        return changes;
    }
};

TEST_F(FocusTest, FocusMovesWithKillFocusFirst) {
    HWND top = Top(100, 100, 300, 200);
    HWND first = Child(top, 10, 10, 50, 50, 1);
    HWND second = Child(top, 70, 10, 50, 50, 2);
    EXPECT_EQ(SetFocus(first), top) << "showing activated the window, which took the focus";
    Log().Clear();
    EXPECT_EQ(SetFocus(second), first);
    // Each message names the other party in wParam: the loser is told who gets the focus, the
    // gainer who had it.
    EXPECT_EQ(Changes(), (std::vector<std::tuple<HWND, UINT, WPARAM>>{{first, WM_KILLFOCUS, second.Value()},
                                                                      {second, WM_SETFOCUS, first.Value()}}));
    EXPECT_EQ(GetFocus(), second);

    // Hiding the focus gives it to the parent; disabling takes it away; a disabled window takes none.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(first);
    EnableWindow(first, FALSE);
    EXPECT_FALSE(GetFocus());
    // A null result proves little here, as no window had the focus before the call. The GetFocus
    // check that follows shows the disabled window was refused.
    EXPECT_FALSE(SetFocus(first));
    EXPECT_FALSE(GetFocus());
}

TEST_F(FocusTest, ActivationTellsTheOldWindowThenTheNewOne) {
    Log().Clear();
    HWND first = Top(100, 100, 200, 150);
    std::vector<std::tuple<HWND, UINT, WPARAM>> shown = Changes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::make_tuple(first, static_cast<UINT>(WM_ACTIVATEAPP), WPARAM(TRUE)))
        << "the program became active";
    HWND second = Top(400, 100, 200, 150);
    EXPECT_EQ(GetActiveWindow(), second);
    Log().Clear();
    EXPECT_EQ(SetActiveWindow(first), second);
    // The full list is compared, so it also shows that no WM_ACTIVATEAPP is sent when activation
    // moves between two windows of the same program.
    EXPECT_EQ(Changes(), (std::vector<std::tuple<HWND, UINT, WPARAM>>{
                             {second, WM_NCACTIVATE, FALSE},
                             {second, WM_ACTIVATE, WA_INACTIVE},
                             {first, WM_NCACTIVATE, TRUE},
                             {first, WM_ACTIVATE, WA_ACTIVE},
                             {second, WM_KILLFOCUS, first.Value()},
                             {first, WM_SETFOCUS, second.Value()},
                         }));
    EXPECT_EQ(GetForegroundWindow(), first);
    // The desktop's first child is the top of the stacking order.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first) << "the active window comes to the top";

    // Destroying the active window activates the other.
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    Log().Clear();
    DestroyWindow(second);
    EXPECT_FALSE(GetActiveWindow());
    // The log still holds the entries of the destroyed window, which are looked up by its old
    // handle value.
    EXPECT_EQ(Log().Messages(second, {WM_ACTIVATEAPP}), (std::vector<UINT>{WM_ACTIVATEAPP}))
        << "the program lost activation";
}

TEST_F(FocusTest, APressOnAnInactiveWindowAsksItThenActivatesIt) {
    HWND target = Top(100, 100, 200, 150);
    HWND child = Child(target, 20, 20, 80, 60, 5);
    HWND active = Top(400, 100, 200, 150);
    // `active` was created last and so holds the activation. The click below therefore meets an
    // inactive window.
    Settle();
    UiScript script(m_session);
    script.Click(child, 5, 6).Run();
    std::vector<Logged> asked = Of(child, {WM_MOUSEACTIVATE});
    ASSERT_EQ(asked.size(), 1u);
    // wParam is the top-level window to be activated, not the child under the pointer. lParam
    // packs the hit code with the mouse message that caused the question.
    EXPECT_EQ(asked[0].wParam, target.Value());
    EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    std::vector<Logged> activated = Of(target, {WM_ACTIVATE});
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(LOWORD(activated[0].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(activated[0].lParam, static_cast<LPARAM>(active.Value()));
    std::vector<Logged> notified = Of(target, {WM_PARENTNOTIFY});
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].wParam, static_cast<WPARAM>(WM_LBUTTONDOWN));
    // The child stands at (20, 20) in a popup without a frame, so its point (5, 6) is (25, 26) in
    // the parent.
    EXPECT_EQ(notified[0].lParam, MAKELPARAM(25, 26)) << "in the parent's client coordinates";
    EXPECT_EQ(Log().Messages(child, {WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_SETCURSOR}))
        << "the move's cursor, the press asked, its cursor and itself, the release's cursor";
    std::vector<Logged> cursors = Of(child, {WM_SETCURSOR});
    ASSERT_EQ(cursors.size(), 3u);
    EXPECT_EQ(cursors[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(cursors[1].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(cursors[2].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONUP));
    EXPECT_EQ(GetActiveWindow(), target);

    // A disabled window gets no press, only WM_SETCURSOR with HTERROR.
    EnableWindow(active, FALSE);
    Settle();
    UiScript blocked(m_session);
    blocked.Click(active, 10, 10).Run();
    // WM_NCHITTEST is in the filter to show that the disabled window is not even asked for a hit
    // code. The three cursor messages belong to the move, the press and the release of the one
    // Click.
    EXPECT_EQ(Log().Messages(active, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_MOUSEACTIVATE}),
              (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_SETCURSOR}));
    for (const Logged& refused : Of(active, {WM_SETCURSOR})) {
        // HTERROR is -2, which LOWORD turns into 65534; the cast to int16_t brings the sign back.
        EXPECT_EQ(static_cast<int16_t>(LOWORD(refused.lParam)), HTERROR);
    }
    EXPECT_EQ(GetActiveWindow(), target);
}

TEST_F(FocusTest, KeyStatesFollowTheKeysTaken) {
    HWND window = Top(100, 100, 200, 150);
    SetFocus(window);
    UiScript script(m_session);
    SHORT during = 0;
    // Shift is deliberately left down when this script ends, so the checks after Run see it held.
    // The next script releases it.
    script.KeyDown(VK_SHIFT).Call([&] { during = GetKeyState(VK_SHIFT); }).Run();
    // The high bit of the state means "down", which makes the SHORT negative.
    EXPECT_LT(during, 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    UiScript release(m_session);
    release.KeyUp(VK_SHIFT).Key(VK_CAPITAL).Run();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // The low bit is the toggle state: one press and release turns it on, and the second Caps Lock
    // key below turns it off again.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "Caps Lock toggled on";
    Log().Clear();
    UiScript typed(m_session);
    typed.Key('Q').Key(VK_CAPITAL).Run();
    std::vector<Logged> characters = Of(window, {WM_CHAR});
    ASSERT_EQ(characters.size(), 1u);
    // Shift is up by now, so the capital letter comes from Caps Lock alone.
    EXPECT_EQ(characters[0].wParam, static_cast<WPARAM>(u'Q'));
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(FocusTest, TheCursorComesFromTheClassOrTheFramePart) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    windowClass.lpszClassName = u"TextArea";
    ASSERT_TRUE(RegisterClassExW(&windowClass));
    HWND window = CreateWindowExW(0, u"TextArea", u"Notes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                                  200, HWND(), HMENU(), nullptr, nullptr);
    UiScript script(m_session);
    HCURSOR inside{};
    HCURSOR corner{};
    // The first point is in client coordinates and the second in screen coordinates. The window
    // ends at (400, 300), so (398, 298) lies in the 4 pixel sizing corner at its bottom right.
    script.MoveTo(window, 50, 50)
        .Call([&] { inside = GetCursor(); })
        .MoveTo(GetDesktopWindow(), 100 + 298, 100 + 198)
        .Call([&] { corner = GetCursor(); })
        .Run();
    EXPECT_EQ(inside, LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(corner, LoadCursorW(nullptr, IDC_SIZENWSE));
    EXPECT_EQ(SystemCursorId(corner), 32642);
    EXPECT_FALSE(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)));
    CURSORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetCursorInfo(&info));
    // The pointer stays where the script's last move put it: 100 + 298.
    EXPECT_EQ(info.ptScreenPos.x, 398);
    DestroyWindow(window);
}

} // namespace
