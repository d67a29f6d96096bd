// Helpers of the burning SDK's tests: a session on the C functions, child programs, polls to the end.
#pragma once

#include "BurningSdk/BurningSdk.h"

#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace SdkTest {

inline uint32_t Unit(char letter) {
    return static_cast<uint32_t>(letter);
}

// Init and one handle for the test's length.
class Session {
public:
    Session() {
        EXPECT_EQ(PrimoSDK_Init(nullptr), PRIMOSDK_INIT_END_NEEDED);
        EXPECT_EQ(PrimoSDK_GetHandle(&handle), PRIMOSDK_OK);
    }
    ~Session() {
        PrimoSDK_ReleaseHandle(handle);
        PrimoSDK_End();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    uint32_t handle = 0;
};

// Polls the handle's operation until it ends (no more PRIMOSDK_RUNNING), at most 60 s; the sectors
// seen on the way are kept.
struct PollEnd {
    uint32_t result = PRIMOSDK_RUNNING;
    uint32_t current = 0;
    uint32_t total = 0;
    std::vector<uint32_t> seen;
};

inline PollEnd PollToEnd(uint32_t handle, uint32_t pauseMs = 0) {
    PollEnd end;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Velmora::Os::Event pause(Velmora::Os::EventReset::Manual, false);
    while (std::chrono::steady_clock::now() < deadline) {
        end.result = PrimoSDK_RunningStatus(handle, PRIMOSDK_GETSTATUS, &end.current, &end.total);
        end.seen.push_back(end.current);
        if (end.result != PRIMOSDK_RUNNING) {
            return end;
        }
        if (pauseMs) {
            pause.Wait(pauseMs); // the drive works on its own; look again shortly
        }
    }
    ADD_FAILURE() << "the operation did not end";
    return end;
}

// Runs a program to its end; its standard output and error when it succeeded, the test fails otherwise.
inline std::string RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = Velmora::Os::FromNativePath(program);
    for (const std::string& argument : arguments) {
        setup.arguments.push_back(Velmora::Os::FromNativePath(argument));
    }
    setup.standardOutput.kind = Velmora::Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Velmora::Os::ChildStream::Kind::SameAsOutput;
    Velmora::Os::ChildProgram child;
    EXPECT_EQ(child.Start(setup), 0) << program;
    EXPECT_TRUE(child.Wait(60000)) << program;
    EXPECT_TRUE(child.Succeeded()) << program << ": " << child.CapturedOutput();
    return child.CapturedOutput();
}

} // namespace SdkTest
