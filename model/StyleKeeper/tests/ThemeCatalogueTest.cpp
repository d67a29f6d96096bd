// Tests of the theme catalogue: the folder walk, merging and sorting of categories, the themes' file
// groups and the selections.
#include "StyleKeeperTestSupport.h"

#include "DvdTheme.h"
#include "StyleKeeper/ThemeMenuType.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"

#include "Utility/LGuid.h"
#include "Utility/LVideoSystemSetting.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;
namespace fs = std::filesystem;

// Checks the theme catalogue from end to end: each test writes theme folders below a scratch root,
// loads them into a category list and examines the result through the list, its categories and
// their themes. The fixture writes the registry settings first, `AddFolder` then adds one theme
// with the categories it names, and `Load` walks the root into the shared `m_list`. Folders must
// therefore exist before `Load` is called. Several tests change the files or the hive between
// those steps to see what the loader leaves out.
class ThemeCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = TestSupport::MakeScratchFolder("themes");
        WriteThemeSettings(m_root);
    }

    // Only name and GUID vary. The other fields keep their defaults, which name the four required
    // files, so the theme is complete.
    ThemeElement Theme(const std::string& name, const std::string& guid) const {
        ThemeElement theme;
        theme.name = name;
        theme.guid = guid;
        return theme;
    }

    // The same `theme` goes to the files and to the description, so the names in the description
    // match files that exist.
    void AddFolder(const std::string& folder, const ThemeElement& theme, const std::string& categories) {
        MakeThemeFolder(m_root + "/" + folder, theme, ThemeElementXml(theme) + categories);
    }

    // Reads the root given here, while the name of the description file comes from the hive
    // written in `SetUp`.
    bool Load() { return ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(m_list); }

    // Gives the GUID as text with braces, so it can be compared directly with constants such as
    // `CATEGORY_A`.
    std::string CategoryGuid(unsigned index) const {
        return Narrow(m_list.GetThemeCategory(index)->GetGuid().GetGuidString());
    }

    std::string m_root;
    ThemeCategoryList m_list;
};

// Both folders name `CATEGORY_A`, but with different names and menu types. The result is one
// category holding both themes, and the "Lively" and "motion" of folder "2" have no effect.
TEST_F(ThemeCatalogueTest, CategoriesMergeByGuidAndTheFirstFolderFixesNameAndMenuType) {
    AddFolder("1", Theme("First", THEME_1), CategoryXml("Calm", CATEGORY_A, "still"));
    AddFolder("2", Theme("Second", THEME_2), CategoryXml("Lively", CATEGORY_A, "motion"));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 1u);
    ThemeCategory* category = m_list.GetThemeCategory(0);
    EXPECT_EQ(Narrow(category->GetName()), "Calm");
    EXPECT_EQ(category->GetMenuType(), STILL_MENU);
    EXPECT_FALSE(category->IsMotionMenu());
    ASSERT_EQ(category->GetThemeCount(), 2u);
    EXPECT_EQ(Narrow(category->GetTheme(0)->GetName()), "First");
    EXPECT_EQ(Narrow(category->GetTheme(1)->GetName()), "Second");
    // Folder "2" asked for "motion", yet its theme reports the still type because the category was
    // already fixed by folder "1".
    EXPECT_EQ(category->GetTheme(1)->GetMenuType(), STILL_MENU) << "built with the category's menu type";
}

TEST_F(ThemeCatalogueTest, CategoriesSortByGuidTextWhileThemesKeepFolderOrder) {
    // Names the categories in reverse order, B before A, so only sorting can put the GUID ending
    // in A at index 0.
    AddFolder("1", Theme("One", THEME_1),
              CategoryXml("Bee", CATEGORY_B, "great") + CategoryXml("Ay", CATEGORY_A, "still"));
    AddFolder("2", Theme("Two", THEME_2), CategoryXml("Bee", CATEGORY_B, "great"));
    // A theme folder whose GUID sorts first still comes after "1" in its category.
    AddFolder("3", Theme("Three", "{00000000-0000-0000-0000-000000000001}"),
              CategoryXml("Bee", CATEGORY_B, "great"));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 2u);
    EXPECT_EQ(CategoryGuid(0), CATEGORY_A);
    EXPECT_EQ(CategoryGuid(1), CATEGORY_B);
    ThemeCategory* bee = m_list.GetThemeCategory(1);
    ASSERT_EQ(bee->GetThemeCount(), 3u);
    EXPECT_EQ(Narrow(bee->GetTheme(0)->GetName()), "One");
    EXPECT_EQ(Narrow(bee->GetTheme(1)->GetName()), "Two");
    EXPECT_EQ(Narrow(bee->GetTheme(2)->GetName()), "Three");
    EXPECT_TRUE(bee->GetTheme(0)->IsMotionMenu()) << "great menus move";
}

// A theme reports the menu type of its category, so one object could not serve both a still and a
// motion category.
TEST_F(ThemeCatalogueTest, OneFolderInTwoCategoriesGivesTwoThemeObjects) {
    AddFolder("1", Theme("Shared", THEME_1),
              CategoryXml("A", CATEGORY_A, "still") + CategoryXml("B", CATEGORY_B, "motion"));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 2u);
    ILDvdTheme* still = m_list.GetThemeCategory(0)->GetTheme(0);
    ILDvdTheme* motion = m_list.GetThemeCategory(1)->GetTheme(0);
    EXPECT_NE(still, motion);
    EXPECT_EQ(still->GetMenuType(), STILL_MENU);
    EXPECT_EQ(motion->GetMenuType(), MOTION_MENU);
}

// The GUID alone identifies a theme within a category: "Copy" is dropped although its name and
// folder differ.
TEST_F(ThemeCatalogueTest, TheSameThemeGuidTwiceInACategoryKeepsTheFirstFolder) {
    AddFolder("1", Theme("First", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    AddFolder("2", Theme("Copy", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategory(0)->GetThemeCount(), 1u);
    EXPECT_EQ(Narrow(m_list.GetThemeCategory(0)->GetTheme(0)->GetName()), "First");
}

// A theme lacking any one of its four required files, in either video system, is listed nowhere;
// the categories it names still appear.
TEST_F(ThemeCatalogueTest, AThemeMissingARequiredFileIsLeftOutOfEveryCategory) {
    // All the folders share this theme and its GUID. That hides nothing, since a single theme
    // wrongly accepted would already raise a count from 0 to 1.
    const ThemeElement theme = Theme("Gap", THEME_1);
    const std::string required[] = {theme.fileName, theme.backgroundPicture, theme.thumbnailPicture,
                                    theme.bgm};
    int folder = 0;
    for (const char* system : {"NTSC", "PAL"}) {
        for (const std::string& name : required) {
            // Four names in two systems give folders "1" to "8", each with exactly one required
            // file missing.
            const std::string path = m_root + "/" + std::to_string(++folder);
            MakeThemeFolder(path, theme,
                            ThemeElementXml(theme) + CategoryXml("A", CATEGORY_A, "still") +
                                CategoryXml("B", CATEGORY_B, "still"));
            // Removed after the folder is complete, so the other seven required files are present
            // and this gap is the only reason for a refusal.
            fs::remove(path + "/" + system + "/" + name);
        }
    }
    // Folder "9" covers the case where the whole PAL folder is absent, not just a file in it.
    const std::string noPal = m_root + "/" + std::to_string(++folder);
    MakeThemeFolder(noPal, theme, ThemeElementXml(theme) + CategoryXml("A", CATEGORY_A, "still"));
    fs::remove_all(noPal + "/PAL");
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 2u);
    for (unsigned index = 0; index < 2; ++index) {
        ThemeCategory* category = m_list.GetThemeCategory(index);
        // The categories exist but are empty. With no theme at index 0 to fall back on, both
        // selection getters throw instead of returning null or 0.
        EXPECT_EQ(category->GetThemeCount(), 0u);
        EXPECT_THROW(category->GetSelectedTheme(), NoSuchElementException);
        EXPECT_THROW(category->GetSelectedThemeIndex(), NoSuchElementException);
    }
}

TEST_F(ThemeCatalogueTest, TheSampleMovieIsOptional) {
    ThemeElement withMovie = Theme("Movie", THEME_1);
    withMovie.backgroundMovie = "Sample.mpg";
    AddFolder("1", withMovie, CategoryXml("A", CATEGORY_A, "still"));
    ThemeElement named = Theme("Named but missing", THEME_2);
    // Must run before `backgroundMovie` is set, because `MakeThemeFolder` creates each file that
    // the element names and the movie would then exist.
    AddFolder("2", named, CategoryXml("A", CATEGORY_A, "still"));
    // The description names a movie that no folder holds.
    named.backgroundMovie = "Absent.mpg";
    // Replaces the description alone; the files made by `AddFolder` stay as they are.
    TestSupport::WriteFileBytes(m_root + "/2/" + DESCRIPTION, "<Themes>" + ThemeElementXml(named) +
                                                                  CategoryXml("A", CATEGORY_A, "still") +
                                                                  "</Themes>");
    ASSERT_TRUE(Load());
    ThemeCategory* category = m_list.GetThemeCategory(0);
    // A movie that is named but missing does not cost the theme its place, unlike a missing
    // required file.
    ASSERT_EQ(category->GetThemeCount(), 2u);
    EXPECT_EQ(Narrow(category->GetTheme(0)->GetSampleMovieFile()->GetPathName()),
              m_root + "/1/NTSC/Sample.mpg");
    // Written as try and catch because the message is checked as well as the type. `FAIL` leaves
    // the test if nothing was thrown.
    try {
        category->GetTheme(1)->GetSampleMovieFile();
        FAIL() << "no sample movie";
    } catch (const NullPointerException& error) {
        EXPECT_STREQ(error.what(), "ThemeFileGroup::GetSampleMovieFile");
    }
}

TEST_F(ThemeCatalogueTest, FilesAreAbsoluteAndFollowTheCurrentVideoSystem) {
    // Set before loading, as the first check expects the PAL layout without any call to
    // `UsePalFiles`.
    LVideoSystemSetting::SetVideoSystemToPal();
    AddFolder("1", Theme("Both", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    ASSERT_TRUE(Load());
    ILDvdTheme* theme = m_list.GetThemeCategory(0)->GetTheme(0);
    EXPECT_EQ(Narrow(theme->GetThemeXmlFile()->GetPathName()), m_root + "/1/PAL/Layout.xml");
    // The switch applies to the whole group of files, so layout, sample picture, thumbnail and
    // music all change folder together.
    theme->UseNtscFiles();
    EXPECT_EQ(Narrow(theme->GetThemeXmlFile()->GetPathName()), m_root + "/1/NTSC/Layout.xml");
    EXPECT_EQ(Narrow(theme->GetSamplePictureFile()->GetPathName()), m_root + "/1/NTSC/Sample.png");
    EXPECT_EQ(Narrow(theme->GetThumbnailPictureFile()->GetPathName()), m_root + "/1/NTSC/Thumb.png");
    EXPECT_EQ(Narrow(theme->GetThemeBgmFile()->GetPathName()), m_root + "/1/NTSC/Music.wav");
    theme->UsePalFiles();
    EXPECT_EQ(Narrow(theme->GetThemeBgmFile()->GetPathName()), m_root + "/1/PAL/Music.wav");
    // The theme has a layout file, but no layout has been stored in it, so the count is 0 and even
    // index 0 is out of range.
    EXPECT_EQ(theme->GetLayoutCount(), 0u);
    EXPECT_THROW(theme->GetLayout(0), ArrayIndexOutOfBoundsException);
}

TEST_F(ThemeCatalogueTest, AnEmptyOrMissingThemeFolderGivesNoCategory) {
    // The root exists but is empty here, as no folder was added; the second path does not exist at
    // all. Finding nothing is no failure, so `Load` answers true for both, and only asking for a
    // selection throws.
    for (const std::string& folder : {m_root, m_root + "/absent"}) {
        ThemeCategoryList list;
        EXPECT_TRUE(ThemeCategoryListLoader(LFolder(Wide(folder))).Load(list));
        EXPECT_EQ(list.GetThemeCategoryCount(), 0u);
        EXPECT_THROW(list.GetSelectedThemeCategory(), NoSuchElementException);
        EXPECT_THROW(list.GetSelectedThemeCategoryIndex(), NoSuchElementException);
    }
}

TEST_F(ThemeCatalogueTest, WithoutTheDescriptionFileNameNoFolderContributes) {
    AddFolder("1", Theme("One", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    // Writes the hive again without the file name. The folder still holds a valid description, so
    // the missing setting is the only thing that keeps it out.
    WriteThemeSettings(m_root, "");
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_list.GetThemeCategoryCount(), 0u);
}

TEST_F(ThemeCatalogueTest, UnreadableDescriptionsShrinkTheCatalogueOnly) {
    AddFolder("1", Theme("One", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    AddFolder("2", Theme("Broken", THEME_2), CategoryXml("B", CATEGORY_B, "still"));
    // The text breaks off inside an attribute, so it is not well-formed XML.
    TestSupport::WriteFileBytes(m_root + "/2/" + DESCRIPTION, "<Themes><Theme name=");
    fs::create_directories(m_root + "/3/" + DESCRIPTION); // a folder where the file should be
    // Neither bad folder makes `Load` fail or costs folder "1" its category.
    ASSERT_TRUE(Load());
    ASSERT_EQ(m_list.GetThemeCategoryCount(), 1u);
    EXPECT_EQ(CategoryGuid(0), CATEGORY_A);
}

TEST_F(ThemeCatalogueTest, SelectionsByIndexAndGuid) {
    // After loading, category A holds "One" and category B holds "One" and "Two". B is the one
    // used for the theme selections, which need two entries.
    AddFolder("1", Theme("One", THEME_1),
              CategoryXml("A", CATEGORY_A, "still") + CategoryXml("B", CATEGORY_B, "still"));
    AddFolder("2", Theme("Two", THEME_2), CategoryXml("B", CATEGORY_B, "still"));
    ASSERT_TRUE(Load());
    // Nothing has been selected yet, so a filled list starts at its first category.
    EXPECT_EQ(m_list.GetSelectedThemeCategoryIndex(), 0u);
    // With two categories, 2 is the first index out of range. The throw must leave the selection
    // where it was.
    EXPECT_THROW(m_list.SelectThemeCategory(2), ArrayIndexOutOfBoundsException);
    EXPECT_EQ(m_list.GetSelectedThemeCategoryIndex(), 0u);
    EXPECT_TRUE(m_list.SelectThemeCategoryByGuid(LGuid(Wide(CATEGORY_B))));
    EXPECT_EQ(m_list.GetSelectedThemeCategoryIndex(), 1u);
    // A valid GUID that belongs to a theme and to no category. The search answers false and keeps
    // index 1 instead of going back to 0.
    EXPECT_FALSE(m_list.SelectThemeCategoryByGuid(LGuid(Wide(THEME_1))));
    EXPECT_EQ(m_list.GetSelectedThemeCategoryIndex(), 1u);
    EXPECT_EQ(m_list.FindThemeCategory(LGuid(Wide(THEME_1))), nullptr);
    EXPECT_THROW(m_list.GetThemeCategory(2), ArrayIndexOutOfBoundsException);

    ThemeCategory* category = m_list.GetSelectedThemeCategory();
    EXPECT_EQ(m_list.FindThemeCategory(LGuid(Wide(CATEGORY_B))), category);
    EXPECT_THROW(category->SelectTheme(2), ArrayIndexOutOfBoundsException);
    EXPECT_EQ(category->GetSelectedThemeIndex(), 0u);
    EXPECT_TRUE(category->SelectThemeByGuid(LGuid(Wide(THEME_2))));
    EXPECT_EQ(Narrow(category->GetSelectedTheme()->GetName()), "Two");
    // The same check one level down: a category's GUID matches no theme, so "Two" stays selected.
    EXPECT_FALSE(category->SelectThemeByGuid(LGuid(Wide(CATEGORY_A))));
    EXPECT_EQ(category->GetSelectedThemeIndex(), 1u);
    category->SelectTheme(0);
    EXPECT_EQ(Narrow(category->GetSelectedTheme()->GetName()), "One");
    EXPECT_THROW(category->GetTheme(2), ArrayIndexOutOfBoundsException);
    // Null entries are ignored: both counts stay at 2, and no empty slot appears that a later
    // lookup could return.
    category->AddTheme(nullptr);
    m_list.AddThemeCategory(nullptr);
    EXPECT_EQ(category->GetThemeCount(), 2u);
    EXPECT_EQ(m_list.GetThemeCategoryCount(), 2u);
}

TEST_F(ThemeCatalogueTest, AStoredLayoutReplacesTheOldOneAndSurvivesASwitchOfFiles) {
    AddFolder("1", Theme("One", THEME_1), CategoryXml("A", CATEGORY_A, "still"));
    ASSERT_TRUE(Load());
    // The category hands out `ILDvdTheme`, while the layout is stored here through `DvdTheme`; the
    // next check stops the test if the cast gives null.
    auto* theme = dynamic_cast<DvdTheme*>(m_list.GetThemeCategory(0)->GetTheme(0));
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->GetDvdInformation(), nullptr);
    auto* first = new DvdInformation;
    theme->SetDvdInformation(first);
    auto* second = new DvdInformation;
    second->language = LANGUAGE_DE;
    // `first` is not touched after this call, since the theme has let go of it.
    theme->SetDvdInformation(second);
    theme->UsePalFiles();
    // Compares pointers, so the theme must return the very object it was given. A switch from NTSC
    // to PAL files does not discard the stored layout.
    EXPECT_EQ(theme->GetDvdInformation(), second);
}

} // namespace
