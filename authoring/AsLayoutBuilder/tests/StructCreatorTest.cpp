// The structure creator: the objects it builds from a structure, the order in which it writes them
// into the engine, the play-all chain, the first play and the DVD-ROM part; and a whole menu tree of
// a fixture theme.
#include "AsStructCreator.h"
#include "AssetItemConversionList.h"
#include "AudioTimelineResults.h"
#include "CreatorTestSupport.h"
#include "EffectDoubles.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemList.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFolder.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

using namespace LayoutTest;
using namespace Velmora;

namespace {

class StructCreatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The disc's video system, so that no setting read later switches the process to another.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        styles = TestSupport::MakeScratchFolder("engine-styles");
        WriteMachineSettings("");
        // The disc starts at its top menu; without menus the creator chooses what plays first.
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        root = structure.manager->GetStructDvd();
    }
    // The machine hive: the engine's style folder and, when given, the theme folder.
    void WriteMachineSettings(const std::string& themes) {
        std::string hive = "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\"" +
                           styles + "\"\n\n";
        if (!themes.empty()) {
            hive += ThemeFixtures::MachineRegistrySection(themes);
        }
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg", hive);
    }
    ILStructCutList& TitleWithCut() {
        ILStructCutList& title = structure.NewTitle();
        Structure::AddCut(title, Movie(Fixture("dvd.vob"), 0, 2000), Sound(Fixture("dvd.vob"), 0, 2000));
        return title;
    }
    // An album of `count` stills (each planned as it is) with a slide show of them.
    ILStructStillList& Album(unsigned count) {
        structure.manager->MakeStillList();
        ILStructStillList& album = *structure.manager->GetStillList(structure.manager->GetStillListCount() - 1);
        for (unsigned i = 0; i < count; ++i) {
            auto picture = Picture(Fixture("still.png"));
            visual.Insert(picture->GetID(),
                          AssetItemConversionInfo(picture, AssetItemConversionInfo::KIND_STILL, nullptr, LVideoTimeSpan()));
            album.MakeStructStill(picture);
        }
        album.CreateSlideShow();
        album.GetSlideShow()->BuildCells();
        return album;
    }
    std::unique_ptr<AsStructCreator> Creator() {
        timelines.mainLists.resize(structure.manager->GetCutListCount());
        timelines.leftLists.resize(structure.manager->GetCutListCount());
        timelines.rightLists.resize(structure.manager->GetCutListCount());
        const AsStructCreatorContext context{*structure.manager, effects, *GetAssetItemManager(), *project,
                                             &visual, &timelines, &audio};
        return std::make_unique<AsStructCreator>(context);
    }
    void RunAll(AsStructCreator& creator, bool forBurning) {
        creator.CreateMovieStructs();
        creator.CreateSlideshowStructs(forBurning);
        creator.CreateMenuStructs();
        creator.CreateAttackStruct();
        creator.GenerateAsProject(forBurning);
    }

    std::string styles;
    Structure structure;
    ILStructDvd* root = nullptr;
    FakeEffectKeeper effects{TestGuid(1), {}};
    AssetItemConversionList visual;
    AssetItemConversionList audio;
    AudioTimelineResults timelines;
};

TEST_F(StructCreatorTest, ObjectsFollowTheListsWithContent) {
    TitleWithCut();
    structure.NewTitle();
    TitleWithCut();
    Album(3);
    structure.manager->MakeStillList();
    structure.manager->GetStillList(1)->CreateSlideShow(); // a slide show without stills
    structure.manager->MakeStillList();                   // an empty album
    auto creator = Creator();
    creator->CreateMovieStructs();
    creator->CreateSlideshowStructs(false);
    AsMediateStruct& mediate = creator->GetMediateStruct();
    ASSERT_EQ(mediate.GetMovieCount(), 2u);
    EXPECT_EQ(mediate.GetMovie(0).GetStreamCount(), 1u);
    // The album's stills, its slide show, and the slide show of the album without stills.
    ASSERT_EQ(mediate.GetSlideshowCount(), 3u);
    EXPECT_EQ(mediate.GetSlideshow(0).GetSlideCount(), 3u);
    EXPECT_EQ(mediate.GetSlideshow(0).m_defaultSeconds, 0.0);
    EXPECT_EQ(mediate.GetSlideshow(0).m_node, structure.manager->GetStillList(0));
    EXPECT_EQ(mediate.GetSlideshow(1).m_node, structure.manager->GetStillList(0)->GetSlideShow());
    EXPECT_EQ(mediate.GetSlideshow(2).GetSlideCount(), 0u);
}

TEST_F(StructCreatorTest, SlideTransitionsComeFromTheCellBeforeAndTheirOwn) {
    ILStructStillList& album = Album(3);
    ILStructSlideShow& show = *album.GetSlideShow();
    show.SetPlayTime(4000);
    for (unsigned i = 0; i < 3; ++i) {
        ILStructSlideCell* cell = show.GetSlideCell(i);
        cell->MakeStillTransitionUnit();
        cell->GetStillTransitionUnit()->SetFirstTime(LVideoTime(0));
        cell->GetStillTransitionUnit()->SetSecondTime(LVideoTime(1001 * (i + 1)));
    }
    auto creator = Creator();
    creator->CreateSlideshowStructs(true);
    AsMediateSlideshowStruct& slides = creator->GetMediateStruct().GetSlideshow(1);
    EXPECT_DOUBLE_EQ(slides.m_defaultSeconds, 4.0);
    ASSERT_EQ(slides.GetSlideCount(), 3u);
    struct Expected {
        double incoming;
        double outgoing;
    } expected[] = {{0.0, 1.001}, {1.001, 2.002}, {2.002, 0.0}};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_NEAR(slides.GetSlide(i).GetIncomingTransitionSeconds(), expected[i].incoming, 0.05) << i;
        EXPECT_NEAR(slides.GetSlide(i).GetOutgoingTransitionSeconds(), expected[i].outgoing, 0.05) << i;
        EXPECT_EQ(slides.GetSlide(i).m_node, show.GetSlideCell(i));
    }
}

TEST_F(StructCreatorTest, APictureWithoutAPlannedConversionAbortsTheRun) {
    Album(1);
    structure.manager->GetStillList(0)->MakeStructStill(Picture(Fixture("still.png")));
    auto creator = Creator();
    EXPECT_THROW(creator->CreateSlideshowStructs(false), ConversionAbortedException);
}

// Without menus nothing but the chain leads from one title to the next: first play starts it, and it
// runs through the movies and then the slide shows.
TEST_F(StructCreatorTest, WithoutMenusTheFirstPlayStartsAChainThroughEveryTitle) {
    TitleWithCut();
    TitleWithCut();
    Album(2);
    {
        auto creator = Creator();
        RunAll(*creator, false);
    }
    Manifest manifest = BuildManifest(*project);
    ASSERT_EQ(manifest.movies.size(), 2u);
    EXPECT_EQ(manifest.movies[0].post, "movie 2");
    EXPECT_EQ(manifest.movies[1].post, "slideshow 1");
    EXPECT_EQ(manifest.menus.size(), 0u);
    EXPECT_EQ(manifest.firstPlay, "movie 1");

    project->Close(false);
    project = nullptr;
    ASSERT_FALSE(
        LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
    structure.manager->DeleteCutList(1);
    structure.manager->DeleteCutList(0);
    {
        auto creator = Creator();
        RunAll(*creator, false);
    }
    manifest = BuildManifest(*project);
    ASSERT_EQ(manifest.shows.size(), 2u);
    EXPECT_EQ(manifest.firstPlay, "slideshow 1");
}

TEST_F(StructCreatorTest, TheRomPartHoldsTheImageFolderButNeverTheBuildOutput) {
    const std::string image = Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text());
    ASSERT_FALSE(image.empty());
    std::filesystem::remove_all(image + "/AUDIO_TS");
    std::filesystem::create_directories(image + "/DVDVolume/VIDEO_TS");
    std::filesystem::create_directories(image + "/DCIM/100_PIC");
    TestSupport::WriteFileBytes(image + "/DCIM/100_PIC/a.jpg", "jpeg");
    TestSupport::WriteFileBytes(image + "/readme.txt", "hello");
    TitleWithCut();
    {
        auto creator = Creator();
        RunAll(*creator, false);
    }
    EXPECT_TRUE(std::filesystem::is_directory(image + "/AUDIO_TS"));
    const Manifest manifest = BuildManifest(*project);
    std::vector<std::string> rom = manifest.rom;
    std::sort(rom.begin(), rom.end());
    EXPECT_EQ(rom, (std::vector<std::string>{"DCIM/100_PIC/a.jpg", "readme.txt"}));
    std::filesystem::remove_all(image + "/DVDVolume");
    std::filesystem::remove_all(image + "/DCIM");
    std::filesystem::remove(image + "/readme.txt");
}

TEST_F(StructCreatorTest, AnUnreadableRomPartIsAProjectError) {
    auto creator = Creator();
    Hooks::InjectError("AS_Project_GetROM", 5, 1);
    EXPECT_THROW(RunAll(*creator, true), AuthorScriptProjectErrorException);
}

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// A menu tree the theme manager generates from a fixture theme (the still one, the motion one) over
// two titles and an album with a slide show, generated for a preview or for burning.
class StructCreatorThemeTest : public StructCreatorTest,
                               public testing::WithParamInterface<std::tuple<unsigned, bool>> {
protected:
    void SetUp() override {
        StructCreatorTest::SetUp();
        const std::string themes = TestSupport::MakeScratchFolder("themes");
        ThemeFixtures::WriteThemes(themes);
        WriteMachineSettings(themes);
        TitleWithCut();
        ILStructCutList& second = TitleWithCut();
        Structure::AddCut(second, Movie(Fixture("dvd.vob"), 0, 2000), Sound(Fixture("dvd.vob"), 0, 2000));
        Album(2);
        runner.reset(CreateActionRunnerManager());
        realEffects.reset(CreateEffectKeeper(*structure.manager));
        keeper.reset(CreateStyleKeeper(*runner, *structure.manager, *realEffects));
        ASSERT_TRUE(keeper);
        keeper->GenerateDvdStructTreeByGuid(LGuid(Wide(ThemeFixtures::Themes()[std::get<0>(GetParam())].guid)));
        ASSERT_GT(root->GetTotalMenuCount(), 0u);
        // The menu stage renders every page; a still stands for it here.
        struct Backgrounds : StructVisitorBase {
            void VisitStructMenu(ILStructMenu* menu) override {
                menu->SetTransitionItem(Picture(Fixture("still.png")));
            }
        } backgrounds;
        root->Accept(backgrounds);
    }
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> realEffects;
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> keeper;
};

TEST_P(StructCreatorThemeTest, EveryMenuFindsItsStyleAndKindsAreGeneratedLastToFirst) {
    const bool forBurning = std::get<1>(GetParam());
    // The rendered sound of each title, as the audio-timeline stage leaves it for a disc.
    timelines.mainLists.resize(structure.manager->GetCutListCount());
    for (ILAssetItemList& list : timelines.mainLists) {
        if (forBurning) {
            list.items.push_back(Sound(Fixture("tone.ac3"), 0, 1500));
        }
    }
    auto creator = Creator();
    creator->CreateMovieStructs();
    creator->CreateSlideshowStructs(forBurning);
    creator->CreateMenuStructs();
    AsMediateStruct& mediate = creator->GetMediateStruct();
    ASSERT_GT(mediate.GetMenuCount(), 3u);
    ASSERT_NE(mediate.GetRootMenu(), nullptr);
    EXPECT_EQ(mediate.GetRootMenu(), root->GetTopMenuGroup()->GetStructMenu(0));
    for (unsigned i = 0; i < mediate.GetMenuCount(); ++i) {
        AsMediateMenuStruct& menu = mediate.GetMenu(i);
        auto* group = dynamic_cast<ILStructMenuGroup*>(menu.GetMenu().GetParent());
        ASSERT_NE(group, nullptr);
        menu.m_forBurning = forBurning;
        LString prefix;
        menu.getStyleNamePrefix(prefix);
        std::unique_ptr<LAsStyle> style(creator->GetStyleMap().FindOrInstallStyle(group->GetFile().GetPathName(), prefix));
        EXPECT_NE(style, nullptr) << "menu " << i << " kind " << menu.GetKind() << " prefix "
                                  << Os::Utf16ToUtf8(prefix.Text());
    }
    creator->CreateAttackStruct();
    creator->GenerateAsProject(forBurning);

    // The engine's style menus: top menus first, then chapter groups, chapters, still groups, stills,
    // each kind from its last page to its first.
    std::vector<std::pair<int, unsigned>> made;
    unsigned long count = 0;
    ASSERT_FALSE(project->GetStyleMenuCount(count).IsError());
    ASSERT_EQ(count, mediate.GetMenuCount());
    for (unsigned long e = 0; e < count; ++e) {
        LAsStyleMenu* raw = nullptr;
        ASSERT_FALSE(project->GetStyleMenu(e, raw).IsError());
        std::unique_ptr<LAsStyleMenu> engineMenu(raw);
        for (unsigned i = 0; i < mediate.GetMenuCount(); ++i) {
            bool same = false;
            if (!engineMenu->Compare(*mediate.GetMenu(i).GetStyleMenu(), same).IsError() && same) {
                made.emplace_back(mediate.GetMenu(i).GetKind(), i);
            }
        }
    }
    ASSERT_EQ(made.size(), count);
    const int order[] = {MENU_GROUP_TOP, MENU_GROUP_CHAPTER_GROUP, MENU_GROUP_CHAPTER, MENU_GROUP_STILL_GROUP,
                         MENU_GROUP_STILL};
    auto rank = [&](int kind) { return std::find(std::begin(order), std::end(order), kind) - std::begin(order); };
    for (size_t e = 1; e < made.size(); ++e) {
        const bool sameKind = made[e - 1].first == made[e].first;
        EXPECT_TRUE(sameKind ? made[e - 1].second > made[e].second : rank(made[e - 1].first) < rank(made[e].first))
            << "style menu " << e;
    }
    const Manifest manifest = BuildManifest(*project);
    EXPECT_EQ(manifest.firstPlay, "stylemenu 1");
    ASSERT_EQ(manifest.movies.size(), 2u);
    EXPECT_EQ(manifest.movies[1].post, "stylemenu 1");
    for (const Manifest::StyleMenu& menu : manifest.menus) {
        EXPECT_FALSE(menu.links.empty()) << menu.name << " " << menu.style;
    }
}

INSTANTIATE_TEST_SUITE_P(, StructCreatorThemeTest,
                         testing::Combine(testing::Values(0u, 1u), testing::Values(false, true)));

} // namespace
