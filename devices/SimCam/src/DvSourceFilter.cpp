// The simulated camcorder's DV source filter.
#include "DvSourceFilter.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Uuids.h"
#include "dvaudio/DvPacks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora::SimCam {

namespace {

// {0227CFE8-1F01-11D6-A4E5-00E02921EA26}
constexpr CLSID CLSID_SimCamDvSource{
    0x0227CFE8, 0x1F01, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};

class CDvOutputPin final : public CBaseOutputPin {
public:
    CDvOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBaseOutputPin(u"DV source output", filter, lock, hr, u"Output") {}

    // Both the major type and the subtype must match. A refusal is S_FALSE, which SUCCEEDED would
    // take for success, so callers have to compare with S_OK.
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Video && type->subtype == MEDIASUBTYPE_dvsd ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        // The pin offers one type, at position 0. Later positions end the enumeration, and
        // negative ones are an error.
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        type->majortype = MEDIATYPE_Video;
        type->subtype = MEDIASUBTYPE_dvsd;
        type->formattype = FORMAT_None;
        return S_OK;
    }
    // Raises the downstream request to at least eight buffers, each large enough for a 625-line
    // frame, the larger of the two DV sizes, so one allocator serves NTSC and PAL. Larger requests
    // are kept.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = std::max(wanted.cBuffers, LONG{8});
        wanted.cbBuffer = std::max(wanted.cbBuffer, static_cast<LONG>(kDvFrameSize625));
        wanted.cbAlign = std::max(wanted.cbAlign, LONG{1});
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        if (FAILED(hr)) {
            return hr;
        }
        // An allocator may succeed with less than was asked; a smaller buffer could not hold a PAL
        // frame, so the connection fails here and not later in Push.
        return actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
    }
};

class CDvSource final : public CBaseFilter, public IDvFramePush {
public:
    explicit CDvSource(HRESULT* hr)
        : CBaseFilter(u"SimCam DV source", nullptr, &m_lock, CLSID_SimCamDvSource, hr),
          m_pin(this, &m_lock, hr) {}

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    // Copies one whole frame into a sample of the pin's allocator and delivers it on the caller's
    // thread. The vector is free for reuse when the call returns.
    HRESULT Push(const std::vector<uint8_t>& frame) override {
        if (!m_pin.IsConnected()) {
            return VFW_E_NOT_CONNECTED;
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = m_pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        // Checked before the copy, which would otherwise run past the buffer. The sample goes back
        // to the allocator on this path too, or the pool would run short.
        if (sample->GetSize() < static_cast<LONG>(frame.size())) {
            sample->Release();
            return E_FAIL;
        }
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        std::memcpy(buffer, frame.data(), frame.size());
        sample->SetActualDataLength(static_cast<LONG>(frame.size()));
        // DV frames are coded independently of each other, so each one is a valid point to start
        // decoding.
        sample->SetSyncPoint(TRUE);
        hr = m_pin.Deliver(sample);
        sample->Release();
        return hr;
    }
    HRESULT PushEndOfStream() override { return m_pin.DeliverEndOfStream(); }

private:
    // Declared before the pin that is given its address, so it is built earlier and destroyed
    // later than the pin.
    CCritSec m_lock;
    CDvOutputPin m_pin;
};

} // namespace

HRESULT CreateDvSource(IBaseFilter** filter, IDvFramePush** push) {
    if (filter == nullptr || push == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    auto* source = new (std::nothrow) CDvSource(&hr);
    if (source == nullptr) {
        return E_OUTOFMEMORY;
    }
    // This temporary reference keeps the object alive through the query. When construction or the
    // query failed, the release below drops the last reference and destroys the filter; on success
    // the caller's reference remains.
    source->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        hr = source->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter));
    }
    *push = SUCCEEDED(hr) ? source : nullptr;
    source->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::SimCam
