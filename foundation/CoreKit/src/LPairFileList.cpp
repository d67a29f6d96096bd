// LPairFileList: owned pairs of LFile in order.
#include "CoreKit/LPairFileList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"

#include <memory>

namespace Velmora {

// One source and what was made from it, both owned.
struct LFilePair {
    std::unique_ptr<LFile> first;
    std::unique_ptr<LFile> second;
};

// As long as no pair was added the vector is null; GetCount reports 0 for it, which keeps index
// checks and loops away from the null pointer.
LPairFileList::LPairFileList() : m_pPairs(nullptr) {}

LPairFileList::LPairFileList(const LPairFileList& other) : m_pPairs(nullptr) {
    copyMembers(other);
}

LPairFileList& LPairFileList::operator=(const LPairFileList& other) {
    if (this != &other) {
        Clear();
        copyMembers(other);
    }
    return *this;
}

LPairFileList::~LPairFileList() {
    Clear();
}

void LPairFileList::Clear() {
    std::vector<LFilePair*>* pairs = m_pPairs;
    // Detached before the deletes, so the list is already empty while the pairs are destroyed.
    m_pPairs = nullptr;
    if (!pairs) {
        return;
    }
    for (LFilePair* pair : *pairs) {
        delete pair;
    }
    delete pairs;
}

unsigned LPairFileList::GetCount() const {
    return m_pPairs ? static_cast<unsigned>(m_pPairs->size()) : 0;
}

// Takes ownership of both files. They are wrapped before the first allocation, so an exception
// frees them. The first file must not be null, since copying and FindSecondFile dereference it.
void LPairFileList::AddPair(LFile* first, LFile* second) {
    auto pair =
        std::make_unique<LFilePair>(LFilePair{std::unique_ptr<LFile>(first), std::unique_ptr<LFile>(second)});
    if (!m_pPairs) {
        m_pPairs = new std::vector<LFilePair*>;
    }
    m_pPairs->push_back(pair.get());
    // Released only after push_back has succeeded; in the other order a throwing push_back would
    // leak the pair.
    pair.release();
}

void LPairFileList::AddPair(const LFile& first, const LFile& second) {
    AddPair(new LFile(first), new LFile(second));
}

void LPairFileList::GetPair(unsigned index, const LFile*& first, const LFile*& second) const {
    if (index >= GetCount()) {
        throw ArrayIndexOutOfBoundsException("LFileList::GetFile");
    }
    first = (*m_pPairs)[index]->first.get();
    second = (*m_pPairs)[index]->second.get();
}

// Returns the second file of the first match, still owned by the list, or null when nothing
// matches.
LFile* LPairFileList::FindSecondFile(const LFile& first) {
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (*(*m_pPairs)[i]->first == first) {
            return (*m_pPairs)[i]->second.get();
        }
    }
    return nullptr;
}

void LPairFileList::PopFrontPair(LFile*& first, LFile*& second) {
    first = nullptr;
    second = nullptr;
    if (GetCount() == 0) {
        return;
    }
    // Holds the pair while its slot is erased. Both files then pass to the caller, and only the
    // emptied pair is destroyed here.
    std::unique_ptr<LFilePair> pair(m_pPairs->front());
    m_pPairs->erase(m_pPairs->begin());
    first = pair->first.release();
    second = pair->second.release();
}

void LPairFileList::copyMembers(const LPairFileList& other) {
    for (unsigned i = 0; i < other.GetCount(); ++i) {
        AddPair(*(*other.m_pPairs)[i]->first, *(*other.m_pPairs)[i]->second);
    }
}

} // namespace Velmora
