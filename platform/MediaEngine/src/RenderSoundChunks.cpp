// RenderSoundChunks: chunks encoded by a pool on the free render slots, written in order.
#include "RenderSoundChunks.h"

#include "MediaEngine/IQivRenderNotify.h"
#include "RenderError.h"
#include "RenderSegments.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

struct CodecCloser {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

struct RenderSoundChunks::Chunk {
    enum class Phase { Waiting, Encoding, Done };
    // The lead-in frame (none for the stream's first chunk), then the chunk's own samples: `total`
    // samples a plane.
    std::vector<std::unique_ptr<float[]>> planes;
    int total = 0;
    int leadIn = 0;          // samples of the lead-in
    int64_t firstSample = 0; // of the lead-in, in the stream
    Phase phase = Phase::Waiting;
    std::vector<AVPacket*> packets;
    std::exception_ptr failure;

    ~Chunk() {
        for (AVPacket*& packet : packets) {
            av_packet_free(&packet);
        }
    }
};

RenderSoundChunks::RenderSoundChunks(EncoderMaker makeEncoder, int channels, int frameSize, std::string path)
    : m_makeEncoder(std::move(makeEncoder)), m_channels(channels), m_frameSize(frameSize),
      m_path(std::move(path)) {}

RenderSoundChunks::~RenderSoundChunks() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    ReleaseRenderSlots(m_slots);
}

void RenderSoundChunks::AddWorkers() {
    // A worker per render slot free now, beside the calling thread, which encodes too whenever it
    // would wait.
    const int wanted = RenderProcessorCount() - 1 - static_cast<int>(m_workers.size());
    const int taken = wanted > 0 ? TakeFreeRenderSlots(wanted) : 0;
    m_slots += taken;
    for (int i = 0; i < taken; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

bool RenderSoundChunks::EncodeOldestWaiting(std::unique_lock<std::mutex>& lock) {
    const auto waiting = std::find_if(m_chunks.begin(), m_chunks.end(), [](const auto& chunk) {
        return chunk->phase == Chunk::Phase::Waiting;
    });
    if (waiting == m_chunks.end()) {
        return false;
    }
    Chunk& chunk = **waiting; // stays in the queue until written, which waits for it to be done
    chunk.phase = Chunk::Phase::Encoding;
    lock.unlock();
    Encode(chunk);
    lock.lock();
    chunk.phase = Chunk::Phase::Done;
    m_ready.notify_all();
    return true;
}

void RenderSoundChunks::Work() {
    std::unique_lock lock(m_mutex);
    // Once stopping (the render ended, written or not), the chunks still waiting are not encoded.
    while (!m_stopping) {
        if (!EncodeOldestWaiting(lock)) {
            m_work.wait(lock);
        }
    }
}

void RenderSoundChunks::Encode(Chunk& chunk) {
    try {
        std::unique_ptr<AVCodecContext, CodecCloser> codec(m_makeEncoder());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        AVPacket* packet = av_packet_alloc();
        if (!frame || !packet) {
            av_packet_free(&packet);
            ThrowEncoderOutOfMemory(m_path);
        }
        chunk.packets.push_back(packet); // freed with the chunk whatever happens; reused below
        const int total = chunk.total;
        int dropped = chunk.leadIn > 0 ? 1 : 0; // the lead-in frame's packet
        std::vector<AVPacket*> kept;
        const auto receive = [&] {
            for (;;) {
                const int received = avcodec_receive_packet(codec.get(), packet);
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                    return;
                }
                CheckRender(received, QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER, m_path);
                if (dropped > 0) {
                    --dropped;
                    av_packet_unref(packet);
                    continue;
                }
                AVPacket* handed = av_packet_alloc();
                if (!handed) {
                    ThrowEncoderOutOfMemory(m_path);
                }
                av_packet_move_ref(handed, packet);
                chunk.packets.push_back(handed);
            }
        };
        for (int at = 0; at < total; at += m_frameSize) {
            const int take = std::min(m_frameSize, total - at);
            av_frame_unref(frame.get());
            frame->nb_samples = take;
            frame->format = codec->sample_fmt;
            frame->sample_rate = codec->sample_rate;
            CheckRender(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout),
                        QIV_RENDER_ERROR_OUT_OF_MEMORY, QIV_ERROR_IN_ENCODER, m_path);
            CheckRender(av_frame_get_buffer(frame.get(), 0), QIV_RENDER_ERROR_OUT_OF_MEMORY,
                        QIV_ERROR_IN_ENCODER, m_path);
            for (int ch = 0; ch < m_channels; ++ch) {
                std::memcpy(frame->extended_data[ch], chunk.planes[ch].get() + at, sizeof(float) * take);
            }
            frame->pts = chunk.firstSample + at;
            CheckRender(avcodec_send_frame(codec.get(), frame.get()), QIV_RENDER_ERROR_ENCODER,
                        QIV_ERROR_IN_ENCODER, m_path);
            receive();
        }
        CheckRender(avcodec_send_frame(codec.get(), nullptr), QIV_RENDER_ERROR_ENCODER, QIV_ERROR_IN_ENCODER,
                    m_path);
        receive();
        chunk.packets.erase(chunk.packets.begin()); // the working packet, now empty
        av_packet_free(&packet);
    } catch (...) {
        chunk.failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    for (std::unique_ptr<float[]>& plane : chunk.planes) {
        m_spare.push_back(std::move(plane));
    }
    chunk.planes.clear();
    chunk.planes.shrink_to_fit();
}

void RenderSoundChunks::Queue(int count, const SampleFiller& fill, const PacketWriter& write) {
    if (count <= 0) {
        return;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->leadIn = m_tail.empty() ? 0 : static_cast<int>(m_tail.front().size());
    chunk->firstSample = m_samples - chunk->leadIn;
    chunk->total = chunk->leadIn + count;
    chunk->planes.resize(m_channels);
    {
        // Every plane holds a whole chunk and its lead-in, the most a chunk has.
        std::lock_guard lock(m_mutex);
        for (int ch = 0; ch < m_channels && !m_spare.empty(); ++ch) {
            chunk->planes[ch] = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    std::vector<float*> own(m_channels);
    for (int ch = 0; ch < m_channels; ++ch) {
        // Left unset: the lead-in and `fill` write every sample.
        if (!chunk->planes[ch]) {
            chunk->planes[ch].reset(new float[static_cast<size_t>(ChunkSamples() + m_frameSize)]);
        }
        float* plane = chunk->planes[ch].get();
        if (chunk->leadIn > 0) {
            std::copy(m_tail[ch].begin(), m_tail[ch].end(), plane);
        }
        own[ch] = plane + chunk->leadIn;
    }
    fill(own.data());
    // The next chunk's lead-in: this one's last whole frame (a chunk but the last holds whole frames).
    m_tail.assign(m_channels, {});
    if (count >= m_frameSize) {
        for (int ch = 0; ch < m_channels; ++ch) {
            m_tail[ch].assign(own[ch] + count - m_frameSize, own[ch] + count);
        }
    } else {
        m_tail.clear();
    }
    m_samples += count;
    size_t queued = 0;
    {
        std::lock_guard lock(m_mutex);
        m_chunks.push_back(std::move(chunk));
        queued = m_chunks.size();
    }
    if (queued > m_workers.size()) {
        AddWorkers();
    }
    m_work.notify_one();
    WriteReady(false, write);
    // A few chunks per encoder wait at most: sound decoded far ahead of its encoding only takes memory.
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            if (m_chunks.size() <= 2 * (m_workers.size() + 1)) {
                break;
            }
        }
        WriteReady(true, write);
    }
}

void RenderSoundChunks::Finish(const PacketWriter& write) {
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_chunks.empty()) {
                return;
            }
        }
        WriteReady(true, write);
    }
}

void RenderSoundChunks::WriteReady(bool wait, const PacketWriter& write) {
    std::unique_lock lock(m_mutex);
    if (wait && !m_chunks.empty()) {
        // Rather than wait, encode the oldest chunk no worker has taken (there may be no worker).
        EncodeOldestWaiting(lock);
        m_ready.wait(lock, [&] { return m_chunks.front()->phase == Chunk::Phase::Done; });
    }
    while (!m_chunks.empty() && m_chunks.front()->phase == Chunk::Phase::Done) {
        std::unique_ptr<Chunk> head = std::move(m_chunks.front());
        m_chunks.pop_front();
        lock.unlock();
        if (head->failure) {
            std::rethrow_exception(head->failure);
        }
        for (AVPacket*& packet : head->packets) {
            AVPacket* handed = packet;
            packet = nullptr;
            write(handed);
        }
        lock.lock();
    }
}

} // namespace Velmora
