// The marker filter.
#include "AvCueScanFilter.h"

#include "FilterGraph/DShowTypes.h"
#include "os/Path.h"
#include "os/Win32Types.h"

#include <chrono>

#include <algorithm>
#include <new>

namespace Velmora {

namespace {

// Builds the default for one path slot: kind 0 gives "AvCue.Nlfr" and kind 1 "AvCue.Nlbm". Kind 2
// stays the bare "AvCue", because the analysis appends the result file's extension to that base
// itself.
std::u16string DefaultPath(int kind) {
    std::u16string path(kAvCueScanDefaultBase);
    if (kind == kAvCueScanThumbnailPath) {
        path += kAvCueScanThumbnailExtension;
    } else if (kind == kAvCueScanBookmarkPath) {
        path += kAvCueScanBookmarkExtension;
    }
    return path;
}

// Now as a FILETIME count: 100 ns since 1601.
int64_t FileTimeNow() {
    constexpr int64_t kUnixEpoch = 116444736000000000;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The clock counts nanoseconds, so dividing by 100 gives FILETIME units before the offset
    // between the 1601 and 1970 epochs is added.
    return kUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// The thread's last error as a result.
LONG_PTR LastErrorResult() {
    // A positive code is packed into a failure HRESULT, for example 5 becomes 0x80070005. Zero and
    // negative values pass through unchanged.
    const auto code = static_cast<int32_t>(GetLastError());
    return code > 0 ? static_cast<LONG_PTR>(static_cast<int32_t>(0x80070000u | (static_cast<uint32_t>(code) & 0xFFFF)))
                    : code;
}

} // namespace

CAvCueScanInputPin::CAvCueScanInputPin(CAvCueScanFilter* filter, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin(u"CAvCueScanInputPin", filter, lock, hr, u"PS Input"), m_scan(filter) {
    // The input pin owns the output pin, and both constructors report through the same hr.
    // MakePins therefore has to check hr as well as the pointer.
    m_output.reset(new (std::nothrow) CAvCueScanOutputPin(filter, this, lock, hr));
    if (m_output == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
}

CAvCueScanInputPin::~CAvCueScanInputPin() = default;

HRESULT CAvCueScanInputPin::CheckMediaType(const CMediaType* mediaType) {
    return mediaType != nullptr ? S_OK : E_POINTER;
}

// Passes the sample downstream first and then to the analysis, both under the streaming lock. The
// inner block exists to release that lock before a failure ends the run.
HRESULT CAvCueScanInputPin::Receive(IMediaSample* sample) {
    HRESULT hr = S_OK;
    {
        CAutoLock streaming(&m_scan->m_streamLock);
        // Any answer but S_OK, success codes included, goes back upstream before the sample is
        // touched.
        hr = CheckStreaming();
        if (hr != S_OK) {
            return hr;
        }
        if (sample == nullptr) {
            return E_POINTER;
        }
        // An empty sample is accepted but reaches neither the output pin nor the analysis.
        if (sample->GetActualDataLength() <= 0) {
            return S_OK;
        }
        if (m_output != nullptr && m_output->IsConnected()) {
            // What downstream answers does not stop the recording.
            m_output->Deliver(sample);
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        hr = m_scan->Feed(data, sample->GetActualDataLength());
    }
    if (FAILED(hr)) {
        // The run ends with the stream, outside the streaming lock: a stop holds the filter lock while
        // it waits for that one.
        m_scan->PerformEndOfStream();
    }
    // The failure still goes upstream although the run is already closed. Feed answers S_OK to
    // later samples, since m_running is false by then.
    return hr;
}

HRESULT CAvCueScanInputPin::EndOfStream() {
    // Not under the streaming lock: a stop holds the filter lock while it waits for that one.
    return m_scan->PerformEndOfStream();
}

// This pin enters the flush before downstream does, and EndFlush goes the other way round. No new
// sample can then slip past this pin while downstream is still discarding.
HRESULT CAvCueScanInputPin::BeginFlush() {
    CAutoLock lock(m_pLock);
    CBaseInputPin::BeginFlush();
    if (m_output != nullptr && m_output->IsConnected()) {
        m_output->DeliverBeginFlush();
    }
    return S_OK;
}

HRESULT CAvCueScanInputPin::EndFlush() {
    CAutoLock lock(m_pLock);
    if (m_output != nullptr && m_output->IsConnected()) {
        m_output->DeliverEndFlush();
    }
    CBaseInputPin::EndFlush();
    return S_OK;
}

HRESULT CAvCueScanInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return CBasePin::NewSegment(start, stop, rate);
}

CAvCueScanOutputPin::CAvCueScanOutputPin(CAvCueScanFilter* filter, CAvCueScanInputPin* input, CCritSec* lock,
                                         HRESULT* hr)
    : CBaseOutputPin(u"CAvCueScanOutputPin", filter, lock, hr, u"Bypass Pin"), m_input(input) {}

// The output can only be connected after the input, because its one acceptable type is the input's
// current type.
HRESULT CAvCueScanOutputPin::CheckMediaType(const CMediaType* mediaType) {
    if (!m_input->IsConnected()) {
        return E_UNEXPECTED;
    }
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    return *mediaType == m_input->CurrentMediaType() ? S_OK : E_FAIL;
}

HRESULT CAvCueScanOutputPin::GetMediaType(int position, CMediaType* mediaType) {
    if (!m_input->IsConnected()) {
        return E_UNEXPECTED;
    }
    if (position < 0) {
        return E_INVALIDARG;
    }
    // The input's type is the only entry, at position 0. VFW_S_NO_MORE_ITEMS is a success code, so
    // a caller that enumerates must compare the value and not just test for failure.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    if (mediaType == nullptr) {
        return E_POINTER;
    }
    *mediaType = m_input->CurrentMediaType();
    return S_OK;
}

HRESULT CAvCueScanOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (allocator == nullptr || request == nullptr) {
        return E_POINTER;
    }
    request->cBuffers = 1;
    request->cbBuffer = 1;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
}

CAvCueScanFilter::CAvCueScanFilter(IUnknown* outer, HRESULT* hr)
    : CBaseFilter(u"CAvCueScanFilter", outer, &m_filterLock, CLSID_AvCueScan, hr) {
    for (int kind = 0; kind < 3; ++kind) {
        m_paths[kind] = DefaultPath(kind);
    }
}

CAvCueScanFilter::~CAvCueScanFilter() = default;

// A non-null result is not yet a success: the constructor hands hr to the base class, so the
// caller has to check both.
CUnknown* CAvCueScanFilter::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CAvCueScanFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

HRESULT CAvCueScanFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IAvCueScanControl) {
        return GetInterface(static_cast<IAvCueScanControl*>(this), object);
    }
    return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

// Keeps the pair only when both pins were made without error. Otherwise m_input stays null and the
// next GetPin tries again, so code that finds m_input set can use Output() without a null check.
void CAvCueScanFilter::MakePins() {
    if (m_input == nullptr) {
        HRESULT hr = S_OK;
        std::unique_ptr<CAvCueScanInputPin> input(new (std::nothrow)
                                                      CAvCueScanInputPin(this, &m_filterLock, &hr));
        if (input != nullptr && SUCCEEDED(hr) && input->Output() != nullptr) {
            m_input = std::move(input);
        }
    }
}

// The count stays 2 before the pins exist and also when making them failed. In that case GetPin
// answers null for both positions.
int CAvCueScanFilter::GetPinCount() {
    return 2;
}

CBasePin* CAvCueScanFilter::GetPin(int n) {
    CAutoLock lock(&m_filterLock);
    MakePins();
    if (m_input == nullptr) {
        return nullptr;
    }
    if (n == 0) {
        return m_input.get();
    }
    if (n == 1) {
        return m_input->Output();
    }
    return nullptr;
}

// Reached from the input's end of stream, from a failed Feed in Receive, and from Pause with an
// unconnected input. Pause already holds the filter lock, so the lock must allow the same thread
// to enter again. EndRun does nothing when the run is already over.
HRESULT CAvCueScanFilter::PerformEndOfStream() {
    CAvCueScanOutputPin* output = m_input != nullptr ? m_input->Output() : nullptr;
    if (output != nullptr && output->IsConnected()) {
        output->DeliverEndOfStream();
    }
    CAutoLock lock(&m_filterLock);
    EndRun();
    return S_OK;
}

HRESULT CAvCueScanFilter::Feed(const BYTE* data, LONG length) {
    if (!m_running.load() || m_analysis == nullptr) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    LONG code = EC_ERRORABORT;
    // An exception from the analysis is turned into E_FAIL here, so it does not travel up through
    // Receive into the upstream filter.
    try {
        hr = m_analysis->Feed(data, static_cast<size_t>(length));
    } catch (...) {
        hr = E_FAIL;
        code = EC_STREAM_ERROR_STOPPED;
    }
    if (FAILED(hr)) {
        // The analysis is not armed again: the end of the stream that follows ends the run, and the
        // closing status keeps the failure.
        NotifyEvent(code, LastErrorResult(), hr);
    }
    return hr;
}

// Everything is built in local variables and moved into the members only after Start succeeded. A
// failure at any step thus leaves the members untouched, and also the properties, flag events and
// programme start, which the next attempt uses again.
HRESULT CAvCueScanFilter::StartRun() {
    if (m_running.load()) {
        return S_OK;
    }
    std::unique_ptr<CThumbnailFileWriter> thumbnails(new (std::nothrow) CThumbnailFileWriter);
    std::unique_ptr<CBookmarkFileWriter> bookmarks(new (std::nothrow) CBookmarkFileWriter);
    if (thumbnails == nullptr || bookmarks == nullptr) {
        return E_OUTOFMEMORY;
    }
    const CFileHeaderObject header;
    HRESULT hr = thumbnails->Open(m_paths[kAvCueScanThumbnailPath].c_str(), header);
    if (SUCCEEDED(hr)) {
        hr = bookmarks->Open(m_paths[kAvCueScanBookmarkPath].c_str(), header, &m_properties);
    }
    if (FAILED(hr)) {
        // The writers close their files as they go.
        return hr;
    }
    CRecordingAnalysis::Settings settings;
    settings.resultBase = Os::ToNativePath(m_paths[kAvCueScanResultBase]);
    settings.frameRateCode = m_frameRateCode;
    settings.boundaryDetection = m_boundaryDetection;
    settings.presetEvents = m_flagEvents;
    // Zero means that no start was given, and the distance keeps its default. Otherwise it is the
    // time still to go in 100 ns units: a start ten minutes ahead gives about 6000000000, and one
    // already past gives 0.
    if (m_programStart != 0) {
        settings.programStartDistance = std::max<int64_t>(0, m_programStart - FileTimeNow());
    }
    // The analysis receives plain pointers to the two writers, so they must outlive it. As the
    // last local declared, it is also destroyed first on the error paths below.
    std::unique_ptr<CRecordingAnalysis> analysis(new (std::nothrow)
                                                     CRecordingAnalysis(thumbnails.get(), bookmarks.get(),
                                                                        std::move(settings)));
    if (analysis == nullptr) {
        return E_OUTOFMEMORY;
    }
    hr = analysis->Start();
    if (FAILED(hr)) {
        return hr;
    }
    m_thumbnails = std::move(thumbnails);
    m_bookmarks = std::move(bookmarks);
    m_analysis = std::move(analysis);
    // Set last: Feed tests this flag before it uses m_analysis.
    m_running = true;
    return S_OK;
}

void CAvCueScanFilter::EndRun() {
    // The exchange lets one caller through per run. An end of stream followed by Stop closes the
    // files once.
    if (!m_running.exchange(false)) {
        return;
    }
    // The analysis closes before the side files, because its closing status still has to be
    // written to them.
    m_analysis->Close();
    m_analysis.reset();
    m_thumbnails->Close();
    m_bookmarks->Close();
    m_thumbnails.reset();
    m_bookmarks.reset();
    ForgetRunSettings();
}

// Only the step out of the stopped state starts a run. After an end of stream has closed the run,
// pausing again without a Stop changes the state but records nothing.
HRESULT CAvCueScanFilter::Pause() {
    CAutoLock lock(&m_filterLock);
    if (m_State != State_Stopped) {
        m_State = State_Paused;
        return S_OK;
    }
    if (m_input == nullptr) {
        m_State = State_Paused;
        return S_OK;
    }
    if (m_input->IsConnected()) {
        // The run must exist before the base class activates the pins, since samples may arrive
        // from then on. If it cannot start, the filter stays stopped.
        const HRESULT hr = StartRun();
        if (FAILED(hr)) {
            NotifyEvent(EC_ERRORABORT, hr, 0);
            return hr;
        }
        return CBaseFilter::Pause();
    }
    // Nothing will arrive: what is downstream gets its end of stream at once, once a stop.
    if (m_input->Output()->IsConnected() && !m_endOfStreamSent) {
        m_endOfStreamSent = true;
        PerformEndOfStream();
    }
    m_State = State_Paused;
    return S_OK;
}

HRESULT CAvCueScanFilter::Stop() {
    CAutoLock lock(&m_filterLock);
    if (m_State == State_Stopped) {
        return S_OK;
    }
    if (m_input == nullptr || !m_input->IsConnected()) {
        m_State = State_Stopped;
        m_endOfStreamSent = false;
        return S_OK;
    }
    m_input->Inactive();
    // Waits for a sample still inside Receive, so that EndRun cannot destroy the analysis while
    // Feed uses it. The order is filter lock, then streaming lock; code that holds the streaming
    // lock must not ask for the filter lock, or the two threads block each other.
    CAutoLock streaming(&m_streamLock);
    if (m_input->Output()->IsConnected()) {
        m_input->Output()->Inactive();
    }
    EndRun();
    m_State = State_Stopped;
    m_endOfStreamSent = false;
    return S_OK;
}

// The arguments are checked before the state, so a null path gives E_POINTER even while running.
// Kind 4 also needs a non-null path, although it ignores the text.
HRESULT CAvCueScanFilter::SetOutputPath(int kind, const char16_t* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    if (kind > kAvCueScanDefaultPaths) {
        return E_INVALIDARG;
    }
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (kind == kAvCueScanDefaultPaths) {
        for (int slot = 0; slot < 3; ++slot) {
            m_paths[slot] = DefaultPath(slot);
        }
        return S_OK;
    }
    if (kind < 0 || kind > kAvCueScanResultBase) {
        return S_OK;
    }
    // The slot holds 259 characters and the terminator; a longer path is refused, never cut.
    std::u16string value(path);
    if (value.size() >= static_cast<size_t>(kAvCueScanPathUnits)) {
        return E_INVALIDARG;
    }
    m_paths[kind] = std::move(value);
    return S_OK;
}

HRESULT CAvCueScanFilter::GetOutputPath(int kind, char16_t* buffer) {
    if (kind < 0 || kind > kAvCueScanResultBase) {
        return E_INVALIDARG;
    }
    if (buffer == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_filterLock);
    const std::u16string& path = m_paths[kind];
    // copy() writes no terminator, so it is added by hand. SetOutputPath keeps a path to 259
    // characters, which makes 260 with the terminator, the size the caller must provide.
    path.copy(buffer, path.size());
    buffer[path.size()] = u'\0';
    return S_OK;
}

HRESULT CAvCueScanFilter::SetFrameRateCode(int code) {
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (code < 1 || code > 8) {
        return E_INVALIDARG;
    }
    m_frameRateCode = code;
    return S_OK;
}

HRESULT CAvCueScanFilter::SetBoundaryDetection(BOOL on) {
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    m_boundaryDetection = on != 0;
    return S_OK;
}

// Here the state is checked before the pointer. A value of 0 has the same effect as never setting
// a start.
HRESULT CAvCueScanFilter::SetProgramStart(const int64_t* start) {
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (start == nullptr) {
        return E_POINTER;
    }
    m_programStart = *start;
    return S_OK;
}

HRESULT CAvCueScanFilter::PutProperty(int id, VARIANT value) {
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    // StartRun gives the bookmark writer the address of this list, so entries are added only while
    // the filter is stopped.
    return m_properties.Add(static_cast<uint32_t>(id), value);
}

HRESULT CAvCueScanFilter::AddFlagEvent(const int64_t* time, int value) {
    CAutoLock lock(&m_filterLock);
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    if (time == nullptr) {
        return E_POINTER;
    }
    // Events are kept in call order, with duplicates, until the end of a run clears them.
    m_flagEvents.emplace_back(*time, value);
    return S_OK;
}

// The paths, the frame-rate code and the boundary switch are not reset here and carry over to the
// next run.
void CAvCueScanFilter::ForgetRunSettings() {
    m_properties.Reset();
    m_flagEvents.clear();
    m_programStart = 0;
}

// EndRun releases the analysis under the same filter lock, so the pointer cannot go away between
// the test and the call.
HRESULT CAvCueScanFilter::NoteStatusEvent(int value) {
    CAutoLock lock(&m_filterLock);
    return m_analysis != nullptr ? m_analysis->NoteStatusEvent(value) : S_OK;
}

HRESULT CAvCueScanFilter::NoteFlagEvent(int value) {
    CAutoLock lock(&m_filterLock);
    return m_analysis != nullptr ? m_analysis->NoteFlagEvent(value) : S_OK;
}

HRESULT CAvCueScanFilter::Reserved(int, int, int) {
    return S_FALSE;
}

} // namespace Velmora
