// ThemeCategoryListLoader: builds the theme catalogue by walking the theme folder.
#include "ThemeCategoryListLoader.h"

#include "ThemeCategoryList.h"
#include "ThemeCategoryLoader.h"

#include "CoreKit/LFolderList.h"

#include <exception>

namespace Velmora {

// Walks the sub-folders of the theme folder, lets a ThemeCategoryLoader add what each one offers,
// and sorts the finished list.
ThemeCategoryListLoader::ThemeCategoryListLoader(const LFolder& themeFolder) : m_themeFolder(themeFolder) {}

bool ThemeCategoryListLoader::Load(ThemeCategoryList& list) const {
    try {
        LFolderList folders;
        m_themeFolder.GetFolderList(folders);
        for (unsigned i = 0; i < folders.GetCount(); ++i) {
            // The answer is ignored on purpose of the walk: a folder that gives false adds nothing
            // and the next one is still read.
            ThemeCategoryLoader(folders.GetFolder(i)).Load(list);
        }
    } catch (const std::exception&) {
        return false;
    }
    list.SortByGuid();
    return true;
}

} // namespace Velmora
