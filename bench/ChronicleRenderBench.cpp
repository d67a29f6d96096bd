// bench_chronicle_render: the chronicle theme's top page, all 900 frames at 720 x 480 on one thread,
// over a movie background (a 60-second DV clip played at half speed, blended, blurred and tinted),
// against FFmpeg's xfade transition of 900 frames at 720 x 480 (PageRenderBench.h); its goal is a
// ratio of 1.0.
//
// Usage: bench_chronicle_render [repetitions]
#include "PageRenderBench.h"

#include "ChroniclePages.h"

int main(int argc, char** argv) {
    return Bench::ComparePageWithXfade<Velmora::Chronicle::ChronicleTop>(argc, argv, "bench_chronicle_render",
                                                                                 "chronicle top page", 1.0);
}
