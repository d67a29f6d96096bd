/*
 * Wires the sub-states of the editing, authoring, burning and previewing stages into transition
 * tables and does the work that some of these stages need on entry or exit. Each table is built
 * once, at construction: AddSubStates makes the sub-states, they are looked up by id, events are
 * tied to targets, and the idle sub-state is set as the initial one. Sub-state ids and event ids
 * are separate numberings that overlap, so 200 is a sub-state in s[200] but an event in a
 * transition list. The authoring table stands in a free function so that more than one stage can
 * use it.
 */
#include "ManualStages.h"

#include "BurnSubStates.h"
#include "CapacityInformationCore.h"
#include "CaptureEditingSubStates.h"
#include "ControllerManager.h"
#include "ImportObservers.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LDvdBuringSetting.h"

#include <map>

namespace Velmora {

StageEditing::StageEditing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink),
      m_imports(std::make_unique<EditingImportObservers>(controllers, sink)) {
    // The movie page and the media choice drive the capture packages through observers of their own.
    auto s = AddSubStates({{200, &MakeSubState<SubStateWaitEditing>},
                           {202, &MakeSubState<SubStateEditingMenu>},
                           {201, &MakeObservingSubState<SubStateEditingMovie>},
                           {203, &MakeSubState<SubStateEditingStill>},
                           {204, &MakeObservingSubState<SubStateChoosingMedia>}},
                          "StageEditing::StageEditing");
    LState* wait = s[200];
    LState* movie = s[201];
    LState* menu = s[202];
    LState* still = s[203];
    LState* media = s[204];
    // Idle leads to each of the three pages, and each page leads directly to the other two, so
    // changing pages needs no pass through idle.
    wait->AddTransitions({103}, menu);
    wait->AddTransitions({102}, movie);
    wait->AddTransitions({104}, still);
    menu->AddTransitions({102}, movie);
    menu->AddTransitions({104}, still);
    // The media choice opens on 800 from the menu, movie and still pages only; idle has no entry
    // for 800, so a page must be current first.
    menu->AddTransitions({800}, media);
    menu->AddTransitions({110}, wait);
    movie->AddTransitions({103}, menu);
    movie->AddTransitions({104}, still);
    movie->AddTransitions({800}, media);
    movie->AddTransitions({110}, wait);
    still->AddTransitions({103}, menu);
    still->AddTransitions({102}, movie);
    still->AddTransitions({800}, media);
    still->AddTransitions({110}, wait);
    // The page that opened the media choice is not remembered: the event that ends the choice
    // names the next page, so 102 goes to the movie page even when the choice was opened from the
    // menu.
    media->AddTransitions({103}, menu);
    media->AddTransitions({102}, movie);
    media->AddTransitions({104}, still);
    media->AddTransitions({110}, wait);
    SetInitialState(wait);
}

// Defined here because the header only forward-declares EditingImportObservers, and unique_ptr
// needs the complete type to delete it.
StageEditing::~StageEditing() = default;

void StageEditing::OnEnterStage() { m_imports->Attach(); }

// Undoes the Attach of OnEnterStage. The observers object itself lives as long as the stage, so a
// later entry attaches the same object again.
void StageEditing::OnExitStage() { m_imports->Detach(); }

StageAuthoring::StageAuthoring(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    AddAuthoringTable(*this, true, "StageAuthoring::StageAuthoring");
}

void AddAuthoringTable(BaseCorvanneStage& stage, bool afterPreview, const char* stageName) {
    auto s = stage.AddSubStates({{100, &MakeSubState<SubStateWaitAuthoring>},
                                 {101, &MakeSubState<SubStateCheckStartAuthoring>},
                                 {102, &MakeSubState<SubStateCreatingDvd>},
                                 {103, &MakeSubState<SubStateBuildingImage>},
                                 {803, &MakeSubState<SubStateQueryingToBurnOneMoreDisk>}},
                                stageName);
    LState* wait = s[100];
    LState* check = s[101];
    LState* creating = s[102];
    LState* image = s[103];
    LState* query = s[803];
    // Both 200 and 208 begin with the start check; idle has no direct way into creating or
    // building.
    wait->AddTransitions({200, 208}, check);
    if (afterPreview) {
        wait->AddTransitions({305}, check);
    }
    wait->AddTransitions({1206}, query);
    // The chooser's answer picks the target: 1 takes the first, building an image, and 0 the
    // second, creating the disc directly. Swapping the two arguments would reverse the choice.
    check->AddTransition(202, &CanBuildImageForQuickRepeat, image, creating);
    check->AddTransitions({1209, 107, 109}, wait);
    creating->AddTransitions({1206}, query);
    creating->AddTransitions({109, 107, 106}, wait);
    // Only the image sub-state lists 1201, which DiscScribeObserver posts for a completed job with
    // status 11. It returns this stage to idle, while the same event takes StageBurning from idle
    // to its own check.
    image->AddTransitions({1201, 109, 107, 106}, wait);
    // A further disc goes through the start check again, so the choice between image and direct
    // creation is made anew for it.
    query->AddTransitions({200}, check);
    query->AddTransitions({204, 109, 107}, wait);
    stage.SetInitialState(wait);
}

void StageEditing::HandMovieList(const LVideoSourceList& movies) {
    GetControllerManager().GetClipKeeper().MakeCutsAndDivide(movies);
}

void StageAuthoring::OnEnterStage() {
    ControllerManager& controllers = GetControllerManager();
    ILDvdStructManager& structure = controllers.GetDvdStructManager();
    // Read before the two calls below, because afterwards the flag could no longer tell the user's
    // changes from those made by the rebuild.
    const bool modified = structure.IsModified();
    controllers.GetPhotoKeeper().RebuildAllSlideShows();
    controllers.GetStyleKeeper().GenerateDvdStructTree();
    // A project that was already modified keeps its flag, so real changes still count as unsaved.
    if (!modified) {
        structure.ClearModified();
    }
}

StageBurning::StageBurning(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates({{800, &MakeSubState<SubStateIdleBurning>},
                           {801, &MakeSubState<SubStateCheckStartBurning>},
                           {802, &MakeSubState<SubStateBurningImage>},
                           {803, &MakeSubState<SubStateQueryingToBurnOneMoreDisk>},
                           {101, &MakeSubState<SubStateCheckStartAuthoring>}},
                          "StageBurning::StageBurning");
    LState* idle = s[800];
    LState* checkBurning = s[801];
    LState* burning = s[802];
    LState* query = s[803];
    LState* checkAuthoring = s[101];
    // The longest way from idle is 200, 202, 1202, 1206: authoring check, burning check, burning,
    // then the query. 1201 joins it at the burning check, and 1204 goes straight to burning.
    idle->AddTransitions({200, 208}, checkAuthoring);
    idle->AddTransitions({1201}, checkBurning);
    idle->AddTransitions({1204}, burning);
    idle->AddTransitions({1206}, query);
    checkBurning->AddTransitions({1202}, burning);
    checkBurning->AddTransitions({1209, 109, 107}, idle);
    burning->AddTransitions({1206}, query);
    burning->AddTransitions({109, 107}, idle);
    query->AddTransitions({200}, checkAuthoring);
    query->AddTransitions({204, 109, 107}, idle);
    // Here 202 has a single target and no chooser, unlike in the authoring table: the next step is
    // always the burning check.
    checkAuthoring->AddTransitions({202}, checkBurning);
    checkAuthoring->AddTransitions({1209, 107, 109}, idle);
    SetInitialState(idle);
}

StagePreviewing::StagePreviewing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates({{300, &MakeSubState<SubStateWaitPreviewing>},
                           {301, &MakeSubState<SubStatePreparingPreview>},
                           {302, &MakeSubState<SubStatePreviewing>},
                           {304, &MakeSubState<SubStatePreviewAbortingToEdit>},
                           {303, &MakeSubState<SubStatePreviewAbortingToBurn>}},
                          "StagePreviewing::StagePreviewing");
    LState* wait = s[300];
    LState* preparing = s[301];
    LState* previewing = s[302];
    LState* toBurn = s[303];
    LState* toEdit = s[304];
    wait->AddTransitions({300}, preparing);
    // A new 300 while preparing enters the same sub-state again, so the preparation restarts.
    preparing->AddTransitions({300}, preparing);
    preparing->AddTransitions({302}, previewing);
    preparing->AddTransitions({107}, wait);
    // Leaving a preview takes two steps: the event that asks for it selects an aborting sub-state,
    // and only 305 or 107 then leads to idle. A late 302 has no entry in either aborting
    // sub-state, so it cannot bring the preview back.
    preparing->AddTransitions({103, 102, 104, 303}, toEdit);
    // 200 gets an aborting sub-state of its own, which keeps leaving for burning apart from
    // leaving for an editing page although both have the same transitions.
    preparing->AddTransitions({200}, toBurn);
    toEdit->AddTransitions({300}, preparing);
    toEdit->AddTransitions({305, 107}, wait);
    toBurn->AddTransitions({300}, preparing);
    toBurn->AddTransitions({305, 107}, wait);
    previewing->AddTransitions({300}, preparing);
    previewing->AddTransitions({103, 102, 104, 303}, toEdit);
    previewing->AddTransitions({200}, toBurn);
    previewing->AddTransitions({107}, wait);
    SetInitialState(wait);
}

void StagePreviewing::OnEnterStage() { GetControllerManager().GetStyleKeeper().GenerateDvdStructTree(); }

int CanBuildImageForQuickRepeat(LStage& stage) {
    // The controllers are reachable only through BaseCorvanneStage; for another kind of stage the
    // answer is 0, direct creation.
    auto* corvanne = dynamic_cast<BaseCorvanneStage*>(&stage);
    if (corvanne == nullptr) {
        return 0;
    }
    // Tested before the capacity, so the work space is measured only when quick repeat is on.
    if (!LDvdBuringSetting::IsBurningOneMoreDiskQuickly()) {
        return 0;
    }
    try {
        return CapacityInformationCore(corvanne->GetControllerManager()).HasWorkSpaceForImage() ? 1 : 0;
    } catch (...) {
        // A structure that cannot be measured must not end the workflow: the disc is authored directly.
        LFILE_LOG(u"CanBuildImageForQuickRepeat - can't measure the work space\n");
        return 0;
    }
}

} // namespace Velmora
