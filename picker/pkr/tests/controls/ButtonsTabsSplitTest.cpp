// The image buttons, the category tab strip and the split pane on the scripted driver: every state's
// frame with and without a strip, auto-repeat on the clock, a press released outside, a disabled
// button, the back button's history drop-down, the cycle button; the tabs' widths when they fit and
// when squeezed, their edges, a second click, unknown names, no window without a height, a strip
// wider than any monitor; the splitter's limits, a lone pane, a locked bar, frames and the bar's
// look. Pictures of each.
#include "PkrButtonsPage.h"
#include "controls/PKRColorScheme.h"
#include "controls/PKRFlatButton.h"
#include "controls/PKRResourceScope.h"
#include "controls/UICategoryList.h"
#include "sources/PKRNavHistory.h"

#include "MessageLogWindow.h"
#include "ScrollTestSupport.h"

#include "TBaseU/TImage.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using Heard = PkrControlsTest::LoggedMessage;
using PkrScrollTest::SchemeColour;

// A strip of `frames` frames of 40 x 20, frame i filled with the colour FrameColour(i).
COLORREF FrameColour(int frame) {
    // Stays within a byte per channel for the longest strip used here: frame 11 of 12 gives
    // RGB(119, 123, 145). Neighbouring frames differ in all three channels, so one pixel is enough
    // to tell which frame was drawn.
    return RGB(20 + frame * 9, 200 - frame * 7, 90 + frame * 5);
}

std::unique_ptr<TImage> MakeStrip(int frames) {
    auto strip = std::make_unique<TImage>();
    strip->Create(40, 20 * frames, 24);
    HDC dc = strip->GetDC();
    for (int frame = 0; frame < frames; ++frame) {
        HBRUSH brush = CreateSolidBrush(FrameColour(frame));
        // FillRect leaves out the bottom row of the rectangle, so frame i covers rows 20 * i to 20
        // * i + 19 and the frames neither overlap nor leave gaps.
        const RECT rect{0, frame * 20, 40, frame * 20 + 20};
        FillRect(dc, &rect, brush);
        DeleteObject(HGDIOBJ(brush));
    }
    return strip;
}

// Gives each test a 640 x 300 parent window that logs four kinds of message. The session is
// declared first and therefore destroyed last, after the resource scope and the parent's wrapper.
class PkrButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        // Just these messages are logged, which lets the tests compare the whole log with an exact
        // list.
        m_parent = PkrControlsTest::MakeMessageLogWindow({WM_COMMAND, PKRFlatButton::kPressMessage,
                                                          PKRFlatButton::kReleaseMessage,
                                                          UICategoryList::kSelectionMessage},
                                                         RECT{0, 0, 640, 300});
        m_parentWnd.Attach(m_parent);
    }
    void TearDown() override {
        // Detached first, so that m_parentWnd isn't left holding the handle of a destroyed window.
        m_parentWnd.Detach();
        DestroyWindow(m_parent);
    }
    // Pumps before reading, so posted messages are included, and swaps the log out, so each call
    // returns what came since the one before. Tests also call it just to start from an empty log.
    std::vector<Heard> Log() {
        UiTestSession::Pump();
        std::vector<Heard> heard;
        heard.swap(PkrControlsTest::MessageLog());
        return heard;
    }
    // The expected wParam is 0, not the number handed to Create. A parent can tell its buttons
    // apart by the window handle in lParam.
    static Heard Click(HWND button) { return Heard{WM_COMMAND, 0, static_cast<LPARAM>(button.Value())}; }
    // Forces a repaint before reading, otherwise the pixel could still show the state before the
    // last change.
    static COLORREF Pixel(HWND window, int x, int y) {
        RedrawWindow(window, nullptr, HRGN(), RDW_INVALIDATE | RDW_UPDATENOW);
        return PkrScrollTest::PixelOf(window, x, y, false);
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    HWND m_parent{};
    CWnd m_parentWnd;
};

TEST_F(PkrButtonsTest, StatesShowTheirFramesOrTheirFaces) {
    PKRFlatButton strip;
    ASSERT_TRUE(strip.Create(RECT{10, 10, 50, 30}, &m_parentWnd, 1));
    const std::unique_ptr<TImage> picture = MakeStrip(6);
    ASSERT_TRUE(strip.SetStripImage(picture.get()));
    // Normal, hover, pushed, checked, pushed while checked, disabled from the top.
    struct Case {
        int state;
        int frame;
    };
    // State numbers don't follow the order of the frames: state 1 is frame 3 (checked), state 2 is
    // frame 5 (disabled) and state 3 is frame 2 (pushed). States 1 and 6 share frame 3, so
    // hovering over a checked button changes nothing to see.
    for (const Case& each :
         {Case{0, 0}, Case{1, 3}, Case{2, 5}, Case{3, 2}, Case{4, 4}, Case{5, 1}, Case{6, 3}}) {
        EXPECT_EQ(PKRFlatButton::FrameOfState(each.state), each.frame) << each.state;
    }
    const HWND button = strip.GetSafeHwnd();
    std::vector<COLORREF> seen;
    const auto keep = [&] { seen.push_back(Pixel(button, 20, 10)); };
    // The steps are queued here and carried out by Run, and each Call samples the button between
    // two inputs. The pointer goes to the parent after SetChecked because it would otherwise still
    // hover. The last sample is taken with the pointer over the button, so disabled must win over
    // hover.
    UiScript script(m_session);
    script.Call(keep)
        .MoveTo(button, 20, 10)
        .Call(keep)
        .Press(button, 20, 10)
        .Call(keep)
        .Release(button, 20, 10)
        .Call([&] { strip.SetChecked(true); })
        .MoveTo(m_parent, 300, 200)
        .Call(keep)
        .MoveTo(button, 21, 10)
        .Call(keep)
        .Press(button, 21, 10)
        .Call(keep)
        .Release(button, 21, 10)
        .Call([&] { strip.EnableButton(false); })
        .Call(keep);
    script.Run();
    EXPECT_EQ(seen, (std::vector<COLORREF>{FrameColour(0), FrameColour(1), FrameColour(2), FrameColour(3),
                                           FrameColour(3), FrameColour(4), FrameColour(5)}))
        << "normal, hover, pushed, checked, hover while checked, pushed while checked, disabled";
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_button_strip.png");

    // Without a strip: the Tolvane face, inner edge and edge of the state.
    PKRFlatButton face;
    ASSERT_TRUE(face.Create(RECT{60, 10, 140, 34}, &m_parentWnd, 2));
    const HWND plain = face.GetSafeHwnd();
    // Lists face, inner edge and outer edge in the order in which look samples them: the middle of
    // the button, its second row and its top row.
    const auto colours = [](const char16_t* suffix) {
        const std::u16string s(suffix);
        return std::vector<COLORREF>{SchemeColour((u"CR_UITolvaneBtnFaceColor" + s).c_str()),
                                     SchemeColour((u"CR_UITolvaneBtnInEdgeColor" + s).c_str()),
                                     SchemeColour((u"CR_UITolvaneBtnEdgeColor" + s).c_str())};
    };
    const auto look = [&] {
        return std::vector<COLORREF>{Pixel(plain, 40, 12), Pixel(plain, 40, 1), Pixel(plain, 40, 0)};
    };
    EXPECT_EQ(look(), colours(u"_NORMAL"));
    // Two clicks, one for each release in the script above. SetChecked and EnableButton must not
    // send any of their own.
    EXPECT_EQ(Log(), (std::vector<Heard>{Click(button), Click(button)}));
    face.EnableButton(false);
    EXPECT_EQ(look(), colours(u"_DISABLE"));
    UiScript ignored(m_session);
    ignored.Click(plain, 40, 12);
    ignored.Run();
    EXPECT_TRUE(Log().empty()) << "a disabled button ignores the mouse";
    face.EnableButton(true);
    // The script's pointer was last over this button, yet enabling returns it to normal. The move
    // below is what brings the hover look.
    EXPECT_EQ(face.GetState(), PKRFlatButton::kNormal);
    std::vector<std::vector<COLORREF>> looks;
    UiScript hover(m_session);
    hover.MoveTo(plain, 40, 12)
        .Call([&] { looks.push_back(look()); })
        .Press(plain, 40, 12)
        .Call([&] { looks.push_back(look()); })
        .Release(plain, 40, 12);
    hover.Run();
    EXPECT_EQ(looks, (std::vector<std::vector<COLORREF>>{colours(u"_OVER"), colours(u"_PUSHED")}));
    EXPECT_EQ(Log(), (std::vector<Heard>{Click(plain)}));
}

TEST_F(PkrButtonsTest, RepeatsOnTheClockAndReleasesOutside) {
    PKRFlatButton button;
    ASSERT_TRUE(button.Create(RECT{10, 10, 90, 34}, &m_parentWnd, 1));
    button.SetAutoRepeat(true);
    const HWND window = button.GetSafeHwnd();
    std::vector<size_t> counts;
    // Reads the length of the log without emptying it, so the counts add up over the whole press.
    const auto count = [&] { counts.push_back(PkrControlsTest::MessageLog().size()); };
    // Drops anything logged while the button was set up, so that counting starts at 0.
    Log();
    // With the press at 0 ms the samples fall at 499, 500, 699, 700 and 900 ms. Sampling 1 ms
    // before and right at the first two repeats pins down both the 500 ms delay and the 200 ms
    // period.
    UiScript script(m_session);
    script.Press(window, 40, 12)
        .Advance(499)
        .Call(count)
        .Advance(1)
        .Call(count)
        .Advance(199)
        .Call(count)
        .Advance(1)
        .Call(count)
        .Advance(200)
        .Call(count)
        .Release(window, 40, 12);
    script.Run();
    EXPECT_EQ(counts, (std::vector<size_t>{0, 1, 1, 2, 3})) << "at 500 ms, then every 200";
    const std::vector<Heard> heard = Log();
    EXPECT_EQ(heard.size(), 4u) << "one more on release";
    for (const Heard& each : heard) {
        EXPECT_EQ(each, Click(window));
    }

    // Pressed, left and released outside: no click, but 3025 when asked for.
    button.SetAutoRepeat(false);
    button.SetPressNotify(true);
    UiScript outside(m_session);
    // The second on the clock separates this press from the release before it by more than a
    // double click's time. The button is 24 high, so y 80 is well below it, and it still has to
    // hear the release there.
    outside.Advance(1000).Press(window, 40, 12).MoveTo(window, 40, 80).Release(window, 40, 80);
    outside.Run();
    // Both messages arrive without a WM_COMMAND between them. The release names its button in
    // wParam, whereas the press carries 0.
    EXPECT_EQ(Log(),
              (std::vector<Heard>{{PKRFlatButton::kPressMessage, 0, 0},
                                  {PKRFlatButton::kReleaseMessage, static_cast<WPARAM>(window.Value()), 0}}));
}

TEST_F(PkrButtonsTest, TheBackButtonsDropDownAndTheCycleButton) {
    PKRNavHistory history;
    // Adds Folder B to Folder N. The last one added is the current place, so 12 lie behind it, and
    // the list offers the nearest nine, from Folder M back to Folder E.
    for (int i = 1; i <= 13; ++i) {
        const std::u16string url = u"file:///C:/" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"/";
        history.Add(url.c_str(), (u"Folder " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str());
    }
    PKRNavButton back(PKRNavButton::kBack);
    ASSERT_TRUE(back.Create(RECT{10, 10, 70, 32}, &m_parentWnd, 1));
    back.SetHistorySource(&history);
    const std::vector<std::u16string> entries = back.DropDownEntries();
    ASSERT_EQ(entries.size(), 9u) << "the 9 nearest of 12";
    EXPECT_EQ(entries.front(), u"Folder M") << "nearest first";
    const HWND window = back.GetSafeHwnd();
    int menuWidth = 0;
    UiScript script(m_session);
    // The button is 60 wide: x 54 hits its drop-down part, while the later click at x 20 misses
    // it.
    script.Press(window, 54, 10)
        .Call([&] {
            // The script keeps running while the menu is open, which is why the menu can be looked
            // up by its class here. A failed ASSERT in this lambda leaves just the lambda;
            // menuWidth then stays 0 and the check after Run fails.
            const HWND menu = FindWindowW(u"fpmMenuClass", nullptr);
            ASSERT_TRUE(menu);
            RECT rect{};
            GetWindowRect(menu, &rect);
            menuWidth = rect.right - rect.left;
            PkrScrollTest::CompareSnapshot(m_session, HWND(), u"pkr_back_dropdown.png");
        })
        .Key(VK_DOWN)
        .Key(VK_DOWN)
        .Key(VK_DOWN)
        .Key(VK_RETURN)
        .Release(window, 54, 10);
    script.Run();
    EXPECT_GE(menuWidth, 180);
    EXPECT_EQ(back.GetSelectedEntry(), 3);
    // Choosing from the menu sends the same single WM_COMMAND as a plain click. The receiver has
    // to ask GetSelectedEntry to know which it was.
    EXPECT_EQ(Log(), (std::vector<Heard>{Click(window)}));
    UiScript beside(m_session);
    beside.Advance(1000).Click(window, 20, 10);
    beside.Run();
    // The earlier choice of 3 must not survive this click, or a plain step back would jump to an
    // old entry.
    EXPECT_EQ(back.GetSelectedEntry(), -1) << "beside the drop-down part";
    EXPECT_EQ(Log(), (std::vector<Heard>{Click(window)}));

    PKRCycleButton cycle(3);
    ASSERT_TRUE(cycle.Create(RECT{100, 10, 140, 30}, &m_parentWnd, 2));
    // Three values with four states each need 12 frames.
    const std::unique_ptr<TImage> picture = MakeStrip(12);
    ASSERT_TRUE(cycle.SetStripImage(picture.get()));
    const HWND cycling = cycle.GetSafeHwnd();
    std::vector<int> values;
    UiScript steps(m_session);
    for (int i = 0; i < 3; ++i) {
        // The pause of a second keeps the clicks apart, so they count as single clicks and not as
        // double ones.
        steps.Advance(1000).Click(cycling, 20, 10).Call([&] { values.push_back(cycle.GetValue()); });
    }
    // Takes the pointer off the button; the pixel read below has to show the normal state, not
    // hover.
    steps.MoveTo(m_parent, 400, 200);
    steps.Run();
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0})) << "at 0 again";
    cycle.SetValue(2);
    // Value 2 starts at frame 8, and hovering adds 1, giving frame 9. The last frame this value
    // can use is 11, the end of the strip.
    EXPECT_EQ(Pixel(cycling, 10, 10), FrameColour(4 * 2)) << "frame 4v + state";
    UiScript hovered(m_session);
    hovered.MoveTo(cycling, 10, 10).Call([&] { EXPECT_EQ(Pixel(cycling, 10, 10), FrameColour(4 * 2 + 1)); });
    hovered.Run();
}

TEST_F(PkrButtonsTest, TabsFitThenShareThenEqualAndTheirEdges) {
    UICategoryList none;
    EXPECT_FALSE(none.Create(RECT{0, 0, 300, 0}, 0, &m_parentWnd, 5)) << "height 0 makes no window";
    EXPECT_EQ(none.GetSafeHwnd(), HWND());

    UICategoryList strip;
    ASSERT_TRUE(strip.Create(RECT{0, 0, 600, 24}, 24, &m_parentWnd, 5));
    strip.AddCategory(10017, u"EXPLORER", 154);
    strip.AddCategory(10020, u"SERVER", 156);
    strip.AddCategory(10025, u"VIDEO", 157);
    // The tab was added as SERVER, so names are matched without regard to case.
    ASSERT_TRUE(strip.SelectByName(u"server"));
    // m_target is where a tab is going and m_rect is where it stands now. Reading the targets lets
    // the layout be checked at once, without waiting for the tabs to glide there.
    const auto targets = [&] {
        std::vector<RECT> rects;
        for (const auto& entry : strip.GetEntries()) {
            rects.push_back(entry->m_target);
        }
        return rects;
    };
    // Calls the tick handler directly instead of moving the clock, then paints, so that pixels and
    // pictures are taken with the tabs at rest.
    const auto settle = [&] {
        for (int tick = 0; tick < 40; ++tick) {
            strip.OnTick();
        }
        UpdateWindow(strip.GetSafeHwnd());
    };
    std::vector<RECT> fitted = targets();
    int x = 4;
    for (size_t i = 0; i < fitted.size(); ++i) {
        const auto& entry = *std::next(strip.GetEntries().begin(), static_cast<long>(i));
        EXPECT_EQ(fitted[i].left, x) << "natural widths from x 4";
        EXPECT_EQ(fitted[i].right - fitted[i].left, entry->m_naturalWidth);
        x = fitted[i].right;
    }
    settle();
    const HWND window = strip.GetSafeHwnd();
    // The two lowest rows of the 24 high strip are sampled near its right end, where the edge must
    // go on beyond the tabs.
    EXPECT_EQ(PkrScrollTest::PixelOf(window, 590, 22, false), SchemeColour(u"CR_TAB_SELECT_EDGE_COLOR"));
    EXPECT_EQ(PkrScrollTest::PixelOf(window, 590, 23, false), SchemeColour(u"CR_TAB_SELECT_EDGE_COLOR2"));
    PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_tabs_fitted.png");

    // Narrower: the unselected share the rest (and lose their texts), then all are equal.
    const int server = (*std::next(strip.GetEntries().begin(), 1))->m_naturalWidth;
    // 8 is the margin of 4 on both sides. With the selected tab at its natural width, 60 is left
    // for the two others, 30 apiece.
    const int width = server + 8 + 60;
    strip.MoveWindow(RECT{0, 0, width, 24});
    std::vector<RECT> squeezed = targets();
    EXPECT_EQ(squeezed[1].right - squeezed[1].left, server);
    EXPECT_EQ(squeezed[0].right - squeezed[0].left, 30);
    EXPECT_EQ(squeezed[2].right - squeezed[2].left, 30);
    settle();
    PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_tabs_squeezed.png");
    // 98 less the margins of 8 leaves 90, or 30 for each of the three tabs. Here the selected tab
    // has to give up its natural width as well.
    strip.MoveWindow(RECT{0, 0, 98, 24});
    for (const RECT& rect : targets()) {
        EXPECT_EQ(rect.right - rect.left, 30) << "all equal";
    }

    // Wider again: the tabs glide to their places on timer 3333, which the clock's Advance drives.
    strip.MoveWindow(RECT{0, 0, 600, 24});
    // True once every tab stands on its target.
    const auto arrived = [&] {
        for (const auto& entry : strip.GetEntries()) {
            if (!EqualRect(&entry->m_rect, &entry->m_target)) {
                return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(arrived()) << "not yet in place";
    UiScript glide(m_session);
    // A single period of 33 ms must not finish the move, otherwise the tabs would jump instead of
    // glide.
    glide.Advance(33).Call([&] { EXPECT_FALSE(arrived()) << "one step on its way"; });
    for (int tick = 0; tick < 60; ++tick) {
        glide.Advance(33); // a timer's messages do not pile up: one a period
    }
    glide.Run();
    EXPECT_TRUE(arrived()) << "in place after the ticks";

    // A click on the selected tab sends 5049 again.
    settle();
    // Drops the messages of the steps before, so the log holds just what the two clicks send.
    Log();
    const RECT selected = (*std::next(strip.GetEntries().begin(), 1))->m_rect;
    UiScript script(m_session);
    script.Click(window, selected.left + 10, 10).Advance(1000).Click(window, selected.left + 10, 10);
    script.Run();
    const std::vector<Heard> heard = Log();
    // SERVER is selected already, so neither click changes the selection, and both are still
    // reported.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, UICategoryList::kSelectionMessage);
    EXPECT_EQ(heard[1].message, UICategoryList::kSelectionMessage);
    char16_t name[16] = {};
    ASSERT_TRUE(strip.GetCurrentName(name, 16));
    EXPECT_EQ(std::u16string(name), u"SERVER");
    // SERVER needs seven places with its terminator. A buffer of 6 is refused instead of being
    // filled with a shortened name.
    EXPECT_FALSE(strip.GetCurrentName(name, 6)) << "too short for the name";
    // An unknown name doesn't just fail: it also clears the selection there was, as the loop below
    // checks.
    EXPECT_FALSE(strip.SelectByName(u"NOTHING"));
    for (const auto& entry : strip.GetEntries()) {
        EXPECT_FALSE(entry->m_selected);
    }

    // Wider than any monitor: the picture grows and the strip is drawn to its edge.
    strip.MoveWindow(RECT{0, 0, 1500, 24});
    // Gives the strip a selection again, since the unknown name above left it without one.
    strip.SelectByName(u"VIDEO");
    settle();
    ASSERT_NE(strip.GetImage(), nullptr);
    // The picture may be larger than the window but not smaller, or the right end of the strip
    // would stay undrawn. The pixel at x 1495 confirms that drawing reaches that far.
    EXPECT_GE(strip.GetImage()->GetWidth(), 1500);
    EXPECT_EQ(PkrScrollTest::PixelOf(window, 1495, 22, false), SchemeColour(u"CR_TAB_SELECT_EDGE_COLOR"));
}

TEST_F(PkrButtonsTest, TheSplitterItsLimitsFramesAndBar) {
    // What the tests show of these places: [2] and [3] are the least sizes of the first and second
    // pane, [4] to [7] the margins left, top, bottom and right, [8] the width of the bar, [10]
    // locks it, and -1 in [1] means a lone pane.
    const int32_t metrics[13] = {52, 1, 185, 300, 0, 0, 0, 0, 6, 0, 0, 0, 1};
    UISplitPane pane;
    ASSERT_TRUE(pane.Create(RECT{0, 0, 640, 300}, &m_parentWnd, 1000));
    ASSERT_TRUE(pane.SetMetrics(metrics, 250));
    CWnd left;
    CWnd right;
    // Created with an empty rectangle, as the size and place come from Relayout.
    ASSERT_TRUE(left.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{}, &m_parentWnd, 11));
    ASSERT_TRUE(right.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{}, &m_parentWnd, 12));
    // After the pane's index come the distances to its left, top, right and bottom edge, then
    // whether a frame is drawn and in which colour. Stretching both ways makes the window fill
    // what these distances leave.
    pane.AddPane(&left, UISplitPane::kStretchRight | UISplitPane::kStretchDown, 0, 4, 24, 4, 4, true,
                 SchemeColour(u"CR_FRAME_BK"));
    pane.AddPane(&right, UISplitPane::kStretchRight | UISplitPane::kStretchDown, 1, 4, 4, 4, 4, true,
                 SchemeColour(u"CR_TAB_SELECT_EDGE_COLOR"));
    pane.Relayout();
    RECT placed{};
    // GetWindowRect gives screen coordinates. They can be compared with the pane's own numbers
    // because parent and pane both start at 0, 0.
    left.GetWindowRect(&placed);
    EXPECT_EQ(placed.left, 4);
    EXPECT_EQ(placed.top, 24);
    EXPECT_EQ(placed.right, 250 - 4);
    const HWND window = pane.GetSafeHwnd();
    UpdateWindow(window);
    const auto pixel = [&](int x, int y) { return PkrScrollTest::PixelOf(window, x, y, false); };
    // The bar at 250..256: a CR_FRAME_BK frame, CR_DIALOG_BASE inside it, CR_TAB_NORMAL between, dots.
    EXPECT_EQ(pixel(250, 50), SchemeColour(u"CR_FRAME_BK"));
    EXPECT_EQ(pixel(251, 50), SchemeColour(u"CR_DIALOG_BASE"));
    EXPECT_EQ(pixel(252, 50), SchemeColour(u"CR_TAB_NORMAL"));
    // Half-way down the 300 high bar, where the grip is drawn.
    EXPECT_EQ(pixel(253, 150), SchemeColour(u"CR_FRAME_BK")) << "a grip dot";
    EXPECT_EQ(pixel(600, 1), SchemeColour(u"CR_BASIC_WHITE"));
    // Cut corners: the frame's corner pixel is left, the one inside it taken.
    EXPECT_EQ(pixel(3, 23), SchemeColour(u"CR_BASIC_WHITE"));
    // The frame lies one pixel outside the window it surrounds: the window starts at 4, 24, so its
    // frame runs along x 3 and y 23.
    EXPECT_EQ(pixel(3, 40), SchemeColour(u"CR_FRAME_BK"));
    PkrScrollTest::CompareSnapshot(m_session, m_parent, u"pkr_split_pane.png");

    UiScript script(m_session);
    // x 252 is on the bar, which covers 250 to 255. Dragging to 20 stops at the first pane's least
    // size of 185. Dragging to 620 stops at 640 - 300 - 6 = 334, which leaves the second pane its
    // 300 and the bar its 6.
    script.Press(window, 252, 100)
        .MoveTo(window, 20, 100)
        .Call([&] { EXPECT_EQ(pane.GetPosition(), 185); })
        .MoveTo(window, 620, 100)
        .Call([&] { EXPECT_EQ(pane.GetPosition(), 640 - 306); })
        .Release(window, 620, 100);
    script.Run();
    EXPECT_FALSE(pane.IsDragging());

    int32_t locked[13];
    std::copy(std::begin(metrics), std::end(metrics), locked);
    // Place 10 set to 1 locks the bar. The rest is unchanged, so the position 300 below would be
    // free to move if it weren't for the lock.
    locked[10] = 1;
    pane.SetMetrics(locked, 300);
    UiScript still(m_session);
    still.Advance(1000).Press(window, 302, 100).MoveTo(window, 200, 100).Release(window, 200, 100);
    still.Run();
    EXPECT_EQ(pane.GetPosition(), 300) << "locked";

    // Every record in the first pane: the splitter goes to its maximum.
    pane.SetMetrics(metrics, 250);
    pane.RemovePane(&right);
    // 200 lies within the limits of 185 and 334 but isn't taken, because one pane has no records.
    // The call returns true all the same, so callers have to read the position back.
    EXPECT_TRUE(pane.MoveSplitter(200));
    EXPECT_EQ(pane.GetPosition(), 640 - 306);
    left.DestroyWindow();
    right.DestroyWindow();
}

TEST_F(PkrButtonsTest, AnchorsPlaceRecordsInTheirPanesAndALonePaneTakesAll) {
    // Beside each other, margins 5, 6, 7, 8 round both panes, the bar 6 wide at 300.
    const int32_t metrics[13] = {52, 1, 100, 100, 5, 6, 7, 8, 6, 0, 0, 0, 1};
    UISplitPane pane;
    ASSERT_TRUE(pane.Create(RECT{0, 0, 640, 300}, &m_parentWnd, 1000));
    ASSERT_TRUE(pane.SetMetrics(metrics, 300));
    // Null is refused, and the checks that follow show that the metrics and the position 300 set
    // before stay in force.
    EXPECT_FALSE(pane.SetMetrics(nullptr, 10));
    RECT first{};
    RECT second{};
    ASSERT_TRUE(pane.GetPaneRect(0, &first));
    ASSERT_TRUE(pane.GetPaneRect(1, &second));
    // Index 2 is out of range. The rectangle handed in must be left alone, since the values
    // checked next are those from the call for pane 0.
    EXPECT_FALSE(pane.GetPaneRect(2, &first));
    EXPECT_EQ(first.left, 5);
    EXPECT_EQ(first.top, 6);
    EXPECT_EQ(first.right, 300);
    EXPECT_EQ(first.bottom, 300 - 7);
    // The second pane starts where the bar ends, at 300 + 6. The left margin isn't added again
    // between the panes.
    EXPECT_EQ(second.left, 306);
    EXPECT_EQ(second.right, 640 - 8);
    CWnd right;
    CWnd centred;
    CWnd low;
    // These windows are created with real sizes, because aligned and centred records keep their
    // width and height and just move.
    ASSERT_TRUE(right.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 40, 20}, &m_parentWnd, 11));
    ASSERT_TRUE(
        centred.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 30}, &m_parentWnd, 12));
    ASSERT_TRUE(low.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 10}, &m_parentWnd, 13));
    // The distances are again left, top, right and bottom: this record keeps 2 from the top and 3
    // from the right edge of the first pane.
    pane.AddPane(&right, UISplitPane::kAlignRight, 0, 0, 2, 3, 0, false, 0);
    pane.AddPane(&centred, UISplitPane::kCentreHorizontally | UISplitPane::kCentreVertically, 1, 0, 0, 0, 0,
                 false, 0);
    pane.AddPane(&low, UISplitPane::kAlignBottom, 1, 4, 0, 0, 5, false, 0);
    pane.Relayout();
    const auto placed = [](CWnd& window) {
        RECT rect{};
        window.GetWindowRect(&rect);
        return rect;
    };
    EXPECT_EQ(placed(right).right, 300 - 3) << "aligned right in the first pane";
    EXPECT_EQ(placed(right).top, 6 + 2);
    EXPECT_EQ(placed(right).right - placed(right).left, 40) << "its width kept";
    // The second pane is 632 - 306 = 326 wide; less the window's 50 that leaves 276, and half of
    // it puts the left edge at 306 + 138 = 444.
    EXPECT_EQ(placed(centred).left, 306 + (640 - 8 - 306 - 50) / 2) << "centred in the second";
    // The pane is 287 high, and 287 - 30 = 257 is odd. Whole-number division gives 128, so the top
    // is 134 and the spare pixel falls below.
    EXPECT_EQ(placed(centred).top, 6 + (300 - 7 - 6 - 30) / 2);
    EXPECT_EQ(placed(low).bottom, 300 - 7 - 5) << "at the bottom";
    EXPECT_EQ(placed(low).left, 306 + 4);

    // Records all in one pane: the splitter stands at its maximum.
    pane.RemovePane(&right);
    // This time the first pane is the empty one, and the splitter still goes to its maximum, not
    // to the minimum. That is 526: the width 640 less the bar, the right margin and the second
    // pane's least size.
    EXPECT_TRUE(pane.MoveSplitter(150));
    EXPECT_EQ(pane.GetPosition(), 640 - 6 - 8 - 100);

    // A lone pane (no splitter): both panes are the whole area inside the margins.
    int32_t lone[13];
    std::copy(std::begin(metrics), std::end(metrics), lone);
    // With -1 here the position 300 no longer divides anything, and both indices return the same
    // rectangle, from the left margin to the right one.
    lone[1] = -1;
    pane.SetMetrics(lone, 300);
    ASSERT_TRUE(pane.GetPaneRect(0, &first));
    ASSERT_TRUE(pane.GetPaneRect(1, &second));
    EXPECT_TRUE(EqualRect(&first, &second));
    EXPECT_EQ(first.left, 5);
    EXPECT_EQ(first.right, 640 - 8);
    for (CWnd* window : {&right, &centred, &low}) {
        window->DestroyWindow();
    }
}

TEST_F(PkrButtonsTest, AStripFromTheResourcesAndTheTabsTellTheirChoice) {
    PKRFlatButton button;
    ASSERT_TRUE(button.Create(RECT{10, 10, 30, 42}, &m_parentWnd, 1));
    // Number 0 loads nothing and returns 0, which leaves the button free to take a strip from the
    // next call.
    EXPECT_EQ(button.LoadStripFromResource(0), 0);
    EXPECT_FALSE(button.HasStrip());
    EXPECT_EQ(button.LoadStripFromResource(250), 1) << "pkrRes 250, 192 high: six frames of 32";
    EXPECT_TRUE(button.HasStrip());
    // The first strip wins. Loading another number returns 0 and doesn't replace it.
    EXPECT_EQ(button.LoadStripFromResource(251), 0) << "a strip already there stays";
    button.SetToolTip(u"Back to the folder before");
    ASSERT_NE(button.GetToolTip(), nullptr);

    UICategoryList strip;
    ASSERT_TRUE(strip.Create(RECT{0, 100, 600, 124}, 24, &m_parentWnd, 5));
    strip.AddCategory(10017, u"EXPLORER", 154);
    strip.AddCategory(10020, u"SERVER", 156);
    ASSERT_TRUE(strip.SelectByName(u"EXPLORER"));
    // Empties the log after the selection, so that the one message counted below comes from
    // NotifySelection, which reports the current tab without changing it.
    Log();
    strip.NotifySelection();
    const std::vector<Heard> heard = Log();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].message, UICategoryList::kSelectionMessage);
}

TEST_F(PkrButtonsTest, TheTourPageShowsButtonsTabsAndTheSplitPane) {
    PkrScrollTest::CompareTourPage<PkrButtonsPage>(m_session, u"Buttons page", u"pkr_buttons_page.png");
}

} // namespace
