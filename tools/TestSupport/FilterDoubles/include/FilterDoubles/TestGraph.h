// A graph manager for tests: a source and a sink, connected output to input, and the waits on the
// graph's events.
#pragma once

#include "FilterDoubles/ComPtr.h"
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

// A media type of `major` and `sub` with no format block.
AM_MEDIA_TYPE SimpleMediaType(const GUID& major, const GUID& sub, ULONG sampleSize = 0);

} // namespace Velmora
