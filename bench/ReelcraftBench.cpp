// bench_reelcraft: the program as a person runs it, timed as whole runs.
//
// Start-up: Reelcraft from the process's start to its top page's first drawn screen
// (`reelcraft_walkthrough --startup`, which starts the program as its entry does, prints the seconds
// since the process started once the top page is drawn and ends it), the median of 5 runs, against
// the same example drawing one empty runtime window and ending (`--empty-window`, the seconds to that
// window drawn), also the median of 5. Goals: at most 5 times
// the empty window, and under one second.
//
// Burn: the walk from the 60-second NTSC DV clip to a disc (`reelcraft_walkthrough MOVIE OUT`), timed
// from the burn button's press to the finished image (the walk's "burn seconds S"), against the disc
// tour making the same disc (`disc_tour MOVIE OUT --divide-at 30 --top-menu-title "Lake Holiday"`, its
// whole run). Goal: at most 1.10 of the tour.
//
// Both run headless in settings of their own (the build tree's theme pack, an empty engine style
// set), each a new home. The last two lines are "start-up ratio R" and "burn ratio R"; the exit
// status says whether every goal was met.
//
// Usage: bench_reelcraft
#include "BenchSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef VELMORA_WALKTHROUGH
#error "VELMORA_WALKTHROUGH names the reelcraft_walkthrough program"
#endif
#ifndef VELMORA_DISC_TOUR
#error "VELMORA_DISC_TOUR names the disc_tour program"
#endif
#ifndef VELMORA_THEMES
#error "VELMORA_THEMES names the build tree's theme folder"
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_reelcraft";
constexpr int kStartRuns = 5;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new home below `folder` with its own settings: the build tree's theme pack as the installed
// themes, the engine's own style set empty; the process's environment points at it.
void UseHome(const fs::path& folder) {
    Bench::WriteThemePackSettings(folder, VELMORA_THEMES, kProgram);
    for (const char* sub : {"tmp", "runtime", "home"}) {
        fs::create_directories(folder / sub);
    }
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    setenv("HOME", (folder / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
}

// The median of `runs` runs of the walk example with `mode`, each in a new home: the seconds from the
// process's start to its first drawn screen, as the run prints them ("... drawn after S s").
double MedianStart(const fs::path& root, const char* mode) {
    std::vector<double> times;
    for (int i = 0; i < kStartRuns; ++i) {
        const fs::path home = root / (std::string(mode + 2) + "-" + std::to_string(i));
        UseHome(home);
        const fs::path log = home / "run.log";
        Bench::RunProgram({VELMORA_WALKTHROUGH, mode}, kProgram, log.string());
        const std::string text = ReadAll(log);
        const size_t at = text.rfind("drawn after ");
        if (at == std::string::npos) {
            Abandon(std::string(mode) + " printed no drawing time (" + log.string() + ")");
        }
        times.push_back(std::strtod(text.c_str() + at + 12, nullptr));
    }
    return Bench::Median(times);
}

// The seconds after "burn seconds " in the walk's log.
double BurnSeconds(const fs::path& log) {
    const std::string text = ReadAll(log);
    const size_t at = text.rfind("burn seconds ");
    if (at == std::string::npos) {
        Abandon("the walk printed no burn time (" + log.string() + ")");
    }
    return std::strtod(text.c_str() + at + 13, nullptr);
}

} // namespace

int main() {
    setenv("VELMORA_UI_BACKEND", "headless", 1);
    const fs::path root = Bench::PrivateFolder(kProgram);
    const std::string clip = Bench::DvClip(root, kProgram);

    const double empty = MedianStart(root, "--empty-window");
    const double start = MedianStart(root, "--startup");
    std::printf("empty runtime window: %.3f s (median of %d)\n", empty, kStartRuns);
    std::printf("start-up to the top page: %.3f s (median of %d)\n", start, kStartRuns);

    UseHome(root / "walk");
    const fs::path walkLog = root / "walk.log";
    Bench::RunProgram({VELMORA_WALKTHROUGH, clip, (root / "walk-out").string()}, kProgram, walkLog.string());
    const double burn = BurnSeconds(walkLog);
    UseHome(root / "tour");
    const double tour = Bench::TimeProgram({VELMORA_DISC_TOUR, clip, (root / "tour-out").string(),
                                            "--divide-at", "30", "--top-menu-title", "Lake Holiday"},
                                           kProgram);
    std::printf("burn, from the press to the finished image: %.2f s\n", burn);
    std::printf("disc tour of the same disc: %.2f s\n", tour);

    bool met = Bench::AtMost("start-up seconds", start, 1.0);
    met = Bench::AtMost("start-up against the empty window", start / empty, 5.0) && met;
    met = Bench::AtMost("burn against the disc tour", burn / tour, 1.10) && met;
    std::printf("start-up ratio %.2f\n", start / empty);
    std::printf("burn ratio %.2f\n", burn / tour);
    return met ? 0 : 1;
}
