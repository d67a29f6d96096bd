// bench_shake_render: each movie shake of the build's plug-in folder (shGentle, shRegular, shStrong)
// over its 450 NTSC frames rendered frame by frame by RenderFrameMode0 at 720 x 480 from three DV movie
// clips (5, 6 and 7 seconds) on one thread, against FFmpeg's command-line program decoding the same
// three clips one after the other through its bilinear rotate filter at 720 x 480 for 450 frames,
// alternately, both as whole programs pinned to one processor. Each shake prints its ratio (the median
// of the runs') against its goal of 1.5; the exit status says whether every goal was met.
//
// Usage: bench_shake_render [repetitions]
#include "BenchSupport.h"

#include "AssetItem/ILAssetItemList.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/TransitionInfo.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_shake_render";
constexpr const char* kShakes[] = {"shGentle", "shRegular", "shStrong"};
constexpr int kClipFrames[] = {150, 180, 210};
constexpr int kFrames = 450;
constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr double kGoal = 1.5;

// The own side: the shake of `library` over its 450 frames from the three clips.
int RenderShake(const std::string& library, const std::vector<std::string>& clips) {
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    const fs::path path = fs::path(SHAKE_PLUGIN_DIR) / (library + ".so");
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Bench::Abandon(kProgram, std::string("the plug-in does not load: ") + dlerror());
    }
    auto create = reinterpret_cast<Velmora::CreateInstanceFunction>(dlsym(handle, Velmora::CREATE_INSTANCE_EXPORT));
    Velmora::ITransition* object = create != nullptr ? create(&Velmora::TransitionKind::Shake, false) : nullptr;
    auto* shake = dynamic_cast<Velmora::ITransitionShake*>(object);
    if (shake == nullptr) {
        Bench::Abandon(kProgram, "no shake object in " + library);
    }
    object->SetFrameRate(30000, 1001);
    Velmora::ILAssetItemList list;
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::u16string file = Velmora::Os::Utf8ToUtf16(clips[i]);
        const long long ms = static_cast<long long>(kClipFrames[i]) * 1001 / 30;
        list.items.push_back(std::make_shared<Velmora::Testing::FakeAssetItem>(file.c_str(), 0, ms));
    }
    shake->SetMediaList(&list);
    const int frames = object->GetLength();
    if (frames != kFrames) {
        Bench::Abandon(kProgram, library + " lasts " + std::to_string(frames) + " frames, not 450");
    }
    bool drawn = false;
    for (int frame = 1; frame <= frames; ++frame) {
        TImage* picture = object->RenderFrameMode0(frame, kWidth, kHeight);
        if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
            Bench::Abandon(kProgram, "frame " + std::to_string(frame) + " of " + library + " was not rendered");
        }
        // Some frame of the clips shows their pictures: not every byte the same.
        if (!drawn && frame % 50 == 40) {
            const uint8_t* bits = picture->GetBits();
            drawn = std::any_of(bits, bits + picture->GetSize(), [bits](uint8_t b) { return b != bits[0]; });
        }
    }
    if (!drawn) {
        Bench::Abandon(kProgram, library + " drew no picture of the clips");
    }
    object->Release();
    dlclose(handle);
    return 0;
}

// FFmpeg decoding the three clips one after the other, scaled to 720 x 480 and turned a little more
// every frame by its bilinear rotate filter, for 450 frames into nothing.
double RotateWithFfmpeg(const std::vector<std::string>& clips) {
    std::vector<std::string> arguments = {"ffmpeg", "-nostdin", "-v", "error", "-threads", "1"};
    for (const std::string& clip : clips) {
        arguments.insert(arguments.end(), {"-i", clip});
    }
    arguments.insert(arguments.end(),
                     {"-filter_threads", "1", "-filter_complex",
                      "[0:v][1:v][2:v]concat=n=3:v=1:a=0,scale=720:480,rotate=a=0.002*n:bilinear=1,format=bgr24",
                      "-frames:v", std::to_string(kFrames), "-f", "null", "-"});
    return Bench::RunProgram(arguments, kProgram).wall;
}

} // namespace

int main(int argc, char** argv) {
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        return arguments.size() == 4 ? RenderShake(arguments[0], {arguments[1], arguments[2], arguments[3]}) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    std::vector<std::string> clips;
    for (int frames : kClipFrames) {
        clips.push_back(Bench::DvClip(folder, kProgram, frames));
    }
    // One thread each: the shake renders on the host's one render thread.
    Bench::PinTo(Bench::AllowedProcessors(kProgram), 1, kProgram);
    bool met = true;
    for (const char* library : kShakes) {
        std::vector<double> ratios;
        for (int i = 0; i < repetitions; ++i) {
            const double own = Bench::RunOwnSide({library, clips[0], clips[1], clips[2]}, kProgram).wall;
            const double reference = RotateWithFfmpeg(clips);
            ratios.push_back(own / reference);
            std::printf("%s run %d: %d frames at 720 x 480, shake %.3f s, ffmpeg rotate %.3f s, ratio %.3f\n",
                        library, i + 1, kFrames, own, reference, ratios.back());
            std::fflush(stdout);
        }
        met = Bench::AtMost(std::string(library) + " ratio", Bench::Median(ratios), kGoal) && met;
    }
    return met ? 0 : 1;
}
