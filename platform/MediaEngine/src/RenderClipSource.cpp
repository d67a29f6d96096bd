// RenderClipSource: demuxing, decoding, frame-accurate trimming and the conversion filters of a clip.
#include "RenderClipSource.h"

#include "PictureTurn.h"
#include "RenderFileIo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Velmora {

struct RenderClipSource::Streams {
    std::unique_ptr<RenderFileIo> io;
    AVFormatContext* format = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVCodecContext* videoDecoder = nullptr;
    AVCodecContext* audioDecoder = nullptr;
    AVRational rate{0, 1};
    int64_t videoStart = 0; // first time stamp of the video, in its time base
    RenderVideoClock clock;
    RenderRateChange rateChange = RenderRateChange::None;
    AVRational label{0, 1};         // the rate the pictures enter the filters at
    int64_t outputFrames = 0;       // the pictures the clip gives the output
    int64_t picturesFed = 0;        // source pictures given to the filters
    bool videoClosed = false;       // the filters were told the clip's pictures ended
    bool topFieldFirst = true;      // the field order of the clip's interlaced pictures
    AVFrame* lastPicture = nullptr; // a reference to the last picture written, to fill a short end
    AVFilterGraph* videoGraph = nullptr;
    AVFilterContext* videoIn = nullptr;
    AVFilterContext* videoOut = nullptr;
    AVFilterGraph* audioGraph = nullptr;
    AVFilterContext* audioIn = nullptr;
    AVFilterContext* audioOut = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* filtered = nullptr;
    AVPacket* packet = nullptr;
    int64_t lastIndex = -1;
    int64_t picturesTaken = 0;
    int64_t soundWritten = 0;
    int64_t soundTotal = 0;
    bool videoDone = false;
    bool audioDone = true;
    bool ended = false;

    ~Streams() {
        avfilter_graph_free(&videoGraph);
        avfilter_graph_free(&audioGraph);
        avcodec_free_context(&videoDecoder);
        avcodec_free_context(&audioDecoder);
        av_frame_free(&frame);
        av_frame_free(&filtered);
        av_frame_free(&lastPicture);
        av_packet_free(&packet);
        if (format) {
            avformat_close_input(&format);
        }
    }
};

namespace {

bool IsDamage(int code) {
    return code < 0 && code != AVERROR(EAGAIN) && code != AVERROR_EOF;
}

} // namespace

AVCodecContext* OpenDecoder(const AVStream* stream, int threads, const std::string& path,
                            const AVCodec* codec) {
    const AVCodec* decoder = codec ? codec : avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_DECODER_NOT_FOUND, path);
    }
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    if (!context) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), path);
    }
    int result = avcodec_parameters_to_context(context, stream->codecpar);
    context->thread_count = threads;
    context->pkt_timebase = stream->time_base;
    if (result >= 0) {
        result = avcodec_open2(context, decoder, nullptr);
    }
    if (result < 0) {
        avcodec_free_context(&context);
        throw RenderError(RenderErrorCode(result, QIV_RENDER_ERROR_SOURCE), QIV_ERROR_IN_SOURCE, result,
                          path);
    }
    return context;
}

// Links `source` -> `chain` -> `sink` in `graph` and configures it.
void ConfigureGraph(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink,
                    const std::string& chain, const std::string& path) {
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    int result = outputs && inputs ? 0 : AVERROR(ENOMEM);
    if (result == 0) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        result = avfilter_graph_parse_ptr(graph, chain.c_str(), &inputs, &outputs, nullptr);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (result >= 0) {
        result = avfilter_graph_config(graph, nullptr);
    }
    CheckRender(result, QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, path);
}

AVFilterContext* CreateFilter(AVFilterGraph* graph, const char* filter, const char* name,
                              const std::string& args, const std::string& path) {
    AVFilterContext* context = nullptr;
    CheckRender(avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name,
                                             args.empty() ? nullptr : args.c_str(), nullptr, graph),
                QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, path);
    return context;
}

namespace {

// Rates within 0.01 % of each other: one rate written two ways, a second in three hours apart.
bool NearlyTheSameRate(AVRational a, AVRational b) {
    return std::fabs(av_q2d(a) / av_q2d(b) - 1.0) < 0.0001;
}

} // namespace

RenderRateChange ChooseRenderRateChange(int sourceNumerator, int sourceDenominator, int outputNumerator,
                                        int outputDenominator, bool interlaced) {
    if (sourceNumerator <= 0 || sourceDenominator <= 0 || outputNumerator <= 0 || outputDenominator <= 0) {
        return RenderRateChange::None;
    }
    const AVRational source{sourceNumerator, sourceDenominator};
    const AVRational output{outputNumerator, outputDenominator};
    if (av_cmp_q(source, output) == 0) {
        return RenderRateChange::None;
    }
    // Only a rate written another way (29.97 as 2997/100) is retimed: 30 retimed to 29.97 would last
    // 0.1 % longer than its span, and the span's end (1.2 s of a 20-minute movie) would be lost.
    if (NearlyTheSameRate(source, output)) {
        return RenderRateChange::Retime;
    }
    // 24 and 23.976 differ by exactly 0.1 %: a hair's margin keeps them together.
    const AVRational film{24000, 1001};
    if (interlaced && av_cmp_q(output, AVRational{30000, 1001}) == 0 &&
        std::fabs(av_q2d(source) / av_q2d(film) - 1.0) < 0.0010001) {
        return RenderRateChange::PullDown;
    }
    return RenderRateChange::Convert;
}

RenderVideoClock MakeVideoClock(const AVStream* video, int fallbackNumerator, int fallbackDenominator) {
    AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        rate = AVRational{fallbackNumerator, fallbackDenominator};
    }
    RenderVideoClock clock;
    clock.rateNumerator = rate.num;
    clock.rateDenominator = rate.den;
    clock.start = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    return clock;
}

int64_t PictureIndex(const RenderVideoClock& clock, const AVStream* video, int64_t stamp) {
    return av_rescale_q_rnd(stamp - clock.start, video->time_base,
                            AVRational{clock.rateDenominator, clock.rateNumerator},
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

void SeekToPicture(AVFormatContext* format, int videoIndex, const RenderVideoClock& clock, int64_t picture) {
    if (picture <= 0) {
        return;
    }
    const AVStream* video = format->streams[videoIndex];
    // Demuxers such as the program stream's seek by time stamp and land anywhere: with pictures that
    // lean on others, two seconds early the key picture at or before the wanted one is certainly read.
    const AVCodecDescriptor* codec = avcodec_descriptor_get(video->codecpar->codec_id);
    const bool intraOnly = codec && (codec->props & AV_CODEC_PROP_INTRA_ONLY);
    const int64_t lead = intraOnly ? 0 : 2 * clock.rateNumerator / std::max(clock.rateDenominator, 1);
    if (picture - lead <= 0) {
        return;
    }
    const int64_t target =
        clock.start + av_rescale_q(picture - lead, AVRational{clock.rateDenominator, clock.rateNumerator},
                                   video->time_base);
    av_seek_frame(format, videoIndex, target, AVSEEK_FLAG_BACKWARD);
}

RenderClipSource::RenderClipSource(const RenderClipSpec& spec, const RenderStreamFormat& format)
    : m_spec(spec), m_format(format), m_streams(std::make_unique<Streams>()) {
    Streams& s = *m_streams;
    s.frame = av_frame_alloc();
    s.filtered = av_frame_alloc();
    s.lastPicture = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.filtered || !s.lastPicture || !s.packet) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_SOURCE, AVERROR(ENOMEM), spec.path);
    }
    OpenInput();
    OpenDecoders();
    ChooseRateChange();
    SeekToIn();
    s.soundTotal =
        m_format.hasAudio
            ? av_rescale(FrameCount(), int64_t{m_format.audioSamplingRate} * m_format.rateDenominator,
                         m_format.rateNumerator)
            : 0;
}

RenderClipSource::~RenderClipSource() = default;

int64_t RenderClipSource::SourceFrameCount() const {
    return m_spec.mediaOut >= m_spec.mediaIn ? m_spec.mediaOut - m_spec.mediaIn + 1 : 0;
}

int64_t RenderClipSource::FrameCount() const {
    return m_streams->outputFrames;
}

RenderRateChange RenderClipSource::RateChange() const {
    return m_streams->rateChange;
}

bool RenderClipSource::HasSound() const {
    return m_streams->audioDecoder != nullptr;
}

void RenderClipSource::ChooseRateChange() {
    Streams& s = *m_streams;
    s.rateChange =
        ChooseRenderRateChange(s.rate.num, s.rate.den, m_format.rateNumerator, m_format.rateDenominator,
                               m_format.fieldOrder != RenderFieldOrder::Progressive);
    const AVRational output{m_format.rateNumerator, m_format.rateDenominator};
    switch (s.rateChange) {
    case RenderRateChange::None:
    case RenderRateChange::Convert:
        s.label = s.rate;
        break;
    case RenderRateChange::Retime:
        s.label = output;
        break;
    case RenderRateChange::PullDown:
        // 23.976 is what the pattern makes 29.97; 24 keeps its time and loses a picture in 1001 first.
        s.label = NearlyTheSameRate(s.rate, AVRational{24000, 1001}) ? AVRational{24000, 1001} : s.rate;
        break;
    }
    // The span lasts its source pictures at the labelled rate; the output fills it at its own.
    s.outputFrames = av_rescale_rnd(SourceFrameCount(), int64_t{output.num} * s.label.den,
                                    int64_t{output.den} * s.label.num, AV_ROUND_NEAR_INF);
}

void RenderClipSource::OpenInput() {
    Streams& s = *m_streams;
    s.format = OpenRenderInput(m_spec.path, s.io);
}

void RenderClipSource::OpenDecoders() {
    Streams& s = *m_streams;
    s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.videoIndex < 0) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, s.videoIndex, m_spec.path);
    }
    const AVStream* video = s.format->streams[s.videoIndex];
    s.videoDecoder = OpenDecoder(video, m_spec.threadCount, m_spec.path);
    s.clock = MakeVideoClock(video, m_format.rateNumerator, m_format.rateDenominator);
    s.rate = AVRational{s.clock.rateNumerator, s.clock.rateDenominator};
    s.videoStart = s.clock.start;
    if (!m_spec.sound || !m_format.hasAudio) {
        return;
    }
    s.audioIndex = FindSoundStream(s.format, m_spec.soundStream, s.videoIndex);
    if (s.audioIndex >= 0) {
        s.audioDecoder = OpenDecoder(s.format->streams[s.audioIndex], m_spec.threadCount, m_spec.path);
        s.audioDone = false;
    }
}

void RenderClipSource::SeekToIn() {
    Streams& s = *m_streams;
    SeekToPicture(s.format, s.videoIndex, s.clock, m_spec.mediaIn);
}

bool RenderClipSource::ReadPacket(RenderOutput& output, int& damaged) {
    Streams& s = *m_streams;
    if (s.ended) {
        return false;
    }
    const int read = av_read_frame(s.format, s.packet);
    if (read < 0) {
        if (read != AVERROR_EOF && !avio_feof(s.format->pb)) {
            throw RenderError(RenderErrorCode(read, QIV_RENDER_ERROR_SOURCE), QIV_ERROR_IN_SOURCE, read,
                              m_spec.path);
        }
        // The end of the file: what the decoders still hold comes out now.
        if (!s.videoDone) {
            DecodeVideo(output, nullptr, damaged);
        }
        if (!s.audioDone) {
            DecodeAudio(output, nullptr, damaged);
        }
        End(output);
        return false;
    }
    if (s.packet->stream_index == s.videoIndex && !s.videoDone) {
        DecodeVideo(output, s.packet, damaged);
    } else if (s.packet->stream_index == s.audioIndex && !s.audioDone) {
        DecodeAudio(output, s.packet, damaged);
    }
    av_packet_unref(s.packet);
    if (s.videoDone && s.audioDone) {
        End(output);
        return false;
    }
    return true;
}

void RenderClipSource::DecodeVideo(RenderOutput& output, const AVPacket* packet, int& damaged) {
    Decode(m_streams->videoDecoder, packet, damaged, [&](AVFrame* frame) { TakePicture(output, frame); });
}

void RenderClipSource::DecodeAudio(RenderOutput& output, const AVPacket* packet, int& damaged) {
    Decode(m_streams->audioDecoder, packet, damaged, [&](AVFrame* frame) { TakeSound(output, frame); });
}

template <class Take>
void RenderClipSource::Decode(AVCodecContext* decoder, const AVPacket* packet, int& damaged, Take&& take) {
    const int sent = avcodec_send_packet(decoder, packet);
    if (IsDamage(sent)) {
        damaged = sent;
    }
    AVFrame* frame = m_streams->frame;
    for (;;) {
        const int received = avcodec_receive_frame(decoder, frame);
        if (received < 0) {
            damaged = IsDamage(received) ? received : damaged;
            return;
        }
        take(frame);
        av_frame_unref(frame);
    }
}

void RenderClipSource::TakePicture(RenderOutput& output, AVFrame* frame) {
    Streams& s = *m_streams;
    if (s.videoDone) {
        return;
    }
    const int64_t stamp = frame->best_effort_timestamp;
    const int64_t index = stamp == AV_NOPTS_VALUE
                              ? s.lastIndex + 1
                              : PictureIndex(s.clock, s.format->streams[s.videoIndex], stamp);
    s.lastIndex = index;
    if (index < m_spec.mediaIn) {
        return;
    }
    if (index > m_spec.mediaOut || s.picturesFed >= SourceFrameCount()) {
        CloseVideo(output);
        return;
    }
    if (!s.videoGraph) {
        BuildVideoFilter(frame);
    }
    // The filters see the clip's pictures numbered from 0 at the labelled rate.
    frame->pts = index - m_spec.mediaIn;
    CheckRender(av_buffersrc_add_frame(s.videoIn, frame), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER,
                m_spec.path);
    ++s.picturesFed;
    PullPictures(output);
    if (s.picturesFed >= SourceFrameCount()) {
        CloseVideo(output);
    }
}

void RenderClipSource::CloseVideo(RenderOutput& output) {
    Streams& s = *m_streams;
    if (s.videoGraph && !s.videoClosed) {
        // The end of the span, so that a rate conversion gives the pictures up to it.
        CheckRender(av_buffersrc_close(s.videoIn, SourceFrameCount(), AV_BUFFERSRC_FLAG_PUSH),
                    QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, m_spec.path);
        PullPictures(output);
    }
    s.videoClosed = true;
    s.videoDone = true;
}

void RenderClipSource::PullPictures(RenderOutput& output) {
    Streams& s = *m_streams;
    while (av_buffersink_get_frame(s.videoOut, s.filtered) >= 0) {
        if (s.picturesTaken < FrameCount()) {
            s.filtered->top_field_first = s.topFieldFirst ? 1 : 0;
            output.WritePicture(s.filtered);
            ++s.picturesTaken;
            av_frame_unref(s.lastPicture);
            av_frame_move_ref(s.lastPicture, s.filtered);
        }
        av_frame_unref(s.filtered);
    }
}

void RenderClipSource::TakeSound(RenderOutput& output, AVFrame* frame) {
    Streams& s = *m_streams;
    const AVStream* audio = s.format->streams[s.audioIndex];
    const AVRational samples{1, frame->sample_rate};
    const int64_t videoStart =
        av_rescale_q(s.videoStart, s.format->streams[s.videoIndex]->time_base, samples);
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        frame->pts = av_rescale_q(frame->best_effort_timestamp, audio->time_base, samples) - videoStart;
    }
    const int64_t end = av_rescale(m_spec.mediaOut + 1, int64_t{frame->sample_rate} * s.rate.den, s.rate.num);
    if (frame->pts != AV_NOPTS_VALUE && frame->pts >= end) {
        s.audioDone = true;
        return;
    }
    if (!s.audioGraph) {
        BuildAudioFilter(frame);
    }
    CheckRender(av_buffersrc_add_frame(s.audioIn, frame), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER,
                m_spec.path);
    PullSound(output);
}

void RenderClipSource::PullSound(RenderOutput& output) {
    Streams& s = *m_streams;
    while (av_buffersink_get_frame(s.audioOut, s.filtered) >= 0) {
        const int64_t room = s.soundTotal - s.soundWritten;
        const int count =
            static_cast<int>(std::min<int64_t>(s.filtered->nb_samples, std::max<int64_t>(room, 0)));
        output.WriteSound(s.filtered, count);
        s.soundWritten += count;
        av_frame_unref(s.filtered);
    }
}

namespace {

std::string RateText(AVRational rate) {
    return std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

// The filters that bring pictures at the labelled rate to the output's rate.
std::string RateFilter(RenderRateChange change, AVRational label, AVRational output) {
    const AVRational film{24000, 1001};
    switch (change) {
    case RenderRateChange::PullDown:
        return (av_cmp_q(label, film) == 0 ? std::string() : "fps=fps=" + RateText(film) + ",") +
               "telecine=first_field=top:pattern=23,";
    case RenderRateChange::Convert:
        return "fps=fps=" + RateText(output) + ",";
    case RenderRateChange::None:
    case RenderRateChange::Retime:
        break;
    }
    return "";
}

} // namespace

void RenderClipSource::BuildVideoFilter(const AVFrame* frame) {
    Streams& s = *m_streams;
    // An interlaced source keeps its field order; pulled-down film starts with the top field, and
    // progressive pictures coded as interlaced take the output's order.
    const bool interlacedSource = frame->interlaced_frame != 0;
    if (s.rateChange == RenderRateChange::PullDown) {
        s.topFieldFirst = true;
    } else if (interlacedSource && !m_format.fieldOrderFixed) {
        s.topFieldFirst = frame->top_field_first != 0;
    } else {
        s.topFieldFirst = m_format.fieldOrder != RenderFieldOrder::BottomFirst;
    }
    s.videoGraph = avfilter_graph_alloc();
    if (!s.videoGraph) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER, AVERROR(ENOMEM), m_spec.path);
    }
    s.videoGraph->nb_threads = m_spec.threadCount;
    const AVRational sar = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational{1, 1};
    const std::string args = "video_size=" + std::to_string(frame->width) + "x" +
                             std::to_string(frame->height) + ":pix_fmt=" + std::to_string(frame->format) +
                             ":time_base=" + RateText(av_inv_q(s.label)) +
                             ":frame_rate=" + RateText(s.label) + ":pixel_aspect=" + RateText(sar);
    s.videoIn = CreateFilter(s.videoGraph, "buffer", "in", args, m_spec.path);
    s.videoOut = CreateFilter(s.videoGraph, "buffersink", "out", "", m_spec.path);
    // Only what the output needs: the scaler passes frames through when size and format already fit,
    // and the field-order filter leaves frames alone that are progressive or already in order.
    const bool interlacedOutput = m_format.fieldOrder != RenderFieldOrder::Progressive;
    std::string chain =
        RateFilter(s.rateChange, s.label, AVRational{m_format.rateNumerator, m_format.rateDenominator});
    // Pictures a phone recorded turned are turned upright first.
    const int turns = UprightQuarterTurns(s.format->streams[s.videoIndex]);
    chain += TurnFilter(turns);
    if (interlacedOutput && m_format.fieldOrderFixed) {
        chain += m_format.fieldOrder == RenderFieldOrder::TopFirst ? "fieldorder=tff," : "fieldorder=bff,";
    }
    // The picture keeps its shape: shown at the output's aspect it fills it, or a band of it with
    // black bars, never stretched (interlaced bars in whole pairs of lines of each field).
    double shape = av_q2d(sar) * frame->width / frame->height;
    shape = turns % 2 == 1 ? 1.0 / shape : shape;
    const double outputShape =
        static_cast<double>(m_format.width) * m_format.aspectNumerator /
        (static_cast<double>(m_format.height) * std::max(m_format.aspectDenominator, 1));
    const PictureFit fit =
        FitPicture(shape, m_format.width, m_format.height, outputShape, interlacedOutput ? 4 : 2);
    const char* pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(m_format.pixelFormat));
    chain += "scale=" + std::to_string(fit.width) + ":" + std::to_string(fit.height);
    if (interlacedOutput) {
        chain += ":interl=1";
    }
    if (!fit.Whole(m_format.width, m_format.height)) {
        chain += ",pad=" + std::to_string(m_format.width) + ":" + std::to_string(m_format.height) + ":" +
                 std::to_string(fit.x) + ":" + std::to_string(fit.y) + ":black";
    }
    chain += ",format=pix_fmts=" + std::string(pixelFormat ? pixelFormat : "yuv420p");
    chain += ",setsar=" + std::to_string(m_format.aspectNumerator) + "/" +
             std::to_string(m_format.aspectDenominator);
    ConfigureGraph(s.videoGraph, s.videoIn, s.videoOut, chain, m_spec.path);
}

void RenderClipSource::BuildAudioFilter(const AVFrame* frame) {
    Streams& s = *m_streams;
    s.audioGraph = avfilter_graph_alloc();
    if (!s.audioGraph) {
        throw RenderError(QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER, AVERROR(ENOMEM), m_spec.path);
    }
    s.audioGraph->nb_threads = 1;
    char layout[128] = {};
    AVChannelLayout input{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&input, frame->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&input, &frame->ch_layout);
    }
    av_channel_layout_describe(&input, layout, sizeof(layout));
    av_channel_layout_uninit(&input);
    const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format));
    const std::string args = "time_base=1/" + std::to_string(frame->sample_rate) +
                             ":sample_rate=" + std::to_string(frame->sample_rate) +
                             ":sample_fmt=" + std::string(sampleFormat ? sampleFormat : "s16") +
                             ":channel_layout=" + layout;
    s.audioIn = CreateFilter(s.audioGraph, "abuffer", "in", args, m_spec.path);
    s.audioOut = CreateFilter(s.audioGraph, "abuffersink", "out", "", m_spec.path);
    const int64_t rate = frame->sample_rate;
    const int64_t start = av_rescale(m_spec.mediaIn, rate * s.rate.den, s.rate.num);
    const int64_t end = av_rescale(m_spec.mediaOut + 1, rate * s.rate.den, s.rate.num);
    const char* outFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(m_format.audioSampleFormat));
    // Retimed pictures last a little longer or shorter than the source's; the sound follows them.
    std::string tempo;
    if (av_cmp_q(s.label, s.rate) != 0) {
        char factor[32] = {};
        std::snprintf(factor, sizeof factor, "%.6f", av_q2d(s.label) / av_q2d(s.rate));
        tempo = std::string(",atempo=") + factor;
    }
    const std::string chain = "atrim=start_sample=" + std::to_string(start) +
                              ":end_sample=" + std::to_string(end) + tempo +
                              ",aresample=" + std::to_string(m_format.audioSamplingRate) +
                              ",aformat=sample_fmts=" + std::string(outFormat ? outFormat : "s16") +
                              ":channel_layouts=" + RenderLayoutName(m_format);
    ConfigureGraph(s.audioGraph, s.audioIn, s.audioOut, chain, m_spec.path);
}

void RenderClipSource::End(RenderOutput& output) {
    Streams& s = *m_streams;
    if (s.ended) {
        return;
    }
    s.ended = true;
    // A clip that gave no picture (damaged throughout, or its span past the file's end) would make a
    // file of silence pass for the movie.
    CloseVideo(output);
    if (s.picturesTaken == 0) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_INVALIDDATA, m_spec.path);
    }
    // A conversion that gave a picture or two fewer than the span lasts (the pull-down pattern
    // ends with fields it cannot pair) repeats the last one, so the clip keeps its length. A source
    // that ends well before its span (a file cut short since it was measured) is refused: seconds
    // of a frozen picture would pass for the movie.
    const int64_t tolerated =
        std::max<int64_t>(3, m_format.rateNumerator / std::max(m_format.rateDenominator, 1) / 4);
    if (FrameCount() - s.picturesTaken > tolerated) {
        throw RenderError(QIV_RENDER_ERROR_SOURCE, QIV_ERROR_IN_SOURCE, AVERROR_EOF, m_spec.path);
    }
    while (s.picturesTaken < FrameCount()) {
        CheckRender(av_frame_ref(s.filtered, s.lastPicture), QIV_RENDER_ERROR_OUT_OF_MEMORY,
                    QIV_ERROR_IN_ENCODER, m_spec.path);
        output.WritePicture(s.filtered);
        av_frame_unref(s.filtered);
        ++s.picturesTaken;
    }
    if (s.audioGraph && av_buffersrc_add_frame(s.audioIn, nullptr) >= 0) {
        PullSound(output);
    }
    // Sound that is missing or short still fills the clip, so later clips stay in step.
    if (s.soundTotal > s.soundWritten) {
        output.WriteSilence(s.soundTotal - s.soundWritten);
        s.soundWritten = s.soundTotal;
    }
}

} // namespace Velmora
