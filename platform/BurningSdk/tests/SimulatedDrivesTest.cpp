// The SDK's C functions over scripted drives: counting, media, speeds, holders, writes and their ends.
#include "BurningSdk/BurningSdk.h"
#include "BurningSdkDoubles/SimulatedDrives.h"
#include "BurningSdk/UnitLetters.h"
#include "SdkTestSupport.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Velmora::BurningSdk;
using SdkTest::Session;
using SdkTest::Unit;

// Runs the SDK's C functions against one scripted drive at a time and checks their result codes,
// outputs and effects on the disc. A test fills a SimulatedDrive, installs it, opens a session and
// makes its calls, then reads the outcome from GetSimulatedDrive and GetSimulatedCalls. The
// simulation is state outside the fixture, so it must be installed before the first SDK call and
// is removed after each test. Writes go through SourceFolder and StartWrite, which share the file
// names f0, f1 and so on, and advance only as the test polls them.
class SimulatedDrives : public ::testing::Test {
protected:
    // Takes the drive by value, so changing the test's own struct afterwards does not alter the
    // script. Settings of the SDK as a whole, such as initResult, need InstallSimulation directly.
    void Install(SimulatedDrive drive) {
        SimulatedSdk sdk;
        sdk.drives.push_back(drive);
        InstallSimulation(sdk);
    }
    // A session local to the test body is already destroyed when this runs, even if a failed
    // ASSERT left the body early.
    void TearDown() override { UninstallSimulation(); }

    // An image tree of `files` files of `bytes` each in the folder "\\DATA".
    std::string SourceFolder(int files, size_t bytes) {
        std::string folder = TestSupport::MakeScratchFolder("source");
        for (int i = 0; i < files; ++i) {
            TestSupport::WriteFileBytes(folder + "/f" + std::to_string(i), std::string(bytes, 'x'));
        }
        return folder;
    }
    // Builds the image and starts its write without polling. The building steps must succeed, but
    // the result of the write itself is returned unchecked, so a test can expect a refusal such as
    // PRIMOSDK_NOSPACE. `files` must not exceed the count given to SourceFolder, or AddFile finds
    // no source.
    uint32_t StartWrite(uint32_t handle, char letter, const std::string& folder, int files, uint32_t& sectors) {
        uint32_t units[2] = {Unit(letter), PRIMOSDK_LIST_END};
        char label[PRIMOSDK_LABEL_ROOM] = "Reelcraft";
        char temp[PRIMOSDK_FOLDER_ROOM] = {};
        EXPECT_EQ(PrimoSDK_NewImage(handle, units, label, 0, 0x15400, 256, temp), PRIMOSDK_OK);
        EXPECT_EQ(PrimoSDK_AddFolder(handle, "\\DATA"), PRIMOSDK_OK);
        for (int i = 0; i < files; ++i) {
            std::string name = "f" + std::to_string(i);
            EXPECT_EQ(PrimoSDK_AddFile(handle, ("\\DATA\\" + name).c_str(), (folder + "/" + name).c_str()), PRIMOSDK_OK);
        }
        return PrimoSDK_WriteImage(handle, 0x20, 0, &sectors);
    }
};

// Calls Init and End itself instead of using Session, because it checks what happens between and
// after them.
TEST_F(SimulatedDrives, InitOpensOnceAndEndClosesEverything) {
    Install(SimulatedDrive{});
    uint32_t release = 0;
    EXPECT_EQ(PrimoSDK_Init(&release), PRIMOSDK_INIT_END_NEEDED);
    EXPECT_NE(release, 0u);
    uint32_t handle = 0;
    ASSERT_EQ(PrimoSDK_GetHandle(&handle), PRIMOSDK_OK);
    EXPECT_EQ(PrimoSDK_Init(nullptr), PRIMOSDK_INIT_END_NEEDED); // open already: the handle stays
    uint32_t unit = Unit('E');
    EXPECT_EQ(PrimoSDK_UnitReady(handle, &unit), PRIMOSDK_OK);
    EXPECT_EQ(GetSimulatedCalls().handlesOpen, 1u);
    // One End is enough after two Inits: opening is not counted.
    EXPECT_EQ(PrimoSDK_End(), PRIMOSDK_OK);
    // After End the old handle is a bad parameter, while calls that need an open SDK report a
    // wrong sequence.
    EXPECT_EQ(PrimoSDK_UnitReady(handle, &unit), PRIMOSDK_BADPARAM);
    EXPECT_EQ(PrimoSDK_End(), PRIMOSDK_CMDSEQUENCE);
    EXPECT_EQ(PrimoSDK_GetHandle(&handle), PRIMOSDK_CMDSEQUENCE);
    SimulatedCalls calls = GetSimulatedCalls();
    EXPECT_EQ(calls.init, 2u);
    // The refused End is counted too, so the two calls give 2.
    EXPECT_EQ(calls.end, 2u);
}

// After the failed Init, GetHandle answers as it does after End: the SDK is not open.
TEST_F(SimulatedDrives, AFailedInitOpensNothing) {
    SimulatedSdk sdk;
    sdk.initResult = 2;
    InstallSimulation(sdk);
    EXPECT_EQ(PrimoSDK_Init(nullptr), 2u);
    uint32_t handle = 0;
    EXPECT_EQ(PrimoSDK_GetHandle(&handle), PRIMOSDK_CMDSEQUENCE);
}

TEST_F(SimulatedDrives, UnitsAreTheirLetterCodesAndAnswerTheirScript) {
    SimulatedDrive drive;
    drive.letter = 'G';
    drive.mediumCode = PRIMOSDK_DVDR9;
    drive.discStatus = PRIMOSDK_DISC_OPEN;
    drive.usedSectors = 100;
    drive.freeSectors = 200;
    drive.erasable = 0;
    Install(drive);
    // The letters are available before any Init.
    EXPECT_EQ(GetUnitLetters(), std::vector<char>{'G'});
    Session session;
    uint32_t unit = Unit('G');
    uint32_t other = Unit('E');
    uint32_t code = 0;
    char identification[PRIMOSDK_TEXT_ROOM];
    // Filling the buffer with a letter leaves no NUL in it, so the text comparison also shows that
    // the call ended its string.
    memset(identification, 'z', sizeof identification);
    // Only G is installed, so the code of E names no unit.
    EXPECT_EQ(PrimoSDK_UnitInfo(session.handle, &other, &code, nullptr, nullptr), PRIMOSDK_BADPARAM);
    ASSERT_EQ(PrimoSDK_UnitInfo(session.handle, &unit, &code, identification, nullptr), PRIMOSDK_OK);
    EXPECT_EQ(code, uint32_t(PRIMOSDK_DVDR9));
    EXPECT_STREQ(identification, "VELMORA DVD-SIMULATOR 1.00");
    // `erasable` starts at 9, as `protect` does below, so that an expected 0 proves the call wrote
    // it.
    uint32_t status = 0, sessions = 0, erasable = 9, tracks = 0, used = 0, free = 0;
    ASSERT_EQ(PrimoSDK_DiscInfo(session.handle, &unit, &status, &sessions, &erasable, &tracks, &used, &free), PRIMOSDK_OK);
    EXPECT_EQ(status, uint32_t(PRIMOSDK_DISC_OPEN));
    EXPECT_EQ(erasable, 0u);
    EXPECT_EQ(used, 100u);
    EXPECT_EQ(free, 200u);
    uint32_t layers = 0, medium = 0, protect = 9;
    ASSERT_EQ(PrimoSDK_DiscInfo2(session.handle, &unit, nullptr, &protect, &layers, &medium, nullptr), PRIMOSDK_OK);
    EXPECT_EQ(protect, 0u);
    // The script sets no layer count; the 2 follows from the DVDR9 medium.
    EXPECT_EQ(layers, 2u);
    EXPECT_EQ(medium, uint32_t(PRIMOSDK_DVDR9));
}

TEST_F(SimulatedDrives, SpeedListsEndWithTheMarkAndStayInsideTheirArrays) {
    SimulatedDrive drive;
    // An empty list, one longer than the output array and a short one, to cover both edges of the
    // packing.
    drive.dvdSpeeds = {{{}, std::vector<uint32_t>(300, 8), {2, 4}}};
    Install(drive);
    Session session;
    uint32_t unit = Unit('E');
    // One element more than the call may fill; the 7 in it must survive.
    std::vector<uint32_t> cd(PRIMOSDK_LIST_ROOM + 1, 7);
    std::vector<uint32_t> dvd(PRIMOSDK_LIST_ROOM + 1, 7);
    ASSERT_EQ(PrimoSDK_UnitSpeeds(session.handle, &unit, cd.data(), dvd.data(), nullptr), PRIMOSDK_OK);
    // Three lists packed one after another, each closed by its own mark: 48, then 8 to 48, then 4
    // and 10.
    std::vector<uint32_t> expectedCd = {48, PRIMOSDK_LIST_END, 8, 16, 24, 48, PRIMOSDK_LIST_END, 4, 10, PRIMOSDK_LIST_END};
    EXPECT_EQ(std::vector<uint32_t>(cd.begin(), cd.begin() + 10), expectedCd);
    // An empty list still takes one element, its mark.
    EXPECT_EQ(dvd[0], PRIMOSDK_LIST_END);
    EXPECT_EQ(dvd[PRIMOSDK_LIST_ROOM - 1], PRIMOSDK_LIST_END); // the long list is cut, its end kept
    EXPECT_EQ(dvd[PRIMOSDK_LIST_ROOM], 7u);                    // nothing past the array
}

TEST_F(SimulatedDrives, AnotherHolderIsReportedAndKeepsTheDrive) {
    SimulatedDrive drive;
    drive.holder = "OtherBurner";
    Install(drive);
    Session session;
    uint32_t unit = Unit('E');
    char name[PRIMOSDK_TEXT_ROOM] = "Reelcraft";
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_LOCK, name), uint32_t(PRIMOSDK_UNITERROR));
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_GETLOCK, name), uint32_t(PRIMOSDK_UNITERROR));
    // The name buffer works both ways: it went in with the caller's name and comes back with the
    // holder's.
    EXPECT_STREQ(name, "OtherBurner");
}

TEST_F(SimulatedDrives, OwnExclusiveAccessIsTakenAskedAndGivenBack) {
    Install(SimulatedDrive{});
    Session session;
    uint32_t unit = Unit('E');
    char name[PRIMOSDK_TEXT_ROOM] = "Reelcraft";
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_GETLOCK, name), PRIMOSDK_OK);
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_LOCK, name), PRIMOSDK_OK);
    char other[PRIMOSDK_TEXT_ROOM] = "Other";
    // Same handle, different name: the holder is told apart by name, not by handle.
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_LOCK, other), uint32_t(PRIMOSDK_UNITERROR));
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_GETLOCK, other), uint32_t(PRIMOSDK_UNITERROR));
    EXPECT_STREQ(other, "Reelcraft");
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_UNLOCK, name), PRIMOSDK_OK);
    // GETLOCK has overwritten `other` with the holder's name, so a new buffer is needed to ask as
    // "Other" again.
    char fresh[PRIMOSDK_TEXT_ROOM] = "Other";
    EXPECT_EQ(PrimoSDK_UnitVxBlock(session.handle, &unit, PRIMOSDK_LOCK, fresh), PRIMOSDK_OK);
}

TEST_F(SimulatedDrives, AWriteAdvancesPerPollClosesAndEnds) {
    SimulatedDrive drive;
    drive.sectorsPerPoll = 100;
    Install(drive);
    std::string folder = SourceFolder(3, 100000);
    Session session;
    uint32_t sectors = 0;
    ASSERT_EQ(StartWrite(session.handle, 'E', folder, 3, sectors), PRIMOSDK_OK);
    // A file of 100000 bytes needs 49 sectors of 2048 bytes, so three need 147; the image's own
    // structures come on top.
    EXPECT_GT(sectors, 3u * 49);
    EXPECT_EQ(GetSimulatedCalls().lastWriteFlags, 0x20u);
    EXPECT_EQ(GetSimulatedCalls().lastLabel, "Reelcraft");
    SdkTest::PollEnd end = SdkTest::PollToEnd(session.handle);
    EXPECT_EQ(end.result, PRIMOSDK_OK);
    EXPECT_EQ(end.current, sectors);
    EXPECT_EQ(end.total, sectors);
    // Guards the index from the end below. With more than 147 sectors at 100 per poll there are at
    // least three polls: 100, the last sector while closing, and the end.
    ASSERT_GE(end.seen.size(), 3u);
    EXPECT_EQ(end.seen[0], 100u);
    EXPECT_EQ(end.seen[end.seen.size() - 2], sectors); // one poll sees the last sector while closing
    SimulatedDrive after = GetSimulatedDrive('E');
    EXPECT_EQ(after.discStatus, uint32_t(PRIMOSDK_DISC_CLOSED));
    EXPECT_EQ(after.usedSectors, sectors);
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_GETSTATUS, nullptr, nullptr), PRIMOSDK_OK); // stays ended
}

TEST_F(SimulatedDrives, FaultsEndTheWriteWithTheirResult) {
    struct Case {
        const char* name;
        // A sector of 0 means that fault does not happen. `endResult` is unused when the start is
        // refused.
        uint32_t abortAt, failAt, freeSectors, startResult, endResult;
    } cases[] = {
        {"full disc", 0, 0, 10, PRIMOSDK_NOSPACE, 0},
        {"drive abort", 300, 0, 100000, PRIMOSDK_OK, PRIMOSDK_USERABORT},
        {"write error", 0, 200, 100000, PRIMOSDK_OK, PRIMOSDK_WRITEERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedDrive drive;
        drive.sectorsPerPoll = 100;
        drive.abortAtSector = c.abortAt;
        drive.failAtSector = c.failAt;
        drive.freeSectors = c.freeSectors;
        Install(drive);
        // Two files of 196 sectors each make at least 392, so the write passes both fault sectors,
        // 200 and 300, before it could finish.
        std::string folder = SourceFolder(2, 400000);
        Session session;
        uint32_t sectors = 0;
        ASSERT_EQ(StartWrite(session.handle, 'E', folder, 2, sectors), c.startResult);
        if (c.startResult == PRIMOSDK_OK) {
            EXPECT_EQ(SdkTest::PollToEnd(session.handle).result, c.endResult);
            // A write that ends in a fault leaves the disc status blank.
            EXPECT_EQ(GetSimulatedDrive('E').discStatus, uint32_t(PRIMOSDK_DISC_BLANK));
        } else {
            // A refused start leaves no operation to ask about.
            EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_GETSTATUS, nullptr, nullptr), PRIMOSDK_CMDSEQUENCE);
        }
        UninstallSimulation();
    }
}

TEST_F(SimulatedDrives, AnAskedAbortEndsTheWriteAsAborted) {
    SimulatedDrive drive;
    drive.sectorsPerPoll = 10;
    Install(drive);
    std::string folder = SourceFolder(1, 300000);
    Session session;
    uint32_t sectors = 0;
    // The image has at least 147 sectors and moves 10 per poll, so the first poll below is sure to
    // find it running.
    ASSERT_EQ(StartWrite(session.handle, 'E', folder, 1, sectors), PRIMOSDK_OK);
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_GETSTATUS, nullptr, nullptr), uint32_t(PRIMOSDK_RUNNING));
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_ABORT, nullptr, nullptr), uint32_t(PRIMOSDK_USERABORT));
    // The aborted result stays for later polls, as a successful one does.
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_GETSTATUS, nullptr, nullptr), uint32_t(PRIMOSDK_USERABORT));
}

TEST_F(SimulatedDrives, AnEraseRunsItsPollsAndLeavesABlankDisc) {
    SimulatedDrive drive;
    drive.mediumCode = PRIMOSDK_DVDPRW;
    drive.erasable = 1;
    drive.discStatus = PRIMOSDK_DISC_CLOSED;
    drive.usedSectors = 5000;
    drive.freeSectors = 0;
    drive.erasePolls = 3;
    Install(drive);
    Session session;
    uint32_t unit = Unit('E');
    ASSERT_EQ(PrimoSDK_EraseMedium(session.handle, &unit, 2), PRIMOSDK_OK);
    EXPECT_EQ(GetSimulatedCalls().lastEraseMode, 2u);
    // A second erase is refused while the first runs, and does not use up one of its polls.
    EXPECT_EQ(PrimoSDK_EraseMedium(session.handle, &unit, 2), uint32_t(PRIMOSDK_BUSY));
    SdkTest::PollEnd end = SdkTest::PollToEnd(session.handle);
    EXPECT_EQ(end.result, PRIMOSDK_OK);
    // The ending poll counts as well: two answer PRIMOSDK_RUNNING and the third PRIMOSDK_OK.
    EXPECT_EQ(end.seen.size(), 3u);
    SimulatedDrive after = GetSimulatedDrive('E');
    EXPECT_EQ(after.discStatus, uint32_t(PRIMOSDK_DISC_BLANK));
    // The 5000 used sectors have moved to the free ones, which began at 0.
    EXPECT_EQ(after.freeSectors, 5000u);
}

TEST_F(SimulatedDrives, BadImageInputGetsItsCode) {
    Install(SimulatedDrive{});
    Session session;
    std::string folder = SourceFolder(1, 10);
    EXPECT_EQ(PrimoSDK_AddFolder(session.handle, "\\A"), uint32_t(PRIMOSDK_CMDSEQUENCE)); // no image yet
    uint32_t units[2] = {Unit('E'), PRIMOSDK_LIST_END};
    char label[PRIMOSDK_LABEL_ROOM] = "L";
    ASSERT_EQ(PrimoSDK_NewImage(session.handle, units, label, 0, 0, 0, nullptr), PRIMOSDK_OK);
    // In order: empty, no leading backslash, the root alone, a parent step, a dot part, an empty
    // part and a forward slash.
    const char* badPaths[] = {"", "A", "\\", "\\..", "\\a\\.\\b", "\\a\\\\b", "\\a/b"};
    for (const char* path : badPaths) {
        EXPECT_EQ(PrimoSDK_AddFile(session.handle, path, (folder + "/f0").c_str()), uint32_t(PRIMOSDK_BADPARAM)) << path;
    }
    // The image path is valid here and in the next call, so the code can only come from the
    // source.
    EXPECT_EQ(PrimoSDK_AddFile(session.handle, "\\x", (folder + "/missing").c_str()), uint32_t(PRIMOSDK_NOTFOUND));
    EXPECT_EQ(PrimoSDK_AddFile(session.handle, "\\x", folder.c_str()), uint32_t(PRIMOSDK_NOTFOUND)); // a folder
    // The parent folders were never added; AddFile accepts the path without them.
    EXPECT_EQ(PrimoSDK_AddFile(session.handle, "\\a\\b\\c.txt", (folder + "/f0").c_str()), PRIMOSDK_OK);
    EXPECT_EQ(PrimoSDK_AddFolder(session.handle, "\\a\\b\\c.txt"), uint32_t(PRIMOSDK_BADPARAM)); // a file has the name
    EXPECT_EQ(PrimoSDK_CloseImage(session.handle), PRIMOSDK_OK);
    uint32_t sectors = 0;
    // CloseImage dropped the image, so there is nothing left to write.
    EXPECT_EQ(PrimoSDK_WriteImage(session.handle, 0x20, 0, &sectors), uint32_t(PRIMOSDK_CMDSEQUENCE));
}

TEST_F(SimulatedDrives, TheLabelIsCutAt32Characters) {
    Install(SimulatedDrive{});
    Session session;
    std::string folder = SourceFolder(1, 10);
    uint32_t units[2] = {Unit('E'), PRIMOSDK_LIST_END};
    // 42 characters: "-V" and 40 digits. The cut keeps "-V" and the first 30 digits.
    char label[PRIMOSDK_LABEL_ROOM] = "-V0123456789012345678901234567890123456789";
    ASSERT_EQ(PrimoSDK_NewImage(session.handle, units, label, 0, 0, 0, nullptr), PRIMOSDK_OK);
    ASSERT_EQ(PrimoSDK_AddFile(session.handle, "\\f", (folder + "/f0").c_str()), PRIMOSDK_OK);
    uint32_t sectors = 0;
    ASSERT_EQ(PrimoSDK_WriteImage(session.handle, 0x20, 0, &sectors), PRIMOSDK_OK);
    EXPECT_EQ(GetSimulatedCalls().lastLabel, std::string(label).substr(0, 32));
}

} // namespace
