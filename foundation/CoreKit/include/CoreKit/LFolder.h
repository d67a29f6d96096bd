// LFolder: one folder: its listings, its disk's space, its size, and whole-tree operations.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileUtility.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

class LFileList;
class LFolderList;
class LStringArray;

// A folder path (POSIX; one trailing '/' dropped, "/" kept; not made absolute; need not exist).
// Listings are sorted case-insensitively, then by code unit, whatever order the directory keeps.
// Walks that delete, protect or copy trees never descend through a symbolic link to a folder.
// Used by one thread at a time; the file system may change between a listing and its use.
class COREKIT_API LFolder {
public:
    LFolder(const char16_t* path);
    LFolder(const LString& path);
    LFolder(const LFolder& other);
    LFolder& operator=(const LFolder& other);
    virtual ~LFolder();

    const LString& GetPath() const;
    const LString GetFolderName() const;
    // The path up to its last '/' ("/" for a folder right below the root). Throws
    // SystemApiErrorException ("LFolder::GetFreeDiskSpace") for the root or a path without '/'.
    const LString GetParentFolderPath() const;
    bool operator==(const LFolder& other) const;
    bool operator!=(const LFolder& other) const;

    // The disk of the nearest existing folder at or above the path. Throw SystemApiErrorException
    // ("LFolder::<method>") for an empty path or when the disk cannot be asked. Megabytes round up.
    uint64_t GetFreeDiskSpaceByBytes() const;
    uint64_t GetTotalDiskSpaceByBytes() const;
    uint64_t GetFreeDiskSpace() const;
    uint64_t GetTotalDiskSpace() const;
    // The files' sizes, with all subfolders when `depth` is -1, none when it is 0.
    uint64_t GetFolderCapacityByBytes(int depth) const;
    // Throws FileErrorException ("Velmora::LFolder::IsEmpty") when the folder cannot be searched.
    bool IsEmpty();
    // False when the folder is read-only or missing; otherwise whether a file can be made in it.
    bool IsWritable() const;
    bool IsNTFSFileSystem() const;
    // Throws FileErrorException ("LFile::createDirectories") when the folder cannot be made.
    void CreateFolder(SECURITY_ATTRIBUTES* attributes) const;

    // All files (not subfolders). Throws OutOfMemoryException ("LFolder::GetFileList") on any failure.
    unsigned GetFileList(LFileList& list) const;
    // The files whose extension equals one of `extensions` exactly, per extension in array order; an
    // empty array lists all files. A folder that cannot be searched gives an empty list.
    unsigned GetFileList(const LStringArray& extensions, LFileList& list) const;
    // As GetFileList with three forms of each extension: "MPG", "Mpg", "mpg".
    int GetFileExtensionList(const LStringArray& extensions, LFileList& list) const;
    int GetFolderList(LFolderList& list) const;

    // Deletes every file of the tree and removes its subfolders; the folder stays. Read-only files
    // stay (their deletion fails and is logged), and so do the folders that hold them.
    void DeleteFiles();
    // DeleteFiles, then the folder itself; failures are ignored.
    void DestroyFolder();
    // Throws as LFile::SetReadOnly at the first failure.
    void SetReadOnly(bool readOnly);
    // Gives the folder, its subfolders and files the attributes' permission bits (files without the
    // execute bits); failures are ignored.
    void SetFolderAttributes(SECURITY_ATTRIBUTES* attributes);
    // Copies the tree into `target` (made when missing). Throws SystemApiErrorException
    // ("LFolder::CopyTo") at the first file that cannot be copied, an existing one included; what was
    // copied so far stays.
    void CopyTo(LFolder& target, SECURITY_ATTRIBUTES* attributes) const;

protected:
    void setFolderName(const LString& path);

private:
    void createFullPath(const LString& name, LString& result) const;
    static bool isExtentEqual(const LString& fileName, const LString& extension);
    unsigned addFileData(const LString& extension, LFileList& list) const;
    int addFolderData(LFolderList& list) const;
    uint64_t getFolderCapacity(int depth) const;
    static LString removeStringEndDelimitor(const LString& path);
    static uint64_t bytesToMegaBytes(uint64_t bytes);

    LString m_path;
};

} // namespace Velmora
