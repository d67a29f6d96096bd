// BenchSupport: isolation, the DV clip recipe, timed child programs.
#include "BenchSupport.h"

#include "FixtureWriter.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

// Gives benchmark programs a private working folder, a test clip and timed runs of other programs,
// and turns the results into a median judged against a goal. A program measures itself by starting
// its own executable again with `kOwnSide` as the first argument, and such a child can hand a
// number back through a small text file. Timed children go through `Run`, which returns times when
// the child exits with 0 and otherwise ends the whole benchmark. The state kept between calls is
// the folder's path and the X server's process id; exit handlers clean up both, so failures leave
// through `Abandon` and `std::exit`.
extern char** environ;

namespace Bench {

namespace fs = std::filesystem;

namespace {

// The path is constructed before `PrivateFolder` registers the exit handler, so at exit the
// handler runs while the path still exists.
fs::path& Private() {
    static fs::path folder;
    return folder;
}

// The `error_code` overload keeps a file that cannot be deleted from throwing inside an exit
// handler, which would terminate the program.
void RemovePrivate() {
    std::error_code ignored;
    if (!Private().empty()) {
        fs::remove_all(Private(), ignored);
    }
}

// 0 means that no server is running; `StartXServer` and `StopXServer` both rely on that.
pid_t& XServerProcess() {
    static pid_t process = 0;
    return process;
}

// Waiting after the signal reaps the server, so it is gone before the exit handlers registered
// earlier run. Resetting the id makes a second call harmless.
void StopXServer() {
    pid_t& process = XServerProcess();
    if (process > 0) {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        process = 0;
    }
}

} // namespace

// The folder is made on the first call and later calls return the same one, whatever `program`
// they pass. With TMPDIR unset and the program "bench_x" the pattern is /tmp/bench_x-XXXXXX, whose
// last six characters `mkdtemp` replaces in place. TMPDIR is read at that first call, so call this
// before `Isolate` or `UseProgramHome`, which point TMPDIR inside a folder of their own.
const fs::path& PrivateFolder(const char* program) {
    fs::path& folder = Private();
    if (folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            (fs::path(base != nullptr && *base != 0 ? base : "/tmp") / (std::string(program) + "-XXXXXX"))
                .string();
        if (mkdtemp(pattern.data()) == nullptr) {
            Abandon(program, "no private folder can be made in the temporary folder");
        }
        folder = pattern;
        std::atexit(RemovePrivate);
    }
    return folder;
}

// Children started later inherit the environment variables but not the drive table, which belongs
// to this process; an own side therefore calls this again with the folder it was given. The table
// is passed by address, so `drives` belongs in a scope that lasts as long as the work that
// follows.
void Isolate(const fs::path& folder, std::vector<Velmora::Os::DriveEntry>& drives) {
    fs::create_directories(folder / "registry");
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "work");
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    drives = {Velmora::Os::DriveEntry{u'C', Velmora::Os::Utf8ToUtf16(folder.string()),
                                      Velmora::Os::DriveEntry::Kind::Fixed}};
    Velmora::Os::SetTestDriveTable(&drives);
    Velmora::LRegistry(Velmora::LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
        .Save(Velmora::LString(u"WorkAndCaptureFolder"),
              Velmora::LString(Velmora::Os::Utf8ToUtf16((folder / "work").string()).c_str()));
}

std::string DvClip(const fs::path& folder, const char* program) {
    return DvClip(folder, program, kClipFrames);
}

std::string DvClip(const fs::path& folder, const char* program, int frames) {
    // The product is taken in 64 bits because an `int` would overflow above about 2.1 million
    // frames. The division drops the fraction: 1800 frames give 1801800 / 30000 = 60.06, so 60.
    // Frame counts within the same second share a file name, so use one count per length in a
    // folder.
    const int seconds = static_cast<int>(static_cast<int64_t>(frames) * 1001 / 30000);
    const std::string name = "dv_ntsc_" + std::to_string(seconds) + "s.avi";
    const std::string clip = (folder / name).string();
    if (!fs::exists(clip)) {
        std::printf("%s: writing the %d-second DV clip\n", program, seconds);
        std::fflush(stdout);
        MediaFixtures::WriteFixture(MediaFixtures::DvNtscClipRecipe(name, frames), clip + ".partial");
        // The rename comes after the whole clip is written, so a file under the final name is a
        // complete one and the `exists` test above can trust it.
        fs::rename(clip + ".partial", clip);
    }
    return clip;
}

// `std::exit` runs the exit handlers, which remove the private folder and stop the X server, but
// it does not unwind the stack: destructors of the callers' local objects do not run.
void Abandon(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(1);
}

// Copies the pack's machine.reg line by line, dropping its own ThemeFolder values and writing a
// new one straight after each section header that ends in "DvdTheme]". `canonical` makes the path
// absolute, so it holds in a child with another working directory; it throws when the themes
// folder does not exist.
void WriteThemePackSettings(const fs::path& folder, const fs::path& themesFolder, const char* program) {
    const fs::path themes = fs::canonical(themesFolder);
    fs::create_directories(folder / "registry");
    fs::create_directories(folder / "engine-styles");
    std::ifstream pack(themes / "machine.reg", std::ios::binary);
    std::istringstream hive(std::string(std::istreambuf_iterator<char>(pack), {}));
    std::ofstream machine(folder / "registry" / "machine.reg", std::ios::binary);
    for (std::string line; std::getline(hive, line);) {
        if (line.rfind("\"ThemeFolder\"=", 0) == 0) {
            continue;
        }
        machine << line << '\n';
        if (!line.empty() && line.front() == '[' && std::string_view(line).ends_with("DvdTheme]")) {
            machine << "\"ThemeFolder\"=\"" << themes.string() << "\"\n";
        }
    }
    machine << "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\""
            << (folder / "engine-styles").string() << "\"\n\n";
    // A stream's failure state stays set, so this one test also catches a file that could not be
    // opened.
    if (!machine) {
        Abandon(program, "the settings cannot be written");
    }
}

// Changes this process's environment, which `Spawn` passes on, so programs started afterwards find
// their settings, home and temporary files under `folder` and not in the user's own places.
void UseProgramHome(const fs::path& folder, const fs::path& themes, const char* program) {
    WriteThemePackSettings(folder, themes, program);
    for (const char* sub : {"tmp", "runtime", "home"}) {
        fs::create_directories(folder / sub);
    }
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
}

namespace {

// Where a started program's standard streams go: its input from `input`, its output to `output` (made
// anew), and its output (unless `output` takes it) and error to the end of `log`; each unused when empty.
struct Streams {
    std::string log;
    std::string input;
    std::string output;
};

// Starts `file` (looked up on PATH when `search`) with `arguments` and `actions`; the spawn's result.
int Spawn(pid_t& child, const char* file, const std::vector<std::string>& arguments,
          const posix_spawn_file_actions_t& actions, bool search) {
    // The pointers borrow the text of `arguments`, which must stay unchanged until the spawn
    // returns. The closing null pointer marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return search ? posix_spawnp(&child, file, &actions, nullptr, argv.data(), environ)
                  : posix_spawn(&child, file, &actions, nullptr, argv.data(), environ);
}

// Wall time runs from before the spawn until the child is reaped, so it includes program start-up.
// A failed spawn, a death by signal or a non-zero exit status does not return to the caller.
Times Run(const char* file, const std::vector<std::string>& arguments, const char* program, bool search,
          const Streams& streams = {}) {
    const std::string& log = streams.log;
    // The child may write to the same standard output, so our earlier lines are flushed first to
    // keep the order.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added, so descriptor 2 must be open
    // before it is duplicated onto 1. With a log alone both streams go to it; with an output file
    // too, only errors reach the log; with neither, the child shares our streams. Appending lets
    // several runs share one log.
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (streams.output.empty()) {
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        }
    }
    if (!streams.input.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, streams.input.c_str(), O_RDONLY, 0);
    }
    if (!streams.output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, streams.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const int spawned = Spawn(child, file, arguments, actions, search);
    posix_spawn_file_actions_destroy(&actions);
    // wait4 reports the child's usage with that of the children it waited for.
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        if (!log.empty()) {
            // What it said last, before its folder goes.
            std::ifstream said(log, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(said)), {});
            // Prints at most the last 4000 bytes: a log of 10000 bytes is shown from byte 6000.
            std::fprintf(stderr, "%s\n", text.substr(text.size() > 4000 ? text.size() - 4000 : 0).c_str());
        }
        Abandon(program,
                arguments[0] + " failed" + (search && log.empty() ? " (run scripts/install-deps.sh)" : ""));
    }
    Times times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    // User and system time are added over all the child's threads, so this can exceed the wall
    // time.
    times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Linux gives this in KiB, as the peak of the largest single process and not the sum over the
    // child and its children.
    times.peakKiB = usage.ru_maxrss;
    return times;
}

} // namespace

// Read this before the first `PinTo`, which narrows the very mask that is read here; later
// pinnings to other counts then still choose from the full set.
cpu_set_t AllowedProcessors(const char* program) {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
        Abandon(program, "cannot read the processors the benchmark may use");
    }
    return all;
}

// Takes the lowest-numbered allowed processors: with 2, 3 and 6 allowed and a count of 2, it pins
// to 2 and 3. When fewer are allowed than asked for, it takes those there are. Programs started
// afterwards inherit the pinning.
void PinTo(const cpu_set_t& all, int count, const char* program) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &set);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        Abandon(program, "cannot pin the benchmark to " + std::to_string(count) + " processors");
    }
}

Times RunProgram(const std::vector<std::string>& arguments, const char* program, const std::string& log) {
    return Run(arguments.at(0).c_str(), arguments, program, true, Streams{log, "", ""});
}

Times RunFilter(const std::vector<std::string>& arguments, const std::string& input, const std::string& output,
                const char* program, const std::string& log) {
    return Run(arguments.at(0).c_str(), arguments, program, true, Streams{log, input, output});
}

double TimeProgram(const std::vector<std::string>& arguments, const char* program) {
    return RunProgram(arguments, program).wall;
}

// The same clip is opened twice, so both sides of the fade are decoded. ffmpeg applies `-threads`
// to the input that follows it, hence one before each `-i`. The null output discards the frames,
// which keeps disk writing out of the time.
std::vector<std::string> XfadeOfClip(const std::string& clip, int frames, const std::string& offset,
                                     const std::string& duration) {
    return {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-filter_threads", "1", "-i", clip, "-threads", "1",
            "-i", clip, "-filter_complex",
            "[0:v][1:v]xfade=transition=fade:duration=" + duration + ":offset=" + offset +
                ",scale=720:480,format=bgr24",
            "-frames:v", std::to_string(frames), "-f", "null", "-"};
}

void StartXServer(const char* program) {
    if (XServerProcess() > 0) {
        return;
    }
    int numbers[2];
    if (pipe(numbers) != 0) {
        Abandon(program, "no pipe for the X server's display number");
    }
    // -displayfd: the server picks a free display and writes its number. -noreset: it does not start
    // over when its last client leaves (a program opens and closes the display more than once).
    const std::string descriptor = std::to_string(numbers[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server inherits the pipe's write end under the same descriptor number, which is why that
    // number can go on its command line; it has no use for the read end.
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    const int spawned = Spawn(server, "Xvfb",
                              {"Xvfb", "-displayfd", descriptor, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                               "-noreset"},
                              actions, true);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must be closed before reading. Otherwise a server that died
    // without writing would leave the read below waiting forever instead of ending with an empty
    // number.
    close(numbers[1]);
    if (spawned != 0) {
        close(numbers[0]);
        Abandon(program, "Xvfb cannot be started (run scripts/install-deps.sh)");
    }
    // The id and the exit handler are in place before the wait for the number, so that abandoning
    // below still stops the server.
    XServerProcess() = server;
    std::atexit(StopXServer);
    // A loaded machine can take many seconds to start the server; the number ends with a new line.
    std::string number;
    char c = 0;
    // For "99" and a new line the loop collects "99", and DISPLAY becomes ":99".
    while (read(numbers[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(numbers[0]);
    if (number.empty()) {
        Abandon(program, "Xvfb gave no display");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("VELMORA_UI_BACKEND", "sdl", 1);
}

Times RunOwnSide(const std::vector<std::string>& arguments, const char* program) {
    std::vector<std::string> all = {program, kOwnSide};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // /proc/self/exe names the running executable itself, so neither PATH nor the working
    // directory matters; `program` merely fills the child's `argv[0]`.
    return Run("/proc/self/exe", all, program, false);
}

// Each repetition is a fresh process, so no state in memory carries over from one measurement to
// the next. The report lies in this process's folder, which outlives the child.
std::vector<double> OwnSideFigures(int repetitions, const char* program) {
    const fs::path& folder = PrivateFolder(program);
    std::vector<double> figures;
    for (int i = 0; i < repetitions; ++i) {
        const fs::path report = folder / ("figure-" + std::to_string(i) + ".txt");
        RunOwnSide({report.string()}, program);
        double figure = 0;
        FILE* file = std::fopen(report.c_str(), "r");
        const bool read = file != nullptr && std::fscanf(file, "%lf", &figure) == 1;
        if (file != nullptr) {
            std::fclose(file);
        }
        if (!read) {
            Abandon(program, "run " + std::to_string(i + 1) + " wrote no figure");
        }
        figures.push_back(figure);
    }
    return figures;
}

bool WriteFigure(const std::string& report, double figure) {
    FILE* file = std::fopen(report.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    // 17 significant digits bring a double back exactly when the parent reads it.
    const bool written = std::fprintf(file, "%.17g\n", figure) > 0;
    // Closing comes first in the condition so that it happens even after a failed print; it also
    // reports errors in writing the buffered text.
    return std::fclose(file) == 0 && written;
}

// Parent and child both enter here. The child measures once, writes its figure and returns 0, or 2
// on a wrong argument count or a failed write. The parent returns 0 when the median meets the goal
// and 1 when it does not. Without an argument it makes 3 runs; text that is not a number counts as
// 0 and is raised to 1.
int MeasureInOwnRuns(int argc, char** argv, const char* program, const std::string& what, double goal,
                     const std::function<double()>& measure) {
    bool ownSide = false;
    const std::vector<std::string> arguments = OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return arguments.size() == 1 && WriteFigure(arguments[0], measure()) ? 0 : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<double> figures = OwnSideFigures(repetitions, program);
    for (size_t i = 0; i < figures.size(); ++i) {
        std::printf("run %zu: %s %.3f\n", i + 1, what.c_str(), figures[i]);
    }
    return AtMost(what + " (median of " + std::to_string(repetitions) + " runs)", Median(figures), goal) ? 0 : 1;
}

// Skips the program's name and the marker, so a child started with one report path gets just that
// path. For an ordinary start the list is empty and the user's arguments are still to be read from
// `argv`.
std::vector<std::string> OwnSideArguments(int argc, char** argv, bool& ownSide) {
    ownSide = argc > 1 && std::strcmp(argv[1], kOwnSide) == 0;
    return ownSide ? std::vector<std::string>(argv + 2, argv + argc) : std::vector<std::string>();
}

// The unrounded figure decides: 0.0504 against 0.05 prints as 0.050 and still misses, while an
// equal figure meets the goal.
bool AtMost(const std::string& what, double figure, double goal) {
    const bool met = figure <= goal;
    std::printf("%s %.3f (goal: at most %.3g): %s\n", what.c_str(), figure, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

// Sorts its own copy, so the caller's run order is kept. The values 4, 1, 3, 2 give (2 + 3) / 2 =
// 2.5. The list must not be empty, which callers ensure by making at least one run.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A file that cannot be opened, or that does not hold exactly one stream, gives the default
// record, which then fails the caller's format checks. The length comes from reading every packet
// and not from a duration in the header.
ProbedSound ProbeSound(const std::string& path) {
    ProbedSound probed;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return probed;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVCodecParameters* a = format->streams[0]->codecpar;
        int64_t packets = 0;
        int64_t bytes = 0;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(format, packet) >= 0) {
            ++packets;
            bytes += packet->size;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        probed.format = format->iformat->name;
        probed.codec = avcodec_get_name(a->codec_id);
        probed.sampleRate = a->sample_rate;
        probed.channels = a->ch_layout.nb_channels;
        probed.bitRate = a->bit_rate;
        // An AC-3 packet holds 1536 samples, or 0.032 s at 48 kHz, so 1875 packets make 60 s.
        // Other sound is taken as 48 kHz 16-bit stereo, 48000 * 2 * 2 = 192000 bytes a second, so
        // the length means something only together with the rate, channel and codec checks.
        probed.seconds = a->codec_id == AV_CODEC_ID_AC3 ? packets * 1536.0 / 48000 : bytes / 192000.0;
    }
    avformat_close_input(&format);
    return probed;
}

} // namespace Bench
