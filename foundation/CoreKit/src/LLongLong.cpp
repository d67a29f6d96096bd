// LLongLong: strict reading and the decimal text of a 64-bit number.
#include "CoreKit/LLongLong.h"

#include "CoreKit/Exceptions.h"
#include "TextScan.h"

namespace Velmora {

LLongLong::LLongLong(const LString& text) : value_(0) {
    if (!Detail::ParseStrictInt64(text.Text(), value_)) {
        throw IllegalArgumentException("LLongLong::LLongLong(LString)");
    }
}

LString LLongLong::ToString() const {
    LString text;
    text.Format(u"%I64d", value_);
    return text;
}

int LLongLong::GetNumericBeam() const {
    return Detail::DecimalDigitCount(value_);
}

} // namespace Velmora
