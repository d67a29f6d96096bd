// LCopyFolder: a new uniquely named folder holding copies of a list of files.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LFolder.h"

namespace Velmora {

class LString;

// Built by copying the files into baseFolder/Still_XXXXXX, a folder made exclusively (never one that
// someone else made or planted). The copies stay on disk when the object goes.
class COREKIT_API LCopyFolder : public LFolder {
public:
    // Throws NoSuchElementException ("LCopyFolder::LCopyFolder") for an empty list and
    // SystemApiErrorException ("LCopyFolder::LCopyFolder") when a folder cannot be made or a file
    // cannot be copied; then the new folder and what was copied into it are gone again.
    LCopyFolder(const LFileList& files, const LString& baseFolder);
    LCopyFolder(const LCopyFolder& other);
    LCopyFolder& operator=(const LCopyFolder& other);
    ~LCopyFolder() override;

    // One LFile per copied file, in the order of the source list.
    const LFileList& GetCopiedFiles() const;

private:
    static bool createFolder(const LString& path);
    void createUniqueFolder(const LString& baseFolder);
    void copyFiles(const LFileList& files);
    void removeCopyFiles();
    void removeCopyFolder();

    LFileList m_copiedFiles;
};

} // namespace Velmora
