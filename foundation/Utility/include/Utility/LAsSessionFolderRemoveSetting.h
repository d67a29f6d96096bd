// LAsSessionFolderRemoveSetting: which authoring session folders are removed.
#pragma once

#include "Utility/UtilityExport.h"

namespace Velmora {

class UTILITY_API LAsSessionFolderRemoveSetting {
public:
    static constexpr unsigned long AS_SES_FOLDER_REMOVE_NO_FOLDER = 0;
    static constexpr unsigned long AS_SES_FOLDER_REMOVE_ONLY_PLOJECT_FOLDER = 1; // the default
    static constexpr unsigned long AS_SES_FOLDER_REMOVE_ALL_FOLDER = 2;

    // Machine only, AuthoringEngine `SessionFolderRemoveLevel`, read on the first call only (atomic;
    // any thread); 1 when missing.
    static unsigned long GetAsSessionRemoveLevel();
};

} // namespace Velmora
