// ThemeXmlReading: the reading rules every theme file follows.
#include "ThemeXmlReading.h"

#include "StyleKeeper/ILDvdTheme.h"

#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {
namespace ThemeXml {
namespace {

constexpr char16_t SHAKE_SOURCE[] = u"###shake###";

// The layout file's folder with its trailing "/"; false without a current layout file.
bool LayoutFolder(const ILDvdTheme* theme, LString& folder) {
    if (theme == nullptr) {
        return false;
    }
    LString layoutPath;
    try {
        layoutPath = theme->GetThemeXmlFile()->GetPathName();
    } catch (const NullPointerException&) {
        return false;
    }
    const std::u16string& text = layoutPath.Text();
    const size_t slash = text.rfind(u'/');
    folder = LString(slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1));
    return true;
}

} // namespace

ElementScope::ElementScope(LXmlFileReader& reader, const char16_t* tag, Search search)
    : m_reader(reader), m_entered(search == Search::Below ? reader.ReadStartElement(tag)
                                                          : reader.ReadStartElementOnlyChild(tag)) {}

ElementScope::~ElementScope() {
    if (m_entered) {
        m_reader.ReadEndElement();
    }
}

int ValueOfWord(const LString& word, std::initializer_list<WordValue> table, int fallback) {
    for (const WordValue& entry : table) {
        if (word == entry.word) {
            return entry.value;
        }
    }
    return fallback;
}

bool ReadText(LXmlFileReader& reader, const char16_t* name, LString& value) {
    return reader.ReadAttributeString(name, value);
}

bool ParseInteger(const LString& text, int& value) {
    try {
        value = LInteger(text).ToNumeric();
        return true;
    } catch (const IllegalArgumentException&) {
        return false;
    }
}

bool ReadInteger(LXmlFileReader& reader, const char16_t* name, int& value) {
    LString text;
    return reader.ReadAttributeString(name, text) && ParseInteger(text, value);
}

int ReadOptionalInteger(LXmlFileReader& reader, const char16_t* name, int fallback) {
    int value = fallback;
    return ReadInteger(reader, name, value) ? value : fallback;
}

bool ReadCoordinate(LXmlFileReader& reader, LGlyphCoordinate& coordinate) {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (!ReadInteger(reader, u"x", x) || !ReadInteger(reader, u"y", y) ||
        !ReadInteger(reader, u"width", width) || !ReadInteger(reader, u"height", height)) {
        return false;
    }
    LGlyphCoordinate read;
    read.SetPositionX(x);
    read.SetPositionY(y);
    read.SetWidth(width);
    read.SetHeight(height);
    coordinate = read;
    return true;
}

bool ReadGuid(LXmlFileReader& reader, const char16_t* name, LGuid& value) {
    LString text;
    if (!reader.ReadAttributeString(name, text)) {
        return false;
    }
    try {
        value.SetGuid(text);
        return true;
    } catch (const IllegalArgumentException&) {
        return false;
    }
}

bool ReadFlag(LXmlFileReader& reader, const char16_t* name) {
    LString text;
    return reader.ReadAttributeString(name, text) && text == u"on";
}

uint32_t PackColour(int red, int green, int blue) {
    const auto low = [](int component) { return static_cast<uint32_t>(component) & 0xFFu; };
    return low(red) | low(green) << 8 | low(blue) << 16;
}

bool ResolveThemeFilePath(const ILDvdTheme* theme, const LString& value, LString& path) {
    LString resolved;
    if (!LayoutFolder(theme, resolved)) {
        return false;
    }
    resolved.Append(value);
    if (!LFileUtility::ConvertToFullPath(resolved)) {
        return false;
    }
    path = resolved;
    return true;
}

bool ReadFileReference(LXmlFileReader& reader, const ILDvdTheme* theme, const char16_t* name, LString& path) {
    LString value;
    return reader.ReadAttributeString(name, value) && ResolveThemeFilePath(theme, value, path);
}

void ReadAttackItems(LXmlFileReader& reader, const ILDvdTheme* theme, LString& movie, LGuid& plugin,
                     LGuid& pluginType, LString& bgm) {
    {
        ElementScope attackMovie(reader, u"AttackMovie", ElementScope::Search::ChildOnly);
        LString source;
        if (attackMovie && ReadText(reader, u"source", source)) {
            if (source == SHAKE_SOURCE) {
                LGuid shakePlugin;
                LGuid shakeType;
                ReadGuid(reader, u"plugin_guid", shakePlugin);
                ReadGuid(reader, u"plugin_type_guid", shakeType);
                movie.Erase();
                plugin = shakePlugin;
                pluginType = shakeType;
            } else if (ResolveThemeFilePath(theme, source, movie)) {
                plugin.ClearGuid();
                pluginType.ClearGuid();
            }
        }
    }
    ElementScope attackBgm(reader, u"AttackBgm", ElementScope::Search::ChildOnly);
    if (attackBgm) {
        ReadFileReference(reader, theme, u"source", bgm);
    }
}

} // namespace ThemeXml

ThemeXmlLoader::ThemeXmlLoader(LXmlFileReader* reader, const ILDvdTheme* theme, const char* readerMessage)
    : m_reader(reader), m_theme(theme), m_readerMessage(readerMessage) {}

LXmlFileReader& ThemeXmlLoader::getReader() const {
    if (m_reader == nullptr) {
        throw IOException(m_readerMessage);
    }
    return *m_reader;
}

} // namespace Velmora
