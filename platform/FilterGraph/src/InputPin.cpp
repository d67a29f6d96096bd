// Input pins: samples through IMemInputPin, the allocator, flushing, and end of stream of renderers.
#include "FilterGraph/InputPin.h"

#include "FilterGraph/Allocator.h"
#include "FilterGraph/BaseFilter.h"

namespace Velmora {

// Implements the receiving end of a connection: it agrees on an allocator, checks whether samples
// may flow, and takes over format changes that arrive with a sample. Receive and the renderer's
// EndOfStream both pass through CheckStreaming, which reads the flushing and run-time error flags
// that the flush and Inactive calls change. The rendered pin adds end-of-stream tracking, so that
// EC_COMPLETE goes out once, and only when the filter is running.
CBaseInputPin::CBaseInputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr,
                             LPCWSTR pinName)
    : CBasePin(objectName, filter, lock, hr, pinName, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
    }
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMemInputPin) {
        return GetInterface(static_cast<IMemInputPin*>(this), object);
    }
    return CBasePin::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    // The allocator is created on first request and then kept, so later calls return the same one
    // until NotifyAllocator or BreakConnect replaces or drops it.
    if (m_pAllocator == nullptr) {
        m_pAllocator = CMemAllocator::Create();
        if (m_pAllocator == nullptr) {
            *allocator = nullptr;
            return E_OUTOFMEMORY;
        }
    }
    *allocator = m_pAllocator;
    // This reference belongs to the caller; the pin keeps its own.
    m_pAllocator->AddRef();
    return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    if (allocator == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(m_pLock);
    // Taking the new reference before releasing the old one matters when both are the same
    // allocator, whose count could otherwise reach zero here.
    allocator->AddRef();
    if (m_pAllocator != nullptr) {
        m_pAllocator->Release();
    }
    m_pAllocator = allocator;
    m_bReadOnly = readOnly;
    return S_OK;
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) {
    return E_NOTIMPL;
}

// Flushing gives S_FALSE, which passes SUCCEEDED, so callers must compare with S_OK. It is tested
// before the run-time error, so a pin with both flags set answers S_FALSE.
HRESULT CBaseInputPin::CheckStreaming() {
    if (!IsConnected()) {
        return VFW_E_NOT_CONNECTED;
    }
    if (IsStopped()) {
        return VFW_E_WRONG_STATE;
    }
    if (m_bFlushing) {
        return S_FALSE;
    }
    if (m_bRunTimeError) {
        return VFW_E_RUNTIME_ERROR;
    }
    return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample* sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) {
        return hr;
    }
    AM_MEDIA_TYPE* changed = nullptr;
    // GetMediaType gives S_OK only when the format changes at this sample. The returned structure
    // is the caller's to free, so type is built from it first.
    if (sample->GetMediaType(&changed) == S_OK && changed != nullptr) {
        const CMediaType type(*changed);
        DeleteMediaType(changed);
        if (CheckMediaType(&type) != S_OK) {
            // A type the pin cannot take ends the stream: nothing more can be shown of it.
            EndOfStream();
            m_pFilter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
            // Set only after EndOfStream: CheckStreaming there would otherwise return
            // VFW_E_RUNTIME_ERROR and the end of stream would be lost. From here on Receive
            // refuses samples until EndFlush or Inactive clears the flag.
            m_bRunTimeError = TRUE;
            return VFW_E_INVALIDMEDIATYPE;
        }
        SetMediaType(&type);
    }
    return S_OK;
}

HRESULT CBaseInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
    if (samples == nullptr || processed == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    *processed = 0;
    // Stops at the first result other than S_OK, S_FALSE included. If the second of three samples
    // is refused, processed is 1 and that result is returned. A count of zero or less gives S_OK
    // with processed 0.
    while (count-- > 0) {
        hr = Receive(samples[*processed]);
        if (hr != S_OK) {
            break;
        }
        ++*processed;
    }
    return hr;
}

// S_FALSE, meaning Receive will not block, needs at least one output pin and a connected input
// answering S_FALSE behind each of them. Any doubt, such as an unconnected output or a peer
// without IMemInputPin, counts as blocking.
HRESULT CBaseInputPin::ReceiveCanBlock() {
    int outputs = 0;
    for (int i = 0; i < m_pFilter->GetPinCount(); ++i) {
        CBasePin* pin = m_pFilter->GetPin(i);
        PIN_DIRECTION direction;
        if (pin == nullptr || FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
            continue;
        }
        ++outputs;
        IPin* connected = pin->GetConnected();
        if (connected == nullptr) {
            return S_OK;
        }
        IMemInputPin* input = nullptr;
        if (SUCCEEDED(connected->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input)))) {
            const HRESULT hr = input->ReceiveCanBlock();
            input->Release();
            if (hr != S_FALSE) {
                return S_OK;
            }
        } else {
            return S_OK;
        }
    }
    return outputs == 0 ? S_OK : S_FALSE;
}

HRESULT CBaseInputPin::BeginFlush() {
    m_bFlushing = TRUE;
    return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
    m_bFlushing = FALSE;
    // A flush also lifts the error state, so new data can be received afterwards.
    m_bRunTimeError = FALSE;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
    if (m_pAllocator != nullptr) {
        m_pAllocator->Decommit();
        m_pAllocator->Release();
        // Cleared so the destructor does not release it again and the next GetAllocator creates a
        // fresh one.
        m_pAllocator = nullptr;
    }
    return S_OK;
}

// Unlike BreakConnect, this keeps the allocator, since the connection outlives the stop.
HRESULT CBaseInputPin::Inactive() {
    m_bRunTimeError = FALSE;
    if (m_pAllocator != nullptr) {
        return m_pAllocator->Decommit();
    }
    return S_OK;
}

CRenderedInputPin::CRenderedInputPin(const char16_t* objectName, CBaseFilter* filter, CCritSec* lock,
                                     HRESULT* hr, LPCWSTR pinName)
    : CBaseInputPin(objectName, filter, lock, hr, pinName) {}

HRESULT CRenderedInputPin::EndOfStream() {
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) {
        return hr;
    }
    m_bAtEndOfStream = TRUE;
    // When paused, the end is only remembered in m_bAtEndOfStream, and Run reports it later.
    if (m_pFilter->State() == State_Running) {
        DoCompleteHandling();
    }
    return S_OK;
}

HRESULT CRenderedInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    // Data after a flush can end again, so both flags are reset to allow another EC_COMPLETE.
    m_bAtEndOfStream = FALSE;
    m_bCompleteNotified = FALSE;
    return CBaseInputPin::EndFlush();
}

HRESULT CRenderedInputPin::Active() {
    m_bAtEndOfStream = FALSE;
    m_bCompleteNotified = FALSE;
    return CBaseInputPin::Active();
}

HRESULT CRenderedInputPin::Run(REFERENCE_TIME) {
    if (m_bAtEndOfStream) {
        DoCompleteHandling();
    }
    return S_OK;
}

HRESULT CRenderedInputPin::QueryInternalConnections(IPin**, ULONG*) {
    return E_NOTIMPL;
}

// Reached from EndOfStream and Run; the flag keeps a pause and a second Run from reporting the
// same end twice.
void CRenderedInputPin::DoCompleteHandling() {
    if (!m_bCompleteNotified) {
        m_bCompleteNotified = TRUE;
        m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, 0);
    }
}

} // namespace Velmora
