// Decoding, scaling and colour conversion of the thumbnails.
#include "TsPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace Velmora {

namespace {

// Copies a 4:2:0 or 4:2:2 planar picture into YUY2.
void PlanarToYuy2(const AVFrame* picture, uint8_t* out) {
    const bool halfHeight = picture->format == AV_PIX_FMT_YUV420P;
    for (int y = 0; y < kTsFrameHeight; ++y) {
        const uint8_t* luma = picture->data[0] + y * picture->linesize[0];
        const int chromaRow = halfHeight ? y / 2 : y;
        const uint8_t* cb = picture->data[1] + chromaRow * picture->linesize[1];
        const uint8_t* cr = picture->data[2] + chromaRow * picture->linesize[2];
        uint8_t* row = out + static_cast<size_t>(y) * kTsFramePitch;
        for (int x = 0; x < kTsFrameWidth / 2; ++x) {
            // YUY2 stores two pixels in four bytes, as luma, Cb, luma, Cr.
            row[4 * x] = luma[2 * x];
            row[4 * x + 1] = cb[x];
            row[4 * x + 2] = luma[2 * x + 1];
            row[4 * x + 3] = cr[x];
        }
    }
}

} // namespace

// `frame` is changed only on success, which lets GetThumbnail keep the earlier picture after a
// failure. Every path reaches the frees at the end; they accept pointers that are still null.
bool DecodeFirstPicture(const std::vector<uint8_t>& stream, std::vector<uint8_t>& frame) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    bool done = false;
    if (context != nullptr && packet != nullptr && picture != nullptr) {
        context->thread_count = 1;
        if (avcodec_open2(context, codec, nullptr) == 0 &&
            av_new_packet(packet, static_cast<int>(stream.size())) == 0) {
            std::memcpy(packet->data, stream.data(), stream.size());
            if (avcodec_send_packet(context, packet) == 0) {
                // The empty packet starts draining. Without it the decoder could hold the picture
                // back, waiting for later ones.
                avcodec_send_packet(context, nullptr);
                // PlanarToYuy2 works with the fixed frame size and these two layouts only, so
                // anything else must be refused here.
                if (avcodec_receive_frame(context, picture) == 0 && picture->width == kTsFrameWidth &&
                    picture->height == kTsFrameHeight &&
                    (picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUV422P)) {
                    frame.resize(kTsFrameBytes);
                    PlanarToYuy2(picture, frame.data());
                    done = true;
                }
            }
        }
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return done;
}

namespace {

// One line of samples `step` apart.
struct Line {
    uint8_t* data;
    ptrdiff_t step;
    uint8_t& operator[](int i) const { return data[i * step]; }
};
struct ConstLine {
    const uint8_t* data;
    ptrdiff_t step;
    int operator[](int i) const { return data[i * step]; }
};

// Needed where weights or colour terms can push a result below 0 or above 255.
uint8_t Clamp(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Scales S samples to D by the writer's rules: a copy, pair averages, an area average, a repeat of a
// single sample, doubling, or a linear and four-tap Lagrange enlargement.
void ScaleLine(ConstLine src, int S, Line dst, int D) {
    if (D == S) {
        for (int i = 0; i < D; ++i) {
            dst[i] = static_cast<uint8_t>(src[i]);
        }
    } else if (S == 2 * D) {
        for (int i = 0; i < D; ++i) {
            // The average rounds down: 10 and 13 give 11.
            dst[i] = static_cast<uint8_t>((src[2 * i] + src[2 * i + 1]) >> 1);
        }
    } else if (D < S) {
        // Both lines are measured in units of which each sample covers a whole number. For 3 to 2
        // samples L is 6, a source covers 2 units and a destination 3, so the first result takes
        // all of sample 0 and half of sample 1.
        const int64_t L = std::lcm(int64_t{S}, int64_t{D});
        const int64_t perSource = L / S;
        const int64_t perDestination = L / D;
        // The division becomes a multiplication and a shift by 13, rounding down in both. Samples
        // 30 and 60 above give the sum 120, which at weight 2730 comes to 39. perDestination is
        // never more than S, so the weight cannot be zero while S is at most 8192.
        const int64_t weight = 8192 / perDestination;
        for (int j = 0; j < D; ++j) {
            const int64_t from = j * perDestination;
            const int64_t to = from + perDestination;
            int64_t sum = 0;
            for (int64_t i = from / perSource; i < S && i * perSource < to; ++i) {
                const int64_t covered = std::min(to, (i + 1) * perSource) - std::max(from, i * perSource);
                sum += covered * src[static_cast<int>(i)];
            }
            dst[j] = Clamp(sum * weight >> 13);
        }
    } else if (S == 1) {
        for (int i = 0; i < D; ++i) {
            dst[i] = static_cast<uint8_t>(src[0]);
        }
    } else if (D == 2 * S) {
        for (int i = 0; i < S; ++i) {
            dst[2 * i] = static_cast<uint8_t>(src[i]);
            // The last source sample has no right neighbour and is repeated.
            dst[2 * i + 1] = static_cast<uint8_t>(i + 1 < S ? (src[i] + src[i + 1]) >> 1 : src[i]);
        }
    } else {
        for (int x = 0; x + 1 < D; ++x) {
            // First and last samples of both lines coincide: for 3 to 5 samples, x = 1 lies at
            // 0.5. D is larger than S here, so the divisor is not zero.
            const double s = static_cast<double>(x) * (S - 1) / (D - 1);
            const int i = static_cast<int>(std::floor(s));
            const double t = s - i;
            // The four-tap form reads from i - 1 to i + 2. Near either end one of these would lie
            // outside the line, so two samples are blended instead.
            if (i < 1 || i >= S - 2) {
                const int next = std::min(i + 1, S - 1);
                dst[x] = Clamp(std::lround(src[i] + (src[next] - src[i]) * t));
                continue;
            }
            // `u` is the position counted from sample i - 1. Halfway between two samples it is
            // 1.5, and the weights are -4096, 36864, 36864 and -4096, together 65536.
            const double u = t + 1;
            const int64_t w0 = std::llround(-(u - 1) * (u - 2) * (u - 3) / 6 * 65536);
            const int64_t w1 = std::llround(u * (u - 2) * (u - 3) / 2 * 65536);
            const int64_t w2 = std::llround(-u * (u - 1) * (u - 3) / 2 * 65536);
            const int64_t w3 = std::llround(u * (u - 1) * (u - 2) / 6 * 65536);
            const int64_t sum = w0 * src[i - 1] + w1 * src[i] + w2 * src[i + 1] + w3 * src[i + 2];
            // Adding half before the shift rounds to nearest. The outer weights are negative, so
            // the sum can overshoot and must be clamped.
            dst[x] = Clamp((sum + 0x8000) >> 16);
        }
        dst[D - 1] = static_cast<uint8_t>(src[S - 1]);
    }
}

} // namespace

// Scales the width first into a middle picture and then the height. Pitches are in bytes, and
// false is returned before anything is written.
bool ResizeYuy2(const uint8_t* source, int sourceWidth, int sourceHeight, int sourcePitch,
                uint8_t* destination, int width, int height, int pitch) {
    if (sourceWidth % 2 != 0 || width % 2 != 0 || sourceWidth <= 0 || width <= 0 || sourceHeight <= 0 ||
        height <= 0) {
        return false;
    }
    // Rows: a picture of the source's height and the destination's width.
    const ptrdiff_t middlePitch = ptrdiff_t{width} * 2;
    std::vector<uint8_t> middle(static_cast<size_t>(middlePitch) * sourceHeight);
    for (int y = 0; y < sourceHeight; ++y) {
        const uint8_t* in = source + ptrdiff_t{y} * sourcePitch;
        uint8_t* out = middle.data() + y * middlePitch;
        // Luma is every second byte; Cb and Cr each come once in four bytes, with half as many
        // samples. Each is scaled as a line of its own so that they do not mix.
        ScaleLine({in, 2}, sourceWidth, {out, 2}, width);
        ScaleLine({in + 1, 4}, sourceWidth / 2, {out + 1, 4}, width / 2);
        ScaleLine({in + 3, 4}, sourceWidth / 2, {out + 3, 4}, width / 2);
    }
    // Columns.
    for (ptrdiff_t x = 0; x < middlePitch; ++x) {
        // A byte column holds a single kind of sample, so luma and chroma need no distinction
        // here.
        ScaleLine({middle.data() + x, middlePitch}, sourceHeight, {destination + x, pitch}, height);
    }
    return true;
}

// Expects source lines of exactly width * 2 bytes without padding, as GetThumbnail has them
// scaled.
void Yuy2ToBgr24(const uint8_t* source, uint8_t* destination, int width, int height) {
    const size_t pitch = Bgr24Pitch(width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<size_t>(y) * width * 2;
        // Rows are written bottom-up: with a height of 480, source row 0 goes to row 479.
        uint8_t* out = destination + static_cast<size_t>(height - 1 - y) * pitch;
        for (int x = 0; x + 1 < width + 1 && x < width; x += 2) {
            const int u = in[2 * x + 1];
            const int v = in[2 * x + 3];
            for (int k = 0; k < 2 && x + k < width; ++k) {
                const int luma = in[2 * x + 2 * k];
                uint8_t* pixel = out + static_cast<size_t>(x + k) * 3;
                // The factors are scaled by 32768, and the constants take out the chroma centre of
                // 128, for example 58064 * 128 = 7432192. With both chroma values at 128, a luma
                // of 100 gives 100 in all three bytes; with v at 200 the red byte becomes 200.
                pixel[0] = Clamp((luma * 32768 + u * 58064 - 7432192) >> 15);
                pixel[1] = Clamp((luma * 32768 - u * 11272 - v * 23396 + 4437504) >> 15);
                pixel[2] = Clamp((luma * 32768 + v * 45940 - 5880320) >> 15);
            }
        }
    }
}

} // namespace Velmora
