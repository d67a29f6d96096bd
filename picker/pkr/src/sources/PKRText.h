// Small text helpers of the picker: the bounded printf-style formatter and comparisons that ignore case.
#pragma once

#include "os/Format.h"
#include "os/Text.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Velmora {

// `format` with the Windows run time's conversions ("%s", "%d", "%08X", "%I64d", ...), cut after
// `maxUnits` code units.
template <class... Args>
std::u16string PKRFormatLimited(size_t maxUnits, std::u16string_view format, const Args&... args) {
    const Os::FormatArg list[] = {Os::FormatArg(args)..., Os::FormatArg(0)};
    return Os::FormatText(format, list, sizeof...(Args), maxUnits);
}

template <class... Args> std::u16string PKRFormat(std::u16string_view format, const Args&... args) {
    return PKRFormatLimited(1024, format, args...);
}

inline bool PKREqualNoCase(std::u16string_view left, std::u16string_view right) {
    return left.size() == right.size() && Os::CompareNoCase(left, right) == 0;
}

// A C text that may be null, as a view (null reads as empty).
inline std::u16string_view PKRView(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace Velmora
