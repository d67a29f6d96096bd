// The playback test: the first MPEG-2 picture of the test movie, decoded through FFmpeg.
#include "PlaybackTest.h"

#include "RGround/CRCommonAPI.h"
#include "RGround/CRFile.h"
#include "os/BuiltPath.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace Velmora {
namespace {

// Owns the four FFmpeg objects, so each early return of PlaysTestMovie releases what exists by
// then. The free functions accept pointers that are still null.
struct PlaybackInput {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~PlaybackInput() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Builds the path from the program's own folder rather than the current directory; PlaysTestMovie
// resolves the ".\" in it.
std::u16string ShippedTestMovie() {
    std::u16string drive;
    std::u16string folder;
    const std::u16string exe = CRCommonAPI::GetExePath();
    CRFile::SplitPath(exe.c_str(), &drive, &folder, nullptr, nullptr);
    return drive + folder + u".\\Data\\TestMovie.mpg";
}

} // namespace

bool PlaysTestMovie(const std::u16string& given) {
    const std::u16string path = Os::ResolveBuiltPath(given.empty() ? ShippedTestMovie() : given);
    PlaybackInput input;
    // FFmpeg takes file names as UTF-8, also on Windows.
    const std::string file = Os::Utf16ToUtf8(path);
    if (avformat_open_input(&input.format, file.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0) {
        return false;
    }
    const int stream = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // The best video stream has to be MPEG-2; a film in another format fails the test even if
    // FFmpeg could decode it.
    if (stream < 0 || input.format->streams[stream]->codecpar->codec_id != AV_CODEC_ID_MPEG2VIDEO) {
        return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    input.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    input.packet = av_packet_alloc();
    input.frame = av_frame_alloc();
    if (!input.codec || !input.packet || !input.frame ||
        avcodec_parameters_to_context(input.codec, input.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(input.codec, decoder, nullptr) < 0) {
        return false;
    }
    while (av_read_frame(input.format, input.packet) >= 0) {
        const bool ours = input.packet->stream_index == stream;
        const int sent = ours ? avcodec_send_packet(input.codec, input.packet) : 0;
        // The decoder holds its own reference to the data, so the packet is released at once and
        // reused for the next read.
        av_packet_unref(input.packet);
        if (sent < 0) {
            return false;
        }
        // No frame yet is no failure: a decoder may need several packets before the first picture,
        // so reading goes on.
        if (ours && avcodec_receive_frame(input.codec, input.frame) == 0) {
            return true;
        }
    }
    // The null packet signals the end of input and makes the decoder give out a picture it was
    // still holding back, as with a very short film.
    avcodec_send_packet(input.codec, nullptr);
    return avcodec_receive_frame(input.codec, input.frame) == 0;
}

} // namespace Velmora
