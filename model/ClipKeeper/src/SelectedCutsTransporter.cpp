// SelectedCutsTransporter: taking selected cuts out of a list and putting them back elsewhere.
#include "SelectedCutsTransporter.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"

#include <memory>
#include <vector>

namespace Velmora {
namespace {

// Cuts taken out of a list, in list order; owned until inserted.
using TakenCuts = std::vector<std::unique_ptr<ILStructCut>>;

// Takes the cut at `index` out of `list` and puts it at the front of `taken`.
void TakeOut(ILStructCutList& list, unsigned index, TakenCuts& taken) {
    if (ILStructCut* cut = list.RemoveStructCut(index)) {
        taken.insert(taken.begin(), std::unique_ptr<ILStructCut>(cut));
    }
}

// Inserts `taken` into `list` from `position` on; the list owns each cut once inserted.
void InsertAll(ILStructCutList& list, unsigned position, TakenCuts& taken) {
    for (std::unique_ptr<ILStructCut>& cut : taken) {
        list.InsertStructCut(cut.get(), position++);
        cut.release();
    }
}

} // namespace

void SelectedCutsTransporter::MoveSelectedCuts(ILStructCutList& source, ILStructCutList& target) {
    const unsigned limit = target.GetMaxCutCount();
    unsigned room = limit - target.GetCutCount();
    bool allFitted = true;
    TakenCuts taken;
    for (unsigned i = source.GetCutCount(); i-- > 0;) {
        if (!source.GetStructCut(i)->IsSelected()) {
            continue;
        }
        if (room == 0) {
            allFitted = false;
            break;
        }
        TakeOut(source, i, taken);
        --room;
    }
    InsertAll(target, target.GetCutCount(), taken);
    source.EnsureCutOnMenu();
    target.EnsureCutOnMenu();
    if (!allFitted) {
        throw NumberOfElementsIsAlreadyMaximumException("SelectedCutsTransporter::MoveSelectedCuts");
    }
}

void SelectedCutsTransporter::MoveSelectedCutsTo(ILStructCutList& list, unsigned targetPosition) {
    const unsigned count = list.GetCutCount();
    unsigned first = count;
    for (unsigned i = 0; i < count; ++i) {
        if (list.GetStructCut(i)->IsSelected()) {
            first = i;
            break;
        }
    }
    if (first == count) {
        return;
    }
    TakenCuts taken;
    if (first >= targetPosition) {
        for (unsigned i = count; i-- > 0;) {
            if (list.GetStructCut(i)->IsSelected()) {
                TakeOut(list, i, taken);
            }
        }
        InsertAll(list, targetPosition, taken);
        return;
    }
    // The cuts from the target position on follow the selected ones, so they are taken out first.
    TakenCuts behind;
    for (unsigned i = count; i-- > targetPosition;) {
        TakeOut(list, i, behind);
    }
    for (unsigned i = targetPosition; i-- > 0;) {
        if (list.GetStructCut(i)->IsSelected()) {
            TakeOut(list, i, taken);
        }
    }
    for (std::unique_ptr<ILStructCut>& cut : behind) {
        taken.push_back(std::move(cut));
    }
    InsertAll(list, list.GetCutCount(), taken);
}

} // namespace Velmora
