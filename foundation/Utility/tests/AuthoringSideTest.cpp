// The authoring side's files and flags: the authoring-server error log, session folders, the start
// flag, and the settings caches under several threads.
#include "SettingsTestSupport.h"

#include "Utility/LAsSessionFolderUtility.h"
#include "Utility/LBuildHostErrorLog.h"
#include "Utility/LBuildHostSetting.h"
#include "Utility/LStartBuildHostExe.h"
#include "Utility/LWritingSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "TestSupport/ScratchFolder.h"
#include "VideoSystemFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
namespace fs = std::filesystem;

using SettingsTesting::Wide;

// The lines of a UTF-16LE text after its byte-order mark.
std::vector<std::string> Lines(const std::string& bytes) {
    // Drops the two bytes of the mark. substr throws when the text is shorter than that, so
    // callers check the size first.
    return SettingsTesting::CrLfLines(SettingsTesting::FromUtf16Le(bytes.substr(2)));
}

// Opening the log writes the mark even when there is no entry to follow, so an empty list still
// leaves a file of two bytes.
TEST(BuildHostErrorLogTest, EmptyListOnANewFileLeavesOnlyTheMark) {
    const std::string path = TestSupport::MakeScratchFolder("log") + "/errors.txt";
    LBuildHostErrorLog().WriteLog(LString(Wide(path)), LErrorFileList());
    EXPECT_EQ(TestSupport::ReadFileBytes(path), "\xFF\xFE");
}

// Uses both overloads on one file, first by path and then by LFile. The second write must find the
// file non-empty, add no second mark and put its entry after the first two.
TEST(BuildHostErrorLogTest, TwoWritesGiveOneMarkAndAllLinesInOrder) {
    const std::string path = TestSupport::MakeScratchFolder("log") + "/errors.txt";
    LErrorFileList first;
    first.AddErrorFile(LString(u"/media/a.mpg"), 5);
    first.AddErrorFile(LString(u"/media/b c.mpg"), -2);
    LErrorFileList second;
    second.AddErrorFile(LString(u"/media/d.mpg"), 330000);
    LBuildHostErrorLog log;
    log.WriteLog(LString(Wide(path)), first);
    log.WriteLog(LFile(LString(Wide(path)), 0), second);

    const std::string bytes = TestSupport::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The search starts behind the first mark, so it would find a mark written again by the second
    // call.
    EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
    const std::vector<std::string> lines = Lines(bytes);
    // The middle field is the error number in decimal with its sign, and the path follows
    // unquoted, so a blank in a name stays as it is.
    const std::vector<std::string> entries = {"BUILD_HOST_FILE_ERROR:5:/media/a.mpg",
                                              "BUILD_HOST_FILE_ERROR:-2:/media/b c.mpg",
                                              "BUILD_HOST_FILE_ERROR:330000:/media/d.mpg"};
    // An ASSERT and not an EXPECT, because the loop below uses one index for both vectors.
    ASSERT_EQ(lines.size(), entries.size());
    // Only the form of the first two fields is checked: a number of one to ten digits after at
    // most nine blanks, then eight upper-case hex digits. The captured rest of the line is
    // compared exactly with the entry.
    const std::regex line(R"( {0,9}\d{1,10}: [0-9A-F]{8}: (.*))");
    for (size_t index = 0; index < lines.size(); ++index) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[index], match, line)) << lines[index];
        EXPECT_EQ(match[1].str(), entries[index]);
    }
}

TEST(BuildHostErrorLogTest, AFileThatCannotBeOpenedThrows) {
    const std::string folder = TestSupport::MakeScratchFolder("log");
    const std::string path = folder + "/errors.txt";
    // The file must exist before it can be made read-only, and its length of 0 is what the last
    // check compares with.
    TestSupport::WriteFileBytes(path, "");
    LFile file(LString(Wide(path)), 0);
    file.SetReadOnly(true);
    LErrorFileList list;
    list.AddErrorFile(LString(u"/a"), 1);
    // The message names setBom, so the failure has to come from the step that opens the file and
    // writes the mark, before any entry is written.
    Testing::ExpectThrowWithMessage<SystemApiErrorException>(
        [&] { LBuildHostErrorLog().WriteLog(file, list); }, "LBuildHostErrorLog::setBom");
    EXPECT_EQ(fs::file_size(path), 0u) << "nothing is written";
}

// The folder lies beside the project and takes its name without the extension plus "_ses":
// Trip.rlq leads to Trip_ses. The same project is asked for twice, first without the folder, which
// throws, and then with it.
TEST(SessionFolderTest, BesideTheProjectFile) {
    const std::string projects = TestSupport::MakeScratchFolder("Projects");
    TestSupport::WriteFileBytes(projects + "/Trip.rlq", "<project/>");
    Testing::ExpectThrowWithMessage<NoSuchElementException>(
        [&] { LAsSessionFolderUtility::GetSessionFolder(LString(Wide(projects + "/Trip.rlq"))); },
        "LAsSessionFolderUtility::GetSessionFolder");
    fs::create_directories(projects + "/Trip_ses");
    EXPECT_EQ(LAsSessionFolderUtility::GetSessionFolder(LString(Wide(projects + "/Trip.rlq"))).GetPath(),
              LString(Wide(projects + "/Trip_ses")));
    // Here neither the project file nor its folder exists, and the exception is the same as for a
    // missing folder alone.
    Testing::ExpectThrowWithMessage<NoSuchElementException>(
        [&] { LAsSessionFolderUtility::GetSessionFolder(LString(Wide(projects + "/Missing.rlq"))); },
        "LAsSessionFolderUtility::GetSessionFolder");
    EXPECT_FALSE(fs::exists(projects + "/Missing.rlq")) << "asking never makes the project file";
}

// The flag outlasts a single call, so the first check holds only if nothing earlier in the same
// process has set it.
TEST(StartBuildHostExeTest, SetOnceStaysSet) {
    EXPECT_FALSE(LStartBuildHostExe::IsStartBuildHostExe());
    LStartBuildHostExe::SetStartBuildHostExe();
    EXPECT_TRUE(LStartBuildHostExe::IsStartBuildHostExe());
}

// Readers on several threads see one cached text and one cached number, whichever filled them.
TEST(SettingsCacheThreadsTest, ConcurrentFirstReadsAgree) {
    // Both values are stored before any thread starts. The test also needs the drive letter cache
    // to be unread or to hold 4 already, since a cached letter is answered without looking at the
    // registry.
    SettingsTesting::PutText(SettingsTesting::Hive::User, u"General", u"AuthoringAppPath", u"/opt/host");
    SettingsTesting::PutDword(SettingsTesting::Hive::User, u"General", u"DriveLetterSetting", 4);
    // Both vectors get their full size up front, so no element moves while the threads run. Each
    // thread writes only the elements at its own index, which needs no lock.
    std::vector<const LString*> texts(8);
    std::vector<unsigned long> letters(8);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < texts.size(); ++index) {
        // `index` is captured by value because the loop goes on changing it while the thread runs;
        // the vectors are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, index] {
            texts[index] = &LBuildHostSetting::GetBuildHostExePath();
            letters[index] = LWritingSetting::GetDriveLetter();
        });
    }
    // All threads must have ended before the results are read, as the plain vector elements have
    // no other synchronisation.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t index = 0; index < texts.size(); ++index) {
        // Compares addresses, not texts: every thread must have been given the same cached object.
        // The next line checks its content.
        EXPECT_EQ(texts[index], texts[0]);
        EXPECT_EQ(*texts[index], LString(u"/opt/host"));
        EXPECT_EQ(letters[index], 4u);
    }
}

} // namespace
