/*
 * Answers questions about a tuner's properties, regions, bands and ranges from tables in memory,
 * so that the getters need no open device. Refresh fills the tables: it opens the device, lets
 * Fill read it and closes it again, so the getters find nothing before the first refresh. Fill
 * goes from the region codes to the bands of each region, and ProbeBand adds one row for each
 * band. Calls qualified with NolmHalHardware:: ask the device, while the methods of the same names
 * here read the tables. Arrays handed out are task memory that the caller frees.
 */
#include "NolmHardwareCache.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"

#include <algorithm>
#include <set>

namespace Velmora::NolmDevices {
namespace {

// Only its address matters: ProbeBand passes it to CreateObjectFromLibrary.
char g_cacheAnchor;

// A task-memory array of the distinct values, ascending.
HRESULT HandOut(const std::set<LONG>& values, LONG* count, LONG** list) {
    if (count == nullptr || list == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *list = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * std::max<size_t>(values.size(), 1)));
    if (*list == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::copy(values.begin(), values.end(), *list);
    *count = static_cast<LONG>(values.size());
    return S_OK;
}

// Frees a task-memory array of `count` values after the VARIANTs in it.
void FreeValues(LONG count, LONG* ids, VARIANT* values) {
    // The VARIANTs are cleared first because freeing the array alone would leak the strings they
    // own. Either pointer may be null.
    for (LONG i = 0; values != nullptr && i < count; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
}

} // namespace

NolmHardwareCache::~NolmHardwareCache() {
    StopBreaker();
    Empty();
}

void NolmHardwareCache::Empty() {
    // The rows own the contents of their VARIANTs, and clearing the vector alone would not release
    // them.
    for (Property& each : m_properties) {
        VariantClear(&each.value);
    }
    m_properties.clear();
    m_regions.clear();
    m_bands.clear();
}

HRESULT NolmHardwareCache::Refresh(INolmMedia* source, INolmMedia* destination, LONG option, LONG mission) {
    HRESULT hr = NolmHalHardware::Open(source, destination, option, mission);
    if (FAILED(hr)) {
        // The open's own clean-up reached this object's Close, which keeps the tuner.
        NolmHalHardware::Close();
        return hr;
    }
    hr = Fill();
    if (SUCCEEDED(hr)) {
        VARIANT check;
        VariantInit(&check);
        // The refresh counts as successful only if property 11170 was cached as an integer or a
        // string, since GetProperty fails for a missing id and for other types.
        hr = GetProperty(11170, &check);
        VariantClear(&check);
    }
    // Closed whatever the outcome: a failed refresh must not keep the tuner from other clients.
    NolmHalHardware::Close();
    // Other success codes, such as S_FALSE, become S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT NolmHardwareCache::Fill() {
    Empty();
    LONG count = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    HRESULT hr = NolmHalHardware::GetAllProperties(&count, &ids, &values);
    if (FAILED(hr)) {
        return hr;
    }
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        Property entry;
        entry.id = ids[i];
        VariantInit(&entry.value);
        // A deep copy, because the device's array is freed below. The copy passes to m_properties
        // with the row and is released by Empty.
        hr = VariantCopy(&entry.value, &values[i]);
        if (SUCCEEDED(hr)) {
            m_properties.push_back(entry);
        }
    }
    // Runs before the result is tested, so that a failed copy does not leak the arrays.
    FreeValues(count, ids, values);
    if (FAILED(hr)) {
        return hr;
    }

    LONG* codes = nullptr;
    hr = NolmHalHardware::GetAvailableRegionCode(&count, &codes);
    // A device that reports no region at all fails the refresh.
    if (SUCCEEDED(hr) && count <= 0) {
        hr = E_FAIL;
    }
    for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        const auto& table = RegionTable();
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const NolmRegionEntry& row) { return row.ID == codes[i]; });
        // Codes without a row in the region table are dropped silently, since their colour
        // standard, needed to ask for bands, is unknown.
        if (entry != table.end()) {
            m_regions.push_back({codes[i], entry->ColorStandard});
        }
    }
    CoTaskMemFree(codes);
    if (FAILED(hr)) {
        return hr;
    }

    for (size_t r = 0; SUCCEEDED(hr) && r < m_regions.size(); ++r) {
        const Region region = m_regions[r];
        LONG* bands = nullptr;
        hr = NolmHalHardware::GetAvailableBand(region.region, region.standard, &count, &bands);
        for (LONG i = 0; SUCCEEDED(hr) && bands != nullptr && i < count; ++i) {
            // The first band that cannot be probed ends both loops and fails the whole refresh.
            hr = ProbeBand(region, bands[i]);
        }
        CoTaskMemFree(bands);
    }
    if (FAILED(hr)) {
        return hr;
    }

    // The audio mode lists are thrown away; only the success of the two calls counts towards the
    // refresh.
    LONG* modes = nullptr;
    hr = GetAvailableInputAudioMode(&count, &modes);
    CoTaskMemFree(modes);
    if (FAILED(hr)) {
        return hr;
    }
    // Reset because the old array is already freed: a call that failed without setting the pointer
    // would otherwise lead to a second free.
    modes = nullptr;
    hr = GetAvailableOutputAudioMode(&count, &modes);
    CoTaskMemFree(modes);
    return hr;
}

// Describes the band to the device as a media object with three integer properties, then asks for
// its ranges and functions. The row is stored only when every step succeeded, so m_bands holds no
// half-filled rows.
HRESULT NolmHardwareCache::ProbeBand(const Region& region, LONG band) {
    NolmRef<INolmMedia> media;
    HRESULT hr =
        CreateObjectFromLibrary(&g_cacheAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia, media.Out());
    const std::pair<LONG, LONG> key[] = {{kChannelRegion, region.region},
                                         {kChannelColorStandard, region.standard},
                                         {kChannelBand, band}};
    for (const auto& [id, number] : key) {
        if (SUCCEEDED(hr)) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = number;
            hr = media->PutProperty(id, value);
        }
    }
    Band entry{region.region, region.standard, band};
    if (SUCCEEDED(hr)) {
        hr = NolmHalHardware::GetAvailableChannelInfo(IID_INolmMedia, media.Get(), &entry.minChannel, &entry.maxChannel);
    }
    if (SUCCEEDED(hr)) {
        hr = NolmHalHardware::GetAvailableFrequencyInfo(IID_INolmMedia, media.Get(), &entry.minFrequency,
                                                        &entry.maxFrequency, &entry.step);
    }
    if (SUCCEEDED(hr)) {
        hr = NolmHalHardware::GetAvailableTunerFunction(IID_INolmMedia, media.Get(), &entry.function);
    }
    if (SUCCEEDED(hr)) {
        m_bands.push_back(entry);
    }
    return hr;
}

HRESULT NolmHardwareCache::GetProperty(LONG id, VARIANT* value) const {
    if (value == nullptr) {
        return E_POINTER;
    }
    const auto found = std::find_if(m_properties.begin(), m_properties.end(),
                                    [&](const Property& each) { return each.id == id; });
    if (found == m_properties.end()) {
        return NOLM_E_NOT_OFFERED;
    }
    if (found->value.vt != VT_I4 && found->value.vt != VT_BSTR) {
        return E_INVALIDARG;
    }
    // Initialised, not cleared, because the caller's VARIANT may hold garbage, and VariantCopy
    // clears its destination before writing. The caller clears the result.
    VariantInit(value);
    return VariantCopy(value, &found->value);
}

HRESULT NolmHardwareCache::GetAllProperties(LONG* count, LONG** ids, VARIANT** values) const {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    const size_t n = std::max<size_t>(m_properties.size(), 1);
    *ids = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * n));
    *values = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * n));
    if (*ids == nullptr || *values == nullptr) {
        CoTaskMemFree(*ids);
        CoTaskMemFree(*values);
        *ids = nullptr;
        *values = nullptr;
        return E_OUTOFMEMORY;
    }
    // All n elements are made empty first, so that FreeValues can clear the whole array even when
    // copying stops halfway.
    for (size_t i = 0; i < n; ++i) {
        VariantInit(&(*values)[i]);
    }
    for (size_t i = 0; i < m_properties.size(); ++i) {
        (*ids)[i] = m_properties[i].id;
        if (FAILED(VariantCopy(&(*values)[i], &m_properties[i].value))) {
            FreeValues(static_cast<LONG>(n), *ids, *values);
            *ids = nullptr;
            *values = nullptr;
            return E_UNEXPECTED;
        }
    }
    *count = static_cast<LONG>(m_properties.size());
    return S_OK;
}

// Several rows may share a region; the set reduces them to one code.
HRESULT NolmHardwareCache::GetAvailableRegionCode(LONG* count, LONG** codes) const {
    std::set<LONG> found;
    for (const Region& each : m_regions) {
        found.insert(each.region);
    }
    return HandOut(found, count, codes);
}

HRESULT NolmHardwareCache::GetAvailableColorStandard(LONG region, LONG* count, LONG** standards) const {
    std::set<LONG> found;
    for (const Region& each : m_regions) {
        // Region 0 selects the standards of all regions.
        if (region == 0 || each.region == region) {
            found.insert(each.standard);
        }
    }
    return HandOut(found, count, standards);
}

// The region and standard passed in are ignored: the result is the distinct bands of all regions.
HRESULT NolmHardwareCache::GetAvailableBand(LONG, LONG, LONG* count, LONG** bands) const {
    std::set<LONG> found;
    for (const Band& each : m_bands) {
        found.insert(each.band);
    }
    return HandOut(found, count, bands);
}

// Finds the first row for the channel's band, and for its region too if sameRegion is set. With
// rows of region 1, band 4 and region 2, band 4, a channel of region 2, band 4 gets the second row
// with sameRegion and the first without. The pointer refers into m_bands and holds only until the
// next Fill or Empty.
HRESULT NolmHardwareCache::FindBand(REFIID iid, IUnknown* channel, bool sameRegion, const Band** found) const {
    if (m_bands.empty()) {
        return E_FAIL;
    }
    if (channel == nullptr) {
        return E_POINTER;
    }
    NolmRef<INolmMedia> media;
    const HRESULT hr = channel->QueryInterface(iid, media.Out());
    if (FAILED(hr)) {
        return hr;
    }
    LONG key[3] = {0, 0, 0};
    const LONG ids[] = {kChannelRegion, kChannelColorStandard, kChannelBand};
    for (size_t i = 0; i < 3; ++i) {
        VARIANT value;
        VariantInit(&value);
        // A property that is missing or not a VT_I4 leaves its key at 0.
        if (SUCCEEDED(media->GetProperty(ids[i], &value)) && value.vt == VT_I4) {
            key[i] = value.lVal;
        }
        VariantClear(&value);
    }
    const auto entry = std::find_if(m_bands.begin(), m_bands.end(), [&](const Band& each) {
        return each.band == key[2] && (!sameRegion || each.region == key[0]);
    });
    if (entry == m_bands.end()) {
        return E_INVALIDARG;
    }
    *found = &*entry;
    return S_OK;
}

HRESULT NolmHardwareCache::GetAvailableTunerFunction(REFIID iid, IUnknown* channel, LONG* function) const {
    if (function == nullptr) {
        return E_POINTER;
    }
    const Band* entry = nullptr;
    // Matches by band alone, so the function comes from the first region that has the band.
    const HRESULT hr = FindBand(iid, channel, false, &entry);
    if (SUCCEEDED(hr)) {
        *function = entry->function;
    }
    return hr;
}

HRESULT NolmHardwareCache::GetAvailableChannelInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum) const {
    if (minimum == nullptr || maximum == nullptr) {
        return E_POINTER;
    }
    const Band* entry = nullptr;
    // The range is looked up with the region as well as the band. On failure the outputs stay
    // untouched.
    const HRESULT hr = FindBand(iid, channel, true, &entry);
    if (SUCCEEDED(hr)) {
        *minimum = entry->minChannel;
        *maximum = entry->maxChannel;
    }
    return hr;
}

HRESULT NolmHardwareCache::GetAvailableFrequencyInfo(REFIID iid, IUnknown* channel, LONG* minimum, LONG* maximum,
                                                     LONG* step) const {
    if (minimum == nullptr || maximum == nullptr || step == nullptr) {
        return E_POINTER;
    }
    const Band* entry = nullptr;
    const HRESULT hr = FindBand(iid, channel, true, &entry);
    if (SUCCEEDED(hr)) {
        *minimum = entry->minFrequency;
        *maximum = entry->maxFrequency;
        *step = entry->step;
    }
    return hr;
}

} // namespace Velmora::NolmDevices
