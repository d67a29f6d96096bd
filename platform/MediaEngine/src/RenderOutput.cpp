// RenderOutput: encoders configured from the plan, a muxer over a large-block file, sound framing.
#include "RenderOutput.h"

#include "MediaEngine/IQivRenderNotify.h"
#include "RenderError.h"
#include "RenderFileIo.h"
#include "RenderSegments.h"
#include "RenderSoundChunks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Velmora {

// Turns pictures and sound samples into an encoded file, or, for one segment of a render, into
// video packets handed to a sink. Open builds muxer, encoders and streams, then the file and its
// header; pictures go straight to their encoder, while sound collects in a queue until a whole
// encoder frame or chunk is there. Finish drains the encoders, writes the trailer and closes the
// file; an output destroyed before that removes its file. A segment has no muxer, and a null
// format is how the methods recognise it.
struct RenderOutput::Codecs {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    std::unique_ptr<RenderFileIo> io;
    RenderPacketSink sink; // a segment's encoder: where its packets go instead of a muxer
    bool headerWritten = false;
    std::unique_ptr<RenderSoundChunks> chunks; // a sound-only AC-3 stream: encoded side by side

    ~Codecs() {
        chunks.reset(); // its workers end before the contexts they copy go
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (fifo) {
            av_audio_fifo_free(fifo);
        }
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        if (format) {
            // The I/O object is a member, so it is destroyed after this body and still exists
            // while the format context goes.
            format->pb = nullptr; // owned by io
            avformat_free_context(format);
        }
    }
};

namespace {

constexpr int kPcmFrameSamples = 1600; // one NTSC-ish video frame of 48 kHz sound

// A context for `encoder`; throws when FFmpeg has no such encoder or memory ran out.
AVCodecContext* AllocateEncoder(const AVCodec* encoder, const std::string& path) {
    if (!encoder) {
        throw RenderError(QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, AVERROR_ENCODER_NOT_FOUND, path);
    }
    AVCodecContext* context = avcodec_alloc_context3(encoder);
    if (!context) {
        ThrowEncoderOutOfMemory(path);
    }
    return context;
}

uint16_t* CopyMatrix(const QivQuantiserMatrix& matrix) {
    // Allocated with av_malloc because avcodec_free_context frees the matrices along with the
    // encoder.
    auto* values = static_cast<uint16_t*>(av_malloc(64 * sizeof(uint16_t)));
    if (values) {
        std::copy(matrix.begin(), matrix.end(), values);
    }
    return values;
}

void SetRateControl(AVCodecContext& video, const RenderPlan& plan) {
    video.bit_rate = plan.bitRate;
    video.rc_max_rate = plan.maxBitRate;
    video.rc_min_rate = plan.minBitRate;
    video.rc_buffer_size = plan.bufferSizeBits;
    video.gop_size = plan.gopSize;
    video.max_b_frames = plan.bFrames;
    if (plan.customMatrices) {
        video.intra_matrix = CopyMatrix(plan.intraMatrix);
        video.inter_matrix = CopyMatrix(plan.nonIntraMatrix);
    }
}

void SetFieldOrder(AVCodecContext& video, RenderFieldOrder order, bool frameMotionOnly) {
    if (order == RenderFieldOrder::Progressive) {
        video.field_order = AV_FIELD_PROGRESSIVE;
        return;
    }
    // The field motion search is half the encoder's time; pictures of one instant gain nothing by it.
    video.flags |= AV_CODEC_FLAG_INTERLACED_DCT | (frameMotionOnly ? 0 : AV_CODEC_FLAG_INTERLACED_ME);
    video.field_order = order == RenderFieldOrder::TopFirst ? AV_FIELD_TT : AV_FIELD_BB;
}

// Call this after avcodec_open2, which fills in the extradata and side data copied here. The
// stream belongs to the format context, so nothing needs freeing when a step throws.
AVStream* AddStream(AVFormatContext* format, AVCodecContext* codec, const std::string& path) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream) {
        ThrowEncoderOutOfMemory(path);
    }
    CheckRender(avcodec_parameters_from_context(stream->codecpar, codec), QIV_RENDER_ERROR_ENCODER,
                QIV_ERROR_IN_ENCODER, path);
    stream->time_base = codec->time_base;
    // The encoder's buffer and rate properties, which the program-stream muxer sizes its packs by.
    for (int i = 0; i < codec->nb_coded_side_data; ++i) {
        const AVPacketSideData& side = codec->coded_side_data[i];
        uint8_t* data = av_stream_new_side_data(stream, side.type, side.size);
        if (!data) {
            ThrowEncoderOutOfMemory(path);
        }
        std::copy(side.data, side.data + side.size, data);
    }
    return stream;
}

} // namespace

// The order matters: OpenVideo reads the container's flags, and both streams must exist before
// OpenFile writes the header. When a step before OpenFile throws, no file has been opened, so the
// destructor leaves whatever is at the output path untouched.
std::unique_ptr<RenderOutput> RenderOutput::Open(const RenderPlan& plan) {
    std::unique_ptr<RenderOutput> output(new RenderOutput());
    output->m_path = plan.outputPath;
    output->m_codecs = std::make_unique<Codecs>();
    Codecs& c = *output->m_codecs;
    c.packet = av_packet_alloc();
    c.soundFrame = av_frame_alloc();
    if (!c.packet || !c.soundFrame) {
        ThrowEncoderOutOfMemory(plan.outputPath);
    }
    CheckRender(avformat_alloc_output_context2(&c.format, nullptr, plan.muxer.c_str(), nullptr),
                QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, plan.outputPath);
    if (!plan.soundOnly) {
        output->OpenVideo(plan, nullptr);
    } else {
        // The picture rate is still reported, though there are no pictures.
        output->m_format.hasVideo = false;
        output->m_format.rateNumerator = plan.rateNumerator;
        output->m_format.rateDenominator = plan.rateDenominator;
    }
    if (plan.audioCodec != RenderAudioCodec::None) {
        output->OpenAudio(plan);
    }
    output->OpenFile(plan);
    return output;
}

// Makes no format context, so OpenVideo adds no stream, Encode hands packets to the sink, and
// Finish and Discard touch no file.
std::unique_ptr<RenderOutput> RenderOutput::OpenSegment(const RenderPlan& plan, const RenderSegmentStart& start,
                                                        RenderPacketSink sink) {
    std::unique_ptr<RenderOutput> output(new RenderOutput());
    output->m_path = plan.outputPath;
    output->m_codecs = std::make_unique<Codecs>();
    Codecs& c = *output->m_codecs;
    c.sink = std::move(sink);
    c.packet = av_packet_alloc();
    c.soundFrame = av_frame_alloc();
    if (!c.packet || !c.soundFrame) {
        ThrowEncoderOutOfMemory(plan.outputPath);
    }
    output->OpenVideo(plan, &start);
    // Timestamps continue from the segment's place in the whole render: a segment starting at
    // picture 450 numbers its first picture 450.
    output->m_pictures = start.firstPicture;
    return output;
}

RenderOutput::~RenderOutput() {
    // The I/O object exists only once the output file has been opened, so this removes a file this
    // output created and did not complete, for example after an exception in the middle of a
    // render.
    if (m_codecs && m_codecs->io && !m_finished) {
        Discard();
    }
}

namespace {

// "hh:mm:ss:ff" of picture `number` at `rate` pictures a second (whole, without dropped numbers).
std::string TimeCodeText(int64_t number, int rate) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld",
                  static_cast<long long>(number / (int64_t{rate} * 3600) % 24),
                  static_cast<long long>(number / (int64_t{rate} * 60) % 60),
                  static_cast<long long>(number / rate % 60), static_cast<long long>(number % rate));
    return text;
}

} // namespace

void RenderOutput::OpenVideo(const RenderPlan& plan, const RenderSegmentStart* segment) {
    Codecs& c = *m_codecs;
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.videoCodec.c_str());
    c.video = AllocateEncoder(encoder, m_path);
    AVCodecContext& video = *c.video;
    video.width = plan.width;
    video.height = plan.height;
    video.pix_fmt = static_cast<AVPixelFormat>(plan.pixelFormat);
    // One tick is one picture, which is why WritePicture can use a plain count as the timestamp.
    video.time_base = AVRational{plan.rateDenominator, plan.rateNumerator};
    video.framerate = AVRational{plan.rateNumerator, plan.rateDenominator};
    video.sample_aspect_ratio = AVRational{plan.aspectNumerator, plan.aspectDenominator};
    video.thread_count = segment ? 1 : plan.threadCount;
    if (plan.mpegRateControl) {
        SetRateControl(video, plan);
    }
    SetFieldOrder(video, plan.fieldOrder, plan.frameMotionOnly);
    // Such containers keep the codec headers in the stream's extradata, and the encoder produces
    // that only when the flag is set before it is opened. A segment has no container to ask.
    if (c.format && (c.format->oformat->flags & AVFMT_GLOBALHEADER)) {
        video.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // The decoder hands the source's captions on with each picture and the MPEG-2 encoder writes
    // them as A/53 user data unless told not to.
    AVDictionary* options = nullptr;
    if (plan.videoCodec == "mpeg2video") {
        av_dict_set(&options, "a53cc", plan.closedCaptions ? "1" : "0", 0);
    }
    if (segment) {
        // A segment stands alone: its groups refer to no picture before them, it starts with the
        // buffer at the level the join hands it, and its groups' time codes go on from the stream's.
        video.flags |= AV_CODEC_FLAG_CLOSED_GOP;
        // The encoder refuses closed groups while scene change detection may start new ones; this
        // threshold switches the detection off.
        av_dict_set(&options, "sc_threshold", "1000000000", 0);
        av_dict_set(&options, "mpv_flags", "+strict_gop", 0); // groups of the whole size, closed or not
        // The level is kept at 1 or more because 0 would make libavcodec choose a starting level
        // of its own. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        video.rc_initial_buffer_occupancy =
            static_cast<int>(std::clamp<int64_t>(segment->bufferLevelBits, 1, std::max(plan.bufferSizeBits, 1)));
        if (segment->firstPicture > 0) {
            // Rounded to the nearest whole rate: 30000/1001 becomes (30000 + 500) / 1001 = 30,
            // where plain division would give 29.
            const int rate = (plan.rateNumerator + plan.rateDenominator / 2) / plan.rateDenominator;
            av_dict_set(&options, "gop_timecode", TimeCodeText(segment->firstPicture, rate).c_str(), 0);
        }
    }
    const int opened = avcodec_open2(c.video, encoder, &options);
    // Freed before the check, which throws on failure.
    av_dict_free(&options);
    CheckRender(opened, QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, m_path);
    if (c.format) {
        c.videoStream = AddStream(c.format, c.video, m_path);
        // AddStream leaves these two fields of the stream unset. libavformat compares the stream's
        // aspect ratio with the one in the codec parameters when it writes the header.
        c.videoStream->avg_frame_rate = video.framerate;
        c.videoStream->sample_aspect_ratio = video.sample_aspect_ratio;
    }

    m_format.width = plan.width;
    m_format.height = plan.height;
    m_format.pixelFormat = plan.pixelFormat;
    m_format.aspectNumerator = plan.aspectNumerator;
    m_format.aspectDenominator = plan.aspectDenominator;
    m_format.rateNumerator = plan.rateNumerator;
    m_format.rateDenominator = plan.rateDenominator;
    m_format.fieldOrder = plan.fieldOrder;
    m_format.fieldOrderFixed = plan.fieldOrderFixed;
}

// Needs the format context, so only Open calls it. The rate, layout and sample format settled here
// are published in m_format, and WriteSound expects its frames to match them.
void RenderOutput::OpenAudio(const RenderPlan& plan) {
    Codecs& c = *m_codecs;
    const bool pcm = plan.audioCodec == RenderAudioCodec::Pcm16;
    const bool ac3 = plan.audioCodec == RenderAudioCodec::Ac3;
    // A codec that is neither AC-3 nor PCM is encoded as MPEG Layer II.
    const AVCodec* encoder = ac3   ? avcodec_find_encoder_by_name("ac3")
                             : pcm ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE)
                                   : avcodec_find_encoder(AV_CODEC_ID_MP2);
    c.audio = AllocateEncoder(encoder, m_path);
    AVCodecContext& audio = *c.audio;
    audio.sample_fmt = ac3 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    audio.sample_rate = plan.audioSamplingRate;
    // Layer II knows only the MPEG-1 rates at the bit rates a disc uses: others are resampled to 48 kHz.
    if (!pcm && audio.sample_rate != 32000 && audio.sample_rate != 44100 && audio.sample_rate != 48000) {
        audio.sample_rate = 48000;
    }
    // An explicit mask decides which speakers the channels belong to; without one, FFmpeg's usual
    // layout for the channel count is taken.
    if (plan.audioChannelMask != 0) {
        av_channel_layout_from_mask(&audio.ch_layout, RenderLayoutMask(plan.audioChannelMask));
    } else {
        av_channel_layout_default(&audio.ch_layout, plan.audioChannels);
    }
    audio.bit_rate = pcm ? 0 : plan.audioBitRate;
    // One tick is one sample, so m_samples serves directly as a timestamp.
    audio.time_base = AVRational{1, audio.sample_rate};
    audio.thread_count = plan.threadCount;
    CheckRender(avcodec_open2(c.audio, encoder, nullptr), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER,
                m_path);
    c.audioStream = AddStream(c.format, c.audio, m_path);
    // Only a starting size, 4 * 1600 = 6400 samples: the queue grows when a write needs more room.
    c.fifo = av_audio_fifo_alloc(audio.sample_fmt, audio.ch_layout.nb_channels, 4 * kPcmFrameSamples);
    if (!c.fifo) {
        ThrowEncoderOutOfMemory(m_path);
    }
    if (ac3 && plan.soundOnly && RenderProcessorCount() >= 2) {
        // Encoded in chunks side by side, their encoders made like this one.
        const AVCodecContext* model = c.audio;
        const std::string path = m_path;
        auto makeEncoder = [model, encoder, path]() -> AVCodecContext* {
            AVCodecContext* chunk = AllocateEncoder(encoder, path);
            chunk->sample_fmt = model->sample_fmt;
            chunk->sample_rate = model->sample_rate;
            chunk->bit_rate = model->bit_rate;
            chunk->time_base = model->time_base;
            chunk->thread_count = 1;
            int opened = av_channel_layout_copy(&chunk->ch_layout, &model->ch_layout);
            if (opened >= 0) {
                opened = avcodec_open2(chunk, encoder, nullptr);
            }
            // CheckRender throws, so the half-made context has to be freed first.
            if (opened < 0) {
                avcodec_free_context(&chunk);
                CheckRender(opened, QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, path);
            }
            return chunk;
        };
        // The frame size is known only after avcodec_open2 has run on the model encoder.
        c.chunks = std::make_unique<RenderSoundChunks>(std::move(makeEncoder), audio.ch_layout.nb_channels,
                                                       audio.frame_size, m_path);
    }
    m_format.hasAudio = true;
    // Taken from the encoder and not from the plan, since the two can differ: a plan of 22050 Hz
    // for Layer II is reported as 48000.
    m_format.audioSamplingRate = audio.sample_rate;
    m_format.audioChannels = audio.ch_layout.nb_channels;
    m_format.audioSampleFormat = audio.sample_fmt;
    // The mask in the union is valid only for native order; 0 makes RenderLayoutName fall back on
    // the channel count.
    m_format.audioLayoutMask = audio.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? audio.ch_layout.u.mask : 0;
}

// The mask wins over the channel count, and a format with neither is described as two channels,
// "stereo".
std::string RenderLayoutName(const RenderStreamFormat& format) {
    AVChannelLayout layout{};
    if (format.audioLayoutMask != 0) {
        av_channel_layout_from_mask(&layout, format.audioLayoutMask);
    } else {
        av_channel_layout_default(&layout, format.audioChannels > 0 ? format.audioChannels : 2);
    }
    char name[128] = {};
    av_channel_layout_describe(&layout, name, sizeof name);
    av_channel_layout_uninit(&layout);
    return name;
}

uint64_t RenderLayoutMask(uint32_t channelMask) {
    // The engine's bits: front left, right, centre, low frequency, back left, right, then as FFmpeg's.
    static const uint64_t kChannels[] = {AV_CH_FRONT_LEFT,    AV_CH_FRONT_RIGHT, AV_CH_FRONT_CENTER,
                                         AV_CH_LOW_FREQUENCY, AV_CH_BACK_LEFT,   AV_CH_BACK_RIGHT};
    uint64_t mask = 0;
    // Bits 0 to 5 go through the table and higher ones keep their position, so bit 9 becomes 1 <<
    // 9. The shift is done in 64 bits, and a mask of 0 gives 0.
    for (int bit = 0; bit < 32; ++bit) {
        if (channelMask & (1u << bit)) {
            mask |= bit < 6 ? kChannels[bit] : uint64_t{1} << bit;
        }
    }
    return mask;
}

// The streams must already have been added to the format. The caller's io is set before the header
// is written, so when that fails the caller still holds the file and can remove it.
void WriteRenderHeader(AVFormatContext* format, const RenderPlan& plan, std::unique_ptr<RenderFileIo>& io) {
    io = RenderFileIo::Open(plan.outputPath, RenderFileIo::Access::Write);
    format->pb = io->Context();
    if (plan.packetSize > 0) {
        format->packet_size = static_cast<unsigned>(plan.packetSize);
    }
    if (plan.soundOnly) {
        // libavformat flushes its buffer after every packet into an I/O context of ours (it knows no
        // packet size to wait for): a write of 1 KB per AC-3 frame. A sound file is read once it is
        // written, so it is written in the buffer's blocks. (Movie outputs keep the flushes.)
        format->flush_packets = 0;
    }
    AVDictionary* options = nullptr;
    if (plan.muxRate > 0) {
        av_dict_set_int(&options, "muxrate", plan.muxRate, 0);
    }
    const int written = avformat_write_header(format, &options);
    // Options the muxer did not use are still in the dictionary; it is freed before the check can
    // throw.
    av_dict_free(&options);
    CheckRender(written, QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, plan.outputPath);
}

void RemoveRenderOutput(AVFormatContext* format, std::unique_ptr<RenderFileIo>& io, const std::string& path) {
    if (io) {
        // Close flushes and may report an earlier write failure again; that must not stop the
        // removal, which may itself be the result of that failure.
        try {
            io->Close();
        } catch (const RenderError&) {
            // The file goes anyway.
        }
        io.reset();
        // The I/O context went with io, and the format must not be left pointing at it.
        format->pb = nullptr;
    }
    std::remove(path.c_str());
}

void RenderOutput::OpenFile(const RenderPlan& plan) {
    Codecs& c = *m_codecs;
    WriteRenderHeader(c.format, plan, c.io);
    c.headerWritten = true;
}

namespace {

// Gives `frame` fresh buffers for `samples` samples in the encoder's format.
void PrepareSoundFrame(AVFrame& frame, const AVCodecContext& audio, int samples, const std::string& path) {
    // Drops only this frame's reference: an encoder that still holds the previous buffers keeps
    // them, and the new samples go into other memory.
    av_frame_unref(&frame);
    frame.nb_samples = samples;
    frame.format = audio.sample_fmt;
    frame.sample_rate = audio.sample_rate;
    CheckRender(av_channel_layout_copy(&frame.ch_layout, &audio.ch_layout), QIV_RENDER_ERROR_OUT_OF_MEMORY,
                QIV_ERROR_IN_ENCODER, path);
    // Sample count, format and layout have to be set by now, as the buffer's size is worked out
    // from them.
    CheckRender(av_frame_get_buffer(&frame, 0), QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER, path);
}

// Sends `frame` (null: the end) to `codec` and writes every packet it gives, or hands it to `sink`
// when there is one.
void Encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet,
            AVFrame* frame, const std::string& path, const RenderPacketSink& sink = nullptr) {
    // The encoder always has room for the frame, because each call takes out every packet before
    // it returns.
    CheckRender(avcodec_send_frame(codec, frame), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, path);
    for (;;) {
        const int received = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame, end of file that it has been drained after
        // a null frame. Neither is an error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        CheckRender(received, QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, path);
        if (sink) {
            // The sink receives a packet of its own, since the shared one is refilled on the next
            // turn. Its timestamps stay in the encoder's time base, and WriteVideoPacket rescales
            // from that same base.
            AVPacket* handed = av_packet_alloc();
            if (!handed) {
                ThrowEncoderOutOfMemory(path);
            }
            av_packet_move_ref(handed, packet);
            sink(handed);
            continue;
        }
        packet->stream_index = stream->index;
        // Writing the header may have changed the stream's time base, so the two can differ: one
        // picture at 30000/1001 is 1 tick for the encoder and 3003 ticks in a 1/90000 time base.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        // Takes over the packet's data even when it fails and leaves the packet blank, ready for
        // the next receive.
        CheckRender(av_interleaved_write_frame(format, packet), QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT,
                    path);
    }
}

} // namespace

void RenderOutput::WritePicture(AVFrame* frame) {
    Codecs& c = *m_codecs;
    if (!c.video) {
        return;
    }
    // Replaces the timestamp the frame arrived with, so output pictures are numbered without gaps
    // whatever the source's times were.
    frame->pts = m_pictures++;
    // A decoded frame still carries the type it had in the source, and the encoder would take that
    // as an order to use the same type here.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    if (m_format.fieldOrder != RenderFieldOrder::Progressive) {
        frame->interlaced_frame = 1;
        // With a fixed order the plan's value overrides the frame's; otherwise each frame keeps
        // its own first field.
        if (m_format.fieldOrderFixed) {
            frame->top_field_first = m_format.fieldOrder == RenderFieldOrder::TopFirst ? 1 : 0;
        }
    }
    Encode(c.format, c.video, c.videoStream, c.packet, frame, m_path, c.sink);
}

// Muxes a picture that is already encoded, its timestamps in the time base of this output's video
// encoder. That encoder is used here only for its time base, but it and its stream must exist, so
// the output cannot be sound-only.
void RenderOutput::WriteVideoPacket(AVPacket* packet) {
    Codecs& c = *m_codecs;
    packet->stream_index = c.videoStream->index;
    av_packet_rescale_ts(packet, c.video->time_base, c.videoStream->time_base);
    // Counts one picture for each packet, as WritePicture does for each frame.
    ++m_pictures;
    CheckRender(av_interleaved_write_frame(c.format, packet), QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT,
                m_path);
}

// Takes sampleCount samples per channel, starting at firstSample. They are copied into the queue,
// so the caller may reuse the frame at once. Without an audio encoder, or with a count of 0 or
// less, nothing happens.
void RenderOutput::WriteSound(const AVFrame* frame, int sampleCount, int firstSample) {
    Codecs& c = *m_codecs;
    if (!c.audio || sampleCount <= 0) {
        return;
    }
    void* const* planes = reinterpret_cast<void* const*>(frame->extended_data);
    std::vector<void*> from;
    if (firstSample > 0) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const int channels = frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        // Skipping 100 samples of 16-bit stereo moves the single interleaved plane on by 100 * 2 *
        // 2 = 400 bytes; in planar float each channel's plane moves by 100 * 4 = 400.
        const size_t skip = static_cast<size_t>(firstSample) * av_get_bytes_per_sample(format) *
                            (planar ? 1 : static_cast<size_t>(channels));
        from.resize(planar ? static_cast<size_t>(channels) : 1);
        for (size_t i = 0; i < from.size(); ++i) {
            from[i] = frame->extended_data[i] + skip;
        }
        planes = from.data();
    }
    // The queue grows as needed, so a short write means that memory ran out.
    if (av_audio_fifo_write(c.fifo, const_cast<void**>(planes), sampleCount) < sampleCount) {
        ThrowEncoderOutOfMemory(m_path);
    }
    // Counts what has been accepted, while m_samples counts what has left the queue for the
    // encoder.
    m_soundQueued += sampleCount;
    EncodeSound(false);
}

void RenderOutput::WriteSilence(int64_t sampleCount) {
    Codecs& c = *m_codecs;
    if (!c.audio) {
        return;
    }
    // Silence goes in by pieces, so that a long gap needs no large buffer: 4000 samples become
    // 1600, 1600 and 800.
    while (sampleCount > 0) {
        const int chunk = static_cast<int>(std::min<int64_t>(sampleCount, kPcmFrameSamples));
        PrepareSoundFrame(*c.soundFrame, *c.audio, chunk, m_path);
        av_samples_set_silence(c.soundFrame->extended_data, 0, chunk, c.audio->ch_layout.nb_channels,
                               c.audio->sample_fmt);
        // EncodeSound refills this same frame while the call runs. That works because the silence
        // has been copied to the queue by then, and the next turn prepares the frame anew.
        WriteSound(c.soundFrame, chunk);
        sampleCount -= chunk;
    }
}

// Empties the queue as far as whole frames go. With frames of 1152 and 2500 samples queued, two
// frames leave and 196 samples wait for more sound or for a flush, which sends them as a short
// last frame.
void RenderOutput::EncodeSound(bool flush) {
    Codecs& c = *m_codecs;
    if (c.chunks) {
        QueueSoundChunks(flush);
        return;
    }
    // A PCM encoder reports a frame size of 0, as it accepts frames of any length.
    const int frameSize = c.audio->frame_size > 0 ? c.audio->frame_size : kPcmFrameSamples;
    for (;;) {
        const int queued = av_audio_fifo_size(c.fifo);
        if (queued == 0 || (queued < frameSize && !flush)) {
            return;
        }
        const int take = std::min(queued, frameSize);
        PrepareSoundFrame(*c.soundFrame, *c.audio, take, m_path);
        av_audio_fifo_read(c.fifo, reinterpret_cast<void**>(c.soundFrame->extended_data), take);
        // The timestamp is the frame's first sample, so it is set before the count moves on.
        c.soundFrame->pts = m_samples;
        m_samples += take;
        Encode(c.format, c.audio, c.audioStream, c.packet, c.soundFrame, m_path);
    }
}

// Does the work of EncodeSound when AC-3 is encoded in chunks. The frames go to the chunks' own
// encoders, and c.audio supplies only the settings and the time base.
void RenderOutput::QueueSoundChunks(bool flush) {
    Codecs& c = *m_codecs;
    const int chunk = c.chunks->ChunkSamples();
    const RenderSoundChunks::PacketWriter write = [&c, this](AVPacket* packet) {
        packet->stream_index = c.audioStream->index;
        av_packet_rescale_ts(packet, c.audio->time_base, c.audioStream->time_base);
        const int written = av_interleaved_write_frame(c.format, packet);
        // Freed before the check, so a failed write does not leak the packet this function was
        // given.
        av_packet_free(&packet);
        CheckRender(written, QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, m_path);
    };
    for (;;) {
        const int queued = av_audio_fifo_size(c.fifo);
        if (queued == 0 || (queued < chunk && !flush)) {
            break;
        }
        const int take = std::min(queued, chunk);
        // Read from the queue straight into the chunk's own planes.
        const auto fill = [&c, take](float* const* planes) {
            av_audio_fifo_read(c.fifo, reinterpret_cast<void**>(const_cast<float**>(planes)), take);
        };
        m_samples += take;
        c.chunks->Queue(take, fill, write);
    }
    if (flush) {
        // Hands over the packets of chunks still being encoded, which must reach the muxer before
        // the trailer does.
        c.chunks->Finish(write);
    }
}

void RenderOutput::Finish() {
    Codecs& c = *m_codecs;
    if (c.video) {
        // A null frame makes the encoder give up the pictures it has held back, such as those
        // waiting for B-frame reordering.
        Encode(c.format, c.video, c.videoStream, c.packet, nullptr, m_path, c.sink);
    }
    if (!c.format) {
        m_finished = true;
        return;
    }
    if (c.audio) {
        // Sends the incomplete last frame to the encoder before the null frame below, after which
        // it accepts no more.
        EncodeSound(true);
        Encode(c.format, c.audio, c.audioStream, c.packet, nullptr, m_path);
    }
    // Writes out packets still waiting to be interleaved and may seek back in the file, so the
    // file has to be open until this is done.
    CheckRender(av_write_trailer(c.format), QIV_RENDER_ERROR_OUTPUT, QIV_ERROR_IN_OUTPUT, m_path);
    // Closed here and not left to the destructor, because only Close reports a write that failed
    // late. The finished mark comes after it, so a failure in any of these steps still gets the
    // file removed.
    c.io->Close();
    m_finished = true;
}

void RenderOutput::Discard() {
    Codecs& c = *m_codecs;
    // A segment carries the render's output path without having created that file, so it must not
    // remove it.
    if (!c.format) {
        m_finished = true;
        return;
    }
    RemoveRenderOutput(c.format, c.io, m_path);
    m_finished = true;
}

} // namespace Velmora
