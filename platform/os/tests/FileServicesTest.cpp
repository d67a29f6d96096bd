// File services: the read-only rule, copies, moves, exclusive creation, atomic saves, folders.
#include "os/File.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Velmora::Os;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Exercises the file functions on real files in a scratch folder and compares the returned errno
// values, the bytes left on disk and the mode bits with what each rule demands. The fixture writes
// a source file before each test and only names a target, so a test that needs an earlier target
// makes it itself. State on disk is mostly read back with plain system calls and the support
// helpers, not with the functions under test. Paths stay native strings and are converted by Wide
// at the call, while the helpers take them as they are.
std::u16string Wide(const std::string& native) {
    return FromNativePath(native);
}

// Uses lstat, so a link counts as existing even when what it points to is missing. The link tests
// depend on this: with stat, a dangling link would look absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Follows links, unlike Exists. The mask keeps the permission, set-id and sticky bits and drops
// the file type. If stat fails, the expectation is recorded and the zeroed struct gives mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Probes a fixed list of names and does not read the directory, so an entry under a name outside
// the list is not counted. A test that counts other names has to add them here.
size_t EntryCount(const std::string& folder) {
    size_t count = 0;
    for (const char* name : {"a", "b", "c", "d", "link", "new", "target", "source", "doc.xml"}) {
        count += Exists(folder + "/" + name) ? 1 : 0;
    }
    return count;
}

class FileServices : public testing::Test {
protected:
    // Must stay the first member: source_ and target_ are built from it, and members are
    // initialised in the order of declaration.
    std::string folder_ = TestSupport::MakeScratchFolder("files");
    std::string source_ = folder_ + "/source";
    std::string target_ = folder_ + "/target";
    void SetUp() override { WriteFileBytes(source_, "source bytes"); }
};

// Tests run as root: the rule must hold although the kernel would let root write anything.
TEST_F(FileServices, ReadOnlyFilesAreNeitherDeletedNorOverwrittenEvenByRoot) {
    WriteFileBytes(target_, "keep");
    ASSERT_EQ(SetReadOnly(Wide(target_), true), 0);
    // 0222 is the write bit of owner, group and others together; all three have to be cleared.
    EXPECT_EQ(ModeOf(target_) & 0222, 0u);
    FileInfo info;
    ASSERT_EQ(GetFileInfo(Wide(target_), info), 0);
    EXPECT_TRUE(info.readOnly);

    EXPECT_EQ(DeleteFile(Wide(target_)), EACCES);
    EXPECT_EQ(CopyFile(Wide(source_), Wide(target_), ExistingTarget::Replace), EACCES);
    EXPECT_EQ(MoveFile(Wide(source_), Wide(target_), ExistingTarget::Replace), EACCES);
    EXPECT_EQ(SaveFileAtomically(Wide(target_), "x", 1), EACCES);
    EXPECT_EQ(ReadFileBytes(target_), "keep");
    // The refused move must also leave its source in place, not only the target.
    EXPECT_TRUE(Exists(source_));

    // Lifting the attribute makes the same delete succeed, which shows that the attribute caused
    // the refusals above.
    ASSERT_EQ(SetReadOnly(Wide(target_), false), 0);
    EXPECT_EQ(DeleteFile(Wide(target_)), 0);
    EXPECT_FALSE(Exists(target_));
}

TEST_F(FileServices, CopyKeepsBytesModeAndTimeAndHonoursTheExistingTarget) {
    chmod(source_.c_str(), 0640);
    // The first entry is the access time and the second the modification time. They differ so that
    // a copy taking the wrong one would fail the check of modifiedSeconds.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    utimensat(AT_FDCWD, source_.c_str(), times, 0);
    ASSERT_EQ(CopyFile(Wide(source_), Wide(target_), ExistingTarget::Fail), 0);
    EXPECT_EQ(ReadFileBytes(target_), "source bytes");
    EXPECT_EQ(ModeOf(target_), 0640u);
    FileInfo info;
    ASSERT_EQ(GetFileInfo(Wide(target_), info), 0);
    EXPECT_EQ(info.modifiedSeconds, 1200000000);

    // Different bytes in the target let the next two calls be told apart: Fail must leave \"old\"
    // there, Replace must bring the source's bytes back.
    WriteFileBytes(target_, "old");
    EXPECT_EQ(CopyFile(Wide(source_), Wide(target_), ExistingTarget::Fail), EEXIST);
    EXPECT_EQ(ReadFileBytes(target_), "old");
    EXPECT_EQ(CopyFile(Wide(source_), Wide(target_), ExistingTarget::Replace), 0);
    EXPECT_EQ(ReadFileBytes(target_), "source bytes");
    EXPECT_EQ(EntryCount(folder_), 2u) << "no temporary file is left beside the target";
}

TEST_F(FileServices, ThePathKindAnswersAsTheFileInformationDoes) {
    ASSERT_EQ(symlink(source_.c_str(), (folder_ + "/link").c_str()), 0);
    // A dangling link, so the loop also covers a path whose name exists but whose file does not.
    ASSERT_EQ(symlink((folder_ + "/missing").c_str(), (folder_ + "/d").c_str()), 0);
    for (const std::string& path :
         {source_, folder_, folder_ + "/link", folder_ + "/d", folder_ + "/missing", source_ + "/below"}) {
        FileInfo info;
        // Starts as the opposite of the fresh info's value. For a path where GetFileInfo leaves
        // that value as it is, a GetPathKind that succeeds without writing its result is caught
        // below.
        bool folder = !info.isFolder;
        const int error = GetPathKind(Wide(path), folder);
        EXPECT_EQ(error, GetFileInfo(Wide(path), info)) << path;
        // The kind is compared only on success; after an error just the two error codes have to
        // agree.
        if (error == 0) {
            EXPECT_EQ(folder, info.isFolder) << path;
        }
    }
}

TEST_F(FileServices, FailuresLeaveNoPartialTarget) {
    EXPECT_EQ(CopyFile(Wide(folder_ + "/missing"), Wide(target_), ExistingTarget::Fail), ENOENT);
    EXPECT_FALSE(Exists(target_));
    // The source is a regular file, so a path below it can't be resolved and gives ENOTDIR rather
    // than ENOENT.
    EXPECT_EQ(CopyFile(Wide(source_), Wide(source_ + "/below"), ExistingTarget::Fail), ENOTDIR);
    EXPECT_EQ(CopyFile(Wide(folder_), Wide(target_), ExistingTarget::Fail), EISDIR);
    EXPECT_FALSE(Exists(target_));
}

TEST_F(FileServices, NothingIsWrittenThroughALinkPlantedInAFilesPlace) {
    // The victim lives in another folder, so bytes that followed the link would show up outside
    // the test's own folder.
    std::string victim = TestSupport::MakeScratchFolder("elsewhere") + "/victim";
    WriteFileBytes(victim, "victim");
    std::string link = folder_ + "/link";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);

    EXPECT_EQ(CreateEmptyFile(Wide(link)), EEXIST);
    EXPECT_EQ(CopyFile(Wide(source_), Wide(link), ExistingTarget::Fail), EEXIST);
    EXPECT_EQ(CopyFile(Wide(source_), Wide(link), ExistingTarget::Replace), 0)
        << "the link itself is replaced";
    EXPECT_EQ(ReadFileBytes(victim), "victim");
    // By now the name holds the regular file that the replacing copy put there, not the link.
    EXPECT_EQ(DeleteFile(Wide(link)), 0);

    // This link points to a name that doesn't exist. An open that creates files and follows links
    // would make \"d\", which the last check of this test rules out.
    std::string dangling = folder_ + "/new";
    ASSERT_EQ(symlink((folder_ + "/d").c_str(), dangling.c_str()), 0);
    EXPECT_TRUE(PathNameTaken(Wide(dangling)));
    EXPECT_EQ(CreateEmptyFile(Wide(dangling)), EEXIST);
    EXPECT_FALSE(Exists(folder_ + "/d"));
}

TEST_F(FileServices, CreateEmptyFileAcceptsTheCallersOwnExistingFile) {
    EXPECT_EQ(CreateEmptyFile(Wide(folder_ + "/a")), 0);
    // Calling again for a file that is already there is a success, whereas the folder in the next
    // call is refused.
    EXPECT_EQ(CreateEmptyFile(Wide(folder_ + "/a")), 0);
    EXPECT_EQ(CreateEmptyFile(Wide(folder_)), EEXIST);
}

TEST_F(FileServices, UniqueFilesAreNewPrivateAndDistinct) {
    std::u16string first;
    std::u16string second;
    ASSERT_EQ(CreateUniqueFile(Wide(folder_), u"RCQ", u".tmp", first), 0);
    ASSERT_EQ(CreateUniqueFile(Wide(folder_), u"RCQ", u".tmp", second), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(ModeOf(ToNativePath(first)), 0600u);
    // The 4 is the length of \"/RCQ\": the separator and the three characters of the prefix.
    EXPECT_EQ(first.substr(0, Wide(folder_).size() + 4), Wide(folder_) + u"/RCQ");
    EXPECT_EQ(CreateUniqueFile(Wide(source_), u"RCQ", u"", first), ENOTDIR);
}

TEST_F(FileServices, MoveRenamesAndRefusesToReplaceUnlessAsked) {
    WriteFileBytes(target_, "old");
    EXPECT_EQ(MoveFile(Wide(source_), Wide(target_), ExistingTarget::Fail), EEXIST);
    EXPECT_EQ(ReadFileBytes(target_), "old");
    EXPECT_EQ(MoveFile(Wide(source_), Wide(target_), ExistingTarget::Replace), 0);
    EXPECT_EQ(ReadFileBytes(target_), "source bytes");
    EXPECT_FALSE(Exists(source_));
}

TEST_F(FileServices, AtomicSaveReplacesTheWholeFileAndKeepsItsMode) {
    std::string document = folder_ + "/doc.xml";
    // The old text is longer than the new one, so writing over it in place without truncating
    // would leave a tail behind \"new\".
    WriteFileBytes(document, "a much longer old document");
    // With the usual umask 022 a new file would get 0644, so 0604 after the save can only have
    // been carried over from the old file.
    chmod(document.c_str(), 0604);
    ASSERT_EQ(SaveFileAtomically(Wide(document), "new", 3), 0);
    EXPECT_EQ(ReadFileBytes(document), "new");
    EXPECT_EQ(ModeOf(document), 0604u);
    EXPECT_EQ(SaveFileAtomically(Wide(source_ + "/below"), "x", 1), ENOTDIR);
    EXPECT_EQ(EntryCount(folder_), 2u);
}

// A save killed midway leaves its hidden temporary: the next save of that file clears it, and
// ClearStaleSaveTemporaries (a start) clears every file's; one a running save holds (its flock), the
// temporaries of another file at a save, a link and other names stay.
TEST_F(FileServices, AKilledSavesTemporaryGoesAtTheNextSaveUnlessASaveHoldsIt) {
    const std::string document = folder_ + "/doc.xml";
    WriteFileBytes(document, "good");
    // The temporaries are named with a dot, the file's name, six characters and \".tmp\". The one
    // with XYZ123 has the same shape, but its letters are not hexadecimal digits, and it has to
    // survive.
    const std::string killed = folder_ + "/.doc.xml.0a1b2c.tmp";
    const std::string running = folder_ + "/.doc.xml.ffff00.tmp";
    const std::string other = folder_ + "/.other.rlq.123456.tmp";
    const std::string notOurs = folder_ + "/.doc.xml.XYZ123.tmp";
    for (const std::string& left : {killed, running, other, notOurs}) {
        WriteFileBytes(left, "half");
    }
    ASSERT_EQ(symlink(source_.c_str(), (folder_ + "/.doc.xml.abcdef.tmp").c_str()), 0);
    // A flock belongs to the open file description, so this lock also conflicts with an attempt
    // made through another open in the same process. No second process is needed to play the
    // running save.
    const int held = open(running.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_EQ(SaveFileAtomically(Wide(document), "new", 3), 0);
    EXPECT_EQ(ReadFileBytes(document), "new");
    EXPECT_FALSE(Exists(killed)) << "a killed save's";
    EXPECT_TRUE(Exists(running)) << "a running save's";
    EXPECT_TRUE(Exists(other)) << "another file's, at this file's save";
    EXPECT_TRUE(Exists(notOurs));
    EXPECT_TRUE(Exists(folder_ + "/.doc.xml.abcdef.tmp")) << "a link";
    EXPECT_TRUE(Exists(source_));

    // Only one file is left to clear: the killed save's is already gone, the running one is still
    // locked, and the link and the XYZ123 name don't qualify.
    EXPECT_EQ(ClearStaleSaveTemporaries(Wide(folder_)), 1) << "the other file's, at a start";
    EXPECT_FALSE(Exists(other));
    EXPECT_TRUE(Exists(running));
    // Closing the only descriptor drops the lock, which turns the running save's file into a stale
    // one.
    close(held);
    EXPECT_EQ(ClearStaleSaveTemporaries(Wide(folder_), u"doc.xml"), 1) << "released: left by a killed save";
    EXPECT_FALSE(Exists(running));
}

// A staged folder or file takes the target's place whole: the earlier folder goes only once the new
// one is in, nothing is left under the staged name, and a missing staged entry changes nothing.
TEST_F(FileServices, ReplaceWholePutsTheStagedFolderOrFileInOneStep) {
    const std::string target = folder_ + "/DVDVolume";
    const std::string staged = folder_ + "/.DVDVolume.partial-1";
    const struct {
        bool earlier;
        bool folder;
    } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const auto& c : cases) {
        // The previous case left its result under the target name, so each case starts by removing
        // it.
        std::filesystem::remove_all(target);
        if (c.earlier) {
            std::filesystem::create_directories(target + (c.folder ? "/VIDEO_TS" : ""));
            if (c.folder) {
                WriteFileBytes(target + "/VIDEO_TS/old.VOB", "old");
            } else {
                std::filesystem::remove(target);
                WriteFileBytes(target, "old");
            }
        }
        if (c.folder) {
            std::filesystem::create_directories(staged + "/VIDEO_TS");
            WriteFileBytes(staged + "/VIDEO_TS/new.VOB", "new");
        } else {
            WriteFileBytes(staged, "new");
        }
        ASSERT_EQ(ReplaceWhole(Wide(staged), Wide(target)), 0) << c.earlier << c.folder;
        EXPECT_EQ(ReadFileBytes(c.folder ? target + "/VIDEO_TS/new.VOB" : target), "new");
        EXPECT_FALSE(Exists(target + "/VIDEO_TS/old.VOB"));
        EXPECT_FALSE(Exists(staged)) << "the earlier one is gone with the staged name";
    }
    // The last case moved the staged file away, so nothing is there now. That case was a plain
    // file, which is why the target can be read directly afterwards; reordering the cases would
    // break this.
    EXPECT_EQ(ReplaceWhole(Wide(staged), Wide(target)), ENOENT);
    EXPECT_EQ(ReadFileBytes(target), "new");
}

// A name near the 255-byte limit is valid; the temporary file beside it must still fit.
TEST_F(FileServices, SavesAndCopiesReplaceFilesWithTheLongestNames) {
    // 251 letters and \".xml\" make exactly 255 bytes. A temporary named in full, as in the
    // killed-save test, would add 12 more and come to 267, over the limit.
    std::string longest = folder_ + "/" + std::string(251, 'n') + ".xml";
    WriteFileBytes(longest, "old");
    EXPECT_EQ(SaveFileAtomically(Wide(longest), "new", 3), 0);
    EXPECT_EQ(ReadFileBytes(longest), "new");
    EXPECT_EQ(CopyFile(Wide(source_), Wide(longest), ExistingTarget::Replace), 0);
    EXPECT_EQ(ReadFileBytes(longest), "source bytes");
}

// New documents get 0666 less the umask; saves on several threads must neither see nor leave another
// umask (a umask(0) probe would leave the process at 0 when two saves overlap).
TEST_F(FileServices, ConcurrentSavesOfNewFilesKeepTheProcessUmask) {
    // Sets a known umask and keeps the old one for restoring.
    mode_t before = umask(022);
    constexpr int kThreads = 4;
    constexpr int kSaves = 150;
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        savers.emplace_back([this, t] {
            for (int i = 0; i < kSaves; ++i) {
                std::string name = folder_ + "/new" + std::to_string(t) + "-" + std::to_string(i);
                // The result is not checked here: a save that failed leaves no file, and ModeOf
                // reports that in the count below.
                SaveFileAtomically(Wide(name), "x", 1);
            }
        });
    }
    for (std::thread& saver : savers) {
        saver.join();
    }
    // Restores the old umask and returns the one in force in a single call. It has to come after
    // the joins, or a save still running could be affected by it.
    mode_t after = umask(before);
    EXPECT_EQ(after, 022u);
    int wrongModes = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kSaves; ++i) {
            // 0666 less 022 is 0644, expected of all 4 * 150 = 600 files.
            wrongModes +=
                ModeOf(folder_ + "/new" + std::to_string(t) + "-" + std::to_string(i)) != 0644u ? 1 : 0;
        }
    }
    EXPECT_EQ(wrongModes, 0);
}

TEST_F(FileServices, FoldersAreMadeWithTheirParentsButNotBelowAFile) {
    std::string deep = folder_ + "/a/b/c";
    EXPECT_EQ(CreateFolders(Wide(deep)), 0);
    // The second call finds the whole path present and still succeeds.
    EXPECT_EQ(CreateFolders(Wide(deep)), 0);
    FileInfo info;
    ASSERT_EQ(GetFileInfo(Wide(deep), info), 0);
    EXPECT_TRUE(info.isFolder);
    EXPECT_EQ(CreateFolders(Wide(source_ + "/x/y")), ENOTDIR);
    EXPECT_EQ(DeleteFile(Wide(deep)), EISDIR);
    // \"a\" still holds \"b\", so it is refused; the deepest folder is empty and can go.
    EXPECT_EQ(RemoveFolder(Wide(folder_ + "/a")), ENOTEMPTY);
    EXPECT_EQ(RemoveFolder(Wide(deep)), 0);
}

TEST_F(FileServices, ErrorTextIsTheSystemsMessageWithALineEnd) {
    std::u16string text = ErrorText(ENOENT);
    // Has to stop the test on an empty text, since back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), u'\n');
    EXPECT_NE(text.find(u"No such file"), std::u16string::npos);
}

} // namespace
