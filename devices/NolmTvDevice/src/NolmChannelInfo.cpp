// One channel item and its copy to and from a channel entry.
#include "NolmChannelInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/TaskMemory.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora::NolmDevices {

// Holds one channel as 24 numbered properties and converts it to and from a ChannelRecord. This
// table fixes the order: a property's position here is also its slot in m_texts or m_numbers, in
// the arrays of VARIANTs passed between the functions, and in the table of record fields.
// PutChannelRecord fills a channel from a record, ChannelRecordOf goes the other way through
// ReadChannelProperties, and CreateItemDescriptor copies the properties into a bag of the core
// library. The identifier must stay first, because the channel list reads it from position 0.
const std::array<LONG, kChannelPropertyCount> kChannelPropertyIds = {
    kChannelIdProperty, 11150, 11149, 158, 11147, 11153, 11154, 11152, 11151, kChannelNameProperty,
    kChannelNameTypeProperty, 11155, 11156, 11157, 11158, 11159, 11160, 11161, 11162, 11163, 11164,
    11166, kChannelClockAdjustProperty, 11195};

namespace {

// The entry field of each property, in the same order (the identifier and the names apart).
using NumberField = int32_t ChannelRecord::*;
// Entry i belongs to kChannelPropertyIds[i]: property 158 stands at position 3 in both tables and
// so maps to channel. The null entries at 0, 9 and 10 are the three texts, which must be handled
// before this table is used. A new property needs its place in both tables and a higher
// kChannelPropertyCount.
constexpr std::array<NumberField, kChannelPropertyCount> kChannelNumberFields = {
    nullptr,
    &ChannelRecord::colorStandard,
    &ChannelRecord::band,
    &ChannelRecord::channel,
    &ChannelRecord::frequency,
    &ChannelRecord::audio,
    &ChannelRecord::region,
    &ChannelRecord::settingFunc,
    &ChannelRecord::remoconNum,
    nullptr,
    nullptr,
    &ChannelRecord::brightness,
    &ChannelRecord::contrast,
    &ChannelRecord::hue,
    &ChannelRecord::saturation,
    &ChannelRecord::sharpness,
    &ChannelRecord::gamma,
    &ChannelRecord::colorEnable,
    &ChannelRecord::whiteBalance,
    &ChannelRecord::backlightCompensation,
    &ChannelRecord::gain,
    &ChannelRecord::selectable,
    &ChannelRecord::chronixEnable,
    &ChannelRecord::isCustomization,
};

// Linear search giving the slot shared by the parallel tables, or -1 for an unknown id; callers
// must test for that before they index.
int PropertyIndexOf(LONG id) {
    const auto found = std::find(kChannelPropertyIds.begin(), kChannelPropertyIds.end(), id);
    return found == kChannelPropertyIds.end() ? -1 : static_cast<int>(found - kChannelPropertyIds.begin());
}

// Decides whether a property lives in m_texts or in m_numbers; the slot of the other array stays
// unused.
bool IsTextProperty(LONG id) {
    return id == kChannelIdProperty || id == kChannelNameProperty || id == kChannelNameTypeProperty;
}

// An address inside this plug-in: the core library is found beside it.
void ChannelModuleAnchor() {}

std::u16string InfoWide(const char* narrow) {
    std::u16string text;
    Os::AnsiToUtf16(narrow, text);
    return text;
}

// `text` in the ANSI code page, cut at a character to fit `size` bytes with its end.
void NameToField(std::u16string text, char* field, size_t size) {
    std::string narrow;
    // Drops one UTF-16 unit at a time until the conversion succeeds and leaves a byte for the
    // terminator. With a 256-byte field, 130 characters of two bytes each (260 bytes) shrink to
    // 127 (254 bytes), since 128 would take all 256.
    while (!text.empty() && (!Os::Utf16ToAnsi(text, narrow) || narrow.size() >= size)) {
        text.pop_back();
    }
    // The loop can end on an empty text while narrow still holds the last rejected conversion,
    // which must not reach the field.
    if (text.empty()) {
        narrow.clear();
    }
    std::memcpy(field, narrow.c_str(), narrow.size() + 1);
}

} // namespace

HRESULT NolmChannelInfo::GetProperty(LONG id, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    std::memset(static_cast<void*>(value), 0, sizeof(*value));
    const int index = PropertyIndexOf(id);
    if (index < 0) {
        return E_FAIL;
    }
    *value = IsTextProperty(id) ? TextValue(m_texts[static_cast<size_t>(index)]) : IntegerValue(m_numbers[static_cast<size_t>(index)]);
    // TextValue marks the value VT_BSTR even when its allocation failed; the type is reset so that
    // the caller does not see a string that is not there.
    if (value->vt == VT_BSTR && value->bstrVal == nullptr) {
        value->vt = VT_EMPTY;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Both arrays come from CoTaskMemAlloc and pass to the caller, who clears each VARIANT and then
// frees the two blocks. If the second allocation fails, the first is freed and its pointer nulled.
HRESULT NolmChannelInfo::GetAllProperties(LONG* count, LONG** ids, VARIANT** values) {
    if (count == nullptr || ids == nullptr || values == nullptr) {
        return E_POINTER;
    }
    *ids = static_cast<LONG*>(CoTaskMemAlloc(sizeof(LONG) * kChannelPropertyCount));
    if (*ids == nullptr) {
        return E_OUTOFMEMORY;
    }
    *values = static_cast<VARIANT*>(CoTaskMemAlloc(sizeof(VARIANT) * kChannelPropertyCount));
    if (*values == nullptr) {
        CoTaskMemFree(*ids);
        *ids = nullptr;
        return E_OUTOFMEMORY;
    }
    std::memset(static_cast<void*>(*values), 0, sizeof(VARIANT) * kChannelPropertyCount);
    for (size_t i = 0; i < kChannelPropertyCount; ++i) {
        (*ids)[i] = kChannelPropertyIds[i];
        GetProperty(kChannelPropertyIds[i], &(*values)[i]);
    }
    *count = static_cast<LONG>(kChannelPropertyCount);
    return S_OK;
}

HRESULT NolmChannelInfo::PutProperty(LONG id, VARIANT value) {
    const int index = PropertyIndexOf(id);
    if (index < 0) {
        return E_FAIL;
    }
    const size_t at = static_cast<size_t>(index);
    if (IsTextProperty(id)) {
        // Only a text is read as one: another type's bytes are no string pointer.
        if (value.vt != VT_BSTR) {
            return E_INVALIDARG;
        }
        // The length comes from the BSTR itself, so embedded nulls are kept; a null BSTR is an
        // empty text.
        m_texts[at] = value.bstrVal != nullptr ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal)) : u"";
    } else if (id == kChannelClockAdjustProperty) {
        // For example 0x0000FFFF is stored as -1 and 0x00000001 as 1; the upper half of lVal is
        // ignored.
        m_numbers[at] = static_cast<int16_t>(static_cast<uint16_t>(value.lVal & 0xFFFF));
    } else {
        m_numbers[at] = value.lVal;
    }
    return S_OK;
}

HRESULT NolmChannelInfo::CreateItemDescriptor(REFIID iid, void** media) {
    if (media == nullptr) {
        return E_POINTER;
    }
    *media = nullptr;
    NolmRef<INolmMedia> bag;
    const HRESULT made = CreateObjectFromLibrary(reinterpret_cast<const void*>(&ChannelModuleAnchor), u"Nolm.dll",
                                                 CLSID_NolmMedia, nullptr, 0, IID_INolmMedia, bag.Out());
    if (FAILED(made)) {
        return made;
    }
    for (const LONG id : kChannelPropertyIds) {
        VARIANT value;
        // A property that cannot be read, such as a text when memory runs out, is left out of the
        // bag and the copy goes on.
        if (SUCCEEDED(GetProperty(id, &value))) {
            bag->PutProperty(id, value);
        }
        VariantClear(&value);
    }
    return bag->QueryInterface(iid, media);
}

VARIANT TextValue(const std::u16string& text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // SysAllocString copies up to the first null character; an empty text gives a BSTR of length
    // zero, not a null one.
    value.bstrVal = SysAllocString(text.c_str());
    return value;
}

VARIANT IntegerValue(int32_t number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

NolmRef<INolmItem> MakeChannelInfo() {
    return NolmRef<INolmItem>(new (std::nothrow) NolmChannelInfo());
}

void ReadChannelProperties(IUnknown* source, std::array<VARIANT, kChannelPropertyCount>& values) {
    // All values are initialised before the first return, so callers can clear the whole array
    // whatever the source was.
    for (VARIANT& value : values) {
        VariantInit(&value);
    }
    if (source == nullptr) {
        return;
    }
    NolmRef<INolmItem> item;
    NolmRef<INolmMedia> bag;
    // The bag interface is asked for only when INolmItem is refused, so just one of the two
    // references is set.
    if (FAILED(source->QueryInterface(IID_INolmItem, item.Out())) &&
        FAILED(source->QueryInterface(IID_INolmMedia, bag.Out()))) {
        return;
    }
    for (size_t i = 0; i < kChannelPropertyCount; ++i) {
        const HRESULT read = item ? item->GetProperty(kChannelPropertyIds[i], &values[i])
                                  : bag->GetProperty(kChannelPropertyIds[i], &values[i]);
        // A failed read is turned back into VT_EMPTY, which callers take as a property the source
        // does not have.
        if (FAILED(read)) {
            VariantClear(&values[i]);
            VariantInit(&values[i]);
        }
    }
}

void PutChannelRecord(INolmItem* channel, const ChannelRecord& record) {
    for (size_t i = 0; i < kChannelPropertyCount; ++i) {
        const LONG id = kChannelPropertyIds[i];
        // The three texts are picked out first, so the null member pointers in
        // kChannelNumberFields are never followed.
        VARIANT value = id == kChannelIdProperty     ? TextValue(ChannelGuidText(record.id))
                        : id == kChannelNameProperty ? TextValue(InfoWide(record.caption))
                        : id == kChannelNameTypeProperty ? TextValue(InfoWide(record.captionType))
                                                         : IntegerValue(record.*kChannelNumberFields[i]);
        channel->PutProperty(id, value);
        VariantClear(&value);
    }
}

ChannelRecord ChannelRecordOf(INolmItem* channel) {
    ChannelRecord record;
    std::array<VARIANT, kChannelPropertyCount> values;
    ReadChannelProperties(channel, values);
    for (size_t i = 0; i < kChannelPropertyCount; ++i) {
        const LONG id = kChannelPropertyIds[i];
        const VARIANT& value = values[i];
        const std::u16string text = value.vt == VT_BSTR && value.bstrVal != nullptr
                                        ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal))
                                        : std::u16string();
        if (id == kChannelIdProperty) {
            if (!ParseChannelGuid(text, record.id)) {
                // Discards whatever a failed parse may have left in the identifier.
                record.id = GUID{};
            }
        } else if (id == kChannelNameProperty) {
            NameToField(text, record.caption, sizeof(record.caption));
        } else if (id == kChannelNameTypeProperty) {
            NameToField(text, record.captionType, sizeof(record.captionType));
        } else if (value.vt == VT_I4) {
            record.*kChannelNumberFields[i] = value.lVal;
        }
    }
    for (VARIANT& value : values) {
        VariantClear(&value);
    }
    return record;
}

} // namespace Velmora::NolmDevices
