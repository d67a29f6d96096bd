// Helpers of the theme tests: registry values, theme folders, description and layout files.
#include "StyleKeeperTestSupport.h"

#include "DvdInformationLoader.h"
#include "ThemeFileGroup.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LXmlFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace StyleKeeperTest {

using namespace Velmora;
namespace fs = std::filesystem;

// Builds the fixtures of the theme tests: a registry hive, theme folders on disk, and the XML text
// of descriptions and layouts. The string builders nest, a text inside a button inside a menu
// inside a menu group, and the folder makers write the finished text to files that the code under
// test then opens. Values go into the XML exactly as given, so a caller passes text that is
// already valid there, or broken on purpose.
LString Wide(const std::string& text) {
    return LString(Os::FromNativePath(text));
}

std::string Narrow(const LString& text) {
    return Os::ToNativePath(text.Text());
}

// Composes the whole hive anew, so an empty argument leaves its value out of the text instead of
// writing an empty string. `VELMORA_REGISTRY_DIR` must be set before the call, because a
// `std::string` cannot be built from a null pointer.
void WriteThemeSettings(const std::string& themeFolder, const std::string& descriptionName) {
    std::string hive = "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n";
    if (!themeFolder.empty()) {
        hive += "\"ThemeFolder\"=\"" + themeFolder + "\"\n";
    }
    if (!descriptionName.empty()) {
        hive += "\"ThemeCategoryXmlFileName\"=\"" + descriptionName + "\"\n";
    }
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", hive);
}

namespace {

// The leading space lets pieces follow an element name or one another: "name" and "Calm" give `
// name="Calm"`.
std::string AttributeXml(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

} // namespace

std::string ThemeElementXml(const ThemeElement& theme) {
    std::string xml = "<Theme";
    const std::pair<const char*, const std::string*> fields[] = {
        {"name", &theme.name},
        {"file_name", &theme.fileName},
        {"background_picture", &theme.backgroundPicture},
        {"background_movie", &theme.backgroundMovie},
        {"thumbnail_picture", &theme.thumbnailPicture},
        {"bgm", &theme.bgm},
        {"guid", &theme.guid},
    };
    for (const auto& [name, value] : fields) {
        // A default element has neither movie nor GUID, so its text carries five of the seven
        // attributes.
        if (!value->empty()) {
            xml += AttributeXml(name, *value);
        }
    }
    return xml + "/>";
}

// Unlike `ThemeElementXml`, this keeps empty values: an empty menu type gives `menu_type=""`.
std::string CategoryXml(const std::string& name, const std::string& guid, const std::string& menuType) {
    return "<ThemeCategory" + AttributeXml("name", name) + AttributeXml("guid", guid) +
           AttributeXml("menu_type", menuType) + "/>";
}

// `theme` decides only which files are written and `body` only what the description says, so a
// test can make the two disagree.
void MakeThemeFolder(const std::string& folder, const ThemeElement& theme, const std::string& body) {
    fs::create_directories(folder);
    TestSupport::WriteFileBytes(folder + "/" + DESCRIPTION,
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Themes>" + body + "</Themes>");
    for (const char* system : {"NTSC", "PAL"}) {
        const std::string files = folder + "/" + system;
        fs::create_directories(files);
        for (const std::string* name : {&theme.fileName, &theme.backgroundPicture, &theme.thumbnailPicture,
                                        &theme.bgm, &theme.backgroundMovie}) {
            // An empty name would make the path point at the folder itself.
            if (!name->empty()) {
                TestSupport::WriteFileBytes(files + "/" + *name, std::string(system) + " " + *name);
            }
        }
    }
}

LayoutTheme MakeLayoutTheme(const std::string& folder, const std::string& ntscLayout,
                            const std::string& palLayout) {
    LayoutTheme made{folder, nullptr};
    // Index 0 is NTSC and 1 is PAL, the order in which the `DvdTheme` constructor gets them below.
    std::unique_ptr<ThemeFileGroup> groups[2];
    for (int system = 0; system < 2; ++system) {
        const std::string files = folder + (system == 0 ? "/NTSC" : "/PAL");
        fs::create_directories(files);
        TestSupport::WriteFileBytes(files + "/Layout.xml", system == 0 ? ntscLayout : palLayout);
        const auto file = [&](const char* name) {
            return std::make_unique<LFile>(Wide(files + "/" + name), 0);
        };
        groups[system] = std::make_unique<ThemeFileGroup>(file("Layout.xml"), file("Sample.png"), nullptr,
                                                          file("Thumb.png"), file("Music.wav"));
    }
    made.theme = std::make_unique<DvdTheme>(Wide("Layout theme"), LGuid(), 0, std::move(groups[0]),
                                            std::move(groups[1]));
    // Chosen explicitly so that `ReadLayout` starts on `ntscLayout` whatever the current video
    // system is.
    made.theme->UseNtscFiles();
    return made;
}

// Reads whichever file is current, so a call to `UsePalFiles` beforehand makes it read the PAL
// layout.
bool ReadLayout(DvdTheme& theme, DvdInformation& information) {
    LXmlFileReader reader(theme.GetThemeXmlFile()->GetPathName());
    return DvdInformationLoader(&reader, &theme).Load(information);
}

std::string TextXml(int x, int y, const std::string& fontAttributes, const std::string& more) {
    return "<Text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"200\" height=\"40\"><Font " + fontAttributes +
           " alpha=\"255\" font_size=\"24\" single_byte_font_face=\"Sans\" multi_byte_font_face=\"Gothic\"/>"
           "<Style bold=\"on\"/><Align horiz_align=\"left\" vert_align=\"up\"/>" +
           more + "</Text>";
}

// Neighbours and caption position follow from the id: button 3 gets left 2, right 4 and a caption
// at x 3, y 55. `x` is text so that a test can give a value that is no number. `extra` lands right
// after the `height` attribute and needs its own leading space.
std::string ButtonXml(int id, const std::string& x, const std::string& extra,
                      const std::string& pictureSource) {
    return "<Button id=\"" + std::to_string(id) + "\" up_id=\"0\" down_id=\"0\" left_id=\"" +
           std::to_string(id - 1) + "\" right_id=\"" + std::to_string(id + 1) + "\" x=\"" + x +
           "\" y=\"50\" width=\"80\" height=\"60\"" + extra + ">" + TextXml(id, 55) +
           "<ButtonPicture source=\"" + pictureSource +
           "\" mask_picture_source=\"mask.png\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>"
           "<ButtonFrame source=\"frame.png\" x=\"5\" y=\"6\" width=\"7\" height=\"8\"/></Button>";
}

// `rest` goes before the button table, as a child of `Menu`; `mainButtons` goes inside the group
// of type "main".
std::string MenuXml(const std::string& mainButtons, const std::string& rest) {
    return "<Menu all_play_title=\"All\"><BackGroundPicture source=\"back.png\"/>" + TextXml() + rest +
           "<ButtonListTable max_button_num=\"6\"><ButtonGroup button_group_type=\"main\">" + mainButtons +
           "</ButtonGroup></ButtonListTable></Menu>";
}

std::string GroupXml(const std::string& menuType, const std::string& menu, const std::string& rest) {
    return "<MenuGroup menu_type=\"" + menuType + "\" style_source=\"style.xml\">" + menu + rest +
           "</MenuGroup>";
}

} // namespace StyleKeeperTest
