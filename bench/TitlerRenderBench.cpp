// bench_titler_render: each of the five titler plug-ins (tiScrollOn, tiSwoopQuick, tiSwoop,
// tiScaleBounce, tiCrossDim, loaded from the build's plug-in folder as the effect loader loads them)
// over a movie background (a 60-second DV clip), all its frames at 720 x 480 on one thread, a title
// and a sub-title in white with a black edge; against FFmpeg's xfade transition between two decodes of
// the same clip, fading over as many frames at 720 x 480 on one thread. Both sides run as whole
// programs pinned to one processor, alternately. Each run prints both wall times; each titler prints
// "<library> ratio", the median of the runs' ratios, against its goal of 1.0, and the exit status says
// whether every goal was met.
//
// Usage: bench_titler_render [repetitions]
#include "BenchSupport.h"
#include "ClipItem.h"

#include "MediaEngine/TImageSkelda.h"
#include "TBaseU/TImage.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Velmora;

constexpr char kProgram[] = "bench_titler_render";
constexpr double kGoal = 1.0;
constexpr int kWidth = 720;
constexpr int kHeight = 480;

const char* const kLibraries[] = {"tiScrollOn", "tiSwoopQuick", "tiSwoop", "tiScaleBounce", "tiCrossDim"};

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

std::string LibraryPath(const std::string& library) {
    return std::string(TITLER_PLUGIN_DIR) + "/" + library + ".so";
}

// A new titler of the library, NTSC, with its length; the library stays loaded with the program.
ITransition* CreateTitler(const std::string& library) {
    void* handle = dlopen(LibraryPath(library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Abandon(library + " does not load: " + dlerror());
    }
    auto create = reinterpret_cast<CreateInstanceFunction>(dlsym(handle, CREATE_INSTANCE_EXPORT));
    ITransition* effect = create != nullptr ? create(&TransitionKind::Titler, false) : nullptr;
    if (dynamic_cast<ITransitionTitler*>(effect) == nullptr) {
        Abandon(library + " gave no titler");
    }
    return effect;
}

// The own side: the library's titler over the clip, all its frames rendered at 720 x 480.
int RenderTitler(const std::string& clip, const std::string& library) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    TImageSkelda::IsSupported(nullptr, 0); // the media engine's gate lets the clip through
    ITransition* effect = CreateTitler(library);
    auto* titler = dynamic_cast<ITransitionTitler*>(effect);
    effect->SetFrameRate(30000, 1001);
    titler->SetText(u"Lake Holiday", u"Summer 2026");
    titler->SetFont(u"Arial:bold", 60);
    titler->SetColor(0xFFFFFFFFu);
    titler->SetEdge1(3, 0x000000);
    titler->SetBackground(std::make_shared<Bench::ClipItem>(Os::FromNativePath(clip), Bench::kClipFrames));
    const int frames = effect->GetLength();
    for (int frame = 1; frame <= frames; ++frame) {
        const TImage* picture = effect->RenderFrameMode0(frame, kWidth, kHeight);
        if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
            Abandon("frame " + std::to_string(frame) + " of " + library + " was not rendered");
        }
        // The middle frame shows the movie: something is drawn, not the empty black stage.
        if (frame == (frames + 1) / 2 && std::all_of(picture->GetBits(), picture->GetBits() + picture->GetSize(),
                                                     [](uint8_t b) { return b == 0; })) {
            Abandon("the middle frame of " + library + " is black: the movie was not read");
        }
    }
    effect->Release();
    return 0;
}

// The titler's length in frames, read in this run (the plug-in is loaded here only for it).
int LengthOf(const std::string& library) {
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    ITransition* effect = CreateTitler(library);
    const int frames = effect->GetLength();
    effect->Release();
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> own = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return own.size() == 2 ? RenderTitler(own[0], own[1]) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<Os::DriveEntry> drives;
    const std::filesystem::path& folder = Bench::PrivateFolder(kProgram);
    Bench::Isolate(folder, drives);
    const std::string clip = Bench::DvClip(folder, kProgram);
    Bench::PinTo(Bench::AllowedProcessors(kProgram), 1, kProgram); // this program and what it starts

    bool met = true;
    for (const char* library : kLibraries) {
        const int frames = LengthOf(library);
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.3f", frames * 1001.0 / 30000.0);
        const std::vector<std::string> reference = Bench::XfadeOfClip(clip, frames, "0", duration);
        std::vector<double> titlers;
        std::vector<double> references;
        std::vector<double> ratios;
        for (int i = 0; i < repetitions; ++i) {
            titlers.push_back(Bench::RunOwnSide({clip, library}, kProgram).wall);
            references.push_back(Bench::RunProgram(reference, kProgram).wall);
            ratios.push_back(titlers.back() / references.back());
            std::printf("%s run %d: titler %.3f s, ffmpeg xfade %.3f s, ratio %.3f (%d frames each, "
                        "whole programs on one processor)\n",
                        library, i + 1, titlers.back(), references.back(), ratios.back(), frames);
            std::fflush(stdout);
        }
        std::printf("%s median of %d runs: titler %.3f s, ffmpeg xfade %.3f s\n", library, repetitions,
                    Bench::Median(titlers), Bench::Median(references));
        met = Bench::AtMost(std::string(library) + " ratio", Bench::Median(ratios), kGoal) && met;
    }
    return met ? 0 : 1;
}
