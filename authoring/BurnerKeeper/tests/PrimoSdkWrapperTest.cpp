// The burning SDK session over scripted drives: opening and ending, media, speeds, sizes, polls, locks.
#include "PrimoSdkWrapper.h"

#include "BurningSdk/BurningSdk.h"
#include "BurningSdkDoubles/SimulatedDrives.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include "os/Event.h"
#include "os/Path.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace Velmora;
using BurningSdk::SimulatedDrive;
using BurningSdk::SimulatedSdk;

constexpr uint32_t kDriveE = 4; // letter index of E:

LString SdkPath16(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

// Each test scripts one drive, installs it and then opens sessions on it. Sessions are local to
// the test body, so they are gone before TearDown removes the simulation.
class SdkSession : public ::testing::Test {
protected:
    // Call this before constructing a session, because the first constructor opens the SDK and
    // gets initResult as the answer. The default is the answer that asks for the SDK to be ended.
    void Install(const SimulatedDrive& drive, uint32_t initResult = PRIMOSDK_INIT_END_NEEDED) {
        SimulatedSdk sdk;
        sdk.initResult = initResult;
        sdk.drives.push_back(drive);
        BurningSdk::InstallSimulation(sdk);
    }
    void TearDown() override {
        // The delay is shared by all sessions of the process, so a test that shortens it would
        // otherwise change the tests after it.
        PrimoSdkWrapper::SetUnitStatusRetryDelay(5000);
        BurningSdk::UninstallSimulation();
    }

    // Starts a write of a folder of `files` files of `bytes` each below "DATA".
    void StartWrite(PrimoSdkWrapper& session, int files = 2, size_t bytes = 300000) {
        std::string root = TestSupport::MakeScratchFolder("image");
        mkdir((root + "/DATA").c_str(), 0700);
        for (int i = 0; i < files; ++i) {
            TestSupport::WriteFileBytes(root + "/DATA/f" + std::to_string(i), std::string(bytes, 'd'));
        }
        // The image must be created before WriteImage can fill it. A failed assertion leaves only
        // this helper, not the calling test.
        ASSERT_EQ(session.NewImage(u"Reelcraft", SdkPath16(TestSupport::MakeScratchFolder("temp"))), 0);
        uint64_t totalBytes = 0;
        uint32_t sectors = 0;
        ASSERT_EQ(session.WriteImage(SdkPath16(root), totalBytes, sectors), 0);
        // Only file contents count here, not the DATA folder or the file system: with the defaults
        // 2 x 300000 = 600000 bytes.
        EXPECT_EQ(totalBytes, uint64_t(files) * bytes);
        EXPECT_GT(sectors, 0u);
        EXPECT_EQ(session.GetOperationStatus(), uint32_t(PrimoSdkWrapper::OPERATION_WRITE_STARTED));
    }

    // Polls until the status has ended (0x4xxxx); the statuses seen on the way and the last result.
    std::vector<uint32_t> PollToEnd(PrimoSdkWrapper& session, int& result) {
        std::vector<uint32_t> seen;
        // The bound turns a status that never ends into a test failure instead of a hang.
        for (int i = 0; i < 10000; ++i) {
            uint32_t status = 0, current = 0, total = 0;
            result = session.PollRunningStatus(status, current, total);
            // Repeats in a row are dropped, so tests can compare the order of states without
            // knowing how many polls each one lasted.
            if (seen.empty() || seen.back() != status) {
                seen.push_back(status);
            }
            // Done, aborted and failed states carry this bit. Running states are 0x2000x and idle
            // is 0x10001, so neither matches.
            if (status & 0x40000) {
                return seen;
            }
        }
        ADD_FAILURE() << "the status never ended";
        return seen;
    }
};

TEST_F(SdkSession, TheSdkIsOpenedByTheFirstSessionAndEndedAfterTheLast) {
    // The answers 1025 and 1028 ask the program to end the SDK after use, while 1 does not. `ends`
    // is the number of end calls expected for each.
    struct Case {
        uint32_t initResult;
        uint32_t ends;
    } cases[] = {{1025, 1}, {1028, 1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initResult);
        Install(SimulatedDrive{}, c.initResult);
        auto first = std::make_unique<PrimoSdkWrapper>(kDriveE);
        auto second = std::make_unique<PrimoSdkWrapper>(kDriveE);
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().init, 1u);
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().handlesOpen, 2u);
        // Closing one of two sessions must leave the SDK open, since the other still uses it; the
        // ready check below proves that it works.
        first.reset();
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().end, 0u);
        EXPECT_TRUE(second->IsUnitReady());
        second.reset();
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().end, c.ends);
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().handlesOpen, 0u);
        if (c.ends == 0) {
            PrimoSDK_End(); // the SDK the session left open, for the next case
        }
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, AnSdkThatCannotBeOpenedThrowsAndCountsNothing) {
    Install(SimulatedDrive{}, 2);
    try {
        PrimoSdkWrapper session(kDriveE);
        FAIL() << "no exception";
    } catch (const InstantiationException& error) {
        // Callers see this text as what() and may depend on it, so it is compared exactly.
        EXPECT_STREQ(error.what(), "PrimoSdkWrapper::PrimoSdkWrapper");
    }
    Install(SimulatedDrive{});
    { PrimoSdkWrapper session(kDriveE); } // a later session opens and ends the SDK again
    // The braces above destroyed the session before the counts are read. Had the failed
    // constructor left itself counted, this session would not have been the first, and init would
    // have stayed 0.
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().init, 1u);
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().end, 1u);
}

TEST_F(SdkSession, SdkResultsMapToSystemCodes) {
    struct Case {
        uint32_t sdk;
        int code;
    } cases[] = {{0, 0},      {10, 0},     {24, 0},     {1, 10000},  {3, 10000},  {26, 10000}, {29, 10000},
                 {30, 10000}, {31, 10000}, {32, 10000}, {33, 10000}, {34, 10000}, {35, 10000}, {37, 10000},
                 {4, 10001},  {8, 330008}, {14, 1},     {36, 1},     {18, 3},     {2, 330000}, {25, 330000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sdk);
        SimulatedDrive drive;
        // Exclusive access is used as the probe because its SDK answer can be scripted directly,
        // so the code returned is the mapped one. Several SDK answers share one code: 10 and 24
        // count as success, and 2 and 25 become the general error 330000.
        drive.exclusiveResult = c.sdk;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        EXPECT_EQ(session.TakeExclusiveAccess(), c.code);
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, MediumCodesReadAsMediaKinds) {
    struct Case {
        uint32_t code;
        LMediaInfo::MEDIA_TYPE kind;
        bool dualLayer;
    } cases[] = {{513, LMediaInfo::MEDIA_TYPE_CDROM, false},      {514, LMediaInfo::MEDIA_TYPE_CDMINUSR, false},
                 {515, LMediaInfo::MEDIA_TYPE_CDMINUSRW, false},  {516, LMediaInfo::MEDIA_TYPE_DVDMINUSR, false},
                 {517, LMediaInfo::MEDIA_TYPE_DVDROM, false},     {518, LMediaInfo::MEDIA_TYPE_DVDRAM, false},
                 {519, LMediaInfo::MEDIA_TYPE_DVDMINUSRW, false}, {521, LMediaInfo::MEDIA_TYPE_DVDPLUSRW, false},
                 {528, LMediaInfo::MEDIA_TYPE_DVDPLUSR, false},   {532, LMediaInfo::MEDIA_TYPE_DVDPLUSR, true},
                 {533, LMediaInfo::MEDIA_TYPE_DVDMINUSR, true},   {520, LMediaInfo::MEDIA_TYPE_UNKNOWN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SimulatedDrive drive;
        drive.mediumCode = c.code;
        drive.freeSectors = 2295104;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        LMediaInfo info;
        // The return code is left unchecked, since this test is about the fields that get filled
        // in.
        session.GetMediaInformation(info);
        EXPECT_EQ(info.type, c.kind);
        EXPECT_EQ(info.isDoubleLayer, c.dualLayer);
        // 2295104 sectors of 2048 bytes are 4700372992 bytes, more than 32 bits can hold, so the
        // product is formed in 64 bits.
        EXPECT_EQ(info.availableFreeSpace, 2295104LL * 2048);
        EXPECT_EQ(info.state, LMediaInfo::MEDIA_READY);
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, ABlankRewritableDvdReportingOneGibibyteGetsItsNominalCapacity) {
    SimulatedDrive drive;
    drive.mediumCode = PRIMOSDK_DVDPRW;
    drive.erasable = 1;
    // 524288 sectors, which is exactly 2^30 bytes, the reading that triggers the nominal capacity.
    drive.freeSectors = (1u << 30) / 2048;
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    LMediaInfo info;
    // This code is not a plain failure: the information is filled in all the same. Only the
    // capacity is replaced by 4700000000, and the free space keeps the value the drive gave.
    EXPECT_EQ(session.GetMediaInformation(info), PrimoSdkWrapper::ERROR_NOMINAL_CAPACITY);
    EXPECT_EQ(info.capacity, 4700000000LL);
    EXPECT_EQ(info.availableFreeSpace, 1LL << 30);
    EXPECT_TRUE(info.isBlank);
    EXPECT_TRUE(info.isWritable);
    EXPECT_TRUE(info.isErasable);
    EXPECT_TRUE(info.isFormattable);
    EXPECT_EQ(info.type, LMediaInfo::MEDIA_TYPE_DVDPLUSRW);

    // While the tray is locked the reading is cached, and the cache answers as the reading did.
    ASSERT_EQ(session.LockDrive(), 0);
    LMediaInfo first, second;
    // The first reading under the lock fills the cache and the second is answered from it. The
    // result code has to be kept along with the information, or the second call would return 0.
    EXPECT_EQ(session.GetMediaInformation(first), PrimoSdkWrapper::ERROR_NOMINAL_CAPACITY);
    EXPECT_EQ(session.GetMediaInformation(second), PrimoSdkWrapper::ERROR_NOMINAL_CAPACITY);
    EXPECT_EQ(second.capacity, 4700000000LL);
}

TEST_F(SdkSession, ANoMediumAProtectedDiscAndAnUnsupportedOne) {
    SimulatedDrive empty;
    empty.mediumCode = PRIMOSDK_NOMEDIUM;
    Install(empty);
    {
        PrimoSdkWrapper session(kDriveE);
        LMediaInfo info;
        EXPECT_EQ(session.GetMediaInformation(info), PrimoSdkWrapper::ERROR_MEDIA_NOT_READY);
        EXPECT_EQ(info.type, LMediaInfo::MEDIA_TYPE_NOTPRESENT);
        // An absent medium shows in three places at once: the returned code, the type and the
        // state.
        EXPECT_EQ(info.state, LMediaInfo::MEDIA_NOTPRESENT);
    }
    // The earlier session has ended with its block, so a different drive can be installed now.
    SimulatedDrive locked;
    locked.writeProtected = 1;
    locked.erasable = 1;
    locked.supported = {PRIMOSDK_CDR};
    Install(locked);
    PrimoSdkWrapper session(kDriveE);
    LMediaInfo info;
    // Write protection is reported through the state and not as an error code.
    EXPECT_EQ(session.GetMediaInformation(info), 0);
    EXPECT_EQ(info.state, LMediaInfo::MEDIA_WRITEPROTECTED);
    EXPECT_TRUE(info.isBlank);
    EXPECT_FALSE(info.isWritable); // the drive does not take this medium
    // The drive reports the disc as erasable, yet the answer is false because the medium cannot be
    // written here.
    EXPECT_FALSE(info.isErasable);
}

TEST_F(SdkSession, UnitTypesTellDvdReadersBehindCdMedia) {
    // The disc alone does not tell what the drive is. With a CD-R (514) inserted, a drive that
    // also supports the DVD-ROM code 517 gives 11, while one that knows only CD media gives 0.
    struct Case {
        uint32_t code;
        std::vector<uint32_t> supported;
        int kind;
    } cases[] = {{514, {514, 517}, 11}, {514, {514, 515}, 0}, {516, {516}, 5}, {0, {516}, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SimulatedDrive drive;
        drive.mediumCode = c.code;
        drive.supported = c.supported;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        // Starts at a value that is no expected kind, so an output left untouched would be
        // noticed.
        int kind = -1;
        EXPECT_EQ(session.GetUnitType(kind), 0);
        EXPECT_EQ(kind, c.kind);
        char identification[PrimoSdkWrapper::IDENTIFICATION_BYTES] = {};
        EXPECT_EQ(session.GetUnitIdentification(identification), 0);
        EXPECT_STREQ(identification, "VELMORA DVD-SIMULATOR 1.00");
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, WriteSpeedsAreClampedToTheirBounds) {
    // Speeds are in hundredths: a CD factor is multiplied by 150 KB/s and a DVD factor by 1385.
    // 1600 on a DVD-R is 16 x 1385 = 22160, and 4000 would be 55400, which is cut to 44320.
    // `requested` is the speed the drive was asked about, the last entry of the list for that
    // medium.
    struct Case {
        uint32_t code;
        uint32_t discSpeed;
        unsigned expected;
        uint32_t requested;
    } cases[] = {
        {PRIMOSDK_CDR, 800, 1385, 4800},     // 800 x 150 / 100 = 1200, too slow
        {PRIMOSDK_CDR, 4800, 7200, 4800},
        {PRIMOSDK_DVDR, 1600, 22160, 1600},  // DVD list 2 ends with 16
        {PRIMOSDK_DVDPRW, 400, 5540, 400},   // DVD list 3 ends with 4
        {PRIMOSDK_DVDPR, 4000, 44320, 1600}, // 55400, too fast
        {PRIMOSDK_DVDR, 0, 1385, 1600},      // the drive answers nothing: factor 100
        {PRIMOSDK_DVDROM, 1600, 1385, 0},    // no list for this kind: no question asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SimulatedDrive drive;
        drive.mediumCode = c.code;
        drive.discSpeed = c.discSpeed;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        EXPECT_EQ(session.GetMaxSpeedToWrite(), c.expected);
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().lastRequestedSpeed, c.requested);
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, FolderSizesOnDisc) {
    std::string empty = TestSupport::MakeScratchFolder("empty");
    // An empty folder still gives 614400 bytes, the smallest size reported.
    EXPECT_EQ(PrimoSdkWrapper::GetFolderSizeOnDisc(SdkPath16(empty)), 614400u);

    std::string nine = TestSupport::MakeScratchFolder("nine");
    mkdir((nine + "/sub").c_str(), 0700);
    for (int i = 0; i < 9; ++i) {
        TestSupport::WriteFileBytes(nine + "/sub/f" + std::to_string(i), "x");
    }
    // The 374784 is 9 files of one sector each, one sector for the folder, 8 x 256 and the fixed
    // 352256. It lies below the minimum, so the minimum is returned.
    EXPECT_EQ(PrimoSdkWrapper::GetFolderSizeOnDisc(SdkPath16(nine)), 614400u); // 374784, raised

    std::string three = TestSupport::MakeScratchFolder("three");
    for (int i = 0; i < 3; ++i) {
        TestSupport::WriteFileBytes(three + "/f" + std::to_string(i), std::string(300000, 't'));
    }
    // Each file is 300000 + 352 bytes, which rounds up to 147 sectors or 301056 bytes; 3 x 301056
    // + 352256 = 1255424.
    EXPECT_EQ(PrimoSdkWrapper::GetFolderSizeOnDisc(SdkPath16(three)), 1255424u);

    // 20 files of 100000 bytes in two folders: 2000000 + 20 x 352 + 2 x 2048 + 16 x 256 + 352256.
    std::string twenty = TestSupport::MakeScratchFolder("twenty");
    for (const char* sub : {"/a", "/b"}) {
        mkdir((twenty + sub).c_str(), 0700);
        for (int i = 0; i < 10; ++i) {
            TestSupport::WriteFileBytes(twenty + sub + "/f" + std::to_string(i), std::string(100000, 'w'));
        }
    }
    EXPECT_EQ(PrimoSdkWrapper::GetFolderSizeOnDisc(SdkPath16(twenty)), 2367488u);
}

TEST_F(SdkSession, AWriteIsAddedFilesFirstAndPollsThroughItsStates) {
    SimulatedDrive drive;
    drive.mediumCode = PRIMOSDK_DVDPR;
    // 600000 bytes need at least 293 sectors, so the write takes three or more polls and the
    // writing state is seen.
    drive.sectorsPerPoll = 100;
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    StartWrite(session);
    BurningSdk::SimulatedCalls calls = BurningSdk::GetSimulatedCalls();
    EXPECT_EQ(calls.lastWriteFlags, 0x820u); // DVD+R
    EXPECT_EQ(calls.lastLabel, "Reelcraft");
    // Paths start at the root of the disc and use backslashes; the scratch folder's own path is
    // not part of them. The folder comes before the files in it.
    EXPECT_EQ(calls.imagePaths, (std::vector<std::string>{"\\DATA", "\\DATA\\f0", "\\DATA\\f1"}));
    int result = -1;
    std::vector<uint32_t> seen = PollToEnd(session, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{PrimoSdkWrapper::OPERATION_WRITING, PrimoSdkWrapper::OPERATION_CLOSING,
                                           PrimoSdkWrapper::OPERATION_WRITE_DONE}));
    // After a clean end the unit is asked for its status once; there is no reason to repeat the
    // question.
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().unitStatus, 1u);
}

TEST_F(SdkSession, PollEndings) {
    // A sector of 0 leaves that event out. The image has at least 293 sectors, so an event at
    // sector 200 falls in the middle of the write.
    struct Case {
        const char* name;
        uint32_t abortAtSector, failAtSector, endShortBySectors;
        uint32_t ending;
        int result;
    } cases[] = {
        {"the drive reports 24 while writing", 200, 0, 0, PrimoSdkWrapper::OPERATION_ABORTED, 0},
        {"a write error", 0, 200, 0, PrimoSdkWrapper::OPERATION_FAILED, PrimoSdkWrapper::ERROR_DISCSCRIBE_GENERAL},
        // The SDK says "finished" before the last sector: a failure, and the polling ends.
        {"a write that ends short", 0, 0, 5, PrimoSdkWrapper::OPERATION_FAILED, PrimoSdkWrapper::ERROR_DISCSCRIBE_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedDrive drive;
        drive.sectorsPerPoll = 100;
        drive.abortAtSector = c.abortAtSector;
        drive.failAtSector = c.failAtSector;
        drive.endShortBySectors = c.endShortBySectors;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        StartWrite(session);
        int result = -1;
        std::vector<uint32_t> seen = PollToEnd(session, result);
        EXPECT_EQ(seen.back(), c.ending);
        EXPECT_EQ(result, c.result);
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, AnAskedAbortEndsAsAborted) {
    SimulatedDrive drive;
    // Ten sectors a poll leave the write far from done after the first poll, so the abort meets it
    // running.
    drive.sectorsPerPoll = 10;
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    StartWrite(session);
    uint32_t status = 0, current = 0, total = 0;
    EXPECT_EQ(session.PollRunningStatus(status, current, total), 0);
    EXPECT_EQ(status, uint32_t(PrimoSdkWrapper::OPERATION_WRITING));
    EXPECT_EQ(session.AbortRunning(), 0);
    // The request only marks the operation as aborting. It takes a later poll to see the drive
    // stop and to set the final state, so callers must go on polling.
    EXPECT_EQ(session.GetOperationStatus(), uint32_t(PrimoSdkWrapper::OPERATION_ABORTING));
    int result = -1;
    EXPECT_EQ(PollToEnd(session, result).back(), uint32_t(PrimoSdkWrapper::OPERATION_ABORTED));
    EXPECT_EQ(result, 0);
}

TEST_F(SdkSession, EraseEndingsFollowTheDiscTheUnitLeaves) {
    // A unit error after an erase does not decide the outcome; the state of the disc does. With
    // unit status 2 in both rows, a disc that is now blank counts as done, and one that is not
    // counts as failed.
    struct Case {
        const char* name;
        uint32_t unitStatus;
        bool leavesBlank;
        uint32_t ending;
        int result;
    } cases[] = {
        {"clean", 0, true, PrimoSdkWrapper::OPERATION_ERASE_DONE, 0},
        {"unit error on a now blank disc", 2, true, PrimoSdkWrapper::OPERATION_ERASE_DONE, 0},
        {"unit error, disc not blank", 2, false, PrimoSdkWrapper::OPERATION_FAILED, PrimoSdkWrapper::ERROR_DISCSCRIBE_GENERAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedDrive drive;
        drive.mediumCode = PRIMOSDK_DVDRW;
        drive.erasable = 1;
        drive.discStatus = PRIMOSDK_DISC_CLOSED;
        drive.usedSectors = 1000;
        drive.unitStatusResult = c.unitStatus;
        drive.sense = {0x2C, 3, 0x0C, 0};
        drive.eraseLeavesBlank = c.leavesBlank;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        ASSERT_EQ(session.EraseMedium(0), 0);
        EXPECT_EQ(BurningSdk::GetSimulatedCalls().lastEraseMode, 2u); // format kind 0: full erase
        int result = -1;
        EXPECT_EQ(PollToEnd(session, result).back(), c.ending);
        EXPECT_EQ(result, c.result);
        BurningSdk::UninstallSimulation();
    }
}

TEST_F(SdkSession, AUnitErrorAfterAWriteIsAskedAgainUntilTheUnitIsClear) {
    SimulatedDrive drive;
    drive.sectorsPerPoll = 1000;
    drive.unitStatusResult = 2;
    drive.unitStatusRepeats = 3;
    Install(drive);
    // At the normal delay each repeated question would cost 5 s. It has to be set before polling
    // reaches the end of the write.
    PrimoSdkWrapper::SetUnitStatusRetryDelay(1);
    PrimoSdkWrapper session(kDriveE);
    StartWrite(session);
    int result = -1;
    EXPECT_EQ(PollToEnd(session, result).back(), uint32_t(PrimoSdkWrapper::OPERATION_FAILED));
    EXPECT_EQ(BurningSdk::GetSimulatedCalls().unitStatus, 4u); // the logged question, two errors, the clear one
    // The two outputs differ on purpose: the operation stays failed, but the code is 0 because the
    // last question found the unit clear.
    EXPECT_EQ(result, 0);
}

TEST_F(SdkSession, AbortCutsShortTheUnitStatusWaits) {
    SimulatedDrive drive;
    // More sectors than the image has, so the write is through at once and the polls soon reach
    // the unit-status waits.
    drive.sectorsPerPoll = 100000;
    drive.unitStatusResult = 2; // the unit never clears: 30 waits of 5 s
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    StartWrite(session);
    uint32_t status = 0;
    auto started = std::chrono::steady_clock::now();
    // The polling needs its own thread, because a poll holds the session's lock through its waits
    // and the abort has to come from outside.
    std::thread poller([&] {
        uint32_t current = 0, total = 0;
        for (int i = 0; i < 10 && !(status & 0x40000); ++i) {
            session.PollRunningStatus(status, current, total);
        }
    });
    // Nothing sets this event, so each wait on it is simply a 10 ms pause.
    Os::Event pause(Os::EventReset::Manual, false);
    // Two questions mean that the poll has gone from the first check into the repeated ones. Gives
    // up after about 10 s.
    for (int i = 0; i < 1000 && BurningSdk::GetSimulatedCalls().unitStatus < 2; ++i) {
        pause.Wait(10);
    }
    ASSERT_GE(BurningSdk::GetSimulatedCalls().unitStatus, 2u);
    // This call must not need the session's lock: the poll holds it, and waiting for it would mean
    // sitting through all the waits.
    session.AbortRunning();
    poller.join();
    // Without the abort the waits would add up to 30 x 5 = 150 s, so 20 s separates the two
    // outcomes clearly even on a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(status, uint32_t(PrimoSdkWrapper::OPERATION_FAILED));
    EXPECT_LT(BurningSdk::GetSimulatedCalls().unitStatus, 10u);
}

TEST_F(SdkSession, AFullDiscAndAMissingFolderGiveTheirCodes) {
    SimulatedDrive drive;
    // 50 sectors hold 102400 bytes, a quarter of the 400000-byte file.
    drive.freeSectors = 50;
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    std::string root = TestSupport::MakeScratchFolder("full");
    TestSupport::WriteFileBytes(root + "/big", std::string(400000, 'b'));
    ASSERT_EQ(session.NewImage(u"Reelcraft", SdkPath16(TestSupport::MakeScratchFolder("temp"))), 0);
    uint64_t totalBytes = 0;
    uint32_t sectors = 0;
    EXPECT_EQ(session.WriteImage(SdkPath16(root), totalBytes, sectors),
              PrimoSdkWrapper::ERROR_DISCSCRIBE_MEDIA_IS_FULL);
    // A refused write leaves the session idle and not failed, so nothing has to be polled or
    // aborted.
    EXPECT_EQ(session.GetOperationStatus(), uint32_t(PrimoSdkWrapper::OPERATION_IDLE));
    // A folder that does not exist is measured like an empty one; callers get the minimum size and
    // no error.
    EXPECT_EQ(PrimoSdkWrapper::GetFolderSizeOnDisc(SdkPath16(root + "/absent")), 614400u);
}

TEST_F(SdkSession, OccupyAndReleaseTakeAndGiveBackTheDrive) {
    SimulatedDrive drive;
    Install(drive);
    {
        PrimoSdkWrapper session(kDriveE);
        EXPECT_FALSE(session.IsHeldByAnotherApplication());
        EXPECT_EQ(session.OccupyDrive(), 0);
        EXPECT_FALSE(session.IsHeldByAnotherApplication()); // held by this program
        EXPECT_EQ(session.ReleaseDrive(), 0);
        EXPECT_EQ(session.GetOperationStatus(), uint32_t(PrimoSdkWrapper::OPERATION_IDLE));
    }
    // Taking the drive has several steps. Each row lets one of the later ones fail, after
    // exclusive access was already obtained, to see that the earlier step is undone.
    struct Case {
        const char* name;
        uint32_t autoInsert, trayLock;
        int result;
    } cases[] = {{"tray lock fails", 0, PRIMOSDK_BUSY, PrimoSdkWrapper::ERROR_DRIVE_BUSY},
                 {"auto-insert lock fails", 37, 0, PrimoSdkWrapper::ERROR_DRIVE_BUSY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.autoInsertResult = c.autoInsert;
        drive.trayLockResult = c.trayLock;
        Install(drive);
        PrimoSdkWrapper session(kDriveE);
        EXPECT_EQ(session.OccupyDrive(), c.result);
        EXPECT_EQ(session.GetOperationStatus(), uint32_t(PrimoSdkWrapper::OPERATION_IDLE));
        // Exclusive access was given back: another owner can take the drive.
        uint32_t handle = 0;
        // A handle taken straight from the SDK plays the part of another program, with its own
        // name as owner.
        ASSERT_EQ(PrimoSDK_GetHandle(&handle), PRIMOSDK_OK);
        uint32_t unit = 'E';
        char other[PRIMOSDK_TEXT_ROOM] = "OtherBurner";
        EXPECT_EQ(PrimoSDK_UnitVxBlock(handle, &unit, PRIMOSDK_LOCK, other), PRIMOSDK_OK);
        // The owner's name makes the difference: the same query answered false above while this
        // program held the drive.
        EXPECT_TRUE(session.IsHeldByAnotherApplication());
        EXPECT_EQ(session.TakeExclusiveAccess(), 1); // SDK 14: held
        PrimoSDK_ReleaseHandle(handle);
    }
}

TEST_F(SdkSession, TheHeldByQueryTakesTheSessionLock) {
    SimulatedDrive drive;
    drive.holder = "OtherBurner";
    Install(drive);
    PrimoSdkWrapper session(kDriveE);
    // The lock is recursive, so a query from this thread would pass straight through; only one
    // from a second thread can show that the lock is taken.
    session.lock(); // a poll of another thread holds the session
    bool answered = false;
    bool held = false;
    std::thread asker([&] {
        held = session.IsHeldByAnotherApplication();
        answered = true;
    });
    Os::Event pause(Os::EventReset::Manual, false);
    // Gives the other thread time to start and reach the lock before the check that it is still
    // waiting.
    pause.Wait(100);
    EXPECT_FALSE(answered);
    session.unlock();
    asker.join();
    // Read after the join, when the other thread has stored its answer. The query was delayed, not
    // refused.
    EXPECT_TRUE(held);
}

} // namespace
