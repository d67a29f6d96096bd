// The picture import's progress callback.
#include "ReelcraftPages/IDlgProgressCallbackImportImages.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PhotoKeeper/PhotoKeeperCommandId.h"

namespace Velmora {

// Starts the asynchronous import of still pictures and aborts it on cancel; the command is watched
// before the launch, and without a keeper the dialog watches but nothing is started.
void IDlgProgressCallbackImportImages::Start(DlgProgress* dialog) {
    dialog->WatchCommand(static_cast<int>(PHOTOKEEPER_ADD_STILL_FILE_LIST_ASYNC));
    if (m_photoKeeper != nullptr) {
        m_photoKeeper->AddStillFileListAsync(m_files);
    }
}

bool IDlgProgressCallbackImportImages::OnCancel(DlgProgress*) {
    if (m_photoKeeper != nullptr) {
        m_photoKeeper->AbortAddStills();
    }
    return false;
}

} // namespace Velmora
