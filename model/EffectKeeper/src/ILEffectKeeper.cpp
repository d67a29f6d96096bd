// The factory of the effect plug-in loader and the out-of-line destructors of its interfaces.
#include "EffectKeeper/ILEffectKeeper.h"

#include "EffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionDataSceneChange.h"
#include "PluginFolder.h"

#include <new>

namespace Velmora {

ILEffectKeeper::~ILEffectKeeper() = default;
ILTransitionContainer::~ILTransitionContainer() = default;
ILTransitionData::~ILTransitionData() = default;
ILTransitionDataSceneChange::~ILTransitionDataSceneChange() = default;

ILEffectKeeper* CreateEffectKeeper(ILDvdStructManager& manager) {
    return new (std::nothrow) EffectKeeper(manager, PluginFolder::ProgramPath());
}

} // namespace Velmora
