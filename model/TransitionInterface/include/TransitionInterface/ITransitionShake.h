// ITransitionShake: the movie-shake face of an effect object of a shake plug-in.
#pragma once

#include "TransitionInterface/ITransition.h"

namespace Velmora {

class ILAssetItemList;
class ILDvdStructManager;
class LString;

// Reached from an ITransition by dynamic_cast. The effect loader hands over its DVD structure right after
// the frame rate; the media list is set before the first frame is rendered. Threads as ITransition.
class TRANSITIONINTERFACE_API ITransitionShake : public virtual ITransition {
public:
    // The structure the effect reads (not owned; null allowed).
    virtual void SetStructManager(ILDvdStructManager* manager) = 0;
    // Replaces the media list by shared copies of the list's elements; `list` must not be null.
    virtual void SetMediaList(const ILAssetItemList* list) = 0;
    // The path of the effect's background music file.
    virtual LString GetSoundFile() = 0;

protected:
    ~ITransitionShake() override;
};

} // namespace Velmora
