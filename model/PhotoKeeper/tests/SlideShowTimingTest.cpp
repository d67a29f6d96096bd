// Tests of the slide-show arithmetic: fitted show times, the random bag, rotation, block moves, estimates.
#include "SlideShowTiming.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Velmora {
namespace {

TEST(SlideShowTimingTest, FittedTimesCarryTheCutMillisecondsAndPayThemOutBySeconds) {
    EXPECT_EQ(FitShowTimes(10500, 0, 4), (std::vector<int64_t>{2000, 3000, 2000, 4000}));
    EXPECT_EQ(FitShowTimes(0, 0, 3), (std::vector<int64_t>{3000, 3000, 3000}));
    EXPECT_EQ(FitShowTimes(5500, 0, 1), (std::vector<int64_t>{6000}));
    EXPECT_EQ(FitShowTimes(12000, 2000, 2), (std::vector<int64_t>{5000, 5000}));
    EXPECT_TRUE(FitShowTimes(9000, 0, 0).empty());
}

TEST(SlideShowTimingTest, RotationKeepsTheSignOfTheSum) {
    EXPECT_EQ(RotatedAngle(2700, 900), 0);
    EXPECT_EQ(RotatedAngle(0, -900), -900);
    EXPECT_EQ(RotatedAngle(900, 900), 1800);
    EXPECT_EQ(RotatedAngle(-2700, -900), 0);
}

std::string BlockMove(const std::string& items, const std::string& selected, unsigned target) {
    std::string list = items;
    MoveSelectedAsBlock(
        static_cast<unsigned>(list.size()), target,
        [&](unsigned j) { return selected.find(list[j]) != std::string::npos; },
        [&](unsigned from, unsigned to) {
            const char moved = list[from];
            list.erase(from, 1);
            list.insert(to, 1, moved);
        });
    return list;
}

TEST(SlideShowTimingTest, SelectedItemsMoveAsABlockBeforeTheTarget) {
    EXPECT_EQ(BlockMove("ABCDE", "BD", 2), "ABDCE");
    EXPECT_EQ(BlockMove("ABCDE", "BD", 0), "BDACE");
    EXPECT_EQ(BlockMove("ABCDE", "BD", 5), "ACEBD");
    EXPECT_EQ(BlockMove("ABCDE", "BD", 4), "ACBDE");
    EXPECT_EQ(BlockMove("ABCDE", "", 3), "ABCDE");
}

TEST(SlideShowTimingTest, TheBagGivesEveryIndexOnceBeforeRepeating) {
    SeededRandom random;
    random.Seed(7);
    IndexBag bag;
    std::set<int> seen;
    for (int i = 0; i < 6; ++i) {
        seen.insert(bag.Draw(6, random));
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(bag.Draw(0, random), 0);
}

TEST(SlideShowTimingTest, TheGeneratorFollowsTheClassicSequence) {
    SeededRandom random;
    random.Seed(1);
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
}

TEST(SlideShowTimingTest, EstimatesCountStillsAndTransitions) {
    int64_t transitions = 0;
    EXPECT_EQ(EstimateSlideShowTime(10, false, 5000, 3000, 1000, 0, transitions), 59000);
    EXPECT_EQ(transitions, 9000);
    EXPECT_EQ(EstimateSlideShowTime(1, false, 5000, 3000, 1000, 0, transitions), 5000);
    EXPECT_EQ(transitions, 0);
    // Fitting: 10 stills need 40 s of 30 s music, so two rounds.
    EXPECT_EQ(EstimateSlideShowTime(10, true, 5000, 3000, 1000, 30000, transitions), 60000);
    // 100 stills: one full list (99 x 4 s = 396 s, 14 rounds of 30 s), the rest (4 s) within one round.
    EXPECT_EQ(EstimateSlideShowTime(100, true, 5000, 3000, 1000, 30000, transitions), 420000 + 30000);
    EXPECT_EQ(EstimateSlideShowTime(198, true, 5000, 3000, 1000, 30000, transitions), 420000 + 420000);
    EXPECT_EQ(EstimateSlideShowTime(0, true, 5000, 3000, 1000, 30000, transitions), 0);
}

} // namespace
} // namespace Velmora
