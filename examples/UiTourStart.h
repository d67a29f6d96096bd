// How the UI tours start the runtime: headless when they write a snapshot, else on SDL2, which needs
// a display (scripts/ui-screenshot.sh gives one).
#pragma once

#include "UiRuntime/Window.h"

#include <cstdio>

// 0 when the runtime started; else the tour's exit code (2 without a display, 1 when it failed),
// the reason written to standard error under the tour's name.
inline int StartUiTour(const char* name, bool headless) {
    Velmora::UiRuntimeOptions options = Velmora::UiRuntimeOptionsFromEnvironment();
    if (headless) {
        options.backend = Velmora::UiBackend::Headless;
    } else if (options.backend != Velmora::UiBackend::Sdl) {
        std::fprintf(stderr, "%s: no display; use --snapshot FILE or scripts/ui-screenshot.sh\n", name);
        return 2;
    }
    if (!Velmora::StartUiRuntime(options)) {
        std::fprintf(stderr, "%s: the UI runtime did not start\n", name);
        return 1;
    }
    return 0;
}
