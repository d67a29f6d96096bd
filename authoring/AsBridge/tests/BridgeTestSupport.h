// Helpers of the bridge's tests: the suite's log, the engine's recorded calls, a started engine.
#pragma once

#include "AsBridge/LAsBasicFunction.h"

#include "AuthoringEngine/AsEngineTest.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/SuiteLog.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BridgeTest {

namespace Hooks = Velmora::AsEngineTest;

using TestSupport::Count;
using TestSupport::SuiteLog;

inline std::vector<std::string> Calls() { return Hooks::GetRecordedCalls(); }

inline bool Called(const std::string& name) {
    const std::vector<std::string> calls = Calls();
    return std::find(calls.begin(), calls.end(), name) != calls.end();
}

inline size_t CallCount(const std::string& name) {
    const std::vector<std::string> calls = Calls();
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

// Records the engine's calls; the engine is stopped and every injection cleared afterwards.
class Bridge : public testing::Test {
protected:
    void SetUp() override {
        Hooks::ClearRecordedCalls();
        Hooks::ClearLastArguments();
        Hooks::SetCallRecording(true);
        workFolder = Velmora::LString(Velmora::Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("work")));
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        Hooks::ClearInjectedExceptions();
        LAsBasicFunction::Quit();
        Hooks::SetCallRecording(false);
    }
    Velmora::LString workFolder;
};

// The engine started on the model back end with one NTSC project, closed afterwards.
class ProjectBridge : public Bridge {
protected:
    void SetUp() override {
        Bridge::SetUp();
        Hooks::SetBackendName("model");
        ASSERT_FALSE(LAsBasicFunction::Init(u"Reelcraft").IsError());
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
        Hooks::ClearRecordedCalls();
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        Hooks::ClearInjectedExceptions();
        if (project != nullptr) {
            project->Close(false);
        }
        Bridge::TearDown();
        Hooks::SetBackendName(nullptr);
    }
    LAsProject* project = nullptr;
};

} // namespace BridgeTest
