// ILPlanKeeper: the project manager: new, save, list and delete projects of the ".rlq" format.
#pragma once

#include "PlanKeeper/PlanKeeperExport.h"

#include "ActionRunner/ILCommandController.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

class QelObserver;

namespace Velmora {

class ILActionRunnerManager;
class ILCommandObservable;
class ILDvdStructManager;
class ILHdDiscMediaInfoList;
class ILPhotoKeeper;
class ILStyleKeeper;

// Every change of the project runs as a threaded command on the action runner: the operation
// returns the runner's number at once and the command reports (an LPlanKeeperCommandResult) on its
// own thread. The runner manager, the structure manager, the theme manager and the still manager
// belong to the caller and must outlive the manager; release the manager only when no command runs.
// Call the operations from one thread at a time.
class PLANKEEPER_API ILPlanKeeper : public ILCommandController {
public:
    ILPlanKeeper(const ILPlanKeeper& other);

    virtual ILCommandObservable* GetObservable() = 0;
    // Deletes the manager; its observers are removed first.
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // A new, empty project: the project path and name are emptied (the name stays with
    // NewProjectKeepingName). The argument is not used.
    virtual int NewProject(const LString& unused) = 0;
    virtual int NewProjectKeepingName() = 0;
    // Loads a project file as a threaded command: the file is parsed before the structure is reset,
    // so one that does not parse leaves the open project. The no-reset form leaves the structure
    // as it is before reading, loads under `title`, and takes the file as the project path only
    // when it lies on a fixed drive.
    virtual int LoadProject(const LString& path) = 0;
    virtual int LoadProjectNoReset(const LString& path, const LString& title) = 0;
    virtual void CancelProjectImport() = 0;
    // Saves to the project path; IllegalStateException "PlanKeeper::SaveProject" when there is none.
    virtual int SaveProject(const LString& navigationArea) = 0;
    // Saves under `name` (".rlq" appended unless it ends so, in any case): over the listed project of
    // that file name, else in the current work-and-capture folder.
    virtual int SaveProjectAs(const LString& name, const LString& navigationArea) = 0;
    // Saves the HDV project file at `path`; with discs in `media`, the HD-disc project file (the
    // disc list is cloned for the threaded save).
    virtual int SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) = 0;
    virtual int SaveHdvDiscProject(ILHdDiscMediaInfoList& media, const LString& path) = 0;
    // Deletes entry `index` of the project list (ArrayIndexOutOfBoundsException past its end).
    virtual int DeleteProject(unsigned index) = 0;
    // Always false.
    virtual bool QueryFlag() = 0;
    virtual const LString& GetProjectName() = 0;
    virtual const LString& GetProjectPath() = 0;
    virtual bool HasProjectPath() = 0;
    // The creator kind (1 Tv, 2 Music, 4 TvDirect, 8 Generic, 0 other) of the project file on the
    // disc in the selected writer drive, read once per process; a failure is thrown and the next call
    // reads again.
    virtual const int& GetDiscProjectCreatorType() = 0;
    // The saved projects: the ".rlq" files of the immediate sub-folders of the recorded
    // work-and-capture base folders; rebuilt here when stale.
    virtual unsigned GetProjectFileCount() = 0;
    // Entry `index` as the last GetProjectFileCount left the list (ArrayIndexOutOfBoundsException).
    virtual LFile GetProjectFile(unsigned index) = 0;
    // Saves the current project to `file`'s own path with no navigation area.
    virtual int OverwriteProjectFile(const LFile& file) = 0;

protected:
    ILPlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager);
    ~ILPlanKeeper() override;
};

// A new manager, owned by the caller (end it with Release); null when memory runs out.
PLANKEEPER_API ILPlanKeeper* CreatePlanKeeper(ILActionRunnerManager& runnerManager,
                                              ILDvdStructManager& structManager, ILStyleKeeper& styles,
                                              ILPhotoKeeper& stills);

} // namespace Velmora
