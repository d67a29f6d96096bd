// Case-insensitive lookups and edits in a hive's key tree.
#include "RegistryTree.h"

#include "os/Text.h"

#include <algorithm>

namespace Velmora::Os {

std::vector<std::u16string_view> SplitKeyPath(std::u16string_view keyPath) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = keyPath.size();
        }
        if (end > start) {
            parts.push_back(keyPath.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

RegistryHiveKey* FindSubKey(RegistryHiveKey& key, std::u16string_view name) {
    return const_cast<RegistryHiveKey*>(FindSubKey(static_cast<const RegistryHiveKey&>(key), name));
}

const RegistryHiveKey* FindSubKey(const RegistryHiveKey& key, std::u16string_view name) {
    for (const RegistryHiveKey& sub : key.subKeys) {
        if (CompareNoCase(sub.name, name) == 0) {
            return &sub;
        }
    }
    return nullptr;
}

RegistryValue* FindValue(RegistryHiveKey& key, std::u16string_view name) {
    for (RegistryValue& value : key.values) {
        if (CompareNoCase(value.name, name) == 0) {
            return &value;
        }
    }
    return nullptr;
}

RegistryHiveKey* FindKey(RegistryHiveKey& root, const std::vector<std::u16string_view>& path) {
    return const_cast<RegistryHiveKey*>(FindKey(static_cast<const RegistryHiveKey&>(root), path));
}

const RegistryHiveKey* FindKey(const RegistryHiveKey& root, const std::vector<std::u16string_view>& path) {
    const RegistryHiveKey* key = &root;
    for (std::u16string_view part : path) {
        key = FindSubKey(*key, part);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

RegistryHiveKey& FindOrAddSubKey(RegistryHiveKey& key, std::u16string_view name) {
    auto place = std::lower_bound(key.subKeys.begin(), key.subKeys.end(), name,
                                  [](const RegistryHiveKey& sub, std::u16string_view wanted) {
                                      return CompareNoCase(sub.name, wanted) < 0;
                                  });
    if (place != key.subKeys.end() && CompareNoCase(place->name, name) == 0) {
        return *place;
    }
    RegistryHiveKey added;
    added.name = std::u16string(name);
    return *key.subKeys.insert(place, std::move(added));
}

std::vector<uint8_t> StringValueBytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * (text.size() + 1));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

void PutValue(RegistryHiveKey& key, std::u16string_view name, uint32_t kind, std::vector<uint8_t> data) {
    RegistryValue* existing = FindValue(key, name);
    if (existing) {
        existing->kind = kind;
        existing->data = std::move(data);
        return;
    }
    key.values.push_back(RegistryValue{std::u16string(name), kind, std::move(data)});
}

} // namespace Velmora::Os
