// File operations on real folders, the trash among them.
#include "Shell/Shell.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// The zero-ended list of one path, ended by one zero more.
std::u16string List(const std::string& path) {
    std::u16string list = Os::FromNativePath(path);
    list.push_back(u'\0');
    list.push_back(u'\0');
    return list;
}

// Runs one operation on one source path and returns its code, 0 on success. An empty target
// becomes a null pTo, as the deletes use it.
int RunOperation(UINT function, const std::string& from, const std::string& to, FILEOP_FLAGS flags) {
    // The operation holds bare pointers into these two strings, so they must live until the call
    // returns.
    const std::u16string source = List(from);
    const std::u16string target = List(to);
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = function;
    operation.pFrom = source.c_str();
    operation.pTo = to.empty() ? nullptr : target.c_str();
    operation.fFlags = flags;
    return SHFileOperationW(&operation);
}

TEST(FileOperation, ACopyOntoAnExistingNameKeepsBothWithRenameOnCollision) {
    const std::string root = TestSupport::MakeScratchFolder("copy");
    fs::create_directories(root + "/into");
    TestSupport::WriteFileBytes(root + "/clip.mpg", "new");
    TestSupport::WriteFileBytes(root + "/into/clip.mpg", "old");

    ASSERT_EQ(
        RunOperation(FO_COPY, root + "/clip.mpg", root + "/into", FOF_RENAMEONCOLLISION | FOF_NOCONFIRMATION),
        0);
    // The file already there keeps its name and bytes; the arriving one gets " - Copy" before its
    // extension.
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/into/clip.mpg"), "old");
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/into/clip - Copy.mpg"), "new");
    ASSERT_EQ(RunOperation(FO_COPY, root + "/clip.mpg", root + "/into", FOF_RENAMEONCOLLISION), 0);
    // " - Copy" is taken by now, so the next free name carries a number, starting at 2.
    EXPECT_TRUE(fs::exists(root + "/into/clip - Copy (2).mpg"));
    // Without the flag the copy replaces the name.
    ASSERT_EQ(RunOperation(FO_COPY, root + "/clip.mpg", root + "/into", FOF_NOCONFIRMATION), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/into/clip.mpg"), "new");
    // A copy of a file onto itself never replaces it.
    ASSERT_EQ(RunOperation(FO_COPY, root + "/clip.mpg", root, 0), 0);
    // The flags are 0 here, so the new name comes from source and target being one file, not from
    // FOF_RENAMEONCOLLISION.
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/clip - Copy.mpg"), "new");
}

TEST(FileOperation, MovesRenamesAndPlainDeletes) {
    const std::string root = TestSupport::MakeScratchFolder("move");
    fs::create_directories(root + "/Clips/inner");
    TestSupport::WriteFileBytes(root + "/Clips/inner/a.mpg", "a");
    fs::create_directories(root + "/Elsewhere");

    ASSERT_EQ(RunOperation(FO_MOVE, root + "/Clips", root + "/Elsewhere", 0), 0);
    EXPECT_FALSE(fs::exists(root + "/Clips"));
    // The target is an existing folder, so the source goes inside it under its own name, with all
    // that it holds.
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Elsewhere/Clips/inner/a.mpg"), "a");

    TestSupport::WriteFileBytes(root + "/b.mpg", "b");
    // A rename takes a full target path and does not replace a file that is already there.
    EXPECT_EQ(RunOperation(FO_RENAME, root + "/Elsewhere/Clips/inner/a.mpg", root + "/b.mpg", 0),
              static_cast<int>(ERROR_ALREADY_EXISTS));
    // The target may lie in another folder, so a rename can also move: the file leaves Clips/inner
    // for Elsewhere.
    ASSERT_EQ(RunOperation(FO_RENAME, root + "/Elsewhere/Clips/inner/a.mpg", root + "/Elsewhere/c.mpg", 0),
              0);
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Elsewhere/c.mpg"), "a");

    ASSERT_EQ(RunOperation(FO_DELETE, root + "\\Elsewhere", "", FOF_NOCONFIRMATION), 0); // a backslash as "/"
    EXPECT_FALSE(fs::exists(root + "/Elsewhere"));
    // The folder went with the delete above, so a second delete finds nothing.
    EXPECT_EQ(RunOperation(FO_DELETE, root + "/Elsewhere", "", 0), static_cast<int>(ERROR_FILE_NOT_FOUND));
    // Paths must be absolute, and 9 is none of the FO_ codes; both are answered as bad parameters,
    // as is a null operation.
    EXPECT_EQ(RunOperation(FO_DELETE, "relative", "", 0), static_cast<int>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RunOperation(9, root + "/b.mpg", "", 0), static_cast<int>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(SHFileOperationW(nullptr), static_cast<int>(ERROR_INVALID_PARAMETER));
}

TEST(FileOperation, AFolderMovedOntoOneOfItsNameJoinsItAndKeepsWhatIsOnlyThere) {
    const std::string root = TestSupport::MakeScratchFolder("merge");
    fs::create_directories(root + "/Clips/inner");
    TestSupport::WriteFileBytes(root + "/Clips/inner/a.mpg", "new a");
    TestSupport::WriteFileBytes(root + "/Clips/b.mpg", "b");
    fs::create_directories(root + "/Elsewhere/Clips/inner");
    TestSupport::WriteFileBytes(root + "/Elsewhere/Clips/inner/a.mpg", "old a");
    TestSupport::WriteFileBytes(root + "/Elsewhere/Clips/keep.mpg", "keep");

    // The two Clips folders merge level by level: the moved inner/a.mpg replaces the old one,
    // b.mpg is added, and keep.mpg, which exists only in the target, stays.
    ASSERT_EQ(RunOperation(FO_MOVE, root + "/Clips", root + "/Elsewhere", FOF_NOCONFIRMATION), 0);
    // After a merge the source folder must be gone, just as after a plain move.
    EXPECT_FALSE(fs::exists(root + "/Clips"));
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Elsewhere/Clips/keep.mpg"), "keep");
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Elsewhere/Clips/b.mpg"), "b");
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Elsewhere/Clips/inner/a.mpg"), "new a");

    // A file and a folder of one name: refused, both kept.
    TestSupport::WriteFileBytes(root + "/Takes", "file");
    fs::create_directories(root + "/Elsewhere/Takes");
    // FOF_NOCONFIRMATION lets a file replace a file, but not a folder.
    EXPECT_EQ(RunOperation(FO_MOVE, root + "/Takes", root + "/Elsewhere", FOF_NOCONFIRMATION),
              static_cast<int>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(TestSupport::ReadFileBytes(root + "/Takes"), "file");
    EXPECT_TRUE(fs::is_directory(root + "/Elsewhere/Takes"));
}

TEST(FileOperation, ADeleteThatMayBeUndoneMovesTheFileToTheTrashWithItsInfo) {
    const std::string root = TestSupport::MakeScratchFolder("trash");
    const std::string data = root + "/data";
    // Points the trash into the scratch folder, so the test does not touch the user's own. It has
    // to be set before the first delete.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
    // Deleting the same name twice makes the second file collide with the first one in the trash.
    for (int round = 0; round < 2; ++round) {
        TestSupport::WriteFileBytes(root + "/My clip.mpg", "take " + std::to_string(round));
        ASSERT_EQ(RunOperation(FO_DELETE, root + "/My clip.mpg", "", FOF_ALLOWUNDO | FOF_NOCONFIRMATION), 0);
        EXPECT_FALSE(fs::exists(root + "/My clip.mpg"));
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(data + "/Trash/files/My clip.mpg"), "take 0");
    // The later file gets ".2" after its whole name, and the first one stays as it was.
    EXPECT_EQ(TestSupport::ReadFileBytes(data + "/Trash/files/My clip.mpg.2"), "take 1");
    const std::string info = TestSupport::ReadFileBytes(data + "/Trash/info/My clip.mpg.trashinfo");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The space in the path is written as %20.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + root + "/My%20clip.mpg\nDeletionDate=", 0), 0u) << info;
    // What follows the prefix is 19 characters of date and time, as in 2026-01-31T12:00:00, and a
    // line end: 20 in all.
    EXPECT_EQ(info.size(),
              std::string("[Trash Info]\nPath=" + root + "/My%20clip.mpg\nDeletionDate=").size() + 20);
    // The info file takes the name the file has in the trash, ".2" included, which is what ties
    // the two together.
    EXPECT_TRUE(fs::exists(data + "/Trash/info/My clip.mpg.2.trashinfo"));
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace Velmora
