// Reading a disc's programs and deleting programs, on the simulated DVD-VR recorder.
#include "RecDiscScribeTestSupport.h"

#include "Utility/LDvdProgramInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

using RecTest::Hooks::DashVRProgram;
using RecTest::Result;

namespace {

// Programs told apart by their lengths: program i lasts i + 1 seconds.
std::vector<DashVRProgram> Programs(int count) {
    std::vector<DashVRProgram> programs;
    for (int i = 0; i < count; ++i) {
        DashVRProgram program;
        // Every program takes 1000 bytes, so the tests can work out free space as the capacity
        // less 1000 per program.
        program.bytes = std::string(1000, static_cast<char>('a' + i));
        // One cell of 90000 ticks per second: program 2 gets 270000 ticks, which Seconds reads
        // back as 3.
        program.cellTicks = {90000LL * (i + 1)};
        programs.push_back(program);
    }
    return programs;
}

// The duration of each program in a list, as the engine bridge gives it (whole seconds).
std::vector<long long> Seconds(const Velmora::LDvdProgramInfoList& programs) {
    std::vector<long long> seconds;
    for (unsigned i = 0; i < programs.GetCount(); ++i) {
        // Starts again at 0 for each program, so an entry that gave no duration could not repeat
        // the one before it.
        long long value = 0;
        programs.GetProgramInfo(i).GetProgramDurationByFrames(value);
        seconds.push_back(value);
    }
    return seconds;
}

// Keeps what SetDiscInfo hands over and gives fixed answers to the other calls. The fields have no
// lock, so a test reads them after it has waited for the job.
class DiscInfoListener : public ILDashVRInfo {
public:
    int GetRemainingPrograms() override { return -1; }
    bool GetProgramCounts(unsigned&, unsigned&) override { return false; }
    bool GetFreeSpace(uint64_t&) override { return false; }
    bool GetDiscAttribute(int&) override { return false; }
    bool GetProgramInfo(unsigned, Velmora::LDvdProgramInfo&) override { return false; }
    int CheckDisc() override { return 0; }
    void SetDiscInfo(uint32_t low, uint32_t high, int system, const Velmora::LDvdProgramInfoList* list) override {
        calls++;
        // The high half is widened before the shift, because a 32-bit value cannot be shifted by
        // 32. High 1 and low 405400696 give 4700367992.
        freeBytes = (static_cast<uint64_t>(high) << 32) | low;
        videoSystem = system;
        programs = *list;
    }
    void ClearDiscInfo() override {}

    int calls = 0;
    uint64_t freeBytes = 0;
    int videoSystem = -1;
    Velmora::LDvdProgramInfoList programs;
};

using DiscJobsTest = RecTest::RecorderFixture;

// The second disc holds fewer programs than the first, so any left over from the first reading
// would raise its count above 2.
TEST_F(DiscJobsTest, ReadingADiscGivesItsVideoSystemFreeSpaceAndOnlyItsOwnPrograms) {
    const struct {
        int32_t tv;
        int programs;
        int videoSystem;
    } discs[] = {{1, 3, 1}, {2, 2, 2}};
    for (const auto& d : discs) {
        SetRecorder(4700372992ull, Programs(d.programs), d.tv);
        uint64_t freeBytes = 0;
        int videoSystem = -1;
        Velmora::LDvdProgramInfoList programs;
        ASSERT_EQ(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 0);
        EXPECT_EQ(videoSystem, d.videoSystem);
        EXPECT_EQ(freeBytes, 4700372992ull - 1000u * static_cast<uint64_t>(d.programs));
        EXPECT_EQ(programs.GetCount(), static_cast<unsigned>(d.programs));
    }
    EXPECT_EQ(RecTest::EngineCalls().back(), "CloseDisc 2");
}

// The outputs start at 7, so a failed reading that wrote to one of them would show.
TEST_F(DiscJobsTest, ReadingWithoutADriveOrDiscFails) {
    uint64_t freeBytes = 7;
    int videoSystem = 7;
    Velmora::LDvdProgramInfoList programs;
    RecTest::Hooks::SetDashVRDevices({});
    EXPECT_EQ(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 10000);
    // The last argument puts the drive in state 1 instead of the fixture's usual 4.
    SetRecorder(4700372992ull, Programs(1), 1, 1);
    EXPECT_NE(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 0);
    EXPECT_EQ(freeBytes, 7u); // outputs only for a successful reading
    EXPECT_EQ(videoSystem, 7);
    EXPECT_EQ(programs.GetCount(), 0u);
}

TEST_F(DiscJobsTest, ReadingStopsARunningWriterFirst) {
    manager_->AddFile(Velmora::LString(u"/nowhere/capture.mpg"));
    manager_->StartDirectRecording(); // waits for its file
    uint64_t freeBytes = 0;
    int videoSystem = 0;
    Velmora::LDvdProgramInfoList programs;
    EXPECT_EQ(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 0);
    // The log is read without waiting, so the abort (109) must have been reported by the time
    // GetProgramInfo returns.
    const std::vector<Result> results = log_.Results();
    EXPECT_TRUE(std::any_of(results.begin(), results.end(), [](const Result& r) { return r.event == 109; }));
    EXPECT_FALSE(manager_->IsDirectRecording());
}

// The numbers count from 0 on the disc as it was before the job. Each deletion shifts the later
// programs down by one, so 5 is deleted as 4, and then 6, shifted twice, as 4 again.
TEST_F(DiscJobsTest, DeletedProgramsMoveTheLaterOnesDown) {
    SetRecorder(4700372992ull, Programs(8));
    DiscInfoListener listener;
    // The count of 3 leaves the fourth number out, so program 7, of 8 seconds, must still be on
    // the disc.
    ASSERT_TRUE(manager_->DeleteProgram({2, 5, 6, 7}, 3, &listener));
    ASSERT_TRUE(log_.WaitForEvent(211));
    manager_->WaitForWriter();
    std::vector<std::string> deletions;
    for (const std::string& call : RecTest::EngineCalls()) {
        // A match at position 0 is a prefix test; it drops the other noted calls, such as
        // Initialize.
        if (call.rfind("DeleteProgram", 0) == 0 || call.rfind("CloseDisc", 0) == 0) {
            deletions.push_back(call);
        }
    }
    EXPECT_EQ(deletions, (std::vector<std::string>{"DeleteProgram 2", "DeleteProgram 4", "DeleteProgram 4",
                                                   "CloseDisc 1"}));
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.videoSystem, 1);
    EXPECT_EQ(listener.freeBytes, 4700372992ull - 5000u);
    EXPECT_EQ(Seconds(listener.programs), (std::vector<long long>{1, 2, 4, 5, 8}));
    const Result done = log_.Results().back();
    EXPECT_EQ(done.event, 211);
    EXPECT_EQ(done.kind, 2);
}

TEST_F(DiscJobsTest, AFailedDeletionKeepsWhatWasDoneAndAbandonsTheDisc) {
    SetRecorder(4700372992ull, Programs(4));
    // The second deletion fails: program 0 is gone by then and program 1 stays, which leaves 2, 3
    // and 4 seconds.
    RecTest::Hooks::InjectDashVRErrorAt("AS_DashVR_DeleteProgram", -67005, 2);
    DiscInfoListener listener;
    ASSERT_TRUE(manager_->DeleteProgram({0, 1}, 2, &listener));
    ASSERT_TRUE(log_.WaitForEvent(107));
    EXPECT_EQ(log_.Results().back().error, 345018);
    // Checked before the next reading, which closes the disc with mode 2 as well and would hide
    // how the deletion ended.
    EXPECT_EQ(RecTest::EngineCalls().back(), "CloseDisc 2");
    EXPECT_EQ(listener.calls, 0);
    RecTest::Hooks::ClearDashVRInjections();
    uint64_t freeBytes = 0;
    int videoSystem = 0;
    Velmora::LDvdProgramInfoList programs;
    ASSERT_EQ(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 0);
    EXPECT_EQ(Seconds(programs), (std::vector<long long>{2, 3, 4}));
}

// The numbers must rise strictly and the list must hold at least as many as the count says. A
// descending pair, a repeated number and a list of one with a count of 2 are refused before any
// noted engine call.
TEST_F(DiscJobsTest, ProgramNumbersThatCannotBeDeletedInTurnAreRefused) {
    DiscInfoListener listener;
    EXPECT_FALSE(manager_->DeleteProgram({3, 1}, 2, &listener));
    EXPECT_FALSE(manager_->DeleteProgram({1, 1}, 2, &listener));
    EXPECT_FALSE(manager_->DeleteProgram({1}, 2, &listener));
    EXPECT_TRUE(RecTest::EngineCalls().empty());
}

} // namespace
