// The renderer: timelines of clips rendered into each output kind, read back with libavformat;
// progress, stop, refusals and errors.
#include "FixtureWriter.h"
#include "RenderStreamReader.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using RenderTesting::ReadRendered;
using RenderTesting::ReadSequenceHeader;

// MPEG's built-in non-intra matrix is a flat 16, so a stream quantised with these rising values
// has to carry them in its sequence header, where a test can read them back.
constexpr QivQuantiserMatrix kNonIntra = {16, 17, 18, 19, 20, 21, 22, 23, 17, 18, 19, 20, 21, 22, 23, 24,
                                          18, 19, 20, 21, 22, 23, 24, 25, 19, 20, 21, 22, 23, 24, 26, 27,
                                          20, 21, 22, 23, 25, 26, 27, 28, 21, 22, 23, 24, 26, 27, 28, 30,
                                          22, 23, 24, 26, 27, 28, 30, 31, 23, 24, 25, 27, 28, 30, 31, 33};

// Records every call and lets a test wait for the end.
class RecordingNotify : public IQivRenderNotify {
public:
    // Holds m_mutex for the whole call, so a test woken by WaitEnd() sees every value recorded up
    // to the end.
    int Notify(int type, int value) override {
        std::lock_guard lock(m_mutex);
        if (type == QIV_NOTIFY_RENDER_PROGRESS) {
            progress.push_back(value);
            // Stop() is called with m_mutex held and the mutex is not recursive, so Stop() must
            // neither call back into this object on this thread nor wait for a callback that needs
            // the lock. Progress reports after the first call Stop() again.
            if (stopAtFirstProgress && renderer) {
                renderer->Stop();
            }
        }
        if (type == QIV_NOTIFY_RENDER_STARTED) {
            ++started;
        }
        if (type == QIV_NOTIFY_RENDER_ENDED) {
            // The value is stored before the flag that WaitEnd() tests, both under the lock, so a
            // waiter that sees `ended` also sees the matching endValue.
            endValue = value;
            ended = true;
            m_ended.notify_all();
        }
        return 0;
    }
    // Adds one entry to `errors` and one to `errorFiles` on each call, so the same index in both
    // describes the same error.
    int Error(int64_t code, const QivRenderErrorInfo& info) override {
        std::lock_guard lock(m_mutex);
        errors.push_back(code);
        // A null errorFile is recorded as an empty string, because building a u16string from a
        // null pointer is undefined.
        errorFiles.push_back(info.errorFile ? std::u16string(info.errorFile) : std::u16string());
        return 0;
    }
    bool WaitEnd() {
        std::unique_lock lock(m_mutex);
        // The predicate covers an end that came before the wait began as well as spurious wakeups.
        // After 60 seconds without an end this gives false, so a render that hangs fails its test
        // instead of blocking the whole run.
        return m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return ended; });
    }

    // Tests read these public members without taking the lock, so they should do so only once the
    // render has ended or Start() has refused.
    std::vector<int> progress;
    std::vector<int64_t> errors;
    std::vector<std::u16string> errorFiles;
    int started = 0;
    // Stays at -1 until an end is reported.
    int endValue = -1;
    // Never set back to false: a second render with the same object would find WaitEnd() returning
    // at once, so each render needs a RecordingNotify of its own.
    bool ended = false;
    bool stopAtFirstProgress = false;
    // Not owned. It has to be set before Start() for stopAtFirstProgress to work, and must not be
    // used once the helper that set it has let go of its timeline and renderer.
    QivRenderer* renderer = nullptr;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
};

// Source frame numbers, both inclusive: {5, 34} is 30 pictures, out - in + 1.
struct ClipSpan {
    int64_t in;
    int64_t out;
};

// A timeline of clips of `source`, one after the other.
std::shared_ptr<QivTimeline> ClipsTimeline(const std::u16string& source, const std::vector<ClipSpan>& spans) {
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    group->SetKind(QIV_GROUP_VIDEO);
    auto track = std::make_shared<QivTrack>();
    EXPECT_TRUE(timeline->AddGroup(group, 0));
    group->AddTrack(track, 0);
    // The media object is always made from a fixture that exists, whatever `source` is; `source`
    // reaches the clips only as the path given to SetMediaObject(). That is how a test can put a
    // missing file on a timeline and see the renderer, not this helper, report it.
    const std::string existing = std::string(VELMORA_MEDIA_FIXTURES_DIR) + "/dv_ntsc.avi";
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(
        std::u16string(existing.begin(), existing.end()).c_str(), nullptr);
    EXPECT_NE(media, nullptr);
    int64_t at = 0;
    for (const ClipSpan& span : spans) {
        auto clip = std::make_shared<QivClip>();
        track->AddClip(clip, INT_MAX);
        // Timeline positions are inclusive too, hence the + 1 for the next start. With spans {0,
        // 44} and {20, 44} the first clip covers 0 to 44, `at` becomes 45, and the second covers
        // 45 to 69.
        clip->SetTimelineStart(at);
        clip->SetTimelineEnd(at + span.out - span.in);
        at += span.out - span.in + 1;
        clip->SetMediaIn(span.in);
        clip->SetMediaOut(span.out);
        clip->SetMediaObject(media, source);
    }
    // One object serves all the clips, so the reference from its creation is released once, after
    // the loop. The null check is needed because a failed EXPECT_NE does not leave the function.
    if (media) {
        media->Release();
    }
    return timeline;
}

// A timeline of one clip of `source` from `in` to `out`.
std::shared_ptr<QivTimeline> OneClipTimeline(const std::u16string& source, int64_t in, int64_t out) {
    return ClipsTimeline(source, {{in, out}});
}

// A name gives the same path from run to run as long as TMPDIR does not change, so renders
// overwrite earlier ones of that name and LongClip() can find its file again.
std::string Scratch(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/" + name;
}

// Widens byte by byte without decoding UTF-8, so the text has to be ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The common starting point of the MPEG tests: a 16:9 picture, variable bit rate and both matrices
// given explicitly. Tests change single fields of the result before handing it to MpegRequest().
QivMpegRenderSettings MpegSettings(const std::string& output, uint32_t width, uint32_t height, int version) {
    QivMpegRenderSettings mpeg;
    mpeg.outputPath = Wide(output);
    mpeg.video.width = width;
    mpeg.video.height = height;
    mpeg.video.aspectX = 16;
    mpeg.video.aspectY = 9;
    mpeg.mpegVideo.version = version;
    mpeg.mpegVideo.variableBitRate = true;
    // Either average stays below the 9,000,000 peak set on the next line.
    mpeg.mpegVideo.bitRate = version == QIV_MPEG_VIDEO_1 ? 1151929 : 6000000;
    mpeg.mpegVideo.maxBitRate = 9000000;
    mpeg.mpegVideo.intraMatrix = QivDefaultIntraMatrix();
    mpeg.mpegVideo.nonIntraMatrix = kNonIntra;
    // The opposite of the DV fixture's own field order, so that a test can tell whether the
    // source's order or this setting decides the output.
    mpeg.mpegVideo.topFieldFirst = true;
    return mpeg;
}

// Fills only the MPEG part of the request; a DV AVI test has to set the mode and the `avi` part
// itself afterwards.
QivRenderRequest MpegRequest(int streamType, const QivMpegRenderSettings& mpeg) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = streamType;
    request.mpeg = mpeg;
    request.threadCount = 1;
    return request;
}

// Renders `spans` of `source` with `request` and waits for the end.
void RenderClips(const QivRenderRequest& request, RecordingNotify& notify, const std::string& source,
                 const std::vector<ClipSpan>& spans) {
    // `source` is a fixture's name, not a path. Tests that render a file from the scratch folder
    // therefore build their timeline and drive the renderer themselves.
    auto timeline = ClipsTimeline(MediaFixtures::FixturePath16(source), spans);
    // This local and `timeline` stay alive until WaitEnd() returns, so neither is let go while the
    // render is still running.
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    notify.renderer = renderer.get();
    // A fatal assertion here leaves only this helper, not the calling test, which is why the
    // callers check endValue again before they read the output. Tests that expect a refusal call
    // SetRequest() and Start() directly.
    ASSERT_EQ(renderer->SetRequest(request), QIV_S_OK);
    ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
    ASSERT_TRUE(notify.WaitEnd());
}

// Renders frames 5 to 34 of the NTSC DV fixture with `request` and waits for the end.
void Render(const QivRenderRequest& request, RecordingNotify& notify, int64_t in = 5, int64_t out = 34) {
    // Passes a single clip, so the output has out - in + 1 pictures: 30 with the defaults.
    RenderClips(request, notify, "dv_ntsc.avi", {{in, out}});
}

TEST(RenderTest, DrawnPicturesAreSearchedForMotionFrameByFrameOnly) {
    // The DV fixture's fields move apart: searched field by field, some blocks are predicted that way.
    // Pictures that each show one instant are searched as whole pictures and stay interlaced.
    for (const bool frameMotionOnly : {false, true}) {
        SCOPED_TRACE(frameMotionOnly ? "frame motion only" : "field motion too");
        const std::string output = Scratch(frameMotionOnly ? "frames.mpg" : "fields.mpg");
        QivMpegRenderSettings mpeg = MpegSettings(output, 720, 480, QIV_MPEG_VIDEO_2);
        mpeg.mpegVideo.frameMotionOnly = frameMotionOnly;
        RecordingNotify notify;
        Render(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, mpeg), notify);
        ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
        const RenderTesting::RenderedFile file = ReadRendered(output);
        EXPECT_EQ(file.frames, 30);
        // Checked in both runs: limiting the search must not turn the pictures into progressive
        // ones.
        EXPECT_TRUE(file.interlaced);
        if (frameMotionOnly) {
            EXPECT_EQ(file.fieldMotionVectors, 0);
        } else {
            // The counterpart to the zero above: it shows that this source does lead to field
            // prediction when allowed, so the zero comes from the setting and not from a still
            // picture.
            EXPECT_GT(file.fieldMotionVectors, 0);
        }
    }
}

TEST(RenderTest, DvdProgramStreamCarriesTheRequestedPictureMatricesAndFrames) {
    const std::string output = Scratch("dvd.mpg");
    RecordingNotify notify;
    Render(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, MpegSettings(output, 720, 480, QIV_MPEG_VIDEO_2)),
           notify);
    // Stops here on a failed render, before the reads below would report one error for each
    // property of a file that is not there.
    ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(notify.errors.empty());

    const RenderTesting::RenderedFile file = ReadRendered(output);
    EXPECT_EQ(file.format, "mpeg");
    EXPECT_EQ(file.videoCodec, "mpeg2video");
    EXPECT_EQ(file.width, 720);
    EXPECT_EQ(file.height, 480);
    EXPECT_EQ(file.frames, 30);
    EXPECT_GT(file.bFrames, 0);
    EXPECT_LE(file.longestGop, 15);
    EXPECT_TRUE(file.interlaced);
    EXPECT_FALSE(file.topFieldFirst); // the DV source's bottom field first, kept
    EXPECT_EQ(file.audioCodec, "mp2");
    EXPECT_EQ(file.sampleRate, 48000);
    EXPECT_EQ(file.channels, 2);

    const RenderTesting::SequenceHeader header = ReadSequenceHeader(output);
    ASSERT_TRUE(header.found);
    EXPECT_EQ(header.aspectCode, 3); // 16:9
    // Asserted before the comparison, since an absent matrix leaves the array at zeros and would
    // show up as 64 wrong values rather than as a missing table.
    ASSERT_TRUE(header.hasNonIntraMatrix);
    // ReadSequenceHeader() returns the matrices rows first, the order kNonIntra is written in, so
    // the arrays compare entry by entry.
    EXPECT_EQ(header.nonIntraMatrix, kNonIntra);
    ASSERT_TRUE(header.hasIntraMatrix);
    EXPECT_EQ(header.intraMatrix, QivDefaultIntraMatrix());
    // DVD packs are one sector each.
    EXPECT_EQ(std::filesystem::file_size(output) % 2048, 0u);
}

TEST(RenderTest, ASoundRateLayerTwoLacksTakesTheNextLowerOne) {
    // 448 kb/s is an AC-3 rate; 200 kb/s lies between two Layer II rates.
    for (const uint32_t rate : {448000u, 200000u}) {
        const std::string output = Scratch("rate.mpg");
        QivMpegRenderSettings mpeg = MpegSettings(output, 176, 120, QIV_MPEG_VIDEO_2);
        mpeg.audio.mpeg.bitRate = rate;
        RecordingNotify notify;
        // Ten small pictures are enough here, as only the sound matters.
        Render(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, mpeg), notify, 0, 9);
        // The rate is added to the message because both rounds write to the same file name.
        ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED) << rate;
        EXPECT_EQ(ReadRendered(output).audioCodec, "mp2");
    }
}

// One row of the table below: what to ask for, then what the reader should find. `format` and the
// codecs are libavformat's and libavcodec's names, and an empty audioCodec means a stream without
// sound.
struct OutputCase {
    const char* name;
    int mode;
    int streamType;
    int version;
    uint32_t width;
    uint32_t height;
    const char* format;
    const char* videoCodec;
    const char* audioCodec;
    int aspectCode; // 0: not checked
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class RenderOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(RenderOutputTest, WritesTheStreamKindAtTheRequestedSize) {
    const OutputCase& c = GetParam();
    // The ending says nothing of the container, so the kind of stream has to come from the request
    // alone.
    const std::string output = Scratch(std::string(c.name) + ".out");
    QivRenderRequest request = MpegRequest(c.streamType, MpegSettings(output, c.width, c.height, c.version));
    // The MPEG part is already filled in for every case; the DV case switches the mode and repeats
    // the path and size in the `avi` part, which MpegRequest() leaves alone.
    if (c.mode == QIV_RENDER_MODE_DV_AVI) {
        request.mode = c.mode;
        request.avi.outputPath = Wide(output);
        request.avi.video.width = c.width;
        request.avi.video.height = c.height;
    }
    RecordingNotify notify;
    Render(request, notify, 0, 14);
    ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
    const RenderTesting::RenderedFile file = ReadRendered(output);
    // The left side is a std::string, so these three compare text and not pointers.
    EXPECT_EQ(file.format, c.format);
    EXPECT_EQ(file.videoCodec, c.videoCodec);
    EXPECT_EQ(file.audioCodec, c.audioCodec);
    EXPECT_EQ(file.width, static_cast<int>(c.width));
    EXPECT_EQ(file.height, static_cast<int>(c.height));
    EXPECT_EQ(file.frames, 15);
    // MPEG-2 codes the shape of the display here, and 3 matches the 16:9 of MpegSettings(). MPEG-1
    // uses the same bits for the shape of a sample, and DV has no such header, so those cases give
    // 0.
    if (c.aspectCode) {
        EXPECT_EQ(ReadSequenceHeader(output).aspectCode, c.aspectCode);
    }
}

// A case's name becomes both the test's name and its output file, so a new one must be unique and
// use only letters, digits and underscores. The DV case needs the full 720x480, as SetRequest()
// refuses a smaller DV picture.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RenderOutputTest,
    testing::Values(OutputCase{"mpeg1_system", QIV_RENDER_MODE_MPEG, QIV_RENDER_STREAM_MPEG1_SYSTEM,
                               QIV_MPEG_VIDEO_1, 352, 240, "mpeg", "mpeg1video", "mp2", 0},
                    OutputCase{"mpeg1_es", QIV_RENDER_MODE_MPEG, QIV_RENDER_STREAM_VIDEO_ES, QIV_MPEG_VIDEO_1,
                               352, 240, "mpegvideo", "mpeg1video", "", 0},
                    OutputCase{"mpeg2_es", QIV_RENDER_MODE_MPEG, QIV_RENDER_STREAM_VIDEO_ES, QIV_MPEG_VIDEO_2,
                               176, 120, "mpegvideo", "mpeg2video", "", 3},
                    OutputCase{"transport", QIV_RENDER_MODE_MPEG, QIV_RENDER_STREAM_TRANSPORT,
                               QIV_MPEG_VIDEO_2, 176, 120, "mpegts", "mpeg2video", "mp2", 3},
                    OutputCase{"camcorder_ts", QIV_RENDER_MODE_MPEG, QIV_RENDER_STREAM_CAMCORDER_TS,
                               QIV_MPEG_VIDEO_2, 176, 120, "mpegts", "mpeg2video", "mp2", 3},
                    OutputCase{"dv_avi", QIV_RENDER_MODE_DV_AVI, 0, 0, 720, 480, "avi", "dvvideo",
                               "pcm_s16le", 0}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// The index of the picture in `candidates` closest to `picture` (sum of absolute luma differences
// over every fifth sample, which tells the fixture's pictures apart).
size_t Closest(const std::vector<uint8_t>& picture, const std::vector<std::vector<uint8_t>>& candidates) {
    // The strict comparison below keeps the earliest picture on a tie, and an empty candidate list
    // gives 0, so callers check the list's size first.
    size_t best = 0;
    uint64_t bestDistance = UINT64_MAX;
    for (size_t i = 0; i < candidates.size(); ++i) {
        uint64_t distance = 0;
        // Only the part both pictures share is compared, so they should be of the same size. At
        // 720x480 a step of five leaves 69,120 samples of 345,600.
        for (size_t p = 0; p < picture.size() && p < candidates[i].size(); p += 5) {
            distance += static_cast<uint64_t>(std::abs(int{picture[p]} - int{candidates[i][p]}));
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

TEST(RenderTest, InAndOutPointsAreFrameAccurate) {
    struct Case {
        const char* source;
        int64_t in;
        int64_t out;
    };
    // DV seeks exactly; a program stream seeks by time stamp, here into the middle of a group of
    // pictures (key pictures at 0, 15 and 30).
    for (const Case& c : {Case{"dv_ntsc.avi", 10, 19}, Case{"dvd.vob", 20, 29}}) {
        SCOPED_TRACE(c.source);
        const std::string output = Scratch("cut.m2v");
        QivMpegRenderSettings mpeg = MpegSettings(output, 720, 480, QIV_MPEG_VIDEO_2);
        mpeg.mpegVideo.progressive = true; // pictures as decoded, without the field-order shift
        // A constant rate at the peak value keeps the encoded pictures close to the source, which
        // Closest() depends on to find the right neighbour.
        mpeg.mpegVideo.variableBitRate = false;
        mpeg.mpegVideo.bitRate = 9000000;
        RecordingNotify notify;
        RenderClips(MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, mpeg), notify, c.source, {{c.in, c.out}});
        ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
        const std::vector<std::vector<uint8_t>> rendered = RenderTesting::DecodeLuma(output);
        const std::vector<std::vector<uint8_t>> source =
            RenderTesting::DecodeLuma(MediaFixtures::FixturePath(c.source));
        // Has to hold before front() and back() are used, which are undefined on an empty vector.
        // The points are inclusive: 10 to 19 is ten pictures.
        ASSERT_EQ(rendered.size(), static_cast<size_t>(c.out - c.in + 1));
        // Asks for at least one source picture after the out point, so that a render running one
        // picture too far matches that picture instead of falling back to `out`.
        ASSERT_GT(source.size(), static_cast<size_t>(c.out + 1));
        // For the program stream, a seek that stopped at the key picture would give 15 here
        // instead of 20.
        EXPECT_EQ(Closest(rendered.front(), source), static_cast<size_t>(c.in));
        EXPECT_EQ(Closest(rendered.back(), source), static_cast<size_t>(c.out));
    }
}

// A copy of the DVD fixture's packets (MPEG-2 video, AC-3 sound, captions) into a new program stream.
QivRenderRequest RemultiplexRequest(const std::string& output) {
    QivMpegRenderSettings mpeg = MpegSettings(output, 720, 480, QIV_MPEG_VIDEO_2);
    // Switches from encoding to copying. The size and rates from MpegSettings() are still filled
    // in, but the tests below expect the source's own pictures and AC-3 sound.
    mpeg.remultiplex = true;
    return MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, mpeg);
}

TEST(RenderTest, RemultiplexingCopiesTheProgramStreamsPacketsIntoDvdPacks) {
    const std::string source = MediaFixtures::FixturePath("dvd.vob");
    const std::string output = Scratch("copy.mpg");
    RecordingNotify notify;
    // Frames 0 to 44 are the whole fixture, so the copy can be compared with the entire original.
    RenderClips(RemultiplexRequest(output), notify, "dvd.vob", {{0, 44}});
    ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(notify.errors.empty());
    EXPECT_FALSE(notify.progress.empty());

    const RenderTesting::RenderedFile copy = ReadRendered(output);
    const RenderTesting::RenderedFile original = ReadRendered(source);
    EXPECT_EQ(copy.format, "mpeg");
    EXPECT_EQ(copy.videoCodec, "mpeg2video");
    EXPECT_EQ(copy.audioCodec, "ac3"); // a sound no Layer II encoding could have kept
    EXPECT_EQ(copy.frames, original.frames);
    EXPECT_EQ(copy.channels, original.channels);
    EXPECT_EQ(std::filesystem::file_size(output) % 2048, 0u);
    // Nothing was decoded and encoded again: the pictures are the source's to the sample.
    EXPECT_EQ(RenderTesting::DecodeLuma(output), RenderTesting::DecodeLuma(source));
    const RenderTesting::PacketTimes times = RenderTesting::ReadPacketTimes(output);
    EXPECT_TRUE(times.increasing);
    EXPECT_LT(times.videoFirstDts, 1.0); // from the stream's start (the muxer's own preload aside)
    // 45 pictures last 1.5015 s. The tolerance of about three pictures leaves room for the first
    // decoding time lying ahead of the first presentation time, as it does with B pictures.
    EXPECT_NEAR(times.videoEnd - times.videoFirstDts, 45 * 1001 / 30000.0, 0.1);
}

TEST(RenderTest, RemultiplexedClipsFollowOnWithoutAGapAndAreCutAtKeyPictures) {
    const std::string source = MediaFixtures::FixturePath("dvd.vob");
    const std::string output = Scratch("joined.mpg");
    RecordingNotify notify;
    // The second clip starts inside the second group of pictures (frames 15 to 29).
    RenderClips(RemultiplexRequest(output), notify, "dvd.vob", {{0, 44}, {20, 44}});
    ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
    const RenderTesting::PacketTimes times = RenderTesting::ReadPacketTimes(output);
    EXPECT_TRUE(times.increasing);
    const double frame = 1001 / 30000.0;
    // A copy can only begin at a key picture, so the second clip starts at 15 rather than 20 and
    // brings 30 pictures instead of 25: 45 + 30 = 75, about 2.5 s.
    EXPECT_NEAR(times.videoEnd - times.videoFirstDts, 75 * frame, 2 * frame);
    // The sound has to be moved along with the pictures at the join; sound left at its old times
    // would end far from the video.
    EXPECT_NEAR(times.audioEnd, times.videoEnd, 0.2);

    const std::vector<std::vector<uint8_t>> copy = RenderTesting::DecodeLuma(output);
    const std::vector<std::vector<uint8_t>> original = RenderTesting::DecodeLuma(source);
    // Guards the index 45 below.
    ASSERT_EQ(copy.size(), 75u);
    // Picture 45 is the first of the second clip. Exact equality is possible only because the
    // packets are copied; an encoded picture would need Closest().
    EXPECT_EQ(copy[45], original[15]);
    EXPECT_EQ(copy.back(), original.back());
}

TEST(RenderTest, RemultiplexingIsOnlyForProgramStreams) {
    QivTimeline timeline;
    std::shared_ptr<QivRenderer> renderer = timeline.GetRenderer();
    QivRenderRequest request = RemultiplexRequest(Scratch("x.m2v"));
    request.streamType = QIV_RENDER_STREAM_VIDEO_ES;
    // Refused on the request alone; the timeline has no clips at this point.
    EXPECT_EQ(renderer->SetRequest(request), QIV_E_INVALIDARG);
    // A DV source has no MPEG packets to copy.
    const std::string output = Scratch("dv-copy.mpg");
    auto dv = OneClipTimeline(MediaFixtures::FixturePath16("dv_ntsc.avi"), 0, 9);
    std::shared_ptr<QivRenderer> dvRenderer = dv->GetRenderer();
    RecordingNotify notify;
    // The request is valid in itself, so the refusal comes only from Start(), as a negative result
    // and a single Error() call.
    ASSERT_EQ(dvRenderer->SetRequest(RemultiplexRequest(output)), QIV_S_OK);
    EXPECT_LT(dvRenderer->Start(&notify, 0), 0);
    ASSERT_EQ(notify.errors.size(), 1u);
    EXPECT_EQ(notify.errors[0], QIV_RENDER_ERROR_ENCODER);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(RenderTest, ProgressRisesInHundredthsBelowTheEnd) {
    RecordingNotify notify;
    Render(
        MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, MpegSettings(Scratch("p.m2v"), 176, 120, QIV_MPEG_VIDEO_2)),
        notify);
    EXPECT_EQ(notify.started, 1);
    ASSERT_FALSE(notify.progress.empty());
    for (size_t i = 1; i < notify.progress.size(); ++i) {
        // Strictly greater: a value reported twice fails as well.
        EXPECT_GT(notify.progress[i], notify.progress[i - 1]);
    }
    // 10000 would be the whole render. The end is told by QIV_NOTIFY_RENDER_ENDED and not by a
    // last progress value, which has to lie from 9000 to 9999.
    EXPECT_LT(notify.progress.back(), 10000);
    EXPECT_GE(notify.progress.back(), 9000);
    EXPECT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
}

TEST(RenderTest, StopEndsTheRenderAbortedAndRemovesTheOutput) {
    const std::string output = Scratch("stopped.mpg");
    RecordingNotify notify;
    // The stop comes from inside the first progress call, so it falls in the middle of a running
    // render without any dependence on timing.
    notify.stopAtFirstProgress = true;
    Render(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, MpegSettings(output, 176, 120, QIV_MPEG_VIDEO_2)),
           notify);
    EXPECT_EQ(notify.endValue, QIV_RENDER_END_ABORTED);
    EXPECT_FALSE(std::filesystem::exists(output));
}

// A clip past the end of its file gives no picture: that render failed, and leaves no file.
TEST(RenderTest, ARenderThatGetsNoPictureFailsAndRemovesTheOutput) {
    const std::string encoded = Scratch("nothing.mpg");
    RecordingNotify notify;
    Render(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, MpegSettings(encoded, 176, 120, QIV_MPEG_VIDEO_2)),
           notify, 5000, 5029);
    // Here Start() succeeded, so the failure is told by Error() and by an end with the failed
    // status, unlike a refusal by Start(), which sends no end.
    EXPECT_EQ(notify.endValue, QIV_RENDER_END_FAILED);
    EXPECT_FALSE(notify.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(encoded));

    // The same rule for a render that copies packets instead of encoding pictures.
    const std::string copied = Scratch("nothing-copied.mpg");
    RecordingNotify copyNotify;
    RenderClips(RemultiplexRequest(copied), copyNotify, "dvd.vob", {{5000, 5029}});
    EXPECT_EQ(copyNotify.endValue, QIV_RENDER_END_FAILED);
    EXPECT_FALSE(copyNotify.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(copied));
}

// A source that ends well before its clip (a file cut short since it was measured) fails the render
// rather than padding it with its last picture; a picture or two short is made up, so the clip keeps
// its length.
TEST(RenderTest, AClipEndingWellPastItsFilesEndFailsAndOneAPictureLongKeepsItsLength) {
    const std::string encoded = Scratch("short.m2v");
    QivMpegRenderSettings mpeg = MpegSettings(encoded, 176, 120, QIV_MPEG_VIDEO_2);
    RecordingNotify notify;
    // The fixture holds 45 pictures: 15 of the 45 asked for.
    RenderClips(MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, mpeg), notify, "dv_ntsc.avi", {{30, 74}});
    EXPECT_EQ(notify.endValue, QIV_RENDER_END_FAILED);
    // Asserted first because front() on an empty vector is undefined.
    ASSERT_FALSE(notify.errorFiles.empty());
    EXPECT_NE(notify.errorFiles.front().find(u"dv_ntsc.avi"), std::u16string::npos);
    EXPECT_FALSE(std::filesystem::exists(encoded));

    RecordingNotify whole;
    // 30 to 45 asks for 16 pictures, while the last the fixture has is number 44: one is made up,
    // and the count below is still 16.
    RenderClips(MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, mpeg), whole, "dv_ntsc.avi", {{30, 45}});
    ASSERT_EQ(whole.endValue, QIV_RENDER_END_COMPLETED);
    EXPECT_EQ(ReadRendered(encoded).frames, 16);
}

// A 64x48 MPEG-4 AVI of 1001 pictures at `numerator`/`denominator` pictures a second, without sound,
// written once per run of the tests.
std::string LongClip(const std::string& name, int numerator, int denominator) {
    const std::string path = Scratch(name);
    // A file left by an earlier run is used as it is. After a change to the recipe below, the old
    // file has to be deleted or the clip given another name.
    if (!std::filesystem::exists(path)) {
        MediaFixtures::Recipe recipe;
        recipe.fileName = name;
        recipe.muxer = "avi";
        recipe.hasVideo = true;
        recipe.video.codec = "mpeg4";
        recipe.video.pixelFormat = "yuv420p";
        recipe.video.width = 64;
        recipe.video.height = 48;
        recipe.video.rateNumerator = numerator;
        recipe.video.rateDenominator = denominator;
        recipe.video.frames = 1001;
        recipe.video.bitRate = 200000;
        // Written under another name and renamed once complete, so an interrupted run cannot leave
        // a half-written file that the check above would accept.
        MediaFixtures::WriteFixture(recipe, path + ".partial");
        std::filesystem::rename(path + ".partial", path);
    }
    return path;
}

// 30 and 24 pictures a second become 29.97 keeping their time: a picture in 1001 is left out (24 is
// then pulled down), so a long movie neither grows by 0.1 % nor, cut at its own length, loses its end.
TEST(RenderTest, ThirtyAndTwentyFourPicturesASecondKeepTheirTimeAtTheDiscsRate) {
    struct Case {
        const char* name;
        int rate;
        int64_t pictures; // at 29.97: 1001 pictures' time
    };
    // 1001 pictures at 30 a second last 33.367 s, which is 1000 pictures at 30000/1001; at 24 a
    // second they last 41.708 s, which is 1250.
    for (const Case& c : {Case{"thirty.avi", 30, 1000}, Case{"twenty_four.avi", 24, 1250}}) {
        SCOPED_TRACE(c.name);
        const std::string source = LongClip(c.name, c.rate, 1);
        const std::string output = Scratch("kept_time.m2v");
        QivMpegRenderSettings mpeg = MpegSettings(output, 176, 120, QIV_MPEG_VIDEO_2);
        mpeg.video.rateNumerator = 30000;
        mpeg.video.rateDenominator = 1001;
        // 0 to 1000 inclusive is all 1001 pictures.
        auto timeline = ClipsTimeline(Wide(source), {{0, 1000}});
        std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
        RecordingNotify notify;
        ASSERT_EQ(renderer->SetRequest(MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, mpeg)), QIV_S_OK);
        ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
        ASSERT_TRUE(notify.WaitEnd());
        ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
        EXPECT_EQ(ReadRendered(output).frames, c.pictures);
    }
}

// The luma columns of a picture (rows packed, `width` wide) that are black from top to bottom.
std::vector<bool> BlackColumns(const std::vector<uint8_t>& luma, int width) {
    // Every column starts as black and a single brighter sample clears it for good, so an empty
    // picture would count as black throughout. `width` must not be zero.
    std::vector<bool> black(static_cast<size_t>(width), true);
    const size_t rows = luma.size() / static_cast<size_t>(width);
    for (size_t y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            // Video black is 16 in luma; the limit of 24 leaves some room for coding noise in the
            // bars.
            black[static_cast<size_t>(x)] =
                black[static_cast<size_t>(x)] &&
                luma[y * static_cast<size_t>(width) + static_cast<size_t>(x)] < 24;
        }
    }
    return black;
}

// Pictures keep their shape: a phone's upright movie (9:16 once turned) in a 4:3 picture, and a 4:3
// movie in a 16:9 one, each as wide as its shape asks in the middle, black bars at the sides.
TEST(RenderTest, PicturesAreTurnedUprightAndFittedWithoutStretching) {
    struct Case {
        const char* source;
        uint32_t aspectX;
        uint32_t aspectY;
        int width; // of the picture within the 720 columns
    };
    // 9:16 in 4:3: 720 x (9/16) / (4/3) = 304; 4:3 in 16:9: 720 x (4/3) / (16/9) = 540.
    for (const Case& c : {Case{"portrait.mp4", 4, 3, 304}, Case{"dv_ntsc.avi", 16, 9, 540}}) {
        SCOPED_TRACE(c.source);
        const std::string output = Scratch("fitted.m2v");
        QivMpegRenderSettings mpeg = MpegSettings(output, 720, 480, QIV_MPEG_VIDEO_2);
        mpeg.video.aspectX = c.aspectX;
        mpeg.video.aspectY = c.aspectY;
        mpeg.mpegVideo.progressive = true;
        RecordingNotify notify;
        RenderClips(MpegRequest(QIV_RENDER_STREAM_VIDEO_ES, mpeg), notify, c.source, {{5, 14}});
        ASSERT_EQ(notify.endValue, QIV_RENDER_END_COMPLETED);
        const std::vector<std::vector<uint8_t>> rendered = RenderTesting::DecodeLuma(output);
        ASSERT_EQ(rendered.size(), 10u);
        const std::vector<bool> black = BlackColumns(rendered[5], 720);
        // For a width of 304 this is 208: the bars are checked at columns 0 to 203 and 516 to 719,
        // the picture at 212 to 507. For 540 it is 90, and the picture is checked from 94 to 625.
        const int left = (720 - c.width) / 2;
        // The bars, less a few columns where the encoder blurs the edge.
        for (int x = 0; x < left - 4; ++x) {
            EXPECT_TRUE(black[static_cast<size_t>(x)]) << "column " << x;
            EXPECT_TRUE(black[static_cast<size_t>(719 - x)]) << "column " << 719 - x;
        }
        // One sample of 24 or more anywhere in the column is enough, so dark areas in the picture
        // do no harm unless they fill a column from top to bottom.
        for (int x = left + 4; x < left + c.width - 4; ++x) {
            EXPECT_FALSE(black[static_cast<size_t>(x)]) << "column " << x;
        }
    }
}

TEST(RenderTest, StartRefusesWithTheErrorCodeOfWhatFailed) {
    struct Case {
        std::string source;
        std::string output;
        int64_t code;
        std::string file;
    };
    const std::string missing = Scratch("no-such-movie.avi");
    const std::string badOutput = Scratch("no-such-folder/out.mpg");
    // Each case has one thing wrong: the first a missing source with a usable output, the second a
    // good source with an output folder that does not exist. The code reported can thus come from
    // that one alone.
    const std::vector<Case> cases = {
        {missing, Scratch("a.mpg"), QIV_RENDER_ERROR_SOURCE, missing},
        {MediaFixtures::FixturePath("dv_ntsc.avi"), badOutput, QIV_RENDER_ERROR_OUTPUT, badOutput},
    };
    for (const Case& c : cases) {
        auto timeline = OneClipTimeline(Wide(c.source), 0, 9);
        RecordingNotify notify;
        std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
        ASSERT_EQ(renderer->SetRequest(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM,
                                                   MpegSettings(c.output, 176, 120, QIV_MPEG_VIDEO_2))),
                  QIV_S_OK);
        EXPECT_LT(renderer->Start(&notify, 0), 0);
        ASSERT_EQ(notify.errors.size(), 1u) << c.source;
        EXPECT_EQ(notify.errors[0], c.code);
        EXPECT_EQ(notify.errorFiles[0], Wide(c.file));
        // A refused Start() is not followed by an end notification, so waiting for one here would
        // last the full 60 seconds.
        EXPECT_FALSE(notify.ended);
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
}

TEST(RenderTest, AnEmptyTimelineHasNothingToRender) {
    QivTimeline timeline;
    std::shared_ptr<QivRenderer> renderer = timeline.GetRenderer();
    RecordingNotify notify;
    // The request is accepted even though the timeline has no groups; that there is nothing to
    // render is found by Start().
    ASSERT_EQ(renderer->SetRequest(MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM,
                                               MpegSettings(Scratch("e.mpg"), 176, 120, QIV_MPEG_VIDEO_2))),
              QIV_S_OK);
    EXPECT_LT(renderer->Start(&notify, 0), 0);
    ASSERT_EQ(notify.errors.size(), 1u);
    EXPECT_EQ(notify.errors[0], QIV_RENDER_ERROR_NOTHING_TO_RENDER);
}

TEST(RenderTest, SetRequestRefusesWhatTheEngineCannotRender) {
    QivTimeline timeline;
    std::shared_ptr<QivRenderer> renderer = timeline.GetRenderer();
    const QivMpegRenderSettings good = MpegSettings(Scratch("r.mpg"), 176, 120, QIV_MPEG_VIDEO_2);
    // Filled with settings that are good in themselves, so that the external mode is the only
    // reason left for the refusal.
    QivRenderRequest external = MpegRequest(QIV_EXTERNAL_STREAM_VIDEO_ES, good);
    external.mode = QIV_RENDER_MODE_MPEG_EXTERNAL;
    external.external = good;
    QivRenderRequest unknownStream = MpegRequest(2, good);
    QivRenderRequest noSize =
        MpegRequest(QIV_RENDER_STREAM_MPEG2_PROGRAM, MpegSettings(Scratch("r.mpg"), 0, 120, 2));
    // Complete apart from its size, which DV does not have.
    QivRenderRequest smallDv;
    smallDv.mode = QIV_RENDER_MODE_DV_AVI;
    smallDv.avi.outputPath = u"x.avi";
    smallDv.avi.video.width = 352;
    smallDv.avi.video.height = 240;
    // The two codes keep apart a well-formed request for something the engine does not do
    // (QIV_E_UNSUPPORTED) and a request whose values make no sense (QIV_E_INVALIDARG).
    EXPECT_EQ(renderer->SetRequest(external), QIV_E_UNSUPPORTED);
    EXPECT_EQ(renderer->SetRequest(unknownStream), QIV_E_INVALIDARG);
    EXPECT_EQ(renderer->SetRequest(noSize), QIV_E_INVALIDARG);
    EXPECT_EQ(renderer->SetRequest(smallDv), QIV_E_UNSUPPORTED);
    // The capability bits have to agree with the refusal of the external request above, so a
    // caller can find out without trying.
    EXPECT_EQ(renderer->GetCapabilities() & QIV_RENDER_CAN_EXTERNAL_MPEG, 0u);
}

} // namespace
} // namespace Velmora
