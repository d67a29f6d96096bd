// The system's events: discs and drives from the drive map each clock second, display size changes,
// power events.
#include "WindowTestSupport.h"

#include "UiRuntime/Metrics.h"
#include "UiRuntime/SystemEvents.h"
#include "OsDoubles/TestDriveTable.h"
#include "os/DriveMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Velmora;

namespace {

// One message as the listening window got it. For WM_DEVICECHANGE the lParam points to data that
// is valid only while the message is handled, so tests read volume and not the pointer.
struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DEV_BROADCAST_VOLUME volume; // WM_DEVICECHANGE's, copied while it was handled
};
// Filled by ListeningProcedure and read by the tests. It outlives each test, so SetUp clears it.
std::vector<Heard> g_heard;
HWND g_denier; // answers BROADCAST_QUERY_DENY to PBT_APMQUERYSUSPEND

// Records the three kinds of system message and answers TRUE to them, except for the suspend query
// to g_denier. Both windows of a test share this procedure, so the window handle is what tells
// their entries apart.
LRESULT ListeningProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE || message == WM_DISPLAYCHANGE || message == WM_POWERBROADCAST) {
        Heard heard{window, message, wParam, lParam, {}};
        // Not all device messages carry a structure, so a null lParam leaves volume zeroed.
        if (message == WM_DEVICECHANGE && lParam) {
            heard.volume = *reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
        }
        g_heard.push_back(heard);
        bool deny = message == WM_POWERBROADCAST && wParam == PBT_APMQUERYSUSPEND && window == g_denier;
        return deny ? BROADCAST_QUERY_DENY : TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class SystemEventsTest : public UiTest::WindowTest {
protected:
    void SetUp() override {
        UiTest::WindowTest::SetUp();
        // The static registers the class once per process. Later tests use the stored result,
        // since registering the same name again would fail.
        static bool registered = UiTest::RegisterTestClass(u"SystemListener", ListeningProcedure, HBRUSH());
        ASSERT_TRUE(registered);
        g_heard.clear();
        g_denier = HWND();
    }
    void TearDown() override {
        // The table is a local of the test body and is gone by now, so the pointer to it is
        // withdrawn before the rest is torn down.
        Os::SetTestDriveTable(nullptr);
        UiTest::WindowTest::TearDown();
    }
    static HWND Listener() {
        return CreateWindowExW(0, u"SystemListener", u"", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), nullptr,
                               nullptr);
    }
    // One second of the clock, and the queue looked at.
    void NextSecond() {
        // Drives are looked at when the clock has moved on by a second, so both steps are needed:
        // advancing alone delivers nothing.
        m_clock.Advance(1000);
        UiTest::PumpAll();
    }
};

TEST_F(SystemEventsTest, ADiscInATestOpticalDriveArrivesAndLeavesWithItsUnitBitAndMediaFlag) {
    std::vector<Os::DriveEntry> drives{{u'C', u"/", Os::DriveEntry::Kind::Fixed},
                                       {u'E', u"", Os::DriveEntry::Kind::Optical, u"/dev/sr0"}};
    Os::SetTestDriveTable(&drives);
    Listener();
    NextSecond(); // the machine's drives give way to the test's
    g_heard.clear();

    // The runtime was given the address of the vector, so changing an entry is seen at the next
    // look. An empty mount point stands for a drive without a disc.
    drives[1].mountPoint = u"/media/disc";
    UiTest::PumpAll();
    EXPECT_TRUE(g_heard.empty()) << "looked at once a second only";
    m_clock.Advance(999);
    UiTest::PumpAll();
    EXPECT_TRUE(g_heard.empty()) << "still the same second of the clock";
    // 999 + 1 completes the 1000 milliseconds since the last look, so the change is reported now
    // and not earlier.
    m_clock.Advance(1);
    UiTest::PumpAll();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, static_cast<UINT>(WM_DEVICECHANGE));
    EXPECT_EQ(g_heard[0].wParam, DBT_DEVICEARRIVAL);
    EXPECT_EQ(g_heard[0].volume.dbcv_size, sizeof(DEV_BROADCAST_VOLUME));
    EXPECT_EQ(g_heard[0].volume.dbcv_devicetype, DBT_DEVTYP_VOLUME);
    // The bit number is the letter's distance from A: E is 4, giving 0x10.
    EXPECT_EQ(g_heard[0].volume.dbcv_unitmask, 1u << 4); // E:
    EXPECT_EQ(g_heard[0].volume.dbcv_flags, DBTF_MEDIA);

    g_heard.clear();
    drives[1].mountPoint.clear();
    NextSecond();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].wParam, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(g_heard[0].volume.dbcv_unitmask, 1u << 4);
    // The drive itself stays in the table and only its disc goes, so leaving is marked as a media
    // change as well.
    EXPECT_EQ(g_heard[0].volume.dbcv_flags, DBTF_MEDIA);
}

TEST_F(SystemEventsTest, ADriveThatComesAndGoesCarriesNoMediaFlag) {
    std::vector<Os::DriveEntry> drives{{u'C', u"/", Os::DriveEntry::Kind::Fixed}};
    Os::SetTestDriveTable(&drives);
    Listener();
    NextSecond();
    g_heard.clear();
    drives.push_back({u'F', u"/media/stick", Os::DriveEntry::Kind::Removable, u"/dev/sdb1"});
    drives.push_back({u'G', u"/media/card", Os::DriveEntry::Kind::Removable, u"/dev/sdc1"});
    NextSecond();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].wParam, DBT_DEVICEARRIVAL);
    // Two drives found in the same look share one message: F is bit 5 and G is bit 6, together
    // 0x60.
    EXPECT_EQ(g_heard[0].volume.dbcv_unitmask, (1u << 5) | (1u << 6));
    EXPECT_EQ(g_heard[0].volume.dbcv_flags, 0);
    g_heard.clear();
    // Only G goes, so the removal must name bit 6 and leave out F, which is still there.
    drives.pop_back();
    NextSecond();
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].wParam, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(g_heard[0].volume.dbcv_unitmask, 1u << 6);
}

TEST_F(SystemEventsTest, ANewScreenSizeIsADisplayChange) {
    Listener();
    ASSERT_TRUE(ChangeUiScreenSize(1024, 768));
    // There was no pump since the call, so the message must have been sent straight to the window
    // and not posted.
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, static_cast<UINT>(WM_DISPLAYCHANGE));
    // The wParam of WM_DISPLAYCHANGE is the colour depth in bits per pixel.
    EXPECT_EQ(g_heard[0].wParam, 32u);
    EXPECT_EQ(g_heard[0].lParam, MAKELPARAM(1024, 768));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    std::u16string path = UiTest::ScratchFile(u"display-change.png");
    // The saved picture shows that the screen's pixels were resized too, and not only the numbers
    // GetSystemMetrics answers.
    ASSERT_TRUE(SnapshotScreen(path.c_str()));
    int width = 0;
    int height = 0;
    UiTest::PngPixel(path, 0, 0, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_FALSE(ChangeUiScreenSize(1024, 768)) << "the same size is no change";
    EXPECT_EQ(g_heard.size(), 1u);
}

TEST_F(SystemEventsTest, AWindowThatDeniesSuspendStopsTheQuery) {
    HWND behind = Listener();
    HWND front = Listener(); // the newer window is in front: it is asked first
    ASSERT_TRUE(behind && front);
    // Resuming is a notice and not a question, so both windows hear it.
    EXPECT_TRUE(BroadcastPowerEvent(PBT_APMRESUMEAUTOMATIC, 0));
    EXPECT_EQ(g_heard.size(), 2u);
    g_heard.clear();
    // The window behind denies, so the front one has already agreed by then. It must be told that
    // the suspend failed, which makes the third entry; the denier gets no such message.
    g_denier = behind;
    EXPECT_FALSE(BroadcastPowerEvent(PBT_APMQUERYSUSPEND, 0));
    ASSERT_EQ(g_heard.size(), 3u);
    EXPECT_EQ(g_heard[0].window, front);
    EXPECT_EQ(g_heard[0].wParam, PBT_APMQUERYSUSPEND);
    EXPECT_EQ(g_heard[1].window, behind);
    EXPECT_EQ(g_heard[2].window, front);
    EXPECT_EQ(g_heard[2].wParam, PBT_APMQUERYSUSPENDFAILED);
}

} // namespace
