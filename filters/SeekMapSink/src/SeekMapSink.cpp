// The index writer.
#include "SeekMapSink.h"

#include "FilterGraph/Uuids.h"
#include "FilterGraph/Win32File.h"

#include <cmath>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// The longest frame duration a rate may give: products with 32-bit picture numbers stay in 64 bits.
constexpr double kMaxFrameDuration = 4.0e9;

} // namespace

// Gives later Appends an open file with its fixed head already written. Each step runs only if the
// one before succeeded, and a failure at any of them closes the file before returning.
HRESULT CSeekMapFile::Open(const std::u16string& path) {
    CAutoLock lock(&m_lock);
    HRESULT hr = m_file.Open(path.c_str(), CObjectFile::MODE_WRITE);
    // A success code other than S_OK is also turned into E_FAIL, so a caller that tests with
    // FAILED never takes it for an open file.
    if (hr != S_OK) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    CFileHeaderObject header;
    header.Write(m_file);
    if (m_file.WriteFailed()) {
        hr = E_FAIL;
    }
    CTypeDirectory directory;
    if (SUCCEEDED(hr)) {
        hr = directory.AddEntry(10, 0, 0, 0);
    }
    if (SUCCEEDED(hr)) {
        directory.Write(m_file);
        hr = m_file.WriteFailed() ? E_FAIL : S_OK;
    }
    if (SUCCEEDED(hr)) {
        // The head must go out before any record. Its size and count stay unfinished until Close
        // patches them, so they read as zero while the index is being written.
        m_data.WriteHead(m_file);
        hr = m_file.WriteFailed() ? E_FAIL : S_OK;
    }
    if (FAILED(hr)) {
        m_file.Close();
    }
    return hr;
}

HRESULT CSeekMapFile::Append(int64_t time, const BYTE* position, const BYTE* value) {
    CAutoLock lock(&m_lock);
    CMarkerRecord record;
    record.m_kind = 4;
    record.m_time = time;
    try {
        // The position's 8 bytes and the value's 4.
        record.m_payload.resize(12);
        std::memcpy(record.m_payload.data(), position, 8);
        std::memcpy(record.m_payload.data() + 8, value, 4);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Account keeps the totals that Patch writes into the head at Close. A record takes 32 bytes,
    // so three records give a size of 28 + 3 * 32 = 124.
    m_data.Account(record);
    record.Write(m_file);
    return m_file.WriteFailed() ? E_FAIL : S_OK;
}

HRESULT CSeekMapFile::Close() {
    CAutoLock lock(&m_lock);
    HRESULT hr = S_OK;
    // Patching needs the file still open, so it comes before the close. A file that is not open
    // has nothing to patch and gives S_OK.
    if (m_file.IsOpen()) {
        hr = m_data.Patch(m_file);
    }
    m_file.Close();
    return hr;
}

CSeekMapSinkFilter::CSeekMapSinkFilter(CSeekMapSink*, IUnknown* outer, CCritSec* lock, HRESULT* hr)
    : CSinkFilter(u"Kovo Index Writer", outer, lock, CLSID_SeekMapSink, hr) {}

CSeekMapSinkInputPin::CSeekMapSinkInputPin(CSeekMapSink* sink, CBaseFilter* filter, CCritSec* lock,
                                           CCritSec* receiveLock, HRESULT* hr)
    : CSinkInputPin(u"Kovo Index Writer input", filter, lock, receiveLock, hr), m_sink(sink) {}

HRESULT CSeekMapSinkInputPin::CheckMediaType(const CMediaType* mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return mediaType->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSeekMapSinkInputPin::ReceiveBytes(const BYTE* data, LONG length) {
    // A sample without a whole entry writes nothing (and opens no file).
    if (data == nullptr || length < kSeekMapEntrySize) {
        return S_OK;
    }
    // A longer sample still gives one record, made from its first entry.
    return m_sink->WriteEntry(data);
}

HRESULT CSeekMapSinkInputPin::EndOfStream() {
    {
        // WriteEntry runs under this same lock, so the file cannot be closed in the middle of a
        // record. The inner block releases the lock before the base class signals completion, by
        // which time the index is finished.
        CAutoLock lock(m_pReceiveLock);
        m_sink->CloseIndexFile();
    }
    return CRenderedInputPin::EndOfStream();
}

CSeekMapSink::CSeekMapSink(IUnknown* outer, HRESULT* hr) : CFileSinkObject(u"Kovo Index Writer", outer, hr) {
    MakeParts<CSeekMapSinkFilter, CSeekMapSinkInputPin>(this, hr);
}

// A graph stopped without an end of stream leaves the file open, and its totals are patched here.
CSeekMapSink::~CSeekMapSink() {
    CloseIndexFile();
}

HRESULT CSeekMapSink::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_ISeekMapSinkConfig) {
        // The object has several bases, so the cast picks the address of the part the caller asked
        // for.
        return GetInterface(static_cast<ISeekMapSinkConfig*>(this), object);
    }
    return CFileSinkObject::NonDelegatingQueryInterface(iid, object);
}

HRESULT CSeekMapSink::SetProperty(int id, VARIANT value) {
    if (id != SEEKMAP_PROPERTY_FRAME_RATE) {
        return E_INVALIDARG;
    }
    double rate = 0;
    switch (value.vt) {
    case VT_R8:
        rate = value.dblVal;
        break;
    case VT_R4:
        rate = value.fltVal;
        break;
    case VT_I4:
    case VT_INT:
        rate = value.lVal;
        break;
    case VT_UI4:
    case VT_UINT:
        rate = value.ulVal;
        break;
    case VT_I2:
        rate = value.iVal;
        break;
    case VT_UI2:
        rate = value.uiVal;
        break;
    default:
        return E_INVALIDARG;
    }
    // A rate whose frame duration cannot be a time (zero, negative, not a number, too slow) is refused.
    if (!std::isfinite(rate) || rate <= 0 || 10000000.0 / rate > kMaxFrameDuration) {
        return E_INVALIDARG;
    }
    // Stored only after every check, so a refused value leaves the old rate. WriteEntry reads the
    // rate for each entry, so a change applies from the next one.
    m_frameRate = rate;
    return S_OK;
}

HRESULT CSeekMapSink::OpenIndexFile() {
    if (m_file != nullptr || !m_fileName.IsSet()) {
        return E_FAIL;
    }
    std::unique_ptr<CSeekMapFile> file(new (std::nothrow) CSeekMapFile());
    if (file == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = file->Open(m_fileName.Name());
    if (FAILED(hr)) {
        return hr;
    }
    // The file is handed over only once open, so m_file is either null or usable, and a failed
    // open is tried again at the next entry.
    m_file = std::move(file);
    return S_OK;
}

HRESULT CSeekMapSink::WriteEntry(const BYTE* entry) {
    HRESULT hr = S_OK;
    if (m_file == nullptr) {
        hr = OpenIndexFile();
        if (FAILED(hr)) {
            m_filter->NotifyEvent(EC_SEEKMAP_WRITE_FAILED, hr, 0);
            return hr;
        }
    }
    // The duration is cut to whole 100 ns units before it is multiplied: 29.97 gives 333667, and
    // picture 3 gets the time 1001001.
    const auto duration = static_cast<uint64_t>(10000000.0 / m_frameRate);
    uint64_t picture = 0;
    // The picture number is bytes 8 to 15, lowest byte first: 90 5F 01 and five zero bytes give
    // 90000.
    for (int i = 0; i < 8; ++i) {
        picture |= uint64_t{entry[8 + i]} << (8 * i);
    }
    // The product is taken modulo 2^64 and read as signed, as the 64-bit multiplication has it.
    const auto time = static_cast<int64_t>(duration * picture);
    // Append reports just E_FAIL, so the last error tells a full disk apart. It is cleared first
    // so that an older ERROR_DISK_FULL is not taken for this failure.
    SetLastError(ERROR_SUCCESS);
    hr = m_file->Append(time, entry, entry + 16);
    if (FAILED(hr)) {
        if (GetLastError() == ERROR_DISK_FULL) {
            hr = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        }
        m_filter->NotifyEvent(EC_SEEKMAP_WRITE_FAILED, hr, 0);
    }
    return hr;
}

void CSeekMapSink::CloseIndexFile() {
    // A second call does nothing, so destruction may follow an end of stream. With m_file null
    // again, a later entry opens a file under the current name.
    if (m_file != nullptr) {
        m_file->Close();
        m_file.reset();
    }
}

} // namespace Velmora
