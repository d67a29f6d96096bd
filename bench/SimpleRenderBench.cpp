// bench_simple_render: the simple theme's top page, all 900 frames at 720 x 480 on one thread, over a
// movie background (a 60-second DV clip) with the theme's own embedded pictures, against FFmpeg's
// xfade transition of 900 frames at 720 x 480 (PageRenderBench.h, the reference of
// bench_chronicle_render); its goal is a ratio of 1.0.
//
// Usage: bench_simple_render [repetitions]
#include "PageRenderBench.h"

#include "Simple2ClassTable.h"
#include "Simple2Pages.h"

namespace {

// Registered as the plug-in registers itself.
const Velmora::TransitionPluginRegistration g_registration(Velmora::Simple::Simple2Definition());

} // namespace

int main(int argc, char** argv) {
    return Bench::ComparePageWithXfade<Velmora::Simple::Simple2Top>(argc, argv, "bench_simple_render",
                                                                       "simple top page", 1.0);
}
