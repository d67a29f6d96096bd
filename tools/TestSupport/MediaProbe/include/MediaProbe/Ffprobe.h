// What ffprobe reads of a file: the first video stream as "format codec WIDTHxHEIGHT" ("mpeg
// mpeg2video 720x480"), or empty when ffprobe finds none or does not run. Tests read back what the
// packages record or download with it, as a player would.
#pragma once

#include "os/ChildProgram.h"
#include "os/Path.h"

#include <sstream>
#include <string>

namespace MediaProbe {

inline std::string FirstVideo(const std::string& path) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",
                       u"error",
                       u"-select_streams",
                       u"v:0",
                       u"-show_entries",
                       u"format=format_name:stream=codec_name,width,height",
                       u"-of",
                       u"default=noprint_wrappers=1",
                       Velmora::Os::FromNativePath(path)};
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return std::string();
    }
    std::string format, codec, width, height, line;
    std::istringstream lines(ffprobe.CapturedOutput());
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
