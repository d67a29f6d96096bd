// bench_long_title: the chronicle theme's top page, all 900 frames at 720 x 480 on one thread, over a
// still background, once titled "A Summer by the Sea" and once with a 2 MB title (one line of words
// without end), alternately. Each run prints both times, the end the median of the runs' ratios (the
// long title's time over the short one's) against its goal of at most 2; the exit code is 1 when it is
// missed. It works in a private temporary folder that it removes.
//
// Usage: bench_long_title [repetitions]
#include "BenchSupport.h"

#include "ChroniclePages.h"
#include "ThemePack.h"

#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILGlyphEffectText.h"
#include "DiscLayout/ILStructMenu.h"
#include "MediaEngine/TImageSkelda.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LVideoSystemSetting.h"

#include <algorithm>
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

constexpr char kProgram[] = "bench_long_title";
constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr size_t kLongTitleBytes = 2 * 1024 * 1024;

// The page's whole time (making it included: the title is laid out there too) and its slowest frame.
struct PageTimes {
    double total = 0;
    double slowestFrame = 0;
};

PageTimes TimeTopPage(ILStructMenu* menu) {
    PageTimes times;
    const auto start = Clock::now();
    auto page = std::make_unique<Chronicle::ChronicleTop>();
    page->SetFrameRate(30000, 1001);
    page->SetMenus(menu, nullptr);
    const int frames = page->GetLength();
    for (int frame = 1; frame <= frames; ++frame) {
        const auto frameStart = Clock::now();
        const TImage* picture = page->RenderFrameMode0(frame, kWidth, kHeight);
        times.slowestFrame =
            std::max(times.slowestFrame, std::chrono::duration<double>(Clock::now() - frameStart).count());
        if (picture == nullptr || picture->GetHeight() != kHeight) {
            Bench::Abandon(kProgram,
                           "frame " + std::to_string(frame) + " of " + std::to_string(frames) + " failed");
        }
    }
    page.reset();
    times.total = std::chrono::duration<double>(Clock::now() - start).count();
    return times;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path& folder = Bench::PrivateFolder(kProgram);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    TImageSkelda::IsSupported(nullptr, 0);

    ILDvdStructManager* manager = CreateDvdStructManager();
    // A background picture that is not there: the page draws its own backdrop, the text is the work.
    auto background =
        std::make_shared<Testing::FakeAssetItem>((folder / "none.png").u16string().c_str(), 0, 0);
    ILStructMenu* menu = nullptr;
    try {
        menu = ThemeArtwork::MakeSampleMenu(*manager, background, false, 4);
    } catch (const std::exception& error) {
        Bench::Abandon(kProgram, error.what());
    }
    const std::u16string shortTitle = u"A Summer by the Sea";
    std::u16string longTitle;
    while (longTitle.size() * sizeof(char16_t) < kLongTitleBytes) {
        longTitle += u"A Summer by the Sea ";
    }

    std::vector<double> shortTimes;
    std::vector<double> longTimes;
    std::vector<double> ratios;
    for (int i = 0; i < repetitions; ++i) {
        menu->GetTitle()->SetText(shortTitle.c_str());
        const PageTimes shortPage = TimeTopPage(menu);
        menu->GetTitle()->SetText(longTitle.c_str());
        const PageTimes longPage = TimeTopPage(menu);
        shortTimes.push_back(shortPage.total);
        longTimes.push_back(longPage.total);
        ratios.push_back(longPage.total / shortPage.total);
        std::printf(
            "run %d: short title %.3f s (slowest frame %.1f ms), 2 MB title %.3f s (slowest frame %.1f ms), "
            "ratio %.3f\n",
            i + 1, shortPage.total, 1000 * shortPage.slowestFrame, longPage.total,
            1000 * longPage.slowestFrame, ratios.back());
    }
    std::printf("median of %d runs: short title %.3f s, 2 MB title %.3f s\n", repetitions,
                Bench::Median(shortTimes), Bench::Median(longTimes));
    const double ratio = Bench::Median(ratios);
    manager->Release();
    return Bench::AtMost("ratio", ratio, 2.0) ? 0 : 1;
}
