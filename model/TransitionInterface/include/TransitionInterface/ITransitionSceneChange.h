// ITransitionSceneChange: the face of the scene-change plug-in's effect object, which offers many effects.
#pragma once

#include "TransitionInterface/ITransition.h"
#include "Utility/LGuid.h"

#include <memory>

namespace Velmora {

class ILAssetItem;
class LString;
class LVideoTime;

// Reached from an ITransition by dynamic_cast. Each offered effect has a 32-bit id (a four-character
// code) and a GUID (TransitionKind::SceneChangeEffectGuid). Where an operation takes `idOrIndex`, a value
// that equals the id of an offered effect is that effect, any other value is an index. Threads as
// ITransition.
class TRANSITIONINTERFACE_API ITransitionSceneChange : public virtual ITransition {
public:
    // The two clips the transition joins and their orientation codes (0 as is, 1 left by 90 degrees,
    // 2 by 180 degrees, 3 right by 90 degrees); sets the length from the outgoing clip.
    virtual void SetClips(std::shared_ptr<ILAssetItem> outgoing, int outgoingRotation,
                          std::shared_ptr<ILAssetItem> incoming, int incomingRotation) = 0;
    // Overrides the length that SetClips computed.
    virtual void SetLength(const LVideoTime& time) = 0;
    // Makes the effect found for `idOrIndex` the current one; nothing changes when none is found.
    virtual void SelectEffect(int idOrIndex) = 0;
    virtual int GetEffectCount() = 0;
    // The effect's GUID; all zero when none is found.
    virtual GUID GetEffectGuid(int idOrIndex) = 0;
    // The effect's display name; empty when none is found.
    virtual LString GetEffectName(int idOrIndex) = 0;
    // The name of the effect a GUID names; empty for id 0.
    virtual LString GetEffectNameByGuid(const GUID* guid) = 0;
    // The effect's length in milliseconds; 0 when none is found.
    virtual int GetEffectDuration(int idOrIndex) = 0;
    // The id of the effect at `index`; 0 when the index is negative or not below the count.
    virtual int GetEffectId(int index) = 0;

protected:
    ~ITransitionSceneChange() override;
};

} // namespace Velmora
