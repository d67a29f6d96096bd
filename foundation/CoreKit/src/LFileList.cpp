// LFileList: owned LFile pointers in order, storage made on the first addition.
#include "CoreKit/LFileList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"

#include <algorithm>

namespace Velmora {

// A null vector and an empty one both mean an empty list, so the methods that read elements ask
// getMemberCount first and never reach through a null m_pFiles.
LFileList::LFileList() : m_pFiles(nullptr) {}

LFileList::LFileList(const LFileList& other) : m_pFiles(nullptr) {
    copyMembers(other);
}

LFileList& LFileList::operator=(const LFileList& other) {
    // Without this test a self-assignment would delete the very files it is about to copy.
    if (this != &other) {
        destroyMembers();
        copyMembers(other);
    }
    return *this;
}

LFileList::~LFileList() {
    destroyMembers();
}

void LFileList::Clear() {
    destroyMembers();
}

unsigned LFileList::GetCount() const {
    return getMemberCount();
}

const LFile& LFileList::GetFile(unsigned index) const {
    if (!isValidRange(index)) {
        throw ArrayIndexOutOfBoundsException("LFileList::GetFile");
    }
    return *(*m_pFiles)[index];
}

void LFileList::AddFile(LFile* file) {
    addMember(file);
}

void LFileList::AddFile(const LFile& file) {
    addMember(new LFile(file));
}

// Hands the first file over to the caller, who then has to delete it; the files behind it move up
// one place. Null means the list was empty.
LFile* LFileList::PopFrontFile() {
    if (getMemberCount() == 0) {
        return nullptr;
    }
    LFile* first = m_pFiles->front();
    m_pFiles->erase(m_pFiles->begin());
    return first;
}

void LFileList::SetFileRemovedAfterDestroy() {
    for (unsigned i = 0; i < getMemberCount(); ++i) {
        (*m_pFiles)[i]->SetFileRemovedAfterDestroy(true);
    }
}

void LFileList::Sort(bool (*less)(const LFile*&, const LFile*&)) {
    if (getMemberCount() == 0) {
        return;
    }
    std::sort(m_pFiles->begin(), m_pFiles->end(), [less](LFile* a, LFile* b) {
        // The callback takes references to const LFile pointers, which an LFile* cannot bind to,
        // so each side gets a local of the right type. The callback must be a strict ordering,
        // false for equal files, as std::sort requires.
        const LFile* left = a;
        const LFile* right = b;
        return less(left, right);
    });
}

void LFileList::addMember(LFile* file) {
    if (!m_pFiles) {
        m_pFiles = new std::vector<LFile*>;
    }
    try {
        m_pFiles->push_back(file);
    } catch (...) {
        delete file; // the list owns what it was handed, also when it could not keep it
        throw;
    }
}

void LFileList::copyMembers(const LFileList& other) {
    for (unsigned i = 0; i < other.getMemberCount(); ++i) {
        addMember(new LFile(*(*other.m_pFiles)[i]));
    }
}

void LFileList::destroyMembers() {
    std::vector<LFile*>* files = m_pFiles;
    // The member is detached before the deletes, so the list already reads as empty while the
    // LFile destructors run, and a repeated call does nothing.
    m_pFiles = nullptr;
    if (!files) {
        return;
    }
    for (LFile* file : *files) {
        delete file;
    }
    delete files;
}

unsigned LFileList::getMemberCount() const {
    return m_pFiles ? static_cast<unsigned>(m_pFiles->size()) : 0;
}

bool LFileList::isValidRange(unsigned index) const {
    return index < getMemberCount();
}

} // namespace Velmora
