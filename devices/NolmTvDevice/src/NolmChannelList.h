// NolmChannelList: the ordered channels of one tuner. Mode 1 reads the master channel file, mode 2
// the tuner board's own channel file (its folder found in, or added to, the device index file; the
// template copied there when the board has no file yet). Its user reads the channels as a container,
// edits them, and commits them back to the board's file, which tells the user's other processes
// (the change event) and marks the channel data set up ("ChannelDataState" 1).
#pragma once

#include "CChXmlCtrl.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// {972DC467-5756-4BC5-8B5F-9F950AC09FDD}
constexpr CLSID CLSID_NolmChannelList{0x972DC467, 0x5756, 0x4BC5, {0x8B, 0x5F, 0x9F, 0x95, 0x0A, 0xC0, 0x9F, 0xDD}};
// {713184DC-AF59-4516-B91A-AB3E06B11885}
constexpr IID IID_INolmChannelList{0x713184DC, 0xAF59, 0x4516, {0xB9, 0x1A, 0xAB, 0x3E, 0x06, 0xB1, 0x18, 0x85}};

// The channel information cannot be located, read or turned into channels.
constexpr HRESULT NOLM_E_NO_CHANNEL_INFO = static_cast<HRESULT>(0x80044400u);
// "ChannelDataState" could not be written (the channel file was).
constexpr HRESULT NOLM_E_CHANNEL_STATE = static_cast<HRESULT>(0x80043410u);

// The channel data changed (manual reset, pulsed by every commit).
inline constexpr char16_t kChannelDataChangedEvent[] = u"Global\\08260DF0-02AA-4025-8DFB-C35C9152F82D";
// The platform's key (its settings in the machine hive), below the hive roots.
inline constexpr char16_t kPlatformKey[] = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm";

class INolmChannelList : public IUnknown {
public:
    // Reads the channels (from property 500 when set, else through the registry): S_OK or
    // NOLM_E_NO_CHANNEL_INFO.
    virtual HRESULT Initialize() = 0;
    // Releases the channels and the snapshot; path, identifier and mode emptied.
    virtual HRESULT Uninitialize() = 0;

protected:
    ~INolmChannelList() = default;
};

// List properties.
constexpr LONG kListPathProperty = 500;
constexpr LONG kListModeProperty = 11146;
constexpr LONG kListDeviceProperty = 11148;
constexpr LONG kListMaster = 1;
constexpr LONG kListPerDevice = 2;

class NolmChannelList final
    : public NolmMulti<INolmChannelList, INolmItem, INolmContainer, INolmContainerEdit> {
public:
    NolmChannelList()
        : NolmMulti(IID_INolmChannelList, IID_INolmItem, IID_INolmContainer, IID_INolmContainerEdit) {}

    HRESULT Initialize() override;
    HRESULT Uninitialize() override;

    // 500 path, 11146 mode, 11148 device identifier; E_FAIL for another id.
    HRESULT GetProperty(LONG id, VARIANT* value) override;
    HRESULT GetAllProperties(LONG*, LONG**, VARIANT**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT PutProperty(LONG id, VARIANT value) override;
    HRESULT GetParentItem(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }
    HRESULT CreateItemDescriptor(REFIID, void**) override { return NOLM_E_NOT_OFFERED; }

    HRESULT GetItemCount(LONG* count) override;
    HRESULT GetItemMaxCount(LONG* count) override;
    HRESULT GetItem(LONG index, REFIID iid, void** item) override;
    // The list itself when the filter's -2 is 1312 and its 11146 the list's mode, else E_FAIL.
    HRESULT FindItem(REFIID filterIid, INolmMedia* filter, LONG recursive, REFIID iid, void** container) override;

    // The edits find channels by identifier (11148), matched exactly (a GUID in either case); an item
    // whose identifier is missing, empty or no text is E_INVALIDARG.
    HRESULT RemoveItems(LONG count, REFIID iid, IUnknown** items) override;
    HRESULT InsertItems(REFIID referenceIid, IUnknown* reference, LONG count, REFIID iid, IUnknown** items) override;
    HRESULT UnsupportedEdit(void*, void*, void*, void*, void*) override { return NOLM_E_NOT_OFFERED; }
    HRESULT CreateItem(REFIID sourceIid, IUnknown* source, REFIID iid, void** item) override;
    HRESULT BeginEdit() override;
    HRESULT CommitEdit() override;
    HRESULT CancelEdit() override;

private:
    ~NolmChannelList() override = default;
    // The board's folder from the device index file, the board added when it is new.
    HRESULT RegisterBoardDirectory(const std::string& boardId);
    // The channel whose identifier is `id`, or -1.
    LONG FindEntryByIdentifier(const std::u16string& id) const;
    static std::vector<NolmRef<INolmItem>> CopyEntries(const std::vector<NolmRef<INolmItem>>& from);

    std::u16string m_informationFolder;
    std::u16string m_boardFolder;
    std::u16string m_indexFileName;
    std::u16string m_masterFileName;
    std::u16string m_channelFileName;
    std::vector<NolmRef<INolmItem>> m_entries;
    std::vector<NolmRef<INolmItem>> m_snapshot;
    std::u16string m_deviceId;
    LONG m_mode = 0;
    std::u16string m_path;
    bool m_editing = false;
};

} // namespace Velmora::NolmDevices
