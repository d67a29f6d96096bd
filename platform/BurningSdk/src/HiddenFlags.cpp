// The hidden flag (file flags bit 0, "existence") in the directory records of an ISO 9660 image.
#include "HiddenFlags.h"

#include "os/Text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace Velmora::BurningSdk::Detail {
namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t kMaxFolderBytes = 64u << 20; // a directory larger than this is not a real one

uint32_t Le32(const uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool ReadAt(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t got = pread(fd, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

class TreeWalk {
public:
    TreeWalk(int fd, bool joliet, const std::set<std::string>& paths) : fd_(fd), joliet_(joliet), paths_(paths) {}

    bool Walk(uint32_t extent, uint32_t length, const std::string& prefix, int depth) {
        if (depth > 64 || length > kMaxFolderBytes) {
            return false;
        }
        std::vector<uint8_t> folder(length);
        if (!ReadAt(fd_, uint64_t(extent) * kSector, folder.data(), length)) {
            return false;
        }
        for (uint32_t at = 0; at < length;) {
            uint8_t size = folder[at];
            if (size == 0) {
                at = (at / kSector + 1) * kSector; // records never cross a sector
                continue;
            }
            if (size < 34 || at + size > length) {
                return false;
            }
            const uint8_t* record = &folder[at];
            uint8_t nameLength = record[32];
            if (33u + nameLength > size) {
                return false;
            }
            bool self = nameLength == 1 && (record[33] == 0 || record[33] == 1);
            if (!self) {
                std::string name = NameOf(record, size);
                std::string path = prefix.empty() ? name : prefix + "/" + name;
                if (record[25] & 2) {
                    if (!Walk(Le32(record + 2), Le32(record + 10), path, depth + 1)) {
                        return false;
                    }
                } else if (paths_.count(path)) {
                    uint8_t flags = record[25] | 1;
                    if (pwrite(fd_, &flags, 1, static_cast<off_t>(uint64_t(extent) * kSector + at + 25)) != 1) {
                        return false;
                    }
                }
            }
            at += size;
        }
        return true;
    }

private:
    std::string NameOf(const uint8_t* record, uint8_t size) {
        uint8_t nameLength = record[32];
        if (joliet_) {
            std::u16string wide;
            for (uint8_t i = 0; i + 1 < nameLength; i += 2) {
                wide.push_back(static_cast<char16_t>((record[33 + i] << 8) | record[34 + i]));
            }
            return StripVersion(Os::Utf16ToUtf8(wide));
        }
        std::string rockRidge;
        uint32_t use = 33u + nameLength + ((nameLength % 2 == 0) ? 1 : 0);
        while (use + 4 <= size) {
            const uint8_t* entry = record + use;
            uint8_t entryLength = entry[2];
            if (entryLength < 4 || use + entryLength > size) {
                break;
            }
            if (entry[0] == 'N' && entry[1] == 'M' && entryLength >= 5) {
                rockRidge.append(reinterpret_cast<const char*>(entry + 5), entryLength - 5u);
            }
            use += entryLength;
        }
        if (!rockRidge.empty()) {
            return rockRidge;
        }
        return StripVersion(std::string(reinterpret_cast<const char*>(record + 33), nameLength));
    }

    static std::string StripVersion(std::string name) {
        size_t semicolon = name.rfind(';');
        if (semicolon != std::string::npos) {
            name.resize(semicolon);
        }
        if (!name.empty() && name.back() == '.') {
            name.pop_back();
        }
        return name;
    }

    int fd_;
    bool joliet_;
    const std::set<std::string>& paths_;
};

} // namespace

bool MarkHidden(int fd, const std::set<std::string>& paths) {
    bool plainDone = false;
    bool jolietDone = false;
    for (uint32_t sector = 16; sector < 64; ++sector) {
        uint8_t descriptor[kSector];
        if (!ReadAt(fd, uint64_t(sector) * kSector, descriptor, kSector) || memcmp(descriptor + 1, "CD001", 5) != 0) {
            return false;
        }
        if (descriptor[0] == 255) {
            break;
        }
        bool joliet = descriptor[0] == 2 && descriptor[88] == 0x25 && descriptor[89] == 0x2F;
        if (descriptor[0] != 1 && !joliet) {
            continue;
        }
        const uint8_t* root = descriptor + 156;
        TreeWalk walk(fd, joliet, paths);
        if (!walk.Walk(Le32(root + 2), Le32(root + 10), {}, 0)) {
            return false;
        }
        (joliet ? jolietDone : plainDone) = true;
    }
    return plainDone && jolietDone;
}

} // namespace Velmora::BurningSdk::Detail
