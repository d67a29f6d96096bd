// Pointer and key input as the windows get it: hit tests and cursors before pointer messages, double
// clicks, capture, keys with their lParam bits, characters, the wheel, hooks (sent messages too), mouse leave and hover,
// drag detection.
#include "DriverTest.h"

#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Velmora;
using UiTest::Log;
using UiTest::Logged;

namespace {

class InputTest : public UiTest::DriverTest {};

// The point is chosen so that each coordinate system gives a different pair: 100 + 20 + 10 = 130
// and 100 + 30 + 10 = 140 on the screen, 10 and 10 in the child. The hit test carries the first
// pair, the move the second.
TEST_F(InputTest, AMoveOverAChildHitTestsThenSetsTheCursorThenMoves) {
    HWND parent = Top(100, 100, 300, 200);
    HWND child = Child(parent, 20, 30, 100, 80);
    Settle();
    UiScript script(m_session);
    script.MoveTo(child, 10, 10).Run();
    std::vector<Logged> got = Of(child, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_NCHITTEST));
    EXPECT_EQ(got[0].lParam, MAKELPARAM(130, 140)) << "the screen point";
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_SETCURSOR));
    EXPECT_EQ(got[1].wParam, child.Value());
    // The low word is the hit-test answer, the high word the mouse message that caused the
    // request; 0x200 is WM_MOUSEMOVE.
    EXPECT_EQ(got[1].lParam, MAKELPARAM(HTCLIENT, 0x200));
    EXPECT_EQ(got[2].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(got[2].lParam, MAKELPARAM(10, 10)) << "client coordinates";
    EXPECT_TRUE(Of(parent, {WM_NCHITTEST, WM_MOUSEMOVE}).empty());
    // The parent gets WM_SETCURSOR although the pointer is over its child, because DefWindowProcW
    // hands the request up before it sets a cursor itself. The hit test and the move are not
    // passed on like that.
    EXPECT_EQ(Log().Messages(parent, {WM_SETCURSOR}), (std::vector<UINT>{WM_SETCURSOR}))
        << "the default procedure asks the parent first";
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 130);
    EXPECT_EQ(cursor.y, 140);
}

// Each case changes one condition against the first row: the class style, the time or the
// distance. Together they place the limits between 300 and 600 ms and between 1 and 10 pixels.
TEST_F(InputTest, ASecondPressSoonAndCloseIsADoubleClickForClassesThatAskForOne) {
    struct Case {
        bool doubleClicks;
        // Milliseconds let pass between the first click and the second.
        uint64_t later;
        // Pixels the second click lies to the right of the first.
        int away;
        // The message expected for the second press; the release after it is WM_LBUTTONUP in every
        // case.
        UINT second;
    };
    const Case cases[] = {
        {true, 300, 1, WM_LBUTTONDBLCLK},
        {false, 300, 1, WM_LBUTTONDOWN},
        {true, 600, 1, WM_LBUTTONDOWN},
        {true, 300, 10, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        HWND window = Top(100, 100, 200, 150, WS_POPUP, c.doubleClicks);
        Settle();
        UiScript script(m_session);
        script.Click(window, 20, 20).Advance(c.later).Click(window, 20 + c.away, 20).Run();
        EXPECT_EQ(Log().Messages(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
                  (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, c.second, WM_LBUTTONUP}))
            << "double clicks " << c.doubleClicks << ", " << c.later << " ms later, " << c.away << " px away";
        // The windows of all rounds share one place on the screen, so each goes before the next is
        // made and pressed. The first press of a round must count as a fresh one although the last
        // round ended close by.
        DestroyWindow(window);
    }
    // A third press after a double click starts again.
    HWND window = Top(100, 100, 200, 150, WS_POPUP, true);
    Settle();
    UiScript script(m_session);
    // The presses are 100 ms apart on one spot, so the third would pair with the second if a
    // double click did not use up both of its presses.
    script.Click(window, 20, 20).Advance(100).Click(window, 20, 20).Advance(100).Click(window, 20, 20).Run();
    EXPECT_EQ(Log().Messages(window, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
    std::vector<Logged> presses = Of(window, {WM_LBUTTONDOWN});
    // The state in wParam already includes the button whose press is being reported.
    EXPECT_EQ(presses[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(InputTest, TheCaptureHolderGetsEveryMoveInItsOwnClientCoordinates) {
    HWND holder = Top(300, 300, 200, 150);
    HWND under = Top(100, 100, 100, 100);
    HWND next = Top(700, 100, 50, 50);
    Settle();
    UiScript script(m_session);
    // SetCapture returns the previous holder, so the first call answers null and the later one
    // answers holder. Both run as script steps, which puts the move between them.
    script.Call([&] { EXPECT_FALSE(SetCapture(holder)); })
        .MoveTo(under, 10, 10)
        .Call([&] { EXPECT_EQ(SetCapture(next), holder); })
        .Run();
    std::vector<Logged> moves = Of(holder, {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    // The pointer is at 110, 110 on the screen and the holder's client area starts at 300, 300, so
    // both coordinates are -190. They must be read as signed: LOWORD would give 65346.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 110 - 300);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 110 - 300);
    EXPECT_TRUE(Log().Messages(HWND(), {WM_NCHITTEST, WM_SETCURSOR}).empty()) << "no hit test while captured";
    EXPECT_TRUE(Of(under, {WM_MOUSEMOVE}).empty());
    std::vector<Logged> changed = Of(holder, {WM_CAPTURECHANGED});
    ASSERT_EQ(changed.size(), 1u);
    // The window that loses the capture is told in lParam who takes it; on a plain release, below,
    // that is 0.
    EXPECT_EQ(changed[0].lParam, static_cast<LPARAM>(next.Value()));

    Log().Clear();
    EXPECT_TRUE(ReleaseCapture());
    // ReleaseCapture brings no new pointer input from the script, yet the window under the resting
    // pointer is due a hit test and a move. Pumping lets them arrive before the log is read.
    UiTestSession::Pump();
    std::vector<Logged> released = Of(next, {WM_CAPTURECHANGED});
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].lParam, 0);
    EXPECT_FALSE(GetCapture());
    EXPECT_EQ(Log().Messages(under, {WM_NCHITTEST, WM_MOUSEMOVE}),
              (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEMOVE}))
        << "after the capture the window under the pointer hears of it";
}

TEST_F(InputTest, KeysCarryTheirStateBitsAndTranslateToCharacters) {
    HWND window = Top(100, 100, 200, 150);
    // Keys go to the window with the focus, wherever the pointer is.
    SetFocus(window);
    Settle();
    UiScript script(m_session);
    script.Key('A').Run();
    std::vector<Logged> keys = Of(window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].wParam, 0x41u);
    // Bits 0 to 15 hold the repeat count and bits 16 to 23 the scan code, so 0x001E0001 is 0x1E
    // and 1. Bits 30 and 31 are clear, since the key was up before and is now going down.
    EXPECT_EQ(keys[0].lParam, 0x001E0001) << "repeat 1, scan code 0x1E";
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(u'a'));
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
    // A release has bit 30 set (the key was down) and bit 31 set (it is going up), which together
    // make 0xC0000000.
    EXPECT_EQ(keys[2].lParam & 0xC0000000, 0xC0000000) << "previous state and transition";

    // A held key repeats with bit 30; Shift and Ctrl change the character; Alt makes system keys.
    Log().Clear();
    UiScript held(m_session);
    held.KeyDown('B')
        .KeyDown('B')
        .KeyUp('B')
        .KeyDown(VK_SHIFT)
        .Key('C')
        .KeyUp(VK_SHIFT)
        .KeyDown(VK_CONTROL)
        .Key('C')
        .KeyUp(VK_CONTROL)
        .KeyDown(VK_MENU)
        .Key('F')
        .KeyUp(VK_MENU)
        .Run();
    std::vector<Logged> downs = Of(window, {WM_KEYDOWN});
    // Shift, Ctrl and both C presses log WM_KEYDOWN too, so this is a lower bound; the first two
    // entries are the two B presses.
    ASSERT_GE(downs.size(), 2u);
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
    EXPECT_EQ(downs[1].lParam & (1 << 30), 1 << 30);
    std::vector<WPARAM> characters;
    for (const Logged& entry : Of(window, {WM_CHAR})) {
        characters.push_back(entry.wParam);
    }
    // Two presses of B give two characters, Shift makes the C a capital, and Ctrl+C gives control
    // character 3. Alt+F is absent because its character comes as WM_SYSCHAR.
    EXPECT_EQ(characters, (std::vector<WPARAM>{u'b', u'b', u'C', 0x03}));
    std::vector<Logged> system = Of(window, {WM_SYSKEYDOWN, WM_SYSCHAR});
    ASSERT_EQ(system.size(), 3u) << "Alt itself, F, and its character";
    EXPECT_EQ(system[1].wParam, static_cast<WPARAM>('F'));
    EXPECT_NE(system[1].lParam & (1 << 29), 0) << "the Alt bit";
    EXPECT_EQ(system[2].message, static_cast<UINT>(WM_SYSCHAR));
    EXPECT_EQ(system[2].wParam, static_cast<WPARAM>(u'f'));
    // GetKeyState sets the sign bit while a key is down, so a value of 0 or more means that Shift
    // is up again.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // Text comes as UTF-16 units, a surrogate pair as two characters.
    Log().Clear();
    UiScript text(m_session);
    text.Text(u"é😀").Run();
    characters.clear();
    for (const Logged& entry : Of(window, {WM_CHAR})) {
        characters.push_back(entry.wParam);
    }
    // The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D give 0xD83D
    // and whose lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(characters, (std::vector<WPARAM>{0xE9, 0xD83D, 0xDE00}));
}

TEST_F(InputTest, TheWheelGoesToTheFocusWindowAndOnToItsParents) {
    HWND top = Top(100, 100, 200, 150);
    HWND focus = Child(top, 10, 10, 50, 50);
    // A top-level window outside the focus window's parent chain. The pointer is over it while the
    // wheel turns, so a wheel message here would mean that routing went by position.
    HWND other = Top(500, 100, 100, 100);
    SetFocus(focus);
    Settle();
    UiScript script(m_session);
    script.Wheel(other, 10, 20, 1).Wheel(other, 10, 20, -2).Run();
    std::vector<Logged> wheels = Of(focus, {WM_MOUSEWHEEL});
    ASSERT_EQ(wheels.size(), 2u);
    // One notch is 120 (WHEEL_DELTA) and the sign gives the direction, so 1 becomes 120 and -2
    // becomes -240 in a single message.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), 120);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), -240);
    // Wheel messages carry screen coordinates, unlike moves and presses: 500 + 10 and 100 + 20.
    EXPECT_EQ(wheels[0].lParam, MAKELPARAM(510, 120)) << "the screen point";
    EXPECT_EQ(Of(top, {WM_MOUSEWHEEL}).size(), 2u) << "the default procedure passes it up";
    EXPECT_TRUE(Of(other, {WM_MOUSEWHEEL}).empty());
}

// Order in which the two mouse hooks ran: 1 stands for SwallowPresses, 2 for CountMouse. It
// outlives a test, so it is cleared before use.
std::vector<int> g_hookCalls;
// A nonzero answer drops the message before it reaches the window, and returning without
// CallNextHookEx also keeps it from the older hooks. Other messages go on down the chain; the null
// handle is enough for that.
LRESULT SwallowPresses(int code, WPARAM wParam, LPARAM lParam) {
    g_hookCalls.push_back(1);
    if (code == HC_ACTION && wParam == WM_LBUTTONDOWN) {
        return 1;
    }
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}
LRESULT CountMouse(int code, WPARAM wParam, LPARAM lParam) {
    g_hookCalls.push_back(2);
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}
// For a keyboard hook wParam is the virtual key, so this drops X on the way down and on the way
// up. Without its key-down there is nothing to translate, so X gives no character.
LRESULT SwallowX(int code, WPARAM wParam, LPARAM lParam) {
    return wParam == 'X' ? 1 : CallNextHookEx(HHOOK(), code, wParam, lParam);
}
// This hook gets a pointer to the fetched MSG itself, so what it writes there is what the caller
// dispatches.
LRESULT RenumberPosts(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (message->message == WM_USER + 7) {
        message->wParam = 99;
    }
    return CallNextHookEx(HHOOK(), code, wParam, lParam);
}
// Starts at -1 because MSGF_DIALOGBOX is 0; a start value of 0 would look as if the hook had run.
int g_filterCode = -1;
LRESULT Filter(int code, WPARAM, LPARAM) {
    g_filterCode = code;
    return 1;
}

TEST_F(InputTest, ThreadHooksRunNewestFirstAndSwallowWhatTheyAnswerFor) {
    HWND window = Top(100, 100, 200, 150);
    SetFocus(window);
    Settle();
    // The order of these two calls matters: the hook installed last runs first, so SwallowPresses
    // sits in front of CountMouse.
    HHOOK counting = SetWindowsHookExW(WH_MOUSE, CountMouse, nullptr, GetCurrentThreadId());
    HHOOK swallowing = SetWindowsHookExW(WH_MOUSE, SwallowPresses, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(counting);
    ASSERT_TRUE(swallowing);
    g_hookCalls.clear();
    UiScript script(m_session);
    script.Click(window, 10, 10).Run();
    // The hook answers for the press alone, so the release still arrives.
    EXPECT_EQ(Log().Messages(window, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}));
    // The first two entries belong to one mouse message that is not the press: for a press
    // SwallowPresses answers itself and CountMouse would not follow it.
    ASSERT_GE(g_hookCalls.size(), 2u);
    EXPECT_EQ(g_hookCalls[0], 1) << "the newest first";
    EXPECT_EQ(g_hookCalls[1], 2) << "it calls the next";
    EXPECT_TRUE(UnhookWindowsHookEx(swallowing));
    // A hook can be removed once; after that its handle is stale and the call fails with an error
    // code.
    EXPECT_FALSE(UnhookWindowsHookEx(swallowing));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    Log().Clear();
    UiScript again(m_session);
    again.Click(window, 10, 10).Run();
    EXPECT_EQ(Log().Messages(window, {WM_LBUTTONDOWN}), (std::vector<UINT>{WM_LBUTTONDOWN}));
    UnhookWindowsHookEx(counting);

    HHOOK keys = SetWindowsHookExW(WH_KEYBOARD, SwallowX, nullptr, GetCurrentThreadId());
    HHOOK posts = SetWindowsHookExW(WH_GETMESSAGE, RenumberPosts, nullptr, GetCurrentThreadId());
    Log().Clear();
    // Posted with wParam 1 and fetched while the script below runs; RenumberPosts turns it into 99
    // on the way out of the queue.
    PostMessageW(window, WM_USER + 7, 1, 0);
    UiScript typed(m_session);
    typed.Key('X').Key('Y').Run();
    EXPECT_EQ(Log().Messages(window, {WM_CHAR}), (std::vector<UINT>{WM_CHAR})) << "only Y";
    std::vector<Logged> posted = Of(window, {WM_USER + 7});
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 99u);
    UnhookWindowsHookEx(keys);
    UnhookWindowsHookEx(posts);

    HHOOK filter = SetWindowsHookExW(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId());
    MSG message{window, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // A message-filter hook runs when a loop offers it a message through CallMsgFilterW. The
    // result is TRUE if the hook took the message, and FALSE once no hook is left, as the last
    // call shows.
    EXPECT_TRUE(CallMsgFilterW(&message, MSGF_DIALOGBOX));
    EXPECT_EQ(g_filterCode, MSGF_DIALOGBOX);
    UnhookWindowsHookEx(filter);
    EXPECT_FALSE(CallMsgFilterW(&message, MSGF_DIALOGBOX));

    // Thread id 0 asks for a hook on all threads, which is refused. A kind of hook that is not
    // offered, such as WH_CBT, fails with a different error.
    EXPECT_FALSE(SetWindowsHookExW(WH_MOUSE, CountMouse, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << "no global hooks";
    EXPECT_FALSE(SetWindowsHookExW(WH_CBT, CountMouse, nullptr, GetCurrentThreadId()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_FILTER);
}

// What the call-window hook saw: message, whether this thread sent it, and whether the window's
// procedure had seen it already.
struct SeenSend {
    UINT message;
    WPARAM fromThisThread;
    size_t loggedBefore;
};
std::vector<SeenSend> g_sends;
HWND g_watched;
// Passes the call on first and returns that answer unchanged, so watching alters nothing. The
// filter lets through messages from WM_USER up for the watched window, which would include the
// posted WM_USER + 3 if the hook were called for it.
LRESULT WatchSends(int code, WPARAM wParam, LPARAM lParam) {
    const LRESULT next = CallNextHookEx(HHOOK(), code, wParam, lParam);
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && record->hwnd == g_watched && record->message >= WM_USER) {
        g_sends.push_back({record->message, wParam, Log().Messages(g_watched, {WM_USER + 1, WM_USER + 2}).size()});
    }
    return next;
}

TEST_F(InputTest, CallWindowHooksSeeSentMessagesBeforeTheProcedureButNotPostedOnes) {
    g_watched = Top(100, 100, 200, 150);
    Settle();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchSends, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    g_sends.clear();
    Log().Clear();
    // A send within one thread calls the procedure directly, so both hook and procedure have run
    // when this returns.
    SendMessageW(g_watched, WM_USER + 1, 0, 0);
    PostMessageW(g_watched, WM_USER + 3, 0, 0);
    // From another thread: the hook runs here, on the window's thread, when the send is served.
    std::atomic<bool> done{false};
    // SendMessageW blocks the sender until this thread has handled the message, so done cannot
    // become true before the loop below pumps.
    std::thread sender([&] {
        SendMessageW(g_watched, WM_USER + 2, 0, 0);
        done = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MSG message{};
    while (!done && std::chrono::steady_clock::now() < limit) {
        // PeekMessageW also serves sends from other threads, even when it returns no message. The
        // join must come after this loop, or each thread would wait for the other.
        while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    ASSERT_EQ(g_sends.size(), 2u) << "the posted message is not a sent one";
    EXPECT_EQ(g_sends[0].message, WM_USER + 1u);
    EXPECT_NE(g_sends[0].fromThisThread, 0u);
    EXPECT_EQ(g_sends[0].loggedBefore, 0u) << "before the procedure";
    EXPECT_EQ(g_sends[1].message, WM_USER + 2u);
    EXPECT_EQ(g_sends[1].fromThisThread, 0u);
    // One message, WM_USER + 1, was logged by then. Had the procedure run before the hook, this
    // would be 2.
    EXPECT_EQ(g_sends[1].loggedBefore, 1u);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    SendMessageW(g_watched, WM_USER + 1, 0, 0);
    EXPECT_EQ(g_sends.size(), 2u);
}

TEST_F(InputTest, MouseLeaveComesOnceAndHoverAfterItsTime) {
    HWND window = Top(100, 100, 100, 100);
    HWND other = Top(300, 100, 100, 100);
    Settle();
    // A request is good for one hover and one leave; after that the window must ask again.
    auto track = [&](DWORD flags) {
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), flags, window, HOVER_DEFAULT};
        EXPECT_TRUE(TrackMouseEvent(&request));
    };
    UiScript script(m_session);
    // Shows the default hover time to the millisecond: nothing after 399, the hover after one
    // more. The later moves go out of the window twice, but the second exit finds no request
    // pending and brings no leave.
    script.MoveTo(window, 10, 10)
        .Call([&] { track(TME_LEAVE | TME_HOVER); })
        .Advance(399)
        .Call([&] { EXPECT_TRUE(Log().Messages(window, {WM_MOUSEHOVER}).empty()); })
        .Advance(1)
        .MoveTo(window, 20, 20)
        .MoveTo(other, 10, 10)
        .MoveTo(other, 20, 20)
        .MoveTo(window, 5, 5)
        .MoveTo(other, 5, 5)
        .Run();
    EXPECT_EQ(Log().Messages(window, {WM_MOUSEHOVER, WM_MOUSELEAVE}),
              (std::vector<UINT>{WM_MOUSEHOVER, WM_MOUSELEAVE}));

    // Asking while the pointer is elsewhere: the leave comes at once.
    Log().Clear();
    // The script left the pointer over the other window, so there is no exit still to wait for.
    track(TME_LEAVE);
    UiTestSession::Pump();
    EXPECT_EQ(Log().Messages(window, {WM_MOUSELEAVE}), (std::vector<UINT>{WM_MOUSELEAVE}));
}

// BOOL is an int, so -1 can mark that DragDetect has not returned yet, apart from TRUE and FALSE.
BOOL g_dragged = -1;
LRESULT DragOnPress(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // lParam holds client coordinates but DragDetect wants a screen point, so a press at 10,
        // 10 becomes 110, 110.
        ClientToScreen(window, &point);
        // Blocks inside the handling of the press and runs a message loop of its own; the script's
        // remaining steps must reach that loop for it to end.
        g_dragged = DragDetect(window, point);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(InputTest, DragDetectRunsItsLoopUntilThePointerLeavesTheDragBox) {
    ASSERT_TRUE(
        UiTest::RegisterTestClass(u"DragWindow", DragOnPress, HBRUSH(GetSysColorBrush(COLOR_WINDOW))));
    HWND window = CreateWindowExW(0, u"DragWindow", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, HWND(),
                                  HMENU(), nullptr, nullptr);
    std::vector<std::u16string> loops;
    UiScript script(m_session);
    // The move to 13, 13 is 3 pixels off and stays in the drag box, so the loop is still running
    // when its name is read. The move to 20, 10 is 10 pixels off and ends it with TRUE.
    script.Press(window, 10, 10)
        .MoveTo(window, 13, 13)
        .Call([&] { loops = CurrentUiLoops(); })
        .MoveTo(window, 20, 10)
        .Release(window, 20, 10)
        .Run();
    EXPECT_EQ(g_dragged, TRUE);
    // The outermost loop comes first: DragDetect runs nested in the script's own loop.
    EXPECT_EQ(loops, (std::vector<std::u16string>{u"UiScript::Run", u"DragDetect"}));
    UiScript still(m_session);
    // Here the button comes up inside the box, which ends the loop with FALSE. The value was TRUE
    // before, so FALSE shows that DragDetect answered a second time.
    still.Press(window, 10, 10).MoveTo(window, 13, 13).Release(window, 13, 13).Run();
    EXPECT_EQ(g_dragged, FALSE);
    // DragDetect holds the capture while it waits and must give it back on this way out too.
    EXPECT_FALSE(GetCapture());
    DestroyWindow(window);
}

} // namespace
