// The splitter's reader of a file source: a worker thread that reads the file in aligned buffers through
// IAsyncReader and hands them to the input pin, seeks by byte position, and the byte source the initial
// scan and the clock estimate read through.
#pragma once

#include "TsParser.h"

#include "FilterGraph/Interfaces.h"
#include "FilterGraph/Sync.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Velmora {

class CSplitterInputPin;

class CSplitterPullReader {
public:
    explicit CSplitterPullReader(CSplitterInputPin* pin) : m_pin(pin) {}
    CSplitterPullReader(const CSplitterPullReader&) = delete;
    CSplitterPullReader& operator=(const CSplitterPullReader&) = delete;
    ~CSplitterPullReader();

    // Takes the upstream pin's IAsyncReader with `allocator` (3 buffers of 64 KiB); VFW_E_NO_ALLOCATOR
    // when the reader insists on another one. Nothing is kept on failure.
    HRESULT Connect(IPin* upstream, IMemAllocator* allocator, bool synchronous);
    HRESULT Disconnect();
    // The file's length is read again, then the thread reads from the start position.
    HRESULT Active();
    HRESULT Inactive();
    // Byte positions times 10^7; a start of -1 changes only the stop. A running thread is paused and the
    // input flushed first, and started again after.
    HRESULT Seek(REFERENCE_TIME start, REFERENCE_TIME stop);

    IAsyncReader* Reader() const { return m_reader; }
    HRESULT Length(LONGLONG* total);

private:
    enum class Request { None, Pause, Start, Exit };

    void ThreadProc();
    void Process();
    void CallWorker(Request request);
    Request TakeRequest();
    void SetStop(REFERENCE_TIME stop);
    void OnError(HRESULT hr);

    CSplitterInputPin* m_pin;
    IAsyncReader* m_reader = nullptr;
    IMemAllocator* m_allocator = nullptr;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_stop = 0;
    REFERENCE_TIME m_duration = 0;
    bool m_synchronous = true;
    CCritSec m_lock;

    std::thread m_thread;
    std::mutex m_requestMutex;
    std::condition_variable m_requestChanged;
    Request m_request = Request::None;
    bool m_replied = false;
    std::atomic<bool> m_pending{false};
};

// The file of a pull-mode connection as the parser's scan and the clock estimate read it.
class ReaderByteSource final : public TsDemux::ISplitterByteSource {
public:
    explicit ReaderByteSource(IAsyncReader* reader) : m_reader(reader) {}
    HRESULT Length(int64_t* total) override;
    HRESULT SetPosition(int64_t position) override {
        m_position = position;
        return S_OK;
    }
    HRESULT Read(uint8_t* buffer, size_t length) override;

private:
    IAsyncReader* m_reader;
    int64_t m_position = 0;
};

} // namespace Velmora
