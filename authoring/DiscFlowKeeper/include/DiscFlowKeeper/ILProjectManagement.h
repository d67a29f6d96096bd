// ILProjectManagement: creating, loading, saving and listing projects. Loading goes through the
// workflow (the project-loading state, event 550), so that editing or the automatic mode is left in
// order first; everything else is the project manager's, whose exceptions pass to the caller. Lent by
// ILDiscFlowKeeper::GetProjectManagement for the facade's lifetime. UI thread.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include <cstdint>

namespace Velmora {

class LFile;
class LString;

class DISCFLOWKEEPER_API ILProjectManagement {
public:
    virtual int NewProject(const LString& unused) = 0;
    virtual int NewProjectEmpty() = 0;
    // Posts the load of `path`; a file that cannot be read ends in event 107 from the workflow.
    virtual void LoadProject(const LString& path) = 0;
    // Loads the project written on the HD data disc in drive `driveIndex` (0 = A:) under the title the
    // disc's DiscInfo.ini names, with its disc number. False, with nothing posted, for a drive index
    // outside 0-25, a drive without a medium, an unreadable information file, or a project file name
    // that is not a relative path staying on the disc.
    virtual bool LoadHdDiscProject(int32_t driveIndex) = 0;
    virtual void LoadProjectWithTitle(const LString& path, const LString& title) = 0;
    virtual void MarkProject() = 0;
    // Both first bring every still list up to date.
    virtual int SaveProject(const LString& navigationArea) = 0;
    virtual int SaveProjectAs(const LString& path, const LString& navigationArea) = 0;
    virtual int DeleteProject(unsigned index) = 0;
    virtual bool ProjectQuery() = 0;
    virtual const LString& GetProjectName() = 0;
    virtual const LString& GetProjectPath() = 0;
    virtual bool HasProjectPath() = 0;
    virtual const int& GetCreatorType() = 0;
    virtual unsigned GetProjectListCount() = 0;
    // Fills `file` with listed project `index`; answers `&file`.
    virtual LFile* GetProjectListFile(LFile& file, unsigned index) = 0;
    virtual int ProjectListOperation(const LFile& file) = 0;
    // Asks the project manager to abort the running load (its disc import stops at the next copy step).
    virtual void CancelLoad() = 0;

protected:
    virtual ~ILProjectManagement();
};

} // namespace Velmora
