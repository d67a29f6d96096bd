// ThemeCategoryListLoader: builds the theme catalogue by walking the theme folder.
#pragma once


#include "CoreKit/LFolder.h"

namespace Velmora {

class ThemeCategoryList;

// Each direct sub-folder of the theme folder, in listing order, is one theme (ThemeCategoryLoader).
// One thread at a time.
class ThemeCategoryListLoader {
public:
    explicit ThemeCategoryListLoader(const LFolder& themeFolder);

    // Adds every category and theme the sub-folders give, then sorts the categories by GUID. An
    // exception during the walk ends it with false; what was added stays, unsorted.
    bool Load(ThemeCategoryList& list) const;

private:
    LFolder m_themeFolder;
};

} // namespace Velmora
