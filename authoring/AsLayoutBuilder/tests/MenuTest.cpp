// Mediate menus: style name prefixes, loops, the style menu with its background and remote links,
// and the link passes.
#include "AsMediateMenuStruct.h"
#include "AsProgramRegistry.h"
#include "AsStyleMap.h"
#include "CreatorTestSupport.h"

#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsBridge/LAsTrack.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// Pages live in the structure and are asked for their prefix alone at this level. The registry,
// the style map and the engine menus come in with the fixture derived from this one.
class MediateMenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Borrowed from the structure's manager, so it must not be deleted or used beyond the
        // structure member.
        root = structure.manager->GetStructDvd();
    }
    // Wraps the page in a throwaway mediate object and sets the burning flag by hand before
    // asking, because the prefix depends on it: a plug-in chapter page of six with a previous
    // button gives "G6UPN" when burnt and "6UPN" in a preview. UTF-8 lets the result be compared
    // with plain literals.
    std::string Prefix(ILStructMenu& menu, bool forBurning = true) {
        AsMediateMenuStruct object(menu, nullptr, false, nullptr);
        object.m_forBurning = forBurning;
        LString prefix;
        object.getStyleNamePrefix(prefix);
        return Os::Utf16ToUtf8(prefix.Text());
    }
    // A page of `group` (laid out for `layout` buttons) with `buttons` buttons and the given
    // navigation buttons.
    ILStructMenu& Page(ILStructMenuGroup& group, bool plugin, unsigned buttons, int layout,
                       std::initializer_list<Navigation> navigation = {}) {
        // The layout belongs to the group, not to the page, so building another page in the same
        // group replaces it for the earlier ones too. Ask for a page's prefix before laying out
        // the next one.
        group.SetMenuLayout(layout);
        ILStructMenu& menu = *AddMenu(group, plugin);
        AddButtons(menu, buttons, nullptr);
        for (Navigation which : navigation) {
            // A null target is enough here, as the prefix table varies which navigation buttons
            // are present and not where they lead.
            SetNavigation(menu, which, nullptr);
        }
        return menu;
    }
    Structure structure;
    ILStructDvd* root = nullptr;
};

TEST_F(MediateMenuTest, StylePrefixesFollowKindButtonsAndNavigation) {
    ILStructMenuGroup& top = *root->GetTopMenuGroup();
    ILStructMenuGroup& chapters = *root->CreateCategory3Group();
    ILStructMenuGroup& chapterFolders = *root->GetCategory3MainGroup();
    ILStructMenuGroup& stillFolders = *root->GetCategory4MainGroup();
    ILStructMenuGroup& stills = *root->CreateCategory4Group();
    // The navigation member is a view of an array that lives as long as the cases table, thanks to
    // the direct brace initialization. A copy of a Case kept beyond the table would point at a
    // dead array.
    struct Case {
        const char* what;
        ILStructMenuGroup& group;
        bool plugin;
        unsigned buttons;
        int layout;
        std::initializer_list<Navigation> navigation;
        bool forBurning;
        // A plug-in chapter or folder page takes its digit from its buttons, a plain one from its
        // layout: three plug-in chapters on a layout of six give "G3UP", while two plain ones on
        // the same layout give "6UN". A previous button ends these in "PN". Still pages get no "G"
        // even when they are burnt plug-in pages.
        const char* prefix;
    } cases[] = {
        {"burnt plug-in top", top, true, 3, 4, {}, true, "GT"},
        {"six chapters", chapters, true, 6, 6, {Navigation::Next}, true, "G6UN"},
        {"six chapters after a page", chapters, true, 6, 6, {Navigation::Previous}, true, "G6UPN"},
        {"three chapters", chapters, true, 3, 6, {}, true, "G3UP"},
        {"six of an eight-button folder", chapterFolders, true, 6, 8, {}, true, "G6UP"},
        {"eight folders after a page", chapterFolders, true, 8, 8, {Navigation::Previous}, true, "G8UPN"},
        {"previewed plug-in chapters", chapters, true, 6, 6, {Navigation::Previous}, false, "6UPN"},
        {"plain top of two", top, false, 2, 4, {}, true, "2T"},
        {"plain top of four", top, false, 4, 4, {}, true, ""},
        {"chapters with a next page", chapters, false, 6, 6, {Navigation::Next, Navigation::Top}, true, "6UN"},
        {"chapters alone", chapters, false, 2, 6, {}, true, "6UN"},
        {"chapters with top only", chapters, false, 2, 6, {Navigation::Top}, true, "6U"},
        {"stills after a page", stills, true, 6, 6, {Navigation::Previous}, true, "6UPN"},
        {"still folders alone", stillFolders, false, 8, 8, {}, true, "8ONLY"},
        {"still folders with previous", stillFolders, false, 8, 8, {Navigation::Previous}, true, "8P"},
        {"still folders with top", stillFolders, false, 6, 6, {Navigation::Top, Navigation::Previous}, true, "6UP"},
        {"chapter folders with next", chapterFolders, false, 4, 8, {Navigation::Next}, true, "8UN"},
    };
    for (const Case& c : cases) {
        // The page is built and checked in one expression, so the layout set for this case is
        // still in force when the prefix is read.
        EXPECT_EQ(Prefix(Page(c.group, c.plugin, c.buttons, c.layout, c.navigation), c.forBurning), c.prefix) << c.what;
    }
    // A burnt plug-in page with a count that has no style name is refused instead of getting an
    // empty prefix: seven chapters on a layout of six, and five folders on a layout of eight.
    EXPECT_THROW(Prefix(Page(chapters, true, 7, 6)), IllegalStateException);
    EXPECT_THROW(Prefix(Page(chapterFolders, true, 5, 8)), IllegalStateException);
}

TEST_F(MediateMenuTest, ALeafWithOnlyATopButtonHasANextStyleWhenItsTopPageCanLeadBack) {
    ILStructMenuGroup& top = *root->GetTopMenuGroup();
    ILStructMenuGroup& chapters = *root->CreateCategory3Group();
    ILStructMenuGroup& folders = *root->GetCategory3MainGroup();
    ILStructMenu& pair = Page(top, false, 2, 4);
    ILStructMenu& three = Page(top, false, 3, 4);
    // The leaf has two buttons and gets nothing but a top button later, so its own content is the
    // same in all three cases.
    ILStructMenu& leaf = Page(chapters, false, 2, 6);
    ILStructMenu& folder = *AddMenu(folders);
    AddButtons(folder, 1, nullptr);
    // The folder page's second button leads to the leaf itself, which gives the leaf a way back
    // from its top page.
    AddButtons(folder, 1, &leaf);
    struct Case {
        ILStructMenu& top;
        const char* prefix;
    } cases[] = {{pair, "6UN"}, {three, "6U"}, {folder, "6UN"}};
    for (const Case& c : cases) {
        // Re-aiming the same top button is the one change between turns, so a different prefix can
        // come from nothing but the page it leads to: the top page of two gives "6UN", the one of
        // three gives "6U".
        SetNavigation(leaf, Navigation::Top, &c.top);
        EXPECT_EQ(Prefix(leaf, false), c.prefix);
    }
}

// The reduction is capped at 30 percent of the loop. For 4 s the cap is 1.2 s, so a reduction of 2
// s leaves 2.8 s; for 10 s the cap is 3 s, so the full 2 s go and 8 s remain. Burning, or having
// no 24-bit, leaves the length as it was.
TEST(MediateMenuLoop, APreviewLoopLosesTheReductionUpToThirtyPercent) {
    struct Case {
        double seconds;
        bool forBurning;
        double reduction;
        bool has24bit;
        double loop;
    } cases[] = {{4.0, false, 2.0, true, 2.8},  {10.0, false, 2.0, true, 8.0}, {10.0, true, 2.0, true, 10.0},
                 {10.0, false, 2.0, false, 10.0}, {10.0, false, 0.0, true, 10.0}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AsMediateMenuStruct::LoopSeconds(c.seconds, c.forBurning, c.reduction, c.has24bit), c.loop);
    }
}

// Adds what generation needs to the page builders: a style set on disk, a style map with its cache
// folder, a registry from structure objects to engine programs, and three titles to link to. Menus
// are generated first and linked afterwards through the registry.
class MediateMenuGenerationTest : public MediateMenuTest {
protected:
    void SetUp() override {
        MediateMenuTest::SetUp();
        const std::string styles = TestSupport::MakeScratchFolder("styles");
        // The order of the names is part of what is tested: a plain top page of three buttons ends
        // up with 3T_1, and a page whose prefix matches nothing falls back to GT_1 because it
        // stands first.
        topFile = WriteStyleFile(styles, "Style_Top.xml", "Top", {"GT_1", "2T_1", "3T_1"}, 3);
        cache = TestSupport::MakeScratchFolder("cache");
        // The callback reads the cache folder through this fixture when it is called. The folder
        // member is declared before the map, so it is destroyed after it.
        map = std::make_unique<AsStyleMap>(*project, [this]() { return Wide(cache); });
        top = root->GetTopMenuGroup();
        // The style file is set per group. Tests that generate chapter or folder pages must set it
        // on those groups as well.
        top->SetFile(LFile(Wide(topFile), 0));
        for (int i = 0; i < 3; ++i) {
            titles.push_back(&structure.NewTitle());
        }
    }
    // A top page over `background` whose buttons lead to the three titles.
    ILStructMenu& TopPage(const std::shared_ptr<ILAssetItem>& background) {
        // One button per title makes this a plain page of three, which is the count that selects
        // 3T_1.
        ILStructMenu& menu = *AddMenu(*top);
        for (ILStructCutList* title : titles) {
            AddButtons(menu, 1, title);
        }
        // The background is handed over as the page's transition item, and whether it is a still
        // or a clip decides if the loop moves.
        menu.SetTransitionItem(background);
        return menu;
    }
    // An engine movie registered for each title.
    void RegisterTitles() {
        for (ILStructCutList* title : titles) {
            LAsMovie* movie = nullptr;
            // Movies are numbered in the manifest in the order they are created, so the titles
            // become "movie 1" to "movie 3". Link passes look targets up in the registry, so this
            // has to run before them.
            ASSERT_FALSE(project->CreateMovie(movie).IsError());
            registry.Register(title, movie);
        }
    }
    // Callers start both outputs at values other than the expected ones, so a getter that wrote
    // nothing would be noticed; the local flag does the same by starting true and having to come
    // back false.
    static void Motion(LAsStyleMenu& menu, double& seconds, bool& moving) {
        bool second = true;
        ASSERT_FALSE(menu.GetMotion(seconds, moving, second).IsError());
        EXPECT_FALSE(second);
    }
    std::string topFile;
    std::string cache;
    std::unique_ptr<AsStyleMap> map;
    ILStructMenuGroup* top = nullptr;
    std::vector<ILStructCutList*> titles;
    AsProgramRegistry registry;
};

TEST_F(MediateMenuGenerationTest, AStillWithoutSoundLoopsFifteenSecondsAndTheRootMenuTakesTheRemote) {
    ILStructMenu& page = TopPage(Picture(Fixture("still.png")));
    AsMediateMenuStruct menu(page, nullptr, true, nullptr);
    for (unsigned i = 0; i < page.GetButtonCount(); ++i) {
        // The mediate menu links the buttons it has been given and does not collect them from the
        // page by itself, so they are added before the link pass.
        menu.AddButton(*page.GetButton(i));
    }
    menu.GenerateAsMenu(*project, registry, *map, true);
    LAsStyleMenu* styleMenu = menu.GetStyleMenu();
    ASSERT_NE(styleMenu, nullptr);
    EXPECT_EQ(registry.FindFirst(&page), styleMenu);
    double seconds = 0.0;
    bool moving = true;
    Motion(*styleMenu, seconds, moving);
    EXPECT_DOUBLE_EQ(seconds, 15.0);
    EXPECT_FALSE(moving);
    // A second call changes nothing.
    Hooks::ClearRecordedCalls();
    menu.GenerateAsMenu(*project, registry, *map, true);
    // The record was cleared just before, so a count of zero proves that the second call created
    // no further style menu.
    EXPECT_EQ(CallCount("AS_Project_CreateStylemenu"), 0u);

    LAsRemote* rawRemote = nullptr;
    ASSERT_FALSE(project->GetRemote(rawRemote).IsError());
    std::unique_ptr<LAsRemote> remote(rawRemote);
    // Both remote links must lead to this menu. The getters return a wrapper that the caller owns,
    // so identity is asked through Compare instead of by comparing pointers.
    for (auto get : {&LAsRemote::GetTitleLink, &LAsRemote::GetRootLink}) {
        LAsProgram* raw = nullptr;
        ASSERT_FALSE(((*remote).*get)(raw).IsError());
        std::unique_ptr<LAsProgram> linked(raw);
        bool same = false;
        ASSERT_FALSE(linked->Compare(*styleMenu, same).IsError());
        EXPECT_TRUE(same);
    }
    // The titles had no programs while the menu was generated; they are needed from the link pass
    // onwards.
    RegisterTitles();
    menu.LinkTopMenu(registry);
    const Manifest manifest = SavedManifest(*project);
    ASSERT_EQ(manifest.menus.size(), 1u);
    EXPECT_EQ(manifest.menus[0].style, "3T_1");
    // Every entry of a top page, its last one too.
    EXPECT_EQ(manifest.menus[0].links, (std::vector<std::string>{"movie 1", "movie 2", "movie 3"}));
}

TEST_F(MediateMenuGenerationTest, AMovingBackgroundLoopsThePagesLengthWithMotion) {
    // The clip runs two seconds while the loop is expected at about 15, so the length comes from
    // the page and not from the clip.
    ILStructMenu& page = TopPage(Movie(Fixture("dvd.vob"), 0, 2000));
    AsMediateMenuStruct menu(page, nullptr, false, nullptr);
    menu.GenerateAsMenu(*project, registry, *map, true);
    ASSERT_NE(menu.GetStyleMenu(), nullptr);
    double seconds = 0.0;
    bool moving = false;
    Motion(*menu.GetStyleMenu(), seconds, moving);
    EXPECT_NEAR(seconds, 15.0, 0.05); // the page's length in whole frames
    EXPECT_TRUE(moving);
}

TEST_F(MediateMenuGenerationTest, AStillWithSoundLoopsThePagesLength) {
    ILStructMenu& page = TopPage(Picture(Fixture("still.png")));
    page.SetBackgroundMusic(Sound(Fixture("tone.ac3"), 0, 1500));
    AsMediateMenuStruct menu(page, nullptr, false, nullptr);
    menu.GenerateAsMenu(*project, registry, *map, true);
    double seconds = 0.0;
    bool moving = true;
    Motion(*menu.GetStyleMenu(), seconds, moving);
    EXPECT_NEAR(seconds, 15.0, 0.05);
    EXPECT_FALSE(moving);
    LAsTrack* raw = nullptr;
    ASSERT_FALSE(menu.GetStyleMenu()->GetTrack(LAsTrack::TRACK_AUDIO, 0, raw).IsError());
    std::unique_ptr<LAsTrack> track(raw);
    double sound = 0.0;
    ASSERT_FALSE(track->GetDuration(sound).IsError());
    // The sound keeps its own 1.5 s on the track; it is not stretched to the 15 s of the loop.
    EXPECT_NEAR(sound, 1.5, 0.05);
}

TEST_F(MediateMenuGenerationTest, AButtonWhoseTargetHasNoProgramEndsTheRun) {
    ILStructMenu& page = TopPage(Picture(Fixture("still.png")));
    AsMediateMenuStruct menu(page, nullptr, false, nullptr);
    for (unsigned i = 0; i < page.GetButtonCount(); ++i) {
        menu.AddButton(*page.GetButton(i));
    }
    // The titles are deliberately left out of the registry. Generation passes without them, and
    // the failure comes at linking.
    menu.GenerateAsMenu(*project, registry, *map, true);
    EXPECT_THROW(menu.LinkAllButtons(registry), IllegalStateException);
    // The text is compared up to the start of the address, which differs from run to run.
    EXPECT_NE(SuiteLog().find("Could not find object linked from button. ILStructCutList(0x"), std::string::npos);
}

TEST_F(MediateMenuGenerationTest, WithoutAStyleOfItsPrefixTheFirstStyleOfTheSetServes) {
    ILStructMenu& page = TopPage(Picture(Fixture("still.png")));
    AddButtons(page, 1, nullptr); // four buttons: no prefix of a plain top page
    AsMediateMenuStruct menu(page, nullptr, false, nullptr);
    menu.GenerateAsMenu(*project, registry, *map, true);
    const Manifest manifest = SavedManifest(*project);
    ASSERT_EQ(manifest.menus.size(), 1u);
    EXPECT_EQ(manifest.menus[0].style, "GT_1");
}

TEST_F(MediateMenuGenerationTest, LinkPassesAddLinksInTheirOrder) {
    ILStructMenuGroup& chapters = *root->CreateCategory3Group();
    chapters.SetFile(LFile(Wide(topFile), 0));
    // Built empty, since Page would add buttons that lead nowhere and these have to lead to the
    // titles.
    ILStructMenu& leaf = Page(chapters, false, 0, 6);
    for (ILStructCutList* title : titles) {
        AddButtons(leaf, 1, title);
    }
    ILStructMenu& topPage = TopPage(Picture(Fixture("still.png")));
    SetNavigation(leaf, Navigation::Top, &topPage);
    // A navigation button may lead to anything the registry knows, so a title serves as the
    // previous target and shows up as "previous: movie 1".
    SetNavigation(leaf, Navigation::Previous, titles[0]);
    leaf.SetTransitionItem(Picture(Fixture("still.png")));
    RegisterTitles();
    AsMediateMenuStruct topMenu(topPage, nullptr, false, nullptr);
    // Generated before the leaf so that it becomes "stylemenu 1" and is in the registry when the
    // leaf's top button is linked.
    topMenu.GenerateAsMenu(*project, registry, *map, true);
    AsMediateMenuStruct menu(leaf, nullptr, false, nullptr);
    for (unsigned i = 0; i < leaf.GetButtonCount(); ++i) {
        menu.AddButton(*leaf.GetButton(i));
    }
    menu.GenerateAsMenu(*project, registry, *map, true);
    // Navigation goes first and the page's own buttons second; the manifest keeps that order, so
    // swapping the two passes would change the expected list.
    menu.LinkLeafNavigation(registry);
    menu.LinkLeafButtons(registry);
    menu.LinkTopMenu(registry); // not a top page: nothing
    Manifest manifest = SavedManifest(*project);
    ASSERT_EQ(manifest.menus.size(), 2u);
    // The navigation buttons are the page's, at the style's places for them.
    EXPECT_EQ(manifest.menus[1].links, (std::vector<std::string>{"top: stylemenu 1", "previous: movie 1",
                                                                 "movie 1", "movie 2", "movie 3"}));

    // A page whose only arrow leads up (prefix "6U") links it too, and its next page's arrow.
    ILStructMenu& only = Page(chapters, false, 0, 6);
    AddButtons(only, 1, titles[2]);
    SetNavigation(only, Navigation::Top, &topPage);
    only.SetTransitionItem(Picture(Fixture("still.png")));
    // Asked before the next button is added, because a next page turns the prefix into "6UN". It
    // is "6U" here as the top page has three buttons.
    EXPECT_EQ(Prefix(only), "6U");
    SetNavigation(only, Navigation::Next, &leaf);
    AsMediateMenuStruct second(only, nullptr, false, nullptr);
    second.AddButton(*only.GetButton(0));
    second.GenerateAsMenu(*project, registry, *map, true);
    second.LinkLeafNavigation(registry);
    second.LinkLeafButtons(registry);
    manifest = SavedManifest(*project);
    ASSERT_EQ(manifest.menus.size(), 3u);
    EXPECT_EQ(manifest.menus[2].links,
              (std::vector<std::string>{"top: stylemenu 1", "next: stylemenu 2", "movie 3"}));
}

// A folder page lists each title with its chapter button below it: every one of them is linked, the
// first title's chapter button too, after the top (or the next) page, and the top page last when
// there is a next page.
TEST_F(MediateMenuGenerationTest, AFolderPageLinksEveryTitleAndChapterButton) {
    ILStructMenuGroup& chapters = *root->CreateCategory3Group();
    chapters.SetFile(LFile(Wide(topFile), 0));
    ILStructMenuGroup& folders = *root->GetCategory3MainGroup();
    folders.SetFile(LFile(Wide(topFile), 0));
    RegisterTitles();
    ILStructMenu& topPage = TopPage(Picture(Fixture("still.png")));
    AsMediateMenuStruct topMenu(topPage, nullptr, false, nullptr);
    topMenu.GenerateAsMenu(*project, registry, *map, true);
    // Kept until the end of the test, because both cases take their button targets from these
    // objects. They become "stylemenu 2" and "stylemenu 3".
    std::vector<std::unique_ptr<AsMediateMenuStruct>> leaves;
    for (int i = 0; i < 2; ++i) {
        ILStructMenu& leaf = Page(chapters, false, 1, 6);
        leaf.SetTransitionItem(Picture(Fixture("still.png")));
        leaves.push_back(std::make_unique<AsMediateMenuStruct>(leaf, nullptr, false, nullptr));
        leaves.back()->GenerateAsMenu(*project, registry, *map, true);
    }
    struct Case {
        const char* what;
        bool plugin; // a plug-in page: its navigation buttons are objects of their own
        bool next;
        std::vector<std::string> links;
    } cases[] = {
        {"plain page",
         false,
         false,
         {"top: stylemenu 1", "movie 1", "stylemenu 2", "movie 2", "stylemenu 3"}},
        {"plug-in page with a next page",
         true,
         true,
         {"next: movie 3", "movie 1", "stylemenu 2", "movie 2", "stylemenu 3", "top: stylemenu 1"}},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        ILStructMenu& folder = *AddMenu(folders, test.plugin);
        for (int i = 0; i < 2; ++i) {
            AddButtons(folder, 1, titles[static_cast<size_t>(i)]);
            // Titles and chapter pages alternate, giving movie 1, stylemenu 2, movie 2, stylemenu
            // 3 in the links.
            AddButtons(folder, 1, &leaves[static_cast<size_t>(i)]->GetMenu());
        }
        SetNavigation(folder, Navigation::Top, &topPage);
        if (test.next) {
            SetNavigation(folder, Navigation::Next, titles[2]);
        }
        folder.SetTransitionItem(Picture(Fixture("still.png")));
        AsMediateMenuStruct menu(folder, nullptr, false, nullptr);
        for (unsigned i = 0; i < folder.GetButtonCount(); ++i) {
            menu.AddButton(*folder.GetButton(i));
        }
        if (test.plugin) {
            // Top is added before next, yet the expected links start with next and end with top:
            // the order comes from the link pass and not from these calls.
            menu.AddNavigationButton(*folder.GetTopButton(), LAsStyleMenu::NAVIGATION_TOP);
            menu.AddNavigationButton(*folder.GetNextButton(), LAsStyleMenu::NAVIGATION_NEXT);
        }
        menu.GenerateAsMenu(*project, registry, *map, true);
        menu.LinkGroupMenu(registry);
        const Manifest manifest = SavedManifest(*project);
        // Both cases share one project, so the menus add up: the top page, two leaves and the
        // first folder make four, and the second folder makes five.
        ASSERT_EQ(manifest.menus.size(), 4 + c) << test.what;
        EXPECT_EQ(manifest.menus.back().links, test.links) << test.what;
    }
}

} // namespace
