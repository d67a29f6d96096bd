// The manager over scripted devices: which kinds it tries and in what order, camcorder collaboration,
// the capacity scaling, the open-result wait, the closed report, and the reservation watch of a
// recording on the test clock.
#include "AnalogDeviceManager.h"
#include "ReportLog.h"
#include "WatchedDevice.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "LineInIntake/LLineInIntakeResult.h"
#include "OsDoubles/TestClock.h"
#include "QelThread/QelObserver.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LUnique.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace Velmora {
namespace {

using Status = std::pair<int32_t, int32_t>; // status, error

// A device that accepts the open request with `openCode` and reports `openResult` at once (none when
// `reports` is false), and records the minutes of the bit-rate choice.
class ScriptedDevice : public WatchedDevice {
public:
    ScriptedDevice(AnalogDeviceManagerObservable& observable, int32_t openCode, bool reports)
        : observable_(observable), openCode_(openCode), reports_(reports) {}
    int32_t Open() override {
        // The result is reported before Open returns, so the manager receives it while it is still
        // inside its own opening call.
        if (reports_) {
            observable_.ReportOpenResult(openCode_);
        }
        return openCode_;
    }
    int32_t SetBitRatesForDuration(LMovieBitRates&, int32_t minutes) override {
        durations.push_back(minutes);
        return 0;
    }
    int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) override {
        bitRates = {8000000};
        return 0;
    }
    std::vector<int32_t> durations;

private:
    AnalogDeviceManagerObservable& observable_;
    int32_t openCode_;
    bool reports_;
};

// The kinds the manager asked for, and the device it got (answers per kind; a kind not listed has no
// device in this build).
struct Devices {
    // The defaults describe a device that opens and reports success, so an empty script in a test
    // means a working device.
    struct Script {
        int32_t openCode = 0;
        bool reports = true;
    };
    std::map<AnalogDeviceKind, Script> scripts;
    std::vector<int32_t> asked;
    // Not owned. It points at the device made last and is valid only while the manager keeps that
    // device.
    ScriptedDevice* last = nullptr;

    AnalogDeviceFactory Factory() {
        return [this](AnalogDeviceKind kind,
                      AnalogDeviceManagerObservable& observable) -> std::unique_ptr<AnalogDevice> {
            // Recorded before the lookup, so that kinds without a device show up in the order as
            // well.
            asked.push_back(kind);
            const auto script = scripts.find(kind);
            if (script == scripts.end()) {
                return nullptr;
            }
            auto device =
                std::make_unique<ScriptedDevice>(observable, script->second.openCode, script->second.reports);
            // The raw pointer is taken before ownership moves to the manager with the return.
            last = device.get();
            return device;
        };
    }
};

class AnalogDeviceManagerTest : public testing::Test {
protected:
    // The collaboration mode sits in a shared instance and the setting in the registry. Both
    // outlive the test, so they are put back here for the next one.
    void TearDown() override {
        LUnique::GetInstance()->SetCamcorderCollaborationMode(false);
        SetUserValue(u"IsUsingVideoServerForLineInIntake", 0);
    }
    static void SetUserValue(const char16_t* name, unsigned long value) {
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\General")).Save(LString(name), value);
    }
    std::unique_ptr<AnalogDeviceManager> Manager() {
        auto manager = std::make_unique<AnalogDeviceManager>(devices.Factory());
        // The log is attached before any open, so that the first open result is not missed. It is
        // a fixture member and therefore outlives the manager made in a test.
        manager->AddObserver(&log);
        return manager;
    }
    Devices devices;
    ReportLog log;
};

TEST_F(AnalogDeviceManagerTest, TriesTheMediaPlatformThenTheLiveRecorderOrOnlyTheVideoServer) {
    devices.scripts[kLiveRecorderDevice] = {};
    {
        auto manager = Manager();
        EXPECT_EQ(manager->OpenDevice(), 0);
        EXPECT_EQ(devices.asked, (std::vector<int32_t>{2, 1})) << "the media platform has no device here";
        EXPECT_EQ(manager->GetDeviceKind(), 1);
        EXPECT_TRUE(manager->IsDeviceReady());
        EXPECT_EQ(log.Statuses(), (std::vector<Status>{{0, 0}}));
    }
    devices.asked.clear();
    SetUserValue(u"IsUsingVideoServerForLineInIntake", 1);
    // The first log already holds the reports of the first manager, so the second manager gets a
    // log of its own.
    ReportLog other;
    auto manager = std::make_unique<AnalogDeviceManager>(devices.Factory());
    manager->AddObserver(&other);
    // With the setting on, kind 3 is the only one tried, and the script for kind 1 is not used.
    // The caller gets 413000 as the return value, while observers get 413013.
    EXPECT_EQ(manager->OpenDevice(), 413000);
    EXPECT_EQ(devices.asked, (std::vector<int32_t>{3}));
    EXPECT_EQ(manager->GetDeviceKind(), 0);
    EXPECT_EQ(other.Statuses(), (std::vector<Status>{{0, 413013}}));
}

TEST_F(AnalogDeviceManagerTest, NoDeviceGivesOneReportPerFailedKindAndThen413013) {
    // A device that refuses and says so itself, then one that refuses silently.
    devices.scripts[kMediaPlatformDevice] = {413009, true};
    devices.scripts[kLiveRecorderDevice] = {413012, false};
    auto manager = Manager();
    EXPECT_EQ(manager->OpenDevice(), 413000);
    // The first report is the refusal the device announced itself. The silent device adds no
    // 413012, and the closing 413013 stands for the whole attempt.
    EXPECT_EQ(log.Statuses(), (std::vector<Status>{{0, 413009}, {0, 413013}}));
    EXPECT_FALSE(manager->IsDeviceReady());
    EXPECT_FALSE(manager->IsRecording());
    // Has no answer to check: without a device the call must simply return.
    manager->ForgetCapturedFile();
    LMovieBitRates rates;
    EXPECT_EQ(manager->SetBitRatesForBitRate(rates, 1000000), 413000);
    EXPECT_EQ(manager->StartRecording(10), 413000);
}

TEST_F(AnalogDeviceManagerTest, CamcorderCollaborationOpensNothing) {
    devices.scripts[kLiveRecorderDevice] = {};
    auto manager = Manager();
    ASSERT_EQ(manager->OpenDevice(), 0);
    // Emptied so that the list shows just what the second open asks for.
    devices.asked.clear();
    LUnique::GetInstance()->SetCamcorderCollaborationMode(true);
    EXPECT_EQ(manager->OpenDevice(), 413000);
    EXPECT_TRUE(devices.asked.empty());
    // Read in order: the first open succeeds, its device is closed with status -1, and the refused
    // second open reports 413013.
    EXPECT_EQ(log.Statuses(), (std::vector<Status>{{0, 0}, {-1, 0}, {0, 413013}})) << "the open device goes";
    EXPECT_EQ(manager->GetDeviceKind(), 0);
    EXPECT_EQ(manager->StartRecording(10), 413000);
}

TEST_F(AnalogDeviceManagerTest, DurationsAreScaledToASingleLayerDisc) {
    auto manager = Manager();
    LMovieBitRates rates;
    EXPECT_EQ(manager->SetBitRatesForDuration(rates, 120, ILAnalogDeviceManager::DVD_CAPACITY_SINGLE_LAYER),
              413000)
        << "no device";
    devices.scripts[kLiveRecorderDevice] = {};
    ASSERT_EQ(manager->OpenDevice(), 0);
    // A capacity of 0 is refused before the device is reached, so it leaves no entry in the
    // durations checked below.
    EXPECT_EQ(manager->SetBitRatesForDuration(rates, 120, 0), 413000);
    EXPECT_EQ(
        manager->SetBitRatesForDuration(rates, 120, 2 * ILAnalogDeviceManager::DVD_CAPACITY_SINGLE_LAYER), 0);
    EXPECT_EQ(manager->SetBitRatesForDuration(rates, 120, UINT64_MAX), 0);
    // Twice the capacity halves 120 minutes to 60, and the largest possible capacity still gives 1
    // minute, not 0. The refused call is missing from the list.
    EXPECT_EQ(devices.last->durations, (std::vector<int32_t>{60, 1}));
}

TEST_F(AnalogDeviceManagerTest, TheBitRateQueryWaitsForTheOpenResultWithinItsLimit) {
    auto manager = Manager();
    std::vector<uint32_t> rates;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(manager->GetAvailableBitRates(rates), 413000) << "before any open";
    // The default limit is 30000 ms, so returning within two seconds shows that without an open
    // there is no wait at all.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));

    // A device that accepted but never reports: the wait ends at the limit.
    LRegistry(LString(u"Velmora\\LineInIntake")).Save(LString(u"OpenResultTimeout"), 100ul);
    devices.scripts[kLiveRecorderDevice] = {0, false};
    ASSERT_EQ(manager->OpenDevice(), 0);
    // The device accepted the open, but its result never comes. The wait therefore runs out after
    // the 100 ms set above, and the query fails as if there were no device.
    EXPECT_EQ(manager->GetAvailableBitRates(rates), 413000);
    // The setting stays in the registry after the test, so the default of 30000 ms is written back
    // for later ones.
    LRegistry(LString(u"Velmora\\LineInIntake")).Save(LString(u"OpenResultTimeout"), 30000ul);
}

TEST_F(AnalogDeviceManagerTest, OnlyADeviceThatWasReadyReportsItsClose) {
    devices.scripts[kLiveRecorderDevice] = {0, false};
    auto manager = Manager();
    ASSERT_EQ(manager->OpenDevice(), 0);
    manager->CloseDevice();
    // The device was opened but had not reported success, so its close goes unannounced, although
    // the kind does return to 0.
    EXPECT_TRUE(log.Statuses().empty());
    EXPECT_EQ(manager->GetDeviceKind(), 0);

    devices.scripts[kLiveRecorderDevice] = {0, true};
    ASSERT_EQ(manager->OpenDevice(), 0);
    std::vector<uint32_t> rates;
    EXPECT_EQ(manager->GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, std::vector<uint32_t>{8000000});
    manager->CloseDevice();
    manager->CloseDevice();
    // The silent first half adds nothing, and the second close of the ready device does not repeat
    // the -1.
    EXPECT_EQ(log.Statuses(), (std::vector<Status>{{0, 0}, {-1, 0}}));
}

TEST_F(AnalogDeviceManagerTest, ARecordingIsCheckedAtOnceAndEveryMinuteAndStoppedOnceForAScheduledOne) {
    Os::SteppedTestClock clock;
    Os::SetTestClock(&clock);
    devices.scripts[kLiveRecorderDevice] = {};
    {
        auto manager = Manager();
        ASSERT_EQ(manager->OpenDevice(), 0);
        ScriptedDevice& device = *devices.last;
        ASSERT_EQ(manager->StartRecording(30), 0);
        // The checks run on the watch's thread. Waiting for each one before the clock moves on
        // keeps the counts exact.
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 1; }));
        // The watch asks about the next 5 minutes, whatever the length of the recording, here 30.
        EXPECT_EQ(device.checks[0], 5);
        clock.Advance(60000);
        ASSERT_TRUE(device.WaitFor([&] { return device.checks.size() == 2; }));
        // Changed between two checks, so that the third one, two minutes into the recording, is
        // the first to see a conflict.
        device.answer = 413011;
        clock.Advance(60000);
        ASSERT_TRUE(device.WaitFor([&] { return device.stops == 1; }));
        // The stop and the report are separate steps, so having seen the stop is not enough to
        // read the log yet.
        ASSERT_TRUE(log.WaitForCount(2));
        clock.Advance(600000);
        // Three checks have run by now. Ten more minutes would bring further ones if the watch
        // were still armed, and a second stop if it acted twice.
        EXPECT_FALSE(device.WaitFor([&] { return device.checks.size() > 3 || device.stops > 1; },
                                    std::chrono::milliseconds(200)));
        EXPECT_EQ(log.Statuses(), (std::vector<Status>{{0, 0}, {3, 413011}}));

        // A start the device refuses leaves nothing to watch.
        device.startCode = 413012;
        device.answer = 0;
        EXPECT_EQ(manager->StartRecording(30), 413012);
        clock.Advance(600000);
        // Three checks come from the first recording, and the refused start may have added one
        // before the watch was disarmed. A fifth would mean that it goes on watching.
        EXPECT_FALSE(
            device.WaitFor([&] { return device.checks.size() > 4; }, std::chrono::milliseconds(200)));
        EXPECT_LE(device.checks.size(), 4u) << "at most the check at the start";
    }
    Os::SetTestClock(nullptr);
}

TEST_F(AnalogDeviceManagerTest, TheFactoryMakesAManager) {
    ILAnalogDeviceManager* manager = CreateAnalogDeviceManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetDeviceKind(), 0);
    EXPECT_FALSE(manager->IsRecording());
    // The factory hands out a raw pointer, which is given back through Release and not deleted.
    manager->Release();
}

} // namespace
} // namespace Velmora
