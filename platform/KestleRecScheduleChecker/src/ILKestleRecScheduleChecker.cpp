// The TV application's recording schedule, answered from the settings.
#include "KestleRecScheduleChecker/ILKestleRecScheduleChecker.h"

#include "os/Registry.h"

namespace {

// Both questions end in one round trip on this key: the question is stored first, then the answer
// is read. A key that cannot be opened gives 0, the same as a free tuner.
constexpr char16_t kSettingsKey[] = u"Software\\Velmora\\KestleRecScheduleChecker";

} // namespace

int32_t ILKestleRecScheduleChecker::CheckRecSchedule(int32_t minutes) {
    return CheckRecSchedule(minutes, std::u16string());
}

int32_t ILKestleRecScheduleChecker::CheckRecSchedule(int32_t minutes, const std::u16string& device) {
    using Velmora::Os::RegistryHive;
    using Velmora::Os::RegistryKey;
    using Velmora::Os::RegistryStatus;
    RegistryKey key;
    uint32_t answer = 0;
    if (RegistryKey::Create(RegistryHive::CurrentUser, kSettingsKey, key) == RegistryStatus::Success) {
        key.SetDword(u"LastMinutes", static_cast<uint32_t>(minutes));
        key.SetString(u"LastDevice", device);
        if (key.QueryDword(u"Answer", answer) != RegistryStatus::Success) {
            answer = 0;
        }
    }
    // The stored bits are reinterpreted as signed: a DWORD of 0xFFFFFFFF is answered as -1.
    return static_cast<int32_t>(answer);
}
