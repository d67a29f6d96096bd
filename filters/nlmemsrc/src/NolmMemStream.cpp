// The memory stream filter.
#include "NolmMemStream.h"

#include "COM/TaskMemory.h"

#include <cstring>
#include <new>

namespace Velmora {

// Writes samples to the file, to a bounded queue of copied blocks, or to both, while a reader
// drains the queue through GetData. A pause of the filter leads to StartStream, which empties the
// queue, opens the file and resets the flags; the pin then passes samples to Deliver, and its end
// of stream reaches EndStream, which closes the file and marks the end. The outer object keeps
// this state under m_dataLock, because reader and streaming threads both touch it. The private
// helpers take no lock, so their callers must hold it.
CNolmMemStreamFilter::CNolmMemStreamFilter(CNolmMemStream* owner, IUnknown* outer, CCritSec* lock,
                                           HRESULT* hr)
    : CSinkFilter(u"Kovo Memory Stream Filter", outer, lock, CLSID_NolmMemStream, hr), m_owner(owner) {}

HRESULT CNolmMemStreamFilter::Pause() {
    CAutoLock lock(m_pLock);
    if (m_owner == nullptr) {
        return E_FAIL;
    }
    HRESULT hr = CBaseFilter::Pause();
    if (FAILED(hr)) {
        return hr;
    }
    // The flag flips with each successful pause: in pause, run, pause, run, pause the stream
    // starts on the first and third pause. A failed start leaves it false, so the next pause tries
    // again.
    if (!m_started) {
        hr = m_owner->StartStream();
        m_started = SUCCEEDED(hr);
    } else {
        m_started = false;
    }
    return hr;
}

HRESULT CNolmMemStreamFilter::Stop() {
    CAutoLock lock(m_pLock);
    // Makes the next pause start the stream. The file stays open, so that start writes on from the
    // current position.
    m_started = false;
    return CBaseFilter::Stop();
}

CNolmMemStreamInputPin::CNolmMemStreamInputPin(CNolmMemStream* owner, CBaseFilter* filter, CCritSec* lock,
                                               CCritSec* receiveLock, HRESULT* hr)
    : CSinkInputPin(u"Kovo Memory Stream Filter input", filter, lock, receiveLock, hr), m_owner(owner) {}

HRESULT CNolmMemStreamInputPin::CheckMediaType(const CMediaType* mediaType) {
    return mediaType != nullptr ? S_OK : E_POINTER;
}

HRESULT CNolmMemStreamInputPin::ReceiveBytes(const BYTE* data, LONG length) {
    return m_owner->Deliver(data, length);
}

HRESULT CNolmMemStreamInputPin::EndOfStream() {
    {
        // The receive lock is taken before the data lock inside EndStream, and the scope releases
        // both before the base class handles the end.
        CAutoLock lock(m_pReceiveLock);
        m_owner->EndStream();
    }
    return CRenderedInputPin::EndOfStream();
}

CNolmMemStream::CNolmMemStream(IUnknown* outer, HRESULT* hr)
    : CFileSinkObject(u"Kovo Memory Stream Filter", outer, hr) {
    MakeParts<CNolmMemStreamFilter, CNolmMemStreamInputPin>(this, hr);
}

CNolmMemStream::~CNolmMemStream() {
    CAutoLock lock(&m_dataLock);
    CloseFile();
    FreeQueue();
}

HRESULT CNolmMemStream::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_INolmMemoryWriter) {
        return GetInterface(static_cast<INolmMemoryWriter*>(this), object);
    }
    if (iid == IID_INolmMemoryWriterPrivate) {
        return GetInterface(static_cast<INolmMemoryWriterPrivate*>(this), object);
    }
    return CFileSinkObject::NonDelegatingQueryInterface(iid, object);
}

HRESULT CNolmMemStream::SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) {
    CAutoLock lock(&m_dataLock);
    return CFileSinkObject::SetFileName(fileName, mediaType);
}

HRESULT CNolmMemStream::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) {
    CAutoLock lock(&m_dataLock);
    return CFileSinkObject::GetCurFile(fileName, mediaType);
}

HRESULT CNolmMemStream::ReservedCall(int, int) {
    return NOLM_E_RESERVED;
}

HRESULT CNolmMemStream::SetMemoryLimit(int bytes) {
    CAutoLock lock(&m_dataLock);
    m_memoryLimit = bytes;
    return S_OK;
}

HRESULT CNolmMemStream::SetDataEvent(HANDLE event) {
    CAutoLock lock(&m_dataLock);
    m_dataEvent = event;
    return S_OK;
}

HRESULT CNolmMemStream::GetData(ULONG* flags, LONG* length, void** data) {
    if (flags == nullptr || length == nullptr || data == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_dataLock);
    *flags = m_statusBits;
    *data = nullptr;
    *length = 0;
    if (!m_queue.empty()) {
        const Block block = m_queue.front();
        m_queue.pop_front();
        m_queuedBytes -= block.length;
        *data = block.data;
        *length = block.length;
    }
    // Tested after the pop, so the call that takes the last block already carries the ended flag
    // if the end has come. An empty queue before the end sets neither flag.
    if (!m_queue.empty()) {
        *flags |= NOLM_DATA_MORE;
    } else if (m_ended) {
        *flags |= NOLM_DATA_ENDED;
    }
    // Reported once and then cleared, unlike the failed flag, which stays until the next start.
    if (m_dropped) {
        *flags |= NOLM_DATA_DROPPED;
        m_dropped = false;
    }
    if (m_failed) {
        *flags |= NOLM_DATA_FAILED;
    }
    return S_OK;
}

HRESULT CNolmMemStream::AddStatusFlags(int bits) {
    CAutoLock lock(&m_dataLock);
    // Bits accumulate until StartStream zeroes them, so they have to be added after the start.
    m_statusBits |= static_cast<ULONG>(bits);
    SignalData();
    return S_OK;
}

HRESULT CNolmMemStream::GetBytesWritten(int64_t* total) {
    if (total == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_dataLock);
    *total = static_cast<int64_t>(m_bytesWritten);
    return S_OK;
}

HRESULT CNolmMemStream::StartStream() {
    CAutoLock lock(&m_dataLock);
    FreeQueue();
    // A file still open from an earlier run keeps its write position. OPEN_ALWAYS does not
    // truncate, so a longer existing file keeps its tail until CloseFile cuts it.
    if (m_fileName.IsSet() && !m_file.IsOpen()) {
        if (!m_file.Create(m_fileName.Name(), GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, 0)) {
            const DWORD error = GetLastError();
            // HRESULT_FROM_WIN32(0) would be S_OK, hence the fallback for a zero error code.
            return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
        }
    }
    m_dropped = false;
    m_ended = false;
    m_failed = false;
    m_statusBits = 0;
    m_bytesWritten = 0;
    if (!m_file.IsOpen() && m_memoryLimit <= 0) {
        return E_FAIL;
    }
    // A signal left from the previous run would wake the reader for blocks that were just freed.
    if (m_dataEvent != nullptr) {
        ResetEvent(m_dataEvent);
    }
    return S_OK;
}

HRESULT CNolmMemStream::Deliver(const BYTE* data, LONG length) {
    CAutoLock lock(&m_dataLock);
    if (data == nullptr || length <= 0) {
        return S_OK;
    }
    if (!m_file.IsOpen()) {
        if (m_memoryLimit <= 0) {
            Notify(NOLM_E_NOWHERE);
            return S_FALSE;
        }
        return Queue(data, length);
    }
    if (m_memoryLimit > 0) {
        const HRESULT hr = Queue(data, length);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (!m_file.Write(data, static_cast<DWORD>(length), nullptr)) {
        const DWORD error = GetLastError();
        const HRESULT hr = error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
        Notify(hr);
        return hr;
    }
    m_bytesWritten += static_cast<uint64_t>(length);
    return S_OK;
}

void CNolmMemStream::EndStream() {
    CAutoLock lock(&m_dataLock);
    CloseFile();
    m_ended = true;
    SignalData();
}

HRESULT CNolmMemStream::Queue(const BYTE* data, LONG length) {
    // The limit is tested before the new block is added, so the queue can pass it by that block's
    // length. With limit 1000 and 1200 bytes queued in blocks of 300, the floor is 700: one drop
    // leaves 900, a second 600, and a new block of 300 makes 900.
    if (m_queuedBytes > m_memoryLimit) {
        m_dropped = true;
        const double floor = 0.7 * m_memoryLimit;
        // The first round needs no empty check: Deliver calls this only with a positive limit, so
        // exceeding it means at least one block is queued.
        do {
            const Block oldest = m_queue.front();
            m_queue.pop_front();
            m_queuedBytes -= oldest.length;
            CoTaskMemFree(oldest.data);
        } while (!m_queue.empty() && static_cast<double>(m_queuedBytes) >= floor);
    }
    void* copy = CoTaskMemAlloc(static_cast<size_t>(length));
    bool queued = copy != nullptr;
    if (queued) {
        std::memcpy(copy, data, static_cast<size_t>(length));
        try {
            // If push_back throws, the queue does not own the copy yet, so it is freed here.
            m_queue.push_back(Block{copy, length});
        } catch (const std::bad_alloc&) {
            CoTaskMemFree(copy);
            queued = false;
        }
    }
    if (!queued) {
        m_failed = true;
        Notify(E_OUTOFMEMORY);
        return E_OUTOFMEMORY;
    }
    // Counted and signalled only once the block is in the queue, so a woken reader finds it.
    m_queuedBytes += length;
    SignalData();
    return S_OK;
}

void CNolmMemStream::FreeQueue() {
    for (const Block& block : m_queue) {
        CoTaskMemFree(block.data);
    }
    m_queue.clear();
    m_queuedBytes = 0;
}

void CNolmMemStream::CloseFile() {
    if (m_file.IsOpen()) {
        // A longer file of the same name from before is cut where this stream ended.
        m_file.SetEndOfFile();
        m_file.Close();
    }
}

void CNolmMemStream::SignalData() {
    if (m_dataEvent != nullptr) {
        SetEvent(m_dataEvent);
    }
}

void CNolmMemStream::Notify(HRESULT failure) {
    m_filter->NotifyEvent(EC_NOLM_MEMSTREAM_FAILED, failure, 0);
}

} // namespace Velmora
