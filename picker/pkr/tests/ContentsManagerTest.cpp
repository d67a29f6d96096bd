// The contents manager: its settings, its tree built over the sources, the dispatch of their reports
// (busy URL and deferred records), copy routing, and the explorer source over real folders with the
// real change watcher.
#include "ManagerFixture.h"

#include "sources/PKRUrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

namespace Velmora {
namespace {

using PKRContentsManagerTest = PkrDrivesTest;

std::list<std::u16string> Children(PKRContentsManager& manager, const char16_t* url) {
    std::list<std::u16string> children;
    manager.GetChildren(&children, url, false);
    return children;
}

TEST_F(PKRContentsManagerTest, SettingsKeepOnlyWhatTheyAccept) {
    PKRContentsManager manager;
    struct Case {
        const char* what;
        HRESULT result;
        HRESULT expected;
    };
    const Case cases[] = {
        {"date-time 0", manager.SetUIDateTimePolicy(0), E_FAIL},
        {"date-time 301", manager.SetUIDateTimePolicy(301), E_FAIL},
        {"date-time 300", manager.SetUIDateTimePolicy(300), S_OK},
        {"date-time 308", manager.SetUIDateTimePolicy(308), S_OK},
        {"timed task 4", manager.SetTimedTaskPolicy(4), E_FAIL},
        {"timed task 2", manager.SetTimedTaskPolicy(2), S_OK},
        {"timed task 0", manager.SetTimedTaskPolicy(0), S_OK},
        {"drag and drop 0x100", manager.SetDragAndDropPolicy(0x100), E_FAIL},
        {"drag and drop 0x101", manager.SetDragAndDropPolicy(0x101), S_OK},
        {"plural 2", manager.SetPluralSelection(2), E_FAIL},
        {"plural 1", manager.SetPluralSelection(1), S_OK},
        {"hidden files -1", manager.SetHiddenFilePolicy(-1), E_FAIL},
        {"no network devices", manager.SetICFActionOfNetDevHub(2), E_FAIL},
        {"null bag", manager.SetUIProperty(nullptr), E_FAIL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(manager.GetUIDateTimePolicy(), 308);
    EXPECT_EQ(manager.GetPluralSelection(), 1);
    EXPECT_EQ(manager.GetICFActionOfNetDevHub(), 1);
    PKRUIProperty bag;
    bag.SetInt(1, 9);
    ASSERT_EQ(manager.SetUIProperty(&bag), S_OK);
    bag.SetInt(1, 10);
    EXPECT_EQ(manager.GetUIProperty()->GetInt(1), 9); // the manager keeps its own copy
    EXPECT_TRUE(manager.SetDatabaseForUrl(0x40F00001, u"file:///C:/a.mpg"));
    EXPECT_FALSE(manager.SetDatabaseForUrl(0x40000010, u"file:///C:/a.mpg")); // the first stays
    // A second manager in the process finds the instance mutex taken.
    PKRContentsManager second;
    EXPECT_FALSE(manager.IsOtherInstanceRunning());
    EXPECT_TRUE(second.IsOtherInstanceRunning());
}

TEST_F(PKRContentsManagerTest, TheTreeHoldsTheRootsOfTheSourcesOn) {
    PKRContentsManager manager;
    EXPECT_EQ(manager.GetSourceDatabase(), 0x40F00003u);
    ASSERT_EQ(manager.DisableDataBases(0x40100080), S_OK);
    EXPECT_EQ(manager.GetSourceDatabase(), 0x40F00003u);
    ASSERT_TRUE(manager.Start());
    EXPECT_TRUE(manager.Start());
    EXPECT_FALSE(manager.GetChildren(nullptr, u"", false));
    std::list<std::u16string> none{u"x"};
    EXPECT_FALSE(manager.GetChildren(&none, u"", false)); // no tree yet
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(manager.BuildTree());
    // The camera root has a node (no source serves it yet); the explorer's root is a folder.
    EXPECT_EQ(Children(manager, u""), (std::list<std::u16string>{u"dcf:///", u"expl:///"}));
    EXPECT_TRUE(manager.Exists(u"dcf:///"));
    EXPECT_EQ(manager.GetNodeState(u""), 2u);
    EXPECT_EQ(manager.FindNode(u"file:///C:/"), nullptr); // not read yet

    PKRContentsManager video;
    video.SetContentsType(4);
    video.Start();
    video.BuildTree();
    EXPECT_EQ(Children(video, u""), std::list<std::u16string>{u"expl:///"});
}

TEST_F(PKRContentsManagerTest, AChangeWaitsWhileAnotherFolderIsRead) {
    ScriptedSource* source = nullptr;
    PKRContentsManager manager(ScriptedMakers(source));
    ManagerObserver observer;
    manager.AddObserver(&observer);
    manager.Start();
    manager.BuildTree();
    ASSERT_NE(source, nullptr);
    const std::u16string a = u"file:///C:/A/", b = u"file:///C:/B/";
    source->Notify(PKRNotification(PKRNotifyListingStarted, a, 0));
    source->Notify(PKRNotification(PKRNotifyReadAgain, b, 100));
    EXPECT_EQ(observer.Lines(), std::vector<std::string>{"4 file:///C:/A/"}); // B waits
    // The end of A's reading releases B's change in the same call, which makes B busy.
    source->Notify(PKRNotification(PKRNotifyListingEnded, a, 0));
    EXPECT_EQ(observer.Lines(),
              (std::vector<std::string>{"4 file:///C:/A/", "7 file:///C:/A/", "3 file:///C:/B/"}));
    // While B is busy a change of A waits for B's end.
    source->Notify(PKRNotification(PKRNotifyReadAgain, a, 100));
    EXPECT_EQ(observer.Received().size(), 3u);
    source->Notify(PKRNotification(PKRNotifyRequestEnded, b, 0));
    EXPECT_EQ(observer.Lines().back(), "3 file:///C:/A/");
    manager.RemoveObserver(&observer);
}

TEST_F(PKRContentsManagerTest, WhatReachesTheWindows) {
    ScriptedSource* source = nullptr;
    PKRContentsManager manager(ScriptedMakers(source));
    ManagerObserver observer;
    manager.AddObserver(&observer);
    manager.SetContentsType(4);
    manager.Start();
    manager.BuildTree();
    const std::u16string root = u"expl:///";
    ASSERT_TRUE(manager.SetNodeState(root.c_str(), 2));
    // 6/102: the node is to be read again; the windows hear nothing.
    source->Notify(PKRNotification(PKRNotifyRequestEnded, root, 102));
    EXPECT_EQ(manager.GetNodeState(root.c_str()), 0u);
    EXPECT_TRUE(observer.Received().empty());
    source->Notify(PKRNotification(PKRNotifyRequestEnded, root, 5));
    EXPECT_EQ(manager.GetNodeState(root.c_str()), 2u);
    // A camera report in a video-only picker is dropped; so are copy reports and 400 for another folder.
    source->Notify(PKRNotification(PKRNotifyItemsChanged, u"dcf:///", {u"dcf:///E:/"}, 0));
    source->Notify(PKRNotification(PKRNotifyCopyProgress, u"file:///C:/a.mpg", 50));
    source->Notify(PKRNotification(PKRNotifyReadAgain, u"file:///C:/Other/", 400));
    EXPECT_EQ(observer.Lines(), std::vector<std::string>{"6 expl:///"});
    EXPECT_EQ(manager.FindNode(u"dcf:///"), nullptr);
    // Items delivered become nodes below their folder.
    source->Notify(PKRNotification(PKRNotifyItemsChanged, root, {u"file:///C:/", u"file:///D:/"}, 0));
    EXPECT_EQ(manager.GetNodeState(root.c_str()), 1u);
    EXPECT_EQ(Children(manager, root.c_str()), (std::list<std::u16string>{u"file:///C:/", u"file:///D:/"}));
    source->Notify(PKRNotification(PKRNotifyItemsRemoved, root, {u"file:///D:/"}, 0));
    EXPECT_EQ(manager.FindNode(u"file:///D:/"), nullptr);
    manager.RemoveObserver(&observer);
}

TEST_F(PKRContentsManagerTest, ACameraReportMakesTheCameraRootInAPicturePicker) {
    ScriptedSource* source = nullptr;
    PKRContentsManager manager(ScriptedMakers(source));
    manager.SetContentsType(1);
    manager.Start();
    manager.BuildTree();
    source->Notify(PKRNotification(PKRNotifyItemsChanged, u"dcf:///", {u"dcf:///E:/"}, 0));
    EXPECT_NE(manager.FindNode(u"dcf:///"), nullptr);
}

struct CopyLog {
    static void Report(void* context, unsigned long code, unsigned long value) {
        auto* log = static_cast<CopyLog*>(context);
        std::lock_guard<std::mutex> guard(log->lock);
        log->reports.emplace_back(code, value);
    }
    std::mutex lock;
    std::vector<std::pair<unsigned long, unsigned long>> reports;
};

TEST_F(PKRContentsManagerTest, CopyReportsGoToTheCopyOfTheirUrl) {
    ScriptedSource* source = nullptr;
    PKRContentsManager manager(ScriptedMakers(source));
    manager.Start();
    const std::u16string a = u"file:///C:/a.mpg", b = u"file:///C:/b.mpg";
    CopyLog first, second;
    manager.SetDatabaseForUrl(0x40F00001, a.c_str());
    ASSERT_EQ(manager.CopyContents(u"C:\\out\\a.mpg", a.c_str(), 0x40000000, &CopyLog::Report, &first), S_OK);
    ASSERT_EQ(manager.CopyContents(u"C:\\out\\b.mpg", b.c_str(), 0x40000000, &CopyLog::Report, &second),
              S_OK);
    ASSERT_EQ(source->copies.size(), 2u);
    EXPECT_EQ(source->copies[0].second, 0x40F00001);                         // the id stored for the URL
    EXPECT_EQ(static_cast<uint32_t>(source->copies[1].second), 0x40000000u); // none stored: unchanged
    source->Notify(PKRNotification(PKRNotifyCopyStarted, a, 0));
    source->Notify(PKRNotification(PKRNotifyCopyProgress, b, 30));
    source->Notify(PKRNotification(PKRNotifyCopyFinished, a, 0));
    source->Notify(PKRNotification(PKRNotifyCopyProgress, a, 99)); // after its end: nobody's
    source->Notify(PKRNotification(PKRNotifyCopyFailed, b, 8));
    using Reports = std::vector<std::pair<unsigned long, unsigned long>>;
    EXPECT_EQ(first.reports, (Reports{{100, 0}, {103, 0}}));
    EXPECT_EQ(second.reports, (Reports{{101, 30}, {102, 8}}));

    // A refused copy ends with 102 to its client; one whose source goes away ends with 102 too.
    CopyLog refused, pending;
    source->refuseCopies = true;
    EXPECT_EQ(manager.CopyContents(u"C:\\out\\c.mpg", a.c_str(), 0, &CopyLog::Report, &refused), E_FAIL);
    EXPECT_EQ(refused.reports, (Reports{{102, 0}}));
    EXPECT_EQ(manager.CopyContents(u"C:\\out\\c.mpg", u"qs://server/a", 0, &CopyLog::Report, &refused),
              E_FAIL);
    source->refuseCopies = false;
    {
        PKRContentsManager gone(ScriptedMakers(source));
        gone.Start();
        ASSERT_EQ(gone.CopyContents(u"C:\\out\\d.mpg", a.c_str(), 0, &CopyLog::Report, &pending), S_OK);
    }
    EXPECT_EQ(pending.reports, (Reports{{102, PKRCopySourceGone}}));
}

TEST_F(PKRContentsManagerTest, TreePaths) {
    std::filesystem::create_directories(cRoot + "/a/b");
    PKRContentsManager manager;
    ASSERT_EQ(manager.SetUITreePath(u"file:///C:/a/b/"), S_OK);
    std::u16string path;
    ASSERT_TRUE(manager.GetLastTreePath(&path));
    EXPECT_EQ(path, u"expl:///sn:Computer/C:/a/b/") << "a file URL is kept as the explorer's URL";
    // The folder goes: its nearest existing ancestor is given and kept.
    std::filesystem::remove_all(cRoot + "/a/b");
    ASSERT_TRUE(manager.GetLastTreePath(&path));
    EXPECT_EQ(path, u"expl:///sn:Computer/C:/a/");
    // A file that is not there climbs to its folder.
    ASSERT_EQ(manager.SetUITreePath(u"file:///C:/a/b.jpg"), S_OK);
    ASSERT_TRUE(manager.GetLastTreePath(&path));
    EXPECT_EQ(path, u"expl:///sn:Computer/C:/a/");
    // Sources that are off, or kinds without a source, give none.
    EXPECT_EQ(manager.SetUITreePath(u"vob:///D:/"), E_FAIL);
    EXPECT_EQ(manager.SetUITreePath(u"nlcdbl:///x"), E_FAIL);
    EXPECT_EQ(manager.SetUITreePath(u"hb:///x/"), E_FAIL);
    std::u16string untouched = u"kept";
    ASSERT_TRUE(manager.GetLastTreePath(&untouched));
    EXPECT_EQ(untouched, u"kept");
    std::u16string url;
    EXPECT_TRUE(manager.PathToExplorerUrl(&url, u"C:\\a"));
    EXPECT_EQ(url, u"expl:///sn:Computer/C:/a/");
}

TEST_F(PKRContentsManagerTest, FoldersOnDiskAreReadIntoTheTreeAndFollowTheirChanges) {
    std::filesystem::create_directories(cRoot + "/Trips");
    std::filesystem::create_directories(cRoot + "/Hidden");
    std::ofstream(cRoot + "/one.jpg") << "jpeg";
    std::ofstream(dRoot + "/card.jpg") << "jpeg";
    PKRContentsManager manager;
    ManagerObserver observer;
    manager.AddObserver(&observer);
    ASSERT_TRUE(manager.Start());
    ASSERT_EQ(manager.SetInvisiblePath({u"C:\\Hidden"}), S_OK); // the client's invisible folders
    ASSERT_TRUE(manager.BuildTree());
    // The explorer's root holds the user's places (the home folder, "/") and the computer, whose
    // drives no place stands for; the computer holds the drives.
    Children(manager, u"expl:///");
    ASSERT_TRUE(observer.WaitForEnd(u"expl:///"));
    const std::list<std::u16string> roots = Children(manager, u"expl:///");
    EXPECT_EQ(std::count(roots.begin(), roots.end(), u"expl:///sn:Computer/"), 1);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), u"expl:///sn:FileSystem/"), 1);
    EXPECT_EQ(std::count(roots.begin(), roots.end(), u"expl:///sn:Network/"), 0);
    EXPECT_TRUE(manager.IsSourceState2(u"expl:///"));
    Children(manager, u"expl:///sn:Computer/");
    ASSERT_TRUE(observer.WaitForEnd(u"expl:///sn:Computer/"));
    EXPECT_EQ(Children(manager, u"expl:///sn:Computer/"),
              (std::list<std::u16string>{u"expl:///sn:Computer/C:/", u"expl:///sn:Computer/D:/",
                                         u"expl:///sn:Computer/E:/"}));

    ASSERT_TRUE(manager.SetCurrentUrl(u"expl:///sn:Computer/C:/", false)); // reads and watches C:
    ASSERT_TRUE(observer.WaitForEnd(u"expl:///sn:Computer/C:/"));
    EXPECT_EQ(
        Children(manager, u"expl:///sn:Computer/C:/"),
        (std::list<std::u16string>{u"expl:///sn:Computer/C:/Trips/", u"expl:///sn:Computer/C:/one.jpg"}));
    PKRTreeNode* trips = manager.FindNode(u"expl:///sn:Computer/C:/Trips/");
    ASSERT_NE(trips, nullptr);

    // A new file: the watcher's change makes the folder to be read again; the reading keeps the
    // nodes found again and adds the new one.
    std::ofstream(cRoot + "/two.jpg") << "jpeg";
    ASSERT_TRUE(observer.WaitFor([](const PKRNotification& n) {
        return n.code == PKRNotifyReadAgain && n.url == u"expl:///sn:Computer/C:/";
    }));
    EXPECT_EQ(manager.GetNodeState(u"expl:///sn:Computer/C:/"), 0u);
    Children(manager, u"expl:///sn:Computer/C:/");
    ASSERT_TRUE(observer.WaitForEnd(u"expl:///sn:Computer/C:/", 2));
    EXPECT_EQ(Children(manager, u"expl:///sn:Computer/C:/"),
              (std::list<std::u16string>{u"expl:///sn:Computer/C:/Trips/", u"expl:///sn:Computer/C:/one.jpg",
                                         u"expl:///sn:Computer/C:/two.jpg"}));
    EXPECT_EQ(manager.FindNode(u"expl:///sn:Computer/C:/Trips/"), trips);

    std::u16string size;
    EXPECT_TRUE(manager.GetProperty(&size, PKRPropertyId::SizeText, u"expl:///sn:Computer/C:/two.jpg"));
    EXPECT_EQ(size, u"4");
    manager.RemoveObserver(&observer);
}

TEST_F(PKRContentsManagerTest, ACameraCardIsReadIntoTheTree) {
    std::filesystem::create_directories(dRoot + "/DCIM/100CANON");
    std::ofstream(dRoot + "/DCIM/100CANON/IMG_0001.JPG") << "jpeg";
    std::ofstream(dRoot + "/DCIM/100CANON/NOTES.TXT") << "notes";
    PKRContentsManager manager;
    ManagerObserver observer;
    manager.AddObserver(&observer);
    ASSERT_EQ(manager.SetContentsType(1), S_OK);
    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(manager.BuildTree());
    // The first listing starts the card scan; the card it finds is announced and read into the tree.
    Children(manager, u"dcf:///");
    ASSERT_TRUE(observer.WaitFor([](const PKRNotification& n) {
        return n.code == PKRNotifyItemsChanged && n.url == u"dcf:///" &&
               n.urls == std::list<std::u16string>{u"dcf:///D:/DCIM/"};
    }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::list<std::u16string> cards;
    while ((cards = Children(manager, u"dcf:///")).empty() && std::chrono::steady_clock::now() < end) {
        observer.WaitFor([](const PKRNotification& n) { return n.code == PKRNotifyListingEnded; });
    }
    EXPECT_EQ(cards, (std::list<std::u16string>{u"dcf:///D:/DCIM/"}));
    EXPECT_EQ(Children(manager, u"dcf:///D:/DCIM/"),
              (std::list<std::u16string>{u"dcf:///D:/DCIM/100CANON/IMG_0001.JPG"}));
    manager.RemoveObserver(&observer);
}

} // namespace
} // namespace Velmora
