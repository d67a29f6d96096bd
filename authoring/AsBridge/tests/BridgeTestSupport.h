// Helpers of the bridge's tests: the suite's log, the engine's recorded calls, a started engine.
#pragma once

#include "AsBridge/LAsBasicFunction.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace BridgeTest {

namespace Hooks = Velmora::AsEngineTest;

// The suite's log (RLQLOG.txt, UTF-16LE) as UTF-8; empty when nothing was logged yet.
inline std::string SuiteLog() {
    const Velmora::LString path = Velmora::GetLogFilePath();
    if (path.IsEmpty()) {
        return {};
    }
    // Binary mode keeps the bytes as they are, without line-end translation that could split the
    // pairs.
    std::ifstream file(Velmora::Os::Utf16ToUtf8(path.Text()), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    std::u16string text;
    // Joins two bytes at a time, low byte first: 41 00 becomes U+0041. An odd last byte is
    // dropped. The casts to unsigned char prevent a byte such as E9 from being sign-extended into
    // the upper half.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                             (static_cast<unsigned char>(raw[i + 1]) << 8)));
    }
    return Velmora::Os::Utf16ToUtf8(text);
}

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
inline size_t Count(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

inline std::vector<std::string> Calls() { return Hooks::GetRecordedCalls(); }

inline bool Called(const std::string& name) {
    // Kept in a local because begin and end must come from the same vector, and Calls returns a
    // new one each time.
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
        // Injections go first, so that one a test left unused cannot hit the Quit below.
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
        // Tests built on this fixture see only their own calls, not those of the setup.
        Hooks::ClearRecordedCalls();
    }
    void TearDown() override {
        Hooks::ClearInjectedErrors();
        Hooks::ClearInjectedExceptions();
        // The project is closed while the engine still runs, since Close reports an error after
        // Quit. Close also deletes the object, so a test that closes it itself must set this
        // pointer to null.
        if (project != nullptr) {
            project->Close(false);
        }
        Bridge::TearDown();
        Hooks::SetBackendName(nullptr);
    }
    LAsProject* project = nullptr;
};

} // namespace BridgeTest
