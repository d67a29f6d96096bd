// MenuInformationLoader and MenuGroupInformationLoader: the menu groups of a layout file and the
// menu each one holds.
#pragma once

#include "ThemeXmlReading.h"

namespace Velmora {

class LXmlFileReader;
struct DvdInformation;
struct MenuInformation;

// Enters the first `Menu` below the current element and reads its titles, background picture
// (required), movie and BGM, title `Text` (required), navigation buttons and `ButtonListTable`
// (required, with an integer `max_button_num` and a readable main button group). File references
// resolve against `theme`'s current layout file. A missing reader is IOException
// ("ButtonGroupInformationLoader::getReader"), answered as false.
class MenuInformationLoader : private ThemeXmlLoader {
public:
    MenuInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme);
    bool Load(MenuInformation& menu);
};

// Every `MenuGroup` below the current `Dvd`: a group whose `style_source` resolves and whose menu
// reads is stored in the field of its `menu_type` (a later group of a kind replaces an earlier one;
// NO_GROUP stores nothing). False when there is no group or one failed; the others are still read.
// A missing reader is IOException ("ButtonGroupInformationLoader::getReader"), answered as false.
class MenuGroupInformationLoader : private ThemeXmlLoader {
public:
    MenuGroupInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme);
    bool LoadAll(DvdInformation& information);

private:
    bool loadGroup(DvdInformation& information);
};

} // namespace Velmora
