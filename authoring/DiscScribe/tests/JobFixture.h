// What the job tests share: a generator that builds a small engine project in place of the real one,
// the session it hands back, an observer that records the manager's results, and a manager fixture.
#pragma once

#include "DiscScribeManager.h"
#include "ProjectGenerator.h"

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/LGenerationResult.h"
#include "AuthoringEngine/AsEngineTest.h"
#include "DiscLayout/ILDvdStructManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LWritingSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace JobTests {

using namespace Velmora;
using namespace Velmora::DiscScribe;
namespace Hooks = Velmora::AsEngineTest;

// The session the generator hands back: the project it built, closed when the last pointer goes.
class BuiltSession : public ILAsProjectSession {
public:
    explicit BuiltSession(LAsProject* project) : m_project(project) {}
    ~BuiltSession() override {
        if (m_project != nullptr) {
            m_project->Close(true);
        }
    }
    LAsError CreatePreview(LAsPreview*& preview) override { return m_project->CreatePreview(preview); }
    void Quit() override {}
    LAsProject* GetProject() override { return m_project; }
    LAsError CloseProject(bool cleanUp) override {
        LAsProject* project = std::exchange(m_project, nullptr);
        return project ? project->Close(cleanUp) : LAsError(65535);
    }
    LAsError SetProgressCallback(ProgressFunction function, void* userData) override {
        return m_project->SetProgressCallback(function, userData);
    }
    LAsError ResetProgressCallback() override { return m_project->ResetProgressCallback(); }

private:
    LAsProject* m_project;
};

// How the stand-in generator ends its run.
struct GeneratorScript {
    enum End { Complete, Fail, WaitForAbort } end = Complete;
    int32_t failCode = 310000;
    uint32_t estimate = 0;
    // Fills the engine project (default: one 3 s movie).
    std::function<void(LAsProject&)> fill;
    // What the jobs asked of it.
    std::vector<std::string> calls;
    int created = 0;
    int released = 0;
};
inline GeneratorScript g_script;
inline std::mutex g_scriptMutex;

class GeneratorObservable : public QelObservable {
public:
    void Send(LGenerationResult& result) {
        setChanged();
        notifyObservers(&result);
    }
};

// Builds its project at once on the caller's thread and reports as the real generator does.
class StandInGenerator : public ILAsLayoutBuilderManager {
public:
    void Release() override {
        std::lock_guard hold(g_scriptMutex);
        ++g_script.released;
        delete this;
    }
    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    void CreateDvdBurnProject(int32_t bitrate) override { create("burn " + std::to_string(bitrate)); }
    void CreateSnugfitDvdBurnProject(int32_t bitrate) override { create("fit " + std::to_string(bitrate)); }
    void CreateQuickPreviewProject(int32_t) override {}
    void CreateElaboratePreviewProject(int32_t) override {}
    uint32_t EstimateDvdBurnTime() override { return record("estimate burn"); }
    uint32_t EstimateSnugfitDvdBurnTime(int32_t) override { return record("estimate fit"); }
    uint32_t EstimateQuickPreviewTime() override { return 0; }
    uint32_t EstimateElaboratePreviewTime() override { return 0; }
    uint64_t AddBurnMargin(uint64_t, uint64_t second) override { return second + 1000000000ull; }
    uint64_t AddSnugfitBurnMargin(uint64_t, uint64_t second) override { return second + 1000000000ull; }
    void AbortConversion() override {
        {
            std::lock_guard hold(g_scriptMutex);
            g_script.calls.push_back("abort");
        }
        m_result.SetResult(COMMAND_RESULT_ABORTED);
        m_observable.Send(m_result);
    }
    std::shared_ptr<ILAsProjectSession> DetachAsProjectSession() override { return std::move(m_session); }

    static ILAsLayoutBuilderManager* Make(ILDvdStructManager&, ILAssetItemManager&, ILEffectKeeper&,
                                          std::shared_ptr<ILAsProjectSession> session) {
        EXPECT_TRUE(session);
        std::lock_guard hold(g_scriptMutex);
        ++g_script.created;
        return new StandInGenerator;
    }

private:
    uint32_t record(const std::string& call) {
        std::lock_guard hold(g_scriptMutex);
        g_script.calls.push_back(call);
        return g_script.estimate;
    }
    void create(const std::string& call) {
        GeneratorScript::End end;
        {
            std::lock_guard hold(g_scriptMutex);
            g_script.calls.push_back(call);
            end = g_script.end;
        }
        m_result.SetCommandId(static_cast<LCommandId>(6003));
        m_result.SetResult(COMMAND_RESULT_STARTED);
        m_observable.Send(m_result);
        m_result.SetResult(COMMAND_RESULT_PROGRESS);
        m_result.SetProgress(40);
        m_result.SetStage(3);
        m_observable.Send(m_result);
        if (end == GeneratorScript::WaitForAbort) {
            return;
        }
        if (end == GeneratorScript::Fail) {
            m_result.GetFailedFiles().AddErrorFile(LString(u"/media/broken.avi"), g_script.failCode);
            m_result.SetError(static_cast<ERROR_CODE>(g_script.failCode));
            m_result.SetResult(COMMAND_RESULT_FAILED);
            m_observable.Send(m_result);
            return;
        }
        const LString folder(Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("project")));
        LAsProject* project = nullptr;
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(folder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
        if (g_script.fill) {
            g_script.fill(*project);
        } else {
            LAsMovie* movie = nullptr;
            ASSERT_FALSE(project->CreateMovie(movie).IsError());
            LAsTrack* track = nullptr;
            ASSERT_FALSE(movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, track).IsError());
            ASSERT_FALSE(track->SetDuration(3.0).IsError());
            delete track;
            ASSERT_FALSE(project->SetFirstPlay(*movie).IsError());
            delete movie;
        }
        m_session = std::make_shared<BuiltSession>(project);
        m_result.SetProgress(100);
        m_result.SetStage(6);
        m_result.SetResult(COMMAND_RESULT_COMPLETED);
        m_observable.Send(m_result);
    }

    GeneratorObservable m_observable;
    LGenerationResult m_result;
    std::shared_ptr<ILAsProjectSession> m_session;
};

class Recorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard hold(m_mutex);
        m_results.push_back(*static_cast<LDiscScribeCommandResult*>(record));
    }
    std::vector<LDiscScribeCommandResult> Results() {
        std::lock_guard hold(m_mutex);
        return m_results;
    }
    void Clear() {
        std::lock_guard hold(m_mutex);
        m_results.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<LDiscScribeCommandResult> m_results;
};

// A simulated writer with a blank DVD-R that passes every check, writing into `folder`.
inline Hooks::SimulatedDevice Writer(const std::u16string& name, const std::string& folder) {
    Hooks::SimulatedDevice device;
    device.name = name;
    device.type = 2;
    device.caps = AS_DeviceCaps{1, 1, 1, 0, 1};
    device.state = 4;
    device.mediaState = 3;
    device.mediaType = 6;
    device.attrs = AS_MediaAttrs{1, 0, 0, 1};
    device.volumeFolder = Os::Utf8ToUtf16(folder);
    return device;
}

// A manager over an empty structure with the stand-in generator.
class ManagerTest : public testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard hold(g_scriptMutex);
            g_script = GeneratorScript{};
        }
        SetGeneratorFactory(&StandInGenerator::Make);
        structure = CreateDvdStructManager();
        effects = CreateEffectKeeper(*structure);
        manager = std::make_unique<DiscScribeManager>(*structure, *GetAssetItemManager(), *effects);
        manager->AddObserver(&recorder);
    }
    void TearDown() override {
        WaitIdle();
        manager->RemoveObserver(&recorder);
        manager.reset();
        effects->Release();
        structure->Release();
        SetGeneratorFactory(nullptr);
        Hooks::ClearInjectedErrors();
        Hooks::SetDevices({});
    }
    void WaitIdle() {
        for (int i = 0; i < 3000 && !manager->IsIdle(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(manager->IsIdle());
    }
    // The job's last result once it has ended.
    LDiscScribeCommandResult Final() {
        WaitIdle();
        const auto results = recorder.Results();
        if (results.empty()) {
            ADD_FAILURE() << "no result";
            return LDiscScribeCommandResult(static_cast<LCommandId>(0));
        }
        return results.back();
    }

    ILDvdStructManager* structure = nullptr;
    ILEffectKeeper* effects = nullptr;
    std::unique_ptr<DiscScribeManager> manager;
    Recorder recorder;
};

} // namespace JobTests
