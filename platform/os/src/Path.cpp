// UTF-8 file-system names with the surrogate escape for bytes that are not UTF-8.
#include "os/Path.h"

#include "Utf8Codec.h"

namespace Velmora::Os {
using Detail::AppendUtf16;
using Detail::AppendUtf8;
using Detail::DecodeUtf8;

// Converts names between UTF-16 and file-system bytes so that bytes that are not UTF-8 can make
// the round trip. FromNativePath turns such a byte into a lone low surrogate, and ToNativePath
// turns that back into the byte. Full surrogate pairs are tested first, because the second half of
// a pair may lie in the escape range.
std::string ToNativePath(std::u16string_view path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        char16_t unit = path[i];
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
            AppendUtf8(out, Detail::CombineSurrogates(unit, path[i + 1]));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out.push_back(static_cast<char>(unit - 0xDC00));
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string FromNativePath(std::string_view path) {
    std::u16string out;
    out.reserve(path.size());
    size_t i = 0;
    while (i < path.size()) {
        char32_t code = 0;
        size_t length = DecodeUtf8(path, i, code);
        if (length == 0) {
            // Byte 0xFF becomes 0xDCFF, from which ToNativePath gets 0xFF again; decoding resumes
            // at the very next byte.
            out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(path[i])));
            ++i;
            continue;
        }
        AppendUtf16(out, code);
        i += length;
    }
    return out;
}

} // namespace Velmora::Os
