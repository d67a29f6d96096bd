// The pull reader: the file source's bytes in aligned buffers on a thread of its own, into the
// splitter's input pin.
#include "PullReader.h"

#include "SplitterFilter.h"

#include <algorithm>

namespace Velmora {

namespace {

constexpr LONG kReaderBuffers = 3;
constexpr LONG kReaderBufferSize = 65536;

} // namespace

CSplitterPullReader::~CSplitterPullReader() {
    // Disconnect joins the worker first: destroying a std::thread that is still joinable would
    // terminate the process.
    Disconnect();
}

HRESULT CSplitterPullReader::Connect(IPin* upstream, IMemAllocator* allocator, bool synchronous) {
    CAutoLock lock(&m_lock);
    if (m_reader != nullptr) {
        return VFW_E_ALREADY_CONNECTED;
    }
    if (upstream == nullptr || allocator == nullptr) {
        return E_POINTER;
    }
    IAsyncReader* reader = nullptr;
    HRESULT hr = upstream->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&reader));
    if (FAILED(hr)) {
        return hr;
    }
    ALLOCATOR_PROPERTIES wanted{kReaderBuffers, kReaderBufferSize, 0, 0};
    IMemAllocator* actual = nullptr;
    hr = reader->RequestAllocator(allocator, &wanted, &actual);
    // A reader may succeed with an allocator of its own. That counts as a failure here, and the
    // reference in `actual` is released below with the reader.
    if (SUCCEEDED(hr) && actual != allocator) {
        hr = VFW_E_NO_ALLOCATOR;
    }
    LONGLONG total = 0;
    LONGLONG available = 0;
    if (SUCCEEDED(hr)) {
        hr = reader->Length(&total, &available);
    }
    if (FAILED(hr)) {
        if (actual != nullptr) {
            actual->Release();
        }
        reader->Release();
        return hr;
    }
    m_reader = reader;
    m_allocator = actual;
    m_synchronous = synchronous;
    // Positions are bytes times UNITS (10,000,000), the scale of sample times on IAsyncReader: a
    // file of 1,000 bytes has a duration of 10,000,000,000.
    m_duration = m_stop = total * UNITS;
    m_start = 0;
    return S_OK;
}

HRESULT CSplitterPullReader::Disconnect() {
    // The worker uses the reader and the allocator without m_lock, so it has to be gone before
    // they are released.
    Inactive();
    CAutoLock lock(&m_lock);
    if (m_allocator != nullptr) {
        m_allocator->Release();
        m_allocator = nullptr;
    }
    if (m_reader != nullptr) {
        m_reader->Release();
        m_reader = nullptr;
    }
    return S_OK;
}

HRESULT CSplitterPullReader::Length(LONGLONG* total) {
    CAutoLock lock(&m_lock);
    if (m_reader == nullptr) {
        return E_UNEXPECTED;
    }
    LONGLONG available = 0;
    return m_reader->Length(total, &available);
}

HRESULT CSplitterPullReader::Active() {
    CAutoLock lock(&m_lock);
    if (m_reader == nullptr || m_allocator == nullptr) {
        return E_UNEXPECTED;
    }
    LONGLONG total = 0;
    LONGLONG available = 0;
    if (SUCCEEDED(m_reader->Length(&total, &available))) {
        m_duration = total * UNITS;
    }
    if (!m_thread.joinable()) {
        // The worker's GetBuffer needs a committed allocator, so this comes before the thread;
        // when the thread cannot be made it is undone.
        HRESULT hr = m_allocator->Commit();
        if (FAILED(hr)) {
            return hr;
        }
        try {
            m_thread = std::thread([this] { ThreadProc(); });
        } catch (...) {
            m_allocator->Decommit();
            return E_FAIL;
        }
    }
    CallWorker(Request::Start);
    return S_OK;
}

HRESULT CSplitterPullReader::Inactive() {
    CAutoLock lock(&m_lock);
    if (!m_thread.joinable()) {
        return S_FALSE;
    }
    // Flushing brings waiting reads back so that the worker can reach TakeRequest, where Exit is
    // answered; the join follows. The allocator is decommitted once the worker no longer fills its
    // buffers.
    m_reader->BeginFlush();
    CallWorker(Request::Exit);
    m_reader->EndFlush();
    m_thread.join();
    m_allocator->Decommit();
    return S_OK;
}

void CSplitterPullReader::SetStop(REFERENCE_TIME stop) {
    // A stop out of range means the end of the file: -1 byte arrives as -10,000,000 and becomes
    // m_duration.
    m_stop = stop >= 0 && stop <= m_duration ? stop : m_duration;
}

HRESULT CSplitterPullReader::Seek(REFERENCE_TIME start, REFERENCE_TIME stop) {
    CAutoLock lock(&m_lock);
    if (start == -1) {
        SetStop(stop);
        return S_OK;
    }
    const bool running = m_thread.joinable();
    if (running) {
        // The pin refuses samples and waiting reads return, so Process leaves and Pause can be
        // taken. Both flushes end after that, so no buffer from the old position slips in behind
        // them.
        m_pin->BeginFlush();
        m_reader->BeginFlush();
        CallWorker(Request::Pause);
        m_reader->EndFlush();
        m_pin->EndFlush();
    }
    m_start = start;
    SetStop(stop);
    if (running) {
        CallWorker(Request::Start);
    }
    return S_OK;
}

// Callers hold m_lock, so one request is under way at a time. The wait ends when the worker takes
// the request, not when it has carried it out: after Start, reading may not have begun.
void CSplitterPullReader::CallWorker(Request request) {
    std::unique_lock lock(m_requestMutex);
    m_request = request;
    m_replied = false;
    m_pending = true;
    m_requestChanged.notify_all();
    m_requestChanged.wait(lock, [this] { return m_replied; });
}

CSplitterPullReader::Request CSplitterPullReader::TakeRequest() {
    std::unique_lock lock(m_requestMutex);
    m_requestChanged.wait(lock, [this] { return m_request != Request::None; });
    const Request request = m_request;
    m_request = Request::None;
    // Cleared before the reply; otherwise the Process that follows Start would leave at its first
    // check.
    m_pending = false;
    m_replied = true;
    m_requestChanged.notify_all();
    return request;
}

void CSplitterPullReader::ThreadProc() {
    for (;;) {
        const Request request = TakeRequest();
        if (request == Request::Exit) {
            return;
        }
        if (request == Request::Start) {
            Process();
        }
        // Whatever is still requested of the reader comes back unread.
        m_reader->BeginFlush();
        IMediaSample* sample = nullptr;
        DWORD_PTR user = 0;
        while (m_reader->WaitForNext(0, &sample, &user) != VFW_E_TIMEOUT && sample != nullptr) {
            sample->Release();
            sample = nullptr;
        }
        m_reader->EndFlush();
    }
}

void CSplitterPullReader::Process() {
    // Start, stop and duration change only while the thread waits for a request.
    const REFERENCE_TIME start = m_start;
    const REFERENCE_TIME stop = m_stop;
    const REFERENCE_TIME duration = m_duration;
    if (stop <= start) {
        m_pin->EndOfStream();
        return;
    }
    ALLOCATOR_PROPERTIES properties{};
    m_allocator->GetProperties(&properties);
    // An alignment of 0 becomes 1 to keep the divisions valid. With 512, a start at byte 1000 goes
    // down to 512 and a stop at byte 1000 goes up to 1024.
    const LONGLONG align = std::max<LONG>(properties.cbAlign, 1);
    const REFERENCE_TIME alignedStart = start / UNITS / align * align * UNITS;
    const REFERENCE_TIME effectiveStop = std::min(stop, duration);
    const REFERENCE_TIME alignedStop = (effectiveStop / UNITS + align - 1) / align * align * UNITS;
    REFERENCE_TIME current = alignedStart;
    bool first = true;
    while (current < alignedStop) {
        if (m_pending) {
            return;
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = m_allocator->GetBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            OnError(hr);
            return;
        }
        REFERENCE_TIME from = current;
        REFERENCE_TIME to =
            std::min(current + static_cast<REFERENCE_TIME>(properties.cbBuffer) * UNITS, alignedStop);
        sample->SetTime(&from, &to);
        if (first) {
            sample->SetDiscontinuity(TRUE);
            first = false;
        }
        hr = m_reader->SyncReadAligned(sample);
        if (FAILED(hr)) {
            sample->Release();
            OnError(hr);
            return;
        }
        current = to;
        // The read needed absolute times; from here they count from the aligned start. With a
        // start at 512 and buffers of 65536 bytes the second sample begins at 65536, which the pin
        // keeps as its offset. The last one is cut to the true stop.
        REFERENCE_TIME relativeFrom = from - alignedStart;
        REFERENCE_TIME relativeTo = std::min(to, effectiveStop) - alignedStart;
        sample->SetTime(&relativeFrom, &relativeTo);
        hr = m_pin->Receive(sample);
        sample->Release();
        // S_FALSE, as from a flushing pin, ends the run quietly; failures are reported.
        if (hr != S_OK) {
            if (FAILED(hr)) {
                OnError(hr);
            }
            return;
        }
    }
    m_pin->EndOfStream();
}

void CSplitterPullReader::OnError(HRESULT hr) {
    // The filter's state forbids the sample, as when it is stopped; that is no error of the file.
    if (hr == VFW_E_WRONG_STATE) {
        return;
    }
    m_pin->OnReaderError(hr);
}

HRESULT ReaderByteSource::Length(int64_t* total) {
    LONGLONG available = 0;
    LONGLONG length = 0;
    const HRESULT hr = m_reader->Length(&length, &available);
    *total = length;
    return hr;
}

HRESULT ReaderByteSource::Read(uint8_t* buffer, size_t length) {
    const HRESULT hr = m_reader->SyncRead(m_position, static_cast<LONG>(length), buffer);
    // Only S_OK moves the position: a short read at the end of the file (S_FALSE) leaves it where
    // it was.
    if (hr == S_OK) {
        m_position += static_cast<int64_t>(length);
    }
    return hr;
}

} // namespace Velmora
