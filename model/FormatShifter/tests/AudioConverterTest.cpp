// The media-engine audio converter: which pairs it takes, its render request, and whole conversions
// of fixtures read back with libavformat; its place among the registered converters.
#include "ModelDoubles/FakeAssetItem.h"
#include "QivAudioConverter.h"
#include "StreamProbe.h"

#include "FixtureWriter.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <vector>

namespace Velmora {
namespace {

using FormatShifterTesting::ProbeStream;
using Testing::FakeAssetItem;

LAudioFormat AudioTarget(int codec, uint32_t bitRate = 0, int32_t auxiliary2 = 0) {
    LAudioFormat target;
    target.codec = codec;
    target.samplingRate = 48000;
    target.bitsPerSample = 16;
    target.channelMask = 3;
    target.selectedChannelMask = 3;
    target.bitRate = bitRate;
    target.auxiliary2 = auxiliary2;
    return target;
}

LAudioFormat AudioSource(int codec) {
    LAudioFormat source;
    source.codec = codec;
    return source;
}

class AudioConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        LVideoTime::SetVideoSystem(VS_NTSC);
        m_base = TestSupport::MakeScratchFolder("work");
        m_drives = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&m_drives);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(m_base).c_str()));
    }
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    // An item of the file `path` whose own format is `source`, spanning frames 0 to 29 (1001 ms).
    static std::shared_ptr<FakeAssetItem> Item(const std::u16string& path, const LMediaFormat& source) {
        auto item = std::make_shared<FakeAssetItem>(9, path.c_str(), source);
        LVideoTime end;
        end.SetFrameIndex(30);
        item->SetSpan(LVideoTimeSpan(LVideoTime(0), end));
        return item;
    }

    // Converts `item` into `target`; the path of the registered file, empty on failure.
    static std::string Convert(const std::shared_ptr<FakeAssetItem>& item, const LAudioFormat& target) {
        QivAudioConverter prototype;
        EXPECT_TRUE(prototype.CanConvert(item, target));
        std::unique_ptr<IFormatShifter> converter(prototype.Clone());
        converter->SetSource(item, target);
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        if (!converter->Prepare() || !converter->Execute(result)) {
            ADD_FAILURE() << "conversion failed, error " << result.GetError();
            return "";
        }
        const std::shared_ptr<ILAssetItemInfo> info = item->FindInfoByID(converter->GetResultInfoId());
        converter->Finish();
        return info ? Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString()) : "";
    }

    std::string m_base;
    std::vector<Os::DriveEntry> m_drives;
};

TEST_F(AudioConverterTest, TakesMpegAudioAc3AndPcmTargetsOfTheEnginesSoundAndMovies) {
    const std::u16string path = MediaFixtures::FixturePath16("dv_ntsc.avi");
    QivAudioConverter converter;
    EXPECT_EQ(converter.GetMediaKind(), 2);
    EXPECT_EQ(converter.GetExclusiveMask(), 3u);
    for (int codec = -1; codec <= 14; ++codec) {
        SCOPED_TRACE(codec);
        const bool target = codec == 3 || codec == 11 || codec == 13;
        EXPECT_EQ(converter.CanConvert(Item(path, LVideoFormat(1, 1)), AudioTarget(codec)), target);
        const bool sound = (codec >= 0 && codec <= 5) || codec == 12 || codec == 13;
        EXPECT_EQ(converter.CanConvert(Item(path, AudioSource(codec)), AudioTarget(11)), sound);
        const bool movie = codec == 0 || codec == 1 || codec == 3 || codec == 5 || codec == 6;
        EXPECT_EQ(converter.CanConvert(Item(path, LVideoFormat(codec, 1)), AudioTarget(13)), movie);
    }
    LVideoFormat videoTarget(5, 1);
    videoTarget.width = 720;
    videoTarget.height = 480;
    EXPECT_FALSE(converter.CanConvert(Item(path, LVideoFormat(1, 1)), videoTarget));
    EXPECT_FALSE(converter.CanConvert(nullptr, AudioTarget(11)));
}

TEST_F(AudioConverterTest, TheRequestIsTheAudioElementaryOutputOfTheTargetsCodecInTheVideoSystem) {
    struct Case {
        int codec;
        bool pal;
        const char16_t* extension;
        int kind;
        uint32_t height;
        uint32_t rate;
        uint32_t scale;
    };
    const Case cases[] = {{3, false, u"mp2", QIV_RENDER_AUDIO_MPEG, 480, 30000, 1001},
                          {11, true, u"ac3", QIV_RENDER_AUDIO_AC3, 576, 25000, 1000},
                          {13, false, u"pcm", QIV_RENDER_AUDIO_PCM, 480, 30000, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(!c.pal);
        LAudioFormat target = AudioTarget(c.codec, 192000, 448000);
        target.selectedChannelMask = 0x7;
        target.samplingRate = 44100;
        MovieRenderTarget built;
        ASSERT_TRUE(BuildAudioRenderRequest(target, built));
        EXPECT_EQ(built.extension, c.extension);
        EXPECT_EQ(built.prefix, u"AUD");
        EXPECT_TRUE(built.inTemporaryFolder);
        const QivRenderRequest& request = built.request;
        EXPECT_EQ(request.mode, QIV_RENDER_MODE_MPEG);
        EXPECT_EQ(request.streamType, QIV_RENDER_STREAM_AUDIO_ES);
        const QivMpegRenderSettings& mpeg = request.mpeg;
        EXPECT_EQ(mpeg.video.width, 720u);
        EXPECT_EQ(mpeg.video.height, c.height);
        EXPECT_EQ(mpeg.video.aspectX, 4u);
        EXPECT_EQ(mpeg.video.aspectY, 3u);
        EXPECT_EQ(mpeg.video.rateNumerator, c.rate);
        EXPECT_EQ(mpeg.video.rateDenominator, c.scale);
        EXPECT_FALSE(mpeg.mpegVideo.variableBitRate);
        EXPECT_EQ(mpeg.mpegVideo.bitRate, 8000000u);
        EXPECT_EQ(mpeg.mpegVideo.maxBitRate, 8000000u);
        EXPECT_EQ(mpeg.audio.kind, c.kind);
        EXPECT_EQ(mpeg.audio.samplingRate, 44100u);
        EXPECT_EQ(mpeg.audio.channels, 3u);
        EXPECT_EQ(mpeg.audio.channelMask, 0x7u);
        EXPECT_EQ(mpeg.audio.bitsPerSample, 16u);
        if (c.kind == QIV_RENDER_AUDIO_MPEG) {
            EXPECT_EQ(mpeg.audio.mpeg.layer, 3);
            EXPECT_EQ(mpeg.audio.mpeg.bitRate, 192000u);
        }
        if (c.kind == QIV_RENDER_AUDIO_AC3) {
            EXPECT_EQ(mpeg.audio.ac3.bitRate, 448000u); // the larger of the two rates
        }
    }
    MovieRenderTarget built;
    for (int codec : {0, 6, 12}) {
        EXPECT_FALSE(BuildAudioRenderRequest(AudioTarget(codec), built));
    }
}

TEST_F(AudioConverterTest, Ac3FromADvMovieIsWrittenAtTheLargerRateForTheSpan) {
    // The item holds the converted file: it goes with the item's last holder.
    const auto item = Item(MediaFixtures::FixturePath16("dv_ntsc.avi"), LVideoFormat(1, 1));
    const std::string output = Convert(item, AudioTarget(11, 192000, 448000));
    ASSERT_FALSE(output.empty());
    const std::filesystem::path file(output);
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("AUD[0-9a-f]{6}\\.ac3")));
    EXPECT_EQ(file.parent_path(), std::filesystem::path(Os::Utf16ToUtf8(
                                      LUnique::GetInstance()->GetTempFolder().GetPath().GetString())));
    const FormatShifterTesting::ProbedStream probed = ProbeStream(output);
    EXPECT_EQ(probed.format, "ac3");
    EXPECT_EQ(probed.audioCodec, "ac3");
    EXPECT_EQ(probed.sampleRate, 48000);
    EXPECT_EQ(probed.bitRate, 448000);
    EXPECT_EQ(probed.channels, 2);
    // 30 frames of 29.97: 1.001 s, give or take one frame (AC-3 frames are 1536 samples).
    EXPECT_NEAR(static_cast<double>(probed.samples) / 48000, 1.001, 1001.0 / 30000);
    EXPECT_FALSE(probed.silent);
}

TEST_F(AudioConverterTest, PcmAndMpegAudioFromAnMpegAudioFile) {
    const std::u16string mp2 = MediaFixtures::FixturePath16("audio.mp2");
    // 192 bytes a millisecond: 48 kHz, two 16-bit channels.
    const auto item = Item(mp2, AudioSource(3));
    const std::string pcm = Convert(item, AudioTarget(13));
    ASSERT_FALSE(pcm.empty());
    EXPECT_EQ(std::filesystem::path(pcm).extension(), ".pcm");
    EXPECT_EQ(std::filesystem::file_size(pcm), 192u * 1001);

    const std::string layerTwo = Convert(item, AudioTarget(3, 192000));
    ASSERT_FALSE(layerTwo.empty());
    const FormatShifterTesting::ProbedStream probed = ProbeStream(layerTwo);
    EXPECT_EQ(probed.audioCodec, "mp2");
    EXPECT_EQ(probed.bitRate, 192000);
    EXPECT_EQ(probed.channels, 2);
}

TEST_F(AudioConverterTest, TwoChannelsOfASurroundSourceGiveStereo) {
    MediaFixtures::Recipe recipe;
    recipe.fileName = "surround.wav";
    recipe.muxer = "wav";
    recipe.hasAudio = true;
    recipe.audio.codec = "pcm_s16le";
    recipe.audio.sampleRate = 48000;
    recipe.audio.channels = 6;
    recipe.audio.seconds = 1.5;
    const std::string surround = TestSupport::MakeScratchFolder("surround") + "/surround.wav";
    MediaFixtures::WriteFixture(recipe, surround);
    const auto item = Item(Os::Utf8ToUtf16(surround), AudioSource(12));

    const std::string ac3 = Convert(item, AudioTarget(11, 448000));
    ASSERT_FALSE(ac3.empty());
    EXPECT_EQ(ProbeStream(ac3).channels, 2);
    const std::string pcm = Convert(item, AudioTarget(13));
    ASSERT_FALSE(pcm.empty());
    EXPECT_EQ(std::filesystem::file_size(pcm), 192u * 1001);
}

TEST_F(AudioConverterTest, TheManagerHandsSoundTargetsToTheAudioConverter) {
    std::unique_ptr<ILFormatShifterManager, void (*)(ILFormatShifterManager*)> manager(
        CreateFormatShifterManager(), [](ILFormatShifterManager* m) { m->Release(); });
    ASSERT_TRUE(manager);
    std::unique_ptr<IFormatShifter> shifter(manager->CreateShifter(
        Item(MediaFixtures::FixturePath16("dv_ntsc.avi"), LVideoFormat(1, 1)), AudioTarget(11)));
    EXPECT_NE(dynamic_cast<QivAudioConverter*>(shifter.get()), nullptr);
}

} // namespace
} // namespace Velmora
