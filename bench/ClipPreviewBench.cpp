// bench_clip_preview: a 60-second NTSC DV clip played at normal rate through the media engine's
// preview into its headless sink with the clock unthrottled, against FFmpeg's command-line program
// decoding the same video to a null output, alternately, both as whole programs (the preview in this
// program started again as its own side). Both must see every picture; each run prints its times,
// the end the median of the runs' ratios against its goal of 0.9, and the exit status says whether
// it was met.
//
// Usage: bench_clip_preview [repetitions]
// The clip is made by the media fixture generator's writer in the benchmark's private folder.
#include "BenchSupport.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivPreviewNotify.h"
#include "MediaEngine/QivPreview.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = Bench::kClipFrames;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon("bench_clip_preview", why);
}

// Counts the position reports and waits for the end.
class EndWaiter : public Velmora::IQivPreviewNotify {
public:
    long OnEvent(long type, long, long) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (type == Velmora::QIV_PREVIEW_EVENT_POSITION) {
            ++m_positions;
        } else if (type == Velmora::QIV_PREVIEW_EVENT_END) {
            m_ended = true;
            m_wake.notify_all();
        }
        return 0;
    }
    long OnError(long code) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = code;
        m_ended = true;
        m_wake.notify_all();
        return 0;
    }
    // The position reports, or -1 on an error.
    long Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_ended; });
        return m_error != 0 ? -1 : m_positions;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    long m_positions = 0;
    long m_error = 0;
};

// The own side: plays the clip and writes the frames shown into the file `count`.
int PlayWithPreview(const std::string& clip, const std::string& count) {
    const std::u16string path = Velmora::Os::Utf8ToUtf16(clip);
    Velmora::IQivMediaObject* media =
        Velmora::TSkeldaMediaObjectManager::Instance().CreateMediaObject(path.c_str(), nullptr);
    if (media == nullptr) {
        Abandon("the engine cannot open the clip");
    }
    Velmora::QivTimeline timeline;
    auto group = std::make_shared<Velmora::QivGroup>();
    group->SetKind(Velmora::QIV_GROUP_VIDEO);
    auto track = std::make_shared<Velmora::QivTrack>();
    group->AddTrack(track, 0);
    timeline.AddGroup(group, 0);
    auto source = std::make_shared<Velmora::QivClip>();
    source->SetMediaObject(media, path);
    media->Release();
    source->SetMediaIn(0);
    source->SetMediaOut(kFrames - 1);
    source->SetTimelineStart(0);
    source->SetTimelineEnd(kFrames - 1);
    track->AddClip(source, 0);

    auto preview = Velmora::QivPreview::Create(timeline);
    EndWaiter waiter;
    preview->SetNotify(&waiter);
    preview->SetWindow(Velmora::HWND());
    Velmora::QivPreviewHeadlessSink* sink = preview->GetHeadlessSink();
    sink->SetUnthrottled(true);
    sink->SetRecording(false);
    if (preview->Run() != 0) {
        Abandon("the preview did not start");
    }
    const long positions = waiter.Wait();
    if (positions < 0) {
        Abandon("the preview reported an error");
    }
    if (positions != sink->GetShownCount()) {
        Abandon("position reports and shown frames differ");
    }
    if (FILE* file = std::fopen(count.c_str(), "w")) {
        std::fprintf(file, "%lld\n", static_cast<long long>(sink->GetShownCount()));
        std::fclose(file);
    }
    return 0;
}

// The preview as a whole program: seconds and the frames shown.
std::pair<double, int64_t> PlayWithOwnSide(const std::string& clip, const std::string& count) {
    const double seconds = Bench::RunOwnSide({clip, count}, "bench_clip_preview").wall;
    long long shown = -1;
    if (FILE* file = std::fopen(count.c_str(), "r")) {
        if (std::fscanf(file, "%lld", &shown) != 1) {
            shown = -1;
        }
        std::fclose(file);
    }
    fs::remove(count);
    return {seconds, shown};
}

// FFmpeg decodes the clip's video to the null muxer: seconds and the frames it wrote.
std::pair<double, int64_t> DecodeWithFfmpeg(const std::string& clip, const std::string& report) {
    const std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", clip, "-map", "0:v",
                                                "-f", "null", "-progress", report, "-"};
    const double seconds = Bench::RunProgram(arguments, "bench_clip_preview").wall;
    // The last "frame=N" line of the progress report.
    int64_t frames = -1;
    if (FILE* file = std::fopen(report.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            long long n = 0;
            if (std::sscanf(line, "frame=%lld", &n) == 1) {
                frames = n;
            }
        }
        std::fclose(file);
    }
    fs::remove(report);
    return {seconds, frames};
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return arguments.size() == 2 ? PlayWithPreview(arguments[0], arguments[1]) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path& folder = Bench::PrivateFolder("bench_clip_preview");
    const std::string clip = Bench::DvClip(folder, "bench_clip_preview");
    std::vector<double> ratios;
    std::vector<double> own;
    std::vector<double> references;
    for (int i = 0; i < repetitions; ++i) {
        const auto played = PlayWithOwnSide(clip, (folder / "shown.txt").string());
        const auto reference = DecodeWithFfmpeg(clip, (folder / "progress.txt").string());
        if (played.second != kFrames || reference.second != kFrames) {
            Abandon("the preview showed " + std::to_string(played.second) + " and ffmpeg decoded " +
                    std::to_string(reference.second) + " pictures, not " + std::to_string(kFrames));
        }
        ratios.push_back(played.first / reference.first);
        own.push_back(played.first);
        references.push_back(reference.first);
        std::printf("run %d: preview %.3f s, ffmpeg %.3f s, ratio %.3f (%d pictures each, whole programs)\n",
                    i + 1, played.first, reference.first, ratios.back(), kFrames);
        std::fflush(stdout);
    }
    std::printf("median of %d runs: preview %.3f s, ffmpeg %.3f s\n", repetitions, Bench::Median(own),
                Bench::Median(references));
    return Bench::AtMost("ratio", Bench::Median(ratios), 0.9) ? 0 : 1;
}
