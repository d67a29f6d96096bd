// The theme category index file: the line of a DVD type, comments, GUID lists, and type 3 read as 0.
#include "ThemeIndexFile.h"

#include "CoreKit/LString.h"

#include "os/Path.h"

#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Velmora;

// Text comparisons against these are exact, so the braces and the upper-case A digits must match
// the form GetGuidString returns.
constexpr const char* kTheme = "{11111111-2222-3333-4444-555555555555}";
constexpr const char* kFirst = "{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr const char* kSecond = "{AAAAAAAA-0000-0000-0000-000000000002}";

// Gives a narrow std::string, so EXPECT_EQ compares contents with the constants; the path
// conversion serves here only as a string conversion.
std::string Text(const LGuid& guid) {
    return Os::ToNativePath(guid.GetGuidString().GetString());
}

TEST(ThemeIndexFile, TheLineOfTheTypeGivesItsThemeAndCategories) {
    const std::string path = TestSupport::MakeScratchFolder("themes") + "/index.txt";
    // Line endings are mixed on purpose of coverage: the type 1 line ends in \r\n, so its last
    // GUID matches kFirst only if the \r does not spoil the parse.
    TestSupport::WriteFileBytes(path, std::string("# type:theme:categories\r\n") + "1:" + kTheme + ":" + kFirst +
                                          "\r\n0:" + kTheme + ":" + kSecond + "," + kFirst + "\n4:" + kTheme +
                                          ":not a guid\n8:" + kTheme + ":" + kFirst + ",," + kSecond + "\n");
    const LString file(Os::FromNativePath(path));

    // The file has no line starting with 3, so the entry is found only because ConfiguredDvdType
    // turns 3 into 0 first.
    auto zero = ReadThemeIndexEntry(file, ConfiguredDvdType(3));
    ASSERT_TRUE(zero) << "type 3 reads the type-0 line";
    EXPECT_EQ(Text(zero->defaultTheme), kTheme);
    ASSERT_EQ(zero->categories.size(), 2u);
    // The file lists kSecond before kFirst, so this pins file order rather than sorted order.
    EXPECT_EQ(Text(zero->categories[0]), kSecond);
    EXPECT_EQ(Text(zero->categories[1]), kFirst);

    auto one = ReadThemeIndexEntry(file, 1);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->categories.size(), 1u);
    EXPECT_EQ(Text(one->categories[0]), kFirst);

    auto eight = ReadThemeIndexEntry(file, 8);
    ASSERT_TRUE(eight);
    // "kFirst,,kSecond" splits into three pieces, and the empty middle one becomes a null GUID
    // instead of being dropped or failing the line.
    ASSERT_EQ(eight->categories.size(), 3u) << "an empty piece between commas counts";
    EXPECT_TRUE(eight->categories[1].IsNullGuid());

    // The theme on this line is valid; one bad category rejects the whole entry. The type 8 line
    // after it is still readable.
    EXPECT_FALSE(ReadThemeIndexEntry(file, 4)) << "a GUID that does not parse";
    EXPECT_FALSE(ReadThemeIndexEntry(file, 2)) << "no line of that type";
    EXPECT_FALSE(ReadThemeIndexEntry(LString(Os::FromNativePath(path + ".missing")), 1));
    EXPECT_EQ(ConfiguredDvdType(1), 1);
    EXPECT_EQ(ConfiguredDvdType(8), 8);
    EXPECT_EQ(ConfiguredDvdType(5), 0) << "a type the workflow does not know";
}

TEST(ThemeIndexFile, CommentsAndShortLinesAreNoEntries) {
    EXPECT_FALSE(ParseThemeIndexLine(LString(u"#1:x:y"), 1));
    EXPECT_FALSE(ParseThemeIndexLine(LString(u"1"), 1));
    EXPECT_FALSE(ParseThemeIndexLine(LString(u"11:"), 1)) << "the whole type must match";
    // The colon alone makes this an entry, unlike the bare "1" above. With no category field the
    // list is empty, not one null GUID.
    auto bare = ParseThemeIndexLine(LString(u"1:"), 1);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->defaultTheme.IsNullGuid());
    EXPECT_TRUE(bare->categories.empty());
}

// An empty line ends the reading, so an entry after it is not found.
TEST(ThemeIndexFile, AnEmptyLineEndsTheFile) {
    const std::string path = TestSupport::MakeScratchFolder("themes-gap") + "/index.txt";
    TestSupport::WriteFileBytes(path, std::string("\n1:") + kTheme + ":" + kFirst + "\n");
    EXPECT_FALSE(ReadThemeIndexEntry(LString(Os::FromNativePath(path)), 1));
}

} // namespace
