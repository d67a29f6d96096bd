// Painting: invalidations that merge into one WM_PAINT, erasing inside BeginPaint, what hidden and
// resized windows paint, scrolling, and a parent's snapshot with its child's drawing.
#include "WindowTestSupport.h"

#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Rect.h"
#include "UiRuntime/Text.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;

namespace {

// One WM_PAINT as PaintingProcedure met it. The update rectangle and erase flag are copied out of
// the PAINTSTRUCT after BeginPaint returns, so a test can still check them once the pump is done.
struct Paint {
    HWND window;
    RECT area;
    BOOL erase;
};
bool Same(const RECT& rect, const RECT& expected) {
    return EqualRect(&rect, &expected) != FALSE;
}

// The window procedure has no link to the fixture, so it reports through these globals. SetUp
// empties the two lists, and a test clears them again midway to count only what follows.
std::vector<Paint> g_paints;
std::vector<HWND> g_erased;
// True only while the BeginPaint call runs, so a WM_ERASEBKGND that arrives during it can be told
// from one sent at another time.
bool g_inBeginPaint = false;
// Holds the answer for the latest erase only, since each WM_ERASEBKGND overwrites it.
bool g_erasedInsideBeginPaint = false;

// Paints its client area in the colour kept in GWLP_USERDATA, with a dark frame and its title.
LRESULT PaintingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        g_erased.push_back(window);
        g_erasedInsideBeginPaint = g_inBeginPaint;
        // The default handling erases with the class brush and returns nonzero. BeginPaint takes
        // that as "erased" and leaves fErase FALSE.
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT paint;
        g_inBeginPaint = true;
        HDC dc = BeginPaint(window, &paint);
        g_inBeginPaint = false;
        g_paints.push_back(Paint{window, paint.rcPaint, paint.fErase});
        RECT client;
        GetClientRect(window, &client);
        // The colour is read back at each paint, so a repaint after a resize or scroll uses the
        // same fill.
        HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(dc, &client, fill);
        // FillRect takes the brush as an argument and never leaves it selected, so it can be
        // deleted at once.
        DeleteObject(HGDIOBJ(fill));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 60));
        HGDIOBJ oldPen = SelectObject(dc, HGDIOBJ(pen));
        // Without the null brush, Rectangle would fill its inside and cover the colour just
        // painted.
        SelectObject(dc, HGDIOBJ(GetStockObject(NULL_BRUSH)));
        // Right and bottom are exclusive, so the one-pixel frame lies on the last row and column:
        // in a 140 by 120 client area its lower right corner is pixel (139, 119).
        Rectangle(dc, client.left, client.top, client.right, client.bottom);
        // The pen has to leave the context before it is deleted, as a selected pen must not be
        // destroyed.
        SelectObject(dc, oldPen);
        DeleteObject(HGDIOBJ(pen));
        char16_t title[64];
        int length = GetWindowTextW(window, title, 64);
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        RECT line{client.left + 6, client.top + 4, client.right - 4, client.top + 24};
        DrawTextW(dc, title, length, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Registers the class on the first call and returns its name on later ones; the static initialiser
// keeps a second test from registering the same name again.
const char16_t* PaintingClass() {
    static const char16_t kName[] = u"PaintingWindow";
    static bool registered =
        UiTest::RegisterTestClass(kName, PaintingProcedure, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(registered);
    return kName;
}

class PaintingTest : public UiTest::WindowTest {
protected:
    void SetUp() override {
        UiTest::WindowTest::SetUp();
        g_paints.clear();
        g_erased.clear();
    }
    // Takes edges rather than a size, so RECT{60, 50, 200, 110} gives a window of 140 by 60. For a
    // child the position counts from the parent's client area.
    HWND Make(const char16_t* title, DWORD style, HWND parent, RECT rect, COLORREF colour) {
        // WS_VISIBLE is held back until the colour is stored; shown at creation, the window could
        // paint with a user data value that is still 0.
        HWND window = CreateWindowExW(0, PaintingClass(), title, style & ~WS_VISIBLE, rect.left, rect.top,
                                      rect.right - rect.left, rect.bottom - rect.top, parent, HMENU(),
                                      nullptr, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
        if (style & WS_VISIBLE) {
            ShowWindow(window, SW_SHOW);
        }
        return window;
    }
};

TEST_F(PaintingTest, InvalidationsMergeIntoOnePaintThatErasesInsideBeginPaint) {
    HWND window = Make(u"", WS_POPUP | WS_VISIBLE, HWND(), RECT{0, 0, 200, 100}, RGB(250, 250, 250));
    UiTest::PumpAll();
    ASSERT_EQ(g_paints.size(), 1u) << "a window shown paints once, whole";
    EXPECT_TRUE(Same(g_paints[0].area, RECT{0, 0, 200, 100}));
    g_paints.clear();
    g_erased.clear();

    RECT first{10, 10, 30, 20};
    RECT second{50, 40, 60, 70};
    InvalidateRect(window, &first, FALSE);
    // One invalidation asking for an erase is enough: the request stays with the merged update
    // region although the first call passed FALSE.
    InvalidateRect(window, &second, TRUE);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(window, &pending, FALSE));
    // The bounding box of both rectangles: left min(10, 50), top min(10, 40), right max(30, 60),
    // bottom max(20, 70).
    EXPECT_TRUE(Same(pending, RECT{10, 10, 60, 70}));
    // The high word tells what is waiting in the queue now; the low word would tell what was added
    // since the last call.
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_PAINT)), QS_PAINT);
    UiTest::PumpAll();
    ASSERT_EQ(g_paints.size(), 1u);
    EXPECT_TRUE(Same(g_paints[0].area, RECT{10, 10, 60, 70}));
    EXPECT_FALSE(g_paints[0].erase) << "WM_ERASEBKGND erased with the class brush";
    EXPECT_EQ(g_erased, (std::vector<HWND>{window}));
    EXPECT_TRUE(g_erasedInsideBeginPaint);
    // BeginPaint validated the region, so nothing is pending. A procedure that skipped it would
    // get WM_PAINT again and again.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));

    // Validating takes the invalid part out; a window with nothing left gets no WM_PAINT.
    g_paints.clear();
    InvalidateRect(window, &first, FALSE);
    ValidateRect(window, nullptr);
    EXPECT_EQ(UiTest::PumpAll(), 0);
    // UpdateWindow paints at once, without the queue.
    InvalidateRect(window, nullptr, FALSE);
    // The list was cleared above and the validated rectangle added nothing, so the single entry
    // comes from this call, before the queue is pumped.
    UpdateWindow(window);
    EXPECT_EQ(g_paints.size(), 1u);
    EXPECT_EQ(UiTest::PumpAll(), 0);
    DestroyWindow(window);
}

TEST_F(PaintingTest, HiddenWindowsCollectNothingAndResizingPaintsWhatGrew) {
    HWND window = Make(u"", WS_POPUP, HWND(), RECT{0, 0, 100, 100}, RGB(200, 0, 0));
    InvalidateRect(window, nullptr, TRUE);
    // The invalidation of a hidden window is dropped, not kept for later; the paint below comes
    // from showing it.
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    EXPECT_EQ(UiTest::PumpAll(), 0);
    ShowWindow(window, SW_SHOW);
    UiTest::PumpAll();
    ASSERT_EQ(g_paints.size(), 1u);
    g_paints.clear();
    // SWP_NOMOVE makes the zero position ignored. The window grows from 100 by 100 to 140 by 120,
    // and since GetUpdateRect gives a bounding box, the new strips at the right and bottom already
    // span the whole client area.
    SetWindowPos(window, HWND(), 0, 0, 140, 120, SWP_NOMOVE | SWP_NOZORDER);
    RECT pending{};
    GetUpdateRect(window, &pending, FALSE);
    EXPECT_TRUE(Same(pending, RECT{0, 0, 140, 120}));
    UiTest::PumpAll();
    ASSERT_EQ(g_paints.size(), 1u);
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, 139, 119), RGB(40, 40, 60)) << "the new corner got its frame";
    ReleaseDC(window, dc);
    ShowWindow(window, SW_HIDE);
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(UiTest::PumpAll(), 0);
    DestroyWindow(window);
}

TEST_F(PaintingTest, ScrollingMovesPixelsAndInvalidatesWhatItUncovers) {
    HWND window = Make(u"", WS_POPUP | WS_VISIBLE, HWND(), RECT{0, 0, 100, 60}, RGB(255, 255, 255));
    UiTest::PumpAll();
    HDC dc = GetDC(window);
    // Marks one pixel outside any WM_PAINT. It must stay clear of the frame, and no paint may run
    // before the checks, or the fill would wipe it.
    SetPixelV(dc, 20, 30, RGB(1, 2, 3));
    ReleaseDC(window, dc);
    // Pending before the scroll, this part has to move with the pixels: 70 to 80 becomes 55 to 65.
    RECT pendingBefore{70, 5, 80, 10};
    InvalidateRect(window, &pendingBefore, FALSE);
    RECT uncovered{};
    EXPECT_EQ(ScrollWindowEx(window, -15, 0, nullptr, nullptr, HRGN(), &uncovered, SW_INVALIDATE),
              SIMPLEREGION);
    // Only the strip uncovered by the scroll is reported here, from 100 - 15 = 85 to the right
    // edge, without the older pending part.
    EXPECT_TRUE(Same(uncovered, RECT{85, 0, 100, 60}));
    dc = GetDC(window);
    // The mark moved from x = 20 to 20 - 15 = 5, and x = 20 now shows what stood at 35.
    EXPECT_EQ(GetPixel(dc, 5, 30), RGB(1, 2, 3));
    EXPECT_NE(GetPixel(dc, 20, 30), RGB(1, 2, 3));
    ReleaseDC(window, dc);
    RECT pending{};
    GetUpdateRect(window, &pending, FALSE);
    // The box around the moved part, 55 to 65 by 5 to 10, and the uncovered strip, 85 to 100 by 0
    // to 60.
    EXPECT_TRUE(Same(pending, RECT{55, 0, 100, 60})) << "the old update region moved along";
    UiTest::PumpAll();
    DestroyWindow(window);
}

TEST_F(PaintingTest, AParentsSnapshotShowsItsChildsDrawing) {
    HWND parent =
        Make(u"Disc menu", WS_POPUP | WS_VISIBLE, HWND(), RECT{20, 20, 260, 160}, RGB(212, 208, 200));
    HWND child = Make(u"Child", WS_CHILD | WS_VISIBLE, parent, RECT{60, 50, 200, 110}, RGB(40, 90, 200));
    // Covers the whole parent in red but is never shown, so a snapshot that drew hidden children
    // would fail the colour checks below.
    HWND hidden = Make(u"Hidden", WS_CHILD, parent, RECT{0, 0, 240, 140}, RGB(255, 0, 0));
    UiTest::PumpAll();
    ASSERT_TRUE(IsWindow(hidden));
    std::u16string path = UiTest::ScratchFile(u"parent-with-child.png");
    ASSERT_TRUE(SnapshotWindow(parent, path.c_str()));
    int width = 0;
    int height = 0;
    // PngPixel's value has red in the high byte, unlike a COLORREF: 212, 208, 200 reads as D4, D0,
    // C8. The point lies left of the child, which starts at x = 60.
    EXPECT_EQ(UiTest::PngPixel(path, 30, 100, &width, &height), 0xD4D0C8u);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 140);
    EXPECT_EQ(UiTest::PngPixel(path, 150, 100), 0x285AC8u) << "the child's fill";
    EXPECT_EQ(UiTest::PngPixel(path, 60, 50), 0x28283Cu) << "the child's frame";

    // The child's own snapshot, and the screen with the parent at its place.
    std::u16string childPath = UiTest::ScratchFile(u"child.png");
    ASSERT_TRUE(SnapshotWindow(child, childPath.c_str()));
    // Coordinates now count from the child's own corner; this is the parent's pixel (130, 90).
    EXPECT_EQ(UiTest::PngPixel(childPath, 70, 40, &width, &height), 0x285AC8u);
    EXPECT_EQ(width, 140);
    std::u16string screen = UiTest::ScratchFile(u"screen.png");
    ASSERT_TRUE(SnapshotScreen(screen.c_str()));
    // The parent stands at (20, 20), so its pixel (150, 100) is the screen's (170, 120). Pixel
    // (10, 10) lies outside it and shows the bare screen.
    EXPECT_EQ(UiTest::PngPixel(screen, 20 + 150, 20 + 100), 0x285AC8u);
    EXPECT_EQ(UiTest::PngPixel(screen, 10, 10), 0x000000u);
    UiTest::KeepSnapshot(path);
    // Destroying the parent destroys both children with it.
    DestroyWindow(parent);
}

} // namespace
