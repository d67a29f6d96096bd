// bench_reelcraft: the program as a person runs it, timed as whole runs.
//
// Start-up: Reelcraft from the process's start to its top page's first drawn screen
// (`reelcraft_walkthrough --startup`, which starts the program as its entry does, prints the seconds
// since the process started once the top page is drawn and closes it), the median of 5 runs, against
// the same example drawing one empty runtime window and ending (`--empty-window`, the seconds to that
// window drawn), also the median of 5. Closing: from the top page drawn (and the close asked) to the
// process's end, the run's whole time less its start-up, the median of the same 5 runs. Both in a
// real window on SDL2 in a private X server (Xvfb). Goals: start-up at most 0.35 s and at most 5 times
// the empty window, closing at most 0.2 s.
//
// Burn: the walk from the 60-second NTSC DV clip to a disc (`reelcraft_walkthrough MOVIE OUT`), timed
// from the burn button's press to the finished image (the walk's "burn seconds S"), against the disc
// tour making the same disc (`disc_tour MOVIE OUT --divide-at 30 --top-menu-title "Lake Holiday"`, its
// whole run). Goal: at most 1.10 of the tour.
//
// The walk and the tour run headless. Every run has settings of its own (the build tree's theme pack,
// an empty engine style set), each a new home. The last two lines are "start-up ratio R" and "burn
// ratio R"; the exit status says whether every goal was met.
//
// Usage: bench_reelcraft
#include "BenchSupport.h"

#include <algorithm>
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

void UseHome(const fs::path& folder) {
    Bench::UseProgramHome(folder, VELMORA_THEMES, kProgram);
}

struct StartTimes {
    double start = 0; // the process's start to its first drawn screen
    double close = 0; // that screen drawn to the process's end
};

// The medians of `runs` runs of the walk example with `mode`, each in a new home: the seconds from the
// process's start to its first drawn screen, as the run prints them ("... drawn after S s"), and the
// rest of its whole run.
StartTimes MedianStart(const fs::path& root, const char* mode) {
    std::vector<double> times;
    std::vector<double> closes;
    for (int i = 0; i < kStartRuns; ++i) {
        const fs::path home = root / (std::string(mode + 2) + "-" + std::to_string(i));
        UseHome(home);
        const fs::path log = home / "run.log";
        const double whole = Bench::RunProgram({VELMORA_WALKTHROUGH, mode}, kProgram, log.string()).wall;
        const std::string text = ReadAll(log);
        const size_t at = text.rfind("drawn after ");
        if (at == std::string::npos) {
            Abandon(std::string(mode) + " printed no drawing time (" + log.string() + ")");
        }
        times.push_back(std::strtod(text.c_str() + at + 12, nullptr));
        closes.push_back(std::max(0.0, whole - times.back()));
    }
    return StartTimes{Bench::Median(times), Bench::Median(closes)};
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
    const fs::path root = Bench::PrivateFolder(kProgram);
    const std::string clip = Bench::DvClip(root, kProgram);

    Bench::StartXServer(kProgram);
    const double empty = MedianStart(root, "--empty-window").start;
    const StartTimes top = MedianStart(root, "--startup");
    const double start = top.start;
    std::printf("empty runtime window: %.3f s (median of %d)\n", empty, kStartRuns);
    std::printf("start-up to the top page: %.3f s, closing %.3f s (medians of %d, in Xvfb)\n", start,
                top.close, kStartRuns);

    setenv("VELMORA_UI_BACKEND", "headless", 1);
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

    bool met = Bench::AtMost("start-up seconds", start, 0.35);
    met = Bench::AtMost("closing seconds", top.close, 0.2) && met;
    met = Bench::AtMost("start-up against the empty window", start / empty, 5.0) && met;
    met = Bench::AtMost("burn against the disc tour", burn / tour, 1.10) && met;
    std::printf("start-up ratio %.2f\n", start / empty);
    std::printf("burn ratio %.2f\n", burn / tour);
    return met ? 0 : 1;
}
