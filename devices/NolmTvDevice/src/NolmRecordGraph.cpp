// The record graph.
#include "NolmRecordGraph.h"

#include "NolmChannelInfo.h"
#include "NolmRecParamTranslation.h"

#include "NolmShared/ModuleServices.h"

#include "AvCueScan/AvCueScanControl.h"
#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/Interfaces.h"
#include "SeekMapSink/SeekMapSinkConfig.h"
#include "nlmemsrc/NolmMemoryWriter.h"
#include "os/SystemTime.h"
#include "strmxfer/StreamTransfer.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Velmora::NolmDevices {
namespace {

char g_graphAnchor;

constexpr LONG kResourceRecord = 1024;
constexpr LONG kRecordKind = 1;
constexpr LONG kPropertyFormat = 107;
constexpr LONG kPropertyVideoBitRate = 116;
constexpr LONG kPropertyFrameRate = 402;
constexpr LONG kPropertyOutputPath = 500;
constexpr LONG kPropertyEngineOption = 11194;
constexpr LONG kPropertyProgrammeStart = 11211;
constexpr LONG kSetVideoBitRate = 7;
// The graph events of the writers and the stream's failures.
constexpr LONG kEventErrorAbort = 3;
constexpr LONG kEventStreamErrorStopped = 6;
// The longest file name the filters take, with its terminator.
constexpr size_t kPathUnits = 260;
constexpr HRESULT kPathTooLong = static_cast<HRESULT>(0x800700CEu);
// The file of each side of a recording.
constexpr char16_t kMainExtension[] = u".mpg";
constexpr char16_t kCapsuleExtension[] = u".nlev";
constexpr char16_t kIndexExtension[] = u".nlix";
constexpr char16_t kFrameExtension[] = u".nlfr";
constexpr char16_t kBoundaryExtension[] = u".nlbm";
constexpr size_t kLongestExtension = 5;

// 100-ns units since 1601 (UTC), from the os clock.
int64_t UtcNow() {
    constexpr int64_t kEpochDifference = 116444736000000000LL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return kEpochDifference + since1970.count() / 100;
}

// A local OLE date as 100-ns units since 1601 (UTC); false when it does not convert.
bool LocalDateToUtc(double date, int64_t* utc) {
    Os::SystemTime local{};
    Os::FileTime check{};
    if (!Os::VariantTimeToSystemTime(date, local) || !Os::SystemTimeToFileTime(local, check)) {
        return false;
    }
    std::tm fields{};
    fields.tm_year = local.wYear - 1900;
    fields.tm_mon = local.wMonth - 1;
    fields.tm_mday = local.wDay;
    fields.tm_hour = local.wHour;
    fields.tm_min = local.wMinute;
    fields.tm_sec = local.wSecond;
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    if (seconds == static_cast<std::time_t>(-1)) {
        return false;
    }
    *utc = (static_cast<int64_t>(seconds) + 11644473600LL) * 10000000LL;
    return true;
}

// The path without the extension of its last element.
std::u16string BaseOf(const std::u16string& path) {
    const size_t element = path.find_last_of(u"/\\");
    const size_t dot = path.rfind(u'.');
    return dot != std::u16string::npos && (element == std::u16string::npos || dot > element) ? path.substr(0, dot)
                                                                                             : path;
}

HRESULT SetSinkName(IBaseFilter* filter, const std::u16string& name) {
    NolmRef<IFileSinkFilter> sink;
    HRESULT hr = filter->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(sink.Out()));
    return SUCCEEDED(hr) ? sink->SetFileName(name.c_str(), nullptr) : hr;
}

HRESULT PutText(INolmMedia* bag, LONG id, const std::u16string& text) {
    VARIANT value = TextValue(text);
    const HRESULT hr = bag->PutProperty(id, value);
    VariantClear(&value);
    return hr;
}

} // namespace

NolmRecordGraph::~NolmRecordGraph() {
    // The event thread first (it may ask for a break), then the break window (which closes through
    // this object), then the rest.
    NolmThread::Stop();
    StopBreaker();
    TearDown();
}

HRESULT NolmRecordGraph::Open(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = S_OK;
    {
        MyAutoLock guard(&m_hardwareLock);
        if (m_sourceFilter) {
            return E_FAIL;
        }
        if (source == nullptr) {
            return E_INVALIDARG;
        }
        m_basePath.clear();
        hr = Build(source, destination, option);
    }
    if (SUCCEEDED(hr)) {
        hr = NolmThread::Start();
    }
    if (FAILED(hr)) {
        TearDown();
    }
    return hr;
}

HRESULT NolmRecordGraph::Build(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = OpenWithSource(*this, source, destination, option, kResourceRecord, m_sourceFilter, m_sourceControl);
    if (SUCCEEDED(hr)) {
        hr = AddLibraryFilter(u"nlmemsrc.ax", CLSID_NolmMemStream, u"Mpeg Dump Filter", m_dumpFilter);
    }
    if (SUCCEEDED(hr) && destination != nullptr) {
        hr = SetParam(IID_INolmMedia, destination);
    }
    return hr;
}

HRESULT NolmRecordGraph::AddLibraryFilter(const char16_t* library, REFCLSID clsid, const char16_t* name,
                                          NolmRef<IBaseFilter>& filter) {
    HRESULT hr = CreateObjectFromLibrary(&g_graphAnchor, library, clsid, nullptr, 0, IID_IBaseFilter,
                                         reinterpret_cast<void**>(filter.Out()));
    if (SUCCEEDED(hr)) {
        hr = AddFilter(filter.Get(), name);
    }
    if (FAILED(hr)) {
        filter.Reset();
    }
    return hr;
}

void NolmRecordGraph::DropFilter(NolmRef<IBaseFilter>& filter) {
    if (filter) {
        RemoveFilter(filter.Get());
        filter.Reset();
    }
}

bool NolmRecordGraph::IsOpen() {
    MyAutoLock guard(&m_hardwareLock);
    return static_cast<bool>(m_sourceFilter);
}

HRESULT NolmRecordGraph::DestroyGraph() {
    TearDown();
    return S_OK;
}

HRESULT NolmRecordGraph::Close() {
    TearDown();
    return S_OK;
}

void NolmRecordGraph::TearDown() {
    // The event thread takes the lock: it is ended before the lock is held.
    NolmThread::Stop();
    MyAutoLock guard(&m_hardwareLock);
    if (m_sourceFilter && m_resourceClient.IsLost()) {
        SignalWriter(kEndResourceLost);
    }
    StopLocked();
    if (m_sourceControl) {
        m_sourceControl->Shutdown(0);
        m_sourceControl.Reset();
    }
    for (NolmRef<IBaseFilter>* filter : {&m_sourceFilter, &m_dumpFilter, &m_markerFilter, &m_seekMapFilter,
                                         &m_analysisFilter}) {
        DropFilter(*filter);
    }
    NolmGraph::DestroyGraph();
    NolmHalHardware::Close();
}

bool NolmRecordGraph::IsCapsuleFormat() {
    VARIANT format;
    VariantInit(&format);
    const bool capsule = m_target && SUCCEEDED(m_target->GetProperty(kPropertyFormat, &format)) &&
                         (format.vt == VT_I4 || format.vt == VT_INT) && format.lVal == kFormatCapsule;
    VariantClear(&format);
    return capsule;
}

HRESULT NolmRecordGraph::SetParam(REFIID iid, IUnknown* parameters) {
    MyAutoLock guard(&m_hardwareLock);
    LONG state = 0;
    if (parameters == nullptr || !m_sourceControl || FAILED(GetState(&state)) || state != State_Stopped) {
        return E_FAIL;
    }
    NolmRef<INolmMedia> given;
    HRESULT hr = parameters->QueryInterface(iid, reinterpret_cast<void**>(given.Out()));
    if (FAILED(hr)) {
        return hr;
    }
    VARIANT path;
    VariantInit(&path);
    std::u16string base;
    const bool withPath = SUCCEEDED(given->GetProperty(kPropertyOutputPath, &path)) && path.vt == VT_BSTR &&
                          path.bstrVal != nullptr;
    if (withPath) {
        base = BaseOf(path.bstrVal);
    }
    VariantClear(&path);
    // Every file of the recording must fit the filters' names: a path that does not is refused whole.
    if (withPath && base.size() + kLongestExtension >= kPathUnits) {
        return kPathTooLong;
    }
    NolmRef<INolmMedia> target;
    hr = given->Clone(iid, reinterpret_cast<void**>(target.Out()));
    if (FAILED(hr)) {
        return hr;
    }
    m_target = target;

    VARIANT rate;
    VariantInit(&rate);
    if (SUCCEEDED(m_target->GetProperty(kPropertyVideoBitRate, &rate)) && (rate.vt == VT_I4 || rate.vt == VT_INT)) {
        hr = SelectParamSetWith(m_sourceControl.Get(), kRecordKind, kSetVideoBitRate, rate.lVal);
    }
    VariantClear(&rate);
    if (FAILED(hr)) {
        return hr;
    }

    if (IsCapsuleFormat()) {
        if (!m_analysisFilter) {
            hr = AddLibraryFilter(u"strmxfer.ax", CLSID_NolmStreamTransfer, u"MpegAnalysis", m_analysisFilter);
        }
    } else {
        DropFilter(m_analysisFilter);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (!withPath) {
        m_basePath.clear();
        DropFilter(m_markerFilter);
        DropFilter(m_seekMapFilter);
        return S_OK;
    }
    if (!m_markerFilter) {
        hr = AddLibraryFilter(u"AvCueScan.ax", CLSID_AvCueScan, u"AvCue Filter", m_markerFilter);
    }
    if (SUCCEEDED(hr) && !m_seekMapFilter) {
        hr = AddLibraryFilter(u"SeekMapSink.ax", CLSID_SeekMapSink, u"SeekMap Sink Filter", m_seekMapFilter);
    }
    if (SUCCEEDED(hr)) {
        hr = SetSinkName(m_seekMapFilter.Get(), base + kIndexExtension);
    }
    if (SUCCEEDED(hr)) {
        hr = SetSinkName(m_dumpFilter.Get(), base + (IsCapsuleFormat() ? kCapsuleExtension : kMainExtension));
    }
    NolmRef<IAvCueScanControl> marker;
    if (SUCCEEDED(hr)) {
        hr = m_markerFilter->QueryInterface(IID_IAvCueScanControl, reinterpret_cast<void**>(marker.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = marker->SetOutputPath(kAvCueScanThumbnailPath, (base + kFrameExtension).c_str());
    }
    if (SUCCEEDED(hr)) {
        hr = marker->SetOutputPath(kAvCueScanBookmarkPath, (base + kBoundaryExtension).c_str());
    }
    if (SUCCEEDED(hr)) {
        hr = marker->SetOutputPath(kAvCueScanResultBase, base.c_str());
    }
    if (SUCCEEDED(hr)) {
        m_basePath = base;
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT NolmRecordGraph::GetParam(REFIID iid, void** media) {
    if (media == nullptr) {
        return E_POINTER;
    }
    *media = nullptr;
    MyAutoLock guard(&m_hardwareLock);
    if (!m_sourceControl) {
        return E_FAIL;
    }
    LONG count = 0;
    void* list = nullptr;
    LONG selected = -1;
    HRESULT hr = m_sourceControl->GetSelection(&count, &list);
    if (SUCCEEDED(hr)) {
        const LONG* pairs = static_cast<const LONG*>(list);
        for (LONG i = 0; pairs != nullptr && i < count; ++i) {
            if (pairs[2 * i] == kRecordKind) {
                selected = pairs[2 * i + 1];
            }
        }
    }
    CoTaskMemFree(list);
    NolmRef<INolmMedia> descriptor;
    if (SUCCEEDED(hr)) {
        hr = BuildRecParamDescriptor(m_sourceControl.Get(), selected, IID_INolmMedia, descriptor.Out());
    }
    if (SUCCEEDED(hr) && !m_basePath.empty()) {
        const bool capsule = IsCapsuleFormat();
        const std::pair<LONG, std::u16string> files[] = {
            {kPropertyOutputPath, m_basePath + (capsule ? kCapsuleExtension : kMainExtension)},
            {515, m_basePath + kFrameExtension},
            {516, m_basePath + kBoundaryExtension},
            {517, m_basePath + kAvCueScanResultExtension},
            {518, m_basePath + kIndexExtension}};
        for (const auto& [id, file] : files) {
            if (SUCCEEDED(hr)) {
                hr = PutText(descriptor.Get(), id, file);
            }
        }
        if (SUCCEEDED(hr) && capsule) {
            hr = descriptor->PutProperty(kPropertyFormat, IntegerValue(kFormatCapsule));
        }
    }
    return SUCCEEDED(hr) ? descriptor->QueryInterface(iid, media) : hr;
}

HRESULT NolmRecordGraph::GetAvailableParams(REFIID iid, void** list) {
    MyAutoLock guard(&m_hardwareLock);
    return m_sourceControl ? AvailableRecParams(m_sourceControl.Get(), iid, list) : E_FAIL;
}

HRESULT NolmRecordGraph::ConfigureMarker() {
    if (!m_markerFilter || !m_seekMapFilter || !m_target) {
        return E_FAIL;
    }
    NolmRef<IAvCueScanControl> marker;
    HRESULT hr = m_markerFilter->QueryInterface(IID_IAvCueScanControl, reinterpret_cast<void**>(marker.Out()));
    NolmRef<INolmMedia> descriptor;
    if (SUCCEEDED(hr)) {
        hr = GetParam(IID_INolmMedia, reinterpret_cast<void**>(descriptor.Out()));
    }
    VARIANT frameRate;
    VariantInit(&frameRate);
    for (const LONG id : kRecParamOrder) {
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(hr) && SUCCEEDED(descriptor->GetProperty(id, &value))) {
            hr = marker->PutProperty(id, value);
            if (id == kPropertyFrameRate) {
                VariantCopy(&frameRate, &value);
            }
        }
        VariantClear(&value);
    }
    if (SUCCEEDED(hr)) {
        const double rate = frameRate.vt == VT_R8 ? frameRate.dblVal : 0.0;
        const int code = rate >= 29.9 && rate <= 29.98 ? 4 : rate >= 24.9 && rate <= 25.1 ? 3 : 0;
        hr = code != 0 ? marker->SetFrameRateCode(code) : E_FAIL;
    }
    if (SUCCEEDED(hr)) {
        hr = marker->SetBoundaryDetection(TRUE);
    }
    VARIANT option;
    VariantInit(&option);
    if (SUCCEEDED(hr) && SUCCEEDED(m_target->GetProperty(kPropertyEngineOption, &option)) && option.lVal == 0) {
        hr = marker->SetBoundaryDetection(FALSE);
    }
    VariantClear(&option);
    NolmRef<ISeekMapSinkConfig> seekMap;
    if (SUCCEEDED(hr)) {
        hr = m_seekMapFilter->QueryInterface(IID_ISeekMapSinkConfig, reinterpret_cast<void**>(seekMap.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = seekMap->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, frameRate);
    }
    VariantClear(&frameRate);
    VARIANT start;
    VariantInit(&start);
    if (SUCCEEDED(hr) && SUCCEEDED(m_target->GetProperty(kPropertyProgrammeStart, &start))) {
        int64_t utc = 0;
        hr = start.vt == VT_DATE && LocalDateToUtc(start.date, &utc) ? marker->SetProgramStart(&utc) : E_INVALIDARG;
    }
    VariantClear(&start);
    return hr;
}

HRESULT NolmRecordGraph::Run() {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_sourceFilter) {
        return E_FAIL;
    }
    LONG state = 0;
    HRESULT hr = GetState(&state);
    if (FAILED(hr) || state != State_Stopped) {
        return hr;
    }
    m_lastOutputAudio = 0;
    if (m_markerFilter && m_seekMapFilter) {
        hr = ConfigureMarker();
        IBaseFilter* const afterMarker = m_analysisFilter ? m_analysisFilter.Get() : m_dumpFilter.Get();
        if (SUCCEEDED(hr)) {
            hr = ConnectFilters(m_sourceFilter.Get(), m_markerFilter.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = ConnectFilters(m_markerFilter.Get(), afterMarker);
        }
        if (SUCCEEDED(hr) && m_analysisFilter) {
            hr = ConnectFilters(m_analysisFilter.Get(), m_dumpFilter.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = ConnectFilters(m_sourceFilter.Get(), m_seekMapFilter.Get());
        }
    } else {
        hr = ConnectFilters(m_sourceFilter.Get(), m_dumpFilter.Get());
    }
    if (SUCCEEDED(hr)) {
        hr = NolmGraph::Run();
    }
    if (FAILED(hr)) {
        return hr;
    }
    m_startTime = UtcNow();
    m_stopTime = m_startTime;
    NotifyOutputAudio();
    return S_OK;
}

HRESULT NolmRecordGraph::Stop() {
    MyAutoLock guard(&m_hardwareLock);
    return m_sourceFilter ? StopLocked() : E_FAIL;
}

HRESULT NolmRecordGraph::StopLocked() {
    LONG state = 0;
    if (!m_sourceFilter || FAILED(GetState(&state)) || state == State_Stopped) {
        return S_OK;
    }
    m_stopTime = UtcNow();
    NolmGraph::Stop();
    for (IBaseFilter* filter : {m_dumpFilter.Get(), m_analysisFilter.Get(), m_markerFilter.Get(), m_seekMapFilter.Get()}) {
        if (filter != nullptr) {
            DisconnectFilter(filter);
        }
    }
    return S_OK;
}

HRESULT NolmRecordGraph::GetPosition(uint64_t* position) {
    MyAutoLock guard(&m_hardwareLock);
    if (position == nullptr) {
        return E_POINTER;
    }
    if (m_timeFormat == kTimeFormatMilliseconds) {
        if (!m_sourceFilter) {
            return E_FAIL;
        }
        LONG state = 0;
        if (SUCCEEDED(GetState(&state)) && state != State_Stopped) {
            m_stopTime = UtcNow();
        }
        *position = static_cast<uint64_t>(m_stopTime - m_startTime) / 10000;
        return S_OK;
    }
    if (m_timeFormat != kTimeFormatBytes || !m_sourceFilter || !m_dumpFilter) {
        return E_FAIL;
    }
    NolmRef<INolmMemoryWriterPrivate> writer;
    HRESULT hr = m_dumpFilter->QueryInterface(IID_INolmMemoryWriterPrivate, reinterpret_cast<void**>(writer.Out()));
    int64_t bytes = 0;
    if (SUCCEEDED(hr)) {
        hr = writer->GetBytesWritten(&bytes);
    }
    if (SUCCEEDED(hr)) {
        *position = static_cast<uint64_t>(bytes);
    }
    return hr;
}

HRESULT NolmRecordGraph::GetTimeFormat(LONG* format) {
    MyAutoLock guard(&m_hardwareLock);
    if (format == nullptr) {
        return E_POINTER;
    }
    *format = m_timeFormat;
    return S_OK;
}

HRESULT NolmRecordGraph::SetTimeFormat(LONG format) {
    MyAutoLock guard(&m_hardwareLock);
    if ((format & (kTimeFormatBytes | kTimeFormatMilliseconds)) == 0) {
        return E_FAIL;
    }
    m_timeFormat = format;
    return S_OK;
}

HRESULT NolmRecordGraph::GetInputAudioMode(LONG* mode) {
    MyAutoLock guard(&m_hardwareLock);
    if (mode == nullptr) {
        return E_POINTER;
    }
    LONG record[3] = {};
    const HRESULT hr = m_sourceControl ? m_sourceControl->GetInputAudio(record) : E_FAIL;
    return SUCCEEDED(hr) ? MapInputAudioMode(record, mode) : hr;
}

HRESULT NolmRecordGraph::GetOutputAudioMode(LONG* mode) {
    MyAutoLock guard(&m_hardwareLock);
    if (mode == nullptr) {
        return E_POINTER;
    }
    LONG record[2] = {};
    const HRESULT hr = m_sourceControl ? m_sourceControl->GetOutputAudio(record) : E_FAIL;
    return SUCCEEDED(hr) ? MapOutputAudioMode(record, mode) : hr;
}

void NolmRecordGraph::Notify(LONG event, HRESULT value) {
    if (m_callback != nullptr) {
        m_callback->OnConverterEvent(nullptr, event, 0, IntegerValue(value));
    }
}

void NolmRecordGraph::NotifyInputAudio() {
    LONG mode = 0;
    if (SUCCEEDED(GetInputAudioMode(&mode))) {
        Notify(kEventAudioMode, mode);
    }
}

void NolmRecordGraph::NotifyOutputAudio() {
    LONG mode = 0;
    if (FAILED(GetOutputAudioMode(&mode))) {
        return;
    }
    NolmRef<IAvCueScanControl> marker;
    if (m_markerFilter && mode != m_lastOutputAudio &&
        SUCCEEDED(m_markerFilter->QueryInterface(IID_IAvCueScanControl, reinterpret_cast<void**>(marker.Out())))) {
        m_lastOutputAudio = mode;
        marker->NoteFlagEvent(mode);
    }
    Notify(kEventAudioMode, mode);
}

HRESULT NolmRecordGraph::SignalWriter(int flags) {
    if (!m_dumpFilter) {
        return S_OK;
    }
    NolmRef<INolmMemoryWriterPrivate> writer;
    if (FAILED(m_dumpFilter->QueryInterface(IID_INolmMemoryWriterPrivate, reinterpret_cast<void**>(writer.Out()))) ||
        FAILED(writer->AddStatusFlags(flags))) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT NolmRecordGraph::GetWriterCount(LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = 1;
    return S_OK;
}

HRESULT NolmRecordGraph::GetWriterDescriptor(LONG index, REFIID iid, void** descriptor) {
    MyAutoLock guard(&m_hardwareLock);
    if (index != 0) {
        return E_INVALIDARG;
    }
    if (!m_dumpFilter) {
        return E_FAIL;
    }
    if (descriptor == nullptr) {
        return E_POINTER;
    }
    *descriptor = nullptr;
    (void)iid;
    NolmRef<INolmMemoryWriter> writer;
    if (FAILED(m_dumpFilter->QueryInterface(IID_INolmMemoryWriter, reinterpret_cast<void**>(writer.Out())))) {
        return E_FAIL;
    }
    // The memory stream filter offers no descriptor: its reserved call answers 0x80040400.
    return writer->ReservedCall(0, 0);
}

HRESULT NolmRecordGraph::GetMemoryWriter(LONG index, REFIID iid, void** writer) {
    MyAutoLock guard(&m_hardwareLock);
    if (index != 0) {
        return E_INVALIDARG;
    }
    if (writer == nullptr) {
        return E_POINTER;
    }
    *writer = nullptr;
    return m_dumpFilter ? m_dumpFilter->QueryInterface(iid, writer) : E_FAIL;
}

HRESULT NolmRecordGraph::ThreadMain() {
    NolmRef<IMediaEventEx> events;
    {
        MyAutoLock guard(&m_hardwareLock);
        if (!m_sourceControl) {
            return E_FAIL;
        }
        events = NolmRef<IMediaEventEx>::Share(MediaEvent());
    }
    OAEVENT graphEvent = 0;
    const HRESULT hr = events ? events->GetEventHandle(&graphEvent) : E_FAIL;
    if (FAILED(hr)) {
        return hr;
    }
    const HANDLE waits[2] = {StopEvent(), reinterpret_cast<HANDLE>(graphEvent)};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            return S_OK;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            return E_FAIL;
        }
        const HRESULT handled = HandleGraphEvents(events.Get());
        if (FAILED(handled)) {
            return handled;
        }
    }
}

HRESULT NolmRecordGraph::HandleGraphEvents(IMediaEventEx* events) {
    MyAutoLock guard(&m_hardwareLock);
    LONG code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (events->GetEvent(&code, &first, &second, 0) == S_OK) {
        events->FreeEventParams(code, first, second);
        if (code == kEventErrorAbort || code == kEventStreamErrorStopped || code == EC_SEEKMAP_WRITE_FAILED ||
            code == EC_NOLM_MEMSTREAM_FAILED) {
            StopLocked();
            Notify(kEventRecordError,
                   static_cast<HRESULT>(first) == static_cast<HRESULT>(0x80070070u) ? NOLM_E_DISK_FULL : E_UNEXPECTED);
            return S_OK;
        }
        if (code != NOLM_EC_HAL_SOURCE) {
            continue;
        }
        if (first == 0) {
            StopLocked();
            return CheckSourceError();
        }
        if (first == 1) {
            NotifyInputAudio();
        } else if (first == 2) {
            NotifyOutputAudio();
        } else if (first == 4) {
            SignalWriter(kEndTakenAway);
            RequestBreak();
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT NolmRecordGraph::CheckSourceError() {
    if (!m_sourceControl) {
        return S_FALSE;
    }
    HRESULT status = S_OK;
    LONG detail = 0;
    const HRESULT hr = m_sourceControl->GetStatus(&status, &detail);
    if (FAILED(hr)) {
        return hr;
    }
    if (status == NOLM_E_HAL_SOURCE_LOST) {
        SignalWriter(kEndTakenAway);
        RequestBreak();
    } else if (status == NOLM_E_SOURCE_NO_SIGNAL) {
        SignalWriter(kEndNoSignal);
        Notify(kEventRecordError, NOLM_E_SOURCE_SIGNAL);
    } else {
        SignalWriter(kEndSourceError);
        Notify(kEventRecordError, E_UNEXPECTED);
    }
    return status;
}

} // namespace Velmora::NolmDevices
