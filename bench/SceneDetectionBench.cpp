// bench_scene_detection: the marker filter over a 60-second 720 x 480 MPEG-2 program stream (the
// 60-second DV clip converted by FFmpeg's command-line program as a recorder makes it: 4:2:0, groups of
// 15 with two B pictures, MPEG sound), as a TV recording's graph runs it (avcue_scan: samples of 70,000
// bytes into the filter, its side files and result file written), against two references over the same
// stream: FFmpeg's command-line program decoding it on one thread into a null output (the libavcodec
// decode a recording needs before any analysis), and the same with its scene detection
// (select='gt(scene,0.4)'), alternately, all as whole programs pinned to one processor. Prints each
// run's times and the two ratios (the medians of the runs') against their goal of 0.5; the exit status
// says whether both were met.
//
// Usage: bench_scene_detection [repetitions]
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_scene_detection";
constexpr double kGoal = 0.5;

// The DV clip as a recorder's MPEG-2 program stream at 720 x 480 (the DV pictures' 4:1:1 samples as
// 4:2:0).
std::string RecordingOf(const std::string& clip, const fs::path& folder) {
    const std::string recording = (folder / "recording.mpg").string();
    Bench::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", clip, "-pix_fmt", "yuv420p", "-c:v", "mpeg2video",
                       "-b:v", "6M", "-maxrate", "8M", "-bufsize", "1835k", "-g", "15", "-bf", "2", "-aspect", "4:3",
                       "-c:a", "mp2", "-b:a", "192k", "-ar", "48000", "-f", "vob", recording},
                      kProgram);
    return recording;
}

// FFmpeg decoding the recording's pictures on one thread into nothing, with `filter` when given.
std::vector<std::string> Decode(const std::string& recording, const std::string& filter = "") {
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-i", recording,
                                          "-an", "-filter_threads", "1"};
    if (!filter.empty()) {
        arguments.insert(arguments.end(), {"-vf", filter});
    }
    arguments.insert(arguments.end(), {"-f", "null", "-"});
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string recording = RecordingOf(Bench::DvClip(folder, kProgram), folder);
    const std::string base = (folder / "recording").string();
    const std::string log = (folder / "avcue_scan.log").string();
    // One thread each: the filter analyses on the stream's thread.
    Bench::PinTo(Bench::AllowedProcessors(kProgram), 1, kProgram);
    std::vector<double> decodeRatios;
    std::vector<double> sceneRatios;
    for (int i = 0; i < repetitions; ++i) {
        const double own = Bench::RunProgram({VELMORA_AVCUE_SCAN, recording, base}, kProgram, log).wall;
        const double decode = Bench::RunProgram(Decode(recording), kProgram).wall;
        const double scenes = Bench::RunProgram(Decode(recording, "select='gt(scene,0.4)'"), kProgram).wall;
        decodeRatios.push_back(own / decode);
        sceneRatios.push_back(own / scenes);
        std::printf("run %d: 60 s of 720 x 480 MPEG-2, marker filter %.3f s, ffmpeg decode %.3f s, ffmpeg scene "
                    "detection %.3f s, ratios %.3f and %.3f\n",
                    i + 1, own, decode, scenes, decodeRatios.back(), sceneRatios.back());
        std::fflush(stdout);
    }
    const bool decodeMet = Bench::AtMost("decode ratio", Bench::Median(decodeRatios), kGoal);
    const bool scenesMet = Bench::AtMost("scene detection ratio", Bench::Median(sceneRatios), kGoal);
    return decodeMet && scenesMet ? 0 : 1;
}
