// bench_disc_memory: how much memory the road to a disc takes. A first disc tour (examples/disc_tour
// in a new home folder: the build tree's chronicle theme, one title with the theme's menus, the image
// folder and the disc image) of the 60-second NTSC DV clip, against the plain pipeline making a disc
// of the same clip (the FFmpeg program, a one-button still menu by spumux, dvdauthor, genisoimage:
// bench/DiscRoad), each side's peak resident size (the largest of its programs and their children,
// read with wait4); on 8 processors (all it may use when it has fewer) and pinned to two. Then the
// program itself on its top page (`reelcraft_walkthrough --startup`: Reelcraft started as its entry
// starts it, in a real window on SDL2 in a private X server, closed once the top page is drawn): its
// peak resident size. Medians of the runs; goals: the tour at most 250 MiB on 8 processors and at most
// 200 MiB on two, the program on its top page at most 120 MiB; the pipeline's figures printed beside,
// without a goal. The exit status says whether every goal was met.
//
// Usage: bench_disc_memory [repetitions]
#include "BenchSupport.h"
#include "DiscRoad.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef VELMORA_DISC_TOUR
#error "VELMORA_DISC_TOUR names the disc_tour program"
#endif
#ifndef VELMORA_WALKTHROUGH
#error "VELMORA_WALKTHROUGH names the reelcraft_walkthrough program"
#endif
#ifndef VELMORA_THEMES
#error "VELMORA_THEMES names the build tree's theme folder"
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_disc_memory";

double MiB(long kib) {
    return static_cast<double>(kib) / 1024;
}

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
        std::vector<double> tours;
        std::vector<double> pipelines;
        for (int i = 0; i < repetitions; ++i) {
            const fs::path home = folder / ("home-" + std::to_string(++round));
            const Bench::Times tour =
                Bench::DiscTour(VELMORA_DISC_TOUR, VELMORA_THEMES, folder, clip, home, folder / "tour", kProgram);
            const Bench::Times pipeline =
                Bench::DiscPipeline(folder, clip, folder / "pipeline", Bench::Encode::AsTheTour, kProgram);
            tours.push_back(MiB(tour.peakKiB));
            pipelines.push_back(MiB(pipeline.peakKiB));
            std::printf("%d processors, run %d: first tour peak %.0f MiB, plain pipeline peak %.0f MiB\n", count,
                        i + 1, tours.back(), pipelines.back());
            std::fflush(stdout);
        }
        std::printf("%d processors, medians of %d runs: first tour %.0f MiB, plain pipeline %.0f MiB (%.2f times)\n",
                    count, repetitions, Bench::Median(tours), Bench::Median(pipelines),
                    Bench::Median(tours) / Bench::Median(pipelines));
        met = Bench::AtMost("first tour peak MiB on " + std::to_string(count) + " processors", Bench::Median(tours),
                            count <= 2 ? 200.0 : 250.0) &&
              met;
    }
    Bench::PinTo(all, processors, kProgram);

    Bench::StartXServer(kProgram);
    std::vector<double> program;
    for (int i = 0; i < repetitions; ++i) {
        const fs::path home = folder / ("program-" + std::to_string(i));
        Bench::UseProgramHome(home, VELMORA_THEMES, kProgram);
        program.push_back(
            MiB(Bench::RunProgram({VELMORA_WALKTHROUGH, "--startup"}, kProgram, (home / "run.log").string()).peakKiB));
        std::printf("the program on its top page, run %d: peak %.0f MiB\n", i + 1, program.back());
        std::fflush(stdout);
    }
    met = Bench::AtMost("the program on its top page, peak MiB", Bench::Median(program), 120.0) && met;
    return met ? 0 : 1;
}
