// LFolder and the lists: sorted listings by extension, tree operations, space, list ownership.
#include "CoreKit/LFolder.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LCopyFolder.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LPairFileList.h"
#include "CoreKit/LStringArray.h"
#include "FileTestSupport.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DiskSpace.h"
#include "os/Path.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

using FileTestSupport::Exists;
using FileTestSupport::Wide;

// Keeps the order of the list, so that comparing the result checks the sorting as well as the
// content.
std::vector<std::u16string> Names(const LFileList& list) {
    std::vector<std::u16string> names;
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        names.push_back(list.GetFile(i).GetFileName().Text());
    }
    return names;
}

LStringArray Array(std::initializer_list<const char16_t*> texts) {
    LStringArray array;
    for (const char16_t* text : texts) {
        array.AddString(text);
    }
    return array;
}

// The same names made in two orders must list the same.
TEST(LFolderListing, ByExtensionAndPatternIsSortedAndTheSameWhateverTheDirectoryOrder) {
    const std::vector<std::string> names = {"x.mpg", "y.MPG", "w.Mpg", "v.mPg", "z.mpga",
                                            "b.mpg", "A.mpg", "noext", "c.MPG"};
    std::vector<std::u16string> exact[2];
    std::vector<std::u16string> forms[2];
    std::vector<std::u16string> all[2];
    for (int round = 0; round < 2; ++round) {
        std::string folder = TestSupport::MakeScratchFolder("order" + std::to_string(round));
        std::vector<std::string> order = names;
        // Creating the files in reverse gives the file system a chance to return them in another
        // order, which the listings must hide.
        if (round == 1) {
            std::reverse(order.begin(), order.end());
        }
        for (const std::string& name : order) {
            TestSupport::WriteFileBytes(folder + "/" + name, "");
        }
        // A folder whose name matches the extension; it must not be counted among the files.
        mkdir((folder + "/sub.mpg").c_str(), 0700);
        LFolder directory(Wide(folder + "/"));
        LFileList list;
        // The match is exact in case and length: "y.MPG" and "z.mpga" stay out, which leaves 3.
        // The same list object serves all three calls, so each must replace the earlier content;
        // otherwise the counts would add up.
        EXPECT_EQ(directory.GetFileList(Array({u"mpg"}), list), 3u);
        exact[round] = Names(list);
        // This call tries the forms MPG, Mpg and mpg, one group after the other, and sorts within
        // each group. That gives 2 + 1 + 3 = 6 names with "A.mpg" only in fourth place, and
        // "v.mPg" fits none of the forms.
        EXPECT_EQ(directory.GetFileExtensionList(Array({u"mpg"}), list), 6);
        forms[round] = Names(list);
        EXPECT_EQ(directory.GetFileList(list), 9u);
        all[round] = Names(list);
    }
    using V = std::vector<std::u16string>;
    EXPECT_EQ(exact[0], (V{u"A.mpg", u"b.mpg", u"x.mpg"}));
    EXPECT_EQ(forms[0], (V{u"c.MPG", u"y.MPG", u"w.Mpg", u"A.mpg", u"b.mpg", u"x.mpg"}));
    EXPECT_EQ(all[0],
              (V{u"A.mpg", u"b.mpg", u"c.MPG", u"noext", u"v.mPg", u"w.Mpg", u"x.mpg", u"y.MPG", u"z.mpga"}));
    EXPECT_EQ(exact[1], exact[0]);
    EXPECT_EQ(forms[1], forms[0]);
    EXPECT_EQ(all[1], all[0]);
}

TEST(LFolderListing, EmptyExtensionListsNamesWithoutADotAndMissingFoldersListNothing) {
    std::string folder = TestSupport::MakeScratchFolder("ext");
    TestSupport::WriteFileBytes(folder + "/noext", "");
    TestSupport::WriteFileBytes(folder + "/a.txt", "");
    LFileList list;
    EXPECT_EQ(LFolder(Wide(folder)).GetFileList(Array({u""}), list), 1u);
    EXPECT_EQ(list.GetFile(0).GetFileName(), u"noext");
    // Unlike LFile, constructing an LFolder creates nothing on disk, and listing a missing folder
    // gives 0 instead of an exception.
    EXPECT_EQ(LFolder(Wide(folder + "/missing")).GetFileList(Array({u"txt"}), list), 0u);
    EXPECT_FALSE(Exists(folder + "/missing"));
}

TEST(LFolderListing, SubfoldersAreListedSortedAsFolders) {
    std::string folder = TestSupport::MakeScratchFolder("subs");
    for (const char* name : {"b", "A", "c"}) {
        mkdir((folder + "/" + name).c_str(), 0700);
    }
    TestSupport::WriteFileBytes(folder + "/file", "");
    LFolderList list;
    // The old entry must be gone after the listing: the count is 3, not 4, and "A" is at index 0.
    // The plain file in the folder is not listed either.
    list.AddFolder(new LFolder(u"/stale"));
    EXPECT_EQ(LFolder(Wide(folder)).GetFolderList(list), 3);
    EXPECT_EQ(list.GetFolder(0).GetPath(), Wide(folder + "/A"));
    EXPECT_EQ(list.GetFolder(2).GetFolderName(), u"c");
    // The comparison ignores a trailing separator but not case, so "b/" is found and "B" is not.
    EXPECT_TRUE(list.HasSameFolder(LFolder(Wide(folder + "/b/"))));
    EXPECT_FALSE(list.HasSameFolder(LFolder(Wide(folder + "/B"))));
    EXPECT_THROW(list.GetFolder(3), ArrayIndexOutOfBoundsException);
}

TEST(LFolderPaths, TrailingSeparatorNameAndParent) {
    // The trailing separator is dropped at construction, so the name is "b" and not empty. The
    // root keeps its slash, since nothing would be left without it.
    LFolder folder(u"/a/b/");
    EXPECT_EQ(folder.GetPath(), u"/a/b");
    EXPECT_EQ(folder.GetFolderName(), u"b");
    EXPECT_EQ(folder.GetParentFolderPath(), u"/a");
    EXPECT_EQ(LFolder(u"/a").GetParentFolderPath(), u"/");
    EXPECT_EQ(LFolder(u"/").GetPath(), u"/");
    // None of these has a parent to return: the root, a name without a separator, and an empty
    // path.
    for (const char16_t* path : {u"/", u"relative", u""}) {
        try {
            LFolder(path).GetParentFolderPath();
            ADD_FAILURE() << "no exception";
        } catch (const SystemApiErrorException& error) {
            EXPECT_STREQ(error.what(), "LFolder::GetFreeDiskSpace");
        }
    }
    EXPECT_TRUE(LFolder(u"/a/") == LFolder(u"/a"));
    EXPECT_TRUE(LFolder(u"/a") != LFolder(u"/A"));
}

class OneBytePerDisk : public Os::DiskSpaceProbe {
public:
    int Query(const std::u16string&, Os::DiskSpace& space) override {
        space.freeBytes = 1;
        // One byte more than 1048576, so the total rounds up to 2 megabytes, and the single free
        // byte rounds up to 1. Rounding down would give 1 and 0.
        space.totalBytes = 1048577;
        return 0;
    }
};

TEST(LFolderSpace, MegabytesRoundUpAndEmptyPathsRaise) {
    OneBytePerDisk probe;
    Os::SetTestDiskSpaceProbe(&probe);
    // The folder does not exist, and the space queries must answer all the same.
    LFolder folder(u"/not/made/yet");
    EXPECT_EQ(folder.GetFreeDiskSpaceByBytes(), 1u);
    EXPECT_EQ(folder.GetFreeDiskSpace(), 1u);
    EXPECT_EQ(folder.GetTotalDiskSpace(), 2u);
    // The check on "/" below needs the real disk, and the probe is a local that must not stay
    // registered after this test.
    Os::SetTestDiskSpaceProbe(nullptr);
    EXPECT_GT(LFolder(u"/").GetTotalDiskSpaceByBytes(), 0u);
    try {
        LFolder(u"").GetFreeDiskSpaceByBytes();
        ADD_FAILURE();
    } catch (const SystemApiErrorException& error) {
        EXPECT_STREQ(error.what(), "LFolder::GetFreeDiskSpaceByBytes");
    }
}

// The files of the tree hold 5 + 3 + 2 = 10 bytes at depths 0, 1 and 2. The link leads to a second
// scratch folder outside the tree, so an operation that follows it shows up as a wrong size, a
// changed file or a missing keep.txt.
class LFolderTree : public testing::Test {
protected:
    void SetUp() override {
        mkdir((root_ + "/sub").c_str(), 0700);
        mkdir((root_ + "/sub/deeper").c_str(), 0700);
        mkdir((root_ + "/emptysub").c_str(), 0700);
        TestSupport::WriteFileBytes(root_ + "/a.txt", "12345");
        TestSupport::WriteFileBytes(root_ + "/sub/b.txt", "123");
        TestSupport::WriteFileBytes(root_ + "/sub/deeper/c.txt", "12");
        TestSupport::WriteFileBytes(outside_ + "/keep.txt", "keep");
        symlink(outside_.c_str(), (root_ + "/link").c_str());
    }
    std::string root_ = TestSupport::MakeScratchFolder("tree");
    std::string outside_ = TestSupport::MakeScratchFolder("outside");
};

TEST_F(LFolderTree, CapacityEmptinessAndWritability) {
    LFolder root(Wide(root_));
    // -1 goes down through all levels and 0 counts only the files directly in the folder.
    // Following the link would add the 4 bytes of keep.txt and give 14.
    EXPECT_EQ(root.GetFolderCapacityByBytes(-1), 10u);
    EXPECT_EQ(root.GetFolderCapacityByBytes(0), 5u);
    EXPECT_FALSE(root.IsEmpty());
    LFolder empty(Wide(root_ + "/emptysub"));
    EXPECT_TRUE(empty.IsEmpty());
    // The path ends in ".." and means "sub", which holds b.txt, so it must be judged by what it
    // leads to.
    EXPECT_FALSE(LFolder(Wide(root_ + "/sub/deeper/..")).IsEmpty());
    try {
        LFolder(Wide(root_ + "/missing")).IsEmpty();
        ADD_FAILURE();
    } catch (const FileErrorException& error) {
        EXPECT_STREQ(error.what(), "Velmora::LFolder::IsEmpty");
    }
    // The check makes a file in the folder and must delete it again, which is why emptiness is
    // tested once more afterwards.
    EXPECT_TRUE(empty.IsWritable());
    EXPECT_TRUE(empty.IsEmpty()) << "the probe file is gone again";
    // Root passes the system's permission checks, so a trial write alone would succeed here; the
    // mode bits have to count as well.
    chmod((root_ + "/emptysub").c_str(), 0500);
    EXPECT_FALSE(empty.IsWritable()) << "read-only folders are not writable, also for root";
    EXPECT_FALSE(LFolder(Wide(root_ + "/a.txt")).IsWritable());
    EXPECT_FALSE(LFolder(Wide(root_ + "/missing")).IsWritable());
    EXPECT_FALSE(root.IsNTFSFileSystem());
}

TEST_F(LFolderTree, DeleteFilesEmptiesTheTreeButNeverFollowsALinkOut) {
    LFolder root(Wide(root_));
    // The temporary LFile creates the file and marks it read-only. Since it stays, "sub" stays
    // too, while "deeper" is emptied and removed.
    LFile(Wide(root_ + "/sub/locked.txt"), 0).SetReadOnly(true);
    root.DeleteFiles();
    EXPECT_TRUE(Exists(root_));
    EXPECT_FALSE(Exists(root_ + "/a.txt"));
    EXPECT_FALSE(Exists(root_ + "/sub/deeper"));
    // The link itself is removed as an entry of the tree, but the folder it points to keeps its
    // file.
    EXPECT_FALSE(Exists(root_ + "/link"));
    EXPECT_TRUE(Exists(root_ + "/sub/locked.txt")) << "read-only files stay";
    EXPECT_TRUE(Exists(outside_ + "/keep.txt"));
    // DestroyFolder removes the root as well, which needs every file gone, so the read-only flag
    // has to be cleared first.
    LFile(Wide(root_ + "/sub/locked.txt"), 0).SetReadOnly(false);
    root.DestroyFolder();
    EXPECT_FALSE(Exists(root_));
}

TEST_F(LFolderTree, SetReadOnlyCoversEveryFileOfTheTreeAndNoFolder) {
    LFolder root(Wide(root_));
    root.SetReadOnly(true);
    EXPECT_TRUE(LFile(Wide(root_ + "/sub/deeper/c.txt"), 0).IsReadOnly());
    EXPECT_TRUE(LFile(Wide(root_ + "/a.txt"), 0).IsReadOnly());
    EXPECT_FALSE(LFile(Wide(outside_ + "/keep.txt"), 0).IsReadOnly());
    struct stat info {};
    stat((root_ + "/sub").c_str(), &info);
    // The folders keep their owner write bit. Without it, an ordinary user could no longer add or
    // delete entries in them.
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    root.SetReadOnly(false);
    EXPECT_FALSE(LFile(Wide(root_ + "/a.txt"), 0).IsReadOnly());
}

TEST_F(LFolderTree, CopyToCopiesTheTreeAndStopsAtAnExistingFile) {
    // Only the parent of the target exists, so the copy has to create "target" itself.
    std::string copy = TestSupport::MakeScratchFolder("copy") + "/target";
    LFolder target(Wide(copy));
    SECURITY_ATTRIBUTES open{0777};
    LFolder(Wide(root_)).CopyTo(target, &open);
    EXPECT_EQ(TestSupport::ReadFileBytes(copy + "/sub/deeper/c.txt"), "12");
    EXPECT_TRUE(Exists(copy + "/emptysub"));
    EXPECT_FALSE(Exists(copy + "/link")) << "links to folders are not followed";
    struct stat info {};
    stat((copy + "/a.txt").c_str(), &info);
    // Files take the given mode without the execute bits: 0777 becomes 0666. The exact value also
    // means that the process umask does not reduce it; a umask of 022 would leave 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666u);
    try {
        // The target is now full of files from the first copy, so the second run meets an existing
        // name and raises instead of overwriting.
        LFolder(Wide(root_)).CopyTo(target, nullptr);
        ADD_FAILURE();
    } catch (const SystemApiErrorException& error) {
        EXPECT_STREQ(error.what(), "LFolder::CopyTo");
    }
}

TEST_F(LFolderTree, CreateFolderMakesTheChainOrRaises) {
    LFolder deep(Wide(root_ + "/x/y/z"));
    deep.CreateFolder(nullptr);
    EXPECT_TRUE(Exists(root_ + "/x/y/z"));
    try {
        // "a.txt" is a regular file, so no folder can be made below it, and the error of the
        // shared folder-creating step comes through unchanged.
        LFolder(Wide(root_ + "/a.txt/below")).CreateFolder(nullptr);
        ADD_FAILURE();
    } catch (const FileErrorException& error) {
        EXPECT_STREQ(error.what(), "LFile::createDirectories");
    }
}

TEST(LFileList, OwnsItsFilesPopsInOrderAndRaisesOnBadIndexes) {
    LFileList list;
    // Popping from an empty list returns null, while reading an index raises.
    EXPECT_EQ(list.PopFrontFile(), nullptr);
    EXPECT_THROW(list.GetFile(0), ArrayIndexOutOfBoundsException);
    std::string folder = TestSupport::MakeScratchFolder("list");
    for (const char* name : {"1", "2", "3"}) {
        list.AddFile(new LFile(Wide(folder + "/" + name), 0));
    }
    // The copy has its own LFile objects on the same records. Files 1, 2 and 3 are therefore each
    // held twice from here on.
    LFileList copy(list);
    // The popped object leaves the list and belongs to the caller, so it needs an owner here.
    std::unique_ptr<LFile> first(list.PopFrontFile());
    EXPECT_EQ(first->GetFileName(), u"1");
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"2", u"3"}));
    // The predicate says which file comes first; with ">" the names go downwards, from "2", "3" to
    // "3", "2".
    list.Sort([](const LFile*& a, const LFile*& b) { return a->GetFileName() > b->GetFileName(); });
    EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"3", u"2"}));
    try {
        list.GetFile(2);
        ADD_FAILURE();
    } catch (const ArrayIndexOutOfBoundsException& error) {
        EXPECT_STREQ(error.what(), "LFileList::GetFile");
    }
    // File 1 was popped before this call, so only 2 and 3 are marked. The flag sits in the shared
    // record and also takes effect through the other list: clearing this list leaves the files,
    // and clearing the copy deletes them. File 1 remains.
    list.SetFileRemovedAfterDestroy();
    list.Clear();
    EXPECT_TRUE(Exists(folder + "/2")) << "the copy list still holds the records";
    copy.Clear();
    EXPECT_FALSE(Exists(folder + "/2"));
    EXPECT_TRUE(Exists(folder + "/1"));
}

TEST(LErrorFileList, EntriesByFileAndByPathCopyAndIndexErrors) {
    std::string folder = TestSupport::MakeScratchFolder("errors");
    LErrorFileList list;
    LFile file(Wide(folder + "/bad.mpg"), 0);
    list.AddErrorFile(file, 7, LString(u"Bad clip"));
    // An entry made from a path alone has no LFile. Its path and error code can be read, but
    // GetFile raises a NullPointerException instead of the index error.
    list.AddErrorFile(LString(u"/only/a/path"), 9);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.GetFile(0) == file);
    EXPECT_EQ(list.GetDisplayName(0), u"Bad clip");
    EXPECT_EQ(list.GetFilePath(1), u"/only/a/path");
    EXPECT_EQ(list.GetErrorCode(1), 9);
    try {
        list.GetFile(1);
        ADD_FAILURE();
    } catch (const NullPointerException& error) {
        EXPECT_STREQ(error.what(), "Velmora::ErrorFile::GetFile");
    }
    LErrorFileList target;
    target.AddErrorFile(LString(u"/old"), 1);
    // The data goes from list into the argument, and the old entry there is dropped: the count is
    // 2, not 3, and index 0 holds the new path.
    list.Copy(target);
    EXPECT_EQ(target.GetCount(), 2u);
    EXPECT_EQ(target.GetFilePath(0), file.GetPathName());
    LErrorFileList assigned;
    assigned = list;
    const LErrorFileList& same = assigned;
    // Assigning the list to itself must keep both entries. An assignment that cleared its own
    // entries before reading the source would end with none.
    assigned = same;
    EXPECT_EQ(assigned.GetCount(), 2u);
    const std::pair<std::function<void()>, const char*> getters[] = {
        {[&] { list.GetFilePath(2); }, "LErrorFileList::GetFilePath"},
        {[&] { list.GetFile(2); }, "LErrorFileList::GetFile"},
        {[&] { list.GetErrorCode(2); }, "LErrorFileList::GetFile"},
        {[&] { list.GetDisplayName(2); }, "LErrorFileList::GetDisplayName"},
    };
    // Index 2 is the first one past the two entries, so each getter must raise for it rather than
    // return something.
    for (const auto& getter : getters) {
        try {
            getter.first();
            ADD_FAILURE() << getter.second;
        } catch (const ArrayIndexOutOfBoundsException& error) {
            EXPECT_STREQ(error.what(), getter.second);
        }
    }
}

} // namespace

namespace {

using namespace Velmora;

TEST(LPairFileList, FindsByPathPopsPairsAndCopiesShareRecords) {
    std::string folder = TestSupport::MakeScratchFolder("pairs");
    LPairFileList pairs;
    LFile* first = nullptr;
    LFile* second = nullptr;
    // Popping from an empty list raises nothing and leaves both pointers null.
    pairs.PopFrontPair(first, second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    // The pointer form hands both objects over to the list. The reference form below takes
    // temporaries, so the list needs handles of its own to outlast that statement.
    pairs.AddPair(new LFile(Wide(folder + "/a.avi"), 0), new LFile(Wide(folder + "/a.mpg"), 0));
    pairs.AddPair(LFile(Wide(folder + "/b.avi"), 0), LFile(Wide(folder + "/b.mpg"), 0));
    LFile lookup(Wide(folder + "/b.avi"), 0); // a different record on the same path
    ASSERT_NE(pairs.FindSecondFile(lookup), nullptr);
    EXPECT_EQ(pairs.FindSecondFile(lookup)->GetFileName(), u"b.mpg");
    // An unknown first file gives null, so callers must test the result before using it.
    EXPECT_EQ(pairs.FindSecondFile(LFile(Wide(folder + "/c.avi"), 0)), nullptr);
    LPairFileList copy(pairs);
    const LFile* left = nullptr;
    const LFile* right = nullptr;
    copy.GetPair(1, left, right);
    EXPECT_EQ(right->GetFileName(), u"b.mpg");
    try {
        copy.GetPair(2, left, right);
        ADD_FAILURE();
    } catch (const ArrayIndexOutOfBoundsException& error) {
        EXPECT_STREQ(error.what(), "LFileList::GetFile");
    }
    // Both popped objects now belong to the caller, hence the two owners that follow. The pair
    // leaves this list only after the copy was made.
    pairs.PopFrontPair(first, second);
    std::unique_ptr<LFile> keepFirst(first);
    std::unique_ptr<LFile> keepSecond(second);
    EXPECT_EQ(first->GetFileName(), u"a.avi");
    EXPECT_EQ(pairs.GetCount(), 1u);
}

TEST(LCopyFolder, CopiesIntoANewStillFolderOrLeavesNothing) {
    std::string sources = TestSupport::MakeScratchFolder("sources");
    std::string base = TestSupport::MakeScratchFolder("copies") + "/base";
    LFileList files;
    // An empty list is refused with an exception. The folder count at the end shows that this
    // attempt left nothing behind either.
    EXPECT_THROW(LCopyFolder(files, Wide(base)), NoSuchElementException);
    TestSupport::WriteFileBytes(sources + "/one.jpg", "1");
    TestSupport::WriteFileBytes(sources + "/two.jpg", "2");
    files.AddFile(new LFile(Wide(sources + "/one.jpg"), 0));
    files.AddFile(new LFile(Wide(sources + "/two.jpg"), 0));
    LCopyFolder copy(files, Wide(base));
    // The files go into a new subfolder of the base whose name starts with "Still_", and the base
    // itself is created when missing. The copied files keep the order of the source list.
    EXPECT_EQ(copy.GetFolderName().Text().substr(0, 6), u"Still_");
    EXPECT_EQ(copy.GetParentFolderPath(), Wide(base));
    ASSERT_EQ(copy.GetCopiedFiles().GetCount(), 2u);
    EXPECT_EQ(
        TestSupport::ReadFileBytes(Os::ToNativePath(copy.GetCopiedFiles().GetFile(1).GetPathName().Text())),
        "2");

    LFileList broken;
    broken.AddFile(new LFile(Wide(sources + "/one.jpg"), 0));
    // Constructing the LFile creates gone.jpg, and the unlink afterwards leaves the list with a
    // path that has no file. It stands second, so the new folder may already hold a copy of
    // one.jpg when the failure comes and must be removed with its content.
    broken.AddFile(LFile(Wide(sources + "/gone.jpg"), 0));
    unlink((sources + "/gone.jpg").c_str());
    try {
        LCopyFolder failed(broken, Wide(base));
        ADD_FAILURE();
    } catch (const SystemApiErrorException& error) {
        EXPECT_STREQ(error.what(), "LCopyFolder::LCopyFolder");
    }
    LFolderList made;
    // The one folder is that of the successful copy.
    EXPECT_EQ(LFolder(Wide(base)).GetFolderList(made), 1) << "the failed copy left no folder";
    // The base would lie below a regular file, so it cannot be created and the constructor raises.
    EXPECT_THROW(LCopyFolder(files, Wide(sources + "/one.jpg/below")), SystemApiErrorException);
}

} // namespace
