// The channel auto scan objects.
#include "NolmAutoScan.h"

#include "NolmDeviceInfo.h"
#include "NolmHalHardware.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"

namespace Velmora::NolmDevices {
namespace {

// Takes a scanner interface from a tuner device, asks it for the signal level at a frequency, and
// copies the extended scanner's parameter set into a new property bag. InitializeWith keeps the
// scanner in m_scanner, and the level query, the extended GetScanParams and Uninitialize answer
// NOLM_E_NOT_OPEN while it is empty. Uninitialize empties it again, after which another Initialize
// can start over.
char g_scanAnchor;

} // namespace

HRESULT NolmBaseAutoScan::InitializeWith(REFIID scanner, LONG reserved, INolmTunerDevice* device) {
    if (device == nullptr) {
        return NOLM_E_NOT_OPEN;
    }
    // A second call keeps the scanner already in use and does not touch the device it was given.
    if (m_scanner) {
        return S_FALSE;
    }
    HRESULT hr = device->GetInterface(scanner, m_scanner.Out());
    if (FAILED(hr)) {
        m_scanner.Reset();
        return hr;
    }
    hr = m_scanner->Initialize(reserved);
    if (FAILED(hr)) {
        // A scanner whose Initialize failed is still uninitialised before its release; the empty
        // m_scanner lets a later call try again.
        m_scanner->Uninitialize(0);
        m_scanner.Reset();
        return hr;
    }
    return S_OK;
}

HRESULT NolmBaseAutoScan::Uninitialize(LONG reserved) {
    if (!m_scanner) {
        return NOLM_E_NOT_OPEN;
    }
    m_scanner->Uninitialize(reserved);
    m_scanner.Reset();
    return S_OK;
}

HRESULT NolmBaseAutoScan::GetChannelFreqLevel(REFIID iid, IUnknown* channel, LONG frequency, LONG* level,
                                              LONG* format) {
    if (!m_scanner) {
        return NOLM_E_NOT_OPEN;
    }
    if (channel == nullptr || level == nullptr || format == nullptr) {
        return E_POINTER;
    }
    NolmRef<INolmMedia> media;
    HRESULT hr = channel->QueryInterface(iid, media.Out());
    if (FAILED(hr)) {
        return hr;
    }
    NolmTuningKey key;
    // fields[i] receives the property ids[i], so the two arrays must keep the same order.
    int32_t* fields[] = {&key.region, &key.colorStandard, &key.band};
    const LONG ids[] = {kChannelRegion, kChannelColorStandard, kChannelBand};
    for (size_t i = 0; i < 3; ++i) {
        VARIANT value;
        VariantInit(&value);
        hr = media->GetProperty(ids[i], &value);
        *fields[i] = value.lVal;
        // Cleared before the result is checked, so that the failure return leaves no value behind.
        VariantClear(&value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return m_scanner->GetFreqLevel(&key, frequency, level, format);
}

HRESULT NolmAutoScan::Initialize(LONG reserved, INolmTunerDevice* device) {
    return InitializeWith(IID_INolmScanner, reserved, device);
}

HRESULT NolmAutoScan::GetScanParams(REFIID, void**) {
    return NOLM_E_NOT_OFFERED;
}

HRESULT NolmAutoScan2::Initialize(LONG reserved, INolmTunerDevice* device) {
    return InitializeWith(IID_INolmScanner2, reserved, device);
}

HRESULT NolmAutoScan2::GetScanParams(REFIID iid, void** parameters) {
    if (!m_scanner) {
        return NOLM_E_NOT_OPEN;
    }
    if (parameters == nullptr) {
        return E_FAIL;
    }
    *parameters = nullptr;
    NolmRef<IUnknown> set;
    NolmRef<INolmMedia> source;
    // The cast holds because Initialize of this class asked the device for IID_INolmScanner2.
    HRESULT hr = static_cast<INolmScanner2*>(m_scanner.Get())->GetScanParams(reinterpret_cast<IUnknown**>(set.Out()));
    if (SUCCEEDED(hr)) {
        // Success without a set counts as a failure, so source is never used while null.
        hr = set ? set->QueryInterface(IID_INolmMedia, source.Out()) : E_FAIL;
    }
    ULONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    if (SUCCEEDED(hr)) {
        hr = source->GetAllProperties(&count, &ids, &values);
    }
    NolmRef<INolmMedia> made;
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_scanAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                     made.Out());
    }
    for (ULONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        hr = made->PutProperty(ids[i], values[i]);
    }
    // Runs whatever hr says: the values and both arrays are this method's to release, even when a
    // copy stopped halfway.
    for (ULONG i = 0; values != nullptr && i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
    return SUCCEEDED(hr) ? made->QueryInterface(iid, parameters) : hr;
}

} // namespace Velmora::NolmDevices
