// The look shared by every date subtitle: the program's colour entries and the subtitle layout.
#pragma once

#include "AsBridge/LAsSubtitleUnit.h"
#include "os/Win32Records.h"

class LAsProgram;

namespace Velmora {

// Colour entries 0 (font), 1 (edge) of the subtitle settings and 2 (white) of `program`; failures
// are ignored.
void SetDateSubtitleColors(LAsProgram& program);
// Body (0, 15), outline (1, 0), back (2, 0), alignment 1, the settings' font, and `rect`.
LAsSubtitleUnit DateSubtitleUnit(const RECT& rect);

} // namespace Velmora
