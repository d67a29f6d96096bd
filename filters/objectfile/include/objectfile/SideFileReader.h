// The reader of a capsule's side files (.nlfr, .nlbm, .nlix): the head (file header, property and
// stream definition sections, record header), then the fixed-layout records, read also while the
// writer is still appending them.
#pragma once

#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// One row of the stream slot table: the record type of a slot's stream, the length of each of its
// records, the step of the time search and the index-type mask the stream is published under.
struct SideStreamSlot {
    uint16_t recordType = 0;
    uint32_t recordLength = 0;
    uint32_t searchStep = 0;
    uint32_t indexMask = 0;
};

// The row of `slot`; an empty row (record type 0) for the empty slots and any slot above 12.
const SideStreamSlot& SideStreamSlotOf(uint16_t slot);

// One record of a side file as read: the head, the file position of the head, the typed values in
// payload order (types 3, 4, 5, 8, 12) and, for a full read of a bulk record (types 1, 9, 10, 11),
// its payload.
struct SideRecord {
    static constexpr uint32_t kHeadSize = 20;
    static constexpr uint32_t kBulkLength = 14420; // the longest bulk record
    static constexpr uint32_t kTypedLength = 32;   // the longest record of any other type

    uint16_t type = 0;
    int64_t time = 0;
    uint32_t length = 0;
    uint64_t position = 0;
    // False for a record of an unknown type (stepped over by its length).
    bool known = false;
    uint64_t values[3] = {};
    std::vector<uint8_t> payload;

    static bool IsBulk(uint16_t type) { return type == 1 || type == 9 || type == 10 || type == 11; }
};

// Reads one side file. No lock: one caller at a time. After Open the position stands at the first
// record; reads move it forward over whole records only, so a growing file is followed by reading on
// from where the last read stopped. The records are read through a buffer of the reader's own (what
// the writer appends later is fetched when a read needs it), so the position is the reader's, not
// the file handle's.
class side_file_reader {
public:
    side_file_reader() { m_properties.Clear(); }
    side_file_reader(const side_file_reader&) = delete;
    side_file_reader& operator=(const side_file_reader&) = delete;

    // E_INVALIDARG for a null path; S_OK at once when `path` is open already with its head read
    // (a file whose head did not parse is opened and read again). Otherwise opens the file
    // for reading (the open's error as an HRESULT) and reads the head: E_UNEXPECTED for a file that
    // does not begin with the file header, an unknown object, a section whose size is below 28 or
    // reaches past the file, or a text of odd or impossible length; E_FAIL when the file ends before
    // the record header or a read fails.
    HRESULT Open(const char16_t* path);
    void Close();

    // The next record with its payload. E_FAIL, without consuming anything, when fewer than 20 bytes
    // are left, when the length is below 20 (or below its typed values) or above its type's longest
    // record, or when the record is not yet wholly in the file (the writer is in the middle of it);
    // E_FAIL as well on a read error.
    HRESULT ReadRecord(SideRecord& record) { return Read(record, true); }
    // The same, but a bulk record's payload is stepped over and not kept.
    HRESULT ReadRecordIndex(SideRecord& record) { return Read(record, false); }

    // A copy of the first property of `id`; E_FAIL when there is none.
    HRESULT GetProperty(uint32_t id, VARIANT* value) const;
    // A positioned property's value read again in place (the file grows while it is rewritten); the
    // read position is restored. E_FAIL when there is no such property or the read fails.
    HRESULT ReReadProperty(uint32_t id);

    const CFileHeaderObject& FileHeader() const { return m_header; }
    const CPropertyList& Properties() const { return m_properties; }
    const std::vector<CTypeDirectoryEntry>& Definitions() const { return m_definitions.Entries(); }
    const CRecordDataObject& RecordHeader() const { return m_recordHeader; }
    io_file& File() { return m_file; }
    // Where the next record read begins (all bits set while closed).
    uint64_t Position() const { return m_file.IsOpen() ? m_at : ~uint64_t{0}; }
    // Moves the next read to `at` (E_FAIL while closed); a position inside a record ends the run there.
    HRESULT SetPosition(uint64_t at);
    const std::u16string& Path() const { return m_path; }
    // Where the head's units were found (all bits set: not found).
    uint64_t RecordHeaderPosition() const { return m_recordHeaderPosition; }

private:
    HRESULT ReadHead();
    // E_UNEXPECTED unless a section that began 16 bytes back has a size of at least 28 that stays in
    // the file; the position is left where it was.
    HRESULT CheckSectionSize();
    HRESULT Read(SideRecord& record, bool withPayload);
    // The `length` bytes at `at` from the buffer, fetched (`fetch` bytes at least, as far as the file
    // goes) when it does not hold them; null when the file does not hold them yet or the read fails.
    const uint8_t* Bytes(uint64_t at, uint32_t length, uint32_t fetch);

    io_file m_file;
    std::u16string m_path;
    CFileHeaderObject m_header;
    CPropertyList m_properties;
    CTypeDirectory m_definitions;
    CRecordDataObject m_recordHeader;
    uint64_t m_headerPosition = ~uint64_t{0};
    uint64_t m_propertyPosition = ~uint64_t{0};
    uint64_t m_definitionPosition = ~uint64_t{0};
    uint64_t m_recordHeaderPosition = ~uint64_t{0};
    bool m_headRead = false;
    uint64_t m_size = 0; // the file's size when last asked
    uint64_t m_at = 0;   // the next record's position
    bool m_afterPicture = false; // the last read stepped over a bulk payload
    std::vector<uint8_t> m_buffer;
    uint64_t m_bufferStart = 0;
    uint32_t m_buffered = 0; // the bytes of m_buffer read from m_bufferStart on
};

} // namespace Velmora
