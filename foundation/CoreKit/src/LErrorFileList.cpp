// LErrorFileList: owned error entries (path, file, code, display name) in order.
#include "CoreKit/LErrorFileList.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

// One file that failed; a null file when the entry was added by path.
struct ErrorFile {
    // Kept beside the file because an entry added by path has only the null file, which cannot
    // supply it.
    LString filePath;
    LFile file;
    int errorCode = 0;
    LString displayName;

    // Refuses to hand out the null file, so a caller must be ready for this exception with entries
    // that were added by path.
    const LFile& GetFile() const {
        if (file.IsNullFile()) {
            throw NullPointerException("Velmora::ErrorFile::GetFile");
        }
        return file;
    }
};

namespace {

void Append(std::vector<ErrorFile*>& entries, const ErrorFile& entry) {
    try {
        // The unique pointer owns the copy until the vector has taken its address; if push_back
        // throws, the copy is freed and not leaked.
        auto copy = std::make_unique<ErrorFile>(entry);
        entries.push_back(copy.get());
        copy.release();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LErrorFileList::AddErrorFile");
    }
}

} // namespace

LErrorFileList::LErrorFileList() : m_pFiles(new std::vector<ErrorFile*>) {}

LErrorFileList::LErrorFileList(const LErrorFileList& other) : m_pFiles(new std::vector<ErrorFile*>) {
    other.Copy(*this);
}

const LErrorFileList& LErrorFileList::operator=(const LErrorFileList& other) {
    if (this != &other) {
        other.Copy(*this);
    }
    return *this;
}

// The vector holds plain pointers, so the entries must be deleted before the vector that lists
// them.
LErrorFileList::~LErrorFileList() {
    Clear();
    delete m_pFiles;
}

void LErrorFileList::Clear() {
    for (ErrorFile* entry : *m_pFiles) {
        delete entry;
    }
    m_pFiles->clear();
}

unsigned LErrorFileList::GetCount() const {
    return static_cast<unsigned>(m_pFiles->size());
}

void LErrorFileList::AddErrorFile(const LFile& file, int code) {
    AddErrorFile(file, code, LString());
}

void LErrorFileList::AddErrorFile(const LString& path, int code) {
    Append(*m_pFiles, ErrorFile{path, LFile(), code, LString()});
}

// The entry's LFile shares the counted record of the file passed in. A file marked for removal
// after destruction therefore stays on disk at least until this entry is gone.
void LErrorFileList::AddErrorFile(const LFile& file, int code, const LString& displayName) {
    Append(*m_pFiles, ErrorFile{file.GetPathName(), file, code, displayName});
}

void LErrorFileList::Copy(LErrorFileList& target) const {
    // Without this test, copying a list to itself would clear the entries about to be read.
    if (&target == this) {
        return;
    }
    target.Clear();
    for (const ErrorFile* entry : *m_pFiles) {
        Append(*target.m_pFiles, *entry);
    }
}

// The single bounds check behind the getters; the method name passed in goes into the exception.
// An empty list refuses every index.
const ErrorFile& LErrorFileList::entry(unsigned index, const char* method) const {
    if (index >= GetCount()) {
        throw ArrayIndexOutOfBoundsException(method);
    }
    return *(*m_pFiles)[index];
}

const LString& LErrorFileList::GetFilePath(unsigned index) const {
    return entry(index, "LErrorFileList::GetFilePath").filePath;
}

// Can fail in two ways: a bad index throws from entry, and an entry without a file throws from
// ErrorFile::GetFile.
const LFile& LErrorFileList::GetFile(unsigned index) const {
    return entry(index, "LErrorFileList::GetFile").GetFile();
}

int LErrorFileList::GetErrorCode(unsigned index) const {
    return entry(index, "LErrorFileList::GetFile").errorCode;
}

const LString& LErrorFileList::GetDisplayName(unsigned index) const {
    return entry(index, "LErrorFileList::GetDisplayName").displayName;
}

} // namespace Velmora
