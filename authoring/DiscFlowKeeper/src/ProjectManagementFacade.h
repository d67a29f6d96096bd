// The project management sub-facade: loads go through the workflow's project-loading state (event
// 550); everything else is forwarded to the project manager.
#pragma once

#include "DiscFlowKeeper/ILProjectManagement.h"

#include <string>

namespace Velmora {

class ControllerManager;
class LHdDiscInfoAccess;
class StateMachine;

class ProjectManagement final : public ILProjectManagement {
public:
    ProjectManagement(StateMachine& stateMachine, ControllerManager& controllers)
        : m_stateMachine(stateMachine), m_controllers(controllers) {}
    ~ProjectManagement() override;

    int NewProject(const LString& unused) override;
    int NewProjectEmpty() override;
    void LoadProject(const LString& path) override;
    bool LoadHdDiscProject(int32_t driveIndex) override;
    void LoadProjectWithTitle(const LString& path, const LString& title) override;
    void MarkProject() override;
    int SaveProject(const LString& navigationArea) override;
    int SaveProjectAs(const LString& path, const LString& navigationArea) override;
    int DeleteProject(unsigned index) override;
    bool ProjectQuery() override;
    const LString& GetProjectName() override;
    const LString& GetProjectPath() override;
    bool HasProjectPath() override;
    const int& GetCreatorType() override;
    unsigned GetProjectListCount() override;
    LFile* GetProjectListFile(LFile& file, unsigned index) override;
    int ProjectListOperation(const LFile& file) override;
    void CancelLoad() override;

    // The project file a disc's information names, below the disc's folder `root`; empty unless the
    // name is a relative path without "..", ":" or a leading separator that stays below the root.
    static std::u16string ProjectPathOnDisc(const std::u16string& root, const LString& fileName);
    // The title a disc's project is loaded under: the project title with a blank and the disc number,
    // or empty for an empty title.
    static LString DiscProjectTitle(const LHdDiscInfoAccess& info);

private:
    void Load(int32_t mode, const LString& path, const LString& title);
    // Brings every still list up to date before a save.
    void UpdateStillLists();

    StateMachine& m_stateMachine;
    ControllerManager& m_controllers;
};

} // namespace Velmora
