// The item list over the process's contents manager and real folders (enumeration, refresh), the sort
// order of its rows, the item array and the property texts.
#include "ThumbnailFixture.h"

#include "sources/PKRContentsManager.h"

#include "../ManagerFixture.h"

#include <fstream>

namespace Velmora {
namespace {

// Adds the process-wide contents manager to the disk fixture. The lists under test show what the
// manager has already read, so a test calls ReadFolder first and then Enumerate or Refresh.
class ViewItemListTest : public ThumbnailTest {
protected:
    void TearDown() override {
        // The manager goes first, while the test drive table is still installed; the base TearDown
        // then takes the table away. Releasing it here also keeps one test's tree and selection
        // type from reaching the next.
        PKRContentsManager::ReleaseInstance();
        ThumbnailTest::TearDown();
    }
    // Reads `url` (the first time with the folders above it) through the manager; true when its
    // listing ended.
    bool ReadFolder(const std::u16string& url, bool again) {
        PKRContentsManager* manager = PKRContentsManager::GetInstance();
        ManagerObserver observer;
        manager->AddObserver(&observer);
        std::vector<std::u16string> chain{url};
        if (!again) {
            // A first read starts the manager, builds its tree and then walks down level by level,
            // because each folder is asked for only after the listing of the one above has ended.
            // The chain names drive C:, so `url` has to lie on that drive.
            manager->Start();
            manager->BuildTree();
            chain = {u"expl:///", u"expl:///sn:Computer/", u"expl:///sn:Computer/C:/", url};
        }
        bool ended = true;
        for (const std::u16string& folder : chain) {
            // Cleared before each request, so that the end of an earlier listing can't be taken
            // for the end of this one.
            observer.Clear();
            std::list<std::u16string> children;
            manager->GetChildren(&children, folder.c_str(), again);
            // After one listing fails to end, the remaining folders are still requested but no
            // longer waited for, and the answer stays false.
            ended = ended && observer.WaitForEnd(folder);
        }
        // The observer lives on this stack frame, so it must be unregistered before the method
        // returns.
        manager->RemoveObserver(&observer);
        return ended;
    }
    static std::vector<std::u16string> Urls(const PKRViewItemArray& items) {
        std::vector<std::u16string> urls;
        for (size_t i = 0; i < items.GetCount(); ++i) {
            urls.emplace_back(PKRView(items.At(i)->GetContentsUrl()));
        }
        // Sorted so that the comparisons don't depend on the order in which the folder was
        // enumerated.
        std::sort(urls.begin(), urls.end());
        return urls;
    }
};

TEST_F(ViewItemListTest, RefreshReportsAChildChangedInSizeAsRemovedAndAdded) {
    std::filesystem::create_directories(cRoot + "/pics/sub");
    WriteThumbnailTestJpeg(cRoot + "/pics/a.jpg", 64, 48);
    WriteThumbnailTestJpeg(cRoot + "/pics/b.jpg", 64, 48);
    ASSERT_TRUE(ReadFolder(u"expl:///sn:Computer/C:/pics/", false));
    PKRThumbnailSink sink;
    PKRDiskCache cache(CacheRoot().c_str());
    PKRViewItemList list(u"expl:///sn:Computer/C:/pics/");
    EXPECT_EQ(list.IsEnumerationComplete(), 0);
    EXPECT_EQ(std::u16string(PKRView(list.GetFolderText())), u"pics");
    ASSERT_EQ(list.Enumerate(sink.Window(), &cache), 1);
    EXPECT_EQ(list.IsEnumerationComplete(), 1);
    // The notice is posted to the sink's window, so it shows up in Messages() only once the queue
    // has been pumped.
    ASSERT_TRUE(sink.PumpUntil([&] { return !sink.Messages().empty(); }));
    EXPECT_EQ(sink.Messages()[0].id, kPKRItemsChanged);
    PKRViewItemArray added;
    ASSERT_TRUE(list.TakeAddedItems(added));
    EXPECT_EQ(Urls(added), (std::vector<std::u16string>{u"expl:///sn:Computer/C:/pics/a.jpg",
                                                        u"expl:///sn:Computer/C:/pics/b.jpg"}))
        << "files only: the manager offers no containers";
    EXPECT_EQ(cache.RegisteredCount(), 2u);

    // Unchanged: nothing comes or goes.
    ASSERT_TRUE(ReadFolder(u"expl:///sn:Computer/C:/pics/", true));
    // Refresh follows a fresh read of the folder. With nothing changed on disk both Take calls
    // answer false, which also shows that the first TakeAddedItems emptied the list's pending
    // additions.
    list.Refresh();
    PKRViewItemArray removed;
    added.Clear();
    EXPECT_FALSE(list.TakeAddedItems(added));
    EXPECT_FALSE(list.TakeRemovedItems(removed));

    // b.jpg changed only in size: one removed, one added, both for its URL.
    const auto time = std::filesystem::last_write_time(cRoot + "/pics/b.jpg");
    // The temporary stream closes at the end of this statement, so the four extra bytes are on
    // disk before the next line puts the old write time back. In the other order the write would
    // move the time again, and size would no longer be the only difference.
    std::ofstream(cRoot + "/pics/b.jpg", std::ios::app) << "more";
    std::filesystem::last_write_time(cRoot + "/pics/b.jpg", time);
    ASSERT_TRUE(ReadFolder(u"expl:///sn:Computer/C:/pics/", true));
    list.Refresh();
    ASSERT_TRUE(list.TakeRemovedItems(removed));
    ASSERT_TRUE(list.TakeAddedItems(added));
    EXPECT_EQ(Urls(removed), std::vector<std::u16string>{u"expl:///sn:Computer/C:/pics/b.jpg"});
    EXPECT_EQ(Urls(added), std::vector<std::u16string>{u"expl:///sn:Computer/C:/pics/b.jpg"});
    // The URL is the same on both sides, so the pointers are compared: the changed child comes
    // back as a new item and the old one is not updated in place.
    EXPECT_NE(removed.At(0), added.At(0));
    EXPECT_EQ(list.AllItems().GetCount(), 2u);

    // With containers offered the sub-folder comes too, as a folder item.
    PKRContentsManager::GetInstance()->SetSelectionType(1);
    // A second list over the same folder, enumerated after the selection type was set. It has no
    // window, so its items are taken directly without pumping for a notice.
    PKRViewItemList folders(u"expl:///sn:Computer/C:/pics/");
    ASSERT_EQ(folders.Enumerate(HWND(), &cache), 1);
    PKRViewItemArray all;
    folders.TakeAddedItems(all);
    ASSERT_EQ(all.GetCount(), 3u);
    size_t folderItems = 0;
    for (size_t i = 0; i < all.GetCount(); ++i) {
        folderItems += all.At(i)->GetKind() == kPKRFolderItemKind ? 1 : 0;
    }
    EXPECT_EQ(folderItems, 1u);
    // Folder texts of special places: a drive root gives its path from either URL form, the
    // computer node gives null, and an empty URL can't be enumerated.
    EXPECT_EQ(PKRViewItemList(u"file:///C:/").GetFolderText(), std::u16string(u"C:\\"));
    EXPECT_EQ(PKRViewItemList(u"expl:///sn:Computer/C:/").GetFolderText(), std::u16string(u"C:\\"));
    EXPECT_EQ(PKRViewItemList(u"expl:///sn:Computer/").GetFolderText(), nullptr) << "the namespace's own";
    EXPECT_EQ(PKRViewItemList(u"").Enumerate(HWND(), &cache), 0);
}

// Items with one property each, for the sort.
class SortTest : public testing::Test {
protected:
    void TearDown() override {
        for (PKRViewItem* item : items) {
            item->Release();
        }
    }
    // Makes an item and keeps one reference to it in `items`, which TearDown gives back. A
    // negative `size` leaves SizeBytes unset, which is how a row without the sorted value is made.
    PKRViewItem* Item(bool folder, const char16_t* name, int64_t size = -1) {
        auto* properties = new PKRPropertySet();
        properties->SetString(PKRPropertyId::Title, name);
        if (size >= 0) {
            properties->SetInt64(PKRPropertyId::SizeBytes, size);
        }
        // The cast gives both branches a common type; pointers to two sibling classes would not
        // convert to each other.
        PKRViewItem* item =
            folder ? static_cast<PKRViewItem*>(new PKRFolderViewItem(name, properties, HWND(), nullptr))
                   : new PKRFileViewItem(name, properties, HWND(), nullptr, true);
        item->AddRef();
        items.push_back(item);
        return item;
    }
    static std::vector<std::u16string> Names(const std::vector<PKRViewItem*>& rows) {
        std::vector<std::u16string> names;
        for (PKRViewItem* row : rows) {
            names.emplace_back(row->GetCaption());
        }
        return names;
    }
    std::vector<PKRViewItem*> items;
};

TEST_F(SortTest, FoldersFirstThenByPropertyByItsType) {
    PKRViewItemList list(u"file:///C:/");
    std::vector<PKRViewItem*> rows = {Item(false, u"file10"), Item(false, u"file2"), Item(true, u"file2"),
                                      Item(false, u"File1")};
    const int32_t name = PKRPropertyId::Title;
    struct Case {
        const char* what;
        bool descending;
        int plain;
        std::vector<std::u16string> order;
    };
    // Natural order compares digit runs as numbers, so file2 precedes file10. Plain order compares
    // character by character, and the '1' of file10 sorts before the '2' of file2. Descending is
    // the full reverse, which puts the folder last.
    const Case cases[] = {
        {"natural", false, 0, {u"file2", u"File1", u"file2", u"file10"}},
        {"plain (report view)", false, 1, {u"file2", u"File1", u"file10", u"file2"}},
        {"natural, descending", true, 0, {u"file10", u"file2", u"File1", u"file2"}},
    };
    for (const Case& c : cases) {
        std::vector<PKRViewItem*> sorted = rows;
        // Both bounds are inclusive: they point at the first and last rows, not one past the end.
        // The descending sort takes them swapped, last row first.
        const int result =
            c.descending
                ? list.SortDescending(&sorted.back(), &sorted.front(), kPKRSortByProperty, name, c.plain)
                : list.SortAscending(&sorted.front(), &sorted.back(), kPKRSortByProperty, name, c.plain);
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(Names(sorted), c.order) << c.what;
        // A folder and a file are both called file2, so the names alone don't prove which one is
        // at the end; the kind does.
        EXPECT_EQ(sorted[c.descending ? 3 : 0]->GetKind(), kPKRFolderItemKind) << c.what;
    }
    std::vector<PKRViewItem*> unsorted = rows;
    EXPECT_EQ(list.SortAscending(&unsorted.front(), &unsorted.back(), 7, name, 0), 0);
    EXPECT_EQ(unsorted, rows) << "another sort kind moves nothing";
}

TEST_F(SortTest, SizesCompareByTheirHighWordsFirstAndRowsWithoutTheValueKeepTheirPlaces) {
    PKRViewItemList list(u"file:///C:/");
    // 5 GB is high word 1, low word 0x40000000, while the "four" row is high word 0, low word
    // 0xFFFFFFFF. A comparison of low words alone would put five before four.
    const int64_t fiveGb = 5LL * 1024 * 1024 * 1024;
    std::vector<PKRViewItem*> rows = {Item(false, u"five", fiveGb), Item(false, u"four", 0xFFFFFFFFLL),
                                      Item(false, u"small", 10)};
    ASSERT_EQ(
        list.SortAscending(&rows.front(), &rows.back(), kPKRSortByProperty, PKRPropertyId::SizeBytes, 0), 1);
    EXPECT_EQ(Names(rows), (std::vector<std::u16string>{u"small", u"four", u"five"}));
    // Rows lacking the property are equivalent: a stable sort keeps them as they were, runs of more
    // than 32 rows included.
    std::vector<PKRViewItem*> many;
    for (int i = 0; i < 70; ++i) {
        many.push_back(Item(false, Os::Utf8ToUtf16("n" + std::to_string(i)).c_str()));
    }
    const std::vector<PKRViewItem*> before = many;
    ASSERT_EQ(
        list.SortAscending(&many.front(), &many.back(), kPKRSortByProperty, PKRPropertyId::SizeBytes, 0), 1);
    EXPECT_EQ(many, before);
    ASSERT_EQ(
        list.SortDescending(&many.back(), &many.front(), kPKRSortByProperty, PKRPropertyId::SizeBytes, 0), 1);
    EXPECT_EQ(many, before) << "the backward walk sorted stably and written back backwards keeps equal rows";
}

// Follows the reference count: AddRef makes it 1, Add makes it 2, and Erase brings it back to 1
// for the test to release. Adding null is ignored, so the count of items stays at 1.
TEST(ViewItemArrayTest, ReferencesAndTheSubscriptError) {
    PKRViewItemArray array;
    auto* item = new PKRFileViewItem(u"C:\\a.jpg", nullptr, HWND(), nullptr, true);
    item->AddRef();
    array.Add(item);
    array.Add(nullptr);
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(item->GetRefCount(), 2);
    array.SetCurrent(item);
    try {
        // With one item held, index 1 is the first one out of range. The exact text of the
        // exception is part of what is checked.
        array.At(1);
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
    EXPECT_EQ(std::u16string(item->GetCaption()), u"") << "an empty caption is added";
    // The erased item is also the current one, so erasing has to reset the current pointer as well
    // as drop the array's reference.
    array.Erase(0);
    EXPECT_EQ(array.GetCurrent(), nullptr);
    EXPECT_EQ(item->GetRefCount(), 1);
    item->Release();
}

TEST(ViewItemFitTest, PicturesAreLetterboxedInTheirCells) {
    struct Case {
        RECT cell;
        int width, height;
        RECT fit;
    };
    // First row: 100x50 in a 60x60 cell scales by 0.6 to 60x30, and half of the 30 left over puts
    // the top at 10 + 15 = 25. Third row: 50x100 becomes 25x50, and the margin of 37.5 is cut to
    // 37. A picture without width gives an empty rectangle at the origin.
    const Case cases[] = {
        {{10, 10, 70, 70}, 100, 50, {10, 25, 70, 55}},
        {{0, 0, 72, 72}, 160, 120, {0, 9, 72, 63}},
        {{0, 0, 100, 50}, 50, 100, {37, 0, 62, 50}},
        {{0, 0, 60, 60}, 0, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT fit = PKRFitRect(c.cell, c.width, c.height);
        EXPECT_EQ(fit.left, c.fit.left);
        EXPECT_EQ(fit.top, c.fit.top);
        EXPECT_EQ(fit.right, c.fit.right);
        EXPECT_EQ(fit.bottom, c.fit.bottom);
    }
}

TEST(PropertyTextTest, NumbersTimesSizesAndBitRates) {
    PKRPropertySet set;
    set.SetInt(7, -12);
    set.SetInt64(PKRPropertyId::SizeBytes, 1536);
    set.SetInt64(99, 1234567890123LL);
    const Os::FileTime zero{};
    set.SetFileTime(PKRPropertyId::ModificationTime, &zero);
    struct Case {
        int32_t id;
        std::u16string text;
    };
    // 1536 / 1024 gives 1.50 KB. A zero file time counts as success yet writes nothing, so the
    // text the loop put there beforehand must survive.
    const Case cases[] = {
        {7, u"-12"},
        {PKRPropertyId::SizeBytes, u"1.50 KB"},
        {99, u"1234567890123"},
        {PKRPropertyId::ModificationTime, u"unchanged"},
    };
    for (const Case& c : cases) {
        std::u16string text = u"unchanged";
        EXPECT_TRUE(PKRFormatPropertyText(c.id, set, text)) << c.id;
        EXPECT_EQ(text, c.text) << c.id;
    }
    std::u16string text;
    // An id that the set doesn't hold answers false.
    EXPECT_FALSE(PKRFormatPropertyText(12345, set, text));
    const struct {
        int64_t rate;
        const char16_t* text;
    } rates[] = {{1000000, u"1.0 Mbps"}, {1000, u"1.0 Kbps"}, {999, u"999"}, {-5, u"-5"}};
    // Bit rates step by 1000, not 1024. Values below 1000, negative ones included, come out as
    // bare numbers without a unit.
    for (const auto& r : rates) {
        set.SetInt64(PKRPropertyId::BitRate, r.rate);
        ASSERT_TRUE(PKRFormatPropertyText(PKRPropertyId::BitRate, set, text));
        EXPECT_EQ(text, r.text) << r.rate;
    }
}

} // namespace
} // namespace Velmora
