// LFile: the suite's handle on one file, shared by its copies through one counted record.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/ILFileCoreDestructAction.h"
#include "CoreKit/LFileCore.h"
#include "CoreKit/LString.h"

#include <cstdint>

namespace Velmora {

class LDateTime;

// A path (absolute once made) and the record that its copies share. When the last copy goes, the
// record runs its destruct action once, deletes the file if asked, then removes the emptied folder if
// asked; the teardown never throws. The count is atomic: copies of one file may be made and released
// on any threads; the setters of the flags and the action are used by one thread at a time.
// Paths are POSIX paths; the share mode is accepted for the callers' sake (Linux has no share locks).
class COREKIT_API LFile {
public:
    using Core = LFileCore;

    // A null file.
    LFile();
    // Makes the record; when no file exists at the path, creates the missing folders and an empty file,
    // exclusively and never through a symbolic link in its place. Throws FileErrorException
    // ("LFile::createDirectories" or "LFile::LFile") when that fails. An empty path gives a null file.
    LFile(const LString& path, unsigned long shareMode);
    LFile(const char16_t* path, unsigned long shareMode);
    LFile(const LFile& other);
    const LFile& operator=(const LFile& other);
    virtual ~LFile();

    void SetNull();
    bool IsNullFile() const;
    const LString& GetPathName() const;
    bool IsExist() const;

    // The read-only bit (the owner's write bit clear). Throw FileErrorException
    // ("LFile::getFileAttributes", "LFile::SetReadOnly") when the file cannot be read or changed.
    bool IsReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Throws FileErrorException ("LFile::GetFileSize") for a missing file or a folder.
    int64_t GetFileSize() const;

    LString GetFileName() const;
    LString GetFileTitle() const;
    LString GetFolderPath() const;
    LString GetExtensionName() const;

    // Whole seconds of local time. The null date (last update) or the date of C time 0 (creation)
    // when the file cannot be read. A file system that keeps no creation time gives the last update.
    LDateTime GetLastUpdateTime() const;
    LDateTime GetCreationTime() const;

    // Copies the file to `target` (making its folders) and returns a new LFile on it, which the caller
    // deletes. Throws DiskFullException ("LFile::CopyTo") when the target's disk has less room than the
    // file's size (nothing is copied then), FileErrorException ("LFile::CopyTo" or
    // "LFile::createDirectories") when that cannot be measured or the folder made, and
    // FileWriteErrorException ("LFile::CopyTo") when the copy fails: an existing target without
    // `overwrite`, a read-only target, a full disk during the copy. A failed copy leaves no partial file.
    LFile* CopyTo(const LString& target, bool overwrite) const;

    // These act on the shared record (every copy); on a null file they change nothing that matters.
    void SetFileRemovedAfterDestroy(bool remove);
    void SetParentFolderRemovedAfterFileDeleted(bool remove);
    // Takes ownership of `action`, deleting the previous one.
    void SetDestructAction(ILFileCoreDestructAction* action);
    void ClearDestructAction();

    // Same record, or the same path exactly (case-sensitive).
    bool operator==(const LFile& other) const;
    bool operator!=(const LFile& other) const;

private:
    static Core* createCore(const LString& path);
    static void createDirectories(const LString& folder);
    static void createFile(const LString& path, unsigned long shareMode);
    static bool isFileExisted(const LString& path);
    static LDateTime getTimeFromFileTime(int64_t seconds);
    void initialise(const LString& path, unsigned long shareMode);
    void release();
    bool getFileInformation(bool creation, int64_t& seconds) const;
    bool getFileAttributes() const; // true when read-only

    Core* m_pCore;
};

} // namespace Velmora
