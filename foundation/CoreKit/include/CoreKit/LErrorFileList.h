// LErrorFileList: the report of an operation on many files, one entry per file that failed.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <vector>

namespace Velmora {

class LFile;
class LString;
struct ErrorFile;

// Each entry holds a path, the file (a null file when added by path), the caller's error code and a
// display name. Getters throw ArrayIndexOutOfBoundsException ("LErrorFileList::<getter>") for an index
// at or beyond the count. Used by one thread at a time.
class COREKIT_API LErrorFileList {
public:
    LErrorFileList();
    LErrorFileList(const LErrorFileList& other);
    const LErrorFileList& operator=(const LErrorFileList& other);
    virtual ~LErrorFileList();

    void Clear();
    unsigned GetCount() const;
    void AddErrorFile(const LFile& file, int code);
    void AddErrorFile(const LString& path, int code);
    void AddErrorFile(const LFile& file, int code, const LString& displayName);
    // Replaces the target's entries with copies of this list's.
    void Copy(LErrorFileList& target) const;

    const LString& GetFilePath(unsigned index) const;
    // Throws NullPointerException ("Velmora::ErrorFile::GetFile") for an entry added by path.
    const LFile& GetFile(unsigned index) const;
    int GetErrorCode(unsigned index) const;
    const LString& GetDisplayName(unsigned index) const;

private:
    const ErrorFile& entry(unsigned index, const char* method) const;

    std::vector<ErrorFile*>* m_pFiles;
};

} // namespace Velmora
