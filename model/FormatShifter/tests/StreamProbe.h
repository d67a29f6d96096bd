// StreamProbe: what the converters' tests read back from a written stream with libavformat and
// libavcodec.
#pragma once

#include <cstdint>
#include <string>

namespace FormatShifterTesting {

struct ProbedStream {
    bool opened = false;
    std::string format;     // the demuxer's name
    std::string videoCodec; // empty without pictures
    int width = 0;
    int height = 0;
    int64_t pictures = 0;
    int frameRateCode = -1; // of the first MPEG video sequence header, -1 without one
    std::string audioCodec; // empty without sound
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0; // the sound's
    int64_t samples = 0; // decoded sample frames of the sound
    bool silent = true;  // every decoded sample is 0
};

// Opens `path` (UTF-8), reads every packet and decodes the sound.
ProbedStream ProbeStream(const std::string& path);

} // namespace FormatShifterTesting
