// What the still edit page opens: the content picker's dialog for pictures with the media-server
// download under its copy dialog, the slide-show settings dialog and the photo trash. The program
// installs them (InstallContentPickers); until something is installed, each answers that nothing was
// picked (or that the dialog was cancelled), and a caller may install another (the UI driver answers
// them in the tests).
#pragma once

#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/PickedOrigin.h"

#include "Mfc/AfxWin.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Velmora {

class ILAssetItemManager;
class ILPhotoKeeper;
class PKRUIProperty;

struct StillPickRequest {
    CString title;                                      // string 1312
    CString subWindowText;                              // string 57344
    CString filterName;                                 // string 1315
    std::vector<CString> extensions;                    // "jpg", "jpeg", "bmp", "tif"
    std::vector<std::pair<CString, CString>> mimeTypes; // media servers: type and extension
    uint32_t disabledSources = 0;                       // 0xA0000008 without the TV application
    int pluralSelectionType = 0;
    CRect windowRect;                      // empty: the picker's own
    PKRUIProperty* viewProperty = nullptr; // the page's bag: loaded before, saved after OK
    bool showMediaInformation = false;
    CString treePath; // the last folder used for stills
};

struct PickedStill {
    CString path;               // property 500 of the item; empty: none
    bool needsDownload = false; // a media server's item, fetched before it can be used
    PickedOrigin origin;        // what the downloader fetches it through
};

struct StillPick {
    int result = 0; // 1 when the user confirmed
    std::vector<PickedStill> items;
    CString lastTreePath;
    CRect lastWindowRect;
    bool showMediaInformationNext = true;
};

// Shows the picker over `owner`.
using StillPicker = std::function<StillPick(const StillPickRequest& request, CWnd* owner)>;
// Fetches the given items (each needs a download) into the still folder under the media-server copy
// dialog with string 53001; the local file of each fetched item; empty when the user cancelled.
using StillDownloader =
    std::function<std::vector<CString>(const std::vector<PickedStill>& items, CWnd* owner)>;
// The slide-show settings of the selected folder (`firstBrowse` the stage's slide-show option flag);
// the dialog's answer.
using SlideShowSettingsRunner = std::function<INT_PTR(bool* firstBrowse, ILPhotoKeeper& keeper,
                                                      ILAssetItemManager& catalogue, CWnd* owner)>;
// The photo trash over the still manager; the dialog's answer.
using PhotoTrashRunner = std::function<INT_PTR(ILPhotoKeeper& keeper, CWnd* owner)>;

RLQPAGES_API void SetStillPicker(StillPicker picker, StillDownloader downloader);
RLQPAGES_API StillPick PickStills(const StillPickRequest& request, CWnd* owner);
RLQPAGES_API std::vector<CString> DownloadStills(const std::vector<PickedStill>& items, CWnd* owner);

RLQPAGES_API void SetStillEditDialogs(SlideShowSettingsRunner slideShow, PhotoTrashRunner trash);
RLQPAGES_API INT_PTR RunSlideShowSettings(bool* firstBrowse, ILPhotoKeeper& keeper,
                                          ILAssetItemManager& catalogue, CWnd* owner);
RLQPAGES_API INT_PTR RunPhotoTrash(ILPhotoKeeper& keeper, CWnd* owner);

} // namespace Velmora
