// The channel list of a tuner: its channel file found through the registry and the device index
// file, its channels as items, their edits and the commit.
#include "NolmChannelList.h"

#include "NolmChannelInfo.h"
#include "NolmDeviceKeyList.h"
#include "NolmRegKey.h"

#include "NolmShared/ModuleServices.h"

#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"
#include "os/Win32Registry.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace Velmora::NolmDevices {
namespace {

// A platform value holds at most 260 characters with its terminator.
constexpr size_t kPlatformValueChars = 260;
// The board identifier's room in the ANSI code page (the entry's field, its end apart).
constexpr size_t kBoardIdRoom = 511;
// The filter's -2 that asks for a channel list.
constexpr int32_t kChannelListFilterKind = 1312;

// A string value of the platform key in the machine hive, with its terminator and within its room.
bool ReadPlatformValue(const char16_t* name, std::u16string& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPlatformKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    char16_t buffer[kPlatformValueChars] = {};
    DWORD kind = 0;
    // The size goes in as the buffer's room in bytes, 520 here, and comes back as the bytes read,
    // terminator included.
    DWORD size = sizeof(buffer);
    const LONG read = RegQueryValueExW(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // The registry does not guarantee a terminator or an even byte count, so both are checked. The
    // two-character value "ab" comes back as 6 bytes: 6 / 2 - 1 = 2, so buffer[2] must be the null
    // and two characters are kept. A value of just a terminator passes as an empty text.
    if (read != ERROR_SUCCESS || (kind != Os::REG_SZ && kind != Os::REG_EXPAND_SZ) || size < sizeof(char16_t) ||
        size % sizeof(char16_t) != 0 || buffer[size / sizeof(char16_t) - 1] != u'\0') {
        return false;
    }
    text.assign(buffer, size / sizeof(char16_t) - 1);
    return true;
}

// Reads bstrVal without looking at the type, so callers must first know that the value is a
// VT_BSTR.
std::u16string BstrText(const VARIANT& value) {
    return value.bstrVal != nullptr ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal)) : std::u16string();
}

// The identifier (11148) of an edit's item: E_INVALIDARG when it is missing, no text or empty.
HRESULT EditIdentifierOf(IUnknown* object, std::u16string& id) {
    NolmRef<INolmItem> item;
    if (object == nullptr || FAILED(object->QueryInterface(IID_INolmItem, item.Out()))) {
        return E_INVALIDARG;
    }
    VARIANT value;
    VariantInit(&value);
    const HRESULT read = item->GetProperty(kChannelIdProperty, &value);
    const bool text = SUCCEEDED(read) && value.vt == VT_BSTR;
    id = text ? BstrText(value) : std::u16string();
    VariantClear(&value);
    return id.empty() ? E_INVALIDARG : S_OK;
}

// Two identifiers that both parse are compared as GUIDs, so the case of their letters does not
// matter. If either does not parse, the texts must be equal character for character.
bool SameChannelIdentifier(const std::u16string& stored, const std::u16string& given) {
    GUID storedId{};
    GUID givenId{};
    if (ParseChannelGuid(stored, storedId) && ParseChannelGuid(given, givenId)) {
        return storedId == givenId;
    }
    return stored == given;
}

std::u16string ListWide(const char* narrow) {
    std::u16string text;
    Os::AnsiToUtf16(narrow, text);
    return text;
}

// The device identifier in the ANSI code page, within the board entry's room.
bool AnsiBoardIdOf(const std::u16string& deviceId, std::string& narrow) {
    return Os::Utf16ToAnsi(deviceId, narrow) && narrow.size() <= kBoardIdRoom;
}

} // namespace

// Finds the board in the index file, or adds it, and leaves its folder name in m_boardFolder. The
// index must already exist and load. boardId must be at most 511 bytes, which AnsiBoardIdOf checks
// for the caller, because it is copied with its terminator into a 512-byte field.
HRESULT NolmChannelList::RegisterBoardDirectory(const std::string& boardId) {
    if (boardId.empty()) {
        return NOLM_E_NO_CHANNEL_INFO;
    }
    const std::u16string indexPath = m_informationFolder + m_indexFileName;
    CChXmlCtrl index;
    HRESULT result = index.Load(indexPath.c_str());
    LONG count = 0;
    if (SUCCEEDED(result)) {
        result = index.GetChannelCount(&count);
    }
    if (FAILED(result)) {
        return result;
    }
    // The index is copied board by board during the search. If the board is found the copy is
    // dropped and the file stays untouched; otherwise the copy already holds the earlier boards in
    // their order, ready for the new one.
    CChXmlCtrl rewritten;
    for (LONG i = 0; i < count; ++i) {
        BoardRecord board;
        index.GetBoard(i, &board);
        // The whole identifier: one that begins like another board's is a board of its own.
        if (boardId == board.boardId) {
            m_boardFolder = ListWide(board.directory);
            return S_OK;
        }
        rewritten.AddBoard(&board);
    }
    BoardRecord added;
    std::memcpy(added.boardId, boardId.c_str(), boardId.size() + 1);
    // The folder number is the count of boards already listed plus one: with two boards in the
    // index the new one gets "device3\". The trailing backslash matters, since the file name is
    // appended directly to the folder.
    std::snprintf(added.directory, sizeof(added.directory), "device%d\\", static_cast<int>(count + 1));
    rewritten.SetVersion("1.0");
    rewritten.AddBoard(&added);
    result = rewritten.Save(indexPath.c_str());
    if (FAILED(result)) {
        return result;
    }
    m_boardFolder = ListWide(added.directory);
    // A folder left by an earlier index is taken as it is, and so is a channel file in it.
    std::error_code error;
    const std::filesystem::path folder(ChdbDiskPath(m_informationFolder + m_boardFolder));
    std::filesystem::create_directories(folder, error);
    // Tests for the folder itself, because create_directories also returns false when the folder
    // was there before.
    if (!std::filesystem::is_directory(folder, error)) {
        return E_FAIL;
    }
    const std::filesystem::path file(ChdbDiskPath(m_informationFolder + m_boardFolder + m_channelFileName));
    // The channel file of the information folder serves as the starting content. It is copied only
    // when the board has none, so that channels committed earlier are not overwritten.
    if (!std::filesystem::exists(file, error)) {
        std::filesystem::copy_file(ChdbDiskPath(m_informationFolder + m_channelFileName), file, error);
    }
    return S_OK;
}

// Rebuilds the entries from a channel file. With a path set through PutProperty the file is read
// directly; without one the registry values name the folder and files, the board is looked up by
// device identifier, and the mode picks the master file or the board's own. The path found is kept
// in m_path, so a repeated call reads the same file without another lookup.
HRESULT NolmChannelList::Initialize() {
    m_entries.clear();
    if (m_path.empty()) {
        if (!ReadPlatformValue(u"ChannelInformationPath", m_informationFolder) ||
            !ReadPlatformValue(u"DeviceID", m_indexFileName) ||
            !ReadPlatformValue(u"MasterChannelInfo", m_masterFileName) ||
            !ReadPlatformValue(u"ChannelInfo", m_channelFileName)) {
            return NOLM_E_NO_CHANNEL_INFO;
        }
        std::string boardId;
        // The board is registered for the master list too, so the device identifier must be set in
        // either mode.
        if (!AnsiBoardIdOf(m_deviceId, boardId) || FAILED(RegisterBoardDirectory(boardId))) {
            return NOLM_E_NO_CHANNEL_INFO;
        }
        if (m_mode == kListMaster) {
            m_path = m_informationFolder + m_masterFileName;
        } else if (m_mode == kListPerDevice) {
            m_path = m_informationFolder + m_boardFolder + m_channelFileName;
        } else {
            return NOLM_E_NO_CHANNEL_INFO;
        }
    }
    CChXmlCtrl document;
    LONG count = 0;
    // Any failure to load or count is reported as the one code for missing channel information.
    if (FAILED(document.Load(m_path.c_str())) || FAILED(document.GetChannelCount(&count))) {
        return NOLM_E_NO_CHANNEL_INFO;
    }
    for (LONG i = 0; i < count; ++i) {
        ChannelRecord record;
        // A damaged entry keeps what was read before the damage; the rest of it is zero.
        document.GetChannel(i, &record);
        NolmRef<INolmItem> channel = MakeChannelInfo();
        if (!channel) {
            return NOLM_E_NO_CHANNEL_INFO;
        }
        // The record's values go into a fresh item that the list then holds, so nothing refers to
        // the document after this loop.
        PutChannelRecord(channel.Get(), record);
        m_entries.push_back(std::move(channel));
    }
    return S_OK;
}

HRESULT NolmChannelList::Uninitialize() {
    m_entries.clear();
    m_snapshot.clear();
    // An empty path makes the next Initialize go through the registry and the device index again.
    m_path.clear();
    m_deviceId.clear();
    m_mode = 0;
    return S_OK;
}

HRESULT NolmChannelList::GetProperty(LONG id, VARIANT* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    std::memset(static_cast<void*>(value), 0, sizeof(*value));
    if (id == kListModeProperty) {
        value->vt = VT_I4;
        value->lVal = m_mode;
        return S_OK;
    }
    if (id != kListPathProperty && id != kListDeviceProperty) {
        return E_FAIL;
    }
    // The type is set only after the allocation succeeded, so a failure returns the zeroed value,
    // which is VT_EMPTY.
    value->bstrVal = SysAllocString((id == kListPathProperty ? m_path : m_deviceId).c_str());
    if (value->bstrVal == nullptr) {
        return E_OUTOFMEMORY;
    }
    value->vt = VT_BSTR;
    return S_OK;
}

HRESULT NolmChannelList::PutProperty(LONG id, VARIANT value) {
    if (id == kListModeProperty) {
        m_mode = value.lVal;
        return S_OK;
    }
    if (id != kListPathProperty && id != kListDeviceProperty) {
        return E_FAIL;
    }
    // Only a text is read as one.
    if (value.vt != VT_BSTR) {
        return E_INVALIDARG;
    }
    (id == kListPathProperty ? m_path : m_deviceId) = BstrText(value);
    return S_OK;
}

HRESULT NolmChannelList::GetItemCount(LONG* count) {
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    *count = static_cast<LONG>(m_entries.size());
    return S_OK;
}

HRESULT NolmChannelList::GetItemMaxCount(LONG* count) {
    if (count == nullptr) {
        return E_INVALIDARG;
    }
    *count = -1;
    return S_OK;
}

HRESULT NolmChannelList::GetItem(LONG index, REFIID iid, void** item) {
    if (item == nullptr) {
        return E_POINTER;
    }
    *item = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        return E_FAIL;
    }
    return m_entries[static_cast<size_t>(index)]->QueryInterface(iid, item);
}

// The list answers for itself: when the filter asks for a channel list of this list's mode, the
// caller gets an interface of this same object and no new container is made.
HRESULT NolmChannelList::FindItem(REFIID filterIid, INolmMedia* filter, LONG, REFIID iid, void** container) {
    if (container == nullptr) {
        return E_POINTER;
    }
    *container = nullptr;
    if (filter == nullptr) {
        return E_POINTER;
    }
    // Never read afterwards; the query only makes sure that the filter supports the interface the
    // caller named.
    NolmRef<INolmMedia> media;
    HRESULT result = filter->QueryInterface(filterIid, media.Out());
    if (FAILED(result)) {
        return result;
    }
    VARIANT kind;
    VARIANT mode;
    VariantInit(&kind);
    VariantInit(&mode);
    result = filter->GetProperty(NOLM_PROPERTY_ITEM_FILTER, &kind);
    if (SUCCEEDED(result)) {
        result = filter->GetProperty(NOLM_PROPERTY_ITEM_FILTER_KIND, &mode);
    }
    // The two numbers are compared only when both reads succeeded, and the result is taken before
    // the values are cleared.
    const bool matches = SUCCEEDED(result) && kind.lVal == kChannelListFilterKind && mode.lVal == m_mode;
    VariantClear(&kind);
    VariantClear(&mode);
    if (FAILED(result)) {
        return result;
    }
    return matches ? QueryInterface(iid, container) : E_FAIL;
}

// Returns the position of the first entry with this identifier, or -1. Entries are matched by
// identifier and not by object, so a client may name a channel with a copy of its item.
LONG NolmChannelList::FindEntryByIdentifier(const std::u16string& id) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        VARIANT value;
        VariantInit(&value);
        const bool same = SUCCEEDED(m_entries[i]->GetProperty(kChannelIdProperty, &value)) && value.vt == VT_BSTR &&
                          SameChannelIdentifier(BstrText(value), id);
        VariantClear(&value);
        if (same) {
            return static_cast<LONG>(i);
        }
    }
    return -1;
}

// Removes the items one at a time and stops at the first that has no identifier or is not in the
// list. The removals made before that point stay; an edit begun with BeginEdit can take them back
// through CancelEdit.
HRESULT NolmChannelList::RemoveItems(LONG count, REFIID, IUnknown** items) {
    if (count < 0 || (count > 0 && items == nullptr)) {
        return E_INVALIDARG;
    }
    for (LONG i = 0; i < count; ++i) {
        std::u16string id;
        const HRESULT named = EditIdentifierOf(items[i], id);
        if (FAILED(named)) {
            return named;
        }
        const LONG found = FindEntryByIdentifier(id);
        if (found < 0) {
            return E_FAIL;
        }
        // Positions after the erased entry shift down by one, which is why each item is searched
        // for anew.
        m_entries.erase(m_entries.begin() + found);
    }
    return S_OK;
}

// Places the items before the entry that has the reference's identifier. The reference is required
// and must be found even when count is zero.
HRESULT NolmChannelList::InsertItems(REFIID, IUnknown* reference, LONG count, REFIID, IUnknown** items) {
    if (count < 0 || (count > 0 && items == nullptr)) {
        return E_INVALIDARG;
    }
    std::u16string id;
    const HRESULT named = EditIdentifierOf(reference, id);
    if (FAILED(named)) {
        return named;
    }
    const LONG found = FindEntryByIdentifier(id);
    if (found < 0) {
        return E_FAIL;
    }
    // Every item is taken or none.
    std::vector<NolmRef<INolmItem>> inserted;
    for (LONG i = 0; i < count; ++i) {
        NolmRef<INolmItem> item;
        if (items[i] == nullptr || FAILED(items[i]->QueryInterface(IID_INolmItem, item.Out()))) {
            return E_INVALIDARG;
        }
        inserted.push_back(std::move(item));
    }
    // With the reference at position 2, two new items take positions 2 and 3 and the reference
    // moves to 4. The list holds the caller's own objects here, not copies, so later changes to
    // them show in the list.
    m_entries.insert(m_entries.begin() + found, inserted.begin(), inserted.end());
    return S_OK;
}

// Makes a new channel from the source's properties and appends it to the list. An identifier given
// by the source is kept, a missing or empty one is replaced by a new GUID, and other properties
// the source lacks become an empty text or zero.
HRESULT NolmChannelList::CreateItem(REFIID, IUnknown* source, REFIID iid, void** item) {
    if (item == nullptr) {
        return E_POINTER;
    }
    *item = nullptr;
    if (source == nullptr) {
        return E_FAIL;
    }
    std::array<VARIANT, kChannelPropertyCount> values;
    ReadChannelProperties(source, values);
    HRESULT result = S_OK;
    NolmRef<INolmItem> channel = MakeChannelInfo();
    // Relies on the identifier being the first id in kChannelPropertyIds.
    VARIANT& id = values[0];
    if (!channel) {
        result = E_OUTOFMEMORY;
    } else if (id.vt != VT_EMPTY && id.vt != VT_BSTR) {
        result = E_INVALIDARG;
    } else if (id.vt == VT_EMPTY || SysStringLen(id.bstrVal) == 0) {
        GUID fresh{};
        result = CoCreateGuid(&fresh);
        // An empty identifier may still own an allocated BSTR, so it is released before the new
        // text overwrites it.
        VariantClear(&id);
        id = TextValue(ChannelGuidText(fresh));
    }
    for (size_t i = 0; SUCCEEDED(result) && i < kChannelPropertyCount; ++i) {
        const LONG property = kChannelPropertyIds[i];
        VARIANT& value = values[i];
        // The names need an empty BSTR here, because PutProperty of the channel refuses any other
        // type for a text and the whole creation would fail.
        if (value.vt == VT_EMPTY) {
            value = property == kChannelNameProperty || property == kChannelNameTypeProperty ? TextValue(u"")
                                                                                              : IntegerValue(0);
        }
        result = channel->PutProperty(property, value);
    }
    // Clears the values before the result is examined, so success and failure share one release.
    for (VARIANT& value : values) {
        VariantClear(&value);
    }
    if (FAILED(result)) {
        return result;
    }
    m_entries.push_back(channel);
    return channel->QueryInterface(iid, item);
}

// Copies the channels property by property into new objects. Copying the references alone would
// not do: a client holding an item from GetItem could then change the snapshot along with the
// list.
std::vector<NolmRef<INolmItem>> NolmChannelList::CopyEntries(const std::vector<NolmRef<INolmItem>>& from) {
    std::vector<NolmRef<INolmItem>> copies;
    for (const NolmRef<INolmItem>& entry : from) {
        NolmRef<INolmItem> copy = MakeChannelInfo();
        if (!copy) {
            continue;
        }
        for (const LONG id : kChannelPropertyIds) {
            VARIANT value;
            if (SUCCEEDED(entry->GetProperty(id, &value))) {
                copy->PutProperty(id, value);
            }
            VariantClear(&value);
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

HRESULT NolmChannelList::BeginEdit() {
    // Edits do not nest: a second call keeps the first snapshot, so CancelEdit returns to the
    // state before the outermost BeginEdit.
    if (m_editing) {
        return S_OK;
    }
    m_editing = true;
    m_snapshot = CopyEntries(m_entries);
    return S_OK;
}

HRESULT NolmChannelList::CancelEdit() {
    if (!m_editing) {
        return S_OK;
    }
    // The list gets new objects again, so items a client obtained before the cancel are no longer
    // the ones in the list.
    m_entries = CopyEntries(m_snapshot);
    m_editing = false;
    m_snapshot.clear();
    return S_OK;
}

// Writes the current entries as a complete new channel file, then announces the change. It does
// not ask for a preceding BeginEdit. The document is built in memory first, so an entry that
// cannot be added ends the commit before the file is touched.
HRESULT NolmChannelList::CommitEdit() {
    CChXmlCtrl document;
    std::string boardId;
    Os::Utf16ToAnsi(m_deviceId, boardId);
    // Cuts the identifier to 511 bytes, the same room the index entry gives a board identifier.
    if (boardId.size() > kBoardIdRoom) {
        boardId.resize(kBoardIdRoom);
    }
    document.SetVersion("1.0");
    document.SetBoardId(boardId.c_str());
    for (const NolmRef<INolmItem>& entry : m_entries) {
        const ChannelRecord record = ChannelRecordOf(entry.Get());
        const HRESULT added = document.AddChannel(&record);
        if (FAILED(added)) {
            return added;
        }
    }
    // A list read from a given path never learnt its board's folder: nothing to write to.
    if (m_mode != kListPerDevice || m_informationFolder.empty() || m_channelFileName.empty()) {
        return E_FAIL;
    }
    const std::u16string path = m_informationFolder + m_boardFolder + m_channelFileName;
    if (FAILED(document.Save(path.c_str()))) {
        return E_FAIL;
    }
    // PulseEvent wakes only the threads waiting at that moment, while the registry value written
    // next remains for later readers. If the event cannot be created the commit still goes on.
    if (HANDLE changed = CreateGlobalEvent(kChannelDataChangedEvent, TRUE)) {
        PulseEvent(changed);
        CloseHandle(changed);
    }
    NolmRegKey devices;
    const DWORD state = 1;
    // On a failure here the file has already been saved, but m_editing and the snapshot are left
    // as they were. A CancelEdit after BeginEdit then restores the entries in memory and not the
    // file.
    if (FAILED(devices.Create(kTvDeviceKey)) ||
        devices.SetValue(u"ChannelDataState", Os::REG_DWORD, reinterpret_cast<const BYTE*>(&state), sizeof(state)) !=
            ERROR_SUCCESS) {
        return NOLM_E_CHANNEL_STATE;
    }
    m_editing = false;
    m_snapshot.clear();
    return S_OK;
}

} // namespace Velmora::NolmDevices
