// The bilingual share of a recording from its audio-mode changes.
#include "Utility/BilingualShare.h"

#include "os/Registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Velmora::AudioModeChange;

TEST(BilingualShare, TheStretchesInModeTwoOverTheDuration) {
    // Each change is a time in milliseconds and the mode that starts there; a stretch in mode 2
    // counts until the next change or the duration. In the first row 90000 - 60000 = 30000 of
    // 100000 gives 30. In the fifth, mode 0 replaces mode 2 at time 0, so only 300 to 1000 counts,
    // and 700 of 1000 gives 70.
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

namespace {

// The threshold: the value's own name, then the backslashed name of older versions, else 20.
TEST(BilingualShare, TheThresholdIsReadUnderItsOwnNameFirst) {
    auto& user = Velmora::Os::RegistryStore::ForHive(Velmora::Os::RegistryHive::CurrentUser);
    // The hive is addressed directly, so the key is written out in full with its "Software\" part.
    const std::u16string key = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\VideoCapsule";
    EXPECT_EQ(Velmora::BilingualThreshold(), 20) << "neither is there";
    // The key is created after the first reading, so that reading meets no key at all and must
    // fall back to the default.
    ASSERT_EQ(user.CreateKey(key), Velmora::Os::RegistryStatus::Success);
    const uint32_t own = 35;
    ASSERT_EQ(user.SetValue(key, u"BilingualThreshold", Velmora::Os::REG_DWORD, &own, sizeof own),
              Velmora::Os::RegistryStatus::Success);
    // This call must look at the registry again; an answer of 20 kept from the first call would
    // fail here.
    EXPECT_EQ(Velmora::BilingualThreshold(), 35);
}

} // namespace
