// A stand-in for the project generator: it builds its engine project at once on the caller's thread
// (by default one 3 s movie as first play) and reports as the real generator does, or fails, or waits
// for an abort, as its script says. With the session it hands back and a result recorder.
#pragma once

#include "AsBridge/LAsBasicFunction.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsTrack.h"
#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "AsLayoutBuilder/LGenerationResult.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace GeneratorDoubles {

using namespace Velmora;

// The session the generator hands back: the project it built, closed when the last pointer goes. It
// keeps the process's session (and so the engine) as long as it lives, as the real one is that session.
class BuiltSession : public ILAsProjectSession {
public:
    BuiltSession(std::shared_ptr<ILAsProjectSession> engine, LAsProject* project)
        : m_engine(std::move(engine)), m_project(project) {}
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
    std::shared_ptr<ILAsProjectSession> m_engine;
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
    bool sessionGiven = false;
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
    explicit StandInGenerator(std::shared_ptr<ILAsProjectSession> engine) : m_engine(std::move(engine)) {}
    void Release() override {
        std::lock_guard hold(g_scriptMutex);
        ++g_script.released;
        delete this;
    }
    void AddObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void RemoveObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    void CreateDvdBurnProject(int32_t bitrate) override { create("burn " + std::to_string(bitrate)); }
    void CreateSnugfitDvdBurnProject(int32_t bitrate) override { create("fit " + std::to_string(bitrate)); }
    void CreateQuickPreviewProject(int32_t bitrate) override { create("quick " + std::to_string(bitrate)); }
    void CreateElaboratePreviewProject(int32_t value) override { create("elaborate " + std::to_string(value)); }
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
        std::lock_guard hold(g_scriptMutex);
        ++g_script.created;
        g_script.sessionGiven = session != nullptr;
        return new StandInGenerator(std::move(session));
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
        if (LAsBasicFunction::CreateProject(folder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError() ||
            project == nullptr) {
            m_result.SetError(static_cast<ERROR_CODE>(310001));
            m_result.SetResult(COMMAND_RESULT_FAILED);
            m_observable.Send(m_result);
            return;
        }
        if (g_script.fill) {
            g_script.fill(*project);
        } else {
            FillWithOneMovie(*project);
        }
        m_session = std::make_shared<BuiltSession>(std::move(m_engine), project);
        m_result.SetProgress(100);
        m_result.SetStage(6);
        m_result.SetResult(COMMAND_RESULT_COMPLETED);
        m_observable.Send(m_result);
    }

    // A 3 s movie with chapters at 0, 1 and 2 s as first play.
    static void FillWithOneMovie(LAsProject& project) {
        LAsMovie* movie = nullptr;
        if (project.CreateMovie(movie).IsError()) {
            return;
        }
        LAsTrack* track = nullptr;
        if (!movie->GetTrack(LAsTrack::TRACK_VIDEO, 0, track).IsError()) {
            track->SetDuration(3.0);
            delete track;
        }
        for (double at : {0.0, 1.0, 2.0}) {
            LAsChapter* chapter = nullptr;
            if (!movie->AddChapter(at, chapter).IsError()) {
                delete chapter;
            }
        }
        project.SetFirstPlay(*movie);
        delete movie;
    }

    GeneratorObservable m_observable;
    LGenerationResult m_result;
    std::shared_ptr<ILAsProjectSession> m_engine;
    std::shared_ptr<ILAsProjectSession> m_session;
};

// Keeps a copy of every result it is sent, as `Result`.
template <class Result> class ResultRecorder : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        std::lock_guard hold(m_mutex);
        m_results.push_back(*static_cast<Result*>(record));
    }
    std::vector<Result> Results() {
        std::lock_guard hold(m_mutex);
        return m_results;
    }
    void Clear() {
        std::lock_guard hold(m_mutex);
        m_results.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Result> m_results;
};

} // namespace GeneratorDoubles
