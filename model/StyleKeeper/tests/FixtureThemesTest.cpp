// Tests of the fixture themes: they load through the catalogue, their layouts read, their style files
// carry the style names and the button rectangles of the layouts, and their media read back.
#include "StyleKeeperTestSupport.h"

#include "DvdInformationLoader.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "Utility/LDvdThemeSetting.h"
#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LXmlFileReader.h"
#include "TBaseU/TImagePNG.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;
namespace Fixtures = Velmora::ThemeFixtures;

// A style's rectangle as the style file writes it.
struct StyleRect {
    // The edges are stored, not the size; `right` and `bottom` lie one past the last pixel, as
    // FromCoordinate computes them.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const StyleRect&) const = default;
};

// Converts position and size to edges so the two files can be compared: x 10 and width 100 give
// left 10 and right 110.
StyleRect FromCoordinate(const LGlyphCoordinate& c) {
    return StyleRect{c.GetPositionX(), c.GetPositionY(), c.GetPositionX() + c.GetWidth(),
                     c.GetPositionY() + c.GetHeight()};
}

int IntegerAttribute(LXmlFileReader& reader, const char16_t* name) {
    LString text;
    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns int.
    EXPECT_TRUE(reader.ReadAttributeString(name, text)) << Narrow(LString(name));
    return std::stoi(Narrow(text));
}

StyleRect ReadRect(LXmlFileReader& reader) {
    // Braced initialisation evaluates from left to right, so the attributes are read in the order
    // of the fields.
    return StyleRect{IntegerAttribute(reader, u"left"), IntegerAttribute(reader, u"top"),
                     IntegerAttribute(reader, u"right"), IntegerAttribute(reader, u"bottom")};
}

class FixtureThemesTest : public ::testing::Test {
protected:
    // Each test gets its own freshly written themes. The order matters: the files and the settings
    // must be on disk before the catalogue is loaded. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        m_root = TestSupport::MakeScratchFolder("fixture-themes");
        Fixtures::WriteThemes(m_root);
        WriteThemeSettings(m_root, Fixtures::DESCRIPTION_FILE_NAME);
        ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(m_list));
    }

    // Checks the style file of one group against the group's layout.
    void CheckStyleFile(const Fixtures::FixtureGroup& fixture, const MenuGroupInformation& group,
                        const std::string& number) {
        LXmlFileReader reader(group.styleSource);
        // Entering `Style` makes the first style current, so the loop handles it before moving on;
        // a plain while loop over MoveToNextElement would skip it.
        ASSERT_TRUE(reader.ReadStartElement(u"StyleSet"));
        ASSERT_TRUE(reader.ReadStartElement(u"Style"));
        std::map<std::string, int> found;
        do {
            LString name;
            ASSERT_TRUE(reader.ReadAttributeString(u"name", name));
            const std::string styleName = Narrow(name);
            // Splits a name at its first underscore: "ab_2" gives the prefix "ab", and for number
            // "2" the rebuilt name matches. A name without an underscore becomes the prefix as a
            // whole, and the comparison then fails.
            const std::string prefix = styleName.substr(0, styleName.find('_'));
            EXPECT_EQ(styleName, prefix + "_" + number);
            // Keeps the capacity by prefix; the keys serve below to compare the set of styles with
            // the fixture.
            found[prefix] = IntegerAttribute(reader, u"capacity");
            checkButtons(reader, group.menu, found[prefix], styleName);
            checkNavigation(reader, group.menu, styleName);
        } while (reader.MoveToNextElement());
        for (const std::string& prefix : fixture.stylePrefixes) {
            EXPECT_EQ(found.count(prefix), 1u) << fixture.menuType << " lacks " << prefix;
        }
        // Together with the loop above, equal sizes mean the file holds exactly the expected
        // prefixes: none is lacking and none is extra.
        EXPECT_EQ(found.size(), fixture.stylePrefixes.size());
    }

    // Walks the buttons of the current style and compares each with the layout's main button at
    // the same place. A style may use fewer buttons than the layout has, but must hold exactly
    // `capacity` of them.
    void checkButtons(LXmlFileReader& reader, const MenuInformation& menu, int capacity,
                      const std::string& style) {
        ASSERT_TRUE(reader.ReadStartElement(u"Button")) << style;
        int index = 0;
        do {
            ++index;
            EXPECT_EQ(IntegerAttribute(reader, u"index"), index) << style;
            // Fatal, because the next statement indexes the layout's buttons with this number.
            ASSERT_LE(static_cast<unsigned>(index), menu.mainButtons.GetButtonCount()) << style;
            // Button numbers in the style file start at 1 and the layout's buttons at 0, so button
            // 1 is compared with entry 0.
            const ButtonInformation& button =
                menu.mainButtons.GetButtonInformation(static_cast<unsigned>(index - 1));
            EXPECT_EQ(ReadRect(reader), FromCoordinate(button.buttonCoordinate))
                << style << " button " << index;
            const int up = IntegerAttribute(reader, u"up");
            // A neighbour beyond the style's capacity is written as 0, meaning none. With capacity
            // 3, an `upId` of 2 stays 2, but 5 must appear as 0.
            EXPECT_EQ(up, button.upId <= capacity ? button.upId : 0) << style;
            const int right = IntegerAttribute(reader, u"right_of");
            EXPECT_EQ(right, button.rightId <= capacity ? button.rightId : 0) << style;
        } while (reader.MoveToNextElement());
        // Returns to the `Style` element. Without it the navigation search would start from a
        // button, and the caller's MoveToNextElement would not walk the styles.
        reader.ReadEndElement();
        // After the loop `index` is the number of buttons visited.
        EXPECT_EQ(index, capacity) << style;
    }

    void checkNavigation(LXmlFileReader& reader, const MenuInformation& menu, const std::string& style) {
        // A style without navigation buttons is valid, so nothing is checked and there is no
        // element to leave.
        if (!reader.ReadStartElementOnlyChild(u"Navigation")) {
            return;
        }
        do {
            LString kind;
            ASSERT_TRUE(reader.ReadAttributeString(u"kind", kind));
            // Kinds other than "next" and "previous" are taken as the top button.
            const ButtonInformation* button = kind == u"next"       ? menu.GetNextButton()
                                              : kind == u"previous" ? menu.GetPreviousButton()
                                                                    : menu.GetTopButton();
            // The getters give null for a button the layout lacks, so this must stop the check
            // before the button is used.
            ASSERT_NE(button, nullptr) << style << " " << Narrow(kind);
            EXPECT_EQ(ReadRect(reader), FromCoordinate(button->buttonCoordinate)) << style;
        } while (reader.MoveToNextElement());
        reader.ReadEndElement();
    }

    // A folder menu has a sub-button below each main button, with the main button's neighbours.
    static void checkSubButtons(Fixtures::SubButtons kind, const MenuInformation& menu) {
        const unsigned mains = menu.mainButtons.GetButtonCount();
        // No sub-buttons, a single one, or one for each main button, depending on the fixture's
        // kind.
        const unsigned expected = kind == Fixtures::SubButtons::none     ? 0u
                                  : kind == Fixtures::SubButtons::single ? 1u
                                                                         : mains;
        // Fatal, because the loop below reads sub-buttons by the index of the main ones.
        ASSERT_EQ(menu.subButtons.GetButtonCount(), expected);
        if (kind != Fixtures::SubButtons::belowEachMain) {
            return;
        }
        for (unsigned index = 0; index < mains; ++index) {
            const ButtonInformation& main = menu.mainButtons.GetButtonInformation(index);
            const ButtonInformation& sub = menu.subButtons.GetButtonInformation(index);
            const StyleRect above = FromCoordinate(main.buttonCoordinate);
            const StyleRect below = FromCoordinate(sub.buttonCoordinate);
            // Bottom edges are exclusive, so touching is allowed: a main button with top 100 and
            // height 50 ends at 150, and its sub-button may start at 150 but not at 149.
            EXPECT_GE(below.top, above.bottom) << index;
            EXPECT_EQ(below.left, above.left) << index;
            EXPECT_EQ(below.right, above.right) << index;
            // 0 means there is no button below. Other ids start at 1, so a `downId` of 3 is the
            // entry at index 2.
            if (main.downId != 0) {
                const StyleRect next = FromCoordinate(
                    menu.mainButtons.GetButtonInformation(static_cast<unsigned>(main.downId - 1))
                        .buttonCoordinate);
                // The sub-button has to fit in the gap between its main button and the next one
                // down, or the two would overlap on screen.
                EXPECT_LE(below.bottom, next.top) << index;
            }
            // Moving up or to the right from a sub-button leads to the same button numbers as from
            // its main button.
            EXPECT_EQ(sub.upId, main.upId);
            EXPECT_EQ(sub.rightId, main.rightId);
            EXPECT_FALSE(sub.picture.IsEmpty());
        }
    }

    std::string m_root;
    ThemeCategoryList m_list;
};

TEST_F(FixtureThemesTest, TheCatalogueListsBothCategoriesWithTheirTheme) {
    const auto& categories = Fixtures::Categories();
    ASSERT_EQ(m_list.GetThemeCategoryCount(), categories.size());
    // Categories and themes are paired by index, which works because each category holds exactly
    // one theme, as asserted below.
    for (unsigned index = 0; index < categories.size(); ++index) {
        ThemeCategory* category = m_list.GetThemeCategory(index);
        EXPECT_EQ(Narrow(category->GetGuid().GetGuidString()), categories[index].guid);
        EXPECT_EQ(Narrow(category->GetName()), categories[index].name);
        ASSERT_EQ(category->GetThemeCount(), 1u);
        const Fixtures::FixtureTheme& fixture = Fixtures::Themes()[index];
        ILDvdTheme* theme = category->GetTheme(0);
        EXPECT_EQ(Narrow(theme->GetGuid().GetGuidString()), fixture.guid);
        EXPECT_EQ(Narrow(theme->GetName()), fixture.name);
        EXPECT_EQ(theme->IsMotionMenu(), fixture.shakeOpening);
        // The fixtures come without a sample movie; the theme still loads, and the missing file
        // shows only as this exception.
        EXPECT_THROW(theme->GetSampleMovieFile(), NullPointerException);
    }
}

// Reads each layout for both video systems and compares it with the fixture tables it was written
// from, down to the style file of every group.
TEST_F(FixtureThemesTest, EveryLayoutReadsWithEveryGroupAndItsStyleFile) {
    for (unsigned index = 0; index < m_list.GetThemeCategoryCount(); ++index) {
        ILDvdTheme* theme = m_list.GetThemeCategory(index)->GetTheme(0);
        const Fixtures::FixtureTheme& fixture = Fixtures::Themes()[index];
        for (const bool pal : {false, true}) {
            SCOPED_TRACE(std::string(fixture.name) + (pal ? " PAL" : " NTSC"));
            // Has to happen before the layout file is fetched: it selects which file
            // GetThemeXmlFile returns, and file references resolve against the folder of that
            // file.
            pal ? theme->UsePalFiles() : theme->UseNtscFiles();
            LXmlFileReader reader(theme->GetThemeXmlFile()->GetPathName());
            DvdInformation information;
            ASSERT_TRUE(DvdInformationLoader(&reader, theme).Load(information));
            // Compares all sixteen slots, the plug-in in slot 0 included, so an attribute name
            // assigned to the wrong slot is caught.
            for (unsigned slot = 0; slot < ThemeGuidInformation::SLOT_COUNT; ++slot) {
                EXPECT_EQ(Narrow(information.themeGuids.GetGuid(slot).GetGuidString()),
                          Fixtures::ThemeGuidValue(fixture, slot));
            }
            // The shake marker and its GUIDs are the top group's; the disc carries its music.
            EXPECT_TRUE(information.attackPlugin.IsNullGuid());
            // The negation covers both kinds of fixture in one line: with a shake opening the GUID
            // must be set, without one it must be null.
            EXPECT_EQ(information.topGroup.attackPlugin.IsNullGuid(), !fixture.shakeOpening);
            if (fixture.shakeOpening) {
                EXPECT_EQ(Narrow(information.topGroup.attackPlugin.GetGuidString()),
                          Fixtures::SHAKE_PLUGIN_GUID);
                EXPECT_EQ(Narrow(information.topGroup.attackPluginType.GetGuidString()),
                          Fixtures::SHAKE_PLUGIN_TYPE_GUID);
            }
            // Holds for both kinds: the shake marker itself gives an empty movie, and neither
            // fixture names a movie file.
            EXPECT_TRUE(information.topGroup.attackMovie.IsEmpty());
            // The opening music is in exactly one place. With a shake opening the disc has it and
            // the top group does not; otherwise it is the other way round.
            EXPECT_EQ(information.attackBgm.IsEmpty(), !fixture.shakeOpening);
            EXPECT_EQ(information.topGroup.attackBgm.IsEmpty(), fixture.shakeOpening);
            const auto& groups = Fixtures::Groups();
            for (size_t kind = 0; kind < groups.size(); ++kind) {
                // The fixture's groups must be listed in the order of the group kinds, since the
                // position in the list is added to TOP_GROUP.
                const MenuGroupInformation& group = *information.GetGroup(TOP_GROUP + static_cast<int>(kind));
                const MenuInformation& menu = group.menu;
                // Main buttons form a full grid, so 3 columns by 2 rows means 6 buttons.
                EXPECT_EQ(menu.mainButtons.GetButtonCount(),
                          static_cast<unsigned>(groups[kind].columns * groups[kind].rows));
                checkSubButtons(groups[kind].subButtons, menu);
                EXPECT_EQ(menu.GetNextButton() != nullptr, groups[kind].navigation);
                EXPECT_EQ(menu.GetTopButton() != nullptr, groups[kind].navigation);
                // Resolving a reference does not test that the file exists, so that is checked
                // here for the background, the music and the style file.
                for (const LString* path : {&menu.backgroundPicture, &menu.bgm, &group.styleSource}) {
                    EXPECT_TRUE(LFileUtility::IsFileExist(*path)) << Narrow(*path);
                }
                const ButtonInformation& first = menu.mainButtons.GetButtonInformation(0);
                for (const LString* path : {&first.picture, &first.maskPicture, &first.framePicture}) {
                    EXPECT_TRUE(LFileUtility::IsFileExist(*path)) << Narrow(*path);
                }
                // The first button must end within the picture height, 576 lines for PAL and 480
                // for NTSC.
                EXPECT_LE(first.buttonCoordinate.GetPositionY() + first.buttonCoordinate.GetHeight(),
                          pal ? 576 : 480);
                // Style names end in the theme's number.
                CheckStyleFile(groups[kind], group, std::to_string(index + 1));
            }
        }
    }
}

TEST_F(FixtureThemesTest, PicturesAndMusicReadBack) {
    ILDvdTheme* theme = m_list.GetThemeCategory(0)->GetTheme(0);
    for (const bool pal : {false, true}) {
        // Selects the video system first; the getters below then return that system's files.
        pal ? theme->UsePalFiles() : theme->UseNtscFiles();
        TImagePNG sample;
        const std::u16string path = theme->GetSamplePictureFile()->GetPathName().Text();
        // TImagePNG reports success as 0, so these calls are compared with 0 and not tested as
        // true.
        ASSERT_EQ(sample.Open(path.c_str(), 1), 0);
        int width = 0;
        int height = 0;
        ASSERT_EQ(sample.GetDimension(&width, &height), 0);
        EXPECT_EQ(width, 720);
        EXPECT_EQ(height, pal ? 576 : 480);
        ASSERT_EQ(sample.GetImage(0), 0);
        const std::string wav = TestSupport::ReadFileBytes(Narrow(theme->GetThemeBgmFile()->GetPathName()));
        // A 44-byte header followed by 48000 * 4 = 192000 bytes of sound data, 192044 in total.
        ASSERT_EQ(wav.size(), 44u + 48000u * 4u);
        // Bytes 4 to 7 hold the RIFF size and are skipped. The format chunk's header starts at 12
        // and its 16 bytes of content at 20, so the "data" tag must stand at 36.
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(wav.substr(36, 4), "data");
    }
}

TEST(ThemeFixtureRegistryTest, TheSectionPointsTheCatalogueAtTheFolder) {
    const std::string root = TestSupport::MakeScratchFolder("fixture-registry");
    // The quotes and spaces are deliberate test input: the path has to survive being written into
    // a quoted registry value and read back unchanged.
    const std::string themes = root + "/a \"quoted\" folder";
    Fixtures::WriteThemes(themes);
    // VELMORA_REGISTRY_DIR must be set when the tests run, because a std::string cannot be built
    // from a null pointer. The file is written before the setting is read, and it replaces the
    // machine registry that the setting looks in.
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                "REGEDIT4\n\n" + Fixtures::MachineRegistrySection(themes));
    LDvdThemeSetting setting;
    LString folder;
    ASSERT_TRUE(setting.LoadThemeDataFolderPath(folder));
    // Compared with the plain path, so any escaping left over from the registry text would show
    // here.
    EXPECT_EQ(Narrow(folder), themes);
    ThemeCategoryList list;
    // Loads from the folder that came out of the registry, which covers the way from the setting
    // to the catalogue.
    ASSERT_TRUE(ThemeCategoryListLoader(LFolder(folder)).Load(list));
    EXPECT_EQ(list.GetThemeCategoryCount(), 2u);
}

} // namespace
