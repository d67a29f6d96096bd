// RenderPlan: a render request worked out into FFmpeg's terms - muxer, encoders and their settings.
#pragma once

#include "MediaEngine/QivRenderRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Velmora {

enum class RenderFieldOrder { Progressive, TopFirst, BottomFirst };
enum class RenderAudioCodec { None, MpegLayer2, Pcm16, Ac3 };

struct RenderPlan {
    std::string muxer;      // FFmpeg muxer name
    std::string outputPath; // UTF-8
    std::string videoCodec; // FFmpeg encoder name
    int pixelFormat = 0;    // AVPixelFormat
    int width = 0;
    int height = 0;
    int rateNumerator = 0;
    int rateDenominator = 1;
    int aspectNumerator = 1; // sample aspect ratio that gives the picture aspect ratio
    int aspectDenominator = 1;
    // Interlaced outputs keep an interlaced source's field order and flag it; `fieldOrder` is the
    // order of pictures made from progressive ones. A fixed order (DV) is converted to.
    RenderFieldOrder fieldOrder = RenderFieldOrder::Progressive;
    bool fieldOrderFixed = false;
    bool frameMotionOnly = false; // an interlaced output's motion searched between whole pictures only
    // A stream for a DVD: pictures at the rate of the system its line count names, 48 kHz sound.
    bool dvdBound = false;
    bool mpegRateControl = false; // the MPEG settings below apply
    bool variableBitRate = false;
    int64_t bitRate = 0;
    int64_t maxBitRate = 0;
    int64_t minBitRate = 0;
    int bufferSizeBits = 0;
    int gopSize = 0;
    int bFrames = 0;
    bool customMatrices = false;
    QivQuantiserMatrix intraMatrix{};
    QivQuantiserMatrix nonIntraMatrix{};
    RenderAudioCodec audioCodec = RenderAudioCodec::None;
    int audioSamplingRate = 48000;
    int audioChannels = 2;
    // The request's channel bits when they name `audioChannels` channels.
    uint32_t audioChannelMask = 0;
    int64_t audioBitRate = 0;
    // No picture stream: the audio elementary output.
    bool soundOnly = false;
    int packetSize = 0;  // muxer packet size in bytes, 0 for the muxer's default
    int64_t muxRate = 0; // bits per second, 0 for the muxer's default
    int threadCount = 0;
    bool copyStreams = false;    // packets are copied (RenderRemux): no encoder settings apply
    bool closedCaptions = false; // the source's captions are carried into the MPEG-2 video
};

// The plan for `request`, or the QIV_E_ code that refuses it.
struct RenderPlanResult {
    std::optional<RenderPlan> plan;
    int32_t refusal = 0;
};
RenderPlanResult MakeRenderPlan(const QivRenderRequest& request);

} // namespace Velmora
