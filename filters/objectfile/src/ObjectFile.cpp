// The object file and its objects.
#include "objectfile/ObjectFile.h"

#include "FilterGraph/SinkSupport.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

// m_path and m_mode are taken over before the attempt, so after a failed open Path() names the
// file that could not be opened. A path refused for its length leaves both as they were.
HRESULT CObjectFile::Open(const char16_t* path, int mode) {
    if (IsOpen()) {
        return S_FALSE;
    }
    if (path == nullptr) {
        return E_INVALIDARG;
    }
    const std::u16string name(path);
    if (name.size() > kMaxSinkFileName) {
        m_flags |= FLAG_NOT_OPEN;
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    m_path = name;
    m_mode = mode;
    bool opened = false;
    // The write bit is tested alone, so modes 1 and 3 both come here and an existing file is
    // emptied. Reading and updating compare the whole mode and need a file that is already there.
    if ((mode & 1) != 0) {
        const DWORD access = (mode & 2) != 0 ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
        opened = m_file.Create(m_path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS,
                               FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL);
    } else if (mode == MODE_READ) {
        opened = m_file.Create(m_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
    } else if (mode == MODE_UPDATE) {
        opened = m_file.Create(m_path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
    } else {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    }
    if (!opened) {
        m_flags |= FLAG_NOT_OPEN;
        const DWORD error = GetLastError();
        // HRESULT_FROM_WIN32(0) would be S_OK, so a failure that left no error code has to be
        // answered as E_FAIL.
        return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
    // The only place where flags are cleared. An error of an earlier file would otherwise make
    // each later check on this one fail.
    m_flags = 0;
    return S_OK;
}

HRESULT CObjectFile::Write(const void* data, DWORD length) {
    if (!IsOpen()) {
        return E_FAIL;
    }
    if (!m_file.Write(data, length, nullptr)) {
        m_flags |= FLAG_WRITE_FAILED;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CObjectFile::Read(void* data, DWORD length) {
    if (!IsOpen()) {
        return E_FAIL;
    }
    DWORD got = 0;
    if (!m_file.Read(data, length, &got)) {
        m_flags |= FLAG_READ_FAILED;
        return E_FAIL;
    }
    // A read of zero bytes also counts as the end of data, so callers must not ask for an empty
    // block. The answer is still S_OK; a short read shows in the flags alone.
    if (got < length || got == 0) {
        m_flags |= FLAG_END_OF_DATA;
    }
    return S_OK;
}

HRESULT CObjectFile::ReadAt(uint64_t position, void* data, DWORD length, DWORD& got) {
    got = 0;
    if (!IsOpen()) {
        return E_FAIL;
    }
    // Nothing lies past the largest offset.
    constexpr uint64_t kLast = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    // Subtracting from kLast instead of adding to position keeps the test free of overflow for
    // positions near the 64-bit limit.
    if (position > kLast || length > kLast - position) {
        return S_OK;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    // pread may deliver less than asked, so it is repeated until the block is full or it answers
    // 0. With 60 bytes left and 100 asked, the first pass gets 60, the second 0, and got is 60.
    // FLAG_END_OF_DATA stays untouched, so the same range can be asked again once the file has
    // grown.
    while (got < length) {
        const ssize_t read = ::pread(m_file.Descriptor(), bytes + got, length - got, static_cast<off_t>(position + got));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            m_flags |= FLAG_READ_FAILED;
            return E_FAIL;
        }
        if (read == 0) {
            break;
        }
        got += static_cast<DWORD>(read);
    }
    return S_OK;
}

HRESULT CObjectFile::Seek(int64_t position, DWORD method) {
    if (!IsOpen() || !m_file.Seek(position, nullptr, method)) {
        // The write flag is set in a file opened for reading too, and ReadFailed() does not look
        // at it. Readers therefore have to test the answer of Seek itself.
        m_flags |= FLAG_WRITE_FAILED;
        return E_FAIL;
    }
    return S_OK;
}

uint64_t CObjectFile::Tell() const {
    const int64_t at = m_file.Tell();
    return at < 0 ? ~uint64_t{0} : static_cast<uint64_t>(at);
}

uint64_t CObjectFile::Size() const {
    struct stat status {};
    // Size is asked of the system on each call, which is how growth by another handle is seen.
    // Mode 3 contains the read bit and gets a size; modes 1 and 4 get 0.
    if (!IsOpen() || (m_mode & MODE_READ) == 0 || ::fstat(m_file.Descriptor(), &status) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(status.st_size);
}

HRESULT CObjectFile::Close() {
    m_file.Close();
    // Only adds its flag: earlier read and write errors, and the path, can still be asked for
    // after closing.
    m_flags |= FLAG_NOT_OPEN;
    return S_OK;
}

namespace {

template <class T> void PutLittleEndian(CObjectFile& file, T value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Shifting gives the same bytes on any host: 0x1234 is stored as 34 12. The result of the
        // write below is dropped, as a failure stays in the flags for the end of the chain.
        bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
    file.Write(bytes, sizeof bytes);
}

template <class T> void GetLittleEndian(CObjectFile& file, T& value) {
    // Zeroed first, so bytes that a short read does not deliver count as 0 and the value is never
    // indeterminate.
    uint8_t bytes[sizeof(T)] = {};
    file.Read(bytes, sizeof bytes);
    uint64_t result = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        result |= uint64_t{bytes[i]} << (8 * i);
    }
    value = static_cast<T>(result);
}

} // namespace

CObjectFile& CObjectFile::Put16(uint16_t value) {
    PutLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::Put32(uint32_t value) {
    PutLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::Put64(uint64_t value) {
    PutLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::PutGuid(const GUID& value) {
    // The first three fields are numbers and go out low byte first, so 2B22F3C9 becomes C9 F3 22
    // 2B. Data4 is a plain byte array and keeps its order.
    Put32(value.Data1).Put16(value.Data2).Put16(value.Data3);
    Write(value.Data4, 8);
    return *this;
}
CObjectFile& CObjectFile::Get16(uint16_t& value) {
    GetLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::Get32(uint32_t& value) {
    GetLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::Get64(uint64_t& value) {
    GetLittleEndian(*this, value);
    return *this;
}
CObjectFile& CObjectFile::GetGuid(GUID& value) {
    Get32(value.Data1).Get16(value.Data2).Get16(value.Data3);
    std::memset(value.Data4, 0, 8);
    Read(value.Data4, 8);
    return *this;
}

void CFileHeaderObject::Write(CObjectFile& file) const {
    // 16 bytes of GUID, 8 of size and two 2-byte versions make the 28 of kSize.
    file.PutGuid(GUID_ObjectFileHeader).Put64(kSize).Put16(m_major).Put16(m_minor);
}

bool CFileHeaderObject::Read(CObjectFile& file) {
    uint64_t size = 0;
    file.Get64(size).Get16(m_major).Get16(m_minor);
    // The flags are sticky, so one test after the chain covers all three reads. The version fields
    // are already overwritten when this answers false.
    return !file.ReadFailed() && size == kSize;
}

void CTypeDirectoryEntry::Write(CObjectFile& file) const {
    // The 0 fills two bytes after the kind: 4 + 2 + 2 + 4 + 4 + 4 = 20. Read steps over them
    // without checking.
    file.Put32(kSize).Put16(m_kind).Put16(0).Put32(m_width).Put32(m_height).Put32(m_extra);
}

bool CTypeDirectoryEntry::Read(CObjectFile& file) {
    uint32_t size = 0;
    uint16_t zero = 0;
    file.Get32(size).Get16(m_kind).Get16(zero).Get32(m_width).Get32(m_height).Get32(m_extra);
    return !file.ReadFailed() && size == kSize;
}

HRESULT CTypeDirectory::AddEntry(uint16_t kind, uint32_t width, uint32_t height, uint32_t extra) {
    try {
        m_entries.push_back(CTypeDirectoryEntry{kind, width, height, extra});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Grown only after the entry is in, so size and count still agree when memory runs out. Two
    // entries give 28 + 40 = 68.
    m_size += CTypeDirectoryEntry::kSize;
    return S_OK;
}

void CTypeDirectory::Write(CObjectFile& file) const {
    file.PutGuid(GUID_ObjectFileTypeDirectory).Put64(m_size).Put32(static_cast<uint32_t>(m_entries.size()));
    for (const CTypeDirectoryEntry& entry : m_entries) {
        entry.Write(file);
    }
}

bool CTypeDirectory::Read(CObjectFile& file) {
    uint32_t count = 0;
    file.Get64(m_size).Get32(count);
    // The count is widened to 64 bits before multiplying, so a huge one cannot wrap around to a
    // matching size. Three entries need exactly 88.
    if (file.ReadFailed() || m_size != 28 + uint64_t{count} * CTypeDirectoryEntry::kSize) {
        return false;
    }
    m_entries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        CTypeDirectoryEntry entry;
        if (!entry.Read(file)) {
            return false;
        }
        m_entries.push_back(entry);
    }
    return true;
}

void CMarkerRecord::Write(CObjectFile& file) const {
    file.Put32(kMarker).Put32(Size()).Put16(m_kind).Put16(0).Put64(static_cast<uint64_t>(m_time));
    if (!m_payload.empty()) {
        file.Write(m_payload.data(), static_cast<DWORD>(m_payload.size()));
    }
}

bool CMarkerRecord::Read(CObjectFile& file) {
    uint32_t marker = 0;
    uint32_t size = 0;
    uint16_t zero = 0;
    uint64_t time = 0;
    file.Get32(marker).Get32(size).Get16(m_kind).Get16(zero).Get64(time);
    // The order matters: size is known to be at least 20 before 20 is subtracted, so the unsigned
    // difference cannot wrap. The limit is tested before the payload buffer is allocated.
    if (file.ReadFailed() || marker != kMarker || size < kHeadSize || size - kHeadSize > kMaxPayload) {
        return false;
    }
    m_time = static_cast<int64_t>(time);
    m_payload.assign(size - kHeadSize, 0);
    // A read of zero bytes would set FLAG_END_OF_DATA, and a record of size 20, which has no
    // payload, would be taken for a cut one.
    if (!m_payload.empty()) {
        file.Read(m_payload.data(), static_cast<DWORD>(m_payload.size()));
    }
    return !file.ReadFailed();
}

void CRecordDataObject::WriteHead(CObjectFile& file) {
    file.PutGuid(GUID_ObjectFileData);
    // Taken between GUID and size, since this is the offset Patch seeks to. Without WriteHead the
    // position stays unset and Patch refuses a counted object.
    m_sizePosition = file.Tell();
    file.Put64(0).Put32(0).Put32(m_stream).Put32(0);
}

void CRecordDataObject::Account(const CMarkerRecord& record) {
    // Changes only the totals in memory. A record with 12 payload bytes adds 32, taking an empty
    // object from 28 to 60; the file keeps its zeros until Patch.
    m_size += record.Size();
    ++m_count;
}

HRESULT CRecordDataObject::Patch(CObjectFile& file) const {
    if (m_count == 0) {
        return S_OK;
    }
    if (m_sizePosition == ~uint64_t{0} || FAILED(file.Seek(static_cast<int64_t>(m_sizePosition)))) {
        return E_FAIL;
    }
    // The count lies directly behind the size, so one seek serves both. Afterwards the file stands
    // behind the count, not at its end, so appending more needs a seek first.
    file.Put64(m_size).Put32(m_count);
    // The flag is sticky, so a write that failed long before, such as one of a record, is reported
    // here as well.
    return file.WriteFailed() ? E_FAIL : S_OK;
}

bool CRecordDataObject::Read(CObjectFile& file) {
    uint32_t reserved = 0;
    // Size and count are taken as they are, because they are 0 in a file whose head was not
    // patched. ReadObjectFile finds the records by reading to the end of the file instead.
    file.Get64(m_size).Get32(m_count).Get32(m_stream).Get32(reserved);
    return !file.ReadFailed();
}

bool CMarkerRecord::Segment(int64_t& start, int64_t& end) const {
    constexpr uint16_t kSegmentKind = 8;
    if (m_kind != kSegmentKind || m_payload.size() != 8) {
        return false;
    }
    uint64_t value = 0;
    // Goes from the last byte to the first, as the payload is little-endian: 10 27 followed by six
    // zeros gives 0x2710, or 10000 units, which is 1 ms.
    for (size_t i = 8; i-- > 0;) {
        value = value << 8 | m_payload[i];
    }
    start = m_time;
    end = static_cast<int64_t>(value);
    return true;
}

HRESULT ReadObjectFile(CObjectFile& file, ObjectFileContents& contents, size_t maxRecords) {
    // Reading begins where the file stands, so it must be handed over at position 0. Once the end
    // was reached its flag stays set, and a second call on the same open file answers E_FAIL.
    contents = ObjectFileContents{};
    for (;;) {
        GUID guid{};
        file.GetGuid(guid);
        if ((file.Flags() & CObjectFile::FLAG_END_OF_DATA) != 0) {
            // The end between two objects ends a file that never got a data object.
            return contents.hasHeader ? S_OK : E_FAIL;
        }
        if (file.ReadFailed()) {
            return E_FAIL;
        }
        if (guid == GUID_ObjectFileHeader) {
            contents.hasHeader = contents.header.Read(file);
            if (!contents.hasHeader) {
                return E_FAIL;
            }
        } else if (guid == GUID_ObjectFileTypeDirectory) {
            contents.hasTypeDirectory = contents.typeDirectory.Read(file);
            if (!contents.hasTypeDirectory) {
                return E_FAIL;
            }
        } else if (guid == GUID_ObjectFileData) {
            contents.hasData = contents.data.Read(file);
            if (!contents.hasData) {
                return E_FAIL;
            }
            // The data object is the last one; what follows its head is records, not GUIDs.
            break;
        } else {
            uint64_t size = 0;
            file.Get64(size);
            // 24 bytes of the object are already read, so a smaller size would move backwards and
            // read the same bytes again. A size of 100 skips 76 more. Property lists are passed
            // over this way too.
            if (file.ReadFailed() || size < kObjectHeadSize || size > (uint64_t{1} << 40) ||
                FAILED(file.Seek(static_cast<int64_t>(size - kObjectHeadSize), FILE_CURRENT))) {
                return E_FAIL;
            }
        }
    }
    // Records until the file ends; a record cut short by the end is a damaged file.
    while (contents.records.size() < maxRecords) {
        // One byte is tried first to tell a file that ends after a whole record from one that ends
        // inside a record. The seek below gives the byte back, so that the record is read from its
        // marker.
        uint8_t probe = 0;
        const uint64_t at = file.Tell();
        file.Read(&probe, 1);
        if ((file.Flags() & CObjectFile::FLAG_END_OF_DATA) != 0) {
            return S_OK;
        }
        if (file.ReadFailed() || FAILED(file.Seek(static_cast<int64_t>(at)))) {
            return E_FAIL;
        }
        CMarkerRecord record;
        if (!record.Read(file)) {
            return E_FAIL;
        }
        contents.records.push_back(std::move(record));
    }
    return S_OK;
}

} // namespace Velmora
