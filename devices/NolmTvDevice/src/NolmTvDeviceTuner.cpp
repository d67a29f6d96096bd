// The tuner converter.
#include "NolmTvDeviceTuner.h"

namespace Velmora::NolmDevices {
namespace {

HRESULT CloneInto(INolmMedia* bag, NolmRef<INolmMedia>& clone) {
    clone.Reset();
    return bag != nullptr ? bag->Clone(IID_INolmMedia, clone.Out()) : E_POINTER;
}

} // namespace

CNolmTvDeviceTuner::~CNolmTvDeviceTuner() {
    m_input.Close();
}

HRESULT CNolmTvDeviceTuner::SetConverterCsManager(REFIID, IUnknown*) {
    return S_OK;
}

HRESULT CNolmTvDeviceTuner::SetConverterSource(REFIID, INolmMedia* source) {
    MyAutoLock guard(&m_lock);
    return CloneInto(source, m_source);
}

HRESULT CNolmTvDeviceTuner::SetConverterDestination(REFIID, INolmMedia* destination) {
    MyAutoLock guard(&m_lock);
    return CloneInto(destination, m_destination);
}

HRESULT CNolmTvDeviceTuner::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    VARIANT kind;
    VariantInit(&kind);
    const bool hasKind = m_destination && SUCCEEDED(m_destination->GetProperty(NOLM_PROPERTY_MEDIA_KIND, &kind));
    VariantClear(&kind);
    return hasKind ? E_INVALIDARG : S_OK;
}

HRESULT CNolmTvDeviceTuner::CloseConverter() {
    MyAutoLock guard(&m_lock);
    m_input.Close();
    return S_OK;
}

HRESULT CNolmTvDeviceTuner::SetConverterCallback(INolmConverterCallback* callback) {
    MyAutoLock guard(&m_lock);
    m_callback = callback;
    return m_input.SetCallback(IID_INolmConverterCallback, callback);
}

HRESULT CNolmTvDeviceTuner::InitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    if (m_callback != nullptr) {
        const HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, m_callback);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return m_input.Open(m_source.Get(), m_destination.Get(), 0);
}

HRESULT CNolmTvDeviceTuner::UninitializeTuner(LONG) {
    MyAutoLock guard(&m_lock);
    return m_input.Close();
}

HRESULT CNolmTvDeviceTuner::SetChannel(REFIID iid, IUnknown* channel) {
    MyAutoLock guard(&m_lock);
    return m_input.SetChannel(iid, channel);
}

HRESULT CNolmTvDeviceTuner::GetChannel(REFIID iid, void** channel) {
    MyAutoLock guard(&m_lock);
    return m_input.GetChannel(iid, channel);
}

HRESULT CNolmTvDeviceTuner::GetAvailableAudioFunction(LONG* count, LONG** functions) {
    MyAutoLock guard(&m_lock);
    return m_input.GetAvailableAudioFunction(count, functions);
}

HRESULT CNolmTvDeviceTuner::GetAudioFunction(LONG* function) {
    MyAutoLock guard(&m_lock);
    return m_input.GetAudioFunction(function);
}

HRESULT CNolmTvDeviceTuner::SetAudioFunction(LONG function) {
    MyAutoLock guard(&m_lock);
    return m_input.SetAudioFunction(function);
}

HRESULT CNolmTvDeviceTuner::GetAvailableVidProcAmp(LONG* count, LONG** types) {
    MyAutoLock guard(&m_lock);
    return m_input.GetAvailableVidProcAmp(count, types);
}

HRESULT CNolmTvDeviceTuner::GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step,
                                               LONG* defaultValue, LONG* flags) {
    MyAutoLock guard(&m_lock);
    return m_input.GetVidProcAmpRange(type, minimum, maximum, step, defaultValue, flags);
}

HRESULT CNolmTvDeviceTuner::GetVidProcAmpParam(LONG type, LONG* value) {
    MyAutoLock guard(&m_lock);
    return m_input.GetVidProcAmpParam(type, value);
}

HRESULT CNolmTvDeviceTuner::SetVidProcAmpParam(LONG type, LONG value) {
    MyAutoLock guard(&m_lock);
    return m_input.SetVidProcAmpParam(type, value);
}

HRESULT CNolmTvDeviceTuner::InitializeScan(LONG reserved) {
    MyAutoLock guard(&m_lock);
    return m_input.StartAutoScan(reserved);
}

HRESULT CNolmTvDeviceTuner::UninitializeScan(LONG reserved) {
    MyAutoLock guard(&m_lock);
    return m_input.StopAutoScan(reserved);
}

HRESULT CNolmTvDeviceTuner::GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level,
                                                LONG* format) {
    MyAutoLock guard(&m_lock);
    return m_input.GetChannelFreqLevel(iid, channel, frequency, level, format);
}

HRESULT CNolmTvDeviceTuner::GetScanParams(REFIID iid, void** parameters) {
    MyAutoLock guard(&m_lock);
    return m_input.GetScanParams(iid, parameters);
}

HRESULT CNolmTvDeviceTuner::Other(REFIID iid, void** object) {
    if (iid != IID_INolmAutoScan) {
        return E_NOINTERFACE;
    }
    *object = static_cast<INolmAutoScan*>(static_cast<XAutoScan*>(this));
    AddRef();
    return S_OK;
}

} // namespace Velmora::NolmDevices
