// The clock-adjust converter.
#include "NolmTvDeviceChronix.h"

namespace Velmora::NolmDevices {

// Drives two parts under one lock: m_graph, which runs the conversion and reports its state and
// parameters, and m_input, which takes the channel and audio function calls. The source,
// destination and callback are stored first and handed over when OpenConverter opens the graph or
// Initialize opens the input. The two open separately, but CloseConverter and destruction end
// both. Poll callbacks may call the converter, so Stop and CloseConverter end the poll before
// taking m_lock themselves.
CNolmTvDeviceChronix::~CNolmTvDeviceChronix() {
    m_input.Close();
    m_graph.DestroyGraph();
}

// An open graph or input is not told of the new source; it is passed on at the next OpenConverter
// or Initialize.
HRESULT CNolmTvDeviceChronix::SetConverterSource(REFIID, INolmMedia* source) {
    MyAutoLock guard(&m_lock);
    return CloneBag(source, m_source);
}

HRESULT CNolmTvDeviceChronix::SetConverterDestination(REFIID, INolmMedia* destination) {
    MyAutoLock guard(&m_lock);
    return CloneBag(destination, m_destination);
}

HRESULT CNolmTvDeviceChronix::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    HRESULT hr = m_graph.Open(m_source.Get(), m_destination.Get(), 0);
    if (FAILED(hr)) {
        CloseConverter();
        return hr;
    }
    // The callback may have been set before the graph was opened, so the stored one is handed over
    // again here.
    if (m_callback != nullptr) {
        hr = m_graph.SetCallback(IID_INolmConverterCallback, m_callback);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The destination's kind is checked only now, with the graph already open, so kinds 2 and 8
    // tear it down again before the E_FAIL.
    LONG kind = 0;
    ReadMediaKind(m_destination.Get(), &kind);
    if (kind == kMediaClockAdjust) {
        return S_OK;
    }
    if (kind == 2 || kind == 8) {
        CloseConverter();
    }
    return E_FAIL;
}

HRESULT CNolmTvDeviceChronix::CloseConverter() {
    // The callback (on the poll's thread) may call this converter: the poll ends before its lock.
    m_graph.EndPoll();
    MyAutoLock guard(&m_lock);
    m_input.Close();
    m_graph.DestroyGraph();
    return S_OK;
}

HRESULT CNolmTvDeviceChronix::SetConverterCallback(INolmConverterCallback* callback) {
    MyAutoLock guard(&m_lock);
    m_callback = callback;
    // Both parts get the callback even when the first call fails; if both fail, the input's
    // failure is returned.
    HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, callback);
    const HRESULT graph = m_graph.SetCallback(IID_INolmConverterCallback, callback);
    return FAILED(hr) ? hr : graph;
}

HRESULT CNolmTvDeviceChronix::Play() {
    MyAutoLock guard(&m_lock);
    return m_graph.Run();
}

HRESULT CNolmTvDeviceChronix::Stop() {
    m_graph.EndPoll();
    MyAutoLock guard(&m_lock);
    return m_graph.Stop();
}

HRESULT CNolmTvDeviceChronix::GetState(LONG* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_lock);
    // A failed query and a paused graph both read as 2 with S_OK; only a running graph gives 7.
    LONG graph = State_Stopped;
    *state = SUCCEEDED(m_graph.GetState(&graph)) && graph == State_Running ? 7 : 2;
    return S_OK;
}

HRESULT CNolmTvDeviceChronix::GetPlayCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = 3;
    return S_OK;
}

HRESULT CNolmTvDeviceChronix::Initialize(LONG) {
    MyAutoLock guard(&m_lock);
    // The input gets the callback before it opens, the reverse of the order in OpenConverter; a
    // failure here returns before Open is reached.
    if (m_callback != nullptr) {
        const HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, m_callback);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return m_input.Open(m_source.Get(), m_destination.Get(), 0);
}

HRESULT CNolmTvDeviceChronix::Uninitialize(LONG) {
    MyAutoLock guard(&m_lock);
    // The graph is left alone here, while CloseConverter closes this input too.
    return m_input.Close();
}

HRESULT CNolmTvDeviceChronix::SetChannel(REFIID iid, IUnknown* channel) {
    MyAutoLock guard(&m_lock);
    return m_input.SetChannel(iid, channel);
}

HRESULT CNolmTvDeviceChronix::GetChannel(REFIID iid, void** channel) {
    MyAutoLock guard(&m_lock);
    return m_input.GetChannel(iid, channel);
}

HRESULT CNolmTvDeviceChronix::GetAvailableAudioFunction(LONG* count, LONG** functions) {
    MyAutoLock guard(&m_lock);
    return m_input.GetAvailableAudioFunction(count, functions);
}

HRESULT CNolmTvDeviceChronix::GetAudioFunction(LONG* function) {
    MyAutoLock guard(&m_lock);
    return m_input.GetAudioFunction(function);
}

HRESULT CNolmTvDeviceChronix::SetAudioFunction(LONG function) {
    MyAutoLock guard(&m_lock);
    return m_input.SetAudioFunction(function);
}

HRESULT CNolmTvDeviceChronix::GetOutputState(LONG type, LONG* state) {
    MyAutoLock guard(&m_lock);
    return m_graph.GetOutputState(type, state);
}

HRESULT CNolmTvDeviceChronix::GetAvailableParams(REFIID iid, void** list) {
    MyAutoLock guard(&m_lock);
    return m_graph.GetAvailableParams(iid, list);
}

HRESULT CNolmTvDeviceChronix::GetParam(REFIID iid, void** media) {
    MyAutoLock guard(&m_lock);
    return m_graph.GetParam(iid, media);
}

} // namespace Velmora::NolmDevices
