// A filter with one input and one output pin (and perhaps a second output) that turns each input sample into zero or more output
// samples of another type (the decoders): the pins ask the filter what they take and offer, the
// input hands each sample to `Decode`, which delivers through `DeliverOutput`.
#pragma once

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/MediaType.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/Sync.h"

#include <memory>

namespace Velmora::HdvGraphFilters {

// Bottom-up 32-bit pictures (RGB32, FORMAT_VideoInfo): whether `type` is one, and the type of one of
// `width` x `height`.
inline bool IsPictureType(const CMediaType& type) {
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 &&
           type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER);
}

inline HRESULT SetPictureType(CMediaType& type, LONG width, LONG height) {
    type.InitMediaType();
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.formattype = FORMAT_VideoInfo;
    type.bFixedSizeSamples = TRUE;
    type.lSampleSize = static_cast<ULONG>(width * height * 4);
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, width, height};
    info.rcTarget = info.rcSource;
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biSizeImage = type.lSampleSize;
    return type.SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info) ? S_OK : E_OUTOFMEMORY;
}

class CDecoderFilter;

class CDecoderInputPin final : public CBaseInputPin {
public:
    CDecoderInputPin(CDecoderFilter* filter, CCritSec* lock, HRESULT* hr);
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    CDecoderFilter* m_decoder;
};

class CDecoderOutputPin final : public CBaseOutputPin {
public:
    CDecoderOutputPin(CDecoderFilter* filter, CCritSec* lock, HRESULT* hr);
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    // IMediaSeeking and IMediaPosition pass to the filter upstream of the input.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

private:
    CDecoderFilter* m_decoder;
    CSinkPosition m_position;
};

class CDecoderFilter : public CBaseFilter {
public:
    CDecoderFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr);
    ~CDecoderFilter() override;

    int GetPinCount() override { return ExtraOutput() != nullptr ? 3 : 2; }
    CBasePin* GetPin(int n) override;
    HRESULT Stop() override;

    // What the input takes; the type it was given (the output's type follows from it).
    virtual HRESULT CheckInput(const CMediaType& type) = 0;
    virtual HRESULT InputTypeSet(const CMediaType& type) = 0;
    // The output's type (only once the input is connected).
    virtual HRESULT OutputType(CMediaType& type) = 0;
    virtual LONG OutputBufferSize() = 0;
    // One input sample's bytes; `start` is null for a sample without a time.
    virtual HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME* start, bool discontinuity) = 0;
    // Forgets what it held (a flush, a stop).
    virtual void Reset() = 0;
    // At the end of the stream: gives out what it still holds.
    virtual void Drain() = 0;

    // A second output after the first (none unless a decoder has one): it gets the stream's end,
    // flushes and new segments as the first does.
    virtual CBaseOutputPin* ExtraOutput() { return nullptr; }

    // Receive, end of stream and flushes.
    CCritSec* ReceiveLock() { return &m_receiveLock; }
    CDecoderInputPin* Input() { return &m_input; }
    CDecoderOutputPin* Output() { return &m_output; }

protected:
    // One output sample with these bytes and times (a null `start` leaves them unset).
    HRESULT DeliverOutput(const BYTE* data, LONG length, const REFERENCE_TIME* start, const REFERENCE_TIME* stop);
    // The same in two steps, for a decoder that writes into the sample itself: the next output sample
    // and its bytes (S_FALSE and none while the output is not connected), then the sample sent with
    // `length` bytes and the times, and released.
    HRESULT OutputSample(IMediaSample** sample, BYTE** buffer);
    HRESULT DeliverSample(IMediaSample* sample, LONG length, const REFERENCE_TIME* start, const REFERENCE_TIME* stop);

    CCritSec m_filterLock;
    CCritSec m_receiveLock;
    CDecoderInputPin m_input;
    CDecoderOutputPin m_output;
};

} // namespace Velmora::HdvGraphFilters
