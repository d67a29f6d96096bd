#include "PreviewDecoder.h"

#include "FormatInput.h"
#include "RenderSegments.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

// Frames kept of a group of pictures while going backward: a whole group of any disc stream, and
// at most this many pictures of memory.
constexpr int64_t kBackwardCache = 60;
constexpr int kSoundRate = 48000;
// The most decoding threads a stream is given (FFmpeg's own ceiling for its automatic count).
constexpr int kMostThreads = 16;

AVCodecContext* OpenStreamDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr || avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->pkt_timebase = stream->time_base;
    context->thread_count = 0;
    // Pictures that decode on their own (DV's) go through frame threads two to a processor: with the
    // library's one more than the processors, the threads waited on the pictures handed in one by
    // one and kept 2.6 of four processors busy. The same pictures come out.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && descriptor != nullptr &&
        (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0) {
        context->thread_count = std::min(2 * RenderProcessorCount(), kMostThreads);
    }
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

} // namespace

void PreviewFrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

PreviewFrame ClonePreviewFrame(const AVFrame* frame) { return PreviewFrame(frame ? av_frame_clone(frame) : nullptr); }

std::unique_ptr<PreviewVideoDecoder> PreviewVideoDecoder::Open(const std::string& path) {
    std::unique_ptr<PreviewVideoDecoder> decoder(new PreviewVideoDecoder());
    decoder->m_input = FormatInput::OpenFile(path);
    if (!decoder->m_input) {
        return nullptr;
    }
    AVFormatContext* format = decoder->m_input->Context();
    decoder->m_videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (decoder->m_videoIndex < 0) {
        return nullptr;
    }
    const AVStream* video = format->streams[decoder->m_videoIndex];
    decoder->m_decoder = OpenStreamDecoder(video);
    decoder->m_packet = av_packet_alloc();
    if (decoder->m_decoder == nullptr || decoder->m_packet == nullptr) {
        return nullptr;
    }
    decoder->m_clock = MakeVideoClock(video, 30000, 1001);
    decoder->m_next = 0;
    return decoder;
}

PreviewVideoDecoder::~PreviewVideoDecoder() {
    avcodec_free_context(&m_decoder);
    av_packet_free(&m_packet);
}

PreviewFrame PreviewVideoDecoder::DecodeNext(int64_t& picture) {
    AVFormatContext* format = m_input->Context();
    PreviewFrame frame(av_frame_alloc());
    if (!frame) {
        return nullptr;
    }
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, frame.get());
        if (received == 0) {
            const int64_t stamp = frame->best_effort_timestamp;
            picture = stamp == AV_NOPTS_VALUE ? m_lastIndex + 1
                                              : PictureIndex(m_clock, format->streams[m_videoIndex], stamp);
            m_lastIndex = picture;
            m_next = picture + 1;
            return frame;
        }
        if (received != AVERROR(EAGAIN) || m_draining) {
            return nullptr;
        }
        const int read = av_read_frame(format, m_packet);
        if (read < 0) {
            m_draining = true;
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_videoIndex) {
            // A damaged packet is skipped: the next one may decode.
            avcodec_send_packet(m_decoder, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

void PreviewVideoDecoder::SeekToStart() {
    AVFormatContext* format = m_input->Context();
    // Time-stamp seeks of a program stream may land past its first pictures: bytes are exact.
    if ((format->iformat->flags & AVFMT_NO_BYTE_SEEK) == 0 && av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) >= 0) {
        return;
    }
    av_seek_frame(format, m_videoIndex, m_clock.start, AVSEEK_FLAG_BACKWARD);
}

void PreviewVideoDecoder::SeekBefore(int64_t picture) {
    AVFormatContext* format = m_input->Context();
    SeekToStart();
    SeekToPicture(format, m_videoIndex, m_clock, picture);
    avcodec_flush_buffers(m_decoder);
    m_draining = false;
    m_next = -1;
    m_lastIndex = -1;
}

PreviewFrame PreviewVideoDecoder::Frame(int64_t picture, bool backward) {
    if (picture < 0) {
        picture = 0;
    }
    if (auto cached = m_cache.find(picture); cached != m_cache.end()) {
        return ClonePreviewFrame(cached->second.get());
    }
    const bool inOrder = !backward && m_next >= 0 && m_next <= picture && picture - m_next < kBackwardCache;
    if (!inOrder) {
        SeekBefore(picture);
    }
    if (backward) {
        m_cache.clear();
    }
    PreviewFrame last;
    bool first = !inOrder;
    for (;;) {
        int64_t index = 0;
        PreviewFrame frame = DecodeNext(index);
        if (!frame) {
            return last; // the end of the file: its last frame
        }
        if (first && index > picture && picture > 0) {
            // The seek landed late: read from the start instead.
            first = false;
            SeekToStart();
            avcodec_flush_buffers(m_decoder);
            m_draining = false;
            m_lastIndex = -1;
            continue;
        }
        first = false;
        if (index >= picture) {
            if (backward) {
                m_cache.emplace(index, ClonePreviewFrame(frame.get()));
            }
            return frame;
        }
        if (backward && index > picture - kBackwardCache) {
            m_cache.emplace(index, ClonePreviewFrame(frame.get()));
        }
        last = std::move(frame);
    }
}

std::unique_ptr<PreviewSoundDecoder> PreviewSoundDecoder::Open(const std::string& path) {
    std::unique_ptr<PreviewSoundDecoder> decoder(new PreviewSoundDecoder());
    decoder->m_input = FormatInput::OpenFile(path);
    if (!decoder->m_input) {
        return nullptr;
    }
    AVFormatContext* format = decoder->m_input->Context();
    decoder->m_audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (decoder->m_audioIndex < 0) {
        return nullptr;
    }
    decoder->m_decoder = OpenStreamDecoder(format->streams[decoder->m_audioIndex]);
    decoder->m_packet = av_packet_alloc();
    decoder->m_frame = av_frame_alloc();
    if (decoder->m_decoder == nullptr || decoder->m_packet == nullptr || decoder->m_frame == nullptr) {
        return nullptr;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&decoder->m_resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate,
                            &decoder->m_decoder->ch_layout, decoder->m_decoder->sample_fmt,
                            decoder->m_decoder->sample_rate, 0, nullptr) < 0 ||
        swr_init(decoder->m_resampler) < 0) {
        return nullptr;
    }
    return decoder;
}

PreviewSoundDecoder::~PreviewSoundDecoder() {
    swr_free(&m_resampler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
}

int PreviewSoundDecoder::SampleRate() const { return m_decoder->sample_rate; }

void PreviewSoundDecoder::Seek(int64_t sample) {
    AVFormatContext* format = m_input->Context();
    const AVStream* stream = format->streams[m_audioIndex];
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const int64_t stamp = start + av_rescale_q(sample, AVRational{1, SampleRate()}, stream->time_base);
    av_seek_frame(format, m_audioIndex, stamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_decoder);
    swr_init(m_resampler);
    m_pending.clear();
    m_position = sample;
    m_skip = -1; // decided by the first frame's time stamp
    m_ended = false;
}

bool PreviewSoundDecoder::DecodeMore() {
    AVFormatContext* format = m_input->Context();
    const AVStream* stream = format->streams[m_audioIndex];
    while (!m_ended) {
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received == 0) {
            int drop = 0;
            if (m_skip < 0) {
                const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
                const int64_t first = m_frame->best_effort_timestamp == AV_NOPTS_VALUE
                                          ? m_position
                                          : av_rescale_q(m_frame->best_effort_timestamp - start, stream->time_base,
                                                         AVRational{1, SampleRate()});
                m_skip = std::max<int64_t>(0, m_position - first);
            }
            if (m_skip > 0) {
                drop = static_cast<int>(std::min<int64_t>(m_skip, m_frame->nb_samples));
                m_skip -= drop;
            }
            const int out = swr_get_out_samples(m_resampler, m_frame->nb_samples);
            std::vector<uint8_t> converted(static_cast<size_t>(std::max(out, 0)) * 4);
            uint8_t* target = converted.data();
            const int made = swr_convert(m_resampler, &target, out, const_cast<const uint8_t**>(m_frame->extended_data),
                                         m_frame->nb_samples);
            av_frame_unref(m_frame);
            if (made > 0) {
                const size_t dropped = static_cast<size_t>(int64_t{drop} * kSoundRate / SampleRate()) * 4;
                const size_t bytes = static_cast<size_t>(made) * 4;
                if (dropped < bytes) {
                    m_pending.insert(m_pending.end(), converted.begin() + static_cast<long>(dropped),
                                     converted.begin() + static_cast<long>(bytes));
                }
            }
            return true;
        }
        if (received == AVERROR_EOF) {
            m_ended = true;
            return false;
        }
        const int read = av_read_frame(format, m_packet);
        if (read < 0) {
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_audioIndex) {
            avcodec_send_packet(m_decoder, m_packet);
        }
        av_packet_unref(m_packet);
    }
    return false;
}

void PreviewSoundDecoder::Read(int frames, std::vector<uint8_t>& out) {
    const size_t wanted = static_cast<size_t>(std::max(frames, 0)) * 4;
    while (m_pending.size() < wanted && DecodeMore()) {
    }
    const size_t taken = std::min(wanted, m_pending.size());
    out.insert(out.end(), m_pending.begin(), m_pending.begin() + static_cast<long>(taken));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(taken));
    m_position += static_cast<int64_t>(taken / 4) * SampleRate() / kSoundRate;
}

} // namespace Velmora
