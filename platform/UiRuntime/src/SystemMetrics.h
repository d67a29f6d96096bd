// The metrics and monitors as the window system reads them.
#pragma once

#include "UiRuntime/Metrics.h"

namespace Velmora::Ui {

// The primary monitor's work area (the screen's, until something sets it).
RECT PrimaryWorkArea();
// One monitor, the screen of that size, its work area the whole of it.
void ResetMonitors(int width, int height);
// The fonts of the non-client metrics, made once: the caption's (bold) and the menu's.
HFONT CaptionFont(bool small);
LOGFONTW MetricsFont(bool bold);

} // namespace Velmora::Ui
