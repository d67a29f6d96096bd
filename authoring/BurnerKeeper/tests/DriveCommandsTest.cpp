// The estimate formulas and the running progress of the drive commands, on a test clock.
#include "DriveCommands.h"

#include "os/Clock.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

LMediaInfo Medium(LMediaInfo::MEDIA_TYPE type, bool blank = false, bool dualLayer = false) {
    LMediaInfo medium;
    medium.type = type;
    medium.isBlank = blank;
    medium.isDoubleLayer = dualLayer;
    return medium;
}

// One row of the table: medium kind, speed in KB/s, size in bytes and the expected time. The speed
// factor x in the row notes is the speed divided by 1385.
struct WriteCase {
    int kind;
    unsigned speed;
    uint64_t bytes;
    unsigned milliseconds;
};

// Parts are cut to whole seconds before they are added. For 2^30 bytes on DVD-R at x = 1 that is
// 32 + 810 + 8 = 850 s. A medium that cannot be written and a speed of 0 both give 0, so a speed
// of 0 never becomes a divisor.
TEST(DriveEstimates, WriteTimesFollowTheMediaTable) {
    const WriteCase cases[] = {
        {LMediaInfo::MEDIA_TYPE_DVDMINUSR, 5540, 614400, 232000},  // (920 + 0 + 8) / 4
        {LMediaInfo::MEDIA_TYPE_DVDMINUSR, 5540, 1000, 232000},    // raised to 614400 bytes
        {LMediaInfo::MEDIA_TYPE_DVDRAM, 2770, 4254720, 11000},     // (16 + trunc(2.3 * 3)) / 2
        {LMediaInfo::MEDIA_TYPE_DVDMINUSRW, 1385, 614400, 342000}, // 220 + 122
        {LMediaInfo::MEDIA_TYPE_DVDPLUSR, 1385, 614400, 526000},
        {LMediaInfo::MEDIA_TYPE_DVDPLUSRW, 2770, 614400, 246000}, // (420 + 72) / 2
        // 2^30 bytes on DVD-R at x = 1: c = 757; closing trunc(2.68 + 30) = 32; data trunc(757 + 53.7) = 810
        {LMediaInfo::MEDIA_TYPE_DVDMINUSR, 1385, uint64_t(1) << 30, 850000},
        {LMediaInfo::MEDIA_TYPE_DVDPLUSRW, 1385, uint64_t(1) << 30, 839000}, // 10 + 757 + 72
        {LMediaInfo::MEDIA_TYPE_DVDROM, 1385, 614400, 0},
        {LMediaInfo::MEDIA_TYPE_DVDMINUSR, 0, 614400, 0},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(EstimateWriteMilliseconds(c.kind, c.speed, c.bytes), c.milliseconds)
            << "kind " << c.kind << " speed " << c.speed << " bytes " << c.bytes;
    }
}

// Only rewritable media that are not blank take time. At 2770 KB/s a DVD-RW needs 60 s for format
// kind 1 but 1697 s for kind 0, so swapping the kinds would be far off. Speed 0 gives 0 here as
// well.
TEST(DriveEstimates, FormatTimesDependOnKindMediumAndSpeed) {
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW), 1385, 1), 120000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW), 2770, 1), 60000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSRW), 5540, 1), 4000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDRAM), 2770, 1), 10000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSR), 1385, 1), 0u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW, true), 1385, 1), 0u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW), 2770, 0), 1697000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSRW, false, true), 1385, 2),
              6137000u);
    EXPECT_EQ(EstimateFormatMilliseconds(Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW), 0, 1), 0u);
}

// Time moves only when a test changes `now`, which makes the expected milliseconds exact however
// slowly the test runs.
class SteppedClock : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override { return now; }
    uint64_t now = 5000;
};

class RunningProgress : public ::testing::Test {
protected:
    void SetUp() override { Os::SetTestClock(&clock_); }
    // clock_ is destroyed with the fixture, so the global pointer to it is cleared first.
    void TearDown() override { Os::SetTestClock(nullptr); }
    SteppedClock clock_;
};

// Two separate floors apply: the estimate is raised to 1000 ms, and the time shown to the user is
// never below 60000 ms.
TEST_F(RunningProgress, AnEstimateOfNothingStillReportsAMinute) {
    DvdDriveRunningProgress progress;
    progress.Start(0);
    EXPECT_EQ(progress.estimatedTime, 1000u);
    EXPECT_EQ(progress.ReportedRemainingTime(), 60000u);
    EXPECT_EQ(progress.percent, 0u);
}

TEST_F(RunningProgress, RemainingTimeCountsDownAndStopsAtOneSecondAndNinetyNinePercent) {
    DvdDriveRunningProgress progress;
    progress.Start(100000);
    // 31 updates one second apart count as 30 s, because the first has no earlier moment to
    // measure from: 100000 - 30000 leaves 70000 ms, and 30 of 100 s gives 30 percent.
    for (int update = 1; update <= 31; ++update) {
        clock_.now += 1000;
        progress.Update();
    }
    EXPECT_EQ(progress.remainingTime, 70000u); // the first update counts no time
    EXPECT_EQ(progress.ReportedRemainingTime(), 70000u);
    EXPECT_EQ(progress.percent, 30u);
    // Another 100 s would overrun the estimate by 30 s. The values stop at 1000 ms and 99 percent
    // instead, so running progress never looks like an end.
    for (int update = 0; update < 100; ++update) {
        clock_.now += 1000;
        progress.Update();
    }
    EXPECT_EQ(progress.remainingTime, 1000u);
    EXPECT_EQ(progress.ReportedRemainingTime(), 60000u);
    EXPECT_EQ(progress.percent, 99u);
}

} // namespace
