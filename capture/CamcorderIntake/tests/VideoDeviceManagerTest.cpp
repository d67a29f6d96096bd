// The camcorder device manager over the simulated camcorder: without a unit, the opening of each
// kind with its states and capabilities, the remembered preview settings, the transport commands the
// state tables send, and calls from two threads at once.
#include "CamcorderFixture.h"

#include "VideoDeviceParts.h"
#include "VideoDeviceStates.h"

#include "COM/ClassRegistry.h"
#include "COM/ComBase.h"
#include "COM/TaskMemory.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "os/Text.h"

#include <atomic>

namespace Velmora::CamcorderTest {
namespace {

using ManagerTest = CamcorderFixture;

std::string Utf8(const LString& text) {
    std::string narrow;
    for (const char16_t* at = text.GetString(); *at != 0; ++at) {
        narrow.push_back(static_cast<char>(*at));
    }
    return narrow;
}

// `call` fails with the manager's "not initialized" failure.
template <class Call> void ExpectNotInitialized(Call call, const char* what) {
    try {
        call();
        ADD_FAILURE() << what << " did not fail";
    } catch (const IllegalStateException& error) {
        EXPECT_STREQ(error.what(),
                     "VideoDeviceManagerThread::SendThreadMessage() : VideoDevice is not initialized.")
            << what;
    }
}

TEST_F(ManagerTest, WithoutACamcorderOnlyTheFallbacksAnswer) {
    ILVideoDeviceManager& manager = Manager();
    EXPECT_FALSE(manager.InitializeDevice());
    EXPECT_FALSE(manager.IsDeviceInitialized());
    EXPECT_EQ(manager.GetCapabilities(), 0u);
    ExpectNotInitialized([&] { manager.Play(); }, "Play without a device");
    EXPECT_THROW(manager.GetTransportState(), IllegalStateException);
    EXPECT_THROW(manager.SetCaptureFormat(1, 0), IllegalStateException);
    EXPECT_TRUE(manager.SetPreviewWindow(HWND{}));
    EXPECT_TRUE(manager.SetPreviewVolume(40));
    EXPECT_EQ(manager.GetVideoSystem(), 0);
    EXPECT_EQ(manager.GetMediaState(), 0);
    LString timecode(u"left over");
    manager.GetTimecode(timecode);
    EXPECT_TRUE(timecode.IsEmpty());
    EXPECT_TRUE(m_recorder.All().empty()) << "nothing opened, nothing published";
}

// The preview volume is remembered for the next device: 100 until set, else the last one set.
TEST_F(ManagerTest, APreviewVolumeSetWithoutADeviceReachesTheNextOne) {
    Use(SimCamUnit(Persona::Dv));
    ASSERT_TRUE(Manager().InitializeDevice());
    EXPECT_EQ(Calls("SetVolume"), std::vector<std::string>{"SetVolume 100"});
    EXPECT_EQ(Manager().TerminateDevice(), 0);
    EXPECT_FALSE(Manager().IsDeviceInitialized());
    EXPECT_TRUE(Manager().SetPreviewVolume(40));
    ASSERT_TRUE(Manager().InitializeDevice());
    EXPECT_EQ(Calls("SetVolume").back(), "SetVolume 40");
    // The preview starts hidden and stays so without a window.
    EXPECT_EQ(Calls("SetOwner").size(), 0u);
}

TEST_F(ManagerTest, AStoppedDvUnitOpensWithItsStates) {
    Use(SimCamUnit(Persona::Dv).Recording(30, "2026-05-01 10:00:00", "00:00:00:00"));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    EXPECT_TRUE(manager.IsDeviceInitialized());
    EXPECT_EQ(m_recorder.Kinds(), (std::vector<int32_t>{4, 3, 2})) << "media, video system, transport";
    EXPECT_EQ(manager.GetTransportState(), 3);
    EXPECT_EQ(manager.GetVideoSystem(), 1);
    EXPECT_EQ(manager.GetMediaState(), 1);
    EXPECT_EQ(manager.GetDeviceMode(), 1);
    LString timecode;
    manager.GetTimecode(timecode);
    EXPECT_EQ(Utf8(timecode), " 00:00:00");
    EXPECT_EQ(manager.GetCapabilities(), 29u);
    EXPECT_FALSE(manager.SetCaptureFormat(6, 0));
    EXPECT_TRUE(manager.SetCaptureFormat(5, 8000000));
    manager.SetCaptureOptions(3);
    EXPECT_EQ(manager.GetCaptureOptions(), 3u);
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    EXPECT_EQ(manager.GetScannedDuration(), 0);
    // Opening again replaces the device.
    ASSERT_TRUE(manager.InitializeDevice());
    EXPECT_EQ(manager.GetTransportState(), 3);
    EXPECT_EQ(manager.GetCaptureOptions(), 0u) << "a new device starts without options";
}

// The suite's log (RLQLOG.txt, UTF-16LE) as narrow text; the lines of these tests are ASCII.
std::string SuiteLogText() {
    std::ifstream in(Os::Utf16ToUtf8(GetLogFilePath().Text()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    }
    return text;
}

// A call the capture library fails inside a device operation reaches the caller as the manager's
// "not initialized" failure, while the library's own message is in the log; the manager still serves
// the next call.
TEST_F(ManagerTest, ALibraryFailureReachesTheCallerAsNotInitializedAndIsLoggedFirst) {
    Use(SimCamUnit(Persona::Dv).Recording(30).Fails("SetSplitCondition"));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    LFILE_LOG(u"ManagerTest: before the failing capture\n");
    ExpectNotInitialized([&] { manager.StartManualCapture(); }, "a capture whose receive cannot be set up");
    const std::string log = SuiteLogText();
    const size_t before = log.rfind("ManagerTest: before the failing capture");
    ASSERT_NE(before, std::string::npos) << "no log file: " << Os::Utf16ToUtf8(GetLogFilePath().Text());
    EXPECT_NE(log.find("IBasicReceive::SetSplitCondition() failed.", before), std::string::npos)
        << log.substr(before);
    EXPECT_TRUE(Calls("CaptureStart").empty());
    EXPECT_TRUE(Calls("DoCommand").empty()) << "the tape was not played";
    EXPECT_EQ(manager.GetTransportState(), 3);
    EXPECT_TRUE(manager.IsDeviceInitialized());
}

struct KindCase {
    Persona persona;
    int mode;
    bool pal;
    uint32_t capabilities;
    int32_t videoSystem;
};

TEST_F(ManagerTest, EachKindAnswersItsCapabilities) {
    const KindCase cases[] = {
        {Persona::Dv, 1, false, 29, 1},
        {Persona::Dv, 4, true, 21, 2},
        {Persona::MicroMv, 1, false, 66, 1},
        // The HDV plug-in takes the transport-stream search but refuses the MICROMV formats.
        {Persona::Hdv, 1, false, 50, 1},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "persona " << static_cast<int>(c.persona) << " mode " << c.mode);
        Use(SimCamUnit(c.persona).Mode(c.mode).Pal(c.pal).Recording(10));
        ASSERT_TRUE(Manager().InitializeDevice());
        EXPECT_EQ(Manager().GetCapabilities(), c.capabilities);
        EXPECT_EQ(Manager().GetVideoSystem(), c.videoSystem);
        EXPECT_EQ(Manager().GetDeviceMode(), c.mode);
        EXPECT_EQ(Manager().SetCaptureFormat(6, 0), c.persona != Persona::Dv);
        Manager().TerminateDevice();
    }
}

// Sends a command and waits until the unit reports the transport state it leads to.
void Reach(ILVideoDeviceManager& manager, void (ILVideoDeviceManager::*command)(), int32_t state) {
    (manager.*command)();
    EXPECT_TRUE(Eventually([&] { return manager.GetTransportState() == state; })) << "state " << state;
}

TEST_F(ManagerTest, TransportCommandsFollowTheDvStates) {
    Use(SimCamUnit(Persona::Dv).Recording(600));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    manager.FrameForward(); // nothing from Stop
    Reach(manager, &ILVideoDeviceManager::Play, 1);
    Reach(manager, &ILVideoDeviceManager::Pause, 2);
    manager.Pause();        // Pause again pauses
    manager.FrameForward(); // a frame step
    EXPECT_EQ(Calls("DoCommand"),
              (std::vector<std::string>{"DoCommand 1", "DoCommand 2", "DoCommand 2", "DoCommand 12"}));
}

TEST_F(ManagerTest, TransportCommandsFollowTheMicroMvStates) {
    Use(SimCamUnit(Persona::MicroMv).Recording(600));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    Reach(manager, &ILVideoDeviceManager::Play, 1);
    manager.FrameForward(); // nothing on a playing MICROMV unit
    Reach(manager, &ILVideoDeviceManager::Pause, 2);
    Reach(manager, &ILVideoDeviceManager::Pause, 1); // Pause on a paused unit resumes
    Reach(manager, &ILVideoDeviceManager::Stop, 3);
    EXPECT_EQ(Calls("DoCommand"),
              (std::vector<std::string>{"DoCommand 1", "DoCommand 2", "DoCommand 1", "DoCommand 3"}));
}

// The first device moniker of the DV plug-in, bound.
IBasicDevice* BindDvUnit() {
    ICapturePluginLocator* locator = nullptr;
    if (FAILED(CreateCaptureLibraryObject(CLSID_CapturePluginLocator, IID_ICapturePluginLocator,
                                          reinterpret_cast<void**>(&locator)))) {
        return nullptr;
    }
    const GUID formats[] = {CAPTURE_FORMAT_DV_AVI_NTSC, CAPTURE_FORMAT_DV_AVI_PAL};
    CapturePluginList plugins{};
    IBasicDevice* device = nullptr;
    if (locator->Find(2, formats, &plugins) == S_OK && plugins.count > 0) {
        IDeviceEnum* devices = nullptr;
        IEnumMoniker* monikers = nullptr;
        IMoniker* moniker = nullptr;
        ULONG fetched = 0;
        if (SUCCEEDED(CoCreateInstance(plugins.ids[0], nullptr, CLSCTX_INPROC_SERVER, IID_IDeviceEnum,
                                       reinterpret_cast<void**>(&devices))) &&
            SUCCEEDED(devices->CreateEnumrator(&monikers)) && monikers->Next(1, &moniker, &fetched) == S_OK) {
            moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, reinterpret_cast<void**>(&device));
            moniker->Release();
        }
        if (monikers != nullptr) {
            monikers->Release();
        }
        if (devices != nullptr) {
            devices->Release();
        }
    }
    CoTaskMemFree(plugins.ids);
    locator->Release();
    return device;
}

// Codes without a state object of their own (12, 13; 9, 11 and 15 on MICROMV) select Unknown, from
// which no transport operation sends anything.
TEST_F(ManagerTest, CodesWithoutAStateSelectUnknownWhichSendsNothing) {
    Use(SimCamUnit(Persona::Dv).Recording(60));
    IBasicDevice* device = BindDvUnit();
    ASSERT_NE(device, nullptr);
    {
        VideoDeviceControl control(*device);
        const DvVideoDeviceStateHolder dv;
        const MmvVideoDeviceStateHolder mmv;
        const VideoDeviceState* unknown[] = {&dv.StateFor(12),  &dv.StateFor(13),  &mmv.StateFor(9),
                                             &mmv.StateFor(11), &mmv.StateFor(15), &mmv.StateFor(12)};
        for (const VideoDeviceState* state : unknown) {
            EXPECT_EQ(state->code(), 0);
            state->Play(control);
            state->Stop(control);
            state->Pause(control);
            state->FastForward(control);
            state->Rewind(control);
            state->FrameForward(control);
            state->FrameRewind(control);
        }
        EXPECT_EQ(dv.StateFor(15).code(), 15);
        EXPECT_EQ(mmv.StateFor(10).code(), 10);
    }
    device->Release();
    EXPECT_TRUE(Calls("DoCommand").empty());
}

// Each thread sees only its own answers while the other calls too.
TEST_F(ManagerTest, TwoThreadsAreServedOneAfterTheOther) {
    Use(SimCamUnit(Persona::Dv).Recording(60));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    auto caller = [&](auto call, auto expected) {
        while (!go.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < 300; ++i) {
            if (call() != expected) {
                ++wrong;
            }
        }
    };
    std::thread first(
        caller, [&] { return manager.GetCapabilities(); }, 29u);
    std::thread second(
        caller, [&] { return manager.GetTransportState(); }, 3);
    go.store(true);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

// An HDV unit of the system's AV/C driver reaches the package through the transport-stream plug-in
// (hdvcamplug): its capabilities, its states as the plug-in's polls read them, Play, and the driver's
// removal and arrival.
TEST_F(ManagerTest, AnHdvUnitOfTheAvcDriverPlaysAndComesBackAfterARemoval) {
    Use(SimCamUnit(Persona::Hdv).ViaAvc().Recording(30).DriverEvent(4500, 2).DriverEvent(5500, 1));
    ASSERT_TRUE(Manager().InitializeDevice());
    EXPECT_EQ(Manager().GetCapabilities(), 50u);
    EXPECT_TRUE(Eventually([&] { return Manager().GetTransportState() == 3; })) << "stopped";
    Manager().Play();
    EXPECT_TRUE(Eventually([&] { return Manager().GetTransportState() == 1; })) << "playing";
    EXPECT_EQ(Calls("put_Mode"), std::vector<std::string>{"put_Mode 4296"});
    EXPECT_TRUE(Eventually([&] { return Manager().GetTransportState() == 0; })) << "removed";
    EXPECT_TRUE(Eventually([&] { return Manager().GetTransportState() == 1; })) << "back, still playing";
    Manager().TerminateDevice();
}

} // namespace
} // namespace Velmora::CamcorderTest
