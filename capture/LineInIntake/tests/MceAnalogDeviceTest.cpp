// The video-server device (kind 3) through the manager, against a fake live server on loopback: its
// inputs and bit rates, the refusals, a minute's recording that ffprobe reads, the server's failure,
// the search's time-out after the system's start, and the Media Center's schedule.
#include "AnalogDeviceManager.h"
#include "MceAnalogDevice.h"
#include "ReportLog.h"

#include "HomeNetSource/ILOrbelClientManager.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LStringArray.h"
#include "FakeMediaServer/FakeServerProcess.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "os/DriveMap.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// Statuses the tests wait for in the log. A failed recording reports 3 and then 4 as well, so 4
// alone does not prove success; a failed open also arrives as status 0, with the code in its
// error.
constexpr int32_t kStatusOpenResult = 0;
constexpr int32_t kStatusStarted = 2;
constexpr int32_t kStatusFailed = 3;
constexpr int32_t kStatusFinished = 4;
constexpr int32_t kStatusProgress = 5;

// Two tuners: "TV 1" and "VIDEO 1" of the first, "S-VIDEO" of the second, playing `lines`.
std::string VideoServerTuners(const std::string& lines) {
    const std::string stream = "stream = " + MediaFixtures::FixturePath("dvd.vob") + "\n" + lines;
    // The res rates are an eighth of the reported ones: 875000, 1000000 and 1250000 come back as
    // 7, 8 and 10 Mbit/s. The other entries exercise the selection: 750000 has the wrong frame
    // rate for PAL, 1100000 is MPEG-4, and the 1000000 of Tuner B has no frame rate and repeats
    // one of Tuner A.
    return "[server]\nid = uuid:live\nname = Living room\nlive = 1\nstate = 0\ninfos = 2\n"
           "[child]\ntype = 7\ntitle = Tuner A\ninputs = TV 1, VIDEO 1\n"
           "res = 875000, MPEG2V, 25, 720x576\n"
           "res = 1000000, MPEG2V, 25, 720x576\n"
           "res = 750000, MPEG2V, 29.97, 720x480\n" +
           stream +
           "[child]\ntype = 7\ntitle = Tuner B\ninputs = S-VIDEO\n"
           "res = 1250000, MPEG2V, 25, 720x576\n"
           "res = 1100000, MPEG4, 25, 720x576\n"
           "res = 1000000, MPEG2V, , 720x576\n" +
           stream;
}

// Waits in short real pauses, up to 10 seconds, until `ready` answers true.
bool WaitUntilReports(const std::function<bool()>& ready) {
    // The limit runs in real time, because the fixture's clock stands still unless a test moves
    // it.
    return FakeMedia::WaitUntil(10000, ready);
}

class MceAnalogDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("videoserver");
        drives_ = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives_);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(folder_ + "/work").c_str()));
        fs::create_directories(folder_ + "/work");
        // With this setting the manager tries kind 3 alone; without it, the other kinds would be
        // tried instead.
        General(u"IsUsingVideoServerForLineInIntake", 1);
        ForMce(false);
        // The video server needs five minutes after the system's start ((240 / 60 + 1) minutes).
        {
            // The machine hive is read-only to the program; the test writes it through a store of its own.
            Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                      Os::RegistryStore::Access::ReadWrite);
            const std::u16string key = u"SOFTWARE\\Kovo Corporation\\Wyra Media Platform\\2.0\\System";
            const uint32_t seconds = 240;
            ASSERT_EQ(machine.CreateKey(key), Os::RegistryStatus::Success);
            ASSERT_EQ(machine.SetValue(key, u"InitialWaitTime", Os::REG_DWORD, &seconds, sizeof seconds),
                      Os::RegistryStatus::Success);
        }
        appData_ = folder_ + "/appdata";
        fs::create_directories(appData_);
        // Moves the folder in which the Media Center's schedule is looked up into the scratch
        // folder, so a test starts without a schedule and can write its own.
        setenv("VELMORA_COMMON_APPDATA", appData_.c_str(), 1);
        // No server is listed until Serve starts one, so a test that skips Serve gets a search
        // that finds nothing.
        FakeMedia::ListServers({});
        FakeMedia::SetFailingCalls("");
        FakeMedia::KeepDiscoveryOnLoopback();
        Os::SetTestClock(&clock_);
    }
    void TearDown() override {
        // The device goes before its server, and both before the stepped clock is removed, so that
        // nothing still waits on that clock.
        manager_.reset();
        server_.reset();
        Os::SetTestClock(nullptr);
        // These settings are kept in the registry and would otherwise steer the manager of a later
        // test to kind 3.
        General(u"IsUsingVideoServerForLineInIntake", 0);
        ForMce(false);
        unsetenv("VELMORA_COMMON_APPDATA");
        Os::SetTestDriveTable(nullptr);
    }
    static void General(const char16_t* name, unsigned long value) {
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\General")).Save(LString(name), value);
    }
    static void ForMce(bool shell) {
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4")).Save(LString(u"ForMCE"), shell ? 1ul : 0ul);
    }
    void Serve(const std::string& lines) {
        // The process has to run before it can be listed, since its address is asked from it.
        server_ = std::make_unique<FakeMedia::FakeServerProcess>(folder_, "live", VideoServerTuners(lines));
        FakeMedia::ListServers({server_->BaseUrl()});
    }
    // The manager with the device open and its open result in.
    AnalogDeviceManager& Opened(const std::string& lines = "notice = 200\n") {
        Serve(lines);
        // Made without a factory argument, so the manager uses its own devices and not scripted
        // ones.
        manager_ = std::make_unique<AnalogDeviceManager>();
        manager_->AddObserver(&log_);
        EXPECT_EQ(manager_->OpenDevice(), 0);
        const Report open = log_.WaitFor(kStatusOpenResult);
        EXPECT_EQ(open.error, 0);
        return *manager_;
    }
    // Selects the first input at 9 Mbit/s and starts a minute's recording: the status 2 with the file.
    Report Recording(AnalogDeviceManager& manager) {
        // The input comes first: setting a bit rate without a selected input is refused with
        // 413000.
        EXPECT_EQ(manager.SelectInput(0), 0);
        LMovieBitRates rates(0, 0);
        EXPECT_EQ(manager.SetBitRatesForBitRate(rates, 9000000), 0);
        EXPECT_EQ(manager.StartRecording(1), 0);
        return log_.WaitFor(kStatusStarted);
    }

    std::string folder_;
    std::string appData_;
    std::vector<Os::DriveEntry> drives_;
    Os::SteppedTestClock clock_;
    ReportLog log_;
    std::unique_ptr<FakeMedia::FakeServerProcess> server_;
    std::unique_ptr<AnalogDeviceManager> manager_;
};

TEST_F(MceAnalogDeviceTest, OpensAsKindThreeWithTheServersInputsAndItsBitRates) {
    AnalogDeviceManager& manager = Opened();
    EXPECT_EQ(manager.GetDeviceKind(), 3);
    EXPECT_TRUE(manager.IsDeviceReady());
    LStringArray names;
    ASSERT_EQ(manager.GetInputNames(names), 0);
    ASSERT_EQ(names.GetCount(), 3);
    // The inputs of both tuners form one list, numbered through, so index 2 belongs to the second
    // tuner.
    EXPECT_EQ(names.GetString(0).Text(), u"TV 1");
    EXPECT_EQ(names.GetString(1).Text(), u"VIDEO 1");
    EXPECT_EQ(names.GetString(2).Text(), u"S-VIDEO");
    int32_t system = 0;
    ASSERT_EQ(manager.GetVideoSystem(&system), 0);
    ASSERT_EQ(system, 2) << "PAL by default";
    std::vector<uint32_t> bitRates;
    ASSERT_EQ(manager.GetAvailableBitRates(bitRates), 0);
    EXPECT_EQ(bitRates, (std::vector<uint32_t>{7000000, 8000000, 10000000}))
        << "MPEG-2 of PAL or an unknown frame rate, sorted, each once";
}

TEST_F(MceAnalogDeviceTest, RefusesALengthOutOfRangeAndARecordingWithoutAnInput) {
    AnalogDeviceManager& manager = Opened();
    // The length is checked before the input. 361 and 0 get 10001 although no input is selected
    // either, while 1 passes that check and gets 413000.
    EXPECT_EQ(manager.StartRecording(361), 10001);
    EXPECT_EQ(manager.StartRecording(0), 10001);
    EXPECT_EQ(manager.StartRecording(1), 413000) << "no input selected";
    LMovieBitRates rates(0, 0);
    EXPECT_EQ(manager.SetBitRatesForBitRate(rates, 9000000), 413000);
    LVideoSource source;
    EXPECT_EQ(manager.GetCapturedVideoSource(source), 413000);
    // Three inputs give the valid indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(manager.SelectInput(3), 413000);
    EXPECT_EQ(manager.SelectInput(-1), 413000);
    EXPECT_EQ(manager.StopRecording(), 0) << "nothing records";
    EXPECT_FALSE(manager.IsRecording());
}

TEST_F(MceAnalogDeviceTest, RecordsAMinuteIntoAVcFileThatFfprobeReads) {
    AnalogDeviceManager& manager = Opened();
    ASSERT_EQ(manager.SelectInput(0), 0);
    LMovieBitRates rates(0, 0);
    ASSERT_EQ(manager.SetBitRatesForBitRate(rates, 9000000), 0);
    // Of 7, 8 and 10 Mbit/s, 8 is the highest that does not exceed the 9 asked for.
    EXPECT_EQ(rates.GetVideoBitRate(), 8000000u) << "the best setting up to 9 Mbit/s";
    ASSERT_EQ(manager.StartRecording(1), 0);
    const Report started = log_.WaitFor(kStatusStarted);
    EXPECT_EQ(started.error, 0);
    EXPECT_EQ(fs::path(started.file).filename().string().substr(0, 2), "VC") << started.file;
    EXPECT_EQ(log_.WaitFor(kStatusProgress).error, 0);
    const Report finished = log_.WaitFor(kStatusFinished);
    EXPECT_EQ(finished.error, 0);
    EXPECT_FALSE(manager.IsRecording());
    // Looks through the whole log, because a failure in between could still be followed by a
    // finished report with error 0.
    for (const Report& report : log_.Reports()) {
        EXPECT_NE(report.status, kStatusFailed);
    }

    LVideoSource source;
    ASSERT_EQ(manager.GetCapturedVideoSource(source), 0);
    EXPECT_EQ(Os::Utf16ToUtf8(source.GetSourceFile().GetPathName().Text()), started.file);
    // Equal sizes show that the stream was stored whole, with nothing cut off at the end.
    EXPECT_EQ(fs::file_size(started.file), fs::file_size(MediaFixtures::FixturePath("dvd.vob")));
    EXPECT_EQ(MediaProbe::FirstVideo(started.file), "mpeg mpeg2video 720x480");
}

TEST_F(MceAnalogDeviceTest, TheServersFailureEndsTheRecordingAsBusy) {
    AnalogDeviceManager& manager = Opened("notice = 500\n");
    const Report started = Recording(manager);
    EXPECT_EQ(started.error, 0);
    const Report finished = log_.WaitFor(kStatusFinished);
    EXPECT_EQ(finished.error, 0);
    std::vector<std::pair<int32_t, int32_t>> ending;
    for (const auto& status : log_.Statuses()) {
        // Progress reports come in varying number, so just the two ending statuses are kept for
        // the comparison.
        if (status.first == kStatusFailed || status.first == kStatusFinished) {
            ending.push_back(status);
        }
    }
    // The failure must be reported once and before the end, and the end itself carries no error.
    EXPECT_EQ(ending,
              (std::vector<std::pair<int32_t, int32_t>>{{kStatusFailed, 413006}, {kStatusFinished, 0}}));
    EXPECT_FALSE(manager.IsRecording());
}

TEST_F(MceAnalogDeviceTest, TheSearchWaitsForTheVideoServerToGetReadyAfterTheSystemStart) {
    // Both rounds run the same search with no server listed. The shell setting changes nothing but
    // the error code, 413002 instead of 413001.
    for (const bool shell : {false, true}) {
        SCOPED_TRACE(shell ? "for the shell" : "video server set");
        ForMce(shell);
        log_.Clear();
        // Each round has its own clock, so that the second also starts one minute after the
        // system's start.
        Os::SteppedTestClock clock;
        clock.Advance(60000 - clock.NowMilliseconds()); // one minute after the system's start
        Os::SetTestClock(&clock);
        manager_ = std::make_unique<AnalogDeviceManager>();
        manager_->AddObserver(&log_);
        ASSERT_EQ(manager_->OpenDevice(), 0);
        EXPECT_EQ(manager_->GetDeviceKind(), 3);
        // The server gets 300000 ms from the system's start. One minute in, 240000 remain, and
        // 5000 are added for the search, so the limit is 245000. This step stops one millisecond
        // short of it.
        clock.Advance(244999);
        // A real pause, giving the device's thread the chance to report too early if its limit
        // were wrong.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(log_.Reports().empty()) << "no open result before 4 minutes 5 seconds";
        clock.Advance(1);
        const Report open = log_.WaitFor(kStatusOpenResult);
        EXPECT_EQ(open.error, shell ? 413002 : 413001);
        EXPECT_FALSE(manager_->IsDeviceReady());
        manager_.reset();
        // The fixture's clock is put back after the manager is gone and before the round's own
        // clock is destroyed.
        Os::SetTestClock(&clock_);
    }
    // The limit is the time left until the server is due, plus 5000 ms. Once that time has passed
    // nothing is left, and an uptime of 4000000000 must give 5000 and not an unsigned difference
    // that wraps round to a huge wait.
    EXPECT_EQ(MceAnalogDevice::SearchTimeoutMs(60000, 300000), 245000u);
    EXPECT_EQ(MceAnalogDevice::SearchTimeoutMs(300000, 300000), 5000u);
    EXPECT_EQ(MceAnalogDevice::SearchTimeoutMs(4000000000u, 300000), 5000u);
    EXPECT_EQ(MceAnalogDevice::SearchTimeoutMs(0, 0), 5000u);
}

TEST_F(MceAnalogDeviceTest, TheMediaCentersRunningRecordingIsAConflict) {
    AnalogDeviceManager& manager = Opened();
    EXPECT_EQ(manager.CheckReservation(30), 0) << "no schedule";
    const auto utc = [](std::time_t at) {
        char text[32];
        std::tm parts{};
        gmtime_r(&at, &parts);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
        return std::string(text);
    };
    // Taken from the system's time, not from the stepped clock. The entry runs from ten minutes
    // before now to ten minutes after, so the recording is under way.
    const std::time_t now = std::time(nullptr);
    fs::create_directories(appData_ + "/Microsoft/eHome/Recording");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the check reads it.
    std::ofstream(appData_ + "/Microsoft/eHome/Recording/Recordings.xml")
        << "<?xml version=\"1.0\"?><Recordings><RecordingScheduleItems><RecordingScheduleItem Title=\"News\" "
           "StartTime=\""
        << utc(now - 600) << "\" EndTime=\"" << utc(now + 600)
        << "\" State=\"1\"/></RecordingScheduleItems></Recordings>";
    EXPECT_EQ(manager.CheckReservation(30), 413004);
}

TEST_F(MceAnalogDeviceTest, TheChannelsCanBeReadWhileASearchRebuildsThem) {
    Serve("notice = 200\n");
    // Used without a manager, so that the test can search again on the same device and read from
    // it in another thread. The observable is declared first because the device is built on a
    // reference to it.
    AnalogDeviceManagerObservable observable(nullptr);
    observable.addObserver(&log_);
    MceAnalogDevice device(observable);
    ASSERT_EQ(device.Open(), 0);
    ASSERT_EQ(log_.WaitFor(kStatusOpenResult).error, 0);
    std::atomic<bool> searching{true};
    std::thread reader([&] {
        while (searching.load()) {
            LStringArray names;
            const int32_t answer = device.GetInputNames(names);
            EXPECT_EQ(answer, 0);
            // The list may be empty while a search rebuilds it, but a count of 1 or 2 would mean
            // that a half-built list was seen.
            EXPECT_TRUE(names.GetCount() == 0 || names.GetCount() == 3)
                << "the list in one piece: " << names.GetCount();
            // The result is ignored, as index 2 may not exist at this moment. The call is here to
            // touch the channels during the rebuild.
            device.SelectInput(2);
        }
    });
    // The first open is already in the log, so counting starts at 2. Waiting for the status alone
    // would be satisfied by an earlier report.
    for (size_t searches = 2; searches <= 6; ++searches) {
        ASSERT_EQ(device.Open(), 0);
        ASSERT_TRUE(WaitUntilReports([&] {
            size_t opened = 0;
            for (const Report& report : log_.Reports()) {
                opened += report.status == kStatusOpenResult ? 1 : 0;
            }
            return opened >= searches;
        }));
    }
    searching = false;
    // The reader must have ended before the final count, and before the device and the flag it
    // uses go away.
    reader.join();
    LStringArray names;
    ASSERT_EQ(device.GetInputNames(names), 0);
    EXPECT_EQ(names.GetCount(), 3);
}

TEST(MceAnalogDeviceObserver, TheWaitForARecordingsEndEndsAfterThirtySecondsOfTheClock) {
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    AnalogDeviceManagerObservable observable(nullptr);
    // A client that does nothing: the observer needs one to be built, but this test has no server
    // that could report an end.
    struct NoClient final : ILOrbelClientManager {
        void AddObserver(QelObserver*) override {}
        void RemoveObserver(QelObserver*) override {}
        int32_t GetLocalExternalInputs(uint32_t) override { return -1; }
        uint32_t GetExternalInputTunerCount() override { return 0; }
        ILOrbelTuner* GetExternalInputTuner(uint32_t) override { return nullptr; }
    } client;
    MceAnalogDeviceObserver observer(observable, client);
    // Nothing clears this flag afterwards, so the time limit alone can end the wait.
    observer.SetRecording(true);
    std::promise<void> waiting;
    auto ended = std::async(std::launch::async, [&] {
        waiting.set_value();
        return observer.WaitForRecordingEnd(30000);
    });
    // Makes sure that the other thread is running before the clock is moved.
    waiting.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // into the wait, on the clock as it stands
    // One millisecond short of the 30000, so the wait must still be going on.
    clock.Advance(29999);
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    clock.Advance(1);
    const bool ready = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // A future from std::async blocks in its destructor until the task ends, so a wait still
    // running would hang the test and hide the failed assertion.
    if (!ready) {
        observer.SetRecording(false); // the wait must not outlive the test
    }
    ASSERT_TRUE(ready);
    // False means that the limit ran out, not that the recording ended.
    EXPECT_FALSE(ended.get()) << "a server that never reports the end no longer holds the device";
    Os::SetTestClock(nullptr);
}

} // namespace
} // namespace Velmora
