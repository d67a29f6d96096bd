// The movie converter: the render request by target codec, the render notifier, the encoder
// preferences, and whole conversions of a DV fixture into every target codec.
#include "ModelDoubles/FakeAssetItem.h"
#include "MovieConverter.h"
#include "PictureConverter.h"
#include "MpegRegulator.h"
#include "MovieRenderRequest.h"
#include "QivMpegRenderNotify.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "FormatShifter/LExtractCommandResult.h"
#include "FormatShifter/LMpegTranscodeSetting.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaFixtures/FixturePath.h"
#include "QelThread/QelObserver.h"
#include "TestSupport/ScratchFolder.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TRect.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Velmora {
namespace {

using Testing::FakeAssetItem;

// The preferences test saves its values under this key, which must be the one
// LMpegTranscodeSetting reads, or the saved values would not reach it.
constexpr char16_t kGeneralKey[] = u"Kovo Corporation\\Reelcraft 2\\2.4\\General";

// Describes a 4:3 DV source with no file behind it, enough for the functions that build a render
// request from a description.
class FakeMedia final : public IQivMediaObject {
public:
    FakeMedia(bool audio, uint32_t channels) : m_hasAudio(audio) {
        // 30000/1001 is the NTSC rate of about 29.97 frames a second.
        m_video.rate = 30000;
        m_video.scale = 1001;
        m_video.aspectX = 4;
        m_video.aspectY = 3;
        m_audio.samplingRate = 44100;
        m_audio.channels = channels;
        // Differs from the 16 bits expected for a source without sound, so the sound test can tell
        // a value taken from the source from the fallback.
        m_audio.bitsPerSample = 24;
    }
    ~FakeMedia() override = default;
    // The tests create this object on the stack, so the reference count is a constant and Release
    // deletes nothing.
    long AddRef() override { return 1; }
    long Release() override { return 1; }
    int GetKind() const override { return QIV_MEDIA_DV_AVI; }
    int GetStreamCount() const override { return 2; }
    bool HasVideo() const override { return true; }
    const QivVideoInfo& GetVideoInfo() const override { return m_video; }
    bool HasAudio() const override { return m_hasAudio; }
    const QivAudioInfo& GetAudioInfo() const override { return m_audio; }
    bool GetRecordingTime(QivRecordingTime&) const override { return false; }

private:
    bool m_hasAudio;
    QivVideoInfo m_video;
    QivAudioInfo m_audio;
};

class MovieConverterTest : public ::testing::Test {
protected:
    // The video system is shared by the whole process. Setting it before each test keeps a test
    // that switched to PAL and stopped early from affecting the next one.
    void SetUp() override { LVideoTime::SetVideoSystem(VS_NTSC); }

    // The aspect is 16:9 where FakeMedia has 4:3, and the two bit rates differ, so a test can see
    // which side a value in the request came from.
    static LVideoFormat Target(int codec, uint32_t width, uint32_t height, int transportKind = 0) {
        LVideoFormat format(codec, 1);
        format.width = width;
        format.height = height;
        format.aspectX = 16;
        format.aspectY = 9;
        format.bitRate = 6000000;
        format.maxBitRate = 8000000;
        format.transportStreamKind = transportKind;
        return format;
    }
};

struct RequestCase {
    int codec;
    int transportKind;
    // Selects the encoder and also the settings block to check: request.external when true,
    // request.mpeg when false.
    bool outside;
    int mode;
    int streamType;
    const char16_t* extension;
    bool temporary;
    int mpegVersion; // 0: not an MPEG block
};

// For codec 6 the transport kind decides: 1 gives stream type 0 and "mmv", 4 gives stream type 6
// and "m2t". The bare video streams, codecs 4 and 7, are the ones that go to the temporary folder.
// For the codecs tried with both encoders, mode and stream type change with the encoder while
// extension and folder stay the same.
TEST_F(MovieConverterTest, EachTargetCodecHasItsModeStreamExtensionAndFolder) {
    const std::vector<RequestCase> cases = {
        {1, 0, false, QIV_RENDER_MODE_DV_AVI, 0, u"avi", false, 0},
        {3, 0, false, QIV_RENDER_MODE_MPEG, 5, u"mpg", false, 1},
        {3, 0, true, QIV_RENDER_MODE_MPEG_EXTERNAL, 0, u"mpg", false, 1},
        {4, 0, false, QIV_RENDER_MODE_MPEG, 3, u"m1v", true, 1},
        {4, 0, true, QIV_RENDER_MODE_MPEG_EXTERNAL, 7, u"m1v", true, 1},
        {5, 0, false, QIV_RENDER_MODE_MPEG, 1, u"mpg", false, 2},
        {5, 0, true, QIV_RENDER_MODE_MPEG_EXTERNAL, 4, u"mpg", false, 2},
        {6, 1, false, QIV_RENDER_MODE_MPEG, 0, u"mmv", false, 2},
        {6, 4, false, QIV_RENDER_MODE_MPEG, 6, u"m2t", false, 2},
        {7, 0, false, QIV_RENDER_MODE_MPEG, 3, u"m2v", true, 2},
        {7, 0, true, QIV_RENDER_MODE_MPEG_EXTERNAL, 7, u"m2v", true, 2},
    };
    const FakeMedia media(true, 2);
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " outside " << c.outside);
        // Built anew for each row, so no value of an earlier request can satisfy a later check.
        MovieRenderTarget target;
        ASSERT_TRUE(BuildMovieRenderRequest(Target(c.codec, 720, 480, c.transportKind), nullptr, media,
                                            c.outside, target));
        EXPECT_EQ(target.request.mode, c.mode);
        EXPECT_EQ(target.request.streamType, c.streamType);
        EXPECT_EQ(target.extension, c.extension);
        EXPECT_EQ(target.inTemporaryFolder, c.temporary);
        // The DV row has version 0 and skips these checks, because its request has no MPEG
        // settings to compare.
        if (c.mpegVersion) {
            const QivMpegRenderSettings& block = c.outside ? target.request.external : target.request.mpeg;
            EXPECT_EQ(block.mpegVideo.version, c.mpegVersion);
            EXPECT_EQ(block.mpegVideo.nonIntraMatrix, MovieNonIntraMatrix());
            EXPECT_EQ(block.mpegVideo.intraMatrix, QivDefaultIntraMatrix());
            // The engine's own encoder takes the target's aspect, the outside one the source's.
            EXPECT_EQ(block.video.aspectX, c.outside ? 4u : 16u);
            EXPECT_EQ(block.video.rateNumerator, 30000u);
            EXPECT_EQ(block.audio.mpeg.bitRate, 256000u);
        }
    }
    MovieRenderTarget target;
    // Codec 6 is refused here because of transport kind 2; with kinds 1 and 4 it was accepted
    // above. Codecs 0 and 2 are refused with a usable size and rate.
    for (const LVideoFormat& refused : {Target(0, 720, 480), Target(2, 720, 480), Target(6, 720, 480, 2)}) {
        EXPECT_FALSE(BuildMovieRenderRequest(refused, nullptr, media, false, target));
    }
}

TEST_F(MovieConverterTest, RatesOfAnMpeg2TargetDependOnTheEncoder) {
    const FakeMedia media(true, 2);
    LVideoFormat format = Target(5, 720, 480);
    // No average rate is given, only a maximum. The engine's own encoder then runs at a constant
    // 8,000,000, the maximum serving as the rate, while the outside encoder keeps the 0 and is
    // told to vary the rate.
    format.bitRate = 0;
    format.maxBitRate = 8000000;
    MovieRenderTarget own;
    ASSERT_TRUE(BuildMovieRenderRequest(format, nullptr, media, false, own));
    EXPECT_EQ(own.request.mpeg.mpegVideo.bitRate, 8000000u);
    EXPECT_EQ(own.request.mpeg.mpegVideo.maxBitRate, 8000000u);
    EXPECT_FALSE(own.request.mpeg.mpegVideo.variableBitRate);
    EXPECT_TRUE(own.request.mpeg.mpegVideo.topFieldFirst);
    MovieRenderTarget outside;
    ASSERT_TRUE(BuildMovieRenderRequest(format, nullptr, media, true, outside));
    EXPECT_EQ(outside.request.external.mpegVideo.bitRate, 0u);
    EXPECT_EQ(outside.request.external.mpegVideo.maxBitRate, 8000000u);
    EXPECT_TRUE(outside.request.external.mpegVideo.variableBitRate);

    // The change from 720 by 480 to 352 by 240 is what makes the same format progressive; nothing
    // else in it is touched.
    format.width = 352;
    format.height = 240;
    ASSERT_TRUE(BuildMovieRenderRequest(format, nullptr, media, false, own));
    EXPECT_TRUE(own.request.mpeg.mpegVideo.progressive);
    LVideoFormat mpeg1 = Target(3, 352, 240);
    // Mode 2 asks for a variable rate. The target carries 6,000,000 and 8,000,000, but the request
    // expected below holds neither, so for this codec the rates do not come from the target.
    mpeg1.bitRateMode = 2;
    ASSERT_TRUE(BuildMovieRenderRequest(mpeg1, nullptr, media, false, own));
    EXPECT_TRUE(own.request.mpeg.mpegVideo.variableBitRate);
    EXPECT_EQ(own.request.mpeg.mpegVideo.bitRate, 1151929u);
    EXPECT_EQ(own.request.mpeg.mpegVideo.maxBitRate, 9000000u);
}

TEST_F(MovieConverterTest, SoundSettingsFollowTheSourceAndTheTarget) {
    struct Case {
        bool audio;
        uint32_t channels;
        int codec;
        int transportKind;
        uint32_t rate;
        uint32_t expectedChannels;
        uint32_t mask;
    };
    // Without source sound the settings fall back to 48000 Hz and two channels. Otherwise the
    // source's 44100 Hz stays. Six channels are reduced to two, except for codec 6 with transport
    // kind 4, which keeps six with the mask still 3. Mono stays mono, with mask 1.
    const std::vector<Case> cases = {
        {false, 0, 5, 0, 48000, 2, 3}, {true, 6, 3, 0, 44100, 2, 3}, {true, 1, 4, 0, 44100, 1, 1},
        {true, 6, 5, 0, 44100, 2, 3},  {true, 6, 6, 4, 44100, 6, 3},
    };
    for (const Case& c : cases) {
        MovieRenderTarget target;
        // The media object is a temporary that is gone when this statement ends, so the request
        // may not refer to it afterwards.
        ASSERT_TRUE(BuildMovieRenderRequest(Target(c.codec, 720, 480, c.transportKind), nullptr,
                                            FakeMedia(c.audio, c.channels), false, target));
        const QivAudioSettings& audio = target.request.mpeg.audio;
        EXPECT_EQ(audio.samplingRate, c.rate);
        EXPECT_EQ(audio.channels, c.expectedChannels);
        EXPECT_EQ(audio.channelMask, c.mask);
        EXPECT_EQ(audio.bitsPerSample, c.audio ? 24u : 16u);
        EXPECT_EQ(audio.kind, QIV_RENDER_AUDIO_MPEG);
    }
}

// Keeps the reports an observable sends.
class RecordingObserver : public QelObserver {
public:
    // The record is borrowed for the length of the call, so its values are copied and the pointer
    // is not kept. The cast from void is right only if the sender passed an LCommandResult
    // pointer.
    void update(QelObservable&, void* record) override {
        auto* result = static_cast<LCommandResult*>(record);
        std::lock_guard lock(m_mutex);
        // Every report lands here, progress included, so the front and back of this list are the
        // first and the last report of a run.
        results.push_back(result->GetResult());
        if (result->GetResult() == COMMAND_RESULT_PROGRESS) {
            progress.push_back(result->GetProgress());
            // Abort is called with the lock held. It must not lead back into update on the same
            // thread, because a std::mutex cannot be locked twice by one thread.
            if (abortAtFirstProgress && shifter) {
                shifter->Abort();
            }
        }
    }
    std::vector<int> results;
    std::vector<uint32_t> progress;
    bool abortAtFirstProgress = false;
    // Not owned. While it is null, no abort is made even if abortAtFirstProgress is set.
    IFormatShifter* shifter = nullptr;

private:
    std::mutex m_mutex;
};

TEST_F(MovieConverterTest, TheNotifierReportsEachWholePercentOnceAndMapsEngineErrors) {
    MovieConverter owner;
    RecordingObserver observer;
    // The notifier sends its reports through its owner, so the observer is attached to the owner
    // and not to the notifier.
    owner.addObserver(&observer);
    QivMpegRenderNotify notify;
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    notify.SetOwner(&owner);
    notify.SetResult(&result);
    EXPECT_EQ(notify.Notify(QIV_NOTIFY_RENDER_STARTED, 0), 0);
    EXPECT_TRUE(notify.IsRendering());
    // Progress comes in hundredths of a percent: 4567 is reported as 45, 4599 is still 45 and is
    // dropped, and 4600 is reported as 46. The completed end adds the 100.
    notify.Notify(QIV_NOTIFY_RENDER_PROGRESS, 4567);
    notify.Notify(QIV_NOTIFY_RENDER_PROGRESS, 4599);
    notify.Notify(QIV_NOTIFY_RENDER_PROGRESS, 4600);
    EXPECT_NE(notify.Notify(9, 0), 0);
    notify.Notify(QIV_NOTIFY_RENDER_ENDED, QIV_RENDER_END_COMPLETED);
    // Has to follow the ended notification. The test runs on one thread, so nobody else could send
    // it while this call waits.
    notify.WaitForEnd();
    EXPECT_TRUE(notify.IsCompleted());
    EXPECT_FALSE(notify.IsRendering());
    EXPECT_EQ(observer.progress, (std::vector<uint32_t>{45, 46, 100}));
    // The observer is declared after the owner and so is destroyed first; it is detached while
    // both still exist.
    owner.removeObserver(&observer);

    QivRenderErrorInfo info;
    // An engine error of -1 is answered with 1 and leaves the stored code at 0, whereas 0x80000008
    // is answered with 0 and kept.
    EXPECT_EQ(notify.Error(-1, info), 1);
    EXPECT_EQ(notify.GetErrorCode(), 0);
    EXPECT_EQ(notify.Error(0x80000008, info), 0);
    EXPECT_EQ(notify.GetErrorCode(), 0x80000008);
    // The engine codes are held in 64 bits, because 0x80000007 and 0x80000008 do not fit a signed
    // 32-bit number as positive values.
    const std::vector<std::pair<int64_t, int>> mapping = {
        {2, 7}, {3, 4}, {4, 5}, {5, 6}, {9, 1}, {0x80000007, 10005}, {0x80000008, 10004}};
    for (const auto& [engine, error] : mapping) {
        EXPECT_EQ(QivMpegRenderNotify::MapError(engine), static_cast<ERROR_CODE>(error)) << engine;
    }
}

TEST_F(MovieConverterTest, PreferencesAreReadOnceAndTheTemporaryValueKeepsTheRegistryOut) {
    // The braces matter: with round brackets this line would declare a function and not an object.
    LRegistry registry{LString(kGeneralKey)};
    // A value other than 0 or 1, expected to count as true.
    registry.Save(LString(u"SetPriorityToUseVbrFromDvToMpeg"), 7ul);
    registry.Save(LString(u"SetPriorityToUseVbrFromMpegToMpeg"), 1ul);
    // Set before the first question about this preference, so the 1 just saved in the registry is
    // never used and the answer below is false.
    LMpegTranscodeSetting::SetTemporaryValueTpegEncIfPossibleFromMpegConversion(false);
    EXPECT_TRUE(LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromDvConversion());
    // The question above has already fixed the answer, so this later 0 goes unnoticed. For the
    // same reason the first values must be saved before anything asks.
    registry.Save(LString(u"SetPriorityToUseVbrFromDvToMpeg"), 0ul);
    EXPECT_TRUE(LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromDvConversion());
    EXPECT_FALSE(LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromMpegConversion());
    // The engine has no outside encoder, so nothing prefers it.
    EXPECT_FALSE(LMpegTranscodeSetting::CanUseTmpegEnc());
    EXPECT_FALSE(LMpegTranscodeSetting::ShouldUseTmpegEncFromDvConversion());

    // The plain setter takes the place of the temporary value, so the getter that gave false above
    // gives true at the end.
    LMpegTranscodeSetting::SetTmpegEncIfPossibleFromMpegConversion(true);
    unsigned long stored = 0;
    ASSERT_TRUE(registry.Load(LString(u"SetPriorityToUseVbrFromMpegToMpeg"), stored));
    EXPECT_EQ(stored, 1ul);
    EXPECT_TRUE(LMpegTranscodeSetting::IsSetTmpegEncIfPossibleFromMpegConversion());
}

// Whole conversions of the NTSC DV fixture (one second of it) through the media engine.
class MovieConversionTest : public MovieConverterTest {
protected:
    void SetUp() override {
        MovieConverterTest::SetUp();
        m_base = ::TestSupport::MakeScratchFolder("work");
        // Maps drive C to the scratch root for the test, so paths on that drive lead to files the
        // test may write.
        m_drives = {
            Os::DriveEntry{u'C', Os::Utf8ToUtf16(::TestSupport::ScratchRoot()), Os::DriveEntry::Kind::Fixed}};
        // The table is handed over by address and stays a member of the fixture, which is why
        // TearDown withdraws it before the member is destroyed.
        Os::SetTestDriveTable(&m_drives);
        // Saved before the first use of LUnique below, which takes its base folder from here when
        // this test is the first in the process to use it.
        LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
            .Save(LString(u"WorkAndCaptureFolder"), LString(Os::Utf8ToUtf16(m_base).c_str()));
        // The process's LUnique read its base once; a test that shares the process with earlier ones
        // moves it to its own, whose run and temporary folders it makes.
        LUnique::GetInstance()->SetWorkAndCaptureFolderBase(
            LFolder(LString(Os::Utf8ToUtf16(m_base).c_str())));
        m_source = MediaFixtures::FixturePath16("dv_ntsc.avi");
    }
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    // A new item for each call, so the records that one conversion registers do not show up in the
    // next. At 30000/1001 frames a second, 1001 ms are exactly 30 frames.
    std::shared_ptr<FakeAssetItem> Item() {
        auto item = std::make_shared<FakeAssetItem>(7, m_source.c_str(), LVideoFormat(1, 1));
        item->SetSpan(LVideoTimeSpan(0, 1001)); // frames 0 to 29
        return item;
    }

    // Runs `converter` on `item` for `target` to its end; the record it registered, or null.
    static std::shared_ptr<ILAssetItemInfo> ConvertWith(IFormatShifter& converter,
                                                        const std::shared_ptr<FakeAssetItem>& item,
                                                        const LMediaFormat& target) {
        // The order is fixed: source, then Prepare, then Execute. A failed Prepare skips Execute.
        // Finish is left to the caller, who calls it after looking at the output file.
        converter.SetSource(item, target);
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        if (!converter.Prepare() || !converter.Execute(result)) {
            return nullptr;
        }
        return item->FindInfoByID(converter.GetResultInfoId());
    }

    std::string m_base;
    std::vector<Os::DriveEntry> m_drives;
    std::u16string m_source;
};

struct ConversionCase {
    int codec;
    int transportKind;
    uint32_t width;
    uint32_t height;
    const char* extension;
    // Means the folder the file is written to, and has nothing to do with the record's
    // IsTemporary, which is expected to be true in every row.
    bool temporary;
};

TEST_F(MovieConversionTest, EachTargetCodecWritesAFileThatProbesAsTheTarget) {
    const std::vector<ConversionCase> cases = {
        {1, 0, 720, 480, ".avi", false}, {3, 0, 352, 240, ".mpg", false}, {4, 0, 352, 240, ".m1v", true},
        {5, 0, 352, 240, ".mpg", false}, {6, 1, 352, 240, ".mmv", false}, {6, 4, 352, 240, ".m2t", false},
        {7, 0, 352, 240, ".m2v", true},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " kind " << c.transportKind);
        LVideoFormat target = Target(c.codec, c.width, c.height, c.transportKind);
        // Target sets 16:9, but the DV fixture is 4:3. With 4:3 here as well, the probe below can
        // expect one aspect for both encoders' files, DV and MPEG.
        target.aspectX = 4;
        target.aspectY = 3;
        auto item = Item();
        MovieConverter prototype;
        ASSERT_TRUE(prototype.CanConvert(item, target));
        // The prototype answers whether the conversion is possible, and its clone does the work.
        // The clone receives its source after cloning, and the prototype is never given one.
        std::unique_ptr<IFormatShifter> converter(prototype.Clone());
        converter->SetSource(item, target);
        ASSERT_TRUE(converter->Prepare());
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        ASSERT_TRUE(converter->Execute(result));
        std::shared_ptr<ILAssetItemInfo> info = item->FindInfoByID(converter->GetResultInfoId());
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->IsTemporary());
        EXPECT_TRUE(info->IsConverted());
        // The command result and the converter must name the same record, since a caller may look
        // the new file up through either.
        EXPECT_EQ(result.GetAsestItemInfoID(), converter->GetResultInfoId());
        const std::string path = Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString());
        const std::filesystem::path file(path);
        EXPECT_EQ(file.extension().string(), c.extension);
        const LUnique& unique = *LUnique::GetInstance();
        const LString& folder =
            c.temporary ? unique.GetTempFolder().GetPath() : unique.GetWorkAndCaptureFolder().GetPath();
        EXPECT_EQ(file.parent_path().string(),
                  std::filesystem::path(Os::Utf16ToUtf8(folder.GetString())).string());

        // The file is opened again through the media engine, so size, aspect and rate are checked
        // on what was written and not on what was requested.
        IQivMediaObject* media =
            TSkeldaMediaObjectManager::Instance().CreateMediaObject(Os::Utf8ToUtf16(path).c_str(), nullptr);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->GetVideoInfo().width, c.width);
        EXPECT_EQ(media->GetVideoInfo().height, c.height);
        EXPECT_EQ(media->GetVideoInfo().aspectX, 4u);
        EXPECT_EQ(media->GetVideoInfo().aspectY, 3u);
        // NTSC: DV says so itself, MPEG by its frame rate.
        const QivVideoInfo& video = media->GetVideoInfo();
        EXPECT_TRUE(video.videoSystem == QIV_VIDEO_NTSC || video.videoSystem == QIV_VIDEO_BY_RATE);
        // Compares rate/scale with 30000/1001 by cross multiplication. This avoids rounding and
        // accepts the same rate in other terms: 60000/2002 gives 60,060,000 on both sides.
        EXPECT_EQ(video.rate * 1001, video.scale * 30000);
        media->Release();
        converter->Finish();
    }
}

TEST_F(MovieConversionTest, AMovieOfTheOtherSystemIsConvertedWholeAtTheTargetsRate) {
    // An NTSC movie (45 pictures, 1.5 s) in a PAL process: the item's span counts PAL frames, the
    // clip the movie's own; the PAL stream lasts as long as the movie.
    LVideoTime::SetVideoSystem(VS_PAL);
    auto item = Item();
    // 45 frames at 30000/1001 last 1501.5 ms, rounded up here so that the last picture is
    // included.
    item->SetSpan(LVideoTimeSpan(0, 1502));
    LVideoFormat target = Target(5, 720, 576);
    target.aspectX = 4;
    target.aspectY = 3;
    MovieConverter converter;
    std::shared_ptr<ILAssetItemInfo> info = ConvertWith(converter, item, target);
    ASSERT_NE(info, nullptr);
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(
        info->GetFile().GetPathName().GetString(), nullptr);
    ASSERT_NE(media, nullptr);
    const QivVideoInfo& video = media->GetVideoInfo();
    // 25000/1000 is 25 frames a second, the rate of the PAL target and not that of the source.
    EXPECT_EQ(video.rate, 25000u);
    EXPECT_EQ(video.scale, 1000u);
    EXPECT_EQ(video.height, 576u);
    // The movie lasts 45 * 1.001 / 30 = 1.5015 s, which at 25 frames a second is 37.54 frames. The
    // tolerance of 1.0 accepts 37 or 38.
    EXPECT_NEAR(static_cast<double>(video.frameCount), 45 * 25 * 1.001 / 30, 1.0);
    media->Release();
    converter.Finish();
    // The setting belongs to the process, so it is put back once the conversion is finished.
    LVideoTime::SetVideoSystem(VS_NTSC);
}

TEST_F(MovieConversionTest, ProgressRisesToAHundredOnceAndAnAbortLeavesNothing) {
    const LVideoFormat target = Target(7, 176, 120);
    // The same conversion runs twice, first to its end and then aborted from inside the observer
    // at the first progress report.
    for (const bool abort : {false, true}) {
        auto item = Item();
        MovieConverter converter;
        RecordingObserver observer;
        observer.abortAtFirstProgress = abort;
        observer.shifter = &converter;
        converter.addObserver(&observer);
        converter.SetSource(item, target);
        ASSERT_TRUE(converter.Prepare());
        // Read after Prepare, which fixes the path, and before Execute, so the aborted run can be
        // checked for a file left behind.
        const std::string output = Os::Utf16ToUtf8(converter.GetOutputPath().GetString());
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        EXPECT_EQ(converter.Execute(result), !abort);
        converter.removeObserver(&observer);
        // Holds for the aborted run too, because it is a progress report that triggers the abort.
        // The loop and the call to back() below need at least one entry.
        ASSERT_FALSE(observer.progress.empty());
        for (size_t i = 1; i < observer.progress.size(); ++i) {
            // Strictly greater, so a percentage that is sent twice fails as well as one that
            // falls.
            EXPECT_GT(observer.progress[i], observer.progress[i - 1]);
        }
        if (abort) {
            // An aborted run has to agree in four places: the result record, the last report, a
            // record id of 0 and no output file.
            EXPECT_EQ(result.GetResult(), COMMAND_RESULT_ABORTED);
            EXPECT_EQ(observer.results.back(), COMMAND_RESULT_ABORTED);
            EXPECT_EQ(converter.GetResultInfoId(), 0ul);
            EXPECT_FALSE(std::filesystem::exists(output));
        } else {
            EXPECT_EQ(observer.results.front(), COMMAND_RESULT_STARTED);
            EXPECT_EQ(observer.progress.back(), 100u);
            EXPECT_NE(converter.GetResultInfoId(), 0ul);
        }
    }
}

TEST_F(MovieConversionTest, CaptionsReachTheOutputOnlyWhenTheSourceFormatSaysSo) {
    const std::u16string dvd = MediaFixtures::FixturePath16("dvd.vob");
    struct Case {
        int codec;
        bool captions;
    };
    for (const Case c : {Case{5, true}, Case{5, false}, Case{7, true}}) {
        SCOPED_TRACE(testing::Message() << "codec " << c.codec << " captions " << c.captions);
        LVideoFormat own(LVideoFormat::VC_MPEG2_PS, 1);
        // The three rows use the same file, and this flag on the item's format is what varies. The
        // output is expected to follow the flag, so captions present in the file are not enough by
        // themselves.
        own.closedCaptions = c.captions;
        auto item = std::make_shared<FakeAssetItem>(9, dvd.c_str(), own);
        item->SetSpan(LVideoTimeSpan(0, 1001));
        LVideoFormat target = Target(c.codec, 352, 240);
        MovieConverter converter;
        converter.SetSource(item, target);
        ASSERT_TRUE(converter.Prepare());
        LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
        ASSERT_TRUE(converter.Execute(result));
        IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(
            converter.GetOutputPath().GetString(), nullptr);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->GetVideoInfo().closedCaptions, c.captions);
        media->Release();
        converter.Finish();
    }
}

TEST_F(MovieConversionTest, ASourceThatVanishedBeforeTheStartFailsWithTheMappedCode) {
    // The test deletes its source, so it works on a copy and leaves the shared fixture alone.
    const std::string copy = ::TestSupport::MakeScratchFolder("copy") + "/movie.avi";
    std::filesystem::copy_file(Os::Utf16ToUtf8(m_source), copy);
    auto item = std::make_shared<FakeAssetItem>(7, Os::Utf8ToUtf16(copy).c_str(), LVideoFormat(1, 1));
    item->SetSpan(LVideoTimeSpan(0, 1001));
    MovieConverter converter;
    converter.SetSource(item, Target(5, 352, 240));
    ASSERT_TRUE(converter.Prepare());
    // Removed between Prepare and Execute, so Prepare still succeeds and the failure has to be
    // noticed and reported by Execute.
    std::filesystem::remove(copy);
    LConvertCommandResult result(FORMAT_SHIFTER_COMMAND_ID);
    EXPECT_FALSE(converter.Execute(result));
    EXPECT_EQ(result.GetResult(), COMMAND_RESULT_FAILED);
    // 7 is the code that the notifier's mapping gives for engine error 2, as the mapping table in
    // the notifier test shows.
    EXPECT_EQ(result.GetError(), static_cast<ERROR_CODE>(7));
    EXPECT_FALSE(std::filesystem::exists(Os::Utf16ToUtf8(converter.GetOutputPath().GetString())));
}

// Keeps the extraction reports a converter sends.
class ExtractObserver : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        // A void pointer cannot be cast dynamically, so it is first turned back into the base type
        // and then checked for being an extraction record.
        auto* result = dynamic_cast<LExtractCommandResult*>(static_cast<LCommandResult*>(record));
        // On a null pointer the assertion leaves update here, before the lines below would use it.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetCommandId(), FORMAT_SHIFTER_COMMAND_ID);
        EXPECT_EQ(result->GetError(), ERROR_CODE{});
        failures += result->GetResult() == COMMAND_RESULT_FAILED ? 1 : 0;
    }
    int failures = 0;
};

// Sizes are compared before the bytes, so memcmp stays inside both buffers. The byte count also
// separates pictures of equal width and height that store their pixels differently.
bool SamePixels(const TImage& a, const TImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetBits(), b.GetBits(), a.GetSize()) == 0;
}

TEST_F(MovieConversionTest, ExtractingAFrameWithoutASourceOrFromAnUnreadableFileReportsAFailure) {
    // No SetSource at all, the first of three causes. The observer's count is never reset, so it
    // must go 1, 2, 3, one report for each failed call.
    MovieConverter unset;
    ExtractObserver observer;
    unset.addObserver(&observer);
    EXPECT_EQ(unset.ExtractFrame(LVideoTime(0)), nullptr);
    EXPECT_EQ(observer.failures, 1);
    unset.removeObserver(&observer);

    // A sound target is no picture target.
    MovieConverter audioTarget;
    audioTarget.addObserver(&observer);
    audioTarget.SetSource(Item(), LAudioFormat());
    EXPECT_EQ(audioTarget.ExtractFrame(LVideoTime(0)), nullptr);
    EXPECT_EQ(observer.failures, 2);
    audioTarget.removeObserver(&observer);

    MovieConverter missing;
    missing.addObserver(&observer);
    // SetSource takes a path that does not exist without a report; the failure comes when a frame
    // is asked for.
    missing.SetSource(std::make_shared<FakeAssetItem>(7, u"/no/such/movie.avi", LVideoFormat(1, 1)),
                      Target(5, 176, 120));
    EXPECT_EQ(missing.ExtractFrame(LVideoTime(0)), nullptr);
    EXPECT_EQ(observer.failures, 3);
    missing.removeObserver(&observer);
}

TEST_F(MovieConversionTest, ExtractedFramesFitTheTargetAndShowTheirPosition) {
    // The 4:3 DV frame is fitted as it shows, 640 by 480.
    int fitWidth = 0;
    int fitHeight = 0;
    // The height is the limit: 120/480 is 0.25 and 176/640 is 0.275, so the smaller scale applies
    // to both sides and the shape is kept.
    TRect::GetFitRect(640, 480, 176, 120, &fitWidth, &fitHeight);
    MovieConverter converter;
    ExtractObserver observer;
    converter.addObserver(&observer);
    converter.SetSource(Item(), Target(5, 176, 120));
    // 0 ms takes the reduced decode, 1000 ms a full decode and a resize; both give the fitted size.
    std::unique_ptr<TImage> first(converter.ExtractFrame(LVideoTime(0)));
    // Together with the next line this asks twice for one position. The two pictures must match
    // byte for byte, so an extraction may leave nothing behind that changes the next one.
    std::unique_ptr<TImage> later(converter.ExtractFrame(LVideoTime(1000)));
    std::unique_ptr<TImage> again(converter.ExtractFrame(LVideoTime(1000)));
    ASSERT_TRUE(first && later && again);
    for (const TImage* image : {first.get(), later.get()}) {
        EXPECT_TRUE(image->IsValid());
        EXPECT_EQ(image->GetWidth(), fitWidth);
        EXPECT_EQ(image->GetHeight(), fitHeight);
    }
    EXPECT_FALSE(SamePixels(*first, *later)) << "the test pattern moves between 0 and 1000 ms";
    EXPECT_TRUE(SamePixels(*later, *again));

    // A target more than half the source's size is decoded at the source's size and brought to its
    // display shape.
    converter.SetSource(Item(), Target(5, 720, 480));
    std::unique_ptr<TImage> full(converter.ExtractFrame(LVideoTime(0)));
    ASSERT_TRUE(full);
    // The stored frame is 720 pixels wide, but at 4:3 a height of 480 shows as 480 * 4 / 3 = 640.
    EXPECT_EQ(full->GetWidth(), 640);
    EXPECT_EQ(full->GetHeight(), 480);
    EXPECT_EQ(observer.failures, 0);
    converter.removeObserver(&observer);
}

TEST_F(MovieConversionTest, ThumbnailsShowThePictureAtItsDisplayAspect) {
    struct Case {
        const char* file;
        int width;
        int height;
    };
    // 4:3 DV fills the box; 16:9 DV, a 16:9 phone clip and 2.35:1 film are letterbox-shaped.
    const Case cases[] = {{"dv_ntsc.avi", 80, 60},
                          {"dv_pal_wide.avi", 80, 45},
                          {"phone_25.mp4", 80, 45},
                          {"film_23976.mkv", 80, 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The four items state the same format, so the differing heights can only come from the
        // files themselves.
        auto item = std::make_shared<FakeAssetItem>(7, MediaFixtures::FixturePath16(c.file).c_str(),
                                                    LVideoFormat(2, 1));
        LPictureFormat thumbnail;
        thumbnail.codec = LPictureFormat::PC_PNG;
        thumbnail.width = 80;
        thumbnail.height = 60;
        PictureConverter converter;
        converter.SetSource(item, thumbnail);
        std::unique_ptr<TImage> picture(converter.ExtractFrame(LVideoTime(1000)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->GetWidth(), c.width);
        EXPECT_EQ(picture->GetHeight(), c.height);
    }
}

TEST_F(MovieConversionTest, OnlySizedVideoTargetsOfOpenableFilesAreAccepted) {
    MovieConverter converter;
    EXPECT_TRUE(converter.CanConvert(Item(), Target(5, 720, 480)));
    // A size with one side of zero is refused although the codec and the source are the ones just
    // accepted.
    EXPECT_FALSE(converter.CanConvert(Item(), Target(5, 0, 480)));
    auto missing = std::make_shared<FakeAssetItem>(7, u"/no/such/movie.avi", LVideoFormat(1, 1));
    // The target is acceptable here, so the answer has to come from looking at the file and not
    // only at the formats.
    EXPECT_FALSE(converter.CanConvert(missing, Target(5, 720, 480)));
    // Both questions are put to a converter that was never given a source through SetSource.
    EXPECT_EQ(converter.GetMediaKind(), 0);
    EXPECT_EQ(converter.GetExclusiveMask(), 3u);
}

TEST_F(MovieConverterTest, TheRegulatorCopiesTheSourceUnlessTheQuickRegulationIsDone) {
    FakeMedia media(true, 2);
    LVideoFormat format = Target(5, 352, 240);
    // State 1 is the case where the source is copied; the second half of the test moves on to
    // state 2, where the target's settings count.
    format.conversionState = 1;
    MovieRenderTarget target;
    BuildRegulatorRenderRequest(format, media, false, target);
    EXPECT_EQ(target.request.mode, QIV_RENDER_MODE_MPEG);
    EXPECT_EQ(target.request.streamType, QIV_RENDER_STREAM_MPEG2_PROGRAM);
    EXPECT_EQ(target.extension, u"mpg");
    EXPECT_FALSE(target.inTemporaryFolder);
    EXPECT_FALSE(target.request.mpeg.mpegVideo.variableBitRate); // not an MPEG media object
    // Taken from the source, although the target asks for 6,000,000. A copy cannot change the rate
    // of its pictures.
    EXPECT_EQ(target.request.mpeg.mpegVideo.bitRate, media.GetVideoInfo().bitRate);
    EXPECT_TRUE(target.request.mpeg.mpegVideo.progressive); // the NTSC progressive SIF size
    EXPECT_EQ(target.request.mpeg.audio.samplingRate, 44100u);
    EXPECT_EQ(target.request.mpeg.audio.mpeg.layer, 0);
    EXPECT_TRUE(target.request.mpeg.remultiplex); // the source's own settings: its packets are copied

    format.conversionState = 2;
    format.bitRateMode = 2;
    // 720 by 240 is no longer the progressive size, so the flag that was true above must become
    // false.
    format.width = 720;
    // Writes into the same target again, so values from the first request, such as progressive and
    // remultiplex, must be overwritten and not merely left alone.
    BuildRegulatorRenderRequest(format, media, false, target);
    EXPECT_TRUE(target.request.mpeg.mpegVideo.variableBitRate);
    EXPECT_EQ(target.request.mpeg.mpegVideo.bitRate, 6000000u);
    EXPECT_EQ(target.request.mpeg.mpegVideo.maxBitRate, 8000000u);
    EXPECT_FALSE(target.request.mpeg.mpegVideo.progressive);
    EXPECT_FALSE(target.request.mpeg.remultiplex); // the target's rates need an encode
}

TEST_F(MovieConversionTest, TheRegulatorTakesProgramStreamsThatNeedTheQuickRegulation) {
    const std::u16string dvd = MediaFixtures::FixturePath16("dvd.vob");
    LVideoFormat programStream(LVideoFormat::VC_MPEG2_PS, 1);
    LVideoFormat target = Target(5, 720, 480);
    target.conversionState = 1;
    MpegRegulator regulator;
    auto item = std::make_shared<FakeAssetItem>(9, dvd.c_str(), programStream);
    item->SetSpan(LVideoTimeSpan(0, 1502)); // the fixture's 45 frames
    EXPECT_TRUE(regulator.CanConvert(item, target));
    // The same file with another format on the item is refused, so the decision depends on the
    // item's format and not just on the file's content.
    EXPECT_FALSE(
        regulator.CanConvert(std::make_shared<FakeAssetItem>(9, dvd.c_str(), LVideoFormat(1, 1)), target));
    LVideoFormat noState = target;
    // The target is otherwise unchanged, so state 0 alone is the reason for the refusal.
    noState.conversionState = 0;
    EXPECT_FALSE(regulator.CanConvert(item, noState));

    std::shared_ptr<ILAssetItemInfo> info = ConvertWith(regulator, item, target);
    ASSERT_NE(info, nullptr);
    const std::string path = Os::Utf16ToUtf8(info->GetFile().GetPathName().GetString());
    EXPECT_EQ(std::filesystem::path(path).extension().string(), ".mpg");
    EXPECT_EQ(std::filesystem::file_size(path) % 2048, 0u); // DVD packs

    // The new program stream holds the source's pictures, AC-3 sound and captions unchanged.
    auto* original = dynamic_cast<IQivMpegObject*>(
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(dvd.c_str(), nullptr));
    auto* copy = dynamic_cast<IQivMpegObject*>(
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(Os::Utf8ToUtf16(path).c_str(), nullptr));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMpegInfo().streamType, QIV_MPEG2_PROGRAM);
    EXPECT_EQ(copy->GetVideoInfo().width, 720u);
    EXPECT_EQ(copy->GetVideoInfo().aspectX, 16u);
    EXPECT_EQ(copy->GetVideoInfo().aspectY, 9u);
    // Confirms the source's length first, so the comparison on the next line cannot pass with two
    // equally wrong counts.
    EXPECT_EQ(original->GetVideoInfo().frameCount, 45);
    EXPECT_EQ(copy->GetVideoInfo().frameCount, original->GetVideoInfo().frameCount);
    EXPECT_TRUE(copy->GetVideoInfo().closedCaptions);
    QivMpegAudioStream sound;
    ASSERT_TRUE(copy->GetAudioStream(0, sound));
    EXPECT_EQ(sound.streamType, QIV_MPEG_AUDIO_AC3);
    // Compared with the source's own values and not with fixed numbers, because the sound is to
    // arrive unchanged.
    EXPECT_EQ(copy->GetAudioInfo().channels, original->GetAudioInfo().channels);
    EXPECT_EQ(copy->GetAudioInfo().bitRate, original->GetAudioInfo().bitRate);
    // Both objects opened above are released before Finish ends the conversion.
    original->Release();
    copy->Release();
    regulator.Finish();
}

} // namespace
} // namespace Velmora
