// The picker's dialog frame on the scripted driver: the frame's lines and colours, the caption buttons'
// places and frames while hovered, held and left, the inactive and disabled look with the status line,
// close by press and release, a double click on the frame, a maximised dialog that stays put, a dialog
// fitted to the work area, the resizable shell's minimum and corner (pulled smaller and larger), the
// push buttons' looks and the default button, the status line's texts and animation on the clock,
// long titles drawn in pieces; pictures of a framed dialog active and inactive.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIDialog.h"

#include "PkrDialogPage.h"
#include "ScrollTestSupport.h"

#include "CommonControls/Dialogs.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/GdiObserver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"
#include "UiRuntime/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using PkrScrollTest::SchemeColour;

// The caption buttons' frames by their face colour: normal, hot, pressed, inactive.
const COLORREF kFrameFaces[4] = {RGB(0x3A, 0x4A, 0x62), RGB(0x5A, 0x7C, 0xB0), RGB(0x1E, 0x2A, 0x3C),
                                 RGB(0x8A, 0x90, 0x98)};

// Matches the colour exactly against kFrameFaces and gives its index: 0 normal, 1 hot, 2 pressed,
// 3 inactive. Any other colour gives -1, which the tests also use to show that a pixel lies
// outside a button's frame.
int FrameOf(COLORREF colour) {
    for (int frame = 0; frame < 4; ++frame) {
        if (kFrameFaces[frame] == colour) {
            return frame;
        }
    }
    return -1;
}

// A dialog template held in memory: the header, then three zero words meaning no menu, the default
// dialog class and an empty title. The header counts no controls and kBoxes has no DS_SETFONT, so
// nothing has to follow them. Win32 wants a template aligned to a DWORD, hence the alignas.
struct alignas(4) FrameTemplate {
    DLGTEMPLATE header;
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

// WS_SYSMENU with the minimise and maximise boxes gives the three caption buttons the first test
// counts; WS_VISIBLE shows the dialog without a separate ShowWindow.
constexpr DWORD kBoxes =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;

// The window the status line sits in, which answers its loading question (a selection window's part).
class StatusPane : public CWnd, public UIStatusOwner {
public:
    bool IsLoadingUrl(const char16_t* url) override {
        return loading && url && std::u16string(url) == u"file:///C:/";
    }
    bool loading = true;
};

// A modeless framed dialog with a status line, an edit and two push buttons.
template <class Base> class FramedDialog : public Base {
public:
    // The size is in dialog units, not pixels, so the tests measure the window instead of
    // computing with cx and cy. The id 0 stands for no template resource; Make passes the one held
    // here.
    explicit FramedDialog(DWORD style = kBoxes, short cx = 200, short cy = 120)
        : Base(0, nullptr), m_template{DLGTEMPLATE{style, 0, 0, 10, 10, cx, cy}} {}
    bool Make() { return this->CreateIndirect(&m_template, nullptr) != FALSE; }
    // Builds the controls in code, as the template lists none. The pane has to exist before the
    // status line, which is created as its child.
    BOOL OnInitDialog() override {
        Base::OnInitDialog();
        RECT client{};
        this->GetClientRect(&client);
        // A strip 22 pixels high along the bottom of the client area, over its full width, so it
        // also covers the corner where the grip is drawn.
        pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                    RECT{0, client.bottom - 22, client.right, client.bottom}, this, 49);
        // Placed in the pane's own client coordinates, so it starts at 0, 0 and fills the strip.
        // Its parent is the pane, not the dialog, because the pane is the UIStatusOwner.
        status.Create(RECT{0, 0, client.right, 22}, &pane, 50);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{10, 10, 150, 30}, this, 60);
        ok.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, RECT{10, 40, 90, 63}, this, IDOK);
        other.Create(u"Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, RECT{100, 40, 180, 63},
                     this, 70);
        this->SetWindowText(u"Picker");
        // As a template's default push button would.
        this->SendMessage(DM_SETDEFID, IDOK);
        return TRUE;
    }
    // Counts and does not call the base, so the dialog stays open after a close and one test can
    // press the button several times. Each test therefore ends its dialog with DestroyWindow.
    void OnCancel() override { ++cancels; }

    StatusPane pane;
    UIStatusWnd status;
    CEdit edit;
    UIDialogButton ok;
    UIDialogButton other;
    int cancels = 0;

protected:
    // Answers the registration message with RegisterStateWindow before the base sees it. The
    // inactive test relies on this: it expects exactly one registered window, and the status line
    // to turn inactive with the dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == UIDialog::kRegisterStateMessage) {
            return this->RegisterStateWindow(wParam, lParam);
        }
        return Base::WindowProc(message, wParam, lParam);
    }

private:
    // A member, so that the address Make passes to CreateIndirect stays valid as long as the
    // dialog object does.
    FrameTemplate m_template;
};

class PkrDialogFrameTest : public ::testing::Test {
protected:
    // m_scope is already constructed when SetUp runs. A failed assertion here skips the test body,
    // which could not look up its colours or pictures without the resource module.
    void SetUp() override { ASSERT_NE(PKRGetResourceModule(), nullptr); }
    // Counts x and y from the window's top-left corner, frame included, so w - 1 is the outermost
    // column on the right.
    static COLORREF FramePixel(HWND window, int x, int y) {
        return PkrScrollTest::PixelOf(window, x, y, true);
    }
    // Repaints the frame at once before reading, so the answer is the button's present state and
    // not the last one painted. `x` is the button's left column, and row 5 is the top row of the
    // buttons.
    static int ButtonFrame(HWND window, int x) {
        RedrawWindow(window, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return FrameOf(FramePixel(window, x, 5));
    }
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    // A point of the frame (window coordinates) in client coordinates, as the driver's steps take them.
    static POINT ClientOf(HWND window, int x, int y) {
        // Goes through screen coordinates: the window's corner plus the offset, then
        // ScreenToClient. A point on the caption or the left border lies outside the client area,
        // so its result can be negative.
        const RECT rect = WindowRect(window);
        POINT point{rect.left + x, rect.top + y};
        ScreenToClient(window, &point);
        return point;
    }
    // A fresh press (a second after the last, so no double click) at `from`, dragged to `to` (client
    // points) halfway first, and released there.
    void Drag(HWND window, POINT from, POINT to) {
        UiScript drag(m_session);
        drag.Advance(1000)
            .Press(window, from.x, from.y)
            .MoveTo(window, (from.x + to.x) / 2, (from.y + to.y) / 2)
            .MoveTo(window, to.x, to.y)
            .Release(window, to.x, to.y);
        drag.Run();
    }

    // Presses close, leaves onto the caption and comes back, then releases: the close button's frame
    // while held, on the caption and back.
    std::vector<int> HoldCloseOverTheCaption(HWND window) {
        // The close button's left column is w - 18, so w - 12 is well inside it, while 60 is on
        // the caption far from the buttons. The colour is read at w - 18 wherever the mouse is.
        const int w = WindowRect(window).right - WindowRect(window).left;
        const POINT close = ClientOf(window, w - 12, 10);
        const POINT onCaption = ClientOf(window, 60, 10);
        std::vector<int> frames;
        // Runs inside the script, between two mouse steps; reading after Run would show just the
        // state after the release.
        const auto keep = [&] { frames.push_back(ButtonFrame(window, w - 18)); };
        UiScript held(m_session);
        held.Advance(1000)
            .MoveTo(window, close.x, close.y)
            .Press(window, close.x, close.y)
            .Call(keep)
            .MoveTo(window, onCaption.x, onCaption.y)
            .Call(keep)
            .MoveTo(window, close.x, close.y)
            .Call(keep)
            .Release(window, close.x, close.y);
        held.Run();
        return frames;
    }
    void DoubleClickTheCaption(HWND window) {
        // Worked out anew at each call, because maximising or restoring moves the window and
        // changes its size.
        const POINT onCaption = ClientOf(window, 60, 10);
        UiScript twice(m_session);
        // The second before the first click keeps it from pairing with an earlier one; with no
        // time between them, the two clicks at one point make the double click.
        twice.Advance(1000).Click(window, onCaption.x, onCaption.y).Click(window, onCaption.x, onCaption.y);
        twice.Run();
    }

    // Declared before m_scope, so it is constructed first and destroyed last: the resource scope
    // lives wholly within the session.
    UiTestSession m_session;
    PKRResourceScope m_scope;
};

// One dialog goes through all the steps in order, so later expectations build on earlier ones:
// `cancels` adds up to 2, and each maximise is expected from the state the step before left.
TEST_F(PkrDialogFrameTest, TheFrameItsButtonsAndTheirStates) {
    FramedDialog<UIDialog> dialog;
    ASSERT_TRUE(dialog.Make());
    const HWND window = dialog.GetSafeHwnd();
    // Without activation the buttons could be drawn with the inactive face, and frame 3 would be
    // read where 0 is expected.
    SetActiveWindow(window);
    UiTestSession::Pump();
    const RECT rect = WindowRect(window);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    RedrawWindow(window, nullptr, HRGN(), RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(FramePixel(window, 0, 40), SchemeColour(u"CR_FRAME_BK")) << "the outer line";
    EXPECT_EQ(FramePixel(window, w - 1, 40), SchemeColour(u"CR_FRAME_BK"));
    EXPECT_EQ(FramePixel(window, 40, h - 1), SchemeColour(u"CR_FRAME_BK"));
    EXPECT_EQ(FramePixel(window, 2, 40), SchemeColour(u"CR_BASIC_BLACK")) << "the rest of the frame";
    EXPECT_EQ(dialog.GetCaptionButtonCount(), 3);
    // Close at (w - 18, 5), maximise 18 px left of it, minimise a further 16.
    for (int x : {w - 18, w - 36, w - 52}) {
        EXPECT_EQ(ButtonFrame(window, x), 0) << x;
    }
    // One column further left matches none of the faces, so the 0 read at w - 36 is the frame's
    // own left edge and not a point somewhere within it.
    EXPECT_EQ(ButtonFrame(window, w - 37), -1) << "the maximise frame starts at w - 36";
    // Taken before the script moves the mouse onto close, while the buttons read normal.
    PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_dialog_active.png");

    const POINT close = ClientOf(window, w - 12, 10);
    const POINT away = ClientOf(window, w / 2, 60);
    std::vector<int> frames;
    const auto keep = [&] { frames.push_back(ButtonFrame(window, w - 18)); };
    UiScript script(m_session);
    script.MoveTo(window, close.x, close.y)
        .Call(keep)
        .Press(window, close.x, close.y)
        .Call(keep)
        .MoveTo(window, away.x, away.y)
        .Call(keep)
        .MoveTo(window, close.x, close.y)
        .Call(keep)
        .Release(window, close.x, close.y);
    script.Run();
    // Traced: the mouse arrives with no button down, 1; the press gives 2; moved off while held it
    // falls back to 0; back on the button it is 2 and not 1, because the mouse button is still
    // down.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 2})) << "hot, held, left while held, back";
    EXPECT_EQ(dialog.cancels, 1) << "released on close";

    // Released off the button: nothing.
    UiScript off(m_session);
    // The second's pause keeps this press from joining the last one into a double click. The
    // release comes at `away`, inside the dialog, so the count has to stay at 1.
    off.Advance(1000)
        .Press(window, close.x, close.y)
        .MoveTo(window, away.x, away.y)
        .Release(window, away.x, away.y);
    off.Run();
    EXPECT_EQ(dialog.cancels, 1);

    // Held, left onto the caption and back, released: the frame follows and the close comes.
    EXPECT_EQ(HoldCloseOverTheCaption(window), (std::vector<int>{2, 0, 2}))
        << "held, left onto the caption while held, back";
    EXPECT_EQ(dialog.cancels, 2) << "released on close after leaving onto the caption";
    // A double click on the caption toggles maximised, and again restores.
    DoubleClickTheCaption(window);
    EXPECT_TRUE(IsZoomed(window)) << "a caption double click maximises";
    DoubleClickTheCaption(window);
    EXPECT_FALSE(IsZoomed(window)) << "and restores";

    // A double click anywhere on the frame toggles maximised; maximised, the caption drags nothing.
    const POINT frame = ClientOf(window, 1, h / 2);
    UiScript twice(m_session);
    // Column 1 halfway down is on the left border, clear of the caption. `h` was measured at the
    // start and still holds, as the dialog has just been restored.
    twice.Advance(1000).Click(window, frame.x, frame.y).Click(window, frame.x, frame.y);
    twice.Run();
    EXPECT_TRUE(IsZoomed(window));
    const RECT zoomed = WindowRect(window);
    const POINT caption = ClientOf(window, 60, 10);
    // A pull of 40 across and 30 down, which would shift the left and top edges if the caption
    // started a move. The caption point was taken after maximising, so the press does land on it.
    Drag(window, caption, POINT{caption.x + 40, caption.y + 30});
    const RECT after = WindowRect(window);
    EXPECT_EQ(after.left, zoomed.left);
    EXPECT_EQ(after.top, zoomed.top);
    dialog.DestroyWindow();
}

// Runs the same two helpers on UICaptionDialog as the first test runs on UIDialog, so both bases
// must answer a held close and a caption double click alike. The dialog is new, hence one cancel
// here.
TEST_F(PkrDialogFrameTest, TheResizableShellsCaptionFollowsAHeldCloseAndADoubleClick) {
    FramedDialog<UICaptionDialog> dialog;
    ASSERT_TRUE(dialog.Make());
    const HWND window = dialog.GetSafeHwnd();
    SetActiveWindow(window);
    UiTestSession::Pump();
    EXPECT_EQ(HoldCloseOverTheCaption(window), (std::vector<int>{2, 0, 2}))
        << "held, left onto the caption while held, back";
    EXPECT_EQ(dialog.cancels, 1) << "released on close";
    DoubleClickTheCaption(window);
    EXPECT_TRUE(IsZoomed(window)) << "a caption double click maximises";
    dialog.DestroyWindow();
}

TEST_F(PkrDialogFrameTest, InactiveAndDisabledLooksReachTheStatusLine) {
    FramedDialog<UIDialog> dialog;
    ASSERT_TRUE(dialog.Make());
    const HWND window = dialog.GetSafeHwnd();
    UiTestSession::Pump();
    // Checked first, as the status line's look below depends on this registration.
    ASSERT_EQ(dialog.GetStateWindows().size(), 1u) << "the status line asked to follow the state";
    const int w = WindowRect(window).right - WindowRect(window).left;
    EnableWindow(window, FALSE);
    // Tells the frame to draw itself active although the window is disabled. The disabled state
    // has to win, so the caption hook still reports inactive and the buttons show frame 3.
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    UiTestSession::Pump();
    EXPECT_FALSE(dialog.GetCaptionHook().IsActive()) << "disabled is drawn inactive";
    EXPECT_EQ(ButtonFrame(window, w - 18), 3);
    // Column 2 is the part of the frame that reads CR_BASIC_BLACK in the active dialog.
    EXPECT_EQ(FramePixel(window, 2, 60), SchemeColour(u"CR_BASIC_DISABLE"));
    EXPECT_FALSE(dialog.status.IsActive());
    // Paints what is pending now, so the pixels read next show the new state.
    UpdateWindow(dialog.status.GetSafeHwnd());
    EXPECT_EQ(PkrScrollTest::PixelOf(dialog.status.GetSafeHwnd(), 2, 2, false),
              SchemeColour(u"CR_BASIC_DISABLE"));
    // The grip's lower half, its dots on grey, where the status line covers the dialog's corner.
    const RECT outer = WindowRect(window);
    const RECT line = WindowRect(dialog.status.GetSafeHwnd());
    // Both rectangles are in screen coordinates; subtracting the status line's corner turns a
    // point 14 pixels in from the dialog's outer corner into one of the status line's own. The
    // second sample, 6 further each way, is 8 pixels in from that corner.
    const int gripX = outer.right - 14 - line.left;
    const int gripY = outer.bottom - 14 - line.top;
    EXPECT_EQ(PkrScrollTest::PixelOf(dialog.status.GetSafeHwnd(), gripX, gripY, false),
              RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(PkrScrollTest::PixelOf(dialog.status.GetSafeHwnd(), gripX + 6, gripY + 6, false),
              RGB(0xC8, 0xC8, 0xC8));
    PkrScrollTest::CompareSnapshot(m_session, window, u"pkr_dialog_inactive.png");
    dialog.DestroyWindow();
}

TEST_F(PkrDialogFrameTest, ALargeDialogFitsTheWorkAreaAndTheShellKeepsItsSize) {
    FramedDialog<UIDialog> huge(kBoxes, 2000, 900);
    ASSERT_TRUE(huge.Make());
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    const RECT shown = WindowRect(huge.GetSafeHwnd());
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&shown, MONITOR_DEFAULTTONEAREST), &monitor));
    EXPECT_EQ(shown.right - shown.left, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_EQ(shown.left, monitor.rcWork.left) << "fitted and centred";
    EXPECT_EQ(shown.top, monitor.rcWork.top);
    huge.DestroyWindow();

    FramedDialog<UICaptionDialog> shell;
    ASSERT_TRUE(shell.Make());
    const HWND window = shell.GetSafeHwnd();
    const RECT made = WindowRect(window);
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The size the shell was created with serves as its smallest tracking size.
    EXPECT_EQ(info.ptMinTrackSize.x, made.right - made.left);
    EXPECT_EQ(info.ptMinTrackSize.y, made.bottom - made.top);
    RECT client{};
    GetClientRect(window, &client);
    // Three pixels inside the client area's corner. WM_NCHITTEST takes screen coordinates, hence
    // the conversion, and the shell must answer with the sizing corner although the point is in
    // its client area.
    POINT corner{client.right - 3, client.bottom - 3};
    ClientToScreen(window, &corner);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
    std::u16string key;
    shell.FormatPlacementKey(key);
    EXPECT_EQ(key, u"0000_");
    // Pulled smaller from the corner, it keeps its size.
    UiScript script(m_session);
    // Pulls 77 pixels left and 57 up (from 3 to 80 and from 3 to 60 inside the corner), which
    // would make the shell smaller than its minimum.
    script.Press(window, client.right - 3, client.bottom - 3)
        .MoveTo(window, client.right - 80, client.bottom - 60)
        .Release(window, client.right - 80, client.bottom - 60);
    script.Run();
    const RECT after = WindowRect(window);
    EXPECT_GE(after.right - after.left, made.right - made.left);
    EXPECT_GE(after.bottom - after.top, made.bottom - made.top);
    // Pulled out from the corner, it grows by the pull, its top-left corner staying.
    GetClientRect(window, &client);
    // From 3 inside to 57 outside is 60 across, and from 3 inside to 37 outside is 40 down: the
    // growth expected below. Drag waits a second first, so this press and the last one at the
    // corner make no double click.
    Drag(window, POINT{client.right - 3, client.bottom - 3}, POINT{client.right + 57, client.bottom + 37});
    const RECT grown = WindowRect(window);
    EXPECT_EQ(grown.left, after.left);
    EXPECT_EQ(grown.top, after.top);
    EXPECT_EQ(grown.right - grown.left, after.right - after.left + 60);
    EXPECT_EQ(grown.bottom - grown.top, after.bottom - after.top + 40);
    RECT grownClient{};
    GetClientRect(window, &grownClient);
    EXPECT_EQ(grownClient.right, client.right + 60) << "the client grows with it";
    shell.DestroyWindow();
}

// Reads the button at column 40, where row 0 is the edge, row 1 the inner line and row 2 the face,
// and compares with what StateColours gives for the same state.
TEST_F(PkrDialogFrameTest, PushButtonsDrawTheirStatesAndBorrowTheDefault) {
    FramedDialog<UIDialog> dialog;
    ASSERT_TRUE(dialog.Make());
    const HWND other = dialog.other.GetSafeHwnd();
    UpdateWindow(other);
    COLORREF face = 0;
    COLORREF inner = 0;
    COLORREF edge = 0;
    UIDialogButton::StateColours(false, false, false, &face, &inner, &edge);
    EXPECT_EQ(PkrScrollTest::PixelOf(other, 40, 2, false), face);
    EXPECT_EQ(PkrScrollTest::PixelOf(other, 40, 1, false), inner);
    EXPECT_EQ(PkrScrollTest::PixelOf(other, 40, 0, false), edge);
    // The second flag asks for the disabled colours; the first, set further down, for the pushed
    // ones.
    UIDialogButton::StateColours(false, true, false, &face, &inner, &edge);
    dialog.other.EnableWindow(FALSE);
    UpdateWindow(other);
    EXPECT_EQ(PkrScrollTest::PixelOf(other, 40, 2, false), face) << "disabled";
    // Needed before SetFocus below, since a disabled window cannot take the focus.
    dialog.other.EnableWindow(TRUE);

    dialog.other.SetFocus();
    // DM_GETDEFID returns the id in the low word and a found flag in the high word, hence LOWORD.
    EXPECT_EQ(LOWORD(dialog.SendMessage(DM_GETDEFID)), 70) << "focused, it is the default";
    dialog.edit.SetFocus();
    EXPECT_EQ(LOWORD(dialog.SendMessage(DM_GETDEFID)), IDOK) << "the earlier default again";

    UIDialogButton::StateColours(true, false, false, &face, &inner, &edge);
    UiScript script(m_session);
    script.MoveTo(other, 40, 12)
        .Press(other, 40, 12)
        .Call([&] {
            // Checked while the mouse button is down, because the release ends the pushed look.
            // The pending paint is forced first.
            UpdateWindow(other);
            EXPECT_EQ(PkrScrollTest::PixelOf(other, 40, 2, false), face) << "pushed";
            EXPECT_TRUE(dialog.other.IsHot());
        })
        .Release(other, 40, 12);
    script.Run();
    dialog.DestroyWindow();
}

TEST_F(PkrDialogFrameTest, TheStatusLineSummaryAndItsBusyCycle) {
    FramedDialog<UIDialog> dialog;
    ASSERT_TRUE(dialog.Make());
    UIStatusWnd& status = dialog.status;
    EXPECT_FALSE(status.SetStatusText(u"   ")) << "a blank key";
    EXPECT_FALSE(status.IsAnimating());
    struct Case {
        int count;
        int64_t bytes;
        const char16_t* text;
    };
    for (const Case& each :
         {Case{3, 0, u"3 items"}, Case{0, 0, u""}, Case{2, 1536, u"2 items  1.50 KB in all"}}) {
        // Without bytes the size is left out, and without items the text is empty. 1536 bytes are
        // 1536 / 1024 = 1.50 KB.
        status.SetSelectionSummary(PKRSelectionSummary{each.count, each.bytes});
        EXPECT_EQ(status.GetSummary(), each.text);
    }
    ASSERT_TRUE(status.SetStatusText(u" file:///C:/ "));
    // The blanks around the text are trimmed, so the key equals the address StatusPane answers
    // true for and the cycle keeps running.
    EXPECT_EQ(status.GetKey(), u"file:///C:/");
    std::vector<int> seen;
    UiScript script(m_session);
    for (int tick = 0; tick < 42; ++tick) {
        // The steps run in Run, after this loop has ended, so the lambdas must not read `tick`;
        // they touch just `seen` and `status`.
        script.Advance(UIStatusWnd::kPeriod).Call([&] { seen.push_back(status.GetFrame()); });
        // Tick 10 reads frame 11, and the next must read 12. A restart by the repeated key would
        // give 1 there and fail the comparison below.
        if (tick == 10) {
            script.Call(
                [&] { EXPECT_TRUE(status.SetStatusText(u"file:///C:/")) << "the same key keeps the cycle"; });
        }
    }
    script.Run();
    ASSERT_EQ(seen.size(), 42u);
    for (int tick = 0; tick < 40; ++tick) {
        EXPECT_EQ(seen[static_cast<size_t>(tick)], tick + 1);
    }
    // Ticks 0 to 39 read frames 1 to 40, tick 40 reads 0 and tick 41 begins again at 1.
    EXPECT_EQ(seen[40], 0) << "a tick without a frame: 41 in a cycle";
    EXPECT_EQ(seen[41], 1);
    UpdateWindow(status.GetSafeHwnd());
    EXPECT_TRUE(status.RemoveStatusText(u"file:///C:/Movies/")) << "a longer text starting with the key";
    EXPECT_FALSE(status.IsAnimating());
    // Once the owner is done the cycle ends by itself.
    ASSERT_TRUE(status.SetStatusText(u"file:///D:/"));
    UiScript done(m_session);
    // StatusPane answers false for this address, so one period is enough to stop the animation
    // without RemoveStatusText.
    done.Advance(UIStatusWnd::kPeriod);
    done.Run();
    EXPECT_FALSE(status.IsAnimating());
    dialog.DestroyWindow();
}

// Collects the text of each DrawText call that draws. Calls with DT_CALCRECT just measure and are
// left out, so the list holds the pieces in the order they were put on the bitmap.
class TextRecorder : public GdiObserver {
public:
    void OnGdiCall(const GdiCall& call) override {
        // The last number is read as the format flags. The size check comes first because back()
        // on an empty list is undefined.
        if (call.name == u"DrawText" && call.numbers.size() >= 5 && !(call.numbers.back() & DT_CALCRECT)) {
            texts.push_back(call.text);
        }
    }
    std::vector<std::u16string> texts;
};

TEST_F(PkrDialogFrameTest, LongTitlesAreDrawnInPiecesAndNeverCutAPair) {
    std::u16string title(600, u'x');
    title[251] = 0xD83C; // the 252nd unit starts a pair
    title[252] = 0xDFAC;
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8000, 20);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(bitmap));
    TextRecorder recorder;
    SetGdiObserver(dc, &recorder);
    // Wide enough for all 600 units, so no ellipsis replaces text and the joined pieces can be
    // compared with the whole title.
    RECT rect{0, 0, 7000, 20};
    UIDrawTextInPieces(dc, title.c_str(), static_cast<int>(title.size()), &rect,
                       DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ASSERT_GE(recorder.texts.size(), 2u) << "in pieces";
    // The piece holds indices 0 to 250. One unit more would end it on 0xD83C at 251 and part it
    // from its other half at 252.
    EXPECT_EQ(recorder.texts[0].size(), 251u) << "the pair goes whole into the next piece";
    EXPECT_EQ(recorder.texts[1].substr(0, 2), title.substr(251, 2));
    std::u16string joined;
    for (const std::u16string& piece : recorder.texts) {
        joined += piece;
    }
    // Nothing is lost, repeated or reordered where two pieces meet.
    EXPECT_EQ(joined, title);

    // Too long for the rectangle: the last piece ends in the ellipsis the format asks for.
    recorder.texts.clear();
    RECT narrow{0, 0, 300, 20};
    // The length -1 stands for a text that ends at its zero.
    UIDrawTextInPieces(dc, title.c_str(), -1, &narrow, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    ASSERT_EQ(recorder.texts.size(), 1u) << "the first piece would not leave room for the ellipsis";
    // The recorder is a local, so the DC lets go of it first. The old bitmap then goes back in,
    // because a bitmap still selected into a DC cannot be deleted.
    SetGdiObserver(dc, nullptr);
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(bitmap));
    DeleteDC(dc);
}

TEST_F(PkrDialogFrameTest, TheTourPageShowsTheDialogLook) {
    PkrDialogPage page;
    ASSERT_TRUE(page.Make(POINT{20, 20}));
    UiTestSession::Pump();
    // RDW_ALLCHILDREN paints the page's controls as well, so the picture does not depend on paints
    // still waiting.
    RedrawWindow(page.GetSafeHwnd(), nullptr, HRGN(),
                 RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PkrScrollTest::CompareSnapshot(m_session, page.GetSafeHwnd(), u"pkr_dialog_page.png");
    page.DestroyWindow();
}

} // namespace
