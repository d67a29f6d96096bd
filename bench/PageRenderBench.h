// What the menu theme render benchmarks share: a theme's top page over a 60-second DV clip as its
// background movie, all its frames at 720 x 480 on one thread, against FFmpeg's command-line program
// rendering 900 frames of its xfade transition at 720 x 480 between two decodes of the same clip.
// Both sides run as whole programs pinned to one processor (the reference's demuxers and filters would
// otherwise share out among the processors what the page does on its one thread). Each run prints both
// wall times; the end the median of the runs' ratios against the goal, and the exit status says
// whether it was met.
#pragma once

#include "BenchSupport.h"
#include "ClipItem.h"
#include "ThemePack.h"

#include "DiscLayout/ILStructMenu.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "MediaEngine/TImageSkelda.h"
#include "TBaseU/TImage.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Bench {

using namespace Velmora;

// The own side: a `Page` made over the clip and all its frames rendered at 720 x 480.
template <class Page> int RenderTopPage(const std::string& clip, const char* program) {
    constexpr int kWidth = 720;
    constexpr int kHeight = 480;
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    TImageSkelda::IsSupported(nullptr, 0); // the media engine's gate lets the clip through
    ILDvdStructManager* manager = CreateDvdStructManager();
    auto background = std::make_shared<ClipItem>(Os::FromNativePath(clip), kClipFrames);
    ILStructMenu* menu = nullptr;
    try {
        menu = ThemeArtwork::MakeSampleMenu(*manager, background, true, 4);
    } catch (const std::exception& error) {
        Abandon(program, error.what());
    }
    {
        Page page;
        page.SetFrameRate(30000, 1001);
        page.SetMenus(menu, nullptr);
        for (int frame = 1; frame <= page.GetLength(); ++frame) {
            const TImage* picture = page.RenderFrameMode0(frame, kWidth, kHeight);
            if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
                Abandon(program, "frame " + std::to_string(frame) + " was not rendered");
            }
        }
    }
    manager->Release();
    return 0;
}

// The benchmark's main: the own side when this run is one, else `argv[1]` (default 3) runs of both
// sides; the median ratio against `goal`.
template <class Page> int ComparePageWithXfade(int argc, char** argv, const char* program, const char* page,
                                               double goal) {
    bool ownSide = false;
    const std::vector<std::string> own = OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return own.size() == 1 ? RenderTopPage<Page>(own[0], program) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::filesystem::path& folder = PrivateFolder(program);
    std::vector<Os::DriveEntry> drives;
    Isolate(folder, drives);
    const std::string clip = DvClip(folder, program);
    PinTo(AllowedProcessors(program), 1, program); // this program and what it starts

    const std::vector<std::string> reference = XfadeOfClip(clip, 900, "5", "20");
    std::vector<double> pages;
    std::vector<double> references;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        pages.push_back(RunOwnSide({clip}, program).wall);
        references.push_back(RunProgram(reference, program).wall);
        ratios.push_back(pages.back() / references.back());
        std::printf("run %d: %s %.3f s, ffmpeg xfade %.3f s, ratio %.3f (900 frames each, "
                    "whole programs on one processor)\n",
                    i + 1, page, pages.back(), references.back(), ratios.back());
        std::fflush(stdout);
    }
    std::printf("median of %d runs: %s %.3f s, ffmpeg xfade %.3f s\n", repetitions, page, Median(pages),
                Median(references));
    return AtMost("ratio", Median(ratios), goal) ? 0 : 1;
}

} // namespace Bench
