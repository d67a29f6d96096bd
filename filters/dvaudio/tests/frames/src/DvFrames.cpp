// DV recordings for the tests.
#include "DvTestFrames/DvFrames.h"

#include "dvaudio/DvAudioCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdio>
#include <fstream>
#include <algorithm>

namespace DvTestFrames {

using namespace Velmora;

std::vector<Frame> ReadDvFrames(const std::string& path, size_t maxFrames) {
    std::vector<Frame> frames;
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const auto length = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    in.seekg(0);
    std::vector<uint8_t> bytes(std::min(length, maxFrames * kDvFrameSize625));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.size() < kDifSequenceSize) {
        return frames;
    }
    // The header block's DSF bit tells the system.
    const size_t size = (bytes[3] & 0x80) != 0 ? kDvFrameSize625 : kDvFrameSize525;
    for (size_t at = 0; at + size <= bytes.size() && frames.size() < maxFrames; at += size) {
        frames.emplace_back(bytes.begin() + static_cast<long>(at),
                            bytes.begin() + static_cast<long>(at + size));
    }
    return frames;
}

int16_t PcmSample(int frameIndex, int channel, int k) {
    const double phase = (frameIndex * 2000 + k) * (0.01 + 0.003 * channel);
    return static_cast<int16_t>(std::lround(std::sin(phase) * (6000 + 2500 * channel)));
}

namespace {

int Smp(Sound sound) {
    return sound == Sound::Stereo48k ? 0 : 2;
}

} // namespace

int SamplesOf(const FrameSpec& spec) {
    if (spec.sound == Sound::None) {
        return 0;
    }
    const int minimum = DvMinimumSamples(spec.is625, Smp(spec.sound));
    if (spec.afSize >= 0) {
        return minimum + spec.afSize;
    }
    // 48 kHz on 525/60 in the locked pattern 1600, 1602, 1602, 1602, 1602; otherwise the exact share.
    if (spec.sound == Sound::Stereo48k && !spec.is625) {
        return spec.frameIndex % 5 == 0 ? 1600 : 1602;
    }
    if (spec.sound == Sound::Stereo48k) {
        return 1920;
    }
    return spec.is625 ? 1280 : (spec.frameIndex % 15 == 0 ? 1066 : 1068);
}

std::tm Date(int year, int month, int day, int hours, int minutes, int seconds) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hours;
    date.tm_min = minutes;
    date.tm_sec = seconds;
    date.tm_isdst = -1;
    std::tm normal = date;
    timegm(&normal);
    date.tm_wday = normal.tm_wday;
    return date;
}

Frame MakeFrame(const Frame& base, const FrameSpec& spec) {
    Frame frame = base;
    DvSystemData record;
    record.atn = spec.atn;
    record.timecode =
        spec.timecode ? DvTimecodePack(spec.hours, spec.minutes, spec.seconds, spec.frames) : kMissingPack;
    record.vauxSource = DvVauxSourcePack(spec.is625);
    // 16:9: DISP 2 with BCSYS 0.
    record.vauxControl = DvVauxControlPack(spec.recordingStart, spec.wide ? 2 : 0, 0);
    if (spec.recorded) {
        record.recDate = DvRecDatePack(spec.date);
        record.recTime = DvRecTimePack(spec.date);
    }
    const int samples = SamplesOf(spec);
    if (spec.sound != Sound::None) {
        const int smp = Smp(spec.sound);
        const int afSize = samples - DvMinimumSamples(spec.is625, smp);
        const bool twelve = spec.sound == Sound::FourChannel32k;
        record.aauxSource1 = DvAauxSourcePack(afSize, false, 0, spec.is625, smp, twelve ? 1 : 0);
        record.aauxSource2 = DvAauxSourcePack(afSize, false, twelve ? 0 : 1, spec.is625, smp, twelve ? 1 : 0);
        record.aauxControl1 = DvAauxControlPack(1, spec.speed);
        record.aauxControl2 = DvAauxControlPack(1, spec.speed);
        const int channels = twelve ? 4 : 2;
        for (int block = 0; block < (twelve ? 2 : 1); ++block) {
            std::vector<int16_t> pcm(static_cast<size_t>(samples) * 2);
            for (int k = 0; k < samples; ++k) {
                for (int c = 0; c < 2; ++c) {
                    pcm[static_cast<size_t>(2 * k + c)] = PcmSample(spec.frameIndex, block * 2 + c, k);
                }
            }
            const int parameters[kDvAudioParameters] = {
                spec.is625 ? 1 : 0,    smp,   twelve ? 1 : 0, twelve ? 1 : 0,
                channels != 2 ? 1 : 0, block, samples};
            DVEncodeAudio(frame.data(), pcm.data(), parameters);
        }
    } else {
        record.aauxControl1 = DvAauxControlPack(1, spec.speed);
        record.aauxControl2 = DvAauxControlPack(1, spec.speed);
        record.aauxSource1 = DvAauxSourcePack(0, false, 0x0F, spec.is625, 0, 0);
        record.aauxSource2 = DvAauxSourcePack(0, false, 0x0F, spec.is625, 0, 0);
    }
    int code = 1;
    AUXPACKS_SetSystemData(frame.data(), spec.is625 ? 1 : 0, &record, &code);
    return frame;
}

void WriteFrames(const std::string& path, const std::vector<Frame>& frames) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Frame& frame : frames) {
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }
}

std::vector<FfmpegAudio> ReadAudioWithFfmpeg(const std::string& path) {
    std::vector<FfmpegAudio> streams;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) {
        return streams;
    }
    if (avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return streams;
    }
    std::vector<int> index(context->nb_streams, -1);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            index[i] = static_cast<int>(streams.size());
            FfmpegAudio audio;
            audio.rate = parameters->sample_rate;
            audio.channels = parameters->ch_layout.nb_channels;
            streams.push_back(audio);
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        const int at = index[static_cast<size_t>(packet->stream_index)];
        if (at >= 0) {
            FfmpegAudio& audio = streams[static_cast<size_t>(at)];
            const size_t values = static_cast<size_t>(packet->size) / 2;
            const size_t first = audio.samples.size();
            audio.samples.resize(first + values);
            for (size_t i = 0; i < values; ++i) {
                audio.samples[first + i] =
                    static_cast<int16_t>(packet->data[2 * i] | packet->data[2 * i + 1] << 8);
            }
            audio.packetSamples.push_back(values /
                                          static_cast<size_t>(audio.channels > 0 ? audio.channels : 1));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return streams;
}

ProbedMedia ProbeMedia(const std::string& path, bool decode) {
    ProbedMedia media;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) {
        return media;
    }
    if (avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return media;
    }
    media.opened = true;
    media.format = context->iformat->name;
    std::vector<AVCodecContext*> decoders(context->nb_streams, nullptr);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        ProbedStream stream;
        const char* type = av_get_media_type_string(parameters->codec_type);
        stream.type = type != nullptr ? type : "";
        stream.codec = avcodec_get_name(parameters->codec_id);
        stream.codecTag = parameters->codec_tag;
        stream.width = parameters->width;
        stream.height = parameters->height;
        stream.rate = parameters->sample_rate;
        stream.channels = parameters->ch_layout.nb_channels;
        if (parameters->ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
            stream.channelMask = parameters->ch_layout.u.mask;
        }
        media.streams.push_back(stream);
        if (decode && parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
            AVCodecContext* decoder = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
            if (decoder != nullptr && (avcodec_parameters_to_context(decoder, parameters) < 0 ||
                                       avcodec_open2(decoder, codec, nullptr) < 0)) {
                avcodec_free_context(&decoder);
            }
            decoders[i] = decoder;
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    auto receive = [&](size_t at) {
        while (avcodec_receive_frame(decoders[at], picture) >= 0) {
            ++media.streams[at].decodedFrames;
            av_frame_unref(picture);
        }
    };
    while (av_read_frame(context, packet) >= 0) {
        const auto at = static_cast<size_t>(packet->stream_index);
        ++media.streams[at].packets;
        if (decoders[at] != nullptr && avcodec_send_packet(decoders[at], packet) >= 0) {
            receive(at);
        }
        av_packet_unref(packet);
    }
    for (size_t at = 0; at < decoders.size(); ++at) {
        if (decoders[at] != nullptr) {
            avcodec_send_packet(decoders[at], nullptr);
            receive(at);
            avcodec_free_context(&decoders[at]);
        }
    }
    av_frame_free(&picture);
    av_packet_free(&packet);
    avformat_close_input(&context);
    return media;
}

} // namespace DvTestFrames
