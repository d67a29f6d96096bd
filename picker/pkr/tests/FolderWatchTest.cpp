// The folder change watcher and the drive poller, over scratch folders and a drive table the tests
// change while the poller runs.
#include "PkrDrives.h"
#include "RecordingSource.h"

#include "sources/PKRDrivePoller.h"
#include "sources/PKRFolderWatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

using FolderWatcherTest = PkrDrivesTest;

// Captures by value because the returned predicate outlives this call's arguments. The urls list
// is not compared, so tests that care about it write their own lambda.
auto Is(int32_t code, std::u16string url, int32_t param) {
    return [=](const PKRNotification& n) { return n.code == code && n.url == url && n.param == param; };
}

TEST_F(FolderWatcherTest, ManyChangesInAFolderReachTheOwnerAsOneRecord) {
    RecordingSource owner;
    PKRFolderWatcher watcher(&owner);
    ASSERT_EQ(watcher.AddWatch(u"file:///D:/", u"D:\\", 0, PKRWatchAllChanges), 1);
    // The same URL again keeps its one watch.
    EXPECT_EQ(watcher.AddWatch(u"file:///D:/", u"D:\\", 0, PKRWatchAllChanges), 1);
    EXPECT_EQ(watcher.WatchCount(), 1u);
    for (int i = 0; i < 100; ++i) {
        std::ofstream(dRoot + "/copy" + std::to_string(i) + ".jpg") << "picture " << i;
    }
    ASSERT_TRUE(owner.WaitFor(Is(3, u"file:///D:/", 100)));
    // Two more delivery cycles bring nothing else: the burst was one change of one folder.
    EXPECT_FALSE(
        owner.WaitFor([](const PKRNotification&) { return false; }, std::chrono::milliseconds(1800)));
    // The wait above can never match, so it runs its full 1800 ms; reading the records sooner
    // could miss a late second one.
    const auto received = owner.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].urls.empty());
}

// Adds w0 to w62, one more than the watcher holds. The last AddWatch still returns 1: room is made
// by dropping w0, which the owner learns from a record with code 3 and param 400 on the dropped
// URL.
TEST_F(FolderWatcherTest, A63rdWatchDropsTheOldest) {
    RecordingSource owner;
    PKRFolderWatcher watcher(&owner);
    for (int i = 0; i < 63; ++i) {
        const std::string name = "w" + std::to_string(i);
        fs::create_directory(dRoot + "/" + name);
        const std::u16string url = u"file:///D:/" + Os::Utf8ToUtf16(name) + u"/";
        ASSERT_EQ(watcher.AddWatch(url, u"D:\\" + Os::Utf8ToUtf16(name), 0, PKRWatchAllChanges), 1) << i;
    }
    ASSERT_TRUE(owner.WaitFor(Is(3, u"file:///D:/w0/", 400)));
    EXPECT_EQ(watcher.WatchCount(), PKRFolderWatcher::MaxWatches);
    // Returns 0 because the watch on w0 is already gone, while w1 is still held, so just one was
    // dropped. The count is checked earlier because removing w1 lowers it.
    EXPECT_EQ(watcher.RemoveWatch(u"file:///D:/w0/"), 0);
    EXPECT_EQ(watcher.RemoveWatch(u"file:///D:/w1/"), 1);
}

TEST_F(FolderWatcherTest, ADeletedFolderIsReportedOnItsParent) {
    RecordingSource owner;
    PKRFolderWatcher watcher(&owner);
    // The inner folder makes remove_all change the watched folder's contents before the folder
    // itself goes, so the deletion must be reported even after such a change.
    fs::create_directories(dRoot + "/trip/day1");
    ASSERT_EQ(watcher.AddWatch(u"file:///D:/trip/", u"D:\\trip", 0, PKRWatchAllChanges), 1);
    fs::remove_all(dRoot + "/trip");
    ASSERT_TRUE(owner.WaitFor([](const PKRNotification& n) {
        return n.code == 3 && n.url == u"file:///D:/" && n.param == 0 &&
               n.urls == std::list<std::u16string>{u"file:///D:/trip/"};
    })) << owner.Describe();
    EXPECT_EQ(watcher.WatchCount(), 0u);
}

TEST_F(FolderWatcherTest, RefusesWhatCannotBeWatched) {
    PKRFolderWatcher watcher(nullptr);
    EXPECT_EQ(watcher.AddWatch(u"", u"D:\\", 0, PKRWatchAllChanges), 0);
    EXPECT_EQ(watcher.AddWatch(u"file:///D:/none/", u"D:\\none", 0, PKRWatchAllChanges), 0);
    EXPECT_EQ(watcher.AddWatch(u"file:///Q:/", u"Q:\\", 0, PKRWatchAllChanges), 0);
    EXPECT_EQ(watcher.RemoveWatch(u"file:///D:/"), 0);
}

// A drive table the test edits while the poller reads it.
class EditableDrives : public Os::DriveTableSource {
public:
    std::vector<Os::DriveEntry> Drives() override {
        std::lock_guard<std::mutex> guard(lock);
        return drives;
    }
    // Runs the change with the lock held, so several edits in one call become visible together.
    // The callback must not call Drives() or Edit() itself, because std::mutex is not recursive.
    void Edit(const std::function<void(std::vector<Os::DriveEntry>&)>& change) {
        std::lock_guard<std::mutex> guard(lock);
        change(drives);
    }
    std::mutex lock;
    std::vector<Os::DriveEntry> drives;
};

class DrivePollerTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        table.drives = drives;
        Os::SetDriveTableSource(&table);
    }
    void TearDown() override {
        // Uninstalled while table still exists, since the source is installed by pointer. Pollers
        // are locals of the test bodies and are gone by now.
        Os::SetDriveTableSource(nullptr);
        PkrDrivesTest::TearDown();
    }
    EditableDrives table;
};

TEST_F(DrivePollerTest, ReportsArrivalRelabelContentAndRemoval) {
    RecordingSource owner;
    const std::string eRoot = TestSupport::MakeScratchFolder("drive-e");
    {
        // Ends with the inner scope, before the closing sweep over the records; owner is declared
        // outside and so outlives the poller.
        PKRDrivePoller poller(&owner, u"file:///", u"*");
        const Os::DriveEntry floppy(u'A', Os::Utf8ToUtf16(eRoot), Os::DriveEntry::Kind::Removable);
        const Os::DriveEntry card(u'F', Os::Utf8ToUtf16(eRoot), Os::DriveEntry::Kind::Removable, u"/dev/sdc1",
                                  7, u"CARD");
        // One edit adds both drives, so a poll that sees F: sees A: too. Inserting at the front
        // shifts the other drives by one, which is why D: is at index 2 below.
        table.Edit([&](auto& d) {
            d.insert(d.begin(), floppy);
            d.push_back(card);
        });
        const std::list<std::u16string> cardUrls{u"file:///F:/"};
        ASSERT_TRUE(owner.WaitFor([&](const PKRNotification& n) {
            return n.code == 1 && n.url == u"file:///" && n.urls == cardUrls;
        })) << owner.Describe();

        table.Edit([](auto& d) { d[2].label = u"HOLIDAY"; }); // D:
        ASSERT_TRUE(owner.WaitFor(Is(3, u"file:///D:/", 402)));

        std::ofstream(dRoot + "/new.jpg") << "x"; // D: had no content before
        ASSERT_TRUE(owner.WaitFor(Is(3, u"file:///D:/", 100)));

        table.Edit([](auto& d) { d.pop_back(); });
        ASSERT_TRUE(owner.WaitFor([&](const PKRNotification& n) {
            return n.code == 2 && n.url == u"file:///" && n.urls == cardUrls;
        })) << owner.Describe();
    }
    for (const PKRNotification& n : owner.Received()) {
        for (const std::u16string& url : n.urls) {
            EXPECT_EQ(url.find(u"A:"), std::u16string::npos) << "A: is never polled";
        }
        if (n.param == 402) {
            EXPECT_EQ(n.url, u"file:///D:/") << "only D: was relabelled";
        }
    }
}

TEST_F(DrivePollerTest, MarkerFolderIsReportedOnTheBaseUrl) {
    RecordingSource owner;
    PKRDrivePoller poller(&owner, u"dcf:///", u"DCIM\\");
    fs::create_directory(dRoot + "/DCIM");
    const std::list<std::u16string> cardRoot{u"file:///D:/DCIM/"};
    ASSERT_TRUE(owner.WaitFor([&](const PKRNotification& n) {
        return n.code == 1 && n.url == u"dcf:///" && n.urls == cardRoot;
    })) << owner.Describe();
    fs::remove(dRoot + "/DCIM");
    ASSERT_TRUE(owner.WaitFor([&](const PKRNotification& n) {
        return n.code == 2 && n.url == u"dcf:///" && n.urls == cardRoot;
    })) << owner.Describe();
}

TEST(PKRDriveNameTest, NamesByLabelOrKind) {
    std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry(u'C', u"/", Os::DriveEntry::Kind::Fixed, u"", 1, u"SYSTEM"),
        Os::DriveEntry(u'E', u"", Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
    // The table is a local passed by pointer, so it must be uninstalled before the test returns.
    // EXPECT checks reach that call even after a failure, where a failing ASSERT would return
    // first.
    Os::SetTestDriveTable(&drives);
    // The lower-case letter is found and shown in upper case. A label comes before the kind, E:
    // has no label and falls back to its kind, and a letter not in the table gives an empty name.
    EXPECT_EQ(PKRGetDriveDisplayName(u"c:\\"), u"SYSTEM (C:)");
    EXPECT_EQ(PKRGetDriveDisplayName(u"E:\\"), u"CD Drive (E:)");
    EXPECT_EQ(PKRGetDriveDisplayName(u"G:\\"), u"");
    Os::SetTestDriveTable(nullptr);
}

} // namespace
} // namespace Velmora
