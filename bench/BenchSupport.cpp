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

extern char** environ;

namespace Bench {

namespace fs = std::filesystem;

namespace {

fs::path& Private() {
    static fs::path folder;
    return folder;
}

void RemovePrivate() {
    std::error_code ignored;
    if (!Private().empty()) {
        fs::remove_all(Private(), ignored);
    }
}

} // namespace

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
    const int seconds = static_cast<int>(static_cast<int64_t>(frames) * 1001 / 30000);
    const std::string name = "dv_ntsc_" + std::to_string(seconds) + "s.avi";
    const std::string clip = (folder / name).string();
    if (!fs::exists(clip)) {
        std::printf("%s: writing the %d-second DV clip\n", program, seconds);
        std::fflush(stdout);
        MediaFixtures::WriteFixture(MediaFixtures::DvNtscClipRecipe(name, frames), clip + ".partial");
        fs::rename(clip + ".partial", clip);
    }
    return clip;
}

void Abandon(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(1);
}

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
    if (!machine) {
        Abandon(program, "the settings cannot be written");
    }
}

namespace {

Times Run(const char* file, const std::vector<std::string>& arguments, const char* program, bool search,
          const std::string& log = "") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int spawned = search ? posix_spawnp(&child, file, &actions, nullptr, argv.data(), environ)
                               : posix_spawn(&child, file, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // wait4 reports the child's usage with that of the children it waited for.
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        if (!log.empty()) {
            // What it said last, before its folder goes.
            std::ifstream said(log, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(said)), {});
            std::fprintf(stderr, "%s\n", text.substr(text.size() > 4000 ? text.size() - 4000 : 0).c_str());
        }
        Abandon(program,
                arguments[0] + " failed" + (search && log.empty() ? " (run scripts/install-deps.sh)" : ""));
    }
    Times times;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    times.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    times.peakKiB = usage.ru_maxrss;
    return times;
}

} // namespace

cpu_set_t AllowedProcessors(const char* program) {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0) {
        Abandon(program, "cannot read the processors the benchmark may use");
    }
    return all;
}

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
    return Run(arguments.at(0).c_str(), arguments, program, true, log);
}

double TimeProgram(const std::vector<std::string>& arguments, const char* program) {
    return RunProgram(arguments, program).wall;
}

Times RunOwnSide(const std::vector<std::string>& arguments, const char* program) {
    std::vector<std::string> all = {program, kOwnSide};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Run("/proc/self/exe", all, program, false);
}

std::vector<std::string> OwnSideArguments(int argc, char** argv, bool& ownSide) {
    ownSide = argc > 1 && std::strcmp(argv[1], kOwnSide) == 0;
    return ownSide ? std::vector<std::string>(argv + 2, argv + argc) : std::vector<std::string>();
}

bool AtMost(const std::string& what, double figure, double goal) {
    const bool met = figure <= goal;
    std::printf("%s %.3f (goal: at most %.3g): %s\n", what.c_str(), figure, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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
        probed.seconds = a->codec_id == AV_CODEC_ID_AC3 ? packets * 1536.0 / 48000 : bytes / 192000.0;
    }
    avformat_close_input(&format);
    return probed;
}

} // namespace Bench
