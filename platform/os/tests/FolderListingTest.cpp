// Folder listings: fixed order whatever the directory's, case-insensitive patterns, link kinds.
#include "os/FolderListing.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora::Os;

// Checks name patterns by a table, and folder listings on real scratch folders with files, folders
// and links. Names strips a listing down to its names, so that the order can be compared with an
// expected list in one step. The listing tests cover the sort order, the kind given to each entry,
// the state of the result after an error, and names that are not valid UTF-8.
std::vector<std::u16string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::u16string> names;
    for (const FolderEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

TEST(NamePattern, MatchesStarAndQuestionMarkWithoutRegardToCase) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool matches;
    };
    // A pattern has to cover the whole name, hence \"movie.mpga\" fails \"*.mpg\". In \"abcbc\"
    // with \"a*bc\" the first \"bc\" leaves two characters over, so the star must be extended to
    // take it and let the second \"bc\" match.
    const Case cases[] = {
        {u"movie.mpg", u"*.MPG", true},
        {u"MOVIE.MPG", u"*.mpg", true},
        {u"movie.mpga", u"*.mpg", false},
        {u"a.b.c", u"*.c", true},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abc", u"*", true},
        {u"", u"*", true},
        {u"", u"?", false},
        {u"abcbc", u"a*bc", true},
        {u"abcbd", u"a*bc", false},
        {u"Still_0a1b2c", u"still_??????", true},
        {u"x", u"**x*", true},
        {u"X-Y", u"x?y", true},
    };
    for (const Case& c : cases) {
        // The index printed is the distance of c from the start of the table, which works only
        // because the loop takes c by reference.
        EXPECT_EQ(MatchNamePattern(c.name, c.pattern), c.matches) << "case " << (&c - cases);
    }
}

// Made in two different orders, the listing must come out the same.
TEST(FolderListing, IsSortedCaseInsensitivelyThenOrdinallyWhateverTheCreationOrder) {
    const std::vector<std::string> names = {"b.mpg", "B.MPG", "a.txt", "C.mpg", "a.TXT", "_z", "sub"};
    std::vector<std::u16string> results[2];
    for (int round = 0; round < 2; ++round) {
        std::string folder = TestSupport::MakeScratchFolder("listing" + std::to_string(round));
        std::vector<std::string> order = names;
        if (round == 1) {
            std::reverse(order.begin(), order.end());
        }
        for (const std::string& name : order) {
            if (name == "sub") {
                mkdir((folder + "/" + name).c_str(), 0700);
            } else {
                TestSupport::WriteFileBytes(folder + "/" + name, "");
            }
        }
        std::vector<FolderEntry> entries;
        ASSERT_EQ(ListFolder(FromNativePath(folder), u"*", entries), 0);
        results[round] = Names(entries);
    }
    // \"_\" is 0x5F and \"a\" is 0x61, so \"_z\" comes first when case is folded to lower; folded
    // to upper, \"A\" (0x41) would come before it. Names equal but for case fall back to their
    // code units: \"T\" (0x54) puts a.TXT before a.txt. The folder \"sub\" is sorted among the
    // files.
    const std::vector<std::u16string> expected = {u"_z",    u"a.TXT", u"a.txt", u"B.MPG",
                                                  u"b.mpg", u"C.mpg", u"sub"};
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
}

TEST(FolderListing, FiltersByPatternAndTellsFoldersAndLinksToFoldersApart) {
    std::string folder = TestSupport::MakeScratchFolder("kinds");
    TestSupport::WriteFileBytes(folder + "/x.MPG", "");
    TestSupport::WriteFileBytes(folder + "/y.avi", "");
    // The folder's name ends in .mpg so that the pattern catches it as well as the files.
    mkdir((folder + "/dir.mpg").c_str(), 0700);
    symlink((folder + "/dir.mpg").c_str(), (folder + "/link.mpg").c_str());
    symlink((folder + "/x.MPG").c_str(), (folder + "/file-link.mpg").c_str());

    std::vector<FolderEntry> entries;
    ASSERT_EQ(ListFolder(FromNativePath(folder), u"*.mpg", entries), 0);
    // Only y.avi is filtered out. The count is asserted because the lines below index the vector.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"dir.mpg");
    EXPECT_EQ(entries[0].kind, FolderEntry::Kind::Folder);
    EXPECT_EQ(entries[1].name, u"file-link.mpg");
    // A link to a file is reported as a plain file; only links to folders have a kind of their
    // own.
    EXPECT_EQ(entries[1].kind, FolderEntry::Kind::File);
    EXPECT_EQ(entries[2].name, u"link.mpg");
    EXPECT_EQ(entries[2].kind, FolderEntry::Kind::LinkToFolder);
    EXPECT_EQ(entries[3].name, u"x.MPG");
}

TEST(FolderListing, AFolderThatCannotBeSearchedGivesAnErrorAndNoEntries) {
    std::string folder = TestSupport::MakeScratchFolder("missing");
    // The stale entry shows that a failed listing empties the vector instead of leaving old
    // results for the caller.
    std::vector<FolderEntry> entries{FolderEntry{u"stale", FolderEntry::Kind::File}};
    EXPECT_EQ(ListFolder(FromNativePath(folder + "/none"), u"*", entries), ENOENT);
    EXPECT_TRUE(entries.empty());
    TestSupport::WriteFileBytes(folder + "/file", "");
    EXPECT_EQ(ListFolder(FromNativePath(folder + "/file"), u"*", entries), ENOTDIR);
}

TEST(FolderListing, NamesThatAreNotUtf8SurviveTheListing) {
    std::string folder = TestSupport::MakeScratchFolder("bytes");
    // 0xE9 opens a three-byte UTF-8 sequence, but a dot follows it, so the name is not valid
    // UTF-8. The conversion to UTF-16 and back must still return the same bytes.
    std::string name = "latin1-\xE9.mpg";
    TestSupport::WriteFileBytes(folder + "/" + name, "");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(ListFolder(FromNativePath(folder), u"*.MPG", entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(ToNativePath(entries[0].name), name);
}

} // namespace
