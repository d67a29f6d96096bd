// The navigation button painter on ReelcraftRes's pictures: each state of both sets, the current
// page's set chosen by SetActiveIndex, the caption's place, and a button narrower than its corners.
#include "ReelcraftShell/NaviButtonPainter.h"

#include "ShellControlsTesting.h"

namespace Velmora {
namespace {

using ShellTesting::ControlsPanel;
using ShellTesting::ControlsTest;
using ShellTesting::PainterSheet;
using ShellTesting::PixelOf;

using NaviButtonTest = ShellTesting::ReelcraftResControlsTest;

TEST_F(NaviButtonTest, EachStateOfBothSetsStretchesItsPictureUnderTheCaption) {
    NaviButtonPainter painter, current;
    for (int index = 0; index < 8; ++index) {
        EXPECT_TRUE(painter.HasPicture(index)) << index;
    }
    current.SetActiveIndex(1);
    ControlsPanel panel;
    ASSERT_TRUE(panel.Open(380, 170));
    PainterSheet sheet([&](CDC* dc) {
        dc->SelectObject(HGDIOBJ(m_font));
        dc->FillSolidRect(0, 0, 360, 70, Tolvane::kDisabledBack);
        for (int row = 0; row < 2; ++row) {
            NaviButtonPainter& each = row == 0 ? painter : current;
            const int top = row * 36;
            each.DrawNormal(dc, CRect(0, top, 88, top + 30), u"Normal");
            each.DrawHot(dc, CRect(90, top, 178, top + 30), u"Hot");
            each.DrawDown(dc, CRect(180, top, 268, top + 30), u"Down");
            each.DrawDisable(dc, CRect(270, top, 358, top + 30), u"Disabled");
        }
    });
    ASSERT_TRUE(sheet.Make(&panel, CRect(10, 10, 370, 80)));
    // Real buttons: the current page's, another page's, and one narrower than its corners.
    TolvaneButton chapters, audio, narrow;
    ASSERT_TRUE(chapters.Create(u"Chapters", WS_CHILD | WS_VISIBLE, CRect(10, 100, 130, 128), &panel, 1001));
    ASSERT_TRUE(audio.Create(u"Audio", WS_CHILD | WS_VISIBLE, CRect(132, 100, 252, 128), &panel, 1002));
    ASSERT_TRUE(narrow.Create(u"", WS_CHILD | WS_VISIBLE, CRect(260, 100, 266, 128), &panel, 1003));
    for (TolvaneButton* button : {&chapters, &audio, &narrow}) {
        Font(*button);
    }
    chapters.SetPainter(&current);
    audio.SetPainter(&painter);
    narrow.SetPainter(&painter);
    Compare(panel.m_hWnd, "navi_buttons");

    // The middle of a face is the picture's middle pixel, stretched: 167's, or 169's for the current page.
    EXPECT_EQ(PixelOf(audio.m_hWnd, 60, 20), RGB(0xE9, 0xED, 0xEF));
    EXPECT_EQ(PixelOf(chapters.m_hWnd, 100, 20), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PixelOf(chapters.m_hWnd, 2, 20), RGB(0x3C, 0x7F, 0xC0));   // the mark down the left column
    EXPECT_EQ(PixelOf(chapters.m_hWnd, 119, 20), RGB(0xFF, 0xFF, 0xFF)); // open towards its page
    EXPECT_EQ(PixelOf(chapters.m_hWnd, 60, 0), RGB(0x7A, 0x82, 0x88));
    // Too narrow for a middle: the corners' columns only, nothing drawn mirrored.
    EXPECT_EQ(PixelOf(narrow.m_hWnd, 0, 0), RGB(0xB8, 0xC0, 0xC6));
    EXPECT_EQ(PixelOf(narrow.m_hWnd, 5, 27), RGB(0xB8, 0xC0, 0xC6));
    panel.DestroyWindow();
}

} // namespace
} // namespace Velmora
