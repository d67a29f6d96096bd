// DvdInformationLoader: reads a theme layout file into a DvdInformation.
#pragma once

#include "ThemeXmlReading.h"

namespace Velmora {

class LXmlFileReader;
struct DvdInformation;

// Reads the first `Dvd` of the document the caller opened on `theme`'s current layout file: its
// language, its menu groups, the theme GUIDs (kept only when complete) and the opening items. The
// result is that of the menu groups: false when there is no `Dvd`, no `MenuGroup` or a group failed,
// and the caller then drops the record. The GUIDs and opening items never change the result, but a
// file reference the theme may not make (ThemeXml::ResolveThemeFilePath) fails it anywhere. A missing
// reader is IOException ("DvdInformationLoader::getReader"), answered as false. Exceptions of opening
// the file belong to the caller.
class DvdInformationLoader : private ThemeXmlLoader {
public:
    DvdInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme);
    bool Load(DvdInformation& information);
};

} // namespace Velmora
