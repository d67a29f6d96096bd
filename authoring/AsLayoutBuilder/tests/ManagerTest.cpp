// The generator manager over scripted stages: modes, estimates, the fixed stage order, aborts,
// failure codes, the timing report and project preparation.
#include "AsLayoutBuilderManager.h"
#include "ConvertStageFakes.h"
#include "ConvertThread.h"
#include "CopyOriginalStillsObserver.h"
#include "LayoutTestSupport.h"

#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "EffectKeeper/ILEffectKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

using StageCalls = std::vector<std::string>;

// Lets the tables hold error codes as plain numbers, including ones that are only compared as
// integers.
ERROR_CODE Code(int code) {
    return static_cast<ERROR_CODE>(code);
}

// Runs the real manager over scripted stages. The script and the recorder belong to the fixture
// and outlive each manager, so a test can release one manager, read what it left behind and go on
// with a new one.
class ManagerTest : public testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        Hooks::SetBackendName("model");
        Hooks::ClearRecordedCalls();
        Hooks::SetCallRecording(true);
        session = ILAsProjectSession::CreateAsProjectSession();
        ASSERT_TRUE(session);
        effects = CreateEffectKeeper(*structure.manager);
    }
    void TearDown() override {
        // The manager goes first because it was built over the structure, the effect keeper, the
        // session and the script, and its thread may still be using them.
        ReleaseManager();
        effects->Release();
        session.reset();
        Hooks::ClearInjectedErrors();
        Hooks::SetCallRecording(false);
        Hooks::SetBackendName(nullptr);
    }
    ILAsLayoutBuilderManager& Manager() {
        // Made on first use and again after ReleaseManager, each time with the same recorder
        // attached. A test can therefore keep calling Manager() without caring whether one exists.
        if (manager == nullptr) {
            manager = new AsLayoutBuilderManager(*structure.manager, *GetAssetItemManager(), *effects, session,
                                                 FakeStages(script));
            manager->AddObserver(&recorder);
        }
        return *manager;
    }
    // Waits for the running thread's end and destroys the manager.
    void ReleaseManager() {
        // Does nothing when there is no manager, so TearDown can call it after a test that has
        // already done so.
        if (manager != nullptr) {
            // The observable goes with the manager; the recorder outlives it.
            manager->Release();
            manager = nullptr;
        }
    }
    // `units` media units in one cut of one title.
    void AddUnits(unsigned units) {
        // Zero units add no title at all. Otherwise each call adds a title of its own, so units
        // from several calls add up.
        if (units == 0) {
            return;
        }
        ILStructCut& cut = Structure::AddCut(structure.NewTitle(), Movie(u"/media/unit.mpg", 0, 1000), nullptr);
        // Starts at 1 because AddCut has already put the first unit into the cut.
        for (unsigned i = 1; i < units; ++i) {
            cut.AddMediaUnitFromMedia(Movie(u"/media/unit.mpg", 0, 1000), nullptr);
        }
    }
    // Polls a copy of the recorded calls every millisecond and returns only when the stage is
    // among them. Use it only for a stage that the started run is sure to reach.
    void WaitUntilCalled(const char* stage) {
        for (StageCalls calls = script.Calls(); std::count(calls.begin(), calls.end(), stage) == 0;
             calls = script.Calls()) {
            QelThread::sleep(1);
        }
    }
    // The suite log's text written since `from` (a length taken before).
    static std::string LogSince(size_t from) {
        // The length check keeps substr from throwing when the log is shorter than `from`; the
        // result is then empty.
        const std::string log = SuiteLog();
        return from < log.size() ? log.substr(from) : std::string();
    }

    // Declared first and so destroyed last, after everything else in the fixture that was built
    // over its manager.
    Structure structure;
    ILEffectKeeper* effects = nullptr;
    std::shared_ptr<ILAsProjectSession> session;
    StageScript script;
    ResultRecorder recorder;
    ILAsLayoutBuilderManager* manager = nullptr;
};

} // namespace

TEST_F(ManagerTest, EachKindRunsItsModeAndStagesInTheFixedOrder) {
    struct Case {
        const char* name;
        unsigned units;
        // The four create functions share one signature, so a member pointer lets one loop drive
        // them all.
        void (ILAsLayoutBuilderManager::*create)(int32_t);
        int mode;
        StageCalls stages;
    };
    // Audio appears twice: the "early" entry is its start beside the music, the later one is its
    // own stage. Both burn kinds share this list.
    const StageCalls burn{
        "log opened", "audio timeline early", "bgm",        "audio timeline", "contents", "stills",
        "menus",      "project burning",      "log written"};
    // The mode decides the stages: 6001 runs the audio-only variant, 6002 and 6003 the audio
    // timeline, and only 6003 has stills and the burning form of the project. Quick preview moves
    // from 6001 to 6002 between 97 and 98 units.
    const Case cases[] = {
        {"burn", 1, &ILAsLayoutBuilderManager::CreateDvdBurnProject, 6003, burn},
        {"fit to disc", 1, &ILAsLayoutBuilderManager::CreateSnugfitDvdBurnProject, 6003, burn},
        {"elaborate",
         1,
         &ILAsLayoutBuilderManager::CreateElaboratePreviewProject,
         6001,
         {"log opened", "audio only early", "bgm", "audio only", "contents", "menus", "project",
          "log written"}},
        {"quick, small",
         97,
         &ILAsLayoutBuilderManager::CreateQuickPreviewProject,
         6001,
         {"log opened", "audio only early", "bgm", "audio only", "contents", "menus", "project",
          "log written"}},
        {"quick, large",
         98,
         &ILAsLayoutBuilderManager::CreateQuickPreviewProject,
         6002,
         {"log opened", "audio timeline early", "bgm", "audio timeline", "contents", "menus", "project",
          "log written"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        structure.manager->ClearStructure();
        // One still list beside the units: 97 + 2 stays below 100, 98 + 2 reaches it.
        while (structure.manager->GetStillListCount() > 1) {
            structure.manager->DeleteStillList(0);
        }
        // Together with the loop above this leaves exactly one still list, whatever ClearStructure
        // kept. The count matters because still lists add to the size that quick preview compares
        // with its limit.
        if (structure.manager->GetStillListCount() == 0) {
            structure.manager->MakeStillList();
        }
        AddUnits(c.units);
        // The list is cleared directly, which is fine here because the previous pass released its
        // manager and no thread is running.
        script.calls.clear();
        recorder.Clear();
        // The log is shared by the whole suite and only the text after this length belongs to this
        // run.
        const size_t logStart = SuiteLog().size();

        (Manager().*c.create)(4800000);
        ASSERT_TRUE(recorder.WaitForFinals());
        // The final result can arrive while the thread is still finishing. Releasing waits for the
        // thread's end, so the calls and the log are complete when they are read below.
        ReleaseManager();

        EXPECT_EQ(script.Calls(), c.stages);
        const std::vector<LGenerationResult> results = recorder.Results();
        ASSERT_GE(results.size(), 2u);
        // The run's first record carries the mode as its command id. Its last is the completion at
        // 100 percent, and that is the only final one.
        EXPECT_EQ(results.front().GetResult(), COMMAND_RESULT_STARTED);
        EXPECT_EQ(static_cast<int>(results.front().GetCommandId()), c.mode);
        EXPECT_EQ(results.back().GetResult(), COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(results.back().GetProgress(), 100u);
        EXPECT_EQ(recorder.Finals().size(), 1u);
        const std::string log = LogSince(logStart);
        // Both sides are booleans: the line must be there for the burning mode and must be missing
        // for the others.
        EXPECT_EQ(log.find("start copy stills") != std::string::npos, c.mode == 6003) << log;
        EXPECT_NE(log.find("ConvertThread succeeded."), std::string::npos);
        EXPECT_NE(log.find("ConvertThread::run - finished."), std::string::npos);
        if (c.mode != 6003) {
            // A preview has no stills stage, but the report keeps its row with zero for the
            // estimate, the measured time and the difference.
            EXPECT_NE(log.find("Still |        0        0        0"), std::string::npos) << log;
        }
    }
}

TEST_F(ManagerTest, EstimatesFollowTheTableAndUseTheDefaultBitRate) {
    AddUnits(1);
    // music 1/2, audio 20/10, contents 300 burn / 400 fit / 30 quick, stills 300, menus 4000, project 50000.
    EXPECT_EQ(Manager().EstimateDvdBurnTime(), 1u + 20 + 300 + 0 + 4000 + 50000);
    EXPECT_EQ(script.lastBitrate, 4000000);
    // Switching the copying of originals on adds the 300 seconds of the stills stage to both burn
    // estimates and to nothing else.
    script.copyOriginals = true;
    EXPECT_EQ(Manager().EstimateDvdBurnTime(), 1u + 20 + 300 + 300 + 4000 + 50000);
    EXPECT_EQ(Manager().EstimateSnugfitDvdBurnTime(5000000), 1u + 20 + 400 + 300 + 4000 + 50000);
    EXPECT_EQ(script.lastBitrate, 5000000);
    // Previews copy no originals.
    EXPECT_EQ(Manager().EstimateElaboratePreviewTime(), 1u + 20 + 300 + 0 + 4000 + 50000);
    EXPECT_EQ(script.lastBitrate, 4000000);
    // A small quick preview takes the short values and has no menus: 2 + 10 + 30 + 50000 = 50042.
    EXPECT_EQ(Manager().EstimateQuickPreviewTime(), 2u + 10 + 30 + 0 + 0 + 50000);
    EXPECT_EQ(script.lastBitrate, 4000000);
    // With the unit from the start of the test this makes 100, so quick preview changes to the
    // longer audio and contents times, 20 and 300.
    AddUnits(99);
    EXPECT_EQ(Manager().EstimateQuickPreviewTime(), 2u + 20 + 300 + 0 + 0 + 50000);
}

TEST_F(ManagerTest, BurnMarginsAddOneGigabyteWithTheCarry) {
    // 4294967295 is the largest 32-bit value, so adding 1000000000 has to carry into the upper
    // half of a 64-bit number. The first argument varies between the calls and has no influence on
    // the result.
    EXPECT_EQ(Manager().AddBurnMargin(0, 4294967295ull), 5294967295ull);
    EXPECT_EQ(Manager().AddSnugfitBurnMargin(77, 4294967295ull), 5294967295ull);
    EXPECT_EQ(Manager().AddBurnMargin(123, 0), 1000000000ull);
}

TEST_F(ManagerTest, FailuresBecomeTheirCodes) {
    struct Case {
        const char* name;
        // Runs inside the contents stage on the conversion thread and either throws or records an
        // error on the notifier.
        std::function<void(StageScript&)> video;
        LCommandResultId kind;
        int error;
        bool menusRun;
    };
    // A thrown error supplies its own code only when none was set before, except for the retry
    // error, which replaces it. Exceptions of unknown type end up as 310000, like a project error.
    // An exception stops the run before the menus, while an error that is merely recorded lets
    // them run.
    const Case cases[] = {
        {"conversion failed", [](StageScript&) { throw ConversionFailedException("x"); }, COMMAND_RESULT_FAILED, 10006,
         false},
        {"conversion failed keeps an earlier code",
         [](StageScript& s) {
             // Set before the throw, so 310001 is what gets sent and not the 10006 of a failed
             // conversion.
             s.notifier->SetErrorCode(Code(310001));
             throw ConversionFailedException("x");
         },
         COMMAND_RESULT_FAILED, 310001, false},
        {"project error", [](StageScript&) { throw AuthorScriptProjectErrorException("x"); }, COMMAND_RESULT_FAILED,
         310000, false},
        {"project error keeps an earlier code",
         [](StageScript& s) {
             // The earlier code wins over the exception's 310000 here as well.
             s.notifier->SetErrorCode(Code(9999));
             throw AuthorScriptProjectErrorException("x");
         },
         COMMAND_RESULT_FAILED, 9999, false},
        {"retry replaces an earlier code",
         [](StageScript& s) {
             // The opposite case: 331000 is sent although 310001 was already set, so the request
             // to retry is not hidden by an earlier error.
             s.notifier->SetErrorCode(Code(310001));
             throw AuthorScriptErrorCouldRetryReEncodingException("x");
         },
         COMMAND_RESULT_FAILED, 331000, false},
        {"any other exception", [](StageScript&) { throw std::logic_error("x"); }, COMMAND_RESULT_FAILED, 310000, false},
        {"not even a standard exception", [](StageScript&) { throw 7; }, COMMAND_RESULT_FAILED, 310000, false},
        {"aborted by a converter", [](StageScript&) { throw ConversionAbortedException("x"); }, COMMAND_RESULT_ABORTED,
         0, false},
        // A recorded failure does not stop the sequence; it is sent at the end.
        {"recorded failure with a file",
         [](StageScript& s) { s.notifier->SetError(Code(340000), LFile(LString(u"/media/bad.mpg"), 0)); },
         COMMAND_RESULT_FAILED, 10006, true},
        {"recorded failure without a file", [](StageScript& s) { s.notifier->SetErrorCode(Code(340000)); },
         COMMAND_RESULT_FAILED, 340000, true},
    };
    AddUnits(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.calls.clear();
        recorder.Clear();
        // Replaces the entry of the previous pass. It refers to the loop's `c`, which is valid
        // because the manager is released before the pass ends.
        script.during["contents"] = [&] { c.video(script); };
        Manager().CreateDvdBurnProject(8000000);
        ASSERT_TRUE(recorder.WaitForFinals());
        ReleaseManager();

        const StageCalls calls = script.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "menus"), c.menusRun ? 1 : 0);
        // The history is written last however the stage ended, failure and abort included.
        EXPECT_EQ(calls.back(), "log written");
        const std::vector<LGenerationResult> finals = recorder.Finals();
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0].GetResult(), c.kind);
        // The code is compared for failures only; the 0 in the aborted row is just a filler.
        if (c.kind == COMMAND_RESULT_FAILED) {
            EXPECT_EQ(static_cast<int>(finals[0].GetError()), c.error);
        }
    }
}

TEST_F(ManagerTest, AnAbortDuringTheVideoStageSkipsTheRestButWritesTheHistory) {
    AddUnits(1);
    script.during["contents"] = [this] {
        // Uses the pointer and not Manager(), since this runs on the conversion thread and must
        // not create anything. The stage then waits, so that the abort has arrived before it
        // returns.
        manager->AbortConversion();
        script.WaitForAbort();
    };
    const size_t logStart = SuiteLog().size();
    Manager().CreateDvdBurnProject(8000000);
    ASSERT_TRUE(recorder.WaitForFinals());
    ReleaseManager();

    // The two abort entries come from AbortConversion reaching the stages. After them only the
    // history is written; stills, menus and project are missing.
    EXPECT_EQ(script.Calls(), (StageCalls{"log opened", "audio timeline early", "bgm", "audio timeline",
                                          "contents", "abort project", "abort menus", "log written"}));
    const std::vector<LGenerationResult> finals = recorder.Finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].GetResult(), COMMAND_RESULT_ABORTED);
    const std::string log = LogSince(logStart);
    // An aborted run logs neither the start of a later stage nor the two closing lines of a
    // successful one.
    EXPECT_EQ(log.find("start creating menus and transitions"), std::string::npos);
    EXPECT_EQ(log.find("ConvertThread succeeded."), std::string::npos);
    EXPECT_EQ(log.find("ConvertThread::run - finished."), std::string::npos);
}

// The titles' sounds start beside the background music; a run that ends in the music's stage stops
// them, and their stage never runs.
TEST_F(ManagerTest, ARunEndedDuringTheMusicStopsTheSoundsStartedBesideIt) {
    AddUnits(1);
    struct Case {
        const char* name;
        std::function<void()> music;
        LCommandResultId kind;
    } const cases[] = {
        {"failed", [] { throw ConversionFailedException("x"); }, COMMAND_RESULT_FAILED},
        {"aborted",
         [this] {
             manager->AbortConversion();
             script.WaitForAbort();
         },
         COMMAND_RESULT_ABORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.calls.clear();
        recorder.Clear();
        script.during["bgm"] = c.music;
        Manager().CreateDvdBurnProject(8000000);
        ASSERT_TRUE(recorder.WaitForFinals());
        // Each pass needs a new manager, because one that has been told to abort starts no further
        // run.
        ReleaseManager();

        const StageCalls calls = script.Calls();
        // Guards the iterator arithmetic below, which needs at least three entries.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(StageCalls(calls.begin(), calls.begin() + 3),
                  (StageCalls{"log opened", "audio timeline early", "bgm"}));
        // Counted anywhere after the first three calls, because an abort adds entries of its own
        // and the exact place of this one is left open.
        EXPECT_EQ(std::count(calls.begin() + 3, calls.end(), "audio stopped early"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "audio timeline"), 0);
        ASSERT_EQ(recorder.Finals().size(), 1u);
        EXPECT_EQ(recorder.Finals()[0].GetResult(), c.kind);
    }
}

TEST_F(ManagerTest, AfterAnAbortACreatePreparesAProjectButStartsNothing) {
    AddUnits(1);
    // There is no run to stop, but the request stays with the manager and holds back the create
    // that follows.
    Manager().AbortConversion();
    // The records are emptied after the abort, so whatever is counted below comes from the create
    // alone.
    Hooks::ClearRecordedCalls();
    script.calls.clear();
    Manager().CreateDvdBurnProject(8000000);
    EXPECT_EQ(CallCount("AS_CreateProject"), 1u);
    EXPECT_NE(session->GetProject(), nullptr);
    // Releasing would wait for a thread if one had been started, so the empty lists below really
    // mean that nothing ran.
    ReleaseManager();
    // Only the abort's own calls to the stages; no run, no result.
    EXPECT_TRUE(script.Calls().empty());
    EXPECT_TRUE(recorder.Results().empty());
}

TEST_F(ManagerTest, ASecondCreateStopsTheRunningOne) {
    AddUnits(1);
    // Both runs pass through the contents stage, but only the first may wait for an abort; the
    // second would never get one. It is atomic because the conversion threads count it up.
    std::atomic<int> entered{0};
    script.during["contents"] = [&] {
        if (entered++ == 0) {
            script.WaitForAbort();
        }
    };
    Manager().CreateDvdBurnProject(8000000);
    // Makes sure the first run is inside its contents stage, so the second create meets a running
    // thread.
    WaitUntilCalled("contents");
    // Unlike AbortConversion, being stopped by a new create does not block the manager: the first
    // run ends as aborted and this one completes.
    Manager().CreateElaboratePreviewProject(8000000);
    ASSERT_TRUE(recorder.WaitForFinals(2));
    ReleaseManager();
    const std::vector<LGenerationResult> finals = recorder.Finals();
    ASSERT_EQ(finals.size(), 2u);
    EXPECT_EQ(finals[0].GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_EQ(finals[1].GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(static_cast<int>(finals[1].GetCommandId()), 6001);
}

TEST_F(ManagerTest, ReleaseWaitsForTheRunningThread) {
    AddUnits(1);
    // The test never calls AbortConversion, so the stage can only end through the abort that
    // Release itself sends.
    script.during["menus"] = [this] { script.WaitForAbort(); };
    Manager().CreateDvdBurnProject(8000000);
    WaitUntilCalled("menus");
    ReleaseManager();
    // The thread ran to its end (the abort came after the menus stage had begun) before Release returned.
    EXPECT_EQ(script.Calls().back(), "log written");
    // The run ended by Release still sends its one final result, and the recorder receives it
    // before the manager is gone.
    EXPECT_EQ(recorder.Finals().size(), 1u);
}

TEST_F(ManagerTest, AProjectThatCannotBePreparedThrowsAndSendsNothing) {
    struct Case {
        void (ILAsLayoutBuilderManager::*create)(int32_t);
        const char* message;
    };
    const Case cases[] = {
        {&ILAsLayoutBuilderManager::CreateDvdBurnProject, "AsLayoutBuilderManager::CreateDvdBurnProject"},
        {&ILAsLayoutBuilderManager::CreateSnugfitDvdBurnProject, "AsLayoutBuilderManager::CreateSnugfitDvdBurnProject"},
        {&ILAsLayoutBuilderManager::CreateQuickPreviewProject, "AsLayoutBuilderManager::CreateQuickPreviewProject"},
        {&ILAsLayoutBuilderManager::CreateElaboratePreviewProject,
         "AsLayoutBuilderManager::CreateElaboratePreviewProject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Injected again in each pass so that each create function meets the failure itself.
        Hooks::InjectError("AS_CreateProject", 9, 1);
        try {
            (Manager().*c.create)(8000000);
            ADD_FAILURE() << "nothing thrown";
        } catch (const AuthorScriptProjectErrorException& error) {
            // The message names the create function that was called, which tells the four apart
            // although they throw the same type.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // Without a session (taken by the writer) no project can be had either.
    const std::shared_ptr<ILAsProjectSession> taken = Manager().DetachAsProjectSession();
    EXPECT_EQ(taken, session);
    EXPECT_FALSE(Manager().DetachAsProjectSession());
    EXPECT_THROW(Manager().CreateDvdBurnProject(8000000), AuthorScriptProjectErrorException);
    ReleaseManager();
    // The failure is reported by the exception alone: no observer hears of it and no stage is
    // called, not even to open the log.
    EXPECT_TRUE(recorder.Results().empty());
    EXPECT_TRUE(script.Calls().empty());
}

TEST_F(ManagerTest, CreateReplacesTheSessionsProjectByAnEmptyOneOfTheVideoSystem) {
    AddUnits(1);
    Manager().CreateElaboratePreviewProject(8000000);
    ASSERT_TRUE(recorder.WaitForFinals());
    LAsProject* first = session->GetProject();
    ASSERT_NE(first, nullptr);
    Hooks::ClearRecordedCalls();
    Manager().CreateElaboratePreviewProject(8000000);
    // Waits for two because the recorder still holds the first run's final result.
    ASSERT_TRUE(recorder.WaitForFinals(2));
    // The replacement is shown by one close and one creation. Comparing addresses would prove
    // little, as a new project may be placed where the old one was.
    EXPECT_EQ(CallCount("AS_Project_Close"), 1u);
    EXPECT_EQ(CallCount("AS_CreateProject"), 1u);
    EXPECT_NE(session->GetProject(), nullptr);
}

TEST(ConvertThreadReport, IsTheTableOfEstimatedAgainstMeasuredSeconds) {
    StageTimeEstimate estimate;
    // In the order of the report's rows: music, audio, video, stills, menus, project.
    estimate.seconds = {1, 20, 300, 0, 4000, 50000};
    const std::array<unsigned long, StageTimeEstimate::COUNT> measured{2, 18, 310, 0, 3990, 12};
    // Diff is measured minus estimated and must be able to go negative although the measured
    // seconds are unsigned: 18 - 20 = -2. The totals are summed the same way, 4332 - 54321 =
    // -49989.
    const std::u16string report = ConvertThread::TimingReport(estimate, measured);
    EXPECT_EQ(Os::Utf16ToUtf8(report), "ConvertThread succeeded.\n"
                                       "Stage | Estimate     Real     Diff\n"
                                       "------+----------------------------\n"
                                       "BGM   |        1        2        1\n"
                                       "Audio |       20       18       -2\n"
                                       "Video |      300      310       10\n"
                                       "Still |        0        0        0\n"
                                       "Menus |     4000     3990      -10\n"
                                       "AsProj|    50000       12   -49988\n"
                                       "------+----------------------------\n"
                                       "Total |    54321     4332   -49989\n");
}

namespace {

// Carries a command id of its own, 6004, so a test can see whether the copier passes it on or puts
// the run's id in its place.
class ExporterResult : public LCommandResult {
public:
    ExporterResult() : LCommandResult(static_cast<LCommandId>(6004)) {}
};

// The smallest picture item that can be put into a still list. It has no image to offer, so use it
// only where the item's presence matters and not its pixels.
class PictureItem : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    using FakeAssetItem::FakeAssetItem;
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

// An exporter that sends the scripted results from Generate.
class FakeExporter : public IOriginalStillExporter {
public:
    explicit FakeExporter(std::vector<ExporterResult> results) : m_results(std::move(results)) {}
    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    // Sends the results in order on the caller's thread, so they have all been delivered when it
    // returns. Observers get a pointer into this object's list and should copy what they want to
    // keep.
    int Generate() override {
        for (ExporterResult& result : m_results) {
            m_observable.Send(&result);
        }
        return 0;
    }

private:
    ConvertObservable m_observable;
    std::vector<ExporterResult> m_results;
};

ExporterResult Exported(LCommandResultId kind, uint32_t progress = 0, int error = 0) {
    ExporterResult result;
    result.SetResult(kind);
    result.SetProgress(progress);
    result.SetError(Code(error));
    return result;
}

} // namespace

TEST(OriginalStillCopier, RelaysTheExportAsStageFiveOfTheRun) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Structure structure;
    ConvertObservable observable;
    ConvertNotifier notifier(observable);
    ResultRecorder recorder;
    observable.addObserver(&recorder);
    std::vector<ExporterResult> script{Exported(COMMAND_RESULT_STARTED), Exported(COMMAND_RESULT_PROGRESS, 50),
                                       Exported(COMMAND_RESULT_COMPLETED, 100)};
    int made = 0;
    // Counts the exporters made, which shows whether an export was attempted at all. `script` is
    // copied into each one.
    OriginalStillCopier copier(notifier, *structure.manager, [&](ILDvdStructManager&) {
        ++made;
        return std::make_unique<FakeExporter>(script);
    });
    StageTimeEstimate estimate;
    // The total is 1000 seconds, with 300 before the stills and 300 for the stills themselves, so
    // this stage moves the overall progress from 30 to 60 percent.
    estimate.seconds = {100, 100, 100, 300, 200, 200};

    // The option is off: nothing is exported.
    copier.CopyOriginalStills(estimate);
    EXPECT_EQ(made, 0);

    // The option alone is not enough for this test: a still is added as well before the copier is
    // asked whether it will copy.
    structure.manager->SetShouldUsePhotoContent(true);
    if (structure.manager->GetStillListCount() == 0) {
        structure.manager->MakeStillList();
    }
    structure.manager->GetStillList(0)->MakeStructStill(std::make_shared<PictureItem>(u"/media/photo.jpg", 0, 0));
    ASSERT_TRUE(copier.WillCopyOriginalStills());
    copier.CopyOriginalStills(estimate);
    EXPECT_EQ(made, 1);
    const std::vector<LGenerationResult> results = recorder.Results();
    ASSERT_EQ(results.size(), 3u);
    // The export's start is the stage's first progress, under the run's own command id.
    EXPECT_EQ(static_cast<int>(results[0].GetCommandId()), 2);
    EXPECT_EQ(results[0].GetResult(), COMMAND_RESULT_PROGRESS);
    // Nothing of the stills is done yet, so this is the share of the three stages before: 300 of
    // 1000 seconds.
    EXPECT_EQ(results[0].GetProgress(), 30u);
    // (300 x 100 + 50 x 300) / 1000 and (300 x 100 + 100 x 300) / 1000.
    EXPECT_EQ(results[1].GetProgress(), 45u);
    EXPECT_EQ(results[1].GetStage(), 5u);
    EXPECT_EQ(results[2].GetProgress(), 60u);
    // The recorder is declared after the observable and destroyed before it, so it has to be
    // detached first.
    observable.removeObserver(&recorder);
}

TEST(OriginalStillCopier, HoldsBackTheExportersAbortAndFailure) {
    struct Case {
        ExporterResult incoming;
        bool aborted;
        bool failed;
        int error;
    };
    // An abort and a failure each set only their own state on the notifier; the failure also hands
    // over its error code.
    const Case cases[] = {
        {Exported(COMMAND_RESULT_ABORTED), true, false, 0},
        {Exported(COMMAND_RESULT_FAILED, 0, 1), false, true, 1},
    };
    for (const Case& c : cases) {
        ConvertObservable observable;
        ConvertNotifier notifier(observable);
        ResultRecorder recorder;
        observable.addObserver(&recorder);
        CopyOriginalStillsObserver observer(notifier);
        // A copy, because update takes a pointer to non-const and the table is const.
        ExporterResult incoming = c.incoming;
        observer.update(observable, &incoming);
        // A null record is ignored: the last result stays that of the call before.
        observer.update(observable, nullptr);
        EXPECT_EQ(observer.GetLastResult(), c.incoming.GetResult());
        EXPECT_EQ(notifier.IsAborted(), c.aborted);
        EXPECT_EQ(notifier.IsFailed(), c.failed);
        EXPECT_EQ(static_cast<int>(notifier.GetResult().GetError()), c.error);
        // The notifier remembers the outcome but sends nothing, which leaves the final result to
        // the end of the run and keeps it from being reported twice.
        EXPECT_TRUE(recorder.Results().empty());
        observable.removeObserver(&recorder);
    }
}
