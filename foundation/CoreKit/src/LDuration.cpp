// LDuration: reading and printing hours:minutes:seconds.milliseconds.
#include "CoreKit/LDuration.h"

#include "TextScan.h"

#include <cmath>
#include <string_view>

namespace Velmora {

namespace {

// The 32-bit result of converting a double as the original did (through a 64-bit integer).
uint32_t TruncateToMilliseconds(double value) {
    if (!(value > -9.2e18 && value < 9.2e18)) {
        return 0; // infinities: far outside every range a duration can hold
    }
    return static_cast<uint32_t>(static_cast<int64_t>(value));
}

} // namespace

void LDuration::Parse(const char16_t* text) {
    const std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
    int fields[4] = {};
    if (Detail::ScanIntegers(view, u"%d:%2d:%2d.%3d", fields) == 4) {
        const int64_t total =
            ((static_cast<int64_t>(fields[0]) * 60 + fields[1]) * 60 + fields[2]) * 1000 + fields[3];
        milliseconds_ = static_cast<uint32_t>(total);
        return;
    }
    milliseconds_ = TruncateToMilliseconds(Detail::WideToDouble(view));
}

LString LDuration::ToString() const {
    LString text;
    text.Format(u"%02d:%02d:%02d.%03d", milliseconds_ / 3600000, milliseconds_ / 60000 % 60,
                milliseconds_ / 1000 % 60, milliseconds_ % 1000);
    return text;
}

} // namespace Velmora
