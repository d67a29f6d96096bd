// Child programs started with an argument vector (never a shell), in a process group of their own.
#pragma once

#include "os/OsExport.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora::Os {

// Where one standard stream of the child goes.
struct ChildStream {
    enum class Kind {
        Null,         // /dev/null
        Inherit,      // the parent's own stream
        AppendToFile, // `path`, created 0600 when missing, written at its end
        ReplaceFile,  // `path`, created 0600 or emptied
        Capture,      // collected by the runner (CapturedOutput)
        SameAsOutput, // standard error only: wherever standard output goes
    };
    Kind kind = Kind::Null;
    std::u16string path;
};

// What to start. `program` is a path, or a bare name looked up on PATH. Every argument reaches the
// program as one argument exactly as given: nothing is split, expanded or read as a shell would.
struct ChildProgramSetup {
    std::u16string program;
    std::u16string argumentZero;           // argv[0] as the program sees it; empty: `program`
    std::vector<std::u16string> arguments; // argv[1..]
    std::u16string workingFolder;          // empty: the parent's
    std::u16string standardInput;          // a file to read; empty: /dev/null
    ChildStream standardOutput;
    ChildStream standardError;
    // Closes every other descriptor of the parent in the child, also those opened without
    // close-on-exec, so the child holds nothing of the parent's but its three streams.
    bool closeOtherDescriptors = false;
};

// One child program. The child runs in a new process group, so a cancel reaches whatever it started
// too. The child is always reaped: by Wait, or by the destructor, which cancels a child that still
// runs and waits for it. Any thread may call Cancel while another waits; the other calls are for the
// owner's thread. Not copied.
class OS_API ChildProgram {
public:
    // The bound on captured output; what a child writes beyond it is read and dropped.
    static constexpr size_t kCaptureLimitBytes = 1u << 20;
    // How long a cancelled child has between SIGTERM and SIGKILL.
    static constexpr uint32_t kCancelGraceMs = 2000;

    ChildProgram();
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts the program: 0, or an errno value (ENOENT for a program that cannot be found, the
    // error of a stream file that cannot be opened, EBUSY when this object already runs a child).
    int Start(const ChildProgramSetup& setup);

    // Waits until the child has ended and reaps it: true when it ended within `timeoutMs`
    // (kWaitForever waits as long as it takes). A cancelled child that outlives its grace is killed
    // here. False at once when no child was started.
    bool Wait(uint32_t timeoutMs);
    // Waits as Wait does, but returns false as soon as `descriptor` is ready for `events` (poll's
    // bits) while the child runs: for an owner that feeds the child's input, the child's captured
    // output read meanwhile so that neither waits on the other.
    bool WaitOrReady(uint32_t timeoutMs, int descriptor, short events);

    // Asks the child's process group to end (SIGTERM); the next wait kills it (SIGKILL) when it still
    // runs 2 seconds later. Nothing happens when the child has been reaped already.
    void Cancel();

    // A descriptor that becomes readable when the child ends (its pidfd), for a poll that waits on
    // the child and on events together; -1 when none. Owned by this object, valid until the child
    // has been reaped or detached.
    int ExitDescriptor() const;

    // Lets the child go on running on its own: this object no longer cancels, waits for or reaps
    // it (a child that ends later is reaped by whoever reaps this process's children).
    void Detach();

    bool IsStarted() const;
    bool WasCancelled() const;
    // After a successful Wait: true when the program returned 0.
    bool Succeeded() const;
    // After a successful Wait: the exit status, or 128 + the signal that ended it.
    int ExitCode() const;
    // Standard output and error of the child, in arrival order, when they were captured.
    std::string CapturedOutput() const;

private:
    void DrainCapture();
    bool TryReap();
    void KillWhenGraceIsOver();

    mutable std::mutex mutex_; // guards pid_, reaped_, cancel state against Cancel on other threads
    int pid_ = -1;
    int pidFd_ = -1;
    int captureFd_ = -1;
    bool reaped_ = false;
    bool cancelled_ = false;
    bool killed_ = false;
    uint64_t killAtMs_ = 0;
    int exitCode_ = -1;
    std::string captured_;
};

// Starts a program that outlives its starter: in a session of its own (nothing sent to the starter's
// group reaches it), never cancelled or waited for; it is reaped in the background when it ends.
// 0, or an errno value as ChildProgram::Start gives (EINVAL for a captured stream).
OS_API int StartDetachedProgram(const ChildProgramSetup& setup);

// The desktop's opener of files and help pages: the program $VELMORA_HELP_OPENER names, else xdg-open,
// started detached (StartDetachedProgram) on `arguments`, in `folder` when it is not empty, with the
// caller's standard error. 0, or an errno value.
OS_API int StartOpener(std::vector<std::u16string> arguments, std::u16string folder = {});

} // namespace Velmora::Os
