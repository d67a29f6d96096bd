// bench_scene_changes: every scene change the plug-in lists (the built-in cut and the effects of the pt
// libraries installed beside it: ptGlint's, ptDrift's, ptScene3D's and the probe library's when the
// tests are built; ptScene3D's GL on llvmpipe with its own thread count, as in the program), each over its own length rendered frame by frame by RenderFrameMode0 at 640 x 480 between
// two stills, against FFmpeg's command-line program cross-fading the same two stills with its xfade
// filter at that size and length, alternately, both as whole programs. Each effect prints its four letters with the median of
// the runs' ratios against its goal of 2.0. Then each effect of the pt libraries again, as the
// authoring engine draws a slide show's transition: RenderSlideTransition of the slide-show effect
// plug-in (AsPictureRun, with the same pt libraries beside it) frame by frame at 720 x 480 between two
// stills, against FFmpeg's xfade of two 720 x 480 stills of that length ("<letters> slide ratio",
// goal 2.0). The exit status says whether every goal was met.
//
// Usage: bench_scene_changes [repetitions]
#include "BenchSupport.h"

#include "ModelDoubles/FakeAssetItem.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "AuthoringEngine/AsEffectPlugin.h"
#include "TransitionInterface/ITransitionSceneChange.h"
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
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "bench_scene_changes";
constexpr double kGoal = 2.0;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSlideWidth = 720;
constexpr int kSlideHeight = 480;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

std::string Letters(int id) {
    std::string letters;
    for (int shift = 0; shift < 32; shift += 8) {
        letters.push_back(static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF));
    }
    return letters;
}

// A still of two colour bands, written as PNG.
void WriteStill(const std::string& path, uint32_t top, uint32_t bottom, int width = kWidth, int height = kHeight) {
    TImage picture;
    if (!picture.Create(width, height, 24)) {
        Abandon("no picture");
    }
    for (int y = 0; y < height; ++y) {
        const uint32_t colour = y < height / 2 ? top : bottom;
        uint8_t* row = picture.GetLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(colour);
            row[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(colour >> 16);
        }
    }
    if (picture.SetImage(TImagePNG(), Velmora::Os::Utf8ToUtf16(path).c_str(), 1) != 0) {
        Abandon("cannot write " + path);
    }
}

// The plug-in folder: the scene-change plug-in with its names file and every pt library installed
// beside it, and the probe library when there is one.
void MakePluginFolder(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path installed = fs::path(SCENE_CHANGE_PLUGIN).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(installed)) {
        const std::string name = entry.path().filename().string();
        if (name == "scWipeHost.so" || name == "ptBlank.txt" || name.rfind("pt", 0) == 0) {
            fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
        }
    }
#ifdef PT_PROBE_FOLDER
    for (const char* name : {"ptProbe.so", "ptProbe.txt"}) {
        fs::copy_file(fs::path(PT_PROBE_FOLDER) / name, folder / name, fs::copy_options::overwrite_existing);
    }
#endif
}

struct Plugin {
    void* library = nullptr;
    Velmora::CreateInstanceFunction create = nullptr;
};

Plugin LoadPlugin(const fs::path& folder) {
    Plugin plugin;
    plugin.library = dlopen((folder / "scWipeHost.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin.library == nullptr) {
        Abandon(std::string("the plug-in does not load: ") + dlerror());
    }
    plugin.create = reinterpret_cast<Velmora::CreateInstanceFunction>(
        dlsym(plugin.library, Velmora::CREATE_INSTANCE_EXPORT));
    if (plugin.create == nullptr) {
        Abandon("the plug-in has no CreateInstance");
    }
    return plugin;
}

struct Effect {
    int id;
    int durationMs;
    int frames;
};

// The listed effects, with their lengths in frames at 29.97.
std::vector<Effect> ListEffects(const Plugin& plugin) {
    Velmora::ITransition* object = plugin.create(&Velmora::TransitionKind::SceneChange, false);
    auto* face = dynamic_cast<Velmora::ITransitionSceneChange*>(object);
    if (face == nullptr) {
        Abandon("the plug-in gave no scene-change object");
    }
    std::vector<Effect> effects;
    for (int i = 0; i < face->GetEffectCount(); ++i) {
        const int duration = face->GetEffectDuration(i);
        effects.push_back({face->GetEffectId(i), duration,
                           static_cast<int>(Velmora::LVideoTime(duration).GetFrameIndex())});
    }
    object->Release();
    return effects;
}

// The own side: the effect `id` rendered over its length between the two stills.
int RenderEffect(const fs::path& folder, int id) {
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    const Plugin plugin = LoadPlugin(folder / "plugins");
    const Velmora::GUID kind = Velmora::TransitionKind::SceneChangeEffectGuid(static_cast<uint32_t>(id));
    Velmora::ITransition* object = plugin.create(&kind, false);
    auto* face = dynamic_cast<Velmora::ITransitionSceneChange*>(object);
    if (face == nullptr) {
        Abandon("no object for " + Letters(id));
    }
    object->SetFrameRate(30000, 1001);
    const std::u16string from = Velmora::Os::Utf8ToUtf16((folder / "from.png").string());
    const std::u16string to = Velmora::Os::Utf8ToUtf16((folder / "to.png").string());
    face->SetClips(std::make_shared<Velmora::Testing::FakeAssetItem>(from.c_str(), 0, 0), 0,
                   std::make_shared<Velmora::Testing::FakeAssetItem>(to.c_str(), 0, 0), 0);
    face->SetLength(Velmora::LVideoTime(face->GetEffectDuration(id)));
    const int frames = object->GetLength();
    for (int frame = 1; frame <= frames; ++frame) {
        TImage* picture = object->RenderFrameMode0(frame, kWidth, kHeight);
        if (picture == nullptr || picture->GetWidth() != kWidth || picture->GetHeight() != kHeight) {
            Abandon("frame " + std::to_string(frame) + " of " + Letters(id) + " was not rendered");
        }
        // The middle frame shows the stills: something of them is drawn, not the empty black stage.
        if (frame == (frames + 1) / 2 &&
            std::all_of(picture->GetBits(), picture->GetBits() + picture->GetSize(), [](uint8_t b) { return b == 0; })) {
            Abandon("the middle frame of " + Letters(id) + " is black: the stills were not read");
        }
    }
    object->Release();
    dlclose(plugin.library);
    return 0;
}

// The slide-show side: set `set` of the slide-show effect plug-in (installed in folder/authoring with
// the pt libraries beside it) over `frames` frames between two 720 x 480 24-bit stills, frame i at
// progress i / frames, as the authoring engine draws a slide show's transition.
int RenderSlides(const fs::path& folder, int set, int frames) {
    const fs::path plugin = folder / "authoring" / "AuthoringPlugins" / "AsPictureRun.so";
    void* library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Abandon(std::string("the slide-show plug-in does not load: ") + dlerror());
    }
    auto initialize = reinterpret_cast<SFX_InitializeFunction>(dlsym(library, "SFX_Initialize"));
    auto filterByIndex = reinterpret_cast<SFX_GetFilterInfoByIndexFunction>(dlsym(library, "SFX_GetFilterInfoByIndex"));
    auto create = reinterpret_cast<SFX_CreateInstanceByIDFunction>(dlsym(library, "SFX_CreateInstanceByID"));
    auto dispose = reinterpret_cast<SFX_DisposeInstanceFunction>(dlsym(library, "SFX_DisposeInstance"));
    const uint32_t english[] = {0x656E, 0};
    SFX_InitInfo info{};
    info.languages = english;
    SFX_FilterInfo filter{};
    if (initialize == nullptr || filterByIndex == nullptr || create == nullptr || dispose == nullptr ||
        initialize(&info) != 0 || filterByIndex(0, &filter) != 0) {
        Abandon("the slide-show plug-in does not initialise");
    }
    SFX_MediaType media{};
    media.kind = 2;
    media.format.bitsPerPixel = 24;
    media.format.width = kSlideWidth;
    media.format.height = kSlideHeight;
    SFX_Instance instance{};
    if (create(0x00020000u + static_cast<uint32_t>(set), 0x00020001u, &instance, &media) != 0) {
        Abandon("no instance of set " + std::to_string(set));
    }
    std::vector<uint8_t> pictures[3];
    SFX_Frame frame[3]{};
    for (int i = 0; i < 3; ++i) {
        pictures[i].assign(static_cast<size_t>(kSlideWidth) * 3 * kSlideHeight, 0);
        frame[i].bytesPerRow = kSlideWidth * 3;
        frame[i].bits = pictures[i].data();
    }
    for (const auto& [index, top, bottom] : {std::tuple{0, 0xC03020u, 0x2040A0u}, std::tuple{1, 0x20A040u, 0xE0E0E0u}}) {
        for (int y = 0; y < kSlideHeight; ++y) {
            const uint32_t colour = y < kSlideHeight / 2 ? top : bottom;
            for (int x = 0; x < kSlideWidth; ++x) {
                uint8_t* pixel = pictures[index].data() + (static_cast<size_t>(y) * kSlideWidth + x) * 3;
                pixel[0] = static_cast<uint8_t>(colour);
                pixel[1] = static_cast<uint8_t>(colour >> 8);
                pixel[2] = static_cast<uint8_t>(colour >> 16);
            }
        }
    }
    for (int i = 0; i < frames; ++i) {
        const double progress = static_cast<double>(i) / frames;
        if (filter.render(&instance, &frame[0], &frame[1], &frame[2], progress) != 3) {
            Abandon("frame " + std::to_string(i) + " of set " + std::to_string(set) + " was not drawn");
        }
    }
    dispose(&instance);
    dlclose(library);
    return 0;
}

// FFmpeg's cross-fade of the same stills, at the same size and length, decoded to nothing.
double FadeWithFfmpeg(const fs::path& folder, const Effect& effect, const std::string& from = "from.png",
                      const std::string& to = "to.png", int width = kWidth, int height = kHeight) {
    const std::string seconds = std::to_string(effect.durationMs / 1000.0);
    const std::vector<std::string> arguments = {
        "ffmpeg", "-nostdin", "-v", "error", "-loop", "1", "-framerate", "30000/1001", "-t", seconds, "-i",
        (folder / from).string(), "-loop", "1", "-framerate", "30000/1001", "-t", seconds, "-i",
        (folder / to).string(), "-filter_complex",
        "[0][1]xfade=transition=fade:duration=" + seconds + ":offset=0,scale=" + std::to_string(width) + ":" +
            std::to_string(height) + ",format=bgra",
        "-frames:v", std::to_string(std::max(effect.frames, 1)), "-f", "null", "-"};
    return Bench::RunProgram(arguments, kProgram).wall;
}

} // namespace

int main(int argc, char** argv) {
    // The 3-D scene changes draw on llvmpipe with as many threads as it takes by itself, as they do in
    // the program (FFmpeg's xfade uses the machine's processors too); LP_NUM_THREADS set by the caller
    // still holds.
    bool ownSide = false;
    const std::vector<std::string> arguments = Bench::OwnSideArguments(argc, argv, ownSide);
    if (ownSide) {
        if (arguments.size() == 4 && arguments[0] == "slide") {
            return RenderSlides(arguments[1], std::atoi(arguments[2].c_str()), std::atoi(arguments[3].c_str()));
        }
        return arguments.size() == 2 ? RenderEffect(arguments[0], std::atoi(arguments[1].c_str())) : 2;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Velmora::Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    Velmora::LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    WriteStill((folder / "from.png").string(), 0xC03020, 0x2040A0);
    WriteStill((folder / "to.png").string(), 0x20A040, 0xE0E0E0);
    WriteStill((folder / "from-slide.png").string(), 0xC03020, 0x2040A0, kSlideWidth, kSlideHeight);
    WriteStill((folder / "to-slide.png").string(), 0x20A040, 0xE0E0E0, kSlideWidth, kSlideHeight);
    MakePluginFolder(folder / "plugins");
    // The slide-show plug-in as installed: AuthoringPlugins beside TransitionPlugins.
    MakePluginFolder(folder / "authoring" / "TransitionPlugins");
    fs::create_directories(folder / "authoring" / "AuthoringPlugins");
    fs::copy_file(SLIDE_SHOW_PLUGIN, folder / "authoring" / "AuthoringPlugins" / "AsPictureRun.so",
                  fs::copy_options::overwrite_existing);
    std::vector<Effect> effects;
    {
        const Plugin plugin = LoadPlugin(folder / "plugins");
        effects = ListEffects(plugin);
        dlclose(plugin.library);
    }
    bool met = true;
    for (const Effect& effect : effects) {
        std::vector<double> ratios;
        for (int i = 0; i < repetitions; ++i) {
            const double own =
                Bench::RunOwnSide({folder.string(), std::to_string(effect.id)}, kProgram).wall;
            const double reference = FadeWithFfmpeg(folder, effect);
            ratios.push_back(own / reference);
            std::printf("%s run %d: %d frames, scene change %.3f s, ffmpeg xfade %.3f s, ratio %.3f\n",
                        Letters(effect.id).c_str(), i + 1, effect.frames, own, reference, ratios.back());
            std::fflush(stdout);
        }
        met = Bench::AtMost(Letters(effect.id) + " ratio", Bench::Median(ratios), kGoal) && met;
    }
    // The pt effects through the slide-show plug-in: its sets in the registry's order, the scene-change
    // list's after its built-in cut.
    for (size_t set = 0; set + 1 < effects.size(); ++set) {
        const Effect& effect = effects[set + 1];
        std::vector<double> ratios;
        for (int i = 0; i < repetitions; ++i) {
            const double own = Bench::RunOwnSide({"slide", folder.string(), std::to_string(set),
                                                  std::to_string(std::max(effect.frames, 1))},
                                                 kProgram)
                                   .wall;
            const double reference =
                FadeWithFfmpeg(folder, effect, "from-slide.png", "to-slide.png", kSlideWidth, kSlideHeight);
            ratios.push_back(own / reference);
            std::printf("%s slide run %d: %d frames at 720 x 480, RenderSlideTransition %.3f s, ffmpeg xfade %.3f s, "
                        "ratio %.3f\n",
                        Letters(effect.id).c_str(), i + 1, effect.frames, own, reference, ratios.back());
            std::fflush(stdout);
        }
        met = Bench::AtMost(Letters(effect.id) + " slide ratio", Bench::Median(ratios), kGoal) && met;
    }
    return met ? 0 : 1;
}
