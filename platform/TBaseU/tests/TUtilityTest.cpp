// Tests of the small services: Exif time text, paths, file mappings, file streams, locks.
#include "TBaseU/TAutoLock.h"
#include "TBaseU/TCriticalSection.h"
#include "TBaseU/TExifFile.h"
#include "TBaseU/TFileMapping.h"
#include "TBaseU/TFileTool.h"
#include "TBaseU/TPathTool.h"
#include "TBaseU/TStreamFile.h"
#include "TBaseU/TSystemInfo.h"

#include "TestPictures.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace {

// Checks the small services one by one against real files, threads and environment settings. The
// file tests work in scratch or temporary folders and compare what a service reports with the
// bytes or the permissions on disk. Return values differ between services: some answer true or
// false, others nonzero for success, and reads and writes give a byte count. Tests that need an
// earlier step to go on use ASSERT, the others EXPECT.
TEST(TExifFile, ConvertsBothWays) {
    // The weekday is passed as 0 and the milliseconds as 999. The text carries neither, so the way
    // back gives 0 milliseconds and works the weekday out from the date.
    Velmora::Os::SystemTime time{2024, 2, 0, 29, 0, 0, 59, 999};
    EXPECT_EQ(TExifFile::ConvertLocalTimeToExifTime(&time).str(), u"2024:02:29 00:00:59");
    Velmora::Os::SystemTime back{};
    ASSERT_EQ(TExifFile::ConvertExifTimeToSysTime(u"2024:02:29 00:00:59", &back), 1);
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wSecond, 59);
    EXPECT_EQ(back.wMilliseconds, 0);
    EXPECT_EQ(back.wDayOfWeek, 4); // a Thursday
}

// Both directions check the date against the calendar: 29 February is refused for 2023, as a time
// and as a text, though it passes for the leap year 2024.
TEST(TExifFile, RefusesTimesOutOfRangeAndMalformedText) {
    const Velmora::Os::SystemTime bad[] = {{2023, 2, 0, 29, 0, 0, 0, 0}, {2023, 13, 0, 1, 0, 0, 0, 0},
                                           {0, 1, 0, 1, 0, 0, 0, 0},     {2023, 1, 0, 1, 24, 0, 0, 0},
                                           {2023, 1, 0, 1, 0, 60, 0, 0}, {2023, 1, 0, 0, 0, 0, 0, 0}};
    for (const auto& time : bad) {
        EXPECT_TRUE(TExifFile::ConvertLocalTimeToExifTime(&time).IsEmpty());
    }
    EXPECT_TRUE(TExifFile::ConvertLocalTimeToExifTime(nullptr).IsEmpty());
    // Apart from the empty and the short text, each breaks one rule: wrong separators, a 20th
    // character, a day that does not exist, a letter among the digits, and blanks in place of
    // digits with the colons right.
    const char16_t* texts[] = {u"",
                               u"2024:02:29",
                               u"2024-02-29 00:00:59",
                               u"2024:02:29 00:00:59 ",
                               u"2023:02:29 00:00:59",
                               u"2024:02:29 0a:00:59",
                               u"    :  :     :  :  "};
    // Filled beforehand to show that a refused text leaves the caller's time as it was.
    Velmora::Os::SystemTime kept{1999, 1, 5, 1, 1, 1, 1, 1};
    for (const char16_t* text : texts) {
        EXPECT_EQ(TExifFile::ConvertExifTimeToSysTime(text, &kept), 0) << Velmora::Os::Utf16ToUtf8(text);
    }
    EXPECT_EQ(kept.wYear, 1999);
    EXPECT_EQ(TExifFile::ConvertExifTimeToSysTime(nullptr, &kept), 0);
}

// The folder keeps its final slash and the extension its dot, so folder, body and extension joined
// give the path again. A dot counts only inside the file name and not at its start: "/a.dir/file"
// and "/home/.profile" have no extension.
TEST(TPathTool, SplitsPaths) {
    const struct {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
        const char16_t* body;
        const char16_t* ext;
    } cases[] = {{u"/a/b/photo.JPE", u"/a/b/", u"photo.JPE", u"photo", u".JPE"},
                 {u"/a.dir/file", u"/a.dir/", u"file", u"file", u""},
                 {u"clip.tar.gz", u"", u"clip.tar.gz", u"clip.tar", u".gz"},
                 {u"/home/.profile", u"/home/", u".profile", u".profile", u""},
                 {u"/folder/", u"/folder/", u"", u"", u""},
                 {u"", u"", u"", u"", u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(TPathTool::GetFilePath(c.path).str(), c.folder);
        EXPECT_EQ(TPathTool::GetFileName(c.path).str(), c.name);
        EXPECT_EQ(TPathTool::GetFileBody(c.path).str(), c.body);
        EXPECT_EQ(TPathTool::GetFileExt(c.path).str(), c.ext);
    }
    EXPECT_EQ(TPathTool::GetFileExt(nullptr).Length(), 0);
    const struct {
        const char16_t* path;
        const char16_t* extension;
        const char16_t* changed;
    } changes[] = {{u"/lib/tiScrollOn.so", u"txt", u"/lib/tiScrollOn.txt"},
                   {u"/lib/clip.tar.gz", u".txt", u"/lib/clip.tar.txt"},
                   {u"/a.dir/file", u"txt", u"/a.dir/file.txt"},
                   {u"/home/.profile", u"txt", u"/home/.profile.txt"},
                   {u"", u"txt", u""}};
    // The dot is added when the new extension lacks one, and only the last extension is replaced.
    // A path without an extension gains one, but an empty path stays empty.
    for (const auto& c : changes) {
        EXPECT_EQ(TPathTool::ChangeFileExt(c.path, c.extension).str(), c.changed);
    }
    // The separator added is a forward slash, and one already there is not doubled. An empty path
    // stays empty; adding to it would turn it into the root folder.
    EXPECT_EQ(TPathTool::AddBackslash(u"/tmp").str(), u"/tmp/");
    EXPECT_EQ(TPathTool::AddBackslash(u"/tmp/").str(), u"/tmp/");
    EXPECT_EQ(TPathTool::AddBackslash(u"").str(), u"");
    EXPECT_EQ((TString(u"a") + TString(u"b")).str(), u"ab");
}

// Asking for a name also creates the file, empty and open to its owner alone. That is why stat
// finds it before anything has been written.
TEST(TTempFile, MakesPrivateFilesInAPrivateFolderAndRemovesThem) {
    char16_t first[512];
    char16_t second[512];
    ASSERT_TRUE(TTempFile::GetTempFileNameW(u"vlm", first, std::size(first)));
    ASSERT_TRUE(TTempFile::GetTempFileNameW(u"vlm", second, std::size(second)));
    EXPECT_NE(std::u16string(first), std::u16string(second));
    const std::string path = Velmora::Os::ToNativePath(first);
    struct stat file {};
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    // The mask leaves the nine permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(file.st_size, 0);
    struct stat folder {};
    // Cutting the path before its last slash gives the folder that holds the file.
    ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(TPathTool::GetFileName(first).str().substr(0, 3), u"vlm");

    TStreamFile stream;
    ASSERT_NE(stream.OpenWrite(first), 0);
    EXPECT_EQ(stream.Write("abc", 3), 3);
    stream.Close();
    EXPECT_EQ(TestSupport::ReadFileBytes(path), "abc");

    EXPECT_TRUE(TTempFile::DeleteTempFile(first));
    EXPECT_TRUE(TTempFile::DeleteTempFile(second));
    // The file is already gone, so a second delete reports failure.
    EXPECT_FALSE(TTempFile::DeleteTempFile(first));
    // Four units are too few for the path. The call fails and leaves the buffer's first unit
    // alone.
    char16_t small[4] = {u'x', 0, 0, 0};
    EXPECT_FALSE(TTempFile::GetTempFileNameW(u"vlm", small, std::size(small)));
    EXPECT_EQ(small[0], u'x');
    // A slash in the prefix is refused, as it would put the file in another folder.
    EXPECT_FALSE(TTempFile::GetTempFileNameW(u"a/b", first, std::size(first)));
    EXPECT_EQ(TFileTool::GetFileVersionString(first).Length(), 0);
}

TEST(TFileMapping, MapsRangesOfAFile) {
    const std::string folder = TestSupport::MakeScratchFolder("mapping");
    std::string content(10000, 'x');
    // The letters repeat every 26 bytes, which exposes a wrong offset: byte 4099 is 'r' (4099 % 26
    // = 17), while a mapping that began at 4096 would show 'o'.
    for (size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>('a' + i % 26);
    }
    TestSupport::WriteFileBytes(folder + "/data", content);
    const std::u16string path = Velmora::Os::Utf8ToUtf16(folder + "/data");
    TFileMapping mapping;
    ASSERT_NE(mapping.Create(path.c_str(), 1, 0), 0);
    EXPECT_EQ(mapping.GetSize(), 10000);
    // A length of 0 asks for everything up to the end of the file.
    const uint8_t* whole = mapping.Lock(0, 0);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, content.data(), content.size()), 0);
    // An offset that is not page aligned, and a length past the end (cut to the end).
    const uint8_t* part = mapping.Lock(4099, 100000);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::memcmp(part, content.data() + 4099, content.size() - 4099), 0);
    // Offset 10000 is one past the last byte, so there is nothing to map.
    EXPECT_EQ(mapping.Lock(10000, 1), nullptr);
    mapping.Unlock();
    mapping.Release();
    EXPECT_EQ(mapping.GetSize(), 0);
}

TEST(TFileMapping, RefusesMissingEmptyAndFolderPaths) {
    const std::string folder = TestSupport::MakeScratchFolder("mapping-bad");
    TestSupport::WriteFileBytes(folder + "/empty", "");
    TFileMapping mapping;
    EXPECT_EQ(mapping.Create(Velmora::Os::Utf8ToUtf16(folder + "/missing").c_str(), 1, 0), 0);
    EXPECT_EQ(mapping.Create(Velmora::Os::Utf8ToUtf16(folder).c_str(), 1, 0), 0);
    EXPECT_EQ(mapping.Create(nullptr, 1, 0), 0);
    // An empty file can be opened for mapping, unlike a missing one or a folder. It is Lock that
    // then has no bytes to give.
    ASSERT_NE(mapping.Create(Velmora::Os::Utf8ToUtf16(folder + "/empty").c_str(), 1, 0), 0);
    EXPECT_EQ(mapping.Lock(0, 0), nullptr);
}

TEST(TStreamFile, WritesSeeksAndReads) {
    const std::u16string path = TBaseUTest::ScratchPath("stream", "data.bin");
    TStreamFile stream;
    // Opening for reading does not create the file.
    EXPECT_EQ(stream.OpenRead(path.c_str()), 0);
    // The create mode allows reading as well: the word is read back through this same stream
    // before it is closed.
    ASSERT_NE(stream.Open(path.c_str(), TStream::ModeCreate), 0);
    EXPECT_EQ(stream.Write("hello world", 11), 11);
    EXPECT_EQ(stream.GetPosition(), 11);
    ASSERT_NE(stream.Seek(6, TStream::SeekBegin), 0);
    // Six zeroed bytes leave a terminator after the five that are read, which the string
    // comparison needs.
    char word[6] = {0};
    EXPECT_EQ(stream.Read(word, 5), 5);
    EXPECT_STREQ(word, "world");
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    ASSERT_NE(stream.OpenRead(path.c_str()), 0);
    EXPECT_EQ(stream.GetSize(), 11);
    // A stream opened for reading answers a write with -1, not 0, while the unknown seek origin
    // below gives 0.
    EXPECT_EQ(stream.Write("x", 1), -1);
    EXPECT_EQ(stream.Seek(0, 7), 0);
}

TEST(TCriticalSection, IsReentrantAndExcludesOtherThreads) {
    TCriticalSection section;
    int counter = 0;
    {
        TAutoLock outer(&section);
        // The same thread takes the section a second time; a lock that is not reentrant would
        // block here forever.
        TAutoLock inner(&section);
        ++counter;
    }
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            TAutoLock lock(&section);
            ++counter;
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    // One from the nested locks plus 2 x 10000 from the threads. Increments lost to overlapping
    // threads would make it smaller.
    EXPECT_EQ(counter, 20001);
    // A lock on no section has to be made and destroyed without touching one.
    TAutoLock none(nullptr);
}

TEST(TSystemInfo, AnswersTheSystemTheTemporaryFolderAndRegistryKeys) {
    const TOSInfo system;
    EXPECT_TRUE(system.IsNT());
    EXPECT_TRUE(system.IsXPOrLater());
    EXPECT_TRUE(system.Is2000OrLater());
    std::u16string temp;
    ASSERT_TRUE(TTempFile::GetTempDirectory(temp));
    EXPECT_EQ(temp.back(), u'/');

    const char* old = std::getenv("VELMORA_REGISTRY_DIR");
    // Copied at once, because setenv may invalidate the text getenv returned. Afterwards the old
    // pointer serves only to tell set from unset.
    const std::string kept = old != nullptr ? old : "";
    ::setenv("VELMORA_REGISTRY_DIR", TestSupport::MakeScratchFolder("tregistry").c_str(), 1);
    TRegistry key;
    // Without the third argument a missing key is not created.
    EXPECT_FALSE(key.Open(TRegistry::Root::CurrentUser, u"Software\\Kovo Corporation\\Harbora"));
    ASSERT_TRUE(key.Open(TRegistry::Root::CurrentUser, u"Software\\Kovo Corporation\\Harbora", true));
    EXPECT_TRUE(key.SetString(u"HBADBAPIPATH", u"/opt/harbora"));
    std::u16string text;
    // Value names are matched without regard to case.
    EXPECT_TRUE(key.QueryString(u"hbadbapipath", text));
    EXPECT_EQ(text, u"/opt/harbora");
    uint32_t number = 0;
    EXPECT_FALSE(key.QueryDword(u"HBADBAPIPATH", number)) << "a string is no number";
    TRegistry parent;
    ASSERT_TRUE(parent.Open(TRegistry::Root::CurrentUser, u"Software\\Kovo Corporation"));
    // Subkeys are counted from 0 and listed by their own name, not the full path. With a single
    // subkey, index 1 marks the end.
    EXPECT_TRUE(parent.EnumKey(0, text));
    EXPECT_EQ(text, u"Harbora");
    EXPECT_FALSE(parent.EnumKey(1, text));
    TRegistry machine;
    EXPECT_FALSE(machine.Open(TRegistry::Root::LocalMachine, u"Software\\Kovo Corporation", true))
        << "the machine hive is never written";
    EXPECT_FALSE(machine.QueryString(u"X", text)) << "a key that is not open";
    if (old != nullptr) {
        ::setenv("VELMORA_REGISTRY_DIR", kept.c_str(), 1);
    } else {
        ::unsetenv("VELMORA_REGISTRY_DIR");
    }
}

} // namespace
