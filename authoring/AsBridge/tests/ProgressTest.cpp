// Build progress: the queue, its merging, the watcher thread, the cancel answer, the step texts,
// step lists, and a model build whose progress function blocks.
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsStep.h"
#include "AsProgress.h"
#include "BridgeTestSupport.h"

#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace BridgeTest;
using Velmora::LString;

namespace {

// One call of the progress function as it arrived, kept so that a test can check the values and
// their order afterwards.
struct Report {
    double progress;
    unsigned long step;
};

// What the progress function saw, and the answers it gives (true for the first `cancels` calls).
struct Seen {
    // Guards reports and cancels once the watcher runs, because Record then writes them while the
    // test thread reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Report> reports;
    int cancels = 0;

    // The state travels through userData, so a plain static function is enough. Casting const away
    // is legal because the tests pass Seen objects that are not const themselves.
    static bool Record(double progress, const void* userData, unsigned long step) {
        Seen& seen = *static_cast<Seen*>(const_cast<void*>(userData));
        std::lock_guard<std::mutex> lock(seen.mutex);
        seen.reports.push_back({progress, step});
        seen.changed.notify_all();
        // Counts down per call: with cancels at 1 the first report is answered true and later ones
        // false.
        if (seen.cancels > 0) {
            --seen.cancels;
            return true;
        }
        return false;
    }
    // Gives up with false after five seconds. The predicate is tested before sleeping, so reports
    // that came earlier count too. It proves a lower bound only, which is why tests that need an
    // exact number pause and copy afterwards.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return reports.size() >= count; });
    }
    // Returns a snapshot made under the lock, so a test can index it while the watcher may still
    // be appending to the original.
    std::vector<Report> Copy() {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
};

// A callback with its watcher, started on demand.
class Watched {
public:
    Watched() { stop_.SetEventInActive(); }
    // The stop event is raised first and the watcher destroyed next, while stop_ and callback
    // still exist. Tests declare Seen before Watched, so the user data outlives the watcher as
    // well.
    ~Watched() {
        stop_.SetEventActive();
        watcher_.reset();
    }
    // Kept apart from construction so that a test can fill and inspect the queue while nothing
    // drains it. A failed assertion here leaves only this method, not the calling test.
    void Start() {
        watcher_ = std::make_unique<AsQueueWatcher>(stop_, callback);
        ASSERT_TRUE(watcher_->start());
    }
    // Plays the engine's part: it calls the static procedure with the callback's address as user
    // data and returns the cancel answer. Without a text no getter is passed either; with one, the
    // text pointer itself serves as the reference that Getter resolves.
    int32_t Engine(double progress, const char16_t* text = nullptr) {
        if (text == nullptr) {
            return ProjectProgressCallback::Procedure(progress, &callback, nullptr, nullptr);
        }
        return ProjectProgressCallback::Procedure(progress, &callback, text, &Getter);
    }
    ProjectProgressCallback callback;

private:
    // Stands in for the engine's text lookup. The reference is the caller's own literal, and the
    // error number 3 set here is what later appears as error{3} in the log.
    static AS_Error Getter(const void* ref, AS_String* out, int32_t* errorNumber) {
        const std::u16string text(static_cast<const char16_t*>(ref));
        std::copy(text.begin(), text.end(), static_cast<char16_t*>(out->text));
        *errorNumber = 3;
        return AS_OK;
    }
    Velmora::LSignalEvent stop_;
    // Empty until Start. Resetting an empty pointer does nothing, so a Watched that was not
    // started can still be destroyed.
    std::unique_ptr<AsQueueWatcher> watcher_;
};

} // namespace

// Two reductions are checked apart: thinning while reports are pushed, and merging when the
// watcher dispatches them.
TEST(Progress, ProgressOnlyReportsAreThinnedAndMerged) {
    Seen seen;
    Watched watched;
    watched.callback.SetFunction(&Seen::Record, &seen);
    for (int i = 1; i <= 200; ++i) {
        EXPECT_EQ(watched.Engine(i * 0.001), 0);
    }
    // Read before Start, since a running watcher would empty the queue. Of 200 reports between 2
    // and 20 may remain: fewer than were sent, yet not folded into one at this stage.
    const size_t queued = watched.callback.Queue().Size();
    EXPECT_GE(queued, 2u);
    EXPECT_LE(queued, 20u);
    watched.Start();
    ASSERT_TRUE(seen.WaitFor(1));
    // WaitFor only shows that one report came. The pause gives an unwanted second dispatch time to
    // show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<Report> reports = seen.Copy();
    ASSERT_EQ(reports.size(), 1u); // one dispatch with the latest progress
    // A range, because thinning may drop the very last reports: the newest one queued can be any
    // from 0.186 to 0.2.
    EXPECT_GT(reports[0].progress, 0.185);
    EXPECT_LE(reports[0].progress, 0.2);
    EXPECT_EQ(reports[0].step, static_cast<unsigned long>(LAS_STEP_NONE));
}

// Seven queued items become four dispatches, which shows where a merged run has to stop.
TEST(Progress, TextsAndZeroEndTheMerging) {
    Seen seen;
    Watched watched;
    watched.callback.SetFunction(&Seen::Record, &seen);
    watched.Engine(0.1);
    watched.Engine(0.2);
    watched.Engine(0.3, u"Writing files");
    watched.Engine(0.5);
    watched.Engine(0.6);
    // Pushed straight into the queue, past the procedure, so the 0.0 is certain to be there as an
    // item of its own. The queue takes ownership.
    auto zero = std::make_unique<AsProgressItem>();
    zero->progress = 0.0;
    watched.callback.Queue().Push(std::move(zero));
    watched.Engine(0.7);
    watched.Start();
    ASSERT_TRUE(seen.WaitFor(4));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<Report> reports = seen.Copy();
    // 0.1 and 0.2 merge; the text stands alone; 0.5 and 0.6 merge up to the 0.0, which itself merges
    // with what follows it.
    ASSERT_EQ(reports.size(), 4u);
    // The last item of a run supplies its value, so 0.1, 0.5 and 0.0 do not reach the function.
    const double progress[] = {0.2, 0.3, 0.6, 0.7};
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_DOUBLE_EQ(reports[i].progress, progress[i]) << i;
        // Only the second dispatch had a text, so only it carries a step.
        EXPECT_EQ(reports[i].step, i == 1 ? LAS_STEP_WRITE_FILES : LAS_STEP_NONE) << i;
    }
    EXPECT_NE(SuiteLog().find("state{Writing files}, family{0}, error{3} : 0.300000"), std::string::npos);
}

TEST(Progress, ATrueAnswerReachesTheEngineOnce) {
    Seen seen;
    // Set before the watcher starts, so no lock is needed.
    seen.cancels = 1;
    Watched watched;
    watched.callback.SetFunction(&Seen::Record, &seen);
    EXPECT_EQ(watched.Engine(0.5), 0);
    watched.Start();
    ASSERT_TRUE(seen.WaitFor(1));
    // Record signals the waiter before it returns true, so the test can wake before the watcher
    // has the answer. The pause lets it be stored.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(watched.Engine(0.5), 1); // not queued again: no newer answer replaces it
    // The previous call used the answer up, so this one gets 0 again.
    EXPECT_EQ(watched.Engine(0.5), 0);
    // With no callback as user data the procedure answers 0.
    EXPECT_EQ(ProjectProgressCallback::Procedure(0.5, nullptr, nullptr, nullptr), 0);
}

TEST(Progress, ResetDropsQueuedReports) {
    Seen seen;
    Watched watched;
    watched.callback.SetFunction(&Seen::Record, &seen);
    watched.Engine(0.2);
    // The text keeps this report separate from the one before, so there are two items to drop.
    watched.Engine(0.4, u"Building Menus...");
    ASSERT_EQ(watched.callback.Queue().Size(), 2u);
    watched.callback.Reset();
    EXPECT_EQ(watched.callback.Queue().Size(), 0u);
    watched.Start();
    EXPECT_EQ(watched.Engine(0.3), 0); // dispatched with no function: nothing called
    // A fixed pause, because a call that must not happen gives nothing to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(seen.Copy().empty());
}

// Case is ignored but the rest must match exactly. The last rows are near misses: a missing or an
// added trailing blank, an unknown word and an empty text all give no step.
TEST(Steps, EveryStateTextMapsCaseBlind) {
    struct Case {
        const char16_t* text;
        LAsStepID step;
    };
    const Case cases[] = {
        {u"Building Menus...", LAS_STEP_BUILD_MENUS},
        {u"Reading Authoring Script...", LAS_STEP_READ_SCRIPT},
        {u"Initializing Format Server...", LAS_STEP_READ_SCRIPT},
        {u"Verifying Authoring Script...", LAS_STEP_READ_SCRIPT},
        {u"Analysing Authoring Script...", LAS_STEP_READ_SCRIPT},
        {u"Planning project...", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: BLOCKS", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: VOB", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: VIDEO", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: VOBU", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: AUDIO/SPU", LAS_STEP_PLAN_PROJECT},
        {u"Planning project: MULTIPLEXING", LAS_STEP_PLAN_PROJECT},
        {u"Building navigation information... ", LAS_STEP_BUILD_IMAGE},
        {u"Building the disc image map", LAS_STEP_BUILD_IMAGE},
        {u"Generating Legal File Names", LAS_STEP_BUILD_IMAGE},
        {u"Sorting Directories", LAS_STEP_BUILD_IMAGE},
        {u"Adding Security Information", LAS_STEP_BUILD_IMAGE},
        {u"Building ISO9660 Metadata", LAS_STEP_BUILD_IMAGE},
        {u"Building UDF Metadata", LAS_STEP_BUILD_IMAGE},
        {u"Sorting Entries", LAS_STEP_BUILD_IMAGE},
        {u"Preparing Data", LAS_STEP_BUILD_IMAGE},
        {u"Validating media", LAS_STEP_VALIDATE_MEDIA},
        {u"Loading the disc", LAS_STEP_LOAD_DISC},
        {u"Reading disc information", LAS_STEP_READ_DISC_INFO},
        {u"Erasing the disc", LAS_STEP_ERASE_DISC},
        {u"Writing files", LAS_STEP_WRITE_FILES},
        {u"Flushing internal buffers", LAS_STEP_FLUSH_BUFFERS},
        {u"Building Slideshows...", LAS_STEP_BUILD_SLIDESHOWS},
        {u"Building navigation information...", LAS_STEP_NONE}, // without its trailing blank
        {u"Writing files ", LAS_STEP_NONE},
        {u"Burning", LAS_STEP_NONE},
        {u"", LAS_STEP_NONE},
    };
    // Each text is tried as written, in upper case and in lower case. The upper case form goes
    // through the raw pointer overload, so both overloads are covered.
    for (const Case& c : cases) {
        std::u16string upper(c.text), lower(c.text);
        for (char16_t& unit : upper) {
            unit = Velmora::Os::ToUpperUnit(unit);
        }
        for (char16_t& unit : lower) {
            unit = Velmora::Os::ToLowerUnit(unit);
        }
        EXPECT_EQ(LAsStep::ConvertMessage(LString(c.text)), c.step) << Velmora::Os::Utf16ToUtf8(c.text);
        EXPECT_EQ(LAsStep::ConvertMessage(upper.c_str()), c.step) << Velmora::Os::Utf16ToUtf8(upper);
        EXPECT_EQ(LAsStep::ConvertMessage(LString(lower)), c.step) << Velmora::Os::Utf16ToUtf8(lower);
    }
    // The cast picks the pointer overload; a null text counts as no step.
    EXPECT_EQ(LAsStep::ConvertMessage(static_cast<const char16_t*>(nullptr)), LAS_STEP_NONE);
}

TEST(Steps, ListPositionsAndTotals) {
    LAsStepList list;
    // An empty list has no total time to divide by, and its progress must still be 0.
    EXPECT_EQ(list.GetTotalProgress(), 0u);
    EXPECT_EQ(list.SearchNext(LAS_STEP_NONE, 5), nullptr);
    LAsStep step;
    EXPECT_EQ(step.GetStepId(), LAS_STEP_NONE);
    EXPECT_EQ(step.GetEstimatedTime(), 1u);
    const LAsStepID ids[] = {LAS_STEP_BUILD_MENUS, LAS_STEP_PLAN_PROJECT, LAS_STEP_WRITE_FILES};
    const unsigned long times[] = {3, 2, 5}, progress[] = {50, 100, 0};
    // One step object is refilled for each append, so the totals below only come out right if the
    // list stores copies.
    for (int i = 0; i < 3; ++i) {
        step.SetStepId(ids[i]);
        step.SetEstimatedTime(times[i]);
        step.SetProgress(progress[i]);
        list.AppendStep(step);
    }
    EXPECT_EQ(list.SearchNext(LAS_STEP_WRITE_FILES, 5), nullptr); // no current position yet
    EXPECT_EQ(list.GetActiveStep(), nullptr);
    // 50% of 3 counts 1, 100% of 2 counts 2: 3 x 100 / 10.
    EXPECT_EQ(list.GetTotalTime(), 10u);
    EXPECT_EQ(list.GetTotalProgress(), 30u);
    list.ResetCurrentPosition();
    EXPECT_EQ(list.GetActiveStep(), list.GetAt(0));
    // The search starts behind the active step at 0: a limit of 1 covers index 1 only, a limit of
    // 2 reaches index 2.
    EXPECT_EQ(list.SearchNext(LAS_STEP_WRITE_FILES, 1), nullptr); // looks at one step only
    EXPECT_EQ(list.SearchNext(LAS_STEP_WRITE_FILES, 2), list.GetAt(2));
    EXPECT_EQ(list.SearchNext(LAS_STEP_BUILD_MENUS, 5), nullptr); // after the current one
    list.SetActiveStep(list.GetAt(2));
    // Handed over as a pointer: the check below finds this very object in the list, and the test
    // does not delete it.
    auto* inserted = new LAsStep();
    inserted->SetStepId(LAS_STEP_FLUSH_BUFFERS);
    // The new step goes in front of the active one. The active step was at 2 and moves to 3, and
    // it stays active.
    list.InsertStepNext(inserted);
    EXPECT_EQ(list.GetAt(2), inserted);
    EXPECT_EQ(list.GetActiveStep()->GetStepId(), LAS_STEP_WRITE_FILES);
    list.SetActiveStep(&step); // not in the list: nothing changes
    EXPECT_EQ(list.GetActiveStep()->GetStepId(), LAS_STEP_WRITE_FILES);
    step.SetStepId(LAS_STEP_LOAD_DISC);
    list.InsertStep(0, step);
    // An index equal to the count is accepted and appends: four steps become five with the insert
    // at 0, then six with this one at index 5.
    list.InsertStep(list.GetCount(), step);
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.GetAt(0)->GetStepId(), LAS_STEP_LOAD_DISC);
    EXPECT_EQ(list.GetAt(5)->GetStepId(), LAS_STEP_LOAD_DISC);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clearing also drops the current position, so no pointer to a removed step is handed out.
    EXPECT_EQ(list.GetActiveStep(), nullptr);
}

namespace {

// A progress function that blocks until released, counting its calls.
struct Blocker {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int calls = 0;
    std::vector<unsigned long> steps;

    // Records the call before blocking, so the test can tell that the function was entered. Once
    // released is set it stays set, and later calls return at once.
    static bool Block(double, const void* userData, unsigned long step) {
        Blocker& blocker = *static_cast<Blocker*>(const_cast<void*>(userData));
        std::unique_lock<std::mutex> lock(blocker.mutex);
        ++blocker.calls;
        blocker.steps.push_back(step);
        blocker.changed.notify_all();
        // The wait gives up the mutex while it blocks; otherwise neither the test nor Release
        // could lock it.
        blocker.changed.wait(lock, [&] { return blocker.released; });
        return false;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

} // namespace

// The build runs on its own thread so that this thread can watch for its end while the progress
// function is held.
TEST_F(ProjectBridge, ABlockedProgressFunctionNeverStallsTheBuild) {
    LAsSession* sessionMade = nullptr;
    ASSERT_FALSE(project->ImportMedia(LString(MediaFixtures::FixturePath16("dvd.vob")), sessionMade).IsError());
    std::unique_ptr<LAsSession> session(sessionMade);
    LAsStream* streamMade = nullptr;
    ASSERT_FALSE(session->GetStream(0, streamMade).IsError());
    std::unique_ptr<LAsStream> stream(streamMade);
    LAsMovie* movieMade = nullptr;
    ASSERT_FALSE(project->CreateMovie(*stream, movieMade).IsError());
    std::unique_ptr<LAsMovie> movie(movieMade);

    Blocker blocker;
    ASSERT_FALSE(project->SetProgressCallback(&Blocker::Block, &blocker).IsError());
    const LString out(workFolder);
    // Atomic because it is polled while the build runs. The plain result is read only after join.
    std::atomic<bool> built{false};
    LAsError result;
    std::thread build([&] {
        result = project->BuildToFolder(out, u"DVDVolume");
        built = true;
    });
    // The build ends although the function blocks on the first report it is handed (which may be
    // handed to it before the build ends or after).
    for (int i = 0; i < 6000 && !built; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An expectation, not an assertion: returning here would destroy a joinable thread, which ends
    // the whole program.
    EXPECT_TRUE(built.load());
    {
        std::unique_lock<std::mutex> lock(blocker.mutex);
        EXPECT_TRUE(blocker.changed.wait_for(lock, std::chrono::seconds(30), [&] { return blocker.calls > 0; }));
        // The first call has not returned, so no second one may have started; further reports have
        // to wait.
        EXPECT_EQ(blocker.calls, 1);
    }
    // Released before join, so that even a build held up by the function could finish.
    blocker.Release();
    build.join();
    EXPECT_FALSE(result.IsError()) << result.GetErrorNum();
    // The reports reach the function afterwards, their texts as steps.
    {
        std::unique_lock<std::mutex> lock(blocker.mutex);
        EXPECT_TRUE(blocker.changed.wait_for(lock, std::chrono::seconds(30), [&] {
            // Searches the whole history, because the step may have been followed by others before
            // this thread wakes.
            return std::find(blocker.steps.begin(), blocker.steps.end(), LAS_STEP_WRITE_FILES) != blocker.steps.end();
        }));
    }
    // The function and its data go before the blocker does: a report still queued would reach it.
    ASSERT_FALSE(project->ResetProgressCallback().IsError());
    EXPECT_NE(SuiteLog().find("state{Writing files}, family{0}"), std::string::npos);
}
