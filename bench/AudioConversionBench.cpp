// bench_audio_conversion: the sound of a 60-second NTSC DV clip converted into AC-3 at 448 kb/s by
// the media-engine audio converter, and by FFmpeg's command-line program with the same encoder and
// settings, alternately. Both streams are checked to be 48 kHz stereo AC-3 at 448 kb/s lasting the
// clip within one frame; each run prints its own times, the end the median of the runs.
//
// Usage: bench_audio_conversion [work folder] [repetitions]
// The clip is made once by the media fixture generator's writer and kept in the work folder.
#include "BenchSupport.h"
#include "QivAudioConverter.h"

#include "AssetItem/ILAssetItemInfo.h"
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
using Clock = std::chrono::steady_clock;

constexpr char kProgram[] = "bench_audio_conversion";
constexpr int64_t kBitRate = 448000;
constexpr double kClipSeconds = Bench::kClipFrames * 1001.0 / 30000;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// Whether the file at `path` is raw 48 kHz stereo AC-3 at 448 kb/s lasting the clip within a frame.
bool IsClipAc3(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    bool good = false;
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVCodecParameters* a = format->streams[0]->codecpar;
        int64_t samples = 0;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(format, packet) >= 0) {
            samples += 1536; // one AC-3 frame
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        good = std::string(format->iformat->name) == "ac3" && a->codec_id == AV_CODEC_ID_AC3 &&
               a->sample_rate == 48000 && a->ch_layout.nb_channels == 2 && a->bit_rate == kBitRate &&
               std::fabs(static_cast<double>(samples) / 48000 - kClipSeconds) <= 1001.0 / 30000;
    }
    avformat_close_input(&format);
    return good;
}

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

struct Run {
    double seconds = 0;
    bool good = false;
};

Run ConvertWithAudioConverter(const std::string& clip) {
    auto item = std::make_shared<Velmora::Testing::FakeAssetItem>(1, Velmora::Os::Utf8ToUtf16(clip).c_str(),
                                                                  Velmora::LVideoFormat(1, 1));
    Velmora::LVideoTime end;
    end.SetFrameIndex(Bench::kClipFrames);
    item->SetSpan(Velmora::LVideoTimeSpan(Velmora::LVideoTime(0), end));
    Velmora::QivAudioConverter converter;
    converter.SetSource(item, Ac3Target());
    const auto start = Clock::now();
    Velmora::LConvertCommandResult result(Velmora::FORMAT_SHIFTER_COMMAND_ID);
    if (!converter.Prepare() || !converter.Execute(result)) {
        Abandon("the audio converter failed (error " + std::to_string(result.GetError()) + ")");
    }
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    converter.Finish();
    const std::shared_ptr<Velmora::ILAssetItemInfo> info = item->FindInfoByID(result.GetAsestItemInfoID());
    if (!info) {
        Abandon("the audio converter registered no stream");
    }
    run.good = IsClipAc3(Velmora::Os::ToNativePath(info->GetFile().GetPathName().Text()));
    return run; // the converted file goes with the item's record
}

Run ConvertWithFfmpeg(const std::string& clip, const std::string& output) {
    const std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y",   "-v",
                                                "error",  "-i",       clip,   "-vn",
                                                "-c:a",   "ac3",      "-b:a", std::to_string(kBitRate),
                                                "-ar",    "48000",    "-ac",  "2",
                                                "-f",     "ac3",      output};
    Run run;
    run.seconds = Bench::TimeProgram(arguments, kProgram);
    run.good = IsClipAc3(output);
    fs::remove(output);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "bench-audio-conversion");
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    av_log_set_level(AV_LOG_ERROR);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    std::vector<double> ratios;
    std::vector<double> own;
    std::vector<double> references;
    for (int i = 0; i < repetitions; ++i) {
        const Run converted = ConvertWithAudioConverter(clip);
        const Run reference = ConvertWithFfmpeg(clip, (folder / "ffmpeg.ac3").string());
        if (!converted.good || !reference.good) {
            Abandon(std::string(converted.good ? "ffmpeg" : "the audio converter") +
                    " did not make 48 kHz stereo AC-3 at 448 kb/s as long as the clip");
        }
        ratios.push_back(converted.seconds / reference.seconds);
        own.push_back(converted.seconds);
        references.push_back(reference.seconds);
        std::printf("run %d: converter %.3f s, ffmpeg %.3f s, ratio %.3f\n", i + 1, converted.seconds,
                    reference.seconds, ratios.back());
    }
    std::printf("ac3-from-dv: converter %.3f s, ffmpeg %.3f s, ratio %.3f\n", Bench::Median(own),
                Bench::Median(references), Bench::Median(ratios));
    return 0;
}
