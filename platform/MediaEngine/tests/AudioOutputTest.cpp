// The audio elementary output, channel takes, and baseband objects fed by pull sources; outputs are
// read back with libavformat.
#include "EndNotify.h"
#include "RenderSoundSource.h"
#include "RenderStreamReader.h"

#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaEngineDoubles/ProcessorSlotCount.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using RenderTesting::ReadRendered;

using RenderTesting::EndNotify;

std::string AudioScratch(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/" + name;
}

std::u16string AudioWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A timeline with one clip of `media` from `in` to `out` in a group of `kind`.
std::shared_ptr<QivTimeline> OneClip(IQivMediaObject* media, const std::u16string& path, int kind, int64_t in,
                                     int64_t out) {
    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    group->SetKind(kind);
    EXPECT_TRUE(timeline->AddGroup(group, 0));
    group->AddTrack(track, 0);
    track->AddClip(clip, 0);
    clip->SetTimelineStart(0);
    clip->SetTimelineEnd(out - in);
    clip->SetMediaIn(in);
    clip->SetMediaOut(out);
    clip->SetMediaObject(media, path);
    return timeline;
}

// The request of the audio elementary output, its picture block as the audio converter fills it.
QivRenderRequest SoundRequest(const std::string& output, int kind, uint32_t channels, uint32_t mask) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    request.threadCount = 1;
    QivMpegRenderSettings& mpeg = request.mpeg;
    mpeg.outputPath = AudioWide(output);
    mpeg.video.width = 720;
    mpeg.video.height = 480;
    mpeg.audio.kind = kind;
    mpeg.audio.channels = channels;
    mpeg.audio.channelMask = mask;
    mpeg.audio.ac3.bitRate = 448000;
    mpeg.audio.mpeg.bitRate = 224000;
    return request;
}

// Renders `timeline` with `request` to its end.
void RenderTimeline(QivTimeline& timeline, const QivRenderRequest& request, EndNotify& notify) {
    std::shared_ptr<QivRenderer> renderer = timeline.GetRenderer();
    ASSERT_EQ(renderer->SetRequest(request), QIV_S_OK);
    ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
    ASSERT_GE(notify.WaitEnd(), 0);
}

// Renders the sound of frames `in` to `out` of the fixture or file `path`, taking `take` channels.
void RenderSound(const std::u16string& path, const QivRenderRequest& request, EndNotify& notify, int64_t in,
                 int64_t out, uint32_t takeCount = 0, uint32_t takeMask = 0) {
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
    ASSERT_NE(media, nullptr);
    if (takeCount) {
        EXPECT_EQ(media->SelectChannels(takeCount, takeMask, 0), QIV_S_OK);
    }
    std::shared_ptr<QivTimeline> timeline = OneClip(media, path, QIV_GROUP_VIDEO, in, out);
    media->Release();
    RenderTimeline(*timeline, request, notify);
}

// The DV fixture's sound of frames 0 to `out` rendered into `output` (of `kind`, `channels` by `mask`).
void RenderFixtureSound(const std::string& output, int kind, uint32_t channels, uint32_t mask, int64_t out) {
    EndNotify notify;
    RenderSound(MediaFixtures::FixturePath16("dv_ntsc.avi"), SoundRequest(output, kind, channels, mask),
                notify, 0, out);
    ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
}

TEST(AudioOutputTest, EachAudioKindWritesItsRawStreamForTheClipsSpan) {
    struct Case {
        int kind;
        const char* name;
        const char* codec; // empty: raw PCM, checked by its size
    };
    const Case cases[] = {{QIV_RENDER_AUDIO_AC3, "sound.ac3", "ac3"},
                          {QIV_RENDER_AUDIO_MPEG, "sound.mp2", "mp2"},
                          {QIV_RENDER_AUDIO_PCM, "sound.pcm", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = AudioScratch(c.name);
        EndNotify notify;
        RenderSound(MediaFixtures::FixturePath16("dv_ntsc.avi"), SoundRequest(output, c.kind, 2, 3), notify,
                    5, 34);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        EXPECT_TRUE(notify.errors.empty());
        if (*c.codec) {
            const RenderTesting::RenderedFile file = ReadRendered(output);
            EXPECT_EQ(file.videoCodec, "");
            EXPECT_EQ(file.audioCodec, c.codec);
            EXPECT_EQ(file.sampleRate, 48000);
            EXPECT_EQ(file.channels, 2);
        } else {
            // 30 frames at 30000/1001 are 48048 sample frames of 4 bytes.
            EXPECT_EQ(std::filesystem::file_size(output), 48048u * 4);
        }
    }
}

TEST(AudioOutputTest, AFilesSoundStoppedWhileItIsReadAheadEndsAbortedAndLeavesNoFile) {
    // The sound is read and decoded on a thread of its own ahead of the encode; a stop ends both,
    // whether it comes while the reader is ahead or (on a fast machine) after the short clip's end.
    for (const int kind : {QIV_RENDER_AUDIO_AC3, QIV_RENDER_AUDIO_MPEG}) {
        SCOPED_TRACE(kind);
        const std::u16string path = MediaFixtures::FixturePath16("dv_ntsc.avi");
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
        ASSERT_NE(media, nullptr);
        std::shared_ptr<QivTimeline> timeline = OneClip(media, path, QIV_GROUP_VIDEO, 0, 44);
        media->Release();
        const std::string output = AudioScratch("stopped-" + std::to_string(kind));
        std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
        ASSERT_EQ(renderer->SetRequest(SoundRequest(output, kind, 2, 3)), QIV_S_OK);
        EndNotify notify;
        ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
        renderer->Stop();
        const int end = notify.WaitEnd();
        if (end == QIV_RENDER_END_ABORTED) {
            EXPECT_FALSE(std::filesystem::exists(output));
        } else {
            EXPECT_EQ(end, QIV_RENDER_END_COMPLETED);
            EXPECT_TRUE(std::filesystem::exists(output));
            std::filesystem::remove(output);
        }
    }
}

// Whether every 16-bit sample of the little-endian PCM at `path` is 0.
bool IsSilent(const std::string& path) {
    const std::vector<uint8_t> bytes = ::TestSupport::ReadFileData(path);
    for (uint8_t byte : bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return !bytes.empty();
}

TEST(AudioOutputTest, AMediaObjectGivesTheChannelsItWasToldToTake) {
    // Five channels and the low-frequency one, made from the fixture's stereo: the front pair carries
    // the sound, the others are silent.
    const std::string surround = AudioScratch("surround.ac3");
    EndNotify made;
    RenderSound(MediaFixtures::FixturePath16("dv_ntsc.avi"),
                SoundRequest(surround, QIV_RENDER_AUDIO_AC3, 6, 0x3f), made, 0, 29);
    ASSERT_EQ(made.WaitEnd(), QIV_RENDER_END_COMPLETED);
    ASSERT_EQ(ReadRendered(surround).channels, 6);

    struct Case {
        const char* name;
        int kind;
        uint32_t channels;
        uint32_t takeCount;
        uint32_t takeMask;
        int expectChannels; // 0: raw PCM
        bool silent;
    };
    const Case cases[] = {
        {"front.ac3", QIV_RENDER_AUDIO_AC3, 2, 2, 3, 2, false},
        {"centre.pcm", QIV_RENDER_AUDIO_PCM, 1, 1, 4, 0, true}, // the centre alone: silent
        {"front.pcm", QIV_RENDER_AUDIO_PCM, 1, 1, 1, 0, false}, // the front left alone
        {"mixed.pcm", QIV_RENDER_AUDIO_PCM, 1, 0, 0, 0, false}, // no take: all mixed to one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = AudioScratch(c.name);
        EndNotify notify;
        RenderSound(AudioWide(surround), SoundRequest(output, c.kind, c.channels, (1u << c.channels) - 1),
                    notify, 0, 29, c.takeCount, c.takeMask);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        if (c.expectChannels) {
            EXPECT_EQ(ReadRendered(output).channels, c.expectChannels);
        } else {
            EXPECT_EQ(std::filesystem::file_size(output), 48048u * 2 * c.channels);
            EXPECT_EQ(IsSilent(output), c.silent);
        }
    }
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(AudioWide(surround).c_str(), nullptr);
    ASSERT_NE(media, nullptr);
    uint32_t count = 0;
    uint32_t mask = 0;
    EXPECT_FALSE(media->GetChannelSelection(count, mask));
    EXPECT_EQ(media->SelectChannels(0, 3, 0), QIV_E_INVALIDARG);
    EXPECT_EQ(media->SelectChannels(2, 0, 0), QIV_E_INVALIDARG);
    EXPECT_EQ(media->SelectChannels(2, 3, 0), QIV_S_OK);
    EXPECT_TRUE(media->GetChannelSelection(count, mask));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(mask, 3u);
    media->Release();
}

// A clip sounds the sound stream it names: each of the broadcast recording's two tracks (tones of
// their own) gives its own samples, the main one is the first, and a stream the file lacks fails
// the render.
TEST(AudioOutputTest, AClipSoundsTheSoundStreamItNames) {
    const std::u16string path = MediaFixtures::FixturePath16("broadcast_eng_deu.ts");
    std::map<int, std::vector<uint8_t>> samples;
    for (const int stream : {-1, 0, 1, 2}) {
        SCOPED_TRACE(stream);
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
        ASSERT_NE(media, nullptr);
        std::shared_ptr<QivTimeline> timeline = OneClip(media, path, QIV_GROUP_VIDEO, 0, 14);
        media->Release();
        timeline->GetGroups()[0]->GetTracks()[0]->GetClips()[0]->SetSoundStream(stream);
        const std::string output = AudioScratch("stream" + std::to_string(stream) + ".pcm");
        EndNotify notify;
        if (stream == 2) {
            // Refused as it starts, the source's error told.
            std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
            ASSERT_EQ(renderer->SetRequest(SoundRequest(output, QIV_RENDER_AUDIO_PCM, 2, 3)), QIV_S_OK);
            EXPECT_NE(renderer->Start(&notify, 0), QIV_S_OK);
            EXPECT_FALSE(notify.errors.empty());
            EXPECT_FALSE(std::filesystem::exists(output));
            continue;
        }
        RenderTimeline(*timeline, SoundRequest(output, QIV_RENDER_AUDIO_PCM, 2, 3), notify);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        samples[stream] = ::TestSupport::ReadFileData(output);
        EXPECT_FALSE(IsSilent(output));
    }
    EXPECT_EQ(samples[-1], samples[0]);
    EXPECT_NE(samples[0], samples[1]);
}

// The left and right samples of stereo little-endian PCM.
void SplitStereo(const std::string& path, std::vector<int16_t>& left, std::vector<int16_t>& right) {
    const std::vector<uint8_t> bytes = ::TestSupport::ReadFileData(path);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        left.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
        right.push_back(static_cast<int16_t>(bytes[i + 2] | (bytes[i + 3] << 8)));
    }
}

TEST(AudioOutputTest, OneTakenChannelCanFillEveryOutputChannel) {
    // Five channels and the low-frequency one made from the fixture's stereo: the front pair carries
    // the sound, the centre is silent.
    const std::string source = AudioScratch("surround_source.ac3");
    RenderFixtureSound(source, QIV_RENDER_AUDIO_AC3, 6, 0x3f, 29);
    struct Case {
        const char* name;
        uint32_t mask;
        int mode;
        bool leftSilent;
        bool rightSilent;
    };
    const Case cases[] = {
        {"right_to_both.pcm", 2, QIV_CHANNELS_TO_EVERY_OUTPUT, false, false},
        {"centre_to_both.pcm", 4, QIV_CHANNELS_TO_EVERY_OUTPUT, true, true}, // the taken one, not a mix
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = AudioScratch(c.name);
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(AudioWide(source).c_str(), nullptr);
        ASSERT_NE(media, nullptr);
        ASSERT_EQ(media->SelectChannels(1, c.mask, c.mode), QIV_S_OK);
        EXPECT_EQ(media->GetChannelSelectionMode(), c.mode);
        std::shared_ptr<QivTimeline> timeline = OneClip(media, AudioWide(source), QIV_GROUP_VIDEO, 0, 29);
        media->Release();
        EndNotify notify;
        RenderTimeline(*timeline, SoundRequest(output, QIV_RENDER_AUDIO_PCM, 2, 3), notify);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        std::vector<int16_t> left;
        std::vector<int16_t> right;
        SplitStereo(output, left, right);
        ASSERT_EQ(left.size(), 48048u);
        auto silent = [](const std::vector<int16_t>& samples) {
            return std::all_of(samples.begin(), samples.end(),
                               [](int16_t sample) { return std::abs(sample) < 8; });
        };
        EXPECT_EQ(silent(left), c.leftSilent);
        EXPECT_EQ(silent(right), c.rightSilent);
        if (c.mode == QIV_CHANNELS_TO_EVERY_OUTPUT) {
            EXPECT_EQ(left, right) << "one channel, copied";
        }
    }
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(AudioWide(source).c_str(), nullptr);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->SelectChannels(1, 2, 2), QIV_E_INVALIDARG);
    media->Release();
}

// Pictures whose grey level is the frame number, and a rising big-endian ramp of sound; stops at
// `stopAt` with the answer a stopped producer gives.
class RampSource : public IQivDecodeRequest {
public:
    int32_t GetPicture(uint32_t, uint32_t frameLow, uint32_t frameHigh, uint8_t* buffer, uint32_t length,
                       QivDecodeResult* result) override {
        frames.push_back(frameLow | (uint64_t{frameHigh} << 32));
        if (frameLow == stopAt) {
            return QIV_E_INPUT_STOPPED;
        }
        std::fill(buffer, buffer + length, static_cast<uint8_t>(16 + frameLow * 4));
        result->filled = 1;
        pictureLength = length;
        return QIV_S_OK;
    }
    int32_t FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t sampleFrames, uint8_t* buffer,
                       uint32_t* length) override {
        requested += sampleFrames;
        for (uint32_t i = 0; i + 1 < *length; i += 2) {
            const uint16_t value = next++;
            buffer[i] = static_cast<uint8_t>(value >> 8);
            buffer[i + 1] = static_cast<uint8_t>(value & 0xff);
        }
        return QIV_S_OK;
    }

    uint32_t stopAt = UINT32_MAX;
    std::vector<uint64_t> frames;
    uint32_t pictureLength = 0;
    uint64_t requested = 0;
    uint16_t next = 0;
};

IQivBasebandObject* Baseband(IQivDecodeRequest& source, uint32_t width, uint32_t height, bool pal) {
    IQivBasebandObject* media = QivCreateBasebandObject();
    media->SetPictureSize(width, height);
    media->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    media->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
    media->SetAspect(4, 3);
    media->SetPictureSetting(0);
    media->SetSound(48000, 16, 2, 3);
    media->SetDecodeRequest(&source);
    return media;
}

// The frame rate code of the first MPEG video sequence header of the file.
int FrameRateCode(const std::string& path) {
    const std::vector<uint8_t> bytes = ::TestSupport::ReadFileData(path);
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xb3) {
            return bytes[i + 7] & 0x0f;
        }
    }
    return -1;
}

TEST(AudioOutputTest, ABasebandObjectsPicturesAndSoundComeFromItsPullSource) {
    struct Case {
        bool pal;
        uint32_t height;
        int rateCode;
    };
    for (const Case& c : {Case{true, 576, 3}, Case{false, 480, 4}}) {
        SCOPED_TRACE(c.height);
        RampSource source;
        IQivBasebandObject* media = Baseband(source, 720, c.height, c.pal);
        EXPECT_EQ(media->GetKind(), QIV_MEDIA_BASEBAND);
        EXPECT_EQ(media->GetPictureBytes(), 720u * 3 * c.height);
        std::shared_ptr<QivTimeline> timeline = OneClip(media, u"", QIV_GROUP_VIDEO, 0, 19);
        media->Release();
        const std::string output = AudioScratch("pulled.mpg");
        QivRenderRequest request;
        request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
        request.threadCount = 1;
        request.mpeg.outputPath = AudioWide(output);
        request.mpeg.video.width = 720;
        request.mpeg.video.height = c.height;
        request.mpeg.video.rateNumerator = c.pal ? 25000 : 30000;
        request.mpeg.video.rateDenominator = c.pal ? 1000 : 1001;
        request.mpeg.mpegVideo.bitRate = 6000000;
        request.mpeg.mpegVideo.maxBitRate = 6000000;
        EndNotify notify;
        RenderTimeline(*timeline, request, notify);
        ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        EXPECT_EQ(source.frames, (std::vector<uint64_t>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                        10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
        // 24-bit rows of 720 pixels need no padding.
        EXPECT_EQ(source.pictureLength, 720u * 3 * c.height);
        const RenderTesting::RenderedFile file = ReadRendered(output);
        EXPECT_EQ(file.videoCodec, "mpeg2video");
        EXPECT_EQ(file.width, 720);
        EXPECT_EQ(file.height, static_cast<int>(c.height));
        EXPECT_EQ(file.frames, 20);
        EXPECT_EQ(file.audioCodec, "mp2");
        EXPECT_EQ(FrameRateCode(output), c.rateCode);
        // Grey pictures stay grey, each at its own level: the pictures were taken in order.
        const std::vector<std::vector<uint8_t>> luma = RenderTesting::DecodeLuma(output);
        ASSERT_EQ(luma.size(), 20u);
        EXPECT_LT(luma[0][1000], luma[19][1000]);
        // The sound of 20 pictures was asked for.
        EXPECT_EQ(source.requested, static_cast<uint64_t>(c.pal ? 38400 : 32032));
    }
}

TEST(AudioOutputTest, SoundOfABasebandObjectOnASoundGroupCountsSampleFramesAndIsSwappedToLittleEndian) {
    RampSource source;
    IQivBasebandObject* media = Baseband(source, 720, 480, false);
    // A sound group's clip counts sample frames: 0 to 47999 is one second.
    std::shared_ptr<QivTimeline> timeline = OneClip(media, u"", QIV_GROUP_AUDIO, 0, 47999);
    // A group of pictures beside it gives nothing to a sound-only output.
    auto pictures = std::make_shared<QivGroup>();
    pictures->SetKind(QIV_GROUP_PICTURES);
    EXPECT_TRUE(timeline->AddGroup(pictures, 1));
    media->Release();
    const std::string output = AudioScratch("pulled.pcm");
    EndNotify notify;
    RenderTimeline(*timeline, SoundRequest(output, QIV_RENDER_AUDIO_PCM, 2, 3), notify);
    ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(source.frames.empty());
    EXPECT_EQ(source.requested, 48000u);
    const std::vector<uint8_t> bytes = ::TestSupport::ReadFileData(output);
    ASSERT_EQ(bytes.size(), 48000u * 4);
    for (size_t i = 0; i < 2000; i += 2) {
        const uint16_t expected = static_cast<uint16_t>(i / 2);
        ASSERT_EQ(bytes[i] | (bytes[i + 1] << 8), expected) << "sample " << i / 2;
    }
}

// Two tones, 440 Hz on the left and 660 Hz on the right, as big-endian 16-bit sample frames.
class ToneSource : public IQivDecodeRequest {
public:
    int32_t GetPicture(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, QivDecodeResult*) override {
        return QIV_E_INPUT_STOPPED;
    }
    int32_t FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t* buffer, uint32_t* length) override {
        for (uint32_t i = 0; i + 3 < *length; i += 4, ++m_frame) {
            const double time = static_cast<double>(m_frame) / 48000;
            for (int ch = 0; ch < 2; ++ch) {
                const auto value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (ch ? 660 : 440) * time));
                buffer[i + 2 * ch] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
                buffer[i + 2 * ch + 1] = static_cast<uint8_t>(value & 0xff);
            }
        }
        return QIV_S_OK;
    }

private:
    uint64_t m_frame = 0;
};

TEST(AudioOutputTest, SoundOnlyAc3EncodedInChunksSideBySideIsTheSingleEncodersStream) {
    // Seven seconds are four chunks of 64 frames: three joins. One processor encodes the stream in one
    // run; four encode its chunks side by side.
    constexpr int64_t kSamples = 7 * 48000;
    std::vector<std::string> outputs;
    for (const int processors : {1, 4}) {
        SCOPED_TRACE(processors);
        SetProcessorSlotCountForTesting(processors);
        ToneSource source;
        IQivBasebandObject* media = Baseband(source, 720, 480, false);
        std::shared_ptr<QivTimeline> timeline = OneClip(media, u"", QIV_GROUP_AUDIO, 0, kSamples - 1);
        media->Release();
        outputs.push_back(Scratch("tones-" + std::to_string(processors) + ".ac3"));
        EndNotify notify;
        RenderTimeline(*timeline, SoundRequest(outputs.back(), QIV_RENDER_AUDIO_AC3, 2, 3), notify);
        EXPECT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    }
    SetProcessorSlotCountForTesting(0);
    // 7 s are 218.75 frames of 1536 samples: 219 packets, the last padded.
    EXPECT_EQ(RenderTesting::ProbeSound(outputs[1]), "ac3,48000,2,219");
    EXPECT_EQ(::TestSupport::ReadFileData(outputs[0]), ::TestSupport::ReadFileData(outputs[1]));
    const std::vector<std::vector<float>> single = RenderTesting::DecodeSound(outputs[0]);
    const std::vector<std::vector<float>> chunked = RenderTesting::DecodeSound(outputs[1]);
    ASSERT_EQ(single.size(), 2u);
    ASSERT_EQ(chunked.size(), 2u);
    for (size_t ch = 0; ch < 2; ++ch) {
        ASSERT_EQ(chunked[ch].size(), single[ch].size());
        ASSERT_GE(chunked[ch].size(), static_cast<size_t>(kSamples));
        double largest = 0;
        for (size_t i = 0; i < single[ch].size(); ++i) {
            largest = std::max(largest, static_cast<double>(std::abs(chunked[ch][i] - single[ch][i])));
        }
        EXPECT_LT(largest, 1e-4) << "channel " << ch << ": a gap or click at a join";
    }

    // Stopped while its chunks are encoded: aborted, no file left.
    SetProcessorSlotCountForTesting(4);
    ToneSource source;
    IQivBasebandObject* media = Baseband(source, 720, 480, false);
    std::shared_ptr<QivTimeline> timeline = OneClip(media, u"", QIV_GROUP_AUDIO, 0, 600 * 48000 - 1);
    media->Release();
    const std::string stopped = Scratch("tones-stopped.ac3");
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    ASSERT_EQ(renderer->SetRequest(SoundRequest(stopped, QIV_RENDER_AUDIO_AC3, 2, 3)), QIV_S_OK);
    EndNotify notify;
    ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
    renderer->Stop();
    EXPECT_EQ(notify.WaitEnd(), QIV_RENDER_END_ABORTED);
    SetProcessorSlotCountForTesting(0);
    EXPECT_FALSE(std::filesystem::exists(stopped));
}

TEST(AudioOutputTest, MpegSoundDecodedInPiecesSideBySideGivesTheWholeStreamsSamples) {
    // The DV clip's sound as MPEG audio, then that stream's sound as PCM: decoded as one piece (the
    // whole stream by one decoder), and in pieces of one packet, of seven and of the usual size, on
    // one processor and on four.
    const std::string mpeg = AudioScratch("pieces.mp2");
    RenderFixtureSound(mpeg, QIV_RENDER_AUDIO_MPEG, 2, 3, 44);
    struct Case {
        int packets; // 0: the usual size
        int processors;
    };
    const Case cases[] = {{1 << 20, 1}, {1, 4}, {7, 4}, {0, 1}, {0, 4}};
    std::vector<std::vector<uint8_t>> outputs;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.packets << " packets a piece, " << c.processors << " processors");
        SetSoundPiecePacketsForTesting(c.packets);
        SetProcessorSlotCountForTesting(c.processors);
        const std::string pcm = AudioScratch("pieces-" + std::to_string(outputs.size()) + ".pcm");
        EndNotify notify;
        RenderSound(AudioWide(mpeg), SoundRequest(pcm, QIV_RENDER_AUDIO_PCM, 2, 3), notify, 0, 44);
        EXPECT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
        EXPECT_TRUE(notify.errors.empty());
        outputs.push_back(::TestSupport::ReadFileData(pcm));
    }
    SetSoundPiecePacketsForTesting(0);
    SetProcessorSlotCountForTesting(0);
    // 45 frames at 30000/1001 are 72072 sample frames of 4 bytes.
    ASSERT_EQ(outputs[0].size(), 72072u * 4);
    EXPECT_NE(std::count(outputs[0].begin(), outputs[0].end(), uint8_t{0}),
              static_cast<long>(outputs[0].size()));
    for (size_t i = 1; i < outputs.size(); ++i) {
        EXPECT_TRUE(outputs[i] == outputs[0]) << "case " << i << " differs from the whole stream's decode";
    }
}

TEST(AudioOutputTest, SoundAlreadyInTheOutputsFormatPassesTheFilterGraphUnchanged) {
    // MPEG audio decodes to planar float, what the AC-3 encoder takes; the DV clip's sound is 16-bit,
    // what PCM output takes. Each span, starting and ending within the source's frames or not, gives
    // the bytes the filter graph gives.
    const std::string mpeg = AudioScratch("passing.mp2");
    RenderFixtureSound(mpeg, QIV_RENDER_AUDIO_MPEG, 2, 3, 44);
    struct Case {
        std::u16string source;
        int kind;
        const char* name;
        int64_t in;
        int64_t out;
    };
    const Case cases[] = {
        {AudioWide(mpeg), QIV_RENDER_AUDIO_AC3, "mpeg-whole.ac3", 0, 44},
        {AudioWide(mpeg), QIV_RENDER_AUDIO_AC3, "mpeg-span.ac3", 7, 30},
        {MediaFixtures::FixturePath16("dv_ntsc.avi"), QIV_RENDER_AUDIO_PCM, "dv-whole.pcm", 0, 44},
        {MediaFixtures::FixturePath16("dv_ntsc.avi"), QIV_RENDER_AUDIO_PCM, "dv-span.pcm", 5, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint8_t>> outputs;
        for (const bool graph : {true, false}) {
            SetSoundFilterGraphForTesting(graph);
            const std::string output = AudioScratch(std::string(graph ? "graph-" : "passed-") + c.name);
            EndNotify notify;
            RenderSound(c.source, SoundRequest(output, c.kind, 2, 3), notify, c.in, c.out);
            EXPECT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
            EXPECT_TRUE(notify.errors.empty());
            outputs.push_back(::TestSupport::ReadFileData(output));
        }
        SetSoundFilterGraphForTesting(false);
        ASSERT_FALSE(outputs[0].empty());
        EXPECT_TRUE(outputs[1] == outputs[0]) << "the passed sound differs from the filter graph's";
    }
    // The span's PCM is its frames' samples: 30 frames at 30000/1001 are 48048 sample frames.
    EXPECT_EQ(std::filesystem::file_size(AudioScratch("passed-dv-span.pcm")), 48048u * 4);
}

TEST(AudioOutputTest, APullSourceThatStopsFailsTheRenderAndLeavesNoFile) {
    RampSource source;
    source.stopAt = 7;
    IQivBasebandObject* stopping = Baseband(source, 352, 240, false);
    std::shared_ptr<QivTimeline> stopped = OneClip(stopping, u"", QIV_GROUP_VIDEO, 0, 29);
    stopping->Release();
    const std::string output = AudioScratch("stopped.mpg");
    QivRenderRequest stoppedRequest = SoundRequest(output, QIV_RENDER_AUDIO_MPEG, 2, 3);
    stoppedRequest.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    stoppedRequest.mpeg.video.width = 352;
    stoppedRequest.mpeg.video.height = 240;
    stoppedRequest.mpeg.mpegVideo.bitRate = 2000000;
    EndNotify ended;
    RenderTimeline(*stopped, stoppedRequest, ended);
    EXPECT_EQ(ended.WaitEnd(), QIV_RENDER_END_FAILED);
    EXPECT_EQ(ended.errors, std::vector<int64_t>{QIV_RENDER_ERROR_SOURCE});
    EXPECT_EQ(source.frames.back(), 7u) << "nothing is asked after the stop";
    EXPECT_FALSE(std::filesystem::exists(output));

    // Without a pull source the render does not start.
    IQivBasebandObject* media = QivCreateBasebandObject();
    media->SetPictureSize(352, 240);
    media->SetFrameRate(30000, 1001);
    std::shared_ptr<QivTimeline> timeline = OneClip(media, u"", QIV_GROUP_VIDEO, 0, 29);
    media->Release();
    QivRenderRequest request = SoundRequest(AudioScratch("unfed.mpg"), QIV_RENDER_AUDIO_MPEG, 2, 3);
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    request.mpeg.video.width = 352;
    request.mpeg.video.height = 240;
    request.mpeg.mpegVideo.bitRate = 2000000;
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    ASSERT_EQ(renderer->SetRequest(request), QIV_S_OK);
    EndNotify notify;
    EXPECT_NE(renderer->Start(&notify, 0), QIV_S_OK);
    EXPECT_EQ(notify.errors, std::vector<int64_t>{QIV_RENDER_ERROR_SOURCE});
    EXPECT_FALSE(std::filesystem::exists(AudioScratch("unfed.mpg")));
}

} // namespace
} // namespace Velmora
