// The workflow's UI notification source: each reported event is turned into a result kind and copied
// into one result record, which the observers receive on the event thread. Progress of the automatic
// DVD-VR recording is combined from capture and authoring, and an automatic burn is mirrored onto a
// connected camcorder.
#pragma once

#include "ControllerManager.h"
#include "ProgressEventSender.h"

#include "QelThread/QelObservable.h"
#include "RecDiscScribe/LBurningCommandResult.h"

namespace Velmora {

class EventCorvanne;
class ILCamLink;

class BurningStateObservable : public QelObservable {
public:
    // Without a camcorder communicator and with a progress combiner of its own.
    BurningStateObservable();
    // The controller manager's camcorder communicator (made when first needed) and progress combiner.
    explicit BurningStateObservable(ControllerManager& controllers);
    // A given communicator (null for none) and progress combiner.
    BurningStateObservable(ILCamLink* camLink, ProgressCombinerWords& combiner);

    // Reports `event` to every observer when its id is one the user interface is told of.
    void Notify(const EventCorvanne& event);
    // The combined progress of the automatic DVD-VR recording.
    void SetCombinedProgress(bool on) { m_combinedProgress = on; }
    bool IsCombinedProgress() const { return m_combinedProgress; }

    // Seconds since the system started; replaceable by tests.
    static int64_t (*Now)();

private:
    ILCamLink* CamLink();
    void ReportToCamcorder(const EventCorvanne& event);

    ControllerManager* m_controllers = nullptr;
    ILCamLink* m_camLink = nullptr;
    ProgressCombinerWords m_ownWords{};
    ProgressCombinerWords& m_combinerWords;
    LBurningCommandResult m_result{LCommandId{0}};
    bool m_combinedProgress = false;
    int32_t m_captureProgress = 0;
    int32_t m_authoringProgress = 0;
    int32_t m_authoringRemaining = 0;
    int64_t m_captureStart;
    int32_t m_captureLength = 0;
    bool m_authoringOnly = false;
    ProgressEventSender m_sender;
};

} // namespace Velmora
