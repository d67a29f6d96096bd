// RenderStreamReader: what the renderer's tests read back from a rendered file with libavformat.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace RenderTesting {

struct RenderedFile {
    bool opened = false;
    std::string format;     // libavformat demuxer name
    std::string videoCodec; // empty without video
    int width = 0;
    int height = 0;
    int64_t frames = 0; // decoded pictures
    int bFrames = 0;    // decoded B pictures
    int longestGop = 0; // most pictures from one I picture to the next
    bool interlaced = false;
    bool topFieldFirst = false;   // of the last picture
    int64_t topFirstPictures = 0; // interlaced pictures of each field order
    int64_t bottomFirstPictures = 0;
    int64_t fieldMotionVectors = 0; // of macroblocks predicted field by field in frame pictures (MPEG)
    int rateNumerator = 0; // the video's frame rate as the demuxer and decoder see it
    int rateDenominator = 1;
    std::string audioCodec; // empty without sound
    int sampleRate = 0;
    int channels = 0;
};

// Opens, demuxes and decodes the file at `path` (UTF-8).
RenderedFile ReadRendered(const std::string& path);

// The luma planes (rows packed) of every picture of the file's video, in display order.
std::vector<std::vector<uint8_t>> DecodeLuma(const std::string& path);

// The samples of every channel of the file's first sound stream, decoded as planar floats (a
// decoder that gives another format leaves it empty).
std::vector<std::vector<float>> DecodeSound(const std::string& path);

// What ffprobe reads of the first sound stream of `path`: "codec,rate,channels,packets".
std::string ProbeSound(const std::string& path);

// The time stamps of a file's packets, in seconds.
struct PacketTimes {
    bool increasing = true; // every stream's decoding times rise from packet to packet
    double videoFirstDts = 0;
    double videoEnd = 0; // the latest presentation time plus the packet's duration
    double audioFirst = 0;
    double audioEnd = 0;
};
PacketTimes ReadPacketTimes(const std::string& path);

// The first MPEG video sequence header of a file.
struct SequenceHeader {
    bool found = false;
    int width = 0;
    int height = 0;
    int aspectCode = 0;
    bool hasIntraMatrix = false;
    bool hasNonIntraMatrix = false;
    std::array<uint8_t, 64> intraMatrix{};    // rows first
    std::array<uint8_t, 64> nonIntraMatrix{}; // rows first
};
SequenceHeader ReadSequenceHeader(const std::string& path);

// Whether the file is whole 2048-byte sectors, each a program-stream pack (00 00 01 BA).
bool IsDvdPackStream(const std::string& path);

// What dvdauthor said of a program stream it made a title of.
struct AuthoringResult {
    bool ran = false;   // started and ended with status 0
    std::string output; // its standard output and error
};
// Runs dvdauthor (argument vector, no shell) in `folder` with a one-title disc of `stream`, the
// disc's video system NTSC or PAL.
AuthoringResult AuthorDvdTitle(const std::string& stream, const std::string& folder, bool pal);

} // namespace RenderTesting
