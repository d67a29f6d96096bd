// The library's settings in the registry.
#include "Settings.h"

#include "os/Registry.h"

namespace NetDevHub {

// Reads text settings from the registry and splits ';'-separated lists. ReadSetting stops at the
// first hive whose query succeeds, so a current user's value that is present but empty still hides
// the machine's.
std::u16string ReadSetting(std::u16string_view name) {
    using Velmora::Os::RegistryHive;
    for (RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
        Velmora::Os::RegistryKey key;
        if (Velmora::Os::RegistryKey::Open(hive, kSettingsKey, key) != Velmora::Os::RegistryStatus::Success) {
            continue;
        }
        std::u16string text;
        if (key.QueryString(name, text) == Velmora::Os::RegistryStatus::Success) {
            return text;
        }
    }
    return {};
}

std::vector<std::u16string> SplitList(std::u16string_view list) {
    std::vector<std::u16string> entries;
    while (!list.empty()) {
        // Without a further ';' end is npos: substr then takes the whole rest and the list becomes
        // empty, which ends the loop. "a; ;b" gives "a" and "b", the blank entry being trimmed to
        // nothing.
        const size_t end = list.find(u';');
        std::u16string_view entry = list.substr(0, end);
        list = end == std::u16string_view::npos ? std::u16string_view() : list.substr(end + 1);
        while (!entry.empty() && (entry.front() == u' ' || entry.front() == u'\t')) {
            entry.remove_prefix(1);
        }
        while (!entry.empty() && (entry.back() == u' ' || entry.back() == u'\t')) {
            entry.remove_suffix(1);
        }
        if (!entry.empty()) {
            entries.emplace_back(entry);
        }
    }
    return entries;
}

} // namespace NetDevHub
