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
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace Velmora {

namespace {

// Frames kept of a group of pictures while going backward: a whole group of any disc stream, and
// at most this many pictures of memory.
constexpr int64_t kBackwardCache = 60;
constexpr int kSoundRate = 48000;
// The most decoding threads a stream is given (FFmpeg's own ceiling for its automatic count).
constexpr int kMostThreads = 16;

// Whether the stream's pictures each decode on their own (DV's; the codec's intra-only property) and
// one packet gives its picture at once (no decoder delay): such a stream decodes on the preview's own
// threads, each picture by one of them.
bool DecodesPictureByPicture(const AVStream* stream) {
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        return false;
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    return descriptor != nullptr && codec != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 &&
           (codec->capabilities & AV_CODEC_CAP_DELAY) == 0;
}

// `threads`: 0 for FFmpeg's automatic count.
AVCodecContext* OpenStreamDecoder(const AVStream* stream, int threads = 0) {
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
    context->thread_count = threads;
    // Pictures that decode on their own but come out of the decoder late go through frame threads two
    // to a processor: with the library's one more than the processors, the threads waited on the
    // pictures handed in one by one. The same pictures come out.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    if (threads == 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && descriptor != nullptr &&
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

// The pictures of a stream whose pictures decode on their own, decoded ahead in order on threads of
// the preview's own, one a processor, each with a decoder of one thread: a thread takes the demuxer,
// reads the next packet, lets the demuxer go and decodes the picture, and the pictures are handed out
// in the packets' order. FFmpeg's frame threads instead take the packets handed in one at a time by
// the preview's thread, each picture on the next thread in turn: on eight processors that thread,
// reading the file and handing in and taking out every picture, kept the others waiting. A picture
// decoded alone is the picture frame threads or one thread give.
class PreviewIntraDecode {
public:
    // Null when a decoder cannot be opened.
    static std::unique_ptr<PreviewIntraDecode> Open(AVFormatContext* format, int videoIndex, int threads);
    ~PreviewIntraDecode();
    PreviewIntraDecode(const PreviewIntraDecode&) = delete;
    PreviewIntraDecode& operator=(const PreviewIntraDecode&) = delete;

    // The next picture in the file's order; null at the end. A packet that does not decode is passed.
    PreviewFrame Next();
    // Stops the reading and waits until no thread reads or decodes; the demuxer is the caller's then.
    void Halt();
    // Drops what was decoded and reads on from where the demuxer is.
    void Resume();

private:
    PreviewIntraDecode() = default;
    void Work(AVCodecContext* decoder, AVPacket* packet);

    AVFormatContext* m_format = nullptr;
    int m_videoIndex = -1;
    std::vector<AVCodecContext*> m_decoders; // one a thread
    std::vector<AVPacket*> m_packets;        // one a thread
    std::vector<std::thread> m_threads;

    std::mutex m_mutex;
    std::condition_variable m_wakeWorkers;
    std::condition_variable m_wakeReader;
    int64_t m_window = 0;    // pictures decoded or decoding ahead of the one handed out next, at most
    int64_t m_read = 0;      // packets read since the start or the last Resume
    int64_t m_out = 0;       // the packet whose picture is handed out next
    int64_t m_end = -1;      // the packets the file gave when its end was read; -1 before
    bool m_reading = false;  // a thread holds the demuxer
    int m_decoding = 0;      // threads decoding a packet
    bool m_halted = false;
    bool m_quit = false;
    std::map<int64_t, PreviewFrame> m_done; // by packet; null for a packet that did not decode
};

std::unique_ptr<PreviewIntraDecode> PreviewIntraDecode::Open(AVFormatContext* format, int videoIndex, int threads) {
    std::unique_ptr<PreviewIntraDecode> decode(new PreviewIntraDecode());
    decode->m_format = format;
    decode->m_videoIndex = videoIndex;
    decode->m_window = 2 * static_cast<int64_t>(threads);
    for (int i = 0; i < threads; ++i) {
        decode->m_decoders.push_back(OpenStreamDecoder(format->streams[videoIndex], 1));
        decode->m_packets.push_back(av_packet_alloc());
        if (decode->m_decoders.back() == nullptr || decode->m_packets.back() == nullptr) {
            return nullptr;
        }
    }
    for (int i = 0; i < threads; ++i) {
        decode->m_threads.emplace_back([state = decode.get(), decoder = decode->m_decoders[static_cast<size_t>(i)],
                                        packet = decode->m_packets[static_cast<size_t>(i)]] {
            state->Work(decoder, packet);
        });
    }
    return decode;
}

PreviewIntraDecode::~PreviewIntraDecode() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wakeWorkers.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    for (AVCodecContext*& decoder : m_decoders) {
        avcodec_free_context(&decoder);
    }
    for (AVPacket*& packet : m_packets) {
        av_packet_free(&packet);
    }
}

void PreviewIntraDecode::Work(AVCodecContext* decoder, AVPacket* packet) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wakeWorkers.wait(lock, [&] {
            return m_quit || (!m_halted && !m_reading && m_end < 0 && m_read - m_out < m_window);
        });
        if (m_quit) {
            break;
        }
        m_reading = true;
        lock.unlock();
        int read = 0;
        while ((read = av_read_frame(m_format, packet)) >= 0 && packet->stream_index != m_videoIndex) {
            av_packet_unref(packet);
        }
        lock.lock();
        m_reading = false;
        if (read < 0) {
            m_end = m_read;
            m_wakeReader.notify_all();
            continue;
        }
        const int64_t index = m_read++;
        ++m_decoding;
        lock.unlock();
        m_wakeWorkers.notify_one(); // the demuxer is free for the next packet
        PreviewFrame frame(av_frame_alloc());
        // A damaged packet gives no picture: the next one may decode.
        if (!frame || avcodec_send_packet(decoder, packet) < 0 || avcodec_receive_frame(decoder, frame.get()) < 0) {
            frame.reset();
        }
        av_packet_unref(packet);
        lock.lock();
        --m_decoding;
        if (!m_halted) {
            m_done.emplace(index, std::move(frame));
        }
        m_wakeReader.notify_all();
    }
}

PreviewFrame PreviewIntraDecode::Next() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wakeReader.wait(lock, [&] { return m_done.count(m_out) != 0 || (m_end >= 0 && m_out >= m_end); });
        const auto found = m_done.find(m_out);
        if (found == m_done.end()) {
            return nullptr;
        }
        PreviewFrame frame = std::move(found->second);
        m_done.erase(found);
        ++m_out;
        m_wakeWorkers.notify_one(); // room in the window
        if (frame) {
            return frame;
        }
    }
}

void PreviewIntraDecode::Halt() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_halted = true;
    m_wakeReader.wait(lock, [&] { return !m_reading && m_decoding == 0; });
    m_done.clear();
}

void PreviewIntraDecode::Resume() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The threads are idle: their decoders forget the time stamps of before.
        for (AVCodecContext* decoder : m_decoders) {
            avcodec_flush_buffers(decoder);
        }
        m_done.clear();
        m_read = 0;
        m_out = 0;
        m_end = -1;
        m_halted = false;
    }
    m_wakeWorkers.notify_all();
}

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
    const int processors = RenderProcessorCount();
    if (processors > 1 && DecodesPictureByPicture(video)) {
        decoder->m_intra = PreviewIntraDecode::Open(format, decoder->m_videoIndex, std::min(processors, kMostThreads));
    }
    if (!decoder->m_intra) {
        decoder->m_decoder = OpenStreamDecoder(video);
    }
    decoder->m_packet = av_packet_alloc();
    if ((decoder->m_decoder == nullptr && !decoder->m_intra) || decoder->m_packet == nullptr) {
        return nullptr;
    }
    decoder->m_clock = MakeVideoClock(video, 30000, 1001);
    decoder->m_next = 0;
    return decoder;
}

PreviewVideoDecoder::~PreviewVideoDecoder() {
    m_intra.reset(); // its threads read the demuxer
    avcodec_free_context(&m_decoder);
    av_packet_free(&m_packet);
}

PreviewFrame PreviewVideoDecoder::DecodeNext(int64_t& picture) {
    AVFormatContext* format = m_input->Context();
    const auto numbered = [&](PreviewFrame frame) {
        const int64_t stamp = frame->best_effort_timestamp;
        picture = stamp == AV_NOPTS_VALUE ? m_lastIndex + 1 : PictureIndex(m_clock, format->streams[m_videoIndex], stamp);
        m_lastIndex = picture;
        m_next = picture + 1;
        return frame;
    };
    if (m_intra) {
        PreviewFrame frame = m_intra->Next();
        return frame ? numbered(std::move(frame)) : nullptr;
    }
    PreviewFrame frame(av_frame_alloc());
    if (!frame) {
        return nullptr;
    }
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, frame.get());
        if (received == 0) {
            return numbered(std::move(frame));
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

void PreviewVideoDecoder::HaltDecoding() {
    if (m_intra) {
        m_intra->Halt();
    }
}

void PreviewVideoDecoder::ResumeDecoding() {
    if (m_intra) {
        m_intra->Resume();
    } else {
        avcodec_flush_buffers(m_decoder);
    }
}

void PreviewVideoDecoder::SeekBefore(int64_t picture) {
    AVFormatContext* format = m_input->Context();
    HaltDecoding();
    SeekToStart();
    SeekToPicture(format, m_videoIndex, m_clock, picture);
    ResumeDecoding();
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
            HaltDecoding();
            SeekToStart();
            ResumeDecoding();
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
