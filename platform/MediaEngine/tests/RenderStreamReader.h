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
    bool topFieldFirst = false;
    std::string audioCodec; // empty without sound
    int sampleRate = 0;
    int channels = 0;
};

// Opens, demuxes and decodes the file at `path` (UTF-8).
RenderedFile ReadRendered(const std::string& path);

// The luma planes (rows packed) of every picture of the file's video, in display order.
std::vector<std::vector<uint8_t>> DecodeLuma(const std::string& path);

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

} // namespace RenderTesting
