// The skinned bars of standard controls on the scripted driver: the class handlers by exact class
// name, the thumb's arithmetic (64 bits on long ranges), the system's tracking loop running with the
// painter's WH_GETMESSAGE hook, and the picture of a skinned list box compared exactly with
// tests/snapshots.
#include "controls/PKRColorScheme.h"
#include "controls/PKRResourceScope.h"
#include "controls/ScrollBarPainter.h"

#include "ScrollTestSupport.h"

#include "CommonControls/CommonControlsEx.h"
#include "CommonControls/Controls.h"
#include "CommonControls/ScrollBars.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Layered.h"
#include "UiRuntime/Metrics.h"
#include "UiRuntime/Regions.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <string>

using namespace Velmora;

namespace {

using PkrScrollTest::SchemeColour;

// The colour of a pixel of the window's frame (window coordinates).
COLORREF SkinnedFramePixel(HWND window, int x, int y) {
    return PkrScrollTest::PixelOf(window, x, y, true);
}

// A control's frame bars painted afresh: their rectangles (screen) and the window's, and the column
// two pixels inside the vertical bar (window coordinates).
struct PaintedBars {
    // Two tests take this struct apart with a structured binding, so the order of the fields
    // matters. Four of the five are RECTs: swapping two of them would still compile and quietly
    // hand a test the wrong rectangle.
    RECT vertical{};
    RECT horizontal{};
    RECT corner{};
    RECT window{};
    int x = 0;
};

// WM_NCPAINT is sent, not posted, so the frame is painted when the call returns; wParam 1 stands
// for the whole frame. BarRects answers in screen coordinates, and taking off the window's left
// gives x in the window coordinates that SkinnedFramePixel reads.
PaintedBars PaintBars(ScrollBarPainter& painter, HWND control) {
    SendMessageW(control, WM_NCPAINT, 1, 0);
    PaintedBars bars;
    painter.BarRects(&bars.vertical, &bars.horizontal, &bars.corner);
    GetWindowRect(control, &bars.window);
    bars.x = bars.vertical.left - bars.window.left + 2;
    return bars;
}

// The painters are locals of the test bodies, so they are gone before TearDown detaches the
// wrappers and destroys the windows. m_session comes first among the members: it is built before
// the others and destroyed after them.
class PkrScrollBarPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PKRGetResourceModule(), nullptr);
        InitCommonControls();
        m_parentWindow = PkrScrollTest::MakeLoggingParent(u"Skinned", 400, 300);
        ASSERT_TRUE(m_parentWindow);
    }
    void TearDown() override {
        // A test may have used one wrapper, both or neither, hence the handle check. Detach lets
        // go of the handle without destroying the window; destroying the parent then takes the
        // children with it.
        for (CWnd* object : {&m_control, &m_other}) {
            if (object->GetSafeHwnd()) {
                object->Detach();
            }
        }
        DestroyWindow(m_parentWindow);
    }
    // A child of the given class at (10, 10) whose client area is 200 high (no border).
    HWND MakeChild(const char16_t* className, DWORD style, CWnd& object, int x = 10) {
        // For a child window the menu argument is its control id. A second child in a test passes
        // x 200, clear of the first, which ends at 10 + 150 = 160. With WS_BORDER the client area
        // is smaller than 150 x 200.
        HWND child = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, x, 10, 150, 200,
                                     m_parentWindow, HMENU(5), nullptr, nullptr);
        if (child) {
            object.Attach(child);
        }
        return child;
    }

    UiTestSession m_session;
    PKRResourceScope m_scope;
    HWND m_parentWindow{};
    CWnd m_control;
    CWnd m_other;
};

TEST_F(PkrScrollBarPainterTest, TheClassNameChoosesTheHandlerExactly) {
    struct Case {
        const char16_t* className;
        ScrollBarPainter::Handler handler;
        bool hooksParent;
    };
    // The parent is hooked for the tree and list views, whose painting asks the parent through
    // NM_CUSTOMDRAW. For the others the control's own window is hooked and the parent left alone.
    const Case cases[] = {
        {u"ListBox", ScrollBarPainter::Handler::ListBox, false},
        {u"Edit", ScrollBarPainter::Handler::Edit, false},
        {u"SysTreeView32", ScrollBarPainter::Handler::TreeView, true},
        {u"SysListView32", ScrollBarPainter::Handler::ListView, true},
        {u"Static", ScrollBarPainter::Handler::Base, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Os::Utf16ToUtf8(c.className));
        CWnd object;
        HWND child = CreateWindowExW(0, c.className, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100,
                                     m_parentWindow, nullptr, nullptr, nullptr);
        ASSERT_TRUE(child);
        object.Attach(child);
        ScrollBarPainter painter;
        EXPECT_TRUE(painter.Attach(&object));
        EXPECT_EQ(painter.GetHandler(), c.handler);
        EXPECT_EQ(painter.IsHooked(), true);
        EXPECT_EQ(painter.Parent().IsHooked(), c.hooksParent);
        EXPECT_EQ(painter.Parent().Control(), c.hooksParent ? child : HWND());
        // Attaching null takes the hooks off while the child still exists; after that the wrapper
        // lets go and the window is destroyed.
        painter.Attach(nullptr);
        EXPECT_FALSE(painter.IsHooked());
        object.Detach();
        DestroyWindow(child);
    }
    // The lower-case name of a registered class is another name to the painter.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"PkrLowerEdit";
    RegisterClassW(&windowClass);
    ScrollBarPainter painter;
    CWnd object;
    object.Attach(CreateWindowExW(0, u"PkrLowerEdit", u"", WS_CHILD, 0, 0, 10, 10, m_parentWindow, nullptr,
                                  nullptr, nullptr));
    painter.Attach(&object);
    EXPECT_EQ(painter.GetHandler(), ScrollBarPainter::Handler::Base);
    HWND window = object.Detach();
    DestroyWindow(window);
}

TEST_F(PkrScrollBarPainterTest, TheThumbIsSevenPixelsAtLeastAndNoneWithoutARange) {
    HWND child = MakeChild(u"Static", WS_VSCROLL, m_control);
    ASSERT_TRUE(child);
    RECT client{};
    GetClientRect(child, &client);
    ASSERT_EQ(client.bottom, 200);
    ScrollBarPainter painter;
    ASSERT_TRUE(painter.Attach(&m_control));
    RECT vertical{};
    RECT horizontal{};
    RECT corner{};
    painter.BarRects(&vertical, &horizontal, &corner);
    EXPECT_EQ(vertical.right - vertical.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(vertical.bottom - vertical.top, 200);
    EXPECT_TRUE(IsRectEmpty(&horizontal));
    // The arrows are as long as the bar is wide. At 17 pixels they leave a track of 200 - 2 x 17 =
    // 166, the length used in the sums below.
    const int arrow = vertical.right - vertical.left;

    // nMax 0: arrows, no thumb; the track is background all along.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SetScrollInfo(child, SB_VERT, &info, TRUE);
    RECT thumb{};
    EXPECT_FALSE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    SendMessageW(child, WM_NCPAINT, 1, 0);
    RECT window{};
    GetWindowRect(child, &window);
    const int x = vertical.left - window.left;
    const COLORREF background = SchemeColour(u"CR_UIWidgetColors_Bkgnd");
    const COLORREF edge = SchemeColour(u"CR_UIWidgetColors_Edge3");
    for (int y = arrow; y < 200 - arrow; y += 9) {
        EXPECT_EQ(SkinnedFramePixel(child, x + 2, y), background) << y;
    }
    EXPECT_EQ(SkinnedFramePixel(child, x + 1, 1), edge) << "the up arrow's frame";
    EXPECT_EQ(SkinnedFramePixel(child, x + 1, 200 - arrow + 1), edge) << "the down arrow's frame";

    // nPage 2 of nMax 1000 at 500: (2 - 1) x 166 / 1000 is below 7; (166 - 7) x 500 / 999 = 79.
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 1000, 2, 500, 0};
    SetScrollInfo(child, SB_VERT, &info, TRUE);
    // The divisor 999 is the last position the bar can reach, nMax - nPage + 1 = 1000 - 2 + 1. The
    // proportional length rounds down to 0 and is raised to 7, and that 7 is taken off the track
    // before the offset is worked out.
    ASSERT_TRUE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    EXPECT_EQ(thumb.bottom - thumb.top, 7);
    EXPECT_EQ(thumb.top - (vertical.top + arrow), 79);
    SendMessageW(child, WM_NCPAINT, 1, 0);
    EXPECT_EQ(SkinnedFramePixel(child, x + 1, arrow + 79 + 1), edge) << "the thumb's second ring";
    // 60 pixels into the track is still above the thumb, which starts at 79.
    EXPECT_EQ(SkinnedFramePixel(child, x + 2, arrow + 60), background);

    // A long range: (nPage - 1) x L and (L - thumb) x nPos need more than 32 bits.
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 2000000000, 100000000, 1900000001, 0};
    SetScrollInfo(child, SB_VERT, &info, TRUE);
    // The length is 99999999 x 166 / 2000000000 = 8, just above the minimum. The position is the
    // last one, 2000000000 - 100000000 + 1, so the offset is the full 166 - 8 = 158 and the
    // thumb's bottom meets the down arrow.
    ASSERT_TRUE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    EXPECT_EQ(thumb.bottom - thumb.top, 8);
    EXPECT_EQ(thumb.bottom, vertical.bottom - arrow);
}

TEST_F(PkrScrollBarPainterTest, TheSystemsTrackingLoopRunsWithThePaintersHook) {
    HWND list = MakeChild(u"ListBox", WS_VSCROLL | LBS_NOTIFY, m_control);
    ASSERT_TRUE(list);
    for (int i = 0; i < 60; ++i) {
        const std::u16string text = u"Item " + Os::Utf8ToUtf16(std::to_string(i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ScrollBarPainter painter;
    ASSERT_TRUE(painter.Attach(&m_control));
    RECT client{};
    GetClientRect(list, &client);
    // The script takes client coordinates, and the bar lies outside the client area: 8 pixels past
    // the right edge is inside the bar, and 8 above the bottom edge is on the down arrow.
    const int barX = client.right + 8;
    UiScript script(m_session);
    bool inLoop = false;
    int pressed = -1;
    // The callback runs while the button is down, inside the system's loop. What it sees is kept
    // in inLoop and pressed, because the release ends the loop and clears the pressed part.
    script.Press(list, barX, client.bottom - 8)
        .Advance(450)
        .Call([&] {
            for (const std::u16string& loop : CurrentUiLoops()) {
                inLoop = inLoop || loop == u"scroll bar";
            }
            pressed = painter.PressedPart();
        })
        .Release(list, barX, client.bottom - 8)
        .Run();
    EXPECT_TRUE(inLoop);
    EXPECT_EQ(pressed, ScrollBarPainter::kDownArrow);
    EXPECT_EQ(painter.PressedPart(), ScrollBarPainter::kNone);
    // A single line step would give a top index of 1; more than that means the held arrow
    // repeated.
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1) << "the list scrolled: only the look is ours";

    // The thumb dragged: the painted thumb follows each move; the window is unclipped at the end.
    RECT vertical{};
    RECT horizontal{};
    RECT corner{};
    painter.BarRects(&vertical, &horizontal, &corner);
    RECT thumb{};
    ASSERT_TRUE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    // ThumbRect answers in screen coordinates, so the middle of the thumb is turned into the
    // client coordinates the script expects.
    POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ScreenToClient(list, &grab);
    int thumbTopDuring = 0;
    int clipDuring = -1;
    RECT window{};
    GetWindowRect(list, &window);
    COLORREF ringDuring = 0;
    UiScript drag(m_session);
    drag.Press(list, grab.x, grab.y)
        .MoveTo(list, grab.x, grab.y + 60)
        .Call([&] {
            RECT now{};
            // The thumb is worked out again from the position the drag has reached. The bar itself
            // stays where it was, so the rectangle taken before the drag still holds.
            painter.ThumbRect(SB_VERT, vertical, &now);
            thumbTopDuring = now.top;
            clipDuring = painter.ClipCount();
            EXPECT_EQ(painter.PressedPart(), ScrollBarPainter::kVerticalThumb);
            ringDuring = SkinnedFramePixel(list, vertical.left - window.left + 1, now.top - window.top + 1);
        })
        .Release(list, grab.x, grab.y + 60)
        .Run();
    // The pointer moves 60 pixels; the bound of 40 leaves room for a list that stops on whole
    // items.
    EXPECT_GT(thumbTopDuring, thumb.top + 40);
    EXPECT_EQ(clipDuring, 0) << "the move's WM_USER unclipped the bars again";
    EXPECT_EQ(ringDuring, SchemeColour(u"CR_UIWidgetColors_Edge3")) << "the painted thumb where it is now";
    EXPECT_EQ(painter.ClipCount(), 0);
    // GetWindowRgn copies into a region that must already exist, hence the empty one, and answers
    // ERROR when the window has none. The region belongs to the test, which deletes it.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(list, region), ERROR) << "no region is left on the window";
    DeleteObject(HGDIOBJ(region));
}

TEST_F(PkrScrollBarPainterTest, TreeAndListViewsKeepTheLookThroughTheirOwnPainting) {
    HWND tree = MakeChild(WC_TREEVIEWW, WS_VSCROLL | WS_BORDER, m_control);
    ASSERT_TRUE(tree);
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"Folder " + Os::Utf8ToUtf16(std::to_string(i));
        TVINSERTSTRUCTW insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = text.data();
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
    UiTestSession::Pump();
    ScrollBarPainter painter;
    ASSERT_TRUE(painter.Attach(&m_control));
    const auto [vertical, horizontal, corner, window, x] = PaintBars(painter, tree);
    ASSERT_FALSE(IsRectEmpty(&vertical));
    RECT thumb{};
    ASSERT_TRUE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    const int trackY = thumb.bottom + 3 - window.top;
    // The probe, 3 pixels below the thumb, has to lie above the down arrow, or it would read the
    // arrow's picture instead of the track.
    ASSERT_LT(trackY, vertical.bottom - window.top - (vertical.right - vertical.left));
    EXPECT_EQ(SkinnedFramePixel(tree, x, trackY), SchemeColour(u"CR_UIWidgetColors_Bkgnd"));
    // Something draws over the bar; the tree's next paint asks its parent with NM_CUSTOMDRAW, and the
    // painter's hook on the parent paints the bar again.
    HDC dc = GetWindowDC(tree);
    RECT smear{x - 2, trackY - 4, x + 10, trackY + 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &smear, red);
    DeleteObject(HGDIOBJ(red));
    ReleaseDC(tree, dc);
    // This proves the red reached the probed pixel. Without it the background colour found below
    // could simply be the old picture.
    ASSERT_EQ(SkinnedFramePixel(tree, x, trackY), RGB(255, 0, 0));
    // InvalidateRect marks the client area and not the frame, so the red on the bar has to be
    // removed by the painter during the tree's paint. UpdateWindow has that paint done at once.
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    EXPECT_EQ(SkinnedFramePixel(tree, x, trackY), SchemeColour(u"CR_UIWidgetColors_Bkgnd"));

    // A list view's inserts run clipped and leave no region behind.
    HWND list = MakeChild(WC_LISTVIEWW, LVS_REPORT | WS_VSCROLL | WS_BORDER, m_other, 200);
    ASSERT_TRUE(list);
    // Both views need the parent hooked, and the tree's painter is still attached, so two painters
    // share one parent from here on.
    ScrollBarPainter listPainter;
    ASSERT_TRUE(listPainter.Attach(&m_other));
    std::u16string caption = u"Name";
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 120;
    column.pszText = caption.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 30; ++i) {
        std::u16string text = u"Movie " + Os::Utf8ToUtf16(std::to_string(i));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
    }
    EXPECT_EQ(listPainter.ClipCount(), 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(list, region), ERROR);
    DeleteObject(HGDIOBJ(region));
}

TEST_F(PkrScrollBarPainterTest, ASkinnedListBoxLooksAsCommitted) {
    HWND list = MakeChild(u"ListBox", WS_VSCROLL | WS_BORDER, m_control);
    ASSERT_TRUE(list);
    for (int i = 0; i < 40; ++i) {
        const std::u16string text = u"Recording " + Os::Utf8ToUtf16(std::to_string(i + 1));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list, LB_SETTOPINDEX, 12, 0);
    // This control shows what the list cannot: two bars with an empty range, so arrows without
    // thumbs, and the corner where the bars meet.
    HWND empty = MakeChild(u"Static", WS_VSCROLL | WS_HSCROLL | WS_BORDER, m_other, 200);
    ASSERT_TRUE(empty);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SetScrollInfo(empty, SB_VERT, &info, TRUE);
    SetScrollInfo(empty, SB_HORZ, &info, TRUE);
    ScrollBarPainter listPainter;
    ScrollBarPainter emptyPainter;
    ASSERT_TRUE(listPainter.Attach(&m_control));
    ASSERT_TRUE(emptyPainter.Attach(&m_other));
    // The painters were attached after the windows were made, so the frames are painted again:
    // RDW_FRAME asks for them, RDW_ALLCHILDREN reaches both controls, and RDW_UPDATENOW has it
    // done before the picture is taken.
    RedrawWindow(m_parentWindow, nullptr, HRGN(),
                 RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PkrScrollTest::CompareSnapshot(m_session, m_parentWindow, u"pkr_skinned_list_box.png");
}

TEST_F(PkrScrollBarPainterTest, AnEditKeepsTheLookWhileTypedInAndADroppedBarIsRepainted) {
    HWND edit = MakeChild(u"Edit", WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, m_control);
    ASSERT_TRUE(edit);
    ScrollBarPainter painter;
    ASSERT_TRUE(painter.Attach(&m_control));
    ASSERT_EQ(painter.GetHandler(), ScrollBarPainter::Handler::Edit);
    const auto [vertical, horizontal, corner, window, x] = PaintBars(painter, edit);
    ASSERT_FALSE(IsRectEmpty(&vertical));
    const int arrow = vertical.right - vertical.left;
    const COLORREF background = SchemeColour(u"CR_UIWidgetColors_Bkgnd");
    EXPECT_EQ(SkinnedFramePixel(edit, x, 100), background);

    // Typing runs clipped and leaves the bar in the scheme (this edit keeps its bar's range as set).
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 1000, 100, 450, 0};
    // The last position is 1000 - 100 + 1 = 901, so 450 puts the thumb near the middle. With
    // 17-pixel arrows it is 99 x 166 / 1000 = 16 long and starts 150 x 450 / 901 = 74 below the up
    // arrow, leaving track on both sides to probe.
    SetScrollInfo(edit, SB_VERT, &info, TRUE);
    SetFocus(edit);
    // Each letter is followed by Enter, so the text grows by forty lines and outgrows the view; i
    // % 26 starts again at 'a' after 'z'.
    for (int i = 0; i < 40; ++i) {
        SendMessageW(edit, WM_CHAR, 'a' + i % 26, 0);
        SendMessageW(edit, WM_CHAR, VK_RETURN, 0);
    }
    EXPECT_EQ(painter.ClipCount(), 0);
    RECT thumb{};
    ASSERT_TRUE(painter.ThumbRect(SB_VERT, vertical, &thumb));
    EXPECT_EQ(SkinnedFramePixel(edit, x, thumb.top - window.top - 3), background)
        << "the track above the thumb";
    EXPECT_EQ(SkinnedFramePixel(edit, x, thumb.bottom - window.top + 3), background) << "the track below";
    EXPECT_EQ(SkinnedFramePixel(edit, x - 1, thumb.top - window.top + 1),
              SchemeColour(u"CR_UIWidgetColors_Edge3"))
        << "the thumb's second ring";

    // The bar goes: the view grows over where it was, and that strip is to be painted again (the
    // runtime marks the uncovered strip too, so this shows the outcome, not whose mark it is).
    UpdateWindow(edit);
    ShowScrollBar(edit, SB_VERT, FALSE);
    RECT gone{};
    RECT none{};
    RECT noCorner{};
    painter.BarRects(&gone, &none, &noCorner);
    EXPECT_TRUE(IsRectEmpty(&gone));
    RECT client{};
    GetClientRect(edit, &client);
    EXPECT_EQ(client.right, 150);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(edit, &update, FALSE));
    // The bar covered the strip from 150 - arrow to 150. A left edge further to the left also
    // passes, since such an update still includes the strip.
    EXPECT_LE(update.left, 150 - arrow);
    EXPECT_EQ(update.right, 150);
}

} // namespace
