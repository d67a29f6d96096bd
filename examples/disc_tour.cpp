// A tour of the whole road to a DVD: a movie file becomes one title of a disc that opens on the menus
// of the default theme; the DVD writer builds the image folder, and the drive manager writes it as a
// disc image through the burning SDK's "Disc image file" (a "stdio:" drive). Each step shows one line it
// rewrites with its name and per cent; a summary of where the time went and how many menu frames were
// rendered ends the output.
//
// Usage: disc_tour MOVIE OUT [--top-menu-still PNG] [--chapters N] [--divide-at SECONDS]
// [--top-menu-title TEXT] [--movie MOVIE]... [--burn-poll-seconds N] [--theme NAME] [--title MOVIE]...
// [--titler NAME TITLE SUBTITLE] [--slide-show FOLDER [--scene-change NAME] [--still-seconds S]]
// [--opening-shake NAME] [--tv-recording]
// The image folder is OUT/DVDVolume and the disc OUT/disc.iso (written as the program's "Disc image
// file" target writes it: no drive table).
// With --top-menu-still the top menu's page, as the theme's plug-in draws it at its still frame, is
// also saved as PNG. With --chapters the movie is divided into N chapters of equal length, each shown
// on the chapter pages. With --divide-at the movie edit page's divide (the movie
// manager's) makes two chapters of the movie at SECONDS; with --top-menu-title the top menu's title
// is TEXT, set as the menu edit page sets it, instead of the theme's default. With --theme the menus
// are those of the installed theme named NAME (as the menu theme page lists it) instead of the
// default theme; no theme of that name: one line, exit code 1, no disc. Each --movie adds a
// further movie, played after the ones before as a chapter of its own, that the menus do not list
// (they show the first movie). Each --title adds a further title of that movie, divided into as many
// chapters as --chapters gives the first, so that the theme makes the folder menus listing the titles;
// its movie is refused as --movie's is. With --titler the first title opens on an animated title
// before its first chapter, made as the title dialog makes a new one: the titler plug-in of display
// name NAME (none of that name: one line naming the installed ones, exit code 1, no disc) with TITLE
// and SUBTITLE (not both empty), encoded by the transition encoder and placed as the chapter's
// opening titler by the movie manager. The drive manager polls the write at its own interval, as the
// program's burn does; --burn-poll-seconds sets another (0: each state of the write is reported as it
// comes, which a check that stops the tour at a given report needs). With --slide-show the disc has a
// second title, a slide show of FOLDER's files in name order, S seconds each (5), made through the photo
// manager as the still edit page and its slide-show dialog make one; NAME (as the dialog lists the
// scene changes) leads from each still into the next, and an unknown NAME stops the run before any
// disc. With --opening-shake the disc opens, before its top menu, on the movie shake NAME (as the shake
// dialog lists them) over clips of the movies with the shake's music, made as the opening dialog makes
// it; an unknown NAME stops the run before any disc. With --tv-recording the movie comes as a TV
// recording: a TV platform installed in OUT ("wyra") whose simulated tuner sends the movie (an MPEG-2
// program stream) at its own rate, recorded through the TV device plug-in until the recording holds
// the movie, and the movie manager divides the recording at the chapter points the device hands over
// with it, as the capture page hands a finished recording over (the capture package switches the record
// graph's marker filter's detection off, so a recording of the suite's has none). A movie whose header names more than the file
// holds makes a disc of what it holds, and a warning on standard error names it. Exit code 0 when both
// are made; 1 with one line on standard error otherwise (a bad option value too, before any disc is
// made).
//
// Both are built beside their targets under names of this run (".DVDVolume.partial-<pid>",
// ".disc.iso.partial-<pid>") and renamed into place only when whole, so a failure or a kill leaves
// the DVDVolume and disc.iso of an earlier run as they were. The run records itself in OUT
// (".disc_tour-<pid>.lock"); the next run takes away what a killed one left there, and refuses to
// start while another run writes into OUT.
#include "OutputStaging.h"
#include "ActionRunner/ILActionRunnerManager.h"
#include "TourSupport.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "BurnerKeeper/ILBurnerKeeper.h"
#include "BurningSdk/DiscImageFile.h"
#include "BurnerKeeper/LBurnerKeeperCommandResult.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LString.h"
#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "DiscScribe/ILDiscScribeManager.h"
#include "DiscScribe/LDiscScribeCommandResult.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionData.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "LineInIntake/ILAnalogDeviceManager.h"
#include "LineInIntake/LLineInIntakeResult.h"
#include "MediaEngine/IQivMediaObject.h"
#include "PageKeeper/ILPageKeeper.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "StyleKeeper/ILShakeListGenerator.h"
#include "StyleKeeper/ILStyleKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILThemeCategory.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImagePNG.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/ITransitionShake.h"
#include "TransitionInterface/ITransitionTitler.h"
#include "TransitionInterface/TransitionKind.h"
#include "Utility/LDvdThemeSetting.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LGuid.h"
#include "Utility/LMovieBitRates.h"
#include "Utility/LTextProperty.h"
#include "Utility/LRunRecord.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "os/File.h"
#include "os/HeapPolicy.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <condition_variable>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Velmora;
using OutputStaging::ReclaimStaging;
using OutputStaging::ReplaceWhole;
using OutputStaging::StagingName;
namespace fs = std::filesystem;

constexpr uint64_t kDiscCapacity = 4700000000ull;
constexpr int32_t kAudioBitrate = 448000;
constexpr int32_t kHighestVideoBitrate = 8000000;
constexpr int32_t kLowestVideoBitrate = 2000000;

int Stop(const std::string& what) {
    std::fprintf(stderr, "disc_tour: %s\n", what.c_str());
    return 1;
}

TourSupport::ProgressLine& Progress() {
    static TourSupport::ProgressLine line;
    return line;
}

void Stage(const std::string& what) {
    Progress().Show(what, -1);
}

// The step a report of the DVD writer or the drive manager comes from, and its per cent; no name for
// other reports.
std::pair<std::string, int> StepOf(const LCommandResult& result) {
    if (const auto* writer = dynamic_cast<const LDiscScribeCommandResult*>(&result)) {
        static const char* const kStages[] = {
            "preparing the conversion",     "converting the background music",
            "converting the sound",         "converting the movie",
            "rendering the menus",          "copying the pictures",
            "generating the disc's project"};
        static const char* const kSteps[] = {"",
                                             "formatting the disc",
                                             "building the slide shows",
                                             "building the menus",
                                             "building the image folder",
                                             "writing",
                                             "finalizing"};
        const int32_t step = writer->GetStep();
        const int32_t status = writer->GetStatus();
        if (step == 0) {
            return {kStages[status >= 1 && status <= 6 ? status : 0], writer->GetStepProgress()};
        }
        if (step >= 1 && step <= 6) {
            return {kSteps[step], writer->GetStepProgress()};
        }
        return {};
    }
    if (const auto* drive = dynamic_cast<const LBurnerKeeperCommandResult*>(&result)) {
        switch (drive->GetDriveProgressStatus()) {
        case LBurnerKeeperCommandResult::DRIVE_PROGRESS_FORMATTING:
            return {"formatting the disc", static_cast<int>(drive->GetProgress())};
        case LBurnerKeeperCommandResult::DRIVE_PROGRESS_PREPARING:
            return {"preparing the disc", static_cast<int>(drive->GetProgress())};
        case LBurnerKeeperCommandResult::DRIVE_PROGRESS_CLOSING:
            return {"closing the disc", static_cast<int>(drive->GetProgress())};
        default:
            return {"writing the disc image", static_cast<int>(drive->GetProgress())};
        }
    }
    return {};
}

// Waits for the final report of one job: completed, aborted or failed. Keeps its error. Started and
// progress reports of the writer and the drive manager move the progress line.
class JobWatch : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<LCommandResult*>(record);
        const LCommandResultId kind = result.GetResult();
        if (kind == COMMAND_RESULT_STARTED || kind == COMMAND_RESULT_PROGRESS) {
            const auto [step, percent] = StepOf(result);
            if (!step.empty()) {
                Progress().Show(step, std::clamp(percent, -1, 100));
            }
        }
        const std::lock_guard<std::mutex> hold(m_mutex);
        if (m_wanted != 0 && result.GetCommandId() != m_wanted) {
            return;
        }
        if (kind == COMMAND_RESULT_COMPLETED || kind == COMMAND_RESULT_ABORTED ||
            kind == COMMAND_RESULT_FAILED) {
            m_kind = kind;
            m_error = static_cast<int32_t>(result.GetError());
            m_ended = true;
            m_changed.notify_all();
        }
    }
    // Only reports of this command id end the wait; 0 takes any. (A format of a blank disc that is
    // skipped reports failure 335000 under its own id before the write goes on.)
    void Expect(LCommandId command) {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_wanted = command;
        m_ended = false;
    }
    bool WaitForEnd() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait(hold, [this] { return m_ended; });
        return m_kind == COMMAND_RESULT_COMPLETED;
    }
    std::string Describe() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return "result " + std::to_string(m_kind) + ", error " + std::to_string(m_error);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    LCommandId m_wanted = static_cast<LCommandId>(0);
    bool m_ended = false;
    LCommandResultId m_kind = COMMAND_RESULT_STARTED;
    int32_t m_error = 0;
};

// The managers the menus and the writer work with: effects (the theme plug-ins) and menu themes.
struct Managers {
    ILActionRunnerManager* runners = nullptr;
    ILEffectKeeper* effects = nullptr;
    ILStyleKeeper* styles = nullptr;

    explicit Managers(ILDvdStructManager& structure) {
        runners = CreateActionRunnerManager();
        effects = runners ? CreateEffectKeeper(structure) : nullptr;
        styles = effects ? CreateStyleKeeper(*runners, structure, *effects) : nullptr;
    }
    ~Managers() {
        // The runner ends its commands before the managers they work on go.
        if (runners != nullptr) {
            runners->Release();
        }
        if (styles != nullptr) {
            styles->Release();
        }
        if (effects != nullptr) {
            effects->Release();
        }
    }
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;
};

// The video rate that fits the movie onto one disc with its sound, at most the DVD's usual rate.
int32_t FittingBitrate(long long milliseconds) {
    if (milliseconds <= 0) {
        return kHighestVideoBitrate;
    }
    const long double room = static_cast<long double>(kDiscCapacity) * 8 * 0.9L * 1000 / milliseconds;
    const long double rate = room - kAudioBitrate;
    return static_cast<int32_t>(std::clamp<long double>(rate, kLowestVideoBitrate, kHighestVideoBitrate));
}

// Saves the top menu's page as the theme's plug-in draws its still frame (the frame the disc's menu
// shows once its background has faded in) at the disc's picture size.
int SaveTopMenuStill(ILDvdStructManager& structure, ILEffectKeeper& effects, bool pal,
                     const std::string& path) {
    ILStructMenuGroup* group = structure.GetStructDvd()->GetTopMenuGroup();
    ILStructMenu* menu = group != nullptr && group->GetMenuCount() > 0 ? group->GetStructMenu(0) : nullptr;
    auto* page =
        menu != nullptr ? dynamic_cast<ILStructTransitionUnit*>(menu->GetMenuTransitionData()) : nullptr;
    if (page == nullptr) {
        return Stop("the top menu is not a page of the theme's plug-in");
    }
    const GUID plugin = page->GetPluginGuid().GetGuid();
    const GUID kind = page->GetTransitionGuid().GetGuid();
    ITransition* effect = effects.CreateTransition(&plugin, &kind);
    auto* pageEffect = dynamic_cast<ITransitionMenu*>(effect);
    int result = 0;
    if (pageEffect == nullptr) {
        result = Stop("the theme's plug-in does not draw the top menu");
    } else {
        effect->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
        pageEffect->SetMenus(menu, nullptr);
        const TImage* frame = effect->RenderFrameMode0(pageEffect->GetStillFrame(), 720, pal ? 576 : 480);
        const std::u16string widePath = Os::FromNativePath(path);
        if (frame == nullptr || !frame->IsValid() || frame->SetImage(TImagePNG(), widePath.c_str(), 1) != 0) {
            result = Stop(path + ": the top menu's still cannot be saved");
        }
    }
    if (effect != nullptr) {
        effect->Release();
    }
    return result;
}

// Moves the built folder out of the work folder; a copy when the two lie on different file systems.
bool MoveFolder(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        return true;
    }
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
        fs::remove_all(to, error);
        return false;
    }
    fs::remove_all(from, error);
    return true;
}

// Builds the image folder of the structure and moves it to `volume` (the staging folder).
int BuildImage(ILDvdStructManager& structure, Managers& managers, long long milliseconds, uint64_t movieBytes,
               const fs::path& volume) {
    ILDiscScribeManager* writer =
        CreateDiscScribeManager(structure, *GetAssetItemManager(), *managers.effects);
    if (writer == nullptr) {
        return Stop("no DVD writer");
    }
    JobWatch watch;
    writer->AddObserver(&watch);
    const int32_t rate = FittingBitrate(milliseconds);
    const uint64_t projectSize =
        std::max<uint64_t>(movieBytes, static_cast<uint64_t>(milliseconds) * (rate + kAudioBitrate) / 8000);
    Progress().Note("building the image folder (video at " + std::to_string(rate / 1000) +
                    " kb/s, fit to disc)");
    writer->BuildDvdImage(projectSize, rate, true);
    const bool built = watch.WaitForEnd();
    writer->RemoveObserver(&watch);
    writer->Release();
    if (!built) {
        return Stop("the image folder was not built (" + watch.Describe() +
                    "; the suite's log RLQLOG.txt has the details)");
    }
    const fs::path made =
        fs::path(Os::ToNativePath(LUnique::GetInstance()->GetDvdImageFolder().GetPath().Text())) /
        "DVDVolume";
    if (!fs::is_directory(made / "VIDEO_TS") || !MoveFolder(made, volume)) {
        return Stop(volume.string() + ": the image folder cannot be put there");
    }
    return 0;
}

// Writes `volume` into the disc image file `image` (the staging image) the way the burn workflow
// writes onto the burn page's "Disc image file".
int WriteDisc(const fs::path& volume, const fs::path& image, std::optional<uint32_t> pollSeconds) {
    BurningSdk::OfferDiscImageFile(true);
    BurningSdk::SetDiscImageFilePath(image.string());
    ILBurnerKeeper* keeper = CreateBurnerKeeper();
    if (keeper == nullptr) {
        return Stop("no drive manager");
    }
    // The keeper polls the write at its own interval, as the program's burn does, unless told another.
    keeper->BeginDriveControl();
    if (pollSeconds) {
        keeper->SetPollingInterval(*pollSeconds);
    }
    std::vector<uint32_t> letters;
    keeper->GetDriveLetterIndexList(letters, 1);
    int imageLetter = -1;
    for (const uint32_t letter : letters) {
        const LDriveInformation drive = keeper->GetDriveInformation(static_cast<int>(letter));
        if (drive.GetVendorName() == Os::FromNativePath(BurningSdk::kDiscImageVendor).c_str() &&
            drive.GetProductName() == Os::FromNativePath(BurningSdk::kDiscImageProduct).c_str()) {
            imageLetter = static_cast<int>(letter);
        }
    }
    int result = 0;
    if (imageLetter < 0) {
        result = Stop("the disc image file is not among the writers");
    } else {
        const int letter = imageLetter;
        JobWatch watch;
        keeper->AddObserver(&watch);
        watch.Expect(BURNER_KEEPER_COMMAND_WRITE);
        Progress().Note("writing the disc image");
        keeper->TakeExclusiveAccess(letter);
        keeper->LockDrive(letter);
        const LString folder(Os::FromNativePath(volume.string()));
        const LString temporary(LUnique::GetInstance()->GetTempFolder().GetPath());
        const int started =
            keeper->StartFormatAndWrite(letter, 1, LFolder(folder), LString(u"Reelcraft"), temporary);
        if (started != 0) {
            result = Stop("the write did not start (" + std::to_string(started) + ")");
        } else if (!watch.WaitForEnd()) {
            result = Stop("the disc image was not written (" + watch.Describe() + ")");
        }
        keeper->UnlockDrive(letter);
        keeper->ReleaseExclusiveAccess(letter);
        keeper->RemoveObserver(&watch);
    }
    keeper->EndDriveControl();
    keeper->Release();
    return result;
}

// Divides the title's one cut into `chapters` cuts of equal length, each shown on the chapter pages.
int DivideIntoChapters(ILStructCutList& list, int chapters) {
    const long long milliseconds = list.GetStructCut(0)->GetDuration().GetMilliSec();
    for (int c = 1; c < chapters; ++c) {
        bool divided = false;
        list.DivideStructCut(list.GetCutCount() - 1, LVideoTime(milliseconds / chapters), false, divided);
        if (!divided) {
            return Stop("the movie cannot be divided into " + std::to_string(chapters) + " chapters");
        }
    }
    for (unsigned c = 0; c < list.GetCutCount(); ++c) {
        list.GetStructCut(c)->SetDisplayOnMenu(true);
    }
    return 0;
}

// Seconds as a person writes them: "30", "59.94".
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown;
}

// The seconds of a --divide-at value; the line that says why not otherwise.
std::string ParseDivision(const char* text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(seconds)) {
        return std::string("--divide-at ") + text + ": not a number of seconds";
    }
    if (seconds < 0) {
        return std::string("--divide-at ") + text + ": a time in the movie cannot be negative";
    }
    return "";
}

// Divides the title's first cut at `seconds` the way the movie edit page does: the movie manager's
// divide on its selected folder.
int DivideAt(ILDvdStructManager& structure, Managers& managers, unsigned folder, double seconds) {
    ILClipKeeper* clips = CreateClipKeeper(*managers.runners, structure, *GetAssetItemManager());
    if (clips == nullptr) {
        return Stop("no movie manager");
    }
    JobWatch watch;
    clips->AddObserver(&watch);
    clips->SelectMovieFolder(static_cast<int32_t>(folder));
    clips->DivideCut(0, LVideoTime(std::llround(seconds * 1000)), false);
    const bool divided = watch.WaitForEnd();
    clips->RemoveObserver(&watch);
    clips->Release();
    if (!divided) {
        return Stop("the movie cannot be divided at " + SecondsText(seconds) + " s (" + watch.Describe() +
                    ")");
    }
    return 0;
}

// The analog device manager's reports, each status with its error as it comes.
class TunerWatch : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        auto* report = dynamic_cast<LLineInIntakeResult*>(static_cast<LCommandResult*>(record));
        if (report == nullptr) {
            return;
        }
        LString file;
        report->GetCreateCapturedFileName(file);
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_reports.emplace_back(report->GetStatus(), static_cast<int32_t>(report->GetError()));
        if (report->GetStatus() == 2) {
            m_file = Os::Utf16ToUtf8(file.GetString());
        }
        m_changed.notify_all();
    }
    // The capture file the recording's start named.
    std::string File() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_file;
    }
    // The error of the first report of `status` not waited for before, or of a failure (status 3)
    // before it; nothing when neither came within a minute (the device hangs).
    std::optional<std::pair<int32_t, int32_t>> WaitFor(int32_t status) {
        std::unique_lock<std::mutex> hold(m_mutex);
        std::optional<std::pair<int32_t, int32_t>> found;
        m_changed.wait_for(hold, std::chrono::minutes(1), [&] {
            for (; m_seen < m_reports.size() && !found; ++m_seen) {
                if (m_reports[m_seen].first == status || m_reports[m_seen].first == 3) {
                    found = m_reports[m_seen];
                }
            }
            return found.has_value();
        });
        return found;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<int32_t, int32_t>> m_reports;
    size_t m_seen = 0;
    std::string m_file;
};

// The line that says why a report of the tuner did not come as `status` with no error; empty when it did.
std::string TunerRefusal(const std::optional<std::pair<int32_t, int32_t>>& report, int32_t status,
                         const std::string& what) {
    if (!report) {
        return "the TV tuner did not report " + what + " within a minute";
    }
    if (report->first != status || report->second != 0) {
        return "the TV tuner failed " + what + " (status " + std::to_string(report->first) + ", error " +
               std::to_string(report->second) + ")";
    }
    return "";
}

// Records `movie` from the first input of the media platform's TV tuner through the analog device
// manager, as the capture page's manual recording does: a TV platform installed in `out` whose
// simulated tuner sends the movie (`milliseconds` long) at the bit rate it holds, recorded through the TV device plug-in
// until the recording holds the movie's bytes (its marker filter analyses it as it goes). The recording
// as the device hands it over (its chapter points at the commercials) in `recorded`; the line that says
// why not otherwise.
std::string RecordFromTuner(const std::string& movie, long long milliseconds, const fs::path& out,
                            LVideoSource& recorded) {
    std::error_code error;
    const uintmax_t movieBytes = fs::file_size(movie, error);
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    if (error || !(seconds > 0.0)) {
        return movie + ": not a movie the tuner can send";
    }
    // The tuner's one parameter set: the movie's own rate, so a pass of it is sent in its length unpadded.
    const auto rate = static_cast<uint32_t>(static_cast<double>(movieBytes) * 8.0 / seconds) + 224000u;
    Velmora::SimTvPlatform::SimTvPlatform::Installed platform;
    try {
        platform = Velmora::SimTvPlatform::SimTvPlatform()
                       .Channels({{"TV 1", 0x21, 1}})
                       .StreamFile(fs::absolute(movie).string())
                       .BitRates(std::to_string(rate))
                       .Install(out / "wyra");
    } catch (const std::exception& failure) {
        return std::string("the TV platform cannot be installed: ") + failure.what();
    }
    ILAnalogDeviceManager* tuner = CreateAnalogDeviceManager();
    if (tuner == nullptr) {
        return "no analog device manager";
    }
    TunerWatch watch;
    tuner->AddObserver(&watch);
    std::string refusal;
    Stage("recording " + movie + " from the TV tuner");
    if (const int32_t opened = tuner->OpenDevice(); opened != 0) {
        refusal = "no TV tuner opens (" + std::to_string(opened) + ")";
    } else {
        refusal = TunerRefusal(watch.WaitFor(0), 0, "its opening");
    }
    std::vector<uint32_t> rates;
    if (refusal.empty() && (tuner->GetAvailableBitRates(rates) != 0 || rates.empty())) {
        refusal = "the TV tuner offers no bit rate";
    }
    LMovieBitRates chosen;
    if (refusal.empty() && (tuner->SelectInput(0) != 0 || tuner->SetBitRatesForBitRate(chosen, rates.front()) != 0)) {
        refusal = "the TV tuner's first input cannot be chosen";
    }
    if (refusal.empty()) {
        // A manual recording asks for two hours; it ends when stopped.
        if (const int32_t started = tuner->StartRecording(120); started != 0) {
            refusal = "the TV tuner does not record (" + std::to_string(started) + ")";
        } else {
            refusal = TunerRefusal(watch.WaitFor(2), 2, "the recording's start");
        }
    }
    if (refusal.empty()) {
        // The tuner sends in real time: the movie's length, with a generous limit.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int64_t>(seconds) * 3 + 60);
        std::error_code sizeError;
        while (fs::file_size(watch.File(), sizeError) < movieBytes && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (fs::file_size(watch.File(), sizeError) < movieBytes) {
            refusal = "the TV tuner's recording did not reach the movie's length";
        }
        tuner->StopRecording();
        if (refusal.empty()) {
            refusal = TunerRefusal(watch.WaitFor(4), 4, "the recording's end");
        }
    }
    if (refusal.empty()) {
        if (const int32_t handed = tuner->GetCapturedVideoSource(recorded); handed != 0) {
            refusal = "the TV tuner hands no recording over (" + std::to_string(handed) + ")";
        }
    }
    tuner->CloseDevice();
    tuner->RemoveObserver(&watch);
    tuner->Release();
    return refusal;
}

// The recording made into the cuts of folder `folder` as the capture page hands a finished recording
// to the movie manager: divided at its chapter points (ClipKeeper's MakeCutsAndDivide).
int AddTvRecording(ILDvdStructManager& structure, Managers& managers, unsigned folder, const LVideoSource& recorded) {
    ILClipKeeper* clips = CreateClipKeeper(*managers.runners, structure, *GetAssetItemManager());
    if (clips == nullptr) {
        return Stop("no movie manager");
    }
    Stage("dividing the recording at its " + std::to_string(recorded.GetInPointCount()) + " chapter points");
    JobWatch watch;
    clips->AddObserver(&watch);
    clips->SelectMovieFolder(static_cast<int32_t>(folder));
    clips->MakeCutsAndDivide(LVideoSourceList(recorded));
    const bool made = watch.WaitForEnd();
    clips->RemoveObserver(&watch);
    clips->Release();
    ILStructCutList* list = structure.GetCutList(folder);
    if (!made || list == nullptr || list->GetCutCount() == 0) {
        return Stop("the recording is not made into cuts (" + watch.Describe() + ")");
    }
    return 0;
}

// Gives the top menu the title `text` the way the menu edit page does: the menu manager's title text
// of the selected menu, the top menu selected.
int SetTopMenuTitle(ILDvdStructManager& structure, Managers& managers, const std::string& text) {
    ILPageKeeper* pages = CreatePageKeeper(*managers.runners, structure);
    if (pages == nullptr) {
        return Stop("no menu manager");
    }
    ILStructMenuGroup* group = pages->GetTopMenuGroup();
    int result = 0;
    if (group == nullptr || group->GetMenuCount() == 0) {
        result = Stop("the theme made no top menu");
    } else {
        JobWatch watch;
        pages->AddObserver(&watch);
        pages->SelectMenu(group->GetStructMenu(0));
        pages->SetMenuTitleText(LString(Os::Utf8ToUtf16(text)));
        if (!watch.WaitForEnd()) {
            result = Stop("the top menu's title cannot be set (" + watch.Describe() + ")");
        }
        pages->RemoveObserver(&watch);
    }
    pages->Release();
    return result;
}

// Says on standard error when the movie holds fewer pictures than its header names (a file cut short).
void WarnIfCutShort(const std::string& movie) {
    IQivMediaObject* media =
        TSkeldaMediaObjectManager::Instance().CreateMediaObject(Os::FromNativePath(movie).c_str(), nullptr);
    if (media == nullptr) {
        return;
    }
    const QivVideoInfo& video = media->GetVideoInfo();
    if (media->HasVideo() && video.rate != 0 && video.declaredFrameCount > video.frameCount) {
        const double perFrame = static_cast<double>(video.scale) / video.rate;
        std::fprintf(
            stderr,
            "disc_tour: warning: %s holds %.2f s of the %.2f s its header names; the disc has what it "
            "holds\n",
            movie.c_str(), static_cast<double>(video.frameCount) * perFrame,
            static_cast<double>(video.declaredFrameCount) * perFrame);
    }
    media->Release();
}

// Registers a movie; the line that says why not otherwise.
std::string RegisterMovie(const std::string& movie, std::shared_ptr<ILAssetItem>& video,
                          std::shared_ptr<ILAssetItem>& audio) {
    std::error_code error;
    if (!fs::is_regular_file(movie, error)) {
        return movie + ": no such movie file";
    }
    if (std::ifstream probe(movie, std::ios::binary);
        !probe || probe.peek() == std::ifstream::traits_type::eof()) {
        return movie + ": the movie cannot be read";
    }
    Stage("registering " + movie);
    const LFile file(LString(Os::FromNativePath(movie)), 0);
    video = GetAssetItemManager()->RegisterVideo(file);
    audio = GetAssetItemManager()->RegisterAudio(file);
    if (TourSupport::VideoOf(video) == nullptr) {
        return movie + ": not a movie the media engine knows";
    }
    WarnIfCutShort(movie);
    return "";
}

// Registers a further movie and adds its length and size; 1 with the line that says why not.
int RegisterFurther(const std::string& movie, std::shared_ptr<ILAssetItem>& video,
                    std::shared_ptr<ILAssetItem>& audio, long long& milliseconds, uint64_t& movieBytes) {
    const std::string refusal = RegisterMovie(movie, video, audio);
    if (!refusal.empty()) {
        return Stop(refusal);
    }
    video->RecomputeTimes();
    milliseconds += TourSupport::VideoOf(video)->duration.GetMilliSec();
    std::error_code error;
    movieBytes += fs::file_size(movie, error);
    return 0;
}

// The further movies as further cuts of the title, after its first, not shown on the menus; their
// lengths and sizes are added.
int AddFurtherMovies(ILStructCutList& list, const std::vector<std::string>& movies, long long& milliseconds,
                     uint64_t& movieBytes) {
    for (const std::string& movie : movies) {
        std::shared_ptr<ILAssetItem> video;
        std::shared_ptr<ILAssetItem> audio;
        if (const int refused = RegisterFurther(movie, video, audio, milliseconds, movieBytes);
            refused != 0) {
            return refused;
        }
        list.MakeStructCutNoLimit();
        ILStructCut* cut = list.GetStructCut(list.GetCutCount() - 1);
        cut->AddMediaUnitFromMedia(video, audio);
        // The chapter pages stay those of one movie: the menus take as long to make as with one.
        cut->SetDisplayOnMenu(false);
    }
    return 0;
}

// A slide show as a second title: the stills of `folder` in name order, `stillSeconds` each, led into by
// the scene change `sceneChange` (the scene-change list's own choice without one).
struct SlideShowOptions {
    std::optional<std::string> folder;
    std::optional<std::string> sceneChange;
    double stillSeconds = 5.0;
};

// The stills of `folder`, its files in name order.
std::vector<fs::path> StillsOf(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

// Makes the slide show the way the still edit page and its slide-show dialog do: a still list of the
// photo manager with the folder's stills, the scene change chosen by name (random choice off) and the
// still time; adds its length to `milliseconds`. An unknown scene change stops the tour.
int AddSlideShow(ILDvdStructManager& structure, Managers& managers, const SlideShowOptions& slides,
                 long long& milliseconds) {
    const std::vector<fs::path> files = StillsOf(*slides.folder);
    if (files.empty()) {
        return Stop("--slide-show " + *slides.folder + ": no stills in the folder");
    }
    ILPhotoKeeper* photos = CreatePhotoKeeper(*managers.runners, structure, *GetAssetItemManager(), *managers.effects);
    if (photos == nullptr) {
        return Stop("no photo manager");
    }
    int result = 0;
    int effect = photos->GetSelectedTransition();
    if (slides.sceneChange) {
        effect = -1;
        std::string names;
        for (int i = 0; i < photos->GetSceneChangeCount(); ++i) {
            const std::string name = Os::Utf16ToUtf8(photos->GetSceneChangeName(i).Text());
            names += (i == 0 ? "" : ", ") + name;
            effect = effect < 0 && name == *slides.sceneChange ? i : effect;
        }
        if (effect < 0) {
            result = Stop("--scene-change " + *slides.sceneChange + ": no such scene change (there are: " + names + ")");
        }
    }
    if (result == 0) {
        Stage("making a slide show of " + std::to_string(files.size()) + " stills");
        photos->AddStillList();
        LFileList list;
        for (const fs::path& file : files) {
            list.AddFile(LFile(LString(Os::FromNativePath(file.string())), 0));
        }
        JobWatch watch;
        photos->AddObserver(&watch);
        photos->AddStillFileListAsync(list);
        const bool added = watch.WaitForEnd();
        photos->RemoveObserver(&watch);
        if (!added || photos->GetStillCount() == 0) {
            result = Stop("--slide-show " + *slides.folder + ": the stills cannot be added (" + watch.Describe() + ")");
        }
    }
    if (result == 0) {
        photos->SetRandomTransition(false);
        photos->SelectTransition(effect);
        photos->SetUseTransition(effect != 0);
        photos->SetStillTime(std::llround(slides.stillSeconds * 1000));
        photos->RebuildSlideShow(photos->GetSelectedStillListIndex());
        milliseconds += static_cast<long long>(photos->GetStillCount()) *
                        (photos->GetEffectiveStillTime() + photos->GetSceneChangeDuration(effect));
    }
    photos->Release();
    return result;
}

// Each further title: a cut list of its own with the movie, divided into `chapters` chapters as the
// first; with more than one title the theme makes the folder menus that list them.
int AddFurtherTitles(ILDvdStructManager& structure, const std::vector<std::string>& movies, int chapters,
                     long long& milliseconds, uint64_t& movieBytes) {
    for (const std::string& movie : movies) {
        std::shared_ptr<ILAssetItem> video;
        std::shared_ptr<ILAssetItem> audio;
        if (const int refused = RegisterFurther(movie, video, audio, milliseconds, movieBytes);
            refused != 0) {
            return refused;
        }
        Stage("making a further title of " + movie);
        structure.MakeCutList();
        ILStructCutList* list = structure.GetCutList(structure.GetCutListCount() - 1);
        list->SetCutListName(LString(Os::FromNativePath(fs::path(movie).stem().string())));
        list->MakeStructCutNoLimit();
        list->GetStructCut(list->GetCutCount() - 1)->AddMediaUnitFromMedia(video, audio);
        if (chapters > 1) {
            if (const int divided = DivideIntoChapters(*list, chapters); divided != 0) {
                return divided;
            }
        }
    }
    return 0;
}

// An opening titler before the first title's first chapter: the titler plug-in of that display name,
// its title and sub-title (UTF-8).
struct TitlerOptions {
    std::string name;
    std::string title;
    std::string subTitle;
};

// The title dialog's first settings of a new title: its face, size, white text with a black edge, no
// shadow.
constexpr char16_t kTitlerFace[] = u"Arial";
constexpr int kTitlerSize = 75;
constexpr uint32_t kTitlerColour = 0xFFFFFF;
constexpr uint32_t kTitlerEdgeColour = 0x000000;
constexpr int kTitlerEdgeWidth = 3;
constexpr int kTitlerShadeOffset = 2;
constexpr int kTitlerShadeBlur = 50;

// The titler clip's format as the title dialog makes it from the chapter's movie: MPEG-2 of the movie's
// picture size and aspect, at most 8 Mb/s, interlaced, at the video system's frame rate.
std::unique_ptr<LVideoFormat> TitlerFormat(const LVideoFormat& movie) {
    constexpr uint32_t kMaxBitRate = 8000000;
    auto format =
        std::make_unique<LVideoFormat>(LVideoFormat::VC_MPEG2_PS, LVideoSystemSetting::IsVideoSystemPal() ? 2 : 1);
    format->codec = movie.codec;
    format->aspectX = movie.aspectX;
    format->aspectY = movie.aspectY;
    format->width = movie.width;
    format->height = movie.height;
    format->bitRate = std::min(movie.bitRate, kMaxBitRate);
    format->maxBitRate = std::min(movie.maxBitRate, kMaxBitRate);
    format->scanCode = 1;
    format->frameRate = static_cast<uint32_t>(LVideoSystemSetting::GetFrameRate());
    format->closedCaptions = movie.closedCaptions;
    format->transportStreamKind = movie.transportStreamKind;
    return format;
}

// The catalogue entry of the titler named `name`; null, with the installed names, when none is.
ILTransitionData* FindTitler(ILTransitionContainer& titlers, const std::string& name, std::string& names) {
    ILTransitionData* const* first = nullptr;
    titlers.Begin(first);
    ILTransitionData* found = nullptr;
    for (size_t i = 0; i < titlers.GetCount(); ++i) {
        const std::string shown = Os::Utf16ToUtf8(first[i]->GetName().Text());
        names += (i == 0 ? "" : ", ") + shown;
        if (found == nullptr && shown == name && first[i]->GetGuid() != nullptr) {
            found = first[i];
        }
    }
    return found;
}

// Sets the effect as the title dialog sets a new title's effect and writes the same into the unit.
void ApplyTitlerSettings(ITransitionTitler& titler, ILStructTitlerTransitionUnit& unit, const TitlerOptions& options) {
    const std::u16string title = Os::Utf8ToUtf16(options.title);
    const std::u16string subTitle = Os::Utf8ToUtf16(options.subTitle);
    titler.SetBackground(nullptr); // an opening title without a picture of its own: the colour
    titler.SetText(title.c_str(), subTitle.c_str());
    titler.SetFont(kTitlerFace, kTitlerSize);
    titler.SetColor(kTitlerColour | 0xFF000000u);
    titler.SetEdge1(kTitlerEdgeWidth, kTitlerEdgeColour);
    titler.SetShadow(false, 0, kTitlerShadeOffset, kTitlerShadeOffset, kTitlerShadeBlur);
    unit.SetTitleText(LString(title));
    unit.SetSubText(LString(subTitle));
    LTextProperty property;
    property.SetFontSize(static_cast<unsigned>(kTitlerSize));
    property.SetSingleByteFontFace(LString(kTitlerFace));
    property.SetFontColor(kTitlerColour);
    property.SetFontColorAlpha(255);
    property.SetEdgeColor(kTitlerEdgeColour);
    property.SetEdgeWidth(kTitlerEdgeWidth);
    property.SetShade(false);
    property.SetShadeXOffset(kTitlerShadeOffset);
    property.SetShadeYOffset(kTitlerShadeOffset);
    property.SetShadeBlur(kTitlerShadeBlur);
    unit.SetTextProperty(property);
    unit.SetBackgroundItem(nullptr);
}

// Puts an opening titler before the first chapter of the first title the way the title dialog does:
// a titler unit of the movie manager for the chapter, the effect of the chosen plug-in set from the
// dialog's first settings, encoded by the transition encoder into a clip of the movie's format (its
// sound the clip's own), and placed with the movie manager's titler cut. Adds the clip's length to
// `milliseconds` and the frames the titler rendered to `titlerFrames`.
int AddOpeningTitler(ILDvdStructManager& structure, Managers& managers, const TitlerOptions& options,
                     const LVideoFormat& movie, long long& milliseconds, uint64_t& titlerFrames) {
    ILTransitionContainer* titlers = managers.effects->GetTransitionContainer(1);
    if (titlers == nullptr) {
        return Stop("no titler catalogue");
    }
    std::string names;
    ILTransitionData* entry = FindTitler(*titlers, options.name, names);
    ILClipKeeper* clips =
        entry != nullptr ? CreateClipKeeper(*managers.runners, structure, *GetAssetItemManager()) : nullptr;
    int result = 0;
    if (entry == nullptr) {
        result = Stop("--titler " + options.name + ": no such titler (there are: " + names + ")");
    } else if (clips == nullptr) {
        result = Stop("no movie manager");
    }
    std::unique_ptr<ILStructTitlerTransitionUnit> unit;
    ITransitionTitler* titler = nullptr;
    if (result == 0) {
        Stage("rendering the titler \"" + options.name + "\"");
        clips->SelectMovieFolder(0);
        unit.reset(clips->CreateTitlerUnit(0, OPENING_TITLER, LGuid(*entry->GetGuid()),
                                           LGuid(TransitionKind::Titler)));
        ITransition* made = entry->CreateTransition(&TransitionKind::Titler);
        titler = dynamic_cast<ITransitionTitler*>(made);
        if (titler == nullptr && made != nullptr) {
            made->Release();
        }
        if (unit == nullptr || titler == nullptr) {
            result = Stop("--titler " + options.name + ": the titler cannot be made for the first chapter");
        }
    }
    if (result == 0) {
        ApplyTitlerSettings(*titler, *unit, options);
        ILTransitionEncoder* encoder = CreateTransitionEncoder();
        const uint64_t before = GetRenderedTransitionFrameCount();
        const std::unique_ptr<LVideoFormat> format = TitlerFormat(movie);
        const std::shared_ptr<ILAssetItem> clip =
            encoder != nullptr ? encoder->EncodeTransition(titler, format.get()) : nullptr;
        titlerFrames += GetRenderedTransitionFrameCount() - before;
        delete encoder;
        if (!clip || TourSupport::VideoOf(clip) == nullptr) {
            result = Stop("--titler " + options.name + ": the titler's clip cannot be made");
        } else {
            unit->SetMediaItem(clip);
            unit->SetAudioItem(GetAssetItemManager()->RegisterAudio(clip->GetFile()));
            clip->RecomputeTimes();
            milliseconds += TourSupport::VideoOf(clip)->duration.GetMilliSec();
            JobWatch watch;
            clips->AddObserver(&watch);
            clips->SetTitlerCut(0, unit.get());
            if (!watch.WaitForEnd()) {
                result = Stop("--titler " + options.name + ": the titler cannot be placed (" + watch.Describe() + ")");
            }
            clips->RemoveObserver(&watch);
        }
    }
    if (titler != nullptr) {
        titler->Release();
    }
    unit.reset();
    if (clips != nullptr) {
        clips->Release();
    }
    titlers->Release();
    return result;
}

// The disc's opening as the opening dialog makes a movie shake: the shake named `name` (as the shake
// dialog lists them) over the clips the theme manager's generator draws ("ShakeDuration" and
// "ShakeOutCount" of the theme settings, 15000 ms and 5 when missing), with the effect's music, played
// from first play before the top menu. An unknown name stops the run before any disc.
int MakeOpeningShake(ILDvdStructManager& structure, Managers& managers, const std::string& name) {
    ILTransitionContainer* shakes = managers.effects->GetTransitionContainer(4);
    ILTransitionData* chosen = nullptr;
    std::string names;
    ILTransitionData** entries = nullptr;
    if (shakes != nullptr) {
        shakes->Begin(entries);
    }
    for (size_t i = 0; shakes != nullptr && i < shakes->GetCount(); ++i) {
        const std::string entryName = Os::Utf16ToUtf8(entries[i]->GetName().Text());
        names += (i == 0 ? "" : ", ") + entryName;
        chosen = chosen == nullptr && entryName == name ? entries[i] : chosen;
    }
    int result = 0;
    if (chosen == nullptr || chosen->GetGuid() == nullptr) {
        result = Stop("--opening-shake " + name + ": no such movie shake (there are: " + names + ")");
    }
    ITransition* effect = result == 0 ? chosen->CreateTransition(&TransitionKind::Shake) : nullptr;
    auto* shake = dynamic_cast<ITransitionShake*>(effect);
    if (result == 0 && shake == nullptr) {
        result = Stop("--opening-shake " + name + ": the movie shake cannot be made");
    }
    if (result == 0) {
        Stage("making the opening shake \"" + name + "\"");
        unsigned long duration = 15000;
        unsigned long count = 5;
        const LDvdThemeSetting setting;
        if (!setting.LoadShakeDuration(&duration)) {
            duration = 15000;
        }
        if (!setting.LoadShakeOutCount(&count)) {
            count = 5;
        }
        ILAssetItemList drawn;
        LVideoTime length;
        length.SetMilliSec(static_cast<long long>(duration));
        const ILAssetItemList clips =
            managers.styles->GetShakeListGenerator().MakeShakeList(drawn, length, static_cast<unsigned>(count));
        shake->SetMediaList(&clips);
        std::shared_ptr<ILAssetItem> music;
        const LString sound = shake->GetSoundFile();
        if (!sound.IsEmpty()) {
            music = GetAssetItemManager()->RegisterAudio(LFile(sound, 0));
        }
        // A shake plays before the top menu: the disc starts with it.
        if (!LFirstPlaySetting::IsFirstPlayTopMenu()) {
            LFirstPlaySetting::SetFirstPlayToTopMenu();
        }
        ILPageKeeper* pages = CreatePageKeeper(*managers.runners, structure);
        if (pages == nullptr || !pages->MakeShakeFirstPlayMovie(LGuid(*chosen->GetGuid()),
                                                                LGuid(TransitionKind::Shake), clips, music)) {
            result = Stop("--opening-shake " + name + ": the opening cannot be made");
        }
        if (pages != nullptr) {
            pages->Release();
        }
    }
    if (effect != nullptr) {
        effect->Release();
    }
    if (shakes != nullptr) {
        shakes->Release();
    }
    return result;
}

// What the options ask of the disc.
struct TourOptions {
    SlideShowOptions slides;
    std::string topMenuStill;
    int chapters = 1;
    std::optional<double> divideAt;          // seconds into the movie
    std::optional<std::string> topMenuTitle; // UTF-8
    std::vector<std::string> furtherMovies;
    std::vector<std::string> furtherTitles;
    std::optional<uint32_t> burnPollSeconds; // the drive manager's own interval without one
    std::optional<std::string> theme;        // the installed theme of that name (UTF-8), else the default
    std::optional<TitlerOptions> titler;     // an opening titler before the first chapter
    std::optional<std::string> openingShake; // the movie shake of that name (UTF-8) as the disc's opening
    bool tvRecording = false;  // the movie comes as a TV recording
};

// Selects the installed theme named `name` (its category, then the theme); false when none is.
bool SelectNamedTheme(ILStyleKeeper& styles, const std::string& name) {
    const LString wanted(Os::Utf8ToUtf16(name));
    for (unsigned c = 0; c < styles.GetThemeCategoryCount(); ++c) {
        ILThemeCategory* category = styles.GetThemeCategory(c);
        for (unsigned t = 0; category != nullptr && t < category->GetThemeCount(); ++t) {
            if (category->GetTheme(t)->GetName() == wanted) {
                // Plain commands: they have run when the calls return (the answers are submission numbers).
                styles.SelectThemeCategory(c);
                styles.SelectTheme(t);
                ILThemeCategory* selected = styles.GetSelectedThemeCategory();
                return selected != nullptr && selected->GetSelectedTheme() != nullptr &&
                       selected->GetSelectedTheme()->GetName() == wanted;
            }
        }
    }
    return false;
}

int Tour(const std::string& movie, const std::string& outArgument, const TourOptions& options) {
    const std::string& topMenuStill = options.topMenuStill;
    const int chapters = options.chapters;
    const std::vector<std::string>& furtherMovies = options.furtherMovies;
    std::error_code error;
    if (!fs::is_regular_file(movie, error)) {
        return Stop(movie + ": no such movie file");
    }
    const fs::path out = fs::absolute(outArgument);
    fs::create_directories(out, error);
    if (error || !fs::is_directory(out)) {
        return Stop(out.string() + ": the output folder cannot be made");
    }
    const fs::path volume = out / "DVDVolume";
    const fs::path image = out / "disc.iso";
    const std::vector<std::string> staging = {StagingName("DVDVolume"), StagingName("disc.iso")};
    const fs::path stagedVolume = out / staging[0];
    const fs::path stagedImage = out / staging[1];
    LRunRecord record;
    record.Open(out.string(), ".disc_tour-",
                [&out](const std::vector<std::string>& left) { ReclaimStaging(out, left); });
    if (record.OthersAlive()) {
        return Stop(out.string() + ": another disc_tour run writes there");
    }
    for (const std::string& name : staging) {
        record.Append(name);
    }
    ReclaimStaging(out, staging); // what an earlier process of the same id may have left

    std::shared_ptr<ILAssetItem> video;
    std::shared_ptr<ILAssetItem> audio;
    if (const std::string refusal = RegisterMovie(movie, video, audio); !refusal.empty()) {
        return Stop(refusal);
    }
    const LVideoFormat* format = TourSupport::VideoOf(video);
    // The movie chooses the disc's video system.
    const bool pal = TourSupport::IsPalMovie(*format);
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(!pal);
    video->RecomputeTimes();
    long long milliseconds = format->duration.GetMilliSec();
    uint64_t movieBytes = fs::file_size(movie, error);
    if (options.divideAt && *options.divideAt * 1000 >= static_cast<double>(milliseconds)) {
        return Stop("--divide-at " + SecondsText(*options.divideAt) + ": past the end of " + movie + " (" +
                    SecondsText(milliseconds / 1000.0) + " s)");
    }

    ILDvdStructManager* structure = CreateDvdStructManager();
    if (structure == nullptr) {
        return Stop("no DVD structure");
    }
    int result = 0;
    uint64_t titlerFrames = 0; // the opening titler's, which are no menu's
    {
        Managers managers(*structure);
        Stage("making one title of it");
        structure->GetStructDvd()->SetDiscTitle(LString(Os::FromNativePath(fs::path(movie).stem().string())));
        structure->MakeCutList();
        ILStructCutList* list = structure->GetCutList(structure->GetCutListCount() - 1);
        list->SetCutListName(LString(Os::FromNativePath(fs::path(movie).stem().string())));
        if (options.tvRecording) {
            LVideoSource recorded;
            const std::string refusal = RecordFromTuner(movie, milliseconds, out, recorded);
            result = refusal.empty() ? AddTvRecording(*structure, managers, structure->GetCutListCount() - 1, recorded)
                                     : Stop(refusal);
        } else {
            list->MakeStructCutNoLimit();
            ILStructCut* cut = list->GetStructCut(list->GetCutCount() - 1);
            cut->AddMediaUnitFromMedia(video, audio);
        }
        if (result == 0 && chapters > 1) {
            result = DivideIntoChapters(*list, chapters);
        }
        if (result == 0 && options.divideAt) {
            Stage("dividing the movie at " + SecondsText(*options.divideAt) + " s");
            result = DivideAt(*structure, managers, structure->GetCutListCount() - 1, *options.divideAt);
        }
        if (result == 0 && options.titler) {
            // A copy of the movie's format as the catalogue has it now.
            const LVideoFormat* movieFormat = TourSupport::VideoOf(video);
            result = movieFormat == nullptr
                         ? Stop(movie + ": the movie's format cannot be read")
                         : AddOpeningTitler(*structure, managers, *options.titler, LVideoFormat(*movieFormat),
                                            milliseconds, titlerFrames);
        }
        if (result == 0) {
            result = AddFurtherMovies(*list, furtherMovies, milliseconds, movieBytes);
        }
        if (result == 0) {
            result = AddFurtherTitles(*structure, options.furtherTitles, chapters, milliseconds, movieBytes);
        }
        if (result == 0 && options.slides.folder) {
            result = AddSlideShow(*structure, managers, options.slides, milliseconds);
        }

        if (result == 0 && (managers.styles == nullptr || managers.styles->GetThemeCategoryCount() == 0)) {
            result = Stop("no menu themes are installed (the settings name no readable theme folder)");
        } else if (result == 0 && options.theme && !SelectNamedTheme(*managers.styles, *options.theme)) {
            result = Stop("--theme: no installed menu theme is named \"" + *options.theme + "\"");
        }
        if (result == 0) {
            ILThemeCategory* category = managers.styles->GetSelectedThemeCategory();
            Stage("applying the menu theme \"" +
                  Os::Utf16ToUtf8(category->GetSelectedTheme()->GetName().Text()) + "\"");
            JobWatch watch;
            managers.styles->AddObserver(&watch);
            managers.styles->GenerateDvdStructTree();
            const bool made = watch.WaitForEnd();
            managers.styles->RemoveObserver(&watch);
            if (!made) {
                result = Stop("the theme's menus cannot be made (" + watch.Describe() + ")");
            } else if (options.topMenuTitle) {
                Stage("titling the top menu \"" + *options.topMenuTitle + "\"");
                result = SetTopMenuTitle(*structure, managers, *options.topMenuTitle);
            }
            if (result == 0 && !topMenuStill.empty()) {
                Stage("saving the top menu's still as " + topMenuStill);
                result = SaveTopMenuStill(*structure, *managers.effects, pal, topMenuStill);
            }
        }
        if (result == 0 && options.openingShake) {
            result = MakeOpeningShake(*structure, managers, *options.openingShake);
        }
        if (result == 0) {
            result = BuildImage(*structure, managers, milliseconds, movieBytes, stagedVolume);
        }
    }
    structure->Release();
    if (result == 0) {
        result = WriteDisc(stagedVolume, stagedImage, options.burnPollSeconds);
    }
    // Both whole: the disc first, then the folder it was written from.
    if (result == 0 && !ReplaceWhole(stagedImage, image)) {
        result = Stop(image.string() + ": the disc image cannot be put there");
    }
    if (result == 0 && !ReplaceWhole(stagedVolume, volume)) {
        result = Stop(volume.string() + ": the image folder cannot be put there");
    }
    if (result != 0) {
        ReclaimStaging(out, staging);
        return result;
    }
    Progress().Finish("menu frames rendered: " + std::to_string(GetRenderedTransitionFrameCount() - titlerFrames));
    std::printf("%s\n%s\n", volume.string().c_str(), image.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Velmora::Os::KeepHeapCompact(); // as the program's entry does
    TourOptions options;
    std::string refusal;
    bool usage = argc < 3;
    for (int i = 3; i < argc && !usage; i += 2) {
        const std::string option = argv[i];
        if (option == "--titler") {
            // NAME TITLE SUBTITLE
            usage = i + 3 >= argc;
            if (!usage) {
                options.titler = TitlerOptions{argv[i + 1], argv[i + 2], argv[i + 3]};
                if (options.titler->title.empty() && options.titler->subTitle.empty() && refusal.empty()) {
                    refusal = "--titler " + options.titler->name + ": the title and the sub-title are both empty";
                }
            }
            i += 2;
            continue;
        }
        if (option == "--tv-recording") {
            options.tvRecording = true;
            --i;
            continue;
        }
        usage = i + 1 >= argc;
        if (usage) {
            break;
        }
        const char* value = argv[i + 1];
        if (option == "--top-menu-still") {
            options.topMenuStill = value;
        } else if (option == "--chapters") {
            options.chapters = std::atoi(value);
            usage = options.chapters < 1;
        } else if (option == "--divide-at") {
            double seconds = 0;
            const std::string why = ParseDivision(value, seconds);
            refusal = refusal.empty() ? why : refusal;
            options.divideAt = seconds;
        } else if (option == "--top-menu-title") {
            if (*value == '\0' && refusal.empty()) {
                refusal = "--top-menu-title: the title text is empty";
            }
            options.topMenuTitle = value;
        } else if (option == "--theme") {
            options.theme = value;
        } else if (option == "--opening-shake") {
            options.openingShake = value;
        } else if (option == "--movie") {
            options.furtherMovies.emplace_back(value);
        } else if (option == "--slide-show") {
            options.slides.folder = value;
        } else if (option == "--scene-change") {
            options.slides.sceneChange = value;
        } else if (option == "--still-seconds") {
            char* end = nullptr;
            options.slides.stillSeconds = std::strtod(value, &end);
            if ((end == value || *end != '\0' || !(options.slides.stillSeconds > 0.0) ||
                 options.slides.stillSeconds > 3600.0) && refusal.empty()) {
                refusal = std::string("--still-seconds ") + value + ": not a number of seconds above 0";
            }
        } else if (option == "--title") {
            options.furtherTitles.emplace_back(value);
        } else if (option == "--burn-poll-seconds") {
            char* end = nullptr;
            const long seconds = std::strtol(value, &end, 10);
            usage = end == value || *end != '\0' || seconds < 0 || seconds > 60;
            options.burnPollSeconds = static_cast<uint32_t>(seconds);
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(
            stderr, "usage: disc_tour MOVIE OUT [--top-menu-still PNG] [--chapters N] [--divide-at SECONDS]\n"
                    "                 [--top-menu-title TEXT] [--movie MOVIE]... [--burn-poll-seconds N]\n"
                    "                 [--theme NAME] [--title MOVIE]... [--titler NAME TITLE SUBTITLE]\n"
                    "                 [--opening-shake NAME] [--tv-recording]\n"
                    "                 [--slide-show FOLDER [--scene-change NAME] [--still-seconds S]]\n");
        return 2;
    }
    if (refusal.empty() && options.divideAt && options.chapters > 1) {
        refusal = "--divide-at and --chapters cannot both divide the movie";
    }
    if (refusal.empty() && options.tvRecording && (options.divideAt || options.chapters > 1)) {
        refusal = "--tv-recording divides the movie at its commercials; --divide-at and --chapters cannot";
    }
    if (refusal.empty() && !options.slides.folder && (options.slides.sceneChange || options.slides.stillSeconds != 5.0)) {
        refusal = "--scene-change and --still-seconds need --slide-show";
    }
    if (!refusal.empty()) {
        return Stop(refusal);
    }
    int result = 1;
    try {
        LUnique::GetInstance();
        result = Tour(argv[1], argv[2], options);
    } catch (const std::exception& error) {
        LFILE_LOG(u"disc_tour - stopped by an exception(%s)\n", Os::Utf8ToUtf16(error.what()));
        result = Stop("stopped on an unexpected failure (the suite's log RLQLOG.txt has the details)");
    }
    try {
        GetAssetItemManager()->Release();
        // An orderly end: the work folder's temporary folders go, and with them the run's record.
        LUnique::GetInstance()->Destroy();
    } catch (const std::exception&) {
        result = 1;
    }
    return result;
}
