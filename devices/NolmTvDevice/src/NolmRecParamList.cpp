// The recording-parameter store.
#include "NolmRecParamList.h"

#include "os/Registry.h"

#include <cstring>

namespace Velmora::NolmDevices {
namespace {

constexpr char16_t kCountValue[] = u"RecParamCount";
constexpr char16_t kEntryKey[] = u"RecParam";
constexpr LONG kFrameRate = 402;
// Holds the bit pattern of a double in a REG_QWORD, not a whole number: 25.0 is stored as
// 0x4039000000000000. It is therefore handled apart from the table below.
constexpr char16_t kFrameRateValue[] = u"FrameRate";

// The DWORD values of a set and their property ids, in the record graph's order.
struct NumberValue {
    const char16_t* name;
    LONG id;
};
// Reading and writing both walk this table, so a new DWORD parameter needs one row. The names are
// the stored value names; changing one leaves values already saved under the old name unread.
constexpr NumberValue kNumbers[] = {
    {u"Format", 107},          {u"MPEG2Profile", 120},      {u"MPEG2Level", 121},
    {u"Bitrate", 142},         {u"ClosedCaption", 122},     {u"Codec", 109},
    {u"VideoBitRateMode", 118}, {u"VideoBitRate", 116},     {u"MaximumVideoBitRate", 117},
    {u"AudioCodec", 108},      {u"AudioBitRateMode", 112},  {u"MaximumAudioBitRate", 111},
    {u"AudioBitRate", 110},    {u"NrAudioChannels", 130},   {u"AudioEncodingMode", 115},
    {u"BitsPerSample", 113},   {u"SamplingFrequency", 114}, {u"AspectRatio", 125},
    {u"Width", 123},           {u"Height", 124},
};

bool IsInteger(VARTYPE type) {
    return type == VT_I1 || type == VT_UI1 || type == VT_I2 || type == VT_UI2 || type == VT_I4 || type == VT_UI4 ||
           type == VT_I8 || type == VT_UI8 || type == VT_INT || type == VT_UINT || type == VT_BOOL;
}

// The low 32 bits of an integer VARIANT.
uint32_t LowBits(const VARIANT& value) {
    switch (value.vt) {
    case VT_I1:
        return static_cast<uint32_t>(static_cast<int32_t>(value.cVal));
    case VT_UI1:
        return value.bVal;
    case VT_I2:
    case VT_BOOL:
        return static_cast<uint32_t>(static_cast<int32_t>(value.iVal));
    case VT_UI2:
        return value.uiVal;
    case VT_I8:
    case VT_UI8:
        return static_cast<uint32_t>(value.ullVal);
    default:
        return value.ulVal;
    }
}

// A frame rate as the double the value holds: a real as it is, an integer as its number.
bool FrameRateOf(const VARIANT& value, double& rate) {
    if (value.vt == VT_R8) {
        rate = value.dblVal;
    } else if (value.vt == VT_R4) {
        rate = value.fltVal;
    } else if (IsInteger(value.vt)) {
        rate = static_cast<double>(static_cast<int32_t>(LowBits(value)));
    } else {
        return false;
    }
    return true;
}

} // namespace

// Copies what is stored into `media`. A value that is absent or has the wrong type or size is
// passed over, leaving that property as it was, so S_OK does not mean that anything was found.
HRESULT NolmRecParamKey::ReadValues(INolmMedia* media) {
    if (!m_key.IsOpen() || media == nullptr) {
        return E_FAIL;
    }
    for (const NumberValue& number : kNumbers) {
        uint32_t data = 0;
        DWORD kind = 0;
        // Set anew in each round, because QueryValue gets its address and the check below relies
        // on the size it reports.
        DWORD size = sizeof(data);
        if (m_key.QueryValue(number.name, &kind, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
            kind == Os::REG_DWORD && size == sizeof(data)) {
            VARIANT value;
            VariantInit(&value);
            // Handed over as a signed VT_I4 with the same 32 bits, so a stored 0xFFFFFFFF arrives
            // as -1.
            value.vt = VT_I4;
            value.lVal = static_cast<int32_t>(data);
            media->PutProperty(number.id, value);
        }
    }
    double rate = 0;
    DWORD kind = 0;
    DWORD size = sizeof(rate);
    if (m_key.QueryValue(kFrameRateValue, &kind, reinterpret_cast<BYTE*>(&rate), &size) == ERROR_SUCCESS &&
        kind == Os::REG_QWORD && size == sizeof(rate)) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R8;
        value.dblVal = rate;
        media->PutProperty(kFrameRate, value);
    }
    return S_OK;
}

// Stops at the first registry write that fails; values written before it stay in the key, as there
// is no rollback.
HRESULT NolmRecParamKey::WriteValues(INolmMedia* media) {
    if (!m_key.IsOpen() || media == nullptr) {
        return E_FAIL;
    }
    VARIANT value;
    VariantInit(&value);
    for (const NumberValue& number : kNumbers) {
        // A property that is missing or not an integer is skipped rather than treated as an error,
        // and whatever the key already holds under that name remains.
        if (FAILED(media->GetProperty(number.id, &value)) || !IsInteger(value.vt)) {
            VariantClear(&value);
            continue;
        }
        // The number is taken out before VariantClear, which empties the variant for the next
        // round.
        const uint32_t data = LowBits(value);
        VariantClear(&value);
        if (m_key.SetValue(number.name, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) !=
            ERROR_SUCCESS) {
            return E_FAIL;
        }
    }
    double rate = 0;
    const bool answered = SUCCEEDED(media->GetProperty(kFrameRate, &value)) && FrameRateOf(value, rate);
    VariantClear(&value);
    if (answered &&
        m_key.SetValue(kFrameRateValue, Os::REG_QWORD, reinterpret_cast<const BYTE*>(&rate), sizeof(rate)) !=
            ERROR_SUCCESS) {
        return E_FAIL;
    }
    return S_OK;
}

// Index 3 gives the device path followed by \RecParam3. The digits are plain ASCII, so widening
// them one by one is enough.
std::u16string NolmRecParamList::EntryPath(LONG index) const {
    std::u16string number;
    for (const char c : std::to_string(index)) {
        number.push_back(static_cast<char16_t>(c));
    }
    return m_path + u"\\" + kEntryKey + number;
}

HRESULT NolmRecParamList::Load(const std::u16string& path) {
    // Has to be set before the loop, since EntryPath builds each entry's key path from it.
    m_path = path;
    Clear();
    if (FAILED(m_deviceKey.Open(path))) {
        return E_FAIL;
    }
    uint32_t count = 0;
    DWORD kind = 0;
    DWORD size = sizeof(count);
    if (m_deviceKey.QueryValue(kCountValue, &kind, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
        kind != Os::REG_DWORD || size != sizeof(count)) {
        // A missing or malformed count is taken as no entries, and the load still succeeds. With a
        // count of 2, the keys RecParam0 and RecParam1 are visited.
        count = 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<NolmRecParamKey>();
        if (SUCCEEDED(entry->Create(EntryPath(static_cast<LONG>(i))))) {
            m_entries.push_back(std::move(entry));
        }
    }
    return S_OK;
}

HRESULT NolmRecParamList::WriteEntry(LONG index, INolmMedia* media) {
    if (!m_deviceKey.IsOpen()) {
        return E_FAIL;
    }
    // An index equal to the count is allowed and means append. With two entries, 0 and 1 rewrite,
    // 2 adds a third, and 3 is refused, so the numbering gets no gaps.
    if (index < 0 || index > EntryCount()) {
        return E_INVALIDARG;
    }
    if (index < EntryCount()) {
        return m_entries[static_cast<size_t>(index)]->WriteValues(media);
    }
    auto entry = std::make_unique<NolmRecParamKey>();
    HRESULT hr = entry->Create(EntryPath(index));
    if (SUCCEEDED(hr)) {
        hr = entry->WriteValues(media);
    }
    // A new entry joins the list and the stored count only after its values are written; on
    // failure here both keep their former state.
    if (FAILED(hr)) {
        return hr;
    }
    m_entries.push_back(std::move(entry));
    const uint32_t count = static_cast<uint32_t>(m_entries.size());
    return m_deviceKey.SetValue(kCountValue, Os::REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count)) ==
                   ERROR_SUCCESS
               ? S_OK
               : E_FAIL;
}

HRESULT NolmRecParamList::ReadEntry(LONG index, INolmMedia* media) {
    // Reading has no append case, so an index equal to the count fails here, with E_FAIL rather
    // than the E_INVALIDARG of WriteEntry.
    if (index < 0 || index >= EntryCount()) {
        return E_FAIL;
    }
    return m_entries[static_cast<size_t>(index)]->ReadValues(media);
}

} // namespace Velmora::NolmDevices
