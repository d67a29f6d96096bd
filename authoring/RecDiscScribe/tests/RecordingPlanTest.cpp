// The recording plan: entry points cut from chapter points, the estimates, the file list and cursor.
#include "RecDiscScribeTestSupport.h"
#include "VRWritingDiscInfo.h"

#include "QelThread/QelMonitor.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using Velmora::LString;
using Velmora::LVideoTime;

namespace {

// Checks how a disc's plan is built and read back, without starting a writer. Files go in with
// addFile, data goes to an entry through setEntryPoint or setFileInfo, and the getCurrent methods
// read the entry that nextFile last moved the cursor to. The cursor starts before the first file,
// so a read has to follow a nextFile. Size and time estimates are asked through the manager, while
// the speed table is asked of the plan itself. Times depend on the video system, which is shared
// static state that the fixture sets and puts back.
constexpr long long kMinute = 60000;

class PlanTest : public ::testing::Test {
protected:
    // Turning milliseconds into frames needs a video system. It is static, so TearDown must put it
    // back or the NTSC setting would leak into other tests in the same program.
    void SetUp() override { LVideoTime::SetVideoSystem(Velmora::VS_NTSC); }
    void TearDown() override { LVideoTime::SetVideoSystem(Velmora::VS_UNKNOWN); }

    // The entry points (in minutes) that entry 0 gets from chapter points (minutes).
    std::vector<long long> Cut(const std::vector<long long>& chapterMinutes, long long durationMinutes,
                               long long intervalMinutes) {
        std::vector<long long> chapters;
        for (long long m : chapterMinutes) {
            chapters.push_back(m * kMinute);
        }
        const Velmora::LVideoSource source = RecTest::Source(folder_ + "/movie.mpg", u"", u"", u"", chapters);
        VRWritingDiscInfo plan;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // this method returns a vector.
        EXPECT_TRUE(plan.addFile(LString(u"movie.mpg")));
        // The second time is the interval plus three minutes, the gap that must be exceeded before
        // a cut is made. With an interval of 10, a gap of 15 is cut and leaves 5, while a gap of
        // 13 stays whole, so no cut leaves a tail of three minutes or less.
        plan.setEntryPoint(0, source, LVideoTime(intervalMinutes * kMinute),
                           LVideoTime(intervalMinutes * kMinute + 180000), LVideoTime(durationMinutes * kMinute));
        std::vector<long long> minutes;
        LString path;
        // The cursor stands before the first entry, so without this step the getCurrent calls
        // below would not be reading entry 0.
        plan.nextFile(path);
        for (unsigned i = 0; i < plan.getCurrentEntryPointCount(); ++i) {
            LVideoTime point;
            plan.getCurrentEntryPoint(i, point);
            // Rounds to the nearest minute, because a time held as whole frames can fall just
            // short. One minute becomes frame 1798, about 59993 ms, which plain division would
            // turn into 0.
            minutes.push_back((point.GetMilliSec() + kMinute / 2) / kMinute);
        }
        return minutes;
    }

    std::string folder_ = TestSupport::MakeScratchFolder("plan");
};

// In the first case the chapter at 0 is dropped. The 35 minutes from 5 to 40 are cut at 15, 25 and
// 35, where the 5 left are too few, and the 20 minutes from 40 to 60 are cut once, at 50.
TEST_F(PlanTest, LongGapsAreCutEveryIntervalAndNothingReachesTheEnd) {
    const struct {
        std::vector<long long> chapters;
        long long duration;
        long long interval;
        std::vector<long long> expected;
    } cases[] = {
        {{0, 5, 40}, 60, 10, {5, 15, 25, 35, 40, 50}},
        {{}, 25, 10, {10, 20}},       // a 25-minute gap: at 10 and 20
        {{}, 23, 10, {10}},           // a 23-minute gap: only at 10
        {{5, 40}, 0, 10, {}},         // an unmeasured file: nothing at all
        {{5, 70, 80}, 60, 10, {5, 15, 25, 35, 45, 55}}, // a chapter point past the end stops the walk
        {{10}, 60, 0, {10}},          // a zero interval cuts nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cut(c.chapters, c.duration, c.interval), c.expected)
            << "duration " << c.duration << " interval " << c.interval;
    }
}

TEST_F(PlanTest, NineHundredNinetyNineChapterPointsLeaveNoRoomForGeneratedOnes) {
    // Chapter points an hour apart: each gap would be cut five times.
    for (const unsigned count : {998u, 999u}) {
        std::vector<long long> chapters;
        for (unsigned i = 1; i <= count; ++i) {
            chapters.push_back(static_cast<long long>(i) * 60);
        }
        // The duration is 1000 hours, so even the 999th chapter lies before the end and only the
        // limit on the count can hold points back.
        const std::vector<long long> points = Cut(chapters, 60 * 1000, 10);
        if (count == 999) {
            EXPECT_EQ(points.size(), 999u);
        } else {
            EXPECT_EQ(points.size(), 999u); // one generated point fills the budget
            // The single free place goes to the first gap, at 10 minutes. With 998 chapters that
            // makes 999 points, and the later gaps stay uncut.
            EXPECT_EQ(points[0], 10);
        }
    }
}

TEST_F(PlanTest, EstimatesFollowSpeedAndTimeFactor) {
    ILRecDiscScribeManager* manager = CreateRecDiscScribeManager();
    ASSERT_NE(manager, nullptr);
    manager->SetRecordingDuration(3600000);
    EXPECT_EQ(manager->GetBitRate(), 8000000);
    // One hour at 8,000,000 bits per second is 3,600,000,000 bytes, and one per cent is added on
    // top.
    EXPECT_EQ(manager->GetRequiredSize(), 3636000000ull);
    EXPECT_EQ(manager->GetTotalDuration().GetMilliSec(), 3600000);
    const struct {
        unsigned speed; // 0: none set
        double factor;
        unsigned seconds;
    } cases[] = {{0, 1.0, 2813}, {5540, 1.0, 749}, {5540, 1.5, 1123}, {2770, 1.0, 60 + 1269 + 15 + 70}};
    for (const auto& c : cases) {
        // Each case starts from a reset, since the speed of the case before would otherwise still
        // hold in a case that sets none.
        manager->ResetWriteSpeed();
        if (c.speed != 0) {
            manager->SetWriteSpeed(c.speed);
        }
        manager->SetTimeFactor(c.factor);
        EXPECT_EQ(manager->GetEstimatedTime(), c.seconds) << c.speed << " " << c.factor;
    }
    manager->ResetWriteSpeed();
    EXPECT_FALSE(manager->IsWriteSpeedSet());
    EXPECT_EQ(manager->GetWriteSpeed(), 268435455u);
    EXPECT_EQ(manager->GetEstimatedTime(), 2813u); // the time factor went back to 1.0 too
    manager->Release();

    VRWritingDiscInfo plan;
    const struct {
        int speed;
        unsigned initialize;
        unsigned close;
    } speeds[] = {{VRWritingDiscInfo::WRITE_SPEED_NOT_SET, 120, 140}, {1385, 120, 140}, {2000, 120, 70},
                  {2770, 60, 70}, {5540, 30, 70}};
    for (const auto& s : speeds) {
        plan.setWriteSpeed(s.speed);
        EXPECT_EQ(plan.getInitializeTime(), s.initialize) << s.speed;
        EXPECT_EQ(plan.getCloseTime(), s.close) << s.speed;
    }
}

TEST_F(PlanTest, FinishedInputCountsTheFilesAsTheyAreOnDisk) {
    ILRecDiscScribeManager* manager = CreateRecDiscScribeManager();
    ASSERT_NE(manager, nullptr);
    TestSupport::WriteFileBytes(folder_ + "/a.mpg", std::string(600000, 'a'));
    TestSupport::WriteFileBytes(folder_ + "/b.mpg", std::string(400000, 'b'));
    for (const char* name : {"/a.mpg", "/b.mpg", "/missing.mpg"}) {
        ASSERT_TRUE(manager->AddFile(LString(Velmora::Os::Utf8ToUtf16(folder_ + name))));
    }
    manager->FinishInput();
    // The two existing files make 1,000,000 bytes, plus one per cent. The missing one adds no
    // bytes but still counts as a file in the time estimate, hence 3 x 15 = 45 s.
    EXPECT_EQ(manager->GetRequiredSize(), 1010000u);
    // The missing file was not made by the size query.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/missing.mpg"));
    // 1 s of writing, 15 s per file, 140 s closing, 120 s initialising.
    EXPECT_EQ(manager->GetEstimatedTime(), 0u + 45 + 140 + 120);
    manager->Release();
}

TEST_F(PlanTest, TheFileListHoldsNinetyNineFilesAndTheCursorWalksThem) {
    VRWritingDiscInfo plan;
    LString path;
    EXPECT_TRUE(plan.isCurrentComplete()); // no entries
    EXPECT_FALSE(plan.nextFile(path));
    EXPECT_EQ(plan.getCursor(), -1);
    for (int i = 0; i < 99; ++i) {
        ASSERT_TRUE(plan.addFile(LString(u"file")));
    }
    EXPECT_FALSE(plan.addFile(LString(u"one too many")));
    EXPECT_EQ(plan.getFileCount(), 99);

    VRWritingDiscInfo three;
    for (const char16_t* name : {u"1", u"2", u"3"}) {
        three.addFile(LString(name));
    }
    // Each call completes one entry, in list order, so after two calls only the third is still
    // open.
    three.completeFirstIncomplete();
    three.completeFirstIncomplete();
    EXPECT_FALSE(three.isCurrentComplete()); // the cursor before the first: the third entry
    three.finishInput();
    EXPECT_TRUE(three.isCurrentComplete());
    EXPECT_TRUE(three.isAllComplete());
    // Every entry complete: a source changes nothing.
    three.setFileInfo(RecTest::Source(folder_ + "/s.mpg", u"name", u"alt", u"station", {kMinute}), LString(u"n1"),
                      LString(u"n2"), false);
    // The first entry still has its own path, empty names and no entry points, which shows that
    // the source above did not overwrite a completed entry.
    ASSERT_TRUE(three.nextFile(path));
    EXPECT_EQ(path, u"1");
    LString name1;
    LString name2;
    ASSERT_TRUE(three.getCurrentProgramNames(name1, name2));
    EXPECT_TRUE(name1.IsEmpty());
    EXPECT_EQ(three.getCurrentEntryPointCount(), 0u);
    three.skipCurrent();
    EXPECT_TRUE(three.isCurrentSkipped());
    // Clearing also takes back the finished input and the cursor position, so the plan can be
    // filled again from the start.
    three.clear();
    EXPECT_EQ(three.getFileCount(), 0);
    EXPECT_EQ(three.getCursor(), -1);
    EXPECT_FALSE(three.isInputFinished());
}

TEST_F(PlanTest, TheCutIntervalIsTheMachinesValueOrTenMinutes) {
    EXPECT_EQ(VRWritingDiscInfo::readCutInterval(), 600000u);
    // The test environment must set this variable, since a std::string cannot be built from a null
    // pointer.
    const std::string registry = std::getenv("VELMORA_REGISTRY_DIR");
    TestSupport::WriteFileBytes(registry + "/machine.reg",
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]\n"
                                "\"CutDivideInterval\"=dword:000493e0\n\n");
    // The dword 000493e0 is hexadecimal for 300000 ms, five minutes. The second call sees it
    // because the value is read anew and not kept from the first call.
    EXPECT_EQ(VRWritingDiscInfo::readCutInterval(), 300000u);
}

TEST_F(PlanTest, ASourceFillsTheFirstIncompleteFileWithItsMeasuredDuration) {
    const std::string movie = MediaFixtures::FixturePath("dvd.vob"); // 1.5 s
    const Velmora::LVideoSource source =
        RecTest::Source(movie, u"Name", u"Other", u"Station", {500, 1000, 600000}, 1000);
    for (const bool generate : {false, true}) {
        VRWritingDiscInfo plan;
        plan.addFile(LString(Velmora::Os::Utf8ToUtf16(movie)));
        plan.addFile(LString(u"second.mpg"));
        {
            QelMonitor monitor(&plan);
            // The names come from the two arguments and not from the source: the first ends up
            // empty although the source says "Name". The station does come from the source.
            plan.setFileInfo(source, LString(), LString(u"Given"), generate);
        }
        plan.completeFirstIncomplete();
        LString path;
        ASSERT_TRUE(plan.nextFile(path));
        EXPECT_TRUE(plan.isCurrentComplete());
        LString name1;
        LString name2;
        plan.getCurrentProgramNames(name1, name2);
        EXPECT_TRUE(name1.IsEmpty());
        EXPECT_EQ(name2, u"Given");
        LString station;
        plan.getCurrentStationName(station);
        EXPECT_EQ(station, u"Station");
        LVideoTime frame;
        ASSERT_TRUE(plan.getCurrentPictureFrame(frame));
        // 1000 ms is 29.97 NTSC frames, cut to frame 29.
        EXPECT_EQ(frame.GetFrameIndex(), 29);
        Velmora::LDateTime date;
        EXPECT_TRUE(plan.getCurrentRecordingDate(date));
        // Copied, every chapter point stays; generated, the walk stops at the point past the end.
        EXPECT_EQ(plan.getCurrentEntryPointCount(), generate ? 2u : 3u);
        plan.finishInput();
        // The margin of 40 ms leaves room for one NTSC frame of about 33 ms.
        EXPECT_NEAR(static_cast<double>(plan.getTotalDuration().GetMilliSec()), 1500.0, 40.0);
        ASSERT_TRUE(plan.nextFile(path));
        EXPECT_EQ(path, u"second.mpg");
        EXPECT_EQ(plan.getCurrentEntryPointCount(), 0u);
    }
}

} // namespace
