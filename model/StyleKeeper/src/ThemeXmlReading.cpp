// ThemeXmlReading: the reading rules every theme file follows.
#include "ThemeXmlReading.h"

#include "DvdInformation.h"
#include "StyleKeeper/ILDvdTheme.h"

#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LInteger.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/Log.h"
#include "os/Path.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace Velmora {
namespace ThemeXml {
namespace {

// A marker that stands in `source` where a file name would; ReadAttackItems compares it with the
// raw attribute, before any path is made of it.
constexpr char16_t SHAKE_SOURCE[] = u"###shake###";

// The layout file's folder with its trailing "/"; false without a current layout file.
bool LayoutFolder(const ILDvdTheme* theme, LString& folder) {
    if (theme == nullptr) {
        return false;
    }
    LString layoutPath;
    // GetThemeXmlFile signals a missing layout file by throwing, not by returning null; here that
    // becomes a plain false.
    try {
        layoutPath = theme->GetThemeXmlFile()->GetPathName();
    } catch (const NullPointerException&) {
        return false;
    }
    const std::u16string& text = layoutPath.Text();
    // "/t/A/NTSC/theme.xml" gives "/t/A/NTSC/". Without a slash the folder is empty, and a
    // reference appended to it stays relative until it is made absolute.
    const size_t slash = text.rfind(u'/');
    folder = LString(slash == std::u16string::npos ? std::u16string() : text.substr(0, slash + 1));
    return true;
}

// The theme's folder: the parent of its layout file's folder (a theme keeps its NTSC and PAL files in
// folders of their own).
bool ThemeFolder(const ILDvdTheme& theme, LString& folder) {
    LString layout;
    if (!LayoutFolder(&theme, layout)) {
        return false;
    }
    std::u16string text = layout.Text();
    // The trailing slashes must go before the last one is searched for: "/t/A/NTSC/" becomes
    // "/t/A/NTSC", whose last slash then yields "/t/A". Otherwise the search would find the
    // closing slash and return the layout folder itself.
    while (!text.empty() && text.back() == u'/') {
        text.pop_back();
    }
    const size_t slash = text.rfind(u'/');
    if (slash == std::u16string::npos) {
        return false;
    }
    folder = LString(text.substr(0, slash));
    return true;
}

// weakly_canonical follows the links in the part of the path that exists and normalises the rest,
// so a path to a missing file still resolves. The error_code overload avoids an exception; a
// failure gives an empty path, which IsInsideFolder treats as not inside.
std::filesystem::path Resolved(const LString& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(Os::ToNativePath(path.Text()), error);
    return error ? std::filesystem::path() : resolved;
}

// Never returns, so callers need no return after it. `theme` may be null, in which case the log
// shows an empty name.
[[noreturn]] void Refuse(const ILDvdTheme* theme, const LString& value, const char16_t* why) {
    LFILE_LOG(u"Theme \"%s\": the file reference \"%s\" %s; the theme is refused\n",
              theme != nullptr ? theme->GetName() : LString(), value, why);
    throw FileOpenErrorException("ThemeXml::ResolveThemeFilePath");
}

// Tests the text alone, without touching the disk: "/a", "\a" and any value whose second character
// is a colon, such as "C:a", count as absolute.
bool IsAbsoluteReference(const std::u16string& value) {
    return (!value.empty() && (value.front() == u'/' || value.front() == u'\\')) ||
           (value.size() >= 2 && value[1] == u':');
}

} // namespace

bool IsInsideFolder(const LString& folder, const LString& path) {
    const std::filesystem::path base = Resolved(folder);
    const std::filesystem::path resolved = Resolved(path);
    // A path that cannot be resolved is taken as outside, so an error never widens what a theme
    // may name.
    if (base.empty() || resolved.empty()) {
        return false;
    }
    // Compares whole path components, not text. "/t/AB/x" begins with the text "/t/A" but is not
    // inside it, because "AB" differs from "A".
    auto baseIt = base.begin();
    auto it = resolved.begin();
    for (; baseIt != base.end(); ++baseIt, ++it) {
        if (baseIt->empty()) {
            continue; // a trailing separator
        }
        if (it == resolved.end() || *it != *baseIt) {
            return false;
        }
    }
    // The base has matched; at least one more non-empty component must follow, which is why the
    // folder itself gives false.
    for (; it != resolved.end(); ++it) {
        if (!it->empty()) {
            return true;
        }
    }
    return false;
}

ElementScope::ElementScope(LXmlFileReader& reader, const char16_t* tag, Search search)
    : m_reader(reader), m_entered(search == Search::Below ? reader.ReadStartElement(tag)
                                                          : reader.ReadStartElementOnlyChild(tag)) {}

ElementScope::~ElementScope() {
    // Only an element that was entered may be left. Leaving after a failed entry would step out of
    // the element the caller is still reading.
    if (m_entered) {
        m_reader.ReadEndElement();
    }
}

int ValueOfWord(const LString& word, std::initializer_list<WordValue> table, int fallback) {
    // The first matching entry wins if a word is listed twice.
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
        // When LInteger rejects the text it throws before the assignment, which is how `value`
        // stays unchanged on failure.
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
    // Built only after all four integers were read and assigned in one step, so a bad `height`
    // does not leave a half-updated coordinate.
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
    // Converting to unsigned before masking makes negative components well defined: -1 counts as
    // 255, and 256 as 0. PackColour(255, 128, 0) gives 0xFF | 0x8000 = 0x80FF.
    const auto low = [](int component) { return static_cast<uint32_t>(component) & 0xFFu; };
    return low(red) | low(green) << 8 | low(blue) << 16;
}

bool ResolveThemeFilePath(const ILDvdTheme* theme, const LString& value, LString& path) {
    LString resolved;
    // Must come first: it returns false for a null theme, so the later dereference of `theme` is
    // reached only with a real one.
    if (!LayoutFolder(theme, resolved)) {
        return false;
    }
    // Tested before joining, because a leading slash disappears into the joined path and could no
    // longer be recognised there.
    if (IsAbsoluteReference(value.Text())) {
        Refuse(theme, value, u"is an absolute path");
    }
    // With the layout folder "/t/A/NTSC/", "../PAL/a.png" becomes "/t/A/PAL/a.png" and is
    // accepted, since the limit is the theme folder "/t/A". "../../B/a.png" becomes "/t/B/a.png"
    // and is refused.
    resolved.Append(value);
    if (!LFileUtility::ConvertToFullPath(resolved)) {
        return false;
    }
    LString folder;
    // An empty reference is the layout folder itself, which names no file.
    if (!value.Text().empty() && (!ThemeFolder(*theme, folder) || !IsInsideFolder(folder, resolved))) {
        Refuse(theme, value, u"leads out of the theme's folder");
    }
    // Assigned last, so `path` keeps its old value on every false return and on every refusal.
    path = resolved;
    return true;
}

bool CheckThemeFiles(const ILDvdTheme& theme, const DvdInformation& information) {
    LString folder;
    LString layout;
    if (!ThemeFolder(theme, folder) || !LayoutFolder(&theme, layout)) {
        return false;
    }
    // The lists hold pointers into `information`, which must stay alive and unmodified until the
    // checks are done. Style files are kept apart because they are also opened and parsed.
    std::vector<const LString*> files{&information.attackMovie, &information.attackBgm};
    std::vector<const LString*> styles;
    for (int kind = TOP_GROUP; kind <= STILL_FOLDER_GROUP; ++kind) {
        const MenuGroupInformation* group = information.GetGroup(kind);
        if (group == nullptr) {
            continue;
        }
        styles.push_back(&group->styleSource);
        const MenuInformation& menu = group->menu;
        files.insert(files.end(), {&group->attackMovie, &group->attackBgm, &menu.backgroundPicture,
                                   &menu.backgroundMovie, &menu.bgm});
        for (const ButtonInformationSet* set : {&menu.mainButtons, &menu.subButtons}) {
            for (unsigned i = 0; i < set->GetButtonCount(); ++i) {
                const ButtonInformation& button = set->GetButtonInformation(i);
                files.insert(files.end(), {&button.picture, &button.maskPicture, &button.framePicture});
            }
        }
        // The navigation buttons are taken straight from the fields, so no null test is needed
        // here; pictures that were never set are empty and pass the check.
        for (const ButtonInformation* button : {&menu.previousButton, &menu.nextButton, &menu.topButton}) {
            files.insert(files.end(), {&button->picture, &button->maskPicture, &button->framePicture});
        }
    }
    // Resolved once here, since it is compared with each file below.
    const std::filesystem::path layoutFolder = Resolved(layout);
    const auto refuse = [&theme](const LString& file, const char16_t* why) {
        LFILE_LOG(u"Theme \"%s\": \"%s\" %s; the theme is refused\n", theme.GetName(), file, why);
        return false;
    };
    const auto usable = [&](const LString* file) {
        // An empty attribute was turned into the layout folder by ResolveThemeFilePath, so testing
        // for an empty string is not enough to recognise a reference that names nothing.
        if (file->IsEmpty() || Resolved(*file) == layoutFolder) {
            return true; // no file named
        }
        // Containment is settled before the file itself is queried, so a path outside the folder
        // is refused whether or not something exists there.
        if (!IsInsideFolder(folder, *file)) {
            return refuse(*file, u"lies outside the theme's folder");
        }
        std::error_code error;
        // Uses the error_code overload, so a missing or unreadable entry gives false and is
        // refused instead of throwing.
        if (!std::filesystem::is_regular_file(Os::ToNativePath(file->Text()), error)) {
            return refuse(*file, u"is not a file of the theme");
        }
        return true;
    };
    // Media files come first; no style file is opened until they have passed.
    for (const LString* file : files) {
        if (!usable(file)) {
            return false;
        }
    }
    for (const LString* style : styles) {
        if (style->IsEmpty()) {
            continue;
        }
        if (!usable(style)) {
            return false;
        }
        try {
            // Declared before the scope so that it is destroyed after it: the scope's destructor
            // still calls the reader. Opening and entering both sit in the try block, so a damaged
            // file is refused like one without `StyleSet`.
            LXmlFileReader reader(*style);
            ElementScope set(reader, u"StyleSet");
            if (!set) {
                return refuse(*style, u"is not a style set");
            }
        } catch (const IOException&) {
            return refuse(*style, u"cannot be read as a style set");
        }
    }
    return true;
}

bool ReadFileReference(LXmlFileReader& reader, const ILDvdTheme* theme, const char16_t* name, LString& path) {
    LString value;
    return reader.ReadAttributeString(name, value) && ResolveThemeFilePath(theme, value, path);
}

void ReadAttackItems(LXmlFileReader& reader, const ILDvdTheme* theme, LString& movie, LGuid& plugin,
                     LGuid& pluginType, LString& bgm) {
    {
        // The inner block ends this scope before `AttackBgm` is looked up. The two are siblings,
        // and a child-only search made while `AttackMovie` is still current would look among its
        // children.
        ElementScope attackMovie(reader, u"AttackMovie", ElementScope::Search::ChildOnly);
        LString source;
        if (attackMovie && ReadText(reader, u"source", source)) {
            // Must be tested before resolving, or the marker would be taken for a file name in the
            // layout folder.
            if (source == SHAKE_SOURCE) {
                LGuid shakePlugin;
                LGuid shakeType;
                // The results are ignored on purpose of the rule that a bad GUID counts as null:
                // the fresh local stays null, and copying it below also replaces any GUID the
                // caller passed in.
                ReadGuid(reader, u"plugin_guid", shakePlugin);
                ReadGuid(reader, u"plugin_type_guid", shakeType);
                movie.Erase();
                plugin = shakePlugin;
                pluginType = shakeType;
            } else if (ResolveThemeFilePath(theme, source, movie)) {
                // A movie file and a plug-in exclude each other, so GUIDs from an earlier item are
                // cleared once the file has resolved.
                plugin.ClearGuid();
                pluginType.ClearGuid();
            }
        }
    }
    ElementScope attackBgm(reader, u"AttackBgm", ElementScope::Search::ChildOnly);
    if (attackBgm) {
        // The result is not needed: on false, `bgm` simply keeps what it had.
        ReadFileReference(reader, theme, u"source", bgm);
    }
}

} // namespace ThemeXml

ThemeXmlLoader::ThemeXmlLoader(LXmlFileReader* reader, const ILDvdTheme* theme, const char* readerMessage)
    : m_reader(reader), m_theme(theme), m_readerMessage(readerMessage) {}

LXmlFileReader& ThemeXmlLoader::getReader() const {
    // Checked on use and not in the constructor, so a loader can be built with a null reader; the
    // loaders call this inside their try block and answer false.
    if (m_reader == nullptr) {
        throw IOException(m_readerMessage);
    }
    return *m_reader;
}

} // namespace Velmora
