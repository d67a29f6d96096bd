// The project-file wrapper against a scripted project manager: the real result, abort and time-out.
#include "BurnStructManager.h"
#include "ClipTestSupport.h"
#include "ComposerTestSupport.h"
#include "RlqProjectSaveWrapper.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Velmora::Testing {
namespace {

// Each test gets a project, an inactive abort signal and a scripted keeper that stands in for the
// project manager. The wrapper under test observes the keeper and waits for the result of its own
// save command.
class ProjectSaveTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        abort.SetEventInActive();
        runners = CreateActionRunnerManager();
        planKeeper = std::make_unique<ScriptedPlanKeeper>(*runners, project.Structure());
    }
    void TearDown() override {
        // The keeper was built on the runner manager, so it has to go before the manager is
        // released.
        planKeeper.reset();
        runners->Release();
    }

    ProjectBuilder project;
    LSignalEvent abort;
    ILActionRunnerManager* runners = nullptr;
    std::unique_ptr<ScriptedPlanKeeper> planKeeper;
};

// Only a completed result for the save command itself gives true. Progress does not end the wait,
// and a completed load is not taken for the save's answer: followed by a failed save it gives
// false, and alone it leaves the wrapper to time out.
TEST_F(ProjectSaveTest, AnswersTheSavesOwnResult) {
    const LCommandId load = PLANKEEPER_LOAD_PROJECT;
    const LCommandId save = PLANKEEPER_SAVE_PROJECT;
    const struct {
        const char* name;
        SaveScript script;
        bool abortDuringWait;
        bool expected;
    } cases[] = {
        {"completed", {SaveScript::Queue, {{save, COMMAND_RESULT_PROGRESS}, {save, COMMAND_RESULT_COMPLETED}}}, false, true},
        {"failed after another command's result",
         {SaveScript::Queue, {{load, COMMAND_RESULT_COMPLETED}, {save, COMMAND_RESULT_FAILED}}}, false, false},
        {"not queued", {SaveScript::Refuse, {}}, false, false},
        {"processor refused", {SaveScript::Throw, {}}, false, false},
        {"aborted while waiting", {SaveScript::Queue, {}}, true, false},
        {"no result in time", {SaveScript::Queue, {{load, COMMAND_RESULT_COMPLETED}}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        planKeeper->script = c.script;
        planKeeper->saves.clear();
        // The abort case leaves the signal active, so it is cleared before each round.
        abort.SetEventInActive();
        BurnStructManager data(project.Structure());
        RlqProjectSaveWrapper wrapper(*planKeeper, data, abort, 1000);
        // Exactly one observer also shows that the wrapper of the round before has removed itself.
        EXPECT_EQ(planKeeper->CountObservers(), 1u);
        // The signal is raised before Serialize, so the wait finds it already active; the script
        // of this case reports no result that could end it.
        if (c.abortDuringWait) {
            abort.SetEventActive();
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wrapper.Serialize(LString(u"/tmp/RlqHDPj.xml"), -1), c.expected);
        const auto waited = std::chrono::steady_clock::now() - start;
        // The limit given to the wrapper is 1000, so even the case without a result has to return
        // well inside this bound.
        EXPECT_LT(waited, std::chrono::milliseconds(3000));
        // The request reaches the keeper once in every case, also when it is refused or throws.
        // The assertion also guards the indexing below.
        ASSERT_EQ(planKeeper->saves.size(), 1u);
        EXPECT_EQ(planKeeper->saves[0].first, 0u); // no disc: the HDV project save
        EXPECT_EQ(planKeeper->saves[0].second, u"/tmp/RlqHDPj.xml");
    }
}

// The wrapper registers in its constructor and unregisters in its destructor. The inner block ends
// its life while the keeper still exists, so the count can be read afterwards.
TEST_F(ProjectSaveTest, TheWrapperObservesOnlyWhileItLives) {
    BurnStructManager data(project.Structure());
    {
        RlqProjectSaveWrapper wrapper(*planKeeper, data, abort);
        EXPECT_EQ(planKeeper->CountObservers(), 1u);
    }
    EXPECT_EQ(planKeeper->CountObservers(), 0u);
}

} // namespace
} // namespace Velmora::Testing
