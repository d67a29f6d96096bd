// The writer's jobs and manager: the step arithmetic, the engine's progress codes, and whole jobs on
// the engine's model back end over simulated drives with a stand-in generator.
#include "JobFixture.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILStructDvd.h"
#include "TestSupport/Utf16Bytes.h"
#include "Utility/LUnique.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace JobTests {
namespace {

namespace fs = std::filesystem;

// Fills the step records in step order, from the convert step on, and leaves the steps past the
// end of the list zeroed. The list must not hold more values than there are steps, since the index
// is not checked.
StepRecords Estimates(std::initializer_list<uint32_t> seconds) {
    StepRecords steps{};
    size_t i = 0;
    for (uint32_t s : seconds) {
        steps[i++].estimate = s;
    }
    return steps;
}

// Each weight is the step's share of the total in whole percent, rounded down, and the last step
// takes what rounding leaves over. In the third case the total is 1000, so 57 gives 5 and 103
// gives 10, and the missing 1 makes the last weight 11.
TEST(Steps, WeightsAddUpToOneHundred) {
    const struct {
        StepRecords steps;
        std::array<uint32_t, kStepCount> weights;
    } cases[] = {
        // An image job whose convert estimate is 0: the menus alone weigh 100 x 100 / total.
        {Estimates({0, 0, 0, 100, 200, 0, 0}), {0, 0, 0, 33, 66, 0, 1}},
        {Estimates({0, 0, 0, 100, 0, 0, 0}), {0, 0, 0, 100, 0, 0, 0}},
        {Estimates({300, 30, 57, 100, 0, 410, 103}), {30, 3, 5, 10, 0, 41, 11}},
        {Estimates({1, 1, 1, 100, 1, 1, 1}), {0, 0, 0, 94, 0, 0, 6}},
    };
    for (const auto& c : cases) {
        const auto weights = StepWeights(c.steps);
        EXPECT_EQ(weights, c.weights);
        uint32_t sum = 0;
        for (uint32_t w : weights) {
            sum += w;
        }
        // Without the remainder in the last step a finished job would stop short of 100 percent:
        // the fourth case has a total of 106, and its shares alone add up to 94.
        EXPECT_EQ(sum, 100u);
    }
}

// The estimates add up to 1000 seconds, so convert, menus and image weigh 30, 10 and 60. With
// convert done and menus at half, progress is 30 + 5, and 50 + 600 seconds remain.
TEST(Steps, ProgressAndRemainingTime) {
    StepRecords steps = Estimates({300, 0, 0, 100, 600, 0, 0});
    const auto weights = StepWeights(steps);
    EXPECT_EQ(TotalProgress(steps, weights), 0u);
    EXPECT_EQ(RemainingSeconds(steps), 1000u);
    steps[kStepConvert].progress = 100;
    steps[kStepMenus].progress = 50;
    EXPECT_EQ(TotalProgress(steps, weights), 30u + 5u);
    EXPECT_EQ(RemainingSeconds(steps), 650u);
    steps[kStepMenus].progress = 100;
    steps[kStepImage].progress = 95; // 30 s left: still reported as 60
    EXPECT_EQ(RemainingSeconds(steps), 60u);
    // Even with nothing left the remaining time does not fall below 60 seconds.
    steps[kStepImage].progress = 100;
    EXPECT_EQ(RemainingSeconds(steps), 60u);
}

// The engine's progress codes through the disc job's notifier.
class Codes : public testing::Test {
protected:
    // The abort event starts cleared, so Notify answers false until a test raises it. Six equal
    // estimates of 100 and a zero image step give weights of 16, with 20 for the last step.
    void SetUp() override {
        abort.SetEventInActive();
        observable.addObserver(&recorder);
        notifier.SetStepEstimates(Estimates({100, 100, 100, 100, 0, 100, 100}));
    }
    void TearDown() override { observable.removeObserver(&recorder); }
    // Returns the command ids in order of arrival and empties the recorder, so each call sees only
    // what was reported since the one before. A test that needs whole records has to read the
    // recorder before calling this.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (const auto& r : recorder.Results()) {
            ids.push_back(r.GetCommandId());
        }
        recorder.Clear();
        return ids;
    }

    // The order of these members matters: the notifier is built on references to the observable
    // and the abort event, and the code translator on the notifier, so each must be declared after
    // what it refers to.
    DiscScribeObservable observable;
    LSignalEvent abort;
    JobNotifier notifier{observable, abort};
    DefaultProgressNotifier codes{notifier};
    Recorder recorder;
};

// Notify returns true to cancel the engine and false to let it go on. The test walks through
// writing, an abort during writing, and then finalizing, where the same abort event no longer has
// an effect.
TEST_F(Codes, WritingStartsOnceAndFinalizingIsNeverCancelled) {
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 0));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{8004, 8002})); // menus finished, writing started
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 30));
    EXPECT_FALSE(codes.Notify(0, 40)); // the last code again
    // A step stays at 99 while it only reports progress; 100 is kept for the moment the step is
    // finished, which the start of a later step brings about.
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 100)); // capped at 99 and sent
    const auto results = recorder.Results();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) {
        EXPECT_EQ(r.GetCommandId(), 8004);
        EXPECT_EQ(r.GetStatus(), 17);
        EXPECT_EQ(r.GetResult(), COMMAND_RESULT_PROGRESS);
    }
    EXPECT_EQ(notifier.StepAt(kStepWriting).progress, 99u);
    recorder.Clear();

    abort.SetEventActive();
    EXPECT_TRUE(codes.Notify(LAS_STEP_WRITE_FILES, 50)); // writing is cancelled
    // Neither cancelled call sends a report, which is why the list of ids below holds only the
    // start of finalizing.
    EXPECT_TRUE(codes.Notify(LAS_STEP_PLAN_PROJECT, 50));
    EXPECT_FALSE(codes.Notify(LAS_STEP_FLUSH_BUFFERS, 0));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{8004})); // finalizing started
    EXPECT_FALSE(codes.Notify(LAS_STEP_FLUSH_BUFFERS, 50));
    // The abort event is still set here, and the write code that was cancelled above is now let
    // through, because finalizing has begun. The two calls leave a single report, with the
    // finalizing status.
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 50)); // once finalizing, nothing cancels
    const auto last = recorder.Results();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].GetStatus(), 18);
}

// Slide shows may come after menus have begun, so the steps do not have to finish in order. The
// first start of menus closes the slide shows at 100, and a later slide-show code opens that step
// again and brings it back to 20.
TEST_F(Codes, FormattingSlideShowsAndMenus) {
    EXPECT_FALSE(codes.Notify(LAS_STEP_ERASE_DISC, 0));   // nothing at 0
    EXPECT_FALSE(codes.Notify(LAS_STEP_ERASE_DISC, 50));  // format progress
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_MENUS, 0));  // slide shows finished (none came), menus started
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_MENUS, 250)); // menu progress, capped
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_SLIDESHOWS, 0));  // slide shows started: nothing sent
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_SLIDESHOWS, 20)); // slide-show progress
    EXPECT_EQ(Ids(), (std::vector<int32_t>{8005, 8004, 8004, 8004}));
    EXPECT_EQ(notifier.StepAt(kStepMenus).progress, 99u);
    EXPECT_EQ(notifier.StepAt(kStepSlideShows).progress, 20u);
    // Slide shows stand at 20 and menus at 99, so both are still open; each gets its own finished
    // report before the one that says writing has started.
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 0)); // both finished once writing starts
    EXPECT_EQ(Ids(), (std::vector<int32_t>{8004, 8004, 8002}));
    EXPECT_EQ(notifier.StepAt(kStepSlideShows).progress, 100u);
    EXPECT_EQ(notifier.StepAt(kStepMenus).progress, 100u);
    const LDiscScribeCommandResult now = notifier.Result();
    // Format, slide shows and menus weigh 16 each, so half of the format gives 8 and the two
    // finished steps give 16 apiece, 40 in all.
    EXPECT_EQ(now.GetProgress(), 8u + 16u + 16u); // format 50 %, slide shows and menus done
}

// A start tick of 0 marks a step that never started. Plain subtraction would turn the first record
// into 3156 seconds. For the second, 4500 - 1000 = 3500 milliseconds, which is cut down to 3 whole
// seconds.
TEST(Steps, AStepThatNeverStartedTookNoTime) {
    StepRecord never{};
    never.lastTick = 3'156'000; // a report without a start (the slide shows finish when none came)
    EXPECT_EQ(StepSeconds(never), 0u);
    StepRecord ran{};
    ran.startTick = 1'000;
    ran.lastTick = 4'500;
    EXPECT_EQ(StepSeconds(ran), 3u);
}

TEST_F(Codes, EveryReportNamesItsStepAndThatStepsOwnPercent) {
    // Before the first report there is no current step, and -1 stands for that, since 0 is already
    // a real step.
    EXPECT_EQ(notifier.Result().GetStep(), -1);
    LGenerationResult conversion;
    conversion.SetResult(COMMAND_RESULT_PROGRESS);
    conversion.SetStage(3);
    // The two percentages differ on purpose: the report must carry the stage's 40 as the step
    // percent, not the overall 12. The stage number 3 becomes the status.
    conversion.SetProgress(12);
    conversion.SetStageProgress(40);
    notifier.GenerationProgress(conversion);
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_MENUS, 0));
    EXPECT_FALSE(codes.Notify(LAS_STEP_BUILD_MENUS, 25));
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 0));
    EXPECT_FALSE(codes.Notify(LAS_STEP_WRITE_FILES, 30));
    std::vector<std::array<int32_t, 3>> seen;
    for (const auto& r : recorder.Results()) {
        seen.push_back({r.GetStatus(), r.GetStep(), r.GetStepProgress()});
    }
    // Each row is status, step and step percent. The start of menus reports the slide shows as
    // finished, and the start of writing first closes the menus at 100 and then reports writing at
    // 0, so a finished report names the step that ended and not the one that begins.
    const std::vector<std::array<int32_t, 3>> expected = {{3, kStepConvert, 40}, {17, kStepSlideShows, 100},
                                                          {17, kStepMenus, 25},  {17, kStepMenus, 100},
                                                          {17, kStepWriting, 0}, {17, kStepWriting, 30}};
    EXPECT_EQ(seen, expected);
}

// A true answer tells the engine to stop, so a callback that arrives without its relay ends the
// work instead of letting it run with nobody to report to.
TEST(Relay, WithoutARelayTheEngineIsCancelled) {
    EXPECT_TRUE(ProgressRelay::Progress(0.5, nullptr, LAS_STEP_WRITE_FILES));
}

TEST(Names, MediaTypes) {
    EXPECT_STREQ(reinterpret_cast<const char*>(MediaTypeName(6)), reinterpret_cast<const char*>(u"DVD-R for Authoring"));
    EXPECT_EQ(std::u16string(MediaTypeName(0)), u"CD-R");
    // Both a gap among the known values, such as 1, and a value past the last one, such as 13,
    // give the same fallback text.
    EXPECT_EQ(std::u16string(MediaTypeName(1)), u"UNKNOWN_MEDIA");
    EXPECT_EQ(std::u16string(MediaTypeName(9)), u"DVD+RW");
    EXPECT_EQ(std::u16string(MediaTypeName(12)), u"NOTPRESENT");
    EXPECT_EQ(std::u16string(MediaTypeName(13)), u"UNKNOWN_MEDIA");
}

TEST_F(ManagerTest, AnImageJobEndsWithTheImageFinished) {
    g_script.estimate = 20;
    manager->BuildDvdImage(50ull * 1024 * 1024, 6000000, false);
    const LDiscScribeCommandResult last = Final();
    EXPECT_EQ(last.GetCommandId(), 8006);
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(last.GetError(), 0);
    EXPECT_EQ(last.GetStatus(), 11);
    // The 60-second floor on the remaining time holds for the last report too.
    EXPECT_GE(last.GetRemainingTime(), 60);

    const auto results = recorder.Results();
    // The reports are searched for the two that matter, since how many progress reports come
    // between them is not fixed; a failed result is not allowed anywhere on the way.
    bool generation = false, imageStarted = false;
    for (const auto& r : results) {
        generation |= r.GetCommandId() == 8010 && r.GetStatus() == 3;
        imageStarted |= r.GetCommandId() == 8004 && r.GetStatus() == 11 && r.GetResult() == COMMAND_RESULT_STARTED;
        EXPECT_NE(r.GetResult(), COMMAND_RESULT_FAILED);
    }
    EXPECT_TRUE(generation);
    EXPECT_TRUE(imageStarted);
    // The generator is asked for its estimate first and then run with the bit rate given to the
    // job. A third argument of false leads to the burn calls, while the burn test further down
    // passes true and gets the fit calls.
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"estimate burn", "burn 6000000"}));
    EXPECT_EQ(g_script.created, 1);
    EXPECT_EQ(g_script.released, 1);
    const fs::path image(Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()));
    EXPECT_FALSE(fs::is_empty(image));
}

// An earlier image folder stays through a build that fails, and gives way whole to one that ends:
// nothing of it is left inside the new one, and no staging folder beside it.
TEST_F(ManagerTest, AnEarlierImageFolderStaysUntilTheNewOneIsWhole) {
    const fs::path image(Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text()));
    const fs::path volume = image / "DVDVolume";
    fs::create_directories(volume / "VIDEO_TS");
    std::ofstream(volume / "VIDEO_TS" / "EARLIER.VOB") << "the earlier disc";
    std::ofstream(volume / "EARLIER.TXT") << "a file of the earlier disc's DVD-ROM part";
    // The failing build has to come first: it must find the earlier files and leave them, and the
    // build that succeeds then replaces those same files. In the other order there would be
    // nothing left to keep.
    for (const bool fails : {true, false}) {
        g_script = GeneratorScript{};
        recorder.Clear();
        if (fails) {
            Hooks::InjectError("AS_Project_BuildToFolder", AS_ERR_WRITE_FAILED, 1);
        }
        manager->BuildDvdImage(50ull * 1024 * 1024, 6000000, false);
        const LDiscScribeCommandResult last = Final();
        Hooks::ClearInjectedErrors();
        EXPECT_EQ(last.GetResult(), fails ? COMMAND_RESULT_FAILED : COMMAND_RESULT_COMPLETED);
        // The expected existence is the flag itself: both earlier files are there after the failed
        // build and gone after the completed one.
        EXPECT_EQ(fs::exists(volume / "VIDEO_TS" / "EARLIER.VOB"), fails) << fails;
        EXPECT_EQ(fs::exists(volume / "EARLIER.TXT"), fails) << fails;
        EXPECT_TRUE(fs::is_directory(volume)) << fails;
        // This runs after both passes, so a staging folder must be cleared away when the build
        // fails as well as when it completes.
        for (const auto& entry : fs::directory_iterator(image)) {
            EXPECT_EQ(entry.path().filename().string().find("partial"), std::string::npos)
                << entry.path() << " left beside the image";
        }
    }
    EXPECT_FALSE(fs::is_empty(volume));
}

// Every case runs on the same manager, so the table also shows that a failed job leaves it able to
// start the next one. Each row gives the arrangement, the call, the expected error code and the
// number of failed files.
TEST_F(ManagerTest, JobsThatFail) {
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    Hooks::SetDevices({Writer(u"E:", disc)});
    LWritingSetting::SetDriveIndexTemporary(0, 4);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void(DiscScribeManager&)> start;
        int32_t code;
        unsigned failedFiles;
    };
    const Case cases[] = {
        {"a burn job with project size 0", [] {},
         [](DiscScribeManager& m) { m.Burn(0, 6000000, false, u"DVDVolume", false); }, 1, 0},
        {"a generator that fails", [] { g_script.end = GeneratorScript::Fail; },
         [](DiscScribeManager& m) { m.BuildDvdImage(1000, 6000000, true); }, 310000, 1},
        {"no generator", [] {
             // A factory that returns null makes the job fail with error 1 and no failed files,
             // the same outcome as a project size of 0.
             SetGeneratorFactory([](ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&,
                                    std::shared_ptr<ILAsProjectSession>) -> ILAsLayoutBuilderManager* { return nullptr; });
         },
         [](DiscScribeManager& m) { m.BuildDvdImage(1000, 6000000, false); }, 1, 0},
        {"the image folder cannot be built", [] { Hooks::InjectError("AS_Project_BuildToFolder", AS_ERR_WRITE_FAILED, 1); },
         [](DiscScribeManager& m) { m.BuildDvdImage(1000, 6000000, false); }, kErrorImageFolder, 0},
        {"a disc that does not take the project",
         [] {
             Hooks::InjectError("AS_Project_EstimateSize", AS_ERR_WRITE_FAILED, 1);
         },
         [](DiscScribeManager& m) { m.Burn(1000, 6000000, false, u"DVDVolume", false); }, kErrorGeneral, 0},
    };
    for (const Case& c : cases) {
        g_script = GeneratorScript{};
        // The row without a generator replaces the factory, so it is put back before each row's
        // own arrangement runs.
        SetGeneratorFactory(&StandInGenerator::Make);
        c.arrange();
        recorder.Clear();
        c.start(*manager);
        const LDiscScribeCommandResult last = Final();
        EXPECT_EQ(last.GetResult(), COMMAND_RESULT_FAILED) << c.what;
        EXPECT_EQ(last.GetError(), c.code) << c.what;
        EXPECT_EQ(last.GetFailedFiles().GetCount(), c.failedFiles) << c.what;
        // The counts are compared with each other and not with 1, because a job may fail before it
        // gets a generator, and then both are 0. Whatever was created must have been released by
        // the time the job is idle.
        EXPECT_EQ(g_script.created, g_script.released) << c.what;
        Hooks::ClearInjectedErrors();
    }
}

TEST_F(ManagerTest, ABurnJobWritesTheDiscAndEndsFinished) {
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    Hooks::SetDevices({Writer(u"E:", disc)});
    LWritingSetting::SetDriveIndexTemporary(0, 4);
    ASSERT_EQ(manager->UpdateDriveList(), 1u);
    LDriveInformationList drives;
    manager->GetDriveList(drives);
    EXPECT_EQ(drives.GetListCount(), 1u);
    EXPECT_EQ(manager->GetDriveCount(), 1u);
    EXPECT_GE(manager->GetMaxWriteSpeed(), kDvdSpeedFactor1);

    manager->Burn(1000, 6000000, true, u"DVDVolume", true);
    const LDiscScribeCommandResult last = Final();
    EXPECT_EQ(last.GetCommandId(), 8006);
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED);
    // The final report carries status 18, that of finalizing, where an image job ends with 11.
    EXPECT_EQ(last.GetStatus(), 18);
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"estimate fit", "fit 6000000"}));
    int writingStarted = 0;
    for (const auto& r : recorder.Results()) {
        writingStarted += r.GetCommandId() == 8002 ? 1 : 0;
    }
    EXPECT_LE(writingStarted, 1); // the engine's last reports may come after the build has returned
    EXPECT_FALSE(fs::is_empty(disc)); // the simulated drive's volume holds the disc
}

// The disc's volume is named after the disc title, not the name the burn was given.
TEST_F(ManagerTest, ABurnedDiscsVolumeIsItsTitle) {
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    Hooks::SetDevices({Writer(u"E:", disc)});
    LWritingSetting::SetDriveIndexTemporary(0, 4);
    ASSERT_EQ(manager->UpdateDriveList(), 1u);
    structure->GetStructDvd()->SetDiscTitle(u"Summer in Rome");
    manager->Burn(1000, 6000000, false, u"Reelcraft", false);
    // The burn runs on after Burn returns, so the manifest may be read only once Final has waited
    // for the job. The title reaches the volume name in capitals with underscores for spaces.
    EXPECT_EQ(Final().GetResult(), COMMAND_RESULT_COMPLETED);
    std::ifstream manifest(disc + "/manifest.xml", std::ios::binary);
    std::stringstream text;
    text << manifest.rdbuf();
    EXPECT_NE(text.str().find("volume=\"SUMMER_IN_ROME\""), std::string::npos) << text.str();
}

// With the switch on, a burn must complete normally, leave the drive's volume empty, put its
// output in the work folder and say so in the log.
TEST_F(ManagerTest, TheBuildToFolderSwitchWritesNoDisc) {
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    Hooks::SetDevices({Writer(u"E:", disc)});
    LWritingSetting::SetDriveIndexTemporary(0, 4);
    LRegistry general(u"Kovo Corporation\\Reelcraft 2\\2.4\\General");
    // The switch has to be stored before the burn starts. The fixture's TearDown does not reset
    // it, so it is written back to 0 as soon as the job has ended; otherwise later burns would
    // write no disc either.
    ASSERT_TRUE(general.Save(u"BuildToFolder", 1ul));
    manager->Burn(1000, 6000000, false, u"DVDVolume", false);
    const LDiscScribeCommandResult last = Final();
    ASSERT_TRUE(general.Save(u"BuildToFolder", 0ul));
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_TRUE(fs::is_empty(disc));
    const fs::path work(Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text()));
    EXPECT_FALSE(fs::is_empty(work));
    std::ifstream log(Os::Utf16ToUtf8(GetLogFilePath().Text()), std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    // The log holds UTF-16 little-endian text, so its bytes are converted to UTF-8 before the
    // search.
    const std::string narrow = Os::Utf16ToUtf8(TestSupport::FromUtf16Le(text.str()));
    EXPECT_NE(narrow.find("no disc was written"), std::string::npos);
}

TEST_F(ManagerTest, AnAbortStopsTheGenerationAndTheJobEndsAborted) {
    g_script.end = GeneratorScript::WaitForAbort;
    manager->BuildDvdImage(1000, 6000000, false);
    // Waits up to 5 seconds (500 rounds of 10 ms) for the second recorded call, which means the
    // estimate is over and the generation itself has begun. An abort raised before the job starts
    // would be dropped, as the end of this test shows.
    for (int i = 0; i < 500; ++i) {
        {
            // The job's thread adds to the calls while this loop reads them, so the size is read
            // under the script's mutex.
            std::lock_guard hold(g_scriptMutex);
            if (g_script.calls.size() == 2) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    manager->Abort();
    const LDiscScribeCommandResult last = Final();
    EXPECT_EQ(last.GetCommandId(), 8008);
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_EQ(g_script.calls.back(), "abort");
    EXPECT_EQ(g_script.released, 1);
    // A stale abort does not stop the next job.
    recorder.Clear();
    g_script = GeneratorScript{};
    // No job runs at this point, so the abort has nothing to stop, and the job started next must
    // run to its end.
    manager->Abort();
    manager->BuildDvdImage(1000, 6000000, false);
    EXPECT_EQ(Final().GetResult(), COMMAND_RESULT_COMPLETED);
}

// Goes from no drive list, through an update that finds no devices, to one working drive. The
// results are read without waiting for a job, so each of these failures must have been reported by
// the time its call returns.
TEST_F(ManagerTest, DriveOperationFailures) {
    // An empty drive list: eject reports 330001.
    manager->Eject();
    auto results = recorder.Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].GetCommandId(), 8009);
    EXPECT_EQ(results[0].GetStatus(), 19);
    EXPECT_EQ(results[0].GetError(), kErrorNoEngine);
    // With no drive known the speed falls back to the single DVD speed instead of 0.
    EXPECT_EQ(manager->GetMaxWriteSpeed(), kDvdSpeedFactor1);
    LDriveInformationList drives;
    manager->GetDriveList(drives);
    EXPECT_EQ(drives.GetListCount(), 0u);

    // No devices: the update reports 330002 and finds none; a burn reports it too.
    recorder.Clear();
    EXPECT_EQ(manager->UpdateDriveList(), 0u);
    manager->Burn(1000, 6000000, false, u"DVDVolume", false);
    results = recorder.Results();
    // One report comes from the update and one from the burn.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GetError(), kErrorNoDevices);
    EXPECT_EQ(results[1].GetError(), kErrorNoDevices);
    EXPECT_EQ(results[1].GetResult(), COMMAND_RESULT_FAILED);

    // A drive that ejects.
    const std::string disc = TestSupport::MakeScratchFolder("disc");
    Hooks::SetDevices({Writer(u"E:", disc)});
    LWritingSetting::SetDriveIndexTemporary(0, 4);
    // The list has to be refreshed after the device is added, because Eject works on the manager's
    // list, which the update before left empty.
    ASSERT_EQ(manager->UpdateDriveList(), 1u);
    recorder.Clear();
    manager->Eject();
    // The error is injected between the two ejects, so the first completes and only the second
    // fails.
    Hooks::InjectError("AS_Device_EjectMedia", AS_ERR_BUSY, 1);
    manager->Eject();
    results = recorder.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].GetResult(), COMMAND_RESULT_COMPLETED) << results[0].GetError();
    EXPECT_EQ(results[1].GetError(), kErrorEjectFailed);
    manager->WaitThradGurdFunctionsFinished();
}

} // namespace
} // namespace JobTests
