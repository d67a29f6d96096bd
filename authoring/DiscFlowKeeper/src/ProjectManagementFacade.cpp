// The project management sub-facade: loads posted through the workflow, the HD disc's project found
// through its DiscInfo.ini, and the forwards to the project manager.
#include "ProjectManagementFacade.h"

#include "ControllerManager.h"
#include "MainStates.h"
#include "StageCorvanne.h"
#include "StateMachine.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "PlanKeeper/ILPlanKeeper.h"
#include "os/DriveMap.h"
#include "os/Path.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

namespace {

constexpr int32_t kLoadWithTitle = 0;
constexpr int32_t kLoadFile = 1;
// One index per drive letter, 0 for A to 25 for Z.
constexpr int32_t kDriveCount = 26;
constexpr int32_t kLoadProjectEvent = 550;

// Both characters separate parts on every platform, so a ".." behind a backslash is recognised as
// well.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Whether `path` lies at or below `root`, both made absolute with their links resolved as far as they
// exist.
bool StaysBelow(const std::u16string& path, const std::u16string& root) {
    // A path that cannot be resolved counts as lying outside, here and for the target below.
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(Os::ToNativePath(root), error);
    if (error) {
        return false;
    }
    const std::filesystem::path target = std::filesystem::weakly_canonical(Os::ToNativePath(path), error);
    if (error) {
        return false;
    }
    auto b = base.begin();
    auto t = target.begin();
    // Compares whole path elements, not characters: "/disc2/a" does not lie below "/disc",
    // although the text begins the same. A target that ends before the root does is refused.
    for (; b != base.end(); ++b, ++t) {
        // A trailing empty element of the root ("/disc/") matches anything below it.
        if (b->empty()) {
            continue;
        }
        if (t == target.end() || *b != *t) {
            return false;
        }
    }
    return true;
}

} // namespace

ILProjectManagement::~ILProjectManagement() = default;

ProjectManagement::~ProjectManagement() = default;

void ProjectManagement::Load(int32_t mode, const LString& path, const LString& title) {
    // The parameters must be in the loading state before the event that leads there is posted. In
    // StageCorvanne's transitions, 550 leads to loading from editing and from waiting. The caller
    // gets no result of the load itself.
    m_stateMachine.GetRootStage().GetProjectLoading().SetLoadParameters(mode, path, title);
    m_stateMachine.Post(kLoadProjectEvent, 0);
}

int ProjectManagement::NewProject(const LString& unused) { return m_controllers.GetPlanKeeper().NewProject(unused); }

int ProjectManagement::NewProjectEmpty() { return m_controllers.GetPlanKeeper().NewProjectKeepingName(); }

void ProjectManagement::LoadProject(const LString& path) { Load(kLoadFile, path, LString()); }

// Checks the name twice: first as text, part by part, then as a resolved path. The rebuilt name
// uses "/" only and drops empty and "." parts, so "A\.\B//c" becomes "A/B/c". An empty result
// means refused.
std::u16string ProjectManagement::ProjectPathOnDisc(const std::u16string& root, const LString& fileName) {
    const std::u16string& name = fileName.Text();
    // A leading separator or a colon could make the name absolute or tie it to a drive instead of
    // the disc's folder.
    if (name.empty() || IsSeparator(name.front()) || name.find(u':') != std::u16string::npos) {
        return {};
    }
    std::u16string relative;
    size_t start = 0;
    // Ends because start moves one past the part's end: after the last part it is size + 1. A
    // trailing separator yields one more, empty part, which is skipped.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::u16string part = name.substr(start, end - start);
        // Only a part that is exactly ".." is refused; "a..b" is an ordinary name.
        if (part == u"..") {
            return {};
        }
        if (!part.empty() && part != u".") {
            relative += (relative.empty() ? u"" : u"/") + part;
        }
        start = end + 1;
    }
    // A name such as "." or "./" has no part left and would otherwise stand for the root itself.
    if (relative.empty()) {
        return {};
    }
    std::u16string path = root;
    if (path.empty() || path.back() != u'/') {
        path += u'/';
    }
    path += relative;
    // The text check cannot see links, so a link on the disc that points elsewhere is caught here.
    return StaysBelow(path, root) ? path : std::u16string();
}

LString ProjectManagement::DiscProjectTitle(const LHdDiscInfoAccess& info) {
    LString title = info.GetProjectTitle();
    // "Trip" on disc 2 becomes "Trip 2". The number is left off an empty title, which would
    // otherwise turn into a bare number.
    if (!title.IsEmpty()) {
        LString number;
        number.Format(u"%d", static_cast<int>(info.GetDiscNo()));
        title.Append(u" ");
        title.Append(number.Text());
    }
    return title;
}

// True means that the load was posted, not that the project is open. Every false return comes
// before the post, so a failed attempt leaves the loading state's parameters untouched.
bool ProjectManagement::LoadHdDiscProject(int32_t driveIndex) {
    if (driveIndex < 0 || driveIndex >= kDriveCount) {
        return false;
    }
    std::u16string root;
    // Index 3 asks for the root of drive D.
    if (!Os::GetDriveRoot(static_cast<char16_t>(u'A' + driveIndex), root)) {
        return false;
    }
    LHdDiscInfoAccess info;
    const std::u16string separator = !root.empty() && root.back() == u'/' ? u"" : u"/";
    if (!info.ReadDiscInfo(LString(root + separator + u"DiscInfo.ini"))) {
        return false;
    }
    const std::u16string path = ProjectPathOnDisc(root, info.GetProjectFileName());
    if (path.empty()) {
        return false;
    }
    LoadProjectWithTitle(LString(path), DiscProjectTitle(info));
    return true;
}

void ProjectManagement::LoadProjectWithTitle(const LString& path, const LString& title) {
    Load(kLoadWithTitle, path, title);
}

// Does nothing but cancel a project import, exactly like CancelLoad.
void ProjectManagement::MarkProject() { CancelLoad(); }

void ProjectManagement::CancelLoad() { m_controllers.GetPlanKeeper().CancelProjectImport(); }

void ProjectManagement::UpdateStillLists() {
    try {
        // One call covers all slide shows, so the first exception ends the update. The two types
        // caught below still let the save go ahead; another type passes through SaveProject or
        // SaveProjectAs and prevents it.
        m_controllers.GetPhotoKeeper().RebuildAllSlideShows();
    } catch (const NoSuchElementException&) {
        // A still list without its slide show: nothing to bring up to date.
    } catch (const OutOfMemoryException&) {
        // No still manager: there are no still lists.
    }
}

int ProjectManagement::SaveProject(const LString& navigationArea) {
    // Has to come before the save, or the file would be written from still lists that are out of
    // date.
    UpdateStillLists();
    return m_controllers.GetPlanKeeper().SaveProject(navigationArea);
}

int ProjectManagement::SaveProjectAs(const LString& path, const LString& navigationArea) {
    UpdateStillLists();
    return m_controllers.GetPlanKeeper().SaveProjectAs(path, navigationArea);
}

int ProjectManagement::DeleteProject(unsigned index) { return m_controllers.GetPlanKeeper().DeleteProject(index); }

bool ProjectManagement::ProjectQuery() { return m_controllers.GetPlanKeeper().QueryFlag(); }

const LString& ProjectManagement::GetProjectName() { return m_controllers.GetPlanKeeper().GetProjectName(); }

const LString& ProjectManagement::GetProjectPath() { return m_controllers.GetPlanKeeper().GetProjectPath(); }

bool ProjectManagement::HasProjectPath() { return m_controllers.GetPlanKeeper().HasProjectPath(); }

const int& ProjectManagement::GetCreatorType() { return m_controllers.GetPlanKeeper().GetDiscProjectCreatorType(); }

unsigned ProjectManagement::GetProjectListCount() { return m_controllers.GetPlanKeeper().GetProjectFileCount(); }

LFile* ProjectManagement::GetProjectListFile(LFile& file, unsigned index) {
    // The result is copied into the caller's object, and the returned pointer is that object's
    // address, so it is valid only as long as the object and must not be deleted.
    file = m_controllers.GetPlanKeeper().GetProjectFile(index);
    return &file;
}

int ProjectManagement::ProjectListOperation(const LFile& file) {
    // The operation is an overwrite of the given project file.
    return m_controllers.GetPlanKeeper().OverwriteProjectFile(file);
}

} // namespace Velmora
