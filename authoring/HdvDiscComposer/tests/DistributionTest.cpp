// The distribution of clips over discs, merging, mapping into output files and FindCovering.
#include "BurnDiscClipInfoManipulator.h"
#include "BurnDiscFilters.h"
#include "BurnEstimateLogicalInfo.h"
#include "BurnStructManager.h"
#include "ClipTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace Velmora::Testing {
namespace {

// Builds small projects, walks them into clip lists and checks how those lists are spread over
// discs, joined again and mapped into output files. The fixture's sizing rules feed
// filterWithBudget(), which adds the fixed limits to the wanted budget so that a test can reason
// in plain clip bytes. Distribute() fills a disc list and also splits clips in the project list it
// is given, so most tests check both. The later tests take such lists on through Merge() and
// MapToOutputFiles(). Times are in frames of 40 ms unless a name says otherwise.
constexpr uint64_t MiB = 1048576;

// The sizing rules as the burn and estimation threads set them (no launcher, read-me or installer).
BurnEstimateLogicalInfo callersRules() {
    BurnEstimateLogicalInfo logical;
    logical.SetDefaults();
    logical.SetMargin(5.0);
    logical.SetThumbnailLimitSize(131072);
    logical.SetAutoRunInfLimitSize(59);
    logical.SetDiscInfoIniLimitSize(16384);
    logical.SetProjectFileLimitSize(65536, 0);
    logical.SetIndexHtmLimitSize(65536, 0);
    logical.SetPlayListNlplLimitSize(131072, 0);
    logical.SetPlayListWplLimitSize(16384, 0);
    return logical;
}

struct Span {
    int64_t inFrame;
    int64_t outFrame;
    uint32_t part;
};

// The list is not const because the manipulator takes a pointer to a clip it could change; only
// reading happens here.
std::vector<Span> spansOf(BurnDiscClipInfoList& list) {
    std::vector<Span> spans;
    for (BurnDiscClipInfo& clip : list) {
        const BurnDiscClipInfoManipulator m(&clip);
        spans.push_back({m.GetInFrame(), m.GetOutFrame(), clip.GetUnit().GetPartNumber()});
    }
    return spans;
}

class DistributionTest : public ClipTest {
protected:
    // A filter whose disc budget is exactly `budget` on disc 0.
    BurnDiscEstimateFilter filterWithBudget(uint64_t budget) {
        // The filter takes its fixed limits off the capacity, so they are added here first. They
        // are worked out at this moment: a test that alters `rules` has to do so before this call.
        BurnDiscEstimateFilter filter(&rules, 0, budget + rules.GetTotalLimitSize(0, false));
        EXPECT_EQ(filter.GetBudget(), budget);
        return filter;
    }
    BurnDiscClipInfoList walk(std::initializer_list<ItemPair> units) {
        // Each pair becomes a cut of its own in a new title. The walk covers the whole project, so
        // a second call in one test would return the earlier clips too.
        project.AddCutsToNewTitle(units);
        BurnDiscClipInfoList list;
        EXPECT_TRUE(project.Walk(list));
        return list;
    }

    BurnEstimateLogicalInfo rules = callersRules();
    ProjectBuilder project;
};

// Each clip counts 30 MiB plus a 128 KiB thumbnail, so three take 90.375 MiB and 9.625 MiB remain.
// The fourth needs just 1.125 MiB and would fit, but the disc is already closed. The project list
// keeps its four clips because nothing was split.
TEST_F(DistributionTest, ThreeWholeFilesFitAndTheDiscClosesBelowTenMiB) {
    BurnDiscClipInfoList list = walk({MakeItems({u"/m/1.m2t", 60000, 30 * MiB}, 0, 60000),
                                      MakeItems({u"/m/2.m2t", 60000, 30 * MiB}, 0, 60000),
                                      MakeItems({u"/m/3.m2t", 60000, 30 * MiB}, 0, 60000),
                                      MakeItems({u"/m/4.m2t", 60000, 1 * MiB}, 0, 60000)});
    BurnDiscEstimateFilter filter = filterWithBudget(100 * MiB);
    BurnDiscClipInfoList disc;
    ASSERT_TRUE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
    // 100 MiB - 3 x (30 MiB + 128 KiB) leaves less than 10 MiB: the small fourth file stays off.
    EXPECT_EQ(disc.GetSize(), 3u);
    EXPECT_EQ(list.GetSize(), 4u);
}

// Fifteen seconds are 375 frames. With room for 500 of the 1000 frames, the other 500 are enough
// and the cut stays at 500. With room for 750, only 250 would remain, so the cut moves back to
// 1000 - 375 = 625.
TEST_F(DistributionTest, LongClipsAreCutSoThatFifteenSecondsRemain) {
    // 40 s = 1000 frames of 100000 bytes. The budget after the margin holds 20 s (500 frames) or
    // 30 s (750 frames); the cut falls at 20 s or at 25 s.
    struct Case {
        uint64_t roomFrames;
        int64_t cutFrame;
    };
    for (const Case c : {Case{500, 500}, Case{750, 625}}) {
        // A new project for each round: the fixture's would still hold the clip of the round
        // before.
        ProjectBuilder own;
        own.AddCutsToNewTitle({MakeItems({u"/m/long.m2t", 40000, 100000000}, 0, 40000)});
        BurnDiscClipInfoList list;
        ASSERT_TRUE(own.Walk(list));
        // The extra 4096 bytes absorb rounding in the margin calculation. They are far less than
        // one frame of 100000 bytes, so they cannot add a frame, which the next line confirms.
        const uint64_t left = rules.AddMargin(c.roomFrames * 100000, false) + 4096;
        ASSERT_EQ(rules.RemoveMargin(left, false) / 100000, c.roomFrames);
        BurnDiscEstimateFilter filter = filterWithBudget(left);
        BurnDiscClipInfoList disc;
        ASSERT_TRUE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
        const std::vector<Span> placed = spansOf(disc);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].inFrame, 0);
        EXPECT_EQ(placed[0].outFrame, c.cutFrame);
        EXPECT_EQ(placed[0].part, 0u);
        const std::vector<Span> project = spansOf(list);
        // The split is entered in the project list as well: the rest follows as a second clip that
        // starts exactly at the cut and has the next part number. Distribution of a later disc
        // depends on finding it there.
        ASSERT_EQ(project.size(), 2u);
        EXPECT_EQ(project[1].inFrame, c.cutFrame);
        EXPECT_EQ(project[1].outFrame, 1000);
        EXPECT_EQ(project[1].part, 1u);
    }
}

// 29960 ms are 749 frames, one fewer than two parts of 375 would need. The 100 MB clip does not
// fit into 40 MiB whole, so the disc stays empty, the call returns false and the list is
// unchanged.
TEST_F(DistributionTest, ShortClipsAreNeverSplit) {
    BurnDiscClipInfoList list = walk({MakeItems({u"/m/short.m2t", 29960, 100000000}, 0, 29960)});
    BurnDiscEstimateFilter filter = filterWithBudget(40 * MiB);
    BurnDiscClipInfoList disc;
    EXPECT_FALSE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
    EXPECT_EQ(list.GetSize(), 1u);
}

TEST_F(DistributionTest, ATinyFileOverManyFramesIsNeverSplit) {
    // 20 million frames in 15 MB: a frame has no whole byte, so there is nothing to divide by.
    const long long durationMs = 20000000LL * 40;
    BurnDiscClipInfoList list = walk({MakeItems({u"/m/sparse.m2t", durationMs, 15000000}, 0, durationMs)});
    // 12 MiB are 12582912 bytes, less than the 15000000 of the file, so it would have to be split
    // to be placed at all.
    BurnDiscEstimateFilter filter = filterWithBudget(12 * MiB);
    BurnDiscClipInfoList disc;
    EXPECT_FALSE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
    EXPECT_EQ(list.GetSize(), 1u);
}

TEST_F(DistributionTest, AStretchThatFitsOnlyWithoutItsThumbnailClosesTheDisc) {
    // Thumbnails of 20 MiB: the clip itself passes the fit, but clip and thumbnail do not fit.
    rules.SetThumbnailLimitSize(20 * MiB);
    BurnDiscClipInfoList list = walk({MakeItems({u"/m/a.m2t", 60000, 1000}, 0, 60000)});
    // The clip has only 1000 bytes against a budget of 15 MiB; it is the 20 MiB thumbnail that
    // does not fit. Nothing is placed, and an empty disc is reported as false.
    BurnDiscEstimateFilter filter = filterWithBudget(15 * MiB);
    BurnDiscClipInfoList disc;
    EXPECT_FALSE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
}

// The limits alone exceed the 4096 bytes of capacity. The budget has to come out as 0, since a
// plain unsigned subtraction would wrap round to a huge one and accept every clip.
TEST_F(DistributionTest, LimitsLargerThanTheCapacityGiveNoBudget) {
    const BurnDiscEstimateFilter filter(&rules, 0, 4096);
    EXPECT_EQ(filter.GetBudget(), 0u);
    BurnDiscClipInfoList list = walk({MakeItems({u"/m/a.m2t", 60000, 1000}, 0, 60000)});
    BurnDiscClipInfoList disc;
    EXPECT_FALSE(BurnDiscEstimateFilter(&rules, 0, 4096).Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
}

TEST_F(DistributionTest, ARunThatDoesNotFitPlacesItsFirstPiecesAndSplitsTheNext) {
    // One file in three consecutive 40 s pieces of 40 MB each (partial pieces: sized with margin).
    const SourceFile file{u"/m/run.m2t", 160000, 160000000};
    BurnDiscClipInfoList list = walk({MakeItemsAtFrames(file, 0, 1000), MakeItemsAtFrames(file, 1000, 2000),
                                      MakeItemsAtFrames(file, 2000, 3000)});
    // The three pieces need 120 MB before any margin, and 100 MiB are about 104.9 MB, so the run
    // cannot go on the disc as a whole.
    BurnDiscEstimateFilter filter = filterWithBudget(100 * MiB);
    BurnDiscClipInfoList disc;
    ASSERT_TRUE(filter.Distribute(disc, list, BurnDiscUnitInfo::ZeroUnit()));
    const std::vector<Span> placed = spansOf(disc);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[1].outFrame, 2000);
    EXPECT_EQ(placed[2].inFrame, 2000);
    EXPECT_LT(placed[2].outFrame, 3000);
    // The third piece is now two entries, which makes four from three.
    EXPECT_EQ(list.GetSize(), 4u);
}

// Follows one distribution through the manager. Disc 0 takes the first part of the long clip, and
// disc 1 takes up at part 1 and adds the next clip. Clips have to be collected, and the rules and
// capacity set, before the first estimate is requested.
TEST_F(DistributionTest, TheNextDiscStartsWithTheSecondPart) {
    project.AddCutsToNewTitle({MakeItems({u"/m/long.m2t", 40000, 100000000}, 0, 40000),
                               MakeItems({u"/m/next.m2t", 20000, 10 * MiB}, 0, 20000)});
    BurnStructManager manager(project.Structure());
    LSignalEvent abort;
    abort.SetEventInActive();
    ASSERT_NE(manager.CollectDiscClips(abort), nullptr);
    BurnEstimateLogicalInfo& logical = manager.GetLogicalInfo();
    // Assigned through the reference, so the manager itself works with the rules that the capacity
    // below is calculated from.
    logical = rules;
    manager.GetProgressInfo().SetCapacity(60 * MiB + logical.GetTotalLimitSize(0, false));
    BurnDiscClipInfoList* first = manager.GetEstimatedDiscClipInfo(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetSize(), 1u);
    EXPECT_EQ(first->begin()->GetUnit().GetPartNumber(), 0u);
    // Asking again returns the same list, so the distribution is not repeated and the pointer held
    // in `first` stays usable.
    EXPECT_EQ(manager.GetEstimatedDiscClipInfo(0), first);
    BurnDiscClipInfoList* second = manager.GetEstimatedDiscClipInfo(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetSize(), 2u);
    EXPECT_TRUE(second->begin()->GetUnit().IsEqual(BurnDiscUnitInfo(1, 1, 1, 1)));
    EXPECT_EQ(second->GetDiscIndex(), 1u);
    // Both discs carry one id, which marks their lists as results of the same distribution.
    EXPECT_TRUE(second->GetDistributionId() == first->GetDistributionId());
    EXPECT_FALSE(first->GetDistributionId().IsNullGuid());
    BurnDiscClipInfoManipulator rest(&*second->begin());
    EXPECT_EQ(rest.GetOutFrame(), 1000);
    // The rest begins at the very frame where disc 0 ended, so no frame is lost or burnt twice.
    EXPECT_EQ(rest.GetInFrame(), BurnDiscClipInfoManipulator(&*first->begin()).GetOutFrame());
    EXPECT_EQ(manager.GetRelocatedDiscClipInfo(5), nullptr);
    BurnDiscClipInfoList* relocated = manager.GetRelocatedDiscClipInfo(1);
    ASSERT_NE(relocated, nullptr);
    // The two clips come from different files, so relocation has nothing to join.
    EXPECT_EQ(relocated->GetSize(), 2u);
    // There is no converted list yet; the lookup reports that with null and does not create one.
    EXPECT_EQ(manager.FindConvertedDiscClipInfo(1), nullptr);
}

// Pieces are joined when they are neighbours in the list, come from one file and meet at the same
// frame: 0-100 and 100-200 become 0-200. The last piece continues at 200, but the clip of the
// other file stands between them, so it stays separate and keeps the unit of the fourth cut. An
// empty list gives false.
TEST_F(DistributionTest, MergeJoinsConsecutivePiecesOfOneFile) {
    const SourceFile a{u"/m/a.m2t", 40000, 1000000};
    const SourceFile b{u"/m/b.m2t", 40000, 1000000};
    BurnDiscClipInfoList list = walk({MakeItemsAtFrames(a, 0, 100), MakeItemsAtFrames(a, 100, 200),
                                      MakeItemsAtFrames(b, 0, 50), MakeItemsAtFrames(a, 200, 300)});
    BurnDiscClipInfoList merged;
    ASSERT_TRUE(BurnDiscRelocateFilter().Merge(merged, list));
    const std::vector<Span> spans = spansOf(merged);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].inFrame, 0);
    EXPECT_EQ(spans[0].outFrame, 200);
    EXPECT_EQ(spans[1].inFrame, 0);
    EXPECT_EQ(spans[1].outFrame, 50);
    EXPECT_EQ(spans[2].inFrame, 200);
    EXPECT_EQ(spans[2].outFrame, 300);
    EXPECT_EQ(BurnDiscClipInfoManipulator(&*std::next(merged.begin())).GetSourcePath(), u"/m/b.m2t");
    EXPECT_TRUE(std::next(merged.begin(), 2)->GetUnit().IsEqual(BurnDiscUnitInfo(1, 4, 1, 0)));
    BurnDiscClipInfoList none;
    EXPECT_FALSE(BurnDiscRelocateFilter().Merge(none, BurnDiscClipInfoList()));
}

// A clip answers for units from its own up to the one before the next clip. Unit 5 of cut 1 does
// not exist but lies before cut 2, so the first clip covers it; a later title falls to the last
// clip. The all-zero unit and the one at 99, 99, 99, 9 find nothing.
TEST_F(DistributionTest, FindCoveringUsesRangesUpToTheNextUnit) {
    const SourceFile a{u"/m/a.m2t", 40000, 1000000};
    const unsigned title = project.AddTitle(u"T");
    project.AddUnit(title, project.AddCut(title), MakeItemsAtFrames(a, 0, 100));
    project.AddUnit(title, project.AddCut(title), MakeItemsAtFrames(a, 100, 200));
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    const BurnDiscClipInfo* first = &*list.begin();
    const BurnDiscClipInfo* second = &*std::next(list.begin());
    EXPECT_EQ(FindCovering(list, BurnDiscUnitInfo(1, 1, 5, 0)), first);
    EXPECT_EQ(FindCovering(list, BurnDiscUnitInfo(1, 2, 1, 0)), second);
    EXPECT_EQ(FindCovering(list, BurnDiscUnitInfo(5, 1, 1, 0)), second);
    EXPECT_EQ(FindCovering(list, BurnDiscUnitInfo(99, 99, 99, 9)), nullptr);
    EXPECT_EQ(FindCovering(list, BurnDiscUnitInfo(0, 0, 0, 0)), nullptr);
}

// Merging turns the three pieces of the first file into one output file of 300 frames, and the
// pieces are laid out in it by their lengths: 0-100, 100-250, 250-300. Positions count from the
// start of the output file, so source frames 10-60 of the other file become 0-50.
TEST_F(DistributionTest, MappingPlacesPiecesOneAfterAnotherInTheirFile) {
    const SourceFile a{u"/m/a.m2t", 40000, 1000000};
    const SourceFile b{u"/m/b.m2t", 40000, 1000000};
    BurnDiscClipInfoList estimated = walk({MakeItemsAtFrames(a, 0, 100), MakeItemsAtFrames(a, 100, 250),
                                           MakeItemsAtFrames(a, 250, 300), MakeItemsAtFrames(b, 10, 60)});
    BurnDiscClipInfoList relocated;
    ASSERT_TRUE(BurnDiscRelocateFilter().Merge(relocated, estimated));
    ASSERT_EQ(relocated.GetSize(), 2u);
    relocated.begin()->SetOutputFile(LFile());
    BurnDiscThumbnailInfoList thumbnails;
    for (const BurnDiscClipInfo& clip : estimated) {
        // One thumbnail for each estimated clip, linked to it by its unit; merged clips get none
        // of their own.
        thumbnails.Append(BurnDiscThumbnailInfo(clip.GetUnit(), LString(), 320, 180));
    }
    // Files are told apart by path: give the second merged clip a file of its own.
    const LFile second(LString((std::filesystem::temp_directory_path() / "second.m2t").u16string()), 0);
    std::next(relocated.begin())->SetOutputFile(second);
    std::next(relocated.begin())->SetMediaId(77);
    BurnDiscClipInfoList mapped;
    ASSERT_TRUE(BurnDiscConvertedFilter().MapToOutputFiles(mapped, estimated, thumbnails, relocated));
    ASSERT_EQ(mapped.GetSize(), 4u);
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (const BurnDiscClipInfo& clip : mapped) {
        spans.emplace_back(clip.GetSpan().GetInFrame(), clip.GetSpan().GetOutFrame());
    }
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 100}, {100, 250}, {250, 300}, {0, 50}};
    EXPECT_EQ(spans, expected);
    // The media id and the output file come from the merged clip that contains the piece, the
    // thumbnail from the list above.
    EXPECT_EQ(std::prev(mapped.end())->GetMediaId(), 77);
    EXPECT_EQ(std::prev(mapped.end())->GetOutputFile().GetPathName(), second.GetPathName());
    EXPECT_EQ(mapped.begin()->GetThumbnail().GetWidth(), 320);
    BurnDiscClipInfoList none;
    // With no thumbnails the mapping fails as a whole and does not return clips without one.
    EXPECT_FALSE(BurnDiscConvertedFilter().MapToOutputFiles(none, estimated, BurnDiscThumbnailInfoList(), relocated));
}

} // namespace
} // namespace Velmora::Testing
