// A tour of the burn page in the program, on the real workflow: a movie file is converted and placed
// as the project's movie, the burn page is entered, its preview plays the disc the workflow's previewer
// builds, and the page's burn request runs the burn progress dialog, which writes the disc onto a "stdio:"
// pseudo-drive whose disc is an image file; the finished dialog is closed as a user closes it. The page is
// the program's own scene fragment (app/pages/scenes), its buttons pressed as a user presses them. The UI
// runs headless; the pictures are written as PNG files.
//
// burn_page_tour --hd MOVIE DIR tours the HDV project page instead: the movie (an HDV transport
// stream) is placed as it is in an HD data project (burning mode 3) while the workflow stays in its
// automatic state, the page is entered (DIR/hdv_page.png once its estimate is shown) and its Start
// runs the several-discs dialog, which writes the HD data disc onto the image
// (DIR/burn_finished.png when finished).
//
// Usage: burn_page_tour [--hd] MOVIE DIR. The drive table "DIR/burn_page_tour.drives" (one blank
// DVD+RW of 4.7 GB, removed at the end) names the image "DIR/burn_page_tour.iso", printed as "image <path>";
// DIR also gets page_preview.png (the page while its preview plays) and burn_finished.png (the
// dialog with its disc written). Every notification is printed as "event <id>:<kind>", a message box
// as "box <text>" (answered No); the last line is "finished". The video system is NTSC. Exit code 0
// when the disc was written; 1 with one line on standard error otherwise.
#include "FlowTourSupport.h"
#include "PageTourSupport.h"
#include "UiTourStart.h"

#include "ReelcraftPages/DVDPreviewWnd.h"
#include "ReelcraftPages/RlqUxBurnDVDPanel.h"
#include "ReelcraftPages/RlqUxMainHDVProjectPanel.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "DiscFlowKeeper/ILEasyrun.h"
#include "DiscFlowKeeper/ILEasyrunSettings.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "UiRuntime/Driver.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "CoreKit/LStringArray.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Velmora;
using namespace FlowTour;
using namespace PageTour;
namespace fs = std::filesystem;

constexpr auto kPreviewLimit = std::chrono::seconds(120);
constexpr auto kBurnLimit = std::chrono::seconds(240);

int Stop(const std::string& what) {
    std::fprintf(stderr, "burn_page_tour: %s\n", what.c_str());
    return 1;
}

int WriteDisc(const fs::path& folder, const std::function<void()>& start,
              const std::function<bool()>& writing) {
    const std::string failed = PageTour::WriteDisc(folder, start, writing, kBurnLimit);
    return failed.empty() ? 0 : Stop(failed);
}

// The page `scene` of the stage of `folder`/App.xml, which takes the facade over (and ends it when it
// goes), in a window of the main window's size: entered, then `steps` (the tour's result).
int OnPage(ILDiscFlowKeeper& facade, Notifications& notes, const fs::path& folder, const char16_t* scene,
           const std::function<int(CUxStageCustom&, CWnd&)>& steps) {
    RegisterPageClasses();
    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, kStageWidth,
                   kStageHeight, HWND(), HMENU());
    int result = 0;
    {
        CUxStageCustom stage;
        stage.SetFacadeMaker([&facade] { return &facade; });
        stage.GetDiscFlowKeeper();
        // The pictures of the build tree's data folder, as the program's stage takes its own.
        if (!stage.Create(&frame, Os::Utf8ToUtf16((folder / "App.xml").string()).c_str(),
                          Os::Utf8ToUtf16(BURN_PAGE_TOUR_PICTURES).c_str(), FALSE)) {
            result = Stop("the stage was not made of " + (folder / "App.xml").string());
        } else {
            stage.GetSceneChanger()->ChangeScene(scene);
            result = steps(stage, frame);
            stage.GetSceneChanger()->ChangeScene(u"Other");
            PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        }
        facade.RemoveObserver(&notes);
    }
    frame.DestroyWindow();
    return result;
}

// The colours of a 5 x 5 grid over the window's client area.
std::vector<COLORREF> Samples(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    std::vector<COLORREF> colours;
    const HDC dc = GetDC(window);
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            colours.push_back(GetPixel(dc, client.right * column / 6, client.bottom * row / 6));
        }
    }
    ReleaseDC(window, dc);
    return colours;
}

size_t Differing(const std::vector<COLORREF>& before, const std::vector<COLORREF>& now) {
    size_t count = 0;
    for (size_t i = 0; i < before.size() && i < now.size(); ++i) {
        count += before[i] != now[i] ? 1 : 0;
    }
    return count;
}

// The burn page: its preview until the remote is on and the disc's picture shows, then its burn
// button.
int BurnPage(CUxStageCustom& stage, CWnd& frame, Notifications& notes, const fs::path& folder) {
    auto* page = dynamic_cast<RlqUxBurnDVDPanel*>(stage.SearchItem(u"BurnDVDPanel", u"RlqUxBurnDVDPanel"));
    CItem* preview = stage.SearchItem(u"BurnDVD_StartPreviewing", nullptr);
    CItem* remote = stage.SearchItem(u"BurnDVD_RemoCon_TopMenuButton", nullptr);
    CItem* burn = stage.SearchItem(u"BurnDVD_BurnDVD", nullptr);
    if (page == nullptr || preview == nullptr || remote == nullptr || burn == nullptr) {
        return Stop("the scene has no burn page");
    }
    PumpUntil([&] { return page->GetPreviewWindow() && page->GetPreviewWindow()->m_hWnd; },
              std::chrono::seconds(5));
    Say("previewing");
    ClickItem(stage, *preview);
    // The preview is ready when the remote is on; a preview the workflow failed is told as such.
    if (!PumpUntil([&] { return remote->IsEnable() != FALSE || notes.Saw(107); }, kPreviewLimit)) {
        return Stop("the preview did not become ready");
    }
    if (!remote->IsEnable()) {
        return Stop("the preview failed");
    }
    Say("preview ready");
    // The disc's first picture replaces the window's background, then the page as it is.
    const HWND window = page->GetPreviewWindow()->m_hWnd;
    const std::vector<COLORREF> background = Samples(window);
    if (!PumpUntil([&] { return Differing(background, Samples(window)) * 2 > background.size(); },
                   kPreviewLimit)) {
        return Stop("the preview showed no picture");
    }
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    PumpUntil([&] { return std::chrono::steady_clock::now() > drawn; }, std::chrono::seconds(1));
    Say("preview shown");
    Picture(frame, folder, "page_preview.png");
    Say("burning");
    // The request is posted; the dialog runs within its handling and the page is burning until it
    // has closed.
    if (const int failed = WriteDisc(
            folder, [&] { ClickItem(stage, *burn); }, [&] { return page->IsBurning(); })) {
        return failed;
    }
    return PumpUntil([&] { return notes.Saw(204); }, std::chrono::seconds(30)) ? 0
                                                                               : Stop("the burn did not end");
}

// The HDV project page: its estimate, then its Start button.
int HdPage(CUxStageCustom& stage, CWnd& frame, const fs::path& folder) {
    auto* page = dynamic_cast<RlqUxMainHDVProjectPanel*>(
        stage.SearchItem(u"HDVProjectPanel", u"RlqUxMainHDVProjectPanel"));
    CItem* size = stage.SearchItem(u"HDVProject_DVD_CapaNumText", nullptr);
    CItem* start = stage.SearchItem(u"HDVProject_StartBurningButton", nullptr);
    if (page == nullptr || size == nullptr || start == nullptr) {
        return Stop("the scene has no HDV project page");
    }
    if (!PumpUntil([&] { return !size->GetText().IsEmpty(); }, std::chrono::seconds(60))) {
        return Stop("the page showed no estimate");
    }
    Say("estimate: " + Os::Utf16ToUtf8(size->GetText().GetString()));
    // The texts drawn, then the page as it is.
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    PumpUntil([&] { return std::chrono::steady_clock::now() > drawn; }, std::chrono::seconds(1));
    Picture(frame, folder, "hdv_page.png");
    Say("writing");
    // Start runs the dialog at once, within the command.
    return WriteDisc(
        folder, [&] { ClickItem(stage, *start); }, [] { return false; });
}

// Waits for the workflow's start (it stays in its automatic state), selects the first drive, makes the
// project an HD data project and places `movie` as it is: its cut count, or 0 with the reason.
unsigned PlaceHdMovie(ILDiscFlowKeeper& facade, Notifications& notes, const std::string& movie,
                      std::string& reason) {
    std::string why;
    if (!notes.WaitFor({210}, why)) {
        reason = "the workflow did not start (" + why + ")";
        return 0;
    }
    if (facade.GetDiscScribe()->GetDriveCount() == 0) {
        reason = "the pseudo-drive is not listed";
        return 0;
    }
    facade.GetDiscScribe()->SelectDrive(0);
    facade.GetEasyrun()->GetSettings()->SetBurningMode(3);
    Say("placing " + movie);
    CutsMade made;
    facade.GetClipKeeper().AddObserver(&made);
    LFileList files;
    files.AddFile(LFile(Wide(movie), 0));
    LStringArray names;
    names.AddString(u"Summer");
    const bool asked = facade.GetContentsImporter()->ImportMovieFiles(files, files, names);
    const bool placed = asked && made.Wait();
    facade.GetClipKeeper().RemoveObserver(&made);
    const unsigned cuts = placed ? CutCount(facade.GetDvdStructManager()) : 0;
    if (cuts == 0) {
        reason = "the movie is not in the structure";
    }
    return cuts;
}

int Tour(const std::string& movie, const fs::path& folder, bool hd) {
    std::error_code error;
    if (!fs::is_regular_file(movie, error)) {
        return Stop(movie + ": no such movie file");
    }
    fs::create_directories(folder, error);
    const fs::path drives = fs::absolute(folder / "burn_page_tour.drives");
    const fs::path image = fs::absolute(folder / "burn_page_tour.iso");
    fs::remove(image, error);
    {
        std::ofstream table(drives, std::ios::trunc);
        table << "E stdio:" << image.string() << " dvd+rw 4700000000\n";
        if (!table) {
            return Stop(drives.string() + ": cannot be written");
        }
    }
    if (!WriteStage(BURN_PAGE_TOUR_SCENES, hd ? "HDVProject.xml" : "BurnDVDPage.xml", folder / "App.xml")) {
        return Stop((folder / "App.xml").string() + ": the page's stage cannot be written");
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
    std::string reason;
    int result = 0;
    const unsigned cuts = hd ? PlaceHdMovie(*facade, notes, movie, reason)
                             : EnterEditingWithMovie(*facade, notes, movie, reason);
    if (cuts != 0 && hd) {
        Say("movie in the HD project: " + std::to_string(cuts) + " cuts");
    } else if (cuts != 0) {
        Say("movie in the structure: " + std::to_string(cuts) + " cuts");
    } else {
        result = Stop(reason);
    }
    if (result == 0) {
        const fs::path at = fs::absolute(folder);
        result = hd ? OnPage(*facade, notes, at, u"HDVProject",
                             [&](CUxStageCustom& stage, CWnd& frame) { return HdPage(stage, frame, at); })
                    : OnPage(*facade, notes, at, u"BurnDVDPage", [&](CUxStageCustom& stage, CWnd& frame) {
                          return BurnPage(stage, frame, notes, at);
                      });
    } else {
        facade->RemoveObserver(&notes);
        EndWorkflow(*facade);
    }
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
    const bool hd = argc == 4 && std::string(argv[1]) == "--hd";
    if (argc != 3 && !hd) {
        std::fprintf(stderr, "usage: burn_page_tour [--hd] MOVIE DIR\n");
        return 2;
    }
    return PageTour::RunPageTour("burn_page_tour", u"Burn page tour",
                                 [&] { return Tour(argv[hd ? 2 : 1], argv[hd ? 3 : 2], hd); });
}
