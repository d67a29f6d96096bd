// Shell folders over real scratch folders and a test drive table: the route of a path, the
// namespace's nodes, the children and their order, attributes, names and icons.
#include "TBaseUShell/TShellFolder.h"

#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Velmora;

namespace {

// Checks a shell folder object made from a path, an ID list or nothing (the desktop), against a
// scratch directory that a test drive table presents as drive D. The helpers turn ID lists into
// bytes and enumerations into names, so expectations compare plain values. The fixture fills the
// directory and installs the table before a test body runs, and takes the table away afterwards.
// An enumeration starts with FindFirst and goes on with FindNext until it returns null; the
// children it hands out belong to the test, which deletes them or holds them in a unique_ptr.
std::u16string U16(const std::string& text) {
    return Os::FromNativePath(text);
}

// ILGetSize counts the two-byte terminator, so equal vectors mean equal lists down to their ends.
// A null list becomes an empty vector, which differs from the two bytes of the desktop's list.
std::vector<uint8_t> BytesOf(LPCITEMIDLIST list) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    return list != nullptr ? std::vector<uint8_t>(bytes, bytes + ILGetSize(list)) : std::vector<uint8_t>{};
}

// The list made here is owned here, so its bytes are copied out before ILFree. A path that cannot
// be parsed gives a null list and therefore an empty vector.
std::vector<uint8_t> BytesOfPath(const std::u16string& path) {
    LPITEMIDLIST list = ILCreateFromPathW(path.c_str());
    std::vector<uint8_t> bytes = BytesOf(list);
    ILFree(list);
    return bytes;
}

// The children FindFirst(what) lists, by display name, in the enumeration's order.
std::vector<std::u16string> Children(TShellFolder& folder, UINT what) {
    std::vector<std::u16string> names;
    // A failed start yields a marker name, so it cannot pass for a folder without children, which
    // yields an empty vector.
    if (!folder.FindFirst(what)) {
        return {u"<failed>"};
    }
    while (TShellFolder* child = folder.FindNext()) {
        names.push_back(child->GetDisplayName());
        delete child;
    }
    folder.FindLast();
    return names;
}

class TShellFolderTest : public testing::Test {
protected:
    void SetUp() override {
        disk_ = TestSupport::MakeScratchFolder("shell-folder-disk");
        // The names tell cases apart: a10 comes before a2 as text but after it by number, a2 holds
        // a folder while b is empty, .hidden shows up only on request, and Road.LNK has its link
        // extension in capitals.
        std::filesystem::create_directories(disk_ + "/Trips/b");
        std::filesystem::create_directories(disk_ + "/Trips/a10");
        std::filesystem::create_directories(disk_ + "/Trips/a2/inner");
        std::filesystem::create_directories(disk_ + "/Trips/.hidden");
        TestSupport::WriteFileBytes(disk_ + "/Trips/notes.txt", "x");
        TestSupport::WriteFileBytes(disk_ + "/Trips/Road.LNK", "x");
        drives_ = {{u'D', U16(disk_), Os::DriveEntry::Kind::Fixed, u"/dev/test1", 0x1234, u"Holiday"}};
        // The table is passed by address. It is a member because it has to live until TearDown
        // resets the pointer, which a local of SetUp would not.
        Os::SetTestDriveTable(&drives_);
    }
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    std::string disk_;
    std::vector<Os::DriveEntry> drives_;
};

TEST_F(TShellFolderTest, TheDesktopListsItsNodesWithTheirFolderTypes) {
    TShellFolder desktop;
    ASSERT_TRUE(desktop.IsValid());
    // Two bytes are the terminator alone: the desktop is the list without items.
    EXPECT_EQ(desktop.GetIDListSize(), 2u);
    EXPECT_EQ(desktop.GetFolderType(0), TShellFolder::kFolderTypeDesktop);
    EXPECT_EQ(desktop.GetDisplayName(), u"Desktop");
    EXPECT_NE(desktop.Bind(), nullptr);

    std::vector<DWORD> types;
    std::vector<std::u16string> names;
    ASSERT_TRUE(desktop.FindFirst(TShellFolder::kFindFolders));
    while (TShellFolder* child = desktop.FindNext()) {
        types.push_back(child->GetFolderType(0));
        names.push_back(child->GetDisplayName());
        delete child;
    }
    desktop.FindLast();
    EXPECT_EQ(types, (std::vector<DWORD>{TShellFolder::kFolderTypeDocuments, TShellFolder::kFolderTypeDrives,
                                         TShellFolder::kFolderTypeNetwork}));
    EXPECT_EQ(names[1], u"Computer");
    EXPECT_EQ(names[2], u"Network");

    // The drives node lists the table's drive, whose root is a drive node of its own.
    TShellFolder* computer = nullptr;
    desktop.FindFirst(TShellFolder::kFindFolders);
    while (TShellFolder* child = desktop.FindNext()) {
        // The first child of this type is kept and the others are freed. The loop still runs on to
        // the null, and `computer` has to be deleted by the test further down.
        if (computer == nullptr && child->GetFolderType(0) == 0x80000002) {
            computer = child;
        } else {
            delete child;
        }
    }
    ASSERT_NE(computer, nullptr);
    EXPECT_EQ(Children(*computer, TShellFolder::kFindFolders),
              (std::vector<std::u16string>{u"Holiday (D:)"}));
    EXPECT_TRUE(computer->IsFile()) << "the computer holds file-system objects";
    EXPECT_TRUE(computer->HasSubFolder());
    delete computer;
    EXPECT_EQ(TShellFolder(u"D:\\").GetFolderType(0), TShellFolder::kFolderTypeDrive);
}

TEST_F(TShellFolderTest, APathTakesTheRouteTheNamespaceShowsItBy) {
    // A POSIX path inside a drive's folder, and its drive path: one list below the computer.
    TShellFolder posix(U16(disk_ + "/Trips/a2").c_str());
    TShellFolder drive(u"D:\\Trips\\a2");
    ASSERT_TRUE(posix.IsValid());
    EXPECT_EQ(BytesOf(posix.GetIDList()), BytesOfPath(u"D:\\Trips\\a2"));
    EXPECT_EQ(BytesOf(drive.GetIDList()), BytesOf(posix.GetIDList()));
    EXPECT_EQ(posix.GetIDListSize(), ILGetSize(posix.GetIDList()));
    // The item's list equals that of the drive path, yet GetPath answers with the path on the
    // disk.
    EXPECT_EQ(posix.GetPath(), U16(disk_ + "/Trips/a2"));
    EXPECT_EQ(posix.GetDisplayName(), u"a2");
    EXPECT_EQ(posix.GetFolderType(0), 0u);

    // Below the home folder and outside every drive: below the desktop's documents folder.
    const std::string home = std::getenv("HOME");
    std::filesystem::create_directories(home + "/Videos/2026");
    TShellFolder documents;
    documents.FindFirst(TShellFolder::kFindFolders);
    // The documents node is the first child the desktop lists, so one FindNext is enough to get
    // it.
    std::unique_ptr<TShellFolder> first(documents.FindNext());
    ASSERT_NE(first, nullptr);
    TShellFolder inHome(U16(home + "/Videos/2026").c_str());
    ASSERT_TRUE(inHome.IsValid());
    const std::vector<uint8_t> homeBytes = BytesOf(first->GetIDList());
    const std::vector<uint8_t> inHomeBytes = BytesOf(inHome.GetIDList());
    // This has to stop the test on failure: the comparison below reads as many bytes from the
    // second vector as the first one supplies.
    ASSERT_GT(inHomeBytes.size(), homeBytes.size());
    // The last two bytes of the home list are its terminator. Without them it must be a prefix of
    // the longer list, which places the folder below the documents node.
    EXPECT_TRUE(std::equal(homeBytes.begin(), homeBytes.end() - 2, inHomeBytes.begin()));
    EXPECT_EQ(inHome.GetPath(), U16(home + "/Videos/2026"));
    EXPECT_EQ(TShellFolder(U16(home).c_str()).GetFolderType(0), TShellFolder::kFolderTypeDocuments);

    // Elsewhere: below the root folder.
    const std::string other = TestSupport::MakeScratchFolder("shell-folder-other");
    EXPECT_EQ(BytesOf(TShellFolder(U16(other).c_str()).GetIDList()), BytesOfPath(U16(other)));
}

TEST_F(TShellFolderTest, APathWithoutAnItemMakesAnInvalidFolder) {
    // In turn: null, empty, relative, two paths with a ".." part that would lead to existing
    // folders, a missing folder and a letter without a drive. The cast is needed because the
    // braced list must have a single element type.
    for (const char16_t* path : {static_cast<const char16_t*>(nullptr), u"", u"Trips",
                                 u"D:\\Trips\\..\\Trips", u"/tmp/../tmp", u"D:\\missing", u"Q:\\"}) {
        TShellFolder folder(path);
        EXPECT_FALSE(folder.IsValid());
        EXPECT_EQ(folder.GetIDListSize(), 0u);
        EXPECT_EQ(folder.Bind(), nullptr);
        EXPECT_FALSE(folder.FindFirst(TShellFolder::kFindFolders));
        EXPECT_EQ(folder.FindNext(), nullptr);
        EXPECT_EQ(folder.GetDisplayName(), u"");
        EXPECT_EQ(folder.GetIconIndex(), -1);
        // An invalid folder orders before a valid one, here even before the desktop.
        EXPECT_LT(folder.Compare(TShellFolder()), 0);
    }
    TShellFolder folder(u"D:\\Trips");
    // A failed Create does not fall back to the earlier item: the object that stood for D:\Trips
    // ends up invalid.
    EXPECT_FALSE(folder.Create(u"D:\\missing"));
    EXPECT_FALSE(folder.IsValid());
}

TEST_F(TShellFolderTest, ChildrenComeByKindAndSortByTheNamespacesOrder) {
    TShellFolder trips(u"D:\\Trips");
    EXPECT_EQ(Children(trips, TShellFolder::kFindFolders),
              (std::vector<std::u16string>{u"a10", u"a2", u"b"}));
    EXPECT_EQ(Children(trips, TShellFolder::kFindFiles),
              (std::vector<std::u16string>{u"Road.LNK", u"notes.txt"}));
    // Zero asks for folders and files alike, 3 + 2 = 5, without .hidden. Folders with the hidden
    // flag make 3 + 1 = 4.
    EXPECT_EQ(Children(trips, 0).size(), 5u);
    EXPECT_EQ(Children(trips, TShellFolder::kFindFolders | TShellFolder::kFindHidden).size(), 4u);
    EXPECT_EQ(trips.FindNext(), nullptr); // after FindLast

    // Sorting by the low 16 bits of Compare as a signed number: folders first, names as read.
    std::vector<std::unique_ptr<TShellFolder>> children;
    ASSERT_TRUE(trips.FindFirst(0));
    while (TShellFolder* child = trips.FindNext()) {
        children.emplace_back(child);
    }
    // A low word of 0xFFFF is 65535 until the cast to int16_t makes it -1. Without the cast the
    // masked value could not be below zero, and no child would sort before another.
    std::sort(children.begin(), children.end(),
              [](const auto& a, const auto& b) { return static_cast<int16_t>(a->Compare(*b) & 0xFFFF) < 0; });
    std::vector<std::u16string> sorted;
    for (const auto& child : children) {
        sorted.push_back(child->GetDisplayName());
    }
    // This differs from the enumeration's order above: digits count as a number, so a2 precedes
    // a10, and case is ignored, so notes.txt precedes Road.LNK.
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"a2", u"a10", u"b", u"notes.txt", u"Road.LNK"}));
    EXPECT_EQ(children[0]->Compare(*children[0]), S_OK);
    // The namespace's nodes before the drive's folders; an ancestor before what lies in it.
    TShellFolder desktop;
    EXPECT_EQ(static_cast<int16_t>(desktop.Compare(trips) & 0xFFFF), -1);
    // After the sort children[0] is a2, the folder that holds inner, so inner compares as the
    // later one.
    EXPECT_EQ(static_cast<int16_t>(TShellFolder(u"D:\\Trips\\a2\\inner").Compare(*children[0]) & 0xFFFF), 1);
}

TEST_F(TShellFolderTest, AttributesIconsAndCopies) {
    struct Case {
        const char16_t* path;
        BOOL link, file, folder, subFolder;
    };
    for (const Case& c :
         {Case{u"D:\\Trips", FALSE, TRUE, TRUE, TRUE}, Case{u"D:\\Trips\\a2", FALSE, TRUE, TRUE, TRUE},
          Case{u"D:\\Trips\\b", FALSE, TRUE, TRUE, FALSE},
          Case{u"D:\\Trips\\notes.txt", FALSE, TRUE, FALSE, FALSE},
          Case{u"D:\\Trips\\Road.LNK", TRUE, TRUE, FALSE, FALSE}}) {
        TShellFolder item(c.path);
        SCOPED_TRACE(testing::Message() << Os::ToNativePath(c.path));
        EXPECT_EQ(item.IsLink(), c.link);
        // IsFile asks for an object of the file system, not for a plain file, so it holds for
        // folders such as D:\Trips too.
        EXPECT_EQ(item.IsFile(), c.file);
        EXPECT_EQ(item.IsFolder(), c.folder);
        EXPECT_EQ(item.HasSubFolder(), c.subFolder);
        // Only folders can be bound; notes.txt and the link give null.
        EXPECT_EQ(item.Bind() != nullptr, c.folder == TRUE);
    }
    TShellFolder desktop;
    EXPECT_TRUE(desktop.IsFile());
    desktop.FindFirst(TShellFolder::kFindFolders);
    std::vector<BOOL> files;
    while (TShellFolder* child = desktop.FindNext()) {
        files.push_back(child->IsFile());
        delete child;
    }
    EXPECT_EQ(files, (std::vector<BOOL>{TRUE, TRUE, TRUE})) << "documents, computer and the network: the ancestor of shares";

    // Icons: the system image list's indexes of a folder, closed and open, a file and the computer.
    TShellFolder folder(u"D:\\Trips\\b");
    EXPECT_EQ(folder.GetIconIndex(), SHELL_ICON_FOLDER);
    EXPECT_EQ(folder.GetIconIndex(TRUE), SHELL_ICON_OPEN_FOLDER);
    EXPECT_EQ(TShellFolder(u"D:\\Trips\\notes.txt").GetIconIndex(), SHELL_ICON_FILE);
    EXPECT_EQ(TShellFolder(u"D:\\").GetIconIndex(), SHELL_ICON_DRIVE);

    // A copy keeps a list of its own.
    TShellFolder copy(folder);
    // If both objects shared one list, the copy would now answer with Trips instead of b.
    folder = TShellFolder(u"D:\\Trips");
    EXPECT_EQ(copy.GetDisplayName(), u"b");
    EXPECT_EQ(folder.GetDisplayName(), u"Trips");
    EXPECT_EQ(copy.GetPath(), U16(disk_ + "/Trips/b"));
    TShellFolder fromList;
    // A default object starts as the desktop, and a successful call moves it to the item of the
    // given list.
    EXPECT_TRUE(fromList.CreateFromIDList(copy.GetIDList()));
    EXPECT_EQ(fromList.GetPath(), copy.GetPath());
    EXPECT_FALSE(fromList.CreateFromIDList(nullptr));
}

TEST_F(TShellFolderTest, TheBoundFolderParsesAFileForItsPicturesObjects) {
    // A file's icon object, reached as the picker reaches it: bind the file's folder, parse the name.
    TShellFolder trips(u"D:\\Trips");
    trips.SetParent(HWND{});
    EXPECT_EQ(trips.GetParent(), HWND{});
    IShellFolder* folder = trips.Bind();
    ASSERT_NE(folder, nullptr);
    // A second call gives the same pointer. The test does not release it, unlike the icon object
    // below, which it owns.
    EXPECT_EQ(trips.Bind(), folder);
    LPITEMIDLIST item = nullptr;
    // The resulting list is relative to the bound folder, as GetUIObjectOf expects of its items,
    // and the test must free it with ILFree.
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, u"notes.txt", nullptr, &item, nullptr), S_OK);
    IExtractIconW* icon = nullptr;
    const LPCITEMIDLIST items[] = {item};
    ASSERT_EQ(
        folder->GetUIObjectOf(nullptr, 1, items, IID_IExtractIconW, nullptr, reinterpret_cast<void**>(&icon)),
        S_OK);
    char16_t where[520] = {};
    int index = -1;
    UINT flags = 0;
    // The buffer's size is passed in characters, not bytes, so it must match the 520 elements of
    // the array.
    EXPECT_EQ(icon->GetIconLocation(GIL_FORSHELL | GIL_FORSHORTCUT, where, 520, &index, &flags), S_OK);
    EXPECT_EQ(index, SHELL_ICON_FILE);
    icon->Release();
    ILFree(item);
}

} // namespace
