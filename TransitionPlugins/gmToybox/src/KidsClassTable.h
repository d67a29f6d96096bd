// The kids plug-in's record and its class table.
#pragma once

#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Kids {

// Category 2 (menu theme), name "Kids", the plug-in's GUID, no display name of its own, and the rows
// of the pages built so far in table order: the opening, the top and the chapter pages, each as an NTSC row and its PAL twin, and the
// transitions from the top menu into a chapter or a free menu and from a chapter menu to the top or a
// free menu, the chapter paging and the play-chapter page, one row for both systems.
const TransitionPluginDefinition& KidsDefinition();

} // namespace Velmora::Kids
