// test-shard-entry: the ctest entry of a test that shares its process with its shard and is not the
// shard's first. The first entry (test-shard.py) ran the whole shard and recorded each test's result;
// this program only prints the one recorded for its test and exits as the test did, without starting
// an interpreter. In every other case (no result of this ctest run, another build of the executable, a
// record it cannot read) it becomes the Python launcher, which then runs the test alone.
//
//   test-shard-entry ROOT RESULT EXE TEST -- LAUNCHER...
//
// ROOT is the shard map's results folder, RESULT the record's path within a run's folder, EXE the test
// executable (its time stamp must be the record's) and TEST the test's GoogleTest name. LAUNCHER... is
// the command executed in its place when there is nothing to report.
//
// A record (written by test-shard.py's `encode_result`) is three lines, the executable's mtime in
// nanoseconds, the test's name and its exit code (negative: killed by that signal), then the test's
// output as it was printed.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<std::string> ReadFile(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            close(descriptor);
            if (count < 0) {
                return std::nullopt;
            }
            return content;
        }
        content.append(buffer, static_cast<size_t>(count));
    }
}

// The start time of process PID in clock ticks since boot (field 22 of /proc/PID/stat), as
// test-shard.py's process_start_time gives it, "None" when it cannot be read.
std::string ProcessStartTime(pid_t pid) {
    const std::optional<std::string> stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) {
        return "None";
    }
    // The command name in parentheses may hold spaces and parentheses: the fields follow the last ')'.
    const size_t name_end = stat->rfind(')');
    if (name_end == std::string::npos) {
        return "None";
    }
    size_t position = name_end + 1;
    for (int field = 0;; ++field) {
        position = stat->find_first_not_of(" \t\n", position);
        if (position == std::string::npos) {
            return "None";
        }
        const size_t end = std::min(stat->find_first_of(" \t\n", position), stat->size());
        if (field == 19) {
            const std::string text = stat->substr(position, end - position);
            if (text.find_first_not_of("0123456789") != std::string::npos) {
                return "None";
            }
            return std::to_string(std::strtoull(text.c_str(), nullptr, 10));
        }
        position = end;
    }
}

// The ctest run this entry belongs to: the parent process and that process's start time.
std::string RunKey() {
    const pid_t parent = getppid();
    return std::to_string(parent) + "-" + ProcessStartTime(parent);
}

std::optional<std::string> TimeStamp(const char* path) {
    struct stat status {};
    if (stat(path, &status) != 0) {
        return std::nullopt;
    }
    return std::to_string(static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL +
                          status.st_mtim.tv_nsec);
}

struct Record {
    int code = 0;
    std::string_view output;
};

// The record in CONTENT, when it is of this build of the executable and of TEST.
std::optional<Record> ParseRecord(const std::string& content, const std::string& stamp,
                                  std::string_view test) {
    std::string_view rest = content;
    std::string_view lines[3];
    for (std::string_view& line : lines) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    if (lines[0] != stamp || lines[1] != test) {
        return std::nullopt;
    }
    const std::string code_text(lines[2]);
    char* end = nullptr;
    errno = 0;
    const long code = std::strtol(code_text.c_str(), &end, 10);
    if (code_text.empty() || *end != '\0' || errno != 0 || code < -255 || code > 255) {
        return std::nullopt;
    }
    return Record{static_cast<int>(code), rest};
}

bool WriteAll(int descriptor, std::string_view data) {
    while (!data.empty()) {
        const ssize_t count = write(descriptor, data.data(), data.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        data.remove_prefix(static_cast<size_t>(count));
    }
    return true;
}

// Prints the recorded output and ends as the test's process did: a crash as the same signal (with no
// core dump of this process), an exit with its code.
[[noreturn]] void Report(const Record& record) {
    if (!WriteAll(STDOUT_FILENO, record.output)) {
        std::exit(1);
    }
    if (record.code < 0) {
        const int signal_number = -record.code;
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        std::signal(signal_number, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        kill(getpid(), signal_number);
        std::exit(1);
    }
    std::exit(record.code);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr, "usage: test-shard-entry ROOT RESULT EXE TEST -- LAUNCHER...\n");
        return 2;
    }
    const std::optional<std::string> stamp = TimeStamp(argv[3]);
    if (stamp) {
        const std::string path = std::string(argv[1]) + "/" + RunKey() + "/" + argv[2];
        const std::optional<std::string> content = ReadFile(path);
        if (content) {
            if (const std::optional<Record> record = ParseRecord(*content, *stamp, argv[4])) {
                Report(*record);
            }
        }
    }
    // The same process: the launcher sees the same parent, hence the same run.
    execv(argv[6], argv + 6);
    std::fprintf(stderr, "test-shard-entry: cannot start %s: %s\n", argv[6], std::strerror(errno));
    return 1;
}
