// The scan thread of the capsule graph: plays a rate other than 1 by seeking the paused graph in steps
// of the rate times 200 ms, one step each 200 ms, until the start, the end or (for a capsule still
// recorded) 3 s before the end, where it posts its notice and ends.
#pragma once

#include "os/Win32Handles.h"

#include <thread>

namespace Velmora::NolmVideoCapsule {

class NolmCapsuleGraph;

class NolmCapsuleScan {
public:
    NolmCapsuleScan(NolmCapsuleGraph* graph, double rate, DWORD growing)
        : m_graph(graph), m_rate(rate), m_growing(growing) {}
    NolmCapsuleScan(const NolmCapsuleScan&) = delete;
    NolmCapsuleScan& operator=(const NolmCapsuleScan&) = delete;
    // Stops the thread and waits for it.
    ~NolmCapsuleScan();

    // Makes the stop event and starts the thread; E_FAIL when either cannot be made.
    HRESULT Start();
    // Sets the stop event and waits for the thread to end.
    void Stop();
    // Set when the scan is to stop (a step waits on it instead of sleeping).
    HANDLE StopEvent() const { return m_stop; }

private:
    void Loop();

    NolmCapsuleGraph* m_graph;
    double m_rate;
    DWORD m_growing;
    HANDLE m_stop = nullptr;
    std::thread m_thread;
};

} // namespace Velmora::NolmVideoCapsule
