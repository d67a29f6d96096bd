// The automatic mode through the workflow facade and the real state tree, over fakes of the device
// managers, the DVD-VR writer and the HD data-disc creator (and once over the real creator): recording
// a camcorder tape straight onto DVD-VR, the refusals of the starts, the HD data disc with its
// estimate and its burn, the analog timed capture and the switch to DVD-VR.
#include "DiscFlowKeeper.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "RecordingFakes.h"
#include "WorkflowFixtures.h"
#include "StageCorvanne.h"
#include "VRWriterManager.h"

#include "CamcorderRecord.h"
#include "ComposerTestSupport.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "OsDoubles/TestDiskSpace.h"
#include "HdvDiscComposer/LHdvDiscComposerBurnCommandResult.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LEasyrunImportSettings.h"
#include "Utility/LWritingSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;
using M = LMediaInfo;

using FlowTest::E;

// What the user interface is told: "id:kind" of each notification, and the records themselves.
struct Spy : QelObserver {
    // Holds copies of the fields the tests compare, so nothing depends on how long the notified
    // record lives.
    struct Seen {
        int id, kind, command, error, step;
        LBurningCommandResult::ProgressDetails details;
    };
    void update(QelObservable&, void* data) override {
        const auto* r = static_cast<const LBurningCommandResult*>(data);
        {
            // The inner block ends the lock before the waiters are woken, so a woken WaitFor can
            // take the mutex at once.
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back({r->GetEventId(), static_cast<int>(r->GetResult()),
                            static_cast<int>(r->GetCommandId()), static_cast<int>(r->GetError()),
                            r->GetStep(), r->GetProgressDetails()});
        }
        arrived.notify_all();
    }
    // Waits until `id` was reported (a package's own thread reports it); false after a minute.
    bool WaitFor(int id) {
        // The condition is tested before the first wait, so an id that has already arrived returns
        // immediately. Nothing is removed: the record stays for the next Take, while an id already
        // taken can't be found any more.
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::minutes(1), [&] {
            return std::any_of(seen.begin(), seen.end(), [id](const Seen& s) { return s.id == id; });
        });
    }
    // Hands over what was collected and leaves the list empty, so a test sees in each Take just
    // the notifications since the one before.
    std::vector<Seen> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(seen, {});
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Seen> seen;
};

// "id:kind" of each.
Lines Kinds(const std::vector<Spy::Seen>& seen) {
    Lines lines;
    for (const Spy::Seen& s : seen) {
        // A record with id 419 and kind 2 becomes "419:2". Tests that don't care about the kind
        // compare the prefix up to the colon.
        lines.push_back(std::to_string(s.id) + ":" + std::to_string(s.kind));
    }
    return lines;
}
// Returns the first match or null. The pointer leads into the vector passed in, so the result of
// Take has to be kept in a named variable for as long as the pointer is used.
const Spy::Seen* Find(const std::vector<Spy::Seen>& seen, int id) {
    for (const Spy::Seen& s : seen) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

// The events the root was handed since `tail` was made (posted events the user interface is not told).
Lines RootEvents(const FlowTest::LogTail& tail) {
    Lines events;
    for (const std::string& line : tail.Lines("OnEvent MainState")) {
        // Searching from the end for the opening bracket form skips the "OnEvent" in front, which
        // leaves for example "Event(500)". A line without that form would make substr throw, so
        // the log format is a precondition.
        events.push_back(line.substr(line.rfind("Event(")));
    }
    return events;
}
bool Has(const Lines& lines, const std::string& entry) {
    return std::find(lines.begin(), lines.end(), entry) != lines.end();
}

// Keeps what the settings object passes on to the pages, so that a test can read it back from the
// fake.
struct TitledPages : FlowTest::FakePages {
    using FakePages::FakePages;
    const LString& GetDvdTitle() override { return title; }
    void SetDvdTitle(const LString& text) override { title = text; }
    int SetFirstPlayMovie(bool movie) override {
        firstPlayMovie = movie;
        return 0;
    }
    bool IsFirstPlayMovie() override { return firstPlayMovie; }
    void SetCreatorKind(const int& value) override { kind = value; }
    // The title before a test changes it. The settings object reports it as menu title, and the
    // DVD-VR recording takes it as disc name.
    LString title{u"Holiday"};
    bool firstPlayMovie = false;
    int kind = 0;
};

struct ThemedStyles : FlowTest::FakeStyles {
    using FakeStyles::FakeStyles;
    // Noted in the log of the packages and not in the fixture's call list, so the exact lists the
    // tests compare don't contain it.
    void ClearAppliedTheme() override { Note("clear theme"); }
};

struct ResettingStructure : FlowTest::FakeStructure {
    using FakeStructure::FakeStructure;
    void ClearStructureKeepingStillList() override { Note("new project"); }
};

// The still manager: how many pictures the card holds (none found: -1).
struct CardPhotos : FlowTest::FakePhotos {
    using FakePhotos::FakePhotos;
    bool GetDcimStillsInfo(const LString&, unsigned& count, int64_t& bytes) override {
        // A negative number stands for a card that can't be read and fails the query. Zero is a
        // readable card without pictures, which succeeds with a count of 0. The starts must refuse
        // both.
        if (onCard < 0) {
            return false;
        }
        count = static_cast<unsigned>(onCard);
        bytes = 0;
        return true;
    }
    int onCard = 0;
};

// Builds the facade over fakes and keeps bare pointers to them for scripting and for sending
// records. Such a pointer is null until its factory has run, and the fixture never deletes what it
// points to.
class EasyrunFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The video system is shared by the whole process, so it is set only when nothing has
        // chosen one yet.
        if (LVideoTime::GetVideoSystem() == VS_UNKNOWN) {
            LVideoTime::SetVideoSystem(VS_NTSC);
        }
        // The recordings check the work folder's free space: a fixed terabyte, not whatever the disk
        // of the machine running the tests has left (a full test run fills it by gigabytes).
        space.freeBytes = 1000000000000ULL;
        Os::SetTestDiskSpaceProbe(&space);
        packages.drives.SetDrives({{E, true, FlowTest::Medium(M::MEDIA_TYPE_DVDMINUSR), 5540}});
        PackageFactories factories = packages.Factories();
        // The lambda stores the fake and returns it in one step, so the test scripts the very
        // object the facade works with.
        factories.videoDevices = [this] { return camcorder = new FlowTest::ScriptedCamcorder(calls); };
        factories.analogDevices = [this] { return analog = new FlowTest::ScriptedAnalog(calls); };
        factories.recDiscScribe = [this] { return writer = new FlowTest::FakeRecWriter(calls); };
        factories.hdvDiscComposer = [this](ILBurnerKeeper& drives) -> IHdvDiscComposerMgr* {
            // Looked at when the factory runs. With the real creator the composer pointer stays
            // null, so such a test has to follow the run through the spy.
            if (realComposer) {
                return CreateHdvDiscComposerMgr(noDrive);
            }
            (void)drives;
            composer = new FlowTest::FakeComposer(calls);
            // Reads the facade pointer, so this factory must not run before the construction below
            // has returned and the pointer is assigned.
            composer->expectedStructure = &facade->GetControllerManager().GetDvdStructManager();
            composer->expectedProject = &facade->GetControllerManager().GetPlanKeeper();
            return composer;
        };
        factories.pages = [this](ILActionRunnerManager& r, ILDvdStructManager& s) {
            return pages = new TitledPages(packages.log, "pages", r, s);
        };
        factories.styles = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILEffectKeeper&) {
            return new ThemedStyles(packages.log, "styles", r, s);
        };
        // For the real structure the factory that came with the packages is left in place.
        if (!packages.realStructure) {
            factories.structure = [this] { return new ResettingStructure(packages.log, "structure"); };
        }
        factories.photos = [this](ILActionRunnerManager& r, ILDvdStructManager& s, ILAssetItemManager&,
                                  ILEffectKeeper&) {
            return photos = new CardPhotos(packages.log, "photos", r, s);
        };
        facade = new DiscFlowKeeper(std::move(factories));
        facade->AddObserver(&spy);
        // The start of the state machine has to be over before its notifications and calls are
        // thrown away below. Otherwise late ones would turn up in the tests' exact lists.
        Idle();
        easyrun = facade->GetEasyrun();
        settings = easyrun->GetSettings();
        spy.Take();
        calls.Clear();
    }
    void TearDown() override {
        // The spy goes first, so nothing sent during the release reaches it. The disk space probe
        // is withdrawn last, because it points to a member of this fixture and may be asked until
        // the facade is gone.
        facade->RemoveObserver(&spy);
        facade->Release();
        Os::SetTestDiskSpaceProbe(nullptr);
    }
    // Events are posted and handled later, so a test calls this between causing something and
    // looking at the state or the notifications.
    void Idle() { facade->GetStateMachine().WaitUntilIdle(); }
    int32_t MainState() { return facade->GetStateMachine().GetRootStage().GetCurrentState()->GetStateId(); }
    // The state inside the current main state, one level below MainState. It is -1 when the main
    // state has no stage of its own, so a failed check shows a number and doesn't crash.
    int32_t Leaf() {
        auto* main =
            dynamic_cast<BaseCorvanneMainState*>(facade->GetStateMachine().GetRootStage().GetCurrentState());
        return main != nullptr && main->GetSubStage() != nullptr
                   ? main->GetSubStage()->GetCurrentState()->GetStateId()
                   : -1;
    }
    DriveControllerWrapper::DriveControlMode DriveMode() {
        return facade->GetControllerManager().GetDriveControllerWrapper().GetDriveControlMode();
    }

    FlowTest::FixedSpace space;
    FlowTest::FakePackages packages;
    FlowTest::CallLog calls;
    FlowTest::ScriptedCamcorder* camcorder = nullptr;
    FlowTest::ScriptedAnalog* analog = nullptr;
    FlowTest::FakeRecWriter* writer = nullptr;
    FlowTest::FakeComposer* composer = nullptr;
    TitledPages* pages = nullptr;
    CardPhotos* photos = nullptr;
    bool realComposer = false;
    // Handed by reference to the real creator, and a member so that it outlives the facade.
    Testing::NoDriveBurnerKeeper noDrive;
    DiscFlowKeeper* facade = nullptr;
    ILEasyrun* easyrun = nullptr;
    ILEasyrunSettings* settings = nullptr;
    Spy spy;
};

TEST_F(EasyrunFlow, ANewSettingsObjectFitsNothingAndScans) {
    EXPECT_FALSE(settings->IsFitToDisc());
    EXPECT_TRUE(settings->GetSecondOption());
    EXPECT_TRUE(settings->IsTmpgEncDisabled());
    EXPECT_FALSE(settings->GetBurnOptionC());
    // Mode 1 is the default. The answer of SetBurningMode doesn't tell whether the mode was
    // stored: for 3 it is false, yet the getter returns 3.
    EXPECT_EQ(settings->GetBurningMode(), 1);
    EXPECT_TRUE(settings->SetBurningMode(2));
    EXPECT_EQ(settings->GetBurningMode(), 2);
    EXPECT_FALSE(settings->SetBurningMode(3));
    EXPECT_EQ(settings->GetBurningMode(), 3);
    EXPECT_EQ(FlowTest::Utf8(settings->GetMenuTitle()), "Holiday");
    settings->MenuOperation50(LString(u"Summer"));
    EXPECT_EQ(FlowTest::Utf8(pages->title), "Summer");
    settings->SetMenuOption(false);
    // The menu option is the reverse of the pages' first play choice: without a menu the disc
    // starts with the movie.
    EXPECT_TRUE(pages->firstPlayMovie);
    EXPECT_FALSE(settings->GetMenuOption());
    settings->MenuOperation57(7);
    EXPECT_EQ(pages->kind, 7);
    settings->SetStillDriveLetter(LString(u"G:"));
    EXPECT_EQ(FlowTest::Utf8(settings->GetStillDriveLetter()), "G:");
    // The letter is also kept in the static import settings, where code without access to this
    // object can read it.
    EXPECT_EQ(FlowTest::Utf8(LEasyrunImportSettings::GetStillDriveLetter()), "G:");
}

TEST_F(EasyrunFlow, TheVideoSystemOfOneRunIsChosenWithoutSavingIt) {
    // The video system is shared by the whole process, so the test puts the earlier one back for
    // the tests that follow.
    const VIDEO_SYSTEM before = LVideoTime::GetVideoSystem();
    settings->SetPalTemporarily();
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);
    settings->SetNtscTemporarily();
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_NTSC);
    LVideoTime::SetVideoSystem(before);
}

// The rewind choice of the pages is the scan option: the tape's scan (capture mode 4) asks the
// camcorder to rewind first (capture option 2 on top) only while it is on.
TEST_F(EasyrunFlow, TheRewindChoiceIsTheScanOptionTheTapeScanTakes) {
    EXPECT_TRUE(settings->GetRewindTape()) << "on at first";
    settings->SetRewindTape(false);
    EXPECT_FALSE(settings->GetRewindTape());
    // Both names lead to the same flag: a change through one setter shows in the other getter, in
    // either direction.
    EXPECT_FALSE(settings->GetSecondOption());
    settings->SetSecondOption(true);
    EXPECT_TRUE(settings->GetRewindTape());

    ASSERT_TRUE(settings->SetBurningMode(2));
    // Without this, or with camcorder flags of 4, a start in mode 2 is refused and the tape would
    // never be scanned.
    LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    camcorder->flags = 1;
    settings->SetRewindTape(false);
    easyrun->StartFromCamcorder(false, true);
    Idle();
    ASSERT_EQ(Leaf(), 502) << "scanning the tape";
    // The options add up: 4 is the scan alone and 6 would be 4 + 2, the scan with the rewind. The
    // absent 6 proves that the choice reached the camcorder.
    EXPECT_TRUE(calls.Has("camcorder capture options 4")) << ::testing::PrintToString(calls.Entries());
    EXPECT_FALSE(calls.Has("camcorder capture options 6"));
}

// Follows one run from the start through scan, recording, completion and the question at the end,
// back to the hub. Each step sends the record a device would send and then waits until the state
// tree is idle.
TEST_F(EasyrunFlow, ACamcorderTapeGoesStraightOntoDvdVrAndBackToTheHub) {
    ASSERT_TRUE(settings->SetBurningMode(2));
    LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    camcorder->flags = 1;
    const FlowTest::LogTail tail;
    easyrun->StartFromCamcorder(false, true);
    Idle();
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrunDvdVr);
    EXPECT_EQ(Leaf(), 502) << "scanning the tape";
    EXPECT_EQ(tail.Lines("Easyrun DVD-VR => OnEnter - Start"), (Lines{"Easyrun DVD-VR => OnEnter - Start "}));
    EXPECT_TRUE(calls.Has("camcorder scan"));
    EXPECT_EQ(FlowTest::Utf8(facade->GetControllerManager().GetVRWriterManager().GetDiscName()), "Holiday");
    const Lines started = Kinds(spy.Take());
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().substr(0, 4), "900:");

    calls.Clear();
    // Record 13 ends the scan. Its length is in milliseconds, so 1800000 is 30 minutes of tape,
    // the same value the timed analog capture of 30 minutes arrives at.
    FlowTest::CamcorderRecord scan(13);
    scan.SetTotalLength(1800000);
    scan.SetPoints({0, 600000});
    camcorder->Send(&scan);
    Idle();
    const std::vector<Spy::Seen> scanEnd = spy.Take();
    // Looks for a refusal first, so that a failure names the error code and not just a wrong
    // state.
    const Spy::Seen* refused = Find(scanEnd, 107);
    EXPECT_EQ(refused, nullptr) << "the recording was refused with "
                                << (refused != nullptr ? refused->error : 0);
    EXPECT_EQ(Leaf(), 503) << "recording";
    const Lines scanned = Kinds(scanEnd);
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), "419:2"), scanned.end())
        << "the scan's end is reported";
    // The drive controller has let go of the drive for the recording, and takes it back once the
    // writer has completed.
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::Released);
    // The length found by the scan is handed on to the writer manager.
    EXPECT_EQ(facade->GetControllerManager().GetVRWriterManager().GetValue(), 1800000);
    const int32_t rate = facade->GetControllerManager().GetVRWriterManager().GetBitRate();
    // The capture rate is derived from the writer's rate. For 5000000 it would be 5256000 * 2048 /
    // 2018 = 5334136, rounded down. The product is about 10.8 thousand million and needs the cast
    // to 64 bits before multiplying.
    const uint64_t system = (static_cast<uint64_t>(rate) + 256000) * 2048 / 2018;
    EXPECT_TRUE(calls.Has("camcorder capture format 5 " + std::to_string(system)));
    EXPECT_TRUE(calls.Has("writer start"));
    // The pointer is set by the factory, so this also proves that a writer was made. It must hold
    // before the records below are sent through it.
    ASSERT_NE(writer, nullptr);

    writer->Send(8005, COMMAND_RESULT_PROGRESS, 40);
    Idle();
    const std::vector<Spy::Seen> progress = spy.Take();
    const Spy::Seen* step = Find(progress, 203);
    ASSERT_NE(step, nullptr);
    // The writer's own 40 is not passed on as it is: the user interface gets the combined figure.
    EXPECT_EQ(step->step, 100) << "the combined progress of a DVD-VR recording";

    writer->Send(8006, COMMAND_RESULT_COMPLETED);
    Idle();
    const Lines done = Kinds(spy.Take());
    // Guards the two accesses below. The order matters too: the completion is reported before the
    // question.
    ASSERT_GE(done.size(), 2u);
    EXPECT_EQ(done[0].substr(0, 5), "1205:");
    EXPECT_EQ(done[1].substr(0, 5), "1206:") << "the question";
    EXPECT_EQ(Leaf(), 803);
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::DriveController);
    // Answers the question that state 803 waits for. Only then does the run report 204 and return
    // to the hub.
    facade->EndBurning();
    Idle();
    const Lines ended = Kinds(spy.Take());
    EXPECT_NE(std::find_if(ended.begin(), ended.end(),
                           [](const std::string& s) { return s.rfind("204:", 0) == 0; }),
              ended.end());
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrun);

    // The next run starts with a new project and without this recording's writer manager.
    EXPECT_TRUE(facade->GetControllerManager().GetVRWriterManager().HasWriter());
    facade->StartEasyrun();
    Idle();
    EXPECT_FALSE(facade->GetControllerManager().GetVRWriterManager().HasWriter());
}

TEST_F(EasyrunFlow, ACaptureErrorDuringTheRecordingReachesTheUserInterfaceAsItsOwnCode) {
    ASSERT_TRUE(settings->SetBurningMode(2));
    LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode();
    easyrun->StartFromCamcorder(false, true);
    Idle();
    FlowTest::CamcorderRecord scan(13);
    scan.SetTotalLength(600000);
    camcorder->Send(&scan);
    Idle();
    // The notifications and calls of the scan are dropped, so the checks below see only what the
    // error causes.
    spy.Take();
    calls.Clear();
    FlowTest::CamcorderRecord error(12);
    // The code changes on its way: the camcorder sends 411010 and the user interface is told
    // 411012. The writer is aborted as well, so the disc side doesn't go on without its source.
    error.SetError(static_cast<ERROR_CODE>(411010));
    camcorder->Send(&error);
    Idle();
    const std::vector<Spy::Seen> seen = spy.Take();
    const Spy::Seen* reported = Find(seen, 112);
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->kind, 4);
    EXPECT_EQ(reported->error, 411012);
    EXPECT_EQ(reported->command, 3);
    EXPECT_TRUE(calls.Has("writer abort"));
}

TEST_F(EasyrunFlow, TheStartsRefuseWhatCannotBeRecorded) {
    // An expected id of 107 is a refusal the user interface is told, with its error code. An id of
    // 500 is the event of an accepted start, which shows in the root's log and not in the spy, so
    // the two are looked up in different places.
    struct Case {
        const char* what;
        int32_t mode;
        uint32_t flags;
        bool mpegAutomatic;
        bool stills;
        // The limit lies between the rows: 495 stills start and 496 are refused. An empty card and
        // an unreadable one end in the same error, while with stills off the unreadable card does
        // no harm.
        int onCard;
        int expectedId;
        int expectedError;
    } cases[] = {
        {"a camcorder without MPEG", 2, 4, true, false, 0, 107, 120101},
        {"MPEG capture off", 2, 1, false, false, 0, 107, 120102},
        {"496 stills on the card", 1, 4, true, true, 496, 107, 120012},
        {"495 stills on the card", 1, 4, true, true, 495, 500, 0},
        {"no stills on the card", 1, 4, true, true, 0, 107, 120013},
        {"a card that cannot be read", 1, 4, true, true, -1, 107, 120013},
        {"stills off", 1, 4, true, false, -1, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->SetBurningMode(c.mode);
        camcorder->flags = c.flags;
        // The capture setting is shared by the process, so both branches set it and no case
        // inherits the choice of the one before.
        c.mpegAutomatic ? LDirectMpegCaptureSetting::UseMpegCaptureWhenAutomaticMode()
                        : LDirectMpegCaptureSetting::UseDvCaptureWhenAutomaticMode();
        settings->SetCreatingStillContents(c.stills);
        photos->onCard = c.onCard;
        const FlowTest::LogTail tail;
        easyrun->StartFromCamcorder(false, true);
        Idle();
        const std::vector<Spy::Seen> seen = spy.Take();
        if (c.expectedId == 107) {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.front().id, 107);
            EXPECT_EQ(seen.front().error, c.expectedError);
            EXPECT_EQ(seen.front().command, 1);
            // A refused start must not post its event as well, or it would be reported as refused
            // and run all the same.
            EXPECT_FALSE(Has(RootEvents(tail), "Event(500)"));
        } else {
            EXPECT_TRUE(Has(RootEvents(tail), "Event(500)"));
            EXPECT_EQ(Find(seen, 107), nullptr);
        }
        // Ends whatever the case has started, so that the next one begins from the same state. The
        // notices this causes are taken and dropped.
        facade->GetStateMachine().Post(109, 0);
        Idle();
        spy.Take();
    }
}

TEST_F(EasyrunFlow, AMediumCheckFailureIsReportedWithItsCode) {
    packages.drives.SetDrives({{E, true, FlowTest::Medium(M::MEDIA_TYPE_DVDROM), 5540}});
    settings->SetBurningMode(1);
    settings->SetCreatingStillContents(false);
    easyrun->StartFromCamcorder(false, false);
    Idle();
    const std::vector<Spy::Seen> seen = spy.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 1209);
    EXPECT_EQ(seen[0].command, 1);
    // The expected code is asked from the caches' own check and not written out here. This line
    // makes sure that the comparison below isn't satisfied by two zeros.
    EXPECT_NE(seen[0].error, 0);
    EXPECT_EQ(seen[0].error, facade->GetControllerManager().GetDvdInformationCaches().CheckMediumForWriting(
                                 false, false, 1));
}

TEST_F(EasyrunFlow, AnHdDataDiscIsBurntAcrossTwoDiscs) {
    // False is the normal answer for mode 3 and no failure; the mode is stored.
    EXPECT_FALSE(settings->SetBurningMode(3));
    easyrun->StartHdDataDisc(0, false);
    Idle();
    EXPECT_EQ(MainState(), StageCorvanne::kHdDataEasyrunBurning);
    EXPECT_EQ(Leaf(), 702);
    EXPECT_EQ(Kinds(spy.Take()), (Lines{"1100:0", "1101:1"}));
    // The observer is added before the burn begins, so no report of the creator can be missed.
    EXPECT_EQ(calls.Entries(), (Lines{"composer add observer", "composer burn structure plan true 1"}));

    LHdvDiscComposerBurnCommandResult record;
    record.SetResult(COMMAND_RESULT_PROGRESS);
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_CREATING_HTML);
    record.SetProgress(42);
    record.SetMediaIndex(1);
    record.SetMediaMax(2);
    record.SetTotalSize(9000000000ULL);
    composer->Send(record);
    Idle();
    std::vector<Spy::Seen> seen = spy.Take();
    ASSERT_EQ(Kinds(seen), (Lines{"1102:1"}));
    EXPECT_EQ(seen[0].details[0], 1);
    EXPECT_EQ(seen[0].details[1], 2);
    // The 64-bit size travels in two 32-bit details, the low half here and the high half in the
    // next one: 9000000000 = 2 * 4294967296 + 410065408, so detail 8 is 410065408 and detail 9 is
    // 2.
    EXPECT_EQ(seen[0].details[8], static_cast<int32_t>(9000000000ULL & 0xFFFFFFFF));
    EXPECT_EQ(seen[0].details[9], 2);
    EXPECT_EQ(seen[0].details[13], 42);

    // The record is used again with its other fields unchanged. The new status alone turns the
    // report from 1102 into 1105 and moves the stage to state 701, where it waits for the next
    // disc.
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
    composer->Send(record);
    Idle();
    EXPECT_EQ(Kinds(spy.Take()), (Lines{"1105:1"}));
    EXPECT_EQ(Leaf(), 701);
    calls.Clear();
    // Made after the waiting state was reached, so it holds the event of the answer alone.
    const FlowTest::LogTail answered;
    easyrun->HdDataDiscAnswer(0, true);
    Idle();
    EXPECT_TRUE(spy.Take().empty()) << "the answer is no news for the user interface";
    EXPECT_EQ(RootEvents(answered), (Lines{"Event(1104)"}));
    EXPECT_EQ(calls.Entries(), (Lines{"composer continue true"}));
    EXPECT_EQ(Leaf(), 702);

    // The status still says waiting for a disc, but a completed result takes precedence: the stage
    // ends with 1106 and 1107 and doesn't ask for a disc again.
    record.SetResult(COMMAND_RESULT_COMPLETED);
    composer->Send(record);
    Idle();
    EXPECT_EQ(Kinds(spy.Take()), (Lines{"1106:2", "1107:0"}));
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrun);
}

TEST_F(EasyrunFlow, TheDiscCountEstimateReturnsToTheWaitAndAnAbortThereEndsTheStage) {
    settings->SetBurningMode(3);
    const FlowTest::LogTail tail;
    // This call starts the estimate: it posts 1108, which enters the HD data stage in state 704,
    // and the creator is asked to estimate but not to burn.
    easyrun->EndHdDataDisc();
    Idle();
    EXPECT_EQ(RootEvents(tail), (Lines{"Event(1108)"}));
    EXPECT_EQ(MainState(), StageCorvanne::kHdDataEasyrunBurning);
    EXPECT_EQ(Leaf(), 704);
    EXPECT_EQ(calls.Entries(), (Lines{"composer add observer", "composer estimate structure 0"}));
    spy.Take();

    LHdvDiscComposerEstCommandResult estimate;
    estimate.SetResult(COMMAND_RESULT_COMPLETED);
    composer->Send(estimate);
    Idle();
    EXPECT_EQ(Kinds(spy.Take()), (Lines{"1109:0"}));
    EXPECT_EQ(Leaf(), 700) << "the estimate was not entered from the capture stage";

    // An abort in the waiting state reports 109 on the way and 1107 as the last notification, then
    // returns to the hub.
    easyrun->AbortAuthoring();
    Idle();
    const Lines seen = Kinds(spy.Take());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "1107:0");
    EXPECT_NE(
        std::find_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("109:", 0) == 0; }),
        seen.end());
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrun);
}

TEST_F(EasyrunFlow, ATimedAnalogCaptureAsksForItsMinutesAndNeedsItsWorkSpace) {
    settings->SetBurningMode(1);
    // Chosen to exceed the fixture's terabyte. Taken as bits per second it is 500000000 bytes a
    // second, so 600 minutes or 36000 seconds need 18 terabytes.
    analog->videoBitRate = 4000000000U;
    const FlowTest::LogTail tail;
    easyrun->StartFromAnalog(false, 600, true, false);
    Idle();
    const std::vector<Spy::Seen> seen = spy.Take();
    // An analog start posts 501, where a start from the camcorder posts 500.
    EXPECT_EQ(RootEvents(tail).front(), "Event(501)");
    EXPECT_TRUE(calls.Has("analog check reservation 600")) << "a length of 600 minutes";
    const Lines lines = tail.Lines("No enough capacity to burn DVD with analog capture.(");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bytes needed)"), std::string::npos);
    const Spy::Seen* refused = Find(seen, 107);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->error, 6);
    // The refusal uses the same id 107 as the camcorder starts, but command 4 tells that it
    // belongs to the analog capture.
    EXPECT_EQ(refused->command, 4);
}

TEST_F(EasyrunFlow, ATimedAnalogCaptureOnDvdVrRecordsStraightOntoTheDisc) {
    settings->SetBurningMode(2);
    easyrun->StartFromAnalog(false, 30, true, false);
    Idle();
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrunDvdVr);
    // There is no tape to scan, so the run goes straight to recording and skips the scanning state
    // 502.
    EXPECT_EQ(Leaf(), 504);
    EXPECT_TRUE(calls.Has("analog check reservation 30"));
    EXPECT_TRUE(calls.Has("analog record 30"));
    // The minutes asked for become milliseconds: 30 * 60000 = 1800000.
    EXPECT_EQ(facade->GetControllerManager().GetVRWriterManager().GetValue(), 1800000);
}

TEST_F(EasyrunFlow, TheSwitchToDvdVrWaitsForTheDriveRefresh) {
    // Outside mode 2 the switch isn't made. The request ends in the event 1207 alone.
    settings->SetBurningMode(1);
    const FlowTest::LogTail tail;
    easyrun->SwitchToDvdVr(false, true);
    Idle();
    EXPECT_EQ(RootEvents(tail), (Lines{"Event(1207)"}));

    settings->SetBurningMode(2);
    easyrun->SwitchToDvdVr(false, true);
    // The order of the two waits matters: the event is posted when the refresh ends, so waiting
    // for the state machine first could find it idle before there is anything to handle.
    facade->GetControllerManager().GetDriveControllerWrapper().WaitDriveInformationUpdate();
    Idle();
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrunDvdVr);
    EXPECT_EQ(Leaf(), 505) << "writing the files";
    const Lines seen = Kinds(spy.Take());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().substr(0, 4), "902:");
    // Aborts the file writing, so that the second half begins from the hub again.
    facade->GetStateMachine().Post(108, 0);
    facade->GetStateMachine().Post(109, 0);
    Idle();
    ASSERT_EQ(MainState(), StageCorvanne::kEasyrun);
    spy.Take();

    // A refresh that runs: the callback is dropped.
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    // Holds the refresh inside the enumeration. The first flag tells the test that it got there,
    // the second lets it go on.
    packages.drives.onEnumerate = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    DriveControllerWrapper& drives = facade->GetControllerManager().GetDriveControllerWrapper();
    // A refresh without a callback. The answer 0 confirms that it was started here and did not
    // meet one already running.
    ASSERT_EQ(drives.RequestDriveInformationUpdate(nullptr), 0);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Only from this point is the refresh certainly running, and the switch below has to meet
        // it running for its callback to be dropped.
        changed.wait(lock, [&] { return inside; });
    }
    easyrun->SwitchToDvdVr(false, true);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    drives.WaitDriveInformationUpdate();
    // The hook refers to local variables of this test, so it is removed once the refresh has ended
    // and before they go out of scope.
    packages.drives.onEnumerate = nullptr;
    Idle();
    EXPECT_TRUE(spy.Take().empty()) << "nothing posted";
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrun);
}

TEST_F(EasyrunFlow, EstimatesWithoutAWriterDriveCountNoWritingTime) {
    // Takes away both sources of a writer: the cached drives and, on the next line, the stored
    // index and letter.
    facade->GetControllerManager().GetDvdInformationCaches().Clear();
    LWritingSetting::SetDriveIndexTemporary(0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(easyrun->GetSourcesTotalSize(), 0u) << "no sources";
    EXPECT_EQ(easyrun->EstimateTime(), 0u);
    LVideoSourceList sources;
    sources.AddVideoSource(FlowTest::ScratchMovie("collected.mpg"));
    easyrun->AddSources(sources);
    const FlowTest::LogTail tail;
    uint32_t seconds = 0;
    // The variable lives outside the macro so that the value can still be checked after it.
    EXPECT_NO_THROW(seconds = easyrun->EstimateTime());
    EXPECT_EQ(tail.Lines("Estimation for writing : no writer drive").size(), 1u);
    // Only a bound is checked. The value is unsigned, so a negative or runaway figure would show
    // up as a huge number of seconds.
    EXPECT_LT(seconds, 100000u);
    easyrun->ClearSources();
    EXPECT_EQ(easyrun->EstimateTime(), 0u);
}

TEST_F(EasyrunFlow, ReleasingTheDrivesLeavesThemToNeitherEngine) {
    EXPECT_TRUE(easyrun->ReleaseDrives());
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::Released);
    // Takes the drive back from the released mode, which shows that a release isn't final.
    easyrun->SwitchToDvdDriveController();
    EXPECT_EQ(DriveMode(), DriveControllerWrapper::DriveController);
}

class RealComposerFlow : public EasyrunFlow {
protected:
    void SetUp() override {
        // Both flags are set before the base SetUp, because it reads them while it builds the
        // factories and the facade. Set afterwards, the real structure would not be used.
        packages.realStructure = true;
        realComposer = true;
        EasyrunFlow::SetUp();
    }
};

TEST_F(RealComposerFlow, TheRealCreatorEstimatesAnEmptyProjectAndFailsToBurnItWithoutADrive) {
    settings->SetBurningMode(3);
    easyrun->EndHdDataDisc();
    // The real creator reports from a thread of its own, so an idle state machine doesn't mean it
    // has finished. The test first waits for the report, then for the state machine to settle.
    ASSERT_TRUE(spy.WaitFor(1109));
    Idle();
    const Lines estimated = Kinds(spy.Take());
    EXPECT_NE(std::find(estimated.begin(), estimated.end(), "1109:0"), estimated.end());
    EXPECT_EQ(Leaf(), 700);

    easyrun->StartHdDataDisc(0, true);
    // 1107 is the last notification of a burn, so everything before it has been collected when the
    // wait ends.
    ASSERT_TRUE(spy.WaitFor(1107));
    Idle();
    const std::vector<Spy::Seen> burnt = spy.Take();
    // The burn ends with an error and not with 1106, and no progress is reported. The closing 1107
    // still comes, so the stage is left and the hub is reached as after a success.
    EXPECT_EQ(Kinds(burnt), (Lines{"1100:0", "1101:1", "107:4", "1107:0"})) << "no drive to write on";
    EXPECT_EQ(burnt[2].error, 10000);
    EXPECT_EQ(burnt[2].command, 1);
    EXPECT_EQ(MainState(), StageCorvanne::kEasyrun);
}

} // namespace

// The automatic dialogs show an error on the camcorder while their box is open and withdraw it after.
TEST_F(EasyrunFlow, AnErrorShownOnTheCamcorderIsWithdrawnToTheNormalStatus) {
    ASSERT_NE(packages.camLink, nullptr);
    // Whatever was sent to the camcorder during SetUp is dropped, so the list below shows just the
    // error and then the normal status, in that order.
    packages.camLink->sends.clear();
    EXPECT_EQ(easyrun->SendCamcorderError(), 0);
    EXPECT_EQ(easyrun->ClearErrorOnDevice(), 0);
    EXPECT_EQ(packages.camLink->sends, (std::vector<std::string>{"error 0", "status 0"}));
}
