// MPEG-2 video sequence headers and MPEG-1 audio frame headers, read into the splitter's formats and
// made from its presets.
#include "EsFormats.h"

#include <cstring>

namespace Velmora::TsDemux {

namespace {

// Converts between MPEG-2 sequence header bytes and the splitter's video structures, and finds
// MPEG-1 audio frame headers in a buffer. ParseSequenceHeader checks a header and keeps its bytes
// in the VideoFormat; ReadVideoInfo later takes from them what has no field of its own, such as
// the quantiser matrices. BuildSequenceHeader goes the other way and pads its result to the length
// the parser demands. Both searches fill their output only on success, so refused input leaves the
// caller's format as it was.
constexpr int64_t kAvgTimePerFrame[9] = {0, 417083, 416666, 400000, 333667, 333333, 200000, 166833, 166666};
constexpr float kFrameRate[9] = {0, 23.976f, 24, 25, 29.97f, 30, 50, 59.94f, 60};
// By aspect code, scaled to pels per metre in ParseSequenceHeader: code 1 gives 2000 x 393700 /
// 10000 = 78740, code 2 gives 53031.
constexpr int64_t kAspectPels[16] = {0,      393700, 265156, 276810, 299802, 317125, 332164, 351770,
                                     369093, 386416, 403739, 421062, 442912, 455707, 473030, 0};
// kbit/s by layer (I, II, III) and index.
constexpr uint32_t kBitRates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};

constexpr uint8_t kTestModelNonIntra[64] = {16, 17, 17, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21,
                                            21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 23, 23, 23, 23,
                                            23, 23, 23, 23, 24, 24, 24, 25, 24, 24, 24, 25, 26, 26, 26, 26,
                                            25, 27, 27, 27, 27, 27, 28, 28, 28, 28, 30, 30, 30, 31, 31, 33};

// MulDiv as the Win32 one rounds: to the nearest, halves away from zero.
int32_t MulDiv(int64_t value, int64_t numerator, int64_t denominator) {
    // Adding half the denominator makes the truncating division round: 417083 x 9 / 1000 becomes
    // (3753747 + 500) / 1000 = 3754.
    const int64_t product = value * numerator;
    return static_cast<int32_t>((product + denominator / 2) / denominator);
}

// Appends bits highest first. m_used counts the bits taken in the last byte, and 0 means that the
// next bit opens a new one, so the vector must not be changed elsewhere between calls. It is held
// by reference and must outlive the writer.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint32_t value, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if (m_used == 0) {
                m_out.push_back(0);
            }
            if ((value >> bit & 1) != 0) {
                m_out.back() |= static_cast<uint8_t>(0x80 >> m_used);
            }
            m_used = (m_used + 1) % 8;
        }
    }

private:
    std::vector<uint8_t>& m_out;
    int m_used = 0;
};

} // namespace

MPEG2TSVideoInfo DefaultVideoPreset() {
    MPEG2TSVideoInfo info{};
    info.profile = 4;
    info.level = 8;
    info.aspectRatio = 2;
    info.frameRateCode = 4;
    info.width = 720;
    info.height = 480;
    info.bitRate = 12000000;
    info.vbvBytes = 229376;
    info.loadNonIntraMatrix = 1;
    std::memcpy(info.nonIntraMatrix, kTestModelNonIntra, 64);
    return info;
}

HRESULT ParseSequenceHeader(const uint8_t* d, size_t length, VideoFormat& format) {
    // 150 bytes are the longest header: 12 + 64 + 64 with both matrices, plus 10 of extension. The
    // fixed offsets below, up to d[75] and the extension, therefore stay inside the buffer.
    if (d == nullptr || length < 150 || d[0] != 0 || d[1] != 0 || d[2] != 1 || d[3] != 0xB3) {
        return kUnknownFileType;
    }
    if ((d[10] & 0x20) == 0) {
        return kUnknownFileType;
    }
    VideoFormat made;
    uint32_t width = static_cast<uint32_t>(d[4]) << 4 | d[5] >> 4;
    uint32_t height = static_cast<uint32_t>(d[5] & 0x0F) << 8 | d[6];
    const int aspect = d[7] >> 4;
    int rate = d[7] & 0x0F;
    // Codes above 8 lose their top bit to stay inside the tables: 12 becomes 4, while 8 itself is
    // kept. ReadVideoInfo applies the same rule.
    if (rate > 8) {
        rate &= ~0x8;
    }
    if (aspect == 0 || rate == 0) {
        return kUnknownFileType;
    }
    made.avgTimePerFrame = kAvgTimePerFrame[rate];
    made.frameRate = kFrameRate[rate];
    made.frameTicks = MulDiv(made.avgTimePerFrame, 9, 1000);
    const uint32_t rateValue =
        static_cast<uint32_t>(d[8]) << 10 | static_cast<uint32_t>(d[9]) << 2 | d[10] >> 6;
    const uint32_t vbvValue = static_cast<uint32_t>(d[10] & 0x1F) << 5 | d[11] >> 3;
    const bool constrained = (d[11] & 0x04) != 0;
    made.vbvBytes = vbvValue * 2048;
    // Sizes under 20000 are replaced as well: a value of 9 gives 18432 and becomes 40960, while 10
    // gives 20480 and stays.
    if ((constrained && made.vbvBytes > 40960) || made.vbvBytes < 20000) {
        made.vbvBytes = 40960;
    }
    made.yPelsPerMeter = MulDiv(2000, kAspectPels[aspect], 10000);
    const bool loadIntra = (d[11] & 0x02) != 0;
    // The intra matrix starts at the last bit of d[11] and so ends one bit before the end of
    // d[75], which moves the second flag there. Without that matrix the flag is the last bit of
    // d[11].
    const bool loadNonIntra = loadIntra ? (d[75] & 0x01) != 0 : (d[11] & 0x01) != 0;
    const size_t headerLength = 12 + (loadIntra ? 64 : 0) + (loadNonIntra ? 64 : 0);
    if (length < headerLength + 10) {
        return kUnknownFileType;
    }
    const uint8_t* e = d + headerLength;
    if (e[0] != 0 || e[1] != 0 || e[2] != 1 || e[3] != 0xB5 || (e[4] >> 4) != 1) {
        return kUnknownFileType;
    }
    made.profile = e[4] & 0x07;
    made.level = e[5] >> 4;
    width |= static_cast<uint32_t>((e[5] & 0x01) << 1 | e[6] >> 7) << 12;
    height |= static_cast<uint32_t>(e[6] >> 5 & 0x03) << 12;
    const uint32_t rateExtension = static_cast<uint32_t>(e[6] & 0x1F) << 7 | e[7] >> 1;
    // All 18 low bits set mark a variable rate, reported as 0. Otherwise the unit is 400 bit/s:
    // 30000 gives 12000000.
    made.bitRate = rateValue == 0x3FFFF ? 0 : 400u * (rateExtension << 18 | rateValue);
    made.width = static_cast<uint16_t>(width);
    made.height = static_cast<uint16_t>(height);
    made.header.assign(d, d + headerLength + 10);
    made.set = true;
    format = std::move(made);
    return S_OK;
}

std::vector<uint8_t> BuildSequenceHeader(const MPEG2TSVideoInfo& info) {
    std::vector<uint8_t> out;
    BitWriter bits(out);
    bits.Put(0x000001B3, 32);
    bits.Put(info.width & 0xFFF, 12);
    bits.Put(info.height & 0xFFF, 12);
    bits.Put(info.aspectRatio & 0x0F, 4);
    bits.Put(info.frameRateCode & 0x0F, 4);
    const uint32_t rate = info.bitRate / 400;
    const uint32_t vbv = info.vbvBytes / 2048;
    bits.Put(rate & 0x3FFFF, 18);
    bits.Put(1, 1); // marker
    bits.Put(vbv & 0x3FF, 10);
    bits.Put(0, 1); // constrained_parameters_flag
    // 94 bits precede this flag, so it lands on mask 0x02 of byte 11, where the parser looks; a
    // field added or resized above would shift everything after it.
    bits.Put(info.loadIntraMatrix != 0 ? 1 : 0, 1);
    if (info.loadIntraMatrix != 0) {
        for (uint8_t value : info.intraMatrix) {
            bits.Put(value, 8);
        }
    }
    bits.Put(info.loadNonIntraMatrix != 0 ? 1 : 0, 1);
    if (info.loadNonIntraMatrix != 0) {
        for (uint8_t value : info.nonIntraMatrix) {
            bits.Put(value, 8);
        }
    }
    bits.Put(0x000001B5, 32);
    bits.Put(1, 4); // sequence extension
    bits.Put(info.profile & 0x07, 4);
    bits.Put(info.level & 0x0F, 4);
    bits.Put(0, 1); // progressive_sequence
    bits.Put(1, 2); // 4:2:0
    bits.Put(info.width >> 12 & 0x03, 2);
    bits.Put(info.height >> 12 & 0x03, 2);
    bits.Put(rate >> 18 & 0xFFF, 12);
    bits.Put(1, 1); // marker
    bits.Put(vbv >> 10 & 0xFF, 8);
    bits.Put(0, 1); // low_delay
    bits.Put(0, 2);
    bits.Put(0, 5);
    // Without matrices only 22 bytes are written, and ParseSequenceHeader refuses fewer than 150.
    out.resize(150, 0);
    return out;
}

MPEG2TSVideoInfo ReadVideoInfo(const VideoFormat& format) {
    MPEG2TSVideoInfo info{};
    if (!format.set || format.header.size() < 22) {
        return info;
    }
    const std::vector<uint8_t>& h = format.header;
    info.profile = format.profile;
    info.level = format.level;
    info.aspectRatio = h[7] >> 4;
    info.frameRateCode = static_cast<uint8_t>((h[7] & 0x0F) > 8 ? (h[7] & 0x07) : (h[7] & 0x0F));
    info.width = format.width;
    info.height = format.height;
    info.bitRate = format.bitRate;
    info.vbvBytes = format.vbvBytes;
    info.loadIntraMatrix = (h[11] & 0x02) != 0 ? 1 : 0;
    size_t flagAt = 11;
    if (info.loadIntraMatrix != 0) {
        for (size_t i = 0; i < 64; ++i) {
            // Entries straddle bytes: the top bit is the last bit of one byte, the other seven
            // come from the next. A first entry of 8 is a 0 bit in h[11] and 0x10 in h[12].
            info.intraMatrix[i] = static_cast<uint8_t>((h[11 + i] & 1) << 7 | h[12 + i] >> 1);
        }
        flagAt = 75;
    }
    info.loadNonIntraMatrix = (h[flagAt] & 0x01) != 0 ? 1 : 0;
    if (info.loadNonIntraMatrix != 0 && h.size() >= flagAt + 1 + 64) {
        std::memcpy(info.nonIntraMatrix, h.data() + flagAt + 1, 64);
    }
    return info;
}

HRESULT SearchAudioHeader(const uint8_t* data, size_t length, AudioFormat& format) {
    for (size_t at = 0; data != nullptr && at + 4 <= length; ++at) {
        const uint8_t* h = data + at;
        const int layerBits = h[1] >> 1 & 0x03;
        const int rateIndex = h[2] >> 4;
        const int fsIndex = h[2] >> 2 & 0x03;
        // 0xFF followed by at least 0xF8 is the sync word with the MPEG-1 bit set; the reserved
        // layer, sample rate and bit rate codes are refused. The first match wins, with no look at
        // a following frame.
        if (h[0] != 0xFF || h[1] < 0xF8 || layerBits == 0 || fsIndex == 3 || rateIndex == 15) {
            continue;
        }
        const int layer = 4 - layerBits; // 1, 2 or 3
        const int mode = h[3] >> 6;
        Mpeg1WaveFormat w{};
        w.wFormatTag = 0x50;
        w.nChannels = mode == 3 ? 1 : 2;
        w.nSamplesPerSec = kSampleRates[fsIndex];
        const uint32_t bitRate = kBitRates[layer - 1][rateIndex] * 1000;
        w.nAvgBytesPerSec = bitRate / 8;
        // At 44100 Hz the frame length varies by padding, so the alignment is 1. Elsewhere it is
        // the frame size: layer II at 192 kbit/s and 48000 Hz gives 144 x 192000 / 48000 = 576.
        if (w.nSamplesPerSec == 44100) {
            w.nBlockAlign = 1;
        } else if (layer == 1) {
            w.nBlockAlign = static_cast<uint16_t>(4 * (12 * bitRate / w.nSamplesPerSec));
        } else if (layer == 3 && rateIndex == 0) {
            w.nBlockAlign = 1;
        } else {
            w.nBlockAlign = static_cast<uint16_t>(144 * bitRate / w.nSamplesPerSec);
        }
        w.cbSize = 22;
        w.fwHeadLayer = static_cast<uint16_t>(1 << (layer - 1));
        w.dwHeadBitrate = bitRate;
        w.fwHeadMode = static_cast<uint16_t>(1 << mode);
        w.fwHeadModeExt = static_cast<uint16_t>(1 << (h[3] >> 4 & 0x03));
        w.wHeadEmphasis = static_cast<uint16_t>((h[3] & 0x03) + 1);
        // The last flag, 0x10, is set for every header that gets here, because h[1] is at least
        // 0xF8.
        w.fwHeadFlags = static_cast<uint16_t>(
            ((h[2] & 0x01) != 0 ? 0x1 : 0) | ((h[3] & 0x08) != 0 ? 0x2 : 0) | ((h[3] & 0x04) != 0 ? 0x4 : 0) |
            ((h[1] & 0x01) != 0 ? 0x8 : 0) | ((h[1] & 0x08) != 0 ? 0x10 : 0));
        format.wave = w;
        std::memcpy(format.header, h, 4);
        format.set = true;
        return S_OK;
    }
    return kUnknownFileType;
}

} // namespace Velmora::TsDemux
