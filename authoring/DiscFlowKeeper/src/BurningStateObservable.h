// The workflow's UI notification source: each reported event is copied into one result record, which the
// observers receive on the event thread.
#pragma once

#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"

namespace Velmora {

class EventCorvanne;

class BurningStateObservable : public QelObservable {
public:
    // Fills the record from `event` and notifies every observer with it.
    void Notify(const EventCorvanne& event);
    // The combined progress of the automatic DVD-VR recording.
    void SetCombinedProgress(bool on) { m_combinedProgress = on; }
    bool IsCombinedProgress() const { return m_combinedProgress; }

private:
    LBurningCommandResult m_result{LCommandId{0}};
    bool m_combinedProgress = false;
};

} // namespace Velmora
