// The workflow facade over fakes of every package: its posting operations, the structure queries, the
// stop protocol and the end of the event thread.
#include "DiscFlowKeeper.h"
#include "FacadeFixture.h"
#include "FlowTestSupport.h"
#include "PackageFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;
using Seen = std::vector<std::pair<int, int>>;

using FlowTest::Facade;

TEST(FacadeTest, PostingOperationsPostTheirEvents) {
    struct Case {
        const char* name;
        std::function<void(ILDiscFlowKeeper&)> call;
        std::pair<int, int> posted;
    };
    const std::vector<Case> cases = {
        {"StartChoosingMedia", [](ILDiscFlowKeeper& f) { f.StartChoosingMedia(); }, {800, 0}},
        {"EndChoosingMedia", [](ILDiscFlowKeeper& f) { f.EndChoosingMedia(); }, {802, 0}},
        {"StartEditingMenu", [](ILDiscFlowKeeper& f) { f.StartEditingMenu(); }, {103, 0}},
        {"StartEditingMovie", [](ILDiscFlowKeeper& f) { f.StartEditingMovie(); }, {102, 0}},
        {"StartEditingStill", [](ILDiscFlowKeeper& f) { f.StartEditingStill(); }, {104, 0}},
        {"PrepareAuthoring", [](ILDiscFlowKeeper& f) { f.PrepareAuthoring(); }, {113, 0}},
        {"StartEasyrun", [](ILDiscFlowKeeper& f) { f.StartEasyrun(); }, {105, 0}},
        {"BurnImageAgain", [](ILDiscFlowKeeper& f) { f.BurnImageAgain(); }, {1204, 0}},
        {"EndBurning", [](ILDiscFlowKeeper& f) { f.EndBurning(); }, {1208, 0}},
        {"AskBurnOneMoreDisc", [](ILDiscFlowKeeper& f) { f.AskBurnOneMoreDisc(); }, {1206, 1}},
    };
    Facade f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlowTest::LogTail tail;
        c.call(*f.facade);
        f.Idle();
        // Every posted event is transited first (the root may go on to other states with it); only
        // 1206 is news for the user interface (the 111 came from the automatic wait at the start).
        const std::string event = "Event(" + std::to_string(c.posted.first) + ")";
        const auto transits = tail.Lines("LStage::Transit");
        ASSERT_FALSE(transits.empty());
        EXPECT_NE(transits.front().find(event), std::string::npos) << transits.front();
        EXPECT_EQ(tail.Lines(event).size(), transits.size());
    }
    EXPECT_EQ(f.observer.Seen(), (Seen{{111, 0}, {1206, 1}}));
}

TEST(FacadeTest, MenuEditingFirstBringsTheMenuTreeUpToDate) {
    Facade f;
    // The root observes the theme manager, so the facade's construction made it; the automatic hub
    // observes the movie manager, made when the start entered it.
    const Lines made = f.packages.log.With("create");
    EXPECT_NE(std::find(made.begin(), made.end(), "create styles"), made.end());
    EXPECT_NE(std::find(made.begin(), made.end(), "create clips"), made.end());
    f.packages.log.Clear();
    // The menu tree is generated on the caller's thread, before 103 is even posted.
    f.packages.log.onEntry = [&f](const std::string& entry) {
        if (entry == "generate menu tree styles") {
            EXPECT_EQ(f.facade->GetStateMachine().GetEventHandler().Queue().Count(), 0u);
        }
    };
    f.facade->StartEditingMenu();
    f.Idle();
    // Entering editing then adds the editing stage's observer to the downloader, made on first use.
    EXPECT_EQ(f.packages.log.Entries(), (Lines{"generate menu tree styles", "create fetcher"}));
    EXPECT_EQ(f.packages.log.With("create"), (Lines{"create fetcher"}));
}

TEST(FacadeTest, ConstructionOpensTheCamcorderLinkAndStartsTheWorkflow) {
    Facade f;
    EXPECT_TRUE(f.packages.log.Has("open camlink"));
    EXPECT_EQ(f.observer.Ids(), (std::vector<int>{111})) << "the start event is not reported, the automatic wait is";
    EXPECT_FALSE(f.facade->GetStateFlag());
    EXPECT_FALSE(f.facade->CanFinish());
    EXPECT_NE(f.facade->GetDiscScribe(), nullptr);
    EXPECT_EQ(&f.facade->GetDvdStructManager(), f.packages.structure);
}

TEST(FacadeTest, StructureQueries) {
    struct Case {
        bool movieTitle, stillTitle, photoContent;
        bool pending;
        Lines asked;
    };
    const Case pendingCases[] = {
        {false, false, false, false, {"ask movie title structure", "ask still title structure", "ask photo content structure"}},
        {true, false, false, true, {"ask movie title structure"}},
        {false, true, false, true, {"ask movie title structure", "ask still title structure"}},
        {false, false, true, true, {"ask movie title structure", "ask still title structure", "ask photo content structure"}},
    };
    Facade f;
    for (const Case& c : pendingCases) {
        f.packages.structure->movieTitle = c.movieTitle;
        f.packages.structure->stillTitle = c.stillTitle;
        f.packages.structure->photoContent = c.photoContent;
        f.packages.log.Clear();
        EXPECT_EQ(f.facade->HasPendingContent(), c.pending);
        EXPECT_EQ(f.packages.log.Entries(), c.asked);
    }
    const bool savingCases[][3] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& [contents, modified, needs] : savingCases) {
        f.packages.structure->hasContents = contents;
        f.packages.structure->modified = modified;
        EXPECT_EQ(f.facade->NeedsSaving(), needs) << contents << modified;
    }
}

TEST(FacadeTest, NoObserverIsCalledAfterRequestStopEvenForQueuedEvents) {
    FlowTest::FakePackages packages;
    FlowTest::Gate started;
    packages.log.onEntry = [&](const std::string& entry) {
        if (entry == "create videodevices") {
            started.Wait();
        }
    };
    FlowTest::RecordingObserver observer;
    auto* facade = new DiscFlowKeeper(packages.Factories());
    facade->AddObserver(&observer);
    facade->StartEditingMovie();
    facade->EndBurning();
    facade->RequestStop();
    facade->StartEditingStill();
    started.Open();
    facade->GetStateMachine().Join();
    EXPECT_TRUE(observer.Ids().empty());
    EXPECT_TRUE(facade->CanFinish());
    facade->Release();
}

TEST(FacadeTest, CanFinishStaysFalseUntilTheThreadReleasedItsManagers) {
    FlowTest::FakePackages packages;
    FlowTest::Gate releasing;
    FlowTest::Gate proceed;
    packages.log.onEntry = [&](const std::string& entry) {
        if (entry == "release analogdevices") {
            releasing.Open();
            proceed.Wait();
        }
    };
    auto* facade = new DiscFlowKeeper(packages.Factories());
    facade->RequestStop();
    releasing.Wait();
    // Event 110 has been handled; the thread is still releasing its managers.
    EXPECT_TRUE(packages.log.Has("release recoder"));
    EXPECT_FALSE(facade->CanFinish());
    proceed.Open();
    facade->GetStateMachine().Join();
    EXPECT_TRUE(facade->CanFinish());
    EXPECT_TRUE(packages.log.Has("release videodevices"));
    facade->Release();
}

TEST(FacadeTest, ReleaseWithoutRequestStopStopsTheThreadItselfBeforeTheManagersGo) {
    Facade f;
    ILDiscFlowKeeper* door = std::exchange(f.facade, nullptr);
    door->Release();
    const Lines released = f.packages.log.With("release");
    ASSERT_FALSE(released.empty());
    EXPECT_EQ(released.front(), "release recoder");
    EXPECT_EQ(released.back(), "release assetitems");
    EXPECT_EQ(f.observer.Ids(), (std::vector<int>{111}));
}

TEST(FacadeTest, ObserversAreRemovedAndAddedThroughTheInterface) {
    Facade f;
    FlowTest::RecordingObserver second;
    ILDiscFlowKeeper& door = *f.facade;
    door.AddObserver(&second);
    door.AskBurnOneMoreDisc();
    f.Idle();
    door.RemoveObserver(&second);
    door.AskBurnOneMoreDisc();
    f.Idle();
    EXPECT_EQ(second.Ids(), (std::vector<int>{1206}));
    EXPECT_EQ(f.observer.Ids(), (std::vector<int>{111, 1206, 1206}));
}

} // namespace
