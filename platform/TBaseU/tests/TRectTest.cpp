// Tests of the fit and cover rectangles.
#include "TBaseU/TRect.h"

#include <gtest/gtest.h>

namespace {

// Checks, from one table, the largest size that keeps a source's proportions inside a box and the
// smallest that covers it.
struct FitCase {
    int sourceWidth, sourceHeight, boxWidth, boxHeight;
    int fitWidth, fitHeight;
    int outsideWidth, outsideHeight;
};

class TRectFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TRectFit, GivesTheLargestInsideAndTheSmallestAround) {
    const FitCase& c = GetParam();
    // Starting at -1 proves that the zero results are really written.
    int width = -1;
    int height = -1;
    TRect::GetFitRect(c.sourceWidth, c.sourceHeight, c.boxWidth, c.boxHeight, &width, &height);
    EXPECT_EQ(width, c.fitWidth);
    EXPECT_EQ(height, c.fitHeight);
    TRect::GetOutsideRect(c.sourceWidth, c.sourceHeight, c.boxWidth, c.boxHeight, &width, &height);
    EXPECT_EQ(width, c.outsideWidth);
    EXPECT_EQ(height, c.outsideHeight);
}

// For 1920 x 1080 in 80 x 60, fitting the width gives 80 x 45; covering the height gives 106.67,
// rounded to 107. A thin 1000 x 1 source keeps a height of 1, not 0, and any zero or negative side
// gives all zeros.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TRectFit,
    ::testing::Values(FitCase{1920, 1080, 80, 60, 80, 45, 107, 60},
                      FitCase{640, 480, 640, 480, 640, 480, 640, 480},
                      FitCase{640, 480, 720, 480, 640, 480, 720, 540},
                      FitCase{1080, 1920, 80, 60, 34, 60, 80, 143},
                      FitCase{3000, 2000, 720, 480, 720, 480, 720, 480},
                      FitCase{1000, 1, 80, 60, 80, 1, 60000, 60}, FitCase{1, 1000, 80, 60, 1, 60, 80, 80000},
                      FitCase{5, 3, 100, 100, 100, 60, 167, 100}, FitCase{0, 480, 80, 60, 0, 0, 0, 0},
                      FitCase{640, 480, 0, 60, 0, 0, 0, 0}, FitCase{-640, 480, 80, 60, 0, 0, 0, 0}));

TEST(TRectFit, AcceptsMissingOutputs) {
    int width = 0;
    // Either output may be null when only one side is wanted.
    TRect::GetFitRect(1920, 1080, 80, 60, &width, nullptr);
    EXPECT_EQ(width, 80);
}

} // namespace
