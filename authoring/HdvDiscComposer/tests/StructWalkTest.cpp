// The walk of a real DVD structure over HDV-style fixture files into clips, and the manager's caches.
#include "BurnBytePosition.h"
#include "BurnDiscClipInfoManipulator.h"
#include "BurnStructManager.h"
#include "ClipTestSupport.h"

#include "AssetItem/ILAssetItemManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "MediaFixtures/FixturePath.h"
#include "os/DebugOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::Testing {
namespace {

// Picture and sound items of a fixture file, registered with the real catalogue.
ItemPair fixtureItems(const std::string& name) {
    const LFile file(LString(MediaFixtures::FixturePath16(name)), 0);
    ItemPair items;
    // Picture and sound are registered from the same file, which is how one HDV stream becomes a
    // pair of items.
    items.video = GetAssetItemManager()->RegisterVideo(file);
    items.audio = GetAssetItemManager()->RegisterAudio(file);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(items.video && items.audio) << name;
    return items;
}

// The tests build a project with ProjectBuilder and walk it either directly into a list or through
// BurnStructManager, which keeps what it collected. The abort signal starts inactive so that a
// walk can run to its end.
class StructWalkTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        abort.SetEventInActive();
    }
    // Two titles of three one-unit cuts over the CBR fixture.
    void buildTwoTitles() {
        for (int t = 0; t < 2; ++t) {
            const unsigned title = project.AddTitle(t == 0 ? u"Harbour" : u"Hills");
            for (int c = 0; c < 3; ++c) {
                project.AddUnit(title, project.AddCut(title), fixtureItems("hdv.m2t"));
            }
        }
    }

    ProjectBuilder project;
    LSignalEvent abort;
};

// Title, cut and unit numbers start at 1. Cut numbers start again in each title, so the fourth
// clip is title 2, cut 1. The part number stays 0 for these clips.
TEST_F(StructWalkTest, TitlesAndCutsAreNumberedInPlayingOrder) {
    buildTwoTitles();
    project.Structure().GetStructDvd()->SetDiscTitle(LString(u"Summer"));
    BurnStructManager manager(project.Structure());
    BurnDiscClipInfoList* clips = manager.CollectDiscClips(abort);
    // The list is dereferenced right away, so a null result has to end the test here.
    ASSERT_NE(clips, nullptr);
    std::vector<std::vector<uint32_t>> units;
    for (const BurnDiscClipInfo& clip : *clips) {
        const BurnDiscUnitInfo& u = clip.GetUnit();
        units.push_back({u.GetTitleNumber(), u.GetCutNumber(), u.GetUnitNumber(), u.GetPartNumber()});
    }
    const std::vector<std::vector<uint32_t>> expected = {{1, 1, 1, 0}, {1, 2, 1, 0}, {1, 3, 1, 0},
                                                         {2, 1, 1, 0}, {2, 2, 1, 0}, {2, 3, 1, 0}};
    EXPECT_EQ(units, expected);
    EXPECT_EQ(clips->begin()->GetTitleName(), u"Harbour");
    EXPECT_EQ(std::prev(clips->end())->GetTitleName(), u"Hills");
    EXPECT_EQ(manager.GetDiscTitle(), u"Summer");
    EXPECT_EQ(manager.GetAppName(), u"Reelcraft");
    EXPECT_EQ(manager.GetAppVersion(), u"2.3.00.00000");
    EXPECT_FALSE(manager.GetDistributionId().IsNullGuid());
    EXPECT_NE(manager.GetCollectTime(), 0u);
    // The project's bytes are six whole copies of the fixture.
    const uint64_t fileSize = std::filesystem::file_size(MediaFixtures::FixturePath("hdv.m2t"));
    EXPECT_EQ(manager.GetProgressInfo().GetProjectSize(), 6 * fileSize);
    // A second call returns the same list object, so the structure is not walked again and
    // pointers handed out earlier still refer to the current list.
    EXPECT_EQ(manager.CollectDiscClips(abort), clips);
}

// With a constant rate, bytes follow from frames. A clip over the whole file therefore spans
// exactly the file's size, and the frame size is that size divided by the frame count, rounded
// down.
TEST_F(StructWalkTest, AConstantRateFixtureMeasuresItsOwnFile) {
    project.AddCutsToNewTitle({fixtureItems("hdv.m2t")});
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    BurnDiscClipInfoManipulator clip(&*list.begin());
    const uint64_t fileSize = std::filesystem::file_size(MediaFixtures::FixturePath("hdv.m2t"));
    EXPECT_TRUE(clip.IsWholeFile());
    EXPECT_EQ(clip.GetFileSize(), fileSize);
    EXPECT_EQ(clip.GetSpanSize(), fileSize);
    EXPECT_GT(clip.GetMediaFrames(), 0);
    EXPECT_EQ(clip.GetFrameSize(), fileSize / static_cast<uint64_t>(clip.GetMediaFrames()));
    // What the index pages show of it.
    EXPECT_EQ(clip.GetVideoWidth(), 1440u);
    EXPECT_EQ(clip.GetVideoHeight(), 1080u);
    // Mode 1 is what this constant-rate file reports, for the picture here and for the sound
    // below.
    EXPECT_EQ(clip.GetVideoBitRateMode(), 1);
    EXPECT_EQ(clip.GetAudioChannels(), 2u);
    EXPECT_EQ(clip.GetSamplingFrequency(), 48000u);
    EXPECT_EQ(clip.GetAudioBitRateMode(), 1);
    EXPECT_EQ(clip.GetSourcePath(), LString(MediaFixtures::FixturePath16("hdv.m2t")));
    ILStructMediaUnit* original = project.Structure().GetCutList(0)->GetStructCut(0)->GetMediaUnit(0);
    // The clip's media id is that of the item in the project's own structure, so the project can
    // be searched by it later. The source id is a different number and cannot replace it.
    EXPECT_EQ(list.begin()->GetMediaId(), static_cast<int32_t>(original->GetMediaItem()->GetID()));
    EXPECT_NE(clip.GetSourceId(), list.begin()->GetMediaId());
    const std::u16string aspect = clip.GetAspectRatioText().Text();
    // Only the colon is checked, so the test accepts whatever ratio the text holds.
    EXPECT_NE(aspect.find(u':'), std::u16string::npos);
}

// A movie without sound (its sound item has no record) is measured by its pictures' file alone.
TEST_F(StructWalkTest, AMovieWithoutSoundMeasuresItsOwnFile) {
    project.AddCutsToNewTitle({fixtureItems("no_sound.mp4")});
    BurnDiscClipInfoList list;
    ASSERT_TRUE(project.Walk(list));
    BurnDiscClipInfoManipulator clip(&*list.begin());
    const uint64_t fileSize = std::filesystem::file_size(MediaFixtures::FixturePath("no_sound.mp4"));
    // The missing sound must not make the clip look like a part of the file.
    EXPECT_TRUE(clip.IsWholeFile());
    EXPECT_EQ(clip.GetFileSize(), fileSize);
    EXPECT_GT(clip.GetMediaFrames(), 0);
}

// A variable rate gives no fixed relation between time and bytes, so offsets cannot be computed.
// The direct call fails in GetByteOffset, while the walk already fails when it asks for the file
// size, which is why the two messages name different functions.
TEST_F(StructWalkTest, AVariableRateFixtureIsRefused) {
    project.AddCutsToNewTitle({fixtureItems("sd.ts")});
    ILStructMediaUnit* unit = project.Structure().GetCutList(0)->GetStructCut(0)->GetMediaUnit(0);
    // The exception is caught by hand because its text is checked too; reaching the line after the
    // call is a failure.
    try {
        GetByteOffset(unit, 1);
        ADD_FAILURE() << "a variable-rate file was measured";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "[GetByteOffset] BITRATE_MODE is not CBR. (video or audio)");
    }
    // The walk refuses the project, and says on the debugger output which clip and why.
    struct Lines : Os::DebugOutputSink {
        void Write(std::u16string_view line) override {
            const std::lock_guard<std::mutex> hold(mutex);
            text.append(line);
        }
        std::mutex mutex;
        std::u16string text;
    } lines;
    Os::SetDebugOutputSink(&lines);
    BurnStructManager manager(project.Structure());
    // EXPECT lets the test go on after a failure, so the sink is still taken out below.
    EXPECT_EQ(manager.CollectDiscClips(abort), nullptr);
    // The sink is a local object, so it has to be unregistered before it goes out of scope.
    Os::SetDebugOutputSink(nullptr);
    // The search covers the path and the start of the reason, so the rest of the line may change
    // without breaking the test.
    EXPECT_NE(lines.text.find(std::u16string(MediaFixtures::FixturePath16("sd.ts")) +
                              u" cannot go on an HD data disc ([GetFileSize] BITRATE_MODE is not CBR."),
              std::u16string::npos);
}

// An abort leaves the manager as if nothing had been collected: no list, a collect time of 0, and
// no estimate for the first disc.
TEST_F(StructWalkTest, AnAbortedWalkGivesNothing) {
    buildTwoTitles();
    BurnStructManager manager(project.Structure());
    abort.SetEventActive();
    EXPECT_EQ(manager.CollectDiscClips(abort), nullptr);
    EXPECT_EQ(manager.GetCollectTime(), 0u);
    EXPECT_EQ(manager.GetEstimatedDiscClipInfo(0), nullptr);
}

TEST_F(StructWalkTest, DiscListsStartFromTheZeroUnitWithoutAnEarlierDisc) {
    buildTwoTitles();
    BurnStructManager manager(project.Structure());
    ASSERT_NE(manager.CollectDiscClips(abort), nullptr);
    // The capacity is set before the lists are asked for, since it decides how much fits on a
    // disc. Passing 0 picks the default of 4700000000 bytes.
    manager.GetProgressInfo().SetCapacity(BurnEstimateProgressInfo::CapacityOrDefault(0));
    // The relocated list depends on the estimated one: it is null until the estimate for the same
    // disc has been made, and available after it.
    EXPECT_EQ(manager.GetRelocatedDiscClipInfo(1), nullptr);
    BurnDiscClipInfoList* later = manager.GetEstimatedDiscClipInfo(1);
    ASSERT_NE(later, nullptr);
    // Nothing was recorded for disc 0, so disc 1 starts at the first clip and holds all six,
    // although its index is kept as 1.
    EXPECT_EQ(later->GetSize(), 6u);
    EXPECT_EQ(later->GetDiscIndex(), 1u);
    BurnDiscClipInfoList* relocated = manager.GetRelocatedDiscClipInfo(1);
    ASSERT_NE(relocated, nullptr);
    EXPECT_EQ(relocated->GetSize(), 6u);
    EXPECT_EQ(relocated->GetAppName(), u"Reelcraft");
}

} // namespace
} // namespace Velmora::Testing
