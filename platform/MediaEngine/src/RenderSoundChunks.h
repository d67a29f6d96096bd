// RenderSoundChunks: a sound-only AC-3 stream encoded in chunks side by side, each chunk by its own
// encoder on the processors free for renders, the packets written in order.
//
// An AC-3 frame is made from its own samples and the last block of the frame before it (the
// transform's overlap); nothing else carries over from one frame to the next. A chunk's encoder is
// therefore first given the frame before the chunk, whose packet it drops: every packet it keeps is
// the one a single encoder over the whole stream makes, and the joined stream is that stream's bytes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVCodecContext;
struct AVPacket;

namespace Velmora {

// Encoder frames per chunk: about two seconds at 48 kHz, long against an encoder's start-up.
constexpr int kSoundChunkFrames = 64;

class RenderSoundChunks {
public:
    // Opens a fresh encoder like the output's own (one thread). Throws RenderError.
    using EncoderMaker = std::function<AVCodecContext*()>;
    // Takes an encoded packet (time stamps in samples) in stream order; owns it from then on.
    using PacketWriter = std::function<void(AVPacket* packet)>;

    // Chunks of `frameSize`-sample frames of `channels` planar float channels.
    RenderSoundChunks(EncoderMaker makeEncoder, int channels, int frameSize, std::string path);
    ~RenderSoundChunks(); // stops the workers and frees what was not written
    RenderSoundChunks(const RenderSoundChunks&) = delete;
    RenderSoundChunks& operator=(const RenderSoundChunks&) = delete;

    // Samples a full chunk holds.
    int ChunkSamples() const { return kSoundChunkFrames * m_frameSize; }
    // Fills `count` samples into each of the planes (one per channel) it is given.
    using SampleFiller = std::function<void(float* const* planes)>;

    // Queues the next `count` samples as a chunk, `fill` writing them into the chunk's planes: a whole
    // chunk, or the stream's rest at its end. Writes the chunks finished before it and, while too many
    // wait, waits for (or itself encodes) the oldest. Throws the RenderError of a failed chunk.
    void Queue(int count, const SampleFiller& fill, const PacketWriter& write);
    // Writes every queued chunk once encoded (encoding those no worker has taken). Throws RenderError.
    void Finish(const PacketWriter& write);

private:
    struct Chunk;
    void Work();
    // Encodes the oldest chunk no one has taken (`lock` held on entry and on return, released while
    // encoding); false when there is none.
    bool EncodeOldestWaiting(std::unique_lock<std::mutex>& lock);
    void Encode(Chunk& chunk);
    // Writes the finished chunks at the head; with `wait`, also the head itself once done.
    void WriteReady(bool wait, const PacketWriter& write);
    void AddWorkers();

    EncoderMaker m_makeEncoder;
    int m_channels = 0;
    int m_frameSize = 0;
    std::string m_path;
    int64_t m_samples = 0;                  // samples queued so far
    std::vector<std::vector<float>> m_tail; // the last frame queued, the next chunk's lead-in
    std::mutex m_mutex;
    std::condition_variable m_work;              // a chunk waits to be encoded, or the workers are to stop
    std::condition_variable m_ready;             // a chunk was encoded
    std::deque<std::unique_ptr<Chunk>> m_chunks; // queued, in stream order, not yet written
    std::vector<std::thread> m_workers;
    // Planes of encoded chunks, kept for the next chunks: fresh ones would cost a page fault every
    // 4 KB on the thread that fills them.
    std::vector<std::unique_ptr<float[]>> m_spare; // under m_mutex
    int m_slots = 0; // render slots the workers hold
    bool m_stopping = false;
};

} // namespace Velmora
