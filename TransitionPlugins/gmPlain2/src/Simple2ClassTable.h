// The simple plug-in's record and its class table.
#pragma once

#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Simple {

// Category 2 (menu theme), name "Simple2", the plug-in's GUID, no display name of its own, and the
// nineteen rows of its pages in table order: the opening, top, chapter and free pages as an NTSC row
// and its PAL twin, every other kind one row for both systems.
const TransitionPluginDefinition& Simple2Definition();

} // namespace Velmora::Simple
