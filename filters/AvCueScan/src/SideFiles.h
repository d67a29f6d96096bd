// The two side files a recording leaves beside it: the thumbnail side file (a picture at every scene
// cut) and the bookmark side file (the recording's properties and status, pictures every minute and
// every ten minutes, the programme-start picture, the owner's events and the detected segments).
#pragma once

#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"

#include "FilterGraph/Sync.h"

#include <cstdint>

namespace Velmora {

// Record kinds.
constexpr uint16_t kRecordCutPicture = 1;
constexpr uint16_t kRecordFlagEvent = 3;
constexpr uint16_t kRecordStatusEvent = 5;
constexpr uint16_t kRecordSegment = 8;
constexpr uint16_t kRecordMinutePicture = 9;
constexpr uint16_t kRecordTenMinutePicture = 10;
constexpr uint16_t kRecordProgramStartPicture = 11;

// A thumbnail on file: 80 x 60 BGR.
constexpr uint32_t kSideFilePictureBytes = 14400;
// The largest record a side file holds: a picture and its head.
constexpr uint32_t kSideFileLargestRecord = CMarkerRecord::kHeadSize + kSideFilePictureBytes;

class CThumbnailFileWriter {
public:
    CThumbnailFileWriter() = default;
    CThumbnailFileWriter(const CThumbnailFileWriter&) = delete;
    CThumbnailFileWriter& operator=(const CThumbnailFileWriter&) = delete;
    ~CThumbnailFileWriter() { Close(); }

    // Creates the file and writes the header, the one-entry type directory (kind 1, 80 x 60) and the
    // data object's head (stream 1); opens the read-back handle. Any failure closes both handles and
    // answers the error (E_FAIL for a write error).
    HRESULT Open(const char16_t* path, const CFileHeaderObject& header);
    // Appends a record; `position` (when given) gets where it starts. E_FAIL once a write failed.
    HRESULT Append(const CMarkerRecord& record, uint64_t* position = nullptr);
    // The cut picture at `position` through the read-back handle, which is closed after a success.
    // E_UNEXPECTED once closed; E_FAIL for a read error, another kind, or a record size below 20 or
    // past a picture record.
    HRESULT ReadBack(uint64_t position, CMarkerRecord& record);
    // With at least one record: size and count into the data object; both handles closed. S_OK, or
    // E_FAIL when the patch could not be written.
    HRESULT Close();

private:
    CCritSec m_lock;
    CObjectFile m_file;
    CObjectFile m_reader;
    CRecordDataObject m_data{1};
};

class CBookmarkFileWriter {
public:
    CBookmarkFileWriter() = default;
    CBookmarkFileWriter(const CBookmarkFileWriter&) = delete;
    CBookmarkFileWriter& operator=(const CBookmarkFileWriter&) = delete;
    ~CBookmarkFileWriter() { Close(); }

    // Creates the file and writes the header, the property list (its status entries remember where
    // their values lie), the six-entry type directory and the data object's head (stream 0); opens the
    // update handle. E_POINTER for a null path or list; any failure closes both handles and answers the
    // error. The list stays the caller's and must live until Close.
    HRESULT Open(const char16_t* path, const CFileHeaderObject& header, CPropertyList* properties);
    // Appends a record at the end; `position` (when given) gets where it starts. E_FAIL once a write
    // failed.
    HRESULT Append(const CMarkerRecord& record, uint64_t* position = nullptr);
    // Writes `record` over the one at `position` (of the same size); size and count stay.
    HRESULT Rewrite(uint64_t position, const CMarkerRecord& record);
    // The list's entry of `id` takes `value` and is written in place; `value` is cleared in every
    // case. E_INVALIDARG when no written entry of that id and type exists, E_FAIL for a write error.
    HRESULT UpdateProperty(uint32_t id, VARIANT& value);
    // With at least one record: size and count into the data object; both handles closed; S_OK.
    HRESULT Close();

private:
    CCritSec m_lock;
    CCritSec m_updateLock;
    CObjectFile m_file;
    CObjectFile m_updater;
    CRecordDataObject m_data{0};
    CPropertyList* m_properties = nullptr;
};

} // namespace Velmora
