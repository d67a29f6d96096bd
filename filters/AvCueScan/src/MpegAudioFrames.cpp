// MPEG audio frames of a recording, decoded with libavcodec.
#include "MpegAudioFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

// ISO/IEC 11172-3 bit rates in kbit/s by layer (I, II, III) and index; 0: free format (not taken).
constexpr int kBitRates[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
};
// Indexed by the header's two rate bits. The value 3 is reserved, and its 0 makes FrameLength
// refuse the header.
constexpr int kRates[4] = {44100, 48000, 32000, 0};

// The sync pair of an MPEG-1 audio frame: 0xFF, then a byte of at least 0xF8.
bool IsSync(const uint8_t* p) {
    // 0xF8 demands the sync bits and the MPEG-1 version bits together: 0xFD passes, while an
    // MPEG-2 byte such as 0xF3 does not.
    return p[0] == 0xFF && p[1] >= 0xF8;
}

} // namespace

// The libav free functions accept null pointers, so this also cleans up after an Open that failed
// halfway or was never called.
MpegAudioFrames::~MpegAudioFrames() {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
}

bool MpegAudioFrames::Open() {
    // The fixed-point decoder answers 16-bit samples.
    const AVCodec* layer2 = avcodec_find_decoder_by_name("mp2");
    if (layer2 == nullptr) {
        return false;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_decoder = avcodec_alloc_context3(layer2);
    if (m_packet == nullptr || m_frame == nullptr || m_decoder == nullptr) {
        return false;
    }
    m_decoder->thread_count = 1;
    return avcodec_open2(m_decoder, layer2, nullptr) == 0;
}

// Computes the whole frame's length, header included, from four readable bytes, or 0 when they are
// no usable header. FF FD 84 means layer II, 128 kbit/s, 48000 Hz and no padding: 144 * 128000 /
// 48000 = 384 bytes. The rate and channels are written only for a valid header.
size_t MpegAudioFrames::FrameLength(const uint8_t* header, int* rate, int* channels) {
    if (!IsSync(header)) {
        return 0;
    }
    const int layerBits = (header[1] >> 1) & 3;
    const int bitRateIndex = header[2] >> 4;
    const int rateIndex = (header[2] >> 2) & 3;
    const int padding = (header[2] >> 1) & 1;
    if (layerBits == 0 || kRates[rateIndex] == 0) {
        return 0;
    }
    const int layer = 4 - layerBits; // 1, 2, 3
    const int bitRate = kBitRates[layer - 1][bitRateIndex];
    if (bitRate == 0) {
        return 0;
    }
    const int sampleRate = kRates[rateIndex];
    if (rate != nullptr) {
        *rate = sampleRate;
    }
    if (channels != nullptr) {
        *channels = (header[3] >> 6) == 3 ? 1 : 2;
    }
    if (layer == 1) {
        return static_cast<size_t>((12 * bitRate * 1000 / sampleRate + padding) * 4);
    }
    return static_cast<size_t>(144 * bitRate * 1000 / sampleRate + padding);
}

// Each pass frees at least one byte of the buffer in Drain, so the next copy always makes
// progress. Once the sink answers false, the rest of the data is dropped.
bool MpegAudioFrames::Feed(const uint8_t* data, size_t length, const FrameSink& sink) {
    while (length > 0) {
        const size_t taken = std::min(length, kInputBytes - m_fill);
        std::memcpy(m_input + m_fill, data, taken);
        m_fill += taken;
        data += taken;
        length -= taken;
        if (!Drain(sink)) {
            return false;
        }
    }
    return true;
}

// Searches byte by byte for a header and hands each complete frame to Decode. An incomplete frame
// stays in the buffer for the next Feed.
bool MpegAudioFrames::Drain(const FrameSink& sink) {
    size_t at = 0;
    bool more = true;
    while (more && m_fill - at >= 4) {
        if (!IsSync(m_input + at)) {
            ++at;
            continue;
        }
        int rate = 0;
        int channels = 0;
        const size_t frame = FrameLength(m_input + at, &rate, &channels);
        if (frame == 0) {
            ++at;
            continue;
        }
        if (m_fill - at < frame) {
            break;
        }
        more = Decode(m_input + at, frame, rate, channels, sink);
        at += frame;
    }
    // What no frame has used yet waits for the next bytes; a buffer that holds no frame start is not
    // kept past the last byte that might begin one.
    if (at == 0 && m_fill == kInputBytes) {
        at = kInputBytes - 1;
    }
    // The source and target can overlap, which memcpy does not allow.
    std::memmove(m_input, m_input + at, m_fill - at);
    m_fill -= at;
    return more;
}

bool MpegAudioFrames::Decode(const uint8_t* frame, size_t length, int rate, int channels,
                             const FrameSink& sink) {
    // av_new_packet adds the zeroed padding the decoder may read past the end, so the frame is
    // copied rather than passed in place. A failed allocation counts as damage and the stream goes
    // on.
    if (av_new_packet(m_packet, static_cast<int>(length)) != 0) {
        ++m_damaged;
        return true;
    }
    std::memcpy(m_packet->data, frame, length);
    int sent = avcodec_send_packet(m_decoder, m_packet);
    av_packet_unref(m_packet);
    bool more = true;
    bool decoded = false;
    while (sent == 0) {
        const int got = avcodec_receive_frame(m_decoder, m_frame);
        if (got != 0) {
            break;
        }
        const int frameChannels = m_frame->ch_layout.nb_channels;
        const auto format = static_cast<AVSampleFormat>(m_frame->format);
        // A decoded frame that disagrees with its header is dropped. If nothing else comes out of
        // the packet, it counts as damaged.
        if (frameChannels != channels || m_frame->sample_rate != rate ||
            (format != AV_SAMPLE_FMT_S16 && format != AV_SAMPLE_FMT_S16P)) {
            av_frame_unref(m_frame);
            continue;
        }
        const auto count = static_cast<size_t>(m_frame->nb_samples);
        // The samples are interleaved whatever the decoder's layout: in stereo, sample 5 of
        // channel 1 lands at index 11. The sink's pointer is good only during the call, because
        // the next frame reuses the buffer.
        m_pcm.resize(count * static_cast<size_t>(channels));
        for (size_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels; ++c) {
                const auto* plane = reinterpret_cast<const int16_t*>(
                    format == AV_SAMPLE_FMT_S16P ? m_frame->extended_data[c] : m_frame->extended_data[0]);
                m_pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                    format == AV_SAMPLE_FMT_S16P ? plane[i] : plane[i * static_cast<size_t>(channels) + c];
            }
        }
        av_frame_unref(m_frame);
        decoded = true;
        // The sink stands first in the condition, so it still gets the packet's remaining frames
        // after it has once answered false.
        more = sink(Frame{rate, channels, m_pcm.data(), count}) && more;
    }
    if (!decoded) {
        ++m_damaged;
    }
    return more;
}

} // namespace Velmora
