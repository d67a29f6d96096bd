// The client against FakeBuildServer in another process: the start and its failures, every request at
// its offsets and every answer copied from its own, notifications, answers that come late or never,
// heartbeats, the release; and the settings readers that need no server.
#include "BuildHost/BuildHostRecords.h"
#include "BuildHost/IBuildHost.h"

#include "FakeBuildServer/FakeBuildServerScript.h"

#include "Utility/LBuildHostSetting.h"

#include "CoreKit/LString.h"

#include "os/Event.h"
#include "os/NamedMutex.h"
#include "os/Path.h"
#include "os/Registry.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;
using Velmora::Testing::FakeBuildServerScript;

// Runs the real client against a scripted server process and checks both ends: what the listener
// and the callers receive, and what the server logged as received. A test adds script lines,
// installs the script, starts the client and waits for the first listener call before it sends
// requests. The settings are written to the registry before that, because the client keeps the
// first values it reads for the life of the process. Client objects are released before the
// fixture's TearDown, which then waits for each logged server to end, so that no server reaches
// into the next test.
const std::u16string kProductRoot = u"Software\\Kovo Corporation\\Reelcraft 2";
// An upper limit and not a delay: the waits that use it return as soon as their condition holds,
// so a passing test does not spend this time.
constexpr uint32_t kLongWaitMs = 20000;

Os::RegistryStore& Machine() {
    static Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                     Os::RegistryStore::Access::ReadWrite);
    return machine;
}

// The size is in bytes and includes the terminator: "2.4" has 3 characters, so (3 + 1) * 2 = 8
// bytes are stored. A failed ASSERT here leaves only this helper; the calling test runs on with
// the failure recorded.
void PutText(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, const std::u16string& text) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_SZ, text.c_str(), (text.size() + 1) * 2), Os::RegistryStatus::Success);
}

void PutDword(Os::RegistryStore& store, const std::u16string& key, const char16_t* name, uint32_t value) {
    ASSERT_EQ(store.CreateKey(key), Os::RegistryStatus::Success);
    ASSERT_EQ(store.SetValue(key, name, Os::REG_DWORD, &value, sizeof value), Os::RegistryStatus::Success);
}

Os::RegistryStore& User() {
    return Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
}

// The server program as the settings name it: a link to FakeBuildServer in this process's folder,
// which a test may take away for a while.
const std::string& ProgramLink() {
    // One path for the whole process. The client keeps the program path it reads first, so a new
    // folder for each test would leave it looking at an old one.
    static const std::string path = TestSupport::MakeScratchFolder("program") + "/BuildHostExe";
    return path;
}

void LinkProgram() {
    // symlink fails when the name exists, so an old link goes first. The result of unlink is
    // ignored because on the first call there is nothing to remove.
    unlink(ProgramLink().c_str());
    ASSERT_EQ(symlink(FakeBuildServerScript::Program().c_str(), ProgramLink().c_str()), 0);
}

// The settings every test of the process reads (the client keeps the first it reads).
void WriteSettings(uint32_t initializeTimeOut) {
    // The version stands in the machine's store, while the settings below go into the user's store
    // under a key named after that version.
    PutText(Machine(), kProductRoot, u"CURRENTVERSION", u"2.4");
    const std::u16string key = kProductRoot + u"\\2.4";
    PutText(User(), key + u"\\General", u"AuthoringAppPath", Os::FromNativePath(ProgramLink()));
    PutDword(User(), key + u"\\BuildHost", u"SynchronousFunctionTimeOut", 4000);
    PutDword(User(), key + u"\\BuildHost", u"CommunicationTimeOut", 5000);
    PutDword(User(), key + u"\\BuildHost", u"InitializeTimeOut", initializeTimeOut);
    // Far below the defaults of 8000 and 20000, so that a test can see several heartbeats. The two
    // values lie well apart, so the interval in force can be told from the time stamps.
    PutDword(User(), key + u"\\BuildHost", u"HeartBeatNotifyTimeOut", 600);
    PutDword(User(), key + u"\\BuildHost", u"HeartBeatNotifyTimeOutInWriting", 1500);
    // Long enough for a server starved on a loaded machine to note the 31 it took before a lingering
    // one is ended; only servers that stay after 31 wait it out.
    PutDword(User(), key + u"\\BuildHost", u"ApplicationTerminateTimeOut", 3000);
}

// Keeps what the client tells its listener, as lines.
class RecordingListener : public IBuildHostListener {
public:
    void OnConvertingProgress(int progress, int remaining) override { Add("converting " + Pair(progress, remaining)); }
    void OnWritingProgress(int progress, int remaining) override { Add("writing " + Pair(progress, remaining)); }
    void OnFailed(int result) override { Add("failed " + std::to_string(result)); }
    void OnAborted() override { Add("aborted"); }
    void OnCompleted() override { Add("completed"); }
    void OnRecordingSize(int first, int second) override { Add("size " + Pair(first, second)); }
    void OnRecordingProgress(int progress, int remaining) override { Add("recording " + Pair(progress, remaining)); }
    void OnRecordingFinished() override { Add("finished"); }

    // Waits until `count` calls have come; their lines.
    std::vector<std::string> WaitFor(size_t count) {
        // The steady clock keeps the deadline right even when the system time is changed during
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                // At the deadline the calls made so far are returned without a failure, so the
                // caller has to check the count or the content.
                if (m_calls.size() >= count || std::chrono::steady_clock::now() >= deadline) {
                    return m_calls;
                }
            }
            // Waits with the lock released, since Add needs it to append a call. The limit of 100
            // ms makes the loop look at the deadline again even when no call comes.
            m_called.Wait(100);
        }
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }

private:
    static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
    // Runs on the client's threads while the test reads from its own, hence the lock around the
    // list.
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_called.Set();
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    Os::Event m_called{Os::EventReset::Automatic, false};
};

// A client released at the end of the test.
struct Client {
    Client() : host(CreateBuildHost()) {}
    // Also covers a test that an ASSERT leaves early. As a local of the test body, the client is
    // gone before TearDown waits for the server to end.
    ~Client() {
        if (host != nullptr) {
            host->Release();
        }
    }
    int Release() {
        IBuildHost* released = host;
        // Cleared before the call so that the destructor does not release the same client a second
        // time.
        host = nullptr;
        return released->Release();
    }
    IBuildHost* operator->() { return host; }
    IBuildHost* host;
};

BuildHostRequest AsRequest(const std::vector<uint8_t>& bytes) {
    BuildHostRequest request;
    // Copies no more than a request holds; when fewer bytes were logged, the rest stays as the
    // constructor left it.
    std::memcpy(request.bytes, bytes.data(), std::min(bytes.size(), sizeof request.bytes));
    return request;
}

// The pid a "start" line of the server names.
pid_t StartedPid(const std::string& startLine) {
    std::istringstream words(startLine);
    std::string start;
    // A line without a readable number gives -1 or 0, and WaitUntilEnded ignores both.
    pid_t pid = -1;
    words >> start >> pid;
    return pid;
}

// Waits until the process has ended (gone or a zombie of ours); one still running after the long
// wait is killed and the test fails.
void WaitUntilEnded(pid_t pid) {
    // This guard matters for the kill below: a pid of 0 or less would address a whole group of
    // processes instead of one server.
    if (pid <= 0) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The process name stands in parentheses and may itself contain one, so the search is for
        // the last. In "123 (BuildHostExe) Z 1" the state letter follows it, and Z marks a zombie,
        // which counts as ended. An empty text means that the process is gone.
        const size_t end = text.rfind(')');
        if (text.empty() || end == std::string::npos || text.compare(end, 3, ") Z") == 0) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "server " << pid << " still ran after the test";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The time stamp at the end of a "request" line.
uint64_t ReceivedAt(const std::string& line) {
    // Takes whatever follows the last space, so the words before it do not matter; stoull throws
    // if that is not a number.
    return std::stoull(line.substr(line.rfind(' ') + 1));
}

// Gives each test fresh settings, a working program link, its own script folder and a listener
// that outlives the clients in the test body. The script is not installed here, so a test can
// still add lines to it before the server starts.
class BuildHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSettings(20000);
        // Repeated for each test, so a link that an earlier test removed is back.
        LinkProgram();
        m_folder = TestSupport::MakeScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_server = std::make_unique<FakeBuildServerScript>(m_folder);
    }

    // A server a test left running (one released while authoring) would still read requests on the
    // channel the next test's server opens, and answer them into this test's log.
    void TearDown() override {
        // The log names each server that was started, so a test with several starts is covered as
        // well.
        for (const std::string& line : Server().LogLines()) {
            if (line.rfind("start ", 0) == 0) {
                WaitUntilEnded(StartedPid(line));
            }
        }
    }

    FakeBuildServerScript& Server() { return *m_server; }

    // Starts the scripted server and waits for the outcome of Initialize.
    void StartAndInitialise(Client& client, const std::string& expected = "completed") {
        // The script has to be in place before Start, because the server it describes is launched
        // from there.
        Server().Install();
        // Start returns 0 before the server is ready; the real outcome is the first listener call.
        // A server that fails later therefore still passes this line and is caught by the
        // comparison below.
        ASSERT_EQ(client->Start(1, u"/var/log/errors.txt", 1, &m_listener), 0);
        auto calls = m_listener.WaitFor(1);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0], expected);
    }

    std::string m_folder;
    std::unique_ptr<FakeBuildServerScript> m_server;
    RecordingListener m_listener;
};

using BuildHostStart = BuildHostTest;

TEST_F(BuildHostStart, WithoutAListenerNothingStarts) {
    Server().Install();
    Client client;
    // The call itself reports success even though no server is started; only the 256 from the next
    // request shows that the client was never initialised.
    EXPECT_EQ(client->Start(1, nullptr, 0, nullptr), 0);
    int count = -1;
    EXPECT_EQ(client->GetThemeCount(&count), 256);
    // The start value of -1 shows that a refused request leaves the caller's variable alone.
    EXPECT_EQ(count, -1);
    EXPECT_EQ(client.Release(), 0) << "nothing is sent before initialising";
    EXPECT_TRUE(Server().LogLines().empty()) << "no server ran";
}

// The main program's instance mutex keeps the client from starting a server.
TEST_F(BuildHostStart, NothingStartsWhileTheMainProgramRuns) {
    Server().Install();
    Os::NamedMutex instance;
    bool existed = true;
    // Held by the test's own process, which is enough for the client to take the main program as
    // running.
    ASSERT_TRUE(instance.Create(LBuildHostSetting::BUILD_HOST_MUTEX_NAME, false, existed));
    Client client;
    EXPECT_EQ(client->CheckMainProgram(), 263);
    EXPECT_EQ(client->Start(1, nullptr, 0, &m_listener), 263);
    // Closing the mutex is all it takes for the check to pass again, so the client cannot have
    // kept the earlier result.
    instance.Close();
    EXPECT_EQ(client->CheckMainProgram(), 0);
    EXPECT_EQ(client.Release(), 0);
    EXPECT_TRUE(m_listener.Calls().empty());
    EXPECT_TRUE(Server().LogLines().empty()) << "no server ran";
}

// Every start-up failure reaches the listener alone; the client stays uninitialised.
TEST_F(BuildHostStart, FailuresReachTheListenerAndEveryRequestIsThen256) {
    // The three rows fail at successive stages: before a process exists, after it started but
    // before standby, and after standby when Initialize is answered with an error.
    const struct {
        const char* name;
        const char* scriptLine;
        bool removeProgram;
        const char* expected;
    } cases[] = {
        {"no program file", "", true, "failed 261"},
        {"the server ends before its standby", "standby exit 3", false, "failed 268"},
        {"Initialize fails", "initialize 272", false, "failed 272"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a script and folder of its own, since lines added to the fixture's script
        // would carry over into the next row.
        FakeBuildServerScript script(TestSupport::MakeScratchFolder(c.name));
        script.Line(c.scriptLine).Install();
        if (c.removeProgram) {
            ASSERT_EQ(unlink(ProgramLink().c_str()), 0);
        }
        // Declared before the client, so it is destroyed after it and a late callback still finds
        // a living listener.
        RecordingListener listener;
        Client client;
        ASSERT_EQ(client->Start(1, nullptr, 0, &listener), 0);
        auto calls = listener.WaitFor(1);
        // Restored before the assertions, because a failing ASSERT would leave the test at once
        // and the link would stay missing.
        LinkProgram();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expected);
        int count = -1;
        EXPECT_EQ(client->GetThemeCount(&count), 256);
        EXPECT_EQ(client->StartAuthoring(u"/job.xml", 0), 256);
        // Even a call that is allowed in any state gets 256 here, as the check for initialisation
        // comes first.
        EXPECT_EQ(client->CancelAuthoring(), 256);
        EXPECT_EQ(count, -1);
        EXPECT_EQ(client.Release(), 0);
    }
}

// One server conversation: each request's fields at their offsets, each answer's fields copied from
// theirs, the server started as "BuildHostExe.exe /RLQ" holding no descriptor of ours.
TEST_F(BuildHostTest, RequestsTravelAtTheirOffsetsAndAnswersAreCopiedFromTheirs) {
    // An answer line gives the request id, the result and then fields as offset:type:value.
    // "answer 3 0 8:i32:7" answers request 3 with result 0 and the int 7 at offset 8. The
    // notify-after line lets notification 27 follow request 21, which ends the authoring at the
    // close of this test. Requests with no line here, such as SelectDrive, are answered with
    // result 0.
    Server()
        .Line("answer 3 0 8:i32:7")
        .Line("notify-after 21 27 0")
        .Line("answer 4 0 8:i32:305419896 12:u16:4660 14:u16:22136 16:byte:1 23:byte:8 24:text:Classic "
              "544:text:/themes/still.png 1064:text:/themes/moving.mpg 1584:i32:2")
        .Line("answer 5 0 8:i32:3")
        .Line("answer 6 0 8:text:KOVO-DVR 528:i32:4")
        .Line("answer 8 0 8:i32:2")
        .Line("answer 10 0 8:i32:5")
        .Line("answer 11 0 8:i64:4700000000")
        .Line("answer 12 0 8:i64:123456789012")
        .Line("answer 47 0 8:i64:987654321")
        .Line("answer 13 0 8:i32:3 12:i32:1")
        .Line("answer 15 0 8:i32:1")
        .Line("answer 17 0 8:text:/work/capture 528:i32:9999")
        .Line("answer 18 0 8:text:/job.xml 528:i64:5000000000 536:i32:1")
        .Line("answer 19 0 8:text:/job.xml 528:i32:321")
        .Line("answer 20 0 8:i32:3")
        .Line("answer 23 0 8:fill:300:v 528:i32:300")
        .Line("answer 32 0 8:i32:2")
        .Line("answer 33 0 8:i32:4 12:i32:95")
        .Line("answer 34 0 8:i32:95")
        .Line("answer 42 0 8:fill:100:t 528:u16:2026 530:u16:12 532:u16:4 534:u16:31 536:u16:20 538:u16:15 "
              "540:u16:30 544:text:Channel-4 1064:i32:3600")
        .Install();
    Client client;
    // The writing mode of 3 is what selects the longer Initialize request; with 0 the plain one
    // would be sent and the check for it below would find none.
    ASSERT_EQ(client->StartWithWritingMode(2, u"/var/log/errors.txt", 1, &m_listener, 3), 0);
    ASSERT_EQ(m_listener.WaitFor(1), std::vector<std::string>{"completed"});

    int number = 0;
    int other = 0;
    int64_t bytes = 0;
    EXPECT_EQ(client->GetThemeCount(&number), 0);
    EXPECT_EQ(number, 7);
    BuildHostThemeInfo theme{};
    EXPECT_EQ(client->GetThemeInfo(5, &theme), 0);
    // The parts come from separate fields: 305419896 is 0x12345678, 4660 is 0x1234 and 22136 is
    // 0x5678. Of the eight bytes from 16 on only the first and the last are set, to 1 and 8, so a
    // shifted copy would show.
    EXPECT_EQ(Os::ToNativePath(theme.guid.GetGuidString().GetString()), "{12345678-1234-5678-0100-000000000008}");
    EXPECT_EQ(std::u16string(theme.name), u"Classic");
    EXPECT_EQ(std::u16string(theme.stillThumbnailPath), u"/themes/still.png");
    EXPECT_EQ(std::u16string(theme.thumbnailPath), u"/themes/moving.mpg");
    EXPECT_EQ(theme.thumbnailKind, 2);
    EXPECT_EQ(client->GetDriveCount(&number), 0);
    EXPECT_EQ(number, 3);
    BuildHostDriveInfo drive{};
    // Set beforehand so that a client that clears or overwrites the whole structure is noticed.
    drive.reserved = 77;
    EXPECT_EQ(client->GetDriveInfo(1, &drive), 0);
    EXPECT_EQ(std::u16string(drive.displayName), u"KOVO-DVR");
    EXPECT_EQ(drive.letterIndex, 4);
    EXPECT_EQ(drive.reserved, 77) << "not the client's";
    EXPECT_EQ(client->SelectDrive(2), 0);
    EXPECT_EQ(client->GetCurrentDrive(&number), 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(client->EjectDisc(), 0);
    EXPECT_EQ(client->GetMediaType(&number), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(client->GetMediaCapacity(&bytes), 0);
    // Larger than 32 bits can hold, so a size cut on its way through the client would not compare
    // equal.
    EXPECT_EQ(bytes, 4700000000);
    EXPECT_EQ(client->GetMediaUsedSize(&bytes), 0);
    EXPECT_EQ(bytes, 123456789012);
    EXPECT_EQ(client->GetDashVRMediaUsedSize(&bytes), 0);
    EXPECT_EQ(bytes, 987654321);
    EXPECT_EQ(client->GetMediaStatus(&number, &other), 0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(client->UpdateDeviceChange(5000), 0);
    EXPECT_EQ(client->UpdateMediaInformationAsync(2), 0);
    EXPECT_EQ(client->GetWritableDiscType(&number), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(client->SetWorkFolder(u"/work/new"), 0);
    char16_t folder[8];
    EXPECT_EQ(client->GetWorkFolder(folder, 8), 0);
    EXPECT_EQ(std::u16string(folder), u"/work/c") << "size - 1 characters and a NUL";
    EXPECT_EQ(client->GetEstimateImageSize(u"/job.xml", &bytes, &number), 0);
    EXPECT_EQ(bytes, 5000000000);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(client->GetEstimateAuthoringTime(u"/job.xml", &number), 0);
    EXPECT_EQ(number, 321);
    EXPECT_EQ(client->GetBitrateModes(&number), 0);
    EXPECT_EQ(number, 3);
    char16_t version[400];
    EXPECT_EQ(client->GetModuleVersion(version, 400), 0);
    // The server sends 300 characters and the buffer has room for 400, so it is the text field's
    // own limit that cuts the result to 259.
    EXPECT_EQ(std::u16string(version), std::u16string(259, u'v')) << "a NUL at unit 259 whatever the server sent";
    EXPECT_EQ(client->GetVideoSystem(&number), 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(client->GetProgramCounts(&number, &other), 0);
    EXPECT_EQ(number, 4);
    EXPECT_EQ(other, 95);
    EXPECT_EQ(client->GetFreeProgramCount(&number), 0);
    EXPECT_EQ(number, 95);
    // More than one request can carry, and each number is different, so the checks below can tell
    // which entries were sent and where they landed.
    std::vector<int> programs(150);
    for (int i = 0; i < 150; ++i) {
        programs[static_cast<size_t>(i)] = 1000 + i;
    }
    EXPECT_EQ(client->DeleteProgram(programs.data(), 150), 0);
    BuildHostProgramInfo program{};
    EXPECT_EQ(client->GetProgramInfo(3, &program), 0);
    // The server sends 100 characters for a title that holds 64, so the copy has to stop at the
    // array's end and still terminate it.
    EXPECT_EQ(std::u16string(program.title), std::u16string(64, u't')) << "64 characters and a NUL";
    EXPECT_EQ(program.recordingDate[0], 2026);
    EXPECT_EQ(program.recordingDate[3], 31);
    EXPECT_EQ(program.recordingDate[6], 30);
    EXPECT_EQ(std::u16string(program.station), u"Channel-4");
    EXPECT_EQ(program.durationSeconds, 3600);
    EXPECT_EQ(client->StartDirectRecording(u"/rec.xml", 1), 0);
    std::vector<BuildHostChapterMark> marks(120);
    for (size_t i = 0; i < marks.size(); ++i) {
        // Starts at 2 to the power of 32, so an index stored in only four bytes would lose its
        // upper half and read back as the plain counter.
        marks[i].frameIndex = 0x100000000LL + static_cast<int64_t>(i);
    }
    EXPECT_EQ(client->StopDirectRecording(0x200000005LL, marks.data(), 120), 0);
    EXPECT_EQ(client->StartAuthoring(u"/job.xml", 1), 0);
    // The first start is answered before its call returns, and that answer has already moved the
    // client to authoring, so this refusal does not depend on timing.
    EXPECT_EQ(client->StartAuthoring(u"/job.xml", 1), 257) << "twice";
    EXPECT_EQ(client->ContinueAuthoring(), 257) << "not while authoring";
    EXPECT_EQ(client->GetThemeCount(&number), 257);
    EXPECT_EQ(client->CancelAuthoring(), 0) << "any state";
    // The abort notification arrives on its own after the answer to the cancel, so it has to be
    // waited for; until then the client still counts as authoring.
    EXPECT_EQ(m_listener.WaitFor(2).back(), "aborted") << "idle again, so the release ends the server";

    const std::string start = Server().WaitForPrefix("start");
    EXPECT_NE(start.find(" BuildHostExe.exe fds 0,1,2"), std::string::npos) << start;

    // Expects exactly one logged request with this id, which also shows that nothing was sent
    // twice. When there is none it returns an empty request, so the test goes on to report the
    // other fields.
    auto only = [&](int command) {
        auto requests = Server().Requests(command);
        EXPECT_EQ(requests.size(), 1u) << command;
        return requests.empty() ? BuildHostRequest() : AsRequest(requests[0]);
    };
    BuildHostRequest initialise = only(kInitializeWithWritingMode);
    EXPECT_EQ(initialise.GetInt(4), 2);
    EXPECT_EQ(initialise.GetText(8), u"/var/log/errors.txt");
    EXPECT_EQ(initialise.GetInt(528), 1);
    EXPECT_EQ(initialise.GetInt(532), 3);
    EXPECT_EQ(only(kGetThemeInfo).GetInt(4), 5);
    EXPECT_EQ(only(kGetDriveInfo).GetInt(4), 1);
    EXPECT_EQ(only(kSelectDrive).GetInt(4), 2);
    EXPECT_EQ(only(kGetProgramInfo).GetInt(4), 3);
    EXPECT_EQ(only(kUpdateMediaInformationAsync).GetInt(4), 2);
    EXPECT_EQ(only(kSetWorkFolder).GetText(4), u"/work/new");
    EXPECT_EQ(only(kGetEstimateImageSize).GetText(4), u"/job.xml");
    EXPECT_EQ(only(kGetEstimateAuthoringTime).GetText(4), u"/job.xml");
    BuildHostRequest recording = only(kStartDirectRecording);
    EXPECT_EQ(recording.GetText(4), u"/rec.xml");
    EXPECT_EQ(recording.GetInt(524), 1);
    BuildHostRequest deletion = only(kDeleteProgram);
    // The 150 numbers are cut to 99, which fill the space from 4 up to the count: 4 + 4 * 99 =
    // 400. A hundredth number would overwrite the count.
    EXPECT_EQ(deletion.GetInt(400), 99) << "count at 400";
    EXPECT_EQ(deletion.GetInt(4), 1000);
    EXPECT_EQ(deletion.GetInt(4 + 4 * 98), 1098);
    BuildHostRequest stop = only(kStopDirectRecording);
    EXPECT_EQ(stop.GetInt64(4), 0x200000005LL);
    EXPECT_EQ(stop.GetInt64(12), 0x100000000LL) << "chapters from 12";
    EXPECT_EQ(stop.GetInt64(12 + 8 * 98), 0x100000000LL + 98);
    // The same limit with eight bytes for each chapter: 12 + 8 * 99 = 804, exactly where the count
    // begins.
    EXPECT_EQ(stop.GetInt(804), 99) << "count at 804";
    BuildHostRequest authoring = AsRequest(Server().Requests(kStartAuthoring).at(0));
    EXPECT_EQ(Server().Requests(kStartAuthoring).size(), 1u) << "the second was refused before sending";
    EXPECT_EQ(authoring.GetText(4), u"/job.xml");
    EXPECT_EQ(authoring.GetInt(524), 1);
    // Short requests are sent at full length too. The id takes byte 0 alone, and the three bytes
    // up to the first field at 4 have to be zero.
    for (const auto& logged : Server().Requests()) {
        EXPECT_EQ(logged.size(), 1584u);
        EXPECT_EQ(logged[1] | logged[2] | logged[3], 0);
    }
}

TEST_F(BuildHostTest, NotificationsReachTheListenerAndEndTheAuthoring) {
    // Each line sends one notification after the given request: the first lets record 24 with 10
    // and 50 follow request 2. Several lines for one request are sent in the order written, and
    // they apply again each time that request arrives, so the second authoring repeats the first
    // three.
    Server()
        .Line("notify-after 2 24 0 8:i32:10 12:i32:50")
        .Line("notify-after 2 25 0 8:i32:20 12:i32:40")
        .Line("notify-after 2 28 0")
        .Line("notify-after 3 26 515")
        .Line("notify-after 3 27 0")
        .Line("notify-after 3 39 0")
        .Line("notify-after 40 46 0")
        .Line("notify-after 40 46 266")
        .Line("notify-after 40 46 777")
        .Line("notify-after 48 50 0 8:i32:1 12:i32:2")
        .Line("notify-after 48 51 0 8:i32:3 12:i32:4")
        .Line("notify-after 48 52 0");
    Client client;
    StartAndInitialise(client);
    BuildHostRequest initialise = AsRequest(Server().Requests(kInitialize).at(0));
    EXPECT_EQ(initialise.GetInt(4), 1) << "type at 4";
    EXPECT_EQ(initialise.GetText(8), u"/var/log/errors.txt") << "path at 8";
    EXPECT_EQ(initialise.GetInt(528), 1) << "flag at 528";
    // Start passes no writing mode, so the plain Initialize is sent and the field at 532 stays 0.
    EXPECT_EQ(initialise.GetInt(532), 0);

    EXPECT_EQ(client->StartAuthoring(u"/job.xml", 1), 0);
    // One call from the start and three from the authoring. Without this wait the second start
    // could arrive before the completion and be refused with 257.
    ASSERT_EQ(m_listener.WaitFor(4).size(), 4u);
    EXPECT_EQ(client->StartAuthoring(u"/job.xml", 1), 0) << "completion made the client idle again";
    ASSERT_EQ(m_listener.WaitFor(7).size(), 7u);
    int count = 0;
    // Request 3 also triggers a failure, an abort and a deleted program, the next three entries of
    // the expected list.
    EXPECT_EQ(client->GetThemeCount(&count), 0) << "idle after completion";
    EXPECT_EQ(client->UpdateMediaInformationAsync(1), 0);
    EXPECT_EQ(client->StartDirectRecording(u"/rec.xml", 0), 0);
    // The total is 7 calls so far, then three each for requests 3, 40 and 48, which makes 16.
    auto calls = m_listener.WaitFor(16);
    // The three results of record 46 show the mapping: 0 becomes completed, 266 is kept and 777
    // turns into 1536.
    EXPECT_EQ(calls, (std::vector<std::string>{"completed", "converting 10 50", "writing 20 40", "completed",
                                               "converting 10 50", "writing 20 40", "completed", "failed 515",
                                               "aborted", "completed", "completed", "failed 266", "failed 1536",
                                               "size 1 2", "recording 3 4", "finished"}));
}

// The answer to a request that gave up comes before the next request's own: it releases nothing and
// is copied nowhere.
TEST_F(BuildHostTest, WithoutAnAnswerARequestIs266AndTheLateAnswerChangesNothingAfter) {
    // The late answer carries a result and a value of its own, 269 and 77, so either would be
    // recognised if it leaked into the next request.
    Server().Line("late 3").Line("answer 3 269 8:i32:77").Line("answer 5 0 8:i32:2");
    Client client;
    StartAndInitialise(client);
    int count = -1;
    EXPECT_EQ(client->GetThemeCount(&count), 266);
    EXPECT_EQ(count, -1);
    // While this request waits for id 5 the record with id 3 may arrive; the ids differ, so it
    // neither ends the wait nor is copied.
    EXPECT_EQ(client->GetDriveCount(&count), 0) << "its own answer, not the late 269";
    EXPECT_EQ(count, 2);
}

// A message that is not an answer's size is no record: a "completed" of 100 or 1,589 bytes is dropped,
// and the notification after them is the next the listener hears.
TEST_F(BuildHostTest, MessagesOfAnotherSizeAreDropped) {
    Server().Line("odd-after 3 28 100").Line("odd-after 3 28 1589").Line("notify-after 3 27 0");
    Client client;
    StartAndInitialise(client);
    int count = -1;
    EXPECT_EQ(client->GetThemeCount(&count), 0);
    EXPECT_EQ(m_listener.WaitFor(2), (std::vector<std::string>{"completed", "aborted"}));
}

TEST_F(BuildHostTest, AnIdleClientSendsHeartbeatsAndWritingStretchesTheirInterval) {
    Client client;
    StartAndInitialise(client);
    // The number asks for the first and then the second such line, so the two time stamps belong
    // to neighbouring heartbeats. No other request is sent between them, since that would start
    // the interval anew.
    const std::string first = Server().WaitForPrefix("request 30 ", 1);
    const std::string second = Server().WaitForPrefix("request 30 ", 2);
    ASSERT_FALSE(second.empty()) << "an idle client sends heartbeats";
    // Only a lower limit is checked, because a busy machine may delay a heartbeat but must not
    // make it come early.
    EXPECT_GE(ReceivedAt(second) - ReceivedAt(first), 600u);

    // No notification is scripted to end the authoring, so the writing flag stays set while the
    // next heartbeats are measured.
    EXPECT_EQ(client->StartAuthoring(u"/job.xml", 1), 0);
    // Counted after the start has been answered, when the writing flag is already set, so the
    // heartbeats after the next one follow the long interval.
    const size_t before = Server().Requests(kHeartBeat).size();
    // The interval in force when the request went may still run once; the next ones are the long one.
    const std::string third = Server().WaitForPrefix("request 30 ", static_cast<int>(before) + 2);
    const std::string fourth = Server().WaitForPrefix("request 30 ", static_cast<int>(before) + 3);
    ASSERT_FALSE(fourth.empty());
    EXPECT_GE(ReceivedAt(fourth) - ReceivedAt(third), 1500u);
}

TEST_F(BuildHostTest, ReleaseSendsTerminateAndEndsAServerThatStaysAfterItsTimeOut) {
    // Makes the server stay after the terminate request, so that only the client's time-out of
    // 3000 can end it.
    Server().Line("linger");
    Client client;
    StartAndInitialise(client);
    const pid_t pid = StartedPid(Server().WaitForPrefix("start"));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(client.Release(), 0);
    EXPECT_EQ(Server().Requests(kTerminate).size(), 1u);
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie would still be
    // found, so ESRCH shows that the client also collected the exit status.
    EXPECT_EQ(kill(pid, 0), -1) << "terminated and reaped";
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(BuildHostTest, ReleaseLeavesAServerThatIsAuthoringRunning) {
    Server().Line("linger");
    Client client;
    StartAndInitialise(client);
    const pid_t pid = StartedPid(Server().WaitForPrefix("start"));
    ASSERT_GT(pid, 0);
    // This state makes the difference from the test above: with the same lingering server, the
    // release now must not end the process.
    ASSERT_EQ(client->StartAuthoring(u"/job.xml", 0), 0);
    EXPECT_EQ(client.Release(), 0);
    // The terminate request is sent even while authoring; only the forced end is left out. Waiting
    // for the line also makes sure the server had its chance to react before the check below.
    EXPECT_FALSE(Server().WaitForPrefix("request 31 ").empty());
    EXPECT_EQ(kill(pid, 0), 0) << "left to finish its disc";
    // The lingering server would not end by itself, and TearDown would wait the full 20 seconds
    // and then fail the test. The process is a child of this one, so it has to be reaped here as
    // well.
    kill(pid, SIGKILL);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
}

TEST_F(BuildHostTest, AServerThatEndsOnTerminateEndsTheRelease) {
    Client client;
    StartAndInitialise(client);
    EXPECT_EQ(client.Release(), 0);
    // The server writes this line itself, which one killed from outside could not do, so the
    // release did not have to use force.
    EXPECT_FALSE(Server().WaitForPrefix("exit").empty()) << "the server's own end";
}

// The client keeps the initialise time-out it reads first, so this suite runs in a process of its
// own with a short one.
class BuildHostStartTimeOut : public BuildHostTest {
protected:
    void SetUp() override {
        BuildHostTest::SetUp();
        // Has to follow the base SetUp, which writes 20000, and come before the first client,
        // which would keep that value for the rest of the process.
        WriteSettings(1500);
    }
};

TEST_F(BuildHostStartTimeOut, AServerThatNeverStandsByFails265) {
    // The process runs but never reports standby, so only the initialise time-out, here 1500, can
    // end the start.
    Server().Line("standby never");
    Server().Install();
    Client client;
    ASSERT_EQ(client->Start(1, nullptr, 0, &m_listener), 0);
    EXPECT_EQ(m_listener.WaitFor(1), std::vector<std::string>{"failed 265"});
    int count = 0;
    // The time-out leaves the client uninitialised, just like the other start failures.
    EXPECT_EQ(client->GetThemeCount(&count), 256);
}

TEST(BuildHostLocalInfo, ReadsTheVersionAndTheSettingsWithoutAServer) {
    PutText(Machine(), kProductRoot, u"CURRENTVERSION", u"2.4.1");
    // Filled with a character beforehand, so that a reader that leaves the buffer alone cannot
    // pass by chance. The result is shorter than the stored text because the buffer holds 3
    // characters and the terminator.
    char16_t version[IBuildHostLocalInfo::CURRENT_VERSION_STRING_LENGTH] = {u'x'};
    ASSERT_TRUE(IBuildHostLocalInfo::GetCurrentVersion(version));
    EXPECT_EQ(std::u16string(version), u"2.4");

    // The settings are looked up under the full version: they are found below "2.4.1", not below
    // the shortened text returned above.
    const std::u16string key = kProductRoot + u"\\2.4.1";
    // Each row gives the two stored values and the expected result. In {5, 1, 1} the 5 is no video
    // system, so the default setting decides; in {0, 1, 0} the first value is valid and wins; in
    // {7, 9, -1} neither is valid, which gives the same result as two missing values.
    const struct {
        int videoMode;      // -1: missing
        int defaultSetting; // -1: missing
        int expected;
    } cases[] = {{5, 1, 1}, {0, 1, 0}, {1, -1, 1}, {7, 9, -1}, {-1, 0, 0}, {-1, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.videoMode) + " " + std::to_string(c.defaultSetting));
        // Values stay in the store from one row to the next, so both are removed first; otherwise
        // a row with -1 would read its predecessor's setting.
        User().DeleteValue(key + u"\\General", u"VideoMode");
        User().DeleteValue(key + u"\\General", u"DefaultVideoSetting");
        if (c.videoMode >= 0) {
            PutDword(User(), key + u"\\General", u"VideoMode", static_cast<uint32_t>(c.videoMode));
        }
        if (c.defaultSetting >= 0) {
            PutDword(User(), key + u"\\General", u"DefaultVideoSetting", static_cast<uint32_t>(c.defaultSetting));
        }
        EXPECT_EQ(IBuildHostLocalInfo::GetVideoSystemSetting(), c.expected);
    }

    unsigned long drive = 0;
    EXPECT_FALSE(IBuildHostLocalInfo::GetCurrentDrive(&drive)) << "missing";
    // Here the value exists but stands for no drive, so the result is false just as for a missing
    // one.
    PutDword(User(), key + u"\\General", u"DriveLetterSetting", 0xFFFFFFFFu);
    EXPECT_FALSE(IBuildHostLocalInfo::GetCurrentDrive(&drive));
    PutDword(User(), key + u"\\General", u"DriveLetterSetting", 4);
    EXPECT_TRUE(IBuildHostLocalInfo::GetCurrentDrive(&drive));
    EXPECT_EQ(drive, 4u);

    char16_t folder[6] = {u'x'};
    EXPECT_FALSE(IBuildHostLocalInfo::GetWorkFolder(folder, 6));
    // A failed read still empties the buffer, so the character put there at the start must be
    // gone.
    EXPECT_EQ(folder[0], 0);
    // Stored in the version's key itself, not in its General subkey like the settings above.
    PutText(User(), key, u"WorkAndCaptureFolder", u"/home/capture");
    EXPECT_TRUE(IBuildHostLocalInfo::GetWorkFolder(folder, 6));
    // Of the 6 places one goes to the terminator, so 5 characters of the path remain.
    EXPECT_EQ(std::u16string(folder), u"/home");
}

} // namespace
