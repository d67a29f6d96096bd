// bench_audio_conversion: the sound of a 60-second NTSC DV clip converted into AC-3 at 448 kb/s by
// the media-engine audio converter ("ac3-from-dv"), and a 60-second MP3 of the same sound converted
// into a 48000 Hz 16-bit stereo WAVE by the MP3-to-WAVE converter ("mp3-to-wav") and into AC-3 at
// 448 kb/s by the MP3-to-AC-3 converter ("mp3-to-ac3": a decode into PCM, then the engine's encode),
// each against FFmpeg's command-line program with the same encoder and settings, alternately. Every
// output is checked for its format and the clip's length, and each run prints how the two sides'
// files compare byte for byte. Both sides run as whole programs (the converter in this program
// started again as its own side). Each run prints its own times, the end the median of the runs'
// ratios per line against its goal (ac3-from-dv 1.0, mp3-to-wav 0.7, mp3-to-ac3 0.9), and the exit
// status says whether every line met it.
//
// Usage: bench_audio_conversion [repetitions]
// The clip is made by the media fixture generator's writer, the MP3 from its sound by FFmpeg's
// program, both in the benchmark's private folder.
#include "BenchSupport.h"
#include "Mp3ToAc3Converter.h"
#include "NlAudioConverter.h"
#include "QivAudioConverter.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "ModelDoubles/FakeAssetItem.h"

#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"
#include "os/Text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_audio_conversion";
constexpr int64_t kBitRate = 448000;
constexpr double kClipSeconds = Bench::kClipFrames * 1001.0 / 30000;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// Whether the file at `path` is raw 48 kHz stereo AC-3 at 448 kb/s lasting the clip within `slack`
// seconds.
bool IsClipAc3(const std::string& path, double slack = 1001.0 / 30000) {
    const Bench::ProbedSound p = Bench::ProbeSound(path);
    return p.format == "ac3" && p.codec == "ac3" && p.sampleRate == 48000 && p.channels == 2 &&
           p.bitRate == kBitRate && std::fabs(p.seconds - kClipSeconds) <= slack;
}

// Whether the file at `path` is a RIFF WAVE of 48000 Hz 16-bit stereo lasting the clip within `slack`
// seconds.
bool IsClipWave(const std::string& path, double slack) {
    const Bench::ProbedSound p = Bench::ProbeSound(path);
    return p.format == "wav" && p.codec == "pcm_s16le" && p.sampleRate == 48000 && p.channels == 2 &&
           std::fabs(p.seconds - kClipSeconds) <= slack;
}

// MP3 encoders pad the start and the end; the decoders take out what the stream declares.
constexpr double kMp3Slack = 0.1;

Velmora::LAudioFormat Ac3Target() {
    Velmora::LAudioFormat target;
    target.codec = Velmora::LAudioFormat::AC_AC3;
    target.samplingRate = 48000;
    target.bitsPerSample = 16;
    target.channelMask = 3;
    target.selectedChannelMask = 3;
    target.bitRate = 192000;
    target.auxiliary2 = static_cast<int32_t>(kBitRate);
    return target;
}

Velmora::LAudioFormat WaveTarget() {
    Velmora::LAudioFormat target;
    target.codec = Velmora::LAudioFormat::AC_LPCM;
    target.samplingRate = 48000;
    target.bitsPerSample = 16;
    target.channelMask = 3;
    target.selectedChannelMask = 3;
    return target;
}

struct Run {
    double seconds = 0;
    bool good = false;
    std::string bytes; // the output file's contents
};

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, read);
        }
        std::fclose(file);
    }
    return bytes;
}

// How `own` compares with `reference`: "identical", or their sizes and the bytes that differ.
std::string CompareBytes(const std::string& own, const std::string& reference) {
    if (own == reference) {
        return "identical (" + std::to_string(own.size()) + " bytes)";
    }
    size_t differing = std::max(own.size(), reference.size()) - std::min(own.size(), reference.size());
    for (size_t i = 0; i < std::min(own.size(), reference.size()); ++i) {
        differing += own[i] != reference[i] ? 1 : 0;
    }
    return std::to_string(own.size()) + " against " + std::to_string(reference.size()) + " bytes, " +
           std::to_string(differing) + " differ";
}

// The own side: a `Converter` on the file at `path` whose own format is `source`, for the clip's span;
// the registered file moved to `output` (the converted file goes with the item's record).
template <class Converter>
int ConvertWith(const std::string& path, const Velmora::LMediaFormat& source,
                const Velmora::LAudioFormat& target, const std::string& output) {
    auto item =
        std::make_shared<Velmora::Testing::FakeAssetItem>(1, Velmora::Os::Utf8ToUtf16(path).c_str(), source);
    Velmora::LVideoTime end;
    end.SetFrameIndex(Bench::kClipFrames);
    item->SetSpan(Velmora::LVideoTimeSpan(Velmora::LVideoTime(0), end));
    Converter converter;
    converter.SetSource(item, target);
    Velmora::LConvertCommandResult result(Velmora::FORMAT_SHIFTER_COMMAND_ID);
    if (!converter.Prepare() || !converter.Execute(result)) {
        Abandon("the converter failed (error " + std::to_string(result.GetError()) + ")");
    }
    converter.Finish();
    const std::shared_ptr<Velmora::ILAssetItemInfo> info = item->FindInfoByID(result.GetAsestItemInfoID());
    if (!info) {
        Abandon("the converter registered no stream");
    }
    fs::rename(Velmora::Os::ToNativePath(info->GetFile().GetPathName().Text()), output);
    return 0;
}

Velmora::LAudioFormat Mp3Source() {
    Velmora::LAudioFormat source(Velmora::LAudioFormat::AC_MP3, 0, 2, 44100, 60000, 16, 192000);
    source.channelMask = 3;
    return source;
}

// The own side of line `name` on `input` into `output`.
int OwnSide(const std::vector<std::string>& arguments) {
    if (arguments.size() != 4) {
        return 2;
    }
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(arguments[0], drives);
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    const std::string& name = arguments[1];
    const std::string& input = arguments[2];
    const std::string& output = arguments[3];
    if (name == "ac3-from-dv") {
        return ConvertWith<Velmora::QivAudioConverter>(input, Velmora::LVideoFormat(1, 1), Ac3Target(),
                                                       output);
    }
    if (name == "mp3-to-wav") {
        return ConvertWith<Velmora::NlAudioConverter>(input, Mp3Source(), WaveTarget(), output);
    }
    if (name == "mp3-to-ac3") {
        return ConvertWith<Velmora::Mp3ToAc3Converter>(input, Mp3Source(), Ac3Target(), output);
    }
    return 2;
}

// Line `name` by the own side on `input`, and whether `check` passes on its file.
template <class Check>
Run ConvertWithOwnSide(const fs::path& folder, const char* name, const std::string& input, Check check) {
    const std::string output = (folder / (std::string(name) + ".out")).string();
    Run run;
    run.seconds = Bench::RunOwnSide({folder.string(), name, input, output}, kProgram).wall;
    run.good = check(output);
    run.bytes = ReadWhole(output);
    fs::remove(output);
    return run;
}

template <class Check>
Run ConvertWithFfmpeg(const std::string& input, const std::vector<std::string>& settings, const std::string& output,
                      Check check) {
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", input, "-vn"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    arguments.push_back(output);
    Run run;
    run.seconds = Bench::RunProgram(arguments, kProgram).wall;
    run.good = check(output);
    run.bytes = ReadWhole(output);
    fs::remove(output);
    return run;
}

// The clip's sound as a 44.1 kHz stereo MP3 at 192 kb/s, made once.
std::string Mp3Clip(const fs::path& folder, const std::string& clip) {
    const fs::path mp3 = folder / "sound_60s.mp3";
    if (!fs::exists(mp3)) {
        const fs::path partial = folder / "sound_60s.partial.mp3";
        Bench::TimeProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", clip, "-vn", "-c:a", "libmp3lame",
                            "-b:a", "192000", "-ar", "44100", "-ac", "2", partial.string()},
                           kProgram);
        fs::rename(partial, mp3);
    }
    return mp3.string();
}

// One line of the benchmark: `runs` alternate conversions by ours and by FFmpeg's program.
struct Line {
    const char* name;
    double goal;
    std::vector<double> ratios;
    std::vector<double> own;
    std::vector<double> references;

    void Add(const Run& converted, const Run& reference, int index) {
        if (!converted.good || !reference.good) {
            Abandon(std::string(name) + ": " + (converted.good ? "ffmpeg" : "the converter") +
                    " did not make the expected stream as long as the clip");
        }
        ratios.push_back(converted.seconds / reference.seconds);
        own.push_back(converted.seconds);
        references.push_back(reference.seconds);
        std::printf("run %d %s: converter %.3f s, ffmpeg %.3f s, ratio %.3f; files %s\n", index, name,
                    converted.seconds, reference.seconds, ratios.back(),
                    CompareBytes(converted.bytes, reference.bytes).c_str());
    }
    // True when the median ratio is at most the goal.
    bool Print() const {
        std::printf("%s: converter %.3f s, ffmpeg %.3f s\n", name, Bench::Median(own),
                    Bench::Median(references));
        return Bench::AtMost(std::string(name) + " ratio", Bench::Median(ratios), goal);
    }
};

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return OwnSide(arguments);
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    const std::string mp3 = Mp3Clip(folder, clip);
    const std::vector<std::string> ac3Settings = {"-c:a", "ac3", "-b:a", std::to_string(kBitRate), "-ar", "48000",
                                                  "-ac", "2", "-f", "ac3"};
    const std::vector<std::string> waveSettings = {"-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2", "-f", "wav"};
    const auto ac3Check = [](const std::string& path) { return IsClipAc3(path); };
    const auto mp3Ac3Check = [](const std::string& path) { return IsClipAc3(path, kMp3Slack); };
    const auto waveCheck = [](const std::string& path) { return IsClipWave(path, kMp3Slack); };
    Line fromDv{"ac3-from-dv", 1.0, {}, {}, {}};
    Line toWave{"mp3-to-wav", 0.7, {}, {}, {}};
    Line toAc3{"mp3-to-ac3", 0.9, {}, {}, {}};
    for (int i = 1; i <= repetitions; ++i) {
        fromDv.Add(ConvertWithOwnSide(folder, fromDv.name, clip, ac3Check),
                   ConvertWithFfmpeg(clip, ac3Settings, (folder / "ffmpeg.ac3").string(), ac3Check), i);
        toWave.Add(ConvertWithOwnSide(folder, toWave.name, mp3, waveCheck),
                   ConvertWithFfmpeg(mp3, waveSettings, (folder / "ffmpeg.wav").string(), waveCheck), i);
        toAc3.Add(ConvertWithOwnSide(folder, toAc3.name, mp3, mp3Ac3Check),
                  ConvertWithFfmpeg(mp3, ac3Settings, (folder / "ffmpeg_mp3.ac3").string(), mp3Ac3Check), i);
        std::fflush(stdout);
    }
    bool met = fromDv.Print();
    met = toWave.Print() && met;
    met = toAc3.Print() && met;
    return met ? 0 : 1;
}
