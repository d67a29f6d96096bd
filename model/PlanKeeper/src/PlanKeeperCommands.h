// PlanKeeperCommands: the project manager's threaded commands: new project, save and delete.
#pragma once

#include "PlanKeeperCommandContext.h"

#include "ActionRunner/ILThreadedCommand.h"
#include "CoreKit/LString.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Velmora {

class ILDvdStructManager;
class ILStyleKeeper;
class LXmlFileWriter;

// The base: the context (result id 9000 until the body sets its own). The runner's thread runs the
// body and reports the returned result last; progress goes out through the context meanwhile.
class PlanKeeperCommand : public ILThreadedCommand {
public:
    explicit PlanKeeperCommand(ILCommandObservable& observable);
    ~PlanKeeperCommand() override;

protected:
    void* DoCommand() override;
    virtual void body() = 0;
    PlanKeeperCommandContext& context() { return m_context; }

private:
    PlanKeeperCommandContext m_context;
};

class CommandNewProject final : public PlanKeeperCommand {
public:
    CommandNewProject(ILCommandObservable& observable, ILDvdStructManager& manager, ILStyleKeeper& styles);

private:
    void body() override;
    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
};

// Owns the writer (none when it could not be made for the path). The document is saved only when the
// whole walk succeeded; otherwise it is dropped and the file on disk stays as it was.
class CommandSaveProject final : public PlanKeeperCommand {
public:
    CommandSaveProject(ILCommandObservable& observable, ILDvdStructManager& manager, ILStyleKeeper& styles,
                       std::unique_ptr<LXmlFileWriter> writer, const LString& navigationArea,
                       std::chrono::milliseconds delay);
    ~CommandSaveProject() override;

private:
    void body() override;
    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    std::unique_ptr<LXmlFileWriter> m_writer;
    LString m_navigationArea;
    std::chrono::milliseconds m_delay;
};

// Deletes a saved project: the file, or its whole folder when that holds no other project and is a
// direct sub-folder (no symbolic link) of one of `baseFolders`.
class CommandDeleteProject final : public PlanKeeperCommand {
public:
    CommandDeleteProject(ILCommandObservable& observable, const LString& path, const LString& currentPath,
                         std::vector<LString> baseFolders);

    // Whether `folder` may be removed with everything in it as a project's own folder.
    static bool IsProjectFolder(const LString& folder, const std::vector<LString>& baseFolders);

private:
    void body() override;
    LString m_path;
    LString m_currentPath;
    std::vector<LString> m_baseFolders;
};

} // namespace Velmora
