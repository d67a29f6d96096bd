// The volume id of a disc image: its title in ISO 9660 d-characters.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/UtilityExport.h"

namespace Velmora {

// The volume id of a disc of `title`: ISO 9660 d-characters ("A" to "Z", "0" to "9", "_"), at most
// 32 - letters upper-cased (those of Latin-1 without their accents), each run of other characters
// one "_", none at either end; `fallback` taken so when the title leaves nothing.
UTILITY_API LString DiscVolumeId(const LString& title, const LString& fallback);

} // namespace Velmora
