// The splitter's elementary-stream formats: sequence headers and audio frame headers read into the
// formats, the presets made into streams and read back.
#include "EsFormats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora::TsDemux {
namespace {

// Round-trips presets through the format code: BuildSequenceHeader turns a preset into bytes,
// ParseSequenceHeader reads them into a VideoFormat, and ReadVideoInfo turns that back into preset
// fields for comparison. The case tables cover values the parser replaces rather than copies, and
// the stored header's size for each mix of matrices. Further tests feed damaged headers and expect
// kUnknownFileType with the earlier result left alone. Audio goes one way, from four header bytes
// through SearchAudioHeader to the wave format fields.
std::vector<uint8_t> HeaderOf(const MPEG2TSVideoInfo& info) {
    return BuildSequenceHeader(info);
}

TEST(EsFormatsTest, DefaultPresetReadsBack) {
    VideoFormat format;
    const std::vector<uint8_t> header = HeaderOf(DefaultVideoPreset());
    ASSERT_EQ(ParseSequenceHeader(header.data(), header.size(), format), S_OK);
    const MPEG2TSVideoInfo info = ReadVideoInfo(format);
    EXPECT_EQ(info.profile, 4);
    EXPECT_EQ(info.level, 8);
    EXPECT_EQ(info.aspectRatio, 2);
    EXPECT_EQ(info.frameRateCode, 4);
    EXPECT_EQ(info.width, 720);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.bitRate, 12000000u);
    EXPECT_EQ(info.vbvBytes, 229376u);
    EXPECT_EQ(info.loadIntraMatrix, 0);
    EXPECT_EQ(info.loadNonIntraMatrix, 1);
    EXPECT_EQ(std::memcmp(info.nonIntraMatrix, DefaultVideoPreset().nonIntraMatrix, 64), 0);
    EXPECT_EQ(info.nonIntraMatrix[0], 16);
    EXPECT_EQ(info.nonIntraMatrix[63], 33);
    // The 12 fixed bytes plus one 64-byte matrix make 76; the sequence extension adds 10.
    EXPECT_EQ(format.header.size(), 76u + 10u);
    // Rate code 4 is 30000/1001 frames a second: 10,000,000 * 1001 / 30000 rounds to 333667 units
    // of 100 ns, and 90000 * 1001 / 30000 is exactly 3003 ticks of the 90 kHz clock.
    EXPECT_EQ(format.avgTimePerFrame, 333667);
    EXPECT_EQ(format.frameTicks, 3003);

    AudioFormat audio;
    ASSERT_EQ(SearchAudioHeader(kDefaultAudioHeader, 4, audio), S_OK);
    EXPECT_EQ(std::memcmp(audio.header, kDefaultAudioHeader, 4), 0);
    EXPECT_EQ(audio.wave.nSamplesPerSec, 48000u);
    EXPECT_EQ(audio.wave.fwHeadLayer, 2);
    EXPECT_EQ(audio.wave.dwHeadBitrate, 256000u);
    EXPECT_EQ(audio.wave.fwHeadFlags, 0x2 | 0x4 | 0x10);
}

struct VideoCase {
    const char* name;
    uint8_t frameRateCode;
    uint32_t vbvBytes;
    bool constrained;
    bool intra;
    bool nonIntra;
    uint32_t wantVbv;
    uint8_t wantRateCode;
    // 12 fixed bytes, 64 for each loaded matrix and 10 of extension: 22, 86 or 150.
    size_t wantStored;
};

TEST(EsFormatsTest, SequenceHeaderCases) {
    const VideoCase cases[] = {
        {"rate code 12 folds to 4", 12, 229376, false, false, true, 229376, 4, 86},
        {"VBV below 20000", 4, 18432, false, false, false, 40960, 4, 22},
        {"constrained above 40960", 3, 229376, true, false, false, 40960, 3, 22},
        {"both matrices", 3, 229376, false, true, true, 229376, 3, 150},
        {"intra only", 1, 229376, false, true, false, 229376, 1, 86},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        MPEG2TSVideoInfo info = DefaultVideoPreset();
        info.width = 1440;
        info.height = 1080;
        info.frameRateCode = c.frameRateCode;
        info.vbvBytes = c.vbvBytes;
        info.loadIntraMatrix = c.intra ? 1 : 0;
        info.loadNonIntraMatrix = c.nonIntra ? 1 : 0;
        // Rising values 8 to 71 make a shifted or reordered matrix show up in the comparison. They
        // matter because the intra matrix begins in the lowest bit of byte 11, so its entries
        // straddle byte boundaries.
        for (int i = 0; i < 64; ++i) {
            info.intraMatrix[i] = static_cast<uint8_t>(8 + i);
        }
        std::vector<uint8_t> header = HeaderOf(info);
        // The constrained-parameters bit is set in the built bytes; it sits just above the
        // intra-matrix flag, so the matrices are undisturbed.
        if (c.constrained) {
            header[11] |= 0x04;
        }
        VideoFormat format;
        ASSERT_EQ(ParseSequenceHeader(header.data(), header.size(), format), S_OK);
        EXPECT_EQ(format.vbvBytes, c.wantVbv);
        EXPECT_EQ(format.header.size(), c.wantStored);
        EXPECT_EQ(format.width, 1440);
        EXPECT_EQ(format.height, 1080);
        const MPEG2TSVideoInfo back = ReadVideoInfo(format);
        EXPECT_EQ(back.frameRateCode, c.wantRateCode);
        EXPECT_EQ(back.loadIntraMatrix, info.loadIntraMatrix);
        EXPECT_EQ(back.loadNonIntraMatrix, info.loadNonIntraMatrix);
        if (c.intra) {
            EXPECT_EQ(std::memcmp(back.intraMatrix, info.intraMatrix, 64), 0);
        }
        if (c.nonIntra) {
            EXPECT_EQ(std::memcmp(back.nonIntraMatrix, info.nonIntraMatrix, 64), 0);
        }
    }
}

TEST(EsFormatsTest, BadSequenceHeadersLeaveTheFormat) {
    VideoFormat format;
    std::vector<uint8_t> good = HeaderOf(DefaultVideoPreset());
    ASSERT_EQ(ParseSequenceHeader(good.data(), good.size(), format), S_OK);
    // Each call damages a fresh copy of the good header and parses into a copy of the filled
    // format, so a refused parse that had already stored its header would be noticed.
    const auto spoil = [&](const char* name, auto edit, size_t length) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bad = good;
        edit(bad);
        VideoFormat kept = format;
        EXPECT_EQ(ParseSequenceHeader(bad.data(), std::min(length, bad.size()), kept), kUnknownFileType);
        EXPECT_EQ(kept.header, format.header);
    };
    spoil(
        "no marker", [](std::vector<uint8_t>& b) { b[10] &= ~0x20; }, 150);
    spoil(
        "aspect 0", [](std::vector<uint8_t>& b) { b[7] &= 0x0F; }, 150);
    spoil(
        "rate 0", [](std::vector<uint8_t>& b) { b[7] &= 0xF0; }, 150);
    // The bytes are intact here. One byte under 150 is refused even though this header fills only
    // 86, since 150 is the size with both matrices.
    spoil(
        "short", [](std::vector<uint8_t>&) {}, 149);
    // The extension's start code begins at 76 because the default preset loads one matrix; its
    // last byte, 0xB5, is replaced.
    spoil(
        "no extension", [](std::vector<uint8_t>& b) { b[76 + 3] = 0xB8; }, 150);
    spoil(
        "not a header", [](std::vector<uint8_t>& b) { b[3] = 0xB8; }, 150);
}

struct AudioCase {
    const char* name;
    uint8_t header[4];
    // Frame size in bytes at 48 kHz: Layer II gives 144 * 384000 / 48000 = 1152. At 44.1 kHz frame
    // lengths vary, and 1 is expected.
    uint16_t blockAlign;
    uint16_t channels;
    // One bit per mode, 1 shifted left by the header's two-bit value: stereo 0 gives 1, joint
    // stereo 1 gives 2, single channel 3 gives 8. The mode extension works alike, so 2 gives 4.
    uint16_t mode;
    uint16_t modeExt;
};

TEST(EsFormatsTest, AudioHeaderCases) {
    const AudioCase cases[] = {
        {"48 kHz Layer II 384 kbit/s", {0xFF, 0xFD, 0xE4, 0x00}, 1152, 2, 1, 1},
        {"44.1 kHz Layer II", {0xFF, 0xFD, 0xA0, 0x00}, 1, 2, 1, 1},
        {"joint stereo, mode extension 2", {0xFF, 0xFD, 0xA4, 0x60}, 576, 2, 2, 4},
        {"single channel Layer I 48 kHz", {0xFF, 0xFF, 0x84, 0xC0}, 4 * (12 * 256000 / 48000), 1, 8, 1},
    };
    for (const AudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFormat audio;
        ASSERT_EQ(SearchAudioHeader(c.header, 4, audio), S_OK);
        EXPECT_EQ(audio.wave.nBlockAlign, c.blockAlign);
        EXPECT_EQ(audio.wave.nChannels, c.channels);
        EXPECT_EQ(audio.wave.fwHeadMode, c.mode);
        EXPECT_EQ(audio.wave.fwHeadModeExt, c.modeExt);
        EXPECT_EQ(audio.wave.wFormatTag, 0x50);
        EXPECT_EQ(audio.wave.cbSize, 22);
    }
    // The search finds a header behind other bytes and refuses invalid ones.
    const uint8_t behind[] = {0x00, 0xFF, 0xF1, 0xFF, 0xFD, 0xE4, 0x00};
    // FF F1 at offset 1 looks like a sync but has the reserved layer value 0, so the search must
    // go on to offset 3.
    AudioFormat audio;
    ASSERT_EQ(SearchAudioHeader(behind, sizeof behind, audio), S_OK);
    EXPECT_EQ(audio.header[2], 0xE4);
    // In turn: reserved sampling rate 3, bit-rate index 15, then a reserved layer with only three
    // bytes left.
    const uint8_t invalid[] = {0xFF, 0xFD, 0xEC, 0x00, 0xFF, 0xFD, 0xF4, 0x00, 0xFF, 0xF9, 0xE4};
    AudioFormat untouched;
    EXPECT_EQ(SearchAudioHeader(invalid, sizeof invalid, untouched), kUnknownFileType);
    EXPECT_FALSE(untouched.set);
}

} // namespace
} // namespace Velmora::TsDemux
