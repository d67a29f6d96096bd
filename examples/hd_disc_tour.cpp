// A tour of the HD data-disc creator: a project of two titles, each one cut of one whole movie, burnt
// through the drive manager onto a "stdio:" pseudo-drive whose disc is an image file.
//
// Usage: hd_disc_tour IMAGE TITLE MOVIE1 FOLDER1 CUT1 MOVIE2 FOLDER2 CUT2. TITLE names the disc, each
// FOLDER its title and each CUT its cut. The drive table "IMAGE.drives" is written beside IMAGE (one
// blank DVD-R of 4.7 GB). Each step of the burn shows one line it rewrites with its name and the
// burn's per cent, and the run ends on where the time went; then "disc N of M" for each disc written.
// Exit code 0 when the project is on disc. A movie the HD data disc cannot take is refused: one line
// names it and says why, exit 1.
#include "TourSupport.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "BurnerKeeper/ILBurnerKeeper.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "HdvDiscComposer/IHdvDiscComposerMgr.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"
#include "os/DebugOutput.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Velmora;

int Stop(const std::string& what) {
    std::fprintf(stderr, "hd_disc_tour: %s\n", what.c_str());
    return 1;
}

TourSupport::ProgressLine& Progress() {
    static TourSupport::ProgressLine line;
    return line;
}

// The name of a burn's step, by its status; null for the states that are no step.
const char* StepName(int32_t status) {
    static const char* const kSteps[] = {nullptr,
                                         "converting the movies",
                                         "making the index pages",
                                         "making the play lists",
                                         "making the VIDEO_TS folder",
                                         "making the other files",
                                         "making the project file",
                                         "formatting the disc",
                                         "writing the disc"};
    return status >= HDV_DISC_COMPOSER_STATUS_CONVERTING && status <= HDV_DISC_COMPOSER_STATUS_WRITING
               ? kSteps[status]
               : nullptr;
}

// Prints each disc written and keeps the burn's last record.
class BurnWatch : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<LHdvDiscComposerBurnCommandResult*>(record);
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_kind = result.GetResult();
        m_status = result.GetStatus();
        m_error = result.GetError();
        m_index = result.GetMediaIndex();
        m_max = result.GetMediaMax();
        if (m_kind == COMMAND_RESULT_PROGRESS) {
            if (const char* step = StepName(m_status)) {
                Progress().Show(step, static_cast<int>(std::min<uint32_t>(result.GetTotalProgress(), 100)));
            }
        }
        if (m_kind == COMMAND_RESULT_COMPLETED || m_kind == COMMAND_RESULT_FAILED || m_kind == COMMAND_RESULT_ABORTED ||
            (m_kind == COMMAND_RESULT_PROGRESS && m_status == HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC)) {
            m_changed.notify_all();
        }
    }
    // The burn's end or its request for another disc.
    void WaitForTurn() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] {
            return m_kind == COMMAND_RESULT_COMPLETED || m_kind == COMMAND_RESULT_FAILED ||
                   m_kind == COMMAND_RESULT_ABORTED ||
                   (m_kind == COMMAND_RESULT_PROGRESS && m_status == HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC);
        });
    }
    LCommandResultId Kind() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_kind;
    }
    std::string Describe() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return "result " + std::to_string(m_kind) + ", status " + std::to_string(m_status) + ", error " +
               std::to_string(m_error) + ", disc " + std::to_string(m_index) + " of " + std::to_string(m_max);
    }
    int Index() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_index;
    }
    int Max() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_max;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    LCommandResultId m_kind = COMMAND_RESULT_STARTED;
    int32_t m_status = HDV_DISC_COMPOSER_STATUS_IDLE;
    int32_t m_error = 0;
    int m_index = 0;
    int m_max = 0;
};

// Keeps the HD data-disc composer's refusals of clips from the debugger output, each "PATH cannot go
// on an HD data disc (WHY)".
class RefusalWatch : public Os::DebugOutputSink {
public:
    void Write(std::u16string_view line) override {
        const std::u16string_view mark = u"HdvDiscComposer: ";
        const size_t at = line.find(mark);
        if (at == std::u16string_view::npos ||
            line.find(u"cannot go on an HD data disc") == std::u16string_view::npos) {
            return;
        }
        std::u16string_view text = line.substr(at + mark.size());
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) {
            text.remove_suffix(1);
        }
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_refusals.push_back(Os::Utf16ToUtf8(std::u16string(text)));
    }
    std::vector<std::string> Refusals() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_refusals;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_refusals;
};

struct Title {
    std::string movie;
    std::string folder;
    std::string cut;
};

// Registers the movie and adds a title holding one cut of all of it.
bool AddTitle(ILDvdStructManager& structure, const Title& title) {
    const LFile file(LString(Os::FromNativePath(title.movie)), 0);
    std::shared_ptr<ILAssetItem> video = GetAssetItemManager()->RegisterVideo(file);
    std::shared_ptr<ILAssetItem> audio = GetAssetItemManager()->RegisterAudio(file);
    if (TourSupport::VideoOf(video) == nullptr) {
        std::fprintf(stderr, "hd_disc_tour: %s: not a movie the media engine knows\n", title.movie.c_str());
        return false;
    }
    structure.MakeCutList();
    ILStructCutList* list = structure.GetCutList(structure.GetCutListCount() - 1);
    list->SetCutListName(LString(Os::Utf8ToUtf16(title.folder)));
    list->MakeStructCutNoLimit();
    ILStructCut* cut = list->GetStructCut(list->GetCutCount() - 1);
    cut->SetCaptionTitle(LString(Os::Utf8ToUtf16(title.cut)));
    cut->AddMediaUnitFromMedia(video, audio);
    return true;
}

// The product's managers around the structure: effects, menu themes (from the installed theme
// folder the settings name), stills and the project manager, whose HD saver writes the disc's
// project file.
struct Managers {
    ILActionRunnerManager* runners = nullptr;
    ILEffectKeeper* effects = nullptr;
    ILStyleKeeper* styles = nullptr;
    ILPhotoKeeper* stills = nullptr;
    ILPlanKeeper* project = nullptr;

    explicit Managers(ILDvdStructManager& structure) {
        runners = CreateActionRunnerManager();
        effects = runners ? CreateEffectKeeper(structure) : nullptr;
        styles = effects ? CreateStyleKeeper(*runners, structure, *effects) : nullptr;
        stills = styles ? CreatePhotoKeeper(*runners, structure, *GetAssetItemManager(), *effects) : nullptr;
        project = stills ? CreatePlanKeeper(*runners, structure, *styles, *stills) : nullptr;
    }
    ~Managers() {
        // The runner ends its commands before the managers they work on go.
        Release(runners);
        Release(project);
        Release(stills);
        Release(styles);
        Release(effects);
    }
    template <typename Manager> static void Release(Manager* manager) {
        if (manager != nullptr) {
            manager->Release();
        }
    }
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;
};

int BurnProject(ILDvdStructManager& structure, ILBurnerKeeper& keeper) {
    Managers managers(structure);
    if (managers.project == nullptr) {
        return Stop("the project manager cannot be made");
    }
    // The project file names the applied menu theme: without an installed theme there is none.
    if (managers.styles->GetThemeCategoryCount() == 0) {
        return Stop("no menu themes are installed (the settings name no readable theme folder)");
    }
    IHdvDiscComposerMgr* composer = CreateHdvDiscComposerMgr(keeper);
    if (composer == nullptr) {
        return Stop("no HD disc composer");
    }
    BurnWatch watch;
    RefusalWatch refusals;
    Os::SetDebugOutputSink(&refusals);
    composer->AddObserver(&watch);
    composer->Burn(structure, *managers.project, true, 0);
    watch.WaitForTurn();
    Os::SetDebugOutputSink(nullptr);
    int result = 1;
    if (watch.Kind() == COMMAND_RESULT_COMPLETED) {
        Progress().Finish();
        std::printf("disc %d of %d\n", watch.Index(), watch.Max());
        result = 0;
    } else if (const std::vector<std::string> refused = refusals.Refusals(); !refused.empty()) {
        // A clip the disc cannot take: the line names it.
        for (const std::string& line : refused) {
            Stop(line);
        }
    } else {
        // One image holds one disc: a project that needs another disc stops here.
        result = Stop("the burn did not complete (" + watch.Describe() + ")");
        composer->CancelBurning();
    }
    composer->RemoveObserver(&watch);
    composer->Release();
    return result;
}

int Tour(char** argv) {
    const std::string image = std::filesystem::absolute(argv[1]).string();
    const Title titles[] = {{argv[3], argv[4], argv[5]}, {argv[6], argv[7], argv[8]}};
    for (const Title& title : titles) {
        if (!std::filesystem::is_regular_file(title.movie)) {
            return Stop(title.movie + ": no such movie file");
        }
    }
    // The first movie chooses the disc's video system.
    {
        const LFile file(LString(Os::FromNativePath(titles[0].movie)), 0);
        std::shared_ptr<ILAssetItem> first = GetAssetItemManager()->RegisterVideo(file);
        const LVideoFormat* format = TourSupport::VideoOf(first);
        if (format == nullptr) {
            return Stop(titles[0].movie + ": not a movie the media engine knows");
        }
        const bool pal = TourSupport::IsPalMovie(*format);
        LVideoSystemSetting::SetVideoSystemToNtscTemporary(!pal);
        GetAssetItemManager()->RemoveItem(first->GetID());
    }

    const std::string drives = image + ".drives";
    {
        std::ofstream table(drives, std::ios::trunc);
        table << "E stdio:" << image << " dvd-r 4700000000\n";
        if (!table) {
            return Stop(drives + ": cannot be written");
        }
    }
    // An earlier IMAGE stays until the pseudo-drive renames the whole new disc over it.
    setenv("VELMORA_BURN_DRIVES", drives.c_str(), 1);

    ILDvdStructManager* structure = CreateDvdStructManager();
    if (structure == nullptr) {
        return Stop("no DVD structure");
    }
    structure->GetStructDvd()->SetDiscTitle(LString(Os::Utf8ToUtf16(argv[2])));
    for (const Title& title : titles) {
        if (!AddTitle(*structure, title)) {
            structure->Release();
            return 1;
        }
    }
    ILBurnerKeeper* keeper = CreateBurnerKeeper();
    if (keeper == nullptr) {
        structure->Release();
        return Stop("no drive manager");
    }
    // The keeper polls the write at its own interval, as the program's burn does.
    keeper->BeginDriveControl();
    std::vector<uint32_t> letters;
    keeper->GetDriveLetterIndexList(letters, 1);
    int result = 1;
    if (letters.empty()) {
        result = Stop(drives + ": the pseudo-drive is not listed");
    } else {
        LWritingSetting::SetDriveIndexTemporary(0, letters.front());
        result = BurnProject(*structure, *keeper);
    }
    keeper->Release();
    structure->Release();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: hd_disc_tour IMAGE TITLE MOVIE1 FOLDER1 CUT1 MOVIE2 FOLDER2 CUT2\n");
        return 2;
    }
    int result = 1;
    try {
        LUnique::GetInstance();
        result = Tour(argv);
    } catch (const std::exception& error) {
        LFILE_LOG(u"hd_disc_tour - stopped by an exception(%s)\n", Os::Utf8ToUtf16(error.what()));
        result = Stop("stopped on an unexpected failure (the suite's log RLQLOG.txt has the details)");
    }
    try {
        GetAssetItemManager()->Release();
    } catch (const std::exception&) {
        result = 1;
    }
    return result;
}
