// Tests of the theme description file: the `Theme` and `ThemeCategory` elements, GUID and menu-type
// values, and the loaders' missing-reader rule.
#include "StyleKeeperTestSupport.h"

#include "ButtonInformationLoader.h"
#include "DvdInformationLoader.h"
#include "MenuInformationLoader.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "TextInformationLoader.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeGuidInformation.h"
#include "ThemeLoader.h"

#include "Utility/LGuid.h"

#include "CoreKit/LFolder.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;

// Loads a catalogue from one theme folder whose description holds `body`.
class DescriptionTest : public ::testing::Test {
protected:
    // The GUID has no default in `ThemeElement`. Without one the folder would contribute nothing,
    // and tests about other attributes would pass or fail for the wrong reason.
    void SetUp() override {
        m_root = TestSupport::MakeScratchFolder("themes");
        WriteThemeSettings(m_root);
        m_theme.guid = THEME_1;
    }

    // The files follow `m_theme` while `body` is free text, so a test that changes the theme must
    // do so before this call. A failed assertion here leaves only this method; the test that
    // called it goes on.
    void LoadBody(const std::string& body) {
        MakeThemeFolder(m_root + "/theme", m_theme, body);
        ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(m_list));
    }

    std::string m_root;
    ThemeElement m_theme;
    ThemeCategoryList m_list;
};

TEST_F(DescriptionTest, AGuidWithoutBracesRejectsTheCategoryElementOnly) {
    // The first category has the digits of `CATEGORY_A` without braces. Only that element is lost:
    // the theme and the later category still load.
    LoadBody(ThemeElementXml(m_theme) + CategoryXml("Bare", "00000000-0000-0000-0000-00000000000A", "still") +
             CategoryXml("Braced", CATEGORY_B, "still"));
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 1u);
    EXPECT_EQ(Narrow(m_list.GetThemeCategory(0)->GetName()), "Braced");
    EXPECT_EQ(m_list.GetThemeCategory(0)->GetThemeCount(), 1u);
}

TEST_F(DescriptionTest, AThemeGuidWithoutBracesRejectsTheWholeFolder) {
    m_theme.guid = "10000000-0000-0000-0000-000000000001";
    LoadBody(ThemeElementXml(m_theme) + CategoryXml("A", CATEGORY_A, "still"));
    // Even the valid category A is gone. A theme that merely lacks a file behaves differently, as
    // its categories still appear.
    EXPECT_EQ(m_list.GetThemeCategoryCount(), 0u);
}

// Each required attribute of `Theme`, left out, makes the folder contribute nothing.
TEST_F(DescriptionTest, AThemeWithoutARequiredAttributeContributesNothing) {
    // Pointers to members let one loop blank each field in turn on a copy of the complete theme.
    std::string ThemeElement::*required[] = {&ThemeElement::name,
                                             &ThemeElement::fileName,
                                             &ThemeElement::backgroundPicture,
                                             &ThemeElement::thumbnailPicture,
                                             &ThemeElement::bgm,
                                             &ThemeElement::guid};
    for (auto field : required) {
        ThemeElement incomplete = m_theme;
        incomplete.*field = "";
        // A new list for each pass keeps categories from an earlier pass out of the count.
        ThemeCategoryList list;
        // The files come from the complete `m_theme`, so the absent attribute is the only
        // difference from a theme that loads.
        MakeThemeFolder(m_root + "/theme", m_theme,
                        ThemeElementXml(incomplete) + CategoryXml("A", CATEGORY_A, "still"));
        ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(list));
        EXPECT_EQ(list.GetThemeCategoryCount(), 0u);
    }
}

// The description's file names are references of an outside pack too: one that leads out of the
// theme's folder (climbing out, absolute, or through a link) makes the folder contribute no theme.
TEST_F(DescriptionTest, AFileNameOutOfTheThemesFolderRejectsTheTheme) {
    // The target really exists, so a refusal cannot be put down to a missing file.
    const std::string outside = TestSupport::MakeScratchFolder("outside") + "/tune.wav";
    TestSupport::WriteFileBytes(outside, "RIFF");
    std::string ThemeElement::*fields[] = {&ThemeElement::fileName, &ThemeElement::bgm};
    for (auto field : fields) {
        // The path is worked out from the NTSC folder, but it also fits PAL, which lies at the
        // same depth.
        const std::string climb = std::filesystem::relative(outside, m_root + "/theme/NTSC").string();
        for (const std::string& reference : {climb, outside, std::string("link.wav")}) {
            SCOPED_TRACE(reference);
            // Each pass starts from nothing, because `create_symlink` throws when the link is
            // already there.
            std::filesystem::remove_all(m_root + "/theme");
            // Uses `m_theme`, not the altered copy: `MakeThemeFolder` writes to each name it is
            // given and would otherwise write through the reference to the outside file. The empty
            // body is replaced further down.
            MakeThemeFolder(m_root + "/theme", m_theme, "");
            for (const char* system : {"/theme/NTSC/", "/theme/PAL/"}) {
                std::filesystem::create_symlink(outside, m_root + system + "link.wav");
            }
            ThemeElement leading = m_theme;
            leading.*field = reference;
            TestSupport::WriteFileBytes(m_root + "/theme/" + DESCRIPTION,
                                        "<?xml version=\"1.0\"?>\n<Themes>" + ThemeElementXml(leading) +
                                            CategoryXml("A", CATEGORY_A, "still") + "</Themes>");
            ThemeCategoryList list;
            ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(list));
            // Whether the category itself appears is left open; what counts is that no category
            // holds the theme.
            for (unsigned i = 0; i < list.GetThemeCategoryCount(); ++i) {
                EXPECT_EQ(list.GetThemeCategory(i)->GetThemeCount(), 0u);
            }
        }
    }
}

TEST_F(DescriptionTest, MenuTypeWordsAreCaseSensitive) {
    // The last accepted word is spelled "still_ony"; "still_only" is among the refused words
    // below.
    const struct {
        const char* word;
        int menuType;
        bool motion;
    } cases[] = {
        {"still", STILL_MENU, false},
        {"motion", MOTION_MENU, true},
        {"great", GREAT_MENU, true},
        {"still_ony", STILL_ONLY_MENU, false},
    };
    std::string body = ThemeElementXml(m_theme);
    int index = 0;
    for (const auto& entry : cases) {
        // The GUIDs end in 1 to 4, so sorting by GUID keeps the order of the table and category
        // `i` can be compared with `cases[i]`.
        body += CategoryXml(
            entry.word, "{00000000-0000-0000-0000-00000000000" + std::to_string(++index) + "}", entry.word);
    }
    // The refused words share `CATEGORY_A`, a GUID no accepted entry uses. If any of them were
    // accepted, a fifth category would appear and break the count of 4.
    for (const char* refused : {"Motion", "still_only", "", "none"}) {
        body += CategoryXml(refused, CATEGORY_A, refused);
    }
    LoadBody(body);
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        ThemeCategory* category = m_list.GetThemeCategory(i);
        EXPECT_EQ(Narrow(category->GetName()), cases[i].word);
        EXPECT_EQ(category->GetMenuType(), cases[i].menuType);
        EXPECT_EQ(category->IsMotionMenu(), cases[i].motion);
        EXPECT_EQ(category->GetTheme(0)->GetMenuType(), cases[i].menuType);
    }
}

TEST_F(DescriptionTest, ACategoryNestedInsideTheThemeElementCounts) {
    const std::string theme = ThemeElementXml(m_theme);
    // Cuts the closing "/>" off the theme element and opens it with ">", so the category can sit
    // inside it, two levels below the root. The two categories after it, one with an empty menu
    // type and one without a GUID, are refused, which leaves a count of 1.
    LoadBody("<Group>" + theme.substr(0, theme.size() - 2) + ">" +
             CategoryXml("Inside", CATEGORY_A, "still") + "</Theme></Group>" +
             CategoryXml("A category without menu type", CATEGORY_B, "") +
             "<ThemeCategory name=\"No guid\" menu_type=\"still\"/>");
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 1u);
    EXPECT_EQ(Narrow(m_list.GetThemeCategory(0)->GetName()), "Inside");
    EXPECT_EQ(Narrow(m_list.GetThemeCategory(0)->GetTheme(0)->GetGuid().GetGuidString()), THEME_1);
}

TEST_F(DescriptionTest, TheFirstThemeElementOfTheDocumentCounts) {
    // The copy shares GUID and files with the first theme, so the name alone shows which element
    // was used.
    ThemeElement second = m_theme;
    second.name = "Second";
    LoadBody(ThemeElementXml(m_theme) + ThemeElementXml(second) + CategoryXml("A", CATEGORY_A, "still"));
    EXPECT_EQ(Narrow(m_list.GetThemeCategory(0)->GetTheme(0)->GetName()), "Theme");
}

TEST(ThemeGuidTest, FifteenAttributesLeaveAllSixteenGuidsNull) {
    const std::string root = TestSupport::MakeScratchFolder("layout");
    std::string complete = "<ThemeGuid";
    std::string partial = "<ThemeGuid";
    for (unsigned slot = 0; slot < ThemeGuidInformation::SLOT_COUNT; ++slot) {
        char guid[64];
        // The last byte is the slot number plus one, in hexadecimal: slot 0 ends in 01 and slot 9
        // in 0A. No GUID is therefore null, and each differs from the others.
        std::snprintf(guid, sizeof guid, "{00000000-0000-0000-0000-0000000000%02X}", slot + 1);
        const std::string attribute =
            " " + Narrow(ThemeGuidInformation::AttributeName(slot)) + "=\"" + guid + "\"";
        complete += attribute;
        // Leaves out one attribute that is neither first nor last, so the loader has already met
        // valid ones before the gap.
        partial += slot == 9 ? std::string() : attribute;
    }
    complete += "/>";
    partial += "/>";
    const std::string menu = GroupXml("Top", MenuXml(ButtonXml(1)));
    for (const bool whole : {true, false}) {
        LayoutTheme made = MakeLayoutTheme(root + (whole ? "/whole" : "/partial"),
                                           "<Dvd>" + (whole ? complete : partial) + menu + "</Dvd>");
        DvdInformation information;
        EXPECT_TRUE(ReadLayout(*made.theme, information)) << "the theme GUIDs never fail the layout";
        if (!whole) {
            // One gap empties the whole set: the fifteen GUIDs that were given are not kept
            // either.
            EXPECT_TRUE(information.themeGuids.IsNull());
            continue;
        }
        for (unsigned slot = 0; slot < ThemeGuidInformation::SLOT_COUNT; ++slot) {
            // `Data4[7]` is the last byte of the GUID, so this shows that each attribute reached
            // its own slot.
            EXPECT_EQ(information.themeGuids.GetGuid(slot).GetGuid().Data4[7], slot + 1) << slot;
        }
    }
}

// Every loader answers false, without throwing, when it was given no reader.
TEST(LoaderTest, LoadersWithoutAReaderAnswerFalse) {
    LString text;
    LGuid guid;
    ThemeGuidInformation guids;
    DvdInformation information;
    MenuInformation menu;
    ButtonInformation button;
    ButtonInformationSet buttons;
    TextInformation caption;
    // One string can stand in for all six text results, because a loader without a reader has
    // nothing to store in them.
    EXPECT_FALSE(ThemeLoader(nullptr).Load(text, text, text, text, text, text, guid));
    EXPECT_FALSE(ThemeGuidInformationLoader(nullptr).Load(guids));
    EXPECT_FALSE(DvdInformationLoader(nullptr, nullptr).Load(information));
    EXPECT_FALSE(MenuGroupInformationLoader(nullptr, nullptr).LoadAll(information));
    EXPECT_FALSE(MenuInformationLoader(nullptr, nullptr).Load(menu));
    EXPECT_FALSE(ButtonGroupInformationLoader(nullptr, nullptr).Load(menu));
    EXPECT_FALSE(ButtonInformationLoader(nullptr, nullptr).LoadAll(buttons));
    EXPECT_FALSE(ButtonInformationLoader(nullptr, nullptr).Load(button));
    // No result is checked for this call; the flag that stays false shows that no navigation was
    // stored.
    ButtonInformationLoader(nullptr, nullptr).LoadNavigation(menu);
    EXPECT_FALSE(menu.hasPrevious);
    EXPECT_FALSE(TextInformationLoader(nullptr).Load(caption));
    EXPECT_FALSE(TextPropertyInformationLoader(nullptr).Load(caption));
}

} // namespace
