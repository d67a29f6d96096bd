// The preview converter.
#include "NolmTvDevicePreview.h"

namespace Velmora::NolmDevices {

// Splits the converter's work between two hardware objects: m_preview, which OpenConverter opens
// once the destination's kind fits, and the inherited m_input, which InitializeTuner opens. Both
// are opened from the same cloned source and destination bags, so those have to be set first. This
// class lets either be open without the other; CloseConverter closes both, while UninitializeTuner
// closes just m_input.
CNolmTvDevicePreview::CNolmTvDevicePreview()
    : NolmTuningConverter(IID_INolmPlayer, IID_INolmVideoOutput, IID_INolmAudioOutput, IID_INolmTvAudio,
                          IID_INolmPowerManager, IID_INolmOutput, IID_INolmClosedCaption, IID_INolmParentalLock) {}

CNolmTvDevicePreview::~CNolmTvDevicePreview() {
    // The preview first, then (in the base) the tuner input object.
    m_preview.Close();
}

HRESULT CNolmTvDevicePreview::Other(REFIID iid, void** object) {
    if (iid != IID_INolmVideoOutput2) {
        // The base answers INolmAutoScan and refuses the rest with E_NOINTERFACE.
        return NolmTuningConverter::Other(iid, object);
    }
    *object = static_cast<INolmVideoOutput2*>(static_cast<XVideoOutput*>(this));
    AddRef();
    return S_OK;
}

HRESULT CNolmTvDevicePreview::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    LONG kind = 0;
    // A kind stored as anything but an integer is readable yet comes back as 0, so the second test
    // refuses it.
    if (!DestinationHasKind(&kind) || kind != NOLM_MEDIA_PREVIEW) {
        return E_FAIL;
    }
    const HRESULT hr = m_preview.Open(m_source.Get(), m_destination.Get(), 0);
    if (FAILED(hr) || m_callback == nullptr) {
        return hr;
    }
    const HRESULT told = m_preview.SetCallback(IID_INolmConverterCallback, m_callback);
    // Any success code of SetCallback becomes S_OK here; without a callback the code from Open is
    // returned unchanged.
    return FAILED(told) ? told : S_OK;
}

HRESULT CNolmTvDevicePreview::CloseConverter() {
    MyAutoLock guard(&m_lock);
    m_preview.Close();
    m_input.Close();
    return S_OK;
}

HRESULT CNolmTvDevicePreview::SetConverterCallback(INolmConverterCallback* callback) {
    MyAutoLock guard(&m_lock);
    m_callback = callback;
    // If the tuner input object refuses the callback, m_preview is not given it now, but
    // m_callback is already stored and the next OpenConverter hands it over.
    const HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, callback);
    return FAILED(hr) ? hr : m_preview.SetCallback(IID_INolmConverterCallback, callback);
}

HRESULT CNolmTvDevicePreview::InitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    return OpenInput();
}

HRESULT CNolmTvDevicePreview::UninitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    return m_input.Close();
}

HRESULT CNolmTvDevicePreview::GetPlayCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = 3;
    return S_OK;
}

HRESULT CNolmTvDevicePreview::GetColorKey(ULONG* key) {
    if (key == nullptr) {
        return E_POINTER;
    }
    *key = 0;
    LONG first = 0;
    LONG second = 0;
    LONG third = 0;
    LONG colour = 0;
    // The adapter's call has four outputs, of which just the colour is passed on; on failure the
    // key stays 0.
    const HRESULT hr = Preview(&NolmHalPreview::GetColorKey, &first, &second, &third, &colour);
    if (SUCCEEDED(hr)) {
        *key = static_cast<ULONG>(colour);
    }
    return hr;
}

HRESULT CNolmTvDevicePreview::GetAvailableInputAudioMode(LONG* count, LONG** modes) {
    MyAutoLock guard(&m_lock);
    return m_preview.NolmHalHardware::GetAvailableInputAudioMode(count, modes);
}

HRESULT CNolmTvDevicePreview::GetAvailableOutputAudioMode(LONG* count, LONG** modes) {
    MyAutoLock guard(&m_lock);
    return m_preview.NolmHalHardware::GetAvailableOutputAudioMode(count, modes);
}

} // namespace Velmora::NolmDevices
