// Commercials found by the boundary detector over synthetic PCM: programme noise with a correlation
// near 500 and 500 ms digital silences at commercial spacing, the cuts noted before the audio.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "Detector.h"
#include "DetectorPcm.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CueTest::Detector;
using CueTest::Pcm;
using Records = std::vector<std::vector<int32_t>>;

struct Gap {
    int32_t start;
    int32_t length;
};

// Noise with the given silences, `tail` ms of noise after the last.
Pcm Programme(const std::vector<Gap>& silences, int32_t tail, int32_t rate = Pcm::kRate) {
    Pcm pcm(rate);
    int32_t at = 0;
    for (const Gap& g : silences) {
        pcm.Noise(g.start - at, 2000, 2000).Silence(g.length);
        at = g.start + g.length;
    }
    pcm.Noise(tail, 2000, 2000);
    return pcm;
}

std::vector<Gap> Short(const std::vector<int32_t>& starts) {
    std::vector<Gap> gaps;
    for (const int32_t t : starts) {
        gaps.push_back(Gap{t, 500});
    }
    return gaps;
}

// The first five fields of each result: start, length in s, measured length, total, flags.
Records Heads(const Records& results) {
    Records heads;
    for (const auto& r : results) {
        heads.emplace_back(r.begin(), r.begin() + 5);
    }
    return heads;
}

std::vector<int32_t> Inside(std::vector<int32_t> cuts, int32_t from, int32_t count, int32_t step) {
    for (int32_t i = 0; i < count; ++i) {
        cuts.push_back(from + i * step);
    }
    return cuts;
}

TEST(CandidateScenarioTest, CommercialsFromSilencesAndCuts) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t rate;
        std::vector<int32_t> silences;
        std::vector<int32_t> cuts;
        Records expected;
    };
    const std::vector<int32_t> pair{5000, 20000};
    const Case cases[] = {
        {"isolated 15 s", 14, 48000, pair, {5250, 20250}, {{5250, 15, 15000, 288, 0}}},
        {"rear cut 100 ms later", 14, 48000, pair, {5250, 20350}, {{5250, 15, 15100, 168, 0}}},
        {"ten cuts inside", 14, 48000, pair, Inside({5250, 20250}, 6500, 10, 1200), {{5250, 15, 15000, 438, 0}}},
        {"no front cut", 14, 48000, pair, {20250}, {}},
        {"silences 17 s apart", 14, 48000, {5000, 22000}, {5250, 22250}, {}},
        {"all four anchors", 0x22, 48000, pair, {5250, 20250}, {{5250, 15, 15000, 188, 0}}},
        {"all four anchors, no front cut", 0x22, 48000, pair, {20250}, {}},
        {"32 kHz", 14, 32000, pair, {5250, 20250}, {{5250, 15, 15000, 288, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detector det(c.mode);
        for (const int32_t t : c.cuts) {
            ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
        }
        const Pcm pcm = Programme(Short(c.silences), 4000, c.rate);
        ASSERT_EQ(det.Feed(pcm.samples, 2, c.rate), 0);
        EXPECT_TRUE(det.results.empty());
        EXPECT_GE(det.Finish(), 0);
        EXPECT_EQ(Heads(det.results), c.expected);
        EXPECT_EQ(det.Finish(), 0); // nothing is judged twice
    }
}

// The two 15 s candidates cover the 30 s one over both: judged after the first, it is covered
// (status 6) and never reported. Each result carries its candidate's ring index.
TEST(CandidateScenarioTest, AdjacentCommercialsCoverTheLongerCandidate) {
    Detector det(14);
    for (const int32_t t : {5250, 20250, 35250}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
    }
    ASSERT_EQ(det.Feed(Programme(Short({5000, 20000, 35000}), 4000).samples), 0);
    ASSERT_EQ(det.Finish(), 2);
    // The first has a connected follower (flag 1), the second follows the last detected commercial
    // (flag 2); both gain 8 x 26 from the neighbour class.
    EXPECT_EQ(Heads(det.results), (Records{{5250, 15, 15000, 496, 1}, {20250, 15, 15000, 496, 2}}));
    const AvCue::CandidateManager& m = det.d->manager;
    ASSERT_EQ(m.write, 3);
    const AvCue::CommercialCandidate& longer = m.ring[2];
    EXPECT_EQ(longer.nominal, 30);
    EXPECT_EQ(longer.status, AvCue::kStatusCovered);
    EXPECT_EQ(det.results[0][5], 0);
    EXPECT_EQ(det.results[1][5], 1);
    EXPECT_EQ(m.lastDetected.start, 20250);
    EXPECT_EQ(m.lastTotal, 496);
    EXPECT_EQ(m.lastRearLevel, 0);
}

// The result is pushed once the rear silence's end (20500) lies more than the decision delay of
// 71800 ms back: not with the audio up to 71000 ms after it, but within the next 900 ms.
TEST(CandidateScenarioTest, ResultAfterTheDecisionDelay) {
    Detector det(14);
    ASSERT_EQ(BoundaryDetectorNoteCut(det.d, 5250), 0);
    ASSERT_EQ(BoundaryDetectorNoteCut(det.d, 20250), 0);
    ASSERT_EQ(det.Feed(Programme(Short({5000, 20000}), 71000).samples), 0);
    EXPECT_EQ(det.d->time, 20500 + 71000);
    EXPECT_TRUE(det.results.empty());
    Pcm more;
    more.Noise(900, 2000, 2000);
    ASSERT_EQ(det.Feed(more.samples), 0);
    EXPECT_EQ(Heads(det.results), (Records{{5250, 15, 15000, 288, 0}}));
    EXPECT_EQ(det.Finish(), 0);
}

// Mode 0x12: a 2.1 s boundary silence with a cut inside, beside a 15 s commercial. Ending 500 ms
// before the commercial's front silence (1 s long, its cut 750 ms in), it is queued before the
// commercial's result; within 1 s of the commercial's start, or inside the commercial, it counts as
// part of the commercial (status 5) and is not reported.
TEST(CandidateScenarioTest, BoundarySilencesBesideACommercial) {
    struct Case {
        const char* name;
        std::vector<Gap> silences;
        std::vector<int32_t> cuts;
        Records expected;
        int32_t status;
    };
    const Case cases[] = {
        {"before the commercial",
         {{17400, 2100}, {20000, 1000}, {35000, 1000}},
         {18450, 20750, 35750},
         {{18450, 0, 2100, 2, 0, 0, 17400, 1, -1}, {20750, 15, 15000, 242, 0, 0, 0, 0, 0}},
         0},
        {"750 ms before the commercial's start",
         {{17400, 2100}, {20000, 500}, {35000, 500}},
         {18450, 20250, 35250},
         {{20250, 15, 15000, 288, 0, 0, 0, 0, 0}},
         5},
        {"inside the commercial",
         {{20000, 500}, {24900, 2100}, {35000, 500}},
         {20250, 25950, 35250},
         {{20250, 15, 15000, 288, 0, 0, 0, 0, 0}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detector det(0x12);
        for (const int32_t t : c.cuts) {
            ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
        }
        ASSERT_EQ(det.Feed(Programme(c.silences, 4000).samples), 0);
        EXPECT_EQ(det.Finish(), static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(det.results, c.expected);
        ASSERT_EQ(det.d->boundaries.write, 1);
        EXPECT_EQ(det.d->boundaries.entries[0].status, c.status);
    }
}

} // namespace
