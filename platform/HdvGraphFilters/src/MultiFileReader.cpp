// The multi-file reader ("Kovo Multi Async Reader", libmultisrc.so): while the graph runs, a thread
// of its own sends the transport streams of its files, in the order they were added, in samples of
// whole 188-byte packets, then the end of the stream; it tells how many bytes it sent of all.
#include "COM/ServerExports.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"
#include "os/Path.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::HdvGraphFilters {

namespace {

constexpr LONG kPacket = 188;
// 512 packets, 96256 bytes, so a full sample ends on a packet boundary.
constexpr LONG kSampleBytes = kPacket * 512;

class CMultiFileReader;

class CReaderPin final : public CBaseOutputPin {
public:
    CReaderPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CBaseOutputPin(u"Multi-file reader output", filter, lock, hr, u"Output") {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK
                                                                                                   : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->majortype = MEDIATYPE_Stream;
        type->subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
        type->lSampleSize = kPacket;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        // The connected pin's wishes are only ever raised: it gets at least 4 buffers of 96256
        // bytes, and more if it asked for more.
        wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 4);
        wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, kSampleBytes);
        wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        return FAILED(hr) ? hr : actual.cbBuffer < kPacket ? E_FAIL : S_OK;
    }
};

// Run starts the one sending thread and StopSending ends it; Send works on its own copy of the
// file list and reports through m_done. A joinable m_sender marks the reader as busy, also after
// the last file has gone out, until Stop joins the thread. The file list can change only outside
// that time, so the total in GetProgress keeps matching what is being sent.
class CMultiFileReader final : public CBaseFilter, public IMultiFileList {
public:
    CMultiFileReader(IUnknown* outer, HRESULT* hr)
        : CBaseFilter(u"Kovo Multi Async Reader", outer, &m_lock, CLSID_KovoMultiFileReader, hr),
          m_pin(this, &m_lock, hr) {}
    // The thread uses the pin and the file list, so it has to end before the members go;
    // destroying a std::thread that is still joinable would also end the process.
    ~CMultiFileReader() override { StopSending(); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMultiFileList) {
            return GetInterface(static_cast<IMultiFileList*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

    HRESULT Run(REFERENCE_TIME start) override {
        const HRESULT hr = CBaseFilter::Run(start);
        // Running again after a pause finds the thread still joinable and leaves it and its
        // progress alone. After a stop a new thread begins again at the first file.
        if (SUCCEEDED(hr) && m_pin.IsConnected() && !m_sender.joinable()) {
            m_stopping = false;
            m_done = 0;
            m_sender = std::thread([this] { Send(); });
        }
        return hr;
    }
    HRESULT Stop() override {
        // The thread is joined before the base class stops, so that no delivery is under way on
        // the pin by then.
        StopSending();
        return CBaseFilter::Stop();
    }

    // IMultiFileList
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT AddFile(LPCOLESTR path, DWORD flag) override {
        if (path == nullptr) {
            return E_POINTER;
        }
        std::error_code error;
        const std::filesystem::path file = Os::ToNativePath(path);
        // With the error code argument a missing file gives an error instead of an exception. The
        // size is taken once, here, and counts as it is now in the total.
        const uintmax_t size = std::filesystem::file_size(file, error);
        if (error) {
            return E_FAIL;
        }
        std::lock_guard<std::mutex> guard(m_filesLock);
        // True until Stop has joined the thread, even if everything has been sent already.
        if (m_sender.joinable()) {
            return E_FAIL;
        }
        m_files.push_back({file, flag, static_cast<LONGLONG>(size)});
        return S_OK;
    }
    HRESULT ClearFiles() override {
        std::lock_guard<std::mutex> guard(m_filesLock);
        if (m_sender.joinable()) {
            return E_FAIL;
        }
        m_files.clear();
        return S_OK;
    }
    HRESULT GetFileCount(DWORD* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_filesLock);
        *count = static_cast<DWORD>(m_files.size());
        return S_OK;
    }
    HRESULT GetProgress(LONGLONG* done, LONGLONG* total) override {
        if (done == nullptr || total == nullptr) {
            return E_POINTER;
        }
        // The sending thread adds to m_done under the same lock, so the bytes sent and the file
        // list are read together.
        std::lock_guard<std::mutex> guard(m_filesLock);
        *done = m_done;
        *total = 0;
        for (const File& file : m_files) {
            *total += file.size;
        }
        return S_OK;
    }

private:
    struct File {
        std::filesystem::path path;
        DWORD flag;
        LONGLONG size;
    };

    void StopSending() {
        // Set before the join: the thread looks at it before each read, so it finishes the sample
        // in hand and then leaves its loops.
        m_stopping = true;
        if (m_sender.joinable()) {
            m_sender.join();
        }
    }
    // Every file in order, whole packets at a time; the end of the stream after the last.
    void Send() {
        std::vector<File> files;
        {
            // Copied so that the lock is not held while reading and delivering, where the thread
            // may wait long; GetProgress would wait with it.
            std::lock_guard<std::mutex> guard(m_filesLock);
            files = m_files;
        }
        std::vector<char> buffer(static_cast<size_t>(kSampleBytes));
        for (const File& file : files) {
            std::ifstream in(file.path, std::ios::binary);
            while (!m_stopping && in) {
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                // The last read of a file comes up short and sets the stream's failure state, but
                // its bytes still count: 2000 packets go out as three samples of 512 and one of
                // 464. If the size is an exact multiple, one more read returns 0 and ends the
                // file.
                const auto length = static_cast<LONG>(in.gcount());
                if (length <= 0) {
                    break;
                }
                IMediaSample* sample = nullptr;
                // Fails when the pin gives out no more buffers, for instance once its allocator is
                // decommitted; the thread then ends without an end of stream.
                if (FAILED(m_pin.GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
                    return;
                }
                BYTE* data = nullptr;
                sample->GetPointer(&data);
                const LONG sent = std::min(length, sample->GetSize());
                std::copy(buffer.data(), buffer.data() + sent, data);
                sample->SetActualDataLength(sent);
                const HRESULT hr = m_pin.Deliver(sample);
                // Gives back the reference from GetDeliveryBuffer, before the result is tested, so
                // that the buffer returns to the allocator on failure too.
                sample->Release();
                if (FAILED(hr)) {
                    return;
                }
                // Held only for the addition, to the end of this pass of the loop.
                std::lock_guard<std::mutex> guard(m_filesLock);
                m_done += sent;
            }
        }
        // Sent only after the last file has run out, not when a stop has cut the sending short.
        if (!m_stopping) {
            m_pin.DeliverEndOfStream();
        }
    }

    // Declared before m_pin, whose constructor is given its address, so that it is built first and
    // destroyed after the pin.
    CCritSec m_lock;
    CReaderPin m_pin;
    std::mutex m_filesLock;
    std::vector<File> m_files;
    LONGLONG m_done = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_sender;
};

CUnknown* CreateReader(IUnknown* outer, HRESULT* hr) {
    // The nothrow form returns null when memory runs out, which is then reported through hr; other
    // errors are left there by the constructor.
    auto* reader = new (std::nothrow) CMultiFileReader(outer, hr);
    if (reader == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return reader;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo Multi Async Reader", &CLSID_KovoMultiFileReader, CreateReader, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
