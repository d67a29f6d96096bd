// The drive manager over scripted drives: the list, drive information, estimates, command starts,
// the results of format and write commands, aborts and the end of drive control.
#include "BurnerKeeper/ILBurnerKeeper.h"
#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "DriveCommands.h"

#include "BurningSdk/BurningSdk.h"
#include "BurningSdkDoubles/SimulatedDrives.h"
#include "CoreKit/LFolder.h"
#include "QelThread/QelObserver.h"

#include "os/Path.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Velmora;
using BurningSdk::SimulatedDrive;
using BurningSdk::SimulatedSdk;

// Drive letters are passed to the keeper as indices counted from A = 0, so E is 4 and F is 5,
// while a SimulatedDrive is scripted with the letter itself.
constexpr int kE = 4;
constexpr int kF = 5;

LString L(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

// Plain values copied out of a result inside the callback, so that a test can compare them later
// without holding on to the record pointer the keeper passed.
struct Seen {
    int command;
    int result;
    uint32_t progress;
    int error;
    uint32_t remaining;
    int driveStatus;
    uint64_t totalWriteByte;
    uint64_t totalFileSize;
};

// Records every result; `onResult` (optional) runs on the command thread for each one.
class Recorder : public QelObserver {
public:
    // Runs on the thread that sends the result. The callback is called before the lock is taken
    // and before the result is stored: it may call the keeper or this recorder without deadlock,
    // and whatever it does has happened by the time a waiting test sees the result.
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<LBurnerKeeperCommandResult*>(record);
        Seen seen{result.GetCommandId(),      result.GetResult(),        result.GetProgress(),
                  result.GetError(),          result.GetRemainingTime(), result.GetDriveProgressStatus(),
                  result.GetTotalWriteByte(), result.GetTotalFileSize()};
        if (onResult) {
            onResult(seen);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
        changed_.notify_all();
    }
    // Waits (at most 30 s) until `count` results have ended a command (aborted, failed with a code
    // other than 335000, or completed with command id 8002 or a format).
    std::vector<Seen> WaitForEnds(size_t count = 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is checked under the lock before the first wait, so ends recorded earlier
        // count too and no notification can be missed.
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return Ends() >= count; });
        // A timeout marks the test as failed but still returns what was recorded, so a caller that
        // indexes into the list should check its size first.
        EXPECT_GE(Ends(), count);
        return seen_;
    }
    std::vector<Seen> Results() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    size_t EndsNow() {
        std::lock_guard<std::mutex> lock(mutex_);
        return Ends();
    }
    // Returns at once when a matching result is already in the list, since the scan starts at the
    // first one. A timeout is not reported here; it shows in the checks the test makes afterwards.
    void WaitFor(int result) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const Seen& seen : seen_) {
                if (seen.result == result) {
                    return true;
                }
            }
            return false;
        });
    }
    // Set this before the command starts: update reads it without the lock.
    std::function<void(const Seen&)> onResult;

private:
    // The caller must hold mutex_; locking it here again would deadlock, as std::mutex is not
    // recursive. An end is recognised by its numbers alone, 100 percent with no time remaining, so
    // aborted, failed and completed commands count alike.
    size_t Ends() const {
        size_t ends = 0;
        for (const Seen& seen : seen_) {
            ends += seen.progress == 100 && seen.remaining == 0 ? 1 : 0;
        }
        return ends;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
};

// The medium is blank unless the caller says otherwise; discs that already hold data need
// PRIMOSDK_DISC_CLOSED or PRIMOSDK_DISC_OPEN.
SimulatedDrive Drive(char letter, uint32_t medium, uint32_t discStatus = PRIMOSDK_DISC_BLANK) {
    SimulatedDrive drive;
    drive.letter = letter;
    drive.mediumCode = medium;
    drive.discStatus = discStatus;
    return drive;
}

class DriveManager : public ::testing::Test {
protected:
    // The simulated drives must be in place before drive control begins, because that is when the
    // list is filled. The recorder is attached before any command can start, so it also gets the
    // first result of each one.
    void Install(const std::vector<SimulatedDrive>& drives) {
        SimulatedSdk sdk;
        sdk.drives = drives;
        BurningSdk::InstallSimulation(sdk);
        keeper_ = CreateBurnerKeeper();
        ASSERT_NE(keeper_, nullptr);
        keeper_->AddObserver(&recorder_);
        keeper_->BeginDriveControl();
    }
    // The keeper goes first, so that a command still running ends while its simulated drive
    // exists. The recorder is a member and outlives both steps, so late results still have
    // somewhere to go.
    void TearDown() override {
        if (keeper_) {
            keeper_->Release();
        }
        BurningSdk::UninstallSimulation();
    }
    // A folder with a VIDEO_TS folder of two small files.
    std::string ImageFolder() {
        std::string root = TestSupport::MakeScratchFolder("image");
        mkdir((root + "/VIDEO_TS").c_str(), 0700);
        TestSupport::WriteFileBytes(root + "/VIDEO_TS/VIDEO_TS.IFO", std::string(30000, 'i'));
        TestSupport::WriteFileBytes(root + "/VIDEO_TS/VTS_01_1.VOB", std::string(400000, 'v'));
        return root;
    }
    // Returns only the code of the start. What becomes of the write arrives through the recorder.
    // Each call gets a temporary folder of its own.
    int Write(int letter, const std::string& folder, const LString& label = u"Reelcraft") {
        return keeper_->StartWrite(letter, LFolder(L(folder)), label,
                                   L(TestSupport::MakeScratchFolder("temp")));
    }

    // Given back with Release, not delete. A test that releases it early must set it to null, or
    // TearDown would release it a second time.
    ILBurnerKeeper* keeper_ = nullptr;
    Recorder recorder_;
};

TEST_F(DriveManager, ListsDvdDrivesAndAnswersForLettersNotInTheList) {
    SimulatedDrive rom = Drive('F', PRIMOSDK_DVDROM, PRIMOSDK_DISC_CLOSED);
    SimulatedDrive cdOnly = Drive('G', PRIMOSDK_CDR);
    // With no DVD medium among the supported ones, G: is left out of the list, and the test later
    // uses its index 6 as a drive the keeper does not know.
    cdOnly.supported = {PRIMOSDK_CDR, PRIMOSDK_CDRW, PRIMOSDK_CDROM};
    Install({Drive('E', PRIMOSDK_DVDR), rom, cdOnly});
    // Argument 0 counts the listed drives, argument 1 only the writable one, and 2 matches
    // nothing. The DVD-ROM drive F: therefore appears in the first count but not in the second.
    EXPECT_EQ(keeper_->GetDriveCount(0), 2u);
    EXPECT_EQ(keeper_->GetDriveCount(1), 1u);
    EXPECT_EQ(keeper_->GetDriveCount(2), 0u);
    // The 99 put in beforehand shows that the list is appended to, not replaced; callers that want
    // a fresh list clear it themselves, as done below.
    std::vector<uint32_t> letters{99};
    keeper_->GetDriveLetterIndexList(letters, 0);
    EXPECT_EQ(letters, (std::vector<uint32_t>{99, kE, kF}));
    letters.clear();
    keeper_->GetDriveLetterIndexList(letters, 1);
    EXPECT_EQ(letters, (std::vector<uint32_t>{kE}));
    EXPECT_FALSE(keeper_->GetDriveInformation(kF).IsDriveWritable());
    EXPECT_TRUE(keeper_->GetDriveInformation(kE).IsDriveWritable());

    // 26 is one past Z and -1 lies before A: indices outside the alphabet give empty information
    // like a letter that is not listed.
    EXPECT_TRUE(keeper_->GetDriveInformation(26).GetVendorName().Text().empty());
    EXPECT_TRUE(keeper_->GetDriveInformation(-1).GetDriveLetter().Text().empty());
    const int absent = 6; // the CD-only drive
    EXPECT_TRUE(keeper_->GetDriveInformation(absent).GetDriveLetter().Text().empty());
    EXPECT_EQ(keeper_->GetDriveState(absent), 4);
    // An unlisted drive answers with the lowest write speed, 1385 KB/s, and not with 0.
    EXPECT_EQ(keeper_->GetMaxSpeedToWrite(absent), 1385u);
    EXPECT_EQ(keeper_->GetMediaInformation(absent).type, LMediaInfo::MEDIA_TYPE_UNKNOWN);
    EXPECT_EQ(keeper_->EstimateWriteTime(absent, 1000), 0u);
    EXPECT_EQ(keeper_->EjectAndWait(absent), 10001);
    EXPECT_EQ(keeper_->OccupyDrive(absent), 10001);
    // The two starts that format refuse an unlisted drive with 1, while a plain write refuses it
    // with 10001. Callers can tell these apart, so the difference is pinned here.
    EXPECT_EQ(keeper_->StartFormat(absent, 1), 1);
    EXPECT_EQ(keeper_->StartFormatAndWrite(absent, 1, LFolder(u"/"), u"x", u""), 1);
    EXPECT_EQ(keeper_->StartWrite(absent, LFolder(u"/"), u"x", u""), 10001);
    EXPECT_EQ(keeper_->GetDriveState(kE), 3);

    keeper_->BeginDriveControl(); // a filled list stays as it is
    EXPECT_EQ(keeper_->GetDriveCount(0), 2u);
    keeper_->EndDriveControl();
    EXPECT_EQ(keeper_->GetDriveCount(0), 0u);
    keeper_->ResetDriveControl();
    EXPECT_EQ(keeper_->GetDriveCount(0), 2u);
}

TEST_F(DriveManager, SplitsTheIdentificationTextIntoVendorProductAndVersion) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDR);
    // The product name itself contains a space, so splitting at every space would give the wrong
    // parts. The lengths are 6 + 1 + 12 + 1 + 4 = 24.
    drive.identification = "VENDOR DVD RW-1234X 1.00";
    ASSERT_EQ(drive.identification.size(), 24u);
    Install({drive});
    LDriveInformation info = keeper_->GetDriveInformation(kE);
    EXPECT_EQ(info.GetVendorName().Text(), u"VENDOR");
    EXPECT_EQ(info.GetProductName().Text(), u"DVD RW-1234X");
    EXPECT_EQ(info.GetProductVersion().Text(), u"1.00");
    EXPECT_EQ(info.GetDriveLetter().Text(), u"E:");
}

TEST_F(DriveManager, EstimatesAddOneMebibyteToTheSize) {
    SimulatedDrive dvdr = Drive('E', PRIMOSDK_DVDR);
    dvdr.discSpeed = 400; // 4 x 1385 KB/s
    SimulatedDrive dvdrw = Drive('F', PRIMOSDK_DVDRW, PRIMOSDK_DISC_CLOSED);
    dvdrw.erasable = 1;
    dvdrw.discSpeed = 200;
    Install({dvdr, dvdrw});
    ASSERT_EQ(keeper_->GetMaxSpeedToWrite(kE), 5540u);
    // Adding the mebibyte brings this to exactly 2^30 bytes. The inequality below then proves that
    // the sum, not the bare size, reaches the formula.
    const uint64_t justBelowLarge = (uint64_t(1) << 30) - 1048576;
    EXPECT_EQ(keeper_->EstimateWriteTime(kE, justBelowLarge),
              EstimateWriteMilliseconds(5, 5540, uint64_t(1) << 30));
    EXPECT_NE(keeper_->EstimateWriteTime(kE, justBelowLarge),
              EstimateWriteMilliseconds(5, 5540, justBelowLarge));
    // Size 0 becomes 1048576 bytes, whose data time is below one second and is cut to 0, which
    // leaves (920 + 0 + 8) / 4 = 232 s.
    EXPECT_EQ(keeper_->EstimateWriteTime(kE, 0), 232000u);
    EXPECT_EQ(keeper_->EstimateFormatTime(kF, 1), 60000u); // 120 s over x = 2
    EXPECT_EQ(keeper_->EstimateFormatTime(kE, 1), 0u);     // blank
    uint64_t size = 3000000000;
    // The combined estimate carries the extra mebibyte twice: 3000000000 + 2097152 bytes, written
    // at 2 x 1385 = 2770 KB/s, on top of the 60 s for the format.
    EXPECT_EQ(keeper_->EstimateFormatAndWriteTime(kF, size, 1),
              60000u + EstimateWriteMilliseconds(7, 2770, size + 2 * 1048576));
}

TEST_F(DriveManager, FormatAndWriteOnABlankMediumSkipsTheEraseAndWrites) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDR);
    // The files fill at least 210 sectors (430000 / 2048, rounded up), so at 100 sectors a poll
    // the write needs several polls and sends progress in between.
    drive.sectorsPerPoll = 100;
    Install({drive});
    keeper_->SetPollingInterval(0);
    std::string folder = ImageFolder();
    ASSERT_EQ(keeper_->StartFormatAndWrite(kE, 1, LFolder(L(folder)), u"Reelcraft",
                                           L(TestSupport::MakeScratchFolder("t"))),
              0);
    std::vector<Seen> seen = recorder_.WaitForEnds();
    // At least five results are needed: the start, the skipped format, the start of the write, one
    // progress and the end. Stopping here keeps the indexing below within the list.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0].command, 8003);
    EXPECT_EQ(seen[0].result, 0);
    EXPECT_EQ(seen[1].command, 8003);
    // A blank disc needs no erase. The format phase reports this as result 4 with code 335000,
    // which does not finish the command: the write phase follows under command id 8002.
    EXPECT_EQ(seen[1].result, 4);
    EXPECT_EQ(seen[1].error, 335000);
    EXPECT_EQ(seen[2].command, 8002);
    EXPECT_EQ(seen[2].result, 0);
    size_t progress = 0;
    for (size_t i = 3; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].command, 8002);
        EXPECT_EQ(seen[i].result, 1);
        progress += 1;
    }
    EXPECT_GT(progress, 0u);
    const Seen& last = seen.back();
    EXPECT_EQ(last.command, 8002);
    EXPECT_EQ(last.result, 2);
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(last.totalFileSize, 430000u);
    SimulatedDrive after = BurningSdk::GetSimulatedDrive('E');
    EXPECT_GT(after.usedSectors, 0u);
    // The written bytes count whole sectors on the disc, not file contents, so they are compared
    // with the drive's own sector count and not with the 430000 bytes of the files.
    EXPECT_EQ(last.totalWriteByte, uint64_t(after.usedSectors) * 2048);
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().lastLabel, "Reelcraft");
}

TEST_F(DriveManager, FormatOfARewritableDiscErasesAndReportsTheFormatPhase) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDRW, PRIMOSDK_DISC_CLOSED);
    drive.erasable = 1;
    drive.usedSectors = 5000;
    Install({drive});
    keeper_->SetPollingInterval(0);
    ASSERT_EQ(keeper_->StartFormat(kE, 1), 0);
    std::vector<Seen> seen = recorder_.WaitForEnds();
    EXPECT_EQ(seen.front().result, 0);
    EXPECT_EQ(seen[1].result, 1);
    EXPECT_EQ(seen[1].driveStatus, LBurnerKeeperCommandResult::DRIVE_PROGRESS_FORMATTING);
    EXPECT_EQ(seen.back().result, 2);
    EXPECT_EQ(seen.back().command, 8003);
    // Looks at the drive itself, because a "completed" result alone would not show that the disc
    // was erased.
    EXPECT_TRUE(BurningSdk::GetSimulatedDrive('E').discStatus == PRIMOSDK_DISC_BLANK);
}

TEST_F(DriveManager, StartChecksLabelBeforeBusyAndFolderFirst) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDR);
    drive.sectorsPerPoll = 1; // runs until aborted
    Install({drive});
    std::string folder = ImageFolder();
    const LString label32(std::u16string(32, u'L'));
    const LString label33(std::u16string(33, u'L'));
    // 32 characters is the longest label accepted; 33 is refused below.
    ASSERT_EQ(Write(kE, folder, label32), 0);
    // The drive is busy and the label too long. Getting 10001 and not 10000 shows that the label
    // is checked before the busy state.
    EXPECT_EQ(Write(kE, folder, label33), 10001);
    EXPECT_EQ(Write(kE, folder, label32), 10000);
    EXPECT_EQ(keeper_->StartFormat(kE, 1), 10000);
    // Three reasons to refuse apply at once: missing folder, long label, busy drive. The answer 3
    // shows that the folder is checked first.
    EXPECT_EQ(Write(kE, folder + "/missing", label33), 3);
    recorder_.WaitFor(1); // the write runs (one poll a second)
    keeper_->Abort(kE);
    std::vector<Seen> seen = recorder_.WaitForEnds();
    EXPECT_EQ(seen.back().result, 3);
    EXPECT_EQ(seen.back().command, 8002);
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().lastLabel, std::string(32, 'L'));
    // The drive takes a new command once the last one has ended.
    EXPECT_EQ(keeper_->StartFormat(kE, 1), 0);
    // Ends are counted from the start of the test, so 2 means the aborted write plus this format.
    recorder_.WaitForEnds(2);
}

TEST_F(DriveManager, AnAbortAskedWhileTheCommandPreparesEndsItBeforeTheWriteStarts) {
    Install({Drive('E', PRIMOSDK_DVDR)});
    keeper_->SetPollingInterval(0);
    recorder_.onResult = [this](const Seen& seen) {
        // Asking from inside the first report makes the timing certain: the command cannot go on
        // until this call returns, so no race decides whether the write has begun.
        if (seen.result == 0) {
            keeper_->Abort(kE); // on the command thread, before it reads the medium
        }
    };
    ASSERT_EQ(Write(kE, ImageFolder()), 0);
    std::vector<Seen> seen = recorder_.WaitForEnds();
    // Only the start and the abort are reported. A progress result in between would mean that the
    // write had begun.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].result, 3);
    EXPECT_EQ(seen[1].progress, 100u);
    EXPECT_TRUE(BurningSdk::GetSimulatedCalls().imagePaths.empty()); // no image was written
    EXPECT_EQ(BurningSdk::GetSimulatedDrive('E').discStatus, uint32_t(PRIMOSDK_DISC_BLANK));
}

TEST_F(DriveManager, EndDriveControlDuringAWriteAbortsItAndWaitsForTheDrive) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDR);
    drive.sectorsPerPoll = 1;
    Install({drive});
    // A sector a second: the write lasts minutes, so the end of drive control always meets it
    // running (with polls back to back an optimised build wrote the whole image first).
    keeper_->SetPollingInterval(1);
    ASSERT_EQ(Write(kE, ImageFolder()), 0);
    // Drive control must end while the write is running; ending it sooner would test an abort
    // during preparation instead.
    recorder_.WaitFor(1); // writing
    keeper_->EndDriveControl();
    EXPECT_EQ(keeper_->GetDriveCount(0), 0u);
    std::vector<Seen> seen = recorder_.WaitForEnds();
    const Seen& last = seen.back();
    EXPECT_EQ(last.result, 3);
    EXPECT_EQ(last.progress, 100u);
    EXPECT_EQ(last.remaining, 0u);
    EXPECT_EQ(last.command, 8002);
}

TEST_F(DriveManager, ReleaseReturnsOnlyAfterTheLastResultWasSent) {
    SimulatedDrive drive = Drive('E', PRIMOSDK_DVDR);
    drive.sectorsPerPoll = 1;
    Install({drive});
    keeper_->SetPollingInterval(1); // a sector a second: the release meets the write running
    ASSERT_EQ(Write(kE, ImageFolder()), 0);
    recorder_.WaitFor(1);
    keeper_->Release();
    keeper_ = nullptr;
    // Counts without waiting, on purpose: if Release returned before the final result was sent,
    // this would read 0, whereas a waiting check would hide it.
    EXPECT_EQ(recorder_.EndsNow(), 1u); // nothing is sent after this point
    EXPECT_EQ(recorder_.Results().back().result, 3);
}

TEST_F(DriveManager, WritePrepareRefusesMediaItCannotWrite) {
    SimulatedDrive appendable = Drive('E', PRIMOSDK_DVDR, PRIMOSDK_DISC_OPEN);
    appendable.usedSectors = 100;
    SimulatedDrive rom = Drive('F', PRIMOSDK_DVDROM, PRIMOSDK_DISC_CLOSED);
    SimulatedDrive small = Drive('G', PRIMOSDK_DVDR);
    // 100 sectors hold 204800 bytes, less than half of the 430000 bytes in the folder.
    small.freeSectors = 100;
    Install({appendable, rom, small});
    keeper_->SetPollingInterval(0);
    std::string folder = ImageFolder();
    // All three starts succeed. The medium is examined later, once the command runs, so the
    // refusal comes as a result and not as a return code.
    ASSERT_EQ(Write(kE, folder), 0);
    ASSERT_EQ(Write(kF, folder), 0);
    ASSERT_EQ(Write(6, folder), 0);
    std::vector<Seen> seen = recorder_.WaitForEnds(3);
    std::vector<int> errors;
    for (const Seen& s : seen) {
        if (s.result == 4) {
            errors.push_back(s.error);
        }
    }
    // The commands belong to different drives and may finish in any order, so the codes are sorted
    // before comparing. 330008, the full-medium code, comes from G:.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<int>{330004, 330005, 330008}));
    // No image path reached the SDK, so the refusals came before anything was put together for
    // writing.
    EXPECT_TRUE(BurningSdk::GetSimulatedCalls().imagePaths.empty());
}

} // namespace
