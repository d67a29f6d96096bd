// The colour dialog and its palette on the scripted driver: the page colours and the pale disabled
// palette, pages out of range, a drag from swatch to swatch that sends the colour under the frame at
// release, corner marks that go with the hover timer, and the dialog's swatch with and without colour.
#include "ReelcraftPages/DlgColorSelect.h"
#include "ReelcraftPages/MColorWndLite.h"

#include "PagesTesting.h"

#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

// Given to the palette and looked for again in an empty spot of it, which shows that the palette
// paints the colour it was told.
constexpr COLORREF kBackground = RGB(215, 221, 224);

// The owner of a palette on its own: writes down the colours it is sent.
class ColorOwner : public CWnd {
public:
    // In order of arrival, so a test sees how many colours were sent as well as which.
    std::vector<COLORREF> colors;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The palette's message carries the colour in lParam. It is answered here and not passed
        // on; the rest goes to CWnd as usual.
        if (message == MColorWndLite::WM_PALETTE_COLOR) {
            colors.push_back(static_cast<COLORREF>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The swatch must be one of those listed, 0 to 65, as nothing is checked here. For swatch 0 with
// the rectangle 5,40,17,52 the result is (11, 46).
CPoint Middle(const MColorWndLite& palette, int swatch) {
    return palette.GetSwatches()[static_cast<size_t>(swatch)].rect.CenterPoint();
}

class ColorSelectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_resources.Loaded());
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"Colours", WS_POPUP | WS_VISIBLE, 60, 60, 300, 160, HWND(),
                                     HMENU()));
    }
    void TearDown() override {
        // The tests destroy their palette's window themselves at their end, so the owner goes
        // after its child.
        m_owner.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // A palette as the colour dialog makes it: its background, in the placeholder's size.
    std::unique_ptr<MColorWndLite> MakePalette() {
        auto palette = std::make_unique<MColorWndLite>(&m_owner);
        // Set before the window is created, so even its first painting uses this background.
        palette->SetBackgroundColor(kBackground);
        // 237 by 104 pixels. EXPECT and not ASSERT, because an ASSERT cannot leave a function that
        // returns a value.
        EXPECT_TRUE(palette->Create(CRect(10, 10, 247, 114), &m_owner, 0));
        return palette;
    }

    UiTestSession m_session;
    PagesTesting::ProgramResources m_resources;
    ColorOwner m_owner;
};

TEST_F(ColorSelectTest, PagesPaintTheirColoursAndADisabledPaletteIsPale) {
    std::unique_ptr<MColorWndLite> palette = MakePalette();
    CString title;
    palette->GetWindowText(title);
    EXPECT_EQ(title, CString(u"ColorPaletteWnd"));
    // Sixty-four in a grid of four rows of sixteen, then white and black on their own. Grid
    // swatches are 13 pixels apart: number 63 is column 15 of row 3, so it starts at 5 + 15 * 13 =
    // 200 and 40 + 3 * 13 = 79.
    ASSERT_EQ(palette->GetSwatches().size(), 66u);
    EXPECT_EQ(palette->GetSwatches()[0].rect, CRect(5, 40, 17, 52));
    EXPECT_EQ(palette->GetSwatches()[63].rect, CRect(200, 79, 212, 91));
    EXPECT_EQ(palette->GetSwatches()[64].rect, CRect(213, 40, 228, 65));
    EXPECT_EQ(palette->GetSwatches()[65].rect, CRect(213, 66, 228, 91));
    EXPECT_EQ(palette->GetPageBox().GetCount(), 7);
    const HWND window = palette->m_hWnd;
    PagesTesting::PaintNow(window);
    EXPECT_EQ(PagesTesting::PixelAt(window, 6, 41), RGB(116, 101, 220));
    // A COLORREF holds red in its lowest byte: 0x00DC6574 is red 0x74 = 116, green 0x65 = 101 and
    // blue 0xDC = 220, the colour read from the window above.
    EXPECT_EQ(MColorWndLite::PageColor(0, 0), COLORREF(0x00DC6574));
    EXPECT_EQ(PagesTesting::PixelAt(window, 220, 50), RGB(255, 255, 255));
    EXPECT_EQ(PagesTesting::PixelAt(window, 220, 80), RGB(0, 0, 0));
    EXPECT_EQ(PagesTesting::PixelAt(window, 4, 39), RGB(0, 0, 0)); // the grid's frame
    EXPECT_EQ(PagesTesting::PixelAt(window, 2, 100), kBackground);
    PagesTesting::WriteSnapshot(m_session, window, "ColorPaletteWnd-page0");

    // There are seven pages, 0 to 6, so 7 and -1 are the nearest wrong ones on either side. Both
    // must leave page and swatches as they were.
    EXPECT_EQ(palette->SetPage(7), E_FAIL);
    EXPECT_EQ(palette->SetPage(-1), E_FAIL);
    EXPECT_EQ(palette->GetPage(), 0);
    EXPECT_EQ(palette->GetSwatches()[0].colour, RGB(116, 101, 220));
    // Page 6 chosen in the page box, as the user does.
    palette->GetPageBox().SetCurSel(6);
    // SetCurSel on a combo box sends no CBN_SELCHANGE, so the notice that a user's choice would
    // cause is sent by hand.
    palette->SendMessage(WM_COMMAND, MAKEWPARAM(MColorWndLite::IDC_PAGES, CBN_SELCHANGE),
                         static_cast<LPARAM>(palette->GetPageBox().m_hWnd.Value()));
    EXPECT_EQ(palette->GetPage(), 6);
    PagesTesting::PaintNow(window);
    const CPoint last = Middle(*palette, 63);
    EXPECT_EQ(PagesTesting::PixelAt(window, last.x, last.y), RGB(4, 4, 4));
    EXPECT_EQ(PagesTesting::PixelAt(window, 220, 50), RGB(255, 255, 255)); // on every page
    PagesTesting::WriteSnapshot(m_session, window, "ColorPaletteWnd-page6");

    ASSERT_EQ(palette->SetPage(0), S_OK);
    palette->GetPageBox().SetCurSel(0);
    palette->EnablePalette(FALSE);
    EXPECT_FALSE(palette->GetPageBox().IsWindowEnabled());
    PagesTesting::PaintNow(window);
    EXPECT_EQ(PagesTesting::PixelAt(window, 6, 41), RGB(157, 154, 215));
    // Ties the pixel to the function: both the painted swatch and Pale give 157, 154, 215 for 116,
    // 101, 220.
    EXPECT_EQ(MColorWndLite::Pale(RGB(116, 101, 220)), RGB(157, 154, 215));
    EXPECT_EQ(PagesTesting::PixelAt(window, 4, 39), RGB(199, 207, 211));
    // A rectangle's right edge is exclusive, so swatch 0 fills x from 5 to 16 and x = 17 is
    // already its outline.
    EXPECT_EQ(PagesTesting::PixelAt(window, 17, 45), RGB(199, 207, 211)); // swatch 0's outline
    PagesTesting::WriteSnapshot(m_session, window, "ColorPaletteWnd-disabled");
    palette->DestroyWindow();
}

TEST_F(ColorSelectTest, ADragSendsTheColourUnderTheFrameAtReleaseAndHoverMarksGoWithTheTimer) {
    std::unique_ptr<MColorWndLite> palette = MakePalette();
    MColorWndLite& colors = *palette;
    const HWND window = palette->m_hWnd;
    // Swatch 3 is in the first row with its middle at (50, 46), 12 lies further along that row,
    // and 20 is column 4 of the second row with its middle at (63, 59).
    const CPoint from = Middle(colors, 3);
    const CPoint over = Middle(colors, 12);
    const CPoint to = Middle(colors, 20);
    UiScript script(m_session);
    // The steps are queued and carried out by Run, so the checks inside Call see the palette as it
    // is between two mouse moves.
    script.Press(window, from.x, from.y)
        .Call([&] { EXPECT_EQ(colors.GetSelectedSwatch(), 3); })
        .MoveTo(window, over.x, over.y)
        .MoveTo(window, to.x, to.y)
        .Call([&] {
            EXPECT_EQ(colors.GetSelectedSwatch(), 20);
            // The white frame around swatch 20.
            const CRect frame = colors.GetSwatches()[20].rect;
            // Swatch 20 starts at x = 57, so one pixel to its left is the frame and not the swatch
            // itself.
            EXPECT_EQ(PagesTesting::PixelAt(window, frame.left - 1, frame.top + 5), RGB(255, 255, 255));
        })
        .Release(window, to.x, to.y)
        // Pressing where no swatch is sends nothing.
        .Press(window, 100, 100)
        .Release(window, 100, 100)
        .Run();
    // Exactly one colour: neither the press on 3 nor the passage over 12 sent any, and the click
    // at (100, 100), below the grid that ends at y = 91, added none.
    EXPECT_EQ(m_owner.colors, std::vector<COLORREF>{MColorWndLite::PageColor(0, 20)});
    EXPECT_EQ(colors.GetLastPickedColor(), MColorWndLite::PageColor(0, 20));

    // The fourth row lies outside the area that keeps a hover: its marks go with the next tick.
    const CPoint fourth = Middle(colors, 50);
    UiScript hover(m_session);
    hover.MoveTo(window, fourth.x, fourth.y)
        .Call([&] { EXPECT_EQ(colors.GetHoveredSwatch(), 50); })
        .Advance(MColorWndLite::kHoverPeriodMs)
        .Call([&] { EXPECT_EQ(colors.GetHoveredSwatch(), -1); })
        .MoveTo(window, fourth.x + 1, fourth.y)
        .Call([&] { EXPECT_EQ(colors.GetHoveredSwatch(), 50); })
        .Run();
    // A page change forgets the selection.
    colors.SetPage(2);
    EXPECT_EQ(colors.GetSelectedSwatch(), -1);
    palette->DestroyWindow();
}

TEST_F(ColorSelectTest, TheDialogHandsBackThePickedColourOrNone) {
    DlgColorSelect dialog(2003, true, RGB(1, 2, 3), &m_owner);
    INT_PTR result = 0;
    UiScript script(m_session);
    // A function, because the palette's window does not exist while the script is being written;
    // it is looked up when a step runs inside the open dialog, and is an empty handle before that.
    const auto palette = [&] { return dialog.GetPalette() ? dialog.GetPalette()->m_hWnd : HWND(); };
    script
        .Call([&] {
            EXPECT_EQ(dialog.IsDlgButtonChecked(DlgColorSelect::IDC_USE_COLOR), UINT(BST_CHECKED));
            EXPECT_TRUE(dialog.GetPalette()->IsWindowEnabled());
        })
        .Press(UiTarget(palette), 50, 46)
        .MoveTo(UiTarget(palette), 63, 59)
        .Release(UiTarget(palette), 63, 59)
        .Call([&] {
            EXPECT_EQ(dialog.GetColor(), MColorWndLite::PageColor(0, 20));
            CWnd* swatch = dialog.GetDlgItem(DlgColorSelect::IDC_SWATCH);
            // Painted at once, so the pixel read next shows the new colour and not the state
            // before the pick.
            PagesTesting::PaintNow(swatch->m_hWnd);
            CRect client;
            swatch->GetClientRect(&client);
            EXPECT_EQ(PagesTesting::PixelAt(swatch->m_hWnd, client.Width() / 2, client.Height() / 2),
                      MColorWndLite::PageColor(0, 20));
            PagesTesting::WriteSnapshot(m_session, dialog.m_hWnd, "DlgColorSelect");
            // No colour and back keeps the pick.
            dialog.SendMessage(WM_COMMAND, DlgColorSelect::IDC_NO_COLOR, 0);
            EXPECT_FALSE(dialog.GetPalette()->IsWindowEnabled());
            dialog.SendMessage(WM_COMMAND, DlgColorSelect::IDC_USE_COLOR, 0);
            // Posted and not sent, so this step returns first and the dialog closes from its own
            // message loop.
            dialog.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.IsColorUsed());
    // Read after the window has gone, so the dialog object itself must keep the choice.
    EXPECT_EQ(dialog.GetColor(), MColorWndLite::PageColor(0, 20));

    // Starts without a colour but is given one all the same, to see what becomes of it.
    DlgColorSelect none(2003, false, RGB(10, 20, 30), &m_owner);
    UiScript other(m_session);
    other
        .Call([&] {
            EXPECT_EQ(none.IsDlgButtonChecked(DlgColorSelect::IDC_NO_COLOR), UINT(BST_CHECKED));
            EXPECT_FALSE(none.GetPalette()->IsWindowEnabled());
            CWnd* swatch = none.GetDlgItem(DlgColorSelect::IDC_SWATCH);
            PagesTesting::PaintNow(swatch->m_hWnd);
            CRect client;
            swatch->GetClientRect(&client);
            // White, crossed by a red line from the top right to the bottom left.
            EXPECT_EQ(PagesTesting::PixelAt(swatch->m_hWnd, 4, 4), RGB(255, 255, 255));
            bool red = false;
            // Goes along the row at half height and stops at the first red pixel. A line from
            // corner to corner must cross that row, so the test need not know at which x.
            for (int x = 0; x < client.Width() && !red; ++x) {
                red = PagesTesting::PixelAt(swatch->m_hWnd, x, client.Height() / 2) == RGB(255, 0, 0);
            }
            EXPECT_TRUE(red);
            PagesTesting::WriteSnapshot(m_session, none.m_hWnd, "DlgColorSelect-none");
            none.PostMessage(WM_COMMAND, IDOK, 0);
        })
        .Run([&] { result = none.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(none.IsColorUsed());
    // The colour passed in comes back unchanged; callers have to ask IsColorUsed to learn that
    // none was chosen.
    EXPECT_EQ(none.GetColor(), RGB(10, 20, 30));
}

} // namespace
} // namespace Velmora
