// The filter-graph base.
#include "NolmShared/NolmGraph.h"

#include "COM/ClassRegistry.h"
#include "FilterGraph/Uuids.h"

namespace Velmora::NolmDevices {
namespace {

constexpr LONG kStateWaitMs = 30;

template <class T> void ReleaseInto(T*& pointer) {
    if (pointer != nullptr) {
        pointer->Release();
        pointer = nullptr;
    }
}

// Each pin of `filter` in turn to `visit` until it answers true; the pins' references are released.
// The failure of EnumPins, else S_OK with `found` telling whether a visit answered true.
template <class Visit> HRESULT ForEachPin(IBaseFilter* filter, bool& found, Visit visit) {
    found = false;
    IEnumPins* pins = nullptr;
    const HRESULT hr = filter->EnumPins(&pins);
    if (FAILED(hr) || pins == nullptr) {
        return FAILED(hr) ? hr : E_FAIL;
    }
    IPin* pin = nullptr;
    while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
        found = visit(pin);
        pin->Release();
        pin = nullptr;
    }
    pins->Release();
    return S_OK;
}

} // namespace

HRESULT NolmGraph::CreateGraph() {
    if (m_graph != nullptr) {
        return S_OK;
    }
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_graph)))) {
        m_graph = nullptr;
        DestroyGraph();
        return E_FAIL;
    }
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control))) ||
        FAILED(m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_event)))) {
        ReleaseAll();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT NolmGraph::DestroyGraph() {
    ReleaseAll();
    return S_OK;
}

void NolmGraph::ReleaseAll() {
    ReleaseInto(m_control);
    ReleaseInto(m_event);
    ReleaseInto(m_graph);
}

HRESULT NolmGraph::Run() {
    return m_control != nullptr ? m_control->Run() : E_FAIL;
}

HRESULT NolmGraph::Pause() {
    return m_control != nullptr ? m_control->Pause() : E_FAIL;
}

HRESULT NolmGraph::Stop() {
    return m_control != nullptr ? m_control->Stop() : E_FAIL;
}

HRESULT NolmGraph::GetState(LONG* state) {
    if (m_control == nullptr) {
        return E_FAIL;
    }
    if (state == nullptr) {
        return E_POINTER;
    }
    return m_control->GetState(kStateWaitMs, state);
}

HRESULT NolmGraph::AddFilter(IBaseFilter* filter, const char16_t* name) {
    return m_graph != nullptr ? m_graph->AddFilter(filter, name) : E_FAIL;
}

HRESULT NolmGraph::RemoveFilter(IBaseFilter* filter) {
    return m_graph != nullptr && filter != nullptr ? m_graph->RemoveFilter(filter) : E_FAIL;
}

HRESULT NolmGraph::StopWhenReady() {
    return m_control != nullptr ? m_control->StopWhenReady() : E_FAIL;
}

bool NolmGraph::IsFreePin(IPin* pin, PIN_DIRECTION direction) {
    PIN_INFO info{};
    if (pin == nullptr || FAILED(pin->QueryPinInfo(&info))) {
        return false;
    }
    if (info.pFilter != nullptr) {
        info.pFilter->Release();
    }
    IPin* peer = nullptr;
    const bool connected = SUCCEEDED(pin->ConnectedTo(&peer)) && peer != nullptr;
    if (peer != nullptr) {
        peer->Release();
    }
    return info.dir == direction && !connected;
}

HRESULT NolmGraph::ConnectFilters(IBaseFilter* upstream, IBaseFilter* downstream) {
    if (upstream == nullptr || downstream == nullptr || m_graph == nullptr) {
        return E_FAIL;
    }
    HRESULT failure = S_OK;
    bool connected = false;
    const HRESULT hr = ForEachPin(upstream, connected, [&](IPin* output) {
        if (!IsFreePin(output, PINDIR_OUTPUT)) {
            return false;
        }
        bool made = false;
        const HRESULT listed = ForEachPin(downstream, made, [&](IPin* input) {
            return IsFreePin(input, PINDIR_INPUT) && SUCCEEDED(m_graph->ConnectDirect(output, input, nullptr));
        });
        if (FAILED(listed)) {
            failure = listed;
            return true; // stops the walk
        }
        return made;
    });
    if (FAILED(hr)) {
        return hr;
    }
    if (FAILED(failure)) {
        return failure;
    }
    return connected ? S_OK : E_FAIL;
}

HRESULT NolmGraph::DisconnectFilter(IBaseFilter* filter) {
    if (filter == nullptr || m_graph == nullptr) {
        return E_FAIL;
    }
    bool stopped = false;
    return ForEachPin(filter, stopped, [&](IPin* pin) {
        IPin* peer = nullptr;
        if (pin->ConnectedTo(&peer) == S_OK && peer != nullptr) {
            m_graph->Disconnect(pin);
            m_graph->Disconnect(peer);
        }
        if (peer != nullptr) {
            peer->Release();
        }
        return false;
    });
}

} // namespace Velmora::NolmDevices
