// The home network through the network worker: the request queue on its own, then the source behind
// "qs" and "nvrc" through the manager over the device client (platform/DevLinkCtl) and the database
// stand-in (platform/NlCdb), both on a database NlCdbFixture writes, and a FakeMediaServer child that
// serves the items' bytes.
#include "ManagerFixture.h"
#include "PickerTool.h"
#include "netdb/PKRNetRecorderSource.h"
#include "netdb/PKRServerWorker.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRSourceMap.h"

#include "FakeMediaServer/FakeServerProcess.h"
#include "NlCdbFixture/MediaDb.h"
#include "os/Clock.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace Velmora {
namespace {

using Testing::MediaDb;

// A clock the test moves.
class SteppedClock : public Os::ClockSource {
public:
    uint64_t NowMilliseconds() override { return now.load(); }
    // Atomic so that the test can step the time while another thread reads it. Nothing else moves
    // it, so the waits in the queue test are exact to the millisecond and need no sleeping.
    std::atomic<uint64_t> now{100000};
};

// The test hands the raw pointer to Enqueue and keeps no copy of it; whatever Dequeue gives back
// it owns again, through a unique_ptr.
PKRServerRequest* Load(const char16_t* url) {
    auto* request = new PKRServerLoadChildrenRequest();
    request->url = url;
    return request;
}

TEST(ServerRequestQueueTest, TheNewestLoadWinsAndChangesWaitForTheHomeNetwork) {
    SteppedClock clock;
    Os::SetClockSource(&clock);
    std::vector<std::string> heard;
    const PKRListener listener = [&heard](const PKRNotification& n) {
        heard.push_back(std::to_string(n.code) + " " + Os::Utf16ToUtf8(n.url) + " " +
                        std::to_string(n.param));
    };
    {
        PKRServerRequestQueue queue;
        EXPECT_FALSE(queue.Enqueue(nullptr, &listener));
        ASSERT_TRUE(queue.Enqueue(Load(u"nvrc:///a/"), &listener));
        ASSERT_TRUE(queue.Enqueue(Load(u"nvrc:///b/"), &listener));
        // The first load was still waiting when the second came. It is reported as queued (4),
        // then as displaced (6 with 102), and only then is its successor reported as queued.
        EXPECT_EQ(heard, (std::vector<std::string>{"4 nvrc:///a/ 0", "6 nvrc:///a/ 102", "4 nvrc:///b/ 0"}));
        std::unique_ptr<PKRServerRequest> taken(queue.Dequeue());
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(static_cast<PKRServerLoadChildrenRequest*>(taken.get())->url, u"nvrc:///b/");
        // Enqueue answers true here although nothing is added: the same folder was dequeued above
        // and has not ended. A true result therefore does not mean that a request is waiting;
        // IsEmpty tells that.
        EXPECT_TRUE(queue.Enqueue(Load(u"nvrc:///b/"), &listener)) << "the load running is dropped";
        EXPECT_TRUE(queue.IsEmpty());

        // Before any qs:// load a change waits for the load to end and 2 s after the last delivery.
        ASSERT_TRUE(queue.Enqueue(new PKRServerChangeRequest(11, u"uuid:x", 2), &listener));
        // 2500 ms is more than the 2 s a change has to wait, so the load still running is the one
        // thing left that can hold it back. EndLoad then releases it with no further step of the
        // clock.
        clock.now += 2500;
        EXPECT_EQ(queue.Dequeue(), nullptr) << "a load is in progress";
        queue.EndLoad();
        std::unique_ptr<PKRServerRequest> change(queue.Dequeue());
        EXPECT_NE(change, nullptr);
        // The change just delivered starts the wait again. After 500 ms the next one is held, and
        // after 500 + 1600 = 2100 ms it comes out.
        ASSERT_TRUE(queue.Enqueue(new PKRServerChangeRequest(12, u"uuid:x", 2), &listener));
        clock.now += 500;
        EXPECT_EQ(queue.Dequeue(), nullptr) << "500 ms after the last delivery";
        clock.now += 1600;
        change.reset(queue.Dequeue());
        EXPECT_NE(change, nullptr);

        // After a qs:// load was queued once, changes go at once.
        ASSERT_TRUE(queue.Enqueue(Load(u"qs://"), &listener));
        change.reset(queue.Dequeue());
        ASSERT_TRUE(queue.Enqueue(new PKRServerChangeRequest(13, u"uuid:x", 2), &listener));
        change.reset(queue.Dequeue());
        EXPECT_NE(change, nullptr);

        // With no load running, a load of an empty URL is queued like any other.
        queue.EndLoad();
        ASSERT_TRUE(queue.Enqueue(Load(u""), &listener));
        EXPECT_FALSE(queue.IsEmpty());
        taken.reset(queue.Dequeue());
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->code, 1);

        // The worker tells the queue when a load's end went out: from then on its folder loads again.
        ASSERT_TRUE(queue.Enqueue(Load(u"nvrc:///c/"), &listener));
        taken.reset(queue.Dequeue());
        queue.EndLoadOf(u"nvrc:///other/");
        EXPECT_TRUE(queue.Enqueue(Load(u"nvrc:///c/"), &listener));
        EXPECT_TRUE(queue.IsEmpty()) << "still loading";
        queue.EndLoadOf(u"nvrc:///c/");
        EXPECT_TRUE(queue.Enqueue(Load(u"nvrc:///c/"), &listener));
        EXPECT_FALSE(queue.IsEmpty());
        // The last load was queued and never dequeued, so the queue is emptied here before it is
        // destroyed.
        queue.Clear();
        // This mapping needs no queue. Type 0 gives -1 while type 9 gives 0, so the two answers
        // must not be treated as one.
        EXPECT_EQ(PKRItemKindOfDeviceType(3), 2);
        EXPECT_EQ(PKRItemKindOfDeviceType(4), 5);
        EXPECT_EQ(PKRItemKindOfDeviceType(0), -1);
        EXPECT_EQ(PKRItemKindOfDeviceType(9), 0);
    }
    // Runs after the queue's block has closed and before the clock leaves scope, so the process
    // keeps no pointer to a dead object.
    Os::SetClockSource(nullptr);
}

// The low byte of i * 17 repeats every 256 bytes, and i >> 8 alters it from one such run to the
// next: offset 0 gives 0 and offset 256 gives 1. A copy that repeats or loses a short run
// therefore differs from the original. The whole pattern starts over after 65536 bytes.
std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 17) ^ (i >> 8));
    }
    return bytes;
}

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a failed
// comparison and not as an exception.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "YYYY-MM-DDThh:mm:ss" of now minus `days` days, local time.
std::string DaysAgo(int days) {
    // A negative count gives a time ahead of now, which the reservation in Fill uses with -1. Days
    // are spans of 24 hours, not calendar days.
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 3600;
    std::tm local{};
    localtime_r(&then, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Each test gets a new database and a new server child, but starts the manager itself, because the
// options have to be chosen before the manager starts. The manager is one per process, so it is
// released both before and after a test.
class NetWorkerTest : public PkrDrivesTest {
protected:
    void SetUp() override {
        // The base comes first because everything below writes under cRoot.
        PkrDrivesTest::SetUp();
        db_ = std::make_unique<MediaDb>(cRoot, cRoot + "/media.db");
        InstallPlatform();
        std::ofstream(cRoot + "/movie.mpg", std::ios::binary) << PatternBytes(600000);
        // Started before Fill, which puts the server's base URL into the database. Both items
        // stream the same file; the second also asks for a password.
        server_ = std::make_unique<FakeMedia::FakeServerProcess>(
            cRoot, "den",
            "[server]\nid = uuid:den\nname = Den\n[item]\npath = /movie.mpg\nstream = " + cRoot +
                "/movie.mpg\n[item]\npath = /secret.mpg\nstream = " + cRoot +
                "/movie.mpg\nobject = secret\npassword = pin\n");
        Fill();
        // Drops a manager that an earlier test may have left, so that StartManager gets one made
        // after this registry and database were written.
        PKRContentsManager::ReleaseInstance();
    }
    void TearDown() override {
        // The pointer is null if the test never started a manager or has already released it.
        // Otherwise the observer has to go first, while the manager still exists.
        if (manager_ != nullptr) {
            manager_->RemoveObserver(&observer_);
        }
        // The manager goes before the base's clean-up and before the fixture's members, so it does
        // not outlive the database, the server child or the observer.
        PKRContentsManager::ReleaseInstance();
        PkrDrivesTest::TearDown();
    }
    // The media platform and the TV platform in the machine hive, so that the source map makes the
    // network worker's source for "qs" and "nvrc".
    void InstallPlatform() {
        Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                  Os::RegistryStore::Access::ReadWrite);
        const std::u16string modules =
            u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\ModulePath";
        machine.CreateKey(modules);
        const std::u16string module = u"NlCdb";
        // The size is given in bytes and includes the terminating zero: for the five characters of
        // "NlCdb" it is (5 + 1) * 2 = 12.
        machine.SetValue(modules, u"NlCdb", Os::REG_SZ, module.c_str(),
                         (module.size() + 1) * sizeof(char16_t));
        std::ofstream(cRoot + "/application") << "app";
        const std::u16string application = Os::Utf8ToUtf16(cRoot + "/application");
        const std::u16string tv = u"SOFTWARE\\Kovo Corporation\\Wyra Entertainment\\1.0";
        machine.CreateKey(tv);
        machine.SetValue(tv, u"ApplicationPath", Os::REG_SZ, application.c_str(),
                         (application.size() + 1) * sizeof(char16_t));
        machine.CreateKey(tv + u"\\System");
        const uint32_t finished = 1;
        machine.SetValue(tv + u"\\System", u"TunerSettingsFinished", Os::REG_DWORD, &finished,
                         sizeof finished);
    }
    void Info(const std::string& id, const std::string& number5) {
        db_->SetInfo(id, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, number5);
    }
    // Every video carries the URL of the one file the server child streams, so a folder of 120
    // items needs no more than one movie on disk. Attribute 297 holds the protocolInfo that goes
    // with that URL.
    void Video(const std::string& id, const std::string& parent) {
        db_->AddObject(id, parent, 300);
        Info(id, "0x411");
        db_->AddAttr(id, 500, 0, server_->BaseUrl() + "/movie.mpg");
        db_->AddAttr(id, 297, 0, "http-get:*:video/mpeg:*");
    }
    // A reservation differs from a recording in its class, 503 against 300, and in attribute 104.
    // The days count back from now, so -1 dates it tomorrow.
    void Recording(const std::string& id, const std::string& parent, int days, bool reservation = false) {
        db_->AddObject(id, parent, reservation ? 503 : 300);
        Info(id, "0x400");
        db_->AddAttr(id, 104, 0, reservation ? "1" : "0");
        db_->AddAttr(id, 203, 0, "Wyra_Entertainment_Video_Recorder:1");
        db_->AddAttr(id, 307, 0, DaysAgo(days));
    }
    void Fill() {
        db_->SetManager("Kovo Home");
        db_->AddDevice("uuid:den-1", 0, "Den", "", "", 0, "uuid:den-1", 0x400);
        db_->AddDevice("uuid:hid-1", 0, "Hidden", "", "", 2, "", 0x400);
        db_->AddDevice("uuid:pic-1", 0, "Pictures", "", "", 0, "", 0x200);
        db_->AddDevice("uuid:rec-1", 1, "Recorder", "", "", 1, "", 0x400);
        db_->AddObject("root", "", 0);
        db_->AddObject("uuid:den-1", "root", 303);
        db_->AddProtocolInfo("uuid:den-1", "http-get:*:video/mpeg:*");
        db_->AddObject("f", "uuid:den-1", 303);
        Info("f", "0x400");
        // The colon in this id is deliberate: it makes the tests see the escaped form, a\x3ab, in
        // the item's URL.
        Video("a:b", "f");
        // 62000 is in milliseconds and is read back as the text 00:01:02; attribute 400 below is
        // read back as the size in bytes.
        db_->AddAttr("a:b", 401, 0, "62000");
        db_->AddAttr("a:b", 400, 0, "600000");
        // With "a:b" above this makes 120 items in the folder, the count that the listing test
        // expects.
        for (int i = 0; i < 119; ++i) {
            Video("v" + std::to_string(i), "f");
        }
        // Lies directly under the server and not in "f", so it does not add to the 120.
        Video("secret", "uuid:den-1");
        db_->AddAttr("secret", 299, 0, "1");
        db_->AddSecret("secret", "pin");
        // The recorder: its folders found by attribute 223, its recordings and a reservation.
        db_->AddObject("uuid:rec-1", "root", 303);
        // The URLs are built from the value of attribute 223 and not from the object's id: "rf300"
        // is shown as LCDB\x3a300. The folder LCDB\x3a000 has no object here, yet the recorder
        // lists it.
        for (const char* folder : {"300", "302", "303", "500"}) {
            db_->AddObject(std::string("rf") + folder, "uuid:rec-1", 303);
            db_->AddAttr(std::string("rf") + folder, 223, 0, folder);
        }
        // The recordings are chosen around the seven-day limit of folder 300: 2 days is inside it
        // and 30 days outside. The third, at 1 day, would pass by age and is kept out by its
        // attribute 107 of 779.
        Recording("new", "rf300", 2);
        Recording("old", "rf300", 30);
        Recording("hidden", "rf300", 1);
        db_->AddAttr("hidden", 107, 0, "779");
        Recording("kept", "rf303", 3);
        Recording("booked", "rf500", -1, true);
    }

    // The contents type, the options and the observer are all set before Start, so the first load
    // already follows them and its reports are heard. With options 1 the recorder also lists its
    // reservations folder.
    PKRContentsManager* StartManager(uint32_t options = 0) {
        manager_ = PKRContentsManager::GetInstance();
        manager_->SetContentsType(4);
        manager_->SetTimedTaskPolicy(options);
        manager_->AddObserver(&observer_);
        manager_->Start();
        manager_->BuildTree();
        return manager_;
    }
    std::list<std::u16string> List(const std::u16string& url) {
        return ListThroughManager(manager_, observer_, url);
    }
    std::u16string Property(const std::u16string& url, int32_t id) {
        std::u16string text;
        return manager_->GetProperty(&text, id, url.c_str()) ? text : u"<none>";
    }
    PKRNetRecorderSource* Source() {
        auto* proxy = dynamic_cast<PKRLazySource*>(manager_->GetSourceMap()->GetSource(u"nvrc:///"));
        return proxy != nullptr ? dynamic_cast<PKRNetRecorderSource*>(proxy->GetInner()) : nullptr;
    }

    std::unique_ptr<MediaDb> db_;
    std::unique_ptr<FakeMedia::FakeServerProcess> server_;
    // Borrowed from the singleton and not owned. Null means there is none to unhook, which
    // TearDown relies on.
    PKRContentsManager* manager_ = nullptr;
    ManagerObserver observer_;
};

// Follows one server from its listing to an item's properties, a copy, an unlock and the stop. The
// stop has to come last, since the source answers nothing after it.
TEST_F(NetWorkerTest, TheHomeNetworksVideoServersAndTheirFoldersListThroughTheWorker) {
    StartManager();
    const auto schemes = manager_->GetSourceMap()->Schemes();
    ASSERT_EQ(std::count(schemes.begin(), schemes.end(), u"nvrc"), 1);
    ASSERT_EQ(std::count(schemes.begin(), schemes.end(), u"qs"), 1);
    EXPECT_EQ(List(u"qs://"), (std::list<std::u16string>{u"qs://uuid\\x3aden-1/"}))
        << "not the hidden entry, the photo server or the recorder";
    EXPECT_EQ(Property(u"qs://uuid\\x3aden-1/", -3), u"Den");
    EXPECT_EQ(List(u"qs://uuid\\x3aden-1/"),
              (std::list<std::u16string>{u"qs://uuid\\x3aden-1/f/", u"qs://uuid\\x3aden-1/secret"}));
    // The folder is read twice, the second time with the last argument true. State 3 means that
    // the load is still running, so only then is there an end to wait for.
    for (int pass = 0; pass < 2; ++pass) {
        observer_.Clear();
        std::list<std::u16string> children;
        manager_->GetChildren(&children, u"qs://uuid\\x3aden-1/f/", pass == 1);
        if (manager_->GetNodeState(u"qs://uuid\\x3aden-1/f/") == 3) {
            ASSERT_TRUE(observer_.WaitForEnd(u"qs://uuid\\x3aden-1/f/"));
        }
        std::set<std::u16string> reported;
        size_t count = 0;
        // The items may come in several batches and also with the report that ends the listing, so
        // both kinds are gathered.
        for (const PKRNotification& n : observer_.Received()) {
            if (n.url == u"qs://uuid\\x3aden-1/f/" &&
                (n.code == PKRNotifyChildrenFound || n.code == PKRNotifyListingEnded)) {
                reported.insert(n.urls.begin(), n.urls.end());
                count += n.urls.size();
            }
        }
        // The second read may be answered without any report, so its counts are checked only if
        // something came. The set counts different URLs and the sum counts all of them; both being
        // 120 shows that none came twice.
        if (pass == 0 || count > 0) {
            EXPECT_EQ(reported.size(), 120u) << pass;
            EXPECT_EQ(count, 120u) << "each once, " << pass;
        }
    }
    const std::u16string item = u"qs://uuid\\x3aden-1/f/a\\x3ab";
    EXPECT_EQ(Property(item, -2), u"300");
    EXPECT_EQ(Property(item, PKRPropertyId::DetailText), u"00:01:02");
    PKRPropertySet set;
    ASSERT_TRUE(manager_->GetPropertySet(&set, item.c_str()));
    EXPECT_EQ(set.GetInt64(PKRPropertyId::SizeBytes), 600000);

    // An item has no children.
    std::list<std::u16string> none;
    ASSERT_NE(Source(), nullptr);
    EXPECT_EQ(Source()->GetChildren(&none, item.c_str()), E_FAIL);

    // A copy: 100, a 101 per block (the short last one too), 103 and the bytes.
    auto heard = std::make_unique<CopyHeard>();
    manager_->CopyContents(Os::Utf8ToUtf16(cRoot + "/copy.mpg").c_str(), item.c_str(), 0,
                           &CopyHeard::OnReport, heard.get());
    // The copy reports into the object that heard owns, so the test waits for the end before it
    // looks at the lists or lets the object go.
    ASSERT_TRUE(heard->Wait());
    EXPECT_EQ(heard->codes, (std::vector<int>{100, 101, 101, 103}));
    EXPECT_EQ(heard->values[2], 100);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 600000 bytes twice.
    EXPECT_TRUE(ReadWhole(cRoot + "/copy.mpg") == PatternBytes(600000));

    // The protected item: the right password unlocks it and no property holds it.
    const std::u16string secret = u"qs://uuid\\x3aden-1/secret";
    PKRPropertySet locked;
    ASSERT_TRUE(manager_->GetPropertySet(&locked, secret.c_str()));
    EXPECT_TRUE(locked.GetBool(PKRPropertyId::Locked));
    // The wrong password is tried first, which also shows that a refusal does not keep the right
    // one from working.
    EXPECT_EQ(manager_->Unlock(secret.c_str(), u"nope", 0), E_FAIL);
    EXPECT_EQ(manager_->Unlock(secret.c_str(), u"pin", 0), S_OK);
    // A second, empty set is read after the unlock, so no value from the locked read can remain in
    // it.
    PKRPropertySet unlocked;
    ASSERT_TRUE(manager_->GetPropertySet(&unlocked, secret.c_str()));
    EXPECT_FALSE(unlocked.GetBool(PKRPropertyId::Locked));
    EXPECT_FALSE(unlocked.Exists(PKRPropertyId::LocalFile));

    // Asked to stop with a folder's load queued, the worker ends at once, well within its 60 s.
    PKRServerWorker* worker = Source()->Worker();
    ASSERT_NE(worker, nullptr);
    std::list<std::u16string> pending;
    // Asks the source directly and does not wait, so that the stop right after it meets work still
    // to do.
    Source()->GetChildren(&pending, u"qs://uuid\\x3aden-1/f/");
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(worker->Stop(true));
    EXPECT_FALSE(worker->IsAlive());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(60));
    EXPECT_EQ(Source()->GetProperties(&set, item.c_str()), E_FAIL) << "a stopped worker answers nothing";
}

TEST_F(NetWorkerTest, EachNetworkUrlFindsTheServerOrRecorderThatServesIt) {
    StartManager();
    // The server, its folders and the recorder are listed first, so that the worker has its nodes
    // before it is asked to find one.
    ASSERT_EQ(List(u"qs://").size(), 1u);
    List(u"qs://uuid\\x3aden-1/");
    List(u"nvrc:///");
    ASSERT_NE(Source(), nullptr);
    PKRServerWorker* worker = Source()->Worker();
    ASSERT_NE(worker, nullptr);
    // Tells three outcomes apart: no node found, a node without a contents URL ("?"), and the URL
    // of the node found.
    const auto urlOf = [&](const char16_t* url) -> std::string {
        NlDBObject* node = worker->FindSourceForUrl(url);
        std::u16string text;
        return node == nullptr ? "<none>" : node->GetText(PKRPropertyId::ContentsUrl, text) ? Os::Utf16ToUtf8(text) : "?";
    };
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"qs://uuid\\x3aden-1/", "qs://uuid\\x3aden-1/"},
        {u"qs://uuid\\x3aden-1/f/a\\x3ab", "qs://uuid\\x3aden-1/"},
        {u"qs://uuid\\x3anobody-1/f/", "<none>"},
        {u"qs://", "<none>"},
        {u"nvrc:///", "nvrc:///"},
        {u"nvrc:///LCDB\\x3a000/kept", "nvrc:///"},
        {u"hb:///12/", "<none>"},
        {u"expl:///", "<none>"},
        {nullptr, "<none>"},
    };
    for (const auto& [url, served] : cases) {
        EXPECT_EQ(urlOf(url), served) << (url ? Os::Utf16ToUtf8(url) : "null");
    }
}

TEST_F(NetWorkerTest, TheRecorderShowsItsFixedFoldersAndWhatEachHolds) {
    // Each round needs a manager of its own, because the options are set before the start.
    for (uint32_t options : {0u, 1u}) {
        SCOPED_TRACE(options);
        StartManager(options);
        std::list<std::u16string> expected = {u"nvrc:///LCDB\\x3a000/", u"nvrc:///LCDB\\x3a300/",
                                              u"nvrc:///LCDB\\x3a302/", u"nvrc:///LCDB\\x3a303/"};
        if (options == 1) {
            expected.push_back(u"nvrc:///LCDB\\x3a500/");
        }
        std::list<std::u16string> folders = List(u"nvrc:///");
        // Sorted on both sides, since the order in which the folders arrive is not what is tested.
        folders.sort();
        EXPECT_EQ(folders, expected);
        // Folder 000 gathers recordings stored in other folders, and their URLs name the folder
        // being listed: "new" has one URL under 000 and another under 300.
        std::list<std::u16string> all = List(u"nvrc:///LCDB\\x3a000/");
        all.sort();
        EXPECT_EQ(all, (std::list<std::u16string>{u"nvrc:///LCDB\\x3a000/kept", u"nvrc:///LCDB\\x3a000/new",
                                                  u"nvrc:///LCDB\\x3a000/old"}))
            << "every recording, no reservation, not the one of kind 779";
        EXPECT_EQ(List(u"nvrc:///LCDB\\x3a300/"), (std::list<std::u16string>{u"nvrc:///LCDB\\x3a300/new"}))
            << "the last seven days";
        if (options == 1) {
            EXPECT_EQ(List(u"nvrc:///LCDB\\x3a500/"),
                      (std::list<std::u16string>{u"nvrc:///LCDB\\x3a500/booked"}));
        }
        // The same order as in TearDown. The pointer is cleared so that TearDown does not touch a
        // released manager, and the observer is emptied so that old reports cannot satisfy the
        // next round's waits.
        manager_->RemoveObserver(&observer_);
        manager_ = nullptr;
        PKRContentsManager::ReleaseInstance();
        observer_.Clear();
    }
}

TEST_F(NetWorkerTest, DeviceEventsReachTheSourceAsChanges) {
    StartManager();
    ASSERT_EQ(List(u"qs://").size(), 1u);
    // Forgets the reports of the first listing, so that the waits below can be met only by what
    // the events cause.
    observer_.Clear();
    // The device is written before the event that names it, so that it can be looked up when the
    // event is read. The event's third value tells the kinds apart: 1 is reported as a change, 2
    // as a removal, and 3, used below, makes the recorder list be read again.
    db_->AddDevice("uuid:new-1", 0, "New", "", "", 0, "uuid:new-1", 0x400);
    db_->AddDeviceEvent(1, "uuid:new-1", 1, 3);
    ASSERT_TRUE(observer_.WaitFor(
        [](const PKRNotification& n) { return n.code == PKRNotifyItemsChanged && n.url == u"qs://"; }));
    EXPECT_EQ(observer_.Received().back().urls, (std::list<std::u16string>{u"qs://uuid\\x3anew-1/"}));
    db_->AddDeviceEvent(2, "uuid:new-1", 2, 3);
    ASSERT_TRUE(observer_.WaitFor(
        [](const PKRNotification& n) { return n.code == PKRNotifyItemsRemoved && n.url == u"qs://"; }));
    EXPECT_EQ(observer_.Received().back().urls, (std::list<std::u16string>{u"qs://uuid\\x3anew-1/"}));

    // The recorder list changed: 3 on "nvrc:///" without items once the source was asked for it (the
    // manager reads the recorder's folders again rather than passing it on).
    List(u"nvrc:///");
    struct Heard : PKRSourceObserver {
        void OnSourceNotify(PKRContentsSource*, PKRNotification n) override {
            // The report can come on another thread while the test waits, so both fields are
            // written under the lock that the wait uses.
            std::lock_guard<std::mutex> hold(lock);
            if (n.code == PKRNotifyReadAgain && n.url == u"nvrc:///") {
                items = n.urls.size();
                seen = true;
                changed.notify_all();
            }
        }
        std::mutex lock;
        std::condition_variable changed;
        bool seen = false;
        // Starts at a count that is not expected, so the 0 checked below must have come from a
        // report.
        size_t items = 99;
    } heard;
    ASSERT_NE(Source(), nullptr);
    Source()->AddObserver(&heard);
    // The worker must not tell a listener gone with this frame, however the test body leaves.
    struct Unhear {
        PKRContentsSource* source;
        PKRSourceObserver* observer;
        // Declared after heard and therefore destroyed before it, so the source lets go of the
        // listener while it still exists.
        ~Unhear() { source->RemoveObserver(observer); }
    } unhear{Source(), &heard};
    // With a device's identity, and as the list's own change, which names no device.
    int64_t sequence = 3;
    for (const char* identity : {"uuid:rec-1", ""}) {
        SCOPED_TRACE(identity);
        {
            // Cleared before the event is written, or the second round would pass on the first
            // one's report. The inner block gives up the lock so that the listener can take it.
            std::lock_guard<std::mutex> hold(heard.lock);
            heard.seen = false;
            heard.items = 99;
        }
        // Continues the numbering of the two events above: the rounds use 3 and 4.
        db_->AddDeviceEvent(sequence++, identity, 3, 4);
        std::unique_lock<std::mutex> hold(heard.lock);
        // The condition is tested before the first wait, so a report that arrived before the lock
        // was taken is not missed.
        EXPECT_TRUE(heard.changed.wait_for(hold, std::chrono::seconds(15), [&] { return heard.seen; }));
        EXPECT_EQ(heard.items, 0u);
    }
}

#ifdef PKR_TEST_PICKER_LIST_PATH
// No manager runs in this process. The tool gets the drive's root, contents type 4 and the options
// on its command line, so it sees the same registry and database as the other tests.
TEST_F(NetWorkerTest, TheListingToolsOptionsListTheReservations) {
    for (const char* options : {"0", "1"}) {
        std::string output;
        ASSERT_EQ(RunPickerTool(PKR_TEST_PICKER_LIST_PATH,
                                {u"--drive", u"C:=" + Os::Utf8ToUtf16(cRoot), u"--content-type", u"4",
                                 u"--options", Os::Utf8ToUtf16(options), u"nvrc:///"},
                                output),
                  0)
            << output;
        // The folders come in the listing's reports (the tool's children are its last batch).
        EXPECT_EQ(output.find(" item nvrc:///LCDB\\x3a500/") != std::string::npos, options[0] == '1')
            << output;
        EXPECT_NE(output.find(" item nvrc:///LCDB\\x3a000/"), std::string::npos) << output;
    }
}
#endif

// Needs neither database nor manager: the reports are handed to the source by calling Notify
// directly, and the counter shows which of them get through.
TEST(NetRecorderSourceTest, ASourceAskedOnlyForTheRecorderDropsMediaServerReports) {
    PKRNetRecorderSource source(4);
    struct Counter : PKRSourceObserver {
        void OnSourceNotify(PKRContentsSource*, PKRNotification n) override { urls.push_back(n.url); }
        std::vector<std::u16string> urls;
    } counter;
    source.AddObserver(&counter);
    source.Notify(PKRNotification(1, u"qs://", 0));
    EXPECT_TRUE(counter.urls.empty()) << "nothing asked yet";
    // Asking notes the scheme even without a worker.
    PKRPropertySet set;
    // With a module that cannot be found no worker starts, so the request fails but still marks
    // nvrc as asked for. The name is reset straight after, because it is set for the whole
    // process.
    PKRServerWorker::SetResourceModuleName(u"pkrResMissing");
    EXPECT_EQ(source.GetProperties(&set, u"nvrc:///x"), E_FAIL) << "without pkrRes no worker starts";
    PKRServerWorker::SetResourceModuleName(nullptr);
    source.Notify(PKRNotification(1, u"qs://", 0));
    source.Notify(PKRNotification(1, u"nvrc:///", 0));
    source.Notify(PKRNotification(1, u"no scheme", 0));
    // Of the three reports one passes: qs was never asked for, and the last text has no scheme to
    // compare.
    EXPECT_EQ(counter.urls, (std::vector<std::u16string>{u"nvrc:///"}));
    // The counter was declared after the source and is destroyed before it, so it has to be
    // removed here.
    source.RemoveObserver(&counter);
}

} // namespace
} // namespace Velmora
