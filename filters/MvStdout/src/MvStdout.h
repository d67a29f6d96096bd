// The memory writer: the outer object, its filter and pin, and the ring between the streaming thread
// and the reader.
#pragma once

#include "MvStdout/MvStdoutControl.h"
#include "nlmemsrc/NolmMemoryWriter.h"

#include "FilterGraph/SinkSupport.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Velmora {

class CMvStdout;

class CMvStdoutFilter final : public CSinkFilter {
public:
    CMvStdoutFilter(CMvStdout* owner, IUnknown* outer, CCritSec* lock, HRESULT* hr);

    // Clears the end of the stream first.
    HRESULT Run(REFERENCE_TIME start) override;
    // The base stop, then a sample waiting for room stops waiting.
    HRESULT Stop() override;

private:
    CMvStdout* m_owner;
};

class CMvStdoutInputPin final : public CSinkInputPin<CBaseInputPin> {
public:
    CMvStdoutInputPin(CMvStdout* owner, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock,
                      HRESULT* hr);

    // Every media type.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    // Receive may wait for room in the ring.
    HRESULT ReceiveCanBlock() override { return S_OK; }
    HRESULT EndOfStream() override;
    // A sample waiting for room stops waiting.
    HRESULT BeginFlush() override;

protected:
    HRESULT ReceiveBytes(const BYTE* data, LONG length) override;

private:
    CMvStdout* m_owner;
};

class CMvStdout final : public CFileSinkObject, public IMvStdoutControl, public INolmMemoryWriter {
public:
    CMvStdout(IUnknown* outer, HRESULT* hr);
    ~CMvStdout() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT SetRingSize(int bytes) override;
    HRESULT Read(int length, int* got) override;
    HRESULT SetOutputBuffer(void* buffer) override;
    HRESULT SetAbort(int value) override;

    HRESULT ReservedCall(int first, int second) override;
    // The chunk size of GetData.
    HRESULT SetMemoryLimit(int bytes) override;
    HRESULT SetDataEvent(HANDLE event) override;
    // Read of the chunk size; `*data` a task-memory copy of what was got (null for nothing), `*flags`
    // NOLM_DATA_MORE when bytes were got, else 0. E_INVALIDARG for a null pointer.
    HRESULT GetData(ULONG* flags, LONG* length, void** data) override;

    // The pin's and the filter's work.
    HRESULT Write(const BYTE* data, LONG length, CMvStdoutInputPin* pin);
    void SetEndOfStream(bool ended);
    void WakeWriter();

private:
    // The ring lock: the ring, its positions and fill count, the output buffer, the end of stream.
    std::mutex m_ringMutex;
    std::condition_variable m_ringFilled;
    std::unique_ptr<BYTE[]> m_ring;
    size_t m_capacity = 0;
    size_t m_readPosition = 0;
    size_t m_writePosition = 0;
    size_t m_fill = 0;
    bool m_endOfStream = false;
    BYTE* m_output = nullptr;
    bool m_ownsOutput = false;
    std::atomic<int> m_chunkSize{0};
    std::atomic<int> m_abort{0};
    HANDLE m_spaceEvent = nullptr;
    std::atomic<HANDLE> m_dataEvent{nullptr};
};

} // namespace Velmora
