// Path texts, the file-system tests over the drive map, the picker's temporary folders and file names.
#include "PkrDrives.h"

#include "sources/PKRPath.h"

#include "TBaseU/TImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace Velmora {
namespace {

TEST(PKRPathTextTest, SplitsPaths) {
    struct Case {
        const char16_t* path;
        const char16_t *drive, *folder, *name, *extension;
    };
    const Case cases[] = {
        {u"a/b\\c.d.e", u"", u"a/b\\", u"c.d", u".e"},
        {u"C:name", u"C:", u"", u"name", u""},
        {u"C:\\Movies\\a.mpg", u"C:", u"\\Movies\\", u"a", u".mpg"},
        {u"C:\\", u"C:", u"\\", u"", u""},
        {nullptr, u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        std::u16string drive = u"x", folder = u"x", name = u"x", extension = u"x";
        PKRSplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_EQ(drive, c.drive) << (&c - cases);
        EXPECT_EQ(folder, c.folder) << (&c - cases);
        EXPECT_EQ(name, c.name) << (&c - cases);
        EXPECT_EQ(extension, c.extension) << (&c - cases);
    }
    std::u16string out;
    PKRGetFileName(out, u"C:\\a\\b.jpg");
    EXPECT_EQ(out, u"b.jpg");
    PKRGetFolderOfPath(out, u"C:\\a\\b.jpg");
    EXPECT_EQ(out, u"C:\\a\\");
    PKRGetExtension(out, u"C:\\a\\b");
    EXPECT_EQ(out, u"");
}

TEST(PKRPathTextTest, RootsSlashesAndComparisons) {
    EXPECT_TRUE(PKRIsDriveRootPath(u"C:\\"));
    EXPECT_TRUE(PKRIsDriveRootPath(u"\\"));
    EXPECT_FALSE(PKRIsDriveRootPath(u"C:"));
    EXPECT_FALSE(PKRIsDriveRootPath(u"\\\\server\\share\\"));

    std::u16string out;
    PKRAppendBackslash(out, nullptr);
    EXPECT_EQ(out, u"\\");
    PKRAppendBackslash(out, u"C:\\a\\");
    EXPECT_EQ(out, u"C:\\a\\");
    PKRAppendSlash(out, u"qs:");
    EXPECT_EQ(out, u"qs:/");
    std::u16string url = u"vob:///D:";
    EXPECT_TRUE(PKRUrlAppendSlash(&url));
    EXPECT_FALSE(PKRUrlAppendSlash(&url));
    EXPECT_EQ(url, u"vob:///D:/");
    PKRRemoveTrailingBackslash(out, u"C:\\a\\");
    EXPECT_EQ(out, u"C:\\a");
    EXPECT_TRUE(PKRHasTrailingBackslash(u"a\\"));
    EXPECT_FALSE(PKRHasTrailingBackslash(u""));

    EXPECT_TRUE(PKRIsSamePathText(u"C:\\Movies\\", u"c:\\movies"));
    EXPECT_TRUE(PKRIsPathUnder(u"C:\\Movies\\", u"C:\\movies\\a.mpg"));
    EXPECT_FALSE(PKRIsPathUnder(u"C:\\Movies", u"C:\\Movies\\"));
    EXPECT_FALSE(PKRIsPathUnder(u"C:\\Movies", u"C:\\Movies2\\a"));
    EXPECT_TRUE(PKRIsSameDrive(u"c:\\a", u"C:\\b"));
    EXPECT_FALSE(PKRIsSameDrive(u"\\a", u"\\b"));
    EXPECT_TRUE(PKRIsSameVolume(u"\\\\srv\\one\\a", u"\\\\srv\\two\\b"));
    EXPECT_FALSE(PKRIsSameVolume(u"\\\\srv\\one", u"\\\\other\\one"));
    EXPECT_TRUE(PKRIsSameVolume(u"d:\\x", u"D:\\y"));
}

TEST(PKRPathTextTest, SafeFileNamesChangeNoLocale) {
    std::string before = setlocale(LC_ALL, nullptr);
    std::u16string out;
    PKRMakeSafeFileName(out, u"a_b:c");
    EXPECT_EQ(out, u"a__b_ic");
    PKRMakeSafeFileName(out, u"\"*,/;<>\\|?\u00e9");
    EXPECT_EQ(out, u"_`_+_'_%_j_{_}_&_I_!\u00e9");
    EXPECT_EQ(std::string(setlocale(LC_ALL, nullptr)), before);
}

using PKRPathFileTest = PkrDrivesTest;

TEST_F(PKRPathFileTest, NativePathsAndTests) {
    std::string native;
    ASSERT_TRUE(PKRToNativePath(u"C:\\Movies\\a.mpg", native));
    EXPECT_EQ(native, cRoot + "/Movies/a.mpg");
    EXPECT_FALSE(PKRToNativePath(u"\\\\server\\share\\a", native));
    EXPECT_FALSE(PKRToNativePath(u"E:\\a", native)); // no medium
    EXPECT_FALSE(PKRToNativePath(u"F:\\a", native));
    EXPECT_EQ(PKRFromNativePath(Os::Utf8ToUtf16(dRoot + "/x/y.jpg")), u"D:\\x\\y.jpg");
    EXPECT_EQ(PKRFromNativePath(u"/nowhere/x"), u"\\nowhere\\x");
    ASSERT_TRUE(PKRToNativePath(u"\\nowhere\\x", native));
    EXPECT_EQ(native, "/nowhere/x");

    TestSupport::WriteFileBytes(cRoot + "/file.jpg", "x");
    EXPECT_TRUE(PKRPathExists(u"C:\\"));
    EXPECT_TRUE(PKRPathExists(u"C:\\file.jpg"));
    EXPECT_FALSE(PKRPathExists(u"C:\\missing"));
    EXPECT_FALSE(PKRPathExists(u""));
    EXPECT_TRUE(PKRIsFile(u"C:\\file.jpg"));
    EXPECT_FALSE(PKRDirectoryExists(u"C:\\file.jpg"));
    EXPECT_TRUE(PKRDirectoryExists(u"C:\\"));
    EXPECT_TRUE(PKRIsLogicalDriveRoot(u"d:\\"));
    EXPECT_FALSE(PKRIsLogicalDriveRoot(u"F:\\"));
}

TEST_F(PKRPathFileTest, SamePathComparesExistingCanonicalForms) {
    std::filesystem::create_directories(cRoot + "/Movies");
    std::filesystem::create_directory_symlink(cRoot + "/Movies", cRoot + "/Link");
    EXPECT_TRUE(PKRIsSamePath(u"C:\\Movies\\", u"C:\\Link"));
    EXPECT_TRUE(PKRIsSamePath(u"C:\\Movies\\..\\Movies", u"C:\\Movies"));
    EXPECT_FALSE(PKRIsSamePath(u"C:\\Missing", u"C:\\Missing"));
    EXPECT_FALSE(PKRIsSamePath(u"C:\\Movies", u"D:\\"));
}

TEST_F(PKRPathFileTest, MakesFoldersAndStopsAtAFile) {
    EXPECT_TRUE(PKRMakeFolders(u"C:\\a\\b\\c\\"));
    EXPECT_TRUE(std::filesystem::is_directory(cRoot + "/a/b/c"));
    TestSupport::WriteFileBytes(cRoot + "/a/file", "x");
    EXPECT_FALSE(PKRMakeFolders(u"C:\\a\\file\\d\\e"));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/a/file/d"));
}

TEST_F(PKRPathFileTest, TemporaryFoldersArePrivateAndCachePathsNew) {
    std::u16string temp;
    PKRGetTempFolder(temp);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.substr(temp.size() - 5), u"\\PKR\\");
    std::string native;
    ASSERT_TRUE(PKRToNativePath(temp, native));
    struct stat info {};
    ASSERT_EQ(::stat(native.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Below the user's own temporary folder, not a shared one.
    EXPECT_EQ(native.rfind(TestSupport::ScratchRoot(), 0), 0u) << native;

    std::u16string first, second;
    ASSERT_TRUE(PKRMakeThumbnailCachePath(first, u"a:b", u"pkr", 0x0123456789ABCDEFull, u"Cache"));
    ASSERT_TRUE(PKRMakeThumbnailCachePath(second, u"a:b", u"pkr", 0x0123456789ABCDEFull, u"Cache"));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find(temp + u"Cache\\a_ib-0123456789ABCDEF-"), 0u);
    EXPECT_EQ(first.substr(first.size() - 4), u".pkr");
    ASSERT_TRUE(PKRToNativePath(temp + u"Cache", native));
    EXPECT_TRUE(std::filesystem::is_directory(native));

    std::u16string kept = u"kept";
    EXPECT_TRUE(PKRMakeThumbnailCachePath(kept, nullptr, u"pkr", std::nullopt, u"Cache"));
    EXPECT_EQ(kept, u"kept");
}

TEST_F(PKRPathFileTest, DeletesPathsOrMovesThemToTheTrash) {
    std::filesystem::create_directories(cRoot + "/gone/inner");
    TestSupport::WriteFileBytes(cRoot + "/gone/inner/f", "x");
    EXPECT_TRUE(PKRDeletePath(u"C:\\gone", false, true));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/gone"));
    std::string data = TestSupport::MakeScratchFolder("data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    TestSupport::WriteFileBytes(cRoot + "/recycled.jpg", "x");
    EXPECT_TRUE(PKRDeletePath(u"C:\\recycled.jpg", true, true));
    unsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/recycled.jpg"));
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/files/recycled.jpg"));
    EXPECT_TRUE(std::filesystem::exists(data + "/Trash/info/recycled.jpg.trashinfo"));
    EXPECT_FALSE(PKRDeletePath(u"C:\\missing", false, true));
    for (const char16_t* root : {u"C:\\", u"C:", u"d:\\", u"\\"}) {
        EXPECT_FALSE(PKRDeletePath(root, false, true));
    }
    EXPECT_TRUE(std::filesystem::exists(cRoot));
}

TEST(PKRFillTest, FillsTheRectangleInsideThePicture) {
    TImage image;
    ASSERT_TRUE(image.Create(4, 3, 24));
    PKRFastMemset(image.GetBits(), 0, image.GetSize());
    PKRFillImageRect(image, RECT{2, 1, 10, 10}, RGB(1, 2, 3));
    EXPECT_EQ(image.GetLine(0)[6], 0);
    EXPECT_EQ(image.GetLine(1)[3], 0);
    const uint8_t* pixel = image.GetLine(2) + 9;
    EXPECT_EQ(pixel[0], 3);
    EXPECT_EQ(pixel[1], 2);
    EXPECT_EQ(pixel[2], 1);
    std::vector<uint8_t> bytes(300, 1);
    PKRFastMemset(bytes.data() + 3, 7, 200);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 7);
    EXPECT_EQ(bytes[202], 7);
    EXPECT_EQ(bytes[203], 1);
}

} // namespace
} // namespace Velmora
