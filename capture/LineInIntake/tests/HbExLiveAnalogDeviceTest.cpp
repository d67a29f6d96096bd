// The live-recorder device against a scripted recorder on loopback ports, through the manager: the
// opening, inputs by mask, the answer map, the quality choice, a recording into an "ExLive" file
// handed over as the captured source, and a TV-recorder product that is not installed.
#include "AnalogDeviceManager.h"
#include "HbExLiveAnalogDevice.h"
#include "ReportLog.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "CoreKit/LStringArray.h"
#include "LineInIntake/LLineInIntakeResult.h"
#include "LiveRecorderPeer/LiveRecorderPeer.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestDriveTable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LVideoSource.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// Drives the live-recorder device through a manager whose factory offers no other kind, while a
// LiveRecorderPeer plays the recorder. The device finds the peer through the port in the settings,
// so UsePeer has to run before an open. A test then scripts replies or a stream and waits on the
// report log, because open results and recording progress arrive as reports and not as return
// values. Product supplies the answers about the installed product, with one flag behind the first
// two.
TvRecorderProduct Product(bool installed, const char16_t* version = u"6.0") {
    return {[installed] { return installed; }, [installed] { return installed; },
            [version] { return LString(version); }};
}

class HbExLiveAnalogDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = TestSupport::MakeScratchFolder("work");
        // Drive C stands for the scratch root, so paths with a drive letter end up inside the
        // scratch folder. The table is a member because its address is handed over and must stay
        // valid until TearDown.
        drives_ = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives_);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(base_).c_str()));
        UsePeer(peer_);
    }
    // Points the settings at one peer. A test with a peer of its own calls this again, which
    // replaces the port of the fixture's peer.
    static void UsePeer(const LiveRecorderPeer& peer) {
        LRegistry settings(LString(u"Velmora\\HbExLive"));
        settings.Save(LString(u"Port"), static_cast<unsigned long>(peer.Port()));
        settings.Save(LString(u"OpenTimeout"), 20000ul);
    }
    void TearDown() override {
        // The manager goes first, while the drive table, the peer and the log it reports to still
        // exist.
        manager_.reset();
        Os::SetTestDriveTable(nullptr);
    }

    // A manager whose only device is the live recorder of `product`.
    AnalogDeviceManager& Manager(TvRecorderProduct product = Product(true)) {
        manager_ = std::make_unique<AnalogDeviceManager>(
            [product](AnalogDeviceKind kind,
                      AnalogDeviceManagerObservable& observable) -> std::unique_ptr<AnalogDevice> {
                // A null device sends the manager on to its next kind, so its normal order of
                // kinds still leads to the live recorder.
                if (kind != kLiveRecorderDevice) {
                    return nullptr;
                }
                return std::make_unique<HbExLiveAnalogDevice>(observable, product);
            });
        manager_->AddObserver(&log_);
        return *manager_;
    }
    // Opens the live recorder and waits for its open result.
    AnalogDeviceManager& Opened() {
        AnalogDeviceManager& manager = Manager();
        EXPECT_EQ(manager.OpenDevice(), 0);
        // The 0 from OpenDevice means just that the request was accepted; whether the recorder
        // answered comes with the report of status 0.
        const Report opened = log_.WaitFor(0);
        EXPECT_EQ(opened.error, 0);
        return manager;
    }

    std::string base_;
    std::vector<Os::DriveEntry> drives_;
    LiveRecorderPeer peer_;
    ReportLog log_;
    std::unique_ptr<AnalogDeviceManager> manager_;
};

TEST_F(HbExLiveAnalogDeviceTest, OpensAsKindOneAndTellsItsFormats) {
    AnalogDeviceManager& manager = Opened();
    EXPECT_EQ(manager.GetDeviceKind(), 1);
    EXPECT_TRUE(manager.IsDeviceReady());
    std::vector<uint32_t> rates;
    EXPECT_EQ(manager.GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{8000000, 4000000, 160000}));
    int32_t system = 0;
    EXPECT_EQ(manager.GetVideoSystem(&system), 0);
    EXPECT_EQ(system, 1);
    EXPECT_EQ(manager.CheckReservation(5), 0);
    manager.CloseDevice();
    EXPECT_EQ(log_.Reports().back().status, -1);
}

TEST_F(HbExLiveAnalogDeviceTest, InputsFollowTheRecordersMask) {
    // The mask is a sum of input bits. 18 is 16 + 2 and gives one name, whose selection sends 16.
    // 22 is 16 + 4 + 2 and gives two names, the second sending 4. Bit 2 counts as an input only
    // when it stands alone, as in the last case.
    struct Case {
        int mask;
        std::vector<std::string> names;
        int32_t index;
        const char* sent; // null: nothing is sent and the selection fails
    } cases[] = {
        {18, {"VIDEO 1"}, 0, "SelectInput 16"},
        {18, {"VIDEO 1"}, 1, nullptr},
        {22, {"VIDEO 1", "VIDEO 2"}, 1, "SelectInput 4"},
        {2, {"VIDEO 1"}, 0, "SelectInput 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // A recorder of its own for each case, so that its channel 0 is connection 0.
        LiveRecorderPeer peer;
        UsePeer(peer);
        peer.SetInputMask(c.mask);
        // Opened waits for a report of status 0, and one left from the previous case would satisfy
        // it at once.
        log_.Clear();
        AnalogDeviceManager& manager = Opened();
        LStringArray names;
        EXPECT_EQ(manager.GetInputNames(names), 0);
        std::vector<std::string> got;
        for (unsigned n = 0; n < names.GetCount(); ++n) {
            got.push_back(Os::Utf16ToUtf8(names.GetString(n).GetString()));
        }
        EXPECT_EQ(got, c.names);
        if (c.sent) {
            EXPECT_EQ(manager.SelectInput(c.index), 0);
            // The command is read by the peer on its side of the connection, so its arrival is
            // awaited before the list is looked at.
            EXPECT_TRUE(peer.WaitForCommand(0, "SelectInput"));
            EXPECT_EQ(peer.Commands(0).back(), c.sent);
            EXPECT_EQ(log_.WaitFor(1).error, 0);
        } else {
            EXPECT_EQ(manager.SelectInput(c.index), 413012);
            // An index without a name is refused by the device itself, and the recorder hears
            // nothing of it.
            EXPECT_EQ(peer.CountCommands(LiveRecorderPeer::kAnyConnection, "SelectInput"), 0);
        }
        // The manager must go before the end of this round destroys the peer it is connected to.
        manager_.reset();
    }
}

TEST(LiveRecorderAnswerMap, MapsTheRecordersAnswersOntoThePackagesCodes) {
    const TvRecorderProduct newer = Product(true, u"5.6");
    const TvRecorderProduct older = Product(true, u"5.5");
    const std::pair<int32_t, int32_t> answers[] = {
        {0, 0},    {-1, 413012},    {-2, 413012},   {-3, 413012}, {1, 413012},
        {-4, 6},   {-5, 413012},    {-6, 413004},   {-7, 413012}, {-99, 413012},
        {-100, 3}, {-9100, 413012}, {-101, 413012},
    };
    for (const auto& [answer, code] : answers) {
        EXPECT_EQ(MapLiveRecorderAnswer(answer, newer), code) << answer;
    }
    // The one answer here that depends on the product's version: 5.6 gives 413008, 5.5 gives
    // 413007.
    EXPECT_EQ(MapLiveRecorderAnswer(-9000, newer), 413008);
    EXPECT_EQ(MapLiveRecorderAnswer(-9000, older), 413007);
    // Notifications have a map of their own. -1 and -3 give 413012 as answers but 413006 as
    // notifications, while -2 gives 413012 in both.
    EXPECT_EQ(MapLiveRecorderNotification(0), 0);
    EXPECT_EQ(MapLiveRecorderNotification(-1), 413006);
    EXPECT_EQ(MapLiveRecorderNotification(-3), 413006);
    EXPECT_EQ(MapLiveRecorderNotification(-2), 413012);
}

TEST_F(HbExLiveAnalogDeviceTest, AQualityNeedsItsBitRateAndAFreeTuner) {
    AnalogDeviceManager& manager = Opened();
    LMovieBitRates rates;
    // Only the long quality (160,000 bit/s) fits 1,000,000 bit/s; nothing fits 100,000.
    EXPECT_EQ(manager.SetBitRatesForBitRate(rates, 100000), 413012);
    EXPECT_EQ(manager.SetBitRatesForBitRate(rates, 1000000), 0);
    // The peer is told to refuse the recording, so no stream is needed. The test looks at the
    // command sent, not at the result of the start.
    peer_.SetReply(LiveRecorderPeer::kAnyConnection, "ExLive", {"NG E001", "."});
    manager.StartRecording(1);
    // The recording command travels on connection 1, not on connection 0, where the input
    // selection goes.
    ASSERT_TRUE(peer_.WaitForCommand(1, "ExLive"));
    EXPECT_EQ(peer_.Commands(1).back(), "ExLive L");
}

TEST_F(HbExLiveAnalogDeviceTest, ARecordingIsReportedAndItsFileHandedOver) {
    // Three copies of a DVD program stream, more than two minutes at the long quality's 160,000 bit/s.
    const std::vector<uint8_t> movie = TestSupport::ReadFileData(MediaFixtures::FixturePath("dvd.vob"));
    std::vector<uint8_t> stream;
    for (int copy = 0; copy < 3; ++copy) {
        stream.insert(stream.end(), movie.begin(), movie.end());
    }
    peer_.SetStream(stream, 100000);
    AnalogDeviceManager& manager = Opened();
    LMovieBitRates rates;
    ASSERT_EQ(manager.SetBitRatesForBitRate(rates, 1000000), 0);
    ASSERT_EQ(manager.StartRecording(2), 0);
    EXPECT_TRUE(manager.IsRecording());
    // The file name becomes known with the report of status 2, and the later steps compare against
    // it.
    const Report started = log_.WaitFor(2);
    EXPECT_EQ(started.error, 0);
    EXPECT_TRUE(std::regex_match(std::filesystem::path(started.file).filename().string(),
                                 std::regex("ExLive[0-9a-f]{6}\\.mpg")))
        << started.file;
    const Report ended = log_.WaitFor(4);
    EXPECT_EQ(ended.error, 0);
    EXPECT_FALSE(manager.IsRecording());
    std::vector<int32_t> statuses;
    for (const Report& report : log_.Reports()) {
        statuses.push_back(report.status);
    }
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 5), statuses.end()) << "progress";
    // Both searches run over the same vector, so comparing the positions shows that the first
    // progress report came after the start.
    EXPECT_LT(std::find(statuses.begin(), statuses.end(), 2), std::find(statuses.begin(), statuses.end(), 5));
    EXPECT_EQ(MediaProbe::FirstVideo(started.file), "mpeg mpeg2video 720x480") << "the recorder's stream";

    LVideoSource source;
    ASSERT_EQ(manager.GetCapturedVideoSource(source), 0);
    EXPECT_EQ(Os::Utf16ToUtf8(source.GetSourceFile().GetPathName().GetString()), started.file);
    EXPECT_FALSE(source.IsTranscodable());
    EXPECT_EQ(source.GetConversionState().GetState(), LMpegConversionState::CONVERSION_QUICK_NEEDED);
    // Switches off the removal tied to the source's end. Otherwise replacing the source on the
    // next line would take the file along, and the existence check at the end would fail.
    source.SetFileRemovedAfterDestroy(false);
    source = LVideoSource();
    manager.ForgetCapturedFile();
    // Once the file is forgotten, the manager answers 413005, the same code as for a recording
    // that left no file.
    EXPECT_EQ(manager.GetCapturedVideoSource(source), 413005);
    manager.CloseDevice();
    EXPECT_EQ(log_.Reports().back().status, -1);
    EXPECT_TRUE(std::filesystem::exists(started.file)) << "taken over, the file stays";
}

TEST_F(HbExLiveAnalogDeviceTest, AProductNotInstalledIsNeverAsked) {
    AnalogDeviceManager& manager = Manager(Product(false));
    EXPECT_EQ(manager.OpenDevice(), 413000);
    std::vector<int32_t> errors;
    for (const Report& report : log_.Reports()) {
        errors.push_back(report.error);
    }
    // The device's own refusal does not appear: all that observers see is the manager's closing
    // 413013.
    EXPECT_EQ(errors, std::vector<int32_t>{413013});
    EXPECT_EQ(peer_.Connections(), 0);

    AnalogDeviceManagerObservable observable(nullptr);
    // Opened without a manager, because the manager turns a refusal into its own 413000 and hides
    // the device's code.
    HbExLiveAnalogDevice device(observable, Product(false));
    EXPECT_EQ(device.Open(), 413012);
    // Installed, but its broadcast area not set up: the version tells which code.
    for (const auto& [version, code] : {std::pair{u"6.0", 413008}, {u"5.5", 413007}}) {
        // A plain copy for the lambda to capture by value; capturing the structured binding itself
        // is allowed only since C++20.
        const char16_t* const text = version;
        HbExLiveAnalogDevice unsettled(
            observable, {[] { return true; }, [] { return false; }, [text] { return LString(text); }});
        EXPECT_EQ(unsettled.Open(), code);
    }
    // Counted over the whole test: none of the refused opens got as far as connecting.
    EXPECT_EQ(peer_.Connections(), 0);
}

} // namespace
} // namespace Velmora

namespace Velmora {
namespace {

TEST_F(HbExLiveAnalogDeviceTest, ALostRecordingFailsAsLostAndEnds) {
    peer_.SetStream(std::vector<uint8_t>(200000, 0x55), 50000);
    AnalogDeviceManager& manager = Opened();
    ASSERT_EQ(manager.StartRecording(2), 0);
    const Report started = log_.WaitFor(2);
    ASSERT_EQ(started.error, 0);
    // Sent on connection 1, which carries the recording, and only after status 2, so that there is
    // a running recording to lose.
    ASSERT_TRUE(peer_.Send(1, "LiveLost:3"));
    EXPECT_EQ(log_.WaitFor(3).error, 413006);
    // No stop is requested here; the loss alone must end the recording state.
    EXPECT_FALSE(manager.IsRecording());
    LVideoSource source;
    EXPECT_EQ(manager.GetCapturedVideoSource(source), 413005) << "the lost recording left no file";
}

} // namespace
} // namespace Velmora
