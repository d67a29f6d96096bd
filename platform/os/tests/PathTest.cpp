// Native path conversion with the surrogate escape; Win32-style paths built by the code.
#include "os/BuiltPath.h"
#include "os/DriveMap.h"
#include "os/Path.h"
#include "os/ProgramFile.h"

#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <link.h>

namespace {

using namespace Velmora::Os;

TEST(NativePath, BytesThatAreNotUtf8SurviveARoundTrip) {
    const std::string cases[] = {"/home/user/Movie.avi", "/tmp/\xC3\xA9t\xC3\xA9", "/tmp/latin1-\xE9-name",
                                 "/tmp/\xFF\xFE", "/tmp/\xF0\x9F\x98\x80"};
    for (const std::string& native : cases) {
        EXPECT_EQ(ToNativePath(FromNativePath(native)), native);
    }
    EXPECT_EQ(FromNativePath("a\xE9"), std::u16string(u"a") + char16_t(0xDCE9));
    EXPECT_EQ(FromNativePath("\xC3\xA9"), u"\u00e9");
}

TEST(BuiltPath, BackslashesAndDrivesAreReadAsPosixWhenTheLiteralNameIsMissing) {
    namespace fs = std::filesystem;
    const std::string root = std::string(std::getenv("TMPDIR")) + "/built";
    fs::create_directories(root + "/share/Data/Image");
    std::ofstream(root + "/share/Data/Image/CamBase.bmp") << "x";
    // A file whose own name holds a backslash is taken as it stands.
    std::ofstream(root + "/share/odd\\name") << "x";
    const std::u16string base = FromNativePath(root);
    const std::vector<DriveEntry> drives = {{u'E', base + u"/share", DriveEntry::Kind::Removable}};
    SetTestDriveTable(&drives);
    const struct {
        std::u16string path;
        PathUse use;
        std::u16string expected;
    } cases[] = {
        {base + u"/share/.\\Data\\Image\\CamBase.bmp", PathUse::Existing,
         base + u"/share/./Data/Image/CamBase.bmp"},
        {base + u"/share/odd\\name", PathUse::Existing, base + u"/share/odd\\name"},
        {base + u"/share/Data/none.bmp", PathUse::Existing, base + u"/share/Data/none.bmp"},
        {base + u"/share\\Data\\none.bmp", PathUse::Existing, base + u"/share\\Data\\none.bmp"},
        {base + u"/share\\Data\\new.bmp", PathUse::Create, base + u"/share/Data/new.bmp"},
        {base + u"/share\\Nowhere\\new.bmp", PathUse::Create, base + u"/share\\Nowhere\\new.bmp"},
        {u"E:\\Data\\Image", PathUse::Existing, base + u"/share/Data/Image"},
        {u"e:", PathUse::Existing, base + u"/share"},
        {u"F:\\Data", PathUse::Existing, u"F:\\Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNativePath(c.path));
        EXPECT_EQ(ResolveBuiltPath(c.path, c.use), c.expected);
    }
    SetTestDriveTable(nullptr);
}

TEST(ProgramFile, NamesTheRunningTestProgram) {
    const std::u16string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(ToNativePath(path)).filename(), "PlatformOs_tests");
    EXPECT_EQ(ProgramFolder() + u"/PlatformOs_tests", path);
}

TEST(ProgramFile, LibraryFolderAndPrefixNameTheFileHoldingAnAddressAndItsTree) {
    // The os library of the build tree lies in lib/ beside the test program's bin/; this program
    // holds the library's code itself, so the file is loaded here, and named by its dynamic section
    // (the address of one of its functions, taken here, could be this program's stub).
    const std::filesystem::path tree = std::filesystem::path(ToNativePath(ProgramFolder())).parent_path();
    void* handle = dlopen((tree / "lib" / "libPlatformOs.so").c_str(), RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    link_map* map = nullptr;
    ASSERT_EQ(dlinfo(handle, RTLD_DI_LINKMAP, &map), 0);
    const void* library = map->l_ld;
    EXPECT_EQ(std::filesystem::path(ToNativePath(LibraryFolder(library))), tree / "lib");
    EXPECT_EQ(std::filesystem::path(ToNativePath(LibraryPrefix(library))), tree);
    static const int ownObject = 0;
    EXPECT_EQ(LibraryFolder(&ownObject), ProgramFolder()) << "an object of the program itself";
    EXPECT_EQ(std::filesystem::path(ToNativePath(LibraryPrefix(&ownObject))), tree);
    EXPECT_EQ(LibraryFolder(nullptr), u"");
    EXPECT_EQ(LibraryPrefix(nullptr), u"");
    dlclose(handle);
}

} // namespace
