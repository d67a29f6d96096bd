// The in-place transform filter and its two pins.
#include "FilterGraph/TransInPlace.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora {

// Passes samples through a filter that changes them where they lie, copying them only when the two
// sides cannot share a buffer. Each pin does its base class's work and tells the filter, which
// forwards data, end of stream, flushes and segments downstream. Allocator negotiation on both
// pins tries to settle on one allocator; Receive compares the results for each sample and copies
// when they differ. m_csFilter guards state changes, m_csReceive the streaming calls, and Stop
// takes them in that order.
CTransInPlaceInputPin::CTransInPlaceInputPin(const char16_t* objectName, CTransInPlaceFilter* filter,
                                             HRESULT* hr, LPCWSTR pinName)
    : CBaseInputPin(objectName, filter, filter->FilterLock(), hr, pinName), m_pTIPFilter(filter) {}

HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* mediaType) {
    HRESULT hr = m_pTIPFilter->CheckInputType(mediaType);
    if (hr != S_OK) {
        return hr;
    }
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (output != nullptr && output->IsConnected()) {
        // The same type leaves on the other side, so a connected downstream pin has to accept it
        // too.
        return output->GetConnected()->QueryAccept(mediaType);
    }
    return S_OK;
}

HRESULT CTransInPlaceInputPin::GetMediaType(int position, CMediaType* mediaType) {
    // With the output connected, the downstream pin's own types; none before.
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (position < 0) {
        return E_INVALIDARG;
    }
    if (output == nullptr || !output->IsConnected()) {
        return VFW_S_NO_MORE_ITEMS;
    }
    IEnumMediaTypes* types = nullptr;
    if (FAILED(output->GetConnected()->EnumMediaTypes(&types)) || types == nullptr) {
        return VFW_S_NO_MORE_ITEMS;
    }
    HRESULT hr = VFW_S_NO_MORE_ITEMS;
    AM_MEDIA_TYPE* type = nullptr;
    ULONG fetched = 0;
    // Skipping `position` entries makes the next one the answer: position 2 skips two and reads
    // the third. Running out at either step leaves VFW_S_NO_MORE_ITEMS.
    if (types->Skip(static_cast<ULONG>(position)) == S_OK && types->Next(1, &type, &fetched) == S_OK &&
        fetched == 1) {
        *mediaType = *type;
        // The enumerator allocated this structure for the caller, so it is freed once its content
        // has been copied.
        DeleteMediaType(type);
        hr = S_OK;
    }
    types->Release();
    return hr;
}

HRESULT CTransInPlaceInputPin::SetMediaType(const CMediaType* mediaType) {
    const HRESULT hr = CBaseInputPin::SetMediaType(mediaType);
    // The filter hears of the type only after the base class has taken it.
    return FAILED(hr) ? hr : m_pTIPFilter->SetMediaType(PINDIR_INPUT, mediaType);
}

HRESULT CTransInPlaceInputPin::CheckConnect(IPin* pin) {
    const HRESULT hr = CBaseInputPin::CheckConnect(pin);
    return FAILED(hr) ? hr : m_pTIPFilter->CheckConnect(PINDIR_INPUT, pin);
}

HRESULT CTransInPlaceInputPin::CompleteConnect(IPin* receivePin) {
    const HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    return FAILED(hr) ? hr : m_pTIPFilter->CompleteConnect(PINDIR_INPUT, receivePin);
}

HRESULT CTransInPlaceInputPin::BreakConnect() {
    // The filter is told first and the base class second, the reverse of CompleteConnect.
    m_pTIPFilter->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CTransInPlaceInputPin::GetAllocator(IMemAllocator** allocator) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (output != nullptr && output->PeekInputPin() != nullptr) {
        // The downstream allocator, so that samples go through without a copy.
        return output->PeekInputPin()->GetAllocator(allocator);
    }
    return CBaseInputPin::GetAllocator(allocator);
}

HRESULT CTransInPlaceInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    HRESULT hr = CBaseInputPin::NotifyAllocator(allocator, readOnly);
    if (FAILED(hr)) {
        return hr;
    }
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    // Offers the upstream allocator downstream unless it is already in use there. Read-only
    // buffers are not offered when the filter writes into samples, because Receive has to copy
    // those anyway.
    if (output != nullptr && output->PeekInputPin() != nullptr && output->PeekAllocator() != allocator &&
        !(readOnly && m_pTIPFilter->ModifiesData())) {
        // Shared when the downstream pin takes it; else samples are copied into its own.
        if (output->PeekInputPin()->NotifyAllocator(allocator, readOnly) == S_OK) {
            output->ReplaceAllocator(allocator);
        }
    }
    // A downstream refusal is no error here: the allocators then stay different, and Receive
    // copies each sample.
    return S_OK;
}

HRESULT CTransInPlaceInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
    CTransInPlaceOutputPin* output = m_pTIPFilter->OutputPin();
    if (output != nullptr && output->PeekInputPin() != nullptr) {
        return output->PeekInputPin()->GetAllocatorRequirements(properties);
    }
    return E_NOTIMPL;
}

HRESULT CTransInPlaceInputPin::Receive(IMediaSample* sample) {
    // The base class checks are made inside the filter's Receive, under its receive lock, so they
    // are not made here as well.
    return m_pTIPFilter->Receive(sample);
}

HRESULT CTransInPlaceInputPin::EndOfStream() {
    // End of stream is not forwarded while the pin is stopped or flushing; the caller gets the
    // reason instead.
    const HRESULT hr = CheckStreaming();
    return hr != S_OK ? hr : m_pTIPFilter->EndOfStream();
}

HRESULT CTransInPlaceInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    if (!IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    // This pin begins to refuse samples before the flush goes downstream, so no new ones follow
    // it.
    const HRESULT hr = CBaseInputPin::BeginFlush();
    return FAILED(hr) ? hr : m_pTIPFilter->BeginFlush();
}

HRESULT CTransInPlaceInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    if (!IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    // The reverse order of BeginFlush: downstream is ready again before this pin accepts samples.
    const HRESULT hr = m_pTIPFilter->EndFlush();
    return FAILED(hr) ? hr : CBaseInputPin::EndFlush();
}

HRESULT CTransInPlaceInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    CBasePin::NewSegment(start, stop, rate);
    return m_pTIPFilter->NewSegment(start, stop, rate);
}

CTransInPlaceOutputPin::CTransInPlaceOutputPin(const char16_t* objectName, CTransInPlaceFilter* filter,
                                               HRESULT* hr, LPCWSTR pinName)
    : CBaseOutputPin(objectName, filter, filter->FilterLock(), hr, pinName), m_pTIPFilter(filter) {}

HRESULT CTransInPlaceOutputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    // Seeking requests arriving at the output are passed on through the input pin, towards the
    // source. The helper shares this pin's identity, so it is given the pin as owner.
    if (CSinkPosition::IsPositionInterface(iid)) {
        return m_position.QueryInterface(static_cast<IPin*>(this), m_pTIPFilter->InputPin(), iid, object);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* mediaType) {
    CTransInPlaceInputPin* input = m_pTIPFilter->InputPin();
    // Data is not converted, so a typed input leaves one possible output type. Before that, the
    // filter's own check decides.
    if (input != nullptr && input->IsConnected()) {
        return *mediaType == input->CurrentMediaType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    return m_pTIPFilter->CheckInputType(mediaType);
}

HRESULT CTransInPlaceOutputPin::GetMediaType(int position, CMediaType* mediaType) {
    CTransInPlaceInputPin* input = m_pTIPFilter->InputPin();
    if (input == nullptr || !input->IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    if (position < 0) {
        return E_INVALIDARG;
    }
    // Just one type is on offer, the one the input was connected with, at position 0.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    *mediaType = input->CurrentMediaType();
    return S_OK;
}

HRESULT CTransInPlaceOutputPin::SetMediaType(const CMediaType* mediaType) {
    const HRESULT hr = CBaseOutputPin::SetMediaType(mediaType);
    return FAILED(hr) ? hr : m_pTIPFilter->SetMediaType(PINDIR_OUTPUT, mediaType);
}

HRESULT CTransInPlaceOutputPin::CheckConnect(IPin* pin) {
    const HRESULT hr = CBaseOutputPin::CheckConnect(pin);
    return FAILED(hr) ? hr : m_pTIPFilter->CheckConnect(PINDIR_OUTPUT, pin);
}

HRESULT CTransInPlaceOutputPin::CompleteConnect(IPin* receivePin) {
    const HRESULT hr = CBaseOutputPin::CompleteConnect(receivePin);
    return FAILED(hr) ? hr : m_pTIPFilter->CompleteConnect(PINDIR_OUTPUT, receivePin);
}

HRESULT CTransInPlaceOutputPin::BreakConnect() {
    m_pTIPFilter->BreakConnect(PINDIR_OUTPUT);
    return CBaseOutputPin::BreakConnect();
}

HRESULT CTransInPlaceOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    CTransInPlaceInputPin* input = m_pTIPFilter->InputPin();
    IMemAllocator* shared = input != nullptr ? input->PeekAllocator() : nullptr;
    // The input's allocator is shared when the filter may write into its buffers, or does not need
    // to, and the downstream pin accepts it. Otherwise the base class negotiates a separate one
    // and Receive copies.
    if (shared != nullptr && !(input->IsReadOnly() && m_pTIPFilter->ModifiesData()) &&
        pin->NotifyAllocator(shared, input->IsReadOnly()) == S_OK) {
        *allocator = shared;
        // The caller receives a reference of its own, next to the one the input pin holds.
        shared->AddRef();
        return S_OK;
    }
    return CBaseOutputPin::DecideAllocator(pin, allocator);
}

HRESULT CTransInPlaceOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    // The starting point is one buffer of the type's sample size, at least 1 byte, as a size of 0
    // could not be requested.
    ALLOCATOR_PROPERTIES wanted{1, static_cast<LONG>(std::max<ULONG>(CurrentMediaType().lSampleSize, 1)), 1,
                                0};
    CTransInPlaceInputPin* input = m_pTIPFilter->InputPin();
    if (input != nullptr && input->PeekAllocator() != nullptr) {
        // When the input has an allocator, its figures replace the starting point, so that a copy
        // of any upstream buffer fits.
        input->PeekAllocator()->GetProperties(&wanted);
    }
    // The larger demand wins for each figure separately: 4 buffers of 4096 bytes upstream and a
    // request for 2 of 8192 give 4 of 8192.
    wanted.cBuffers = std::max({wanted.cBuffers, request->cBuffers, LONG{1}});
    wanted.cbBuffer = std::max({wanted.cbBuffer, request->cbBuffer, LONG{1}});
    wanted.cbAlign = std::max({wanted.cbAlign, request->cbAlign, LONG{1}});
    wanted.cbPrefix = std::max(wanted.cbPrefix, request->cbPrefix);
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr)) {
        return hr;
    }
    // An allocator may succeed and still grant less than was asked, which is treated as failure.
    return actual.cbBuffer < wanted.cbBuffer || actual.cBuffers < wanted.cBuffers ? E_FAIL : S_OK;
}

void CTransInPlaceOutputPin::ReplaceAllocator(IMemAllocator* allocator) {
    // The new reference is taken before the old one is dropped, so passing the allocator already
    // held cannot destroy it in between.
    allocator->AddRef();
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
    }
    m_pAllocator = allocator;
}

CTransInPlaceFilter::CTransInPlaceFilter(const char16_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr,
                                         bool modifiesData)
    : CBaseFilter(name, outer, &m_csFilter, clsid, hr), m_bModifiesData(modifiesData) {}

CTransInPlaceFilter::~CTransInPlaceFilter() {
    delete m_pInput;
    delete m_pOutput;
}

CBasePin* CTransInPlaceFilter::GetPin(int n) {
    // Both pins are made together at the first request, so testing one pointer is enough.
    if (m_pInput == nullptr) {
        HRESULT hr = S_OK;
        m_pInput = new (std::nothrow) CTransInPlaceInputPin(u"Transform input pin", this, &hr, u"Input");
        m_pOutput = new (std::nothrow) CTransInPlaceOutputPin(u"Transform output pin", this, &hr, u"Output");
    }
    if (n == 0) {
        return m_pInput;
    }
    return n == 1 ? m_pOutput : nullptr;
}

HRESULT CTransInPlaceFilter::Stop() {
    CAutoLock filterLock(&m_csFilter);
    if (m_State == State_Stopped) {
        return S_OK;
    }
    // Called for its effect of creating the pins, in case nobody has asked for one yet.
    GetPin(0);
    if (!m_pInput->IsConnected() || !m_pOutput->IsConnected()) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
        return S_OK;
    }
    // Done before m_csReceive is taken, because a Receive in progress holds that lock and has to
    // be told to finish first.
    m_pInput->Inactive();
    // Receive ends before the output goes inactive.
    CAutoLock receiveLock(&m_csReceive);
    m_pOutput->Inactive();
    const HRESULT hr = StopStreaming();
    // If StopStreaming fails, the state is left as it was, and a later Stop goes through the steps
    // again.
    if (SUCCEEDED(hr)) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
    }
    return hr;
}

HRESULT CTransInPlaceFilter::Pause() {
    CAutoLock filterLock(&m_csFilter);
    GetPin(0);
    HRESULT hr = S_OK;
    if (m_State == State_Paused) {
        return S_OK;
    }
    if (!m_pInput->IsConnected()) {
        // Nothing will come: the downstream filter gets its end of stream at once.
        if (m_pOutput->IsConnected() && !m_bEOSDelivered) {
            m_pOutput->DeliverEndOfStream();
            // Remembered until Stop, so pausing again in the same run does not send a second end
            // of stream.
            m_bEOSDelivered = TRUE;
        }
    } else if (m_State == State_Stopped) {
        // StartStreaming runs on the way out of the stopped state only; going from running to
        // paused leaves streaming as it is. The lock keeps samples out until it has finished.
        CAutoLock receiveLock(&m_csReceive);
        hr = StartStreaming();
    }
    if (SUCCEEDED(hr)) {
        hr = CBaseFilter::Pause();
    }
    return hr;
}

bool CTransInPlaceFilter::UsingDifferentAllocators() const {
    return m_pInput->PeekAllocator() != m_pOutput->PeekAllocator();
}

IMediaSample* CTransInPlaceFilter::Copy(IMediaSample* source, DWORD bufferFlags) {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // Success other than S_OK means the sample has a start but no stop time, so the stop is passed
    // on for S_OK alone.
    const HRESULT timed = source->GetTime(&start, &stop);
    IMediaSample* target = nullptr;
    if (FAILED(m_pOutput->GetDeliveryBuffer(&target, SUCCEEDED(timed) ? &start : nullptr,
                                            timed == S_OK ? &stop : nullptr, bufferFlags))) {
        return nullptr;
    }
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    const LONG length = source->GetActualDataLength();
    // The target may come from an allocator with smaller buffers, so the length is checked before
    // the copy. On failure the target must be released, or its allocator would run out of buffers.
    if (length > target->GetSize() || FAILED(source->GetPointer(&from)) || FAILED(target->GetPointer(&to))) {
        target->Release();
        return nullptr;
    }
    std::memcpy(to, from, static_cast<size_t>(length));
    target->SetActualDataLength(length);
    // These queries answer no with S_FALSE, which SUCCEEDED would count as yes; hence the
    // comparison with S_OK.
    target->SetSyncPoint(source->IsSyncPoint() == S_OK);
    target->SetDiscontinuity(source->IsDiscontinuity() == S_OK);
    target->SetPreroll(source->IsPreroll() == S_OK);
    AM_MEDIA_TYPE* type = nullptr;
    // Only S_OK comes with a type, which then has to be freed; a sample without a type change has
    // none.
    if (source->GetMediaType(&type) == S_OK) {
        target->SetMediaType(type);
        DeleteMediaType(type);
    }
    LONGLONG mediaStart = 0;
    LONGLONG mediaStop = 0;
    if (source->GetMediaTime(&mediaStart, &mediaStop) == S_OK) {
        target->SetMediaTime(&mediaStart, &mediaStop);
    }
    return target;
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* sample) {
    CAutoLock receiveLock(&m_csReceive);
    // Naming the base class bypasses the pin's own Receive, which would call this method again
    // without end.
    HRESULT hr = m_pInput->CBaseInputPin::Receive(sample);
    if (hr != S_OK) {
        return hr;
    }
    if (!m_pOutput->IsConnected()) {
        return S_OK;
    }
    IMediaSample* working = sample;
    // Copies when the output needs buffers from another allocator, or when Transform would write
    // into buffers the upstream filter lent as read-only.
    if (UsingDifferentAllocators() || (m_bModifiesData && m_pInput->IsReadOnly())) {
        working = Copy(sample);
        if (working == nullptr) {
            return E_UNEXPECTED;
        }
    } else {
        // Takes a reference so that the one Release at the end is right for a copy and for the
        // original sample alike.
        working->AddRef();
    }
    hr = Transform(working);
    // Transform decides the sample's fate: S_OK delivers it, S_FALSE drops it quietly, and any
    // other result goes back upstream.
    if (hr == S_OK) {
        hr = m_pOutput->Deliver(working);
    } else if (hr == S_FALSE) {
        // A dropped sample is no failure of the stream.
        hr = S_OK;
    }
    working->Release();
    return hr;
}

HRESULT CTransInPlaceFilter::EndOfStream() {
    // Waits for a sample still being processed, so the end of stream cannot overtake it.
    CAutoLock receiveLock(&m_csReceive);
    return m_pOutput->IsConnected() ? m_pOutput->DeliverEndOfStream() : S_OK;
}

HRESULT CTransInPlaceFilter::BeginFlush() {
    // Does not take m_csReceive: a Receive blocked downstream may hold it, and this very call is
    // what makes downstream let go.
    return m_pOutput->IsConnected() ? m_pOutput->DeliverBeginFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::EndFlush() {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverEndFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return m_pOutput->IsConnected() ? m_pOutput->DeliverNewSegment(start, stop, rate) : S_OK;
}

} // namespace Velmora
