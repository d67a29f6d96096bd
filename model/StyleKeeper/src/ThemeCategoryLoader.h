// ThemeCategoryLoader: reads one theme folder's description file into the catalogue.
#pragma once

#include "ThemeXmlReading.h"

#include "CoreKit/LString.h"

namespace Velmora {

class LFolder;
class LXmlFileReader;
class ThemeCategoryList;
class ThemeCreator;

// One theme sub-folder. Its description file is named by the machine value
// `DvdTheme\ThemeCategoryXmlFileName`. A missing value or file, a file the XML reader refuses, or a
// missing or incomplete `Theme` element makes the folder contribute nothing. Every usable
// `ThemeCategory` element adds its category (or finds the one already listed under its GUID, whose
// name and menu type then stay) and, when the theme's files are all there, a theme of that
// category's menu type unless the category already holds one with the theme's GUID. Other failures
// (registry, memory) pass to the caller. One thread at a time.
class ThemeCategoryLoader : private ThemeXmlLoader {
public:
    explicit ThemeCategoryLoader(const LFolder& themeFolder);

    // True when the folder's description file was read (it may still have added nothing).
    bool Load(ThemeCategoryList& list);
    // Reads an opened description file of this folder; the reader stays open. False when its
    // `Theme` element is missing or incomplete.
    bool Load(LXmlFileReader& reader, ThemeCategoryList& list);

private:
    ThemeCategoryLoader(const LString& folderPath, LXmlFileReader* reader);
    bool readDescription(ThemeCategoryList& list) const;
    void readCategory(LXmlFileReader& reader, const ThemeCreator& creator, ThemeCategoryList& list) const;

    LString m_folderPath;
};

} // namespace Velmora
