// LFolderList: an ordered list of LFolder that owns what it holds.
#pragma once

#include "CoreKit/CoreKitExport.h"

#include <vector>

namespace Velmora {

class LFolder;

// Used by one thread at a time.
class COREKIT_API LFolderList {
public:
    LFolderList();
    LFolderList(const LFolderList&) = delete;
    LFolderList& operator=(const LFolderList&) = delete;
    ~LFolderList();

    void Clear();
    unsigned GetCount() const;
    // Throws ArrayIndexOutOfBoundsException ("LFolderList::GetFolder") at or beyond the count.
    const LFolder& GetFolder(unsigned index) const;
    // The list takes ownership.
    void AddFolder(LFolder* folder);
    // Some listed folder has exactly the same path.
    bool HasSameFolder(const LFolder& folder) const;

private:
    std::vector<LFolder*>* m_pFolders;
};

} // namespace Velmora
