// The thumbnail and bookmark side files.
#include "SideFiles.h"

namespace Velmora {

namespace {

// The head every writer puts before its records: the header, its other objects, the data head.
template <class WriteObjects>
HRESULT WriteHead(CObjectFile& file, const CFileHeaderObject& header, CRecordDataObject& data,
                  WriteObjects writeObjects) {
    // The order of these calls is the file's layout, and the records follow straight after the
    // data head. No step is checked by itself: WriteFailed is asked once at the end and answers
    // for the whole head.
    header.Write(file);
    writeObjects();
    data.WriteHead(file);
    return file.WriteFailed() ? E_FAIL : S_OK;
}

HRESULT AppendRecord(CObjectFile& file, CRecordDataObject& data, const CMarkerRecord& record,
                     uint64_t* position) {
    if (!file.IsOpen()) {
        return E_UNEXPECTED;
    }
    // The position is taken before the write, so it names the first byte of the record's head.
    // ReadBack and Rewrite seek to exactly this value.
    if (position != nullptr) {
        *position = file.Tell();
    }
    data.Account(record);
    record.Write(file);
    return file.WriteFailed() ? E_FAIL : S_OK;
}

} // namespace

HRESULT CThumbnailFileWriter::Open(const char16_t* path, const CFileHeaderObject& header) {
    CAutoLock lock(&m_lock);
    HRESULT hr = m_file.Open(path, CObjectFile::MODE_WRITE);
    // The reader comes second because the write handle creates the file. A handle of its own lets
    // ReadBack seek without moving the place where Append goes on writing.
    if (hr == S_OK) {
        hr = m_reader.Open(path, CObjectFile::MODE_READ);
    }
    if (hr == S_OK) {
        CTypeDirectory directory;
        directory.AddEntry(kRecordCutPicture, 80, 60, 0);
        hr = WriteHead(m_file, header, m_data, [&] { directory.Write(m_file); });
    }
    // The test is against S_OK, not FAILED, so a success code such as S_FALSE also closes both
    // handles and is answered as E_FAIL.
    if (hr != S_OK) {
        m_reader.Close();
        m_file.Close();
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

HRESULT CThumbnailFileWriter::Append(const CMarkerRecord& record, uint64_t* position) {
    CAutoLock lock(&m_lock);
    return AppendRecord(m_file, m_data, record, position);
}

HRESULT CThumbnailFileWriter::ReadBack(uint64_t position, CMarkerRecord& record) {
    CAutoLock lock(&m_lock);
    if (!m_reader.IsOpen()) {
        return E_UNEXPECTED;
    }
    const HRESULT hr = m_reader.Seek(static_cast<int64_t>(position));
    if (FAILED(hr)) {
        return hr;
    }
    uint32_t marker = 0;
    uint32_t size = 0;
    uint16_t kind = 0;
    uint16_t zero = 0;
    uint64_t time = 0;
    // These five fields are the 20-byte head: 4 + 4 + 2 + 2 + 8. They must be read in this order.
    // The marker and the zero are read to get past them and are not checked.
    m_reader.Get32(marker).Get32(size).Get16(kind).Get16(zero).Get64(time);
    // A size that no picture record has is not believed: nothing past it is read.
    if (m_reader.ReadFailed() || kind != kRecordCutPicture || size < CMarkerRecord::kHeadSize ||
        size > kSideFileLargestRecord) {
        return E_FAIL;
    }
    record.m_kind = kind;
    record.m_time = static_cast<int64_t>(time);
    // The lower bound checked above keeps this subtraction from wrapping, and the upper bound
    // limits the buffer. A size of 14420 gives 14400 payload bytes, and a size of 20 gives an
    // empty payload and no read.
    record.m_payload.assign(size - CMarkerRecord::kHeadSize, 0);
    if (!record.m_payload.empty()) {
        m_reader.Read(record.m_payload.data(), static_cast<DWORD>(record.m_payload.size()));
    }
    // A failed payload read leaves the kind and time already set in the record, so the caller has
    // to go by the result. The reader stays open on failure.
    if (m_reader.ReadFailed()) {
        record.m_payload.clear();
        return E_FAIL;
    }
    m_reader.Close();
    return S_OK;
}

HRESULT CThumbnailFileWriter::Close() {
    CAutoLock lock(&m_lock);
    HRESULT hr = S_OK;
    // The open check makes a second Close harmless, such as the destructor's after an explicit
    // one. Patch needs the handle, so it comes before the closing, and both handles are closed
    // whatever it answers.
    if (m_file.IsOpen()) {
        hr = m_data.Patch(m_file);
    }
    m_reader.Close();
    m_file.Close();
    return hr;
}

HRESULT CBookmarkFileWriter::Open(const char16_t* path, const CFileHeaderObject& header,
                                  CPropertyList* properties) {
    if (path == nullptr || properties == nullptr) {
        return E_POINTER;
    }
    // Open and Close take both locks, always m_lock first; keep that order or the two can
    // deadlock. Append takes m_lock alone, while Rewrite and UpdateProperty take m_updateLock
    // alone, so appending and updating in place do not wait for each other.
    CAutoLock lock(&m_lock);
    CAutoLock update(&m_updateLock);
    m_properties = properties;
    HRESULT hr = m_file.Open(path, CObjectFile::MODE_WRITE);
    if (hr == S_OK) {
        CTypeDirectory directory;
        directory.AddEntry(5, 80, 60, 0);
        directory.AddEntry(3, 80, 60, 0);
        directory.AddEntry(2, 80, 60, 0);
        directory.AddEntry(8, 0, 0, 0xFFFFFFFF);
        directory.AddEntry(6, 0, 0, 0xFFFFFFFF);
        directory.AddEntry(7, 0, 0, 0xFFFFFFFF);
        hr = WriteHead(m_file, header, m_data, [&] {
            properties->Write(m_file);
            directory.Write(m_file);
        });
    }
    if (hr == S_OK) {
        hr = m_updater.Open(path, CObjectFile::MODE_UPDATE);
    }
    if (hr != S_OK) {
        m_updater.Close();
        m_file.Close();
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

HRESULT CBookmarkFileWriter::Append(const CMarkerRecord& record, uint64_t* position) {
    CAutoLock lock(&m_lock);
    return AppendRecord(m_file, m_data, record, position);
}

HRESULT CBookmarkFileWriter::Rewrite(uint64_t position, const CMarkerRecord& record) {
    CAutoLock update(&m_updateLock);
    if (!m_updater.IsOpen()) {
        return E_UNEXPECTED;
    }
    if (FAILED(m_updater.Seek(static_cast<int64_t>(position)))) {
        return E_FAIL;
    }
    // A longer record would run into the one after it, and a shorter one would leave old bytes
    // behind. Nothing is accounted here because the record was counted when it was appended.
    record.Write(m_updater);
    return m_updater.WriteFailed() ? E_FAIL : S_OK;
}

HRESULT CBookmarkFileWriter::UpdateProperty(uint32_t id, VARIANT& value) {
    CAutoLock update(&m_updateLock);
    HRESULT hr = E_UNEXPECTED;
    if (m_updater.IsOpen() && m_properties != nullptr) {
        // An entry without a position was never written to the file, so there is no place to seek
        // to. The position was noted when Open wrote the list.
        CPropertyList::Entry* entry = m_properties->Update(id, value);
        if (entry == nullptr || !entry->HasPosition()) {
            hr = E_INVALIDARG;
        } else if (FAILED(m_updater.Seek(static_cast<int64_t>(entry->position)))) {
            hr = E_FAIL;
        } else {
            CPropertyList::WriteValue(m_updater, *entry);
            hr = m_updater.WriteFailed() ? E_FAIL : S_OK;
        }
    }
    // All branches above end here instead of returning early, so a string held by the variant is
    // freed on failure too.
    VariantClear(&value);
    return hr;
}

HRESULT CBookmarkFileWriter::Close() {
    CAutoLock lock(&m_lock);
    CAutoLock update(&m_updateLock);
    if (m_file.IsOpen()) {
        m_data.Patch(m_file);
    }
    m_updater.Close();
    m_file.Close();
    return S_OK;
}

} // namespace Velmora
