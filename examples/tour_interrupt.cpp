// Kills a tour at a chosen moment of a real run, as a power cut or a killed terminal would: the tour
// is started with its arguments, its output lines are passed on, and once a line that starts with
// the stage text has been printed and the delay has passed, the tour gets SIGKILL.
//
// Usage: tour_interrupt STAGE DELAY_MS PROGRAM [ARGUMENT...]. Exit code 0 when the tour was killed
// after the stage began; 1 when it ended first (or could not be started); 2 for a wrong call.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Reads what the pipe holds into `pending`, passing whole lines on; false at its end.
bool Drain(int fd, std::string& pending, std::vector<std::string>& lines) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        return got < 0 && errno == EINTR;
    }
    pending.append(buffer, static_cast<size_t>(got));
    size_t end = 0;
    while ((end = pending.find('\n')) != std::string::npos) {
        lines.push_back(pending.substr(0, end));
        std::printf("%s\n", lines.back().c_str());
        pending.erase(0, end + 1);
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tour_interrupt STAGE DELAY_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::string stage = argv[1];
    const int delayMs = std::atoi(argv[2]);
    int output[2];
    if (pipe(output) != 0) {
        return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[3], &actions, nullptr, argv + 3, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "tour_interrupt: %s cannot be started\n", argv[3]);
        return 1;
    }
    std::string pending;
    std::vector<std::string> lines;
    bool seen = false;
    Clock::time_point killAt{};
    bool open = true;
    while (open) {
        int timeout = -1;
        if (seen) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
            if (left <= 0) {
                break;
            }
            timeout = static_cast<int>(left);
        }
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, timeout) > 0) {
            open = Drain(output[0], pending, lines);
        }
        for (size_t i = 0; !seen && i < lines.size(); ++i) {
            if (lines[i].compare(0, stage.size(), stage) == 0) {
                seen = true;
                killAt = Clock::now() + std::chrono::milliseconds(delayMs);
            }
        }
    }
    int status = 0;
    if (open && seen) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        std::printf("tour_interrupt: killed %d ms after \"%s\"\n", delayMs, stage.c_str());
        return 0;
    }
    waitpid(child, &status, 0);
    std::fprintf(stderr, "tour_interrupt: the tour ended before it was killed (status %d)\n", status);
    return 1;
}
