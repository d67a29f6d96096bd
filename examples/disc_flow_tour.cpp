// A tour of the workflow core on the real packages, through its one facade: a movie file is converted
// for the DVD and placed as a movie, the project is saved and opened again, and the disc is authored
// onto a "stdio:" pseudo-drive whose disc is an image file.
//
// Usage: disc_flow_tour MOVIE PROJECT. PROJECT names the project; it is saved in the work-and-capture
// folder (".rlq" appended) and the path is printed as "project <path>". The drive table
// "<PROJECT>.drives" (one blank DVD+RW of 4.7 GB, written in the current folder and removed at the end)
// names the disc image "<PROJECT>.iso", printed as "image <path>". Every notification of the workflow
// is printed as "event <id>:<kind>"; the last line is "finished". The video system is NTSC. Exit code 0
// when the disc was written; 1 with one line on standard error otherwise.
#include "DiscFlowKeeper/ILContentsImporter.h"
#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "RecDiscScribe/LBurningCommandResult.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LString.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "Utility/LCommandResult.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"
#include "os/Text.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace Velmora;
namespace fs = std::filesystem;

// How long one step of the road may take before the tour gives up.
constexpr auto kStepTimeLimit = std::chrono::seconds(90);

int Stop(const std::string& what) {
    std::fprintf(stderr, "disc_flow_tour: %s\n", what.c_str());
    return 1;
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints every notification and lets the tour wait for the next of some events; a fatal error (107)
// or a cancellation (109) ends any wait. Called on the workflow's event thread.
class Notifications : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LBurningCommandResult*>(record);
        const int id = result.GetEventId();
        Say("event " + std::to_string(id) + ":" + std::to_string(static_cast<int>(result.GetResult())));
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.push_back(id);
        if (id == 107 || id == 109) {
            m_failure = "event " + std::to_string(id) + " with error " + std::to_string(static_cast<int>(result.GetError())) +
                        " of command " + std::to_string(static_cast<int>(result.GetCommandId()));
        }
        m_changed.notify_all();
    }
    // Waits for one of `ids` reported after the last wait; false (with the reason) on a failure or
    // when the step takes longer than `limit`.
    bool WaitFor(std::initializer_list<int> ids, std::string& reason,
                 std::chrono::milliseconds limit = kStepTimeLimit) {
        std::unique_lock<std::mutex> hold(m_mutex);
        const bool came = m_changed.wait_for(hold, limit, [&] {
            if (!m_failure.empty()) {
                return true;
            }
            for (size_t i = m_waited; i < m_seen.size(); ++i) {
                for (const int id : ids) {
                    if (m_seen[i] == id) {
                        return true;
                    }
                }
            }
            return false;
        });
        m_waited = m_seen.size();
        if (!m_failure.empty()) {
            reason = m_failure;
            return false;
        }
        if (!came) {
            reason = "timed out";
        }
        return came;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_seen;
    size_t m_waited = 0;
    std::string m_failure;
};

// Waits for the movie manager to end a making of cuts from a movie list, which it does on a thread of
// its own after the workflow handed it the converted movie.
class CutsMade : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto& result = *static_cast<const LCommandResult*>(record);
        if (result.GetCommandId() != CLIPKEEPER_MAKE_CUTS_AND_DIVIDE ||
            (result.GetResult() != COMMAND_RESULT_COMPLETED && result.GetResult() != COMMAND_RESULT_FAILED)) {
            return;
        }
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_ended = true;
        m_completed = result.GetResult() == COMMAND_RESULT_COMPLETED;
        m_changed.notify_all();
    }
    // True when the cuts were made within the step's time.
    bool Wait() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_for(hold, kStepTimeLimit, [&] { return m_ended; });
        return m_completed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    bool m_completed = false;
};

unsigned CutCount(ILDvdStructManager& structure) {
    unsigned cuts = 0;
    for (unsigned i = 0; i < structure.GetCutListCount(); ++i) {
        cuts += structure.GetCutList(i)->GetCutCount();
    }
    return cuts;
}

LString Wide(const std::string& text) { return LString(Os::Utf8ToUtf16(text).c_str()); }

int Road(ILDiscFlowKeeper& facade, Notifications& notes, const std::string& movie, const std::string& project) {
    std::string reason;
    // The workflow has started when the automatic wait's first reading of the drives has ended (what is
    // posted before its start is not handled). Then editing, and the drive check posted after it
    // answers (210) once editing has been entered and the drives are read again.
    if (!notes.WaitFor({210}, reason)) {
        return Stop("the workflow did not start (" + reason + ")");
    }
    facade.StartEditingMovie();
    facade.GetDiscScribe()->CheckStartAuthoring();
    if (!notes.WaitFor({210}, reason)) {
        return Stop("editing was not entered (" + reason + ")");
    }
    if (facade.GetDiscScribe()->GetDriveCount() == 0) {
        return Stop("the pseudo-drive is not listed");
    }
    facade.GetDiscScribe()->SelectDrive(0);

    Say("converting " + movie);
    CutsMade made;
    facade.GetClipKeeper().AddObserver(&made);
    LFileList files;
    files.AddFile(LFile(Wide(movie), 0));
    facade.GetContentsImporter()->TranscodeMovieFiles(files, 0);
    const bool converted = notes.WaitFor({529}, reason);
    const bool placed = converted && made.Wait();
    facade.GetClipKeeper().RemoveObserver(&made);
    if (!converted) {
        return Stop("the movie was not converted (" + reason + ")");
    }
    const unsigned cuts = CutCount(facade.GetDvdStructManager());
    if (!placed || cuts == 0) {
        return Stop("the converted movie is not in the structure");
    }
    Say("movie in the structure: " + std::to_string(cuts) + " cuts");

    ILProjectManagement& projects = *facade.GetProjectManagement();
    projects.SaveProjectAs(Wide(project), LString());
    if (!notes.WaitFor({521}, reason)) {
        return Stop("the project was not saved (" + reason + ")");
    }
    const LString saved = projects.GetProjectPath();
    Say("project " + Os::ToNativePath(saved.Text()));
    projects.LoadProject(saved);
    if (!notes.WaitFor({519}, reason)) {
        return Stop("the project was not loaded again (" + reason + ")");
    }
    if (CutCount(facade.GetDvdStructManager()) != cuts) {
        return Stop("the loaded project has other cuts");
    }

    Say("authoring the disc");
    facade.PrepareAuthoring();
    facade.GetDiscScribe()->StartAuthoring(true, true);
    if (!notes.WaitFor({1206}, reason)) {
        return Stop("the disc was not written (" + reason + ")");
    }
    facade.EndBurning();
    if (!notes.WaitFor({204}, reason)) {
        return Stop("the burn did not end (" + reason + ")");
    }
    return 0;
}

int Tour(const std::string& movie, const std::string& project) {
    std::error_code error;
    if (!fs::is_regular_file(movie, error)) {
        return Stop(movie + ": no such movie file");
    }
    if (project.empty() || project.find_first_of("/\\:") != std::string::npos) {
        return Stop("the project is named by a plain name");
    }
    const fs::path drives = fs::absolute(project + ".drives");
    const fs::path image = fs::absolute(project + ".iso");
    fs::remove(image, error);
    {
        std::ofstream table(drives, std::ios::trunc);
        table << "E stdio:" << image.string() << " dvd+rw 4700000000\n";
        if (!table) {
            return Stop(drives.string() + ": cannot be written");
        }
    }
    setenv("VELMORA_BURN_DRIVES", drives.c_str(), 1);
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);

    ILDiscFlowKeeper* facade = CreateDiscFlowKeeper();
    if (facade == nullptr) {
        fs::remove(drives, error);
        return Stop("no workflow");
    }
    Notifications notes;
    facade->AddObserver(&notes);
    int result = Road(*facade, notes, movie, project);
    // The workflow ends its thread and its packages; nothing is reported from here on.
    facade->RequestStop();
    while (!facade->CanFinish()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    facade->Release();
    // The process's work folders: the temporary and cache folders go, the run folder with the
    // converted movie stays with the project.
    LUnique::GetInstance()->Destroy();
    fs::remove(drives, error);
    if (result == 0) {
        Say("image " + image.string());
        Say("finished");
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: disc_flow_tour MOVIE PROJECT\n");
        return 2;
    }
    try {
        return Tour(argv[1], argv[2]);
    } catch (const std::exception& error) {
        return Stop(std::string("stopped by ") + error.what());
    }
}
