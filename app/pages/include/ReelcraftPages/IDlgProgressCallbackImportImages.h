// The progress callback of a picture import by the still manager: the files are added to the selected
// still folder on the manager's import thread (copied first when they lie on a drive that is not a
// fixed disk); Cancel asks the manager to stop and lets its aborted report close the dialog.
#pragma once

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/PagesExport.h"

#include "CoreKit/LFileList.h"

namespace Velmora {

class ILPhotoKeeper;

class RLQPAGES_API IDlgProgressCallbackImportImages : public IDlgProgressCallback {
public:
    // The manager is not owned; the files are copied.
    IDlgProgressCallbackImportImages(ILPhotoKeeper* photoKeeper, const LFileList& files)
        : m_photoKeeper(photoKeeper), m_files(files) {}
    void Start(DlgProgress* dialog) override;
    void OnProgress(LCommandResult*, DlgProgress*) override {}
    void OnCompleted(LCommandResult*, DlgProgress*) override {}
    bool OnCancel(DlgProgress* dialog) override;

private:
    ILPhotoKeeper* m_photoKeeper;
    LFileList m_files;
};

} // namespace Velmora
