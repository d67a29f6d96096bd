// RenderStreamReader: probing, decoding and sequence-header parsing of rendered files.
#include "RenderStreamReader.h"

#include "TestSupport/ScratchFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/motion_vector.h>
}

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iterator>
#include <vector>

// POSIX leaves the declaration of this variable to the program. It is the environment handed to
// the child processes below.
extern char** environ;

namespace RenderTesting {

namespace {

// Zig-zag scan position -> row-first position of an 8x8 block.
constexpr std::array<uint8_t, 64> kZigZag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Reads big-endian bit fields, highest bit first, from any bit position. It keeps a reference, so
// the byte vector must outlive the reader.
class BitReader {
public:
    BitReader(const std::vector<uint8_t>& bytes, size_t at) : m_bytes(bytes), m_bit(at * 8) {}
    unsigned Read(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++m_bit) {
            const size_t byte = m_bit / 8;
            // Bits past the end read as 0, so a header cut short gives zeros and no access outside
            // the vector.
            const unsigned bit = byte < m_bytes.size() ? (m_bytes[byte] >> (7 - m_bit % 8)) & 1u : 0u;
            // The bytes 2D 01 E0 read as two fields of 12 bits give 0x2D0 = 720 and 0x1E0 = 480.
            // When more than 32 bits are read, the oldest are shifted out, which does no harm
            // where the result is dropped.
            value = (value << 1) | bit;
        }
        return value;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_bit;
};

void ReadMatrix(BitReader& bits, std::array<uint8_t, 64>& matrix) {
    // The file stores the entries in scan order, and this puts them in row order: the third byte
    // read goes to position 8, the start of the second row. It moves the reader on by 512 bits.
    for (uint8_t position : kZigZag) {
        matrix[position] = static_cast<uint8_t>(bits.Read(8));
    }
}

// Owns a decoder and its one reused frame, and frees both on leaving scope. The codec stays null
// when there is nothing to decode, which avcodec_free_context accepts.
struct Decoding {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    int sinceKey = 0;
    ~Decoding() {
        avcodec_free_context(&codec);
        av_frame_free(&frame);
    }
};

void Drain(Decoding& decoding, RenderedFile& file) {
    // Takes all frames that are ready. It is called after each packet and again after the flush,
    // so the counts in `file` and sinceKey must carry over between calls.
    while (avcodec_receive_frame(decoding.codec, decoding.frame) >= 0) {
        ++file.frames;
        file.bFrames += decoding.frame->pict_type == AV_PICTURE_TYPE_B ? 1 : 0;
        if (decoding.frame->pict_type == AV_PICTURE_TYPE_I) {
            decoding.sinceKey = 0;
        }
        ++decoding.sinceKey;
        file.longestGop = std::max(file.longestGop, decoding.sinceKey);
        file.interlaced = file.interlaced || decoding.frame->interlaced_frame;
        // This ends up as the value of the last picture, while `interlaced` stays true once any
        // picture was interlaced. The two counters below show whether the field order was mixed.
        file.topFieldFirst = decoding.frame->top_field_first != 0;
        if (decoding.frame->interlaced_frame) {
            ++(file.topFieldFirst ? file.topFirstPictures : file.bottomFirstPictures);
        }
        // A field prediction in a frame picture is exported as two vectors of 16 x 8 blocks.
        if (const AVFrameSideData* vectors =
                av_frame_get_side_data(decoding.frame, AV_FRAME_DATA_MOTION_VECTORS)) {
            // The side data is a plain array of vectors, so its byte size gives their number. It
            // is there only because ReadRendered asks the decoder to export motion vectors.
            const auto* vector = reinterpret_cast<const AVMotionVector*>(vectors->data);
            for (size_t i = 0; i < vectors->size / sizeof(AVMotionVector); ++i) {
                file.fieldMotionVectors += vector[i].w == 16 && vector[i].h == 8 ? 1 : 0;
            }
        }
        av_frame_unref(decoding.frame);
    }
}

} // namespace

RenderedFile ReadRendered(const std::string& path) {
    RenderedFile file;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // `opened` is set only after this point, so a file that cannot be opened returns with the
        // defaults.
        return file;
    }
    avformat_find_stream_info(format, nullptr);
    file.opened = true;
    file.format = format->iformat->name;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Declared outside the video branch because the packet loop and the flush use it too; without
    // a video stream its codec stays null and both skip decoding.
    Decoding decoding;
    if (video >= 0) {
        const AVCodecParameters* parameters = format->streams[video]->codecpar;
        file.videoCodec = avcodec_get_name(parameters->codec_id);
        file.width = parameters->width;
        file.height = parameters->height;
        const AVRational rate = av_guess_frame_rate(format, format->streams[video], nullptr);
        file.rateNumerator = rate.num;
        file.rateDenominator = rate.den;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        decoding.codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(decoding.codec, parameters);
        // These settings must be made before avcodec_open2, which sets the decoder up from them.
        decoding.codec->thread_count = 1;
        decoding.codec->flags2 |= AV_CODEC_FLAG2_EXPORT_MVS;
        avcodec_open2(decoding.codec, decoder, nullptr);
    }
    if (audio >= 0) {
        const AVCodecParameters* parameters = format->streams[audio]->codecpar;
        // The sound is described from the stream's parameters alone; its packets are not decoded
        // here.
        file.audioCodec = avcodec_get_name(parameters->codec_id);
        file.sampleRate = parameters->sample_rate;
        file.channels = parameters->ch_layout.nb_channels;
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video && decoding.codec) {
            avcodec_send_packet(decoding.codec, packet);
            Drain(decoding, file);
        }
        av_packet_unref(packet);
    }
    if (decoding.codec) {
        // The null packet flushes the decoder. Without it, pictures held back for reordering would
        // be missing from the counts.
        avcodec_send_packet(decoding.codec, nullptr);
        Drain(decoding, file);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return file;
}

namespace {

// Decodes the best stream of `type` of the file at `path` on one thread, handing each frame to
// `take`; false when the file or the stream is not there.
bool DecodeStream(const std::string& path, AVMediaType type, const std::function<void(const AVFrame&)>& take) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    avformat_find_stream_info(format, nullptr);
    const int stream = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (stream < 0) {
        // From here on the file is open, so this early return has to close it.
        avformat_close_input(&format);
        return false;
    }
    Decoding decoding;
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    decoding.codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(decoding.codec, parameters);
    decoding.codec->thread_count = 1;
    // Only a request: a decoder may still give another sample format, so DecodeSound checks each
    // frame. It has no bearing on video.
    decoding.codec->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    avcodec_open2(decoding.codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_frame(decoding.codec, decoding.frame) >= 0) {
            // The frame is valid only during this call, as it is unreferenced right after; `take`
            // must copy what it wants to keep.
            take(*decoding.frame);
            av_frame_unref(decoding.frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoding.codec, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    // Fetches the frames the decoder still holds at the end of the file.
    avcodec_send_packet(decoding.codec, nullptr);
    drain();
    av_packet_free(&packet);
    avformat_close_input(&format);
    return true;
}

} // namespace

std::vector<std::vector<uint8_t>> DecodeLuma(const std::string& path) {
    std::vector<std::vector<uint8_t>> planes;
    // The result is not looked at: a missing file or stream gives an empty list.
    DecodeStream(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame) {
        std::vector<uint8_t> plane;
        for (int y = 0; y < frame.height; ++y) {
            const uint8_t* row = frame.data[0] + y * frame.linesize[0];
            // Copies only the visible width of each row, one byte a sample, so a plane of 720 x
            // 480 is exactly 345600 bytes whatever the padding.
            plane.insert(plane.end(), row, row + frame.width);
        }
        planes.push_back(std::move(plane));
    });
    return planes;
}

std::vector<std::vector<float>> DecodeSound(const std::string& path) {
    std::vector<std::vector<float>> channels;
    DecodeStream(path, AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame) {
        // The samples are read below as one float array per channel, which is true of this format
        // only; frames in others are passed over.
        if (frame.format != AV_SAMPLE_FMT_FLTP) {
            return;
        }
        // The list only grows, so a later frame with fewer channels does not cut off what was
        // gathered.
        channels.resize(std::max<size_t>(channels.size(), frame.ch_layout.nb_channels));
        for (int ch = 0; ch < frame.ch_layout.nb_channels; ++ch) {
            // extended_data also reaches the channels beyond the eight that the frame's data array
            // can hold.
            const auto* samples = reinterpret_cast<const float*>(frame.extended_data[ch]);
            channels[ch].insert(channels[ch].end(), samples, samples + frame.nb_samples);
        }
    });
    return channels;
}

PacketTimes ReadPacketTimes(const std::string& path) {
    PacketTimes times;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // A file that cannot be opened must not pass as one with rising times.
        times.increasing = false;
        return times;
    }
    avformat_find_stream_info(format, nullptr);
    // Decoding times are compared within a stream, never between streams, so each has its own last
    // value; AV_NOPTS_VALUE means none seen yet.
    std::vector<int64_t> last(format->nb_streams, AV_NOPTS_VALUE);
    bool videoSeen = false;
    bool audioSeen = false;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        const double base = av_q2d(stream->time_base);
        int64_t& previous = last[static_cast<size_t>(packet->stream_index)];
        if (packet->dts != AV_NOPTS_VALUE) {
            // The rise must be strict: 0, 3003, 3003 fails. Once false it stays false. Packets
            // without a decoding time are left out of the comparison.
            times.increasing = times.increasing && (previous == AV_NOPTS_VALUE || packet->dts > previous);
            previous = packet->dts;
        }
        // In seconds, to the end of the packet and not its start. With a time base of 1/90000, pts
        // 3003 and duration 3003 give 6006 / 90000 = 0.067.
        const double end = packet->pts == AV_NOPTS_VALUE ? 0 : (packet->pts + packet->duration) * base;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (!videoSeen && packet->dts != AV_NOPTS_VALUE) {
                times.videoFirstDts = packet->dts * base;
                videoSeen = true;
            }
            // Video packets come in decoding order, so the last one read need not be the last one
            // shown; hence the maximum.
            times.videoEnd = std::max(times.videoEnd, end);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->pts != AV_NOPTS_VALUE) {
            // The sound's start is taken from the presentation time, the video's above from the
            // decoding time.
            if (!audioSeen) {
                times.audioFirst = packet->pts * base;
                audioSeen = true;
            }
            times.audioEnd = std::max(times.audioEnd, end);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return times;
}

bool IsDvdPackStream(const std::string& path) {
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    // An empty file would pass the loop unchecked, so it is refused here. The whole number of
    // 2048-byte sectors also keeps the four reads below inside the data.
    if (bytes.empty() || bytes.size() % 2048 != 0) {
        return false;
    }
    for (size_t at = 0; at < bytes.size(); at += 2048) {
        // Each sector must open with the pack start code 00 00 01 BA. A file of 4096 bytes is
        // checked at 0 and at 2048.
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1 || bytes[at + 3] != 0xBA) {
            return false;
        }
    }
    return true;
}

namespace {

// Runs `arguments` (the program first, found on PATH; no shell) with `environment`, its output and
// errors into `log` and then `output`; whether it ended with status 0.
bool RunLogged(std::vector<std::string> arguments, char* const* environment, const std::string& log,
               std::string& output) {
    // The pointers lead into the strings of `arguments`, which was taken by value because argv
    // needs writable text. That vector must not change until the child has been started.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // The null pointer marks the end of the argument list.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of the log: descriptor 2 becomes a copy of 1, so errors land in
    // the same file, in the order written.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    int status = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The child is waited for only if it was started. One ended by a signal counts as failed, as
    // does any exit status but 0.
    const bool ran = started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Read after the wait, so that the log is complete, and also after a failure, so that the
    // caller can show what the program said.
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ran;
}

} // namespace

AuthoringResult AuthorDvdTitle(const std::string& stream, const std::string& folder, bool pal) {
    AuthoringResult result;
    const std::string xml = folder + "/dvd.xml";
    const std::string log = folder + "/dvdauthor.log";
    {
        // The braces close the stream and so write the file out before dvdauthor reads it.
        std::ofstream out(xml);
        out << "<dvdauthor>\n  <vmgm/>\n  <titleset>\n    <titles>\n      <pgc><vob file=\"" << stream
            << "\"/></pgc>\n    </titles>\n  </titleset>\n</dvdauthor>\n";
    }
    // The menu-less disc takes its video system from the environment, its title from the stream.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // rfind with position 0 is a test for the prefix. An inherited entry is dropped so that
        // the name occurs once in the new environment and the value added below is the one that
        // counts.
        if (std::string(*entry).rfind("VIDEO_FORMAT=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.emplace_back(pal ? "VIDEO_FORMAT=PAL" : "VIDEO_FORMAT=NTSC");
    // The pointers are collected only once `environment` is complete; a later insertion could move
    // its strings and leave these pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    result.ran = RunLogged({"dvdauthor", "-o", folder + "/disc", "-x", xml}, envp.data(), log, result.output);
    return result;
}

std::string ProbeSound(const std::string& path) {
    std::string output;
    // The status is not used. Errors share the log with the output, so after a failure the caller
    // gets the first line of the message, or an empty string if nothing was written.
    RunLogged({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "a:0", "-show_entries",
               "stream=codec_name,sample_rate,channels,nb_read_packets", "-of", "csv=p=0", path},
              environ, path + ".probe", output);
    // Keeps the first line without its line end, in a form like "ac3,48000,2,94". With no line
    // end, find_first_of gives npos and the whole text is kept.
    return output.substr(0, output.find_first_of("\r\n"));
}

SequenceHeader ReadSequenceHeader(const std::string& path) {
    SequenceHeader header;
    const std::vector<uint8_t> bytes = TestSupport::ReadFileData(path);
    // Adding to i instead of subtracting from the size avoids an unsigned wrap on files shorter
    // than four bytes. At least one byte must follow the start code.
    for (size_t i = 0; i + 4 < bytes.size(); ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1 || bytes[i + 3] != 0xB3) {
            continue;
        }
        // Starts right behind the four bytes of the start code. The reads from here on must keep
        // the order of the header, as each one moves the position.
        BitReader bits(bytes, i + 4);
        header.found = true;
        header.width = static_cast<int>(bits.Read(12));
        header.height = static_cast<int>(bits.Read(12));
        header.aspectCode = static_cast<int>(bits.Read(4));
        // These 34 bits are only skipped. With the 28 read before, the matrix flag is bit 62, so
        // an intra matrix starts at bit 63, off the byte boundary; that is why even its whole
        // bytes go through the bit reader.
        bits.Read(4 + 18 + 1 + 10 + 1); // frame rate, bit rate, marker, buffer size, constrained flag
        header.hasIntraMatrix = bits.Read(1) != 0;
        if (header.hasIntraMatrix) {
            ReadMatrix(bits, header.intraMatrix);
        }
        // The place of this flag depends on the branch above: bit 63 without an intra matrix, bit
        // 63 + 512 = 575 with one.
        header.hasNonIntraMatrix = bits.Read(1) != 0;
        if (header.hasNonIntraMatrix) {
            ReadMatrix(bits, header.nonIntraMatrix);
        }
        // Only the first sequence header counts; later repeats are not compared with it.
        break;
    }
    return header;
}

} // namespace RenderTesting
