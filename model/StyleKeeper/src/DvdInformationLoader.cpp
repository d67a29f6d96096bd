// DvdInformationLoader: reads a theme layout file into a DvdInformation.
#include "DvdInformationLoader.h"

#include "DvdInformation.h"
#include "MenuInformationLoader.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {
namespace {

// Fills one record from the `Dvd` element by passing the same reader to a loader for each part:
// language, menu groups, theme GUIDs, then opening items. The menu groups alone decide the result
// of a found element; a language word outside the table becomes LANGUAGE_NONE rather than a
// failure.
int LanguageFromWord(const LString& word) {
    return ThemeXml::ValueOfWord(word,
                                 {{u"ja", LANGUAGE_JA},
                                  {u"en", LANGUAGE_EN},
                                  {u"de", LANGUAGE_DE},
                                  {u"fr", LANGUAGE_FR},
                                  {u"it", LANGUAGE_IT},
                                  {u"pt", LANGUAGE_PT},
                                  {u"es", LANGUAGE_ES},
                                  {u"zh", LANGUAGE_ZH},
                                  {u"ko", LANGUAGE_KO}},
                                 LANGUAGE_NONE);
}

} // namespace

DvdInformationLoader::DvdInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme)
    : ThemeXmlLoader(reader, theme, "DvdInformationLoader::getReader") {}

bool DvdInformationLoader::Load(DvdInformation& information) {
    try {
        LXmlFileReader& reader = getReader();
        ThemeXml::ElementScope dvd(reader, u"Dvd");
        if (!dvd) {
            return false;
        }
        LString word;
        information.language =
            ThemeXml::ReadText(reader, u"language", word) ? LanguageFromWord(word) : LANGUAGE_NONE;
        // The result is held back so that the GUIDs and the opening items are still read when a
        // group fails.
        const bool groupsRead = MenuGroupInformationLoader(&reader, getTheme()).LoadAll(information);
        ThemeGuidInformation guids;
        // The GUIDs go through a local object, so an incomplete set leaves those of the record
        // untouched.
        if (ThemeGuidInformationLoader(&reader).Load(guids)) {
            information.themeGuids = guids;
        }
        ThemeXml::ReadAttackItems(reader, getTheme(), information.attackMovie, information.attackPlugin,
                                  information.attackPluginType, information.attackBgm);
        return groupsRead;
    } catch (const IOException&) {
        // The record may be partly filled at this point.
        return false;
    }
}

} // namespace Velmora
