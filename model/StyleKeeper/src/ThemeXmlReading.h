// ThemeXmlReading: the reading rules every theme file follows: entering and leaving elements, and
// attribute values as texts, integers, GUIDs, flags, colours and file references.
#pragma once


#include "CoreKit/LXmlFileReader.h"

#include <cstdint>
#include <initializer_list>

namespace Velmora {

class ILDvdTheme;
struct DvdInformation;
class LGlyphCoordinate;
class LGuid;
class LString;

namespace ThemeXml {

// Enters an element on construction and leaves it again on destruction, so every element that
// reading enters is left on every path. Below: the first element with the tag anywhere below the
// current one; ChildOnly: among its children only. Entering makes the list of all such elements
// current, which MoveToNextElement then walks.
class ElementScope {
public:
    enum class Search { Below, ChildOnly };

    ElementScope(LXmlFileReader& reader, const char16_t* tag, Search search = Search::Below);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;

    explicit operator bool() const { return m_entered; }

private:
    LXmlFileReader& m_reader;
    bool m_entered;
};

// Enters the elements named `tag` below the current element and calls `read` with each one current,
// in document order, then leaves. False when there is none or `read` answered false for any (the
// visit still goes on to the end).
template <typename Read> bool VisitEach(LXmlFileReader& reader, const char16_t* tag, Read read) {
    ElementScope elements(reader, tag);
    if (!elements) {
        return false;
    }
    bool all = true;
    do {
        all = read() && all;
    } while (reader.MoveToNextElement());
    return all;
}

// One keyword of an attribute and the value it stands for.
struct WordValue {
    const char16_t* word;
    int value;
};
// The value of `word` (compared case-sensitively) in `table`, else `fallback`.
int ValueOfWord(const LString& word, std::initializer_list<WordValue> table, int fallback);

// The attribute as written (an empty value counts as present); false when it is missing.
bool ReadText(LXmlFileReader& reader, const char16_t* name, LString& value);
// A strict decimal: an optional "-" and digits, as LInteger reads it. False, `value` unchanged, for
// anything else ("12px", " 12", "").
bool ParseInteger(const LString& text, int& value);
// A present attribute that ParseInteger accepts.
bool ReadInteger(LXmlFileReader& reader, const char16_t* name, int& value);
// An optional integer: `value` keeps `fallback` when the attribute is missing or not an integer.
int ReadOptionalInteger(LXmlFileReader& reader, const char16_t* name, int fallback);
// The required integers `x`, `y`, `width` and `height`, in this order, as a coordinate with angle 0;
// `coordinate` changes only when all four read.
bool ReadCoordinate(LXmlFileReader& reader, LGlyphCoordinate& coordinate);
// A present attribute in the braced GUID form; false, `value` unchanged, otherwise.
bool ReadGuid(LXmlFileReader& reader, const char16_t* name, LGuid& value);
// "on" sets a flag; any other value or a missing attribute leaves it off.
bool ReadFlag(LXmlFileReader& reader, const char16_t* name);
// A colour word from its components, red in the low byte; only the low 8 bits of each count.
uint32_t PackColour(int red, int green, int blue);
// The folder of the theme's current layout file (up to and including its last "/") followed by
// `value`, made absolute. Existence is not tested. False, `path` unchanged, when there is no theme or
// no current layout file, or the result cannot be made absolute. A theme pack is outside input: a
// reference that is an absolute path, or that leads out of the theme's folder (the layout folder's
// parent, symbolic links followed), is refused: the log names the theme and the reference, and
// FileOpenErrorException "ThemeXml::ResolveThemeFilePath" fails the file being read. Nothing outside
// the folder is opened.
bool ResolveThemeFilePath(const ILDvdTheme* theme, const LString& value, LString& path);
// Whether `path` lies inside `folder` once both have their symbolic links followed (a missing end of
// `path` is taken as written). The folder itself does not count as inside.
bool IsInsideFolder(const LString& folder, const LString& path);
// Every file the layout names (pictures, movies, music, style files) of `information` is a regular
// file inside the theme's folder, and every style file reads as a style set. An empty reference (the
// layout folder itself) names nothing. False, with a log line naming the theme and the file, for the
// first that is not so. Reads nothing outside the theme's folder.
bool CheckThemeFiles(const ILDvdTheme& theme, const DvdInformation& information);
// A present attribute resolved by ResolveThemeFilePath.
bool ReadFileReference(LXmlFileReader& reader, const ILDvdTheme* theme, const char16_t* name,
                                       LString& path);

// The opening items of the current element (a `Dvd` or a `MenuGroup`), read from its direct
// children. An `AttackMovie` whose `source` is "###shake###" gives an empty movie and the two plug-in
// GUIDs (each null when missing or unparsable); one that names a file gives that file and null GUIDs;
// one without `source` or with an unresolvable one changes nothing. An `AttackBgm` with a resolvable
// `source` sets the BGM.
void ReadAttackItems(LXmlFileReader& reader, const ILDvdTheme* theme, LString& movie,
                                     LGuid& plugin, LGuid& pluginType, LString& bgm);

} // namespace ThemeXml

// The common part of the theme file loaders: the reader they were given (it may be null) and the
// theme that file references resolve against (null where none occur).
class ThemeXmlLoader {
protected:
    // `readerMessage` names the loader's getReader, e.g. "ThemeLoader::getReader".
    ThemeXmlLoader(LXmlFileReader* reader, const ILDvdTheme* theme, const char* readerMessage);
    ~ThemeXmlLoader() = default;
    ThemeXmlLoader(const ThemeXmlLoader&) = default;
    ThemeXmlLoader& operator=(const ThemeXmlLoader&) = default;

    // Throws IOException (the loader's message) when it has no reader.
    LXmlFileReader& getReader() const;
    LXmlFileReader* getReaderPointer() const { return m_reader; }
    const ILDvdTheme* getTheme() const { return m_theme; }

private:
    LXmlFileReader* m_reader;
    const ILDvdTheme* m_theme;
    const char* m_readerMessage;
};

} // namespace Velmora
