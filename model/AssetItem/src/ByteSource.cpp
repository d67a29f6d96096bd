// ByteSource: file-backed and memory-backed random-access reads.
#include "ByteSource.h"

#include "os/Path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

// Serves reads at any offset from an open file or a memory block, returning the number of bytes
// obtained, which ReadExactly turns into all or nothing. A file source must be opened first; until
// then its reads return 0.
ByteSource::~ByteSource() = default;

bool ByteSource::ReadExactly(uint64_t offset, void* buffer, size_t length) const {
    return ReadAt(offset, buffer, length) == length;
}

FileByteSource::~FileByteSource() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileByteSource::Open(const LString& path) {
    std::string native = Os::ToNativePath(path.Text());
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Opening a directory read-only can succeed, so the file type is checked on the descriptor
    // itself.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // The old file is closed only once the new one has passed its checks, so a failed Open leaves
    // the source as it was.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(info.st_size);
    return true;
}

size_t FileByteSource::ReadAt(uint64_t offset, void* buffer, size_t length) const {
    if (m_fd < 0 || offset >= m_size) {
        return 0;
    }
    size_t done = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < length) {
        // pread may deliver less than asked, so the loop continues behind the bytes already read.
        ssize_t got = ::pread(m_fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t MemoryByteSource::ReadAt(uint64_t offset, void* buffer, size_t length) const {
    if (offset >= m_size) {
        return 0;
    }
    // The test above keeps this from wrapping: with 10 bytes, a read of 4 at offset 8 copies 2.
    size_t available = m_size - static_cast<size_t>(offset);
    size_t count = length < available ? length : available;
    std::memcpy(buffer, m_data + offset, count);
    return count;
}

} // namespace Velmora
