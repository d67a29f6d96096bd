// PlanKeeperCommands: the project manager's threaded commands: new project, save and delete.
#pragma once

#include "PlanKeeperCommandContext.h"

#include "ActionRunner/ILThreadedCommand.h"
#include "CoreKit/LString.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Velmora {

class ILDvdStructManager;
class ILHdDiscMediaInfoList;
class ILPhotoKeeper;
class ILStyleKeeper;
class LXmlFileReader;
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

// Owns the reader of the opened file. The root decides: "ReelcraftProject" of version "2.0" or "1.0",
// or "ReelcraftHdvProject" (an HD-disc import when the file is not on a fixed drive); any other
// document loads nothing (the result keeps id 9000 and kind 0).
class CommandLoadProject final : public PlanKeeperCommand {
public:
    CommandLoadProject(ILCommandObservable& observable, ILDvdStructManager& manager, ILStyleKeeper& styles,
                       ILPhotoKeeper& stills, std::unique_ptr<LXmlFileReader> reader, const LString& path,
                       bool notOwned, const std::atomic<int32_t>* cancel, const LString& title);
    ~CommandLoadProject() override;

private:
    void body() override;
    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    ILPhotoKeeper& m_stills;
    std::unique_ptr<LXmlFileReader> m_reader;
    LString m_path;
    bool m_notOwned;
    const std::atomic<int32_t>* m_cancel;
    LString m_title;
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

// The HDV project file: the user's project, or (with a clone of the disc's media list, which the
// command owns) one HD data disc's share. Saved only after a complete walk, as the project save.
class CommandHdvSaveProject final : public PlanKeeperCommand {
public:
    CommandHdvSaveProject(ILCommandObservable& observable, ILDvdStructManager& manager, ILStyleKeeper& styles,
                          std::unique_ptr<LXmlFileWriter> writer, std::unique_ptr<ILHdDiscMediaInfoList> discList);
    ~CommandHdvSaveProject() override;

private:
    void body() override;
    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    std::unique_ptr<LXmlFileWriter> m_writer;
    std::unique_ptr<ILHdDiscMediaInfoList> m_discList;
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
