// The schedule of the TV application answers from its setting and leaves each question behind.
#include "KestleRecScheduleChecker/ILKestleRecScheduleChecker.h"

#include "os/Registry.h"

#include <gtest/gtest.h>

namespace {

using Velmora::Os::RegistryHive;
using Velmora::Os::RegistryKey;
using Velmora::Os::RegistryStatus;

// Drives the checker through the user's own registry key: the test removes or sets the answer,
// asks, and reads the recorded question back through a second handle. Its last answer, 2, stays in
// the key afterwards.
constexpr char16_t kKey[] = u"Software\\Velmora\\KestleRecScheduleChecker";

TEST(KestleRecScheduleChecker, AnswersTheSettingAndRecordsTheQuestion) {
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(RegistryHive::CurrentUser, kKey, key), RegistryStatus::Success);
    // An answer left by an earlier run would otherwise decide the first question.
    key.DeleteValue(u"Answer");
    EXPECT_EQ(ILKestleRecScheduleChecker::CheckRecSchedule(90, u"{tuner 1}"), 0) << "free without a setting";
    uint32_t minutes = 0;
    std::u16string device;
    ASSERT_EQ(key.QueryDword(u"LastMinutes", minutes), RegistryStatus::Success);
    ASSERT_EQ(key.QueryString(u"LastDevice", device), RegistryStatus::Success);
    EXPECT_EQ(minutes, 90u);
    EXPECT_EQ(device, u"{tuner 1}");

    // 2 has no meaning of its own in the interface, which shows that values pass through
    // unchanged.
    for (const uint32_t answer : {1u, 3u, 2u}) {
        ASSERT_EQ(key.SetDword(u"Answer", answer), RegistryStatus::Success);
        EXPECT_EQ(ILKestleRecScheduleChecker::CheckRecSchedule(5), static_cast<int32_t>(answer));
    }
    ASSERT_EQ(key.QueryString(u"LastDevice", device), RegistryStatus::Success);
    EXPECT_EQ(device, u"") << "the question without a device";
}

} // namespace
