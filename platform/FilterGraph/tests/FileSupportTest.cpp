// Win32-style files and the sinks' file name rule.
#include "FilterDoubles/TestSectorSize.h"
#include "FilterGraph/SinkSupport.h"
#include "FilterGraph/VolumeSpace.h"
#include "FilterGraph/Win32File.h"
#include "COM/TaskMemory.h"
#include "os/File.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

std::u16string FileWide(const std::string& path) {
    return Os::FromNativePath(path);
}

// The cases run in order and build on each other: the second makes "new", which the third then
// finds in its way, and the first empties "existing" but leaves it as the file that "below a file"
// needs.
TEST(Win32File, DispositionsAndErrorsAsWin32HasThem) {
    const std::string folder = MakeScratchFolder("win32file");
    const std::string existing = folder + "/existing";
    WriteFileBytes(existing, "0123456789");
    struct Case {
        const char* what;
        std::string path;
        DWORD disposition;
        bool opens;
        DWORD error;
        const char* contentAfter; // null: not checked
    };
    WriteFileBytes(folder + "/readonly", "keep");
    // Create refuses this file by its own look at the mode bits, so the case holds even when the
    // tests run as root.
    ASSERT_EQ(Os::SetReadOnly(FileWide(folder + "/readonly"), true), 0);
    const Case cases[] = {
        {"create always over a file", existing, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"create always, new", folder + "/new", CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {"create new over a file", folder + "/new", CREATE_NEW, false, ERROR_FILE_EXISTS, nullptr},
        {"open existing, missing", folder + "/missing", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"below a file", existing + "/below", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"in a missing folder", folder + "/missing/new", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"a read-only file", folder + "/readonly", CREATE_ALWAYS, false, ERROR_ACCESS_DENIED, "keep"},
        {"a folder", folder, OPEN_ALWAYS, false, ERROR_ACCESS_DENIED, nullptr},
    };
    for (const Case& c : cases) {
        Win32File file;
        EXPECT_EQ(file.Create(FileWide(c.path), GENERIC_WRITE, FILE_SHARE_READ, c.disposition,
                              FILE_ATTRIBUTE_NORMAL),
                  c.opens)
            << c.what;
        // Checked for the cases that open as well, since Create sets the last error either way,
        // and read before Close, which may set it again.
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        file.Close();
        if (c.contentAfter != nullptr) {
            // Read after Close. "keep" shows that the refused CREATE_ALWAYS did not truncate the
            // file first.
            EXPECT_EQ(ReadFileBytes(c.path), c.contentAfter) << c.what;
        }
    }
}

TEST(Win32File, WritesSeeksAndCutsAtThePosition) {
    const std::string path = MakeScratchFolder("win32file") + "/data";
    WriteFileBytes(path, "a longer earlier file");
    Win32File file;
    // OPEN_ALWAYS keeps the 21 earlier bytes and starts at position 0, so the write below covers
    // only the first five.
    ASSERT_TRUE(file.Create(FileWide(path), GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    DWORD written = 0;
    ASSERT_TRUE(file.Write("short", 5, &written));
    EXPECT_EQ(written, 5u);
    // The position is 5 after the write, so the 16 bytes left of the earlier text are cut off.
    ASSERT_TRUE(file.SetEndOfFile());
    int64_t at = 0;
    ASSERT_TRUE(file.Seek(1, &at, FILE_BEGIN));
    EXPECT_EQ(at, 1);
    ASSERT_TRUE(file.Write("H", 1, nullptr));
    EXPECT_FALSE(file.Seek(-10, &at, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    file.Close();
    // "short" with its byte 1 overwritten by "H"; the refused seek changed nothing.
    EXPECT_EQ(ReadFileBytes(path), "sHort");
    EXPECT_FALSE(file.Write("x", 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Win32File, UnbufferedWritesOfAnyLengthReachTheFile) {
    const std::string path = MakeScratchFolder("win32file-direct") + "/raw";
    Win32File file;
    ASSERT_TRUE(
        file.Create(FileWide(path), GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_FLAG_NO_BUFFERING));
    // Whether or not the file system took O_DIRECT, a length off its block size is written.
    alignas(4096) static char block[8192];
    std::memset(block, 'd', sizeof block);
    DWORD written = 0;
    ASSERT_TRUE(file.Write(block, 4096, &written));
    // Where the file system refuses 100 bytes with EINVAL, Write turns O_DIRECT off and writes
    // them buffered. The file then holds 4096 + 100 = 4196 bytes.
    ASSERT_TRUE(file.Write(block, 100, &written));
    EXPECT_EQ(written, 100u);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), std::string(4196, 'd'));
}

TEST(VolumeSpace, AnswersTheFileSystemsOrTheTestsSectorSizeAndFreeSpace) {
    const std::string folder = MakeScratchFolder("volume-space");
    DWORD sector = 0;
    // Neither "not-yet" nor the file in it exists, so the query climbs two levels to the scratch
    // folder.
    ASSERT_TRUE(GetVolumeSectorSize(FileWide(folder + "/not-yet/file.dv"), sector));
    EXPECT_GT(sector, 0u);
    // True only for a power of two: 4096 & 4095 is 0, while 4097 & 4096 is not.
    EXPECT_EQ(sector & (sector - 1), 0u);
    SetTestSectorSize(2048);
    EXPECT_TRUE(GetVolumeSectorSize(FileWide(folder), sector));
    EXPECT_EQ(sector, 2048u);
    SetTestSectorSize(0);
    // Without a probe an empty path is refused before NearestExisting could turn it into the
    // current folder.
    EXPECT_FALSE(GetVolumeSectorSize(u"", sector));
    uint64_t freeBytes = 0;
    EXPECT_TRUE(GetVolumeFreeBytes(FileWide(folder), freeBytes));
}

TEST(Win32File, AFullDiskIsErrorDiskFull) {
    Win32File file;
    // On Linux each write to this device fails with ENOSPC. It is neither a folder nor a regular
    // file, so Create's checks for those let it through.
    ASSERT_TRUE(file.Create(u"/dev/full", GENERIC_WRITE, 0, OPEN_EXISTING, 0));
    EXPECT_FALSE(file.Write("x", 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
}

TEST(FileSinkName, RefusesNamesOverMaxPathAndKeepsThePreviousOne) {
    CFileSinkName name;
    // Starts as a junk value that is not null, so the check below proves that Get itself stores
    // null when no name is set.
    LPOLESTR current = reinterpret_cast<LPOLESTR>(1);
    EXPECT_EQ(name.Get(&current, nullptr), S_OK);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(name.Set(nullptr), E_POINTER);
    // 260 characters is the longest name taken; one more is refused.
    const std::u16string longest(260, u'a');
    ASSERT_EQ(name.Set(longest.c_str()), S_OK);
    const std::u16string tooLong(261, u'b');
    // The HRESULT form of Win32 error 206 (0xCE), ERROR_FILENAME_EXCED_RANGE.
    EXPECT_EQ(name.Set(tooLong.c_str()), static_cast<HRESULT>(0x800700CEu));
    AM_MEDIA_TYPE type;
    // Filled with something other than GUID_NULL, so that the later check shows Get cleared it.
    type.majortype = GUID{1, 2, 3, {4}};
    ASSERT_EQ(name.Get(&current, &type), S_OK);
    EXPECT_EQ(std::u16string(current), longest);
    EXPECT_EQ(type.majortype, GUID_NULL);
    // The name Get hands out belongs to the caller, who frees it as COM task memory.
    CoTaskMemFree(current);
    EXPECT_EQ(name.Get(nullptr, nullptr), E_POINTER);
}

} // namespace
} // namespace Velmora
