// Tests of the project readers: the round trip of a rich project, the read rules of single values and
// what a damaged or hostile file does.
#include "PlanKeeperTestSupport.h"

#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectElementNames.h"

#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "PhotoKeeper/ILPhotoKeeper.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace Velmora;
using namespace PlanKeeperTest;
namespace fs = std::filesystem;

const char16_t* const PLUGIN = u"{11111111-2222-3333-4444-555555555555}";
const char16_t* const EFFECT = u"{66666666-7777-8888-9999-AAAAAAAAAAAA}";

// The body goes in unescaped, so callers pass finished XML. The version defaults to 2.0; one test
// passes another version to see the file turned away.
std::string Document(const std::string& body, const std::string& version = "2.0") {
    return "<?xml version=\"1.0\"?>\n<ReelcraftProject version=\"" + version + "\">" + body + "</ReelcraftProject>";
}

struct LoadOutcome {
    int kind = -1;
    int error = 0;
    std::vector<std::pair<std::string, int>> failedFiles;
};

class ProjectReaderTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        m_folder = TestSupport::MakeScratchFolder("project");
        m_path = m_folder + "/Trip.rlq";
    }

    // Registers the whole fixture file and then narrows the item to in and out. The null check is
    // an EXPECT because a gtest ASSERT cannot stand in a function that returns a value; the if
    // keeps a failed registration from being dereferenced.
    std::shared_ptr<ILAssetItem> Video(const std::string& name, long long in, long long out) {
        auto item = GetAssetItemManager()->RegisterVideo(LFile(Wide(MediaFixtures::FixturePath(name)), 0));
        EXPECT_NE(item, nullptr) << name;
        if (item) {
            item->SetSpan(LVideoTimeSpan(LVideoTime(in), LVideoTime(out)));
        }
        return item;
    }
    std::shared_ptr<ILAssetItem> Audio(long long in, long long out) {
        auto item = GetAssetItemManager()->RegisterAudio(LFile(Wide(MediaFixtures::FixturePath("tone.wav")), 0));
        EXPECT_NE(item, nullptr);
        if (item) {
            item->SetSpan(LVideoTimeSpan(in, out));
        }
        return item;
    }
    std::shared_ptr<ILAssetItemPicture> Picture(const std::string& name) {
        return std::dynamic_pointer_cast<ILAssetItemPicture>(
            GetAssetItemManager()->RegisterPicture(LFile(Wide(MediaFixtures::FixturePath(name)), 0)));
    }

    // The document a save of `structure` writes.
    static std::string Save(ILDvdStructManager& structure, ILStyleKeeper& styles, const std::string& path) {
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileWriter writer(Wide(path));
        AsPlanKeeper(structure, styles, context).Save(writer, u"MenuEditPage", std::chrono::milliseconds(0));
        EXPECT_EQ(context.Result().GetResult(), COMMAND_RESULT_COMPLETED);
        // The file is read back right after this, so the writer has to be closed first for its
        // last bytes to be there.
        writer.Close();
        return TestSupport::ReadFileBytes(path);
    }

    // Loads the file at `path` into `structure` as the load command does.
    static LoadOutcome Load(ILDvdStructManager& structure, ILStyleKeeper& styles, const std::string& path) {
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileReader reader(Wide(path));
        // AsPlanKeeper starts reading inside the root, so the root's start tag is consumed here.
        // Its version is not compared on this path; the tests that go through the keeper cover
        // that.
        EXPECT_TRUE(reader.ReadStartElement(LString(ProjectRootNames::ROOT)));
        AsPlanKeeper(structure, styles, context).Load(reader, Wide(path));
        LoadOutcome outcome{static_cast<int>(context.Result().GetResult()), static_cast<int>(context.Result().GetError()),
                            {}};
        const LErrorFileList& failed = context.Result().GetErrorFileList();
        for (unsigned index = 0; index < failed.GetCount(); ++index) {
            outcome.failedFiles.emplace_back(Narrow(failed.GetFilePath(index)), failed.GetErrorCode(index));
        }
        return outcome;
    }

    // Loads into the fixture's own structure without clearing it. A test that calls this several
    // times relies on the load itself to drop the earlier content, as the album timing test does
    // when it finds one album after each round.
    LoadOutcome LoadText(const std::string& body) {
        TestSupport::WriteFileBytes(m_path, Document(body));
        return Load(*m_structure, *m_styles, m_path);
    }

    // The date is a parameter so that a test can put in an unreadable one. display_on_menu is
    // written out because a still without it reads as not shown.
    static std::string Still(const std::string& date = "2001/02/03 04:05:06") {
        return "<Still display_on_menu=\"on\" caption_title=\"s\" photo_date_time=\"" + date + "\" source=\"" +
               MediaFixtures::FixturePath("still.jpg") + "\" angle=\"0\"/>";
    }

    std::string m_folder;
    std::string m_path;
};

// Save, load into a fresh structure and save again: the same bytes.
TEST_F(ProjectReaderTest, RichProjectRoundTripsByteForByte) {
    // Several values below differ from what the reader falls back to, such as six audio channels
    // instead of two and a cut hidden from the menu. A default value lost on the way would come
    // back unchanged, and the two files would still match.
    const LGuid plugin(PLUGIN);
    const LGuid effect(EFFECT);
    ILDvdStructManager& first = *m_structure;
    first.SetShouldCreateMovieTitle(true);
    first.SetShouldCreateStillTitle(true);
    first.SetShouldCreateSlideShow(true);
    first.GetStructDvd()->SetDiscTitle(u"Holidays");
    first.GetStructDvd()->SetDiscAttributeA(2);

    first.MakeCutList();
    ILStructCutList& summer = *first.GetCutList(0);
    summer.SetCutListName(u"Summer");
    summer.SetAudioChannel(6);
    summer.MakeStructCut();
    ILStructCut& opening = *summer.GetStructCut(0);
    opening.AddTitlerTransitionUnit(OPENING_TITLER, plugin, effect, Video("dv_pal.dv", 0, 1000), nullptr);
    ASSERT_NE(opening.GetTitlerTransition(), nullptr);
    LTextProperty titleStyle;
    // The low byte is red: 0x00336699 is written as r 0x99 = 153, g 0x66 = 102 and b 0x33 = 51,
    // and reading has to put the bytes back in the same order.
    titleStyle.SetFontColor(0x00336699);
    titleStyle.SetGradationType(LTextProperty::GRADATION_UP_DOWN);
    titleStyle.SetGradationFinalColorAlpha(128);
    opening.GetTitlerTransition()->SetTitleText(u"Our summer");
    opening.GetTitlerTransition()->SetSubText(u"2026");
    opening.GetTitlerTransition()->SetTextProperty(titleStyle);
    opening.SetCaptionTitle(u"Opening");
    summer.MakeStructCut();
    ILStructCut& beach = *summer.GetStructCut(1);
    // The video span is as long as the audio span, 1040 - 40 = 1000, but starts at 40 instead of
    // 0, so exchanged or dropped in-points change the second file.
    beach.AddMediaUnitFromMedia(Video("dv_pal.dv", 40, 1040), Audio(0, 1000));
    // Ampersands and double quotes cannot stand raw in a quoted attribute value, so this caption
    // shows that the escaping done by the save is undone by the load.
    beach.SetCaptionTitle(u"Beach & \"sea\"");
    beach.SetDisplayOnMenu(false);
    beach.SetThumbnailIndexTime(LVideoTime(400));
    ILStructMediaUnit& unit = *beach.GetMediaUnit(0);
    unit.SetBilingual(true);
    unit.SetCanCreateSubtitle(true);
    unit.SetRecordingDateTime(LDateTime(2026, 7, 1, 12, 30, 0));
    unit.ChangeMpegConversionState(LMpegConversionState(LMpegConversionState::CONVERSION_STRONG_NEEDED));
    summer.SetThumbnailCutindex(1);

    first.MakeCutList();
    ILStructCutList& winter = *first.GetCutList(1);
    winter.SetCutListName(u"Winter");
    winter.MakeStructCut();
    winter.GetStructCut(0)->AddMediaUnitFromMedia(Video("dv_pal.dv", 0, 1200), Audio(0, 1200));
    // The trash lists are not made by the test, they are simply there. Their content has to come
    // back in the trash and not as a third folder or a second album.
    first.GetTrashCutList()->MakeStructCut();
    first.GetTrashCutList()->GetStructCut(0)->AddMediaUnitFromMedia(Video("dv_pal.dv", 0, 1000), Audio(0, 1000));

    first.MakeStillList();
    ILStructStillList& album = *first.GetStillList(0);
    album.SetName(u"Trip");
    // The same picture is entered twice on purpose. Entries 0 and 2 share a source but differ in
    // display_on_menu, so stills must be kept apart by position, not by path.
    for (const char* name : {"still.jpg", "still.png", "still.jpg"}) {
        album.MakeStructStill(Picture(name));
    }
    album.GetStructStill(1)->SetCaption(u"Harbour");
    album.GetStructStill(1)->SetRotation(900);
    album.GetStructStill(1)->SetDateTime(LDateTime(2025, 12, 24, 18, 0, 0));
    album.GetStructStill(2)->SetDisplayOnMenu(false);
    album.SetThumbnailStillindex(2);
    album.CreateSlideShow();
    ILStructSlideShow& show = *album.GetSlideShow();
    show.SetCalculateByMusic(false);
    show.SetPlayTime(2000);
    show.SetTransitionTime(1000);
    show.SetViewNameIntoSubtitle(true);
    show.AddMusic(std::dynamic_pointer_cast<ILAssetItemAudio>(Audio(0, 1500)));
    // The transition units hang on the slide cells, so the cells are built first and given their
    // units afterwards.
    show.BuildCells();
    show.MakeTransitionUnits(plugin, effect);
    first.GetTrashStillList()->MakeStructStill(Picture("still.png"));

    // The great menu's background material, as the menu page picks it before the tree is made.
    first.NextGreatMenuMaterial();
    m_styles->GenerateDvdStructTree();
    ASSERT_GT(first.GetStructDvd()->GetCategory3GroupCount(), 0u);
    ASSERT_TRUE(first.GetStructDvd()->MakeFirstPlay(Video("dv_pal.dv", 0, 1000), Audio(0, 1000), plugin, effect));

    const std::string saved = Save(first, *m_styles, m_path);
    // Two saves would also match if both left the same part out. These searches make sure that the
    // first document really holds a titler, trash lists, a slide show, menus and transitions
    // before it serves as the measure.
    for (const char* part : {"<TitlerTransitionUnit", "is_trash=\"true\"", "<SlideShowInformation", "<MenuGroup",
                             "<TransitionUnit plugin_guid", "</MenuGroup><TransitionUnit"}) {
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    }

    // A second structure with its own theme manager.
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> second(CreateDvdStructManager());
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects(CreateEffectKeeper(*second));
    // The effect keeper is built on the structure, and the style keeper on both. Locals are
    // destroyed in reverse order, so declaring them this way releases each one before the objects
    // it was given. The runner is shared with the first set.
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> styles(CreateStyleKeeper(*m_runner, *second, *effects));
    const LoadOutcome outcome = Load(*second, *styles, m_path);
    ASSERT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED) << outcome.error;
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(TestSupport::ReadFileBytes(m_path), saved) << "a load never writes the project file";

    const std::string resaved = Save(*second, *styles, m_folder + "/Again.rlq");
    EXPECT_EQ(resaved, saved);
}

TEST_F(ProjectReaderTest, FoldersCutsAndTrash) {
    std::string body;
    for (int index = 0; index < 20; ++index) {
        body += "<CutList cut_list_name=\"F" + std::to_string(index) + "\" audio_channel=\"" +
                (index == 1 ? "6" : "5") + "\"><Cut caption_title=\"c\"/></CutList>";
    }
    // These two lists stand in front of the twenty folders. The first goes to the trash with its
    // two cuts. The one marked "TRUE" is read as an ordinary folder and takes index 0, which moves
    // F0 to index 1 and F1 to index 2.
    body = "<CutList is_trash=\"true\"><Cut/><Cut/></CutList><CutList is_trash=\"TRUE\"><Cut display_on_menu=\"off\"/>"
           "</CutList>" + body;
    ASSERT_EQ(LoadText(body).kind, COMMAND_RESULT_COMPLETED);
    // 1 + 20 = 21 ordinary folders are offered and 16 remain, yet the load still completes.
    ASSERT_EQ(m_structure->GetCutListCount(), 16u);
    EXPECT_EQ(m_structure->GetTrashCutList()->GetCutCount(), 2u);
    EXPECT_FALSE(m_structure->GetCutList(0)->GetStructCut(0)->GetDisplayOnMenu()) << "only \"true\" marks the trash";
    EXPECT_EQ(m_structure->GetCutList(1)->GetCutListName(), u"F0");
    // F0 was written with 5 channels, which is not accepted and becomes 2; the 6 of F1 is kept.
    EXPECT_EQ(m_structure->GetCutList(1)->GetAudioChannel(), 2);
    EXPECT_EQ(m_structure->GetCutList(2)->GetAudioChannel(), 6);
    EXPECT_TRUE(m_structure->GetCutList(1)->GetStructCut(0)->GetDisplayOnMenu()) << "a cut is shown by default";
}

TEST_F(ProjectReaderTest, AlbumsStillsAndSlideShowTiming) {
    struct Case {
        const char* name;
        std::string slideShow;
        int stills;
        long long slideTime;
        unsigned transitions;
    };
    const std::string transition = "<TransitionUnit plugin_guid=\"{11111111-2222-3333-4444-555555555555}\" "
                                   "transition_guid=\"{66666666-7777-8888-9999-AAAAAAAAAAAA}\"/>";
    // play_time covers the whole show, while GetPlayTime gives the time of one slide: 6000 over 3
    // slides is 2000. Without a readable number, "6s" included, a slide gets 1000. In the last
    // case 5000 / 5 is 1000 as well; what counts there is the number of transitions.
    const Case cases[] = {
        {"by time", "calculate_mode=\"by_time\" play_time=\"6000\"", 3, 2000, 0},
        {"no play time", "calculate_mode=\"by_time\"", 3, 1000, 0},
        {"play time not a number", "calculate_mode=\"by_time\" play_time=\"6s\"", 3, 1000, 0},
        {"three transitions for five slides", "calculate_mode=\"by_time\" play_time=\"5000\"", 5, 1000, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Index 7 lies past both album sizes used here, so it becomes the last still: 2 with three
        // stills, 4 with five. The writer's documents spell the attribute thumnail_index too, so
        // it has to stay that way.
        std::string album = "<StillList still_list_name=\"A\" thumnail_index=\"7\">";
        for (int index = 0; index < test.stills; ++index) {
            album += Still();
        }
        album += "<SlideShowInformation " + test.slideShow + " use_transition=\"ON\">";
        for (unsigned index = 0; index < test.transitions; ++index) {
            album += transition;
        }
        album += "</SlideShowInformation></StillList>";
        ASSERT_EQ(LoadText(album).kind, COMMAND_RESULT_COMPLETED);
        ASSERT_EQ(m_structure->GetStillListCount(), 1u);
        ILStructStillList& list = *m_structure->GetStillList(0);
        EXPECT_EQ(list.GetStillCount(), static_cast<unsigned>(test.stills));
        EXPECT_EQ(list.GetThumbnailStillIndex(), list.GetStillCount() - 1) << "clamped to the album";
        ILStructSlideShow& show = *list.GetSlideShow();
        EXPECT_EQ(show.GetPlayTime(), test.slideTime);
        EXPECT_TRUE(show.IsUseTransition());
        unsigned withTransition = 0;
        for (unsigned index = 0; index < show.GetSlideCellCount(); ++index) {
            ILStructStillTransitionUnit* unit = show.GetSlideCell(index)->GetStillTransitionUnit();
            // A cell without a unit, or with one of another plugin, is not counted. With three
            // transition elements for five slides, cells 0 to 2 take them in order, and cells 3
            // and 4 must not show this plugin.
            if (unit != nullptr && unit->GetPluginGuid() == LGuid(PLUGIN)) {
                EXPECT_LT(index, test.transitions);
                ++withTransition;
            }
        }
        EXPECT_EQ(withTransition, test.transitions);
    }
}

// One bad value costs only itself; an error caught deep inside an element loses nothing after it.
TEST_F(ProjectReaderTest, BadValuesTakeDefaultsAndTheRestIsRead) {
    // The damaged values have sound neighbours that the checks look for. The word "red" sits
    // deepest, in a Font inside a Text inside a titler of the first cut. The others are thumbnail
    // positions, a still's date, a transition duration, NTSC in upper case and a menu group
    // without menu_type.
    const std::string body =
        "<CutList cut_list_name=\"First\" thumnail_index=\"one\"><Cut caption_title=\"t\">"
        "<TitlerTransitionUnit titler_type=\"OPENING_TITLER\"><Text string=\"x\"><Font r=\"red\" g=\"0\" b=\"0\"/>"
        "</Text></TitlerTransitionUnit></Cut><Cut caption_title=\"second\" thumbnail_point=\"soon\"/></CutList>"
        "<CutList cut_list_name=\"After\"/>"
        "<StillList still_list_name=\"Album\" thumnail_index=\"x\">" +
        Still("yesterday") + "<Still photo_date_time=\"2001/02/03 04:05:06\" source=\"" +
        MediaFixtures::FixturePath("still.png") + "\"/>" +
        "<SlideShowInformation transition_duration=\"long\"/></StillList>"
        "<Dvd system_information=\"NTSC\" top_menu_start=\"off\"><MenuGroup heading_text=\"lost\"><Menu/></MenuGroup>"
        "</Dvd><AppInfo navigate_area_name=\"StillEditPage\"/>";
    const LoadOutcome outcome = LoadText(body);
    ASSERT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED) << outcome.error;
    ASSERT_EQ(m_structure->GetCutListCount(), 2u);
    // Two cuts mean that the unreadable font colour neither removed its own cut nor ended the
    // folder early.
    EXPECT_EQ(m_structure->GetCutList(0)->GetCutCount(), 2u);
    EXPECT_EQ(m_structure->GetCutList(0)->GetStructCut(1)->GetCaptionTitle(), u"second");
    EXPECT_EQ(m_structure->GetCutList(1)->GetCutListName(), u"After");
    ASSERT_EQ(m_structure->GetStillListCount(), 1u);
    ILStructStillList& album = *m_structure->GetStillList(0);
    EXPECT_EQ(album.GetName(), u"Album");
    ASSERT_EQ(album.GetStillCount(), 2u);
    EXPECT_FALSE(album.GetStructStill(0)->GetDateTime().IsValid()) << "a date that does not read is no date";
    EXPECT_TRUE(album.GetStructStill(0)->IsDisplayOnMenu());
    EXPECT_FALSE(album.GetStructStill(1)->IsDisplayOnMenu()) << "a still is not shown by default";
    ASSERT_NE(album.GetSlideShow(), nullptr);
    EXPECT_FALSE(LVideoSystemSetting::IsVideoSystemNtsc()) << "only \"ntsc\" is NTSC";
    EXPECT_EQ(m_structure->GetStructDvd()->GetTopMenuGroup()->GetMenuCount(), 0u)
        << "a menu group without its kind is skipped";
}

// Loads through the keeper: LoadProject hands a command to the runner and the result arrives at
// m_waiter, so a test calls Next() before it looks at the structure. Files refused beforehand make
// LoadProject itself throw, and no report is awaited for them.
class ProjectLoadCommandTest : public ProjectReaderTest {
protected:
    void SetUp() override {
        ProjectReaderTest::SetUp();
        m_stills.reset(CreatePhotoKeeper(*m_runner, *m_structure, *GetAssetItemManager(), *m_effects));
        m_keeper.reset(CreatePlanKeeper(*m_runner, *m_structure, *m_styles, *m_stills));
        ASSERT_NE(m_keeper, nullptr);
        m_keeper->AddObserver(&m_waiter);
    }
    void TearDown() override {
        // The runner is released before the keepers whose commands it runs. release() then makes
        // the smart pointer forget it, so it is not released a second time. After that the plan
        // keeper goes before the photo keeper it was built on.
        m_runner->Release();
        m_runner.release();
        m_keeper.reset();
        m_stills.reset();
        ProjectReaderTest::TearDown();
    }

    std::unique_ptr<ILPhotoKeeper, Releaser<ILPhotoKeeper>> m_stills;
    std::unique_ptr<ILPlanKeeper, Releaser<ILPlanKeeper>> m_keeper;
    // The keeper is given this member's address, so the keeper must be gone first. Members are
    // destroyed in reverse order, the waiter before the keeper, which is why TearDown resets the
    // keeper explicitly.
    FinalResultWaiter m_waiter;
};

TEST_F(ProjectLoadCommandTest, FailedMediaAreListedAndTheStructureStays) {
    const std::string dv = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_pal.dv"));
    const std::string shortMovie = m_folder + "/short.dv";
    // The first 10 * 144000 = 1,440,000 bytes of a real movie. It fails like the empty files, but
    // because it has content it must still exist at the end of the test.
    TestSupport::WriteFileBytes(shortMovie, dv.substr(0, 10 * 144000));
    const std::string outside = TestSupport::MakeScratchFolder("elsewhere") + "/empty.dv";
    TestSupport::WriteFileBytes(outside, "");
    const std::string insideFolder = m_folder + "/capture";
    fs::create_directories(insideFolder);
    const std::string inside = insideFolder + "/empty.dv";
    TestSupport::WriteFileBytes(inside, "");
    const std::string missing = m_folder + "/gone.jpg";
    // A text file that no media reader takes, named as a movie.
    const std::string text = m_folder + "/notes.avi";
    TestSupport::WriteFileBytes(text, std::string(12, '\n') + std::string(588, 'x'));
    const auto cut = [](const std::string& path) {
        return "<Cut><MovieUnit><Video source=\"" + path + "\" in_point=\"0\" out_point=\"400\"/><Audio source=\"\"/>"
               "</MovieUnit></Cut>";
    };
    // Of the five cuts, four lose their video and are dropped, while the empty one stays. Of the
    // two stills the missing one is dropped. That is why both counts below are 1.
    const std::string body = "<CutList cut_list_name=\"Kept\">" + cut(shortMovie) + cut(outside) + cut(inside) +
                             cut(text) + "<Cut/></CutList><StillList>" + Still() +
                             "<Still photo_date_time=\"2001/02/03 04:05:06\" source=\"" + missing + "\"/></StillList>";
    TestSupport::WriteFileBytes(m_path, Document(body));

    m_keeper->LoadProject(Wide(m_path));
    const PlanOutcome outcome = m_waiter.Next();
    EXPECT_EQ(outcome.id, PLANKEEPER_LOAD_PROJECT);
    // The command reports a failure because media were lost, but it is not undone: structure and
    // project path are those of the new file.
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_FAILED);
    EXPECT_EQ(outcome.error, PLANKEEPER_MEDIA_FAILED);
    // The order is that of the document, cuts before stills. The four movies that exist but cannot
    // be used carry 6, the picture that is not there carries 1. The empty audio sources are not
    // listed.
    const std::vector<std::pair<std::string, int>> expected = {
        {shortMovie, 6}, {outside, 6}, {inside, 6}, {text, 6}, {missing, 1}};
    EXPECT_EQ(outcome.failedFiles, expected);
    ASSERT_EQ(m_structure->GetCutListCount(), 1u) << "the structure stays loaded";
    EXPECT_EQ(m_structure->GetCutList(0)->GetCutCount(), 1u);
    EXPECT_EQ(m_structure->GetStillList(0)->GetStillCount(), 1u);
    EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), m_path);

    // The structure gives up its items first; after that the manager finds them unused and can let
    // them go.
    m_structure->ClearStructure();
    GetAssetItemManager()->RemoveUnusedItems();
    EXPECT_TRUE(fs::exists(outside)) << "an empty movie elsewhere is only listed";
    EXPECT_TRUE(fs::exists(shortMovie));
    // The command's own result still holds the file until the runner has let go of the command, which
    // on a busy machine can be after the report arrived here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The loop ends as soon as the folder is gone; the 30 seconds only bound a failing run.
    // steady_clock is not moved by changes of the system time.
    while (fs::exists(insideFolder) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(insideFolder)) << "an empty movie in the project's folder goes with its folder";
}

// Media paths written relative to the project file are found from any working folder.
TEST_F(ProjectLoadCommandTest, RelativeMediaPathsAreTakenFromTheProjectsFolder) {
    fs::create_directories(m_folder + "/media");
    fs::copy_file(MediaFixtures::FixturePath("dv_pal.dv"), m_folder + "/media/movie.dv");
    fs::copy_file(MediaFixtures::FixturePath("still.jpg"), m_folder + "/media/still.jpg");
    const std::string body =
        "<CutList cut_list_name=\"Relative\"><Cut><MovieUnit><Video source=\"media/movie.dv\" in_point=\"0\" "
        "out_point=\"400\"/><Audio source=\"media/movie.dv\"/></MovieUnit></Cut></CutList><StillList><Still "
        "photo_date_time=\"2001/02/03 04:05:06\" source=\"media/still.jpg\"/></StillList>";
    TestSupport::WriteFileBytes(m_path, Document(body));
    // The working folder belongs to the whole process. It is switched to a folder without the
    // media and stays there until the result has arrived, because the load runs in the background.
    // It is put back before the first check, so that a failed ASSERT cannot leave later tests in
    // the wrong folder.
    const fs::path before = fs::current_path();
    fs::current_path(TestSupport::MakeScratchFolder("elsewhere"));
    m_keeper->LoadProject(Wide(m_path));
    const PlanOutcome outcome = m_waiter.Next();
    fs::current_path(before);
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED);
    EXPECT_TRUE(outcome.failedFiles.empty());
    ASSERT_EQ(m_structure->GetCutListCount(), 1u);
    ASSERT_EQ(m_structure->GetCutList(0)->GetCutCount(), 1u);
    ASSERT_EQ(m_structure->GetStillList(0)->GetStillCount(), 1u);
}

TEST_F(ProjectLoadCommandTest, OtherVersionsLoadNothing) {
    // This folder gives the reset something to remove: a count of 0 at the end means that neither
    // it nor "New" is there.
    m_structure->MakeCutList();
    TestSupport::WriteFileBytes(m_path, Document("<CutList cut_list_name=\"New\"/>", "3.0"));
    m_keeper->LoadProject(Wide(m_path));
    const PlanOutcome outcome = m_waiter.Next();
    // The report that arrives is not the load command's: it has another id and the kind STARTED.
    EXPECT_NE(outcome.id, PLANKEEPER_LOAD_PROJECT);
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_STARTED);
    EXPECT_EQ(m_structure->GetCutListCount(), 0u) << "the structure was reset before the command";
}

// A project on a removable drive is shown without becoming the open project.
TEST_F(ProjectLoadCommandTest, LoadWithoutResetFromARemovableDriveKeepsThePath) {
    TestSupport::WriteFileBytes(m_path, Document("<CutList cut_list_name=\"Open\"/>"));
    m_keeper->LoadProject(Wide(m_path));
    ASSERT_EQ(m_waiter.Next().kind, COMMAND_RESULT_COMPLETED);
    const std::string removable = TestSupport::MakeScratchFolder("stick");
    // Makes the scratch folder count as removable drive E. The table is handed over by address, so
    // it is kept in a fixture member and not in a local of this test.
    m_drives = {Os::DriveEntry{u'E', Wide(removable).Text(), Os::DriveEntry::Kind::Removable}};
    Os::SetTestDriveTable(&m_drives);
    const std::string onStick = removable + "/Disc.rlq";
    TestSupport::WriteFileBytes(onStick, Document("<CutList cut_list_name=\"Stick\"/>"));
    m_keeper->LoadProjectNoReset(Wide(onStick), u"Shown");
    EXPECT_EQ(m_waiter.Next().kind, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), m_path);
    // One folder named "Stick" shows that the content was replaced and not added to, although the
    // project path still names the first file.
    ASSERT_EQ(m_structure->GetCutListCount(), 1u);
    EXPECT_EQ(m_structure->GetCutList(0)->GetCutListName(), u"Stick");
}

// A damaged or hostile file is refused at once, before the open project changes.
TEST_F(ProjectLoadCommandTest, DamagedAndHostileFilesThrowBeforeAnythingChanges) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE ReelcraftProject [<!ENTITY a0 \"xxxxxxxxxxxxxxxxxxxx\">";
    // Each level refers ten times to the one before it, so a15 stands for 10^15 copies of a0 while
    // the file itself stays small. The five-second limit below would catch a reader that expands
    // them.
    for (int level = 1; level <= 15; ++level) {
        bomb += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) {
            bomb += "&a" + std::to_string(level - 1) + ";";
        }
        bomb += "\">";
    }
    bomb += "]><ReelcraftProject version=\"2.0\"><CutList cut_list_name=\"&a15;\">&a15;</CutList></ReelcraftProject>";
    const std::string valid = Document("<CutList cut_list_name=\"Open\"><Cut/></CutList>");
    const std::pair<const char*, std::string> files[] = {
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"entity bomb", bomb},
    };
    m_structure->MakeCutList();
    m_structure->GetCutList(0)->SetCutListName(u"Open");
    const std::string openPath = m_folder + "/Open.rlq";
    TestSupport::WriteFileBytes(openPath, valid);
    m_keeper->LoadProject(Wide(openPath));
    ASSERT_EQ(m_waiter.Next().kind, COMMAND_RESULT_COMPLETED);
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = m_folder + "/bad.rlq";
        TestSupport::WriteFileBytes(path, bytes);
        const auto start = std::chrono::steady_clock::now();
        // The exception reaches the calling thread, so there is no report to wait for. It has to
        // come before the reset, since the checks below find the open project's path and folder
        // unchanged.
        EXPECT_THROW(m_keeper->LoadProject(Wide(path)), FileReadErrorException);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(TestSupport::ReadFileBytes(path), bytes);
        EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), openPath) << "the open project stays";
        ASSERT_EQ(m_structure->GetCutListCount(), 1u);
        EXPECT_EQ(m_structure->GetCutList(0)->GetCutListName(), u"Open");
    }
    // An empty path, a path without a file and a file that cannot be read are told apart by three
    // exception types.
    EXPECT_THROW(m_keeper->LoadProject(u""), IllegalStateException);
    EXPECT_THROW(m_keeper->LoadProject(Wide(m_folder + "/none.rlq")), FileOpenErrorException);
}

} // namespace
