// The capacity scaling of a recording length and the open-result wait limit.
#include "ManagerRules.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"

#include <gtest/gtest.h>

namespace Velmora {
namespace {

// Checks the scaling of a length to the disc's capacity and the reading of the wait limit from the
// registry. Doubling the capacity turns 120 minutes into 60, halving it gives 240, and a result
// below one minute is raised to 1.
TEST(ManagerRulesTest, LengthsScaleToASingleLayerDisc) {
    struct Case {
        int32_t minutes;
        uint64_t capacity;
        int32_t scaled;
    } cases[] = {
        {120, kSingleLayerCapacity, 120}, {120, 2 * kSingleLayerCapacity, 60},  {120, UINT64_MAX, 1},
        {1, kSingleLayerCapacity + 1, 1}, {120, kSingleLayerCapacity / 2, 240},
    };
    for (const auto& c : cases) {
        int32_t scaled = 0;
        ASSERT_TRUE(ScaleToSingleLayer(c.minutes, c.capacity, scaled)) << c.capacity;
        EXPECT_EQ(scaled, c.scaled) << c.minutes << " min on " << c.capacity;
    }
    int32_t untouched = 7;
    // A capacity of 0 cannot be divided by, so the call fails and leaves the output alone.
    EXPECT_FALSE(ScaleToSingleLayer(120, 0, untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(ManagerRulesTest, OpenResultTimeoutComesFromTheSettings) {
    // Comes before the first Save, because it expects the default.
    EXPECT_EQ(OpenResultTimeoutMs(), 30000u);
    LRegistry registry(LString(u"Velmora\\LineInIntake"));
    ASSERT_TRUE(registry.Save(LString(u"OpenResultTimeout"), 250ul));
    EXPECT_EQ(OpenResultTimeoutMs(), 250u);
    ASSERT_TRUE(registry.Save(LString(u"OpenResultTimeout"), 0ul));
    // A stored 0 means the default, not a wait of no length.
    EXPECT_EQ(OpenResultTimeoutMs(), 30000u);
}

} // namespace
} // namespace Velmora
