// Samples and allocators: CMediaSample (a buffer with times and flags that goes back to its allocator
// when its last reference is released), CBaseAllocator (the pool, commit and decommit, waits for a free
// sample) and CMemAllocator (samples in one block of memory of its own).
#pragma once

#include "COM/Unknown.h"
#include "FilterGraph/FilterGraphExport.h"
#include "FilterGraph/Interfaces.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Velmora {

class CBaseAllocator;

class FILTERGRAPH_API CMediaSample : public IMediaSample {
public:
    CMediaSample(const char16_t* name, CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer = nullptr,
                 LONG length = 0);
    CMediaSample(const CMediaSample&) = delete;
    CMediaSample& operator=(const CMediaSample&) = delete;
    virtual ~CMediaSample();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    // The last release clears the sample's times, flags and type and hands it back to its allocator.
    uint32_t Release() override;

    HRESULT SetPointer(BYTE* buffer, LONG length);
    HRESULT GetPointer(BYTE** buffer) override;
    LONG GetSize() override;
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT IsSyncPoint() override;
    HRESULT SetSyncPoint(BOOL syncPoint) override;
    HRESULT IsPreroll() override;
    HRESULT SetPreroll(BOOL preroll) override;
    LONG GetActualDataLength() override;
    // VFW_E_BUFFER_OVERFLOW for a length past the buffer (or negative).
    HRESULT SetActualDataLength(LONG length) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE** mediaType) override;
    HRESULT SetMediaType(AM_MEDIA_TYPE* mediaType) override;
    HRESULT IsDiscontinuity() override;
    HRESULT SetDiscontinuity(BOOL discontinuity) override;
    HRESULT GetMediaTime(LONGLONG* start, LONGLONG* stop) override;
    HRESULT SetMediaTime(LONGLONG* start, LONGLONG* stop) override;

    // Flags of m_dwFlags.
    static constexpr DWORD Sample_SyncPoint = 0x01;
    static constexpr DWORD Sample_Preroll = 0x02;
    static constexpr DWORD Sample_Discontinuity = 0x04;
    static constexpr DWORD Sample_TypeChanged = 0x08;
    static constexpr DWORD Sample_TimeValid = 0x10;
    static constexpr DWORD Sample_MediaTimeValid = 0x20;
    static constexpr DWORD Sample_StopValid = 0x100;

protected:
    friend class CBaseAllocator;

    DWORD m_dwFlags = 0;
    BYTE* m_pBuffer;
    LONG m_lActual = 0;
    LONG m_cbBuffer;
    CBaseAllocator* m_pAllocator;
    REFERENCE_TIME m_Start = 0;
    REFERENCE_TIME m_End = 0;
    LONGLONG m_MediaStart = 0;
    LONG m_MediaEnd = 0;
    AM_MEDIA_TYPE* m_pMediaType = nullptr;
    std::atomic<LONG> m_cRef{0};
};

// The pool of an allocator. Samples are handed out by GetBuffer while committed; a GetBuffer waits for
// a free sample (AM_GBF_NOWAIT: VFW_E_TIMEOUT at once) and fails with VFW_E_NOT_COMMITTED once the
// allocator is decommitted. Decommit frees the memory when the last outstanding sample comes back.
// Every outstanding sample holds a reference to its allocator. Thread-safe.
class FILTERGRAPH_API CBaseAllocator : public CUnknown, public IMemAllocator {
public:
    CBaseAllocator(const char16_t* name, IUnknown* outer, HRESULT* hr);
    ~CBaseAllocator() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                      DWORD flags) override;
    HRESULT ReleaseBuffer(IMediaSample* sample) override;

protected:
    // Makes the samples (m_lAllocated of them in m_free) for the properties set; called by Commit.
    virtual HRESULT Alloc();
    // Frees the samples and their memory; called when decommitted and every sample is back.
    virtual void Free() = 0;

    std::mutex m_mutex;
    std::condition_variable m_sampleFree;
    std::vector<CMediaSample*> m_free;
    LONG m_lAllocated = 0;
    LONG m_lCount = 0;
    LONG m_lSize = 0;
    LONG m_lAlignment = 0;
    LONG m_lPrefix = 0;
    bool m_bChanged = false;
    bool m_bCommitted = false;
    bool m_bDecommitInProgress = false;
};

// An allocator whose samples share one block of memory that it allocates (and frees) itself.
class FILTERGRAPH_API CMemAllocator : public CBaseAllocator {
public:
    CMemAllocator(const char16_t* name, IUnknown* outer, HRESULT* hr);
    ~CMemAllocator() override;

    // A new CMemAllocator queried for IMemAllocator (the pins' default allocator); null when memory
    // runs out.
    static IMemAllocator* Create();

    // The size is rounded up to the alignment.
    HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;

protected:
    HRESULT Alloc() override;
    void Free() override;
    void ReallyFree();

    BYTE* m_pBuffer = nullptr;
};

} // namespace Velmora
