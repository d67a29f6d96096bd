// The memory stream filter: the outer object, its filter and pin. Every sample goes to the file, to
// the memory queue that a reader drains through INolmMemoryWriter, or to both.
#pragma once

#include "nlmemsrc/NolmMemoryWriter.h"

#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Win32File.h"

#include <deque>

namespace Velmora {

class CNolmMemStream;

class CNolmMemStreamFilter final : public CSinkFilter {
public:
    CNolmMemStreamFilter(CNolmMemStream* owner, IUnknown* outer, CCritSec* lock, HRESULT* hr);

    // The base pause; out of a cleared started flag the stream starts (its failure fails the pause),
    // with the flag set it is only cleared.
    HRESULT Pause() override;
    HRESULT Stop() override;

private:
    CNolmMemStream* m_owner;
    bool m_started = false;
};

class CNolmMemStreamInputPin final : public CSinkInputPin<CRenderedInputPin> {
public:
    CNolmMemStreamInputPin(CNolmMemStream* owner, CBaseFilter* filter, CCritSec* lock, CCritSec* receiveLock,
                           HRESULT* hr);

    // Every media type.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    // The file closed and the end marked for the reader, then the renderer's completion.
    HRESULT EndOfStream() override;

protected:
    HRESULT ReceiveBytes(const BYTE* data, LONG length) override;

private:
    CNolmMemStream* m_owner;
};

class CNolmMemStream final : public CFileSinkObject,
                             public INolmMemoryWriter,
                             public INolmMemoryWriterPrivate {
public:
    CNolmMemStream(IUnknown* outer, HRESULT* hr);
    ~CNolmMemStream() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // Under the data lock; the name takes effect at the next start.
    HRESULT SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) override;

    HRESULT ReservedCall(int first, int second) override;
    HRESULT SetMemoryLimit(int bytes) override;
    HRESULT SetDataEvent(HANDLE event) override;
    HRESULT GetData(ULONG* flags, LONG* length, void** data) override;

    HRESULT AddStatusFlags(int bits) override;
    HRESULT GetBytesWritten(int64_t* total) override;

    // The filter's and pin's work.
    HRESULT StartStream();
    HRESULT Deliver(const BYTE* data, LONG length);
    void EndStream();

private:
    struct Block {
        void* data;
        LONG length;
    };

    HRESULT Queue(const BYTE* data, LONG length);
    void FreeQueue();
    void CloseFile();
    void SignalData();
    void Notify(HRESULT failure);

    // The data lock: queue, file, flags and settings; taken after the receive lock, never before.
    CCritSec m_dataLock;
    Win32File m_file;
    int m_memoryLimit = 0;
    std::deque<Block> m_queue;
    int64_t m_queuedBytes = 0;
    HANDLE m_dataEvent = nullptr;
    ULONG m_statusBits = 0;
    bool m_dropped = false;
    bool m_ended = false;
    bool m_failed = false;
    uint64_t m_bytesWritten = 0;
};

} // namespace Velmora
