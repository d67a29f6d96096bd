// The display monitor table, the rectangle stepper and the mapped file.
#include "controls/PKRMonitors.h"
#include "controls/PKRUtilities.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Metrics.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// The session's starting display is 1280 by 800, which both lookups have to find. A null result
// pointer is refused with false.
TEST(PkrMonitorTableTest, LargestAndPrimaryMonitors) {
    UiTestSession session;
    SIZE size{};
    ASSERT_TRUE(PKRGetLargestMonitorSize(&size));
    EXPECT_EQ(size.cx, 1280);
    EXPECT_EQ(size.cy, 800);
    PKRMonitorInfo primary;
    ASSERT_TRUE(PKRGetPrimaryMonitorInfo(&primary));
    EXPECT_TRUE(primary.primary);
    EXPECT_EQ(primary.rect.right, 1280);
    EXPECT_FALSE(PKRGetLargestMonitorSize(nullptr));
    EXPECT_FALSE(PKRGetPrimaryMonitorInfo(nullptr));

    // The table stays until it is invalidated; then a second monitor of equal area leaves the primary
    // the largest, and a larger one wins.
    const UiMonitor equal[] = {{{0, 0, 1280, 800}, {0, 0, 1280, 760}},
                               {{1280, 0, 2080, 1280}, {1280, 0, 2080, 1280}}};
    // Both areas come to 1,024,000 (1280 * 800 and 800 * 1280). A width of 1280 rather than 800
    // therefore shows that the tie goes to the primary monitor.
    ASSERT_TRUE(SetDisplayMonitors(equal, 2));
    ASSERT_TRUE(PKRGetLargestMonitorSize(&size));
    EXPECT_EQ(size.cx, 1280);
    PKRInvalidateMonitorTable();
    ASSERT_TRUE(PKRGetLargestMonitorSize(&size));
    EXPECT_EQ(size.cx, 1280);
    EXPECT_EQ(size.cy, 800);
    ASSERT_TRUE(PKRGetPrimaryMonitorInfo(&primary));
    // Only the first monitor's work area ends at 760, so this value shows that the table was read
    // again and that work and full rectangles are kept apart.
    EXPECT_EQ(primary.work.bottom, 760);
    // The second monitor is 3200 - 1280 = 1920 wide. The size must be that width and not its right
    // edge on the desktop.
    const UiMonitor larger[] = {{{0, 0, 1280, 800}, {0, 0, 1280, 800}},
                                {{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}}};
    ASSERT_TRUE(SetDisplayMonitors(larger, 2));
    PKRInvalidateMonitorTable();
    ASSERT_TRUE(PKRGetLargestMonitorSize(&size));
    EXPECT_EQ(size.cx, 1920);
    EXPECT_EQ(size.cy, 1080);
}

TEST(PkrRectStepperTest, HalvesTheWayOfEachEdge) {
    PKRHalvingRectStepper stepper;
    EXPECT_EQ(stepper.GetKind(), 0x4E4F524Du);
    struct Case {
        // `moved` is the sum of the distances the four edges travel in one step. In the first case
        // each edge is 10 away and moves 5, giving 20. An odd distance is cut towards zero, but an
        // edge that is not there yet moves at least one pixel, or the rectangle would never
        // arrive. In the third case left goes 10 to 8 (2 of 5) and top 10 to 11 (1 of 3), giving
        // 3. A sum of 0 means the target is reached.
        RECT from, to, next;
        int moved;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {10, 10, 110, 110}, {5, 5, 105, 105}, 20},
        {{0, 0, 100, 100}, {1, 1, 101, 101}, {1, 1, 101, 101}, 4},
        {{10, 10, 20, 20}, {5, 13, 20, 20}, {8, 11, 20, 20}, 3},
        {{3, 4, 5, 6}, {3, 4, 5, 6}, {3, 4, 5, 6}, 0},
    };
    for (const Case& c : cases) {
        // Step changes the rectangle in place, so each case works on a copy.
        RECT rect = c.from;
        EXPECT_EQ(stepper.Step(rect, c.to), c.moved);
        EXPECT_EQ(rect.left, c.next.left);
        EXPECT_EQ(rect.top, c.next.top);
        EXPECT_EQ(rect.right, c.next.right);
        EXPECT_EQ(rect.bottom, c.next.bottom);
    }
}

class PkrMappedFileTest : public ::testing::Test {
protected:
    std::u16string PathOf(const std::string& name) { return Os::Utf8ToUtf16(m_folder + "/" + name); }
    std::string m_folder = TestSupport::MakeScratchFolder("pkr-mapped-file");
};

TEST_F(PkrMappedFileTest, ReadsAndWritesThroughTheView) {
    // 648 bytes are two records of 324, the length the reads below ask for.
    TestSupport::WriteFileBytes(m_folder + "/map", std::string(648, 'a'));
    PKRMappedFile file;
    ASSERT_TRUE(file.Open(PathOf("map").c_str(), u"rw"));
    EXPECT_EQ(file.GetSize(), 648);
    std::vector<char> record(324);
    EXPECT_EQ(file.Read(324, record.data()), 0) << "no position yet";
    EXPECT_EQ(file.SetPosition(548), 548);
    // From 548 only 648 - 548 = 100 bytes are left, so the read is cut short and returns what it
    // got.
    EXPECT_EQ(file.Read(324, record.data()), 100);
    EXPECT_LE(file.Read(324, record.data()), 0) << "the position is at the end";

    // In place, then a write reaching the end extends the file.
    file.SetPosition(0);
    // A write that ends inside the file returns its byte count. One that ends at or beyond the end
    // returns 0, which is success here and not a failure.
    EXPECT_EQ(file.Write(3, "xyz"), 3);
    file.SetPosition(640);
    // 640 + 8 = 648 touches the end exactly: the result is 0 and the size stays. The position is
    // then 648, so the next four bytes extend the file to 652.
    EXPECT_EQ(file.Write(8, "12345678"), 0);
    EXPECT_EQ(file.GetSize(), 648);
    EXPECT_EQ(file.Write(4, "tail"), 0);
    EXPECT_EQ(file.GetSize(), 652);
    file.Close();
    EXPECT_EQ(file.GetSize(), -1);
    const std::string bytes = TestSupport::ReadFileBytes(m_folder + "/map");
    // Three bytes were replaced in place, and the fourth is still the original 'a'.
    EXPECT_EQ(bytes.substr(0, 4), "xyza");
    EXPECT_EQ(bytes.substr(640), "12345678tail");
}

TEST_F(PkrMappedFileTest, ANewFileIsMadeByTheFirstWrite) {
    PKRMappedFile file;
    // Open reports false because there is no file yet, but the object keeps the path and mode, so
    // the first write can create it.
    EXPECT_FALSE(file.Open(PathOf("PKRDIR.MAP").c_str(), u"rw"));
    EXPECT_EQ(file.Write(5, "first"), 0);
    EXPECT_EQ(file.GetSize(), 5);
    // Placing the position at the size makes the next write an append: 5 + 6 = 11 bytes.
    EXPECT_EQ(file.SetPosition(file.GetSize()), 5);
    EXPECT_EQ(file.Write(6, "second"), 0);
    file.SetPosition(0);
    char read[11] = {};
    EXPECT_EQ(file.Read(11, read), 11);
    // The file holds no terminator, so the length is given explicitly.
    EXPECT_EQ(std::string(read, 11), "firstsecond");
    EXPECT_EQ(file.SetPosition(-1), -1);
}

TEST_F(PkrMappedFileTest, AReadOnlyFileIsNeverWritten) {
    TestSupport::WriteFileBytes(m_folder + "/kept", "unchanged");
    PKRMappedFile file;
    ASSERT_TRUE(file.Open(PathOf("kept").c_str(), u"r"));
    file.SetPosition(0);
    EXPECT_EQ(file.Write(3, "abc"), -1);
    // "unchanged" is 9 bytes long, so this write would extend the file, while the one before would
    // change it in place. Both ways are refused with -1.
    file.SetPosition(9);
    EXPECT_EQ(file.Write(3, "abc"), -1);
    file.Close();
    EXPECT_EQ(TestSupport::ReadFileBytes(m_folder + "/kept"), "unchanged");
    // With "r" a missing file is a plain failure and nothing is created, unlike the "rw" case.
    EXPECT_FALSE(file.Open(PathOf("missing").c_str(), u"r"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/missing"));
}

} // namespace

namespace {

TEST(PkrFindNextFileTest, WalksASearchToItsEndAndRefusesAClosedOne) {
    const std::string folder = TestSupport::MakeScratchFolder("pkrfind");
    for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB"}) {
        TestSupport::WriteFileBytes(folder + "/" + name, "x");
    }
    // The pattern is in lower case and the files in upper case: matching ignores case, and the IFO
    // file is left out.
    const std::u16string query = Os::Utf8ToUtf16(folder) + u"/*.vob";
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(query.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW already delivers the first match, so the list starts with it and the loop
    // adds the rest.
    std::vector<std::u16string> names{data.cFileName};
    while (PKRFindNextFile(search, &data) != 0) {
        names.emplace_back(data.cFileName);
    }
    // The loop ends on 0 for a finished search and for an error alike. Only the last error tells
    // them apart, so it is read before any other call can change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"VTS_01_0.VOB", u"VTS_01_1.VOB"}));
    ASSERT_TRUE(FindClose(search));
    EXPECT_EQ(PKRFindNextFile(search, &data), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
