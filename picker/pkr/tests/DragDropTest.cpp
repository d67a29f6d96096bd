// The item list as a drag source and a drop target over the process's manager and the test drives:
// what the policy lets a drag offer and in which blocks, the drop effects by folder, drive and keys,
// and drops into the list's folder.
#include "PkrDrives.h"

#include "browser/PKRNames.h"
#include "browser/PKRViewItemList.h"
#include "sources/PKRContentsManager.h"

#include "Ole/Ole.h"
#include "Shell/Shell.h"
#include "TestSupport/ScratchFolder.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "os/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace Velmora {
namespace {

// Holds the items a drag would carry and the helpers that build them, read back what a drag source
// offers and wrap paths as a drop.
class DragDropTest : public PkrDrivesTest {
protected:
    // The three files cover the cases the drop rules tell apart for a list on C:\box: a file
    // already in that folder, one elsewhere on the same drive and one on another drive. They are
    // written before the manager starts.
    void SetUp() override {
        PkrDrivesTest::SetUp();
        std::filesystem::create_directories(cRoot + "/box");
        std::filesystem::create_directories(cRoot + "/other");
        TestSupport::WriteFileBytes(cRoot + "/box/a.jpg", "a");
        TestSupport::WriteFileBytes(cRoot + "/other/b.jpg", "b");
        TestSupport::WriteFileBytes(dRoot + "/c.jpg", "c");
        manager = PKRContentsManager::GetInstance();
        ASSERT_TRUE(manager->Start());
    }
    // The items are dropped while the manager still exists, and the manager goes before the
    // drives' own teardown.
    void TearDown() override {
        items.Clear();
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }
    // Without `path` the item has no Location, which is how a recorder item looks. Both
    // allocations are handed on, the set to the item and the item to `items`, and no pointer to
    // them is kept here.
    void Add(const char16_t* url, const char16_t* path, bool locked = false) {
        auto* properties = new PKRPropertySet();
        properties->SetString(PKRPropertyId::ContentsUrl, url);
        if (path) {
            properties->SetString(PKRPropertyId::Location, path);
        }
        if (locked) {
            properties->SetBool(PKRPropertyId::Locked, true);
        }
        items.Add(new PKRFileViewItem(nullptr, properties, HWND(), nullptr, false));
    }
    // The bytes the source offers in `format`; empty when it offers none.
    static std::vector<uint8_t> Offered(COleDataSource& source, UINT format) {
        auto* data = static_cast<IDataObject*>(source.GetInterface(&IID_IDataObject));
        FORMATETC wanted{};
        wanted.cfFormat = static_cast<CLIPFORMAT>(format);
        STGMEDIUM medium{};
        // A format that is not offered is no error for the tests; it comes back as an empty
        // vector.
        if (data == nullptr || data->GetData(&wanted, &medium) != S_OK) {
            return {};
        }
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
        // The copy is taken before the block is unlocked and released. GlobalSize gives the size
        // of the block, which may exceed what was written, so the tests check for a least size and
        // not an exact one.
        std::vector<uint8_t> out(bytes, bytes + GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        return out;
    }
    // Reads four bytes in the machine's order, without needing an aligned address. The caller must
    // have checked that `at` + 4 lies within `bytes`.
    static uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    // A data object dropping `paths`.
    static void Dropping(COleDataObject& data, const std::vector<std::u16string>& paths) {
        IDataObject* object = nullptr;
        ASSERT_EQ(CreateFileDropDataObject(paths, POINT{0, 0}, &object), S_OK);
        data.Attach(object);
    }

    PKRContentsManager* manager = nullptr;
    PKRViewItemArray items;
};

// Walks through the policies in order; each SetDragAndDropPolicy call stays in force for the
// checks after it, and each fill uses a new data source so that no earlier format is found in it.
TEST_F(DragDropTest, APolicyOffersTheItemsItAllowsAndNothingElse) {
    PKRViewItemList list(u"file:///C:/box/");
    Add(u"expl:///sn:Computer/C:/box/a.jpg", u"C:\\box\\a.jpg");
    Add(u"expl:///sn:Computer/C:/other/b.jpg", u"C:\\other\\b.jpg");
    PKRViewItemArray all;
    {
        COleDataSource source;
        EXPECT_FALSE(list.FillDragData(&items, &all, &source)) << "policy 0 drags nothing";
        EXPECT_EQ(list.BeginDrag(&items, &all, &source, 0), 0u);
    }
    // With bit 0x01 set, the two file items that policy 0 refused can be dragged.
    ASSERT_EQ(manager->SetDragAndDropPolicy(0x01), S_OK);
    COleDataSource source;
    ASSERT_TRUE(list.FillDragData(&items, &all, &source));
    const std::vector<uint8_t> files = Offered(source, CF_HDROP);
    ASSERT_GE(files.size(), 20u);
    // The CF_HDROP block starts with the 20-byte DROPFILES header: the offset of the names (20),
    // the drop point (400, 400), the non-client flag and the flag for wide characters. The names
    // follow directly.
    EXPECT_EQ(Word(files, 0), 20u);
    EXPECT_EQ(Word(files, 4), 400u);
    EXPECT_EQ(Word(files, 8), 400u);
    EXPECT_EQ(Word(files, 12), 1u);
    EXPECT_EQ(Word(files, 16), 1u);
    std::vector<std::u16string> paths;
    ASSERT_TRUE(ReadDropFiles(files.data(), files.size(), paths));
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"C:\\box\\a.jpg", u"C:\\other\\b.jpg"}));
    const std::vector<uint8_t> lists = Offered(source, PKRGetRegisteredNames().shellIdList);
    ASSERT_GE(lists.size(), 19u);
    // The block opens with the number of items, then one offset for the parent and one for each
    // item. With two items that is 4 + 3 * 4 = 16 bytes, where the parent's list begins.
    EXPECT_EQ(Word(lists, 0), 2u);
    EXPECT_EQ(Word(lists, 4), 16u) << "the parent list after the count and three offsets";
    EXPECT_EQ(lists[16], 0);
    EXPECT_EQ(lists[17], 0);
    EXPECT_EQ(lists[18], 0);
    // The parent takes the three zero bytes at 16 to 18, so the first item's list starts at 19. As
    // the parent is empty, each item carries its full list from the desktop.
    EXPECT_EQ(Word(lists, 8), 19u);
    LPITEMIDLIST first = ILCreateFromPathW(u"C:\\box\\a.jpg");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(lists.data() + 19, first, ILGetSize(first)), 0);
    // The lists lie back to back: the second begins where the first, with its end mark, stops.
    EXPECT_EQ(Word(lists, 12), 19u + ILGetSize(first));
    ILFree(first);
    std::vector<std::u16string> selected;
    manager->GetSelectedUrls(&selected);
    // After the fill the manager reports one selected URL for each dragged item.
    EXPECT_EQ(selected.size(), 2u);

    // A recorder item beside them: offered under 0x11 as a URL, refused under 0x01.
    Add(u"hb:///1/2", nullptr);
    COleDataSource refused;
    // One item the policy refuses stops the whole drag; the two files it would allow are not
    // offered on their own.
    EXPECT_FALSE(list.FillDragData(&items, &all, &refused));
    EXPECT_TRUE(Offered(refused, CF_HDROP).empty());
    // 0x11 is 0x01 for the files plus 0x10, the bit that lets the recorder item through.
    ASSERT_EQ(manager->SetDragAndDropPolicy(0x11), S_OK);
    COleDataSource mixed;
    ASSERT_TRUE(list.FillDragData(&items, &all, &mixed));
    EXPECT_FALSE(Offered(mixed, CF_HDROP).empty());
    // The recorder format has the same layout as a file drop, so ReadDropFiles can read it, but it
    // carries the item's URL where a path would stand. The files stay in CF_HDROP.
    const std::vector<uint8_t> recorder = Offered(mixed, RegisterClipboardFormatW(u"PKR-CBFormat-Harbora"));
    ASSERT_TRUE(ReadDropFiles(recorder.data(), recorder.size(), paths));
    EXPECT_EQ(paths, std::vector<std::u16string>{u"hb:///1/2"});

    // A locked item stops the drag; so does a file URL.
    Add(u"expl:///sn:Computer/C:/box/a.jpg", u"C:\\box\\a.jpg", true);
    COleDataSource locked;
    // The policy is still 0x11 and the same path was accepted above, so the Locked property alone
    // makes the difference.
    EXPECT_FALSE(list.FillDragData(&items, &all, &locked));
    items.Clear();
    Add(u"file:///C:/box/a.jpg", u"C:\\box\\a.jpg");
    COleDataSource plain;
    // The path is again the one that could be dragged under its "expl" URL; the "file" scheme is
    // what stops it.
    EXPECT_FALSE(list.FillDragData(&items, &all, &plain));
}

// The keys are looked at first. Without them the paths decide: a file from the list's own folder
// gives no effect, the list's drive gives a move, another drive a copy.
TEST_F(DragDropTest, DropEffectsByFolderDriveAndKeys) {
    PKRViewItemList list(u"file:///C:/box/");
    // The URL becomes a Windows path that keeps its closing backslash, so a file name can be
    // appended to it.
    EXPECT_EQ(list.DropFolder(), u"C:\\box\\");
    struct Case {
        const char* what;
        std::vector<std::u16string> paths;
        DWORD keys;
        DWORD effect;
    };
    // In the mixed row the first path alone would mean a move; D:\c.jpg after it turns the whole
    // drop into a copy, so the first path does not settle the answer. The last two rows show that
    // a key lifts the refusal for the list's own folder.
    const Case cases[] = {
        {"its own folder", {u"C:\\box\\a.jpg"}, 0, DROPEFFECT_NONE},
        {"the same drive", {u"C:\\other\\b.jpg"}, 0, DROPEFFECT_MOVE},
        {"another drive", {u"D:\\c.jpg"}, 0, DROPEFFECT_COPY},
        {"the same drive, then another", {u"C:\\other\\b.jpg", u"D:\\c.jpg"}, 0, DROPEFFECT_COPY},
        {"Ctrl copies", {u"C:\\other\\b.jpg"}, MK_CONTROL, DROPEFFECT_COPY},
        {"Shift moves", {u"D:\\c.jpg"}, MK_SHIFT, DROPEFFECT_MOVE},
        {"both: copy", {u"D:\\c.jpg"}, MK_SHIFT | MK_CONTROL, DROPEFFECT_COPY},
        {"Ctrl over its own folder copies", {u"C:\\box\\a.jpg"}, MK_CONTROL, DROPEFFECT_COPY},
        {"Shift over its own folder moves", {u"C:\\box\\a.jpg", u"D:\\c.jpg"}, MK_SHIFT, DROPEFFECT_MOVE},
    };
    for (const Case& c : cases) {
        COleDataObject data;
        Dropping(data, c.paths);
        EXPECT_EQ(list.GetDropEffect(&data, c.keys, POINT{5, 5}), c.effect) << c.what;
    }
    // A list whose URL names no folder takes no drop.
    PKRViewItemList titles(u"vob:///E:/");
    EXPECT_TRUE(titles.DropFolder().empty());
    COleDataObject data;
    Dropping(data, {u"D:\\c.jpg"});
    EXPECT_EQ(titles.GetDropEffect(&data, 0, POINT{5, 5}), DROPEFFECT_NONE);
    // Starts at 7 so that the 0 below must have been written by DropFiles, which reports a drop it
    // did not take.
    int handled = 7;
    titles.DropFiles(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, POINT{5, 5}, &handled);
    EXPECT_EQ(handled, 0);
}

TEST_F(DragDropTest, DropsCopyAndMoveIntoTheListsFolder) {
    PKRViewItemList list(u"file:///C:/box/");
    {
        COleDataObject data;
        Dropping(data, {u"D:\\c.jpg"});
        // The last argument may be null when the caller does not ask whether the drop was handled.
        list.DropFiles(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, POINT{5, 5}, nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/box/c.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dRoot + "/c.jpg"));
    {
        COleDataObject data;
        Dropping(data, {u"C:\\other\\b.jpg"});
        // The same call as for the copy, but the effect makes it a move: the file must be gone
        // from its old folder as well as present in the new one.
        list.DropFiles(&data, DROPEFFECT_MOVE, DROPEFFECT_MOVE, POINT{5, 5}, nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/box/b.jpg"));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/other/b.jpg"));
    // A copy into the folder that holds the file is renamed, the file kept.
    {
        COleDataObject data;
        Dropping(data, {u"C:\\box\\a.jpg"});
        list.DropFiles(&data, DROPEFFECT_COPY, DROPEFFECT_COPY, POINT{5, 5}, nullptr);
    }
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/box/a.jpg"));
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/box/a - Copy.jpg"));
    // Neither copy nor move: nothing.
    COleDataObject data;
    Dropping(data, {u"D:\\c.jpg"});
    // c.jpg is still there from the first drop. Without removing it, the last check could not tell
    // whether the link drop had created it.
    std::filesystem::remove(cRoot + "/box/c.jpg");
    list.DropFiles(&data, DROPEFFECT_LINK, DROPEFFECT_LINK, POINT{5, 5}, nullptr);
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/box/c.jpg"));
}

} // namespace
} // namespace Velmora
