// The capsule graph's scan thread.
#include "NolmCapsuleScan.h"

#include "NolmCapsuleGraph.h"

#include <system_error>

namespace Velmora::NolmVideoCapsule {

NolmCapsuleScan::~NolmCapsuleScan() {
    Stop();
    if (m_stop != nullptr) {
        CloseHandle(m_stop);
    }
}

HRESULT NolmCapsuleScan::Start() {
    // Manual reset: both the step's wait and the loop see it.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_stop == nullptr) {
        return E_FAIL;
    }
    try {
        m_thread = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
        return E_FAIL;
    }
    return S_OK;
}

void NolmCapsuleScan::Stop() {
    if (m_thread.joinable()) {
        SetEvent(m_stop);
        m_thread.join();
    }
}

void NolmCapsuleScan::Loop() {
    // A failing step ends the scan without a notice; the graph stays where the last seek left it.
    while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0 &&
           m_graph->ScanStep(m_rate, m_growing, m_stop) == S_OK) {
    }
}

} // namespace Velmora::NolmVideoCapsule
