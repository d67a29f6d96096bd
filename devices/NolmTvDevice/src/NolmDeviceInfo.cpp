// The device information of a tuner, plain and for the Trell series.
#include "NolmDeviceInfo.h"

#include "NolmChannelInfo.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"

#include <algorithm>
#include <vector>

namespace Velmora::NolmDevices {
namespace {

bool IsExternalInput(int32_t band) {
    return (band & 0xFF & 0x20) != 0;
}

// Property `id` of the channel as a 32-bit number.
HRESULT ReadNumber(INolmMedia* channel, LONG id, int32_t& number) {
    VARIANT value;
    VariantInit(&value);
    const HRESULT read = channel->GetProperty(id, &value);
    if (SUCCEEDED(read)) {
        number = value.lVal;
    }
    VariantClear(&value);
    return read;
}

// The bands of a CoTaskMemAlloc list for the caller.
HRESULT HandBands(const std::vector<LONG>& bands, LONG* count, LONG** out) {
    *out = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * std::max<size_t>(bands.size(), 1)));
    if (*out == nullptr) {
        return E_FAIL;
    }
    std::copy(bands.begin(), bands.end(), *out);
    *count = static_cast<LONG>(bands.size());
    return S_OK;
}

} // namespace

HRESULT NolmDeviceInfo::Attach(IUnknown* control) {
    if (m_control) {
        return S_FALSE;
    }
    if (control == nullptr) {
        return E_FAIL;
    }
    return control->QueryInterface(IID_INolmTunerControl, m_control.Out());
}

HRESULT NolmDeviceInfo::Detach() {
    m_control.Reset();
    return S_OK;
}

HRESULT NolmDeviceInfo::GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) {
    if (count == nullptr || bands == nullptr) {
        return E_POINTER;
    }
    *bands = nullptr;
    *count = 0;
    if (!m_control) {
        return E_FAIL;
    }
    LONG entries = 0;
    NolmBandEntry* table = nullptr;
    HRESULT result = m_control->GetBandTable(region, standard, &entries, &table);
    if (FAILED(result)) {
        return result;
    }
    LONG supportedCount = 0;
    LONG* supported = nullptr;
    result = m_control->GetSupportedList(&supportedCount, &supported);
    if (FAILED(result)) {
        CoTaskMemFree(table);
        return result;
    }
    const bool extraBands = supported != nullptr && std::find(supported, supported + supportedCount, 1) != supported + supportedCount;
    CoTaskMemFree(supported);
    std::vector<LONG> list;
    for (LONG i = 0; table != nullptr && i < entries; ++i) {
        list.push_back(table[i].band);
    }
    CoTaskMemFree(table);
    if (extraBands) {
        list.insert(list.end(), {4, 8, 16});
    }
    return HandBands(list, count, bands);
}

HRESULT NolmDeviceInfo::GetTuningKey(REFIID, IUnknown* channel, NolmTuningKey* key) {
    if (channel == nullptr || key == nullptr) {
        return E_POINTER;
    }
    NolmRef<INolmMedia> media;
    const HRESULT queried = channel->QueryInterface(IID_INolmMedia, media.Out());
    if (FAILED(queried)) {
        return queried;
    }
    *key = NolmTuningKey();
    int32_t band = 0;
    if (SUCCEEDED(ReadNumber(media.Get(), kChannelBand, band))) {
        key->band = band == 4 || band == 8 || band == 16 ? 1 : band;
    }
    ReadNumber(media.Get(), kChannelRegion, key->region);
    ReadNumber(media.Get(), kChannelColorStandard, key->colorStandard);
    return S_OK;
}

HRESULT NolmDeviceInfo::ApplyChannel(INolmTunerInput* input, IUnknown* channel) {
    if (input == nullptr || channel == nullptr) {
        return E_FAIL;
    }
    NolmRef<INolmTuning> tuning;
    HRESULT result = CoCreateInstance(CLSID_NolmTuning, nullptr, CLSCTX_INPROC_SERVER, IID_INolmTuning, tuning.Out());
    if (FAILED(result)) {
        return result;
    }
    NolmRef<INolmMedia> media;
    result = channel->QueryInterface(IID_INolmMedia, media.Out());
    NolmTuningKey key;
    if (SUCCEEDED(result)) {
        result = GetTuningKey(IID_INolmMedia, media.Get(), &key);
    }
    int32_t values[6] = {key.region, key.colorStandard, key.band, 0, 0, 0};
    const LONG read[3] = {kChannelNumber, kChannelFrequency, kChannelSettingFunc};
    for (size_t i = 0; SUCCEEDED(result) && i < 3; ++i) {
        result = ReadNumber(media.Get(), read[i], values[3 + i]);
    }
    for (LONG index = 0; SUCCEEDED(result) && index < 6; ++index) {
        result = tuning->SetItem(index, IntegerValue(values[index]));
    }
    return SUCCEEDED(result) ? input->SetTuning(tuning.Get()) : result;
}

HRESULT NolmTrellDeviceInfo::Attach(IUnknown* control) {
    if (!m_trell.IsWorking()) {
        return E_FAIL;
    }
    return NolmDeviceInfo::Attach(control);
}

HRESULT NolmTrellDeviceInfo::GetAvailableBand(LONG region, LONG standard, LONG* count, LONG** bands) {
    if (count == nullptr || bands == nullptr) {
        return E_POINTER;
    }
    *bands = nullptr;
    *count = 0;
    if (!m_control) {
        return E_FAIL;
    }
    if (!m_trell.IsWorking()) {
        return E_UNEXPECTED;
    }
    LONG baseCount = 0;
    LONG* base = nullptr;
    if (FAILED(NolmDeviceInfo::GetAvailableBand(region, standard, &baseCount, &base))) {
        return S_OK;
    }
    std::vector<LONG> list;
    std::copy_if(base, base + baseCount, std::back_inserter(list), [](LONG band) { return !IsExternalInput(band); });
    CoTaskMemFree(base);
    list.insert(list.end(), std::begin(kTrellInputs), std::end(kTrellInputs));
    return HandBands(list, count, bands);
}

int32_t NolmTrellDeviceInfo::InputBand() {
    LONG entries = 0;
    NolmBandEntry* table = nullptr;
    if (!m_control || !m_trell.IsWorking() || FAILED(m_control->GetBandTable(0, 0, &entries, &table))) {
        return 0;
    }
    int32_t band = 0;
    for (LONG i = 0; table != nullptr && i < entries; ++i) {
        if (IsExternalInput(table[i].band)) {
            band = table[i].band;
        }
    }
    CoTaskMemFree(table);
    return band;
}

HRESULT NolmTrellDeviceInfo::GetTuningKey(REFIID iid, IUnknown* channel, NolmTuningKey* key) {
    if (channel == nullptr || key == nullptr) {
        return E_POINTER;
    }
    const HRESULT result = NolmDeviceInfo::GetTuningKey(iid, channel, key);
    if (SUCCEEDED(result) && IsExternalInput(key->band)) {
        key->band = InputBand();
    }
    return result;
}

HRESULT NolmTrellDeviceInfo::ApplyChannel(INolmTunerInput* input, IUnknown* channel) {
    if (input == nullptr || channel == nullptr) {
        return E_FAIL;
    }
    NolmRef<INolmMedia> media;
    HRESULT result = channel->QueryInterface(IID_INolmMedia, media.Out());
    NolmRef<INolmMedia> copy;
    if (SUCCEEDED(result)) {
        result = media->Clone(IID_INolmMedia, copy.Out());
    }
    NolmTuningKey key;
    if (SUCCEEDED(result)) {
        result = GetTuningKey(IID_INolmMedia, copy.Get(), &key);
    }
    if (SUCCEEDED(result)) {
        result = copy->PutProperty(kChannelBand, IntegerValue(key.band));
    }
    if (SUCCEEDED(result)) {
        result = NolmDeviceInfo::ApplyChannel(input, copy.Get());
    }
    int32_t band = 0;
    if (FAILED(result) || FAILED(ReadNumber(media.Get(), kChannelBand, band))) {
        return result;
    }
    for (int32_t line = 0; line < 3; ++line) {
        if (band == kTrellInputs[line]) {
            return m_trell.SetEncoderLineIn(0, line);
        }
    }
    return S_OK;
}

} // namespace Velmora::NolmDevices
