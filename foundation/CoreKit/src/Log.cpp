// The log functions: one lock, one line format, the file decided once per run.
#include "CoreKit/Log.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "os/Clock.h"
#include "os/DebugOutput.h"
#include "os/Format.h"
#include "os/Path.h"
#include "os/TempFolder.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace {

constexpr size_t kMessageUnits = 1023; // the caller's text, terminator excluded
constexpr size_t kLineUnits = 1045;    // the finished line, terminator excluded

struct LogState {
    // Recursive: deciding the path makes an LFile, whose failures are logged from inside the lock
    // (and then find the path decided and empty).
    std::recursive_mutex lock;
    bool pathDecided = false;
    std::string nativePath; // empty: file logging is off for the run
    LString path;
    LFile* file = nullptr; // the LFile that decided the path, kept for the process
};

LogState& State() {
    static LogState* state = new LogState; // lives past every static destructor that may still log
    return *state;
}

// Opens a log file for appending, never through a symbolic link, and only when it is a regular file
// of this user: a file of that fixed name that another user made (and may read) is not ours to write
// the trace into. -1 when refused.
int OpenOwnLogFile(const std::string& nativePath) {
    int fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// Decides RLQLOG.txt in the per-user folder of the named objects through an LFile, which makes the
// path absolute and creates the file (exclusively, never through a link) when missing; then refuses
// a planted link or another user's file. The LFile is kept for the whole process, so it never
// removes the file.
void DecideLogPath(LogState& state) {
    state.pathDecided = true;
    std::u16string folder;
    if (!Os::GetPrivateFolder(folder)) {
        return;
    }
    try {
        state.file = new LFile(LString(folder + u"RLQLOG.txt"), 0);
    } catch (const FileErrorException&) {
        return;
    }
    std::string native = Os::ToNativePath(state.file->GetPathName().Text());
    int fd = OpenOwnLogFile(native);
    if (fd < 0) {
        return;
    }
    close(fd);
    state.nativePath = native;
    state.path = state.file->GetPathName();
}

std::u16string MakeLine(const char16_t* format, const Os::FormatArg* args, size_t count) {
    std::u16string message = Os::FormatText(format ? format : u"", args, count, kMessageUnits);
    const Os::FormatArg lineArgs[] = {Os::FormatArg(Os::GetTickCount()), Os::FormatArg(Os::CurrentThreadId()),
                                      Os::FormatArg(message)};
    return Os::FormatText(u"%10lu: %08X: %s", lineArgs, 3, kLineUnits);
}

// Appends the line as UTF-16LE with bare line feeds made CR LF, in one write so that lines of two
// processes never interleave. A file that cannot be opened, or that is refused, loses the line
// silently.
void AppendToFile(const std::string& nativePath, std::u16string_view line) {
    std::string bytes;
    bytes.reserve(line.size() * 2 + 8);
    char16_t previous = 0;
    for (char16_t unit : line) {
        if (unit == u'\n' && previous != u'\r') {
            bytes.push_back('\r');
            bytes.push_back('\0');
        }
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
        previous = unit;
    }
    int fd = OpenOwnLogFile(nativePath);
    if (fd < 0) {
        return;
    }
    ssize_t written = write(fd, bytes.data(), bytes.size());
    (void)written;
    close(fd);
}

} // namespace

namespace Detail {

void LogToFile(const char16_t* format, const Os::FormatArg* args, size_t count) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    if (!state.pathDecided) {
        DecideLogPath(state);
    }
    if (state.nativePath.empty()) {
        return;
    }
    AppendToFile(state.nativePath, MakeLine(format, args, count));
}

void LogToDebugger(const char16_t* format, const Os::FormatArg* args, size_t count) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    Os::WriteDebugOutput(MakeLine(format, args, count));
}

void LogToDebuggerAndFile(const char16_t* format, const Os::FormatArg* args, size_t count) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    std::u16string line = MakeLine(format, args, count);
    Os::WriteDebugOutput(line);
    if (!state.pathDecided) {
        DecideLogPath(state);
    }
    if (!state.nativePath.empty()) {
        AppendToFile(state.nativePath, line);
    }
}

void LogToNamedFile(const LString& path, const char16_t* format, const Os::FormatArg* args, size_t count) {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    AppendToFile(Os::ToNativePath(path.Text()), MakeLine(format, args, count));
}

} // namespace Detail

LString GetLogFilePath() {
    LogState& state = State();
    std::lock_guard<std::recursive_mutex> guard(state.lock);
    return state.path;
}

} // namespace Velmora
