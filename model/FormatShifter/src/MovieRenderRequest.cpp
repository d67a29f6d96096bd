// MovieRenderRequest: codec by codec, the mode, stream type, encoder settings and output place.
#include "MovieRenderRequest.h"

#include "FormatShifter/LMpegTranscodeSetting.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivMpegObject.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoFormat.h"

#include <algorithm>

namespace Velmora {

namespace {

// Turns a target format and an opened movie into the complete settings of one render, with the
// extension and folder of its output. ShouldRenderWithOutsideEncoder comes first, as its answer is
// an argument of BuildMovieRenderRequest, which picks the helpers by codec.
// BuildRegulatorRenderRequest instead starts from the source's own settings. Both builders clear
// the target before filling it, and SetRenderOutputPath goes by the mode they set, so the path
// must be set after them.
constexpr uint32_t kMpeg1BitRate = 1151929;
constexpr uint32_t kMpeg1MaxBitRate = 9000000;
constexpr uint32_t kMpegAudioBitRate = 256000;
constexpr int kScanProgressive = 3;
constexpr int kBitRateVariable = 2;
constexpr int kQuickRegulationDone = 2; // LMpegConversionState::CONVERSION_QUICK_DONE

// The two encoders have separate sets of stream type constants, so the one chosen must match the
// mode that MpegBlock sets from the same flag.
int StreamType(bool outsideEncoder, int outsideType, int ownType) {
    return outsideEncoder ? outsideType : ownType;
}

// The frame size is the target's, while aspect and frame rate are the source's. MpegBlock replaces
// the aspect afterwards for the engine's own encoder.
void SetPicture(QivVideoSettings& video, const LVideoFormat& format, const IQivMediaObject& media) {
    const QivVideoInfo& info = media.GetVideoInfo();
    video.width = format.width;
    video.height = format.height;
    video.aspectX = info.aspectX;
    video.aspectY = info.aspectY;
    video.rateNumerator = info.rate;
    // Keeps the denominator from being zero: rate 30000 with scale 1001 stays 30000/1001, while
    // rate 25 with scale 0 becomes 25/1.
    video.rateDenominator = info.scale ? info.scale : 1;
}

void SetMatrices(QivMpegVideoSettings& video) {
    video.intraMatrix = QivDefaultIntraMatrix();
    video.nonIntraMatrix = MovieNonIntraMatrix();
}

// Both bit rates are fixed, whatever rates the format carries; only its rate mode is used.
void SetMpeg1Video(QivMpegVideoSettings& video, const LVideoFormat& format) {
    video.version = QIV_MPEG_VIDEO_1;
    video.variableBitRate = format.bitRateMode == kBitRateVariable;
    video.bitRate = kMpeg1BitRate;
    video.maxBitRate = kMpeg1MaxBitRate;
    video.minBitRate = 0;
    SetMatrices(video);
}

void SetMpeg2Video(QivMpegVideoSettings& video, const LVideoFormat& format, bool outsideEncoder) {
    video.version = QIV_MPEG_VIDEO_2;
    // The outside encoder is always given a variable rate, whatever the format's mode says.
    video.variableBitRate = outsideEncoder || format.bitRateMode == kBitRateVariable;
    // For the engine's own encoder a rate of 0 means none was given, and the maximum takes its
    // place: 0 with a maximum of 8000000 asks for 8000000. The outside encoder gets the 0
    // unchanged.
    video.bitRate = (!outsideEncoder && format.bitRate == 0) ? format.maxBitRate : format.bitRate;
    video.maxBitRate = format.maxBitRate;
    video.minBitRate = 0;
    SetMatrices(video);
    // These two small frame sizes are encoded as progressive even when the format's scan code says
    // otherwise; 352x480 still goes by its scan code.
    const bool sif = format.width == 352 && (format.height == 240 || format.height == 288);
    video.progressive = format.scanCode == kScanProgressive || sif;
    video.topFieldFirst = true;
}

void SetAudio(QivAudioSettings& audio, int codec, const IQivMediaObject& media) {
    if (media.HasAudio()) {
        const QivAudioInfo& info = media.GetAudioInfo();
        audio.samplingRate = info.samplingRate;
        audio.channels = info.channels;
        audio.bitsPerSample = info.bitsPerSample;
    } else {
        // A movie without sound still gets complete audio settings, so no field is left at
        // whatever the structure started with.
        audio.samplingRate = 48000;
        audio.channels = 2;
        audio.bitsPerSample = 16;
    }
    audio.channelMask = 3;
    if (codec == LVideoFormat::VC_MPEG1_PS || codec == LVideoFormat::VC_MPEG1_ES) {
        audio.channels = std::min<uint32_t>(audio.channels, 2);
        // One bit for each channel: a mono source gives (1 << 1) - 1 = 1 and stereo gives 3. The
        // cap on the line before comes first, so a six-channel source also ends at 2 channels and
        // mask 3.
        audio.channelMask = (1u << audio.channels) - 1;
    } else if (codec == LVideoFormat::VC_MPEG2_PS || codec == LVideoFormat::VC_MPEG2_ES) {
        // Program and elementary streams are always stereo, even from a mono source. A transport
        // stream matches neither branch and keeps the source's channel count.
        audio.channels = 2;
    }
    audio.kind = QIV_RENDER_AUDIO_MPEG;
    audio.mpeg.layer = 0;
    audio.mpeg.bitRate = kMpegAudioBitRate;
}

// Sound is fixed at 48 kHz, 16-bit stereo and does not depend on the source; from the media object
// come only aspect and frame rate.
void SetDvAvi(MovieRenderTarget& target, const LVideoFormat& format, const IQivMediaObject& media) {
    QivRenderRequest& request = target.request;
    request.mode = QIV_RENDER_MODE_DV_AVI;
    request.streamType = 0;
    SetPicture(request.avi.video, format, media);
    request.avi.progressive = format.scanCode == kScanProgressive;
    request.avi.audioSamplingRate = 48000;
    request.avi.audioChannels = 2;
    request.avi.audioBitsPerSample = 16;
    request.avi.audioSetting = 3;
    target.extension = u"avi";
}

// The MPEG block of `outsideEncoder`'s mode with the picture and sound settings of both encoders.
QivMpegRenderSettings& MpegBlock(MovieRenderTarget& target, const LVideoFormat& format,
                                 const LVideoFormat* source, const IQivMediaObject& media,
                                 bool outsideEncoder) {
    QivRenderRequest& request = target.request;
    request.mode = outsideEncoder ? QIV_RENDER_MODE_MPEG_EXTERNAL : QIV_RENDER_MODE_MPEG;
    // The request has a separate block for each encoder. The reference returned points into the
    // target, so the caller can go on filling the same block, and it is valid only as long as the
    // target is.
    QivMpegRenderSettings& block = outsideEncoder ? request.external : request.mpeg;
    SetPicture(block.video, format, media);
    if (!outsideEncoder) {
        // Must follow SetPicture, which has just written the source's aspect here. The outside
        // encoder keeps that aspect and gets no caption setting.
        block.video.aspectX = format.aspectX;
        block.video.aspectY = format.aspectY;
        // Without a known source format captions are off.
        block.video.closedCaptions = source && source->closedCaptions;
    }
    SetAudio(block.audio, format.codec, media);
    return block;
}

} // namespace

const QivQuantiserMatrix& MovieNonIntraMatrix() {
    return QivDiscNonIntraMatrix();
}

// Only MPEG-2 program and elementary targets can go outside. The MPEG preference counts for MPEG-2
// sources alone, so an MPEG-1 source is decided by the DV preference, which is consulted whatever
// the source is. Both need an earlier successful engine probe.
bool ShouldRenderWithOutsideEncoder(int targetCodec, int sourceCodec) {
    if (targetCodec != LVideoFormat::VC_MPEG2_PS && targetCodec != LVideoFormat::VC_MPEG2_ES) {
        return false;
    }
    const bool mpegSource = sourceCodec == LVideoFormat::VC_MPEG2_PS ||
                            sourceCodec == LVideoFormat::VC_MPEG2_TS ||
                            sourceCodec == LVideoFormat::VC_MPEG2_ES;
    return (mpegSource && LMpegTranscodeSetting::ShouldUseTmpegEncFromMpegConversion()) ||
           LMpegTranscodeSetting::ShouldUseTmpegEncFromDvConversion();
}

bool BuildMovieRenderRequest(const LVideoFormat& format, const LVideoFormat* source,
                             const IQivMediaObject& media, bool outsideEncoder, MovieRenderTarget& target) {
    // Clears whatever an earlier request left behind; a codec refused below therefore leaves the
    // target blank.
    target = MovieRenderTarget{};
    QivRenderRequest& request = target.request;
    switch (format.codec) {
    case LVideoFormat::VC_DV_AVI:
        SetDvAvi(target, format, media);
        return true;
    case LVideoFormat::VC_MPEG1_PS:
    case LVideoFormat::VC_MPEG1_ES: {
        const bool system = format.codec == LVideoFormat::VC_MPEG1_PS;
        SetMpeg1Video(MpegBlock(target, format, source, media, outsideEncoder).mpegVideo, format);
        request.streamType =
            system
                ? StreamType(outsideEncoder, QIV_EXTERNAL_STREAM_MPEG1_SYSTEM, QIV_RENDER_STREAM_MPEG1_SYSTEM)
                : StreamType(outsideEncoder, QIV_EXTERNAL_STREAM_VIDEO_ES, QIV_RENDER_STREAM_VIDEO_ES);
        target.extension = system ? u"mpg" : u"m1v";
        // An elementary stream goes to the temporary folder; the system stream keeps the default
        // place.
        target.inTemporaryFolder = !system;
        return true;
    }
    case LVideoFormat::VC_MPEG2_PS:
    case LVideoFormat::VC_MPEG2_ES: {
        const bool program = format.codec == LVideoFormat::VC_MPEG2_PS;
        SetMpeg2Video(MpegBlock(target, format, source, media, outsideEncoder).mpegVideo, format,
                      outsideEncoder);
        request.streamType =
            program ? StreamType(outsideEncoder, QIV_EXTERNAL_STREAM_MPEG2_PROGRAM,
                                 QIV_RENDER_STREAM_MPEG2_PROGRAM)
                    : StreamType(outsideEncoder, QIV_EXTERNAL_STREAM_VIDEO_ES, QIV_RENDER_STREAM_VIDEO_ES);
        target.extension = program ? u"mpg" : u"m2v";
        target.inTemporaryFolder = !program;
        return true;
    }
    case LVideoFormat::VC_MPEG2_TS: {
        // Only two kinds of transport stream can be made. The check stands before any setting is
        // written, so a refusal leaves the target as cleared above.
        if (format.transportStreamKind != 1 && format.transportStreamKind != 4) {
            return false;
        }
        const bool camcorder = format.transportStreamKind == 1;
        // Passes false instead of the caller's flag: a transport stream is made by the engine's
        // own encoder even if the outside one was asked for. The stream types below are for that
        // reason taken from the engine's own set.
        SetMpeg2Video(MpegBlock(target, format, source, media, false).mpegVideo, format, false);
        request.streamType = camcorder ? QIV_RENDER_STREAM_CAMCORDER_TS : QIV_RENDER_STREAM_TRANSPORT;
        target.extension = camcorder ? u"mmv" : u"m2t";
        return true;
    }
    default:
        return false;
    }
}

// Most settings are copied from the opened movie; the format supplies the scan code, the size
// compared with SIF and, once its quick regulation is done, the rates. The flag for PAL does no
// more than choose which SIF size is compared.
void BuildRegulatorRenderRequest(const LVideoFormat& format, const IQivMediaObject& media, bool palSystem,
                                 MovieRenderTarget& target) {
    target = MovieRenderTarget{};
    target.extension = u"mpg";
    QivRenderRequest& request = target.request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    QivMpegRenderSettings& block = request.mpeg;
    // Settings that are the source's own ask for the source as it is: its packets are copied into
    // the new stream. Only the rates of a target whose quick regulation is done ask for an encode.
    block.remultiplex = format.conversionState != kQuickRegulationDone;
    const QivVideoInfo& video = media.GetVideoInfo();
    block.video.width = video.width;
    block.video.height = video.height;
    block.video.aspectX = video.aspectX;
    block.video.aspectY = video.aspectY;
    block.video.rateNumerator = video.rate;
    block.video.rateDenominator = video.scale ? video.scale : 1;
    block.video.closedCaptions = video.closedCaptions;

    QivMpegVideoSettings& mpeg = block.mpegVideo;
    const auto* mpegObject = dynamic_cast<const IQivMpegObject*>(&media);
    mpeg.version = QIV_MPEG_VIDEO_2;
    // A media object that is not MPEG has no rate mode to read and is treated as constant rate.
    mpeg.variableBitRate = mpegObject && mpegObject->GetMpegInfo().bitRateMode != 0;
    // The source's one rate serves as both target and maximum here. The branch below must come
    // later, as it replaces the mode and both rates: a source at 8000000 with a regulated format
    // of 4000000 and maximum 6000000 ends with the latter two.
    mpeg.bitRate = video.bitRate;
    mpeg.maxBitRate = video.bitRate;
    if (format.conversionState == kQuickRegulationDone) {
        mpeg.variableBitRate = format.bitRateMode == kBitRateVariable;
        mpeg.bitRate = format.bitRate;
        mpeg.maxBitRate = format.maxBitRate;
    }
    mpeg.minBitRate = 0;
    SetMatrices(mpeg);
    const LResolutionSet& sif = palSystem ? LResolutionSet::MPEG2_PAL_PROGRESSIVE_SIF_NORMAL
                                          : LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL;
    // A frame of exactly the SIF size of the chosen system counts as progressive whatever its scan
    // code; both width and height have to match.
    mpeg.progressive = format.scanCode == kScanProgressive ||
                       (format.width == sif.GetWidth() && format.height == sif.GetHeight());
    mpeg.topFieldFirst = true;

    const QivAudioInfo& audio = media.GetAudioInfo();
    block.audio.samplingRate = audio.samplingRate;
    block.audio.channels = audio.channels;
    block.audio.bitsPerSample = audio.bitsPerSample;
    block.audio.channelMask = audio.channelMask;
    block.audio.kind = QIV_RENDER_AUDIO_MPEG;
    QivMpegAudioStream stream;
    // The first sound stream gives the layer. Its structure is read only after GetAudioStream
    // succeeded, and 0 is used when there is no MPEG object or no such stream.
    block.audio.mpeg.layer = mpegObject && mpegObject->GetAudioStream(0, stream) ? stream.streamType : 0;
    block.audio.mpeg.bitRate = audio.bitRate;
}

// Overwrites every sound setting except the bit rate with fixed values, so it has to be called
// after a builder, which would otherwise replace them with the source's.
void SetStereoMpegSound(QivAudioSettings& audio, uint32_t bitRate) {
    audio.samplingRate = 48000;
    audio.channels = 2;
    audio.bitsPerSample = 16;
    audio.channelMask = 3;
    audio.kind = QIV_RENDER_AUDIO_MPEG;
    audio.mpeg.layer = 0;
    audio.mpeg.bitRate = bitRate;
}

// Puts the path into the block that belongs to the request's mode, so the mode has to be final by
// now: a later change would leave the path in another block. Any mode but the two named here uses
// the engine's own MPEG block.
void SetRenderOutputPath(QivRenderRequest& request, const std::u16string& path) {
    switch (request.mode) {
    case QIV_RENDER_MODE_DV_AVI:
        request.avi.outputPath = path;
        break;
    case QIV_RENDER_MODE_MPEG_EXTERNAL:
        request.external.outputPath = path;
        break;
    default:
        request.mpeg.outputPath = path;
        break;
    }
}

} // namespace Velmora
