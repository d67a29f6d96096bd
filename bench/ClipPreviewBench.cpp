// bench_clip_preview: a 60-second NTSC DV clip played at normal rate through the media engine's
// preview into its headless sink with the clock unthrottled, against FFmpeg's command-line program
// decoding the same video to a null output, alternately. Both must see every picture; each run
// prints its times, the end the median of the runs' ratios as "ratio R".
//
// Usage: bench_clip_preview [work folder] [repetitions]
// The clip is made once by the media fixture generator's writer and kept in the work folder.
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
using Clock = std::chrono::steady_clock;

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

// Plays the clip: seconds and the frames shown.
std::pair<double, int64_t> PlayWithPreview(const std::string& clip) {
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
    const auto start = Clock::now();
    if (preview->Run() != 0) {
        Abandon("the preview did not start");
    }
    const long positions = waiter.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (positions < 0) {
        Abandon("the preview reported an error");
    }
    if (positions != sink->GetShownCount()) {
        Abandon("position reports and shown frames differ");
    }
    return {seconds, sink->GetShownCount()};
}

// FFmpeg decodes the clip's video to the null muxer: seconds and the frames it wrote.
std::pair<double, int64_t> DecodeWithFfmpeg(const std::string& clip, const std::string& report) {
    const std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", clip, "-map", "0:v",
                                                "-f", "null", "-progress", report, "-"};
    const double seconds = Bench::TimeProgram(arguments, "bench_clip_preview");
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
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "bench-clip-preview");
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(folder);
    const std::string clip = Bench::DvClip(folder, "bench_clip_preview");
    std::vector<double> ratios;
    std::vector<double> own;
    std::vector<double> references;
    for (int i = 0; i < repetitions; ++i) {
        const auto played = PlayWithPreview(clip);
        const auto reference = DecodeWithFfmpeg(clip, (folder / "progress.txt").string());
        if (played.second != kFrames || reference.second != kFrames) {
            Abandon("the preview showed " + std::to_string(played.second) + " and ffmpeg decoded " +
                    std::to_string(reference.second) + " pictures, not " + std::to_string(kFrames));
        }
        ratios.push_back(played.first / reference.first);
        own.push_back(played.first);
        references.push_back(reference.first);
        std::printf("run %d: preview %.3f s, ffmpeg %.3f s, ratio %.3f (%d pictures each)\n", i + 1, played.first,
                    reference.first, ratios.back(), kFrames);
    }
    std::printf("median of %d runs: preview %.3f s, ffmpeg %.3f s\n", repetitions, Bench::Median(own), Bench::Median(references));
    std::printf("ratio %.3f\n", Bench::Median(ratios));
    return 0;
}
