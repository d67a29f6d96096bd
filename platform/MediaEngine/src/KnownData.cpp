// The known-data gate over FFmpeg's format probes, limited to the kinds the engine handles.
#include "KnownData.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <string_view>
#include <vector>

namespace Velmora {
namespace {

constexpr size_t kMinimumBytes = 12;

// Demuxers of the kinds the engine and the picture codecs read.
bool IsKnownDemuxer(std::string_view name) {
    static const std::string_view kKnown[] = {
        // clang-format off
        "dv", "avi", "mpeg", "mpegts", "mpegvideo", "mp3", "wav", "ac3", "asf",
        "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm",
        "png_pipe", "jpeg_pipe", "bmp_pipe", "gif", "gif_pipe", "tiff_pipe",
        // clang-format on
    };
    for (std::string_view known : kKnown) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// An ID3v2 tag is followed by MPEG audio; the tag alone may fill the bytes the gate sees.
bool StartsWithId3(const uint8_t* bytes, size_t length) {
    return length >= 10 && std::memcmp(bytes, "ID3", 3) == 0 && bytes[3] < 0xFF && bytes[4] < 0xFF &&
           ((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80) == 0;
}

// Transport streams: a sync byte at the start of every whole packet of 188 bytes (or of 192, with a
// time code in front), at least three of them. FFmpeg's own probe wants more than a kilobyte.
bool IsTransportStream(const uint8_t* bytes, size_t length) {
    for (const size_t packet : {size_t{188}, size_t{192}}) {
        const size_t first = packet - 188;
        const size_t count = length > first ? (length - first) / packet : 0;
        bool synced = count >= 3;
        for (size_t i = 0; synced && i < count; ++i) {
            synced = bytes[first + i * packet] == 0x47;
        }
        if (synced) {
            return true;
        }
    }
    return false;
}

// An AC-3 stream that starts right on a frame: a valid header, and the next frame's sync word where
// it lies within the bytes.
bool StartsOnAc3Frame(const uint8_t* bytes, size_t length) {
    if (length < 6 || bytes[0] != 0x0B || bytes[1] != 0x77) {
        return false;
    }
    static const int kRatesKbps[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                       192, 224, 256, 320, 384, 448, 512, 576, 640};
    const int sampleRateCode = bytes[4] >> 6;
    const int frameSizeCode = bytes[4] & 0x3F;
    const int streamId = bytes[5] >> 3;
    if (sampleRateCode == 3 || frameSizeCode >= 38 || streamId > 10) {
        return false;
    }
    const int kbps = kRatesKbps[frameSizeCode / 2];
    // 1536 samples a frame: 16-bit words = rate x 1536 / 16 / sampling rate (44.1 kHz pads odd codes).
    const size_t frameBytes = sampleRateCode == 0 ? static_cast<size_t>(kbps) * 4
                              : sampleRateCode == 2
                                  ? static_cast<size_t>(kbps) * 6
                                  : static_cast<size_t>(kbps * 960 / 441 + (frameSizeCode & 1)) * 2;
    return frameBytes + 2 > length || (bytes[frameBytes] == 0x0B && bytes[frameBytes + 1] == 0x77);
}

// A short read of an elementary sound stream holds only a frame or two, so FFmpeg gives it a low
// score; it counts when the data starts right on a frame the probe found.
bool StartsOnAudioFrame(std::string_view format, const uint8_t* bytes, size_t length) {
    if (length < 4) {
        return false;
    }
    if (format == "mp3") {
        return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0;
    }
    return false;
}

} // namespace

bool IsKnownMediaData(const uint8_t* bytes, size_t length) {
    if (!bytes || length < kMinimumBytes) {
        return false;
    }
    if (StartsWithId3(bytes, length) || IsTransportStream(bytes, length) || StartsOnAc3Frame(bytes, length)) {
        return true;
    }
    // FFmpeg's probes may read a little past the end; they expect zeroed padding there.
    std::vector<uint8_t> padded(length + AVPROBE_PADDING_SIZE, 0);
    std::memcpy(padded.data(), bytes, length);
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = padded.data();
    probe.buf_size = static_cast<int>(length);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    if (!format || !IsKnownDemuxer(format->name)) {
        return false;
    }
    return score >= AVPROBE_SCORE_MAX / 4 || (score > 0 && StartsOnAudioFrame(format->name, bytes, length));
}

} // namespace Velmora
