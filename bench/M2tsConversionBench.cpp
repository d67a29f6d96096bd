// bench_m2ts_conversion: a 20-second 1080i camcorder clip (an M2TS of H.264 at 29.97 pictures a second,
// top field first, with AC-3 sound) converted into a 16:9 DVD MPEG-2 program stream by the movie
// converter, and the same stream converted by FFmpeg's command-line program with the same picture
// size, field order, rates, group of pictures and MPEG sound, alternately. Both results are checked to
// be 720x480 MPEG-2 program streams of the clip's 600 pictures; each run prints both times and their
// ratio, the end the median ratio against its bound: the converter takes at most twice FFmpeg's time.
//
// Usage: bench_m2ts_conversion [work folder] [repetitions]
// The clip is written once by the media fixture generator's writer and kept in the work folder.
#include "BenchSupport.h"
#include "FixtureWriter.h"
#include "MovieConverter.h"
#include "Recipes.h"

#include "AssetItemInterface/ILAssetItemInfo.h"
#include "CoreKit/LString.h"
#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "ModelDoubles/FakeAssetItem.h"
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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_m2ts_conversion";
constexpr int kPictures = 600; // 20 s at 29.97 pictures a second
constexpr uint32_t kVideoRate = 6000000;
constexpr uint32_t kVideoPeak = 8000000;
constexpr double kBound = 2.0;

// The pictures of a 720x480 MPEG-2 program stream at 29.97 a second; -1 for any other stream.
int64_t DvdPictures(const std::string& path) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    int64_t pictures = -1;
    const int video = avformat_find_stream_info(input, nullptr) >= 0
                          ? av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (video >= 0) {
        const AVCodecParameters* picture = input->streams[video]->codecpar;
        const AVRational rate = av_guess_frame_rate(input, input->streams[video], nullptr);
        if (std::string(input->iformat->name) == "mpeg" && picture->codec_id == AV_CODEC_ID_MPEG2VIDEO &&
            picture->width == 720 && picture->height == 480 && av_cmp_q(rate, AVRational{30000, 1001}) == 0) {
            pictures = 0;
            AVPacket* packet = av_packet_alloc();
            while (packet != nullptr && av_read_frame(input, packet) >= 0) {
                pictures += packet->stream_index == video ? 1 : 0;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&input);
    return pictures;
}

std::string Camcorder(const fs::path& folder) {
    const std::string name = "camcorder_1080i_20s.m2ts";
    const std::string clip = (folder / name).string();
    if (!fs::exists(clip)) {
        std::printf("%s: writing the 20-second 1080i clip\n", kProgram);
        std::fflush(stdout);
        MediaFixtures::WriteFixture(MediaFixtures::Camcorder1080iRecipe(name, kPictures), clip + ".partial");
        fs::rename(clip + ".partial", clip);
    }
    return clip;
}

// The movie converter's run: seconds, and the pictures of what it made.
double ByConverter(const std::string& clip, int64_t& pictures) {
    auto item = std::make_shared<Velmora::Testing::FakeAssetItem>(1, Velmora::Os::Utf8ToUtf16(clip).c_str(),
                                                                  Velmora::LVideoFormat(1, 1));
    Velmora::LVideoTime last;
    last.SetFrameIndex(kPictures);
    item->SetSpan(Velmora::LVideoTimeSpan(Velmora::LVideoTime(0), last));
    Velmora::LVideoFormat wide(Velmora::LVideoFormat::VC_MPEG2_PS, 1);
    wide.width = 720;
    wide.height = 480;
    wide.aspectX = 16;
    wide.aspectY = 9;
    wide.bitRate = kVideoRate;
    wide.maxBitRate = kVideoPeak;
    wide.bitRateMode = 2;
    Velmora::MovieConverter converter;
    converter.SetSource(item, wide);
    Velmora::LConvertCommandResult result(Velmora::FORMAT_SHIFTER_COMMAND_ID);
    const auto start = std::chrono::steady_clock::now();
    if (!converter.Prepare() || !converter.Execute(result)) {
        Bench::Abandon(kProgram,
                       "the movie converter failed (error " + std::to_string(result.GetError()) + ")");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    converter.Finish();
    const std::shared_ptr<Velmora::ILAssetItemInfo> made = item->FindInfoByID(result.GetAsestItemInfoID());
    if (!made) {
        Bench::Abandon(kProgram, "the movie converter registered no stream");
    }
    pictures = DvdPictures(Velmora::Os::ToNativePath(made->GetFile().GetPathName().Text()));
    return seconds;
}

// FFmpeg's program on the same stream, to the same kind of result.
double ByFfmpeg(const std::string& clip, const std::string& output, int64_t& pictures) {
    // Words of the command line without blanks in them, split at the blanks.
    std::istringstream options(
        "-target ntsc-dvd -vf scale=720:480:interl=1,format=pix_fmts=yuv420p,setsar=32/27 "
        "-aspect 16:9 -c:v mpeg2video -minrate 0 -bufsize 1835008 -g 15 -bf 2 "
        "-flags +ilme+ildct -top 1 -c:a mp2 -b:a 256000 -ar 48000 -ac 2 -f dvd");
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", clip};
    for (std::string word; options >> word;) {
        arguments.push_back(word);
    }
    arguments.insert(arguments.end(),
                     {"-b:v", std::to_string(kVideoRate), "-maxrate", std::to_string(kVideoPeak), output});
    const double seconds = Bench::TimeProgram(arguments, kProgram);
    pictures = DvdPictures(output);
    fs::remove(output);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "bench-m2ts-conversion");
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    av_log_set_level(AV_LOG_ERROR);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string clip = Camcorder(folder);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    std::vector<double> ratios;
    for (int run = 1; run <= repetitions; ++run) {
        int64_t ours = 0;
        int64_t theirs = 0;
        const double converter = ByConverter(clip, ours);
        const double ffmpeg = ByFfmpeg(clip, (folder / "ffmpeg.mpg").string(), theirs);
        if (ours != kPictures || theirs != kPictures) {
            Bench::Abandon(kProgram, "the 720x480 MPEG-2 streams hold " + std::to_string(ours) +
                                         " (converter) and " + std::to_string(theirs) +
                                         " (ffmpeg) pictures, not " + std::to_string(kPictures));
        }
        ratios.push_back(converter / ffmpeg);
        std::printf("run %d: movie converter %.3f s, ffmpeg %.3f s, ratio %.3f\n", run, converter, ffmpeg,
                    ratios.back());
        std::fflush(stdout);
    }
    const double median = Bench::Median(ratios);
    std::printf("median ratio of %d runs %.3f: %s (at most %.1f)\n", repetitions, median,
                median <= kBound ? "met" : "NOT met", kBound);
    return 0;
}
