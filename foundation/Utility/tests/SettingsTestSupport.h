// Helpers of the settings tests: values put into and read from the test's own registry hives.
#pragma once

#include "os/Path.h"
#include "os/Registry.h"

#include "TestSupport/Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SettingsTesting {

enum class Hive { User, Machine };

inline std::u16string Wide(const std::string& native) {
    return Velmora::Os::FromNativePath(native);
}

inline std::string Native(const std::u16string& text) {
    return Velmora::Os::ToNativePath(text);
}

using TestSupport::FromUtf16Le;
using TestSupport::Utf16Le;

// The lines of a text ending in CR LF, as UTF-8 without their line ends.
inline std::vector<std::string> CrLfLines(const std::u16string& text) {
    std::vector<std::string> lines;
    std::string utf8 = Native(text);
    for (size_t start = 0; start < utf8.size();) {
        size_t end = utf8.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        lines.push_back(utf8.substr(start, end - start));
        start = end == std::string::npos ? utf8.size() : end + 2;
    }
    return lines;
}

inline const std::u16string PRODUCT_KEY = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4";

// The product key, or one of its sections.
inline std::u16string SectionKey(const char16_t* section) {
    return section != nullptr && section[0] != 0 ? PRODUCT_KEY + u"\\" + section : PRODUCT_KEY;
}

// The machine hive is read-only to the program; tests write it through a store of their own, which
// the program's store notices as a changed file.
inline Velmora::Os::RegistryStore& Store(Hive hive) {
    using Velmora::Os::RegistryHive;
    using Velmora::Os::RegistryStore;
    if (hive == Hive::User) {
        return RegistryStore::ForHive(RegistryHive::CurrentUser);
    }
    static RegistryStore machine(Velmora::Os::RegistryHivePath(RegistryHive::LocalMachine),
                                 RegistryStore::Access::ReadWrite);
    return machine;
}

inline void PutDwordAt(Hive hive, const std::u16string& key, const char16_t* name, uint32_t value) {
    ASSERT_EQ(Store(hive).CreateKey(key), Velmora::Os::RegistryStatus::Success);
    ASSERT_EQ(Store(hive).SetValue(key, name, Velmora::Os::REG_DWORD, &value, sizeof value),
              Velmora::Os::RegistryStatus::Success);
}

inline void PutTextAt(Hive hive, const std::u16string& key, const char16_t* name,
                      const std::u16string& text) {
    ASSERT_EQ(Store(hive).CreateKey(key), Velmora::Os::RegistryStatus::Success);
    ASSERT_EQ(Store(hive).SetValue(key, name, Velmora::Os::REG_SZ, text.c_str(), (text.size() + 1) * 2),
              Velmora::Os::RegistryStatus::Success);
}

inline void PutDword(Hive hive, const char16_t* section, const char16_t* name, uint32_t value) {
    PutDwordAt(hive, SectionKey(section), name, value);
}

inline void PutText(Hive hive, const char16_t* section, const char16_t* name, const std::u16string& text) {
    PutTextAt(hive, SectionKey(section), name, text);
}

// The stored value as text: a DWORD in decimal, a string as UTF-8; "<none>" when missing.
inline std::string StoredValue(Hive hive, const char16_t* section, const char16_t* name) {
    Velmora::Os::RegistryValue value;
    if (Store(hive).QueryValue(SectionKey(section), name, value) != Velmora::Os::RegistryStatus::Success) {
        return "<none>";
    }
    if (value.kind == Velmora::Os::REG_DWORD && value.data.size() == 4) {
        uint32_t number = uint32_t{value.data[0]} | uint32_t{value.data[1]} << 8 |
                          uint32_t{value.data[2]} << 16 | uint32_t{value.data[3]} << 24;
        return std::to_string(number);
    }
    std::u16string text = FromUtf16Le(std::string(value.data.begin(), value.data.end()));
    return Native(text.substr(0, text.find(u'\0')));
}

} // namespace SettingsTesting
