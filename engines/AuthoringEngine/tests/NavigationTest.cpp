// What a build checks before it writes: every menu page reached from first play, every button with a
// target, every title reached. A project that fails is AS_ERR_NAVIGATION with a message naming the
// page, button or title, and nothing is written (the model back end).
#include "EngineTestSupport.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace EngineTest;

namespace {

// A style of two buttons in a row and navigation places of `kinds` below them.
std::string StyleXml(const std::string& name, const std::vector<std::string>& kinds) {
    // Only a Style element is made here; the caller supplies the XML header and the StyleSet
    // around it, so several styles can share one file.
    std::string xml = "  <Style name=\"" + name + "\" columns=\"2\" capacity=\"2\">\n";
    xml += "    <Button index=\"1\" left=\"20\" top=\"100\" right=\"110\" bottom=\"140\" up=\"0\" down=\"0\" "
           "left_of=\"0\" right_of=\"2\"/>\n";
    xml +=
        "    <Button index=\"2\" left=\"120\" top=\"100\" right=\"210\" bottom=\"140\" up=\"0\" down=\"0\" "
        "left_of=\"1\" right_of=\"0\"/>\n";
    // Places are 40 wide at a pitch of 60: three kinds lie at 400 to 440, 460 to 500 and 520 to
    // 560. An empty list gives a style without navigation places.
    int left = 400;
    for (const std::string& kind : kinds) {
        xml += "    <Navigation kind=\"" + kind + "\" left=\"" + std::to_string(left) +
               "\" top=\"400\" right=\"" + std::to_string(left + 40) + "\" bottom=\"430\"/>\n";
        left += 60;
    }
    return xml + "    <Highlight colour=\"#FFCC00\"/>\n    <Select colour=\"#FF0000\"/>\n  </Style>\n";
}

// Gives each test a project that already passes the build checks: first play opens the top menu,
// its button 1 plays the movie, and the movie returns to the menu. Tests add menus, links or
// titles to it and then call Builds or Refusal. The expected messages rely on this setup: top is
// style menu 1, the next menu made is 2, the movie is title 1, and the next link on top becomes
// button 2.
class Navigation : public EngineFixture {
protected:
    void SetUp() override {
        // Must run first, since the style sets, menus and movie below all need the started engine
        // and the open project.
        EngineFixture::SetUp();
        const std::string folder = TestSupport::MakeScratchFolder("styles");
        TestSupport::WriteFileBytes(
            folder + "/remote.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StyleSet name=\"Remote\">\n" +
                StyleXml("GT_Arrows", {"top", "previous", "next"}) + StyleXml("GT_Plain", {}) +
                "</StyleSet>\n");
        ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
        AS_Styleset set{};
        ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
        // Styles are fetched by their order in the XML: GT_Arrows is 0 and GT_Plain is 1. Swapping
        // them in the file would swap the two members.
        ASSERT_EQ(AS_Styleset_GetStyle(&set, 0, &arrows), AS_OK);
        ASSERT_EQ(AS_Styleset_GetStyle(&set, 1, &plain), AS_OK);
        // The parent folder exists, but DvdImage inside it does not, so its presence after a build
        // shows that something was written.
        parent = TestSupport::MakeScratchFolder("out");
        output = parent + "/DvdImage";
        // The disc opens on the top menu, whose first button plays the movie; the movie returns.
        top = Menu(u"Summer", arrows);
        ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        Link(top, movie);
        // Without this the disc would have no way back to the menu once the movie ends.
        ASSERT_EQ(AS_Program_SetPostLink(&movie, &top), AS_OK);
        ASSERT_EQ(AS_Project_SetFirstPlay(&project, &top), AS_OK);
    }

    // Menus are numbered in the order of these calls, and both that number and the title appear in
    // the refusal messages.
    AS_Stylemenu Menu(const std::u16string& title, const AS_Style& style) {
        AS_Stylemenu menu{};
        EXPECT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
        EXPECT_EQ(AS_Stylemenu_SetTitle(&menu, &In(title)), AS_OK);
        return menu;
    }

    // Adds a button for the target and then sets its navigation kind, also when that is
    // AS_NAVIGATION_NONE. Both styles hold two buttons to a page, so a third plain link on a menu
    // opens a second page.
    uint32_t Link(const AS_Stylemenu& menu, const AS_Program& target,
                  int32_t navigation = AS_NAVIGATION_NONE) {
        uint32_t button = 0;
        EXPECT_EQ(AS_Stylemenu_LinkProgram(&menu, &target, &button), AS_OK);
        EXPECT_EQ(AS_Stylemenu_SetButtonNavigation(&menu, button, navigation), AS_OK);
        return button;
    }

    // Builds; on a refusal answers the project's error message, and checks that nothing was written.
    std::string Refusal() {
        // Any other result, success included, answers a fixed text that matches none of the
        // expected messages, so the caller's check fails and prints it.
        if (AS_Project_BuildToFolder(&project, &In(parent), &In(u"DvdImage")) != AS_ERR_NAVIGATION) {
            return "(not refused as AS_ERR_NAVIGATION)";
        }
        EXPECT_FALSE(std::filesystem::exists(output));
        // The message is kept by the project, so it is read after the failed build and before
        // another call could change it.
        Out message;
        EXPECT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
        return U8(message.Text());
    }

    // Can be called after a Refusal in the same test, as a refused build leaves no output folder
    // in the way.
    bool Builds() { return AS_Project_BuildToFolder(&project, &In(parent), &In(u"DvdImage")) == AS_OK; }

    AS_Style arrows{}, plain{};
    AS_Stylemenu top{};
    AS_Movie movie{};
    std::string parent, output;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Two levels of menus: top leads to chapters, and chapters leads on to the movie and back to top
// through a top button.
TEST_F(Navigation, AMenuThatLinksEverywhereAndIsReachedBuilds) {
    const AS_Stylemenu chapters = Menu(u"Chapters", arrows);
    Link(top, chapters);
    Link(chapters, movie);
    Link(chapters, top, AS_NAVIGATION_TOP);
    EXPECT_TRUE(Builds());
}

// Links out of a page do not make it reached: Extras plays the movie, but no button or post link
// leads to Extras.
TEST_F(Navigation, AMenuNothingLeadsToIsRefusedByItsPage) {
    const AS_Stylemenu extras = Menu(u"Extras", arrows);
    Link(extras, movie);
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message,
                         "menu page \"Extras\" (style menu 2, style GT_Arrows, page 1 of 1) cannot be "
                         "reached from first play"))
        << message;
}

// A button with a navigation kind counts as a way to its target just as a plain one does; the next
// button on top is the only link to More.
TEST_F(Navigation, ANextButtonReachesTheMenuItLeadsTo) {
    const AS_Stylemenu more = Menu(u"More", arrows);
    Link(top, more, AS_NAVIGATION_NEXT);
    Link(more, movie);
    Link(more, top, AS_NAVIGATION_PREVIOUS);
    EXPECT_TRUE(Builds());
}

TEST_F(Navigation, TheSecondPageOfAStyleWithoutANextPlaceCannotBeReached) {
    const AS_Stylemenu chapters = Menu(u"Chapters", plain);
    Link(top, chapters);
    // Three links at two buttons to a page make pages of 2 and 1. The link from top reaches page
    // 1, and GT_Plain has no next place that could lead on to page 2.
    for (int i = 0; i < 3; ++i) {
        Link(chapters, movie);
    }
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message,
                         "menu page \"Chapters\" (style menu 2, style GT_Plain, page 2 of 2) cannot be "
                         "reached from first play"))
        << message;
}

// The same three links as in the test before, with only the style changed. No link with
// AS_NAVIGATION_NEXT is made here: the next place in GT_Arrows is enough to join page 1 to page 2.
TEST_F(Navigation, TheSecondPageOfAStyleWithArrowsIsReachedByItsNextButton) {
    const AS_Stylemenu chapters = Menu(u"Chapters", arrows);
    Link(top, chapters);
    for (int i = 0; i < 3; ++i) {
        Link(chapters, movie);
    }
    EXPECT_TRUE(Builds());
}

TEST_F(Navigation, AButtonToASlideShowWithoutSlidesLeadsNowhere) {
    AS_Slideshow show{};
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    // The movie took button 1 in SetUp, so this is button 2. It has a target, but a show without
    // slides has nothing to play.
    Link(top, show);
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message,
                         "button 2 of menu page \"Summer\" (style menu 1, style GT_Arrows, page 1 of 1) "
                         "leads nowhere"))
        << message;
}

TEST_F(Navigation, AButtonBackToItsOwnPageIsRefused) {
    // The top menu is reached and the button has a target; what is refused is that the target is
    // the page the button stands on.
    Link(top, top);
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message,
                         "button 2 of menu page \"Summer\" (style menu 1, style GT_Arrows, page 1 of 1) "
                         "leads back to its own page"))
        << message;
}

TEST_F(Navigation, ANavigationButtonItsStyleHasNoPlaceForIsRefused) {
    const AS_Stylemenu chapters = Menu(u"Chapters", plain);
    Link(top, chapters);
    Link(chapters, movie);
    // Reachability is in order here, since top links to chapters. The refusal comes from the kind
    // alone, as GT_Plain was written without any navigation places.
    Link(chapters, top, AS_NAVIGATION_PREVIOUS);
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message,
                         "the previous button of menu page \"Chapters\" (style menu 2, style GT_Plain, "
                         "page 1 of 1) has no place in its style"))
        << message;
}

TEST_F(Navigation, ATitleNothingLeadsToIsRefusedByItsNumber) {
    AS_Movie second{};
    // Created after the movie of SetUp, so it is title 2; nothing links to it yet.
    ASSERT_EQ(AS_Project_CreateMovie(&project, &second), AS_OK);
    const std::string message = Refusal();
    EXPECT_TRUE(Contains(message, "title 2 cannot be reached from first play")) << message;
    // Played after the first, it is reached.
    ASSERT_EQ(AS_Program_SetPostLink(&movie, &second), AS_OK);
    // The movie's post link now goes to the second title instead of top, so this one takes over
    // the return to the menu. The same project then builds, which shows that the earlier refusal
    // does not stick.
    ASSERT_EQ(AS_Program_SetPostLink(&second, &top), AS_OK);
    EXPECT_TRUE(Builds());
}
