// The PC maker's picture-quality library as the capsule plug-in finds it beside itself: its one
// export applies the machine's picture settings. Here it only notes the call, in the file that
// VELMORA_CAPSULE_LIBRARY_LOG names (when set).
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void PicTuneSet() {
    if (const char* log = std::getenv("VELMORA_CAPSULE_LIBRARY_LOG")) {
        if (FILE* out = std::fopen(log, "a")) {
            std::fputs("PicTuneSet\n", out);
            std::fclose(out);
        }
    }
}
