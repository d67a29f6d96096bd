// The streams the splitter's tests feed it and what FFmpeg makes of them: the simulated HDV
// camcorder's transport stream (its PAT carries the network entry, as a camcorder's does), FFmpeg's
// copies of its elementary streams and what ffprobe reads of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::TsDemux {

using Bytes = std::vector<uint8_t>;

// The MPEG-2 CRC_32 of a section.
uint32_t Crc32(const uint8_t* data, size_t length);
// Every PAT packet gets the network entry (program 0, PID 0x10) in front of the program (for streams
// muxed by FFmpeg, which lists the program alone).
void AddNetworkEntry(Bytes& stream);
// `frames` frames of the simulated HDV (1440x1080) or MICROMV (720x480) camcorder with MPEG audio.
Bytes CamcorderStream(bool hdv, int frames);
inline Bytes HdvStream(int frames) {
    return CamcorderStream(true, frames);
}
// FFmpeg's copy of one elementary stream of `path` ("mpeg2video" or "mp2").
Bytes FfmpegElementary(const std::string& path, const char16_t* map, const char16_t* format);
// What ffprobe prints for `-show_entries entries` of `path` (one value a line, no keys), of the streams
// `select` names when given; empty when it fails.
std::string FfprobeEntries(const std::string& path, const char16_t* entries,
                           const char16_t* select = nullptr);
// The file's duration in seconds as ffprobe reads it, -1 when it cannot.
double FfprobeDuration(const std::string& path);

} // namespace Velmora::TsDemux
