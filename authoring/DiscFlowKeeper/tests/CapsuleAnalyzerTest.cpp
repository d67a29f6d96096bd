// The capsule analyzer over the media-platform core beside the library (libNolm.so) and recordings'
// bookmark files, read by the capsule plug-in the core routes them to: chapter points and section
// boundaries of the sections, the in-points it gives a movie, the audio modes and the bilingual mark
// (the damaged values it logs and skips: CapsuleDamageTest.cpp).
#include "CapsuleAnalyzer.h"
#include "FlowTestSupport.h"

#include "AssetProbe/ILAssetProbe.h"
#include "BookmarkFixture/BookmarkFile.h"
#include "CoreKit/LFile.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

using Times = std::vector<uint64_t>;
constexpr uint64_t kMinute = 60000;

std::string NextCapsule(const char* extension) {
    static const std::string folder = TestSupport::MakeScratchFolder("capsules");
    static int count = 0;
    return folder + "/capsule" + std::to_string(++count) + extension;
}

using Span = std::pair<int64_t, int64_t>;
using Modes = std::vector<std::pair<int64_t, uint32_t>>;

// A recording's bookmark side file with these segments and audio modes (times in ms), as the capsule
// plug-in the core routes it to reads it.
std::string Bookmarks(const std::vector<Span>& segments, const Modes& modes = {}) {
    const std::string path = NextCapsule(".nlbm");
    EXPECT_TRUE(BookmarkFixture::WriteBookmarkFile(path, 60 * static_cast<int64_t>(kMinute), segments, modes));
    return path;
}

Span Section(int64_t startMinute, int64_t stopMinute) {
    const auto minute = static_cast<int64_t>(kMinute);
    return {startMinute * minute, stopMinute * minute};
}

using FlowTest::Path16;

Times Minutes(std::initializer_list<uint64_t> minutes) {
    Times times;
    for (const uint64_t m : minutes) {
        times.push_back(m * kMinute);
    }
    return times;
}

struct CapsuleAnalyzerTest : ::testing::Test {
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        ASSERT_TRUE(analyzer.Initialize()) << "the core library beside the workflow library";
    }
    CapsuleAnalyzer analyzer;
};

TEST_F(CapsuleAnalyzerTest, TwoSectionsGiveChaptersEveryTenMinutesAndThreeBoundaries) {
    ASSERT_TRUE(analyzer.Analyze(Path16(Bookmarks({Section(0, 45), Section(50, 60)}))));
    EXPECT_EQ(analyzer.GetSectionTimes(), Minutes({0, 45, 50, 60}));
    EXPECT_EQ(analyzer.GetChapterPoints(), Minutes({0, 10, 20, 30, 40}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), Minutes({0, 45, 50}));

    // The in-points: each boundary before the chapter point it precedes, as a super chapter.
    LVideoSource movie(LFile(Path16(TestSupport::MakeScratchFolder("capsule-movie") + "/movie.mpg"), 0), false);
    EXPECT_TRUE(analyzer.SetChapters(movie));
    std::vector<std::pair<long long, bool>> points;
    for (unsigned i = 0; i < movie.GetInPointCount(); ++i) {
        const LVideoIndexInfo& info = movie.GetInPointInfo(i);
        points.emplace_back(info.GetInPoint().GetMilliSec() / static_cast<long long>(kMinute), info.IsSuperChapter());
    }
    EXPECT_EQ(points, (std::vector<std::pair<long long, bool>>{
                          {0, false}, {0, true}, {10, false}, {20, false}, {30, false}, {40, false}, {45, true}, {50, true}}));
    EXPECT_FALSE(movie.IsBilingual()) << "no audio modes";
}

TEST_F(CapsuleAnalyzerTest, OneSectionOrBoundariesTooCloseGiveOnlyTheStart) {
    ASSERT_TRUE(analyzer.Analyze(Path16(Bookmarks({Section(0, 60)}))));
    EXPECT_EQ(analyzer.GetChapterPoints(), Minutes({0}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), Minutes({0}));

    // Section times 60000, 62000: the later is 2000 ms after the earlier and is no boundary.
    ASSERT_TRUE(analyzer.Analyze(Path16(Bookmarks({{0, 60000}, {62000, 120000}}))));
    EXPECT_EQ(analyzer.GetSectionTimes(), (Times{0, 60000, 62000, 120000}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), (Times{0}));
    EXPECT_EQ(analyzer.GetChapterPoints(), (Times{0}));
}

TEST_F(CapsuleAnalyzerTest, SectionTimesRunningBackwardsGiveNoChapters) {
    // A recorder's damaged list: the second section starts before the first ended. Its times neither
    // wrap round into endless chapters nor make boundaries.
    ASSERT_TRUE(analyzer.Analyze(Path16(Bookmarks({Section(0, 45), Section(10, 30)}))));
    EXPECT_EQ(analyzer.GetChapterPoints(), Minutes({0, 10, 20, 30, 40}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), Minutes({0}));
}

TEST_F(CapsuleAnalyzerTest, TimesThatRunBackAndOnAgainGiveChaptersInOrder) {
    // Section times 0, 30, 35, 5, 40, 60, 61, 90: after the step back to 5 the chapters go on from 35.
    ASSERT_TRUE(analyzer.Analyze(
        Path16(Bookmarks({Section(0, 30), Section(35, 5), Section(40, 60), Section(61, 90)}))));
    EXPECT_EQ(analyzer.GetChapterPoints(), Minutes({0, 10, 20, 50}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), Minutes({0, 30, 40, 60, 61}));
}

TEST_F(CapsuleAnalyzerTest, ADamagedTimeFarAwayGivesABoundedNumberOfChapters) {
    // About 28,000 years after the start: not billions of chapter points, and no endless walk.
    ASSERT_TRUE(analyzer.Analyze(
        Path16(Bookmarks({Section(0, 1), {900000000000000, 900000000000001}}))));
    EXPECT_EQ(analyzer.GetChapterPoints().size(), 999u);
    EXPECT_EQ(analyzer.GetChapterPoints().back(), kMinute + 998 * 10 * kMinute);
}

TEST_F(CapsuleAnalyzerTest, AudioModesByTimeAndTheirFlags) {
    // Normal sound, dual mono from one minute, then unknown from two.
    ASSERT_TRUE(analyzer.Analyze(Path16(Bookmarks({}, {{0, 0x01}, {60000, 0x08}, {120000, 0x04}}))));
    EXPECT_EQ(analyzer.GetAudioModeTimes(), (Times{0, 60000, 120000}));
    EXPECT_EQ(analyzer.GetAudioMode(0), LAudioFormat::AM_STEREO);
    EXPECT_EQ(analyzer.GetAudioMode(58999), LAudioFormat::AM_STEREO);
    EXPECT_EQ(analyzer.GetAudioMode(59000), LAudioFormat::AM_DUAL) << "less than 1001 ms before the next mode";
    EXPECT_EQ(analyzer.GetAudioMode(90000), LAudioFormat::AM_DUAL);
    EXPECT_EQ(analyzer.GetAudioMode(130000), LAudioFormat::AM_UNKNOWN);
    EXPECT_EQ(CapsuleAnalyzer::ModeOfFlags(0x18), LAudioFormat::AM_DUAL);
    EXPECT_EQ(CapsuleAnalyzer::ModeOfFlags(0x28), LAudioFormat::AM_STEREO) << "a normal bit wins";
}

TEST_F(CapsuleAnalyzerTest, DualMonoAboveNineteenPercentOfTheMovieMarksItBilingual) {
    EXPECT_EQ(CapsuleAnalyzer::DualMonoPercent({2, 8}, {0, 75000}, 100000), 25);
    EXPECT_EQ(CapsuleAnalyzer::DualMonoPercent({2, 8}, {0, 81000}, 100000), 19);
    EXPECT_EQ(CapsuleAnalyzer::DualMonoPercent({2, 8}, {0}, 100000), -1);
    EXPECT_EQ(CapsuleAnalyzer::DualMonoPercent({}, {}, 0), -1);

    // Over a movie of the fixtures, whose length the media probe tells.
    const std::string file = MediaFixtures::FixturePath("dv_ntsc.dv");
    ILAssetProbe* probe = CreateAssetProbe();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->Analyze(Path16(file).GetString()));
    const auto duration = static_cast<uint64_t>(probe->GetFormat().duration.GetMilliSec());
    probe->Release();
    ASSERT_GT(duration, 100u);
    struct Case {
        uint64_t dualFrom;
        bool bilingual;
    } cases[] = {{duration * 3 / 4, true}, {duration - duration * 19 / 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dualFrom);
        ASSERT_TRUE(analyzer.Analyze(
            Path16(Bookmarks({}, {{0, 0x02}, {static_cast<int64_t>(c.dualFrom), 0x10}}))));
        LVideoSource movie(LFile(Path16(file), 0), false);
        analyzer.SetChapters(movie);
        EXPECT_EQ(movie.IsBilingual(), c.bilingual);
        ASSERT_EQ(movie.GetInPointCount(), 1u);
        EXPECT_EQ(movie.GetInPointInfo(0).GetAudioMode(), LAudioFormat::AM_STEREO);
    }
}

// A recording's bookmark side file, read by the capsule plug-in the core routes it to: two segments
// give the chapters and boundaries, and the dual-mono second half the bilingual mark.
TEST_F(CapsuleAnalyzerTest, ARecordingsBookmarkFileGivesItsChaptersAndTheBilingualMark) {
    const std::string file = MediaFixtures::FixturePath("dv_ntsc.dv");
    ILAssetProbe* probe = CreateAssetProbe();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->Analyze(Path16(file).GetString()));
    const auto duration = static_cast<int64_t>(probe->GetFormat().duration.GetMilliSec());
    probe->Release();
    const std::string bookmarks = TestSupport::MakeScratchFolder("capsule-bookmarks") + "/rec.nlbm";
    const int64_t minute = static_cast<int64_t>(kMinute);
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmarks, 60 * minute, {{0, 45 * minute}, {50 * minute, 60 * minute}},
                                                   {{0, 0x02}, {duration / 2, 0x08}}));
    ASSERT_TRUE(analyzer.Analyze(Path16(bookmarks)));
    EXPECT_EQ(analyzer.GetSectionTimes(), Minutes({0, 45, 50, 60}));
    EXPECT_EQ(analyzer.GetChapterPoints(), Minutes({0, 10, 20, 30, 40}));
    EXPECT_EQ(analyzer.GetSectionBoundaries(), Minutes({0, 45, 50}));
    LVideoSource movie(LFile(Path16(file), 0), false);
    analyzer.SetChapters(movie);
    EXPECT_TRUE(movie.IsBilingual());
    EXPECT_GT(movie.GetInPointCount(), 1u);
}

} // namespace
