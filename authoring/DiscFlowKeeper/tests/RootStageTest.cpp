// The root stage over the fakes: its main-state table, its choosers, and what the main states do
// themselves, driven by posting events to the real tree.
#include "BurningStateObservable.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "MainStates.h"
#include "PackageFakes.h"
#include "StageCorvanne.h"
#include "StateMachine.h"
#include "WorkflowFixtures.h"

#include "CoreKit/Exceptions.h"
#include "PlanKeeper/LPlanKeeperCommandResult.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LUnique.h"
#include "os/Clock.h"
#include "os/DiskSpace.h"
#include "Utility/LDvdBuringSetting.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// Every row of the root: from, events, to (a chooser's rows give its first target here).
struct Row {
    int32_t from;
    std::vector<int32_t> events;
    int32_t to;
};

const std::vector<Row>& RootRows() {
    static const std::vector<Row> rows = {
        {0, {100}, 3},
        {3, {102, 103, 104}, 2},
        {3, {200}, 6},
        {3, {900, 901, 902}, 4},
        {3, {1100, 1108}, 12},
        {3, {1000, 1001}, 11},
        {3, {903}, 14},
        {3, {551}, 15},
        {14, {904}, 3},
        {4, {204, 109, 107, 106}, 3},
        {11, {1002}, 3},
        {11, {1100}, 12},
        {12, {1107}, 3},
        {15, {519}, 3},
        {15, {107, 109}, 2},
        {2, {105}, 3},
        {2, {113}, 13},
        {2, {550, 551}, 15},
        {13, {200}, 5},
        {13, {300}, 9},
        {13, {102, 103, 104}, 2},
        {13, {550, 551}, 15},
        {5, {1201}, 7},
        {5, {204, 109, 107}, 13},
        {6, {1201}, 8},
        {6, {204, 109, 107, 106}, 3},
        {8, {204, 109, 107}, 3},
        {7, {204, 109, 107}, 13},
        {9, {305}, 5},
        {9, {107}, 13},
    };
    return rows;
}

const int32_t kMainStates[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(RootStageTest, EveryRowOfTheRootReachesItsTarget) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    EventHandler handler;
    StageCorvanne root(controllers, handler);
    ASSERT_EQ(root.GetCurrentState()->GetStateId(), StageCorvanne::kInitializing);
    std::map<int32_t, std::set<int32_t>> listed;
    for (const Row& row : RootRows()) {
        for (const int32_t event : row.events) {
            const TransitionRow* found = root.FindState(row.from)->FindTransition(event);
            ASSERT_NE(found, nullptr) << row.from << " " << event;
            EXPECT_EQ(found->whenChosen, root.FindState(row.to)) << row.from << " " << event;
            listed[row.from].insert(event);
        }
    }
    for (const int32_t id : kMainStates) {
        SCOPED_TRACE(id);
        const TransitionRow* stop = root.FindState(id)->FindTransition(110);
        if (id == StageCorvanne::kTerminated) {
            EXPECT_EQ(stop, nullptr);
        } else {
            ASSERT_NE(stop, nullptr);
            EXPECT_EQ(stop->whenChosen, root.FindState(StageCorvanne::kTerminated));
        }
        EXPECT_EQ(root.FindState(id)->FindTransition(100) != nullptr, id == StageCorvanne::kInitializing);
        // No row beyond the listed ones and 110.
        for (int32_t event = 100; event < 1300; ++event) {
            if (event != 110 && listed[id].count(event) == 0) {
                EXPECT_EQ(root.FindState(id)->FindTransition(event), nullptr) << event;
            }
        }
    }
    // The two choosers' second targets.
    EXPECT_EQ(root.FindState(15)->FindTransition(519)->otherwise, root.FindState(2));
    EXPECT_EQ(root.FindState(9)->FindTransition(305)->otherwise, root.FindState(2));
    EXPECT_EQ(root.getMainStateEasyrun().GetStateId(), 3);
    const bool measuring[] = {true, true, true, true, false, false, true, true, false, true, true, true, true, true, true};
    for (size_t i = 0; i < std::size(kMainStates); ++i) {
        EXPECT_EQ(root.FindState(kMainStates[i])->AllowsContentsMeasuring(), measuring[i]) << kMainStates[i];
    }
}

// The root observes the writer, the project and theme managers, the previewer and its player while it
// lives; a package it cannot have leaves none of them observed.
TEST(RootStageTest, TheRootObservesItsPackagesWhileItLives) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    EventHandler handler;
    auto counts = [&] {
        return std::vector<size_t>{packages.writer->observers.countObservers(),
                                   packages.plans->observers.countObservers(),
                                   packages.styles->observers.countObservers(),
                                   packages.preview->observers.countObservers(),
                                   packages.preview->player.observers.countObservers(),
                                   packages.capsules->observers.countObservers()};
    };
    {
        StageCorvanne root(controllers, handler);
        // The automatic stage, built with its main state, observes the camcorder communicator; the
        // managers the automatic hub observes are made only when it is entered. The capsule importer's
        // observer joins the root's last.
        EXPECT_EQ(packages.log.With("create "),
                  (Lines{"create runner", "create assetitems", "create structure", "create camlink", "create effects",
                         "create writer", "create styles", "create photos", "create plans", "create preview",
                         "create capsules"}));
        EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1, 1, 1}));
    }
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0, 0, 0, 0, 0}));

    FlowTest::FakePackages noPreview;
    PackageFactories factories = noPreview.Factories();
    factories.dvdPreview = nullptr;
    ControllerManager without(std::move(factories));
    try {
        StageCorvanne root(without, handler);
        ADD_FAILURE() << "no exception";
    } catch (const OutOfMemoryException& error) {
        EXPECT_STREQ(error.what(), "ControllerManager::GetDvdPreviewManager");
    }
    EXPECT_EQ(noPreview.writer->observers.countObservers(), 0u);
    EXPECT_EQ(noPreview.plans->observers.countObservers(), 0u);
    EXPECT_EQ(noPreview.styles->observers.countObservers(), 0u);
    EXPECT_EQ(noPreview.capsules, nullptr);
    EXPECT_EQ(handler.Queue().Count(), 0u);
}

using FlowTest::FixedSpace;
using FlowTest::HandClock;
using FlowTest::MachineHive;

// The state machine over the fakes, started and idle, with room in the work folder.
struct Workflow : ::testing::Test {
    FlowTest::FakePackages packages;
    FixedSpace space;
    std::unique_ptr<ControllerManager> controllers;
    BurningStateObservable observable;
    FlowTest::RecordingObserver observer;
    std::unique_ptr<StateMachine> machine;

    void SetUp() override {
        space.freeBytes = 100000000000ull;
        Os::SetTestDiskSpaceProbe(&space);
        controllers = std::make_unique<ControllerManager>(packages.Factories());
        observable.addObserver(&observer);
        machine = std::make_unique<StateMachine>(observable, *controllers);
        machine->WaitUntilIdle();
    }
    void TearDown() override {
        machine->Post(110, 0);
        machine->Join();
        machine.reset();
        Os::SetTestDiskSpaceProbe(nullptr);
    }
    StageCorvanne& Root() { return machine->GetRootStage(); }
    int32_t Current() { return Root().GetCurrentState()->GetStateId(); }
    // Each event is handled, with all it leads to, before the next is posted.
    void Post(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) {
            machine->Post(id, 0);
            machine->WaitUntilIdle();
        }
    }
    // The events are queued one after the other before the first is handled: the event thread is held
    // in the user interface's notification of a progress report (203, which never reaches the tree)
    // while they are posted.
    void PostTogether(std::initializer_list<int32_t> ids) {
        Holder holder;
        observable.addObserver(&holder);
        machine->Post(kHoldingReport, 0);
        holder.held.Wait();
        for (const int32_t id : ids) {
            machine->Post(id, 0);
        }
        holder.release.Open();
        machine->WaitUntilIdle();
        observable.removeObserver(&holder);
    }
    // The ids the observer saw since `from`, without the holding reports.
    std::vector<int> SeenSince(size_t from) {
        const std::vector<int> ids = observer.Ids();
        std::vector<int> seen;
        for (size_t i = from; i < ids.size(); ++i) {
            if (ids[i] != kHoldingReport) {
                seen.push_back(ids[i]);
            }
        }
        return seen;
    }

private:
    static constexpr int32_t kHoldingReport = 203;
    struct Holder : QelObserver {
        void update(QelObservable&, void* record) override {
            if (static_cast<const LBurningCommandResult*>(record)->GetEventId() == kHoldingReport) {
                held.Open();
                release.Wait();
            }
        }
        FlowTest::Gate held, release;
    };
};

// The same over the real DVD structure, whose contents the start checks and the preview measure.
struct MeasuredWorkflow : Workflow {
    MeasuredWorkflow() { packages.realStructure = true; }
};

// The root's observers stay for the machine's life; the automatic hub observes the movie and still
// managers only while it is current.
TEST_F(Workflow, TheHubObservesTheMovieAndStillManagersOnlyWhileItIsCurrent) {
    auto counts = [&] {
        return std::vector<size_t>{packages.writer->observers.countObservers(),
                                   packages.plans->observers.countObservers(),
                                   packages.clips->observers.countObservers(),
                                   packages.photos->observers.countObservers()};
    };
    ASSERT_EQ(Current(), StageCorvanne::kEasyrun);
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1}));
    Post({102});
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 0, 0}));
    Post({105});
    ASSERT_EQ(Current(), StageCorvanne::kEasyrun);
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 1}));
}

TEST_F(Workflow, EditingMovesBetweenItsPagesAndWaitingToAuthorRefreshesTheMenus) {
    ASSERT_EQ(Current(), StageCorvanne::kEasyrun);
    const FlowTest::LogTail tail;
    Post({102});
    EXPECT_EQ(tail.Lines("OnEnter"), (Lines{"OnEnter MainStateEditing, Event(102)", "OnEnter SubStateEditingMovie, Event(102)"}));
    struct Step {
        int32_t event;
        const char* page;
    };
    const Step steps[] = {{103, "SubStateEditingMenu"}, {104, "SubStateEditingStill"}, {800, "SubStateChoosingMedia"},
                          {102, "SubStateEditingMovie"}};
    for (const Step& step : steps) {
        Post({step.event});
        EXPECT_EQ(Current(), StageCorvanne::kEditing);
        EXPECT_EQ(static_cast<BaseCorvanneMainState*>(Root().GetCurrentState())->GetSubStage()->GetCurrentState()->GetStateName(),
                  LString(Os::Utf8ToUtf16(step.page).c_str()));
    }
    packages.log.Clear();
    Post({113});
    EXPECT_EQ(Current(), StageCorvanne::kWaitingToAuthor);
    // The theme manager was made with the root, which observes it.
    EXPECT_EQ(packages.log.Entries(), (Lines{"generate menu tree styles"}));
}

TEST_F(MeasuredWorkflow, EjectWorksInTheNineStatesAndNowhereElse) {
    struct Case {
        const char* state;
        std::vector<int32_t> reach; // events that lead there from the hub
        int32_t id;
        bool ejects;
    };
    const std::vector<Case> cases = {
        {"Easyrun", {}, 3, true},
        {"Editing", {102}, 2, true},
        {"EasyrunDVDdashVR", {900}, 4, true},
        {"EasyrunAuthoring", {200}, 6, true},
        {"EasyrunBurning", {200, 1201}, 8, true},
        {"HDVDataEasyrunBurning", {1100}, 12, true},
        {"WaitingToAuthor", {102, 113}, 13, false},
        {"Authoring", {102, 113, 200}, 5, true},
        {"Burning", {102, 113, 200, 1201}, 7, true},
        {"Previewing", {102, 113, 300}, 9, true},
    };
    const std::map<int32_t, std::vector<int32_t>> home = {{4, {204}}, {6, {204}}, {8, {204}}, {12, {1107}},
                                                         {13, {102, 105}}, {5, {204, 102, 105}},
                                                         {7, {204, 102, 105}}, {9, {107, 102, 105}}, {2, {105}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(Current(), StageCorvanne::kEasyrun);
        // The automatic authoring's start check refreshes the drive on entry; Post lets that refresh end
        // and its notice be handled, so that only the eject's own reports follow.
        for (const int32_t event : c.reach) {
            Post({event});
        }
        ASSERT_EQ(Current(), c.id);
        controllers->GetDvdInformationCaches().SetFreeSpace(77);
        packages.drives.calls.Clear();
        const size_t seen = observer.Ids().size();
        Post({205});
        // The request itself is no news for the user interface; the eject's start and end are.
        const std::vector<int> expected = c.ejects ? std::vector<int>{206, 207} : std::vector<int>{};
        EXPECT_EQ(SeenSince(seen), expected);
        EXPECT_EQ(controllers->GetDvdInformationCaches().GetFreeSpace(), c.ejects ? 0u : 77u);
        // While the preview runs the authoring engine holds the drive, and the wrapper has no eject for
        // that mode.
        const bool atTheDrive = c.ejects && c.id != StageCorvanne::kPreviewing;
        EXPECT_EQ(packages.drives.calls.With("eject").size(), atTheDrive ? 1u : 0u);
        if (home.count(c.id) != 0) {
            for (const int32_t event : home.at(c.id)) {
                Post({event});
            }
        }
    }
    // The check and the loading leave on their own; 205 arrives while they are current and ejects
    // nothing (no 206 or 207 reaches the user interface).
    size_t seen = observer.Ids().size();
    PostTogether({903, 205});
    EXPECT_EQ(SeenSince(seen), (std::vector<int>{}));
    EXPECT_EQ(Current(), StageCorvanne::kEasyrun);
    seen = observer.Ids().size();
    PostTogether({551, 205});
    EXPECT_EQ(SeenSince(seen), (std::vector<int>{107}));
    EXPECT_EQ(Current(), StageCorvanne::kEditing);
}

TEST_F(Workflow, LeavingBurningRemovesTheImageFolderUnlessTheMachineKeepsIt) {
    const std::string image =
        Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()) + "/DVDVolume";
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        std::filesystem::create_directories(image + "/VIDEO_TS");
        TestSupport::WriteFileBytes(image + "/VIDEO_TS/VIDEO_TS.IFO", "ifo");
        if (keep) {
            TestSupport::WriteFileBytes(MachineHive(),
                                        "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"
                                        "\"RemainDvdImage\"=dword:00000001\n\n");
        }
        Post({102, 113, 200, 1201});
        ASSERT_EQ(Current(), StageCorvanne::kBurning);
        Post({204});
        EXPECT_EQ(Current(), StageCorvanne::kWaitingToAuthor);
        EXPECT_EQ(std::filesystem::exists(image), keep);
        Post({102, 105});
    }
    std::remove(MachineHive().c_str());
    std::filesystem::remove_all(image);
}

TEST_F(Workflow, AuthoringAndBurningKeepTheCleanStartMark) {
    Post({102, 113});
    packages.log.Clear();
    Post({200});
    EXPECT_EQ(Current(), StageCorvanne::kAuthoring);
    // The menus are brought up to date first; the structure was not modified, so they leave no change.
    EXPECT_EQ(packages.log.Entries(), (Lines{"rebuild slide shows photos", "generate menu tree styles",
                                             "clear modified structure", "mark clean start structure"}));
    packages.log.Clear();
    Post({1201});
    EXPECT_EQ(Current(), StageCorvanne::kBurning);
    EXPECT_EQ(packages.log.Entries(),
              (Lines{"clear modified structure", "clear clean start structure", "mark clean start structure"}));
}

TEST_F(Workflow, ProjectLoadingReportsWhyItCouldNotLoad) {
    Post({102});
    struct Case {
        const char* name;
        const char16_t* path;
        std::function<void()> fail;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {"no path", u"", nullptr, 10004},
        {"refused", u"/p/a.rlq", [] { throw IllegalStateException("PlanKeeper"); }, 10004},
        {"unreadable", u"/p/a.rlq", [] { throw FileOpenErrorException("PlanKeeper"); }, 460002},
        {"other failure", u"/p/a.rlq", [] { throw std::runtime_error("PlanKeeper"); }, 460001},
    };
    controllers->GetPlanKeeper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        packages.plans->failLoad = c.fail;
        Root().GetProjectLoading().SetLoadParameters(1, LString(c.path), LString());
        const FlowTest::LogTail tail;
        const size_t seen = observer.Seen().size();
        Post({550});
        EXPECT_EQ(Current(), StageCorvanne::kEditing);
        EXPECT_EQ(tail.Lines("MainStateProjectLoading::"),
                  (Lines{"MainStateProjectLoading::OnEnter - can't load project(" + std::to_string(c.code) + ")"}));
        const auto seenNow = observer.Seen();
        ASSERT_EQ(seenNow.size(), seen + 1); // the load request 550 is no news; its failure 107 is
        EXPECT_EQ(seenNow.back().first, 107);
        EXPECT_TRUE(Root().GetProjectLoading().GetProjectPath().IsEmpty());
    }
}

TEST_F(Workflow, ALoadedProjectGoesToTheHubOnlyForAnHdDataDisc) {
    Post({102});
    for (const int32_t mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        Root().GetProjectLoading().SetLoadParameters(0, LString(u"/p/a.rlq"), LString(u"Title"));
        packages.log.Clear();
        Post({550});
        EXPECT_EQ(Current(), StageCorvanne::kProjectLoading);
        EXPECT_TRUE(packages.log.Has("load project keeping the structure plans"));
        // The project manager reports the loaded project through the root's observer, which takes
        // the project's kind as the burning mode before it posts 519.
        LPlanKeeperCommandResult loaded;
        loaded.SetCommandId(static_cast<LCommandId>(9002));
        loaded.SetResult(COMMAND_RESULT_COMPLETED);
        loaded.SetProjectKind(mode);
        packages.plans->observers.Send(loaded);
        machine->WaitUntilIdle();
        EXPECT_EQ(machine->GetBurningMode(), mode);
        EXPECT_TRUE(packages.log.Has("rebuild slide shows photos"));
        EXPECT_EQ(Current(), mode == 3 ? StageCorvanne::kEasyrun : StageCorvanne::kEditing);
        if (mode == 3) {
            Post({102});
        }
    }
    machine->SetBurningMode(1);
}

TEST_F(MeasuredWorkflow, APreviewLeftForBurningGoesOnToAuthoringAndALoadAskedMeanwhileIsKept) {
    Post({102, 113, 300});
    ASSERT_EQ(Current(), StageCorvanne::kPreviewing);
    EXPECT_EQ(controllers->GetDriveControllerWrapper().GetDriveControlMode(), DriveControllerWrapper::AuthoringEngine);
    Post({200, 550, 305});
    EXPECT_EQ(Current(), StageCorvanne::kAuthoring);
    EXPECT_EQ(controllers->GetDriveControllerWrapper().GetDriveControlMode(), DriveControllerWrapper::DriveController);
    Post({204, 300});
    ASSERT_EQ(Current(), StageCorvanne::kPreviewing);
    const size_t seen = observer.Ids().size();
    // Without a burn request the preview returns to editing; the load asked for meanwhile follows
    // (with no project path it ends in 107, back in editing).
    Post({550, 305});
    EXPECT_EQ(SeenSince(seen), (std::vector<int>{305, 107}));
    EXPECT_EQ(Current(), StageCorvanne::kEditing);
}

TEST_F(MeasuredWorkflow, ARefreshAskedForDuringThePreviewIsPostedWhenEditingIsEntered) {
    Post({102, 113, 300, 208});
    EXPECT_TRUE(Root().IsRefreshPending());
    Post({305});
    ASSERT_EQ(Current(), StageCorvanne::kEditing);
    EXPECT_FALSE(Root().IsRefreshPending());
    controllers->GetDriveControllerWrapper().WaitDriveInformationUpdate();
    machine->WaitUntilIdle();
    EXPECT_EQ(observer.Ids().back(), 210);
}

// The workflow over the real structure with one writer drive, E:, holding a blank DVD-R.
struct WriterWorkflow : MeasuredWorkflow {
    WriterWorkflow() { packages.drives.SetDrives({{4, true, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSR), 5540}}); }
};

TEST_F(WriterWorkflow, TheStartCheckBuildsAnImageOnlyWithQuickRepeatAndRoom) {
    struct Case {
        bool quickly;
        uint64_t freeBytes;
        const char* next;
        const char* job;
    };
    const Case cases[] = {
        {false, 100000000000ull, "SubStateCreatingDvd", "Burn("},
        {true, 7000000000ull, "SubStateBuildingImage", "BuildDvdImage("},
        {true, 5000000000ull, "SubStateCreatingDvd", "Burn("},
    };
    Post({102, 113});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        LDvdBuringSetting::SetBurningOneMoreDiskQuickly(c.quickly);
        space.freeBytes = c.freeBytes;
        packages.log.Clear();
        const FlowTest::LogTail tail;
        Post({200});
        ASSERT_EQ(Current(), StageCorvanne::kAuthoring);
        // The check waits for the drive information, then the start passes and the chooser decides.
        EXPECT_EQ(tail.Lines("OnEnter Sub"), (Lines{"OnEnter SubStateCheckStartAuthoring, Event(200)",
                                                    std::string("OnEnter ") + c.next + ", Event(202)"}));
        EXPECT_EQ(packages.log.With(c.job).size(), 1u);
        // The user cancels the job: back to waiting.
        Post({109});
        EXPECT_EQ(Current(), StageCorvanne::kWaitingToAuthor);
    }
    LDvdBuringSetting::SetBurningOneMoreDiskQuickly(false);
}

TEST_F(Workflow, TheDvdVrCheckWaitTimesOutOnTheProcessClockAndTheNextCheckStillRuns) {
    HandClock clock;
    Os::SetTestClock(&clock);
    MainStateDashVRInfoCheck& check = Root().GetDashVRInfoCheck();
    const FlowTest::LogTail tail;
    auto waited = std::async(std::launch::async, [&] { return check.WaitForDashVRInfoCheckFinished(); });
    // Once the waiter has taken its start time, the clock moves to just before and then to the end.
    while (clock.reads.load() == 0) {
        std::this_thread::yield();
    }
    clock.now = 1000 + 59999;
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    clock.now = 1000 + 60000;
    EXPECT_FALSE(waited.get());
    EXPECT_EQ(tail.Lines("MainStateDashVRInfoCheck"),
              (Lines{"MainStateDashVRInfoCheck::WaitForDashVRInfoCheckFinished TIMEOUT"}));
    Os::SetTestClock(nullptr);

    // The check itself: the drive released and given back, the failed query stored, 904 posted.
    ASSERT_TRUE(check.StartCheck());
    EXPECT_TRUE(check.WaitForDashVRInfoCheckFinished());
    machine->WaitUntilIdle();
    EXPECT_EQ(Current(), StageCorvanne::kEasyrun);
    EXPECT_EQ(controllers->GetDvdInformationCaches().GetQueryStatus(), 346003);
    ASSERT_TRUE(check.StartCheck());
    EXPECT_TRUE(check.WaitForDashVRInfoCheckFinished());
}

TEST(RootStageTest, DriveAndMediumAreLoggedInOneEntry) {
    LMediaInfo medium = FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSR);
    const LDriveInformation drive = FlowTest::DriveRecord(FlowTest::ScriptedDrive{4, true, medium}, medium);
    const FlowTest::LogTail tail;
    LogDriveAndMediaInfo(drive);
    medium.type = static_cast<LMediaInfo::MEDIA_TYPE>(14);
    LogDriveAndMediaInfo(FlowTest::DriveRecord(FlowTest::ScriptedDrive{4, true, medium}, medium));
    EXPECT_EQ(tail.Lines("\t type:"), (Lines{"\t type: DVD+R", "\t type: UNKNOWN"}));
    EXPECT_EQ(tail.Lines("\t Drive Letter"), (Lines{"\t Drive Letter: \"E:\"", "\t Drive Letter: \"E:\""}));
    EXPECT_EQ(tail.Lines("\t capacity"), (Lines{"\t capacity: 4700000000", "\t capacity: 4700000000"}));
    EXPECT_EQ(tail.Lines("\t writable"), (Lines{"\t writable: true", "\t writable: true"}));
}

} // namespace
