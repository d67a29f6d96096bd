// bench_project_load: opening a project of 16 movie folders of 98 cuts (every cut a movie of the
// 60-second DV clip with its sound, a 32-picture album with its slide show, and the menu tree of a
// fixture theme) through the project readers, against parsing the same file alone. The load counts
// everything the load command does: the reset, the readers, the registration of every media file
// and the restore pass of the menu tree. Both are timed inside this run. Each run prints its times,
// the end the median of the runs' ratios against its goal of at most 10; the exit status says whether
// it was met.
//
// Usage: bench_project_load [runs]
#include "AsPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"
#include "ProjectElementNames.h"

#include "BenchSupport.h"
#include "FixtureWriter.h"
#include "Recipes.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "ThemeFixtures/ThemeFixtureBuilder.h"

#include "ActionRunner/ILActionRunnerManager.h"
#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemManager.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;
using Clock = std::chrono::steady_clock;
constexpr const char* PROGRAM = "bench_project_load";

// Lets `std::unique_ptr` hold the factories' objects, which are given back through `Release()`
// rather than `delete`. The pointer skips its deleter when null, so a factory that returned
// nothing causes no call here.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};

LString Wide(const std::string& text) {
    return LString(Os::Utf8ToUtf16(text));
}

// The still and the sound of the media fixtures, written into `folder` once.
std::string Fixture(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    if (!fs::exists(path)) {
        for (const MediaFixtures::Recipe& recipe : MediaFixtures::AllRecipes()) {
            if (recipe.fileName == name) {
                // Written under a `.partial` name and renamed only when complete: a run stopped
                // midway leaves nothing under the final name that the `exists` test above would
                // take for a finished fixture.
                MediaFixtures::WriteFixture(recipe, path.string() + ".partial");
                fs::rename(path.string() + ".partial", path);
            }
        }
    }
    // Still absent when no recipe carries this name, since the loop then ends without writing.
    if (!fs::exists(path)) {
        Bench::Abandon(PROGRAM, "no media fixture " + name);
    }
    return path.string();
}

// Fills `structure` by position: the list made in round `folder` is fetched back as number
// `folder`, and the album as number 0. It therefore has to start with no cut lists and no still
// lists. Every cut and still registers the same few files again, so the catalogue is asked for the
// movie and the sound 16 x 98 = 1568 times each.
void BuildProject(ILDvdStructManager& structure, const std::string& movie, const std::string& sound,
                  const std::string& picture) {
    ILAssetItemManager& catalogue = *GetAssetItemManager();
    for (unsigned folder = 0; folder < 16; ++folder) {
        structure.MakeCutList();
        ILStructCutList& list = *structure.GetCutList(folder);
        list.SetCutListName(Wide("Folder " + std::to_string(folder + 1)));
        for (unsigned cut = 0; cut < 98; ++cut) {
            std::shared_ptr<ILAssetItem> video = catalogue.RegisterVideo(LFile(Wide(movie), 0));
            std::shared_ptr<ILAssetItem> audio = catalogue.RegisterAudio(LFile(Wide(sound), 0));
            if (!video || !audio) {
                Bench::Abandon(PROGRAM, "the media fixtures were refused");
            }
            // Shifts the start so that neighbouring cuts differ, repeating after 50: cut 0 starts
            // at 0, cut 49 at 1960, cut 50 at 0 again and cut 97 at 1880. The end is thus never
            // beyond 31960.
            const long long in = 40 * (cut % 50);
            video->SetSpan(LVideoTimeSpan(LVideoTime(in), LVideoTime(in + 30000)));
            audio->SetSpan(LVideoTimeSpan(0, 1000));
            list.MakeStructCut();
            ILStructCut& made = *list.GetStructCut(cut);
            made.AddMediaUnitFromMedia(video, audio);
            made.SetCaptionTitle(Wide("Chapter " + std::to_string(cut + 1)));
        }
    }
    structure.MakeStillList();
    ILStructStillList& album = *structure.GetStillList(0);
    for (unsigned still = 0; still < 32; ++still) {
        album.MakeStructStill(
            std::dynamic_pointer_cast<ILAssetItemPicture>(catalogue.RegisterPicture(LFile(Wide(picture), 0))));
    }
    // Has to come before `GetSlideShow()`, whose result is used at once.
    album.CreateSlideShow();
    album.GetSlideShow()->BuildCells();
}

} // namespace

// Builds the project in memory, saves it once, then in each run empties the structure and loads
// that one file back into it. The same structure and style keeper serve the save and all the
// loads.
int main(int argc, char** argv) {
    const fs::path& folder = Bench::PrivateFolder(PROGRAM);
    // Zero, a negative number or text that is no number gives one run, so the medians below always
    // have a value to work on.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<Os::DriveEntry> drives;
    Bench::Isolate(folder, drives);
    ThemeFixtures::WriteThemes((folder / "themes").string());
    // The stream is a temporary, closed at the end of this statement, so the section is on disk
    // before the style keeper is created. It makes no directories: `registry` has to exist by now.
    std::ofstream((folder / "registry" / "machine.reg").string())
        << "REGEDIT4\n\n" << ThemeFixtures::MachineRegistrySection((folder / "themes").string());
    LVideoTime::SetVideoSystem(VS_NTSC);
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);
    const std::string movie = Bench::DvClip(folder, PROGRAM);
    const std::string sound = Fixture(folder, "tone.wav");
    const std::string picture = Fixture(folder, "still.jpg");

    // The order of these four matters: the later ones are made over references to the earlier
    // ones, and locals are destroyed in reverse, so the style keeper is released first and the
    // structure last.
    std::unique_ptr<ILDvdStructManager, Releaser<ILDvdStructManager>> structure(CreateDvdStructManager());
    std::unique_ptr<ILActionRunnerManager, Releaser<ILActionRunnerManager>> runner(CreateActionRunnerManager());
    std::unique_ptr<ILEffectKeeper, Releaser<ILEffectKeeper>> effects(CreateEffectKeeper(*structure));
    std::unique_ptr<ILStyleKeeper, Releaser<ILStyleKeeper>> styles(CreateStyleKeeper(*runner, *structure, *effects));
    if (!structure || !runner || !effects || !styles || styles->GetThemeCategoryCount() == 0) {
        Bench::Abandon(PROGRAM, "the structure or the fixture themes could not be made");
    }
    structure->GetStructDvd()->SetNtscSetting(true);
    BuildProject(*structure, movie, sound, picture);
    styles->GenerateDvdStructTree();

    const fs::path project = folder / "work" / "Bench.rlq";
    {
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileWriter writer(Wide(project.string()));
        AsPlanKeeper(*structure, *styles, context).Save(writer, LString(u"MenuEditPage"), std::chrono::milliseconds(0));
        // Closed before the result is looked at and the file's size is taken below.
        writer.Close();
        if (context.Result().GetResult() != COMMAND_RESULT_COMPLETED) {
            Bench::Abandon(PROGRAM, "the project could not be saved");
        }
    }
    const auto size = fs::file_size(project);

    std::vector<double> ratios;
    std::vector<double> loads;
    std::vector<double> parses;
    for (int run = 0; run < runs; ++run) {
        // What the last load registered goes with the structure it filled.
        structure->ClearStructure();
        // Both clearing steps stay outside the two timed stretches. In the first run they drop
        // what `BuildProject` made, later what the previous load made.
        GetAssetItemManager()->RemoveUnusedItems();
        const Clock::time_point parseStart = Clock::now();
        {
            // Only making and destroying the reader is timed; the braces end its life before the
            // clock is read again.
            LXmlFileReader reader(Wide(project.string()));
        }
        const double parse = std::chrono::duration<double>(Clock::now() - parseStart).count();

        // A new context for each run, so the result checked below belongs to this load alone.
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        const Clock::time_point loadStart = Clock::now();
        {
            // The load opens a reader of its own, so its time contains a parse too: a ratio of 10
            // leaves about nine parses' time for everything else.
            LXmlFileReader reader(Wide(project.string()));
            reader.ReadStartElement(LString(ProjectRootNames::ROOT));
            AsPlanKeeper(*structure, *styles, context).Load(reader, Wide(project.string()));
        }
        const double load = std::chrono::duration<double>(Clock::now() - loadStart).count();
        // A load that reports completion but brings back other than the 16 folders also ends the
        // benchmark, so its time never enters the medians.
        if (context.Result().GetResult() != COMMAND_RESULT_COMPLETED || structure->GetCutListCount() != 16) {
            Bench::Abandon(PROGRAM, "the load failed (" + std::to_string(context.Result().GetError()) + ", " +
                                        std::to_string(context.Result().GetErrorFileList().GetCount()) +
                                        " files)");
        }
        loads.push_back(load);
        parses.push_back(parse);
        // Each load is divided by the parse of its own run. The median of these need not equal the
        // quotient of the two medians printed at the end: loads 8, 9, 20 over parses 1, 3, 2 give
        // ratios 8, 3, 10 with median 8, while the medians 9 and 2 give 4.5.
        ratios.push_back(load / parse);
        std::printf("run %d: project load %.4f s, parse alone %.4f s, ratio %.1f (%ju bytes)\n", run + 1, load, parse,
                    ratios.back(), static_cast<uintmax_t>(size));
        std::fflush(stdout);
    }
    std::printf("median of %d runs: project load %.4f s, parse alone %.4f s\n", runs, Bench::Median(loads),
                Bench::Median(parses));
    return Bench::AtMost("ratio", Bench::Median(ratios), 10.0) ? 0 : 1;
}
