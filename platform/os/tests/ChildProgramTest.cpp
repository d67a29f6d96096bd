// The child-program runner: arguments, streams, missing programs, cancel with its grace, the group.
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "os/Path.h"

#include "TestSupport/RecordingProgram.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Velmora::Os;

// Runs real command line tools through ChildProgram and checks what the parent can observe: start
// errors, exit codes, captured bytes, stream files and timing. A test fills a setup, often through
// Captured, and calls Start, which answers 0 or an errno value; output and exit code are compared
// once a wait has reported the child's end. Setups hold UTF-16 strings, so native byte paths pass
// through U first. The tests share one process and so one set of children: a child left unreaped
// by one test would be seen by the destructor test, which asks for any child at all.
std::u16string U(const std::string& text) {
    return FromNativePath(text);
}

// Error output joins the captured output, so a tool's complaint turns up in the compared text
// instead of getting lost.
ChildProgramSetup Captured(const std::string& program, std::vector<std::u16string> arguments) {
    ChildProgramSetup setup;
    setup.program = U(program);
    setup.arguments = std::move(arguments);
    setup.standardOutput.kind = ChildStream::Kind::Capture;
    setup.standardError.kind = ChildStream::Kind::SameAsOutput;
    return setup;
}

TEST(ChildProgram, EveryArgumentArrivesAsOneArgumentUntouched) {
    ChildProgram child;
    // printf applies its format again for each further argument, so six arguments give six
    // bracketed lines. A split at the blank, a shell expansion or a dropped empty argument would
    // change the number or the content of the lines.
    ASSERT_EQ(child.Start(Captured("printf", {u"[%s]\n", u"two words", u"--option", u"$(reboot)", u"a;b|c", u"*", u""})), 0);
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_TRUE(child.Succeeded());
    EXPECT_EQ(child.CapturedOutput(), "[two words]\n[--option]\n[$(reboot)]\n[a;b|c]\n[*]\n[]\n");
}

TEST(ChildProgram, AMissingProgramIsAnErrorOfStart) {
    ChildProgram byName;
    // The failure to execute comes back as Start's own errno value, not as a child that ran and
    // ended with an error code.
    EXPECT_EQ(byName.Start(Captured("velmora-no-such-program", {})), ENOENT);
    EXPECT_FALSE(byName.IsStarted());
    EXPECT_FALSE(byName.Wait(0));

    // A program given with a slash is taken as a path and not searched for by name, and must
    // report the same error.
    ChildProgram byPath;
    EXPECT_EQ(byPath.Start(Captured(TestSupport::ScratchRoot() + "/absent/tool", {})), ENOENT);
}

TEST(ChildProgram, StandardErrorIsAppendedToTheLogFileAndTheExitCodeKept) {
    std::string log = TestSupport::MakeScratchFolder("log") + "/engine.log";
    TestSupport::WriteFileBytes(log, "earlier line\n");
    ChildProgramSetup setup;
    // cat fails on the absent file with exit code 1 and names the file in its message on standard
    // error, which gives the test both a code and a text to look for.
    setup.program = u"cat";
    setup.arguments = {U(TestSupport::ScratchRoot() + "/not-there")};
    setup.standardError = {ChildStream::Kind::AppendToFile, U(log)};
    ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_FALSE(child.Succeeded());
    EXPECT_EQ(child.ExitCode(), 1);
    std::string text = TestSupport::ReadFileBytes(log);
    // rfind with position 0 can match only at the start, so this proves that the earlier line is
    // still the beginning of the file.
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u);
    EXPECT_NE(text.find("not-there"), std::string::npos);
}

TEST(ChildProgram, InputFileOutputFileAndWorkingFolder) {
    std::string folder = TestSupport::MakeScratchFolder("streams");
    // The length is given because the literal has a zero byte inside: 5 + 1 + 8 = 14 bytes.
    // Without it the string would end after "bytes".
    TestSupport::WriteFileBytes(folder + "/in.bin", std::string("bytes\0and more", 14));
    // These 26 bytes are longer than the 14 copied over them, so a target opened without
    // truncation would keep an old tail and fail the comparison.
    TestSupport::WriteFileBytes(folder + "/out.bin", "old content that is longer");
    ChildProgramSetup setup;
    setup.program = u"cat";
    setup.workingFolder = U(folder);
    setup.standardInput = U(folder + "/in.bin");
    setup.standardOutput = {ChildStream::Kind::ReplaceFile, U(folder + "/out.bin")};
    ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_TRUE(child.Succeeded());
    EXPECT_EQ(TestSupport::ReadFileBytes(folder + "/out.bin"), std::string("bytes\0and more", 14));

    ChildProgramSetup pwd = Captured("pwd", {});
    pwd.workingFolder = U(folder);
    ChildProgram second;
    ASSERT_EQ(second.Start(pwd), 0);
    ASSERT_TRUE(second.Wait(10000));
    EXPECT_EQ(second.CapturedOutput(), folder + "\n");
}

TEST(ChildProgram, AStreamFileThatCannotBeOpenedFailsStart) {
    std::string folder = TestSupport::MakeScratchFolder("bad");
    TestSupport::WriteFileBytes(folder + "/file", "x");
    ChildProgramSetup setup;
    setup.program = u"true";
    // The log's parent is a regular file, so opening it fails with ENOTDIR. The program itself
    // exists, so the error can only come from the stream.
    setup.standardError = {ChildStream::Kind::AppendToFile, U(folder + "/file/below-a-file.log")};
    ChildProgram child;
    EXPECT_EQ(child.Start(setup), ENOTDIR);
    EXPECT_FALSE(child.IsStarted());
}

TEST(ChildProgram, WaitTimesOutWhileTheChildRunsAndCancelEndsIt) {
    ChildProgram child;
    ASSERT_EQ(child.Start(Captured("sleep", {u"30"})), 0);
    // A wait that runs out of time answers false and leaves the child running; the same object can
    // be waited on again.
    EXPECT_FALSE(child.Wait(50));
    EXPECT_TRUE(child.IsStarted());
    // One object runs one child at a time: a second Start is refused and does not disturb the
    // first child, which is still there to be cancelled below.
    EXPECT_EQ(child.Start(Captured("true", {})), EBUSY);
    child.Cancel();
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_TRUE(child.WasCancelled());
    // An end by signal is reported as 128 plus the signal number, as shells do: SIGTERM is 15, so
    // 143.
    EXPECT_EQ(child.ExitCode(), 128 + SIGTERM);
    EXPECT_FALSE(child.IsStarted());
}

// A zombie counts as gone, because a killed orphan can stay in state Z until its new parent reaps
// it. The state letter stands two characters after the closing parenthesis of the command name: in
// "123 (sleep) S" that parenthesis is at 10 and the state at 12. The last parenthesis is searched
// for because the name may contain one itself.
bool ProcessIsGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) {
        return true;
    }
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// The shell here is only the test's way to make a child that ignores SIGTERM and starts a
// grandchild; the runner itself never starts a shell.
TEST(ChildProgram, ACancelledGroupThatIgnoresTermIsKilledAfterItsGrace) {
    std::string folder = TestSupport::MakeScratchFolder("group");
    std::string pidFile = folder + "/grandchild";
    ChildProgramSetup setup;
    setup.program = u"/bin/sh";
    // An ignored signal stays ignored across fork and exec, so the background sleep ignores
    // SIGTERM too. The shell writes the sleep's pid to the file, and its wait keeps it alive as
    // the group's first process.
    setup.arguments = {u"-c", U("trap '' TERM; sleep 30 & echo $! > '" + pidFile + "'; wait")};
    ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    std::string grandchild;
    // The file may exist before the pid is in it, so the loop looks for content, for up to 200
    // times 25 ms, or 5 seconds. The short Wait serves as the pause.
    for (int i = 0; i < 200 && grandchild.empty(); ++i) {
        child.Wait(25);
        std::ifstream in(pidFile);
        std::getline(in, grandchild);
    }
    ASSERT_FALSE(grandchild.empty());

    auto started = std::chrono::steady_clock::now();
    child.Cancel();
    EXPECT_FALSE(child.Wait(1000)); // SIGTERM is ignored: still there inside the grace
    ASSERT_TRUE(child.Wait(10000));
    auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // The clock started before Cancel, so the first wait of one second is included. A SIGKILL sent
    // too early would fail here.
    EXPECT_GE(tookMs, 1900);
    EXPECT_EQ(child.ExitCode(), 128 + SIGKILL);

    pid_t grandchildPid = std::stoi(grandchild);
    bool gone = false;
    // The grandchild is not a child of this process, so waitpid cannot report on it and /proc is
    // polled instead. Nobody sets the event, so its Wait is just a 25 ms pause.
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ProcessIsGone(grandchildPid);
        if (!gone) {
            Event pause(EventReset::Manual, false);
            pause.Wait(25);
        }
    }
    EXPECT_TRUE(gone);
}

TEST(ChildProgram, TheDestructorCancelsAndReapsARunningChild) {
    auto started = std::chrono::steady_clock::now();
    {
        // The block ends while sleep still has about 30 seconds to go, so the time taken is that
        // of the destructor.
        ChildProgram child;
        ASSERT_EQ(child.Start(Captured("sleep", {u"30"})), 0);
    }
    auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(tookMs, 5000);
    int status = 0;
    // With WNOHANG a running child would give 0 and a zombie its pid; -1 with ECHILD means that
    // this process has no children at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1); // nothing left to reap
    EXPECT_EQ(errno, ECHILD);
}

// A child told to hold nothing of the parent's sees its own name as given and only its three
// streams, even beside a descriptor the parent opened without close-on-exec.
TEST(ChildProgram, ArgumentZeroAsGivenAndNoInheritedDescriptors) {
    int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // The kernel ends each argument in cmdline with a zero byte; tr makes them blanks, hence the
    // blank before the line end in the expected text. ls lists the shell's descriptors and not its
    // own, so the one it opens to read the folder does not show.
    ChildProgramSetup setup = Captured("sh", {u"-c", u"tr '\\0' ' ' < /proc/$$/cmdline; echo; ls /proc/$$/fd"});
    setup.argumentZero = u"BuildHostExe.exe";
    setup.closeOtherDescriptors = true;
    ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    ASSERT_TRUE(child.Wait(10000));
    close(leaked);
    EXPECT_EQ(child.CapturedOutput(), "BuildHostExe.exe -c tr '\\0' ' ' < /proc/$$/cmdline; echo; ls /proc/$$/fd \n0\n1\n2\n");
}

// The exit descriptor turns readable when the child ends; a detached child runs on after its
// runner has gone.
TEST(ChildProgram, TheExitDescriptorShowsTheEndAndADetachedChildRunsOn) {
    ChildProgram quick;
    ASSERT_EQ(quick.Start(Captured("true", {})), 0);
    pollfd ended{quick.ExitDescriptor(), POLLIN, 0};
    ASSERT_GE(ended.fd, 0);
    EXPECT_EQ(poll(&ended, 1, 10000), 1);
    // The readable descriptor only announces the end; a Wait still has to collect it, and after
    // that the descriptor is -1.
    EXPECT_TRUE(quick.Wait(0));
    EXPECT_EQ(quick.ExitDescriptor(), -1);

    std::string pidFile = TestSupport::MakeScratchFolder("detached") + "/pid";
    // exec puts sleep in the shell's place under the same pid, so the number in the file is that
    // of the process to check and kill.
    ChildProgramSetup setup = Captured("sh", {u"-c", U("echo $$ > " + pidFile + "; exec sleep 30")});
    setup.standardOutput.kind = ChildStream::Kind::Null;
    setup.standardError.kind = ChildStream::Kind::Null;
    {
        ChildProgram runner;
        ASSERT_EQ(runner.Start(setup), 0);
        pollfd early{runner.ExitDescriptor(), POLLIN, 0};
        EXPECT_EQ(poll(&early, 1, 0), 0) << "still running";
        // Without this the end of the block would cancel the child, as the destructor does for a
        // running one.
        runner.Detach();
        EXPECT_EQ(runner.ExitDescriptor(), -1);
    }
    pid_t pid = -1;
    // A file that is absent or still empty leaves pid at -1 or 0, so both count as not yet
    // written.
    for (int tries = 0; tries < 1000 && pid <= 0; ++tries) {
        std::ifstream in(pidFile);
        in >> pid;
        if (pid <= 0) {
            usleep(10000);
        }
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(kill(pid, 0), 0) << "the runner's end did not end the child";
    kill(pid, SIGKILL);
    // Detached or not, it is still a child of this process, so the test has to reap it itself.
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
}

// A parent that feeds its child's input while it waits: the child's output is read meanwhile, so
// a child that writes back every byte (cat) takes them all; the wait ends when the pipe has room or
// the child ends, never by its time.
TEST(ChildProgram, WaitOrReadyReadsTheOutputWhileTheParentFeedsTheChild) {
    const std::string fifo = TestSupport::MakeScratchFolder("fed") + "/input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading alone waits for a writer, and a non-blocking open for writing
    // fails without a reader. Holding it open both ways lets the child and the writer below open
    // it without either problem.
    const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ChildProgramSetup setup = Captured("cat", {});
    setup.standardInput = U(fifo);
    ChildProgram child;
    ASSERT_EQ(child.Start(setup), 0);
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The held descriptor also counts as a writer; left open, it would keep cat from ever seeing
    // the end of its input.
    close(held);
    // Far more than a pipe holds by default on Linux (64 KiB), so a parent that only wrote would
    // get stuck once the output pipe was full. The period of 23 shares no factor with block sizes
    // that are powers of two, so a lost or repeated block shifts the pattern.
    std::string bytes(600000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 23);
    }
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t written = write(writer, bytes.data() + sent, bytes.size() - sent);
        if (written > 0) {
            sent += static_cast<size_t>(written);
            continue;
        }
        ASSERT_EQ(errno, EAGAIN);
        // False means that the child has not ended: either the pipe has room or the time is up.
        // The poll with no timeout then tells the two apart.
        ASSERT_FALSE(child.WaitOrReady(60000, writer, POLLOUT));
        pollfd room{writer, POLLOUT, 0};
        ASSERT_EQ(poll(&room, 1, 0), 1) << "the wait ended by its time";
    }
    close(writer);
    // Nothing is written to this pipe and its write end stays open, so it never turns readable and
    // only the child's end can finish the wait.
    int never[2];
    ASSERT_EQ(pipe(never), 0);
    EXPECT_TRUE(child.WaitOrReady(60000, never[0], POLLIN));
    close(never[0]);
    close(never[1]);
    EXPECT_TRUE(child.Succeeded());
    EXPECT_TRUE(child.CapturedOutput() == bytes);
}

TEST(ChildProgram, CapturedOutputIsBounded) {
    ChildProgram child;
    // head asks for more than the limit and must still succeed, so the surplus has to be read and
    // dropped: an unread pipe would block head, a closed one would end it with SIGPIPE.
    ASSERT_EQ(child.Start(Captured("head", {u"-c", u"3000000", u"/dev/zero"})), 0);
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_TRUE(child.Succeeded());
    EXPECT_EQ(child.CapturedOutput().size(), ChildProgram::kCaptureLimitBytes);
}

TEST(ChildProgram, ADetachedProgramRunsInASessionOfItsOwn) {
    const std::string folder = TestSupport::MakeScratchFolder("detached");
    TestSupport::RecordingProgram program(folder + "/player");
    ChildProgramSetup setup;
    setup.program = U(program.Path());
    setup.arguments = {u"/hdv", u"/media/disc root/VideoFiles/PlayList.nlpl"};
    setup.workingFolder = U(folder);
    // There is no object to wait on here, so the run is learned only from what the program itself
    // records.
    ASSERT_EQ(StartDetachedProgram(setup), 0);
    TestSupport::ProgramRun run;
    ASSERT_TRUE(program.WaitForRun(run));
    EXPECT_EQ(run.folder, folder);
    EXPECT_EQ(run.arguments, (std::vector<std::string>{"/hdv", "/media/disc root/VideoFiles/PlayList.nlpl"}));
    EXPECT_NE(run.session, std::to_string(getsid(0)));

    setup.program = U(folder + "/missing");
    EXPECT_EQ(StartDetachedProgram(setup), ENOENT);
    // A program that can run is put back, so the EINVAL below can come only from the captured
    // stream.
    setup.program = U(program.Path());
    setup.standardOutput.kind = ChildStream::Kind::Capture; // nobody would read it
    EXPECT_EQ(StartDetachedProgram(setup), EINVAL);
}

} // namespace
