// The out-of-line members of the effect object interfaces: their key functions and default answers.
#include "TransitionInterface/ITransition.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/ITransitionSceneChange.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/ITransitionTitler.h"

namespace Velmora {

bool ITransition::NeedsOrderedRendering() {
    return false;
}

bool ITransition::ExchangePicture(TImage&) {
    return false;
}

ITransition::~ITransition() = default;
ITransitionMenu::~ITransitionMenu() = default;
ITransitionTitler::~ITransitionTitler() = default;
ITransitionShake::~ITransitionShake() = default;
ITransitionSceneChange::~ITransitionSceneChange() = default;

} // namespace Velmora
