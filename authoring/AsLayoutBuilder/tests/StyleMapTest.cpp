// The style map: name matching, installation with index ranges, the cache file and its validation.
#include "AsStyleMap.h"
#include "CreatorTestSupport.h"
#include "StyleCacheFile.h"

#include "AsBridge/LAsObjects.h"
#include "CoreKit/LFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// Checks the style map against an engine project and scratch folders: name matching, the index
// ranges it records, and when its cache is reused or thrown away. The helpers share two folders,
// one for the style files and one for the cache, whose records are parsed straight from disk, as a
// later run would meet them. A test that spans runs lets its map go, calls NextRun to swap the
// project, and only then builds a new map, because a map is given the project current at that
// moment. Install calls are counted, or made to fail, through the hooks.
class StyleMapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        styles = TestSupport::MakeScratchFolder("styles");
        cache = TestSupport::MakeScratchFolder("style-cache");
    }
    // The folder callback captures the fixture and reads `cache` when it is called, so a map must
    // not outlive its test.
    std::unique_ptr<AsStyleMap> Map() {
        return std::make_unique<AsStyleMap>(*project, [this]() { return Wide(cache); });
    }
    std::string Name(LAsStyle* style) {
        std::unique_ptr<LAsStyle> owned(style);
        LString name;
        if (!owned || owned->GetName(name).IsError()) {
            return "<none>";
        }
        return Os::Utf16ToUtf8(name.Text());
    }
    // A parse failure is reported but does not stop the test, so callers assert the record count
    // before they index.
    std::vector<StyleCacheRecord> CacheRecords() {
        const std::string bytes = TestSupport::ReadFileBytes(cache + "/cache");
        std::vector<StyleCacheRecord> records;
        EXPECT_TRUE(StyleCacheFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records));
        return records;
    }
    // A fresh engine project, as the next run has.
    void NextRun() {
        project->Close(false);
        project = nullptr;
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(
            LAsBasicFunction::CreateProject(workFolder, LAsProject::TYPE_DEFAULT, LAsProject::TV_NTSC, &project).IsError());
        // Installs counted after this belong to the new run alone.
        Hooks::ClearRecordedCalls();
    }
    std::string styles;
    std::string cache;
};

// An underscore followed by digits is dropped from both sides before they are compared: 6UN_12 and
// 6UN_3 both become 6UN. "6UN_" has no digits and "6UN2" no underscore, so both stay whole and
// differ from 6UN.
TEST(StyleMapNames, MatchAfterDroppingANumberSuffix) {
    struct Case {
        const char16_t* name;
        const char16_t* prefix;
        bool matches;
    } cases[] = {
        {u"6UN_2", u"6UN", true},      {u"6UN_12", u"6UN_3", true}, {u"6UN", u"6UN", true},
        {u"6UN_Aurora", u"6UN", false}, {u"6UN_Aurora", u"6UN_Aurora", true}, {u"6UPN_1", u"6UN", false},
        {u"6UN_", u"6UN", false},       {u"6UN2", u"6UN", false},      {u"_1", u"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AsStyleMap::NameMatches(LString(c.name), LString(c.prefix)), c.matches)
            << Os::Utf16ToUtf8(c.name) << " / " << Os::Utf16ToUtf8(c.prefix);
    }
}

TEST(StyleMapCacheFile, RoundTripsAndRefusesEveryTruncation) {
    std::vector<StyleCacheRecord> records(2);
    records[0].path = LString(u"/themes/a/Style_Top.xml");
    records[0].first = 0;
    records[0].last = 3;
    records[0].updated = 46000.5;
    records[1].path = LString(u"/themes/a/Style_Chapter.xml");
    records[1].first = 4;
    records[1].last = 13;
    records[1].updated = 46001.25;
    const std::vector<uint8_t> bytes = StyleCacheFile::Serialize(records);
    // Four bytes of count, then for each record its path and 17 more: one for the NUL, 16 for the
    // range and the date.
    EXPECT_EQ(bytes.size(), 4u + records[0].path.GetLength() + 17 + records[1].path.GetLength() + 17);
    // The count is stored low byte first, so 2 begins with the byte 2.
    EXPECT_EQ(bytes[0], 2);
    std::vector<StyleCacheRecord> read;
    ASSERT_TRUE(StyleCacheFile::Parse(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].path, records[1].path);
    EXPECT_EQ(read[1].first, 4u);
    EXPECT_EQ(read[1].last, 13u);
    EXPECT_EQ(read[1].updated, 46001.25);
    // Every shorter length must fail, from 0 to one byte short. `read` still holds two records at
    // first, so the check for empty also shows that a failed parse clears its output.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(StyleCacheFile::Parse(bytes.data(), size, read)) << size;
        EXPECT_TRUE(read.empty());
    }
    // A count that promises more entries than the file holds, and a path without its NUL.
    std::vector<uint8_t> greedy = bytes;
    // This is the count's highest byte: 2 becomes 0x7F000002, over two billion entries.
    greedy[3] = 0x7F;
    EXPECT_FALSE(StyleCacheFile::Parse(greedy.data(), greedy.size(), read));
    const uint8_t unterminated[] = {1, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_FALSE(StyleCacheFile::Parse(unterminated, sizeof unterminated, read));
}

TEST_F(StyleMapTest, AMissingCacheInstallsTheFileAndRecordsItsRangeAfterTheStylesBefore) {
    const std::string top = WriteStyleFile(styles, "Style_Top.xml", "Top", {"GT_1", "1T_1", "2T_1"});
    const std::string chapter = WriteStyleFile(styles, "Style_Chapter.xml", "Chapter", {"6UN_1", "6UN_2", "6U_A"});
    auto map = Map();
    EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"2T"))), "2T_1");
    std::vector<StyleCacheRecord> records = CacheRecords();
    ASSERT_EQ(records.size(), 1u);
    // Ranges include both ends: three styles in an empty project take 0 to 2, and the next file's
    // three take 3 to 5.
    EXPECT_EQ(records[0].first, 0u);
    EXPECT_EQ(records[0].last, 2u);
    EXPECT_EQ(records[0].updated, [&] {
        double date = 0.0;
        LFile(Wide(top), 0).GetLastUpdateTime().GetDate(date);
        return date;
    }());
    // Two styles of one prefix: the first in index order.
    EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(chapter), LString(u"6UN"))), "6UN_1");
    records = CacheRecords();
    ASSERT_EQ(records.size(), 2u);
    // The file installed last comes first in the cache, so the chapter's record is now at 0.
    EXPECT_EQ(Os::Utf16ToUtf8(records[0].path.Text()), chapter);
    EXPECT_EQ(records[0].first, 3u);
    EXPECT_EQ(records[0].last, 5u);
    // Installed, but nothing matches: none, and the file is not installed again.
    Hooks::ClearRecordedCalls();
    EXPECT_EQ(map->FindOrInstallStyle(Wide(chapter), LString(u"8ONLY")), nullptr);
    EXPECT_EQ(CallCount("AS_Styleset_Install"), 0u);
    // An empty prefix gives the first style of the file's range, here index 3.
    EXPECT_EQ(Name(map->FindStyle(Wide(chapter), LString())), "6UN_1");
    EXPECT_EQ(map->FindStyle(Wide(styles + "/Other.xml"), LString()), nullptr);
}

TEST_F(StyleMapTest, TheNextRunFindsTheStylesWithoutInstalling) {
    const std::string top = WriteStyleFile(styles, "Style_Top.xml", "Top", {"GT_1", "1T_1"});
    const std::string chapter = WriteStyleFile(styles, "Style_Chapter.xml", "Chapter", {"6UPN_4", "6UN_4"});
    {
        auto map = Map();
        ASSERT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"GT"))), "GT_1");
        ASSERT_EQ(Name(map->FindOrInstallStyle(Wide(chapter), LString(u"6UN"))), "6UN_4");
    }
    NextRun();
    auto map = Map();
    // Looked up in the opposite order and by other prefixes than in the first run, so the answers
    // must come from the recorded ranges.
    EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(chapter), LString(u"6UPN"))), "6UPN_4");
    EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"1T"))), "1T_1");
    EXPECT_EQ(CallCount("AS_Styleset_Install"), 0u);
}

// A run after a style file changed, or after the cache was cut short, starts the folder afresh.
TEST_F(StyleMapTest, ATouchedStyleFileOrADamagedCacheDiscardsTheFolderAndReinstalls) {
    const std::string top = WriteStyleFile(styles, "Style_Top.xml", "Top", {"GT_1"});
    // Both rounds use the same folders; the NextRun at the end of the first gives the second a new
    // project.
    for (const char* damage : {"touched", "truncated"}) {
        SCOPED_TRACE(damage);
        {
            auto map = Map();
            ASSERT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"GT"))), "GT_1");
        }
        // An extra file in the folder tells whether the whole folder was emptied or just the cache
        // file rewritten.
        TestSupport::WriteFileBytes(cache + "/marker", "x");
        if (std::string(damage) == "touched") {
            const auto when = std::filesystem::last_write_time(top);
            // Shifted from the file's own time, so it differs from the recorded date however fast
            // the test runs.
            std::filesystem::last_write_time(top, when + std::chrono::seconds(5));
        } else {
            const std::string bytes = TestSupport::ReadFileBytes(cache + "/cache");
            // Three bytes less leave the last record incomplete, which Parse refuses.
            TestSupport::WriteFileBytes(cache + "/cache", bytes.substr(0, bytes.size() - 3));
        }
        NextRun();
        auto map = Map();
        EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"GT"))), "GT_1");
        EXPECT_EQ(CallCount("AS_Styleset_Install"), 1u);
        EXPECT_FALSE(std::filesystem::exists(cache + "/marker"));
        map.reset();
        const std::vector<StyleCacheRecord> records = CacheRecords();
        ASSERT_EQ(records.size(), 1u);
        // Numbering starts at 0 again with the emptied folder.
        EXPECT_EQ(records[0].first, 0u);
        NextRun();
    }
}

TEST_F(StyleMapTest, EngineErrorsGiveNoStyle) {
    const std::string top = WriteStyleFile(styles, "Style_Top.xml", "Top", {"GT_1"});
    // The injected error is used up by the first lookup, so the second can succeed.
    Hooks::InjectError("AS_Styleset_Install", 11, 1);
    auto map = Map();
    EXPECT_EQ(map->FindOrInstallStyle(Wide(top), LString(u"GT")), nullptr);
    // Not recorded: the next lookup tries again.
    EXPECT_EQ(Name(map->FindOrInstallStyle(Wide(top), LString(u"GT"))), "GT_1");
}

} // namespace
