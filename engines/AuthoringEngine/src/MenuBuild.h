// MenuBuild: the real back end's style menus: pages, their background programs with the button
// subpictures, and the child programs a build runs.
#pragma once

#include "Engine.h"
#include "EngineModel.h"
#include "IBuildBackend.h"
#include "TitleRender.h"

#include "os/ChildProgram.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Velmora::AsEngine {

// One page of a style menu: the content links it shows (indexes into the menu's links) and its
// navigation buttons (StyleMenuLayout), its menu number in the title set (the title set's menu 1 is
// the root menu that dispatches) and the program stream the build makes for it.
struct MenuPage {
    const StyleMenu* menu = nullptr;
    const StyleDefinition* style = nullptr;
    std::vector<size_t> links;
    std::vector<StylePageStep> navigation;
    uint32_t number = 0;
    uint32_t firstNumber = 0; // the menu number of its style menu's first page
    std::filesystem::path stream;
};

struct MenuPlan {
    std::vector<MenuPage> pages;
    std::map<uint32_t, uint32_t> firstPage; // style menu slot -> menu number of its first page
};

// The lines of the project's picture: 576 for PAL, else 480.
inline int32_t PictureHeight(const ProjectModel& project) {
    return project.tv == 2 ? 576 : 480;
}

// A subpicture being drawn: a transparent picture of `width` x `height` whose drawing is neither
// antialiased nor blended (each pixel takes the colour drawn last), so it keeps to the few colours
// a DVD subpicture has.
class SubpictureCanvas {
public:
    SubpictureCanvas(int32_t width, int32_t height);
    ~SubpictureCanvas();
    SubpictureCanvas(const SubpictureCanvas&) = delete;
    SubpictureCanvas& operator=(const SubpictureCanvas&) = delete;
    cairo_t* Cr() const { return cr_; }
    // Writes the picture as a PNG file; throws BuildFailure (AS_ERR_WRITE_FAILED) naming it.
    void Save(const std::filesystem::path& png) const;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The most buttons a DVD menu page can carry, navigation buttons included.
constexpr uint32_t kMenuPageMaxButtons = 36;

// The pages of every style menu of the project, in project order. Throws BuildFailure: a style menu
// without a style or background, a style whose buttons do not fit the picture of the project's TV
// system, or a page of more than 36 buttons.
MenuPlan PlanMenus(const ProjectModel& project);

// Renders each page's background for its loop length, draws its highlight and select pictures and
// multiplexes them with spumux into the page's stream inside `folder`. Throws BuildFailure
// (AS_ERR_CANCELLED when a report answered true).
void BuildMenuPages(const ProjectModel& project, MenuPlan& plan, const std::filesystem::path& folder,
                    const BuildTarget& target, IBuildProgress& progress, double from, double to);

// Runs a child program of the build to its end, polling `progress` for a stop (the child is then
// cancelled and AS_ERR_CANCELLED thrown). What it says on the standard streams `setup` leaves
// unset goes to the engine's log, line by line in the log's own encoding. A failure to start or a failed end
// throws BuildFailure naming `name`. With `feed`, the child is fed by it on this thread once it runs
// (an input it reads through a pipe); the child is then waited for, and a failure of the feed (a cancel stops the
// child at once) is thrown when the child itself succeeded.
void RunBuildChild(Os::ChildProgramSetup setup, const char16_t* name, const BuildTarget& target,
                   IBuildProgress& progress, double at,
                   const std::function<void(Os::ChildProgram& child)>& feed = {});

} // namespace Velmora::AsEngine
