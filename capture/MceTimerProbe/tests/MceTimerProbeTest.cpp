// The schedule probe reads a real schedule file from the all-users data folder and answers for "now".
#include "MceTimerProbe.h"

#include "TestSupport/ScratchFolder.h"
#include "os/File.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace Velmora {
namespace {

// Runs the schedule probe against XML files written into a scratch folder, which the fixture
// presents as the all-users data folder through an environment variable. Item and Schedule build
// the text, WriteSchedule stores it, and Check asks a fresh probe about the real clock. Tests that
// need exact edges build MceTimerProbe directly and pass fixed times to CheckAt. A file or a
// variable must therefore be in place before the probe is made.
std::string Utc(int64_t seconds) {
    std::time_t value = static_cast<std::time_t>(seconds);
    std::tm calendar{};
    gmtime_r(&value, &calendar);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &calendar);
    return text;
}

// The values go into the markup unescaped, which lets a test pass an entity reference such as
// "&t;" through to the parser.
std::string Item(const std::string& start, const std::string& end, const std::string& state = "3") {
    return "<RecordingScheduleItem Title=\"News\" StartTime=\"" + start + "\" EndTime=\"" + end +
           "\" State=\"" + state + "\"/>";
}

std::string Schedule(const std::string& items) {
    return "<?xml version=\"1.0\"?><Recordings><RecordingScheduleItems>" + items +
           "</RecordingScheduleItems></Recordings>";
}

class MceTimerProbeTest : public testing::Test {
protected:
    // The variable is process-wide, so each test sets it to its own folder and TearDown removes it
    // again.
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("appdata");
        setenv("VELMORA_COMMON_APPDATA", folder_.c_str(), 1);
    }
    void TearDown() override { unsetenv("VELMORA_COMMON_APPDATA"); }

    void WriteSchedule(const std::string& xml) {
        const std::string recording = folder_ + "/Microsoft/eHome/Recording";
        ASSERT_EQ(Os::CreateFolders(Os::FromNativePath(recording)), 0);
        TestSupport::WriteFileBytes(recording + "/Recordings.xml", xml);
    }

    // Each call makes a new probe, so it sees the file and the folder variable as they are now. A
    // fatal gtest assertion needs a void function, hence the non-fatal check and the explicit
    // return of -1, an answer no test here expects.
    int32_t Check(int32_t minutes) {
        ILMceTimerProbe* probe = CreareMceTimerProbe();
        EXPECT_NE(probe, nullptr);
        if (!probe) {
            return -1;
        }
        const int32_t answer = probe->CheckRecSchedule(minutes);
        probe->Release();
        return answer;
    }

    std::string folder_;
};

TEST_F(MceTimerProbeTest, RunningItemBlocksAnyLengthButNotZeroMinutes) {
    const int64_t now = std::time(nullptr);
    // Ten minutes on either side keep the item running even though the probe reads the clock again
    // a little later.
    WriteSchedule(Schedule(Item(Utc(now - 600), Utc(now + 600))));
    EXPECT_EQ(Check(1), 1);
    EXPECT_EQ(Check(600), 1);
    EXPECT_EQ(Check(0), 0);
}

TEST_F(MceTimerProbeTest, ItemStartingLaterBlocksOnlyAWindowThatReachesIt) {
    const int64_t now = std::time(nullptr);
    // 60 minutes reach 3600 s, 30 s short of the start; 61 minutes reach 3660 s, 30 s past it. The
    // first check thus tolerates a clock that moves on by up to 30 s.
    WriteSchedule(Schedule(Item(Utc(now + 3630), Utc(now + 7200))));
    EXPECT_EQ(Check(60), 0);
    EXPECT_EQ(Check(61), 3);
}

// Covers two absences: the data folder exists without a schedule in it, then the data folder
// itself does not exist.
TEST_F(MceTimerProbeTest, NoScheduleFileGivesZero) {
    EXPECT_EQ(Check(60), 0);
    setenv("VELMORA_COMMON_APPDATA", (folder_ + "/missing").c_str(), 1);
    EXPECT_EQ(Check(60), 0);
}

// Fixed moments: an entry from 20:00 to 21:00 UTC on 2030-06-01.
TEST_F(MceTimerProbeTest, WindowEdges) {
    WriteSchedule(Schedule(Item("2030-06-01T20:00:00", "2030-06-01T21:00:00")));
    MceTimerProbe probe(ScheduleFilePath());
    ASSERT_TRUE(probe.IsLoaded());
    int64_t eight = 0;
    ASSERT_TRUE(ParseScheduleTime("2030-06-01T20:00:00", eight));
    struct Case {
        int64_t now;
        int32_t minutes;
        int32_t expected;
    } cases[] = {
        {eight + 1800, 5, 1}, {eight, 5, 1},          {eight - 3600, 60, 0}, {eight - 3600, 61, 3},
        {eight + 3600, 1, 1}, {eight + 3601, 100, 0}, {eight - 3600, 0, 0},  {eight - 3600, -5, 0},
    };
    // Answer 1 means the entry is running, both ends included: 21:00:00 still counts and 21:00:01
    // does not. Answer 3 means it starts inside the window, whose end is excluded: from 19:00, 60
    // minutes end exactly at 20:00 and give 0, while 61 give 3. Zero or negative minutes give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(probe.CheckAt(c.now, c.minutes), c.expected)
            << c.now - eight << " s, " << c.minutes << " min";
    }
}

TEST_F(MceTimerProbeTest, EntriesThatAreNotReadOrIgnored) {
    struct Case {
        const char* name;
        std::string xml;
        size_t items;
    } cases[] = {
        {"state 16 kept", Schedule(Item("2030-06-01T20:00:00", "2030-06-01T21:00:00", "16")), 1},
        {"state 17", Schedule(Item("2030-06-01T20:00:00", "2030-06-01T21:00:00", "17")), 0},
        {"state -1", Schedule(Item("2030-06-01T20:00:00", "2030-06-01T21:00:00", "-1")), 0},
        {"state not a number", Schedule(Item("2030-06-01T20:00:00", "2030-06-01T21:00:00", "3x")), 0},
        {"letter in the month", Schedule(Item("2030-0a-01T20:00:00", "2030-06-01T21:00:00")), 0},
        {"short time", Schedule(Item("2030-06-01T20:00", "2030-06-01T21:00:00")), 0},
        {"no title",
         Schedule("<RecordingScheduleItem StartTime=\"2030-06-01T20:00:00\" "
                  "EndTime=\"2030-06-01T21:00:00\" State=\"3\"/>"),
         0},
        {"under RecordingRequests",
         "<Recordings><RecordingRequests>" + Item("2030-06-01T20:00:00", "2030-06-01T21:00:00") +
             "</RecordingRequests></Recordings>",
         0},
        {"straight under the document element",
         "<Recordings>" + Item("2030-06-01T20:00:00", "2030-06-01T21:00:00") + "</Recordings>", 0},
        {"bad entry beside a good one",
         Schedule(Item("2030-06-01T2x:00:00", "2030-06-01T21:00:00") +
                  Item("2030-06-01T20:00:00", "2030-06-01T21:00:00")),
         1},
    };
    for (const auto& c : cases) {
        WriteSchedule(c.xml);
        MceTimerProbe probe(ScheduleFilePath());
        // The probe counts as loaded even when no entry survives: a rejected entry costs only
        // itself, not the file.
        EXPECT_TRUE(probe.IsLoaded()) << c.name;
        EXPECT_EQ(probe.Items().size(), c.items) << c.name;
    }
}

TEST_F(MceTimerProbeTest, TimesConvertAsUtcWithCalendarNormalisation) {
    // A zone away from UTC exposes a conversion that uses local time: 01:00 in New York would come
    // out as 21600, not 3600.
    setenv("TZ", "America/New_York", 1);
    tzset();
    int64_t seconds = 0;
    ASSERT_TRUE(ParseScheduleTime("1970-01-01T01:00:00", seconds));
    EXPECT_EQ(seconds, 3600);
    int64_t rolled = 0, january = 0;
    ASSERT_TRUE(ParseScheduleTime("2030-13-05T10:00:00", rolled));
    ASSERT_TRUE(ParseScheduleTime("2031-01-05T10:00:00", january));
    EXPECT_EQ(rolled, january);
    unsetenv("TZ");
    tzset();

    // The same rollover has to hold for an entry read from a file, not just for the parser called
    // directly.
    WriteSchedule(Schedule(Item("2030-13-05T10:00:00", "2031-01-05T11:00:00")));
    MceTimerProbe probe(ScheduleFilePath());
    ASSERT_EQ(probe.Items().size(), 1u);
    EXPECT_EQ(probe.Items()[0].Start(), january);
}

TEST_F(MceTimerProbeTest, EntitiesAndExternalDefinitionsAreNotExpanded) {
    const std::string secret = folder_ + "/secret.txt";
    // The target holds a well-formed start time, so an expanded entity would yield a valid entry
    // and the list would not be empty. The check holds whether the parser refuses the document or
    // only the entry is dropped.
    TestSupport::WriteFileBytes(secret, "2030-06-01T20:00:00");
    WriteSchedule("<?xml version=\"1.0\"?><!DOCTYPE Recordings [<!ENTITY t SYSTEM \"file://" + secret +
                  "\">]><Recordings><RecordingScheduleItems>" + Item("&t;", "2030-06-01T21:00:00") +
                  "</RecordingScheduleItems></Recordings>");
    MceTimerProbe probe(ScheduleFilePath());
    EXPECT_TRUE(probe.Items().empty());
}

} // namespace
} // namespace Velmora
