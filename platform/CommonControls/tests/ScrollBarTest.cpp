// Scroll bars: the kept position, the tracking loop of a press on a frame bar's arrow and on a
// control, and the thread's hooks seeing the loop's messages.
#include "ControlsTest.h"

#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Hooks.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"

#include <algorithm>

using namespace Velmora;
using ControlsTest::Notes;
using ControlsTest::Template;

namespace {

class ScrollBarTest : public ControlsTest::ControlsFixture {};

// The window procedure has no access to the test's locals, so it reports through this list. It
// outlives a single test, which is why a test clears it before it counts.
std::vector<WORD>& Codes() {
    static std::vector<WORD> codes;
    return codes;
}

std::vector<WPARAM>& Commands() {
    static std::vector<WPARAM> commands;
    return commands;
}

// WM_SYSCOMMAND is noted but still passed on, because the default procedure starts the bar's
// tracking from it. WM_VSCROLL ends here and moves nothing, so the scroll position stays where the
// test put it however many codes arrive.
LRESULT ScrolledProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND) {
        Commands().push_back(wParam);
    }
    if (message == WM_VSCROLL) {
        Codes().push_back(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND ScrolledWindow() {
    // A class name can be registered once in a process, and more than one test calls this
    // function. The static runs the registration on the first call and keeps its result for the
    // later ones.
    static bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ScrolledProcedure;
        windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        windowClass.lpszClassName = u"ScrollBarTestWindow";
        return RegisterClassExW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return CreateWindowExW(0, u"ScrollBarTestWindow", u"", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE,
                           100, 100, 200, 150, HWND(), HMENU(), nullptr, nullptr);
}

struct Seen {
    std::vector<UINT> messages; // what WH_GETMESSAGE saw while the bar's loop ran
};
Seen g_seen;
HHOOK g_hook{};

LRESULT GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    // The hook sees whatever the thread fetches, also from the script's ordinary pumping. The list
    // of running loops narrows the record to messages fetched while the scroll bar's own loop is
    // active.
    const auto loops = CurrentUiLoops();
    if (code == HC_ACTION && std::find(loops.begin(), loops.end(), u"scroll bar") != loops.end()) {
        g_seen.messages.push_back(reinterpret_cast<const MSG*>(lParam)->message);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(ScrollBarTest, SetScrollInfoKeepsThePositionWithinTheLastPage) {
    HWND window = ScrolledWindow();
    Template dialogTemplate(WS_POPUP, 0, 0, 100, 60);
    dialogTemplate.Control(u"ScrollBar", 100, SBS_VERT, 5, 5, 10, 50);
    HWND dialog = Modeless(dialogTemplate);
    struct Case {
        HWND window;
        int bar;
    };
    // The same checks run against a bar in a window's frame and a bar that is a control, since
    // both have to keep positions by the same rule.
    for (const Case& c : {Case{window, SB_VERT}, Case{GetDlgItem(dialog, 100), SB_CTL}}) {
        // The last page of 0 to 999 with a page of 100 starts at 999 - 100 + 1 = 900. The asked
        // position of 950 lies beyond that and is cut to 900, which is also what SetScrollInfo
        // returns.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 950, 0};
        EXPECT_EQ(SetScrollInfo(c.window, c.bar, &info, TRUE), 900);
        SCROLLINFO read{sizeof read, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(c.window, c.bar, &read));
        EXPECT_EQ(read.nPos, 900);
        EXPECT_EQ(read.nPage, 100u);
        EXPECT_EQ(read.nMax, 999);
        // The range holds 1000 positions, so a page of 5000 is cut to 1000. The last page then
        // starts at 999 - 1000 + 1 = 0, and the kept position falls from 900 to 0 although SIF_POS
        // is not given.
        SCROLLINFO wide{sizeof wide, SIF_PAGE, 0, 0, 5000, 0, 0};
        EXPECT_EQ(SetScrollInfo(c.window, c.bar, &wide, FALSE), 0); // the page is cut to the range
        // SetScrollPos returns the position before the call, here 0. The read after it shows that
        // -5 was raised to the range's minimum.
        EXPECT_EQ(SetScrollPos(c.window, c.bar, -5, FALSE), 0);
        EXPECT_EQ(GetScrollPos(c.window, c.bar), 0);
    }
    DestroyWindow(dialog);
    DestroyWindow(window);
}

TEST_F(ScrollBarTest, AClickOnTheDownArrowScrollsALineAndEndsWithTheLoopsMessagesHooked) {
    HWND window = ScrolledWindow();
    ASSERT_TRUE(window);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 0, 0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    // Creating the window and setting the bar may already have left entries, so the records are
    // emptied just before the hook goes in.
    Codes().clear();
    Commands().clear();
    g_seen = {};
    // A hook on a thread of the same process needs no module handle, hence the null.
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_hook);
    RECT client{};
    GetClientRect(window, &client);
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    UiScript script(m_session);
    // The frame bar lies outside the client area, so x is past client.right. Half an arrow to the
    // right and half an arrow up from the bottom is the middle of the down arrow.
    script.Click(window, client.right + arrow / 2, client.bottom - arrow / 2).Run();
    // Removed before the second part, so g_seen describes the single click alone.
    UnhookWindowsHookEx(g_hook);
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
    EXPECT_EQ(Commands(), std::vector<WPARAM>{0xF077}); // SC_VSCROLL + HTVSCROLL
    // The button's release has to be fetched through the normal message path for a WH_GETMESSAGE
    // hook to see it. A loop that read the input in some private way would end the scroll but fail
    // here.
    EXPECT_NE(std::find(g_seen.messages.begin(), g_seen.messages.end(), WM_LBUTTONUP), g_seen.messages.end());
    // The loop takes the mouse while it tracks; a capture left behind would send later clicks to
    // this window.
    EXPECT_EQ(GetCapture(), HWND());

    // Held for the repeat time, the arrow repeats on the clock.
    Codes().clear();
    UiScript held(m_session);
    held.Advance(1000) // no double click of the arrow
        .Press(window, client.right + arrow / 2, client.bottom - arrow / 2)
        .Advance(400)
        .Advance(50)
        .Release(window, client.right + arrow / 2, client.bottom - arrow / 2)
        .Run();
    // One line comes from the press itself and two from the 450 ms it is held: a first, longer
    // wait and then a short repeat. The release adds the closing SB_ENDSCROLL.
    EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
    DestroyWindow(window);
}

TEST_F(ScrollBarTest, AControlsShaftPagesAndItsThumbTracks) {
    Template dialogTemplate(WS_POPUP, 0, 0, 100, 80);
    dialogTemplate.Control(u"ScrollBar", 100, SBS_VERT, 5, 5, 10, 70);
    HWND dialog = Modeless(dialogTemplate);
    HWND bar = GetDlgItem(dialog, 100);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    RECT client{};
    GetClientRect(bar, &client);
    const int arrow = client.right; // square arrows as wide as the bar
    UiScript script(m_session);
    // The click on the shaft asks for a page down, yet the next press still looks for the thumb at
    // the top. That works only as long as nobody answers the notice by moving the bar.
    script
        .Click(bar, 5, client.bottom - 30) // the shaft below the thumb
        .Press(bar, 5, arrow + 2)          // the thumb at the top
        .MoveTo(bar, 5, client.bottom / 2)
        .Release(bar, 5, client.bottom - arrow - 2) // dragged to the end
        .Run();
    // WM_VSCROLL's low word is the code, its high word the thumb's position.
    std::vector<WORD> codes;
    int position = -1;
    for (const auto& note : Notes()) {
        if (note.message == WM_VSCROLL) {
            codes.push_back(note.id);
            if (note.id == SB_THUMBPOSITION) {
                position = note.code;
            }
        }
    }
    // An assertion that stops the test, because the indexing below needs the entries. Five is the
    // least possible: page down, end, one or more thumb tracks, thumb position, end.
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(codes[0], SB_PAGEDOWN);
    EXPECT_EQ(codes[1], SB_ENDSCROLL);
    EXPECT_EQ(codes[2], SB_THUMBTRACK);
    // How many SB_THUMBTRACK codes a drag gives depends on the moves, so the closing pair is
    // counted from the back.
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    // With a range of 0 to 99 and a page of 10, the last page starts at 99 - 10 + 1 = 90, so a
    // thumb dragged to the bottom reports 90 and not 99.
    EXPECT_EQ(position, 90); // the last page's first position
    DestroyWindow(dialog);
}

} // namespace
