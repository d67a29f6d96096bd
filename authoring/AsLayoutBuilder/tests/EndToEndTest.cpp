// The whole generator on the engine's model back end: a burn project of two titles, an album with
// its slide show and a fixture theme's menus, made by the manager's real stages and read back from
// the engine project and its build.
#include "CreatorTestSupport.h"
#include "EstimateTimeLog.h"
#include "ConvertStageFakes.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AsBridge/LAsObjects.h"
#include "AsBridge/LAsProgram.h"
#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "Utility/LVideoTimeSpan.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStillList.h"
#include "DiscLayout/StructVisitorBase.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LUnique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

class GeneratorEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        Hooks::SetBackendName("model");
        styles = TestSupport::MakeScratchFolder("engine-styles");
        const std::string themes = TestSupport::MakeScratchFolder("themes");
        ThemeFixtures::WriteThemes(themes);
        TestSupport::WriteFileBytes(std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg",
                                    "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"
                                    "\"StylesFolder\"=\"" +
                                        styles + "\"\n\n" + ThemeFixtures::MachineRegistrySection(themes));
        LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
        session = ILAsProjectSession::CreateAsProjectSession();
        ASSERT_TRUE(session);
    }
    void TearDown() override {
        keeper.reset();
        effects.reset();
        runner.reset();
        session.reset();
        Hooks::SetBackendName(nullptr);
    }

    // Two titles (the first of two cuts of one file, the second continuing the first: one seamless
    // join and two chapters; the second title one cut), an album of two stills with a slide show, the
    // still fixture theme's menu tree, and the original pictures copied onto the disc.
    void BuildStructure() {
        structure.manager->GetStructDvd()->SetNtscSetting(true);
        ILStructCutList& first = structure.NewTitle();
        AddClip(first, 0, 1000);
        AddClip(first, 1000, 2000);
        ILStructCutList& second = structure.NewTitle();
        AddClip(second, 0, 2000);
        structure.manager->MakeStillList();
        ILStructStillList& album = *structure.manager->GetStillList(structure.manager->GetStillListCount() - 1);
        for (const char* name : {"still.jpg", "still.png"}) {
            auto picture = std::dynamic_pointer_cast<ILAssetItemPicture>(
                GetAssetItemManager()->RegisterPicture(LFile(LString(Fixture(name)), 0)));
            ASSERT_TRUE(picture);
            album.MakeStructStill(picture);
        }
        album.CreateSlideShow();
        album.GetSlideShow()->BuildCells();
        structure.manager->SetShouldUsePhotoContent(true);

        runner.reset(CreateActionRunnerManager());
        effects.reset(CreateEffectKeeper(*structure.manager));
        keeper.reset(CreateStyleKeeper(*runner, *structure.manager, *effects));
        ASSERT_TRUE(keeper);
        keeper->GenerateDvdStructTreeByGuid(LGuid(Wide(ThemeFixtures::Themes()[0].guid)));
        ILStructDvd* root = structure.manager->GetStructDvd();
        ASSERT_GT(root->GetTotalMenuCount(), 1u);
        // The pages' backgrounds and the link transitions as the theme's renders leave them.
        struct Backgrounds : StructVisitorBase {
            void VisitStructMenu(ILStructMenu* menu) override { menu->SetTransitionItem(Picture(Fixture("still.png"))); }
            void VisitStructLinkInfo(ILStructLinkInfo* link) override {
                if (ILStructMediaUnit* unit = link->GetTransitionData()) {
                    unit->SetMediaItem(Movie(Fixture("dvd.vob"), 0, 1000));
                }
            }
        } backgrounds;
        root->Accept(backgrounds);
    }

    // A cut of the DVD fixture's pictures and sound from `inMs` to `outMs`, registered in the catalogue.
    static void AddClip(ILStructCutList& title, long long inMs, long long outMs) {
        ILAssetItemManager& items = *GetAssetItemManager();
        const LFile file(LString(Fixture("dvd.vob")), 0);
        std::shared_ptr<ILAssetItem> video = items.RegisterVideo(file);
        std::shared_ptr<ILAssetItem> audio = items.RegisterAudio(file);
        ASSERT_TRUE(video && audio);
        video->SetSpan(LVideoTimeSpan(LVideoTime(inMs), LVideoTime(outMs)));
        audio->SetSpan(LVideoTimeSpan(LVideoTime(inMs), LVideoTime(outMs)));
        Structure::AddCut(title, video, audio);
    }

    std::string styles;
    Structure structure;
    std::shared_ptr<ILAsProjectSession> session;
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner;
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects;
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> keeper;
};

} // namespace

TEST_F(GeneratorEndToEnd, ABurnProjectHoldsTheTitlesSlideShowMenusAndRomPart) {
    BuildStructure();
    ResultRecorder recorder;
    std::unique_ptr<ILAsLayoutBuilderManager, Releaser<ILAsLayoutBuilderManager>> manager(
        CreateAsLayoutBuilderManager(*structure.manager, *GetAssetItemManager(), *effects, session));
    ASSERT_NE(manager, nullptr);
    manager->AddObserver(&recorder);
    manager->CreateDvdBurnProject(8000000);
    ASSERT_TRUE(recorder.WaitForFinals(1, 120)) << SuiteLog();
    const std::shared_ptr<ILAsProjectSession> finished = manager->DetachAsProjectSession();
    manager.reset();

    const std::vector<LGenerationResult> results = recorder.Results();
    ASSERT_FALSE(results.empty());
    const LGenerationResult& last = results.back();
    ASSERT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED) << "error " << static_cast<int>(last.GetError()) << "\n" << SuiteLog();
    // Progress rises to 100, and 100 is reached once.
    unsigned previous = 0;
    unsigned hundreds = 0;
    for (const LGenerationResult& result : results) {
        EXPECT_EQ(static_cast<int>(result.GetCommandId()), 6003);
        EXPECT_GE(result.GetProgress(), previous);
        previous = result.GetProgress();
        hundreds += result.GetProgress() == 100 ? 1 : 0;
    }
    EXPECT_EQ(hundreds, 1u);

    ASSERT_EQ(finished, session);
    LAsProject* project = finished->GetProject();
    ASSERT_NE(project, nullptr);
    unsigned long movies = 0;
    ASSERT_FALSE(project->GetMovieCount(movies).IsError());
    EXPECT_EQ(movies, 2u);

    // The remote's title and root keys lead to the top menu.
    LAsStyleMenu* rawTop = nullptr;
    ASSERT_FALSE(project->GetStyleMenu(0, rawTop).IsError());
    std::unique_ptr<LAsStyleMenu> top(rawTop);
    LAsRemote* rawRemote = nullptr;
    ASSERT_FALSE(project->GetRemote(rawRemote).IsError());
    std::unique_ptr<LAsRemote> remote(rawRemote);
    for (auto get : {&LAsRemote::GetTitleLink, &LAsRemote::GetRootLink}) {
        LAsProgram* raw = nullptr;
        ASSERT_FALSE(((*remote).*get)(raw).IsError());
        std::unique_ptr<LAsProgram> linked(raw);
        bool same = false;
        ASSERT_FALSE(linked->Compare(*top, same).IsError());
        EXPECT_TRUE(same);
    }

    const Manifest manifest = BuildManifest(*project);
    // The first title's two cuts join into one movie with a chapter point; play all runs through
    // both titles back to the top menu, which also plays first.
    ASSERT_EQ(manifest.movies.size(), 2u);
    EXPECT_EQ(manifest.movies[0].post, "movie 2");
    EXPECT_EQ(manifest.movies[1].post, "stylemenu 1");
    const std::vector<std::string> movieElements = Elements(manifest.xml, "Movie");
    EXPECT_EQ(Elements(movieElements[0], "Chapter").size(), 1u);
    EXPECT_EQ(Elements(movieElements[0], "Segment").size(), 2u); // one video, one AC-3 segment
    EXPECT_EQ(Elements(movieElements[1], "Chapter").size(), 0u);
    EXPECT_EQ(manifest.firstPlay, "stylemenu 1");
    // The album's stills and its slide show, two slides each.
    ASSERT_EQ(manifest.shows.size(), 2u);
    for (const Manifest::Show& show : manifest.shows) {
        EXPECT_EQ(show.slides.size(), 2u) << show.name;
    }
    // The theme's menus: top, title folder, its chapters, album folder, its stills; buttons in link
    // order.
    const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
        {"stylemenu 1", {"movie 1", "stylemenu 2"}},
        {"stylemenu 2", {"stylemenu 1", "movie 1", "movie 2", "stylemenu 3"}},
        {"stylemenu 3", {"movie 2"}},
        {"stylemenu 4", {"stylemenu 2", "movie 1", "chapter 1.1"}},
        {"stylemenu 5", {"stylemenu 1", "slideshow 2"}},
        {"stylemenu 6", {"stylemenu 5", "slide 1.1", "slide 1.2"}},
    };
    ASSERT_EQ(manifest.menus.size(), menus.size());
    for (size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(manifest.menus[i].name, menus[i].first);
        EXPECT_EQ(manifest.menus[i].links, menus[i].second) << menus[i].first;
    }
    // The original pictures in the DVD-ROM part, and the empty AUDIO_TS beside them in the image folder.
    EXPECT_EQ(manifest.rom, (std::vector<std::string>{"DCIM/100RLCFT/DCF00001.JPG", "DCIM/100RLCFT/DCF00002.JPG"}));
    const std::string image = Os::Utf16ToUtf8(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text());
    EXPECT_TRUE(std::filesystem::is_directory(image + "/AUDIO_TS"));
    // The run's measured conversions went into the history file.
    const EstimateTimeLog history;
    ASSERT_GE(history.GetSessionCount(), 1u);
    EXPECT_FALSE(history.GetSession(0).GetAudioRecords().empty());
}
