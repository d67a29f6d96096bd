// The clock-adjust graph: the opened tuner's source filter, switched to its 48 kHz output, feeding the
// clock-adjust renderer ("Chronix Filter" from NolmJcRenderer.ax beside the plug-in). While it runs a
// worker thread polls the renderer once a second; once the renderer has a clock value the converter
// callback hears event 40 and the thread ends. The hardware object's lock serves the whole object.
#pragma once

#include "NolmHalHardware.h"

#include "NolmShared/NolmGraph.h"
#include "NolmShared/NolmThread.h"

#include "Nolm/NolmFilterControls.h"

namespace Velmora::NolmDevices {

// The converter event of a clock value there to read, and the media property that holds it (ms).
constexpr LONG kEventClockValue = 40;
// The converter event of the source's status.
constexpr LONG kEventSourceStatus = 5;
constexpr LONG NOLM_PROPERTY_CLOCK_VALUE = 11176;

class NolmChronixGraph final : public NolmGraph, public NolmHalHardware, public NolmThread {
public:
    NolmChronixGraph() = default;
    ~NolmChronixGraph() override;

    // Opens the hardware (resource type 1024), builds the graph with both filters unconnected and
    // selects the source's 48 kHz format (E_FAIL when it has none). A failure tears everything down.
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG option);
    // Connects and runs a stopped graph and starts the poll; nothing for a graph already running.
    // E_FAIL before Open.
    HRESULT Run() override;
    // Ends the poll, then stops the graph and disconnects the renderer. E_FAIL before Open.
    HRESULT Stop() override;
    // Ends the poll and waits for it, taking no lock: callers whose own lock the converter callback
    // may ask for end it before they take that lock.
    void EndPoll() { NolmThread::Stop(); }
    // The whole teardown (also the hardware's Close). S_OK.
    HRESULT DestroyGraph() override;
    HRESULT Close() override;
    // Type 1: 1 once the renderer has a value, else 0. E_FAIL before Open, E_INVALIDARG for another type.
    HRESULT GetOutputState(LONG type, LONG* state);
    HRESULT GetAvailableParams(REFIID, void**) { return static_cast<HRESULT>(0x80040400u); }
    // A bag of the core with the clock value in ms (11176), queried for `iid`; E_FAIL without a value.
    HRESULT GetParam(REFIID iid, void** media);

protected:
    HRESULT ThreadMain() override;

private:
    // The teardown; the poll is ended first, before the lock is taken, since the poll takes the lock.
    void TearDown();
    HRESULT Build(INolmMedia* source, INolmMedia* destination, LONG option);
    HRESULT SelectFormat();
    // Under the lock: the graph stopped and the renderer disconnected.
    void StopGraph();
    // The source's events; a failure code ends the poll.
    HRESULT HandleGraphEvents(IMediaEventEx* events, INolmHalSourceControl* control);
    HRESULT CheckSourceStatus(INolmHalSourceControl* control);
    // The renderer has a value and the callback took event 40.
    bool PollRenderer();
    // The renderer's value in ms; E_FAIL without one or out of range.
    HRESULT ClockMilliseconds(LONG* milliseconds);

    NolmRef<IBaseFilter> m_sourceFilter;
    NolmRef<IBaseFilter> m_renderer;
    NolmRef<INolmHalSourceControl> m_sourceControl;
    NolmRef<INolmChronixControl> m_rendererControl;
};

} // namespace Velmora::NolmDevices
