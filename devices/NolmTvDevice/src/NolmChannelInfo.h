// NolmChannelInfo: one channel of a tuner as an item of the platform: 24 properties (its identifier,
// tuning values, name, picture values and flags), and their copy into and out of a channel entry of
// the channel database.
#pragma once

#include "CChXmlCtrl.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <array>
#include <string>

namespace Velmora::NolmDevices {

// {ECB568CA-5F5C-4845-81A0-1E15DF5F4E58}
constexpr CLSID CLSID_NolmChannelInfo{0xECB568CA, 0x5F5C, 0x4845, {0x81, 0xA0, 0x1E, 0x15, 0xDF, 0x5F, 0x4E, 0x58}};

// The channel properties, in the order a channel is copied property by property.
constexpr size_t kChannelPropertyCount = 24;
extern const std::array<LONG, kChannelPropertyCount> kChannelPropertyIds;
constexpr LONG kChannelIdProperty = 11148;
constexpr LONG kChannelNameProperty = 234;
constexpr LONG kChannelNameTypeProperty = 11165;
constexpr LONG kChannelClockAdjustProperty = 11167;

class NolmChannelInfo final : public NolmUnknown<INolmItem> {
public:
    NolmChannelInfo() : NolmMulti(IID_INolmItem) {}

    // The property as VT_I4, or a VT_BSTR copy for the identifier and the two names (the VARIANT is
    // overwritten, not cleared); E_FAIL for another id.
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    HRESULT GetAllProperties(LONG* count, LONG** ids, VARIANT** values) override;
    // The three texts take a copy of a VT_BSTR (another type is E_INVALIDARG); 11167 the low 16 bits
    // sign-extended (VT_BOOL true is -1); the others the 32-bit integer. E_FAIL for another id.
    HRESULT PutProperty(LONG id, VARIANT value) override;
    HRESULT GetParentItem(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    // A bag of the platform core with the 24 properties, queried for `iid`.
    HRESULT CreateItemDescriptor(REFIID iid, void** media) override;

private:
    std::array<std::u16string, kChannelPropertyCount> m_texts;
    std::array<int32_t, kChannelPropertyCount> m_numbers{};
};

// A VT_BSTR copy of `text` (its string null when memory runs out), and a VT_I4.
VARIANT TextValue(const std::u16string& text);
VARIANT IntegerValue(int32_t number);

// A new channel, its INolmItem (null when memory runs out).
NolmRef<INolmItem> MakeChannelInfo();

// The 24 properties of an item (INolmItem, else INolmMedia); one it does not answer stays VT_EMPTY.
// The caller clears the values.
void ReadChannelProperties(IUnknown* source, std::array<VARIANT, kChannelPropertyCount>& values);

// The entry's values as the channel's properties (identifier in lower case, names from the ANSI code
// page; ch_type dropped).
void PutChannelRecord(INolmItem* channel, const ChannelRecord& record);

// The channel's properties as an entry: an identifier that does not parse is the all-zero GUID; a name
// over 255 bytes in the ANSI code page is cut at a character; ch_type 0.
ChannelRecord ChannelRecordOf(INolmItem* channel);

} // namespace Velmora::NolmDevices
