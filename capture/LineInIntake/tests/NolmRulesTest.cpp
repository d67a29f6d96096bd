// The media-platform device's rules that need no platform: the schedule answers, the bit-rate and
// parameter choice, the length and progress of a recording, and the side files that go with it.
#include "NolmRecordingRules.h"
#include "BookmarkFixture/BookmarkFile.h"
#include "RecordingChapters.h"
#include "TvScheduleCheck.h"

#include "KestleRecScheduleChecker/ILKestleRecScheduleChecker.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMovieBitRates.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace Velmora {
namespace {

// Checks rules of recording from their inputs to exact results: how a schedule answer becomes an
// error code, which bit rate fits a length, how progress is rounded, and which chapter points
// survive. The schedule rules are fed lambdas in place of a TV application or a Media Center, and
// one test talks to the checker through a registry key. The side-file and chapter tests work on
// real files in scratch folders. The picture test changes the process-wide video system, so it has
// to put the old one back.
TEST(TvScheduleCheck, AnswersMapOntoTheCodesTheWorkflowKnows) {
    int32_t answer = 0;
    std::u16string asked;
    const TvSchedules tvApplication{[] { return true; },
                                    [&](int32_t, const std::u16string& device) {
                                        asked = device;
                                        return answer;
                                    },
                                    [](int32_t) -> std::optional<int32_t> {
                                        ADD_FAILURE() << "the Media Center is not asked";
                                        return 0;
                                    }};
    // The expected codes separate three refusals: 1 gives 413010, 3 gives 413011, and both 2 and
    // -1 give 413004, so an answer outside the known ones counts as a failure and not as a free
    // tuner.
    for (const auto& [given, code] : {std::pair{0, 0}, {1, 413010}, {3, 413011}, {2, 413004}, {-1, 413004}}) {
        answer = given;
        EXPECT_EQ(CheckTvSchedule(tvApplication, 60, u"{tuner}"), code) << given;
    }
    EXPECT_EQ(asked, u"{tuner}");

    // With no TV application installed the second function must be ignored. It answers 1 here, so
    // asking it by mistake would show up as 413010 in both checks. The third function depends on
    // the minutes, which proves that the length is passed through: 60 gives 3, 10 gives 0.
    const TvSchedules mediaCenter{
        [] { return false; }, [](int32_t, const std::u16string&) { return 1; },
        [](int32_t minutes) -> std::optional<int32_t> { return minutes > 30 ? 3 : 0; }};
    EXPECT_EQ(CheckTvSchedule(mediaCenter, 60, u""), 413011);
    EXPECT_EQ(CheckTvSchedule(mediaCenter, 10, u""), 0);
    // An empty optional means that no probe could answer, which has its own code, 413009, and must
    // not be read as 0, a free tuner.
    const TvSchedules noProbe{[] { return false; }, [](int32_t, const std::u16string&) { return 0; },
                              [](int32_t) -> std::optional<int32_t> { return std::nullopt; }};
    EXPECT_EQ(CheckTvSchedule(noProbe, 60, u""), 413009);
}

TEST(TvScheduleCheck, TheTvApplicationsScheduleIsAsked) {
    using Os::RegistryKey;
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(Os::RegistryHive::CurrentUser,
                                  u"Software\\Velmora\\KestleRecScheduleChecker", key),
              Os::RegistryStatus::Success);
    // The key carries data both ways: the test leaves the answer here, and the question comes back
    // as LastMinutes and LastDevice.
    ASSERT_EQ(key.SetDword(u"Answer", 3), Os::RegistryStatus::Success);
    TvSchedules schedules = TvSchedules::Installation();
    // Forces the branch that asks the TV application, so the result doesn't depend on what is
    // installed on the machine running the test.
    schedules.tvApplicationInstalled = [] { return true; };
    EXPECT_EQ(CheckTvSchedule(schedules, 45, u"{device 7}"), 413011);
    uint32_t minutes = 0;
    std::u16string device;
    EXPECT_EQ(key.QueryDword(u"LastMinutes", minutes), Os::RegistryStatus::Success);
    EXPECT_EQ(key.QueryString(u"LastDevice", device), Os::RegistryStatus::Success);
    EXPECT_EQ(minutes, 45u);
    EXPECT_EQ(device, u"{device 7}");
    // The key outlives the test, so the answer goes back to 0; a leftover 3 would refuse later
    // recordings that ask the same checker.
    key.SetDword(u"Answer", 0);
}

TEST(NolmRecordingRules, BitRatesAreChosenForTheLengthAndTheirParameterSet) {
    const std::vector<uint32_t> tuner{8000000, 6000000, 4000000};
    // Longer recordings get lower rates from the list, and 0 means that not even the lowest one
    // suits the length, as at 180 minutes. The result must also be stored in the rates object,
    // including that 0.
    for (const auto& [minutes, chosen] : {std::pair{90, 6000000u}, {110, 4000000u}, {180, 0u}}) {
        LMovieBitRates rates;
        EXPECT_EQ(ChooseBitRateForDuration(tuner, minutes, rates), chosen) << minutes;
        EXPECT_EQ(rates.GetVideoBitRate(), chosen) << minutes;
    }
    // The index is that of the first rate at or below the wanted one in a descending list: 9000000
    // takes 8000000 at index 0. For 3000000 the result is 3, the list's size, so a caller must
    // check it before indexing.
    EXPECT_EQ(RecordingParameterIndex(tuner, 6000000), 1u);
    EXPECT_EQ(RecordingParameterIndex(tuner, 9000000), 0u);
    EXPECT_EQ(RecordingParameterIndex(tuner, 3000000), 3u) << "none at or below: past the list";
}

TEST(NolmRecordingRules, LengthAndProgressOfARecording) {
    EXPECT_FALSE(IsRecordingLengthAllowed(0));
    EXPECT_TRUE(IsRecordingLengthAllowed(1));
    EXPECT_TRUE(IsRecordingLengthAllowed(360));
    EXPECT_FALSE(IsRecordingLengthAllowed(361));
    // Progress is elapsed milliseconds times 100 over the full length, rounded down: 59999 * 100 /
    // 60000 is 99, so 100 doesn't appear before the time is up. In the last case 21500000 * 100 is
    // 2150000000, just above the largest signed 32-bit value.
    EXPECT_EQ(RecordingProgress(30000, 1), 50u);
    EXPECT_EQ(RecordingProgress(59999, 1), 99u);
    EXPECT_EQ(RecordingProgress(21500000, 360), 99u) << "six hours of milliseconds times 100 need 64 bits";
}

TEST(NolmRecordingRules, OnlyTheCaptureFilesOwnSideFilesGo) {
    const std::filesystem::path folder = TestSupport::MakeScratchFolder("sidefiles");
    // The names differ from the capture file's in one respect each: extension, case or last
    // letter. Names that differ just in case need a case-sensitive file system to exist side by
    // side.
    const std::set<std::string> names{"Rlq0012AB.mpg", "Rlq0012AB.nlix", "Rlq0012AB.idx",
                                      "Rlq0012AB.MPG", "Rlq0012AC.nlix", "rlq0012ab.idx"};
    for (const std::string& name : names) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the deletion starts.
        std::ofstream(folder / name) << "x";
    }
    DeleteSideFiles(Os::Utf8ToUtf16((folder / "Rlq0012AB.mpg").string()));
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    // Just the .nlix and .idx with exactly the same stem go; the recording itself stays. Comparing
    // sets makes the unspecified order of directory iteration harmless.
    EXPECT_EQ(left,
              (std::set<std::string>{"Rlq0012AB.mpg", "Rlq0012AB.MPG", "Rlq0012AC.nlix", "rlq0012ab.idx"}));
}

TEST(RecordingChapters, EachSegmentsStartAndEndBecomeAPointAwayFromTheOthersAndTheEnds) {
    const std::filesystem::path folder = TestSupport::MakeScratchFolder("chapters");
    struct Case {
        const char* name;
        int64_t lengthMs;
        std::vector<std::pair<int64_t, int64_t>> spans;
        std::vector<int64_t> points;
    };
    // In the second case 36000 is dropped for lying 1 s after 35000, while 46000 stays. In the
    // third, 1500 is too near the start and 59000 too near the end at 60000. A length of 0 means
    // unknown, so there is no end to measure from.
    const Case cases[] = {
        {"one commercial", 50000, {{20054, 35054}}, {20054, 35054}},
        {"a second within 2 s of the first's end", 120000, {{20000, 35000}, {36000, 46000}}, {20000, 35000, 46000}},
        {"near the start and the end", 60000, {{1500, 11500}, {45000, 59000}}, {11500, 45000}},
        {"no length known", 0, {{10000, 20000}}, {10000, 20000}},
        {"none", 50000, {}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile((folder / "Rlq000001.nlbm").string(), c.lengthMs, c.spans));
        // The recording's path is passed although no .mpg exists here: the side file is found from
        // the name alone.
        const RecordingSegments segments = ReadRecordingSegments(Os::Utf8ToUtf16((folder / "Rlq000001.mpg").string()));
        EXPECT_EQ(segments.lengthMs, c.lengthMs) << c.name;
        EXPECT_EQ(segments.spans, c.spans) << c.name;
        EXPECT_EQ(ChapterPoints(segments), c.points) << c.name;
    }
    // No side file, or one cut short in a record: what is there.
    EXPECT_TRUE(ReadRecordingSegments(Os::Utf8ToUtf16((folder / "none.mpg").string())).spans.empty());
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile((folder / "Rlq000002.nlbm").string(), 50000, {{20000, 35000}, {40000, 45000}}));
    // Cutting 4 bytes leaves the second record incomplete. The complete first record must still be
    // returned, and the partial one must not yield a span.
    std::filesystem::resize_file(folder / "Rlq000002.nlbm", std::filesystem::file_size(folder / "Rlq000002.nlbm") - 4);
    EXPECT_EQ(ReadRecordingSegments(Os::Utf8ToUtf16((folder / "Rlq000002.mpg").string())).spans,
              (std::vector<std::pair<int64_t, int64_t>>{{20000, 35000}}));
}

TEST(RecordingChapters, APointStartsThePictureWhoseStartIsNearest) {
    const VIDEO_SYSTEM before = LVideoTime::GetVideoSystem();
    struct Case {
        VIDEO_SYSTEM system;
        int64_t ms;
        long long picture;
    };
    // An NTSC picture lasts 1001/30 ms, so 35054 ms is 1050.57 pictures and rounds to 1051, where
    // truncation would give 1050. A PAL picture lasts 40 ms: 20019 is 500.475 pictures and 20021
    // is 500.525, one on each side of the half.
    const Case cases[] = {
        // NTSC: the cuts at pictures 600 and 1050 (20.02 s, 35.035 s) start them, not the pictures
        // before; 15 s after the first is nearer to 1050's start than to 1049's.
        {VS_NTSC, 20020, 600},
        {VS_NTSC, 35035, 1050},
        {VS_NTSC, 35020, 1050},
        {VS_NTSC, 20054, 601},
        {VS_NTSC, 35054, 1051},
        {VS_NTSC, 0, 0},
        // PAL's grid is exact: half a picture (20 ms) decides.
        {VS_PAL, 20000, 500},
        {VS_PAL, 20019, 500},
        {VS_PAL, 20021, 501},
    };
    for (const Case& c : cases) {
        // ChapterPicture takes just milliseconds, so the picture rate comes from this global
        // setting, which must be set first.
        LVideoTime::SetVideoSystem(c.system);
        EXPECT_EQ(ChapterPicture(c.ms).GetFrameIndex(), c.picture) << c.system << " " << c.ms;
    }
    // The loop uses EXPECT and not ASSERT, so a failed case still reaches this line and later
    // tests find the old system.
    LVideoTime::SetVideoSystem(before);
}

} // namespace
} // namespace Velmora
