// LFileList: an ordered list of LFile that owns what it holds.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <vector>

namespace Velmora {

class LFile;

// Files handed over by pointer are deleted by the list unless taken back by PopFrontFile. The storage
// is made on the first addition. Used by one thread at a time.
class COREKIT_API LFileList {
public:
    LFileList();
    // Copies hold new LFile objects that share the source files' records.
    LFileList(const LFileList& other);
    LFileList& operator=(const LFileList& other);
    ~LFileList();

    void Clear();
    unsigned GetCount() const;
    // Throws ArrayIndexOutOfBoundsException ("LFileList::GetFile") at or beyond the count.
    const LFile& GetFile(unsigned index) const;
    void AddFile(LFile* file);
    void AddFile(const LFile& file);
    // The first file, which the caller then owns; null when the list is empty.
    LFile* PopFrontFile();
    // Every file is deleted from disk when its last handle goes.
    void SetFileRemovedAfterDestroy();
    // Orders the files by `less` (not stable).
    void Sort(bool (*less)(const LFile*&, const LFile*&));

private:
    void addMember(LFile* file);
    void copyMembers(const LFileList& other);
    void destroyMembers();
    unsigned getMemberCount() const;
    bool isValidRange(unsigned index) const;

    std::vector<LFile*>* m_pFiles;
};

} // namespace Velmora
