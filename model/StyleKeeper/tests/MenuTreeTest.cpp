// Tests of the menu tree built from the fixture themes: pagination, the top menu, the folder menus,
// the property backup, the shake list and the resets.
#include "StyleKeeperTestSupport.h"

#include "AttackMovieApplier.h"
#include "DvdStructTreeGenerator.h"
#include "LinkedStructInformationSet.h"
#include "ThemeCategory.h"
#include "ThemeCategoryList.h"
#include "ThemeCategoryListLoader.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "AssetItem/ILAssetItemVideo.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LRandom.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;
namespace Fixtures = Velmora::ThemeFixtures;

// Deleter for the unique_ptr that holds the manager: the interface is given back through Release()
// and not through delete. unique_ptr skips the call for a null pointer, so the operator needs no
// check of its own.
struct ManagerRelease {
    void operator()(ILDvdStructManager* manager) const { manager->Release(); }
};

class MenuTreeTest : public ::testing::Test {
protected:
    // gtest skips the test body when a fatal assertion fails here, so the tests can use m_dvd,
    // m_still and m_motion without checking them. PAL is chosen before any time or span is made,
    // and the structure is set to match with SetNtscSetting(false).
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_PAL);
        m_root = TestSupport::MakeScratchFolder("menu-tree");
        Fixtures::WriteThemes(m_root);
        WriteThemeSettings(m_root, Fixtures::DESCRIPTION_FILE_NAME);
        ASSERT_TRUE(ThemeCategoryListLoader(LFolder(Wide(m_root))).Load(m_list));
        m_manager.reset(CreateDvdStructManager());
        ASSERT_NE(m_manager, nullptr);
        m_dvd = m_manager->GetStructDvd();
        m_dvd->SetNtscSetting(false);
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        // Category 0 of the fixture catalogue holds the still theme and category 1 the motion
        // theme. Both pointers belong to m_list.
        m_still = m_list.GetThemeCategory(0)->GetTheme(0);
        m_motion = m_list.GetThemeCategory(1)->GetTheme(0);
    }

    // The theme's layout, read through the generator and cached on the theme, so a test can bend it.
    DvdInformation& Layout(ILDvdTheme& theme) {
        theme.UsePalFiles();
        DvdStructTreeGenerator generator(*m_manager);
        // The generator is a local that ends with this call, while the information stays cached on
        // the theme. A change made through the returned reference is therefore seen by another
        // generator later, as when a test sets maxButtonCount before it calls Generate.
        DvdInformation* information = generator.LoadDvdInformation(theme);
        EXPECT_NE(information, nullptr);
        return *information;
    }

    // A title of `cuts` cuts named "<prefix> n".
    void AddTitle(unsigned cuts, const std::string& prefix = "Cut") {
        // The new list is the last one, so its index is the count less one. With zero cuts the
        // title stays empty, which lets a test add a cut with a span of its own.
        m_manager->MakeCutList();
        ILStructCutList* list = m_manager->GetCutList(m_manager->GetCutListCount() - 1);
        list->SetCutListName(Wide(prefix + " title"));
        for (unsigned index = 0; index < cuts; ++index) {
            // SpanVideo takes the in and out points in milliseconds, so each cut runs from 0 to
            // 4000.
            list->MakeStructCutFromMedia(std::make_shared<SpanVideo>(0, 4000), nullptr, LVideoSource());
            // Captions count from 1 while indexes count from 0: the cut at index 6 is called "Cut
            // 7". Using the loop index is right because the list was made just above and holds no
            // other cuts.
            list->GetStructCut(index)->SetCaptionTitle(Wide(prefix + " " + std::to_string(index + 1)));
        }
    }

    // Appends one cut to an existing title, given by its index from 0. It gets no caption here;
    // the tests use it after a first generation to make the next one need more buttons or pages.
    void AddCut(unsigned title) {
        m_manager->GetCutList(title)->MakeStructCutFromMedia(std::make_shared<SpanVideo>(0, 4000), nullptr,
                                                             LVideoSource());
    }

    // An album of `stills` pictures of the fixture, with a slide show when asked.
    void AddAlbum(unsigned stills, bool slideShow = true) {
        m_manager->MakeStillList();
        ILStructStillList* list = m_manager->GetStillList(m_manager->GetStillListCount() - 1);
        const LString picture = Wide(m_root + "/" + Fixtures::Themes()[0].folderName + "/PAL/" +
                                     Fixtures::SAMPLE_PICTURE_FILE_NAME);
        for (unsigned index = 0; index < stills; ++index) {
            // RegisterPicture gives back a general asset item, and MakeStructStill is handed the
            // picture type, hence the cast. A failed cast gives null and is caught by the
            // assertion.
            auto item = std::dynamic_pointer_cast<ILAssetItemPicture>(
                GetAssetItemManager()->RegisterPicture(LFile(picture, 0)));
            ASSERT_NE(item, nullptr);
            list->MakeStructStill(item);
        }
        // Without a slide show the still folder menu cannot be built and Generate fails;
        // StillFolderShortfallIsLogged passes false for that purpose.
        if (slideShow) {
            list->CreateSlideShow();
        }
    }

    // A null GUID stands for a button without transition data as well as for data that is not a
    // transition unit, because dynamic_cast gives null in both cases. Tests use this to show that
    // a button leads straight to its target.
    static LGuid LinkPlugin(ILGlyphButton& button) {
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(button.GetLinkedTransitionData());
        return unit != nullptr ? unit->GetPluginGuid() : LGuid();
    }
    static LGuid LinkTransition(ILGlyphButton& button) {
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(button.GetLinkedTransitionData());
        return unit != nullptr ? unit->GetTransitionGuid() : LGuid();
    }

    std::string m_root;
    ThemeCategoryList m_list;
    // Members are destroyed in reverse order, so the manager is released before m_list and its
    // themes go.
    std::unique_ptr<ILDvdStructManager, ManagerRelease> m_manager;
    // Borrowed from m_manager. The tests fetch it once and use it across generations, whereas
    // menus and buttons are fetched again after each new tree.
    ILStructDvd* m_dvd = nullptr;
    ILDvdTheme* m_still = nullptr;
    ILDvdTheme* m_motion = nullptr;
};

TEST_F(MenuTreeTest, SevenChaptersOfThreePerPageMakeThreeLinkedPages) {
    DvdInformation& layout = Layout(*m_still);
    // Has to be set before Generate, which splits the chapters by this value: 7 chapters at 3 a
    // page give pages of 3, 3 and 1.
    layout.chapterGroup.menu.maxButtonCount = 3;
    AddTitle(7);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));

    ASSERT_EQ(m_dvd->GetCategory3GroupCount(), 1u);
    ILStructMenuGroup* group = m_dvd->GetCategory3Group(0);
    ASSERT_EQ(group->GetMenuCount(), 3u);
    const unsigned buttons[] = {3, 3, 1};
    const LString& sub = layout.topGroup.menu.chapterSubButtonTitle;
    for (unsigned page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ILStructMenu* menu = group->GetStructMenu(page);
        EXPECT_EQ(menu->GetButtonCount(), buttons[page]);
        // Both sides are booleans: a next button must exist on pages 0 and 1 and be absent on page
        // 2. The line below does the same for the previous button, which is absent on page 0.
        EXPECT_EQ(menu->GetNextButton() != nullptr, page < 2);
        EXPECT_EQ(menu->GetPreviousButton() != nullptr, page > 0);
        ASSERT_NE(menu->GetTopButton(), nullptr);
        // A chapter page is named after the sub-button title of the top menu plus its page number
        // from 1, and not after the movie title.
        EXPECT_EQ(Narrow(menu->GetName()), Narrow(sub) + " " + std::to_string(page + 1));
        if (page < 2) {
            EXPECT_EQ(menu->GetNextButton()->GetLinkedStruct(), group->GetStructMenu(page + 1));
        }
        if (page > 0) {
            EXPECT_EQ(menu->GetPreviousButton()->GetLinkedStruct(), group->GetStructMenu(page - 1));
        }
        // Without a folder menu the top buttons lead to the top menu.
        EXPECT_EQ(menu->GetTopButton()->GetLinkedStruct(), m_dvd->GetTopMenuGroup()->GetStructMenu(0));
    }
    // Page 2 starts at item 2 * 3 + 0 = 6, the seventh cut. The caption and the link are checked
    // apart, since either could be off by a page without the other.
    EXPECT_EQ(Narrow(group->GetStructMenu(2)->GetButton(0)->GetEffectText()->GetText()), "Cut 7");
    EXPECT_EQ(group->GetStructMenu(2)->GetButton(0)->GetLinkedStruct(),
              m_manager->GetCutList(0)->GetStructCut(6));
}

TEST_F(MenuTreeTest, TopMenuHasPlayAllAndTheChapterMenuWhenThereIsNoFolder) {
    AddTitle(2);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_motion));
    // A single title needs no folder level, so the folder group exists but has no menus.
    EXPECT_EQ(m_dvd->GetCategory3MainGroup()->GetMenuCount(), 0u);
    ASSERT_EQ(m_dvd->GetTopMenuGroup()->GetMenuCount(), 1u);
    ILStructMenu* top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    ASSERT_EQ(top->GetButtonCount(), 2u);
    EXPECT_EQ(top->GetButton(0)->GetLinkedStruct(), m_manager->GetCutList(0));
    // The play-all button leads to a cut list and not to a menu, so it carries no transition. The
    // chapter button next to it goes from menu to menu and takes the theme's TOP_TO_CHAPTER
    // transition.
    EXPECT_TRUE(LinkPlugin(*top->GetButton(0)).IsNullGuid());
    EXPECT_TRUE(LinkTransition(*top->GetButton(0)).IsNullGuid());
    EXPECT_EQ(top->GetButton(1)->GetLinkedStruct(), m_dvd->GetCategory3Group(0)->GetStructMenu(0));
    const ThemeGuidInformation& guids = Layout(*m_motion).themeGuids;
    EXPECT_EQ(LinkTransition(*top->GetButton(1)), guids.GetGuid(ThemeGuidInformation::TOP_TO_CHAPTER));
}

// Two titles and an album give the full tree: the top menu leads to a folder page, the folder page
// to one chapter menu for each title, and the top buttons lead back up one level at a time.
TEST_F(MenuTreeTest, FoldersCarryTheirTitlesAndLeadTheChildMenusBack) {
    DvdInformation& layout = Layout(*m_motion);
    AddTitle(2, "A");
    AddTitle(1, "B");
    AddAlbum(2);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_motion));
    const ThemeGuidInformation& guids = layout.themeGuids;

    ILStructMenuGroup* folder = m_dvd->GetCategory3MainGroup();
    ASSERT_EQ(folder->GetMenuCount(), 1u);
    ILStructMenu* page = folder->GetStructMenu(0);
    ASSERT_EQ(page->GetButtonCount(), 4u); // title and sub-button for each title
    for (unsigned title = 0; title < 2; ++title) {
        // Buttons alternate, so title t owns buttons 2t and 2t + 1. For title 1 these are button
        // 2, which plays the title, and button 3, which opens its chapter menu.
        ILGlyphButton* main = page->GetButton(title * 2);
        ILGlyphButton* sub = page->GetButton(title * 2 + 1);
        EXPECT_EQ(main->GetLinkedStruct(), m_manager->GetCutList(title));
        EXPECT_TRUE(LinkPlugin(*main).IsNullGuid());
        ILStructMenu* chapter = m_dvd->GetCategory3Group(title)->GetStructMenu(0);
        EXPECT_EQ(sub->GetLinkedStruct(), chapter);
        EXPECT_EQ(LinkPlugin(*sub), guids.GetGuid(ThemeGuidInformation::PLUGIN));
        EXPECT_EQ(LinkTransition(*sub), guids.GetGuid(ThemeGuidInformation::FREE_TO_CHAPTER));
        ASSERT_NE(chapter->GetTopButton(), nullptr);
        // With a folder present, the top button of a chapter menu returns to the folder page and
        // not to the top menu.
        EXPECT_EQ(chapter->GetTopButton()->GetLinkedStruct(), page);
    }

    ILStructMenu* top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    ASSERT_EQ(top->GetButtonCount(), 3u);
    // Button 1 opens the folder page and button 2 the stills. The folder takes the one place that
    // a chapter menu has when there is a single title.
    EXPECT_EQ(top->GetButton(1)->GetLinkedStruct(), page);
    EXPECT_EQ(LinkTransition(*top->GetButton(1)), guids.GetGuid(ThemeGuidInformation::TOP_TO_FREE));
    ASSERT_EQ(m_dvd->GetCategory4MainGroup()->GetMenuCount(), 1u);
    EXPECT_EQ(top->GetButton(2)->GetLinkedStruct(), m_dvd->GetCategory4MainGroup()->GetStructMenu(0));
    ASSERT_NE(page->GetTopButton(), nullptr);
    EXPECT_EQ(page->GetTopButton()->GetLinkedStruct(), top);
}

// With no movie there is neither a play-all nor a chapter button, so the link to the still folder
// moves up to index 0.
TEST_F(MenuTreeTest, StillsAloneGiveTheTopMenuOneButton) {
    AddAlbum(3);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    EXPECT_EQ(m_dvd->GetCategory3GroupCount(), 0u);
    ASSERT_EQ(m_dvd->GetTopMenuGroup()->GetMenuCount(), 1u);
    ILStructMenu* top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    ASSERT_EQ(top->GetButtonCount(), 1u);
    EXPECT_EQ(top->GetButton(0)->GetLinkedStruct(), m_dvd->GetCategory4MainGroup()->GetStructMenu(0));
}

TEST_F(MenuTreeTest, NothingWantedLeavesEmptyMenus) {
    AddTitle(1);
    m_manager->SetShouldCreateMovieTitle(false);
    // Having no menus to make counts as success, and the theme's GUID is still written to the
    // structure.
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    EXPECT_EQ(m_dvd->GetTopMenuGroup()->GetMenuCount(), 0u);
    EXPECT_EQ(m_dvd->GetCategory3GroupCount(), 0u);
    EXPECT_EQ(m_dvd->GetThemeId(), m_still->GetGuid());
}

TEST_F(MenuTreeTest, RegenerationKeepsCaptionStylesAndTitles) {
    DvdInformation& layout = Layout(*m_still);
    layout.chapterGroup.menu.maxButtonCount = 3;
    AddTitle(5);
    DvdStructTreeGenerator generator(*m_manager);
    ASSERT_TRUE(generator.Generate(*m_still));
    // 5 chapters at 3 a page leave two buttons on the second page, at indexes 0 and 1, with room
    // for the cut added later.
    ILStructMenu* second = m_dvd->GetCategory3Group(0)->GetStructMenu(1);
    LTextProperty changed = second->GetButton(1)->GetEffectText()->GetTextProperty();
    // Adding to the present size makes the style differ from the layout's whatever that size is,
    // so a later match proves it was carried over. The bold flag of the title is flipped for the
    // same reason.
    changed.SetFontSize(changed.GetFontSize() + 7);
    second->GetButton(1)->GetEffectText()->SetTextProperty(changed);
    second->GetTitle()->SetText(u"My page");
    LTextProperty titleStyle = second->GetTitle()->GetTextProperty();
    titleStyle.SetBold(!titleStyle.IsBold());
    second->SetTitleTextProperty(titleStyle);

    AddCut(0); // a third button on page 2
    ASSERT_TRUE(generator.Regenerate(*m_still, false));
    // The tree has been built anew, so the menu is fetched again and the old pointer is not used.
    second = m_dvd->GetCategory3Group(0)->GetStructMenu(1);
    ASSERT_EQ(second->GetButtonCount(), 3u);
    EXPECT_EQ(second->GetButton(1)->GetEffectText()->GetTextProperty(), changed);
    // The new button takes the saved style of its page's first button.
    EXPECT_EQ(second->GetButton(2)->GetEffectText()->GetTextProperty(),
              second->GetButton(0)->GetEffectText()->GetTextProperty());
    EXPECT_EQ(Narrow(second->GetTitle()->GetText()), "My page");
    EXPECT_EQ(second->GetTitle()->GetTextProperty(), titleStyle);

    // A generation (another theme) keeps the title text only.
    ASSERT_TRUE(generator.Generate(*m_still));
    second = m_dvd->GetCategory3Group(0)->GetStructMenu(1);
    EXPECT_EQ(Narrow(second->GetTitle()->GetText()), "My page");
    // Generate takes the title style from the layout again, although the text typed by the user
    // survives. Regenerate, above, kept both.
    EXPECT_EQ(second->GetTitle()->GetTextProperty(),
              static_cast<const LTextProperty&>(layout.chapterGroup.menu.titleText.style));
}

// Page 2 does not exist when the styles are saved, so it has no first button to copy from. The
// style must come from the fact that the captions set below are all alike.
TEST_F(MenuTreeTest, UniformCaptionStylesReachNewPages) {
    DvdInformation& layout = Layout(*m_still);
    layout.chapterGroup.menu.maxButtonCount = 2;
    AddTitle(2);
    DvdStructTreeGenerator generator(*m_manager);
    ASSERT_TRUE(generator.Generate(*m_still));
    LTextProperty uniform =
        m_dvd->GetCategory3Group(0)->GetStructMenu(0)->GetButton(0)->GetEffectText()->GetTextProperty();
    uniform.SetItalic(!uniform.IsItalic());
    // The style is put on the chapter captions and on the top menu's captions. A single title
    // makes no folder menu that would need it too.
    for (ILStructMenuGroup* group : {m_dvd->GetCategory3Group(0), m_dvd->GetTopMenuGroup()}) {
        for (unsigned page = 0; page < group->GetMenuCount(); ++page) {
            ILStructMenu* menu = group->GetStructMenu(page);
            for (unsigned index = 0; index < menu->GetButtonCount(); ++index) {
                menu->GetButton(index)->GetEffectText()->SetTextProperty(uniform);
            }
        }
    }
    AddCut(0);
    AddCut(0);
    ASSERT_TRUE(generator.Regenerate(*m_still, false));
    ILStructMenuGroup* group = m_dvd->GetCategory3Group(0);
    ASSERT_EQ(group->GetMenuCount(), 2u);
    EXPECT_EQ(group->GetStructMenu(1)->GetButton(1)->GetEffectText()->GetTextProperty(), uniform);
}

// An edited caption of the top menu is restored while the menu fits on one page. Once it is split,
// the captions come from the layout.
TEST_F(MenuTreeTest, TopCaptionsComeBackOnlyForOnePage) {
    DvdInformation& layout = Layout(*m_still);
    AddTitle(1);
    DvdStructTreeGenerator generator(*m_manager);
    ASSERT_TRUE(generator.Generate(*m_still));
    ILStructMenu* top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    top->GetButton(0)->SetText(u"Everything");
    ASSERT_TRUE(generator.Regenerate(*m_still, false));
    top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    EXPECT_EQ(Narrow(top->GetButton(0)->GetEffectText()->GetText()), "Everything");

    // Play all and the chapter menu are two buttons, so a limit of one spreads them over two
    // pages. "Everything" then gives way to the layout's allPlayTitle.
    layout.topGroup.menu.maxButtonCount = 1;
    ASSERT_TRUE(generator.Regenerate(*m_still, false));
    ASSERT_EQ(m_dvd->GetTopMenuGroup()->GetMenuCount(), 2u);
    top = m_dvd->GetTopMenuGroup()->GetStructMenu(0);
    EXPECT_EQ(Narrow(top->GetButton(0)->GetEffectText()->GetText()),
              Narrow(layout.topGroup.menu.allPlayTitle));
    ILStructMenu* second = m_dvd->GetTopMenuGroup()->GetStructMenu(1);
    ASSERT_EQ(second->GetButtonCount(), 1u);
    EXPECT_EQ(second->GetButton(0)->GetLinkedStruct(), m_dvd->GetCategory3Group(0)->GetStructMenu(0));
}

TEST_F(MenuTreeTest, ShakeClipsStartInsideTheSpanAndRunToItsEnd) {
    AddTitle(0);
    m_manager->GetCutList(0)->MakeStructCutFromMedia(std::make_shared<SpanVideo>(2000, 12000), nullptr,
                                                     LVideoSource());
    ASSERT_EQ(m_manager->GetCutList(0)->GetCutCount(), 1u);
    const uint32_t seed = 28;
    // The generator and the LRandom below start from the same seed. The loop draws one value for
    // each clip, so the test also pins that MakeShakeList draws once per clip and keeps the order.
    ShakeListGenerator generator(*m_manager, seed);
    LRandom expected(seed);
    ILAssetItemList list;
    LVideoTime duration(15000);
    const ILAssetItemList clips = generator.MakeShakeList(list, duration, 20);
    ASSERT_EQ(clips.items.size(), 20u);
    for (const auto& clip : clips.items) {
        // The low 12 bits pick a point in 4096ths of the 10000 ms span, added to its start. The
        // largest value, 4095, gives 2000 + 9997 = 11997, so a clip starts before the end at
        // 12000.
        const long long position = 2000 + static_cast<long long>(expected.Next() & 0xFFF) * 10000 / 4096;
        const LVideoTimeSpan& span = clip->GetSpan();
        EXPECT_GE(span.GetInMilliSec(), 2000);
        EXPECT_LT(span.GetInMilliSec(), 12000);
        // A PAL frame lasts 1000 / 25 = 40 ms, so the start may differ from the computed position
        // by up to one frame.
        EXPECT_LE(std::llabs(span.GetInMilliSec() - position), 40) << position;
        EXPECT_EQ(span.GetOutMilliSec(), 12000);
    }
}

// Covers two separate reasons for an empty result: first a count of 5 with no cut in the
// structure, then a usable cut with a count of 0.
TEST_F(MenuTreeTest, ShakeListIsEmptyWithoutUnitsOrCount) {
    ShakeListGenerator generator(*m_manager);
    ILAssetItemList list;
    LVideoTime duration(15000);
    EXPECT_TRUE(generator.MakeShakeList(list, duration, 5).items.empty());
    AddTitle(0);
    m_manager->GetCutList(0)->MakeStructCutFromMedia(std::make_shared<SpanVideo>(0, 4096), nullptr,
                                                     LVideoSource());
    EXPECT_TRUE(generator.MakeShakeList(list, duration, 0).items.empty());
}

TEST_F(MenuTreeTest, RandomSequenceIsTheRunTimeOne) {
    LRandom random;
    // The first values of the run-time's generator at its default seed 1.
    EXPECT_EQ(random.Next(), 41);
    EXPECT_EQ(random.Next(), 18467);
    EXPECT_EQ(random.Next(), 6334);
}

TEST_F(MenuTreeTest, StillFolderShortfallIsLogged) {
    AddAlbum(2, false);
    Layout(*m_still);
    EXPECT_FALSE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    // The log is UTF-16LE; the lines are ASCII.
    const std::string bytes = TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text()));
    std::string log;
    // Takes two bytes at a time, low byte first, and drops carriage returns so that line ends
    // become a plain \n. A pair whose high byte is not 0, such as a byte order mark, turns into
    // '?'. The bound leaves out an odd last byte.
    for (size_t index = 0; index + 1 < bytes.size(); index += 2) {
        if (bytes[index] != '\r' || bytes[index + 1] != 0) {
            log.push_back(bytes[index + 1] == 0 ? bytes[index] : '?');
        }
    }
    const size_t first = log.find("<<MenuTree Generate Error>>\n");
    ASSERT_NE(first, std::string::npos) << log;
    // Each search starts where the previous line was found, so the test checks the order of the
    // lines as well as their presence.
    const size_t second = log.find("  SlideShow-count != requiredCount\n", first);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(
        log.find("  @StillFolderMenuLinkedStructInformationSet::StillFolderMenuLinkedStructInformationSet\n",
                 second),
        std::string::npos);
}

TEST_F(MenuTreeTest, ResetBgmsFailsWithoutTheChapterMusic) {
    DvdInformation& layout = Layout(*m_still);
    AddTitle(2);
    DvdStructTreeResetter resetter(*m_manager);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    EXPECT_TRUE(resetter.ResetBgms(*m_still));
    // The layout is changed after the menus were generated, which shows that ResetBgms reads the
    // music from the cached layout at the time of the call.
    layout.chapterGroup.menu.bgm = Wide(m_root + "/missing.wav");
    EXPECT_FALSE(resetter.ResetBgms(*m_still));
}

// The page has four buttons throughout; the layout describes at least four at first and then
// three. The reset succeeds in the first case and fails in the second.
TEST_F(MenuTreeTest, ResetTextPropertiesFailsPastTheLayoutButtons) {
    DvdInformation& layout = Layout(*m_still);
    AddTitle(4);
    layout.chapterGroup.menu.maxButtonCount = 4;
    DvdStructTreeResetter resetter(*m_manager);
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    ILStructMenu* page = m_dvd->GetCategory3Group(0)->GetStructMenu(0);
    ASSERT_EQ(page->GetButtonCount(), 4u);
    LTextProperty odd = page->GetButton(0)->GetEffectText()->GetTextProperty();
    odd.SetFontSize(odd.GetFontSize() + 3);
    for (unsigned index = 0; index < 4; ++index) {
        page->GetButton(index)->GetEffectText()->SetTextProperty(odd);
    }
    EXPECT_TRUE(resetter.ResetTextProperties(*m_still));
    EXPECT_EQ(page->GetButton(3)->GetEffectText()->GetTextProperty(),
              static_cast<const LTextProperty&>(
                  layout.chapterGroup.menu.mainButtons.GetButtonInformation(3).caption.style));

    // Filled with the first three entries of the very set it is about to replace, so the loop has
    // to finish before the assignment.
    ButtonInformationSet three;
    for (unsigned index = 0; index < 3; ++index) {
        three.AddButtonInformation(layout.chapterGroup.menu.mainButtons.GetButtonInformation(index));
    }
    layout.chapterGroup.menu.mainButtons = three;
    for (unsigned index = 0; index < 4; ++index) {
        page->GetButton(index)->GetEffectText()->SetTextProperty(odd);
    }
    EXPECT_FALSE(resetter.ResetTextProperties(*m_still));
    // A failing reset is not undone: button 2, the last one the layout describes, has its style
    // back, while button 3 keeps the odd one.
    EXPECT_NE(page->GetButton(2)->GetEffectText()->GetTextProperty(), odd);
    EXPECT_EQ(page->GetButton(3)->GetEffectText()->GetTextProperty(), odd);
}

TEST_F(MenuTreeTest, CaptionScrollTurnsOnForTitleButtonsOnly) {
    // The switch is read from the machine hive, so the file is written before Generate. The themes
    // were already loaded in SetUp, and this section needs to hold nothing but the switch.
    TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\DvdTheme]\n"
                                "\"EnableFolderMenuCaptionScroll\"=dword:00000001\n");
    AddTitle(1, "A");
    AddTitle(1, "B");
    ASSERT_TRUE(DvdStructTreeGenerator(*m_manager).Generate(*m_still));
    ILStructMenu* page = m_dvd->GetCategory3MainGroup()->GetStructMenu(0);
    ASSERT_EQ(page->GetButtonCount(), 4u);
    // Button 0 is the title button of the first title and button 1 its sub-button, which stays
    // still even with the switch on.
    EXPECT_TRUE(page->GetButton(0)->GetEffectText()->GetTextProperty().IsScrollingText());
    EXPECT_FALSE(page->GetButton(1)->GetEffectText()->GetTextProperty().IsScrollingText());
}

} // namespace

namespace {

TEST_F(MenuTreeTest, ShakeOpeningIsKeptOrMadeAgain) {
    DvdInformation& layout = Layout(*m_motion);
    // The rest of the test means something only for a theme that names an opening plugin, so this
    // is checked first.
    ASSERT_FALSE(layout.topGroup.attackPlugin.IsNullGuid());
    AddTitle(1);
    DvdStructTreeGenerator generator(*m_manager);
    ASSERT_TRUE(generator.Generate(*m_motion));
    auto* shake = dynamic_cast<ILStructTransitionUnit*>(m_dvd->GetFirstPlayUnit());
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->GetPluginGuid(), layout.topGroup.attackPlugin);

    // Kept: the old tree's missing opening replaces the new one.
    m_dvd->RemoveFirstPlay();
    // The second argument asks to keep the opening of the old tree. With true, an opening that was
    // removed stays away; with false, the next call makes it from the theme again.
    ASSERT_TRUE(generator.Regenerate(*m_motion, true));
    EXPECT_EQ(m_dvd->GetFirstPlayUnit(), nullptr);
    ASSERT_TRUE(generator.Regenerate(*m_motion, false));
    EXPECT_NE(m_dvd->GetFirstPlayUnit(), nullptr);
    // Restore supplies a missing opening.
    m_dvd->RemoveFirstPlay();
    ASSERT_TRUE(generator.Restore(*m_motion));
    EXPECT_NE(m_dvd->GetFirstPlayUnit(), nullptr);
}

} // namespace
