// Fuzzes the formatter with arbitrary formats against a fixed set of arguments of every kind.
#include "os/Format.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string format;
    for (size_t i = 0; i + 1 < size; i += 2) {
        format.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    const Velmora::Os::FormatArg args[] = {42, -7, 3.5, u"wide", "narrow", static_cast<const void*>(data),
                                           static_cast<unsigned long long>(-1), u'x'};
    std::u16string out = Velmora::Os::FormatText(format, args, 8, 1023);
    if (out.size() > 1023) {
        __builtin_trap();
    }
    return 0;
}
