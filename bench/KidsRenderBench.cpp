// bench_kids_render: the kids theme's top page, all 900 frames at 720 x 480 on one thread, over a movie
// background (a 60-second DV clip wrapped around the lit, tinted movie ball every frame) with the
// title's letter balls and the finished line from the plug-in's embedded pictures, against FFmpeg's
// xfade transition of 900 frames at 720 x 480 (PageRenderBench.h, the reference of
// bench_chronicle_render); its goal is a ratio of 1.5.
//
// Usage: bench_kids_render [repetitions]
#include "PageRenderBench.h"

#include "KidsPages.h"

int main(int argc, char** argv) {
    return Bench::ComparePageWithXfade<Velmora::Kids::KidsTop>(argc, argv, "bench_kids_render", "kids top page", 1.5);
}
