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
#include "FlowTourSupport.h"
#include "TourWorkSpace.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILDiscScribe.h"
#include "DiscFlowKeeper/ILProjectManagement.h"

#include "CoreKit/LString.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Path.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

using namespace Velmora;
using namespace FlowTour;
namespace fs = std::filesystem;

int Stop(const std::string& what) {
    std::fprintf(stderr, "disc_flow_tour: %s\n", what.c_str());
    return 1;
}

int Road(ILDiscFlowKeeper& facade, Notifications& notes, const std::string& movie, const std::string& project) {
    std::string reason;
    const unsigned cuts = EnterEditingWithMovie(facade, notes, movie, reason);
    if (cuts == 0) {
        return Stop(reason);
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
    EndWorkflow(*facade);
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
    TourSupport::UseAmpleWorkSpace();
    try {
        return Tour(argv[1], argv[2]);
    } catch (const std::exception& error) {
        return Stop(std::string("stopped by ") + error.what());
    }
}
