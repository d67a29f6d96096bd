// RenderPullSource: pictures and big-endian sound from a pull source, converted for the output.
#include "RenderPullSource.h"

#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/IQivDecodeRequest.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "RenderError.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

namespace {

constexpr int kSoundChunk = 1600; // sample frames asked at a time for sound alone

[[noreturn]] void ThrowStopped() {
    // The pull source gave up: the render cannot go on without what it withholds.
    throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, 0, "");
}

[[noreturn]] void ThrowMemory() {
    throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), "");
}

} // namespace

struct RenderPullSource::State {
    IQivBasebandObject* media = nullptr;
    IQivDecodeRequest* source = nullptr;
    RenderStreamFormat format;
    RenderChannelTake take;
    int64_t mediaIn = 0;
    int64_t frames = 0; // clip frames
    int64_t next = 0;   // the next clip frame, from 0
    bool pictures = false;
    bool sound = false;        // the object has sound and the output takes it
    int64_t sourceSamples = 0; // sample frames asked of the source for the clip, sound alone
    int64_t sourcePulled = 0;
    int64_t soundTotal = 0; // sample frames the clip gives the output
    int64_t soundWritten = 0;
    int sourceRate = 48000;
    int sourceChannels = 2;
    uint32_t sourceMask = 0;
    std::vector<uint8_t> pictureBytes;
    // The source said it filled a whole picture: its buffer is not cleared for the next ones (each
    // overwrites it all).
    bool sourceFills = false;
    std::vector<uint8_t> soundBytes;
    SwsContext* scaler = nullptr;
    // The pictures converted for the encoder: it holds on to some while later ones lean on them, and
    // the next frame goes into one it has let go (no copy of a held picture, no new buffers).
    std::vector<AVFrame*> converted;
    // The converter runs ahead of the render by a few pictures (each queued one is a reference on a
    // converted picture, so it is not converted into again before the encoder has it).
    std::thread converter;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<AVFrame*> queued; // null: the source gave up
    bool stopping = false;
    std::mutex sourceMutex; // the pull source is asked one call at a time
    AVFrame* samples = nullptr;
    AVFrame* filtered = nullptr;
    RenderSoundFilter filter;
    bool ended = false;

    ~State() {
        for (AVFrame*& picture : queued) {
            av_frame_free(&picture);
        }
        sws_freeContext(scaler);
        for (AVFrame*& picture : converted) {
            av_frame_free(&picture);
        }
        av_frame_free(&samples);
        av_frame_free(&filtered);
        if (media) {
            media->Release();
        }
    }
};

RenderPullSource::RenderPullSource(IQivBasebandObject* media, int64_t mediaIn, int64_t mediaOut,
                                   bool soundGroup, const RenderChannelTake& take,
                                   const RenderStreamFormat& format)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    media->AddRef();
    s.media = media;
    s.source = media->GetDecodeRequest();
    s.format = format;
    s.take = take;
    s.mediaIn = mediaIn;
    s.frames = mediaOut >= mediaIn ? mediaOut - mediaIn + 1 : 0;
    s.pictures = format.hasVideo;
    s.sound = format.hasAudio && media->HasAudio();
    const QivVideoInfo& video = media->GetVideoInfo();
    const QivAudioInfo& audio = media->GetAudioInfo();
    if (!s.source || (s.pictures && !media->HasVideo()) || (!s.pictures && !s.sound) ||
        (s.sound && audio.bitsPerSample != 16) || (!s.pictures && !soundGroup && video.rate == 0)) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR(EINVAL), "");
    }
    s.sourceRate = static_cast<int>(audio.samplingRate);
    s.sourceChannels = static_cast<int>(audio.channels);
    s.sourceMask = audio.channelMask;
    s.filtered = av_frame_alloc();
    s.samples = av_frame_alloc();
    if (!s.filtered || !s.samples) {
        ThrowMemory();
    }
    const int64_t outRate = format.audioSamplingRate;
    if (s.pictures) {
        s.soundTotal = format.hasAudio
                           ? av_rescale(s.frames, outRate * format.rateDenominator, format.rateNumerator)
                           : 0;
        s.pictureBytes.resize(media->GetPictureBytes());
        s.scaler =
            sws_getContext(static_cast<int>(video.width), static_cast<int>(video.height), AV_PIX_FMT_BGR24,
                           format.width, format.height, static_cast<AVPixelFormat>(format.pixelFormat),
                           SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!s.scaler) {
            throw RenderError(QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, AVERROR(EINVAL), "");
        }
    } else if (soundGroup) {
        s.sourceSamples = s.frames;
        s.soundTotal = av_rescale(s.frames, outRate, s.sourceRate);
    } else {
        s.sourceSamples = av_rescale(s.frames, int64_t{s.sourceRate} * video.scale, video.rate);
        s.soundTotal = av_rescale(s.frames, outRate * video.scale, video.rate);
    }
}

RenderPullSource::~RenderPullSource() {
    StopConverter();
}

int64_t RenderPullSource::FrameCount() const {
    return m_state->pictures ? m_state->frames : m_state->soundTotal;
}

bool RenderPullSource::Step(RenderOutput& output, const std::function<bool(int)>&) {
    State& s = *m_state;
    if (s.ended) {
        return false;
    }
    if (s.pictures) {
        if (s.next >= s.frames) {
            End(output);
            return false;
        }
        if (!s.converter.joinable()) {
            s.converter = std::thread([this] { ConvertPictures(); });
        }
        AVFrame* picture = nullptr;
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.changed.wait(lock, [&] { return !s.queued.empty(); });
            picture = s.queued.front();
            s.queued.pop_front();
        }
        s.changed.notify_all();
        if (!picture) {
            ThrowStopped();
        }
        output.WritePicture(picture);
        av_frame_free(&picture); // the encoder keeps its own reference while it needs the picture
        ++s.next;
        // The sound of the pictures so far, at the output's picture rate.
        if (s.sound) {
            const int64_t due =
                av_rescale(s.next, int64_t{s.sourceRate} * s.format.rateDenominator, s.format.rateNumerator);
            WriteSound(output, due - s.sourcePulled);
        } else if (s.format.hasAudio) {
            const int64_t due =
                av_rescale(s.next, int64_t{s.format.audioSamplingRate} * s.format.rateDenominator,
                           s.format.rateNumerator);
            output.WriteSilence(due - s.soundWritten);
            s.soundWritten = due;
        }
        return true;
    }
    const int64_t left = s.sourceSamples - s.sourcePulled;
    if (left <= 0) {
        End(output);
        return false;
    }
    WriteSound(output, std::min<int64_t>(left, kSoundChunk));
    return true;
}

void RenderPullSource::ConvertPictures() {
    State& s = *m_state;
    constexpr size_t kAhead = 3; // pictures converted ahead at most
    for (int64_t frame = 0; frame < s.frames; ++frame) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.changed.wait(lock, [&] { return s.stopping || s.queued.size() < kAhead; });
            if (s.stopping) {
                return;
            }
        }
        AVFrame* picture = nullptr;
        try {
            picture = ConvertPicture(frame);
        } catch (...) {
            picture = nullptr; // out of memory: the render fails as with a source that gives up
        }
        {
            const std::lock_guard<std::mutex> hold(s.mutex);
            s.queued.push_back(picture);
        }
        s.changed.notify_all();
        if (!picture) {
            return;
        }
    }
}

AVFrame* RenderPullSource::ConvertPicture(int64_t frame) {
    State& s = *m_state;
    const uint64_t index = static_cast<uint64_t>(s.mediaIn + frame);
    const auto low = static_cast<uint32_t>(index);
    const auto high = static_cast<uint32_t>(index >> 32);
    const auto length = static_cast<uint32_t>(s.pictureBytes.size());
    // A source that lends its own picture is converted from directly; any other fills the buffer,
    // cleared first (a picture left unfilled is black) unless the source fills whole pictures.
    const uint8_t* lent = nullptr;
    {
        const std::lock_guard<std::mutex> hold(s.sourceMutex);
        if (s.source->LendPicture(0, low, high, length, &lent) != 0) {
            return nullptr;
        }
    }
    if (!lent) {
        QivDecodeResult result;
        if (!s.sourceFills) {
            std::fill(s.pictureBytes.begin(), s.pictureBytes.end(), uint8_t{0});
        }
        const std::lock_guard<std::mutex> hold(s.sourceMutex);
        if (s.source->GetPicture(0, low, high, s.pictureBytes.data(), length, &result) != 0) {
            return nullptr;
        }
        s.sourceFills = result.filled == 1;
    }
    const auto giveBack = [&] {
        if (lent) {
            const std::lock_guard<std::mutex> hold(s.sourceMutex);
            s.source->ReturnPicture(lent);
        }
    };
    AVFrame* picture = nullptr;
    try {
        picture = FreePicture();
    } catch (...) {
        giveBack();
        throw;
    }
    const QivVideoInfo& video = s.media->GetVideoInfo();
    const uint8_t* planes[1] = {lent ? lent : s.pictureBytes.data()};
    const int strides[1] = {static_cast<int>((video.width * 3 + 3) / 4 * 4)};
    sws_scale(s.scaler, planes, strides, 0, static_cast<int>(video.height), picture->data, picture->linesize);
    giveBack();
    picture->sample_aspect_ratio = AVRational{s.format.aspectNumerator, s.format.aspectDenominator};
    picture->top_field_first = s.format.fieldOrder == RenderFieldOrder::BottomFirst ? 0 : 1;
    AVFrame* handed = av_frame_clone(picture);
    if (!handed) {
        ThrowMemory();
    }
    return handed;
}

void RenderPullSource::StopConverter() {
    State& s = *m_state;
    if (!s.converter.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(s.mutex);
        s.stopping = true;
    }
    s.changed.notify_all();
    s.converter.join();
}

AVFrame* RenderPullSource::FreePicture() {
    State& s = *m_state;
    for (AVFrame* picture : s.converted) {
        if (av_frame_is_writable(picture)) {
            return picture;
        }
    }
    AVFrame* picture = av_frame_alloc();
    if (!picture) {
        ThrowMemory();
    }
    s.converted.push_back(picture);
    picture->width = s.format.width;
    picture->height = s.format.height;
    picture->format = s.format.pixelFormat;
    CheckRender(av_frame_get_buffer(picture, 0), QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, "");
    return picture;
}

void RenderPullSource::WriteSound(RenderOutput& output, int64_t sampleFrames) {
    State& s = *m_state;
    if (sampleFrames <= 0) {
        return;
    }
    const int count = static_cast<int>(sampleFrames);
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(s.sourceChannels) * 2;
    s.soundBytes.assign(bytes, 0);
    uint32_t length = static_cast<uint32_t>(bytes);
    {
        const std::lock_guard<std::mutex> hold(s.sourceMutex);
        if (s.source->FillBuffer(0, 0, 0, static_cast<uint32_t>(count), s.soundBytes.data(), &length) != 0) {
            ThrowStopped();
        }
    }
    av_frame_unref(s.samples);
    s.samples->nb_samples = count;
    s.samples->format = AV_SAMPLE_FMT_S16;
    s.samples->sample_rate = s.sourceRate;
    if (s.sourceMask != 0 && __builtin_popcount(s.sourceMask) == s.sourceChannels) {
        av_channel_layout_from_mask(&s.samples->ch_layout, RenderLayoutMask(s.sourceMask));
    } else {
        av_channel_layout_default(&s.samples->ch_layout, s.sourceChannels);
    }
    CheckRender(av_frame_get_buffer(s.samples, 0), QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, "");
    // Big-endian samples to the machine's order; what the source left unfilled stays silent.
    const size_t filled = std::min<size_t>(length, bytes) & ~size_t{1};
    uint8_t* to = s.samples->data[0];
    std::fill(to, to + bytes, uint8_t{0});
    for (size_t i = 0; i < filled; i += 2) {
        const auto value = static_cast<uint16_t>((s.soundBytes[i] << 8) | s.soundBytes[i + 1]);
        to[i] = static_cast<uint8_t>(value & 0xff);
        to[i + 1] = static_cast<uint8_t>(value >> 8);
    }
    s.samples->pts = s.sourcePulled;
    s.sourcePulled += count;
    if (!s.filter.IsBuilt()) {
        s.filter.Build(*s.samples, s.take, 0, -1, s.format, "");
    }
    s.filter.Push(s.samples);
    s.filter.Drain(output, s.filtered, s.soundTotal, s.soundWritten);
}

void RenderPullSource::End(RenderOutput& output) {
    State& s = *m_state;
    s.ended = true;
    StopConverter();
    if (s.filter.IsBuilt()) {
        s.filter.Push(nullptr);
        s.filter.Drain(output, s.filtered, s.soundTotal, s.soundWritten);
    }
    if (s.soundTotal > s.soundWritten) {
        output.WriteSilence(s.soundTotal - s.soundWritten);
        s.soundWritten = s.soundTotal;
    }
}

} // namespace Velmora
