// LFolderList: owned LFolder pointers in order.
#include "CoreKit/LFolderList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFolder.h"

#include <new>

namespace Velmora {

// The vector exists from here until the destructor, so the other methods use it without a null
// check. The non-throwing new lets a failed allocation surface as the library's own exception.
LFolderList::LFolderList() : m_pFolders(new (std::nothrow) std::vector<LFolder*>) {
    if (!m_pFolders) {
        throw OutOfMemoryException("LFolderList::LFolderList");
    }
}

LFolderList::~LFolderList() {
    Clear();
    delete m_pFolders;
}

// Deletes the folder objects but keeps the vector, so the list can be filled again.
void LFolderList::Clear() {
    for (LFolder* folder : *m_pFolders) {
        delete folder;
    }
    m_pFolders->clear();
}

unsigned LFolderList::GetCount() const {
    return static_cast<unsigned>(m_pFolders->size());
}

const LFolder& LFolderList::GetFolder(unsigned index) const {
    if (index >= GetCount()) {
        throw ArrayIndexOutOfBoundsException("LFolderList::GetFolder");
    }
    return *(*m_pFolders)[index];
}

// The list owns the pointer from the call on, even when the insertion throws; the caller must not
// delete it.
void LFolderList::AddFolder(LFolder* folder) {
    try {
        m_pFolders->push_back(folder);
    } catch (...) {
        delete folder;
        throw;
    }
}

bool LFolderList::HasSameFolder(const LFolder& folder) const {
    for (const LFolder* listed : *m_pFolders) {
        if (*listed == folder) {
            return true;
        }
    }
    return false;
}

} // namespace Velmora
