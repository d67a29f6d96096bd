// How arguments of the suite's printf-style functions are captured: the formatter's own kinds, plus
// LString, which is passed as its wide text.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "os/Format.h"

namespace Velmora {

class LString;

namespace Detail {

template <class T>
Os::FormatArg ToFormatArg(const T& value) {
    return Os::FormatArg(value);
}

COREKIT_API Os::FormatArg ToFormatArg(const LString& value);

} // namespace Detail
} // namespace Velmora
