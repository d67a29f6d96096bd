// The kids plug-in's record and its class table.
#pragma once

#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Kids {

// Category 2 (menu theme), name "Kids", the plug-in's GUID, no display name of its own, and the
// nineteen rows in table order: the opening, the top, the chapter and the free pages, each as an NTSC
// row and its PAL twin, and every transition between them, the paging and the play-chapter page, one
// row for both systems.
const TransitionPluginDefinition& KidsDefinition();

} // namespace Velmora::Kids
