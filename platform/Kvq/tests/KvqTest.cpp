// The Tolvane look on the scripted driver: which painter slot a button's state calls, the progress
// bar's rectangles, the message box's buttons and answers, the size grip, and the pictures of each.
#include "Kvq/Kvq.h"

#include "CommonControls/MessageBox.h"
#include "Resources/ResourceModule.h"
#include "TestSupport/ScratchFolder.h"
#include "UiDriver/EmptyDialog.h"
#include "UiDriver/TestDriver.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Each test builds a small dialog, drives it through a script of pointer and key steps, and checks
// both recorded paint calls and a stored picture. The recording painters and controls override a
// drawing hook, note the call and then let the base class draw, so recording does not change the
// picture. The fixture owns the UI session, the app object and one message font shared by the
// controls. A script is only a queue until Run: its lambdas capture locals by reference, fill them
// while the window is live, and the expectations follow once Run returns. Tests that open a panel
// end by destroying it while the child control objects are still in scope.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"Kvq Test") {}
};

// Records the slots it is asked for, and draws as the look does.
class RecordingButtonPainter : public TolvaneButtonPainter {
public:
    // Grows over all paints since construction and is not cleared here; Last() picks out the
    // newest paint.
    std::vector<std::string> calls;
    // The name is stored before the base draws, so the order of the entries is the order in which
    // the button asked for its slots.
    void DrawNormal(CDC* dc, const CRect& r, const CString& c) override {
        calls.push_back("Normal");
        TolvaneButtonPainter::DrawNormal(dc, r, c);
    }
    void DrawDown(CDC* dc, const CRect& r, const CString& c) override {
        calls.push_back("Down");
        TolvaneButtonPainter::DrawDown(dc, r, c);
    }
    void DrawHot(CDC* dc, const CRect& r, const CString& c) override {
        calls.push_back("Hot");
        TolvaneButtonPainter::DrawHot(dc, r, c);
    }
    void DrawDisable(CDC* dc, const CRect& r, const CString& c) override {
        calls.push_back("Disable");
        TolvaneButtonPainter::DrawDisable(dc, r, c);
    }
    void DrawFocus(CDC* dc, const CRect& r) override {
        calls.push_back("Focus");
        TolvaneButtonPainter::DrawFocus(dc, r);
    }
    // The last paint's slots, from the last state slot on.
    std::vector<std::string> Last() const {
        // Walks backwards with an unsigned index; testing i-- > 0 stops at zero without wrapping.
        // For {"Hot", "Down", "Focus"} it skips "Focus", stops at "Down" and returns {"Down",
        // "Focus"}.
        for (size_t i = calls.size(); i-- > 0;) {
            if (calls[i] != "Focus") {
                // The cast turns the unsigned index into a signed iterator offset.
                return {calls.begin() + static_cast<long>(i), calls.end()};
            }
        }
        // Reached when nothing was recorded, or nothing but "Focus".
        return {};
    }
};

// Keeps the rectangle beside the slot's name, so a test can check the geometry of the bar as well
// as the order of drawing.
class RecordingProgressPainter : public TolvaneProgressPainter {
public:
    std::vector<std::pair<std::string, CRect>> calls;
    void DrawBackGround(CDC* dc, const CRect& r) override {
        calls.push_back({"BackGround", r});
        TolvaneProgressPainter::DrawBackGround(dc, r);
    }
    void DrawHorizontalSmoothBar(CDC* dc, const CRect& r) override {
        calls.push_back({"Bar", r});
        TolvaneProgressPainter::DrawHorizontalSmoothBar(dc, r);
    }
};

// A modeless dialog of the look sized in pixels.
template <class Base> class PanelOf : public Base {
public:
    // No template id is needed, because Open creates the window from a template in memory.
    PanelOf() : Base(0) {}
    // Width and height are those of the client area, so the tests can place controls and pointer
    // steps in plain client pixels whatever the caption and border take up.
    BOOL Open(int width, int height) {
        // Held in a member, so the memory handed to CreateIndirect lives as long as the panel
        // does.
        m_template = UiEmptyDialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION);
        // The base is a template parameter, so its members are reached through this->; without
        // that the compiler would not look for them in Base.
        if (!this->CreateIndirect(m_template.data(), nullptr)) {
            return FALSE;
        }
        this->SetWindowText(u"Tolvane");
        CRect frame(0, 0, width, height);
        // Grows the client rectangle to the whole window for the current styles. Its left and top
        // may become negative, which is why only Width() and Height() are used below.
        AdjustWindowRectEx(&frame, this->GetStyle(), FALSE, this->GetExStyle());
        // SWP_NOZORDER makes the null insert-after argument be ignored; the panel lands at screen
        // point 60, 60.
        this->SetWindowPos(nullptr, 60, 60, frame.Width(), frame.Height(), SWP_NOZORDER);
        return TRUE;
    }
    // OnOK and OnCancel are empty so that Enter or Escape cannot end the panel in the middle of a
    // script; a test closes it with DestroyWindow.
    void OnOK() override {}
    void OnCancel() override {}

private:
    std::vector<uint8_t> m_template;
};
using Panel = PanelOf<TolvaneDialog>;
// With the white band along the top.
using BandPanel = PanelOf<TolvaneDialog2>;

// The colour of a control's pixel, as it painted it.
COLORREF PixelOf(CWnd& control, int x, int y) {
    // Carries out a pending paint first, otherwise the pixel read could be from before the last
    // change.
    control.UpdateWindow();
    // This is the client area's device context, so x and y count from the control's own top left
    // corner. It has to be released again below.
    HDC dc = GetDC(control.m_hWnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(control.m_hWnd, dc);
    return colour;
}

// The caller owns the returned font and must delete it; the fixture does so in TearDown.
HFONT MessageFont() {
    NONCLIENTMETRICSW metrics{};
    // The size has to be filled in before the call, since Windows uses it to recognise the version
    // of the structure.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// Sets up one UI session, app object and font per test, and holds the helpers that apply the font
// and compare pictures.
class KvqTest : public testing::Test {
protected:
    // A failed assertion here keeps the test's body from running, so the tests can take a started
    // session and registered common controls for granted.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(InitCommonControls());
        m_font = MessageFont();
    }
    void TearDown() override {
        // Wrappers that FromHandle made for windows and device contexts are temporary; dropping
        // them here keeps one test's handles from being found by the next.
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        DeleteObject(HGDIOBJ(m_font));
    }

    // Takes the window's snapshot and compares it with the committed one of the same name.
    void Compare(HWND window, const std::string& name) {
        // Flushes what is still waiting to be painted, so the picture shows the state the test has
        // just set.
        UpdateWindow(window);
        m_session.CompareSnapshot(window, VELMORA_KVQ_SNAPSHOTS, name);
    }
    // The control merely borrows the font, so the fixture must keep it until the test's controls
    // are gone. FALSE asks for no immediate redraw; the font shows at the next paint.
    void Font(CWnd& control) { control.SendMessage(WM_SETFONT, m_font.Value(), FALSE); }

    // Members are built in the order they are declared, so the session exists before the app
    // object and outlives it.
    UiTestSession m_session;
    TestApp m_app;
    HFONT m_font;
};

using Slots = std::vector<std::string>;

// Walks one button through hover, press, release outside, disabled and focused, and reads the
// painter's last slots after each.
TEST_F(KvqTest, AButtonsPainterGetsTheSlotOfEachStateAndTheFocusAfterIt) {
    Panel panel;
    ASSERT_TRUE(panel.Open(260, 80));
    // Declared before the button, so it is destroyed after it and the pointer given to SetPainter
    // stays valid for the button's whole life.
    RecordingButtonPainter painter;
    TolvaneButton button;
    ASSERT_TRUE(
        button.Create(u"Burn", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 48), &panel, 1001));
    Font(button);
    button.SetPainter(&painter);
    Slots hot, down, left, disabled, focused;
    // UpdateWindow paints only what is already invalid. If a change of state did not invalidate
    // the button, Last() would still give the previous paint and the expectation would fail.
    auto paint = [&] { button.UpdateWindow(); };
    UiScript script(m_session);
    // The point is relative to the window named in the step: 50, 14 is the middle of the 100 by 28
    // button.
    script.MoveTo(button.m_hWnd, 50, 14)
        .Call([&] {
            paint();
            hot = painter.Last();
        })
        .Press(button.m_hWnd, 50, 14)
        .Call([&] {
            paint();
            down = painter.Last();
            Compare(panel.m_hWnd, "button_down");
        })
        .Release(panel.m_hWnd, 200, 40) // let go away from the button: no click
        .MoveTo(panel.m_hWnd, 220, 60)
        .Call([&] {
            paint();
            left = painter.Last();
            // The button still has the focus from the press, yet a disabled paint is expected
            // without a "Focus" slot.
            button.EnableWindow(FALSE);
            paint();
            disabled = painter.Last();
            // Enabled again before SetFocus, since a disabled window cannot take the focus.
            button.EnableWindow(TRUE);
            button.SetFocus();
            paint();
            focused = painter.Last();
        })
        .Run();
    EXPECT_EQ(hot, (Slots{"Hot"}));
    EXPECT_EQ(down, (Slots{"Down", "Focus"})); // a press focuses the button
    EXPECT_EQ(left, (Slots{"Normal", "Focus"}));
    EXPECT_EQ(disabled, (Slots{"Disable"}));
    EXPECT_EQ(focused, (Slots{"Normal", "Focus"}));
    // Destroys the child windows along with the panel, before the C++ objects for them leave
    // scope.
    panel.DestroyWindow();
}

// Checks the bar's rectangle first for simple ranges, then for a table of ranges that strain the
// arithmetic.
TEST_F(KvqTest, TheProgressBarDrawsItsBackgroundThenABarOfThePositionsShare) {
    Panel panel;
    ASSERT_TRUE(panel.Open(240, 60));
    RecordingProgressPainter painter;
    TolvaneProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 38), &panel, 1002));
    bar.SetPainter(&painter);
    bar.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    EXPECT_EQ(bar.SendMessage(PBM_SETPOS, 25), 0); // the previous position
    EXPECT_EQ(bar.GetPos(), 25);
    // Drops the paints caused by creation and by the messages above, so the count below is that of
    // one full repaint.
    painter.calls.clear();
    bar.Invalidate();
    bar.UpdateWindow();
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[0].first, "BackGround");
    // The control is 220 - 20 = 200 wide and 38 - 20 = 18 high, and the background covers all of
    // it.
    EXPECT_EQ(painter.calls[0].second, CRect(0, 0, 200, 18));
    EXPECT_EQ(painter.calls[1].first, "Bar");
    // Position 25 of 0 to 100 gives 25 x 200 / 100 = 50 pixels.
    EXPECT_EQ(painter.calls[1].second, CRect(0, 0, 50, 18));

    bar.SetRange32(0, 1000);
    // SetPos returns the old position: 25 has survived the change to the wider range.
    EXPECT_EQ(bar.SetPos(750), 25);
    bar.Animation();
    // One call of Animation has moved the painter's step to 1.
    EXPECT_EQ(painter.AnimationStep(), 1);
    painter.calls.clear();
    bar.Invalidate();
    bar.UpdateWindow();
    ASSERT_EQ(painter.calls.size(), 2u);
    // 750 of 1000 gives 750 x 200 / 1000 = 150 pixels.
    EXPECT_EQ(painter.calls[1].second, CRect(0, 0, 150, 18));
    Compare(panel.m_hWnd, "progress");

    // PBM_SETRANGE32's whole range: bar right = left + (pos - low) x width / (high - low)
    struct Case {
        int low, high, pos;
        int right; // of the bar painted; -1 for none
    };
    // The bar is 200 wide. For 100 to 300 at 150 the right edge is 50 x 200 / 200 = 50. For
    // -2000000000 to 2000000000 at 1000000000 the distance is 3000000000, more than a 32-bit int
    // holds, so the sum needs a wider type to arrive at 150. The lowest int is written as
    // -2147483647 - 1 because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {100, 300, 150, 50},                            // a range that does not start at 0
        {-1000, 1000, 0, 100},                          // below 0
        {0, 4000000, 1000000, 50},                      // past 16 bits
        {-2000000000, 2000000000, 1000000000, 150},     // wider than an int holds
        {-2147483647 - 1, 2147483647, 2147483647, 200}, // the whole of it, full
        {500, 500, 500, -1},                            // no room: no bar
        {300, 100, 200, -1},                            // upside down: no bar
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << each.low << ".." << each.high << " at " << each.pos);
        // The low end travels in wParam and the high end in lParam, each as a full 32-bit value;
        // PBM_SETRANGE above packs both into 16-bit halves.
        bar.SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(each.low), each.high);
        // TRUE asks for the low end and FALSE for the high one. The upside-down range must come
        // back just as it was given.
        EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, TRUE), each.low);
        EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, FALSE), each.high);
        // Sent after the range, because a progress bar limits the position to the range it has at
        // that moment.
        bar.SendMessage(PBM_SETPOS, static_cast<WPARAM>(each.pos));
        painter.calls.clear();
        bar.Invalidate();
        bar.UpdateWindow();
        ASSERT_FALSE(painter.calls.empty());
        EXPECT_EQ(painter.calls[0].first, "BackGround");
        if (each.right < 0) {
            // The background is still painted when the range is empty or reversed; only the bar is
            // left out.
            EXPECT_EQ(painter.calls.size(), 1u);
            continue;
        }
        ASSERT_EQ(painter.calls.size(), 2u);
        EXPECT_EQ(painter.calls[1].first, "Bar");
        EXPECT_EQ(painter.calls[1].second, CRect(0, 0, each.right, 18));
    }
    panel.DestroyWindow();
}

// Puts one of each plain control on a panel and compares a single picture of them all, with a
// disabled button and a ticked box among them.
TEST_F(KvqTest, TheControlsOfTheLookInADialog) {
    Panel panel;
    ASSERT_TRUE(panel.Open(300, 150));
    TolvaneButton ok;
    TolvaneButton2 off;
    TolvaneCheckBox check;
    TolvaneRadioButton radio;
    TolvaneProgressCtrl bar;
    TolvaneResizeBox grip;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(ok.Create(u"OK", child | BS_PUSHBUTTON, CRect(12, 110, 102, 136), &panel, 1));
    ASSERT_TRUE(
        off.Create(u"Later", child | BS_PUSHBUTTON | WS_DISABLED, CRect(110, 110, 200, 136), &panel, 2));
    ASSERT_TRUE(check.Create(u"Verify the disc", child | BS_AUTOCHECKBOX, CRect(12, 12, 190, 32), &panel, 3));
    ASSERT_TRUE(radio.Create(u"DVD", child | BS_AUTORADIOBUTTON, CRect(12, 38, 190, 58), &panel, 4));
    ASSERT_TRUE(bar.Create(child, CRect(12, 72, 288, 90), &panel, 5));
    // Takes no rectangle: the grip finds its own place in the parent's bottom right corner.
    ASSERT_TRUE(grip.Create(&panel));
    TolvaneGroupBox group;
    TolvaneStatic label;
    TolvaneEdge edge;
    // Lies inside the group box made next. WS_CLIPSIBLINGS on that box keeps its painting off the
    // label.
    ASSERT_TRUE(label.Create(u"Speed:", child | SS_LEFT, CRect(218, 28, 288, 44), &panel));
    ASSERT_TRUE(
        group.Create(u"Disc", child | WS_CLIPSIBLINGS | BS_GROUPBOX, CRect(210, 6, 292, 62), &panel, 6));
    // One pixel high, from 98 to 99: a dividing line across the panel.
    ASSERT_TRUE(edge.Create(u"", child | SS_OWNERDRAW, CRect(12, 98, 288, 99), &panel, 7));
    // The casts give the list a single element type; with different pointer types the compiler
    // could not deduce one.
    for (CWnd* each : {static_cast<CWnd*>(&ok), static_cast<CWnd*>(&off), static_cast<CWnd*>(&check),
                       static_cast<CWnd*>(&radio), static_cast<CWnd*>(&group), static_cast<CWnd*>(&label)}) {
        Font(*each);
    }
    check.SetCheck(BST_CHECKED);
    // The range comes before the position, so that 60 is taken against 0 to 100.
    bar.SetRange32(0, 100);
    bar.SetPos(60);
    Compare(panel.m_hWnd, "controls");
    panel.DestroyWindow();
}

// Checks that controls on the banded dialog take on the background found beneath them, then that
// the two radio buttons exclude each other.
TEST_F(KvqTest, TheChoicesOfTheLookStandOnTheBandOfTheirDialog) {
    BandPanel panel;
    ASSERT_TRUE(panel.Open(280, 170));
    TolvaneStatic caption;
    TolvaneRadioButton video, recording;
    TolvaneCheckBox finalize;
    TolvaneButton write;
    TolvaneSliderCtrl speed;
    TolvaneResizeBox grip;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(caption.Create(u"Write the disc as", child | SS_LEFT, CRect(12, 12, 200, 30), &panel));
    // WS_GROUP opens the radio group here. The second radio button lacks the flag and so joins it,
    // and the check box after it carries the flag and closes it.
    ASSERT_TRUE(video.Create(u"DVD-Video", child | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON,
                             CRect(12, 50, 130, 70), &panel, 11));
    ASSERT_TRUE(recording.Create(u"DVD-VR", child | BS_AUTORADIOBUTTON, CRect(12, 74, 130, 94), &panel, 12));
    ASSERT_TRUE(finalize.Create(u"Finalize the disc", child | WS_GROUP | WS_DISABLED | BS_AUTOCHECKBOX,
                                CRect(12, 98, 200, 118), &panel, 13));
    ASSERT_TRUE(speed.Create(child | TBS_HORZ | TBS_NOTICKS, CRect(140, 50, 268, 74), &panel, 14));
    ASSERT_TRUE(write.Create(u"Write", child | BS_PUSHBUTTON, CRect(180, 132, 262, 158), &panel, 15));
    ASSERT_TRUE(grip.Create(&panel));
    for (CWnd* each :
         {static_cast<CWnd*>(&caption), static_cast<CWnd*>(&video), static_cast<CWnd*>(&recording),
          static_cast<CWnd*>(&finalize), static_cast<CWnd*>(&write)}) {
        Font(*each);
    }
    video.SetCheck(BST_CHECKED);
    speed.SetRange(0, 4);
    speed.SetPos(2);

    // Each stands on what the dialog's painter shows where it is: the caption on the white band, the
    // choices on the grey below it.
    EXPECT_EQ(PixelOf(caption, 180, 2), Tolvane::kWhite);
    // Radio button point 110, 2 is panel point 122, 52, and slider point 1, 1 is 141, 51; both are
    // below the band.
    EXPECT_EQ(PixelOf(video, 110, 2), Tolvane::kDisabledBack);
    EXPECT_EQ(PixelOf(speed, 1, 1), Tolvane::kDisabledBack);
    UiScript script(m_session);
    // The pointer goes to the push button before the picture is taken, so its hot state is part of
    // the snapshot.
    script.MoveTo(write.m_hWnd, 40, 12)
        .Call([&] { Compare(panel.m_hWnd, "band_dialog_choices"); }) // the button hot under the pointer
        .Click(recording.m_hWnd, 8, 10)
        .Run();
    // Checking one radio button and unchecking its neighbour is the work of BS_AUTORADIOBUTTON;
    // the test itself sets nothing after the click.
    EXPECT_EQ(recording.GetCheck(), BST_CHECKED);
    EXPECT_EQ(video.GetCheck(), BST_UNCHECKED) << "one choice of the group at a time";
    panel.DestroyWindow();
}

// Records the group box's slots, drawing as the look does.
class RecordingGroupBoxPainter : public AbstractGroupBoxPainter {
public:
    // The names pile up until a test clears them, while the rectangles, caption and format below
    // keep just the latest call.
    std::vector<std::string> calls;
    CRect client, frame, place;
    CString caption;
    UINT format = 0;
    void DrawBackground(CDC* dc, const CRect& r) override {
        calls.push_back("Background");
        client = r;
        AbstractGroupBoxPainter::DrawBackground(dc, r);
    }
    void DrawFrame(CDC* dc, const CRect& r) override {
        calls.push_back("Frame");
        frame = r;
        AbstractGroupBoxPainter::DrawFrame(dc, r);
    }
    void DrawCaption(CDC* dc, const CString& text, const CRect& r, UINT f) override {
        calls.push_back("Caption");
        caption = text;
        place = r;
        format = f;
        AbstractGroupBoxPainter::DrawCaption(dc, text, r, f);
    }
};

// Checks the order and geometry of the three slots, then an empty caption, then the return to the
// box's default painter.
TEST_F(KvqTest, AGroupBoxsPainterGetsItsBackgroundFrameAndCaptionInThatOrder) {
    Panel panel;
    ASSERT_TRUE(panel.Open(200, 100));
    TolvaneGroupBox group;
    ASSERT_TRUE(
        group.Create(u"Disc", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 190, 90), &panel, 1));
    Font(group);
    // Declared after the box and so destroyed before it; the test takes it off the box again with
    // SetPainter(nullptr) further down.
    RecordingGroupBoxPainter painter;
    group.SetPainter(&painter);
    group.Invalidate();
    group.UpdateWindow();
    EXPECT_EQ(painter.calls, (Slots{"Background", "Frame", "Caption"}));
    EXPECT_EQ(painter.client, CRect(0, 0, 180, 80));
    // the frame's top runs through the middle of the caption's line
    EXPECT_GT(painter.frame.top, 0);
    // A caption rectangle with top 0 and height 14, say, puts the frame's top at 7.
    EXPECT_EQ(painter.frame.top, painter.place.top + painter.place.Height() / 2);
    // Puts 0 in place of the frame's top, so that the other three sides can be compared with the
    // client area in one go.
    EXPECT_EQ(CRect(painter.frame.left, 0, painter.frame.right, painter.frame.bottom), painter.client);
    EXPECT_EQ(painter.caption, CString(u"Disc"));
    EXPECT_GT(painter.place.left, 0);
    // Masks out the two flags that matter, so the box may pass others as well.
    EXPECT_EQ(painter.format & (DT_SINGLELINE | DT_VCENTER), UINT(DT_SINGLELINE | DT_VCENTER));

    // Without a caption there is none to draw; without a painter the box's own draws again.
    painter.calls.clear();
    group.SetWindowText(u"");
    group.Invalidate();
    group.UpdateWindow();
    EXPECT_EQ(painter.calls, (Slots{"Background", "Frame"}));
    painter.calls.clear();
    group.SetPainter(nullptr);
    group.Invalidate();
    group.UpdateWindow();
    // The repaint after SetPainter(nullptr) must not reach the recorder any more.
    EXPECT_TRUE(painter.calls.empty());
    panel.DestroyWindow();
}

// Checks the grip's place, its hit-test answer, and that dragging it resizes the panel and carries
// the grip along.
TEST_F(KvqTest, TheSizeGripAnswersBottomRightAndDragsItsParentsSize) {
    Panel panel;
    ASSERT_TRUE(panel.Open(200, 120));
    TolvaneResizeBox grip;
    ASSERT_TRUE(grip.Create(&panel));
    CRect place;
    // GetWindowRect gives screen coordinates; ScreenToClient turns them into the panel's own, in
    // which the corner is 200, 120 and the 14-pixel grip starts at 186, 106.
    grip.GetWindowRect(&place);
    panel.ScreenToClient(&place);
    EXPECT_EQ(place, CRect(186, 106, 200, 120));
    CPoint inside(place.left + 5, place.top + 5);
    // WM_NCHITTEST carries a screen point, so the point inside the grip is converted back.
    panel.ClientToScreen(&inside);
    EXPECT_EQ(grip.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTBOTTOMRIGHT);
    EXPECT_EQ(HTBOTTOMRIGHT, 17);
    CRect before;
    panel.GetWindowRect(&before);
    UiScript script(m_session);
    // From 5, 5 to 25, 15 is a drag of 20 across and 10 down, the growth expected below. The grip
    // follows the pointer, which is why the release is given at 5, 5 again.
    script.Press(grip.m_hWnd, 5, 5)
        .MoveTo(grip.m_hWnd, 25, 15)
        .Release(grip.m_hWnd, 5, 5) // the grip moved with the pointer
        .Run();
    CRect after;
    panel.GetWindowRect(&after);
    // The frame keeps its thickness, so the whole window grows by just as much as the pointer
    // moved.
    EXPECT_EQ(after.Width(), before.Width() + 20);
    EXPECT_EQ(after.Height(), before.Height() + 10);
    CRect client;
    panel.GetClientRect(&client);
    grip.GetWindowRect(&place);
    panel.ScreenToClient(&place);
    // The panel's size has changed, so the corner is read afresh; the grip must sit in the new
    // one.
    EXPECT_EQ(place, CRect(client.right - 14, client.bottom - 14, client.right, client.bottom));
    panel.DestroyWindow();
}

// Shows that the hook changes the look of the list's scroll bar while its arrows keep scrolling.
TEST_F(KvqTest, AHookedListBoxsScrollBarIsDrawnByTheHookAndStillScrollsByArrowClicks) {
    Panel panel;
    ASSERT_TRUE(panel.Open(220, 140));
    CListBox list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(10, 10, 210, 130), &panel, 1010));
    Font(list);
    // Twenty lines are more than a box 120 pixels high can show, so there is something to scroll.
    for (int i = 1; i <= 20; ++i) {
        list.AddString((u"Chapter " + Os::Utf8ToUtf16(std::to_string(i))).c_str());
    }
    TolvaneScrollBarPaintHook hook;
    hook.HookWindow(&list);
    EXPECT_EQ(hook.GetHookedWindow(), list.m_hWnd);
    // The scroll bar belongs to the list's frame, not its client area, so RDW_FRAME is needed to
    // repaint it; RDW_ALLCHILDREN reaches the list from the panel, and RDW_UPDATENOW finishes the
    // work before the picture is taken.
    RedrawWindow(panel.m_hWnd, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Compare(panel.m_hWnd, "hooked_scroll_bar");
    CRect client;
    list.GetClientRect(&client);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Starts at -1, which is no valid index, so a step that never ran cannot pass for a result.
    int topAfterOne = -1;
    UiScript script(m_session);
    // Client coordinates that lie outside the client area on purpose: half a bar's width past the
    // right edge and half a bar's width up from the bottom, which is the middle of the down arrow.
    script.Click(list.m_hWnd, client.right + bar / 2, client.bottom - bar / 2)
        .Call([&] { topAfterOne = static_cast<int>(list.SendMessage(LB_GETTOPINDEX)); })
        .Advance(1000) // not a double click
        .Click(list.m_hWnd, client.right + bar / 2, client.bottom - bar / 2)
        .Run();
    EXPECT_EQ(topAfterOne, 1);
    EXPECT_EQ(list.SendMessage(LB_GETTOPINDEX), 2);
    // Unhooked while the list's window still exists, since the panel is destroyed next.
    hook.UnhookWindow();
    panel.DestroyWindow();
}

// Covers a yes/no box by mouse, a table of styles by key, and a box answered by the driver without
// any input.
TEST_F(KvqTest, TheMessageBoxShowsItsButtonsAndAnswersAsItsStyleSays) {
    // TolvaneMessageBox stores the box's handle here while it is open. The script's lambdas read
    // it when their step runs, when it is already set.
    HWND shown = HWND();
    UiBoxInfo info{};
    bool openAfterEscape = false;
    std::vector<std::u16string> captions;
    int answer = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            for (int id : {IDYES, IDNO}) {
                CString text;
                CWnd::FromHandle(shown)->GetDlgItemText(id, text);
                captions.push_back(text.Str());
            }
            Compare(shown, "message_box_yes_no");
        })
        .Key(VK_ESCAPE)
        .Call([&] { openAfterEscape = IsWindow(shown) && IsWindowVisible(shown); })
        .Click(std::function<HWND()>([&] { return GetDlgItem(shown, IDNO); }), 10, 10)
        .Run([&] {
            answer =
                TolvaneMessageBox(u"Delete the selected movies from the project?", u"Reelcraft", 52, &shown);
        });
    // The captions keep the & that marks the access key.
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"&Yes", u"&No"}));
    // A yes/no box has no Cancel button, so Escape must leave it open.
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(shown); // cleared once the box ended

    // the box as the driver sees it, and the two-button styles
    const struct {
        UINT style;
        UINT key;
        // A lone OK button answers IDOK even to Escape, while a box with a Cancel button answers
        // Escape with IDCANCEL.
        int answer;
    } cases[] = {{52, VK_RETURN, IDYES},   {57, VK_RETURN, 1},
                 {57, VK_ESCAPE, 2},       {73, VK_ESCAPE, 2},
                 {MB_OK, VK_ESCAPE, IDOK}, {MB_OKCANCEL | MB_ICONHAND, VK_ESCAPE, IDCANCEL}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.style);
        UiScript keys(m_session);
        // The handle pointer is null here: a caller that does not want the window may leave it
        // out.
        keys.Key(each.key).Run(
            [&] { answer = TolvaneMessageBox(u"Burn the disc now?", u"Reelcraft", each.style, nullptr); });
        EXPECT_EQ(answer, each.answer);
    }

    UiScript announced(m_session);
    // The driver answers with 2 itself and passes on a description of the box, so its kind, text,
    // caption and style can be checked without any key or click.
    announced.AnswerBox(2, [&](const UiBoxInfo& box) { info = box; }).Run([&] {
        answer = TolvaneMessageBox(u"Insert a blank disc.", u"Reelcraft", 73, nullptr);
    });
    EXPECT_EQ(info.kind, u"TolvaneMessageBox");
    EXPECT_EQ(info.text, u"Insert a blank disc.");
    EXPECT_EQ(info.caption, u"Reelcraft");
    EXPECT_EQ(info.style, 73u);
    EXPECT_EQ(answer, 2);
}

// For each style it checks which buttons are there from left to right, whether there is an icon,
// and what Escape and Enter answer.
TEST_F(KvqTest, EachTypeOfTheBoxHasTheSystemBoxsButtonsIconAndEscape) {
    const struct {
        UINT style;
        std::vector<int> buttons;
        int escape; // 0: Escape is ignored, and Enter answers the default button
        const char16_t* text;
        // Null where no picture is compared.
        const char* picture;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, u"The disc is written.", nullptr},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDCANCEL, u"Write the disc now?", nullptr},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND,
         {IDABORT, IDRETRY, IDIGNORE},
         0,
         u"The disc could not be written.",
         "message_box_stop"},
        {MB_YESNOCANCEL | MB_ICONQUESTION,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         u"Save the changes to the project?",
         "message_box_question"},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, 0, u"Delete the chapter?", nullptr},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, {IDRETRY, IDCANCEL}, IDCANCEL, u"The drive is busy.", nullptr},
        {73, {1, 2}, 2, u"Insert a blank disc.", "message_box_information"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.style);
        HWND shown = HWND();
        std::vector<int> present;
        bool icon = false;
        bool openAfterEscape = false;
        int answer = 0;
        UiScript script(m_session);
        script
            .Call([&] {
                // the buttons from left to right
                std::vector<std::pair<LONG, int>> placed;
                // Tries the standard button ids from IDOK to IDCONTINUE and keeps those the box
                // has.
                for (int id = IDOK; id <= IDCONTINUE; ++id) {
                    if (HWND button = GetDlgItem(shown, id)) {
                        RECT place{};
                        GetWindowRect(button, &place);
                        placed.push_back({place.left, id});
                    }
                }
                // Pairs sort by their first member, the left edge, so the ids come out in the
                // order seen on screen instead of by number.
                std::sort(placed.begin(), placed.end());
                for (const auto& [left, id] : placed) {
                    present.push_back(id);
                }
                // The box's icon is the control with id 20.
                icon = GetDlgItem(shown, 20) != HWND();
                if (each.picture) {
                    Compare(shown, each.picture);
                }
            })
            .Key(VK_ESCAPE);
        if (each.escape == 0) {
            // Escape did not close this box, so the script also notes that it is still open and
            // then presses Enter; without that key nothing would end the call.
            script.Call([&] { openAfterEscape = IsWindow(shown) && IsWindowVisible(shown); }).Key(VK_RETURN);
        }
        script.Run([&] { answer = TolvaneMessageBox(each.text, u"Reelcraft", each.style, &shown); });
        EXPECT_EQ(present, each.buttons);
        // The icon bits alone decide: 73 & MB_ICONMASK is 64, so an icon is expected, while plain
        // MB_OK gives 0 and none.
        EXPECT_EQ(icon, (each.style & MB_ICONMASK) != 0);
        if (each.escape != 0) {
            EXPECT_EQ(answer, each.escape);
        } else {
            EXPECT_TRUE(openAfterEscape);
            // The default-button bits shifted down by 8 give an index. MB_YESNO | MB_DEFBUTTON2
            // gives 1, so Enter answers IDNO; the abort box has no such bits, so index 0 gives
            // IDABORT.
            EXPECT_EQ(answer, each.buttons[(each.style & MB_DEFMASK) >> 8]) << "Enter: the default button";
        }
    }
}

// Ends the open box through EndDialog, with no button pressed, and expects the blocked call to
// return the code given there.
TEST_F(KvqTest, TheOutWindowEndedFromOutsideMakesTheCallAnswerThat) {
    HWND shown = HWND();
    int answer = 0;
    UiScript script(m_session);
    script.Call([&] { Compare(shown, "message_box_two_buttons"); })
        .Call([&] { EndDialog(shown, 2); })
        .Run([&] { answer = TolvaneMessageBox(u"Writing the disc.", u"Reelcraft", 57, &shown); });
    EXPECT_EQ(answer, 2);
}

} // namespace

// Checks the exchange of the sunken edge for a thin border, and that the edit still works as one.
TEST_F(KvqTest, AnEditGivenTheLookTradesItsEdgeForOnePixelAndStillTakesTyping) {
    Panel panel;
    ASSERT_TRUE(panel.Open(240, 60));
    TolvaneEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                              CRect(20, 20, 220, 42), &panel, 1060));
    Font(edit);
    edit.Tolvane();
    EXPECT_FALSE(edit.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(edit.GetStyle() & WS_BORDER);
    CRect client;
    edit.GetClientRect(&client);
    // The control is 200 by 22; with one pixel off each side 198 by 20 remain, which also shows
    // that the frame was worked out anew after the styles changed.
    EXPECT_EQ(client, CRect(0, 0, 198, 20)); // one pixel each side
    UiScript script(m_session);
    // The click gives the edit the focus, which the typed text needs.
    script.Click(edit.m_hWnd, 10, 10).Text(u"Holiday").Run();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::u16string(text), u"Holiday");
    panel.DestroyWindow();
}

namespace {

// Records the rows it is asked to draw, and draws them as the look does.
class RecordingList : public TolvaneListCtrl {
public:
    struct Row {
        UINT index;
        UINT state;
        CRect bounds;
        UINT type;
    };
    std::vector<Row> rows;
    // Copies the fields one by one, since the structure belongs to the caller and is good only
    // during the call.
    void DrawItem(DRAWITEMSTRUCT* item) override {
        rows.push_back({item->itemID, item->itemState, CRect(item->rcItem), item->CtlType});
        TolvaneListCtrl::DrawItem(item);
    }
    // Returns the first record of that row, or null. The pointer leads into the vector, so it is
    // void after the next clear or recorded draw.
    const Row* Find(UINT index) const {
        for (const Row& row : rows) {
            if (row.index == index) {
                return &row;
            }
        }
        return nullptr;
    }
};

} // namespace

// Checks the rows' index, bounds and state flags when nothing is selected, after a click, and when
// the list is disabled.
TEST_F(KvqTest, AListControlsRowsAreDrawnThroughItsDrawItemWithTheirStates) {
    Panel panel;
    ASSERT_TRUE(panel.Open(260, 140));
    RecordingList list;
    ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                              CRect(10, 10, 250, 130), &panel, 1132));
    Font(list);
    list.Tolvane();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // Both columns have to exist before the text of the second one can be set.
    list.InsertColumn(0, u"Project", 0, 150);
    list.InsertColumn(1, u"Date", 0, 80);
    const char16_t* names[] = {u"Summer holiday", u"Birthday", u"Garden"};
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, names[i]);
        // The last digit is u'1' + i, so the three rows end in 1, 2 and 3.
        list.SetItemText(i, 1, (u"2026-07-0" + std::u16string(1, char16_t(u'1' + i))).c_str());
    }
    list.rows.clear();
    list.Invalidate();
    list.UpdateWindow();
    // One call per row, not one per column: three rows with two columns give three records.
    ASSERT_EQ(list.rows.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.rows[i].index, i);
        EXPECT_EQ(list.rows[i].type, TolvaneListCtrl::kDrawType);
        EXPECT_EQ(list.rows[i].state & ODS_SELECTED, 0u);
        CRect bounds;
        // Code 0 is LVIR_BOUNDS, the rectangle of the whole row.
        list.GetItemRect(static_cast<int>(i), &bounds, 0);
        EXPECT_EQ(list.rows[i].bounds, bounds);
    }
    CRect second;
    list.GetItemRect(1, &second, 0);
    UiScript script(m_session);
    script.Click(list.m_hWnd, 40, second.top + second.Height() / 2)
        .Call([&] {
            list.rows.clear();
            // Invalidates the whole list, so rows the click did not change are recorded too and
            // can be checked for not being selected.
            list.Invalidate();
            list.UpdateWindow();
        })
        .Run();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    ASSERT_NE(list.Find(1), nullptr);
    // Compares the masked value with both flags, so one of them alone is not enough.
    EXPECT_EQ(list.Find(1)->state & (ODS_SELECTED | ODS_FOCUS), UINT(ODS_SELECTED | ODS_FOCUS));
    ASSERT_NE(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(0)->state & ODS_SELECTED, 0u);
    list.EnableWindow(FALSE);
    list.rows.clear();
    // No Invalidate before this: disabling the list has to cause the repaint by itself.
    list.UpdateWindow();
    ASSERT_NE(list.Find(2), nullptr);
    EXPECT_TRUE(list.Find(2)->state & ODS_DISABLED);
    list.EnableWindow(TRUE);
    panel.DestroyWindow();
}

// One picture of an enabled edit, a disabled one, and a list with a selected row.
TEST_F(KvqTest, TheEditsAndListOfTheLookInADialog) {
    Panel panel;
    ASSERT_TRUE(panel.Open(280, 170));
    TolvaneEdit title, locked;
    TolvaneListCtrl list;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(title.CreateEx(WS_EX_CLIENTEDGE, WC_EDITW, u"Summer holiday", child | ES_AUTOHSCROLL,
                               CRect(12, 12, 268, 34), &panel, 1));
    ASSERT_TRUE(locked.CreateEx(WS_EX_CLIENTEDGE, WC_EDITW, u"/home/video",
                                child | ES_AUTOHSCROLL | WS_DISABLED, CRect(12, 42, 268, 64), &panel, 2));
    ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, WC_LISTVIEWW, u"", child | LVS_REPORT | LVS_SHOWSELALWAYS,
                              CRect(12, 74, 268, 158), &panel, 3));
    for (CWnd* each : {static_cast<CWnd*>(&title), static_cast<CWnd*>(&locked), static_cast<CWnd*>(&list)}) {
        Font(*each);
    }
    title.Tolvane();
    locked.Tolvane();
    list.Tolvane();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, u"Project", 0, 160);
    list.InsertColumn(1, u"Date", 0, 90);
    // The long third name shows how the look treats a text that is wider than its column.
    const char16_t* names[] = {u"Summer holiday", u"Birthday",
                               u"A very long name for a garden party project"};
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, names[i]);
        list.SetItemText(i, 1, (u"2026-07-0" + std::u16string(1, char16_t(u'1' + i))).c_str());
    }
    // Selects the row without giving the list the focus; LVS_SHOWSELALWAYS keeps the selection
    // visible all the same.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    RedrawWindow(panel.m_hWnd, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Compare(panel.m_hWnd, "edits_and_list");
    panel.DestroyWindow();
}

namespace {

// Records the items it is asked to draw, and draws them as the look does.
class RecordingCombo : public TolvaneComboBox {
public:
    struct Item {
        UINT index;
        UINT state;
        UINT type;
        HWND window;
    };
    // Holds draws of both the field and the dropped rows; ODS_COMBOBOXEDIT in the state tells them
    // apart.
    std::vector<Item> items;
    void DrawItem(DRAWITEMSTRUCT* item) override {
        items.push_back({item->itemID, item->itemState, item->CtlType, item->hwndItem});
        TolvaneComboBox::DrawItem(item);
    }
};

} // namespace

// Follows one combo box from its closed field through the dropped list to a new choice, beside a
// disabled one for the picture.
TEST_F(KvqTest, AnOwnerDrawnComboBoxDrawsItsFieldAndDroppedRowsThroughDrawItem) {
    Panel panel;
    ASSERT_TRUE(panel.Open(260, 200));
    RecordingCombo combo;
    TolvaneComboBox off;
    // With CBS_HASSTRINGS the owner-drawn combo box keeps its own copy of the strings, so the rows
    // have text to draw.
    const DWORD style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    // The height of 140 includes the dropped list; the closed field is lower than that.
    ASSERT_TRUE(combo.Create(style, CRect(20, 20, 200, 160), &panel, 1026));
    ASSERT_TRUE(off.Create(style | WS_DISABLED, CRect(20, 60, 200, 160), &panel, 1027));
    for (TolvaneComboBox* each : {static_cast<TolvaneComboBox*>(&combo), &off}) {
        Font(*each);
        for (const char16_t* name : {u"Fade", u"Wipe", u"Dissolve"}) {
            each->AddString(name);
        }
        each->SetCurSel(0);
    }
    combo.items.clear();
    combo.Invalidate();
    combo.UpdateWindow();
    // While the list is closed only the field is drawn, so there is one record.
    ASSERT_EQ(combo.items.size(), 1u);
    EXPECT_EQ(combo.items[0].index, 0u);
    EXPECT_TRUE(combo.items[0].state & ODS_COMBOBOXEDIT);
    EXPECT_EQ(combo.items[0].type, ODT_COMBOBOX);

    CRect field;
    combo.GetWindowRect(&field);
    // The dropped list is a window of its own, found by the screen point 8 pixels below the field.
    // Being a function, it is looked up when a step needs it, when the list is open.
    auto dropped = [&] { return WindowFromPoint(CPoint(field.left + 10, field.bottom + 8)); };
    std::vector<RecordingCombo::Item> rows;
    // Sent without parameters, CB_GETITEMHEIGHT gives the height of a list row, not of the field.
    const int rowHeight = static_cast<int>(combo.SendMessage(CB_GETITEMHEIGHT));
    ASSERT_GT(rowHeight, 0);
    UiScript script(m_session);
    script.Click(combo.m_hWnd, 20, 8)
        .Call([&] {
            ASSERT_TRUE(combo.GetDroppedState());
            HWND list = dropped();
            combo.items.clear();
            // Redraws at once, so the records copied in the next line come from one complete paint
            // of the list.
            RedrawWindow(list, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            rows = combo.items;
            Compare(list, "combo_dropped");
        })
        .Click(UiTarget(dropped), 20, 2 * rowHeight + rowHeight / 2) // the third row
        .Run();
    ASSERT_EQ(rows.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].index, i);
        EXPECT_EQ(rows[i].type, ODT_COMBOBOX);
        // The draw request names the combo box as its window, although the rows are painted in the
        // list.
        EXPECT_EQ(rows[i].window, combo.m_hWnd);
        EXPECT_FALSE(rows[i].state & ODS_COMBOBOXEDIT);
    }
    EXPECT_TRUE(rows[0].state & ODS_SELECTED);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    combo.items.clear();
    combo.Invalidate();
    combo.UpdateWindow();
    ASSERT_EQ(combo.items.size(), 1u);
    // The field now shows the chosen third item.
    EXPECT_EQ(combo.items[0].index, 2u);
    Compare(panel.m_hWnd, "combo_boxes");
    panel.DestroyWindow();
}

namespace {

// The discs a sorted combo box holds as data (their index here), smallest first by capacity.
struct Disc {
    const char16_t* name;
    int megabytes;
};
// Left unsorted on purpose, so that the expected order can only come from comparing the
// capacities.
constexpr Disc kDiscs[] = {
    {u"DVD-R DL 8.5 GB", 8500}, {u"CD-R 700 MB", 700}, {u"BD-R 25 GB", 25000}, {u"DVD-R 4.7 GB", 4700}};

class DiscCombo : public TolvaneComboBox {
public:
    int asked = 0;
    // Each item's data is an index into kDiscs. Comparing index 1 with index 3 means 700 against
    // 4700 and gives -1, so index 1 comes first.
    int CompareItem(COMPAREITEMSTRUCT* item) override {
        ++asked;
        const int first = kDiscs[item->itemData1].megabytes;
        const int second = kDiscs[item->itemData2].megabytes;
        return first < second ? -1 : (first > second ? 1 : 0);
    }
    void DrawItem(DRAWITEMSTRUCT* item) override {
        TolvaneComboBox::DrawItem(item); // the row's background; the data's name is ours
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect place(item->rcItem);
        place.left += 2;
        // DT_NOPREFIX keeps an & in a name from being taken as an access key mark.
        dc->DrawText(kDiscs[item->itemData].name, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
};

} // namespace

// Adds bare numbers to a sorted combo box and checks that CompareItem alone decides their order.
TEST_F(KvqTest, ASortedComboBoxWithoutStringsOrdersItsItemsByCompareItem) {
    Panel panel;
    ASSERT_TRUE(panel.Open(220, 150));
    DiscCombo combo;
    // There is no CBS_HASSTRINGS here, so the box stores the value passed to AddString as the
    // item's data and, with CBS_SORT, asks the owner how two items compare.
    const DWORD style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT;
    ASSERT_TRUE(combo.Create(style, CRect(20, 20, 200, 140), &panel, 1028));
    Font(combo);
    for (uintptr_t disc = 0; disc < std::size(kDiscs); ++disc) {
        // The number travels in the pointer argument and is never followed as an address.
        combo.AddString(reinterpret_cast<const char16_t*>(disc)); // the item is its data
    }
    std::vector<DWORD_PTR> order;
    for (int i = 0; i < combo.GetCount(); ++i) {
        order.push_back(combo.GetItemData(i));
    }
    // These are indices into kDiscs by rising capacity: 700, 4700, 8500, 25000.
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{1, 3, 0, 2})); // CD, DVD, dual-layer DVD, BD
    EXPECT_GT(combo.asked, 0);
    // Position 1 in the sorted order, which is the item with data 3.
    combo.SetCurSel(1);
    CRect field;
    combo.GetWindowRect(&field);
    UiScript script(m_session);
    script.Click(combo.m_hWnd, 20, 8)
        .Call([&] {
            ASSERT_TRUE(combo.GetDroppedState());
            HWND list = WindowFromPoint(CPoint(field.left + 10, field.bottom + 8));
            RedrawWindow(list, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            Compare(list, "combo_sorted_dropped");
        })
        .Click(combo.m_hWnd, 20, 8) // the field again: closed without a choice
        .Run();
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_FALSE(combo.GetDroppedState());
    panel.DestroyWindow();
}

// Drags a slider beyond its end and looks at an up-down control while its button is still held.
TEST_F(KvqTest, ASlidersThumbIsDraggedAndAnUpDownsHeldHalfShowsWhileItSteps) {
    Panel panel;
    ASSERT_TRUE(panel.Open(260, 110));
    TolvaneSliderCtrl size, off;
    TolvaneEdit seconds;
    TolvaneSpinButtonCtrl spin;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(size.Create(child | TBS_NOTICKS, CRect(12, 12, 248, 40), &panel, 1068));
    ASSERT_TRUE(off.Create(child | TBS_NOTICKS | WS_DISABLED, CRect(12, 44, 248, 72), &panel, 1069));
    ASSERT_TRUE(seconds.CreateEx(WS_EX_CLIENTEDGE, WC_EDITW, u"", child | ES_AUTOHSCROLL,
                                 CRect(12, 78, 72, 100), &panel, 1023));
    ASSERT_TRUE(spin.Create(child | UDS_SETBUDDYINT, CRect(72, 78, 88, 100), &panel, 1024));
    Font(seconds);
    seconds.Tolvane();
    // The buddy is set before the position, so UDS_SETBUDDYINT has an edit to write the number
    // into.
    spin.SetBuddy(&seconds);
    spin.SetRange32(1, 10);
    spin.SetPos32(5);
    for (TolvaneSliderCtrl* each : {&size, &off}) {
        each->SetRange(30, 120);
        each->SetPos(75);
    }
    CRect thumb;
    size.SendMessage(TBM_GETTHUMBRECT, 0, AfxLParam(static_cast<RECT*>(&thumb)));
    CRect channel;
    size.SendMessage(TBM_GETCHANNELRECT, 0, AfxLParam(static_cast<RECT*>(&channel)));
    // 75 is halfway between 30 and 120, so the thumb must lie clear of both ends of the channel.
    EXPECT_TRUE(thumb.left > channel.left && thumb.right < channel.right);
    const CPoint grab = thumb.CenterPoint();
    int held = 0;
    CString shown;
    UiScript script(m_session);
    // The press is on the thumb's middle; beside the thumb it would be a click on the channel, not
    // a drag.
    script.Press(size.m_hWnd, grab.x, grab.y)
        .MoveTo(size.m_hWnd, channel.right + 20, grab.y) // past the end: the last position
        .Release(size.m_hWnd, channel.right + 20, grab.y)
        .Press(spin.m_hWnd, 8, 4) // the upper half
        .Call([&] {
            held = spin.PressedHalf();
            Compare(panel.m_hWnd, "slider_and_spin");
        })
        .Release(spin.m_hWnd, 8, 4)
        .Run();
    EXPECT_EQ(size.GetPos(), 120);
    EXPECT_EQ(off.GetPos(), 75);
    // The upper half reads as -1, and 0 means that none is held.
    EXPECT_EQ(held, -1);
    EXPECT_EQ(spin.PressedHalf(), 0);
    // One press has taken it a single step, from 5 to 6, and the edit's text follows.
    EXPECT_EQ(spin.GetPos32(), 6);
    seconds.GetWindowText(shown);
    EXPECT_EQ(std::u16string(shown), u"6");
    panel.DestroyWindow();
}

// Checks the tree's thin border, then selects a child item by a click on its text.
TEST_F(KvqTest, ATreeGivenTheLookShowsTheClickedItemInTheSelectedRowBlue) {
    Panel panel;
    ASSERT_TRUE(panel.Open(220, 130));
    TolvaneTreeCtrl tree;
    ASSERT_TRUE(tree.CreateEx(WS_EX_CLIENTEDGE, WC_TREEVIEWW, u"",
                              WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                                  TVS_SHOWSELALWAYS,
                              CRect(10, 10, 210, 120), &panel, 100));
    Font(tree);
    tree.Tolvane();
    EXPECT_FALSE(tree.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(tree.GetStyle() & WS_BORDER);
    HTREEITEM home = tree.InsertItem(u"Videos");
    tree.InsertItem(u"Holiday", home);
    HTREEITEM garden = tree.InsertItem(u"Garden", home);
    // A child of a collapsed item has no rectangle, so the parent is expanded before the rectangle
    // is asked for.
    tree.Expand(home, TVE_EXPAND);
    // Serves both ways in the message: the item's handle is written over its first bytes, and the
    // control then replaces it with the rectangle.
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = garden;
    // TRUE limits the rectangle to the item's text, so 4 pixels in from its left is on the label
    // and not on the lines or buttons.
    ASSERT_TRUE(tree.SendMessage(TVM_GETITEMRECT, TRUE, AfxLParam(&row)));
    UiScript script(m_session);
    script.Click(tree.m_hWnd, row.left + 4, (row.top + row.bottom) / 2).Run();
    EXPECT_EQ(tree.GetSelectedItem(), garden);
    RedrawWindow(panel.m_hWnd, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Compare(panel.m_hWnd, "tree");
    panel.DestroyWindow();
}

// Gives a date and a time control the look and checks the border, then that a key still changes a
// field.
TEST_F(KvqTest, ADateTimeControlGivenTheLookStillStepsItsFieldsByKeys) {
    Panel panel;
    ASSERT_TRUE(panel.Open(240, 80));
    TolvaneDateTimeCtrl date, time;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(date.CreateEx(WS_EX_CLIENTEDGE, DATETIMEPICK_CLASSW, u"", child, CRect(12, 12, 160, 34),
                              &panel, 1110));
    ASSERT_TRUE(time.CreateEx(WS_EX_CLIENTEDGE, DATETIMEPICK_CLASSW, u"", child | DTS_UPDOWN | DTS_TIMEFORMAT,
                              CRect(12, 44, 160, 66), &panel, 1111));
    for (TolvaneDateTimeCtrl* each : {&date, &time}) {
        Font(*each);
        each->Tolvane();
        EXPECT_FALSE(each->GetExStyle() & WS_EX_CLIENTEDGE);
        EXPECT_TRUE(each->GetStyle() & WS_BORDER);
        // The third value is the day of the week, so 14 is the day and 10, 30 the time.
        SYSTEMTIME shot{2026, 7, 0, 14, 10, 30, 0, 0};
        ASSERT_TRUE(each->SetTime(&shot));
    }
    date.SetFocus();
    UiScript script(m_session);
    script.Key(VK_UP).Run();
    SYSTEMTIME read{};
    EXPECT_EQ(date.GetTime(read), GDT_VALID);
    // The order of the fields depends on the date format, so a change in any of the three counts.
    EXPECT_TRUE(read.wMonth != 7 || read.wDay != 14 || read.wYear != 2026); // the focused field stepped
    time.SetFocus();
    RedrawWindow(panel.m_hWnd, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Compare(panel.m_hWnd, "date_time");
    panel.DestroyWindow();
}

namespace {

// These ids must match the numbers written in the XML template in WriteDialogModule.
constexpr UINT kWriteDialogId = 310;
constexpr int kCopiesId = 1101;
constexpr int kVerifyId = 1102;
constexpr int kDriveId = 1103;

// A dialog of the look from a resource template: its controls bound by data exchange, its background
// through a recording painter.
class WriteDialog : public TolvaneDialog {
public:
    // The body runs after the members are built, so the painter already exists when its address is
    // passed on.
    WriteDialog() : TolvaneDialog(kWriteDialogId) { SetPainter(&painter); }
    class CountingPainter : public TolvaneDialogPainter {
    public:
        int painted = 0;
        void DrawClient(CDC* dc, const CRect& client) override {
            ++painted;
            TolvaneDialogPainter::DrawClient(dc, client);
        }
    } painter;
    TolvaneButton ok;
    TolvaneButton cancel;
    TolvaneCheckBox verify;
    TolvaneEdit copies;
    TolvaneComboBox drive;
    TolvaneStatic label;
    // The value shown when the dialog opens. OK overwrites it with the control's state and Cancel
    // leaves it alone.
    BOOL m_verify = TRUE;
    int m_copies = 2;
    bool initialised = false;

protected:
    BOOL OnInitDialog() override {
        // Must come first: the base class runs the data exchange that binds the controls, and
        // until then neither the edit nor the combo box has a window.
        TolvaneDialog::OnInitDialog();
        copies.Tolvane();
        for (const char16_t* name : {u"E: DVD-RW", u"F: BD-RE"}) {
            drive.AddString(name);
        }
        drive.SetCurSel(0);
        initialised = true;
        // TRUE leaves it to the dialog manager to place the first focus.
        return TRUE;
    }
    // Runs when the dialog opens, to bind controls and fill them, and again on OK, to read the
    // values back. The controls are bound first, so the later lines work on controls that are
    // already attached.
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Control(exchange, IDOK, ok);
        DDX_Control(exchange, IDCANCEL, cancel);
        DDX_Control(exchange, kVerifyId, verify);
        DDX_Control(exchange, kCopiesId, copies);
        DDX_Control(exchange, kDriveId, drive);
        DDX_Control(exchange, 1100, label);
        DDX_Check(exchange, kVerifyId, m_verify);
        DDX_Text(exchange, kCopiesId, m_copies);
    }
};

// The resource module of the dialog's template, the resource handle while it lives.
class WriteDialogModule {
public:
    // Writes the template to a scratch folder, loads that folder as a resource module and makes it
    // the current one, so a dialog can find its template by id.
    WriteDialogModule() {
        const std::string folder = TestSupport::MakeScratchFolder("KvqModule");
        TestSupport::WriteFileBytes(
            folder + "/dialogs.xml",
            "<dialogs>\n"
            "  <dialog id=\"310\" x=\"0\" y=\"0\" cx=\"180\" cy=\"86\" caption=\"Write the disc\" "
            "font=\"Tahoma\" size=\"8\">\n"
            "    <control id=\"1100\" class=\"Static\" x=\"7\" y=\"9\" cx=\"50\" cy=\"8\" "
            "text=\"&amp;Copies:\"/>\n"
            "    <control id=\"1101\" class=\"Edit\" x=\"60\" y=\"7\" cx=\"30\" cy=\"12\" "
            "style=\"0x50812080\"/>\n"
            "    <control id=\"1102\" class=\"Button\" x=\"7\" y=\"25\" cx=\"120\" cy=\"10\" "
            "style=\"0x50010003\" text=\"&amp;Verify the disc\"/>\n"
            "    <control id=\"1103\" class=\"ComboBox\" x=\"7\" y=\"41\" cx=\"100\" cy=\"60\" "
            "style=\"0x50210213\"/>\n"
            "    <control id=\"1\" class=\"Button\" x=\"69\" y=\"65\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010001\" text=\"Write\"/>\n"
            "    <control id=\"2\" class=\"Button\" x=\"123\" y=\"65\" cx=\"50\" cy=\"14\" "
            "style=\"0x50010000\" text=\"Cancel\"/>\n"
            "  </dialog>\n"
            "</dialogs>\n");
        m_module = LoadResourceModule(Os::Utf8ToUtf16(folder).c_str());
        AfxSetResourceHandle(m_module);
    }
    ~WriteDialogModule() {
        // The handle is reset before the module is freed, so no lookup can go to a module that is
        // gone.
        AfxSetResourceHandle(nullptr);
        if (m_module) {
            FreeResourceModule(m_module);
        }
    }
    // A constructor has no return value, so a test asks here before it opens a dialog.
    bool Loaded() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};

} // namespace

// Runs the dialog twice: closed by OK it must take the controls' values back, cancelled it must
// not.
TEST_F(KvqTest, ADialogOfTheLookRunsModallyFromItsTemplateWithItsDataExchange) {
    // Declared before the dialogs, so the template's module is still loaded for as long as they
    // exist.
    WriteDialogModule module;
    ASSERT_TRUE(module.Loaded());
    WriteDialog dialog;
    INT_PTR answer = 0;
    bool modalWhileOpen = false;
    UiScript script(m_session);
    script
        .Call([&] {
            ASSERT_TRUE(dialog.m_hWnd);
            // The innermost running loop must be the dialog's own while DoModal waits.
            modalWhileOpen = CurrentUiLoops().back() == u"dialog";
            EXPECT_TRUE(dialog.initialised);
            EXPECT_GT(dialog.painter.painted, 0); // the background through the painter
            EXPECT_TRUE(dialog.ok.m_hWnd);        // bound by the exchange
            EXPECT_EQ(dialog.verify.GetCheck(), BST_CHECKED);
            CString copies;
            dialog.copies.GetWindowText(copies);
            EXPECT_EQ(std::u16string(copies), u"2");
            Compare(dialog.m_hWnd, "dialog_modal");
        })
        .Click(UiTarget([&] { return dialog.verify.m_hWnd; }), 6, 6)
        .Click(UiTarget([&] { return dialog.copies.m_hWnd; }), 10, 6)
        .Key(VK_END)
        .Text(u"0")
        .Click(UiTarget([&] { return dialog.ok.m_hWnd; }), 10, 8)
        .Run([&] { answer = dialog.DoModal(); });
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(dialog.m_hWnd);
    EXPECT_FALSE(dialog.m_verify); // the exchange took the controls' values back
    EXPECT_EQ(dialog.m_copies, 20);

    WriteDialog again;
    UiScript cancel(m_session);
    // Changes the check box before Escape, so there really is something for the cancelled dialog
    // to discard.
    cancel.Click(UiTarget([&] { return again.verify.m_hWnd; }), 6, 6).Key(VK_ESCAPE).Run([&] {
        answer = again.DoModal();
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(again.m_verify); // nothing taken back
    EXPECT_EQ(again.m_copies, 2);
}
