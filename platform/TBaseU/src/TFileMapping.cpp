// TFileMapping: read-only mmap of a file range.
#include "TBaseU/TFileMapping.h"

#include "FileBytes.h"

#include "os/Path.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens a regular file for reading and maps one range of it at a time. Create must succeed before
// Lock, and a pointer from Lock lasts until the next Lock, Unlock, Create, Release or destruction.
TFileMapping::~TFileMapping() {
    Release();
}

int TFileMapping::Create(const char16_t* path, int access, int /*flags*/) {
    Release();
    if (path == nullptr || access != 1) {
        return 0;
    }
    const int fd =
        ::open(Velmora::Os::ToNativePath(TBaseUDetail::ExistingFilePath(path)).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
        return 0;
    }
    // m_fd is not set yet, so Release would not close this descriptor.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return 0;
    }
    m_fd = fd;
    m_size = info.st_size;
    return 1;
}

const uint8_t* TFileMapping::Lock(int64_t offset, int64_t length) {
    Unlock();
    if (m_fd < 0 || offset < 0 || length < 0 || offset >= m_size) {
        return nullptr;
    }
    // A length of 0 means up to the end. Comparing with the remainder avoids overflow in offset +
    // length.
    if (length == 0 || length > m_size - offset) {
        length = m_size - offset;
    }
    // mmap wants a page-aligned offset: map from the page start and skip to the asked byte.
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    // With 4096-byte pages, offset 5000 and length 100 map 1004 bytes from 4096 and skip 904.
    const int64_t aligned = offset / page * page;
    const size_t skip = static_cast<size_t>(offset - aligned);
    const size_t mapLength = skip + static_cast<size_t>(length);
    void* view = ::mmap(nullptr, mapLength, PROT_READ, MAP_PRIVATE, m_fd, aligned);
    if (view == MAP_FAILED) {
        return nullptr;
    }
    m_view = view;
    m_viewLength = mapLength;
    m_viewSkip = skip;
    return static_cast<const uint8_t*>(view) + skip;
}

void TFileMapping::Unlock() {
    if (m_view != nullptr) {
        ::munmap(m_view, m_viewLength);
        m_view = nullptr;
        m_viewLength = 0;
        m_viewSkip = 0;
    }
}

void TFileMapping::Release() {
    Unlock();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
}
