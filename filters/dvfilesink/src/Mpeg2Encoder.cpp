// The MPEG-2 encoder over libavcodec and libavformat.
#include "Mpeg2Encoder.h"

#include "dvaudio/DvPacks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace Velmora {

namespace {

constexpr int kAudioBitRate = 224000;
constexpr int kIoBufferSize = 65536;

} // namespace

struct DvMpeg2Bitstream {
    std::vector<uint8_t> produced;
    bool initialised = false;
    bool headerWritten = false;
    bool failed = false;
    bool is625 = false;
    int width = 720;
    int height = 480;
    int64_t videoPts = 0;
    int64_t audioPts = 0;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> pendingSound; // interleaved samples not yet a whole encoder frame

    AVCodecContext* decoder = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    AVFormatContext* mux = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* decoded = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    int32_t parameters[kDvMpeg2Parameters] = {};

    ~DvMpeg2Bitstream() {
        if (mux != nullptr) {
            if (mux->pb != nullptr) {
                av_freep(&mux->pb->buffer);
                avio_context_free(&mux->pb);
            }
            avformat_free_context(mux);
        }
        avcodec_free_context(&decoder);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(scaler);
        av_frame_free(&decoded);
        av_frame_free(&picture);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
    }
};

namespace {

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int CollectBytes(void* opaque, const uint8_t* data, int size) {
#else
int CollectBytes(void* opaque, uint8_t* data, int size) {
#endif
    auto* stream = static_cast<DvMpeg2Bitstream*>(opaque);
    try {
        stream->produced.insert(stream->produced.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    return size;
}

size_t FrameSize(const DvMpeg2Bitstream* stream) {
    return stream->is625 ? kDvFrameSize625 : kDvFrameSize525;
}

// Writes the packets the encoder has ready.
bool Drain(DvMpeg2Bitstream* stream, AVCodecContext* encoder, AVStream* target) {
    for (;;) {
        const int result = avcodec_receive_packet(encoder, stream->packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            return false;
        }
        av_packet_rescale_ts(stream->packet, encoder->time_base, target->time_base);
        stream->packet->stream_index = target->index;
        if (av_interleaved_write_frame(stream->mux, stream->packet) < 0) {
            return false;
        }
    }
}

AVCodecContext* OpenVideoEncoder(const DvMpeg2Bitstream* stream) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* video = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (video == nullptr) {
        return nullptr;
    }
    video->width = stream->width;
    video->height = stream->height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = stream->is625 ? AVRational{1, 25} : AVRational{1001, 30000};
    video->framerate = AVRational{video->time_base.den, video->time_base.num};
    video->sample_aspect_ratio = stream->is625 ? AVRational{16, 15} : AVRational{8, 9};
    const int32_t* p = stream->parameters;
    video->bit_rate = p[1] > 0 ? p[1] : 6000000;
    video->rc_max_rate = video->bit_rate * 3 / 2;
    video->rc_buffer_size = 1835008;
    video->gop_size = p[3] >= 1 && p[3] <= 300 ? p[3] : (stream->is625 ? 12 : 15);
    video->max_b_frames = 2;
    if (p[0] == 1) {
        video->max_b_frames = 0;
    } else if (p[0] == 3) {
        video->gop_size = 1;
        video->max_b_frames = 0;
    }
    if (p[2] == 4) {
        video->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        video->field_order = AV_FIELD_BB;
    }
    if (avcodec_open2(video, codec, nullptr) < 0) {
        avcodec_free_context(&video);
    }
    return video;
}

// The multiplexer with both streams and its header, once the sound's rate is known.
bool StartStream(DvMpeg2Bitstream* stream, int rate, int channels) {
    const AVCodec* mp2 = avcodec_find_encoder(AV_CODEC_ID_MP2);
    stream->audio = mp2 != nullptr ? avcodec_alloc_context3(mp2) : nullptr;
    if (stream->audio == nullptr) {
        return false;
    }
    stream->rate = rate;
    stream->channels = channels;
    stream->audio->sample_fmt = AV_SAMPLE_FMT_S16;
    stream->audio->sample_rate = rate;
    av_channel_layout_default(&stream->audio->ch_layout, channels);
    stream->audio->bit_rate = kAudioBitRate;
    stream->audio->time_base = AVRational{1, rate};
    if (avcodec_open2(stream->audio, mp2, nullptr) < 0) {
        return false;
    }
    stream->video = OpenVideoEncoder(stream);
    if (stream->video == nullptr) {
        return false;
    }
    if (avformat_alloc_output_context2(&stream->mux, nullptr, "vob", nullptr) < 0 || stream->mux == nullptr) {
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    if (buffer == nullptr) {
        return false;
    }
    stream->mux->pb = avio_alloc_context(buffer, kIoBufferSize, 1, stream, nullptr, CollectBytes, nullptr);
    if (stream->mux->pb == nullptr) {
        av_free(buffer);
        return false;
    }
    stream->mux->flags |= AVFMT_FLAG_CUSTOM_IO;
    stream->videoStream = avformat_new_stream(stream->mux, nullptr);
    stream->audioStream = avformat_new_stream(stream->mux, nullptr);
    if (stream->videoStream == nullptr || stream->audioStream == nullptr ||
        avcodec_parameters_from_context(stream->videoStream->codecpar, stream->video) < 0 ||
        avcodec_parameters_from_context(stream->audioStream->codecpar, stream->audio) < 0) {
        return false;
    }
#if LIBAVCODEC_VERSION_INT < AV_VERSION_INT(60, 31, 100)
    // The multiplexer takes the video buffer size from the stream (later versions copy it above).
    for (int i = 0; i < stream->video->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = stream->video->coded_side_data[i];
        uint8_t* copy = av_stream_new_side_data(stream->videoStream, data.type, data.size);
        if (copy != nullptr) {
            std::memcpy(copy, data.data, data.size);
        }
    }
#endif
    stream->videoStream->time_base = stream->video->time_base;
    stream->audioStream->time_base = stream->audio->time_base;
    if (avformat_write_header(stream->mux, nullptr) < 0) {
        return false;
    }
    stream->soundFrame = av_frame_alloc();
    if (stream->soundFrame == nullptr) {
        return false;
    }
    stream->headerWritten = true;
    return true;
}

bool Ready(DvMpeg2Bitstream* stream, int rate, int channels) {
    if (stream == nullptr || !stream->initialised || stream->failed) {
        return false;
    }
    if (!stream->headerWritten && !StartStream(stream, rate, channels)) {
        stream->failed = true;
        return false;
    }
    return true;
}

// Encodes one encoder frame of sound from the front of the pending samples (padded with silence).
bool EncodeSoundFrame(DvMpeg2Bitstream* stream) {
    const int frameSamples = stream->audio->frame_size;
    AVFrame* frame = stream->soundFrame;
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_S16;
    frame->nb_samples = frameSamples;
    frame->sample_rate = stream->rate;
    if (av_channel_layout_copy(&frame->ch_layout, &stream->audio->ch_layout) < 0 ||
        av_frame_get_buffer(frame, 0) < 0) {
        return false;
    }
    const size_t values = static_cast<size_t>(frameSamples) * static_cast<size_t>(stream->channels);
    const size_t have = std::min(values, stream->pendingSound.size());
    std::memcpy(frame->data[0], stream->pendingSound.data(), have * sizeof(int16_t));
    std::memset(frame->data[0] + have * sizeof(int16_t), 0, (values - have) * sizeof(int16_t));
    stream->pendingSound.erase(stream->pendingSound.begin(),
                               stream->pendingSound.begin() + static_cast<std::ptrdiff_t>(have));
    frame->pts = stream->audioPts;
    stream->audioPts += frameSamples;
    return avcodec_send_frame(stream->audio, frame) >= 0 && Drain(stream, stream->audio, stream->audioStream);
}

bool EncodeVideoFrame(DvMpeg2Bitstream* stream, const uint8_t* dv) {
    const size_t size = FrameSize(stream);
    if (av_new_packet(stream->packet, static_cast<int>(size)) < 0) {
        return false;
    }
    std::memcpy(stream->packet->data, dv, size);
    const int sent = avcodec_send_packet(stream->decoder, stream->packet);
    av_packet_unref(stream->packet);
    if (sent < 0 || avcodec_receive_frame(stream->decoder, stream->decoded) < 0) {
        return false;
    }
    AVFrame* in = stream->decoded;
    stream->scaler = sws_getCachedContext(
        stream->scaler, in->width, in->height, static_cast<AVPixelFormat>(in->format), stream->width,
        stream->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    AVFrame* out = stream->picture;
    if (stream->scaler == nullptr || av_frame_make_writable(out) < 0) {
        return false;
    }
    sws_scale(stream->scaler, in->data, in->linesize, 0, in->height, out->data, out->linesize);
    out->sample_aspect_ratio = in->sample_aspect_ratio;
    out->pts = stream->videoPts++;
    av_frame_unref(in);
    return avcodec_send_frame(stream->video, out) >= 0 && Drain(stream, stream->video, stream->videoStream);
}

} // namespace

int DvMpeg2CreateBitstream(DvMpeg2Bitstream** bitstream) {
    if (bitstream == nullptr) {
        return -1;
    }
    *bitstream = new (std::nothrow) DvMpeg2Bitstream;
    return *bitstream != nullptr ? 0 : -1;
}

int DvMpeg2Init(DvMpeg2Bitstream* stream, const uint8_t* firstFrame, const int32_t* parameters) {
    if (stream == nullptr || firstFrame == nullptr || parameters == nullptr || stream->initialised) {
        return -1;
    }
    std::copy(parameters, parameters + kDvMpeg2Parameters, stream->parameters);
    // The DSF bit of the header block tells the system.
    stream->is625 = (firstFrame[3] & 0x80) != 0;
    stream->height = stream->is625 ? 576 : 480;
    const AVCodec* dv = avcodec_find_decoder(AV_CODEC_ID_DVVIDEO);
    stream->decoder = dv != nullptr ? avcodec_alloc_context3(dv) : nullptr;
    stream->decoded = av_frame_alloc();
    stream->picture = av_frame_alloc();
    stream->packet = av_packet_alloc();
    if (stream->decoder == nullptr || stream->decoded == nullptr || stream->picture == nullptr ||
        stream->packet == nullptr || avcodec_open2(stream->decoder, dv, nullptr) < 0) {
        return -1;
    }
    stream->picture->format = AV_PIX_FMT_YUV420P;
    stream->picture->width = stream->width;
    stream->picture->height = stream->height;
    if (av_frame_get_buffer(stream->picture, 0) < 0) {
        return -1;
    }
    stream->initialised = true;
    return 0;
}

int DvMpeg2PutWave(DvMpeg2Bitstream* stream, const int16_t* pcm, int samples, int rate, int channels) {
    if (samples < 0 || (samples > 0 && pcm == nullptr) || channels < 1 || channels > 2 || rate <= 0) {
        return -1;
    }
    if (!Ready(stream, rate, channels)) {
        return -1;
    }
    try {
        if (rate == stream->rate && channels == stream->channels) {
            stream->pendingSound.insert(stream->pendingSound.end(), pcm,
                                        pcm + static_cast<size_t>(samples) * static_cast<size_t>(channels));
        } else {
            const auto length = static_cast<size_t>(static_cast<int64_t>(samples) * stream->rate / rate);
            stream->pendingSound.insert(stream->pendingSound.end(),
                                        length * static_cast<size_t>(stream->channels), 0);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const size_t frameValues =
        static_cast<size_t>(stream->audio->frame_size) * static_cast<size_t>(stream->channels);
    while (stream->pendingSound.size() >= frameValues) {
        if (!EncodeSoundFrame(stream)) {
            stream->failed = true;
            return -1;
        }
    }
    return 0;
}

int DvMpeg2PutVideo(DvMpeg2Bitstream* stream, const uint8_t* frame1, const uint8_t* frame2,
                    const uint8_t* frame3) {
    if (!Ready(stream, 48000, 2)) {
        return -1;
    }
    for (const uint8_t* frame : {frame1, frame2, frame3}) {
        if (frame != nullptr && !EncodeVideoFrame(stream, frame)) {
            return -1;
        }
    }
    avio_flush(stream->mux->pb);
    return 0;
}

const uint8_t* DvMpeg2Produced(const DvMpeg2Bitstream* stream, size_t* bytes) {
    if (stream == nullptr) {
        if (bytes != nullptr) {
            *bytes = 0;
        }
        return nullptr;
    }
    if (bytes != nullptr) {
        *bytes = stream->produced.size();
    }
    return stream->produced.data();
}

int DvMpeg2FlushBitstream(DvMpeg2Bitstream* stream) {
    if (stream == nullptr) {
        return -1;
    }
    stream->produced.clear();
    return 0;
}

int DvMpeg2Exit(DvMpeg2Bitstream* stream) {
    if (stream == nullptr || !stream->headerWritten || stream->failed) {
        return -1;
    }
    bool ok = true;
    if (!stream->pendingSound.empty()) {
        ok = EncodeSoundFrame(stream);
    }
    ok = ok && avcodec_send_frame(stream->audio, nullptr) >= 0 &&
         Drain(stream, stream->audio, stream->audioStream);
    ok = ok && avcodec_send_frame(stream->video, nullptr) >= 0 &&
         Drain(stream, stream->video, stream->videoStream);
    ok = av_write_trailer(stream->mux) >= 0 && ok;
    avio_flush(stream->mux->pb);
    stream->failed = true; // nothing more goes in
    return ok ? 0 : -1;
}

void DvMpeg2DestroyBitstream(DvMpeg2Bitstream* stream) {
    delete stream;
}

} // namespace Velmora
