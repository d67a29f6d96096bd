// ThemeFixtureBuilder: the fixture themes' catalogue data, their description files and the walk that
// writes every file.
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "FixtureFiles.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileWriter.h"
#include "os/Text.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace Velmora::ThemeFixtures {
namespace {

namespace fs = std::filesystem;
using namespace Detail;

constexpr char STILL_CATEGORY_GUID[] = "{5B1E0C2A-7D3F-4A61-9C0E-1F2A3B4C5D01}";
constexpr char MOTION_CATEGORY_GUID[] = "{5B1E0C2A-7D3F-4A61-9C0E-1F2A3B4C5D02}";

LString Wide(const std::string& utf8) {
    return LString(Os::Utf8ToUtf16(utf8));
}

// The theme's own category, if it has one, takes the place of the whole catalogue. Either way a
// ThemeCategory element is written only when its GUID equals the theme's categoryGuid, so without
// a match the file holds the Theme element alone.
void WriteDescription(const std::string& path, const FixtureTheme& theme) {
    LXmlFileWriter writer;
    Open(writer, path);
    StartElement(writer, "ThemeDescription");
    StartElement(writer, "Theme");
    Attribute(writer, "name", theme.name);
    Attribute(writer, "file_name", LAYOUT_FILE_NAME);
    Attribute(writer, "background_picture", SAMPLE_PICTURE_FILE_NAME);
    Attribute(writer, "thumbnail_picture", THUMBNAIL_FILE_NAME);
    Attribute(writer, "bgm", BGM_FILE_NAME);
    Attribute(writer, "guid", theme.guid);
    writer.WriteEndElement();
    for (const FixtureCategory& category : Categories()) {
        const FixtureCategory& listed = theme.category != nullptr ? *theme.category : category;
        // Building a std::string makes this compare characters rather than pointer addresses.
        if (std::string(listed.guid) == theme.categoryGuid) {
            StartElement(writer, "ThemeCategory");
            Attribute(writer, "name", listed.name);
            Attribute(writer, "guid", listed.guid);
            Attribute(writer, "menu_type", listed.menuType);
            writer.WriteEndElement();
        }
        // With its own category the theme would see the same entry on every pass, so one pass is
        // enough and the element is not repeated.
        if (theme.category != nullptr) {
            break;
        }
    }
    Save(writer, path);
}

// The colours of a theme's pictures: the motion theme is blue, the still theme green.
struct Palette {
    uint32_t background;
    uint32_t button;
};

void WriteSystemFolder(const std::string& folder, const FixtureTheme& theme, bool pal) {
    // The folder has to exist first, since opening an output file does not create its parent
    // folders.
    fs::create_directories(folder);
    const Palette palette = theme.shakeOpening ? Palette{0x203A78, 0x6A8AD0} : Palette{0x2E6B3A, 0x8CC890};
    const int lines = pal ? 576 : 480;
    WritePicture(folder + "/" + SAMPLE_PICTURE_FILE_NAME, 720, lines, palette.background);
    WritePicture(folder + "/Background.png", 720, lines, palette.background);
    // The height follows the full picture's proportions at a width of 96: 480 * 96 / 720 is 64,
    // and 576 * 96 / 720 is 76.8, rounded to 77.
    WritePicture(folder + "/" + THUMBNAIL_FILE_NAME, 96, pal ? 77 : 64, palette.background);
    WritePicture(folder + "/Button.png", 64, 40, palette.button);
    WritePicture(folder + "/ButtonMask.png", 64, 40, 0xFFFFFF);
    WritePicture(folder + "/Frame.png", 72, 48, 0xFFD700);
    WritePicture(folder + "/Navigation.png", 48, 24, palette.button);
    WriteBgm(folder + "/" + BGM_FILE_NAME);
    WriteLayout(folder, theme, pal);
}

} // namespace

namespace Detail {

// Rethrows the writer's error with the path added, so that the message main prints tells which
// file failed.
void Open(LXmlFileWriter& writer, const std::string& path) {
    try {
        writer.Open(Wide(path));
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot write " + path + ": " + error.what());
    }
}

void StartElement(LXmlFileWriter& writer, const char* tag) {
    writer.WriteStartElement(Wide(tag));
}

void Attribute(LXmlFileWriter& writer, const char* name, const std::string& value) {
    writer.WriteAttributeString(Wide(name), Wide(value));
}

void Attribute(LXmlFileWriter& writer, const char* name, int value) {
    Attribute(writer, name, std::to_string(value));
}

// Closing can fail as well as opening, so it gets the same wrapping. Call it after the last
// element, as it closes the writer.
void Save(LXmlFileWriter& writer, const std::string& path) {
    try {
        writer.Close();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot write " + path + ": " + error.what());
    }
}

} // namespace Detail

// The list is built on the first call and lives until the program ends, so callers may keep
// references and pointers to its entries.
const std::vector<FixtureCategory>& Categories() {
    static const std::vector<FixtureCategory> categories = {
        {"Still menus", STILL_CATEGORY_GUID, "still"},
        {"Moving menus", MOTION_CATEGORY_GUID, "motion"},
    };
    return categories;
}

// Each entry takes its category GUID from the constants that Categories() uses. WriteDescription
// finds the category by that match, so a new theme needs a GUID listed there or a category of its
// own.
const std::vector<FixtureTheme>& Themes() {
    static const std::vector<FixtureTheme> themes = {
        {"Harbour", "Harbour", "{8E6A1D40-2C1B-4F7A-B3D2-0A1B2C3D4E01}", STILL_CATEGORY_GUID, false, "en"},
        {"Aurora", "Aurora", "{8E6A1D40-2C1B-4F7A-B3D2-0A1B2C3D4E02}", MOTION_CATEGORY_GUID, true, "ja"},
    };
    return themes;
}

const std::vector<FixtureGroup>& Groups() {
    // Every column count is joined to every letter group, giving 12 prefixes from "6UPN" to
    // "8ONLY". This must stay above the groups, whose initialiser reads it; being static, it needs
    // no lambda capture.
    static const std::vector<std::string> folderStyles = [] {
        std::vector<std::string> prefixes;
        for (const char* columns : {"6", "8"}) {
            for (const char* letters : {"UPN", "UN", "UP", "U", "P", "ONLY"}) {
                prefixes.push_back(std::string(columns) + letters);
            }
        }
        return prefixes;
    }();
    static const std::vector<FixtureGroup> groups = [] {
        std::vector<std::string> chapterFolder = {"G2UP", "G4UP", "G6UP", "G6UPN", "G6UN", "G8UPN", "G8UN"};
        // The chapter folders get their 7 prefixes first and then the 12 shared ones, 19 in all.
        chapterFolder.insert(chapterFolder.end(), folderStyles.begin(), folderStyles.end());
        return std::vector<FixtureGroup>{
            {"Top", "Style_Top.xml", 1, 3, false, SubButtons::single, {"GT", "1T", "2T", "3T"}},
            {"Chapter",
             "Style_Chapter.xml",
             3,
             2,
             true,
             SubButtons::none,
             {"G1UP", "G2UP", "G3UP", "G4UP", "G5UP", "G6UPN", "G6UN", "6UPN", "6UN", "6U"}},
            {"Still", "Style_Still.xml", 3, 2, true, SubButtons::none, {"6UPN", "6UN", "6U"}},
            {"ChapterGroup", "Style_ChapterGroup.xml", 4, 2, true, SubButtons::belowEachMain, chapterFolder},
            {"StillGroup", "Style_StillGroup.xml", 4, 2, true, SubButtons::belowEachMain, folderStyles},
        };
    }();
    return groups;
}

// A theme with its own GUID table is indexed directly, so the slot must lie inside that table.
// Otherwise the GUID is built from the theme's kind and the slot, and is the same on every run:
// slot 9 of a theme with shakeOpening gives {C0DE0002-0000-4000-8000-00000000000A}.
std::string ThemeGuidValue(const FixtureTheme& theme, unsigned slot) {
    if (theme.themeGuids != nullptr) {
        return theme.themeGuids[slot];
    }
    // The text is always 38 characters plus the terminator, because 12 hex digits are more than a
    // 32-bit slot can fill.
    char text[40];
    std::snprintf(text, sizeof text, "{C0DE000%c-0000-4000-8000-%012X}", theme.shakeOpening ? '2' : '1',
                  slot + 1);
    return text;
}

void WriteTheme(const std::string& themeFolder, const FixtureTheme& theme) {
    fs::create_directories(themeFolder);
    WriteSystemFolder(themeFolder + "/NTSC", theme, false);
    WriteSystemFolder(themeFolder + "/PAL", theme, true);
    WriteDescription(themeFolder + "/" + DESCRIPTION_FILE_NAME, theme);
}

// Existing files are not cleared first. With the folder "out", the first theme goes to
// out/Harbour, with its pictures in out/Harbour/NTSC and out/Harbour/PAL.
void WriteThemes(const std::string& folder) {
    for (const FixtureTheme& theme : Themes()) {
        WriteTheme(folder + "/" + theme.folderName, theme);
    }
}

// Copies the themes already written at VELMORA_THEME_FIXTURE_FILES when it can, and otherwise
// generates them. A failed copy is not reported, but an exception from generating them reaches the
// caller.
void InstallThemes(const std::string& folder) {
    const fs::path written(VELMORA_THEME_FIXTURE_FILES);
    std::error_code error;
    // The stamp sits beside the folder, not in it, so the copy does not carry it along. Without a
    // stamp the folder is not used, even if it exists.
    if (fs::exists(written.string() + ".stamp", error)) {
        fs::create_directories(folder, error);
        // Overwriting lets a second install into the same folder succeed; without it, the first
        // file already there would end the copy with an error. This call also resets the error
        // code, so the check below judges the copy alone.
        fs::copy(written, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (!error) {
            return;
        }
    }
    WriteThemes(folder);
}

// Puts a backslash before each backslash and quote, so C:\Themes becomes C:\\Themes. Going byte by
// byte leaves UTF-8 text whole, since the bytes of its multi-byte characters never equal either of
// these.
std::string RegistryText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

// Only the folder is escaped, as it comes from the caller. The key path in brackets keeps single
// backslashes, and the blank line at the end lets another section follow directly.
std::string MachineRegistrySection(const std::string& folder) {
    return "[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n\"ThemeFolder\"=\"" + RegistryText(folder) +
           "\"\n\"ThemeCategoryXmlFileName\"=\"" + DESCRIPTION_FILE_NAME + "\"\n\n";
}

} // namespace Velmora::ThemeFixtures
