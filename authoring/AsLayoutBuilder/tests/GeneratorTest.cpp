// The program registry, the generation stage's progress relay, the step order with aborts and the
// generator's estimates.
#include "AsMediateStruct.h"
#include "AsProgramRegistry.h"
#include "AsProjectGenerator.h"
#include "AudioTimelineResults.h"
#include "ConvertNotifier.h"
#include "LayoutTestSupport.h"

#include "AsBridge/LAsProgram.h"
#include "AsLayoutBuilder/AsLayoutBuilderCodes.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayoutInterface/ILStructBase.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "QelThread/QelObserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// A structure node with a chosen identifier.
class Node : public ILStructBase {
public:
    explicit Node(uintptr_t id) : id_(id) {}
    void Accept(ILStructVisitor&) override {}
    ILStructBase* GetParent() override { return nullptr; }
    void SetSelected() override {}
    void ClearSelected() override {}
    bool IsSelected() override { return false; }
    void SetModified() override {}
    void ClearModified() override {}
    bool IsModified() override { return false; }
    bool IsSpareFlagSet() override { return false; }
    // Identity goes by the id and not by the address, so two Node objects built with 20 count as
    // the same node. A null `other` matches nothing.
    bool IsSameNode(const ILStructBase* other) override { return other != nullptr && other->GetNodeId() == id_; }
    uintptr_t GetNodeId() const override { return id_; }

private:
    uintptr_t id_;
};

// A program wrapper that counts its deletions.
class CountedProgram : public LAsProgram {
public:
    // The counter belongs to the test and is held by reference, so it must outlive each program
    // made with it.
    explicit CountedProgram(int& deleted) : deleted_(deleted) {}
    ~CountedProgram() override { ++deleted_; }

private:
    int& deleted_;
};

// Copies the two numbers at each update instead of keeping the record's pointer. The cast is
// unchecked, so attach it only to an observable that sends LGenerationResult records.
class GeneratorRecorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        progress.push_back(static_cast<LGenerationResult*>(record)->GetProgress());
        stages.push_back(static_cast<LGenerationResult*>(record)->GetStage());
    }
    std::vector<unsigned> progress;
    std::vector<unsigned> stages;
};

// Records the steps it is asked to run; `during` runs inside the step of that number.
class StepRecorder : public IAsStructCreator {
public:
    // Steps are numbered from 1, so a `duringStep` of 0 matches none and `during` never runs.
    StepRecorder(std::vector<std::string>& steps, int duringStep, std::function<void()> during)
        : steps_(steps), duringStep_(duringStep), during_(std::move(during)) {}
    // The destructor leaves an entry too, which lets a test check that the creator is gone by the
    // end of a run and that no step came after it.
    ~StepRecorder() override { steps_.push_back("destroyed"); }
    void CreateMovieStructs() override { step(1, "movies"); }
    void CreateSlideshowStructs(bool forBurning) override { step(2, forBurning ? "slideshows burning" : "slideshows"); }
    void CreateMenuStructs() override { step(3, "menus"); }
    void CreateAttackStruct() override { step(4, "attack"); }
    void GenerateAsProject(bool forBurning) override { step(5, forBurning ? "project burning" : "project"); }

private:
    // The name goes in before `during` runs, so a step that aborts or throws is still listed.
    void step(int number, const std::string& name) {
        steps_.push_back(name);
        if (number == duringStep_ && during_) {
            during_();
        }
    }
    std::vector<std::string>& steps_;
    int duringStep_;
    std::function<void()> during_;
};

class GeneratorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        effects = CreateEffectKeeper(*structure.manager);
        observable.addObserver(&recorder);
    }
    // The recorder is detached while both ends still exist, and the effect keeper goes before
    // `structure`, whose destructor releases the manager the keeper was made from.
    void TearDown() override {
        observable.removeObserver(&recorder);
        effects->Release();
        EngineTest::TearDown();
    }
    // A generator whose creator records its steps and runs `during` inside step `duringStep`.
    std::unique_ptr<AsProjectGenerator> Generator(int duringStep = 0, std::function<void()> during = {}) {
        // `duringStep` and `during` are captured by value because the generator calls this factory
        // after Generator() has returned. The step list is reached through `this` and is shared by
        // all generators of one test.
        return std::make_unique<AsProjectGenerator>(
            *structure.manager, *GetAssetItemManager(), *effects, notifier,
            [this, duringStep, during](const AsStructCreatorContext& context) {
                // Addresses are compared, so a run in this fixture must be given `*project`
                // itself.
                EXPECT_EQ(&context.project, project);
                return std::make_unique<StepRecorder>(steps, duringStep, during);
            });
    }
    Structure structure;
    ILEffectKeeper* effects = nullptr;
    ConvertObservable observable;
    // Built from `observable`, which therefore has to stay declared above it.
    ConvertNotifier notifier{observable};
    GeneratorRecorder recorder;
    std::vector<std::string> steps;
};

} // namespace

TEST(ProgramRegistry, EachWrapperIsDeletedOnceHoweverOftenItIsRegistered) {
    int deleted = 0;
    // `cutNode` and `otherCut` are separate objects with the same id 20. `idle` is not registered
    // in the first registry and serves as the miss.
    Node movieNode(10), cutNode(20), otherCut(20), idle(30);
    auto* movie = new CountedProgram(deleted);
    auto* chapter = new CountedProgram(deleted);
    {
        AsProgramRegistry registry;
        registry.Register(&movieNode, movie);
        registry.Register(&cutNode, movie);
        registry.Register(&cutNode, chapter);
        registry.Register(&movieNode, movie);
        // A null node is accepted here as well. In all there are five registrations of two
        // wrappers.
        registry.Register(nullptr, chapter);
        // Two wrappers are registered for this node, and the one registered first is returned.
        EXPECT_EQ(registry.FindFirst(&cutNode), movie);
        // Another reference to the same node meets the same entry.
        EXPECT_EQ(registry.FindFirst(&otherCut), movie);
        // The vector starts with an entry of its own. The result is exactly movie and chapter, so
        // FindAll replaces what it is given instead of appending.
        std::vector<LAsProgram*> all{chapter};
        EXPECT_TRUE(registry.FindAll(&otherCut, all));
        EXPECT_EQ(all, (std::vector<LAsProgram*>{movie, chapter}));
        EXPECT_EQ(registry.FindFirst(&idle), nullptr);
        // A miss returns false and also empties the vector, which still held two entries from the
        // call before.
        EXPECT_FALSE(registry.FindAll(&idle, all));
        EXPECT_TRUE(all.empty());
    }
    // The registry's destructor has run at the closing brace: five registrations, two wrappers,
    // two deletions.
    EXPECT_EQ(deleted, 2);

    AsProgramRegistry registry;
    registry.Register(&idle, new CountedProgram(deleted));
    registry.Clear();
    // The count rises from 2 to 3 while the registry is still alive, so Clear deletes at once and
    // does not leave it to the destructor.
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(registry.FindFirst(&idle), nullptr);
}

TEST(MediateStruct, OneOpeningMovieAndCheckedIndices) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Structure structure;
    ILStructCut& cut = Structure::AddCut(structure.NewTitle(), Movie(Fixture("dvd.vob"), 0, 1000), nullptr);
    AsMediateStruct root(nullptr, nullptr);
    EXPECT_TRUE(root.GenerateAttack(Structure::UnitOf(cut)));
    // The root takes one opening movie. A second attempt reports false, and neither call adds to
    // the movie count checked below.
    EXPECT_FALSE(root.GenerateAttack(Structure::UnitOf(cut)));
    EXPECT_EQ(root.GetMovieCount(), 0u);
    // Caught by hand because EXPECT_THROW would check the type but not the message.
    try {
        root.GetMovie(0);
        ADD_FAILURE() << "nothing thrown";
    } catch (const ArrayIndexOutOfBoundsException& error) {
        EXPECT_STREQ(error.what(), "AsMediateStruct::GetMovie");
    }
}

TEST_F(GeneratorTest, EngineCyclesAdvanceTheStageAndNeverPassAHundred) {
    AsProjectGenerateObserver observer(notifier);
    // Each of the 4 registrations is worth a quarter of the stage, and a fraction of 1.0 closes a
    // cycle. In the second cycle 0.2 gives (1 + 0.2) / 4 = 30 percent; in the fourth 0.1 gives
    // 77.5, cut to 77.
    observer.m_registrationCount = 4;
    // Only the generation stage has an estimate, so the overall percent is the stage's.
    observer.m_estimate.seconds = {0, 0, 0, 0, 0, 20};
    struct Call {
        double fraction;
        unsigned stage;
    };
    const Call calls[] = {
        {0.5, 12}, {1.0, 25},  // first cycle
        {0.2, 30}, {1.0, 50},  // second
        {0.0, 50}, {1.0, 75},  // third
        {0.1, 77}, {1.0, 100}, // fourth
        {0.3, 100},            // one more than counted
    };
    for (const Call& call : calls) {
        // False lets the engine go on; the abort case at the end of the test gets true.
        EXPECT_FALSE(AsCallBackFunc(call.fraction, &observer, 0));
        EXPECT_EQ(notifier.GetResult().GetProgress(), call.stage) << call.fraction;
    }
    EXPECT_EQ(recorder.stages.back(), 6u);
    // Nine calls leave seven entries: the second 50 and the second 100 change nothing and are not
    // sent again.
    EXPECT_EQ(recorder.progress, (std::vector<unsigned>{12, 25, 30, 50, 75, 77, 100}));

    // With the other stages estimated the generation stage is weighted by its share.
    AsProjectGenerateObserver weighted(notifier);
    weighted.m_estimate.seconds = {10, 10, 10, 10, 10, 50};
    // The notifier's last result stands at 100, so a new run is started before a lower percentage
    // is expected.
    notifier.Start(ASLAYOUTBUILDER_BURNING);
    AsCallBackFunc(0.5, &weighted, 0);
    // The five other stages make up 50 of the 100 estimated seconds, and half of the last 50 adds
    // 25.
    EXPECT_EQ(notifier.GetResult().GetProgress(), 75u);

    observer.m_abort = 1;
    EXPECT_TRUE(AsCallBackFunc(0.5, &observer, 0));
    EXPECT_NE(SuiteLog().find("AsCallBackFunc - abort requested."), std::string::npos);
}

TEST_F(GeneratorTest, TheStepsRunInOrderAndTheCallbackComesAndGoes) {
    // The lambda holds `generator` by reference and runs only inside GenerateAsProject, when the
    // variable has long been assigned. It checks that the observer knows the project while a step
    // is running.
    std::unique_ptr<AsProjectGenerator> generator = Generator(5, [&] {
        EXPECT_EQ(generator->GetObserver().m_project, project);
    });
    StageTimeEstimate estimate;
    estimate.seconds[StageTimeEstimate::PROJECT_GENERATION] = 30;
    generator->GenerateAsProject(true, estimate, nullptr, nullptr, nullptr, *project);
    EXPECT_EQ(steps, (std::vector<std::string>{"movies", "slideshows burning", "menus", "attack", "project burning",
                                               "destroyed"}));
    // After the run the observer lets go of the project but keeps the estimate it was given.
    EXPECT_EQ(generator->GetObserver().m_project, nullptr);
    EXPECT_EQ(generator->GetObserver().m_estimate.seconds[StageTimeEstimate::PROJECT_GENERATION], 30u);
    EXPECT_EQ(CallCount("AS_Project_SetProgressProc"), 1u);
}

TEST_F(GeneratorTest, AnAbortDuringTheSlideShowsSkipsTheRestWithoutAnException) {
    // The abort comes from inside step 2, which still finishes. Steps 3 to 5 are skipped, the
    // creator is destroyed and the call returns normally.
    std::unique_ptr<AsProjectGenerator> generator = Generator(2, [&] { generator->Abort(); });
    generator->GenerateAsProject(false, StageTimeEstimate(), nullptr, nullptr, nullptr, *project);
    EXPECT_EQ(steps, (std::vector<std::string>{"movies", "slideshows", "destroyed"}));
    EXPECT_EQ(generator->GetObserver().m_project, nullptr);
    // The flag outlives the run, so a caller can tell an aborted run from a complete one although
    // neither throws.
    EXPECT_TRUE(generator->GetObserver().IsAbortRequested());
    // The next run starts with the flag cleared.
    steps.clear();
    generator = Generator();
    // An abort asked for before the run has no effect: all five steps and the creator's end are
    // recorded, six entries.
    generator->Abort();
    generator->GenerateAsProject(false, StageTimeEstimate(), nullptr, nullptr, nullptr, *project);
    EXPECT_EQ(steps.size(), 6u);
}

TEST_F(GeneratorTest, AFailingStepEndsTheRunAndTheCallbackStillGoes) {
    std::unique_ptr<AsProjectGenerator> generator =
        Generator(3, [] { throw AuthorScriptProjectErrorException("AsStructCreator::CreateMenuStructs"); });
    // The step's exception reaches the caller with its type intact, yet the creator is destroyed
    // and the observer's project is cleared on the way out.
    EXPECT_THROW(generator->GenerateAsProject(true, StageTimeEstimate(), nullptr, nullptr, nullptr, *project),
                 AuthorScriptProjectErrorException);
    EXPECT_EQ(steps, (std::vector<std::string>{"movies", "slideshows burning", "menus", "destroyed"}));
    EXPECT_EQ(generator->GetObserver().m_project, nullptr);
}

TEST_F(GeneratorTest, ARefusedCallbackLeavesTheRunWithoutProgress) {
    Hooks::InjectError("AS_Project_SetProgressProc", 14, 1);
    // With the callback refused, the observer has no project even during step 1. Progress is
    // optional: the run still goes through its five steps and throws nothing.
    std::unique_ptr<AsProjectGenerator> generator =
        Generator(1, [&] { EXPECT_EQ(generator->GetObserver().m_project, nullptr); });
    generator->GenerateAsProject(true, StageTimeEstimate(), nullptr, nullptr, nullptr, *project);
    EXPECT_EQ(steps.size(), 6u);
}

TEST_F(GeneratorTest, RegistrationsAndTheTimeEstimateFollowTheStructure) {
    std::unique_ptr<AsProjectGenerator> generator = Generator();
    // An empty structure already counts one registration and 15 seconds.
    EXPECT_EQ(generator->CountRegistrations(), 1u);
    EXPECT_EQ(generator->EstimateGenerationTime(), 15u);
    ILStructCutList& title = structure.NewTitle();
    Structure::AddCut(title, Movie(Fixture("dvd.vob"), 0, 40000), nullptr);
    Structure::AddCut(title, Movie(Fixture("dvd.vob"), 0, 35000), nullptr);
    // Each cut adds one registration, 1 + 2 = 3. The cuts last 40 and 35 seconds, and these 75
    // seconds raise the estimate from 15 to 17.
    EXPECT_EQ(generator->CountRegistrations(), 3u);
    EXPECT_EQ(generator->EstimateGenerationTime(), 17u);
    EXPECT_NE(SuiteLog().find("AsProjectGenerator - estimate time 17sec."), std::string::npos);
}
