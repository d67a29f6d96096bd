// The content picker's dialog behind the pages' picker seams: music for the menu and slide-show music
// dialogs (content type 2) and pictures for the still page (content type 1), each configured from the
// page's request and read back into its pick; the download of a pick's media-server items under the
// copy dialog; the still edit page's slide-show settings and photo trash. InstallContentPickers makes
// them the program's.
#pragma once

#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/StillEditDialogs.h"

namespace Velmora {

// Shows the picker for music files over `owner`; the pick (result 1 after OK).
RLQPAGES_API MenuMusicPick RunMusicPicker(const MenuMusicRequest& request, CWnd* owner);
// Shows the picker for pictures over `owner`; the page's view bag is loaded before and saved after OK.
RLQPAGES_API StillPick RunStillPicker(const StillPickRequest& request, CWnd* owner);
// Fetches the picked items that need a download, each once, in one media-server copy dialog over
// `owner`, into a folder of its own below the work folder: the local file of each item, in order
// (empty for an item that needs none or was not fetched); empty when the user cancelled. An item that
// no picker handed out is not fetched.
RLQPAGES_API std::vector<CString> DownloadPickedMusic(const std::vector<PickedMusic>& items, CWnd* owner);
// The same for stills, into the still folder, under the message string 53001: the local files fetched,
// in order; empty when the user cancelled.
RLQPAGES_API std::vector<CString> DownloadPickedStills(const std::vector<PickedStill>& items, CWnd* owner);
// The slide-show settings dialog over the still manager and the media catalogue; its answer.
RLQPAGES_API INT_PTR OpenSlideShowSettings(bool* firstBrowse, ILPhotoKeeper& keeper,
                                           ILAssetItemManager& catalogue, CWnd* owner);
// The photo trash over the still manager; its answer.
RLQPAGES_API INT_PTR OpenPhotoTrash(ILPhotoKeeper& keeper, CWnd* owner);
// The pickers, the downloads and the still edit page's dialogs above become the program's.
RLQPAGES_API void InstallContentPickers();

} // namespace Velmora
