/*
 * Runs the workflow on a thread of its own. Most public calls set a value on the root stage or
 * post an event; the thread takes events one at a time, lets the root stage transit and then
 * reports to the observable. Some calls reach directly into the Easyrun stages instead of posting.
 * The thread makes the device managers before its first event and releases them at its end.
 * Teardown has a fixed order: stop and join the thread, wait for a drive refresh, then drop the
 * root stage.
 */
#include "StateMachine.h"

#include "BurningStateObservable.h"
#include "ControllerManager.h"
#include "CapacityInformationCore.h"
#include "DriveControllerWrapper.h"
#include "EasyrunStages.h"
#include "Estimators.h"
#include "EventCatalogue.h"
#include "Events.h"
#include "StageCorvanne.h"

#include "Utility/LVideoSourceList.h"

#include "COM/ComBase.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "QelThread/QelThread.h"

#include <new>

namespace Velmora {

// Takes the events one by one: the root stage transits, the observable reports, the event goes.
class StateMachine::EventThread final : public QelThread {
public:
    // Only references are kept, so all four objects have to outlive the thread; StateMachine joins
    // it before dropping the root.
    EventThread(EventHandler& handler, BurningStateObservable& observable, StageCorvanne& root,
                ControllerManager& controllers)
        : QelThread("EventTransactionThread"), m_handler(handler), m_observable(observable), m_root(root),
          m_controllers(controllers) {}

    bool IsFinished() const { return m_finished.load(); }

    void run() override {
        const bool comEntered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        // If COM or a manager fails, no event is handled and the thread goes straight to its
        // closing steps.
        if (comEntered && MakeManagers()) {
            StartDriveControl();
            TransactEvents();
        }
        // Runs before CoUninitialize, so that COM objects held by the managers are released while
        // COM is still up.
        ReleaseManagers();
        if (comEntered) {
            CoUninitialize();
        }
        // Set on every way out, so that CanFinish can turn true.
        m_finished.store(true);
        // The flag is set first, so whoever acts on this call already finds IsFinished true.
        m_handler.Queue().ConsumerEnded();
    }

private:
    // A failure half way leaves the earlier managers made; run calls ReleaseManagers in that case
    // too.
    bool MakeManagers() {
        try {
            m_controllers.MakeVideoDeviceManager();
            m_controllers.MakeAnalogDeviceManager();
            m_controllers.MakeClipRecoder();
            return true;
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - make managers error!\n");
            return false;
        }
    }

    // Without drive control the workflow still runs: it finds no writer drive.
    void StartDriveControl() {
        try {
            m_controllers.GetDriveControllerWrapper().StartDriveControl();
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - StartDriveControl error!\n");
        }
    }

    void TransactEvents() {
        EventQueue& queue = m_handler.Queue();
        // Kept outside the try block so that the fatal report can carry the command id of the last
        // event taken, or 0 if there was none.
        int32_t commandId = 0;
        try {
            m_handler.PostEvent(new EventCorvanne(WorkflowEvent::Start, 0, 0));
            for (;;) {
                // The pointer owns the event, so it is also deleted when a handler throws.
                std::unique_ptr<LEvent> entry(queue.Take());
                auto* event = dynamic_cast<EventCorvanne*>(entry.get());
                // A null entry or one of another event type ends the loop as well.
                if (event == nullptr) {
                    break;
                }
                const int32_t id = event->GetEventId();
                commandId = event->GetCommandId();
                if (IsTransitEvent(id)) {
                    // The transition comes before the report, so observers hear of the event when
                    // the tree has already moved. The two filters are independent: an event may
                    // pass both, one or neither.
                    m_root.Transit(event);
                }
                if (IsReportedEvent(id, m_controllers.FindAnalogDeviceManager())) {
                    m_observable.Notify(*event);
                }
                // The event is deleted before the queue counts it as handled, so nothing of it is
                // left when a waiter sees the queue idle.
                entry.reset();
                queue.Handled();
                // Stop is transited and reported like other events before it ends the loop. The id
                // was copied earlier because the event is gone by now.
                if (id == WorkflowEvent::Stop) {
                    break;
                }
            }
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - transactEvents error!\n");
            ReportFatal(commandId);
        }
    }

    // The loop has ended on a fault: the user interface learns it as a fatal error.
    void ReportFatal(int32_t commandId) {
        try {
            // Notify takes a reference and the queue is not involved, so this event can live on
            // the stack.
            const EventCorvanne fatal(WorkflowEvent::FatalError, commandId, 0);
            m_observable.Notify(fatal);
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - fatal error report failed!\n");
        }
    }

    // The order is the reverse of MakeManagers. Each step has its own try block, so one failure
    // does not keep the others from being released.
    void ReleaseManagers() {
        try {
            m_controllers.DestroyClipRecoder();
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - DestroyClipRecoder() error!\n");
        }
        try {
            m_controllers.ClearAnalogDeviceManager();
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - ClearAnalogDeviceManager() error!\n");
        }
        try {
            m_controllers.ClearVideoDeviceManager();
        } catch (...) {
            LFILE_LOG(u"EventTransactionThread - ClearVideoDeviceManager() error!\n");
        }
    }

    EventHandler& m_handler;
    BurningStateObservable& m_observable;
    StageCorvanne& m_root;
    ControllerManager& m_controllers;
    std::atomic<bool> m_finished{false};
};

StateMachine::StateMachine(BurningStateObservable& observable, ControllerManager& controllers)
    : m_root(std::make_unique<StageCorvanne>(controllers, m_handler)), m_observable(observable),
      m_controllers(controllers) {
    m_thread.reset(new (std::nothrow) EventThread(m_handler, observable, *m_root, controllers));
    // A destructor does not run for an object whose constructor throws, so the thread object is
    // dropped here first.
    if (!m_thread || !m_thread->start()) {
        m_thread.reset();
        throw OutOfMemoryException("StateMachine::StateMachine");
    }
}

StateMachine::~StateMachine() {
    // Observers go first, so events still handled during the shutdown no longer reach them.
    m_observable.removeObservers();
    // Without a stop request (a facade whose construction failed after this was made) the thread
    // would never end: it is stopped here.
    if (!IsThreadFinished()) {
        Post(WorkflowEvent::Stop, 0);
    }
    Join();
    // A drive refresh still running posts through a main state when it ends: the states stay until then.
    m_controllers.GetDriveControllerWrapper().WaitDriveInformationUpdate();
    // Dropped by hand, once neither the event thread nor a drive refresh can use the states any
    // more.
    m_root.reset();
}

void StateMachine::Post(int32_t id, int32_t progress) {
    // This four-argument form takes the progress second, where the three-argument form takes the
    // command id.
    m_handler.PostEvent(new EventCorvanne(id, progress, WorkflowCommand::Workflow, 0));
}

void StateMachine::Post(EventCorvanne* event) { m_handler.PostEvent(event); }

void StateMachine::StartAuthoring(bool optionA, bool optionB) {
    // The options are set before the event is posted, because the event thread may handle it at
    // once and read them.
    m_root->SetBurnOptionA(optionA);
    m_root->SetBurnOptionB(optionB);
    Post(WorkflowEvent::StartAuthoring, 0);
}

void StateMachine::BurnImageAgain() { Post(WorkflowEvent::BurnImageAgain, 0); }

void StateMachine::EndBurning() { Post(WorkflowEvent::EndBurning, 0); }

void StateMachine::AskBurnOneMoreDisc() {
    m_handler.PostEvent(new EventCorvanne(WorkflowEvent::AskOneMoreDisc, WorkflowCommand::DiscWriting, 0));
}

void StateMachine::StartCapture(bool optionA) {
    m_root->SetBurnOptionA(optionA);
    m_handler.PostEvent(new EventCapturing(503, WorkflowCommand::CamcorderCapture, 0));
}

void StateMachine::StartTimedCapture(bool optionA, int32_t minutes) {
    m_root->SetBurnOptionA(optionA);
    // Only mode 2 gives 901; modes 1 and 3 both give 501.
    const int32_t id = GetBurningMode() == BurningMode::DvdVr ? 901 : 501;
    auto* event = new EventCapturing(id, WorkflowCommand::CamcorderCapture, 0);
    // Minutes become milliseconds: 90 gives 5400000, and values up to 35791 fit int32_t. The
    // length is set before posting, since the event thread may delete the event soon after.
    event->SetLength(minutes * 60000);
    m_handler.PostEvent(event);
}

void StateMachine::SetBurnOptionA(bool on) { m_root->SetBurnOptionA(on); }

void StateMachine::SetBurnOptionB(bool on) { m_root->SetBurnOptionB(on); }

void StateMachine::SetBurnOptionC(bool on) { m_root->SetBurnOptionC(on); }

int32_t StateMachine::GetBurningMode() { return m_root->GetBurningMode().Get(); }

bool StateMachine::SetBurningMode(int32_t mode) {
    m_root->GetBurningMode().Set(mode);
    const bool dvdVr = mode == BurningMode::DvdVr;
    // Mode 2 turns combined progress on, modes 1 and 3 turn it off, and the caller gets the same
    // answer back.
    m_observable.SetCombinedProgress(dvdVr);
    return dvdVr;
}

bool StateMachine::GetStateFlag() { return m_root->GetStatusFlag(); }

StageEasyrun& StateMachine::GetEasyrunStage() {
    // The main state needs a sub-stage here, and one of another type makes the reference cast
    // throw std::bad_cast.
    return dynamic_cast<StageEasyrun&>(*m_root->getMainStateEasyrun().GetSubStage());
}

void StateMachine::SetDvdVrTitle(const LString& title) {
    auto* vr = dynamic_cast<BaseCorvanneMainState*>(m_root->FindState(StageCorvanne::kEasyrunDvdVr));
    if (vr == nullptr) {
        throw NoSuchElementException("StateMachine::SetDvdVrTitle");
    }
    dynamic_cast<StageEasyrunDVDdashVR&>(*vr->GetSubStage()).SetDiscName(title);
}

void StateMachine::HandCaptureSources(const LVideoSourceList& sources) { GetEasyrunStage().AppendMovies(sources); }

void StateMachine::SetMuteMenuMusic(bool mute) { GetEasyrunStage().SetMuteMenuMusic(mute); }

void StateMachine::SetScanOption(bool on) {
    GetEasyrunStage().SetScanFlag(on);
    // Both stages get the option. A missing DVD-VR state is passed over here, while SetDvdVrTitle
    // throws for it.
    if (auto* vr = dynamic_cast<BaseCorvanneMainState*>(m_root->FindState(StageCorvanne::kEasyrunDvdVr))) {
        if (auto* stage = dynamic_cast<StageEasyrunDVDdashVR*>(vr->GetSubStage())) {
            stage->SetScanFlag(on);
        }
    }
}

void StateMachine::EstimateEasyrunContents(bool fitToDisc, bool tmpgEnc, bool format) {
    GetEasyrunStage().EstimateContents(fitToDisc, tmpgEnc, format);
}

bool StateMachine::StartEasyrunFromSources(bool fitToDisc, bool tmpgEnc) {
    constexpr int32_t kNoWorkSpace = 6;
    StageEasyrun& stage = GetEasyrunStage();
    LVideoSourceList sources;
    stage.CopyQueue(sources);
    const CapacityInformationCore capacity(m_root->GetControllerManager());
    // Free space equal to the need is enough. When it is less, the caller gets false, a fatal
    // error with code 6 is posted, and nothing is estimated or started.
    if (capacity.GetWorkFolderFreeSpace() < WorkSpaceForSources(sources, capacity.IsLargeDisc())) {
        m_handler.PostEvent(new EventCorvanne(WorkflowEvent::FatalError, WorkflowCommand::DiscWriting, kNoWorkSpace));
        return false;
    }
    // The estimate is made before 502 is posted, so it is in place when the event thread gets to
    // that event.
    stage.EstimateContents(fitToDisc, tmpgEnc, true);
    Post(502, 0);
    return true;
}

// No thread counts as finished, so the answer stays true after Join.
bool StateMachine::IsThreadFinished() const { return !m_thread || m_thread->IsFinished(); }

void StateMachine::Join() {
    if (m_thread) {
        m_thread->join(-1);
        // The reset makes a second Join do nothing.
        m_thread.reset();
    }
}

void StateMachine::WaitUntilIdle() {
    // A running drive refresh posts its event when it ends, and that event may start the next one.
    DriveControllerWrapper& drives = m_controllers.GetDriveControllerWrapper();
    do {
        // This wait lets queued events start a refresh, the next one sits that refresh out, and
        // the third lets its closing event be handled. The loop repeats only if that event started
        // another refresh. The event thread itself must not call this, as it has to keep handling
        // events for the queue to become idle.
        m_handler.Queue().WaitUntilIdle();
        drives.WaitDriveInformationUpdate();
        m_handler.Queue().WaitUntilIdle();
    } while (drives.IsDriveInformationUpdating());
}

} // namespace Velmora
