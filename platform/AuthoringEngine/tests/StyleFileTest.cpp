// The style-file reader: the format's rules, and what a project makes of a folder of style files.
#include "EngineTestSupport.h"
#include "StyleFile.h"

#include "CoreKit/Exceptions.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace EngineTest;
using Velmora::AsEngine::ReadStyleSetFile;

namespace {

// Only the first occurrence is replaced. A pattern that is not in the text fails the test with
// that pattern printed and returns the text unchanged, so a row that no longer fits the sample is
// reported as such.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Returns the path as UTF-16 because that is what the reader takes.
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
    // Button indexes count from 1 and the vector from 0, so buttons[1] is the button with index 2.
    EXPECT_EQ(style.buttons[1].index, 2u);
    // {top, left, bottom, right}
    EXPECT_EQ(style.buttons[1].rect.top, 368);
    EXPECT_EQ(style.buttons[1].rect.left, 120);
    EXPECT_EQ(style.buttons[1].rect.bottom, 408);
    EXPECT_EQ(style.buttons[1].rect.right, 210);
    // Neighbours are button indexes too: the middle one of three buttons has 1 and 3 beside it.
    EXPECT_EQ(style.buttons[1].leftOf, 1u);
    EXPECT_EQ(style.buttons[1].rightOf, 3u);
    ASSERT_EQ(style.navigation.size(), 1u);
    EXPECT_EQ(style.navigation[0].kind, u"next");
    // A colour is read as 0xRRGGBB. The sample writes "#FFCC00" and "#ff0000", so this covers hex
    // digits in both cases.
    EXPECT_EQ(style.highlightRgb, 0xFFCC00u);
    EXPECT_EQ(style.selectRgb, 0xFF0000u);
}

TEST(StyleFile, RefusesWhatBreaksTheRules) {
    // Each row below makes one change to this valid two-button set, so a refusal can only come
    // from that change. The capacity of 2 matters to the rows: a capacity of 3 lacks a button, and
    // a neighbour of 3 points past the end.
    const std::string good = StyleSetXml("Chronicle", 2);
    const std::pair<std::string, std::string> breaks[] = {
        {"<StyleSet name=\"Chronicle\">", "<StyleSet>"},
        {"<StyleSet name=\"Chronicle\">", "<Other><StyleSet name=\"Chronicle\">"},
        {"capacity=\"2\"", "capacity=\"0\""},
        {"capacity=\"2\"", "capacity=\"3\""},        // a button missing
        {"capacity=\"2\"", "capacity=\"37\""},
        {"index=\"2\"", "index=\"1\""},              // an index twice
        {"index=\"2\"", "index=\"9\""},
        {"left=\"120\"", "left=\"-5\""},
        {"right=\"210\"", "right=\"721\""},
        {"right=\"210\"", "right=\"100\""},          // right before left
        {"bottom=\"408\"", "bottom=\"577\""},
        {"right_of=\"2\"", "right_of=\"3\""},        // a neighbour past the capacity
        {"up=\"0\"", "up=\"x\""},
        {"kind=\"next\"", "kind=\"last\""},
        {"#FFCC00", "#FFCC0"},
        {"#FFCC00", "#GGCC00"},
        {"<Select colour=\"#ff0000\"/>", ""},
        {"</StyleSet>", ""},                         // not well-formed
    };
    for (const auto& [from, to] : breaks) {
        const std::string xml = Replace(good, from, to);
        EXPECT_THROW(ReadStyleSetFile(WriteStyle(xml)), Velmora::FileErrorException) << from << " -> " << to;
    }
    // A file that cannot be opened raises the same exception type as a malformed one, so a caller
    // needs one handler.
    EXPECT_THROW(ReadStyleSetFile(u"/nonexistent/set.xml"), Velmora::FileErrorException);
}

// The steps share the fixture's project and build on each other: the two sets loaded first are the
// baseline that the failed loads must leave at 2.
TEST_F(EngineFixture, LoadStylesetsTakesAFolderWholeOrNothing) {
    const std::string folder = TestSupport::MakeScratchFolder("styles");
    TestSupport::WriteFileBytes(folder + "/a.xml", StyleSetXml("Chronicle", 2));
    TestSupport::WriteFileBytes(folder + "/b.xml", StyleSetXml("Harbour", 4));
    // Must be passed over. Read as a style file, it would make the whole load fail, as the broken
    // folder does below.
    TestSupport::WriteFileBytes(folder + "/notes.txt", "not a style");
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK);
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(folder)), AS_OK); // known sets are not added twice
    uint32_t count = 0;
    ASSERT_EQ(AS_Project_GetStylesetCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 2u);
    AS_Styleset set{};
    // Index 1 is the second set, which ties the order of the sets to a.xml coming before b.xml.
    ASSERT_EQ(AS_Project_GetStyleset(&project, 1, &set), AS_OK);
    Out name(0 + 64);
    ASSERT_EQ(AS_Styleset_GetName(&set, &name), AS_OK);
    EXPECT_EQ(name.Text(), u"Harbour");
    const std::string installed = TestSupport::MakeScratchFolder("installed");
    ASSERT_EQ(AS_Styleset_Install(&set, &In(installed)), AS_OK);
    // Installing keeps the source's file name and its bytes exactly, rather than writing the set
    // out anew.
    EXPECT_EQ(TestSupport::ReadFileBytes(installed + "/b.xml"), StyleSetXml("Harbour", 4));

    const std::string broken = TestSupport::MakeScratchFolder("broken");
    // This file is valid and its set name is new to the project, so a count that stays at 2 shows
    // it was dropped along with its broken neighbour, not skipped as already known.
    TestSupport::WriteFileBytes(broken + "/a.xml", StyleSetXml("Third", 2));
    TestSupport::WriteFileBytes(broken + "/b.xml", "<StyleSet name=\"x\">");
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(broken)), AS_ERR_STYLE_FILE);
    // A missing folder has an error code of its own, distinct from a folder with a bad file in it.
    EXPECT_EQ(AS_Project_LoadStylesets(&project, &In(broken + "/none")), AS_ERR_FOLDER_NOT_FOUND);
    ASSERT_EQ(AS_Project_GetStylesetCount(&project, &count), AS_OK);
    EXPECT_EQ(count, 2u);
}
