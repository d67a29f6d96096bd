// Content requests and the content objects: children, properties, inputs and the input steps.
#include "NetDevHubTestSupport.h"

#include "kovouppc/VwcLocalPlayback.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace NetDevHubTest;
using Velmora::FakeMedia::CountTraceLines;
using Velmora::FakeMedia::ListServers;
using Velmora::FakeMedia::WaitForTraceLine;

// The tests rely on positions in this scenario. Child 0 has two inputs and two resources, and the
// second resource leaves its codec and resolution empty. Child 1 is no external input, and child 2
// has no title. Changing the order or a value here changes the expected types, indexes and trace
// lines below.
const char* const kTwoInputs = "[child]\ntype = 7\ntitle = Tuner A\ninputs = Video 1, S-Video\n"
                               "res = 1000000, MPEG2V, 29.97, 720x480\nres = 750000, , 25, \n"
                               "[child]\ntype = 3\ntitle = Music\n"
                               "[child]\ntype = 7\ninputs = Line\n";

// FindServer comes first, then RequestContent, as the content can only be asked of a server that
// the search has found.
class ContentObjectTest : public LibraryTest {
protected:
    // Lists one server of `scenario`, searches and waits for its notice; answers the server manager.
    IVcServerManager* FindServer(const std::string& scenario) {
        auto& server = StartServer("server", scenario);
        ListServers({server.BaseUrl()});
        IVcServerManager* servers = OpenManager();
        // EXPECT is used because a gtest ASSERT returns without a value and so cannot stand in a
        // function that returns one. Callers therefore check the pointer themselves.
        EXPECT_EQ(manager_->StartSearching(), VC_OK);
        EXPECT_TRUE(WaitForNotices(1));
        return servers;
    }

    // The scenario's server must have the id "uuid:live". The first delivered result is the one
    // read, so this suits tests that make a single request.
    CVcContentBaseObject* RequestContent(IVcServerManager* servers) {
        EXPECT_EQ(servers->RequestContent(u"uuid:live"), VC_OK);
        EXPECT_TRUE(WaitForContent());
        // The result is copied out under the recorder's lock, and the checks then run without
        // holding it.
        const VC_CONTENT_RESULT result = recorder_.Locked([&] { return recorder_.contents.front(); });
        EXPECT_EQ(result.status, VC_OK);
        return result.content;
    }
};

TEST_F(ContentObjectTest, ContentHasTheServersChildrenWithTheirTypes) {
    IVcServerManager* servers = FindServer(ServerScenario("uuid:live", "", kTwoInputs));
    ASSERT_NE(servers, nullptr);
    CVcContentBaseObject* content = RequestContent(servers);
    ASSERT_NE(content, nullptr);
    VcWString title;
    ASSERT_EQ(content->GetPropertyByName(u"dc:title", title), VC_OK);
    EXPECT_EQ(title.text(), u"Server uuid:live");

    int32_t count = -1;
    // Starting from -1 shows that the 0 was written by the call and not left over.
    ASSERT_EQ(content->GetChildCount(count), VC_OK);
    EXPECT_EQ(count, 0) << "before the children are prepared";
    ASSERT_EQ(content->PrepareChildren(0, u"dc:title"), VC_OK);
    ASSERT_EQ(content->GetChildCount(count), VC_OK);
    ASSERT_EQ(count, 3);
    // These follow the order of the [child] sections in kTwoInputs.
    const int32_t types[] = {7, 3, 7};
    for (int32_t i = 0; i < 3; ++i) {
        CVcContentBaseObject* child = nullptr;
        ASSERT_EQ(content->GetChild(i, &child), VC_OK);
        int32_t type = 0;
        ASSERT_EQ(child->GetContentType(type), VC_OK);
        EXPECT_EQ(type, types[i]);
        // AsExternalInput gives a pointer for exactly the external-input type and null for the
        // others, so a caller may test the pointer instead of the type.
        EXPECT_EQ(child->AsExternalInput() != nullptr, type == VC_CONTENT_TYPE_EXTERNAL_INPUT);
    }
    CVcContentBaseObject* child = nullptr;
    // With three children the indexes run from 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(content->GetChild(3, &child), VC_E_ARGUMENT);
    EXPECT_EQ(content->GetChild(-1, &child), VC_E_ARGUMENT);
    ASSERT_EQ(content->GetChild(2, &child), VC_OK);
    EXPECT_EQ(child->GetPropertyByName(u"dc:title", title), VC_E_NOT_FOUND) << "the third child has no title";
    // The failed read left the string alone: it still holds the title read from the content above.
    EXPECT_EQ(title.text(), u"Server uuid:live");
    EXPECT_EQ(CountTraceLines(trace_, "PrepareChildren root|0|dc:title"), 1u);
}

TEST_F(ContentObjectTest, AnExternalInputHasItsInputsResourcesAndSteps) {
    IVcServerManager* servers = FindServer(ServerScenario("uuid:live", "", kTwoInputs));
    ASSERT_NE(servers, nullptr);
    CVcContentBaseObject* content = RequestContent(servers);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->PrepareChildren(0, u"dc:title"), VC_OK);
    CVcContentBaseObject* child = nullptr;
    ASSERT_EQ(content->GetChild(0, &child), VC_OK);
    CVcExternalInputObject* input = child->AsExternalInput();
    ASSERT_NE(input, nullptr);

    int32_t count = 0;
    ASSERT_EQ(input->GetInputCount(count), VC_OK);
    ASSERT_EQ(count, 2);
    int32_t handle = -1;
    VcWString name;
    // A name takes two steps: an index gives a handle, and the handle gives the name.
    ASSERT_EQ(input->GetInput(1, handle), VC_OK);
    ASSERT_EQ(input->GetInputName(handle, name), VC_OK);
    EXPECT_EQ(name.text(), u"S-Video");
    // This refused call must not touch handle, because SetInput further down still passes the one
    // read for index 1, and the trace is expected to show it as "SetInput 0|1".
    EXPECT_EQ(input->GetInput(2, handle), VC_E_ARGUMENT);
    EXPECT_EQ(input->GetInputName(5, name), VC_E_ARGUMENT);

    // The count follows the res lines of the child, so it bounds the index of every res@ property,
    // including those a line leaves empty.
    ASSERT_EQ(input->GetPropertyCount(u"res@bitrate", count), VC_OK);
    EXPECT_EQ(count, 2);
    struct Value {
        const char16_t* name;
        int32_t index;
        int32_t status;
        const char16_t* text;
    };
    // Two kinds of absence are kept apart. Resource 1 exists but has no codec, so asking for it
    // gives VC_E_NOT_FOUND. Index 2 is past both resources, so it gives VC_E_ARGUMENT.
    const Value values[] = {
        {u"res@bitrate", 0, VC_OK, u"1000000"},          {u"res@bitrate", 1, VC_OK, u"750000"},
        {u"res@av:codec", 0, VC_OK, u"MPEG2V"},          {u"res@av:codec", 1, VC_E_NOT_FOUND, nullptr},
        {u"res@av:videoFrameRate", 1, VC_OK, u"25"},     {u"res@resolution", 0, VC_OK, u"720x480"},
        {u"res@resolution", 1, VC_E_NOT_FOUND, nullptr}, {u"res@bitrate", 2, VC_E_ARGUMENT, nullptr},
    };
    for (const Value& value : values) {
        // A fresh text for each case lets a failing read be seen to leave it unchanged.
        VcWString text(u"unchanged");
        // The char16_t name is narrowed unit by unit for the failure message, which works because
        // these names are plain ASCII.
        EXPECT_EQ(input->GetPropertyByNameAndIndex(value.name, value.index, text), value.status)
            << std::string(value.name, value.name + std::char_traits<char16_t>::length(value.name)) << " "
            << value.index;
        EXPECT_EQ(text.text(), value.text != nullptr ? value.text : u"unchanged");
    }
    VcWString stream;
    ASSERT_EQ(input->GetPropertyByNameAndIndex(u"res", 1, stream), VC_OK);
    // The value of res itself is the stream's address, and it carries both the child's index and
    // the resource's: child 0, resource 1.
    EXPECT_NE(stream.text().find(u"/objects/0/stream/1"), std::u16string::npos);

    // Resource 1 is selected before Prepare and the input is set after it. The session and
    // connection ids are read last, once these steps are done.
    EXPECT_EQ(input->Reset(), VC_OK);
    EXPECT_EQ(input->SelectResource(1), VC_OK);
    EXPECT_EQ(input->Prepare(), VC_OK);
    EXPECT_EQ(input->SetInput(handle), VC_OK);
    VcWString session;
    uint32_t connection = 0;
    ASSERT_EQ(input->GetSessionId(session), VC_OK);
    EXPECT_EQ(session.text(), u"session-0");
    ASSERT_EQ(input->GetConnectionId(connection), VC_OK);
    EXPECT_EQ(connection, 1u);
    // The table above reads this name and index once, and the GetPropertyCount call is not traced
    // under this name, so exactly one line is expected.
    EXPECT_EQ(CountTraceLines(trace_, "GetPropertyByNameAndIndex 0|res@bitrate|0"), 1u);
    EXPECT_EQ(CountTraceLines(trace_, "SetInput 0|1"), 1u);
}

// One scenario line and the result status it must lead to.
struct ContentCase {
    const char* name;
    const char* scenarioLine;
    int32_t status;
};

// Shown by its name in the test list.
void PrintTo(const ContentCase& named, std::ostream* out) {
    *out << named.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ContentObjectTest.
class ContentStatusTest : public ContentObjectTest, public ::testing::WithParamInterface<ContentCase> {};

// The request itself succeeds in both cases. The failure arrives later in the delivered result,
// which then has no content object.
TEST_P(ContentStatusTest, TheContentAnswerGivesTheResultsStatus) {
    IVcServerManager* servers = FindServer(ServerScenario("uuid:live", GetParam().scenarioLine));
    ASSERT_NE(servers, nullptr);
    ASSERT_EQ(servers->RequestContent(u"uuid:live"), VC_OK);
    ASSERT_TRUE(WaitForContent());
    const VC_CONTENT_RESULT result = recorder_.Locked([&] { return recorder_.contents.front(); });
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.content, nullptr);
}

// The case's name becomes part of the test's name, so it must stay unique and free of blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(AbortedAndFailed, ContentStatusTest,
                         ::testing::Values(ContentCase{"Aborted", "content = 1", 1},
                                           ContentCase{"Failed", "content = 2", 2}),
                         [](const ::testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// The delay keeps the answer on its way until the cancel has been made. The unknown id is refused
// at once and starts nothing that could be cancelled.
TEST_F(ContentObjectTest, ACancelledRequestDeliversNothing) {
    IVcServerManager* servers = FindServer(ServerScenario("uuid:live", "delay = 500"));
    ASSERT_NE(servers, nullptr);
    EXPECT_EQ(servers->RequestContent(u"uuid:unknown"), VC_E_NOT_FOUND);
    ASSERT_EQ(servers->RequestContent(u"uuid:live"), VC_OK);
    ASSERT_EQ(servers->CancelContentRequest(), VC_OK);
    // Waiting for the drop to be traced gives the checks below their meaning: by then the late
    // answer has come and gone, so an empty recorder is not just an early look.
    ASSERT_TRUE(WaitForTraceLine(trace_, "ContentDropped"));
    EXPECT_EQ(CountTraceLines(trace_, "ContentResult 0"), 0u);
    EXPECT_TRUE(recorder_.Locked([&] { return recorder_.contents.empty(); }));
}

// The delay leaves the request unanswered when the manager is deleted.
TEST_F(ContentObjectTest, DeletingTheManagerEndsTheRequestsOnTheirWay) {
    IVcServerManager* servers = FindServer(ServerScenario("uuid:live", "delay = 500"));
    ASSERT_NE(servers, nullptr);
    ASSERT_EQ(servers->RequestContent(u"uuid:live"), VC_OK);
    IVcDeviceManager::DeleteDeviceManager(manager_);
    // The deleted object must not be reached through the member again.
    manager_ = nullptr;
    EXPECT_TRUE(recorder_.Locked([&] { return recorder_.contents.empty(); }));
    EXPECT_EQ(CountTraceLines(trace_, "DeleteDeviceManager"), 1u);
}

// Live-stream notices: what a callback was given.
struct LiveNotices {
    // Guards seen, which the callback fills while the test waits for it or reads it.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int32_t, std::u16string>> seen;

    // Static, because the library takes a plain function and hands the object back through the
    // context pointer.
    static void On(void* context, int32_t code, const VcWString& text) {
        auto* notices = static_cast<LiveNotices*>(context);
        std::lock_guard lock(notices->mutex);
        notices->seen.emplace_back(code, text.text());
        notices->changed.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        // The predicate is also checked before waiting, so notices that came earlier count. After
        // ten seconds the wait gives up and returns false.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() >= count; });
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

// Plays the first child's stream to its end, so the server sends the child's notices.
void PlayToTheEnd(const std::string& baseUrl) {
    VwcLocalPlayback playback;
    const std::string url = baseUrl + "/objects/0/stream/0";
    // Copying the characters one by one into UTF-16 is enough for an ASCII address.
    ASSERT_EQ(playback.SetURL(std::u16string(url.begin(), url.end()).c_str()), VWC_OK);
    ASSERT_EQ(playback.Play(), VWC_OK);
    char buffer[4096];
    uint32_t read = 0;
    do {
        // A read of 0 bytes means the end of the stream. With a 4096-byte buffer, the 100000 bytes
        // used below need at least 25 reads before it. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(playback.Read(buffer, sizeof buffer, &read, 5), VWC_OK);
    } while (read != 0);
}

TEST_F(ContentObjectTest, TheServersLiveStreamNoticesFromTheRegistrationOnReachTheCallback) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // server plays it.
    std::ofstream(folder_ + "/stream.bin") << std::string(100000, 'x');
    auto& server = StartServer("server", ServerScenario("uuid:live", "",
                                                        "[child]\ntype = 7\ninputs = Line\n"
                                                        "res = 1000000, MPEG2V, 29.97, 720x480\n"
                                                        "stream = " +
                                                            folder_ + "/stream.bin\nnotice = 503, 200\n"));
    ListServers({server.BaseUrl()});
    IVcServerManager* servers = OpenManager();
    ASSERT_EQ(manager_->StartSearching(), VC_OK);
    ASSERT_TRUE(WaitForNotices(1));
    CVcContentBaseObject* content = RequestContent(servers);
    ASSERT_NE(content, nullptr);

    PlayToTheEnd(server.BaseUrl()); // notices before the registration are not this one's
    LiveNotices notices;
    // The library keeps a pointer to a local object here, so the registration has to be cleared
    // before the test returns, as is done below.
    ASSERT_EQ(content->RegisterLiveStreamCallback(&LiveNotices::On, &notices), VC_OK);
    PlayToTheEnd(server.BaseUrl());
    ASSERT_TRUE(notices.WaitFor(2));
    // After the two expected notices, this pause gives a surplus one, such as a notice left from
    // the first playing, time to arrive and break the exact comparison.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        // The lock has a block of its own because Count takes the same mutex later, and a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(notices.mutex);
        EXPECT_EQ(notices.seen,
                  (std::vector<std::pair<int32_t, std::u16string>>{{512, u"503"}, {512, u"200"}}));
    }
    EXPECT_TRUE(WaitForTraceLine(trace_, "LiveNotice 512|200"));

    // A null callback ends the registration.
    ASSERT_EQ(content->RegisterLiveStreamCallback(nullptr, nullptr), VC_OK);
    PlayToTheEnd(server.BaseUrl());
    // Absence cannot be waited for, so notices of the last playing get half a second to turn up
    // wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(notices.Count(), 2u) << "nothing after the callback was cleared";
}

} // namespace
