// The camera-card source over cards on the test's removable drive D:.
#include "PkrDrives.h"
#include "RecordingSource.h"

#include "os/Text.h"
#include "sources/PKRCameraSource.h"
#include "sources/PKRDrivePoller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace Velmora {
namespace {

TEST(PKRDcfNameTest, FolderAndFileRules) {
    struct Case {
        const char16_t* name;
        bool folder;
        bool file;
    };
    const Case cases[] = {
        {u"100MOVIE", true, false},       {u"099MOVIE", false, false},     {u"100MOVI", false, false},
        {u"1X0MOVIE", false, false},      {u"999_A_B_", true, false},      {u"MISC", false, false},
        {u"PICT0001.JPG", false, true},   {u"PICT0000.JPG", false, false}, {u"PICT12X4.JPG", false, false},
        {u"PICT0001.JPEG", false, false}, {u"PI-T0001.JPG", false, false}, {u"IMG_9999.MOV", false, true},
        {u"NOTES.TXT", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PKRIsDcfFolderName(c.name), c.folder) << Os::Utf16ToUtf8(c.name);
        EXPECT_EQ(PKRIsDcfFileName(c.name), c.file) << Os::Utf16ToUtf8(c.name);
    }
}

class CameraSourceTest : public PkrDrivesTest {
protected:
    void MakeFile(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "picture";
    }
    // Lists the root until `match` holds of the card roots (each listing waits for the running scan
    // for up to 100 ms, or starts the next).
    static bool ListUntil(PKRCameraSource& source,
                          const std::function<bool(const std::list<std::u16string>&)>& match) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::list<std::u16string> roots;
        do {
            roots.clear();
            source.GetChildren(&roots, u"dcf:///");
            if (match(roots)) {
                return true;
            }
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
};

TEST_F(CameraSourceTest, DcfFoldersAndFilesAreAllThatIsListed) {
    const std::string dcim = dRoot + "/DCIM";
    for (const char* folder : {"100MOVIE", "099MOVIE", "100MOVI", "1X0MOVIE", "MISC"}) {
        std::filesystem::create_directories(dcim + "/" + folder);
    }
    for (const char* file : {"PICT0001.JPG", "PICT0000.JPG", "PICT12X4.JPG", "PICT0001.JPEG", "PI-T0001.JPG",
                             "NOTES.TXT", ".ICT0002.JPG"}) {
        MakeFile(dcim + "/100MOVIE/" + file);
    }
    std::filesystem::create_directories(dcim + "/100MOVIE/101ABCDE");
    std::filesystem::create_directories(dcim + "/100MOVIE/MISC");

    PKRCameraSource source(1);
    std::list<std::u16string> urls;
    ASSERT_EQ(source.GetChildren(&urls, u"dcf:///D:/DCIM/"), 0);
    EXPECT_EQ(urls, (std::list<std::u16string>{u"dcf:///D:/DCIM/100MOVIE/"}));
    urls.clear();
    ASSERT_EQ(source.GetChildren(&urls, u"dcf:///D:/DCIM/100MOVIE/"), 0);
    EXPECT_EQ(urls, (std::list<std::u16string>{u"dcf:///D:/DCIM/100MOVIE/101ABCDE/",
                                               u"dcf:///D:/DCIM/100MOVIE/PICT0001.JPG"}));

    // A card's folders show the drive's name; files their own.
    PKRPropertySet set;
    ASSERT_EQ(source.GetProperties(&set, u"dcf:///D:/DCIM/100MOVIE/"), 0);
    EXPECT_EQ(std::u16string(set.GetValueAsText(PKRPropertyId::Title)), PKRGetDriveDisplayName(u"D:\\"));
    EXPECT_EQ(std::u16string(set.GetValueAsText(PKRPropertyId::Location)), u"D:\\DCIM\\100MOVIE");
    std::u16string text;
    ASSERT_EQ(source.GetPropertyText(&text, PKRPropertyId::Title, u"dcf:///D:/DCIM/100MOVIE/PICT0001.JPG"),
              0);
    EXPECT_EQ(text, u"PICT0001.JPG");
}

// A card with links to a file beside it, to a file off the card and to /etc/shadow: the first is
// read and copied as its target; the two others are listed as broken (no path, no size), and copying
// them fails without making anything. A copy keeps its source's permissions, never wider than 0644.
TEST_F(CameraSourceTest, ALinkOffTheCardIsListedBrokenAndNeverCopied) {
    const std::string folder = dRoot + "/DCIM/100MOVIE";
    MakeFile(folder + "/PICT0001.JPG");
    MakeFile(cRoot + "/outside.jpg");
    std::filesystem::create_symlink("PICT0001.JPG", folder + "/PICT0002.JPG");
    std::filesystem::create_symlink(cRoot + "/outside.jpg", folder + "/PICT0003.JPG");
    std::filesystem::create_symlink("/etc/shadow", folder + "/PICT0004.JPG");
    std::filesystem::create_directories(cRoot + "/away");
    MakeFile(cRoot + "/away/PICT0009.JPG");
    std::filesystem::create_symlink(cRoot + "/away", folder + "/101AWAY_");
    ASSERT_EQ(::chmod((folder + "/PICT0001.JPG").c_str(), 0600), 0);

    PKRCameraSource source(1);
    std::list<std::u16string> urls;
    ASSERT_EQ(source.GetChildren(&urls, u"dcf:///D:/DCIM/100MOVIE/"), 0);
    EXPECT_EQ(urls, (std::list<std::u16string>{
                        u"dcf:///D:/DCIM/100MOVIE/PICT0001.JPG", u"dcf:///D:/DCIM/100MOVIE/PICT0002.JPG",
                        u"dcf:///D:/DCIM/100MOVIE/PICT0003.JPG", u"dcf:///D:/DCIM/100MOVIE/PICT0004.JPG"}))
        << "the link to a folder off the card is no folder of it";
    urls.clear();
    ASSERT_EQ(source.GetChildren(&urls, u"dcf:///D:/DCIM/100MOVIE/101AWAY_/"), 0);
    EXPECT_TRUE(urls.empty()) << "nothing is listed through a link off the card";

    const struct {
        const char16_t* name;
        bool readable;
    } cases[] = {{u"PICT0001.JPG", true}, {u"PICT0002.JPG", true}, {u"PICT0003.JPG", false},
                 {u"PICT0004.JPG", false}};
    int copyNumber = 0;
    for (const auto& c : cases) {
        const std::u16string url = std::u16string(u"dcf:///D:/DCIM/100MOVIE/") + c.name;
        const std::string name = Os::Utf16ToUtf8(c.name);
        PKRPropertySet set;
        ASSERT_EQ(source.GetProperties(&set, url.c_str()), 0) << name;
        EXPECT_EQ(set.Exists(PKRPropertyId::Location), c.readable) << name;
        EXPECT_EQ(set.Exists(PKRPropertyId::SizeBytes), c.readable) << name;
        ASSERT_TRUE(set.Exists(PKRPropertyId::Title)) << name << ": listed by its name";
        EXPECT_EQ(std::u16string(set.GetValueAsText(PKRPropertyId::Title)), c.name);
        const std::u16string copy = u"C:\\copy" + Os::Utf8ToUtf16(std::to_string(++copyNumber)) + u".jpg";
        const std::string copied = cRoot + "/copy" + std::to_string(copyNumber) + ".jpg";
        EXPECT_EQ(source.Copy(copy.c_str(), url.c_str(), 0) == 0, c.readable) << name;
        ASSERT_EQ(std::filesystem::exists(copied), c.readable) << name;
        if (c.readable) {
            std::ifstream in(copied);
            std::string content;
            in >> content;
            EXPECT_EQ(content, "picture") << name;
            struct stat status {};
            ASSERT_EQ(::stat(copied.c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0600u) << name << ": never wider than its source";
        }
    }

    // A source wider than 0644 is copied as 0644 at most.
    ASSERT_EQ(::chmod((folder + "/PICT0001.JPG").c_str(), 0777), 0);
    PKRCameraSource again(1);
    ASSERT_EQ(again.Copy(u"C:\\wide.jpg", u"dcf:///D:/DCIM/100MOVIE/PICT0001.JPG", 0), 0);
    struct stat status {};
    ASSERT_EQ(::stat((cRoot + "/wide.jpg").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0133, 0u) << "no execute bits, no group or other write";
}

TEST_F(CameraSourceTest, ACardPutInAndTakenOutIsAnnounced) {
    PKRCameraSource source(1);
    SourceLog log;
    source.AddObserver(&log);
    ASSERT_TRUE(source.Start());
    MakeFile(dRoot + "/DCIM/100CANON/IMG_0001.JPG");
    auto has = [](const PKRNotification& n, int code) {
        return n.code == code && n.url == u"dcf:///" &&
               n.urls == std::list<std::u16string>{u"dcf:///D:/DCIM/"};
    };
    EXPECT_TRUE(log.WaitFor([&](const PKRNotification& n) { return has(n, PKRNotifyItemsChanged); }))
        << log.Describe();
    ASSERT_TRUE(ListUntil(source, [](const std::list<std::u16string>& roots) {
        return roots == std::list<std::u16string>{u"dcf:///D:/DCIM/"};
    }));
    std::filesystem::remove_all(dRoot + "/DCIM");
    EXPECT_TRUE(log.WaitFor([&](const PKRNotification& n) { return has(n, PKRNotifyItemsRemoved); }))
        << log.Describe();
    EXPECT_TRUE(ListUntil(source, [](const std::list<std::u16string>& roots) { return roots.empty(); }));
    source.Stop();
    source.RemoveObserver(&log);
}

TEST_F(CameraSourceTest, ACardWithoutAJpegIsListedButNeverAnnounced) {
    MakeFile(dRoot + "/DCIM/100CANON/MVI_0001.MOV");
    PKRCameraSource source(1);
    SourceLog log;
    source.AddObserver(&log);
    EXPECT_TRUE(ListUntil(source, [](const std::list<std::u16string>& roots) {
        return roots == std::list<std::u16string>{u"dcf:///D:/DCIM/"};
    }));
    for (const PKRNotification& n : log.Received()) {
        EXPECT_NE(n.code, PKRNotifyItemsChanged) << log.Describe();
    }
    source.RemoveObserver(&log);
}

TEST_F(CameraSourceTest, TwoQuickListingsStartOneScan) {
    // The hook's state outlives the source: the source's end waits for its last scan, which may be in
    // the hook then.
    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    PKRCameraSource source(1);
    source.SetScanDriveHook([&](char16_t letter) {
        if (letter != u'Z') {
            return;
        }
        std::unique_lock<std::mutex> guard(lock);
        holding = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
    });
    std::list<std::u16string> roots;
    source.ListCardRoots(&roots, u"dcf:///");
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(15), [&] { return holding; }));
    }
    source.ListCardRoots(&roots, u"dcf:///"); // waits 100 ms for the running scan, then leaves it
    EXPECT_EQ(source.ScansStarted(), 1);
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
    }
    changed.notify_all();
    // Once that scan has ended, the next listing starts another.
    EXPECT_TRUE(
        ListUntil(source, [&](const std::list<std::u16string>&) { return source.ScansStarted() == 2; }));
}

TEST_F(CameraSourceTest, DestructionWaitsForTheScanToStopByItself) {
    MakeFile(dRoot + "/DCIM/100CANON/IMG_0001.JPG");
    auto source = std::make_unique<PKRCameraSource>(1);
    PKRCameraSource* camera = source.get();
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char16_t> visited;
    bool stopSeen = false;
    // The scan holds at its first drive until the destructor asks it to stop.
    source->SetScanDriveHook([&](char16_t letter) {
        std::unique_lock<std::mutex> guard(lock);
        visited.push_back(letter);
        changed.notify_all();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!camera->ScanStopRequested() && std::chrono::steady_clock::now() < end) {
            changed.wait_for(guard, std::chrono::milliseconds(10));
        }
        stopSeen = camera->ScanStopRequested();
    });
    std::list<std::u16string> roots;
    source->ListCardRoots(&roots, u"dcf:///");
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(15), [&] { return !visited.empty(); }));
    }
    source.reset(); // returns once the scan has seen the stop and ended
    EXPECT_TRUE(stopSeen);
    EXPECT_EQ(visited, std::vector<char16_t>{u'Z'}); // no drive looked at after the stop
}

} // namespace
} // namespace Velmora
