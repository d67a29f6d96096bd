// The media-server list: a search that reads every description before it returns and announces each
// server afterwards, opened servers browsed in batches, their objects, and passwords.
#include "NetDevHubTestSupport.h"

#include "NetDevHub/IVcServerList.h"

#include "os/Text.h"

#include <cstring>

namespace {

using namespace NetDevHubTest;
using Velmora::FakeMedia::ListServers;
using Velmora::FakeMedia::ReadTrace;

// What the list's callbacks heard.
struct Heard {
    static void OnEvent(void* context, int32_t event, const VcWString& id) {
        auto* self = static_cast<Heard*>(context);
        std::lock_guard lock(self->mutex);
        self->events.emplace_back(event, id.text());
        self->changed.notify_all();
    }
    // Opening a server is answered here and not by OpenServer itself, so tests wait until opened
    // is no longer null.
    static void OnOpen(void* context, const VC_OPEN_SERVER_RESULT& result) {
        auto* self = static_cast<Heard*>(context);
        std::lock_guard lock(self->mutex);
        self->opened = result.server;
        self->changed.notify_all();
    }
    static void OnBrowse(void* context, const VC_GETCONTENTS_RESULT_INFO& result) {
        auto* self = static_cast<Heard*>(context);
        std::lock_guard lock(self->mutex);
        self->browses.push_back(result);
        self->changed.notify_all();
    }
    // The condition runs with the mutex held, so it must read the fields directly. Locking again
    // inside it would hang the test.
    template <class Ready> bool WaitFor(Ready ready) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), ready);
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int32_t, std::u16string>> events;
    IVcServer* opened = nullptr;
    std::vector<VC_GETCONTENTS_RESULT_INFO> browses;
};

class MediaServerListTest : public LibraryTest {
protected:
    // The calls follow the order the manager needs: identity, service, then the list. The
    // callbacks are set before the list is returned, so no test can search without being heard.
    IVcServerList* OpenList() {
        EXPECT_EQ(IVcDeviceManager::CreateDeviceManager(&manager_, 1), VC_OK);
        EXPECT_EQ(manager_->GetServiceState(), 3) << "no service yet";
        EXPECT_EQ(manager_->SetClientIdentity(u"2.0", u"pc", u"Kovo Corporation",
                                              u"ContentsSelectionComponent", u"1.0.00"),
                  VC_OK);
        EXPECT_EQ(manager_->StartService(4), VC_OK);
        manager_->Activate();
        IVcServerList* list = nullptr;
        EXPECT_EQ(manager_->GetServerList(4, &list), VC_OK);
        // The EXPECT above does not stop the function, so a missing list is handed on as null for
        // the caller's ASSERT.
        if (list != nullptr) {
            list->SetEventCallback(&Heard::OnEvent, &heard_);
            list->SetOpenCallback(&Heard::OnOpen, &heard_);
        }
        return list;
    }
    Heard heard_;
};

// Two things are timed differently: the list is complete when SearchServers returns, while the
// events come afterwards and have to be waited for.
TEST_F(MediaServerListTest, ASearchReadsTheServersBeforeItReturnsAndAnnouncesThemAfter) {
    StartServer("a", "[server]\nid = uuid:a\nname = A\nkind = 1\nsecond = 1\n"
                     "protocols = http-get:*:video/mpeg:*, http-get:*:audio/mpeg:*\n");
    StartServer("b", "[server]\nid = uuid:b\nname = B\nstate = 5\n");
    // The ftp entry takes no place in the list, so server b has index 1 and the count is 2.
    ListServers({servers_[0]->BaseUrl(), "ftp://elsewhere", servers_[1]->BaseUrl()});
    IVcServerList* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(manager_->SearchServers(), VC_OK);
    int32_t count = 0;
    ASSERT_EQ(list->GetServerCount(count), VC_OK);
    ASSERT_EQ(count, 2) << "read before the search returned";
    VC_SERVER_INFO info;
    ASSERT_EQ(list->GetServerInfo(0, info), VC_OK);
    EXPECT_EQ(info.id.text(), u"uuid:a");
    EXPECT_TRUE(info.hasKind);
    EXPECT_EQ(info.kind, 1);
    EXPECT_EQ(info.secondFlag, 1);
    ASSERT_EQ(info.protocolInfoCount, 2);
    // The protocols line is split at its comma, and the blank after the comma is not part of the
    // second entry.
    EXPECT_EQ(info.protocolInfos[1].text(), u"http-get:*:audio/mpeg:*");
    EXPECT_EQ(list->GetServerInfo(2, info), VC_E_ARGUMENT);
    // State and error share one return value: 5 is the state of b, and an unknown id gives the
    // error code instead.
    EXPECT_EQ(list->GetServerState(u"uuid:b"), 5);
    EXPECT_EQ(list->GetServerState(u"uuid:none"), VC_E_NOT_FOUND);
    ASSERT_TRUE(heard_.WaitFor([&] { return heard_.events.size() == 2; }));
    // The events follow the order of the listed servers.
    EXPECT_EQ(heard_.events,
              (std::vector<std::pair<int32_t, std::u16string>>{{0, u"uuid:a"}, {0, u"uuid:b"}}));

    // A server that no longer answers goes (2) at the next search.
    servers_.pop_back();
    ASSERT_EQ(manager_->SearchServers(), VC_OK);
    ASSERT_TRUE(heard_.WaitFor([&] { return heard_.events.size() == 4; }));
    // The two events of the first search are still in the vector, so this search added entries 2
    // and 3, and the loss of b is the last of them.
    EXPECT_EQ(heard_.events[3], std::make_pair(2, std::u16string(u"uuid:b")));
}

TEST_F(MediaServerListTest, AContainerIsBrowsedInBatchesAndAPasswordIsCheckedByTheServer) {
    std::string scenario = "[server]\nid = uuid:a\nname = A\ncredentials = x/1 pin\n"
                           "[object]\nid = x/1\ntype = 1\nrestricted = 1\ndc:title = Folder\n";
    // Seven items are put into the folder x/1. Each has two resources, of which only the first has
    // a size, and item 0 alone forbids downloading.
    for (int i = 0; i < 7; ++i) {
        scenario += "[object]\nid = i" + std::to_string(i) + "\nparent = x/1\ntype = 0\ndc:title = Item " +
                    std::to_string(i) + "\nres = %SERVER%/m\nres@size = 10\nres = two\n" +
                    (i == 0 ? "download = 0\n" : "");
    }
    StartServer("a", scenario);
    ListServers({servers_[0]->BaseUrl()});
    IVcServerList* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(manager_->SearchServers(), VC_OK);
    ASSERT_EQ(list->OpenServer(u"uuid:a"), VC_OK);
    ASSERT_TRUE(heard_.WaitFor([&] { return heard_.opened != nullptr; }));
    IVcServer* server = heard_.opened;
    // Set before the first Browse, whose reports would otherwise have nowhere to go.
    server->SetBrowseCallback(&Heard::OnBrowse, &heard_);
    uint32_t root = 0;
    ASSERT_EQ(server->GetRootContainer(root), VC_OK);
    ASSERT_EQ(server->Browse(root, 50, 0, 0, 0, 0), VC_OK);
    // Reports of type 1 bring a batch, and one of type 2 ends the browse. The children are read
    // only after the end.
    ASSERT_TRUE(heard_.WaitFor([&] { return !heard_.browses.empty() && heard_.browses.back().type == 2; }));
    CVcContentBaseObject* folder = nullptr;
    ASSERT_EQ(server->GetChild(root, 0, &folder), VC_OK);
    int32_t restricted = 0;
    ASSERT_EQ(server->IsRestricted(folder, restricted), VC_OK);
    EXPECT_EQ(restricted, 1);
    uint32_t handle = 0;
    // Browse and SetPassword take a container's handle, not its object.
    ASSERT_EQ(server->GetObjectHandle(folder, handle), VC_OK);

    // Without this, the wait below would be satisfied at once by the root's closing report.
    heard_.browses.clear();
    ASSERT_EQ(server->Browse(handle, 3, 0, 0, 0, 0), VC_OK);
    ASSERT_TRUE(heard_.WaitFor([&] { return !heard_.browses.empty() && heard_.browses.back().type == 2; }));
    std::vector<std::string> reports;
    for (const VC_GETCONTENTS_RESULT_INFO& r : heard_.browses) {
        reports.push_back(std::to_string(r.type) + " " + std::to_string(r.received) + "/" +
                          std::to_string(r.total) + " +" + std::to_string(r.batch));
    }
    // Seven items at three a time: 3, then 6, then 7 received, the last batch holding one. The
    // closing report repeats the total with an empty batch.
    EXPECT_EQ(reports, (std::vector<std::string>{"1 3/7 +3", "1 6/7 +3", "1 7/7 +1", "2 7/7 +0"}));
    CVcContentBaseObject* item = nullptr;
    ASSERT_EQ(server->GetChild(handle, 0, &item), VC_OK);
    EXPECT_EQ(server->GetChild(handle, 7, &item), VC_E_ARGUMENT);
    // Read again, so that item is the first child whatever the refused call did to the pointer.
    ASSERT_EQ(server->GetChild(handle, 0, &item), VC_OK);
    int32_t resources = 0;
    ASSERT_EQ(item->GetNubmerOfPropertyByName(u"res", resources), VC_OK);
    EXPECT_EQ(resources, 2);
    VcWString text;
    ASSERT_EQ(item->GetPropertyByNameAndIndex(u"res", 0, text), VC_OK);
    EXPECT_EQ(text.text(), Velmora::Os::Utf8ToUtf16(servers_[0]->BaseUrl() + "/m"));
    // A property belongs to its own resource: the second one does not borrow the size given for
    // the first.
    EXPECT_EQ(item->GetPropertyByNameAndIndex(u"res@size", 1, text), VC_E_NOT_FOUND) << "the second has none";
    ASSERT_EQ(item->GetPropertyByName(u"@parentID", text), VC_OK);
    EXPECT_EQ(text.text(), u"x/1");
    // Both start with the opposite of the expected answer, so each must really be written.
    int32_t play = 0, download = 1;
    item->IsPlayingAllowed(0, play);
    item->IsDownloadingAllowed(0, download);
    EXPECT_EQ(play, 1);
    EXPECT_EQ(download, 0);

    // The server decides; the credentials keep only what it accepted, and no password is traced.
    EXPECT_EQ(server->SetPassword(handle, "wrong"), VC_E_PASSWORD);
    // A line break is refused as a bad argument, which is a different answer from a password the
    // server turns down.
    EXPECT_EQ(server->SetPassword(handle, "bad\npassword"), VC_E_ARGUMENT);
    EXPECT_EQ(server->SetPassword(handle, "pin"), VC_OK);
    VC_PASSWORD_INFO entries[10];
    int32_t count = 0;
    ASSERT_EQ(server->GetPasswordInfo(entries, 10, count), VC_OK);
    // Three tries leave one entry: the wrong and the malformed password were not kept.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(entries[0].objectId, "x/1");
    EXPECT_STREQ(entries[0].password, "pin");
    // Any trace line containing these letters fails the test, even inside another word, so names
    // in this scenario must avoid them.
    for (const std::string& line : ReadTrace(trace_)) {
        EXPECT_EQ(line.find("pin"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
    }
}

// A hostile server answering all its objects (1,700 with a huge total) to every count=50: a browse
// takes 50 at a time, and a total above 100,000 or one that keeps ahead of what came ends it with what
// it gave, traced.
TEST_F(MediaServerListTest, AServerGivingMoreThanAskedOrClaimingTooMuchIsBrowsedWithinTheBound) {
    // The first case stops after one batch because its total is over the bound. The second gets
    // two batches, 100 objects, before the rest is seen not to shrink. The third runs to its end:
    // 300 objects at 50 each make 6 batches.
    const struct {
        int objects;
        const char* lines;
        uint32_t received;
        size_t batches;
        const char* reason;
    } cases[] = {
        {1700, "browse_count = 1700\nbrowse_total = 1000000000\n", 50, 1, "total above the bound"},
        {300, "browse_count = 300\nbrowse_ahead = 100\n", 100, 2, "the rest does not shrink"},
        {300, "browse_count = 300\n", 300, 6, nullptr}, // an honest total: 50 at a time to its end
    };
    for (const auto& c : cases) {
        std::string objects;
        for (int i = 0; i < c.objects; ++i) {
            objects += "[object]\nid = o" + std::to_string(i) + "\ntype = 0\ndc:title = " + std::to_string(i) + "\n";
        }
        // Each round starts afresh: the previous manager is deleted before its server is ended and
        // a new one is listed.
        if (manager_ != nullptr) {
            IVcDeviceManager::DeleteDeviceManager(manager_);
            manager_ = nullptr;
        }
        servers_.clear();
        {
            // The fixture's heard_ is shared by the rounds. If opened kept its old value, the wait
            // for it would return at once with a pointer belonging to the deleted manager.
            std::lock_guard lock(heard_.mutex);
            heard_.browses.clear();
            heard_.opened = nullptr;
        }
        StartServer("a", std::string("[server]\nid = uuid:a\nname = A\n") + c.lines + objects);
        ListServers({servers_[0]->BaseUrl()});
        IVcServerList* list = OpenList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(manager_->SearchServers(), VC_OK);
        ASSERT_EQ(list->OpenServer(u"uuid:a"), VC_OK);
        ASSERT_TRUE(heard_.WaitFor([&] { return heard_.opened != nullptr; })) << c.lines;
        IVcServer* server = heard_.opened;
        server->SetBrowseCallback(&Heard::OnBrowse, &heard_);
        uint32_t root = 0;
        ASSERT_EQ(server->GetRootContainer(root), VC_OK);
        ASSERT_EQ(server->Browse(root, 50, 0, 0, 0, 0), VC_OK);
        // Types above 2 also end the wait, so a failed browse is reported by the ASSERT below and
        // not by ten seconds of silence.
        ASSERT_TRUE(heard_.WaitFor([&] { return !heard_.browses.empty() && heard_.browses.back().type >= 2; }))
            << c.lines;
        std::lock_guard lock(heard_.mutex);
        ASSERT_EQ(heard_.browses.back().type, 2u) << c.lines << ": ends, not fails";
        EXPECT_EQ(heard_.browses.back().received, c.received) << c.lines;
        // The batches are followed by one closing report, hence the one more.
        EXPECT_EQ(heard_.browses.size(), c.batches + 1) << c.lines;
        // The closing report is left out. Each batch is 50 although the server sent 300 or 1700
        // objects, so the surplus was not taken in.
        for (size_t i = 0; i + 1 < heard_.browses.size(); ++i) {
            EXPECT_EQ(heard_.browses[i].batch, 50u) << c.lines << ": no more than asked";
        }
        CVcContentBaseObject* child = nullptr;
        // What was received before the end stays usable, and nothing beyond it is: with 50
        // received, index 49 is found and 50 is refused.
        EXPECT_EQ(server->GetChild(root, static_cast<int32_t>(c.received) - 1, &child), VC_OK) << c.lines;
        EXPECT_EQ(server->GetChild(root, static_cast<int32_t>(c.received), &child), VC_E_ARGUMENT) << c.lines;
        // Only a browse that was cut short leaves a reason in the trace, so the honest case has
        // none to look for.
        if (c.reason != nullptr) {
            const std::vector<std::string> trace = ReadTrace(trace_);
            EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
                return line.find("BrowseEnded") != std::string::npos && line.find(c.reason) != std::string::npos;
            })) << c.lines;
        }
    }
}

} // namespace
