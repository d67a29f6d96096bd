// Item ID lists over real folders and a test drive table.
#include "Shell/Shell.h"

#include "ShellTestSupport.h"

#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace Velmora {
namespace {

using namespace ShellTesting;

// Checks item ID lists: made from paths, cloned, combined, cut, compared, enumerated and turned
// back into paths. PathOf turns a list into its path, or into a marker where it has none, so that
// expectations read as plain strings. Drive paths are resolved through a table the test installs,
// so the results do not depend on the machine's drives. Lists returned by the calls belong to the
// test and are freed with ILFree. The last test feeds malformed lists to the calls that take one.
std::u16string PathOf(LPCITEMIDLIST list) {
    std::u16string path;
    return ShellPathOfIDList(list, path) ? path : u"<none>";
}

TEST(IdList, AFolderSurvivesCloneAndCombineAndGivesItsPath) {
    const std::string root = TestSupport::MakeScratchFolder("idlist");
    std::filesystem::create_directories(root + "/Clips/Summer 2026");
    const std::u16string folder = U16(root + "/Clips");

    LPITEMIDLIST parent = ILCreateFromPathW(folder.c_str());
    ASSERT_NE(parent, nullptr);
    LPITEMIDLIST child = ILCreateFromPathW(u"/Summer 2026");
    ASSERT_NE(child, nullptr);
    // The child's list is relative to its parent: drop the root item that the path brought.
    LPITEMIDLIST relative =
        ILClone(reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<BYTE*>(child) + child->mkid.cb));
    ASSERT_NE(relative, nullptr);
    LPITEMIDLIST combined = ILCombine(parent, relative);
    ASSERT_NE(combined, nullptr);
    LPITEMIDLIST clone = ILClone(combined);
    EXPECT_TRUE(ILIsEqual(clone, combined));
    // Each list ends with a two-byte zero count, and the combined list needs just one of them.
    EXPECT_EQ(ILGetSize(clone), ILGetSize(parent) + ILGetSize(relative) - 2);

    char16_t path[260];
    ASSERT_TRUE(SHGetPathFromIDListW(clone, path));
    EXPECT_EQ(std::u16string(path), folder + u"/Summer 2026");

    LPITEMIDLIST last = ILFindLastID(clone);
    ASSERT_NE(last, nullptr);
    // An item is a two-byte size, one byte of kind and then the name in two-byte units with no
    // closing zero. "Summer 2026" has 11 units, so the size is 25 and (25 - 3) / 2 gives 11 back.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(last->mkid.abID + 1), (last->mkid.cb - 3) / 2),
              u"Summer 2026");
    // The list is shortened in place: the clone now names the parent folder, while the combined
    // list it came from is unchanged.
    EXPECT_TRUE(ILRemoveLastID(clone));
    EXPECT_EQ(PathOf(clone), folder);
    EXPECT_FALSE(ILIsEqual(clone, combined));

    for (LPITEMIDLIST list : {parent, child, relative, combined, clone}) {
        ILFree(list);
    }
}

TEST(IdList, TheComputerListsEachDriveAndDrivePathsResolveThroughTheMap) {
    const std::string root = TestSupport::MakeScratchFolder("drives");
    std::filesystem::create_directories(root + "/disc/VIDEO_TS");
    TestDrives table({{u'C', U16(root), Os::DriveEntry::Kind::Fixed},
                      {u'E', U16(root + "/disc"), Os::DriveEntry::Kind::Optical},
                      {u'F', u"", Os::DriveEntry::Kind::Optical},
                      {u'G', U16(root), Os::DriveEntry::Kind::Removable}});
    // Declared after the table, so it is destroyed first and the table outlives it.
    InstalledDrives installed(table);

    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    std::vector<LPITEMIDLIST> drives;
    ASSERT_EQ(ShellEnumIDList(computer, SHCONTF_FOLDERS, drives), S_OK);
    ASSERT_EQ(drives.size(), 4u);
    // F has no root in the table and so no path; C and G share one root and give the same path.
    const std::u16string expected[] = {U16(root), U16(root + "/disc"), u"<none>", U16(root)};
    for (size_t index = 0; index < drives.size(); ++index) {
        EXPECT_EQ(PathOf(drives[index]), expected[index]) << index;
        ILFree(drives[index]);
    }
    // Filled beforehand, to show that a failure leaves an empty string.
    char16_t path[260] = u"x";
    EXPECT_FALSE(SHGetPathFromIDListW(computer, path)); // the computer is no folder of the file system
    EXPECT_EQ(path[0], 0);

    LPITEMIDLIST video = ILCreateFromPathW(u"E:\\VIDEO_TS");
    EXPECT_EQ(PathOf(video), U16(root + "/disc/VIDEO_TS"));
    std::vector<LPITEMIDLIST> below;
    // An empty folder is a success with no items, not an error.
    EXPECT_EQ(ShellEnumIDList(video, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, below), S_OK);
    EXPECT_TRUE(below.empty());
    ILFree(video);
    ILFree(computer);

    // A drive root may be written in either case, with either slash or with none. A letter that is
    // not in the table, a path below the root and an empty string all count as no root.
    struct {
        const char16_t* root;
        UINT type;
    } const types[] = {{u"C:\\", DRIVE_FIXED},       {u"e:", DRIVE_CDROM},          {u"G:/", DRIVE_REMOVABLE},
                       {u"Q:\\", DRIVE_NO_ROOT_DIR}, {u"C:\\x", DRIVE_NO_ROOT_DIR}, {u"", DRIVE_NO_ROOT_DIR}};
    for (const auto& type : types) {
        EXPECT_EQ(GetDriveTypeW(type.root), type.type) << Os::ToNativePath(type.root);
    }
}

TEST(IdList, AFolderListsItsEntriesAndTheNetworkNothing) {
    const std::string root = TestSupport::MakeScratchFolder("listing");
    std::filesystem::create_directories(root + "/b folder");
    TestSupport::WriteFileBytes(root + "/a.mpg", "x");
    TestSupport::WriteFileBytes(root + "/.hidden", "x");
    LPITEMIDLIST folder = ILCreateFromPathW(U16(root).c_str());
    std::vector<LPITEMIDLIST> items;
    // The folder is left out for lack of SHCONTF_FOLDERS and the dot file for lack of
    // SHCONTF_INCLUDEHIDDEN.
    ASSERT_EQ(ShellEnumIDList(folder, SHCONTF_NONFOLDERS, items), S_OK);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(PathOf(items[0]), U16(root + "/a.mpg"));
    ILFree(items[0]);
    ASSERT_EQ(ShellEnumIDList(folder, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items),
              S_OK);
    // The vector still held the freed item before this call; the count of 3 shows that it was
    // replaced, not appended to.
    EXPECT_EQ(items.size(), 3u);
    for (LPITEMIDLIST item : items) {
        ILFree(item);
    }
    ILFree(folder);

    LPITEMIDLIST network = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network), S_OK);
    ASSERT_EQ(ShellEnumIDList(network, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items), S_OK);
    EXPECT_TRUE(items.empty());
    ILFree(network);

    LPITEMIDLIST home = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &home), S_OK);
    EXPECT_EQ(PathOf(home), U16(std::getenv("HOME")));
    ILFree(home);
}

TEST(IdList, MalformedListsAreRefused) {
    struct {
        const char* what;
        std::vector<BYTE> bytes;
        // True where the sizes and the end are sound and only the content is bad, so a walk by
        // pointer stays inside the bytes.
        bool byPointer = true;
    } cases[] = {
        {"a climb out of the folder", Bytes({{SHELL_ITEM_ROOT, u"/"}, {SHELL_ITEM_NAME, u".."}})},
        {"a name with a slash", Bytes({{SHELL_ITEM_ROOT, u"/"}, {SHELL_ITEM_NAME, u"a/b"}})},
        {"a relative root", Bytes({{SHELL_ITEM_ROOT, u"home"}})},
        {"an unknown kind", Bytes({{0x77, u"x"}})},
        {"a drive that is no letter", Bytes({{SHELL_ITEM_COMPUTER, u""}, {SHELL_ITEM_DRIVE, u"CD"}})},
        {"a count of 1", {1, 0, 0, 0}, false},
        {"a count beyond the bytes", {0x40, 0, SHELL_ITEM_NAME, 'a', 0, 0, 0}, false},
        {"no end", Bytes({{SHELL_ITEM_ROOT, u"/"}}, false), false},
        {"half a unit", {4, 0, SHELL_ITEM_NAME, 'a', 0, 0}, false},
    };
    for (const auto& bad : cases) {
        // The framing cases fail on their sizes: 1 is less than the two bytes of the size itself,
        // 0x40 runs past the 7 bytes given, and a size of 4 leaves one byte for a name, half a
        // unit.
        EXPECT_FALSE(ILValidate(bad.bytes.data(), bad.bytes.size())) << bad.what;
        if (!bad.byPointer) {
            continue; // its counts run past its bytes: only a reader that knows the length can tell
        }
        const auto* list = reinterpret_cast<LPCITEMIDLIST>(bad.bytes.data());
        EXPECT_EQ(ILGetSize(list), 0u) << bad.what;
        EXPECT_EQ(ILClone(list), nullptr) << bad.what;
        // A malformed list does not even equal itself.
        EXPECT_FALSE(ILIsEqual(list, list)) << bad.what;
        char16_t path[260];
        EXPECT_FALSE(SHGetPathFromIDListW(list, path)) << bad.what;
        std::vector<LPITEMIDLIST> items;
        EXPECT_EQ(ShellEnumIDList(list, SHCONTF_FOLDERS, items), E_INVALIDARG) << bad.what;
    }
    const std::vector<BYTE> good = Bytes({{SHELL_ITEM_ROOT, u"/"}, {SHELL_ITEM_NAME, u"tmp"}});
    EXPECT_TRUE(ILValidate(good.data(), good.size()));
    EXPECT_EQ(ILCreateFromPathW(u"relative/path"), nullptr);
    // A path with ".." is refused rather than resolved to "/b".
    EXPECT_EQ(ILCreateFromPathW(u"/a/../b"), nullptr);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x7F, nullptr), E_INVALIDARG);
}

} // namespace
} // namespace Velmora
