// LCopyFolder: copies a file list into a new, exclusively made Still_ folder, all or nothing.
#include "CoreKit/LCopyFolder.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "os/File.h"

#include <cerrno>

namespace Velmora {

// Copies a list of files into a newly made folder, so that an object which was built stands for a
// complete set. The constructor makes the base folder if needed, claims a unique folder and then
// copies file by file. The folder's path must be set before copying starts, since copying and
// cleaning up both read it. When a copy fails, the files and the folder are deleted before the
// exception leaves.
LCopyFolder::LCopyFolder(const LFileList& files, const LString& baseFolder) : LFolder(u"") {
    if (files.GetCount() == 0) {
        throw NoSuchElementException("LCopyFolder::LCopyFolder");
    }
    if (!createFolder(baseFolder)) {
        throw SystemApiErrorException("LCopyFolder::LCopyFolder");
    }
    createUniqueFolder(baseFolder);
    try {
        copyFiles(files);
    } catch (...) {
        removeCopyFiles();
        removeCopyFolder();
        throw SystemApiErrorException("LCopyFolder::LCopyFolder");
    }
}

LCopyFolder::LCopyFolder(const LCopyFolder& other) : LFolder(other), m_copiedFiles(other.m_copiedFiles) {}

LCopyFolder& LCopyFolder::operator=(const LCopyFolder& other) {
    LFolder::operator=(other);
    m_copiedFiles = other.m_copiedFiles;
    return *this;
}

LCopyFolder::~LCopyFolder() = default;

const LFileList& LCopyFolder::GetCopiedFiles() const {
    return m_copiedFiles;
}

bool LCopyFolder::createFolder(const LString& path) {
    int error = Os::CreateFolder(path.Text());
    // An existing folder counts as success, but EEXIST alone is not enough, because a plain file
    // may hold the name.
    return error == 0 || (error == EEXIST && LFileUtility::IsFolderExist(path));
}

// A name that was free when tested may be taken a moment later: only a folder this call made is used.
void LCopyFolder::createUniqueFolder(const LString& baseFolder) {
    for (;;) {
        LString name;
        if (!LTemporaryNameCreator::CreateTempFolderName(baseFolder, u"Still_", name)) {
            throw SystemApiErrorException("LCopyFolder::LCopyFolder");
        }
        int error = Os::CreateFolder(name.Text());
        if (error == 0) {
            setFolderName(name);
            return;
        }
        if (error != EEXIST) {
            throw SystemApiErrorException("LCopyFolder::LCopyFolder");
        }
    }
}

void LCopyFolder::copyFiles(const LFileList& files) {
    for (unsigned i = 0; i < files.GetCount(); ++i) {
        const LFile& source = files.GetFile(i);
        LString target = GetPath();
        target.AppendCharactor(u'/');
        target.Append(source.GetFileName());
        // An existing target is an error, so two sources with one file name, say /a/x.tif and
        // /b/x.tif, make the second copy fail and the whole folder is given up.
        if (Os::CopyFile(source.GetPathName().Text(), target.Text(), Os::ExistingTarget::Fail) != 0) {
            throw SystemApiErrorException("LCopyFolder::LCopyFolder");
        }
        // Built only after the copy, because LFile creates a missing file and the copy would then
        // refuse its target.
        m_copiedFiles.AddFile(new LFile(target, 0));
    }
}

// Deletes what the folder holds on disk rather than what m_copiedFiles names, since a copy that
// broke off midway was never added there.
void LCopyFolder::removeCopyFiles() {
    m_copiedFiles.Clear();
    LFileList made;
    GetFileList(made);
    for (unsigned i = 0; i < made.GetCount(); ++i) {
        Os::DeleteFile(made.GetFile(i).GetPathName().Text());
    }
}

void LCopyFolder::removeCopyFolder() {
    Os::RemoveFolder(GetPath().Text());
}

} // namespace Velmora
