// LInteger: strict reading and the decimal text forms of a 32-bit number.
#include "CoreKit/LInteger.h"

#include "CoreKit/Exceptions.h"
#include "TextScan.h"

namespace Velmora {

LInteger::LInteger(const LString& text) : value_(0) {
    if (!Detail::ParseStrictInt(text.Text(), value_)) {
        throw IllegalArgumentException("LInteger::LInteger(LString)");
    }
}

LString LInteger::ToString() const {
    LString text;
    text.Format(u"%d", value_);
    return text;
}

LString LInteger::ToFixedBeamString(int width) const {
    // Kept to the 29 characters the text is promised to fit in.
    const int bounded = width < 0 ? 0 : (width > 29 ? 29 : width);
    LString text;
    text.Format(u"%0*d", bounded, value_);
    return text;
}

int LInteger::GetNumericBeam() const {
    return Detail::DecimalDigitCount(value_);
}

} // namespace Velmora
