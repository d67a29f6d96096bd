// The program-stream demultiplexer over FFmpeg's MPEG-1 and MPEG-2 program streams of the media
// fixtures: the payloads of each stream are FFmpeg's own packets run together, whatever the sizes
// of the pieces handed over, and bytes between the packs are skipped.
#include "ProgramStreamDemux.h"

#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using Streams = std::map<uint8_t, std::vector<uint8_t>>;

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// FFmpeg's packets of the audio and video streams, run together per stream id.
Streams FfmpegStreams(const std::string& path) {
    Streams streams;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
        ADD_FAILURE() << path;
        return streams;
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const int id = format->streams[packet->stream_index]->id;
        if (id >= 0x1C0 && id <= 0x1EF) {
            auto& bytes = streams[static_cast<uint8_t>(id & 0xFF)];
            bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return streams;
}

Streams Demux(const std::vector<uint8_t>& bytes, size_t piece, uint64_t* skipped = nullptr) {
    ProgramStreamDemux demux;
    Streams streams;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        demux.Feed(bytes.data() + at, std::min(piece, bytes.size() - at),
                   [&](uint8_t id, const uint8_t* payload, size_t length) {
                       if (id >= 0xC0) {
                           auto& s = streams[id];
                           s.insert(s.end(), payload, payload + length);
                       }
                   });
        EXPECT_LE(demux.Held(), 65536u + 6);
    }
    if (skipped != nullptr) {
        *skipped = demux.Skipped();
    }
    return streams;
}

TEST(AvCueProgramStream, PayloadsAreFfmpegsPacketsInPiecesOfAnySize) {
    for (const char* name : {"mpeg1.mpg", "dvd.vob"}) {
        const std::string path = MediaFixtures::FixturePath(name);
        const std::vector<uint8_t> bytes = FileBytes(path);
        ASSERT_FALSE(bytes.empty()) << name;
        const Streams expected = FfmpegStreams(path);
        ASSERT_TRUE(expected.count(0xE0)) << name;
        for (size_t piece : {size_t{1} << 30, size_t{70000}, size_t{4093}, size_t{7}}) {
            uint64_t skipped = 0;
            const Streams got = Demux(bytes, piece, &skipped);
            EXPECT_EQ(got, expected) << name << " in pieces of " << piece;
            EXPECT_EQ(skipped, 0u) << name;
        }
    }
}

TEST(AvCueProgramStream, BytesBetweenPacksAreSkipped) {
    const std::string path = MediaFixtures::FixturePath("mpeg1.mpg");
    std::vector<uint8_t> bytes = FileBytes(path);
    const Streams expected = FfmpegStreams(path);
    // Garbage (with a false start code prefix of a packet too short to be one) before the third pack.
    size_t packs = 0;
    size_t at = 0;
    for (size_t i = 0; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == 0xBA && ++packs == 3) {
            at = i;
            break;
        }
    }
    ASSERT_GT(at, 0u);
    const std::vector<uint8_t> garbage = {0x12, 0x34, 0x00, 0x00, 0x01, 0x05, 0x77, 0x00, 0x01, 0xFF, 0x00};
    bytes.insert(bytes.begin() + static_cast<long>(at), garbage.begin(), garbage.end());
    for (size_t piece : {size_t{1} << 30, size_t{5}}) {
        uint64_t skipped = 0;
        EXPECT_EQ(Demux(bytes, piece, &skipped), expected) << piece;
        EXPECT_EQ(skipped, garbage.size()) << piece;
    }
}

} // namespace
} // namespace Velmora
