// Tests of the burning timelines: how cuts are laid into timelines, and the timeline run over a
// scripted render (outputs entered into the contents plan, failures and aborts).
#include "ConversionCollectors.h"
#include "ConvertNotifier.h"
#include "ConvertObservable.h"
#include "LayoutTestSupport.h"
#include "VideoTimelineConverter.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "QelThread/QelObserver.h"
#include "Utility/LMpegConversionState.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <atomic>
#include <thread>

namespace {

using namespace Velmora;
using LayoutTest::Structure;

// A movie item whose copies keep its format (timelines hold copies of the units).
class CopyableMovie : public LayoutTest::VideoItem {
public:
    using VideoItem::VideoItem;
    // The copy is again a CopyableMovie, so cloning a clone comes through here too and the movie
    // format survives each step.
    std::shared_ptr<ILAssetItem> Clone() override { return std::shared_ptr<CopyableMovie>(new CopyableMovie(*this)); }
};

// A part of a DVD program stream of `fileMs` (the file's whole length) in `path`.
std::shared_ptr<CopyableMovie> Mpeg2(long long inMs, long long outMs, unsigned frameRate = 2997,
                                     long long fileMs = 10000, const char16_t* path = u"/media/movie.mpg") {
    // The item covers inMs to outMs, while the format's duration is the whole file. Mpeg2(0, 2000,
    // 2997, 4000) is thus the first half of a 4000 ms file. With the default of 10000 the short
    // cuts used in most tests never reach the file's end, so their timelines have to be rendered.
    auto item = std::make_shared<CopyableMovie>(path, inMs, outMs);
    auto format = std::make_unique<LVideoFormat>(LVideoFormat::VC_MPEG2_PS, VS_NTSC);
    format->width = 720;
    format->height = 480;
    format->aspectX = 4;
    format->aspectY = 3;
    format->frameRate = frameRate;
    format->bitRate = 6000000;
    // Equal to the 8000000 that the MPEG tests pass to EstimateForBurning; the in-place check
    // depends on the stream's peak rate agreeing with the output's.
    format->maxBitRate = 8000000;
    format->duration = LVideoTime(fileMs);
    item->SetSource(std::move(format));
    return item;
}

// A DV movie of the same length, which a disc never takes as it is.
std::shared_ptr<CopyableMovie> Dv(long long inMs, long long outMs) {
    auto item = std::make_shared<CopyableMovie>(u"/media/tape.avi", inMs, outMs);
    auto format = std::make_unique<LVideoFormat>(LVideoFormat::VC_DV_AVI, VS_NTSC);
    format->width = 720;
    format->height = 480;
    format->aspectX = 4;
    format->aspectY = 3;
    format->frameRate = 2997;
    format->bitRate = 25000000;
    // Here the duration is the length of the part, so Dv(0, 4000) covers its file completely and
    // the format alone can rule out playing it in place.
    format->duration = LVideoTime(outMs - inMs);
    item->SetSource(std::move(format));
    return item;
}

// How a scripted render ends: with an output item, with error 5, or not until it is aborted or
// destroyed.
enum class Ending { Complete, Fail, HoldUntilAbort };

// A render without a media engine. StartConversion starts a thread that sends one final result to
// the observers, so the converter gets its answer asynchronously, as it must be able to handle.
class ScriptedVideoRender : public ISkeldaTimeline {
public:
    ScriptedVideoRender(Ending ending, std::atomic<int>& started) : m_ending(ending), m_started(started) {}
    ~ScriptedVideoRender() override {
        // Releases a thread held in HoldUntilAbort; without this the join below would wait for
        // ever if nobody had called Abort. The join is needed because the thread uses this
        // object's members.
        m_aborted = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    unsigned SetInputMediaUnitList(ILStructMediaUnitList& units) override { return units.GetMediaUnitCount(); }
    void SetOutputFormat(const LMediaFormat&) override {}
    void addObserver(QelObserver* observer) override { m_observable.addObserver(observer); }
    void removeObserver(QelObserver* observer) override { m_observable.removeObserver(observer); }
    void removeObservers() override { m_observable.removeObservers(); }
    void NotifyObservers(LQivTimelineCommandResult& result) override { m_observable.Send(&result); }
    void ReleaseTimelineObjects() override {}
    bool StartConversion(bool) override {
        // Counted before the thread exists. A canceller that sees the count may abort before the
        // thread runs, which does no harm: the flag stays set and the waiting loop ends at its
        // first check.
        ++m_started;
        m_thread = std::thread([this] {
            LQivTimelineCommandResult end;
            if (m_ending == Ending::HoldUntilAbort) {
                while (!m_aborted) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                // An aborted render reports a failure too, so the converter cannot tell an abort
                // from the result alone; the abort test expects ConversionAbortedException in
                // spite of this error.
                end.SetResult(COMMAND_RESULT_FAILED);
                end.SetError(static_cast<ERROR_CODE>(1));
            } else if (m_ending == Ending::Fail) {
                end.SetResult(COMMAND_RESULT_FAILED);
                end.SetError(static_cast<ERROR_CODE>(5));
            } else {
                end.SetResult(COMMAND_RESULT_COMPLETED);
                // Makes a new item for each render, so two plan entries with the same source item
                // must come from the same render.
                end.SetMediaItem(Mpeg2(0, 1000));
            }
            // Sends from the render's thread. `end` lives on that thread's stack, so an observer
            // has to copy what it wants to keep.
            m_observable.Send(&end);
        });
        return true;
    }
    // exchange returns the former value, so the first call answers true and repeated calls answer
    // false.
    bool Abort() override { return !m_aborted.exchange(true); }

private:
    Ending m_ending;
    // Refers to the fixture's counter, so the count can still be read after the render itself is
    // gone.
    std::atomic<int>& m_started;
    ConvertObservable m_observable;
    std::thread m_thread;
    std::atomic<bool> m_aborted{false};
};

class MediaConverterTimeline : public testing::Test {
protected:
    void SetUp() override {
        LVideoTime::SetVideoSystem(VS_NTSC);
        notifier = std::make_unique<ConvertNotifier>(observable);
        estimate.seconds = {0, 0, 100, 0, 0, 0};
    }
    // Each call of the factory makes a fresh render with the same ending. The lambda keeps the
    // fixture's `this`, so all renders count in `started` and must not outlive the fixture.
    VideoTimelineRenderFactory Factory(Ending ending) {
        return [this, ending] { return std::make_unique<ScriptedVideoRender>(ending, started); };
    }
    static ILStructCut& AddCut(ILStructCutList& title, std::shared_ptr<ILAssetItem> movie) {
        return Structure::AddCut(title, std::move(movie), LayoutTest::Sound(u"/media/sound.ac3", 0, 2000));
    }

    Structure structure;
    ConvertObservable observable;
    std::unique_ptr<ConvertNotifier> notifier;
    StageTimeEstimate estimate;
    std::atomic<int> started{0};
};

TEST_F(MediaConverterTimeline, CutsJoinTheirFoldersTimelineUnlessTheyCannotFollow) {
    ILStructCutList& first = structure.NewTitle();
    AddCut(first, Mpeg2(0, 2000));
    AddCut(first, Mpeg2(2000, 4000));
    // Starts a second timeline within the same folder, because its frame rate of 2500 differs from
    // the 2997 of the two cuts before it.
    AddCut(first, Mpeg2(0, 2000, 2500));
    ILStructCutList& second = structure.NewTitle();
    AddCut(second, Mpeg2(0, 2000));
    VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::Complete));

    EXPECT_GE(converter.EstimateForBurning(8000000), 10u);

    // Two cuts that follow each other, one at another frame rate, and a folder of its own.
    ASSERT_EQ(converter.GetTimelines().GetCount(), 3u);
    // The four cuts spread over the timelines as 2 + 1 + 1. The last one matches the first cut in
    // every format value and is apart only because it belongs to another title.
    EXPECT_EQ(converter.GetTimelines().GetTimelineOutputInfo(0).GetMediaUnitList().GetMediaUnitCount(), 2u);
    EXPECT_EQ(converter.GetTimelines().GetTimelineOutputInfo(1).GetMediaUnitList().GetMediaUnitCount(), 1u);
    EXPECT_EQ(converter.GetTimelines().GetTimelineOutputInfo(2).GetMediaUnitList().GetMediaUnitCount(), 1u);
    EXPECT_EQ(converter.GetTimelines().GetTimelineOutputInfo(0).GetOutputFormat().codec, LVideoFormat::VC_MPEG2_ES);
    EXPECT_EQ(converter.GetItems().GetCount(), 4u);
}

TEST_F(MediaConverterTimeline, ACutThatNeedsStrongRegulationJoinsATimelineAtTheTargetRate) {
    ILStructCutList& title = structure.NewTitle();
    AddCut(title, Mpeg2(0, 2000));
    ILStructCut& strong = AddCut(title, Mpeg2(0, 2000, 2500));
    // The same mix of frame rates splits in the test above. Marking the unit lets it join, since
    // it will be re-encoded to the target rate anyway; the mark must be set before
    // EstimateForBurning, which lays out the timelines.
    Structure::UnitOf(strong).ChangeMpegConversionState(LMpegConversionState::CONVERSION_STRONG_NEEDED);
    VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::Complete));
    converter.EstimateForBurning(8000000);
    EXPECT_EQ(converter.GetTimelines().GetCount(), 1u);
}

TEST_F(MediaConverterTimeline, RenderedTimelinesEnterEachUnitsPartIntoTheContentsPlan) {
    ILStructCutList& title = structure.NewTitle();
    // The movies are kept in variables because the plan is searched by their IDs, although the
    // timelines work on copies of the units.
    std::shared_ptr<CopyableMovie> a = Mpeg2(0, 2000);
    std::shared_ptr<CopyableMovie> b = Mpeg2(2000, 4000);
    AddCut(title, a);
    AddCut(title, b);
    VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::Complete));
    converter.EstimateForBurning(8000000);
    AssetItemConversionList contents;

    converter.StartConvert(estimate, contents, nullptr);

    // One render serves both cuts, yet the plan gets an entry for each of them.
    EXPECT_EQ(started.load(), 1);
    ASSERT_EQ(contents.GetCount(), 2u);
    const AssetItemConversionInfo& first = contents.FindReferenceById(a->GetID());
    const AssetItemConversionInfo& next = contents.FindReferenceById(b->GetID());
    EXPECT_EQ(first.GetSpan().GetInFrame(), 0);
    // The out frame is exclusive: the second span begins at the very frame number where the first
    // ends, with no frame lost or shown twice.
    EXPECT_EQ(next.GetSpan().GetInFrame(), first.GetSpan().GetOutFrame()) << "the second part follows the first";
    ASSERT_NE(first.GetSourceItem(), nullptr);
    EXPECT_EQ(first.GetSourceItem(), next.GetSourceItem()) << "both are parts of the one output";
}

TEST_F(MediaConverterTimeline, WholeDvdProgramStreamsPlayWhereTheyLieAndAnythingElseIsRendered) {
    enum Change { none, strongRegulation, otherPeakRate };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<CopyableMovie>> movies;
        Change change;
        bool inPlace;
    };
    // The first two cases may play in place; each later one breaks a condition. Parts 0-2000 and
    // 2000-4000 of a 4000 ms file meet and reach its end, whereas 0-2000 and 2100-4000 leave out
    // 100 ms. Leaving a 4000 ms file at 2000 for another file fails as well, though the second
    // file is whole.
    const Case cases[] = {
        {"one file in two parts that meet",
         {Mpeg2(0, 2000, 2997, 4000), Mpeg2(2000, 4000, 2997, 4000)},
         none,
         true},
        {"two whole files",
         {Mpeg2(0, 4000, 2997, 4000), Mpeg2(0, 3000, 2997, 3000, u"/media/other.mpg")},
         none,
         true},
        {"the first part of a file", {Mpeg2(0, 2000, 2997, 4000)}, none, false},
        {"a part from inside", {Mpeg2(1000, 4000, 2997, 4000)}, none, false},
        {"parts with a gap", {Mpeg2(0, 2000, 2997, 4000), Mpeg2(2100, 4000, 2997, 4000)}, none, false},
        {"a file left before its end",
         {Mpeg2(0, 2000, 2997, 4000), Mpeg2(0, 3000, 2997, 3000, u"/media/other.mpg")},
         none,
         false},
        {"a file needing regulation", {Mpeg2(0, 4000, 2997, 4000)}, strongRegulation, false},
        {"another peak rate out", {Mpeg2(0, 4000, 2997, 4000)}, otherPeakRate, false},
        {"DV", {Dv(0, 4000)}, none, false},
    };
    for (const Case& c : cases) {
        // A structure for each case keeps the cuts of one from adding timelines to the next.
        Structure local;
        local.manager->GetStructDvd()->SetNtscSetting(true);
        ILStructCutList& title = local.NewTitle();
        for (const auto& movie : c.movies) {
            ILStructCut& cut =
                Structure::AddCut(title, movie, LayoutTest::Sound(u"/media/sound.ac3", 0, 4000));
            if (c.change == strongRegulation) {
                Structure::UnitOf(cut).ChangeMpegConversionState(
                    LMpegConversionState::CONVERSION_STRONG_NEEDED);
            }
        }
        VideoTimelineConverter converter(*notifier, *local.manager, Factory(Ending::Complete));
        converter.EstimateForBurning(8000000);
        // Also holds for the cases with two files: cuts of one title and one format share a
        // timeline even when they come from different files.
        ASSERT_EQ(converter.GetTimelines().GetCount(), 1u) << c.what;
        TimelineOutputInfo& timeline = converter.GetTimelines().GetTimelineOutputInfo(0);
        LVideoFormat output = timeline.GetOutputFormat();
        if (c.change == otherPeakRate) {
            // Changes a copy of the output format, so that 9000000 stands against the stream's
            // 8000000 while everything else still fits.
            output.maxBitRate = 9000000;
        }
        EXPECT_EQ(VideoTimelineConverter::PlaysWhereItLies(timeline.GetMediaUnitList(), output, true),
                  c.inPlace)
            << c.what;
        // Every movie in the table is NTSC, so on a PAL disc even the two in-place cases must be
        // refused.
        EXPECT_FALSE(VideoTimelineConverter::PlaysWhereItLies(timeline.GetMediaUnitList(), output, false))
            << c.what << " on a PAL disc";
    }
}

TEST_F(MediaConverterTimeline, ATimelineThatPlaysWhereItLiesIsNotRenderedAndLeavesItsUnitsTheirOwnFiles) {
    // The movies are NTSC, and a stream may stay where it lies only if the disc has the same video
    // system.
    structure.manager->GetStructDvd()->SetNtscSetting(true);
    ILStructCutList& title = structure.NewTitle();
    AddCut(title, Mpeg2(0, 2000, 2997, 4000));
    AddCut(title, Mpeg2(2000, 4000, 2997, 4000));
    ILStructCutList& other = structure.NewTitle();
    // Just the first 1000 of 4000 ms, which is not a whole file and therefore forces a render of
    // the second timeline.
    std::shared_ptr<CopyableMovie> part = Mpeg2(0, 1000, 2997, 4000, u"/media/other.mpg");
    AddCut(other, part);
    VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::Complete));
    converter.EstimateForBurning(8000000);
    ASSERT_EQ(converter.GetTimelines().GetCount(), 2u);
    AssetItemConversionList contents;

    converter.StartConvert(estimate, contents, nullptr);

    EXPECT_EQ(started.load(), 1) << "only the part of the other file is rendered";
    // Units that play in place get no entry in the plan; the single entry is for the rendered
    // part, found by its ID below.
    ASSERT_EQ(contents.GetCount(), 1u);
    EXPECT_NE(contents.FindById(part->GetID()), nullptr);
}

TEST_F(MediaConverterTimeline, AFailedTimelineFailsAndAnAbortedOneAborts) {
    ILStructCutList& title = structure.NewTitle();
    AddCut(title, Mpeg2(0, 2000));
    // Shared by both runs, so the zero count at the end shows that neither the failed nor the
    // aborted timeline left an entry behind.
    AssetItemConversionList contents;
    {
        VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::Fail));
        converter.EstimateForBurning(8000000);
        EXPECT_THROW(converter.StartConvert(estimate, contents, nullptr), ConversionFailedException);
        EXPECT_EQ(notifier->GetResult().GetError(), static_cast<ERROR_CODE>(5));
    }
    // The failed run has already raised the counter to 1. Without the reset the canceller would
    // pass its loop at once and might call Abort before the second run had started.
    started = 0;
    VideoTimelineConverter converter(*notifier, *structure.manager, Factory(Ending::HoldUntilAbort));
    converter.EstimateForBurning(8000000);
    std::thread canceller([&] {
        while (started.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        converter.Abort();
    });
    // An aborted timeline run throws, whereas the background-music converter returns quietly when
    // aborted; callers have to handle both.
    EXPECT_THROW(converter.StartConvert(estimate, contents, nullptr), ConversionAbortedException);
    canceller.join();
    EXPECT_EQ(contents.GetCount(), 0u);
}

TEST_F(MediaConverterTimeline, TheMediaEngineRendersABurningTimeline) {
    const std::u16string movie = LayoutTest::Fixture("dv_ntsc.avi");
    std::shared_ptr<ILAssetItem> video = GetAssetItemManager()->RegisterVideo(LFile(LString(movie), 0));
    ILStructCutList& title = structure.NewTitle();
    // The same DV file is registered twice, once as video and once as audio, since a cut takes its
    // picture and its sound as separate items.
    Structure::AddCut(title, video, GetAssetItemManager()->RegisterAudio(LFile(LString(movie), 0)));
    // No factory is passed, so the converter makes its own renders and this test needs the media
    // engine and the fixture file.
    VideoTimelineConverter converter(*notifier, *structure.manager);
    converter.EstimateForBurning(6000000);
    ASSERT_EQ(converter.GetTimelines().GetCount(), 1u);
    AssetItemConversionList contents;

    converter.StartConvert(estimate, contents, nullptr);

    const AssetItemConversionInfo& entry = contents.FindReferenceById(video->GetID());
    ASSERT_NE(entry.GetSourceItem(), nullptr);
    // The item's path is UTF-16 text; it is turned into UTF-8 for the file system check and for
    // the failure message.
    const std::string path = Os::Utf16ToUtf8(entry.GetSourceItem()->GetPathName().Text());
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    // A file that exists but is empty would pass the check above, so the size is tested as well.
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    ASSERT_NE(entry.GetTargetFormat(), nullptr);
    EXPECT_EQ(entry.GetTargetFormat()->codec, LVideoFormat::VC_MPEG2_ES);
}

} // namespace
