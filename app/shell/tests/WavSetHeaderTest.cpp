// The WAV writer on real files: the header, the byte order of each sample size, ffprobe reading the
// result, and what stays when a step fails or a source is refused.
#include "ReelcraftShell/WavSetHeader.h"

#include "TestSupport/ScratchFolder.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Velmora {
namespace {

namespace fs = std::filesystem;

CString WavPath(const std::string& path) {
    return CString(Os::FromNativePath(path));
}

uint32_t WavLE(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size; i-- > 0;) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// Bytes 0, 1, 2, ... wrapping at 251 (a prime, so no sample repeats its neighbour's bytes).
std::string WavRamp(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// "codec,rate,channels,bits" of the first audio stream as ffprobe reads it.
std::string WavProbe(const std::string& path) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",  u"error",         u"-select_streams",
                       u"a:0", u"-show_entries", u"stream=codec_name,sample_rate,channels,bits_per_sample",
                       u"-of", u"csv=p=0",       Os::FromNativePath(path)};
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    EXPECT_EQ(ffprobe.Start(setup), 0);
    EXPECT_TRUE(ffprobe.Wait(60000));
    std::string text = ffprobe.CapturedOutput();
    return text.substr(0, text.find_first_of("\r\n"));
}

TEST(WavSetHeaderTest, SixteenBitStereoInPlaceGetsItsHeaderAndSwappedSamples) {
    const std::string folder = TestSupport::MakeScratchFolder("wav-in-place");
    const std::string path = folder + "/voice.pcm";
    const std::string raw = WavRamp(1000);
    TestSupport::WriteFileBytes(path, raw);
    CWavSetHeader writer(WavPath(path), WavPath(path), 16, 48000, 2);
    ASSERT_TRUE(writer.WriteWaveFile());

    const std::string wav = TestSupport::ReadFileBytes(path);
    ASSERT_EQ(wav.size(), 1044u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(WavLE(wav, 4, 4), 1036u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(WavLE(wav, 16, 4), 16u);
    EXPECT_EQ(WavLE(wav, 20, 2), 1u);      // PCM
    EXPECT_EQ(WavLE(wav, 22, 2), 2u);      // channels
    EXPECT_EQ(WavLE(wav, 24, 4), 48000u);  // rate
    EXPECT_EQ(WavLE(wav, 28, 4), 192000u); // byte rate
    EXPECT_EQ(WavLE(wav, 32, 2), 4u);      // block alignment
    EXPECT_EQ(WavLE(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(WavLE(wav, 40, 4), 1000u);
    for (size_t i = 0; i < raw.size(); i += 2) {
        ASSERT_EQ(wav[44 + i], raw[i + 1]) << i;
        ASSERT_EQ(wav[44 + i + 1], raw[i]) << i;
    }
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(WavProbe(path), "pcm_s16le,48000,2,16");
}

TEST(WavSetHeaderTest, EachSampleSizeSwapsWholeSamplesOnlyAndTheSourceGoes) {
    struct Case {
        uint16_t bits;
        size_t length;
        const char* probe;
    };
    const Case cases[] = {
        {8, 999, "pcm_u8,44100,1,8"},
        {24, 1000, "pcm_s24le,44100,1,24"},  // 333 samples and one byte left as it is
        {32, 1002, "pcm_s32le,44100,1,32"},  // 250 samples and two bytes left
        {16, 70001, "pcm_s16le,44100,1,16"}, // past one copy buffer, an odd byte at the end
    };
    const std::string folder = TestSupport::MakeScratchFolder("wav-sizes");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.bits);
        const std::string source = folder + "/raw" + std::to_string(each.bits);
        const std::string target = folder + "/out" + std::to_string(each.bits) + ".wav";
        const std::string raw = WavRamp(each.length);
        TestSupport::WriteFileBytes(source, raw);
        CWavSetHeader writer(WavPath(source), WavPath(target), each.bits, 44100, 1);
        ASSERT_TRUE(writer.WriteWaveFile());
        EXPECT_FALSE(fs::exists(source));
        EXPECT_FALSE(fs::exists(target + ".tmp"));
        const std::string wav = TestSupport::ReadFileBytes(target);
        ASSERT_EQ(wav.size(), each.length + 44);
        EXPECT_EQ(WavLE(wav, 32, 2), each.bits / 8u);
        const size_t size = each.bits / 8u;
        const size_t whole = each.length / size * size;
        for (size_t i = 0; i < each.length; ++i) {
            const size_t from = i < whole ? i / size * size + (size - 1 - i % size) : i;
            ASSERT_EQ(wav[44 + i], raw[from]) << i;
        }
        EXPECT_EQ(WavProbe(target), each.probe);
    }
}

TEST(WavSetHeaderTest, RefusedAndFailedConversionsLeaveTheFilesAsTheyWere) {
    const std::string folder = TestSupport::MakeScratchFolder("wav-refused");
    const std::string source = folder + "/raw.pcm";
    const std::string raw = WavRamp(100);
    EXPECT_THROW(CWavSetHeader(WavPath(source), WavPath(source), 16, 48000, 2), std::system_error);

    // Sample sizes the header cannot describe are refused before anything is touched.
    TestSupport::WriteFileBytes(source, raw);
    for (uint16_t bits : {0, 4, 12, 20, 40}) {
        SCOPED_TRACE(bits);
        CWavSetHeader writer(WavPath(source), WavPath(source), bits, 48000, 2);
        EXPECT_FALSE(writer.WriteWaveFile());
        EXPECT_EQ(TestSupport::ReadFileBytes(source), raw);
        EXPECT_FALSE(fs::exists(source + ".tmp"));
    }

    // A source that went away after it was measured: false, and nothing is created.
    {
        const std::string gone = folder + "/gone.pcm";
        TestSupport::WriteFileBytes(gone, raw);
        CWavSetHeader writer(WavPath(gone), WavPath(folder + "/gone.wav"), 16, 48000, 2);
        fs::remove(gone);
        EXPECT_FALSE(writer.WriteWaveFile());
        EXPECT_FALSE(fs::exists(folder + "/gone.wav"));
        EXPECT_FALSE(fs::exists(folder + "/gone.wav.tmp"));
    }

    // A folder is no source of samples.
    {
        const std::string notAFile = folder + "/folder.pcm";
        fs::create_directory(notAFile);
        CWavSetHeader writer(WavPath(notAFile), WavPath(folder + "/folder.wav"), 16, 48000, 2);
        EXPECT_FALSE(writer.WriteWaveFile());
        EXPECT_FALSE(fs::exists(folder + "/folder.wav"));
        EXPECT_FALSE(fs::exists(folder + "/folder.wav.tmp"));
        EXPECT_TRUE(fs::is_directory(notAFile));
    }

    // The last step fails (a folder holds the target's name): the temporary file goes, the source stays.
    {
        const std::string blocked = folder + "/blocked.wav";
        fs::create_directory(blocked);
        TestSupport::WriteFileBytes(blocked + "/keep", "x");
        CWavSetHeader writer(WavPath(source), WavPath(blocked), 16, 48000, 2);
        EXPECT_FALSE(writer.WriteWaveFile());
        EXPECT_EQ(TestSupport::ReadFileBytes(source), raw);
        EXPECT_FALSE(fs::exists(blocked + ".tmp"));
        EXPECT_TRUE(fs::is_directory(blocked));
    }

    // A source whose RIFF size would not fit 32 bits (a sparse file: no disk is used).
    {
        const std::string huge = folder + "/huge.pcm";
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(CWavSetHeader::kMaxSourceLength + 1)), 0);
        ::close(fd);
        CWavSetHeader writer(WavPath(huge), WavPath(huge), 16, 48000, 2);
        EXPECT_FALSE(writer.WriteWaveFile());
        EXPECT_EQ(fs::file_size(huge), CWavSetHeader::kMaxSourceLength + 1);
        EXPECT_FALSE(fs::exists(huge + ".tmp"));
        fs::remove(huge);
    }
}

} // namespace
} // namespace Velmora
