// Aspect fitting: wider and narrower boxes, equal ratios, the degenerate boxes.
#include "ReelcraftPages/FitSizeToBox.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Runs FitSizeToBox on a 1600 x 1200 source against a table of boxes, checking the return value
// and both output sizes.
TEST(FitSizeToBox, TheLargestSizeOfTheAspectInTheBox) {
    const struct {
        int32_t boxWidth, boxHeight;
        bool fits;
        int32_t width, height;
    } cases[] = {
        {800, 500, true, 667, 500},     {800, 700, true, 800, 600}, {400, 300, true, 400, 300},
        {800, 0, false, 0, 0},          {0, 300, true, 1, 1},       {1, 1, true, 1, 1},
        {1590, 1190, true, 1587, 1190},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that the outputs are written even when the call returns false. For
        // the 800 x 500 box the height limits: 500 * 1600 / 1200 = 666.7, rounded to 667.
        int32_t width = -1, height = -1;
        EXPECT_EQ(FitSizeToBox(1600, 1200, c.boxWidth, c.boxHeight, width, height), c.fits) << c.boxWidth;
        EXPECT_EQ(width, c.width) << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(height, c.height) << c.boxWidth << "x" << c.boxHeight;
    }
    int32_t width = -1, height = -1;
    // A source without height has no aspect to keep, so the call fails with 0 x 0.
    EXPECT_FALSE(FitSizeToBox(4, 0, 100, 100, width, height));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
} // namespace Velmora
