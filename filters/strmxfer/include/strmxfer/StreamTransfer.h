// The stream transfer filter of the server library libstrmxfer.so ("MpegAnalysis" in a TV recording's
// graph): its class.
#pragma once

#include "COM/ComBase.h"

namespace Velmora {

// {9CD0CBA7-9749-41EB-BB36-D6714FECB729}
constexpr CLSID CLSID_NolmStreamTransfer{
    0x9CD0CBA7, 0x9749, 0x41EB, {0xBB, 0x36, 0xD6, 0x71, 0x4F, 0xEC, 0xB7, 0x29}};

} // namespace Velmora
