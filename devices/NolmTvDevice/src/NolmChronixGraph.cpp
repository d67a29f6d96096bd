// The clock-adjust graph.
#include "NolmChronixGraph.h"

#include "NolmChannelInfo.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "os/MultimediaTimer.h"

#include <cmath>

namespace Velmora::NolmDevices {
namespace {

char g_graphAnchor;

constexpr LONG kResourceRecord = 1024;
constexpr LONG kAudioStream = 1;
constexpr LONG kWantedRate = 48000;
constexpr LONG kPropertySamplingRate = 16;
constexpr DWORD kPollPeriodMs = 1000;
constexpr DWORD kPollResolutionMs = 100;

} // namespace

NolmChronixGraph::~NolmChronixGraph() {
    // The poll first (it may ask the break window for a break), then the break window (which closes
    // through this object), then the rest.
    NolmThread::Stop();
    StopBreaker();
    TearDown();
}

HRESULT NolmChronixGraph::Open(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = S_OK;
    {
        MyAutoLock guard(&m_hardwareLock);
        hr = Build(source, destination, option);
    }
    if (FAILED(hr)) {
        TearDown();
    }
    return hr;
}

HRESULT NolmChronixGraph::Build(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = OpenWithSource(*this, source, destination, option, kResourceRecord, m_sourceFilter, m_sourceControl);
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_graphAnchor, u"NolmJcRenderer.ax", CLSID_NolmChronixFilter, nullptr, 0,
                                     IID_IBaseFilter, reinterpret_cast<void**>(m_renderer.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = m_renderer->QueryInterface(IID_INolmChronixControl, reinterpret_cast<void**>(m_rendererControl.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_renderer.Get(), u"Chronix Filter");
    }
    return SUCCEEDED(hr) ? SelectFormat() : hr;
}

HRESULT NolmChronixGraph::SelectFormat() {
    const HRESULT hr = SelectParamSetWith(m_sourceControl.Get(), kAudioStream, kPropertySamplingRate, kWantedRate);
    return hr == S_FALSE ? E_FAIL : hr;
}

HRESULT NolmChronixGraph::Run() {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_sourceFilter) {
        return E_FAIL;
    }
    LONG state = 0;
    HRESULT hr = GetState(&state);
    if (FAILED(hr) || state != State_Stopped) {
        return hr;
    }
    hr = ConnectFilters(m_sourceFilter.Get(), m_renderer.Get());
    if (SUCCEEDED(hr)) {
        hr = NolmGraph::Run();
    }
    return SUCCEEDED(hr) ? NolmThread::Start() : hr;
}

HRESULT NolmChronixGraph::Stop() {
    {
        MyAutoLock guard(&m_hardwareLock);
        if (!m_sourceFilter) {
            return E_FAIL;
        }
    }
    NolmThread::Stop();
    MyAutoLock guard(&m_hardwareLock);
    StopGraph();
    return S_OK;
}

void NolmChronixGraph::StopGraph() {
    LONG state = 0;
    if (m_sourceFilter && SUCCEEDED(GetState(&state)) && state != State_Stopped) {
        NolmGraph::Stop();
        DisconnectFilter(m_renderer.Get());
    }
}

HRESULT NolmChronixGraph::DestroyGraph() {
    TearDown();
    return S_OK;
}

HRESULT NolmChronixGraph::Close() {
    TearDown();
    return S_OK;
}

void NolmChronixGraph::TearDown() {
    // The poll takes the lock: it is ended before the lock is held, or the wait for it would stall.
    NolmThread::Stop();
    MyAutoLock guard(&m_hardwareLock);
    StopGraph();
    if (m_sourceControl) {
        m_sourceControl->Shutdown(0);
        m_sourceControl.Reset();
    }
    if (m_sourceFilter) {
        RemoveFilter(m_sourceFilter.Get());
        m_sourceFilter.Reset();
    }
    m_rendererControl.Reset();
    if (m_renderer) {
        RemoveFilter(m_renderer.Get());
        m_renderer.Reset();
    }
    NolmGraph::DestroyGraph();
    NolmHalHardware::Close();
}

HRESULT NolmChronixGraph::ThreadMain() {
    NolmRef<INolmHalSourceControl> control;
    NolmRef<IMediaEventEx> events;
    {
        MyAutoLock guard(&m_hardwareLock);
        control = m_sourceControl;
        events = NolmRef<IMediaEventEx>(MediaEvent());
        if (events) {
            events->AddRef();
        }
    }
    if (!control) {
        return E_FAIL;
    }
    OAEVENT graphEvent = 0;
    HRESULT hr = events ? events->GetEventHandle(&graphEvent) : E_FAIL;
    if (FAILED(hr)) {
        return hr;
    }
    HANDLE tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (tick == nullptr) {
        return E_FAIL;
    }
    const MMRESULT timer = timeSetEvent(kPollPeriodMs, kPollResolutionMs, reinterpret_cast<LPTIMECALLBACK>(tick), 0,
                                        TIME_PERIODIC | TIME_CALLBACK_EVENT_SET);
    const HANDLE waits[3] = {StopEvent(), reinterpret_cast<HANDLE>(graphEvent), tick};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(timer != 0 ? 3 : 2, waits, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0 + 1) {
            if (FAILED(HandleGraphEvents(events.Get(), control.Get()))) {
                SetEvent(StopEvent());
            }
        } else if (woke == WAIT_OBJECT_0 + 2) {
            if (PollRenderer()) {
                SetEvent(StopEvent());
            }
        } else {
            break;
        }
    }
    if (timer != 0) {
        timeKillEvent(timer);
    }
    CloseHandle(tick);
    return S_OK;
}

HRESULT NolmChronixGraph::HandleGraphEvents(IMediaEventEx* events, INolmHalSourceControl* control) {
    LONG code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (events->GetEvent(&code, &first, &second, 0) == S_OK) {
        events->FreeEventParams(code, first, second);
        if (code != NOLM_EC_HAL_SOURCE) {
            continue;
        }
        if (first == 0) {
            return CheckSourceStatus(control);
        }
        if (first == 4) {
            RequestBreak();
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT NolmChronixGraph::CheckSourceStatus(INolmHalSourceControl* control) {
    HRESULT status = S_OK;
    LONG detail = 0;
    const HRESULT hr = control->GetStatus(&status, &detail);
    if (FAILED(hr)) {
        return hr;
    }
    if (status == NOLM_E_HAL_SOURCE_LOST) {
        RequestBreak();
        return status;
    }
    INolmConverterCallback* callback = nullptr;
    {
        MyAutoLock guard(&m_hardwareLock);
        callback = m_callback;
    }
    if (callback != nullptr) {
        const HRESULT told = callback->OnConverterEvent(nullptr, kEventSourceStatus, 0, IntegerValue(status));
        if (FAILED(told)) {
            return told;
        }
    }
    return status;
}

bool NolmChronixGraph::PollRenderer() {
    MyAutoLock guard(&m_hardwareLock);
    double seconds = 0.0;
    if (!m_rendererControl || m_rendererControl->GetClockValue(&seconds) != S_OK) {
        return false;
    }
    return m_callback == nullptr || SUCCEEDED(m_callback->OnConverterEvent(nullptr, kEventClockValue, 0, IntegerValue(0)));
}

HRESULT NolmChronixGraph::GetOutputState(LONG type, LONG* state) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_sourceControl) {
        return E_FAIL;
    }
    if (type != 1) {
        return E_INVALIDARG;
    }
    if (!m_rendererControl) {
        return E_FAIL;
    }
    if (state == nullptr) {
        return E_POINTER;
    }
    double seconds = 0.0;
    *state = m_rendererControl->GetClockValue(&seconds) == S_OK ? 1 : 0;
    return S_OK;
}

HRESULT NolmChronixGraph::ClockMilliseconds(LONG* milliseconds) {
    double seconds = 0.0;
    if (m_rendererControl->GetClockValue(&seconds) != S_OK) {
        return E_FAIL;
    }
    const double value = std::trunc(seconds * 1000.0);
    // A value a 32-bit number cannot hold is no clock value.
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
        return E_FAIL;
    }
    *milliseconds = static_cast<LONG>(value);
    return S_OK;
}

HRESULT NolmChronixGraph::GetParam(REFIID iid, void** media) {
    MyAutoLock guard(&m_hardwareLock);
    if (!m_sourceControl || !m_rendererControl) {
        return E_FAIL;
    }
    if (media == nullptr) {
        return E_POINTER;
    }
    *media = nullptr;
    LONG milliseconds = 0;
    HRESULT hr = ClockMilliseconds(&milliseconds);
    NolmRef<INolmMedia> bag;
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_graphAnchor, u"Nolm.dll", CLSID_NolmMedia, nullptr, 0, IID_INolmMedia,
                                     reinterpret_cast<void**>(bag.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = bag->PutProperty(NOLM_PROPERTY_CLOCK_VALUE, IntegerValue(milliseconds));
    }
    return SUCCEEDED(hr) ? bag->QueryInterface(iid, media) : hr;
}

} // namespace Velmora::NolmDevices
