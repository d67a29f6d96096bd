// The transport streams of the simulated HDV and MICROMV camcorders.
#include "TsStreamMaker.h"

#include "dvaudio/DvPacks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cstring>
#include <fstream>
#include <initializer_list>

namespace Velmora::SimCam {

namespace {

constexpr size_t kPacketSize = 188;
constexpr uint16_t kPmtPid = 0x0100;
constexpr uint16_t kVideoPid = 0x0810;
constexpr uint16_t kAuxVideoPid = 0x0811;
constexpr uint16_t kAudioPid = 0x0814;
constexpr uint16_t kAuxAudioPid = 0x0815;
constexpr int kGopLength = 15;
constexpr int kSoundSamples = 1152; // one Layer II frame
constexpr int kSoundRate = 48000;

// Appends `length` bytes (resize and copy: gcc's optimiser takes vector::insert's copies for overflows).
void Append(std::vector<uint8_t>& out, const uint8_t* data, size_t length) {
    const size_t at = out.size();
    out.resize(at + length);
    if (length > 0) {
        std::memcpy(out.data() + at, data, length);
    }
}
void Append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
    Append(out, bytes.begin(), bytes.size());
}

uint32_t MpegCrc(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t{data[i]} << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? crc << 1 ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// A PSI section of `table` with `body` (after the table id extension and the version fields), behind
// its pointer field.
std::vector<uint8_t> Section(uint8_t table, uint16_t extension, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> section;
    Append(section, {0, table, 0, 0, static_cast<uint8_t>(extension >> 8), static_cast<uint8_t>(extension),
                     0xC1, 0, 0});
    Append(section, body.data(), body.size());
    const size_t length = section.size() - 4 + 4; // from behind the length field, with the CRC
    section[2] = static_cast<uint8_t>(0xB0 | (length >> 8 & 0x0F));
    section[3] = static_cast<uint8_t>(length);
    const uint32_t crc = MpegCrc(section.data() + 1, section.size() - 1);
    Append(section, {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                     static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)});
    return section;
}

void PutTimestamp(std::vector<uint8_t>& out, int64_t pts) {
    out.push_back(static_cast<uint8_t>(0x21 | (pts >> 29 & 0x0E)));
    out.push_back(static_cast<uint8_t>(pts >> 22));
    out.push_back(static_cast<uint8_t>(0x01 | (pts >> 14 & 0xFE)));
    out.push_back(static_cast<uint8_t>(pts >> 7));
    out.push_back(static_cast<uint8_t>(0x01 | (pts << 1 & 0xFE)));
}

// A PES of `streamId` (private stream 2 without a header extension) with its PTS, and its DTS when
// `dts` is not negative.
std::vector<uint8_t> Pes(uint8_t streamId, int64_t pts, const std::vector<uint8_t>& data, int64_t dts = -1) {
    std::vector<uint8_t> pes;
    Append(pes, {0, 0, 1, streamId, 0, 0});
    if (streamId != 0xBF && dts >= 0) {
        Append(pes, {0x80, 0xC0, 10});
        PutTimestamp(pes, pts);
        pes[pes.size() - 5] = static_cast<uint8_t>(0x31 | (pts >> 29 & 0x0E));
        PutTimestamp(pes, dts);
        pes[pes.size() - 5] = static_cast<uint8_t>(0x11 | (dts >> 29 & 0x0E));
    } else if (streamId != 0xBF) {
        Append(pes, {0x80, 0x80, 5});
        PutTimestamp(pes, pts);
    }
    Append(pes, data.data(), data.size());
    const size_t length = pes.size() - 6;
    if (length <= 0xFFFF) {
        pes[4] = static_cast<uint8_t>(length >> 8);
        pes[5] = static_cast<uint8_t>(length);
    }
    return pes;
}

void PutWordAt(uint8_t* at, uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

void PutStamp(uint8_t* at, int64_t stamp) {
    for (int i = 0; i < 5; ++i) {
        at[i] = static_cast<uint8_t>(stamp >> (8 * i));
    }
}

// The HDV AUX-V record of a frame: the frame's absolute track number in bytes 2-4 (low byte first;
// what batch capture's track ranges and the tape scan go by), byte 6 marking the first frame of a GOP,
// the picture's DTS in bytes 10-14, the 50-Hz code in byte 15, the REC date and time packs in bytes
// 35-42 behind their valid bits in byte 30, and byte 43 bit 5 clear at the first frame of a recording
// (a boundary).
std::vector<uint8_t> AuxVideoRecord(const DvFramePacks& packs, bool pal, bool gopStart, int64_t dts) {
    std::vector<uint8_t> record(44, 0);
    record[2] = static_cast<uint8_t>(packs.atn);
    record[3] = static_cast<uint8_t>(packs.atn >> 8);
    record[4] = static_cast<uint8_t>(packs.atn >> 16 & 0x7F);
    record[6] = gopStart ? 0x01 : 0x00;
    PutStamp(&record[10], dts);
    record[15] = pal ? 0x03 : 0x00;
    record[30] = packs.hasDate ? 0x06 : 0x00;
    PutWordAt(&record[35], packs.hasDate ? DvRecDatePack(packs.date) : kMissingPack);
    PutWordAt(&record[39], packs.hasDate ? DvRecTimePack(packs.date) : kMissingPack);
    record[43] = packs.frameIndex == 0 ? 0x00 : 0x20;
    return record;
}

// The HDV AUX-A record of a sound frame: its PTS in bytes 6-10, byte 16 bit 5 clear at a boundary.
std::vector<uint8_t> AuxAudioRecord(int64_t pts, bool boundary) {
    std::vector<uint8_t> record(20, 0);
    PutStamp(&record[6], pts);
    record[16] = boundary ? 0x00 : 0x20;
    return record;
}

// The MICROMV aux packet of a frame: an adaptation field whose 181 bytes of transport private data
// begin with 0xFF and carry, from byte 6 on, 35 packs of five bytes: 0x11 (flags), 0x12 (REC date),
// 0x13 (REC time), the others empty.
void MicroMvAuxPacket(std::vector<uint8_t>& out, uint16_t pid, uint8_t counter, const DvFramePacks& packs) {
    uint8_t packet[kPacketSize];
    std::memset(packet, 0xFF, sizeof packet);
    packet[0] = 0x47;
    packet[1] = static_cast<uint8_t>(pid >> 8 & 0x1F);
    packet[2] = static_cast<uint8_t>(pid);
    packet[3] = static_cast<uint8_t>(0x20 | (counter & 0x0F)); // adaptation field only
    packet[4] = 183;
    packet[5] = 0x02; // transport private data
    packet[6] = 181;
    uint8_t* data = packet + 7;
    data[0] = 0xFF;
    std::memset(data + 1, 0, 5);
    const auto pack = [data](int index, uint8_t code, uint32_t word) {
        data[6 + index * 5] = code;
        PutWordAt(&data[7 + index * 5], word);
    };
    pack(0, 0x11, 0x00000000);
    pack(1, 0x12, packs.hasDate ? DvRecDatePack(packs.date) : kMissingPack);
    pack(2, 0x13, packs.hasDate ? DvRecTimePack(packs.date) : kMissingPack);
    Append(out, packet, kPacketSize);
}

std::vector<std::vector<uint8_t>> EncodePictures(bool hdv, bool pal) {
    std::vector<std::vector<uint8_t>> pictures;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* picture = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (context != nullptr && picture != nullptr && packet != nullptr) {
        context->width = hdv ? 1440 : 720;
        context->height = hdv ? 1080 : (pal ? 576 : 480);
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->time_base = pal ? AVRational{1, 25} : AVRational{1001, 30000};
        context->framerate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
        context->sample_aspect_ratio = hdv ? AVRational{4, 3} : AVRational{1, 1};
        context->bit_rate = hdv ? 25000000 : 12000000;
        context->gop_size = kGopLength;
        context->max_b_frames = 0;
        picture->width = context->width;
        picture->height = context->height;
        picture->format = context->pix_fmt;
        if (avcodec_open2(context, codec, nullptr) == 0 && av_frame_get_buffer(picture, 0) == 0) {
            for (int i = 0; i < kGopLength; ++i) {
                av_frame_make_writable(picture);
                for (int plane = 0; plane < 3; ++plane) {
                    const int height = plane == 0 ? picture->height : picture->height / 2;
                    for (int y = 0; y < height; ++y) {
                        std::memset(picture->data[plane] + y * picture->linesize[plane],
                                    plane == 0 ? 40 + y % 160 : 128 + (plane == 1 ? 30 : -30),
                                    static_cast<size_t>(plane == 0 ? picture->width : picture->width / 2));
                    }
                }
                picture->pts = i;
                if (avcodec_send_frame(context, picture) != 0) {
                    break;
                }
                while (avcodec_receive_packet(context, packet) == 0) {
                    pictures.emplace_back(packet->data, packet->data + packet->size);
                    av_packet_unref(packet);
                }
            }
            avcodec_send_frame(context, nullptr);
            while (avcodec_receive_packet(context, packet) == 0) {
                pictures.emplace_back(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&context);
    if (pictures.size() != static_cast<size_t>(kGopLength)) {
        pictures.clear();
    }
    return pictures;
}

std::vector<uint8_t> EncodeSound() {
    std::vector<uint8_t> sound;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (context != nullptr && frame != nullptr && packet != nullptr) {
        context->sample_rate = kSoundRate;
        context->sample_fmt = AV_SAMPLE_FMT_S16;
        context->bit_rate = 384000;
        av_channel_layout_default(&context->ch_layout, 2);
        if (avcodec_open2(context, codec, nullptr) == 0) {
            frame->nb_samples = kSoundSamples;
            frame->format = AV_SAMPLE_FMT_S16;
            av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
            if (av_frame_get_buffer(frame, 0) == 0) {
                std::memset(frame->data[0], 0, kSoundSamples * 4);
                if (avcodec_send_frame(context, frame) == 0 && avcodec_receive_packet(context, packet) == 0) {
                    sound.assign(packet->data, packet->data + packet->size);
                }
            }
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return sound;
}

} // namespace

TsStreamMaker::TsStreamMaker(bool hdv, bool pal, bool networkEntry)
    : m_hdv(hdv), m_pal(pal), m_networkEntry(networkEntry), m_pictures(EncodePictures(hdv, pal)),
      m_sound(EncodeSound()) {}

void TsStreamMaker::Packetize(std::vector<uint8_t>& out, uint16_t pid, const std::vector<uint8_t>& payload,
                              int64_t pcr) {
    size_t at = 0;
    bool first = true;
    while (at < payload.size()) {
        uint8_t packet[kPacketSize];
        std::memset(packet, 0xFF, sizeof packet);
        packet[0] = 0x47;
        packet[1] = static_cast<uint8_t>((first ? 0x40 : 0) | (pid >> 8 & 0x1F));
        packet[2] = static_cast<uint8_t>(pid);
        const uint8_t counter = m_continuity[pid]++ & 0x0F;
        size_t header = 4;
        const bool withPcr = first && pcr >= 0;
        const size_t left = payload.size() - at;
        size_t adaptation = withPcr ? 8 : 0; // length byte, flags, six PCR bytes
        if (left + header + adaptation < kPacketSize) {
            adaptation = kPacketSize - header - left; // stuffing fills the packet
        }
        if (adaptation > 0) {
            packet[3] = static_cast<uint8_t>(0x30 | counter);
            packet[4] = static_cast<uint8_t>(adaptation - 1);
            if (adaptation > 1) {
                packet[5] = withPcr ? 0x10 : 0x00;
                if (withPcr) {
                    const int64_t base = pcr;
                    packet[6] = static_cast<uint8_t>(base >> 25);
                    packet[7] = static_cast<uint8_t>(base >> 17);
                    packet[8] = static_cast<uint8_t>(base >> 9);
                    packet[9] = static_cast<uint8_t>(base >> 1);
                    packet[10] = static_cast<uint8_t>((base & 1) << 7 | 0x7E);
                    packet[11] = 0;
                }
            }
        } else {
            packet[3] = static_cast<uint8_t>(0x10 | counter);
        }
        header += adaptation;
        const size_t taken = std::min(left, kPacketSize - header);
        std::memcpy(packet + header, payload.data() + at, taken);
        at += taken;
        first = false;
        Append(out, packet, kPacketSize);
    }
}

void TsStreamMaker::PcrPacket(std::vector<uint8_t>& out, uint16_t pid, int64_t pcr) {
    uint8_t packet[kPacketSize];
    std::memset(packet, 0xFF, sizeof packet);
    packet[0] = 0x47;
    packet[1] = static_cast<uint8_t>(pid >> 8 & 0x1F);
    packet[2] = static_cast<uint8_t>(pid);
    // Without a payload the counter stays that of the PID's last packet.
    packet[3] = static_cast<uint8_t>(0x20 | ((m_continuity[pid] - 1) & 0x0F));
    packet[4] = 183;
    packet[5] = 0x10;
    packet[6] = static_cast<uint8_t>(pcr >> 25);
    packet[7] = static_cast<uint8_t>(pcr >> 17);
    packet[8] = static_cast<uint8_t>(pcr >> 9);
    packet[9] = static_cast<uint8_t>(pcr >> 1);
    packet[10] = static_cast<uint8_t>((pcr & 1) << 7 | 0x7E);
    packet[11] = 0;
    Append(out, packet, kPacketSize);
}

void TsStreamMaker::Tables(std::vector<uint8_t>& out) {
    std::vector<uint8_t> programs;
    if (m_networkEntry) {
        Append(programs, {0x00, 0x00, 0xE0, 0x10}); // program 0: the network information on PID 0x10
    }
    Append(programs, {0x00, 0x01, static_cast<uint8_t>(0xE0 | kPmtPid >> 8), static_cast<uint8_t>(kPmtPid)});
    Packetize(out, 0x0000, Section(0x00, 1, programs), -1);
    const char* registration = m_hdv ? "TSHV" : "TSMV";
    std::vector<uint8_t> pmt;
    Append(pmt,
           {static_cast<uint8_t>(0xE0 | kVideoPid >> 8), static_cast<uint8_t>(kVideoPid), 0xF0, 6, 0x05, 4});
    Append(pmt, reinterpret_cast<const uint8_t*>(registration), 4);
    const auto stream = [&pmt](uint8_t type, uint16_t pid) {
        Append(pmt, {type, static_cast<uint8_t>(0xE0 | pid >> 8), static_cast<uint8_t>(pid), 0xF0, 0});
    };
    stream(0x02, kVideoPid);
    if (m_hdv) {
        stream(0xA1, kAuxVideoPid);
        stream(0x03, kAudioPid);
        stream(0xA0, kAuxAudioPid);
    } else {
        stream(0xA0, kAuxVideoPid); // the MICROMV aux stream
        stream(0x03, kAudioPid);
    }
    Packetize(out, kPmtPid, Section(0x02, 1, pmt), -1);
}

// The discontinuity information section in a packet of its own without an adaptation field (the
// pointer field in byte 4, table 0x7E in byte 5): a length of 1 and the transition flag set.
void TsStreamMaker::DiscontinuityTable(std::vector<uint8_t>& out) {
    constexpr uint16_t kDitPid = 0x001E;
    uint8_t packet[kPacketSize];
    std::memset(packet, 0xFF, sizeof packet);
    packet[0] = 0x47;
    packet[1] = 0x40; // a section begins
    packet[2] = static_cast<uint8_t>(kDitPid);
    packet[3] = static_cast<uint8_t>(0x10 | (m_continuity[kDitPid]++ & 0x0F));
    const uint8_t section[] = {0x00, 0x7E, 0x70, 0x01, 0xFF};
    std::memcpy(packet + 4, section, sizeof section);
    Append(out, packet, kPacketSize);
}

void TsStreamMaker::Begin(std::vector<uint8_t>& out) {
    m_frame = 0;
    m_gopFrame = 0;
    m_soundFrames = 0;
    Tables(out);
}

void TsStreamMaker::Frame(std::vector<uint8_t>& out, const DvFramePacks& packs) {
    if (!ok()) {
        return;
    }
    // The GOPs lie where they were recorded, every 15 frames from the recording's first: a stream that
    // begins inside a recording begins inside a GOP.
    m_gopFrame = packs.frameIndex;
    if (m_markBoundaries && packs.frameIndex == 0 && m_frame > 0) {
        DiscontinuityTable(out);
    }
    if (m_gopFrame % kGopLength == 0 && m_frame > 0) {
        Tables(out);
    }
    const int64_t ticksPerFrame = m_pal ? 3600 : 3003; // 90 kHz
    const int64_t start = 90000 / 2;                   // the first picture's time, behind the PCR
    const int64_t pts = start + m_frame * ticksPerFrame;
    // The frame's aux record (timecode, REC date and time), the clock in a packet of its own on the
    // video PID, and the picture with its PTS and DTS (no reordering: both the same).
    const bool gopStart = m_gopFrame % kGopLength == 0;
    if (m_hdv) {
        Packetize(out, kAuxVideoPid, Pes(0xBF, 0, AuxVideoRecord(packs, m_pal, gopStart, pts)), -1);
    } else {
        MicroMvAuxPacket(out, kAuxVideoPid, static_cast<uint8_t>(m_continuity[kAuxVideoPid] - 1), packs);
    }
    PcrPacket(out, kVideoPid, pts - start / 2);
    Packetize(out, kVideoPid, Pes(0xE0, pts, m_pictures[static_cast<size_t>(m_gopFrame % kGopLength)], pts),
              -1);
    // The sound up to the next picture's time.
    const int64_t soundTicks = int64_t{kSoundSamples} * 90000 / kSoundRate;
    bool firstSound = packs.frameIndex == 0; // the recording's first sound frame is its boundary
    while (start + m_soundFrames * soundTicks < pts + ticksPerFrame) {
        const int64_t soundPts = start + m_soundFrames * soundTicks;
        if (m_hdv) {
            Packetize(out, kAuxAudioPid, Pes(0xBF, 0, AuxAudioRecord(soundPts, firstSound)), -1);
        }
        firstSound = false;
        Packetize(out, kAudioPid, Pes(0xC0, soundPts, m_sound), -1);
        ++m_soundFrames;
    }
    ++m_frame;
}

bool WriteTransportStreamFile(const SimCamScenario& scenario, const std::string& path, std::string& error) {
    if (scenario.persona == SimCamPersona::Dv) {
        error = "a DV unit sends no transport stream";
        return false;
    }
    TsStreamMaker maker(scenario.persona == SimCamPersona::Hdv, scenario.pal);
    if (!maker.ok()) {
        error = "the MPEG encoders could not be opened";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    std::vector<uint8_t> bytes;
    maker.Begin(bytes);
    int64_t position = 0;
    bool any = false;
    for (const SimCamStretch& stretch : scenario.tape) {
        const int64_t frames = SimCamFrames(scenario, stretch);
        for (int64_t index = 0; !stretch.blank && index < frames; ++index) {
            maker.Frame(bytes, PacksOf(stretch, index, scenario.pal, position + index));
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            bytes.clear();
            any = true;
        }
        position += frames;
    }
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    if (!any) {
        error = "the tape holds no recording";
        return false;
    }
    return true;
}

} // namespace Velmora::SimCam
