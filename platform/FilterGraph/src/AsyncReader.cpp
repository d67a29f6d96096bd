// The file source (CLSID_AsyncReader): one output pin "Output" that downstream filters pull from
// through IAsyncReader, in byte positions of the loaded file.
#include "BuiltinClasses.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/Allocator.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/BasePin.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Win32File.h"
#include "os/Path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora::FilterGraphInternal {

namespace {

// The stream's sub-type from its first bytes.
GUID SniffSubtype(const BYTE* head, size_t length) {
    // A pack start code is the bytes 00 00 01 BA, and the top two bits of the next byte tell the
    // versions apart. 0x44 & 0xC0 is 0x40, so MPEG-2; 0x21 & 0xC0 is 0, so MPEG-1.
    if (length >= 5 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA) {
        return (head[4] & 0xC0) == 0x40 ? MEDIASUBTYPE_MPEG2_PROGRAM : MEDIASUBTYPE_MPEG1System;
    }
    // Transport packets are 188 bytes long and each starts with 0x47, so a second sync byte is
    // looked for at offset 188. That needs 189 bytes, which Load's 192-byte buffer can supply.
    if (length >= 189 && head[0] == 0x47 && head[188] == 0x47) {
        return MEDIASUBTYPE_MPEG2_TRANSPORT;
    }
    // Bytes 4 to 7 hold the RIFF chunk size, so the form type that tells AVI from WAVE sits at
    // offset 8 and 12 bytes are needed.
    if (length >= 12 && std::memcmp(head, "RIFF", 4) == 0) {
        if (std::memcmp(head + 8, "AVI ", 4) == 0) {
            return MEDIASUBTYPE_Avi;
        }
        if (std::memcmp(head + 8, "WAVE", 4) == 0) {
            return MEDIASUBTYPE_WAVE;
        }
    }
    // Unknown content is no error: the file still loads, as a stream without a named sub-type.
    return MEDIASUBTYPE_NULL;
}

// Declared ahead because the pin keeps a pointer to its filter while the filter holds the pin by
// value.
class CAsyncReader;

// There is no worker thread: Request only queues a sample, and the read runs on the thread that
// calls WaitForNext or one of the SyncRead methods.
class CAsyncOutputPin final : public CBasePin, public IAsyncReader {
public:
    CAsyncOutputPin(CAsyncReader* filter, CCritSec* lock, HRESULT* hr);
    ~CAsyncOutputPin() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IAsyncReader) {
            return GetInterface(static_cast<IAsyncReader*>(this), object);
        }
        return CBasePin::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    // End of stream goes downstream, never into an output pin.
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    // IAsyncReader's flush (IPin's of the same shape has no use on an output pin): pending and new
    // requests are handed back unread until EndFlush.
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

    HRESULT RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                             IMemAllocator** actual) override;
    HRESULT Request(IMediaSample* sample, DWORD_PTR user) override;
    HRESULT WaitForNext(DWORD timeoutMs, IMediaSample** sample, DWORD_PTR* user) override;
    HRESULT SyncReadAligned(IMediaSample* sample) override;
    HRESULT SyncRead(LONGLONG position, LONG length, BYTE* buffer) override;
    HRESULT Length(LONGLONG* total, LONGLONG* available) override;

private:
    // The byte range a sample asks for, clipped to the file.
    HRESULT RangeOf(IMediaSample* sample, LONGLONG& start, LONG& length);
    // Shared by the queued and the synchronous path, so both clip and report a short read in the
    // same way.
    HRESULT ReadInto(IMediaSample* sample);

    // The filter that contains this pin, held without a reference; it lives at least as long as
    // the pin does.
    CAsyncReader* m_reader;
    // Guards m_requests and m_flushing. It is separate from the filter's lock, so a thread blocked
    // in WaitForNext does not hold up state changes.
    std::mutex m_mutex;
    std::condition_variable m_requested;
    // Samples with the caller's tag, oldest first. The queue takes no reference, so the requester
    // must keep each sample alive until WaitForNext hands it back.
    std::deque<std::pair<IMediaSample*, DWORD_PTR>> m_requests;
    bool m_flushing = false;
};

class CAsyncReader final : public CBaseFilter, public IFileSourceFilter {
public:
    // The base and the pin get the address of m_lock here; the base gets it before the lock is
    // constructed, so its constructor may store the pointer but must not lock it.
    CAsyncReader(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"File source", outer, &m_lock, CLSID_AsyncReader, hr), m_pin(this, &m_lock, hr) {}
    ~CAsyncReader() override {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IFileSourceFilter) {
            return GetInterface(static_cast<IFileSourceFilter*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }

    // The pin shows up only once a file is loaded, so nobody can connect to it before its type and
    // length are known.
    int GetPinCount() override { return m_fd >= 0 ? 1 : 0; }
    CBasePin* GetPin(int n) override { return n == 0 && m_fd >= 0 ? &m_pin : nullptr; }

    // Loads a file once per filter object; a second call after a success gets E_UNEXPECTED. The
    // descriptor is stored in m_fd only after every check has passed, so a failed call leaves the
    // filter empty and Load can be tried again.
    HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE* mediaType) override {
        if (fileName == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        if (m_fd >= 0) {
            return E_UNEXPECTED;
        }
        const int fd = open(Os::ToNativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
        }
        struct stat info {};
        // open also succeeds on a directory, and a pipe has neither a fixed size nor readable
        // positions, so only regular files are let through.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        }
        BYTE head[192] = {};
        // pread leaves the file offset alone. A failed read gives -1, which is passed on below as
        // length 0 and so yields no sub-type.
        const ssize_t got = pread(fd, head, sizeof head, 0);
        m_type.InitMediaType();
        // A type given by the caller is taken over as it is and wins over what the first bytes
        // say.
        if (mediaType != nullptr) {
            m_type = *mediaType;
        } else {
            m_type.SetType(&MEDIATYPE_Stream);
            const GUID subtype = SniffSubtype(head, got > 0 ? static_cast<size_t>(got) : 0);
            m_type.SetSubtype(&subtype);
        }
        m_fd = fd;
        m_length = info.st_size;
        m_file = fileName;
        // The pin count has just gone from 0 to 1. The new version makes pin enumerators created
        // earlier report that they are out of sync until they are reset.
        IncrementPinVersion();
        return S_OK;
    }

    // The name is a task-memory copy that the caller must free. mediaType is optional, and without
    // a loaded file the name comes back null with E_FAIL.
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* mediaType) override {
        if (fileName == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_lock);
        *fileName = nullptr;
        if (m_fd < 0) {
            return E_FAIL;
        }
        *fileName = CoTaskMemDuplicateString(m_file.c_str());
        if (*fileName == nullptr) {
            return E_OUTOFMEMORY;
        }
        if (mediaType != nullptr) {
            return CopyMediaType(mediaType, &m_type);
        }
        return S_OK;
    }

    // These three take no lock: Load succeeds at most once, and the values stay unchanged after
    // that.
    const CMediaType& Type() const { return m_type; }
    int Descriptor() const { return m_fd; }
    LONGLONG FileLength() const { return m_length; }

private:
    // Declared before m_pin so that it is constructed before the pin that keeps its address and
    // destroyed after it.
    CCritSec m_lock;
    CAsyncOutputPin m_pin;
    // -1 means no file is loaded; 0 is a valid descriptor, hence the tests for >= 0.
    int m_fd = -1;
    LONGLONG m_length = 0;
    std::u16string m_file;
    CMediaType m_type;
};

CAsyncOutputPin::CAsyncOutputPin(CAsyncReader* filter, CCritSec* lock, HRESULT* hr)
    : CBasePin(u"File source output", filter, lock, hr, u"Output", PINDIR_OUTPUT), m_reader(filter) {}

CAsyncOutputPin::~CAsyncOutputPin() = default;

// The format block is not compared. GUID_NULL as the sub-type means the peer leaves it open; a
// file whose own sub-type is GUID_NULL therefore matches only that. S_FALSE makes the connection
// code try the next type.
HRESULT CAsyncOutputPin::CheckMediaType(const CMediaType* mediaType) {
    const CMediaType& own = m_reader->Type();
    return mediaType->majortype == own.majortype &&
                   (mediaType->subtype == own.subtype || mediaType->subtype == GUID_NULL)
               ? S_OK
               : S_FALSE;
}

HRESULT CAsyncOutputPin::GetMediaType(int position, CMediaType* mediaType) {
    if (position < 0) {
        return E_INVALIDARG;
    }
    // This is a success code, so callers must compare with S_OK and not use SUCCEEDED to find the
    // end of the list.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    *mediaType = m_reader->Type();
    return S_OK;
}

// Settles on the allocator for the connection: the caller's own if it accepts the properties,
// otherwise a new one. Either way *actual carries a reference that the caller must release.
HRESULT CAsyncOutputPin::RequestAllocator(IMemAllocator* preferred, ALLOCATOR_PROPERTIES* properties,
                                          IMemAllocator** actual) {
    if (properties == nullptr || actual == nullptr) {
        return E_POINTER;
    }
    *actual = nullptr;
    ALLOCATOR_PROPERTIES got{};
    // No alignment wish becomes an alignment of one byte, since an allocator cannot align to a
    // multiple of 0. The change is visible in the caller's structure.
    if (properties->cbAlign == 0) {
        properties->cbAlign = 1;
    }
    if (preferred != nullptr && SUCCEEDED(preferred->SetProperties(properties, &got))) {
        preferred->AddRef();
        *actual = preferred;
        return S_OK;
    }
    IMemAllocator* own = CMemAllocator::Create();
    if (own == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The reference from Create is the one handed to the caller, so it is dropped only when the
    // properties are refused.
    const HRESULT hr = own->SetProperties(properties, &got);
    if (FAILED(hr)) {
        own->Release();
        return hr;
    }
    *actual = own;
    return S_OK;
}

// Sample times carry byte positions multiplied by UNITS (10,000,000). Times 40,960,000,000 to
// 81,920,000,000 ask for bytes 4096 to 8192; in a file of 6000 bytes the end is clipped to 6000
// and length becomes 1904.
HRESULT CAsyncOutputPin::RangeOf(IMediaSample* sample, LONGLONG& start, LONG& length) {
    REFERENCE_TIME from = 0;
    REFERENCE_TIME to = 0;
    if (FAILED(sample->GetTime(&from, &to))) {
        return VFW_E_SAMPLE_TIME_NOT_SET;
    }
    start = from / UNITS;
    const LONGLONG end = std::min(to / UNITS, m_reader->FileLength());
    if (start < 0 || to < from) {
        return E_INVALIDARG;
    }
    // Starting exactly at the end counts as end of file too, so in an empty file no start position
    // is valid.
    if (start >= m_reader->FileLength()) {
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    }
    const LONGLONG wanted = end - start;
    // The clipped length is compared, so a range larger than the buffer passes if the part inside
    // the file fits. GetSize returns a LONG, so the cast below cannot lose bits.
    if (wanted > sample->GetSize()) {
        return E_INVALIDARG;
    }
    length = static_cast<LONG>(wanted);
    return S_OK;
}

HRESULT CAsyncOutputPin::ReadInto(IMediaSample* sample) {
    LONGLONG start = 0;
    LONG length = 0;
    // The range is worked out again even for queued samples, because Request uses it only as a
    // check and stores just the pointer.
    HRESULT hr = RangeOf(sample, start, length);
    if (FAILED(hr)) {
        return hr;
    }
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    hr = SyncRead(start, length, buffer);
    LONG got = length;
    if (hr == S_FALSE) {
        got = static_cast<LONG>(std::max<LONGLONG>(0, m_reader->FileLength() - start));
    }
    sample->SetActualDataLength(std::min(got, length));
    // A range clipped at the end of the file reads short.
    REFERENCE_TIME from = 0;
    REFERENCE_TIME to = 0;
    sample->GetTime(&from, &to);
    // start is already in bytes, so the asked length is compared with the clipped one: 8192 - 4096
    // = 4096 is more than 1904, which gives S_FALSE.
    return SUCCEEDED(hr) && (to / UNITS - start) > length ? S_FALSE : hr;
}

// Reads nothing. The range is checked up front so that a bad one is refused here and the sample
// never enters the queue.
HRESULT CAsyncOutputPin::Request(IMediaSample* sample, DWORD_PTR user) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    LONGLONG start = 0;
    LONG length = 0;
    const HRESULT hr = RangeOf(sample, start, length);
    if (FAILED(hr)) {
        return hr;
    }
    std::lock_guard lock(m_mutex);
    // With new requests refused, the queue can only shrink during a flush, so a caller that drains
    // it will reach the end.
    if (m_flushing) {
        return VFW_E_WRONG_STATE;
    }
    m_requests.emplace_back(sample, user);
    m_requested.notify_all();
    return S_OK;
}

// Takes the oldest request and reads it on the calling thread. The sample is handed back even when
// the read fails, so the caller must look at *sample as well as at the result to get its buffer
// back.
HRESULT CAsyncOutputPin::WaitForNext(DWORD timeoutMs, IMediaSample** sample, DWORD_PTR* user) {
    if (sample == nullptr || user == nullptr) {
        return E_POINTER;
    }
    *sample = nullptr;
    *user = 0;
    std::unique_lock lock(m_mutex);
    // Testing the condition rather than just waiting covers spurious wake-ups and requests queued
    // before the wait began.
    auto ready = [this] { return !m_requests.empty() || m_flushing; };
    // INFINITE is 0xFFFFFFFF, which as a plain number of milliseconds would run out after about 49
    // days.
    if (timeoutMs == INFINITE) {
        m_requested.wait(lock, ready);
    } else if (!m_requested.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return VFW_E_TIMEOUT;
    }
    // The wait ended with nothing queued, so a flush caused it. The null *sample tells the caller
    // that no requests are left to collect.
    if (m_requests.empty()) {
        return VFW_E_WRONG_STATE;
    }
    const auto [taken, value] = m_requests.front();
    m_requests.pop_front();
    *sample = taken;
    *user = value;
    // A flush hands every pending request back unread.
    if (m_flushing) {
        return VFW_E_WRONG_STATE;
    }
    // Reading without the mutex lets other threads queue requests or start a flush meanwhile. A
    // read that has got this far is not cancelled by that flush.
    lock.unlock();
    return ReadInto(taken);
}

// Bypasses the queue and the flush flag, so it also works between BeginFlush and EndFlush.
HRESULT CAsyncOutputPin::SyncReadAligned(IMediaSample* sample) {
    if (sample == nullptr) {
        return E_POINTER;
    }
    return ReadInto(sample);
}

// Each pread names its own position, so several threads can read through the one descriptor
// without disturbing each other. A length of 0 succeeds without touching the buffer, which may
// then be null.
HRESULT CAsyncOutputPin::SyncRead(LONGLONG position, LONG length, BYTE* buffer) {
    if (buffer == nullptr && length > 0) {
        return E_POINTER;
    }
    if (position < 0 || length < 0) {
        return E_INVALIDARG;
    }
    LONG done = 0;
    // pread may return fewer bytes than asked for, so it is repeated from where it stopped.
    while (done < length) {
        const ssize_t n = pread(m_reader->Descriptor(), buffer + done, static_cast<size_t>(length - done),
                                static_cast<off_t>(position + done));
        // A signal interrupted the call before any data arrived; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
        }
        // The file ended before the range was full. The bytes up to there are in the buffer, but
        // their count is not reported.
        if (n == 0) {
            return S_FALSE;
        }
        done += static_cast<LONG>(n);
    }
    return S_OK;
}

// The whole file is there from the start, so the available length equals the total.
HRESULT CAsyncOutputPin::Length(LONGLONG* total, LONGLONG* available) {
    if (total == nullptr || available == nullptr) {
        return E_POINTER;
    }
    *total = m_reader->FileLength();
    *available = *total;
    return S_OK;
}

// Leaves the queue as it is and wakes every waiter; WaitForNext then gives back one sample per
// call without reading it.
HRESULT CAsyncOutputPin::BeginFlush() {
    std::lock_guard lock(m_mutex);
    m_flushing = true;
    m_requested.notify_all();
    return S_OK;
}

// Requests still queued at this point become ordinary ones again and will be read, so the caller
// should drain them with WaitForNext before ending the flush.
HRESULT CAsyncOutputPin::EndFlush() {
    std::lock_guard lock(m_mutex);
    m_flushing = false;
    return S_OK;
}

} // namespace

CUnknown* CreateAsyncReader(IUnknown* outer, HRESULT* hr) {
    auto* reader = new (std::nothrow) CAsyncReader(outer, hr);
    if (reader == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return reader;
}

} // namespace Velmora::FilterGraphInternal
