// The elementary-stream formats the splitter keeps: the MPEG-2 video format learned from a sequence
// header with its sequence extension, and the MPEG-1 audio format learned from a frame header, each
// also made from the presets of the settings interface and read back as those records.
#pragma once

#include "tsdemux_x/MPEG2TSSplitter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora::TsDemux {

constexpr HRESULT kUnknownFileType = static_cast<HRESULT>(0x80040240u);

struct VideoFormat {
    bool set = false;
    uint8_t profile = 0;
    uint8_t level = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t vbvBytes = 0;
    int64_t avgTimePerFrame = 0; // 100-ns units
    float frameRate = 0;
    int64_t frameTicks = 0; // 90 kHz
    uint32_t bitRate = 0;
    int32_t xPelsPerMeter = 2000;
    int32_t yPelsPerMeter = 0;
    std::vector<uint8_t> header; // sequence header, then its 10-byte extension
};

// The 40-byte MPEG-1 audio format block.
struct Mpeg1WaveFormat {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
    uint16_t fwHeadLayer;
    uint32_t dwHeadBitrate;
    uint16_t fwHeadMode;
    uint16_t fwHeadModeExt;
    uint16_t wHeadEmphasis;
    uint16_t fwHeadFlags;
    uint32_t dwPTSLow;
    uint32_t dwPTSHigh;
};
static_assert(sizeof(Mpeg1WaveFormat) == 40);

struct AudioFormat {
    bool set = false;
    Mpeg1WaveFormat wave{};
    uint8_t header[4] = {};
};

// A sequence header (00 00 01 B3) of at least 150 bytes followed by its sequence extension: S_OK and
// `format` replaced, else kUnknownFileType and `format` unchanged.
HRESULT ParseSequenceHeader(const uint8_t* data, size_t length, VideoFormat& format);
// The sequence header and extension that `info` describes, as a stream would carry them (150 bytes,
// zero-padded past the extension).
std::vector<uint8_t> BuildSequenceHeader(const MPEG2TSVideoInfo& info);
MPEG2TSVideoInfo ReadVideoInfo(const VideoFormat& format);

// The first valid MPEG-1 audio frame header in `data`: S_OK and `format` replaced, else
// kUnknownFileType and `format` unchanged.
HRESULT SearchAudioHeader(const uint8_t* data, size_t length, AudioFormat& format);

// The default video preset and audio preset header.
MPEG2TSVideoInfo DefaultVideoPreset();
constexpr uint8_t kDefaultAudioHeader[4] = {0xFF, 0xFC, 0xC4, 0x0C};

} // namespace Velmora::TsDemux
