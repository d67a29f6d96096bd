// bench_disc_tour: the whole road to a disc. The disc tour (examples/disc_tour, as ./run.sh runs it:
// the build tree's chronicle theme, a movie of one title with the theme's menus, the image folder
// and the disc image) on a 60-second NTSC DV clip, against the FFmpeg program making a DVD stream of
// the same clip, a one-button still menu made as a Linux user's front end makes it (its picture and
// highlight drawn by the FFmpeg program, the picture encoded as a second of MPEG-2, the highlight
// multiplexed in by spumux), then dvdauthor making the title set with the menu and the title and the
// folder's table of contents, then genisoimage making the disc image (bench/DiscRoad): each side a run
// of whole programs, its wall time and the CPU time of its programs and their children, and its peak
// memory. The reference's stream is the tour's title:
// MPEG-2 at the tour's 8000 kb/s, groups of 15 pictures with two B pictures, interlaced and bottom
// field first as DV is, AC-3 sound at 192 kb/s (`-target ntsc-dvd` with those settings). The DVD
// target's own settings (groups of 18 of I and P pictures only, coded progressive) take about half
// the CPU for a stream of another kind; that reference is run and printed beside, without a goal.
// It runs on 8 processors (all it may use when it has fewer) and then pinned to two, as taskset pins
// a program; per setting three rounds of a first tour (a new home folder: nothing kept from earlier
// runs), a second tour in that same home (the menus come from what the first kept) and the references.
// The goals are those of a first tour: its wall time at most 3 times the reference's on 8 processors
// and at most 4 times on two, its CPU time at most 4 times on each; the second tour's figures are
// printed beside them. The exit status says whether every goal was met.
//
// Usage: bench_disc_tour [repetitions]
#include "BenchSupport.h"
#include "DiscRoad.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef VELMORA_DISC_TOUR
#error "VELMORA_DISC_TOUR names the disc_tour program"
#endif
#ifndef VELMORA_THEMES
#error "VELMORA_THEMES names the build tree's theme folder"
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_disc_tour";

// Whether the two files hold the same bytes (read a block at a time: the benchmark stays small, for
// the programs it starts begin with its memory).
bool SameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream left(a, std::ios::binary);
    std::ifstream right(b, std::ios::binary);
    if (!left || !right || fs::file_size(a) != fs::file_size(b)) {
        return false;
    }
    std::vector<char> one(1 << 16);
    std::vector<char> two(1 << 16);
    while (left && right) {
        left.read(one.data(), static_cast<std::streamsize>(one.size()));
        right.read(two.data(), static_cast<std::streamsize>(two.size()));
        if (left.gcount() != right.gcount() ||
            !std::equal(one.begin(), one.begin() + left.gcount(), two.begin())) {
            return false;
        }
    }
    return true;
}

Bench::Times Tour(const fs::path& folder, const std::string& clip, const fs::path& home, const fs::path& out) {
    return Bench::DiscTour(VELMORA_DISC_TOUR, VELMORA_THEMES, folder, clip, home, out, kProgram);
}

Bench::Times Reference(const fs::path& folder, const std::string& clip, const fs::path& out, Bench::Encode encode) {
    return Bench::DiscPipeline(folder, clip, out, encode, kProgram);
}

struct Medians {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> peak;
    void Add(const Bench::Times& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
        peak.push_back(static_cast<double>(t.peakKiB) / 1024);
    }
    std::string Text() const {
        char text[128];
        std::snprintf(text, sizeof text, "wall %.2f s, CPU %.2f s, peak %.0f MiB", Bench::Median(wall),
                      Bench::Median(cpu), Bench::Median(peak));
        return text;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    const std::string clip = Bench::DiscRoadClip(folder, kProgram);
    const cpu_set_t all = Bench::AllowedProcessors(kProgram);
    const int processors = CPU_COUNT(&all);
    bool met = true;
    int round = 0;
    for (const int count : {std::min(processors, 8), 2}) {
        Bench::PinTo(all, count, kProgram);
        Medians first;
        Medians second;
        Medians reference;
        Medians plain;
        std::vector<double> wallRatios;
        std::vector<double> cpuRatios;
        std::vector<double> secondWallRatios;
        std::vector<double> secondCpuRatios;
        std::vector<double> plainWallRatios;
        std::vector<double> plainCpuRatios;
        bool sameMenus = true;
        for (int i = 0; i < repetitions; ++i) {
            const fs::path home = folder / ("home-" + std::to_string(++round));
            const Bench::Times cold = Tour(folder, clip, home, folder / "first");
            const Bench::Times warm = Tour(folder, clip, home, folder / "second");
            const Bench::Times theirs = Reference(folder, clip, folder / "reference", Bench::Encode::AsTheTour);
            const Bench::Times targets =
                Reference(folder, clip, folder / "reference", Bench::Encode::TargetDefaults);
            sameMenus = sameMenus && SameBytes(folder / "first" / "DVDVolume" / "VIDEO_TS" / "VTS_01_0.VOB",
                                               folder / "second" / "DVDVolume" / "VIDEO_TS" / "VTS_01_0.VOB");
            first.Add(cold);
            second.Add(warm);
            reference.Add(theirs);
            plain.Add(targets);
            wallRatios.push_back(cold.wall / theirs.wall);
            cpuRatios.push_back(cold.cpu / theirs.cpu);
            secondWallRatios.push_back(warm.wall / theirs.wall);
            secondCpuRatios.push_back(warm.cpu / theirs.cpu);
            plainWallRatios.push_back(cold.wall / targets.wall);
            plainCpuRatios.push_back(cold.cpu / targets.cpu);
            std::printf(
                "%d processors, run %d: first tour wall %.2f s CPU %.2f s, second tour wall %.2f s CPU "
                "%.2f s, reference wall %.2f s CPU %.2f s, at the target's defaults wall %.2f s CPU %.2f s\n",
                count, i + 1, cold.wall, cold.cpu, warm.wall, warm.cpu, theirs.wall, theirs.cpu, targets.wall,
                targets.cpu);
            std::fflush(stdout);
        }
        std::printf(
            "%d processors, medians of %d runs:\n  first tour: %s\n  second tour: %s\n  reference: %s\n"
            "  reference at the DVD target's defaults: %s\n",
            count, repetitions, first.Text().c_str(), second.Text().c_str(), reference.Text().c_str(),
            plain.Text().c_str());
        std::printf("  second tour's menu VOB the same as the first's: %s\n", sameMenus ? "yes" : "NO");
        std::printf(
            "  second tour: wall ratio %.3f, CPU ratio %.3f (no goal: its menus come from the first)\n",
            Bench::Median(secondWallRatios), Bench::Median(secondCpuRatios));
        std::printf(
            "  first tour against the reference at the DVD target's defaults: wall ratio %.3f, CPU ratio "
            "%.3f (no goal: a stream of another kind)\n",
            Bench::Median(plainWallRatios), Bench::Median(plainCpuRatios));
        const std::string setting = "on " + std::to_string(count) + " processors";
        met = Bench::AtMost("first tour wall ratio " + setting, Bench::Median(wallRatios),
                            count <= 2 ? 4.0 : 3.0) &&
              met;
        met = Bench::AtMost("first tour CPU ratio " + setting, Bench::Median(cpuRatios), 4.0) && met;
        met = sameMenus && met;
    }
    return met ? 0 : 1;
}
