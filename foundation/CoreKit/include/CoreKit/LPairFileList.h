// LPairFileList: an ordered list of file pairs (a source and what was made from it).
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <vector>

namespace Velmora {

class LFile;
struct LFilePair;

// Owns both files of every pair unless taken back by PopFrontPair. Storage is made on the first
// addition. Used by one thread at a time.
class COREKIT_API LPairFileList {
public:
    LPairFileList();
    // Copies hold new LFile objects sharing the source files' records.
    LPairFileList(const LPairFileList& other);
    LPairFileList& operator=(const LPairFileList& other);
    ~LPairFileList();

    void Clear();
    unsigned GetCount() const;
    void AddPair(LFile* first, LFile* second);
    void AddPair(const LFile& first, const LFile& second);
    // Throws ArrayIndexOutOfBoundsException ("LFileList::GetFile") at or beyond the count.
    void GetPair(unsigned index, const LFile*& first, const LFile*& second) const;
    // The second file of the first pair whose first file equals `first` (same record or path); null
    // when none. The list keeps it.
    LFile* FindSecondFile(const LFile& first);
    // Hands the first pair's files to the caller; both null when the list is empty.
    void PopFrontPair(LFile*& first, LFile*& second);

private:
    void copyMembers(const LPairFileList& other);

    std::vector<LFilePair*>* m_pPairs;
};

} // namespace Velmora
