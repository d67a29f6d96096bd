// LWorkFolder: a folder path kept in the registry (the work-and-capture base, the recording folder).
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

// A string value under a user-first key (below "Software\") names the folder. The folder need not
// exist: it is made when the first folder inside it is created. One object per thread.
class UTILITY_API LWorkFolder {
public:
    // Reads the value; when it is missing stores and uses the default: the fixed drive with most room
    // (LMaxCapacityDriveFinder) + "Reelcraft 2". Throws SystemApiErrorException ("LRegistry::LRegistry"
    // or "LWorkFolder::LWorkFolder" when the default cannot be saved) and FileErrorException
    // ("LWorkFolder::LWorkFolder") when the path names an existing file that is not a folder.
    LWorkFolder(const LString& keyPath, const LString& valueName);
    // The same key and value, its own folder object for the same path.
    LWorkFolder(const LWorkFolder& other);
    LWorkFolder& operator=(const LWorkFolder&) = delete;
    ~LWorkFolder();

    const LFolder& GetFolder() const;
    // Nothing when equal to the current folder. Otherwise the new path is checked first: when it names
    // an existing file that is not a folder, FileErrorException ("LWorkFolder::LWorkFolder") is thrown
    // and nothing changes. Then it is saved (SystemApiErrorException "LWorkFolder::SetFolder" when that
    // fails, nothing changed) and becomes the folder.
    void SetFolder(const LFolder& folder);
    // This folder's own name moved below `upper`'s folder, then SetFolder.
    void SetFolderPathFromUpperFolder(const LWorkFolder& upper);

private:
    // False only when the path names an existing file that is not a folder.
    static bool checkAndCreateWorkFolder(const LString& path);

    LRegistry m_registry;
    std::unique_ptr<LFolder> m_pFolder;
    LString m_valueName;
};

} // namespace Velmora
