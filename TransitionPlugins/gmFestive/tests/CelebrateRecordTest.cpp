// The plug-in library as the effect loader sees it: its record, its class table, and what every page
// class answers of its kind, length, still frame and rendering order.
#include "CelebrateClassTable.h"
#include "CelebrateTestSupport.h"

#include "TransitionInterface/TransitionKind.h"

#include <cstring>

namespace Velmora::Testing {
namespace {

using CelebrateRecord = CelebrateCopy;

TEST_F(CelebrateRecord, TheRecordNamesTheCelebrateMenuTheme) {
    TransitionInfo record{};
    std::memset(&record, 0x5A, sizeof record);
    record.size = TransitionInfo::RECORD_SIZE;
    info(&record);
    EXPECT_EQ(record.category, 2);
    EXPECT_STREQ(record.name, "Celebrate");
    EXPECT_EQ(LGuid(record.pluginId).GetGuidString(), u"{46B476FE-DBB1-4EFE-8592-6AF99E891D2C}");
}

// Every kind and video system picks its class; a kind the theme does not have gives null.
TEST_F(CelebrateRecord, KindsAndVideoSystemsPickTheirClasses) {
    ExpectPageKinds({
        {&TransitionKind::Attack, 450, 375, 1},        {&TransitionKind::Top, 900, 750, 31},
        {&TransitionKind::Chapter, 900, 750, 1},       {&TransitionKind::ChapterToTop, 120, 100, 1},
        {&TransitionKind::TopToChapter, 120, 100, 1},  {&TransitionKind::NextChapter, 60, 50, 1},
        {&TransitionKind::PreviousChapter, 60, 50, 1}, {&TransitionKind::PlayChapter, 120, 100, 1},
        {&TransitionKind::Free, 900, 750, 1},          {&TransitionKind::ChapterToFree, 60, 50, 1},
        {&TransitionKind::FreeToChapter, 60, 50, 1},   {&TransitionKind::FreeToTop, 120, 100, 1},
        {&TransitionKind::TopToFree, 60, 50, 1},       {&TransitionKind::NextFree, 60, 50, 1},
        {&TransitionKind::PreviousFree, 60, 50, 1},    {&TransitionKind::Titler, 0, 0, 0},
    }, true);
    EXPECT_EQ(create(nullptr, false), nullptr);
}

// The table in walk order: each NTSC class with only its NTSC flag, its PAL twin with only the PAL flag.
TEST(CelebrateClassTable, ThirtyRowsOfTwins) {
    const TransitionPluginDefinition& definition = Celebrate::CelebrateDefinition();
    EXPECT_EQ(definition.category, TransitionCategory::MenuTheme);
    EXPECT_EQ(definition.displayName, nullptr);
    EXPECT_EQ(std::u16string(definition.resourceModule), u"gmFestiveRes");
    ASSERT_EQ(definition.rowCount, 30u);
    for (size_t i = 0; i < definition.rowCount; i += 2) {
        const TransitionClassEntry& ntsc = definition.rows[i];
        const TransitionClassEntry& pal = definition.rows[i + 1];
        EXPECT_TRUE(TransitionKind::SameGuid(ntsc.kind, pal.kind)) << "row " << i;
        EXPECT_EQ(ntsc.ntsc, 1);
        EXPECT_EQ(ntsc.pal, 0);
        EXPECT_EQ(pal.ntsc, 0);
        EXPECT_EQ(pal.pal, 1);
    }
}

} // namespace
} // namespace Velmora::Testing
