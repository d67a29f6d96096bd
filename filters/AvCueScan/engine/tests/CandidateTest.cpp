// Commercials found by the boundary detector over synthetic PCM: programme noise with a correlation
// near 500 and 500 ms digital silences at commercial spacing, the cuts noted before the audio.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "Detector.h"
#include "DetectorPcm.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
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
        {"ten cuts inside",
         14,
         48000,
         pair,
         Inside({5250, 20250}, 6500, 10, 1200),
         {{5250, 15, 15000, 438, 0}}},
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
        {"500 ms before the commercial's front silence",
         {{17400, 2100}, {20000, 500}, {35000, 500}},
         {18450, 20250, 35250},
         {{18450, 0, 2100, 2, 0, 0, 17400, 1, -1}, {20250, 15, 15000, 288, 0, 0, 0, 0, 0}},
         0},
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

// Cuts out of order, repeated and far from any audio beside the isolated commercial: it is still
// found once, and nothing fails.
TEST(CandidateScenarioTest, BadCutsBesideACommercial) {
    Detector det(14);
    for (const int32_t t :
         {20250, 5250, 5250, 20250, -50000, INT32_MIN, 2000000000, INT32_MAX, 12000, 3000}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
    }
    ASSERT_EQ(det.Feed(Programme(Short({5000, 20000}), 4000).samples), 0);
    EXPECT_EQ(det.Finish(), 1);
    ASSERT_EQ(det.results.size(), 1u);
    EXPECT_EQ(det.results[0][0], 5250);
    EXPECT_EQ(det.results[0][1], 15);
    EXPECT_EQ(det.results[0][2], 15000);
    EXPECT_GT(det.results[0][3], 0);
}

// ---- The manager's steps on silences, cuts and stereo records written directly.

using AvCue::CandidateCut;
using AvCue::CandidateManager;
using AvCue::CandidateSilence;
using AvCue::CommercialCandidate;

struct Parts {
    std::unique_ptr<CandidateManager> manager = std::make_unique<CandidateManager>();
    AvCue::SilenceList silences{};
    AvCue::CutList cuts{};
    AvCue::StereoRing stereo{};
    ResultQueue* queue = nullptr;
    explicit Parts(int32_t mode) {
        AvCue::CandidateManagerInit(*manager);
        AvCue::CandidateManagerSetMode(*manager, mode);
        AvCue::CandidateManagerSetOffset(*manager, 0);
        AvCue::SilenceListInit(silences, 100);
        EXPECT_EQ(ResultQueueCreate(&queue), 0);
        EXPECT_EQ(ResultQueueInit(queue, 64), 0);
    }
    ~Parts() { ResultQueueDestroy(&queue); }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    AvCue::CandidateSources Sources() { return AvCue::CandidateSources{silences, cuts, stereo, nullptr}; }
    // A kept digital silence [start, end).
    void AddSilence(int32_t start, int32_t end) {
        AvCue::Silence& s = silences.entries[silences.write & 127];
        s = AvCue::Silence{start, end, start, end, 0, 0, {}};
        ++silences.write;
        silences.signIndex = silences.write;
        AvCue::Silence& next = silences.entries[silences.write & 127];
        next.start = next.end = next.innerStart = next.innerEnd = -1;
    }
};

// Four anchors of a 15 s commercial from `at`, with the features of the isolated scenario.
CommercialCandidate Commercial(int32_t at, int32_t nominal = 15) {
    CommercialCandidate c;
    AvCue::CandidateReset(c);
    const int32_t length = nominal * 1000;
    c.nominal = nominal;
    c.unit = 100;
    c.frontSilence = CandidateSilence{at, at + 500, 0};
    c.rearSilence = CandidateSilence{at + length, at + length + 500, 0};
    c.frontCut = CandidateCut{at + 250, 0, 0, 0, 0, 0, 0};
    c.rearCut = CandidateCut{at + length + 250, 0, 0, 0, 0, 0, 0};
    c.start = at + 250;
    c.length = length;
    c.reference = at + length + 500;
    c.cutMismatch = 0;
    c.silenceMismatch = -500;
    c.silencesInside = c.edgeQuiet = c.cutsInside = c.cutDensity = 0;
    c.correlation = 500;
    c.frontOffset = c.rearOffset = 0;
    c.libraryDistance = INT32_MAX;
    return c;
}

// Every bucket table at its borders, each through the feature score it gives.
TEST(CandidatePartsTest, BucketTablesAtTheirBorders) {
    using Set = void (*)(CommercialCandidate&, int32_t);
    struct Case {
        const char* what;
        Set set;
        bool withFrontSilence;
        int score;
        std::vector<std::pair<int32_t, int32_t>> values; // value, expected score
    };
    const Set cutMismatch = [](CommercialCandidate& c, int32_t v) { c.cutMismatch = v; };
    const Set level = [](CommercialCandidate& c, int32_t v) {
        c.frontSilence.level = c.rearSilence.level = v;
    };
    const Set anchor = [](CommercialCandidate& c, int32_t v) { c.frontCut.anchorLevel = v; };
    const Case cases[] = {
        {"A cut mismatch",
         cutMismatch,
         true,
         9,
         {{-300, 0},
          {-161, 0},
          {-160, 1},
          {-72, 4},
          {-65, 6},
          {-49, 7},
          {-48, 8},
          {48, 8},
          {49, 7},
          {160, 1},
          {161, 0},
          {9999, 0}}},
        {"B cut mismatch without a silence",
         cutMismatch,
         false,
         16,
         {{-76, 0}, {-75, 0}, {-74, 1}, {-35, 3}, {-34, 6}, {35, 6}, {36, 3}, {75, 1}, {76, 0}}},
        // The level relative to the unit 100: (50 + level x 1000) / 100.
        {"C silence levels", level, true, 10, {{0, 8}, {28, 8}, {29, 7}, {48, 2}, {49, 1}, {53, 1}, {54, 0}}},
        {"D anchor level of the standing cut",
         anchor,
         false,
         17,
         {{35, 8}, {36, 6}, {280, 1}, {281, 0}, {-1, 0}}},
        {"E silence mismatch",
         [](CommercialCandidate& c, int32_t v) { c.silenceMismatch = v; },
         true,
         11,
         {{-3500, 0}, {-2800, 0}, {-2799, 1}, {-370, 8}, {-369, 6}, {-150, 2}, {-149, 0}, {9999, 0}}},
        {"F edge quiet",
         [](CommercialCandidate& c, int32_t v) { c.edgeQuiet = v; },
         true,
         13,
         {{0, 8}, {30, 8}, {31, 7}, {320, 2}, {321, 0}}},
        {"G silences inside",
         [](CommercialCandidate& c, int32_t v) { c.silencesInside = v; },
         true,
         12,
         {{2, 8}, {3, 6}, {8, 2}, {9, 0}}},
        {"H cut density",
         [](CommercialCandidate& c, int32_t v) { c.cutDensity = v; },
         true,
         14,
         {{0, 0}, {100, 0}, {101, 1}, {700, 6}, {1200, 8}, {1201, 9}}},
        {"I correlation",
         [](CommercialCandidate& c, int32_t v) { c.correlation = v; },
         true,
         15,
         {{950, 8}, {970, 8}, {971, 7}, {981, 1}, {982, 0}}},
        {"fit needs a correlation of 100",
         [](CommercialCandidate& c, int32_t v) { c.correlation = v; },
         true,
         0,
         {{99, 0}, {100, 8}}},
        {"J variability change",
         [](CommercialCandidate& c, int32_t v) { c.frontCut.variabilityChange = v; },
         false,
         18,
         {{290, 0}, {291, 2}, {750, 6}, {751, 8}}},
        {"K shape distance",
         [](CommercialCandidate& c, int32_t v) { c.frontCut.shapeDistance = v; },
         false,
         19,
         {{250, 0}, {251, 4}, {450, 4}, {451, 8}}},
        // Slope before 3 (2: halved) and after v; a slope before outside 2..40 or above the after gives 0.
        {"L slope after",
         [](CommercialCandidate& c, int32_t v) {
             c.frontCut.slopeBefore = v < 0 ? -v : 3;
             c.frontCut.slopeAfter = v < 0 ? 50 : v;
         },
         false,
         20,
         {{2, 0}, {3, 2}, {15, 2}, {16, 4}, {-2, 2}, {-41, 0}}},
        {"M cut-to-silence offset",
         [](CommercialCandidate& c, int32_t v) { c.frontOffset = v; },
         true,
         22,
         {{-120, 6}, {-119, 8}, {120, 8}, {121, 6}, {250, 1}, {251, 0}, {999, 0}}},
        {"N library distance",
         [](CommercialCandidate& c, int32_t v) { c.libraryDistance = v; },
         true,
         23,
         {{328, 8}, {329, 4}, {655, 4}, {656, 0}, {INT32_MAX, 0}}},
    };
    Parts parts(14);
    for (const Case& c : cases) {
        for (const auto& [value, expected] : c.values) {
            CommercialCandidate candidate = Commercial(5000);
            if (!c.withFrontSilence) {
                candidate.frontSilence = CandidateSilence{-1, -1, -1};
            }
            c.set(candidate, value);
            AvCue::CandidateFeatureScores(*parts.manager, candidate);
            EXPECT_EQ(candidate.featureScores[c.score], expected) << c.what << " at " << value;
        }
    }
    // The anchors: the first absent one in the order front cut, rear cut, front silence, rear silence
    // scores 0; with all four there is no standing cut.
    CommercialCandidate all = Commercial(5000);
    AvCue::CandidateFeatureScores(*parts.manager, all);
    EXPECT_EQ(std::vector<int32_t>(all.featureScores + 1, all.featureScores + 5),
              (std::vector<int32_t>{8, 8, 8, 8}));
    EXPECT_EQ(all.featureScores[16] + all.featureScores[17] + all.featureScores[18] + all.featureScores[19] +
                  all.featureScores[20],
              0);
    CommercialCandidate noFrontCut = Commercial(5000);
    noFrontCut.frontCut = CandidateCut{-1, -1, -1, -1, -1, -1, -1};
    noFrontCut.rearSilence = CandidateSilence{-1, -1, -1};
    AvCue::CandidateFeatureScores(*parts.manager, noFrontCut);
    EXPECT_EQ(std::vector<int32_t>(noFrontCut.featureScores + 1, noFrontCut.featureScores + 5),
              (std::vector<int32_t>{0, 8, 8, 8}));
}

// One rear silence, 64 cuts in each silence: far more fitting combinations than the ring holds. The
// 257th candidate without judging is lost (-5), the 256 committed ones stay intact, and the manager's
// step goes on.
TEST(CandidatePartsTest, AFullRingLosesTheNewCandidates) {
    Parts parts(0x02);
    parts.AddSilence(5000, 6000);
    parts.AddSilence(20000, 21000);
    for (int32_t i = 0; i < 64; ++i) {
        AvCue::CutListAppend(parts.cuts, 5000 + 15 * i);
    }
    for (int32_t i = 0; i < 64; ++i) {
        AvCue::CutListAppend(parts.cuts, 20000 + 15 * i);
    }
    CandidateManager& m = *parts.manager;
    m.currentTime = 30000;
    EXPECT_EQ(AvCue::CandidateSearch(m, parts.silences, parts.cuts), AVCUE_NOTHING_MORE);
    EXPECT_EQ(m.write, 256);
    EXPECT_GT(m.serial, 257);
    EXPECT_EQ(m.ring[0].frontCut.time, 5000);
    EXPECT_EQ(m.ring[0].rearCut.time, 20000);
    EXPECT_EQ(m.ring[1].frontCut.time, 5015);
    for (const CommercialCandidate& c : m.ring) {
        EXPECT_EQ(c.rearSilence.start, 20000);
        EXPECT_EQ(c.frontSilence.start, 5000);
    }
    EXPECT_GE(AvCue::CandidateManagerStep(m, parts.Sources(), parts.queue, 31000), 0);
    EXPECT_EQ(m.write - m.judgeIndex, 256);
}

// At the scoring step a total below -300 leaves the ring at once (the next candidate moves into its
// slot and is scored there); one between -300 and 0 stays with status 4.
TEST(CandidatePartsTest, ATotalBelowMinus300LeavesTheRing) {
    Parts parts(14);
    CandidateManager& m = *parts.manager;
    CommercialCandidate poor = Commercial(5000);
    poor.frontSilence = poor.rearSilence = CandidateSilence{-1, -1, -1};
    poor.silenceMismatch = 9999;
    poor.frontCut.anchorLevel = poor.rearCut.anchorLevel = -1;
    poor.frontOffset = poor.rearOffset = 999;
    CommercialCandidate middle = Commercial(5000);
    middle.frontSilence.level = middle.rearSilence.level = 56; // s10 = 0
    middle.correlation = 50;                                   // s0 = 0
    const CommercialCandidate good = Commercial(5000);
    m.ring[0] = poor;
    m.ring[1] = middle;
    m.ring[2] = good;
    m.write = m.featureIndex = 3;
    m.currentTime = good.reference + 2550;
    AvCue::CandidateScoreStep(m);
    EXPECT_EQ(m.write, 2);
    EXPECT_EQ(m.featureIndex, 2);
    EXPECT_EQ(m.scoredIndex, 2);
    EXPECT_EQ(m.ring[0].correlation, 50);
    EXPECT_EQ(m.ring[0].total, 288 - 472 - 240 + 8 * 26);
    EXPECT_EQ(m.ring[0].status, AvCue::kStatusNegative);
    EXPECT_EQ(m.ring[1].total, 288 + 8 * 26);
    EXPECT_EQ(m.ring[1].status, AvCue::kStatusPending);
}

// The defender P stands at first only through its connected follower Q; rescored at judging, Q turns
// negative, so at the battle's rescore (a 30 s acceptor covers P) P's total turns negative: status 7.
TEST(CandidatePartsTest, ADefenderTurningNegativeInItsBattleIsDefeated) {
    Parts parts(14);
    CandidateManager& m = *parts.manager;
    CommercialCandidate p = Commercial(5000);
    // Weighted feature scores of 1848: a base of -56, 152 with a following class 5.
    for (const int i : {0, 1, 2, 3, 4, 6, 9, 10, 12, 13, 15}) {
        p.featureScores[i] = 8;
    }
    CommercialCandidate q = Commercial(20000);
    q.total = 100;
    q.scoreA = 0;
    q.previousClass = q.nextClass = 0;
    CommercialCandidate r = Commercial(5000, 30);
    m.ring[0] = p;
    m.ring[1] = q;
    m.ring[2] = r;
    m.write = m.featureIndex = m.scoredIndex = 3;
    m.currentTime = r.reference + m.decisionDelay + 1;
    EXPECT_EQ(AvCue::CandidateJudgeStep(m, nullptr, parts.queue), 0);
    EXPECT_EQ(m.judgeIndex, 3);
    EXPECT_EQ(m.ring[0].status, AvCue::kStatusDefeated);
    EXPECT_EQ(m.ring[0].total, -56);
    for (const CommercialCandidate& c : {m.ring[0], m.ring[1], m.ring[2]}) {
        EXPECT_EQ(c.role, 0);
    }
    EXPECT_EQ(m.hasLastDetected, 0);
}

// Two hours of a 15 s silence-and-cut pattern through the manager alone: every ring wraps many times
// and stays within its size; every 15 s commercial is reported once, in order.
TEST(CandidatePartsTest, HoursOfCommercialsKeepTheRingsBounded) {
    Parts parts(14);
    CandidateManager& m = *parts.manager;
    int32_t reported = 0;
    int32_t lastStart = -1;
    int32_t next = 5000;
    for (int32_t now = 1000; now <= 2 * 3600 * 1000; now += 1000) {
        AvCue::StereoAppend(parts.stereo, AvCue::StereoRecord{500, 1000, 1000});
        if (now >= next + 1000) {
            parts.AddSilence(next, next + 500);
            AvCue::CutListAppend(parts.cuts, next + 250);
            next += 15000;
        }
        const int32_t found = AvCue::CandidateManagerStep(m, parts.Sources(), parts.queue, now);
        ASSERT_GE(found, 0);
        for (int32_t i = 0; i < found; ++i) {
            int32_t record[9];
            ASSERT_EQ(ResultQueuePop(parts.queue, record), 0);
            EXPECT_EQ(record[1], 15);
            EXPECT_GT(record[0], lastStart);
            lastStart = record[0];
            ++reported;
        }
        ASSERT_LE(m.write - m.judgeIndex, AvCue::kCandidateCapacity);
        ASSERT_LE(m.judgeIndex, m.scoredIndex);
        ASSERT_LE(m.scoredIndex, m.featureIndex);
        ASSERT_LE(m.featureIndex, m.write);
    }
    EXPECT_GT(m.write, 3 * AvCue::kCandidateCapacity);
    EXPECT_GT(parts.silences.write, 3 * 128);
    // Every commercial whose decision time has come, but for the first (no silence before it).
    EXPECT_GE(reported, (2 * 3600 - 80) / 15 - 2);
}

} // namespace
