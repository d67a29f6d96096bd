// The chronicle plug-in's record and its class table of nineteen rows.
#pragma once

#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Chronicle {

// Category 2 (menu theme), name "Chronicle", the plug-in's GUID, no display name of its own, and the
// rows: an NTSC class and its PAL twin for the opening, top, chapter and free pages, one class for
// both systems for every other kind.
const TransitionPluginDefinition& ChronicleDefinition();

} // namespace Velmora::Chronicle
