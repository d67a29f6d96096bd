// MovieFolderMaker: makes movie folders and gives them default or unique names.
#pragma once

namespace Velmora {

class ILDvdStructManager;
class ILStructCutList;
class LString;

// Holds only the structure manager (not owned).
class MovieFolderMaker {
public:
    explicit MovieFolderMaker(ILDvdStructManager& structManager);

    // Appends a folder (which the structure selects), selects the last folder again when `select`
    // is set, and names it: the first free default name for an empty `name`, else `name` made
    // unique. Throws NumberOfElementsIsAlreadyMaximumException when all folders exist.
    ILStructCutList* MakeFolder(bool select, const LString& name);
    bool NameInUse(const LString& name);
    void SetDefaultName(ILStructCutList& folder);
    // `name`, or `name` followed by " (2)", " (3)", ... when it is taken.
    void SetUniqueName(ILStructCutList& folder, const LString& name);

private:
    ILDvdStructManager* m_structManager;
};

} // namespace Velmora
