// The drive controller wrapper over scripted drive managers: the choice of the writing drive, the
// engine that answers the drive queries, the mode switches and the refresh thread.
#include "DriveControllerWrapper.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"

#include "TestSupport/ScratchFolder.h"
#include "Utility/LDriveInformationWithoutMediaInfoList.h"
#include "Utility/LWritingSetting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
using FlowTest::ScriptedDrive;
using Lines = std::vector<std::string>;

using FlowTest::D;
using FlowTest::E;
using FlowTest::F;
using FlowTest::H;
// The same sentinel stands for a missing index and a missing letter, both in what a case stores
// and in what it expects back.
constexpr unsigned long kNone = LWritingSetting::INVALID_INDEX;

using FlowTest::MachineValues;

// A writable drive holding a DVD-R unless another medium is given. The 5540 is what the caches
// later answer as write speed when the drive manager did the enumeration.
ScriptedDrive Writer(uint32_t letter,
                     LMediaInfo medium = FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSR)) {
    return ScriptedDrive{letter, true, medium, 5540};
}

// A controller manager over the fakes with the scripted drives.
struct Drives {
    // Declared before the controllers on purpose: members are destroyed in reverse order, so the
    // controller manager goes while the fakes it was built over still exist.
    FlowTest::FakePackages packages;
    std::unique_ptr<ControllerManager> controllers;

    explicit Drives(std::vector<ScriptedDrive> drives, bool withDiscScribe = false) {
        // The script is complete before the controller manager is built from the factories, so
        // whatever its construction asks of the fakes already sees these drives.
        packages.drives.SetDrives(std::move(drives));
        packages.withDiscScribe = withDiscScribe;
        controllers = std::make_unique<ControllerManager>(packages.Factories());
    }
    DriveControllerWrapper& Wrapper() { return controllers->GetDriveControllerWrapper(); }
    DvdInformationCaches& Caches() { return controllers->GetDvdInformationCaches(); }
    Lines Calls() const { return packages.drives.calls.Entries(); }
};

// Records whether it was told and whether it went.
struct Callback : DriveControllerWrapper::UpdateDriveInformationCallback {
    // The results go into atomics owned by the test, because the wrapper deletes the callback and
    // the object can't be asked afterwards.
    Callback(std::atomic<int>& told, std::atomic<bool>& gone) : m_told(told), m_gone(gone) {}
    // The tests pass a bare new and never delete it. This flag is how they prove that the wrapper
    // took ownership and gave the object up exactly when expected.
    ~Callback() override { m_gone = true; }
    // Tests start the value at -1, so a notice of 0 writable drives can be told from no notice.
    void OnDriveInformationUpdated(int writable) override { m_told = writable; }
    std::atomic<int>& m_told;
    std::atomic<bool>& m_gone;
};

// Waits (without sleeping) until `done` holds; fails the test after a generous time.
template <class Condition> void AwaitTrue(Condition done) {
    // The steady clock keeps the limit independent of changes to the system time. ASSERT_LT needs
    // a function returning void and leaves just this helper, so after a timeout the calling test
    // carries on with its next line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
}

// A stored letter takes precedence over the stored index. Without a letter the index counts, and
// an index past the end, or none, falls back to the last writable drive.
TEST(DriveControlTest, TheWritingDriveIsChosenAmongTheWritableDrives) {
    const ScriptedDrive reader{D, false, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDROM)};
    // The stored pair is written to the setting before the start, and the last pair is what the
    // setting must hold after it. A letter that isn't found stays stored while its index becomes
    // kNone, so H survives although no drive has it.
    struct Case {
        const char* name;
        std::vector<ScriptedDrive> drives;
        unsigned long storedIndex, storedLetter;
        bool chosen;
        unsigned long index, letter;
    };
    // Indexes run over the writable drives alone. With reader D and writers E and F, index 0 is E
    // and index 1 is F, so the last case ends on F and not on E. In the third case letter F
    // overrides the stored index 0 and the index is corrected to 2.
    const std::vector<Case> cases = {
        {"no writable drive", {reader}, 0, E, false, kNone, kNone},
        {"stored letter gone", {Writer(D), Writer(E), Writer(F)}, 0, H, false, kNone, H},
        {"stored letter found", {Writer(D), Writer(E), Writer(F)}, 0, F, true, 2, F},
        {"no letter, index in range", {Writer(D), Writer(E), Writer(F)}, 1, kNone, true, 1, E},
        {"no letter, index past the end", {Writer(D), Writer(E), Writer(F)}, 7, kNone, true, 2, F},
        {"no letter, no index", {Writer(D), Writer(E), Writer(F)}, kNone, kNone, true, 2, F},
        {"readers are not counted", {reader, Writer(E), Writer(F)}, 1, kNone, true, 1, F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is static and the previous case has changed it, so it is written afresh
        // before the drives are built.
        LWritingSetting::SetDriveIndex(c.storedIndex, c.storedLetter);
        Drives drives(c.drives);
        EXPECT_EQ(drives.Wrapper().StartDriveControl(), c.chosen);
        EXPECT_EQ(LWritingSetting::GetDriveIndex(), c.index);
        EXPECT_EQ(LWritingSetting::GetDriveLetter(), c.letter);
        // The wrapper ends in drive controller mode even in the cases where no writing drive was
        // chosen.
        EXPECT_EQ(drives.Wrapper().GetDriveControlMode(), DriveControllerWrapper::DriveController);
    }
}

TEST(DriveControlTest, TheDriveManagerFillsTheCachesWithEachDrivesMedium) {
    LWritingSetting::SetDriveIndex(0, E);
    // Made before the start, so that it catches the lines logged by the enumeration and the
    // switch.
    const FlowTest::LogTail tail;
    Drives drives({ScriptedDrive{D, false, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_CDROM)},
                   Writer(E, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSRW, LMediaInfo::MEDIA_READY,
                                              false, true, 4700000000LL))});
    ASSERT_TRUE(drives.Wrapper().StartDriveControl());
    // The session is locked before drive control begins, and the reset belongs to the enumeration
    // that follows. The maximum speed is asked for drive 4 (E) alone, since the reader D can't
    // write.
    EXPECT_EQ(drives.Calls(),
              (Lines{"quit and lock session", "begin drive control", "reset drive control", "max speed 4"}));
    EXPECT_EQ(drives.Caches().GetDriveCount(true), 2u);
    ASSERT_EQ(drives.Caches().GetWritableDriveCount(), 1u);
    // Index 0 with false addresses the writable drives, so it gives the DVD+RW in E although D
    // comes first in the script.
    EXPECT_EQ(drives.Caches().GetDriveInformation(0, false).GetMediaInformation().type,
              LMediaInfo::MEDIA_TYPE_DVDPLUSRW);
    EXPECT_EQ(drives.Caches().GetWriteSpeed(), 5540);
    EXPECT_EQ(tail.Lines("EnumerateDrives"), (Lines{"EnumerateDrives Start", "EnumerateDrives End"}));
    EXPECT_EQ(tail.Lines("SwitchToDvdDriveController"),
              (Lines{"SwitchToDvdDriveController Start", "SwitchToDvdDriveController Finish"}));

    // The flag of this query decides whether readers are included: false lists E alone, true lists
    // both drives.
    LDriveInformationWithoutMediaInfoList withMedia;
    ASSERT_TRUE(drives.Wrapper().GetDriveInformationsWithoutMediaInfo(withMedia, false));
    ASSERT_EQ(withMedia.GetListCount(), 1u);
    EXPECT_EQ(withMedia.GetDriveInformation(0).GetDriveLetterIndexWithoutMedia(), E);
    LDriveInformationWithoutMediaInfoList all;
    ASSERT_TRUE(drives.Wrapper().GetDriveInformationsWithoutMediaInfo(all, true));
    EXPECT_EQ(all.GetListCount(), 2u);

    // The disc is ejected from the chosen writing drive, which the fake records by its number, 4
    // for E.
    EXPECT_TRUE(drives.Wrapper().EjectDisc());
    EXPECT_TRUE(drives.packages.drives.calls.Has("eject 4"));
}

TEST(DriveControlTest, WithTheMachineValueTheAuthoringEngineAnswersTheDriveQueries) {
    const MachineValues values("[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"
                               "\"UseAuthorScriptToGetDriveInformation\"=dword:00000001\n");
    // Guards the premise of the test: without the value the drive manager would answer and the
    // expectations below would test the wrong path.
    ASSERT_TRUE(DriveControllerWrapper::IsAuthorScriptUsedForDriveInformation());
    LWritingSetting::SetDriveIndex(0, D);
    Drives drives({Writer(D), Writer(E)}, true);
    ASSERT_TRUE(drives.Wrapper().StartDriveControl());
    // The first two calls are the ones a switch to the authoring engine makes. The drives then
    // come from the writer's refresh, so there is no reset and no speed query to the drive
    // manager.
    EXPECT_EQ(drives.Calls(), (Lines{"end drive control", "restart session", "writer refresh"}));
    EXPECT_EQ(drives.Caches().GetWritableDriveCount(), 2u);
    // The writer manager's speed is answered, not kept.
    EXPECT_EQ(drives.Caches().GetWriteSpeed(), DvdInformationCaches::kDvdSingleSpeed);
    // The machine value changes who answers the queries, not the mode: the wrapper still reports
    // the drive controller.
    EXPECT_EQ(drives.Wrapper().GetDriveControlMode(), DriveControllerWrapper::DriveController);
    EXPECT_TRUE(drives.Wrapper().EjectDisc());
    EXPECT_TRUE(drives.packages.drives.calls.Has("writer eject"));
    LDriveInformationWithoutMediaInfoList list;
    // This list can't be had on the engine's path. The answer is false and not an empty list with
    // success.
    EXPECT_FALSE(drives.Wrapper().GetDriveInformationsWithoutMediaInfo(list, true));

    // From here the writer's refresh fails. The wrapper logs it and answers 0.
    drives.packages.drives.writerRefreshes = false;
    const FlowTest::LogTail tail;
    EXPECT_EQ(drives.Wrapper().RefreshDriveInformation(), 0);
    EXPECT_EQ(tail.Lines("DriveControllerWrapper - "),
              (Lines{"DriveControllerWrapper - enumerateDrives failed."}));
    // A failed refresh leaves the caches as they were, so the two drives of the earlier
    // enumeration are still there.
    EXPECT_EQ(drives.Caches().GetWritableDriveCount(), 2u);
}

// Each switch is made twice in a row, and the recorded calls must show a single handover:
// repeating the current mode does nothing.
TEST(DriveControlTest, ModeSwitchesHandTheDriveOverOnce) {
    LWritingSetting::SetDriveIndex(0, D);
    Drives drives({Writer(D)}, true);
    // The DVD writer manager is waited for once it exists.
    drives.controllers->GetDiscScribeManager();
    // Before drive control starts every query goes to the null controller.
    const FlowTest::LogTail tail;
    EXPECT_EQ(drives.Wrapper().RefreshDriveInformation(), 0);
    EXPECT_EQ(tail.Lines("DriveControllerWrapper - "),
              (Lines{"DriveControllerWrapper - enumerateDrives failed."}));
    EXPECT_FALSE(drives.Wrapper().EjectDisc());
    ASSERT_TRUE(drives.Wrapper().StartDriveControl());
    // Drops the calls of the start, so that the exact list below holds only those of the switch.
    drives.packages.drives.calls.Clear();

    drives.Wrapper().SwitchToAuthoringEngine();
    drives.Wrapper().SwitchToAuthoringEngine();
    EXPECT_EQ(drives.Calls(), (Lines{"end drive control", "restart session"}));
    EXPECT_EQ(drives.Wrapper().GetDriveControlMode(), DriveControllerWrapper::AuthoringEngine);
    // In authoring engine mode the wrapper refuses to eject, unlike in drive controller mode.
    EXPECT_FALSE(drives.Wrapper().EjectDisc());

    drives.packages.drives.calls.Clear();
    drives.Wrapper().ReleaseDriveControl();
    drives.Wrapper().ReleaseDriveControl();
    // A release waits for the writer before the session is locked, so a writer that is still busy
    // isn't cut off from its drive.
    EXPECT_EQ(drives.Calls(), (Lines{"end drive control", "writer wait", "quit and lock session"}));
    EXPECT_EQ(drives.Wrapper().GetDriveControlMode(), DriveControllerWrapper::Released);

    drives.packages.drives.calls.Clear();
    drives.Wrapper().SwitchToDvdDriveController();
    drives.Wrapper().SwitchToDvdDriveController();
    // Coming back from the released mode waits and locks again, and drive control begins last.
    // There is no reset, so a switch alone doesn't enumerate the drives.
    EXPECT_EQ(drives.Calls(), (Lines{"writer wait", "quit and lock session", "begin drive control"}));
    EXPECT_TRUE(drives.Wrapper().EjectDisc());
}

TEST(DriveControlTest, ARequestDuringARefreshAnswersOneAndTheCachesStayReadable) {
    LWritingSetting::SetDriveIndex(0, D);
    Drives drives({Writer(D), Writer(E)});
    ASSERT_TRUE(drives.Wrapper().StartDriveControl());
    FlowTest::Gate entered, release;
    // Set only after StartDriveControl, which enumerates on this thread: with the hook already in
    // place it would wait for a gate that is opened further down.
    drives.packages.drives.onEnumerate = [&] {
        entered.Open();
        release.Wait();
    };
    std::atomic<int> firstTold{-1}, secondTold{-1}, joinedTold{-1};
    std::atomic<bool> firstGone{false}, secondGone{false}, joinedGone{false};
    // The answer is 0 when the request starts a refresh and 1 when one is already running.
    ASSERT_EQ(drives.Wrapper().RequestDriveInformationUpdate(new Callback(firstTold, firstGone)), 0);
    entered.Wait();
    // Without the joining flag a request during a refresh is dropped: its callback is deleted at
    // once and never told, so secondTold stays -1.
    EXPECT_EQ(drives.Wrapper().RequestDriveInformationUpdate(new Callback(secondTold, secondGone)), 1);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(secondTold, -1);
    // A request that joins the running refresh is told when it ends.
    EXPECT_EQ(drives.Wrapper().RequestDriveInformationUpdate(new Callback(joinedTold, joinedGone), true), 1);
    EXPECT_FALSE(joinedGone);
    // The refresh holds the wrapper, not the caches: they answer while it runs.
    EXPECT_EQ(drives.Caches().GetDriveCount(true), 2u);
    EXPECT_EQ(drives.Caches().CheckMediumForWriting(false, false, DvdInformationCaches::DvdVideo), 0);
    // Stopping waits for the refresh, which is still held at the gate. It runs on a thread of its
    // own so that this one stays free to open that gate.
    auto stopped = std::async(std::launch::async, [&] { drives.Wrapper().StopDriveInformationUpdate(); });
    release.Open();
    stopped.get();
    // The stop came after the enumeration had begun, so the refresh still finishes with its real
    // result of two writable drives. A refresh stopped before it begins reports 0 instead.
    EXPECT_EQ(firstTold, 2);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(joinedTold, 2);
    EXPECT_TRUE(joinedGone);
    EXPECT_EQ(drives.Caches().GetWritableDriveCount(), 2u);
}

// Asks for the next refresh from inside the notice of this one, as a start check does that reacts to
// one refresh (210) by starting the next check while the refresh thread is still ending.
struct ChainingCallback : DriveControllerWrapper::UpdateDriveInformationCallback {
    ChainingCallback(DriveControllerWrapper& wrapper, std::atomic<int>& told, std::atomic<bool>& gone)
        : m_wrapper(wrapper), m_told(told), m_gone(gone) {}
    void OnDriveInformationUpdated(int) override {
        // Runs on the refresh thread, while that refresh still counts as running. The joining flag
        // is what keeps the new callback from being dropped here.
        answer = m_wrapper.RequestDriveInformationUpdate(new Callback(m_told, m_gone), true);
    }
    DriveControllerWrapper& m_wrapper;
    std::atomic<int>& m_told;
    std::atomic<bool>& m_gone;
    // Static because the wrapper deletes the callback before the test can read the answer. The
    // start value -2 is none of the answers the tests expect.
    static inline std::atomic<int> answer{-2};
};

TEST(DriveControlTest, ARequestJoiningARefreshThatIsEndingIsNotLost) {
    LWritingSetting::SetDriveIndex(0, D);
    Drives drives({Writer(D)});
    ASSERT_TRUE(drives.Wrapper().StartDriveControl());
    std::atomic<int> told{-1};
    std::atomic<bool> gone{false};
    ASSERT_EQ(drives.Wrapper().RequestDriveInformationUpdate(new ChainingCallback(drives.Wrapper(), told, gone)), 0);
    // The wait has to cover the joined request as well as the first refresh, otherwise the checks
    // below could run before the second callback was told.
    drives.Wrapper().WaitDriveInformationUpdate();
    EXPECT_EQ(ChainingCallback::answer, 1) << "asked while the refresh was still running";
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(drives.Wrapper().IsDriveInformationUpdating());
}

// A wrapper whose refresh thread waits at its start until the test lets it go.
struct HeldWrapper : DriveControllerWrapper {
    using DriveControllerWrapper::DriveControllerWrapper;
    // Called on the refresh thread before it does its work. It reports that the thread exists,
    // then holds it there, which gives the test time to place its stop request.
    void OnRefreshThreadStarted() override {
        started.Open();
        go.Wait();
    }
    FlowTest::Gate started, go;
};

TEST(DriveControlTest, AStoppedRefreshReturnsAtOnceWithoutTouchingTheDrives) {
    LWritingSetting::SetDriveIndex(0, D);
    Drives drives({Writer(D)});
    // A second wrapper over the same controllers and caches. It is declared after them and so
    // destroyed first.
    HeldWrapper wrapper(*drives.controllers, drives.Caches());
    // Takes the drive without enumerating, and the calls of this switch are cleared so that the
    // list can be checked for being empty.
    wrapper.SwitchToDvdDriveController();
    drives.packages.drives.calls.Clear();
    std::atomic<int> told{-1};
    std::atomic<bool> gone{false};
    ASSERT_EQ(wrapper.RequestDriveInformationUpdate(new Callback(told, gone)), 0);
    wrapper.started.Wait();
    auto stopped = std::async(std::launch::async, [&] { wrapper.StopDriveInformationUpdate(); });
    // The gate may open only once the stop request is visible. Opened earlier, the refresh thread
    // could pass its check and touch the drives before the stop arrives.
    AwaitTrue([&] { return wrapper.IsStopRequested(); });
    wrapper.go.Open();
    stopped.get();
    // Even a stopped refresh tells its callback, with 0 writable drives, and then deletes it.
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(drives.Calls().empty());
    // The next refresh runs again.
    EXPECT_EQ(wrapper.RefreshDriveInformation(), 0);
    // A failed refresh also answers 0, so it is this list that proves the enumeration ran and the
    // stop request did not linger. Drive 3 is D.
    EXPECT_EQ(drives.Calls(), (Lines{"reset drive control", "max speed 3"}));
}

} // namespace
