// bench_menu_render_large: the menus of a phone's 4K movie against those of the same movie at DVD
// size. Two 60-second sources are made with FFmpeg's program: a 3840 x 2160 HEVC movie (libx265; H.264
// where this FFmpeg has no HEVC encoder, which it then says) with AAC sound, as phones record, and the
// same movie scaled to 720 x 480. For each, the own side (this program again, as a whole program in a
// new home folder: nothing kept from another render) registers the movie as one title, applies the
// chronicle theme of the build tree's pack (its opening, top and chapter pages and the two links
// between them, 2490 frames) and renders the menus through the generator's transition stage, as a
// burn renders them; the movie itself is not converted. The figure is the wall time of that stage,
// each side's printed per run; the end prints the median of the runs' ratios (4K / 720 x 480) against
// its goal of at most 1.5, and the exit status says whether it was met. The sides alternate; both
// render the same number of frames.
//
// Usage: bench_menu_render_large [repetitions]
#include "BenchSupport.h"

#include "ConvertNotifier.h"
#include "ConvertObservable.h"
#include "StageTimeEstimate.h"
#include "TransitionConverter.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "Utility/LCommandResult.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "QelThread/QelObserver.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#ifndef VELMORA_THEMES
#error "VELMORA_THEMES names the build tree's theme folder"
#endif

namespace {

namespace fs = std::filesystem;
using namespace Velmora;

constexpr char kProgram[] = "bench_menu_render_large";
constexpr double kGoal = 1.5;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

// Waits for the final report of the theme's job.
class JobWatch : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const LCommandResultId kind = static_cast<LCommandResult*>(record)->GetResult();
        if (kind != COMMAND_RESULT_COMPLETED && kind != COMMAND_RESULT_ABORTED && kind != COMMAND_RESULT_FAILED) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_kind = kind;
        m_ended = true;
        m_changed.notify_all();
    }
    bool WaitForEnd() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        return m_kind == COMMAND_RESULT_COMPLETED;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    LCommandResultId m_kind = COMMAND_RESULT_STARTED;
};

// The own side: the movie as one title with the theme's menus, the menus rendered. Prints "menus S"
// (the stage's wall seconds) and "frames N".
int RenderMenus(const std::string& movie) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    const LFile file(LString(Os::FromNativePath(movie)), 0);
    std::shared_ptr<ILAssetItem> video = GetAssetItemManager()->RegisterVideo(file);
    std::shared_ptr<ILAssetItem> audio = GetAssetItemManager()->RegisterAudio(file);
    if (!video) {
        Abandon(movie + " is not a movie the media engine knows");
    }
    ILDvdStructManager* structure = CreateDvdStructManager();
    ILActionRunnerManager* runners = CreateActionRunnerManager();
    ILEffectKeeper* effects = CreateEffectKeeper(*structure);
    ILStyleKeeper* styles = CreateStyleKeeper(*runners, *structure, *effects);
    structure->GetStructDvd()->SetDiscTitle(LString(u"Phone"));
    structure->MakeCutList();
    ILStructCutList* list = structure->GetCutList(structure->GetCutListCount() - 1);
    list->SetCutListName(LString(u"Phone"));
    list->MakeStructCutNoLimit();
    list->GetStructCut(list->GetCutCount() - 1)->AddMediaUnitFromMedia(video, audio);
    if (styles->GetThemeCategoryCount() == 0) {
        Abandon("no menu themes are installed");
    }
    JobWatch watch;
    styles->AddObserver(&watch);
    styles->GenerateDvdStructTree();
    const bool made = watch.WaitForEnd();
    styles->RemoveObserver(&watch);
    if (!made) {
        Abandon("the theme's menus cannot be made");
    }
    double seconds = 0;
    {
        ConvertObservable observable;
        ConvertNotifier notifier(observable);
        StageTimeEstimate estimate;
        estimate.seconds = {0, 0, 0, 0, 100, 0};
        TransitionConverter converter(*structure, *effects, notifier);
        converter.EstimateTime();
        const auto start = std::chrono::steady_clock::now();
        try {
            converter.StartConvert(estimate);
        } catch (const std::exception& error) {
            Abandon(std::string("the menus were not rendered: ") + error.what());
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("menus %.3f\nframes %llu\n", seconds,
                static_cast<unsigned long long>(GetRenderedTransitionFrameCount()));
    std::fflush(stdout);
    runners->Release();
    styles->Release();
    effects->Release();
    structure->Release();
    return 0;
}

bool HasEncoder(const fs::path& folder, const std::string& name) {
    const std::string log = (folder / "encoders.txt").string();
    Bench::RunProgram({"ffmpeg", "-hide_banner", "-encoders"}, kProgram, log);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(" " + name + " ") != std::string::npos;
}

// One side's run in a new home below `folder`: the menus' seconds and frames.
struct Side {
    double seconds = 0;
    unsigned long long frames = 0;
};

Side Run(const fs::path& folder, const std::string& movie, const std::string& name, int run) {
    const fs::path home = folder / (name + "-home-" + std::to_string(run));
    fs::remove_all(home);
    Bench::WriteThemePackSettings(home, VELMORA_THEMES, kProgram);
    setenv("HOME", home.c_str(), 1);
    setenv("VELMORA_REGISTRY_DIR", (home / "registry").c_str(), 1);
    fs::create_directories(home / "tmp");
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
    const fs::path log = folder / (name + "-" + std::to_string(run) + ".log");
    fs::remove(log);
    // The own side's output goes to its log (RunOwnSide gives none): run it as a program of its own.
    Bench::RunProgram({fs::canonical("/proc/self/exe").string(), Bench::kOwnSide, movie}, kProgram, log.string());
    std::ifstream in(log);
    Side side;
    bool timed = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "menus") {
            timed = static_cast<bool>(words >> side.seconds);
        } else if (word == "frames") {
            words >> side.frames;
        }
    }
    fs::remove_all(home);
    if (!timed || side.frames == 0) {
        Abandon("the " + name + " side printed no menu time (see " + log.string() + ")");
    }
    return side;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> own = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return own.size() == 1 ? RenderMenus(own[0]) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    const bool hevc = HasEncoder(folder, "libx265");
    if (!hevc) {
        std::printf("this FFmpeg has no HEVC encoder (libx265): the 4K source is H.264\n");
    }
    const std::string large = (folder / "phone_4k.mp4").string();
    const std::string small = (folder / "phone_480.mp4").string();
    std::printf("making the sources (60 s, 3840 x 2160 %s, and the same at 720 x 480)\n", hevc ? "HEVC" : "H.264");
    std::fflush(stdout);
    std::vector<std::string> encode =
        hevc ? std::vector<std::string>{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error",
                                        "-tag:v", "hvc1"}
             : std::vector<std::string>{"-c:v", "libx264", "-preset", "veryfast"};
    std::vector<std::string> make = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc2=size=3840x2160:rate=30000/1001:duration=60", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=48000:duration=60", "-pix_fmt", "yuv420p"};
    make.insert(make.end(), encode.begin(), encode.end());
    for (const char* argument : {"-c:a", "aac", "-b:a", "128k", "-shortest"}) {
        make.emplace_back(argument);
    }
    make.push_back(large);
    Bench::RunProgram(make, kProgram);
    std::vector<std::string> scale = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", large, "-vf", "scale=720:480",
                                      "-pix_fmt", "yuv420p"};
    scale.insert(scale.end(), encode.begin(), encode.end());
    for (const char* argument : {"-c:a", "copy"}) {
        scale.emplace_back(argument);
    }
    scale.push_back(small);
    Bench::RunProgram(scale, kProgram);

    std::vector<double> larges;
    std::vector<double> smalls;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        const Side dvd = Run(folder, small, "720x480", i + 1);
        const Side phone = Run(folder, large, "3840x2160", i + 1);
        if (dvd.frames != phone.frames) {
            Abandon("the sides rendered " + std::to_string(dvd.frames) + " and " + std::to_string(phone.frames) +
                    " menu frames");
        }
        smalls.push_back(dvd.seconds);
        larges.push_back(phone.seconds);
        ratios.push_back(phone.seconds / dvd.seconds);
        std::printf("run %d: the menus over 3840 x 2160 %.2f s, over 720 x 480 %.2f s, ratio %.3f (%llu frames "
                    "each)\n",
                    i + 1, phone.seconds, dvd.seconds, ratios.back(), phone.frames);
        std::fflush(stdout);
    }
    std::printf("median of %d runs: over 3840 x 2160 %.2f s, over 720 x 480 %.2f s\n", repetitions,
                Bench::Median(larges), Bench::Median(smalls));
    return Bench::AtMost("ratio", Bench::Median(ratios), kGoal) ? 0 : 1;
}
