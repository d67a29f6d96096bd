// The maker's picture decoder as the capsule plug-in finds it beside itself ("NolmQivEdit.dll"): one
// picture of a movie at a time position, decoded with FFmpeg's libraries and handed out as a DIB
// (a 40-byte BITMAPINFOHEADER, top-down rows of 24-bit pixels, each row padded to 4 bytes).
#include "Nolm/NolmCapsuleLibraries.h"

#include "OneClassServer.h"

#include "COM/TaskMemory.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace Velmora::NolmVideoCapsule {
namespace {

// Opens a movie, seeks to a requested time and decodes forward to one picture, which it scales and
// returns as a DIB in a single memory block. OpenMovie must succeed before DecodeFrame, which
// shares the demuxer, decoder, frame and packet with it; SetOutputSize may come at any time before
// a decode. CloseMovie releases all of that state, and opening, a failed open and destruction go
// through it too. The chosen output size outlives a close and applies to the next movie.
class PictureDecoder final : public NolmUnknown<INolmQivEdit> {
public:
    PictureDecoder() : NolmMulti(IID_INolmQivEdit) {}

    HRESULT OpenMovie(const char16_t* path) override {
        if (path == nullptr) {
            return E_POINTER;
        }
        CloseMovie();
        const std::string file = Os::Utf16ToUtf8(path);
        if (avformat_open_input(&m_format, file.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_format, nullptr) < 0) {
            CloseMovie();
            return E_FAIL;
        }
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        // Each step needs the one before it, so the chain stops at the first failure; a file
        // without a video stream ends here with E_FAIL.
        if (m_stream < 0 || codec == nullptr || (m_decoder = avcodec_alloc_context3(codec)) == nullptr ||
            avcodec_parameters_to_context(m_decoder, m_format->streams[m_stream]->codecpar) < 0 ||
            avcodec_open2(m_decoder, codec, nullptr) < 0) {
            CloseMovie();
            return E_FAIL;
        }
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        return m_frame != nullptr && m_packet != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT CloseMovie() override {
        // The FFmpeg calls here accept null, so closing twice or after a half-finished open works.
        // This one takes the pointer by value, hence the reset by hand; the others null their
        // pointer themselves.
        sws_freeContext(m_scaler);
        m_scaler = nullptr;
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
        m_stream = -1;
        return S_OK;
    }
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT SetOutputSize(LONG width, LONG height) override {
        if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
            return E_INVALIDARG;
        }
        m_width = width;
        m_height = height;
        return S_OK;
    }
    // The first picture at or after the time; E_FAIL when the movie ends before it.
    HRESULT DecodeFrame(ULONG timeLow, LONG timeHigh, LONG* size, BYTE** picture) override {
        if (size == nullptr || picture == nullptr) {
            return E_POINTER;
        }
        *size = 0;
        *picture = nullptr;
        if (m_decoder == nullptr) {
            return E_UNEXPECTED;
        }
        // The halves form one signed count of milliseconds: high 1 and low 0 give 4294967296,
        // while a negative high half gives a negative time, refused below.
        const int64_t ms = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(timeHigh)) << 32) | timeLow);
        if (ms < 0) {
            return E_INVALIDARG;
        }
        const AVStream* stream = m_format->streams[m_stream];
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // Timestamps count in the stream's own units from its own start. With a time base of
        // 1/90000 and a start of 3000, 1500 ms becomes 3000 + 135000 = 138000.
        const int64_t target = start + av_rescale_q(ms, AVRational{1, 1000}, stream->time_base);
        if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) {
            av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD);
        }
        // Drops pictures buffered from the previous position and ends a previous drain, without
        // which the decoder would take no packets after a call that reached the end of the movie.
        avcodec_flush_buffers(m_decoder);
        bool found = false;
        bool draining = false;
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder, m_frame);
            if (received == 0) {
                // The backward seek usually lands on an earlier key frame, so pictures before the
                // target are decoded and passed over. A picture without a timestamp can't be
                // compared and is taken at once.
                if (m_frame->best_effort_timestamp == AV_NOPTS_VALUE || m_frame->best_effort_timestamp >= target) {
                    found = true;
                    break;
                }
                continue;
            }
            if (received == AVERROR_EOF) {
                break;
            }
            // No more input can follow once draining, so any other error must end the loop.
            if (draining) {
                break;
            }
            if (av_read_frame(m_format, m_packet) < 0) {
                // A null packet makes the decoder release the pictures it still holds back, so the
                // last ones of the movie can be found.
                avcodec_send_packet(m_decoder, nullptr);
                draining = true;
                continue;
            }
            if (m_packet->stream_index == m_stream) {
                avcodec_send_packet(m_decoder, m_packet);
            }
            // Each packet read holds a reference that must be dropped, including packets of other
            // streams.
            av_packet_unref(m_packet);
        }
        return found ? Picture(m_frame, size, picture) : E_FAIL;
    }

    ~PictureDecoder() override { CloseMovie(); }

private:
    HRESULT Picture(const AVFrame* frame, LONG* size, BYTE** picture) {
        if (frame == nullptr || frame->width <= 0 || frame->height <= 0) {
            return E_FAIL;
        }
        // Without SetOutputSize the picture keeps its own size; otherwise it is stretched to fit,
        // without keeping proportions.
        const int width = m_width > 0 ? m_width : frame->width;
        const int height = m_height > 0 ? m_height : frame->height;
        // Reuses the scaler while sizes and format stay the same, otherwise frees it and returns a
        // new one, so the result must replace the member.
        m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                        width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr) {
            return E_FAIL;
        }
        // Rounds up to a multiple of 4: width 5 needs 15 bytes and gets 16, so a height of 2 makes
        // 40 + 32 = 72 bytes in all.
        const int rowBytes = (width * 3 + 3) / 4 * 4;
        const size_t total = 40 + static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
        // The caller owns the block on success and releases it with CoTaskMemFree.
        auto* block = static_cast<BYTE*>(CoTaskMemAlloc(total));
        if (block == nullptr) {
            return E_OUTOFMEMORY;
        }
        WriteDibHeader(block, width, height, static_cast<uint32_t>(total - 40));
        // BGR24 is packed, so only the first plane is used, starting right after the header.
        uint8_t* planes[4] = {block + 40, nullptr, nullptr, nullptr};
        int strides[4] = {rowBytes, 0, 0, 0};
        sws_scale(m_scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        *picture = block;
        *size = static_cast<LONG>(total);
        return S_OK;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
};

StaticClassFactory g_factory(MakeOne<PictureDecoder>);

} // namespace
} // namespace Velmora::NolmVideoCapsule

extern "C" __attribute__((visibility("default"))) Velmora::HRESULT
DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object) {
    using namespace Velmora::NolmVideoCapsule;
    return ServeOneClass(g_factory, CLSID_NolmQivEdit, clsid, iid, object);
}
