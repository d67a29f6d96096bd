// The content picker as the capture page's import button asks it for movie files. The picker's own
// dialog is not in the program yet; until it is, the program's picker answers that nothing was
// picked, and a caller may install another (a UI driver answers it, as a user picks).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"

#include <functional>
#include <vector>

namespace Velmora {

struct MoviePick {
    int result = 0;             // 1 when the user confirmed
    std::vector<CString> paths; // the picked movie files, in the picker's order
};

// Shows the picker over `owner`.
using MoviePicker = std::function<MoviePick(CWnd* owner)>;

RLQPAGES_API void SetMoviePicker(MoviePicker picker);
RLQPAGES_API MoviePick PickMovies(CWnd* owner);

} // namespace Velmora
