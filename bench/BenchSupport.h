// BenchSupport: what the benchmarks share - the 60-second DV clip, a private folder, running whole
// programs (FFmpeg's, and the benchmark's own side as a program of its own) with their wall and CPU
// time, medians, and the verdict against a goal.
#pragma once

#include "os/DriveMap.h"

#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Bench {

constexpr int kClipFrames = 1800; // 60 s at 29.97 frames per second

// A new folder of the benchmark's own below the system's temporary folder ($TMPDIR, else /tmp), made
// on the first call; it goes with everything in it when the program ends (a return from main, exit or
// Abandon). Two runs at once get two folders.
const std::filesystem::path& PrivateFolder(const char* program);

// Points the registry, the temporary folder, the drive table (kept in `drives`) and the
// work-and-capture folder below `folder`.
void Isolate(const std::filesystem::path& folder, std::vector<Velmora::Os::DriveEntry>& drives);

// The 60-second NTSC DV clip with 48 kHz stereo sound in `folder`, written by the media fixture
// writer on first use; its UTF-8 path.
std::string DvClip(const std::filesystem::path& folder, const char* program);
// The same kind of clip of `frames` pictures.
std::string DvClip(const std::filesystem::path& folder, const char* program, int frames);

// The settings of a tour or a walk below `folder` (its registry folder and an empty engine style set):
// the installed themes are the pack in `themes` (the build tree's), as ./run.sh finds them; abandons
// when they cannot be written.
void WriteThemePackSettings(const std::filesystem::path& folder, const std::filesystem::path& themes,
                            const char* program);

// A new home for the program below `folder`: those settings, and its temporary, runtime, home and
// configuration folders there; the process's environment points at them, for the programs started
// from now on.
void UseProgramHome(const std::filesystem::path& folder, const std::filesystem::path& themes, const char* program);

// Prints "<program>: <why>" and ends the program with status 1.
[[noreturn]] void Abandon(const char* program, const std::string& why);

// The processors this program may use; abandons when they cannot be read.
cpu_set_t AllowedProcessors(const char* program);
// Keeps this thread, and what it starts from now on, to the first `count` processors of `all`;
// abandons when it cannot.
void PinTo(const cpu_set_t& all, int count, const char* program);

// What one whole program took: wall seconds, CPU seconds (user and system, with its children's) and
// its peak resident size (KiB, the largest of it and its children; a program starts from the size of the
// one that started it, so a benchmark keeps itself small).
struct Times {
    double wall = 0;
    double cpu = 0;
    long peakKiB = 0;
};

// Runs `arguments` (the program name first, looked up on PATH, no shell) to its end; abandons when
// it could not run or ended with a failure. With `log`, its standard output and error go to the end
// of that file.
Times RunProgram(const std::vector<std::string>& arguments, const char* program, const std::string& log = "");
// The same with its standard input read from the file `input` and its standard output written to the
// file `output` (made anew); its standard error goes to the end of `log`.
Times RunFilter(const std::vector<std::string>& arguments, const std::string& input, const std::string& output,
                const char* program, const std::string& log = "");
// Its wall time in seconds.
double TimeProgram(const std::vector<std::string>& arguments, const char* program);
// The arguments of FFmpeg's command-line program rendering `frames` frames of its xfade transition at
// 720 x 480 (24-bit BGR) between two decodes of `clip` on one thread, into a null output, the fade
// starting `offset` seconds in and lasting `duration` seconds: the reference of the render benchmarks.
std::vector<std::string> XfadeOfClip(const std::string& clip, int frames, const std::string& offset,
                                     const std::string& duration);

// The benchmark's own side runs as a program of its own, as the reference does: the benchmark starts
// itself again with kOwnSide and `arguments`; its main hands such a run to the own side.
inline constexpr char kOwnSide[] = "--own-side";
Times RunOwnSide(const std::vector<std::string>& arguments, const char* program);
// The arguments after kOwnSide when this run is the own side; empty otherwise (`ownSide` says which).
std::vector<std::string> OwnSideArguments(int argc, char** argv, bool& ownSide);

// Starts a private X server (Xvfb, a 1280 x 800 screen) and points DISPLAY at it, with the runtime on
// SDL2 in it (VELMORA_UI_BACKEND=sdl), for the programs started from now on; the server ends with
// this program. Abandons when it cannot start.
void StartXServer(const char* program);

// A measurement made `repetitions` times, each by the benchmark's own side as a program of its own
// (RunOwnSide, its one argument a report file it writes its figure into with WriteFigure): the figures.
std::vector<double> OwnSideFigures(int repetitions, const char* program);
// Writes `figure` into the report file `report`; false when it cannot.
bool WriteFigure(const std::string& report, double figure);
// A benchmark's main of that kind: as its own side, `measure` once (its figure into the report);
// otherwise the median of `[repetitions]` (argv[1], 3 unless given) such runs, each printed, against
// `goal` (AtMost); the exit status.
int MeasureInOwnRuns(int argc, char** argv, const char* program, const std::string& what, double goal,
                     const std::function<double()>& measure);

// Prints "<what> <figure> (goal: at most <goal>): met" or "... MISSED"; true when met.
bool AtMost(const std::string& what, double figure, double goal);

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
