// LFile: shared records, deletion at the last copy, the destruct action, creation, copies, names.
#include "CoreKit/LFile.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "FileTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DiskSpace.h"
#include "os/Path.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

using FileTestSupport::Exists;
using FileTestSupport::Wide;

// Counts its runs and the path it saw; may throw from Execute.
class CountingAction : public ILFileCoreDestructAction {
public:
    // The references point at locals of the test, so the results can still be read after the
    // action is gone. Those locals must outlive the last LFile copy, because both Execute and the
    // destructor write through them.
    CountingAction(int& runs, int& deletions, LString& seenPath, bool throws)
        : runs_(runs), deletions_(deletions), seenPath_(seenPath), throws_(throws) {}
    ~CountingAction() override { ++deletions_; }
    void Execute() override {
        // Counting comes before the throw, so a throwing action still reports exactly one run.
        ++runs_;
        seenPath_ = GetCore()->path;
        if (throws_) {
            throw std::runtime_error("action failed");
        }
    }

private:
    int& runs_;
    int& deletions_;
    LString& seenPath_;
    bool throws_;
};

// Members are built in declaration order, so folder_ must stay ahead of path_. The scratch folder
// has no "work" subfolder yet, which leaves the LFile constructor to make it.
class LFileFixture : public testing::Test {
protected:
    std::string folder_ = TestSupport::MakeScratchFolder("lfile");
    std::string path_ = folder_ + "/work/clip.mpg";
};

TEST_F(LFileFixture, CreatesTheFolderChainAndAnEmptyFileOnlyWhenMissing) {
    LFile file(Wide(path_), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(path_), "");
    EXPECT_EQ(file.GetPathName(), Wide(path_));
    // The text is written behind the back of the open handle. A second LFile on the same path must
    // find the file and leave its 7 bytes alone; a constructor that truncated would give "" and
    // size 0.
    TestSupport::WriteFileBytes(path_, "content");
    LFile again(Wide(path_), 0);
    EXPECT_EQ(TestSupport::ReadFileBytes(path_), "content");
    EXPECT_TRUE(again.IsExist());
    EXPECT_EQ(again.GetFileSize(), 7);
}

TEST_F(LFileFixture, RefusesAFolderAPathBelowAFileAndAPlantedLink) {
    struct Case {
        std::string path;
        const char* message;
    };
    TestSupport::WriteFileBytes(folder_ + "/plain", "x");
    // The link's target does not exist. An open that creates files and follows links would make
    // target-of-link in the scratch folder, which the last check rules out.
    symlink((folder_ + "/target-of-link").c_str(), (folder_ + "/dangling").c_str());
    const Case cases[] = {
        {folder_, "LFile::LFile"},
        {folder_ + "/plain/below/x.mpg", "LFile::createDirectories"},
        {folder_ + "/dangling", "LFile::LFile"},
    };
    // The message tells which step refused. A folder or a link as the last name fails in the
    // constructor itself, while "plain/below" fails earlier, when a folder would have to be made
    // under a regular file.
    for (const Case& c : cases) {
        try {
            LFile file(Wide(c.path), 0);
            ADD_FAILURE() << c.path;
        } catch (const FileErrorException& error) {
            EXPECT_STREQ(error.what(), c.message) << c.path;
        }
    }
    EXPECT_FALSE(Exists(folder_ + "/target-of-link")) << "nothing was made through the link";
}

// All three handles share one record, and the removal flags set through the first one belong to
// that record. The holders go from 3 to 2 to 1 without touching the disk, and SetNull on the last
// one deletes the file and then its folder.
TEST_F(LFileFixture, CopiesDeleteTheFileExactlyWhenTheLastOneGoes) {
    auto first = std::make_unique<LFile>(Wide(path_), 0);
    first->SetFileRemovedAfterDestroy(true);
    first->SetParentFolderRemovedAfterFileDeleted(true);
    auto second = std::make_unique<LFile>(*first);
    LFile third;
    third = *second;
    // The reference puts the same object on both sides of the assignment. The count must come out
    // unchanged: one too few would delete the file at second.reset(), one too many would keep it
    // after third.SetNull().
    const LFile& same = third;
    third = same; // assigning a file to itself changes nothing
    EXPECT_TRUE(third == *first);

    first.reset();
    second.reset();
    EXPECT_TRUE(Exists(path_));
    third.SetNull();
    EXPECT_FALSE(Exists(path_));
    EXPECT_FALSE(Exists(folder_ + "/work")) << "the emptied folder goes too";
    EXPECT_TRUE(third.IsNullFile());
}

// Removing the parent is only an attempt: "one" goes when the block ends, but "other" still
// occupies the folder, so the folder remains and no error leaves the destructor.
TEST_F(LFileFixture, TheParentFolderStaysWhileItHoldsAnotherFile) {
    TestSupport::WriteFileBytes(folder_ + "/other", "");
    {
        LFile file(Wide(folder_ + "/one"), 0);
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
    }
    EXPECT_FALSE(Exists(folder_ + "/one"));
    EXPECT_TRUE(Exists(folder_ + "/other"));
}

TEST_F(LFileFixture, TheDestructActionRunsOnceAtTheLastCopyEvenWhenItThrows) {
    // The first round deletes path_, so the constructor in the second round creates it again. The
    // counters start at zero in each round.
    for (bool throws : {false, true}) {
        int runs = 0;
        int deletions = 0;
        LString seen;
        {
            LFile file(Wide(path_), 0);
            file.SetFileRemovedAfterDestroy(true);
            // The record takes ownership of the action, so the test has no delete of its own; the
            // deletions counter shows that it happens once.
            file.SetDestructAction(new CountingAction(runs, deletions, seen, throws));
            LFile copy(file);
            // The copy still holds the record here, so the action has not run. It runs when the
            // copy goes out of scope at the end of the block, and an exception from it must not
            // escape that destructor.
            file.SetNull();
            EXPECT_EQ(runs, 0);
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(seen, Wide(path_));
        EXPECT_FALSE(Exists(path_)) << "a throwing action does not stop the deletion";
    }
}

TEST_F(LFileFixture, ReplacedAndClearedActionsAreDeletedWithoutRunning) {
    int runs = 0;
    int deletions = 0;
    LString seen;
    {
        LFile file(Wide(path_), 0);
        file.SetDestructAction(new CountingAction(runs, deletions, seen, false));
        // Three actions are made in this test and none may run. The first is deleted when this
        // call replaces it, and the second by ClearDestructAction.
        file.SetDestructAction(new CountingAction(runs, deletions, seen, false));
        EXPECT_EQ(deletions, 1);
        file.ClearDestructAction();
        EXPECT_EQ(deletions, 2);
        LFile null;
        // A null file has no record to keep the action, yet it still takes ownership, and the
        // third deletion is counted after the block. Marking a null file for removal has no effect
        // and raises nothing.
        null.SetDestructAction(new CountingAction(runs, deletions, seen, false));
        null.SetFileRemovedAfterDestroy(true);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(Exists(path_));
}

// The shared count is atomic: many threads copying and releasing one file delete it once, at the end.
TEST_F(LFileFixture, CopiesMadeAndReleasedOnManyThreadsDeleteOnceAtTheEnd) {
    int runs = 0;
    int deletions = 0;
    LString seen;
    // This handle stays alive until all threads are done, so the count cannot reach zero inside
    // the loops, however the copies interleave.
    auto file = std::make_unique<LFile>(Wide(path_), 0);
    file->SetFileRemovedAfterDestroy(true);
    file->SetDestructAction(new CountingAction(runs, deletions, seen, false));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&file] {
            for (int i = 0; i < 2000; ++i) {
                // Each pass adds two holders, one by copy construction and one by assignment to a
                // null file, and releases both. That makes 8 * 2000 * 2 = 32000 matched pairs; one
                // lost update would delete the file early or keep it at the end.
                LFile copy(*file);
                LFile other;
                other = copy;
            }
        });
    }
    // The joins must come before the checks and the reset: runs and deletions are plain ints, and
    // the threads use the handle by reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Exists(path_));
    file.reset();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Exists(path_));
}

TEST_F(LFileFixture, ReadOnlyFilesAreKeptEvenWhenMarkedForRemoval) {
    {
        LFile file(Wide(path_), 0);
        file.SetReadOnly(true);
        EXPECT_TRUE(file.IsReadOnly());
        // The read-only state wins over the removal flag when the last handle goes, so the file
        // outlives the block.
        file.SetFileRemovedAfterDestroy(true);
    }
    EXPECT_TRUE(Exists(path_));
    LFile file(Wide(path_), 0);
    file.SetReadOnly(false);
    EXPECT_FALSE(file.IsReadOnly());
}

TEST_F(LFileFixture, QueriesOfAMissingFileRaiseTheirMessages) {
    LFile file(Wide(path_), 0);
    // The file is removed while the handle lives on, so the record still has its path but each
    // query finds nothing on disk.
    unlink(path_.c_str());
    // Turns a call into the text of the FileErrorException it raises, or "no exception" if it
    // returns. Any other exception type passes through and fails the test.
    auto message = [](auto call) {
        try {
            call();
        } catch (const FileErrorException& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { file.IsReadOnly(); }), "LFile::getFileAttributes");
    // Changing the flag reads the current attributes first, which is why the setter fails with the
    // message of the getter.
    EXPECT_EQ(message([&] { file.SetReadOnly(true); }), "LFile::getFileAttributes");
    EXPECT_EQ(message([&] { file.GetFileSize(); }), "LFile::GetFileSize");
    // The time queries do not raise for a missing file, and they differ from each other: the last
    // update time is invalid, while the creation time equals second 0 of the epoch. The size
    // lookup by name returns -1 where GetFileSize raises.
    EXPECT_FALSE(file.GetLastUpdateTime().IsValid());
    LDateTime epoch(int64_t{0});
    EXPECT_EQ(file.GetCreationTime().GetStatus(), epoch.GetStatus());
    EXPECT_EQ(file.GetCreationTime().GetYear(), epoch.GetYear());
    EXPECT_EQ(LFileUtility::GetFileSizeByName(Wide(path_)), -1);
}

TEST_F(LFileFixture, TimesAreWholeSecondsOfTheFile) {
    LFile file(Wide(path_), 0);
    // The first entry is the access time and the second the modification time. The half second in
    // 1300000000.5 is dropped, so the result equals 1300000000 exactly.
    const timespec times[2] = {{1300000000, 0}, {1300000000, 500000000}};
    utimensat(AT_FDCWD, path_.c_str(), times, 0);
    EXPECT_TRUE(file.GetLastUpdateTime() == LDateTime(int64_t{1300000000}));
    LDateTime created = file.GetCreationTime();
    EXPECT_TRUE(created.IsValid());
    // The extra second leaves room for a small difference between the file system's time stamps
    // and time().
    EXPECT_TRUE(created <= LDateTime(static_cast<int64_t>(time(nullptr)) + 1));
}

TEST(LFileNames, TitleFolderAndExtensionFollowTheLastSeparatorAndDot) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
        const char16_t* title;
        const char16_t* folder;
        const char16_t* extension;
    };
    // The dot is searched for only after the last separator, so "/a.b/file" has no extension. Only
    // the last dot splits: "archive.tar.GZ" gives "archive.tar" and "gz". The extension is
    // lowered, while name and title keep their case, and ".hidden" is all extension with an empty
    // title.
    const Case cases[] = {
        {u"/x/movie.mpg", u"movie.mpg", u"movie", u"/x/", u"mpg"},
        {u"/a.b/file", u"file", u"file", u"/a.b/", u""},
        {u"/x/MOVIE.MPG", u"MOVIE.MPG", u"MOVIE", u"/x/", u"mpg"},
        {u"/x/archive.tar.GZ", u"archive.tar.GZ", u"archive.tar", u"/x/", u"gz"},
        {u"/x/.hidden", u".hidden", u"", u"/x/", u"hidden"},
    };
    std::string folder = TestSupport::MakeScratchFolder("names");
    for (const Case& c : cases) {
        // The constructor creates what it is given, so each path is placed under the scratch
        // folder instead of the root of the disk.
        std::u16string base = Os::FromNativePath(folder);
        LFile file(LString(base + c.path), 0);
        EXPECT_EQ(file.GetFileName(), c.name);
        EXPECT_EQ(file.GetFileTitle(), c.title);
        EXPECT_EQ(file.GetFolderPath(), LString(base + c.folder));
        EXPECT_EQ(file.GetExtensionName(), c.extension);
    }
    LFile null;
    EXPECT_TRUE(null.IsNullFile());
    EXPECT_FALSE(null.IsExist());
    EXPECT_TRUE(LFile(u"", 0).IsNullFile());
}

TEST(LFileNames, SeparateRecordsOnOnePathCompareEqualButCountApart) {
    std::string folder = TestSupport::MakeScratchFolder("equal");
    LFile one(Wide(folder + "/a"), 0);
    // The "./" is folded away before paths are compared, so both are equal, while "a" and "A"
    // remain different files.
    LFile two(Wide(folder + "/./a"), 0);
    LFile other(Wide(folder + "/A"), 0);
    EXPECT_TRUE(one == two);
    EXPECT_TRUE(one != other);
    two.SetFileRemovedAfterDestroy(true);
    // The second handle is the only holder of its own record, so the file is deleted even though
    // the first still refers to the same path. Equality does not mean shared lifetime.
    two.SetNull();
    EXPECT_FALSE(one.IsExist());
}

class FullDisk : public Os::DiskSpaceProbe {
public:
    explicit FullDisk(uint64_t freeBytes) : freeBytes_(freeBytes) {}
    // Gives the same answer for every path. A return of 0 means success and any other value is an
    // error number, which a test can set through failure_.
    int Query(const std::u16string&, Os::DiskSpace& space) override {
        space.freeBytes = freeBytes_;
        space.totalBytes = 1u << 30;
        return failure_;
    }
    int failure_ = 0;

private:
    uint64_t freeBytes_;
};

class LFileCopy : public LFileFixture {
protected:
    void SetUp() override { TestSupport::WriteFileBytes(source_, "0123456789"); }
    // The probes are locals of the test body and are already destroyed when this runs, so the
    // pointer must be cleared before another test asks for disk space.
    void TearDown() override { Os::SetTestDiskSpaceProbe(nullptr); }

    // Names the outcome of one copy: the text of the expected exception, the same text behind
    // "other exception: " for a different type, or "copied". The prefix makes a wrong type fail
    // the comparison even when the message is right. A class derived from the expected one also
    // counts as a match.
    template <class Exception> std::string CopyFailure(const std::string& target, bool overwrite) {
        LFile source(Wide(source_), 0);
        try {
            std::unique_ptr<LFile> copy(source.CopyTo(Wide(target), overwrite));
        } catch (const Exception& error) {
            return error.what();
        } catch (const std::exception& error) {
            return std::string("other exception: ") + error.what();
        }
        return "copied";
    }

    std::string source_ = folder_ + "/source.mpg";
    std::string target_ = folder_ + "/out/copy.mpg";
};

TEST_F(LFileCopy, CopiesIntoANewFolderAndReturnsTheTarget) {
    LFile source(Wide(source_), 0);
    // CopyTo returns a new object that the caller must delete. The "out" folder does not exist
    // yet, so the copy has to make it.
    std::unique_ptr<LFile> copy(source.CopyTo(Wide(target_), false));
    EXPECT_EQ(copy->GetPathName(), Wide(target_));
    EXPECT_EQ(TestSupport::ReadFileBytes(target_), "0123456789");
}

TEST_F(LFileCopy, FailsWithTheRightExceptionForEachCause) {
    mkdir((folder_ + "/out").c_str(), 0700);
    TestSupport::WriteFileBytes(target_, "old");
    EXPECT_EQ(CopyFailure<FileWriteErrorException>(target_, false), "LFile::CopyTo")
        << "exists, no overwrite";

    // Constructing an LFile on an existing path keeps its content, so this only turns the "old"
    // file read-only. Overwriting must then be refused although it was asked for.
    LFile(Wide(target_), 0).SetReadOnly(true);
    EXPECT_EQ(CopyFailure<FileWriteErrorException>(target_, true), "LFile::CopyTo") << "read-only target";
    EXPECT_EQ(TestSupport::ReadFileBytes(target_), "old");

    EXPECT_EQ(CopyFailure<FileErrorException>(source_ + "/below/x", true), "LFile::createDirectories");
}

TEST_F(LFileCopy, AFullDiskRaisesDiskFullBeforeAnythingIsCopied) {
    // The source has 10 bytes. With 9 free the copy is refused and no target appears; with exactly
    // 10 it goes through, so the limit itself is enough.
    FullDisk probe(9);
    Os::SetTestDiskSpaceProbe(&probe);
    EXPECT_EQ(CopyFailure<DiskFullException>(target_, false), "LFile::CopyTo");
    EXPECT_FALSE(Exists(target_));

    FullDisk exact(10);
    Os::SetTestDiskSpaceProbe(&exact);
    EXPECT_EQ(CopyFailure<DiskFullException>(target_, false), "copied");

    FullDisk broken(100);
    // 100 free bytes would be plenty, so only the failed query can stop this copy. It uses a new
    // name because target_ exists by now and would be refused for that reason instead.
    broken.failure_ = EIO;
    Os::SetTestDiskSpaceProbe(&broken);
    EXPECT_EQ(CopyFailure<FileErrorException>(folder_ + "/other.mpg", false), "LFile::CopyTo");
    EXPECT_FALSE(Exists(folder_ + "/other.mpg"));
}

// The reported length is that of the prefix, not the growth of the text: "\\?\" has 4 characters,
// and "\\?\UNC\" has 8 but replaces the two leading backslashes, so a share path grows by 6. The
// pointer may be omitted, and forward slashes are not converted.
TEST(LFileUtility, LongPathFormsArePureStringFunctions) {
    int length = 0;
    EXPECT_EQ(LFileUtility::ConvertToWinApiFilename(u"C:\\a\\b.txt", &length), u"\\\\?\\C:\\a\\b.txt");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(LFileUtility::ConvertToWinApiFilename(u"\\\\srv\\share\\x", &length),
              u"\\\\?\\UNC\\srv\\share\\x");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(LFileUtility::ConvertToWinApiFilename(LString(u"/tmp/x")), u"\\\\?\\/tmp/x");
}

TEST(LFileUtility, FullPathsFoldDotsAndSlashesWithoutTouchingTheDisk) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // ".." at the root stays at the root, and a trailing slash is kept.
    const Case cases[] = {
        {u"/a//b/./c", u"/a/b/c"},
        {u"/a/b/../c", u"/a/c"},
        {u"/../x", u"/x"},
        {u"/a/b/", u"/a/b/"},
        {u"/", u"/"},
    };
    for (const Case& c : cases) {
        LString path(c.in);
        EXPECT_TRUE(LFileUtility::ConvertToFullPath(path));
        EXPECT_EQ(path, c.out) << LString(c.in).GetMBCSString();
    }
    // A relative path is joined to the current folder. "sub" need not exist, since ".." is folded
    // as text.
    LString relative(u"sub/../file");
    ASSERT_TRUE(LFileUtility::ConvertToFullPath(relative));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(relative, LString(Os::FromNativePath(std::string(cwd) + "/file")));
    LString empty;
    EXPECT_TRUE(LFileUtility::ConvertToFullPath(empty));
    // A path beyond the length limit returns false and leaves the argument at its 5000 characters.
    LString tooLong(std::u16string(5000, u'a'));
    EXPECT_FALSE(LFileUtility::ConvertToFullPath(tooLong));
    EXPECT_EQ(tooLong.GetLength(), 5000);
}

TEST(LTemporaryNameCreator, NamesAreFreeAndFollowThePattern) {
    std::string folder = TestSupport::MakeScratchFolder("names");
    LString first;
    LString second;
    ASSERT_TRUE(LTemporaryNameCreator::CreateTempFileName(Wide(folder), u"RLQ", u"mpg", first));
    // Creating the first file occupies its name, so the next call must come up with another one.
    LFile taken(first, 0);
    ASSERT_TRUE(LTemporaryNameCreator::CreateTempFileName(Wide(folder + "/"), u"RLQ", u"mpg", second));
    EXPECT_NE(first, second);
    std::u16string name = second.Text().substr(Wide(folder).GetLength());
    // The parts are the separator, the 3 characters of the prefix, 6 lower-case hexadecimal digits
    // and the 4 characters of ".mpg", 14 in all. The folder was passed with a trailing slash this
    // time, and a second separator would make it 15.
    ASSERT_EQ(name.size(), 1 + 3 + 6 + 4u) << "no doubled separator";
    EXPECT_EQ(name.substr(0, 4), u"/RLQ");
    EXPECT_EQ(name.substr(10), u".mpg");
    for (char16_t unit : name.substr(4, 6)) {
        EXPECT_TRUE((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f'));
    }
    LString folderName;
    ASSERT_TRUE(LTemporaryNameCreator::CreateTempFolderName(Wide(folder), u"Still_", folderName));
    EXPECT_EQ(folderName.GetLength(), Wide(folder).GetLength() + 1 + 6 + 6);
    EXPECT_FALSE(Exists(Os::ToNativePath(folderName.Text()))) << "nothing is created";
}

} // namespace
