// LAsSessionFolderUtility: the authoring session folder that the authoring engine keeps beside a project.
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LFolder.h"

namespace Velmora {

class LString;

class UTILITY_API LAsSessionFolderUtility {
public:
    static const char16_t* const SES_FOLDER_POST_FIX_STRING; // "_ses"

    // The folder <folder of the file>/<file title>_ses. Throws NoSuchElementException
    // ("LAsSessionFolderUtility::GetSessionFolder") when the project file or that folder does not exist.
    static LFolder GetSessionFolder(const LString& projectPath);
};

} // namespace Velmora
