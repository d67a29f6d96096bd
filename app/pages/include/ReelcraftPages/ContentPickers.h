// The content picker's dialog behind the pages' picker seams: music for the menu and slide-show music
// dialogs (content type 2) and pictures for the still page (content type 1), each configured from the
// page's request and read back into its pick. InstallContentPickers makes them the program's pickers.
#pragma once

#include "ReelcraftPages/MenuMusicPicker.h"
#include "ReelcraftPages/PagesExport.h"
#include "ReelcraftPages/StillEditDialogs.h"

namespace Velmora {

// Shows the picker for music files over `owner`; the pick (result 1 after OK).
RLQPAGES_API MenuMusicPick RunMusicPicker(const MenuMusicRequest& request, CWnd* owner);
// Shows the picker for pictures over `owner`; the page's view bag is loaded before and saved after OK.
RLQPAGES_API StillPick RunStillPicker(const StillPickRequest& request, CWnd* owner);
// The two pickers above become the program's (a media server's item is not fetched yet).
RLQPAGES_API void InstallContentPickers();

} // namespace Velmora
