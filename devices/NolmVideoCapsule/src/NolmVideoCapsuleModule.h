// The module's count of its live objects and locks, and the manager's bags and lists the plug-in fills.
#pragma once

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"

namespace Velmora::NolmVideoCapsule {

// The module's registry scripts applied (the AppID, each class in table order, the type library) or
// removed; the first failure is returned.
HRESULT RegisterModule();
HRESULT UnregisterModule();

// Counts one lock up (true) or down (false).
void LockModule(bool lock);

// A new, empty property bag or media list made by the platform manager; E_UNEXPECTED without one.
HRESULT MakeBag(INolmCsManager* manager, NolmRef<INolmMedia>& bag);
HRESULT MakeList(INolmCsManager* manager, NolmRef<INolmMediaList>& list);

} // namespace Velmora::NolmVideoCapsule
