// The modal dialogs the top page runs that other parts of the program provide: the one-touch run's
// progress dialogs (the DVD one for the DVD-Video and DVD-VR modes, the several-discs one for the HD
// data disc), the notice that a camcorder arrived and the slide-show settings. The program installs
// them once; a dialog that is not installed is not run (its step is logged and does nothing).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"

#include <functional>

namespace Velmora {

class CUxStageCustom;
class ILAssetItemManager;
class ILDiscFlowKeeper;
class ILPhotoKeeper;

// What the one-touch run's dialog is made with (the progress dialogs' constructor arguments).
struct EasyrunDialogArgs {
    ILDiscFlowKeeper* facade = nullptr;
    // The camcorder input is chosen; in the HD data-disc mode always 1.
    int camcorder = 0;
    // Only the card's stills are taken in; in the HD data-disc mode always 0.
    int stillsOnly = 0;
    // The several-discs dialog's HD data argument: 0 from the top page.
    int hdData = 0;
    CUxStageCustom* stage = nullptr;
    // The analog recording's minutes.
    int tapeMinutes = 60;
    CWnd* parent = nullptr;
};

struct TopPageDialogs {
    // Runs the run's dialog modally; its end (IDOK, IDCANCEL, ...).
    std::function<INT_PTR(const EasyrunDialogArgs&)> runEasyrun;
    std::function<INT_PTR(const EasyrunDialogArgs&)> runEasyrunSeveralDiscs;
    // Whether the camcorder notice is still to be shown (its do-not-show-again flag), and showing it.
    std::function<bool()> camcorderNoticeWanted;
    std::function<void(CWnd* parent)> runCamcorderNotice;
    // The slide-show settings of still folder 0 with the stage's first-browse flag.
    std::function<INT_PTR(bool* firstBrowse, ILPhotoKeeper* stills, ILAssetItemManager* catalogue, CWnd* parent)>
        runSlideShowSettings;
};

// Installs the dialogs for every top page (UI thread); an empty member leaves that dialog out.
RLQPAGES_API void SetTopPageDialogs(TopPageDialogs dialogs);
RLQPAGES_API const TopPageDialogs& GetTopPageDialogs();

} // namespace Velmora
