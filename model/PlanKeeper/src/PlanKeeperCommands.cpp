// PlanKeeperCommands: the bodies of the new-project, save and delete commands.
#include "PlanKeeperCommands.h"

#include "AsPlanKeeper.h"
#include "HdvPlanKeeper.h"
#include "Reel1PlanKeeper.h"
#include "ProjectElementNames.h"

#include "PlanKeeper/PlanKeeperCommandId.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LStringArray.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "os/File.h"
#include "os/Path.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

namespace fs = std::filesystem;

// Carries out the project commands: DoCommand runs the body of the concrete command and returns
// the address of the result kept in its context, so that pointer is good only as long as the
// command lives. New, load and save hand the work to a keeper class, which fills in the result.
// The two saves close their writer only after a completed result and discard its content
// otherwise. The delete works on the file system itself and decides between one file and its whole
// folder.
PlanKeeperCommand::PlanKeeperCommand(ILCommandObservable& observable)
    : ILThreadedCommand(observable, COMMAND_TYPE_DEFAULT), m_context(observable) {}

PlanKeeperCommand::~PlanKeeperCommand() = default;

void* PlanKeeperCommand::DoCommand() {
    body();
    return &m_context.Result();
}

CommandNewProject::CommandNewProject(ILCommandObservable& observable, ILDvdStructManager& manager,
                                     ILStyleKeeper& styles)
    : PlanKeeperCommand(observable), m_manager(manager), m_styles(styles) {}

void CommandNewProject::body() {
    AsPlanKeeper(m_manager, m_styles, context()).NewProject();
}

CommandLoadProject::CommandLoadProject(ILCommandObservable& observable, ILDvdStructManager& manager,
                                       ILStyleKeeper& styles, ILPhotoKeeper& stills,
                                       std::unique_ptr<LXmlFileReader> reader, const LString& path, bool notOwned,
                                       const std::atomic<int32_t>* cancel, const LString& title)
    : PlanKeeperCommand(observable), m_manager(manager), m_styles(styles), m_stills(stills),
      m_reader(std::move(reader)), m_path(path), m_notOwned(notOwned), m_cancel(cancel), m_title(title) {}

CommandLoadProject::~CommandLoadProject() = default;

void CommandLoadProject::body() {
    PlanKeeperCommandContext& progress = context();
    progress.Start();
    if (!m_reader) {
        return;
    }
    LXmlFileReader& reader = *m_reader;
    // The root element picks the format: under ROOT the version attribute chooses between
    // AsPlanKeeper and Reel1PlanKeeper, and HDV_ROOT leads to HdvPlanKeeper.
    if (reader.ReadStartElement(LString(ProjectRootNames::ROOT))) {
        LString version;
        const bool hasVersion = reader.ReadAttributeString(LString(ProjectRootNames::VERSION), version);
        if (hasVersion && version.Text() == ProjectRootNames::VERSION_2_0) {
            AsPlanKeeper(m_manager, m_styles, progress).Load(reader, m_path);
        } else if (hasVersion && version.Text() == ProjectRootNames::VERSION_1_0) {
            Reel1PlanKeeper(m_manager, m_styles, m_stills, progress).Load(reader, m_path);
        }
        return;
    }
    if (reader.ReadStartElement(LString(ProjectRootNames::HDV_ROOT))) {
        // Steps back out of the root that the test just entered, because HdvPlanKeeper::Load
        // expects the reader on the document.
        reader.ReadEndElement();
        // Lives on the stack for the length of Load and is passed only for a file on a drive that
        // is not fixed; null means a plain load without copying.
        const HdDiscImport import{m_cancel, m_title, m_path};
        HdvPlanKeeper(m_manager, m_styles, progress).Load(reader, m_path, m_notOwned ? &import : nullptr);
    }
}

CommandSaveProject::CommandSaveProject(ILCommandObservable& observable, ILDvdStructManager& manager,
                                       ILStyleKeeper& styles, std::unique_ptr<LXmlFileWriter> writer,
                                       const LString& navigationArea, std::chrono::milliseconds delay)
    : PlanKeeperCommand(observable), m_manager(manager), m_styles(styles), m_writer(std::move(writer)),
      m_navigationArea(navigationArea), m_delay(delay) {}

CommandSaveProject::~CommandSaveProject() {
    // Whatever is left unsaved here belongs to a failed save and must not reach the file.
    if (m_writer) {
        m_writer->Discard();
    }
}

void CommandSaveProject::body() {
    PlanKeeperCommandContext& progress = context();
    progress.Start();
    if (!m_writer) {
        // The keeper's Save is not reached on this way out, so the id is set here; Start does not
        // touch it.
        progress.Result().SetCommandId(PLANKEEPER_SAVE_PROJECT);
        progress.Fail(PLANKEEPER_SAVE_FAILED);
        return;
    }
    AsPlanKeeper(m_manager, m_styles, progress).Save(*m_writer, m_navigationArea, m_delay);
    // Closing would put a partial document into the file, so anything but a completed walk is
    // thrown away first.
    if (progress.Result().GetResult() != COMMAND_RESULT_COMPLETED) {
        m_writer->Discard();
        return;
    }
    try {
        // The file is finished only here, after the walk has reported completion, which is why a
        // failure at this point must still turn the result into a failed one.
        m_writer->Close();
    } catch (const IllegalThreadStateException&) {
        // The program has always let the walk's result stand for a busy file.
        m_writer->Discard();
    } catch (const std::exception&) {
        m_writer->Discard();
        progress.Fail(PLANKEEPER_SAVE_FAILED);
    }
}

CommandHdvSaveProject::CommandHdvSaveProject(ILCommandObservable& observable, ILDvdStructManager& manager,
                                             ILStyleKeeper& styles, std::unique_ptr<LXmlFileWriter> writer,
                                             std::unique_ptr<ILHdDiscMediaInfoList> discList)
    : PlanKeeperCommand(observable), m_manager(manager), m_styles(styles), m_writer(std::move(writer)),
      m_discList(std::move(discList)) {}

CommandHdvSaveProject::~CommandHdvSaveProject() {
    // Runs after the body has closed or discarded the writer too, so Discard has to tolerate a
    // writer that is already finished.
    if (m_writer) {
        m_writer->Discard();
    }
}

void CommandHdvSaveProject::body() {
    PlanKeeperCommandContext& progress = context();
    progress.Start();
    if (!m_writer) {
        progress.Result().SetCommandId(PLANKEEPER_SAVE_PROJECT);
        progress.Fail(PLANKEEPER_SAVE_FAILED);
        return;
    }
    HdvPlanKeeper(m_manager, m_styles, progress).Save(*m_writer, m_discList.get());
    if (progress.Result().GetResult() != COMMAND_RESULT_COMPLETED) {
        m_writer->Discard();
        return;
    }
    try {
        m_writer->Close();
    } catch (const std::exception&) {
        // The flush does not change the result of this save.
        m_writer->Discard();
    }
}

CommandDeleteProject::CommandDeleteProject(ILCommandObservable& observable, const LString& path,
                                           const LString& currentPath, std::vector<LString> baseFolders)
    : PlanKeeperCommand(observable), m_path(path), m_currentPath(currentPath),
      m_baseFolders(std::move(baseFolders)) {}

// Guards the removal of a whole folder: true only for a real directory directly below one of the
// base folders. With the base /work, /work/Trip passes, while /work itself and /work/Trip/old do
// not.
bool CommandDeleteProject::IsProjectFolder(const LString& folder, const std::vector<LString>& baseFolders) {
    std::error_code error;
    const fs::path native = fs::path(Os::ToNativePath(folder.Text())).lexically_normal();
    // The link test has to be separate, since is_directory follows a link and would accept one
    // that points to a directory.
    if (fs::is_symlink(native, error) || error || !fs::is_directory(native, error)) {
        return false;
    }
    // Resolves links in the parent folders as well, so that the place where the folder really lies
    // can be compared below.
    const fs::path resolved = fs::canonical(native, error);
    if (error) {
        return false;
    }
    for (const LString& base : baseFolders) {
        const fs::path basePath = fs::path(Os::ToNativePath(base.Text())).lexically_normal();
        const fs::path resolvedBase = fs::canonical(basePath, error);
        if (error) {
            // A base that cannot be resolved, for example one that does not exist, is skipped
            // without spoiling the test of the next.
            error.clear();
            continue;
        }
        // The folder is named directly below the base and really lies there.
        if (native.parent_path() == basePath && resolved.parent_path() == resolvedBase) {
            return true;
        }
    }
    return false;
}

void CommandDeleteProject::body() {
    PlanKeeperCommandContext& progress = context();
    progress.Start();
    LPlanKeeperCommandResult& result = progress.Result();
    result.SetCommandId(PLANKEEPER_DELETE_PROJECT);
    // The open project is refused before anything on the disk is touched, and the file is named in
    // the error list.
    if (!m_currentPath.Text().empty() && m_currentPath.Text() == m_path.Text()) {
        result.GetErrorFileList().AddErrorFile(m_path, PLANKEEPER_REFUSED_DELETE_FILE);
        progress.Fail(PLANKEEPER_DELETE_OPEN_PROJECT);
        return;
    }
    const std::u16string& path = m_path.Text();
    // "/work/Trip/Trip.rlq" gives the folder "/work/Trip"; a bare file name stands for the current
    // folder.
    const size_t slash = path.find_last_of(u'/');
    const LString folder(slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash));

    LStringArray extensions;
    extensions.AddString(u"rlq");
    LFileList projects;
    LFolder(folder).GetFileList(extensions, projects);
    // The folder goes as a whole only when it holds no second project file and passes the check;
    // otherwise other projects or unrelated files would go with it, so just the one file is
    // deleted.
    const bool wholeFolder = projects.GetCount() <= 1 && IsProjectFolder(folder, m_baseFolders);
    std::u16string removed = path;
    if (wholeFolder) {
        LFolder(folder).DestroyFolder();
        removed = folder.Text();
    } else {
        Os::DeleteFile(path);
    }
    // Success is judged by whether the name is still there, not by what the deletion reported. The
    // name tested is that of the folder or of the file, whichever was to go, and one that was
    // already absent counts as completed.
    if (Os::PathNameTaken(removed)) {
        progress.Fail(PLANKEEPER_DELETE_FAILED);
    } else {
        progress.Complete();
    }
}

} // namespace Velmora
