// The object file: GUID-tagged objects with a 64-bit size each, the last a growing list of timed
// records, in little-endian byte order. CObjectFile is the file; the object classes write themselves
// into it and read themselves back.
#pragma once

#include "COM/ComBase.h"
#include "FilterGraph/Win32File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// {2B22F3C9-44F6-4104-9EC2-FF20BBF7D70A}
constexpr GUID GUID_ObjectFileHeader{
    0x2B22F3C9, 0x44F6, 0x4104, {0x9E, 0xC2, 0xFF, 0x20, 0xBB, 0xF7, 0xD7, 0x0A}};
// {5C314A85-7D56-4054-95B8-3527CA01A795}
constexpr GUID GUID_ObjectFilePropertyList{
    0x5C314A85, 0x7D56, 0x4054, {0x95, 0xB8, 0x35, 0x27, 0xCA, 0x01, 0xA7, 0x95}};
// {5F92CCBA-200E-4A9E-89C3-2A44F2B4A915}
constexpr GUID GUID_ObjectFileTypeDirectory{
    0x5F92CCBA, 0x200E, 0x4A9E, {0x89, 0xC3, 0x2A, 0x44, 0xF2, 0xB4, 0xA9, 0x15}};
// {18DFBDDB-52C9-43D0-9068-032ABF82A14B}
constexpr GUID GUID_ObjectFileData{
    0x18DFBDDB, 0x52C9, 0x43D0, {0x90, 0x68, 0x03, 0x2A, 0xBF, 0x82, 0xA1, 0x4B}};

// The common head of every object: its GUID and its 64-bit size.
constexpr uint64_t kObjectHeadSize = 24;

// A file of objects, through one Win32-style handle. Failures are sticky flags (FLAG_*), cleared by a
// successful Open; the typed writes and reads chain and leave their errors in the flags. No lock of
// its own: a writer holds its own lock for a whole record or object.
class CObjectFile {
public:
    static constexpr DWORD FLAG_END_OF_DATA = 1;  // a read got fewer bytes than asked, or none
    static constexpr DWORD FLAG_WRITE_FAILED = 2; // a write or seek failed
    static constexpr DWORD FLAG_READ_FAILED = 4;
    static constexpr DWORD FLAG_NOT_OPEN = 8;

    // Open modes: 1 writes a new file (CREATE_ALWAYS), 2 reads an existing one, 3 both (a new file).
    static constexpr int MODE_WRITE = 1;
    static constexpr int MODE_READ = 2;
    // Writes into an existing file (OPEN_EXISTING, write access), for values rewritten in place.
    static constexpr int MODE_UPDATE = 4;

    CObjectFile() = default;
    CObjectFile(const CObjectFile&) = delete;
    CObjectFile& operator=(const CObjectFile&) = delete;
    ~CObjectFile() { Close(); }

    // S_FALSE (nothing changed) when already open; E_INVALIDARG for a null path; a path of more than
    // 260 characters is refused (0x800700CE); a failed open sets FLAG_NOT_OPEN and answers the Win32
    // error as an HRESULT (mode 0: ERROR_TOO_MANY_OPEN_FILES).
    HRESULT Open(const char16_t* path, int mode);
    // E_FAIL (and FLAG_WRITE_FAILED) when the bytes cannot be written; E_FAIL when closed.
    HRESULT Write(const void* data, DWORD length);
    // E_FAIL (and FLAG_READ_FAILED) on a read error; a short read sets FLAG_END_OF_DATA; E_FAIL when
    // closed.
    HRESULT Read(void* data, DWORD length);
    // Up to `length` bytes from `position`, the file position left alone; `got` gets how many were
    // there (fewer at the end of the file is no failure). E_FAIL (and FLAG_READ_FAILED) on a read
    // error; E_FAIL when closed.
    HRESULT ReadAt(uint64_t position, void* data, DWORD length, DWORD& got);
    // From the file start (or FILE_CURRENT, FILE_END); E_FAIL and FLAG_WRITE_FAILED on failure.
    HRESULT Seek(int64_t position, DWORD method = FILE_BEGIN);
    // The current position; all bits set on failure.
    uint64_t Tell() const;
    // Sets FLAG_NOT_OPEN; S_OK, also when closed already.
    HRESULT Close();
    // The file's size now (it may grow while a writer appends) when it was opened for reading, else 0.
    uint64_t Size() const;

    bool IsOpen() const { return m_file.IsOpen(); }
    DWORD Flags() const { return m_flags; }
    bool WriteFailed() const { return (m_flags & FLAG_WRITE_FAILED) != 0; }
    bool ReadFailed() const { return (m_flags & (FLAG_READ_FAILED | FLAG_END_OF_DATA)) != 0; }
    const std::u16string& Path() const { return m_path; }

    CObjectFile& Put16(uint16_t value);
    CObjectFile& Put32(uint32_t value);
    CObjectFile& Put64(uint64_t value);
    CObjectFile& PutGuid(const GUID& value);
    CObjectFile& Get16(uint16_t& value);
    CObjectFile& Get32(uint32_t& value);
    CObjectFile& Get64(uint64_t& value);
    CObjectFile& GetGuid(GUID& value);

private:
    Win32File m_file;
    std::u16string m_path;
    int m_mode = 0;
    DWORD m_flags = FLAG_NOT_OPEN;
};

// The side-file readers' name for the file access object.
using io_file = CObjectFile;

// The header object: version 1.1 in every file the system writes.
class CFileHeaderObject {
public:
    static constexpr uint64_t kSize = 28;

    uint16_t m_major = 1;
    uint16_t m_minor = 1;

    void Write(CObjectFile& file) const;
    // The fields after the GUID; false when the size is not 28 or the file ends.
    bool Read(CObjectFile& file);
};

// One entry of the type directory (20 bytes).
class CTypeDirectoryEntry {
public:
    static constexpr uint32_t kSize = 20;

    uint16_t m_kind = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_extra = 0;

    uint32_t Size() const { return kSize; }
    void Write(CObjectFile& file) const;
    bool Read(CObjectFile& file);
};

class CTypeDirectory {
public:
    // Appends an entry; the object grows by 20 bytes.
    HRESULT AddEntry(uint16_t kind, uint32_t width, uint32_t height, uint32_t extra);
    uint64_t Size() const { return m_size; }
    const std::vector<CTypeDirectoryEntry>& Entries() const { return m_entries; }

    void Write(CObjectFile& file) const;
    // The fields after the GUID; false for a size that does not match its count or a short file.
    bool Read(CObjectFile& file);

private:
    uint64_t m_size = 28;
    std::vector<CTypeDirectoryEntry> m_entries;
};

// One timed record of the data object.
class CMarkerRecord {
public:
    static constexpr uint32_t kMarker = 0xFFFFFFFF;
    static constexpr uint32_t kHeadSize = 20;
    // The largest payload a reader takes (a damaged size field is not believed past it).
    static constexpr uint32_t kMaxPayload = 16 * 1024 * 1024;

    uint16_t m_kind = 0;
    int64_t m_time = 0; // 100-ns units
    std::vector<uint8_t> m_payload;

    uint32_t Size() const { return kHeadSize + static_cast<uint32_t>(m_payload.size()); }
    // A segment record of a bookmark side file (kind 8, a commercial): its start, the record's time,
    // and its end, the 64-bit payload (100-ns units); false for another kind or payload size.
    bool Segment(int64_t& start, int64_t& end) const;
    void Write(CObjectFile& file) const;
    // The whole record, marker first; false for a bad marker, a size below 20 or past the limit, or a
    // short file.
    bool Read(CObjectFile& file);
};

// The data object: its size (28 plus the records; the count, stream and reserved words are not
// counted), its record count and stream value, and where its size and count lie in the file so that
// Close can patch them.
class CRecordDataObject {
public:
    static constexpr uint64_t kEmptySize = 28;
    static constexpr uint64_t kHeadBytes = 36;

    CRecordDataObject() = default;
    explicit CRecordDataObject(uint32_t stream) : m_stream(stream) {}

    // Writes the head with size and count 0, remembering their positions.
    void WriteHead(CObjectFile& file);
    // Counts a record before it is written.
    void Account(const CMarkerRecord& record);
    // With at least one record: writes the size and count at their positions. Answers E_FAIL when the
    // file's write flag is set afterwards.
    HRESULT Patch(CObjectFile& file) const;
    // The fields after the GUID.
    bool Read(CObjectFile& file);

    uint64_t Size() const { return m_size; }
    uint32_t Count() const { return m_count; }
    uint32_t Stream() const { return m_stream; }

private:
    uint64_t m_size = kEmptySize;
    uint32_t m_count = 0;
    uint32_t m_stream = 0;
    uint64_t m_sizePosition = ~uint64_t{0};
};

// What a reader finds in an object file: the objects it knows and the data object's records.
struct ObjectFileContents {
    bool hasHeader = false;
    CFileHeaderObject header;
    bool hasTypeDirectory = false;
    CTypeDirectory typeDirectory;
    bool hasData = false;
    CRecordDataObject data;
    std::vector<CMarkerRecord> records;
};

// Reads the objects of an open file from its start: the header, a type directory, any object of
// another GUID (skipped by its size), then the data object and records until the file ends. At most
// `maxRecords` records are kept. E_FAIL for a file that breaks the format (a short object, a size that
// cannot be, a damaged record); the contents read until then are kept.
HRESULT ReadObjectFile(CObjectFile& file, ObjectFileContents& contents, size_t maxRecords = 1u << 20);

} // namespace Velmora
