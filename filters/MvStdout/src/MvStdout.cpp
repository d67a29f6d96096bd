// The memory writer.
#include "MvStdout.h"

#include "COM/TaskMemory.h"
#include "os/Win32Handles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// The longest a writer sleeps before it looks at the ring again. It is not a limit on the whole
// wait: a sample without room goes round the loop for as long as the filter runs.
constexpr DWORD kRoomWaitMs = 5000;
constexpr size_t kOwnOutputSize = kMvStdoutDefaultRing;

} // namespace

CMvStdoutFilter::CMvStdoutFilter(CMvStdout* owner, IUnknown* outer, CCritSec* lock, HRESULT* hr)
    : CSinkFilter(u"Kovo Mv Memory Writer", outer, lock, CLSID_MvStdout, hr), m_owner(owner) {}

// Clearing the end mark lets Read wait for data again after an earlier stream has ended. Bytes
// still in the ring are kept.
HRESULT CMvStdoutFilter::Run(REFERENCE_TIME start) {
    CAutoLock lock(m_pLock);
    m_owner->SetEndOfStream(false);
    return CBaseFilter::Run(start);
}

// The base class stops first, so that a writer woken here finds the filter stopped and gives up.
// Woken earlier, it could see a running filter and go back to sleep.
HRESULT CMvStdoutFilter::Stop() {
    const HRESULT hr = CBaseFilter::Stop();
    m_owner->WakeWriter();
    return hr;
}

CMvStdoutInputPin::CMvStdoutInputPin(CMvStdout* owner, CBaseFilter* filter, CCritSec* lock,
                                     CCritSec* receiveLock, HRESULT* hr)
    : CSinkInputPin(u"Kovo Mv Memory Writer input", filter, lock, receiveLock, hr), m_owner(owner) {}

HRESULT CMvStdoutInputPin::CheckMediaType(const CMediaType* mediaType) {
    return mediaType != nullptr ? S_OK : E_POINTER;
}

// The pin passes itself along so that a write waiting for room can notice a flush.
HRESULT CMvStdoutInputPin::ReceiveBytes(const BYTE* data, LONG length) {
    return m_owner->Write(data, length, this);
}

// The end is marked before EC_COMPLETE goes out, so a waiting reader is released to take what is
// left in the ring.
HRESULT CMvStdoutInputPin::EndOfStream() {
    CAutoLock lock(m_pReceiveLock);
    m_owner->SetEndOfStream(true);
    m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, 0);
    return CBaseInputPin::EndOfStream();
}

// The same order as in Stop: the pin is flushing before the writer is woken to check for it.
HRESULT CMvStdoutInputPin::BeginFlush() {
    const HRESULT hr = CBaseInputPin::BeginFlush();
    m_owner->WakeWriter();
    return hr;
}

CMvStdout::CMvStdout(IUnknown* outer, HRESULT* hr) : CFileSinkObject(u"Kovo Mv Memory Writer", outer, hr) {
    m_ring.reset(new (std::nothrow) BYTE[kMvStdoutDefaultRing]);
    m_capacity = m_ring != nullptr ? kMvStdoutDefaultRing : 0;
    // An auto-reset event: a signal sent while nobody waits stays pending, so one that arrives
    // between the writer's look at the ring and its wait is not lost.
    m_spaceEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if ((m_ring == nullptr || m_spaceEvent == nullptr) && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    MakeParts<CMvStdoutFilter, CMvStdoutInputPin>(this, hr);
}

CMvStdout::~CMvStdout() {
    // The pin and filter first: nothing may wait on the event once it is closed.
    m_pin.reset();
    m_filter.reset();
    // A buffer given by the caller remains the caller's to free.
    if (m_ownsOutput) {
        CoTaskMemFree(m_output);
    }
    if (m_spaceEvent != nullptr) {
        CloseHandle(m_spaceEvent);
    }
}

HRESULT CMvStdout::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IMvStdoutControl) {
        return GetInterface(static_cast<IMvStdoutControl*>(this), object);
    }
    if (iid == IID_INolmMemoryWriter) {
        return GetInterface(static_cast<INolmMemoryWriter*>(this), object);
    }
    return CFileSinkObject::NonDelegatingQueryInterface(iid, object);
}

HRESULT CMvStdout::SetRingSize(int bytes) {
    if (bytes <= 0) {
        return E_INVALIDARG;
    }
    // Allocated before the lock is taken and before anything changes, so a failure leaves the old
    // ring and its bytes as they were.
    std::unique_ptr<BYTE[]> ring(new (std::nothrow) BYTE[static_cast<size_t>(bytes)]);
    if (ring == nullptr) {
        return E_OUTOFMEMORY;
    }
    {
        std::lock_guard lock(m_ringMutex);
        // The bytes of the old ring are gone with it: the new one starts empty.
        m_ring = std::move(ring);
        m_capacity = static_cast<size_t>(bytes);
        m_readPosition = 0;
        m_writePosition = 0;
        m_fill = 0;
    }
    // A writer that had no room may fit into the new ring.
    WakeWriter();
    return S_OK;
}

HRESULT CMvStdout::Read(int length, int* got) {
    if (got == nullptr) {
        return E_POINTER;
    }
    *got = 0;
    std::unique_lock lock(m_ringMutex);
    if (m_output == nullptr) {
        m_output = static_cast<BYTE*>(CoTaskMemAlloc(kOwnOutputSize));
        if (m_output == nullptr) {
            return E_OUTOFMEMORY;
        }
        m_ownsOutput = true;
    }
    // A length of zero or less asks for nothing: the wait ends at once and the call succeeds with
    // zero bytes.
    size_t wanted = length > 0 ? static_cast<size_t>(length) : 0;
    if (m_ownsOutput) {
        wanted = std::min(wanted, kOwnOutputSize);
    }
    // A full ring is as much as there can be.
    m_ringFilled.wait(
        lock, [&] { return m_endOfStream || m_fill >= std::min(wanted, m_capacity) || m_abort.load() == 1; });
    // Can be less than was asked for, when the stream ended, the abort flag was set or the request
    // exceeds the ring.
    const size_t n = std::min(wanted, m_fill);
    // The bytes may wrap past the end of the ring. With a capacity of 10, a read position of 8 and
    // n = 5, 2 bytes come from the end and 3 from the start, and the position becomes 13 % 10 = 3.
    const size_t first = std::min(n, m_capacity - m_readPosition);
    std::memcpy(m_output, m_ring.get() + m_readPosition, first);
    std::memcpy(m_output + first, m_ring.get(), n - first);
    m_readPosition = (m_readPosition + n) % m_capacity;
    m_fill -= n;
    lock.unlock();
    *got = static_cast<int>(n);
    SetEvent(m_spaceEvent);
    return S_OK;
}

// Null leaves the current buffer in place. Otherwise the filter's own buffer is freed, and later
// reads are no longer clamped to its size, because the length of the caller's buffer is not known
// here.
HRESULT CMvStdout::SetOutputBuffer(void* buffer) {
    if (buffer == nullptr) {
        return S_FALSE;
    }
    std::lock_guard lock(m_ringMutex);
    if (m_ownsOutput) {
        CoTaskMemFree(m_output);
    }
    m_output = static_cast<BYTE*>(buffer);
    m_ownsOutput = false;
    return S_OK;
}

HRESULT CMvStdout::SetAbort(int value) {
    {
        // The flag is atomic, yet it is set under the mutex so that a reader between testing its
        // condition and falling asleep cannot miss the notification.
        std::lock_guard lock(m_ringMutex);
        m_abort = value;
    }
    m_ringFilled.notify_all();
    SetEvent(m_spaceEvent);
    return S_OK;
}

HRESULT CMvStdout::ReservedCall(int, int) {
    return NOLM_E_RESERVED;
}

// Only sets how many bytes GetData asks for at a time; the ring keeps its size.
HRESULT CMvStdout::SetMemoryLimit(int bytes) {
    m_chunkSize = bytes;
    return S_OK;
}

// The handle is stored as it is and never closed here, so the caller must keep it open while it is
// set. Null turns the signal off.
HRESULT CMvStdout::SetDataEvent(HANDLE event) {
    m_dataEvent = event;
    return S_OK;
}

// Built on Read, so it waits in the same way. The data is a task-memory copy that the caller frees
// with CoTaskMemFree. When there are no bytes it succeeds with all three outputs zero.
HRESULT CMvStdout::GetData(ULONG* flags, LONG* length, void** data) {
    if (flags == nullptr || length == nullptr || data == nullptr) {
        return E_INVALIDARG;
    }
    *flags = 0;
    *length = 0;
    *data = nullptr;
    int got = 0;
    const HRESULT hr = Read(m_chunkSize.load(), &got);
    if (FAILED(hr)) {
        return hr;
    }
    if (got > 0) {
        void* copy = CoTaskMemAlloc(static_cast<size_t>(got));
        if (copy == nullptr) {
            return E_OUTOFMEMORY;
        }
        {
            std::lock_guard lock(m_ringMutex);
            std::memcpy(copy, m_output, static_cast<size_t>(got));
        }
        *data = copy;
        *length = got;
        *flags = NOLM_DATA_MORE;
    }
    return S_OK;
}

// A sample goes in whole or not at all. With a capacity of 882000, 880000 bytes held and a sample
// of 4000, the sum of 884000 is too much, so the writer waits until a reader has taken at least
// 2000. The mutex is released before each wait, or no reader could make that room.
HRESULT CMvStdout::Write(const BYTE* data, LONG length, CMvStdoutInputPin* pin) {
    const size_t n = length > 0 && data != nullptr ? static_cast<size_t>(length) : 0;
    for (;;) {
        {
            std::unique_lock lock(m_ringMutex);
            if (m_abort.load() == 1) {
                // The sample is dropped and the ring emptied.
                m_readPosition = 0;
                m_writePosition = 0;
                m_fill = 0;
                return S_OK;
            }
            // A sample larger than the ring could never fit.
            if (n > m_capacity) {
                return E_INVALIDARG;
            }
            if (m_capacity >= m_fill + n) {
                // Wraps as in Read: with a capacity of 10, a write position of 7 and n = 5, 3
                // bytes go to the end and 2 to the start, and the position becomes 2.
                const size_t first = std::min(n, m_capacity - m_writePosition);
                std::memcpy(m_ring.get() + m_writePosition, data, first);
                std::memcpy(m_ring.get(), data + first, n - first);
                m_writePosition = (m_writePosition + n) % m_capacity;
                m_fill += n;
                lock.unlock();
                m_ringFilled.notify_all();
                if (HANDLE event = m_dataEvent.load(); event != nullptr) {
                    SetEvent(event);
                }
                return S_OK;
            }
        }
        // Waiting ends when the reader takes bytes, the abort flag is set, or the filter stops or
        // flushes.
        if (pin->IsFlushing()) {
            return S_FALSE;
        }
        if (m_filter->IsStopped()) {
            return VFW_E_WRONG_STATE;
        }
        // The result does not matter: after a signal or a timeout alike, the loop checks
        // everything again.
        WaitForSingleObject(m_spaceEvent, kRoomWaitMs);
    }
}

void CMvStdout::SetEndOfStream(bool ended) {
    {
        // Waiting readers test the flag under this mutex, so changing it here keeps the
        // notification from slipping past them.
        std::lock_guard lock(m_ringMutex);
        m_endOfStream = ended;
    }
    m_ringFilled.notify_all();
}

void CMvStdout::WakeWriter() {
    SetEvent(m_spaceEvent);
}

} // namespace Velmora
