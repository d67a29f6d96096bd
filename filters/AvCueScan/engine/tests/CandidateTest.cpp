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

// Noise with a 500 ms silence at each start, `tail` ms of noise after the last.
Pcm Programme(const std::vector<int32_t>& silences, int32_t tail, int32_t rate = Pcm::kRate) {
    Pcm pcm(rate);
    int32_t at = 0;
    for (const int32_t start : silences) {
        pcm.Noise(start - at, 2000, 2000).Silence(500);
        at = start + 500;
    }
    pcm.Noise(tail, 2000, 2000);
    return pcm;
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
    const std::vector<int32_t> pair{20000, 35000};
    const Case cases[] = {
        {"isolated 15 s", 14, 48000, pair, {20250, 35250}, {{20250, 15, 15000, 288, 0}}},
        {"rear cut 100 ms later", 14, 48000, pair, {20250, 35350}, {{20250, 15, 15100, 168, 0}}},
        {"ten cuts inside", 14, 48000, pair, Inside({20250, 35250}, 21500, 10, 1200), {{20250, 15, 15000, 438, 0}}},
        {"no front cut", 14, 48000, pair, {35250}, {}},
        {"silences 17 s apart", 14, 48000, {20000, 37000}, {20250, 37250}, {}},
        {"all four anchors", 0x22, 48000, pair, {20250, 35250}, {{20250, 15, 15000, 188, 0}}},
        {"all four anchors, no front cut", 0x22, 48000, pair, {35250}, {}},
        {"32 kHz", 14, 32000, pair, {20250, 35250}, {{20250, 15, 15000, 288, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detector det(c.mode);
        for (const int32_t t : c.cuts) {
            ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
        }
        const Pcm pcm = Programme(c.silences, 4000, c.rate);
        ASSERT_EQ(det.Feed(pcm.samples, 2, c.rate), 0);
        EXPECT_TRUE(det.results.empty());
        EXPECT_GE(det.Finish(), 0);
        EXPECT_EQ(Heads(det.results), c.expected);
        EXPECT_EQ(det.Finish(), 0); // nothing is judged twice
    }
}

} // namespace
