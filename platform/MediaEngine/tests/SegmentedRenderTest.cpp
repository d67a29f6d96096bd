// Movies encoded as segments on several threads and joined into one DVD stream: the stream is probed
// with libavformat and made into a title by dvdauthor; a stopped render and a source damaged in its
// third segment leave no file and no thread behind.
#include "EndNotify.h"
#include "RenderPlan.h"
#include "RenderSegments.h"
#include "RenderStreamReader.h"

#include "FixtureWriter.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/ProcessorSlots.h"
#include "MediaEngineDoubles/ProcessorSlotCount.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "TestSupport/AtomicMax.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kClipSeconds = 12;
constexpr int kWorkers = 4; // the clips make three or four segments of at least three seconds

struct SystemCase {
    const char* name;
    bool pal;
    int frames;     // the clip's pictures
    int longestGop; // what a DVD allows
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const SystemCase& c, std::ostream* out) {
    *out << c.name;
}

const SystemCase kSystems[] = {{"ntsc", false, kClipSeconds * 30000 / 1001, 18},
                               {"pal", true, kClipSeconds * 25, 15}};

std::string SegmentScratch(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp ? tmp : "/tmp") / ("segmented_" + name);
    fs::create_directories(folder);
    return folder.string();
}

// A DV clip in AVI with 48 kHz stereo sound, written once per run of the tests.
std::string DvClip(const SystemCase& system) {
    const std::string path = SegmentScratch(system.name) + "/dv_" + system.name + ".avi";
    if (!fs::exists(path)) {
        MediaFixtures::Recipe recipe;
        recipe.fileName = fs::path(path).filename().string();
        recipe.muxer = "avi";
        recipe.packaging = MediaFixtures::Packaging::DvInAvi;
        recipe.hasVideo = true;
        recipe.video.codec = "dvvideo";
        recipe.video.pixelFormat = system.pal ? "yuv420p" : "yuv411p";
        recipe.video.width = 720;
        recipe.video.height = system.pal ? 576 : 480;
        recipe.video.rateNumerator = system.pal ? 25 : 30000;
        recipe.video.rateDenominator = system.pal ? 1 : 1001;
        recipe.video.aspectNumerator = system.pal ? 16 : 8;
        recipe.video.aspectDenominator = system.pal ? 15 : 9;
        recipe.video.frames = system.frames;
        recipe.hasAudio = true;
        recipe.audio.codec = "pcm_s16le";
        recipe.audio.sampleRate = 48000;
        recipe.audio.channels = 2;
        MediaFixtures::WriteFixture(recipe, path + ".partial");
        fs::rename(path + ".partial", path);
    }
    return path;
}

// A copy of `source` whose video packets from `first` to `last` are cut to a few bytes, so the DV
// decoder cannot make pictures of them.
void WriteDamagedCopy(const std::string& source, const std::string& copy, int first, int last) {
    AVFormatContext* input = nullptr;
    ASSERT_GE(avformat_open_input(&input, source.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, "avi", copy.c_str()), 0);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        ASSERT_NE(stream, nullptr);
        ASSERT_GE(avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar), 0);
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
    }
    ASSERT_GE(avio_open(&output->pb, copy.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    int picture = 0;
    while (av_read_frame(input, packet) >= 0) {
        const AVStream* stream = input->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (picture >= first && picture <= last) {
                av_shrink_packet(packet, 200);
            }
            ++picture;
        }
        av_packet_rescale_ts(packet, stream->time_base, output->streams[packet->stream_index]->time_base);
        ASSERT_GE(av_interleaved_write_frame(output, packet), 0);
    }
    av_packet_free(&packet);
    ASSERT_GE(av_write_trailer(output), 0);
    avio_closep(&output->pb);
    avformat_free_context(output);
    avformat_close_input(&input);
}

// The threads of this process now.
size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// A timeline of one clip of the whole file, and its renderer.
struct Movie {
    std::shared_ptr<QivTimeline> timeline;
    std::shared_ptr<QivRenderer> renderer;
};

Movie MovieOf(const std::string& path) {
    const std::u16string path16(path.begin(), path.end());
    int32_t opened = 0;
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(path16.c_str(), &opened);
    EXPECT_NE(media, nullptr) << path;
    Movie movie;
    if (!media) {
        return movie;
    }
    const int64_t frames = media->GetVideoInfo().frameCount;
    movie.timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    group->SetKind(QIV_GROUP_VIDEO);
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    movie.timeline->AddGroup(group, 0);
    group->AddTrack(track, 0);
    track->AddClip(clip, 0);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(frames - 1);
    clip->SetMediaIn(0);
    clip->SetMediaOut(frames - 1);
    clip->SetMediaObject(media, path16);
    media->Release();
    movie.renderer = movie.timeline->GetRenderer();
    return movie;
}

// What the movie converter asks for a DVD title: MPEG-2 at 6 Mb/s, peaks of 8 Mb/s.
QivRenderRequest DvdRequest(const std::string& output, bool pal) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    QivMpegRenderSettings& mpeg = request.mpeg;
    mpeg.outputPath = std::u16string(output.begin(), output.end());
    mpeg.video.width = 720;
    mpeg.video.height = pal ? 576 : 480;
    mpeg.video.aspectX = 4;
    mpeg.video.aspectY = 3;
    mpeg.video.rateNumerator = pal ? 25 : 30000;
    mpeg.video.rateDenominator = pal ? 1 : 1001;
    mpeg.mpegVideo.version = QIV_MPEG_VIDEO_2;
    mpeg.mpegVideo.variableBitRate = true;
    mpeg.mpegVideo.bitRate = 6000000;
    mpeg.mpegVideo.maxBitRate = 8000000;
    mpeg.mpegVideo.intraMatrix = QivDefaultIntraMatrix();
    mpeg.mpegVideo.nonIntraMatrix = QivDefaultIntraMatrix();
    mpeg.audio.samplingRate = 48000;
    return request;
}

// The video of a program stream as its demuxer and the MPEG video parser give it: one packet a picture.
struct VideoPackets {
    int videoStreams = 0;
    std::vector<int64_t> pts; // 90 kHz
    std::vector<int64_t> dts;
    std::vector<int64_t> bits;
    int groups = 0;
    int openGroups = 0;
    std::vector<int64_t> groupTimeCodes; // in pictures at the whole rate
};

VideoPackets ReadVideoPackets(const std::string& path, int wholeRate) {
    VideoPackets video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return video;
    }
    avformat_find_stream_info(format, nullptr);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        video.videoStreams += format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
    }
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    while (index >= 0 && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            video.pts.push_back(packet->pts);
            video.dts.push_back(packet->dts);
            video.bits.push_back(int64_t{packet->size} * 8);
            for (int i = 0; i + 7 < packet->size; ++i) {
                const uint8_t* b = packet->data + i;
                if (b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0xB8) {
                    ++video.groups;
                    video.openGroups += (b[7] & 0x40) ? 0 : 1;
                    const int hours = (b[4] >> 2) & 31;
                    const int minutes = ((b[4] & 3) << 4) | (b[5] >> 4);
                    const int seconds = ((b[5] & 7) << 3) | (b[6] >> 5);
                    const int pictures = ((b[6] & 31) << 1) | (b[7] >> 7);
                    video.groupTimeCodes.push_back(((hours * 60 + minutes) * 60 + seconds) * wholeRate + pictures);
                }
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return video;
}

// What a joined stream of `system`'s clip must be: the clip's pictures in closed groups of the DVD's
// length with one stream's time codes and time stamps, its buffer never empty, its sound as long as
// its pictures, a title dvdauthor makes without a warning.
void ExpectDiscStream(const std::string& output, const std::string& folder, const SystemCase& system) {
    const RenderTesting::RenderedFile file = RenderTesting::ReadRendered(output);
    EXPECT_EQ(file.frames, system.frames);
    EXPECT_LE(file.longestGop, system.longestGop);
    EXPECT_EQ(file.audioCodec, "mp2");
    EXPECT_EQ(file.bottomFirstPictures, file.frames); // DV's field order, kept and flagged by every segment
    const int wholeRate = system.pal ? 25 : 30;
    const VideoPackets video = ReadVideoPackets(output, wholeRate);
    EXPECT_EQ(video.videoStreams, 1);
    ASSERT_EQ(video.pts.size(), static_cast<size_t>(system.frames));
    // Every group closed (what lets the segments stand alone), their time codes those of one stream.
    const int gop = system.pal ? 12 : 15;
    EXPECT_EQ(video.groups, (system.frames + gop - 1) / gop);
    EXPECT_EQ(video.openGroups, 0);
    for (size_t i = 0; i < video.groupTimeCodes.size(); ++i) {
        EXPECT_EQ(video.groupTimeCodes[i], static_cast<int64_t>(i) * gop) << "group " << i;
    }
    // No time stamp jumps: the pictures follow each other one picture apart (a picture that starts
    // inside a pack of another has no time stamp of its own), decoding times rise.
    const int64_t step = system.pal ? 3600 : 3003;
    std::vector<int64_t> shown;
    std::copy_if(video.pts.begin(), video.pts.end(), std::back_inserter(shown),
                 [](int64_t pts) { return pts != AV_NOPTS_VALUE; });
    std::sort(shown.begin(), shown.end());
    ASSERT_GT(shown.size(), video.pts.size() / 2);
    EXPECT_EQ(shown.back() - shown.front(), (system.frames - 1) * step);
    for (size_t i = 1; i < shown.size(); ++i) {
        ASSERT_EQ((shown[i] - shown[i - 1]) % step, 0) << "picture " << i;
        ASSERT_GT(shown[i], shown[i - 1]) << "picture " << i;
    }
    int64_t lastDts = AV_NOPTS_VALUE;
    for (size_t i = 0; i < video.dts.size(); ++i) {
        if (video.dts[i] != AV_NOPTS_VALUE) {
            ASSERT_TRUE(lastDts == AV_NOPTS_VALUE || video.dts[i] > lastDts) << "packet " << i;
            lastDts = video.dts[i];
        }
    }
    // The decoder's buffer, filled at the peak rate, never runs dry; the average stays at the request's.
    double level = 1835008.0 * 3 / 4;
    const double fill = 8000000.0 * step / 90000;
    int underflows = 0;
    int64_t bits = 0;
    for (const int64_t picture : video.bits) {
        level -= static_cast<double>(picture);
        underflows += level < 0 ? 1 : 0;
        level = std::min(std::max(level, 0.0) + fill, 1835008.0);
        bits += picture;
    }
    EXPECT_EQ(underflows, 0);
    const double seconds = static_cast<double>(system.frames) * step / 90000;
    EXPECT_LE(static_cast<double>(bits) / seconds, 6000000.0 * 1.05);

    // The sound lasts as long as the pictures.
    const RenderTesting::PacketTimes times = RenderTesting::ReadPacketTimes(output);
    EXPECT_TRUE(times.increasing);
    EXPECT_NEAR(times.audioEnd - times.audioFirst, times.videoEnd - times.videoFirstDts, 0.05);
    EXPECT_NEAR(times.audioFirst, times.videoFirstDts, 0.05);

    EXPECT_TRUE(RenderTesting::IsDvdPackStream(output));
    const RenderTesting::AuthoringResult authored = RenderTesting::AuthorDvdTitle(output, folder, system.pal);
    EXPECT_TRUE(authored.ran) << authored.output;
    EXPECT_EQ(authored.output.find("WARN"), std::string::npos) << authored.output;
    EXPECT_EQ(authored.output.find("ERR"), std::string::npos) << authored.output;
}

class SegmentedRenderTest : public testing::TestWithParam<SystemCase> {
protected:
    void SetUp() override { SetProcessorSlotCountForTesting(kWorkers); }
    void TearDown() override {
        SetProcessorSlotCountForTesting(0);
        SetRenderSegmentStartLevelForTesting(0);
    }
};

class SegmentedRenderSlots : public testing::Test {
protected:
    void SetUp() override { SetProcessorSlotCountForTesting(kWorkers); }
    void TearDown() override { SetProcessorSlotCountForTesting(0); }
};

TEST(RenderSegmentLayout, CutsAtWholeGroupsIntoSegmentsSizedToTheWorkers) {
    struct Case {
        const char* name;
        std::vector<RenderSegmentClip> clips;
        int gop;
        int rateNumerator;
        int rateDenominator;
        int workers;
        std::vector<int64_t> lengths; // of the segments, in order
    };
    const std::vector<int64_t> fiveMinutes(30, 300); // 9000 pictures: capped at 10 s a segment
    std::vector<int64_t> twoClips(41, 90);           // 3 s each; the second clip's rest goes last
    twoClips.push_back(110);
    const Case cases[] = {
        {"five NTSC minutes on 8", {{0, 9000}}, 15, 30000, 1001, 8, fiveMinutes},
        {"twelve PAL seconds on 4, at least 3 s", {{0, 300}}, 12, 25, 1, 4, {84, 84, 84 + 48}},
        {"a clip shorter than a segment", {{10, 100}}, 15, 30000, 1001, 8, {100}},
        {"two clips on 16, at least 3 s", {{0, 3600}, {500, 200}}, 15, 30000, 1001, 16, twoClips},
    };
    for (const Case& c : cases) {
        const std::vector<RenderSegment> segments =
            LayOutRenderSegments(c.clips, c.gop, c.rateNumerator, c.rateDenominator, c.workers);
        std::vector<int64_t> lengths;
        int64_t next = 0;
        for (const RenderSegment& segment : segments) {
            lengths.push_back(segment.Frames());
            EXPECT_EQ(segment.firstPicture, next) << c.name;
            const int64_t clipStart = c.clips[segment.clip].mediaIn;
            EXPECT_EQ((segment.mediaIn - clipStart) % c.gop, 0) << c.name;
            next += segment.Frames();
        }
        EXPECT_EQ(lengths, c.lengths) << c.name;
    }
}

TEST_P(SegmentedRenderTest, SegmentsJoinIntoOneStreamTheDiscTakes) {
    const SystemCase& system = GetParam();
    const std::string folder = SegmentScratch(std::string(system.name) + "_joined");
    const std::string output = folder + "/title.mpg";
    Movie movie = MovieOf(DvClip(system));
    ASSERT_TRUE(movie.renderer);
    ASSERT_EQ(movie.renderer->SetRequest(DvdRequest(output, system.pal)), QIV_S_OK);
    RenderTesting::EndNotify notify;
    ASSERT_EQ(movie.renderer->Start(&notify, 0), QIV_S_OK);
    ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(notify.errors.empty());

    ExpectDiscStream(output, folder, system);
}

TEST_P(SegmentedRenderTest, AConstantRateStreamIsCutTooAndNoJoinOverfillsTheBuffer) {
    const SystemCase& system = GetParam();
    const std::string folder = SegmentScratch(std::string(system.name) + "_constant");
    const std::string output = folder + "/title.mpg";
    QivRenderRequest request = DvdRequest(output, system.pal);
    request.mpeg.mpegVideo.variableBitRate = false; // 8 Mb/s throughout, as the disc writer asks
    request.mpeg.mpegVideo.bitRate = 8000000;
    const RenderPlanResult planned = MakeRenderPlan(request);
    ASSERT_TRUE(planned.plan);
    ASSERT_FALSE(planned.plan->variableBitRate);
    Movie movie = MovieOf(DvClip(system));
    ASSERT_TRUE(movie.renderer);
    ASSERT_EQ(movie.renderer->SetRequest(request), QIV_S_OK);
    RenderTesting::EndNotify notify;
    ASSERT_EQ(movie.renderer->Start(&notify, 0), QIV_S_OK);
    ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(notify.errors.empty());

    const int wholeRate = system.pal ? 25 : 30;
    const VideoPackets video = ReadVideoPackets(output, wholeRate);
    ASSERT_EQ(video.pts.size(), static_cast<size_t>(system.frames));
    const int gop = system.pal ? 12 : 15;
    EXPECT_EQ(video.groups, (system.frames + gop - 1) / gop) << "closed groups of segments";
    EXPECT_EQ(video.openGroups, 0);
    // The buffer, filled at the one rate for each picture's time, neither runs dry nor is filled past
    // its size anywhere, joins included (by more than a kilobit: the encoder's own model fills by
    // whole bits per picture, and the one-stream encode of the clip reaches 117 bits above it).
    const double size = 1835008.0;
    const double fill = 8000000.0 / (system.pal ? 25.0 : 30000.0 / 1001);
    double level = size * 3 / 4;
    int underflows = 0;
    int overflows = 0;
    int64_t bits = 0;
    for (const int64_t picture : video.bits) {
        level -= static_cast<double>(picture);
        underflows += level < 0 ? 1 : 0;
        level += fill;
        overflows += level > size + 1024 ? 1 : 0;
        bits += picture;
    }
    EXPECT_EQ(underflows, 0);
    EXPECT_EQ(overflows, 0);
    const double seconds = system.frames / (system.pal ? 25.0 : 30000.0 / 1001);
    EXPECT_NEAR(static_cast<double>(bits) / seconds, 8000000.0, 8000000.0 * 0.03);
    const RenderTesting::AuthoringResult authored = RenderTesting::AuthorDvdTitle(output, folder, system.pal);
    EXPECT_TRUE(authored.ran) << authored.output;
    EXPECT_EQ(authored.output.find("WARN"), std::string::npos) << authored.output;
    EXPECT_EQ(authored.output.find("ERR"), std::string::npos) << authored.output;
}

TEST_P(SegmentedRenderTest, ASegmentThatAssumedMoreBufferThanItsJoinLeftIsEncodedAgain) {
    const SystemCase& system = GetParam();
    const std::string folder = SegmentScratch(std::string(system.name) + "_encoded_again");
    const std::string output = folder + "/title.mpg";
    SetRenderSegmentStartLevelForTesting(1835008 + 1); // more than any join can leave
    const RenderPlanResult planned = MakeRenderPlan(DvdRequest(output, system.pal));
    ASSERT_TRUE(planned.plan);
    const RenderPlan& plan = *planned.plan;
    std::unique_ptr<RenderOutput> stream = RenderOutput::Open(plan);
    const RenderClipSpec spec{DvClip(system), 0, system.frames - 1, true, 0};
    const RenderClipSource whole(spec, stream->Format());
    std::optional<RenderSegmentedInput> input =
        PrepareSegmentedRender(plan, *stream, {RenderSegmentCandidate{&whole, spec, system.frames}});
    ASSERT_TRUE(input);
    const size_t segments = input->segments.size();
    const RenderSegmentedResult result = RunSegmentedRender(
        plan, *stream, *input, [](int) { return false; }, [](int64_t) { return true; });
    stream->Finish();
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.reencoded, static_cast<int64_t>(segments) - 1);
    ExpectDiscStream(output, folder, system);
}

TEST_P(SegmentedRenderTest, TwoProcessorsAreEnoughToCutARenderIntoSegmentsOneIsNot) {
    const SystemCase& system = GetParam();
    const std::string output = SegmentScratch(std::string(system.name) + "_processors") + "/title.mpg";
    const RenderPlanResult planned = MakeRenderPlan(DvdRequest(output, system.pal));
    ASSERT_TRUE(planned.plan);
    std::unique_ptr<RenderOutput> stream = RenderOutput::Open(*planned.plan);
    const RenderClipSpec spec{DvClip(system), 0, system.frames - 1, true, 0};
    const RenderClipSource whole(spec, stream->Format());
    const std::vector<RenderSegmentCandidate> clips{RenderSegmentCandidate{&whole, spec, system.frames}};
    SetProcessorSlotCountForTesting(2);
    EXPECT_TRUE(PrepareSegmentedRender(*planned.plan, *stream, clips));
    SetProcessorSlotCountForTesting(1);
    EXPECT_FALSE(PrepareSegmentedRender(*planned.plan, *stream, clips));
}

// Stops the render once it has said `percent` per cent.
class StopAt : public RenderTesting::EndNotify {
public:
    StopAt(QivRenderer& renderer, int percent) : m_renderer(renderer), m_hundredths(percent * 100) {}
    int Notify(int type, int value) override {
        if (type == QIV_NOTIFY_RENDER_PROGRESS) {
            TestSupport::RaiseToAtLeast(last, value);
            if (value >= m_hundredths) {
                m_renderer.Stop();
            }
        }
        return EndNotify::Notify(type, value);
    }
    std::atomic<int> last{-1};

private:
    QivRenderer& m_renderer;
    int m_hundredths;
};

TEST_P(SegmentedRenderTest, AStopAtThirtyPerCentLeavesNoFileAndNoThread) {
    const SystemCase& system = GetParam();
    const std::string output = SegmentScratch(std::string(system.name) + "_stopped") + "/title.mpg";
    const std::string clip = DvClip(system);
    const size_t threadsBefore = ThreadCount();
    {
        Movie movie = MovieOf(clip);
        ASSERT_TRUE(movie.renderer);
        ASSERT_EQ(movie.renderer->SetRequest(DvdRequest(output, system.pal)), QIV_S_OK);
        StopAt notify(*movie.renderer, 30);
        ASSERT_EQ(movie.renderer->Start(&notify, 0), QIV_S_OK);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_ABORTED);
        EXPECT_GE(notify.last.load(), 3000);
        EXPECT_LT(notify.last.load(), 9999);
        EXPECT_TRUE(notify.errors.empty());
    }
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_P(SegmentedRenderTest, ASourceThatFailsInItsThirdSegmentFailsTheRender) {
    const SystemCase& system = GetParam();
    const std::string folder = SegmentScratch(std::string(system.name) + "_damaged");
    const std::string damaged = folder + "/damaged.avi";
    const std::string output = folder + "/title.mpg";
    const std::vector<RenderSegment> segments =
        LayOutRenderSegments({{0, system.frames}}, system.pal ? 12 : 15, system.pal ? 25 : 30000,
                             system.pal ? 1 : 1001, kWorkers);
    ASSERT_GE(segments.size(), 3u);
    const int third = static_cast<int>(segments[2].mediaIn) + 10;
    WriteDamagedCopy(DvClip(system), damaged, third, third + 5);
    ASSERT_FALSE(HasFailure());
    const size_t threadsBefore = ThreadCount();
    {
        Movie movie = MovieOf(damaged);
        ASSERT_TRUE(movie.renderer);
        ASSERT_EQ(movie.renderer->SetRequest(DvdRequest(output, system.pal)), QIV_S_OK);
        RenderTesting::EndNotify notify;
        ASSERT_EQ(movie.renderer->Start(&notify, 0), QIV_S_OK);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_FAILED);
        // The damaged packet is reported; refused as a warning, the render fails with the source's code.
        ASSERT_FALSE(notify.errors.empty());
        EXPECT_EQ(notify.errors.front(), QIV_RENDER_ERROR_WARNING);
        EXPECT_EQ(notify.errors.back(), QIV_RENDER_ERROR_SOURCE);
    }
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

// `count` slots of the budget, held by a thread of their own until destroyed.
class SlotsHeldElsewhere {
public:
    explicit SlotsHeldElsewhere(int count) {
        std::future<void> isTaken = m_taken.get_future();
        m_holder = std::thread([this, count, released = m_release.get_future()] {
            std::vector<std::unique_ptr<ProcessorSlot>> slots;
            for (int i = 0; i < count; ++i) {
                slots.push_back(std::make_unique<ProcessorSlot>([] { return false; }));
            }
            m_taken.set_value();
            released.wait();
        });
        isTaken.wait();
    }
    ~SlotsHeldElsewhere() {
        m_release.set_value();
        m_holder.join();
    }
    SlotsHeldElsewhere(const SlotsHeldElsewhere&) = delete;
    SlotsHeldElsewhere& operator=(const SlotsHeldElsewhere&) = delete;

private:
    std::promise<void> m_taken;
    std::promise<void> m_release;
    std::thread m_holder;
};

// A conversion worker holds a slot while it waits for its render: the render's encoders run on that
// slot even while every other slot of the budget is taken, and the budget is whole again afterwards.
TEST_F(SegmentedRenderSlots, ARenderStartedByASlotHolderRunsOnItsSlotWhenNoOtherIsFree) {
    const SystemCase& system = kSystems[0];
    const std::string output = SegmentScratch(std::string(system.name) + "_on_held_slot") + "/title.mpg";
    const std::string clip = DvClip(system);
    ASSERT_EQ(ProcessorSlotCount(), kWorkers);
    {
        const SlotsHeldElsewhere others(kWorkers - 1);
        const ProcessorSlot mine([] { return true; });
        ASSERT_TRUE(mine.IsHeld());
        EXPECT_EQ(ProcessorSlotsInUse(), kWorkers);
        // Nobody else gets one now: asked to give up, the wait ends empty-handed.
        EXPECT_FALSE(ProcessorSlot([] { return true; }).IsHeld());
        Movie movie = MovieOf(clip);
        ASSERT_TRUE(movie.renderer);
        ASSERT_EQ(movie.renderer->SetRequest(DvdRequest(output, system.pal)), QIV_S_OK);
        RenderTesting::EndNotify notify;
        // A render that waited for a free slot would be stopped by the time limit instead.
        ASSERT_EQ(movie.renderer->Start(&notify, 300000), QIV_S_OK);
        EXPECT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        EXPECT_EQ(ProcessorSlotsInUse(), kWorkers);
    }
    EXPECT_EQ(ProcessorSlotsInUse(), 0);
    EXPECT_TRUE(fs::exists(output));
}

INSTANTIATE_TEST_SUITE_P(Systems, SegmentedRenderTest, testing::ValuesIn(kSystems),
                         [](const testing::TestParamInfo<SystemCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Velmora
