// MpegAudioHeader: bit fields and the standard tables of MPEG-1 and MPEG-2 audio.
#include "MpegAudioHeader.h"

namespace Velmora {
namespace {

// Splits an MPEG audio frame header into its bit fields and looks up rates and sizes from them.
// The constructor masks each field to its width, which keeps the table indexes in range. Bytes FF
// FB 90 00, for example, mean MPEG-1 Layer III without a CRC, at 128 kbit/s and 44100 Hz.
constexpr uint32_t kSamplingRates[2][4] = {
    {44100, 48000, 32000, 0}, // MPEG-1
    {22050, 24000, 16000, 0}, // MPEG-2
};

// Kilobits per second by bit-rate index; MPEG-2 Layers II and III share one table.
constexpr uint32_t kMpeg1Layer1[16] = {0,   32,  64,  96,  128, 160, 192, 224,
                                       256, 288, 320, 352, 384, 416, 448, 0};
constexpr uint32_t kMpeg1Layer2[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr uint32_t kMpeg1Layer3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr uint32_t kMpeg2Layer1[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr uint32_t kMpeg2Layer23[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

} // namespace

MpegAudioHeader::MpegAudioHeader(const uint8_t bytes[4])
    : versionBit((bytes[1] >> 3) & 1u), layerBits((bytes[1] >> 1) & 3u), protectionBit(bytes[1] & 1u),
      bitRateIndex((bytes[2] >> 4) & 15u), samplingIndex((bytes[2] >> 2) & 3u), padding((bytes[2] >> 1) & 1u),
      privateBit(bytes[2] & 1u), channelMode((bytes[3] >> 6) & 3u), otherBits(bytes[3] & 63u) {}

uint32_t MpegAudioHeader::SamplingRate() const {
    return kSamplingRates[Version() - 1][samplingIndex];
}

uint32_t MpegAudioHeader::BitRateKbps() const {
    // Layer bits of 0 would make Layer() 4 and fall through to a Layer III table.
    if (!IsValid()) {
        return 0;
    }
    const int layer = Layer();
    if (Version() == 1) {
        const uint32_t* table = layer == 1 ? kMpeg1Layer1 : layer == 2 ? kMpeg1Layer2 : kMpeg1Layer3;
        return table[bitRateIndex];
    }
    return layer == 1 ? kMpeg2Layer1[bitRateIndex] : kMpeg2Layer23[bitRateIndex];
}

// These are the Layer III sizes; ReadFrame adds them to find the Xing header.
uint32_t MpegAudioHeader::SideInformationBytes() const {
    if (Version() == 1) {
        return IsSingleChannel() ? 17 : 32;
    }
    return IsSingleChannel() ? 9 : 17;
}

uint32_t MpegAudioHeader::SamplesPerFrame() const {
    const int layer = Layer();
    if (layer == 1) {
        return 384;
    }
    if (layer == 2) {
        return 1152;
    }
    // An MPEG-2 Layer III frame holds one granule of 576 samples instead of two, so at 24000 Hz it
    // lasts 24 ms.
    return Version() == 1 ? 1152 : 576;
}

} // namespace Velmora
