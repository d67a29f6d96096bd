// The export macro of reelcraftui.
#pragma once

#define REELCRAFTUI_API __attribute__((visibility("default")))
