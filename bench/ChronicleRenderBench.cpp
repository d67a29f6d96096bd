// bench_chronicle_render: the chronicle theme's top page, all 900 frames at 720 x 480 on one thread,
// over a movie background (a 60-second DV clip played at half speed, blended, blurred and tinted),
// against FFmpeg's command-line program rendering 900 frames of its xfade transition at 720 x 480
// between two decodes of the same clip, alternately. Both sides run as whole programs pinned to one
// processor (the reference's demuxers and filters would otherwise share out among the processors
// what the page does on its one thread). Each run prints both wall times; the end the median of the
// runs' ratios against its goal of 1.0, and the exit status says whether it was met.
//
// Usage: bench_chronicle_render [repetitions]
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

#include <sched.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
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

// The own side: the page made over the clip and all its frames rendered.
int RenderTopPage(const std::string& clip) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    TImageSkelda::IsSupported(nullptr, 0); // the media engine's gate lets the clip through
    ILDvdStructManager* manager = CreateDvdStructManager();
    auto background = std::make_shared<ClipItem>(Os::FromNativePath(clip), Bench::kClipFrames);
    ILStructMenu* menu = nullptr;
    try {
        menu = ThemeArtwork::MakeSampleMenu(*manager, background, true, 4);
    } catch (const std::exception& error) {
        Bench::Abandon(kProgram, error.what());
    }
    {
        Chronicle::ChronicleTop page;
        page.SetFrameRate(30000, 1001);
        page.SetMenus(menu, nullptr);
        for (int frame = 1; frame <= page.GetLength(); ++frame) {
            const TImage* picture = page.RenderFrameMode0(frame, kWidth, kHeight);
            if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
                Bench::Abandon(kProgram, "frame " + std::to_string(frame) + " was not rendered");
            }
        }
    }
    manager->Release();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> own = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return own.size() == 1 ? RenderTopPage(own[0]) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    Bench::PinTo(Bench::AllowedProcessors(kProgram), 1, kProgram); // this program and what it starts

    const std::vector<std::string> reference = {
        "ffmpeg", "-nostdin", "-v", "error", "-threads", "1", "-filter_threads", "1", "-i", clip, "-threads", "1",
        "-i", clip, "-filter_complex",
        "[0:v][1:v]xfade=transition=fade:duration=20:offset=5,scale=720:480,format=bgr24", "-frames:v", "900",
        "-f", "null", "-"};
    std::vector<double> pages;
    std::vector<double> references;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        pages.push_back(Bench::RunOwnSide({clip}, kProgram).wall);
        references.push_back(Bench::RunProgram(reference, kProgram).wall);
        ratios.push_back(pages.back() / references.back());
        std::printf("run %d: chronicle top page %.3f s, ffmpeg xfade %.3f s, ratio %.3f (900 frames each, "
                    "whole programs on one processor)\n",
                    i + 1, pages.back(), references.back(), ratios.back());
        std::fflush(stdout);
    }
    std::printf("median of %d runs: chronicle top page %.3f s, ffmpeg xfade %.3f s\n", repetitions,
                Bench::Median(pages), Bench::Median(references));
    return Bench::AtMost("ratio", Bench::Median(ratios), 1.0) ? 0 : 1;
}
