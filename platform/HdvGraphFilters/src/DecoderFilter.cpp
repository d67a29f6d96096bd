// The decoders' filter base.
#include "DecoderFilter.h"

#include <algorithm>
#include <cstring>

namespace Velmora::HdvGraphFilters {

// Joins the pins to a derived decoder: Receive passes a sample's bytes to Decode, whose output
// leaves through OutputSample and DeliverSample. The output's type follows from the input's, so
// the input has to be connected first. The receive lock keeps decoding, draining and resetting
// apart, while the filter lock is the one handed to the base filter and the pins. End of stream,
// flushes and new segments go to the main output and to a connected extra one.
CDecoderInputPin::CDecoderInputPin(CDecoderFilter* filter, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin(u"Decoder input", filter, lock, hr, u"In"), m_decoder(filter) {}

HRESULT CDecoderInputPin::CheckMediaType(const CMediaType* type) {
    return m_decoder->CheckInput(*type);
}

HRESULT CDecoderInputPin::SetMediaType(const CMediaType* type) {
    HRESULT hr = CBaseInputPin::SetMediaType(type);
    // The decoder sees only a type the base class has accepted, and can still fail the call.
    if (SUCCEEDED(hr)) {
        hr = m_decoder->InputTypeSet(*type);
    }
    return hr;
}

HRESULT CDecoderInputPin::Receive(IMediaSample* sample) {
    // Held for the whole Decode, deliveries included, so a stop or flush cannot reset the codec in
    // the middle of a sample.
    CAutoLock lock(m_decoder->ReceiveLock());
    HRESULT hr = CheckStreaming();
    if (hr != S_OK) {
        return hr;
    }
    BYTE* data = nullptr;
    if (sample == nullptr || FAILED(sample->GetPointer(&data))) {
        return E_POINTER;
    }
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // A sample with a start but no stop time also counts as timed, since only the start is passed
    // on.
    const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
    return m_decoder->Decode(data, sample->GetActualDataLength(), timed ? &start : nullptr,
                             sample->IsDiscontinuity() == S_OK);
}

HRESULT CDecoderInputPin::EndOfStream() {
    CAutoLock lock(m_decoder->ReceiveLock());
    // Held frames must go out before the end-of-stream notice, after which downstream expects no
    // more data.
    m_decoder->Drain();
    if (CBaseOutputPin* extra = m_decoder->ExtraOutput(); extra != nullptr && extra->IsConnected()) {
        extra->DeliverEndOfStream();
    }
    return m_decoder->Output()->DeliverEndOfStream();
}

HRESULT CDecoderInputPin::BeginFlush() {
    // The receive lock is not taken here: a Receive blocked downstream may hold it, and the flush
    // is what frees that call.
    const HRESULT hr = CBaseInputPin::BeginFlush();
    m_decoder->Output()->DeliverBeginFlush();
    if (CBaseOutputPin* extra = m_decoder->ExtraOutput(); extra != nullptr && extra->IsConnected()) {
        extra->DeliverBeginFlush();
    }
    return hr;
}

HRESULT CDecoderInputPin::EndFlush() {
    {
        // Waits for a Receive in progress to leave, then drops the codec's old data; the lock is
        // released before downstream is called.
        CAutoLock lock(m_decoder->ReceiveLock());
        m_decoder->Reset();
    }
    m_decoder->Output()->DeliverEndFlush();
    if (CBaseOutputPin* extra = m_decoder->ExtraOutput(); extra != nullptr && extra->IsConnected()) {
        extra->DeliverEndFlush();
    }
    // Comes last, so the input accepts samples again only after the decoder and the outputs have
    // finished flushing.
    return CBaseInputPin::EndFlush();
}

HRESULT CDecoderInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    CBasePin::NewSegment(start, stop, rate);
    if (CBaseOutputPin* extra = m_decoder->ExtraOutput(); extra != nullptr && extra->IsConnected()) {
        extra->DeliverNewSegment(start, stop, rate);
    }
    return m_decoder->Output()->DeliverNewSegment(start, stop, rate);
}

CDecoderOutputPin::CDecoderOutputPin(CDecoderFilter* filter, CCritSec* lock, HRESULT* hr)
    : CBaseOutputPin(u"Decoder output", filter, lock, hr, u"Out"), m_decoder(filter) {}

HRESULT CDecoderOutputPin::CheckMediaType(const CMediaType* type) {
    CMediaType offered;
    if (!m_decoder->Input()->IsConnected() || FAILED(m_decoder->OutputType(offered))) {
        return VFW_E_NOT_CONNECTED;
    }
    // Only the three identifiers are compared; the format block, with its rate or picture size, is
    // not.
    return type->majortype == offered.majortype && type->subtype == offered.subtype &&
                   type->formattype == offered.formattype
               ? S_OK
               : S_FALSE;
}

HRESULT CDecoderOutputPin::GetMediaType(int position, CMediaType* type) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    // Exactly one type is offered, at position 0.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    if (!m_decoder->Input()->IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    return m_decoder->OutputType(*type);
}

HRESULT CDecoderOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (CSinkPosition::IsPositionInterface(iid)) {
        return m_position.QueryInterface(static_cast<IPin*>(this), m_decoder->Input(), iid, object);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CDecoderOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    ALLOCATOR_PROPERTIES wanted = *request;
    // The downstream request is only ever raised. One buffer of 0 bytes becomes four of 18432 for
    // stereo audio, whose OutputBufferSize is 1152 * 2 * 2 * 4.
    wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 4);
    wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, m_decoder->OutputBufferSize());
    wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    // An allocator can succeed and still grant less than was asked, which would leave too little
    // room for a decoded frame.
    return actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
}

CDecoderFilter::CDecoderFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr)
    : CBaseFilter(name, outer, &m_filterLock, clsid, hr), m_input(this, &m_filterLock, hr),
      m_output(this, &m_filterLock, hr) {}

CDecoderFilter::~CDecoderFilter() = default;

CBasePin* CDecoderFilter::GetPin(int n) {
    // Index 2 gives null when there is no extra output, in step with GetPinCount.
    return n == 0   ? static_cast<CBasePin*>(&m_input)
           : n == 1 ? static_cast<CBasePin*>(&m_output)
           : n == 2 ? ExtraOutput()
                    : nullptr;
}

HRESULT CDecoderFilter::Stop() {
    // The base class stops first, before the receive lock is taken, so that a Receive waiting for
    // a buffer can return; Reset then runs with no decoding under way.
    const HRESULT hr = CBaseFilter::Stop();
    CAutoLock lock(&m_receiveLock);
    Reset();
    return hr;
}

HRESULT CDecoderFilter::DeliverOutput(const BYTE* data, LONG length, const REFERENCE_TIME* start,
                                      const REFERENCE_TIME* stop) {
    IMediaSample* sample = nullptr;
    BYTE* buffer = nullptr;
    const HRESULT hr = OutputSample(&sample, &buffer);
    if (hr != S_OK) {
        // S_FALSE, meaning no connected output, becomes S_OK: the data is dropped and decoding
        // continues.
        return FAILED(hr) ? hr : S_OK;
    }
    // Data longer than the sample's buffer is cut to fit.
    const LONG copied = std::min(length, sample->GetSize());
    std::memcpy(buffer, data, static_cast<size_t>(copied));
    return DeliverSample(sample, copied, start, stop);
}

HRESULT CDecoderFilter::OutputSample(IMediaSample** sample, BYTE** buffer) {
    *sample = nullptr;
    *buffer = nullptr;
    if (!m_output.IsConnected()) {
        return S_FALSE;
    }
    // This can wait until downstream returns a buffer. On success the caller owns the sample and
    // must pass it to DeliverSample, which releases it.
    const HRESULT hr = m_output.GetDeliveryBuffer(sample, nullptr, nullptr, 0);
    if (FAILED(hr)) {
        return hr;
    }
    (*sample)->GetPointer(buffer);
    return S_OK;
}

HRESULT CDecoderFilter::DeliverSample(IMediaSample* sample, LONG length, const REFERENCE_TIME* start,
                                      const REFERENCE_TIME* stop) {
    sample->SetActualDataLength(length);
    if (start != nullptr && stop != nullptr) {
        // SetTime takes pointers to non-const values, hence the local copies.
        REFERENCE_TIME from = *start;
        REFERENCE_TIME to = *stop;
        sample->SetTime(&from, &to);
    }
    sample->SetSyncPoint(TRUE);
    const HRESULT hr = m_output.Deliver(sample);
    // Released whether or not delivery succeeded, so the buffer can return to the allocator; the
    // caller must not touch the sample afterwards.
    sample->Release();
    return hr;
}

} // namespace Velmora::HdvGraphFilters
