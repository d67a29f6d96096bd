// The library's settings in the registry: the media servers it searches, the calls told to fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace NetDevHub {

// The key "Software\Velmora\NetDevHub" below the hive root.
inline constexpr std::u16string_view kSettingsKey = u"Software\\Velmora\\NetDevHub";

// The text value `name` of the key: the current user's, else the machine's, else empty.
std::u16string ReadSetting(std::u16string_view name);

// The entries of a ';'-separated list, each without the blanks around it; empty entries are left out.
std::vector<std::u16string> SplitList(std::u16string_view list);

} // namespace NetDevHub
