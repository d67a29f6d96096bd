// The style-file reader: the format's rules, and what a project makes of a folder of style files.
#include "EngineTestSupport.h"
#include "StyleFile.h"

#include "CoreKit/Exceptions.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace EngineTest;
using Velmora::AsEngine::ReadStyleSetFile;

namespace {

// Style files are made from the text of StyleSetXml, written to scratch folders and read back,
// first by ReadStyleSetFile directly and then through the AS_ calls of a project. Replace makes
// the broken variants: it changes the first match only and fails the test when the text is not
// found, so an edit that no longer applies to the template is reported. The project tests check
// counts after both good and refused calls, which shows that a failure leaves nothing behind.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::u16string WriteStyle(const std::string& xml) {
    const std::string path = TestSupport::MakeScratchFolder("style") + "/set.xml";
    TestSupport::WriteFileBytes(path, xml);
    return U16(path);
}

} // namespace

TEST(StyleFile, ReadsTheFormat) {
    const auto set = ReadStyleSetFile(WriteStyle(StyleSetXml("Chronicle", 3)));
    EXPECT_EQ(set.name, u"Chronicle");
    ASSERT_EQ(set.styles.size(), 1u);
    const auto& style = set.styles[0];
    EXPECT_EQ(style.name, u"GT_Test");
    EXPECT_EQ(style.capacity, 3u);
    ASSERT_EQ(style.buttons.size(), 3u);
    // Button indexes in the file start at 1, so the button at array position 1 has index 2.
    EXPECT_EQ(style.buttons[1].index, 2u);
    // {top, left, bottom, right}
    EXPECT_EQ(style.buttons[1].rect.top, 368);
    EXPECT_EQ(style.buttons[1].rect.left, 120);
    EXPECT_EQ(style.buttons[1].rect.bottom, 408);
    EXPECT_EQ(style.buttons[1].rect.right, 210);
    // Neighbours are given by button index, not by array position: the middle one of three buttons
    // names 1 and 3.
    EXPECT_EQ(style.buttons[1].leftOf, 1u);
    EXPECT_EQ(style.buttons[1].rightOf, 3u);
    ASSERT_EQ(style.navigation.size(), 1u);
    EXPECT_EQ(style.navigation[0].kind, u"next");
    // Colours are read as 0xRRGGBB. The select colour is written "#ff0000" in the file, so
    // lower-case digits count too.
    EXPECT_EQ(style.highlightRgb, 0xFFCC00u);
    EXPECT_EQ(style.selectRgb, 0xFF0000u);
}

TEST(StyleFile, RefusesWhatBreaksTheRules) {
    const std::string good = StyleSetXml("Chronicle", 2);
    // Each pair is one edit to a file that is otherwise good, and the edits do not add up, because
    // every round starts again from `good`. The coordinates 721 and 577 lie just past the 720 x
    // 576 picture of a PAL DVD, "#FFCC0" is one digit short, and "#GGCC00" has digits that are not
    // hexadecimal.
    const std::pair<std::string, std::string> breaks[] = {
        {"<StyleSet name=\"Chronicle\">", "<StyleSet>"},
        {"<StyleSet name=\"Chronicle\">", "<Other><StyleSet name=\"Chronicle\">"},
        {"capacity=\"2\"", "capacity=\"0\""},
        {"capacity=\"2\"", "capacity=\"3\""}, // a button missing
        {"capacity=\"2\"", "capacity=\"37\""},
        {"index=\"2\"", "index=\"1\""}, // an index twice
        {"index=\"2\"", "index=\"9\""},
        {"left=\"120\"", "left=\"-5\""},
        {"right=\"210\"", "right=\"721\""},
        {"right=\"210\"", "right=\"100\""}, // right before left
        {"bottom=\"408\"", "bottom=\"577\""},
        {"right_of=\"2\"", "right_of=\"3\""}, // a neighbour past the capacity
        {"up=\"0\"", "up=\"x\""},
        {"kind=\"next\"", "kind=\"last\""},
        {"#FFCC00", "#FFCC0"},
        {"#FFCC00", "#GGCC00"},
        {"<Select colour=\"#ff0000\"/>", ""},
        {"</StyleSet>", ""}, // not well-formed
    };
    for (const auto& [from, to] : breaks) {
        const std::string xml = Replace(good, from, to);
        // An EXPECT lets the remaining edits run after a failure, and the message names the edit
        // that was accepted.
        EXPECT_THROW(ReadStyleSetFile(WriteStyle(xml)), Velmora::FileErrorException) << from << " -> " << to;
    }
    // A file that cannot be opened raises the same exception type as one with bad content.
    EXPECT_THROW(ReadStyleSetFile(u"/nonexistent/set.xml"), Velmora::FileErrorException);
}

TEST_F(EngineFixture, AStyleFolderIsOneSetWholeOrNothing) {
    const std::string folder = TestSupport::MakeScratchFolder("styles");
    TestSupport::WriteFileBytes(folder + "/a.xml", StyleSetXml("Chronicle", 2));
    TestSupport::WriteFileBytes(folder + "/b.xml", StyleSetXml("Harbour", 4));
    // A file that is not a style file does not make the folder fail, and it adds no style to the
    // count of 2 below.
    TestSupport::WriteFileBytes(folder + "/cache", "not a style");
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder + "/")), AS_OK); // the same folder adds nothing
    uint32_t count = 0;
    ASSERT_EQ(AS_Project_GetStylesetCount(&project, &count), AS_OK);
    // The two files carry different set names, yet the folder makes one set, with one style from
    // each file.
    EXPECT_EQ(count, 1u);
    AS_Styleset set{};
    ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    ASSERT_EQ(AS_Styleset_GetStyleCount(&set, &count), AS_OK);
    EXPECT_EQ(count, 2u);

    const std::string broken = TestSupport::MakeScratchFolder("broken");
    TestSupport::WriteFileBytes(broken + "/a.xml", StyleSetXml("Third", 2));
    // This file is never closed, so it is not well-formed. The good a.xml beside it must not be
    // kept either: the set count is still 1 at the end.
    TestSupport::WriteFileBytes(broken + "/b.xml", "<StyleSet name=\"x\">");
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(broken)), AS_ERR_STYLE_FILE);
    // Here the parent folder is missing too. A missing folder inside an existing one is accepted,
    // as the next test shows.
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(broken + "/none/deeper")), AS_ERR_FOLDER_NOT_FOUND);
    // A path to a file is refused as a folder, even when the file is a good style.
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(folder + "/a.xml")), AS_ERR_FOLDER_NOT_FOUND);
    ASSERT_EQ(AS_Project_GetStylesetCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 1u);
}

TEST_F(EngineFixture, InstalledStylesFollowAndComeBackUnderTheSameIndexes) {
    const std::string cache = TestSupport::MakeScratchFolder("cache") + "/theme";
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(cache)), AS_OK); // a style folder not made yet
    AS_Styleset set{};
    ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    const std::string themes = TestSupport::MakeScratchFolder("theme");
    TestSupport::WriteFileBytes(themes + "/menu.xml", StyleSetXml("Chronicle", 2));
    TestSupport::WriteFileBytes(themes + "/chapters.xml", StyleSetXml("Chronicle chapters", 4));
    TestSupport::WriteFileBytes(themes + "/bad.xml", "<StyleSet/>");
    // `before` starts at 9 so that the 0 expected below must have been written by the call.
    uint32_t before = 9, after = 0;
    ASSERT_EQ(AS_Styleset_GetStyleCount(&set, &before), AS_OK);
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(AS_Styleset_Install(&set, &In(themes + "/bad.xml")), AS_ERR_STYLE_FILE);
    EXPECT_EQ(AS_Styleset_Install(&set, &In(themes + "/none.xml")), AS_ERR_FILE_NOT_FOUND);
    // "menu" is installed before "chapters", the reverse of their alphabetical order, so an order
    // taken from the source file names would show up in the check of style-000002.xml.
    ASSERT_EQ(AS_Styleset_Install(&set, &In(themes + "/menu.xml")), AS_OK);
    ASSERT_EQ(AS_Styleset_Install(&set, &In(themes + "/chapters.xml")), AS_OK);
    ASSERT_EQ(AS_Styleset_GetStyleCount(&set, &after), AS_OK);
    // The two refused installs above add no style.
    EXPECT_EQ(after, 2u);

    // Another project finds the installed styles in the folder, in install order.
    AS_Project next{};
    ASSERT_EQ(AS_CreateProject(&In(workFolder), 1, 1, &next), AS_OK);
    ASSERT_EQ(AS_Project_LoadStylesets(&next, &In(cache)), AS_OK);
    AS_Styleset again{};
    ASSERT_EQ(AS_Project_GetStyleset(&next, 0, &again), AS_OK);
    // Both projects must be able to build a menu from the style at each index. The first project
    // is still open, so its handles are used next to those of the second.
    for (uint32_t i = 0; i < 2; ++i) {
        AS_Style first{}, second{};
        ASSERT_EQ(AS_Styleset_GetStyle(&set, i, &first), AS_OK);
        ASSERT_EQ(AS_Styleset_GetStyle(&again, i, &second), AS_OK);
        AS_Stylemenu a{}, b{};
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &first, &a), AS_OK);
        ASSERT_EQ(AS_Project_CreateStylemenu(&next, &second, &b), AS_OK);
    }
    uint32_t count = 0;
    ASSERT_EQ(AS_Styleset_GetStyleCount(&again, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    // The installed files are numbered from 1, and the refused installs used up no number.
    EXPECT_TRUE(std::filesystem::exists(cache + "/style-000001.xml"));
    EXPECT_TRUE(std::filesystem::exists(cache + "/style-000002.xml"));
    // The copy is byte for byte, and its content shows that the second number went to the second
    // install.
    EXPECT_EQ(TestSupport::ReadFileBytes(cache + "/style-000002.xml"), StyleSetXml("Chronicle chapters", 4));
    // This project is local to the test, so it is closed here.
    AS_Project_Close(&next, 0);
}
