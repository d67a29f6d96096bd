// Test set-up: the pinned font configuration and fixed text rendering.
#include "PinnedFonts.h"

#include "UiRuntime/Text.h"

#include <cstdlib>

namespace UiTest {

void PinFonts(const char* configuration) {
    setenv("FONTCONFIG_FILE", configuration, 1);
    Velmora::TextRendering rendering;
    rendering.antialias = true;
    rendering.hinting = false;
    rendering.hintMetrics = false;
    Velmora::SetTextRendering(rendering);
}

} // namespace UiTest
