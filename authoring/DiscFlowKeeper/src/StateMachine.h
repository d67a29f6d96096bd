// The owner of the root stage, the event handler and the one event thread, and the post operations of
// the facade and its sub-facades. Every post builds the event on the heap and returns at once.
#pragma once

#include "EventQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Velmora {

class BurningStateObservable;
class ControllerManager;
class EventCorvanne;
class LString;
class LVideoSourceList;
class StageCorvanne;
class StageEasyrun;

class StateMachine {
public:
    // Builds the root stage and starts the event thread; OutOfMemoryException
    // "StateMachine::StateMachine" when the thread cannot be had.
    StateMachine(BurningStateObservable& observable, ControllerManager& controllers);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    // Removes every UI observer, stops the event thread (110) unless it has ended and waits for it,
    // waits for a running drive refresh, then destroys the tree and the queue.
    ~StateMachine();

    void Post(int32_t id, int32_t progress);
    // Takes ownership; a null event is ignored.
    void Post(EventCorvanne* event);
    // Stores burn options A and B, then posts 200.
    void StartAuthoring(bool optionA, bool optionB);
    void BurnImageAgain();
    void EndBurning();
    void AskBurnOneMoreDisc();
    // Stores burn option A, posts a camcorder capture start (503).
    void StartCapture(bool optionA);
    // Stores burn option A, posts a timed camcorder capture of `minutes`: 901 when recording straight to
    // DVD-VR, 501 otherwise.
    void StartTimedCapture(bool optionA, int32_t minutes);
    void SetBurnOptionA(bool on);
    void SetBurnOptionB(bool on);
    void SetBurnOptionC(bool on);
    int32_t GetBurningMode();
    // Sets the mode and switches the combined progress on exactly for DVD-VR; answers whether it is DVD-VR.
    bool SetBurningMode(int32_t mode);
    bool GetStateFlag();

    // The automatic mode, from the user interface's thread. The collected sources join the automatic
    // stage's movie queue.
    void HandCaptureSources(const LVideoSourceList& sources);
    void SetMuteMenuMusic(bool mute);
    // The scan option of the automatic stage and of the DVD-VR stage.
    void SetScanOption(bool on);
    // The time estimate of the queued movies (format: the disc is formatted first).
    void EstimateEasyrunContents(bool fitToDisc, bool tmpgEnc, bool format);
    // With work space enough for the queued movies: their estimate, then 502. Otherwise 107 with
    // code 6 and command id 1. Answers whether the run started.
    bool StartEasyrunFromSources(bool fitToDisc, bool tmpgEnc);
    StageEasyrun& GetEasyrunStage();
    // The disc name of the next recording straight onto DVD-VR (the DVD-VR stage hands it to the
    // DVD-VR writer wrapper).
    void SetDvdVrTitle(const LString& title);

    // True when the event thread has finished or was never made.
    bool IsThreadFinished() const;
    // Waits for the event thread to end and forgets it.
    void Join();
    // Waits until every posted event has been handled and no drive refresh is left to post one, or
    // the event thread has ended.
    void WaitUntilIdle();

    EventHandler& GetEventHandler() { return m_handler; }
    StageCorvanne& GetRootStage() { return *m_root; }

private:
    class EventThread;

    EventHandler m_handler;
    std::unique_ptr<StageCorvanne> m_root;
    std::unique_ptr<EventThread> m_thread;
    BurningStateObservable& m_observable;
    ControllerManager& m_controllers;
};

} // namespace Velmora
