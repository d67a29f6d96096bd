// SoundPieces: the fixture MP3 decoded and resampled to 48 kHz in pieces gives the samples of one
// decoder and one resampler byte for byte, in every layout; pieces started too late to warm up
// differ at a seam, and the rest then comes from one decoder; a failing write ends the run.
#include "SoundPieces.h"

#include "MediaFixtures/FixturePath.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

constexpr int kOutRate = 48000;

// The fixture MP3 opened, and the factories of its decoder and of a resampler to 48 kHz 16-bit
// stereo.
class Mp3Source {
public:
    Mp3Source() {
        const std::string path = MediaFixtures::FixturePath("tone.mp3");
        if (avformat_open_input(&m_input, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_input, nullptr) < 0) {
            return;
        }
        m_stream = av_find_best_stream(m_input, AVMEDIA_TYPE_AUDIO, -1, -1, &m_codec, 0);
        if (m_stream < 0) return;
        const AVCodecParameters* parameters = m_input->streams[m_stream]->codecpar;
        source.inRate = parameters->sample_rate;
        source.outRate = kOutRate;
        source.outChannels = 2;
        source.outFormat = AV_SAMPLE_FMT_S16;
        source.makeDecoder = [this] {
            AVCodecContext* decoder = avcodec_alloc_context3(m_codec);
            if (decoder && (avcodec_parameters_to_context(decoder, m_input->streams[m_stream]->codecpar) < 0 ||
                            avcodec_open2(decoder, m_codec, nullptr) < 0)) {
                avcodec_free_context(&decoder);
            }
            return decoder;
        };
        source.makeResampler = [this] {
            AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout in{};
            av_channel_layout_copy(&in, &m_input->streams[m_stream]->codecpar->ch_layout);
            SwrContext* resampler = nullptr;
            if (swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, kOutRate, &in, AV_SAMPLE_FMT_FLTP,
                                    source.inRate, 0, nullptr) < 0 ||
                swr_init(resampler) < 0) {
                swr_free(&resampler);
            }
            av_channel_layout_uninit(&in);
            return resampler;
        };
        frameSize = parameters->frame_size;
    }
    ~Mp3Source() { avformat_close_input(&m_input); }
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    bool IsOpen() const { return m_stream >= 0; }

    // The stream converted with `layout`: its outcome and output bytes; `failingWrite` (from 1)
    // fails that write.
    PieceOutcome Convert(const SoundPieceLayout& layout, std::vector<uint8_t>& bytes, int failingWrite = 0) {
        av_seek_frame(m_input, m_stream, 0, AVSEEK_FLAG_BACKWARD);
        const auto read = [this]() -> AVPacket* {
            AVPacket* packet = av_packet_alloc();
            while (packet && av_read_frame(m_input, packet) >= 0) {
                if (packet->stream_index == m_stream) return packet;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
            return nullptr;
        };
        int writes = 0;
        const auto write = [&](const uint8_t* samples, int count) {
            bytes.insert(bytes.end(), samples, samples + count * 4);
            return ++writes != failingWrite;
        };
        return ConvertInPieces(read, frameSize, source, layout, write);
    }

    SoundPieceSource source;
    int frameSize = 0;

private:
    AVFormatContext* m_input = nullptr;
    int m_stream = -1;
    const AVCodec* m_codec = nullptr;
};

TEST(SoundPiecesTest, PiecesGiveTheOneDecodersSamples) {
    Mp3Source mp3;
    ASSERT_TRUE(mp3.IsOpen());
    ASSERT_TRUE(CanConvertInPieces(mp3.frameSize, mp3.source, SoundPieceLayout{}));
    // One piece: the stream is too short for two, so one decoder converts it.
    std::vector<uint8_t> reference;
    ASSERT_EQ(mp3.Convert(SoundPieceLayout{2, 1000, 2, 511}, reference), PieceOutcome::OneDecoder);
    // The clip's 1.5 s at 48 kHz, 16-bit stereo, less what the decoder trims.
    EXPECT_NEAR(static_cast<double>(reference.size()) / 4 / kOutRate, 1.5, 0.05);

    struct Case {
        SoundPieceLayout layout;
        PieceOutcome outcome;
    };
    const Case cases[] = {
        {{3, 8, 2, 511}, PieceOutcome::Pieces},
        {{2, 5, 2, 511}, PieceOutcome::Pieces},
        {{4, 13, 3, 700}, PieceOutcome::Pieces},
        // Started without the frames the bit reservoir reaches back into, or without the packets
        // that warm the transforms up, a piece's first packets decode unlike the one decoder's: its
        // seam differs.
        {{3, 8, 2, 0}, PieceOutcome::OneDecoder},
        {{3, 8, 0, 511}, PieceOutcome::OneDecoder},
        {{3, 8, 0, 0}, PieceOutcome::OneDecoder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("workers " + std::to_string(c.layout.workers) + ", packets " +
                     std::to_string(c.layout.packetsPerPiece) + ", preroll " + std::to_string(c.layout.prerollPackets) +
                     ", reservoir " + std::to_string(c.layout.reservoirBytes));
        std::vector<uint8_t> bytes;
        EXPECT_EQ(mp3.Convert(c.layout, bytes), c.outcome);
        EXPECT_TRUE(bytes == reference) << bytes.size() << " bytes against " << reference.size();
    }
}

TEST(SoundPiecesTest, AFailedWriteEndsTheRun) {
    Mp3Source mp3;
    ASSERT_TRUE(mp3.IsOpen());
    std::vector<uint8_t> bytes;
    EXPECT_EQ(mp3.Convert(SoundPieceLayout{3, 8, 2, 511}, bytes, 2), PieceOutcome::Failed);
    // One worker cannot go in pieces.
    EXPECT_FALSE(CanConvertInPieces(mp3.frameSize, mp3.source, SoundPieceLayout{1, 8, 2, 511}));
}

} // namespace
