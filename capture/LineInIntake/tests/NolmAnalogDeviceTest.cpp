// The media-platform TV device over the platform core and its simulated tuner plug-in, run for real:
// the scenario file names the tuners, and the recording is a real MPEG program stream read back with
// ffprobe.
#include "NolmAnalogDevice.h"
#include "ReportLog.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LStringArray.h"
#include "MediaFixtures/FixturePath.h"
#include "MediaProbe/Ffprobe.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDriveTable.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Painting.h"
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

// The TV platform's channels, the inputs of every tuner (each tuner's own list starts from them).
SimTvPlatform::SimTvPlatform Platform() {
    return SimTvPlatform::SimTvPlatform()
        .Channels({{"TV 1", 0x21, 1}, {"VIDEO 1", 0x22, 0}, {"Off air", 0x1, 0}})
        .StreamFile(Stream());
}

// The simulated tuners "Tuner A" (8, 6 and 4 Mbit/s in all) and "Tuner B" (5 and 3 Mbit/s), then
// `extra`.
std::string TwoTuners(const std::string& extra = std::string()) {
    std::string second = Platform().BitRates("5000000, 3000000").ScenarioText();
    const std::string first = "name = Tuner A\n";
    second.replace(second.find(first), first.size(), "name = Tuner B\n");
    return Platform().BitRates("8000000, 6000000, 4000000").ScenarioText() + second + extra;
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
        platform_ = Platform().Install(fs::path(base_) / "wyra");
        scenario_ = base_ + "/wyra/tuners.txt";
        log_ = base_ + "/calls.log";
        observable_.addObserver(&reports_);
    }
    void TearDown() override {
        device_.reset();
        Os::SetTestClock(nullptr);
        platform_ = {};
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
    static uintmax_t RecordedBytes(const fs::path& file) {
        std::error_code error;
        const uintmax_t bytes = fs::file_size(file, error);
        return error ? 0 : bytes;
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
    SimTvPlatform::SimTvPlatform::Installed platform_;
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
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"TV 1", u"VIDEO 1"}))
        << "the second tuner's inputs are the same; an input without 0x20 is not usable";

    std::vector<uint32_t> rates;
    EXPECT_EQ(device.GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{5000000, 3000000})) << "the tuner opened last";
    EXPECT_EQ(device.SelectInput(0), 0);
    EXPECT_EQ(device.GetAvailableBitRates(rates), 0);
    EXPECT_EQ(rates, (std::vector<uint32_t>{8000000, 6000000, 4000000})) << "the first tuner, reopened";
    EXPECT_EQ(device.SelectInput(1), 0);
    EXPECT_EQ(device.SelectInput(2), 413009);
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
    // The tuner on the input's channel (1 of band 0x21), recording the 6-Mbit/s set.
    const std::string calls = Calls();
    EXPECT_NE(calls.find("SetTuning 0=0 1=0 2=33 3=1 "), std::string::npos) << calls;
    EXPECT_NE(calls.find("SelectParamSet 1 1\n"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("Renderer"), std::string::npos) << "no window, no preview";
    // The tuner sends on the os clock: a second of its stream is in before the minute is up.
    for (int i = 0; i < 3000 && RecordedBytes(file) < 750000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(RecordedBytes(file), 750000u);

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

// The platform's end and abort events and the commercials of a recording's bookmark side file are the
// recording thread's (NolmCapturingThreadTest): through the TV device plug-in a short recording's
// marker filter finds no commercial, and the recording hands over no chapter point.
TEST_F(NolmAnalogDeviceTest, ARecordingWithoutCommercialsHasNoChapterPoints) {
    NolmAnalogDevice& device = Opened(TwoTuners());
    const Report started = Recording(device, 1);
    ASSERT_EQ(started.error, 0);
    device.StopRecording();
    EXPECT_FALSE(fs::exists(fs::path(started.file).replace_extension(".nlbm"))) << "read, then removed";
    LVideoSource plain;
    ASSERT_EQ(device.GetCapturedVideoSource(plain), 0);
    EXPECT_EQ(plain.GetInPointCount(), 0u);
}

TEST_F(NolmAnalogDeviceTest, PreviewsInTheWindowThroughTheTunersRendererAndFollowsItsSize) {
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
    // The preview converter drives the tuner's renderer (made with flags 2) and turns both sound
    // switches on while the preview runs.
    const std::string started = Calls();
    const size_t renderer = started.find("Renderer 2\n");
    ASSERT_NE(renderer, std::string::npos) << started;
    EXPECT_NE(started.find("AudioSwitches 1 1\n", renderer), std::string::npos) << started;

    // Grown, the window is drawn to its new edge: the renderer follows the size (the picture is
    // drawn on this, the window's, thread).
    constexpr COLORREF kUnpainted = RGB(255, 0, 255);
    SetWindowPos(window, HWND(), 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    const auto pixel = [&] {
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, 390, 290);
        ReleaseDC(window, dc);
        return colour;
    };
    {
        HDC dc = GetDC(window);
        const RECT whole{0, 0, 400, 300};
        HBRUSH magenta = CreateSolidBrush(kUnpainted);
        FillRect(dc, &whole, magenta);
        DeleteObject(HGDIOBJ(magenta));
        ReleaseDC(window, dc);
    }
    StepSeconds(2);
    const auto drawn = [&] {
        for (int i = 0; i < 600; ++i) {
            MSG message;
            while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
            if (pixel() != kUnpainted) {
                return true;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        return false;
    };
    EXPECT_TRUE(drawn()) << "the picture reaches the grown window's corner";
    device.StopRecording();
    const std::string calls = Calls();
    EXPECT_NE(calls.find("AudioSwitches 0 0\n", renderer), std::string::npos) << calls;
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

// A TV platform whose channel file is missing: the tuner's device object cannot open (0x80044400), so
// the tuner offers no input to record from.
TEST_F(NolmAnalogDeviceTest, WithoutItsChannelFileATunerOffersNoInput) {
    platform_ = Platform().WithoutChannelFile().Install(fs::path(base_) / "wyra-no-channels");
    NolmAnalogDevice& device = Device();
    EXPECT_EQ(device.Open(), 413001);
    EXPECT_EQ(reports_.Statuses(), (std::vector<std::pair<int32_t, int32_t>>{{0, 413009}}));
    LStringArray names;
    device.GetInputNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    EXPECT_NE(device.SelectInput(0), 0);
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
