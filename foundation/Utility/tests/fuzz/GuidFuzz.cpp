// Fuzzes LGuid's reading of the registry text form: any text is either refused or read back in
// upper case exactly as it was given.
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    // Also read the bytes as single characters, which reaches the digit paths more often.
    std::u16string narrow(data, data + size);
    for (const std::u16string& candidate : {text, narrow}) {
        Velmora::LGuid guid;
        try {
            guid.SetGuid(Velmora::LString(candidate));
        } catch (const Velmora::IllegalArgumentException&) {
            continue;
        }
        if (candidate.empty()) {
            continue;
        }
        std::u16string upper = candidate;
        for (char16_t& unit : upper) {
            if (unit >= u'a' && unit <= u'f') {
                unit = static_cast<char16_t>(unit - u'a' + u'A');
            }
        }
        if (guid.GetGuidString().Text() != upper) {
            std::abort();
        }
    }
    return 0;
}
