// LMediaFormat and its video, audio and picture kinds: defaults, copies and the equality rules.
#include "Utility/LAudioFormat.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoFormat.h"

#include "VideoSystemFixture.h"

#include "CoreKit/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Velmora;
using MediaFormat = Velmora::Testing::NtscTest;

TEST_F(MediaFormat, DefaultsOfEveryKind) {
    // The arguments are the codec and the video system; -1 and 0 reappear below as codec and
    // videoSystem.
    const LVideoFormat video(-1, 0);
    EXPECT_EQ(video.mediaKind, 0);
    EXPECT_EQ(video.codec, -1);
    EXPECT_EQ(video.fileSizeLow, 0u);
    EXPECT_EQ(video.fileSizeHigh, 0u);
    EXPECT_EQ(video.duration.GetFrameIndex(), 0);
    EXPECT_FALSE(video.date.IsValid());
    EXPECT_EQ(video.streamCount, 1);
    EXPECT_EQ(video.bitRateMode, 1);
    // Three fields start at 1 and not 0 (streamCount, bitRateMode and this one), which is why they
    // are checked apart from the loops over zero fields.
    EXPECT_EQ(video.spare2, 1);
    EXPECT_FALSE(video.closedCaptions);
    for (int32_t field : {video.videoSystem, video.scanCode, video.conversionState, video.reencode,
                          video.transportStreamKind}) {
        EXPECT_EQ(field, 0);
    }
    for (uint32_t field : {video.bitRate, video.maxBitRate, video.width, video.height, video.aspectX,
                           video.aspectY, video.frameRate}) {
        EXPECT_EQ(field, 0u);
    }

    const LAudioFormat audio;
    EXPECT_EQ(audio.mediaKind, 2);
    EXPECT_EQ(audio.selectedChannelMask, 3u);
    EXPECT_EQ(audio.bitsPerSample, 16u);
    EXPECT_EQ(audio.auxiliary1, 1);
    EXPECT_EQ(audio.auxiliary2, 0);

    // The fifth argument is the duration in milliseconds. It becomes an LVideoTime, so the NTSC
    // system chosen by the fixture decides that 1000 ms reads as frame 29.
    const LAudioFormat mp3(LAudioFormat::AC_MP3, LAudioFormat::AM_STEREO, 2, 44100, 1000, 16, 128000);
    EXPECT_EQ(mp3.codec, 6);
    EXPECT_EQ(mp3.audioMode, 1);
    EXPECT_EQ(mp3.channels, 2u);
    EXPECT_EQ(mp3.samplingRate, 44100u);
    EXPECT_EQ(mp3.duration.GetFrameIndex(), 29);
    EXPECT_EQ(mp3.duration.GetUnadjustedMilliSec(), 1000);
    EXPECT_EQ(mp3.bitRate, 128000u);

    const LPictureFormat picture;
    EXPECT_EQ(picture.mediaKind, 1);
    EXPECT_EQ(picture.codec, -1);
    EXPECT_EQ(picture.width + picture.height + picture.rotation + picture.options, 0);
}

// A plain TEST brings in no fixture that would choose a system. It therefore depends on tests that
// ran earlier in the same process leaving none chosen.
TEST(MediaFormatWithoutSystem, RefusesToBeMadeBeforeAVideoSystemIsChosen) {
    EXPECT_THROW(LPictureFormat(), IllegalStateException);
}

TEST_F(MediaFormat, DurationAndDateAreNotCompared) {
    LVideoFormat first(LVideoFormat::VC_MPEG2_PS, VS_NTSC);
    LVideoFormat second(first);
    second.duration.SetMilliSec(60000);
    second.date = LDateTime(2007, 5, 1, 12, 0, 0);
    // The check runs in both directions because IsEqual follows the rules of the object it is
    // called on.
    EXPECT_TRUE(first.IsEqual(&second));
    EXPECT_TRUE(second.IsEqual(&first));

    const LMediaFormat plain(0);
    LMediaFormat other(plain);
    // Unlike duration and date, the file size takes part: a change in the high half alone is
    // enough to make the formats differ.
    other.fileSizeHigh = 1;
    EXPECT_FALSE(plain.IsEqual(&other));
    EXPECT_TRUE(plain.IsEqual(&plain));
    EXPECT_FALSE(plain.IsEqual(nullptr));
}

TEST_F(MediaFormat, AudioIgnoresOnlyTheSelectedChannelMask) {
    LAudioFormat first(LAudioFormat::AC_AC3, LAudioFormat::AM_MULTI_CHANNEL, 6, 48000, 0, 16, 448000);
    LAudioFormat second(first);
    second.selectedChannelMask = 0x3F;
    EXPECT_TRUE(first.IsEqual(&second));
    second.bitsPerSample = 24;
    EXPECT_FALSE(first.IsEqual(&second));
    // Assigning first again puts bitsPerSample back to 16; otherwise the earlier difference would
    // hide whether auxiliary2 is compared.
    second = first;
    second.auxiliary2 = 5;
    EXPECT_FALSE(first.IsEqual(&second));
}

TEST_F(MediaFormat, EveryVideoFieldTakesPartInEquality) {
    const LVideoFormat base(LVideoFormat::VC_MPEG2_TS, VS_NTSC);
    // Pointers to members let one loop alter a single field per fresh copy, so an unequal result
    // can only come from that field. A new field that should count in equality has to be added to
    // the list of its type.
    int32_t LVideoFormat::*signedFields[] = {
        &LVideoFormat::videoSystem,        &LVideoFormat::scanCode, &LVideoFormat::bitRateMode,
        &LVideoFormat::conversionState,    &LVideoFormat::reencode, &LVideoFormat::spare2,
        &LVideoFormat::transportStreamKind};
    uint32_t LVideoFormat::*unsignedFields[] = {
        &LVideoFormat::bitRate, &LVideoFormat::maxBitRate, &LVideoFormat::width,    &LVideoFormat::height,
        &LVideoFormat::aspectX, &LVideoFormat::aspectY,    &LVideoFormat::frameRate};
    for (auto field : signedFields) {
        LVideoFormat changed(base);
        changed.*field += 1;
        EXPECT_FALSE(base.IsEqual(&changed));
    }
    for (auto field : unsignedFields) {
        LVideoFormat changed(base);
        changed.*field += 1;
        EXPECT_FALSE(base.IsEqual(&changed));
    }
    // The caption flag is a bool and fits neither array, so it gets its own copy.
    LVideoFormat captions(base);
    captions.closedCaptions = true;
    EXPECT_FALSE(base.IsEqual(&captions));
}

TEST_F(MediaFormat, PictureComparesItsFourFields) {
    LPictureFormat first;
    first.codec = LPictureFormat::PC_JPEG;
    first.width = 80;
    first.height = 60;
    // The copy is taken after codec, width and height were set, so the first comparison runs on
    // values other than the defaults.
    LPictureFormat second(first);
    EXPECT_TRUE(first.IsEqual(&second));
    second.rotation = 1;
    EXPECT_FALSE(first.IsEqual(&second));
}

TEST_F(MediaFormat, EqualityIsNotSymmetricAcrossKinds) {
    LAudioFormat audio;
    LMediaFormat plain(LMediaFormat::MK_AUDIO);
    // The left side chooses the rule: a plain format compares just the common fields and accepts
    // the audio object, while the audio format also needs an audio object on the right.
    EXPECT_TRUE(plain.IsEqual(&audio));
    EXPECT_FALSE(audio.IsEqual(&plain));

    LPictureFormat picture;
    LVideoFormat video(-1, 0);
    // Both objects now carry media kind 0 and codec -1, yet they stay unequal: matching kind
    // numbers do not make a picture pass as a video format.
    picture.mediaKind = 0;
    EXPECT_FALSE(video.IsEqual(&picture));
}

TEST_F(MediaFormat, CloneKeepsTheDynamicKindAndEveryField) {
    LVideoFormat video(LVideoFormat::VC_MPEG2_TS, VS_PAL);
    video.fileSizeLow = 7;
    video.fileSizeHigh = 1;
    video.duration.SetFrameIndex(1234);
    video.width = 1440;
    video.height = 1080;
    video.aspectX = 16;
    video.aspectY = 9;
    video.spare2 = 4;
    video.closedCaptions = true;
    video.transportStreamKind = 3;
    const LMediaFormat* held = &video;
    // Clone returns a new object that the caller owns, hence the unique_ptr. The call goes through
    // a base pointer to show that the real type is copied and not just its base part.
    std::unique_ptr<LMediaFormat> clone(held->Clone());
    auto* copy = dynamic_cast<LVideoFormat*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(&video));
    // Equality ignores the duration, so the IsEqual check above would not notice a lost one; it
    // has to be compared by itself.
    EXPECT_EQ(copy->duration.GetFrameIndex(), 1234);
    EXPECT_EQ(copy->transportStreamKind, 3);

    LAudioFormat audio;
    // The cast to the base type makes this call go through the base interface, as with the pointer
    // above.
    std::unique_ptr<LMediaFormat> audioClone(static_cast<const LMediaFormat&>(audio).Clone());
    EXPECT_NE(dynamic_cast<LAudioFormat*>(audioClone.get()), nullptr);
    LPictureFormat picture;
    std::unique_ptr<LMediaFormat> pictureClone(static_cast<const LMediaFormat&>(picture).Clone());
    EXPECT_NE(dynamic_cast<LPictureFormat*>(pictureClone.get()), nullptr);
}

TEST_F(MediaFormat, ChannelCountsSeeOnlyTheFirstSixChannels) {
    LAudioFormat audio;
    const struct {
        uint32_t mask;
        // The low six bits are counted: 0xC0 sets only bits 6 and 7 and gives 0, 0x21 sets bits 0
        // and 5 and gives 2, and a full mask still gives 6.
        unsigned count;
    } cases[] = {{0x3F, 6}, {0xC0, 0}, {0x3, 2}, {0xFFFFFFFF, 6}, {0x21, 2}};
    for (const auto& c : cases) {
        audio.channelMask = c.mask;
        audio.selectedChannelMask = c.mask;
        EXPECT_EQ(audio.GetChannelCount(), c.count) << c.mask;
        EXPECT_EQ(audio.GetSelectedChannelCount(), c.count) << c.mask;
    }
}

} // namespace
