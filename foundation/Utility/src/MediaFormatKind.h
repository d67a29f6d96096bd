// The Clone and IsEqual pattern that the kinds of LMediaFormat share.
#pragma once

#include "Utility/LMediaFormat.h"

#include <new>

namespace Velmora::Detail {

// A heap copy of `format` owned by the caller; null when memory runs out.
template <class Kind> LMediaFormat* CloneFormat(const Kind& format) {
    return new (std::nothrow) Kind(format);
}

// `other` is `format` itself, or has the same common fields and is a `Kind` whose kind fields
// (as `kindFields` ties them) are equal.
template <class Kind, class Fields>
bool IsEqualKind(const Kind& format, const LMediaFormat* other, Fields kindFields) {
    if (other == &format) {
        return true;
    }
    if (!format.LMediaFormat::IsEqual(other)) {
        return false;
    }
    const Kind* same = dynamic_cast<const Kind*>(other);
    return same != nullptr && kindFields(format) == kindFields(*same);
}

} // namespace Velmora::Detail
