// LFolder: sorted listings, disk space, sizes and the tree operations over the os layer.
#include "CoreKit/LFolder.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolderList.h"
#include "CoreKit/LStringArray.h"
#include "os/DiskSpace.h"
#include "os/File.h"
#include "os/FolderListing.h"
#include "os/Text.h"

#include <vector>

namespace Velmora {
namespace {

using Kind = Os::FolderEntry::Kind;

// Returns a snapshot, so callers may create or delete entries while they walk it. The status of
// ListFolder is dropped; IsEmpty calls ListFolder itself because it has to tell a failed listing
// from an empty folder.
std::vector<Os::FolderEntry> Entries(const LString& folder) {
    std::vector<Os::FolderEntry> entries;
    Os::ListFolder(folder.Text(), u"*", entries);
    return entries;
}

// The caller passes its own name, so the exception names the public method that was asked and not
// this helper.
Os::DiskSpace SpaceOf(const LString& path, const char* method) {
    Os::DiskSpace space;
    if (path.IsEmpty() || Os::GetDiskSpace(path.Text(), space) != 0) {
        throw SystemApiErrorException(method);
    }
    return space;
}

// Masks the execute bits out for files: 0755 becomes 0644. Folders get the full bits, since they
// need execute permission to be entered.
constexpr uint32_t kFileBits = 0666;

} // namespace

LFolder::LFolder(const char16_t* path) : m_path(removeStringEndDelimitor(LString(path))) {}

LFolder::LFolder(const LString& path) : m_path(removeStringEndDelimitor(path)) {}

LFolder::LFolder(const LFolder& other) = default;

LFolder& LFolder::operator=(const LFolder& other) = default;

LFolder::~LFolder() = default;

const LString& LFolder::GetPath() const {
    return m_path;
}

// "/a/b" gives "b", a path without a slash is returned whole, and the root gives an empty name.
const LString LFolder::GetFolderName() const {
    size_t slash = m_path.Text().find_last_of(u'/');
    return slash == std::u16string::npos ? m_path : LString(m_path.Text().substr(slash + 1));
}

const LString LFolder::GetParentFolderPath() const {
    size_t slash = m_path.Text().find_last_of(u'/');
    if (slash == std::u16string::npos || m_path == u"/") {
        throw SystemApiErrorException("LFolder::GetFreeDiskSpace");
    }
    // "/a/b" gives "/a". For "/a" the only slash is at 0 and is itself the parent, so one
    // character is kept and the result is "/".
    return LString(m_path.Text().substr(0, slash == 0 ? 1 : slash));
}

// Compares the stored text only: a relative and an absolute path to the same folder are different,
// while "/a/" and "/a" are equal once the constructor has trimmed them.
bool LFolder::operator==(const LFolder& other) const {
    return m_path == other.m_path;
}

bool LFolder::operator!=(const LFolder& other) const {
    return !(*this == other);
}

uint64_t LFolder::GetFreeDiskSpaceByBytes() const {
    return SpaceOf(m_path, "LFolder::GetFreeDiskSpaceByBytes").freeBytes;
}

uint64_t LFolder::GetTotalDiskSpaceByBytes() const {
    return SpaceOf(m_path, "LFolder::GetTotalDiskSpaceByBytes").totalBytes;
}

uint64_t LFolder::GetFreeDiskSpace() const {
    return bytesToMegaBytes(SpaceOf(m_path, "LFolder::GetFreeDiskSpace").freeBytes);
}

uint64_t LFolder::GetTotalDiskSpace() const {
    return bytesToMegaBytes(SpaceOf(m_path, "LFolder::GetTotalDiskSpace").totalBytes);
}

uint64_t LFolder::GetFolderCapacityByBytes(int depth) const {
    return getFolderCapacity(depth);
}

// Only a depth of -1 descends into subfolders; with other values just the files directly in this
// folder count. Links to folders are not followed, so a link back up the tree cannot cause endless
// recursion.
uint64_t LFolder::getFolderCapacity(int depth) const {
    uint64_t total = 0;
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        LString path;
        createFullPath(LString(entry.name), path);
        if (entry.kind == Kind::File) {
            total += static_cast<uint64_t>(LFile(path, 0).GetFileSize());
        } else if (entry.kind == Kind::Folder && depth == -1) {
            total += LFolder(path).getFolderCapacity(depth);
        }
    }
    return total;
}

// Throws when the folder cannot be listed, so that an unreadable folder is not reported as empty.
bool LFolder::IsEmpty() {
    std::vector<Os::FolderEntry> entries;
    if (Os::ListFolder(m_path.Text(), u"*", entries) != 0) {
        throw FileErrorException("Velmora::LFolder::IsEmpty");
    }
    return entries.empty();
}

// Tests by really creating a file and deleting it again, because attributes alone do not reveal,
// for example, a full disk. The call therefore touches the folder on disk although it is const.
bool LFolder::IsWritable() const {
    Os::FileInfo info;
    if (Os::GetFileInfo(m_path.Text(), info) != 0 || !info.isFolder || info.readOnly) {
        return false;
    }
    std::u16string probe;
    if (Os::CreateUniqueFile(m_path.Text(), u"RCQ", u".tmp", probe) != 0) {
        return false;
    }
    Os::DeleteFile(probe);
    return true;
}

bool LFolder::IsNTFSFileSystem() const {
    Os::VolumeInfo volume;
    return Os::GetVolumeInfo(m_path.Text(), volume) == 0 &&
           volume.fileSystemName.find(u"NTFS") != std::u16string::npos;
}

void LFolder::CreateFolder(SECURITY_ATTRIBUTES* attributes) const {
    bool made = attributes ? LFileUtility::CreateDirectoriesWithSA(m_path, attributes)
                           : LFileUtility::CreateDirectories(m_path);
    if (!made) {
        throw FileErrorException("LFile::createDirectories");
    }
}

// The empty array stands for "no filter". Whatever is thrown inside leaves here as
// OutOfMemoryException; the overload with extensions lets its exceptions through unchanged.
unsigned LFolder::GetFileList(LFileList& list) const {
    try {
        return GetFileList(LStringArray(), list);
    } catch (...) {
        throw OutOfMemoryException("LFolder::GetFileList");
    }
}

unsigned LFolder::GetFileList(const LStringArray& extensions, LFileList& list) const {
    list.Clear();
    if (extensions.GetCount() == 0) {
        addFileData(LString(u"*"), list);
    }
    // Lists the folder again for each extension, so the result is grouped in the order of the
    // array: with "txt" and "log", the txt files come first. A file is added once for every entry
    // that matches it.
    for (unsigned i = 0; i < extensions.GetCount(); ++i) {
        addFileData(extensions.GetString(i), list);
    }
    return list.GetCount();
}

// The comparison in isExtentEqual is case-sensitive, so each extension is searched in three
// spellings: "jPg" becomes "JPG", "Jpg" and "jpg". A mixed form such as "jPG" on disk is not
// found.
int LFolder::GetFileExtensionList(const LStringArray& extensions, LFileList& list) const {
    LStringArray forms;
    for (unsigned i = 0; i < extensions.GetCount(); ++i) {
        std::u16string extension = extensions.GetString(i).Text().substr(0, 255);
        std::u16string upper = extension;
        std::u16string lower = extension;
        for (size_t k = 0; k < extension.size(); ++k) {
            upper[k] = Os::ToUpperUnit(extension[k]);
            lower[k] = Os::ToLowerUnit(extension[k]);
        }
        std::u16string capital = lower;
        if (!capital.empty()) {
            capital[0] = upper[0];
        }
        forms.AddString(LString(upper));
        forms.AddString(LString(capital));
        forms.AddString(LString(lower));
    }
    return static_cast<int>(GetFileList(forms, list));
}

// Adds to what the list already holds and returns only the number added here. The extension is
// given without its dot, or as "*" for every file.
unsigned LFolder::addFileData(const LString& extension, LFileList& list) const {
    unsigned added = 0;
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        LString name(entry.name);
        if (entry.kind != Kind::File || !isExtentEqual(name, extension)) {
            continue;
        }
        LString path;
        createFullPath(name, path);
        try {
            list.AddFile(new LFile(path, 0));
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException("LFolder::addFileData");
        }
        ++added;
    }
    return added;
}

int LFolder::GetFolderList(LFolderList& list) const {
    list.Clear();
    return addFolderData(list);
}

// Takes whatever is not a plain file, so links to folders are listed too, although the recursive
// methods do not descend into them. The return value is the size of the whole list.
int LFolder::addFolderData(LFolderList& list) const {
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        if (entry.kind == Kind::File) {
            continue;
        }
        LString path;
        createFullPath(LString(entry.name), path);
        list.AddFolder(new LFolder(path));
    }
    return static_cast<int>(list.GetCount());
}

// Empties the folder but keeps it. The files are only flagged at first and go when the list
// destroys its LFile objects; subfolders are emptied by recursion before RemoveFolder, which needs
// them empty.
void LFolder::DeleteFiles() {
    LFileList files;
    GetFileList(LStringArray(), files);
    files.SetFileRemovedAfterDestroy();
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        LString path;
        createFullPath(LString(entry.name), path);
        if (entry.kind == Kind::Folder) {
            LFolder(path).DeleteFiles();
            Os::RemoveFolder(path.Text());
        } else if (entry.kind == Kind::LinkToFolder) {
            Os::DeleteFile(path.Text()); // the link goes, never what it points to
        }
    }
    // The flagged files go here, before the method returns, so the caller can remove the folder
    // next.
    files.Clear();
}

void LFolder::DestroyFolder() {
    DeleteFiles();
    Os::RemoveFolder(m_path.Text());
}

// Changes files only, at all depths; the folders keep their own permissions, and links to folders
// are left out.
void LFolder::SetReadOnly(bool readOnly) {
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        LString path;
        createFullPath(LString(entry.name), path);
        if (entry.kind == Kind::File) {
            LFile(path, 0).SetReadOnly(readOnly);
        } else if (entry.kind == Kind::Folder) {
            LFolder(path).SetReadOnly(readOnly);
        }
    }
}

void LFolder::SetFolderAttributes(SECURITY_ATTRIBUTES* attributes) {
    if (!attributes) {
        return;
    }
    // The folder's own bits are set before it is listed, so they must leave the caller read and
    // search permission, or the contents are not reached.
    Os::SetPermissions(m_path.Text(), attributes->permissionBits);
    for (const Os::FolderEntry& entry : Entries(m_path)) {
        LString path;
        createFullPath(LString(entry.name), path);
        if (entry.kind == Kind::File) {
            Os::SetPermissions(path.Text(), attributes->permissionBits & kFileBits);
        } else if (entry.kind == Kind::Folder) {
            LFolder(path).SetFolderAttributes(attributes);
        }
    }
}

void LFolder::CopyTo(LFolder& target, SECURITY_ATTRIBUTES* attributes) const {
    // Comes first because the copies need a place to go. Bits given in the attributes are applied
    // to new folders at once, so they must still let the caller write there.
    target.CreateFolder(attributes);
    std::vector<Os::FolderEntry> entries = Entries(m_path);
    // The files of this folder first, then its subfolders.
    for (Kind wanted : {Kind::File, Kind::Folder}) {
        for (const Os::FolderEntry& entry : entries) {
            if (entry.kind != wanted) {
                continue;
            }
            LString from;
            LString to;
            createFullPath(LString(entry.name), from);
            target.createFullPath(LString(entry.name), to);
            if (wanted == Kind::Folder) {
                // CopyTo takes a non-const reference, so the target needs a named object; a
                // temporary would not bind.
                LFolder targetFolder(to);
                LFolder(from).CopyTo(targetFolder, attributes);
                continue;
            }
            // An existing target file is not overwritten but ends the whole copy with an
            // exception; what was copied before it stays.
            if (Os::CopyFile(from.Text(), to.Text(), Os::ExistingTarget::Fail) != 0) {
                throw SystemApiErrorException("LFolder::CopyTo");
            }
            if (attributes) {
                Os::SetPermissions(to.Text(), attributes->permissionBits & kFileBits);
            }
        }
    }
}

// Stores the path as it is, without the trimming of the constructors. A slash left at the end
// would make GetFolderName return an empty name.
void LFolder::setFolderName(const LString& path) {
    m_path = path;
}

// Adds a slash only where one is missing: "/a" and "b" give "/a/b", the root and "b" give "/b",
// and an empty path gives just "b". The result is overwritten first, so it must not be the same
// object as the name.
void LFolder::createFullPath(const LString& name, LString& result) const {
    result = m_path;
    if (!result.IsEmpty() && result.Text().back() != u'/') {
        result.AppendCharactor(u'/');
    }
    result.Append(name);
}

bool LFolder::isExtentEqual(const LString& fileName, const LString& extension) {
    if (extension == u"*") {
        return true;
    }
    // Only the text after the last dot counts: "a.tar.gz" has the extension "gz". A name without a
    // dot matches only an empty extension.
    size_t dot = fileName.Text().find_last_of(u'.');
    if (dot == std::u16string::npos) {
        return extension.IsEmpty();
    }
    return fileName.Text().substr(dot + 1) == extension.Text();
}

LString LFolder::removeStringEndDelimitor(const LString& path) {
    const std::u16string& text = path.Text();
    // The length test keeps the root "/" from becoming empty. One slash is removed, not a run of
    // them.
    if (text.size() > 1 && text.back() == u'/') {
        return LString(text.substr(0, text.size() - 1));
    }
    return path;
}

uint64_t LFolder::bytesToMegaBytes(uint64_t bytes) {
    // Rounds up to whole units of 1048576 bytes: 0 stays 0, 1 byte gives 1, and 1048577 bytes give
    // 2.
    return (bytes + 1048575) / 1048576;
}

} // namespace Velmora
