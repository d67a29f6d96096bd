// Samples, the allocator pool and the memory allocator.
#include "FilterGraph/Allocator.h"

#include "FilterGraph/MediaType.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace Velmora {

// Pools media samples over one block of memory and lends them out by reference count. Commit makes
// the samples through Alloc, GetBuffer takes one and adds a reference to the allocator, and the
// sample's last Release sends it back through ReleaseBuffer, which drops that reference. m_mutex
// guards the pool. No sample is out when m_lAllocated equals m_free.size(), the test that decides
// whether properties may change or a decommit can finish. Commit fails until a positive count and
// size are set.
CMediaSample::CMediaSample(const char16_t*, CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer, LONG length)
    : m_pBuffer(buffer), m_cbBuffer(length), m_pAllocator(allocator) {
    if (length < 0 && hr != nullptr) {
        *hr = VFW_E_BUFFER_OVERFLOW;
    }
}

CMediaSample::~CMediaSample() {
    DeleteMediaType(m_pMediaType);
}

HRESULT CMediaSample::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IMediaSample) {
        return GetInterface(static_cast<IMediaSample*>(this), object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

uint32_t CMediaSample::AddRef() {
    return static_cast<uint32_t>(++m_cRef);
}

// The last release recycles the sample instead of deleting it. Flags and type are cleared before
// the hand-over, since another thread may take the sample as soon as it is on the free list. The
// count is kept in a local because ReleaseBuffer may drop the allocator's last reference, and the
// sample is then destroyed with it.
uint32_t CMediaSample::Release() {
    const LONG left = --m_cRef;
    if (left == 0) {
        m_dwFlags = 0;
        DeleteMediaType(m_pMediaType);
        m_pMediaType = nullptr;
        m_pAllocator->ReleaseBuffer(this);
    }
    return static_cast<uint32_t>(left);
}

HRESULT CMediaSample::SetPointer(BYTE* buffer, LONG length) {
    if (length < 0) {
        return VFW_E_BUFFER_OVERFLOW;
    }
    m_pBuffer = buffer;
    m_cbBuffer = length;
    m_lActual = 0;
    return S_OK;
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
    if (buffer == nullptr) {
        return E_POINTER;
    }
    *buffer = m_pBuffer;
    return S_OK;
}

LONG CMediaSample::GetSize() {
    return m_cbBuffer;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
    if (start == nullptr || stop == nullptr) {
        return E_POINTER;
    }
    // With only a start set, the stop is made up as one unit later: a start of 500 answers 500 and
    // 501 with VFW_S_NO_STOP_TIME. That is a success code, so a caller that depends on the stop
    // must look for it.
    if ((m_dwFlags & Sample_StopValid) == 0) {
        if ((m_dwFlags & Sample_TimeValid) == 0) {
            return VFW_E_SAMPLE_TIME_NOT_SET;
        }
        *start = m_Start;
        *stop = m_Start + 1;
        return VFW_S_NO_STOP_TIME;
    }
    *start = m_Start;
    *stop = m_End;
    return S_OK;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) {
    // A null start clears both times, whatever `stop` holds, so GetBuffer can pass its caller's
    // pointers on without testing them.
    if (start == nullptr) {
        m_dwFlags &= ~(Sample_TimeValid | Sample_StopValid);
        return S_OK;
    }
    m_Start = *start;
    m_dwFlags |= Sample_TimeValid;
    if (stop != nullptr) {
        m_End = *stop;
        m_dwFlags |= Sample_StopValid;
    } else {
        m_dwFlags &= ~Sample_StopValid;
    }
    return S_OK;
}

HRESULT CMediaSample::IsSyncPoint() {
    return (m_dwFlags & Sample_SyncPoint) != 0 ? S_OK : S_FALSE;
}

HRESULT CMediaSample::SetSyncPoint(BOOL syncPoint) {
    m_dwFlags = syncPoint ? (m_dwFlags | Sample_SyncPoint) : (m_dwFlags & ~Sample_SyncPoint);
    return S_OK;
}

HRESULT CMediaSample::IsPreroll() {
    return (m_dwFlags & Sample_Preroll) != 0 ? S_OK : S_FALSE;
}

HRESULT CMediaSample::SetPreroll(BOOL preroll) {
    m_dwFlags = preroll ? (m_dwFlags | Sample_Preroll) : (m_dwFlags & ~Sample_Preroll);
    return S_OK;
}

LONG CMediaSample::GetActualDataLength() {
    return m_lActual;
}

HRESULT CMediaSample::SetActualDataLength(LONG length) {
    if (length < 0 || length > m_cbBuffer) {
        return VFW_E_BUFFER_OVERFLOW;
    }
    m_lActual = length;
    return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** mediaType) {
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    if ((m_dwFlags & Sample_TypeChanged) == 0 || m_pMediaType == nullptr) {
        *mediaType = nullptr;
        return S_FALSE;
    }
    *mediaType = CreateMediaType(m_pMediaType);
    return *mediaType != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The old type goes first, so a failed copy leaves the sample with no type and the flag clear.
HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* mediaType) {
    DeleteMediaType(m_pMediaType);
    m_pMediaType = nullptr;
    if (mediaType == nullptr) {
        m_dwFlags &= ~Sample_TypeChanged;
        return S_OK;
    }
    m_pMediaType = CreateMediaType(mediaType);
    if (m_pMediaType == nullptr) {
        m_dwFlags &= ~Sample_TypeChanged;
        return E_OUTOFMEMORY;
    }
    m_dwFlags |= Sample_TypeChanged;
    return S_OK;
}

HRESULT CMediaSample::IsDiscontinuity() {
    return (m_dwFlags & Sample_Discontinuity) != 0 ? S_OK : S_FALSE;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity) {
    m_dwFlags = discontinuity ? (m_dwFlags | Sample_Discontinuity) : (m_dwFlags & ~Sample_Discontinuity);
    return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* stop) {
    if (start == nullptr || stop == nullptr) {
        return E_POINTER;
    }
    if ((m_dwFlags & Sample_MediaTimeValid) == 0) {
        return VFW_E_MEDIA_TIME_NOT_SET;
    }
    *start = m_MediaStart;
    *stop = m_MediaStart + m_MediaEnd;
    return S_OK;
}

// m_MediaEnd holds the length of the span, not its end: 100 to 350 is stored as 100 and 250, and
// GetMediaTime adds them up again. Unlike in SetTime, a start without a stop is refused; an empty
// span, with stop equal to start, is accepted.
HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* stop) {
    if (start == nullptr) {
        m_dwFlags &= ~Sample_MediaTimeValid;
        return S_OK;
    }
    if (stop == nullptr) {
        return E_POINTER;
    }
    if (*stop < *start) {
        return E_INVALIDARG;
    }
    m_MediaStart = *start;
    m_MediaEnd = static_cast<LONG>(*stop - *start);
    m_dwFlags |= Sample_MediaTimeValid;
    return S_OK;
}

CBaseAllocator::CBaseAllocator(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CUnknown(name, outer, hr) {}

// Deletes no samples: m_free holds plain pointers, so the derived class that made them must free
// them in its own destructor.
CBaseAllocator::~CBaseAllocator() = default;

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IMemAllocator) {
        return GetInterface(static_cast<IMemAllocator*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// Past the null check `actual` is zeroed first, so a refused request answers all zeros. Zero
// buffers or a zero size pass here and fail only at Commit.
HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
    if (request == nullptr || actual == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *actual = ALLOCATOR_PROPERTIES{};
    if (m_bCommitted) {
        return VFW_E_ALREADY_COMMITTED;
    }
    if (m_lAllocated != static_cast<LONG>(m_free.size())) {
        return VFW_E_BUFFERS_OUTSTANDING;
    }
    // A power of two shares no bit with the number below it: 16 & 15 is 0, while 24 & 23 is 16 and
    // is refused. An alignment of 1 passes, 0 does not.
    if (request->cbAlign <= 0 || (request->cbAlign & (request->cbAlign - 1)) != 0) {
        return VFW_E_BADALIGN;
    }
    if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0) {
        return E_INVALIDARG;
    }
    m_lCount = request->cBuffers;
    m_lSize = request->cbBuffer;
    m_lAlignment = request->cbAlign;
    m_lPrefix = request->cbPrefix;
    m_bChanged = true;
    *actual = *request;
    return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* properties) {
    if (properties == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    properties->cBuffers = m_lCount;
    properties->cbBuffer = m_lSize;
    properties->cbAlign = m_lAlignment;
    properties->cbPrefix = m_lPrefix;
    return S_OK;
}

HRESULT CBaseAllocator::Commit() {
    std::lock_guard lock(m_mutex);
    if (m_bCommitted) {
        return S_OK;
    }
    m_bCommitted = true;
    // A decommit still waiting for samples is simply taken back: the memory is still there.
    if (m_bDecommitInProgress) {
        m_bDecommitInProgress = false;
        return S_OK;
    }
    const HRESULT hr = Alloc();
    if (FAILED(hr)) {
        // Left committed, GetBuffer would wait on an empty pool for samples that were never made.
        m_bCommitted = false;
    }
    return hr;
}

HRESULT CBaseAllocator::Decommit() {
    std::lock_guard lock(m_mutex);
    if (!m_bCommitted) {
        return S_OK;
    }
    m_bCommitted = false;
    // While samples are out their memory must stay, so the last one to come back finishes the
    // decommit in ReleaseBuffer.
    if (m_lAllocated == static_cast<LONG>(m_free.size())) {
        Free();
    } else {
        m_bDecommitInProgress = true;
    }
    // Wakes the threads waiting in GetBuffer, so that they see the allocator is no longer
    // committed and return VFW_E_NOT_COMMITTED instead of waiting on.
    m_sampleFree.notify_all();
    return S_OK;
}

// Runs under m_mutex, which Commit holds. It clears m_bChanged, so an override that needs the flag
// must read it before calling here.
HRESULT CBaseAllocator::Alloc() {
    if (m_lCount <= 0 || m_lSize <= 0) {
        return VFW_E_SIZENOTSET;
    }
    m_bChanged = false;
    return S_OK;
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                                  DWORD flags) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    *sample = nullptr;
    CMediaSample* taken = nullptr;
    {
        std::unique_lock lock(m_mutex);
        // Every condition is tested again after a wake-up, because a wait may end without cause
        // and another thread may have taken the sample.
        for (;;) {
            if (!m_bCommitted) {
                return VFW_E_NOT_COMMITTED;
            }
            if (!m_free.empty()) {
                taken = m_free.back();
                m_free.pop_back();
                break;
            }
            if ((flags & AM_GBF_NOWAIT) != 0) {
                return VFW_E_TIMEOUT;
            }
            m_sampleFree.wait(lock);
        }
    }
    // The sample keeps its allocator alive until it comes back.
    AddRef();
    taken->m_cRef = 1;
    taken->m_lActual = 0;
    taken->SetTime(start, stop);
    *sample = taken;
    return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(static_cast<CMediaSample*>(sample));
        if (m_bDecommitInProgress && m_lAllocated == static_cast<LONG>(m_free.size())) {
            m_bDecommitInProgress = false;
            Free();
        }
        m_sampleFree.notify_one();
    }
    // Done outside the lock: this may be the last reference, and the destructor would then take
    // m_mutex itself and destroy it.
    Release();
    return S_OK;
}

CMemAllocator::CMemAllocator(const char16_t* name, IUnknown* outer, HRESULT* hr)
    : CBaseAllocator(name, outer, hr) {}

// Each sample that is out holds a reference to the allocator, so by now all are back on m_free,
// where ReallyFree reaches them.
CMemAllocator::~CMemAllocator() {
    Decommit();
    ReallyFree();
}

IMemAllocator* CMemAllocator::Create() {
    auto* allocator = new (std::nothrow) CMemAllocator(u"Memory allocator", nullptr, nullptr);
    if (allocator == nullptr) {
        return nullptr;
    }
    IMemAllocator* result = nullptr;
    allocator->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(&result));
    return result;
}

// Pads the size so that prefix and buffer together fill a multiple of the alignment, which keeps
// each block of the pool aligned: 1000 bytes with a prefix of 8 and an alignment of 32 become
// 1016, 1024 in all. `actual` gets the padded size. A bad alignment goes on unpadded for the base
// class to refuse.
HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
    if (request == nullptr || actual == nullptr) {
        return E_POINTER;
    }
    ALLOCATOR_PROPERTIES rounded = *request;
    if (rounded.cbAlign > 0 && (rounded.cbAlign & (rounded.cbAlign - 1)) == 0) {
        const LONG total = rounded.cbBuffer + rounded.cbPrefix;
        const LONG remainder = total % rounded.cbAlign;
        if (remainder != 0) {
            rounded.cbBuffer += rounded.cbAlign - remainder;
        }
    }
    return CBaseAllocator::SetProperties(&rounded, actual);
}

HRESULT CMemAllocator::Alloc() {
    const bool changed = m_bChanged;
    HRESULT hr = CBaseAllocator::Alloc();
    if (FAILED(hr)) {
        return hr;
    }
    // Memory of the same properties is kept from the last commit.
    if (m_pBuffer != nullptr && !changed) {
        return S_OK;
    }
    ReallyFree();
    const size_t alignment = std::max(static_cast<size_t>(m_lAlignment), alignof(std::max_align_t));
    const size_t stride = static_cast<size_t>(m_lSize) + static_cast<size_t>(m_lPrefix);
    // Rounded up to a multiple of the alignment, as aligned_alloc asks: three blocks of 1001 bytes
    // are 3003, which an alignment of 16 makes 3008.
    const size_t total = (stride * static_cast<size_t>(m_lCount) + alignment - 1) / alignment * alignment;
    m_pBuffer = static_cast<BYTE*>(std::aligned_alloc(alignment, total));
    if (m_pBuffer == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (LONG i = 0; i < m_lCount; ++i) {
        // Each block is the prefix followed by the data. The alignment holds for the start of the
        // prefix, and the sample's pointer lies m_lPrefix bytes further on.
        auto* sample = new (std::nothrow) CMediaSample(
            u"Memory sample", this, &hr, m_pBuffer + stride * static_cast<size_t>(i) + m_lPrefix, m_lSize);
        if (sample == nullptr) {
            ReallyFree();
            return E_OUTOFMEMORY;
        }
        m_free.push_back(sample);
        ++m_lAllocated;
    }
    return S_OK;
}

void CMemAllocator::Free() {
    // The memory stays for the next commit; ReallyFree gives it back.
}

// Deletes only the samples on m_free, so none may be out when this is called. The null m_pBuffer
// makes the next Alloc build the pool anew, even when m_bChanged is already clear after a failed
// attempt.
void CMemAllocator::ReallyFree() {
    for (CMediaSample* sample : m_free) {
        delete sample;
    }
    m_free.clear();
    m_lAllocated = 0;
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}

} // namespace Velmora
