// A tour of the top page's one-touch run in the program, on the real workflow: a memory card (a folder
// standing for drive G:) holds three stills in its DCIM folder, the top page is entered, the movies
// are left out and the card's stills taken in, and the start button runs the one-touch run's dialog,
// which imports the stills, makes the disc with the theme's menus and writes it onto a "stdio:"
// pseudo-drive whose disc is an image file; the finished dialog is closed as a user closes it. The
// image is then read back with libdvdread. The page is the program's own scene fragment
// (app/pages/scenes), its items clicked as a user clicks them. The UI runs headless; the pictures are
// written as PNG files.
//
// Usage: top_page_tour STILL DIR. DIR gets the card (DIR/card/DCIM/100TOUR), the drive table
// "DIR/top_page_tour.drives" (one blank DVD+RW of 4.7 GB, removed at the end) naming the image
// "DIR/top_page_tour.iso", printed as "image <path>", top_page.png (the page ready to start) and
// burn_finished.png (the dialog with its disc written). The disc starts with its top menu. Every notification
// is printed as "event <id>:<kind>", a message box as "box <text>" (answered No), what libdvdread read as
// "read <what>"; the last line is "finished". The video system is NTSC. Exit code 0 when the disc was written
// and reads as a DVD-Video disc; 1 with one line on standard error otherwise.
#include "FlowTourSupport.h"
#include "PageTourSupport.h"
#include "UiTourStart.h"

#include "ReelcraftPages/RlqUxMainPanel.h"
#include "ReelcraftPages/RlqUxMainTopPagePanel.h"
#include "ReelcraftShell/UxStageCustom.h"

#include "DiscFlowKeeper/ILDiscFlowKeeper.h"
#include "Mfc/AfxWin.h"
#include "TBaseU/TResource.h"
#include "Ux/UxControls.h"
#include "Utility/LFirstPlaySetting.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Velmora;
using namespace FlowTour;
using namespace PageTour;
namespace fs = std::filesystem;

constexpr auto kBurnLimit = std::chrono::seconds(300);
constexpr int kStills = 3;

int Stop(const std::string& what) {
    std::fprintf(stderr, "top_page_tour: %s\n", what.c_str());
    return 1;
}

// The machine's drives as the tour has them: C: its folder, G: the memory card.
class TourDrives final : public Os::DriveTableSource {
public:
    TourDrives(const fs::path& home, const fs::path& card)
        : m_drives{{u'C', Os::Utf8ToUtf16(home.string()), Os::DriveEntry::Kind::Fixed},
                   {u'G', Os::Utf8ToUtf16(card.string()), Os::DriveEntry::Kind::Removable}} {}
    std::vector<Os::DriveEntry> Drives() override { return m_drives; }

private:
    std::vector<Os::DriveEntry> m_drives;
};

// Reads the image as a player's disc reader does: its video manager, its titles and the first title's
// movie file, whose first block is an MPEG program stream's pack. Empty, or what is wrong.
std::string ReadBack(const fs::path& image) {
    dvd_reader_t* dvd = DVDOpen(image.c_str());
    if (dvd == nullptr) {
        return "libdvdread cannot open " + image.string();
    }
    std::string fault;
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    if (vmg == nullptr || vmg->tt_srpt == nullptr || vmg->tt_srpt->nr_of_srpts == 0) {
        fault = "the disc has no video manager with titles";
    } else {
        const title_info_t& first = vmg->tt_srpt->title[0];
        Say("read " + std::to_string(vmg->tt_srpt->nr_of_srpts) + " titles, the first in title set " +
            std::to_string(first.title_set_nr) + " with " + std::to_string(first.nr_of_ptts) + " chapters");
        ifo_handle_t* vts = ifoOpen(dvd, first.title_set_nr);
        if (vts == nullptr || vts->vts_pgcit == nullptr || vts->vts_pgcit->nr_of_pgci_srp == 0) {
            fault = "the first title set has no programme chains";
        } else {
            const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
            Say("read the first programme chain: " + std::to_string(pgc ? pgc->nr_of_cells : 0) + " cells");
            if (pgc == nullptr || pgc->nr_of_cells == 0) {
                fault = "the first programme chain has no cells";
            }
        }
        if (vts != nullptr) {
            ifoClose(vts);
        }
        dvd_file_t* movie =
            fault.empty() ? DVDOpenFile(dvd, first.title_set_nr, DVD_READ_TITLE_VOBS) : nullptr;
        if (fault.empty() && movie == nullptr) {
            fault = "the first title's movie file cannot be opened";
        } else if (movie != nullptr) {
            unsigned char block[DVD_VIDEO_LB_LEN] = {};
            const ssize_t blocks = DVDFileSize(movie);
            if (blocks <= 0 || DVDReadBlocks(movie, 0, 1, block) != 1 ||
                !(block[0] == 0 && block[1] == 0 && block[2] == 1 && block[3] == 0xBA)) {
                fault = "the first title's movie file does not start with a pack";
            } else {
                Say("read the movie file: " + std::to_string(blocks) + " blocks");
            }
            DVDCloseFile(movie);
        }
    }
    if (vmg != nullptr) {
        ifoClose(vmg);
    }
    DVDClose(dvd);
    return fault;
}

// The top page: movies left out, the card's stills taken in, then the start button.
int TopPage(CUxStageCustom& stage, CWnd& frame, const fs::path& folder) {
    auto* page =
        dynamic_cast<RlqUxMainTopPagePanel*>(stage.SearchItem(u"TopPagePanel", u"RlqUxMainTopPagePanel"));
    CItem* movies = stage.SearchItem(u"TopPage_MovieDeviceCheck", nullptr);
    CItem* stills = stage.SearchItem(u"TopPage_StillDeviceCheck", nullptr);
    auto* cards =
        dynamic_cast<CItemComboBox*>(stage.SearchItem(u"TopPage_SelectStillImportDriveCombo", nullptr));
    CItem* title = stage.SearchItem(u"TopPage_DVDTitleEditText", nullptr);
    CItem* start = stage.SearchItem(u"TopPage_StartWritingButton", nullptr);
    if (page == nullptr || movies == nullptr || stills == nullptr || cards == nullptr || title == nullptr ||
        start == nullptr) {
        return Stop("the scene has no top page");
    }
    if (!PumpUntil([&] { return page->IsCoreReady(); }, kStepTimeLimit)) {
        return Stop("the workflow did not get ready");
    }
    Say("top page ready");
    ClickItem(stage, *movies);
    ClickItem(stage, *stills);
    if (!PumpUntil([&] { return cards->GetStringNumber() > 0; }, std::chrono::seconds(10))) {
        return Stop("the card is not offered");
    }
    Say("card " + Os::Utf16ToUtf8(cards->GetString(cards->GetSelectedIndex()).GetString()));
    title->SetText(u"Card");
    page->OnCommand(CUxCommand(u"TopPage", u"TopPageDVDTitleEditTextChangeText", u"", u"", 0));
    // The start is allowed once the writer's drive and its disc are known.
    if (!PumpUntil([&] { return page->UpdateInfoArea() && start->IsEnable(); }, kStepTimeLimit)) {
        return Stop("the information area does not allow the start");
    }
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    PumpUntil([&] { return std::chrono::steady_clock::now() > drawn; }, std::chrono::seconds(1));
    Picture(frame, folder, "top_page.png");
    Say("starting");
    const std::string failed = WriteDisc(
        folder, [&] { ClickItem(stage, *start); }, [&] { return page->IsAutomaticRunBusy(); }, kBurnLimit);
    return failed.empty() ? 0 : Stop(failed);
}

int Tour(const std::string& still, const fs::path& folder) {
    std::error_code error;
    if (!fs::is_regular_file(still, error)) {
        return Stop(still + ": no such still");
    }
    fs::create_directories(folder, error);
    const fs::path at = fs::absolute(folder);
    const fs::path card = at / "card";
    fs::remove_all(card, error);
    fs::create_directories(card / "DCIM" / "100TOUR", error);
    for (int i = 1; i <= kStills; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        if (!fs::copy_file(still, card / "DCIM" / "100TOUR" / name, fs::copy_options::overwrite_existing,
                           error)) {
            return Stop((card / name).string() + ": cannot be written");
        }
    }
    const fs::path drives = at / "top_page_tour.drives";
    const fs::path image = at / "top_page_tour.iso";
    fs::remove(image, error);
    {
        std::ofstream table(drives, std::ios::trunc);
        table << "E stdio:" << image.string() << " dvd+rw 4700000000\n";
        if (!table) {
            return Stop(drives.string() + ": cannot be written");
        }
    }
    if (!WriteStage(TOP_PAGE_TOUR_SCENES, "TopPage.xml", at / "App.xml")) {
        return Stop((at / "App.xml").string() + ": the page's stage cannot be written");
    }
    setenv("VELMORA_BURN_DRIVES", drives.c_str(), 1);
    TourDrives machine(at, card);
    Os::SetDriveTableSource(&machine);
    LVideoSystemSetting::SetVideoSystemToNtscTemporary(true);
    // The disc starts with its top menu, as every theme allows.
    LFirstPlaySetting::SetFirstPlayToTopMenuTemporary(true);

    ILDiscFlowKeeper* facade = CreateDiscFlowKeeper();
    if (facade == nullptr) {
        Os::SetDriveTableSource(nullptr);
        fs::remove(drives, error);
        return Stop("no workflow");
    }
    Notifications notes;
    facade->AddObserver(&notes);
    int result = 0;
    RegisterPageClasses();
    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), u"Reelcraft", WS_POPUP | WS_VISIBLE, 0, 0, kStageWidth,
                   kStageHeight, HWND(), HMENU());
    {
        // The stage takes the workflow over and ends it when it goes.
        CUxStageCustom stage;
        stage.SetFacadeMaker([facade] { return facade; });
        stage.GetDiscFlowKeeper();
        if (!stage.Create(&frame, Os::Utf8ToUtf16((at / "App.xml").string()).c_str(),
                          Os::Utf8ToUtf16(TOP_PAGE_TOUR_PICTURES).c_str(), FALSE)) {
            result = Stop("the stage was not made of " + (at / "App.xml").string());
        } else {
            stage.GetSceneChanger()->ChangeScene(u"TopPage");
            result = TopPage(stage, frame, at);
            stage.GetSceneChanger()->ChangeScene(u"Other");
            PumpUntil([] { return false; }, std::chrono::milliseconds(200));
        }
        facade->RemoveObserver(&notes);
    }
    frame.DestroyWindow();
    LUnique::GetInstance()->Destroy();
    Os::SetDriveTableSource(nullptr);
    fs::remove(drives, error);
    if (result == 0) {
        Say("image " + image.string());
        if (const std::string fault = ReadBack(image); !fault.empty()) {
            return Stop(fault);
        }
        Say("finished");
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: top_page_tour STILL DIR\n");
        return 2;
    }
    return PageTour::RunPageTour("top_page_tour", u"Top page tour", [&] { return Tour(argv[1], argv[2]); });
}
