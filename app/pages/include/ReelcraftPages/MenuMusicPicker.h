// The content picker as the menu music dialog asks it for music files: where it opens, what it
// offers, and what the user picked, and the download of a media server's items. The program installs
// the picker's dialog and the copy dialog (InstallContentPickers); until something is installed the
// picker answers that nothing was picked and the download that nothing was fetched, and a caller may
// install others (the UI driver answers them in the tests).
#pragma once

#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/PickedOrigin.h"

#include "Mfc/AfxWin.h"

#include <functional>
#include <vector>

namespace Velmora {

struct MenuMusicRequest {
    CString startUrl;                                   // "file:///..." or "file://server/..."
    CString title;                                      // string 1313
    CString filterName;                                 // string 1316
    std::vector<CString> extensions;                    // "mp3", "wav"
    std::vector<std::pair<CString, CString>> mimeTypes; // media servers: type and extension
    CRect windowRect;                                   // empty: the picker's own
    bool showMediaInformation = true;
};

struct PickedMusic {
    CString path;               // property 500 of the item; empty: none
    bool needsDownload = false; // a media server's item, fetched before it can be used
    PickedOrigin origin;        // what the downloader fetches it through
};

struct MenuMusicPick {
    int result = 0; // 1 when the user confirmed
    std::vector<PickedMusic> items;
    CString lastTreePath; // kept for the next opening
    CRect lastWindowRect;
    bool showMediaInformationNext = true;
};

// Shows the picker over `owner`.
using MenuMusicPicker = std::function<MenuMusicPick(const MenuMusicRequest& request, CWnd* owner)>;
// Fetches the items that need a download, once, under the media-server copy dialog; the local file of
// each, in order (an empty path for one that was not fetched); empty when the user cancelled.
using MenuMusicDownloader =
    std::function<std::vector<CString>(const std::vector<PickedMusic>& items, CWnd* owner)>;

RLQPAGES_API void SetMenuMusicPicker(MenuMusicPicker picker, MenuMusicDownloader downloader);
RLQPAGES_API MenuMusicPick PickMenuMusic(const MenuMusicRequest& request, CWnd* owner);
RLQPAGES_API std::vector<CString> DownloadMenuMusic(const std::vector<PickedMusic>& items, CWnd* owner);

// A path as the picker's URL: "\\server\share\a.mp3" gives "file://server/share/a.mp3", "/home/a.mp3"
// "file:///home/a.mp3", any other "file:///" and the path; every backslash a slash.
RLQPAGES_API CString MusicFileUrl(const CString& path);

} // namespace Velmora
