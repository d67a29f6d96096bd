// bench_generation_overhead: what the project generator adds to a disc on top of the encode. A
// 60-second NTSC DV clip is converted into a DVD program stream by the movie converter (through the
// media catalogue, as the generator's stages convert), then a burn generation runs over a structure
// holding that movie (one title of ten chapters, the still fixture theme's top and chapter menus) and
// the project is built on the engine's model back end, all in one run and timed inside it; three runs
// (or `repetitions`), each a program of its own (this one started again as its own side). Each prints
// its times and ratio = (generation + build) / conversion; the end the median ratio against its goal
// of at most 0.05, and the exit status says whether it was met.
//
// Usage: bench_generation_overhead [repetitions]
#include "BenchSupport.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AsBridge/LAsProject.h"
#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/StructVisitorBase.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "QelThread/QelObserver.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace Velmora;

constexpr char kProgram[] = "bench_generation_overhead";
constexpr int kChapters = 10;
constexpr long long kClipFrames = 1800; // the 60-second clip's pictures at 29.97

// The time of picture `frame` (NTSC): the chapters' bounds fall on pictures, the last on the end.
LVideoTime PictureTime(long long frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}
constexpr int32_t kBitRate = 6000000;

[[noreturn]] void Abandon(const std::string& why) {
    Bench::Abandon(kProgram, why);
}

LString Wide(const std::string& text) {
    return LString(Os::Utf8ToUtf16(text));
}

LVideoFormat DvdTarget() {
    LVideoFormat target(LVideoFormat::VC_MPEG2_PS, 1);
    target.width = 720;
    target.height = 480;
    target.aspectX = 4;
    target.aspectY = 3;
    target.bitRate = kBitRate;
    target.maxBitRate = 8000000;
    target.bitRateMode = 2;
    return target;
}

// Waits for the generation's final result.
class Outcome : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LGenerationResult*>(record);
        if (result.GetResult() >= COMMAND_RESULT_COMPLETED) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_final = result.GetResult();
            m_error = static_cast<int>(result.GetError());
            m_done.notify_all();
        }
    }
    // The final result kind and its error.
    std::pair<int, int> Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_final >= 0; });
        return {m_final, m_error};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_final = -1;
    int m_error = 0;
};

template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// The theme's page backgrounds and link transitions as its renders leave them.
struct RenderedMenus : StructVisitorBase {
    explicit RenderedMenus(std::shared_ptr<ILAssetItem> still, std::shared_ptr<ILAssetItem> movie)
        : m_still(std::move(still)), m_movie(std::move(movie)) {}
    void VisitStructMenu(ILStructMenu* menu) override { menu->SetTransitionItem(m_still); }
    void VisitStructLinkInfo(ILStructLinkInfo* link) override {
        if (ILStructMediaUnit* unit = link->GetTransitionData()) {
            unit->SetMediaItem(m_movie);
        }
    }
    std::shared_ptr<ILAssetItem> m_still;
    std::shared_ptr<ILAssetItem> m_movie;
};


// One measurement in this process: its times printed, the ratio returned.
double Measure() {
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    std::vector<Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    setenv("VELMORA_AUTHORING_BACKEND", "model", 1);
    const fs::path styles = folder / "engine-styles";
    const fs::path themes = folder / "themes";
    fs::create_directories(styles);
    fs::create_directories(themes);
    ThemeFixtures::WriteThemes(themes.string());
    {
        std::ofstream machine(folder / "registry" / "machine.reg", std::ios::binary);
        machine << "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n\"StylesFolder\"=\""
                << styles.string() << "\"\n\n"
                << ThemeFixtures::MachineRegistrySection(themes.string());
    }
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    LVideoTime::SetVideoSystem(VS_NTSC);
    const std::string clip = Bench::DvClip(folder, kProgram);

    // The reference: the clip into a DVD program stream.
    ILAssetItemManager& items = *GetAssetItemManager();
    const std::shared_ptr<ILAssetItem> source = items.RegisterVideo(LFile(Wide(clip), 0));
    if (!source) {
        Abandon("the catalogue refused " + clip);
    }
    const auto convertStart = Clock::now();
    const std::shared_ptr<ILAssetItemInfo> converted = source->ConvertTo(DvdTarget());
    const double conversion = std::chrono::duration<double>(Clock::now() - convertStart).count();
    if (!converted) {
        Abandon("the movie converter failed");
    }
    const LFile stream = converted->GetFile();

    // One title of ten chapters over the converted movie, and the theme's menus.
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> structure(CreateDvdStructManager());
    structure->GetStructDvd()->SetNtscSetting(true);
    structure->MakeCutList();
    ILStructCutList& title = *structure->GetCutList(0);
    for (int i = 0; i < kChapters; ++i) {
        std::shared_ptr<ILAssetItem> video = items.RegisterVideo(stream);
        std::shared_ptr<ILAssetItem> audio = items.RegisterAudio(stream);
        if (!video || !audio) {
            Abandon("the catalogue refused the converted stream");
        }
        const LVideoTimeSpan span(PictureTime(kClipFrames * i / kChapters),
                                  PictureTime(kClipFrames * (i + 1) / kChapters));
        video->SetSpan(span);
        audio->SetSpan(span);
        title.MakeStructCut();
        title.GetStructCut(title.GetCutCount() - 1)->AddMediaUnitFromMedia(video, audio);
    }
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner(CreateActionRunnerManager());
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects(CreateEffectKeeper(*structure));
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> keeper(CreateStyleKeeper(*runner, *structure, *effects));
    if (!keeper) {
        Abandon("no style keeper");
    }
    keeper->GenerateDvdStructTreeByGuid(LGuid(Wide(ThemeFixtures::Themes()[0].guid)));
    const std::shared_ptr<ILAssetItem> background = items.RegisterPicture(
        LFile(Wide((themes / ThemeFixtures::Themes()[0].folderName / "NTSC" / ThemeFixtures::SAMPLE_PICTURE_FILE_NAME)
                       .string()),
              0));
    std::shared_ptr<ILAssetItem> shortMovie = items.RegisterVideo(stream);
    if (!background || !shortMovie) {
        Abandon("the catalogue refused the menu backgrounds");
    }
    shortMovie->SetSpan(LVideoTimeSpan(LVideoTime(0), LVideoTime(1000)));
    RenderedMenus rendered(background, shortMovie);
    structure->GetStructDvd()->Accept(rendered);

    // The generation and the model build.
    std::shared_ptr<ILAsProjectSession> session = ILAsProjectSession::CreateAsProjectSession();
    if (!session) {
        Abandon("no engine session");
    }
    Outcome outcome;
    const auto generationStart = Clock::now();
    std::unique_ptr<ILAsLayoutBuilderManager, Releaser<ILAsLayoutBuilderManager>> manager(
        CreateAsLayoutBuilderManager(*structure, items, *effects, session));
    manager->AddObserver(&outcome);
    manager->CreateDvdBurnProject(kBitRate);
    const auto [kind, error] = outcome.Wait();
    const double generation = std::chrono::duration<double>(Clock::now() - generationStart).count();
    if (kind != COMMAND_RESULT_COMPLETED) {
        Abandon("the generation ended with result " + std::to_string(kind) + ", error " + std::to_string(error));
    }
    const std::shared_ptr<ILAsProjectSession> finished = manager->DetachAsProjectSession();
    manager.reset();
    const fs::path disc = folder / "disc";
    fs::remove_all(disc);
    fs::create_directories(disc);
    const auto buildStart = Clock::now();
    if (finished->GetProject()->BuildToFolder(Wide(disc.string()), LString(u"DVDVolume")).IsError()) {
        Abandon("the model build failed");
    }
    const double build = std::chrono::duration<double>(Clock::now() - buildStart).count();

    std::printf("%s: conversion %.3f s, generation %.3f s, build %.3f s\n", kProgram, conversion, generation, build);
    return (generation + build) / conversion;
}

} // namespace

int main(int argc, char** argv) {
    return Bench::MeasureInOwnRuns(argc, argv, kProgram, "ratio", 0.05, Measure);
}
