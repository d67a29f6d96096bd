// Audio loudness and spectral signatures, picture signatures and brightness, and the transform.
#include "AudioLevels.h"
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "FeatureStore.h"
#include "Signatures.h"
#include "VideoScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace {

struct Analysis {
    FeatureStore* store = nullptr;
    AudioLevels* levels = nullptr;
    explicit Analysis(int32_t capacity = 16) {
        EXPECT_EQ(FeatureStoreCreate(&store), 0);
        EXPECT_EQ(FeatureStoreInit(store, capacity, 0x1F), 0);
        EXPECT_EQ(AudioLevelsCreate(&levels), 0);
        EXPECT_EQ(AudioLevelsInit(levels), 0);
    }
    ~Analysis() {
        AudioLevelsDestroy(&levels);
        FeatureStoreDestroy(&store);
    }
    int32_t Feed(std::vector<int16_t>& pcm, int32_t rate, int32_t channels) {
        AudioFormat format{16, channels, rate, static_cast<int32_t>(pcm.size()) / channels, pcm.data(), -1, 0};
        return AudioLevelsFeed(store, &format, levels);
    }
    // Feeds `seconds` of a tone (amplitude 0: silence) in blocks of 1152 samples; the results.
    std::vector<int32_t> FeedTone(double seconds, int32_t rate, int32_t channels, double amplitude, double hz = 1000) {
        std::vector<int32_t> results;
        const int total = static_cast<int>(seconds * rate);
        for (int at = 0; at < total; at += 1152) {
            std::vector<int16_t> block;
            for (int i = at; i < at + 1152 && i < total; ++i) {
                const auto s = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate));
                for (int c = 0; c < channels; ++c) {
                    block.push_back(s);
                }
            }
            results.push_back(Feed(block, rate, channels));
        }
        return results;
    }
    const uint8_t* Record(int index, int n) const {
        const AvCue::RecordSection& s = store->records[index];
        return s.ring + static_cast<size_t>(n % s.capacity) * static_cast<size_t>(s.recordLength);
    }
};

TEST(AudioLevelsTest, RatesChannelsAndTheRing) {
    Analysis a;
    std::vector<int16_t> block(2000, 0);
    EXPECT_EQ(a.Feed(block, 32000, 2), AVCUE_BAD_RATE);
    EXPECT_EQ(a.Feed(block, 0, 2), AVCUE_BAD_RATE);
    EXPECT_EQ(a.Feed(block, 48000, 3), AVCUE_BAD_CHANNELS);
    std::vector<int16_t> big(5000, 0);
    EXPECT_EQ(a.Feed(big, 8000, 1), AVCUE_NOTHING_MORE); // past the 4096-sample ring: dropped
    EXPECT_EQ(a.levels->available, 0);
    std::vector<int16_t> small(1000, 0);
    EXPECT_EQ(a.Feed(small, 8000, 1), 0); // the next block is taken
    EXPECT_EQ(a.levels->available, 1000);
}

// Two seconds of 48 kHz stereo give six record pairs (the first after 1024 + 7 x 512 samples at
// 8 kHz, then every 2048); 1152 samples at 44.1 kHz give about 209 samples at 8 kHz; 8 kHz input
// makes its records at 0.576 s and every 0.256 s after.
TEST(AudioLevelsTest, RecordTimingAndResampling) {
    Analysis a;
    const std::vector<int32_t> results = a.FeedTone(2.0, 48000, 2, 8000);
    EXPECT_EQ(a.store->records[0].produced, 6);
    EXPECT_EQ(a.store->records[1].produced, 6);
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), 6);
    Analysis b;
    b.FeedTone(1152.0 / 44100, 44100, 2, 8000);
    EXPECT_GE(b.levels->available, 205); // less the low-pass filter's 15 samples of delay at 48 kHz
    EXPECT_LE(b.levels->available, 210);
    Analysis c;
    c.FeedTone(0.576 + 2 * 0.256, 8000, 1, 8000);
    EXPECT_EQ(c.store->records[0].produced, 1 + 2); // at 0.576 s, then every 0.256 s
}

// Digital silence: loudness 0 and a signature from the noise generator, not all zero, that changes
// from record to record; a tone is loud and gives signatures of its own, the same for the same input.
TEST(AudioLevelsTest, SilenceAndToneSignatures) {
    Analysis silent;
    silent.FeedTone(2.0, 48000, 2, 0);
    ASSERT_EQ(silent.store->records[1].produced, 6);
    const std::vector<uint8_t> quiet(silent.Record(1, 5), silent.Record(1, 5) + 4);
    EXPECT_EQ(quiet, (std::vector<uint8_t>{0, 0, 0, 0}));
    const uint8_t* last = silent.Record(0, 5);
    const uint8_t* before = silent.Record(0, 4);
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[31], 0); // level byte of silence
    EXPECT_TRUE(std::any_of(last + 1, last + 31, [](uint8_t b) { return b != 0; }));
    EXPECT_NE(std::vector<uint8_t>(last, last + 32), std::vector<uint8_t>(before, before + 32));

    Analysis tone;
    tone.FeedTone(2.0, 48000, 2, 8000);
    Analysis again;
    again.FeedTone(2.0, 48000, 2, 8000);
    EXPECT_GT(tone.Record(1, 5)[1], 0);  // the quietest spectrum's power
    EXPECT_GT(tone.Record(0, 5)[31], 20); // the level byte
    EXPECT_EQ(std::vector<uint8_t>(tone.Record(0, 5), tone.Record(0, 5) + 32),
              std::vector<uint8_t>(again.Record(0, 5), again.Record(0, 5) + 32));
    EXPECT_NE(std::vector<uint8_t>(tone.Record(0, 5), tone.Record(0, 5) + 32),
              std::vector<uint8_t>(last, last + 32));
    // A tone in the upper half of the 4 kHz band raises the loudness byte that the silence marking
    // reads; one in the lower half does not.
    Analysis high;
    high.FeedTone(2.0, 48000, 1, 8000, 3000);
    Analysis low;
    low.FeedTone(2.0, 48000, 1, 8000, 300);
    EXPECT_GT(high.Record(1, 5)[0], 2);
    EXPECT_LT(low.Record(1, 5)[0], high.Record(1, 5)[0]);
}

TEST(AudioLevelsTest, TransformMatchesTheDiscreteFourierSum) {
    Analysis a;
    std::vector<double> re(AvCue::kFftSize);
    std::vector<double> im(AvCue::kFftSize, 0.0);
    uint32_t seed = 7;
    for (double& v : re) {
        seed = seed * 214013u + 2531011u;
        v = static_cast<double>((seed >> 16) & 0x7FFF) - 16384.0;
    }
    const std::vector<double> input = re;
    AvCue::Fft(re.data(), im.data(), a.levels->twiddle);
    for (int k : {0, 1, 37, 255, 511, 777}) {
        std::complex<double> sum = 0;
        for (int n = 0; n < AvCue::kFftSize; ++n) {
            sum += input[static_cast<size_t>(n)] * std::polar(1.0, -2 * M_PI * k * n / AvCue::kFftSize);
        }
        EXPECT_NEAR(re[static_cast<size_t>(k)], sum.real(), 1e-6 * 16384 * AvCue::kFftSize) << k;
        EXPECT_NEAR(im[static_cast<size_t>(k)], sum.imag(), 1e-6 * 16384 * AvCue::kFftSize) << k;
    }
    EXPECT_EQ(AvCue::ISqrt(0), 0u);
    EXPECT_EQ(AvCue::ISqrt(127 * 16), 45u);
    EXPECT_EQ(AvCue::ISqrt(uint64_t{1} << 62), 1u << 31);
}

// A scanner holding one thumbnail, at picture `n` of a 25-per-second stream.
struct PictureAnalysis {
    FeatureStore* store = nullptr;
    FrameSignature* signature = nullptr;
    VideoScanner* scanner = nullptr;
    PictureAnalysis() {
        EXPECT_EQ(FeatureStoreCreate(&store), 0);
        EXPECT_EQ(FeatureStoreInit(store, 8, 0x0C), 0);
        EXPECT_EQ(FrameSignatureCreate(&signature), 0);
        EXPECT_EQ(FrameSignatureInit(signature), 0);
        EXPECT_EQ(VideoScannerCreate(&scanner), 0);
        EXPECT_EQ(VideoScannerInit(scanner, 1, 5), 0);
        scanner->frameRate = 25000;
    }
    ~PictureAnalysis() {
        VideoScannerDestroy(&scanner);
        FrameSignatureDestroy(&signature);
        FeatureStoreDestroy(&store);
    }
    void Show(int32_t picture, const std::vector<uint8_t>& pixels) {
        std::copy(pixels.begin(), pixels.end(), scanner->thumbnails[0].pixels);
        scanner->produced = 1;
        scanner->pictureCounter = picture;
    }
    std::vector<uint8_t> Record(int index, int n) const {
        const AvCue::RecordSection& s = store->records[index];
        const uint8_t* r = s.ring + static_cast<size_t>(n % s.capacity) * static_cast<size_t>(s.recordLength);
        return {r, r + s.recordLength};
    }
};

std::vector<uint8_t> Uniform(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 90 * 60; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
    }
    return pixels;
}

// Pictures every 200 ms from 0: samples at 200, 600, 1200, 1600, 2200, 2600 ms; a picture exactly at
// the next sampling time is not sampled.
TEST(FrameSignatureTest, SamplingTimes) {
    PictureAnalysis p;
    std::vector<int32_t> sampled;
    for (int32_t picture = 0; picture <= 70; picture += 5) {
        p.Show(picture, Uniform(100, 100, 100));
        if (FrameSignatureSample(p.store, p.signature, p.scanner) == 1) {
            sampled.push_back(VideoScannerCurrentTime(p.scanner));
        }
    }
    EXPECT_EQ(sampled, (std::vector<int32_t>{200, 600, 1200, 1600, 2200, 2600}));
    EXPECT_EQ(p.store->records[2].produced, 6);
    EXPECT_EQ(p.store->records[3].produced, 6);
}

// A grey thumbnail is flat: its signatures come from the noise generator and change from sample to
// sample; a picture with content gives the same signature each time; the brightness bytes are the
// means of grid row 15 and grid column 22.
TEST(FrameSignatureTest, FlatAndStructuredPictures) {
    PictureAnalysis p;
    p.Show(10, Uniform(128, 128, 128));
    ASSERT_EQ(FrameSignatureSample(p.store, p.signature, p.scanner), 1);
    p.Show(30, Uniform(128, 128, 128));
    ASSERT_EQ(FrameSignatureSample(p.store, p.signature, p.scanner), 1);
    const std::vector<uint8_t> first = p.Record(2, 0);
    const std::vector<uint8_t> second = p.Record(2, 1);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::any_of(first.begin() + 1, first.end() - 1, [](uint8_t b) { return b != 0; }));
    EXPECT_EQ(first[63], static_cast<uint8_t>(127 * 128 / 127)); // the mean byte: sum / 127

    std::vector<uint8_t> bars = Uniform(10, 20, 30);
    for (int y = 0; y < 60; ++y) {
        for (int x = 46; x < 90; ++x) {
            bars[static_cast<size_t>(3 * (y * 90 + x))] = 250;
        }
    }
    p.Show(50, bars);
    ASSERT_EQ(FrameSignatureSample(p.store, p.signature, p.scanner), 1);
    p.Show(70, bars);
    ASSERT_EQ(FrameSignatureSample(p.store, p.signature, p.scanner), 1);
    EXPECT_EQ(p.Record(2, 2), p.Record(2, 3));
    EXPECT_NE(p.Record(2, 2), first);
    // Grid row 15: 23 cells of (10, 20, 30), 22 of (250, 20, 30); grid column 22 lies in the left part.
    EXPECT_EQ(p.Record(3, 2), (std::vector<uint8_t>{static_cast<uint8_t>((23 * 60 + 22 * 300) / 135), 20, 0, 0}));
}

TEST(FrameSignatureTest, NothingToSampleWithoutSectionOrThumbnail) {
    PictureAnalysis p;
    p.scanner->pictureCounter = 100;
    EXPECT_EQ(FrameSignatureSample(p.store, p.signature, p.scanner), 0); // no thumbnail yet
    FeatureStore* unsized = nullptr;
    ASSERT_EQ(FeatureStoreCreate(&unsized), 0);
    p.Show(100, Uniform(1, 2, 3));
    EXPECT_EQ(FrameSignatureSample(unsized, p.signature, p.scanner), 0);
    FeatureStoreDestroy(&unsized);
    EXPECT_EQ(FrameSignatureSample(nullptr, p.signature, p.scanner), AVCUE_MISSING);
}

} // namespace
