// LUnique: the folder layout of a run, the dated run folder and its counters, the environment dump,
// the cleanup at exit, the choice of the video system, the style cache and the work-folder history.
// Every test runs in a process of its own, so each has a fresh singleton.
#include "SettingsTestSupport.h"

#include "Utility/LUnique.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWorkFolder.h"
#include "Utility/LWorkFolderHistoryLoader.h"
#include "Utility/LWritingSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolderList.h"
#include "TestSupport/ScratchFolder.h"
#include "VideoSystemFixture.h"
#include "os/DriveMap.h"
#include "os/SystemTime.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;
using SettingsTesting::Hive;
using SettingsTesting::PutDword;
using SettingsTesting::PutText;
using SettingsTesting::StoredValue;
namespace fs = std::filesystem;

using SettingsTesting::CrLfLines;
using SettingsTesting::FromUtf16Le;
using SettingsTesting::Utf16Le;
using SettingsTesting::Wide;

std::string Native(const LString& path) {
    return SettingsTesting::Native(path.Text());
}

// The dated name of a run started at C time `when`.
std::string Stamp(std::time_t when) {
    Os::SystemTime time{};
    Os::LocalTimeFromCTime(when, time);
    char text[64];
    // 3 February 2001, 04:05:06 gives "P2001-0203-040506". The zero padding fixes the length at 17
    // characters for a four-digit year, and the counter tests below rely on it.
    std::snprintf(text, sizeof text, "P%04d-%02d%02d-%02d%02d%02d", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return text;
}

// The file gets one byte of content, as these tests care mostly about whether it exists.
void Touch(const std::string& path) {
    TestSupport::WriteFileBytes(path, "x");
}

// A base folder of its own, and a drive table with only C: so no default reaches a real disk.
class LUniqueTest : public Testing::VideoSystemTest {
protected:
    // The settings must be in place before a test first calls Unique(), because creating the
    // singleton reads the base folder and starts building folders in it.
    void SetUp() override {
        base_ = TestSupport::MakeScratchFolder("base");
        drives_ = {Os::DriveEntry{u'C', Wide(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        // The table is handed over by address, so drives_ has to live as long as it is installed;
        // TearDown takes it out again before the fixture is destroyed.
        Os::SetTestDriveTable(&drives_);
        PutText(Hive::User, nullptr, u"WorkAndCaptureFolder", Wide(base_));
    }
    void TearDown() override {
        Os::SetTestDriveTable(nullptr);
        VideoSystemTest::TearDown();
    }

    // The first call in a process creates the singleton and with it does all the start-up work:
    // cleaning up after earlier runs, making the folders and choosing the video system. Tests
    // therefore arrange disk and registry first and call this afterwards.
    static LUnique& Unique() { return *LUnique::GetInstance(); }
    // Goes through Unique(), so it too creates the singleton when none exists yet.
    static std::string RunFolder() { return Native(Unique().GetWorkAndCaptureFolder().GetPath()); }
    // XDG_CONFIG_HOME must be set in the test's environment, since a std::string cannot be built
    // from a null pointer.
    static std::string HistoryPath() {
        return std::string(std::getenv("XDG_CONFIG_HOME")) +
               "/Kovo Corporation/Reelcraft 2/WorkFolderHistory.log";
    }

    std::string base_;
    std::vector<Os::DriveEntry> drives_;
};

// A run that was killed left its record, partial streams in its run folder, photo copies and a disc
// image in the temporary folder; the next run takes all of that away and keeps what a person put
// there. While another run is alive, what it made in the temporary folder stays.
TEST_F(LUniqueTest, TheNextRunReclaimsWhatAKilledRunLeft) {
    // A date long past keeps this name from meeting the dated folder that the new run makes for
    // itself.
    const std::string dead = base_ + "/P2001-0203-040506";
    fs::create_directories(dead + "/OriginalPhotos");
    for (const std::string& left :
         {dead + "/MOV1a2b3c.mpg", dead + "/AUD00ff10.ac3", dead + "/OriginalPhotos/IMG_1.JPG"}) {
        Touch(left);
    }
    // Not one of the generated names above, so it stands for a person's own file in the same
    // folder.
    Touch(dead + "/Holiday.avi");
    // A run's record holds its process number and, on the second line, its run folder. No one
    // holds a lock on this one, which marks its run as dead, and the second line leads the cleanup
    // to the folder.
    TestSupport::WriteFileBytes(base_ + "/.velmora-run-999999.lock", "999999\n" + dead + "\n");
    // A live run: its record is locked by another open file description; then it makes its files.
    const std::string live = base_ + "/.velmora-run-999998.lock";
    TestSupport::WriteFileBytes(live, "999998\n");
    // A flock lock belongs to the open file description, not to the process. Holding it through
    // this descriptor therefore blocks a lock attempt through another open of the same file, even
    // though test and singleton share one process.
    const int held = open(live.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // The pause makes the files below clearly younger than the live run's record. The cleanup
    // tells a live run's files from older leftovers by time, so without the gap the two could fall
    // together.
    usleep(20000);
    fs::create_directories(base_ + "/Temp/DvdImage/DVDVolume");
    for (const std::string& made : {base_ + "/Temp/VelmoraImage-Ab12Cd.iso", base_ + "/Temp/DvdImage/DVDVolume/x"}) {
        Touch(made);
    }

    // The reclaiming happens inside this first call; the checks after it look only at its result.
    LUnique& unique = Unique();
    EXPECT_FALSE(fs::exists(dead + "/MOV1a2b3c.mpg"));
    EXPECT_FALSE(fs::exists(dead + "/AUD00ff10.ac3"));
    EXPECT_FALSE(fs::exists(dead + "/OriginalPhotos/IMG_1.JPG"));
    EXPECT_TRUE(fs::exists(dead + "/Holiday.avi")) << "what a person put there stays";
    EXPECT_FALSE(fs::exists(base_ + "/.velmora-run-999999.lock"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(base_ + "/Temp/VelmoraImage-Ab12Cd.iso")) << "another run is alive";
    // The running process keeps a record of the same form, named after its own process number and
    // naming its run folder, so that a later run could clean up after it.
    const std::string own = base_ + "/.velmora-run-" + std::to_string(getpid()) + ".lock";
    ASSERT_TRUE(fs::exists(own));
    EXPECT_NE(TestSupport::ReadFileBytes(own).find(RunFolder()), std::string::npos);
    // Closing the only descriptor releases the lock and ends the pretended live run before the
    // singleton shuts down.
    close(held);
    unique.Destroy();
    EXPECT_FALSE(fs::exists(own)) << "an orderly end leaves no record";
}

// While a run is alive, what a killed run left in the temporary folder before the live one began
// goes all the same (an image, a staging folder, an image folder's files), and what the live run made
// since stays, as does the image folder. A killed save's hidden temporary in a run folder goes too.
TEST_F(LUniqueTest, WhileARunIsAliveWhatAKilledRunLeftInTheTemporaryFolderGoes) {
    const std::string temp = base_ + "/Temp";
    fs::create_directories(temp + "/DvdImage/DVDVolume");
    fs::create_directories(temp + "/Stage1a2b3c");
    const std::string dead = base_ + "/P2001-0203-040506";
    fs::create_directories(dead);
    // These are made before the live run's record exists, so their age shows that they cannot be
    // its work. The last one is a hidden temporary next to the finished Holiday.rlq, which has to
    // survive.
    for (const std::string& left : {temp + "/VelmoraImage-Ab12Cd.iso", temp + "/DvdImage/DVDVolume/x",
                                    temp + "/Stage1a2b3c/part", dead + "/.Holiday.rlq.0a1b2c.tmp"}) {
        Touch(left);
    }
    Touch(dead + "/Holiday.rlq");
    // Here the gap works the other way round from the test above: the leftovers must be clearly
    // older than the record that is made next.
    usleep(20000);
    const std::string live = base_ + "/.velmora-run-999998.lock";
    TestSupport::WriteFileBytes(live, "999998\n");
    const int held = open(live.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    struct statx born {};
    // An empty path with AT_EMPTY_PATH asks about the open descriptor itself. A successful call is
    // not enough: the returned mask says whether the file system supplied a birth time. Without
    // one the age comparison has nothing to work on, so the test is skipped rather than failed.
    if (statx(held, "", AT_EMPTY_PATH, STATX_BTIME, &born) != 0 || (born.stx_mask & STATX_BTIME) == 0) {
        close(held);
        GTEST_SKIP() << "the file system keeps no birth times";
    }
    usleep(20000);
    Touch(temp + "/VelmoraImage-Ff00ff.iso"); // the live run's own

    LUnique& unique = Unique();
    EXPECT_FALSE(fs::exists(temp + "/VelmoraImage-Ab12Cd.iso"));
    EXPECT_FALSE(fs::exists(temp + "/Stage1a2b3c"));
    // The content of the image folder is removed while the folder itself stays, as the next check
    // shows, because the live run may still be using it.
    EXPECT_FALSE(fs::exists(temp + "/DvdImage/DVDVolume"));
    EXPECT_TRUE(fs::is_directory(temp + "/DvdImage"));
    EXPECT_TRUE(fs::exists(temp + "/VelmoraImage-Ff00ff.iso")) << "the live run's";
    EXPECT_FALSE(fs::exists(dead + "/.Holiday.rlq.0a1b2c.tmp")) << "a killed save's";
    EXPECT_TRUE(fs::exists(dead + "/Holiday.rlq"));
    close(held);
    unique.Destroy();
}

TEST_F(LUniqueTest, WithNoRunAliveTheTemporaryFolderOfAKilledRunGoes) {
    fs::create_directories(base_ + "/Temp/DvdImage/DVDVolume");
    Touch(base_ + "/Temp/VelmoraImage-Ab12Cd.iso");
    // The record has no second line, so it names no run folder; the temporary folder is still
    // cleared because no locked record is present.
    TestSupport::WriteFileBytes(base_ + "/.velmora-run-999999.lock", "999999\n");
    Unique();
    EXPECT_FALSE(fs::exists(base_ + "/Temp/VelmoraImage-Ab12Cd.iso"));
    EXPECT_FALSE(fs::exists(base_ + "/Temp/DvdImage/DVDVolume"));
}

TEST_F(LUniqueTest, FolderLayoutBelowTheBase) {
    LUnique& unique = Unique();
    EXPECT_EQ(Native(unique.GetWorkAndCaptureBasePath()), base_);
    const std::string run = RunFolder();
    // One P, four digits for the year, four for month and day, six for the time. The pattern
    // allows no counter, which holds because this is the only run folder made in this base.
    EXPECT_TRUE(std::regex_match(fs::path(run).filename().string(), std::regex(R"(P\d{4}-\d{4}-\d{6})")));
    EXPECT_EQ(fs::path(run).parent_path().string(), base_);
    EXPECT_TRUE(fs::is_directory(run + "/OriginalPhotos"));
    // Still pictures and stills for the disc share one folder inside the run folder, so removing
    // either removes both.
    EXPECT_EQ(Native(unique.GetStillFolder().GetPath()), run + "/OriginalPhotos");
    EXPECT_EQ(Native(unique.GetDvdStillFolder().GetPath()), run + "/OriginalPhotos");
    EXPECT_EQ(Native(unique.GetTempFolder().GetPath()), base_ + "/Temp");
    EXPECT_EQ(Native(unique.GetDvdImageFolder().GetPath()), base_ + "/Temp/DvdImage");
    EXPECT_TRUE(fs::is_directory(base_ + "/Temp/DvdImage"));
    EXPECT_TRUE(fs::is_directory(base_ + "/cache"));
    EXPECT_EQ(unique.GetCaptureFolder().GetPath(), unique.GetWorkAndCaptureFolder().GetPath());
    // The history file is created at start but left at zero bytes; its byte-order mark is written
    // only with the first entry.
    EXPECT_TRUE(fs::is_regular_file(HistoryPath()));
    EXPECT_EQ(fs::file_size(HistoryPath()), 0u);
    ASSERT_NE(unique.GetLogFile(), nullptr);
    EXPECT_EQ(Native(unique.GetLogFile()->GetPathName()),
              std::string(std::getenv("XDG_RUNTIME_DIR")) + "/velmora/RLQLOG.txt");
    EXPECT_FALSE(unique.IsCamcorderCollaborationMode());
    unique.SetCamcorderCollaborationMode(true);
    EXPECT_TRUE(unique.IsCamcorderCollaborationMode());
}

TEST_F(LUniqueTest, CacheOfAnEarlierRunIsRemovedAtStart) {
    // A style cache is never carried over between runs, so a folder planted here before the
    // singleton exists must be gone afterwards, while the cache folder itself is there and empty.
    fs::create_directories(base_ + "/cache/{OLD}");
    Touch(base_ + "/cache/{OLD}/style.xml");
    Unique();
    EXPECT_TRUE(fs::is_directory(base_ + "/cache"));
    EXPECT_TRUE(fs::is_empty(base_ + "/cache"));
}

TEST_F(LUniqueTest, WithNothingStoredPalIsChosenAndSaved) {
    Unique();
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);
    // The choice is written back to the user's settings, where 1 stands for PAL and 0 for NTSC, so
    // the next start finds a saved mode.
    EXPECT_EQ(StoredValue(Hive::User, u"General", u"VideoMode"), "1");
}

TEST_F(LUniqueTest, DefaultVideoSettingNtscIsChosenAndSaved) {
    // The default is read from the machine's settings, yet the resulting mode is saved in the
    // user's.
    PutDword(Hive::Machine, u"General", u"DefaultVideoSetting", 0);
    Unique();
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_NTSC);
    EXPECT_EQ(StoredValue(Hive::User, u"General", u"VideoMode"), "0");
}

TEST_F(LUniqueTest, SavedModeWinsOverTheDefault) {
    // The two values disagree on purpose: the default of 0 alone would give NTSC, so PAL can only
    // come from the saved mode.
    PutDword(Hive::User, u"General", u"DefaultVideoSetting", 0);
    PutDword(Hive::User, u"General", u"VideoMode", 1);
    Unique();
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);
}

TEST_F(LUniqueTest, RunFolderTakenInTheSameSecondGetsCounterSuffixes) {
    // A run folder is P<date>-<time> and, when that is taken, a two-digit counter: the next counter
    // after the one the earlier folder has. Retried when the clock passes a second boundary between
    // two runs (a folder made in an earlier second then starts the next attempt).
    const auto stamp = [](const std::string& folder) {
        // 17 is the length of the name without a counter: "P2001-0203-040506". Two folders with
        // the same first 17 characters were made in the same second.
        return fs::path(folder).filename().string().substr(0, 17);
    };
    // "P2001-0203-04050602" gives 2, and a name without a counter gives 0.
    const auto counter = [](const std::string& folder) {
        const std::string name = fs::path(folder).filename().string();
        return name.size() > 17 ? std::stoi(name.substr(17)) : 0;
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string first = RunFolder();
        Touch(first + "/capture.dv"); // a folder that holds a capture stays
        // Asks the same singleton for another run folder. If this falls in the same second, the
        // plain name is taken and a counter has to be added.
        Unique().CreateAndSetWorkAndCaptureFolder();
        const std::string second = RunFolder();
        Touch(second + "/capture.dv");
        Unique().CreateAndSetWorkAndCaptureFolder();
        const std::string third = RunFolder();
        // The counters mean something only when all three folders carry the same second, so an
        // attempt that crossed a boundary is dropped and repeated.
        if (stamp(second) != stamp(first) || stamp(third) != stamp(first)) {
            continue;
        }
        char suffix[16];
        // Counted from the first folder instead of from zero, since on a retry that folder may
        // have a counter itself: with none, 01 and 02 are expected; with 01, then 02 and 03.
        std::snprintf(suffix, sizeof suffix, "%02d", counter(first) + 1);
        EXPECT_EQ(second, fs::path(first).parent_path().string() + "/" + stamp(first) + suffix);
        std::snprintf(suffix, sizeof suffix, "%02d", counter(first) + 2);
        EXPECT_EQ(third, fs::path(first).parent_path().string() + "/" + stamp(first) + suffix);
        EXPECT_TRUE(fs::exists(first));
        EXPECT_TRUE(fs::is_directory(third + "/OriginalPhotos"));
        return;
    }
    FAIL() << "the clock never stayed within one second";
}

TEST_F(LUniqueTest, AllCounterSuffixesTakenFails) {
    // Creating the singleton first lets it take its own run folder while names are still free;
    // otherwise the exception would come from the start-up and not from the call under test.
    Unique();
    std::time_t now = std::time(nullptr);
    // The clock may move on while the folders are being made, so this second and the two after it
    // are filled. Each gets the plain name and the counters 01 to 98, 99 folders a second and 297
    // in all.
    for (std::time_t when = now; when < now + 3; ++when) {
        const std::string name = base_ + "/" + Stamp(when);
        fs::create_directories(name);
        for (int counter = 1; counter <= 98; ++counter) {
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "%02d", counter);
            fs::create_directories(name + suffix);
        }
    }
    Testing::ExpectThrowWithMessage<SystemApiErrorException>(
        [] { Unique().CreateAndSetWorkAndCaptureFolder(); }, "LUnique::createWorkAndCaptureFolder");
}

TEST_F(LUniqueTest, DestroyRemovesTemporaryCacheAndAnEmptyRunFolder) {
    const std::string run = RunFolder();
    // The session folder, recognised by the _ses ending, is removed with everything in it, nested
    // files included. Only then is the run folder empty enough to go as well.
    fs::create_directories(run + "/Trip_ses/inner");
    Touch(run + "/Trip_ses/inner/a.vob");
    Touch(base_ + "/Temp/DvdImage/VIDEO_TS.IFO");
    Unique().Destroy();
    EXPECT_FALSE(fs::exists(run)) << "the session folder goes first, then the empty run folder";
    EXPECT_FALSE(fs::exists(base_ + "/Temp"));
    EXPECT_FALSE(fs::exists(base_ + "/cache"));
    EXPECT_TRUE(fs::exists(base_));
    // Destroy is final for the process: a later request throws instead of quietly building a new
    // singleton and its folders.
    Testing::ExpectThrowWithMessage<SingletonHasDestroyedException>([] { LUnique::GetInstance(); },
                                                                    "LUnique::GetInstance");
}

TEST_F(LUniqueTest, RunFolderHoldingACaptureStaysAtExit) {
    const std::string run = RunFolder();
    Touch(run + "/capture.dv");
    fs::create_directories(run + "/Trip_ses");
    // Has the ending of a session folder but is a file, so it checks that the cleanup looks at the
    // type as well as the name.
    Touch(run + "/Notes_ses");
    Unique().Destroy();
    EXPECT_TRUE(fs::exists(run + "/capture.dv"));
    EXPECT_FALSE(fs::exists(run + "/Trip_ses"));
    EXPECT_TRUE(fs::exists(run + "/Notes_ses")) << "a plain file that matches stays";
    EXPECT_FALSE(fs::exists(run + "/OriginalPhotos")) << "the empty still folder goes";
}

// A process that ends without Destroy: its run folder goes when it made nothing there (empty
// sub-folders only), and stays with everything in it otherwise.
TEST_F(LUniqueTest, AProcessThatEndsWithoutDestroyTakesItsUnusedRunFolder) {
    // The base also holds entries such as Temp, cache and the run records, so only names that
    // start with P are counted as run folders.
    const auto runFolders = [this] {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(base_)) {
            if (entry.path().filename().string().rfind("P", 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    };
    // Forked children ("fast" death tests) share this test's base folder; the singleton is theirs.
    testing::FLAGS_gtest_death_test_style = "fast";
    // The singleton is first created inside the child, and std::exit still runs exit handlers and
    // the destructors of static objects, which is where the cleanup without Destroy can happen.
    // Sub-folders nested two deep still count as unused.
    EXPECT_EXIT(
        {
            fs::create_directories(RunFolder() + "/Trip/inner");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(runFolders().empty());
    // One file anywhere below the run folder is enough to keep the whole of it. Even the empty
    // OriginalPhotos stays, unlike after Destroy, which removes it.
    EXPECT_EXIT(
        {
            fs::create_directories(RunFolder() + "/Trip");
            Touch(RunFolder() + "/Trip/capture.dv");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::vector<std::string> kept = runFolders();
    // Exactly one folder is left because the first child has already taken its own away.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(fs::exists(kept[0] + "/Trip/capture.dv"));
    EXPECT_TRUE(fs::exists(kept[0] + "/OriginalPhotos"));
}

TEST_F(LUniqueTest, SessionFoldersStayWhenTheRemovalLevelIsZero) {
    // Level 0 switches the removal of session folders off. The run folder then stays too, since it
    // is not empty.
    PutDword(Hive::Machine, u"AuthoringEngine", u"SessionFolderRemoveLevel", 0);
    const std::string run = RunFolder();
    fs::create_directories(run + "/Trip_ses");
    Unique().Destroy();
    EXPECT_TRUE(fs::exists(run + "/Trip_ses"));
}

TEST_F(LUniqueTest, EnvironmentDumpOpensTheLog) {
    LUnique& unique = Unique();
    const std::string log = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/velmora/RLQLOG.txt";
    // Old content is planted so that the check on the banner proves ClearLogFile replaces the text
    // and does not append to it.
    TestSupport::WriteFileBytes(log, Utf16Le(u"old line\r\n"));
    unique.ClearLogFile();
    const std::u16string text = FromUtf16Le(TestSupport::ReadFileBytes(log));
    const std::u16string banner = u"  Runtime Environment " + std::u16string(78, u'=') + u" \r\n";
    // 22 characters up to the first equals sign, 78 equals signs, then a space and the line end:
    // 22 + 78 + 3 = 103.
    ASSERT_EQ(banner.size(), 103u);
    ASSERT_GE(text.size(), banner.size());
    EXPECT_EQ(text.substr(0, banner.size()), banner) << "no byte-order mark, the old text gone";

    const std::vector<std::string> lines = CrLfLines(text.substr(banner.size()));
    // These are beginnings of lines. Entries whose values depend on the machine or the moment,
    // such as the date and the memory figures, stop after the label; the others include the value
    // expected from untouched settings.
    const std::vector<std::string> expected = {"Date: ",
                                               "FileVersion: ",
                                               "WorkFolderBase: \"" + base_ + "\"",
                                               "VideoSystem: pal(default: pal) ",
                                               "DvdDrive: @:",
                                               "CpuCount:",
                                               "MemoryLoad:",
                                               "TotalPage: ",
                                               "TotalVirtualMemory: ",
                                               "MpegDirectCapture: auto mode - off, edit mode - off",
                                               "CamcorderIntakeRecDateStop: off",
                                               "MpegRepair: off(strong mode:off)",
                                               "ForceBilingual: off",
                                               "ForceMovieSubTitles: on",
                                               "SuperChapterTimeInterval: 0",
                                               "FirstPlay: movie contents",
                                               std::string(78, '=') + " "};
    ASSERT_EQ(lines.size(), expected.size());
    // A log line starts with a number, padded with blanks, and eight upper-case hexadecimal
    // digits, each followed by a colon. The group captures the message after them, the only part
    // compared.
    const std::regex prefix(R"( {0,9}\d{1,10}: [0-9A-F]{8}: (.*))");
    for (size_t index = 0; index < lines.size(); ++index) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[index], match, prefix)) << lines[index];
        // Cut to the length of the expected text, so whatever follows a label is accepted.
        EXPECT_EQ(match[1].str().substr(0, expected[index].size()), expected[index]) << lines[index];
    }
}

TEST_F(LUniqueTest, ModeQuestionsReadTheRegistryEveryTime) {
    LUnique& unique = Unique();
    EXPECT_FALSE(unique.IsForMCE());
    // Any doubt about how a value is turned into a yes is settled by the numbers here: 3 counts as
    // yes for this setting, while for the video server below 2 is still no and 1 is yes.
    PutDword(Hive::User, nullptr, u"ForMCE", 3);
    EXPECT_TRUE(unique.IsForMCE());
    PutDword(Hive::User, u"General", u"IsUsingVideoServerForLineInIntake", 2);
    EXPECT_FALSE(unique.IsUsingVideoServer());
    PutDword(Hive::User, u"General", u"IsUsingVideoServerForLineInIntake", 1);
    EXPECT_TRUE(unique.IsUsingVideoServer());
    // This first question fixes the answer for the life of the process, which is why storing 1
    // afterwards changes nothing.
    EXPECT_FALSE(unique.ShouldKeepMmvErrorFile());
    PutDword(Hive::Machine, u"General", u"ShouldKeepMmvErrorFile", 1);
    EXPECT_FALSE(unique.ShouldKeepMmvErrorFile()) << "read once per process";

    const std::u16string server = u"SOFTWARE\\Kovo Corporation\\Wyra Media Platform\\2.0\\System";
    // A wait time that is not stored gives 0, the same as a stored 0.
    EXPECT_EQ(unique.GetTimeRequiredToCompletePreparationForVideoServer(), 0u);
    // A wait other than zero becomes its whole minutes plus one, in milliseconds: 59 seconds give
    // 0 + 1 minutes, or 60000, while exactly 60 already give 1 + 1, or 120000.
    const std::pair<uint32_t, unsigned long> waits[] = {
        {0, 0}, {1, 60000}, {59, 60000}, {60, 120000}, {61, 120000}};
    for (const auto& [seconds, ms] : waits) {
        SettingsTesting::PutDwordAt(Hive::Machine, server, u"InitialWaitTime", seconds);
        EXPECT_EQ(unique.GetTimeRequiredToCompletePreparationForVideoServer(), ms) << seconds;
    }
}

TEST_F(LUniqueTest, ProjectFileForTheDiscLivesInTheImageFolder) {
    // The caller owns the returned file object. Its lifetime is also that of the file on disk:
    // releasing it further down deletes the file.
    std::unique_ptr<LFile> file(LWritingSetting::CreateProjectFileForDvd());
    ASSERT_TRUE(file);
    const std::string path = Native(file->GetPathName());
    EXPECT_EQ(path, base_ + "/Temp/DvdImage/Reel/OnDisc.rlq");
    EXPECT_TRUE(fs::exists(path));
    file.reset();
    EXPECT_FALSE(fs::exists(path)) << "removed with its last copy";
}

class StyleCacheTest : public LUniqueTest {
protected:
    void SetUp() override {
        LUniqueTest::SetUp();
        styles_ = TestSupport::MakeScratchFolder("styles");
        fs::create_directories(styles_ + "/buttons");
        Touch(styles_ + "/style.xml");
        Touch(styles_ + "/buttons/b1.png");
        // The source is opened to everyone so that the tight permissions checked on the copy
        // cannot simply have been taken over from it.
        fs::permissions(styles_ + "/style.xml", fs::perms::all);
    }
    std::string styles_;
};

TEST_F(StyleCacheTest, CopiesTheStylesOnceWithOwnerOnlyPermissions) {
    const LGuid first(LString(u"{00000000-0000-0000-0000-000000000001}"));
    // No styles folder is stored yet, so there is nothing to copy from. The failure leaves no
    // lasting mark: the same request succeeds once the setting is there.
    Testing::ExpectThrowWithMessage<SystemApiErrorException>([&] { Unique().GetStyleFileCacheFolder(first); },
                                                             "LUnique::GetStyleFileCacheFolder");
    PutText(Hive::Machine, u"AuthoringEngine", u"StylesFolder", Wide(styles_));
    const std::string cache = Native(Unique().GetStyleFileCacheFolder(first).GetPath());
    EXPECT_EQ(cache, base_ + "/cache/{00000000-0000-0000-0000-000000000001}");
    ASSERT_TRUE(fs::exists(cache + "/buttons/b1.png"));
    struct stat info {};
    ASSERT_EQ(stat((cache + "/style.xml").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission and special bits. Files get read and
    // write for the owner; folders also need the execute bit to be entered, hence 0700 below.
    EXPECT_EQ(info.st_mode & 07777, 0600u) << "nothing is made writable by everyone";
    ASSERT_EQ(stat((cache + "/buttons").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // The deleted file serves as a probe: a second copy of the style set would bring it back.
    fs::remove(cache + "/style.xml");
    EXPECT_EQ(Native(Unique().GetStyleFileCacheFolder(first).GetPath()), cache);
    EXPECT_FALSE(fs::exists(cache + "/style.xml")) << "the same style set is not copied again";

    // A different identifier means a different style set, which is copied into a folder of its
    // own.
    const LGuid second(LString(u"{00000000-0000-0000-0000-000000000002}"));
    const std::string other = Native(Unique().GetStyleFileCacheFolder(second).GetPath());
    EXPECT_TRUE(fs::exists(other + "/style.xml"));
    EXPECT_TRUE(fs::exists(cache)) << "the old cache holds files, so it stays";
}

// The history file and LWorkFolder.

TEST_F(LUniqueTest, MovingTheBaseRecordsTheOldOneWithOneByteOrderMark) {
    LUnique& unique = Unique();
    const std::string second = TestSupport::MakeScratchFolder("second");
    Touch(base_ + "/project.rlq"); // bases that hold files keep their place in the history
    Touch(second + "/project.rlq");
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(second)));
    EXPECT_EQ(Native(unique.GetWorkAndCaptureBasePath()), second);
    EXPECT_EQ(StoredValue(Hive::User, nullptr, u"WorkAndCaptureFolder"), second);
    EXPECT_EQ(fs::path(RunFolder()).parent_path().string(), second);
    // What is recorded is the base being left, not the new one. FF FE is the byte-order mark of
    // little-endian UTF-16.
    EXPECT_EQ(TestSupport::ReadFileBytes(HistoryPath()), "\xFF\xFE" + Utf16Le(Wide(base_) + u"\r\n"));

    const std::string third = TestSupport::MakeScratchFolder("third");
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(third)));
    // The second entry is appended behind the first, and the mark is not repeated in the middle of
    // the file.
    EXPECT_EQ(TestSupport::ReadFileBytes(HistoryPath()),
              "\xFF\xFE" + Utf16Le(Wide(base_) + u"\r\n" + Wide(second) + u"\r\n"));

    LFolderList list;
    ASSERT_TRUE(LWorkFolderHistoryLoader::GetFolderList(unique, list));
    // The full list adds the current base to the recorded ones, while the saved list below holds
    // just the two from the file.
    ASSERT_EQ(list.GetCount(), 3u) << "both recorded bases and the current one hold folders";
    LFolderList saved;
    ASSERT_TRUE(LWorkFolderHistoryLoader::GetSavedFolderList(unique, saved));
    EXPECT_EQ(saved.GetCount(), 2u);

    // Going back to a recorded base adds only the one being left; the earlier entry for the
    // returned-to base stays where it is.
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(base_)));
    EXPECT_EQ(TestSupport::ReadFileBytes(HistoryPath()),
              "\xFF\xFE" + Utf16Le(Wide(base_) + u"\r\n" + Wide(second) + u"\r\n" + Wide(third) + u"\r\n"));
}

TEST_F(LUniqueTest, HistoryReaderStopsAtAnEmptyLineAndDropsCaseVariants) {
    LUnique& unique = Unique();
    const std::string a = TestSupport::MakeScratchFolder("Alpha");
    const std::string b = TestSupport::MakeScratchFolder("Beta");
    const std::string c = TestSupport::MakeScratchFolder("Gamma");
    for (const std::string& folder : {a, b, c}) {
        Touch(folder + "/project.rlq");
    }
    std::string upperA = a;
    // The last occurrence is replaced because only the final folder name should change case, not a
    // match further up the path.
    upperA.replace(upperA.rfind("Alpha"), 5, "ALPHA");
    // The lines are Alpha, its upper-case variant, Beta, an empty line and Gamma. Two are read
    // back: the variant counts as a duplicate of the first, and the empty line ends the reading
    // before Gamma.
    TestSupport::WriteFileBytes(HistoryPath(),
                                "\xFF\xFE" + Utf16Le(Wide(a) + u"\r\n" + Wide(upperA) + u"\r\n" + Wide(b) +
                                                     u"\r\n\r\n" + Wide(c) + u"\r\n"));
    LFolderList saved;
    ASSERT_TRUE(LWorkFolderHistoryLoader::GetSavedFolderList(unique, saved));
    ASSERT_EQ(saved.GetCount(), 2u);
    EXPECT_EQ(Native(saved.GetFolder(0).GetPath()), a);
    EXPECT_EQ(Native(saved.GetFolder(1).GetPath()), b);

    const std::string before = TestSupport::ReadFileBytes(HistoryPath());
    // Changing the stored value behind the singleton's back must not matter: the entry appended
    // afterwards is base_, not the upper-case path.
    PutText(Hive::User, nullptr, u"WorkAndCaptureFolder", Wide(upperA));
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(c))); // the old base is still the one read at start
    // The entry is added at the very end, behind the empty line, and the existing text is left as
    // it was.
    EXPECT_EQ(TestSupport::ReadFileBytes(HistoryPath()), before + Utf16Le(Wide(base_) + u"\r\n"));
}

TEST_F(LUniqueTest, HistoryWithoutTheMarkCannotBeRead) {
    LUnique& unique = Unique();
    // The same text as a valid entry but without the leading FF FE, so the missing mark alone
    // makes the reading fail.
    TestSupport::WriteFileBytes(HistoryPath(), Utf16Le(Wide(base_) + u"\r\n"));
    LFolderList list;
    EXPECT_FALSE(LWorkFolderHistoryLoader::GetFolderList(unique, list));
    const std::string second = TestSupport::MakeScratchFolder("second");
    unique.SetWorkAndCaptureFolderBase(LFolder(Wide(second))); // the history failure is swallowed
    // The move matters more than its record, so it goes through even when the history cannot be
    // used.
    EXPECT_EQ(Native(unique.GetWorkAndCaptureBasePath()), second);
}

TEST_F(LUniqueTest, ChangingToAFolderOfARecordedBase) {
    LUnique& unique = Unique();
    const std::string elsewhere = TestSupport::MakeScratchFolder("elsewhere");
    fs::create_directories(elsewhere + "/P2020-0101-000000");
    const std::string before = RunFolder();
    // The folder exists and its name has the right form, but its base is neither the current one
    // nor in the history, so the change is refused and the run folder stays.
    EXPECT_FALSE(unique.ChangeWorkAndCaptureFolderIfPossible(Wide(elsewhere + "/P2020-0101-000000")));
    EXPECT_EQ(RunFolder(), before);

    const std::string old = base_ + "/P2020-0101-000000";
    fs::create_directories(old);
    Touch(old + "/capture.dv");
    // This folder lies directly below the current base, so it is accepted as the run folder, and
    // the still folder it lacked is made in it.
    EXPECT_TRUE(unique.ChangeWorkAndCaptureFolderIfPossible(Wide(old)));
    EXPECT_EQ(RunFolder(), old);
    EXPECT_TRUE(fs::is_directory(old + "/OriginalPhotos"));
    EXPECT_FALSE(fs::exists(before)) << "the empty run folder it left is removed";
}

TEST_F(LUniqueTest, MissingWorkFolderValueGetsTheDefaultBelowHome) {
    LWorkFolder folder(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\Test"), LString(u"Folder"));
    const std::string expected = std::string(std::getenv("HOME")) + "/Reelcraft 2";
    EXPECT_EQ(Native(folder.GetFolder().GetPath()), expected);
    // The default is not only returned but also written to the settings, so the next read finds a
    // value.
    EXPECT_EQ(StoredValue(Hive::User, u"Test", u"Folder"), expected);
}

TEST_F(LUniqueTest, WorkFolderNamingAFileIsRefused) {
    const std::string file = base_ + "/plain.txt";
    Touch(file);
    PutText(Hive::User, u"Test", u"Folder", Wide(file));
    Testing::ExpectThrowWithMessage<FileErrorException>(
        [] { LWorkFolder folder(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\Test"), LString(u"Folder")); },
        "LWorkFolder::LWorkFolder");

    // A path that does not exist yet is accepted, even two levels deep; only one that names a
    // plain file is refused.
    PutText(Hive::User, u"Test", u"Folder", Wide(base_ + "/missing/deeper"));
    LWorkFolder folder(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\Test"), LString(u"Folder"));
    // The new folder is checked before anything is changed or stored, so after the exception both
    // the object and the setting still hold the old path.
    Testing::ExpectThrowWithMessage<FileErrorException>([&] { folder.SetFolder(LFolder(Wide(file))); },
                                                        "LWorkFolder::LWorkFolder");
    EXPECT_EQ(Native(folder.GetFolder().GetPath()), base_ + "/missing/deeper") << "the old folder stays";
    EXPECT_EQ(StoredValue(Hive::User, u"Test", u"Folder"), base_ + "/missing/deeper")
        << "nothing invalid is saved";

    // The copy keeps the old path and does not follow the next change, so it can serve as the
    // upper folder below.
    LWorkFolder upper(folder);
    folder.SetFolder(LFolder(Wide(base_ + "/new")));
    EXPECT_EQ(StoredValue(Hive::User, u"Test", u"Folder"), base_ + "/new");
    // Keeps the last part of its own path and puts it below the other folder: "new" under
    // "missing/deeper" gives "missing/deeper/new".
    folder.SetFolderPathFromUpperFolder(upper);
    EXPECT_EQ(Native(folder.GetFolder().GetPath()), base_ + "/missing/deeper/new");
}

TEST_F(LUniqueTest, FailedCreationIsTriedAgain) {
    const std::string file = base_ + "/plain.txt";
    Touch(file);
    PutText(Hive::User, nullptr, u"WorkAndCaptureFolder", Wide(file));
    // The exception leaves the process without a singleton but does not block it, so once the
    // setting is right the next request creates one. After Destroy that is no longer possible.
    Testing::ExpectThrowWithMessage<FileErrorException>([] { LUnique::GetInstance(); },
                                                        "LWorkFolder::LWorkFolder");
    PutText(Hive::User, nullptr, u"WorkAndCaptureFolder", Wide(base_));
    EXPECT_EQ(Native(LUnique::GetInstance()->GetWorkAndCaptureBasePath()), base_);
}

TEST_F(LUniqueTest, MovingTheBaseOntoAFileChangesNothing) {
    LUnique& unique = Unique();
    const std::string run = RunFolder();
    const std::string file = TestSupport::MakeScratchFolder("other") + "/plain.txt";
    Touch(file);
    // The refusal comes before any step of the move, so the base, the stored setting and the run
    // folder all have to be the same as before.
    EXPECT_THROW(unique.SetWorkAndCaptureFolderBase(LFolder(Wide(file))), FileErrorException);
    EXPECT_EQ(Native(unique.GetWorkAndCaptureBasePath()), base_);
    EXPECT_EQ(StoredValue(Hive::User, nullptr, u"WorkAndCaptureFolder"), base_);
    EXPECT_EQ(RunFolder(), run);
}

TEST_F(LUniqueTest, ClearElementsLetsGoOfEverything) {
    LUnique& unique = Unique();
    const std::string run = RunFolder();
    // Removes the same folders as the end of a run but leaves the object usable: its getters then
    // return a null log file and empty paths.
    unique.ClearElements();
    EXPECT_EQ(unique.GetLogFile(), nullptr);
    EXPECT_TRUE(unique.GetTempFolder().GetPath().IsEmpty());
    EXPECT_TRUE(unique.GetWorkAndCaptureFolder().GetPath().IsEmpty());
    EXPECT_FALSE(fs::exists(run));
    EXPECT_FALSE(fs::exists(base_ + "/Temp"));
    // The folders are already gone here, so this also checks that a second release does not fail
    // or reach up to the base itself.
    unique.Destroy(); // releasing again does nothing
    EXPECT_TRUE(fs::exists(base_));
}

} // namespace
