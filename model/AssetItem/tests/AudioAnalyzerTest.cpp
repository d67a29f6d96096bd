// Tests of the WAV and MP3 analysers on files built byte by byte: figures, tags, Xing headers, and
// the short or malformed files that must fail.
#include "AudioFileBytes.h"
#include "MP3FileAnalyzer.h"
#include "WavFileAnalyzer.h"

#include "CoreKit/LFile.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace Velmora {
namespace {

using namespace AssetItemTest;

// A table of files built in memory drives one parameterised test. Cases pairs the bytes of each
// file with the figures expected of it, or with none where the analyser must fail. The test writes
// the bytes to a scratch folder, runs the WAV or MP3 analyser that the case's Reader selects and
// compares the whole record. Expected durations and bit rates follow from the byte or frame counts
// given to the builders, so a changed builder argument means changed figures in the row.
enum class Reader { Wav, Mp3 };

// The rows fill this by position, so the order of the fields must not change. {12, 1, 2, 44100,
// 16, 1411200, 1000} reads as codec 12, mode 1, 2 channels, 44100 Hz, 16 bits, 1411200 bit/s, 1000
// ms.
struct Expected {
    int codec;
    int audioMode;
    uint32_t channels;
    uint32_t samplingRate;
    uint32_t bitsPerSample;
    uint32_t bitRate;
    long long durationMs;
};

// The name doubles as test name and scratch folder name, so it must be unique and made of letters,
// digits or underscores. The file name matters too: the MP3 analyser accepts "B.MP3" but fails on
// MP3 data named "a.wav".
struct AnalyzerCase {
    const char* name;
    Reader reader;
    const char* fileName;
    std::string bytes;
    std::optional<Expected> expected; // none: the analyser must fail
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const AnalyzerCase& c, std::ostream* out) {
    *out << c.name;
}

// The first sync byte is fixed; the callers vary the rest. The second byte holds version, layer
// and the CRC bit, the third the bit rate and sampling rate indexes, the fourth the channel mode.
std::string Header(unsigned char b1, unsigned char b2, unsigned char b3) {
    return std::string{'\xFF', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
}

// 4,000,000 bytes of constant 128 kbit/s audio behind a 1000-byte ID3v2 body.
std::string CbrBehindId3v2() {
    // 4,000,000 x 8 / 128000 = 250 s. The tag must not be counted: its 1010 bytes would add 63 ms
    // to the expected 250000.
    return Id3v2(1000) + CbrAudio(kMpeg1Layer3Header, 4000000);
}

std::string XingMp3(uint32_t frames) {
    // 32 bytes is the side information of an MPEG-1 stereo frame, which lies between the frame
    // header and the Xing header.
    return Id3v2(20) + XingFrame(kMpeg1Layer3Header, 32, frames);
}

uint32_t XingBitRate(size_t fileBytes, long long durationMs) {
    // Bytes x 8 bits x 1000 ms over the duration, rounded down, with the tag included in the size.
    // For XingMp3(1000) that is 447 x 8000 / 26122 = 136 bit/s.
    return static_cast<uint32_t>(fileBytes * 8000ull / static_cast<uint64_t>(durationMs));
}

std::vector<AnalyzerCase> Cases() {
    // 1000 frames of 1152 samples at 44100 Hz last 26122 ms. The Xing files are built ahead of the
    // table because their rows need the size for the bit rate.
    const std::string xing1000 = XingMp3(1000);
    // An MPEG-2 stereo frame has 17 bytes of side information and 576 samples: 100 x 576 / 22050
    // Hz = 2612 ms.
    const std::string mpeg2Xing = XingFrame(Header(0xF3, 0x80, 0x00), 17, 100);
    // 0xFA announces a CRC, so two more bytes come before the 32 of side information.
    const std::string crcXing = XingFrame(Header(0xFA, 0x90, 0x00), 2 + 32, 1000);
    // Channel mode 0xC0 is mono, with 17 bytes of side information in MPEG-1. Its row nevertheless
    // expects 2 channels.
    const std::string monoXing = XingFrame(Header(0xFB, 0x90, 0xC0), 17, 1000);
    // "abc" has an odd length, so a pad byte follows it, and a reader that does not step over it
    // misses the "data" chunk. Layer II at 192 kbit/s: 48000 x 8 / 192000 = 2 s.
    const std::string layer2InRiff =
        Riff("RMP3", Chunk("LIST", "abc") + Chunk("data", CbrAudio(Header(0xFD, 0xA4, 0x00), 48000)));
    // 16000 x 8 / 128000 = 1 s. The 128 bytes of the closing tag would add 8 ms if they were
    // counted as sound.
    const std::string beforeId3v1 = CbrAudio(kMpeg1Layer3Header, 16000) + Id3v1();
    // WAV durations are data bytes over bytes per second: 72000 / (48000 x 3) = 500 ms.
    // WavFmtCutShort passes the length 4 by hand because its literal contains zero bytes. Among
    // the failing MP3 rows, 0xF9 has the layer bits at zero, 0x9C the reserved sampling rate
    // index, and 0x00 in the third byte means free format, which gives no bit rate to work out a
    // duration from.
    return {
        {"WavStereo44k", Reader::Wav, "a.wav", Wav(2, 44100, 16, 176400),
         Expected{12, 1, 2, 44100, 16, 1411200, 1000}},
        {"WavMono48k24Bit", Reader::Wav, "a.wav", Wav(1, 48000, 24, 72000),
         Expected{12, 3, 1, 48000, 24, 1152000, 500}},
        {"WavSixChannels", Reader::Wav, "a.wav", Wav(6, 48000, 16, 576000),
         Expected{12, 5, 6, 48000, 16, 4608000, 1000}},
        {"WavSkipsOtherChunks", Reader::Wav, "a.wav",
         Riff("WAVE", Chunk("LIST", "odd") + Chunk("fmt ", FmtData(1, 2, 44100, 16)) + Chunk("fact", "1234") +
                          Chunk("data", std::string(88200, '\0'))),
         Expected{12, 1, 2, 44100, 16, 1411200, 500}},
        {"WavFloatTag", Reader::Wav, "a.wav", Wav(2, 44100, 32, 1000, 3), std::nullopt},
        {"WavNotWave", Reader::Wav, "a.wav", Riff("AVI ", Chunk("fmt ", FmtData(1, 2, 44100, 16))),
         std::nullopt},
        {"WavFmtCutShort", Reader::Wav, "a.wav",
         Riff("WAVE", "fmt " + std::string("\x10\0\0\0", 4) + FmtData(1, 2, 44100, 16).substr(0, 10)),
         std::nullopt},
        {"WavFmtBelow16Bytes", Reader::Wav, "a.wav",
         Riff("WAVE", Chunk("fmt ", FmtData(1, 2, 44100, 16).substr(0, 14)) + Chunk("data", "xx")),
         std::nullopt},
        {"WavNoDataChunk", Reader::Wav, "a.wav", Riff("WAVE", Chunk("fmt ", FmtData(1, 2, 44100, 16))),
         std::nullopt},
        {"WavDataHeaderCutShort", Reader::Wav, "a.wav",
         Riff("WAVE", Chunk("fmt ", FmtData(1, 2, 44100, 16)) + "data\x10\x00"), std::nullopt},
        {"WavZeroBlockAlign", Reader::Wav, "a.wav", Wav(0, 44100, 16, 1000), std::nullopt},
        {"Mp3CbrBehindId3v2", Reader::Mp3, "a.mp3", CbrBehindId3v2(),
         Expected{6, 0, 2, 44100, 16, 128000, 250000}},
        {"Mp3Xing1000Frames", Reader::Mp3, "a.mp3", xing1000,
         Expected{6, 0, 2, 44100, 16, XingBitRate(xing1000.size(), 26122), 26122}},
        {"Mp3UpperCaseExtension", Reader::Mp3, "B.MP3", xing1000,
         Expected{6, 0, 2, 44100, 16, XingBitRate(xing1000.size(), 26122), 26122}},
        {"Mp3XingAfterCrc", Reader::Mp3, "a.mp3", crcXing,
         Expected{6, 0, 2, 44100, 16, XingBitRate(crcXing.size(), 26122), 26122}},
        {"Mp3XingMonoSideInformation", Reader::Mp3, "a.mp3", monoXing,
         Expected{6, 0, 2, 44100, 16, XingBitRate(monoXing.size(), 26122), 26122}},
        {"Mp3Mpeg2Xing", Reader::Mp3, "a.mp3", mpeg2Xing,
         Expected{6, 0, 2, 22050, 16, XingBitRate(mpeg2Xing.size(), 2612), 2612}},
        {"Mp3Layer2InRiffData", Reader::Mp3, "a.mp3", layer2InRiff,
         Expected{6, 0, 2, 48000, 16, 192000, 2000}},
        {"Mp3BeforeId3v1", Reader::Mp3, "a.mp3", beforeId3v1, Expected{6, 0, 2, 44100, 16, 128000, 1000}},
        {"Mp3XingZeroFrames", Reader::Mp3, "a.mp3", XingMp3(0), std::nullopt},
        {"Mp3FreeFormatWithoutXing", Reader::Mp3, "a.mp3", CbrAudio(Header(0xFB, 0x00, 0x00), 4000),
         std::nullopt},
        {"Mp3ReservedSamplingRate", Reader::Mp3, "a.mp3", CbrAudio(Header(0xFB, 0x9C, 0x00), 4000),
         std::nullopt},
        {"Mp3LayerBitsZero", Reader::Mp3, "a.mp3", CbrAudio(Header(0xF9, 0x90, 0x00), 4000), std::nullopt},
        {"Mp3NoSync", Reader::Mp3, "a.mp3", CbrAudio(Header(0xEB, 0x90, 0x00), 4000), std::nullopt},
        {"Mp3TagLargerThanFile", Reader::Mp3, "a.mp3", Id3v2(40).substr(0, 20), std::nullopt},
        {"Mp3DataOfWrongExtension", Reader::Mp3, "a.wav", xing1000, std::nullopt},
    };
}

class AudioAnalyzerTest : public testing::TestWithParam<AnalyzerCase> {
protected:
    // The video system is shared by the process, so it is fixed once before the cases run.
    static void SetUpTestSuite() { LVideoTime::SetVideoSystem(VS_NTSC); }
};

TEST_P(AudioAnalyzerTest, ReproducesTheFiguresOrFails) {
    const AnalyzerCase& c = GetParam();
    // A folder per case, because most cases use the same file name.
    const std::string path = TestSupport::MakeScratchFolder(c.name) + "/" + c.fileName;
    TestSupport::WriteFileBytes(path, c.bytes);
    LFile file(LString(std::u16string(path.begin(), path.end())), 0);

    LAudioFormat format;
    format.bitRate = 77; // a failure leaves the record as it was
    const bool ok = c.reader == Reader::Wav ? WavFileAnalyzer().Analyze(file, format)
                                            : MP3FileAnalyzer().Analyze(file, format);
    // An empty expectation asks for two things: the call returns false, and the bit rate of 77 is
    // still there.
    if (!c.expected) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(format.bitRate, 77u);
        return;
    }
    ASSERT_TRUE(ok);
    const Expected& e = *c.expected;
    EXPECT_EQ(format.codec, e.codec);
    EXPECT_EQ(format.audioMode, e.audioMode);
    EXPECT_EQ(format.channels, e.channels);
    EXPECT_EQ(format.samplingRate, e.samplingRate);
    EXPECT_EQ(format.bitsPerSample, e.bitsPerSample);
    EXPECT_EQ(format.bitRate, e.bitRate);
    // Compared without adjustment, so figures such as 26122 must match to the millisecond.
    EXPECT_EQ(format.duration.GetUnadjustedMilliSec(), e.durationMs);
    // The same for WAV and MP3, hence not a column of the table.
    EXPECT_EQ(format.mediaKind, LMediaFormat::MK_AUDIO);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioAnalyzerTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<AnalyzerCase>& info) {
                             // Names the tests after the cases instead of numbering them, so
                             // inserting a row does not rename the others.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Velmora
