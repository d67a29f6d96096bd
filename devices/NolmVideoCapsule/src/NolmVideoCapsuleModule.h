// The module's count of its live objects and locks, and the core's bags and lists the plug-in fills.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

namespace Velmora::NolmVideoCapsule {

// Counts one lock up (true) or down (false).
void LockModule(bool lock);

// A new, empty property bag or media list of the core library beside the plug-in.
HRESULT MakeBag(NolmRef<INolmMedia>& bag);
HRESULT MakeList(NolmRef<INolmMediaList>& list);

} // namespace Velmora::NolmVideoCapsule
