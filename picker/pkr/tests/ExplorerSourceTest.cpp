// The file-system source over the test drives: listings in batches, file properties, copies and the
// item handle.
#include "PkrDrives.h"
#include "RecordingSource.h"

#include "databases/PKRMediaInfo.h"
#include "sources/PKRExplorerSource.h"
#include "sources/PKRVolumeDate.h"

#include "TestSupport/ShellLinkBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

using ExplorerSourceTest = PkrDrivesTest;

struct Recorder : PKRSourceObserver {
    void OnSourceNotify(PKRContentsSource*, PKRNotification notification) override {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(std::move(notification));
        arrived.notify_all();
    }
    bool WaitForCode(int32_t code) {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(15), [&] {
            return std::any_of(received.begin(), received.end(),
                               [&](const PKRNotification& n) { return n.code == code; });
        });
    }
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<PKRNotification> received;
};

TEST_F(ExplorerSourceTest, ListsFilesInBatchesWithTheirProperties) {
    for (int i = 1; i <= 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.jpg", i);
        std::ofstream(dRoot + "/" + name) << "picture" << i;
    }
    std::ofstream(dRoot + "/.hidden.jpg") << "hidden";
    PKRExplorerSource source(7);
    Recorder recorder;
    source.AddObserver(&recorder);
    source.StartWorkers();
    ASSERT_TRUE(source.Exists(u"file:///D:/"));
    ASSERT_EQ(source.GetChildren(nullptr, u"file:///D:/"), 0);
    ASSERT_TRUE(recorder.WaitForCode(7));
    source.RemoveObserver(&recorder);

    std::vector<std::pair<int32_t, size_t>> shape;
    std::set<std::u16string> files;
    for (const PKRNotification& n : recorder.received) {
        EXPECT_EQ(n.url, u"file:///D:/");
        shape.emplace_back(n.code == 5 ? n.param : n.code, n.urls.size());
        if (n.param == 602) {
            files.insert(n.urls.begin(), n.urls.end());
        }
    }
    const std::vector<std::pair<int32_t, size_t>> expected = {{4, 0},    {601, 0},  {602, 50},
                                                              {602, 50}, {602, 20}, {7, 0}};
    EXPECT_EQ(shape, expected); // the sub-folder batch comes before the files here: it is done first
    EXPECT_EQ(files.size(), 120u);
    EXPECT_EQ(files.count(u"file:///D:/.hidden.jpg"), 0u);

    const struct {
        int32_t id;
        const char16_t* text;
    } properties[] = {
        {-2, u"400"},
        {-3, u"f001.jpg"},
        {500, u"D:\\f001.jpg"},
        {400, u"8"},
        {static_cast<int32_t>(0x8F0003EDu), u"8"},
    };
    for (const auto& p : properties) {
        std::u16string text;
        EXPECT_EQ(source.GetPropertyText(&text, p.id, u"file:///D:/f001.jpg"), 0) << p.id;
        EXPECT_EQ(text, p.text) << p.id;
    }
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/f001.jpg"), 0);
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 8);
}

TEST_F(ExplorerSourceTest, ASizeOfAllOnesInItsLowWordIsZero) {
    { std::ofstream(dRoot + "/huge.bin") << ""; }
    ASSERT_EQ(::truncate((dRoot + "/huge.bin").c_str(), 0xFFFFFFFFll), 0); // sparse
    PKRExplorerSource source(7);
    std::u16string text;
    for (int32_t id : {400, static_cast<int32_t>(0x8F0003EDu)}) {
        ASSERT_EQ(source.GetPropertyText(&text, id, u"file:///D:/huge.bin"), 0);
        EXPECT_EQ(text, u"0");
    }
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/huge.bin"), 0);
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 0);
}

TEST_F(ExplorerSourceTest, CopyOntoAnExistingFileKeepsIt) {
    std::ofstream(dRoot + "/a.jpg") << "new";
    std::ofstream(cRoot + "/a.jpg") << "kept";
    PKRExplorerSource source(7);
    Recorder recorder;
    source.AddObserver(&recorder);
    EXPECT_NE(source.Copy(u"C:\\a.jpg", u"file:///D:/a.jpg", 0), 0);
    source.RemoveObserver(&recorder);
    std::vector<std::pair<int32_t, int32_t>> codes;
    for (const PKRNotification& n : recorder.received) {
        codes.emplace_back(n.code, n.param);
    }
    EXPECT_EQ(codes, (std::vector<std::pair<int32_t, int32_t>>{{100, 0}, {101, -1}, {102, 8}}));
    std::ifstream kept(cRoot + "/a.jpg");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "kept");

    EXPECT_EQ(source.Copy(u"C:\\b.jpg", u"file:///D:/a.jpg", 0), 0);
    EXPECT_TRUE(std::filesystem::exists(cRoot + "/b.jpg"));
}

TEST_F(ExplorerSourceTest, TheItemHandleIsANumberCheckedOnUse) {
    std::filesystem::create_directory(dRoot + "/trip");
    PKRExplorerSource source(7);
    std::u16string handle;
    ASSERT_EQ(source.GetPropertyText(&handle, PKRItemHandleProperty, u"file:///D:/trip/"), 0);
    const PKRShellFolderItem* item = source.FindItemByHandle(std::stoi(Os::Utf16ToUtf8(handle)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPath(), u"D:\\trip");
    EXPECT_EQ(source.FindItemByHandle(0), nullptr);
    EXPECT_EQ(source.FindItemByHandle(std::stoi(Os::Utf16ToUtf8(handle)) + 1000), nullptr);
}

TEST_F(ExplorerSourceTest, FileTimesAreLocalAndTheNoTimeInstantIsLeftOut) {
    std::ofstream(dRoot + "/trip.mpg") << "movie";
    std::filesystem::create_directory(dRoot + "/trip");
    // Modified 2024-05-01 10:30 UTC; accessed 1979-12-31 15:00 UTC, the instant that stands for none.
    const timespec stamps[2] = {{315500400, 0}, {1714559400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dRoot + "/trip.mpg").c_str(), stamps, 0), 0);
    PKRExplorerSource source(7);
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///D:/trip.mpg"), 0);
    const uint64_t modified = PKRFileTimeToLocal(1714559400ull * 10000000 + 116444736000000000ull);
    const Os::FileTime* time = set.GetFileTime(PKRPropertyId::ModificationTime);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(static_cast<uint64_t>(time->dwHighDateTime) << 32 | time->dwLowDateTime, modified);
    const std::u16string text = PKRFileTimeText(modified);
    ASSERT_FALSE(text.empty());
    std::vector<std::u16string> texts;
    for (int32_t id : {PKRPropertyId::ModificationText, PKRPropertyId::DateTimeText}) {
        set.GetValueAsStrings(&texts, id);
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_EQ(texts[0], text) << id;
    }
    EXPECT_FALSE(set.Exists(PKRPropertyId::AccessTime));
    EXPECT_FALSE(set.Exists(PKRPropertyId::AccessText));
    set.GetValueAsStrings(&texts, PKRPropertyId::TypeText);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"MPG File"});

    PKRPropertySet folder;
    ASSERT_EQ(source.GetProperties(&folder, u"file:///D:/trip/"), 0);
    folder.GetValueAsStrings(&texts, PKRPropertyId::TypeText);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"File folder"});
    EXPECT_TRUE(folder.Exists(PKRPropertyId::ModificationTime));
    EXPECT_FALSE(folder.Exists(PKRPropertyId::SizeBytes));
}

TEST_F(ExplorerSourceTest, HiddenEntriesAreListedOnlyUnderTheShowHiddenPolicy) {
    std::ofstream(dRoot + "/.hidden.jpg") << "hidden";
    std::filesystem::create_directory(dRoot + "/.cache");
    for (int policy : {0, 1}) {
        PKRSetHiddenFilePolicy(policy);
        PKRExplorerSource source(7);
        Recorder recorder;
        source.AddObserver(&recorder);
        source.StartWorkers();
        ASSERT_EQ(source.GetChildren(nullptr, u"file:///D:/"), 0);
        ASSERT_TRUE(recorder.WaitForCode(7));
        source.RemoveObserver(&recorder);
        std::set<std::u16string> listed;
        for (const PKRNotification& n : recorder.received) {
            listed.insert(n.urls.begin(), n.urls.end());
        }
        const std::set<std::u16string> hidden{u"file:///D:/.cache/", u"file:///D:/.hidden.jpg"};
        EXPECT_EQ(listed, policy == 1 ? hidden : std::set<std::u16string>{}) << policy;
    }
    PKRSetHiddenFilePolicy(0);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t count) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}

TEST_F(ExplorerSourceTest, AShortcutToAFolderIsListedAsThatFolder) {
    std::filesystem::create_directories(cRoot + "/Trips/2024");
    const std::vector<uint8_t> link = TestSupport::FolderShortcut("C:\\Trips\\2024", u".\\Trips\\2024");
    WriteBytes(cRoot + "/Holiday.lnk", link, link.size());
    WriteBytes(cRoot + "/Damaged.lnk", link, link.size() - 7); // cut short
    WriteBytes(dRoot + "/Holiday.lnk", link, link.size());     // not on a fixed drive
    PKRExplorerSource source(7);
    Recorder recorder;
    source.AddObserver(&recorder);
    source.StartWorkers();
    for (const char16_t* folder : {u"file:///C:/", u"file:///D:/"}) {
        ASSERT_EQ(source.GetChildren(nullptr, folder), 0);
    }
    ASSERT_TRUE(recorder.WaitForCode(7));
    {
        std::unique_lock<std::mutex> guard(recorder.lock);
        ASSERT_TRUE(recorder.arrived.wait_for(guard, std::chrono::seconds(15), [&] {
            return std::count_if(recorder.received.begin(), recorder.received.end(),
                                 [](const PKRNotification& n) { return n.code == 7; }) == 2;
        }));
    }
    source.RemoveObserver(&recorder);
    std::map<std::u16string, std::set<std::u16string>> folders;
    for (const PKRNotification& n : recorder.received) {
        if (n.code == 5 && n.param == 601) {
            folders[n.url].insert(n.urls.begin(), n.urls.end());
        }
    }
    EXPECT_EQ(folders[u"file:///C:/"],
              (std::set<std::u16string>{u"file:///C:/Holiday.lnk/", u"file:///C:/Trips/"}));
    EXPECT_TRUE(folders[u"file:///D:/"].empty());
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"file:///C:/Holiday.lnk/"), 0);
    std::vector<std::u16string> texts;
    set.GetValueAsStrings(&texts, PKRPropertyId::Location);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"C:\\Trips\\2024"});
}

TEST_F(ExplorerSourceTest, FolderAccessNeedsAFolderTheShellCanRead) {
    std::filesystem::create_directories(dRoot + "/trip/day1");
    PKRExplorerSource source(7);
    EXPECT_TRUE(source.HasFolderAccess(nullptr, u"file:///D:/trip/"));
    EXPECT_TRUE(source.HasFolderAccess(nullptr, u"file:///C:/"));
    std::filesystem::remove_all(dRoot + "/trip");
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///D:/trip/")) << "gone since it became known";
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///E:/")) << "a drive without a medium";
    EXPECT_FALSE(source.HasFolderAccess(nullptr, u"file:///D:/none/"));
}

} // namespace
} // namespace Velmora
