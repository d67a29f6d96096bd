// The media-platform TV device over the platform core and its simulated tuner plug-in, run for real:
// the scenario file names the tuners, and the recording is a real MPEG program stream read back with
// ffprobe.
#include "NolmAnalogDevice.h"
#include "BookmarkFixture/BookmarkFile.h"
#include "ReportLog.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LStringArray.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "UiRuntime/Window.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// The stream a recording copies.
std::string Stream() {
    return MediaFixtures::FixturePath("dvd.vob");
}

std::string TwoTuners(const std::string& extra = std::string()) {
    return "[tuner]\nname = Tuner A\ninput = TV 1, 0x21\ninput = VIDEO 1, 0x22\ninput = Off air, 0x1\n"
           "bitrates = 8000000, 6000000, 4000000\nstream = " +
           Stream() +
           "\nnative = 720x480\npreviewmodes = 0x10001\n"
           "[tuner]\nname = Tuner B\ninput = TV 1, 0x21\ninput = BS 1, 0x100000021\ninput = TV 2, 0x23\n"
           "bitrates = 5000000, 3000000\nstream = " +
           Stream() + "\n" + extra;
}

class NolmAnalogDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        base_ = TestSupport::MakeScratchFolder("work");
        drives_ = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&drives_);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(base_).c_str()));
        scenario_ = base_ + "/scenario.txt";
        log_ = base_ + "/calls.log";
        setenv("VELMORA_SIMTV", scenario_.c_str(), 1);
        observable_.addObserver(&reports_);
    }
    void TearDown() override {
        device_.reset();
        Os::SetTestClock(nullptr);
        unsetenv("VELMORA_SIMTV");
        Os::SetTestDriveTable(nullptr);
    }
    void Scenario(const std::string& text) { std::ofstream(scenario_) << "log = " << log_ << "\n" << text; }
    std::string Calls() const {
        std::ifstream file(log_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    NolmAnalogDevice& Device(bool tvApplication = true, int32_t answer = 0) {
        TvSchedules schedules{[tvApplication] { return tvApplication; },
                              [answer](int32_t, const std::u16string&) { return answer; },
                              [](int32_t) -> std::optional<int32_t> { return std::nullopt; }};
        device_ = std::make_unique<NolmAnalogDevice>(observable_, schedules);
        return *device_;
    }
    NolmAnalogDevice& Opened(const std::string& scenario) {
        Scenario(scenario);
        NolmAnalogDevice& device = Device();
        EXPECT_EQ(device.Open(), 0);
        EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
        reports_.Clear();
        return device;
    }
    // Starts a recording of `minutes` at 6000000 bit/s on the first input; the status-2 report.
    Report Recording(NolmAnalogDevice& device, int32_t minutes) {
        LMovieBitRates rates;
        EXPECT_EQ(device.SelectInput(0), 0);
        EXPECT_EQ(device.SetBitRatesForBitRate(rates, 6000000), 0);
        EXPECT_EQ(device.StartRecording(minutes), 0);
        const Report started = reports_.WaitFor(2);
        if (started.error == 0) {
            reports_.WaitFor(5);
        }
        return started;
    }
    // Advances the stepped clock a second at a time until `count` reports came.
    void StepUntil(size_t count, uint64_t stepMs = 1000) {
        for (int i = 0; i < 100000 && reports_.Reports().size() < count; ++i) {
            const size_t before = reports_.Reports().size();
            clock_.Advance(stepMs);
            reports_.WaitForCount(before + 1);
        }
    }

    // Advances the stepped clock a second at a time for `seconds`, each second waiting for the progress
    // report of a recording that goes on.
    void StepSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            const size_t before = reports_.Reports().size();
            clock_.Advance(1000);
            reports_.WaitForCount(before + 1);
        }
    }
    // Advances the stepped clock a second at a time, at most `seconds`, until a report of (status, error)
    // came, then waits for it in real time (the platform's threads may be behind the clock); true once
    // it came.
    bool StepUntilStatus(int32_t status, int32_t error, int seconds) {
        const auto seen = [&](const std::vector<Report>& reports) {
            return std::any_of(reports.begin(), reports.end(), [&](const Report& report) {
                return report.status == status && report.error == error;
            });
        };
        for (int i = 0; i < seconds && !seen(reports_.Reports()); ++i) {
            const size_t before = reports_.Reports().size();
            clock_.Advance(1000);
            reports_.WaitUntil(
                [&](const std::vector<Report>& reports) { return reports.size() > before || seen(reports); });
        }
        return reports_.WaitUntil(seen);
    }
    // The statuses after the recording started, progress left out.
    std::vector<std::pair<int32_t, int32_t>> Ending() {
        std::vector<std::pair<int32_t, int32_t>> ending;
        for (const Report& report : reports_.Reports()) {
            if (report.status != 1 && report.status != 2 && report.status != 5) {
                ending.emplace_back(report.status, report.error);
            }
        }
        return ending;
    }

    std::string base_;
    std::string scenario_;
    std::string log_;
    std::vector<Os::DriveEntry> drives_;
    AnalogDeviceManagerObservable observable_{nullptr};
    ReportLog reports_;
    Os::SteppedTestClock clock_;
    std::unique_ptr<NolmAnalogDevice> device_;
};

TEST_F(NolmAnalogDeviceTest, ListsTheUsableInputsOfEveryTunerOnceAndTheBitRatesOfTheOpenOne) {
    NolmAnalogDevice& device = Opened(TwoTuners());
    LStringArray names;
    ASSERT_EQ(device.GetInputNames(names), 0);
    std::vector<std::u16string> listed;
    for (unsigned i = 0; i < names.GetCount(); ++i) {
        listed.push_back(names.GetString(i).GetString());
    }
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"TV 1", u"VIDEO 1", u"BS 1", u"TV 2"}))
        << "the second tuner's TV 1 is the same input; an input without 0x20 is not usable";
    EXPECT_NE(Calls().find("FindItem -2=1312 11146=2\n"), std::string::npos) << Calls();

    std::vector<uint32_t> rates;
    EXPECT_EQ(device.GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{5000000, 3000000})) << "the tuner opened last";
    EXPECT_EQ(device.SelectInput(0), 0);
    EXPECT_EQ(device.GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{8000000, 6000000, 4000000})) << "the first tuner, reopened";
    EXPECT_EQ(device.SelectInput(2), 0);
    EXPECT_EQ(device.SelectInput(7), 413009);
    EXPECT_EQ(device.SetVideoWindow(HWND()), 413009);
    EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 0}, {1, 413009}}));
    int32_t system = 0;
    EXPECT_EQ(device.GetVideoSystem(&system), 0);
    EXPECT_EQ(system, LVideoSystemSetting::IsDefaultVideoSystemNtsc() ? 1 : 2);
}

TEST_F(NolmAnalogDeviceTest, ChoosesTheBitRateForALengthAndMapsTheScheduleAnswers) {
    Scenario(TwoTuners());
    const std::pair<int32_t, uint32_t> lengths[] = {{90, 6000000}, {110, 4000000}, {180, 0}};
    for (const auto& [minutes, chosen] : lengths) {
        NolmAnalogDevice& device = Device();
        ASSERT_EQ(device.Open(), 0);
        ASSERT_EQ(device.SelectInput(0), 0);
        LMovieBitRates rates;
        EXPECT_EQ(device.SetBitRatesForDuration(rates, minutes), 0);
        EXPECT_EQ(rates.GetVideoBitRate(), chosen) << minutes;
    }
    // Nothing at or below a choice of 0: the recording cannot start.
    reports_.Clear();
    EXPECT_EQ(device_->StartRecording(180), 413009);
    EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{2, 413009}}));

    const std::pair<int32_t, int32_t> answers[] = {{0, 0}, {1, 413010}, {3, 413011}, {2, 413004}};
    for (const auto& [answer, code] : answers) {
        EXPECT_EQ(Device(true, answer).CheckReservation(30), code) << answer;
    }
}

TEST_F(NolmAnalogDeviceTest, RecordsAMinuteIntoAnRlqFileWithProgressEachSecond) {
    NolmAnalogDevice& device = Opened(TwoTuners());
    Os::SetTestClock(&clock_);
    const fs::path folder = fs::path(base_);
    const Report started = Recording(device, 1);
    EXPECT_EQ(started.error, 0);
    const fs::path file(started.file);
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("Rlq[0-9A-Fa-f]{6}\\.mpg")))
        << started.file;
    EXPECT_TRUE(device.IsRecording());
    // Same-named files of the platform beside it, and others that stay.
    const fs::path upper = fs::path(file).replace_extension(".MPG");
    const fs::path other = folder / (file.stem().string() + "x.nlix");
    for (const fs::path& kept : {upper, other}) {
        std::ofstream(kept) << "kept";
    }
    const std::string calls = Calls();
    EXPECT_NE(calls.find("Recorder SetParam 142=6000000 500=" + started.file + " 11112=2 11194=0\n"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("GetConverter 11110=3 11112=5 11122=Tuner A 11173=7 "
                         "11174=Reelcraft {B46F641D-F33F-4052-A898-DCCDA7B3FEDE} | 142=6000000 500="),
              std::string::npos)
        << calls;
    EXPECT_EQ(calls.find("Preview"), std::string::npos) << "no window, no preview";

    StepUntil(63);
    ASSERT_EQ(reports_.Reports().size(), 63u) << "selected, started, 60 progress reports, finished";
    const Report finished = reports_.WaitFor(4);
    EXPECT_EQ(finished.error, 0);
    std::vector<uint32_t> progress;
    for (const Report& report : reports_.Reports()) {
        if (report.status == 5) {
            progress.push_back(report.progress);
        }
    }
    ASSERT_EQ(progress.size(), 60u) << "0, then one a second until the minute is up";
    for (uint32_t second = 0; second < progress.size(); ++second) {
        EXPECT_EQ(progress[second], second * 1000 * 100 / 60000) << second;
    }
    device.StopRecording();
    EXPECT_FALSE(device.IsRecording());
    EXPECT_EQ(MediaProbe::FirstVideo(started.file), "mpeg mpeg2video 720x480");
    for (const char* side : {".nlix", ".idx"}) {
        EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(side))) << side;
    }
    EXPECT_TRUE(fs::exists(upper));
    EXPECT_TRUE(fs::exists(other));
    {
        LVideoSource source;
        EXPECT_EQ(device.GetCapturedVideoSource(source), 0);
        device.ForgetCapturedFile();
        EXPECT_EQ(device.GetCapturedVideoSource(source), 413005);
    }
    EXPECT_FALSE(fs::exists(file)) << "removed with its last handle once nobody took it over";
}

TEST_F(NolmAnalogDeviceTest, TheCommercialsOfTheBookmarkSideFileBecomeTheRecordingsChapterPoints) {
    // The record graph's marker filter found a 15-s commercial 20 s into a 50-s recording.
    const std::string bookmarks = base_ + "/found.nlbm";
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(bookmarks, 50000, {{20054, 35054}}));
    const std::string scenario = TwoTuners();
    const size_t stream = scenario.find("\nnative");
    NolmAnalogDevice& device = Opened(scenario.substr(0, stream) + "\nbookmarks = " + bookmarks + scenario.substr(stream));
    const Report started = Recording(device, 1);
    ASSERT_EQ(started.error, 0);
    EXPECT_TRUE(fs::exists(fs::path(started.file).replace_extension(".nlbm")));
    device.StopRecording();
    EXPECT_FALSE(fs::exists(fs::path(started.file).replace_extension(".nlbm"))) << "read, then removed";
    // Each at the picture whose start is nearest, NTSC's here.
    const VIDEO_SYSTEM system = LVideoTime::GetVideoSystem();
    LVideoTime::SetVideoSystem(VS_NTSC);
    LVideoSource source;
    ASSERT_EQ(device.GetCapturedVideoSource(source), 0);
    LVideoTime::SetVideoSystem(system);
    ASSERT_EQ(source.GetInPointCount(), 2u);
    EXPECT_EQ(source.GetInPointInfo(0).GetInPoint().GetFrameIndex(), 601);
    EXPECT_EQ(source.GetInPointInfo(1).GetInPoint().GetFrameIndex(), 1051);
    // A recording without the side file has none, also after one that had them.
    device.ForgetCapturedFile();
    reports_.Clear();
    NolmAnalogDevice& plainDevice = Opened(scenario);
    const Report again = Recording(plainDevice, 1);
    ASSERT_EQ(again.error, 0);
    plainDevice.StopRecording();
    LVideoSource plain;
    ASSERT_EQ(plainDevice.GetCapturedVideoSource(plain), 0);
    EXPECT_EQ(plain.GetInPointCount(), 0u);
}

TEST_F(NolmAnalogDeviceTest, ThePlatformEndsOrAbortsARecording) {
    struct Case {
        const char* name;
        int32_t code;
        int32_t flag;
        std::vector<std::pair<int32_t, int32_t>> ending;
        bool fileKept;
    };
    const Case cases[] = {
        {"stopped by the platform", 38, 0, {{4, 413006}, {3, 413006}}, true},
        {"the tuner went away", 2, 0, {{4, 413006}, {3, 413006}}, true},
        {"aborted", 36, 1, {{3, 413003}}, false},
        {"an abort notice without its flag", 36, 0, {{4, 0}}, true},
        {"a platform error", 5, 0, {{3, 413009}, {4, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.Clear();
        NolmAnalogDevice& device = Opened(TwoTuners("[event]\nat = 2\ncode = " + std::to_string(c.code) +
                                                    "\nflag = " + std::to_string(c.flag)));
        Os::SetTestClock(&clock_);
        const Report started = Recording(device, 2);
        ASSERT_EQ(started.error, 0);
        const auto [status, error] = c.ending.front();
        const bool goesOn = c.ending.back() == std::make_pair(4, 0);
        if (status != 4 || error != 0) {
            EXPECT_TRUE(StepUntilStatus(status, error, 5)) << Calls();
        } else {
            StepSeconds(3); // past the event, which changes nothing
        }
        const size_t before = reports_.Reports().size();
        if (goesOn) {
            // The recording goes on (a progress report more) until it is asked to stop.
            clock_.Advance(1000);
            EXPECT_TRUE(reports_.WaitForCount(before + 1));
            EXPECT_EQ(reports_.Reports().back().status, 5);
            EXPECT_TRUE(device.IsRecording());
        }
        device.StopRecording();
        EXPECT_FALSE(device.IsRecording());
        EXPECT_EQ(Ending(), c.ending);
        EXPECT_EQ(fs::exists(started.file), c.fileKept);
        LVideoSource source;
        EXPECT_EQ(device.GetCapturedVideoSource(source), c.fileKept ? 0 : 413005);
        Os::SetTestClock(nullptr);
    }
}

TEST_F(NolmAnalogDeviceTest, PreviewsInTheWindowWithoutItsEdgesAndFollowsItsSize) {
    UiRuntimeOptions options;
    options.backend = UiBackend::Headless;
    ASSERT_TRUE(StartUiRuntime(options));
    struct Stopped {
        ~Stopped() { StopUiRuntime(); }
    } stopped;
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"NolmPreviewTest";
        return RegisterClassW(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    const HWND window = CreateWindowExW(0, u"NolmPreviewTest", u"", WS_POPUP, 0, 0, 320, 240, HWND(), HMENU(),
                                        nullptr, nullptr);
    ASSERT_TRUE(window);
    NolmAnalogDevice& device = Opened(TwoTuners());
    Os::SetTestClock(&clock_);
    ASSERT_EQ(device.SetVideoWindow(window), 0);
    ASSERT_EQ(Recording(device, 2).error, 0);
    std::string calls = Calls();
    for (const char* line : {"Preview GetAvailablePreviewMode 65537\n", "Preview GetNativeVideoSize 720 480\n",
                             "Preview PutPreviewMode 65537\n", "Preview PutOwner window\n",
                             "Preview PutVideoPosition none | 0 0 320 240\n", "Preview PowerOn\n",
                             "Preview Play\n", "Preview PutVideoPosition 36 24 684 456 | 0 0 320 240\n",
                             "Preview RePaint\n", "Preview PutAudioMix 3\n"}) {
        EXPECT_NE(calls.find(line), std::string::npos) << line << calls;
    }
    SetWindowPos(window, HWND(), 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    StepSeconds(2);
    device.StopRecording();
    calls = Calls();
    EXPECT_NE(calls.find("Preview PutVideoPosition 36 24 684 456 | 0 0 400 300\n"), std::string::npos)
        << calls;
    EXPECT_NE(calls.find("Preview PutAudioMix 0\n"), std::string::npos);
    EXPECT_NE(calls.find("Preview PowerOff\n"), std::string::npos);
    DestroyWindow(window);
}

TEST_F(NolmAnalogDeviceTest, ARecordingThatOutlivesItsDeviceStillHasWhatItUses) {
    NolmAnalogDevice& device = Opened(TwoTuners("stopdelay = 30\n"));
    Os::SetTestClock(&clock_);
    ASSERT_EQ(Recording(device, 2).error, 0);
    // The clock runs on while the device gives up waiting (10 s) for a platform that takes 30 s to stop.
    std::atomic<bool> running{true};
    std::thread ticking([&] {
        while (running) {
            clock_.Advance(100);
            std::this_thread::yield();
        }
    });
    device_.reset();
    const Report finished = reports_.WaitFor(4);
    running = false;
    ticking.join();
    EXPECT_EQ(finished.error, 0) << "the thread ended on its own block after its device went";
}

TEST_F(NolmAnalogDeviceTest, TheLengthIsLimitedAndItsProgressCountedInSixtyFourBits) {
    NolmAnalogDevice& device = Opened(TwoTuners());
    Os::SetTestClock(&clock_);
    EXPECT_EQ(Recording(device, 361).error, 10001);
    device.StopRecording();
    EXPECT_FALSE(device.IsRecording());

    reports_.Clear();
    ASSERT_EQ(Recording(device, 360).error, 0);
    const size_t before = reports_.Reports().size();
    clock_.Advance(21500000);
    ASSERT_TRUE(reports_.WaitForCount(before + 1));
    EXPECT_EQ(reports_.Reports().back().status, 5);
    EXPECT_EQ(reports_.Reports().back().progress, 99u);
    device.StopRecording();
    EXPECT_EQ(Ending(), (std::vector<std::pair<int32_t, int32_t>>{{4, 0}}));
}

TEST_F(NolmAnalogDeviceTest, WithoutTheTvApplicationTheOpenFailsOnceAndThePlatformIsNotAsked) {
    Scenario(TwoTuners());
    EXPECT_EQ(Device(false).Open(), 413001);
    EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{0, 413001}}));
    EXPECT_FALSE(fs::exists(log_)) << Calls();
}

TEST_F(NolmAnalogDeviceTest, WithoutATunerOrWhenTheTunerFailsNothingIsRecorded) {
    Scenario("");
    EXPECT_EQ(Device().Open(), 413001);
    EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{0, 413009}}));
    for (const char* failing : {"Initialize", "SetChannel", "Play"}) {
        SCOPED_TRACE(failing);
        reports_.Clear();
        NolmAnalogDevice& device = Opened(TwoTuners(std::string("fail = ") + failing + "\n"));
        LMovieBitRates rates;
        ASSERT_EQ(device.SelectInput(0), 0);
        device.SetBitRatesForBitRate(rates, 6000000);
        ASSERT_EQ(device.StartRecording(1), 0);
        const bool play = std::string(failing) == "Play";
        EXPECT_EQ(reports_.WaitFor(play ? 2 : 3).error, 413009);
        device.StopRecording();
        EXPECT_FALSE(device.IsRecording());
    }
}

} // namespace
} // namespace Velmora
