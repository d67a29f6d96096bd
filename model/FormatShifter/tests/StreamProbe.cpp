// StreamProbe: demuxing, counting pictures, decoding sound, finding the sequence header.
#include "StreamProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include "TestSupport/ScratchFolder.h"

#include <vector>

namespace FormatShifterTesting {

namespace {

// Scans the raw file for the start code 00 00 01 b3. Counted from its first byte, bytes 4 to 6
// hold the picture size and byte 7 the aspect ratio in the high four bits and the frame rate code
// in the low four: 0x34 gives 4.
int FirstFrameRateCode(const std::string& path) {
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    // Adding to `i` rather than subtracting from the size keeps a file shorter than nine bytes
    // from wrapping the unsigned bound.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xb3) {
            return bytes[i + 7] & 0x0f;
        }
    }
    return -1;
}

bool IsSilent(const AVFrame& frame) {
    const int planes =
        av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) ? frame.ch_layout.nb_channels : 1;
    // Alignment 1 leaves out padding, which need not be zero. The size covers all channels, so it
    // is divided by the planes: 1152 stereo 16-bit samples take 4608 bytes, 2304 in each of two
    // planes or all in one when interleaved.
    const int bytes = av_samples_get_buffer_size(nullptr, frame.ch_layout.nb_channels, frame.nb_samples,
                                                 static_cast<AVSampleFormat>(frame.format), 1) /
                      planes;
    for (int p = 0; p < planes; ++p) {
        for (int i = 0; i < bytes; ++i) {
            if (frame.extended_data[p][i] != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

ProbedStream ProbeStream(const std::string& path) {
    ProbedStream probed;
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself; from here on each way out has to close it.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return probed;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return probed;
    }
    probed.opened = true;
    probed.format = format->iformat->name;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video >= 0) {
        const AVCodecParameters* v = format->streams[video]->codecpar;
        probed.videoCodec = avcodec_get_name(v->codec_id);
        probed.width = v->width;
        probed.height = v->height;
        probed.frameRateCode = FirstFrameRateCode(path);
    }
    // Stays null without sound or a usable decoder; `samples` is then 0 and `silent` keeps its
    // initial true, so silence means something only together with a sample count.
    AVCodecContext* decoder = nullptr;
    if (audio >= 0) {
        const AVCodecParameters* a = format->streams[audio]->codecpar;
        probed.audioCodec = avcodec_get_name(a->codec_id);
        probed.sampleRate = a->sample_rate;
        probed.channels = a->ch_layout.nb_channels;
        probed.bitRate = a->bit_rate;
        const AVCodec* codec = avcodec_find_decoder(a->codec_id);
        decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder &&
            (avcodec_parameters_to_context(decoder, a) < 0 || avcodec_open2(decoder, codec, nullptr) < 0)) {
            avcodec_free_context(&decoder);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no frame or several, so frames are taken until the decoder answers with
    // a negative code: more input needed, end reached or an error.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            probed.samples += frame->nb_samples;
            probed.silent = probed.silent && IsSilent(*frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // Pictures are counted as packets, without decoding. Without a video stream `video` is
        // negative and matches no packet.
        probed.pictures += packet->stream_index == video ? 1 : 0;
        if (decoder && packet->stream_index == audio && avcodec_send_packet(decoder, packet) >= 0) {
            drain();
        }
        av_packet_unref(packet);
    }
    // A null packet marks the end of input and makes the decoder hand out the frames it still
    // holds back; without it the sample count could fall short.
    if (decoder && avcodec_send_packet(decoder, nullptr) >= 0) {
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return probed;
}

} // namespace FormatShifterTesting
