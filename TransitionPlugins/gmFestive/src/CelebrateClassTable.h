// The celebrate plug-in's record and its class table.
#pragma once

#include "TransitionFramework/TransitionPlugin.h"

namespace Velmora::Celebrate {

// Category 2 (menu theme), name "Celebrate", the plug-in's GUID, no display name of its own, the rows
// (every NTSC class with only its NTSC flag, every PAL class with only its PAL flag) and the resource
// module gmFestiveRes, which holds the theme's pictures.
const TransitionPluginDefinition& CelebrateDefinition();

} // namespace Velmora::Celebrate
