// The index writer: the outer object, its filter and pin, and the index file it writes.
#pragma once

#include "SeekMapSink/SeekMapSinkConfig.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/SinkSupport.h"
#include "objectfile/ObjectFile.h"

#include <memory>

namespace Velmora {

// The seek index being written: the object file and its data object (stream value 1), under one lock
// for a whole object or record.
class CSeekMapFile {
public:
    CSeekMapFile() : m_data(1) {}

    // Creates the file (replacing one of that name) and writes the header, the type directory and the
    // data object's head; E_FAIL when a write fails, else the open's failure. Closed again on failure.
    HRESULT Open(const std::u16string& path);
    // Appends one kind-4 record: the time, then `position` (8 bytes) and `value` (4) as the entry had
    // them. E_FAIL when the write fails.
    HRESULT Append(int64_t time, const BYTE* position, const BYTE* value);
    // Patches the data object's size and count (with at least one record) and closes the file.
    HRESULT Close();

private:
    CCritSec m_lock;
    CRecordDataObject m_data;
    CObjectFile m_file;
};

class CSeekMapSink;

// No state changes of its own: Stop, Pause and Run are the base class's, under the filter lock.
class CSeekMapSinkFilter final : public CSinkFilter {
public:
    CSeekMapSinkFilter(CSeekMapSink* sink, IUnknown* outer, CCritSec* lock, HRESULT* hr);
};

class CSeekMapSinkInputPin final : public CSinkInputPin<CRenderedInputPin> {
public:
    CSeekMapSinkInputPin(CSeekMapSink* sink, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock,
                         HRESULT* hr);

    // MEDIATYPE_Stream of any subtype; VFW_E_TYPE_NOT_ACCEPTED otherwise.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }
    // Finishes the index file, then the renderer's completion.
    HRESULT EndOfStream() override;

protected:
    // One index entry per sample.
    HRESULT ReceiveBytes(const BYTE* data, LONG length) override;

private:
    CSeekMapSink* m_sink;
};

class CSeekMapSink final : public CFileSinkObject, public ISeekMapSinkConfig {
public:
    CSeekMapSink(IUnknown* outer, HRESULT* hr);
    ~CSeekMapSink() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT SetProperty(int id, VARIANT value) override;

    // The pin's work, under the receive lock: one entry (kSeekMapEntrySize bytes at `entry`).
    HRESULT WriteEntry(const BYTE* entry);
    // End of stream or destruction: the open index file closed.
    void CloseIndexFile();

private:
    HRESULT OpenIndexFile();

    double m_frameRate = 29.97;
    std::unique_ptr<CSeekMapFile> m_file;
};

} // namespace Velmora
