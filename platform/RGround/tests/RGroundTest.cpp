// The program's path as the pages use it, path parts and path tests with either separator.
#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"

#include "os/DriveMap.h"
#include "os/Path.h"
#include "os/ProgramFile.h"

#include "OsDoubles/AwayCopy.h"
#include "TestSupport/ScratchFolder.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace {

using namespace Velmora;

// The expected path is worked out separately with std::filesystem: two parents up from the program
// file, then share/velmora and the same file name.
TEST(CRCommonAPI, TheProgramSeemsToLieInTheDataFoldersParent) {
    const std::u16string path = CRCommonAPI::GetExePath();
    const std::filesystem::path program(Os::ToNativePath(Os::ProgramPath()));
    EXPECT_EQ(Os::ToNativePath(path),
              (program.parent_path().parent_path() / "share" / "velmora" / program.filename()).string());
    // The pages' own path building: the drive and folder of the program, then ".\Data\...".
    std::u16string drive;
    std::u16string folder;
    CRFile::SplitPath(path.c_str(), &drive, &folder, nullptr, nullptr);
    // The picture's path mixes '/' from the program's path with '\' from the pages' part and has a
    // "." folder in the middle, so IsPathExist must cope with all three.
    const std::u16string picture = drive + folder + u".\\Data\\Image\\Illust\\CamBase.bmp";
    EXPECT_TRUE(CRFile::IsPathExist(picture.c_str())) << "the build tree's data folder has the idle picture";
    // The same folder with a name that is not there shows that the answer above depends on the
    // file.
    EXPECT_FALSE(CRFile::IsPathExist((drive + folder + u".\\Data\\Image\\Illust\\None.bmp").c_str()));
}

// The test has two roles. Without the variable it goes to its end and has a copy of the program
// run this same test by name; with the variable it is that copy and makes the real checks. The
// name passed at the end must therefore change together with the test's own.
TEST(CRCommonAPI, AProgramOutsideTheTreeSeemsToLieInTheDataFoldersParentOfItsLibrary) {
    constexpr char kAway[] = "VELMORA_RGROUND_TEST_AWAY";
    if (const char* tree = std::getenv(kAway)) {
        // The copy of this program, with no share/velmora above its folder; `tree` is the build
        // tree's. This program holds the library's code itself, so the library file is asked, as a
        // program using it would.
        void* library = dlopen("libRGround.so", RTLD_NOW | RTLD_LOCAL);
        // ASSERT leaves the test at once, so a library that did not load is not searched and a
        // null function is not called.
        ASSERT_NE(library, nullptr) << dlerror();
        // dlsym looks for the exact mangled name, so a change to GetExePath's name, class,
        // namespace or parameters must be made here too. As a static member without parameters it
        // can be called through a plain function pointer.
        const auto exePath = reinterpret_cast<std::u16string (*)()>(
            dlsym(library, "_ZN7Velmora11CRCommonAPI10GetExePathB5cxx11Ev"));
        ASSERT_NE(exePath, nullptr) << dlerror();
        const std::u16string path = exePath();
        // The prefix comes from the library's tree, while the last part is still the running
        // program's name.
        EXPECT_EQ(path, Os::FromNativePath(std::string(tree) + "/share/velmora/RGround_tests"));
        std::u16string drive;
        std::u16string folder;
        CRFile::SplitPath(path.c_str(), &drive, &folder, nullptr, nullptr);
        EXPECT_TRUE(CRFile::IsPathExist((drive + folder + u".\\Data\\Image\\Illust\\CamBase.bmp").c_str()));
        // Called directly, the function runs from the copy itself. No data folder is found through
        // the library prefix either, so the prefix stays the parent of the copy's own folder.
        EXPECT_EQ(Os::ToNativePath(CRCommonAPI::GetExePath()),
                  (std::filesystem::path(Os::ToNativePath(Os::ProgramFolder())).parent_path() / "share" /
                   "velmora" / "RGround_tests")
                      .string())
            << "with no data folder anywhere, the path as beside bin/";
        // The copy ends here; going on would make it start a further copy.
        return;
    }
    std::string output;
    EXPECT_TRUE(Os::RunCopyAwayFromTheTree(
        TestSupport::MakeScratchFolder("away"),
        "CRCommonAPI.AProgramOutsideTheTreeSeemsToLieInTheDataFoldersParentOfItsLibrary", kAway, output))
        << output;
}

TEST(CRFile, SplitPathTakesEitherSeparator) {
    // The cases hold the edges: the last of several dots starts the extension, a dot in a folder
    // name does not count, and "1:x" has no drive because '1' is no letter.
    const struct {
        const char16_t* path;
        const char16_t* drive;
        const char16_t* folder;
        const char16_t* name;
        const char16_t* extension;
    } cases[] = {
        {u"C:\\Program Files\\Velmora\\Reelcraft.exe", u"C:", u"\\Program Files\\Velmora\\", u"Reelcraft",
         u".exe"},
        {u"/usr/share/velmora/Reelcraft", u"", u"/usr/share/velmora/", u"Reelcraft", u""},
        {u"e:movie.part.m2ts", u"e:", u"", u"movie.part", u".m2ts"},
        {u"Data/Image\\CamBase.bmp", u"", u"Data/Image\\", u"CamBase", u".bmp"},
        {u"/folder.d/", u"", u"/folder.d/", u"", u""},
        {u"1:x", u"", u"", u"1:x", u""},
        {u"", u"", u"", u"", u""},
        {nullptr, u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? Os::ToNativePath(c.path) : "null");
        // The outs start as "?" so that a part left unwritten fails the comparison, even where an
        // empty one is expected.
        std::u16string drive = u"?";
        std::u16string folder = u"?";
        std::u16string name = u"?";
        std::u16string extension = u"?";
        CRFile::SplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
    }
    // There is nothing to compare here: the call has to get through with all four outs null.
    CRFile::SplitPath(u"a/b.c", nullptr, nullptr, nullptr, nullptr);
}

TEST(CRFile, IsPathExistReadsDrivesAndBackslashes) {
    // The test needs TMPDIR in its environment.
    const std::string root = std::string(std::getenv("TMPDIR")) + "/rground";
    std::filesystem::create_directories(root + "/DCIM");
    const std::u16string base = Os::FromNativePath(root);
    // F: stands for the scratch folder. The table is handed over by pointer, and `drives` stays
    // alive until it is taken back at the end.
    const std::vector<Os::DriveEntry> drives = {{u'F', base, Os::DriveEntry::Kind::Removable}};
    Os::SetTestDriveTable(&drives);
    EXPECT_TRUE(CRFile::IsPathExist(u"F:\\"));
    // The table has a capital F, so this needs the drive letter matched in either case, as well as
    // '\' read as '/'.
    EXPECT_TRUE(CRFile::IsPathExist(u"f:\\DCIM"));
    EXPECT_FALSE(CRFile::IsPathExist(u"G:\\"));
    // No drive letter here: '\' is an ordinary character in a Linux file name, so this holds only
    // if it is read as a separator.
    EXPECT_TRUE(CRFile::IsPathExist((base + u"\\DCIM").c_str()));
    EXPECT_TRUE(CRFile::IsPathExist((base + u"/DCIM").c_str()));
    EXPECT_FALSE(CRFile::IsPathExist((base + u"\\Missing").c_str()));
    EXPECT_FALSE(CRFile::IsPathExist(u""));
    EXPECT_FALSE(CRFile::IsPathExist(nullptr));
    // The table is global to the process; taking it back keeps these drives out of later tests.
    Os::SetTestDriveTable(nullptr);
}

} // namespace
