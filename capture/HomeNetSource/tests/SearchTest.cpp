// The search for the local live server: its events, the tuners it builds, the time-out, the
// content request's end, and a search replaced while it waits.
#include "HomeNetTestSupport.h"

#include "OrbelServer.h"

#include "HomeNetSource/ILOrbelServer.h"
#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/ILOrbelVisitor.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"

#include <thread>

namespace {

using namespace HomeNetTest;
using Velmora::ILOrbelContainer;
using Velmora::ILOrbelObject;
using Velmora::ILOrbelServer;
using Velmora::ILOrbelTuner;
using Velmora::FakeMedia::WaitForTraceLine;

const char* const kTwoOfThree = "[child]\ntype = 7\ninputs = A\n"
                                "[child]\ntype = 3\ntitle = Music\n"
                                "[child]\ntype = 7\ninputs = B\n";

class Visits : public Velmora::ILOrbelVisitor {
public:
    void VisitServer(ILOrbelServer* server) override { visited.push_back(server); }
    void VisitContainer(ILOrbelContainer* container) override { visited.push_back(container); }
    std::vector<ILOrbelObject*> visited;
};

TEST_F(ClientTest, TheLiveServersExternalInputsBecomeItsTunersInOrder) {
    StartServers({{"live", LiveServer("uuid:live", kTwoOfThree)}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_TRUE(SearchAndWait(60000));
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_COMPLETED}));
    const Seen started = recorder_.First(Velmora::ORBEL_SEARCH_STARTED);
    EXPECT_EQ(started.subject, nullptr);
    const Seen completed = recorder_.First(Velmora::ORBEL_SEARCH_COMPLETED);
    EXPECT_EQ(completed.value, 100);
    EXPECT_EQ(completed.value3, 1);
    EXPECT_EQ(completed.error, 0);
    ASSERT_NE(completed.subject, nullptr);
    EXPECT_EQ(completed.object, completed.subject);
    EXPECT_EQ(completed.subjectTitle, u"Living room");

    ASSERT_EQ(manager_->GetExternalInputTunerCount(), 2u);
    ILOrbelTuner* first = manager_->GetExternalInputTuner(0);
    ILOrbelTuner* second = manager_->GetExternalInputTuner(1);
    EXPECT_EQ(first->GetChannelName(0).Text(), u"A");
    EXPECT_EQ(second->GetChannelName(0).Text(), u"B");
    auto* server = dynamic_cast<ILOrbelServer*>(completed.subject);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->IsLiveServer());
    EXPECT_EQ(server->GetInfoState(), 1);
    EXPECT_EQ(server->GetInfoCount(), 2);
    EXPECT_EQ(first->GetParent(), completed.subject);
    EXPECT_EQ(second->GetParent(), completed.subject);

    Visits visits;
    server->Accept(&visits);
    EXPECT_EQ(visits.visited, (std::vector<ILOrbelObject*>{server, second}))
        << "the second tuner is the root";

    EXPECT_FALSE(server->IsMarked());
    first->SetMarked();
    EXPECT_TRUE(first->IsMarked());
    EXPECT_TRUE(server->IsMarked());
    EXPECT_TRUE(second->IsMarked());

    EXPECT_EQ(first->GetChildCount(), 0u);
    EXPECT_TRUE(first->IsTopLevel());
    EXPECT_FALSE(first->HasContentType24());
    EXPECT_TRUE(first->GetTitle().IsEmpty());
    try {
        first->GetChild(0);
        ADD_FAILURE() << "a tuner has no children";
    } catch (const Velmora::NoSuchElementException& e) {
        EXPECT_STREQ(e.what(), "OrbelObject::GetChild");
    }

    // The content is attached once: a second attach is refused and keeps the tuners.
    auto* live = dynamic_cast<Velmora::OrbelLocalLiveServer*>(server);
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->Attach(live->GetContentObject()));
    EXPECT_EQ(manager_->GetExternalInputTuner(1), second);

    // A new search lets go of the live server at once.
    ASSERT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 0u);
}

TEST_F(ClientTest, TheTunerListCanBeReadWhileTheSearchBuildsIt) {
    std::string children;
    for (int i = 0; i < 24; ++i) {
        children += "[child]\ntype = 7\ninputs = Input " + std::to_string(i) + "\n";
    }
    StartServers({{"live", LiveServer("uuid:live", children)}});
    ASSERT_NE(CreateManager(), nullptr);
    // The client's thread reads the list while the library's thread fills it: every tuner it is
    // given is whole.
    std::atomic<bool> built{false};
    std::thread reader([&] {
        while (!built.load()) {
            const uint32_t count = manager_->GetExternalInputTunerCount();
            for (uint32_t i = 0; i < count; ++i) {
                EXPECT_EQ(manager_->GetExternalInputTuner(i)->GetChannelCount(), 1u);
            }
        }
    });
    EXPECT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    EXPECT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_COMPLETED));
    built = true;
    reader.join();
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 24u);
}

TEST_F(ClientTest, WithoutALiveServerTheSearchFailsOnceAtItsTimeOut) {
    StartServers({{"shelf", NotLiveServer("uuid:shelf")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_EQ(manager_->GetLocalExternalInputs(5000), 0);
    // The server's notice was handled (and ignored) before the time-out.
    ASSERT_TRUE(WaitForTraceLine(trace_, "GetServerInfo uuid:shelf"));
    clock_.Advance(4990);
    EXPECT_EQ(recorder_.Count(Velmora::ORBEL_SEARCH_FAILED), 0u);
    clock_.Advance(10);
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_FAILED));
    clock_.Advance(60000);
    ASSERT_TRUE(WaitUntil([] { return Velmora::CallBackForServerNotify::RunningTimeoutThreads() == 0; }));
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_FAILED}));
    const Seen failed = recorder_.First(Velmora::ORBEL_SEARCH_FAILED);
    EXPECT_EQ(failed.value, 100);
    EXPECT_EQ(failed.value3, 1);
    EXPECT_EQ(failed.error, 0);
    EXPECT_EQ(failed.subject, nullptr);
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 0u);
}

TEST_F(ClientTest, ATimeOutOfZeroFailsAtOnce) {
    StartServers({{"shelf", NotLiveServer("uuid:shelf")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_TRUE(SearchAndWait(0)) << "the clock stands still: no wait at all";
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_FAILED}));
}

TEST_F(ClientTest, WithoutAClockSourceTheTimeOutRunsOnTheSystemClock) {
    Velmora::Os::SetTestClock(nullptr);
    StartServers({{"shelf", NotLiveServer("uuid:shelf")}});
    ASSERT_NE(CreateManager(), nullptr);
    const uint64_t started = Velmora::Os::MonotonicMilliseconds();
    ASSERT_EQ(manager_->GetLocalExternalInputs(200), 0);
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_FAILED));
    EXPECT_GE(Velmora::Os::MonotonicMilliseconds() - started, 200u);
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_FAILED}));
}

TEST_F(ClientTest, ANoticeAfterTheTimeOutIsStillHandled) {
    StartServers({{"live", LiveServer("uuid:live", "[child]\ntype = 7\ninputs = A\n", "delay = 300")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_EQ(manager_->GetLocalExternalInputs(0), 0);
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_COMPLETED));
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_FAILED,
                                    Velmora::ORBEL_SEARCH_COMPLETED}));
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 1u);
}

struct ContentEnd {
    const char* name;
    const char* scenarioLine;
    int32_t event;
    int32_t error;
};

// Shown by its name in the test list.
void PrintTo(const ContentEnd& named, std::ostream* out) {
    *out << named.name;
}

class ContentEndTest : public ClientTest, public ::testing::WithParamInterface<ContentEnd> {};

TEST_P(ContentEndTest, TheContentRequestsEndIsTheSearchs) {
    StartServers({{"live", LiveServer("uuid:live", kTwoOfThree, GetParam().scenarioLine)}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_TRUE(SearchAndWait(60000));
    EXPECT_EQ(recorder_.Events(), (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, GetParam().event}));
    const Seen end = recorder_.First(GetParam().event);
    EXPECT_EQ(end.error, GetParam().error);
    EXPECT_EQ(end.value, 100);
    EXPECT_EQ(end.subjectTitle, u"Living room");
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(AbortedAndFailed, ContentEndTest,
                         ::testing::Values(ContentEnd{"Aborted", "content = 1", Velmora::ORBEL_SEARCH_ABORTED,
                                                      0},
                                           ContentEnd{"Failed", "content = 2", Velmora::ORBEL_SEARCH_FAILED,
                                                      Velmora::ORBEL_ERROR_GENERAL}),
                         [](const ::testing::TestParamInfo<ContentEnd>& info) { return info.param.name; });

TEST_F(ClientTest, ASearchReplacedWhileItWaitsSendsNoFailure) {
    StartServers({{"shelf", NotLiveServer("uuid:shelf")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_EQ(manager_->GetLocalExternalInputs(1000), 0);
    ASSERT_EQ(manager_->GetLocalExternalInputs(5000), 0);
    ASSERT_TRUE(WaitUntil([] { return Velmora::CallBackForServerNotify::RunningTimeoutThreads() == 1; }))
        << "the first search's time-out thread ended with it";
    clock_.Advance(2000);
    EXPECT_EQ(recorder_.Count(Velmora::ORBEL_SEARCH_FAILED), 0u);
    clock_.Advance(3000);
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_FAILED));
    ASSERT_TRUE(WaitUntil([] { return Velmora::CallBackForServerNotify::RunningTimeoutThreads() == 0; }));
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_STARTED,
                                    Velmora::ORBEL_SEARCH_FAILED}));
}

TEST_F(ClientTest, ASecondLiveServersNoticeCannotRequestContentAgain) {
    StartServers({{"first", LiveServer("uuid:first", kTwoOfThree)},
                  {"second", LiveServer("uuid:second", "[child]\ntype = 7\n", "delay = 300")}});
    ASSERT_NE(CreateManager(), nullptr);
    ASSERT_EQ(manager_->GetLocalExternalInputs(60000), 0);
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_COMPLETED));
    ASSERT_TRUE(recorder_.WaitForEvent(Velmora::ORBEL_SEARCH_FAILED));
    EXPECT_EQ(recorder_.Events(),
              (std::vector<int32_t>{Velmora::ORBEL_SEARCH_STARTED, Velmora::ORBEL_SEARCH_COMPLETED,
                                    Velmora::ORBEL_SEARCH_FAILED}));
    EXPECT_EQ(manager_->GetExternalInputTunerCount(), 2u) << "the first server's tuners stay";
}

} // namespace
