// The shortcut reader. Every read is checked against the end of the bytes, so a damaged or cut file
// is refused instead of being read past its end.
#include "TBaseU/TShellLink.h"

#include "FileBytes.h"

#include <cstring>
#include <optional>

namespace {

constexpr uint32_t HeaderSize = 0x4C;
constexpr uint8_t LinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t HasTargetIdList = 0x1;
constexpr uint32_t HasLinkInfo = 0x2;
constexpr uint32_t HasName = 0x4;
constexpr uint32_t HasRelativePath = 0x8;
constexpr uint32_t HasWorkingDir = 0x10;
constexpr uint32_t HasArguments = 0x20;
constexpr uint32_t HasIconLocation = 0x40;
constexpr uint32_t IsUnicode = 0x80;
constexpr uint32_t VolumeIdAndLocalBasePath = 0x1;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    std::optional<uint32_t> U32(size_t at) const {
        if (at > size_ || size_ - at < 4) {
            return std::nullopt;
        }
        return uint32_t{data_[at]} | uint32_t{data_[at + 1]} << 8 | uint32_t{data_[at + 2]} << 16 |
               uint32_t{data_[at + 3]} << 24;
    }
    std::optional<uint16_t> U16(size_t at) const {
        if (at > size_ || size_ - at < 2) {
            return std::nullopt;
        }
        return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8);
    }
    // A terminated single-byte text from `at` up to `end` (exclusive); none when it has no terminator.
    std::optional<std::u16string> AnsiText(size_t at, size_t end) const {
        std::u16string text;
        for (size_t i = at; i < end && i < size_; ++i) {
            if (data_[i] == 0) {
                return text;
            }
            text += static_cast<char16_t>(data_[i]); // Latin-1 stands for the code page
        }
        return std::nullopt;
    }
    std::optional<std::u16string> WideText(size_t at, size_t end) const {
        std::u16string text;
        for (size_t i = at; i + 1 < end && i + 1 < size_; i += 2) {
            const char16_t c = static_cast<char16_t>(data_[i] | data_[i + 1] << 8);
            if (c == 0) {
                return text;
            }
            text += c;
        }
        return std::nullopt;
    }
    // A counted string of the string data at `at`; moves `at` past it.
    std::optional<std::u16string> Counted(size_t& at, bool unicode) const {
        const auto count = U16(at);
        if (!count) {
            return std::nullopt;
        }
        const size_t bytes = size_t{*count} * (unicode ? 2 : 1);
        if (size_ - at - 2 < bytes) {
            return std::nullopt;
        }
        std::u16string text;
        for (size_t i = 0; i < *count; ++i) {
            text += unicode ? static_cast<char16_t>(data_[at + 2 + 2 * i] | data_[at + 3 + 2 * i] << 8)
                            : static_cast<char16_t>(data_[at + 2 + i]);
        }
        at += 2 + bytes;
        return text;
    }
    size_t Size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

} // namespace

bool TShellLink::Load(const char16_t* path) {
    std::vector<uint8_t> bytes;
    if (path == nullptr || !TBaseUDetail::ReadWholeFile(path, size_t{1} << 20, bytes)) {
        *this = TShellLink();
        return false;
    }
    return Load(bytes.data(), bytes.size());
}

bool TShellLink::Load(const uint8_t* data, size_t size) {
    *this = TShellLink();
    if (data == nullptr) {
        return false;
    }
    const Reader in(data, size);
    const auto headerSize = in.U32(0);
    if (!headerSize || *headerSize != HeaderSize || size < HeaderSize ||
        std::memcmp(data + 4, LinkClassId, sizeof LinkClassId) != 0) {
        return false;
    }
    const uint32_t flags = *in.U32(0x14);
    TShellLink link;
    link.attributes_ = *in.U32(0x18);
    size_t at = HeaderSize;
    if (flags & HasTargetIdList) {
        const auto listSize = in.U16(at);
        if (!listSize || size - at - 2 < *listSize) {
            return false;
        }
        at += 2 + *listSize;
    }
    if (flags & HasLinkInfo) {
        const auto infoSize = in.U32(at);
        const auto infoHeaderSize = in.U32(at + 4);
        const auto infoFlags = in.U32(at + 8);
        if (!infoSize || !infoHeaderSize || !infoFlags || *infoSize < 0x1C || size - at < *infoSize ||
            *infoHeaderSize > *infoSize) {
            return false;
        }
        const size_t end = at + *infoSize;
        if (*infoFlags & VolumeIdAndLocalBasePath) {
            const auto baseOffset = in.U32(at + 0x10);
            const auto suffixOffset = in.U32(at + 0x18);
            if (!baseOffset || !suffixOffset || *baseOffset >= *infoSize || *suffixOffset >= *infoSize) {
                return false;
            }
            std::optional<std::u16string> base;
            std::optional<std::u16string> suffix;
            if (*infoHeaderSize >= 0x24) { // the wide forms
                const auto wideBase = in.U32(at + 0x1C);
                const auto wideSuffix = in.U32(at + 0x20);
                if (!wideBase || !wideSuffix || *wideBase >= *infoSize || *wideSuffix >= *infoSize) {
                    return false;
                }
                base = in.WideText(at + *wideBase, end);
                suffix = in.WideText(at + *wideSuffix, end);
            } else {
                base = in.AnsiText(at + *baseOffset, end);
                suffix = in.AnsiText(at + *suffixOffset, end);
            }
            if (!base || !suffix) {
                return false;
            }
            link.localPath_ = *base + *suffix;
        }
        at = end;
    }
    const bool unicode = (flags & IsUnicode) != 0;
    const std::pair<uint32_t, std::u16string*> strings[] = {
        {HasName, &link.description_},
        {HasRelativePath, &link.relativePath_},
        {HasWorkingDir, &link.workingFolder_},
        {HasArguments, &link.arguments_},
        {HasIconLocation, nullptr},
    };
    for (const auto& [bit, target] : strings) {
        if (flags & bit) {
            const auto text = in.Counted(at, unicode);
            if (!text) {
                return false;
            }
            if (target != nullptr) {
                *target = *text;
            }
        }
    }
    *this = std::move(link);
    return true;
}

bool TShellLink::Resolve(std::u16string& target, const std::u16string& linkFolder) const {
    if (!localPath_.empty()) {
        target = localPath_;
        return true;
    }
    if (relativePath_.empty()) {
        return false;
    }
    std::u16string relative = relativePath_;
    while (relative.size() >= 2 && relative[0] == u'.' && (relative[1] == u'\\' || relative[1] == u'/')) {
        relative.erase(0, 2);
    }
    target = linkFolder;
    if (!target.empty() && target.back() != u'\\' && target.back() != u'/') {
        target += u'\\';
    }
    target += relative;
    return true;
}
