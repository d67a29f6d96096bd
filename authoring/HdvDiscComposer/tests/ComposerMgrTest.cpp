// The composer manager over scripted worker threads, its records and their trace.
#include "ClipTestSupport.h"
#include "ComposerTestSupport.h"
#include "HdvDiscComposerMgr.h"

#include "CoreKit/Log.h"
#include "os/Text.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Testing {
namespace {

// Runs the composer manager over worker threads that follow a fixed script, and checks its command
// records and their trace text. A start makes the manager ask the job maker for a job; the job
// fills the manager's shared record and notifies, and the observer keeps a copy that the test
// thread polls for. Scripted jobs then block on the continue or abort event until the test
// continues, cancels, starts another job or releases the manager. Job destructors raise counters,
// which show that a job object is really gone. One test uses the library's own jobs instead.
struct Seen {
    int32_t command;
    LCommandResultId kind;
    HdvDiscComposerStatus status;
};

// Updates arrive on the thread that notifies while the test thread reads, so the list is touched
// only under the lock.
class RecordingObserver : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // One cast serves both commands, because the estimate record derives from the burn record.
        const auto* result = static_cast<const LHdvDiscComposerBurnCommandResult*>(record);
        const std::lock_guard<std::mutex> hold(m_lock);
        // The job goes on changing the same record after this call, so the values are copied out
        // instead of keeping the pointer.
        m_seen.push_back({static_cast<int32_t>(result->GetCommandId()), result->GetResult(), result->GetStatus()});
    }
    void Clear() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_seen.clear();
    }
    // Returns a copy, so callers can loop over it without holding the lock and blocking the
    // notifying thread.
    std::vector<Seen> Snapshot() const {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_seen;
    }
    // Waits until a record with `status` (or of `kind`) has been seen.
    bool WaitFor(HdvDiscComposerStatus status, LCommandResultId kind) const {
        // Polls up to 400 times with 5 ms pauses, so it gives up after about two seconds at the
        // earliest. The whole history since the last Clear is searched, and a single record must
        // carry both the status and the kind.
        for (int i = 0; i < 400; ++i) {
            for (const Seen& seen : Snapshot()) {
                if (seen.status == status && seen.kind == kind) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Seen> m_seen;
};

// A burn that waits for the next disc once (Status 9) and then completes, or ends ABORTED on abort.
// `holdWithoutWaiting` makes it run until abort without ever waiting for a disc.
class ScriptedBurnJob : public HdvDiscComposerJob {
public:
    ScriptedBurnJob(HdvDiscComposerMgr& manager, bool holdWithoutWaiting, std::atomic<int>& ended)
        : HdvDiscComposerJob("ScriptedBurnJob", manager.GetBurnIdleEvent()), m_manager(manager),
          m_hold(holdWithoutWaiting), m_ended(ended) {
        // An active event stands for "no wait for a disc in progress". run makes it inactive only
        // in the branch that waits, so a holding burn leaves it active, and ContinueBurning is
        // expected to fail then.
        m_manager.GetContinueEvent().SetEventActive();
    }
    // Counts at destruction, not at the end of run, so a test that sees the count knows the job
    // object no longer exists.
    ~ScriptedBurnJob() override { ++m_ended; }

    void run() override {
        LHdvDiscComposerBurnCommandResult& record = m_manager.GetBurnResult();
        LSignalEvent& abort = m_manager.GetAbortEvent();
        if (m_hold) {
            record.SetResult(COMMAND_RESULT_PROGRESS);
            record.SetStatus(HDV_DISC_COMPOSER_STATUS_CONVERTING);
            m_manager.NotifyBurnResult();
            abort.Wait();
        } else {
            record.SetResult(COMMAND_RESULT_PROGRESS);
            record.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
            // Must come before the notification. The test may continue as soon as it sees the
            // record, and clearing the event after that would wipe out the continuation and leave
            // the Wait below blocked.
            m_manager.GetContinueEvent().SetEventInActive();
            m_manager.NotifyBurnResult();
            // Only the continue event is waited for here, so a cancel has to activate it along
            // with the abort event. The check of the abort event afterwards tells the two causes
            // apart.
            m_manager.GetContinueEvent().Wait();
        }
        if (abort.IsActive()) {
            record.SetResult(COMMAND_RESULT_ABORTED);
        } else {
            record.SetResult(COMMAND_RESULT_COMPLETED);
        }
        // Kind and status are both set before the single notification, so the observer gets the
        // final pair in one record.
        record.SetStatus(HDV_DISC_COMPOSER_STATUS_IDLE);
        m_manager.NotifyBurnResult();
    }

private:
    HdvDiscComposerMgr& m_manager;
    bool m_hold;
    std::atomic<int>& m_ended;
};

// An estimate that runs until abort and ends ABORTED.
class ScriptedEstimationJob : public HdvDiscComposerJob {
public:
    ScriptedEstimationJob(HdvDiscComposerMgr& manager, std::atomic<int>& ended)
        : HdvDiscComposerJob("ScriptedEstimationJob", manager.GetEstimationIdleEvent()), m_manager(manager),
          m_ended(ended) {}
    ~ScriptedEstimationJob() override { ++m_ended; }

    void run() override {
        // The status is left untouched, so the progress record still shows the initial IDLE; the
        // test waits for exactly that pair.
        LHdvDiscComposerEstCommandResult& record = m_manager.GetEstimationResult();
        record.SetResult(COMMAND_RESULT_PROGRESS);
        m_manager.NotifyEstimationResult();
        // Nothing but an abort ends this wait, which is why the result below needs no check.
        m_manager.GetAbortEvent().Wait();
        record.SetResult(COMMAND_RESULT_ABORTED);
        m_manager.NotifyEstimationResult();
    }

private:
    HdvDiscComposerMgr& m_manager;
    std::atomic<int>& m_ended;
};

// The job counts are atomic because they are raised where a job is destroyed, which need not be
// the test thread. lastMode starts at 99, a mode no test passes, so an estimate that never reached
// the maker would show up in the comparison.
struct JobCounters {
    std::atomic<int> burnsEnded{0};
    std::atomic<int> estimatesEnded{0};
    bool holdBurn = false;
    uint64_t lastMode = 99;
};

// Keeps a reference to the counters, so a test can set holdBurn after the manager has been built
// and the next burn still picks it up. The jobs are handed out as raw pointers and are not deleted
// here.
class ScriptedJobMaker : public HdvDiscComposerJobMaker {
public:
    explicit ScriptedJobMaker(JobCounters& counters) : m_counters(counters) {}
    HdvDiscComposerJob* MakeBurnJob(HdvDiscComposerMgr& manager, ILDvdStructManager&, ILPlanKeeper&) override {
        return new ScriptedBurnJob(manager, m_counters.holdBurn, m_counters.burnsEnded);
    }
    HdvDiscComposerJob* MakeEstimationJob(HdvDiscComposerMgr& manager, ILDvdStructManager&, uint64_t mode) override {
        m_counters.lastMode = mode;
        return new ScriptedEstimationJob(manager, m_counters.estimatesEnded);
    }

private:
    JobCounters& m_counters;
};

class ComposerMgrTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        runners = CreateActionRunnerManager();
        // Needs the runners from the line above and the project's structure, and is passed to each
        // burn.
        planKeeper = std::make_unique<ScriptedPlanKeeper>(*runners, project.Structure());
        manager = new HdvDiscComposerMgr(drives, std::make_unique<ScriptedJobMaker>(counters));
        manager->AddObserver(&observer);
    }
    void TearDown() override {
        // The manager goes first, since its jobs may still use the plan keeper, the project and
        // the counters; the plan keeper goes before the runners it was built on. A test that has
        // released the manager itself sets the pointer to null to skip this part.
        if (manager != nullptr) {
            manager->RemoveObserver(&observer);
            manager->Release();
        }
        planKeeper.reset();
        runners->Release();
    }

    NoDriveBurnerKeeper drives;
    ProjectBuilder project;
    ILActionRunnerManager* runners = nullptr;
    std::unique_ptr<ScriptedPlanKeeper> planKeeper;
    JobCounters counters;
    RecordingObserver observer;
    HdvDiscComposerMgr* manager = nullptr;
};

TEST(HdvDiscComposerRecordTest, InitialStateCopiesAndAssignment) {
    const LHdvDiscComposerBurnCommandResult burn;
    const LHdvDiscComposerEstCommandResult estimate;
    // The cast gives both pointers the same type, which the braced list needs, and checks the
    // estimate through its burn part.
    for (const LHdvDiscComposerBurnCommandResult* record : {&burn, static_cast<const LHdvDiscComposerBurnCommandResult*>(&estimate)}) {
        EXPECT_EQ(record->GetResult(), COMMAND_RESULT_STARTED);
        EXPECT_EQ(record->GetStatus(), HDV_DISC_COMPOSER_STATUS_IDLE);
        EXPECT_EQ(record->GetProgress(), 0u);
        EXPECT_EQ(record->GetMediaIndex(), 0);
        EXPECT_EQ(record->GetTotalSize(), 0u);
        EXPECT_EQ(record->GetRemainingBurnTime(), 0u);
    }
    EXPECT_EQ(burn.GetCommandId(), 8500);
    EXPECT_EQ(estimate.GetCommandId(), 8501);

    LHdvDiscComposerEstCommandResult source;
    source.SetResult(COMMAND_RESULT_FAILED);
    source.SetError(static_cast<ERROR_CODE>(339001));
    source.SetStatus(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
    source.SetMediaIndex(2);
    // Too large for 32 bits (the limit is 4294967295), so a copy that cut the size short would not
    // compare equal.
    source.SetTotalSize(5000000000ull);
    source.SetTotalRemainTime(77);

    // Copy construction keeps the own fields and starts the base part afresh, command 8500 included.
    const LHdvDiscComposerEstCommandResult copy(source);
    EXPECT_EQ(copy.GetCommandId(), 8500);
    EXPECT_EQ(copy.GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(copy.GetError(), 0);
    EXPECT_EQ(copy.GetStatus(), HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
    EXPECT_EQ(copy.GetMediaIndex(), 2);
    EXPECT_EQ(copy.GetTotalSize(), 5000000000ull);
    EXPECT_EQ(copy.GetTotalRemainTime(), 77u);

    // Assignment copies everything.
    LHdvDiscComposerBurnCommandResult assigned;
    // The target is a burn record, so only the burn part of the estimate is assigned; the command
    // id is in that part and changes from 8500 to 8501.
    assigned = source;
    EXPECT_EQ(assigned.GetCommandId(), 8501);
    EXPECT_EQ(assigned.GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(assigned.GetError(), 339001);
    EXPECT_EQ(assigned.GetMediaIndex(), 2);
}

// The suite's log (UTF-16LE) as UTF-8 lines without their tick and thread prefix.
std::vector<std::string> LogLines() {
    const LString path = GetLogFilePath();
    std::ifstream file(Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    std::u16string text;
    // Joins two bytes into one unit, low byte first; an odd last byte is dropped, so 5 bytes give
    // 2 units. The casts to unsigned char keep a byte such as 0xE9 from being sign-extended and
    // spoiling the high half.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                             (static_cast<unsigned char>(raw[i + 1]) << 8)));
    }
    std::vector<std::string> lines;
    std::istringstream stream(Os::Utf16ToUtf8(text));
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Cuts after the second ": ", so "7: 12: MediaMax : 3" becomes "MediaMax : 3" and the
        // separator inside the field text survives. A line with fewer than two separators is kept
        // whole.
        const size_t prefix = line.find(": ", line.find(": ") + 2);
        lines.push_back(prefix == std::string::npos ? line : line.substr(prefix + 2));
    }
    return lines;
}

TEST(HdvDiscComposerRecordTest, TraceWritesOneLinePerField) {
    LHdvDiscComposerBurnCommandResult record;
    record.SetResult(COMMAND_RESULT_PROGRESS);
    record.SetProgress(42);
    record.SetError(static_cast<ERROR_CODE>(330008));
    record.SetStatus(HDV_DISC_COMPOSER_STATUS_CREATING_HTML);
    record.SetMediaIndex(1);
    record.SetMediaMax(3);
    record.SetRemainingBurnTime(120);
    record.SetTotalProgress(33);
    record.SetTotalSize(12345678901ull);
    record.SetTotalDoneSize(4000000000ull);
    record.SetClipSize(4100000000ull);
    record.SetInsertedMediaCapacity(4700000000ull);
    record.SetTotalRemainTime(360);
    LFILE_LOG(u"trace test start\n");
    record.Trace();
    // The numbers are right-aligned, the sizes to 20 places and the other values to 10. The spaces
    // are part of the comparison.
    const std::vector<std::string> expected = {
        "trace test start",
        "------------------------------------",
        "LHdvDiscComposerBurnCommandResult::Trace()",
        "CommandId        : 8500",
        "Result           : COMMAND_RESULT_PROGRESS",
        "Status           : Creating html ",
        "Progress         :         42",
        "Error            :     330008",
        "MediaIndex       :          1",
        "MediaMax         :          3",
        "RemainTime       :        120",
        "TotalProgress    :         33",
        "TotalSize        :          12345678901",
        "TotalSize(Done)  :           4000000000",
        "Current ClipSize :           4100000000",
        "InsertedMediaCapa:           4700000000",
        "RemainTime(total):        360",
        "------------------------------------",
    };
    std::vector<std::string> lines = LogLines();
    // Stops the test if the log is too short; otherwise the subtraction below would step before
    // the start of the vector.
    ASSERT_GE(lines.size(), expected.size());
    // The log also holds what was written earlier, so only the last 18 lines are kept: the start
    // marker and the 17 lines of one trace.
    lines.erase(lines.begin(), lines.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(lines, expected);

    // Texts of the result kinds and the steps, the unknown ones included.
    const std::pair<int32_t, const char*> kinds[] = {{0, "COMMAND_RESULT_STARTED"}, {3, "COMMAND_RESULT_ABORTED"},
                                                     {4, "COMMAND_RESULT_FAILED"}, {2, "COMMAND_RESULT_COMPLETED"},
                                                     {7, "COMMAND_RESULT_ Unknown"}};
    const std::pair<int32_t, const char*> steps[] = {
        {1, "Converting"},         {3, "Creating Playlists "}, {4, "Creating vob(VIDEO_TS) "},
        {5, "Creating etc ( autorun.inf etc... )"}, {6, "Creating Pj File "}, {7, "Status Unkown"},
        {8, "Status Unkown"},      {9, "Waiting for disc "},   {10, "Idling "}, {0, "Status Unkown"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The five kinds repeat over the ten steps, so each kind is traced twice; step 7, for
        // example, goes with kind 2, FAILED.
        record.SetResult(static_cast<LCommandResultId>(kinds[i % std::size(kinds)].first));
        record.SetStatus(static_cast<HdvDiscComposerStatus>(steps[i].first));
        record.Trace();
        lines = LogLines();
        ASSERT_GE(lines.size(), 17u);
        // A trace is 17 lines long, with the result on the fourth and the status on the fifth.
        // Counted from the end of the log, these are size - 14 and size - 13.
        EXPECT_EQ(lines[lines.size() - 14], std::string("Result           : ") + kinds[i % std::size(kinds)].second);
        EXPECT_EQ(lines[lines.size() - 13], std::string("Status           : ") + steps[i].second);
    }
}

TEST_F(ComposerMgrTest, ContinueAndCancelOutsideTheirMomentChangeNothing) {
    EXPECT_EQ(manager->ContinueBurning(true), kHdvDiscComposerFail);
    EXPECT_FALSE(manager->IsOverwriteAllowed());
    EXPECT_FALSE(manager->CancelBurning());
    EXPECT_FALSE(manager->CancelEstimating());

    // A burn that runs without waiting for a disc refuses the continuation as well.
    counters.holdBurn = true;
    EXPECT_EQ(manager->Burn(project.Structure(), *planKeeper, false, 0), 0);
    // Makes sure the job is really running, so the refusal that follows comes from the missing
    // wait for a disc and not from a missing burn.
    ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_CONVERTING, COMMAND_RESULT_PROGRESS));
    EXPECT_EQ(manager->ContinueBurning(true), kHdvDiscComposerFail);
    EXPECT_FALSE(manager->IsOverwriteAllowed());
    EXPECT_TRUE(manager->CancelBurning());
    // Compared without waiting, so CancelBurning must return only after the job has been
    // destroyed.
    EXPECT_EQ(counters.burnsEnded, 1);
    EXPECT_TRUE(manager->GetBurnIdleEvent().IsActive());
}

TEST_F(ComposerMgrTest, ContinueDuringTheWaitGrantsOnlyWhatItIsGiven) {
    for (const bool grant : {false, true}) {
        SCOPED_TRACE(grant);
        // Without this, the waiting record of the first pass would satisfy WaitFor at once in the
        // second, before the new burn has reached its wait.
        observer.Clear();
        EXPECT_EQ(manager->Burn(project.Structure(), *planKeeper, false, 0), 0);
        ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC, COMMAND_RESULT_PROGRESS));
        EXPECT_FALSE(manager->IsOverwriteAllowed());
        EXPECT_EQ(manager->ContinueBurning(grant), 0);
        EXPECT_EQ(manager->IsOverwriteAllowed(), grant);
        // The last record is final only once the burn is idle; read earlier, it could still be the
        // one for the disc wait.
        EXPECT_TRUE(manager->GetBurnIdleEvent().WaitByTimeout(2000));
        const Seen last = observer.Snapshot().back();
        EXPECT_EQ(last.kind, COMMAND_RESULT_COMPLETED);
        // Starts with a command id that no composer record has, so the 8500 below proves that
        // GetProgress overwrote it.
        LHdvDiscComposerBurnCommandResult progress(static_cast<LCommandId>(1));
        EXPECT_TRUE(manager->GetProgress(progress));
        EXPECT_EQ(progress.GetCommandId(), 8500);
        EXPECT_EQ(progress.GetResult(), COMMAND_RESULT_COMPLETED);
    }
    // Burn resets the permission and the record each time.
    EXPECT_EQ(counters.burnsEnded, 2);
}

TEST_F(ComposerMgrTest, CancelDuringTheWaitReturnsAfterTheThreadEnded) {
    manager->Burn(project.Structure(), *planKeeper, true, 0);
    ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC, COMMAND_RESULT_PROGRESS));
    // True before any continuation, because the permission was already given to Burn as its third
    // argument.
    EXPECT_TRUE(manager->IsOverwriteAllowed());
    EXPECT_TRUE(manager->CancelBurning());
    EXPECT_EQ(counters.burnsEnded, 1);
    // No wait is needed, since the cancelled job has sent its last record before CancelBurning
    // returns.
    EXPECT_EQ(observer.Snapshot().back().kind, COMMAND_RESULT_ABORTED);
    EXPECT_FALSE(manager->CancelBurning());
}

TEST_F(ComposerMgrTest, EachStartStopsTheOtherJobFirst) {
    const uint64_t capacityOnly = 1;
    EXPECT_EQ(manager->GetEstimationInfo(project.Structure(), &capacityOnly), 0);
    EXPECT_EQ(counters.lastMode, 1u);
    // The estimate must be under way before the burn starts, or its progress record might be
    // missing from the sequence checked below.
    ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_IDLE, COMMAND_RESULT_PROGRESS));
    manager->Burn(project.Structure(), *planKeeper, false, 0);
    // The estimate must be gone when Burn returns, not at some later time.
    EXPECT_EQ(counters.estimatesEnded, 1);
    ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC, COMMAND_RESULT_PROGRESS));
    // The expected order is estimate progress, estimate aborted, first burn record, so the burn
    // may report only after the estimate has ended.
    std::vector<Seen> seen = observer.Snapshot();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].command, 8501);
    EXPECT_EQ(seen[1].command, 8501);
    EXPECT_EQ(seen[1].kind, COMMAND_RESULT_ABORTED);
    EXPECT_EQ(seen[2].command, 8500);

    // A null mode pointer reaches the maker as mode 0. The burn still waiting for its disc has to
    // be stopped here, which raises burnsEnded to 1.
    manager->GetEstimationInfo(project.Structure(), nullptr);
    EXPECT_EQ(counters.lastMode, 0u);
    EXPECT_EQ(counters.burnsEnded, 1);
    EXPECT_TRUE(manager->CancelEstimating());
    EXPECT_EQ(counters.estimatesEnded, 2);
}

TEST_F(ComposerMgrTest, ReleaseStopsARunningJobAndWaitsForIt) {
    manager->Burn(project.Structure(), *planKeeper, false, 0);
    ASSERT_TRUE(observer.WaitFor(HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC, COMMAND_RESULT_PROGRESS));
    manager->RemoveObserver(&observer);
    manager->Release();
    // Keeps TearDown from using the released manager.
    manager = nullptr;
    EXPECT_EQ(counters.burnsEnded, 1);
}

TEST_F(ComposerMgrTest, TheLibrarysOwnManagerRunsItsThreadsOverAnEmptyProject) {
    IHdvDiscComposerMgr* product = CreateHdvDiscComposerMgr(drives);
    ASSERT_NE(product, nullptr);
    // This observer is never removed, so it has to live until Release has returned.
    RecordingObserver seen;
    product->AddObserver(&seen);
    EXPECT_EQ(product->Burn(project.Structure(), *planKeeper, true, 0), 0);
    EXPECT_EQ(product->ContinueBurning(false), kHdvDiscComposerFail);
    LHdvDiscComposerBurnCommandResult record;
    // Polls the record for at least ten seconds before giving up; the copy starts as STARTED, so
    // the loop is entered.
    for (int i = 0; i < 1000 && record.GetResult() != COMMAND_RESULT_FAILED; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        product->GetProgress(record);
    }
    EXPECT_EQ(record.GetError(), 10000); // nothing to write
    product->Release(); // the observable goes with the manager
    // Taken after Release, when the burn has ended and can add no more records, so the last one is
    // final.
    const std::vector<Seen> records = seen.Snapshot();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().command, 8500);
    EXPECT_EQ(records.front().kind, COMMAND_RESULT_STARTED);
    EXPECT_EQ(records.back().kind, COMMAND_RESULT_FAILED);
}

} // namespace
} // namespace Velmora::Testing
