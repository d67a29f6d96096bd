#include "DvConvertFilterGraph.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <vector>

namespace Velmora {

int32_t ChooseGraphKind(int32_t inputVideoCode, int32_t inputAudioCode) {
    switch (inputAudioCode) {
    case 1: return 6;
    case 3: return 5;
    case 4: return 7;
    case 5: return 1;
    case 6: return 2;
    case 7: return 3;
    case 8: return 4;
    case 0: break;
    default: return 0;
    }
    switch (inputVideoCode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 5: return 4;
    default: return 0;
    }
}

namespace {

// The A/52 rates from code 5 on, bits per second.
constexpr uint32_t kAc3Rates[] = {80000,  96000,  112000, 128000, 160000, 192000,
                                  224000, 256000, 320000, 384000, 448000};

const char* DemuxerOfKind(int32_t kind) {
    switch (kind) {
    case 1: return "dv";
    case 2: return "avi";
    case 3:
    case 4: return "mpeg";
    case 5: return "wav";
    case 6: return "s16le";
    case 7: return "mp3";
    default: return nullptr;
    }
}

constexpr int kOutputRate = 48000;

} // namespace

int32_t Ac3BitRateCode(uint32_t bitRate) {
    int32_t code = 5;
    for (int32_t i = 1; i < static_cast<int32_t>(std::size(kAc3Rates)); ++i) {
        if (bitRate >= kAc3Rates[i]) code = 5 + i;
    }
    return code;
}

uint32_t Ac3BitRateOfCode(int32_t code) {
    if (code < 5) code = 5;
    if (code > 15) code = 15;
    return kAc3Rates[code - 5];
}

int64_t MediaDurationMs(const std::string& path) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return 0;
    int64_t duration = 0;
    if (avformat_find_stream_info(input, nullptr) >= 0 && input->duration > 0) duration = input->duration / 1000;
    avformat_close_input(&input);
    return duration;
}

// The demuxer, the sound's decoder, the resampler to 48000 Hz, the sink's encoder and muxer.
struct DvConvertFilterGraph::Pipeline {
    AVFormatContext* input = nullptr;
    int audioStream = -1;
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFormatContext* output = nullptr;
    AVAudioFifo* fifo = nullptr;
    int64_t nextPts = 0;
    bool headerWritten = false;

    ~Pipeline() {
        av_audio_fifo_free(fifo);
        if (output) {
            if (output->pb) avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avcodec_free_context(&encoder);
        swr_free(&resampler);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    }

    bool WritePackets() {
        AVPacket* packet = av_packet_alloc();
        if (!packet) return false;
        bool ok = true;
        for (;;) {
            const int err = avcodec_receive_packet(encoder, packet);
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;
            if (err < 0) {
                ok = false;
                break;
            }
            packet->stream_index = 0;
            av_packet_rescale_ts(packet, encoder->time_base, output->streams[0]->time_base);
            if (av_interleaved_write_frame(output, packet) < 0) {
                ok = false;
                break;
            }
        }
        av_packet_free(&packet);
        return ok;
    }

    // Encodes whole encoder frames from the FIFO; with `flush` also the last partial one, padded
    // with silence where the encoder needs fixed frames.
    bool Drain(bool flush) {
        const bool fixed = encoder->frame_size > 0 &&
                           !(encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        const int chunk = encoder->frame_size > 0 ? encoder->frame_size : 4096;
        while (av_audio_fifo_size(fifo) >= chunk || (flush && av_audio_fifo_size(fifo) > 0)) {
            const int available = std::min(av_audio_fifo_size(fifo), chunk);
            AVFrame* frame = av_frame_alloc();
            if (!frame) return false;
            frame->nb_samples = fixed ? chunk : available;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
            bool ok = av_frame_get_buffer(frame, 0) >= 0;
            if (ok) {
                av_samples_set_silence(frame->extended_data, 0, frame->nb_samples,
                                       encoder->ch_layout.nb_channels, encoder->sample_fmt);
                ok = av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), available) ==
                     available;
            }
            if (ok) {
                frame->pts = nextPts;
                nextPts += frame->nb_samples;
                ok = avcodec_send_frame(encoder, frame) >= 0 && WritePackets();
            }
            av_frame_free(&frame);
            if (!ok) return false;
        }
        return true;
    }

    // Resamples a decoded frame (null flushes the resampler) into the FIFO.
    bool Take(const AVFrame* decoded) {
        const int inSamples = decoded ? decoded->nb_samples : 0;
        const int room = swr_get_out_samples(resampler, inSamples);
        if (room < 0) return false;
        if (room == 0) return true;
        uint8_t** buffer = nullptr;
        if (av_samples_alloc_array_and_samples(&buffer, nullptr, encoder->ch_layout.nb_channels, room,
                                               encoder->sample_fmt, 0) < 0) {
            return false;
        }
        const int made = swr_convert(resampler, buffer, room,
                                     decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr,
                                     inSamples);
        const bool ok = made >= 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer), made) == made;
        av_freep(&buffer[0]);
        av_freep(&buffer);
        return ok && Drain(false);
    }

    bool Decode(const AVPacket* packet) {
        if (avcodec_send_packet(decoder, packet) < 0 && packet) return true; // a damaged packet is skipped
        AVFrame* frame = av_frame_alloc();
        if (!frame) return false;
        bool ok = true;
        for (;;) {
            const int err = avcodec_receive_frame(decoder, frame);
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) break;
            if (err < 0) break;
            ok = Take(frame);
            av_frame_unref(frame);
            if (!ok) break;
        }
        av_frame_free(&frame);
        return ok;
    }

    bool Finish() {
        return Decode(nullptr) && Take(nullptr) && Drain(true) && avcodec_send_frame(encoder, nullptr) >= 0 &&
               WritePackets() && av_write_trailer(output) >= 0;
    }
};

DvConvertFilterGraph::DvConvertFilterGraph(std::string inputPath, int32_t kind, std::string videoPath,
                                           int32_t videoCode, std::string audioPath, int32_t audioCode)
    : m_inputPath(std::move(inputPath)), m_kind(kind), m_videoPath(std::move(videoPath)),
      // The sound-file kinds have no video branch.
      m_videoCode(kind >= 5 ? 0 : videoCode), m_audioPath(std::move(audioPath)), m_audioCode(audioCode) {}

DvConvertFilterGraph::~DvConvertFilterGraph() { Stop(); }

bool DvConvertFilterGraph::Build() {
    const char* demuxerName = DemuxerOfKind(m_kind);
    if (!demuxerName) return false;
    auto pipeline = std::make_unique<Pipeline>();
    const AVInputFormat* demuxer = av_find_input_format(demuxerName);
    AVDictionary* options = nullptr;
    if (m_kind == 6) {
        // Raw PCM input is 48000 Hz 16-bit stereo.
        av_dict_set(&options, "sample_rate", "48000", 0);
        av_dict_set(&options, "ch_layout", "stereo", 0);
    }
    const int opened = avformat_open_input(&pipeline->input, m_inputPath.c_str(), demuxer, &options);
    av_dict_free(&options);
    if (opened < 0 || avformat_find_stream_info(pipeline->input, nullptr) < 0) return false;
    m_duration = pipeline->input->duration > 0 ? pipeline->input->duration : 0;

    // The video branches are not made by this pipeline: a video code is given up like a missing stream.
    m_videoCode = 0;

    bool audioOk = m_audioCode >= 1 && m_audioCode <= 3 && !m_audioPath.empty();
    const AVCodec* decoderCodec = nullptr;
    if (audioOk) {
        pipeline->audioStream = av_find_best_stream(pipeline->input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
        audioOk = pipeline->audioStream >= 0 && decoderCodec;
    }
    if (audioOk) {
        const AVStream* stream = pipeline->input->streams[pipeline->audioStream];
        pipeline->decoder = avcodec_alloc_context3(decoderCodec);
        audioOk = pipeline->decoder && avcodec_parameters_to_context(pipeline->decoder, stream->codecpar) >= 0 &&
                  avcodec_open2(pipeline->decoder, decoderCodec, nullptr) >= 0 &&
                  pipeline->decoder->ch_layout.nb_channels > 0;
    }
    if (audioOk) {
        // PCM keeps the channel count, AC-3 too (up to 5.1); WAVE is always stereo.
        const int inChannels = pipeline->decoder->ch_layout.nb_channels;
        const int channels = m_audioCode == 3 ? 2 : std::min(inChannels, m_audioCode == 2 ? 6 : inChannels);
        const AVCodec* encoderCodec = avcodec_find_encoder(m_audioCode == 2 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_PCM_S16LE);
        const char* muxerName = m_audioCode == 1 ? "s16le" : m_audioCode == 2 ? "ac3" : "wav";
        pipeline->encoder = encoderCodec ? avcodec_alloc_context3(encoderCodec) : nullptr;
        audioOk = pipeline->encoder != nullptr;
        if (audioOk) {
            AVCodecContext* enc = pipeline->encoder;
            av_channel_layout_default(&enc->ch_layout, channels);
            enc->sample_rate = kOutputRate;
            enc->sample_fmt = m_audioCode == 2 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
            enc->time_base = AVRational{1, kOutputRate};
            if (m_audioCode == 2 && m_audioBitRate != 0) {
                enc->bit_rate = Ac3BitRateOfCode(Ac3BitRateCode(m_audioBitRate));
            }
            audioOk = avcodec_open2(enc, encoderCodec, nullptr) >= 0;
        }
        AVChannelLayout inLayout;
        if (audioOk && pipeline->decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&inLayout, inChannels);
        } else if (audioOk) {
            av_channel_layout_copy(&inLayout, &pipeline->decoder->ch_layout);
        }
        if (audioOk) {
            audioOk = swr_alloc_set_opts2(&pipeline->resampler, &pipeline->encoder->ch_layout,
                                          pipeline->encoder->sample_fmt, kOutputRate, &inLayout,
                                          pipeline->decoder->sample_fmt, pipeline->decoder->sample_rate, 0,
                                          nullptr) >= 0 &&
                      swr_init(pipeline->resampler) >= 0;
            av_channel_layout_uninit(&inLayout);
        }
        if (audioOk) {
            pipeline->fifo = av_audio_fifo_alloc(pipeline->encoder->sample_fmt, channels, 4096);
            audioOk = pipeline->fifo && avformat_alloc_output_context2(&pipeline->output, nullptr, muxerName,
                                                                       m_audioPath.c_str()) >= 0;
        }
        if (audioOk) {
            AVStream* out = avformat_new_stream(pipeline->output, nullptr);
            audioOk = out && avcodec_parameters_from_context(out->codecpar, pipeline->encoder) >= 0;
            if (audioOk) out->time_base = pipeline->encoder->time_base;
        }
        if (audioOk) {
            audioOk = avio_open(&pipeline->output->pb, m_audioPath.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                      avformat_write_header(pipeline->output, nullptr) >= 0;
            pipeline->headerWritten = audioOk;
        }
    }
    if (!audioOk) {
        // The branch is given up.
        m_audioCode = 0;
        return false;
    }
    m_pipeline = std::move(pipeline);
    return true;
}

bool DvConvertFilterGraph::Run() {
    if (!m_pipeline || m_streamer.joinable() || m_ended) return false;
    m_streamer = std::thread([this] { Stream(); });
    return true;
}

void DvConvertFilterGraph::Stream() {
    Pipeline& p = *m_pipeline;
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    const AVRational timeBase = p.input->streams[p.audioStream]->time_base;
    while (ok && !m_stop) {
        const int err = av_read_frame(p.input, packet);
        if (err < 0) break;
        if (packet->stream_index == p.audioStream) {
            if (packet->pts != AV_NOPTS_VALUE) {
                m_position = av_rescale_q(packet->pts, timeBase, AVRational{1, AV_TIME_BASE});
            }
            ok = p.Decode(packet);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (ok && !m_stop) {
        ok = p.Finish();
        if (avio_closep(&p.output->pb) < 0) ok = false;
    }
    if (ok && !m_stop) {
        m_position = m_duration;
        m_complete = true;
    } else if (!m_stop) {
        m_failed = true;
    }
    m_ended = true;
}

int32_t DvConvertFilterGraph::WaitForState(int32_t count) {
    if (!m_pipeline) return STATE_FAILED;
    for (int32_t round = 0; round < count; ++round) {
        if (m_failed) return STATE_FAILED;
        if (m_complete) {
            Stop();
            return STATE_FINISHED;
        }
        if (m_streamer.joinable() && !m_ended) return STATE_RUNNING;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return STATE_FAILED;
}

bool DvConvertFilterGraph::IsComplete() const { return m_complete; }

uint32_t DvConvertFilterGraph::GetProgress(uint32_t scale) const {
    if (m_duration <= 0) return 0;
    const int64_t position = m_position;
    if (position < 0) return 0;
    return static_cast<uint32_t>(position * static_cast<int64_t>(scale) / m_duration);
}

bool DvConvertFilterGraph::Stop() {
    m_stop = true;
    if (m_streamer.joinable()) m_streamer.join();
    return true;
}

} // namespace Velmora
