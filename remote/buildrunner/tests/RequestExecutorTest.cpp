// The executor against a client over the real channel, with the workflow faked from its stubs: the
// standby, Initialize and its theme selection, the drives, the medium and the themes, the alive check
// before each request, the host status, the workflow's results as notifications, the asynchronous
// answers of 9 and 14, request 31 and the release.
#include "BuildRunner.h"

#include "WorkflowStubs.h"

#include "BuildHost/BuildHostRecords.h"
#include "CrossProcessLink/ILCrossProcessLink.h"
#include "CrossProcessLink/LReceivedData.h"
#include "RecDiscScribe/LBurningCommandResult.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "Utility/LDriveInformation.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"

#include "os/Path.h"
#include "os/Registry.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;
using namespace std::chrono_literals;

constexpr auto kLongWait = 20s;
constexpr const char* kIndexTheme = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kIndexCategory = "{AAAAAAAA-0000-0000-0000-000000000001}";
const std::u16string kBuildHostKey = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\BuildHost";

// What the fakes were asked, as lines, and a wait for a line to come.
class CallLog {
public:
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_changed.notify_all();
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }
    bool Has(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }
    // Waits until `call` was made (a request runs on the executor's receive thread).
    bool WaitFor(const std::string& call) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, kLongWait, [&] {
            return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
};

class FakeTheme : public Stubs::StubILDvdTheme {
public:
    FakeTheme(const char16_t* name, const char* guid, const std::string& still, const std::string& moving, bool motion)
        : m_name(name), m_guid(LString(Os::FromNativePath(guid))), m_still(LString(Os::FromNativePath(still)), 0),
          m_moving(moving.empty() ? LFile() : LFile(LString(Os::FromNativePath(moving)), 0)), m_motion(motion) {}
    LString GetName() const override { return m_name; }
    LGuid GetGuid() const override { return m_guid; }
    bool IsMotionMenu() const override { return m_motion; }
    LFile* GetSampleMovieFile() const override { return &m_moving; }
    LFile* GetThumbnailPictureFile() const override { return &m_still; }

private:
    LString m_name;
    LGuid m_guid;
    mutable LFile m_still;
    mutable LFile m_moving;
    bool m_motion;
};

class FakeCategory : public Stubs::StubILThemeCategory {
public:
    std::vector<FakeTheme*> themes;
    unsigned GetThemeCount() const override { return static_cast<unsigned>(themes.size()); }
    ILDvdTheme* GetTheme(unsigned index) const override { return index < themes.size() ? themes[index] : nullptr; }
};

// The theme manager's command runner and structure are never reached here.
struct UnusedStyleParts {
    Stubs::StubILActionRunnerManager runner;
    Stubs::StubILDvdStructManager structure;
};

class FakeStyles : private UnusedStyleParts, public Stubs::StubILStyleKeeper {
public:
    explicit FakeStyles(CallLog& log) : Stubs::StubILStyleKeeper(runner, structure), m_log(log) {}
    FakeCategory category;
    ILThemeCategory* GetSelectedThemeCategory() override { return &category; }
    int SelectThemeCategoryByGuid(const LGuid& guid) override {
        m_log.Add("category " + Os::ToNativePath(guid.GetGuidString().GetString()));
        return 0;
    }
    int SelectThemeByGuid(const LGuid& guid) override {
        m_log.Add("theme " + Os::ToNativePath(guid.GetGuidString().GetString()));
        return 0;
    }

private:
    CallLog& m_log;
};

class FakeScribe : public Stubs::StubILDiscScribe {
public:
    explicit FakeScribe(CallLog& log) : m_log(log) {}
    std::vector<LDriveInformation> drives;
    int32_t selected = 0;
    uint32_t GetDriveCount() override { return 1; } // a second entry lies past the count
    LDriveInformation GetDriveInformation(uint32_t index) override {
        if (index >= drives.size() || index == 1) {
            throw ArrayIndexOutOfBoundsException("FakeScribe::GetDriveInformation");
        }
        return drives[index];
    }
    void SelectDrive(uint32_t index) override {
        m_log.Add("select " + std::to_string(index));
        if (index == 1) {
            throw ArrayIndexOutOfBoundsException("FakeScribe::SelectDrive");
        }
        selected = static_cast<int32_t>(index);
    }
    int32_t GetSelectedDriveIndex() override { return selected; }
    void RequestEject() override { m_log.Add("eject"); }
    void CheckStartAuthoring() override { m_log.Add("rescan"); }
    bool ReservedFalse() override { return false; }
    int32_t ReservedOne() override { return 1; }

private:
    CallLog& m_log;
};

class FakeSettings : public Stubs::StubILEasyrunSettings {
public:
    explicit FakeSettings(CallLog& log) : m_log(log) {}
    void MenuOperation57(int32_t value) override { m_log.Add("dvd type " + std::to_string(value)); }
    const LString& GetWorkBasePath() override { return m_work; }
    bool CanUseTmpgEnc() override { return true; }

private:
    CallLog& m_log;
    LString m_work{u"/work/base"};
};

class FakeEasyrun : public Stubs::StubILEasyrun {
public:
    explicit FakeEasyrun(CallLog& log) : settings(log) {}
    FakeSettings settings;
    ILEasyrunSettings* GetSettings() override { return &settings; }
};

class FakeWriter : public Stubs::StubILRecDiscScribeManager {
public:
    explicit FakeWriter(CallLog& log) : m_log(log) {}
    void ResetWriteSpeed() override { m_log.Add("writer refresh"); }
    void RemoveObserver(QelObserver*) override {}
    void Release() override {
        m_log.Add("writer release");
        delete this;
    }

private:
    CallLog& m_log;
};

class FakeFacade : public Stubs::StubILDiscFlowKeeper {
public:
    FakeFacade() : scribe(log), easyrun(log), styles(log) {}
    CallLog log;
    FakeScribe scribe;
    FakeEasyrun easyrun;
    FakeStyles styles;
    bool stateFlag = true;

    void AddObserver(QelObserver* observer) override { m_observer = observer; }
    void RemoveObserver(QelObserver* observer) override {
        if (observer == m_observer) {
            m_observer = nullptr;
            log.Add("observer removed");
        }
    }
    ILDiscScribe* GetDiscScribe() override { return &scribe; }
    ILEasyrun* GetEasyrun() override { return &easyrun; }
    ILStyleKeeper& GetStyleKeeper() override { return styles; }
    bool GetStateFlag() override { return stateFlag; }
    void BurnImageAgain() override { log.Add("burn again"); }
    void RequestStop() override { log.Add("stop"); }
    void Release() override { log.Add("release"); }

    // The workflow reports a result to its observer, on the caller's thread.
    void Report(int32_t event, int32_t kind = 0, int32_t error = 0, int32_t phase = 0, uint32_t progress = 0,
                int32_t remaining = 0) {
        LBurningCommandResult result{static_cast<LCommandId>(0)};
        result.SetEventId(event);
        result.SetResult(static_cast<LCommandResultId>(kind));
        result.SetError(static_cast<ERROR_CODE>(error));
        result.SetStep(phase);
        result.SetProgress(progress);
        result.SetRemainingTime(remaining);
        ASSERT_NE(m_observer, nullptr);
        m_observer->update(m_observable, &result);
    }

private:
    QelObserver* m_observer = nullptr;
    QelObservable m_observable;
};

// The host window's messages, kept; a confirm-cancel question is answered with `cancelAnswer`.
struct HostMessages {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::tuple<std::string, uint32_t, uintptr_t, intptr_t>> messages;
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(mutex);
        return arrived.wait_for(hold, kLongWait, [&] { return messages.size() >= count; });
    }
    std::vector<std::tuple<std::string, uint32_t, uintptr_t, intptr_t>> Taken() {
        std::lock_guard<std::mutex> hold(mutex);
        auto taken = messages;
        messages.clear();
        return taken;
    }
};

class RecordingHost : public HostWindow {
public:
    explicit RecordingHost(HostMessages& messages) : m_messages(messages) {}
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        std::lock_guard<std::mutex> hold(m_messages.mutex);
        m_messages.messages.emplace_back("send", message, wParam, lParam);
        m_messages.arrived.notify_all();
        return 0;
    }
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        std::lock_guard<std::mutex> hold(m_messages.mutex);
        m_messages.messages.emplace_back("post", message, wParam, lParam);
        m_messages.arrived.notify_all();
    }

private:
    HostMessages& m_messages;
};

// The client's side of the channel: requests out, every record that comes back kept in order.
class Client : public QelObserver {
public:
    explicit Client(const std::u16string& channel) : m_link(CreateCommunicator()) {
        m_link->AddObserver(this);
        EXPECT_EQ(m_link->Open(1, channel.c_str(), kBuildHostChannelCapacity), 0);
    }
    ~Client() override {
        m_link->RemoveObserver(this);
        m_link->Close();
    }
    void update(QelObservable&, void* record) override {
        const auto* received = static_cast<const LReceivedData*>(record);
        if (received->GetData().size() != BuildHostResult::kSize) {
            return;
        }
        BuildHostResult result;
        std::memcpy(result.bytes, received->GetPtr(), BuildHostResult::kSize);
        std::lock_guard<std::mutex> hold(m_mutex);
        m_records.push_back(result);
        m_arrived.notify_all();
    }
    // 0 once the executor's receive thread took the request (it then runs there).
    int Send(const BuildHostRequest& request, int timeOutMs = 10000) {
        return m_link->Write(request.bytes, BuildHostRequest::kSize, timeOutMs);
    }
    // The next record that comes (in arrival order); a record of id 0 when none came in time.
    BuildHostResult Next() {
        std::unique_lock<std::mutex> hold(m_mutex);
        if (!m_arrived.wait_for(hold, kLongWait, [this] { return m_taken < m_records.size(); })) {
            return BuildHostResult();
        }
        return m_records[m_taken++];
    }
    // Sends `request`, then the record that answers it.
    BuildHostResult Ask(const BuildHostRequest& request) {
        EXPECT_EQ(Send(request), 0);
        return Next();
    }
    size_t Pending() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_records.size() - m_taken;
    }

private:
    std::unique_ptr<ILCrossProcessLink> m_link;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<BuildHostResult> m_records;
    size_t m_taken = 0;
};

BuildHostRequest Request(uint8_t command, int32_t value = 0) {
    BuildHostRequest request(command);
    request.SetInt(4, value);
    return request;
}

std::u16string ChannelName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("BR_") + test->name() + "_" + std::to_string(getpid());
    return std::u16string(name.begin(), name.end());
}

// An executor over a channel of the test's own and the fake workflow, and the client that talks to it.
class ExecutorOverChannel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = TestSupport::MakeScratchFolder("themes");
        s_indexFile = folder + "/index.txt";
        TestSupport::WriteFileBytes(s_indexFile, std::string("# type:theme:categories\n1:") + kIndexTheme + ":" + kIndexCategory +
                                                     "\n0:" + kIndexTheme + ":" + kIndexCategory + "\n");
        Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        ASSERT_EQ(user.CreateKey(kBuildHostKey), Os::RegistryStatus::Success);
        const std::u16string path = Os::FromNativePath(s_indexFile);
        ASSERT_EQ(user.SetValue(kBuildHostKey, u"AuthoringThemeCategoryIndexFilePath", Os::REG_SZ, path.c_str(),
                                (path.size() + 1) * 2),
                  Os::RegistryStatus::Success);
        const uint32_t timeOut = 10000;
        ASSERT_EQ(user.SetValue(kBuildHostKey, u"CommunicationTimeOut", Os::REG_DWORD, &timeOut, sizeof timeOut),
                  Os::RegistryStatus::Success);
    }

    ExecutorOverChannel() {
        LMediaInfo blankRewritable;
        blankRewritable.type = LMediaInfo::MEDIA_TYPE_DVDPLUSRW;
        blankRewritable.state = LMediaInfo::MEDIA_READY;
        blankRewritable.isBlank = true;
        blankRewritable.capacity = 4700000000;
        blankRewritable.availableFreeSpace = 4600000000;
        facade.scribe.drives = {
            LDriveInformation(1, LString(u"E:"), LString(u"Velm"), LString(u"DW-1"), LString(u"1.0"), blankRewritable, true),
            LDriveInformation(),
            LDriveInformation(3, LString(u"1"), LString(u"Odd"), LString(u"Letter"), LString(u"1.0"), LMediaInfo(), true),
        };
        runner = new BuildRunner(CreateCommunicator(), ChannelName().c_str(), &facade,
                                 std::make_unique<RecordingHost>(host), [this] { return new FakeWriter(facade.log); });
        client = std::make_unique<Client>(ChannelName());
    }
    ~ExecutorOverChannel() override {
        client.reset();
        if (runner != nullptr) {
            runner->Release();
        }
    }

    static std::string s_indexFile;
    FakeFacade facade;
    HostMessages host;
    ILBuildRunner* runner = nullptr;
    std::unique_ptr<Client> client;
};

std::string ExecutorOverChannel::s_indexFile;

TEST_F(ExecutorOverChannel, StandbyInitializeAndTheDriveMediumAndThemes) {
    facade.Report(111);
    EXPECT_EQ(client->Next().Command(), kStandby);

    const std::string errorLog = TestSupport::MakeScratchFolder("log") + "/errors.txt";
    BuildHostRequest initialize = Request(kInitialize, 3);
    const std::u16string logPath = Os::FromNativePath(errorLog);
    initialize.SetText(8, logPath.c_str());
    initialize.SetInt(528, 1);
    BuildHostResult answer = client->Ask(initialize);
    EXPECT_EQ(answer.Command(), kInitialize);
    EXPECT_EQ(answer.Result(), 0);
    EXPECT_EQ(facade.log.Calls(), (std::vector<std::string>{"dvd type 0", std::string("category ") + kIndexCategory,
                                                           std::string("theme ") + kIndexTheme, "select 0"}))
        << "type 3 is configured as type 0 and reads the type-0 line";
    EXPECT_TRUE(std::filesystem::exists(errorLog)) << "the error-log file is made";

    EXPECT_EQ(client->Ask(Request(kGetDriveCount)).GetInt(8), 1);
    answer = client->Ask(Request(kGetDriveInfo, 0));
    EXPECT_EQ(answer.Result(), 0);
    EXPECT_EQ(answer.GetText(8), u"Velm DW-1");
    EXPECT_EQ(answer.GetInt(528), 4) << "drive E";
    EXPECT_EQ(client->Ask(Request(kGetDriveInfo, 1)).Result(), kBuildHostIndexOutOfRange);
    answer = client->Ask(Request(kGetDriveInfo, 2));
    EXPECT_EQ(answer.GetInt(528), -1) << "a letter that is not a letter";
    EXPECT_EQ(answer.Result(), kBuildHostOtherFailure);
    EXPECT_EQ(client->Ask(Request(kSelectDrive, 1)).Result(), kBuildHostIndexOutOfRange);
    EXPECT_EQ(client->Ask(Request(kGetCurrentDrive)).GetInt(8), 0);

    EXPECT_EQ(client->Ask(Request(kGetMediaType)).GetInt(8), 5) << "a DVD+RW";
    answer = client->Ask(Request(kGetMediaStatus));
    EXPECT_EQ(answer.GetInt(8), 0) << "blank";
    EXPECT_EQ(answer.GetInt(12), 1);
    EXPECT_EQ(client->Ask(Request(kGetMediaCapacity)).GetInt64(8), 4700000000);
    EXPECT_EQ(client->Ask(Request(kGetMediaUsedSize)).GetInt64(8), 100000000);

    const std::string themes = TestSupport::MakeScratchFolder("theme-files");
    FakeTheme moving(u"Waves", kIndexTheme, themes + "/waves.png", themes + "/waves.mpg", true);
    FakeTheme still(u"Paper", kIndexCategory, themes + "/paper.png", "", false);
    facade.styles.category.themes = {&moving, &still};
    EXPECT_EQ(client->Ask(Request(kGetThemeCount)).GetInt(8), 2);
    answer = client->Ask(Request(kGetThemeInfo, 0));
    EXPECT_EQ(answer.GetUInt(8), 0x11111111u);
    EXPECT_EQ(answer.GetUnit(12), 0x2222);
    EXPECT_EQ(answer.bytes[23], 0x55);
    EXPECT_EQ(answer.GetText(24), u"Waves");
    EXPECT_EQ(answer.GetText(544), Os::FromNativePath(themes + "/waves.png"));
    EXPECT_EQ(answer.GetText(1064), Os::FromNativePath(themes + "/waves.mpg"));
    EXPECT_EQ(answer.GetInt(1584), 2);
    answer = client->Ask(Request(kGetThemeInfo, 1));
    EXPECT_EQ(answer.GetText(1064), Os::FromNativePath(themes + "/paper.png")) << "no moving thumbnail";
    EXPECT_EQ(answer.GetInt(1584), 1);

    answer = client->Ask(Request(kGetWorkFolder));
    EXPECT_EQ(answer.GetText(8), u"/work/base");
    EXPECT_EQ(answer.GetInt(528), 10);
    EXPECT_EQ(client->Ask(Request(kGetBitrateModes)).GetInt(8), 3);
    EXPECT_EQ(client->Ask(Request(kGetWritableDiscType)).GetInt(8), 1);

    // Before every request the host's alive check was re-armed with its interval.
    size_t aliveChecks = 0;
    for (const auto& [how, message, wParam, lParam] : host.Taken()) {
        EXPECT_EQ(how, "send");
        EXPECT_EQ(message, kHostAliveCheck);
        EXPECT_EQ(wParam, 30000u);
        ++aliveChecks;
    }
    EXPECT_EQ(aliveChecks, 17u);
}

TEST_F(ExecutorOverChannel, WorkflowResultsBecomeNotifications) {
    facade.Report(107, 4, 411003); // ignored
    facade.Report(107, 4, 330011);
    facade.Report(1209, 4, 120017); // written again, nothing sent
    facade.Report(1209, 4, 330002);
    facade.Report(203, 0, 0, 5, 0, 700); // a first 0 never goes
    facade.Report(203, 0, 0, 5, 40, 650);
    facade.Report(203, 0, 0, 5, 40, 610);
    facade.Report(203, 0, 0, 20, 40, 590);
    facade.Report(999);
    facade.Report(1250, 2, 0, 21);
    const std::vector<std::pair<int, int>> expected = {{kAuthoringFailed, 521}, {kAuthoringFailed, 515},
                                                       {kConvertingProgress, 0}, {kWritingProgress, 0},
                                                       {kRecordingSize, 2}};
    for (const auto& [command, result] : expected) {
        const BuildHostResult record = client->Next();
        EXPECT_EQ(record.Command(), command);
        EXPECT_EQ(record.Result(), result);
        if (command == kConvertingProgress) {
            EXPECT_EQ(record.GetInt(8), 40);
            EXPECT_EQ(record.GetInt(12), 650);
        }
        if (command == kWritingProgress) {
            EXPECT_EQ(record.GetInt(12), 590);
        }
    }
    EXPECT_TRUE(facade.log.Has("burn again"));
    EXPECT_TRUE(host.Taken().empty()) << "no progress dialog: the host is told nothing";
}

TEST_F(ExecutorOverChannel, AnswersThatWaitForTheWorkflow) {
    EXPECT_EQ(client->Send(Request(kEjectDisc)), 0);
    EXPECT_EQ(client->Send(Request(kUpdateDeviceChange)), 0);
    EXPECT_TRUE(facade.log.WaitFor("writer refresh"));
    EXPECT_TRUE(facade.log.Has("eject"));
    EXPECT_TRUE(facade.log.Has("rescan"));
    EXPECT_EQ(client->Pending(), 0u) << "9 and 14 are answered by the workflow's events";
    facade.Report(210, 1); // not completed
    facade.Report(206);
    EXPECT_EQ(client->Next().Command(), kEjectDisc);
    facade.Report(220, 2);
    facade.Report(220, 2); // no update pending any more
    facade.Report(111);
    EXPECT_EQ(client->Next().Command(), kUpdateDeviceChange);
    EXPECT_EQ(client->Next().Command(), kStandby);

    facade.stateFlag = false;
    EXPECT_EQ(client->Ask(Request(kUpdateDeviceChange)).Command(), kUpdateDeviceChange)
        << "no rescan possible: answered at once";
    EXPECT_EQ(client->Ask(Request(kCancelAuthoring)).Result(), kBuildHostOtherFailure) << "no job to cancel";
}

TEST_F(ExecutorOverChannel, HostStatusZeroSilencesTheExecutor) {
    runner->setDllStatus(0);
    EXPECT_EQ(client->Send(Request(kGetDriveCount)), 0);
    // The heartbeat is taken once the first request has run.
    EXPECT_EQ(client->Send(Request(kHeartBeat)), 0);
    facade.Report(111);
    const auto silenced = host.Taken();
    ASSERT_EQ(silenced.size(), 1u) << "no alive check while the status is 0";
    EXPECT_EQ(silenced[0], std::make_tuple(std::string("post"), uint32_t{kHostEnd}, uintptr_t{0}, intptr_t{0}))
        << "status 0 while idle ends the host";

    runner->setDllStatus(1);
    EXPECT_EQ(client->Ask(Request(kGetCurrentDrive)).Command(), kGetCurrentDrive)
        << "nothing was sent while the status was 0";
    const auto messages = host.Taken();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(std::get<1>(messages.back()), kHostAliveCheck);
}

TEST_F(ExecutorOverChannel, TerminateEndsTheHostAndReleaseShutsTheWorkflowDown) {
    EXPECT_EQ(client->Send(Request(kHeartBeat)), 0);
    EXPECT_EQ(client->Send(Request(kTerminate)), 0);
    ASSERT_TRUE(host.WaitFor(3));
    const auto messages = host.Taken();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], std::make_tuple(std::string("send"), uint32_t{kHostEnd}, uintptr_t{0}, intptr_t{0}));
    EXPECT_EQ(client->Pending(), 0u) << "30 and 31 are never answered";

    EXPECT_EQ(client->Ask(Request(kSelectDrive, 0)).Result(), 0);
    runner->Release();
    runner = nullptr;
    const std::vector<std::string> calls = facade.log.Calls();
    const std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"observer removed", "stop", "release", "writer release"}));
    EXPECT_NE(client->Send(Request(kGetDriveCount), 300), 0) << "the server's side is closed";
}

} // namespace
