// LInteger: a signed 32-bit number and its decimal text, read strictly.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

namespace Velmora {

// A plain value. Only the text constructor throws.
class COREKIT_API LInteger {
public:
    LInteger(int value) : value_(value) {}
    // Accepts exactly a canonical decimal text: an optional leading minus and digits without leading
    // zeros, in range, or "0". Throws IllegalArgumentException ("LInteger::LInteger(LString)") otherwise.
    LInteger(const LString& text);
    LInteger(const LInteger& other) = default;
    LInteger& operator=(const LInteger& other) = default;

    int ToNumeric() const { return value_; }
    // The number by "%d".
    LString ToString() const;
    // The number zero-padded to at least `width` characters ("%0<width>d"; a minus stays in front of
    // the zeros, a longer number is not cut). Widths are taken as 0..29, so the text fits 29 characters.
    LString ToFixedBeamString(int width) const;
    // The count of decimal digits of the absolute value; 0 for 0.
    int GetNumericBeam() const;

private:
    int value_;
};

} // namespace Velmora
