// MpegAudioHeader: the four-byte header of an MPEG audio frame and the figures derived from it.
#pragma once

#include <cstdint>

namespace Velmora {

// Built from the header bytes b0 to b3 (b0 is the first sync byte and is not looked at). Valid when
// the layer bits are not 0. The figures come from the MPEG-1 and MPEG-2 audio tables.
struct MpegAudioHeader {
    explicit MpegAudioHeader(const uint8_t bytes[4]);

    bool IsValid() const { return layerBits != 0; }
    int Version() const { return 2 - versionBit; } // 1 MPEG-1, 2 MPEG-2
    int Layer() const { return 4 - layerBits; }    // 1, 2 or 3 (valid headers only)
    bool IsSingleChannel() const { return channelMode == 3; }

    // Samples per second; 0 for the reserved index.
    uint32_t SamplingRate() const;
    // Kilobits per second; 0 for free format (index 0), the forbidden index 15 and invalid headers.
    uint32_t BitRateKbps() const;
    // Bytes of side information after the header (and its CRC).
    uint32_t SideInformationBytes() const;
    uint32_t SamplesPerFrame() const;

    uint32_t versionBit;    // b1 bit 3
    uint32_t layerBits;     // b1 bits 2-1
    uint32_t protectionBit; // b1 bit 0; 0: a 16-bit CRC follows the header
    uint32_t bitRateIndex;  // b2 bits 7-4
    uint32_t samplingIndex; // b2 bits 3-2
    uint32_t padding;       // b2 bit 1
    uint32_t privateBit;    // b2 bit 0
    uint32_t channelMode;   // b3 bits 7-6; 3 single channel
    uint32_t otherBits;     // b3 bits 5-0: mode extension, copyright, original, emphasis
};

} // namespace Velmora
