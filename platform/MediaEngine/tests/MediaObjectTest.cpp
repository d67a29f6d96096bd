// Media objects over the generated fixtures: kinds, fields, DV recording times, failures.
#include "MediaEngine/IQivMpegObject.h"
#include "MediaEngine/MediaEngineLog.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>
#include <ostream>
#include <string>

namespace Velmora {
namespace {

// Lets unique_ptr drop a reference instead of calling delete on a counted object. unique_ptr skips
// the deleter for null, so a refused open needs no special handling.
struct Release {
    void operator()(IQivMediaObject* object) const { object->Release(); }
};
using MediaObject = std::unique_ptr<IQivMediaObject, Release>;

// The returned pointer owns the one reference the manager hands out. A refusal gives an empty
// pointer, with the reason in result when the caller passed one.
MediaObject Open(const std::u16string& path, int32_t* result = nullptr) {
    return MediaObject(TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), result));
}

MediaObject OpenFixture(const char* file, int32_t* result = nullptr) {
    return Open(MediaFixtures::FixturePath16(file), result);
}

// Rows fill this by position, so a new member belongs at the end with a default, or every row
// shifts. The last two defaults describe stereo, front left and right, and only the 5.1 rows
// override them.
struct MovieCase {
    const char* file;
    int kind;
    int streams;
    int videoSystem;
    // Pictures per second as a fraction: 30000 over 1001 is 29.97.
    uint32_t rate, scale;
    int64_t frames;
    uint32_t width, height, aspectX, aspectY;
    uint32_t bitRate; // 0: not checked (an average that depends on the muxer)
    bool captions;
    uint32_t samplingRate; // 0: no audio
    // Not compared when samplingRate is 0, so the silent rows just put 0 here.
    int sampleFormat;
    uint32_t channels = 2;
    uint32_t channelMask = 3;
    friend void PrintTo(const MovieCase& c, std::ostream* out) {
        *out << c.file;
    } // test output names the file
};

class MovieObjects : public testing::TestWithParam<MovieCase> {};

TEST_P(MovieObjects, ReportTheFixturesRecipe) {
    const MovieCase& c = GetParam();
    int32_t result = -1;
    MediaObject object = OpenFixture(c.file, &result);
    // Stops the test on an empty pointer, since everything below goes through object.
    ASSERT_TRUE(object);
    EXPECT_EQ(result, QIV_S_OK);
    EXPECT_EQ(object->GetKind(), c.kind);
    EXPECT_EQ(object->GetStreamCount(), c.streams);
    ASSERT_TRUE(object->HasVideo());
    const QivVideoInfo& v = object->GetVideoInfo();
    EXPECT_EQ(v.videoSystem, c.videoSystem);
    EXPECT_EQ(v.rate, c.rate);
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_EQ(v.frameCount, c.frames);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    // The display aspect is checked apart from the size because one does not follow from the
    // other: hdv.m2t is 1440 by 1080, which is 4:3 in pixels, but is shown as 16:9.
    EXPECT_EQ(v.aspectX, c.aspectX);
    EXPECT_EQ(v.aspectY, c.aspectY);
    if (c.bitRate) {
        EXPECT_EQ(v.bitRate, c.bitRate);
    }
    EXPECT_EQ(v.closedCaptions, c.captions);
    // A row with samplingRate 0 thus asserts that there is no audio, rather than merely skipping
    // the audio checks.
    EXPECT_EQ(object->HasAudio(), c.samplingRate != 0);
    if (c.samplingRate) {
        const QivAudioInfo& a = object->GetAudioInfo();
        EXPECT_EQ(a.samplingRate, c.samplingRate);
        EXPECT_EQ(a.channels, c.channels);
        EXPECT_EQ(a.channelMask, c.channelMask);
        EXPECT_EQ(a.bitsPerSample, 16u);
        EXPECT_EQ(a.sampleFormat, c.sampleFormat);
        // About as long as the pictures (the encoders pad their last frame).
        EXPECT_NEAR(static_cast<double>(a.sampleCount) / a.samplingRate,
                    static_cast<double>(v.frameCount) * v.scale / v.rate, 0.06);
    }
}

// Rate and scale are compared one by one, not as a quotient, so PAL has to be reported as
// 25000/1000; an equal 25/1 would fail.
constexpr uint32_t kNtsc = 30000, kNtscScale = 1001, kPal = 25000, kPalScale = 1000;
// 0x00F holds front left, front right, centre and low frequencies; 0x200 and 0x400 are the side
// pair. That makes six bits for six channels. A layout with back speakers would use 0x30 instead
// and give 0x3F.
constexpr uint32_t k51Side = 0x60F; // front left, right and centre, low frequencies, side left and right

// The frame counts follow from the fixtures' lengths: 45 pictures at 29.97 and 38 at 25 are both
// about a second and a half. Aspects are in lowest terms, so the film's 640 by 272, divided by 16,
// is written 40, 17.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MovieObjects,
    testing::Values(MovieCase{"dv_ntsc.dv", QIV_MEDIA_DV, 2, QIV_VIDEO_NTSC, kNtsc, kNtscScale, 45, 720, 480,
                              4, 3, 25000000, false, 48000, QIV_SAMPLE_PCM},
                    MovieCase{"dv_pal.dv", QIV_MEDIA_DV, 1, QIV_VIDEO_PAL, kPal, kPalScale, 38, 720, 576, 4,
                              3, 25000000, false, 0, 0},
                    MovieCase{"dv_ntsc.avi", QIV_MEDIA_DV_AVI, 2, QIV_VIDEO_NTSC, kNtsc, kNtscScale, 45, 720,
                              480, 4, 3, 25000000, false, 48000, QIV_SAMPLE_PCM},
                    MovieCase{"dv_pal_wide.avi", QIV_MEDIA_DV_AVI, 1, QIV_VIDEO_PAL, kPal, kPalScale, 38, 720,
                              576, 16, 9, 25000000, false, 0, 0},
                    MovieCase{"dvd.vob", QIV_MEDIA_MPEG, 2, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale, 45, 720,
                              480, 16, 9, 9800000, true, 48000, QIV_SAMPLE_AC3},
                    MovieCase{"mpeg1.mpg", QIV_MEDIA_MPEG, 2, QIV_VIDEO_BY_RATE, kPal, kPalScale, 38, 352,
                              288, 4, 3, 1150000, false, 44100, QIV_SAMPLE_OTHER},
                    MovieCase{"hdv.m2t", QIV_MEDIA_MPEG, 2, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale, 30, 1440,
                              1080, 16, 9, 25000000, false, 48000, QIV_SAMPLE_OTHER},
                    MovieCase{"sd.ts", QIV_MEDIA_MPEG, 2, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale, 45, 720, 480,
                              4, 3, 8000000, false, 48000, QIV_SAMPLE_AC3},
                    MovieCase{"video.m2v", QIV_MEDIA_MPEG, 1, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale, 45, 720,
                              480, 4, 3, 0, false, 0, 0},
                    MovieCase{"video.m1v", QIV_MEDIA_MPEG, 1, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale, 45, 352,
                              240, 4, 3, 0, false, 0, 0},
                    MovieCase{"title.wmv", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, kPal, kPalScale, 38, 320,
                              240, 4, 3, 0, false, 44100, QIV_SAMPLE_OTHER},
                    // Foreign movie containers of a desktop, and rates of their own.
                    MovieCase{"phone_25.mp4", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, kPal, kPalScale, 30,
                              640, 360, 16, 9, 0, false, 44100, QIV_SAMPLE_OTHER},
                    MovieCase{"phone_30.mp4", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, 30000, 1000, 36, 640,
                              360, 16, 9, 0, false, 44100, QIV_SAMPLE_OTHER},
                    MovieCase{"camera_60.avi", QIV_MEDIA_AVI, 2, QIV_VIDEO_BY_RATE, 60000, 1000, 72, 640, 480,
                              4, 3, 0, false, 44100, QIV_SAMPLE_PCM},
                    MovieCase{"film_23976.mkv", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, 24000, 1001, 29, 640,
                              272, 40, 17, 0, false, 48000, QIV_SAMPLE_AC3},
                    // What phones and cameras give today: the portrait one as it is shown, upright.
                    MovieCase{"surround_51.mkv", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, 30000, 1000, 45,
                              640, 360, 16, 9, 0, false, 48000, QIV_SAMPLE_AC3, 6, k51Side},
                    MovieCase{"phone_hevc.mp4", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, 30000, 1000, 45, 640,
                              360, 16, 9, 0, false, 48000, QIV_SAMPLE_OTHER},
                    MovieCase{"portrait.mp4", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, 30000, 1000, 45, 360,
                              640, 9, 16, 0, false, 48000, QIV_SAMPLE_OTHER},
                    MovieCase{"no_sound.mp4", QIV_MEDIA_FOREIGN, 1, QIV_VIDEO_BY_RATE, 30000, 1000, 45, 640,
                              360, 16, 9, 0, false, 0, 0},
                    MovieCase{"camcorder_1080i.m2ts", QIV_MEDIA_MPEG, 2, QIV_VIDEO_BY_RATE, kNtsc, kNtscScale,
                              30, 1920, 1080, 16, 9, 0, false, 48000, QIV_SAMPLE_AC3},
                    MovieCase{"dts_51.mkv", QIV_MEDIA_FOREIGN, 2, QIV_VIDEO_BY_RATE, kPal, kPalScale, 38, 640,
                              360, 16, 9, 0, false, 48000, QIV_SAMPLE_OTHER, 6, k51Side},
                    // Cut to half its bytes: the pictures it holds, not the two seconds its header names.
                    MovieCase{"dv_ntsc_cut.avi", QIV_MEDIA_DV_AVI, 2, QIV_VIDEO_NTSC, kNtsc, kNtscScale, 29,
                              720, 480, 4, 3, 25000000, false, 48000, QIV_SAMPLE_PCM}),
    MediaFixtures::FixtureCaseName());

// What only MPEG objects report, beyond the fields MovieCase covers. Rows without audio put -1 in
// audioType, and their channelMode is then not compared.
struct MpegCase {
    const char* file;
    int streamType;
    int variant;
    int bitRateMode;
    int audioType; // of the first audio stream; -1 none
    int channelMode;
    friend void PrintTo(const MpegCase& c, std::ostream* out) {
        *out << c.file;
    } // test output names the file
};

class MpegObjects : public testing::TestWithParam<MpegCase> {};

TEST_P(MpegObjects, ReportStreamTypeVariantRateModeAndAudio) {
    const MpegCase& c = GetParam();
    MediaObject object = OpenFixture(c.file);
    ASSERT_TRUE(object);
    ASSERT_EQ(object->GetKind(), QIV_MEDIA_MPEG);
    // A cast to a reference throws std::bad_cast when the object lacks the interface, so an object
    // that claims the MPEG kind without implementing it fails the test here.
    const auto& mpeg = dynamic_cast<const IQivMpegObject&>(*object);
    EXPECT_EQ(mpeg.GetMpegInfo().streamType, c.streamType);
    EXPECT_EQ(mpeg.GetMpegInfo().transportVariant, c.variant);
    EXPECT_EQ(mpeg.GetMpegInfo().bitRateMode, c.bitRateMode);
    QivMpegAudioStream audio;
    // The result has to be false for the bare video streams, whose audioType is -1, and true for
    // the rest.
    EXPECT_EQ(mpeg.GetAudioStream(0, audio), c.audioType >= 0);
    // The fixtures hold at most one audio stream, so index 1 is already past the end; it and a
    // negative index have to be refused.
    EXPECT_FALSE(mpeg.GetAudioStream(1, audio));
    EXPECT_FALSE(mpeg.GetAudioStream(-1, audio));
    // Stream 0 is asked for again because the two refused calls above were given the same audio
    // variable; the comparisons should not depend on what those left in it.
    if (c.audioType >= 0 && mpeg.GetAudioStream(0, audio)) {
        EXPECT_EQ(audio.streamType, c.audioType);
        EXPECT_EQ(audio.channelMode, c.channelMode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MpegObjects,
    testing::Values(MpegCase{"dvd.vob", QIV_MPEG2_PROGRAM, QIV_TS_OTHER, 1, QIV_MPEG_AUDIO_AC3, 0},
                    MpegCase{"mpeg1.mpg", QIV_MPEG1_PROGRAM, QIV_TS_OTHER, 0, QIV_MPEG_AUDIO_LAYER12, 0},
                    MpegCase{"hdv.m2t", QIV_MPEG2_TRANSPORT, QIV_TS_HDV_1080, 0, QIV_MPEG_AUDIO_LAYER12, 0},
                    MpegCase{"sd.ts", QIV_MPEG2_TRANSPORT, QIV_TS_SD, 1, QIV_MPEG_AUDIO_AC3, 0},
                    MpegCase{"video.m2v", QIV_MPEG2_VIDEO_ES, QIV_TS_OTHER, 1, -1, 0},
                    MpegCase{"video.m1v", QIV_MPEG1_VIDEO_ES, QIV_TS_OTHER, 1, -1, 0},
                    MpegCase{"audio.mp2", QIV_MPEG_AUDIO_ES, QIV_TS_OTHER, 0, QIV_MPEG_AUDIO_LAYER12, 0},
                    // LAME writes joint stereo.
                    MpegCase{"tone.mp3", QIV_MPEG_AUDIO_ES, QIV_TS_OTHER, 0, QIV_MPEG_AUDIO_LAYER3, 1}),
    MediaFixtures::FixtureCaseName());

// For PCM the bit rate follows from the format: 48000 samples times 2 channels times 16 bits is
// 1536000. For AC-3 it is the encoder's setting.
struct SoundCase {
    const char* file;
    int sampleFormat;
    uint32_t samplingRate;
    uint32_t bitRate;
    friend void PrintTo(const SoundCase& c, std::ostream* out) {
        *out << c.file;
    } // test output names the file
};

class SoundObjects : public testing::TestWithParam<SoundCase> {};

TEST_P(SoundObjects, ReportTheirFirstAudioStream) {
    const SoundCase& c = GetParam();
    MediaObject object = OpenFixture(c.file);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetKind(), QIV_MEDIA_SOUND);
    EXPECT_FALSE(object->HasVideo());
    // GetVideoInfo may be called on an object without video; the system then reads QIV_VIDEO_NONE.
    EXPECT_EQ(object->GetVideoInfo().videoSystem, QIV_VIDEO_NONE);
    const QivAudioInfo& a = object->GetAudioInfo();
    EXPECT_EQ(a.sampleFormat, c.sampleFormat);
    EXPECT_EQ(a.samplingRate, c.samplingRate);
    EXPECT_EQ(a.channels, 2u);
    EXPECT_EQ(a.bitRate, c.bitRate);
    // The tones last a second and a half. The 0.02 s leaves room for a compressed file that ends
    // on a whole audio frame.
    EXPECT_NEAR(static_cast<double>(a.sampleCount) / a.samplingRate, 1.5, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundObjects,
                         testing::Values(SoundCase{"tone.wav", QIV_SAMPLE_PCM, 48000, 1536000},
                                         SoundCase{"tone.pcm", QIV_SAMPLE_PCM, 48000, 1536000},
                                         SoundCase{"tone.ac3", QIV_SAMPLE_AC3, 48000, 192000}),
                         MediaFixtures::FixtureCaseName());

TEST(DvRecordingTime, ComesFromThePacksOfRawAndAviDv) {
    // The same recording as a bare stream and inside AVI, which have to give the same time.
    for (const char* file : {"dv_ntsc.dv", "dv_ntsc.avi"}) {
        SCOPED_TRACE(file);
        MediaObject object = OpenFixture(file);
        ASSERT_TRUE(object);
        QivRecordingTime t;
        ASSERT_TRUE(object->GetRecordingTime(t));
        EXPECT_EQ(t.year, 109);
        // Months count from 0, so 6 is July, while days count from 1.
        EXPECT_EQ(t.month, 6);
        EXPECT_EQ(t.day, 14);
        EXPECT_EQ(t.hour, 10);
        EXPECT_EQ(t.minute, 20);
        EXPECT_EQ(t.second, 30);
    }
}

TEST(DvRecordingTime, AbsentWithoutPacksOrForOtherKinds) {
    for (const char* file : {"dv_pal.dv", "dv_pal_wide.avi", "dvd.vob"}) {
        SCOPED_TRACE(file);
        MediaObject object = OpenFixture(file);
        ASSERT_TRUE(object);
        QivRecordingTime t;
        // A marker value: after the refused call it has to be intact, which shows that a failure
        // leaves the caller's structure alone.
        t.year = 7;
        EXPECT_FALSE(object->GetRecordingTime(t));
        EXPECT_EQ(t.year, 7);
    }
}

// The two places in a DV frame that can carry a recording date. Patching them separately shows
// which one the reader prefers.
enum class PackArea { Vaux, Subcode, Both };

// Rewrites the month of every recording-date pack of a raw NTSC DV file in the chosen area.
std::string WithDateMonth(std::string bytes, uint8_t monthByte, PackArea area) {
    // A DV pack is five bytes, an identifier followed by four data bytes. 0x62 marks the recording
    // date, whose month is the byte at offset 3; packs of other kinds stay as they are.
    auto patch = [&](size_t pack) {
        if (static_cast<uint8_t>(bytes[pack]) == 0x62) {
            bytes[pack + 3] = static_cast<char>(monthByte);
        }
    };
    // A DIF sequence is 150 blocks of 80 bytes, 12000 in all, and an NTSC frame holds ten of them.
    // The condition skips an incomplete sequence at the end, so the offsets below stay inside the
    // data.
    for (size_t sequence = 0; sequence + 12000 <= bytes.size(); sequence += 12000) {
        // Block 0 is the sequence's header, and blocks 1 and 2 hold the subcode. For
        // PackArea::Both neither this condition nor the one on the VAUX loop stops, so both areas
        // are patched.
        for (size_t block = 1; block < 3 && area != PackArea::Vaux; ++block) {
            for (size_t sync = 0; sync < 6; ++sync) {
                // Past the block's 3-byte identifier come six sync blocks of 8 bytes, a 3-byte
                // identifier and a 5-byte pack in each. The first pack of block 1 is thus at 80 +
                // 3 + 0 + 3 = 86, the last of block 2 at 160 + 3 + 40 + 3 = 206.
                patch(sequence + block * 80 + 3 + sync * 8 + 3);
            }
        }
        // Blocks 3 to 5 are the VAUX blocks. Their packs follow one another directly after the
        // 3-byte identifier: fifteen of 5 bytes take 75, which leaves 2 of the 80 bytes unused.
        for (size_t block = 3; block < 6 && area != PackArea::Subcode; ++block) {
            for (size_t pack = 0; pack < 15; ++pack) {
                patch(sequence + block * 80 + 3 + pack * 5);
            }
        }
    }
    return bytes;
}

TEST(DvRecordingTime, VauxPacksFirstThenSubcodeAndImpossibleDatesAreNone) {
    const std::string dv = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.dv"));
    const std::string folder = TestSupport::MakeScratchFolder("dvpacks");
    struct Case {
        // The raw pack byte. The month is BCD in the low five bits, one bit for the tens and four
        // for the units: 0xE8 gives 8, 0xF3 gives 13, and 0xFA has a units digit of 10. The upper
        // three bits stay set in each row.
        uint8_t month;
        PackArea area;
        bool valid;
        // Counts from 0, unlike the byte in the pack; not compared when the date is invalid.
        int monthIndex;
    };
    const Case cases[] = {
        {0xE8, PackArea::Vaux, true, 7},    // VAUX says August: VAUX wins
        {0xF3, PackArea::Vaux, true, 6},    // VAUX month 13: the subcode's July
        {0xF3, PackArea::Both, false, 0},   // month 13 everywhere
        {0xE0, PackArea::Both, false, 0},   // month 0
        {0xFA, PackArea::Both, false, 0},   // not BCD
        {0xE9, PackArea::Subcode, true, 6}, // only the subcode changed: VAUX's July
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "month byte " << int{c.month} << " area " << static_cast<int>(c.area));
        // Each case overwrites this one path with data of the same length, so findings kept from
        // the previous case must not be served again merely because the path and size match.
        const std::string path = folder + "/patched.dv";
        TestSupport::WriteFileBytes(path, WithDateMonth(dv, c.month, c.area));
        MediaObject object = Open(std::u16string(path.begin(), path.end()));
        ASSERT_TRUE(object);
        QivRecordingTime t;
        ASSERT_EQ(object->GetRecordingTime(t), c.valid);
        if (c.valid) {
            EXPECT_EQ(t.month, c.monthIndex);
            // Only the month was patched, so the day still has to be the fixture's, whichever area
            // the date came from.
            EXPECT_EQ(t.day, 14);
        }
    }
}

TEST(MediaObjectManager, RefusesWhatIsNoMovieOrSound) {
    int32_t result = 0;
    // A null path is a caller's error and has a result of its own, apart from QIV_E_UNSUPPORTED
    // for the paths below.
    EXPECT_EQ(TSkeldaMediaObjectManager::Instance().CreateMediaObject(nullptr, &result), nullptr);
    EXPECT_EQ(result, QIV_E_INVALIDARG);

    const std::string folder = TestSupport::MakeScratchFolder("refused");
    TestSupport::WriteFileBytes(folder + "/notes.txt",
                                "Shopping list: bread, milk, eggs.\nCall the garage.\n");
    // Zero bytes under a movie's extension: the name alone must not be enough.
    TestSupport::WriteFileBytes(folder + "/empty.mpg", "");
    // Lists that would make FFmpeg open other files or the network are not movies.
    TestSupport::WriteFileBytes(folder + "/list.dv", "ffconcat version 1.0\nfile '" +
                                                         MediaFixtures::FixturePath("dv_pal.dv") + "'\n");
    // The playlist names a fixture that opens by itself, so a reader that followed the list would
    // succeed. Only a refusal shows that it was not followed.
    TestSupport::WriteFileBytes(folder + "/playlist.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" +
                                                              MediaFixtures::FixturePath("sd.ts") +
                                                              "\n#EXT-X-ENDLIST\n");
    // Cut off: DV before its first whole frame, an MP4 before its index (written at the end).
    const std::string dv = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.dv"));
    // An NTSC DV frame takes 120000 bytes, so 50000 is less than half of the first one.
    TestSupport::WriteFileBytes(folder + "/cut.dv", dv.substr(0, 50000));
    const std::string mp4 = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("phone_25.mp4"));
    TestSupport::WriteFileBytes(folder + "/cut.mp4", mp4.substr(0, mp4.size() / 2));
    std::string noise(65536, '\0');
    // A fixed seed makes the noise the same in every run, so a failure can be repeated. The
    // unsigned arithmetic wraps by definition.
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 214013u + 2531011u;
        // Takes bits 16 to 23, because the low bits of a generator like this repeat after short
        // periods.
        c = static_cast<char>(state >> 16);
    }
    TestSupport::WriteFileBytes(folder + "/noise.mpg", noise);
    // The list also holds a file that was not written, the folder itself and two stills. The
    // stills pass the known-data gate, but the manager is for movies and sound and has to refuse
    // them.
    for (const std::string& path :
         {folder + "/notes.txt", folder + "/empty.mpg", folder + "/missing.dv", folder + "/list.dv",
          folder + "/playlist.mpg", folder + "/cut.dv", folder + "/cut.mp4", folder + "/noise.mpg", folder,
          MediaFixtures::FixturePath("still.png"), MediaFixtures::FixturePath("still.jpg")}) {
        SCOPED_TRACE(path);
        // Reset so that the code left by the previous path cannot satisfy the check.
        result = 0;
        EXPECT_FALSE(Open(std::u16string(path.begin(), path.end()), &result));
        EXPECT_EQ(result, QIV_E_UNSUPPORTED);
    }
}

// Collects what FFmpeg's libraries report while installed.
class CollectingSink : public MediaEngineLogSink {
public:
    void Write(std::u16string_view line) override {
        // FFmpeg can log from its decoding threads, so two lines may arrive at once.
        std::lock_guard lock(mutex);
        // Makes a string of its own, since a view promises nothing about the characters once the
        // call is over.
        lines.emplace_back(line);
    }
    std::mutex mutex;
    // The tests read this without the lock, which they do only after the sink has been removed.
    std::vector<std::u16string> lines;
};

TEST(MediaEngineLog, FfmpegsWarningsGoToTheInstalledSinkAsWholeLines) {
    const std::string folder = TestSupport::MakeScratchFolder("log");
    const std::string dv = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.dv"));
    TestSupport::WriteFileBytes(folder + "/cut.dv", dv.substr(0, 50000));
    CollectingSink sink;
    SetMediaEngineLogSink(&sink);
    // A failed EXPECT lets the test go on. An ASSERT would return from here and leave the engine
    // holding a pointer to a sink that no longer exists.
    EXPECT_FALSE(Open(std::u16string(folder.begin(), folder.end()) + u"/cut.dv"));
    // Removed before the lines are read, and before sink goes out of scope.
    SetMediaEngineLogSink(nullptr);
    ASSERT_FALSE(sink.lines.empty()) << "the DV reader warns about a file it has to guess the length of";
    for (const std::u16string& line : sink.lines) {
        // A line has to arrive complete and without its line break; FFmpeg itself ends messages
        // with one and may build a line from several calls.
        EXPECT_EQ(line.find(u'\n'), std::u16string::npos);
        EXPECT_FALSE(line.empty());
    }
    const size_t seen = sink.lines.size();
    EXPECT_FALSE(Open(std::u16string(folder.begin(), folder.end()) + u"/cut.dv"));
    EXPECT_EQ(sink.lines.size(), seen) << "a removed sink hears nothing";
}

TEST(MediaObjectLengths, AFileCutShortGivesThePicturesItHoldsAndSaysSoNamingIt) {
    CollectingSink sink;
    SetMediaEngineLogSink(&sink);
    MediaObject cut = OpenFixture("dv_ntsc_cut.avi");
    // The open above is judged only after this, because ASSERT_TRUE returns on failure and would
    // otherwise skip the removal.
    SetMediaEngineLogSink(nullptr);
    ASSERT_TRUE(cut);
    // Half of the bytes of two seconds: one second, less the picture cut through.
    EXPECT_EQ(cut->GetVideoInfo().declaredFrameCount, 60);
    // One second of NTSC is 30 pictures in round numbers, and the cut goes through the last of
    // them. Only whole pictures count, so 29 remain of the declared 60.
    EXPECT_EQ(cut->GetVideoInfo().frameCount, 29);
    // The sound too: about as long as the pictures, not the two seconds.
    EXPECT_NEAR(static_cast<double>(cut->GetAudioInfo().sampleCount) / 48000, 29 * 1001 / 30000.0, 0.06);
    bool named = false;
    // Searched as a part of the line, so a folder before the name or more words after the count do
    // not matter; other warnings may come before or after it.
    for (const std::u16string& line : sink.lines) {
        named = named ||
                (line.find(u"dv_ntsc_cut.avi: the file holds 29 of the 60 pictures") != std::u16string::npos);
    }
    EXPECT_TRUE(named) << "a warning names the file and what it holds";
    // Whole files, and a header that rounds its length up by a picture, are no cut.
    for (const char* file :
         {"dv_ntsc.avi", "title.wmv", "phone_25.mp4", "variable_rate.mp4", "film_23976.mkv"}) {
        MediaObject whole = OpenFixture(file);
        ASSERT_TRUE(whole) << file;
        // 0 means that the header and the contents agree. declaredFrameCount is filled in only for
        // a file that falls short, so it is no general source for a movie's length.
        EXPECT_EQ(whole->GetVideoInfo().declaredFrameCount, 0) << file;
    }
}

TEST(MediaObjectManager, AReferenceKeepsTheObject) {
    // A plain pointer instead of MediaObject, because the test makes each Release itself and reads
    // the count it returns.
    IQivMediaObject* object = TSkeldaMediaObjectManager::Instance().CreateMediaObject(
        MediaFixtures::FixturePath16("tone.wav").c_str(), nullptr);
    ASSERT_NE(object, nullptr);
    // A new object starts with one reference, the caller's, so the first AddRef makes it two.
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(object->GetKind(), QIV_MEDIA_SOUND);
    // The last reference ends the object's life; nothing may use the pointer after this line.
    EXPECT_EQ(object->Release(), 0);
}

// A WAVE header that names PCM over MPEG audio: the sound it holds is found from its first packet,
// though a PCM file's data is probed no further than that.
TEST(MediaObjectManager, AWaveFileLabelledPcmOverMpegAudioIsReadAsTheMpegAudio) {
    const std::string mp3 = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("tone.mp3"));
    // Writes the low bytes of value, least significant first, as RIFF requires: le(48000, 4) gives
    // 80 BB 00 00 in hexadecimal.
    const auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    // The size after RIFF counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header, 36 in all, plus the sound. The format fields agree with one another
    // as 16-bit stereo: tag 1 for PCM, 4 bytes a sample pair, 48000 times 4 = 192000 bytes a
    // second.
    const std::string header = "RIFF" + le(36 + static_cast<uint32_t>(mp3.size()), 4) + "WAVEfmt " +
                               le(16, 4) + le(1, 2) + le(2, 2) + le(48000, 4) + le(192000, 4) + le(4, 2) +
                               le(16, 2) + "data" + le(static_cast<uint32_t>(mp3.size()), 4);
    const std::string folder = TestSupport::MakeScratchFolder("mislabelled");
    const std::string path = folder + "/tone.wav";
    TestSupport::WriteFileBytes(path, header + mp3);
    MediaObject object = Open(std::u16string(path.begin(), path.end()));
    ASSERT_TRUE(object);
    // Had the header been believed, this would be QIV_SAMPLE_PCM and the compressed bytes would be
    // played as noise.
    EXPECT_EQ(object->GetAudioInfo().sampleFormat, QIV_SAMPLE_OTHER);
}

TEST(MediaObjectManager, AFileIsProbedOnceWhileUnchangedAndAgainOnceWritten) {
    const std::string folder = TestSupport::MakeScratchFolder("kept-probe");
    const std::string path = folder + "/clip.avi";
    const std::u16string wide(path.begin(), path.end());
    const std::string tone = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("tone.wav"));
    const std::string movie = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.avi"));
    // The steps build on one another: each opens what the earlier ones left at the same path, so
    // their order matters.
    struct Step {
        const char* what;
        std::string bytes; // written to the file first; empty: left as it is
        int kind;          // 0: refused
    };
    const Step steps[] = {
        {"text", "Call the garage.\n", 0},
        {"the same text, unchanged", "", 0},
        {"a sound over the text", tone, QIV_MEDIA_SOUND},
        {"the same sound, unchanged", "", QIV_MEDIA_SOUND},
        {"a movie over the sound", movie, QIV_MEDIA_DV_AVI},
        {"the sound again", tone, QIV_MEDIA_SOUND},
    };
    // Keeps the latest opened object alive into the next step, while the file under it may be
    // rewritten.
    MediaObject last;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.bytes.empty()) {
            TestSupport::WriteFileBytes(path, step.bytes);
        }
        int32_t result = 0;
        MediaObject object = Open(wide, &result);
        // A refusal has to hold on the second open too, when the same text is still there, and has
        // to give way once a sound is written over it.
        EXPECT_EQ(result, step.kind ? QIV_S_OK : QIV_E_UNSUPPORTED);
        ASSERT_EQ(object != nullptr, step.kind != 0);
        if (!object) {
            continue;
        }
        EXPECT_EQ(object->GetKind(), step.kind);
        // Reached once, at the unchanged sound. The refused steps leave last empty, and around the
        // movie the kinds differ.
        if (last && last->GetKind() == object->GetKind()) {
            // A kept probe gives a new object with the same findings and a channel selection of its own.
            EXPECT_NE(object.get(), last.get());
            EXPECT_EQ(object->GetAudioInfo().sampleCount, last->GetAudioInfo().sampleCount);
            // The selection is made on the older object and looked for in the newer one. If the
            // two shared more than the findings, it would show up there.
            EXPECT_EQ(last->SelectChannels(1, 1, 0), QIV_S_OK);
            uint32_t count = 0;
            uint32_t mask = 0;
            EXPECT_FALSE(object->GetChannelSelection(count, mask));
        }
        last = std::move(object);
    }
}

} // namespace
} // namespace Velmora
