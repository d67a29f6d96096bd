// The media-engine audio converter: which pairs it takes, its render request, and whole conversions
// of fixtures read back with libavformat; its place among the registered converters.
#include "ModelDoubles/FakeAssetItem.h"
#include "AudioConverter.h"
#include "Mp3ToAc3Converter.h"
#include "NlAudioConverter.h"
#include "QivAudioConverter.h"
#include "StreamProbe.h"

#include "FixtureWriter.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include "CoreKit/LFileUtility.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <vector>

namespace Velmora {
namespace {

using FormatShifterTesting::ProbeStream;
using Testing::FakeAssetItem;

// Checks the sound converters from three sides: the pairs CanConvert accepts, the request a target
// turns into, and the files that whole conversions leave on disk. Small helpers build source and
// target formats, and the fixture wraps a media file, its format and a fixed span into an item. A
// conversion runs SetSource, Prepare, Execute and Finish in that order; some tests walk these
// steps by hand to look at the state in between. The result is looked up in the item by the
// converter's info id and then probed. SetUp installs the video system, drive table and work
// folder these runs use.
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

// Sets the codec alone and leaves the other fields at the defaults of LAudioFormat; Mp3Source
// below gives a fuller description.
LAudioFormat AudioSource(int codec) {
    LAudioFormat source;
    source.codec = codec;
    return source;
}

class AudioConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Repeated before each test, so a test that switches to PAL, as the request test does,
        // cannot pass it on to the next one.
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
        LVideoTime::SetVideoSystem(VS_NTSC);
        m_base = TestSupport::MakeScratchFolder("work");
        m_drives = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        Os::SetTestDriveTable(&m_drives);
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(m_base).c_str()));
    }
    // The drive table was handed over by address. GoogleTest runs this before the fixture is
    // destroyed, so the global pointer is cleared while m_drives still exists.
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    // An item of the file `path` whose own format is `source`, spanning frames 0 to 29 (1001 ms).
    static std::shared_ptr<FakeAssetItem> Item(const std::u16string& path, const LMediaFormat& source) {
        auto item = std::make_shared<FakeAssetItem>(9, path.c_str(), source);
        LVideoTime end;
        // The end is exclusive: index 30 closes a span of 30 frames, and at the NTSC rate 30 *
        // 1001 / 30000 gives 1.001 s. The size and length checks of the span-based conversions
        // count on this figure.
        end.SetFrameIndex(30);
        item->SetSpan(LVideoTimeSpan(LVideoTime(0), end));
        return item;
    }

    // Converts `item` into `target` with a `Converter`; the path of the registered file, empty on failure.
    template <class Converter = QivAudioConverter>
    static std::string Convert(const std::shared_ptr<FakeAssetItem>& item, const LAudioFormat& target) {
        // The prototype only answers CanConvert and clones itself; the clone, owned by the
        // unique_ptr, carries the conversion.
        Converter prototype;
        EXPECT_TRUE(prototype.CanConvert(item, target));
        std::unique_ptr<IFormatShifter> converter(prototype.Clone());
        converter->SetSource(item, target);
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        // The || keeps Execute from running after a failed Prepare; in that case the printed error
        // is whatever the fresh result object holds.
        if (!converter->Prepare() || !converter->Execute(result)) {
            ADD_FAILURE() << "conversion failed, error " << result.GetError();
            return "";
        }
        // The lookup goes through the item, so the returned path does not depend on the clone,
        // which is destroyed on return. An id the item does not know gives the empty string.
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
    // The range runs past the accepted codecs at both ends. Each check varies one side and holds
    // the other at an accepted value, so a refusal can be put down to the side that varies.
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
    // The picture size is filled in so that the refusal below is not owed to an incomplete format:
    // a video target is turned down as such.
    videoTarget.width = 720;
    videoTarget.height = 480;
    EXPECT_FALSE(converter.CanConvert(Item(path, LVideoFormat(1, 1)), videoTarget));
    // A missing item has to give a plain refusal, not a crash.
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
    // Height and frame rate follow the video system, not a source: NTSC expects 480 lines at 30000
    // / 1001, about 29.97 frames a second, PAL 576 lines at 25000 / 1000, exactly 25.
    const Case cases[] = {{3, false, u"mp2", QIV_RENDER_AUDIO_MPEG, 480, 30000, 1001},
                          {11, true, u"ac3", QIV_RENDER_AUDIO_AC3, 576, 25000, 1000},
                          {13, false, u"pcm", QIV_RENDER_AUDIO_PCM, 480, 30000, 1001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(!c.pal);
        LAudioFormat target = AudioTarget(c.codec, 192000, 448000);
        // Differs on purpose from channelMask, which stays 3. The mask 0x7 has three bits set, so
        // three channels are expected below; a count of 2 would mean that the wrong mask was read.
        target.selectedChannelMask = 0x7;
        // Not the 48000 that AudioTarget sets, so the check below shows that the rate is carried
        // over and not fixed.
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
        // The video block is filled although only sound is written, and its aspect and bit rate
        // are the same in each row, whatever the target says.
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
        // Each row carries both rates, 192000 in bitRate and 448000 in auxiliary2. MPEG sound must
        // take the first even though the second is larger.
        if (c.kind == QIV_RENDER_AUDIO_MPEG) {
            EXPECT_EQ(mpeg.audio.mpeg.layer, 3);
            EXPECT_EQ(mpeg.audio.mpeg.bitRate, 192000u);
        }
        if (c.kind == QIV_RENDER_AUDIO_AC3) {
            EXPECT_EQ(mpeg.audio.ac3.bitRate, 448000u); // the larger of the two rates
        }
    }
    MovieRenderTarget built;
    // These codecs have no audio elementary output here, so the builder must answer false.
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
    // The name is the request's prefix AUD, six lower-case hex digits and the extension of the
    // target's codec.
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("AUD[0-9a-f]{6}\\.ac3")));
    // This is the visible effect of inTemporaryFolder: the file lands in the folder that LUnique
    // hands out.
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
    // Format, rate and length could all be right for a stream without any sound, so the content is
    // checked as well.
    EXPECT_FALSE(probed.silent);
}

TEST_F(AudioConverterTest, PcmAndMpegAudioFromAnMpegAudioFile) {
    const std::u16string mp2 = MediaFixtures::FixturePath16("audio.mp2");
    // 192 bytes a millisecond: 48 kHz, two 16-bit channels.
    const auto item = Item(mp2, AudioSource(3));
    const std::string pcm = Convert(item, AudioTarget(13));
    ASSERT_FALSE(pcm.empty());
    EXPECT_EQ(std::filesystem::path(pcm).extension(), ".pcm");
    // 192 * 1001 gives 192192 bytes. PCM has no codec frames to round up to, so the size is
    // compared exactly and without a tolerance.
    EXPECT_EQ(std::filesystem::file_size(pcm), 192u * 1001);

    // The same item is converted a second time, so it must accept another result beside the PCM
    // one.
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
    // Six channels go in, while AudioTarget selects mask 3, two channels; the conversions below
    // must therefore reduce the count.
    recipe.audio.channels = 6;
    // Longer than the item's span of 1.001 s, so the size check at the end also shows that the
    // sound is cut to the span.
    recipe.audio.seconds = 1.5;
    const std::string surround = TestSupport::MakeScratchFolder("surround") + "/surround.wav";
    MediaFixtures::WriteFixture(recipe, surround);
    const auto item = Item(Os::Utf8ToUtf16(surround), AudioSource(12));

    const std::string ac3 = Convert(item, AudioTarget(11, 448000));
    ASSERT_FALSE(ac3.empty());
    EXPECT_EQ(ProbeStream(ac3).channels, 2);
    const std::string pcm = Convert(item, AudioTarget(13));
    ASSERT_FALSE(pcm.empty());
    // All 1.5 s in stereo would take 192 * 1500 = 288000 bytes, and six channels over the span 576
    // * 1001 = 576576. Only stereo cut to the span gives 192192.
    EXPECT_EQ(std::filesystem::file_size(pcm), 192u * 1001);
}

TEST_F(AudioConverterTest, TheManagerHandsSoundTargetsToTheAudioConverter) {
    // The manager is given back through its own Release, not through delete, hence the custom
    // deleter.
    std::unique_ptr<ILFormatShifterManager, void (*)(ILFormatShifterManager*)> manager(
        CreateFormatShifterManager(), [](ILFormatShifterManager* m) { m->Release(); });
    ASSERT_TRUE(manager);
    std::unique_ptr<IFormatShifter> shifter(manager->CreateShifter(
        Item(MediaFixtures::FixturePath16("dv_ntsc.avi"), LVideoFormat(1, 1)), AudioTarget(11)));
    // The manager returns only the interface, so the cast is what tells which converter was
    // chosen; it also gives null if no shifter was made.
    EXPECT_NE(dynamic_cast<QivAudioConverter*>(shifter.get()), nullptr);
}


// Keeps the reports a converter sends: conversion results and the shifter's own records.
class ReportLog : public QelObserver {
public:
    // The cast from void* checks nothing and holds only for senders that pass an LCommandResult.
    // The dynamic_cast then sorts the shifter's own records from the conversion results, so each
    // report lands in exactly one list.
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const LCommandResult*>(record);
        std::lock_guard lock(m_mutex);
        if (const auto* dv = dynamic_cast<const LDvFormatShifterResult*>(result)) {
            m_shifterCodes.push_back(dv->GetResult());
        } else {
            m_results.push_back({result->GetResult(), result->GetProgress()});
        }
    }
    struct Entry {
        LCommandResultId result;
        uint32_t progress;
    };
    // Returns a copy made under the lock, so a caller can walk it while further reports arrive.
    // Each call takes a new copy, which is why iterators from two calls must not be mixed.
    std::vector<Entry> Results() {
        std::lock_guard lock(m_mutex);
        return m_results;
    }
    std::vector<int32_t> ShifterCodes() {
        std::lock_guard lock(m_mutex);
        return m_shifterCodes;
    }

private:
    std::mutex m_mutex;
    std::vector<Entry> m_results;
    std::vector<int32_t> m_shifterCodes;
};

// Describes 44100 Hz stereo sound, so conversions to 48000 or 32000 Hz have to resample it.
LAudioFormat Mp3Source() {
    LAudioFormat source(LAudioFormat::AC_MP3, 0, 2, 44100, 1500, 16, 128000);
    source.channelMask = 3;
    return source;
}

TEST_F(AudioConverterTest, EachSoundConverterTakesItsPairs) {
    const std::u16string path = MediaFixtures::FixturePath16("tone.mp3");
    AudioConverter plain;
    Mp3ToAc3Converter toAc3;
    NlAudioConverter toWave;
    // The list type is spelled out because the three pointers have different types and would not
    // deduce to a common one.
    for (IFormatShifter* converter : std::initializer_list<IFormatShifter*>{&plain, &toAc3, &toWave}) {
        EXPECT_EQ(converter->GetMediaKind(), 2);
        EXPECT_EQ(converter->GetExclusiveMask(), 3u);
    }
    for (int codec = -1; codec <= 14; ++codec) {
        SCOPED_TRACE(codec);
        const bool plainTarget = codec == 11 || codec == 12 || codec == 13;
        // The plain converter also accepts MP3 to codecs 11 and 12, the very pairs the two special
        // converters take below. CanConvert alone therefore does not settle who gets them; the
        // order of registration does, which the last test pins down.
        EXPECT_EQ(plain.CanConvert(Item(path, AudioSource(6)), AudioTarget(codec)), plainTarget);
        EXPECT_EQ(plain.CanConvert(Item(path, AudioSource(codec)), AudioTarget(12)), codec == 6 || codec == 12 || codec == 13);
        const bool movie = codec == 0 || codec == 1 || codec == 3 || codec == 5 || codec == 6;
        EXPECT_EQ(plain.CanConvert(Item(path, LVideoFormat(codec, 1)), AudioTarget(12)), movie);
        EXPECT_EQ(toAc3.CanConvert(Item(path, AudioSource(6)), AudioTarget(codec)), codec == 11);
        EXPECT_EQ(toAc3.CanConvert(Item(path, AudioSource(codec)), AudioTarget(11)), codec == 6);
        EXPECT_EQ(toWave.CanConvert(Item(path, AudioSource(6)), AudioTarget(codec)), codec == 12);
        EXPECT_EQ(toWave.CanConvert(Item(path, AudioSource(codec)), AudioTarget(12)), codec == 6);
    }
    // The number 6 is the MP3 codec in an audio format but also a valid movie codec. The converter
    // has to look at the kind of format as well as at the number.
    EXPECT_FALSE(toAc3.CanConvert(Item(path, LVideoFormat(6, 1)), AudioTarget(11)));
    EXPECT_FALSE(toWave.CanConvert(nullptr, AudioTarget(12)));
}

TEST_F(AudioConverterTest, ThePlainConverterRunsTheShifterAndPassesItsReportsOn) {
    struct Case {
        const char* fixture;
        int sourceCodec;
        int targetCodec;
        const char* extension;
        const char* format;
    };
    // A null format marks raw PCM, which has no header to probe; that row is judged by its file
    // size alone.
    const Case cases[] = {{"tone.mp3", 6, 12, ".wav", "wav"}, {"tone.wav", 12, 13, ".pcm", nullptr},
                          {"tone.wav", 12, 11, ".ac3", "ac3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" to ") + std::to_string(c.targetCodec));
        const auto item = Item(MediaFixtures::FixturePath16(c.fixture), AudioSource(c.sourceCodec));
        AudioConverter converter;
        ReportLog log;
        converter.addObserver(&log);
        converter.SetSource(item, AudioTarget(c.targetCodec, 192000));
        ASSERT_TRUE(converter.Prepare());
        // The name is fixed by Prepare, before anything is converted; further down the registered
        // result must have this same path.
        const std::filesystem::path file(Os::Utf16ToUtf8(converter.GetOutputFile().GetPathName().GetString()));
        // The lone backslash at the end of the first part joins the dot that begins the extension,
        // so the pattern reads \.wav and the dot is matched literally.
        EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex("AUD[0-9a-f]{6}\\" + std::string(c.extension))));
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        ASSERT_TRUE(converter.Execute(result)) << result.GetError();
        converter.Finish();
        // The log is declared after the converter and so is destroyed first; taking it off here
        // keeps the converter from holding a dead observer.
        converter.removeObserver(&log);
        const auto info = item->FindInfoByID(converter.GetResultInfoId());
        ASSERT_TRUE(info);
        EXPECT_EQ(Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString()), file.string());
        ASSERT_FALSE(log.Results().empty());
        EXPECT_EQ(log.Results().front().result, COMMAND_RESULT_STARTED);
        ASSERT_FALSE(log.ShifterCodes().empty());
        EXPECT_EQ(log.ShifterCodes().back(), LDvFormatShifterResult::NOTIFY_COMPLETED);
        if (!c.format) {
            // At 48 kHz with two 16-bit channels a second takes 192000 bytes. The expected 1.5 s
            // is the length of the file, not the item's span of 1.001 s, so this converter takes
            // the whole sound.
            EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(file)) / 192000.0, 1.5, 0.1);
            continue;
        }
        const auto probed = ProbeStream(file.string());
        EXPECT_EQ(probed.format, c.format);
        EXPECT_EQ(probed.sampleRate, 48000);
        EXPECT_EQ(probed.channels, 2);
        if (c.targetCodec == 12) { // RIFF WAVE, 16 bits
            EXPECT_EQ(probed.audioCodec, "pcm_s16le");
        }
        if (c.targetCodec == 11) {
            EXPECT_EQ(probed.bitRate, 192000);
        }
    }

    // A transport stream: accepted, but the shifter refuses its input code, so the run fails with 4.
    const auto ts = Item(MediaFixtures::FixturePath16("sd.ts"), LVideoFormat(6, 1));
    AudioConverter converter;
    // Acceptance goes by the formats and says nothing about whether the run will succeed; here
    // Prepare still passes and just Execute fails.
    ASSERT_TRUE(converter.CanConvert(ts, AudioTarget(12)));
    converter.SetSource(ts, AudioTarget(12));
    ASSERT_TRUE(converter.Prepare());
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_FALSE(converter.Execute(result));
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(result.GetError(), static_cast<ERROR_CODE>(4));
    // An id of 0 means that no result was registered with the item.
    EXPECT_EQ(converter.GetResultInfoId(), 0u);
}

TEST_F(AudioConverterTest, Mp3ToAc3GoesThroughA48kHzPcmFileThatIsDeleted) {
    const auto item = Item(MediaFixtures::FixturePath16("tone.mp3"), Mp3Source());
    // Declared outside the block because the path is needed after the converter is gone.
    std::string pcm;
    {
        Mp3ToAc3Converter converter;
        converter.SetSource(item, AudioTarget(11, 192000, 448000));
        // Prepare already decodes the MP3: the PCM file and its frame count are there to be
        // checked before Execute is called.
        ASSERT_TRUE(converter.Prepare());
        pcm = Os::Utf16ToUtf8(converter.GetPcmPath().GetString());
        EXPECT_TRUE(std::regex_match(std::filesystem::path(pcm).filename().string(), std::regex("AUD[0-9a-f]{6}\\.pcm")));
        // 1.5 s resampled to 48 kHz, stereo, 16 bits.
        EXPECT_EQ(converter.GetChannelCount(), 2u);
        // One frame is two 16-bit samples, 4 bytes, so the frame count is a quarter of the file
        // size.
        EXPECT_EQ(converter.GetPcmFrames(), static_cast<int64_t>(std::filesystem::file_size(pcm) / 4));
        // 1.5 s at 48000 Hz is 72000 frames; the tolerance of 2400 frames is 50 ms.
        EXPECT_NEAR(static_cast<double>(converter.GetPcmFrames()), 72000.0, 2400.0);
        // With exactly 72000 frames this would be 72000 * 1000 / 48000 = 1500 ms; other counts are
        // rounded down by the integer division.
        EXPECT_EQ(converter.GetDurationMs(), converter.GetPcmFrames() * 1000 / 48000);
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        ASSERT_TRUE(converter.Execute(result)) << result.GetError();
        const auto info = item->FindInfoByID(converter.GetResultInfoId());
        ASSERT_TRUE(info);
        const auto* format = info->GetFormat();
        ASSERT_NE(format, nullptr);
        // The expected length takes the same route through LVideoTime as a stored duration, so any
        // rounding of milliseconds in that class affects both sides alike.
        LVideoTime length;
        length.SetMilliSec(converter.GetDurationMs());
        EXPECT_EQ(format->duration.GetMilliSec(), length.GetMilliSec()) << "the PCM's length, not the span's";
        const std::string ac3 = Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString());
        EXPECT_EQ(std::filesystem::path(ac3).extension(), ".ac3");
        const auto probed = ProbeStream(ac3);
        EXPECT_EQ(probed.format, "ac3");
        EXPECT_EQ(probed.sampleRate, 48000);
        EXPECT_EQ(probed.channels, 2);
        EXPECT_EQ(probed.bitRate, 448000); // the larger of the two rates
        EXPECT_NEAR(static_cast<double>(probed.samples) / 48000.0, 1.5, 0.1);
        EXPECT_FALSE(probed.silent);
        converter.Finish();
        // Finish leaves the PCM file alone; it is the converter's destructor, at the end of this
        // block, that removes it.
        EXPECT_TRUE(std::filesystem::exists(pcm));
    }
    EXPECT_FALSE(std::filesystem::exists(pcm)) << "the PCM file goes with the converter";

    // A file that does not decode leaves nothing to read: Prepare fails and no PCM file stays.
    const std::string junk = TestSupport::MakeScratchFolder("junk") + "/junk.mp3";
    { std::ofstream(junk, std::ios::binary).write("not an mp3 file", 15); }
    // Unlike the MP3 to wave converter, which finds bad input only in Execute, this one fails in
    // Prepare, because that is where it decodes.
    Mp3ToAc3Converter broken;
    broken.SetSource(Item(Os::Utf8ToUtf16(junk), Mp3Source()), AudioTarget(11));
    EXPECT_FALSE(broken.Prepare());
    EXPECT_TRUE(broken.GetPcmPath().IsEmpty());
}

TEST_F(AudioConverterTest, ThePullSourceHandsOverBigEndianSamplesAndZerosPastTheEnd) {
    Mp3ToAc3Converter converter;
    converter.SetSource(Item(MediaFixtures::FixturePath16("tone.mp3"), Mp3Source()), AudioTarget(11));
    ASSERT_TRUE(converter.Prepare());
    std::vector<uint8_t> file(std::filesystem::file_size(Os::Utf16ToUtf8(converter.GetPcmPath().GetString())));
    std::ifstream(Os::Utf16ToUtf8(converter.GetPcmPath().GetString()), std::ios::binary)
        .read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));

    // Filled with a value other than zero, so bytes the call leaves untouched do not pass for
    // written ones.
    std::vector<uint8_t> buffer(4096, 0xAA);
    uint32_t length = 4096;
    // 1024 frames of 4 bytes fill the 4096 bytes exactly. The call also moves the read position
    // on, which the skip below takes into account.
    ASSERT_EQ(converter.FillBuffer(0, 0, 0, 1024, buffer.data(), &length), 0);
    // The samples in the PCM file are little-endian and the buffer wants them big-endian, so the
    // two bytes of each sample change places.
    for (size_t i = 0; i < 4096; i += 2) {
        ASSERT_EQ(buffer[i], file[i + 1]) << i;
        ASSERT_EQ(buffer[i + 1], file[i]) << i;
    }
    // Up to 100 frames before the end, then 1024 frames: 100 of sound, the rest zeros.
    const int64_t skip = converter.GetPcmFrames() - 1024 - 100;
    // With 72000 frames, for example, skip is 70876: 1024 already read plus 70876 make 71900 and
    // leave 100. The skipped sound has to be pulled like any other, as the source is read in
    // sequence.
    std::vector<uint8_t> skipped(static_cast<size_t>(skip) * 4);
    uint32_t skippedLength = static_cast<uint32_t>(skipped.size());
    ASSERT_EQ(converter.FillBuffer(0, 0, 0, static_cast<uint32_t>(skip), skipped.data(), &skippedLength), 0);
    ASSERT_EQ(converter.FillBuffer(0, 0, 0, 1024, buffer.data(), &length), 0);
    // The last 100 frames take 400 bytes, so the final call must return the file's tail first and
    // then 3696 zero bytes.
    const size_t tail = file.size() - 400;
    for (size_t i = 0; i < 400; i += 2) {
        ASSERT_EQ(buffer[i], file[tail + i + 1]) << i;
    }
    for (size_t i = 400; i < 4096; ++i) ASSERT_EQ(buffer[i], 0) << i;
    // A null buffer or a null length has to be answered with a code other than 0, the value that
    // stands for success above.
    EXPECT_NE(converter.FillBuffer(0, 0, 0, 1024, nullptr, &length), 0);
    EXPECT_NE(converter.FillBuffer(0, 0, 0, 1024, buffer.data(), nullptr), 0);
}

TEST_F(AudioConverterTest, Mp3ToWaveTakesTheTargetsFormatAndReportsProgress) {
    struct Case {
        uint32_t rate;
        uint32_t mask;
        uint32_t bits;
        int channels;
        const char* codec;
    };
    // The second row changes rate, channel count and sample size together, so a converter that
    // kept fixed 48 kHz, stereo or 16-bit output would fail on it.
    const Case cases[] = {{48000, 3, 16, 2, "pcm_s16le"}, {32000, 1, 24, 1, "pcm_s24le"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto item = Item(MediaFixtures::FixturePath16("tone.mp3"), Mp3Source());
        LAudioFormat target = AudioTarget(12);
        target.samplingRate = c.rate;
        target.selectedChannelMask = c.mask;
        target.bitsPerSample = c.bits;
        NlAudioConverter converter;
        ReportLog log;
        converter.addObserver(&log);
        converter.SetSource(item, target);
        ASSERT_TRUE(converter.Prepare());
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        ASSERT_TRUE(converter.Execute(result)) << result.GetError();
        converter.removeObserver(&log);
        const auto info = item->FindInfoByID(converter.GetResultInfoId());
        ASSERT_TRUE(info);
        const std::string wave = Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString());
        EXPECT_TRUE(std::regex_match(std::filesystem::path(wave).filename().string(), std::regex("AUD[0-9a-f]{6}\\.wav")));
        const auto probed = ProbeStream(wave);
        EXPECT_EQ(probed.format, "wav");
        EXPECT_EQ(probed.audioCodec, c.codec);
        EXPECT_EQ(probed.sampleRate, static_cast<int>(c.rate));
        EXPECT_EQ(probed.channels, c.channels);
        // Dividing by the row's own rate gives seconds, so both rows expect the same 1.5 s, the
        // length of the whole file and not of the item's span.
        EXPECT_NEAR(static_cast<double>(probed.samples) / c.rate, 1.5, 0.1);
        const auto reports = log.Results();
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front().result, COMMAND_RESULT_STARTED);
        // Apart from the first report only progress is allowed. The end of the run is therefore
        // not sent to observers as a result of another kind; the caller learns of it from Execute.
        for (size_t i = 1; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].result, COMMAND_RESULT_PROGRESS);
            EXPECT_LE(reports[i].progress, 100u);
        }
        converter.Finish();
    }

    // Pairs of done and total with the percentage expected. A negative amount counts as 0, and
    // anything done against a total of 0 as 100. 50 of 200 gives 25, and 300 of 200 is capped at
    // 100. The INT64_MAX row would overflow if the amount were simply multiplied by 100 first.
    const std::pair<std::pair<int64_t, int64_t>, uint32_t> progress[] = {
        {{-5, 10}, 0}, {{0, 0}, 0}, {{1, 0}, 100}, {{50, 200}, 25}, {{300, 200}, 100}, {{INT64_MAX, 3}, 100}};
    for (const auto& [values, expected] : progress) {
        EXPECT_EQ(NlAudioConverter::ProgressOf(values.first, values.second), expected) << values.first << "/" << values.second;
    }
}

TEST_F(AudioConverterTest, Mp3ToWaveFailuresAndAbort) {
    const std::string junk = TestSupport::MakeScratchFolder("junkwave") + "/junk.mp3";
    { std::ofstream(junk, std::ios::binary).write("not an mp3 file", 15); }
    NlAudioConverter broken;
    broken.SetSource(Item(Os::Utf8ToUtf16(junk), Mp3Source()), AudioTarget(12));
    // Prepare passes even on junk, because this converter does not decode until Execute.
    ASSERT_TRUE(broken.Prepare());
    LConvertCommandResult failed(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_FALSE(broken.Execute(failed));
    EXPECT_EQ(failed.GetResult(), COMMAND_RESULT_FAILED);
    EXPECT_EQ(failed.GetError(), static_cast<ERROR_CODE>(4));
    // A failed run must not leave a partial wave file behind.
    EXPECT_FALSE(LFileUtility::IsFileExist(broken.GetOutputPath()));

    NlAudioConverter converter;
    ReportLog log;
    converter.addObserver(&log);
    converter.SetSource(Item(MediaFixtures::FixturePath16("tone.mp3"), Mp3Source()), AudioTarget(12));
    ASSERT_TRUE(converter.Prepare());
    // A second Prepare is refused while the first conversion is still pending, and the pending one
    // stays usable.
    EXPECT_FALSE(converter.Prepare()) << "a conversion is held";
    // The abort comes before Execute and must be remembered: the run that follows ends as aborted,
    // not as failed, and leaves no file.
    converter.Abort();
    LConvertCommandResult aborted(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_FALSE(converter.Execute(aborted));
    converter.removeObserver(&log);
    EXPECT_EQ(aborted.GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_FALSE(LFileUtility::IsFileExist(converter.GetOutputPath()));
    // Exactly two reports are expected, the second being the abort, so no progress is sent in
    // between.
    ASSERT_EQ(log.Results().size(), 2u);
    EXPECT_EQ(log.Results().back().result, COMMAND_RESULT_ABORTED);
    EXPECT_EQ(converter.GetResultInfoId(), 0u);
}

TEST_F(AudioConverterTest, TheRegistryOrderGivesEachSoundPairItsConverter) {
    std::unique_ptr<ILFormatShifterManager, void (*)(ILFormatShifterManager*)> manager(
        CreateFormatShifterManager(), [](ILFormatShifterManager* m) { m->Release(); });
    ASSERT_TRUE(manager);
    const std::u16string mp3 = MediaFixtures::FixturePath16("tone.mp3");
    const std::u16string wav = MediaFixtures::FixturePath16("tone.wav");
    const std::u16string dv = MediaFixtures::FixturePath16("dv_ntsc.avi");
    // The returned unique_ptr is a temporary that lives to the end of the full expression, so the
    // raw pointer given to dynamic_cast below is valid while it is compared.
    auto made = [&](const std::u16string& path, const LMediaFormat& source, int target) {
        return std::unique_ptr<IFormatShifter>(manager->CreateShifter(Item(path, source), AudioTarget(target)));
    };
    // The plain converter accepts this pair too, so the result shows that the special converter is
    // asked first; the same goes for the wave target on the next line.
    EXPECT_NE(dynamic_cast<Mp3ToAc3Converter*>(made(mp3, Mp3Source(), 11).get()), nullptr);
    EXPECT_NE(dynamic_cast<NlAudioConverter*>(made(mp3, Mp3Source(), 12).get()), nullptr);
    // For raw PCM neither MP3 converter applies, and the engine converter does not take MP3
    // sources, which leaves the plain one.
    EXPECT_NE(dynamic_cast<AudioConverter*>(made(mp3, Mp3Source(), 13).get()), nullptr);
    EXPECT_NE(dynamic_cast<AudioConverter*>(made(wav, AudioSource(12), 12).get()), nullptr);
    // The plain converter can run wave to AC-3 as well, as its own test shows, yet the engine
    // converter must win this pair.
    EXPECT_NE(dynamic_cast<QivAudioConverter*>(made(wav, AudioSource(12), 11).get()), nullptr);
    // The engine converter takes DV movies but not target 12, so the wave file falls to the plain
    // converter.
    EXPECT_NE(dynamic_cast<AudioConverter*>(made(dv, LVideoFormat(1, 1), 12).get()), nullptr);
}

} // namespace
} // namespace Velmora
