#include "ManualStages.h"

#include "BurnSubStates.h"
#include "CapacityInformationCore.h"
#include "ControllerManager.h"

#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILDvdStructManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LDvdBuringSetting.h"

#include <initializer_list>
#include <map>
#include <utility>

namespace Velmora {

namespace {

// A sub-state made on demand, so that one that cannot be had stops the stage before the next is made.
struct SubStateMaker {
    int32_t id;
    BaseCorvanneSubState* (*make)();
};

template <class State> BaseCorvanneSubState* Make() { return new State(); }

// Adds the sub-states in the order given; the stage's name is the message of any failure.
std::map<int32_t, LState*> AddSubStates(BaseCorvanneStage& stage, std::initializer_list<SubStateMaker> states,
                                        const char* stageName) {
    std::map<int32_t, LState*> added;
    try {
        for (const SubStateMaker& state : states) {
            BaseCorvanneSubState* made = state.make();
            // addState owns the state from here on, whatever it throws.
            stage.addState(made);
            added[state.id] = made;
        }
    } catch (...) {
        throw OutOfMemoryException(stageName);
    }
    return added;
}

// Rows "from, events, to".
void Rows(LState* from, std::initializer_list<int32_t> events, LState* to) {
    for (const int32_t event : events) {
        from->AddTransition(event, to);
    }
}

} // namespace

StageEditing::StageEditing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    // The movie page and the media choice drive the capture packages; until their observers exist
    // they only name their place in the table.
    auto s = AddSubStates(*this,
                          {{200, &Make<SubStateWaitEditing>},
                           {202, &Make<SubStateEditingMenu>},
                           {201, []() -> BaseCorvanneSubState* { return new SubStateShell(201, u"SubStateEditingMovie"); }},
                           {203, &Make<SubStateEditingStill>},
                           {204, []() -> BaseCorvanneSubState* { return new SubStateShell(204, u"SubStateChoosingMedia"); }}},
                          "StageEditing::StageEditing");
    LState* wait = s[200];
    LState* movie = s[201];
    LState* menu = s[202];
    LState* still = s[203];
    LState* media = s[204];
    Rows(wait, {103}, menu);
    Rows(wait, {102}, movie);
    Rows(wait, {104}, still);
    Rows(menu, {102}, movie);
    Rows(menu, {104}, still);
    Rows(menu, {800}, media);
    Rows(menu, {110}, wait);
    Rows(movie, {103}, menu);
    Rows(movie, {104}, still);
    Rows(movie, {800}, media);
    Rows(movie, {110}, wait);
    Rows(still, {103}, menu);
    Rows(still, {102}, movie);
    Rows(still, {800}, media);
    Rows(still, {110}, wait);
    Rows(media, {103}, menu);
    Rows(media, {102}, movie);
    Rows(media, {104}, still);
    Rows(media, {110}, wait);
    SetInitialState(wait);
}

StageAuthoring::StageAuthoring(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates(*this,
                          {{100, &Make<SubStateWaitAuthoring>},
                           {101, &Make<SubStateCheckStartAuthoring>},
                           {102, &Make<SubStateCreatingDvd>},
                           {803, &Make<SubStateQueryingToBurnOneMoreDisk>},
                           {103, &Make<SubStateBuildingImage>}},
                          "StageAuthoring::StageAuthoring");
    LState* wait = s[100];
    LState* check = s[101];
    LState* creating = s[102];
    LState* image = s[103];
    LState* query = s[803];
    Rows(wait, {200, 305, 208}, check);
    Rows(wait, {1206}, query);
    check->AddTransition(202, &CanBuildImageForQuickRepeat, image, creating);
    Rows(check, {1209, 107, 109}, wait);
    Rows(creating, {1206}, query);
    Rows(creating, {109, 107, 106}, wait);
    Rows(image, {1201, 109, 107, 106}, wait);
    Rows(query, {200}, check);
    Rows(query, {204, 109, 107}, wait);
    SetInitialState(wait);
}

void StageEditing::HandMovieList(const LVideoSourceList& movies) { GetControllerManager().GetClipKeeper().MakeCutsAndDivide(movies); }

void StageAuthoring::OnEnterStage() {
    ControllerManager& controllers = GetControllerManager();
    ILDvdStructManager& structure = controllers.GetDvdStructManager();
    const bool modified = structure.IsModified();
    controllers.GetPhotoKeeper().RebuildAllSlideShows();
    controllers.GetStyleKeeper().GenerateDvdStructTree();
    if (!modified) {
        structure.ClearModified();
    }
}

StageBurning::StageBurning(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates(*this,
                          {{800, &Make<SubStateIdleBurning>},
                           {801, &Make<SubStateCheckStartBurning>},
                           {802, &Make<SubStateBurningImage>},
                           {803, &Make<SubStateQueryingToBurnOneMoreDisk>},
                           {101, &Make<SubStateCheckStartAuthoring>}},
                          "StageBurning::StageBurning");
    LState* idle = s[800];
    LState* checkBurning = s[801];
    LState* burning = s[802];
    LState* query = s[803];
    LState* checkAuthoring = s[101];
    Rows(idle, {200, 208}, checkAuthoring);
    Rows(idle, {1201}, checkBurning);
    Rows(idle, {1204}, burning);
    Rows(idle, {1206}, query);
    Rows(checkBurning, {1202}, burning);
    Rows(checkBurning, {1209, 109, 107}, idle);
    Rows(burning, {1206}, query);
    Rows(burning, {109, 107}, idle);
    Rows(query, {200}, checkAuthoring);
    Rows(query, {204, 109, 107}, idle);
    Rows(checkAuthoring, {202}, checkBurning);
    Rows(checkAuthoring, {1209, 107, 109}, idle);
    SetInitialState(idle);
}

StagePreviewing::StagePreviewing(BaseCorvanneMainState* owner, ControllerManager& controllers, EventHandler& sink)
    : BaseCorvanneStage(owner, controllers, sink) {
    auto s = AddSubStates(*this,
                          {{300, &Make<SubStateWaitPreviewing>},
                           {301, &Make<SubStatePreparingPreview>},
                           {302, &Make<SubStatePreviewing>},
                           {304, &Make<SubStatePreviewAbortingToEdit>},
                           {303, &Make<SubStatePreviewAbortingToBurn>}},
                          "StagePreviewing::StagePreviewing");
    LState* wait = s[300];
    LState* preparing = s[301];
    LState* previewing = s[302];
    LState* toBurn = s[303];
    LState* toEdit = s[304];
    Rows(wait, {300}, preparing);
    Rows(preparing, {300}, preparing);
    Rows(preparing, {302}, previewing);
    Rows(preparing, {107}, wait);
    Rows(preparing, {103, 102, 104, 303}, toEdit);
    Rows(preparing, {200}, toBurn);
    Rows(toEdit, {300}, preparing);
    Rows(toEdit, {305, 107}, wait);
    Rows(toBurn, {300}, preparing);
    Rows(toBurn, {305, 107}, wait);
    Rows(previewing, {300}, preparing);
    Rows(previewing, {103, 102, 104, 303}, toEdit);
    Rows(previewing, {200}, toBurn);
    Rows(previewing, {107}, wait);
    SetInitialState(wait);
}

void StagePreviewing::OnEnterStage() { GetControllerManager().GetStyleKeeper().GenerateDvdStructTree(); }

int CanBuildImageForQuickRepeat(LStage& stage) {
    auto* corvanne = dynamic_cast<BaseCorvanneStage*>(&stage);
    if (corvanne == nullptr) {
        return 0;
    }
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
