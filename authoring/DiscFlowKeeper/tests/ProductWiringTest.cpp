// The controller manager over the product's own packages: the drive refresh through the authoring
// engine, and the waits of a drive hand-over for the DVD writer manager and for a DVD-VR write, over
// the burning SDK's "stdio:" drives and a simulated DVD-VR recorder.
#include "ControllerManager.h"
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"
#include "VRWriterManager.h"

#include "AuthoringEngineDoubles/AsDashVRTest.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "TestSupport/ScratchFolder.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "Utility/LDriveInformationList.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"
#include "os/Clock.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
namespace Hooks = Velmora::AsEngineTest;
using Lines = std::vector<std::string>;

constexpr uint32_t F = 5, G = 6;

// Waits until `done` holds; false after a generous time.
template <class Condition> bool Eventually(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Whether `marker` gets logged (since `tail` was made).
bool Logged(const FlowTest::LogTail& tail, const std::string& marker) {
    return Eventually([&] { return !tail.Lines(marker).empty(); });
}

// Three pseudo-drives of the burning SDK: two writers and a reader.
class ProductWiring : public testing::Test {
protected:
    void SetUp() override {
        const std::string discs = TestSupport::MakeScratchFolder("discs");
        const std::string table = "F stdio:" + discs + "/r.iso dvd-r 4700000000\n" +   //
                                  "G stdio:" + discs + "/rw.iso dvd-rw 4700000000\n" + //
                                  "H stdio:" + discs + "/rom.iso dvd-rom 4700000000 appendable\n";
        TestSupport::WriteFileBytes(discs + "/drives.txt", table);
        setenv("VELMORA_BURN_DRIVES", (discs + "/drives.txt").c_str(), 1);
        Hooks::UseDriveTable();
        LWritingSetting::SetDriveIndex(0, F);
    }
    void TearDown() override { unsetenv("VELMORA_BURN_DRIVES"); }
};

TEST_F(ProductWiring, ARefreshThroughTheAuthoringEngineListsItsWriters) {
    const FlowTest::MachineValues values("[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"
                                         "\"UseAuthorScriptToGetDriveInformation\"=dword:00000001\n");
    ControllerManager controllers(PackageFactories::Product());
    DriveControllerWrapper& wrapper = controllers.GetDriveControllerWrapper();
    const FlowTest::LogTail tail;
    ASSERT_TRUE(wrapper.StartDriveControl());
    EXPECT_TRUE(tail.Lines("enumerateDrives failed").empty());
    LDriveInformationList drives;
    controllers.GetDvdInformationCaches().GetDriveInformationList(drives, false);
    ASSERT_EQ(drives.GetListCount(), 2u);
    EXPECT_EQ(drives.GetDriveInformation(0).GetDriveLetterIndexWithoutMedia(), F);
    EXPECT_EQ(drives.GetDriveInformation(1).GetDriveLetterIndexWithoutMedia(), G);
    EXPECT_EQ(wrapper.GetDriveControlMode(), DriveControllerWrapper::DriveController);
    EXPECT_EQ(LWritingSetting::GetDriveLetter(), F);
    // A second refresh asks the writer manager again.
    EXPECT_EQ(wrapper.RefreshDriveInformation(), 0);
    EXPECT_TRUE(tail.Lines("enumerateDrives failed").empty());
    EXPECT_EQ(controllers.GetDvdInformationCaches().GetWritableDriveCount(), 2u);
    EXPECT_TRUE(wrapper.EjectDisc());
}

// Holds the package that notifies it until it is let go.
class HoldingObserver : public QelObserver {
public:
    void update(QelObservable&, void*) override {
        entered.Open();
        release.Wait();
    }
    FlowTest::Gate entered, release;
};

TEST_F(ProductWiring, TakingTheDrivesBackWaitsForTheDvdWriterManager) {
    ControllerManager controllers(PackageFactories::Product());
    DriveControllerWrapper& wrapper = controllers.GetDriveControllerWrapper();
    wrapper.SwitchToAuthoringEngine();
    ILDiscScribeManager& writer = controllers.GetDiscScribeManager();
    ASSERT_EQ(writer.UpdateDriveList(), 2u);
    HoldingObserver holding;
    writer.AddObserver(&holding);
    // The eject reports while it holds the writer manager's lock.
    std::thread eject([&] { writer.Eject(); });
    holding.entered.Wait();
    const FlowTest::LogTail tail;
    std::atomic<bool> ejected{false}, sawEjected{false};
    std::thread taker([&] {
        wrapper.SwitchToDvdDriveController();
        sawEjected = ejected.load();
    });
    EXPECT_TRUE(Logged(tail, "WaitThradGurdFunctionsFinished start"));
    ejected = true;
    holding.release.Open();
    eject.join();
    taker.join();
    writer.RemoveObserver(&holding);
    EXPECT_TRUE(sawEjected);
    EXPECT_EQ(tail.Lines("WaitThradGurdFunctionsFinished"),
              (Lines{"WaitThradGurdFunctionsFinished start", "WaitThradGurdFunctionsFinished finish"}));
    EXPECT_EQ(tail.Lines("SwitchToDvdDriveController"),
              (Lines{"SwitchToDvdDriveController Start", "SwitchToDvdDriveController Finish"}));
    EXPECT_EQ(wrapper.GetDriveControlMode(), DriveControllerWrapper::DriveController);
}

// The DVD-VR writer's clock, a thousand times as fast as the real one.
class FastClock : public Os::TestClock {
public:
    uint64_t NowMilliseconds() override {
        const auto real = std::chrono::steady_clock::now() - m_start;
        return 1000000 +
               static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(real).count()) *
                   1000;
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

TEST_F(ProductWiring, TakingTheDrivesBackWaitsForADvdVrWrite) {
    Hooks::DashVRDevice recorder;
    recorder.device.volumeFolder = Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("volume"));
    recorder.formatted = true;
    Hooks::SetDashVRDevices({recorder});
    // The capture file as the capture leaves it: a pack header and an NTSC sequence header, then data.
    const std::string capture = TestSupport::MakeScratchFolder("capture") + "/capture.mpg";
    std::string movie = {'\x00', '\x00', '\x01', '\xBA', '\x44', '\x00', '\x04', '\x00',
                         '\x04', '\x01', '\x01', '\x89', '\xC3', '\xF8', '\x00', '\x00',
                         '\x01', '\xB3', '\x2D', '\x01', '\xE0', '\x24'};
    movie.resize(3000000, 'v');
    TestSupport::WriteFileBytes(capture, movie);
    FastClock clock;
    Os::SetTestClock(&clock);
    LVideoTime::SetVideoSystem(VS_NTSC);
    {
        ControllerManager controllers(PackageFactories::Product());
        DriveControllerWrapper& wrapper = controllers.GetDriveControllerWrapper();
        wrapper.ReleaseDriveControl();
        VRWriterManager& vr = controllers.GetVRWriterManager();
        FlowTest::RecordingObserver results;
        const FlowTest::LogTail started;
        ASSERT_EQ(vr.StartRecording(&results, true), 0);
        vr.AddCaptureFile(LString(Os::Utf8ToUtf16(capture)));
        // The writer has written what the capture made so far and waits for more.
        ASSERT_TRUE(Logged(started, "AsVRBurnControllerImpl::Write"));
        const FlowTest::LogTail tail;
        std::atomic<bool> signalled{false}, sawSignalled{false};
        std::thread taker([&] {
            wrapper.SwitchToDvdDriveController();
            sawSignalled = signalled.load();
        });
        EXPECT_TRUE(Logged(tail, "VRWriterManager::WaitIdle"));
        signalled = true;
        vr.PassDiscName(LVideoSource(LFile(LString(Os::Utf8ToUtf16(capture)), 0),
                                     LDateTime(2009, 7, 14, 10, 20, 30), false));
        vr.Signal();
        taker.join();
        EXPECT_TRUE(sawSignalled);
        EXPECT_EQ(tail.Lines("SwitchToDvdDriveController"),
                  (Lines{"SwitchToDvdDriveController Start", "SwitchToDvdDriveController Finish"}));
        EXPECT_EQ(wrapper.GetDriveControlMode(), DriveControllerWrapper::DriveController);
        // The write had ended when the drives were taken back.
        ASSERT_TRUE(
            Eventually([&] { return !results.Reports().empty() && results.Reports().back().id == 204; }));
        vr.FinalizeVRWriter();
    }
    Hooks::ClearDashVRInjections();
    Os::SetTestClock(nullptr);
    LVideoTime::SetVideoSystem(VS_UNKNOWN);
}

} // namespace
