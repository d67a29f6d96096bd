// The queue, the handler and the event thread over the root stage, with fakes of every package.
#include "BurningStateObservable.h"
#include "ControllerManager.h"
#include "EventCatalogue.h"
#include "EventQueue.h"
#include "Events.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"
#include "StageCorvanne.h"
#include "StateMachine.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// A state machine over fakes whose event thread waits at the start until `started` opens, so that a
// test can post before the thread posts its start event.
struct Machine {
    FlowTest::FakePackages packages;
    FlowTest::Gate started;
    ControllerManager controllers{packages.Factories()};
    BurningStateObservable observable;
    FlowTest::RecordingObserver observer;
    std::unique_ptr<StateMachine> machine;

    explicit Machine(bool holdAtStart = false) {
        if (holdAtStart) {
            packages.log.onEntry = [this](const std::string& entry) {
                if (entry == "create videodevices") {
                    started.Wait();
                }
            };
        } else {
            started.Open();
        }
        observable.addObserver(&observer);
        machine = std::make_unique<StateMachine>(observable, controllers);
    }
    ~Machine() {
        started.Open();
        if (!machine->IsThreadFinished()) {
            machine->Post(110, 0);
        }
    }
};

TEST(EventThreadTest, EventsPostedBeforeTheStartAreHandledFirstInTheInitialState) {
    Machine m(true);
    const FlowTest::LogTail tail;
    m.machine->Post(101, 0);
    m.machine->Post(203, 0);
    m.started.Open();
    m.machine->WaitUntilIdle();

    // The start event 100 is no news for the user interface; the automatic wait's 111 that it posts is.
    EXPECT_EQ(m.observer.Ids(), (std::vector<int>{101, 203, 111}));
    // The progress report 203 reaches the observer but not the tree.
    EXPECT_EQ(tail.Lines("LStage::Transit"),
              (Lines{"LStage::Transit   OnEvent MainStateInitializing, Event(101)",
                     "LStage::Transit   OnEvent MainStateInitializing, Event(100)",
                     "LStage::Transit   OnExit  MainStateInitializing, Event(100)",
                     "LStage::Transit   OnEnter MainStateEasyrun, Event(100)",
                     "LStage::Transit   OnEvent SubStateWaitEasyrun, Event(100)",
                     "LStage::Transit   OnEvent MainStateEasyrun, Event(111)",
                     "LStage::Transit   OnEvent SubStateWaitEasyrun, Event(111)"}));
}

TEST(EventThreadTest, StopIsTransitedReportedAndTheLastEventHandled) {
    Machine m;
    m.machine->WaitUntilIdle();
    const FlowTest::LogTail tail;
    m.machine->Post(110, 0);
    m.machine->Post(102, 0);
    m.machine->Join();

    EXPECT_TRUE(m.machine->IsThreadFinished());
    // Neither the start nor the stop is reported; only the automatic wait's 111 came.
    EXPECT_EQ(m.observer.Ids(), (std::vector<int>{111}));
    EXPECT_EQ(tail.Lines("LStage::Transit"),
              (Lines{"LStage::Transit   OnEvent MainStateEasyrun, Event(110)",
                     "LStage::Transit   OnEvent SubStateWaitEasyrun, Event(110)",
                     "LStage::Transit   OnExit  MainStateEasyrun, Event(110)",
                     "LStage::Transit   OnEnter MainStateTerminated, Event(110)"}));
    EXPECT_EQ(m.machine->GetRootStage().GetCurrentState()->GetStateId(), StageCorvanne::kTerminated);
    // The event posted after the stop stays queued; the queue deletes it when it goes.
    EXPECT_EQ(m.machine->GetEventHandler().Queue().Count(), 1u);
    // The thread released what it made, the transcoder first.
    EXPECT_EQ(m.packages.log.With("release"),
              (Lines{"release recoder", "release analogdevices", "release videodevices"}));
    EXPECT_TRUE(m.packages.log.Has("close analogdevices"));
    EXPECT_THROW(m.controllers.GetClipRecoder(), NoSuchElementException);
    EXPECT_THROW(m.controllers.GetVideoDeviceManager(), NoSuchElementException);
}

TEST(EventThreadTest, AFaultInATransitIsReportedAsFatalAndEndsTheThread) {
    Machine m;
    m.machine->WaitUntilIdle();
    BaseCorvanneState* hub = m.machine->GetRootStage().FindState(StageCorvanne::kEasyrun);
    ASSERT_EQ(m.machine->GetRootStage().GetCurrentState(), hub);
    hub->AddTransition(555, [](LStage&) -> int { throw std::runtime_error("chooser"); }, nullptr);
    const FlowTest::LogTail tail;
    m.machine->Post(new EventCorvanne(555, WorkflowCommand::Preview, 0));
    m.machine->Post(102, 0);
    m.machine->Join();

    EXPECT_TRUE(m.machine->IsThreadFinished());
    EXPECT_EQ(m.observer.Seen(), (std::vector<std::pair<int, int>>{{111, 0}, {107, 2}}));
    EXPECT_EQ(tail.Lines("EventTransactionThread"), (Lines{"EventTransactionThread - transactEvents error!"}));
    EXPECT_EQ(m.packages.log.With("release"),
              (Lines{"release recoder", "release analogdevices", "release videodevices"}));
}

TEST(EventThreadTest, TheThreadFinishesWhenItsManagersCannotBeMade) {
    struct Case {
        const char* name;
        void (*spoil)(PackageFactories&);
        Lines released;
    };
    const Case cases[] = {
        {"camcorder devices", [](PackageFactories& f) { f.videoDevices = [] { return nullptr; }; }, {}},
        {"analog devices", [](PackageFactories& f) { f.analogDevices = [] { return nullptr; }; },
         {"release videodevices"}},
        {"transcoder", [](PackageFactories& f) { f.clipRecoder = nullptr; },
         {"release analogdevices", "release videodevices"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowTest::FakePackages packages;
        PackageFactories factories = packages.Factories();
        c.spoil(factories);
        ControllerManager controllers(std::move(factories));
        BurningStateObservable observable;
        FlowTest::RecordingObserver observer;
        observable.addObserver(&observer);
        const FlowTest::LogTail tail;
        StateMachine machine(observable, controllers);
        machine.Join();
        EXPECT_TRUE(machine.IsThreadFinished());
        EXPECT_TRUE(observer.Ids().empty());
        EXPECT_EQ(packages.log.With("release"), c.released);
        EXPECT_EQ(tail.Lines("EventTransactionThread"), (Lines{"EventTransactionThread - make managers error!"}));
    }
}

TEST(EventThreadTest, PostOperationsBuildTheirEvents) {
    // The captured source of a capture event keeps times, which need the program's video system.
    LVideoTime::SetVideoSystem(VS_NTSC);
    Machine m(true);
    m.machine->StartAuthoring(true, false);
    m.machine->StartTimedCapture(false, 3);
    m.machine->SetBurningMode(BurningMode::DvdVr);
    m.machine->StartTimedCapture(true, 2);
    m.machine->AskBurnOneMoreDisc();
    m.machine->StartCapture(true);
    EXPECT_TRUE(m.observable.IsCombinedProgress());
    EXPECT_FALSE(m.machine->SetBurningMode(BurningMode::HdDataDisc));
    EXPECT_FALSE(m.observable.IsCombinedProgress());
    EXPECT_EQ(m.machine->GetBurningMode(), BurningMode::HdDataDisc);
    EXPECT_TRUE(m.machine->GetRootStage().IsBurnOptionA());
    EXPECT_FALSE(m.machine->GetRootStage().IsBurnOptionB());

    struct Expected {
        int32_t id;
        int32_t command;
        int32_t length;
    };
    const Expected expected[] = {{200, 0, -1}, {501, 3, 180000}, {901, 3, 120000}, {1206, 1, -1}, {503, 3, 0}};
    EventQueue& queue = m.machine->GetEventHandler().Queue();
    ASSERT_EQ(queue.Count(), std::size(expected));
    for (const Expected& e : expected) {
        std::unique_ptr<LEvent> event(queue.Take());
        auto* plain = dynamic_cast<EventCorvanne*>(event.get());
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetEventId(), e.id);
        EXPECT_EQ(plain->GetCommandId(), e.command);
        auto* capture = dynamic_cast<EventCapturing*>(event.get());
        EXPECT_EQ(capture != nullptr, e.length >= 0) << e.id;
        if (capture != nullptr) {
            EXPECT_EQ(capture->GetLength(), e.length);
        }
    }
    queue.Handled();
    m.started.Open();
}

TEST(EventThreadTest, HandlerLogsFatalErrorsAndIgnoresNull) {
    EventHandler handler;
    const FlowTest::LogTail tail;
    handler.PostEvent(nullptr);
    handler.PostEvent(new EventCorvanne(107, 1, 120004));
    handler.PostEvent(new EventCorvanne(109, 1, 5));
    EXPECT_EQ(handler.Queue().Count(), 2u);
    EXPECT_EQ(tail.Lines("EventHandler::PostEvent"),
              (Lines{"EventHandler::PostEvent Fatal Error Ocurrs. ErrorCode(120004)"}));
}

TEST(EventThreadTest, QueueNeverBlocksAndLogsOnceEachTimeItPassesTwoHundred) {
    EventQueue queue;
    const FlowTest::LogTail tail;
    for (int32_t i = 0; i < 250; ++i) {
        queue.Put(new EventCorvanne(i, 0, 0));
    }
    EXPECT_EQ(queue.Count(), 250u);
    EXPECT_EQ(tail.Lines("EventQueue::Put").size(), 1u);
    for (int32_t i = 0; i < 250; ++i) {
        std::unique_ptr<LEvent> event(queue.Take());
        EXPECT_EQ(event->GetEventId(), i);
    }
    for (int32_t i = 0; i < 201; ++i) {
        queue.Put(new EventCorvanne(i, 0, 0));
    }
    EXPECT_EQ(tail.Lines("EventQueue::Put"), (Lines{"EventQueue::Put 201 events waiting",
                                                    "EventQueue::Put 201 events waiting"}));
    // The 201 events still queued go with the queue.
}

TEST(EventThreadTest, EventsKeepTheirDefaultsAndCopyWhole) {
    EventCorvanne plain(203, 40, 7, 90, 1, 0);
    EXPECT_EQ(plain.GetProgress(), 40);
    EXPECT_EQ(plain.GetStep(), 7);
    EXPECT_EQ(plain.GetRemainingSeconds(), 90);
    EXPECT_EQ(plain.GetDetails()[15], 10000);
    EXPECT_EQ(plain.GetTasks().GetTotal(), 1);
    plain.SetText(u"a");
    plain.SetSize(5);
    const EventCorvanne copy(plain);
    EXPECT_EQ(copy.GetText(), u"a");
    EXPECT_EQ(copy.GetSize(), 5);
    EXPECT_EQ(copy.GetStep(), 7);

    ProgressDetails details = EventCorvanne::DefaultDetails();
    details[EventCorvanne::kStepWord] = 4;
    EXPECT_EQ(EventCorvanne(1102, details, 0, 0).GetStep(), 4);

    TaskIndex tasks;
    tasks.Advance();
    tasks.Advance();
    EXPECT_EQ(tasks.GetCurrent(), 3);
    EXPECT_EQ(tasks.GetTotal(), 3);
    tasks.SetTotal(5);
    tasks.Restart();
    tasks.Advance();
    EXPECT_EQ(tasks.GetCurrent(), 2);
    EXPECT_EQ(tasks.GetTotal(), 5);
}

} // namespace
