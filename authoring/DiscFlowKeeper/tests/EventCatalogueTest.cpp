// The event catalogue and the two filters of the event thread.
#include "EventCatalogue.h"
#include "PackageFakes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Velmora;

// Pins the catalogue of workflow event ids and the two filters applied to it: one separates
// progress reports from events that reach the tree, the other holds back camcorder statuses while
// an analog device records. The expected ids are written out here as ranges with gaps, and both
// filters are then run over the whole catalogue, so a new event has to be entered here before the
// tests pass.
TEST(EventCatalogueTest, HoldsEveryGroupAndNothingBetween) {
    const auto all = AllWorkflowEvents();
    const std::set<int32_t> ids(all.begin(), all.end());
    EXPECT_EQ(ids.size(), all.size()) << "an id is listed twice";
    struct Range {
        int32_t first;
        int32_t last;
        std::set<int32_t> absent;
    };
    const Range ranges[] = {
        {100, 113, {}},
        {200, 222, {211, 212, 213, 214, 215, 216, 217, 218, 219}},
        {300, 305, {304}},
        {400,
         450,
         {416, 420, 433, 434, 435, 436, 437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449}},
        {500, 551, {524, 525, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549}},
        {750, 755, {}},
        {800, 802, {}},
        {900, 904, {}},
        {1000, 1002, {}},
        {1100, 1109, {}},
        {1201, 1209, {}},
    };
    size_t expected = 0;
    for (const Range& range : ranges) {
        for (int32_t id = range.first; id <= range.last; ++id) {
            const bool listed = range.absent.count(id) == 0;
            EXPECT_EQ(IsKnownEvent(id), listed) << id;
            expected += listed ? 1 : 0;
        }
    }
    // The ranges less their gaps hold 139 ids. Comparing the totals also catches an id added
    // outside the ranges, even one not probed below.
    EXPECT_EQ(ids.size(), expected);
    for (const int32_t outside :
         {0, 99, 114, 199, 223, 299, 306, 399, 451, 552, 749, 756, 803, 905, 1003, 1110, 1200, 1210}) {
        EXPECT_FALSE(IsKnownEvent(outside)) << outside;
    }
}

TEST(EventCatalogueTest, OnlyTheFourteenProgressReportsStayOutOfTheTree) {
    const std::set<int32_t> progress = {203, 301, 403, 426, 514, 516,  518,
                                        520, 522, 527, 531, 535, 1102, 1203};
    const auto listed = ProgressOnlyEvents();
    EXPECT_EQ(std::set<int32_t>(listed.begin(), listed.end()), progress);
    // Walking the whole catalogue proves that every id outside the progress list does go into the
    // tree.
    for (const int32_t id : AllWorkflowEvents()) {
        EXPECT_EQ(IsTransitEvent(id), progress.count(id) == 0) << id;
    }
}

TEST(EventCatalogueTest, CamcorderStatusesAreKeptFromTheUiWhileTheAnalogDeviceRecords) {
    FlowTest::CallLog log;
    auto* analog = new FlowTest::FakeAnalogDevices(log, "analog");
    for (const bool own : {false, true}) {
        analog->recording = own;
        for (const int32_t id : AllWorkflowEvents()) {
            const bool camcorderStatus = id == 406 || id == 411 || id == 412 || id == 417;
            // Four ids are held back, and only while recording is true; with no device at all
            // nothing is.
            EXPECT_EQ(IsReportedEvent(id, analog), !(own && camcorderStatus)) << id;
            EXPECT_TRUE(IsReportedEvent(id, nullptr)) << id;
        }
    }
    // The fake was made with new and is given up through Release(), after its last use.
    analog->Release();
}

} // namespace
