// The record graph.
#include "NolmRecordGraph.h"

#include "NolmRecParamTranslation.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassRegistry.h"
#include "nlmemsrc/NolmMemoryWriter.h"

namespace Velmora::NolmDevices {
namespace {

char g_graphAnchor;

constexpr LONG kResourceRecord = 1024;

} // namespace

NolmRecordGraph::~NolmRecordGraph() {
    // The break window closes through this object: it ends before the teardown.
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
        hr = Build(source, destination, option);
    }
    if (FAILED(hr)) {
        TearDown();
    }
    return hr;
}

HRESULT NolmRecordGraph::Build(INolmMedia* source, INolmMedia* destination, LONG option) {
    HRESULT hr = OpenWithSource(*this, source, destination, option, kResourceRecord, m_sourceFilter, m_sourceControl);
    if (SUCCEEDED(hr)) {
        hr = CreateObjectFromLibrary(&g_graphAnchor, u"nlmemsrc.ax", CLSID_NolmMemStream, nullptr, 0, IID_IBaseFilter,
                                     reinterpret_cast<void**>(m_dumpFilter.Out()));
    }
    if (SUCCEEDED(hr)) {
        hr = AddFilter(m_dumpFilter.Get(), u"Mpeg Dump Filter");
    }
    return hr;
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
    MyAutoLock guard(&m_hardwareLock);
    LONG state = 0;
    if (m_sourceFilter && SUCCEEDED(GetState(&state)) && state != State_Stopped) {
        NolmGraph::Stop();
    }
    if (m_sourceControl) {
        m_sourceControl->Shutdown(0);
        m_sourceControl.Reset();
    }
    for (NolmRef<IBaseFilter>* filter : {&m_sourceFilter, &m_dumpFilter}) {
        if (*filter) {
            RemoveFilter(filter->Get());
            filter->Reset();
        }
    }
    NolmGraph::DestroyGraph();
    NolmHalHardware::Close();
}

HRESULT NolmRecordGraph::GetAvailableParams(REFIID iid, void** list) {
    MyAutoLock guard(&m_hardwareLock);
    return m_sourceControl ? AvailableRecParams(m_sourceControl.Get(), iid, list) : E_FAIL;
}

} // namespace Velmora::NolmDevices
