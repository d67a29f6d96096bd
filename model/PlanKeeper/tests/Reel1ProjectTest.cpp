// Tests of the first-generation project reader: movies and trash, albums, slide shows, the disc
// values and the theme exchange map.
#include "PlanKeeperTestSupport.h"

#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectElementNames.h"
#include "Reel1PlanKeeper.h"

#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "PhotoKeeper/ILPhotoKeeper.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LXmlFileReader.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LGuid.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using namespace PlanKeeperTest;

// Drives Reel1PlanKeeper with small XML projects written to a scratch folder, then checks the
// structure and the result record they leave. The tests pass the body of a project to Load, which
// adds the root element, reads the file back through the reader and returns a PlanOutcome; the
// checks then look into m_structure. The structure outlives a single Load, so tests that load
// repeatedly also show that new content replaces the old. The exchange map test needs no project
// and calls the static lookup directly.
class Reel1ProjectTest : public ProjectFixture {
protected:
    // The base part runs first because the photo keeper is made from the runner, structure and
    // effects dereferenced here. A fatal failure in SetUp makes GoogleTest skip the test body, so
    // tests may use m_stills unchecked.
    void SetUp() override {
        ProjectFixture::SetUp();
        m_stills.reset(CreatePhotoKeeper(*m_runner, *m_structure, *GetAssetItemManager(), *m_effects));
        ASSERT_NE(m_stills, nullptr);
        m_folder = TestSupport::MakeScratchFolder("reel1");
        m_path = m_folder + "/Old.rlq";
    }
    void TearDown() override {
        // Released before the base fixture is torn down, since it was made from references to the
        // runner, the structure and the effects.
        m_stills.reset();
        ProjectFixture::TearDown();
    }

    // Runs one load synchronously, without the command processor. Each call overwrites the same
    // file, and the observable, context and reader are new each time, so no result carries over
    // from an earlier call.
    PlanOutcome Load(const std::string& body) {
        // The body goes in as raw XML without escaping: a caption or path holding an ampersand, a
        // quote or an angle bracket would make the file malformed.
        TestSupport::WriteFileBytes(m_path, "<?xml version=\"1.0\"?><ReelcraftProject version=\"1.0\">" + body +
                                                "</ReelcraftProject>");
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileReader reader(Wide(m_path));
        // Load takes a reader that has already entered the root element, so the root is consumed
        // here. A fatal ASSERT cannot be used because this function returns a value.
        EXPECT_TRUE(reader.ReadStartElement(LString(ProjectRootNames::ROOT)));
        Reel1PlanKeeper(*m_structure, *m_styles, *m_stills, context).Load(reader, Wide(m_path));
        // This refers to data inside the local context, so ids, codes and failed files are copied
        // into the outcome before returning.
        const LPlanKeeperCommandResult& result = context.Result();
        PlanOutcome outcome{static_cast<int>(result.GetCommandId()), static_cast<int>(result.GetResult()),
                            static_cast<int>(result.GetError()), {}};
        for (unsigned index = 0; index < result.GetErrorFileList().GetCount(); ++index) {
            outcome.failedFiles.emplace_back(Narrow(result.GetErrorFileList().GetFilePath(index)),
                                             result.GetErrorFileList().GetErrorCode(index));
        }
        // Checked on failed loads too; no body used in these tests names a navigation area.
        EXPECT_EQ(Narrow(result.GetNavigationArea()), "MovieCapturePage");
        return outcome;
    }

    // The out point is inclusive: a last of 29 with the in point 0 gives 30 frames.
    static std::string Video(const std::string& path, long long last) {
        return "<Video source=\"" + path + "\" in_point=\"0\" out_point=\"" + std::to_string(last) + "\"/>";
    }

    std::unique_ptr<ILPhotoKeeper, Releaser<ILPhotoKeeper>> m_stills;
    std::string m_folder;
    std::string m_path;
};

TEST_F(Reel1ProjectTest, EmptyFileGivesAnEmptyProjectWithTheDiscValues) {
    const PlanOutcome outcome = Load("");
    EXPECT_EQ(outcome.id, PLANKEEPER_LOAD_PROJECT);
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(m_structure->GetCutListCount(), 0u);
    EXPECT_EQ(m_structure->GetStillListCount(), 0u);
    // Without titles to make the theme lays out no menus, so the disc keeps the file's language.
    for (const auto& [word, code] : {std::pair{"en", 2}, std::pair{"xx", 0}, std::pair{"DE", 0}, std::pair{"ko", 9}}) {
        SCOPED_TRACE(word);
        // The passes share one structure, so "xx" giving 0 right after "en" gave 2 shows that an
        // unknown word resets the language rather than leaving the previous one. Upper-case "DE"
        // is treated like an unknown word.
        ASSERT_EQ(Load(std::string("<Dvd language_code=\"") + word + "\"/>").kind, COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(m_structure->GetStructDvd()->GetDiscLanguage(), code);
    }
}

TEST_F(Reel1ProjectTest, MoviesTrashAndFailedCuts) {
    const std::string movie = MediaFixtures::FixturePath("dv_ntsc.dv");
    const std::string dv = TestSupport::ReadFileBytes(movie);
    const std::string shortMovie = m_folder + "/short.dv";
    // An NTSC DV frame takes 120000 bytes, so this keeps ten whole frames, and the out point 9
    // used below names the last of them.
    TestSupport::WriteFileBytes(shortMovie, dv.substr(0, 10 * 120000));
    const PlanOutcome outcome =
        Load("<Dvd system_information=\"ntsc\"/>"
             "<CutList><Cut caption_title=\"One\" in_point=\"3\" recording_date_time=\"1700000000\">" +
             Video(movie, 29) + "</Cut><Cut caption_title=\"Empty\"/><Cut>" + Video(shortMovie, 9) +
             "</Cut><Cut chapter=\"off\" caption_title=\"Two\">" + Video(movie, 19) + "</Cut></CutList>"
             "<CutList><Cut caption_title=\"Gone\">" + Video(movie, 29) + "</Cut></CutList>");
    // A failed result does not mean an empty structure: the cuts that could be read are still
    // there, as the checks below show.
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_FAILED);
    EXPECT_EQ(outcome.error, PLANKEEPER_MEDIA_FAILED);
    EXPECT_EQ(outcome.failedFiles, (std::vector<std::pair<std::string, int>>{{shortMovie, 6}}));
    ASSERT_EQ(m_structure->GetCutListCount(), 1u);
    ILStructCutList& list = *m_structure->GetCutList(0);
    EXPECT_EQ(Narrow(list.GetCutListName()), "Movie 1");
    ASSERT_EQ(list.GetCutCount(), 2u) << "the cut without movies and the short one are not kept";
    EXPECT_EQ(list.GetStructCut(0)->GetCaptionTitle(), u"One");
    // The in_point of a Cut is its thumbnail frame; trimming comes from the in_point of the Video
    // inside it, which is 0 here.
    EXPECT_EQ(list.GetStructCut(0)->GetThumbnailIndexTime().GetFrameIndex(), 3);
    EXPECT_EQ(list.GetStructCut(0)->GetMediaUnit(0)->GetMediaItem()->GetSpan().GetTotalFrameCount(), 30)
        << "both ends are frames used";
    // "Two" was fourth in the file but has index 1, as dropped cuts leave no gap.
    EXPECT_FALSE(list.GetStructCut(1)->GetDisplayOnMenu());
    EXPECT_EQ(m_structure->GetTrashCutList()->GetCutCount(), 1u);
}

TEST_F(Reel1ProjectTest, StillsFillAlbumsOfNinetyNineAndSlideShowsTakeTheSettings) {
    const std::string picture = MediaFixtures::FixturePath("still.jpg");
    const std::string music = MediaFixtures::FixturePath("tone.wav");
    std::string stills;
    // One still more than an album holds, so the 100 split into 99 and 1. They all name the same
    // picture, so duplicates must be kept for the counts to hold.
    for (int index = 0; index < 100; ++index) {
        stills += "<Still original_source=\"" + picture + "\" chapter=\"on\" caption_title=\"p\" angle=\"900\"/>";
    }
    struct Case {
        const char* useMusic;
        unsigned musicCount;
    };
    for (const Case& test : {Case{"on", 0}, Case{"ON", 1}}) {
        SCOPED_TRACE(test.useMusic);
        const PlanOutcome outcome =
            Load("<StillList>" + stills + "</StillList><SlideShowInformation calculate_mode=\"by_time\" "
                 "play_time=\"4000\" use_bgm=\"" + test.useMusic + "\" bgm_name=\"" + music +
                 "\" transition_name=\"SLIDESHOW_TRANSITION_NORMAL\"/>");
        ASSERT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED) << outcome.error;
        ASSERT_EQ(m_structure->GetStillListCount(), 2u);
        EXPECT_EQ(m_structure->GetStillList(0)->GetStillCount(), 99u);
        EXPECT_EQ(m_structure->GetStillList(1)->GetStillCount(), 1u);
        // Names count from 1, so the list at index 1 is "SlideShow 2".
        EXPECT_EQ(Narrow(m_structure->GetStillList(1)->GetName()), "SlideShow 2");
        EXPECT_EQ(m_structure->GetStillList(0)->GetStructStill(0)->GetRotation(), 900);
        // Taken from the second album, to show that the single settings element reaches past the
        // first.
        ILStructSlideShow& show = *m_structure->GetStillList(1)->GetSlideShow();
        EXPECT_EQ(show.GetPlayTime(), 4000);
        EXPECT_FALSE(show.IsUseTransition());
        EXPECT_EQ(show.GetMusicCount(), test.musicCount) << "only \"ON\" means music";
    }
}

TEST_F(Reel1ProjectTest, ExchangeMapGivesTheGuidsOfAnIndexOrTheCategorysFirstTheme) {
    const std::string map = m_folder + "/Exchange.xml";
    // Category 2 lists theme indexes 0 and 3, so index 3 is its second entry: the lookup must
    // match the attribute, not the position.
    TestSupport::WriteFileBytes(map, "<?xml version=\"1.0\"?><CategoryList>"
                                     "<ThemeCategory category_index=\"1\"><Theme theme_index=\"0\" "
                                     "category_guid=\"{11111111-0000-0000-0000-000000000001}\" "
                                     "theme_guid=\"{22222222-0000-0000-0000-000000000001}\"/></ThemeCategory>"
                                     "<ThemeCategory category_index=\"2\"><Theme theme_index=\"0\" "
                                     "category_guid=\"{11111111-0000-0000-0000-000000000002}\" "
                                     "theme_guid=\"{22222222-0000-0000-0000-000000000002}\"/><Theme theme_index=\"3\" "
                                     "category_guid=\"{11111111-0000-0000-0000-000000000002}\" "
                                     "theme_guid=\"{22222222-0000-0000-0000-000000000003}\"/></ThemeCategory>"
                                     "</CategoryList>");
    struct Case {
        int category;
        int theme;
        const char* themeGuid;
    };
    // In turn: 2/3 matches exactly; 2/7 has no such theme and falls back to the first of category
    // 2, ending in 2; 1/0 matches exactly; 5/0 has no category and gives the null GUID.
    for (const Case& test : {Case{2, 3, "{22222222-0000-0000-0000-000000000003}"},
                             Case{2, 7, "{22222222-0000-0000-0000-000000000002}"},
                             Case{1, 0, "{22222222-0000-0000-0000-000000000001}"},
                             Case{5, 0, "{00000000-0000-0000-0000-000000000000}"}}) {
        SCOPED_TRACE(test.category * 10 + test.theme);
        // Declared inside the loop so that a GUID left by an earlier case cannot satisfy a later
        // one.
        LGuid category;
        LGuid theme;
        Reel1PlanKeeper::ExchangeThemeIndexes(Wide(map), test.category, test.theme, category, theme);
        EXPECT_EQ(Narrow(theme.GetGuidString()), test.themeGuid);
    }
}

} // namespace
