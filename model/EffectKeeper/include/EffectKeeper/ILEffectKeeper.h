// ILEffectKeeper: the effect plug-in loader, which finds the plug-in libraries, lists them by category
// and creates effect objects at the video system's frame rate; and its factory.
#pragma once

#include "EffectKeeper/EffectKeeperExport.h"
#include "Utility/LGuid.h"

namespace Velmora {

class ILDvdStructManager;
class ILTransitionContainer;
class ITransition;

// The plug-ins are looked for once, on the first CreateTransition or GetTransitionContainer: the "*.so"
// files whose names begin with "gm", "sh", "ti" or "sc" (any case) in the folder of the string
// "PluginFolderPath" of the settings key "Kovo Corporation\Reelcraft 2\2.4\Transition", else in the
// plug-in folder of the installation (lib/velmora/TransitionPlugins beside the program's bin folder).
// Only safe libraries are loaded: regular files directly in a folder that others cannot write, owned
// by the user or root, writable by neither group nor others. A plug-in added later is not seen.
//
// Ownership: the caller owns the manager, each container and each effect object it hands out, and
// releases every container and effect object before the manager, whose destruction unloads the code
// they live in. No operation throws for a missing or broken plug-in. Any thread may call; the scan is
// serialised, after it the lookups need no lock. An effect object is used by one thread at a time.
class EFFECTKEEPER_API ILEffectKeeper {
public:
    // Destroys the manager (and unloads the plug-ins).
    virtual void Release() = 0;
    // A new effect of `kind` from the first plug-in whose GUID equals `pluginId`, set to the video
    // system's frame rate (and, for a movie shake, given the structure manager); null when no plug-in
    // has the GUID or the plug-in refuses the kind or video system.
    virtual ITransition* CreateTransition(const GUID* pluginId, const GUID* kind) = 0;
    // A new catalogue of the plug-ins of `category` (a TransitionCategory value) in the order found;
    // empty when there are none.
    virtual ILTransitionContainer* GetTransitionContainer(int category) = 0;

protected:
    virtual ~ILEffectKeeper();
};

// A new manager that hands `manager` to movie shakes and catalogue entries; it loads nothing yet. The
// caller owns the result (Release); null when memory runs out.
EFFECTKEEPER_API ILEffectKeeper* CreateEffectKeeper(ILDvdStructManager& manager);

} // namespace Velmora
