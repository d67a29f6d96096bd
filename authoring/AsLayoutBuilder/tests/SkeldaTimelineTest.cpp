// Timeline renders: AC-3 of the units' sound (joined sources, one channel into both sides) and video
// elementary streams, each probed back through the media engine.
#include "LayoutTestSupport.h"
#include "SkeldaTimeline.h"

#include "AssetItem/ILAssetItemManager.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// The results of one render, in order.
class ResultLog : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // A void pointer carries no type, so it first goes back to the base LCommandResult, and
        // only then can the dynamic cast check for the timeline's own result type.
        const auto* result = dynamic_cast<const LQivTimelineCommandResult*>(static_cast<LCommandResult*>(record));
        ASSERT_NE(result, nullptr);
        // Results may come from a render thread while the test waits in WaitEnd, so the list grows
        // under the lock and each addition wakes the waiter.
        std::lock_guard lock(m_mutex);
        results.push_back(*result);
        m_changed.notify_all();
    }
    // The final result (completed or failed), waiting up to two minutes.
    LQivTimelineCommandResult WaitEnd() {
        // After two minutes this returns whatever came last, or a default result if nothing came,
        // so callers must check GetResult. Only the last entry is looked at: a final result left
        // over from an earlier render would end the wait at once, and the list has to be cleared
        // between renders.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(2), [this] {
            return !results.empty() && (results.back().GetResult() == COMMAND_RESULT_COMPLETED ||
                                        results.back().GetResult() == COMMAND_RESULT_FAILED);
        });
        return results.empty() ? LQivTimelineCommandResult() : results.back();
    }
    // The tests read and clear this without the lock, which they do when no render is running.
    std::vector<LQivTimelineCommandResult> results;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class EndNotify : public IQivRenderNotify {
public:
    int Notify(int type, int value) override {
        std::lock_guard lock(m_mutex);
        // Other notifications are ignored; only the end stores its value and wakes the waiter.
        if (type == QIV_NOTIFY_RENDER_ENDED) {
            m_end = value;
            m_cv.notify_all();
        }
        return 0;
    }
    int Error(int64_t, const QivRenderErrorInfo&) override { return 0; }
    int WaitEnd() {
        std::unique_lock lock(m_mutex);
        // The wait relies on end values being 0 or more. If the time runs out, -1 is returned,
        // which the caller's comparison with the completed value then reports.
        m_cv.wait_for(lock, std::chrono::minutes(2), [this] { return m_end >= 0; });
        return m_end;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_end = -1;
};

// A media object of `path` for probing, released with the holder.
struct Probe {
    // The media object may be null when the file can't be opened. Callers assert on it before use,
    // and the destructor skips the release.
    explicit Probe(const LString& path)
        : media(TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.GetString(), nullptr)) {}
    ~Probe() {
        if (media != nullptr) {
            media->Release();
        }
    }
    IQivMediaObject* media;
};

std::u16string Scratch(const std::string& name) {
    return Os::Utf8ToUtf16(TestSupport::MakeScratchFolder("timeline") + "/" + name);
}

// Two seconds of 48 kHz stereo WAVE: the left channel silent, the right a 1 kHz tone.
std::u16string RightOnlyWave() {
    const std::u16string path = Scratch("right_only.wav");
    const uint32_t frames = 96000;
    // All samples start at 0, which already makes the left channel silent. The channels alternate,
    // left at i * 2 and right at i * 2 + 1, so the loop fills just the odd places.
    std::vector<int16_t> samples(frames * 2, 0);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i * 2 + 1] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 1000 * i / 48000.0));
    }
    std::ofstream file(Os::Utf16ToUtf8(path), std::ios::binary);
    // Both helpers write the value's bytes in the machine's own order. WAVE numbers are
    // little-endian, so the header comes out right on a little-endian machine.
    auto put32 = [&](uint32_t value) { file.write(reinterpret_cast<const char*>(&value), 4); };
    auto put16 = [&](uint16_t value) { file.write(reinterpret_cast<const char*>(&value), 2); };
    // One frame is two channels of two bytes, so this is 96000 * 4 = 384000 bytes.
    const uint32_t bytes = frames * 4;
    file.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the samples, 384036 in all.
    put32(36 + bytes);
    file.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, two channels, the rate, bytes per second, bytes per
    // frame and bits per sample. Bytes per second and per frame must follow the channel count and
    // sample size if those change.
    put32(16);
    put16(1);
    put16(2);
    put32(48000);
    put32(48000 * 4);
    put16(4);
    put16(16);
    file.write("data", 4);
    put32(bytes);
    file.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return path;
}

// The left and right root-mean-square levels of an AC-3 file, decoded to PCM by the media engine.
void ChannelLevels(const LString& ac3, double& left, double& right) {
    const std::u16string pcm = Scratch("levels.pcm");
    {
        // The probe, the renderer and the timeline live only in this block, so all of them are
        // gone before the PCM file is read below.
        Probe probe(ac3);
        // A failed assertion leaves only this helper. The caller goes on with the levels it passed
        // in, but the test is already marked as failed.
        ASSERT_NE(probe.media, nullptr);
        const int64_t frames = probe.media->GetAudioInfo().sampleCount * 1001 / 48000 / 30 - 2;
        auto timeline = std::make_shared<QivTimeline>();
        auto group = std::make_shared<QivGroup>();
        auto track = std::make_shared<QivTrack>();
        auto clip = std::make_shared<QivClip>();
        group->SetKind(QIV_GROUP_AUDIO);
        timeline->AddGroup(group, 0);
        group->AddTrack(track, 0);
        track->AddClip(clip, 0);
        // The clip covers the same range on the timeline as in the media, so the sound is taken
        // over at its own length.
        clip->SetTimelineStart(0);
        clip->SetTimelineEnd(frames - 1);
        clip->SetMediaIn(0);
        clip->SetMediaOut(frames - 1);
        clip->SetMediaObject(probe.media, ac3.Text());
        QivRenderRequest request;
        // The output is a plain stream of PCM samples, which is why the reading loop below starts
        // at byte 0 and skips no header.
        request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
        request.mpeg.outputPath = pcm;
        request.mpeg.video.width = 720;
        request.mpeg.video.height = 480;
        request.mpeg.audio.kind = QIV_RENDER_AUDIO_PCM;
        request.mpeg.audio.channels = 2;
        request.mpeg.audio.channelMask = 3;
        // Declared before the renderer so that it is destroyed after it; the renderer was given a
        // pointer to it.
        EndNotify notify;
        std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
        ASSERT_EQ(renderer->SetRequest(request), QIV_S_OK);
        ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    }
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(Os::Utf16ToUtf8(pcm));
    double sums[2] = {};
    size_t count = 0;
    // Each step takes one stereo frame of four bytes. The condition i + 3 leaves out an incomplete
    // frame at the end of the file.
    for (size_t i = 0; i + 3 < bytes.size(); i += 4, ++count) {
        for (int channel = 0; channel < 2; ++channel) {
            const uint8_t low = bytes[i + channel * 2];
            const uint8_t high = bytes[i + channel * 2 + 1];
            // Puts the low and high byte together and reads them as signed: 0x00 and 0x80 give
            // 0x8000, which becomes -32768 rather than 32768.
            const double sample = static_cast<int16_t>(low | (high << 8));
            sums[channel] += sample * sample;
        }
    }
    // Guards the divisions below against an empty PCM file.
    ASSERT_GT(count, 0u);
    left = std::sqrt(sums[0] / static_cast<double>(count));
    right = std::sqrt(sums[1] / static_cast<double>(count));
}

// Sample frames of a 256 kb/s AC-3 file at 48 kHz: 1536 per 1024-byte frame.
int64_t Ac3Samples(const LString& path) {
    // At 256 kb/s a frame of 1536 samples lasts 0.032 s and takes 1024 bytes. Dividing first
    // counts whole frames only: 2500 bytes give 2 frames, or 3072 samples. For another bit rate
    // the 1024 would have to change.
    return static_cast<int64_t>(std::filesystem::file_size(Os::Utf16ToUtf8(path.Text())) / 1024 * 1536);
}

class SkeldaTimelineTest : public testing::Test {
protected:
    void SetUp() override {
        LUnique::GetInstance(); // it chooses the video system when it is made
        LayoutTest::RemakeUniqueFolders();
        // Must follow the LUnique call above, which would otherwise replace this choice. The
        // tests' expected lengths all rest on NTSC frames.
        LVideoTime::SetVideoSystem(VS_NTSC);
        units = ILStructMediaUnitList::Create();
    }
    // The fixture holds one reference to the list. Tests that swap the list release the old one
    // first, so this always releases the current one.
    void TearDown() override { units->Release(); }

    // Frames `in` (inclusive) to `out` (exclusive).
    static LVideoTimeSpan Frames(long long in, long long out) {
        LVideoTime first;
        first.SetFrameIndex(in);
        LVideoTime last;
        last.SetFrameIndex(out);
        return LVideoTimeSpan(first, last);
    }
    // A sound unit of `path` over frames `in` to `out`.
    void AddSound(const std::u16string& path, long long in, long long out) {
        std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterAudio(LFile(LString(path), 0));
        // A failure here returns from this helper only, and the test goes on with a list that
        // lacks the unit.
        ASSERT_TRUE(item);
        item->SetSpan(Frames(in, out));
        units->AddMediaUnitByAudioData(item);
    }
    // A picture unit (with its own sound) of `path` over frames `in` to `out`.
    void AddMovie(const std::u16string& path, long long in, long long out) {
        std::shared_ptr<ILAssetItem> video = GetAssetItemManager()->RegisterVideo(LFile(LString(path), 0));
        // The same file is registered twice, for its pictures and for its sound, and both get the
        // same span. This must also work for a movie without sound, which still needs an audio
        // item here.
        std::shared_ptr<ILAssetItem> audio = GetAssetItemManager()->RegisterAudio(LFile(LString(path), 0));
        ASSERT_TRUE(video && audio);
        video->SetSpan(Frames(in, out));
        audio->SetSpan(Frames(in, out));
        // Each movie gets a title and cut of its own in the fixture's structure. That structure is
        // a member and so outlives the list, which TearDown releases.
        ILStructCut& cut = Structure::AddCut(structure.NewTitle(), video, audio);
        units->AddMediaUnit(Structure::UnitOf(cut));
    }
    // The source mask picks the input channels, 1 for the left and 2 for the right, while the
    // output stays stereo with mask 3.
    static LAudioFormat Ac3(unsigned sourceMask = 3) {
        LAudioFormat format(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 0, 16, 256000);
        format.channelMask = 3;
        format.selectedChannelMask = sourceMask;
        return format;
    }
    // Renders with `timeline` to its end; the final result.
    LQivTimelineCommandResult Render(SkeldaTimeline& timeline, const LMediaFormat& output) {
        timeline.SetOutputFormat(output);
        // The observer goes in before the start so that the started result is not missed.
        timeline.addObserver(&log);
        EXPECT_TRUE(timeline.StartConversion(true));
        const LQivTimelineCommandResult end = log.WaitEnd();
        // The final result can arrive before the render has wound down. Waiting for the finish
        // comes before the observer is taken off and the caller destroys the timeline.
        EXPECT_TRUE(timeline.WaitForFinish(10000));
        timeline.removeObserver(&log);
        return end;
    }

    Structure structure;
    ILStructMediaUnitList* units = nullptr;
    ResultLog log;
};

} // namespace

TEST_F(SkeldaTimelineTest, JoinedUnitsOfOneFileRenderAsOneSource) {
    const std::u16string tone = Fixture("tone.wav");
    // 0 to 30 frames and 30 to 45 frames: one source; a frame between keeps the next apart.
    AddSound(tone, 0, 30);
    AddSound(tone, 30, 40);
    AddSound(tone, 41, 44);
    SkeldaAudioTimeline timeline;
    // The return value counts sources, not units. The first two meet at frame 30 and join into 40
    // frames, the third adds 3 more, which makes the 43 frames checked at the end.
    EXPECT_EQ(timeline.SetInputMediaUnitList(*units), 2u);

    const LQivTimelineCommandResult end = Render(timeline, Ac3());
    ASSERT_EQ(end.GetResult(), COMMAND_RESULT_COMPLETED) << end.GetError();
    EXPECT_EQ(log.results.front().GetResult(), COMMAND_RESULT_STARTED);
    EXPECT_EQ(end.GetCommandId(), static_cast<LCommandId>(6000));
    ASSERT_TRUE(end.GetMediaItem());
    const LString path = end.GetMediaItem()->GetPathName();
    EXPECT_EQ(path, timeline.GetOutputPath());
    // The parent folder is taken through the file system library and turned back into an LString,
    // so that it can be compared with the temporary folder's own form.
    EXPECT_EQ(LString(Os::Utf8ToUtf16(std::filesystem::path(Os::Utf16ToUtf8(path.Text())).parent_path().string())),
              LUnique::GetInstance()->GetTempFolder().GetPath());
    const std::string name = std::filesystem::path(Os::Utf16ToUtf8(path.Text())).filename().string();
    // The middle of the name is not fixed, so only its length, 13 characters like the sample, and
    // its beginning are checked.
    EXPECT_EQ(name.size(), std::string("AUD123abc.ac3").size()) << name;
    EXPECT_EQ(name.substr(0, 3), "AUD");

    Probe probe(path);
    ASSERT_NE(probe.media, nullptr);
    const QivAudioInfo& audio = probe.media->GetAudioInfo();
    EXPECT_EQ(audio.sampleFormat, QIV_SAMPLE_AC3);
    EXPECT_EQ(audio.samplingRate, 48000u);
    EXPECT_EQ(audio.channels, 2u);
    EXPECT_EQ(audio.bitRate, 256000u);
    // 43 frames of 1001/30000 s, within one AC-3 frame of 1536 samples (1024 bytes at 256 kb/s).
    EXPECT_LE(std::llabs(Ac3Samples(path) - 43 * 48048 / 30), 1536) << Ac3Samples(path);
}

TEST_F(SkeldaTimelineTest, OneChannelIsCopiedIntoBothSides) {
    const std::u16string wave = RightOnlyWave();
    struct Case {
        unsigned sourceMask;
        bool sounds;
    };
    // The wave sounds on the right only. Mask 2 must therefore bring the tone to both sides, and
    // mask 1 must bring silence to both.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.sourceMask);
        // Each case starts from an empty list, since the units of the case before would otherwise
        // be rendered as well.
        units->Release();
        units = ILStructMediaUnitList::Create();
        AddSound(wave, 0, 30);
        AddSound(wave, 30, 60); // the one-channel form keeps units apart
        SkeldaAudioTimeline1ch timeline;
        EXPECT_EQ(timeline.SetInputMediaUnitList(*units), 2u);
        // Without this, WaitEnd would find the final result of the case before and return at once.
        log.results.clear();
        const LQivTimelineCommandResult end = Render(timeline, Ac3(c.sourceMask));
        ASSERT_EQ(end.GetResult(), COMMAND_RESULT_COMPLETED) << end.GetError();
        Probe probe(end.GetMediaItem()->GetPathName());
        ASSERT_NE(probe.media, nullptr);
        EXPECT_EQ(probe.media->GetAudioInfo().channels, 2u);
        EXPECT_LE(std::llabs(Ac3Samples(end.GetMediaItem()->GetPathName()) - 60 * 48048 / 30), 1536);
        double left = 0;
        double right = 0;
        ChannelLevels(end.GetMediaItem()->GetPathName(), left, right);
        if (c.sounds) {
            // Both sides carry the right channel's tone (8000 peak: about 5657 RMS).
            EXPECT_GT(left, 4000.0);
            EXPECT_GT(right, 4000.0);
            // The two sides may differ by 5 percent, about 283 at a level of 5657, since the sound
            // went through a lossy codec.
            EXPECT_NEAR(left, right, right * 0.05);
        } else {
            // The limit is a little above 0 to leave room for the codec's noise.
            EXPECT_LT(left, 50.0);
            EXPECT_LT(right, 50.0);
        }
    }
}

// A movie without sound takes its pictures' length of silence on the track; the sound of the movie
// after it follows on.
TEST_F(SkeldaTimelineTest, AMovieWithoutSoundGivesSilenceAsLongAsItsPictures) {
    AddMovie(Fixture("no_sound.mp4"), 0, 30);
    AddMovie(Fixture("phone_30.mp4"), 0, 30);
    SkeldaAudioTimeline timeline;
    // The silent movie counts as a source of its own. If it were left out, the sound of the next
    // one would move to the front.
    EXPECT_EQ(timeline.SetInputMediaUnitList(*units), 2u);
    const LQivTimelineCommandResult end = Render(timeline, Ac3());
    ASSERT_EQ(end.GetResult(), COMMAND_RESULT_COMPLETED) << end.GetError();
    const LString path = end.GetMediaItem()->GetPathName();
    // The two times 30 frames make 96096 samples. Without the silence there would be about half of
    // that, far outside the tolerance.
    EXPECT_LE(std::llabs(Ac3Samples(path) - 60 * 48048 / 30), 1536) << Ac3Samples(path);
    double left = 0;
    double right = 0;
    ChannelLevels(path, left, right);
    // The level is taken over the whole file, whose first half is silent, so the limit is kept
    // low.
    EXPECT_GT(left, 100.0) << "the second movie's tone";
}

TEST_F(SkeldaTimelineTest, VideoElementaryStreams) {
    struct Case {
        int codec;
        unsigned width;
        unsigned height;
        int streamType;
        const char* extension;
    };
    const Case cases[] = {
        {LVideoFormat::VC_MPEG2_ES, 720, 480, 4, ".m2v"},
        {LVideoFormat::VC_MPEG1_ES, 352, 240, 3, ".m1v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        units->Release();
        units = ILStructMediaUnitList::Create();
        AddMovie(Fixture("dv_ntsc.avi"), 0, 30);
        // Frames 30 and 31 are left out, so the two units of one file do not meet and stay two
        // sources.
        AddMovie(Fixture("dv_ntsc.avi"), 32, 47);
        SkeldaVideoTimeline timeline;
        EXPECT_EQ(timeline.SetInputMediaUnitList(*units), 2u);
        LVideoFormat output(c.codec, VS_NTSC);
        output.width = c.width;
        output.height = c.height;
        output.aspectX = 4;
        output.aspectY = 3;
        output.frameRate = 2997;
        output.bitRate = 6000000;
        output.maxBitRate = 8000000;
        output.bitRateMode = 2;
        output.scanCode = 2;
        log.results.clear();
        const LQivTimelineCommandResult end = Render(timeline, output);
        ASSERT_EQ(end.GetResult(), COMMAND_RESULT_COMPLETED) << end.GetError();
        // The refusal holds even after a successful render, so each case makes a new timeline.
        EXPECT_FALSE(timeline.StartConversion(true)) << "a wrapper renders once";
        const LString path = end.GetMediaItem()->GetPathName();
        EXPECT_EQ(std::filesystem::path(Os::Utf16ToUtf8(path.Text())).extension().string(), c.extension);
        // The first "/VID" must be at the last slash, which means that the file name itself begins
        // with VID.
        EXPECT_EQ(Os::Utf16ToUtf8(path.Text()).find("/VID"), Os::Utf16ToUtf8(path.Text()).rfind('/'));
        Probe probe(path);
        ASSERT_NE(probe.media, nullptr);
        // This has to stop the test for any other kind, because the cast below is used without a
        // check for null.
        ASSERT_EQ(probe.media->GetKind(), QIV_MEDIA_MPEG);
        EXPECT_EQ(dynamic_cast<IQivMpegObject*>(probe.media)->GetMpegInfo().streamType, c.streamType);
        // The movies were added with their sound, yet the video stream must hold pictures only.
        EXPECT_FALSE(probe.media->HasAudio());
        const QivVideoInfo& video = probe.media->GetVideoInfo();
        EXPECT_EQ(video.width, c.width);
        EXPECT_EQ(video.height, c.height);
        // The 30 frames of the first unit and the 15 of the second, 32 to 47; the two frames
        // between them are not rendered.
        EXPECT_EQ(video.frameCount, 30 + 15);
    }
}

TEST_F(SkeldaTimelineTest, RefusalsAndBadInput) {
    AddMovie(Fixture("dv_ntsc.avi"), 0, 30);
    {
        // Only elementary streams are made.
        SkeldaVideoTimeline timeline;
        timeline.SetInputMediaUnitList(*units);
        timeline.SetOutputFormat(LVideoFormat(LVideoFormat::VC_MPEG2_PS, VS_NTSC));
        EXPECT_FALSE(timeline.StartConversion(true));
        EXPECT_NE(SuiteLog().find("\tInvalid output codec!!"), std::string::npos);
        // The codec is refused before an output file is even named.
        EXPECT_TRUE(timeline.GetOutputPath().IsEmpty());
    }
    {
        // Nothing to render, or no output format.
        SkeldaAudioTimeline timeline;
        timeline.SetOutputFormat(Ac3());
        // This timeline has a format but no units, and the next one has units but no format.
        // Either lack alone must stop the start.
        EXPECT_FALSE(timeline.StartConversion(true));
        SkeldaAudioTimeline unformatted;
        unformatted.SetInputMediaUnitList(*units);
        EXPECT_FALSE(unformatted.StartConversion(true));
    }
    {
        // An aborted wrapper does not start.
        SkeldaAudioTimeline timeline;
        timeline.SetInputMediaUnitList(*units);
        timeline.SetOutputFormat(Ac3());
        // The first abort counts even though nothing was started, and a second one answers false.
        EXPECT_TRUE(timeline.Abort());
        EXPECT_FALSE(timeline.Abort());
        EXPECT_FALSE(timeline.StartConversion(true));
    }
    struct Case {
        const char* what;
        std::u16string path;
    };
    const std::u16string gone = Scratch("gone.wav");
    // Works on a copy because the file is deleted below, and the fixture must survive. Overwriting
    // lets the test run again in a folder that still has the copy.
    std::filesystem::copy_file(Os::Utf16ToUtf8(Fixture("tone.wav")), Os::Utf16ToUtf8(gone),
                               std::filesystem::copy_options::overwrite_existing);
    const Case cases[] = {{"a missing file", gone}, {"a unit without sound", Fixture("video.m2v")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        units->Release();
        units = ILStructMediaUnitList::Create();
        AddSound(c.path, 0, 30);
        if (c.path == gone) {
            // The file goes only after its unit was added, so registering succeeds and the failure
            // comes up in StartConversion.
            std::filesystem::remove(Os::Utf16ToUtf8(gone));
        }
        SkeldaAudioTimeline timeline;
        timeline.SetInputMediaUnitList(*units);
        timeline.SetOutputFormat(Ac3());
        timeline.addObserver(&log);
        EXPECT_FALSE(timeline.StartConversion(true));
        timeline.removeObserver(&log);
        // Both kinds of bad input end with the same code, 4.
        EXPECT_EQ(timeline.GetErrorCode(), 4);
        // A refused start leaves no render running, so even a wait of 0 succeeds.
        EXPECT_TRUE(timeline.WaitForFinish(0));
        const std::string output = Os::Utf16ToUtf8(timeline.GetOutputPath().Text());
        // The path may have been chosen before the failure or not at all. Either way no file may
        // be left behind.
        EXPECT_TRUE(output.empty() || !std::filesystem::exists(output)) << output;
    }
}

TEST_F(SkeldaTimelineTest, AnAbortedRenderEndsFailed) {
    // The one-channel form keeps units apart, so this makes 40 sources of 40 frames, about 53
    // seconds of sound, to give the abort time to arrive during the render.
    for (int i = 0; i < 40; ++i) {
        AddSound(Fixture("tone.wav"), 0, 40);
    }
    SkeldaAudioTimeline1ch timeline;
    timeline.SetInputMediaUnitList(*units);
    timeline.SetOutputFormat(Ac3(1));
    timeline.addObserver(&log);
    ASSERT_TRUE(timeline.StartConversion(true));
    // True here means that the abort was accepted, not that the render has stopped; its end still
    // comes as a result.
    EXPECT_TRUE(timeline.Abort());
    const LQivTimelineCommandResult end = log.WaitEnd();
    timeline.removeObserver(&log);
    // The render and the abort run against each other, so both ends are allowed. If the abort won,
    // the result carries error 1 and the partly written output must be gone.
    if (end.GetResult() == COMMAND_RESULT_FAILED) {
        EXPECT_EQ(end.GetError(), static_cast<ERROR_CODE>(1));
        EXPECT_FALSE(std::filesystem::exists(Os::Utf16ToUtf8(timeline.GetOutputPath().Text())));
    } else {
        EXPECT_EQ(end.GetResult(), COMMAND_RESULT_COMPLETED) << "the render was done before the abort came";
    }
}
