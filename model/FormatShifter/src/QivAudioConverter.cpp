// QivAudioConverter: which sound it takes, and the render request of the audio elementary output.
#include "QivAudioConverter.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Velmora {

namespace {

// Decides whether an item's sound can be rendered to an elementary audio stream and describes that
// render to the engine. The base class drives it: its Prepare asks for the request first and for
// the channel choice afterwards, and both read the target format kept by the base. The request
// itself is built by a free function that depends only on the format and the process's video
// system, so it can be used without a converter.
constexpr uint32_t kVideoRate = 8000000;

bool OneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The MPEG audio layer code of an audio codec.
int LayerOf(int codec) {
    switch (codec) {
    case LAudioFormat::AC_ENGINE_KIND4:
        return 2;
    case LAudioFormat::AC_MPEG_AUDIO:
        return 3;
    case LAudioFormat::AC_MPEG_AUDIO_4:
        return 1;
    default:
        return 0;
    }
}

} // namespace

QivAudioConverter::QivAudioConverter() = default;

QivAudioConverter::QivAudioConverter(const QivAudioConverter& prototype) : QivRenderShifter(prototype) {}

QivAudioConverter::~QivAudioConverter() = default;

IFormatShifter* QivAudioConverter::Clone() const {
    return new QivAudioConverter(*this);
}

bool QivAudioConverter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    const auto* audio = dynamic_cast<const LAudioFormat*>(&target);
    // These three codecs are the ones BuildAudioRenderRequest has a case for. A codec added only
    // here would be accepted and then fail in Prepare.
    if (!item || !audio || audio->mediaKind != LMediaFormat::MK_AUDIO ||
        !OneOf(audio->codec, {LAudioFormat::AC_MPEG_AUDIO, LAudioFormat::AC_AC3, LAudioFormat::AC_RAW_PCM})) {
        return false;
    }
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const LMediaFormat* source = info ? info->GetFormat() : nullptr;
    if (!source) {
        return false;
    }
    if (source->mediaKind == LMediaFormat::MK_AUDIO) {
        return OneOf(source->codec, {0, 1, 2, 3, 4, 5, 12, 13});
    }
    return source->mediaKind == LMediaFormat::MK_VIDEO && OneOf(source->codec, {0, 1, 3, 5, 6});
}

bool BuildAudioRenderRequest(const LAudioFormat& format, MovieRenderTarget& target) {
    // The request is built in a local and moved out at the end, so `target` is unchanged when the
    // codec is refused.
    MovieRenderTarget built;
    built.prefix = u"AUD";
    built.inTemporaryFolder = true;
    QivRenderRequest& request = built.request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_AUDIO_ES;
    QivMpegRenderSettings& block = request.mpeg;
    QivAudioSettings& audio = block.audio;
    switch (format.codec) {
    case LAudioFormat::AC_MPEG_AUDIO:
        built.extension = u"mp2";
        audio.kind = QIV_RENDER_AUDIO_MPEG;
        audio.mpeg.layer = LayerOf(format.codec);
        audio.mpeg.bitRate = format.bitRate;
        break;
    case LAudioFormat::AC_AC3:
        built.extension = u"ac3";
        audio.kind = QIV_RENDER_AUDIO_AC3;
        // The higher of the two rates wins: 192000 with an auxiliary2 of 448000 gives 448000. A
        // negative auxiliary2 is raised to 0 before the cast, since -1 as unsigned would be
        // 4294967295 and would win.
        audio.ac3.bitRate = std::max(format.bitRate, static_cast<uint32_t>(std::max(format.auxiliary2, 0)));
        break;
    case LAudioFormat::AC_RAW_PCM:
        built.extension = u"pcm";
        audio.kind = QIV_RENDER_AUDIO_PCM;
        break;
    default:
        return false;
    }
    // A frame of the video system carries the sound's time: its lines and rate, 4:3.
    const bool ntsc = !LVideoSystemSetting::IsVideoSystemPal();
    const unsigned long lines = LVideoSystemSetting::GetResolution();
    block.video.width = 720;
    // A resolution of 0 falls back to the system's usual line count, 480 or 576, so the height is
    // not 0.
    block.video.height = static_cast<uint32_t>(lines != 0 ? lines : (ntsc ? 480 : 576));
    block.video.aspectX = 4;
    block.video.aspectY = 3;
    // The rate is a fraction: 30000/1001 is about 29.97 frames a second, 25000/1000 is exactly 25.
    block.video.rateNumerator = ntsc ? 30000 : 25000;
    block.video.rateDenominator = ntsc ? 1001 : 1000;
    block.mpegVideo.variableBitRate = false;
    // Average and maximum are the same because the variable bit rate is off.
    block.mpegVideo.bitRate = kVideoRate;
    block.mpegVideo.maxBitRate = kVideoRate;
    block.mpegVideo.topFieldFirst = true;
    audio.samplingRate = format.samplingRate;
    audio.channels = format.GetSelectedChannelCount();
    audio.bitsPerSample = format.bitsPerSample;
    audio.channelMask = format.selectedChannelMask;
    target = std::move(built);
    return true;
}

bool QivAudioConverter::MakeRequest(const IQivMediaObject&, MovieRenderTarget& target) {
    // The cast gives null both for a missing target and for one that is not audio; the false
    // result then makes Prepare release the engine.
    const auto* format = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    return format && BuildAudioRenderRequest(*format, target);
}

bool QivAudioConverter::TakeChannels(IQivMediaObject& media) {
    const auto* format = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    // The source's channels are selected from the full count and mask, while the request above
    // carries the selected ones. With either value 0 nothing is selected, and Prepare still goes
    // on.
    if (format && format->GetChannelCount() != 0 && format->channelMask != 0) {
        media.SelectChannels(format->GetChannelCount(), format->channelMask, 0);
    }
    return true;
}

} // namespace Velmora
