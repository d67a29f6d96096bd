// The bilingual share of a recording from its audio-mode changes.
#include "Utility/BilingualShare.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Velmora::AudioModeChange;

TEST(BilingualShare, TheStretchesInModeTwoOverTheDuration) {
    const struct {
        const char* what;
        std::vector<AudioModeChange> changes;
        uint64_t duration;
        int share;
    } cases[] = {
        {"60 s to 90 s of 100 s", {{0, 0}, {60000, 2}, {90000, 0}}, 100000, 30},
        {"a repeated mode is passed over", {{0, 2}, {5000, 2}}, 10000, 100},
        {"the tail counts up to the duration", {{0, 0}, {500, 2}}, 1000, 50},
        {"a duration before the last change adds nothing", {{0, 0}, {500, 2}}, 400, 0},
        {"a change not later than the span start only changes the mode",
         {{0, 2}, {0, 0}, {300, 2}},
         1000,
         70},
        {"no changes", {}, 1000, 0},
        {"no duration", {{0, 2}}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Velmora::BilingualShare(c.changes, c.duration), c.share) << c.what;
    }
}

} // namespace
