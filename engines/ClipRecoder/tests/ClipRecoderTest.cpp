// The transcoder over the media engine: DV fixtures become DVD program streams that dvdauthor takes,
// reported in order; the queue counts what is still to come; aborts, refusals and failures.
#include "ClipRecoder/ILClipRecoder.h"
#include "ClipRecoder/LClipRecoderResult.h"

#include "MediaFixtures/FixturePath.h"
#include "RenderStreamReader.h"
#include "TestSupport/ScratchFolder.h"

#include "CoreKit/LFile.h"
#include "QelThread/QelObserver.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

// Runs the real transcoder on small movie files and checks the reports it sends and the files it
// leaves. The fixture creates a transcoder for each test and attaches a Recorder, which copies
// every report on the delivering thread and counts the ends. A test queues conversions, blocks in
// WaitForEnds and then examines the copied list. Tests that must act in the middle of a conversion
// do so through the recorder's onReport callback.
struct Report {
    LCommandResultId kind;
    uint32_t progress;
    int32_t error;
    int32_t queued; // the transcoder's queue as the report arrived
    std::string name;
    std::string file;
};

// Records every report and lets the test wait for the ends of conversions.
class Recorder : public QelObserver {
public:
    // Takes a reference to the fixture's pointer, since the recorder is built before SetUp has
    // created the transcoder.
    explicit Recorder(ILClipRecoder*& recoder) : m_recoder(recoder) {}
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LClipRecoderResult*>(record);
        // Read while the report is being delivered, so the count shows the queue at that moment
        // and not when the test looks at it.
        const int32_t queued = m_recoder->GetQueuedCount();
        std::lock_guard lock(m_mutex);
        m_reports.push_back({result.GetResult(), result.GetProgress(),
                             static_cast<int32_t>(result.GetError()), queued,
                             Os::Utf16ToUtf8(result.GetName().Text()),
                             Os::Utf16ToUtf8(result.GetVideoSource().GetSourceFile().GetPathName().Text())});
        // Relies on the order of the kinds: STARTED and PROGRESS come before COMPLETED, while
        // ABORTED and FAILED come after it.
        if (result.GetResult() >= COMMAND_RESULT_COMPLETED) {
            ++m_ends;
        }
        m_changed.notify_all();
        // The callback runs with m_mutex held, so it must not call Reports, Ends or WaitForEnds,
        // which take the same lock.
        if (onReport) {
            onReport(result);
        }
    }
    // The count covers the recorder's whole life, not the time since the last call: after one end,
    // the next must be awaited with 2. False means that 120 seconds went by first.
    bool WaitForEnds(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(120), [&] { return m_ends >= count; });
    }
    // Returns a copy, so a test can go through the reports while more arrive.
    std::vector<Report> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    std::vector<Report> Ends() {
        std::vector<Report> ends;
        for (const Report& report : Reports()) {
            if (report.kind >= COMMAND_RESULT_COMPLETED) {
                ends.push_back(report);
            }
        }
        return ends;
    }
    // Called on the transcoder's thread after each report is recorded.
    std::function<void(const LClipRecoderResult&)> onReport;

private:
    ILClipRecoder*& m_recoder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
    int m_ends = 0;
};

struct ClipRecoderTest : ::testing::Test {
    // Must stay above the recorder, which binds to it on construction.
    ILClipRecoder* recoder = nullptr;
    Recorder recorder{recoder};

    void SetUp() override {
        // Comes first because making LVideoSource values, as both the tests and the reports do,
        // needs a chosen video system.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        recoder = CreateClipRecoder();
        ASSERT_NE(recoder, nullptr);
        recoder->AddObserver(&recorder);
    }
    void TearDown() override {
        // The pointer is null when SetUp failed or when the test has destroyed the transcoder
        // itself.
        if (recoder != nullptr) {
            recoder->RemoveObserver(&recorder);
            recoder->Destroy();
        }
    }
    static LVideoSource Movie(const std::string& fixture, const char16_t* name) {
        LVideoSource source(LFile(LString(Os::Utf8ToUtf16(MediaFixtures::FixturePath(fixture))), 0), false);
        source.SetName(LString(name));
        return source;
    }
};

TEST_F(ClipRecoderTest, ADvMovieBecomesADvdProgramStreamThatDvdauthorTakes) {
    struct Case {
        const char* fixture;
        LResolutionSet format;
        bool pal;
        int height;
    };
    // The two cases differ in video system, height and aspect, so a value fixed for one of them
    // would show up in the other.
    const Case cases[] = {{"dv_ntsc.avi", LResolutionSet::MPEG2_NTSC_FULL_NORMAL, false, 480},
                          {"dv_pal_wide.avi", LResolutionSet::MPEG2_PAL_FULL_WIDE, true, 576}};
    int ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_EQ(recoder->Convert(Movie(c.fixture, u"Harbour"), c.format, 6000000), 0);
        // Waits for each conversion before the next is queued; the ends add up, so the cases wait
        // for 1 and then 2.
        ASSERT_TRUE(recorder.WaitForEnds(++ended));
    }
    const std::vector<Report> reports = recorder.Reports();
    // One index runs through the reports of both cases in turn. Each case must use up exactly its
    // own STARTED, PROGRESS and end reports.
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_LT(at, reports.size());
        EXPECT_EQ(reports[at].kind, COMMAND_RESULT_STARTED);
        EXPECT_EQ(reports[at].name, "Harbour");
        uint32_t last = 0;
        for (++at; at < reports.size() && reports[at].kind == COMMAND_RESULT_PROGRESS; ++at) {
            // Equal values are allowed, so a first report of 0 percent passes against the starting
            // value of 0.
            EXPECT_GE(reports[at].progress, last);
            EXPECT_LE(reports[at].progress, 100u);
            last = reports[at].progress;
        }
        ASSERT_LT(at, reports.size());
        const Report& end = reports[at++];
        ASSERT_EQ(end.kind, COMMAND_RESULT_COMPLETED) << end.error;
        EXPECT_EQ(end.progress, 100u);
        EXPECT_EQ(fs::path(end.file).extension(), ".mpg");
        // The report must name the new file, not the movie that was converted.
        EXPECT_NE(end.file, MediaFixtures::FixturePath(c.fixture));

        const RenderTesting::RenderedFile read = RenderTesting::ReadRendered(end.file);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(read.videoCodec, "mpeg2video");
        EXPECT_EQ(read.width, 720);
        EXPECT_EQ(read.height, c.height);
        EXPECT_EQ(read.audioCodec, "ac3");
        EXPECT_EQ(read.sampleRate, 48000);
        EXPECT_TRUE(RenderTesting::IsDvdPackStream(end.file));
        const RenderTesting::SequenceHeader header = RenderTesting::ReadSequenceHeader(end.file);
        // In an MPEG-2 sequence header, aspect code 3 stands for 16:9 and 2 for 4:3.
        EXPECT_EQ(header.aspectCode, c.format.GetAspectRatio().IsWide() ? 3 : 2);
        const RenderTesting::AuthoringResult authored =
            RenderTesting::AuthorDvdTitle(end.file, TestSupport::MakeScratchFolder("authored"), c.pal);
        EXPECT_TRUE(authored.ran) << authored.output;
        // COMPLETED leaves the file to the receiver. One left behind in the work folder could also
        // fail the search for .mpg files in the last test.
        fs::remove(end.file);
    }
    // Any report beyond the two expected runs would leave the index short of the end.
    EXPECT_EQ(at, reports.size());
}

TEST_F(ClipRecoderTest, EachEndComesBeforeTheNextConversionLeavesTheQueue) {
    for (const char16_t* name : {u"one", u"two"}) {
        // A rate of 0 is below the lowest accepted one, so these conversions run at 8,000,000.
        ASSERT_EQ(recoder->Convert(Movie("dv_ntsc.dv", name), LResolutionSet::MPEG2_NTSC_FULL_WIDE, 0), 0);
    }
    ASSERT_TRUE(recorder.WaitForEnds(2));
    const std::vector<Report> ends = recorder.Ends();
    ASSERT_EQ(ends.size(), 2u);
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].kind, COMMAND_RESULT_COMPLETED);
        // The first end still sees the second conversion waiting, 1 - 0 = 1; the second sees 1 - 1
        // = 0.
        EXPECT_EQ(ends[i].queued, static_cast<int32_t>(1 - i)) << "the queue behind conversion " << i;
        fs::remove(ends[i].file);
    }
    EXPECT_EQ(recoder->GetQueuedCount(), 0);
}

TEST_F(ClipRecoderTest, AnAbortEndsTheRunningConversionAndDropsTheQueue) {
    std::string output;
    // Calls Abort from inside an update, which also shows that the transcoder holds no lock there
    // that Abort needs.
    recorder.onReport = [this](const LClipRecoderResult& result) {
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            recoder->Abort();
        }
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(
            recoder->Convert(Movie("dv_ntsc.avi", u"long"), LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 8000000),
            0);
    }
    // One end is enough for the aborted batch: conversions dropped from the queue report nothing.
    ASSERT_TRUE(recorder.WaitForEnds(1));
    // The callback has to go before the next conversion, or its first progress would abort that
    // one too.
    recorder.onReport = nullptr;
    EXPECT_EQ(recoder->GetQueuedCount(), 0);
    // The queue is idle again: a new conversion still runs.
    ASSERT_EQ(
        recoder->Convert(Movie("dv_ntsc.dv", u"after"), LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 8000000), 0);
    ASSERT_TRUE(recorder.WaitForEnds(2));
    const std::vector<Report> ends = recorder.Ends();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].kind, COMMAND_RESULT_ABORTED);
    EXPECT_EQ(ends[1].kind, COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(ends[1].name, "after");
    fs::remove(ends[1].file);
}

TEST_F(ClipRecoderTest, RefusalsAndFailuresAreReportedAndLeaveNoOutput) {
    // The three refusals have different causes: no movie file, a format that is not MPEG-2, and a
    // picture narrower than 720. They return -1 and send no report, so the list checked below
    // holds just the two reports of the text file.
    EXPECT_EQ(recoder->Convert(LVideoSource(), LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 0), -1);
    EXPECT_EQ(recoder->Convert(Movie("dv_ntsc.dv", u"small"), LResolutionSet::MPEG1_NTSC_NORMAL, 0), -1);
    EXPECT_EQ(recoder->Convert(Movie("dv_ntsc.dv", u"half"), LResolutionSet::MPEG2_NTSC_HALF_D1_NORMAL, 0),
              -1);
    const std::string folder = TestSupport::MakeScratchFolder("not-a-movie");
    TestSupport::WriteFileBytes(folder + "/notes.avi", "not a movie at all");
    LVideoSource text(LFile(LString(Os::Utf8ToUtf16(folder + "/notes.avi")), 0), false);
    // Accepted, because Convert looks only at whether there is a file and at the format. The
    // failure comes on the worker, when the media engine finds no usable video.
    ASSERT_EQ(recoder->Convert(text, LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 0), 0);
    ASSERT_TRUE(recorder.WaitForEnds(1));
    const std::vector<Report> reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].kind, COMMAND_RESULT_STARTED);
    EXPECT_EQ(reports[0].name, "notes") << "a movie without a name shows its file's title";
    EXPECT_EQ(reports[1].kind, COMMAND_RESULT_FAILED);
    // 2 is the source error of LClipRecoderResult.
    EXPECT_EQ(reports[1].error, 2);
}

TEST_F(ClipRecoderTest, DestroyingWhileConvertingReportsNothingMoreAndRemovesTheOutput) {
    std::mutex mutex;
    std::condition_variable started;
    bool running = false;
    recorder.onReport = [&](const LClipRecoderResult& result) {
        if (result.GetResult() == COMMAND_RESULT_PROGRESS) {
            // A separate mutex, because the test thread waits on its own flag and not on the
            // recorder's count of ends.
            std::lock_guard lock(mutex);
            running = true;
            started.notify_all();
        }
    };
    ASSERT_EQ(recoder->Convert(Movie("dv_ntsc.avi", u"gone"), LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 0), 0);
    ASSERT_EQ(recoder->Convert(Movie("dv_ntsc.avi", u"never"), LResolutionSet::MPEG2_NTSC_FULL_NORMAL, 0), 0);
    {
        std::unique_lock lock(mutex);
        // Progress shows that the render is under way, so Destroy has a live renderer to stop and
        // an output to remove.
        ASSERT_TRUE(started.wait_for(lock, std::chrono::seconds(120), [&] { return running; }));
    }
    // Joins the worker, so the callback can no longer run when the local variables it refers to go
    // out of scope.
    recoder->Destroy();
    // Keeps TearDown from using the freed transcoder.
    recoder = nullptr;
    const size_t seen = recorder.Reports().size();
    for (const Report& report : recorder.Reports()) {
        // The second conversion was still queued and must have left no trace, not even a STARTED.
        EXPECT_EQ(report.name, "gone");
        // Only STARTED and PROGRESS may appear: the stopped conversion's end is not delivered
        // during destruction.
        EXPECT_LT(report.kind, COMMAND_RESULT_COMPLETED);
    }
    EXPECT_EQ(recorder.Reports().size(), seen);
    const std::string work =
        Os::Utf16ToUtf8(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text());
    // Looks through the folder the transcoder writes to; a partial output of the stopped render
    // would be found by its extension.
    for (const auto& entry : fs::directory_iterator(work)) {
        EXPECT_NE(entry.path().extension(), ".mpg") << entry.path();
    }
}

} // namespace
} // namespace Velmora
