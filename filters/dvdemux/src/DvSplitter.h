// The DV splitter: the input pin taking a camcorder's interleaved DV, the output pins of the DV frames
// and of their sound as 16-bit PCM, and the filter between them.
#pragma once

#include "dvdemux/DvSplitter.h"

#include "dvaudio/DvPacks.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/OutputQueue.h"
#include "FilterGraph/PosPassThru.h"

#include <memory>
#include <vector>

namespace Velmora {

class CDVSplitterFilter;

// What the packs say of a stream's sound and system.
struct DvAudioLayout {
    struct Entry {
        int channels = 0;
        int rate = 0;
        int largestSamples = 0;
    };
    bool is625 = false;
    size_t frameSize = kDvFrameSize525;
    int count = 0;
    Entry entries[4];

    static DvAudioLayout FromRecord(const DvSystemData& record);
    static DvAudioLayout FromDvInfo(const DVINFO& info);
};

class CDVSplitterInputPin final : public CBaseInputPin {
public:
    CDVSplitterInputPin(CDVSplitterFilter* filter, CCritSec* lock, HRESULT* hr);
    // MEDIATYPE_Interleaved with MEDIASUBTYPE_dvsd or GUID_NULL; S_FALSE else.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }
    HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    CDVSplitterFilter* m_splitter;
};

class CDVSplitterOutputPin final : public CBaseOutputPin {
public:
    CDVSplitterOutputPin(CDVSplitterFilter* filter, CCritSec* lock, HRESULT* hr, const char16_t* name,
                         int index, LONG bufferSize, const CMediaType& offered);
    ~CDVSplitterOutputPin() override;
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT SetMediaType(const CMediaType* mediaType) override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT DeliverEndOfStream() override;
    HRESULT DeliverBeginFlush() override;
    HRESULT DeliverEndFlush() override;
    // One sample of `data` with the times, and `type` attached when given (under the delivery lock).
    HRESULT DeliverData(const BYTE* data, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop, bool timed,
                        const CMediaType* type);
    int Index() const { return m_index; }

private:
    CDVSplitterFilter* m_splitter;
    int m_index;
    LONG m_bufferSize;
    CMediaType m_offered;
    std::unique_ptr<COutputQueue> m_queue;
    bool m_newSegment = true;
    std::unique_ptr<CPosPassThru> m_position;
};

class CDVSplitterFilter final : public CBaseFilter {
public:
    CDVSplitterFilter(IUnknown* outer, HRESULT* hr);
    ~CDVSplitterFilter() override;
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    // The connection's outputs "DVVidOut" and "AudOut", and their removal.
    void CreateOutputs(const CMediaType& connection);
    void RemoveOutputs();
    HRESULT DemuxFrame(IMediaSample* sample);
    template <class Call> void ForEachConnectedOutput(Call call);
    // The announced sound of audio pin `index`.
    void Announce(int index, int rate, int channels);

    CCritSec m_streamLock;
    CCritSec m_stateLock;
    CCritSec m_pinListLock;
    CCritSec m_deliveryLock;
    CCritSec m_receiveLock;

private:
    HRESULT CreateOutputPin(const char16_t* name, int index, const CMediaType& connection);

    std::unique_ptr<CDVSplitterInputPin> m_input;
    std::vector<CDVSplitterOutputPin*> m_outputs;
    std::vector<std::unique_ptr<CDVSplitterOutputPin>> m_retired; // removed, freed with the filter
    std::unique_ptr<int16_t[]> m_pcm;                             // kDvFrameAudioBytes
    int m_system = 0;                                             // 0 525/60, 1 625/50
    struct Announced {
        int rate = 0;
        int channels = 0;
    };
    Announced m_announced[4];
};

// The media types the outputs offer.
CMediaType DvVideoType(bool is625);
CMediaType DvAudioType(int rate, int channels);

} // namespace Velmora
