// Frame decoding at a position: seek to the key frame before it, decode up to it, scale with swscale.
#include "MovieFrameReader.h"

#include "FormatInput.h"
#include "PictureTurn.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

namespace Velmora {
namespace {

// Seeks that land past the target before decoding starts from the beginning.
constexpr int kSeekAttempts = 4;

std::atomic<int64_t> g_decodedFrames{0};
std::atomic<int64_t> g_fullSizeFrames{0};

} // namespace

struct MovieFrameReader::State {
    int streamIndex = -1;
    const AVCodec* codec = nullptr;
    AVCodecContext* decoder = nullptr;
    int reduction = 0;          // the decoder's lowres
    AVFrame* frame = nullptr;   // the frame decoded last
    AVFrame* pending = nullptr; // a decoded frame not yet returned
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    SwsContext* planeScaler = nullptr;
    int quarterTurns = 0;          // clockwise turns that show the pictures upright
    std::vector<uint8_t> unturned; // a scaled picture before it is turned
    int64_t startPts = 0;
    int64_t lastPts = AV_NOPTS_VALUE; // the last frame's time stamp, where the length is known
    int64_t frameDuration = 1;        // in stream time-base units
    AVRational timeBase{1, 1};
    AVRational frameRate{0, 1}; // frames per second, {0, 1} when the stream does not say
    bool haveFrame = false;
    bool endOfInput = false;
    int64_t frameIndex = -1; // of `frame`
    // After a rewind frames are counted: the time stamps of some demuxers (raw DV) do not restart
    // after a seek to the first byte. After a seek by time stamp they are taken from the stamps.
    bool countFrames = true;
    // Every picture stands alone (DV, Motion JPEG): a seek lands on the target itself.
    bool intraOnly = false;
    int threads = 1;
    bool copyMode = false;

    ~State() {
        sws_freeContext(scaler);
        sws_freeContext(planeScaler);
        av_packet_free(&packet);
        av_frame_free(&pending);
        av_frame_free(&frame);
        avcodec_free_context(&decoder);
    }
};

std::unique_ptr<MovieFrameReader> MovieFrameReader::Open(const std::string& path, int threads) {
    std::unique_ptr<MovieFrameReader> reader(new MovieFrameReader());
    reader->input_ = FormatInput::OpenFile(path);
    if (!reader->input_) {
        return nullptr;
    }
    AVFormatContext* c = reader->input_->Context();
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(c, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    AVStream* stream = c->streams[index];
    state->streamIndex = index;
    state->codec = codec;
    state->frame = av_frame_alloc();
    state->pending = av_frame_alloc();
    state->packet = av_packet_alloc();
    state->threads = std::max(1, threads);
    reader->state_ = std::move(state);
    if (!reader->state_->frame || !reader->state_->pending || !reader->state_->packet ||
        !reader->OpenDecoder(0) || stream->codecpar->width <= 0 || stream->codecpar->height <= 0) {
        return nullptr;
    }
    state = std::move(reader->state_);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec->id);
    state->intraOnly = descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0;
    state->timeBase = stream->time_base;
    state->startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        state->frameRate = rate;
        state->frameDuration = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(rate), stream->time_base));
    }
    const int64_t duration =
        stream->duration != AV_NOPTS_VALUE && stream->duration > 0
            ? stream->duration
            : (c->duration > 0 ? av_rescale_q(c->duration, AVRational{1, AV_TIME_BASE}, stream->time_base)
                               : 0);
    if (duration > state->frameDuration) {
        state->lastPts = state->startPts + duration - state->frameDuration;
    }
    reader->width_ = stream->codecpar->width;
    reader->height_ = stream->codecpar->height;
    // The width the picture shows at: the coded width stretched by the sample aspect ratio.
    AVRational sar = stream->sample_aspect_ratio.num > 0 ? stream->sample_aspect_ratio
                                                         : stream->codecpar->sample_aspect_ratio;
    // Pictures shown turned upright by a quarter are given as wide as they are coded high.
    state->quarterTurns = UprightQuarterTurns(stream);
    if (state->quarterTurns % 2 == 1) {
        std::swap(reader->width_, reader->height_);
        sar = sar.num > 0 && sar.den > 0 ? av_inv_q(sar) : sar;
    }
    reader->displayWidth_ = reader->width_;
    if (sar.num > 0 && sar.den > 0) {
        reader->displayWidth_ = static_cast<int>(av_rescale(reader->width_, sar.num, sar.den));
    }
    reader->state_ = std::move(state);
    return reader;
}

MovieFrameReader::~MovieFrameReader() = default;

bool MovieFrameReader::OpenDecoder(int reduction) {
    State& s = *state_;
    avcodec_free_context(&s.decoder);
    s.decoder = avcodec_alloc_context3(s.codec);
    if (!s.decoder ||
        avcodec_parameters_to_context(s.decoder, input_->Context()->streams[s.streamIndex]->codecpar) < 0) {
        avcodec_free_context(&s.decoder);
        return false;
    }
    s.decoder->thread_count = s.threads;
    s.decoder->skip_loop_filter = s.copyMode ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    s.decoder->lowres = reduction;
    if (avcodec_open2(s.decoder, s.codec, nullptr) < 0) {
        avcodec_free_context(&s.decoder);
        return false;
    }
    s.reduction = reduction;
    return true;
}

int64_t MovieFrameReader::DecodedFrames() {
    return g_decodedFrames.load();
}

int64_t MovieFrameReader::FullSizeDecodedFrames() {
    return g_fullSizeFrames.load();
}

void MovieFrameReader::SetCopyMode(bool copy) {
    state_->copyMode = copy;
    if (state_->decoder != nullptr) {
        state_->decoder->skip_loop_filter = copy ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
    }
}

int64_t MovieFrameReader::FrameDuration() const {
    return state_->frameDuration;
}

int64_t MovieFrameReader::FramePts() const {
    const State& s = *state_;
    if (!s.haveFrame) {
        return AV_NOPTS_VALUE;
    }
    const int64_t pts = s.frame->best_effort_timestamp;
    return pts != AV_NOPTS_VALUE ? pts : s.startPts + s.frameIndex * s.frameDuration;
}

int64_t MovieFrameReader::TargetPts(uint32_t milliseconds) const {
    const State& s = *state_;
    int64_t target =
        s.startPts + av_rescale_q_rnd(milliseconds, AVRational{1, 1000}, s.timeBase, AV_ROUND_DOWN);
    if (s.lastPts != AV_NOPTS_VALUE) {
        target = std::min(target, s.lastPts);
    }
    return target;
}

int MovieFrameReader::MaxReduction() const {
    // Only where every picture stands alone: reduced pictures that others are predicted from would
    // carry their errors on to the end of the group.
    return state_->intraOnly ? state_->codec->max_lowres : 0;
}

bool MovieFrameReader::SetReduction(int reduction) {
    State& s = *state_;
    reduction = std::clamp(reduction, 0, MaxReduction());
    if (s.decoder && reduction == s.reduction) {
        return true;
    }
    av_frame_unref(s.frame);
    av_frame_unref(s.pending);
    s.haveFrame = false;
    s.endOfInput = false;
    return OpenDecoder(reduction);
}

bool MovieFrameReader::Seek(int64_t targetPts) {
    if (av_seek_frame(input_->Context(), state_->streamIndex, targetPts, AVSEEK_FLAG_BACKWARD) < 0) {
        return SeekToStart();
    }
    ResetDecoder();
    state_->frameIndex = (targetPts - state_->startPts) / state_->frameDuration - 1;
    state_->countFrames = false;
    return true;
}

bool MovieFrameReader::SeekToStart() {
    AVFormatContext* c = input_->Context();
    // Streams without an index go back to their first byte; MP4/MOV, Matroska and ASF files start
    // with headers, not pictures, and are rewound by time stamp (a byte rewind of ASF lands in its
    // header and the first pictures decode grey).
    const std::string_view name = c->iformat->name;
    const bool indexed = name.rfind("mov", 0) == 0 || name.rfind("matroska", 0) == 0 || name == "asf";
    const auto byTime = [&] {
        return av_seek_frame(c, state_->streamIndex, state_->startPts, AVSEEK_FLAG_BACKWARD) >= 0;
    };
    if (indexed ? !byTime() : (av_seek_frame(c, -1, 0, AVSEEK_FLAG_BYTE) < 0 && !byTime())) {
        return false;
    }
    ResetDecoder();
    state_->frameIndex = -1;
    state_->countFrames = true;
    return true;
}

void MovieFrameReader::ResetDecoder() {
    avcodec_flush_buffers(state_->decoder);
    state_->endOfInput = false;
    state_->haveFrame = false;
}

// Decodes the next frame into state_->pending; false at the end of the stream.
bool MovieFrameReader::ReadFrame() {
    State& s = *state_;
    for (;;) {
        const int received = avcodec_receive_frame(s.decoder, s.pending);
        if (received >= 0) {
            return true;
        }
        if (received != AVERROR(EAGAIN)) {
            return false;
        }
        if (s.endOfInput) {
            return false;
        }
        const int read = av_read_frame(input_->Context(), s.packet);
        if (read < 0) {
            s.endOfInput = true;
            avcodec_send_packet(s.decoder, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.streamIndex) {
            avcodec_send_packet(s.decoder, s.packet); // a damaged packet is skipped, as a player does
        }
        av_packet_unref(s.packet);
    }
}

namespace {

// Copies the `width` x `height` picture `from` (24-bit pixels, rows `fromStride` bytes apart) into
// `to`, turned clockwise by `quarterTurns`.
void TurnPicture(const uint8_t* from, int width, int height, int fromStride, int quarterTurns, uint8_t* to,
                 int toStride) {
    const int turnedWidth = quarterTurns % 2 == 1 ? height : width;
    const int turnedHeight = quarterTurns % 2 == 1 ? width : height;
    for (int y = 0; y < turnedHeight; ++y) {
        uint8_t* row = to + static_cast<ptrdiff_t>(y) * toStride;
        for (int x = 0; x < turnedWidth; ++x) {
            int sx = x;
            int sy = y;
            if (quarterTurns == 1) {
                sx = y;
                sy = height - 1 - x;
            } else if (quarterTurns == 2) {
                sx = width - 1 - x;
                sy = height - 1 - y;
            } else if (quarterTurns == 3) {
                sx = width - 1 - y;
                sy = x;
            }
            const uint8_t* pixel = from + static_cast<ptrdiff_t>(sy) * fromStride + sx * 3;
            row[x * 3] = pixel[0];
            row[x * 3 + 1] = pixel[1];
            row[x * 3 + 2] = pixel[2];
        }
    }
}

} // namespace

namespace {

// The lines of `f` a picture of `height` lines is scaled from, and their strides: for a copy, one field
// of an interlaced picture (every other line from the first, a picture of half the height) where the
// smaller picture has no more lines than a field; else the whole picture.
int SourceLines(const AVFrame& f, bool copy, int height, int strides[AV_NUM_DATA_POINTERS]) {
    const bool oneField = copy && f.interlaced_frame != 0 && height * 2 <= f.height;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        strides[i] = oneField ? f.linesize[i] * 2 : f.linesize[i];
    }
    return oneField ? f.height / 2 : f.height;
}

} // namespace

bool MovieFrameReader::Scale(int width, int height, uint8_t* pixels, int stride) {
    State& s = *state_;
    const AVFrame* f = s.frame;
    // A picture turned by a quarter is scaled at its coded shape, then turned.
    const bool sideways = s.quarterTurns % 2 == 1;
    const int scaledWidth = sideways ? height : width;
    const int scaledHeight = sideways ? width : height;
    int sourceStrides[AV_NUM_DATA_POINTERS];
    const int sourceHeight = SourceLines(*f, s.copyMode, scaledHeight, sourceStrides);
    s.scaler = sws_getCachedContext(s.scaler, f->width, sourceHeight, static_cast<AVPixelFormat>(f->format),
                                    scaledWidth, scaledHeight, AV_PIX_FMT_BGR24,
                                    s.copyMode ? SWS_AREA | SWS_BITEXACT
                                               : SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT,
                                    nullptr, nullptr, nullptr);
    if (!s.scaler) {
        return false;
    }
    uint8_t* target = pixels;
    int targetStride = stride;
    if (s.quarterTurns != 0) {
        targetStride = scaledWidth * 3;
        s.unturned.resize(static_cast<size_t>(targetStride) * scaledHeight);
        target = s.unturned.data();
    }
    uint8_t* planes[4] = {target, nullptr, nullptr, nullptr};
    int strides[4] = {targetStride, 0, 0, 0};
    if (sws_scale(s.scaler, f->data, sourceStrides, 0, sourceHeight, planes, strides) != scaledHeight) {
        return false;
    }
    if (s.quarterTurns != 0) {
        TurnPicture(target, scaledWidth, scaledHeight, targetStride, s.quarterTurns, pixels, stride);
    }
    return true;
}

// Takes the frame decoded last as the current one and returns its time stamp.
int64_t MovieFrameReader::TakeFrame() {
    State& s = *state_;
    std::swap(s.frame, s.pending);
    av_frame_unref(s.pending);
    s.haveFrame = true;
    ++g_decodedFrames;
    if (s.reduction == 0) {
        ++g_fullSizeFrames;
    }
    const int64_t pts = s.frame->best_effort_timestamp;
    // Otherwise frames are numbered from their time stamps at the stream's frame rate, rounded.
    if (s.countFrames || pts == AV_NOPTS_VALUE) {
        ++s.frameIndex;
    } else if (s.frameRate.num > 0) {
        s.frameIndex = std::max<int64_t>(
            0, av_rescale_q_rnd(pts - s.startPts, s.timeBase, av_inv_q(s.frameRate), AV_ROUND_NEAR_INF));
    } else {
        s.frameIndex = std::max<int64_t>(0, (pts - s.startPts + s.frameDuration / 2) / s.frameDuration);
    }
    return pts;
}

int64_t MovieFrameReader::FrameIndex() const {
    return state_->haveFrame ? state_->frameIndex : -1;
}

bool MovieFrameReader::DecodeAt(uint32_t milliseconds, int width, int height, uint8_t* pixels, int stride) {
    State& s = *state_;
    const int64_t target = TargetPts(milliseconds);
    // Time-stamp seeking in program streams may land a group of pictures late: when the first frame
    // after the seek is past the target, seek again further back, in the end from the very start.
    const int64_t second = av_rescale_q(1, AVRational{1, 1}, s.timeBase);
    int64_t seekTo = target;
    int64_t pts = AV_NOPTS_VALUE;
    // A target at or at most a second after the frame decoded last is reached by decoding on: a seek
    // would go back to a key picture before it and decode the same frames again (a menu reads its
    // background movie frame after frame). Where every picture is a key picture a seek lands on the
    // target, so only the next two pictures are decoded on to (a menu's renderers each read every
    // few pictures). Only time stamps read after a seek by time are trusted for that: after a rewind
    // to the first byte some demuxers stamp the frames one late.
    const int64_t current = s.haveFrame && !s.countFrames ? s.frame->best_effort_timestamp : AV_NOPTS_VALUE;
    const int64_t reach = s.intraOnly ? 2 * s.frameDuration : second;
    const bool decodeOn = current != AV_NOPTS_VALUE && current <= target && target - current <= reach;
    if (decodeOn) {
        pts = current;
    }
    for (int attempt = 0; !decodeOn; ++attempt) {
        const bool fromStart = seekTo <= s.startPts || attempt >= kSeekAttempts;
        if (!(fromStart ? SeekToStart() : Seek(seekTo))) {
            return false;
        }
        const bool decoded = ReadFrame();
        if (decoded) {
            pts = TakeFrame();
        }
        if (fromStart || (decoded && (pts == AV_NOPTS_VALUE || pts <= target))) {
            break;
        }
        seekTo = target - second * (int64_t{1} << attempt);
    }
    // The frame shown at the target is the first whose display interval reaches past it.
    while (s.haveFrame && pts != AV_NOPTS_VALUE && pts + s.frameDuration <= target && ReadFrame()) {
        pts = TakeFrame();
    }
    return s.haveFrame && (pixels == nullptr || Scale(width, height, pixels, stride));
}

bool MovieFrameReader::DecodeNext(int width, int height, uint8_t* pixels, int stride) {
    if (!ReadFrame()) {
        return false;
    }
    TakeFrame();
    return pixels == nullptr || Scale(width, height, pixels, stride);
}

bool MovieFrameReader::ScaleLast(int width, int height, uint8_t* pixels, int stride) {
    return state_->haveFrame && Scale(width, height, pixels, stride);
}

bool MovieFrameReader::Turned() const {
    return state_->quarterTurns != 0;
}

bool MovieFrameReader::ScaleLastToPlanes(int width, int height, uint8_t* const planes[3], const int strides[3]) {
    State& s = *state_;
    if (!s.haveFrame || s.quarterTurns != 0) {
        return false;
    }
    const AVFrame* f = s.frame;
    int sourceStrides[AV_NUM_DATA_POINTERS];
    const int sourceHeight = SourceLines(*f, s.copyMode, height, sourceStrides);
    s.planeScaler = sws_getCachedContext(s.planeScaler, f->width, sourceHeight, static_cast<AVPixelFormat>(f->format),
                                         width, height, AV_PIX_FMT_YUV420P, SWS_AREA | SWS_BITEXACT, nullptr, nullptr,
                                         nullptr);
    if (!s.planeScaler) {
        return false;
    }
    uint8_t* to[4] = {planes[0], planes[1], planes[2], nullptr};
    int toStrides[4] = {strides[0], strides[1], strides[2], 0};
    return sws_scale(s.planeScaler, f->data, sourceStrides, 0, sourceHeight, to, toStrides) == height;
}

} // namespace Velmora
