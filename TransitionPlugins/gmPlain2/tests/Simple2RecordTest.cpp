// The plug-in library as the effect loader sees it: its record, its class table, and what every page
// class answers of its kind, length, still frame and rendering order.
#include "Simple2ClassTable.h"
#include "CelebrateTestSupport.h"

#include "TransitionInterface/TransitionKind.h"

#include <cstring>

namespace Velmora::Testing {
namespace {

using Simple2Record = CelebrateCopy;

TEST_F(Simple2Record, TheRecordNamesTheSimpleMenuTheme) {
    TransitionInfo record{};
    std::memset(&record, 0x5A, sizeof record);
    record.size = TransitionInfo::RECORD_SIZE;
    info(&record);
    EXPECT_EQ(record.category, 2);
    EXPECT_STREQ(record.name, "Simple2");
    EXPECT_EQ(LGuid(record.pluginId).GetGuidString(), u"{ADD72549-6BCA-43D9-B70F-3CC149C2D73F}");
}

// Every kind and video system picks its class.
TEST_F(Simple2Record, KindsAndVideoSystemsPickTheirClasses) {
    ExpectPageKinds({
        {&TransitionKind::Attack, 150, 125, 1},       {&TransitionKind::Top, 900, 750, 31},
        {&TransitionKind::TopToChapter, 60, 60, 1},   {&TransitionKind::Chapter, 900, 750, 1},
        {&TransitionKind::NextChapter, 60, 60, 1},    {&TransitionKind::PreviousChapter, 60, 60, 1},
        {&TransitionKind::ChapterToTop, 60, 60, 1},   {&TransitionKind::PlayChapter, 120, 120, 1},
        {&TransitionKind::Free, 900, 750, 1},         {&TransitionKind::TopToFree, 60, 60, 1},
        {&TransitionKind::FreeToTop, 60, 60, 1},      {&TransitionKind::NextFree, 60, 60, 1},
        {&TransitionKind::PreviousFree, 60, 60, 1},   {&TransitionKind::ChapterToFree, 60, 60, 1},
        {&TransitionKind::FreeToChapter, 60, 60, 1},
    }, false);
}

// The table in walk order: the twins of the opening, top, chapter and free pages, one row for every
// other kind.
TEST(Simple2ClassTable, TwinsAndSingleRowsInTableOrder) {
    const TransitionPluginDefinition& definition = Simple::Simple2Definition();
    EXPECT_EQ(definition.category, TransitionCategory::MenuTheme);
    EXPECT_EQ(definition.displayName, nullptr);
    EXPECT_EQ(definition.resourceModule, nullptr) << "the pictures are the library's own resources";
    const struct {
        const GUID* kind;
        int ntsc;
        int pal;
    } rows[] = {{&TransitionKind::Attack, 1, 0},       {&TransitionKind::Attack, 0, 1},
                {&TransitionKind::Top, 1, 0},          {&TransitionKind::Top, 0, 1},
                {&TransitionKind::TopToChapter, 1, 1}, {&TransitionKind::Chapter, 1, 0},
                {&TransitionKind::Chapter, 0, 1},      {&TransitionKind::NextChapter, 1, 1},
                {&TransitionKind::PreviousChapter, 1, 1}, {&TransitionKind::ChapterToTop, 1, 1},
                {&TransitionKind::PlayChapter, 1, 1},  {&TransitionKind::Free, 1, 0},
                {&TransitionKind::Free, 0, 1},         {&TransitionKind::TopToFree, 1, 1},
                {&TransitionKind::FreeToTop, 1, 1},    {&TransitionKind::NextFree, 1, 1},
                {&TransitionKind::PreviousFree, 1, 1}, {&TransitionKind::ChapterToFree, 1, 1},
                {&TransitionKind::FreeToChapter, 1, 1}};
    ASSERT_EQ(definition.rowCount, std::size(rows));
    for (size_t i = 0; i < definition.rowCount; ++i) {
        EXPECT_TRUE(TransitionKind::SameGuid(definition.rows[i].kind, *rows[i].kind)) << "row " << i;
        EXPECT_EQ(definition.rows[i].ntsc, rows[i].ntsc) << "row " << i;
        EXPECT_EQ(definition.rows[i].pal, rows[i].pal) << "row " << i;
    }
}

} // namespace
} // namespace Velmora::Testing
