// LFolderNameLoader: the default names of new movie and still folders ("Movie 3", "SlideShow 2").
#pragma once

#include "Utility/UtilityExport.h"

#include "CoreKit/LRegistryLoader.h"

namespace Velmora {

class LString;

// Machine only, section General. Never throws.
class UTILITY_API LFolderNameLoader {
public:
    static const char16_t* const KEY_NAME_SOFTWARE; // "Software"

    LFolderNameLoader();

    // `FolderNameMovie` (or "Movie" when missing) + " " + the number in decimal; true.
    bool LoadMovieFolderName(LString& name, unsigned int number) const;
    // `FolderNameStill` (or "SlideShow" when missing) + " " + the number; true.
    bool LoadStillFolderName(LString& name, unsigned int number) const;

private:
    bool loadFolderName(const char16_t* valueName, const char16_t* missing, LString& name,
                        unsigned int number) const;
    static bool appendNumberString(LString& name, unsigned int number);

    LRegistryLoader m_reader;
};

} // namespace Velmora
