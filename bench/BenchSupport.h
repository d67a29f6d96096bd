// BenchSupport: what the benchmarks share - the 60-second DV clip, a folder of their own, running
// FFmpeg's command-line program, medians.
#pragma once

#include "os/DriveMap.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Bench {

constexpr int kClipFrames = 1800; // 60 s at 29.97 frames per second

// Points the registry, the temporary folder, the drive table (kept in `drives`) and the
// work-and-capture folder below `folder`.
void Isolate(const std::filesystem::path& folder, std::vector<Velmora::Os::DriveEntry>& drives);

// The 60-second NTSC DV clip with 48 kHz stereo sound in `folder`, written by the media fixture
// writer on first use; its UTF-8 path.
std::string DvClip(const std::filesystem::path& folder, const char* program);
// The same kind of clip of `frames` pictures.
std::string DvClip(const std::filesystem::path& folder, const char* program, int frames);

// Prints "<program>: <why>" and ends the program with status 1.
[[noreturn]] void Abandon(const char* program, const std::string& why);

// Runs `arguments` (the program name first, looked up on PATH, no shell); its time in seconds, or
// abandons when it could not run or ended with a failure.
double TimeProgram(const std::vector<std::string>& arguments, const char* program);

double Median(std::vector<double> values);

// What a written single-stream sound file holds: its demuxer and codec names, rate, channels, bit
// rate and its length in seconds (AC-3 frames of 1536 samples at 48 kHz, else PCM bytes of 16-bit
// stereo at 48 kHz); a length of -1 when it could not be read.
struct ProbedSound {
    std::string format;
    std::string codec;
    int sampleRate = 0;
    int channels = 0;
    int64_t bitRate = 0;
    double seconds = -1;
};
ProbedSound ProbeSound(const std::string& path);

} // namespace Bench
