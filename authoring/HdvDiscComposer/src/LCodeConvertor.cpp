// LCodeConvertor: signatures and conversions by kind.
#include "HdvDiscComposer/LCodeConvertor.h"

#include "os/Text.h"

#include <array>

namespace Velmora {

namespace {

enum class Encoding { None, Utf16Le, Utf16Be, Utf8 };

struct KindInfo {
    std::array<uint8_t, 4> signature;
    uint8_t signatureLength;
    Encoding writing;
    Encoding reading;
};

constexpr std::array<KindInfo, 16> kKinds = {{
    {{0x00, 0x00, 0xFE, 0xFF}, 4, Encoding::None, Encoding::None},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, Encoding::None, Encoding::None},
    {{0x00, 0x00, 0xFF, 0xFE}, 4, Encoding::None, Encoding::None},
    {{0xFE, 0xFF, 0x00, 0x00}, 4, Encoding::None, Encoding::None},
    {{0xFE, 0xFF, 0, 0}, 2, Encoding::Utf16Be, Encoding::None},
    {{0xFF, 0xFE, 0, 0}, 2, Encoding::Utf16Le, Encoding::Utf16Le},
    {{0xEF, 0xBB, 0xBF, 0}, 3, Encoding::Utf8, Encoding::Utf8},
    {{0x00, 0x00, 0x00, 0x3C}, 4, Encoding::None, Encoding::None},
    {{0x3C, 0x00, 0x00, 0x00}, 4, Encoding::None, Encoding::None},
    {{0x00, 0x00, 0x3C, 0x00}, 4, Encoding::None, Encoding::None},
    {{0x00, 0x3C, 0x00, 0x00}, 4, Encoding::None, Encoding::None},
    {{0x00, 0x3C, 0x00, 0x3F}, 4, Encoding::Utf16Be, Encoding::None},
    {{0x3C, 0x00, 0x3F, 0x00}, 4, Encoding::Utf16Le, Encoding::None},
    {{0x4C, 0x6F, 0xA7, 0x94}, 4, Encoding::None, Encoding::None},
    {{0x3C, 0x3F, 0x78, 0x6D}, 4, Encoding::Utf8, Encoding::Utf8},
    {{0, 0, 0, 0}, 0, Encoding::Utf8, Encoding::Utf8},
}};

const KindInfo* infoOf(uint32_t kind) {
    return kind >= 1 && kind <= kKinds.size() ? &kKinds[kind - 1] : nullptr;
}

} // namespace

LCodeConvertor::~LCodeConvertor() = default;

std::vector<uint8_t> LCodeConvertor::GetSignature() const {
    const KindInfo* info = infoOf(m_kind);
    if (info == nullptr) {
        return {};
    }
    return std::vector<uint8_t>(info->signature.begin(), info->signature.begin() + info->signatureLength);
}

std::optional<std::vector<uint8_t>> LCodeConvertor::Encode(std::u16string_view text) const {
    const KindInfo* info = infoOf(m_kind);
    if (info == nullptr || info->writing == Encoding::None) {
        return std::nullopt;
    }
    if (info->writing == Encoding::Utf8) {
        const std::string bytes = Os::Utf16ToUtf8(text);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    const bool big = info->writing == Encoding::Utf16Be;
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        const auto low = static_cast<uint8_t>(unit & 0xFF);
        const auto high = static_cast<uint8_t>(unit >> 8);
        bytes.push_back(big ? high : low);
        bytes.push_back(big ? low : high);
    }
    return bytes;
}

std::optional<std::u16string> LCodeConvertor::Decode(const uint8_t* bytes, size_t length) const {
    const KindInfo* info = infoOf(m_kind);
    if (info == nullptr || info->reading == Encoding::None) {
        return std::nullopt;
    }
    if (info->reading == Encoding::Utf8) {
        return Os::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes), length));
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < length; i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

} // namespace Velmora
