// bench_movie_conversion: a 60-second NTSC DV clip converted into a DVD MPEG-2 program stream by the
// movie converter, and by FFmpeg's command-line program with the same encoder settings and threads,
// alternately; prints the best time of each and their ratio.
//
// Usage: bench_movie_conversion [work folder] [repetitions]
// The clip is made once by the media fixture generator's writer and kept in the work folder.
#include "FixtureWriter.h"
#include "MovieConverter.h"
#include "MovieRenderRequest.h"

#include "FormatShifter/FormatShifterCommandId.h"
#include "FormatShifter/LConvertCommandResult.h"
#include "ModelDoubles/FakeAssetItem.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/DriveMap.h"
#include "os/Text.h"

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 1800; // 60 s at 29.97 frames per second
constexpr long long kSpanMs = 60060;
constexpr uint32_t kBitRate = 6000000;
constexpr uint32_t kMaxBitRate = 8000000;

MediaFixtures::Recipe DvClipRecipe(const std::string& name) {
    MediaFixtures::Recipe recipe;
    recipe.fileName = name;
    recipe.muxer = "avi";
    recipe.packaging = MediaFixtures::Packaging::DvInAvi;
    recipe.hasVideo = true;
    recipe.video.codec = "dvvideo";
    recipe.video.pixelFormat = "yuv411p";
    recipe.video.width = 720;
    recipe.video.height = 480;
    recipe.video.rateNumerator = 30000;
    recipe.video.rateDenominator = 1001;
    recipe.video.aspectNumerator = 8;
    recipe.video.aspectDenominator = 9;
    recipe.video.frames = kFrames;
    recipe.hasAudio = true;
    recipe.audio.codec = "pcm_s16le";
    recipe.audio.sampleRate = 48000;
    recipe.audio.channels = 2;
    return recipe;
}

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

double ConvertWithMovieConverter(const std::string& clip) {
    auto item = std::make_shared<Velmora::Testing::FakeAssetItem>(1, Velmora::Os::Utf8ToUtf16(clip).c_str(),
                                                                  Velmora::LVideoFormat(1, 1));
    item->SetSpan(Velmora::LVideoTimeSpan(0, kSpanMs));
    Velmora::MovieConverter converter;
    converter.SetSource(item, DvdTarget());
    const auto start = Clock::now();
    Velmora::LConvertCommandResult result(Velmora::FORMAT_SHIFTER_COMMAND_ID);
    if (!converter.Prepare() || !converter.Execute(result)) {
        std::fprintf(stderr, "bench_movie_conversion: the movie converter failed (error %d)\n",
                     static_cast<int>(result.GetError()));
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    converter.Finish();
    return seconds; // the converted file goes with the item's record
}

std::string MatrixText(const Velmora::QivQuantiserMatrix& matrix) {
    std::string text;
    for (uint8_t value : matrix) {
        text += (text.empty() ? "" : ",") + std::to_string(value);
    }
    return text;
}

double ConvertWithFfmpeg(const std::string& clip, const std::string& output) {
    const std::vector<std::string> arguments = {
        "ffmpeg",
        "-nostdin",
        "-y",
        "-v",
        "error",
        "-i",
        clip,
        "-vf",
        "fieldorder=tff,scale=720:480:interl=1,format=pix_fmts=yuv420p,setsar=8/9",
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
        "1",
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
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_movie_conversion: ffmpeg failed (run scripts/install-deps.sh)\n");
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove(output);
    return seconds;
}

// A registry, temporary folder and drive table of the bench's own, below `folder`.
void Isolate(const fs::path& folder, std::vector<Velmora::Os::DriveEntry>& drives) {
    fs::create_directories(folder / "registry");
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "work");
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    drives = {Velmora::Os::DriveEntry{u'C', Velmora::Os::Utf8ToUtf16(folder.string()),
                                      Velmora::Os::DriveEntry::Kind::Fixed}};
    Velmora::Os::SetTestDriveTable(&drives);
    Velmora::LRegistry(Velmora::LString(u"Kovo Corporation\\Reelcraft 2\\2.4"))
        .Save(Velmora::LString(u"WorkAndCaptureFolder"),
              Velmora::LString(Velmora::Os::Utf8ToUtf16((folder / "work").string()).c_str()));
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "bench-movie-conversion");
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    av_log_set_level(AV_LOG_ERROR);
    std::vector<Velmora::Os::DriveEntry> drives;
    Isolate(folder, drives);
    const std::string clip = (folder / "dv_ntsc_60s.avi").string();
    if (!fs::exists(clip)) {
        std::printf("bench_movie_conversion: writing the 60-second DV clip\n");
        MediaFixtures::WriteFixture(DvClipRecipe("dv_ntsc_60s.avi"), clip + ".partial");
        fs::rename(clip + ".partial", clip);
    }
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    double best = 1e9;
    double reference = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        best = std::min(best, ConvertWithMovieConverter(clip));
        reference = std::min(reference, ConvertWithFfmpeg(clip, (folder / "ffmpeg.mpg").string()));
        std::printf("run %d: movie converter %.3f s, ffmpeg %.3f s\n", i + 1, best, reference);
    }
    std::printf("movie converter %.3f s, ffmpeg %.3f s, ratio %.3f\n", best, reference, best / reference);
    return 0;
}
