// LFile: the counted path record, its creation of missing files and its teardown.
#include "CoreKit/LFile.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/Log.h"
#include "os/DiskSpace.h"
#include "os/File.h"
#include "os/Text.h"

#include <cerrno>

namespace Velmora {
namespace {

// The one null record: never counted, released or torn down.
LFileCore& NullCore() {
    // Allocated once and never deleted, so LFile objects destroyed late in the program's exit can
    // still compare against it.
    static LFileCore* core = new LFileCore;
    return *core;
}

// Midnight of 1900-01-01 (UTC): file times before it are taken as C time 0.
constexpr int64_t kYear1900Seconds = -2208988800LL;

void LogFailure(const char16_t* operation, const LString& path, int error) {
    LFILE_LOG(u"%s to '%s' failed. cause : %s", operation, path, Os::ErrorText(error));
}

// Everything of a path up to its last '/' (empty when there is none), and after it.
size_t LastSlash(const LString& path) {
    return path.Text().find_last_of(u'/');
}

// Runs once, when the last holder lets go. The action comes before the deletion, so it still finds
// the file in place.
void TearDown(LFileCore* core) {
    if (ILFileCoreDestructAction* action = core->destructAction) {
        // Detached before it runs, so the record no longer points to an action that is about to be
        // deleted.
        core->destructAction = nullptr;
        action->SetCore(core);
        try {
            action->Execute();
        } catch (...) {
            // The action's failure must not stop the file's own cleanup.
        }
        delete action;
    }
    // The parent folder is considered only for files that are themselves to be removed;
    // removeParentFolder has no effect alone.
    if (!core->removeAfterDestroy) {
        return;
    }
    int error = Os::DeleteFile(core->path.Text());
    if (error == 0) {
        LFILE_LOG(u"Delete file succeeded. (%s)\n", core->path);
    } else {
        LogFailure(u"DeleteFile", core->path, error);
    }
    if (!core->removeParentFolder) {
        return;
    }
    size_t slash = LastSlash(core->path);
    if (slash == std::u16string::npos) {
        return;
    }
    // For /tmp/x/a.txt the folder is /tmp/x; for /a.txt the slash is at 0 and one character is
    // kept, giving the root.
    LFolder folder(LString(core->path.Text().substr(0, slash == 0 ? 1 : slash)));
    try {
        // Other files in the folder keep it alive, as does this one if its deletion failed.
        if (folder.IsEmpty()) {
            Os::RemoveFolder(folder.GetPath().Text());
        }
    } catch (const FileErrorException&) {
        // A folder that cannot be searched is left as it is.
    }
}

} // namespace

ILFileCoreDestructAction::~ILFileCoreDestructAction() = default;

LFile::LFile() : m_pCore(&NullCore()) {}

LFile::LFile(const LString& path, unsigned long shareMode) : m_pCore(&NullCore()) {
    initialise(path, shareMode);
}

LFile::LFile(const char16_t* path, unsigned long shareMode) : m_pCore(&NullCore()) {
    initialise(LString(path), shareMode);
}

// Building an LFile from a path creates the file, empty, when it is missing. An empty path leaves
// the null record and touches nothing on disk.
void LFile::initialise(const LString& path, unsigned long shareMode) {
    m_pCore = createCore(path);
    if (m_pCore->path.IsEmpty() || isFileExisted(m_pCore->path)) {
        return;
    }
    try {
        createFile(m_pCore->path, shareMode);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the record has to
        // be released here.
        release();
        throw;
    }
}

LFile::LFile(const LFile& other) : m_pCore(other.m_pCore) {
    if (m_pCore != &NullCore()) {
        // Relaxed order is enough, since the source already holds a reference that keeps the
        // record alive.
        m_pCore->referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
}

const LFile& LFile::operator=(const LFile& other) {
    if (m_pCore == other.m_pCore) {
        return *this;
    }
    // The new record is counted before the old one is released, because releasing may run a
    // destruct action and delete files.
    if (other.m_pCore != &NullCore()) {
        other.m_pCore->referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
    release();
    m_pCore = other.m_pCore;
    return *this;
}

LFile::~LFile() {
    release();
}

// The object is pointed at the null record first, so it stays usable afterwards. fetch_sub returns
// the earlier count: 1 means this was the last holder, who alone tears down and deletes.
void LFile::release() {
    LFileCore* core = m_pCore;
    m_pCore = &NullCore();
    if (core == &NullCore() || core->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    TearDown(core);
    delete core;
}

void LFile::SetNull() {
    release();
}

bool LFile::IsNullFile() const {
    return m_pCore == &NullCore();
}

const LString& LFile::GetPathName() const {
    return m_pCore->path;
}

bool LFile::IsExist() const {
    return !m_pCore->path.IsEmpty() && LFileUtility::IsFileExist(m_pCore->path);
}

// Answers only whether the file is read-only, and throws when its information cannot be read.
bool LFile::getFileAttributes() const {
    Os::FileInfo info;
    if (int error = Os::GetFileInfo(m_pCore->path.Text(), info); error != 0) {
        LogFailure(u"GetFileAttributes", m_pCore->path, error);
        throw FileErrorException("LFile::getFileAttributes");
    }
    return info.readOnly;
}

bool LFile::IsReadOnly() const {
    return getFileAttributes();
}

void LFile::SetReadOnly(bool readOnly) {
    // Called for its exception alone: a file that cannot be examined fails here before anything is
    // changed.
    getFileAttributes();
    if (int error = Os::SetReadOnly(m_pCore->path.Text(), readOnly); error != 0) {
        LogFailure(u"SetFileAttributes", m_pCore->path, error);
        throw FileErrorException("LFile::SetReadOnly");
    }
}

int64_t LFile::GetFileSize() const {
    Os::FileInfo info;
    int error = Os::GetFileInfo(m_pCore->path.Text(), info);
    if (error == 0 && info.isFolder) {
        // A folder has a size entry too, so it is turned into an error explicitly.
        error = EISDIR;
    }
    if (error != 0) {
        LogFailure(u"CreateFile in LFile::GetFileSize", m_pCore->path, error);
        throw FileErrorException("LFile::GetFileSize");
    }
    return static_cast<int64_t>(info.sizeBytes);
}

LString LFile::GetFileName() const {
    size_t slash = LastSlash(m_pCore->path);
    return slash == std::u16string::npos ? m_pCore->path : LString(m_pCore->path.Text().substr(slash + 1));
}

LString LFile::GetFileTitle() const {
    const std::u16string& path = m_pCore->path.Text();
    size_t slash = path.find_last_of(u'/');
    size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of(u'.');
    // A dot before the name belongs to a folder: /a.b/readme gives readme. Only the last dot cuts,
    // so x.tar.gz gives x.tar and .profile gives an empty title.
    if (dot == std::u16string::npos || dot < start) {
        return LString(path.substr(start));
    }
    return LString(path.substr(start, dot - start));
}

// The closing slash is kept, so a file name can be appended directly: /a/b.txt gives /a/.
LString LFile::GetFolderPath() const {
    size_t slash = LastSlash(m_pCore->path);
    return slash == std::u16string::npos ? LString() : LString(m_pCore->path.Text().substr(0, slash + 1));
}

// Gives the extension without its dot and in lower case, so Photo.TIF yields tif. A name without a
// dot, or ending in one, yields an empty string.
LString LFile::GetExtensionName() const {
    std::u16string name = GetFileName().Text();
    size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos) {
        return LString();
    }
    std::u16string extension = name.substr(dot + 1, 254); // the run time's 256-unit buffer holds the dot
    for (char16_t& unit : extension) {
        unit = Os::ToLowerUnit(unit);
    }
    return LString(extension);
}

bool LFile::getFileInformation(bool creation, int64_t& seconds) const {
    Os::FileInfo info;
    if (Os::GetFileInfo(m_pCore->path.Text(), info) != 0) {
        return false;
    }
    // Where no creation time is recorded, the modification time stands in for it.
    seconds = creation && info.hasCreationTime ? info.creationSeconds : info.modifiedSeconds;
    return true;
}

LDateTime LFile::getTimeFromFileTime(int64_t seconds) {
    return LDateTime(seconds < kYear1900Seconds ? int64_t{0} : seconds);
}

LDateTime LFile::GetLastUpdateTime() const {
    int64_t seconds = 0;
    if (!getFileInformation(false, seconds)) {
        return LDateTime::m_nullDateTime;
    }
    return getTimeFromFileTime(seconds);
}

LDateTime LFile::GetCreationTime() const {
    int64_t seconds = 0;
    if (!getFileInformation(true, seconds)) {
        // An unreadable file gives C time 0 here, whereas GetLastUpdateTime gives the null date,
        // so one failure test does not serve both.
        return LDateTime(int64_t{0});
    }
    return getTimeFromFileTime(seconds);
}

// Creates the target's folders, checks the free space and only then copies, so folders made on the
// way remain after a failure. The caller owns the LFile returned.
LFile* LFile::CopyTo(const LString& target, bool overwrite) const {
    LString full = target;
    LFileUtility::ConvertToFullPath(full);
    size_t slash = LastSlash(full);
    LString folder(full.Text().substr(0, slash == 0 ? 1 : slash));
    createDirectories(folder);
    try {
        if (static_cast<uint64_t>(GetFileSize()) > LFolder(folder).GetFreeDiskSpaceByBytes()) {
            throw DiskFullException("LFile::CopyTo");
        }
    } catch (const DiskFullException&) {
        throw;
    } catch (...) {
        throw FileErrorException("LFile::CopyTo");
    }
    Os::ExistingTarget existing = overwrite ? Os::ExistingTarget::Replace : Os::ExistingTarget::Fail;
    // Without overwrite, an existing target also ends here as a FileWriteErrorException.
    if (Os::CopyFile(m_pCore->path.Text(), full.Text(), existing) != 0) {
        throw FileWriteErrorException("LFile::CopyTo");
    }
    return new LFile(full, 0);
}

void LFile::SetFileRemovedAfterDestroy(bool remove) {
    // The null record is shared by all null files, so a flag set for one of them must not be
    // stored there. On a real record the flag applies to every copy of this LFile.
    if (m_pCore != &NullCore()) {
        m_pCore->removeAfterDestroy = remove;
    }
}

void LFile::SetParentFolderRemovedAfterFileDeleted(bool remove) {
    if (m_pCore != &NullCore()) {
        m_pCore->removeParentFolder = remove;
    }
}

// Takes ownership of the action. An earlier one is deleted without being run, and the new one is
// shared by all copies of this LFile.
void LFile::SetDestructAction(ILFileCoreDestructAction* action) {
    if (m_pCore == &NullCore()) {
        delete action; // the null record is never torn down: the action could never run
        return;
    }
    ClearDestructAction();
    m_pCore->destructAction = action;
}

void LFile::ClearDestructAction() {
    delete m_pCore->destructAction;
    m_pCore->destructAction = nullptr;
}

// Files built separately from the same path are equal even though each has its own record.
bool LFile::operator==(const LFile& other) const {
    return m_pCore == other.m_pCore || m_pCore->path == other.m_pCore->path;
}

bool LFile::operator!=(const LFile& other) const {
    return !(*this == other);
}

LFile::Core* LFile::createCore(const LString& path) {
    if (path.IsEmpty()) {
        return &NullCore();
    }
    auto* core = new LFileCore;
    core->path = path;
    LFileUtility::ConvertToFullPath(core->path);
    return core;
}

void LFile::createDirectories(const LString& folder) {
    if (!LFileUtility::CreateDirectories(folder)) {
        throw FileErrorException("LFile::createDirectories");
    }
}

void LFile::createFile(const LString& path, unsigned long /*shareMode*/) {
    if (path.IsEmpty()) {
        return;
    }
    size_t slash = LastSlash(path);
    // A file directly under the root, such as /a.txt, has its slash at 0 and needs no folder made.
    if (slash != std::u16string::npos && slash > 0) {
        createDirectories(LString(path.Text().substr(0, slash)));
    }
    if (int error = Os::CreateEmptyFile(path.Text()); error != 0) {
        LogFailure(u"CreateFile", path, error);
        throw FileErrorException("LFile::LFile");
    }
}

bool LFile::isFileExisted(const LString& path) {
    return LFileUtility::IsFileExist(path);
}

} // namespace Velmora
