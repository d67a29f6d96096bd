// The widget painter's arrows, faces and border, the double-buffered context, and the picture of every
// part in every state, compared exactly with tests/snapshots (VELMORA_UPDATE_SNAPSHOTS=1 writes it
// afresh, for a person to look at first).
#include "controls/PKRColorScheme.h"
#include "controls/PKRMemDC.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIWidgetPainter.h"

#include "PkrControlsParts.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Painting.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Expected colours come from the colour scheme by name, so the tests hold no colour values of
// their own for the painter's parts.
COLORREF Colour(const char16_t* name) {
    return PKRColorScheme::GetInstance()->GetColor(name);
}

// A memory context over a white bitmap.
class Canvas {
public:
    Canvas(int width, int height) : m_dc(CreateCompatibleDC(nullptr)) {
        // The bitmap is made compatible with the screen. A fresh memory context holds a one-pixel
        // monochrome bitmap, and a bitmap compatible with that would have no colours.
        HDC screen = GetDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        // The context's first bitmap is kept because it has to be selected again before ours can
        // be deleted.
        m_old = SelectObject(m_dc, HGDIOBJ(m_bitmap));
        RECT all{0, 0, width, height};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(m_dc, &all, white);
        DeleteObject(HGDIOBJ(white));
    }
    ~Canvas() {
        // The order matters: a bitmap still selected into a context can't be deleted, so the old
        // one goes back first and the context goes last.
        SelectObject(m_dc, m_old);
        DeleteObject(HGDIOBJ(m_bitmap));
        DeleteDC(m_dc);
    }
    // The canvas owns its handles, and a copy would delete them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return m_dc; }
    // The x of each pixel of `colour` on row y.
    int CountOnRow(int y, COLORREF colour, int width) const {
        int count = 0;
        for (int x = 0; x < width; ++x) {
            count += GetPixel(m_dc, x, y) == colour ? 1 : 0;
        }
        return count;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old = nullptr;
};

class PkrWidgetPainterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test paints without the
    // resource module.
    void SetUp() override { ASSERT_NE(PKRGetResourceModule(), nullptr); }
    // Members are built in this order and destroyed in reverse: the painter goes first, then the
    // resource scope, and the session last.
    UiTestSession m_session;
    PKRResourceScope m_scope;
    UIWidgetPainter m_painter{0};
};

TEST_F(PkrWidgetPainterTest, ArrowSizeAndRows) {
    const COLORREF arrow = Colour(u"CR_UIWidgetColors_Allow");
    // Rows are counted by colour on a white canvas, so an arrow colour equal to white would make
    // every count meaningless.
    ASSERT_NE(arrow, RGB(255, 255, 255));
    {
        Canvas canvas(18, 18);
        EXPECT_EQ(
            m_painter.DrawArrowButton(canvas.dc(), {0, 0, 18, 18}, UIWidgetPainter::Up, false, false, false),
            8);
        for (int y = 0; y < 18; ++y) {
            // The upward arrow fills rows 7 to 11 and grows by two pixels a row: 1 at row 7, 3 at
            // row 8, up to 2 * 4 + 1 = 9 at row 11. Every other row has none.
            const int expected = y >= 7 && y <= 11 ? 2 * (y - 7) + 1 : 0;
            EXPECT_EQ(canvas.CountOnRow(y, arrow, 18), expected) << "row " << y;
        }
        // The apex is centred; the frame is Edge3 one pixel in; the inner area the background.
        EXPECT_EQ(GetPixel(canvas.dc(), 9, 7), arrow);
        EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), Colour(u"CR_UIWidgetColors_Edge3"));
        EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), Colour(u"CR_UIWidgetColors_Bkgnd"));
        EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(255, 255, 255));
    }
    {
        Canvas canvas(18, 18);
        m_painter.DrawArrowButton(canvas.dc(), {0, 0, 18, 18}, UIWidgetPainter::Down, false, false, true);
        // The downward arrow takes the same rows the other way round, 9 pixels first and the
        // single-pixel apex last. The last flag turns the inner area to the mouse-over colour.
        EXPECT_EQ(canvas.CountOnRow(7, arrow, 18), 9);
        EXPECT_EQ(canvas.CountOnRow(11, arrow, 18), 1);
        EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), Colour(u"CR_UIWidgetColors_MouseOver"));
    }
    {
        Canvas canvas(8, 8);
        EXPECT_EQ(
            m_painter.DrawArrowButton(canvas.dc(), {0, 0, 8, 8}, UIWidgetPainter::Up, false, false, false),
            2);
        // A size of 2 leaves two rows, the apex with 1 pixel and the base with 3, which makes 4
        // together.
        EXPECT_EQ(canvas.CountOnRow(3, arrow, 8) + canvas.CountOnRow(4, arrow, 8), 4);
    }
    {
        Canvas canvas(7, 7);
        // One pixel smaller and there is no room for an arrow. The result is zero or less and
        // nothing is painted, not even the frame, whatever the flags say.
        EXPECT_LE(
            m_painter.DrawArrowButton(canvas.dc(), {0, 0, 7, 7}, UIWidgetPainter::Up, false, true, true), 0);
        for (int y = 0; y < 7; ++y) {
            EXPECT_EQ(canvas.CountOnRow(y, RGB(255, 255, 255), 7), 7);
        }
    }
}

TEST_F(PkrWidgetPainterTest, FaceRings) {
    struct Case {
        bool disabled, pressed, hot;
        // The colours from the outer edge inwards. The last one is the face, which fills the rest
        // up to the centre.
        const char16_t* rings[5];
    };
    // Hot changes only the outermost ring and pressed only the face. Disabled wins over both: the
    // last case sets all three flags and gets the disabled colours throughout.
    const Case cases[] = {
        {false,
         false,
         false,
         {u"CR_UIWidgetColors_Bkgnd", u"CR_UIWidgetColors_Edge3", u"CR_UIWidgetColors_Edge2",
          u"CR_UIWidgetColors_Edge1", u"CR_UIWidgetColors_FACE"}},
        {false,
         false,
         true,
         {u"CR_UIWidgetColors_MouseOver", u"CR_UIWidgetColors_Edge3", u"CR_UIWidgetColors_Edge2",
          u"CR_UIWidgetColors_Edge1", u"CR_UIWidgetColors_FACE"}},
        {false,
         true,
         false,
         {u"CR_UIWidgetColors_Bkgnd", u"CR_UIWidgetColors_Edge3", u"CR_UIWidgetColors_Edge2",
          u"CR_UIWidgetColors_Edge1", u"CR_UIWidgetColors_MouseDown"}},
        {true,
         true,
         true,
         {u"CR_UIWidgetColors_DIS_Bkgnd", u"CR_UIWidgetColors_DIS_Edge3", u"CR_UIWidgetColors_DIS_Edge2",
          u"CR_UIWidgetColors_DIS_Edge1", u"CR_UIWidgetColors_DIS_FACE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.disabled << c.pressed << c.hot);
        Canvas canvas(20, 20);
        m_painter.DrawFace(canvas.dc(), {0, 0, 20, 20}, c.disabled, c.pressed, c.hot);
        for (int ring = 0; ring < 5; ++ring) {
            // Row 10 crosses the middle, so column n lies in ring n and column 19 - n is its
            // mirror on the right. Ring 3, for example, is read at x = 3 and x = 16.
            EXPECT_EQ(GetPixel(canvas.dc(), ring, 10), Colour(c.rings[ring])) << "ring " << ring;
            EXPECT_EQ(GetPixel(canvas.dc(), 19 - ring, 10), Colour(c.rings[ring])) << "ring " << ring;
        }
        EXPECT_EQ(GetPixel(canvas.dc(), 10, 10), Colour(c.rings[4]));
    }
}

TEST_F(PkrWidgetPainterTest, TheMemoryContextReachesItsTargetAtItsEnd) {
    Canvas target(30, 20);
    RECT clip{};
    GetClipBox(target.dc(), &clip);
    {
        // The inner block sets the moment of the transfer: the buffer is copied to the target when
        // `memory` is destroyed at the closing brace. Until then the target must stay white.
        PKRMemDC memory(target.dc());
        ASSERT_TRUE(memory.IsBuffering());
        EXPECT_NE(memory.GetSafeHdc(), target.dc());
        RECT part{10, 5, 20, 15};
        memory.FillSolidRect(&part, RGB(200, 0, 0));
        EXPECT_EQ(GetPixel(target.dc(), 12, 8), RGB(255, 255, 255));
    }
    EXPECT_EQ(GetPixel(target.dc(), 12, 8), RGB(200, 0, 0));
    EXPECT_EQ(GetPixel(target.dc(), 5, 5), RGB(0, 0, 0)) << "the surface starts black without the copy flag";
    {
        // With the second argument the surface starts as a copy of the target. The red part drawn
        // by the first context therefore survives a transfer that covers the whole canvas.
        PKRMemDC memory(target.dc(), true);
        RECT part{0, 0, 2, 2};
        memory.FillSolidRect(&part, RGB(0, 0, 200));
    }
    EXPECT_EQ(GetPixel(target.dc(), 12, 8), RGB(200, 0, 0)) << "the copy flag keeps the target's pixels";
    EXPECT_EQ(GetPixel(target.dc(), 1, 1), RGB(0, 0, 200));

    // The surface covers the clip box alone, drawn in the target's coordinates.
    IntersectClipRect(target.dc(), 20, 10, 30, 20);
    {
        PKRMemDC memory(target.dc(), true);
        EXPECT_EQ(memory.SurfaceRect().left, 20);
        EXPECT_EQ(memory.SurfaceRect().top, 10);
        // The part begins two pixels left of the clip box, so only x = 20 to 23 may appear. Its
        // right edge is exclusive, so x = 24 keeps the black left by the first transfer.
        RECT part{18, 12, 24, 14};
        memory.FillSolidRect(&part, RGB(0, 150, 0));
    }
    EXPECT_EQ(GetPixel(target.dc(), 20, 12), RGB(0, 150, 0));
    EXPECT_EQ(GetPixel(target.dc(), 23, 13), RGB(0, 150, 0));
    EXPECT_EQ(GetPixel(target.dc(), 24, 12), RGB(0, 0, 0));
    EXPECT_NE(GetPixel(target.dc(), 19, 12), RGB(0, 150, 0)) << "outside the clip box nothing is drawn";
}

// The painter's parts in every state on one window: the controls tour's first page.
LRESULT PartsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    PAINTSTRUCT paint{};
    // BeginPaint also marks the window as painted. Without the pair of calls WM_PAINT would be
    // sent again and again.
    HDC dc = BeginPaint(window, &paint);
    PaintPkrControlsParts(dc);
    EndPaint(window, &paint);
    return 0;
}

TEST_F(PkrWidgetPainterTest, EveryPartInEveryStateLooksAsCommitted) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PartsProcedure;
    windowClass.lpszClassName = u"PkrWidgetParts";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // A popup without border or caption has no frame, so all 400 by 160 pixels belong to the
    // client area that the parts are painted on.
    HWND window = CreateWindowExW(0, u"PkrWidgetParts", u"Parts", WS_POPUP | WS_VISIBLE, 10, 10, 400, 160,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The messages have to be handled before the snapshot, so that WM_PAINT has drawn the parts.
    UiTestSession::Pump();
    const std::u16string taken = m_session.Snapshot(window, u"pkr_widget_parts.png");
    ASSERT_FALSE(taken.empty());
    const std::string reference = std::string(VELMORA_PKR_SNAPSHOTS) + "/pkr_widget_parts.png";
    const std::vector<uint8_t> now = TestSupport::ReadFileData(Os::Utf16ToUtf8(taken));
    ASSERT_FALSE(now.empty());
    // Setting the variable is enough, whatever its value. The reference is then overwritten and
    // nothing is compared in that run.
    if (std::getenv("VELMORA_UPDATE_SNAPSHOTS")) {
        TestSupport::WriteFileBytes(reference, std::string(now.begin(), now.end()));
    } else {
        const std::vector<uint8_t> kept = TestSupport::ReadFileData(reference);
        // A missing reference is a failure of its own, so a new checkout without the picture can't
        // pass unnoticed.
        ASSERT_FALSE(kept.empty()) << "no committed picture " << reference;
        EXPECT_TRUE(now == kept) << "the picture differs from " << reference << "; it is kept as "
                                 << Os::Utf16ToUtf8(taken);
    }
    DestroyWindow(window);
}

} // namespace
