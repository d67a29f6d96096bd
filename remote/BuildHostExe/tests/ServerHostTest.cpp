// The authoring-server program's host window with an executor of the test's: the lines it prints, its
// answer to the cancel question, its end on 1034 and as an orphan; and the program's command line.
#include "ServerHost.h"

#include "BuildRunner/ILBuildRunner.h"

#include "TestSupport/ScratchFolder.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

namespace Velmora {
namespace {

class CountingRunner : public ILBuildRunner {
public:
    int Release() override {
        ++released;
        return 0;
    }
    void CancelAuthoring() override {}
    void setDllStatus(int) override {}
    std::atomic<int> released{0};
};

class ServerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        m_outputPath = TestSupport::MakeScratchFolder("server") + "/output.txt";
        m_output = std::fopen(m_outputPath.c_str(), "w");
        ASSERT_NE(m_output, nullptr);
        m_window = BuildHostExe::CreateServerWindow(m_output);
        ASSERT_TRUE(m_window);
        BuildHostExe::SetRunner(m_window, &m_runner);
    }
    void TearDown() override {
        DestroyWindow(m_window);
        std::fclose(m_output);
    }
    std::string Output() {
        std::fflush(m_output);
        return TestSupport::ReadFileBytes(m_outputPath);
    }

    UiTestSession m_session;
    std::string m_outputPath;
    std::FILE* m_output = nullptr;
    HWND m_window;
    CountingRunner m_runner;
};

TEST_F(ServerHostTest, PrintsTheProgressAnswersTheCancelAndEndsOn1034) {
    EXPECT_EQ(SendMessageW(m_window, 1031, 2, 0), 6) << "the cancel may proceed";
    SendMessageW(m_window, 1025, 600000, 0); // armed, far from due
    PostMessageW(m_window, 1026, 0, 0);
    PostMessageW(m_window, 1028, 10, 300);
    PostMessageW(m_window, 1029, 50, 120);
    PostMessageW(m_window, 1032, 28, 1);
    PostMessageW(m_window, 1033, 521, 1);
    PostMessageW(m_window, 1034, 0, 0);
    EXPECT_EQ(BuildHostExe::RunMessageLoop(), 0);
    EXPECT_EQ(m_runner.released, 1);
    EXPECT_EQ(Output(), "1026 0 0\n1028 10 300\n1029 50 120\n1032 28 1\n1033 521 1\n");
}

// Each 1025 re-arms the alive check; none in time ends the program (the session's clock).
TEST_F(ServerHostTest, NoRequestInTimeEndsTheOrphan) {
    SendMessageW(m_window, 1025, 30000, 0);
    m_session.Advance(20000);
    UiTestSession::Pump();
    SendMessageW(m_window, 1025, 30000, 0);
    m_session.Advance(29999);
    UiTestSession::Pump();
    EXPECT_EQ(m_runner.released, 0) << "re-armed in time";
    m_session.Advance(1);
    EXPECT_EQ(BuildHostExe::RunMessageLoop(), static_cast<int>(BuildHostExe::kOrphanedExitCode));
    EXPECT_EQ(m_runner.released, 1);
    EXPECT_EQ(Output(), "");
}

TEST(BuildHostExeProgram, RunsOnlyWithRlq) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"/rlq"}, {"/RLQ", "extra"}, {"-RLQ"}}) {
        std::vector<char*> argv{const_cast<char*>(BUILD_HOST_EXE)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, BUILD_HOST_EXE, nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments.size();
    }
}

} // namespace
} // namespace Velmora
