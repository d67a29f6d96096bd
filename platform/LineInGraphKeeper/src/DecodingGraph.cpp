// DecodingGraph: the stream queue, the decode thread over libavformat and libavcodec, and the
// pictures scaled with libswscale for the window.
#include "DecodingGraph.h"

#include "UiRuntime/Window.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace Velmora::LineInGraph {

namespace {

// Queues incoming stream bytes and decodes them on one background thread, which hands each picture
// to the painter. PutData appends chunks, ReadStream feeds them to libavformat through a custom
// I/O context, and decode passes finished frames to show. Two mutexes divide the work:
// m_operations serialises the control calls, while m_lock guards the queue, the format and the
// stop flag shared with the decode thread. Where both are needed, m_operations is taken first.
// stopDecoding joins the thread while holding m_operations, so code running on the decode thread
// must not take that mutex.
constexpr int kReadBlockBytes = 64 * 1024;
// The stream is read as it arrives: the format is decided on what the first half MiB shows.
constexpr int64_t kProbeBytes = 512 * 1024;

int ReadCallback(void* opaque, uint8_t* buffer, int size) {
    return static_cast<DecodingGraph*>(opaque)->ReadStream(buffer, size);
}

int InterruptCallback(void* opaque) {
    return static_cast<DecodingGraph*>(opaque)->IsStopping() ? 1 : 0;
}

// What libavformat and libavcodec hold for one decode, freed together.
struct DecodeSession {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // format->pb is read before avformat_close_input because that call frees the context but
    // leaves a custom I/O context to its creator. The buffer is freed through io->buffer, since
    // libavformat may have replaced the one originally allocated.
    ~DecodeSession() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            AVIOContext* io = format->pb;
            avformat_close_input(&format);
            if (io) {
                av_freep(&io->buffer);
                avio_context_free(&io);
            }
        }
    }
};

} // namespace

DecodingGraph::DecodingGraph() = default;

DecodingGraph::~DecodingGraph() {
    std::lock_guard operations(m_operations);
    stopDecoding();
    // Only the decode thread uses the scaler, so it can be freed once stopDecoding has joined that
    // thread.
    sws_freeContext(m_scaler);
}

void DecodingGraph::Release() {
    delete this;
}

int DecodingGraph::Open(const LineInPictureFormat& format) {
    if (format.width == 0 || format.height == 0 || format.aspectHorizontal <= 0 ||
        format.aspectVertical <= 0) {
        return -1;
    }
    std::lock_guard operations(m_operations);
    std::lock_guard guard(m_lock);
    m_format = format;
    m_open = true;
    return 0;
}

int DecodingGraph::Run() {
    std::lock_guard operations(m_operations);
    {
        std::lock_guard guard(m_lock);
        if (!m_open) {
            return -1;
        }
    }
    // The thread stays joinable until stopDecoding joins it, so a second Run cannot assign over a
    // joinable std::thread, which would terminate the process.
    if (m_decoder.joinable()) {
        return 0;
    }
    try {
        m_decoder = std::thread([this] { decode(); });
    } catch (const std::system_error&) {
        return -2;
    }
    return 0;
}

void DecodingGraph::Stop() {
    std::lock_guard operations(m_operations);
    stopDecoding();
}

void DecodingGraph::Close() {
    std::lock_guard operations(m_operations);
    stopDecoding();
    std::lock_guard guard(m_lock);
    m_open = false;
    m_format = LineInPictureFormat();
}

void DecodingGraph::SetVideoWindow(HWND window) {
    std::lock_guard operations(m_operations);
    m_painter.Attach(window);
}

void DecodingGraph::Hide() {
    std::lock_guard operations(m_operations);
    m_painter.SetHidden(true);
}

// Takes only m_lock, so a feeder does not wait while a control call joins the decoder. A block
// that would push the queue past the limit is dropped whole, never split.
void DecodingGraph::PutData(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) {
        return;
    }
    std::lock_guard guard(m_lock);
    if (!m_open || m_queuedBytes + count > kMaximumQueuedBytes) {
        return;
    }
    m_chunks.emplace_back(bytes, bytes + count);
    m_queuedBytes += count;
    m_queued.notify_one();
}

// Blocks until there is data or a stop, then returns what is queued, up to size, without waiting
// to fill the buffer. With two queued chunks of 40000 bytes and a size of 65536, it copies 40000,
// pops that chunk, copies 25536 from the next and leaves m_chunkOffset at 25536.
int DecodingGraph::ReadStream(uint8_t* buffer, int size) {
    std::unique_lock guard(m_lock);
    m_queued.wait(guard, [&] { return m_stopping || !m_chunks.empty(); });
    if (m_stopping) {
        // A stop takes precedence over queued data; the error makes the pending libavformat read
        // fail, which lets decode return.
        return AVERROR_EXIT;
    }
    int copied = 0;
    while (copied < size && !m_chunks.empty()) {
        std::vector<uint8_t>& chunk = m_chunks.front();
        const size_t take = std::min(chunk.size() - m_chunkOffset, static_cast<size_t>(size - copied));
        std::memcpy(buffer + copied, chunk.data() + m_chunkOffset, take);
        copied += static_cast<int>(take);
        m_chunkOffset += take;
        m_queuedBytes -= take;
        if (m_chunkOffset == chunk.size()) {
            m_chunks.pop_front();
            m_chunkOffset = 0;
        }
    }
    return copied;
}

bool DecodingGraph::IsStopping() {
    std::lock_guard guard(m_lock);
    return m_stopping;
}

// The flag is set under m_lock so that a waiting ReadStream cannot miss the wakeup. The lock is
// released before the join because the decode thread needs it to see the flag. Clearing the flag
// and queue afterwards lets a later Run start afresh.
void DecodingGraph::stopDecoding() {
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        m_queued.notify_all();
    }
    if (m_decoder.joinable()) {
        m_decoder.join();
    }
    std::lock_guard guard(m_lock);
    m_stopping = false;
    m_chunks.clear();
    m_chunkOffset = 0;
    m_queuedBytes = 0;
}

void DecodingGraph::decode() {
    DecodeSession session;
    session.format = avformat_alloc_context();
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kReadBlockBytes));
    if (!session.format || !ioBuffer) {
        // av_free accepts null, and the session frees the format context if only the buffer
        // failed.
        av_free(ioBuffer);
        return;
    }
    AVIOContext* io = avio_alloc_context(ioBuffer, kReadBlockBytes, 0, this, &ReadCallback, nullptr, nullptr);
    if (!io) {
        av_free(ioBuffer);
        return;
    }
    session.format->pb = io;
    session.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    session.format->interrupt_callback = AVIOInterruptCB{&InterruptCallback, this};
    session.format->probesize = kProbeBytes;
    const AVInputFormat* programStream = av_find_input_format("mpeg");
    if (avformat_open_input(&session.format, nullptr, programStream, nullptr) < 0) {
        // avformat_open_input frees the context on failure, not the custom I/O.
        av_freep(&io->buffer);
        avio_context_free(&io);
        return;
    }
    if (avformat_find_stream_info(session.format, nullptr) < 0) {
        return;
    }
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(session.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        return;
    }
    session.codec = avcodec_alloc_context3(decoder);
    session.packet = av_packet_alloc();
    session.frame = av_frame_alloc();
    if (!session.codec || !session.packet || !session.frame ||
        avcodec_parameters_to_context(session.codec, session.format->streams[stream]->codecpar) < 0) {
        return;
    }
    session.codec->thread_count = 1;
    if (avcodec_open2(session.codec, decoder, nullptr) < 0) {
        return;
    }
    while (av_read_frame(session.format, session.packet) >= 0) {
        const bool video = session.packet->stream_index == stream;
        const int sent = video ? avcodec_send_packet(session.codec, session.packet) : 0;
        // The codec keeps its own reference to the data, so the packet is released here for every
        // outcome, including other streams and rejected packets.
        av_packet_unref(session.packet);
        if (!video || sent < 0) {
            continue;
        }
        // One packet may yield no picture or several, so the codec is emptied before the next
        // packet is sent.
        while (avcodec_receive_frame(session.codec, session.frame) == 0) {
            show(*session.frame);
            av_frame_unref(session.frame);
        }
    }
}

void DecodingGraph::show(const AVFrame& frame) {
    const HWND window = m_painter.Window();
    RECT client{};
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0 ||
        frame.width <= 0 || frame.height <= 0) {
        return;
    }
    double aspect = 0;
    // Pixel shape named by the stream wins over the opened format: 720x576 with 16:15 pixels gives
    // 11520 / 8640, about 1.33.
    if (frame.sample_aspect_ratio.num > 0 && frame.sample_aspect_ratio.den > 0) {
        aspect = static_cast<double>(frame.width) * frame.sample_aspect_ratio.num /
                 (static_cast<double>(frame.height) * frame.sample_aspect_ratio.den);
    } else {
        // Open may replace the format while decoding runs, so both aspect values are read under
        // one lock.
        std::lock_guard guard(m_lock);
        if (m_format.aspectVertical > 0) {
            aspect = static_cast<double>(m_format.aspectHorizontal) / m_format.aspectVertical;
        }
    }
    if (aspect <= 0) {
        aspect = static_cast<double>(frame.width) / frame.height;
    }
    std::optional<PlacedPicture> picture = PlaceFrame(frame, client, aspect, m_scaler);
    if (picture) {
        m_painter.Offer(std::move(*picture));
    }
}

} // namespace Velmora::LineInGraph
