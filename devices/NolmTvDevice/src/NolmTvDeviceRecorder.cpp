// The recorder converter.
#include "NolmTvDeviceRecorder.h"

#include "NolmTvDeviceTuner.h"

namespace Velmora::NolmDevices {
namespace {

// Records through m_graph and tunes through m_input, two objects that share the cloned source and
// destination bags, the callback and one lock. The bags come first, then OpenConverter opens the
// graph and checks the destination's kind, and after that Initialize may open the tuner input
// object. Most other methods are single calls forwarded by Locked, which holds m_lock for that one
// call and returns the object's own result. CloseConverter ends the graph's event thread before it
// takes the lock and tears both objects down.
constexpr ULONG kRecorderPlayCaps = 2051;
constexpr ULONG kRecorderTimeFormats = kTimeFormatBytes | kTimeFormatMilliseconds;
constexpr LONG kMediaRecording = 2;
constexpr LONG kMediaRecordingOther = 8;

} // namespace

CNolmTvDeviceRecorder::~CNolmTvDeviceRecorder() {
    m_input.Close();
    m_graph.DestroyGraph();
}

HRESULT CNolmTvDeviceRecorder::SetConverterSource(REFIID, INolmMedia* source) {
    MyAutoLock guard(&m_lock);
    // CloneBag drops the earlier clone first, so a null source returns E_POINTER and leaves
    // m_source empty; Initialize then answers E_FAIL.
    return CloneBag(source, m_source);
}

HRESULT CNolmTvDeviceRecorder::SetConverterDestination(REFIID, INolmMedia* destination) {
    MyAutoLock guard(&m_lock);
    return CloneBag(destination, m_destination);
}

HRESULT CNolmTvDeviceRecorder::OpenConverter(LONG) {
    MyAutoLock guard(&m_lock);
    HRESULT hr = m_graph.Open(m_source.Get(), m_destination.Get(), 0);
    if (SUCCEEDED(hr) && m_callback != nullptr) {
        hr = m_graph.SetCallback(IID_INolmConverterCallback, m_callback);
        // This return comes before the kind check and the cleanup below, so it is left to
        // CloseConverter or the destructor to destroy the graph.
        if (FAILED(hr)) {
            return hr; // the graph stays open
        }
    }
    LONG kind = 0;
    if (SUCCEEDED(hr)) {
        // The result can be ignored: with no bag or no readable kind the value is 0, which is
        // neither accepted kind.
        ReadMediaKind(m_destination.Get(), &kind);
        // For example, a destination of kind 4 turns a successful open into E_FAIL, and the block
        // below destroys the graph again.
        hr = kind == kMediaRecording || kind == kMediaRecordingOther ? S_OK : E_FAIL;
    }
    if (FAILED(hr)) {
        m_graph.DestroyGraph();
        // An Initialize from an earlier open may have left the tuner input object open, and it
        // must not outlive the graph it depends on.
        m_input.Close();
    }
    return hr;
}

// If m_lock were held while the event thread is being ended, a callback waiting in one of the
// locked methods could never return, and both threads would hang.
HRESULT CNolmTvDeviceRecorder::CloseConverter() {
    // The callback (on the graph's event thread) may call this converter: the thread ends before its lock.
    m_graph.EndEvents();
    MyAutoLock guard(&m_lock);
    m_graph.DestroyGraph();
    m_input.Close();
    return S_OK;
}

HRESULT CNolmTvDeviceRecorder::SetConverterCallback(INolmConverterCallback* callback) {
    MyAutoLock guard(&m_lock);
    // The raw pointer is handed on again by OpenConverter and Initialize, so it must stay valid
    // until it is replaced or set to null. The results of the two calls below are dropped, and the
    // caller gets S_OK even if an object refuses the callback.
    m_callback = callback;
    m_input.SetCallback(IID_INolmConverterCallback, callback);
    m_graph.SetCallback(IID_INolmConverterCallback, callback);
    return S_OK;
}

HRESULT CNolmTvDeviceRecorder::Play() { return Locked(m_graph, &NolmRecordGraph::Run); }

HRESULT CNolmTvDeviceRecorder::Stop() { return Locked(m_graph, &NolmRecordGraph::Stop); }

// The answer is a constant, so it needs neither the lock nor an open graph; the same holds for
// GetTimeFormatCaps.
HRESULT CNolmTvDeviceRecorder::GetPlayCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = kRecorderPlayCaps;
    return S_OK;
}

HRESULT CNolmTvDeviceRecorder::GetTimeFormatCaps(ULONG* caps) {
    if (caps == nullptr) {
        return E_POINTER;
    }
    *caps = kRecorderTimeFormats;
    return S_OK;
}

HRESULT CNolmTvDeviceRecorder::GetState(LONG* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    MyAutoLock guard(&m_lock);
    LONG graph = State_Stopped;
    const HRESULT hr = m_graph.NolmGraph::GetState(&graph);
    // A paused graph also differs from State_Stopped and so reads as running (7). On failure the
    // caller's value is left untouched.
    if (SUCCEEDED(hr)) {
        *state = graph != State_Stopped ? kPlayerRunning : kPlayerStopped;
    }
    return hr;
}

// A recording is as long as what has been recorded so far, so the position serves as the duration
// and keeps growing while the graph runs.
HRESULT CNolmTvDeviceRecorder::GetDuration(int64_t* duration) { return GetPosition(duration); }

HRESULT CNolmTvDeviceRecorder::GetPosition(int64_t* position) {
    // The graph counts in unsigned 64 bits; the cast lets it write straight into the caller's
    // signed value of the same size.
    return Locked(m_graph, &NolmRecordGraph::GetPosition, reinterpret_cast<uint64_t*>(position));
}

HRESULT CNolmTvDeviceRecorder::GetTimeFormat(LONG* format) {
    return Locked(m_graph, &NolmRecordGraph::GetTimeFormat, format);
}

HRESULT CNolmTvDeviceRecorder::SetTimeFormat(LONG format) {
    return Locked(m_graph, &NolmRecordGraph::SetTimeFormat, format);
}

HRESULT CNolmTvDeviceRecorder::Initialize(LONG) {
    MyAutoLock guard(&m_lock);
    // The source is tested before the graph, so with both missing the caller sees E_FAIL and not
    // NOLM_E_RECORDER_NOT_OPEN.
    if (!m_source) {
        return E_FAIL;
    }
    if (!m_graph.IsOpen()) {
        return NOLM_E_RECORDER_NOT_OPEN;
    }
    if (m_callback != nullptr) {
        // The callback is in place before Open; if it is refused, the tuner input object is not
        // opened at all.
        const HRESULT hr = m_input.SetCallback(IID_INolmConverterCallback, m_callback);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return m_input.Open(m_source.Get(), m_destination.Get(), 0);
}

// Closes just the tuner input object; the graph stays as it is until CloseConverter.
HRESULT CNolmTvDeviceRecorder::Uninitialize(LONG) { return Locked(m_input, &NolmHalInput::Close); }

HRESULT CNolmTvDeviceRecorder::SetChannel(REFIID iid, IUnknown* channel) {
    return Locked(m_input, &NolmHalInput::SetChannel, iid, channel);
}

HRESULT CNolmTvDeviceRecorder::GetChannel(REFIID iid, void** channel) {
    return Locked(m_input, &NolmHalInput::GetChannel, iid, channel);
}

HRESULT CNolmTvDeviceRecorder::GetAvailableAudioFunction(LONG* count, LONG** functions) {
    return Locked(m_input, &NolmHalInput::GetAvailableAudioFunction, count, functions);
}

HRESULT CNolmTvDeviceRecorder::GetAudioFunction(LONG* function) {
    return Locked(m_input, &NolmHalInput::GetAudioFunction, function);
}

HRESULT CNolmTvDeviceRecorder::SetAudioFunction(LONG function) {
    return Locked(m_input, &NolmHalInput::SetAudioFunction, function);
}

HRESULT CNolmTvDeviceRecorder::GetAvailableVidProcAmp(LONG* count, LONG** types) {
    return Locked(m_input, &NolmHalInput::GetAvailableVidProcAmp, count, types);
}

HRESULT CNolmTvDeviceRecorder::GetVidProcAmpRange(LONG type, LONG* minimum, LONG* maximum, LONG* step,
                                                  LONG* defaultValue, LONG* flags) {
    return Locked(m_input, &NolmHalInput::GetVidProcAmpRange, type, minimum, maximum, step, defaultValue, flags);
}

HRESULT CNolmTvDeviceRecorder::GetVidProcAmpParam(LONG type, LONG* value) {
    return Locked(m_input, &NolmHalInput::GetVidProcAmpParam, type, value);
}

HRESULT CNolmTvDeviceRecorder::SetVidProcAmpParam(LONG type, LONG value) {
    return Locked(m_input, &NolmHalInput::SetVidProcAmpParam, type, value);
}

HRESULT CNolmTvDeviceRecorder::SetParam(REFIID iid, INolmMedia* parameters) {
    return Locked(m_graph, &NolmRecordGraph::SetParam, iid, static_cast<IUnknown*>(parameters));
}

// No path writes the state, so callers must not read it. A null pointer gives E_POINTER even when
// the graph is closed, since it is tested first.
HRESULT CNolmTvDeviceRecorder::GetOutputState(LONG, LONG* state) {
    MyAutoLock guard(&m_lock);
    if (state == nullptr) {
        return E_POINTER;
    }
    return m_graph.IsOpen() ? E_INVALIDARG : E_FAIL;
}

HRESULT CNolmTvDeviceRecorder::GetAvailableParams(REFIID iid, void** list) {
    return Locked(m_graph, &NolmRecordGraph::GetAvailableParams, iid, list);
}

HRESULT CNolmTvDeviceRecorder::GetParam(REFIID iid, void** media) {
    return Locked(m_graph, &NolmRecordGraph::GetParam, iid, media);
}

// The audio mode methods ask the graph, whereas the audio function methods above ask the tuner
// input object.
HRESULT CNolmTvDeviceRecorder::GetAvailableInputAudioMode(LONG* count, LONG** modes) {
    return Locked(m_graph, &NolmRecordGraph::GetAvailableInputAudioMode, count, modes);
}

HRESULT CNolmTvDeviceRecorder::GetAvailableOutputAudioMode(LONG* count, LONG** modes) {
    return Locked(m_graph, &NolmRecordGraph::GetAvailableOutputAudioMode, count, modes);
}

HRESULT CNolmTvDeviceRecorder::GetCurrentInputAudioMode(LONG* mode) {
    return Locked(m_graph, &NolmRecordGraph::GetInputAudioMode, mode);
}

HRESULT CNolmTvDeviceRecorder::GetCurrentOutputAudioMode(LONG* mode) {
    return Locked(m_graph, &NolmRecordGraph::GetOutputAudioMode, mode);
}

HRESULT CNolmTvDeviceRecorder::GetWriterCount(LONG* count) {
    return Locked(m_graph, &NolmRecordGraph::GetWriterCount, count);
}

// The index goes to the graph unchecked. The lock is released between calls, so a count read
// earlier with GetWriterCount may no longer hold if another thread closes the converter.
HRESULT CNolmTvDeviceRecorder::GetWriterDescriptor(LONG index, REFIID iid, void** descriptor) {
    return Locked(m_graph, &NolmRecordGraph::GetWriterDescriptor, index, iid, descriptor);
}

HRESULT CNolmTvDeviceRecorder::GetMemoryWriter(LONG index, REFIID iid, void** writer) {
    return Locked(m_graph, &NolmRecordGraph::GetMemoryWriter, index, iid, writer);
}

} // namespace Velmora::NolmDevices
