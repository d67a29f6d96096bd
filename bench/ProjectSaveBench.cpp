// bench_project_save: the project writer saving a project of 16 movie folders of 98 cuts each (every cut
// with its movie and sound, a 32-picture album with its slide show, and the menu tree of a fixture
// theme), against a raw write of the same bytes through the same atomic save. The save's fixed pause
// before writing is left out: what is measured is the walk, the document and its save, both timed
// inside this run, in a private folder it removes. Each run prints its times, the end the median of
// the runs' ratios against its goal of at most 20, and the exit status says whether it was met.
//
// Usage: bench_project_save [runs]
#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"

#include "BenchSupport.h"

#include "StyleKeeper/ILStyleKeeper.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "os/DriveMap.h"
#include "os/File.h"
#include "os/Text.h"
#include "OsDoubles/TestDriveTable.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;
using Clock = std::chrono::steady_clock;

// An asset item built from the shared fake plus one asset interface, so that the video, sound and
// picture items differ only in `Kind`.
template <typename Kind> class BenchItem : public Testing::FakeAssetItem, public Kind {
public:
    // The fake base gets an empty path; the real text is kept in `m_text`, which GetPathName hands
    // out by reference, so that reference is good only while the item lives.
    BenchItem(const std::u16string& path, long long inMs, long long outMs)
        : FakeAssetItem(u"", inMs, outMs), m_text(path) {}
    const LString& GetPathName() override { return m_text; }

private:
    LString m_text;
};

class BenchPicture : public BenchItem<ILAssetItemPicture> {
public:
    using BenchItem::BenchItem;
    // No pixels are offered: the bench creates none of the /media files its items name, and needs
    // only their paths and times.
    TImage* CreateImage() override { return nullptr; }
    void SetPictureTag(long) override {}
    long GetPictureTag() override { return 0; }
};

// Lets unique_ptr hand an object back through its Release instead of `delete`; unique_ptr skips
// the call for a null pointer.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points the registry, temporary and configuration folders into the private folder, so it has to
// run before the managers in main are created. `drives` belongs to the caller because its address
// is registered as the drive table.
void Isolate(const fs::path& folder, std::vector<Os::DriveEntry>& drives) {
    for (const char* sub : {"registry", "tmp", "themes", "work", "config"}) {
        fs::create_directories(folder / sub);
    }
    setenv("VELMORA_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    drives = {Os::DriveEntry{u'C', Os::Utf8ToUtf16(folder.string()), Os::DriveEntry::Kind::Fixed}};
    Os::SetTestDriveTable(&drives);
    ThemeFixtures::WriteThemes((folder / "themes").string());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything can read the registry.
    std::ofstream((folder / "registry" / "machine.reg").string())
        << "REGEDIT4\n\n" << ThemeFixtures::MachineRegistrySection((folder / "themes").string());
}

// Fills the structure with 16 x 98 = 1568 cuts, then the album.
void BuildProject(ILDvdStructManager& structure) {
    for (unsigned folder = 0; folder < 16; ++folder) {
        structure.MakeCutList();
        // MakeCutList's result is not used: the new list is looked up by position, which relies on
        // list number `folder` being the one just made.
        ILStructCutList& list = *structure.GetCutList(folder);
        list.SetCutListName(LString(Os::Utf8ToUtf16("Folder " + std::to_string(folder + 1))));
        for (unsigned cut = 0; cut < 98; ++cut) {
            const std::string stem = "/media/movies/f" + std::to_string(folder) + "_c" + std::to_string(cut);
            // The movie runs from 1000 to 61000 ms and the sound from 0 to 60000 ms, so both last
            // 60 seconds although their in points differ.
            list.MakeStructCutFromMedia(
                std::make_shared<BenchItem<ILAssetItemVideo>>(Os::Utf8ToUtf16(stem + ".mpg"), 1000, 61000),
                std::make_shared<BenchItem<ILAssetItemAudio>>(Os::Utf8ToUtf16(stem + ".wav"), 0, 60000),
                LVideoSource());
            list.GetStructCut(cut)->SetCaptionTitle(LString(Os::Utf8ToUtf16("Chapter " + std::to_string(cut + 1))));
        }
    }
    structure.MakeStillList();
    ILStructStillList& album = *structure.GetStillList(0);
    for (unsigned still = 0; still < 32; ++still) {
        album.MakeStructStill(std::make_shared<BenchPicture>(
            Os::Utf8ToUtf16("/media/pictures/p" + std::to_string(still) + ".jpg"), 0, 0));
    }
    // Comes after the loop, when the album already holds its 32 pictures.
    album.CreateSlideShow();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path& folder = Bench::PrivateFolder("bench_project_save");
    // Text that is not a number reads as 0 and is raised to 1, so the medians below have at least
    // one value; without an argument there are 5 runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Declared ahead of the managers, so it is destroyed after them.
    std::vector<Os::DriveEntry> drives;
    Isolate(folder, drives);
    LVideoTime::SetVideoSystem(VS_NTSC);
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);

    // The four owners are released in reverse order: the style keeper first, then the effect
    // keeper, the runner and the structure, so each goes before the objects it was created from.
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> structure(CreateDvdStructManager());
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner(CreateActionRunnerManager());
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects(CreateEffectKeeper(*structure));
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> styles(CreateStyleKeeper(*runner, *structure, *effects));
    if (!structure || !runner || !effects || !styles || styles->GetThemeCategoryCount() == 0) {
        std::fprintf(stderr, "bench_project_save: the structure or the fixture themes could not be made\n");
        return 1;
    }
    structure->GetStructDvd()->SetNtscSetting(true);
    BuildProject(*structure);
    // Built once, after the cuts and the album exist and outside the timed part, so every run
    // saves the same project.
    styles->GenerateDvdStructTree();

    const fs::path project = folder / "work" / "Bench.rlq";
    const fs::path raw = folder / "work" / "Raw.rlq";
    std::vector<double> ratios;
    std::vector<double> saves;
    std::vector<double> writes;
    for (int run = 0; run < runs; ++run) {
        // A new context for each run keeps an earlier run's result from answering the check below.
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        const Clock::time_point start = Clock::now();
        {
            LXmlFileWriter writer(LString(Os::Utf8ToUtf16(project.string())));
            AsPlanKeeper(*structure, *styles, context).Save(writer, LString(u"MenuEditPage"),
                                                            std::chrono::milliseconds(0));
            // Closing is timed too, and the braces destroy the writer before the clock is read, so
            // work left to either still counts as saving.
            writer.Close();
        }
        const double save = std::chrono::duration<double>(Clock::now() - start).count();
        if (context.Result().GetResult() != COMMAND_RESULT_COMPLETED) {
            std::fprintf(stderr, "bench_project_save: the save failed (%d)\n", static_cast<int>(context.Result().GetError()));
            return 1;
        }
        // Read between the two timed spans, so neither includes it; the raw write then gets
        // exactly the bytes just saved.
        const std::string bytes = ReadAll(project);
        const Clock::time_point rawStart = Clock::now();
        if (Os::SaveFileAtomically(Os::Utf8ToUtf16(raw.string()), bytes.data(), bytes.size()) != 0) {
            std::fprintf(stderr, "bench_project_save: the raw write failed\n");
            return 1;
        }
        const double write = std::chrono::duration<double>(Clock::now() - rawStart).count();
        saves.push_back(save);
        writes.push_back(write);
        // Paired within the run: a save of 0.030 s against a write of 0.002 s gives 15, which
        // meets the goal.
        ratios.push_back(save / write);
        std::printf("run %d: project save %.4f s, raw write %.4f s, ratio %.1f (%zu bytes)\n", run + 1, save, write,
                    ratios.back(), bytes.size());
    }
    // The last figure is the median of the ratios, not the ratio of the two medians. Saves of 10,
    // 20 and 40 against writes of 1, 4 and 5 give ratios 10, 5 and 8, median 8, while the medians
    // 20 and 4 would give 5.
    std::printf("median of %d runs: project save %.4f s, raw write %.4f s, ratio %.1f\n", runs,
                Bench::Median(saves), Bench::Median(writes), Bench::Median(ratios));
    return Bench::AtMost("ratio", Bench::Median(ratios), 20.0) ? 0 : 1;
}
