// The push source of the tests.
#include "FilterDoubles/TestFilters.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/OutputPin.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// Feeds a connected filter with samples on the test's own thread. The filter answers for
// IPushSource beside its base interfaces, and its Deliver takes a buffer from the output pin,
// fills and marks it, and sends it downstream before returning. The pin offers one fixed type and
// sizes the allocator, first at connection and again when a sample outgrows the buffers. This
// constant is the floor for those sizes, 262144 bytes.
constexpr LONG kMinimumBuffer = 256 * 1024;

class CPushSource;

class CPushOutputPin final : public CBaseOutputPin {
public:
    CPushOutputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr, const CMediaType& type)
        : CBaseOutputPin(u"Push source output", filter, lock, hr, u"Output"), m_type(type) {}

    HRESULT CheckMediaType(const CMediaType* mediaType) override {
        // Only the major type and subtype count; the format block and sample size may differ.
        // S_FALSE means refusal though it is a success code, so a caller must compare with S_OK.
        return mediaType->majortype == m_type.majortype && mediaType->subtype == m_type.subtype ? S_OK
                                                                                                : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* mediaType) override {
        if (position != 0) {
            // One type is on offer, at position 0; the success code VFW_S_NO_MORE_ITEMS ends an
            // enumeration.
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        *mediaType = m_type;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        return Size(allocator, request, 0);
    }

    // Makes the buffers hold `length` bytes (decommitted and committed again when active).
    HRESULT Grow(LONG length) {
        ALLOCATOR_PROPERTIES request{};
        // An allocator refuses new properties while it is committed or has buffers out, so the
        // caller must release its sample before calling Grow.
        m_pAllocator->Decommit();
        HRESULT hr = Size(m_pAllocator, &request, length);
        // Committed again even when the resize failed, so that later samples can still get
        // buffers; the resize's failure is the one reported.
        const HRESULT committed = m_pAllocator->Commit();
        return FAILED(hr) ? hr : committed;
    }

    const CMediaType& Type() const { return m_type; }

private:
    HRESULT Size(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request, LONG length) {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = std::max(wanted.cBuffers, LONG{4});
        // The largest demand wins: growing for a 300000-byte sample with a type size of 188
        // compares 0, 262144, 188 and 300000 and asks for 300000. At connection `length` is 0 and
        // the downstream request takes part.
        wanted.cbBuffer =
            std::max({wanted.cbBuffer, kMinimumBuffer, static_cast<LONG>(m_type.lSampleSize), length});
        wanted.cbAlign = std::max(wanted.cbAlign, LONG{1});
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        if (FAILED(hr)) {
            return hr;
        }
        // SetProperties may succeed and still grant less than was asked, so the actual size
        // decides.
        return actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
    }

    // The type given at creation, which is offered and attached to samples, whatever variant the
    // connection agreed on.
    CMediaType m_type;
};

class CPushSource final : public CBaseFilter, public IPushSource {
public:
    CPushSource(const AM_MEDIA_TYPE& type, HRESULT* hr)
        : CBaseFilter(u"Push source", nullptr, &m_lock, CLSID_TestPushSource, hr),
          m_pin(this, &m_lock, hr, type) {}

    // Both bases derive from IUnknown; this gives the class one set of its methods, which forward
    // to the filter's owner.
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IPushSource) {
            return GetInterface(static_cast<IPushSource*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    HRESULT Deliver(const BYTE* data, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop,
                    DWORD flags) override {
        if (!m_pin.IsConnected()) {
            return VFW_E_NOT_CONNECTED;
        }
        if (length < 0 || (data == nullptr && length > 0)) {
            return E_INVALIDARG;
        }
        IMediaSample* sample = nullptr;
        HRESULT hr = m_pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (SUCCEEDED(hr) && sample->GetSize() < length) {
            // Given back before Grow, which needs all buffers returned, and cleared so that no
            // stale pointer remains if growing fails.
            sample->Release();
            sample = nullptr;
            hr = m_pin.Grow(length);
            if (SUCCEEDED(hr)) {
                hr = m_pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            }
        }
        if (FAILED(hr)) {
            return hr;
        }
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        if (length > 0) {
            std::memcpy(buffer, data, static_cast<size_t>(length));
        }
        // Samples are recycled by the allocator, so the length is set for an empty sample too, or
        // an earlier one could remain.
        sample->SetActualDataLength(length);
        if ((flags & PUSH_NO_TIMES) == 0) {
            sample->SetTime(&start, &stop);
        }
        sample->SetDiscontinuity((flags & PUSH_DISCONTINUITY) != 0);
        sample->SetSyncPoint((flags & PUSH_SYNC_POINT) != 0);
        if ((flags & PUSH_TYPE_ATTACHED) != 0) {
            CMediaType type(m_pin.Type());
            sample->SetMediaType(&type);
        }
        // Deliver does not take over the reference, so it is released here whatever the answer; a
        // receiver that keeps the sample holds its own.
        hr = m_pin.Deliver(sample);
        sample->Release();
        return hr;
    }
    HRESULT DeliverEndOfStream() override { return m_pin.DeliverEndOfStream(); }
    HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
        return m_pin.DeliverNewSegment(start, stop, rate);
    }
    HRESULT DeliverBeginFlush() override { return m_pin.DeliverBeginFlush(); }
    HRESULT DeliverEndFlush() override { return m_pin.DeliverEndFlush(); }

private:
    CCritSec m_lock;
    CPushOutputPin m_pin;
};

} // namespace

HRESULT CreatePushSource(const AM_MEDIA_TYPE& type, IBaseFilter** filter) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    auto* source = new (std::nothrow) CPushSource(type, &hr);
    if (source == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Holds the new object, which starts at zero references, until the query has added the
    // caller's; after a failure the release below destroys it.
    source->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        hr = source->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter));
    }
    source->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora
