// The theme preview window over the media engine's preview, headless on the session's clock: the
// background without anything to show, pictures (and unreadable ones), a sample movie that loops, and
// files that cannot be played.
#include "ReelcraftPages/ThemePreviewMonitor.h"

#include "PagesTesting.h"

#include "CoreKit/LFile.h"
#include "MediaEngine/QivPreview.h"
#include "MediaFixtures/FixturePath.h"
#include "Mfc/AfxWin.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

class ThemePreviewMonitorTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_UI_BACKEND", "headless", 1);
        ASSERT_TRUE(m_session.Started());
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Theme", WS_POPUP | WS_VISIBLE, 60, 60, 200, 160, HWND(),
                                      HMENU()));
        ASSERT_TRUE(m_monitor.Create(u"", WS_CHILD | WS_VISIBLE, CRect(20, 20, 180, 140), &m_parent, 0xFFFF));
        m_folder = TestSupport::MakeScratchFolder("theme-preview");
        TestSupport::WriteFileBytes(m_folder + "/notes.txt", "not a picture, not a movie");
    }
    void TearDown() override {
        m_monitor.DestroyWindow();
        m_parent.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    static LFile Fixture(const std::string& name) {
        return LFile(MediaFixtures::FixturePath16(name).c_str(), 0);
    }
    LFile Unreadable() const { return LFile(Os::Utf8ToUtf16(m_folder + "/notes.txt").c_str(), 0); }
    COLORREF Middle() {
        PagesTesting::PaintNow(m_monitor.m_hWnd);
        return PagesTesting::PixelAt(m_monitor.m_hWnd, 80, 60);
    }

    UiTestSession m_session;
    CWnd m_parent;
    ThemePreviewMonitor m_monitor;
    std::string m_folder;
};

TEST_F(ThemePreviewMonitorTest, PicturesShowStretchedAndUnreadableOnesLeaveTheBackground) {
    EXPECT_EQ(Middle(), ThemePreviewMonitor::kBackground);
    EXPECT_EQ(ThemePreviewMonitor::kBackground, COLORREF(0x0023160A));
    PagesTesting::WriteSnapshot(m_session, m_monitor.m_hWnd, "ThemePreviewMonitor-empty");
    m_monitor.ShowStillImage(Unreadable());
    EXPECT_FALSE(m_monitor.HasPicture());
    EXPECT_EQ(Middle(), ThemePreviewMonitor::kBackground);

    m_monitor.ShowStillImage(Fixture("still.png"));
    ASSERT_TRUE(m_monitor.HasPicture());
    EXPECT_NE(Middle(), ThemePreviewMonitor::kBackground);
    PagesTesting::WriteSnapshot(m_session, m_monitor.m_hWnd, "ThemePreviewMonitor-picture");
    // The next picture that cannot be read takes the shown one away.
    m_monitor.ShowStillImage(Unreadable());
    EXPECT_EQ(Middle(), ThemePreviewMonitor::kBackground);
}

TEST_F(ThemePreviewMonitorTest, TheSampleMovieLoopsAndPlayStartsOnce) {
    EXPECT_FALSE(m_monitor.SetFile(Unreadable()));
    EXPECT_FALSE(m_monitor.Play());
    ASSERT_TRUE(m_monitor.SetFile(Fixture("mpeg1.mpg")));
    EXPECT_TRUE(m_monitor.Play());
    EXPECT_FALSE(m_monitor.Play());
    QivPreviewHeadlessSink* sink = m_monitor.GetHeadlessSink();
    ASSERT_NE(sink, nullptr);

    // Played on the clock past its end: the first frame comes again.
    int64_t last = -1;
    bool looped = false;
    for (int step = 0; step < 400 && !looped; ++step) {
        m_session.Advance(50);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        UiTestSession::Pump();
        for (const QivShownFrame& frame : sink->GetShownFrames()) {
            if (last > 0 && frame.timelineFrame == 0) {
                looped = true;
            }
            last = std::max(last, frame.timelineFrame);
        }
    }
    EXPECT_TRUE(looped) << "last frame shown " << last;
    EXPECT_TRUE(m_monitor.IsPlaying());
    EXPECT_NE(Middle(), ThemePreviewMonitor::kBackground);
    PagesTesting::WriteSnapshot(m_session, m_monitor.m_hWnd, "ThemePreviewMonitor-movie");

    m_monitor.Stop();
    EXPECT_FALSE(m_monitor.IsPlaying());
    EXPECT_EQ(m_monitor.GetHeadlessSink(), nullptr);
    EXPECT_EQ(Middle(), ThemePreviewMonitor::kBackground);
    // Played again: the preview is built anew.
    EXPECT_TRUE(m_monitor.Play());
}

} // namespace
} // namespace Velmora
