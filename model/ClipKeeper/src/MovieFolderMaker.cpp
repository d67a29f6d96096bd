// MovieFolderMaker: new movie folders with names no other folder has.
#include "MovieFolderMaker.h"

#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "Utility/LFolderNameLoader.h"

namespace Velmora {

// Adds a folder at the end of the structure, optionally selects it, and names it after checking
// the names of all folders. An empty name leads to a numbered default, any other to the name
// itself or a suffixed form. An exception from MakeCutList passes through to the caller before
// anything is selected or named.
MovieFolderMaker::MovieFolderMaker(ILDvdStructManager& structManager) : m_structManager(&structManager) {}

ILStructCutList* MovieFolderMaker::MakeFolder(bool select, const LString& name) {
    m_structManager->MakeCutList();
    const unsigned last = m_structManager->GetCutListCount() - 1;
    if (select) {
        m_structManager->SelectCutList(last);
    }
    ILStructCutList* folder = m_structManager->GetCutList(last);
    if (name.IsEmpty()) {
        SetDefaultName(*folder);
    } else {
        SetUniqueName(*folder, name);
    }
    return folder;
}

bool MovieFolderMaker::NameInUse(const LString& name) {
    const unsigned count = m_structManager->GetCutListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (m_structManager->GetCutList(i)->GetCutListName() == name) {
            return true;
        }
    }
    return false;
}

void MovieFolderMaker::SetDefaultName(ILStructCutList& folder) {
    const LFolderNameLoader loader;
    const unsigned count = m_structManager->GetCutListCount();
    LString name;
    // Numbers start at 1, and the first loaded name that no folder has is taken.
    for (unsigned i = 1; i <= count; ++i) {
        loader.LoadMovieFolderName(name, i);
        if (!NameInUse(name)) {
            break;
        }
    }
    folder.SetCutListName(name);
}

void MovieFolderMaker::SetUniqueName(ILStructCutList& folder, const LString& name) {
    if (!NameInUse(name)) {
        folder.SetCutListName(name);
        return;
    }
    const unsigned count = m_structManager->GetCutListCount();
    LString candidate;
    // If "Trip" is taken, "Trip (2)" is tried, then "Trip (3)". One folder already holds the plain
    // name, so `count` candidates are enough to find a free one.
    for (unsigned i = 0; i < count; ++i) {
        candidate = name;
        LString suffix;
        suffix.Format(u" (%d)", static_cast<int>(i + 2));
        candidate.Append(suffix);
        if (!NameInUse(candidate)) {
            break;
        }
    }
    folder.SetCutListName(candidate);
}

} // namespace Velmora
