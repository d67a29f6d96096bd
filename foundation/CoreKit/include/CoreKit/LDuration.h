// LDuration: a media duration in milliseconds with the text form hours:minutes:seconds.milliseconds.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// An unsigned 32-bit count of milliseconds. A plain value; never throws.
class COREKIT_API LDuration {
public:
    LDuration(uint32_t milliseconds = 0) : milliseconds_(milliseconds) {}
    LDuration(const LDuration& other) = default;
    LDuration& operator=(const LDuration& other) = default;

    operator uint32_t() const { return milliseconds_; }

    // Reads "%d:%2d:%2d.%3d" (hours, minutes, seconds, milliseconds, as swscanf reads them); with fewer
    // than four numbers reads the text as a floating-point count of milliseconds as _wtof does (0 for
    // text that is not a number), truncated toward zero. Results beyond 32 bits wrap modulo 2^32, as
    // the original 32-bit arithmetic did. A null text counts as empty.
    void Parse(const char16_t* text);

    // "%02d:%02d:%02d.%03d": hours (not limited to 99), minutes, seconds, milliseconds.
    LString ToString() const;

private:
    uint32_t milliseconds_;
};

} // namespace Velmora
