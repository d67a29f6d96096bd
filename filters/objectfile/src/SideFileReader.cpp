// The side-file reader.
#include "objectfile/SideFileReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Velmora {

namespace {

// Reads a file made of GUID-tagged head sections followed by records, while a writer may still be
// appending to it. Open runs ReadHead, which parses the sections up to the data object and leaves
// m_at at the first record. Each successful Read then decodes the record at m_at and moves m_at
// past it, taking its bytes through one shared buffer filled by Bytes. The slot table is separate
// constant data, reached by index through SideStreamSlotOf.
constexpr SideStreamSlot kSlots[] = {
    {},
    {1, 14420, 3622, 1},
    {9, 14420, 1000, 2},
    {10, 14420, 1000, 4},
    {},
    {11, 14420, 0, 2048},
    {3, 24, 10, 128},
    {5, 24, 10, 256},
    {8, 28, 1000, 16},
    {},
    {4, 32, 64, 1024},
    {},
    {12, 32, 10, 512},
};

// The bytes of a known non-bulk record type's values; -1 for a type the reader does not know.
int TypedValueBytes(uint16_t type) {
    switch (type) {
    case 3:
    case 5:
        return 4;
    case 8:
        return 8;
    case 4:
    case 12:
        return 12;
    default:
        return SideRecord::IsBulk(type) ? 0 : -1;
    }
}

} // namespace

// The table has 13 entries, so slots 0 to 12 index it directly; 13 and above get the empty entry 0
// instead of a failure.
const SideStreamSlot& SideStreamSlotOf(uint16_t slot) {
    return slot < std::size(kSlots) ? kSlots[slot] : kSlots[0];
}

HRESULT side_file_reader::Open(const char16_t* path) {
    if (path == nullptr) {
        return E_INVALIDARG;
    }
    // Opening the same path again after a good head does nothing, so the record position is not
    // rewound either.
    if (m_file.IsOpen() && m_headRead && m_path == path) {
        return S_OK;
    }
    Close();
    m_path = path;
    const HRESULT hr = m_file.Open(path, io_file::MODE_READ);
    if (hr != S_OK) {
        // A success code other than S_OK, such as S_FALSE, is turned into a failure here, so a
        // caller testing FAILED does not go on without a head.
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    // A head that did not parse is read again by the next Open.
    const HRESULT head = ReadHead();
    m_headRead = head == S_OK;
    return head;
}

void side_file_reader::Close() {
    m_properties.Clear();
    m_definitions = CTypeDirectory{};
    m_recordHeader = CRecordDataObject{};
    m_header = CFileHeaderObject{};
    // All bits set stands for "not found", since 0 is a possible section position.
    m_headerPosition = m_propertyPosition = m_definitionPosition = m_recordHeaderPosition = ~uint64_t{0};
    m_headRead = false;
    m_size = 0;
    m_at = 0;
    m_afterPicture = false;
    m_bufferStart = 0;
    // A count of 0 is enough to forget the old file's bytes; the vector keeps its storage for the
    // next file.
    m_buffered = 0;
    m_file.Close();
}

// Called with the file just behind a section's GUID. It peeks at the 64-bit size and seeks back,
// because the section's own Read takes that field again.
HRESULT side_file_reader::CheckSectionSize() {
    const uint64_t at = m_file.Tell();
    uint64_t size = 0;
    m_file.Get64(size);
    if (m_file.Flags() != 0 || FAILED(m_file.Seek(static_cast<int64_t>(at)))) {
        return E_FAIL;
    }
    // The size counts from the GUID, 16 bytes back. For a section at 28 in a file of 112 bytes, at
    // is 44 and the size may be at most 84.
    const uint64_t start = at - 16;
    const uint64_t fileSize = m_file.Size();
    return size >= CPropertyList::kEmptySize && start <= fileSize && size <= fileSize - start ? S_OK : E_UNEXPECTED;
}

HRESULT side_file_reader::ReadHead() {
    m_headerPosition = m_file.Tell();
    GUID guid{};
    m_file.GetGuid(guid);
    if ((m_file.Flags() & io_file::FLAG_READ_FAILED) != 0) {
        return E_FAIL;
    }
    if (guid != GUID_ObjectFileHeader) {
        return E_UNEXPECTED;
    }
    if (!m_header.Read(m_file)) {
        // A header of another size is another format.
        return m_file.Flags() != 0 ? E_FAIL : E_UNEXPECTED;
    }
    // Property list and type directory may come in either order or be absent; the data object ends
    // the loop, and another GUID fails it.
    for (;;) {
        const uint64_t at = m_file.Tell();
        m_file.GetGuid(guid);
        if (m_file.Flags() != 0) {
            return E_FAIL;
        }
        bool read = false;
        if (guid == GUID_ObjectFilePropertyList) {
            if (const HRESULT hr = CheckSectionSize(); hr != S_OK) {
                return hr;
            }
            m_propertyPosition = at;
            read = m_properties.Read(m_file, true);
        } else if (guid == GUID_ObjectFileTypeDirectory) {
            if (const HRESULT hr = CheckSectionSize(); hr != S_OK) {
                return hr;
            }
            m_definitionPosition = at;
            read = m_definitions.Read(m_file);
        } else if (guid == GUID_ObjectFileData) {
            m_recordHeaderPosition = at;
            if (!m_recordHeader.Read(m_file)) {
                return E_FAIL;
            }
            m_at = m_file.Tell();
            return S_OK;
        } else {
            return E_UNEXPECTED;
        }
        if (!read) {
            // Without a read flag the section broke its own sizes.
            return m_file.Flags() != 0 ? E_FAIL : E_UNEXPECTED;
        }
    }
}

namespace {

uint64_t LittleEndian(const uint8_t* bytes, int width) {
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t value = 0;
        // Copying the bytes avoids an unaligned access; the bytes above width stay zero. 54 38 00
        // 00 (hex) with width 4 gives 0x3854, or 14420.
        std::memcpy(&value, bytes, static_cast<size_t>(width));
        return value;
    }
    uint64_t value = 0;
    for (int i = width; i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace

// The position is not checked here. It has to be the start of a record, such as a position Read
// returned, because the next Read decodes a head there.
HRESULT side_file_reader::SetPosition(uint64_t at) {
    if (!m_file.IsOpen()) {
        return E_FAIL;
    }
    m_at = at;
    return S_OK;
}

// Returns at least length bytes from at, or null. On a miss it reads up to fetch bytes ahead. The
// pointer holds only until the next call, which may refill or reallocate the buffer.
const uint8_t* side_file_reader::Bytes(uint64_t at, uint32_t length, uint32_t fetch) {
    // With 500 bytes buffered from 1000, a request for 20 at 1490 finds only 10 left and refills
    // from 1490.
    if (at >= m_bufferStart && at - m_bufferStart <= m_buffered && length <= m_buffered - (at - m_bufferStart)) {
        return m_buffer.data() + (at - m_bufferStart);
    }
    const uint32_t wanted = std::max(length, fetch);
    if (m_buffer.size() < wanted) {
        m_buffer.resize(wanted);
    }
    // Cleared before the read, so that after a failure the overwritten buffer is not taken for the
    // old range.
    m_buffered = 0;
    DWORD got = 0;
    if (FAILED(m_file.ReadAt(at, m_buffer.data(), wanted, got))) {
        return nullptr;
    }
    m_bufferStart = at;
    m_buffered = got;
    m_size = std::max(m_size, at + got);
    // Near the end of the file a read shorter than the fetch is normal; only missing bytes of the
    // requested length count as failure.
    return got >= length ? m_buffer.data() : nullptr;
}

HRESULT side_file_reader::Read(SideRecord& record, bool withPayload) {
    // Field by field: a record reused across reads keeps its payload's storage.
    record.type = 0;
    record.time = 0;
    record.length = 0;
    record.position = 0;
    record.known = false;
    record.values[0] = record.values[1] = record.values[2] = 0;
    record.payload.clear();
    if (!m_file.IsOpen() || (m_file.Flags() & io_file::FLAG_READ_FAILED) != 0) {
        return E_FAIL;
    }
    const uint64_t at = m_at;
    // Records of values are fetched many at a time; behind a stepped-over picture only the next few
    // heads are wanted, not the pictures that follow them.
    const uint8_t* head = Bytes(at, SideRecord::kHeadSize, m_afterPicture ? 512 : 65536);
    if (head == nullptr) {
        return E_FAIL;
    }
    // The head is decoded into locals now, because the later Bytes calls can invalidate its
    // pointer.
    const auto length = static_cast<uint32_t>(LittleEndian(head + 4, 4));
    const auto type = static_cast<uint16_t>(LittleEndian(head + 8, 2));
    const int64_t time = static_cast<int64_t>(LittleEndian(head + 12, 8));
    const int valueBytes = TypedValueBytes(type);
    // A type 4 record needs its head plus 12 bytes; an unknown type needs just the head and is
    // stepped over by its length.
    const uint32_t shortest = SideRecord::kHeadSize + static_cast<uint32_t>(valueBytes < 0 ? 0 : valueBytes);
    const uint32_t longest = SideRecord::IsBulk(type) ? SideRecord::kBulkLength : SideRecord::kTypedLength;
    // The size is asked again only when what is known of the file does not hold the record (the
    // writer appends behind it).
    if (length > m_size - at) {
        m_size = std::max(m_size, m_file.Size());
    }
    // A damaged length, or a record the writer has not finished yet, ends the run here.
    if (length < shortest || length > longest || length > m_size - at) {
        return E_FAIL;
    }
    if (SideRecord::IsBulk(type) && withPayload) {
        const uint32_t bytes = length - SideRecord::kHeadSize;
        const uint8_t* payload = bytes == 0 ? head : Bytes(at + SideRecord::kHeadSize, bytes, bytes);
        if (payload == nullptr) {
            return E_FAIL;
        }
        record.payload.assign(payload, payload + bytes);
    } else if (valueBytes > 0) {
        // Type 4 a u64 and a u32, type 8 a u64, the others u32s.
        const uint8_t* values = Bytes(at + SideRecord::kHeadSize, static_cast<uint32_t>(valueBytes), 65536);
        if (values == nullptr) {
            return E_FAIL;
        }
        if (type == 4) {
            record.values[0] = LittleEndian(values, 8);
            record.values[1] = LittleEndian(values + 8, 4);
        } else if (type == 8) {
            record.values[0] = LittleEndian(values, 8);
        } else {
            for (int i = 0; i < valueBytes / 4; ++i) {
                record.values[i] = LittleEndian(values + 4 * i, 4);
            }
        }
    }
    record.type = type;
    record.time = time;
    record.length = length;
    record.position = at;
    record.known = valueBytes >= 0;
    // Moved only on success, so a Read that met an unfinished record can be repeated at the same
    // place. Using the length also skips bytes behind the known values.
    m_at = at + length;
    m_afterPicture = SideRecord::IsBulk(type) && !withPayload;
    return S_OK;
}

HRESULT side_file_reader::GetProperty(uint32_t id, VARIANT* value) const {
    if (value == nullptr) {
        return E_POINTER;
    }
    for (const CPropertyList::Entry& entry : m_properties.Entries()) {
        if (entry.id == id) {
            // VariantCopy clears its destination first, so an uninitialised one must be made
            // empty. Old contents are not released, and the caller has to clear the copy.
            VariantInit(value);
            return VariantCopy(value, &entry.value);
        }
    }
    return E_FAIL;
}

HRESULT side_file_reader::ReReadProperty(uint32_t id) {
    // The file position is put back whether or not the value could be read again.
    const uint64_t at = m_file.Tell();
    const bool read = m_properties.ReRead(m_file, id);
    m_file.Seek(static_cast<int64_t>(at));
    return read ? S_OK : E_FAIL;
}

} // namespace Velmora
