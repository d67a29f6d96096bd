// The boundary detector over synthetic PCM: the audio front end, loudness, silences and their
// signatures, the stereo correlation, the cut features and the boundary silences.
#include "AvCueScanEngine/AvCueScanEngine.h"
#include "Detector.h"
#include "DetectorPcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using CueTest::Detector;
using CueTest::Pcm;

TEST(DetectorFrontEndTest, RatesChannelsAndTheEmptyDetector) {
    Detector det;
    std::vector<int16_t> pcm(2000, 0);
    struct Case {
        int32_t rate, channels, result;
    };
    for (const Case& c :
         {Case{7999, 2, AVCUE_BAD_RATE}, Case{0, 2, AVCUE_BAD_RATE}, Case{-48000, 2, AVCUE_BAD_RATE},
          Case{48000, 3, AVCUE_BAD_CHANNELS}, Case{48000, 0, AVCUE_BAD_CHANNELS}}) {
        AudioFormat format{16, c.channels, c.rate, 500, pcm.data(), -1, 0};
        EXPECT_EQ(BoundaryDetectorFeed(det.queue, &format, det.d), c.result) << c.rate << " " << c.channels;
    }
    AudioFormat format{16, 2, 48000, 500, pcm.data(), -1, 0};
    EXPECT_EQ(BoundaryDetectorFeed(nullptr, &format, det.d), AVCUE_MISSING);
    EXPECT_EQ(BoundaryDetectorFeed(det.queue, nullptr, det.d), AVCUE_MISSING);
    EXPECT_EQ(det.d->loudness.produced, 0);
    EXPECT_EQ(BoundaryDetectorFinish(det.queue, det.d), 0);
    int32_t record[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(ResultQueuePop(det.queue, record), AVCUE_QUEUE_EMPTY);
    EXPECT_TRUE(std::all_of(record, record + 9, [](int32_t v) { return v == 0; }));
    // The detector's own PCM record.
    AudioFormat* own = nullptr;
    ASSERT_EQ(DetectorAudioFormatCreate(&own), 0);
    EXPECT_EQ(own->bitsPerSample, 16);
    EXPECT_EQ(own->channels, 2);
    EXPECT_EQ(own->sampleRate, 48000);
    EXPECT_EQ(own->samples, 0);
    EXPECT_EQ(own->byteCount, -1);
    EXPECT_EQ(DetectorAudioFormatDestroy(&own), 0);
    EXPECT_EQ(own, nullptr);
    DetectorSettings* settings = nullptr;
    ASSERT_EQ(DetectorSettingsCreate(&settings), 0);
    EXPECT_EQ(settings->mode, 14);
    EXPECT_EQ(settings->levelUnit, 100);
    EXPECT_EQ(settings->adaptive, 1);
    EXPECT_EQ(settings->thresholdOffset, 0);
    EXPECT_EQ(settings->libraryPath, nullptr);
    EXPECT_EQ(DetectorSettingsDestroy(&settings), 0);
    // A starting unit of 0 or less counts as 100; no settings at all are the defaults.
    BoundaryDetector* other = nullptr;
    ASSERT_EQ(BoundaryDetectorCreate(&other), 0);
    EXPECT_EQ(BoundaryDetectorFinish(det.queue, other), AVCUE_MISSING); // not initialised
    const DetectorSettings zeroUnit{0x10, 0, 1, 0, nullptr};
    ASSERT_EQ(BoundaryDetectorInit(other, &zeroUnit), 0);
    EXPECT_EQ(other->unit, 100);
    EXPECT_EQ(other->silences.high, 140);
    ASSERT_EQ(BoundaryDetectorInit(other, nullptr), 0);
    EXPECT_EQ(other->mode, 14);
    EXPECT_EQ(other->manager.decisionDelay, 71800);
    EXPECT_EQ(BoundaryDetectorDestroy(&other), 0);
    EXPECT_EQ(other, nullptr);
}

// Whatever the rate, one second of input makes 100 blocks of 80 picked samples and one stereo record;
// the rest of each 10 ms is skipped (22050 Hz: every second sample, 60 skipped).
TEST(DetectorFrontEndTest, EveryRateGivesEightySamplesPerTenMilliseconds) {
    for (const int32_t rate : {8000, 22050, 32000, 44100, 48000}) {
        for (const int32_t channels : {1, 2}) {
            Detector det;
            std::vector<int16_t> pcm(static_cast<size_t>(rate * channels), 100);
            ASSERT_EQ(det.Feed(pcm, channels, rate, 997), 0);
            EXPECT_EQ(det.d->loudness.produced, 100) << rate;
            EXPECT_EQ(det.d->stereo.produced, 1) << rate;
            EXPECT_EQ(det.d->time, 1000) << rate;
            EXPECT_EQ(det.d->frontEnd.step, rate / 8000);
        }
    }
    // An explicit byte count wins over the sample count.
    Detector det;
    std::vector<int16_t> pcm(960, 0);
    AudioFormat format{16, 2, 48000, 0, pcm.data(), 1920, 0};
    EXPECT_EQ(BoundaryDetectorFeed(det.queue, &format, det.d), 0);
    EXPECT_EQ(det.d->loudness.produced, 1);
}

// Tones fall into their bands: 250 Hz into the low band, 2 kHz into the high band; a 1 kHz tone
// crosses zero 20 times per 10 ms, 2 kHz 40 times; digital silence has level 0.
TEST(DetectorFrontEndTest, TonesAndSilenceInTheTenMillisecondValues) {
    struct Case {
        double hz;
        int32_t crossings;
        int band; // 0 low, 1 high
    };
    for (const Case& c : {Case{250, 5, 0}, Case{1000, 20, -1}, Case{2000, 40, 1}}) {
        Detector det;
        Pcm pcm;
        pcm.Tone(500, c.hz, 8000);
        ASSERT_EQ(det.Feed(pcm.samples), 0);
        const AvCue::Loudness r = AvCue::LoudnessAt(det.d->loudness, 40);
        EXPECT_EQ(r.zeroCrossings, c.crossings) << c.hz;
        if (c.band == 0) {
            EXPECT_GT(r.low, 20 * (r.high + r.mid)) << c.hz;
        } else if (c.band == 1) {
            EXPECT_GT(r.high, 20 * (r.low + r.mid)) << c.hz;
        }
        EXPECT_GT(r.level, 2000) << c.hz;
    }
    Detector det;
    Pcm pcm;
    pcm.Silence(100);
    ASSERT_EQ(det.Feed(pcm.samples), 0);
    EXPECT_EQ(AvCue::LoudnessAt(det.d->loudness, 5).level, 0);
}

// A digital silence inside noise: 40 ms are dropped, 50 ms kept (start and end on the 10 ms blocks);
// the kept silence's signature is computed once 2010 ms of audio after its end exist.
TEST(DetectorSilenceTest, ShortSilencesAndTheSignatureTime) {
    for (const int32_t length : {40, 50, 300}) {
        Detector det;
        Pcm pcm;
        pcm.Noise(1000).Silence(length).Noise(2500);
        const int32_t end = 1000 + length;
        bool signedSeen = false;
        for (size_t at = 0; at < pcm.samples.size(); at += 960) { // 10 ms at a time
            std::vector<int16_t> block(pcm.samples.begin() + static_cast<long>(at),
                                       pcm.samples.begin() +
                                           static_cast<long>(std::min(at + 960, pcm.samples.size())));
            ASSERT_EQ(det.Feed(block), 0);
            if (length == 40 || det.d->silences.write == 0) {
                continue;
            }
            const AvCue::Silence& s = AvCue::SilenceAt(det.d->silences, 0);
            const bool hasSignature =
                std::any_of(s.signature, s.signature + 20, [](uint8_t b) { return b != 0; });
            EXPECT_EQ(hasSignature, det.d->time >= end + 2010) << det.d->time;
            EXPECT_EQ(det.d->silences.signIndex, det.d->time >= end + 2010 ? 1 : 0);
            signedSeen = signedSeen || hasSignature;
        }
        if (length == 40) {
            EXPECT_EQ(det.d->silences.write, 0);
            continue;
        }
        ASSERT_EQ(det.d->silences.write, 1) << length;
        const AvCue::Silence& s = AvCue::SilenceAt(det.d->silences, 0);
        EXPECT_EQ(s.start, 1000);
        EXPECT_EQ(s.innerStart, 1000);
        EXPECT_EQ(s.end, end);
        EXPECT_EQ(s.innerEnd, end);
        EXPECT_EQ(s.minLevel, 0);
        EXPECT_TRUE(signedSeen);
        EXPECT_EQ(AvCue::SilencesInside(det.d->silences, 900, end + 100), 1);
        EXPECT_EQ(AvCue::SilencesInside(det.d->silences, 1010, end + 100), 0);
        EXPECT_EQ(AvCue::SilentTime(det.d->silences, 0, 5000), length);
        EXPECT_EQ(AvCue::SilentTime(det.d->silences, 1020, 5000), length - 20);
        EXPECT_EQ(AvCue::SilentTime(det.d->silences, 0, 1020), 20);
        EXPECT_EQ(AvCue::SilentTime(det.d->silences, 1010, 1030), 0); // covering the whole range adds nothing
        EXPECT_EQ(AvCue::SilenceOverlapsRange(det.d->silences, end, end + 10, 0), 1);
        EXPECT_EQ(AvCue::SilenceRangeNext(det.d->silences, 0), 0);
        EXPECT_EQ(AvCue::SilenceRangeNext(det.d->silences, 0), -1);
        EXPECT_EQ(AvCue::SilenceOverlapsRange(det.d->silences, 0, 1000, 1), 0);
    }
}

// The correlation of left and right x 1000 over whole seconds.
TEST(DetectorStereoTest, CorrelationOfTheStereoImage) {
    struct Case {
        Pcm::Image image;
        int32_t own;
        int32_t low, high;
    };
    for (const Case& c :
         {Case{Pcm::Image::Mono, 1000, 1000, 1000}, Case{Pcm::Image::AntiPhase, 1000, -1000, -1000},
          Case{Pcm::Image::Stereo, 3000, 400, 600}, Case{Pcm::Image::Stereo, 300, 950, 999}}) {
        Detector det;
        Pcm pcm;
        pcm.Noise(4000, 3000, c.own, c.image);
        ASSERT_EQ(det.Feed(pcm.samples), 0);
        ASSERT_EQ(det.d->stereo.produced, 4);
        const int32_t r = AvCue::StereoCorrelation(det.d->stereo, 0, 4000);
        EXPECT_GE(r, c.low) << static_cast<int>(c.image) << " " << c.own;
        EXPECT_LE(r, c.high) << static_cast<int>(c.image) << " " << c.own;
        EXPECT_EQ(AvCue::StereoCorrelation(det.d->stereo, 1, 1999), 0); // no whole second inside
        EXPECT_EQ(AvCue::StereoCorrelation(det.d->stereo, 3000, 9000),
                  AvCue::StereoCorrelation(det.d->stereo, 3000, 4000));
    }
    Detector det;
    Pcm pcm;
    pcm.Silence(2000);
    ASSERT_EQ(det.Feed(pcm.samples), 0);
    EXPECT_EQ(AvCue::StereoCorrelation(det.d->stereo, 0, 2000), 0);
}

// A cut's features wait for 2.3 s of audio after it. A flat level anchors at the cut itself and a
// 1 kHz tone gives a tone run of 79; a dip within 290 ms draws the anchor; quiet before loud noise
// changes the variability and rises after the anchor; noise against a low tone differs in shape.
TEST(DetectorCutTest, FeaturesAroundTheAnchor) {
    {
        Detector det;
        ASSERT_EQ(BoundaryDetectorNoteCut(det.d, 2000), 0);
        Pcm pcm;
        pcm.Tone(5000, 1000, 6000);
        int32_t firstWith = -1;
        for (size_t at = 0; at < pcm.samples.size(); at += 960) {
            std::vector<int16_t> block(pcm.samples.begin() + static_cast<long>(at),
                                       pcm.samples.begin() + static_cast<long>(at + 960));
            ASSERT_EQ(det.Feed(block), 0);
            if (firstWith < 0 && AvCue::CutAt(det.d->cuts, 0).anchor >= 0) {
                firstWith = det.d->time;
            }
        }
        EXPECT_EQ(firstWith, 4310); // 2000 < 4310 - 2300
        const AvCue::Cut& cut = AvCue::CutAt(det.d->cuts, 0);
        EXPECT_EQ(cut.anchor, 2000);
        EXPECT_EQ(cut.toneRun, 79);
        EXPECT_EQ(cut.slopeBefore, 0);
        EXPECT_EQ(cut.slopeAfter, 0);
        EXPECT_EQ(cut.variabilityChange, 0);
        EXPECT_LE(cut.shapeDistance, 1);
        EXPECT_TRUE(std::any_of(cut.signature, cut.signature + 20, [](uint8_t b) { return b != 0; }));
    }
    struct Scene {
        int32_t cut;
        int32_t anchorLow, anchorHigh;
    };
    Pcm dip;
    dip.Noise(2150).Silence(30).Noise(3000);
    Pcm rise;
    rise.Noise(2000, 30, 10).Noise(3000);
    Pcm change;
    change.Noise(2000).Tone(3000, 250, 9000);
    Detector a, b, c;
    for (Detector* det : {&a, &b, &c}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(det->d, 2000), 0);
    }
    ASSERT_EQ(a.Feed(dip.samples), 0);
    ASSERT_EQ(b.Feed(rise.samples), 0);
    ASSERT_EQ(c.Feed(change.samples), 0);
    const AvCue::Cut& atDip = AvCue::CutAt(a.d->cuts, 0);
    EXPECT_EQ(atDip.anchor, 2150);
    EXPECT_EQ(atDip.anchorLevel, 0);
    const AvCue::Cut& atRise = AvCue::CutAt(b.d->cuts, 0);
    EXPECT_GE(atRise.anchor, 1710);
    EXPECT_LT(atRise.anchor, 2000);
    EXPECT_LT(atRise.anchorLevel, 100);
    EXPECT_GT(atRise.variabilityChange, 800);
    EXPECT_LT(atDip.variabilityChange, 300);
    const AvCue::Cut& atChange = AvCue::CutAt(c.d->cuts, 0);
    EXPECT_GT(atChange.shapeDistance, 100);
    EXPECT_LT(atDip.shapeDistance, 30);
    // Range searches over the cut list.
    for (int32_t t : {3000, 3500, 4000}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(a.d, t), 0);
    }
    EXPECT_EQ(AvCue::CutsInside(a.d->cuts, 2000, 4000), 3);
    EXPECT_EQ(AvCue::CutsInRange(a.d->cuts, 2500, 4001, 1), 3);
    EXPECT_EQ(AvCue::CutRangeNext(a.d->cuts, 1), 1);
    EXPECT_EQ(AvCue::CutRangeNext(a.d->cuts, 1), 2);
    EXPECT_EQ(AvCue::CutRangeNext(a.d->cuts, 1), 3);
    EXPECT_EQ(AvCue::CutRangeNext(a.d->cuts, 1), -1);
}

// Boundary silences (mode 0x50: boundary silences on, commercial search off) in noise, each with a cut
// inside: 1.4 s makes no entry, 1.8 s scores 0 + 15 - 24 = -9 and is not reported, 2.1 s scores 2.
TEST(DetectorBoundaryTest, SilenceLengthsAndTheirResults) {
    struct Case {
        int32_t length;
        int32_t entries;
        int32_t results;
    };
    for (const Case& c : {Case{1400, 0, 0}, Case{1800, 1, 0}, Case{2100, 1, 1}}) {
        Detector det(0x50);
        Pcm pcm;
        pcm.Noise(4000).Silence(c.length).Noise(10000);
        ASSERT_EQ(BoundaryDetectorNoteCut(det.d, 4000 + c.length / 2), 0);
        ASSERT_EQ(det.Feed(pcm.samples), 0);
        EXPECT_TRUE(det.results.empty()); // reported after the output delay
        EXPECT_EQ(det.Finish(), c.results) << c.length;
        EXPECT_EQ(det.d->boundaries.write, c.entries) << c.length;
        ASSERT_EQ(det.results.size(), static_cast<size_t>(c.results));
        if (c.length == 1800) {
            EXPECT_EQ(det.d->boundaries.entries[0].score, -9);
            EXPECT_EQ(det.d->boundaries.entries[0].status, 2);
        }
        if (c.results == 1) {
            EXPECT_EQ(det.results[0],
                      (std::vector<int32_t>{4000 + c.length / 2, 0, 2100, 2, 0, 0, 4000, 1, -1}));
        }
    }
}

// Two boundary silences 10 s apart, the second with two cuts: index 0 is its last cut, index 8 its
// first; neither has a neighbour within 5 s; results keep their queue positions.
TEST(DetectorBoundaryTest, TwoSilencesAndTwoCuts) {
    Detector det(0x50);
    Pcm pcm;
    pcm.Noise(4000).Silence(2100).Noise(7900).Silence(2600).Noise(8000);
    for (int32_t t : {5000, 14500, 15500}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(det.d, t), 0);
    }
    ASSERT_EQ(det.Feed(pcm.samples), 0);
    det.Finish();
    ASSERT_EQ(det.results.size(), 2u);
    EXPECT_EQ(det.results[0], (std::vector<int32_t>{5000, 0, 2100, 2, 0, 0, 4000, 1, -1}));
    EXPECT_EQ(det.results[1], (std::vector<int32_t>{15500, 0, 2600, 12 + 15 - 24, 0, 1, 14000, 2, 14500}));
    EXPECT_EQ(det.Finish(), 0); // nothing is reported twice
    // The level unit followed the loud noise down, and every part took it.
    EXPECT_LT(det.d->unit, 100);
    EXPECT_GE(det.d->unit, 40);
    EXPECT_EQ(det.d->silences.high, det.d->unit * 1400 / 1000);
    EXPECT_EQ(det.d->boundaries.unit, det.d->unit);
    EXPECT_EQ(det.d->manager.unit, det.d->unit);
    EXPECT_EQ(det.d->library->unit, det.d->unit);

    // A queue with room for one: the second insertion fails, and the call answers the failure with
    // the first record queued but not counted.
    Detector small(0x50);
    ASSERT_EQ(ResultQueueInit(small.queue, 1), 0);
    for (int32_t t : {5000, 14500, 15500}) {
        ASSERT_EQ(BoundaryDetectorNoteCut(small.d, t), 0);
    }
    ASSERT_EQ(small.Feed(pcm.samples), 0);
    EXPECT_EQ(BoundaryDetectorFinish(small.queue, small.d), AVCUE_NOTHING_MORE);
    int32_t record[9];
    ASSERT_EQ(ResultQueuePop(small.queue, record), 0);
    EXPECT_EQ(std::vector<int32_t>(record, record + 9), det.results[0]);
    EXPECT_EQ(ResultQueuePop(small.queue, record), AVCUE_QUEUE_EMPTY);
}

} // namespace
