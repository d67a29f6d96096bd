// Reading settings values from an open registry key.
#include "RegistryValues.h"

#include <string>

namespace Velmora {

// The text is read into a local first, so `value` keeps its old content when the query fails.
bool loadString(const Os::RegistryKey& key, const LString& name, LString& value) {
    std::u16string text;
    if (key.QueryString(name.Text(), text) != Os::RegistryStatus::Success) {
        return false;
    }
    value = LString(text);
    return true;
}

// The query needs a 32-bit target, while unsigned long has 64 bits on 64-bit Linux; hence the
// local.
bool loadNumber(const Os::RegistryKey& key, const LString& name, unsigned long& value) {
    uint32_t number = 0;
    if (key.QueryDword(name.Text(), number) != Os::RegistryStatus::Success) {
        return false;
    }
    value = number;
    return true;
}

void appendSubKeyNames(const Os::RegistryKey& key, LStringArray& names) {
    std::u16string name;
    // Any status other than Success ends the list, the end of the enumeration included.
    for (uint32_t index = 0; key.EnumKey(index, name) == Os::RegistryStatus::Success; ++index) {
        names.AddString(LString(name));
    }
}

} // namespace Velmora
