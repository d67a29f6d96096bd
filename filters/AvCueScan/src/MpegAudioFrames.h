// The MPEG audio of a recording, frame by frame: the elementary stream's bytes gathered in a 4096-byte
// buffer, each whole MPEG-1 frame (layer I, II or III) found by its sync word and header and decoded
// with libavcodec's MPEG audio decoder into interleaved 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Velmora {

class MpegAudioFrames {
public:
    static constexpr size_t kInputBytes = 4096;

    // One decoded frame: interleaved samples of `channels` channels at `rate`.
    struct Frame {
        int rate = 0;
        int channels = 0;
        const int16_t* samples = nullptr;
        size_t count = 0; // per channel
    };
    using FrameSink = std::function<bool(const Frame& frame)>;

    MpegAudioFrames() = default;
    MpegAudioFrames(const MpegAudioFrames&) = delete;
    MpegAudioFrames& operator=(const MpegAudioFrames&) = delete;
    ~MpegAudioFrames();

    // False when the decoder cannot be made.
    bool Open();
    // Takes `length` bytes of the elementary stream; each frame completed by them is decoded and handed
    // to `sink`, whose false answer stops the feed (the rest stays unread). Bytes that start no frame
    // are skipped; a frame the decoder refuses is left out and counted.
    bool Feed(const uint8_t* data, size_t length, const FrameSink& sink);
    uint64_t DamagedFrames() const { return m_damaged; }

    // The length of the MPEG-1 audio frame whose header starts at `header` (4 bytes), with its rate and
    // channel count; 0 for a header no frame has.
    static size_t FrameLength(const uint8_t* header, int* rate = nullptr, int* channels = nullptr);

private:
    // Decodes the frames the buffer holds; false when `sink` stopped.
    bool Drain(const FrameSink& sink);
    bool Decode(const uint8_t* frame, size_t length, int rate, int channels, const FrameSink& sink);

    uint8_t m_input[kInputBytes] = {};
    size_t m_fill = 0;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<int16_t> m_pcm;
    uint64_t m_damaged = 0;
};

} // namespace Velmora
