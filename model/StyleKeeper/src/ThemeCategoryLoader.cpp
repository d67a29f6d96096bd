// ThemeCategoryLoader: reads one theme folder's description file into the catalogue.
#include "ThemeCategoryLoader.h"

#include "DvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCreator.h"
#include "ThemeLoader.h"

#include "Utility/LDvdThemeSetting.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LXmlFileReader.h"

#include <memory>

namespace Velmora {
namespace {

// The category file's menu-type words; -1 for any other word, which rejects the element.
int MenuTypeFromWord(const LString& word) {
    // readCategory rejects negative values, so a menu type added to this table must have a
    // constant of 0 or more.
    return ThemeXml::ValueOfWord(word,
                                 {{u"still", STILL_MENU},
                                  {u"motion", MOTION_MENU},
                                  {u"great", GREAT_MENU},
                                  {u"still_ony", STILL_ONLY_MENU}},
                                 -1);
}

} // namespace

// No reader is bound here because Load(list) opens its own for the description file.
ThemeCategoryLoader::ThemeCategoryLoader(const LFolder& themeFolder)
    : ThemeCategoryLoader(themeFolder.GetPath(), nullptr) {}

ThemeCategoryLoader::ThemeCategoryLoader(const LString& folderPath, LXmlFileReader* reader)
    : ThemeXmlLoader(reader, nullptr, "ThemeCategoryLoader::getReader"), m_folderPath(folderPath) {}

// Finds the description file, opens it and hands the reader to the other Load. Each failure on the
// way answers false before the list is touched.
bool ThemeCategoryLoader::Load(ThemeCategoryList& list) {
    LString fileName;
    if (!LDvdThemeSetting().LoadThemeCategoryFileName(fileName)) {
        return false;
    }
    // Works on a copy, since m_folderPath is needed again for the theme's files. A folder
    // "themes/a" and a file name "b.xml" give "themes/a/b.xml".
    LString path = m_folderPath;
    path.Append(u"/");
    path.Append(fileName);
    if (!LFileUtility::IsFileExist(path)) {
        return false;
    }
    LXmlFileReader reader;
    try {
        reader.Open(path);
    } catch (const IOException&) {
        return false;
    }
    return Load(reader, list);
}

bool ThemeCategoryLoader::Load(LXmlFileReader& reader, ThemeCategoryList& list) {
    // readDescription takes its reader from getReader(), so a temporary loader for the same folder
    // is built around the given reader; this object stays unbound.
    return ThemeCategoryLoader(m_folderPath, &reader).readDescription(list);
}

bool ThemeCategoryLoader::readDescription(ThemeCategoryList& list) const {
    try {
        LXmlFileReader& reader = getReader();
        LString name, fileName, backgroundPicture, backgroundMovie, thumbnail, bgm;
        LGuid guid;
        // The `Theme` element is read before any category because its values feed the one
        // ThemeCreator used for all of them. If it fails, the list is still unchanged.
        if (!ThemeLoader(&reader).Load(name, fileName, backgroundPicture, backgroundMovie, thumbnail, bgm,
                                       guid)) {
            return false;
        }
        const ThemeCreator creator(m_folderPath, name, fileName, backgroundPicture, backgroundMovie,
                                   thumbnail, bgm, guid);
        // The callback answers true whatever readCategory did, so one rejected element does not
        // keep the following ones from being read.
        ThemeXml::VisitEach(reader, u"ThemeCategory", [&] {
            readCategory(reader, creator, list);
            return true;
        });
        return true;
    } catch (const IOException&) {
        return false;
    }
}

void ThemeCategoryLoader::readCategory(LXmlFileReader& reader, const ThemeCreator& creator,
                                       ThemeCategoryList& list) const {
    LString name;
    LGuid guid;
    LString word;
    // All three values and a known menu word are needed before the list is touched, so a rejected
    // element cannot leave an empty category behind.
    if (!ThemeXml::ReadText(reader, u"name", name) || !ThemeXml::ReadGuid(reader, u"guid", guid) ||
        !ThemeXml::ReadText(reader, u"menu_type", word)) {
        return;
    }
    const int menuType = MenuTypeFromWord(word);
    if (menuType < 0) {
        return;
    }
    // The lookup by GUID lets several theme folders contribute to one category.
    ThemeCategory* category = list.FindThemeCategory(guid);
    if (category == nullptr) {
        auto added = std::make_unique<ThemeCategory>(name, guid, menuType);
        // The raw pointer is taken before release() empties `added`; the list then owns the
        // category, and the pointer remains usable below.
        category = added.get();
        list.AddThemeCategory(added.release());
    }
    // Uses the category's own menu type, not the word just read. If the GUID is already listed as
    // STILL_MENU and this element says "motion", the theme is still created for STILL_MENU.
    std::unique_ptr<DvdTheme> theme = creator.CreateDvdTheme(category->GetMenuType());
    unsigned index = 0;
    // Without a theme the category stays listed, possibly empty. A theme whose GUID is already
    // present is not added and is freed when `theme` goes out of scope; `index` only satisfies
    // FindTheme's signature.
    if (theme && !category->FindTheme(theme->GetGuid(), index)) {
        category->AddTheme(theme.release());
    }
}

} // namespace Velmora
