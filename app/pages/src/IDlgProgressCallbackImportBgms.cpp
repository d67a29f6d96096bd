// The music import's progress callback.
#include "ReelcraftPages/IDlgProgressCallbackImportBgms.h"

#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PhotoKeeper/PhotoKeeperCommandId.h"

namespace Velmora {

// Starts the asynchronous import of music files and aborts it on cancel; the dialog watches the
// command before the import begins, so the watch is in place for the first results.
void IDlgProgressCallbackImportBgms::Start(DlgProgress* dialog) {
    dialog->WatchCommand(static_cast<int>(PHOTOKEEPER_ADD_BGMS_ASYNC));
    // Without the keeper, the paths or the failure list nothing is started.
    if (m_photoKeeper != nullptr && m_paths != nullptr && m_failed != nullptr) {
        m_photoKeeper->AddBgmsFileListAsync(*m_paths, m_target, *m_failed);
    }
}

bool IDlgProgressCallbackImportBgms::OnCancel(DlgProgress*) {
    if (m_photoKeeper != nullptr) {
        m_photoKeeper->AbortAddBgms();
    }
    return false;
}

} // namespace Velmora
