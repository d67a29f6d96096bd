// The system's file-open dialog as the project dialogs ask it: flags, filter and the chosen path. The
// platform layer has no file dialog yet; until it has, the program's chooser answers that nothing was
// chosen, and a caller may install another (the UI driver answers it in the tests).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/Afx.h"

#include <functional>

namespace Velmora {

struct ProjectFileRequest {
    DWORD flags = 0;          // OFN_ flags
    CString filter;           // "Text|*.ext|...||", as a file dialog's filter string
    CString defaultExtension; // empty: none
    CString initialName;      // empty: none
};

// Answers true with the chosen path when the user confirmed.
using ProjectFileChooser = std::function<bool(const ProjectFileRequest& request, CString& path)>;

// The chooser the project dialogs call; an empty one gives back the program's own.
RLQPAGES_API void SetProjectFileChooser(ProjectFileChooser chooser);
RLQPAGES_API bool ChooseProjectFile(const ProjectFileRequest& request, CString& path);

} // namespace Velmora
