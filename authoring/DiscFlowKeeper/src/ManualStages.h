// The stages of the manual workflow below the root: editing, authoring, burning (two instances) and
// previewing, each with its five sub-states, its idle initial sub-state and its table.
#pragma once

#include "BurnSubStates.h"
#include "StateCore.h"

#include <memory>

namespace Velmora {

class EditingImportObservers;
class LVideoSourceList;

class StageEditing final : public BaseCorvanneStage {
public:
    StageEditing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink);
    // Hands captured or imported movies to the movie manager, which makes them cuts and divides them.
    void HandMovieList(const LVideoSourceList& movies);
    ~StageEditing() override;
    // The transcoder's and the downloader's observers are attached while the stage is current.
    void OnEnterStage() override;
    void OnExitStage() override;
    EditingImportObservers& GetImportObservers() { return *m_imports; }

private:
    std::unique_ptr<EditingImportObservers> m_imports;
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

// The sub-states and table of an authoring stage: the manual one, which the end of a preview left for
// burning (305) also leads into the start check, and the automatic mode's, which has no preview.
// OutOfMemoryException with `stageName` when a sub-state cannot be had.
void AddAuthoringTable(BaseCorvanneStage& stage, bool afterPreview, const char* stageName);

// The chooser of 202 in the authoring stage: an image folder first (so a further disc burns quickly)
// when quick repeat is on and the work folder has room for it; else straight onto the disc.
int CanBuildImageForQuickRepeat(LStage& stage);

} // namespace Velmora
