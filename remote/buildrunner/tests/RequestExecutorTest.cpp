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
#include "AssetItemInterface/ILAssetItem.h"

#include "Utility/LDriveInformation.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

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

// Drives a whole BuildRunner from the client's end of a channel and checks what comes back and
// what the fake workflow was asked. Client sends the requests; they run on the executor's receive
// thread and call the fakes, which write lines into one shared CallLog. Results go the other way:
// FakeFacade::Report calls the runner's observer on the test's thread, and the notifications reach
// Client in order. RecordingHost keeps what the host window is told. As requests run on another
// thread, a test has to wait for an answer or a log line before it looks at the fakes.
constexpr auto kLongWait = 20s;
// The theme test reads this GUID back in parts from the answer: 0x11111111 at offset 8, 0x2222 at
// offset 12 and 0x55 in its last byte at 23.
constexpr const char* kIndexTheme = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kIndexCategory = "{AAAAAAAA-0000-0000-0000-000000000001}";
// SetUpTestSuite writes the index file's path and the communication time-out under this key of the
// current user, before the first executor is made.
const std::u16string kBuildHostKey = u"Software\\Kovo Corporation\\Reelcraft 2\\2.4\\BuildHost";

// What the fakes were asked, as lines, and a wait for a line to come.
class CallLog {
public:
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_changed.notify_all();
    }
    // Gives a copy made under the lock, so a test can compare the lines while the receive thread
    // goes on adding to the log.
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
        // The condition is tested before the first wait, so a call made earlier counts too. Lines
        // are not taken out of the log: waiting for a second call with the same text returns at
        // once on the first one. After kLongWait the result is false, and the test fails instead
        // of hanging.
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
    // As a theme's files do: no sample movie throws.
    LFile* GetSampleMovieFile() const override {
        if (m_moving.GetPathName().GetLength() == 0) {
            throw NullPointerException("FakeTheme::GetSampleMovieFile");
        }
        return &m_moving;
    }
    LFile* GetThumbnailPictureFile() const override { return &m_still; }

private:
    LString m_name;
    LGuid m_guid;
    // Mutable because the const getters hand out non-const pointers to the files. Those pointers
    // are good as long as the theme lives.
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

// UnusedStyleParts is a base and stands first because bases are built in the order they are
// listed: runner and structure thus exist when they are passed to the constructor of
// StubILStyleKeeper. As members of this class they would be built only after it.
class FakeStyles : private UnusedStyleParts, public Stubs::StubILStyleKeeper {
public:
    explicit FakeStyles(CallLog& log) : Stubs::StubILStyleKeeper(runner, structure), m_log(log) {}
    FakeCategory category;
    // The same category comes back whichever GUID was selected; a selection is logged and changes
    // nothing here. A test fills `category.themes` to decide what the theme requests see.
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
        // Index 1 throws although `drives` has an entry there, which gives the tests their index
        // out of range. Index 2 lies past the count of 1 as well but still answers, so that the
        // drive with the odd letter can be asked for.
        if (index >= drives.size() || index == 1) {
            throw ArrayIndexOutOfBoundsException("FakeScribe::GetDriveInformation");
        }
        return drives[index];
    }
    void SelectDrive(uint32_t index) override {
        // Logged before the check, so a refused selection leaves its line too. `selected` changes
        // only after the check, which is why the current drive is still 0 after drive 1 was
        // refused.
        m_log.Add("select " + std::to_string(index));
        if (index == 1) {
            throw ArrayIndexOutOfBoundsException("FakeScribe::SelectDrive");
        }
        selected = static_cast<int32_t>(index);
    }
    int32_t GetSelectedDriveIndex() override { return selected; }
    void RequestEject() override { m_log.Add("eject"); }
    // Shows up in the log as "rescan", the word the tests wait for when a media update is to be
    // started.
    void CheckStartAuthoring() override { m_log.Add("rescan"); }
    bool ReservedFalse() override { return false; }
    int32_t ReservedOne() override { return 1; }

private:
    CallLog& m_log;
};

class FakeSettings : public Stubs::StubILEasyrunSettings {
public:
    explicit FakeSettings(CallLog& log) : m_log(log) {}
    // The log lines use words of their own for what a call stands for in these tests, here "dvd
    // type" with its number. A test that looks for a call has to use exactly the text logged here.
    void MenuOperation57(int32_t value) override { m_log.Add("dvd type " + std::to_string(value)); }
    // The interface returns a reference, so the path is kept as a member and not built in the
    // call.
    const LString& GetWorkBasePath() override { return m_work; }
    bool CanUseTmpgEnc() override { return true; }
    void SetFitToDisc(bool on) override { m_log.Add(std::string("fit ") + (on ? "on" : "off")); }
    void SetMenuOption(bool on) override { m_log.Add(std::string("menu first ") + (on ? "on" : "off")); }
    void MenuOperation50(const LString& title) override { m_log.Add("title " + Os::ToNativePath(title.GetString())); }
    void SetMuteMenuMusic(bool mute) override { m_log.Add(std::string("mute ") + (mute ? "on" : "off")); }
    void SetNtscTemporarily() override { m_log.Add("ntsc"); }
    void SetPalTemporarily() override { m_log.Add("pal"); }
    void DisableTmpgEnc() override { m_log.Add("cbr"); }
    bool EnableTmpgEnc() override {
        m_log.Add("two-pass");
        return true;
    }

private:
    CallLog& m_log;
    LString m_work{u"/work/base"};
};

class FakeEasyrun : public Stubs::StubILEasyrun {
public:
    explicit FakeEasyrun(CallLog& log) : settings(log), m_log(log) {}
    FakeSettings settings;
    LVideoSourceList sources;
    ILEasyrunSettings* GetSettings() override { return &settings; }
    // The sources are really kept, not just logged, because the estimates below count them and a
    // test reads them back. AddSources appends, so the list starts empty again only through this
    // call.
    void ClearSources() override { sources = LVideoSourceList(); }
    void AddSources(const LVideoSourceList& added) override {
        for (unsigned i = 0; i < added.GetCount(); ++i) {
            sources.AddVideoSource(added.GetVideoSource(i));
        }
    }
    // A flat 1000000 for a source makes the estimate tell how many were added: a job with two
    // usable sources and one file that does not exist gives 2000000.
    uint64_t GetSourcesContentsSize() override { return 1000000ull * sources.GetCount(); }
    bool IsSourcesBitRateSufficient() override { return true; }
    uint32_t EstimateTime() override { return 60 * sources.GetCount(); }
    void StartFromSources(bool overwrite) override { m_log.Add(std::string("start overwrite ") + (overwrite ? "on" : "off")); }
    // Logged as "engine locked", and the switch to the drive controller as "engine restarted". The
    // tests know the two calls by these words.
    bool ReleaseDrives() override {
        m_log.Add("engine locked");
        return true;
    }
    void SwitchToDvdDriveController() override { m_log.Add("engine restarted"); }
    void SwitchToDvdVr(bool overwrite, bool force) override {
        // The two flags are written as digits, overwrite first and force second: overwrite without
        // force gives "another disc 10".
        m_log.Add(std::string("another disc ") + (overwrite ? "1" : "0") + (force ? "1" : "0"));
    }
    void AbortAuthoring() override { m_log.Add("abort"); }

private:
    CallLog& m_log;
};

class FakeWriter : public Stubs::StubILRecDiscScribeManager {
public:
    explicit FakeWriter(CallLog& log) : m_log(log) {}
    void ResetWriteSpeed() override { m_log.Add("writer refresh"); }
    // Leaves no line, so a call to it does not show in the test that compares the last four lines
    // of the log.
    void RemoveObserver(QelObserver*) override {}
    void AddObserver(QelObserver*) override { m_log.Add("writer observed"); }
    void Reset() override { m_log.Add("writer reset"); }
    void SetWritingMode(int mode) override { m_log.Add("writer mode " + std::to_string(mode)); }
    void SetDiscName(const LString& name, const LString&) override {
        m_log.Add("writer disc " + Os::ToNativePath(name.GetString()));
    }
    void AddRecordingVideoSource(const LVideoSource& source) override {
        m_log.Add("writer recording " + Os::ToNativePath(source.GetName().GetString()));
    }
    void SetBitRate(int bits) override { m_log.Add("writer bit rate " + std::to_string(bits)); }
    void StartDirectRecording() override { m_log.Add("writer records"); }
    void SetVideoSourceChapters(const LVideoSource& source) override {
        // Builds one line from the start frames of the in-points, in their order: points at 0 and
        // 450 give "writer chapters 0 450". A test can so check the number, the order and the
        // values of the chapters with one comparison.
        std::string marks = "writer chapters";
        for (unsigned i = 0; i < source.GetInPointCount(); ++i) {
            marks += " " + std::to_string(source.GetInPointInfo(i).GetInPoint().GetFrameIndex());
        }
        m_log.Add(marks);
    }
    void FinishInput() override { m_log.Add("writer input finished"); }
    bool IsAddingMode() override { return false; }
    void StartWriting() override { m_log.Add("writer writes"); }
    bool DeleteProgram(const std::vector<uint32_t>& numbers, uint32_t count, ILDashVRInfo*) override {
        m_log.Add("writer deletes " + std::to_string(numbers.size()) + " " + std::to_string(count));
        // Refuses 99 numbers or more. The delete request thereby has both outcomes within reach: 2
        // numbers succeed, and a count cut down to 99 fails.
        return numbers.size() < 99;
    }
    void Release() override {
        m_log.Add("writer release");
        // The fixture's factory makes the writer with new and gives the pointer away, so the
        // writer deletes itself here and must not be touched afterwards. The log line comes first
        // because m_log is a member.
        delete this;
    }

private:
    CallLog& m_log;
};

// A catalogue whose every video spans frames 0 to 1000.
class FakeItem : public Stubs::StubILAssetItem {
public:
    unsigned long GetID() const override { return 7; }
    const LVideoTimeSpan& GetSpan() override {
        LVideoTime in;
        LVideoTime out;
        // The job test measures its bilingual shares against this length: a stretch from frame 800
        // to the end is 200 of 1000 frames, or 20 %, and one from 810 is 19 %.
        out.SetFrameIndex(1000);
        m_span = LVideoTimeSpan(in, out);
        return m_span;
    }

private:
    LVideoTimeSpan m_span;
};

class FakeCatalogue : public Stubs::StubILAssetItemManager {
public:
    explicit FakeCatalogue(CallLog& log) : m_log(log) {}
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile&) override { return std::make_shared<FakeItem>(); }
    // The id comes from FakeItem, so "drop item 7" in the log shows that a video registered for
    // measuring was taken out of the catalogue again.
    void RemoveItem(unsigned long id) override { m_log.Add("drop item " + std::to_string(id)); }

private:
    CallLog& m_log;
};

// A DVD-VR disc without programs.
class FakeDashVR : public Stubs::StubILDashVRInfo {
public:
    int GetRemainingPrograms() override { return -1; }
    bool GetProgramCounts(unsigned&, unsigned&) override { return false; }
    bool GetDiscAttribute(int&) override { return false; }
    int CheckDisc() override { return 346002; }
};

class FakeFacade : public Stubs::StubILDiscFlowKeeper {
public:
    FakeFacade() : scribe(log), easyrun(log), styles(log), catalogue(log) {}
    // Declared before the fakes that hold a reference to it: members are built in this order and
    // destroyed in reverse, so the log outlives them.
    CallLog log;
    FakeScribe scribe;
    FakeEasyrun easyrun;
    FakeStyles styles;
    FakeCatalogue catalogue;
    FakeDashVR dashVr;
    bool stateFlag = true;
    ::ILDashVRInfo* GetDashVRInfo() override { return &dashVr; }

    // Keeps one observer; another one added later would take its place.
    void AddObserver(QelObserver* observer) override { m_observer = observer; }
    void RemoveObserver(QelObserver* observer) override {
        // Acts on the observer that is set and no other, so removing it twice leaves one line in
        // the log.
        if (observer == m_observer) {
            m_observer = nullptr;
            log.Add("observer removed");
        }
    }
    ILDiscScribe* GetDiscScribe() override { return &scribe; }
    ILEasyrun* GetEasyrun() override { return &easyrun; }
    ILStyleKeeper& GetStyleKeeper() override { return styles; }
    // While this is true, a device change request waits for the workflow's event. A test sets the
    // flag to false to have the request answered at once.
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
        // A fatal assertion leaves the function it stands in, so without an observer Report
        // returns here while the test that called it goes on, already marked as failed.
        ASSERT_NE(m_observer, nullptr);
        // The result is a local of this method, so the pointer handed to the observer is good only
        // until update returns.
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
        // Counts the messages kept since the last Taken, which empties the list. A test that has
        // taken some must count the later ones from zero.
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
    // The runner owns the window through a unique_ptr. The messages therefore lie outside it, in
    // an object of the fixture that lives longer than the runner.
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
        // Observes the link before it is opened, so that a record that arrives straight after the
        // opening is not lost.
        m_link->AddObserver(this);
        EXPECT_EQ(m_link->Open(1, channel.c_str(), kBuildHostChannelCapacity), 0);
    }
    ~Client() override {
        // The observer goes before the link is closed: update uses the mutex and the record list,
        // which are destroyed once this body has ended.
        m_link->RemoveObserver(this);
        m_link->Close();
    }
    void update(QelObservable&, void* record) override {
        const auto* received = static_cast<const LReceivedData*>(record);
        // The copy below reads exactly kSize bytes, so data of another length is passed over; a
        // shorter one would be read past its end.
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
        // Records stay in the list, and m_taken is the index of the first one not yet handed out.
        // With 3 received and 2 taken, the next call returns the record at index 2 and Pending
        // gives 1. The condition is tested first, so a record that came before the call is
        // returned without waiting.
        if (!m_arrived.wait_for(hold, kLongWait, [this] { return m_taken < m_records.size(); })) {
            return BuildHostResult();
        }
        return m_records[m_taken++];
    }
    // Sends `request`, then the record that answers it.
    BuildHostResult Ask(const BuildHostRequest& request) {
        EXPECT_EQ(Send(request), 0);
        // Takes the next record whatever its command is. A notification that was not read before
        // would be returned as the answer, so a test reads off what it expects before it asks.
        return Next();
    }
    size_t Pending() {
        // A count for this moment: a record still on its way is not in it. The tests therefore
        // look at it after they have waited for something the requests lead to.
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
    // One number at offset 4 is all that the simple requests carry. Others start from this and set
    // more fields, as Initialize does with the log's path at 8 and a number at 528.
    request.SetInt(4, value);
    return request;
}

std::u16string ChannelName() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep the channels of tests running side by side apart. Runner and
    // client both call this function and get the same name, because neither part changes within a
    // test.
    const std::string name = std::string("BR_") + test->name() + "_" + std::to_string(getpid());
    return std::u16string(name.begin(), name.end());
}

// An executor over a channel of the test's own and the fake workflow, and the client that talks to it.
class ExecutorOverChannel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        LVideoTime::SetVideoSystem(VS_NTSC);
        const std::string folder = TestSupport::MakeScratchFolder("themes");
        s_indexFile = folder + "/index.txt";
        // Holds a comment line to be passed over, then one line for type 1 and one for type 0,
        // both with the same theme and category. The type 0 line is needed because a client that
        // asks for type 3 is configured as type 0.
        TestSupport::WriteFileBytes(s_indexFile, std::string("# type:theme:categories\n1:") + kIndexTheme + ":" + kIndexCategory +
                                                     "\n0:" + kIndexTheme + ":" + kIndexCategory + "\n");
        Os::RegistryStore& user = Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser);
        ASSERT_EQ(user.CreateKey(kBuildHostKey), Os::RegistryStatus::Success);
        const std::u16string path = Os::FromNativePath(s_indexFile);
        // The size is in bytes and includes the terminating zero: a path of 20 UTF-16 units is
        // stored with (20 + 1) * 2 = 42 bytes.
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
        // Capacity less free space is the used size that two tests expect: 4700000000 - 4600000000
        // = 100000000.
        blankRewritable.availableFreeSpace = 4600000000;
        // In order: a normal drive E with the blank disc, an entry that FakeScribe refuses to give
        // out, and a drive whose letter is the digit 1. The tests ask for them by these indexes.
        facade.scribe.drives = {
            LDriveInformation(1, LString(u"E:"), LString(u"Velm"), LString(u"DW-1"), LString(u"1.0"), blankRewritable, true),
            LDriveInformation(),
            LDriveInformation(3, LString(u"1"), LString(u"Odd"), LString(u"Letter"), LString(u"1.0"), LMediaInfo(), true),
        };
        runner = new BuildRunner(CreateCommunicator(), ChannelName().c_str(), &facade,
                                 std::make_unique<RecordingHost>(host), [this] { return new FakeWriter(facade.log); },
                                 [this]() -> ILAssetItemManager& { return facade.catalogue; });
        client = std::make_unique<Client>(ChannelName());
    }
    ~ExecutorOverChannel() override {
        // The client goes first, then the runner. Both go in this body, while the fake workflow
        // and the host messages that the runner works with still exist; the fixture's members are
        // destroyed after it.
        client.reset();
        // A test that releases the runner itself sets the pointer to null, so that it is not
        // released a second time here.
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
    // Read off before the first request; left in the queue, the standby would be taken for the
    // answer to Initialize.
    EXPECT_EQ(client->Next().Command(), kStandby);

    const std::string errorLog = TestSupport::MakeScratchFolder("log") + "/errors.txt";
    BuildHostRequest initialize = Request(kInitialize, 3);
    const std::u16string logPath = Os::FromNativePath(errorLog);
    initialize.SetText(8, logPath.c_str());
    initialize.SetInt(528, 1);
    BuildHostResult answer = client->Ask(initialize);
    EXPECT_EQ(answer.Command(), kInitialize);
    EXPECT_EQ(answer.Result(), 0);
    // The whole log is compared, so the order counts and one call more would fail: DVD type, then
    // the category, then the theme, and the first drive last.
    EXPECT_EQ(facade.log.Calls(), (std::vector<std::string>{"dvd type 0", std::string("category ") + kIndexCategory,
                                                           std::string("theme ") + kIndexTheme, "select 0"}))
        << "type 3 is configured as type 0 and reads the type-0 line";
    EXPECT_TRUE(std::filesystem::exists(errorLog)) << "the error-log file is made";

    EXPECT_EQ(client->Ask(Request(kGetDriveCount)).GetInt(8), 1);
    answer = client->Ask(Request(kGetDriveInfo, 0));
    EXPECT_EQ(answer.Result(), 0);
    EXPECT_EQ(answer.GetText(8), u"Velm DW-1");
    // Drives are numbered from A as 0, so E is 4.
    EXPECT_EQ(answer.GetInt(528), 4) << "drive E";
    EXPECT_EQ(client->Ask(Request(kGetDriveInfo, 1)).Result(), kBuildHostIndexOutOfRange);
    answer = client->Ask(Request(kGetDriveInfo, 2));
    EXPECT_EQ(answer.GetInt(528), -1) << "a letter that is not a letter";
    EXPECT_EQ(answer.Result(), kBuildHostOtherFailure);
    EXPECT_EQ(client->Ask(Request(kSelectDrive, 1)).Result(), kBuildHostIndexOutOfRange);
    // The selection of drive 1 has just been refused, so the drive that Initialize chose still
    // stands.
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
    FakeTheme movieless(u"Embers", kIndexTheme, themes + "/embers.png", "", true);
    // The category borrows these three locals. The theme requests below are all answered before
    // the test ends, so the pointers hold for them.
    facade.styles.category.themes = {&moving, &still, &movieless};
    EXPECT_EQ(client->Ask(Request(kGetThemeCount)).GetInt(8), 3);
    answer = client->Ask(Request(kGetThemeInfo, 0));
    EXPECT_EQ(answer.GetUInt(8), 0x11111111u);
    EXPECT_EQ(answer.GetUnit(12), 0x2222);
    EXPECT_EQ(answer.bytes[23], 0x55);
    EXPECT_EQ(answer.GetText(24), u"Waves");
    // The text fields follow each other at steps of 520 bytes, room for 260 UTF-16 units: the name
    // at 24, the picture at 544, the moving picture at 1064, and after it the number at 1584. That
    // number is 2 for a theme with a sample movie and 1 for one shown by its still picture.
    EXPECT_EQ(answer.GetText(544), Os::FromNativePath(themes + "/waves.png"));
    EXPECT_EQ(answer.GetText(1064), Os::FromNativePath(themes + "/waves.mpg"));
    EXPECT_EQ(answer.GetInt(1584), 2);
    answer = client->Ask(Request(kGetThemeInfo, 1));
    EXPECT_EQ(answer.GetText(1064), Os::FromNativePath(themes + "/paper.png")) << "no moving thumbnail";
    EXPECT_EQ(answer.GetInt(1584), 1);
    // GetSampleMovieFile throws for this theme although it calls itself a moving one. That must
    // not fail the request: the answer falls back to the still picture and the number 1, as for a
    // still theme.
    answer = client->Ask(Request(kGetThemeInfo, 2));
    EXPECT_EQ(answer.Result(), 0) << "a moving theme without its sample movie";
    EXPECT_EQ(answer.GetText(24), u"Embers");
    EXPECT_EQ(answer.GetText(1064), Os::FromNativePath(themes + "/embers.png"));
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
    // The number of requests sent above, from Initialize to the writable disc type; the standby
    // was a notification and has no alive check. A request added to this test raises the number.
    EXPECT_EQ(aliveChecks, 18u);
}

TEST_F(ExecutorOverChannel, WorkflowResultsBecomeNotifications) {
    facade.Report(107, 4, 411003); // ignored
    facade.Report(107, 4, 330011);
    facade.Report(1209, 4, 120017); // written again, nothing sent
    // The same error 330002 that event 107 turns into 512 becomes 515 here, because it comes with
    // the burn step's event 1209.
    facade.Report(1209, 4, 330002);
    facade.Report(203, 0, 0, 5, 0, 700); // a first 0 never goes
    facade.Report(203, 0, 0, 5, 40, 650);
    facade.Report(203, 0, 0, 5, 40, 610);
    // Goes out although the progress stays at 40: 590 seconds are 9 whole minutes, while 650 and
    // 610 were both 10. Converting and writing share one throttle, so the change of phase does not
    // start it afresh.
    facade.Report(203, 0, 0, 20, 40, 590);
    facade.Report(999);
    facade.Report(1250, 2, 0, 21);
    // Ten results give five records. A result that should be dropped but was sent would push the
    // others back and show up below as a wrong command or result, so the silent ones are covered
    // by this list too.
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
    // The two requests run one after the other, and the refresh of the writer is the last call
    // they lead to. Once its line is there, the lines of the eject and of the rescan can be looked
    // up without waiting.
    EXPECT_TRUE(facade.log.WaitFor("writer refresh"));
    EXPECT_TRUE(facade.log.Has("eject"));
    EXPECT_TRUE(facade.log.Has("rescan"));
    EXPECT_EQ(client->Pending(), 0u) << "9 and 14 are answered by the workflow's events";
    // With kind 1 the update is not done: nothing is sent, and the request for 14 stays open until
    // the event of kind 2 further down.
    facade.Report(210, 1); // not completed
    facade.Report(206);
    EXPECT_EQ(client->Next().Command(), kEjectDisc);
    facade.Report(220, 2);
    facade.Report(220, 2); // no update pending any more
    // Serves as a marker. Records come in order, so a standby directly after the one answer to 14
    // shows that the repeated event 220 sent nothing.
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
    // The channel takes the request, so the write succeeds, but no answer follows. Ask would wait
    // here until its time runs out.
    EXPECT_EQ(client->Send(Request(kGetDriveCount)), 0);
    // The heartbeat is taken once the first request has run.
    EXPECT_EQ(client->Send(Request(kHeartBeat)), 0);
    // The standby is dropped and not kept for later: the first record after the status is back at
    // 1 is the answer to the new request.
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
    // Three messages come from two requests: both of them, the terminate too, re-arm the alive
    // check first, and the end of the host follows as the third. It is sent, whereas a host status
    // of 0 posts it.
    ASSERT_TRUE(host.WaitFor(3));
    const auto messages = host.Taken();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], std::make_tuple(std::string("send"), uint32_t{kHostEnd}, uintptr_t{0}, intptr_t{0}));
    EXPECT_EQ(client->Pending(), 0u) << "30 and 31 are never answered";

    // The terminate request tells the host program to end and does not stop the executor, which
    // answers requests until it is released.
    EXPECT_EQ(client->Ask(Request(kSelectDrive, 0)).Result(), 0);
    runner->Release();
    runner = nullptr;
    const std::vector<std::string> calls = facade.log.Calls();
    // The last four lines fix the order of the shutdown: the runner leaves the facade as observer,
    // asks the workflow to stop, releases it, and releases the DVD-VR writer at the end. Earlier
    // lines are left aside.
    const std::vector<std::string> tail(calls.end() - 4, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"observer removed", "stop", "release", "writer release"}));
    // Nobody takes the request any more, so the write has to run into its time-out. The 300
    // milliseconds keep that short against the usual 10000.
    EXPECT_NE(client->Send(Request(kGetDriveCount), 300), 0) << "the server's side is closed";
}

TEST_F(ExecutorOverChannel, TheDvdVrDiscAndItsRequests) {
    EXPECT_EQ(client->Ask(Request(kGetVideoSystem)).Result(), 45) << "no video system known";
    EXPECT_EQ(client->Ask(Request(kGetProgramCounts)).Result(), kBuildHostOtherFailure) << "a disc without programs";
    EXPECT_EQ(client->Ask(Request(kGetFreeProgramCount)).Result(), 522);
    EXPECT_EQ(client->Ask(Request(kGetDashVRMediaUsedSize)).GetInt64(8), 100000000) << "as 12 without DVD-VR information";

    BuildHostRequest stop(kStopDirectRecording);
    // Frames are 64-bit numbers at steps of 8 bytes: the end frame at 4, then the chapters at 12
    // and 20. The count at 804 covers the chapters alone, so with 2 the end frame 9999 is not
    // among them.
    stop.SetInt64(4, 9999);
    stop.SetInt64(12, 0);
    stop.SetInt64(20, 450);
    stop.SetInt(804, 2);
    EXPECT_EQ(client->Ask(stop).Result(), 0);
    EXPECT_TRUE(facade.log.Has("writer chapters 0 450")) << "the end frame is not a chapter";
    EXPECT_TRUE(facade.log.Has("writer input finished"));

    BuildHostRequest remove(kDeleteProgram);
    // The program numbers are 32-bit values from offset 4 up to their count at 400, which makes
    // room for (400 - 4) / 4 = 99 of them. The count of 500 further down would reach past that
    // room, so it is taken as 99.
    remove.SetInt(4, 3);
    remove.SetInt(8, 5);
    remove.SetInt(400, 2);
    EXPECT_EQ(client->Ask(remove).Result(), 0);
    EXPECT_TRUE(facade.log.Has("writer deletes 2 2"));
    remove.SetInt(400, 500);
    EXPECT_EQ(client->Ask(remove).Result(), 38) << "a count past 99 is taken as 99, which this writer refuses";
    EXPECT_TRUE(facade.log.Has("writer deletes 99 99"));
    EXPECT_TRUE(facade.log.Has("engine restarted"));

    EXPECT_EQ(client->Ask(Request(kContinueAuthoring)).Result(), 0);
    EXPECT_TRUE(facade.log.Has("writer writes")) << "one more DVD-VR disc after the deletion's job";

    // The asynchronous update: 40 at once, 46 once the workflow updated the media (here after the
    // authoring that 22 started ended).
    facade.Report(204, 2);
    EXPECT_EQ(client->Next().Command(), kAuthoringCompleted);
    EXPECT_EQ(client->Send(Request(kUpdateMediaInformationAsync, 2)), 0);
    EXPECT_EQ(client->Next().Command(), kUpdateMediaInformationAsync);
    // The event has to be reported after the request has asked the workflow for the update.
    // Reported earlier it would belong to no update, and 46 would not come from it.
    ASSERT_TRUE(facade.log.WaitFor("rescan"));
    facade.Report(220, 2);
    const BuildHostResult outcome = client->Next();
    EXPECT_EQ(outcome.Command(), kMediaInformationUpdated);
    EXPECT_EQ(outcome.Result(), kBuildHostNoAnswer) << "the disc's rebuild timed out";
    facade.stateFlag = false;
    EXPECT_EQ(client->Ask(Request(kUpdateMediaInformationAsync)).Command(), kMediaInformationUpdated)
        << "no update possible: only 46";
}

// Job files beside their sources, in a folder of the test's own.
struct JobFolder {
    std::string folder = TestSupport::MakeScratchFolder("job");
    // Returns the full path in the form a request carries. Callers that just need the file to
    // exist, as for the movies, ignore it.
    std::u16string Write(const std::string& name, const std::string& text) const {
        TestSupport::WriteFileBytes(folder + "/" + name, text);
        return Os::FromNativePath(folder + "/" + name);
    }
};

BuildHostRequest JobRequest(uint8_t command, const std::u16string& path, int32_t flag = 0) {
    BuildHostRequest request(command);
    // The path field runs from offset 4 up to the flag at 524: 520 bytes, or 260 UTF-16 units.
    request.SetText(4, path.c_str());
    request.SetInt(524, flag);
    return request;
}

std::string Utf8(const LString& text) {
    return Os::ToNativePath(text.GetString());
}

TEST_F(ExecutorOverChannel, ADvdVideoJobGivesItsSettingsSourcesAndMissingFiles) {
    const JobFolder job;
    // One byte of content is enough, because the catalogue is faked and the sources just have to
    // exist. missing.mpg, which the job names as its third source, is not written on purpose of
    // the last check.
    job.Write("first.mpg", "x");
    job.Write("second.mpg", "x");
    const std::string errorLog = job.folder + "/errors.txt";
    BuildHostRequest initialize = Request(kInitialize, 1);
    const std::u16string logPath = Os::FromNativePath(errorLog);
    initialize.SetText(8, logPath.c_str());
    initialize.SetInt(528, 1);
    // Initialize tells the executor where the error log is. It has to succeed before the job is
    // sent, because the line about the absent source is looked for in that file.
    ASSERT_EQ(client->Ask(initialize).Result(), 0);

    // The three contents cover different cases: the first is bilingual from frame 800 and has a
    // valid date, the second from 810 with a month 13, and the third names a file that is not
    // there. The source paths are relative and are looked up in the job file's folder.
    const std::u16string path = job.Write(
        "rlqdata.xml",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE AuthoringDefinition [<!ENTITY secret \"expanded\">]>\n"
                    "<AuthoringDefinition Version=\"1.0\">\n"
                    "<DiscInformation MediaFormat=\"Format\" AdjustBitrate=\"CBR\" SystemInformation=\"PAL\" "
                    "FirstPlay=\"PlayAll\"/>\n<MenuInformation ThemeID=\"") +
            kIndexTheme +
            "\" BGM=\"Off\"/>\n<ContentList Title=\"Holiday\">\n"
            "<VideoContent Title=\"News &secret;\" RecordingDateTime=\"2024/05/06 07:08\" ChannelName=\" Ch 4\">"
            "<Source FilePath=\"first.mpg\"/><ChapterList><Chapter StartFrame=\"0\" AudioMode=\"Stereo\"/>"
            "<Chapter StartFrame=\"800\" AudioMode=\"Bilingual\"/></ChapterList></VideoContent>\n"
            "<VideoContent Title=\"Late\" RecordingDateTime=\"2024/13/06 07:08\" ChannelName=\" Ch 5\">"
            "<Source FilePath=\"second.mpg\"/><ChapterList><Chapter StartFrame=\"0\" AudioMode=\"Stereo\"/>"
            "<Chapter StartFrame=\"810\" AudioMode=\"Bilingual\"/></ChapterList></VideoContent>\n"
            "<VideoContent Title=\"Gone\"><Source FilePath=\"missing.mpg\"/></VideoContent>\n"
            "</ContentList>\n</AuthoringDefinition>\n");

    const BuildHostResult answer = client->Ask(JobRequest(kGetEstimateImageSize, path));
    EXPECT_EQ(answer.Result(), 0);
    EXPECT_EQ(answer.GetText(8), path) << "the job path comes back as sent";
    EXPECT_EQ(answer.GetInt64(528), 2000000) << "the two sources that exist";
    EXPECT_EQ(answer.GetInt(536), 1);

    // The estimate has been answered, so the receive thread is done with this list and the test
    // can read it directly.
    const LVideoSourceList& sources = facade.easyrun.sources;
    ASSERT_EQ(sources.GetCount(), 2u);
    const std::string first = Utf8(sources.GetVideoSource(0).GetName());
    EXPECT_EQ(first.rfind("News &secret;\n", 0), 0u) << first << ": no entity is expanded";
    EXPECT_NE(first.find("   Ch 4\n"), std::string::npos) << first << ": the date text, then three blanks";
    // A position beyond the title and its line feed means that some text lies between them and the
    // blanks. That is the date; how it is written is not checked here.
    EXPECT_GT(first.find("   Ch 4"), std::string("News &secret;\n").size()) << "a date text";
    EXPECT_EQ(Utf8(sources.GetVideoSource(1).GetName()), "Late\n Ch 5\n") << "month 13 gives no date text";
    EXPECT_EQ(Utf8(sources.GetVideoSource(0).GetMovieMenuTitle()), "News &secret;");
    EXPECT_TRUE(sources.GetVideoSource(0).IsBilingual()) << "20 % of the span";
    EXPECT_FALSE(sources.GetVideoSource(1).IsBilingual()) << "19 % of the span";
    EXPECT_EQ(sources.GetVideoSource(0).GetInPointCount(), 2u);
    // These lines go back to the job's attributes: CBR gives "cbr", PAL gives "pal", PlayAll turns
    // the menu first off, BGM Off turns the mute on, and the content list's title becomes the
    // disc's.
    for (const char* call : {"cbr", "fit on", "pal", "menu first off", "mute on", "title Holiday", "drop item 7"}) {
        EXPECT_TRUE(facade.log.Has(call)) << call;
    }
    EXPECT_TRUE(facade.log.Has(std::string("theme ") + kIndexTheme));

    const std::string bytes = TestSupport::ReadFileBytes(errorLog);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE")) << "UTF-16 with its byte-order mark";
    std::u16string text;
    // Starts behind the two bytes of the mark and puts the low byte first: 0x42 0x00 becomes
    // 0x0042, the letter B. The casts to unsigned char keep a byte from 0x80 on from being
    // extended with its sign.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    EXPECT_NE(text.find(u"BUILD_HOST_FILE_ERROR:1:" + Os::FromNativePath(job.folder + "/missing.mpg")),
              std::u16string::npos);
}

TEST_F(ExecutorOverChannel, JobFilesThatCannotBeReadOrUsed) {
    const JobFolder job;
    job.Write("movie.mpg", "x");
    const std::u16string notXml = job.Write("broken.xml", "this is not <xml");
    const std::u16string add = job.Write(
        "add.xml", "<AuthoringDefinition><DiscInformation MediaFormat=\"Add\"/><ContentList>"
                   "<VideoContent Title=\"A\"><Source FilePath=\"movie.mpg\"/></VideoContent></ContentList>"
                   "</AuthoringDefinition>");
    const std::u16string other = job.Write("other.xml", "<SomethingElse Version=\"2.0\"/>");
    // An outside entity is neither fetched nor taken into an attribute.
    const std::u16string outside = job.Write(
        "outside.xml", "<!DOCTYPE AuthoringDefinition [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
                       "<AuthoringDefinition><ContentList Title=\"&secret;\"/></AuthoringDefinition>");
    const std::u16string direct = job.Write(
        "direct.xml", "<DashVRDirectRecordingDefinition><ContentList Title=\"Disc\">"
                      "<VideoContent Title=\"Live\" Bitrate=\"6000000\"><Source FilePath=\"movie.mpg\"/>"
                      "</VideoContent></ContentList></DashVRDirectRecordingDefinition>");
    // Broken XML, a path without a file and an outside entity count as unreadable. A well-formed
    // job with the media format Add can be read but not used, and four requests refuse it alike.
    // The last row succeeds and starts the writer, whose calls are checked after the loop.
    const struct {
        uint8_t command;
        std::u16string path;
        int32_t result;
    } cases[] = {
        {kGetEstimateImageSize, notXml, kBuildHostJobFileUnreadable},
        {kGetEstimateImageSize, Os::FromNativePath(job.folder + "/none.xml"), kBuildHostJobFileUnreadable},
        {kGetEstimateImageSize, outside, kBuildHostJobFileUnreadable},
        {kGetEstimateImageSize, add, kBuildHostJobFileUnusable},
        {kGetEstimateAuthoringTime, add, kBuildHostJobFileUnusable},
        {kStartAuthoring, add, kBuildHostJobFileUnusable},
        {kStartDirectRecording, add, kBuildHostJobFileUnusable},
        {kStartDirectRecording, other, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Os::ToNativePath(c.path) + " " + std::to_string(c.command));
        const BuildHostResult answer = client->Ask(JobRequest(c.command, c.path));
        EXPECT_EQ(answer.Command(), c.command);
        EXPECT_EQ(answer.Result(), c.result);
    }
    // Another root is a direct recording: the writer is prepared but given no source.
    for (const char* call : {"engine locked", "writer observed", "writer reset", "writer mode 2", "writer records"}) {
        EXPECT_TRUE(facade.log.Has(call)) << call;
    }
    // Has to stand before the request for direct.xml, which puts this very line into the log.
    EXPECT_FALSE(facade.log.Has("writer recording Live"));

    EXPECT_EQ(client->Ask(JobRequest(kStartDirectRecording, direct)).Result(), 0);
    // With its own root element the direct recording definition is read in full: the source by its
    // title, its bit rate, and the list's title as the disc's name.
    EXPECT_TRUE(facade.log.Has("writer recording Live"));
    EXPECT_TRUE(facade.log.Has("writer bit rate 6000000"));
    EXPECT_TRUE(facade.log.Has("writer disc Disc"));
}

TEST_F(ExecutorOverChannel, AStartedAuthoringShowsItsProgressAndEnds) {
    const JobFolder job;
    job.Write("movie.mpg", "x");
    const std::u16string path = job.Write(
        "rlqdata.xml", "<AuthoringDefinition><ContentList><VideoContent Title=\"A\"><Source FilePath=\"movie.mpg\"/>"
                       "</VideoContent></ContentList></AuthoringDefinition>");
    // The flag 1 asks for the progress dialog, which is why the host gets the messages checked at
    // the end. Without a dialog the same results reach the client alone.
    const BuildHostResult answer = client->Ask(JobRequest(kStartAuthoring, path, 1));
    EXPECT_EQ(answer.Command(), kStartAuthoring);
    EXPECT_EQ(answer.Result(), 0);
    ASSERT_TRUE(facade.log.WaitFor("start overwrite off")) << "BlankOnly does not format first";
    // Asked for the sake of its alive check. It falls while the authoring runs and so carries the
    // interval 70000; the same request after the completion carries 30000 again.
    EXPECT_EQ(client->Ask(Request(kGetCurrentDrive)).Command(), kGetCurrentDrive);
    facade.Report(203, 0, 0, 5, 10, 300);
    BuildHostResult record = client->Next();
    EXPECT_EQ(record.Command(), kConvertingProgress);
    EXPECT_EQ(record.GetInt(8), 10);
    facade.Report(204, 2);
    EXPECT_EQ(client->Next().Command(), kAuthoringCompleted);
    EXPECT_EQ(client->Ask(Request(kGetCurrentDrive)).Command(), kGetCurrentDrive);
    auto messages = host.Taken();
    std::vector<uintptr_t> intervals;
    for (const auto& message : messages) {
        if (std::get<1>(message) == kHostAliveCheck) {
            intervals.push_back(std::get<2>(message));
        }
    }
    EXPECT_EQ(intervals, (std::vector<uintptr_t>{30000, 70000, 30000})) << "the longer interval while writing";
    // The alive checks are taken out once their intervals are known. What remains are the three
    // messages about the dialog, in order: shown, the progress of 10 with 300 seconds left, and
    // the end.
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [](const auto& m) { return std::get<1>(m) == kHostAliveCheck; }),
                   messages.end());
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], std::make_tuple(std::string("post"), uint32_t{kHostShowProgress}, uintptr_t{0}, intptr_t{0}));
    EXPECT_EQ(messages[1],
              std::make_tuple(std::string("post"), uint32_t{kHostConvertingProgress}, uintptr_t{10}, intptr_t{300}));
    EXPECT_EQ(messages[2],
              std::make_tuple(std::string("send"), uint32_t{kHostAuthoringEnded}, uintptr_t{28}, intptr_t{1}));

    facade.Report(204, 2);
    // Follows the repeated completion as a marker: since records arrive in order, a standby as the
    // next one shows that the completion before it was held back.
    facade.Report(111);
    EXPECT_EQ(client->Next().Command(), kStandby) << "a second completion is not sent";
}

} // namespace
