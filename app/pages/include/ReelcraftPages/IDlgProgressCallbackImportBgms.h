// The progress callback of a music import by the still manager: the files are copied into the
// project's music folder and added to the target list on the manager's import thread; Cancel asks the
// manager to stop and lets its aborted report close the dialog.
#pragma once

#include "ReelcraftPages/DlgProgress.h"
#include "ReelcraftPages/PagesExport.h"

namespace Velmora {

class ILPhotoKeeper;
class ILStructAudioList;
class LErrorFileList;
class LStringArray;

class RLQPAGES_API IDlgProgressCallbackImportBgms : public IDlgProgressCallback {
public:
    // None is owned; the target, the paths and the error list must live until the dialog ends (the
    // manager fills the error list with the files it could not use).
    IDlgProgressCallbackImportBgms(ILPhotoKeeper* photoKeeper, ILStructAudioList* target, LStringArray* paths,
                                   LErrorFileList* failed)
        : m_photoKeeper(photoKeeper), m_target(target), m_paths(paths), m_failed(failed) {}
    void Start(DlgProgress* dialog) override;
    void OnProgress(LCommandResult*, DlgProgress*) override {}
    void OnCompleted(LCommandResult*, DlgProgress*) override {}
    bool OnCancel(DlgProgress* dialog) override;

private:
    ILPhotoKeeper* m_photoKeeper;
    ILStructAudioList* m_target;
    LStringArray* m_paths;
    LErrorFileList* m_failed;
};

} // namespace Velmora
