// What ffprobe reads of a file: the first video stream as "format codec WIDTHxHEIGHT" ("mpeg
// mpeg2video 720x480"), or empty when ffprobe finds none or does not run. Tests read back what the
// packages record or download with it, as a player would.
#pragma once

#include "os/ChildProgram.h"
#include "os/Path.h"

#include <map>
#include <sstream>
#include <string>

namespace MediaProbe {

// The entries ffprobe shows of the first stream that `select` chooses ("v:0", "a:0"), by key; empty
// when ffprobe does not run or fails.
inline std::map<std::string, std::string> StreamEntries(const std::string& path, const char16_t* select,
                                                        const char16_t* entries) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",
                       u"error",
                       u"-select_streams",
                       select,
                       u"-show_entries",
                       entries,
                       u"-of",
                       u"default=noprint_wrappers=1",
                       Velmora::Os::FromNativePath(path)};
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram ffprobe;
    std::map<std::string, std::string> values;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return values;
    }
    std::istringstream lines(ffprobe.CapturedOutput());
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

// The first audio stream as "format codec RATE CHANNELS BITS" ("wav pcm_s16le 44100 2 16"), or
// empty when there is none.
inline std::string FirstAudio(const std::string& path) {
    std::map<std::string, std::string> values = StreamEntries(
        path, u"a:0", u"format=format_name:stream=codec_name,sample_rate,channels,bits_per_sample");
    if (values["codec_name"].empty()) {
        return std::string();
    }
    return values["format_name"] + " " + values["codec_name"] + " " + values["sample_rate"] + " " +
           values["channels"] + " " + values["bits_per_sample"];
}

inline std::string FirstVideo(const std::string& path) {
    std::map<std::string, std::string> values =
        StreamEntries(path, u"v:0", u"format=format_name:stream=codec_name,width,height");
    if (values["codec_name"].empty()) {
        return std::string();
    }
    return values["format_name"] + " " + values["codec_name"] + " " + values["width"] + "x" +
           values["height"];
}

} // namespace MediaProbe
