// The child-program runner: posix_spawn with a process group of its own, streams, cancel and reaping.
#include "os/ChildProgram.h"

#include "os/Event.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Velmora::Os {
namespace {

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The descriptors the child's streams come from, opened in the parent so that a bad path is an error
// of Start and not a silent failure inside the child.
class StreamFiles {
public:
    StreamFiles() = default;
    StreamFiles(const StreamFiles&) = delete;
    StreamFiles& operator=(const StreamFiles&) = delete;
    ~StreamFiles() {
        for (int& fd : fds_) {
            CloseFd(fd);
        }
        CloseFd(captureRead);
        CloseFd(captureWrite);
    }

    int OpenInput(const std::u16string& path) {
        return Open(path.empty() ? std::string("/dev/null") : ToNativePath(path), O_RDONLY, 0);
    }

    // The descriptor for an output stream: >= 0, -2 for "inherit", or -errno.
    int OpenOutput(const ChildStream& stream) {
        switch (stream.kind) {
        case ChildStream::Kind::Null:
            return Open("/dev/null", O_WRONLY, 0);
        case ChildStream::Kind::Inherit:
        case ChildStream::Kind::SameAsOutput:
            return -2;
        case ChildStream::Kind::AppendToFile:
            return Open(ToNativePath(stream.path), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
        case ChildStream::Kind::ReplaceFile:
            return Open(ToNativePath(stream.path), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
        case ChildStream::Kind::Capture:
            if (captureWrite < 0) {
                int ends[2];
                if (pipe2(ends, O_CLOEXEC) != 0) {
                    return -errno;
                }
                captureRead = ends[0];
                captureWrite = ends[1];
            }
            return captureWrite;
        }
        return -EINVAL;
    }

    int captureRead = -1;
    int captureWrite = -1;

private:
    int Open(const std::string& path, int flags, mode_t mode) {
        int fd = open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd < 0) {
            return -errno;
        }
        fds_.push_back(fd);
        return fd;
    }

    std::vector<int> fds_;
};

class SpawnPlan {
public:
    SpawnPlan() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;
    ~SpawnPlan() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }

    // A new process group led by the child, no blocked signals, every handler back to its default.
    void NewProcessGroup() { Start(POSIX_SPAWN_SETPGROUP); }
    // A new session led by the child, so that nothing sent to this process's group reaches it.
    void NewSession() { Start(POSIX_SPAWN_SETSID); }

    void Redirect(int fd, int target) { posix_spawn_file_actions_adddup2(&actions_, fd, target); }
    void ChangeFolder(const std::string& folder) { posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()); }
    void CloseFrom(int lowest) { posix_spawn_file_actions_addclosefrom_np(&actions_, lowest); }

    int Spawn(const std::string& program, const std::string& argumentZero, const std::vector<std::string>& arguments,
              pid_t& pid) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(argumentZero.empty() ? program.c_str() : argumentZero.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        bool searchPath = program.find('/') == std::string::npos;
        return searchPath ? posix_spawnp(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environ)
                          : posix_spawn(&pid, program.c_str(), &actions_, &attributes_, argv.data(), environ);
    }

private:
    // No blocked signals, every handler back to its default, and the group or session flag.
    void Start(short groupFlag) {
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setflags(&attributes_, static_cast<short>(groupFlag | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    }

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Starts `setup` in a process group (or, `ownSession`, a session) of its own: 0 or an errno value.
int SpawnChild(const ChildProgramSetup& setup, StreamFiles& files, bool ownSession, pid_t& pid) {
    if (setup.program.empty()) {
        return ENOENT;
    }
    SpawnPlan plan;
    if (ownSession) {
        plan.NewSession();
    } else {
        plan.NewProcessGroup();
    }
    int input = files.OpenInput(setup.standardInput);
    int output = files.OpenOutput(setup.standardOutput);
    int error = setup.standardError.kind == ChildStream::Kind::SameAsOutput ? output : files.OpenOutput(setup.standardError);
    for (int fd : {input, output, error}) {
        if (fd < 0 && fd != -2) {
            return -fd;
        }
    }
    plan.Redirect(input, STDIN_FILENO);
    if (output != -2) {
        plan.Redirect(output, STDOUT_FILENO);
    }
    if (error != -2) {
        plan.Redirect(error, STDERR_FILENO);
    }
    if (!setup.workingFolder.empty()) {
        plan.ChangeFolder(ToNativePath(setup.workingFolder));
    }
    if (setup.closeOtherDescriptors) {
        plan.CloseFrom(STDERR_FILENO + 1);
    }
    std::vector<std::string> arguments;
    for (const std::u16string& argument : setup.arguments) {
        arguments.push_back(ToNativePath(argument));
    }
    return plan.Spawn(ToNativePath(setup.program), ToNativePath(setup.argumentZero), arguments, pid);
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

ChildProgram::ChildProgram() = default;

ChildProgram::~ChildProgram() {
    if (IsStarted()) {
        Cancel();
        Wait(kWaitForever);
    }
    CloseFd(captureFd_);
    CloseFd(pidFd_);
}

int ChildProgram::Start(const ChildProgramSetup& setup) {
    if (IsStarted()) {
        return EBUSY;
    }
    StreamFiles files;
    pid_t pid = -1;
    if (int status = SpawnChild(setup, files, false, pid); status != 0) {
        return status;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    CloseFd(captureFd_);
    CloseFd(pidFd_);
    pid_ = pid;
    reaped_ = false;
    cancelled_ = false;
    killed_ = false;
    exitCode_ = -1;
    captured_.clear();
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (files.captureRead >= 0) {
        captureFd_ = files.captureRead;
        files.captureRead = -1;
        fcntl(captureFd_, F_SETFL, O_NONBLOCK);
    }
    return 0;
}

bool ChildProgram::Wait(uint32_t timeoutMs) {
    return WaitOrReady(timeoutMs, -1, 0);
}

bool ChildProgram::WaitOrReady(uint32_t timeoutMs, int descriptor, short events) {
    if (!IsStarted()) {
        std::lock_guard<std::mutex> hold(mutex_);
        return reaped_;
    }
    const uint64_t deadline = timeoutMs == kWaitForever ? UINT64_MAX : NowMs() + timeoutMs;
    for (;;) {
        if (TryReap()) {
            DrainCapture();
            CloseFd(captureFd_);
            return true;
        }
        KillWhenGraceIsOver();
        uint64_t now = NowMs();
        if (now >= deadline) {
            return false;
        }
        uint64_t waitMs = deadline - now;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (cancelled_ && !killed_) {
                waitMs = std::min<uint64_t>(waitMs, killAtMs_ > now ? killAtMs_ - now : 0);
            }
        }
        if (pidFd_ < 0) {
            waitMs = std::min<uint64_t>(waitMs, 20); // no pidfd: look again shortly
        }
        pollfd watched[3] = {{pidFd_, POLLIN, 0}, {captureFd_, POLLIN, 0}, {descriptor, events, 0}};
        poll(watched, 3, static_cast<int>(std::min<uint64_t>(waitMs, 60000)));
        if (watched[1].revents != 0) {
            DrainCapture();
        }
        if (watched[2].revents != 0 && watched[0].revents == 0) {
            return false;
        }
    }
}

void ChildProgram::Cancel() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (pid_ <= 0 || reaped_ || cancelled_) {
        return;
    }
    cancelled_ = true;
    killAtMs_ = NowMs() + kCancelGraceMs;
    kill(-pid_, SIGTERM);
}

int ChildProgram::ExitDescriptor() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return reaped_ ? -1 : pidFd_;
}

void ChildProgram::Detach() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (pid_ <= 0 || reaped_) {
        return;
    }
    CloseFd(pidFd_);
    CloseFd(captureFd_);
    pid_ = -1;
}

bool ChildProgram::IsStarted() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return pid_ > 0 && !reaped_;
}

bool ChildProgram::WasCancelled() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return cancelled_;
}

bool ChildProgram::Succeeded() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return reaped_ && exitCode_ == 0;
}

int ChildProgram::ExitCode() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return exitCode_;
}

std::string ChildProgram::CapturedOutput() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return captured_;
}

void ChildProgram::DrainCapture() {
    char buffer[16384];
    while (captureFd_ >= 0) {
        ssize_t got = read(captureFd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                CloseFd(captureFd_); // every writer has gone
            }
            return;
        }
        std::lock_guard<std::mutex> hold(mutex_);
        size_t room = kCaptureLimitBytes - std::min(kCaptureLimitBytes, captured_.size());
        captured_.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
}

bool ChildProgram::TryReap() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (reaped_) {
        return true;
    }
    int status = 0;
    pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) {
        return false;
    }
    // ECHILD means someone else reaped it (a SIGCHLD set to ignore); it has ended all the same.
    exitCode_ = got == pid_ ? ExitCodeOf(status) : -1;
    reaped_ = true;
    CloseFd(pidFd_);
    return true;
}

void ChildProgram::KillWhenGraceIsOver() {
    std::lock_guard<std::mutex> hold(mutex_);
    if (cancelled_ && !killed_ && !reaped_ && NowMs() >= killAtMs_) {
        killed_ = true;
        kill(-pid_, SIGKILL);
    }
}

int StartDetachedProgram(const ChildProgramSetup& setup) {
    if (setup.standardOutput.kind == ChildStream::Kind::Capture || setup.standardError.kind == ChildStream::Kind::Capture) {
        return EINVAL; // nobody would read it
    }
    StreamFiles files;
    pid_t pid = -1;
    if (int status = SpawnChild(setup, files, true, pid); status != 0) {
        return status;
    }
    // The child is reaped when it ends, so a long-lived parent keeps no zombie; when the parent ends
    // first, the child goes on under init.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

int StartOpener(std::vector<std::u16string> arguments, std::u16string folder) {
    const char* configured = std::getenv("VELMORA_HELP_OPENER");
    ChildProgramSetup setup;
    setup.program = Utf8ToUtf16(configured && *configured ? configured : "xdg-open");
    setup.arguments = std::move(arguments);
    setup.workingFolder = std::move(folder);
    setup.standardError.kind = ChildStream::Kind::Inherit;
    return StartDetachedProgram(setup);
}

} // namespace Velmora::Os
