// ILTransitionData: one catalogue entry, a plug-in library by its display name and GUID.
#pragma once

#include "EffectKeeper/EffectKeeperExport.h"
#include "Utility/LGuid.h"

namespace Velmora {

class ITransition;
class LString;

// Owned by its container. Scene-change entries are also ILTransitionDataSceneChange (dynamic_cast).
class EFFECTKEEPER_API ILTransitionData {
public:
    virtual ~ILTransitionData();
    // The plug-in's GUID; lives with the entry.
    virtual const GUID* GetGuid() const = 0;
    // The plug-in's display name as the plug-in gave it (empty for a menu theme).
    virtual const LString& GetName() const = 0;
    // A new effect of `kind` from this plug-in, made as ILEffectKeeper::CreateTransition makes one;
    // owned by the caller, null when the plug-in refuses.
    virtual ITransition* CreateTransition(const GUID* kind) = 0;
};

} // namespace Velmora
