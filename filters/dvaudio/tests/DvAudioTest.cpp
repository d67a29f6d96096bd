// The DV sound: our decoding against FFmpeg's demuxer both ways, the four-channel description, the
// writer's extraction and its collector, and the 12-bit codes.
#include "dvaudio/DvAudio.h"
#include "dvaudio/DvAudioCodec.h"

#include "DvTestFrames/DvFrames.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velmora {
namespace {

using namespace DvTestFrames;

// Checks DV sound in both directions: FFmpeg's recordings through our decoder, and frames with our
// sound through FFmpeg. Recording builds frames with a known sample pattern on top of fixture
// pictures, and Decode reads a frame's packs before decoding the sound they describe, with -1
// samples standing for a refusal. The later tests take such frames through the writer's
// extraction, which up-mixes four channels to six, and through the collector that queues the
// sound. Sample counts are per channel, while pcm is interleaved.
struct Decoded {
    int samples = 0;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> pcm;
};

// The frame's size alone decides between 625/50 and 525/60. The buffer starts at the room for a
// frame's largest sound and is cut to samples × channels afterwards; after a refusal it keeps its
// full size, so look at samples first.
Decoded Decode(const Frame& frame, int index = 0) {
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frame.data(), frame.size() == kDvFrameSize625 ? 1 : 0, &record, &code);
    Decoded result;
    result.pcm.resize(kDvFrameAudioBytes / 2);
    if (!DecodeFrameAudio(frame.data(), frame.size() == kDvFrameSize625, record, index, result.pcm.data(),
                          result.samples, result.rate, result.channels)) {
        result.samples = -1;
        return result;
    }
    result.pcm.resize(static_cast<size_t>(result.samples * result.channels));
    return result;
}

// Up to four fixture pictures are reused in turn, while frameIndex keeps counting, so frames with
// the same picture still differ in sound. An unreadable fixture gives an empty list.
std::vector<Frame> Recording(const std::string& fixture, bool is625, Sound sound, int count) {
    const std::vector<Frame> base = ReadDvFrames(MediaFixtures::FixturePath(fixture), 4);
    std::vector<Frame> frames;
    for (int i = 0; i < count && !base.empty(); ++i) {
        FrameSpec spec;
        spec.is625 = is625;
        spec.sound = sound;
        spec.frameIndex = i;
        frames.push_back(MakeFrame(base[static_cast<size_t>(i) % base.size()], spec));
    }
    return frames;
}

TEST(DvAudio, OurDecodingOfFfmpegsSoundIsFfmpegs) {
    const std::string path = MediaFixtures::FixturePath("dv_ntsc.dv");
    const std::vector<FfmpegAudio> theirs = ReadAudioWithFfmpeg(path);
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_EQ(theirs[0].rate, 48000);
    ASSERT_EQ(theirs[0].channels, 2);
    std::vector<int16_t> ours;
    // ReadDvFrames stops after 64 frames by default, so the fixture must not be longer, or the
    // total sizes below would differ.
    for (const Frame& frame : ReadDvFrames(path)) {
        const Decoded decoded = Decode(frame);
        // Also catches a refused decode, whose -1 must not reach the comparison.
        ASSERT_GT(decoded.samples, 0);
        EXPECT_EQ(decoded.rate, 48000);
        ours.insert(ours.end(), decoded.pcm.begin(), decoded.pcm.end());
    }
    ASSERT_EQ(ours.size(), theirs[0].samples.size());
    EXPECT_EQ(ours, theirs[0].samples);
}

TEST(DvAudio, FfmpegDecodesOurStereoAndFourChannelSound) {
    const std::string folder = TestSupport::MakeScratchFolder("dvaudio-ffmpeg");
    struct Case {
        const char* fixture;
        bool is625;
        Sound sound;
    };
    const Case cases[] = {{"dv_pal.dv", true, Sound::Stereo48k},
                          {"dv_pal.dv", true, Sound::FourChannel32k},
                          {"dv_ntsc.dv", false, Sound::FourChannel32k}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(c.sound == Sound::FourChannel32k ? " 4ch" : " 2ch"));
        const std::vector<Frame> frames = Recording(c.fixture, c.is625, c.sound, 6);
        const std::string path = folder + "/ours.dv";
        WriteFrames(path, frames);
        const std::vector<FfmpegAudio> theirs = ReadAudioWithFfmpeg(path);
        const bool four = c.sound == Sound::FourChannel32k;
        // FFmpeg presents four-channel DV sound as two stereo streams, so stream pair carries
        // channels 2 × pair and 2 × pair + 1.
        ASSERT_EQ(theirs.size(), four ? 2u : 1u);
        for (size_t pair = 0; pair < theirs.size(); ++pair) {
            EXPECT_EQ(theirs[pair].rate, four ? 32000 : 48000);
            size_t at = 0;
            for (int i = 0; i < 6; ++i) {
                // Has to repeat the fields Recording set, since SamplesOf works out the frame's
                // length from them, and that length can change from frame to frame.
                FrameSpec spec;
                spec.is625 = c.is625;
                spec.sound = c.sound;
                spec.frameIndex = i;
                const int samples = SamplesOf(spec);
                for (int k = 0; k < samples; ++k) {
                    for (int ch = 0; ch < 2; ++ch) {
                        int16_t expected = PcmSample(i, static_cast<int>(pair) * 2 + ch, k);
                        if (four) {
                            // Four-channel sound is stored in 12 bits, which loses detail. The
                            // expected value takes the same trip, so the comparison can still be
                            // exact.
                            expected = DvAudio12To16(DvAudio16To12(expected));
                        }
                        // at runs on across the frames, so a single missing or extra sample shows
                        // up as a mismatch in what follows.
                        ASSERT_LT(at, theirs[pair].samples.size());
                        ASSERT_EQ(theirs[pair].samples[at], expected) << "frame " << i << " sample " << k;
                        ++at;
                    }
                }
            }
        }
        // And ours of the same frames.
        const Decoded decoded = Decode(frames[1]);
        ASSERT_EQ(decoded.channels, four ? 4 : 2);
        // At 25 pictures a second 32000 / 25 is exactly 1280. At 525/60 the quotient is not whole
        // and the count varies, so it is not checked there.
        if (four && c.is625) {
            EXPECT_EQ(decoded.samples, 1280);
            EXPECT_EQ(decoded.rate, 32000);
        }
        for (int ch = 0; ch < decoded.channels; ++ch) {
            const int16_t expected = PcmSample(1, ch, 100);
            // Sample 100 of a channel sits at 100 × channels + ch, for instance 402 for channel 2
            // of four.
            EXPECT_EQ(decoded.pcm[static_cast<size_t>(100 * decoded.channels + ch)],
                      four ? DvAudio12To16(DvAudio16To12(expected)) : expected);
        }
    }
}

TEST(DvAudio, TheWriterUpmixesFourChannelsAndSilencesWhatItCannotDecode) {
    const std::vector<Frame> four = Recording("dv_pal.dv", true, Sound::FourChannel32k, 1);
    ASSERT_EQ(four.size(), 1u);
    const Decoded decoded = Decode(four[0]);
    std::vector<int16_t> pcm(kDvFrameAudioBytes / 2);
    int samples = 0;
    int rate = 0;
    int channels = 0;
    UpmixContext upmix;
    // The flag runs opposite to the one DecodeFrameAudio takes: false here means 625/50, and the
    // 525/60 frame below passes true. Six channels of 1280 samples need 7680 values in pcm.
    ExtractFrameAudio(four[0].data(), false, pcm.data(), samples, rate, channels, upmix);
    EXPECT_EQ(samples, 1280);
    EXPECT_EQ(rate, 32000);
    ASSERT_EQ(channels, 6);
    // Looks at 14 instants spread over the frame, from 0 to 1261. Value 3 of each group, the low
    // frequency, is left out because it depends on the filter's history.
    for (int k = 0; k < samples; k += 97) {
        const auto at = static_cast<size_t>(k);
        // Front left and right, back left and right pass through (at most a unit off the conversion).
        EXPECT_NEAR(pcm[6 * at], decoded.pcm[4 * at], 1);
        EXPECT_NEAR(pcm[6 * at + 1], decoded.pcm[4 * at + 1], 1);
        // The back pair moves from places 2 and 3 to 4 and 5, as the centre and the low frequency
        // come in between.
        EXPECT_NEAR(pcm[6 * at + 4], decoded.pcm[4 * at + 2], 1);
        EXPECT_NEAR(pcm[6 * at + 5], decoded.pcm[4 * at + 3], 1);
        // The centre: 5 % of the front pair's sum.
        const double sum = (decoded.pcm[4 * at] + decoded.pcm[4 * at + 1] + 1.0) / 32767.5;
        // A sample s becomes (s + 0.5) / 32767.5 on the float scale, hence the + 1.0 for two of
        // them. The formula has no limit, so it holds while the front sum stays within -1..1.
        EXPECT_NEAR(pcm[6 * at + 2], 0.05 * 32767.5 * sum, 2.0);
    }

    // A 525/60 frame without sound: 1601 samples of 48 kHz stereo silence.
    const std::vector<Frame> silent = Recording("dv_ntsc.dv", false, Sound::None, 1);
    // pcm still holds the up-mixed sound from above, so the silence has to be written over it.
    ExtractFrameAudio(silent[0].data(), true, pcm.data(), samples, rate, channels, upmix);
    EXPECT_EQ(samples, 1601);
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(pcm[0], 0);
    // The last value of the frame: 1601 × 2 is 3202 values, the highest index 3201.
    EXPECT_EQ(pcm[3201], 0);
    // Entry 1 of a description with one entry.
    EXPECT_EQ(Decode(four[0], 1).samples, -1);
}

TEST(DvAudio, TheCollector) {
    const std::vector<Frame> stereo = Recording("dv_ntsc.dv", false, Sound::Stereo48k, 5);
    DvAudioCollector collector;
    ASSERT_EQ(collector.Add(stereo[0].data(), true), DvAudioCollector::Added);
    EXPECT_EQ(collector.Rate(), 48000);
    EXPECT_EQ(collector.Channels(), 2);
    // The first frame has 1600 samples of two channels at two bytes, 6400 bytes in all.
    EXPECT_EQ(collector.Unread(), 1600u * 4);
    const uint8_t* data = nullptr;
    size_t bytes = 400;
    collector.Take(&data, bytes);
    EXPECT_EQ(bytes, 400u);
    // bytes goes in as the wish and comes back as what was given: after the first 400, asking for
    // a megabyte yields the remaining 6000.
    bytes = 1 << 20;
    collector.Take(&data, bytes);
    EXPECT_EQ(bytes, 6000u);
    collector.Compact();
    EXPECT_EQ(collector.Unread(), 0u);

    // Another rate, another channel count.
    const std::vector<Frame> four = Recording("dv_ntsc.dv", false, Sound::FourChannel32k, 1);
    // The collector keeps its format even when nothing is left unread, until Reset. This frame
    // differs in channel count too, but the rate is what gets reported.
    EXPECT_EQ(collector.Add(four[0].data(), true), DvAudioCollector::RateChanged);
    const std::vector<Frame> stereo32 = Recording("dv_ntsc.dv", false, Sound::Stereo32k, 1);
    collector.Reset();
    ASSERT_EQ(collector.Add(stereo32[0].data(), true), DvAudioCollector::Added);
    // Both sounds run at 32 kHz, so the channel count alone makes the difference.
    EXPECT_EQ(collector.Add(four[0].data(), true), DvAudioCollector::ChannelsChanged);

    // Full when fewer than 15552 bytes are left.
    collector.Reset();
    int added = 0;
    DvAudioCollector::Result result = DvAudioCollector::Added;
    // The refused frame ends the loop without being counted, so added is the number that fitted.
    // Room is asked for the largest possible frame, though a stereo one takes only about 6400
    // bytes.
    while ((result = collector.Add(stereo[static_cast<size_t>(added) % 5].data(), true)) ==
           DvAudioCollector::Added) {
        ++added;
    }
    EXPECT_EQ(result, DvAudioCollector::Full);
    EXPECT_GT(collector.Unread() + kDvFrameAudioBytes, DvAudioCollector::kCapacity);
    EXPECT_EQ(added, 58);
}

TEST(DvAudio, FormatChangesAndTwelveBitCodes) {
    DvWaveInfo a;
    DvWaveInfo b;
    EXPECT_FALSE(AudioFormatChanged(a, b));
    a.count = 1;
    a.entries[0].channels = 2;
    EXPECT_TRUE(AudioFormatChanged(a, b));
    // Starting again from a copy leaves the rate as the single difference. It stays different
    // below, so the change reported there comes from codeB.
    b = a;
    b.entries[0].samplesPerSecond = 32000;
    EXPECT_FALSE(AudioFormatChanged(a, b)) << "the rate itself is not compared";
    b.entries[0].codeB = 2;
    EXPECT_TRUE(AudioFormatChanged(a, b));

    // From 12 bits to 16 and back must lose nothing; the other direction does lose detail. Code
    // 0x800, the most negative 12-bit value, is exempt from the round trip.
    for (uint16_t code = 0; code < 4096; ++code) {
        if (code != 0x800) {
            ASSERT_EQ(DvAudio16To12(DvAudio12To16(code)), code) << code;
        }
    }
    EXPECT_EQ(DvAudio12To16(0), 0);
    EXPECT_EQ(DvAudio16To12(0), 0);
    // Compares after expanding: the loudest 16-bit sample must come back as the top positive code
    // does.
    EXPECT_EQ(DvAudio12To16(DvAudio16To12(32767)), DvAudio12To16(0x7FF));
}

} // namespace
} // namespace Velmora
