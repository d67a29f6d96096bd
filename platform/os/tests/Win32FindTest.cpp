// Folder searches over a real folder: Win32's pattern rules, "." and "..", the records and the errors.
#include "os/Win32Find.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Velmora;

// Runs Win32-style folder searches over a real folder and checks the names, the records and the
// error codes they give. The fixture makes nine files of five bytes and one empty subfolder, and
// the expected lists rely on exactly this set. Search goes through a whole search for the pattern
// test: open, collect the names, expect the end-of-files error, close. The other tests make the
// calls themselves, because they look at single records, failures or the handle after closing.
class Win32FindTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSupport::MakeScratchFolder("win32find");
        for (const char* name : {"Movie.MPG", "clip.mpg", "clip.mpg.bak", "notes.txt", "name", "name1",
                                 "name12", "noext", "a.b.txt"}) {
            TestSupport::WriteFileBytes(m_folder + "/" + name, "12345");
        }
        ASSERT_EQ(mkdir((m_folder + "/Sub").c_str(), 0755), 0);
    }

    // The tail brings its own leading slash, so that tests can also ask for unusual forms such as
    // a bare "/".
    std::u16string Path(const std::string& tail) const { return Os::FromNativePath(m_folder + tail); }

    // The names a whole search of `pattern` reports, in order.
    std::vector<std::u16string> Search(const std::u16string& pattern) const {
        std::vector<std::u16string> names;
        WIN32_FIND_DATAW data{};
        const std::u16string query = Path("/") + pattern;
        HANDLE search = FindFirstFileW(query.c_str(), &data);
        // A search that fails to open yields an empty list, which is what the pattern table
        // expects for "clip?mpg".
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        // The opening call has already delivered the first entry, so it is stored before the next
        // one is asked for.
        do {
            names.emplace_back(data.cFileName);
        } while (FindNextFileW(search, &data));
        // Read before the handle is closed, since a later call may change the last error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    std::string m_folder;
};

TEST_F(Win32FindTest, PatternsMatchAsWin32WithoutRegardToCase) {
    using Names = std::vector<std::u16string>;
    struct Case {
        const char16_t* pattern;
        Names names;
    };
    // The rules that surprise: "*.*" also matches names without a dot. A "?" at the end may match
    // nothing, so "name?" finds "name" and "name1" but not "name12", while inside a name it needs
    // a character, and it does not stand for a dot. "*." finds the names without an extension, the
    // two dot entries included. Results are listed without regard to case, so "clip.mpg" comes
    // before "Movie.MPG".
    const Case cases[] = {
        {u"*",
         {u".", u"..", u"a.b.txt", u"clip.mpg", u"clip.mpg.bak", u"Movie.MPG", u"name", u"name1", u"name12",
          u"noext", u"notes.txt", u"Sub"}},
        {u"*.*",
         {u".", u"..", u"a.b.txt", u"clip.mpg", u"clip.mpg.bak", u"Movie.MPG", u"name", u"name1", u"name12",
          u"noext", u"notes.txt", u"Sub"}},
        {u"*.mpg", {u"clip.mpg", u"Movie.MPG"}},
        {u"*.TXT", {u"a.b.txt", u"notes.txt"}},
        {u"name?", {u"name", u"name1"}},
        {u"NAME??", {u"name", u"name1", u"name12"}},
        {u"n?me1", {u"name1"}},
        {u"clip?mpg", {}},
        {u"*.", {u".", u"..", u"name", u"name1", u"name12", u"noext", u"Sub"}},
        {u"CLIP.MPG", {u"clip.mpg"}},
        {u"sub", {u"Sub"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Os::ToNativePath(test.pattern));
        EXPECT_EQ(Search(test.pattern), test.names);
    }
}

TEST_F(Win32FindTest, RecordsDescribeTheEntry) {
    WIN32_FIND_DATAW data{};
    const std::u16string query = Path("/notes.txt");
    // Taking away the write permission is what should show up as the read-only attribute.
    ASSERT_EQ(chmod((m_folder + "/notes.txt").c_str(), 0444), 0);
    HANDLE search = FindFirstFileW(query.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    struct stat info {};
    ASSERT_EQ(stat((m_folder + "/notes.txt").c_str(), &info), 0);
    const uint64_t written =
        (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    // A file time has ten million ticks to the second and starts in 1601, so the division gives
    // seconds and the subtraction moves them to the 1970 epoch. Fractions of a second are dropped.
    EXPECT_EQ(written / 10000000u - 11644473600u, static_cast<uint64_t>(info.st_mtim.tv_sec));
    // A name without wildcards is a search with a single result, so the next step already ends it.
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));

    const std::u16string folder = Path("/Sub");
    search = FindFirstFileW(folder.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    // A folder reports size 0, whatever size the file system gives for it.
    EXPECT_EQ(data.nFileSizeLow, 0u);
    EXPECT_TRUE(FindClose(search));
}

TEST_F(Win32FindTest, FailuresTellAMissingFolderFromNoMatch) {
    struct Case {
        std::u16string query;
        DWORD error;
    };
    // A path that runs through a file counts as a missing folder, just like one that does not
    // exist. An existing folder with no match, or with no pattern after the slash, gives "file not
    // found" instead. The empty query counts as a missing path.
    const Case cases[] = {
        {Path("/missing/*"), ERROR_PATH_NOT_FOUND}, {Path("/notes.txt/*"), ERROR_PATH_NOT_FOUND},
        {Path("/*.none"), ERROR_FILE_NOT_FOUND},    {Path("/Sub/*.*x"), ERROR_FILE_NOT_FOUND},
        {Path("/"), ERROR_FILE_NOT_FOUND},          {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Os::ToNativePath(test.query));
        WIN32_FIND_DATAW data{};
        // Clears the code left by the case before, which could otherwise pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FindFirstFileW(test.query.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), test.error);
    }
}

TEST_F(Win32FindTest, AnEmptyFolderHasItsDotsAndAClosedHandleIsRefused) {
    WIN32_FIND_DATAW data{};
    // Both kinds of separator in one path have to work.
    const std::u16string query = Path("/Sub\\*");
    HANDLE search = FindFirstFileW(query.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u".");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(FindNextFileW(search, &data));
    EXPECT_EQ(std::u16string(data.cFileName), u"..");
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));

    // The closed handle still has its old value, so it must be recognised as closed by both calls.
    // INVALID_HANDLE_VALUE is refused with the same error.
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
