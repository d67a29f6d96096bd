// ILPlanKeeper: the project manager through which projects are made, opened, saved, listed and deleted.
#pragma once

#include "ActionRunner/ILCommandController.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILHdDiscMediaInfoList;

// Every operation that runs a command returns the command processor's answer to the submitted command
// at once; the command runs on a thread of its own and reports LPlanKeeperCommandResult records to the
// observers on that thread. A command that cannot be built or submitted throws the processor's
// exception (CommandExecutionException). Made by Velmora::CreatePlanKeeper and ended with Release;
// called from one thread.
class ILPlanKeeper : public ILCommandController {
public:
    virtual ILCommandObservable* GetObservable() = 0;
    virtual void Release() = 0;
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    virtual int NewProject(int unused) = 0;
    virtual int NewProjectKeepingName() = 0;
    virtual int LoadProject(const LString& path) = 0;
    virtual int LoadProjectNoReset(const LString& path, const LString& title) = 0;
    virtual void CancelProjectImport() = 0;
    virtual int SaveProject(const LString& navigationArea) = 0;
    virtual int SaveProjectAs(const LString& projectName, const LString& navigationArea) = 0;
    // With an empty list the HDV project save, else the HD-disc project save with those media
    // (command 9003 in both cases).
    virtual int SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) = 0;
    virtual int SaveHdvDiscProject(ILHdDiscMediaInfoList& media, const LString& path) = 0;
    virtual int DeleteProject(unsigned index) = 0;
    virtual bool QueryFlag() = 0;
    virtual const LString& GetProjectName() const = 0;
    virtual const LString& GetProjectPath() const = 0;
    virtual bool HasProjectPath() const = 0;
    virtual const int32_t& GetDiscProjectCreatorType() = 0;
    virtual unsigned GetProjectFileCount() = 0;
    virtual LFile GetProjectFile(unsigned index) = 0;
    virtual int OverwriteProjectFile(const LFile& file) = 0;
    ~ILPlanKeeper() override = default;

protected:
    ILPlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
        : ILCommandController(runnerManager, structManager) {}
    ILPlanKeeper(const ILPlanKeeper& other) = default;
};

} // namespace Velmora
