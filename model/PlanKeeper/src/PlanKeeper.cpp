// PlanKeeper: the project manager: project path and name, the project list and the commands.
#include "PlanKeeper.h"

#include "AsPlanKeeper.h"
#include "PlanKeeperCommands.h"
#include "ProjectValueCodec.h"

#include "ActionRunner/ILActionRunner.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LStorageInformation.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/DriveMap.h"

#include <cctype>
#include <exception>
#include <new>

namespace Velmora {

// Turns each project operation into a command object for the action runner and keeps the current
// path and name, the project list and the creator type between calls. A load checks its path and
// opens its reader before the command is built, so a missing file throws to the caller. A save
// whose file cannot be opened still runs, and the failure comes back in the command's result.
// Loads, ordinary saves and deletes forget the current path when something throws on the way to or
// in the run; the HD save leaves it alone.
ILPlanKeeper::ILPlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager)
    : ILCommandController(runnerManager, structManager) {}

ILPlanKeeper::ILPlanKeeper(const ILPlanKeeper& other) = default;

ILPlanKeeper::~ILPlanKeeper() = default;

PlanKeeper::PlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                       ILStyleKeeper& styles, ILPhotoKeeper& stills)
    : ILPlanKeeper(runnerManager, structManager), m_styles(styles), m_stills(stills),
      m_saveDelay(AsPlanKeeper::SAVE_DELAY) {
    // Done in the body because m_observable belongs to this class and does not exist yet while the
    // base constructor runs.
    setCommandObservable(&m_observable);
}

PlanKeeper::~PlanKeeper() {
    m_observable.removeObservers();
}

ILCommandObservable* PlanKeeper::GetObservable() {
    return &m_observable;
}

void PlanKeeper::Release() {
    // The object must come from new, as CreatePlanKeeper makes it, and nothing may touch it after
    // this call.
    delete this;
}

void PlanKeeper::AddObserver(QelObserver* observer) {
    m_observable.addObserver(observer);
}

void PlanKeeper::RemoveObserver(QelObserver* observer) {
    m_observable.removeObserver(observer);
}

int PlanKeeper::run(ILCommand* command) {
    return getActionRunner().Run(command);
}

void PlanKeeper::setProjectPath(const LString& path) {
    m_projectPath = path;
    const std::u16string& text = path.Text();
    // Either kind of slash ends the folder part: "C:\work\Trip.rlq" gives the name "Trip.rlq", and
    // a path without a separator is its own name.
    const size_t separator = text.find_last_of(u"/\\");
    m_projectName = separator == std::u16string::npos ? path : LString(text.substr(separator + 1));
}

void PlanKeeper::clearProjectPath() {
    m_projectPath = LString();
    m_projectName = LString();
}

int PlanKeeper::NewProject(const LString&) {
    clearProjectPath();
    m_projects.MarkStale();
    return run(new CommandNewProject(m_observable, getDvdStructManager(), m_styles));
}

int PlanKeeper::NewProjectKeepingName() {
    // Only the path goes: HasProjectPath turns false and SaveProject throws, while GetProjectName
    // still returns the old name.
    m_projectPath = LString();
    m_projects.MarkStale();
    return run(new CommandNewProject(m_observable, getDvdStructManager(), m_styles));
}

namespace {

// The checks before a load: a path, and a file at it.
void RequireProjectFile(const LString& path, const char* message) {
    // An empty path is a wrong call (IllegalStateException), a path with no file behind it an open
    // error; callers can tell the two apart by the type.
    if (path.Text().empty()) {
        throw IllegalStateException(message);
    }
    if (!LFileUtility::IsFileExist(path)) {
        throw FileOpenErrorException(message);
    }
}

} // namespace

int PlanKeeper::LoadProject(const LString& path) {
    RequireProjectFile(path, "PlanKeeper::LoadProject");
    // The file is read before anything changes: one that does not parse leaves the open project.
    auto reader = std::make_unique<LXmlFileReader>(path);
    getDvdStructManager().ClearStructure();
    setProjectPath(path);
    return runLoad(std::move(reader), path, false, LString());
}

int PlanKeeper::LoadProjectNoReset(const LString& path, const LString& title) {
    RequireProjectFile(path, "PlanKeeper::LoadProjectNoReset");
    // A cancel left over from an earlier import would otherwise stop this one at once.
    m_importCancel.store(0);
    const char16_t letter = Os::GetDriveLetterOf(path.Text());
    const char16_t root[] = {letter, u':', u'\\', 0};
    // Letter 0 means no drive was found for the path; the test then ends before the root text,
    // which would start with a terminator, is used.
    const bool notOwned = letter == 0 || !LStorageInformation(root).IsFixedDrive();
    auto reader = std::make_unique<LXmlFileReader>(path);
    // A project on a drive that is not fixed is only imported: the current path stays as it was,
    // so a later SaveProject does not aim at that drive.
    if (!notOwned) {
        setProjectPath(path);
    }
    return runLoad(std::move(reader), path, notOwned, title);
}

int PlanKeeper::runLoad(std::unique_ptr<LXmlFileReader> reader, const LString& path, bool notOwned,
                        const LString& title) {
    try {
        // The cancel flag is passed by address, not by value, so this object has to outlive the
        // command.
        return run(new CommandLoadProject(m_observable, getDvdStructManager(), m_styles, m_stills, std::move(reader),
                                          path, notOwned, &m_importCancel, title));
    } catch (...) {
        // With the path gone SaveProject throws, rather than writing a structure from a broken
        // load over the project file.
        clearProjectPath();
        throw;
    }
}

void PlanKeeper::CancelProjectImport() {
    // Only raises the flag; the import itself notices it while copying and ends there. The next
    // LoadProjectNoReset lowers it again.
    m_importCancel.store(1);
}

LString PlanKeeper::ProjectFileName(const LString& name) {
    static const std::u16string extension = u".rlq";
    const std::u16string& text = name.Text();
    // A name shorter than four units cannot end in the extension, and the subtraction below would
    // wrap around for it. "Trip.RLQ" stays as it is, "Trip" becomes "Trip.rlq" and "rlq" becomes
    // "rlq.rlq".
    bool hasExtension = text.size() >= extension.size();
    for (size_t index = 0; hasExtension && index < extension.size(); ++index) {
        const char16_t unit = text[text.size() - extension.size() + index];
        // std::tolower is defined only for unsigned char values and EOF, so higher units bypass
        // it; they cannot equal a unit of the ASCII extension anyway.
        const char16_t lower = unit < 0x80 ? static_cast<char16_t>(std::tolower(static_cast<int>(unit))) : unit;
        hasExtension = lower == extension[index];
    }
    return hasExtension ? name : LString(text + extension);
}

int PlanKeeper::saveTo(const LString& path, const LString& navigationArea) {
    m_projects.MarkStale();
    std::unique_ptr<LXmlFileWriter> writer;
    try {
        writer = std::make_unique<LXmlFileWriter>(path);
    } catch (const std::exception&) {
        // The command accepts a null writer and reports PLANKEEPER_SAVE_FAILED for it, so
        // observers hear of this failure like any other.
        writer.reset();
    }
    try {
        return run(new CommandSaveProject(m_observable, getDvdStructManager(), m_styles, std::move(writer),
                                          navigationArea, m_saveDelay));
    } catch (...) {
        clearProjectPath();
        throw;
    }
}

int PlanKeeper::SaveProject(const LString& navigationArea) {
    if (m_projectPath.Text().empty()) {
        throw IllegalStateException("PlanKeeper::SaveProject");
    }
    return saveTo(m_projectPath, navigationArea);
}

int PlanKeeper::SaveProjectAs(const LString& name, const LString& navigationArea) {
    const LString fileName = ProjectFileName(name);
    LString path;
    try {
        // A listed project with this file name is overwritten where it lies; a new name goes
        // directly into the work-and-capture folder.
        if (!m_projects.FindByFileName(fileName, path)) {
            path = LString(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath().Text() + u"/" +
                           fileName.Text());
        }
    } catch (...) {
        clearProjectPath();
        throw;
    }
    setProjectPath(path);
    return saveTo(path, navigationArea);
}

int PlanKeeper::SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) {
    // An empty list stands for the whole project and is passed on as null; with entries only that
    // disc's share is saved.
    if (media.GetCount() > 0) {
        return SaveHdvDiscProject(media, path);
    }
    return runHdvSave(path, nullptr);
}

int PlanKeeper::SaveHdvDiscProject(ILHdDiscMediaInfoList& media, const LString& path) {
    // The command owns a copy of the list, so the caller may change or drop its own while the save
    // runs.
    std::unique_ptr<ILHdDiscMediaInfoList> clone(media.Clone());
    if (!clone) {
        throw OutOfMemoryException("PlanKeeper::SaveHdvDiscProject");
    }
    return runHdvSave(path, std::move(clone));
}

int PlanKeeper::runHdvSave(const LString& path, std::unique_ptr<ILHdDiscMediaInfoList> discList) {
    std::unique_ptr<LXmlFileWriter> writer;
    try {
        // Only an open error turns into a null writer and a failed result; other exceptions go to
        // the caller, unlike in saveTo.
        writer = std::make_unique<LXmlFileWriter>(path);
    } catch (const FileOpenErrorException&) {
        writer.reset();
    }
    return run(new CommandHdvSaveProject(m_observable, getDvdStructManager(), m_styles, std::move(writer),
                                         std::move(discList)));
}

int PlanKeeper::DeleteProject(unsigned index) {
    try {
        m_projects.GetProjectFileCount();
        // The index is turned into a file before the list is marked stale, as it counts within the
        // list the caller has seen.
        const LFile file = m_projects.GetProjectFile(index);
        m_projects.MarkStale();
        // The open project's path goes along so that the command can refuse to delete that one.
        return run(new CommandDeleteProject(m_observable, file.GetPathName(), m_projectPath,
                                            m_projects.GetBaseFolders()));
    } catch (...) {
        clearProjectPath();
        throw;
    }
}

bool PlanKeeper::QueryFlag() {
    return false;
}

const LString& PlanKeeper::GetProjectName() {
    return m_projectName;
}

const LString& PlanKeeper::GetProjectPath() {
    return m_projectPath;
}

bool PlanKeeper::HasProjectPath() {
    return !m_projectPath.Text().empty();
}

const int& PlanKeeper::GetDiscProjectCreatorType() {
    // The value is read once per object and then served from the member. A failed attempt throws
    // before the member is set, so the next call tries again.
    if (m_creatorTypeKnown) {
        return m_creatorType;
    }
    const unsigned long letterIndex = LWritingSetting::GetDriveLetter();
    // Indexes count from 0 for A, so 3 gives D and 25 gives Z; from 26 on there is no drive
    // letter.
    if (letterIndex == LWritingSetting::INVALID_INDEX || letterIndex >= 26) {
        throw IllegalStateException("PlanKeeper::GetDiscProjectCreatorType");
    }
    LString drivePath;
    LWritingSetting::GetProjectFilePathOnDvd(static_cast<char16_t>(u'A' + letterIndex), drivePath);
    std::u16string path;
    if (!Os::ResolveDrivePath(drivePath.Text(), path)) {
        throw FileOpenErrorException("PlanKeeper::GetDiscProjectCreatorType");
    }
    LXmlFileReader reader{LString(path)};
    LString creator;
    if (reader.ReadStartElement(LString(u"DvdInformation"))) {
        reader.ReadAttributeString(LString(u"latest_creator_info"), creator);
    }
    // The text is still empty when the root or the attribute is absent, and goes through the same
    // table as a found one.
    m_creatorType = ProjectWords::CREATOR_KIND.Value(creator);
    m_creatorTypeKnown = true;
    return m_creatorType;
}

unsigned PlanKeeper::GetProjectFileCount() {
    return m_projects.GetProjectFileCount();
}

LFile PlanKeeper::GetProjectFile(unsigned index) {
    return m_projects.GetProjectFile(index);
}

int PlanKeeper::OverwriteProjectFile(const LFile& file) {
    // The chosen file becomes the open project before it is written, and it is saved with an empty
    // navigation area.
    setProjectPath(file.GetPathName());
    return saveTo(file.GetPathName(), LString());
}

ILPlanKeeper* CreatePlanKeeper(ILActionRunnerManager& runnerManager, ILDvdStructManager& structManager,
                               ILStyleKeeper& styles, ILPhotoKeeper& stills) {
    // Returns null when memory runs out, while an exception from the constructor still passes
    // through. The caller ends the object with Release.
    return new (std::nothrow) PlanKeeper(runnerManager, structManager, styles, stills);
}

} // namespace Velmora
