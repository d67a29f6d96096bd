// bench_chronicle_render: the chronicle theme's top page, all 900 frames at 720 x 480 on one thread,
// over a movie background (a 60-second DV clip played at half speed, blended, blurred and tinted),
// against FFmpeg's command-line program rendering 900 frames of its xfade transition at 720 x 480
// between two decodes of the same clip on one thread, alternately. Each run prints its times, the end
// the median of the runs' ratios as "ratio R".
//
// Usage: bench_chronicle_render [work folder] [repetitions]
#include "BenchSupport.h"

#include "ChroniclePages.h"
#include "ThemePack.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructMenu.h"
#include "MediaEngine/TImageSkelda.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Path.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace Velmora;

constexpr char kProgram[] = "bench_chronicle_render";
constexpr int kWidth = 720;
constexpr int kHeight = 480;

// The clip as the menu's background movie.
class ClipItem : public Testing::FakeAssetItem, public ILAssetItemVideo {
public:
    ClipItem(const std::u16string& path, long long frames) : FakeAssetItem(path.c_str(), 0, 0) {
        LVideoTime out;
        out.SetFrameIndex(frames - 1);
        SetSpan(LVideoTimeSpan(LVideoTime(), out));
    }
};

double RenderTopPage(ILStructMenu* menu) {
    Chronicle::ChronicleTop page;
    page.SetFrameRate(30000, 1001);
    page.SetMenus(menu, nullptr);
    const auto start = Clock::now();
    for (int frame = 1; frame <= page.GetLength(); ++frame) {
        const TImage* picture = page.RenderFrameMode0(frame, kWidth, kHeight);
        if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
            Bench::Abandon(kProgram, "frame " + std::to_string(frame) + " was not rendered");
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / kProgram;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    TImageSkelda::IsSupported(nullptr, 0); // the media engine's gate lets the clip through
    const std::string clip = Bench::DvClip(folder, kProgram);

    ILDvdStructManager* manager = CreateDvdStructManager();
    auto background = std::make_shared<ClipItem>(Os::FromNativePath(clip), Bench::kClipFrames);
    ILStructMenu* menu = nullptr;
    try {
        menu = ThemeArtwork::MakeSampleMenu(*manager, background, true, 4);
    } catch (const std::exception& error) {
        Bench::Abandon(kProgram, error.what());
    }

    const std::vector<std::string> reference = {
        "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-filter_threads", "1", "-i", clip, "-threads", "1",
        "-i", clip, "-filter_complex",
        "[0:v][1:v]xfade=transition=fade:duration=20:offset=5,scale=720:480,format=bgr24", "-frames:v", "900",
        "-f", "null", "-"};
    std::vector<double> own;
    std::vector<double> references;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        own.push_back(RenderTopPage(menu));
        references.push_back(Bench::TimeProgram(reference, kProgram));
        ratios.push_back(own.back() / references.back());
        std::printf("run %d: chronicle top page %.3f s, ffmpeg xfade %.3f s, ratio %.3f (900 frames each)\n", i + 1,
                    own.back(), references.back(), ratios.back());
    }
    std::printf("median of %d runs: chronicle top page %.3f s, ffmpeg xfade %.3f s\n", repetitions,
                Bench::Median(own), Bench::Median(references));
    std::printf("ratio %.3f\n", Bench::Median(ratios));
    manager->Release();
    return 0;
}
