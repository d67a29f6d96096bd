// DV recordings for the tests.
#include "DvTestFrames/DvFrames.h"

#include "dvaudio/DvAudioCodec.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace DvTestFrames {

using namespace Velmora;

// Reads at most maxFrames whole frames from the start of a raw DV file and drops an incomplete one
// at the end. The first header sets the frame size for the whole file, so a file must hold frames
// of one system.
std::vector<Frame> ReadDvFrames(const std::string& path, size_t maxFrames) {
    std::vector<Frame> frames;
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the file could not be opened; raised to 0, it leads to an empty buffer
    // and an empty result instead of a huge size.
    const auto length = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
    in.seekg(0);
    // The system is not known yet, so the limit assumes the larger 625/50 frame. With maxFrames 6
    // that is 864000 bytes, enough for seven 525/60 frames of 120000, which is why the loop below
    // counts frames as well.
    std::vector<uint8_t> bytes(std::min(length, maxFrames * kDvFrameSize625));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // This also guarantees that bytes[3] exists.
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

// The value depends on the arguments alone, so a test can compute what a decoded sample should be.
// Pitch and loudness both differ by channel, which makes exchanged channels show up. The step of
// 2000 exceeds the samples of a frame, so neighbouring frames use separate stretches of the sine:
// frame 1, channel 0, sample 0 has phase 2000 * 0.01 = 20. Channel 3 peaks at 13500, well within
// 16 bits.
int16_t PcmSample(int frameIndex, int channel, int k) {
    const double phase = (frameIndex * 2000 + k) * (0.01 + 0.003 * channel);
    return static_cast<int16_t>(std::lround(std::sin(phase) * (6000 + 2500 * channel)));
}

namespace {

// The sampling code shared by the AAUX source pack, DvMinimumSamples and the encoder. Sound::None
// would also give 2, so callers deal with it first.
int Smp(Sound sound) {
    return sound == Sound::Stereo48k ? 0 : 2;
}

} // namespace

// Samples per channel in the frame. MakeFrame encodes this many, so a test can take its expected
// count from here.
int SamplesOf(const FrameSpec& spec) {
    if (spec.sound == Sound::None) {
        return 0;
    }
    const int minimum = DvMinimumSamples(spec.is625, Smp(spec.sound));
    // A value of 0 or more sets the count directly, as an excess over the minimum; a negative one
    // selects the regular patterns below.
    if (spec.afSize >= 0) {
        return minimum + spec.afSize;
    }
    // 48 kHz on 525/60 in the locked pattern 1600, 1602, 1602, 1602, 1602; otherwise the exact share.
    if (spec.sound == Sound::Stereo48k && !spec.is625) {
        // Five frames carry 1600 + 4 * 1602 = 8008 samples, exactly 48000 Hz over five frames of
        // 1001/30000 s.
        return spec.frameIndex % 5 == 0 ? 1600 : 1602;
    }
    // 625/50 has 25 frames a second: 48000 / 25 = 1920, and likewise 32000 / 25 = 1280 below.
    if (spec.sound == Sound::Stereo48k) {
        return 1920;
    }
    return spec.is625 ? 1280 : (spec.frameIndex % 15 == 0 ? 1066 : 1068);
}

// Takes the calendar year and a month from 1 to 12; February 2024 becomes tm_year 124 and tm_mon
// 1.
std::tm Date(int year, int month, int day, int hours, int minutes, int seconds) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hours;
    date.tm_min = minutes;
    date.tm_sec = seconds;
    date.tm_isdst = -1;
    // timegm works out the weekday on a copy, because it also rewrites the other fields, tm_isdst
    // among them. It reads the time as UTC, so the machine's time zone has no influence. For 29
    // February 2024 the weekday is 4, a Thursday.
    std::tm normal = date;
    timegm(&normal);
    date.tm_wday = normal.tm_wday;
    return date;
}

// Puts the sound and the packs described by spec into a copy of base; the picture comes from base.
// The frame is not resized, so base must already be of the system that spec.is625 names.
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
        // The pack stores the excess over the minimum, not the count itself. This undoes the
        // addition in SamplesOf, so a spec.afSize of 0 or more comes back unchanged.
        const int afSize = samples - DvMinimumSamples(spec.is625, smp);
        const bool twelve = spec.sound == Sound::FourChannel32k;
        record.aauxSource1 = DvAauxSourcePack(afSize, false, 0, spec.is625, smp, twelve ? 1 : 0);
        record.aauxSource2 = DvAauxSourcePack(afSize, false, twelve ? 0 : 1, spec.is625, smp, twelve ? 1 : 0);
        record.aauxControl1 = DvAauxControlPack(1, spec.speed);
        record.aauxControl2 = DvAauxControlPack(1, spec.speed);
        const int channels = twelve ? 4 : 2;
        // The encoder takes one pair of channels per call and works on the same frame.
        // Four-channel sound therefore needs two passes: block 0 carries channels 0 and 1, block 1
        // carries 2 and 3.
        for (int block = 0; block < (twelve ? 2 : 1); ++block) {
            std::vector<int16_t> pcm(static_cast<size_t>(samples) * 2);
            for (int k = 0; k < samples; ++k) {
                for (int c = 0; c < 2; ++c) {
                    pcm[static_cast<size_t>(2 * k + c)] = PcmSample(spec.frameIndex, block * 2 + c, k);
                }
            }
            // The encoder reads these by position, so their order must not change.
            const int parameters[kDvAudioParameters] = {
                spec.is625 ? 1 : 0,    smp,   twelve ? 1 : 0, twelve ? 1 : 0,
                channels != 2 ? 1 : 0, block, samples};
            DVEncodeAudio(frame.data(), pcm.data(), parameters);
        }
    } else {
        // Without sound the encoder is not called: the audio data of base stays, and only the
        // source packs, with 0x0F in place of an audio mode, tell that there is none.
        record.aauxControl1 = DvAauxControlPack(1, spec.speed);
        record.aauxControl2 = DvAauxControlPack(1, spec.speed);
        record.aauxSource1 = DvAauxSourcePack(0, false, 0x0F, spec.is625, 0, 0);
        record.aauxSource2 = DvAauxSourcePack(0, false, 0x0F, spec.is625, 0, 0);
    }
    int code = 1;
    AUXPACKS_SetSystemData(frame.data(), spec.is625 ? 1 : 0, &record, &code);
    return frame;
}

// Frames follow one another without any header or gap, the form ReadDvFrames expects. An existing
// file is replaced.
void WriteFrames(const std::string& path, const std::vector<Frame>& frames) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Frame& frame : frames) {
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }
}

// Only demuxes: the packets' bytes are taken as 16-bit PCM without a decoder. Gives one entry per
// audio stream, and none when the file cannot be opened or analysed.
std::vector<FfmpegAudio> ReadAudioWithFfmpeg(const std::string& path) {
    std::vector<FfmpegAudio> streams;
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself; after this point each way out has
    // to close it.
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) {
        return streams;
    }
    if (avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return streams;
    }
    // Maps a stream's number in the file to its place in the result; -1 marks streams that are not
    // audio.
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
                // Low byte first: 0x34, 0x12 becomes 0x1234.
                audio.samples[first + i] =
                    static_cast<int16_t>(packet->data[2 * i] | packet->data[2 * i + 1] << 8);
            }
            // Counted per channel: a stereo packet of 7680 bytes has 3840 values, thus 1920
            // samples.
            audio.packetSamples.push_back(values /
                                          static_cast<size_t>(audio.channels > 0 ? audio.channels : 1));
        }
        // Needed for skipped packets too, as av_read_frame hands over a new reference each time.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return streams;
}

namespace {

// The fields of one line of ffprobe's compact output ("stream|codec_name=dvvideo|...").
std::map<std::string, std::string> CompactFields(const std::string& line) {
    std::map<std::string, std::string> fields;
    // Starting at the first bar skips the section's name.
    size_t at = line.find('|');
    while (at != std::string::npos) {
        const size_t next = line.find('|', at + 1);
        // The last field has no bar after it; npos as the length then takes the rest of the line.
        const std::string field = line.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const size_t equals = field.find('=');
        if (equals != std::string::npos) {
            fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
        at = next;
    }
    return fields;
}

// Absent, empty and "N/A" values all count as 0. With base 16, strtoll also accepts a leading 0x,
// as ffprobe writes codec_tag.
long long Number(const std::map<std::string, std::string>& fields, const std::string& key, int base = 10) {
    const auto found = fields.find(key);
    if (found == fields.end() || found->second.empty() || found->second == "N/A") {
        return 0;
    }
    return std::strtoll(found->second.c_str(), nullptr, base);
}

} // namespace

// Runs ffprobe and reads its compact output, one line per stream or format. When it cannot start,
// does not end in time or fails, the result stays as constructed.
ProbedMedia ProbeMedia(const std::string& path, bool decode) {
    ProbedMedia media;
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v", u"error", u"-count_packets"};
    if (decode) {
        // Counting frames makes ffprobe decode the whole file, which costs far more than counting
        // packets.
        setup.arguments.push_back(u"-count_frames");
    }
    const std::u16string entries = u"format=format_name:stream=codec_type,codec_name,codec_tag,width,height,"
                                   u"sample_rate,channels,channel_layout,nb_read_packets,nb_read_frames";
    setup.arguments.insert(setup.arguments.end(),
                           {u"-show_entries", entries, u"-of", u"compact", Os::FromNativePath(path)});
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return media;
    }
    std::istringstream lines(ffprobe.CapturedOutput());
    std::string line;
    while (std::getline(lines, line)) {
        const std::map<std::string, std::string> fields = CompactFields(line);
        if (line.rfind("format|", 0) == 0) {
            media.opened = true;
            media.format = fields.count("format_name") != 0 ? fields.at("format_name") : "";
        } else if (line.rfind("stream|", 0) == 0) {
            ProbedStream stream;
            stream.type = fields.count("codec_type") != 0 ? fields.at("codec_type") : "";
            stream.codec = fields.count("codec_name") != 0 ? fields.at("codec_name") : "";
            stream.codecTag = static_cast<uint32_t>(Number(fields, "codec_tag", 16));
            stream.width = static_cast<int>(Number(fields, "width"));
            stream.height = static_cast<int>(Number(fields, "height"));
            stream.rate = static_cast<int>(Number(fields, "sample_rate"));
            stream.channels = static_cast<int>(Number(fields, "channels"));
            stream.layout = fields.count("channel_layout") != 0 ? fields.at("channel_layout") : "";
            stream.packets = static_cast<size_t>(Number(fields, "nb_read_packets"));
            // Stays 0 unless decode was set, since ffprobe then has no count to report.
            stream.decodedFrames = static_cast<int>(Number(fields, "nb_read_frames"));
            media.streams.push_back(stream);
        }
    }
    return media;
}

} // namespace DvTestFrames
