// Tests of the project writer: the document a save walk writes, byte for byte.
#include "PlanKeeperTestSupport.h"

#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectDataSaver.h"
#include "ProjectValueCodec.h"

#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LGuid.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LTextProperty.h"
#include "Utility/LVideoSource.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;
using namespace PlanKeeperTest;

constexpr char DECLARATION[] = "<?xml version=\"1.0\"?>\r\n";

class ProjectWriterTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        m_path = TestSupport::MakeScratchFolder("project") + "/Trip.rlq";
    }

    // The document a save walk writes for the current structure.
    std::string Save(const std::string& navigationArea = "") {
        // An empty navigation area is passed on as it is: the result returns it empty, while the
        // document gets MovieCapturePage. A test may save repeatedly to the same path, and each
        // save replaces the whole file.
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileWriter writer(Wide(m_path));
        AsPlanKeeper(*m_structure, *m_styles, context).Save(writer, Wide(navigationArea), std::chrono::milliseconds(0));
        EXPECT_EQ(context.Result().GetCommandId(), 9003);
        EXPECT_EQ(context.Result().GetResult(), COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(Narrow(context.Result().GetNavigationArea()), navigationArea);
        writer.Close();
        return TestSupport::ReadFileBytes(m_path);
    }

    // The GUIDs are asked from the style keeper, so the expected text follows whatever theme is
    // selected. The element name is spelled ThemeInfomation in the file format.
    std::string Head() {
        const std::string category = Narrow(m_styles->GetSelectedThemeCategory()->GetGuid().GetGuidString());
        const std::string theme =
            Narrow(m_styles->GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString());
        return std::string(DECLARATION) + "<ReelcraftProject version=\"2.0\"><ThemeInfomation active_category_guid=\"" +
               category + "\" active_theme_guid=\"" + theme + "\"/>";
    }

    // Disc options with known values.
    std::string DiscOptions() {
        // Changes the structure and returns the element expected for it, so it has to run before
        // the save. Callers keep the result in a local first, because C++ does not fix the order
        // in which the two sides of an EXPECT_EQ are evaluated. The title holds characters that
        // need escaping.
        m_structure->GetStructDvd()->SetDiscTitle(u"Trip & \"Co\"");
        m_structure->SetShouldCreateMovieTitle(true);
        m_structure->SetShouldCreateStillTitle(false);
        m_structure->SetShouldCreateSlideShow(true);
        m_structure->SetShouldUsePhotoContent(false);
        m_structure->GetStructDvd()->SetDiscAttributeA(4);
        return "<DvdInformation content_title=\"Trip &amp; &quot;Co&quot;\" should_create_movie_title=\"on\" "
               "should_create_still_title=\"off\" should_create_slide_show=\"on\" "
               "should_copy_original_image=\"off\" latest_creator_info=\"TvDirect\"/>";
    }

    // Both trash lists are written even when they are empty. They stand side by side just when
    // there are no albums, as the still trash follows the albums and the cut trash the folders.
    static std::string Trashes() {
        return "<CutList cut_list_name=\"\" audio_channel=\"2\" thumnail_index=\"0\" is_trash=\"true\"/>"
               "<StillList still_list_name=\"\" thumnail_index=\"0\" is_trash=\"true\"/>";
    }

    std::string m_path;
};

TEST_F(ProjectWriterTest, EmptyProjectHasThemeOptionsTrashesAndThePage) {
    const std::string options = DiscOptions();
    // Without menu groups there is no Dvd element, so AppInfo follows the trash lists directly.
    EXPECT_EQ(Save(), Head() + options + Trashes() +
                          "<AppInfo navigate_area_name=\"MovieCapturePage\"/></ReelcraftProject>\r\n");
    EXPECT_EQ(Save("StillEditPage"), Head() + options + Trashes() +
                                         "<AppInfo navigate_area_name=\"StillEditPage\"/></ReelcraftProject>\r\n");
}

TEST_F(ProjectWriterTest, MoviesAndStillsAreWrittenInListOrder) {
    const std::string options = DiscOptions();
    m_structure->MakeCutList();
    ILStructCutList& list = *m_structure->GetCutList(0);
    list.SetCutListName(u"Summer");
    list.SetAudioChannel(6);
    list.MakeStructCutFromMedia(std::make_shared<FileVideo>("/media/beach.mpg", 1000, 5000),
                                std::make_shared<FileAudio>("/media/beach.wav", 0, 4000), LVideoSource());
    ILStructCut& cut = *list.GetStructCut(0);
    cut.SetCaptionTitle(u"Beach");
    cut.SetDisplayOnMenu(true);

    m_structure->MakeStillList();
    ILStructStillList& album = *m_structure->GetStillList(0);
    album.SetName(u"Pier");
    album.MakeStructStill(std::make_shared<FilePicture>("/media/pier.jpg", 0, 0));
    ILStructStill& still = *album.GetStructStill(0);
    still.SetCaption(u"Gull");
    still.SetDisplayOnMenu(false);
    // Single-digit parts show the padding: the file gets 2024/05/06 07:08:09.
    still.SetDateTime(LDateTime(2024, 5, 6, 7, 8, 9));
    still.SetRotation(90);

    // The state's text is taken from the cut itself, so this test depends on where it is written
    // and not on its default value.
    const std::string state = Narrow(cut.GetMediaUnit(0)->GetMpegConversionState().GetIntegerString());
    // The recording date was not set and is written as 1899/12/30 00:00:00. The words differ by
    // element: a cut has on and off, its MovieUnit true and false. The cut trash comes before the
    // albums, not at the end together with the still trash.
    EXPECT_EQ(Save(), Head() + options +
                          "<CutList cut_list_name=\"Summer\" audio_channel=\"6\" thumnail_index=\"0\">"
                          "<Cut display_on_menu=\"on\" caption_title=\"Beach\" thumbnail_point=\"0\">"
                          "<MovieUnit bilingual=\"false\" recording_date_time=\"1899/12/30 00:00:00\" "
                          "can_create_subtitle=\"false\">"
                          "<Video source=\"/media/beach.mpg\" in_point=\"1000\" out_point=\"5000\" "
                          "mpeg_conversion_state=\"" + state + "\"/>"
                          "<Audio source=\"/media/beach.wav\" in_point=\"0\" out_point=\"4000\"/>"
                          "</MovieUnit></Cut></CutList>"
                          "<CutList cut_list_name=\"\" audio_channel=\"2\" thumnail_index=\"0\" is_trash=\"true\"/>"
                          "<StillList still_list_name=\"Pier\" thumnail_index=\"0\">"
                          "<Still display_on_menu=\"off\" caption_title=\"Gull\" "
                          "photo_date_time=\"2024/05/06 07:08:09\" source=\"/media/pier.jpg\" angle=\"90\"/>"
                          "</StillList>"
                          "<StillList still_list_name=\"\" thumnail_index=\"0\" is_trash=\"true\"/>"
                          "<AppInfo navigate_area_name=\"MovieCapturePage\"/></ReelcraftProject>\r\n");
}

TEST_F(ProjectWriterTest, SlideShowWithoutMusicOrSlideTime) {
    m_structure->MakeStillList();
    ILStructStillList& album = *m_structure->GetStillList(0);
    album.MakeStructStill(std::make_shared<FilePicture>("/media/a.jpg", 0, 0));
    album.MakeStructStill(std::make_shared<FilePicture>("/media/b.jpg", 0, 0));
    album.CreateSlideShow();
    ILStructSlideShow& show = *album.GetSlideShow();
    show.BuildCells();
    show.SetCalculateByMusic(false);
    show.SetTransitionTime(2000);
    show.SetUseTransition(true);
    show.SetRandomTransitionMode(false);
    show.SetViewNameIntoSubtitle(true);
    show.SetDateTimeIntoSubtitle(false);

    // Saves anew on each call, so it sees the play time set just before. The cut runs from the tag
    // name to the first closing bracket, which ends the element because no attribute value here
    // contains one.
    const auto slideShowElement = [&] {
        const std::string document = Save();
        const size_t start = document.find("<SlideShowInformation");
        return document.substr(start, document.find('>', start) + 1 - start);
    };
    // Set for one slide but written for the whole show: with two cells the attribute is 2 * 5000 =
    // 10000. The reader divides by the number of slides again.
    show.SetPlayTime(5000);
    EXPECT_EQ(slideShowElement(), "<SlideShowInformation calculate_mode=\"by_time\" play_time=\"" +
                                      std::to_string(5000 * show.GetSlideCellCount()) +
                                      "\" transition_duration=\"2000\" use_bgm=\"OFF\" use_transition=\"ON\" "
                                      "transition_mode_random=\"OFF\" view_name_into_subtitle=\"ON\" "
                                      "date_time_into_subtitle=\"OFF\"/>");
    // A slide time of 0 leaves the attribute out, and a reader that misses it falls back to 1000
    // per slide.
    show.SetPlayTime(0);
    EXPECT_EQ(slideShowElement().find("play_time"), std::string::npos);
}

TEST_F(ProjectWriterTest, DvdOnlyWithMenuGroups) {
    m_structure->GetStructDvd()->SetDiscLanguage(0);
    // The blank after the name matters: without it the search would also find DvdInformation,
    // which is in every project.
    EXPECT_EQ(Save().find("<Dvd "), std::string::npos);

    // A group without menus: the disc element alone.
    m_structure->GetStructDvd()->CreateCategory4Group();
    const std::string document = Save();
    const size_t dvd = document.find("<Dvd ");
    ASSERT_NE(dvd, std::string::npos);
    // The group exists but has no menus, so Dvd is written as one closed tag without a MenuGroup
    // inside.
    EXPECT_EQ(document.substr(dvd, document.find("<AppInfo") - dvd),
              "<Dvd language_code=\"en\" system_information=\"pal\" top_menu_start=\"on\"/>");
}

TEST_F(ProjectWriterTest, GeneratedMenusAreWrittenBelowDvd) {
    m_structure->MakeCutList();
    m_structure->GetCutList(0)->MakeStructCutFromMedia(std::make_shared<FileVideo>("/media/a.mpg", 0, 4000), nullptr,
                                                       LVideoSource());
    // The menus are generated from the folders, so the cut has to be there first.
    m_styles->GenerateDvdStructTree();
    ASSERT_GT(m_structure->GetStructDvd()->GetCategory3GroupCount(), 0u);
    const std::string document = Save();
    const size_t dvd = document.find("<Dvd ");
    const size_t app = document.find("<AppInfo");
    ASSERT_NE(dvd, std::string::npos);
    EXPECT_LT(dvd, app);
    EXPECT_NE(document.find("</Dvd><AppInfo"), std::string::npos) << "the disc element ends before AppInfo";
    EXPECT_NE(document.find("<MenuGroup menu_type=\"top\""), std::string::npos);
    EXPECT_NE(document.find("<MenuGroup menu_type=\"chapter\""), std::string::npos);
    EXPECT_NE(document.find("<LinkInfo link_content_type=\"chapter\" list_index=\"0\" content_index=\"0\""),
              std::string::npos);
    EXPECT_NE(document.find("<NaviButton navi_type=\"top\"><NaviLinkInfo link_menu_type=\"top\""), std::string::npos);
    // Menu backgrounds are written, button pictures and frames are not.
    EXPECT_NE(document.find("<Picture", dvd), std::string::npos);
    // Goes through the buttons one by one and looks just between a button's own tags, because a
    // Picture elsewhere below Dvd is a menu background and allowed. NaviButton does not match the
    // search.
    for (size_t button = document.find("<Button>"); button != std::string::npos;
         button = document.find("<Button>", button + 1)) {
        const std::string element = document.substr(button, document.find("</Button>", button) - button);
        EXPECT_EQ(element.find("<Picture"), std::string::npos) << element;
    }
    // The applied theme is recorded.
    LGuid category;
    LGuid theme;
    m_styles->GetAppliedThemeGuids(category, theme);
    EXPECT_NE(document.find("active_theme_guid=\"" + Narrow(theme.GetGuidString()) + "\""), std::string::npos);
}

// A text's style: colours split into bytes, alpha values, alignment and gradation words.
TEST_F(ProjectWriterTest, TextStyleElements) {
    struct Case {
        const char* name;
        int gradation;
        unsigned gradationAlpha;
        const char* expectedGradation;
    };
    // Both cases set all gradation colours, so the empty expectation shows that the type alone
    // decides whether the element is written. In the second case the initial alpha of 300 is
    // written as 0, while 255 stays. The edge's alpha of 300 is written unchanged.
    const Case cases[] = {
        {"no gradation", LTextProperty::GRADATION_NONE, 10, ""},
        {"circle, alpha out of range", LTextProperty::GRADATION_CIRCLE, 300,
         "<Gradation gradation_type=\"circle\"><InitialColor><Color r=\"153\" g=\"102\" b=\"51\" alpha=\"0\"/>"
         "</InitialColor><FinalColor><Color r=\"1\" g=\"2\" b=\"3\" alpha=\"255\"/></FinalColor></Gradation>"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LTextProperty style;
        // Red is the low byte: 0x00336699 gives 153, 102, 51, and 0x00030201 gives 1, 2, 3.
        style.SetFontColor(0x00336699);
        style.SetFontColorAlpha(200);
        style.SetEdgeColor(0x00030201);
        style.SetEdgeColorAlpha(300);
        style.SetHorizontalAlignment(LTextProperty::HA_CENTER);
        style.SetVerticalAlignment(LTextProperty::VA_BOTTOM);
        style.SetGradationType(static_cast<LTextProperty::GRADATION_TYPE>(test.gradation));
        style.SetGradationInitialColor(0x00336699);
        style.SetGradationInitialColorAlpha(test.gradationAlpha);
        style.SetGradationFinalColor(0x00030201);
        style.SetGradationFinalColorAlpha(255);

        LXmlFileWriter writer(Wide(m_path));
        writer.WriteStartElement(u"Root");
        GlyphTextSaver(writer).Write(u"Hi", style);
        writer.Close();
        const std::string document = TestSupport::ReadFileBytes(m_path);
        EXPECT_NE(document.find("<Text string=\"Hi\"><Font r=\"153\" g=\"102\" b=\"51\" alpha=\"200\""), std::string::npos)
            << document;
        EXPECT_NE(document.find("<Align horiz_align=\"center\" vert_align=\"bottom\"/>"), std::string::npos);
        EXPECT_NE(document.find("<Edge width=\"" + std::to_string(style.GetEdgeWidth()) +
                                "\" r=\"1\" g=\"2\" b=\"3\" alpha=\"300\"/>"),
                  std::string::npos);
        // Steps just past the end of the Shade element; what remains up to the closing Text tag
        // has to be the gradation and nothing else. With no gradation the two tags touch and the
        // remainder is empty.
        const size_t shadeEnd = document.find("/>", document.find("<Shade")) + 2;
        EXPECT_EQ(document.substr(shadeEnd, document.find("</Text>") - shadeEnd), test.expectedGradation);
    }
}

TEST(ProjectValueCodecTest, WordsBothWays) {
    using namespace ProjectWords;
    EXPECT_EQ(Narrow(LANGUAGE.Word(0)), "en");
    EXPECT_EQ(Narrow(LANGUAGE.Word(1)), "ja");
    EXPECT_EQ(LANGUAGE.Value(u"ko"), 9);
    // An unknown word gives 0, the same value as "en".
    EXPECT_EQ(LANGUAGE.Value(u"xx"), 0);
    EXPECT_EQ(Narrow(CREATOR_KIND.Word(3)), "Unknown");
    EXPECT_EQ(Narrow(NAVI_TYPE.Word(7)), "top");
    EXPECT_EQ(Narrow(MENU_KIND.Word(4)), "still_group");
    // A date that was never set and one made from 0.0 are both written as NO_DATE.
    EXPECT_EQ(Narrow(Date(LDateTime())), Narrow(NO_DATE));
    EXPECT_EQ(Narrow(Date(LDateTime(0.0))), Narrow(NO_DATE));
    EXPECT_EQ(Narrow(Date(LDateTime(2001, 2, 3, 4, 5, 6))), "2001/02/03 04:05:06");
    double value = 1.0;
    // Reading that text may give no date or the date 0, and both are accepted. The variable starts
    // at 1.0 so that an untouched value cannot pass for 0.
    EXPECT_TRUE(!ReadDate(u"1899/12/30 00:00:00").GetDate(value) || value == 0.0);
    EXPECT_EQ(Narrow(Date(ReadDate(u"2001/02/03 04:05:06"))), "2001/02/03 04:05:06");
}

} // namespace
