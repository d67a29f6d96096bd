// ILTransitionDataSceneChange: the catalogue entry of a scene-change plug-in and the effects it offers.
#pragma once

#include "EffectKeeper/ILTransitionData.h"

namespace Velmora {

// Answers through the manager's one shared scene-change object; when there is none (or it is not a
// scene-change object) the counts and durations are 0, names empty, GUIDs all zero and CreateEffect
// null. `index` values are passed on as the scene-change interface takes them (an id or an index).
class EFFECTKEEPER_API ILTransitionDataSceneChange : public virtual ILTransitionData {
public:
    virtual int GetEffectCount() = 0;
    // The effect whose id the shared object gives for `index`, from this entry's plug-in; null for id 0.
    virtual ITransition* CreateEffect(int index) = 0;
    ITransition* CreateTransition(const GUID* kind) override = 0;
    virtual LString GetEffectName(int index) = 0;
    virtual GUID GetEffectGuid(int index) = 0;
    // In milliseconds.
    virtual int GetEffectDuration(int index) = 0;

protected:
    ~ILTransitionDataSceneChange() override;
};

} // namespace Velmora
