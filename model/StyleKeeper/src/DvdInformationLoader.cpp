// DvdInformationLoader: reads a theme layout file into a DvdInformation.
#include "DvdInformationLoader.h"

#include "DvdInformation.h"
#include "MenuInformationLoader.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

#include <iterator>

namespace Velmora {
namespace {

int LanguageFromWord(const LString& word) {
    static constexpr const char16_t* WORDS[] = {u"ja", u"en", u"de", u"fr", u"it", u"pt", u"es", u"zh", u"ko"};
    for (int i = 0; i < static_cast<int>(std::size(WORDS)); ++i) {
        if (word == WORDS[i]) {
            return LANGUAGE_JA + i;
        }
    }
    return LANGUAGE_NONE;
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
        information.language = ThemeXml::ReadText(reader, u"language", word) ? LanguageFromWord(word) : LANGUAGE_NONE;
        const bool groupsRead = MenuGroupInformationLoader(&reader, getTheme()).LoadAll(information);
        ThemeGuidInformation guids;
        if (ThemeGuidInformationLoader(&reader).Load(guids)) {
            information.themeGuids = guids;
        }
        ThemeXml::ReadAttackItems(reader, getTheme(), information.attackMovie, information.attackPlugin,
                                  information.attackPluginType, information.attackBgm);
        return groupsRead;
    } catch (const IOException&) {
        return false;
    }
}

} // namespace Velmora
