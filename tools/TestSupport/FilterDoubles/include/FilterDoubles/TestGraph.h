// A graph manager for tests: a source and a sink, connected output to input, and the waits on the
// graph's events.
#pragma once

#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterGraph/Interfaces.h"

#include <string>
#include <vector>

namespace Velmora {

struct GraphEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class TestGraph {
public:
    // A new graph manager (CLSID_FilterGraph); `ok` tells whether it was made.
    TestGraph();

    // Adds the filter under `name`; the answer of AddFilter.
    HRESULT Add(IBaseFilter* filter, const char16_t* name);
    // Connects the pin "Output" (or `outputPin`) of `from` to "Input" (or `inputPin`) of `to` directly.
    HRESULT Connect(IBaseFilter* from, IBaseFilter* to, const char16_t* outputPin = u"Output",
                    const char16_t* inputPin = u"Input", const AM_MEDIA_TYPE* type = nullptr);

    HRESULT Run() { return m_control->Run(); }
    HRESULT Pause() { return m_control->Pause(); }
    HRESULT Stop() { return m_control->Stop(); }

    // The next event within `timeoutMs`; false when none came.
    bool NextEvent(GraphEvent& event, LONG timeoutMs = 5000);
    // Waits (within `timeoutMs`) for an event of `code`; the events seen before it are kept in
    // `skipped` when given. False when none came.
    bool WaitFor(LONG code, GraphEvent& event, LONG timeoutMs = 5000,
                 std::vector<GraphEvent>* skipped = nullptr);

    bool ok() const { return static_cast<bool>(m_graph); }
    IGraphBuilder* Graph() const { return m_graph.get(); }
    IMediaControl* Control() const { return m_control.get(); }
    IMediaEventEx* Events() const { return m_events.get(); }

private:
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaEventEx> m_events;
};

// A push source of `type` whose "Output" is connected to the "Input" of `sink`, in a new graph: how the
// tests of the sink filters run them.
class SinkGraph {
public:
    SinkGraph(ComPtr<IBaseFilter> sink, const AM_MEDIA_TYPE& type);

    // S_OK when the source was made, added and connected, else the failure.
    HRESULT Made() const { return m_made; }
    // One sample without times; the downstream Receive's answer.
    HRESULT Deliver(const void* data, size_t length);
    HRESULT Deliver(const std::string& bytes) { return Deliver(bytes.data(), bytes.size()); }
    // The sink's IFileSinkFilter::SetFileName.
    HRESULT SetFileName(const std::u16string& name);
    // End of stream, the graph's completion (E_FAIL when none came within 5 s), then Stop.
    HRESULT EndAndStop();

    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> sink;
    ComPtr<IPushSource> push;

private:
    HRESULT m_made = E_FAIL;
};

// A media type of `major` and `sub` with no format block.
AM_MEDIA_TYPE SimpleMediaType(const GUID& major, const GUID& sub, ULONG sampleSize = 0);

} // namespace Velmora
