// The media-server source through the contents manager, over FakeMediaServer children on loopback:
// servers under "qs://", folders in batches, items and their resources by policy, copies, cancels,
// unlocking and the cover picture.
#include "ManagerFixture.h"
#include "PickerTool.h"
#include "network/PKRServerSource.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRSourceMap.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace Velmora {
namespace {

using FakeMedia::FakeServerProcess;

// Reads the whole file in binary mode. A file that cannot be opened yields an empty string, so a
// comparison with the expected bytes fails instead of throwing.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes that show where they came from.
std::string Pattern(size_t size, int seed) {
    // Multiples of 13 repeat after 256 bytes, so the shifted index is mixed in and changes every
    // 128 bytes. With seed 1, byte 0 is 1 and byte 256 is 3, so a block written at the wrong
    // offset shows up in the comparison.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 13 + static_cast<size_t>(seed)) ^ (i >> 7));
    }
    return bytes;
}

// A video item of folder `parent`: its resource, its format, size, duration, bit rate and resolution.
std::string VideoObject(const std::string& id, const std::string& parent, const std::string& title,
                        const std::string& path, const std::string& extra = "") {
    // The size matches the 35000 bytes of movie.mpg that SetUp writes. The extra lines come last,
    // so they can add to the resource just described, as res@protection does, or begin a second
    // one with another res line.
    return "[object]\nid = " + id + "\nparent = " + parent + "\ntype = 0\ndc:title = " + title +
           "\nres = %SERVER%" + path +
           "\nres@protocolInfo = http-get:*:video/mpeg:*\nres@size = 35000\nres@duration = 0:01:02.500"
           "\nres@bitrate = 1000\nres@resolution = 720x480\n" +
           extra + "\n";
}

// Runs one manager at a time against fake servers in child processes. A test adds its servers,
// starts the manager, waits for the servers with Servers() and then lists, copies or unlocks by
// URL. A test that needs a second manager calls StopManager() first.
class ServerSourceTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        PkrDrivesTest::SetUp();
        std::filesystem::create_directories(cRoot + "/registry");
        ::setenv("VELMORA_REGISTRY_DIR", (cRoot + "/registry").c_str(), 1);
        // The cover cache is expected below this folder, so TMPDIR has to point here before the
        // manager runs.
        temp_ = cRoot + "/temp";
        std::filesystem::create_directories(temp_);
        ::setenv("TMPDIR", temp_.c_str(), 1);
        std::ofstream(cRoot + "/movie.mpg", std::ios::binary) << Pattern(35000, 1);
        std::ofstream(cRoot + "/cover.jpg", std::ios::binary) << Pattern(3000, 2);
        // Drops an instance an earlier test may have left behind, so that StartManager gets a
        // manager made under this test's environment.
        PKRContentsManager::ReleaseInstance();
        FakeMedia::TraceTo(cRoot + "/trace.txt");
    }
    void TearDown() override {
        // The trace is printed before the base class tears down, while its file under cRoot can
        // still be read.
        if (HasFailure()) {
            for (const std::string& line : FakeMedia::ReadTrace(cRoot + "/trace.txt")) {
                std::printf("trace: %s\n", line.c_str());
            }
        }
        // StopManager leaves the pointer null, so the observer is not removed twice. It is a
        // member of the fixture, so the manager has to let go of it before the fixture is
        // destroyed.
        if (manager_ != nullptr) {
            manager_->RemoveObserver(&observer_);
        }
        // The manager goes before the servers, so its shutdown does not run against servers that
        // have already ended.
        PKRContentsManager::ReleaseInstance();
        servers_.clear();
        ::unsetenv("TMPDIR");
        PkrDrivesTest::TearDown();
    }

    // A server named `name` (id "uuid:NAME-1") with the scenario lines after its own.
    void AddServer(const std::string& name, const std::string& lines) {
        // The caller's lines follow directly in the server's section, so settings such as "kind =
        // 1" must come before the first [item] or [object] header.
        const std::string scenario = "[server]\nid = uuid:" + name + "-1\nname = " + name + "\n" + lines;
        servers_.push_back(std::make_unique<FakeServerProcess>(cRoot, name, scenario));
        std::vector<std::string> addresses;
        // The list of addresses is handed over whole, so it is rebuilt from the servers already
        // running plus the new one. A second AddServer keeps the first server listed.
        for (const auto& server : servers_) {
            addresses.push_back(server->BaseUrl());
        }
        FakeMedia::ListServers(addresses);
    }
    std::string Items() const {
        return "[item]\npath = /items/movie.mpg\nstream = " + cRoot +
               "/movie.mpg\n[item]\npath = /items/cover.jpg\nstream = " + cRoot + "/cover.jpg\n";
    }

    // Sets policies, filter and database masks before Start, so the first listing already obeys
    // them. The manager is the shared instance, which is why a second call in one test needs
    // StopManager in between.
    PKRContentsManager* StartManager(int passwordPolicy = 0, int downloadPolicy = 0,
                                     const std::list<PKRMimeType>& mime = {}) {
        manager_ = PKRContentsManager::GetInstance();
        manager_->SetContentsType(4);
        manager_->SetPasswordPolicy(passwordPolicy);
        manager_->SetDownloadPolicy(downloadPolicy);
        // An empty list leaves the filter untouched instead of setting an empty one.
        if (!mime.empty()) {
            manager_->SetMIMETypeFilterForOrbel(mime);
        }
        // The machine's probe finds no home-network modules beside the test: the mask offers them.
        manager_->EnableDataBases(0x80000000);
        manager_->EnableDataBases(0x4);
        // The observer is in place before Start, so reports sent during the start are heard too.
        manager_->AddObserver(&observer_);
        manager_->Start();
        manager_->BuildTree();
        return manager_;
    }
    // Ends one manager so that the same test can start another. Clearing the observer afterwards
    // keeps late reports of the old manager out of the next round's counts.
    void StopManager() {
        manager_->RemoveObserver(&observer_);
        manager_ = nullptr;
        PKRContentsManager::ReleaseInstance();
        observer_.Clear();
    }
    PKRServerSource* Source() {
        auto* proxy = dynamic_cast<PKRLazySource*>(manager_->GetSourceMap()->GetSource(u"qs://"));
        return proxy != nullptr ? dynamic_cast<PKRServerSource*>(proxy->GetInner()) : nullptr;
    }
    // The servers under "qs://" once `count` are there.
    std::list<std::u16string> Servers(size_t count) {
        std::list<std::u16string> children;
        // The first call sets the listing going and may return before a server has arrived. Its
        // result is therefore not relied on, and the list is read again after the reports.
        manager_->GetChildren(&children, u"qs://", false);
        // Each server arrives as one report on the root: 7 for the first, 1 for the others.
        observer_.WaitFor(
            [](const PKRNotification& n) {
                return n.url == u"qs://" &&
                       (n.code == PKRNotifyListingEnded || n.code == PKRNotifyItemsChanged);
            },
            count);
        manager_->GetChildren(&children, u"qs://", false);
        return children;
    }
    std::list<std::u16string> List(const std::u16string& url) {
        return ListThroughManager(manager_, observer_, url);
    }
    // A bool property as "0"/"1", "<none>" when absent.
    std::u16string Flag(const std::u16string& url, int32_t id) {
        PKRPropertySet set;
        return manager_->GetPropertySet(&set, url.c_str()) && set.Exists(id) ? (set.GetBool(id) ? u"1" : u"0")
                                                                             : u"<none>";
    }
    std::u16string Property(const std::u16string& url, int32_t id) {
        std::u16string text;
        return manager_->GetProperty(&text, id, url.c_str()) ? text : u"<none>";
    }
    // Starts a copy and blocks until its end has been heard, then returns the codes in the order
    // they came. The callback runs during the copy, so it can act on it, for instance by
    // cancelling.
    std::unique_ptr<CopyHeard> Copy(const std::u16string& url, const std::string& to,
                                    std::function<void(int)> onReport = {}) {
        auto heard = std::make_unique<CopyHeard>();
        // Set before the copy starts, so that the first report already finds the callback.
        heard->onReport = std::move(onReport);
        manager_->CopyContents(Os::Utf8ToUtf16(to).c_str(), url.c_str(), 0, &CopyHeard::OnReport,
                               heard.get());
        // The copy holds a raw pointer to this object, so waiting here keeps it alive for the
        // reports.
        EXPECT_TRUE(heard->Wait());
        return heard;
    }

    std::string temp_;
    std::vector<std::unique_ptr<FakeServerProcess>> servers_;
    PKRContentsManager* manager_ = nullptr;
    ManagerObserver observer_;
};

TEST_F(ServerSourceTest, ServersAppearOnceEachAndOneOfferingNoFormatOfTheFilterIsMarked) {
    AddServer("den", "protocols = http-get:*:audio/mpeg:*, http-get:*:video/mpeg:*\n");
    // Offers the filter's video/mpeg over rtsp and has just audio over http-get, so neither entry
    // satisfies the filter on its own.
    AddServer("radio", "protocols = http-get:*:audio/mpeg:*, rtsp:*:video/mpeg:*\nkind = 2\nsecond = 1\n");
    StartManager(0, 0, {PKRMimeType(u"video/mpeg", u".mpg")});
    const std::list<std::u16string> servers = Servers(2);
    EXPECT_EQ(servers, (std::list<std::u16string>{u"qs://uuid:den-1/", u"qs://uuid:radio-1/"}));
    EXPECT_EQ(Property(u"qs://uuid:den-1/", -2), u"403");
    EXPECT_EQ(Property(u"qs://uuid:den-1/", -3), u"den");
    EXPECT_EQ(Flag(u"qs://uuid:den-1/", static_cast<int32_t>(0x8F000FA6u)), u"<none>");
    EXPECT_EQ(Flag(u"qs://uuid:radio-1/", static_cast<int32_t>(0x8F000FA6u)), u"1") << "rtsp is no http-get";
    EXPECT_EQ(Property(u"qs://uuid:radio-1/", static_cast<int32_t>(0x8F000FA5u)), u"1");
    EXPECT_EQ(Property(u"qs://uuid:den-1/", static_cast<int32_t>(0x8F000FA5u)), u"4");

    // The first server ended the root's listing, the second was added; a repeated event adds nothing.
    std::vector<std::string> root;
    for (const PKRNotification& n : observer_.Received()) {
        if (n.url == u"qs://" && n.code != PKRNotifyListingStarted) {
            root.push_back(std::to_string(n.code) + " " + std::to_string(n.urls.size()));
        }
    }
    // Must stop the test when it fails, because the range below reaches two elements past the
    // beginning.
    ASSERT_GE(root.size(), 2u);
    // Each entry is the report's code and the number of URLs it carries: code 7 with one server,
    // then code 1 with one more.
    EXPECT_EQ(std::vector<std::string>(root.begin(), root.begin() + 2),
              (std::vector<std::string>{"7 1", "1 1"}));
    ASSERT_NE(Source(), nullptr);
    observer_.Clear();
    // Both servers are known by now. Events 0 and 1 for known ids must neither notify observers
    // nor lengthen the list.
    PKRServerSource::OnServerEvent(Source(), 0, VcWString(u"uuid:den-1"));
    PKRServerSource::OnServerEvent(Source(), 1, VcWString(u"uuid:radio-1"));
    EXPECT_TRUE(observer_.Received().empty());
    std::list<std::u16string> children;
    manager_->GetChildren(&children, u"qs://", false);
    EXPECT_EQ(children.size(), 2u);
}

// A build without discovery lists only the servers its settings name; with none found the root says
// so in one line: a disabled server row whose title names the setting.
TEST_F(ServerSourceTest, WithoutDiscoveryAndNoServerTheRootSaysDiscoveryIsOff) {
    StartManager(0, 0, {});
    std::list<std::u16string> children;
    manager_->GetChildren(&children, u"qs://", false);
    // An assertion that ends the test, since front() on an empty list is undefined.
    ASSERT_EQ(children.size(), 1u);
    const std::u16string note = children.front();
    EXPECT_EQ(note.rfind(u"qs://", 0), 0u);
    EXPECT_EQ(Property(note, -2), u"403");
    EXPECT_NE(Property(note, -3).find(u"\"Servers\""), std::u16string::npos) << Os::Utf16ToUtf8(Property(note, -3));
    EXPECT_NE(Property(note, -3).find(u"Discovery off"), std::u16string::npos);
    EXPECT_EQ(Flag(note, static_cast<int32_t>(0x8F000FA6u)), u"1") << "shown disabled";
    // The list still holds the note from the root, so it is emptied to show what the note itself
    // has below it.
    children.clear();
    manager_->GetChildren(&children, note.c_str(), false);
    EXPECT_TRUE(children.empty()) << "nothing below it";
}

// With no server answering (none listed, or one that is not there) the root's listing still ends,
// within 5 s and empty; a listing that fails early after its start sends its end (6).
TEST_F(ServerSourceTest, TheRootsListingEndsWhenNoServerAnswersAndAnEarlyFailureEndsToo) {
    for (const std::vector<std::string>& addresses :
         {std::vector<std::string>{}, std::vector<std::string>{"http://127.0.0.1:1"}}) {
        // The addresses are set directly because no fake process is wanted. The second round names
        // a loopback port where no fake server was started.
        FakeMedia::ListServers(addresses);
        StartManager();
        // Taken before GetChildren, so the limit covers the call itself as well as the wait for
        // the end.
        const auto start = std::chrono::steady_clock::now();
        std::list<std::u16string> children;
        manager_->GetChildren(&children, u"qs://", false);
        ASSERT_TRUE(observer_.WaitForEnd(u"qs://")) << addresses.size() << " listed";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // Empty, but for the line that says discovery is off in a build without it.
        EXPECT_LE(children.size(), 1u);
        for (const std::u16string& child : children) {
            EXPECT_EQ(child, u"qs://:discovery-off/");
        }
        const std::vector<std::string> lines = observer_.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "7 qs://"), 1) << "one end";

        observer_.Clear();
        ASSERT_NE(Source(), nullptr);
        // Asks the source directly, past the manager, with no list to fill and a server that is
        // not known. The call fails, yet the start report 4 is followed by the end report 6, so an
        // observer waiting for an end is not left hanging.
        EXPECT_NE(Source()->GetChildren(nullptr, u"qs://uuid:none-1/"), S_OK);
        EXPECT_EQ(observer_.Lines(),
                  (std::vector<std::string>{"4 qs://uuid:none-1/", "6 qs://uuid:none-1/"}));
        // The next round needs a manager that starts with the other address list.
        StopManager();
    }
}

TEST_F(ServerSourceTest, AFolderListsInBatchesAndItsItemsCarryTheirFirstResource) {
    std::string lines = Items() + "[object]\nid = 0/1\ntype = 1\ndc:title = Shows\n";
    // The id is a, backslash, b once the C++ escape is resolved. The extra lines give the item a
    // second resource in another format and a cover picture with its own address.
    lines += VideoObject("a\\b", "0/1", "Movie", "/items/movie.mpg",
                         "res = %SERVER%/items/other.mpg\nres@protocolInfo = http-get:*:video/mp4:*\n"
                         "av:coverImageURI = %SERVER%/items/cover.jpg\n"
                         "av:coverImageURI@av:protocolInfo = http-get:*:image/jpeg:*");
    // Counts from 1 to 119, which together with the first item makes 120: two full batches of 50
    // and one of 20.
    for (int i = 1; i < 120; ++i) {
        lines += VideoObject("n" + std::to_string(i), "0/1", "Item " + std::to_string(i), "/items/movie.mpg");
    }
    AddServer("den", lines);
    StartManager();
    ASSERT_EQ(Servers(1), (std::list<std::u16string>{u"qs://uuid:den-1/"}));
    EXPECT_EQ(List(u"qs://uuid:den-1/"), (std::list<std::u16string>{u"qs://uuid:den-1/0\\1/"}));
    EXPECT_EQ(Property(u"qs://uuid:den-1/0\\1/", -2), u"303");
    // Reports of the listings above are dropped, so the batches counted below belong to this
    // folder's listing.
    observer_.Clear();
    const std::list<std::u16string> items = List(u"qs://uuid:den-1/0\\1/");
    ASSERT_EQ(items.size(), 120u);
    // Ids are escaped to fit into a path: a slash becomes one backslash and a backslash is
    // doubled. So "0/1" is written 0\1 in the URL, and a\b is written a\\b.
    EXPECT_EQ(items.front(), u"qs://uuid:den-1/0\\1/a\\\\b");
    std::vector<std::string> batches;
    for (const PKRNotification& n : observer_.Received()) {
        if (n.url == u"qs://uuid:den-1/0\\1/") {
            batches.push_back(std::to_string(n.code) + " " + std::to_string(n.urls.size()));
        }
    }
    // Reports carry the list so far, not just the new part: 50, 100, 120 rather than 50, 50, 20.
    // The start carries nothing, and the end repeats the full 120.
    EXPECT_EQ(batches, (std::vector<std::string>{"4 0", "5 50", "5 100", "5 120", "7 120"}));

    const std::u16string movie = u"qs://uuid:den-1/0\\1/a\\\\b";
    struct Case {
        int32_t id;
        const char16_t* text;
    };
    // The resolution 720x480 is split into properties 123 and 124, and the duration 0:01:02.500
    // loses its fraction in the detail text. An item on a server has no local file.
    const Case cases[] = {{-2, u"300"},
                          {-3, u"Movie"},
                          {123, u"720"},
                          {124, u"480"},
                          {PKRPropertyId::DetailText, u"0:01:02"},
                          {PKRPropertyId::LocalFile, u"<none>"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Property(movie, c.id), c.text) << c.id;
    }
    PKRPropertySet set;
    ASSERT_TRUE(manager_->GetPropertySet(&set, movie.c_str()));
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 35000);
    EXPECT_EQ(set.GetInt64(PKRPropertyId::BitRate), 8000) << "8 bits a byte of res@bitrate";
    std::vector<std::u16string> resources;
    set.GetValueAsStrings(&resources, 500);
    // One entry for each res line of the object, in their order, so index 0 is the resource the
    // other properties came from.
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0], Os::Utf8ToUtf16(servers_[0]->BaseUrl() + "/items/movie.mpg"));

    // The cover: "<title>.jpg" in the folder's cache folder, fetched when the picture is asked for.
    const std::u16string picture = Property(movie, PKRPropertyId::ThumbnailFile);
    std::string native;
    ASSERT_TRUE(PKRToNativePath(picture, native)) << Os::Utf16ToUtf8(picture);
    EXPECT_EQ(std::filesystem::path(native).filename(), "Movie.jpg");
    // Going up twice removes the file name and the numbered folder, as in
    // ATQSCache/NNNNNN/Movie.jpg, so the test does not depend on the number.
    EXPECT_EQ(std::filesystem::path(native).parent_path().parent_path(), temp_ + "/PKR/ATQSCache");
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(FileBytes(native) == Pattern(3000, 2));
    const std::string folders = temp_ + "/PKR/ATQSCache/";
    for (const char* number : {"000000", "000001"}) { // the server's and the folder's
        EXPECT_TRUE(std::filesystem::is_directory(folders + number)) << number;
    }
    // Cache folders are cleared away along with the tree, so the manager must be gone before the
    // checks below.
    StopManager();
    EXPECT_FALSE(std::filesystem::exists(folders + "000000")) << "an empty cache folder goes with its folder";
    EXPECT_TRUE(std::filesystem::exists(native)) << "one with a picture stays";
}

TEST_F(ServerSourceTest, PoliciesAndTheServersKindDecideWhichItemsAreListed) {
    const std::string folder = "[object]\nid = f\ntype = 1\ndc:title = F\n";
    // Apart from its id and title, each further item differs from "plain" in one extra line, so
    // its presence in a listing depends on that one setting.
    const std::string objects =
        Items() + folder + VideoObject("plain", "f", "Plain", "/items/movie.mpg") +
        VideoObject("recording", "f", "Recording", "/items/movie.mpg", "av:recordStatus = Recording") +
        VideoObject("protected", "f", "Protected", "/items/movie.mpg", "res@protection = 1") +
        VideoObject("restricted", "f", "Restricted", "/items/movie.mpg", "restricted = 1") +
        VideoObject("playonly", "f", "PlayOnly", "/items/movie.mpg", "download = 0") +
        VideoObject("audio", "f", "Audio", "/items/movie.mpg", "res@protocolInfo = http-get:*:audio/mpeg:*");
    struct Case {
        const char* what;
        const char* kind;
        int passwordPolicy;
        int downloadPolicy;
        std::vector<std::string> listed;
    };
    // Policy 0 keeps out the item still recording and the one with download = 0. Password policy 1
    // also drops the protected and restricted items. Download policy 1 lets "playonly" in, and so
    // does server kind 1 without it. The audio item appears in no case because of the filter.
    const Case cases[] = {
        {"password policy 0", "", 0, 0, {"plain", "protected", "restricted"}},
        {"password policy 1", "", 1, 0, {"plain"}},
        {"download policy", "", 0, 1, {"plain", "protected", "restricted", "playonly"}},
        {"server kind 1", "kind = 1\n", 1, 0, {"plain", "playonly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AddServer lists every server in the vector, so the previous case's one, which has the
        // same id, has to go first.
        servers_.clear();
        AddServer("den", std::string(c.kind) + objects);
        // The filter is written in another case than the items' video/mpeg and still has to match.
        StartManager(c.passwordPolicy, c.downloadPolicy, {PKRMimeType(u"VIDEO/mpeg", u".mpg")});
        ASSERT_EQ(Servers(1).size(), 1u);
        List(u"qs://uuid:den-1/");
        std::vector<std::string> listed;
        for (const std::u16string& url : List(u"qs://uuid:den-1/f/")) {
            listed.push_back(Os::Utf16ToUtf8(url.substr(std::u16string(u"qs://uuid:den-1/f/").size())));
        }
        // Both sides are sorted, so the check is about which items are listed and not about their
        // order.
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        // Holds for the first case, where the restricted item is listed. It carries the lock,
        // while the plain one has no such property at all.
        if (c.passwordPolicy == 0 && c.downloadPolicy == 0) {
            EXPECT_EQ(Flag(u"qs://uuid:den-1/f/restricted", PKRPropertyId::Locked), u"1");
            EXPECT_EQ(Flag(u"qs://uuid:den-1/f/plain", PKRPropertyId::Locked), u"<none>");
        }
        StopManager();
    }
}

TEST_F(ServerSourceTest, CopiesReportEachBlockAndACancelStopsTheRunningOneOnly) {
    // "m" is fetched from the server, while the resource of "local" is a file address that no
    // [item] serves.
    AddServer("den", Items() + VideoObject("m", "0", "M", "/items/movie.mpg") +
                         "[object]\nid = local\ntype = 0\ndc:title = Local\nres = file://" + cRoot +
                         "/movie.mpg\nres@protocolInfo = http-get:*:video/mpeg:*\n");
    StartManager();
    ASSERT_EQ(Servers(1).size(), 1u);
    ASSERT_EQ(List(u"qs://uuid:den-1/").size(), 2u);
    const std::u16string item = u"qs://uuid:den-1/m";

    auto done = Copy(item, cRoot + "/a.mpg");
    // 35000 bytes pass the 10000 mark three times, which gives three 101 reports. The remaining
    // 5000 bytes bring no progress report, just the end, 103.
    EXPECT_EQ(done->codes, (std::vector<int>{100, 101, 101, 101, 103})) << "a report per 10000 bytes";
    EXPECT_TRUE(FileBytes(cRoot + "/a.mpg") == Pattern(35000, 1));

    // Cancels from inside the first progress report. The copy then ends with 102 and no second
    // 101, and the partly written file is removed.
    auto cancelled = Copy(item, cRoot + "/b.mpg", [&](int code) {
        if (code == PKRNotifyCopyProgress) {
            manager_->CancelCopy(item.c_str());
        }
    });
    EXPECT_EQ(cancelled->codes, (std::vector<int>{100, 101, 102}));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/b.mpg"));
    // Same item as the cancelled copy: a cancel that outlived its copy would stop this one as
    // well.
    auto after = Copy(item, cRoot + "/c.mpg");
    EXPECT_EQ(after->codes.back(), PKRNotifyCopyFinished) << "the next copy starts clear";
    EXPECT_TRUE(FileBytes(cRoot + "/c.mpg") == Pattern(35000, 1));

    auto local = Copy(u"qs://uuid:den-1/local", cRoot + "/d.mpg");
    // The copy starts, then fails on the file address, and leaves no target behind.
    EXPECT_EQ(local->codes, (std::vector<int>{100, 102}));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/d.mpg"));

    // The target exists from the first copy. The copy is refused before its start report, so 102
    // stands alone and the old file keeps its bytes.
    auto onto = Copy(item, cRoot + "/a.mpg");
    EXPECT_EQ(onto->codes, (std::vector<int>{102}));
    EXPECT_TRUE(FileBytes(cRoot + "/a.mpg") == Pattern(35000, 1));
}

TEST_F(ServerSourceTest, TheRightPasswordUnlocksAndTheItemDownloadsWithIt) {
    // The [item] section ties the path to the object "secret" and its password, so the server
    // refuses the download without it. The object's "restricted = 1" is what makes the item show
    // as locked.
    AddServer("den", "credentials = secret pin\n[item]\npath = /items/secret.mpg\nstream = " + cRoot +
                         "/movie.mpg\nobject = secret\npassword = pin\n" +
                         VideoObject("secret", "0", "Secret", "/items/secret.mpg", "restricted = 1"));
    StartManager();
    ASSERT_EQ(Servers(1).size(), 1u);
    ASSERT_EQ(List(u"qs://uuid:den-1/").size(), 1u);
    const std::u16string item = u"qs://uuid:den-1/secret";
    EXPECT_EQ(Flag(item, PKRPropertyId::Locked), u"1");
    EXPECT_EQ(Copy(item, cRoot + "/early.mpg")->codes.back(), PKRNotifyCopyFailed) << "refused without it";

    // 0x80004005 is E_FAIL. A wrong password must leave the lock as it was.
    EXPECT_EQ(manager_->Unlock(item.c_str(), u"wrong", 0), static_cast<HRESULT>(0x80004005u));
    EXPECT_EQ(Flag(item, PKRPropertyId::Locked), u"1");
    EXPECT_EQ(manager_->Unlock(item.c_str(), u"pin", 0), S_OK);
    // Unlocking removes the property instead of setting it to false.
    EXPECT_EQ(Flag(item, PKRPropertyId::Locked), u"<none>");
    EXPECT_EQ(Property(item, PKRPropertyId::LocalFile), u"<none>") << "the password is no property";
    // Copy passes no password, so the one given to Unlock has to be kept and used for the
    // download.
    auto copied = Copy(item, cRoot + "/late.mpg");
    EXPECT_EQ(copied->codes.back(), PKRNotifyCopyFinished);
    EXPECT_TRUE(FileBytes(cRoot + "/late.mpg") == Pattern(35000, 1));
    // The password is right but the item does not exist, which gives the same error as a wrong
    // password.
    EXPECT_EQ(manager_->Unlock(u"qs://uuid:den-1/none", u"pin", 0), static_cast<HRESULT>(0x80004005u));
}

#ifdef PKR_TEST_PICKER_LIST_PATH
TEST_F(ServerSourceTest, TheListingToolFiltersCopiesAndCancels) {
    AddServer("den", Items() + "[object]\nid = 0/1\ntype = 1\ndc:title = Shows\n" +
                         VideoObject("m", "0/1", "M", "/items/movie.mpg") +
                         VideoObject("p", "0/1", "P", "/items/movie.mpg", "download = 0"));
    // Runs the tool with the test's options behind a common start, whose content type and masks
    // are those of StartManager. Returns the exit status and leaves in picked the children and the
    // copy reports.
    const auto run = [&](std::vector<std::u16string> arguments, std::vector<std::string>& picked) {
        arguments.insert(arguments.begin(), {u"--drive", u"C:=" + Os::Utf8ToUtf16(cRoot), u"--content-type",
                                             u"4", u"--enable", u"0x80000000", u"--enable", u"0x4"});
        std::string output;
        const int status = RunPickerTool(PKR_TEST_PICKER_LIST_PATH, arguments, output);
        std::istringstream lines(output);
        picked.clear();
        for (std::string line; std::getline(lines, line);) {
            // The prefix "notify 10" takes in the copy codes 100 to 103 and leaves out listing
            // reports such as 4, 5 and 7.
            if (line.rfind("child ", 0) == 0 || line.rfind("notify 10", 0) == 0) {
                picked.push_back(line);
            }
        }
        return status;
    };
    std::vector<std::string> picked;
    EXPECT_EQ(run({u"--mime", u"video/mpeg=.mpg", u"qs://uuid:den-1/0\\1/"}, picked), 0);
    EXPECT_EQ(picked, (std::vector<std::string>{"child qs://uuid:den-1/0\\1/m"}));
    // A filter that matches no item is not an error: the status stays 0 and no child is printed.
    EXPECT_EQ(run({u"--mime", u"audio/mpeg=.mp3", u"qs://uuid:den-1/0\\1/"}, picked), 0);
    EXPECT_TRUE(picked.empty());
    // The download policy is needed so that "p", which has download = 0, can be listed and copied.
    // The cancel at the first progress report must hit the first copy and leave the second
    // running.
    EXPECT_EQ(
        run({u"--policy", u"download=1", u"--cancel-at", u"1", u"--copy-url",
             Os::Utf8ToUtf16(cRoot + "/one.mpg") + u"=qs://uuid:den-1/0\\1/m", u"--copy-url",
             Os::Utf8ToUtf16(cRoot + "/two.mpg") + u"=qs://uuid:den-1/0\\1/p", u"qs://uuid:den-1/0\\1/"},
            picked),
        0);
    // The number after the code is a percentage rounded down: 10000 of 35000 bytes is 28, 20000 is
    // 57 and 30000 is 85. Start and end reports carry 0.
    EXPECT_EQ(picked,
              (std::vector<std::string>{
                  "child qs://uuid:den-1/0\\1/m", "child qs://uuid:den-1/0\\1/p",
                  "notify 100 0 0 qs://uuid:den-1/0\\1/m", "notify 101 28 0 qs://uuid:den-1/0\\1/m",
                  "notify 102 0 0 qs://uuid:den-1/0\\1/m", "notify 100 0 0 qs://uuid:den-1/0\\1/p",
                  "notify 101 28 0 qs://uuid:den-1/0\\1/p", "notify 101 57 0 qs://uuid:den-1/0\\1/p",
                  "notify 101 85 0 qs://uuid:den-1/0\\1/p", "notify 103 0 0 qs://uuid:den-1/0\\1/p"}));
    EXPECT_FALSE(std::filesystem::exists(cRoot + "/one.mpg"));
    EXPECT_TRUE(FileBytes(cRoot + "/two.mpg") == Pattern(35000, 1));
}
#endif

} // namespace
} // namespace Velmora
