// NolmRecordGraph: the graph that records the tuner's program stream. It opens the tuner (resource
// type 1024), holds the tuner's source filter and the memory stream filter ("Mpeg Dump Filter"), and
// answers the tuner's recording-parameter sets. The hardware object's lock serves the whole object.
#pragma once

#include "NolmHalHardware.h"

#include "NolmShared/NolmGraph.h"

#include "Nolm/NolmFilterControls.h"

namespace Velmora::NolmDevices {

class NolmRecordGraph final : public NolmGraph, public NolmHalHardware {
public:
    NolmRecordGraph() = default;
    ~NolmRecordGraph() override;

    // Opens the source's tuner and adds the source and dump filters. E_FAIL on an open graph,
    // E_INVALIDARG without a source; any other failure tears the graph down and is returned.
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG option);
    bool IsOpen();
    // The whole teardown (also the hardware's Close). S_OK.
    HRESULT DestroyGraph() override;
    HRESULT Close() override;
    // A media list of the descriptors of the offered parameter sets, queried for `iid`. E_FAIL
    // before Open.
    HRESULT GetAvailableParams(REFIID iid, void** list);

private:
    HRESULT Build(INolmMedia* source, INolmMedia* destination, LONG option);
    void TearDown();

    NolmRef<IBaseFilter> m_sourceFilter;
    NolmRef<IBaseFilter> m_dumpFilter;
    NolmRef<INolmHalSourceControl> m_sourceControl;
};

} // namespace Velmora::NolmDevices
