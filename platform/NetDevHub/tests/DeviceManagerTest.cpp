// The device manager: its calls, their trace and their refusals; the search over the listed servers.
#include "NetDevHubTestSupport.h"

#include <algorithm>

namespace {

using namespace NetDevHubTest;
using Velmora::FakeMedia::CountTraceLines;
using Velmora::FakeMedia::ListServers;
using Velmora::FakeMedia::ReadTrace;
using Velmora::FakeMedia::SetFailingCalls;
using Velmora::FakeMedia::WaitForTraceLine;

using DeviceManagerTest = LibraryTest;

// The whole trace is compared, in order, so one more traced call in OpenManager or in the library
// fails this test until the list is extended.
TEST_F(DeviceManagerTest, TracesEachCallWithItsArguments) {
    ASSERT_NE(OpenManager(), nullptr);
    const std::vector<std::string> lines = ReadTrace(trace_);
    const std::vector<std::string> expected = {"CreateDeviceManager 1",
                                               "Initialize 2.0|pc|Kovo Corporation|Reelcraft|2.0.00",
                                               "Start 1000",
                                               "GetServerManager 1000",
                                               "RegisterServerNoticeCallback set",
                                               "RegisterContentCallback set"};
    EXPECT_EQ(lines, expected);
}

TEST_F(DeviceManagerTest, ACallTheSettingsNameAnswersOneAndDoesNothing) {
    IVcDeviceManager* manager = nullptr;
    // The names are separated by semicolons. The refused creation uses a local pointer, which must
    // stay null, and leaves the fixture's manager_ alone.
    SetFailingCalls("Start;CreateDeviceManager");
    EXPECT_EQ(IVcDeviceManager::CreateDeviceManager(&manager, 1), VC_REFUSED);
    EXPECT_EQ(manager, nullptr);

    SetFailingCalls("Start");
    ASSERT_EQ(IVcDeviceManager::CreateDeviceManager(&manager_, 1), VC_OK);
    EXPECT_EQ(manager_->Initialize(u"2.0", u"", u"m", u"p", u"v"), VC_OK);
    EXPECT_EQ(manager_->Start(1000), VC_REFUSED);
    IVcServerManager* servers = nullptr;
    // A refused Start does not move the manager on: it still counts as not started, so the next
    // call fails for its state and not by the setting.
    EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_E_STATE) << "not started";

    // Blanks around the names are ignored. The manager already exists at this point, so the
    // setting acts on its later calls and is not fixed at creation.
    SetFailingCalls(" GetServerManager ; StartSearching");
    EXPECT_EQ(manager_->Start(1000), VC_OK);
    EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_REFUSED);
    EXPECT_EQ(servers, nullptr);
    EXPECT_EQ(manager_->StartSearching(), VC_REFUSED);
    SetFailingCalls("");
    // With the list emptied, the same call on the same manager succeeds, so the earlier refusals
    // left no lasting mark.
    EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_OK);
    EXPECT_NE(servers, nullptr);
}

// The order is Initialize, then Start, then the rest. Each of the first three calls comes too
// early and gives VC_E_STATE, and the early Start does not spoil the proper one after Initialize.
TEST_F(DeviceManagerTest, CallsKeepTheirOrder) {
    ASSERT_EQ(IVcDeviceManager::CreateDeviceManager(&manager_, 1), VC_OK);
    IVcServerManager* servers = nullptr;
    EXPECT_EQ(manager_->Start(1000), VC_E_STATE);
    EXPECT_EQ(manager_->StartSearching(), VC_E_STATE);
    EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_E_STATE);
    EXPECT_EQ(manager_->Initialize(u"2.0", u"pc", u"m", u"p", u"v"), VC_OK);
    EXPECT_EQ(manager_->Start(1000), VC_OK);
    // The manager is started by now, so only the null pointer can be the cause of this refusal.
    EXPECT_EQ(manager_->GetServerManager(1000, nullptr), VC_E_ARGUMENT);
    IVcServerManager* again = nullptr;
    EXPECT_EQ(manager_->GetServerManager(1000, &servers), VC_OK);
    EXPECT_EQ(manager_->GetServerManager(1000, &again), VC_OK);
    EXPECT_EQ(servers, again) << "one server-manager object per device manager";
    EXPECT_EQ(IVcDeviceManager::CreateDeviceManager(nullptr, 1), VC_E_ARGUMENT);
}

TEST_F(DeviceManagerTest, SearchAnnouncesEveryListedServerThatDescribesItself) {
    auto& live = StartServer("live", ServerScenario("uuid:live"));
    auto& other =
        StartServer("other", "[server]\nid = uuid:other\nname = Other & <co>\nstate = 4\ninfos = 0\n");
    // A port nobody listens on: the fake's own port, once it has ended.
    std::string silent;
    {
        // The server lives only for this block. Its address is kept, and nothing answers there
        // afterwards.
        Velmora::FakeMedia::FakeServerProcess gone(folder_, "gone", ServerScenario("uuid:gone"));
        silent = gone.BaseUrl();
    }
    // Four entries, two announcements: the trailing slash on the first must not harm it, the
    // silent one is tried in vain, and the ftp address is skipped without a try.
    ListServers({live.BaseUrl() + "/", silent, "ftp://127.0.0.1:21", other.BaseUrl()});
    IVcServerManager* servers = OpenManager();
    ASSERT_NE(servers, nullptr);
    ASSERT_EQ(manager_->StartSearching(), VC_OK);
    ASSERT_TRUE(WaitForNotices(2));
    // The failed try may end after the two notices, so it is waited for before anything is said
    // about the final state.
    ASSERT_TRUE(WaitForTraceLine(trace_, "Unreachable " + silent + "/description"));

    std::vector<std::u16string> ids;
    // The notices are copied under the lock, and the loop runs over the copy.
    for (const auto& [kind, id] : recorder_.Locked([&] { return recorder_.notices; })) {
        EXPECT_EQ(kind, VC_NOTICE_SERVER_ANNOUNCED);
        ids.push_back(id);
    }
    // The order in which servers answer is not fixed, so the ids are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"uuid:live", u"uuid:other"}));
    EXPECT_EQ(CountTraceLines(trace_, "Skipped ftp://127.0.0.1:21"), 1u);

    VC_SERVER_INFO info;
    ASSERT_EQ(servers->GetServerInfo(u"uuid:live", info), VC_OK);
    EXPECT_EQ(info.name.text(), u"Server uuid:live");
    EXPECT_EQ(info.infoCount, 3);
    EXPECT_EQ(info.stateFlag, 0);
    EXPECT_EQ(info.liveFlag, 1);
    ASSERT_EQ(servers->GetServerInfo(u"uuid:other", info), VC_OK);
    // The name holds characters that are special in XML and must come back as written in the
    // scenario.
    EXPECT_EQ(info.name.text(), u"Other & <co>");
    EXPECT_EQ(info.infoCount, 0);
    EXPECT_EQ(info.stateFlag, 4);
    EXPECT_EQ(info.liveFlag, 0);
    EXPECT_EQ(servers->GetServerInfo(u"uuid:gone", info), VC_E_NOT_FOUND);
}

// Three seconds of delay make sure that Stop comes while the description is still being fetched.
TEST_F(DeviceManagerTest, StopDropsTheAnnouncementsStillOnTheirWay) {
    auto& slow = StartServer("slow", ServerScenario("uuid:slow", "delay = 3000"));
    ListServers({slow.BaseUrl()});
    ASSERT_NE(OpenManager(), nullptr);
    ASSERT_EQ(manager_->StartSearching(), VC_OK);
    ASSERT_EQ(manager_->Stop(), VC_OK);
    // The fetch cut off by Stop is traced as unreachable. Only after that line is it certain that
    // no notice will follow, which the two checks below depend on.
    ASSERT_TRUE(WaitForTraceLine(trace_, "Unreachable " + slow.BaseUrl() + "/description"));
    EXPECT_EQ(CountTraceLines(trace_, "ServerNotice 0|uuid:slow"), 0u);
    EXPECT_TRUE(recorder_.Locked([&] { return recorder_.notices.empty(); }));
}

TEST_F(DeviceManagerTest, AnUnregisteredNoticeCallbackHearsNothing) {
    auto& live = StartServer("live", ServerScenario("uuid:live"));
    ListServers({live.BaseUrl()});
    IVcServerManager* servers = OpenManager();
    ASSERT_NE(servers, nullptr);
    // OpenManager has registered the recorder already, and this null replaces it.
    ASSERT_EQ(servers->RegisterServerNoticeCallback(nullptr, &recorder_), VC_OK);
    ASSERT_EQ(manager_->StartSearching(), VC_OK);
    // The notice is traced even when nobody is registered, which gives the test something to wait
    // for before it looks at the empty recorder.
    ASSERT_TRUE(WaitForTraceLine(trace_, "ServerNotice 0|uuid:live"));
    EXPECT_TRUE(recorder_.Locked([&] { return recorder_.notices.empty(); }));
    EXPECT_EQ(CountTraceLines(trace_, "RegisterServerNoticeCallback null"), 1u);
}

} // namespace
