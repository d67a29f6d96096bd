// SelectedCutsTransporter: moves the selected cuts of a cut list into another list or within one.
#pragma once

namespace Velmora {

class ILStructCutList;

// Holds no state.
class SelectedCutsTransporter {
public:
    // Moves the source's selected cuts to the end of the target, in their order, as far as the
    // target has room (the last selected cuts first); throws NumberOfElementsIsAlreadyMaximumException
    // "SelectedCutsTransporter::MoveSelectedCuts" when not all fitted. Cuts moved stay moved.
    void MoveSelectedCuts(ILStructCutList& source, ILStructCutList& target);
    // Moves the list's selected cuts so that they stand, in their order, in front of the cut that
    // stood at `targetPosition` (at the end for the count).
    void MoveSelectedCutsTo(ILStructCutList& list, unsigned targetPosition);
};

} // namespace Velmora
