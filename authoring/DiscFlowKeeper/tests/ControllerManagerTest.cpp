// The controller manager over fakes of every package: lazy creation, its order and lock, the null
// factories, the managers of the event thread, and the order of release.
#include "ControllerManager.h"
#include "PackageFakes.h"

#include "ActionRunner/ILActionRunner.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "ActionRunner/ILCommandObservable.h"
#include "ActionRunner/ILThreadedCommand.h"

#include "CamcorderIntake/LCamcorderIntakeResult.h"
#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "CoreKit/Exceptions.h"
#include "QelThread/QelObserver.h"
#include "SimCamScript/SimCamUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// Fakes and controllers write to one shared log, so the expected lists check both which packages
// were touched and in what order. Any package beyond the three would show up as an extra entry.
TEST(ControllerManagerTest, ConstructionMakesTheThreeSharedManagersOnly) {
    // Declared outside the inner block so that the log outlives the controllers and can still be
    // read once their destructor has written its release entries.
    FlowTest::FakePackages packages;
    {
        ControllerManager controllers(packages.Factories());
        EXPECT_EQ(packages.log.Entries(), (Lines{"create runner", "create assetitems", "create structure"}));
        // Compares addresses: the getter must hand out the very object the factory made, not a
        // second one.
        EXPECT_EQ(&controllers.GetDvdStructManager(), packages.structure);
        EXPECT_EQ(controllers.GetProgressCombiner(), ProgressCombinerWords{});
        packages.log.Clear();
    }
    // The release order is not the reverse of creation. The runner goes first, and the structure
    // manager goes before the asset items although it was made after them.
    EXPECT_EQ(packages.log.Entries(), (Lines{"release runner", "release structure", "release assetitems"}));
}

// Covers two ways of having no manager: an empty factory (case 0) and a factory that is present
// but returns null (cases 1 and 2). Both must end in the same exception with the constructor's
// name.
TEST(ControllerManagerTest, ConstructionFailsWhenASharedManagerCannotBeHad) {
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        FlowTest::FakePackages packages;
        // Each round takes a new set of fakes and factories, so a spoiled factory and the log
        // entries of one round don't reach the next.
        PackageFactories factories = packages.Factories();
        if (missing == 0) {
            factories.actionRunner = nullptr;
        }
        if (missing == 1) {
            factories.assetItems = [] { return nullptr; };
        }
        if (missing == 2) {
            factories.structure = [] { return nullptr; };
        }
        try {
            // An object whose constructor throws gets no destructor call, so the constructor
            // itself has to see to the release of managers it has already made.
            ControllerManager controllers(std::move(factories));
            ADD_FAILURE() << "no exception";
        } catch (const OutOfMemoryException& error) {
            EXPECT_STREQ(error.what(), "ControllerManager::ControllerManager");
        }
        // What was made is released again.
        EXPECT_EQ(packages.log.With("create").size(), packages.log.With("release").size());
    }
}

// Checks that a getter first makes the managers its own depends on, and that a second call makes
// nothing more.
TEST(ControllerManagerTest, GettersCreateOnceInTheirOrder) {
    struct Case {
        const char* name;
        std::function<void(ControllerManager&)> get;
        // The full list of creations expected from two calls of the getter, dependencies first.
        Lines created;
    };
    // The plan keeper pulls in effects, styles and photos in that order, while photos and styles
    // need the effects alone. The camera link is the one entry with a second step: it is opened as
    // soon as it is made.
    const std::vector<Case> cases = {
        {"plans",
         [](ControllerManager& c) { c.GetPlanKeeper(); },
         {"create effects", "create styles", "create photos", "create plans"}},
        {"photos", [](ControllerManager& c) { c.GetPhotoKeeper(); }, {"create effects", "create photos"}},
        {"styles", [](ControllerManager& c) { c.GetStyleKeeper(); }, {"create effects", "create styles"}},
        {"clips", [](ControllerManager& c) { c.GetClipKeeper(); }, {"create clips"}},
        {"pages", [](ControllerManager& c) { c.GetPageKeeper(); }, {"create pages"}},
        {"burner", [](ControllerManager& c) { c.GetBurnerKeeper(); }, {"create burner"}},
        {"fetcher", [](ControllerManager& c) { c.GetItemFetcher(); }, {"create fetcher"}},
        {"capsules", [](ControllerManager& c) { c.GetCapsuleIntake(); }, {"create capsules"}},
        {"camlink", [](ControllerManager& c) { c.GetCamLink(); }, {"create camlink", "open camlink"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New fakes for each case matter because managers are kept. With the controllers of the
        // plans case, the effects would exist already and the photos case would log one creation
        // instead of two.
        FlowTest::FakePackages packages;
        ControllerManager controllers(packages.Factories());
        // Drops the three entries the constructor wrote, leaving what the getter causes.
        packages.log.Clear();
        c.get(controllers);
        // The repeated call must return the kept manager. If it created again, the list would hold
        // entries twice.
        c.get(controllers);
        EXPECT_EQ(packages.log.Entries(), c.created);
    }
}

// Each lazy getter and each Make method must report an empty factory under its own name, so the
// message tells which package could not be had.
TEST(ControllerManagerTest, ANullFactoryThrowsWithTheGettersName) {
    struct Case {
        const char* message;
        // Empties one factory before the controllers are built, as they take the whole set over
        // and it can't be changed afterwards.
        std::function<void(PackageFactories&)> spoil;
        std::function<void(ControllerManager&)> get;
    };
    const std::vector<Case> cases = {
        {"ControllerManager::GetEffectKeeper", [](PackageFactories& f) { f.effects = nullptr; },
         [](ControllerManager& c) { c.GetEffectKeeper(); }},
        {"ControllerManager::GetClipKeeper", [](PackageFactories& f) { f.clips = nullptr; },
         [](ControllerManager& c) { c.GetClipKeeper(); }},
        {"ControllerManager::GetPhotoKeeper", [](PackageFactories& f) { f.photos = nullptr; },
         [](ControllerManager& c) { c.GetPhotoKeeper(); }},
        {"ControllerManager::GetStyleKeeper", [](PackageFactories& f) { f.styles = nullptr; },
         [](ControllerManager& c) { c.GetStyleKeeper(); }},
        {"ControllerManager::GetPageKeeper", [](PackageFactories& f) { f.pages = nullptr; },
         [](ControllerManager& c) { c.GetPageKeeper(); }},
        {"ControllerManager::GetPlanKeeper", [](PackageFactories& f) { f.plans = nullptr; },
         [](ControllerManager& c) { c.GetPlanKeeper(); }},
        {"ControllerManager::GetBurnerKeeper", [](PackageFactories& f) { f.burner = nullptr; },
         [](ControllerManager& c) { c.GetBurnerKeeper(); }},
        {"ControllerManager::GetDiscScribeManager", [](PackageFactories& f) { f.discScribe = nullptr; },
         [](ControllerManager& c) { c.GetDiscScribeManager(); }},
        {"ControllerManager::GetDvdPreviewManager", [](PackageFactories& f) { f.dvdPreview = nullptr; },
         [](ControllerManager& c) { c.GetDvdPreviewManager(); }},
        {"ControllerManager::GetItemFetcher", [](PackageFactories& f) { f.itemFetcher = nullptr; },
         [](ControllerManager& c) { c.GetItemFetcher(); }},
        {"ControllerManager::GetCapsuleIntake", [](PackageFactories& f) { f.capsuleIntake = nullptr; },
         [](ControllerManager& c) { c.GetCapsuleIntake(); }},
        {"ControllerManager::GetCamLink", [](PackageFactories& f) { f.camLink = nullptr; },
         [](ControllerManager& c) { c.GetCamLink(); }},
        {"ControllerManager::MakeVideoDeviceManager", [](PackageFactories& f) { f.videoDevices = nullptr; },
         [](ControllerManager& c) { c.MakeVideoDeviceManager(); }},
        {"ControllerManager::MakeAnalogDeviceManager", [](PackageFactories& f) { f.analogDevices = nullptr; },
         [](ControllerManager& c) { c.MakeAnalogDeviceManager(); }},
        {"ControllerManager::MakeClipRecoder", [](PackageFactories& f) { f.clipRecoder = nullptr; },
         [](ControllerManager& c) { c.MakeClipRecoder(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FlowTest::FakePackages packages;
        PackageFactories factories = packages.Factories();
        c.spoil(factories);
        // Construction must succeed here: none of the spoiled factories is one of the three the
        // constructor calls. A throw at this point would be outside the try block and fail the
        // test.
        ControllerManager controllers(std::move(factories));
        try {
            c.get(controllers);
            // Reached when the getter returns normally. The failure is recorded without leaving
            // the loop, so the remaining cases are still run.
            ADD_FAILURE() << "no exception";
        } catch (const OutOfMemoryException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// These managers have an explicit life: Make creates, Get hands out what exists, and Clear or
// Destroy gives it up. Unlike the lazy getters, Get doesn't create anything.
TEST(ControllerManagerTest, TheEventThreadsManagersAreMadeOnceAndForgottenWhenCleared) {
    struct Case {
        // Serves as the trace label and also as the text expected from the exception when Make is
        // called twice, so it has to match the method's full name.
        const char* name;
        std::function<void(ControllerManager&)> make;
        std::function<void(ControllerManager&)> get;
        std::function<void(ControllerManager&)> clear;
        // What giving the manager up must log. The analog manager is closed before it is released;
        // the other two are just released.
        Lines cleared;
    };
    const std::vector<Case> cases = {
        {"ControllerManager::MakeVideoDeviceManager",
         [](ControllerManager& c) { c.MakeVideoDeviceManager(); },
         [](ControllerManager& c) { c.GetVideoDeviceManager(); },
         [](ControllerManager& c) { c.ClearVideoDeviceManager(); },
         {"release videodevices"}},
        {"ControllerManager::MakeAnalogDeviceManager",
         [](ControllerManager& c) { c.MakeAnalogDeviceManager(); },
         [](ControllerManager& c) { c.GetAnalogDeviceManager(); },
         [](ControllerManager& c) { c.ClearAnalogDeviceManager(); },
         {"close analogdevices", "release analogdevices"}},
        {"ControllerManager::MakeClipRecoder",
         [](ControllerManager& c) { c.MakeClipRecoder(); },
         [](ControllerManager& c) { c.GetClipRecoder(); },
         [](ControllerManager& c) { c.DestroyClipRecoder(); },
         {"release recoder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowTest::FakePackages packages;
        ControllerManager controllers(packages.Factories());
        // Asking before Make is an error of its own kind, NoSuchElementException, which is
        // different from the out-of-memory error of an empty factory.
        EXPECT_THROW(c.get(controllers), NoSuchElementException);
        c.make(controllers);
        EXPECT_NO_THROW(c.get(controllers));
        try {
            // A second Make must be refused, not replace the first manager, which others may still
            // be using.
            c.make(controllers);
            ADD_FAILURE() << "made twice";
        } catch (const IllegalStateException& error) {
            EXPECT_STREQ(error.what(), c.name);
        }
        packages.log.Clear();
        c.clear(controllers);
        // Clearing again must do nothing. The list below would otherwise hold a second release of
        // the same manager.
        c.clear(controllers);
        EXPECT_EQ(packages.log.Entries(), c.cleared);
        // After clearing, the controllers are back in the state before Make, and no pointer to the
        // released manager is handed out.
        EXPECT_THROW(c.get(controllers), NoSuchElementException);
    }
}

// Fixes the complete release order with all lazily made managers present. The event thread's
// managers are not made here, so they don't appear.
TEST(ControllerManagerTest, DestructionReleasesInItsOrder) {
    FlowTest::FakePackages packages;
    {
        ControllerManager controllers(packages.Factories());
        // Also creates effects, styles and photos, which is why their releases are expected below
        // without a getter call for them.
        controllers.GetPlanKeeper();
        controllers.GetPageKeeper();
        controllers.GetClipKeeper();
        controllers.GetBurnerKeeper();
        controllers.GetItemFetcher();
        controllers.GetCapsuleIntake();
        controllers.GetCamLink();
        controllers.GetDiscScribeManager();
        controllers.GetDvdPreviewManager();
        packages.log.Clear();
    }
    // Whatever may still be working is stopped or waited for before its release: the link is
    // closed, the preview aborted, the writer waited for. Plans go before styles, photos and
    // effects, as their creation needed those three.
    EXPECT_EQ(
        packages.log.Entries(),
        (Lines{"close camlink", "release camlink", "release capsules", "release fetcher", "release burner",
               "abort and wait preview", "release preview", "wait writer", "release writer",
               // The runner waits for its running commands before the managers they use go.
               "release runner", "release plans", "release pages", "release styles", "release photos",
               "release clips", "release effects", "release structure", "release assetitems"}));
}

// A command of the real command processor still running when the controllers go (the new project a
// finished run starts) works on the managers: none of them goes before it has ended.
TEST(ControllerManagerTest, ACommandStillRunningEndsBeforeTheManagersItUsesGo) {
    // The command's constructor demands an observable; this one drops what it is told, since the
    // test follows the command through Watch instead.
    struct Silent final : ILCommandObservable {
        void Notify(void*) override {}
        void MarkChanged() override {}
    };
    // Shared between the test, the command's thread and the log hook. The lock guards running and
    // plansGone, and the condition signals a change of either.
    struct Watch {
        std::mutex lock;
        std::condition_variable changed;
        bool running = false;
        bool plansGone = false;
        std::atomic<bool> plansGoneWhileRunning{false};
    };
    // Runs until the plan manager is released, or for 300 ms when it stays (as it must).
    class Lingering final : public ILThreadedCommand {
    public:
        Lingering(ILCommandObservable& observable, Watch& watch)
            : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT), m_watch(watch) {}

    protected:
        void* DoCommand() override {
            // The lock is taken before running is set, so the test can't miss the signal. The wait
            // below gives it up meanwhile, which lets the log hook set plansGone.
            std::unique_lock<std::mutex> hold(m_watch.lock);
            m_watch.running = true;
            m_watch.changed.notify_all();
            // The wait returns the value of the condition: true as soon as the plan manager goes,
            // false when 300 ms pass without that. In the right order the runner holds the
            // destructor up for those 300 ms, and false is stored.
            m_watch.plansGoneWhileRunning =
                m_watch.changed.wait_for(hold, std::chrono::milliseconds(300), [&] { return m_watch.plansGone; });
            return nullptr;
        }

    private:
        Watch& m_watch;
    };

    FlowTest::FakePackages packages;
    PackageFactories factories = packages.Factories();
    // Replaces the fake runner by the real one, because the test depends on a command that really
    // runs on another thread and on a release that waits for it.
    factories.actionRunner = [] { return CreateActionRunnerManager(); };
    Silent observable;
    Watch watch;
    // Called for log entries, and so at the moment the plan manager is released. It takes the
    // watch's lock, so nobody may hold that lock while the controllers are being destroyed.
    packages.log.onEntry = [&](const std::string& entry) {
        if (entry == "release plans") {
            std::lock_guard<std::mutex> hold(watch.lock);
            watch.plansGone = true;
            watch.changed.notify_all();
        }
    };
    {
        ControllerManager controllers(std::move(factories));
        controllers.GetPlanKeeper();
        controllers.GetActionRunnerManager().GetActionRunner().Run(new Lingering(observable, watch));
        // Declared after the controllers and therefore destroyed before them. If the lock were
        // still held during their destruction, the command could not return from its wait and the
        // runner would wait for it for ever.
        std::unique_lock<std::mutex> hold(watch.lock);
        // Makes sure the command has begun before the controllers go; otherwise the order of
        // release would prove nothing. The 10 seconds are a limit for failure, not a delay.
        ASSERT_TRUE(watch.changed.wait_for(hold, std::chrono::seconds(10), [&] { return watch.running; }));
    }
    // Guards the next check against passing for the wrong reason: the release must have happened
    // and been noticed by the hook.
    EXPECT_TRUE(watch.plansGone);
    EXPECT_FALSE(watch.plansGoneWhileRunning) << "the plan manager went while its command ran";
}

// Lazy creation must be locked: several threads that find no manager at the same time may not each
// make one.
TEST(ControllerManagerTest, ThreadsRacingForAManagerGetTheSameOne) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    constexpr int kThreads = 8;
    std::latch ready(kThreads);
    // Sized in advance, so each thread writes its own element and the vector needs no lock.
    std::vector<ILPlanKeeper*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value, since the loop changes it while the threads are
        // starting.
        threads.emplace_back([&, i] {
            // Holds the threads until all eight have arrived, so that their calls overlap as much
            // as possible.
            ready.arrive_and_wait();
            got[i] = &controllers.GetPlanKeeper();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (ILPlanKeeper* keeper : got) {
        EXPECT_EQ(keeper, got[0]);
    }
    EXPECT_EQ(packages.log.With("create plans").size(), 1u);
    // The effects are made inside the plan keeper's creation, so this shows that the lock covers
    // the dependencies as well.
    EXPECT_EQ(packages.log.With("create effects").size(), 1u);
}

// No preview manager has been asked for here. The question must be answered with yes when there is
// none.
TEST(ControllerManagerTest, CanFinishWithoutAPreview) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    EXPECT_TRUE(controllers.CanFinishProcess());
}

} // namespace

namespace {

// Runs the real factories instead of the fakes, and goes through each package's idle or deviceless
// answers in turn, releasing every object before the next is used.
TEST(ControllerManagerTest, TheProductPackagesFindNoDevice) {
    const PackageFactories product = PackageFactories::Product();
    // The real camcorder package, with no camcorder scripted for the capture library.
    unsetenv("VELMORA_SIMCAM");
    ILVideoDeviceManager* camcorder = product.videoDevices();
    ASSERT_NE(camcorder, nullptr);
    EXPECT_FALSE(camcorder->InitializeDevice());
    EXPECT_FALSE(camcorder->IsDeviceInitialized());
    EXPECT_EQ(camcorder->GetCapabilities(), 0u);
    // Without an initialized device the query above answers 0, but a transport command is refused
    // with an exception.
    EXPECT_THROW(camcorder->Play(), IllegalStateException);
    camcorder->Release();

    // With a DV unit of the simulated camcorder it opens, and its results reach an observer here.
    struct Kinds : QelObserver {
        // The record comes as an untyped pointer, so it is first cast to the common base
        // LCommandResult; only then can dynamic_cast test the concrete type. Any other result is
        // noted as -1 and spoils the comparison below.
        void update(QelObservable&, void* record) override {
            const auto* result =
                dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
            // Lets results arrive on a thread other than the test's.
            std::lock_guard hold(lock);
            seen.push_back(result != nullptr ? result->GetKind() : -1);
        }
        std::mutex lock;
        std::vector<int32_t> seen;
    } kinds;
    // The process number in the name keeps test processes that run at the same time from sharing
    // one scenario file.
    const std::filesystem::path scenario =
        std::filesystem::temp_directory_path() / ("flow-simcam-" + std::to_string(::getpid()) + ".txt");
    {
        // Kept in a variable so that the unit lives until the camcorder has been released at the
        // end of the block.
        const auto unit = SimCamScript::SimCamUnit(SimCamScript::Persona::Dv).Recording(10).Install(scenario);
        camcorder = product.videoDevices();
        ASSERT_NE(camcorder, nullptr);
        // Added before initialization, because the results the test waits for are sent while the
        // device opens.
        camcorder->AddObserver(&kinds);
        EXPECT_TRUE(camcorder->InitializeDevice());
        EXPECT_TRUE(camcorder->IsDeviceInitialized());
        EXPECT_EQ(camcorder->GetCapabilities(), 29u);
        // The observer is a local object, so it is taken off before the manager is let go.
        camcorder->RemoveObserver(&kinds);
        camcorder->Release();
    }
    std::filesystem::remove(scenario);
    EXPECT_EQ(kinds.seen, (std::vector<int32_t>{4, 3, 2})) << "media, video system, transport";
    // The real analog package, with no TV-recorder product installed: no device opens.
    ILAnalogDeviceManager* analog = product.analogDevices();
    // The analog package reports a missing device by a return code, where the camcorder package
    // returns false.
    EXPECT_EQ(analog->OpenDevice(), 413000);
    EXPECT_FALSE(analog->IsRecording());
    analog->Release();
    ILClipRecoder* recoder = product.clipRecoder();
    ASSERT_NE(recoder, nullptr);
    // The recoder is given up with Destroy; the other packages here use Release.
    recoder->Destroy();
    ILCamLink* link = product.camLink();
    ASSERT_NE(link, nullptr);
    // Opening without a device is no error: the link stays unconnected and is still closed before
    // its release.
    link->Open();
    EXPECT_EQ(link->IsConnected(), 0);
    link->Close();
    link->Release();
    // The real downloader and capsule importer, idle: nothing is queued.
    ILItemFetcher* fetcher = product.itemFetcher();
    ASSERT_NE(fetcher, nullptr);
    // A waiting time of 0 asks for the present state, and an empty queue counts as idle.
    EXPECT_TRUE(fetcher->WaitForIdle(0));
    fetcher->CancelAll();
    fetcher->Release();
    ILCapsuleIntake* capsules = product.capsuleIntake();
    ASSERT_NE(capsules, nullptr);
    EXPECT_TRUE(capsules->WaitForIdle(0));
    capsules->Release();
}

} // namespace
