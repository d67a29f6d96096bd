// The extended stream converter: the load pass over the side files, the data of an entry, and the
// stream cursor of stream mode.
#include "NolmExtendedStreamConverter.h"

#include "NolmVideoCapsuleModule.h"

#include "Nolm/NolmCapsuleLibraries.h"

#include "COM/TaskMemory.h"

#include <cstring>
#include <new>

namespace Velmora::NolmVideoCapsule {
namespace {

// Turns the side files named in a media bag into entry bags that hold a record's position, times,
// index type and values. SetConverterSource collects the files in m_slots; OpenConverter opens
// them, makes one list per index type and then either runs LoadPass or sets up a SideStream. In
// index mode LoadPass appends entries, a refresh continues where it ended, and GetData returns to
// the file for a payload. In stream mode a SideStream with its own reader moves a cursor over a
// single file. The manager and the source must be set before opening, and CloseConverter drops the
// source again.
constexpr LONG kSideFileIds[] = {515, 516, 518};
constexpr LONG kStreamMode = 4;

// The index type of a record type; 0 for a type without a stream.
int32_t MaskOf(uint16_t recordType) {
    for (uint16_t slot = 0; slot <= 12; ++slot) {
        const SideStreamSlot& row = SideStreamSlotOf(slot);
        if (row.recordType != 0 && row.recordType == recordType) {
            return static_cast<int32_t>(row.indexMask);
        }
    }
    return 0;
}

HRESULT Put(INolmMedia* bag, LONG id, VARTYPE type, int64_t value) {
    VARIANT v{};
    v.vt = type;
    if (type == VT_I8) {
        v.llVal = value;
    } else {
        v.lVal = static_cast<int32_t>(value);
    }
    return bag->PutProperty(id, v);
}

// The entry bag of a record, in the order of its properties; the first failure ends the filling.
HRESULT FillEntry(INolmMedia* bag, const SideRecord& record, int32_t mask) {
    // Goes through int32_t so that the low 32 bits are read as a signed number: 0xFFFFFFFF is
    // stored as -1.
    const auto u32 = [](uint64_t value) { return static_cast<int64_t>(static_cast<int32_t>(value)); };
    HRESULT hr = S_OK;
    // Once hr holds a failure the later calls do nothing, so the sequence needs no check between
    // its lines and the first error code survives.
    const auto put = [&](LONG id, VARTYPE type, int64_t value) {
        if (SUCCEEDED(hr)) {
            hr = Put(bag, id, type, value);
        }
    };
    put(kEntryPosition, VT_I8, static_cast<int64_t>(record.position));
    put(kEntryTime, VT_I8, record.time);
    // A record of type 8 brings a second time in values[0]; for the others the value time equals
    // the record time.
    put(kEntryValueTime, VT_I8, record.type == 8 ? static_cast<int64_t>(record.values[0]) : record.time);
    put(kEntryBulk, VT_I4, SideRecord::IsBulk(record.type) ? 1 : 0);
    put(kEntryIndexType, VT_I4, mask);
    switch (record.type) {
    case 3:
        put(144, VT_I4, u32(record.values[0]));
        break;
    case 5:
        put(134, VT_I4, u32(record.values[0]));
        break;
    case 4:
        put(18006, VT_I8, static_cast<int64_t>(record.values[0]));
        put(18007, VT_I4, u32(record.values[1]));
        break;
    case 12:
        for (LONG i = 0; i < 3; ++i) {
            put(163 + i, VT_I4, u32(record.values[i]));
        }
        break;
    default:
        break;
    }
    return hr;
}

// Reads a whole number of either width into 64 bits. A property of another type gives E_INVALIDARG
// with value set to 0, and VariantClear frees what it held, a string for example. If the bag
// refuses the read, value stays as it was.
HRESULT GetLong(INolmMedia* bag, LONG id, int64_t& value) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = bag->GetProperty(id, &v);
    if (FAILED(hr)) {
        return hr;
    }
    value = v.vt == VT_I8 ? v.llVal : (v.vt == VT_I4 ? v.lVal : 0);
    const bool number = v.vt == VT_I8 || v.vt == VT_I4;
    VariantClear(&v);
    return number ? S_OK : E_INVALIDARG;
}

} // namespace

// One side file in stream mode: the reader for the records and a second handle that probes record
// times for the time search.
class SideStream {
public:
    explicit SideStream(INolmCsManager* manager) : m_manager(manager) {}

    // Opens the path twice, so that probing a time does not move the reading cursor. A success
    // code other than S_OK becomes E_FAIL, because the caller tests with FAILED. The reader's
    // position right after opening is kept as the place of entry 0.
    HRESULT Open(const std::u16string& path) {
        if (HRESULT hr = m_reader.Open(path.c_str()); hr != S_OK) {
            return FAILED(hr) ? hr : E_FAIL;
        }
        if (HRESULT hr = m_probe.Open(path.c_str(), io_file::MODE_READ); hr != S_OK) {
            return FAILED(hr) ? hr : E_FAIL;
        }
        m_start = m_reader.Position();
        std::map<uint16_t, SideStreamSlot> rows;
        for (const CTypeDirectoryEntry& definition : m_reader.Definitions()) {
            const SideStreamSlot& row = SideStreamSlotOf(definition.m_kind);
            if (row.recordType != 0) {
                rows.emplace(row.recordType, row);
            }
        }
        // Only a file of one stream can be walked by arithmetic on its record length.
        m_working = rows.size() == 1;
        if (m_working) {
            m_row = rows.begin()->second;
        }
        // A file with no stream or with several still opens; Next, Previous and the seeks then
        // answer E_NOTIMPL.
        return S_OK;
    }

    HRESULT Next(INolmMedia** entry) {
        if (!m_working) {
            return E_NOTIMPL;
        }
        if (entry == nullptr) {
            return E_POINTER;
        }
        *entry = nullptr;
        SideRecord record;
        if (const HRESULT hr = m_reader.ReadRecord(record); FAILED(hr)) {
            return hr;
        }
        // bag gives up its reference when the method ends, so the AddRef below provides the one
        // the caller has to release.
        NolmRef<INolmMedia> bag;
        if (const HRESULT hr = MakeBag(m_manager, bag); FAILED(hr)) {
            return hr;
        }
        if (const HRESULT hr = FillEntry(bag.Get(), record, MaskOf(record.type)); FAILED(hr)) {
            return hr;
        }
        *entry = bag.Get();
        (*entry)->AddRef();
        return S_OK;
    }
    // After an entry was returned the cursor stands behind it, so the entry before lies two record
    // lengths back. With m_start 100 and records of 20 bytes, entry 2 leaves the cursor at 160;
    // going back to 120 and calling Next returns entry 1 and leaves the cursor at 140. With fewer
    // than two records behind the cursor the answer is E_FAIL and the cursor stays.
    HRESULT Previous(INolmMedia** entry) {
        if (!m_working) {
            return E_NOTIMPL;
        }
        const uint64_t at = m_reader.Position();
        const uint64_t back = 2 * uint64_t{m_row.recordLength};
        if (at < m_start || at - m_start < back) {
            return E_FAIL;
        }
        if (FAILED(m_reader.SetPosition(at - back))) {
            return E_FAIL;
        }
        return Next(entry);
    }
    // Computes the place from the number and requires the whole record to lie inside the file.
    // With m_start 100, length 20 and size 160, entry 2 at 140 is accepted and entry 3 at 160
    // gives E_FAIL. Next then returns the entry sought.
    HRESULT SeekEntry(LONG number) {
        if (!m_working) {
            return E_NOTIMPL;
        }
        if (number < 0) {
            return E_INVALIDARG;
        }
        const uint64_t length = m_row.recordLength;
        const uint64_t at = m_start + static_cast<uint64_t>(number) * length;
        const uint64_t size = m_probe.Size();
        // size < length comes first because the unsigned size - length would otherwise wrap to a
        // huge limit.
        if (size < length || at > size - length) {
            return E_FAIL;
        }
        return m_reader.SetPosition(at);
    }
    // Makes a first guess from the row's searchStep and leaves the exact place to Search. With
    // searchStep 600 and 20-byte records there are 30 records a second, so a time of 25000000 (in
    // 100-ns units) counts 2 whole seconds and the guess lies 59 records behind m_start. Under one
    // second it falls one record before m_start, which Search corrects.
    HRESULT SeekTime(int64_t time) {
        if (!m_working) {
            return E_NOTIMPL;
        }
        if (time < 0) {
            return E_INVALIDARG;
        }
        if (time == 0) {
            return m_reader.SetPosition(m_start);
        }
        const int64_t length = m_row.recordLength;
        const int64_t perSecond = static_cast<int64_t>(m_row.searchStep) / length;
        const int64_t seconds = time / 10000000;
        return Search(time, static_cast<int64_t>(m_start) + (perSecond * seconds - 1) * length);
    }

private:
    // Reads the 64-bit time at byte 12 of the record that begins at `at`, through the probe
    // handle. A change of the handle's flags across the read is what marks it as failed.
    bool TimeAt(int64_t at, int64_t& time) {
        const DWORD before = m_probe.Flags();
        uint64_t value = 0;
        if (FAILED(m_probe.Seek(at + 12))) {
            return false;
        }
        m_probe.Get64(value);
        time = static_cast<int64_t>(value);
        return m_probe.Flags() == before;
    }
    // Finds the last record whose time is not above the target, provided times do not fall along
    // the file. A record that is too late sends the guess back 8 records; from one that is early
    // enough, single steps go forward until the next is too late. With times 0, 10, 20, 30 and 40,
    // target 25 and a guess on 40, the step back is clamped to the first record and the walk ends
    // on 20.
    HRESULT Search(int64_t target, int64_t guess) {
        const int64_t length = m_row.recordLength;
        const int64_t start = static_cast<int64_t>(m_start);
        const int64_t last = static_cast<int64_t>(m_probe.Size()) - length;
        if (last < start) {
            return m_reader.SetPosition(static_cast<uint64_t>(start));
        }
        for (;;) {
            guess = std::min(std::max(guess, start), last);
            int64_t time = 0;
            if (!TimeAt(guess, time)) {
                return E_FAIL;
            }
            if (time > target) {
                // Even the first record is later than the target, so it is taken. Without this
                // exit the clamp would bring the guess back here endlessly.
                if (guess == start) {
                    break;
                }
                guess -= 8 * length;
                continue;
            }
            while (guess < last) {
                int64_t next = 0;
                if (!TimeAt(guess + length, next)) {
                    return E_FAIL;
                }
                // Equal times move on, so among records with the target time the last one is
                // chosen.
                if (next > target) {
                    break;
                }
                guess += length;
            }
            break;
        }
        return m_reader.SetPosition(static_cast<uint64_t>(guess));
    }

    INolmCsManager* m_manager;
    side_file_reader m_reader;
    io_file m_probe;
    uint64_t m_start = 0;
    bool m_working = false;
    SideStreamSlot m_row;
};

CNolmExtendedStreamConverter::CNolmExtendedStreamConverter(IUnknown* outer)
    : CUnknown(u"NolmExtendedStreamConverter", outer) {
    LockModule(true);
}

CNolmExtendedStreamConverter::~CNolmExtendedStreamConverter() {
    CloseConverter();
    LockModule(false);
}

CUnknown* CNolmExtendedStreamConverter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CNolmExtendedStreamConverter(outer);
    if (made == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return made;
}

HRESULT CNolmExtendedStreamConverter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmExtendedStream) {
        return GetInterface(static_cast<INolmExtendedStream*>(this), object);
    }
    if (iid == IID_INolmConverter) {
        return GetInterface(static_cast<INolmConverter*>(this), object);
    }
    if (iid == IID_INolmExtendedStream2) {
        return GetInterface(static_cast<INolmExtendedStream2*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// A manager that lacks the interface clears the one set earlier; a null argument leaves that one
// in place.
HRESULT CNolmExtendedStreamConverter::SetConverterCsManager(REFIID, IUnknown* manager) {
    if (manager == nullptr) {
        return E_POINTER;
    }
    INolmCsManager* queried = nullptr;
    const HRESULT hr = manager->QueryInterface(IID_INolmCsManager, reinterpret_cast<void**>(&queried));
    if (queried != nullptr) {
        queried->Release();
    }
    m_manager = SUCCEEDED(hr) ? queried : nullptr;
    return hr;
}

// Adds one slot per id, even when the bag names no file for it: such a slot keeps present false
// and a null reader, so later code must test present before using reader. Nothing is opened here.
HRESULT CNolmExtendedStreamConverter::SetConverterSource(REFIID, INolmMedia* source) {
    if (source == nullptr) {
        return E_POINTER;
    }
    if (m_source) {
        if (const HRESULT hr = CloseConverter(); FAILED(hr)) {
            return hr;
        }
    }
    for (LONG id : kSideFileIds) {
        Slot slot;
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(source->GetProperty(id, &value)) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
            slot.present = true;
            slot.path = value.bstrVal;
            slot.reader = std::make_unique<side_file_reader>();
        }
        VariantClear(&value);
        m_slots.push_back(std::move(slot));
    }
    m_source = NolmRef<INolmMedia>::Share(source);
    return S_OK;
}

// m_typeList doubles as the mark of an open converter. The work sits in a lambda so that its
// failures all pass the one CloseConverter below. That call also drops the slots, so
// SetConverterSource must come before another try.
HRESULT CNolmExtendedStreamConverter::OpenConverter(LONG option) {
    if (m_typeList || m_manager == nullptr) {
        return E_UNEXPECTED; // open already, or nothing to make the lists with
    }
    const HRESULT hr = [&]() -> HRESULT {
        if (const HRESULT made = MakeList(m_manager, m_typeList); FAILED(made)) {
            return made;
        }
        for (Slot& slot : m_slots) {
            if (!slot.present) {
                continue;
            }
            if (const HRESULT opened = slot.reader->Open(slot.path.c_str()); opened != S_OK) {
                return FAILED(opened) ? opened : E_FAIL;
            }
            slot.resume = slot.reader->Position();
            for (const CTypeDirectoryEntry& definition : slot.reader->Definitions()) {
                const SideStreamSlot& row = SideStreamSlotOf(definition.m_kind);
                const auto mask = static_cast<int32_t>(row.indexMask);
                // Definitions that share an index type share its list as well; one without a
                // record type has no stream and gets no list.
                if (row.recordType == 0 || slot.lists.count(mask) != 0) {
                    continue;
                }
                NolmRef<INolmMediaList> list;
                if (const HRESULT made = MakeList(m_manager, list); FAILED(made)) {
                    return made;
                }
                slot.lists.emplace(mask, list);
            }
        }
        // The type list gets one bag per list, in the order of the files and, inside a file, by
        // rising mask, since std::map keeps its keys sorted.
        for (Slot& slot : m_slots) {
            for (const auto& [mask, list] : slot.lists) {
                NolmRef<INolmMedia> type;
                HRESULT added = MakeBag(m_manager, type);
                if (SUCCEEDED(added)) {
                    added = Put(type.Get(), kEntryIndexType, VT_I4, mask);
                }
                if (SUCCEEDED(added)) {
                    added = m_typeList->Add(IID_INolmMedia, type.Get());
                }
                if (FAILED(added)) {
                    m_typeList->Clear();
                    return added;
                }
            }
        }
        // Option 3 has the bit clear and loads the lists at once. Option 4 or 5 goes on to stream
        // mode, where the lists made above stay empty until a refresh.
        if ((option & kStreamMode) == 0) {
            return LoadPass();
        }
        const Slot* only = nullptr;
        int present = 0;
        for (const Slot& slot : m_slots) {
            if (slot.present) {
                ++present;
                only = &slot;
            }
        }
        if (present != 1) {
            return E_FAIL;
        }
        auto stream = std::make_unique<SideStream>(m_manager);
        if (const HRESULT opened = stream->Open(only->path); FAILED(opened)) {
            return opened;
        }
        m_stream = std::move(stream);
        return S_OK;
    }();
    if (FAILED(hr)) {
        CloseConverter();
    }
    return hr;
}

HRESULT CNolmExtendedStreamConverter::CloseConverter() {
    m_source.Reset();
    m_slots.clear();
    m_typeList.Reset();
    m_stream.reset();
    return S_OK;
}

// Reads each present file from its resume point until a record cannot be read, which ends that
// file's pass without counting as an error. Without a present file E_UNEXPECTED remains, so
// opening a source that names no side files fails in index mode.
HRESULT CNolmExtendedStreamConverter::LoadPass() {
    HRESULT result = E_UNEXPECTED;
    for (Slot& slot : m_slots) {
        if (!slot.present) {
            continue;
        }
        NolmRef<INolmMedia> scratch;
        if (const HRESULT hr = MakeBag(m_manager, scratch); FAILED(hr)) {
            return hr;
        }
        if (FAILED(slot.reader->SetPosition(slot.resume))) {
            return E_FAIL;
        }
        SideRecord record;
        // The list of the last record's type (records of one type come in runs).
        uint16_t lastType = 0;
        int32_t mask = 0;
        INolmMediaList* list = nullptr;
        while (SUCCEEDED(slot.reader->ReadRecordIndex(record))) {
            // One scratch bag serves the whole file. Without clearing, an entry could carry
            // properties of an earlier record, such as 163 to 165 from type 12.
            if (const HRESULT hr = scratch->ClearProperties(); FAILED(hr)) {
                return hr;
            }
            // The list is looked up again when the type changes. A null list also forces the
            // lookup, which covers the first record and types that have no list.
            if (record.type != lastType || list == nullptr) {
                lastType = record.type;
                mask = record.known ? MaskOf(record.type) : 0;
                const auto found = slot.lists.find(mask);
                list = mask != 0 && found != slot.lists.end() ? found->second.Get() : nullptr;
            }
            if (list == nullptr) {
                continue;
            }
            HRESULT hr = FillEntry(scratch.Get(), record, mask);
            if (SUCCEEDED(hr)) {
                hr = list->Add(IID_INolmMedia, scratch.Get());
            }
            if (FAILED(hr)) {
                return hr;
            }
        }
        slot.resume = slot.reader->Position();
        result = S_OK;
    }
    return result;
}

HRESULT CNolmExtendedStreamConverter::RefreshIndexAndData() {
    return m_typeList ? LoadPass() : E_UNEXPECTED;
}

// If two files have the same index type, the first in slot order answers.
CNolmExtendedStreamConverter::Slot* CNolmExtendedStreamConverter::SlotOf(int32_t mask) {
    for (Slot& slot : m_slots) {
        if (slot.lists.count(mask) != 0) {
            return &slot;
        }
    }
    return nullptr;
}

HRESULT CNolmExtendedStreamConverter::GetIndexList(REFIID iid, void** list) {
    if (list == nullptr) {
        return E_POINTER;
    }
    *list = nullptr;
    return m_typeList ? m_typeList->QueryInterface(iid, list) : E_UNEXPECTED;
}

// `type` can be a bag from the type list or an entry, since both carry kEntryIndexType. The query
// for typeIid just tests that the object supports that interface; the number is read from `type`
// itself.
HRESULT CNolmExtendedStreamConverter::GetItemIndexList(REFIID typeIid, INolmMedia* type, REFIID listIid,
                                                       void** list) {
    if (list == nullptr || type == nullptr) {
        return E_POINTER;
    }
    *list = nullptr;
    NolmRef<IUnknown> asked;
    if (const HRESULT hr = type->QueryInterface(typeIid, asked.Out()); FAILED(hr)) {
        return hr;
    }
    int64_t mask = 0;
    if (const HRESULT hr = GetLong(type, kEntryIndexType, mask); FAILED(hr)) {
        return hr;
    }
    Slot* slot = SlotOf(static_cast<int32_t>(mask));
    return slot != nullptr ? slot->lists[static_cast<int32_t>(mask)]->QueryInterface(listIid, list) : E_FAIL;
}

// The block comes from CoTaskMemAlloc and belongs to the caller. kDataPictureFormat gives the same
// header whatever object is passed. kDataPayload reads the record again at the position stored in
// the entry, because the entries carry no payload themselves.
HRESULT CNolmExtendedStreamConverter::GetData(REFIID iid, IUnknown* type, LONG property, LONG* size, BYTE** data) {
    if (type == nullptr || size == nullptr || data == nullptr) {
        return E_POINTER;
    }
    *data = nullptr;
    *size = 0;
    if (property == kDataPictureFormat) {
        // The pictures of the bulk records: 80 x 60 pixels of 24 bits.
        auto* block = static_cast<BYTE*>(CoTaskMemAlloc(40));
        if (block == nullptr) {
            return E_OUTOFMEMORY;
        }
        WriteDibHeader(block, 80, 60, 14400);
        *data = block;
        *size = 40;
        return S_OK;
    }
    if (property != kDataPayload) {
        return E_INVALIDARG;
    }
    if (iid != IID_INolmMedia) {
        return E_NOINTERFACE;
    }
    NolmRef<INolmMedia> entry;
    if (const HRESULT hr = type->QueryInterface(iid, entry.Out()); FAILED(hr)) {
        return hr;
    }
    int64_t mask = 0;
    int64_t position = 0;
    if (HRESULT hr = GetLong(entry.Get(), kEntryIndexType, mask); FAILED(hr) ||
        FAILED(hr = GetLong(entry.Get(), kEntryPosition, position))) {
        return hr;
    }
    Slot* slot = SlotOf(static_cast<int32_t>(mask));
    if (slot == nullptr || position < 0) {
        return E_FAIL;
    }
    side_file_reader& reader = *slot->reader;
    const uint64_t back = reader.Position();
    SideRecord record;
    HRESULT hr = reader.SetPosition(static_cast<uint64_t>(position));
    if (SUCCEEDED(hr)) {
        hr = reader.ReadRecord(record);
    }
    // The load pass goes on where it stopped, not behind the record read here.
    reader.SetPosition(back);
    if (FAILED(hr)) {
        return hr;
    }
    if (!SideRecord::IsBulk(record.type)) {
        return E_FAIL; // a record of values has no payload
    }
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(record.payload.size()));
    // An empty payload may come with a null block and is answered with size 0, so null means lack
    // of memory only when bytes were wanted.
    if (block == nullptr && !record.payload.empty()) {
        return E_OUTOFMEMORY;
    }
    if (!record.payload.empty()) {
        std::memcpy(block, record.payload.data(), record.payload.size());
    }
    *data = block;
    *size = static_cast<LONG>(record.payload.size());
    return hr;
}

// The stream exists only after opening in stream mode; without it this and the other cursor calls
// answer E_UNEXPECTED.
HRESULT CNolmExtendedStreamConverter::NextEntry(LONG, LONG, INolmMedia** entry) {
    if (entry == nullptr) {
        return E_POINTER;
    }
    return m_stream ? m_stream->Next(entry) : E_UNEXPECTED;
}

HRESULT CNolmExtendedStreamConverter::PreviousEntry(LONG, LONG, INolmMedia** entry) {
    if (entry == nullptr) {
        return E_POINTER;
    }
    return m_stream ? m_stream->Previous(entry) : E_UNEXPECTED;
}

HRESULT CNolmExtendedStreamConverter::SeekTime(LONG, int64_t time) {
    return m_stream ? m_stream->SeekTime(time) : E_UNEXPECTED;
}

HRESULT CNolmExtendedStreamConverter::SeekEntry(LONG, LONG number, LONG) {
    return m_stream ? m_stream->SeekEntry(number) : E_UNEXPECTED;
}

} // namespace Velmora::NolmVideoCapsule
