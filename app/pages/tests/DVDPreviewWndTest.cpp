// The disc preview window on the scripted driver over a player that writes down what it is told: its
// creation, the preparation's bar and texts with the window's picture, the refused move to (0, 0),
// sizes the player hears of and does not, the idle tick, the mouse and the remote's keys.
#include "ReelcraftPages/DVDPreviewWnd.h"

#include "BurnTesting.h"

#include "DiscRehearsal/ILDvdPreviewPlayer.h"
#include "Mfc/AfxWin.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using BurnTesting::RecordingPlayer;

// The preview under test is a local of each test, a child of m_parent that forwards to m_player.
// Both are fixture members, so they outlive it: the preview goes at the end of the test body,
// before TearDown destroys the parent, and can still tell the player that its window is gone.
class DVDPreviewWndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_module = AfxLoadLibrary(u"ReelcraftRes");
        ASSERT_NE(m_module, nullptr);
        // Resource lookups go to this module from here on, so it has to be set before a preview is
        // created.
        AfxSetResourceHandle(m_module);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Burn page", WS_POPUP | WS_VISIBLE, 20, 20, 600, 480,
                                      HWND(), HMENU()));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        // The resource handle is cleared before the module is freed, so that no later lookup goes
        // to an unloaded module.
        AfxSetResourceHandle(nullptr);
        AfxFreeLibrary(m_module);
        CWnd::DeleteTempMap();
    }
    // GetWindowRect answers in screen coordinates. Converting them to the parent's client area
    // gives the numbers that Create and SetWindowPos were called with, wherever the parent stands.
    CRect ChildRect(CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        m_parent.ScreenToClient(&rect);
        return rect;
    }

    UiTestSession m_session;
    HINSTANCE m_module = nullptr;
    CWnd m_parent;
    RecordingPlayer m_player;
};

TEST_F(DVDPreviewWndTest, CreationNamesTheWindowAndHandsItToThePlayerUntilItGoes) {
    DVDPreviewWnd preview(&m_player);
    ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(), &m_parent));
    CString name;
    preview.GetWindowText(name);
    EXPECT_EQ(name, CString(u"DVDPreviewWnd"));
    EXPECT_EQ(preview.GetDlgCtrlID(), 0xFFFF);
    // The style was not passed to Create above, so the window adds it itself. It keeps the
    // preview's own painting from covering its child, the bar.
    EXPECT_NE(preview.GetStyle() & WS_CLIPCHILDREN, 0u);
    EXPECT_EQ(m_player.window, preview.m_hWnd);
    ASSERT_NE(preview.GetProgressBar(), nullptr);
    EXPECT_EQ(preview.GetProgressBar()->GetParent(), &preview);
    EXPECT_EQ(preview.GetProgressBar()->GetDlgCtrlID(), 0xFFFF);
    EXPECT_FALSE(preview.GetProgressBar()->IsWindowVisible());
    EXPECT_FALSE(preview.IsPreparing());
    preview.DestroyWindow();
    // Losing the window must be the last thing the player hears, after which it holds no handle.
    EXPECT_EQ(m_player.calls.back(), "no window");
    EXPECT_FALSE(m_player.window);
}

TEST_F(DVDPreviewWndTest, ThePreparationShowsItsBarAndTextsOverTheBackground) {
    DVDPreviewWnd preview(&m_player);
    ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(), &m_parent));
    preview.MoveWindow(60, 50, 480, 360, TRUE);
    int position = -1;
    bool barShown = false;
    CRect bar;
    COLORREF text = 0;
    UiScript script(m_session);
    script
        .Call([&] {
            m_session.CompareSnapshot(preview.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dvd_preview_background");
            preview.ShowPreparation(40);
        })
        .Call([&] {
            // The values are taken into locals here because HidePreparation, later in this same
            // step, hides the bar again. They are compared after the script has run.
            position = preview.GetProgressBar()->GetPos();
            barShown = preview.GetProgressBar()->IsWindowVisible() != FALSE;
            preview.GetProgressBar()->GetWindowRect(&bar);
            preview.ScreenToClient(&bar);
            m_session.CompareSnapshot(preview.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dvd_preview_preparing");
            // The texts' colour is in the message rectangle and just above the bar.
            HDC dc = ::Velmora::GetDC(preview.m_hWnd);
            // Both loops stop at the first pixel of the exact colour. If there is none, text keeps
            // its starting 0 and the check after the script fails.
            for (int y = 66; y < 282 && text != RGB(0x5F, 0x63, 0x66); ++y) {
                for (int x = 21; x < 459 && text != RGB(0x5F, 0x63, 0x66); ++x) {
                    if (::Velmora::GetPixel(dc, x, y) == RGB(0x5F, 0x63, 0x66)) {
                        text = RGB(0x5F, 0x63, 0x66);
                    }
                }
            }
            ::Velmora::ReleaseDC(preview.m_hWnd, dc);
            preview.HidePreparation();
            preview.SetMessage(u"The preview could not be made.");
        })
        .Call([&] {
            m_session.CompareSnapshot(preview.m_hWnd, VELMORA_PAGES_SNAPSHOTS, "dvd_preview_message");
        });
    script.Run();
    EXPECT_EQ(position, 40);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(bar, CRect(21, 253, 318, 263));
    EXPECT_EQ(text, RGB(0x5F, 0x63, 0x66));
    EXPECT_FALSE(preview.IsPreparing());
    EXPECT_FALSE(preview.GetProgressBar()->IsWindowVisible());
    // Hiding the preparation and reading the message leave it in place; it goes when ClearMessage
    // is called.
    EXPECT_EQ(preview.GetMessage(), CString(u"The preview could not be made."));
    preview.ClearMessage();
    EXPECT_TRUE(preview.GetMessage().IsEmpty());
}

TEST_F(DVDPreviewWndTest, AMoveToTheOriginIsRefusedOtherMovesAreDone) {
    DVDPreviewWnd preview(&m_player);
    ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(30, 40, 330, 240), &m_parent));
    preview.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(ChildRect(preview).TopLeft(), CPoint(30, 40));
    // The refusal covers the position alone. The size is still applied at the old corner: 30 + 320
    // = 350 and 40 + 200 = 240.
    preview.SetWindowPos(nullptr, 0, 0, 320, 200, SWP_NOZORDER); // sized, still not moved
    EXPECT_EQ(ChildRect(preview), CRect(30, 40, 350, 240));
    preview.SetWindowPos(nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(ChildRect(preview).TopLeft(), CPoint(5, 7));
}

TEST_F(DVDPreviewWndTest, ThePlayerHearsOfSizesButNotOfAMinimisingOrAZeroWidth) {
    DVDPreviewWnd preview(&m_player);
    ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 250), &m_parent));
    // Creation may already have caused refreshes, so the checks below count from here.
    const size_t before = m_player.Count("refresh");
    // The message is sent by hand with a usable size, 320 by 240, so it is the minimised state
    // that keeps the player from being told.
    preview.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(320, 240));
    EXPECT_EQ(m_player.Count("refresh"), before);
    preview.MoveWindow(10, 10, 0, 240, TRUE);
    EXPECT_EQ(m_player.Count("refresh"), before);
    preview.MoveWindow(10, 10, 640, 480, TRUE);
    EXPECT_EQ(m_player.Count("refresh"), before + 1);
    CRect bar;
    preview.GetProgressBar()->GetWindowRect(&bar);
    preview.ScreenToClient(&bar);
    // The bar follows the window's width and keeps its height of 10: 396 of 640 here and 297 of
    // 480 in the preparation test are both 61.875 percent.
    EXPECT_EQ(bar, CRect(29, 341, 425, 351));
}

TEST_F(DVDPreviewWndTest, TheIdleTimerTheMouseAndTheRemotesKeysReachThePlayer) {
    DVDPreviewWnd preview(&m_player);
    ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 250), &m_parent));
    // Forgets the calls made during creation, so the counts below belong to the script.
    m_player.calls.clear();
    UiScript script(m_session);
    script.Call([&] { preview.StartIdleTimer(); })
        .Advance(100)
        .Call([&] { EXPECT_EQ(m_player.Count("idle"), 1u); })
        .Advance(100)
        .Call([&] { preview.StopIdleTimer(); })
        .Advance(300)
        .MoveTo(preview.m_hWnd, 40, 30)
        .Click(preview.m_hWnd, 41, 32);
    script.Run();
    // One tick came in each of the two steps of 100. The 300 that passed after StopIdleTimer added
    // none.
    EXPECT_EQ(m_player.Count("idle"), 2u);
    // The click lands on a different point from the move, so a move made on the way to it can't
    // raise this count.
    EXPECT_EQ(m_player.Count("move 40,30"), 1u);
    EXPECT_EQ(m_player.Count("click 41,32"), 1u);

    m_player.calls.clear();
    // Each row pairs a method of the window with the call the player should record. The names
    // mostly agree, but Title reaches the player as "subtitle".
    const std::vector<std::pair<std::function<void()>, std::string>> keys = {
        {[&] { preview.Play(); }, "play"},   {[&] { preview.Stop(); }, "stop"},
        {[&] { preview.Pause(); }, "pause"}, {[&] { preview.TopMenu(); }, "top menu"},
        {[&] { preview.Menu(); }, "menu"},   {[&] { preview.Title(); }, "subtitle"},
        {[&] { preview.Audio(); }, "audio"}, {[&] { preview.Up(); }, "up"},
        {[&] { preview.Down(); }, "down"},   {[&] { preview.Left(); }, "left"},
        {[&] { preview.Right(); }, "right"}, {[&] { preview.Enter(); }, "enter"},
        {[&] { preview.Next(); }, "next"},   {[&] { preview.Previous(); }, "previous"},
    };
    std::vector<std::string> expected;
    for (const auto& [press, call] : keys) {
        press();
        expected.push_back(call);
    }
    // Comparing the whole list also proves that each method made exactly one call, in order, with
    // nothing else in between.
    EXPECT_EQ(m_player.calls, expected);
}

} // namespace
} // namespace Velmora
