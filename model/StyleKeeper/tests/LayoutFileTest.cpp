// Tests of the theme layout file: values, element order, file references and which failures fail
// the layout.
#include "StyleKeeperTestSupport.h"

#include "ThemeFileGroup.h"
#include "ThemeXmlReading.h"

#include "Utility/LGuid.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/Log.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace Velmora;
using namespace StyleKeeperTest;

// The braces matter: the shake test compares this text with what GetGuidString returns, and a GUID
// given there without braces reads as null.
constexpr char PLUGIN[] = "{20000000-0000-0000-0000-000000000001}";

// Each test gets its own scratch folder. A Read call builds a fresh theme in the next numbered
// subfolder and replaces both m_made and m_information, so the checks after it see that layout
// alone. Tests that need another root element or a PAL file call MakeLayoutTheme themselves, with
// a named subfolder that can't collide with the numbered ones.
class LayoutFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = TestSupport::MakeScratchFolder("layout"); }

    // Reads `dvdBody` inside a `Dvd` element as the NTSC layout; the loader's result.
    bool Read(const std::string& dvdBody, const std::string& dvdAttributes = "") {
        // The count goes up before use, so the first theme lies in "/1" and the next one will lie
        // in m_count + 1. The test of refused references relies on this to put a link in place
        // before the theme is made.
        m_made = MakeLayoutTheme(m_root + "/" + std::to_string(++m_count),
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Dvd" + dvdAttributes + ">" +
                                     dvdBody + "</Dvd>");
        // Starts from empty fields, so a value left by an earlier Read in the same test can't
        // satisfy a check or hide a field that was not filled.
        m_information = DvdInformation();
        return ReadLayout(*m_made.theme, m_information);
    }

    // Expected full path of a file named by the NTSC layout. It follows m_made, so it must be
    // called after the Read whose folder is meant.
    std::string Ntsc(const std::string& name) const { return m_made.folder + "/NTSC/" + name; }

    // Refers into m_information, so what it shows changes with the next Read.
    const MenuInformation& TopMenu() const { return m_information.topGroup.menu; }

    std::string m_root;
    int m_count = 0;
    LayoutTheme m_made;
    DvdInformation m_information;
};

TEST_F(LayoutFileTest, AWholeMenuGroupReadsIntoItsField) {
    // The ids 7, 8 and 9 differ from the main buttons' 1 and 2, so a button stored in the wrong
    // place shows up in the checks below.
    const std::string navigation = "<NaviButtonGroup><PreviousMenuButton>" + ButtonXml(7) +
                                   "</PreviousMenuButton><NextMenuButton>" + ButtonXml(8) +
                                   "</NextMenuButton><TopMenuButton>" + ButtonXml(9) +
                                   "</TopMenuButton></NaviButtonGroup>";
    ASSERT_TRUE(
        Read(GroupXml("Chapter",
                      "<Menu chapter_menu_title=\"Scenes\" slide_show_title=\"Show\">"
                      "<BackGroundPicture source=\"back.png\"/><BackGroundMovie source=\"loop.mpg\"/>"
                      "<Bgm source=\"music/tune.wav\"/>" +
                          TextXml(30, 40) + navigation +
                          "<ButtonListTable max_button_num=\"12\"><ButtonGroup button_group_type=\"main\">" +
                          ButtonXml(1) + ButtonXml(2) + "</ButtonGroup></ButtonListTable></Menu>"),
             " language=\"de\""));
    EXPECT_EQ(m_information.language, LANGUAGE_DE);
    const MenuGroupInformation& group = m_information.chapterGroup;
    EXPECT_EQ(Narrow(group.styleSource), Ntsc("style.xml"));
    const MenuInformation& menu = group.menu;
    EXPECT_EQ(Narrow(menu.chapterMenuTitle), "Scenes");
    // The menu gives slide_show_title="Show", yet in this Chapter group the field stays empty.
    EXPECT_TRUE(menu.slideShowTitle.IsEmpty());
    EXPECT_EQ(Narrow(menu.backgroundPicture), Ntsc("back.png"));
    EXPECT_EQ(Narrow(menu.backgroundMovie), Ntsc("loop.mpg"));
    EXPECT_EQ(Narrow(menu.bgm), Ntsc("music/tune.wav"));
    EXPECT_EQ(menu.titleText.box.GetPositionX(), 30);
    EXPECT_EQ(menu.titleText.box.GetPositionY(), 40);
    // The limit is the attribute's value and not a count of the buttons read: 12 here with two
    // buttons.
    EXPECT_EQ(menu.maxButtonCount, 12);
    // Asserted and not just expected, because the lookup of index 1 below throws if the set is
    // shorter.
    ASSERT_EQ(menu.mainButtons.GetButtonCount(), 2u);
    // Indexes start at 0, so with two buttons 2 is the first one out of range, and it throws.
    EXPECT_THROW(menu.mainButtons.GetButtonInformation(2), ArrayIndexOutOfBoundsException);
    const ButtonInformation& second = menu.mainButtons.GetButtonInformation(1);
    EXPECT_EQ(second.id, 2);
    EXPECT_EQ(second.leftId, 1);
    EXPECT_EQ(second.rightId, 3);
    EXPECT_EQ(second.buttonCoordinate.GetPositionX(), 100);
    EXPECT_EQ(second.buttonCoordinate.GetHeight(), 60);
    // ButtonXml places a button's text at an x equal to its id, while the menu's own text is at
    // 30. A 2 here therefore shows that the caption came from inside the button.
    EXPECT_EQ(second.caption.box.GetPositionX(), 2) << "the button's own Text";
    EXPECT_EQ(Narrow(second.picture), Ntsc("button.png"));
    EXPECT_EQ(Narrow(second.maskPicture), Ntsc("mask.png"));
    EXPECT_EQ(second.pictureCoordinate.GetWidth(), 3);
    EXPECT_EQ(Narrow(second.framePicture), Ntsc("frame.png"));
    EXPECT_EQ(second.frameCoordinate.GetHeight(), 8);
    // The navigation getters return null for a button that was not read, so each is asserted
    // before it is dereferenced.
    ASSERT_NE(menu.GetPreviousButton(), nullptr);
    EXPECT_EQ(menu.GetPreviousButton()->id, 7);
    ASSERT_NE(menu.GetNextButton(), nullptr);
    EXPECT_EQ(menu.GetNextButton()->id, 8);
    ASSERT_NE(menu.GetTopButton(), nullptr);
    EXPECT_EQ(menu.GetTopButton()->id, 9);
    EXPECT_EQ(menu.subButtons.GetButtonCount(), 0u);
    EXPECT_TRUE(m_information.topGroup.styleSource.IsEmpty()) << "no Top group in this file";
}

TEST_F(LayoutFileTest, ColoursPackRedInTheLowByteAndKeepEightBitsOfEachComponent) {
    // The colour is r + g * 256 + b * 65536 after each component is cut to its low eight bits. 256
    // becomes 0, -1 becomes 255 and 511 (0x1FF) becomes 255, so out-of-range components wrap and
    // don't fail the layout. The third row gives 1 + 512 + 196608 = 197121.
    const struct {
        const char* font;
        uint32_t colour;
    } cases[] = {
        {"r=\"255\" g=\"0\" b=\"0\"", 255u},
        {"r=\"256\" g=\"0\" b=\"0\"", 0u},
        {"r=\"1\" g=\"2\" b=\"3\"", 1u + 2u * 256u + 3u * 65536u},
        {"r=\"-1\" g=\"0\" b=\"511\"", 0xFFu + 0xFFu * 65536u},
    };
    for (const auto& entry : cases) {
        const std::string menu =
            "<Menu><BackGroundPicture source=\"b.png\"/>" + TextXml(1, 2, entry.font) +
            "<ButtonListTable max_button_num=\"1\"><ButtonGroup button_group_type=\"main\">" + ButtonXml(1) +
            "</ButtonGroup></ButtonListTable></Menu>";
        ASSERT_TRUE(Read(GroupXml("Top", menu))) << entry.font;
        EXPECT_EQ(TopMenu().titleText.style.GetFontColor(), entry.colour) << entry.font;
    }
}

TEST_F(LayoutFileTest, TextStyleValues) {
    const std::string more =
        "<Edge r=\"0\" g=\"255\" b=\"0\" alpha=\"7\" width=\"3\"/>"
        "<Shade r=\"0\" g=\"0\" b=\"1\" alpha=\"9\" offset_x=\"4\" offset_y=\"5\" shade=\"on\"/>";
    // MenuXml takes no title text, so its default TextXml() is found in the finished menu and
    // swapped for one with an edge and a shade. The position comes from a second, identical
    // MenuXml string. If MenuXml stopped containing exactly TextXml(), find would return npos and
    // replace would throw std::out_of_range.
    ASSERT_TRUE(Read(
        GroupXml("Top", MenuXml(ButtonXml(1))
                            .replace(MenuXml(ButtonXml(1)).find(TextXml()), TextXml().size(),
                                     TextXml(10, 20, "r=\"1\" g=\"2\" b=\"3\" auto_size=\"on\"", more)))));
    const TextPropertyInformation& style = TopMenu().titleText.style;
    EXPECT_EQ(style.GetFontColorAlpha(), 255u);
    // The size, the font faces, bold, italic and the alignments are not set in this test. They
    // come from TextXml's own markup or the loader's defaults, so a change to that helper has to
    // be matched here.
    EXPECT_EQ(style.GetFontSize(), 24u);
    EXPECT_TRUE(style.IsAutoFontSize());
    EXPECT_EQ(Narrow(style.GetSingleByteFontFace()), "Sans");
    EXPECT_EQ(Narrow(style.GetMultiByteFontFace()), "Gothic");
    EXPECT_TRUE(style.IsBold());
    EXPECT_FALSE(style.IsItalic());
    EXPECT_EQ(style.GetHorizontalAlignment(), LTextProperty::HA_LEFT);
    EXPECT_EQ(style.GetVerticalAlignment(), LTextProperty::VA_TOP) << "vertical \"up\"";
    // Edge and shade colours are packed like the font colour: green 255 lands in the second byte
    // as 65280, and blue 1 in the third as 65536.
    EXPECT_EQ(style.GetEdgeColor(), 255u * 256u);
    EXPECT_EQ(style.GetEdgeColorAlpha(), 7u);
    EXPECT_EQ(style.GetEdgeWidth(), 3u);
    EXPECT_TRUE(style.IsShade());
    EXPECT_EQ(style.GetShadeColor(), 65536u);
    EXPECT_EQ(style.GetShadeAlpha(), 9u);
    EXPECT_EQ(style.GetShadeBlur(), 0u) << "no blur given";
    EXPECT_EQ(style.GetShadeXOffset(), 4u);
    EXPECT_EQ(style.GetShadeYOffset(), 5u);
}

TEST_F(LayoutFileTest, AlignmentWordsAndAShadeThatIsNotOn) {
    // The numbers are the alignment values as the style returns them. "Left" with a capital and
    // "top" give the same 1 and 1 as "center" and "middle": the words are case-sensitive, the
    // upper edge is spelt "up", and an unknown word falls back to the centre without failing the
    // layout.
    const struct {
        const char* align;
        int horizontal;
        int vertical;
    } cases[] = {
        {"horiz_align=\"right\" vert_align=\"bottom\"", 2, 2},
        {"horiz_align=\"center\" vert_align=\"middle\"", 1, 1},
        {"horiz_align=\"Left\" vert_align=\"top\"", 1, 1},
    };
    for (const auto& entry : cases) {
        std::string text = TextXml(1, 2, "r=\"1\" g=\"2\" b=\"3\"",
                                   "<Shade r=\"1\" g=\"0\" b=\"0\" alpha=\"2\" blur=\"6\" offset_x=\"1\" "
                                   "offset_y=\"1\" shade=\"off\"/>");
        // The 34 is the length of the searched text, so both attributes are replaced together. The
        // search depends on TextXml writing them in exactly this order and spacing.
        text.replace(text.find("horiz_align=\"left\" vert_align=\"up\""), 34, entry.align);
        const std::string menu =
            "<Menu><BackGroundPicture source=\"b.png\"/>" + text +
            "<ButtonListTable max_button_num=\"1\"><ButtonGroup button_group_type=\"main\">" + ButtonXml(1) +
            "</ButtonGroup></ButtonListTable></Menu>";
        ASSERT_TRUE(Read(GroupXml("Top", menu))) << entry.align;
        const TextPropertyInformation& style = TopMenu().titleText.style;
        EXPECT_EQ(style.GetHorizontalAlignment(), entry.horizontal) << entry.align;
        EXPECT_EQ(style.GetVerticalAlignment(), entry.vertical) << entry.align;
        // Only the switch is off. The colour and blur of the Shade element are still read, so they
        // can't be used to tell whether there is a shade.
        EXPECT_FALSE(style.IsShade());
        EXPECT_EQ(style.GetShadeColor(), 1u);
        EXPECT_EQ(style.GetShadeBlur(), 6u);
    }
}

// An attribute that is not a plain decimal fails it: one such button in the main group fails the
// group and the whole layout, while the other groups are still read.
TEST_F(LayoutFileTest, AnIntegerWithAUnitFailsTheMainGroupAndTheLayout) {
    // The values stray from a plain decimal by a unit, a leading space, a plus sign, a fraction,
    // no digits at all, a hex prefix and a leading zero. A minus sign is allowed, as the -12 after
    // the loop shows.
    for (const char* bad : {"12px", " 12", "+12", "1.5", "", "0x10", "012"}) {
        EXPECT_FALSE(
            Read(GroupXml("Top", MenuXml(ButtonXml(1, bad))) + GroupXml("Still", MenuXml(ButtonXml(1)))))
            << "x=\"" << bad << "\"";
        EXPECT_EQ(m_information.stillGroup.menu.mainButtons.GetButtonCount(), 1u)
            << "later groups are still read";
        // The failed group keeps no buttons. Read has reset m_information, so the 0 can't be
        // hidden by an earlier round.
        EXPECT_EQ(TopMenu().mainButtons.GetButtonCount(), 0u);
    }
    EXPECT_TRUE(Read(GroupXml("Top", MenuXml(ButtonXml(1, "-12")))));
    EXPECT_EQ(TopMenu().mainButtons.GetButtonInformation(0).buttonCoordinate.GetPositionX(), -12);
}

TEST_F(LayoutFileTest, OneBadMainButtonFailsTheLayout) {
    std::string lacking = ButtonXml(2);
    // Cuts the 12 characters of the attribute out of button 2, whose left neighbour is 1. Button 1
    // stays whole, which shows that one good button is not enough.
    lacking.replace(lacking.find(" left_id=\"1\""), 12, "");
    EXPECT_FALSE(Read(GroupXml("Top", MenuXml(ButtonXml(1) + lacking))));
    std::string noPicture = ButtonXml(2);
    // Removes everything from the button's picture up to its frame, so it relies on ButtonXml
    // writing ButtonPicture before ButtonFrame.
    noPicture.replace(noPicture.find("<ButtonPicture"),
                      noPicture.find("<ButtonFrame") - noPicture.find("<ButtonPicture"), "");
    EXPECT_FALSE(Read(GroupXml("Top", MenuXml(ButtonXml(1) + noPicture))));
}

// Failures in the sub buttons, the navigation buttons, the theme GUIDs and the opening items leave
// those fields empty and the layout usable.
TEST_F(LayoutFileTest, OptionalPartsThatFailLeaveTheirFieldsEmpty) {
    std::string badButton = ButtonXml(5, "bad");
    // Two optional parts are broken in one menu. The navigation has a previous and a top button
    // but no next one, and the sub group pairs the good button 4 with button 5, whose x is "bad".
    // The main group is whole, so the layout must still read.
    const std::string menu =
        "<Menu><BackGroundPicture source=\"b.png\"/>" + TextXml() + "<NaviButtonGroup><PreviousMenuButton>" +
        ButtonXml(7) + "</PreviousMenuButton><TopMenuButton>" + ButtonXml(9) +
        "</TopMenuButton></NaviButtonGroup>" +
        "<ButtonListTable max_button_num=\"4\"><ButtonGroup button_group_type=\"main\">" + ButtonXml(1) +
        "</ButtonGroup><ButtonGroup button_group_type=\"sub\">" + ButtonXml(4) + badButton +
        "</ButtonGroup></ButtonListTable></Menu>";
    // The AttackMovie under Dvd has a plugin_guid but no source. Without the source the plug-in
    // isn't taken either, so both fields stay empty.
    ASSERT_TRUE(Read("<ThemeGuid plugin_guid=\"" + std::string(PLUGIN) + "\"/>" +
                     GroupXml("Top", menu, "<AttackMovie/><AttackBgm/>") + "<AttackMovie plugin_guid=\"" +
                     PLUGIN + "\"/><AttackBgm/>"));
    EXPECT_EQ(TopMenu().mainButtons.GetButtonCount(), 1u);
    EXPECT_EQ(TopMenu().subButtons.GetButtonCount(), 0u) << "a set is kept only when all its buttons read";
    ASSERT_NE(TopMenu().GetPreviousButton(), nullptr);
    // The buttons are taken in the order previous, next, top, and reading stops at the first one
    // missing. The previous button is kept, while the top button is dropped although the file has
    // it.
    EXPECT_EQ(TopMenu().GetNextButton(), nullptr) << "the missing next button ends the navigation";
    EXPECT_EQ(TopMenu().GetTopButton(), nullptr);
    EXPECT_TRUE(m_information.themeGuids.IsNull());
    EXPECT_TRUE(m_information.attackMovie.IsEmpty());
    EXPECT_TRUE(m_information.attackPlugin.IsNullGuid());
    EXPECT_TRUE(m_information.attackBgm.IsEmpty());
    EXPECT_TRUE(m_information.topGroup.attackMovie.IsEmpty());
    EXPECT_TRUE(m_information.topGroup.attackBgm.IsEmpty());
}

TEST_F(LayoutFileTest, AShakeOpeningHasNoMovieButItsPlugIn) {
    // The group's opening names a real movie and also a plug-in, the counterpart to the shake
    // source used for the whole disc below.
    const std::string group =
        GroupXml("Top", MenuXml(ButtonXml(1)),
                 "<AttackMovie source=\"open.mpg\" plugin_guid=\"" + std::string(PLUGIN) +
                     "\"/>"
                     "<AttackBgm source=\"open.wav\"/>");
    ASSERT_TRUE(Read(
        group + "<AttackMovie source=\"###shake###\" plugin_guid=\"" + PLUGIN +
        "\" plugin_type_guid=\"20000000-0000-0000-0000-000000000002\"/><AttackBgm source=\"../a.wav\"/>"));
    // The special source "###shake###" is no file name: it leaves the movie path empty and makes
    // the loader keep the plug-in GUID. With an ordinary movie, as in the group, it is the other
    // way round.
    EXPECT_TRUE(m_information.attackMovie.IsEmpty());
    EXPECT_EQ(Narrow(m_information.attackPlugin.GetGuidString()), PLUGIN);
    EXPECT_TRUE(m_information.attackPluginType.IsNullGuid()) << "a GUID without braces stays null";
    // References start from the layout file's folder, NTSC, so one "../" leads to the theme's own
    // folder. That is still inside the theme and is accepted.
    EXPECT_EQ(Narrow(m_information.attackBgm), m_made.folder + "/a.wav");
    const MenuGroupInformation& top = m_information.topGroup;
    EXPECT_EQ(Narrow(top.attackMovie), Ntsc("open.mpg"));
    EXPECT_TRUE(top.attackPlugin.IsNullGuid()) << "a movie opening carries no plug-in";
    EXPECT_EQ(Narrow(top.attackBgm), Ntsc("open.wav"));
}

TEST_F(LayoutFileTest, OpeningItemsAreReadFromDirectChildrenOnly) {
    // The shake source is used because it would set attackPlugin if the nested element were read.
    // An ordinary movie would leave the plug-in null either way, and the check would prove
    // nothing.
    ASSERT_TRUE(Read("<Wrapper><AttackMovie source=\"###shake###\" plugin_guid=\"" + std::string(PLUGIN) +
                     "\"/></Wrapper>" + GroupXml("Top", MenuXml(ButtonXml(1)))));
    EXPECT_TRUE(m_information.attackPlugin.IsNullGuid());
}

TEST_F(LayoutFileTest, PalCoordinatesAreTakenAsTheFileGivesThem) {
    const std::string pal = "<Dvd>" + GroupXml("Top", MenuXml(ButtonXml(1, "700"))) + "</Dvd>";
    // The NTSC layout is a bare Dvd, which fails for lack of a MenuGroup. A successful read
    // therefore shows that the PAL file was used.
    m_made = MakeLayoutTheme(m_root + "/pal", "<Dvd/>", pal);
    // Must come before ReadLayout, which reads the layout of the file group that is current at
    // that moment. File references then start from the PAL folder too.
    m_made.theme->UsePalFiles();
    ASSERT_TRUE(ReadLayout(*m_made.theme, m_information));
    const ButtonInformation& button = TopMenu().mainButtons.GetButtonInformation(0);
    EXPECT_EQ(button.buttonCoordinate.GetPositionX(), 700);
    EXPECT_EQ(button.buttonCoordinate.GetPositionY(), 50);
    EXPECT_EQ(Narrow(button.picture), m_made.folder + "/PAL/button.png");
}

TEST_F(LayoutFileTest, GroupKindsAndLanguages) {
    std::string groups;
    // The first five are the known kinds. "top" in lower case and the empty kind match none of
    // them, and they are passed over without failing the layout.
    for (const char* kind : {"Top", "Chapter", "Still", "ChapterGroup", "StillGroup", "top", ""}) {
        groups +=
            GroupXml(kind, MenuXml(ButtonXml(1, std::to_string(static_cast<int>(groups.size() % 997)))));
    }
    ASSERT_TRUE(Read(groups, " language=\"EN\""));
    EXPECT_EQ(m_information.language, LANGUAGE_NONE) << "languages are lower case";
    // Relies on the group kinds being consecutive values from TOP_GROUP to STILL_FOLDER_GROUP. A
    // kind added outside that range would go unchecked.
    for (int kind = TOP_GROUP; kind <= STILL_FOLDER_GROUP; ++kind) {
        EXPECT_EQ(m_information.GetGroup(kind)->menu.mainButtons.GetButtonCount(), 1u) << kind;
    }
    EXPECT_EQ(m_information.GetGroup(NO_GROUP), nullptr);
    ASSERT_TRUE(
        Read(GroupXml("Top", MenuXml(ButtonXml(1, "10"))) + GroupXml("Top", MenuXml(ButtonXml(1, "20"))),
             " language=\"ko\""));
    EXPECT_EQ(m_information.language, LANGUAGE_KO);
    EXPECT_EQ(TopMenu().mainButtons.GetButtonInformation(0).buttonCoordinate.GetPositionX(), 20)
        << "the later group of a kind replaces the earlier";
}

TEST_F(LayoutFileTest, RequiredPartsOfTheFile) {
    EXPECT_FALSE(Read("")) << "no MenuGroup";
    // Made directly, because Read wraps its text in a Dvd element and could not produce a file
    // without one.
    m_made = MakeLayoutTheme(m_root + "/nodvd", "<Layout/>");
    EXPECT_FALSE(ReadLayout(*m_made.theme, m_information)) << "no Dvd";
    const std::string withoutTable = "<Menu><BackGroundPicture source=\"b.png\"/>" + TextXml() + "</Menu>";
    EXPECT_FALSE(Read(GroupXml("Top", withoutTable)));
    std::string noMax = MenuXml(ButtonXml(1));
    // The 19 is the length of the attribute with its leading space. A limit that is no number
    // fails the layout, just as a bad number in a main button does.
    noMax.replace(noMax.find(" max_button_num=\"6\""), 19, " max_button_num=\"six\"");
    EXPECT_FALSE(Read(GroupXml("Top", noMax)));
    std::string noMain = MenuXml(ButtonXml(1));
    // The button group is still there and whole, but as a sub group, so the menu has no main
    // group.
    noMain.replace(noMain.find("\"main\""), 6, "\"sub\"");
    EXPECT_FALSE(Read(GroupXml("Top", noMain)));
    std::string noPicture = MenuXml(ButtonXml(1));
    // The element stays but loses its source. A missing source fails the layout, while an empty
    // one is accepted, as the next test shows.
    noPicture.replace(noPicture.find("<BackGroundPicture source=\"back.png\"/>"), 38, "<BackGroundPicture/>");
    EXPECT_FALSE(Read(GroupXml("Top", noPicture)));
    // Written by hand because GroupXml puts a style_source on the groups it makes.
    EXPECT_FALSE(Read("<MenuGroup menu_type=\"Top\">" + MenuXml(ButtonXml(1)) + "</MenuGroup>"))
        << "no style_source";
}

TEST_F(LayoutFileTest, ATitleTextAfterTheButtonsIsTheFirstButtonsCaption) {
    const std::string menu = "<Menu><BackGroundPicture source=\"\"/><ButtonListTable max_button_num=\"1\">"
                             "<ButtonGroup button_group_type=\"main\">" +
                             ButtonXml(3, "100", "", "") + "</ButtonGroup></ButtonListTable>" +
                             TextXml(99, 98) + "</Menu>";
    ASSERT_TRUE(Read(GroupXml("Top", menu)));
    // The title is the first Text found in document order at any depth inside the menu. With the
    // table written first, that is the caption of button 3 at x 3, and the menu's own text at 99
    // is never reached.
    EXPECT_EQ(TopMenu().titleText.box.GetPositionX(), 3);
    EXPECT_EQ(Narrow(TopMenu().backgroundPicture), m_made.folder + "/NTSC/")
        << "an empty source is the folder";
    // The button is built with two empty arguments and ends up with no picture path, unlike the
    // background picture, whose empty source becomes the folder.
    EXPECT_TRUE(TopMenu().mainButtons.GetButtonInformation(0).picture.IsEmpty());
}

TEST_F(LayoutFileTest, FileReferencesNeedACurrentLayoutFile) {
    // Starts with a known value, so the check after the two failing calls shows that a failure
    // leaves the caller's path as it was.
    LString path(u"kept");
    EXPECT_FALSE(ThemeXml::ResolveThemeFilePath(nullptr, LString(u"a.png"), path));
    // Both file groups exist but hold no files. The theme is there, yet it has no layout file from
    // whose folder a reference could start.
    auto withoutLayout = std::make_unique<ThemeFileGroup>(nullptr, nullptr, nullptr, nullptr, nullptr);
    auto other = std::make_unique<ThemeFileGroup>(nullptr, nullptr, nullptr, nullptr, nullptr);
    DvdTheme theme(LString(u"t"), LGuid(), 0, std::move(withoutLayout), std::move(other));
    EXPECT_FALSE(ThemeXml::ResolveThemeFilePath(&theme, LString(u"a.png"), path));
    EXPECT_EQ(Narrow(path), "kept");
    m_made = MakeLayoutTheme(m_root + "/refs", "<Dvd/>");
    // The path is tidied as it is joined: "./" goes, "x/.." cancels out and the double slash
    // becomes one, which leaves pictures/b.png under NTSC.
    ASSERT_TRUE(ThemeXml::ResolveThemeFilePath(m_made.theme.get(), LString(u"./x/../pictures//b.png"), path));
    EXPECT_EQ(Narrow(path), m_made.folder + "/NTSC/pictures/b.png");
}

// The suite's log as narrow text (UTF-16LE; the lines the tests look for are ASCII).
std::string LogText() {
    // Reads the whole log each time, including what earlier cases wrote, so tests search it for a
    // line and don't compare it as a whole.
    const std::string bytes = TestSupport::ReadFileBytes(Os::Utf16ToUtf8(GetLogFilePath().Text()));
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: 41 00 gives 'A', while a unit with a non-zero high byte, such as AC 20,
        // gives '?'. The loop condition ignores an odd byte at the end.
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    }
    return text;
}

// Watches a file for being opened or read.
class OpenWatch {
public:
    // IN_NONBLOCK is what lets Touched return at once when nothing has happened; a blocking read
    // would hang the test in exactly the case it hopes for.
    explicit OpenWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // If inotify_init1 failed, m_fd is -1 and this call fails too. Nothing is thrown, so a
        // test has to ask Watching first, or a watch that never started would look like an
        // untouched file.
        m_watch = inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS);
    }
    // Closing the descriptor also ends the watch, so m_watch needs no removal of its own.
    ~OpenWatch() { close(m_fd); }
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Reading takes the events out of the queue although the method is const, so a second call
    // reports only what happened since the first. No pending event makes read return -1, which
    // counts as untouched.
    bool Touched() const {
        char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

// A theme pack is outside input: a reference that is an absolute path, that climbs out of the theme's
// folder or that a link leads out of it is refused as the layout is read, the log naming the theme
// and the reference, and the file it aims at (one the process could read) is never opened.
TEST_F(LayoutFileTest, ReferencesOutOfTheThemesFolderAreRefusedUnread) {
    const std::string outside = TestSupport::MakeScratchFolder("outside") + "/secret.xml";
    // The file is a well-formed style set, so a refusal can't be put down to its content.
    TestSupport::WriteFileBytes(outside, "<?xml version=\"1.0\"?><StyleSet name=\"secret\"/>");
    // Created after the file is written, since the writing opens the file and would itself count
    // as a touch.
    OpenWatch watch(outside);
    ASSERT_TRUE(watch.Watching());
    // The path is worked out from the first theme's NTSC folder. The numbered themes all lie at
    // the same depth, so the same climb fits each case.
    const std::string climb = std::filesystem::relative(outside, m_root + "/1/NTSC").string();
    ASSERT_EQ(climb.compare(0, 3, "../"), 0);
    struct Case {
        const char* what;
        std::string reference;
        bool asStyle; // else the menu's music
    } cases[] = {{"climbing out", climb, true},
                 {"an absolute path", outside, true},
                 {"a link out", "music.wav", false},
                 {"climbing out to the music", climb, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder the coming Read will use. The link must already be there when the layout is
        // read, so the folder is created ahead of the theme.
        const std::string next = m_root + "/" + std::to_string(m_count + 1);
        std::filesystem::create_directories(next + "/NTSC");
        std::filesystem::create_symlink(outside, next + "/NTSC/music.wav");
        const std::string menu =
            "<Menu><BackGroundPicture source=\"\"/><Bgm source=\"" +
            (c.asStyle ? std::string("tune.wav") : c.reference) + "\"/>" + TextXml() +
            "<ButtonListTable max_button_num=\"1\"><ButtonGroup button_group_type=\"main\">" + ButtonXml(1) +
            "</ButtonGroup></ButtonListTable></Menu>";
        std::string group = GroupXml("Top", menu);
        if (c.asStyle) {
            // GroupXml writes "style.xml" as the style source. Its 9 characters are replaced by
            // the reference under test.
            group.replace(group.find("style.xml"), 9, c.reference);
        }
        EXPECT_FALSE(Read(group));
        EXPECT_NE(LogText().find("Theme \"Layout theme\": the file reference \"" + c.reference + "\""),
                  std::string::npos)
            << LogText();
    }
    // Checked once after all the cases, so an open in any of them fails the test. Making the link
    // doesn't open the file it points to.
    EXPECT_FALSE(watch.Touched()) << "a file outside the theme was opened";
}

// The files a layout names are checked as the theme is loaded: a missing picture or a style file
// that is no style set refuses the theme before anything is converted from it.
TEST_F(LayoutFileTest, TheLayoutsFilesAreCheckedWhenTheThemeIsLoaded) {
    // Names back.png, tune.wav and, through ButtonXml, mask.png and frame.png. The button's
    // picture arguments are empty, so no button.png has to be written below.
    const std::string menu =
        "<Menu><BackGroundPicture source=\"back.png\"/><Bgm source=\"tune.wav\"/>" + TextXml() +
        "<ButtonListTable max_button_num=\"1\"><ButtonGroup button_group_type=\"main\">" +
        ButtonXml(1, "100", "", "") + "</ButtonGroup></ButtonListTable></Menu>";
    // The style text is written as style.xml. One bad case is cut off in the middle of an element,
    // the other is well-formed XML with the wrong root, so both parsing and the root element are
    // covered.
    struct Case {
        const char* what;
        std::string style;
        bool picture;
        bool accepted;
    } cases[] = {{"whole", "<?xml version=\"1.0\"?><StyleSet name=\"s\"/>", true, true},
                 {"a broken style file", "<StyleSet name=\"s\"><Style", true, false},
                 {"a style file of another kind", "<?xml version=\"1.0\"?><Dvd/>", true, false},
                 {"a missing picture", "<?xml version=\"1.0\"?><StyleSet name=\"s\"/>", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes first because it makes the folder that Ntsc names for the files below. The folder
        // is new in each round, so the missing picture really is missing and not left over from an
        // earlier case.
        ASSERT_TRUE(Read(GroupXml("Top", menu)));
        TestSupport::WriteFileBytes(Ntsc("style.xml"), c.style);
        for (const char* file : {"tune.wav", "mask.png", "frame.png"}) {
            TestSupport::WriteFileBytes(Ntsc(file), "data");
        }
        if (c.picture) {
            TestSupport::WriteFileBytes(Ntsc("back.png"), "png");
        }
        // Needs the information filled by the Read above, together with the theme it was read
        // from, since the paths to check are held there.
        EXPECT_EQ(ThemeXml::CheckThemeFiles(*m_made.theme, m_information), c.accepted);
    }
}

} // namespace
