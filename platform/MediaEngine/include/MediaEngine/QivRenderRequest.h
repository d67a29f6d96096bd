// QivRenderRequest: what the media engine's renderer writes - the output kind, its file and the
// encoder settings of its streams.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <array>
#include <cstdint>
#include <string>

namespace Velmora {

// Which encoder renders the request.
enum QivRenderMode : int {
    QIV_RENDER_MODE_DV_AVI = 0,        // DV video and 16-bit PCM in AVI (the `avi` block)
    QIV_RENDER_MODE_MPEG = 1,          // MPEG by the engine's own encoder (the `mpeg` block)
    QIV_RENDER_MODE_MPEG_EXTERNAL = 2, // MPEG by the outside encoder (the `external` block)
};

// Stream types of QIV_RENDER_MODE_MPEG.
enum QivMpegRenderStream : int {
    QIV_RENDER_STREAM_CAMCORDER_TS = 0,  // MPEG-2 transport stream of the compact camcorder kind
    QIV_RENDER_STREAM_MPEG2_PROGRAM = 1, // DVD MPEG-2 program stream
    QIV_RENDER_STREAM_VIDEO_ES = 3,      // video elementary stream (MPEG-1 or MPEG-2 by the video block)
    QIV_RENDER_STREAM_AUDIO_ES = 4,      // sound alone, raw: AC-3, MPEG audio or PCM by the audio kind
    QIV_RENDER_STREAM_MPEG1_SYSTEM = 5,  // MPEG-1 system stream
    QIV_RENDER_STREAM_TRANSPORT = 6,     // MPEG-2 transport stream
};

// Stream types of QIV_RENDER_MODE_MPEG_EXTERNAL.
enum QivExternalRenderStream : int {
    QIV_EXTERNAL_STREAM_MPEG1_SYSTEM = 0,
    QIV_EXTERNAL_STREAM_MPEG2_PROGRAM = 4,
    QIV_EXTERNAL_STREAM_VIDEO_ES = 7,
};

// Audio kinds of the MPEG blocks.
enum QivRenderAudioKind : int {
    QIV_RENDER_AUDIO_PCM = 0,
    QIV_RENDER_AUDIO_MPEG = 1,
    QIV_RENDER_AUDIO_AC3 = 2,
};

using QivQuantiserMatrix = std::array<uint8_t, 64>; // rows of the 8x8 block, top row first

// The default intra matrix of MPEG-2 video (ISO/IEC 13818-2), rows first.
MEDIAENGINE_API const QivQuantiserMatrix& QivDefaultIntraMatrix();
// The suite's non-intra matrix of disc video (16 rising to 33), rows first.
MEDIAENGINE_API const QivQuantiserMatrix& QivDiscNonIntraMatrix();

struct QivVideoSettings {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t aspectX = 4; // picture aspect ratio, written into the sequence header
    uint32_t aspectY = 3;
    uint32_t rateNumerator = 30000; // frame rate of the output, the same as the source's
    uint32_t rateDenominator = 1001;
    // Whether the source's closed captions (A/53 or DVD user data) are carried into an MPEG-2
    // output; without it an encoded output has none.
    bool closedCaptions = false;
};

enum QivMpegVersion : int {
    QIV_MPEG_VIDEO_1 = 1,
    QIV_MPEG_VIDEO_2 = 2,
};

struct QivMpegVideoSettings {
    int version = QIV_MPEG_VIDEO_2;
    bool variableBitRate = false;
    uint32_t bitRate = 0;    // average bits per second (the constant rate when not variable)
    uint32_t maxBitRate = 0; // peak bits per second of a variable rate
    uint32_t minBitRate = 0; // lowest bits per second of a variable rate; 0 for none
    QivQuantiserMatrix intraMatrix{};
    QivQuantiserMatrix nonIntraMatrix{};
    bool progressive = false;   // frame pictures without interlaced coding
    bool topFieldFirst = false; // field order of an interlaced output
    // An interlaced output of pictures that each show one instant (drawn, not filmed field by field):
    // its motion is searched between whole pictures only; the pictures stay interlaced, with their
    // field order and field or frame transforms as the encoder chooses.
    bool frameMotionOnly = false;
};

struct QivMpegAudioSettings {
    int layer = 0; // 0 or 2: Layer II
    uint32_t bitRate = 256000;
};

struct QivAc3AudioSettings {
    uint32_t bitRate = 448000; // bits per second; between AC-3's rates the next lower one is taken
};

// Raw PCM (audio kind 0 in the audio elementary output) is always 16-bit little-endian,
// interleaved, at 48 kHz, with `channels` channels, without a header.
struct QivAudioSettings {
    uint32_t samplingRate = 48000;
    uint32_t channels = 2;
    uint32_t bitsPerSample = 16;
    uint32_t channelMask = 3; // bit 0 front left, 1 front right, ...
    int kind = QIV_RENDER_AUDIO_MPEG;
    QivMpegAudioSettings mpeg;
    QivAc3AudioSettings ac3; // QIV_RENDER_AUDIO_AC3
};

struct QivMpegRenderSettings {
    std::u16string outputPath;
    QivVideoSettings video;
    QivMpegVideoSettings mpegVideo;
    QivAudioSettings audio;
    // QIV_RENDER_STREAM_MPEG2_PROGRAM only: copy the clips' MPEG video and sound packets into the
    // new program stream without decoding or encoding them. The copy keeps the sources' pictures,
    // rates, sound and captions as they are, so only the output path of this block is read; clips
    // are cut at the key pictures at or before their in points and after their out points.
    bool remultiplex = false;
};

struct QivAviRenderSettings {
    std::u16string outputPath;
    QivVideoSettings video;
    bool progressive = false;
    uint32_t audioSamplingRate = 48000;
    uint32_t audioChannels = 2;
    uint32_t audioBitsPerSample = 16;
    uint32_t audioSetting = 3; // kept for the caller
};

// A value record. Only the block of `mode` is read.
struct QivRenderRequest {
    int mode = QIV_RENDER_MODE_MPEG;
    int streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    QivAviRenderSettings avi;       // QIV_RENDER_MODE_DV_AVI
    QivMpegRenderSettings mpeg;     // QIV_RENDER_MODE_MPEG
    QivMpegRenderSettings external; // QIV_RENDER_MODE_MPEG_EXTERNAL
    // Threads of each encoder and decoder: 0 lets FFmpeg choose as its own programs do; 1 gives
    // output that is the same byte for byte from run to run.
    int threadCount = 0;
};

} // namespace Velmora
