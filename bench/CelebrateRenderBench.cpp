// bench_celebrate_render: the celebrate theme's top page, all 900 frames at 720 x 480 on one thread, over
// a movie background (a 60-second DV clip played at half speed, blended and blurred) with its diamond
// sequence and the theme's pictures from its resource module, against FFmpeg's xfade transition of
// 900 frames at 720 x 480 (PageRenderBench.h, the reference of bench_chronicle_render); its goal is a
// ratio of 1.5.
//
// Usage: bench_celebrate_render [repetitions]
#include "PageRenderBench.h"

#include "CelebrateClassTable.h"
#include "CelebratePages.h"

namespace {

// Registered as the plug-in registers itself, so that its resource module gmFestiveRes is loaded.
const Velmora::TransitionPluginRegistration g_registration(Velmora::Celebrate::CelebrateDefinition());

} // namespace

int main(int argc, char** argv) {
    return Bench::ComparePageWithXfade<Velmora::Celebrate::CelebrateTop>(argc, argv, "bench_celebrate_render",
                                                                                 "celebrate top page", 1.5);
}
