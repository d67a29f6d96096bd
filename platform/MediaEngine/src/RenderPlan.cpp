// RenderPlan: which muxer and encoders a request needs, and the settings the disc formats want.
#include "RenderPlan.h"

#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "os/Path.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

#include <algorithm>

namespace Velmora {

namespace {

// The MPEG output kinds, whatever encoder the request names.
enum class MpegOutput { Unknown, Mpeg1System, Mpeg2Program, VideoElementary, Transport, AudioElementary };

MpegOutput OutputOfStream(int streamType) {
    switch (streamType) {
    case QIV_RENDER_STREAM_CAMCORDER_TS:
    case QIV_RENDER_STREAM_TRANSPORT:
        return MpegOutput::Transport;
    case QIV_RENDER_STREAM_MPEG2_PROGRAM:
        return MpegOutput::Mpeg2Program;
    case QIV_RENDER_STREAM_VIDEO_ES:
        return MpegOutput::VideoElementary;
    case QIV_RENDER_STREAM_MPEG1_SYSTEM:
        return MpegOutput::Mpeg1System;
    case QIV_RENDER_STREAM_AUDIO_ES:
        return MpegOutput::AudioElementary;
    default:
        return MpegOutput::Unknown;
    }
}

bool IsUsable(const QivVideoSettings& video, const std::u16string& path) {
    return !path.empty() && video.width > 0 && video.height > 0 && video.rateNumerator > 0 &&
           video.rateDenominator > 0 && video.width <= 4096 && video.height <= 4096;
}

bool IsPalRate(const RenderPlan& plan) {
    return plan.rateNumerator == 25 * plan.rateDenominator;
}

// Frame sizes a DVD player takes: full, cropped and half width at the full line count, SIF.
bool IsDvdFrameSize(int width, int height) {
    const bool fullHeight = height == 480 || height == 576;
    const bool halfHeight = height == 240 || height == 288;
    return (fullHeight && (width == 720 || width == 704 || width == 352)) || (halfHeight && width == 352);
}

// A disc's pictures come at the rate of its video system, which the line count names: 525-line
// pictures at 30000/1001, 625-line ones at 25. The clips convert what the sources carry.
void SetSystemRate(RenderPlan& plan) {
    const bool pal = plan.height == 576 || plan.height == 288;
    plan.rateNumerator = pal ? 25 : 30000;
    plan.rateDenominator = pal ? 1 : 1001;
}

void SetPicture(RenderPlan& plan, const QivVideoSettings& video, const std::u16string& path) {
    plan.outputPath = Os::ToNativePath(path);
    plan.width = static_cast<int>(video.width);
    plan.height = static_cast<int>(video.height);
    plan.rateNumerator = static_cast<int>(video.rateNumerator);
    plan.rateDenominator = static_cast<int>(video.rateDenominator);
    // Sample aspect = picture aspect * height / width: the encoders derive the header's code from it.
    const uint32_t x = video.aspectX ? video.aspectX : 4;
    const uint32_t y = video.aspectY ? video.aspectY : 3;
    av_reduce(&plan.aspectNumerator, &plan.aspectDenominator, static_cast<int64_t>(x) * video.height,
              static_cast<int64_t>(y) * video.width, 65535);
}

RenderPlan DvPlan(const QivAviRenderSettings& avi) {
    RenderPlan plan;
    SetPicture(plan, avi.video, avi.outputPath);
    SetSystemRate(plan);
    plan.fieldOrderFixed = true; // DV is bottom field first by its format
    plan.muxer = "avi";
    plan.videoCodec = "dvvideo";
    plan.pixelFormat = avi.video.height == 576 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    plan.fieldOrder = avi.progressive ? RenderFieldOrder::Progressive : RenderFieldOrder::BottomFirst;
    plan.audioCodec = RenderAudioCodec::Pcm16;
    plan.audioSamplingRate = 48000;
    plan.audioChannels = 2;
    return plan;
}

// VBV sizes: the DVD's for standard pictures, main profile at high-1440 level above it; MPEG-1's
// constrained-parameters buffer for the video-CD rates.
int BufferSizeBits(const QivMpegVideoSettings& video, int width, int64_t peakRate) {
    if (video.version == QIV_MPEG_VIDEO_1 && peakRate <= 1856000) {
        return 327680;
    }
    return width > 720 ? 7340032 : 1835008;
}

void SetMpegVideo(RenderPlan& plan, const QivMpegVideoSettings& video) {
    const bool pal = IsPalRate(plan);
    plan.mpegRateControl = true;
    plan.videoCodec = video.version == QIV_MPEG_VIDEO_1 ? "mpeg1video" : "mpeg2video";
    plan.pixelFormat = AV_PIX_FMT_YUV420P;
    plan.variableBitRate = video.variableBitRate;
    plan.bitRate = video.bitRate ? video.bitRate : video.maxBitRate;
    plan.maxBitRate =
        video.variableBitRate ? std::max<int64_t>(video.maxBitRate, plan.bitRate) : plan.bitRate;
    plan.minBitRate = video.variableBitRate ? video.minBitRate : plan.bitRate;
    plan.bufferSizeBits = BufferSizeBits(video, plan.width, plan.maxBitRate);
    plan.gopSize = pal ? 12 : 15; // about half a second, the longest a DVD allows for either system
    plan.bFrames = 2;
    // A matrix with a zero in it is no matrix (the quantiser divides by its entries): the encoder's
    // own ones are used then.
    const auto usable = [](const QivQuantiserMatrix& matrix) {
        return std::find(matrix.begin(), matrix.end(), uint8_t{0}) == matrix.end();
    };
    plan.customMatrices = usable(video.intraMatrix) && usable(video.nonIntraMatrix);
    plan.intraMatrix = video.intraMatrix;
    plan.nonIntraMatrix = video.nonIntraMatrix;
    const bool progressive = video.progressive || video.version == QIV_MPEG_VIDEO_1;
    plan.fieldOrder =
        progressive ? RenderFieldOrder::Progressive
                    : (video.topFieldFirst ? RenderFieldOrder::TopFirst : RenderFieldOrder::BottomFirst);
    plan.frameMotionOnly = video.frameMotionOnly;
}

// The highest of `rates` (ascending) at or below `requested`, the lowest when all are above it.
template <size_t N> int64_t RateAtOrBelow(const int64_t (&rates)[N], uint32_t requested) {
    int64_t chosen = rates[0];
    for (const int64_t rate : rates) {
        if (rate <= requested) {
            chosen = rate;
        }
    }
    return chosen;
}

// Layer II has a fixed set of rates: a request between them takes the next lower one, one above them
// (a source's AC-3 rate, say) the highest.
int64_t LayerTwoBitRate(uint32_t requested) {
    static const int64_t kRates[] = {32000,  48000,  56000,  64000,  80000,  96000,  112000,
                                     128000, 160000, 192000, 224000, 256000, 320000, 384000};
    return RateAtOrBelow(kRates, requested);
}

// AC-3's rates, likewise.
int64_t Ac3BitRate(uint32_t requested) {
    static const int64_t kRates[] = {32000,  40000,  48000,  56000,  64000,  80000,  96000,
                                     112000, 128000, 160000, 192000, 224000, 256000, 320000,
                                     384000, 448000, 512000, 576000, 640000};
    return RateAtOrBelow(kRates, requested);
}

int CountBits(uint32_t mask) {
    int count = 0;
    for (; mask != 0; mask &= mask - 1) {
        ++count;
    }
    return count;
}

void SetMpegAudio(RenderPlan& plan, const QivAudioSettings& audio) {
    switch (audio.kind) {
    case QIV_RENDER_AUDIO_PCM:
        plan.audioCodec = RenderAudioCodec::Pcm16;
        break;
    case QIV_RENDER_AUDIO_AC3:
        plan.audioCodec = RenderAudioCodec::Ac3;
        break;
    default:
        plan.audioCodec = RenderAudioCodec::MpegLayer2;
        break;
    }
    // A disc's MPEG and PCM sound is 48 kHz: other rates are resampled.
    plan.audioSamplingRate =
        plan.dvdBound || !audio.samplingRate ? 48000 : static_cast<int>(audio.samplingRate);
    if (plan.audioCodec == RenderAudioCodec::Ac3) {
        // AC-3 carries up to five channels and the low-frequency one, at 32, 44.1 or 48 kHz.
        plan.audioChannels = static_cast<int>(std::clamp<uint32_t>(audio.channels, 1, 6));
        if (plan.audioSamplingRate != 32000 && plan.audioSamplingRate != 44100) {
            plan.audioSamplingRate = 48000;
        }
        plan.audioBitRate = Ac3BitRate(audio.ac3.bitRate ? audio.ac3.bitRate : 448000);
    } else {
        // Layer II carries at most two channels: more are mixed down.
        plan.audioChannels = audio.channels == 1 ? 1 : 2;
        plan.audioBitRate = LayerTwoBitRate(audio.mpeg.bitRate ? audio.mpeg.bitRate : 256000);
    }
    if (CountBits(audio.channelMask) == plan.audioChannels) {
        plan.audioChannelMask = audio.channelMask;
    }
}

// Sound alone, raw, in the codec of the audio kind. Raw PCM is the suite's ".pcm": 48 kHz, 16-bit
// little-endian, interleaved, any number of channels up to eight.
RenderPlan SoundPlan(const QivMpegRenderSettings& mpeg, RenderPlan plan) {
    plan.soundOnly = true;
    plan.videoCodec.clear();
    plan.mpegRateControl = false;
    SetMpegAudio(plan, mpeg.audio);
    switch (plan.audioCodec) {
    case RenderAudioCodec::Pcm16:
        plan.muxer = "s16le";
        plan.audioSamplingRate = 48000;
        plan.audioChannels = static_cast<int>(std::clamp<uint32_t>(mpeg.audio.channels, 1, 8));
        plan.audioChannelMask =
            CountBits(mpeg.audio.channelMask) == plan.audioChannels ? mpeg.audio.channelMask : 0;
        break;
    case RenderAudioCodec::Ac3:
        plan.muxer = "ac3";
        break;
    case RenderAudioCodec::MpegLayer2:
    case RenderAudioCodec::None:
        plan.muxer = "mp2";
        break;
    }
    return plan;
}

std::optional<RenderPlan> MpegPlan(const QivRenderRequest& request) {
    const QivMpegRenderSettings& mpeg = request.mpeg;
    const MpegOutput output = OutputOfStream(request.streamType);
    if (output == MpegOutput::Unknown) {
        return std::nullopt;
    }
    RenderPlan plan;
    SetPicture(plan, mpeg.video, mpeg.outputPath);
    if (mpeg.remultiplex) {
        if (output != MpegOutput::Mpeg2Program) {
            return std::nullopt;
        }
        plan.copyStreams = true;
    }
    const bool mpeg1 = mpeg.mpegVideo.version == QIV_MPEG_VIDEO_1;
    // What a disc takes: MPEG-2 at a DVD size in a program stream or alone, MPEG-1 at SIF.
    const bool sif = plan.width == 352 && (plan.height == 240 || plan.height == 288);
    plan.dvdBound = output != MpegOutput::Transport && output != MpegOutput::AudioElementary &&
                    IsDvdFrameSize(plan.width, plan.height) &&
                    (mpeg1 ? sif : output != MpegOutput::Mpeg1System);
    if (plan.dvdBound && !plan.copyStreams) {
        SetSystemRate(plan);
    }
    SetMpegVideo(plan, mpeg.mpegVideo);
    plan.closedCaptions = mpeg.video.closedCaptions && plan.videoCodec == "mpeg2video";
    switch (output) {
    case MpegOutput::Mpeg1System:
        plan.muxer = "mpeg";
        break;
    case MpegOutput::Mpeg2Program:
        plan.muxer = "dvd";
        plan.packetSize = 2048;  // one DVD sector per pack
        plan.muxRate = 10080000; // the DVD's multiplex rate
        break;
    case MpegOutput::Transport:
        plan.muxer = "mpegts";
        break;
    case MpegOutput::AudioElementary:
        return SoundPlan(mpeg, std::move(plan));
    case MpegOutput::VideoElementary:
    case MpegOutput::Unknown:
        plan.muxer = mpeg1 ? "mpeg1video" : "mpeg2video";
        return plan;
    }
    SetMpegAudio(plan, mpeg.audio);
    return plan;
}

} // namespace

RenderPlanResult MakeRenderPlan(const QivRenderRequest& request) {
    RenderPlanResult result;
    result.refusal = QIV_E_INVALIDARG;
    switch (request.mode) {
    case QIV_RENDER_MODE_DV_AVI: {
        if (!IsUsable(request.avi.video, request.avi.outputPath)) {
            return result;
        }
        if (request.avi.video.width != 720 ||
            (request.avi.video.height != 480 && request.avi.video.height != 576)) {
            result.refusal = QIV_E_UNSUPPORTED;
            return result;
        }
        result.plan = DvPlan(request.avi);
        break;
    }
    case QIV_RENDER_MODE_MPEG:
        if (!IsUsable(request.mpeg.video, request.mpeg.outputPath)) {
            return result;
        }
        result.plan = MpegPlan(request);
        break;
    case QIV_RENDER_MODE_MPEG_EXTERNAL:
        // No outside encoder is installed with this engine (no QIV_RENDER_CAN_EXTERNAL_MPEG).
        result.refusal = QIV_E_UNSUPPORTED;
        return result;
    default:
        return result;
    }
    if (result.plan) {
        result.plan->threadCount = request.threadCount;
        result.refusal = QIV_S_OK;
    }
    return result;
}

} // namespace Velmora
