// The fixture pipeline: lavfi test sources -> encoders -> a muxer or raw DV frames.
#include "FixtureWriter.h"

#include "DvPacks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cstdio>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace MediaFixtures {
namespace {

// FFmpeg's free functions take the address of a pointer and null it; here that clears just the
// deleter's own copy. These owners release everything when Check throws halfway through a fixture.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct OutputFree {
    void operator()(AVFormatContext* f) const {
        // The I/O handle has to be closed before the context that holds it is freed. It is still
        // null if an error came before avio_open, and formats flagged AVFMT_NOFILE do not use a
        // handle opened here.
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) {
            avio_closep(&f->pb);
        }
        avformat_free_context(f);
    }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Graph = std::unique_ptr<AVFilterGraph, GraphFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
using Output = std::unique_ptr<AVFormatContext, OutputFree>;

// Turns a negative FFmpeg result into an exception; zero and positive results pass, as some calls
// return positive codes on success. WriteFixture adds the fixture's name to the message.
void Check(int code, const char* what) {
    if (code < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Returns the pointer so that an allocation can be checked inside the expression that hands it to
// its owner.
template <class T> T* CheckPointer(T* pointer, const char* what) {
    if (!pointer) {
        throw std::runtime_error(std::string(what) + ": failed");
    }
    return pointer;
}

// One synthetic source feeding one encoder.
struct Stream {
    Graph graph;
    // Belongs to `graph` and is not freed separately.
    AVFilterContext* sink = nullptr;
    CodecContext encoder;
    AVStream* stream = nullptr; // in the muxer, or null for raw DV frames
    int64_t samplesLeft = 0;    // audio: samples still to encode
    int framesLeft = 0;         // video: frames still to encode
    int slowFrom = -1;          // video: frames left from which each lasts three half-periods, not two
    // Time of the next frame in the encoder's time base: samples for audio, frame periods or
    // half-periods for video. RunStreams chooses the next stream by it.
    int64_t nextPts = 0;
    bool flushed = false;
    bool video = false;
    bool captions = false;
};

// Parses the description and connects its open output to a new buffer sink, from which Step pulls
// frames. The description must leave an output open and need no input, because the first open
// output is linked and nothing is fed in.
Graph MakeSourceGraph(const std::string& description, AVFilterContext** sink, bool video) {
    Graph graph(CheckPointer(avfilter_graph_alloc(), "avfilter_graph_alloc"));
    graph->nb_threads = 1;
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    Check(avfilter_graph_parse2(graph.get(), description.c_str(), &inputs, &outputs),
          "avfilter_graph_parse2");
    const AVFilter* sinkFilter = avfilter_get_by_name(video ? "buffersink" : "abuffersink");
    int made = avfilter_graph_create_filter(sink, sinkFilter, "out", nullptr, nullptr, graph.get());
    if (made >= 0) {
        made = avfilter_link(outputs->filter_ctx, static_cast<unsigned>(outputs->pad_idx), *sink, 0);
    }
    // The lists are freed before `made` is checked, since Check may throw. `made` holds the
    // failure of whichever of the two calls went wrong.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    Check(made, "avfilter_link");
    Check(avfilter_graph_config(graph.get(), nullptr), "avfilter_graph_config");
    return graph;
}

CodecContext OpenVideoEncoder(const VideoRecipe& v, int muxerFlags) {
    const AVCodec* codec = CheckPointer(avcodec_find_encoder_by_name(v.codec.c_str()), v.codec.c_str());
    CodecContext c(CheckPointer(avcodec_alloc_context3(codec), "avcodec_alloc_context3"));
    c->width = v.width;
    c->height = v.height;
    c->pix_fmt = av_get_pix_fmt(v.pixelFormat.c_str());
    // A variable rate counts in half-periods.
    c->time_base = AVRational{v.rateDenominator, v.rateNumerator * (v.variableRate ? 2 : 1)};
    // Stays at the nominal rate even when a variable rate halves the time base.
    c->framerate = AVRational{v.rateNumerator, v.rateDenominator};
    c->sample_aspect_ratio = AVRational{v.aspectNumerator, v.aspectDenominator};
    c->bit_rate = v.bitRate;
    c->rc_max_rate = v.maxRate;
    c->rc_min_rate = v.minRate;
    c->rc_buffer_size = v.bufferSize;
    c->gop_size = v.gopSize;
    c->max_b_frames = v.bFrames;
    // One thread keeps the encoder's output independent of the machine's core count.
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    c->flags2 |= AV_CODEC_FLAG2_FAST;
    if (v.interlaced) {
        // Step reads the interlaced DCT flag back from the encoder to decide whether to mark each
        // frame as interlaced.
        c->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        c->field_order = AV_FIELD_TT;
    }
    // Some containers, MP4 among them, keep the codec headers once for the whole stream instead of
    // in the packets. The encoder has to know before it is opened.
    if (muxerFlags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* options = nullptr;
    for (const auto& [name, value] : v.encoderOptions) {
        av_dict_set(&options, name.c_str(), value.c_str(), 0);
    }
    // avcodec_open2 leaves options it does not recognise in the dictionary, and they are freed
    // without an error. Freeing comes before Check so that a throw does not leak them.
    const int opened = avcodec_open2(c.get(), codec, &options);
    av_dict_free(&options);
    Check(opened, "avcodec_open2 (video)");
    return c;
}

CodecContext OpenAudioEncoder(const AudioRecipe& a, int muxerFlags) {
    const AVCodec* codec = CheckPointer(avcodec_find_encoder_by_name(a.codec.c_str()), a.codec.c_str());
    CodecContext c(CheckPointer(avcodec_alloc_context3(codec), "avcodec_alloc_context3"));
    // Takes the encoder's first listed sample format, or 16-bit if it lists none; the source graph
    // is later told to convert to it.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = a.sampleRate;
    av_channel_layout_default(&c->ch_layout, a.channels);
    // An encoder that takes another layout of that many channels (DTS 5.1 is side) gets its own.
    const AVChannelLayout* own = nullptr;
    // The list ends at an entry with no channels, and a null list keeps the default layout. An
    // exact match clears `own` and stops; otherwise the first layout with the right channel count
    // wins. For six channels, an encoder listing just the side form of 5.1 gets that one.
    for (const AVChannelLayout* layout = codec->ch_layouts; layout && layout->nb_channels != 0; ++layout) {
        if (layout->nb_channels == a.channels) {
            if (av_channel_layout_compare(layout, &c->ch_layout) == 0) {
                own = nullptr;
                break;
            }
            own = own ? own : layout;
        }
    }
    if (own) {
        Check(av_channel_layout_copy(&c->ch_layout, own), "av_channel_layout_copy");
    }
    c->bit_rate = a.bitRate;
    // One tick is one sample, so timestamps can be counted in samples.
    c->time_base = AVRational{1, a.sampleRate};
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    // avcodec_open2 refuses encoders marked experimental unless this is set.
    if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) {
        c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    }
    if (muxerFlags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(c.get(), codec, nullptr), "avcodec_open2 (audio)");
    return c;
}

void MakeVideoStream(Stream& s, const VideoRecipe& v, int muxerFlags) {
    s.video = true;
    s.captions = v.closedCaptions;
    s.framesLeft = v.frames;
    // With 45 frames this is 23: the first 22 last two half-periods and the other 23 last three,
    // 113 in all. RecipeSeconds must split the frames the same way, or the sound will not match
    // the picture's length.
    s.slowFrom = v.variableRate ? v.frames - v.frames / 2 : -1;
    s.encoder = OpenVideoEncoder(v, muxerFlags);
    char description[256];
    std::snprintf(description, sizeof description, "testsrc2=size=%dx%d:rate=%d/%d,format=%s", v.width,
                  v.height, v.rateNumerator, v.rateDenominator, v.pixelFormat.c_str());
    // A recipe's own source must supply its size and rate itself. The format filter joins the last
    // chain of the text, so that chain has to be the one with the open output.
    const std::string source = v.source.empty() ? std::string(description)
                                                : v.source + ",format=" + v.pixelFormat;
    s.graph = MakeSourceGraph(source, &s.sink, true);
}

// The encoder is opened first because its sample format, channel layout and frame size shape the
// source graph.
void MakeAudioStream(Stream& s, const AudioRecipe& a, double seconds, int muxerFlags, int frequency = 440) {
    s.encoder = OpenAudioEncoder(a, muxerFlags);
    // Rounded to the nearest sample: 45 frames at 30000/1001 last 1.5015 s, which is 72072 samples
    // at 48 kHz.
    s.samplesLeft = static_cast<int64_t>(seconds * a.sampleRate + 0.5);
    char layout[64] = {};
    av_channel_layout_describe(&s.encoder->ch_layout, layout, sizeof layout);
    char format[128];
    std::snprintf(format, sizeof format, "aformat=sample_fmts=%s:channel_layouts=%s",
                  av_get_sample_fmt_name(s.encoder->sample_fmt), layout);
    char sine[128];
    std::snprintf(sine, sizeof sine, "sine=frequency=%d:beep_factor=4:sample_rate=%d", frequency, a.sampleRate);
    const std::string source = (a.source.empty() ? std::string(sine) : a.source) + "," + format;
    s.graph = MakeSourceGraph(source, &s.sink, false);
    // Encoders with a fixed frame size need exactly that many samples per frame, so the sink
    // regroups the sound. Others, such as PCM, get 1024 at a time.
    const bool fixedFrames = !(s.encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    av_buffersink_set_frame_size(s.sink, s.encoder->frame_size > 0 && fixedFrames
                                             ? static_cast<unsigned>(s.encoder->frame_size)
                                             : 1024U);
}

// Two bytes of caption data per field, the same on every frame, so that the stream says it carries
// captions.
void AttachCaptions(AVFrame* frame) {
    static const uint8_t kTriplets[] = {0xFC, 0x94, 0x2C, 0xFD, 0x80, 0x80};
    AVFrameSideData* data = av_frame_new_side_data(frame, AV_FRAME_DATA_A53_CC, sizeof kTriplets);
    if (data) {
        std::copy(std::begin(kTriplets), std::end(kTriplets), data->data);
    }
}

using PacketHandler = std::function<void(Stream&, AVPacket*)>;

// Hands over every packet the encoder has ready. One frame may yield none, as B-pictures delay
// output, or several. EAGAIN means that more input is needed and EOF that the flush is complete;
// both end the loop normally. The handler may use the packet during the call, after which it is
// released for reuse.
void Drain(Stream& s, AVPacket* packet, const PacketHandler& handle) {
    for (;;) {
        int got = avcodec_receive_packet(s.encoder.get(), packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        Check(got, "avcodec_receive_packet");
        handle(s, packet);
        av_packet_unref(packet);
    }
}

// Pulls one source frame into the encoder, or flushes it at the end; false once flushed.
bool Step(Stream& s, AVFrame* frame, AVPacket* packet, const PacketHandler& handle) {
    if (s.flushed) {
        return false;
    }
    const bool more = s.video ? s.framesLeft > 0 : s.samplesLeft > 0;
    if (!more) {
        // A null frame tells the encoder to give up its delayed packets. It may be sent once,
        // which `flushed` ensures.
        Check(avcodec_send_frame(s.encoder.get(), nullptr), "avcodec_send_frame (flush)");
        Drain(s, packet, handle);
        s.flushed = true;
        return false;
    }
    // A source that ends before the recipe's frames or samples are used up returns EOF, and Check
    // turns that into an error.
    Check(av_buffersink_get_frame(s.sink, frame), "av_buffersink_get_frame");
    if (s.video) {
        // Timestamps from the graph are replaced, since they count in the source's time base
        // rather than the encoder's.
        frame->pts = s.nextPts;
        // Uses framesLeft before it is decremented. With 45 frames and slowFrom 23, counts 45 to
        // 24 advance by 2 and counts 23 to 1 by 3.
        s.nextPts += s.slowFrom < 0 ? 1 : s.framesLeft > s.slowFrom ? 2 : 3;
        --s.framesLeft;
        // Clears any picture type set by the source, which the encoder could take as a request for
        // that type.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        frame->interlaced_frame = (s.encoder->flags & AV_CODEC_FLAG_INTERLACED_DCT) ? 1 : 0;
        frame->top_field_first = frame->interlaced_frame;
        if (s.captions) {
            AttachCaptions(frame);
        }
    } else {
        // Shortens the last frame to the exact length: 72072 samples in frames of 1024 end with
        // one of 392.
        frame->nb_samples = static_cast<int>(std::min<int64_t>(frame->nb_samples, s.samplesLeft));
        s.samplesLeft -= frame->nb_samples;
        frame->pts = s.nextPts;
        s.nextPts += frame->nb_samples;
    }
    Check(avcodec_send_frame(s.encoder.get(), frame), "avcodec_send_frame");
    // The encoder keeps its own reference to the data. Clearing the frame also removes attached
    // captions before it is reused.
    av_frame_unref(frame);
    Drain(s, packet, handle);
    return true;
}

// Runs every stream to its end, always advancing the one whose next frame comes first.
void RunStreams(Stream* streams, int count, const PacketHandler& handle) {
    Frame frame(CheckPointer(av_frame_alloc(), "av_frame_alloc"));
    Packet packet(CheckPointer(av_packet_alloc(), "av_packet_alloc"));
    for (;;) {
        Stream* next = nullptr;
        for (int i = 0; i < count; ++i) {
            Stream& s = streams[i];
            // A stream that has run out of input but is not yet flushed still competes, so its
            // last packets come out in their turn.
            if (s.flushed) {
                continue;
            }
            // av_compare_ts compares across different time bases. On a tie the earlier stream
            // wins, which puts video ahead of sound.
            if (!next ||
                av_compare_ts(s.nextPts, s.encoder->time_base, next->nextPts, next->encoder->time_base) < 0) {
                next = &s;
            }
        }
        if (!next) {
            return;
        }
        Step(*next, frame.get(), packet.get(), handle);
    }
}

// The text needs its trailing Z, because av_parse_time reads a time without one as local time.
// Fractions of a second are dropped.
std::tm ParseUtc(const std::string& text) {
    int64_t microseconds = 0;
    Check(av_parse_time(&microseconds, text.c_str(), 0), "av_parse_time");
    std::time_t seconds = static_cast<std::time_t>(microseconds / 1000000);
    std::tm broken{};
    gmtime_r(&seconds, &broken);
    return broken;
}

// The recording time of frame `index`: the first frame's time plus the whole seconds elapsed.
std::tm FrameTime(const Recipe& r, int64_t index) {
    // Integer division gives whole seconds: at 30000/1001, frame 29 is still in second 0 and frame
    // 30 (30030 / 30000) starts second 1.
    std::tm start = ParseUtc(r.recordedUtc);
    std::time_t seconds =
        timegm(&start) + static_cast<std::time_t>(index * r.video.rateDenominator / r.video.rateNumerator);
    std::tm broken{};
    gmtime_r(&seconds, &broken);
    return broken;
}

// Writes the encoder's packets back to back without a container, so there is no sound and no muxer
// flags apply.
void WriteRawDvFrames(const Recipe& r, const std::string& path) {
    Stream video;
    MakeVideoStream(video, r.video, 0);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot create " + path);
    }
    int64_t index = 0;
    RunStreams(&video, 1, [&](Stream&, AVPacket* packet) {
        if (!r.recordedUtc.empty()) {
            WriteDvRecordingPacks(packet->data, static_cast<size_t>(packet->size), FrameTime(r, index));
        }
        // Counts packets as frames, which holds because DV has no reordered or delayed pictures.
        ++index;
        if (std::fwrite(packet->data, 1, static_cast<size_t>(packet->size), file.get()) !=
            static_cast<size_t>(packet->size)) {
            throw std::runtime_error("cannot write " + path);
        }
    });
}

// The order matters: encoders are opened before their parameters are copied to the streams,
// metadata and options are set before the header, and packets go between header and trailer.
void WriteMuxed(const Recipe& r, const std::string& path) {
    AVFormatContext* raw = nullptr;
    Check(avformat_alloc_output_context2(&raw, nullptr, r.muxer.c_str(), path.c_str()),
          "avformat_alloc_output_context2");
    Output output(raw);
    output->flags |= AVFMT_FLAG_BITEXACT;
    const int muxerFlags = output->oformat->flags;

    // One sound track per listed language, and at least one when there is audio. Languages have no
    // effect without audio.
    const size_t sounds = r.hasAudio ? std::max<size_t>(1, r.audioLanguages.size()) : 0;
    std::vector<Stream> streams((r.hasVideo ? 1 : 0) + sounds);
    int count = 0;
    const double seconds = RecipeSeconds(r);
    if (r.hasVideo) {
        MakeVideoStream(streams[static_cast<size_t>(count++)], r.video, muxerFlags);
    }
    for (size_t n = 0; n < sounds; ++n) {
        // Each track gets its own pitch, 440 Hz, then 880 Hz, unless the recipe names its own
        // source.
        MakeAudioStream(streams[static_cast<size_t>(count++)], r.audio, seconds, muxerFlags,
                        440 * static_cast<int>(n + 1));
    }
    for (int i = 0; i < count; ++i) {
        Stream& s = streams[static_cast<size_t>(i)];
        s.stream = CheckPointer(avformat_new_stream(output.get(), nullptr), "avformat_new_stream");
        Check(avcodec_parameters_from_context(s.stream->codecpar, s.encoder.get()),
              "avcodec_parameters_from_context");
        // A request that the muxer may change when it writes the header.
        s.stream->time_base = s.encoder->time_base;
        // Video, if present, is stream 0, so stream 2 maps to language 1. For the video stream
        // itself the subtraction wraps round, and the `!s.video` test keeps that value from being
        // used.
        const size_t sound = static_cast<size_t>(i - (r.hasVideo ? 1 : 0));
        if (!s.video && sound < r.audioLanguages.size() && !r.audioLanguages[sound].empty()) {
            av_dict_set(&s.stream->metadata, "language", r.audioLanguages[sound].c_str(), 0);
        }
        if (s.video) {
            s.stream->sample_aspect_ratio = s.encoder->sample_aspect_ratio;
            s.stream->avg_frame_rate = s.encoder->framerate;
            const std::string& tag = r.video.codecTag;
            // Overrides the muxer's own choice of tag; any length other than four is ignored.
            if (tag.size() == 4) {
                s.stream->codecpar->codec_tag = MKTAG(tag[0], tag[1], tag[2], tag[3]);
            }
            if (r.video.rotation != 0) {
                auto* matrix = reinterpret_cast<int32_t*>(
                    av_stream_new_side_data(s.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
                av_display_rotation_set(CheckPointer(matrix, "av_stream_new_side_data"), r.video.rotation);
            }
        }
    }
    if (!r.title.empty()) {
        av_dict_set(&output->metadata, "title", r.title.c_str(), 0);
    }
    if (!r.recordedUtc.empty()) {
        av_dict_set(&output->metadata, "creation_time", r.recordedUtc.c_str(), 0);
    }
    // Set last, so a tag called title or creation_time replaces the value above.
    for (const auto& [name, value] : r.tags) {
        av_dict_set(&output->metadata, name.c_str(), value.c_str(), 0);
    }
    if (!(muxerFlags & AVFMT_NOFILE)) {
        Check(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), "avio_open");
    }
    AVDictionary* options = nullptr;
    if (r.muxer == "image2") {
        // Makes image2 write to the exact path instead of expecting a numbered file pattern.
        av_dict_set(&options, "update", "1", 0);
    }
    // The muxer knows a Blu-ray transport stream by its name, which the file being written lacks.
    if (r.muxer == "mpegts" && r.fileName.size() > 5 && r.fileName.substr(r.fileName.size() - 5) == ".m2ts") {
        av_dict_set(&options, "mpegts_m2ts_mode", "1", 0);
    }
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    Check(header, "avformat_write_header");

    int64_t dvIndex = 0;
    const bool patchDv = r.packaging == Packaging::DvInAvi && !r.recordedUtc.empty();
    RunStreams(streams.data(), count, [&](Stream& s, AVPacket* packet) {
        if (s.video && patchDv) {
            // The packet's data may be shared, so it gets a private copy if needed before being
            // patched in place.
            Check(av_packet_make_writable(packet), "av_packet_make_writable");
            WriteDvRecordingPacks(packet->data, static_cast<size_t>(packet->size), FrameTime(r, dvIndex++));
        }
        packet->stream_index = s.stream->index;
        // Uses the time base the muxer settled on: in MPEG-TS, with 90000 ticks a second, one
        // frame at 30000/1001 becomes 3003.
        av_packet_rescale_ts(packet, s.encoder->time_base, s.stream->time_base);
        // Takes over the packet's data and leaves it blank, so the unref in Drain has nothing left
        // to release.
        Check(av_interleaved_write_frame(output.get(), packet), "av_interleaved_write_frame");
    });
    // Writes out packets still held for interleaving and completes the container, so it must run
    // before `output` is destroyed.
    Check(av_write_trailer(output.get()), "av_write_trailer");
}

} // namespace

void WriteFixture(const Recipe& recipe, const std::string& path) {
    try {
        if (recipe.packaging == Packaging::RawDvFrames) {
            WriteRawDvFrames(recipe, path);
        } else {
            WriteMuxed(recipe, path);
        }
        // Cutting has to wait until the writer has returned and closed the file. The size rounds
        // down: 50 percent of 1001 bytes keeps 500.
        if (recipe.keptPercent < 100) {
            const std::uintmax_t size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, size * static_cast<unsigned>(recipe.keptPercent) / 100);
        }
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(recipe.fileName + ": " + error.what());
    }
}

} // namespace MediaFixtures
