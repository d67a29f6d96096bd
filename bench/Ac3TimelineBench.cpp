// bench_ac3_timeline: the sound of a 60-second NTSC DV clip rendered into 256 kb/s AC-3 by the
// authoring generator's audio timeline (SkeldaAudioTimeline: two units of the clip, joined into one
// source), against FFmpeg's command-line program doing the same encode, alternately. Both outputs are
// checked as raw 48 kHz stereo AC-3 at 256 kb/s as long as the clip. Both sides run as whole programs
// (the timeline in this program started again as its own side). Each run prints its times, the end the
// medians and the median ratio against its goal of 1.0; the exit status says whether it was met.
//
// Usage: bench_ac3_timeline [repetitions]
#include "BenchSupport.h"
#include "SkeldaTimeline.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "DiscLayout/ILStructMediaUnitList.h"
#include "QelThread/QelObserver.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"
#include "os/Text.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_ac3_timeline";
constexpr int64_t kBitRate = 256000;
constexpr double kClipSeconds = Bench::kClipFrames * 1001.0 / 30000;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// Whether `path` is raw 48 kHz stereo AC-3 at 256 kb/s lasting the clip within one video frame.
bool IsClipAc3(const std::string& path) {
    const Bench::ProbedSound p = Bench::ProbeSound(path);
    return p.format == "ac3" && p.codec == "ac3" && p.sampleRate == 48000 && p.channels == 2 &&
           p.bitRate == kBitRate && std::fabs(p.seconds - kClipSeconds) <= 1001.0 / 30000;
}

// The final result of a render.
class EndWatch : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result = dynamic_cast<const Velmora::LQivTimelineCommandResult*>(
            static_cast<Velmora::LCommandResult*>(record));
        if (result == nullptr || (result->GetResult() != Velmora::COMMAND_RESULT_COMPLETED &&
                                  result->GetResult() != Velmora::COMMAND_RESULT_FAILED)) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_end = *result;
        m_ended = true;
        m_changed.notify_all();
    }
    Velmora::LQivTimelineCommandResult Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        return m_end;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    Velmora::LQivTimelineCommandResult m_end;
};

struct Run {
    double seconds = 0;
    bool good = false;
};

Velmora::LVideoTime AtFrame(long long frame) {
    Velmora::LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

// The own side: the clip's sound as two units that meet at the middle, rendered by the audio
// timeline; the file moved to `target`.
int RenderWithTimeline(const std::string& clip, const std::string& target) {
    Velmora::ILAssetItemManager* catalogue = Velmora::GetAssetItemManager();
    Velmora::ILStructMediaUnitList* units = Velmora::ILStructMediaUnitList::Create();
    const long long middle = Bench::kClipFrames / 2;
    for (const auto& [in, out] : {std::pair<long long, long long>{0, middle}, {middle, Bench::kClipFrames}}) {
        std::shared_ptr<Velmora::ILAssetItem> item =
            catalogue->RegisterAudio(Velmora::LFile(Velmora::LString(Velmora::Os::Utf8ToUtf16(clip)), 0));
        if (!item) {
            Abandon("the catalogue refused the clip");
        }
        item->SetSpan(Velmora::LVideoTimeSpan(AtFrame(in), AtFrame(out)));
        units->AddMediaUnitByAudioData(item);
    }
    Velmora::LAudioFormat output(Velmora::LAudioFormat::AC_AC3, Velmora::LAudioFormat::AM_STEREO, 2, 48000, 0, 16,
                                 static_cast<unsigned>(kBitRate));
    output.channelMask = 3;
    {
        Velmora::SkeldaAudioTimeline timeline;
        if (timeline.SetInputMediaUnitList(*units) != 1) {
            Abandon("the two halves of the clip were not joined into one source");
        }
        timeline.SetOutputFormat(output);
        EndWatch watch;
        timeline.addObserver(&watch);
        if (!timeline.StartConversion(true)) {
            Abandon("the audio timeline did not start (error " + std::to_string(timeline.GetErrorCode()) + ")");
        }
        const Velmora::LQivTimelineCommandResult end = watch.Wait();
        timeline.removeObserver(&watch);
        if (end.GetResult() != Velmora::COMMAND_RESULT_COMPLETED || !end.GetMediaItem()) {
            Abandon("the audio timeline failed (error " + std::to_string(end.GetError()) + ")");
        }
        fs::rename(Velmora::Os::ToNativePath(end.GetMediaItem()->GetPathName().Text()), target);
        catalogue->RemoveItem(end.GetMediaItem()->GetID());
    }
    units->Release();
    return 0;
}

Run RenderWithOwnSide(const fs::path& folder, const std::string& clip) {
    const std::string output = (folder / "timeline.ac3").string();
    Run run;
    run.seconds = Bench::RunOwnSide({folder.string(), clip, output}, kProgram).wall;
    run.good = IsClipAc3(output);
    fs::remove(output);
    return run;
}

Run RenderWithFfmpeg(const std::string& clip, const std::string& output) {
    Run run;
    run.seconds =
        Bench::RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", clip, "-vn", "-c:a", "ac3",
                           "-b:a", std::to_string(kBitRate), "-ar", "48000", "-ac", "2", "-f", "ac3", output},
                          kProgram)
            .wall;
    run.good = IsClipAc3(output);
    fs::remove(output);
    return run;
}

// The own side's run: its folder, the clip and the sound file to write.
int OwnSide(const std::vector<std::string>& arguments) {
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(arguments[0], drives);
    Velmora::LUnique::GetInstance();
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    Velmora::LVideoTime::SetVideoSystem(Velmora::VS_NTSC);
    return RenderWithTimeline(arguments[1], arguments[2]);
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
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    std::vector<double> own;
    std::vector<double> references;
    std::vector<double> ratios;
    for (int i = 1; i <= repetitions; ++i) {
        const Run timeline = RenderWithOwnSide(folder, clip);
        const Run reference = RenderWithFfmpeg(clip, (folder / "ffmpeg.ac3").string());
        if (!timeline.good || !reference.good) {
            Abandon(std::string(timeline.good ? "ffmpeg" : "the audio timeline") +
                    " did not make 256 kb/s stereo AC-3 as long as the clip");
        }
        own.push_back(timeline.seconds);
        references.push_back(reference.seconds);
        ratios.push_back(timeline.seconds / reference.seconds);
        std::printf("run %d: timeline %.3f s, ffmpeg %.3f s, ratio %.3f (whole programs)\n", i,
                    timeline.seconds, reference.seconds, ratios.back());
        std::fflush(stdout);
    }
    std::printf("ac3-timeline: timeline %.3f s, ffmpeg %.3f s\n", Bench::Median(own),
                Bench::Median(references));
    return Bench::AtMost("ratio", Bench::Median(ratios), 1.0) ? 0 : 1;
}
