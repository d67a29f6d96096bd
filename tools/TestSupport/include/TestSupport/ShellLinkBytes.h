// Shortcut files as the shell writes them, for tests: a shortcut to a folder with an item list, link
// information with a local base path (single-byte) and the description and relative path as wide
// counted strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}
inline void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutCounted(std::vector<uint8_t>& bytes, const std::u16string& text) {
    Put16(bytes, static_cast<uint16_t>(text.size()));
    for (char16_t c : text) {
        Put16(bytes, c);
    }
}

// A shortcut to a folder: an item list, link information with a local base path (single-byte) and
// the description and relative path as wide counted strings.
inline std::vector<uint8_t> FolderShortcut(const std::string& basePath, const std::u16string& relative,
                                           bool withLinkInfo = true) {
    std::vector<uint8_t> bytes;
    Put32(bytes, 0x4C);
    const uint8_t classId[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    bytes.insert(bytes.end(), classId, classId + 16);
    Put32(bytes, 0x1 | (withLinkInfo ? 0x2 : 0) | 0x4 | 0x8 | 0x80); // id list, info, name, relative, wide
    Put32(bytes, 0x10);                                              // a folder
    bytes.resize(0x4C, 0);                                           // times, size, icon, show, keys
    Put16(bytes, 4);                                                 // the item list: only its end
    Put32(bytes, 0);
    if (withLinkInfo) {
        const uint32_t volumeSize = 0x11;
        const uint32_t baseAt = 0x1C + volumeSize;
        const uint32_t suffixAt = baseAt + static_cast<uint32_t>(basePath.size()) + 1;
        const uint32_t infoSize = suffixAt + 1;
        Put32(bytes, infoSize);
        Put32(bytes, 0x1C);
        Put32(bytes, 0x1);
        Put32(bytes, 0x1C); // the volume id
        Put32(bytes, baseAt);
        Put32(bytes, 0);
        Put32(bytes, suffixAt);
        Put32(bytes, volumeSize);
        Put32(bytes, 3); // fixed drive
        Put32(bytes, 0x1234ABCD);
        Put32(bytes, 0x10);
        bytes.push_back(0); // empty label
        bytes.insert(bytes.end(), basePath.begin(), basePath.end());
        bytes.push_back(0);
        bytes.push_back(0); // empty suffix
    }
    PutCounted(bytes, u"Holiday videos");
    PutCounted(bytes, relative);
    return bytes;
}

} // namespace TestSupport
