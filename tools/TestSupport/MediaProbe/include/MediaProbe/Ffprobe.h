// What ffprobe reads of a file: the first video stream as "format codec WIDTHxHEIGHT" ("mpeg
// mpeg2video 720x480"), or empty when ffprobe finds none or does not run. Tests read back what the
// packages record or download with it, as a player would.
#pragma once

#include "os/ChildProgram.h"
#include "os/Path.h"

#include <sstream>
#include <string>

namespace MediaProbe {

// The entries ffprobe shows of the first stream that `select` chooses ("v:0", "a:0"), as key=value
// lines; empty when ffprobe does not run or fails.
inline std::string StreamEntries(const std::string& path, const char16_t* select, const char16_t* entries) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v", u"error", u"-select_streams", select, u"-show_entries", entries,
                       u"-of", u"default=noprint_wrappers=1", Velmora::Os::FromNativePath(path)};
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return std::string();
    }
    return ffprobe.CapturedOutput();
}

// The first audio stream as "format codec RATE CHANNELS BITS" ("wav pcm_s16le 44100 2 16"), or
// empty when there is none.
inline std::string FirstAudio(const std::string& path) {
    std::istringstream lines(StreamEntries(path, u"a:0",
                                           u"format=format_name:stream=codec_name,sample_rate,channels,"
                                           u"bits_per_sample"));
    std::string format, codec, rate, channels, bits, line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "format_name") {
            format = value;
        } else if (key == "codec_name") {
            codec = value;
        } else if (key == "sample_rate") {
            rate = value;
        } else if (key == "channels") {
            channels = value;
        } else if (key == "bits_per_sample") {
            bits = value;
        }
    }
    if (codec.empty()) {
        return std::string();
    }
    return format + " " + codec + " " + rate + " " + channels + " " + bits;
}

inline std::string FirstVideo(const std::string& path) {
    std::istringstream lines(
        StreamEntries(path, u"v:0", u"format=format_name:stream=codec_name,width,height"));
    std::string format, codec, width, height, line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "format_name") {
            format = value;
        } else if (key == "codec_name") {
            codec = value;
        } else if (key == "width") {
            width = value;
        } else if (key == "height") {
            height = value;
        }
    }
    if (codec.empty()) {
        return std::string();
    }
    return format + " " + codec + " " + width + "x" + height;
}

} // namespace MediaProbe
