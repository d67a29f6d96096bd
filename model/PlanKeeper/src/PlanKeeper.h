// PlanKeeper: the project manager behind ILPlanKeeper.
#pragma once

#include "PlanKeeperObservable.h"
#include "Ver2ProjectFileListKeeper.h"

#include "PlanKeeper/ILPlanKeeper.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace Velmora {

// Holds the state of the open project behind the ILPlanKeeper interface and passes the work on as
// commands. The public operations check their input and then go through saveTo, runHdvSave or
// runLoad, or straight to run, the one place where a command meets the action runner. Path and
// name change together through the two private setters, except in NewProjectKeepingName.
class ILCommand;
class ILHdDiscMediaInfoList;
class LXmlFileReader;

class PlanKeeper final : public ILPlanKeeper {
public:
    PlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager, ILStyleKeeper& styles,
               ILPhotoKeeper& stills);
    ~PlanKeeper() override;

    ILCommandObservable* GetObservable() override;
    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int NewProject(const LString& unused) override;
    int NewProjectKeepingName() override;
    int LoadProject(const LString& path) override;
    int LoadProjectNoReset(const LString& path, const LString& title) override;
    void CancelProjectImport() override;
    int SaveProject(const LString& navigationArea) override;
    int SaveProjectAs(const LString& name, const LString& navigationArea) override;
    int SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) override;
    int SaveHdvDiscProject(ILHdDiscMediaInfoList& media, const LString& path) override;
    int DeleteProject(unsigned index) override;
    bool QueryFlag() override;
    const LString& GetProjectName() override;
    const LString& GetProjectPath() override;
    bool HasProjectPath() override;
    const int& GetDiscProjectCreatorType() override;
    unsigned GetProjectFileCount() override;
    LFile GetProjectFile(unsigned index) override;
    int OverwriteProjectFile(const LFile& file) override;

    // The pause before a save writes (the program's second; benchmarks and tests shorten it).
    void SetSaveDelay(std::chrono::milliseconds delay) { m_saveDelay = delay; }
    // "name", "name.rlq" kept in any case, and names shorter than the extension always extended.
    static LString ProjectFileName(const LString& name);

private:
    void setProjectPath(const LString& path);
    void clearProjectPath();
    int saveTo(const LString& path, const LString& navigationArea);
    // Takes over the list; null writes the whole project.
    int runHdvSave(const LString& path, std::unique_ptr<ILHdDiscMediaInfoList> discList);
    int runLoad(std::unique_ptr<LXmlFileReader> reader, const LString& path, bool notOwned, const LString& title);
    int run(ILCommand* command);

    // Kept by reference and handed to the commands, so it must outlive this object.
    ILStyleKeeper& m_styles;
    // Handed on to the version-1 reader only.
    ILPhotoKeeper& m_stills;
    // Empty while the project has no file; SaveProject then throws.
    LString m_projectPath;
    // The last part of the path, extension included.
    LString m_projectName;
    PlanKeeperObservable m_observable;
    Ver2ProjectFileListKeeper m_projects;
    // Atomic because one thread may raise it while the command's thread polls it: 0 goes on, 1
    // cancels.
    std::atomic<int32_t> m_importCancel{0};
    // Until this is true, the 0 in m_creatorType means nothing.
    bool m_creatorTypeKnown = false;
    int m_creatorType = 0;
    // Copied into each save command as it is built, so a change affects later saves only.
    std::chrono::milliseconds m_saveDelay;
};

} // namespace Velmora
