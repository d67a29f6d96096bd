// The preview manager on the engine's model back end with a stand-in generator: the result sequences
// of a creation that completes, fails or is aborted, AbortPreview and CanFinish.
#include "DvdPreviewManager.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "GeneratorDoubles/StandInGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace Velmora;
using namespace GeneratorDoubles;
using ManagerRecorder = ResultRecorder<LDvdPreviewCommandResult>;

// Drives a DvdPreviewManager with a scripted generator and checks the results its observer
// receives, in order. The fixture resets the shared script, installs the generator factory and
// attaches a recorder; the tests start or abort a preview, wait for its closing result and compare
// what was recorded. A creation runs on its own thread, so the waits poll the recorder with a time
// limit. Reading the sequence also empties the recorder, so each comparison covers only what was
// sent since the one before.
struct Seen {
    int kind;
    uint32_t progress;
    int error;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << "{" << seen.kind << ", " << seen.progress << ", " << seen.error << "}";
}

// The factory lambda of the early-abort test captures nothing and reaches the current manager
// through this pointer. SetUp sets it and TearDown clears it once the manager is gone.
DvdPreviewManager* g_manager = nullptr;

class PreviewManagerTest : public testing::Test {
protected:
    void SetUp() override {
        {
            // Drops the end mode and recorded calls an earlier test left in the shared script,
            // before a manager exists that could start a generator.
            std::lock_guard hold(g_scriptMutex);
            g_script = GeneratorScript{};
        }
        SetPreviewGeneratorFactory(&StandInGenerator::Make);
        structure = CreateDvdStructManager();
        effects = CreateEffectKeeper(*structure);
        manager = std::make_unique<DvdPreviewManager>(*structure, *GetAssetItemManager(), *effects);
        g_manager = manager.get();
        manager->AddObserver(&recorder);
    }
    void TearDown() override {
        // Any creation still running must end first, so that its thread no longer sends to the
        // recorder or uses the manager destroyed below.
        manager->AbortAndWaitAllFinished();
        manager->RemoveObserver(&recorder);
        manager.reset();
        g_manager = nullptr;
        // Reverse order of creation: the manager was built over both objects, and the effect
        // keeper over the structure.
        effects->Release();
        structure->Release();
        SetPreviewGeneratorFactory(nullptr);
    }
    // Waits until the creation has sent its end.
    void WaitForCreation() {
        // Gives the creation 3000 waits of 10 ms, about 30 s. On a timeout the assertion returns
        // from this helper only, not from the calling test.
        for (int i = 0; i < 3000 && !CreationEnded(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(CreationEnded());
    }
    // Judges by the newest result alone: false after {1, 40, 0}, true after {2, 100, 0} or {3,
    // 100, 0}. An end left over from an earlier creation would count too, so the recorder is
    // emptied before the next start.
    bool CreationEnded() {
        auto results = recorder.Results();
        return !results.empty() && results.back().GetResult() >= COMMAND_RESULT_COMPLETED;
    }
    std::vector<Seen> Sequence() {
        std::vector<Seen> seen;
        for (const auto& r : recorder.Results()) {
            EXPECT_EQ(r.GetCommandId(), 7000);
            seen.push_back({r.GetResult(), r.GetProgress(), r.GetError()});
        }
        // Reading and clearing are two separate steps, so call this once the sends expected so far
        // have arrived.
        recorder.Clear();
        return seen;
    }

    ILDvdStructManager* structure = nullptr;
    ILEffectKeeper* effects = nullptr;
    std::unique_ptr<DvdPreviewManager> manager;
    ManagerRecorder recorder;
};

TEST_F(PreviewManagerTest, AbortPreviewWithNothingRunningSendsOneAbortedResult) {
    EXPECT_TRUE(manager->CanFinish());
    EXPECT_TRUE(manager->AbortPreview());
    EXPECT_EQ(Sequence(), (std::vector<Seen>{{3, 100, 0}}));
    EXPECT_EQ(manager->GetPreviewPlayer(), static_cast<ILDvdPreviewPlayer*>(&manager->Player()));
}

TEST_F(PreviewManagerTest, AQuickPreviewPlaysAndStoppingItEndsThePreview) {
    manager->StartQuickPreview(5000000);
    WaitForCreation();
    EXPECT_EQ(Sequence(), (std::vector<Seen>{{0, 0, 0}, {1, 40, 0}, {2, 100, 0}}));
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"quick 5000000"}));
    EXPECT_TRUE(g_script.sessionGiven);
    // Each generator the factory made has been released by the time the preview plays; what stays
    // behind is the session, held by the player.
    EXPECT_EQ(g_script.created, g_script.released);
    EXPECT_TRUE(manager->Player().CurrentEnginePlayer());
    EXPECT_FALSE(manager->CanFinish()); // the player holds the session

    // While a preview plays, the player's stop and the manager each send one aborted result.
    EXPECT_TRUE(manager->AbortPreview());
    EXPECT_EQ(Sequence(), (std::vector<Seen>{{3, 100, 0}, {3, 100, 0}}));
    EXPECT_TRUE(manager->CanFinish());
    manager->StopPlayer(); // nothing to stop: nothing sent
    EXPECT_TRUE(Sequence().empty());

    manager->StartFullPreview(7);
    WaitForCreation();
    EXPECT_EQ(Sequence().back(), (Seen{2, 100, 0}));
    EXPECT_EQ(g_script.calls.back(), "elaborate 7");
}

// A code from the generator passes through unchanged, 310000 as 310000, while code 0 is replaced
// by 320001, so neither failed result carries error 0. Both list one failed file.
TEST_F(PreviewManagerTest, FailuresCarryTheGeneratorsCodeOr320001) {
    const struct {
        const char* what;
        int32_t generatorCode;
        int32_t sent;
        unsigned failedFiles;
    } cases[] = {
        {"a failure with its own code", 310000, 310000, 1},
        {"an end without a code", 0, 320001, 1},
    };
    for (const auto& c : cases) {
        {
            std::lock_guard hold(g_scriptMutex);
            g_script = GeneratorScript{};
            g_script.end = GeneratorScript::Fail;
            g_script.failCode = c.generatorCode;
        }
        manager->StartQuickPreview(4000000);
        WaitForCreation();
        const auto results = recorder.Results();
        ASSERT_FALSE(results.empty()) << c.what;
        EXPECT_EQ(results.back().GetResult(), COMMAND_RESULT_FAILED) << c.what;
        EXPECT_EQ(results.back().GetError(), c.sent) << c.what;
        EXPECT_EQ(results.back().GetFailedFiles().GetCount(), c.failedFiles) << c.what;
        EXPECT_TRUE(manager->CanFinish()) << c.what;
        // Without this, WaitForCreation in the second round could take the first round's failed
        // result for the end of the new creation.
        recorder.Clear();
    }
}

TEST_F(PreviewManagerTest, CanFinishIsFalseWhileACreationRunsAndAnAbortEndsIt) {
    g_script.end = GeneratorScript::WaitForAbort;
    manager->StartQuickPreview(4000000);
    EXPECT_FALSE(manager->CanFinish());
    // Waits up to 5 s for both {0, 0, 0} and {1, 40, 0}, so that the abort meets a generator
    // already at work.
    for (int i = 0; i < 500 && recorder.Results().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(manager->CanFinish());
    EXPECT_TRUE(manager->AbortPreview());
    WaitForCreation();
    // The aborted result can be seen a little before the manager counts the creation as over,
    // hence a second wait of up to 5 s.
    for (int i = 0; i < 500 && !manager->CanFinish(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<Seen> seen = Sequence();
    // When the thread has ended within AbortPreview's pause, the manager sends a second aborted result.
    ASSERT_GE(seen.size(), 3u);
    ASSERT_LE(seen.size(), 4u);
    // Cuts off the optional fourth result, a repeated {3, 100, 0}. The lower bound checked above
    // keeps resize from padding a short sequence with zeroed entries.
    seen.resize(3);
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 0, 0}, {1, 40, 0}, {3, 100, 0}}));
    EXPECT_EQ(g_script.calls.back(), "abort");
    EXPECT_EQ(g_script.created, g_script.released);
    EXPECT_TRUE(manager->CanFinish());
}

// The abort arrives while the generator is being made: the thread aborts it without asking for a
// project and ends aborted.
TEST_F(PreviewManagerTest, AnAbortBeforeTheProjectRequestAsksForNoProject) {
    // The lambda aborts first and builds the generator afterwards, so the abort is already pending
    // when the creation receives it. That is why the {1, 40, 0} step and the "quick" call are both
    // absent below.
    SetPreviewGeneratorFactory([](ILDvdStructManager& s, ILAssetItemManager& i, ILEffectKeeper& e,
                                  std::shared_ptr<ILAsProjectSession> session) -> ILAsLayoutBuilderManager* {
        g_manager->AbortPreview();
        return StandInGenerator::Make(s, i, e, std::move(session));
    });
    manager->StartQuickPreview(4000000);
    WaitForCreation();
    EXPECT_EQ(Sequence(), (std::vector<Seen>{{0, 0, 0}, {3, 100, 0}}));
    EXPECT_EQ(g_script.calls, (std::vector<std::string>{"abort"}));
}

} // namespace

namespace {

// The engine gives no player for the finished project: the player reports its own failure and the
// manager still reports the preview ready.
TEST_F(PreviewManagerTest, AnEnginePlayerRefusedIsThePlayersFailure) {
    ResultRecorder<LPreviewPlayerCommandResult> player;
    manager->GetPreviewPlayer()->AddObserver(&player);
    // The count of 1 limits the error to the next AS_Project_CreatePreview call, the one the
    // player makes when the finished project is handed to it.
    Velmora::AsEngineTest::InjectError("AS_Project_CreatePreview", AS_ERR_NO_DEVICE, 1);
    manager->StartQuickPreview(4000000);
    WaitForCreation();
    Velmora::AsEngineTest::ClearInjectedErrors();
    EXPECT_EQ(Sequence().back(), (Seen{2, 100, 0}));
    const auto failures = player.Results();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].GetCommandId(), PREVIEW_PLAYER_COMMAND_ERROR);
    EXPECT_EQ(failures[0].GetError(), PREVIEW_PLAYER_ERROR_NO_ENGINE_PLAYER);
    // The recorder is a local that dies before TearDown destroys the manager and its player, so it
    // has to be detached here.
    manager->GetPreviewPlayer()->RemoveObserver(&player);
}

} // namespace
