// The outside programs of the picker's media tests: FFmpeg makes the files, ffprobe says what they hold.
#pragma once

#include "os/ChildProgram.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Velmora {

// Runs `program` with `arguments`; its output, or "" (a test failure) when it did not succeed.
inline std::string RunTool(const char16_t* program, const std::vector<std::string>& arguments) {
    Os::ChildProgramSetup setup;
    setup.program = program;
    for (const std::string& argument : arguments) {
        setup.arguments.push_back(Os::Utf8ToUtf16(argument));
    }
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    setup.standardError = {Os::ChildStream::Kind::SameAsOutput, {}};
    Os::ChildProgram child;
    EXPECT_EQ(child.Start(setup), 0);
    EXPECT_TRUE(child.Wait(60000));
    EXPECT_TRUE(child.Succeeded()) << child.CapturedOutput();
    return child.Succeeded() ? child.CapturedOutput() : std::string();
}

// Makes a media file with FFmpeg from its lavfi sources: `arguments` are the options between the
// inputs and the output file.
inline void MakeMedia(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"-y", "-v", "error", "-nostdin"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(path);
    RunTool(u"ffmpeg", all);
}

// ffprobe's "key=value" lines of the file's format (keys as "duration", "TAG:title") or of one
// stream ("stream=..." entries, keys as ffprobe gives them).
inline std::map<std::string, std::string> Probe(const std::string& path, const std::string& entries,
                                                const std::string& streams = "") {
    std::vector<std::string> arguments = {"-v", "error"};
    if (!streams.empty()) {
        arguments.insert(arguments.end(), {"-select_streams", streams});
    }
    arguments.insert(arguments.end(), {"-show_entries", entries, "-of", "default=nw=1", path});
    std::map<std::string, std::string> values;
    std::istringstream lines(RunTool(u"ffprobe", arguments));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find('=');
        if (at != std::string::npos) {
            values.emplace(line.substr(0, at), line.substr(at + 1));
        }
    }
    return values;
}

} // namespace Velmora
