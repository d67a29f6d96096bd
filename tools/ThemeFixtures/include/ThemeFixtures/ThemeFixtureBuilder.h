// ThemeFixtureBuilder: writes the minimal menu themes that the theme, project and authoring tests
// read, since no theme data ships with the suite's sources.
#pragma once

#include <string>
#include <vector>

namespace Velmora::ThemeFixtures {

// The names every theme uses in its NTSC and PAL folders, and the description file's name (the
// machine value `DvdTheme\ThemeCategoryXmlFileName` must name it).
inline constexpr char DESCRIPTION_FILE_NAME[] = "ThemeDescription.xml";
inline constexpr char LAYOUT_FILE_NAME[] = "Theme.xml";
inline constexpr char SAMPLE_PICTURE_FILE_NAME[] = "Sample.png";
inline constexpr char THUMBNAIL_FILE_NAME[] = "Thumbnail.png";
inline constexpr char BGM_FILE_NAME[] = "Bgm.wav";

// A category of the description files.
struct FixtureCategory {
    const char* name;
    const char* guid;     // braced, upper case
    const char* menuType; // the description file's word
};

// A rectangle of the DVD picture: left, top, width, height in pixels.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a theme's own pages draw the buttons and texts of one menu group, in pixels of the system's
// picture. An empty list keeps the fixture's grid (and its sub buttons); a navigation rectangle of
// width 0 keeps the fixture's. `captions` holds the caption of each main button (one missing, or of
// width 0, lies along the bottom of its button), `title` the menu's title (width 0: the fixture's).
struct GroupPlacement {
    std::vector<PictureRect> mainButtons;
    std::vector<PictureRect> subButtons;
    PictureRect previous;
    PictureRect next;
    PictureRect top;
    std::vector<PictureRect> captions;
    PictureRect title;
    // Buttons per row of the main buttons (and of the group's styles); 0: as the group's grid.
    int columns = 0;
};

// A theme whose pages a menu plug-in draws: every menu's `BackGroundMovie` (a file the theme's
// writer puts beside the layout; the generator makes effect pages of a motion theme's menus only
// when it exists) and, per video system (NTSC, PAL) and group of Groups(), where its buttons are.
struct ThemePlacement {
    const char* backgroundMovie = nullptr;
    std::vector<GroupPlacement> groups[2];
    // The colour of every text of its layout (the menus' titles and the buttons' captions): a theme
    // whose pages are light takes a dark one.
    struct Colour {
        int red = 255;
        int green = 255;
        int blue = 255;
    } textColour;
};

struct FixtureTheme {
    const char* folderName; // the theme's sub-folder
    const char* name;
    const char* guid;
    const char* categoryGuid;
    // The motion theme opens with a movie shake (its top group's `AttackMovie` "###shake###" with the
    // two GUIDs below, and the disc's `AttackBgm` as its music); the still theme plays its BGM before
    // the top menu instead (`AttackBgm` of its top group).
    bool shakeOpening;
    const char* languageWord; // the layout's `language`
    // A theme written by WriteTheme may carry its own category (else the one of Categories() with
    // `categoryGuid`) and the sixteen `ThemeGuid` values of its layout (else ThemeGuidValue's).
    const FixtureCategory* category = nullptr;
    const char* const* themeGuids = nullptr;
    // The layout's background movie and button places; null for the fixture grids.
    const ThemePlacement* placement = nullptr;
};

// The "sub" button group of a layout menu: none, one button below the main list (the top menu), or
// one button below each main button (the folder menus, where each title's sub-button opens its
// chapter or still menu).
enum class SubButtons { none, single, belowEachMain };

// One menu group of every layout: its `menu_type` word, its style file (beside the layout file) and
// the style-name prefixes that file carries. Its main buttons form a grid of `columns` x `rows`.
struct FixtureGroup {
    const char* menuType;
    const char* styleFile;
    int columns;
    int rows;
    bool navigation; // previous, next and top buttons
    SubButtons subButtons;
    std::vector<std::string> stylePrefixes;
};

inline constexpr char SHAKE_PLUGIN_GUID[] = "{5A4E0000-0000-4000-8000-000000000001}";
inline constexpr char SHAKE_PLUGIN_TYPE_GUID[] = "{5A4E0000-0000-4000-8000-000000000002}";

// Two categories (still, motion), in GUID order.
const std::vector<FixtureCategory>& Categories();
// The still theme, then the motion theme; each is listed in one category.
const std::vector<FixtureTheme>& Themes();
// Top, Chapter, Still, ChapterGroup, StillGroup.
const std::vector<FixtureGroup>& Groups();
// The `ThemeGuid` attribute value of `slot` (0..15) in `theme`'s layout.
std::string ThemeGuidValue(const FixtureTheme& theme, unsigned slot);

// Writes one theme into `themeFolder` (made when missing): its description file and its "NTSC" and
// "PAL" folders as WriteThemes does. Throws std::runtime_error naming the file that failed.
void WriteTheme(const std::string& themeFolder, const FixtureTheme& theme);

// Writes every theme below `folder` (made when missing): one sub-folder per theme with its
// description file and its "NTSC" and "PAL" folders holding the layout, style files, pictures and
// BGM. Existing files are replaced. Throws std::runtime_error naming the file that failed.
void WriteThemes(const std::string& folder);

// Puts every theme below `folder` as WriteThemes writes them: a copy of the ones the build wrote (a
// test executable that calls this depends on the target `theme_fixture_files`), or written there when
// the build wrote none. Throws std::runtime_error naming the file that failed.
void InstallThemes(const std::string& folder);

// `text` as a REGEDIT4 string value's text: backslashes and quotes escaped.
std::string RegistryText(const std::string& text);

// The REGEDIT4 lines of the machine hive's DvdTheme section that point the suite at `folder`
// (`ThemeFolder`, `ThemeCategoryXmlFileName`), ending with a blank line.
std::string MachineRegistrySection(const std::string& folder);

} // namespace Velmora::ThemeFixtures
