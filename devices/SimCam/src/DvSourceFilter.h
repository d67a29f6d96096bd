// The simulated camcorder's DV source filter: one output pin "Output" of MEDIATYPE_Video /
// MEDIASUBTYPE_dvsd, whose frames the receive pushes.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <vector>

namespace Velmora {
class IBaseFilter;
}

namespace Velmora::SimCam {

class IDvFramePush {
public:
    virtual HRESULT Push(const std::vector<uint8_t>& frame) = 0;
    virtual HRESULT PushEndOfStream() = 0;

protected:
    ~IDvFramePush() = default;
};

// A new source (one reference, to release) and its push side, which lives as long as the filter.
HRESULT CreateDvSource(IBaseFilter** filter, IDvFramePush** push);

} // namespace Velmora::SimCam
