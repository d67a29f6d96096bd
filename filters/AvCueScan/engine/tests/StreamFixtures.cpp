// FFmpeg's decode of the fixtures' intra pictures, reduced to DC pictures.
#include "StreamFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace AvCueTest {
namespace {

// Clamping comes before the narrowing cast: 255.6 rounds to 256 and gives 255, where a bare cast
// would wrap to 0.
uint8_t ClampByte(double v) {
    const long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

// x0 and y0 are in samples. A block that crosses the right or bottom edge is averaged over its
// inside samples only, so x0 = 16 in a plane 20 wide uses 4 columns.
double BlockMean(const uint8_t* plane, int stride, int width, int height, int x0, int y0) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y0 + 8 && y < height; ++y) {
        for (int x = x0; x < x0 + 8 && x < width; ++x) {
            sum += plane[y * stride + x];
            ++count;
        }
    }
    // The block grid is rounded up to whole macroblocks, so a block can lie wholly outside: width
    // 100 gives 14 block columns, and column 13 starts at 104. It counts as mid-level 128.
    return count ? sum / count : 128.0;
}

std::vector<uint8_t> DcPictureOf(const AVFrame* f) {
    const int mbWidth = (f->width + 15) / 16;
    const int mbHeight = (f->height + 15) / 16;
    const int w = 2 * mbWidth;
    const int h = 2 * mbHeight;
    std::vector<uint8_t> out(90 * 60 * 3);
    for (int y = 0; y < 60; ++y) {
        // Integer division picks the nearest earlier block row: 240 lines give h = 30, so each
        // block row serves two output rows.
        const int by = y * h / 60;
        for (int x = 0; x < 90; ++x) {
            const int bx = x * w / 90;
            const double luma = std::round(BlockMean(f->data[0], f->linesize[0], f->width, f->height, 8 * bx, 8 * by));
            // One chroma block spans 2 x 2 luma blocks, hence the halved indices and plane sizes;
            // this holds for 4:2:0 frames.
            const double cb = std::round(BlockMean(f->data[1], f->linesize[1], (f->width + 1) / 2,
                                                   (f->height + 1) / 2, 8 * (bx / 2), 8 * (by / 2)));
            const double cr = std::round(BlockMean(f->data[2], f->linesize[2], (f->width + 1) / 2,
                                                   (f->height + 1) / 2, 8 * (bx / 2), 8 * (by / 2)));
            uint8_t* p = &out[static_cast<size_t>(3 * (y * 90 + x))];
            // Luma is not stretched from video range: 16 with neutral chroma stays 16. Luma 81, cb
            // 90, cr 240 give 238, 14, 14.
            p[0] = ClampByte(luma + 1.402 * (cr - 128));
            p[1] = ClampByte(luma - 0.344 * (cb - 128) - 0.714 * (cr - 128));
            p[2] = ClampByte(luma + 1.772 * (cb - 128));
        }
    }
    return out;
}

} // namespace

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::vector<uint8_t>> DecodedIntraPictures(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[0]->codecpar);
    decoder->thread_count = 1;
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<std::vector<uint8_t>> pictures;
    // Empties the decoder after each send, since one with frames still waiting may refuse the next
    // packet.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            if (frame->pict_type == AV_PICTURE_TYPE_I) {
                pictures.push_back(DcPictureOf(frame));
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        drain();
    }
    // A null packet starts flushing, which releases the frames still held back for reordering.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return pictures;
}

long FindStartCode(const std::vector<uint8_t>& bytes, uint8_t value, int n) {
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        // n drops only on a match, because && evaluates it last; n = 1 therefore skips one match
        // and returns the second.
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == value && n-- == 0) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

} // namespace AvCueTest
