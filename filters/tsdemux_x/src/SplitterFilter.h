// The splitter filter: the generic splitter base (input pin, output pins with their queues, the parser,
// the embedded clock, the seeking state), its input pin with the pull reader of a file source, its
// output pins with seeking and push-source answers, and the transport-stream splitter on top of it
// with its settings interface.
#pragma once

#include "PullReader.h"
#include "SplitterInterfaces.h"
#include "TsParser.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/OutputQueue.h"
#include "FilterGraph/ReferenceClock.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Velmora {

class CSplitterFilterBase;

// The clock a live graph runs on: the system's monotonic counter in 100-ns units.
class CSplitterClock final : public CBaseReferenceClock {
public:
    CSplitterClock(IUnknown* outer, HRESULT* hr);
    REFERENCE_TIME GetPrivateTime() override;
};

class CSplitterInputPin final : public CBaseInputPin {
public:
    CSplitterInputPin(CSplitterFilterBase* filter, CCritSec* lock, HRESULT* hr);

    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    // Pull mode when the upstream pin reads as a file source with our allocator; push mode otherwise.
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

    bool IsPull() const { return m_pull; }
    CSplitterPullReader& Reader() { return m_reader; }
    IMemAllocator* Allocator() const { return m_pAllocator; }
    // Bytes from the seek start to the start of the last buffer received from the reader.
    LONGLONG LastReceivedOffset() const { return m_lastOffset; }
    // The reader's end of stream and failures (on its thread).
    void OnReaderError(HRESULT hr);

private:
    CSplitterFilterBase* m_splitter;
    CSplitterPullReader m_reader;
    bool m_pull = false;
    std::atomic<LONGLONG> m_lastOffset{0};
};

class CSplitterOutputPin final : public CBaseOutputPin,
                                 public IMediaSeeking,
                                 public IAMPushSource,
                                 public TsDemux::ISplitterStreamSink {
public:
    CSplitterOutputPin(CSplitterFilterBase* filter, CCritSec* lock, HRESULT* hr, const char16_t* name);
    ~CSplitterOutputPin() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT AddMediaType(const CMediaType& type);
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT DeliverEndOfStream() override;
    HRESULT DeliverBeginFlush() override;
    HRESULT DeliverEndFlush() override;
    // A partial batch of the queue goes now.
    void SendAnyway();
    bool OffersVideo() const;

    // ISplitterStreamSink: one transport packet's elementary-stream bytes.
    using CBaseOutputPin::Deliver;
    HRESULT Deliver(const uint8_t* data, size_t length, int64_t start, bool hasTime) override;
    void SetDiscontinuity(bool flag) override { m_discontinuity = flag; }

    // IMediaSeeking
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    // IAMPushSource
    HRESULT GetLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT GetPushSourceFlags(ULONG* flags) override;
    HRESULT SetPushSourceFlags(ULONG) override { return E_NOTIMPL; }
    HRESULT SetStreamOffset(REFERENCE_TIME) override { return E_NOTIMPL; }
    HRESULT GetStreamOffset(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT GetMaxStreamOffset(REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT SetMaxStreamOffset(REFERENCE_TIME) override { return E_NOTIMPL; }

private:
    HRESULT CurrentPosition(LONGLONG* current);

    CSplitterFilterBase* m_splitter;
    std::vector<CMediaType> m_types;
    std::unique_ptr<COutputQueue> m_queue;
    std::atomic<bool> m_discontinuity{true};
};

// The generic splitter: what it does with its input and output pins, its parser and its clock.
class CSplitterFilterBase : public CBaseFilter, public IAMFilterMiscFlags {
public:
    CSplitterFilterBase(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr);
    ~CSplitterFilterBase() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    int GetPinCount() override;
    CBasePin* GetPin(int n) override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    ULONG GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_SOURCE; }

    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT EndOfStream();
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT CheckInputType(const CMediaType* mediaType) = 0;
    virtual HRESULT CompleteConnect(IPin* receivePin);
    virtual HRESULT CreateParser(const CMediaType& inputType) = 0;
    virtual HRESULT BreakConnect();
    virtual void UpdateInfo() = 0;
    // The media types a new output offers (the video or the audio one).
    virtual std::vector<CMediaType> OutputTypes(bool video) = 0;

    bool IsPull() const { return m_input && m_input->IsPull(); }
    bool InputConnected() const { return m_input && m_input->IsConnected(); }
    CSplitterInputPin* InputPin() const { return m_input.get(); }

    // Seeking state (byte positions from times at the estimated bit rate), read on the streaming
    // thread while the application seeks.
    std::atomic<REFERENCE_TIME> m_segmentStart{0};
    std::atomic<REFERENCE_TIME> m_stop{-1};
    std::atomic<REFERENCE_TIME> m_duration{0};
    std::atomic<uint32_t> m_bitRate{0};

    CCritSec m_filterLock;
    CCritSec m_receiveLock;
    CCritSec m_pinListLock;

protected:
    // The parser's side of the filter.
    class Host final : public TsDemux::ISplitterHost {
    public:
        explicit Host(CSplitterFilterBase* filter) : m_filter(filter) {}
        TsDemux::ISplitterStreamSink* CreateOutputPin(const std::u16string& name, bool video) override;
        void NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;
        void UpdateInfo() override { m_filter->UpdateInfo(); }
        HRESULT GetStreamTime(int64_t* time) override;

    private:
        CSplitterFilterBase* m_filter;
    };

    template <class Call> void ForEachOutput(Call call) {
        CAutoLock pins(&m_pinListLock);
        for (CSplitterOutputPin* pin : m_outputs) {
            call(pin);
        }
    }
    void RemoveOutputs();

    Host m_host{this};
    std::unique_ptr<CSplitterInputPin> m_input;
    std::vector<CSplitterOutputPin*> m_outputs;
    std::vector<std::unique_ptr<CSplitterOutputPin>> m_retired; // removed, freed with the filter
    std::unique_ptr<TsDemux::CMPEG2TSParser> m_parser;
    std::unique_ptr<CSplitterClock> m_clock;
};

class CMPEG2TSSplitterFilter final : public CSplitterFilterBase,
                                     public IMPEG2TSSplitter,
                                     public ISpecifyPropertyPages {
public:
    CMPEG2TSSplitterFilter(IUnknown* outer, HRESULT* hr);
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT Receive(IMediaSample* sample) override;
    HRESULT CheckInputType(const CMediaType* mediaType) override;
    HRESULT CreateParser(const CMediaType& inputType) override;
    void UpdateInfo() override;
    std::vector<CMediaType> OutputTypes(bool video) override;

    // IMPEG2TSSplitter
    HRESULT GetVideoInfo(MPEG2TSVideoInfo* info) override;
    HRESULT SetVideoInfo(const MPEG2TSVideoInfo* info) override;
    HRESULT GetAudioHeader(DWORD* header) override;
    HRESULT SetAudioHeader(const DWORD* header) override;
    HRESULT SetNotifyFlags(DWORD flags) override;
    HRESULT GetNotifyFlags(DWORD* flags) override;
    HRESULT GetStreamInfo(MPEG2TSStreamInfo* info) override;

    HRESULT GetPages(CAUUID* pages) override;

private:
    MPEG2TSVideoInfo m_videoInfo;
    uint8_t m_audioHeader[4];
    DWORD m_flags = TSF_NOTIFY_DIT;
    MPEG2TSStreamInfo m_streamInfo{};
};

// The output types of the current formats.
CMediaType Mpeg2VideoType(const TsDemux::VideoFormat& format);
std::vector<CMediaType> Mpeg1AudioTypes(const TsDemux::AudioFormat& format);

} // namespace Velmora
