// The filter-graph base of the record, clock-adjust and capsule graphs: one graph manager with its
// control and event interfaces, the graph operations as virtual operations, and the wiring helpers
// the derived graphs use. The base takes no lock: the derived graphs call it under their own.
#pragma once

#include "FilterGraph/Interfaces.h"

namespace Velmora::NolmDevices {

class NolmGraph {
public:
    NolmGraph() = default;
    NolmGraph(const NolmGraph&) = delete;
    NolmGraph& operator=(const NolmGraph&) = delete;
    // Releases nothing itself: the derived graph tears down first.
    virtual ~NolmGraph() = default;

    // S_OK at once when a graph exists; E_FAIL (after the virtual teardown) when the manager cannot
    // be made, or (after the base teardown) when it lacks its control or event interface.
    virtual HRESULT CreateGraph();
    // Releases the control, event and graph interfaces, in this order. S_OK.
    virtual HRESULT DestroyGraph();
    // The graph manager's own calls; E_FAIL without a graph.
    virtual HRESULT Run();
    virtual HRESULT Pause();
    virtual HRESULT Stop();
    // The filter state (0 stopped, 1 paused, 2 running) within 30 ms.
    virtual HRESULT GetState(LONG* state);
    virtual HRESULT AddFilter(IBaseFilter* filter, const char16_t* name);
    // E_FAIL for a null filter too.
    virtual HRESULT RemoveFilter(IBaseFilter* filter);
    virtual HRESULT StopWhenReady();

    IGraphBuilder* GraphBuilder() const { return m_graph; }
    IMediaEventEx* MediaEvent() const { return m_event; }

protected:
    // Connects the first free output pin of `upstream` that a free input pin of `downstream` accepts.
    // S_OK on the first connection; E_FAIL for a null filter, no graph, or no pair that connects; the
    // failure of EnumPins when the pins cannot be listed.
    HRESULT ConnectFilters(IBaseFilter* upstream, IBaseFilter* downstream);
    // Disconnects both ends of every connection of `filter`. S_OK; E_FAIL for a null filter or no
    // graph; the failure of EnumPins when the pins cannot be listed.
    HRESULT DisconnectFilter(IBaseFilter* filter);
    // The pin has `direction` and no peer.
    static bool IsFreePin(IPin* pin, PIN_DIRECTION direction);

private:
    void ReleaseAll();

    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_event = nullptr;
};

} // namespace Velmora::NolmDevices
