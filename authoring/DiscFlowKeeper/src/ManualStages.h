// The stages of the manual workflow below the root: editing, authoring, burning (two instances) and
// previewing, each with its five sub-states, its idle initial sub-state and its table.
#pragma once

#include "BurnSubStates.h"
#include "StateCore.h"

namespace Velmora {

class LVideoSourceList;

// A sub-state of the manual stages whose own work comes with the capture packages' observers.
using SubStateShell = NamedSubState;

class StageEditing final : public BaseCorvanneStage {
public:
    StageEditing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    // Hands captured or imported movies to the movie manager, which makes them cuts and divides them.
    void HandMovieList(const LVideoSourceList& movies);
};

class StageAuthoring final : public BaseCorvanneStage {
public:
    StageAuthoring(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    // The menus are brought up to date before authoring, without marking the project changed.
    void OnEnterStage() override;
};

class StageBurning final : public BaseCorvanneStage {
public:
    StageBurning(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
};

class StagePreviewing final : public BaseCorvanneStage {
public:
    StagePreviewing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    void OnEnterStage() override;
};

// The chooser of 202 in the authoring stage: an image folder first (so a further disc burns quickly)
// when quick repeat is on and the work folder has room for it; else straight onto the disc.
int CanBuildImageForQuickRepeat(LStage& stage);

} // namespace Velmora
