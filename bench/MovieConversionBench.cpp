// bench_movie_conversion: a 5-minute NTSC DV clip converted into a DVD MPEG-2 program stream by the
// movie converter, and by FFmpeg's command-line program (`-target ntsc-dvd` with the converter's
// rates, matrices, filters and sound), alternately: first on every processor the process may use,
// then pinned to two of them (as taskset pins a program; the converter then encodes one stream).
// Both sides run as whole programs (the converter in this program started again as its own side).
// Both streams are checked to be the same kind of DVD stream with the same number of pictures;
// each run prints its own times, each setting the median of its runs' ratios against its goal (at
// most 0.5 on 8 processors or more, at most 1.0 on two or fewer, in between a straight line from 1.0 on
// two to 0.5 on eight: 0.917 on three, 0.833 on four and so on), and the first run on every processor both
// streams' PSNR against the source (libavfilter's psnr filter, through FFmpeg's program), within
// 0.2 dB of each other. The exit status says whether every goal was met.
//
// Usage: bench_movie_conversion [repetitions]
// The clip is made by the media fixture generator's writer in the benchmark's private folder.
#include "BenchSupport.h"
#include "MovieConverter.h"
#include "MovieRenderRequest.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "ModelDoubles/FakeAssetItem.h"

#include "CoreKit/LString.h"
#include "os/ChildProgram.h"
#include "os/Event.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"
#include "os/Text.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sched.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 9000; // 5 minutes at 29.97 pictures a second
constexpr uint32_t kBitRate = 6000000;
constexpr uint32_t kMaxBitRate = 8000000;

Velmora::LVideoFormat DvdTarget() {
    Velmora::LVideoFormat target(Velmora::LVideoFormat::VC_MPEG2_PS, 1);
    target.width = 720;
    target.height = 480;
    target.aspectX = 4;
    target.aspectY = 3;
    target.bitRate = kBitRate;
    target.maxBitRate = kMaxBitRate;
    target.bitRateMode = 2;
    return target;
}

constexpr char kProgram[] = "bench_movie_conversion";

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// What a DVD stream of the bench must be, and the pictures it holds (one video packet each).
struct StreamFacts {
    bool dvd = false; // an MPEG-2 program stream, 720x480 at 30000/1001, 48 kHz MPEG audio
    int64_t pictures = 0;
};

StreamFacts ReadStream(const std::string& path) {
    StreamFacts facts;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return facts;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (video >= 0 && audio >= 0) {
            const AVCodecParameters* v = format->streams[video]->codecpar;
            const AVCodecParameters* a = format->streams[audio]->codecpar;
            const AVRational rate = av_guess_frame_rate(format, format->streams[video], nullptr);
            facts.dvd = std::string(format->iformat->name) == "mpeg" &&
                        v->codec_id == AV_CODEC_ID_MPEG2VIDEO && v->width == 720 && v->height == 480 &&
                        rate.num == 30000 && rate.den == 1001 && a->codec_id == AV_CODEC_ID_MP2 &&
                        a->sample_rate == 48000;
            AVPacket* packet = av_packet_alloc();
            while (packet && av_read_frame(format, packet) >= 0) {
                facts.pictures += packet->stream_index == video ? 1 : 0;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&format);
    return facts;
}

// Runs one conversion: its time in seconds and what its stream holds.
struct Run {
    double seconds = 0;
    StreamFacts stream;
};

// The luma PSNR (average, dB) of the DVD stream `stream` against the DV clip `clip`, both brought
// to 720x480 4:2:0 as the converter brings the clip, timed from their first pictures.
double Psnr(const std::string& stream, const std::string& clip) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffmpeg";
    for (const char* argument :
         {"-nostdin", "-nostats", "-hide_banner", "-i", stream.c_str(), "-i", clip.c_str(), "-lavfi",
          "[0:v]setpts=PTS-STARTPTS,format=yuv420p[made];"
          "[1:v]setpts=PTS-STARTPTS,scale=720:480:interl=1,format=yuv420p[source];[made][source]psnr",
          "-f", "null", "-"}) {
        setup.arguments.push_back(Velmora::Os::Utf8ToUtf16(argument));
    }
    setup.standardOutput.kind = Velmora::Os::ChildStream::Kind::Capture;
    setup.standardError.kind = Velmora::Os::ChildStream::Kind::SameAsOutput;
    Velmora::Os::ChildProgram program;
    if (program.Start(setup) != 0 || !program.Wait(Velmora::Os::kWaitForever) || !program.Succeeded()) {
        Abandon("ffmpeg could not measure the PSNR of " + stream);
    }
    const std::string said = program.CapturedOutput();
    const size_t at = said.find("PSNR y:");
    const size_t average = said.find("average:", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || average == std::string::npos) {
        Abandon("ffmpeg gave no PSNR for " + stream);
    }
    return std::strtod(said.c_str() + average + 8, nullptr);
}

// Called with the converted stream's path while it still exists.
using StreamCheck = std::function<void(const std::string&)>;

// The own side: the clip converted, its stream moved to `output` (the converted file goes with the
// item's record).
int ConvertWithMovieConverter(const std::string& clip, const std::string& output) {
    auto item = std::make_shared<Velmora::Testing::FakeAssetItem>(1, Velmora::Os::Utf8ToUtf16(clip).c_str(),
                                                                  Velmora::LVideoFormat(1, 1));
    // The whole clip, by frames, so the span ends exactly on its last picture.
    Velmora::LVideoTime end;
    end.SetFrameIndex(kFrames);
    item->SetSpan(Velmora::LVideoTimeSpan(Velmora::LVideoTime(0), end));
    Velmora::MovieConverter converter;
    converter.SetSource(item, DvdTarget());
    Velmora::LConvertCommandResult result(Velmora::FORMAT_SHIFTER_COMMAND_ID);
    if (!converter.Prepare() || !converter.Execute(result)) {
        Abandon("the movie converter failed (error " + std::to_string(result.GetError()) + ")");
    }
    converter.Finish();
    const std::shared_ptr<Velmora::ILAssetItemInfo> info = item->FindInfoByID(result.GetAsestItemInfoID());
    if (!info) {
        Abandon("the movie converter registered no stream");
    }
    fs::rename(Velmora::Os::ToNativePath(info->GetFile().GetPathName().Text()), output);
    return 0;
}

Run ConvertWithMovieConverter(const fs::path& folder, const std::string& clip, const StreamCheck& check) {
    const std::string output = (folder / "converter.mpg").string();
    Run run;
    run.seconds = Bench::RunOwnSide({folder.string(), clip, output}, kProgram).wall;
    run.stream = ReadStream(output);
    if (check) {
        check(output);
    }
    fs::remove(output);
    return run;
}

std::string MatrixText(const Velmora::QivQuantiserMatrix& matrix) {
    std::string text;
    for (uint8_t value : matrix) {
        text += (text.empty() ? "" : ",") + std::to_string(value);
    }
    return text;
}

Run ConvertWithFfmpeg(const std::string& clip, const std::string& output, const StreamCheck& check) {
    // The DVD target's settings, then the converter's own: its rates, GOP, matrices and MPEG sound.
    // DV is bottom field first, and the converter keeps a source's field order (-top 0).
    const std::vector<std::string> arguments = {
        "ffmpeg",
        "-nostdin",
        "-y",
        "-v",
        "error",
        "-i",
        clip,
        "-target",
        "ntsc-dvd",
        "-vf",
        "scale=720:480:interl=1,format=pix_fmts=yuv420p,setsar=8/9",
        "-c:v",
        "mpeg2video",
        "-b:v",
        std::to_string(kBitRate),
        "-maxrate",
        std::to_string(kMaxBitRate),
        "-minrate",
        "0",
        "-bufsize",
        "1835008",
        "-g",
        "15",
        "-bf",
        "2",
        "-flags",
        "+ilme+ildct",
        "-top",
        "0",
        "-intra_matrix",
        MatrixText(Velmora::QivDefaultIntraMatrix()),
        "-inter_matrix",
        MatrixText(Velmora::MovieNonIntraMatrix()),
        "-c:a",
        "mp2",
        "-b:a",
        "256000",
        "-ar",
        "48000",
        "-ac",
        "2",
        "-f",
        "dvd",
        "-muxrate",
        "10080000",
        "-packetsize",
        "2048",
        output};
    Run run;
    run.seconds = Bench::RunProgram(arguments, kProgram).wall;
    run.stream = ReadStream(output);
    if (check) {
        check(output);
    }
    fs::remove(output);
    return run;
}

double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

struct Setting {
    int processors = 0;
    double ratio = 0;
};

// The own side's run: its folder, the clip and the stream to write.
int OwnSide(const std::vector<std::string>& arguments) {
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(arguments[0], drives);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    return ConvertWithMovieConverter(arguments[1], arguments[2]);
}

} // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);
    std::vector<Velmora::Os::DriveEntry> drives;
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return arguments.size() == 3 ? OwnSide(arguments) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram, kFrames);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    const cpu_set_t all = Bench::AllowedProcessors(kProgram);
    const int processors = CPU_COUNT(&all);
    double ownPsnr = 0;
    double referencePsnr = 0;
    std::vector<Setting> settings;
    for (const int count : {processors, 2}) {
        Bench::PinTo(all, count, kProgram);
        std::vector<double> ratios;
        std::vector<double> own;
        std::vector<double> references;
        for (int i = 0; i < repetitions; ++i) {
            const bool measure = count == processors && i == 0;
            const Run converted = ConvertWithMovieConverter(
                folder, clip,
                measure ? StreamCheck([&](const std::string& stream) { ownPsnr = Psnr(stream, clip); })
                        : StreamCheck());
            const Run reference = ConvertWithFfmpeg(
                clip, (folder / "ffmpeg.mpg").string(),
                measure ? StreamCheck([&](const std::string& stream) { referencePsnr = Psnr(stream, clip); })
                        : StreamCheck());
            if (!converted.stream.dvd || !reference.stream.dvd) {
                Abandon(std::string(converted.stream.dvd ? "ffmpeg" : "the movie converter") +
                        " did not make a 720x480 29.97 fps MPEG-2 program stream with 48 kHz MPEG audio");
            }
            if (converted.stream.pictures != reference.stream.pictures || converted.stream.pictures != kFrames) {
                Abandon("the streams hold " + std::to_string(converted.stream.pictures) + " and " +
                        std::to_string(reference.stream.pictures) + " pictures, not " + std::to_string(kFrames));
            }
            ratios.push_back(converted.seconds / reference.seconds);
            own.push_back(converted.seconds);
            references.push_back(reference.seconds);
            std::printf("%d processors, run %d: movie converter %.3f s, ffmpeg %.3f s, ratio %.3f "
                        "(%lld pictures each, load average %.2f)\n",
                        count, i + 1, converted.seconds, reference.seconds, ratios.back(),
                        static_cast<long long>(converted.stream.pictures), LoadAverage());
            std::fflush(stdout);
        }
        settings.push_back(Setting{count, Bench::Median(ratios)});
        std::printf("%d processors, median of %d runs: movie converter %.3f s, ffmpeg %.3f s, ratio %.3f\n", count,
                    repetitions, Bench::Median(own), Bench::Median(references), settings.back().ratio);
        std::fflush(stdout);
    }
    std::printf("PSNR against the source: movie converter %.2f dB, ffmpeg %.2f dB, difference %.2f dB\n", ownPsnr,
                referencePsnr, ownPsnr - referencePsnr);
    bool met = true;
    for (const Setting& setting : settings) {
        const double bound = setting.processors >= 8   ? 0.5
                             : setting.processors <= 2 ? 1.0
                                                       : 1.0 - (setting.processors - 2) * (0.5 / 6);
        met = Bench::AtMost("ratio on " + std::to_string(setting.processors) + " processors", setting.ratio,
                            bound) &&
              met;
    }
    met = Bench::AtMost("PSNR difference from ffmpeg's (dB)", std::fabs(ownPsnr - referencePsnr), 0.2) && met;
    return met ? 0 : 1;
}
