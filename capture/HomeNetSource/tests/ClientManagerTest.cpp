// The client manager: opening the device library, the refusals of its calls, observers and release.
#include "HomeNetTestSupport.h"

#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/OrbelNetworkException.h"

#include "CoreKit/Exceptions.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

using namespace HomeNetTest;
using Velmora::FakeMedia::CountTraceLines;
using Velmora::FakeMedia::SetFailingCalls;

std::string ExpectedComputerName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string name(host);
    return name.size() <= 15 ? name : std::string();
}

TEST_F(ClientTest, OpensTheDeviceLibraryAsAControlPointNamedAfterThisComputer) {
    ASSERT_NE(CreateManager(), nullptr);
    const std::vector<std::string> lines = Velmora::FakeMedia::ReadTrace(trace_);
    const std::vector<std::string> opening(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 4));
    EXPECT_EQ(opening, (std::vector<std::string>{"CreateDeviceManager 1",
                                                 "Initialize 2.0|" + ExpectedComputerName() +
                                                     "|Kovo Corporation|Reelcraft|2.0.00",
                                                 "Start 1000", "GetServerManager 1000"}));

    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 0u);
    try {
        manager_->GetExternalInputTuner(0);
        ADD_FAILURE() << "no live server, no tuner";
    } catch (const Velmora::ArrayIndexOutOfBoundsException& e) {
        EXPECT_STREQ(e.what(), "OrbelLocalLiveServer::GetExternalInputTunerDirect");
    }
    ASSERT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 0u);
    EXPECT_EQ(recorder_.Events(), std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED});
}

// Opens and releases a client manager in a child that has a UTS namespace of its own, named
// `hostName`: 0 when it opened, 77 when the child cannot have such a namespace (it needs privileges).
int OpenAndReleaseAs(const char* hostName) {
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWUTS) != 0 || sethostname(hostName, strlen(hostName)) != 0) {
            _exit(77);
        }
        try {
            Velmora::ILOrbelClientManager* manager = Velmora::CreateOrbelClientManager();
            if (manager == nullptr) {
                _exit(1);
            }
            manager->Release();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ClientTest, AComputerNameAboveFifteenCharactersLeavesTheControlPointUnnamed) {
    struct Case {
        const char* hostName;
        const char* initialize;
    };
    const Case cases[] = {
        {"fifteen-units-x", "Initialize 2.0|fifteen-units-x|Kovo Corporation|Reelcraft|2.0.00"},
        {"sixteen-units-xy", "Initialize 2.0||Kovo Corporation|Reelcraft|2.0.00"},
    };
    for (const Case& named : cases) {
        Velmora::FakeMedia::TraceTo(trace_);
        const int answer = OpenAndReleaseAs(named.hostName);
        if (answer == 77) {
            GTEST_SKIP() << "no UTS namespace of our own (needs privileges)";
        }
        EXPECT_EQ(answer, 0) << named.hostName;
        EXPECT_EQ(CountTraceLines(trace_, named.initialize), 1u) << named.hostName;
    }
}

TEST_F(ClientTest, ARefusedOpeningGivesNoManager) {
    for (const char* call : {"CreateDeviceManager", "Initialize", "Start"}) {
        SetFailingCalls(call);
        EXPECT_EQ(Velmora::CreateOrbelClientManager(), nullptr) << call;
    }
    EXPECT_EQ(CountTraceLines(trace_, "DeleteDeviceManager"), 2u) << "the managers made are deleted again";
}

TEST_F(ClientTest, ARefusedServerManagerThrowsOutOfTheFactory) {
    SetFailingCalls("GetServerManager");
    try {
        Velmora::CreateOrbelClientManager();
        ADD_FAILURE() << "the factory answered";
    } catch (const Velmora::OrbelNetworkException& e) {
        EXPECT_STREQ(e.what(), "VcLibServerManager::VcLibServerManager");
    }
    EXPECT_EQ(CountTraceLines(trace_, "DeleteDeviceManager"), 1u);
}

TEST_F(ClientTest, ASearchTheLibraryRefusesAnswersItsStatusAndSendsNothing) {
    ASSERT_NE(CreateManager(), nullptr);
    SetFailingCalls("StartSearching");
    EXPECT_EQ(manager_->GetLocalExternalInputs(0), 1);
    EXPECT_EQ(Velmora::CallBackForServerNotify::RunningTimeoutThreads(), 0);
    EXPECT_TRUE(recorder_.Records().empty());

    SetFailingCalls("GetServerManager");
    EXPECT_THROW(manager_->GetLocalExternalInputs(0), Velmora::OrbelNetworkException);
    EXPECT_TRUE(recorder_.Records().empty());
}

TEST_F(ClientTest, NothingReachesAnObserverAfterRelease) {
    StartServers({{"shelf", NotLiveServer("uuid:shelf")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    ASSERT_TRUE(Velmora::FakeMedia::WaitForTraceLine(trace_, "GetServerInfo uuid:shelf"));
    ReleaseManager();
    clock_.Advance(120000);
    ASSERT_TRUE(WaitUntil([] { return Velmora::CallBackForServerNotify::RunningTimeoutThreads() == 0; }));
    EXPECT_EQ(recorder_.Events(), std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED});
}

TEST_F(ClientTest, ARemovedObserverHearsNothingMore) {
    ASSERT_NE(CreateManager(), nullptr);
    Recorder staying;
    manager_->AddObserver(&staying);
    manager_->RemoveObserver(&recorder_);
    ASSERT_EQ(manager_->GetLocalExternalInputs(0), 0);
    ASSERT_TRUE(staying.WaitForEvent(Velmora::ORBEL_SEARCH_FAILED));
    EXPECT_EQ(staying.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_FAILED}));
    EXPECT_TRUE(recorder_.Records().empty());
    manager_->RemoveObserver(&staying);
}

} // namespace
