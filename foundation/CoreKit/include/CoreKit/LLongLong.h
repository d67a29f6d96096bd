// LLongLong: a signed 64-bit number and its decimal text, read strictly.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

// A plain value. Only the text constructor throws.
class COREKIT_API LLongLong {
public:
    LLongLong(int64_t value) : value_(value) {}
    // Accepts exactly a canonical decimal text: an optional leading minus and digits without leading
    // zeros, in range, or "0". Throws IllegalArgumentException ("LLongLong::LLongLong(LString)") otherwise.
    LLongLong(const LString& text);
    LLongLong(const LLongLong& other) = default;
    LLongLong& operator=(const LLongLong& other) = default;

    int64_t ToNumeric() const { return value_; }
    // The number by "%I64d".
    LString ToString() const;
    // The count of decimal digits of the absolute value; 0 for 0.
    int GetNumericBeam() const;

private:
    int64_t value_;
};

} // namespace Velmora
