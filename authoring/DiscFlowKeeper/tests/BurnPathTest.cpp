// The road of one DVD burn through the authoring, burning and preview sub-states, with a writer, a drive
// manager and a previewer that report through real result records sent from threads of their own.
#include "BurnSubStates.h"
#include "DiscFlowKeeper.h"
#include "BurningStateObservable.h"
#include "DvdInformationCaches.h"
#include "EventCatalogue.h"
#include "EventQueue.h"
#include "FlowTestSupport.h"
#include "Events.h"
#include "PackageFakes.h"
#include "SubFacades.h"

#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "QelThread/QelObservable.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;
using FlowTest::Medium;
using M = LMediaInfo;

namespace {

using FlowTest::E;

// The two flags are plain switches, not worked out from the sizes: a test that wants an overfull
// disc must set `over` itself, whatever `contents` says.
struct Figures final : CapacityFigures {
    uint64_t capacity = 4700000000ULL;
    uint64_t contents = 3000000000ULL;
    bool over = false;
    bool sufficient = true;
    uint64_t freeSpace = 20000000000ULL;
    uint64_t GetDiscCapacity() override { return capacity; }
    uint64_t GetContentsSize() override { return contents; }
    bool IsOverCapacity() override { return over; }
    bool IsBitRateSufficient() override { return sufficient; }
    // The limit itself counts as large: 8000000000 is a large disc, the default 4700000000 is not.
    bool IsLargeDisc() override { return capacity >= 8000000000ULL; }
    uint32_t GetMovieBitRate() override { return 8000000; }
    uint32_t GetMovieBitRateConvertingAll() override { return 6000000; }
    uint64_t GetWorkFolderFreeSpace() override { return freeSpace; }
    uint64_t GetPreviewWorkSpace() override { return 6000000000ULL; }
};

// The root: it keeps the burn options.
struct Root final : BaseCorvanneStage {
    Root(ControllerManager& controllers, EventHandler& sink) : BaseCorvanneStage(nullptr, controllers, sink) {}
    bool IsBurnOptionA() override { return optionA; }
    bool IsBurnOptionB() override { return optionB; }
    bool IsBurnOptionC() override { return optionC; }
    bool optionA = false;
    bool optionB = false;
    bool optionC = false;
};

// The main state over the sub-stage: a refresh of the drive information ends at once with 210.
struct Main final : BaseCorvanneMainState {
    int32_t GetStateId() override { return 3; }
    LString GetStateName() override { return LString(u"Main"); }
    // The answer goes through the queue, so the asking sub-state has returned before 210 reaches
    // it. That gap is what the abort test uses.
    void RequestRefreshNotice() override { GetStage()->PostEvent(new EventCorvanne(210, 0, 0)); }
};

// There is no event thread here. Events gather in the handler's queue, and Run works them off on
// the test's own thread, so a test decides exactly when each step happens.
class BurnPath : public ::testing::Test {
protected:
    void SetUp() override {
        packages.drives.SetDrives({{E, true, Medium(M::MEDIA_TYPE_DVDMINUSR), 5540}});
        packages.drives.imageBytes = 2000000000ULL;
        controllers = std::make_unique<ControllerManager>(packages.Factories());
        // The cast holds because the controller manager was built from the fakes' factories.
        burner = static_cast<FlowTest::FakeBurner*>(&controllers->GetBurnerKeeper());
        const FlowTest::ScriptedDrive drive{E, true, Medium(M::MEDIA_TYPE_DVDMINUSR), 5540};
        controllers->GetDvdInformationCaches().AddDriveInformation(FlowTest::DriveRecord(drive, drive.medium));
        // Index 0 is the one drive record added just above; the selection and the cache have to
        // agree.
        LWritingSetting::SetDriveIndexTemporary(0, E);
        root = std::make_unique<Root>(*controllers, handler);
        main = new Main;
        root->addState(main);
        // The sub-stage hangs below the main state, which belongs to the root stage; this chain
        // lets the options set on the root reach the sub-states.
        stage = std::make_unique<BaseCorvanneStage>(main, *controllers, handler);
        observable.addObserver(&ui);
        writerObserver = std::make_unique<DiscScribeObserver>(handler);
    }
    // Takes things down in the reverse order of SetUp, because the sub-stage refers to the main
    // state and both stages refer to the controllers. The writer observer is declared after the
    // controllers and would otherwise be destroyed while the writer still knew it.
    void TearDown() override {
        if (packages.writer != nullptr) {
            packages.writer->RemoveObserver(writerObserver.get());
        }
        stage.reset();
        root.reset();
        controllers.reset();
    }

    template <class State> State* Add(State* state) {
        stage->addState(state);
        return state;
    }

    // Hands `first` and everything posted on its way to the sub-stage and to the UI notification.
    void Run(EventCorvanne* first = nullptr) {
        if (first != nullptr) {
            handler.PostEvent(first);
        }
        // Handling an event may post further ones, so the queue is asked again each round; one
        // call follows a whole chain until nothing is left.
        while (handler.Queue().Count() > 0) {
            // The entry owns the event for the whole round, which keeps it alive for both the
            // sub-stage and the observers.
            std::unique_ptr<LEvent> entry(handler.Queue().Take());
            handler.Queue().Handled();
            auto* event = dynamic_cast<EventCorvanne*>(entry.get());
            // Events that are no transit events skip the sub-stage but are still offered to the
            // observers.
            if (IsTransitEvent(event->GetEventId())) {
                stage->Transit(event);
            }
            observable.Notify(*event);
        }
    }

    // A report of the writer's job, sent from a thread of its own.
    void SendWriter(int command, LCommandResultId kind, int status, int progress = 0) {
        // A Run straight after this sees the report only if it is queued by the time the call
        // returns.
        packages.writer->SendJob(command, kind, status, progress);
    }
    // What the writer and the previewer were asked, in order.
    std::vector<std::string> Jobs() {
        std::vector<std::string> jobs;
        for (const std::string& entry : packages.log.Entries()) {
            // rfind with position 0 matches only at the start of an entry, so this is a prefix
            // test. The log is not cleared here, so the list grows over a test and a later check
            // looks at its last entry.
            if (entry.rfind("Burn(", 0) == 0 || entry.rfind("BuildDvdImage(", 0) == 0 ||
                entry.rfind("quick preview", 0) == 0 || entry.rfind("abort", 0) == 0) {
                jobs.push_back(entry);
            }
        }
        return jobs;
    }

    // "id:kind" of every UI notification since the last call.
    std::vector<std::string> Reported() {
        std::vector<std::string> seen = ui.Kinds();
        ui.Clear();
        return seen;
    }

    // Declared first and so destroyed last: the fakes outlast the controllers that were built from
    // them.
    FlowTest::FakePackages packages;
    FlowTest::FakeBurner* burner = nullptr;
    std::unique_ptr<ControllerManager> controllers;
    EventHandler handler;
    std::unique_ptr<Root> root;
    Main* main = nullptr;
    std::unique_ptr<BaseCorvanneStage> stage;
    BurningStateObservable observable;
    FlowTest::RecordingObserver ui;
    std::unique_ptr<DiscScribeObserver> writerObserver;
    // Shared with the sub-states, so a test can change a figure after they were made and the next
    // check sees it.
    std::shared_ptr<Figures> figures = std::make_shared<Figures>();
};

// With option A off, the writer burns directly and no image is built. 202 therefore leads to the
// creating sub-state, and its end, 1205, goes straight to the question about another disc.
TEST_F(BurnPath, StraightToDisc) {
    auto* wait = Add(new SubStateWaitAuthoring);
    auto* check = Add(new SubStateCheckStartAuthoring(figures));
    auto* creating = Add(new SubStateCreatingDvd(figures));
    auto* query = Add(new SubStateQueryingToBurnOneMoreDisk);
    wait->AddTransition(200, check);
    check->AddTransition(202, creating);
    check->AddTransition(1209, wait);
    check->AddTransition(109, wait);
    creating->AddTransition(1205, query);
    creating->AddTransition(107, wait);
    query->AddTransition(204, wait);
    stage->SetInitialState(wait);
    controllers->GetDiscScribeManager().AddObserver(writerObserver.get());

    // The start asks for a drive refresh, whose 210 comes back through the queue; only then does
    // the check pass and 202 move on to creating. 202 itself does not show up among the
    // notifications.
    Run(new EventCorvanne(200, 1, 0));
    EXPECT_EQ(Reported(), (std::vector<std::string>{"210:2", "201:0"}));
    EXPECT_EQ(stage->GetCurrentState(), creating);
    // The first two arguments are the contents size and the movie bit rate from Figures, since
    // everything fits as it is.
    ASSERT_EQ(Jobs(), (std::vector<std::string>{"Burn(3000000000, 8000000, false, \"Reelcraft\", false)"}));

    SendWriter(8005, COMMAND_RESULT_PROGRESS, 3, 45);
    // One writer report becomes one notification: command 8005 with status 3 arrives as 203, kind
    // 1, step 7.
    Run();
    ASSERT_EQ(ui.Count(), 1u);
    EXPECT_EQ(ui.Reports()[0].id, 203);
    EXPECT_EQ(ui.Reports()[0].kind, 1);
    EXPECT_EQ(ui.Reports()[0].step, 7);
    ui.Clear();
    SendWriter(8006, COMMAND_RESULT_COMPLETED, 18);
    Run();
    EXPECT_EQ(Reported(), (std::vector<std::string>{"1205:2"}));
    EXPECT_EQ(stage->GetCurrentState(), query);
    // 1208 declines another disc; the query answers with 204, which leads back to waiting.
    Run(new EventCorvanne(1208, 0, 0));
    EXPECT_EQ(Reported(), (std::vector<std::string>{"204:2"}));
    EXPECT_EQ(stage->GetCurrentState(), wait);
}

TEST_F(BurnPath, ImageThenWriteAndOneMoreDisc) {
    root->optionA = true;
    // The image's volume id is the disc title's.
    const std::unique_ptr<ILDvdStructManager, void (*)(ILDvdStructManager*)> titled(
        CreateDvdStructManager(), [](ILDvdStructManager* made) { made->Release(); });
    titled->GetStructDvd()->SetDiscTitle(LString(u"Summer at the lake"));
    packages.structure->disc = titled->GetStructDvd();
    const LString image = LUnique::GetInstance()->GetDvdImageFolder().GetPath();
    const std::string volume = Os::Utf16ToUtf8(image.Text()) + "/DVDVolume";
    std::filesystem::create_directories(volume + "/VIDEO_TS");
    // Stands in for an earlier image, to show that starting a new build does not delete it.
    std::ofstream(volume + "/VIDEO_TS/VTS_01_1.VOB") << "old";

    auto* wait = Add(new SubStateWaitAuthoring);
    auto* check = Add(new SubStateCheckStartAuthoring(figures));
    auto* building = Add(new SubStateBuildingImage(figures));
    auto* checkBurn = Add(new SubStateCheckStartBurning);
    auto* burning = Add(new SubStateBurningImage);
    auto* query = Add(new SubStateQueryingToBurnOneMoreDisk);
    wait->AddTransition(200, check);
    check->AddTransition(202, building);
    building->AddTransition(1201, checkBurn);
    checkBurn->AddTransition(1202, burning);
    burning->AddTransition(1205, query);
    // Another disc enters at the burning check, not at the authoring check, so the finished image
    // is written again without being rebuilt.
    query->AddTransition(200, checkBurn);
    query->AddTransition(204, wait);
    stage->SetInitialState(wait);
    controllers->GetDiscScribeManager().AddObserver(writerObserver.get());

    Run(new EventCorvanne(200, 1, 0));
    EXPECT_TRUE(std::filesystem::exists(volume + "/VIDEO_TS/VTS_01_1.VOB"))
        << "the earlier image stays until the writer swaps the new one in whole";
    ASSERT_EQ(Jobs(), (std::vector<std::string>{"BuildDvdImage(3000000000, 8000000, false)"}));
    EXPECT_EQ(controllers->GetProgressCombiner()[6], 121) << "write time in whole seconds, rounded up";
    EXPECT_EQ(Reported(), (std::vector<std::string>{"210:2", "201:0"}));

    // The finished build gives 1201, the burning check asks for its own drive refresh, and 1202
    // starts the burn. Of this chain the observers see only the 210.
    SendWriter(8006, COMMAND_RESULT_COMPLETED, 11);
    Run();
    EXPECT_EQ(Reported(), (std::vector<std::string>{"210:2"})) << "1201 and 1202 reach no observer";
    EXPECT_EQ(stage->GetCurrentState(), burning);
    // The first round ends with a request for one more disc, the second stops at the question, so
    // the same image is written twice.
    for (int disc = 0; disc < 2; ++disc) {
        // Preparing and writing share step 21, while formatting and closing have steps of their
        // own.
        struct {
            LBurnerKeeperCommandResult::DriveProgressStatus status;
            int step;
        } progress[] = {{LBurnerKeeperCommandResult::DRIVE_PROGRESS_FORMATTING, 20},
                        {LBurnerKeeperCommandResult::DRIVE_PROGRESS_PREPARING, 21},
                        {LBurnerKeeperCommandResult::DRIVE_PROGRESS_WRITING, 21},
                        {LBurnerKeeperCommandResult::DRIVE_PROGRESS_CLOSING, 22}};
        for (const auto& p : progress) {
            burner->SendWrite(COMMAND_RESULT_PROGRESS, p.status, 50);
            Run();
            ASSERT_EQ(ui.Count(), 1u);
            EXPECT_EQ(ui.Reports()[0].id, 1203);
            EXPECT_EQ(ui.Reports()[0].kind, 1);
            EXPECT_EQ(ui.Reports()[0].command, 1);
            EXPECT_EQ(ui.Reports()[0].step, p.step);
            ui.Clear();
        }
        burner->SendWrite(COMMAND_RESULT_COMPLETED, LBurnerKeeperCommandResult::DRIVE_PROGRESS_NONE, 100);
        Run();
        EXPECT_EQ(Reported(), (std::vector<std::string>{"1205:2"}));
        EXPECT_EQ(stage->GetCurrentState(), query);
        EXPECT_EQ(controllers->GetProgressCombiner()[6], 0) << "the combiner is reset when writing ends";
        if (disc == 0) {
            // 1207 accepts another disc. The one Run goes through the burning check and its
            // refresh until the burn is under way again.
            Run(new EventCorvanne(1207, 0, 0));
            EXPECT_EQ(stage->GetCurrentState(), burning) << "one more disc from the same image";
            // Throws the collected notifications away; left in place they would break the count of
            // exactly one in the next round.
            Reported();
        }
    }
    const auto driveCalls = packages.drives.calls.Entries();
    int writes = 0;
    for (const std::string& line : driveCalls) {
        if (line.rfind("write 4 format 1 ", 0) == 0) {
            ++writes;
            // The title "Summer at the lake" turns into a volume name in capitals with underscores
            // for the spaces.
            EXPECT_NE(line.find("/DVDVolume as SUMMER_AT_THE_LAKE"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(writes, 2);
    // A burning sub-state that has ended must leave no observer behind on the burner, even after
    // two rounds.
    EXPECT_EQ(burner->observers.countObservers(), 0);
}

TEST_F(BurnPath, StartChecks) {
    auto* wait = Add(new SubStateWaitAuthoring);
    auto* check = Add(new SubStateCheckStartAuthoring(figures));
    auto* creating = Add(new SubStateCreatingDvd(figures));
    wait->AddTransition(200, check);
    check->AddTransition(202, creating);
    check->AddTransition(1209, wait);
    check->AddTransition(109, wait);
    stage->SetInitialState(wait);

    // 5200000000 bytes on a 4700000000 byte disc: without option B the start is refused with
    // 120002 and 1209 leads back to waiting.
    figures->over = true;
    figures->contents = 5200000000ULL;
    Run(new EventCorvanne(200, 1, 0));
    ASSERT_EQ(ui.Count(), 3u);
    EXPECT_EQ(ui.Reports()[2].id, 1209);
    EXPECT_EQ(ui.Reports()[2].kind, 4);
    EXPECT_EQ(ui.Reports()[2].error, 120002);
    EXPECT_EQ(stage->GetCurrentState(), wait);
    ui.Clear();

    // With option B the same contents are accepted: the size handed over is the disc's 4700000000,
    // the rate is the 6000000 for converting everything, and the last argument turns true.
    root->optionB = true;
    Run(new EventCorvanne(200, 1, 0));
    EXPECT_EQ(stage->GetCurrentState(), creating);
    EXPECT_EQ(Jobs().back(), "Burn(4700000000, 6000000, false, \"Reelcraft\", true)");
    // Puts the machine back to waiting without finishing the burn, so that the cases below can
    // start from there.
    stage->SetInitialState(wait);
    root->optionB = false;

    // The first two cases differ only in capacity: 8000000000 counts as large and changes 120003
    // to 120016. The last two differ in the medium, rewritable or not. `over` is still true from
    // above, so each of these codes takes precedence over 120002.
    struct Case {
        const char* what;
        bool sufficient;
        uint64_t capacity;
        LMediaInfo medium;
        int code;
    } cases[] = {
        {"does not fit a 4.7 GB disc", false, 4700000000ULL, Medium(M::MEDIA_TYPE_DVDMINUSR), 120003},
        {"does not fit a large disc", false, 8000000000ULL, Medium(M::MEDIA_TYPE_DVDMINUSR), 120016},
        {"DVD-RW holding data", true, 4700000000ULL, Medium(M::MEDIA_TYPE_DVDMINUSRW, M::MEDIA_READY, false, true), 120006},
        {"DVD-R holding data", true, 4700000000ULL, Medium(M::MEDIA_TYPE_DVDMINUSR, M::MEDIA_READY, false, false), 120007},
    };
    for (const Case& c : cases) {
        figures->sufficient = c.sufficient;
        figures->capacity = c.capacity;
        DvdInformationCaches& caches = controllers->GetDvdInformationCaches();
        // The old record has to go first, so that the new one gets index 0, the index that the
        // writing setting selects.
        caches.Clear();
        const FlowTest::ScriptedDrive drive{E, true, c.medium, 5540};
        caches.AddDriveInformation(FlowTest::DriveRecord(drive, c.medium));
        ui.Clear();
        Run(new EventCorvanne(200, 1, 0));
        // Must be an ASSERT: back() on an empty list is undefined.
        ASSERT_FALSE((ui.Count() == 0)) << c.what;
        EXPECT_EQ(ui.Reports().back().id, 1209) << c.what;
        EXPECT_EQ(ui.Reports().back().error, c.code) << c.what;
        EXPECT_EQ(ui.Reports().back().command, 1) << c.what;
    }
}

// Steps through the queue by hand, because Run would work off the refresh answer before an abort
// could get in between.
TEST_F(BurnPath, AbortDuringTheRefreshCancels) {
    auto* wait = Add(new SubStateWaitAuthoring);
    auto* check = Add(new SubStateCheckStartAuthoring(figures));
    wait->AddTransition(200, check);
    check->AddTransition(109, wait);
    stage->SetInitialState(wait);
    handler.PostEvent(new EventCorvanne(200, 1, 0));
    // The abort arrives before the refresh has answered.
    std::unique_ptr<LEvent> start(handler.Queue().Take());
    handler.Queue().Handled();
    stage->Transit(static_cast<EventCorvanne*>(start.get()));
    handler.PostEvent(new EventCorvanne(108, 0, 0));
    // The 210 was posted during the transition, ahead of the 108. Taking it out now holds it back
    // and leaves the abort alone for the next Run.
    std::unique_ptr<LEvent> refresh(handler.Queue().Take());
    handler.Queue().Handled();
    Run();
    // The late answer goes only to the sub-stage, not to the observers. The flow must then end in
    // 109 and waiting, not in a started burn.
    stage->Transit(static_cast<EventCorvanne*>(refresh.get()));
    Run();
    const auto seen = Reported();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "109:3");
    EXPECT_EQ(stage->GetCurrentState(), wait);
}

TEST_F(BurnPath, PreviewNeedsItsWorkSpace) {
    auto* preparing = Add(new SubStatePreparingPreview(figures));
    // One byte less than the 6000000000 the preview needs; further down exactly that amount is
    // enough.
    figures->freeSpace = 5999999999ULL;
    // Entering the sub-state starts the check, so no event is needed and Run only delivers what it
    // posted.
    stage->SetInitialState(preparing);
    Run();
    ASSERT_EQ(ui.Count(), 1u);
    EXPECT_EQ(ui.Reports()[0].id, 107);
    EXPECT_EQ(ui.Reports()[0].kind, 4);
    EXPECT_EQ(ui.Reports()[0].error, 120001);
    EXPECT_EQ(ui.Reports()[0].command, 2);
    EXPECT_TRUE(Jobs().empty()) << "no preview was started";

    ui.Clear();
    figures->freeSpace = 6000000000ULL;
    root->optionB = true;
    stage->SetInitialState(preparing);
    Run();
    EXPECT_TRUE((ui.Count() == 0));
    // Option B chooses the rate for converting everything, 6000000, where the movie bit rate would
    // be 8000000.
    EXPECT_EQ(Jobs(), std::vector<std::string>{"quick preview 6000000"});
    // The whole log is read here, because Jobs leaves these two entries out.
    const auto notes = packages.log.Entries();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "rebuild slide shows photos"), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "clear modified structure"), notes.end());
}

TEST(WriterSubFacade, AnswersAsWithoutDrivesAfterStop) {
    FlowTest::FakePackages packages;
    packages.drives.SetDrives({{E, true, Medium(M::MEDIA_TYPE_DVDMINUSR), 5540}});
    auto* facade = new DiscFlowKeeper(packages.Factories());
    ILDiscScribe* writer = facade->GetDiscScribe();
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(facade->GetPreviewer(), nullptr);
    EXPECT_FALSE(writer->ReservedFalse());
    EXPECT_EQ(writer->ReservedOne(), 1);
    DvdInformationCaches& caches = facade->GetControllerManager().GetDvdInformationCaches();
    // The real event thread runs in this test. Waiting lets its start-up work finish, so that no
    // late refresh changes the caches after they are filled by hand.
    facade->GetStateMachine().WaitUntilIdle();
    caches.Clear();
    const FlowTest::ScriptedDrive drive{E, true, Medium(M::MEDIA_TYPE_DVDMINUSR), 5540};
    caches.AddDriveInformation(FlowTest::DriveRecord(drive, drive.medium));
    caches.SetWriteSpeed(5540);
    LWritingSetting::SetDriveIndexTemporary(0, E);
    EXPECT_EQ(writer->GetDriveCount(), 1u);
    EXPECT_EQ(writer->GetSelectedDriveIndex(), 0);
    EXPECT_EQ(writer->GetMaxWriteSpeed(), 5540);
    EXPECT_EQ(writer->GetDriveInformation(0).GetDriveLetterIndexWithoutMedia(), E);

    writer->SelectDrive(0);
    // The 5540 set by hand is gone after the selection, although the same drive was chosen again.
    EXPECT_EQ(writer->GetMaxWriteSpeed(), 1385) << "the speed is read again for the chosen drive";
    EXPECT_EQ(LWritingSetting::GetDriveLetter(), E);

    facade->RequestStop();
    EXPECT_EQ(writer->GetDriveCount(), 0u);
    EXPECT_EQ(writer->GetSelectedDriveIndex(), 0);
    // The same number as before the stop, but no longer from the cache: a disabled facade answers
    // with the single DVD speed, a quarter of 5540.
    EXPECT_EQ(writer->GetMaxWriteSpeed(), 1385);
    EXPECT_EQ(writer->GetDriveInformation(0).GetDriveLetterIndexWithoutMedia(),
              LDriveInformation().GetDriveLetterIndexWithoutMedia());
    // The writer pointer was obtained from the facade and must not be used after this.
    facade->Release();
}

} // namespace
