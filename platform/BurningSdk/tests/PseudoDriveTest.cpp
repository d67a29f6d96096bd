// "stdio:" pseudo-drives: the drive file, DVD-Video and data images written to image files and read back.
#include "BurningSdk/BurningSdk.h"
#include "BurningSdk/DiscImageFile.h"
#include "BurningSdk/UnitLetters.h"
#include "SdkTestSupport.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dvdread/dvd_reader.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

using SdkTest::RunProgram;
using SdkTest::Session;
using SdkTest::Unit;

// Writes small file trees through the SDK to drives that are image files, then checks the results
// with isoinfo, libdvdread and plain file calls. A test names its drives in a drive file, found
// through an environment variable, or uses the offered disc image unit, and then opens a session.
// The write helper returns the answer of the start alone; a started write ends in PollToEnd, so
// checks on the image come after that. One scratch folder takes the images and another the
// temporary files, and counting the names in them shows what a write left behind.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The names come in the order readdir gives them, unsorted, so callers compare a count or a list
// of one name. A folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
                names.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    return names;
}

// googletest builds a new fixture for each test, so the two folders belong to one test and start
// without the files of another.
class PseudoDrives : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("pseudo");
        temp_ = TestSupport::MakeScratchFolder("temp");
    }
    // The environment belongs to the whole process. Without this, a later test that writes no
    // drive file would still get the drives of an earlier one.
    void TearDown() override { unsetenv("VELMORA_BURN_DRIVES"); }

    // The drive file lies in the same folder as the images, so it counts as one name wherever a
    // test checks how many files that folder holds.
    void DriveFile(const std::string& lines) {
        std::string file = folder_ + "/drives.txt";
        TestSupport::WriteFileBytes(file, lines);
        setenv("VELMORA_BURN_DRIVES", file.c_str(), 1);
    }

    // A one-title VIDEO_TS folder made by ffmpeg and dvdauthor; returns its parent folder.
    std::string MakeDvdFolder() {
        std::string work = TestSupport::MakeScratchFolder("dvd");
        // Half a second at 30000/1001 frames a second is about 15 frames, which keeps the title
        // small and quick to encode.
        RunProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001", "-f", "lavfi", "-i",
                       "sine=sample_rate=48000", "-t", "0.5", "-target", "ntsc-dvd", "-threads", "1", "-y", work + "/in.mpg"});
        TestSupport::WriteFileBytes(work + "/dvd.xml",
                                    "<dvdauthor dest=\"" + work + "/out\"><vmgm><menus><video format=\"ntsc\"/></menus></vmgm>"
                                    "<titleset><titles><video format=\"ntsc\"/><pgc><vob file=\"" + work +
                                        "/in.mpg\"/></pgc></titles></titleset></dvdauthor>");
        RunProgram("dvdauthor", {"-x", work + "/dvd.xml"});
        return work + "/out";
    }

    // Adds every file below `root` (one level of folders) under the image root, as the drive manager does.
    void AddTree(uint32_t handle, const std::string& root) {
        // The ASSERT lines below leave only this helper when they fail. The test is marked as
        // failed, but Write still goes on to start the image with what was added so far.
        for (const std::string& name : Names(root)) {
            std::string path = root + "/" + name;
            struct stat info {};
            stat(path.c_str(), &info);
            if (S_ISDIR(info.st_mode)) {
                ASSERT_EQ(PrimoSDK_AddFolder(handle, ("\\" + name).c_str()), PRIMOSDK_OK);
                for (const std::string& inner : Names(path)) {
                    // Image paths start at the root and use backslashes, as in
                    // \VIDEO_TS\VIDEO_TS.IFO, while the source path keeps its slashes. The folder
                    // itself is added before the files in it.
                    ASSERT_EQ(PrimoSDK_AddFile(handle, ("\\" + name + "\\" + inner).c_str(), (path + "/" + inner).c_str()),
                              PRIMOSDK_OK);
                }
            } else {
                ASSERT_EQ(PrimoSDK_AddFile(handle, ("\\" + name).c_str(), path.c_str()), PRIMOSDK_OK);
            }
        }
    }

    // PRIMOSDK_OK from here means that the write has started, not that the disc is made: an abort
    // or a bad output path shows up later, in PollToEnd. Refusals such as a missing or a too small
    // disc come back directly.
    uint32_t Write(uint32_t handle, char letter, const std::string& root, const std::string& labelText, uint32_t& sectors) {
        uint32_t units[2] = {Unit(letter), PRIMOSDK_LIST_END};
        char label[PRIMOSDK_LABEL_ROOM] = {};
        // strncpy adds no terminator when the text fills its limit. Copying one byte less than the
        // room into a zeroed buffer keeps the last byte zero, for the label here and for the
        // folder below.
        strncpy(label, labelText.c_str(), sizeof label - 1);
        char temp[PRIMOSDK_FOLDER_ROOM] = {};
        strncpy(temp, temp_.c_str(), sizeof temp - 1);
        EXPECT_EQ(PrimoSDK_NewImage(handle, units, label, 0, 0x15400, 256, temp), PRIMOSDK_OK);
        AddTree(handle, root);
        // The sector count is filled in for a disc that is too small as well, which lets a test
        // see how much room was asked for.
        return PrimoSDK_WriteImage(handle, 0x20, 0, &sectors);
    }

    std::string folder_;
    // Passed to PrimoSDK_NewImage as the folder for temporary files. It is kept apart from the
    // images so that a test can require it to be empty after a write.
    std::string temp_;
};

TEST_F(PseudoDrives, TheDriveFileGivesUnitsMediaAndCapacities) {
    // One drive line a source line.
    // clang-format off
    DriveFile("# pseudo-drives\n"
              "F stdio:" + folder_ + "/f image.iso dvd+rw 1073741824\n"
              "g stdio:" + folder_ + "/g.iso dvd-r-dl 8500000000 appendable\n"
              "H stdio:" + folder_ + "/h.iso floppy 100\n"
              "I " + folder_ + "/i.iso dvd-r 100\n"
              "J stdio:" + folder_ + "/j.iso dvd-r -5\n"
              "K stdio: dvd-r 4096\n"
              "L stdio:" + folder_ + "/l image.iso dvd-r empty\n"
              "M stdio:" + folder_ + "/m.iso empty\n"
              "N stdio:" + folder_ + "/n.iso dvd-r 4096 empty\n"
              "\n");
    // clang-format on
    EXPECT_EQ(Velmora::BurningSdk::GetUnitLetters(), (std::vector<char>{'F', 'G', 'L'}));
    Session session;
    // An empty drive keeps its medium's kind as its unit type and has no disc to tell of.
    struct Expected {
        char letter;
        // Free space is counted in whole sectors of 2048 bytes, rounded down: 1073741824 bytes
        // give 524288 for F, and 8500000000 bytes give 4150390.6, so 4150390 for G.
        uint32_t unitType, ready, discResult, status, erasable, freeSectors;
    } expected[] = {{'F', PRIMOSDK_DVDPRW, 1, PRIMOSDK_OK, PRIMOSDK_DISC_BLANK, 1, 524288},
                    {'G', PRIMOSDK_DVDR9, 1, PRIMOSDK_OK, PRIMOSDK_DISC_OPEN, 0, 4150390},
                    {'L', PRIMOSDK_DVDR, 0, PRIMOSDK_NOTREADY, 0, 0, 0}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.letter);
        uint32_t unit = Unit(e.letter);
        // The value 9 is neither of the expected answers, so a call that never sets the ready flag
        // fails the check. The zeros matter for L: its DiscInfo call is refused and must leave
        // these values at 0.
        uint32_t unitType = 0, ready = 9, status = 0, erasable = 0, used = 0, free = 0;
        char identification[PRIMOSDK_TEXT_ROOM] = {};
        ASSERT_EQ(PrimoSDK_UnitInfo(session.handle, &unit, &unitType, identification, &ready), PRIMOSDK_OK);
        EXPECT_EQ(unitType, e.unitType);
        EXPECT_EQ(ready, e.ready);
        EXPECT_STREQ(identification, "VELMORA IMAGE-FILE 1.00");
        EXPECT_EQ(PrimoSDK_UnitReady(session.handle, &unit),
                  e.ready ? uint32_t(PRIMOSDK_OK) : uint32_t(PRIMOSDK_NOTREADY));
        ASSERT_EQ(
            PrimoSDK_DiscInfo(session.handle, &unit, &status, nullptr, &erasable, nullptr, &used, &free),
            e.discResult);
        EXPECT_EQ(status, e.status);
        EXPECT_EQ(erasable, e.erasable);
        EXPECT_EQ(used, 0u);
        EXPECT_EQ(free, e.freeSectors);
    }
}

// The medium is a rewritable one, so the refused erase comes from the missing disc and not from
// the kind of disc. Both calls are refused at once, with nothing to poll for.
TEST_F(PseudoDrives, AnEmptyPseudoDriveRefusesAnEraseAndAWriteAndMakesNoDisc) {
    std::string image = folder_ + "/none.iso";
    DriveFile("E stdio:" + image + " dvd-rw empty\n");
    std::string root = TestSupport::MakeScratchFolder("small");
    TestSupport::WriteFileBytes(root + "/a.txt", "a");
    Session session;
    uint32_t unit = Unit('E');
    EXPECT_EQ(PrimoSDK_EraseMedium(session.handle, &unit, 1), uint32_t(PRIMOSDK_NOTREADY));
    uint32_t sectors = 0;
    EXPECT_EQ(Write(session.handle, 'E', root, "NONE", sectors), uint32_t(PRIMOSDK_NOTREADY));
    EXPECT_FALSE(Exists(image));
    EXPECT_EQ(Names(folder_).size(), 1u); // the drive file only
    EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(PseudoDrives, AVideoTsFolderBecomesAUdfImageThatDvdReadOpens) {
    std::string image = folder_ + "/disc.iso";
    DriveFile("E stdio:" + image + " dvd-r 4700000000\n");
    std::string dvd = MakeDvdFolder();
    Session session;
    uint32_t sectors = 0;
    // The label has 38 characters, more than either file system in the image keeps, so this one
    // write shows both cuts.
    ASSERT_EQ(Write(session.handle, 'E', dvd, "-Reelcraft Holiday Movie 2026 Disc One", sectors), PRIMOSDK_OK);
    SdkTest::PollEnd end = SdkTest::PollToEnd(session.handle, 20);
    ASSERT_EQ(end.result, PRIMOSDK_OK);
    // Progress has to end at exactly the sector count that the start of the write announced, and
    // the file size below is held to the same count.
    EXPECT_EQ(end.current, sectors);
    struct stat info {};
    ASSERT_EQ(stat(image.c_str(), &info), 0);
    EXPECT_EQ(uint64_t(info.st_size), uint64_t(sectors) * 2048);
    EXPECT_TRUE(Names(temp_).empty()); // the temporary image and its staging folder are gone

    // The volume label is the first 32 characters, taken as a value even though it starts with '-'.
    std::string description = RunProgram("isoinfo", {"-d", "-i", image});
    // The line break in the searched text pins the end of the label: a volume id with a 33rd
    // character would not match.
    EXPECT_NE(description.find("Volume id: -Reelcraft Holiday Movie 2026 Di\n"), std::string::npos) << description;

    dvd_reader_t* reader = DVDOpen(image.c_str());
    ASSERT_NE(reader, nullptr);
    char volumeId[33] = {};
    EXPECT_EQ(DVDUDFVolumeInfo(reader, volumeId, sizeof volumeId, nullptr, 0), 0);
    EXPECT_STREQ(volumeId, "-Reelcraft Holiday Movie 2026 "); // UDF keeps 30 characters of it
    struct File {
        // Title 0 stands for the disc-wide files and title 1 for the first title set.
        // DVD_READ_TITLE_VOBS joins the numbered VOB parts of a set, so comparing it with
        // VTS_01_1.VOB alone works because this short title has one part.
        int title;
        dvd_read_domain_t domain;
        std::string name;
    } files[] = {{0, DVD_READ_INFO_FILE, "VIDEO_TS.IFO"}, {1, DVD_READ_INFO_FILE, "VTS_01_0.IFO"},
                 {1, DVD_READ_TITLE_VOBS, "VTS_01_1.VOB"}};
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        std::string original = TestSupport::ReadFileBytes(dvd + "/VIDEO_TS/" + file.name);
        dvd_file_t* opened = DVDOpenFile(reader, file.title, file.domain);
        ASSERT_NE(opened, nullptr);
        // DVDFileSize counts blocks of 2048 bytes. This check also proves that the original is a
        // whole number of blocks, so the division in the read below loses nothing.
        ASSERT_EQ(size_t(DVDFileSize(opened)) * 2048, original.size());
        std::string read(original.size(), '\0');
        ASSERT_EQ(DVDReadBlocks(opened, 0, original.size() / 2048, reinterpret_cast<unsigned char*>(read.data())),
                  ssize_t(original.size() / 2048));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(read == original);
        DVDCloseFile(opened);
    }
    DVDClose(reader);
}

TEST_F(PseudoDrives, ADataTreeHasJolietAndRockRidgeNamesAndHiddenFiles) {
    std::string image = folder_ + "/data.iso";
    DriveFile("E stdio:" + image + " dvd+r 4700000000\n");
    std::string root = TestSupport::MakeScratchFolder("data");
    mkdir((root + "/Holiday Pictures").c_str(), 0700);
    TestSupport::WriteFileBytes(root + "/Holiday Pictures/Long file name with blanks.jpg", std::string(5000, 'p'));
    TestSupport::WriteFileBytes(root + "/DiscInfo.ini", "[DiscInfo]\r\nProject=1\r\n");
    // The hidden mark is an extended attribute on the source file, so the scratch folder must be
    // on a file system that takes such attributes. The assertion stops the test here if it does
    // not.
    ASSERT_EQ(setxattr((root + "/DiscInfo.ini").c_str(), PRIMOSDK_HIDDEN_ATTRIBUTE, "1", 1, 0), 0);
    Session session;
    uint32_t sectors = 0;
    ASSERT_EQ(Write(session.handle, 'E', root, "HDDATA", sectors), PRIMOSDK_OK);
    ASSERT_EQ(SdkTest::PollToEnd(session.handle, 20).result, PRIMOSDK_OK);

    std::string joliet = RunProgram("isoinfo", {"-l", "-J", "-i", image});
    EXPECT_NE(joliet.find("Long file name with blanks.jpg"), std::string::npos) << joliet;
    std::string rockRidge = RunProgram("isoinfo", {"-l", "-R", "-i", image});
    EXPECT_NE(rockRidge.find("Long file name with blanks.jpg"), std::string::npos) << rockRidge;
    // isoinfo shows each record's file flags after its extent: 01 is the hidden (existence) bit.
    for (const std::string& listing : {joliet, RunProgram("isoinfo", {"-l", "-i", image})}) {
        // The Joliet listing shows the name as it was written, the plain ISO listing in capitals;
        // the search takes whichever form is there.
        size_t line = listing.find("DISCINFO.INI") != std::string::npos ? listing.find("DISCINFO.INI") : listing.find("DiscInfo.ini");
        ASSERT_NE(line, std::string::npos) << listing;
        size_t start = listing.rfind('\n', line);
        // Cutting from the start of the line up to the name leaves the fields of this one record,
        // so the flag of a neighbouring file cannot satisfy the check.
        std::string record = listing.substr(start + 1, line - start - 1);
        EXPECT_NE(record.find(" 01]"), std::string::npos) << record;
    }
    // The counter-check: the picture carries no attribute and must show 00, so an image that hid
    // everything would fail.
    size_t picture = joliet.find("Long file name with blanks.jpg");
    std::string pictureRecord = joliet.substr(joliet.rfind('\n', picture) + 1, picture - joliet.rfind('\n', picture) - 1);
    EXPECT_NE(pictureRecord.find(" 00]"), std::string::npos) << pictureRecord;

    // Read back through the Joliet names (which carry their version).
    EXPECT_TRUE(RunProgram("isoinfo", {"-J", "-i", image, "-x", "/Holiday Pictures/Long file name with blanks.jpg;1"}) ==
                std::string(5000, 'p'));
    EXPECT_EQ(RunProgram("isoinfo", {"-J", "-i", image, "-x", "/DiscInfo.ini;1"}), "[DiscInfo]\r\nProject=1\r\n");
}

// 409600 bytes are 200 sectors, while the 600000 bytes of the file need 293 before any file system
// data. The write is refused from the start, yet it still reports a count above 200.
TEST_F(PseudoDrives, AFullPseudoDiscRefusesTheWriteAndMakesNoFile) {
    std::string image = folder_ + "/small.iso";
    DriveFile("E stdio:" + image + " cd-r 409600\n");
    std::string root = TestSupport::MakeScratchFolder("big");
    TestSupport::WriteFileBytes(root + "/big.bin", std::string(600000, 'b'));
    Session session;
    uint32_t sectors = 0;
    EXPECT_EQ(Write(session.handle, 'E', root, "BIG", sectors), uint32_t(PRIMOSDK_NOSPACE));
    EXPECT_GT(sectors, 200u);
    EXPECT_FALSE(Exists(image));
    EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(PseudoDrives, AFailedWriteLeavesTheOldImageAndNothingElse) {
    std::string image = folder_ + "/disc.iso";
    TestSupport::WriteFileBytes(image, "the disc as it was");
    DriveFile("E stdio:" + image + " dvd-r 4700000000\n");
    std::string root = TestSupport::MakeScratchFolder("broken");
    mkdir((root + "/VIDEO_TS").c_str(), 0700);
    // The VIDEO_TS folder holds an IFO file with plain text in it, so the write fails while it is
    // being started. The error therefore comes from Write itself, before the old image is touched.
    TestSupport::WriteFileBytes(root + "/VIDEO_TS/VIDEO_TS.IFO", "not an IFO file");
    Session session;
    uint32_t sectors = 0;
    EXPECT_EQ(Write(session.handle, 'E', root, "BROKEN", sectors), uint32_t(PRIMOSDK_WRITEERROR));
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the disc as it was");
    EXPECT_EQ(Names(folder_).size(), 2u); // the drive file and the old image only
    EXPECT_TRUE(Names(temp_).empty());
}

// A write that was killed left its partial image beside the disc; the next write takes it away, but
// never the one a running write holds.
TEST_F(PseudoDrives, AWriteTakesAwayAKilledWritesPartialImageButNotARunningOnes) {
    std::string image = folder_ + "/disc.iso";
    DriveFile("E stdio:" + image + " dvd+r 4700000000\n");
    const std::string dead = image + ".partial-dead01";
    const std::string live = image + ".partial-live01";
    TestSupport::WriteFileBytes(dead, std::string(4096, 'd'));
    TestSupport::WriteFileBytes(live, std::string(4096, 'l'));
    // flock works between separate opens of a file, even within one process. Holding the lock
    // through this descriptor therefore makes the file look like the partial image of a write that
    // is still running.
    const int held = open(live.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::string root = TestSupport::MakeScratchFolder("small");
    TestSupport::WriteFileBytes(root + "/a.txt", "a");
    Session session;
    uint32_t sectors = 0;
    ASSERT_EQ(Write(session.handle, 'E', root, "SMALL", sectors), PRIMOSDK_OK);
    EXPECT_EQ(SdkTest::PollToEnd(session.handle, 20).result, PRIMOSDK_OK);
    // Closing the descriptor gives up the lock, so it has to wait until the write has ended.
    // Closed earlier, the live file could be taken for a dead one and removed.
    close(held);
    EXPECT_TRUE(Exists(image));
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(live));
}

TEST_F(PseudoDrives, AnAbortedWriteRemovesItsImageAndLeavesNoDisc) {
    std::string image = folder_ + "/aborted.iso";
    DriveFile("E stdio:" + image + " dvd+r 4700000000\n");
    std::string root = TestSupport::MakeScratchFolder("large");
    // A sparse gibibyte: instant to make, far too long to copy before the abort arrives.
    std::string large = root + "/large.bin";
    TestSupport::WriteFileBytes(large, "");
    ASSERT_EQ(truncate(large.c_str(), 1 << 30), 0);
    Session session;
    uint32_t sectors = 0;
    ASSERT_EQ(Write(session.handle, 'E', root, "LARGE", sectors), PRIMOSDK_OK);
    // The file alone takes 1073741824 / 2048 = 524288 sectors, and the file system comes on top,
    // so the count must be greater and not equal.
    EXPECT_GT(sectors, (1u << 30) / 2048);
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_ABORT, nullptr, nullptr), uint32_t(PRIMOSDK_USERABORT));
    // The abort call answers at once. Polling to the end waits for the write to finish, and only
    // then can the folders be checked for leftovers.
    EXPECT_EQ(SdkTest::PollToEnd(session.handle, 20).result, uint32_t(PRIMOSDK_USERABORT));
    EXPECT_FALSE(Exists(image));
    EXPECT_TRUE(Names(temp_).empty());
    EXPECT_EQ(Names(folder_).size(), 1u); // the drive file only: no partial image beside the disc
    uint32_t unit = Unit('E');
    uint32_t status = 0;
    ASSERT_EQ(PrimoSDK_DiscInfo(session.handle, &unit, &status, nullptr, nullptr, nullptr, nullptr, nullptr), PRIMOSDK_OK);
    EXPECT_EQ(status, uint32_t(PRIMOSDK_DISC_BLANK));
}

// The old image of 4096 bytes counts as 2 used sectors. The erase removes the file and makes the
// disc blank although its line still says "appendable", a word that by itself makes a disc open
// even with no image file, as drive G shows in the first test.
TEST_F(PseudoDrives, AnErasedPseudoDiscIsBlankAgain) {
    std::string image = folder_ + "/rw.iso";
    TestSupport::WriteFileBytes(image, std::string(4096, 'o'));
    DriveFile("E stdio:" + image + " dvd-rw 4700000000 appendable\n");
    Session session;
    uint32_t unit = Unit('E');
    uint32_t status = 0, used = 0;
    ASSERT_EQ(PrimoSDK_DiscInfo(session.handle, &unit, &status, nullptr, nullptr, nullptr, &used, nullptr), PRIMOSDK_OK);
    EXPECT_EQ(status, uint32_t(PRIMOSDK_DISC_OPEN));
    EXPECT_EQ(used, 2u);
    ASSERT_EQ(PrimoSDK_EraseMedium(session.handle, &unit, 1), PRIMOSDK_OK);
    EXPECT_EQ(SdkTest::PollToEnd(session.handle, 20).result, PRIMOSDK_OK);
    ASSERT_EQ(PrimoSDK_DiscInfo(session.handle, &unit, &status, nullptr, nullptr, nullptr, &used, nullptr), PRIMOSDK_OK);
    EXPECT_EQ(status, uint32_t(PRIMOSDK_DISC_BLANK));
    EXPECT_EQ(used, 0u);
    EXPECT_FALSE(Exists(image));
}

// The "Disc image file" unit: offered, it is listed beside the drive file's drives at a letter of its
// own; every write makes the image at the path set when it starts, replacing an earlier one only
// whole, and its disc is blank again after each write.
class DiscImageFile : public PseudoDrives {
protected:
    // The base runs first here and last in TearDown, so the scratch folders are there before the
    // unit is offered.
    void SetUp() override {
        PseudoDrives::SetUp();
        Velmora::BurningSdk::OfferDiscImageFile(true);
    }
    // The offer and the path are set through free functions, outside the fixture, so they would
    // last into the next test. Both are put back here, even when a test has withdrawn the offer
    // itself.
    void TearDown() override {
        Velmora::BurningSdk::OfferDiscImageFile(false);
        Velmora::BurningSdk::SetDiscImageFilePath("");
        PseudoDrives::TearDown();
    }
    // The unit's letter: the one the drive file does not name.
    char ImageLetter() {
        // This relies on the tests naming no drive but E in their drive file. The result is 0 when
        // no other unit is listed, which the tests assert against before they write.
        for (char letter : Velmora::BurningSdk::GetUnitLetters()) {
            if (letter != 'E') {
                return letter;
            }
        }
        return 0;
    }
    // Details that are not wanted are passed as null, and so is the free space unless the caller
    // asks for it.
    uint32_t Status(uint32_t handle, char letter, uint32_t* free = nullptr) {
        uint32_t unit = Unit(letter);
        uint32_t status = 0;
        EXPECT_EQ(PrimoSDK_DiscInfo(handle, &unit, &status, nullptr, nullptr, nullptr, nullptr, free),
                  PRIMOSDK_OK);
        return status;
    }
};

TEST_F(DiscImageFile, TheUnitIsListedOnlyWhileOfferedBesideTheDriveFilesDrives) {
    DriveFile("E stdio:" + folder_ + "/e.iso dvd-r 4700000000\n");
    const std::vector<char> letters = Velmora::BurningSdk::GetUnitLetters();
    ASSERT_EQ(letters.size(), 2u);
    const char letter = ImageLetter();
    // The unit gets a letter after those of the drive file and leaves E to the drive that was
    // given it.
    EXPECT_GT(letter, 'E');
    {
        // The inner block ends the session before the offer is withdrawn below.
        Session session;
        uint32_t unit = Unit(letter);
        uint32_t unitType = 0, ready = 0;
        char identification[PRIMOSDK_TEXT_ROOM] = {};
        ASSERT_EQ(PrimoSDK_UnitInfo(session.handle, &unit, &unitType, identification, &ready), PRIMOSDK_OK);
        EXPECT_STREQ(identification, Velmora::BurningSdk::kDiscImageIdentification);
        EXPECT_EQ(unitType, uint32_t(PRIMOSDK_DVDPRW));
        EXPECT_EQ(ready, 1u);
        uint32_t free = 0;
        EXPECT_EQ(Status(session.handle, letter, &free),
                  uint32_t(PRIMOSDK_DISC_BLANK)); // with no path set too
        // Free space comes in whole sectors, so this equality also requires the capacity to be a
        // multiple of 2048 bytes.
        EXPECT_EQ(uint64_t(free) * 2048, Velmora::BurningSdk::kDiscImageCapacityBytes);
    }
    Velmora::BurningSdk::OfferDiscImageFile(false);
    EXPECT_EQ(Velmora::BurningSdk::GetUnitLetters(), std::vector<char>{'E'});
}

TEST_F(DiscImageFile, EachWriteReplacesTheImageWholeAtThePathSetWhenItStarts) {
    const char letter = ImageLetter();
    ASSERT_NE(letter, 0);
    std::string root = TestSupport::MakeScratchFolder("tree");
    TestSupport::WriteFileBytes(root + "/a.txt", std::string(3000, 'a'));
    const std::string first = folder_ + "/Lake Holiday.iso";
    const std::string second = folder_ + "/second.iso";
    TestSupport::WriteFileBytes(first, "the earlier image");
    // umask can be read only by setting it, so it is set to 0 and put back at once, before any
    // file is made.
    const mode_t mask = umask(0);
    umask(mask);
    Session session;
    // The three rounds cover different cases: replacing a file that was there before, making a new
    // one, and replacing an image this unit wrote itself. One session serves them all, so a
    // changed path must take effect without opening a new one.
    for (const std::string& image : {first, second, first}) {
        SCOPED_TRACE(image);
        Velmora::BurningSdk::SetDiscImageFilePath(image);
        uint32_t sectors = 0;
        ASSERT_EQ(Write(session.handle, letter, root, "TREE", sectors), PRIMOSDK_OK);
        ASSERT_EQ(SdkTest::PollToEnd(session.handle, 20).result, PRIMOSDK_OK);
        struct stat info {};
        ASSERT_EQ(stat(image.c_str(), &info), 0);
        EXPECT_EQ(uint64_t(info.st_size), uint64_t(sectors) * 2048);
        // With a mask of 022 this expects 0644. A temporary file made by mkstemp starts as 0600,
        // so an image put in place with that mode would fail here.
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask); // as any new file of the user's
        EXPECT_EQ(Status(session.handle, letter), uint32_t(PRIMOSDK_DISC_BLANK));
    }
    EXPECT_EQ(RunProgram("isoinfo", {"-J", "-i", first, "-x", "/a.txt;1"}), std::string(3000, 'a'));
    // No drive file is written in this test, so the images are the only names to count.
    EXPECT_EQ(Names(folder_).size(), 2u); // the two images, nothing partial beside them
    EXPECT_TRUE(Names(temp_).empty());
}

// The earlier image has to survive an abort in the middle of the copy as well as a write that
// cannot make its output file.
TEST_F(DiscImageFile, ACancelledOrImpossibleWriteLeavesTheEarlierImageAsItWas) {
    const char letter = ImageLetter();
    ASSERT_NE(letter, 0);
    const std::string image = folder_ + "/disc.iso";
    TestSupport::WriteFileBytes(image, "the earlier image");
    std::string root = TestSupport::MakeScratchFolder("large");
    const std::string large = root + "/large.bin";
    TestSupport::WriteFileBytes(large, "");
    ASSERT_EQ(truncate(large.c_str(), 1 << 30), 0); // sparse: far too long to copy before the abort
    Session session;
    Velmora::BurningSdk::SetDiscImageFilePath(image);
    uint32_t sectors = 0;
    ASSERT_EQ(Write(session.handle, letter, root, "LARGE", sectors), PRIMOSDK_OK);
    EXPECT_EQ(PrimoSDK_RunningStatus(session.handle, PRIMOSDK_ABORT, nullptr, nullptr),
              uint32_t(PRIMOSDK_USERABORT));
    EXPECT_EQ(SdkTest::PollToEnd(session.handle, 20).result, uint32_t(PRIMOSDK_USERABORT));
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");

    // No path, or a folder below a regular file: the write fails and makes nothing.
    std::string small = TestSupport::MakeScratchFolder("small");
    TestSupport::WriteFileBytes(small + "/a.txt", "a");
    for (const std::string& path : {std::string(), image + "/inside.iso"}) {
        SCOPED_TRACE(path);
        Velmora::BurningSdk::SetDiscImageFilePath(path);
        // The path is not judged when the write starts: the call succeeds for both bad paths, and
        // the error comes from polling.
        ASSERT_EQ(Write(session.handle, letter, small, "SMALL", sectors), PRIMOSDK_OK);
        EXPECT_EQ(SdkTest::PollToEnd(session.handle, 20).result, uint32_t(PRIMOSDK_WRITEERROR));
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(image), "the earlier image");
    // One expected name makes the unsorted listing safe to compare as a whole, and it rules out a
    // partial image beside the disc.
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"disc.iso"});
    EXPECT_TRUE(Names(temp_).empty());
}

} // namespace
