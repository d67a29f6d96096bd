// Conversion plans: the target formats of sound, movies and stills for the three targets, and the
// plan's entries, estimates and progress.
#include "AssetItemConversionList.h"
#include "ConvertMediaFormatChoosers.h"
#include "LayoutTestSupport.h"
#include "VideoTimelineLists.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LPictureFormat.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LayoutTest;
using namespace Velmora;

namespace {

// Shared fixture for the plan and chooser tests: its builders make items with just enough source
// format for a chooser to decide on, so no media file is opened.
class ConversionPlanTest : public testing::Test {
protected:
    // The video system is static state of LVideoTime, so it outlives a single test. It is set
    // before each test because still targets take their picture height from it.
    void SetUp() override { LVideoTime::SetVideoSystem(VS_NTSC); }
    // StillTargets switches to PAL on its way. Restoring NTSC here rather than in the test body
    // also covers a test that a failed ASSERT ends early.
    void TearDown() override { LVideoTime::SetVideoSystem(VS_NTSC); }

    // Makes a sound of 10000 ms whose source format repeats the given values. The mode is
    // AM_STEREO and the depth 16 bits whatever `channels` says, so a mono case differs from a
    // stereo one by its channel count and bit rate alone.
    static std::shared_ptr<AudioItem> SoundOf(int codec, unsigned rate, unsigned channels, unsigned bitRate) {
        auto item = Sound(u"/media/sound", 0, 10000, codec);
        auto format = std::make_unique<LAudioFormat>(codec, LAudioFormat::AM_STEREO, channels, rate, 10000, 16, bitRate);
        item->SetSource(std::move(format));
        return item;
    }
    // A movie of `codec` with the picture `width` x `height` at the NTSC rate, over `ms` of span.
    static std::shared_ptr<VideoItem> MovieOf(int codec, unsigned width, unsigned height, long long ms,
                                              int system = VS_NTSC, int subType = 0, unsigned bitRate = 6000000,
                                              int bitRateMode = 1, unsigned maxBitRate = 0) {
        // The item's span and the format's duration are both set from `ms`, so an estimate comes
        // out the same whichever of the two it is worked out from.
        auto item = std::make_shared<VideoItem>(u"/media/movie", 0, ms);
        auto format = std::make_unique<LVideoFormat>(codec, system);
        format->width = width;
        format->height = height;
        format->aspectX = 4;
        format->aspectY = 3;
        // Frame rates are held in hundredths, 2500 for 25 frames a second and 2997 for 29.97. Any
        // system other than PAL, VS_UNKNOWN included, gets the NTSC rate.
        format->frameRate = system == VS_PAL ? 2500 : 2997;
        format->transportStreamKind = subType;
        format->bitRate = bitRate;
        format->bitRateMode = bitRateMode;
        format->maxBitRate = maxBitRate;
        format->duration.SetMilliSec(ms);
        item->SetSource(std::move(format));
        return item;
    }
};

// Joins the fake item with the picture interface so that it can stand in a still list. It offers
// no image, which leaves the target choice to the format and the still's own settings.
class PlanPictureItem : public Testing::FakeAssetItem, public ILAssetItemPicture {
public:
    using FakeAssetItem::FakeAssetItem;
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long tag) override { m_tag = tag; }
    long GetPictureTag() override { return m_tag; }

private:
    long m_tag = 0;
};

} // namespace

// Each row gives a source sound and, if it must be converted, the target expected for it. Rows
// that are not converted carry zeros in the want columns, which are then not read.
TEST_F(ConversionPlanTest, SoundTargetsByTargetAndChannelFlag) {
    struct Case {
        int target;
        bool multichannel;
        int codec;
        unsigned rate;
        unsigned channels;
        unsigned bitRate;
        bool converted;
        unsigned wantChannels;
        unsigned wantBitRate;
        unsigned wantMask;
    };
    // The burning rows change one property at a time against the first: the multichannel flag, the
    // rate of 44100, the bit rate of 640000. Each change alone is enough to force a conversion.
    // Stereo targets get 256000 b/s and mask 0x3, two bits for two channels; multichannel ones get
    // 448000 b/s and 0x3F, six bits for six channels, even from a stereo source.
    const Case cases[] = {
        // AC-3 at 48 kHz stereo 384 kb/s is what a disc takes, unless the disc has multichannel sound.
        {CONVERSION_TARGET_BURNING, false, LAudioFormat::AC_AC3, 48000, 2, 384000, false, 0, 0, 0},
        {CONVERSION_TARGET_BURNING, true, LAudioFormat::AC_AC3, 48000, 2, 384000, true, 6, 448000, 0x3F},
        {CONVERSION_TARGET_BURNING, false, LAudioFormat::AC_AC3, 44100, 2, 192000, true, 2, 256000, 0x3},
        {CONVERSION_TARGET_BURNING, false, LAudioFormat::AC_AC3, 48000, 2, 640000, true, 2, 256000, 0x3},
        {CONVERSION_TARGET_SNUGFIT_BURNING, false, LAudioFormat::AC_LPCM, 48000, 2, 1536000, true, 2, 256000, 0x3},
        // The preview plays WAVE as it is; raw PCM is converted.
        {CONVERSION_TARGET_QUICK_PREVIEW, false, LAudioFormat::AC_LPCM, 44100, 2, 1411200, false, 0, 0, 0},
        {CONVERSION_TARGET_QUICK_PREVIEW, false, LAudioFormat::AC_RAW_PCM, 48000, 2, 1536000, true, 2, 256000, 0x3},
        {CONVERSION_TARGET_QUICK_PREVIEW, true, LAudioFormat::AC_MPEG_AUDIO_5, 48000, 2, 256000, true, 6, 448000, 0x3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " codec " << c.codec << " rate " << c.rate);
        const auto chooser = CreateAudioConvertMediaFormatChooser(c.target, c.multichannel);
        const std::unique_ptr<LAudioFormat> target = chooser->Create(SoundOf(c.codec, c.rate, c.channels, c.bitRate));
        // A null target is the chooser's answer for "use the sound as it is", not an error. ASSERT
        // rather than EXPECT ends the test at a mismatch, before the field checks.
        ASSERT_EQ(target != nullptr, c.converted);
        if (target) {
            EXPECT_EQ(target->codec, LAudioFormat::AC_AC3);
            EXPECT_EQ(target->samplingRate, 48000u);
            EXPECT_EQ(target->channels, c.wantChannels);
            EXPECT_EQ(target->bitRate, c.wantBitRate);
            EXPECT_EQ(target->channelMask, c.wantMask);
            // The mode has to follow the channel count. SoundOf builds each source as AM_STEREO,
            // so a six-channel target that merely copied the source would fail here.
            EXPECT_EQ(target->audioMode, c.wantChannels == 6 ? LAudioFormat::AM_MULTI_CHANNEL : LAudioFormat::AM_STEREO);
            EXPECT_EQ(target->bitsPerSample, 16u) << "other fields keep the source's values";
        }
    }
}

TEST_F(ConversionPlanTest, SoundWithoutItemOrAudioFormatIsRefused) {
    const auto chooser = CreateAudioConvertMediaFormatChooser(CONVERSION_TARGET_BURNING, false);
    // Three ways to have no audio format: no item at all, an item that was never given a source,
    // and an item whose source format is a video one. Each throws, since a null result already
    // means that no conversion is needed.
    EXPECT_THROW(chooser->Create(nullptr), NoSuchElementException);
    EXPECT_THROW(chooser->Create(std::make_shared<AudioItem>(u"/media/none", 0, 1000)), NoSuchElementException);
    EXPECT_THROW(chooser->Create(MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 1000)), NoSuchElementException);
}

TEST_F(ConversionPlanTest, QuickPreviewMovieTargets) {
    const auto chooser = CreateConvertMediaFormatChooser(CONVERSION_TARGET_QUICK_PREVIEW);
    // Starting at -1 makes the later check for 0 prove that the chooser wrote the estimate itself.
    int estimate = -1;
    // Mono DV is re-encoded into an MPEG-2 program stream at the target rate.
    auto dv = MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 5000);
    // The sound decides the movie's fate here: one channel leads to a full re-encode, while the
    // same DV movie with two channels is left alone further down.
    std::unique_ptr<LVideoFormat> target =
        chooser->Create(true, 6000000, dv, SoundOf(LAudioFormat::AC_WAV_KIND3, 48000, 1, 768000), nullptr, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG2_PS);
    EXPECT_EQ(target->bitRate, 6000000u);
    EXPECT_EQ(target->maxBitRate, 6000000u);
    EXPECT_EQ(target->bitRateMode, 1);
    EXPECT_EQ(estimate, 0);
    // Stereo DV plays as it is, unless its state asks for regulation or it lasts under a second.
    const auto stereo = SoundOf(LAudioFormat::AC_WAV_KIND3, 48000, 2, 1536000);
    EXPECT_FALSE(chooser->Create(true, 6000000, dv, stereo, nullptr, estimate));
    // The conversion state forces a target for a movie that would otherwise need none. The codec
    // stays DV, and the target's conversionState carries the strength: 1 for quick, 2 for strong.
    const LMpegConversionState quick(LMpegConversionState::CONVERSION_QUICK_NEEDED);
    target = chooser->Create(true, 6000000, dv, stereo, &quick, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->codec, LVideoFormat::VC_DV_AVI);
    EXPECT_EQ(target->conversionState, 1);
    const LMpegConversionState strong(LMpegConversionState::CONVERSION_STRONG_NEEDED);
    target = chooser->Create(true, 6000000, dv, stereo, &strong, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->conversionState, 2);
    // At 999 ms the movie is one millisecond short of a second. It gets the strong regulation, 2,
    // although no state is passed.
    target = chooser->Create(true, 6000000, MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 999), stereo, nullptr, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->conversionState, 2);
    // Without a sound format there is nothing to decide.
    EXPECT_FALSE(chooser->Create(true, 6000000, dv, std::make_shared<AudioItem>(u"/x", 0, 1), nullptr, estimate));
}

TEST_F(ConversionPlanTest, TransportStreamsForPreview) {
    struct Case {
        int system;
        int subType;
        unsigned width;
        unsigned height;
        unsigned bitRate;
        unsigned wantWidth;
        unsigned wantHeight;
        unsigned wantBitRate;
    };
    // Kinds 3 and 4 are scaled to the full picture of their video system and capped at 9000000
    // b/s: 19000000 becomes 9000000, while 8000000 is under the cap and stays. Kinds 1 and 2 keep
    // picture and rate, even at 12000000.
    const Case cases[] = {
        {VS_NTSC, 3, 1280, 720, 19000000, 720, 480, 9000000},
        {VS_PAL, 4, 1440, 1080, 25000000, 720, 576, 9000000},
        {VS_NTSC, 4, 1440, 1080, 8000000, 720, 480, 8000000},
        // Standard-definition kinds only change the container.
        {VS_NTSC, 1, 720, 480, 12000000, 720, 480, 12000000},
        {VS_PAL, 2, 704, 576, 10000000, 704, 576, 10000000},
    };
    const auto chooser = CreateConvertMediaFormatChooser(CONVERSION_TARGET_QUICK_PREVIEW);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub type " << c.subType);
        int estimate = -1;
        // The target rate of 6000000 passed here appears in no expected row, so for transport
        // streams the rate comes from the source and not from the caller.
        const std::unique_ptr<LVideoFormat> target =
            chooser->Create(c.system == VS_NTSC, 6000000,
                            MovieOf(LVideoFormat::VC_MPEG2_TS, c.width, c.height, 60000, c.system, c.subType, c.bitRate),
                            SoundOf(LAudioFormat::AC_MPEG_AUDIO, 48000, 2, 384000), nullptr, estimate);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG2_PS);
        EXPECT_EQ(target->width, c.wantWidth);
        EXPECT_EQ(target->height, c.wantHeight);
        EXPECT_EQ(target->bitRate, c.wantBitRate);
        // MovieOf describes each source as 4:3, so even the 1280 x 720 row must come out with an
        // aspect of 4.
        EXPECT_EQ(target->aspectX, 4u);
    }
    // Kind 4 needs the video system to pick between 480 and 576 lines. With VS_UNKNOWN there is no
    // picture to scale to, so the chooser throws instead of returning null, which would mean that
    // the stream can play as it is.
    auto unknown = MovieOf(LVideoFormat::VC_MPEG2_TS, 1440, 1080, 1000, VS_UNKNOWN, 4);
    int estimate = 0;
    EXPECT_THROW(chooser->Create(true, 6000000, unknown, SoundOf(LAudioFormat::AC_AC3, 48000, 2, 384000), nullptr, estimate),
                 ConversionFailedException);
}

TEST_F(ConversionPlanTest, BurningTargets) {
    const auto chooser = CreateConvertMediaFormatChooser(CONVERSION_TARGET_BURNING);
    const auto sound = SoundOf(LAudioFormat::AC_AC3, 48000, 2, 384000);
    int estimate = -1;
    // An MPEG-1 picture of the disc keeps its picture and is capped at 1856000 b/s.
    std::unique_ptr<LVideoFormat> target =
        chooser->Create(true, 8000000, MovieOf(LVideoFormat::VC_MPEG1_PS, 352, 240, 50000, VS_NTSC, 0, 2500000, 1, 2500000),
                        sound, nullptr, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG1_ES);
    EXPECT_EQ(target->width, 352u);
    // Three rates compete: 8000000 asked for, 2500000 in the source and the MPEG-1 limit of
    // 1856000. The lowest wins, and the maximum follows it down.
    EXPECT_EQ(target->bitRate, 1856000u);
    EXPECT_EQ(target->maxBitRate, 1856000u);
    EXPECT_EQ(estimate, 10); // about 50000 ms / 4918
    // An MPEG-2 picture a disc cannot carry is re-encoded at the full standard picture.
    target = chooser->Create(true, 8000000, MovieOf(LVideoFormat::VC_MPEG2_PS, 640, 480, 12000), sound, nullptr, estimate);
    // A width of 640 is what rules this picture out. As it is encoded anew, it takes the requested
    // 8000000 b/s and not the source's 6000000.
    ASSERT_TRUE(target);
    EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG2_ES);
    EXPECT_EQ(target->width, 720u);
    EXPECT_EQ(target->height, 480u);
    EXPECT_EQ(target->frameRate, 2997u);
    EXPECT_EQ(target->bitRate, 8000000u);
    EXPECT_EQ(target->maxBitRate, 8000000u);
    EXPECT_EQ(target->bitRateMode, 1);
    EXPECT_EQ(target->scanCode, 1);
    EXPECT_EQ(target->fileSizeLow, 0u);
    // DV is re-encoded too; PAL material on an NTSC disc is not legal either.
    target = chooser->Create(true, 8000000, MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 5000), sound, nullptr, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG2_ES);
    // Re-encoding DV weighs far more than the MPEG-1 case above: 5 seconds of it reach the same
    // estimate of 10 as 50 seconds there.
    EXPECT_EQ(estimate, 10); // about 5000 ms / 476
    // The first argument says that the disc is NTSC while the movie is PAL. Its 720 x 576 picture
    // would be legal on a PAL disc, so the mismatch alone forces the conversion to 480 lines.
    target = chooser->Create(true, 8000000, MovieOf(LVideoFormat::VC_MPEG2_PS, 720, 576, 1000, VS_PAL), sound, nullptr,
                             estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->height, 480u);
}

// The rate written in a variable-rate file without a peak is not relied on; the chooser works one
// out from file size and duration. The 5000000 that each source states shows up only where a
// usable peak is present.
TEST_F(ConversionPlanTest, VariableRateWithoutMaximumTakesTheSizeDerivedRate) {
    const auto chooser = CreateConvertMediaFormatChooser(CONVERSION_TARGET_BURNING);
    const auto sound = SoundOf(LAudioFormat::AC_AC3, 48000, 2, 384000);
    // 1e9 bytes over 1000 s: 1e9 x 16144000 / (1e6 x 2048) - 256000 = 7626812.
    auto movie = [](unsigned bitRateMode, unsigned maxBitRate) {
        auto item = MovieOf(LVideoFormat::VC_MPEG2_PS, 720, 480, 1000000, VS_NTSC, 0, 5000000, bitRateMode, maxBitRate);
        // The item hands out its format as const, so the file size is set on a copy, which then
        // replaces the source. The dereferenced cast relies on MovieOf having put an LVideoFormat
        // there.
        auto format = std::make_unique<LVideoFormat>(
            *dynamic_cast<const LVideoFormat*>(item->GetSourceInfo()->GetFormat()));
        format->fileSizeLow = 1000000000u;
        item->SetSource(std::move(format));
        return item;
    };
    struct Case {
        int mode;
        unsigned max;
        unsigned targetRate;
        unsigned wantRate;
        unsigned wantMax;
    };
    // With a derived rate of 7626812, a target of 8000000 yields 7626812 and a target of 6000000
    // yields 6000000. In the last row the peak of 8000000 is usable, so the file's stated 5000000
    // counts and is below the target of 6000000. Without a usable peak the maximum becomes
    // 9000000.
    const Case cases[] = {
        {2, 0, 8000000, 7626812, 9000000},  // VBR: the smaller of the file's rate and the target
        {2, 0, 6000000, 6000000, 9000000},  //
        {1, 0, 8000000, 8000000, 9000000},  // CBR: the target
        {2, 9500000, 8000000, 7626812, 9000000}, // a peak above a disc's counts as none
        {2, 8000000, 6000000, 5000000, 8000000}, // a peak a disc takes stays, the rate within it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " max " << c.max << " target " << c.targetRate);
        int estimate = -1;
        const std::unique_ptr<LVideoFormat> target = chooser->Create(true, c.targetRate, movie(c.mode, c.max), sound,
                                                                     nullptr, estimate);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->codec, LVideoFormat::VC_MPEG2_ES);
        EXPECT_EQ(target->bitRate, c.wantRate);
        EXPECT_EQ(target->maxBitRate, c.wantMax);
        // The source's mode survives only with a peak between 1 and 9000000. The fourth row,
        // variable with a peak of 9500000, therefore turns into mode 1, and the last keeps mode 2.
        EXPECT_EQ(target->bitRateMode, c.max > 0 && c.max <= 9000000 ? c.mode : 1);
    }
    // Without a duration or with a file too small for its sound there is no size-derived rate.
    LVideoFormat empty(LVideoFormat::VC_MPEG2_PS, VS_NTSC);
    // The second argument is the fallback. Nothing has been set in this format, so there is no
    // duration to divide by and the 42 comes back unchanged.
    EXPECT_EQ(CreateConvertMediaFormatBase::SizeDerivedBitRate(empty, 42u), 42u);
    empty.fileSizeLow = 1000;
    empty.duration.SetMilliSec(60000);
    // Now there is a duration, but 1000 x 16144000 / (60000 x 2048) gives only about 131 b/s.
    // Taking off the sound's 256000 would go below zero, so the fallback is returned again.
    EXPECT_EQ(CreateConvertMediaFormatBase::SizeDerivedBitRate(empty, 42u), 42u);
}

// For this target the second argument is the rate at which the contents fit the disc. It works as
// a ceiling for MPEG-2: a stream is brought down to it but never raised to it.
TEST_F(ConversionPlanTest, SnugFitLowersTheRate) {
    const auto chooser = CreateConvertMediaFormatChooser(CONVERSION_TARGET_SNUGFIT_BURNING);
    const auto sound = SoundOf(LAudioFormat::AC_AC3, 48000, 2, 384000);
    int estimate = -1;
    // A legal constant-rate stream above the fitting rate is lowered to it.
    std::unique_ptr<LVideoFormat> target = chooser->Create(
        true, 4000000, MovieOf(LVideoFormat::VC_MPEG2_PS, 720, 480, 12000, VS_NTSC, 0, 8000000, 1, 8000000), sound,
        nullptr, estimate);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bitRate, 4000000u);
    EXPECT_EQ(target->maxBitRate, 4000000u);
    EXPECT_EQ(target->bitRateMode, 1);
    // One already below it stays.
    target = chooser->Create(true, 9000000,
                             MovieOf(LVideoFormat::VC_MPEG2_PS, 720, 480, 12000, VS_NTSC, 0, 8000000, 1, 8000000), sound,
                             nullptr, estimate);
    // A target is still returned although the rate does not change, so a result that is not null
    // does not by itself mean a lower rate.
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bitRate, 8000000u);
    // MPEG-1 is left as burning makes it.
    target = chooser->Create(true, 1000000,
                             MovieOf(LVideoFormat::VC_MPEG1_PS, 352, 240, 12000, VS_NTSC, 0, 1150000, 1, 1150000), sound,
                             nullptr, estimate);
    ASSERT_TRUE(target);
    // The fitting rate of 1000000 is below the stream's 1150000 and yet is not applied. Only the
    // MPEG-1 limit for burning counts, and 1150000 is already under it.
    EXPECT_EQ(target->bitRate, 1150000u);
}

TEST_F(ConversionPlanTest, StillTargets) {
    Structure structure;
    structure.manager->MakeStillList();
    // The new list is taken as the last one, by count minus one, so the test does not depend on
    // how many lists the structure starts with. The still is fetched the same way below.
    ILStructStillList* list = structure.manager->GetStillList(structure.manager->GetStillListCount() - 1);
    ASSERT_NE(list, nullptr);
    LPictureFormat picture;
    picture.width = 1600;
    picture.height = 1200;
    list->MakeStructStill(std::make_shared<PlanPictureItem>(7, u"/media/none.jpg", picture));
    ILStructStill& still = *list->GetStructStill(list->GetStillCount() - 1);
    // An unrotated still whose file tells nothing plays as it is; burning makes a disc picture of
    // it; snug-fit burning uses it as it is.
    EXPECT_FALSE(CreateStillConvertMediaFormat(CONVERSION_TARGET_QUICK_PREVIEW, still));
    EXPECT_FALSE(CreateStillConvertMediaFormat(CONVERSION_TARGET_SNUGFIT_BURNING, still));
    std::unique_ptr<LPictureFormat> target = CreateStillConvertMediaFormat(CONVERSION_TARGET_BURNING, still);
    ASSERT_TRUE(target);
    // The 1600 x 1200 source is replaced by the full NTSC picture, whose height follows the
    // current video system.
    EXPECT_EQ(target->width, 720);
    EXPECT_EQ(target->height, 480);
    EXPECT_EQ(target->options, 0x3001);
    EXPECT_EQ(target->rotation, 0);
    // Rotation alone is enough to make the preview convert, where the unrotated still gave null.
    // The still and the target count rotation differently: 900 here becomes 1 in the target.
    still.SetRotation(900);
    target = CreateStillConvertMediaFormat(CONVERSION_TARGET_QUICK_PREVIEW, still);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->rotation, 1);
    // The still chooser has no parameter for the video system and reads the global setting, so
    // changing it between two calls moves the height from 480 to 576.
    LVideoTime::SetVideoSystem(VS_PAL);
    target = CreateStillConvertMediaFormat(CONVERSION_TARGET_BURNING, still);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->height, 576);
}

// Plan entries are keyed by identifier. The weights built up in the first half are the ones that
// the progress figures in the second half rest on.
TEST_F(ConversionPlanTest, PlanKeepsTheFirstRequestAndWeighsProgress) {
    AssetItemConversionList plan;
    auto first = MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 25025); // 750 frames
    LAudioFormat target(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 0, 16, 256000);
    LAudioFormat other(LAudioFormat::AC_AC3, LAudioFormat::AM_STEREO, 2, 48000, 0, 16, 448000);
    // An estimate of -1 asks the plan to work the weight out itself, and an empty span means the
    // whole item.
    plan.Add({5, first, AssetItemConversionInfo::KIND_AUDIO, &target, -1, std::nullopt});
    // Repeats identifier 5 with another format and an estimate of 99. Neither may replace the
    // first request, which the 256000 and the weight of 2 below confirm.
    plan.Add({5, first, AssetItemConversionInfo::KIND_AUDIO, &other, 99, std::nullopt});
    plan.Add({9, nullptr, AssetItemConversionInfo::KIND_AUDIO, &target, -1, std::nullopt}); // no item: ignored
    ASSERT_EQ(plan.GetCount(), 1u);
    AssetItemConversionInfo& kept = plan.FindReferenceById(5);
    ASSERT_NE(kept.GetTargetFormat(), nullptr);
    EXPECT_EQ(dynamic_cast<const LAudioFormat*>(kept.GetTargetFormat())->bitRate, 256000u);
    EXPECT_EQ(kept.Estimate(), 2); // 25025 ms / 10000
    EXPECT_EQ(kept.GetSpan().GetTotalFrameCount(), first->GetSpan().GetTotalFrameCount());

    // A still with a size, one without target (weight 0), a movie with its estimate given.
    LPictureFormat still;
    // 3u << 22 is 12582912 bytes, three times 4194304, which gives the still a weight of 3. The
    // size is read from the target format, as the source item here is a movie.
    still.fileSizeLow = 3u << 22;
    plan.Add({2, first, AssetItemConversionInfo::KIND_STILL, &still, -1, std::nullopt});
    plan.Add({3, first, AssetItemConversionInfo::KIND_MOVIE, nullptr, -1, std::nullopt});
    LVideoFormat movie(LVideoFormat::VC_MPEG2_ES, VS_NTSC);
    const LVideoTimeSpan part(0, 1001);
    // Both optional values are given this time: the weight of 5 is taken as it stands, and the
    // span of the entry is `part` instead of the 25025 ms of the item.
    plan.Add({7, first, AssetItemConversionInfo::KIND_MOVIE, &movie, 5, part});
    // Identifier 5 adds 2, identifier 2 adds 3 and identifier 7 adds 5. Identifier 3 has no target
    // and adds nothing, so the total is 10.
    EXPECT_EQ(plan.EstimateTime(), 2 + 3 + 5);
    // Position 0 holds identifier 2 although 5 was added first. Positions shift when a smaller
    // identifier is added, so an index is no lasting handle to an entry.
    EXPECT_EQ(plan.GetReferenceAt(0).Estimate(), 3); // identifier order: 2, 3, 5, 7
    EXPECT_EQ(plan.GetReferenceAt(3).GetSpan().GetOutFrame(), part.GetOutFrame());
    EXPECT_THROW(plan.GetReferenceAt(4), ArrayIndexOutOfBoundsException);
    EXPECT_THROW(plan.FindReferenceById(4), NoSuchElementException);
    // The two lookups differ on an unknown identifier: FindReferenceById throws, FindById returns
    // null. The cast gives the largest unsigned long, which no entry here uses.
    EXPECT_EQ(plan.FindById(static_cast<unsigned long>(-1)), nullptr);

    // Idle entries count as done; converting ones by their progress.
    EXPECT_EQ(plan.GetProgress(), 100);
    EXPECT_TRUE(plan.IsAllConverted());
    plan.FindReferenceById(7).SetState(AssetItemConversionInfo::STATE_CONVERTING);
    plan.FindReferenceById(7).SetProgress(40);
    plan.FindReferenceById(2).SetState(AssetItemConversionInfo::STATE_CONVERTING);
    // Progress above 100 has to be clamped. Unclamped, 250 would count this entry as 7 of its 3
    // units and push the total past 100.
    plan.FindReferenceById(2).SetProgress(250);
    // Worked out: the idle entry 5 counts fully with 2, the clamped still with 3, the movie with 5
    // x 40 / 100 = 2. That makes 7 of 10, or 70 percent.
    EXPECT_EQ(plan.GetProgress(), (2 * 100 / 100 + 3 * 100 / 100 + 5 * 40 / 100) * 100 / 10);
    EXPECT_FALSE(plan.IsAllConverted());
    EXPECT_FALSE(plan.HasFailedOrAborted());
    // An entry without target has nothing to stop, so AbortAll passes over it and it stays
    // converting, while entry 7 goes to aborted.
    plan.FindReferenceById(3).SetState(AssetItemConversionInfo::STATE_CONVERTING); // no target: stays
    plan.AbortAll();
    EXPECT_EQ(plan.FindReferenceById(7).GetState(), AssetItemConversionInfo::STATE_ABORTED);
    EXPECT_EQ(plan.FindReferenceById(3).GetState(), AssetItemConversionInfo::STATE_CONVERTING);
    EXPECT_TRUE(plan.HasFailedOrAborted());

    AssetItemConversionList empty;
    // No entries means a total weight of 0, which must not be divided by; the answer is 0 and not
    // the 100 that an idle plan with weights gives.
    EXPECT_EQ(empty.GetProgress(), 0);
    AssetItemConversionList zero;
    // Here an entry exists but weighs 0, so the total is 0 again and the same rule holds.
    zero.Add({1, first, AssetItemConversionInfo::KIND_MOVIE, &movie, 0, std::nullopt});
    EXPECT_EQ(zero.GetProgress(), 0);
}

// Results of one plan are carried over to another that uses different identifiers. Entries are
// matched by their source item: `from` is keyed by the item's own ID, `contents` by 1 and 2.
TEST_F(ConversionPlanTest, AdoptResultsTakesTheRenditionsOfTheSourceItems) {
    auto movie = MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 1000);
    // Has the same codec, size and length as the first movie, so a match by format instead of by
    // item would wrongly hand it the rendition too.
    auto other = MovieOf(LVideoFormat::VC_DV_AVI, 720, 480, 1000);
    LVideoFormat target(LVideoFormat::VC_MPEG2_ES, VS_NTSC);
    AssetItemConversionList from;
    from.Add({movie->GetID(), movie, AssetItemConversionInfo::KIND_MOVIE, &target, 0, std::nullopt});
    from.FindReferenceById(movie->GetID()).SetOutputInfoId(17);
    AssetItemConversionList contents;
    contents.Add({1, movie, AssetItemConversionInfo::KIND_MOVIE, &target, 0, std::nullopt});
    contents.Add({2, other, AssetItemConversionInfo::KIND_MOVIE, &target, 0, std::nullopt});
    contents.AdoptResults(from);
    EXPECT_EQ(contents.FindReferenceById(1).GetOutputInfoId(), 17);
    // -1 stands for no output. Both entries report STATE_DONE afterwards, so only the output ID
    // tells an adopted entry from one that got nothing.
    EXPECT_EQ(contents.FindReferenceById(2).GetOutputInfoId(), -1);
    EXPECT_EQ(contents.FindReferenceById(1).GetState(), AssetItemConversionInfo::STATE_DONE);
    EXPECT_EQ(contents.FindReferenceById(2).GetState(), AssetItemConversionInfo::STATE_DONE);
}

TEST_F(ConversionPlanTest, TimelineListsFindTheirEntries) {
    VideoTimelineConvertInfoList timelines;
    LVideoFormat format(LVideoFormat::VC_MPEG2_ES, VS_NTSC);
    format.bitRate = 8000000;
    timelines.AddInfo(ILStructMediaUnitList::Create(), format);
    ASSERT_EQ(timelines.GetCount(), 1u);
    EXPECT_EQ(timelines.GetTimelineOutputInfo(0).GetOutputFormat().bitRate, 8000000u);
    EXPECT_THROW(timelines.GetTimelineOutputInfo(1), ArrayIndexOutOfBoundsException);
    // A missing unit list is reported as OutOfMemoryException, so callers that pass on a freshly
    // created list need no null check of their own.
    EXPECT_THROW(timelines.AddInfo(nullptr, format), OutOfMemoryException);

    VideoTimelineAssetItemInfoList positions;
    const LVideoTimeSpan span(1001, 3003);
    // Records that output 40 holds, in the stretch from 1001 to 3003, material from source 4.
    positions.Add(40, format, span, 4);
    auto output = MovieOf(LVideoFormat::VC_MPEG2_ES, 720, 480, 5000);
    unsigned long sourceId = 0;
    // The entry returned pairs the rendered item with the recorded stretch, so its span is 1001 to
    // 3003 and not the item's full 5000 ms. The source's identifier comes back through the last
    // argument, which starts at 0 so that the 4 must have been written by the call.
    const AssetItemConversionInfo info = positions.GetAssetItemConversionInfo(40, output, sourceId);
    EXPECT_EQ(sourceId, 4u);
    EXPECT_EQ(info.GetSourceItem(), output);
    EXPECT_EQ(info.GetSpan().GetInFrame(), span.GetInFrame());
    EXPECT_EQ(info.GetSpan().GetOutFrame(), span.GetOutFrame());
    ASSERT_NE(info.GetTargetFormat(), nullptr);
    // Compares the contents of the formats, not their addresses, so the check holds whether or not
    // the list keeps a copy.
    EXPECT_TRUE(info.GetTargetFormat()->IsEqual(&format));
    EXPECT_THROW(positions.GetAssetItemConversionInfo(41, output, sourceId), NoSuchElementException);
}
