// The tuner and q.WIRE-out converters.
#include "NolmTvDeviceTuner.h"

namespace Velmora::NolmDevices {

// Serves two converters that open the tuner input object at different moments. CNolmTvDeviceTuner
// refuses a destination with a readable media kind and opens it in InitializeTuner;
// CNolmTvDeviceQWireOut opens it in OpenConverter.
HRESULT CNolmTvDeviceTuner::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    LONG kind = 0;
    return DestinationHasKind(&kind) ? E_INVALIDARG : S_OK;
}

HRESULT CNolmTvDeviceTuner::InitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    return OpenInput();
}

HRESULT CNolmTvDeviceTuner::UninitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    return m_input.Close();
}

HRESULT CNolmTvDeviceQWireOut::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    LONG kind = 0;
    if (!DestinationHasKind(&kind) || kind != kMediaQWireOutput) {
        return E_FAIL;
    }
    return OpenInput();
}

HRESULT CNolmTvDeviceQWireOut::InitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    LONG state = 0;
    // GetState serves as a probe: just NOLM_E_NOT_OPEN counts, and any other result, even a
    // failure, gives S_OK.
    return m_input.GetState(&state) == NOLM_E_NOT_OPEN ? NOLM_E_NOT_OPEN : S_OK;
}

HRESULT CNolmTvDeviceQWireOut::GetPlayCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = 3;
    return S_OK;
}

} // namespace Velmora::NolmDevices
