// The probe: kind, streams and fields of a media object from libavformat and a few packets.
#include "MediaProbe.h"

#include "FormatInput.h"
#include "MediaObjects.h"
#include "PictureTurn.h"
#include "StreamHeaders.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Velmora {
namespace {

// Packets read after the stream information to find captions, DV packs and audio headers.
constexpr int kScanPackets = 600;
constexpr int kCaptionScanVideoPackets = 60;
constexpr uint32_t kVariableRateMarker = 0x3FFFF;
// DV25, the rate of the DV video that camcorders record.
constexpr int64_t kDvVideoRate = 25000000;

struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

bool Named(const AVFormatContext* c, std::string_view name) {
    // A demuxer may carry several comma-separated names ("mpeg", "mov,mp4,...").
    std::string_view names = c->iformat->name;
    for (size_t start = 0; start <= names.size();) {
        const size_t end = std::min(names.find(',', start), names.size());
        if (names.substr(start, end - start) == name) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool IsStillPictureDemuxer(const AVFormatContext* c) {
    std::string_view name = c->iformat->name;
    return name == "image2" || name == "gif" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

int FindStream(const AVFormatContext* c, AVMediaType type) {
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVCodecParameters* p = c->streams[i]->codecpar;
        if (p->codec_type == type && !(c->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsMpegVideo(AVCodecID id) {
    return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO;
}

bool IsPcm(AVCodecID id) {
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

// A picture aspect ratio snapped to 4:3, 16:9 or 2.21:1 when within 2 %, else reduced.
void SetAspect(QivVideoInfo& v, AVRational sar) {
    if (v.width == 0 || v.height == 0) {
        return;
    }
    if (sar.num <= 0 || sar.den <= 0) {
        sar = AVRational{1, 1};
    }
    const double ratio = av_q2d(sar) * v.width / v.height;
    static const AVRational kStandard[] = {{4, 3}, {16, 9}, {221, 100}};
    for (const AVRational& standard : kStandard) {
        if (std::fabs(ratio / av_q2d(standard) - 1.0) < 0.02) {
            v.aspectX = static_cast<uint32_t>(standard.num);
            v.aspectY = static_cast<uint32_t>(standard.den);
            return;
        }
    }
    int x = 0;
    int y = 0;
    av_reduce(&x, &y, static_cast<int64_t>(sar.num) * v.width, static_cast<int64_t>(sar.den) * v.height,
              10000);
    v.aspectX = static_cast<uint32_t>(x);
    v.aspectY = static_cast<uint32_t>(y);
}

// 25/1 becomes 25000/1000, the engine's form; 30000/1001 stays.
void SetRate(QivVideoInfo& v, AVRational rate) {
    if (rate.num <= 0 || rate.den <= 0) {
        return;
    }
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
    if (rate.den == 1) {
        v.rate = static_cast<uint32_t>(rate.num) * 1000U;
        v.scale = 1000U;
        return;
    }
    v.rate = static_cast<uint32_t>(rate.num);
    v.scale = static_cast<uint32_t>(rate.den);
}

int64_t CountFrames(const AVFormatContext* c, const AVStream* s, const QivVideoInfo& v, int64_t sizeBytes) {
    if (s->codecpar->codec_id == AV_CODEC_ID_DVVIDEO && Named(c, "dv") && sizeBytes > 0) {
        // A raw DV file is whole frames of a fixed size: 120000 bytes at 525 lines, 144000 at 625.
        const int64_t frameBytes = v.height >= 576 ? 144000 : 120000;
        return sizeBytes / frameBytes;
    }
    if (s->nb_frames > 0) {
        return s->nb_frames;
    }
    if (v.rate == 0) {
        return 0;
    }
    const AVRational perFrame{static_cast<int>(v.scale), static_cast<int>(v.rate)};
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
        return av_rescale_q_rnd(s->duration, s->time_base, perFrame,
                                static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    }
    if (c->duration != AV_NOPTS_VALUE && c->duration > 0) {
        return av_rescale_q_rnd(c->duration, AVRational{1, AV_TIME_BASE}, perFrame, AV_ROUND_NEAR_INF);
    }
    return 0;
}

int VideoSystemOf(const AVCodecParameters* p) {
    if (p->codec_id != AV_CODEC_ID_DVVIDEO) {
        return QIV_VIDEO_BY_RATE;
    }
    return p->height >= 576 ? QIV_VIDEO_PAL : QIV_VIDEO_NTSC;
}

uint32_t ToUnsigned32(int64_t value) {
    return value <= 0 ? 0U : static_cast<uint32_t>(std::min<int64_t>(value, UINT32_MAX));
}

// The rate an MPEG video sequence header declares, in bits per second; 0 when it declares none
// (no header, or the variable-rate marker).
int64_t DeclaredMpegRate(const AVCodecParameters* p) {
    std::optional<uint32_t> value =
        ReadMpegSequenceRateValue(p->extradata, static_cast<size_t>(p->extradata_size));
    return value && *value != kVariableRateMarker ? static_cast<int64_t>(*value) * 400 : 0;
}

// The video's own bit rate where the stream declares one, else the whole file's average.
int64_t VideoBitRate(const AVFormatContext* c, const AVCodecParameters* p, const QivVideoInfo& v,
                     int64_t sizeBytes) {
    if (p->codec_id == AV_CODEC_ID_DVVIDEO) {
        return kDvVideoRate;
    }
    if (IsMpegVideo(p->codec_id) && DeclaredMpegRate(p) > 0) {
        return DeclaredMpegRate(p);
    }
    // FFmpeg passes the variable-rate marker on as a rate; it is none.
    if (p->bit_rate > 0 && !(IsMpegVideo(p->codec_id) && p->bit_rate == int64_t{kVariableRateMarker} * 400)) {
        return p->bit_rate;
    }
    if (c->bit_rate > 0) {
        return c->bit_rate;
    }
    if (v.frameCount > 0 && v.scale > 0) {
        // Divided in two steps: a crafted frame count times the scale could overflow 64 bits.
        return av_rescale(sizeBytes * 8, v.rate, v.frameCount) / v.scale;
    }
    return 0;
}

// Elementary video streams carry no time stamps; their length is their count of pictures.
int64_t CountElementaryFrames(AVFormatContext* c, int videoIndex) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet || av_seek_frame(c, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        return 0;
    }
    int64_t frames = 0;
    while (av_read_frame(c, packet.get()) >= 0) {
        frames += packet->stream_index == videoIndex ? 1 : 0;
        av_packet_unref(packet.get());
    }
    av_seek_frame(c, -1, 0, AVSEEK_FLAG_BYTE);
    return frames;
}

void ReadVideo(AVFormatContext* c, int videoIndex, int64_t sizeBytes, QivVideoInfo& v) {
    const AVStream* s = c->streams[videoIndex];
    const AVCodecParameters* p = s->codecpar;
    v.videoSystem = VideoSystemOf(p);
    v.width = ToUnsigned32(p->width);
    v.height = ToUnsigned32(p->height);
    SetRate(v, s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate);
    v.frameCount =
        Named(c, "mpegvideo") ? CountElementaryFrames(c, videoIndex) : CountFrames(c, s, v, sizeBytes);
    AVRational sar = s->sample_aspect_ratio.num > 0 ? s->sample_aspect_ratio : p->sample_aspect_ratio;
    // A picture shown turned by a quarter (a phone held upright) is as wide as it is coded high.
    if (UprightQuarterTurns(s) % 2 == 1) {
        std::swap(v.width, v.height);
        if (sar.num > 0 && sar.den > 0) {
            sar = av_inv_q(sar);
        }
    }
    SetAspect(v, sar);
    v.bitRate = ToUnsigned32(VideoBitRate(c, p, v, sizeBytes));
}

void ReadAudio(const AVFormatContext* c, const AVStream* s, QivAudioInfo& a) {
    const AVCodecParameters* p = s->codecpar;
    a.samplingRate = ToUnsigned32(p->sample_rate);
    a.channels = ToUnsigned32(p->ch_layout.nb_channels);
    a.channelMask = p->ch_layout.order == AV_CHANNEL_ORDER_NATIVE
                        ? static_cast<uint32_t>(p->ch_layout.u.mask & 0xFFFFFFFFu)
                        : (a.channels < 32 ? (1U << a.channels) - 1U : 0xFFFFFFFFu);
    const int bits = av_get_bits_per_sample(p->codec_id);
    // Compressed sound decodes to 16-bit samples.
    a.bitsPerSample =
        bits > 0 ? static_cast<uint32_t>(bits)
                 : (p->bits_per_raw_sample > 0 ? static_cast<uint32_t>(p->bits_per_raw_sample) : 16U);
    a.bitRate = ToUnsigned32(p->bit_rate);
    if (p->sample_rate > 0) {
        const AVRational perSample{1, p->sample_rate};
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
            a.sampleCount = av_rescale_q(s->duration, s->time_base, perSample);
        } else if (c->duration != AV_NOPTS_VALUE && c->duration > 0) {
            a.sampleCount = av_rescale_q(c->duration, AVRational{1, AV_TIME_BASE}, perSample);
        }
    }
    a.sampleFormat = p->codec_id == AV_CODEC_ID_AC3 ? QIV_SAMPLE_AC3
                     : IsPcm(p->codec_id)           ? QIV_SAMPLE_PCM
                                                    : QIV_SAMPLE_OTHER;
}

int MpegAudioType(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
        return QIV_MPEG_AUDIO_LAYER12;
    case AV_CODEC_ID_MP3:
        return QIV_MPEG_AUDIO_LAYER3;
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_AAC_LATM:
        return QIV_MPEG_AUDIO_AAC;
    case AV_CODEC_ID_AC3:
        return QIV_MPEG_AUDIO_AC3;
    default:
        return IsPcm(id) ? QIV_MPEG_AUDIO_LPCM : QIV_MPEG_AUDIO_UNKNOWN;
    }
}

// What the engine learns from the first packets.
struct PacketFindings {
    std::vector<uint8_t> firstVideoPacket;
    bool captions = false;
    std::vector<int> audioChannelMode; // per stream; -1 not yet seen
};

PacketFindings ScanPackets(AVFormatContext* c, int videoIndex) {
    PacketFindings found;
    found.audioChannelMode.assign(c->nb_streams, -1);
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        return found;
    }
    const bool mpegVideo = videoIndex >= 0 && IsMpegVideo(c->streams[videoIndex]->codecpar->codec_id);
    int videoPackets = 0;
    for (int i = 0; i < kScanPackets && av_read_frame(c, packet.get()) >= 0; ++i) {
        const int index = packet->stream_index;
        const AVCodecParameters* p = c->streams[index]->codecpar;
        // Reading may find streams that the stream information did not list.
        found.audioChannelMode.resize(std::max<size_t>(found.audioChannelMode.size(), c->nb_streams), -1);
        if (index == videoIndex) {
            if (videoPackets == 0) {
                found.firstVideoPacket.assign(packet->data, packet->data + packet->size);
            }
            ++videoPackets;
            found.captions =
                found.captions ||
                (mpegVideo && HasCaptionUserData(packet->data, static_cast<size_t>(packet->size)));
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO &&
                   found.audioChannelMode[static_cast<size_t>(index)] < 0) {
            const int type = MpegAudioType(p->codec_id);
            std::optional<int> mode =
                (type == QIV_MPEG_AUDIO_LAYER12 || type == QIV_MPEG_AUDIO_LAYER3)
                    ? ReadMpegAudioChannelMode(packet->data, static_cast<size_t>(packet->size))
                    : std::optional<int>(p->ch_layout.nb_channels == 1 ? 3 : 0);
            found.audioChannelMode[static_cast<size_t>(index)] = mode.value_or(0);
        }
        av_packet_unref(packet.get());
        const bool captionsDone = !mpegVideo || found.captions || videoPackets >= kCaptionScanVideoPackets;
        bool audioDone = true;
        for (unsigned s = 0; s < c->nb_streams; ++s) {
            audioDone = audioDone && (c->streams[s]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
                                      found.audioChannelMode[s] >= 0);
        }
        if ((videoIndex < 0 || videoPackets > 0) && captionsDone && audioDone) {
            break;
        }
    }
    found.audioChannelMode.resize(std::max<size_t>(found.audioChannelMode.size(), c->nb_streams), -1);
    return found;
}

// The ends of a file's streams as its packets give them (time stamp plus duration, in each
// stream's time base), and the whole packets of its video.
struct StreamEnds {
    int64_t video = AV_NOPTS_VALUE;
    int64_t audio = AV_NOPTS_VALUE;
    int64_t videoPackets = 0;
};

// `frame`: a picture's duration in the video's time base, for packets that give none.
void ReadEnds(AVFormatContext* c, int videoIndex, int audioIndex, int64_t frame, StreamEnds& ends) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        return;
    }
    while (av_read_frame(c, packet.get()) >= 0) {
        const int index = packet->stream_index;
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        // A packet cut off by the file's end holds no whole picture or sound frame.
        const bool whole = !(packet->flags & AV_PKT_FLAG_CORRUPT);
        if (whole && stamp != AV_NOPTS_VALUE && (index == videoIndex || index == audioIndex)) {
            int64_t& end = index == videoIndex ? ends.video : ends.audio;
            const int64_t length =
                packet->duration > 0 ? packet->duration : (index == videoIndex ? frame : 0);
            const int64_t packetEnd = stamp + length;
            end = end == AV_NOPTS_VALUE ? packetEnd : std::max(end, packetEnd);
        }
        ends.videoPackets += whole && index == videoIndex ? 1 : 0;
        av_packet_unref(packet.get());
    }
}

// Containers whose headers and indexes tell the streams' lengths (AVI, MP4/MOV, Matroska, Windows
// Media), unlike MPEG streams, whose ends FFmpeg reads from the packets at the file's end.
bool LengthFromHeaders(const AVFormatContext* c) {
    return Named(c, "avi") || Named(c, "mov") || Named(c, "matroska") || Named(c, "asf");
}

// A header's lengths checked against the packets: the packets from a second before the named end
// are read; when they do not reach it (the file was cut short, its index names more than it holds)
// every packet of the file is read. The lengths become what the packets hold, never more than the
// header names; a file cut short is said in the engine's log.
void MeasureLengths(AVFormatContext* c, int videoIndex, int audioIndex, QivMediaDescription& d) {
    if (!LengthFromHeaders(c) || videoIndex < 0 || d.video.rate == 0) {
        return;
    }
    const AVStream* video = c->streams[videoIndex];
    const AVRational perFrame{static_cast<int>(d.video.scale), static_cast<int>(d.video.rate)};
    const int64_t start = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
    const int64_t claimedEnd = start + av_rescale_q(d.video.frameCount, perFrame, video->time_base);
    const int64_t second = av_rescale_q(1, AVRational{1, 1}, video->time_base);
    const int64_t frame = std::max<int64_t>(1, av_rescale_q(1, perFrame, video->time_base));
    StreamEnds ends;
    const bool seeked =
        av_seek_frame(c, videoIndex, std::max(start, claimedEnd - second), AVSEEK_FLAG_BACKWARD) >= 0;
    if (seeked) {
        ReadEnds(c, videoIndex, audioIndex, frame, ends);
    }
    const bool counted = !seeked || ends.video == AV_NOPTS_VALUE || ends.video < claimedEnd - frame / 2;
    if (counted) {
        ends = StreamEnds{};
        const bool indexed = Named(c, "mov") || Named(c, "matroska");
        if (indexed ? av_seek_frame(c, videoIndex, start, AVSEEK_FLAG_BACKWARD) < 0
                    : av_seek_frame(c, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
            return;
        }
        ReadEnds(c, videoIndex, audioIndex, frame, ends);
    }
    if (ends.video == AV_NOPTS_VALUE) {
        return;
    }
    // AVI gives each picture a packet; other containers are measured by time.
    const int64_t held =
        counted && Named(c, "avi")
            ? ends.videoPackets
            : av_rescale_q_rnd(ends.video - start, video->time_base, perFrame,
                               static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (held > 0 && held < d.video.frameCount) {
        // A picture or two less is the header's rounding of its length; more is a file cut short.
        if (d.video.frameCount - held > std::max<int64_t>(2, d.video.frameCount / 50)) {
            av_log(
                c, AV_LOG_WARNING,
                "%s: the file holds %lld of the %lld pictures its header names; %.2f s of it can be used\n",
                c->url, static_cast<long long>(held), static_cast<long long>(d.video.frameCount),
                static_cast<double>(held) * d.video.scale / d.video.rate);
            d.video.declaredFrameCount = d.video.frameCount;
        }
        d.video.frameCount = held;
    }
    if (d.hasAudio && audioIndex >= 0 && ends.audio != AV_NOPTS_VALUE && d.audio.samplingRate > 0) {
        const AVStream* audio = c->streams[audioIndex];
        const int64_t audioStart = audio->start_time != AV_NOPTS_VALUE ? audio->start_time : 0;
        const int64_t samples = av_rescale_q(ends.audio - audioStart, audio->time_base,
                                             AVRational{1, static_cast<int>(d.audio.samplingRate)});
        if (samples > 0 && (d.audio.sampleCount == 0 || samples < d.audio.sampleCount)) {
            d.audio.sampleCount = samples;
        }
    }
}

int KindOf(const AVFormatContext* c, int videoIndex) {
    const AVCodecID video = videoIndex >= 0 ? c->streams[videoIndex]->codecpar->codec_id : AV_CODEC_ID_NONE;
    if (Named(c, "dv")) {
        return QIV_MEDIA_DV;
    }
    if (Named(c, "avi") && videoIndex >= 0) {
        return video == AV_CODEC_ID_DVVIDEO ? QIV_MEDIA_DV_AVI : QIV_MEDIA_AVI;
    }
    if (Named(c, "mpeg") || Named(c, "mpegts") || Named(c, "mpegvideo") || Named(c, "mp3")) {
        return QIV_MEDIA_MPEG;
    }
    return videoIndex >= 0 ? QIV_MEDIA_FOREIGN : QIV_MEDIA_SOUND;
}

int TransportVariant(const QivVideoInfo& v) {
    if (v.height == 1080 && (v.width == 1440 || v.width == 1920)) {
        return QIV_TS_HDV_1080;
    }
    if (v.height == 720 && v.width == 1280) {
        return QIV_TS_HDV_720;
    }
    const bool sdHeight = v.height == 480 || v.height == 576 || v.height == 240 || v.height == 288;
    const bool sdWidth =
        v.width == 720 || v.width == 704 || v.width == 544 || v.width == 480 || v.width == 352;
    return sdHeight && sdWidth ? QIV_TS_SD : QIV_TS_OTHER;
}

int MpegStreamType(const AVFormatContext* c, AVCodecID video) {
    if (Named(c, "mpegts")) {
        return QIV_MPEG2_TRANSPORT;
    }
    if (Named(c, "mpegvideo")) {
        return video == AV_CODEC_ID_MPEG1VIDEO ? QIV_MPEG1_VIDEO_ES : QIV_MPEG2_VIDEO_ES;
    }
    if (Named(c, "mp3") || video == AV_CODEC_ID_NONE) {
        return QIV_MPEG_AUDIO_ES;
    }
    return video == AV_CODEC_ID_MPEG1VIDEO ? QIV_MPEG1_PROGRAM : QIV_MPEG2_PROGRAM;
}

// Variable when the sequence header says so (rate value 0x3FFFF), or when the declared peak rate is
// well above what the file holds on average.
int BitRateMode(const AVFormatContext* c, const AVStream* video) {
    if (!video) {
        return 0;
    }
    const AVCodecParameters* p = video->codecpar;
    std::optional<uint32_t> value =
        ReadMpegSequenceRateValue(p->extradata, static_cast<size_t>(p->extradata_size));
    if (value && *value == kVariableRateMarker) {
        return 1;
    }
    const int64_t declared = DeclaredMpegRate(p);
    const int64_t average = c->bit_rate;
    return declared > 0 && average > 0 && declared * 4 > average * 5 ? 1 : 0;
}

QivMpegDescription DescribeMpeg(const AVFormatContext* c, int videoIndex, const QivVideoInfo& v,
                                const PacketFindings& found) {
    QivMpegDescription d;
    const AVStream* video = videoIndex >= 0 ? c->streams[videoIndex] : nullptr;
    d.mpeg.streamType = MpegStreamType(c, video ? video->codecpar->codec_id : AV_CODEC_ID_NONE);
    d.mpeg.transportVariant = d.mpeg.streamType == QIV_MPEG2_TRANSPORT ? TransportVariant(v) : QIV_TS_OTHER;
    d.mpeg.bitRateMode = BitRateMode(c, video);
    d.mpeg.displayAspectX = v.aspectX;
    d.mpeg.displayAspectY = v.aspectY;
    if (video && video->codecpar->sample_aspect_ratio.num > 0) {
        QivVideoInfo display = v;
        SetAspect(display, video->codecpar->sample_aspect_ratio);
        d.mpeg.displayAspectX = display.aspectX;
        d.mpeg.displayAspectY = display.aspectY;
    }
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVCodecParameters* p = c->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_AUDIO) {
            continue;
        }
        QivMpegAudioStream stream;
        stream.streamType = MpegAudioType(p->codec_id);
        stream.channelMode = std::max(found.audioChannelMode[i], 0);
        d.audioStreams.push_back(stream);
    }
    return d;
}

int CountMediaStreams(const AVFormatContext* c) {
    int count = 0;
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVMediaType type = c->streams[i]->codecpar->codec_type;
        count += (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) ? 1 : 0;
    }
    return count;
}

} // namespace

std::optional<ProbedMedia> ProbeMedia(FormatInput& input) {
    AVFormatContext* c = input.Context();
    if (IsStillPictureDemuxer(c)) {
        return std::nullopt;
    }
    const int videoIndex = FindStream(c, AVMEDIA_TYPE_VIDEO);
    const int audioIndex = FindStream(c, AVMEDIA_TYPE_AUDIO);
    if (videoIndex < 0 && audioIndex < 0) {
        return std::nullopt;
    }
    ProbedMedia probed;
    QivMediaDescription& d = probed.description;
    d.kind = KindOf(c, videoIndex);
    d.streamCount = CountMediaStreams(c);
    if (videoIndex >= 0) {
        d.hasVideo = true;
        ReadVideo(c, videoIndex, input.SizeBytes(), d.video);
        // A movie cut off before its first whole picture (a raw DV file shorter than a frame, say)
        // has nothing to show or convert: the engine does not know it, as with any other bad file.
        if (d.video.frameCount <= 0) {
            return std::nullopt;
        }
    }
    if (audioIndex >= 0) {
        d.hasAudio = true;
        ReadAudio(c, c->streams[audioIndex], d.audio);
    }
    const PacketFindings found = ScanPackets(c, videoIndex);
    d.video.closedCaptions = found.captions;
    MeasureLengths(c, videoIndex, audioIndex, d);
    if (d.kind == QIV_MEDIA_DV || d.kind == QIV_MEDIA_DV_AVI) {
        std::optional<QivRecordingTime> time =
            ReadDvRecordingTime(found.firstVideoPacket.data(), found.firstVideoPacket.size());
        d.hasRecordingTime = time.has_value();
        d.recordingTime = time.value_or(QivRecordingTime{});
    }
    if (d.kind == QIV_MEDIA_MPEG) {
        probed.mpeg = DescribeMpeg(c, videoIndex, d.video, found);
    }
    return probed;
}

IQivMediaObject* NewMediaObject(const ProbedMedia& probed) {
    if (probed.mpeg) {
        return new QivMpegObject(probed.description, *probed.mpeg);
    }
    return new QivMediaObject(probed.description);
}

IQivMediaObject* ProbeMediaObject(FormatInput& input) {
    const std::optional<ProbedMedia> probed = ProbeMedia(input);
    return probed ? NewMediaObject(*probed) : nullptr;
}

} // namespace Velmora
