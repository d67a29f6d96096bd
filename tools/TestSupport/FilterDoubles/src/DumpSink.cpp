// The dump sink of the tests.
#include "FilterDoubles/TestFilters.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/Win32File.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

namespace Velmora {

namespace {

// Records a stream for a test: the filter's single pin takes any type, appends the bytes of
// accepted samples to one file and writes a text line about each to a second. CreateDumpSink opens
// both files before it hands the filter out, and the pin writes through references to files the
// filter owns. Samples, new segments and the end of stream take the same lock, so the lines stand
// in the order the calls were handled.
class CDumpSink;

class CDumpInputPin final : public CRenderedInputPin {
public:
    CDumpInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr, Win32File& data, Win32File& lines)
        : CRenderedInputPin(u"Dump sink input", filter, lock, hr, u"Input"), m_data(data), m_lines(lines) {}

    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }

    HRESULT Receive(IMediaSample* sample) override {
        CAutoLock lock(&m_receiveLock);
        HRESULT hr = CBaseInputPin::Receive(sample);
        // S_FALSE, the base class's answer while flushing, is handed back as well, so a refused
        // sample leaves neither bytes nor a line.
        if (hr != S_OK) {
            return hr;
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG length = sample->GetActualDataLength();
        // An empty sample writes no data but still gets its line; when the data write fails, no
        // line is written.
        if (length > 0 && !m_data.Write(data, static_cast<DWORD>(length), nullptr)) {
            return E_FAIL;
        }
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        DWORD flags = 0;
        if (FAILED(sample->GetTime(&start, &stop))) {
            start = stop = 0;
            flags |= PUSH_NO_TIMES;
        }
        flags |= sample->IsDiscontinuity() == S_OK ? PUSH_DISCONTINUITY : 0;
        flags |= sample->IsSyncPoint() == S_OK ? PUSH_SYNC_POINT : 0;
        AM_MEDIA_TYPE* type = nullptr;
        if (sample->GetMediaType(&type) == S_OK) {
            flags |= PUSH_TYPE_ATTACHED;
            DeleteMediaType(type);
        }
        char line[128];
        // 188 untimed bytes at a sync point give "188 0 0 6": 4 for no times plus 2. The longest
        // possible line has 65 characters and fits.
        std::snprintf(line, sizeof line, "%" PRId32 " %" PRId64 " %" PRId64 " %" PRIu32 "\n", length, start,
                      stop, flags);
        return WriteLine(line);
    }

    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
        CAutoLock lock(&m_receiveLock);
        CBasePin::NewSegment(start, stop, rate);
        char line[64];
        std::snprintf(line, sizeof line, "newsegment %" PRId64 "\n", start);
        return WriteLine(line);
    }

    HRESULT EndOfStream() override {
        CAutoLock lock(&m_receiveLock);
        // Written before the base class can signal completion, so a test that waits for completion
        // finds the line there.
        WriteLine("eos\n");
        return CRenderedInputPin::EndOfStream();
    }

private:
    HRESULT WriteLine(const char* line) {
        return m_lines.Write(line, static_cast<DWORD>(std::strlen(line)), nullptr) ? S_OK : E_FAIL;
    }

    CCritSec m_receiveLock;
    Win32File& m_data;
    Win32File& m_lines;
};

class CDumpSink final : public CBaseFilter {
public:
    explicit CDumpSink(HRESULT* hr)
        : CBaseFilter(u"Dump sink", nullptr, &m_lock, CLSID_TestDumpSink, hr),
          m_pin(this, &m_lock, hr, m_data, m_lines) {}

    HRESULT Open(const std::u16string& path) {
        if (!m_data.Create(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL) ||
            !m_lines.Create(path + u".txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL)) {
            return HRESULT_FROM_WIN32(GetLastError());
        }
        return S_OK;
    }

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }

private:
    CCritSec m_lock;
    Win32File m_data;
    Win32File m_lines;
    // Declared after the files, so it is built after them and destroyed before them; it holds
    // references to both.
    CDumpInputPin m_pin;
};

} // namespace

HRESULT CreateDumpSink(const std::u16string& path, IBaseFilter** filter) {
    if (filter == nullptr) {
        return E_POINTER;
    }
    *filter = nullptr;
    HRESULT hr = S_OK;
    auto* sink = new (std::nothrow) CDumpSink(&hr);
    if (sink == nullptr) {
        return E_OUTOFMEMORY;
    }
    // A new object starts with no references. This one keeps it alive through the steps below; the
    // release at the end leaves the caller's reference on success and destroys the sink on
    // failure.
    sink->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) {
        hr = sink->Open(path);
    }
    if (SUCCEEDED(hr)) {
        hr = sink->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(filter));
    }
    sink->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora
