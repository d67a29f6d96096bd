// The test graph.
#include "FilterDoubles/TestGraph.h"

#include "COM/ClassRegistry.h"
#include "FilterGraph/Uuids.h"

#include <chrono>
#include <utility>

namespace Velmora {

// Runs filters in a real graph manager: TestGraph adds and connects them and waits for events, and
// SinkGraph builds on it to put a push source in front of a sink. If the manager cannot be made,
// all three interface pointers stay empty, so ok() must be checked before other calls. SinkGraph
// likewise needs Made() to succeed before samples are delivered.
TestGraph::TestGraph() {
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                m_graph.OutVoid()))) {
        return;
    }
    m_control = m_graph.As<IMediaControl>(IID_IMediaControl);
    m_events = m_graph.As<IMediaEventEx>(IID_IMediaEventEx);
}

HRESULT TestGraph::Add(IBaseFilter* filter, const char16_t* name) {
    return m_graph->AddFilter(filter, name);
}

HRESULT TestGraph::Connect(IBaseFilter* from, IBaseFilter* to, const char16_t* outputPin,
                           const char16_t* inputPin, const AM_MEDIA_TYPE* type) {
    ComPtr<IPin> output;
    ComPtr<IPin> input;
    HRESULT hr = from->FindPin(outputPin, output.Out());
    if (SUCCEEDED(hr)) {
        hr = to->FindPin(inputPin, input.Out());
    }
    if (SUCCEEDED(hr)) {
        // ConnectDirect inserts no filters in between; a null type leaves the choice to the two
        // pins.
        hr = m_graph->ConnectDirect(output.get(), input.get(), type);
    }
    return hr;
}

bool TestGraph::NextEvent(GraphEvent& event, LONG timeoutMs) {
    return m_events->GetEvent(&event.code, &event.param1, &event.param2, timeoutMs) == S_OK;
}

bool TestGraph::WaitFor(LONG code, GraphEvent& event, LONG timeoutMs, std::vector<GraphEvent>* skipped) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole wait, so unrelated events do not extend it: one arriving after
    // 1200 of 5000 ms leaves 3800 for the rest.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With 0 left the queue is still polled once. A negative value must not get through, since
        // GetEvent takes -1 as an endless wait.
        if (left < 0 || !NextEvent(event, static_cast<LONG>(left))) {
            return false;
        }
        if (event.code == code) {
            return true;
        }
        if (skipped != nullptr) {
            skipped->push_back(event);
        }
    }
}

SinkGraph::SinkGraph(ComPtr<IBaseFilter> sinkFilter, const AM_MEDIA_TYPE& type)
    : sink(std::move(sinkFilter)) {
    if (!graph.ok() || !sink) {
        // Leaves m_made at its initial E_FAIL.
        return;
    }
    m_made = CreatePushSource(type, source.Out());
    if (SUCCEEDED(m_made)) {
        push = source.As<IPushSource>(IID_IPushSource);
        m_made = graph.Add(source.get(), u"Push source");
    }
    if (SUCCEEDED(m_made)) {
        m_made = graph.Add(sink.get(), u"Sink");
    }
    if (SUCCEEDED(m_made)) {
        m_made = graph.Connect(source.get(), sink.get());
    }
}

HRESULT SinkGraph::Deliver(const void* data, size_t length) {
    // The zero times are placeholders; PUSH_NO_TIMES keeps them off the sample.
    return push->Deliver(static_cast<const BYTE*>(data), static_cast<LONG>(length), 0, 0, PUSH_NO_TIMES);
}

HRESULT SinkGraph::SetFileName(const std::u16string& name) {
    ComPtr<IFileSinkFilter> files = sink.As<IFileSinkFilter>(IID_IFileSinkFilter);
    return files ? files->SetFileName(name.c_str(), nullptr) : E_NOINTERFACE;
}

HRESULT SinkGraph::EndAndStop() {
    HRESULT hr = push->DeliverEndOfStream();
    GraphEvent event{};
    // EC_COMPLETE comes only from a running graph, so Run must have been called before.
    if (SUCCEEDED(hr) && !graph.WaitFor(EC_COMPLETE, event)) {
        hr = E_FAIL;
    }
    // The graph is stopped even after a failure, and the earlier failure is the one answered.
    const HRESULT stopped = graph.Stop();
    return FAILED(hr) ? hr : stopped;
}

AM_MEDIA_TYPE SimpleMediaType(const GUID& major, const GUID& sub, ULONG sampleSize) {
    AM_MEDIA_TYPE type{};
    type.majortype = major;
    type.subtype = sub;
    // A size of 188 declares fixed samples of 188 bytes; 0 declares samples of varying size.
    type.bFixedSizeSamples = sampleSize != 0 ? TRUE : FALSE;
    type.lSampleSize = sampleSize;
    type.formattype = FORMAT_None;
    return type;
}

} // namespace Velmora
