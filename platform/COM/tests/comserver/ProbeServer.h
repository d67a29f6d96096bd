// The class of the module loader's test server library and its interface.
#pragma once

#include "COM/ComBase.h"

namespace ProbeServer {

using namespace Velmora;

// {6A1F0C52-3B7E-4C1D-9E55-1D2B7A4F0E01}
constexpr CLSID kProbeClass{0x6A1F0C52, 0x3B7E, 0x4C1D, {0x9E, 0x55, 0x1D, 0x2B, 0x7A, 0x4F, 0x0E, 0x01}};
// {6A1F0C52-3B7E-4C1D-9E55-1D2B7A4F0E02}
constexpr IID kProbeInterface{0x6A1F0C52, 0x3B7E, 0x4C1D, {0x9E, 0x55, 0x1D, 0x2B, 0x7A, 0x4F, 0x0E, 0x02}};

class IProbe : public IUnknown {
public:
    // 42.
    virtual int Answer() = 0;
    // The objects of the class alive in the library.
    virtual int LiveObjects() = 0;

protected:
    ~IProbe() = default;
};

} // namespace ProbeServer
