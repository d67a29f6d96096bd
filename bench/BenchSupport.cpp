// BenchSupport: isolation, the DV clip recipe, timed child programs.
#include "BenchSupport.h"

#include "FixtureWriter.h"

#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Bench {

namespace fs = std::filesystem;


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

std::string DvClip(const fs::path& folder, const char* program) {
    return DvClip(folder, program, kClipFrames);
}

std::string DvClip(const fs::path& folder, const char* program, int frames) {
    const int seconds = static_cast<int>(static_cast<int64_t>(frames) * 1001 / 30000);
    const std::string name = "dv_ntsc_" + std::to_string(seconds) + "s.avi";
    const std::string clip = (folder / name).string();
    if (!fs::exists(clip)) {
        std::printf("%s: writing the %d-second DV clip\n", program, seconds);
        std::fflush(stdout);
        MediaFixtures::WriteFixture(MediaFixtures::DvNtscClipRecipe(name, frames), clip + ".partial");
        fs::rename(clip + ".partial", clip);
    }
    return clip;
}

void Abandon(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::exit(1);
}

double TimeProgram(const std::vector<std::string>& arguments, const char* program) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Abandon(program, arguments[0] + " failed (run scripts/install-deps.sh)");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

ProbedSound ProbeSound(const std::string& path) {
    ProbedSound probed;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return probed;
    }
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVCodecParameters* a = format->streams[0]->codecpar;
        int64_t packets = 0;
        int64_t bytes = 0;
        AVPacket* packet = av_packet_alloc();
        while (packet && av_read_frame(format, packet) >= 0) {
            ++packets;
            bytes += packet->size;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        probed.format = format->iformat->name;
        probed.codec = avcodec_get_name(a->codec_id);
        probed.sampleRate = a->sample_rate;
        probed.channels = a->ch_layout.nb_channels;
        probed.bitRate = a->bit_rate;
        probed.seconds = a->codec_id == AV_CODEC_ID_AC3 ? packets * 1536.0 / 48000 : bytes / 192000.0;
    }
    avformat_close_input(&format);
    return probed;
}

} // namespace Bench
